// The iterator of an object list. It reads the list's Count afresh on every call, so it follows
// changes made to the list while iterating (an element appended at the end is visited too).
#pragma once

#include "qfc/IObjectList.h"

class TListIterator : public TQfcObject, public virtual IIterator {
public:
    // Holds a counted reference to List (an owned list must see it released before it is freed).
    // A null List fails the assertion "Assertion failure".
    TListIterator(bool refCounted, IList* list);

    void First() override;
    void Next() override;
    bool IsDone() const override;
    TIntfPtr<IObject> CurrentItem() const override;

private:
    TIntfPtr<IList> FList;
    int32_t FPosition = 0;
};
