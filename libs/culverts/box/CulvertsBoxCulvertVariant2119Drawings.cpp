// The drawings of the box culvert of series 2119: the longitudinal section, the plan, the inlet-head facade
// and the cross-section.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box/BoxLongSectionFrame.h"
#include "culverts/box/BoxOrdinaryHeadRow.h"
#include "culverts/box/CulvertsBoxCulvertVariant2119.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <span>
#include <utility>
#include <vector>

namespace {

// Adds the series 2119 details to four views that the base variant starts, with sizes read from
// library rows into one struct of metres. The longitudinal section and the plan walk from the left
// end to the right with a running position, so the order of the drawing steps is the order of the
// parts along the culvert. Both choose which head stands on the left by the sign of the gradient,
// while the facade and the cross-section use the inlet head alone. Small lambdas in each view turn
// metres into sheet coordinates. In a reconstruction, retained parts are hatched with pattern 3.
constexpr double Pi = std::numbers::pi;

// The sizes of a series 2119 head row (metres).
struct THead2119 {
    // Two sizes are used mostly through differences: WallDepth - WallHeight is how far the head's
    // wall reaches below its base, and (Width - Clear) / 2 is the spread of a wing seen in the
    // facade. Foundation1 is the foundation width for basis type 1, Foundation3 the width for the
    // other types.
    double Wall, TallSlab, EndSlab, Pit, FootingDepth, Width, Overall, Spacing, Clear, WallHeight, Footing,
        Foundation1, Foundation3, WallDepth, Length, Flare, Structure, EndClear;
    // Everything is read here at once, so the row must already be filled by FindHeadRecord. The
    // numbers are offsets in the row, 8 apart except for the jump from 124 to 148. Members are
    // initialised in the order they are declared, so a new size belongs at the same place in both
    // lists.
    explicit THead2119(const TLibraryRow& row)
        : Wall(row.Metres(28)), TallSlab(row.Metres(36)), EndSlab(row.Metres(44)), Pit(row.Metres(52)),
          FootingDepth(row.Metres(60)), Width(row.Metres(68)), Overall(row.Metres(76)), Spacing(row.Metres(84)),
          Clear(row.Metres(92)), WallHeight(row.Metres(100)), Footing(row.Metres(108)), Foundation1(row.Metres(116)),
          Foundation3(row.Metres(124)), WallDepth(row.Metres(148)), Length(row.Metres(156)), Flare(row.Metres(164)),
          Structure(row.Metres(172)), EndClear(row.Metres(180)) {}
};

} // namespace

// ------------------------------------------------------------------------------ longitudinal section

