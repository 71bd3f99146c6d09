// Seeded CRC-32 (reflected, polynomial 0xEDB88320) with no initial or final inversion: the seed is used
// as given and the register is returned as it is. Data items hash themselves with it.
#pragma once

#include <cstdint>

uint32_t UpdateCrc32(uint32_t seed, const void* buffer, int32_t length);
