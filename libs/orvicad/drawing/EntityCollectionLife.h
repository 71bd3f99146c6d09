// How many entity collections (a block's entities) have been freed in this process so far. An index kept
// for a collection by its address is sound only while this count stands: once a collection is freed, a new
// one may be made at the same address.
#pragma once

#include <cstdint>

uint64_t EntityCollectionsFreed();
