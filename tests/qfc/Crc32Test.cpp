/*
 * Pins the raw CRC-32 register update: the caller supplies the seed and does any final complement,
 * so one result can seed the call for the next piece of data.
 */
#include "qfc/QfcCrc32.h"

#include <gtest/gtest.h>

TEST(Crc32, SeedIsUsedAsGivenWithoutFinalInversion) {
    EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, "abc", 3), 0xCADBBE3Du);
    EXPECT_EQ(UpdateCrc32(0u, "abc", 3), 0xCA6598D0u);
    // The usual check value is the complement of the seeded register.
    EXPECT_EQ(~UpdateCrc32(0xFFFFFFFFu, "123456789", 9), 0xCBF43926u);
}

TEST(Crc32, EmptyBufferReturnsTheSeed) {
    EXPECT_EQ(UpdateCrc32(0x12345678u, nullptr, 0), 0x12345678u);
    EXPECT_EQ(UpdateCrc32(0xFFFFFFFFu, "x", 0), 0xFFFFFFFFu);
}

TEST(Crc32, ChainingEqualsOneCall) {
    const char data[] = "culvert";
    // "culvert" is split into "cul" and "vert", 3 + 4 = 7 bytes, leaving out the terminating NUL.
    uint32_t split = UpdateCrc32(UpdateCrc32(7u, data, 3), data + 3, 4);
    EXPECT_EQ(split, UpdateCrc32(7u, data, 7));
}
