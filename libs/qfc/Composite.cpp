#include "qfc/Composite.h"

#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"

#include <vector>

TComposite::TComposite(bool refCounted, IComposite* parent)
    : TIObjectList(refCounted), FAlive(std::make_shared<char>(0)) {
    SetLink(parent);
}

TComposite::~TComposite() {
    // From here on no child reaches this node through its link.
    FAlive.reset();
    // An owned node destroyed while its parent still lists it leaves that list first; otherwise the
    // parent would keep a reference to a destroyed object.
    if (!RefCounted()) {
        if (auto* parent = dynamic_cast<TComposite*>(ParentLink()))
            parent->DropEntries(static_cast<const IObject*>(this));
    }
    SetLink(nullptr);
}

void TComposite::ReleaseInnerReferences() {
    TIObjectList::ReleaseInnerReferences();
    if (!RefCounted()) {
        if (auto* parent = dynamic_cast<TComposite*>(ParentLink()))
            parent->DropEntries(static_cast<const IObject*>(this));
        SetLink(nullptr);
    }
}

void TComposite::SetLink(IComposite* parent) {
    FParent = parent;
    FParentAlive.reset();
    FParentTracked = false;
    if (auto* composite = dynamic_cast<TComposite*>(parent); composite != nullptr && composite->FAlive) {
        FParentAlive = composite->FAlive;
        FParentTracked = true;
    }
}

IComposite* TComposite::ParentLink() const {
    if (FParent == nullptr || (FParentTracked && FParentAlive.expired()))
        return nullptr;
    return FParent;
}

TIntfPtr<IComposite> TComposite::Parent() const { return ParentLink(); }

IComposite* TComposite::RawParentOf(IComposite* node) {
    if (auto* composite = dynamic_cast<TComposite*>(node))
        return composite->ParentLink();
    return node->Parent().get();
}

TIntfPtr<IComposite> TComposite::RootNode() {
    IComposite* node = this;
    for (;;) {
        IComposite* parent = RawParentOf(node);
        if (parent == nullptr)
            return node;
        node = parent;
    }
}

bool TComposite::IsSelfOrAncestorOf(IComposite* node) const {
    while (node != nullptr) {
        if (Equals(node))
            return true;
        node = RawParentOf(node);
    }
    return false;
}

void TComposite::SetParent(IComposite* newParent) {
    IComposite* oldParent = ParentLink();
    if (oldParent != nullptr && oldParent->Equals(newParent))
        return;
    if (newParent != nullptr && IsSelfOrAncestorOf(newParent))
        RaiseError(qfcmsg::SNodeInsideItself());
    // The node may be held by nothing but its old parent; it stays alive until the move is done. A
    // counted node that nothing holds yet is not touched (a reference taken and dropped would free it).
    TIntfPtr<IObject> self;
    if (!RefCounted() || InterfaceRefCount() > 0)
        self = TIntfPtr<IObject>(static_cast<IObject*>(this));
    if (oldParent != nullptr) {
        // With the link already clear, the old parent only drops the element.
        SetLink(nullptr);
        oldParent->Remove(this);
    }
    if (newParent != nullptr) {
        // With the link already naming the new parent, its Add only appends the element.
        SetLink(newParent);
        try {
            newParent->Add(this);
        } catch (...) {
            // A refused Add leaves the node detached, never linked to a parent that does not hold it.
            SetLink(nullptr);
            throw;
        }
    }
}

int32_t TComposite::Add(IObject* value) {
    if (value == nullptr)
        RaiseNullObject();
    const int32_t index = IndexOf(value);
    if (index != -1)
        return index;
    IComposite* node = IntfCast<IComposite>(value);
    if (Equals(RawParentOf(node)))
        return TIObjectList::Add(value);
    node->SetParent(this);
    return IndexOf(value);
}

void TComposite::Clear() {
    while (Count() > 0) {
        const int32_t last = Count() - 1;
        TIntfPtr<IObject> item = Item(last);
        auto* node = dynamic_cast<IComposite*>(item.get());
        if (node != nullptr && Equals(RawParentOf(node))) {
            node->SetParent(nullptr);
            if (Count() > last)
                TIObjectList::RemoveAt(last);
        } else {
            // An element put here by SetItem that belongs elsewhere (or to no parent) is only dropped.
            TIObjectList::RemoveAt(last);
        }
    }
}

void TComposite::CopyTo(IList* destination, int32_t index, int32_t itemsCount) {
    auto* target = dynamic_cast<IComposite*>(destination);
    if (target == nullptr) {
        TIObjectList::CopyTo(destination, index, itemsCount);
        return;
    }
    if (itemsCount <= 0)
        return;
    std::vector<TIntfPtr<IObject>> moving;
    const int64_t last = int64_t(index) + itemsCount - 1;
    for (int64_t i = index; i <= last; ++i)
        moving.push_back(Item(static_cast<int32_t>(i)));
    for (const TIntfPtr<IObject>& item : moving)
        IntfCast<IComposite>(item.get())->SetParent(target);
}

void TComposite::Insert(int32_t index, IObject* value) {
    if (Sorted())
        RaiseOleFail();
    if (value == nullptr)
        RaiseNullObject();
    if (IndexOf(value) != -1)
        RaiseError(qfcmsg::SObjectAlreadyInList());
    if (index < 0 || index > Count())
        RaiseIndexError(index);
    const int32_t added = Add(value);
    Move(added, index);
}

void TComposite::Remove(IObject* value) {
    if (value == nullptr)
        return;
    IComposite* node = IntfCast<IComposite>(value);
    if (Equals(RawParentOf(node)))
        node->SetParent(nullptr);
    else
        TIObjectList::Remove(value);
}

void TComposite::RemoveAt(int32_t index) {
    TIntfPtr<IObject> item = Item(index);
    Remove(item.get());
}
