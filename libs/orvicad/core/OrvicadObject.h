// The bases of the CAD library's objects: the plain protected object, the CAD object with its owner
// link, state flags, update bracket and semantics hooks, the container that owns children and tells
// update listeners, the object list with a sorted mode, and the event connection point.
#pragma once

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/SmtStorageIntf.h"
#include "qfc/QfcIntf.h"
#include "qfc/QfcObject.h"
#include "qfc/QfcSinkList.h"
#include "qfc/QfcUtils.h"
#include "qfc/Stream.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The plain base of the library's non-automation objects (symbology, caches, drawers, entities).
class TProtectedObject {
public:
    TProtectedObject() = default;
    virtual ~TProtectedObject() = default;
    TProtectedObject(const TProtectedObject&) = delete;
    TProtectedObject& operator=(const TProtectedObject&) = delete;
};

// The automation-capable CAD object.
//
// Every change runs inside BeginUpdate / EndUpdate; brackets nest and only the outermost ones notify:
// OnNotify sees kind 1 when the outermost bracket opens and kind 0 when it closes, after Changed, and the
// closing marks the object and its owner chain modified. ReadOnly is inherited from the owner when one
// is set, and a read-only object reports itself unmodified.
class TOrvicadObject : public TQfcObject {
public:
    // State flags.
    static constexpr uint32_t ofModified = 1u << 0;
    static constexpr uint32_t ofReadOnly = 1u << 1;
    static constexpr uint32_t ofOwnsSemantics = 1u << 2;
    static constexpr uint32_t ofSemanticsEnabled = 1u << 3;

    // Kind 1: the outermost update begins; 0: it ended.
    using TNotifyEvent = std::function<void(TOrvicadObject* sender, int32_t kind)>;

    // Owner is not owned; the owner frees the objects it keeps.
    explicit TOrvicadObject(TOrvicadObject* owner, bool refCounted = false);
    ~TOrvicadObject() override;

    TOrvicadObject* Owner() const { return FOwner; }
    uint32_t Flags() const { return FFlags; }
    int32_t UpdateCount() const { return FUpdateCount; }

    TNotifyEvent OnNotify;

    // False while read-only; otherwise the Modified flag.
    virtual bool GetModified() const;
    // The owner's answer when an owner is set; otherwise the ReadOnly flag.
    virtual bool GetReadOnly() const;
    // Sets or clears the Modified flag; setting it also marks the owner modified (clearing does not).
    virtual void SetModified(bool value);
    virtual void SetReadOnly(bool value);
    // Called when an outermost update ends, before the notification.
    virtual void Changed() {}
    // Changed, then Notify(0).
    virtual void DoEndUpdate();
    // Notify(1).
    virtual void DoBeginUpdate();
    // Calls OnNotify when it is assigned.
    virtual void Notify(int32_t kind);
    // The id of the object's stored semantics; 0 (none) here.
    virtual int64_t GetSmtId() const { return 0; }
    // Refused here (internal error): the object keeps no semantics.
    virtual void SetSmtId(int64_t value);
    // The owner's storage when an owner is set, else none.
    virtual ISmtStorage* GetSmtStorage() const;
    // The SemanticsEnabled flag is set and a storage is reachable.
    virtual bool SmtEnabled() const;
    // Copying, loading and saving are the descendants' own; here they fail with "Abstract Error".
    virtual void Assign(TOrvicadObject* source);
    virtual void LoadFromStream(TStream& stream);
    virtual void SaveToStream(TStream& stream);

    // Raises the internal error 'Попытка модификации объекта в режиме "только для чтения"' when read-only.
    void CheckNotReadOnly() const;
    void BeginUpdate();
    // Closing a bracket that is not open does nothing.
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }
    // Runs F inside BeginUpdate / EndUpdate; the bracket closes also when F raises.
    template <typename F> std::invoke_result_t<F> Update(F&& f) {
        BeginUpdate();
        if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
            try {
                std::forward<F>(f)();
            } catch (...) {
                EndUpdate();
                throw;
            }
            EndUpdate();
        } else {
            auto result = [&] {
                try {
                    return std::forward<F>(f)();
                } catch (...) {
                    EndUpdate();
                    throw;
                }
            }();
            EndUpdate();
            return result;
        }
    }

    // Gives the object a new stored semantic object.
    void CreateSemantics();
    // Deletes the object's stored semantic object and clears its id.
    void DeleteSemantics();

