// The series-186 pipe drawn as it is assembled over the corrugated base's views: the links of the long
// section and of the plan with their corrugated walls, joints and sheet seams, the bevelled ends cut along
// the slope and the inner level line (no angle rings at the vertical ends), and the bedding of the
// cross-section with the bed's 1:1 side.
#include "culverts/corrugated/CulvertsGofferedLinkSteps.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"

#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Tol = 0.001;
// The most middle links, pipes and sheets round a ring that are drawn one by one: a record or head row
// beyond them is damaged, and drawing it would not end in time.
constexpr int32_t MaxLinks = 100000;
constexpr int32_t MaxPipes = 100;
constexpr int32_t MaxSheets = 1000;

// An arcsin whose argument must lie within ±1: anything else (or not a number) is bad data.
double CheckedAsin(double x) {
    if (!(std::fabs(x) <= 1))
        throw Exception(culvertsmsg::BadData());
    return std::asin(x);
}

// The links of a series-186 end: a bevelled one as many as its end piece is long, a vertical one one.
int32_t EndLinks(int32_t type, double d) {
    if (!TCustomGofferedRoundCulvertVariant::IsBevelledEnd(type))
        return 1;
    return int32_t(std::clamp<int64_t>(Round((d - 1) / 0.5), 0, 3));
}

} // namespace

// ------------------------------------------------------------------------------------- what the links need

namespace {

gofferedlinks::TLinkData ReadLinks(TGofferedRoundCulvertVariant186& v, int32_t inletType, int32_t outletType,
                                   int32_t holes, double d, const TCulvertSegments& segments, double gradient,
                                   const TLibraryRow& head) {
    gofferedlinks::TLinkData k = gofferedlinks::ReadLinkBasics(v, holes, d, head);
    // Without a layout yet the series' link and no middle links.
    k.L = segments.empty() ? TGofferedRoundCulvertVariant186::LinkLength : segments.front().Length;
    k.Nm = segments.empty() ? 0 : segments.front().Count;
    // No sheets round the ring would never end the seams; a spacing, slope or wall that is not a number
    // would put nothing but NaN on the sheet.
    if (!(d > 0) || !(d <= MaxCulvertSize) || holes < 1 || holes > MaxPipes || k.N1 <= 0 ||
        k.N1 > MaxSheets || !(k.L > 0) || !(k.L <= MaxCulvertSize) || k.Nm < 0 || k.Nm > MaxLinks ||
        !std::isfinite(gradient) || !std::isfinite(k.T) || (holes > 1 && !std::isfinite(k.As)))
        throw Exception(culvertsmsg::BadData());
    k.Sigma = 2 * CheckedAsin(k.C / d);
    k.M = int32_t(std::max<int64_t>(3, Round(d / 0.5)));
    k.Beta = Pi / k.M;
    // The level line meets a bevelled end's cut above the first seam, half a bevelled ring's sheet up; no
    // angle rings at the vertical ends.
    k.LevelSeam = k.Beta;
    k.K = int32_t(Round((d - 2) / 0.5) + 2 - (d - 4.5 > Tol ? 1 : 0));
    gofferedlinks::SetLinkEnds(k, inletType, outletType, EndLinks(inletType, d), EndLinks(outletType, d),
                               gradient);
    return k;
}

} // namespace

// ------------------------------------------------------------------------------------ the links' views

gofferedlinks::TLinkData TGofferedRoundCulvertVariant186::LinkData() {
    return ReadLinks(*this, FInletHeadType, FOutletHeadType, FHoleCount, FHoleHeight, FSegments,
                     GetGradient(), HeadRow());
}

// ------------------------------------------------------------------------------------- cross-section

void TGofferedRoundCulvertVariant186::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                       double top, double scale) {
    const TViewTextClearance clearance(maker, rect);
    // Everything the bedding needs is read and checked before anything is drawn.
    const TLibraryRow head = HeadRow();
    const double R = FHoleHeight / 2;
    const int32_t n = FHoleCount;
    if (!(R > 0) || !(FHoleHeight <= MaxCulvertSize) || n < 1 || n > MaxPipes)
        throw Exception(culvertsmsg::BadData());
    gofferedbedding::TBedding b;
    b.N = n;
    b.D = FHoleHeight;
    b.As = n >= 2 ? head.Metres(36) : 0;
    // The backfill's and the bed's bases have the one width of the head row.
    b.Hb = head.Metres(68);
    b.Wt = b.Wb = head.Metres(44);
    b.A1 = head.Metres(76);
    b.A2 = head.Metres(84);
    b.Tc = GetCushionThickness();
    b.Wc = GetCushionWidth();
    b.Side = gofferedbedding::TBedSide::Sided;
    if (!std::isfinite(b.Tc))
        throw Exception(culvertsmsg::BadData());
    TCustomGofferedRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    gofferedbedding::DrawBedding(*this, maker, rect, top, scale, b);
}
