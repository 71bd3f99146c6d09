/*
 * Walks a list by index, from 0 up to Count, where Next stops advancing.
 */
#include "qfc/QfcListIterator.h"

#include "qfc/QfcConsts.h"

TListIterator::TListIterator(bool refCounted, IList* list) : TQfcObject(refCounted), FList(list) {
    if (!FList)
        throw EAssertionFailed(qfcmsg::SListIteratorAssertion());
}

void TListIterator::First() { FPosition = 0; }

void TListIterator::Next() {
    if (FPosition < FList->Count())
        ++FPosition;
}

// An empty list gives 0 > -1, so it is done at once.
bool TListIterator::IsDone() const { return FPosition > FList->Count() - 1; }

TIntfPtr<IObject> TListIterator::CurrentItem() const {
    if (FPosition < FList->Count())
        return FList->Item(FPosition);
    return nullptr;
}