protected:
    void SetFlag(uint32_t flag, bool on);
    // Deletes the object's own semantics when they are enabled, owned and present, ignoring any failure.
    // An object freed with delete does it before any destructor runs, so every descendant's id is seen
    // (BeforeDestruction); the destructor calls it again for an object that lives elsewhere, where a
    // descendant that keeps its own id calls it in its own destructor.
    void ReleaseOwnSemantics() noexcept;
    void BeforeDestruction() noexcept override;

private:
    friend class TOrvicadContainer;

    TOrvicadObject* FOwner;
    uint32_t FFlags = ofOwnsSemantics;
    int32_t FUpdateCount = 0;
};

// The listener of a container's update brackets.
class ICompoundObjectEvents {
public:
    virtual ~ICompoundObjectEvents() = default;
    virtual void BeforeUpdate() = 0;
    virtual void AfterUpdate() = 0;
};
using ICompoundObjectEventsPtr = std::shared_ptr<ICompoundObjectEvents>;

// A CAD object that owns child objects and tells connected listeners when its outermost update begins
// (BeforeUpdate) and ends (AfterUpdate). A listener that fails is reported through ReportSinkError and
// the others are still called.
class TOrvicadContainer : public TOrvicadObject, public virtual ICompound {
public:
    explicit TOrvicadContainer(TOrvicadObject* owner, bool refCounted = false);
    ~TOrvicadContainer() override;

    // ICompound
    void BeginUpdate() override { TOrvicadObject::BeginUpdate(); }
    void EndUpdate() override { TOrvicadObject::EndUpdate(); }
    bool IsUpdating() const override { return TOrvicadObject::IsUpdating(); }

    // Its own state, or true as soon as a child is modified.
    bool GetModified() const override;
    // Clearing also clears every child.
    void SetModified(bool value) override;
    // Not supported: raises an assertion failure.
    void Assign(TOrvicadObject* source) override;

    // Takes Child over and returns it. A child that already has an owner is refused with an internal
    // error and stays with the caller, its owner unchanged.
    template <typename T> T* AddChild(std::unique_ptr<T>&& child) {
        static_assert(std::is_base_of_v<TOrvicadObject, T>);
        if (!child)
            return nullptr;
        FChildren.reserve(FChildren.size() + 1);
        AcceptChild(*child);
        T* raw = child.release();
        FChildren.emplace_back(raw);
        return raw;
    }
    int32_t ChildCount() const { return int32_t(FChildren.size()); }
    // Index outside the children: EListError.
    TOrvicadObject* Child(int32_t index) const;

    // The connection point of the update listeners.
    TSinkList<ICompoundObjectEventsPtr>& UpdateEventsPoint() { return FUpdateEventsPoint; }

protected:
    void DoEndUpdate() override;
    void DoBeginUpdate() override;
    // Receives the message of an update listener that failed; passes it to the foundation error hook.
    virtual void ReportSinkError(const QString& message);

private:
    void AcceptChild(TOrvicadObject& child);
    void FireUpdateEvent(bool after);

    std::vector<std::unique_ptr<TOrvicadObject>> FChildren;
    TSinkList<ICompoundObjectEventsPtr> FUpdateEventsPoint;
};

QString ListIndexError(int32_t index);