void TBoxCulvertVariant2119::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                             double scaleH, double scaleV) {
    // Declared before anything is drawn, so its lifetime covers the whole method, the early return
    // included.
    const TViewTextClearance clearance(maker, rect);
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    // The entity count before the base class draws is the index of the first entity this view
    // adds. Taken after the base call, it would leave the base drawing out of the range handed to
    // the frame. Without a block it is 0.
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TReconstructingCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);

    // The frame is set up only after the base call, because it works from the rectangle as the
    // base drawing leaves it.
    TBoxLongFrame f(*this, maker, first);
    f.SetUp(rect, scaleH, scaleV);
    const double s = f.S, R = f.P, kx = f.Kx, ky = f.Ky;
    const bool rising = s > 0;
    const double Xo = f.Xo, Yo = f.Yo;

    // With a positive gradient the outlet head stands on the left, otherwise the inlet head does.
    // A gradient of exactly zero counts as not rising.
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    TLibraryRow rowA(HeadRecordSize), rowB(HeadRecordSize);
    FindHeadRecord(rowA, leftType, true);
    FindHeadRecord(rowB, rightType, true);
    const THead2119 A(rowA), B(rowB);
    // The size leaves room for six marks 19 apart from offset 204: the last one, index 5, begins
    // at 204 + 95 = 299 and has 15 places. Reading a further mark needs a longer row.
    TLibraryRow foundation(204 + 19 * 5 + 15);
    FindFoundationRecord(foundation);
    // T and Z0 are given to the frame before its first mapping or drawing call below. The local
    // copies t and z0 are taken from them afterwards.
    f.T = foundation.Metres(36);
    f.Z0 = GetChannel();
    const double t = f.T, z0 = f.Z0, W = GetHoleWidth(), Hh = FHoleHeight, g = GetJointGap();
    const double wall = GetWallThickness(), depth = GetFoundationDepth(), frost = culvert->FrostZone();
    const int32_t b = FBasisType;
    const bool recon = IsReconstruction();
    // The kept-part queries run only for a reconstruction, so for a new culvert these flags are
    // false and each part is drawn as new.
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               rightWingBlockKept = recon && WingBlockKept(*this, false);
    const bool leftPortalKept = recon && PortalBlockKept(*this, true),
               rightPortalKept = recon && PortalBlockKept(*this, false);
    // Positions run along the culvert from an origin between its ends, so the left end is
    // negative. That is why the left bedding limit further down is -u less the kept length: at u =
    // -12 with 5 m kept, 7 m remain up to the retained pipe. On the right it is u less the kept
    // length.
    const double u0 = -GetInletEndOffset();
    // fc runs along the foundation line as u runs along the culvert, and the two are advanced
    // separately. The foundation lies 0.01 + t lower, which shifts its start on a slope: with t =
    // 0.2 and s = 0.01 by about 0.0021 m. On a level culvert fc starts equal to u0.
    double fc = u0 + (0.01 + t) * s / R;
    const double zf = z0 - (0.01 + t) / R;
    // The bedding's top is the underside of the foundation: a thickness of b / 10 + 0.1, the 0.01
    // bed and t. Type 1 gives 0.2 + 0.01 + t and type 3 gives 0.4 + 0.01 + t. The bedding itself
    // is 0.1 thick. Dividing by 10.0 keeps the integer type from being cut to 0.
    const double bedTop = b / 10.0 + 0.11 + t, bedBottom = b / 10.0 + 0.21 + t;

    TPosArray outline, footing;
    // A closed polyline through points of mapping B (or A where asked), hatched with a built-in pattern.
    auto polyline = [&](std::initializer_list<std::pair<double, double>> points, int32_t pattern,
                        bool mappingA = false, double angle = Pi / 4) {
        std::vector<TCadPos> sheet;
        for (const auto& [u, w] : points)
            sheet.push_back(mappingA ? f.A(u, w) : f.B(u, w));
        boxdraw::HatchedOutline(maker, outline, sheet, pattern, angle);
    };
    auto concrete = [&](std::initializer_list<TCadPos> points) {
        boxdraw::ConcreteOutline(*this, maker, outline, {points.begin(), points.size()});
    };
    // The index picks one of the marks that start at offset 204 of the foundation row, which must
    // have been found by now.
    auto mark = [&](int32_t k) { return boxrow::RowMark(foundation, 204, k); };
    double u = u0;
    // The left head.
    polyline({{u0, 0},
              {u0 + A.Length, 0},
              {u0 + A.Length, A.WallHeight},
              {u0 + A.Length - 0.5, A.WallHeight},
              {u0, 0.2}},
             leftWingBlockKept ? 3 : 0, true);
    // The inner end of the head is passed first and the outer end second. The right head keeps the
    // same order, so there the smaller position comes first.
    f.HeadFootingLines(u0 + A.Length, u0, A.Footing, A.WallDepth - A.WallHeight);
    polyline({{u0, 0}, {u0, -0.2}, {u0 + A.Length, -0.2}, {u0 + A.Length, 0}}, 1);
    // A retained wing block keeps its own base, so the 0.3 m concrete pad from -0.2 to -0.5 is
    // drawn only under a new head.
    if (!leftWingBlockKept)
        concrete({f.B(u0, -0.2), f.B(u0, -0.5), f.B(u0 + A.Length, -0.5), f.B(u0 + A.Length, -0.2)});
    u = u0 + A.Length;
    fc += A.Length;

    // The left footing, its bedding running on to the right footing.
    if (!leftPortalKept)
        f.EndFooting(true, u, A.FootingDepth, 2.0, A.EndSlab, 0.02, frost,
                     recon ? -u - GetLeftKeptLength() : std::numeric_limits<double>::infinity(), true, footing,
                     bedTop, bedBottom);

    // The left end section.
    fc += 1.03;
    polyline({{u, 0}, {u + 1, 0}, {u + 1, A.EndClear}, {u, A.EndClear}}, leftPortalKept ? 3 : 0);
    polyline({{u, 0}, {u + 1, 0}, {u + 1, -A.EndSlab}, {u, -A.EndSlab}}, 1);
    // The upright part up to Structure stands on the outer side, 0.4 m wide at the left edge. The
    // right end section mirrors it by starting at u + 0.6.
    polyline({{u, A.EndClear}, {u + 1, A.EndClear}, {u + 1, A.EndClear + A.EndSlab}, {u + 0.4, A.EndClear + A.EndSlab},
              {u + 0.4, A.Structure}, {u, A.Structure}},
             1);
    u += 1;
    f.StartMarks();

    // The head links between an end section and the sections: a pair of tall 1.0 links or one 2.0 link.
    auto drawHeadLinks = [&](int32_t headType, const THead2119& r, double tallMark) {
        // Long enough for the mark read at offset 255.
        TLibraryRow pipe(255 + 15);
        const bool tall = W >= 3.0 || headType == 1;
        // Record 1 is asked for only when the links are tall because of the head type and not
        // because of the width. With W = 2 and type 1 that is record 1 and the EndSlab thickness.
        // With W = 3 it is record 0 and TallSlab, whatever the head type.
        FindPipeRecord(pipe, tall && W < 3.0 ? 1 : 0);
        f.StartLinks(u, tall, W >= 3.0 ? r.TallSlab : r.EndSlab, boxrow::RowMark(pipe, 255, 0), tallMark, wall);
    };
    // A kept portal has no new head links behind it, so neither they nor their foundation strip
    // are drawn and fc does not move past them.
    if (!leftPortalKept) {
        drawHeadLinks(leftType, A, 2.5);
        if (b == 1) {
            // The strip of 2.01 m carries two 1.0 m links and the 0.01 m gap between them. With
            // the 0.03 m gap that follows, the advance is 2.04 m, as far as the plan moves for its
            // links.
            f.FoundationStrip(zf, fc, 2.01, 0.2);
            fc += 2.04;
        }
    }

    // The sections: a 4.03 m section on the precast foundation lies on blocks of 1.25, 1.5 and 1.25 m.
    const double firstRoof = 2.0 + (W > 2.5 ? 0.5 : 0.0);
    // The last two marks are handed over as 3 and then 2, and sorting them by number would
    // exchange them. The callback's parameters fc and first hide the outer variables of the same
    // names: inside it, first is the flag that lets the marks be drawn, not the entity index.
    f.Sections(*this, b, W, Hh, firstRoof, wall, zf, depth, u, fc, footing, bedTop, bedBottom,
               rightPortalKept, g, {mark(0), mark(1), mark(3), mark(2)}, [&](double& fc, bool first) {
                   f.FoundationStrip(zf, fc, 1.25, 0.2);
                   // A block of 1.25 m and a joint of 0.015 m. The three advances add up to the
                   // length of the section: 1.265 + 1.515 + 1.25 = 4.03. The last one has no
                   // joint, since the section ends there.
                   fc += 1.265;
                   if (first)
                       f.FoundationMark(mark(4), zf, fc + 2.65, depth, {fc - 0.695, fc + 2.14}, 3.5);
                   f.FoundationStrip(zf, fc, 1.5, 0.2);
                   fc += 1.515;
                   if (first)
                       f.FoundationMark(mark(5), zf, fc, depth, {fc - 0.7575}, 1);
                   f.FoundationStrip(zf, fc, 1.25, 0.2);
                   fc += 1.25;
               });

    // The right head links and end section.
    if (!rightPortalKept)
        drawHeadLinks(rightType, B, B.EndClear);
    // From here on u is where the sections and the right links ended, so the right end section
    // must be drawn after them.
    polyline({{u, 0}, {u + 1, 0}, {u + 1, B.EndClear}, {u, B.EndClear}}, rightPortalKept ? 3 : 0, true);
    polyline({{u, 0}, {u + 1, 0}, {u + 1, -B.EndSlab}, {u, -B.EndSlab}}, 1);
    polyline({{u, B.EndClear}, {u + 1, B.EndClear}, {u + 1, B.Structure}, {u + 0.6, B.Structure},
              {u + 0.6, B.EndClear + B.EndSlab}, {u, B.EndClear + B.EndSlab}},
             1, true);
    u += 1;

    // The foundation under the sections.
    f.FoundationUnderSections(*this, b, zf, fc, leftPortalKept, rightPortalKept, g);

    // The right footing, closing the bedding from the left footing or the retained pipe.
    if (!rightPortalKept)
        f.EndFooting(false, u, B.FootingDepth, 2.0, B.EndSlab, 0.02, frost,
                     recon ? u - GetRightKeptLength() : std::numeric_limits<double>::infinity(), true, footing,
                     bedTop, bedBottom);

    // The right head. Its pad lies under it on the foundation line, whatever foundation ran before it.
    polyline({{u, 0}, {u + B.Length, 0}, {u + B.Length, 0.2}, {u + 0.5, B.WallHeight}, {u, B.WallHeight}},
             rightWingBlockKept ? 3 : 0);
    f.HeadFootingLines(u, u + B.Length, B.Footing, B.WallDepth - B.WallHeight);
    polyline({{u, 0}, {u, -0.2}, {u + B.Length, -0.2}, {u + B.Length, 0}}, 1);
    if (!rightWingBlockKept) {
        // The same shift as at the start of fc, but worked out anew from u, so the pad meets the
        // head even when fc was not advanced to this place.
        const double c = u + (0.01 + t) * s / R;
        // Turns a position along the foundation line and a height square to it into sheet
        // coordinates by rotating them through the slope. With s = 0 it reduces to the position
        // itself and the height zf + w.
        auto BF = [&](double x, double w) { return TCadPos{Xo + kx * (x - w * s) / R, Yo + ky * (zf + (x * s + w) / R)}; };
        concrete({BF(c, 0), BF(c, -0.3), BF(c + B.Length, -0.3), BF(c + B.Length, 0)});
    }
    // Labels come last, when the outlines of this view are already drawn.
    f.PlaceLabels();
}


