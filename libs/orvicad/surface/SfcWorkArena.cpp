#include "orvicad/surface/SfcWorkArena.h"

#include <algorithm>
#include <mutex>
#include <utility>

#if defined(__SANITIZE_ADDRESS__)
#define VELTA_ARENA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELTA_ARENA_ASAN 1
#endif
#endif
#if defined(VELTA_ARENA_ASAN)
#include <sanitizer/asan_interface.h>
#define VELTA_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VELTA_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
// Under the address sanitizer each piece is followed by a poisoned gap, so that running past its end
// is caught as it is on the heap.
constexpr size_t ArenaGap = 64;
#else
#define VELTA_POISON(p, n) ((void)(p), (void)(n))
#define VELTA_UNPOISON(p, n) ((void)(p), (void)(n))
constexpr size_t ArenaGap = 0;
#endif

// --- work memory

namespace {
thread_local TWorkArena* CurrentArena = nullptr;
constexpr size_t HugePage = size_t(2) << 20;
constexpr size_t ArenaAlign = 64;

#if defined(__linux__)
// The block of the last arena that ended, kept (its pages left for the kernel to take back when it
// needs them) for the next triangulation, which then need not fault and zero its memory again. Only
// blocks up to SpareLimit are kept.
struct TSpareBlock {
    void* Map = nullptr;
    size_t MapSize = 0;
    uint8_t* Base = nullptr;
    size_t Size = 0;
};
constexpr size_t SpareLimit = size_t(64) << 20;
std::mutex SpareLock;
TSpareBlock Spare;
#endif
} // namespace

TWorkArena::TWorkArena(size_t bytes) : FPrevious(CurrentArena) {
    CurrentArena = this;
    if (bytes == 0 || bytes > (size_t(1) << 46))
        return;
    const size_t size = (bytes + HugePage - 1) / HugePage * HugePage;
#if defined(__linux__)
    {
        std::lock_guard<std::mutex> lock(SpareLock);
        if (Spare.Map != nullptr && Spare.Size >= size) {
            FMap = Spare.Map;
            FMapSize = Spare.MapSize;
            FBase = Spare.Base;
            FSize = Spare.Size;
            Spare = TSpareBlock();
            VELTA_POISON(FBase, FSize);
            return;
        }
    }
    // One huge page more than asked, so that the block can start on a 2 MB boundary.
    void* map = mmap(nullptr, size + HugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (map == MAP_FAILED)
        return;
    FMap = map;
    FMapSize = size + HugePage;
    FBase =
        reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(map) + HugePage - 1) / HugePage * HugePage);
#if defined(MADV_HUGEPAGE)
    madvise(FBase, size, MADV_HUGEPAGE);
#endif
#else
    FMap = std::aligned_alloc(HugePage, size);
    if (FMap == nullptr)
        return;
    FBase = static_cast<uint8_t*>(FMap);
#endif
    FSize = size;
    VELTA_POISON(FBase, FSize);
}

TWorkArena::~TWorkArena() {
    CurrentArena = FPrevious;
    if (FMap == nullptr)
        return;
    VELTA_UNPOISON(FBase, FSize);
#if defined(__linux__)
    if (FSize <= SpareLimit) {
#if defined(MADV_FREE)
        if (FPeak > 0)
            madvise(FBase, (FPeak + HugePage - 1) / HugePage * HugePage, MADV_FREE);
#endif
        TSpareBlock mine{FMap, FMapSize, FBase, FSize};
        {
            std::lock_guard<std::mutex> lock(SpareLock);
            if (Spare.Map == nullptr || Spare.Size < FSize)
                std::swap(mine, Spare);
        }
        if (mine.Map != nullptr)
            munmap(mine.Map, mine.MapSize);
        return;
    }
    munmap(FMap, FMapSize);
#else
    std::free(FMap);
#endif
}

TWorkArena* TWorkArena::Current() {
    return CurrentArena;
}

void* TWorkArena::Take(size_t bytes) {
    if (FBase == nullptr || bytes == 0)
        return nullptr;
    const size_t room = FSize - FUsed;
    if (bytes > room || (bytes + ArenaAlign - 1) / ArenaAlign * ArenaAlign + ArenaGap > room)
        return nullptr;
    uint8_t* p = FBase + FUsed;
    FUsed += (bytes + ArenaAlign - 1) / ArenaAlign * ArenaAlign + ArenaGap;
    FPeak = std::max(FPeak, FUsed);
    VELTA_UNPOISON(p, bytes);
    return p;
}

void TWorkArena::Give(void* p, size_t bytes) {
    uint8_t* q = static_cast<uint8_t*>(p);
    VELTA_POISON(q, bytes);
    if (q + (bytes + ArenaAlign - 1) / ArenaAlign * ArenaAlign + ArenaGap == FBase + FUsed)
        FUsed = size_t(q - FBase);
}
