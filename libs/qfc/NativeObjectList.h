// A plain (non-automation) list of object pointers with two options fixed at construction:
//   OwnsObjects: the list frees the objects it drops (an object held by several entries is freed once,
//   when its last entry goes);
//   AllowDuplicates: the same object may be added more than once; without it a second Add fails with
//   "Указанный элемент уже присутствует в списке, не допускающем повторений элементов".
// An index outside the list fails with "List index out of bounds (<index>)".
#pragma once

#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cstdint>
#include <vector>

template <typename T> class TNativeObjectList {
public:
    TNativeObjectList(bool ownsObjects, bool allowDuplicates)
        : FOwnsObjects(ownsObjects), FAllowDuplicates(allowDuplicates) {}
    ~TNativeObjectList() { Clear(); }
    TNativeObjectList(const TNativeObjectList&) = delete;
    TNativeObjectList& operator=(const TNativeObjectList&) = delete;

    bool OwnsObjects() const { return FOwnsObjects; }
    bool AllowDuplicates() const { return FAllowDuplicates; }
    int32_t Count() const { return static_cast<int32_t>(FItems.size()); }

    T* Item(int32_t index) const {
        CheckIndex(index);
        return FItems[index];
    }

    // Appends Object and returns its index.
    int32_t Add(T* object) {
        if (!FAllowDuplicates && IndexOf(object) != -1)
            RaiseError(qfcmsg::SElementAlreadyInUniqueList());
        FItems.push_back(object);
        return Count() - 1;
    }

    // Empties the list; an owning list frees each object once, from the last entry to the first.
    void Clear() {
        if (!FOwnsObjects) {
            FItems.clear();
            return;
        }
        // Later repetitions go first, so that each object is left with exactly one entry.
        for (int32_t i = Count() - 1; i > 0; --i) {
            if (std::find(FItems.begin(), FItems.begin() + i, FItems[i]) != FItems.begin() + i)
                FItems.erase(FItems.begin() + i);
        }
        while (!FItems.empty()) {
            T* object = FItems.back();
            FItems.pop_back();
            delete object;
        }
    }

    // Removes the entry; an owning list frees its object unless another entry still holds it.
    void RemoveAt(int32_t index) {
        CheckIndex(index);
        T* object = FItems[index];
        FItems.erase(FItems.begin() + index);
        if (FOwnsObjects && IndexOf(object) == -1)
            delete object;
    }

    // The index of the first entry holding Object, or -1.
    int32_t IndexOf(const T* object) const {
        const auto it = std::find(FItems.begin(), FItems.end(), object);
        return it == FItems.end() ? -1 : static_cast<int32_t>(it - FItems.begin());
    }

private:
    void CheckIndex(int32_t index) const {
        if (index < 0 || index >= Count())
            throw EListError(Format(qfcmsg::SListIndexError(), {index}));
    }

    std::vector<T*> FItems;
    const bool FOwnsObjects;
    const bool FAllowDuplicates;
};
