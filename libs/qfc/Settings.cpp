/*
 * Implements the settings tree, in which one child list of a key holds both its sub-keys and its
 * values, so the two kinds share names. Getters look up a child value and fall back to the
 * caller's default, while setters find or create the value and then write into its live data item.
 * CreateSubKey and OpenSubKey take backslash paths; the other lookups search the key's own
 * children. Each entry keeps a pointer to the settings object, which a key hands on to the
 * children it creates.
 */
#include "qfc/Settings.h"

#include "qfc/QfcConsts.h"

namespace {

// The backslash is left out because it separates path components; CreateSubKey has already cut the
// component there before it tests the characters.
const QString ForbiddenInKeyName = QStringLiteral("\"*/:<>?|");

[[noreturn]] void RaisePathError() { throw Exception(qfcmsg::SInvalidObjectPath()); }

// List elements come through a general interface, so the cast is checked here once and callers can
// use the result without a null test.
TIntfPtr<ISettingsEntry> EntryAt(const IList& list, int32_t index) {
    auto* entry = dynamic_cast<ISettingsEntry*>(list.Item(index).get());
    if (entry == nullptr)
        throw EIntfCastError();
    return entry;
}

} // namespace

// ------------------------------------------------------------------------------------- TSettingsEntry

TSettingsEntry::TSettingsEntry(int32_t entryType, IComposite* parentKey, IQapSettings* settings)
    : TNamedComposite(true, parentKey), FEntryType(entryType), FSettings(settings) {
    // Set in the common base, so keys and values alike are found without regard to case.
    SetCaseSensitive(false);
}

TIntfPtr<IQapSettingsKey> TSettingsEntry::ParentKey() const {
    // A root key has a null parent link, and dynamic_cast turns null into null, so no separate
    // test is needed.
    return dynamic_cast<IQapSettingsKey*>(ParentLink());
}

// The data item is created with the value and owned by it, so Value() has an item to return from
// the start. The pointer it gives out is valid only as long as the value lives.
TSettingsValue::TSettingsValue(IComposite* parentKey, IQapSettings* settings)
    : TSettingsEntry(setValue, parentKey, settings), FValue(std::make_unique<TDataItem>()) {}

// --------------------------------------------------------------------------------------- TSettingsKey

TSettingsKey::TSettingsKey(IComposite* parentKey, IQapSettings* settings)
    : TSettingsEntry(setKey, parentKey, settings) {}

TIntfPtr<IObject> TSettingsKey::GetParent() const {
    if (IComposite* parent = ParentLink())
        return TIntfPtr<IObject>(parent);
    return TIntfPtr<IObject>(Settings().get());
}

// Walks all children on every call because the list mixes both kinds. No counter is kept, so
// adding and removing entries has nothing to update.
int32_t TSettingsKey::CountOf(int32_t entryType) const {
    int32_t count = 0;
    for (int32_t i = 0; i < Count(); ++i)
        if (EntryAt(*this, i)->EntryType() == entryType)
            ++count;
    return count;
}

QString TSettingsKey::NamesOf(int32_t entryType) const {
    QStringList names;
    for (int32_t i = 0; i < Count(); ++i) {
        TIntfPtr<ISettingsEntry> entry = EntryAt(*this, i);
        if (entry->EntryType() == entryType)
            names << entry->Name();
    }
    // The separator stands only between names: two entries A and B give "A\r\nB", one gives just
    // its name, and none gives the empty text.
    return names.join(QStringLiteral("\r\n"));
}

int32_t TSettingsKey::SubKeyCount() const { return CountOf(setKey); }
int32_t TSettingsKey::ValueCount() const { return CountOf(setValue); }
QString TSettingsKey::GetSubKeyNames() const { return NamesOf(setKey); }
QString TSettingsKey::GetValueNames() const { return NamesOf(setValue); }

template <typename T> TIntfPtr<T> TSettingsKey::FindEntry(const QString& name, bool throwOnMissing) const {
    const int32_t index = IndexOfName(name);
    if (index < 0) {
        if (throwOnMissing)
            RaisePathError();
        return nullptr;
    }
    // The name exists but may belong to the other kind, which is an error whatever throwOnMissing
    // says. A typed getter therefore throws, and does not return its default, when a sub-key bears
    // the name.
    auto* entry = dynamic_cast<T*>(Item(index).get());
    if (entry == nullptr)
        RaisePathError();
    return entry;
}

TIntfPtr<ISettingsValue> TSettingsKey::FindValue(const QString& name, bool throwOnMissing) const {
    return FindEntry<ISettingsValue>(name, throwOnMissing);
}

TIntfPtr<IQapSettingsKey> TSettingsKey::FindSubKey(const QString& name, bool throwOnMissing) const {
    return FindEntry<IQapSettingsKey>(name, throwOnMissing);
}

TIntfPtr<ISettingsValue> TSettingsKey::GetOrCreateValue(const QString& name) {
    const int32_t index = IndexOfName(name);
    if (index >= 0) {
        auto* value = dynamic_cast<ISettingsValue*>(Item(index).get());
        if (value == nullptr)
            RaisePathError();
        return value;
    }
    // The local pointer holds the new value until Add takes it into the list, so a failing SetName
    // drops it and leaves the key unchanged.
    TIntfPtr<TSettingsValue> value(new TSettingsValue(this, Settings().get()));
    value->SetName(name); // an invalid name fails here, before anything is added
    Add(value.get());
    return TIntfPtr<ISettingsValue>(value.get());
}

