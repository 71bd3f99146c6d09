// Work memory of the surface's triangulation: one block reserved from the point count, out of which
// the large work arrays are taken (TWorkVector).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#endif

// The work memory of one triangulation: a single block reserved once from the point count, out of
// which its large arrays are taken one after another, in 2 MB pieces the kernel may back with huge
// pages. First touching memory costs a fault per 4 KB page otherwise, which on a virtual machine is
// dearer than the triangulation's own work; one block also spares an allocation per array. While an
// arena lives it is the thread's current one: work arrays made then take their memory from it (and
// give it back when they are freed last), falling back to the heap once it is full. An arena must
// outlive the arrays made while it was current. A block of moderate size is kept for the next arena
// when one ends (its pages left for the kernel to reclaim under pressure).
class TWorkArena {
public:
    // Reserves Bytes of address space (nothing is backed until touched).
    explicit TWorkArena(size_t bytes);
    ~TWorkArena();
    TWorkArena(const TWorkArena&) = delete;
    TWorkArena& operator=(const TWorkArena&) = delete;

    // Bytes of memory aligned to 64 bytes, or nullptr when the arena is full.
    void* Take(size_t bytes);
    // Gives back memory taken here: the latest piece returns to the arena, an earlier one stays taken
    // until the arena ends.
    void Give(void* p, size_t bytes);
    bool Holds(const void* p) const {
        return FBase != nullptr && static_cast<const uint8_t*>(p) >= FBase &&
               static_cast<const uint8_t*>(p) < FBase + FSize;
    }
    size_t Used() const { return FUsed; }
    static TWorkArena* Current();

private:
    void* FMap = nullptr;
    size_t FMapSize = 0;
    uint8_t* FBase = nullptr;
    size_t FSize = 0, FUsed = 0, FPeak = 0;
    TWorkArena* FPrevious = nullptr;
};

// Large work arrays: from the current arena when there is one; otherwise arrays of 4 MB or more come
// in 2 MB aligned blocks that the kernel may back with huge pages (one fault per 2 MB).
template <class T> struct TBigBlockAllocator {
    using value_type = T;
    using propagate_on_container_copy_assignment = std::true_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;
    static constexpr size_t Block = size_t(2) << 20;

    TWorkArena* Arena = TWorkArena::Current();

    TBigBlockAllocator() = default;
    template <class U> TBigBlockAllocator(const TBigBlockAllocator<U>& other) : Arena(other.Arena) {}
    T* allocate(size_t n) {
        if (n > std::numeric_limits<size_t>::max() / sizeof(T) - Block)
            throw std::bad_alloc();
        const size_t bytes = n * sizeof(T);
        if (Arena != nullptr)
            if (void* p = Arena->Take(bytes))
                return static_cast<T*>(p);
        if (bytes < 2 * Block)
            return std::allocator<T>().allocate(n);
        const size_t rounded = (bytes + Block - 1) / Block * Block;
        void* p = std::aligned_alloc(Block, rounded);
        if (p == nullptr)
            throw std::bad_alloc();
#if defined(__linux__) && defined(MADV_HUGEPAGE)
        madvise(p, rounded, MADV_HUGEPAGE);
#endif
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) {
        if (Arena != nullptr && Arena->Holds(p))
            Arena->Give(p, n * sizeof(T));
        else if (n * sizeof(T) < 2 * Block)
            std::allocator<T>().deallocate(p, n);
        else
            std::free(p);
    }
    template <class U> bool operator==(const TBigBlockAllocator<U>& other) const {
        return Arena == other.Arena;
    }
};
template <class T> using TWorkVector = std::vector<T, TBigBlockAllocator<T>>;