// A list of item references with an optional sorted mode. Descendants give the order (Compare) and may
// take over the items (ReleaseItem, called for every item that leaves the list). A descendant whose
// ReleaseItem frees items calls Clear in its own destructor: the base destructor still clears the list,
// but no longer reaches the descendant's ReleaseItem.
template <typename T> class TCustomOrvicadList : public TOrvicadObject {
public:
    explicit TCustomOrvicadList(TOrvicadObject* owner) : TOrvicadObject(owner) {}
    ~TCustomOrvicadList() override { Clear(); }

    int32_t Count() const { return int32_t(FItems.size()); }
    T* Items(int32_t index) const {
        CheckListIndex(index);
        return FItems[size_t(index)];
    }
    bool Sorted() const { return FSorted; }

    virtual void ReleaseItem(T* item) {}
    // Negative, 0 or positive.
    virtual int32_t Compare(T* item1, T* item2) const = 0;

    // Appends Item, or in sorted mode inserts it before the first item not below it. Returns its index.
    virtual int32_t Add(T* item) {
        return Update([&] {
            int32_t index = Count();
            if (FSorted && !FItems.empty())
                Find(item, index);
            FItems.insert(FItems.begin() + index, item);
            return index;
        });
    }
    virtual void Delete(int32_t index) {
        CheckListIndex(index);
        Update([&] {
            T* item = FItems[size_t(index)];
            FItems.erase(FItems.begin() + index);
            ReleaseItem(item);
        });
    }
    // Takes every item out, from the last to the first, outside any update bracket.
    void Clear() {
        while (!FItems.empty()) {
            T* item = FItems.back();
            FItems.pop_back();
            ReleaseItem(item);
        }
    }
    // Binary search: Index is the first position whose item is not below Item. True when an equal item
    // exists.
    bool Find(T* item, int32_t& index) const {
        int32_t low = 0, high = Count() - 1;
        bool found = false;
        while (high >= low) {
            const int32_t mid = (low + high) / 2;
            const int32_t c = Compare(FItems[size_t(mid)], item);
            if (c < 0) {
                low = mid + 1;
            } else {
                high = mid - 1;
                if (c == 0)
                    found = true;
            }
        }
        index = low;
        return found;
    }
    // The index of an equal item, or -1; an unsorted list refuses the search.
    int32_t IndexOf(T* item) const {
        if (!FSorted)
            RaiseError(orvicadmsg::UnsortedSearch());
        int32_t index = -1;
        return Find(item, index) ? index : -1;
    }
    void SetSorted(bool value) {
        if (value == FSorted)
            return;
        if (value)
            Sort();
        FSorted = value;
    }
    void Sort() {
        if (FSorted || Count() < 2)
            return;
        Update([&] { QuickSort(0, Count() - 1); });
    }

private:
    void CheckListIndex(int32_t index) const {
        if (index < 0 || index >= Count())
            throw EListError(ListIndexError(index));
    }
    void QuickSort(int32_t low, int32_t high) {
        int32_t i;
        do {
            i = low;
            int32_t j = high;
            T* pivot = FItems[size_t((low + high) / 2)];
            do {
                while (Compare(FItems[size_t(i)], pivot) < 0)
                    ++i;
                while (Compare(FItems[size_t(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(FItems[size_t(i)], FItems[size_t(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (low < j)
                QuickSort(low, j);
            low = i;
        } while (i < high);
    }

    std::vector<T*> FItems;
    bool FSorted = false;
};

template <typename T> using TOrvicadList = TCustomOrvicadList<T>;

// The arguments of an event raised through a TEventConnectionPoint.
class TEventArgs {
public:
    virtual ~TEventArgs() = default;
    bool Handled = false;
};

using TCadEvent = std::function<void(TOrvicadObject* sender, TEventArgs* args)>;

// An ordered list of event callbacks. Firing calls them in order; a callback that raises is skipped
// over, and the firing stops after a callback that returns with Args->Handled set.
class TEventConnectionPoint {
public:
    // Connects Sink and returns its cookie (0 for an empty callback, which is not connected).
    uint32_t Add(TCadEvent sink) { return FSinks.Advise(std::move(sink)); }
    bool Remove(uint32_t cookie) { return FSinks.Unadvise(cookie); }
    int32_t Count() const { return FSinks.SinkCount(); }
    void Clear() { FSinks.Clear(); }
    void Fire(TOrvicadObject* sender, TEventArgs* args);

private:
    TSinkList<TCadEvent> FSinks;
};
