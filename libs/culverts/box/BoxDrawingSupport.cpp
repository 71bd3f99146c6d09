/*
 * Gives box drawings their shared pieces: section kinds, whole-number texts, a level above a slab,
 * hatched outlines and labels along a slope. The outline helpers use the caller's point array as
 * scratch space, emptying it before and after use. The slope label is placed by geometry: its box
 * is measured, pushed off the slope, then slid down along it.
 */
#include "culverts/box/BoxDrawingSupport.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace boxdraw {

// The sign is ignored, so -3.02 also gives 3; a length matching neither size throws.
int32_t SectionKind(double length) {
    constexpr double Eps = 0.001;
    const double l = std::fabs(length);
    if (std::fabs(l - 3.02) < Eps)
        return 3;
    if (std::fabs(l - 4.03) < Eps)
        return 4;
    throw Exception(boxmsg::NoSuchSection(FloatToStr(l)));
}

QString Whole(double value) {
    return QString::number(std::round(value), 'f', 0);
}

// The bottom rule decides while the slab is less than 4 thick: 10 and 13 give 16, 10 and 15 give
// 17.
double OverSlab(double bottom, double top) {
    return std::max(bottom + 6, top + 2);
}

void HatchedOutline(TDwgMaker& maker, TPosArray& outline, std::span<const TCadPos> points, int32_t pattern,
                    double angle) {
    outline.Clear();
    for (const TCadPos& p : points)
        outline.AddPos(p);
    maker.Polyline(outline, true, 0);
    // Pattern 0 leaves the closed outline without a hatch.
    if (pattern)
        maker.Hatch(outline, pattern, 0.4, angle);
    outline.Clear();
}

void ConcreteOutline(TCulvertVariant& variant, TDwgMaker& maker, TPosArray& outline,
                     std::span<const TCadPos> points) {
    outline.Clear();
    for (const TCadPos& p : points)
        outline.AddPos(p);
    variant.HatchConcrete(maker, outline);
    outline.Clear();
}

TDwgText* SlopeLabel(TDwgMaker& maker, const QString& text, int32_t align, TCadPos at, double angleDeg,
                     TCadPos top, TCadPos foot) {
    // How far the box keeps off the slope and under Top's level, sheet millimetres.
    constexpr double Gap = 0.5;
    const double h = maker.TextHeight, w = culvertsheet::MeasuredTextWidth(maker, text);
    const double a = angleDeg * std::numbers::pi / 180;
    const TCadPos along{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
    const double k = align == 1 ? 0.5 : align == 2 ? 1.0 : 0.0;
    // The box's corners from the anchor.
    std::array<TCadPos, 4> corners;
    for (int i = 0; i < 4; ++i) {
        // Bit 0 of i picks the text's start or end, bit 1 its base or top. k moves the anchor to
        // the middle for align 1 and to the end for align 2.
        const double s = (i & 1 ? w : 0) - k * w, t = i & 2 ? h : 0;
        corners[size_t(i)] = {s * along.X + t * up.X, s * along.Y + t * up.Y};
    }
    const double dx = foot.X - top.X, dy = foot.Y - top.Y, len = std::hypot(dx, dy);
    // When top and foot coincide there is no direction to work with, and the label stays at its
    // given point.
    if (len > 1e-9 && std::isfinite(len)) {
        const TCadPos down{dx / len, dy / len};
        // The slope's normal on the ground's side: the lower one.
        TCadPos out{-down.Y, down.X};
        // For down = (0.6, -0.8) the first normal (0.8, 0.6) points up and is flipped to (-0.8,
        // -0.6). A vertical slope takes the normal with positive X.
        if (out.Y > 0 || (out.Y == 0 && out.X < 0))
            out = {-out.X, -out.Y};
        double least = std::numeric_limits<double>::infinity();
        for (const TCadPos& c : corners)
            least = std::min(least, (at.X + c.X - top.X) * out.X + (at.Y + c.Y - top.Y) * out.Y);
        // least is the signed distance of the nearest corner from the slope line. At -1.5 the
        // label moves out by 2; at 0.5 or more it stays.
        const double off = std::max(0.0, Gap - least);
        at = {at.X + off * out.X, at.Y + off * out.Y};
        double highest = -std::numeric_limits<double>::infinity();
        for (const TCadPos& c : corners)
            highest = std::max(highest, at.Y + c.Y);
        if (down.Y < -1e-9) {
            // Sliding along the slope keeps the distance just set. With the highest corner at 12,
            // top at 10 and down.Y = -0.8, the excess of 2.5 needs a slide of 3.125. The test
            // above keeps out level or rising directions, where sliding would not lower the label.
            const double slide = std::max(0.0, (highest - (top.Y - Gap)) / -down.Y);
            at = {at.X + slide * down.X, at.Y + slide * down.Y};
        }
    }
    return maker.TextEx(align, text, at.X, at.Y, h, angleDeg, 1, 0);
}

} // namespace boxdraw
