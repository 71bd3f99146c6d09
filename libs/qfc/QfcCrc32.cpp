/*
 * Computes a CRC-32 byte by byte from a table built at compile time.
 */
#include "qfc/QfcCrc32.h"

#include <array>

namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        // Entry 128, for example, is shifted down to 1 in seven steps, and the eighth gives
        // 0xEDB88320.
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

constexpr std::array<uint32_t, 256> Crc32Table = MakeTable();

} // namespace

uint32_t UpdateCrc32(uint32_t seed, const void* buffer, int32_t length) {
    uint32_t crc = seed;
    const auto* bytes = static_cast<const unsigned char*>(buffer);
    // The result can seed the next call: two buffers in turn give the value of both joined. A
    // length of zero returns the seed.
    for (int32_t i = 0; i < length; ++i)
        crc = (crc >> 8) ^ Crc32Table[(crc ^ bytes[i]) & 0xFFu];
    return crc;
}