// -------------------------------------------------------------------------------------------------- plan

void TBoxCulvertVariant2119::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                      double scaleV, TCadFrame& rect) {
    const TViewTextClearance clearance(maker, rect);
    // The base plan comes first because the positions below are derived from the rectangle. It
    // also means that a culvert without a finished ground section still gets the base plan, unlike
    // the longitudinal section, which then draws nothing.
    TReconstructingCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    // The gradient is given in thousandths. R is the length on the slope for one horizontal metre,
    // so dividing by it projects a length onto the plan: a gradient of 20 gives s = 0.02 and R of
    // about 1.0002.
    const double kx = 1000 * scaleH, ky = 1000 * scaleV, s = GetGradient() / 1000, R = std::sqrt(1 + s * s);
    const bool rising = s > 0, recon = IsReconstruction();
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    TLibraryRow rowA(HeadRecordSize), rowB(HeadRecordSize);
    FindHeadRecord(rowA, leftType, true);
    FindHeadRecord(rowB, rightType, true);
    // The check that follows is written as a negated comparison, so it rejects a NaN length as
    // well as zero and negative ones. It comes before this method adds anything of its own to the
    // base plan.
    const THead2119 A(rowA), B(rowB);
    // The wings' flare slopes over the heads' lengths.
    if (!(A.Length > 0) || !(B.Length > 0))
        throw Exception(culvertsmsg::BadData());
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               rightWingBlockKept = recon && WingBlockKept(*this, false);
    const bool leftPortalKept = recon && PortalBlockKept(*this, true),
               rightPortalKept = recon && PortalBlockKept(*this, false);
    const double W = GetHoleWidth(), tw = GetWallThickness(), g = GetJointGap();
    const int32_t n = FHoleCount, b = FBasisType;

    const double lc = rising ? GetOutChannelPitchingQuantity() + 3 * GetEndingQuantityA() : GetInChannelPitchingArea();
    // The leftmost horizontal position to be shown: the left end and the stretch lc beyond it, or
    // the first point of the existing ground when that lies further left. With an end offset of
    // 10, lc = 3 and R near 1 it is about -13, and a ground point at -15 moves it to -15.
    double xmin = -(GetInletEndOffset() + lc) / R;
    if (culvert->EgSection().RowCount() > 0)
        xmin = std::min(xmin, culvert->EgSection().GetPoint(0).X);
    // Places xmin at a fixed margin from the left edge, which makes xo the sheet position of the
    // culvert's origin. The left end xe is then measured back from it.
    const double xo = rect.Left - xmin * kx + LongSectionMarginX + 10;
    const double yc = (rect.Bottom + top - PlanMarginY + 15) / 2;
    const double xe = xo - kx * GetInletEndOffset() / R;
    const std::array<double, 2> slopeEnds = SlopeEndsX(*this);
    const double xa = xo + kx * slopeEnds[0];
    const double xb = xo + kx * slopeEnds[1];
    // The two ends may come in either order, depending on the slope, and the element rows take
    // them as a lower and an upper bound.
    const double lo = std::min(xa, xb), hi = std::max(xa, xb);
    // bo is the width over all boxes. Two openings of 2.0 m at a spacing of 2.4 m with walls of
    // 0.2 m give 2.0 + 2.4 + 0.4 = 4.8, and for one opening the spacing drops out. The left head's
    // sizes serve for the whole body.
    const double bo = W + (n - 1) * A.Spacing + 2 * A.Wall, element = 2 * tw + W;
    auto Y = [&](double y) { return yc + ky * y; };
    auto step = [&](double metres) { return kx * metres / R; };
    auto row = [&](double x, double length, double band) {
        DrawElementRow(maker, n, x, yc, kx, ky, 0, s, length, band, element, element, tw, lo, hi);
    };
    // Uses the same helper as the boxes, with one element as wide as the band and no walls, so a
    // plain strip comes out.
    auto strip = [&](double x, double length, double width) {
        DrawElementRow(maker, 1, x, yc, kx, ky, 0, s, length, width, width, width, 0, lo, hi);
    };
    // Draws a pair of lines mirrored about the axis. With from = 0 the two halves meet and make
    // one line across the full width.
    auto across = [&](double x, double from, double to) {
        for (double sg : {1.0, -1.0})
            maker.Line(x, Y(sg * from), x, Y(sg * to));
    };
    auto keptBand = [&](double x1, double x2, double band, bool outlined) {
        TPosArray list;
        for (const TCadPos& p : {TCadPos{x1, Y(-band / 2)}, TCadPos{x2, Y(-band / 2)}, TCadPos{x2, Y(band / 2)},
                                 TCadPos{x1, Y(band / 2)}})
            list.AddPos(p);
        if (outlined)
            maker.Polyline(list, true, 0);
        maker.Hatch(list, 3, 0.4, Pi / 4);
    };
    const double foundationWidth = b == 1 ? A.Foundation1 : A.Foundation3;

    // The left head.
    {
        // m is the wing's flare per metre of head and q the wing's length for that metre. Its
        // thickness of 0.26 m is measured square to its face: with m = 0.75 and q = 1.25 the back
        // corner moves 0.156 m along and 0.208 m across, which is 0.26 m in all.
        const double m = A.Flare / A.Length, q = std::sqrt(m * m + 1);
        for (double sg : {1.0, -1.0}) {
            TPosArray wing;
            for (const TCadPos& p : {TCadPos{xe + step(A.Length), Y(sg * A.Clear / 2)},
                                     TCadPos{xe, Y(sg * (A.Clear / 2 + A.Flare))},
                                     TCadPos{xe + kx * 0.26 * m / (R * q), Y(sg * (0.26 / q + A.Clear / 2 + A.Flare))},
                                     TCadPos{xe + step(A.Length + 0.5), Y(sg * A.Overall / 2)}})
                wing.AddPos(p);
            maker.Polyline(wing, false, 0);
            if (leftWingBlockKept)
                maker.Hatch(wing, 3, 0.4, Pi / 4);
            maker.Line(xe + step(A.Length - 0.4 / q), Y(sg * (0.9 * m + A.Overall / 2)),
                       xe + step(A.Length - 0.4 / q - 0.26 * m / q), Y(sg * (0.5 * m + A.Clear / 2)));
            maker.Line(xe, Y(sg * A.Clear / 2), xe + step(A.Length), Y(sg * A.Clear / 2));
        }
    }
    double x = xe + step(A.Length);

    // The foundation strips.
    if (!recon) {
        // One strip runs from the left head to the right one. In a reconstruction it splits in two
        // that stop at the retained pipe: with a left offset of 12, a head of 2 and 4 m kept, the
        // left strip is 6 m long.
        strip(x, GetTotalLength() - A.Length - B.Length, foundationWidth);
    } else {
        if (!leftPortalKept)
            strip(x, GetInletEndOffset() - A.Length - GetLeftKeptLength(), foundationWidth);
        if (!rightPortalKept)
            strip(xe + step(GetRightKeptLength() + GetInletEndOffset()),
                  GetOutletEndOffset() - B.Length - GetRightKeptLength(), foundationWidth);
    }

    // The left end section.
    if (!leftPortalKept) {
        if (b == 1)
            across(x + step(1), A.Foundation1 / 2, A.Overall / 2);
    } else {
        keptBand(x, x + step(1), A.Overall, false);
    }
    row(x, 1.0, A.Overall);
    maker.Rectangle(x, Y(A.Overall / 2), x + step(0.5), Y(-A.Overall / 2), 0);
    // The 0.03 m gap is added for a kept portal as well, and the retained pipe further down steps
    // back over it.
    x += step(1.03);

    // The head links: a pair of tall 1.0 links or one 2.0 link.
    auto headLinks = [&](int32_t headType) {
        // The foundation's end lines stand 2.01 m apart, as long as the strip under the links in
        // the longitudinal section.
        if (b == 1) {
            across(x, 0, A.Foundation1 / 2);
            across(x + step(2.01), 0, A.Foundation1 / 2);
        }
        // Both branches must move x by the same 2.04 m, or the parts to the right would shift:
        // 1.01 + 1.03 for the pair and 0.005 + 2.035 for the single link.
        if (W >= 3.0 || headType == 1) {
            row(x, 1.0, bo);
            x += step(1.01);
            row(x, 1.0, bo);
            x += step(1.03);
        } else {
            x += step(0.005);
            row(x, 2.0, bo);
            x += step(2.035);
        }
    };
    if (!leftPortalKept)
        headLinks(leftType);

    // The sections, and the retained pipe of a reconstruction.
    const TCulvertSegments& list = Segments();
    const int32_t count = int32_t(list.size());
    for (int32_t i = 0; i < count; ++i) {
        // The retained pipe is drawn before the middle entry of the list, so the entries of the
        // left part must come first. Of four entries, two precede it.
        if (recon && i == count / 2) {
            const double from = x - (leftPortalKept ? step(g) : 0.0);
            // The kept lengths include a kept 1.0 m end section, which is drawn separately and so
            // is taken off again with its gap. With 4 and 5 m kept and g = 0.03, the band is 9.0 m
            // long when no portal is kept, 8.0 m with one and 7.0 m with both.
            x += step(GetLeftKeptLength() + GetRightKeptLength() + g);
            if (leftPortalKept)
                x -= step(g + 1.0);
            if (rightPortalKept)
                x -= step(g + 1.0);
            const double to = x - (rightPortalKept ? 0.0 : step(g));
            // The row takes a length along the slope in metres, so the sheet distance is converted
            // back by the inverse of step.
            row(from, (to - from) * R / kx, bo);
            keptBand(from, to, bo, false);
        }
        const int32_t kind = boxdraw::SectionKind(list[size_t(i)].Length);
        for (int32_t c = 0; c < list[size_t(i)].Count; ++c) {
            if (b == 1) {
                // The joints of the precast foundation blocks under the section.
                static constexpr double Joints3[] = {0, 1.5, 1.52, 3.02};
                // The joint positions come in pairs, the start and the end of each block, and the
                // last one is the section's length. The arrays differ in size, so both are viewed
                // through a span; being static, they stay valid behind it.
                static constexpr double Joints4[] = {0, 1.25, 1.265, 2.765, 2.78, 4.03};
                const std::span<const double> joints = kind == 3 ? std::span<const double>(Joints3)
                                                                 : std::span<const double>(Joints4);
                for (double j : joints)
                    across(x + step(j), A.Foundation1 / 2, bo / 2);
            }
            if (kind == 3) {
                row(x, 1.0, bo);
                x += step(1.0);
                // Either way a 3 m section must end at 3.02 m, where its last foundation joint
                // lies: 1.0 + 2 * 1.01 for three short links, or 1.0 + 0.02 + 2.0.
                if (W > 2.5) {
                    for (int32_t k = 0; k < 2; ++k) {
                        x += step(0.01);
                        row(x, 1.0, bo);
                        x += step(1.0);
                    }
                } else {
                    x += step(0.02);
                    row(x, 2.0, bo);
                    x += step(2.0);
                }
            } else if (W > 2.5) {
                for (int32_t k = 0; k < 4; ++k) {
                    // The gap goes before each link but the first, so four links take 4 * 1.0 + 3
                    // * 0.01 = 4.03 m. The two links of the narrower openings take 2.03 + 2.0, the
                    // same length.
                    if (k > 0)
                        x += step(0.01);
                    row(x, 1.0, bo);
                    x += step(1.0);
                }
            } else {
                row(x, 2.0, bo);
                x += step(2.03);
                row(x, 2.0, bo);
                x += step(2.0);
            }
            // The joint follows the last section too, so the right head links or the retained
            // portal start beyond it.
            x += step(g);
        }
    }

    // The right head links, end section and head.
    if (!rightPortalKept)
        headLinks(rightType);
    if (!rightPortalKept) {
        if (b == 1)
            across(x, A.Foundation1 / 2, B.Overall / 2);
    } else {
        keptBand(x, x + step(1), B.Overall, false);
    }
    row(x, 1.0, B.Overall);
    maker.Rectangle(x + step(0.5), Y(B.Overall / 2), x + step(1), Y(-B.Overall / 2), 0);
    // No gap is added here, because the right head adjoins its end section directly.
    x += step(1);
    {
        // Mirrors the left head with the sizes of the right one. The wing starts at x and spreads
        // with growing x, so the shift of its back corner is subtracted from the length.
        const double m = B.Flare / B.Length, q = std::sqrt(m * m + 1);
        for (double sg : {1.0, -1.0}) {
            TPosArray wing;
            for (const TCadPos& p : {TCadPos{x, Y(sg * B.Clear / 2)},
                                     TCadPos{x + step(B.Length), Y(sg * (B.Clear / 2 + B.Flare))},
                                     TCadPos{x + step(B.Length - 0.26 * m / q), Y(sg * (0.26 / q + B.Clear / 2 + B.Flare))},
                                     TCadPos{x - step(0.5), Y(sg * B.Overall / 2)}})
                wing.AddPos(p);
            maker.Polyline(wing, false, 0);
            if (rightWingBlockKept)
                maker.Hatch(wing, 3, 0.4, Pi / 4);
            maker.Line(x + kx * 0.4 / (q * R), Y(sg * (0.9 * m + B.Overall / 2)), x + kx * (0.4 + 0.26 * m) / (q * R),
                       Y(sg * (0.5 * m + B.Clear / 2)));
            maker.Line(x, Y(sg * B.Clear / 2), x + step(B.Length), Y(sg * B.Clear / 2));
        }
    }
}