// Handles one path component and recurses for the rest. For "UI\Toolbars" the slash is at 2: "UI"
// is found or created here, and that key is then asked for "Toolbars", which has no slash and ends
// the recursion.
TIntfPtr<IQapSettingsKey> TSettingsKey::CreateSubKey(const QString& subKeyName) {
    // The path must be relative. The test also catches a doubled backslash inside a path, because
    // the rest then starts with one; keys created for the earlier components stay in the tree.
    if (subKeyName.isEmpty() || subKeyName.startsWith(QLatin1Char('\\')))
        RaisePathError();
    const qsizetype slash = subKeyName.indexOf(QLatin1Char('\\'));
    const QString component = slash < 0 ? subKeyName : subKeyName.left(slash);
    for (QChar c : component)
        if (ForbiddenInKeyName.contains(c))
            RaisePathError();

    TIntfPtr<IQapSettingsKey> key;
    // An existing key is reused. A value of that name cannot hold sub-keys and ends in the cast
    // error below.
    const int32_t index = IndexOfName(component);
    if (index < 0) {
        TIntfPtr<TSettingsKey> created(new TSettingsKey(this, Settings().get()));
        created->SetName(component);
        Add(created.get());
        key = TIntfPtr<IQapSettingsKey>(created.get());
    } else {
        key = dynamic_cast<IQapSettingsKey*>(Item(index).get());
        if (!key)
            throw EIntfCastError();
    }
    const QString rest = slash < 0 ? QString() : subKeyName.mid(slash + 1);
    // A trailing backslash leaves an empty rest, so "UI\" returns the same key as "UI".
    return rest.isEmpty() ? key : key->CreateSubKey(rest);
}

TIntfPtr<IQapSettingsKey> TSettingsKey::OpenSubKey(const QString& subKeyName) {
    TIntfPtr<INamedComposite> node = Open(subKeyName, false);
    if (!node)
        return nullptr;
    // The path may end at a value, which is an entry but not a key; that is an error, unlike a
    // path that leads nowhere.
    auto* key = dynamic_cast<IQapSettingsKey*>(node.get());
    if (key == nullptr)
        RaisePathError();
    return key;
}

void TSettingsKey::DeleteSubKey(const QString& subKeyName, bool throwOnMissingSubKey) {
    // With throwOnMissingSubKey false a missing key gives a null pointer, and the condition skips
    // the removal. DeleteValue works the same way.
    if (TIntfPtr<IQapSettingsKey> key = FindSubKey(subKeyName, throwOnMissingSubKey))
        Remove(key.get());
}

void TSettingsKey::DeleteValue(const QString& valueName, bool throwOnMissingValue) {
    if (TIntfPtr<ISettingsValue> value = FindValue(valueName, throwOnMissingValue))
        Remove(value.get());
}

TIntfPtr<IDataItem> TSettingsKey::GetValue(const QString& valueName, IDataItem* defaultValue) {
    if (TIntfPtr<ISettingsValue> value = FindValue(valueName, false))
        return value->Value();
    return defaultValue;
}

void TSettingsKey::SetValue(const QString& valueName, IObject* value) {
    TIntfPtr<ISettingsValue> target = GetOrCreateValue(valueName);
    auto* item = dynamic_cast<IDataItem*>(value);
    if (item == nullptr)
        throw EIntfCastError();
    // Assigns into the value's own item and does not replace it, so pointers obtained earlier from
    // GetValue see the new content.
    target->Value()->AssignObj(item);
}

int32_t TSettingsKey::GetInt32Value(const QString& valueName, int32_t defaultValue) {
    TIntfPtr<ISettingsValue> value = FindValue(valueName, false);
    return value ? value->Value()->GetAsInteger() : defaultValue;
}

double TSettingsKey::GetDoubleValue(const QString& valueName, double defaultValue) {
    TIntfPtr<ISettingsValue> value = FindValue(valueName, false);
    return value ? value->Value()->GetAsDouble() : defaultValue;
}

QString TSettingsKey::GetStringValue(const QString& valueName, const QString& defaultValue) {
    TIntfPtr<ISettingsValue> value = FindValue(valueName, false);
    return value ? value->Value()->GetAsString() : defaultValue;
}

bool TSettingsKey::GetBoolValue(const QString& valueName, bool defaultValue) {
    TIntfPtr<ISettingsValue> value = FindValue(valueName, false);
    // Both the -1 written by SetBoolValue and a stored 1 read as true.
    return value ? value->Value()->GetAsInteger() != 0 : defaultValue;
}

QByteArray TSettingsKey::GetBinaryValue(const QString& valueName, const QByteArray& defaultValue) {
    TIntfPtr<ISettingsValue> value = FindValue(valueName, false);
    return value ? value->Value()->GetAsBinary() : defaultValue;
}

void TSettingsKey::SetInt32Value(const QString& valueName, int32_t value) {
    // A name held by a sub-key throws inside GetOrCreateValue, before anything is written. The
    // other typed setters take the same route.
    GetOrCreateValue(valueName)->Value()->SetAsInteger(value);
}

void TSettingsKey::SetDoubleValue(const QString& valueName, double value) {
    GetOrCreateValue(valueName)->Value()->SetAsDouble(value);
}

void TSettingsKey::SetStringValue(const QString& valueName, const QString& value) {
    GetOrCreateValue(valueName)->Value()->SetAsString(value);
}

void TSettingsKey::SetBoolValue(const QString& valueName, bool value) {
    // GetInt32Value on a true flag therefore returns -1, not 1.
    GetOrCreateValue(valueName)->Value()->SetAsInteger(value ? -1 : 0);
}

void TSettingsKey::SetBinaryValue(const QString& valueName, const QByteArray& value) {
    GetOrCreateValue(valueName)->Value()->SetAsBinary(value);
}
