// A composite is an object list that is also a tree node: each element is a composite whose Parent
// link points back at the list that holds it. Add, Insert, Remove, RemoveAt, Clear and CopyTo keep
// that rule (a node is an element of P exactly when its Parent is P) by moving nodes between parents;
// SetItem, Exchange and Move are the plain list's and leave the links alone.
//
// The parent link is not counted: the parent holds its children, a child does not keep its parent
// alive. A destroyed parent is never reached through a child's link: the link reads null from then
// on. An owned node (RefCounted false) destroyed while its parent still holds it leaves the parent's
// list first, so the parent keeps no reference to a destroyed node.
#pragma once

#include "qfc/IObjectList.h"

#include <memory>

class IComposite : public virtual IList {
public:
    // The node's parent; null for a root.
    virtual TIntfPtr<IComposite> Parent() const = 0;
    // Moves the node under NewParent (appended there), or detaches it when NewParent is null. Nothing
    // when NewParent is already the parent.
    virtual void SetParent(IComposite* newParent) = 0;
    // The top of the node's tree: the node itself when it is a root.
    virtual TIntfPtr<IComposite> RootNode() = 0;
};

class TComposite : public TIObjectList, public virtual IComposite {
public:
    // Sets the link to Parent without adding the node to Parent's list: the creator does that with
    // Parent->Add, which then finds the link already set.
    TComposite(bool refCounted, IComposite* parent);
    ~TComposite() override;

    TIntfPtr<IComposite> Parent() const override;
    // A NewParent that is this node or one of its descendants is refused ("Объект не может быть
    // вложен сам в себя") before anything changes.
    void SetParent(IComposite* newParent) override;
    TIntfPtr<IComposite> RootNode() override;

    // Value must be a composite. An element already here keeps its place and its index is returned;
    // a node of another parent moves here (appended, or at its sorted place).
    int32_t Add(IObject* value) override;
    // Detaches every element, from the last to the first; each former child's Parent becomes null.
    void Clear() override;
    // Into another composite the elements MOVE (they leave this node, appended there in order); into a
    // plain list they are added there and stay here with their links unchanged.
    void CopyTo(IList* destination, int32_t index, int32_t itemsCount) override;
    // Moves Value here and places it at Index. A Value already here fails with "Указанный объект уже
    // присутствует в списке"; a bad Index or sorted mode fail before anything changes.
    void Insert(int32_t index, IObject* value) override;
    // A child of this node is detached (its Parent becomes null); any other element is dropped with
    // its link left alone.
    void Remove(IObject* value) override;
    void RemoveAt(int32_t index) override;

protected:
    // The parent without counting it; null for a root and once the parent is destroyed.
    IComposite* ParentLink() const;
    // An owned node deleted while still referenced leaves its parent's list (the parent's reference is
    // its own tree's, not a client's).
    void ReleaseInnerReferences() override;

private:
    // The parent of any composite without counting it.
    static IComposite* RawParentOf(IComposite* node);
    void SetLink(IComposite* parent);
    bool IsSelfOrAncestorOf(IComposite* node) const;

    IComposite* FParent = nullptr;
    // The liveness token of the parent, when the parent is a TComposite; the link counts as gone
    // once it expires.
    std::weak_ptr<char> FParentAlive;
    bool FParentTracked = false;
    // Expires when this node is destroyed; the links of its children watch it.
    std::shared_ptr<char> FAlive;
};
