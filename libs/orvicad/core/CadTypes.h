// The point, frame, pixel, vector, line-equation and matrix records of the CAD library and its tolerance.
#pragma once

#include <array>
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

// A point or vector in space.
struct TVec3 {
    double X = 0;
    double Y = 0;
    double Z = 0;
    bool operator==(const TVec3&) const = default;
};

// A line A*X + B*Y + C = 0 with A*A + B*B = 1: A*X + B*Y + C is the signed distance of a point, positive
// on the right of the line's direction.
struct TLineEq {
    double A = 0;
    double B = 0;
    double C = 0;
};

// A homogeneous vector (X, Y, Z, W).
using TVector4 = std::array<double, 4>;
// A 4x4 matrix, row-major, applied to column vectors (the translation is in the fourth column).
using TMatrix4 = std::array<std::array<double, 4>, 4>;

// The tolerance for coincidence, tolerant search and degenerate lengths.
constexpr double CadEpsilon = 0.001;
