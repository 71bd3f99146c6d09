// The base of every automation object: an intrusive reference count whose meaning is fixed at
// construction.
//   RefCounted true: interface references own the object; the last release destroys it.
//   RefCounted false: the owner holds the object (and destroys it); interface references only raise and
//   lower the count above the owner's 1, so a release never destroys it.
// Destroying an owned object while interface references remain is reported through the assertion
// handler with the class name and the number of references left. An object of a KeepWhileReferenced
// class freed with delete then stays whole (neither destroyed nor freed) until the last of those
// references is released, so a client that still holds one never reaches freed memory.
#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <new>
#include <typeinfo>
#include <utility>

// The counting part of every interface.
class IInterface {
public:
    virtual int32_t _AddRef() = 0;
    virtual int32_t _Release() = 0;

protected:
    virtual ~IInterface() = default;
};

class TInternalAutoIntfObject : public virtual IInterface {
public:
    explicit TInternalAutoIntfObject(bool refCounted);
    ~TInternalAutoIntfObject() override;
    TInternalAutoIntfObject(const TInternalAutoIntfObject&) = delete;
    TInternalAutoIntfObject& operator=(const TInternalAutoIntfObject&) = delete;

    int32_t _AddRef() override;
    int32_t _Release() override;

    bool RefCounted() const { return FRefCounted; }
    // Interface references held on the object (the owner's reference of an owned object not counted).
    int32_t InterfaceRefCount() const;
    // The class name used in diagnostics.
    virtual QString ClassName() const;

    // The owner's delete: an owned object whose interface references are all gone (after its own
    // parts have dropped theirs, see ReleaseInnerReferences) is destroyed at once; one that is still
    // referenced is reported and, when it is a KeepWhileReferenced class, destroyed only when its last
    // reference is released (other classes are destroyed at once, as their destructors may be what
    // makes their own members let go of them).
    static void operator delete(TInternalAutoIntfObject* object, std::destroying_delete_t);
    // The allocation that pairs with the delete above (the global one).
    static void* operator new(std::size_t size);
    // The clean-up of a new-expression whose constructor failed.
    static void operator delete(void* memory);

protected:
    // Called when the owner deletes the object while interface references remain: the object drops
    // the references its own parts hold on it (a tree that points back at its owner, a place in a
    // parent's list), so that only references held by others keep it alive. Overrides call the base.
    virtual void ReleaseInnerReferences() {}
    // Classes handed to clients that keep no references to themselves beyond ReleaseInnerReferences
    // (data items, settings objects) stay whole while referenced after their owner freed them.
    virtual bool KeepWhileReferenced() const { return false; }
    // Called on an object freed with delete (or by its last release), whole, just before its
    // destructor runs: the place for clean-up that needs the object's own overrides, which the base
    // destructors no longer reach. Must not raise.
    virtual void BeforeDestruction() noexcept {}

private:
    // Runs the destructor and frees the memory of the whole object.
    void DestroyAndFree();

    std::atomic<int32_t> FRefCount;
    // The dynamic type seen when the last interface reference was taken: inside the destructor the
    // object has already lost its derived type, and the report must name the real class.
    const std::type_info* FRefType = nullptr;
    const bool FRefCounted;
    // The owner has let the object go while it was still referenced: the last release frees it.
    bool FOrphaned = false;
    // The owner's reference has already been dropped (by the owner's delete).
    bool FOwnerReleased = false;
};

// Receives the broken-invariant reports that cannot be thrown (they arise in destructors). The default
// handler writes the message to the diagnostic output. Returns the previous handler.
using TAssertionHandler = std::function<void(const QString& message)>;
TAssertionHandler SetAssertionHandler(TAssertionHandler handler);
void ReportAssertion(const QString& message);

// A counted interface reference, as an interface variable of the original language: copying adds a
// reference, destruction releases it.
template <typename T> class TIntfPtr {
public:
    TIntfPtr() = default;
    TIntfPtr(std::nullptr_t) {}
    TIntfPtr(T* p) : FPtr(p) {
        if (FPtr)
            FPtr->_AddRef();
    }
    TIntfPtr(const TIntfPtr& other) : TIntfPtr(other.FPtr) {}
    TIntfPtr(TIntfPtr&& other) noexcept : FPtr(std::exchange(other.FPtr, nullptr)) {}
    template <typename U> TIntfPtr(const TIntfPtr<U>& other) : TIntfPtr(other.get()) {}
    ~TIntfPtr() { reset(); }

    TIntfPtr& operator=(TIntfPtr other) noexcept {
        std::swap(FPtr, other.FPtr);
        return *this;
    }

    void reset() {
        if (T* p = std::exchange(FPtr, nullptr))
            p->_Release();
    }
    T* get() const { return FPtr; }
    T* operator->() const { return FPtr; }
    T& operator*() const { return *FPtr; }
    explicit operator bool() const { return FPtr != nullptr; }
    bool operator==(const TIntfPtr& other) const { return FPtr == other.FPtr; }

private:
    T* FPtr = nullptr;
};

// Whether an interface or object also offers interface I (the run-time's Supports).
template <typename I, typename T> bool SupportsInterface(T* object) {
    return object != nullptr && dynamic_cast<I*>(object) != nullptr;
}
