// A named composite: a composite whose nodes have names, find their children by name (case-sensitive
// or not), know their backslash path from the root and open nodes by relative or absolute paths.
//
// Paths: "\" separates names. The root's own name is never part of a path: the root's path is empty,
// its child Environment has the path \Environment and that one's child Directories the path
// \Environment\Directories. A path that begins with "\" is resolved from the root.
#pragma once

#include "qfc/Composite.h"

#include <QString>

class INamedComposite : public virtual IComposite {
public:
    virtual QString Name() const = 0;
    virtual void SetName(const QString& newName) = 0;
    virtual QString Path() const = 0;
    // The index of the first element bearing ItemName; -1 when none does.
    virtual int32_t IndexOfName(const QString& itemName) const = 0;
    virtual bool Exists(const QString& itemName) const = 0;
    // The node at NodePath, relative to this node or, beginning with "\", to the root. A missing node
    // gives null, or fails with "Некорректно задан путь к объекту" when ThrowOnMissingPath is true. A
    // malformed path (empty, ending in "\", a component with one of " * / : < > ? |) fails with that
    // error whatever ThrowOnMissingPath is.
    virtual TIntfPtr<INamedComposite> Open(const QString& nodePath, bool throwOnMissingPath) = 0;
    virtual bool CaseSensitive() const = 0;
    virtual void SetCaseSensitive(bool value) = 0;
};

class TNamedComposite : public TComposite, public virtual INamedComposite {
public:
    // An empty name, case-sensitive lookup.
    TNamedComposite(bool refCounted, IComposite* parent);

    QString Name() const override;
    // Refuses a name that IsValidObjectName rejects ("Недопустимое имя объекта") and a name that one of
    // this node's own elements already bears ("Объект с указанным именем уже существует"); the siblings
    // are not consulted. The same name (exactly) changes nothing.
    void SetName(const QString& newName) override;
    QString Path() const override;
    int32_t IndexOfName(const QString& itemName) const override;
    bool Exists(const QString& itemName) const override;
    TIntfPtr<INamedComposite> Open(const QString& nodePath, bool throwOnMissingPath) override;
    bool CaseSensitive() const override;
    void SetCaseSensitive(bool value) override;

private:
    QString FName;
    bool FCaseSensitive = true;
};

// The lookups of a named composite, for any class that offers INamedComposite over a list of its own.
namespace namedcomposite {

// The index of the first element of List whose name is ItemName: code unit by code unit, or, when
// CaseSensitive is false, after both are upper-cased character by character (the same mapping whatever
// the user's locale). Every element must offer INamedComposite (otherwise EIntfCastError).
int32_t IndexOfName(const IList& list, const QString& itemName, bool caseSensitive);
// The backslash path of Node from its root.
QString Path(const INamedComposite& node);
// Open of Node, as INamedComposite::Open describes; each level is asked through its own interface.
TIntfPtr<INamedComposite> Open(INamedComposite& node, const QString& nodePath, bool throwOnMissingPath);

} // namespace namedcomposite
