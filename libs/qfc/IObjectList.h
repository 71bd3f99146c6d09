// The object model's list: an automation list of counted IObject references that clients enumerate
// with an iterator, search by the elements' own Equals and edit by index, with an optional sorted
// mode kept by a descendant's Compare.
//
// Conventions of every list member: parameters are borrowed (a list that keeps an object takes its own
// counted reference); returned objects are counted references. Errors are exceptions:
//   an index outside the list: EListError "List index out of bounds (<index>)", the list unchanged;
//   editing a sorted list where the order could break: EOleError E_FAIL "Unspecified error";
//   a null object where an element is required: EOleError E_POINTER "Invalid pointer".
#pragma once

#include "qfc/QfcEnumerable.h"

#include <cstdint>
#include <vector>

class ICollection : public virtual IEnumerable {
public:
    virtual int32_t Count() const = 0;
};

class IList : public virtual ICollection {
public:
    virtual bool IsFixedSize() const = 0;
    virtual bool IsReadOnly() const = 0;
    virtual TIntfPtr<IObject> Item(int32_t index) const = 0;
    virtual void SetItem(int32_t index, IObject* value) = 0;
    virtual int32_t Add(IObject* value) = 0;
    virtual void Clear() = 0;
    virtual bool Contains(const IObject* value) const = 0;
    virtual void CopyTo(IList* destination, int32_t index, int32_t itemsCount) = 0;
    virtual int32_t IndexOf(const IObject* value) const = 0;
    virtual void Insert(int32_t index, IObject* value) = 0;
    virtual void Remove(IObject* value) = 0;
    virtual void RemoveAt(int32_t index) = 0;
    virtual void Exchange(int32_t index1, int32_t index2) = 0;
    virtual void Move(int32_t indexFrom, int32_t indexTo) = 0;
};

class TIObjectList : public TQfcEnumerable, public virtual IList {
public:
    explicit TIObjectList(bool refCounted);
    ~TIObjectList() override;

    // A new iterator over this list; it holds a counted reference to the list.
    TIntfPtr<IIterator> CreateIterator() override;

    int32_t Count() const final;
    bool IsFixedSize() const override;
    bool IsReadOnly() const override;
    TIntfPtr<IObject> Item(int32_t index) const final;
    // Replaces the element at Index. Refused in sorted mode.
    void SetItem(int32_t index, IObject* value) override;
    // Appends Value (in sorted mode: inserts it before the first element that does not compare below
    // it) and returns its index. Duplicates are accepted; a null Value is refused.
    int32_t Add(IObject* value) override;
    void Clear() override;
    bool Contains(const IObject* value) const final;
    // Adds the elements Index .. Index + ItemsCount - 1, in order, to Destination through its Add; they
    // stay here too. Nothing when ItemsCount <= 0. A bad index fails part-way.
    void CopyTo(IList* destination, int32_t index, int32_t itemsCount) override;
    // The index of the first element whose own Equals accepts Value; -1 when none does or Value is null.
    int32_t IndexOf(const IObject* value) const final;
    // Inserts Value before the element at Index (Index = Count appends). Refused in sorted mode.
    void Insert(int32_t index, IObject* value) override;
    // Removes the element at IndexOf (Value); nothing when there is none.
    void Remove(IObject* value) override;
    void RemoveAt(int32_t index) override;
    // Swaps two elements. Refused in sorted mode.
    void Exchange(int32_t index1, int32_t index2) override;
    // Brings the element at the larger index to the smaller one and moves the elements between up by
    // one, through Exchange, whichever argument is the larger: Move (0, 3) and Move (3, 0) on A B C D
    // both give D A B C. Equal indexes do nothing. Refused in sorted mode.
    void Move(int32_t indexFrom, int32_t indexTo) override;

    bool Sorted() const { return FSorted; }
    // Setting true sorts the elements with Compare first; setting false only clears the flag.
    virtual void SetSorted(bool value);

protected:
    // The order of sorted mode: negative, 0 or positive. Raises EAbstractError unless overridden.
    virtual int32_t Compare(IObject* item1, IObject* item2);

    // Raises the list's index error for Index.
    [[noreturn]] static void RaiseIndexError(int32_t index);
    // Removes every entry that holds exactly this object (by address, calling nothing on it).
    void DropEntries(const IObject* object);

private:
    void CheckIndex(int32_t index) const;
    void CheckNotSorted() const;
    void QuickSort(int32_t left, int32_t right);
    int32_t FindInsertPosition(IObject* value);

    std::vector<TIntfPtr<IObject>> FItems;
    bool FSorted = false;
};
