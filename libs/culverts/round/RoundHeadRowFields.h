// The fields of the standard round pipe's head row (124 bytes) that its sizes and drawings read: doubles
// at these byte offsets.
#pragma once

#include <cstdint>

namespace roundheadrow {

constexpr int32_t MouthHeight = 12;
constexpr int32_t FootingLength = 20;
constexpr int32_t FootingDepth = 28;
constexpr int32_t HoleSpacing = 36;
constexpr int32_t FillAbovePipe = 44;
constexpr int32_t FoundationWidth = 52;
constexpr int32_t HeadFoundationWidth = 60;
constexpr int32_t WingLength = 68;
constexpr int32_t WingFullHeight = 76;
constexpr int32_t HeadLowerHeight = 84;
constexpr int32_t HeadUpperHeight = 92;
constexpr int32_t CentreWidth = 100;
constexpr int32_t WingSpread = 108;
constexpr int32_t FootingTopWidth = 116;

} // namespace roundheadrow
