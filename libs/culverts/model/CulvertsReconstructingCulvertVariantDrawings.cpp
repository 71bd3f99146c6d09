// The long section of a reconstruction: the base drawing, then the kept existing pipe drawn as one pipe
// section with its hole hatched; the foundation levels only at the ends whose portal is rebuilt, no axis
// levels over a kept part that spans the axis, and a dimension chain that measures the new parts only.
//
// Positions p along the pipe bottom from the axis point land in the model at (p / k, C + s p / k), and
// on the foundation F below it at ((p + F s) / k, C + (s p - F) / k); a model point (x, y) lands on the
// sheet at (OriginX + ScaleH x, OriginY + ScaleV y).
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double Tiny = 0.00001;
// The hatch of the kept part's hole: built-in pattern 3, turned by 45 degrees.
constexpr int32_t KeptPartPattern = 3;
constexpr double KeptPartHatchScale = 0.4;
constexpr double KeptPartHatchAngle = std::numbers::pi / 4;

} // namespace

void TReconstructingCulvertVariant::DrawLevelH7(TDwgMaker& maker, double originX, double originY,
                                                double scaleH, double scaleV) {
    // H7 belongs to the inlet: the right end of a rising pipe, the left one otherwise.
    if (FIsReconstruction && !(GetGradient() > 0 ? RightPortalRebuilt() : LeftPortalRebuilt()))
        return;
    TCulvertVariant::DrawLevelH7(maker, originX, originY, scaleH, scaleV);
}

void TReconstructingCulvertVariant::DrawLevelH9(TDwgMaker& maker, double originX, double originY,
                                                double scaleH, double scaleV) {
    // H9 belongs to the outlet: the left end of a rising pipe, the right one otherwise.
    if (FIsReconstruction && !(GetGradient() > 0 ? LeftPortalRebuilt() : RightPortalRebuilt()))
        return;
    TCulvertVariant::DrawLevelH9(maker, originX, originY, scaleH, scaleV);
}

void TReconstructingCulvertVariant::DrawLevelsH5H8(TDwgMaker& maker, double originX, double originY,
                                                   double scaleV) {
    if (FIsReconstruction && GetLeftKeptEnd().X <= 0 && GetRightKeptEnd().X >= 0)
        return;
    TCulvertVariant::DrawLevelsH5H8(maker, originX, originY, scaleV);
}

void TReconstructingCulvertVariant::CalcSlopeGeometry(TDwgMaker& maker, double originX, double originY,
                                                      double scaleH, double scaleV) {
    if (!FIsReconstruction) {
        TCulvertVariant::CalcSlopeGeometry(maker, originX, originY, scaleH, scaleV);
        return;
    }
    const double g = GetGradient(), s = g / 1000, k = std::sqrt(1 + s * s);
    const double f = GetDimensionDepth(), c = GetChannel();
    auto foot = [&](double p) {
        return TCadPos{originX + scaleH * (p + f * s) / k, originY + scaleV * (c + (s * p - f) / k)};
    };

    // Left end: the head where its wing walls are new, then the new pipe up to the kept part.
    const double inletEnd = GetInletEndOffset(), leftKept = GetLeftKeptLength();
    double h = g > 0 ? GetOutletHeadSetback() : GetInletHeadSetback();
    const double a = -inletEnd;
    if (FDismantleLeftWing || GetLeftWingBlockLength() < Tiny)
        DrawDimensionText(maker, foot(a), h, foot(a + h));
    double m = inletEnd - h - leftKept;
    if (m > Tiny)
        DrawDimensionText(maker, foot(a + h), m, foot(-leftKept));

    // Right end, likewise from the kept part outward.
    const double outletEnd = GetOutletEndOffset(), rightKept = GetRightKeptLength();
    h = g > 0 ? GetInletHeadSetback() : GetOutletHeadSetback();
    const double b = outletEnd;
    if (FDismantleRightWing || GetRightWingBlockLength() < Tiny)
        DrawDimensionText(maker, foot(b - h), h, foot(b));
    m = outletEnd - h - rightKept;
    if (m > Tiny)
        DrawDimensionText(maker, foot(rightKept), m, foot(b - h));
}

void TReconstructingCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                    double top, double scaleH, double scaleV) {
    TCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
    if (!FIsReconstruction)
        return;
    const TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const TSection& design = culvert->FgSection();
    const TSection& ground = culvert->EgSection();

    // The frame of the base drawing: its left extent and the top of the design section.
    double t = design.GetPoint(0).Y;
    for (int32_t i = 1; i < design.RowCount(); ++i)
        t = std::max(t, design.GetPoint(i).Y);
    const double g = GetGradient(), s = g / 1000, k = std::sqrt(1 + s * s), c = GetChannel();
    const double e = g > 0
                         ? -(3 * GetEndingQuantityA() + GetOutChannelPitchingQuantity() + GetInletEndOffset())
                         : -(GetInChannelPitchingArea() + GetInletEndOffset());
    double x0 = e / k;
    if (ground.RowCount() > 0)
        x0 = std::min(x0, ground.GetPoint(0).X);
    const double sx = scaleH * 1000, sy = scaleV * 1000;
    const double ox = left - x0 * sx + LongSectionMarginX + 10;
    const double oy = top - t * sy - LongSectionMarginY - 10;

    // The kept part between its ends, less the portals that stay in place.
    double o = -GetLeftKeptLength();
    if (!LeftPortalRebuilt())
        o += GetHeadPortalLength();
    double u = GetRightKeptLength() - o;
    if (!RightPortalRebuilt())
        u -= GetHeadPortalLength();
    // A kept part of no length (input the checks refuse) has nothing to draw or hatch.
    if (u <= Tiny)
        return;
    const double height = HoleHeight();
    DrawPipeSectionInLongSection(maker, ox, oy, sx, sy, c, s, o, GetWallThickness(), u, height);
    if (height <= Tiny)
        return;

    // The hole: from the pipe bottom B(t) up to the inner top U(t), perpendicular to the pipe.
    auto bottom = [&](double p) { return TCadPos{ox + sx * p / k, oy + sy * (s * p / k + c)}; };
    auto upper = [&](double p) {
        return TCadPos{ox + sx * (p - height * s) / k, oy + sy * ((s * p + height) / k + c)};
    };
    TPosArray hole;
    for (const TCadPos& p : {bottom(o), bottom(o + u), upper(o + u), upper(o)})
        hole.AddPos(p);
    maker.Hatch(hole, KeptPartPattern, KeptPartHatchScale, KeptPartHatchAngle);
}