// ------------------------------------------------------------------------------------------------ facade

void TBoxCulvertVariant2119::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                             double scale) {
    const TViewTextClearance clearance(maker, rect);
    // The base facade is drawn first and the head's details are added over it. They use the inlet
    // head whatever the gradient's sign.
    TReconstructingCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    // The pipe row must reach the mark at offset 350, the furthest of the three read below.
    TLibraryRow headRow(HeadRecordSize), pipe(350 + 15);
    FindHeadRecord(headRow, FInletHeadType, true);
    FindPipeRecord(pipe, FInletHeadType);
    const THead2119 H(headRow);
    const double k = 1000 * scale, th = maker.TextHeight, W = GetHoleWidth(), tw = GetWallThickness();
    const double hs = GetInletStructureHeight();
    // yb is the sheet height of the head's base line, and x = 0 is the outer edge of the left
    // wing, so the depths below ground are negative y.
    const double xl = left + FacadeMarginX, yb = top - k * hs - FacadeMarginY;
    auto X = [&](double x) { return xl + k * x; };
    auto Y = [&](double y) { return yb + k * y; };
    auto hidden = [&](double x1, double y1, double x2, double y2) {
        DrawDashedLine(maker, X(x1), Y(y1), X(x2), Y(y2), 2, 1);
    };
    auto closed = [&](std::initializer_list<std::pair<double, double>> points) {
        TPosArray list;
        for (const auto& [px, py] : points)
            list.AddPos({X(px), Y(py)});
        maker.Polyline(list, true, 0);
    };
    const double D4 = H.WallDepth - H.WallHeight, C = H.Footing, C1 = 0.75 * C;

    // The left wing end with its hidden footing and the wing mark.
    const double d = (H.Width - H.Clear) / 2;
    maker.Rectangle(X(0), Y(0), X(0.26), Y(0.2), 0);
    closed({{0, 0.2}, {d, H.WallHeight}, {0.26 + d, H.WallHeight}, {0.26, 0.2}});
    maker.Line(X(0.26 + d), Y(H.WallHeight), X(0.26 + d), Y(0));
    hidden(-C1, -D4, 0.26 + d, -D4);
    hidden(0, 0, 0, -D4);
    hidden(0.26, 0, 0.26, -D4);
    hidden(0.26 + d, 0, 0.26 + d, -(D4 + C));
    hidden(0, -(D4 + C), 0.26 + d, -(D4 + C));
    hidden(0, -(D4 + C), -C1, -D4);
    const QString first = boxrow::RowMark(pipe, 331, 0), second = boxrow::RowMark(pipe, 350, 0);
    const double ym = Y(H.EndClear);
    maker.Text(first, xl - maker.TextWidth(first), ym);
    maker.Text(second, xl - maker.TextWidth(second), ym - th - 1);
    // The line separates the two marks, the first above it and the second below, and its end at xl
    // is where the leader to the wing begins.
    maker.Line(xl - maker.TextWidth(second), ym - 0.5, xl, ym - 0.5);
    maker.Line(xl, ym - 0.5, X(d / 2), Y(H.EndClear / 2));

    // The right wing end, mirrored, with its marks.
    {
        const double d2 = 0.26 + (H.Width + H.Clear) / 2, xo = 0.26 + d2 + H.Flare;
        maker.Rectangle(X(d2 + H.Flare), Y(0), X(xo), Y(0.2), 0);
        closed({{d2 + H.Flare, 0.2}, {d2, H.WallHeight}, {0.26 + d2, H.WallHeight}, {xo, 0.2}});
        maker.Line(X(d2), Y(H.WallHeight), X(d2), Y(0));
        hidden(d2, -D4, xo + C1, -D4);
        hidden(d2, 0, d2, -(D4 + C));
        hidden(d2 + H.Flare, 0, d2 + H.Flare, -D4);
        hidden(xo, 0, xo, -D4);
        hidden(d2, -(D4 + C), xo, -(D4 + C));
        hidden(xo + C1, -D4, xo, -(D4 + C));
        const double xr = X(d2 + H.Flare);
        maker.Text(first, xr, ym);
        maker.Text(second, xr, ym - th - 1);
        maker.Line(xr, ym - 0.5, xr + maker.TextWidth(second), ym - 0.5);
        maker.Line(xr - H.Flare * k / 2, Y(H.EndClear / 2), xr, ym - 0.5);
    }

    // The portal with its mark and width, and the hidden box under it.
    const double hp = H.Structure, wp = H.Overall, xp = 0.26 + (H.Width - H.Overall) / 2;
    maker.Rectangle(X(xp), Y(hp - 0.4), X(xp + wp), Y(hp), 0);
    maker.Line(X(xp), Y(hp - 0.4), X(xp), Y(H.WallHeight));
    maker.Line(X(xp + wp), Y(hp - 0.4), X(xp + wp), Y(H.WallHeight));
    {
        const QString portal = boxrow::RowMark(pipe, 255, 0);
        const double x = X(xp + wp + H.Flare), y = Y(hp - 0.4) + 3 * th;
        maker.Text(portal, x, y);
        maker.Line(x, y - 0.5, x + maker.TextWidth(portal), y - 0.5);
        maker.Line(x, y - 0.5, X(xp + wp - wp / 6), Y(hp - 0.2));
        const double level = Y(hp - 0.4), yd = boxdraw::OverSlab(level, Y(hp));
        maker.Line(X(xp), level, X(xp), yd + 1);
        maker.Line(X(xp + wp), level, X(xp + wp), yd + 1);
        DrawDimensionLine(maker, X(xp), yd, X(xp + wp), yd);
        maker.TextEx(1, DimensionText(wp), X(xp + wp / 2), yd + 1, th, 0, 1, 0);
    }
    // The top of the hidden box: 2.5 for head type 1 or an opening wider than 2.5 m, otherwise
    // 2.0.
    const double gh = 2.0 + ((FInletHeadType == 1 || W > 2.5) ? 0.5 : 0.0);
    hidden(xp, gh, xp, -tw);
    hidden(xp + wp, gh, xp + wp, -tw);
    hidden(xp, -tw, xp + wp, -tw);

    // The head's width.
    {
        const double y = Y(-tw);
        maker.Line(X(0.26), y, X(0.26), y - 11);
        maker.Line(X(0.26 + H.Width), y, X(0.26 + H.Width), y - 11);
        DrawDimensionLine(maker, X(0.26), y - 10, X(0.26 + H.Width), y - 10);
        maker.TextEx(1, DimensionText(H.Width), X(0.26 + H.Width / 2), y - 11 + th, th, 0, 1, 0);
    }

    // The openings: the first from its left face, a second from its right face.
    const bool raised = FInletHeadType == 1 && W <= 2.5;
    auto opening = [&](double x1, double hc) {
        TPosArray points;
        for (const auto& [px, py] : {std::pair{x1 + 0.2, 0.0}, {x1, 0.2}, {x1, hc - 0.2}, {x1 + 0.2, hc}, {x1 + W - 0.2, hc},
                                     {x1 + W, hc - 0.2}, {x1 + W, 0.2}, {x1 + W - 0.2, 0.0}})
            points.AddPos({X(px), Y(py)});
        maker.Polyline(points, true, 0);
        const double xd = X(x1 + W - 0.2) - 2;
        DrawDimensionLine(maker, xd, Y(0), xd, Y(hc));
        maker.TextEx(1, FloatToStr(1000 * hc), xd - 1, Y(hc / 2), th, 90, 1, 0);
        // The higher link behind the opening is drawn at fixed levels that fit hc = 2.0: its sides
        // start at 2.0 - 0.2 = 1.8 and its top is at 2.0 + 0.5 = 2.5, which the 500 mm dimension
        // states.
        if (raised) {
            points.Clear();
            for (const auto& [px, py] : {std::pair{x1, 1.8}, {x1, 2.3}, {x1 + 0.2, 2.5}, {x1 + W - 0.2, 2.5}, {x1 + W, 2.3},
                                         {x1 + W, 1.8}})
                points.AddPos({X(px), Y(py)});
            maker.Polyline(points, false, 0);
            DrawDimensionLine(maker, xd, Y(hc), xd, Y(hc + 0.5));
            maker.TextEx(1, QStringLiteral("500"), xd - 1, Y(hc + 0.25), th, 90, 1, 0);
        }
        DrawDashDotLine(maker, X(x1 + W / 2), rect.Bottom + 5, X(x1 + W / 2), rect.Top - 20, 12, 6);
    };
    const double x1 = 0.26 + (H.Width - H.Overall) / 2 + tw;
    opening(x1, H.EndClear);
    if (FHoleCount > 1) {
        // x2 is the right face of the last opening. With Overall = 4.8, walls of 0.2 and W = 2.0
        // it lies 4.4 m from x1, so the second opening begins 2.4 m after the first.
        const double x2 = x1 + H.Overall - 2 * tw;
        maker.Line(X(x1 + W + tw), Y(0), X(x1 + W + tw), Y(hs));
        maker.Line(X(x2 - W - tw), Y(0), X(x2 - W - tw), Y(hs));
        opening(x2 - W, 2.0 + (W > 2.5 ? 0.5 : 0.0));
    }
}

