// Enumeration: the iterator and enumerable interfaces, the iterator that visits nothing and the
// enumerable base whose iterator is that one.
#pragma once

#include "qfc/QfcObject.h"

// Walks a collection: First, then CurrentItem and Next until IsDone.
class IIterator : public virtual IObject {
public:
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool IsDone() const = 0;
    // The element at the current position; null once the iterator is done.
    virtual TIntfPtr<IObject> CurrentItem() const = 0;
};

class IEnumerable : public virtual IObject {
public:
    // A new reference-counted iterator; the returned reference keeps it alive.
    virtual TIntfPtr<IIterator> CreateIterator() = 0;
};

// The iterator of an empty enumeration: always done, never a current item.
class TNullIterator : public TQfcObject, public virtual IIterator {
public:
    explicit TNullIterator(bool refCounted = true) : TQfcObject(refCounted) {}

    void First() override {}
    void Next() override {}
    bool IsDone() const override { return true; }
    TIntfPtr<IObject> CurrentItem() const override { return nullptr; }
};

// The enumerable base: enumerates nothing until a descendant gives an iterator of its own.
class TQfcEnumerable : public TQfcObject, public virtual IEnumerable {
public:
    explicit TQfcEnumerable(bool refCounted) : TQfcObject(refCounted) {}

    TIntfPtr<IIterator> CreateIterator() override;
};
