/*
 * Finds children by name and walks paths in a tree of named nodes. The lookups are free functions
 * over the interfaces, and TNamedComposite passes itself and its case flag to them. Open resolves
 * one component, then hands the rest of the path to the node it found, so each level applies its
 * own case rule. Path goes the other way, climbing the parents and putting names in front.
 */
#include "qfc/NamedComposite.h"

#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"

namespace {

// Upper case code unit by code unit, so the text keeps its length (no "ß" -> "SS").
QString UpperCodeUnits(const QString& text) {
    QString result = text;
    for (QChar& c : result)
        c = c.toUpper();
    return result;
}

// The backslash is not in the set, because Open treats it as a separator before it asks here.
bool IsForbiddenPathChar(QChar c) {
    static const QString forbidden = QStringLiteral("\"*/:<>?|");
    return forbidden.contains(c);
}

} // namespace

namespace namedcomposite {

int32_t IndexOfName(const IList& list, const QString& itemName, bool caseSensitive) {
    // The wanted name is folded once, before the loop. With caseSensitive false, "Bin" becomes
    // "BIN" and matches an element named "bin", which is folded in the same way.
    const QString wanted = caseSensitive ? itemName : UpperCodeUnits(itemName);
    for (int32_t i = 0; i < list.Count(); ++i) {
        TIntfPtr<IObject> item = list.Item(i);
        const QString name = IntfCast<INamedComposite>(item.get())->Name();
        if ((caseSensitive ? name : UpperCodeUnits(name)) == wanted)
            return i;
    }
    return -1;
}

QString Path(const INamedComposite& node) {
    QString result;
    TIntfPtr<IComposite> parent = node.Parent();
    // A node without a parent is the root, whose path is empty.
    if (!parent)
        return result;
    result = QLatin1Char('\\') + node.Name();
    TIntfPtr<INamedComposite> current(IntfCast<INamedComposite>(parent.get()));
    while (current) {
        parent = current->Parent();
        // The root is recognised by its missing parent before its name is added. For Directories
        // under Environment under the root, the result grows from \Directories to
        // \Environment\Directories, and the loop stops at the root.
        if (!parent)
            break;
        result.prepend(QLatin1Char('\\') + current->Name());
        current = IntfCast<INamedComposite>(parent.get());
    }
    return result;
}

TIntfPtr<INamedComposite> Open(INamedComposite& node, const QString& nodePath, bool throwOnMissingPath) {
    // This check must come first, since front() below needs at least one character.
    if (nodePath.isEmpty())
        RaiseError(qfcmsg::SInvalidObjectPath());
    if (nodePath.front() == QLatin1Char('\\')) {
        TIntfPtr<IComposite> root = node.RootNode();
        // Only the leading separator is cut off: \A\B asks the root for A\B.
        return IntfCast<INamedComposite>(root.get())->Open(nodePath.mid(1), throwOnMissingPath);
    }
    QString component;
    QString rest;
    for (qsizetype i = 0; i < nodePath.size(); ++i) {
        const QChar c = nodePath.at(i);
        if (c == QLatin1Char('\\')) {
            // A separator at the very end has no name after it, so "A\" fails here, before A is
            // even looked up.
            if (i == nodePath.size() - 1)
                RaiseError(qfcmsg::SInvalidObjectPath());
            rest = nodePath.mid(i + 1);
            break;
        }
        if (IsForbiddenPathChar(c))
            RaiseError(qfcmsg::SInvalidObjectPath());
        component.append(c);
    }
    const int32_t index = node.IndexOfName(component);
    if (index == -1) {
        if (throwOnMissingPath)
            RaiseError(qfcmsg::SInvalidObjectPath());
        return nullptr;
    }
    TIntfPtr<IObject> item = node.Item(index);
    TIntfPtr<INamedComposite> found(IntfCast<INamedComposite>(item.get()));
    // An empty rest means that this was the last component. Passing it on would raise the empty
    // path error.
    if (rest.isEmpty())
        return found;
    return found->Open(rest, throwOnMissingPath);
}

} // namespace namedcomposite

TNamedComposite::TNamedComposite(bool refCounted, IComposite* parent) : TComposite(refCounted, parent) {}

QString TNamedComposite::Name() const { return FName; }

void TNamedComposite::SetName(const QString& newName) {
    if (!IsValidObjectName(newName))
        RaiseError(qfcmsg::SInvalidObjectName());
    // Leaving here keeps an unchanged name from being refused when an element of this node bears
    // it too.
    if (newName == FName)
        return;
    if (Exists(newName))
        RaiseError(qfcmsg::SObjectNameExists());
    FName = newName;
}

QString TNamedComposite::Path() const { return namedcomposite::Path(*this); }

int32_t TNamedComposite::IndexOfName(const QString& itemName) const {
    return namedcomposite::IndexOfName(*this, itemName, FCaseSensitive);
}

bool TNamedComposite::Exists(const QString& itemName) const { return IndexOfName(itemName) != -1; }

TIntfPtr<INamedComposite> TNamedComposite::Open(const QString& nodePath, bool throwOnMissingPath) {
    return namedcomposite::Open(*this, nodePath, throwOnMissingPath);
}

bool TNamedComposite::CaseSensitive() const { return FCaseSensitive; }

// Nothing is cached by name, so the setting takes effect with the next lookup. Once it is false,
// names that differ only in case match alike and the first element wins.
void TNamedComposite::SetCaseSensitive(bool value) { FCaseSensitive = value; }
