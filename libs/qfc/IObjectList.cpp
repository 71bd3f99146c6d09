#include "qfc/IObjectList.h"

#include "qfc/QfcConsts.h"
#include "qfc/QfcListIterator.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <utility>

TIObjectList::TIObjectList(bool refCounted) : TQfcEnumerable(refCounted) {}

TIObjectList::~TIObjectList() {
    // The elements are released after the list is already empty, so an element's destructor that
    // looks at the list finds nothing half-removed.
    std::vector<TIntfPtr<IObject>> items;
    items.swap(FItems);
}

TIntfPtr<IIterator> TIObjectList::CreateIterator() {
    return TIntfPtr<IIterator>(new TListIterator(true, this));
}

int32_t TIObjectList::Count() const { return static_cast<int32_t>(FItems.size()); }

bool TIObjectList::IsFixedSize() const { return false; }

bool TIObjectList::IsReadOnly() const { return false; }

void TIObjectList::RaiseIndexError(int32_t index) {
    throw EListError(Format(qfcmsg::SListIndexError(), {index}));
}

void TIObjectList::CheckIndex(int32_t index) const {
    if (index < 0 || index >= Count())
        RaiseIndexError(index);
}

void TIObjectList::CheckNotSorted() const {
    if (FSorted)
        RaiseOleFail();
}

TIntfPtr<IObject> TIObjectList::Item(int32_t index) const {
    CheckIndex(index);
    return FItems[index];
}

void TIObjectList::SetItem(int32_t index, IObject* value) {
    CheckNotSorted();
    CheckIndex(index);
    if (value == nullptr)
        RaiseNullObject();
    // The old element is released only after the list holds the new one.
    TIntfPtr<IObject> old = std::exchange(FItems[index], TIntfPtr<IObject>(value));
}

int32_t TIObjectList::Add(IObject* value) {
    if (value == nullptr)
        RaiseNullObject();
    if (FSorted && !FItems.empty()) {
        // The position is found before the list takes its reference: a Compare that fails leaves
        // Value untouched.
        const int32_t position = FindInsertPosition(value);
        FItems.insert(FItems.begin() + position, TIntfPtr<IObject>(value));
        return position;
    }
    FItems.push_back(TIntfPtr<IObject>(value));
    return Count() - 1;
}

void TIObjectList::Clear() {
    std::vector<TIntfPtr<IObject>> items;
    items.swap(FItems);
}

bool TIObjectList::Contains(const IObject* value) const { return IndexOf(value) != -1; }

void TIObjectList::CopyTo(IList* destination, int32_t index, int32_t itemsCount) {
    if (itemsCount <= 0)
        return;
    if (destination == nullptr)
        RaiseNullObject();
    // The range is fixed before the first element goes, so copying into this very list terminates.
    const int64_t last = int64_t(index) + itemsCount - 1;
    for (int64_t i = index; i <= last; ++i) {
        TIntfPtr<IObject> item = Item(static_cast<int32_t>(i));
        destination->Add(item.get());
    }
}

int32_t TIObjectList::IndexOf(const IObject* value) const {
    if (value == nullptr)
        return -1;
    // An element's Equals may run code of its own; the bound is read afresh on every step.
    for (int32_t i = 0; i < Count(); ++i) {
        TIntfPtr<IObject> item = FItems[i];
        if (item->Equals(value))
            return i;
    }
    return -1;
}

void TIObjectList::Insert(int32_t index, IObject* value) {
    CheckNotSorted();
    if (index < 0 || index > Count())
        RaiseIndexError(index);
    if (value == nullptr)
        RaiseNullObject();
    FItems.insert(FItems.begin() + index, TIntfPtr<IObject>(value));
}

void TIObjectList::Remove(IObject* value) {
    const int32_t index = IndexOf(value);
    if (index != -1)
        TIObjectList::RemoveAt(index);
}

void TIObjectList::RemoveAt(int32_t index) {
    CheckIndex(index);
    // The entry leaves the list before the element is released (its release may destroy it).
    TIntfPtr<IObject> removed = std::move(FItems[index]);
    FItems.erase(FItems.begin() + index);
}

void TIObjectList::Exchange(int32_t index1, int32_t index2) {
    CheckNotSorted();
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[index1], FItems[index2]);
}

void TIObjectList::Move(int32_t indexFrom, int32_t indexTo) {
    CheckNotSorted();
    if (indexFrom == indexTo)
        return;
    const int32_t low = std::min(indexFrom, indexTo);
    const int32_t high = std::max(indexFrom, indexTo);
    // Both ends are checked before the first exchange, so a bad index leaves the list as it was.
    if (high >= Count())
        RaiseIndexError(high);
    if (low < 0)
        RaiseIndexError(low);
    for (int32_t k = high; k > low; --k)
        Exchange(k, k - 1);
}

void TIObjectList::SetSorted(bool value) {
    if (value == FSorted)
        return;
    if (value && Count() > 1)
        QuickSort(0, Count() - 1);
    FSorted = value;
}

int32_t TIObjectList::Compare(IObject*, IObject*) { throw EAbstractError(); }

void TIObjectList::DropEntries(const IObject* object) {
    for (int32_t i = Count() - 1; i >= 0; --i) {
        if (i < Count() && FItems[i].get() == object) {
            TIntfPtr<IObject> removed = std::move(FItems[i]);
            FItems.erase(FItems.begin() + i);
        }
    }
}

void TIObjectList::QuickSort(int32_t left, int32_t right) {
    // Hoare partitioning around the middle element's reference; elements are swapped in place, not
    // through Exchange. The scans also stop at the range's ends, which only a comparison that
    // contradicts itself could reach.
    int32_t i;
    do {
        i = left;
        int32_t j = right;
        const TIntfPtr<IObject> pivot = FItems[(left + right) >> 1];
        do {
            while (i < right && Compare(FItems[i].get(), pivot.get()) < 0)
                ++i;
            while (j > left && Compare(FItems[j].get(), pivot.get()) > 0)
                --j;
            if (i <= j) {
                std::swap(FItems[i], FItems[j]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (left < j)
            QuickSort(left, j);
        left = i;
    } while (i < right);
}

int32_t TIObjectList::FindInsertPosition(IObject* value) {
    int32_t low = 0;
    int32_t high = Count() - 1;
    while (low <= high) {
        const int32_t mid = (low + high) >> 1;
        if (Compare(FItems[mid].get(), value) < 0)
            low = mid + 1;
        else
            high = mid - 1;
    }
    return low;
}
