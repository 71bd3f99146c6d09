// The point, frame and pixel records of the CAD library and its tolerance.
#pragma once

#include <cstdint>

// A point of the drawing plane (metres in model space).
struct TCadPos {
    double X = 0;
    double Y = 0;
    bool operator==(const TCadPos&) const = default;
};

// An axis-aligned rectangle.
struct TCadFrame {
    double Left = 0;
    double Bottom = 0;
    double Right = 0;
    double Top = 0;
    bool operator==(const TCadFrame&) const = default;
};

// A pixel position on the screen.
struct TGdiPoint {
    int32_t X = 0;
    int32_t Y = 0;
    bool operator==(const TGdiPoint&) const = default;
};

// The tolerance for coincidence, tolerant search and degenerate lengths.
constexpr double CadEpsilon = 0.001;