// ----------------------------------------------------------------------------------------- cross-section

void TBoxCulvertVariant2119::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                              double scale) {
    const TViewTextClearance clearance(maker, rect);
    TLibraryRow headRow(HeadRecordSize);
    FindHeadRecord(headRow, FInletHeadType, true);
    const THead2119 H(headRow);
    TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0.0;
    // The excavation's depth: the footing's, or the frost's when that reaches deeper.
    const double dp = std::max(frost + 0.25, H.FootingDepth);
    // This is a member, so the value outlives the call. It is set before the base class draws, so
    // that the base drawing finds the margin of this excavation in place.
    CrossSectionMarginX = double(Round((GetInletHeadWidth() - 2 * dp - H.Pit) * scale)) + 30;
    TReconstructingCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    const double k = 1000 * scale, th = maker.TextHeight, W = GetHoleWidth(), hh = FHoleHeight;
    // Extends the rectangle downwards by the excavation's depth, after the base class has drawn.
    rect.Bottom -= dp * k;
    const double xc = (rect.Left + rect.Right) / 2;
    const double yb = top - k * GetInletStructureHeight() - CrossSectionMarginY;
    const double tw = H.Wall, ts = H.TallSlab, B = H.Overall;
    // The thicknesses agree with those behind the bedding in the longitudinal section: 0.2 m for
    // type 1 and 0.4 m for type 3.
    const double bf = FBasisType == 1 ? H.Foundation1 : H.Foundation3, tf = FBasisType == 1 ? 0.2 : 0.4;
    // Half the excavation's width at ground level. The sides slope 1:1, so each metre of depth
    // takes one metre off it: with Pit = 3 and dp = 1.85 it is 3.35, and at a depth of 0.6 it is
    // 2.75.
    const double a = H.Pit / 2 + dp;
    auto X = [&](double x) { return xc + k * x; };
    auto Y = [&](double y) { return yb + k * y; };
    auto closedList = [&](TPosArray& list, std::initializer_list<std::pair<double, double>> points) {
        list.Clear();
        for (const auto& [px, py] : points)
            list.AddPos({X(px), Y(py)});
    };

    // The ground at both sides.
    {
        const double d = std::min(4.0, tw * k);
        maker.Line(rect.Left, yb, X(-a), yb);
        TPosArray band;
        for (const TCadPos& p : {TCadPos{rect.Left, yb}, TCadPos{X(-a), yb}, TCadPos{X(-a), yb - d}, TCadPos{rect.Left, yb - d}})
            band.AddPos(p);
        maker.Hatch(band, 4, 0.6, Pi / 4);
        band.Clear();
        maker.Line(X(a), yb, rect.Right, yb);
        for (const TCadPos& p : {TCadPos{X(a), yb}, TCadPos{rect.Right, yb}, TCadPos{rect.Right, yb - d}, TCadPos{X(a), yb - d}})
            band.AddPos(p);
        maker.Hatch(band, 4, 0.6, -Pi / 4);
    }

    // A box with its opening from the opening's left face Xi, its outer faces Xl and Xl + 2·tw + W; a body
    // narrower than two boxes with all their walls shares its middle wall, and the second box's outline
    // then begins at the first one's face Xs.
    auto box = [&](double xi, double xr, double xs) {
        // With B = 4.6, walls of 0.2 and W = 2.0 the second box would start at -0.1, inside the
        // middle wall that the first one has drawn up to 0.1. Taking the larger value starts it at
        // 0.1, the wall's right face.
        const double xl = std::max(xr, xs);
        TPosArray points;
        for (const auto& [px, py] : {std::pair{xi + 0.2, 0.0}, {xi, 0.2}, {xi, hh - 0.2}, {xi + 0.2, hh}, {xi + W - 0.2, hh},
                                     {xi + W, hh - 0.2}, {xi + W, 0.2}, {xi + W - 0.2, 0.0}, {xi + 0.2, 0.0}})
            points.AddPos({X(px), Y(py)});
        maker.Polyline(points, true, 0);
        // The outer rectangle is appended to the points of the opening, each loop closed by
        // repeating its first point, so that one hatch covers the walls and slabs between them.
        // The opening's own outline must be drawn before this.
        for (const auto& [px, py] : {std::pair{xl, -ts}, {xl, hh + ts}, {xr + 2 * tw + W, hh + ts}, {xr + 2 * tw + W, -ts},
                                     {xl, -ts}})
            points.AddPos({X(px), Y(py)});
        maker.Rectangle(X(xl), Y(-ts), X(xr + 2 * tw + W), Y(hh + ts), 0);
        maker.Hatch(points, 1, 0.4, Pi / 4);
        const double y4 = Y(hh / 4);
        DrawDimensionLine(maker, X(xi), y4, X(xi + W), y4);
        maker.TextEx(1, DimensionText(W), X(xi + 3 * W / 4), y4 + 1, th, 0, 1, 0);
    };
    const double xi = tw - B / 2;
    box(xi, -B / 2, -B / 2);
    {
        const double y4 = Y(hh / 4);
        // The wall is too thin for its number, so the number stands outside it on an extension of
        // the dimension line.
        const QString text = boxdraw::Whole(1000 * tw);
        DrawDimensionLine(maker, X(-B / 2), y4, X(xi), y4);
        maker.Line(X(-B / 2), y4, X(-B / 2) - maker.TextWidth(text) - 2, y4);
        maker.TextEx(2, text, X(-B / 2) - 1, y4 + 1, th, 0, 1, 0);
        const QString slab = boxdraw::Whole(1000 * ts);
        const double xs = X(-(B / 2 - tw - W / 4)), y1 = Y(hh + ts);
        DrawDimensionLine(maker, xs, Y(hh), xs, y1);
        maker.TextEx(0, slab, xs - 1, y1 + 1, th, 90, 1, 0);
        maker.Line(xs, y1, xs, y1 + maker.TextWidth(slab));
    }
    const double axis1 = (W - B) / 2 + tw;
    DrawDashDotLine(maker, X(axis1), Y(-tw) - 10, X(axis1), Y(hh + tw) + 10, 12, 6);
    if (FHoleCount > 1) {
        box(B / 2 - tw - W, B / 2 - 2 * tw - W, -B / 2 + 2 * tw + W);
        const double axis2 = (B - W) / 2 - tw;
        DrawDashDotLine(maker, X(axis2), Y(-tw) - 10, X(axis2), Y(hh + tw) + 10, 12, 6);
        // The axes are drawn B - W - 2 * tw apart, while the number comes from the row's Spacing.
        // They agree when the body is W + Spacing + 2 * tw wide, as in 4.8 - 2.0 - 0.4 = 2.4.
        const double y = Y(hh + tw) + 5;
        DrawDimensionLine(maker, X(axis1), y, X(axis2), y);
        maker.TextEx(1, DimensionText(H.Spacing), xc, Y(hh + tw) + 6, th, 0, 1, 0);
    }

    // The sizes right of the section: the foundation's thickness and the excavation's depth under it, on one
    // vertical line beside the excavation's top edge, or beside the foundation and the box where those reach
    // further out (a body of two boxes is wider than the excavation's top), so that the line and its numbers
    // run clear of them.
    const double xs = std::max({X(a), X(bf / 2), X(B / 2)});

    // The foundation with its thickness.
    {
        TPosArray list;
        closedList(list, {{-bf / 2, -(0.01 + ts)}, {bf / 2, -(0.01 + ts)}, {bf / 2, -(tf + ts + 0.01)},
                                     {-bf / 2, -(tf + ts + 0.01)}});
        maker.Polyline(list, true, 0);
        maker.Hatch(list, 1, 0.4, -Pi / 4);
        // The foundation's thickness and the excavation's depth share the line at xs + 4. The
        // first ends at the foundation's underside, where the second begins, so they form one
        // chain.
        const double xr = xs + 4, y0 = Y(-(0.01 + ts)), y1 = Y(-(tf + ts + 0.01));
        maker.Line(X(bf / 2), y0, xs + 5, y0);
        DrawDimensionLine(maker, xr, y0, xr, y1);
        const QString text = DimensionText(tf);
        maker.TextEx(0, text, xs + 3, y0 + 1, th, 90, 1, 0);
        maker.Line(xr, y0, xr, y0 + maker.TextWidth(text));
    }

    // The fill beside the foundation, the excavation below it and their sizes.
    const double df = tf + ts + 0.01;
    for (double sg : {-1.0, 1.0}) {
        TPosArray fill;
        // The outline follows the excavation's slope down to the foundation's underside, where the
        // half width is a - df, and returns along the foundation and the box. The sign mirrors it
        // to the other side.
        closedList(fill, {{sg * B / 2, 0}, {sg * a, 0}, {sg * (a - df), -df}, {sg * bf / 2, -df},
                                     {sg * bf / 2, -(0.01 + ts)}, {sg * B / 2, -(0.01 + ts)}});
        HatchConcrete(maker, fill);
    }
    {
        const QString text = QStringLiteral("Местный грунт");
        const double c = (a + bf / 2) / 2;
        const double qx = X(-c) - 5, qy = yb + 5, tw2 = maker.TextWidth(text);
        maker.Line(X(-(c - ts / 2)), Y(-ts / 2), qx, qy);
        maker.Line(qx - tw2, qy, qx, qy);
        maker.Text(text, qx - tw2, qy + 1);
    }
    {
        TPosArray pit;
        // The part below the foundation narrows from a - df to Pit / 2, the same 1:1 slope as the
        // fill above it. This needs dp to be greater than df.
        closedList(pit, {{-(a - df), -df}, {a - df, -df}, {H.Pit / 2, -dp}, {-H.Pit / 2, -dp}});
        HatchConcrete(maker, pit);
        // This line follows the footing's own depth and not dp, so it stays where it is when the
        // frost makes the excavation deeper.
        DrawDashedLine(maker, X(-(H.Pit / 2 + 0.1)), Y(-(H.FootingDepth - 0.1)), X(H.Pit / 2 + 0.1),
                       Y(-(H.FootingDepth - 0.1)), 2, 1);
        // Set at the middle of the left slope, half way between df and dp, and turned by 45
        // degrees to run along it.
        maker.TextEx(1, QStringLiteral("1:1"), X(-(H.Pit + dp - df) / 2) + 1, Y(-(dp + df) / 2) + 1, th, -45, 1, 0);
        const double yd = Y(-dp);
        maker.Line(X(-H.Pit / 2), yd, X(-H.Pit / 2), yd - th - 3);
        maker.Line(X(H.Pit / 2), yd, X(H.Pit / 2), yd - th - 3);
        DrawDimensionLine(maker, X(-H.Pit / 2), yd - th - 2, X(H.Pit / 2), yd - th - 2);
        maker.TextEx(1, DimensionText(H.Pit), xc, yd - th - 1, th, 0, 1, 0);
        maker.Line(X(a - df), Y(-df), xs + 5, Y(-df));
        maker.Line(X(H.Pit / 2), yd, xs + 5, yd);
        DrawDimensionLine(maker, xs + 4, Y(-df), xs + 4, yd);
        maker.TextEx(1, DimensionText(dp - df), xs + 3, yb - dp * k / 2, th, 90, 1, 0);
    }
}
