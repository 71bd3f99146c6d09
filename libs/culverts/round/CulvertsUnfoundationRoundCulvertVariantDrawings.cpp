// The drawings of the round pipe without foundation: the longitudinal section, the plan, the inlet-head
// facade and the cross-section at the inlet head.
//
// A pipe is large from 1 m on (D − 1 ≥ −0.001): flared wing walls, a 0.35 m portal, a stepped cut-off
// wall and a head footing in an excavation; a smaller pipe has earth slope cones, a 0.15 m portal and a
// plain cut-off wall. In a reconstruction an existing head's wing walls and portal may stay; what
// stays is hatched with pattern 3 and gets no new bed.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLongSectionOrigin.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/round/CulvertsUnfoundationRoundCulvertVariant.h"
#include "culverts/round/RoundLevelMarks.h"
#include "culverts/round/RoundPitSlopeText.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <utility>

namespace {

using TVariant = TUnfoundationRoundCulvertVariant;

constexpr double Pi = std::numbers::pi;
// The direction of the 30° diameter dimensions in the facade and the cross-section. The cosine is
// a run-time constant because std::cos is not guaranteed to be a constant expression; the sine is
// exactly 0.5.
const double Cos30 = std::cos(Pi / 6);
constexpr double Sin30 = 0.5;

// "Секций длиной 4 не существует".
[[noreturn]] void NoSuchSection(double length) {
    // The noreturn mark lets LinkLength end in this call without a return of its own.
    throw Exception(QStringLiteral("Секций длиной ") + FloatToStr(length) + QStringLiteral(" не существует"));
}

// The link a stored length is drawn as: 1, 2 or 3 m.
double LinkLength(double length) {
    // The left part of a reconstruction stores its lengths negated, so the sign is dropped before
    // the length is matched.
    const double a = std::fabs(length);
    // The tests are one-sided and rely on their order: 0.5 gives 1, 1.5 gives 2, 3.0005 still
    // gives 3, and 3.5 raises. The returned values are exact, which is why DrawLongSection may
    // pick the mark field with l == 1 and l == 2.
    if (a - 1 < 0.001)
        return 1;
    if (a - 2 < 0.001)
        return 2;
    if (a - 3 < 0.001)
        return 3;
    NoSuchSection(a);
}

bool IsLarge(double d) {
    // The tolerance keeps a diameter read as 0.9995 with the large pipes; 0.75 − 1 = −0.25 stays
    // small. The choice decides the portal length, the cut-off wall's shape and whether wing walls
    // are drawn, so the long section, the plan and the facade take it from here.
    return d - 1 >= -0.001;
}

// The 15-character text at Offset of a library row.
QString RowMark(const TLibraryRow& row, int32_t offset) {
    // The field is read from the raw bytes, so the row must have been created with at least Offset
    // + 15 of them. The 3 m link's mark at 102 ends at 117, exactly LinkRowSize.
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
}

// Half the chord where a horizontal line Height above the invert cuts the outer circle of a ring of
// inner radius R and wall W standing on the invert. A line above the circle has no chord: the head row
// does not fit the pipe.
double BedChord(double r, double w, double height) {
    // The half chord of a circle of radius ρ at h above its lowest point is √(2ρh − h²), here with
    // ρ = r + w and h = height + w. For r = 0.5, w = 0.1 and height = 0.2 this is √(0.36 − 0.09) =
    // 0.52 m.
    const double v = 2 * (r + w) * (height + w) - (height + w) * (height + w);
    // Written as a negated comparison so that a NaN from bad sizes raises as well, instead of
    // passing into the outline's points.
    if (!(v >= 0))
        throw Exception(culvertsmsg::BadData());
    return std::sqrt(v);
}

// The sizes of a head row the drawings read.
struct THeadRow {
    // HeadRowOf fills these by position, and all are doubles, so a field moved or inserted here
    // without the same change there still compiles and takes another field's value.
    double Mouth, FootingLength, FootingDepth, WingFullHeight, Setback, WallHeight, CapHeight, ClearWidth,
        PortalWidth, WingSpread, BaseDepth, BedTopWidth, BedHeight, BedDepth, BedBottomWidth, PitBottomWidth;
};

THeadRow HeadRowOf(TVariant& variant, int32_t headType) {
    // The drawings need the longer row: PitBottomWidth at 156 takes 8 bytes and ends at 164, past
    // the 148 bytes of HeadRowSize.
    TLibraryRow row(TVariant::DrawingHeadRowSize);
    variant.FindHeadRecord(row, headType, false);
    return {row.Metres(TVariant::MouthHeight),    row.Metres(TVariant::FootingLength),
            row.Metres(TVariant::FootingDepth),   row.Metres(TVariant::WingFullHeight),
            row.Metres(TVariant::HeadSetback),    row.Metres(TVariant::WallHeight),
            row.Metres(TVariant::CapHeight),      row.Metres(TVariant::PortalClearWidth),
            row.Metres(TVariant::PortalWidth),    row.Metres(TVariant::WingSpread),
            row.Metres(TVariant::HeadBaseDepth),  row.Metres(TVariant::BedTopWidth),
            row.Metres(TVariant::BedHeight),      row.Metres(TVariant::BedDepth),
            row.Metres(TVariant::BedBottomWidth), row.Metres(TVariant::PitBottomWidth)};
}

// List emptied and filled with Points.
TPosArray& Fill(TPosArray& list, std::initializer_list<TCadPos> points) {
    // The list is emptied first so that one array can serve several outlines, and it is returned
    // so that the call can stand directly as an argument of Polyline or Hatch.
    list.Clear();
    for (const TCadPos& p : points)
        list.AddPos(p);
    return list;
}

void Dashed(TDwgMaker& maker, double x1, double y1, double x2, double y2) {
    DrawDashedLine(maker, x1, y1, x2, y2, 2, 1);
}

using TKept = TKeptParts;

} // namespace

namespace {

// The frame of the longitudinal section: a point is (st, n), station st along the tray from the road
// axis and offset n below the tray.
struct TUnfLongSection {
    // The references are held, not copied, so the frame must not outlive the variant and the
    // maker; DrawLongSection keeps it as a local.
    TUnfLongSection(TVariant& variant, TDwgMaker& maker) : Variant(variant), Maker(maker) {}
    TVariant& Variant;
    TDwgMaker& Maker;
    double X0 = 0, Y0 = 0, Kx = 0, Ky = 0, I = 0, Q = 1, L0 = 0;
    // Work is scratch for one outline and is left empty after use. Bed gathers one long outline
    // across several steps, from the left head through to the right head or to a kept pipe, and
    // FillBed ends it.
    TPosArray Work, Bed;

    TCadPos At(double st, double n) const {
        // The station runs along the sloping tray, hence the division by Q. The offset shifts the
        // point sideways by n·I/Q and down by n·Q, where AtNormal goes down by n/Q; at I = 0.01
        // the two differ by about 0.0001 of the offset. Negative offsets lie above the tray.
        return {X0 + Kx * (st + n * I) / Q, Y0 + Ky * (L0 + st * I / Q - n * Q)};
    }
    // The hidden band's lines are laid at the true normal offset.
    TCadPos AtNormal(double st, double n) const {
        return {X0 + Kx * (st + n * I) / Q, Y0 + Ky * (L0 + st * I / Q - n / Q)};
    }
    void Add(TPosArray& list, double s, std::initializer_list<std::pair<double, double>> points) const {
        // Points are appended without clearing the list, which is what lets the bed be put
        // together piece by piece.
        for (const auto& [u, n] : points)
            list.AddPos(At(s + u, n));
    }
    // A closed outline of width 0 at stations s + u, hatched with Pattern (0: none) at π/4 and 0.4.
    void Outline(double s, std::initializer_list<std::pair<double, double>> points, int32_t pattern) {
        // The hatch is taken from the same points as the line, so Work may be emptied only after
        // both are drawn.
        Work.Clear();
        Add(Work, s, points);
        Maker.Polyline(Work, true, 0);
        if (pattern)
            Maker.Hatch(Work, pattern, 0.4, Pi / 4);
        Work.Clear();
    }
    void Concrete(double s, std::initializer_list<std::pair<double, double>> points) {
        // The area is hatched without an outline of its own; its edges come from the neighbouring
        // outlines or stay unmarked.
        Work.Clear();
        Add(Work, s, points);
        Variant.HatchConcrete(Maker, Work);
        Work.Clear();
    }
    void FillBed() {
        // The outline closes on itself when hatched. Emptying it afterwards matters in a
        // reconstruction, where the right part's bed starts as a new outline and must not be
        // joined to the left one's.
        Variant.HatchConcrete(Maker, Bed);
        Bed.Clear();
    }
    void DashedNormal(double s1, double n1, double s2, double n2) const {
        const TCadPos a = AtNormal(s1, n1), b = AtNormal(s2, n2);
        Dashed(Maker, a.X, a.Y, b.X, b.Y);
    }
    // The hidden band under the wings, the apron and, for a new head, the slab, from s over Sw.
    void UnderWings(double s, const THeadRow& r, bool wingBlockKept) {
        // b is how far the wings reach below the tray: with a full height of 2.0 m and 1.6 m above
        // the tray it is 0.4 m, and the hidden band lies between 0.4 and 0.5 m. The facade draws
        // the same two levels.
        const double sw = r.Setback, b = r.WingFullHeight - r.WallHeight;
        DashedNormal(s, 0, s, b + 0.1);
        DashedNormal(s + sw, 0, s + sw, b + 0.1);
        DashedNormal(s, b, s + sw, b);
        DashedNormal(s, b + 0.1, s + sw, b + 0.1);
        // The apron is the top 0.2 m below the tray and is drawn for kept wings too; the 0.3 m
        // slab under it belongs to new wings alone.
        Outline(s, {{0, 0}, {0, 0.2}, {sw, 0.2}, {sw, 0}}, 1);
        if (!wingBlockKept)
            Concrete(s, {{0, 0.2}, {0, 0.5}, {sw, 0.5}, {sw, 0.2}});
    }
    // "1:0.75" by the excavation slope.
    void SlopeText(int32_t align, double x, double y, double angleDeg) const {
        Maker.TextEx(align, QStringLiteral("1:") + FloatToStr(0.75), x, y, Maker.TextHeight, angleDeg, 1, 0);
    }
    // A link mark at station Sl written over TextTop, its leader to station Sm at LeaderTop.
    void LinkMark(const QString& text, double sl, double textTop, double sm, double leaderTop) const {
        const double h = Maker.TextHeight;
        // The mark stands two text heights above the given level at its own station, so it stays
        // clear of the pipe's top whatever the vertical scale.
        const double xt = X0 + Kx * sl, yt = Y0 + Ky * (L0 + I * sl + textTop) + 2 * h;
        Maker.Text(text, xt, yt);
        Maker.Line(xt, yt - 0.5, xt + Maker.TextWidth(text), yt - 0.5);
        // The leader starts at the left end of the shelf drawn 0.5 below the text and may end at
        // another station, so a mark can stand beside the link it names.
        Maker.Line(xt, yt - 0.5, X0 + Kx * sm, Y0 + Ky * (L0 + I * sm + leaderTop));
    }
};

} // namespace

// ------------------------------------------------------------------------------ longitudinal section

void TUnfoundationRoundCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                       double top, double scaleH, double scaleV) {
    const TViewTextClearance clearance(maker, rect);
    if (!DrawLongSectionBase(maker, rect, left, top, scaleH, scaleV))
        return;

    TUnfLongSection ls(*this, maker);
    ls.Kx = 1000 * scaleH;
    ls.Ky = 1000 * scaleV;
    // The gradient comes in thousandths: 5 gives a ratio of 0.005.
    ls.I = GetGradient() / 1000;
    ls.Q = std::sqrt(1 + ls.I * ls.I);
    // Stations grow to the right and the tray rises with I, so with a positive gradient the high
    // end, where the inlet is, lies on the right and the head types change sides. A level tray
    // keeps its inlet on the left.
    const bool rising = ls.I > 0;
    const TCadPos origin = LongSectionOrigin(*this, rect, ls.Kx, ls.Ky);
    ls.X0 = origin.X;
    ls.Y0 = origin.Y;

    const double D = FHoleHeight, tw = GetWallThickness(), g = GetJointGap(), s0 = -GetInletEndOffset();
    ls.L0 = GetChannel();
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    const THeadRow lr = HeadRowOf(*this, leftType), rr = HeadRowOf(*this, rightType);
    const bool large = IsLarge(D);
    const double w = large ? 0.35 : 0.15;
    const TKept kept = KeptParts(*this);
    // atan(4/3) is 53.13°, the angle of a side that goes 1 m down for 0.75 m along.
    const double slopeDeg = std::atan(4.0 / 3.0) * 180 / Pi;

    // The left head.
    {
        const double sw = lr.Setback, hw = lr.WallHeight;
        const int32_t p3 = kept.LeftWingBlock ? 3 : 0;
        if (large) {
            // The wing falls from its full height, kept over the last 0.5 m before the portal, to
            // 0.2 m at its outer end. Pattern 0 leaves a new wing unhatched.
            ls.Outline(s0, {{0, 0}, {sw, 0}, {sw, -hw}, {sw - 0.5, -hw}, {0, -0.2}}, p3);
            ls.UnderWings(s0, lr, kept.LeftWingBlock);
        } else {
            ls.Outline(s0, {{0, 0}, {sw, 0}, {sw, -D}}, p3);
        }
    }
    // From here on s is the left edge of the next part to be drawn. Each step below must advance
    // it by that part's length and its gap, because the links, the marks and the bed all start
    // from it.
    double s = s0 + lr.Setback;
    if (!kept.LeftPortalBlock) {
        if (large) {
            // The footing's bottom is lf long at depth hf, and its far side rises 1:0.75 to the
            // underside of the links' bed, 0.3 m below the pipe's wall. With lf = 1, hf = 1.5 and
            // tw = 0.1 that point lies at 1 + 0.75 · 1.1 = 1.825 m.
            const double hf = HeadFootingDepth(leftType), lf = lr.FootingLength;
            const double foot = lf + 0.75 * (hf - 0.3 - tw);
            // The outline starts under the pipe behind the portal, passes round the cut-off wall's
            // toe so that the wall is left out of the hatch, and ends at the links' bed. The right
            // head or the break of a reconstruction adds the far end, and the closing side then
            // runs back along the pipe's underside.
            ls.Add(ls.Bed, s,
                   {{0.35, tw},
                    {0.35, 0.92},
                    {0.68, 0.92},
                    {0.68, 1.22},
                    {0, 1.22},
                    {0, hf},
                    {lf, hf},
                    {foot, 0.3 + tw}});
            const TCadPos p = ls.At(s + foot, 0.3 + tw);
            ls.SlopeText(2, p.X - 2, p.Y, slopeDeg);
        } else {
            // A small pipe has no footing, so its bed is a plain 0.3 m strip that starts behind
            // the 0.3 m wide cut-off wall.
            ls.Add(ls.Bed, s, {{0.3, tw}, {0.3, 0.3 + tw}});
        }
    }
    {
        const double hm = lr.Mouth;
        ls.Outline(s, {{0, 0}, {w, 0}, {w, -hm}, {0, -hm}}, kept.LeftPortalBlock ? 3 : 0);
        if (large) {
            // The extra 0.05 m is the height of the cap's sloped top edge, so the cap's outline
            // ends a little above wall height plus cap height.
            const double ht = lr.WallHeight + lr.CapHeight + 0.05;
            ls.Outline(s,
                       {{0, -hm},
                        {0.35, -hm},
                        {0.35, -(ht - 0.15)},
                        {0.2, -ht},
                        {0, -ht},
                        {-0.05, -(ht - 0.05)},
                        {-0.05, -(ht - 0.4)},
                        {0, -(ht - 0.4)}},
                       1);
            ls.Outline(s, {{0, 0}, {0.35, 0}, {0.35, 0.92}, {0.68, 0.92}, {0.68, 1.22}, {0, 1.22}}, 1);
            // The 0.35 m portal and a 0.01 m gap. With a raised head link the sum goes on to 0.36
            // + 1.32 + 0.03 = 1.71 m, the figure GetHeadLengthByType adds to the setback of a
            // raised head.
            s += 0.36;
        } else {
            ls.Outline(s,
                       {{0, -hm},
                        {0.15, -hm},
                        {0.15, -(hm + 0.1)},
                        {0.35, -(hm + 0.1)},
                        {0.35, -(hm + 0.35)},
                        {-0.02, -(hm + 0.35)},
                        {-0.02, -(hm + 0.1)},
                        {0, -(hm + 0.1)}},
                       1);
            // The cut-off wall alone: no pad under it.
            ls.Outline(s, {{0, 0}, {0.15, 0}, {0.15, 0.1}, {0.3, 0.1}, {0.3, 1.22}, {0, 1.22}}, 1);
            s += 0.15;
        }
    }

    // Level marks: the first stands wherever it falls, unless a raised head link has been drawn.
    const bool leftLink = !kept.LeftPortalBlock && leftType == 1;
    // For a large pipe s − 0.36 goes back over the portal and its gap, so the position handed over
    // is the portal's outer face.
    TRoundLevelMarks marks(*this, maker, ls.X0, ls.Y0, ls.Kx, ls.Ky, ls.I, false,
                           leftLink ? std::optional<double>(ls.X0 + ls.Kx * (s - 0.36)) : std::nullopt);
    if (leftLink) {
        TLibraryRow section(SectionRowSize);
        FindSectionRecord(1, section);
        const double hm = lr.Mouth;
        // The link narrows from the head's mouth to the pipe's diameter; at the right head the
        // same call takes the two heights in the opposite order.
        DrawTaperedSectionInLongSection(maker, ls.X0, ls.Y0, ls.Kx, ls.Ky, ls.L0, ls.I, s, tw, 1.32, hm, D);
        marks.Draw(s + 0.66);
        s += 1.32 + g;
        // s has already moved past the link and its joint, so s − 0.66 − g is the link's middle.
        // The leader ends there at (hm + D)/2 + tw, the outer top halfway along the taper.
        ls.LinkMark(RowMark(section, HeadLinkMark), s, D + tw, s - 0.66 - g, (hm + D) / 2 + tw);
    }

    // The links.
    TLibraryRow link(LinkRowSize);
    FindLinkRecord(link);
    const int32_t n = int32_t(FSegments.size());
    const bool reconstruction = IsReconstruction();
    for (int32_t k = 0; k < n; ++k) {
        const TCulvertSegment& entry = FSegments[size_t(k)];
        // A reconstruction lists its lengths twice, the left part's first and negated, so index
        // n/2 is the first entry of the right part: for −2, −3, 2, 3 the kept pipe comes before k
        // = 2. The break is handled even when that entry's count is 0.
        if (reconstruction && entry.Length > 0 && k == n / 2) {
            // Bed is empty when the left portal is kept, as no new bed was begun there. Otherwise
            // the left part's bed is closed with an upright end at the kept pipe and filled before
            // the right part's is begun.
            if (ls.Bed.RowCount() > 0) {
                ls.Add(ls.Bed, s, {{0, 0.3 + tw}, {0, tw}});
                ls.FillBed();
            }
            // A level mark is put at an end of the kept pipe only if new links stand on that side;
            // entries with a zero count do not make a link.
            bool before = false, after = false;
            for (int32_t j = 0; j < n; ++j)
                (j < k ? before : after) |= FSegments[size_t(j)].Count != 0;
            if (before)
                marks.Draw(s);
            // The links laid so far say nothing about where the right part starts, so s is set
            // anew from the kept length, counted from the road axis. That length includes a portal
            // that stays, so the portal's own length comes off; otherwise a joint separates the
            // kept pipe from the first new link.
            s = kept.RightPortalBlock ? GetRightKeptLength() - GetHeadPortalLength()
                                      : GetRightKeptLength() + g;
            ls.Add(ls.Bed, s - g, {{0, tw}, {0, 0.3 + tw}});
            if (after)
                marks.Draw(s);
        }
        for (int32_t j = 0; j < entry.Count; ++j) {
            // A stored length above 3 m raises here, when the left head and the links before it
            // are already on the drawing.
            const double l = LinkLength(entry.Length);
            DrawPipeSectionInLongSection(maker, ls.X0, ls.Y0, ls.Kx, ls.Ky, ls.L0, ls.I, s, tw, l, D);
            marks.Draw(s + l / 2);
            s += l;
            // One mark serves all links of an entry, so only the first carries it. s has already
            // moved to that link's end: s − l/2 is its middle, and the text starts 0.5 m to the
            // right of it.
            if (j == 0) {
                const int32_t offset = l == 1 ? LinkMark1 : l == 2 ? LinkMark2 : LinkMark3;
                ls.LinkMark(RowMark(link, offset), s - l / 2 + 0.5, D + tw, s - l / 2, D + tw);
            }
            // The joint is added after the last link as well, so s stands one joint too far when
            // the links end; the right head allows for that.
            s += g;
        }
    }

    // The right head.
    const double sw = rr.Setback, hw = rr.WallHeight, hm = rr.Mouth;
    if (!kept.RightPortalBlock) {
        if (rightType == 1) {
            TLibraryRow section(SectionRowSize);
            FindSectionRecord(1, section);
            DrawTaperedSectionInLongSection(maker, ls.X0, ls.Y0, ls.Kx, ls.Ky, ls.L0, ls.I, s, tw, 1.32, D,
                                            hm);
            marks.Draw(s + 0.66);
            // The link's 1.32 m and the 0.01 m gap to the portal, not a full joint.
            s += 1.33;
            ls.LinkMark(RowMark(section, HeadLinkMark), s, hm + tw, s - 0.66 - g, (hm + D) / 2 + tw);
        } else {
            // The joint after the last link is taken back and replaced by the 0.01 m gap to the
            // portal.
            s = s - g + 0.01;
        }
    }
    ls.Outline(s, {{0, 0}, {w, 0}, {w, -hm}, {0, -hm}}, kept.RightPortalBlock ? 3 : 0);
    if (large) {
        const double ht = hw + rr.CapHeight + 0.05;
        ls.Outline(s,
                   {{0, -hm},
                    {0.35, -hm},
                    {0.35, -(ht - 0.4)},
                    {0.4, -(ht - 0.4)},
                    {0.4, -(ht - 0.05)},
                    {0.35, -ht},
                    {0.15, -ht},
                    {0, -(ht - 0.15)}},
                   1);
        // The right head mirrors the left: its toe points back under the pipe, to −0.33 m, which
        // is 0.68 m from the portal's outer face just as on the left.
        ls.Outline(s, {{0, 0}, {0.35, 0}, {0.35, 1.22}, {-0.33, 1.22}, {-0.33, 0.92}, {0, 0.92}}, 1);
    } else {
        ls.Outline(s,
                   {{0, -hm},
                    {0.15, -hm},
                    {0.15, -(hm + 0.1)},
                    {0.17, -(hm + 0.1)},
                    {0.17, -(hm + 0.35)},
                    {-0.2, -(hm + 0.35)},
                    {-0.2, -(hm + 0.1)},
                    {0, -(hm + 0.1)}},
                   1);
        ls.Outline(s, {{0, 0}, {0.15, 0}, {0.15, 1.22}, {-0.15, 1.22}, {-0.15, 0.1}, {0, 0.1}}, 1);
    }
    // s moves to the portal's outer face, so the bed points below are measured back from it and
    // are negative.
    s += w;
    if (!kept.RightPortalBlock) {
        if (large) {
            const double hf = HeadFootingDepth(rightType), lf = rr.FootingLength;
            const double foot = -lf - 0.75 * (hf - 0.3 - tw);
            // The points run opposite to the left head's, from the links' bed down the 1:0.75 side
            // and round the toe up to the pipe's underside. This order continues the outline begun
            // at the left head or at the kept pipe; reversed, it would cross itself.
            ls.Add(ls.Bed, s,
                   {{foot, 0.3 + tw},
                    {-lf, hf},
                    {0, hf},
                    {0, 1.22},
                    {-0.68, 1.22},
                    {-0.68, 0.92},
                    {-0.35, 0.92},
                    {-0.35, tw}});
            const TCadPos p = ls.At(s + foot, 0.3 + tw);
            ls.SlopeText(0, p.X + 2, p.Y - 2, -slopeDeg);
        } else {
            ls.Add(ls.Bed, s, {{-0.3, 0.3 + tw}, {-0.3, tw}});
        }
        ls.FillBed();
    }
    if (large) {
        ls.Outline(s, {{0, 0}, {sw, 0}, {sw, -0.2}, {0.5, -hw}, {0, -hw}}, kept.RightWingBlock ? 3 : 0);
        ls.UnderWings(s, rr, kept.RightWingBlock);
    } else {
        ls.Outline(s, {{0, 0}, {0, -D}, {sw, 0}}, kept.RightWingBlock ? 3 : 0);
    }
}

// ---------------------------------------------------------------------------------------------- plan

namespace {

// A quarter of a slope cone hatched as kept: its centre and 101 points of its arc from Theta0 over π/2,
// (Cx + Rx·cos θ, Cy + Ry·sin θ).
void HatchCone(TDwgMaker& maker, double cx, double cy, double rx, double ry, double theta0) {
    TPosArray points;
    points.AddPos({cx, cy});
    // 100 steps of π/200 make the quarter turn. The two radii are separate because the plan may
    // have different scales along and across the pipe.
    for (int32_t i = 0; i <= 100; ++i) {
        const double t = theta0 + i * Pi / 200;
        points.AddPos({cx + rx * std::cos(t), cy + ry * std::sin(t)});
    }
    maker.Hatch(points, 3, 0.4, Pi / 4);
}

// "Земляная насыпь" over a shelf from P along Dir (±1), with leaders from P to (Lx, Y0 ± Ly).
void EarthLabel(TDwgMaker& maker, const TCadPos& p, double dir, double lx, double y0, double ly) {
    const QString text = QStringLiteral("Земляная насыпь");
    const double tw = maker.TextWidth(text);
    // Both leaders start at P and end at the same distance either side of the axis, one for each
    // cone.
    maker.Line(p.X, p.Y, lx, y0 + ly);
    maker.Line(p.X, p.Y, lx, y0 - ly);
    maker.Line(p.X, p.Y, p.X + dir * tw, p.Y);
    // With Dir < 0 the shelf runs to the left, so the text starts a text width before P to stay
    // over it.
    maker.Text(text, dir > 0 ? p.X : p.X - tw, p.Y + 1);
}

} // namespace

void TUnfoundationRoundCulvertVariant::DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top,
                                                double scaleH, double scaleV, TCadFrame& rect) {
    const TViewTextClearance clearance(maker, rect);
    TCustomRoundCulvertVariant::DrawPlan(maker, withTitle, left, top, scaleH, scaleV, rect);
    const double sx = scaleH * 1000, sy = scaleV * 1000;
    const bool rising = GetGradient() > 0;
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    const THeadRow lr = HeadRowOf(*this, leftType), rr = HeadRowOf(*this, rightType);
    const bool leftRaised = leftType == 1, rightRaised = rightType == 1;
    const double D = FHoleHeight, w = GetWallThickness(), g = GetJointGap();
    const bool large = IsLarge(D);
    const double P = large ? 0.35 : 0.15;
    const TKept kept = KeptParts(*this);

    const TCadPos origin = PlanOverlayOrigin(*this, rect, top, sx);
    const double X0 = origin.X, Y0 = origin.Y;
    // Link edges are solid between the ends of the embankment slopes, for every pipe size.
    const std::array<double, 2> slopeEnds = SlopeEndsX(*this);
    const double xv0 = X0 + slopeEnds[0] * sx, xv1 = X0 + slopeEnds[1] * sx;
    // Lengths and widths are in metres, while x is already a sheet coordinate. d1 and d2 are the
    // outer widths at the left and right ends, equal for a straight link and different for a
    // raised head's.
    auto element = [&](double x, double length, double width, double d1, double d2) {
        DrawElementRow(maker, 1, x, Y0, sx, sy, 0, 0, length, width, d1, d2, w, xv0, xv1);
    };
    auto portal = [&](double x, const THeadRow& r, bool portalKept) {
        maker.Rectangle(x, Y0 + r.PortalWidth / 2 * sy, x + P * sx, Y0 - r.PortalWidth / 2 * sy, 0);
        Dashed(maker, x, Y0 + r.Mouth / 2 * sy, x + P * sx, Y0 + r.Mouth / 2 * sy);
        Dashed(maker, x, Y0 - r.Mouth / 2 * sy, x + P * sx, Y0 - r.Mouth / 2 * sy);
        if (portalKept) {
            TPosArray box;
            Fill(box, {{x, Y0 + r.PortalWidth / 2 * sy},
                       {x + P * sx, Y0 + r.PortalWidth / 2 * sy},
                       {x + P * sx, Y0 - r.PortalWidth / 2 * sy},
                       {x, Y0 - r.PortalWidth / 2 * sy}});
            maker.Hatch(box, 3, 0.4, Pi / 4);
        }
    };

    // X is the running left edge in sheet units, so each advance is a length times sx. Its steps
    // follow those of s in the longitudinal section.
    double X = X0 - GetInletEndOffset() * sx;
    // The left head.
    {
        const double L = lr.Setback, W = lr.PortalWidth, C = lr.ClearWidth, WS = lr.WingSpread;
        if (!large) {
            // The centre lies D inside the head's outer end, so the cone's foot touches that end,
            // and the quarter turns towards the axis, as the 1:1 slopes of the facade do.
            maker.Arc(X + D * sx, Y0 + W / 2 * sy, D * sy, 180, 270);
            maker.Arc(X + D * sx, Y0 - W / 2 * sy, D * sy, 90, 180);
            if (kept.LeftWingBlock) {
                HatchCone(maker, X + D * sx, Y0 + W / 2 * sy, D * sx, D * sy, Pi);
                HatchCone(maker, X + D * sx, Y0 - W / 2 * sy, D * sx, D * sy, Pi / 2);
            }
            if (withTitle)
                EarthLabel(maker, {X + L * sx, Y0 + std::max(GetEndingQuantityC() / 2, W) * sy}, 1,
                           X + L * sx / 2, Y0, 0.4 * W * sy);
        } else {
            // t is the wing's flare and k its length per metre along the pipe, so (0.26·t/k,
            // 0.26/k) is the 0.26 m wall thickness laid at right angles to the wing. With WS = 1
            // and L = 2 it is 0.116 m along and 0.233 m across, together 0.26 m.
            const double t = WS / L, k = std::sqrt(1 + t * t);
            // m mirrors the wing about the pipe's axis.
            for (const double m : {1.0, -1.0}) {
                TPosArray wing;
                Fill(wing, {{X + L * sx, Y0 + m * C / 2 * sy},
                            {X, Y0 + m * (C / 2 + WS) * sy},
                            {X + 0.26 * t / k * sx, Y0 + m * (C / 2 + WS + 0.26 / k) * sy},
                            {X + (L + 0.35) * sx, Y0 + m * (0.25 * t + W) / 2 * sy},
                            {X + (L + 0.35) * sx, Y0 + m * W / 2 * sy}});
                maker.Polyline(wing, false, 0);
                if (kept.LeftWingBlock)
                    maker.Hatch(wing, 3, 0.4, Pi / 4);
                maker.Line(X + (L - 0.1) * sx, Y0 + m * (0.6 * t + W / 2) * sy,
                           X + (L - 0.1 - 0.26 * t / k) * sx, Y0 + m * (0.2 * t + C / 2) * sy);
                maker.Line(X, Y0 + m * C / 2 * sy, X + L * sx, Y0 + m * C / 2 * sy);
            }
        }
        X += L * sx;
        portal(X, lr, kept.LeftPortalBlock);
        X += P * sx;
        if (!kept.LeftPortalBlock) {
            if (large)
                X += 0.01 * sx;
            if (leftRaised) {
                // The first width is the larger one, that of the mouth; the outer width then goes
                // from the mouth's on the left to the pipe's on the right.
                element(X, 1.32, lr.Mouth + 2 * w, lr.Mouth + 2 * w, D + 2 * w);
                X += (g + 1.32) * sx;
            }
        }
    }

    // The links, with a reconstruction's kept pipe before the right part's.
    const int32_t n = int32_t(FSegments.size());
    const double B = D + 2 * w;
    for (int32_t i = 0; i < n; ++i) {
        const TCulvertSegment& entry = FSegments[size_t(i)];
        if (IsReconstruction() && i == n / 2) {
            double xa = X, xb;
            // X stands one joint after the last left link, where the kept pipe begins. With both
            // portals new and kept lengths of 6 and 8 m the kept pipe spans 14 m from xa to xb,
            // and X ends one joint beyond it, ready for the first right link.
            X += (GetLeftKeptLength() + GetRightKeptLength() + g) * sx;
            if (kept.LeftPortalBlock) {
                X -= (g + P) * sx;
                xa -= g * sx;
            }
            if (kept.RightPortalBlock) {
                X -= (g + P) * sx;
                xb = X;
            } else {
                xb = X - g * sx;
            }
            // The element wants metres, so the span in sheet units is divided by sx again.
            element(xa, (xb - xa) / sx, B, B, B);
            TPosArray box;
            Fill(
                box,
                {{xa, Y0 + B / 2 * sy}, {xb, Y0 + B / 2 * sy}, {xb, Y0 - B / 2 * sy}, {xa, Y0 - B / 2 * sy}});
            maker.Hatch(box, 3, 0.4, Pi / 4);
        }
        for (int32_t j = 0; j < entry.Count; ++j) {
            const double l = LinkLength(entry.Length);
            element(X, l, B, B, B);
            X += (l + g) * sx;
        }
    }

    // The right end.
    const double shift = large ? (0.01 - g) * sx : -g * sx;
    if (kept.RightPortalBlock) {
        X += shift;
    } else if (rightRaised) {
        element(X, 1.32, rr.Mouth + 2 * w, B, rr.Mouth + 2 * w);
        X += (g + 1.32) * sx;
    } else {
        X += shift;
    }
    if (large)
        X += 0.01 * sx;
    portal(X, rr, kept.RightPortalBlock);
    X += P * sx;
    {
        const double L = rr.Setback, W = rr.PortalWidth, C = rr.ClearWidth, WS = rr.WingSpread;
        if (!large) {
            // The mirrored centre: cx + D falls on the head's outer end, L from the portal's outer
            // face.
            const double cx = X + (L - D) * sx;
            maker.Arc(cx, Y0 + W / 2 * sy, D * sy, -90, 0);
            maker.Arc(cx, Y0 - W / 2 * sy, D * sy, 0, 90);
            if (kept.RightWingBlock) {
                HatchCone(maker, cx, Y0 + W / 2 * sy, D * sx, D * sy, -Pi / 2);
                HatchCone(maker, cx, Y0 - W / 2 * sy, D * sx, D * sy, 0);
            }
            if (withTitle)
                EarthLabel(maker, {X, Y0 + std::max(GetEndingQuantityC() / 2, W) * sy}, -1, X + L * sx / 2,
                           Y0, 0.4 * W * sy);
        } else {
            const double t = WS / L, k = std::sqrt(1 + t * t);
            for (const double m : {1.0, -1.0}) {
                TPosArray wing;
                Fill(wing, {{X, Y0 + m * C / 2 * sy},
                            {X + L * sx, Y0 + m * (C / 2 + WS) * sy},
                            {X + (L - 0.26 * t / k) * sx, Y0 + m * (C / 2 + WS + 0.26 / k) * sy},
                            {X - 0.35 * sx, Y0 + m * (0.25 * t + W) / 2 * sy},
                            {X - 0.35 * sx, Y0 + m * W / 2 * sy}});
                maker.Polyline(wing, false, 0);
                if (kept.RightWingBlock)
                    maker.Hatch(wing, 3, 0.4, Pi / 4);
                maker.Line(X + 0.1 * sx, Y0 + m * (0.6 * t + W / 2) * sy, X + (0.1 + 0.26 * t / k) * sx,
                           Y0 + m * (0.2 * t + C / 2) * sy);
                maker.Line(X, Y0 + m * C / 2 * sy, X + L * sx, Y0 + m * C / 2 * sy);
            }
        }
    }
}

// ------------------------------------------------------------------------------------- inlet facade

void TUnfoundationRoundCulvertVariant::DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left,
                                                       double top, double scale) {
    const TViewTextClearance clearance(maker, rect);
    TCustomRoundCulvertVariant::DrawInletFacade(maker, rect, left, top, scale);
    // S is sheet units per metre, so all lengths below stay in metres until multiplied by it,
    // while bare numbers such as 0.5 or 6 are sheet units that do not change with the scale.
    const double S = scale * 1000, th = maker.TextHeight, D = FHoleHeight;
    TLibraryRow section(SectionRowSize);
    FindSectionRecord(FInletHeadType, section);
    const THeadRow r = HeadRowOf(*this, FInletHeadType);
    const double Hw = r.WallHeight, Hc = r.CapHeight, W = r.PortalWidth, C = r.ClearWidth, WS = r.WingSpread,
                 Hb = r.BaseDepth, M = r.Mouth;
    // X0 is the left edge of the head, the toe of the left wing for a large pipe, and Y0 is the
    // tray's level; what lies under the tray is drawn with smaller y.
    const double X0 = left + FacadeMarginX, Y0 = top - GetInletStructureHeight() * S - FacadeMarginY;
    const QString wingMark = RowMark(section, WingBlockMark);
    auto centred = [&](const QString& text, double x, double y, double angle) {
        maker.TextEx(1, text, x, y, th, angle, 1, 0);
    };
    auto extension = [&](double x, double y1, double y2) { maker.Line(x, y1, x, y2); };

    const bool large = IsLarge(D);
    if (!large) {
        // Earth slopes either side of the cap.
        maker.Line(X0, Y0 + Hw * S, X0 + Hw * S, Y0);
        centred(QStringLiteral("1:1"), X0 + Hw * S / 2 + 0.5, Y0 + Hw * S / 2 + 0.5, -45);
        maker.Line(X0 + W * S, Y0 + Hw * S, X0 + (W - Hw) * S, Y0);
        centred(QStringLiteral("1:1"), X0 + (W - Hw / 2) * S - 0.5, Y0 + Hw * S / 2 + 0.5, 45);
        maker.Rectangle(X0, Y0 + (Hw + 0.1) * S, X0 + W * S, Y0 + (Hw + 0.35) * S, 0);
        extension(X0, Y0 + (Hw + 0.1) * S, Y0 + Hw * S);
        extension(X0 + W * S, Y0 + (Hw + 0.1) * S, Y0 + Hw * S);
        const double T = Y0 + (Hw + 0.35) * S;
        extension(X0, T, T + 6);
        extension(X0 + W * S, T, T + 6);
        DrawDimensionLine(maker, X0, T + 5, X0 + W * S, T + 5);
        const QString text = DimensionText(W);
        maker.Text(text, X0 + (W * S - maker.TextWidth(text)) / 2, T + 6);
        // The hidden part is the wall from under the cap down to the head row's base depth below
        // the tray.
        Dashed(maker, X0, Y0 + Hw * S, X0, Y0 - Hb * S);
        Dashed(maker, X0 + W * S, Y0 + Hw * S, X0 + W * S, Y0 - Hb * S);
        Dashed(maker, X0, Y0 - Hb * S, X0 + W * S, Y0 - Hb * S);
    } else {
        // c is the distance from X0 to the inner face of the right wing. With C = 1.5 and WS = 1
        // the left wing's inner face is at 1.26 and c = 2.76, so the clear width of 1.5 m lies
        // between them.
        const double c = C + WS + 0.26, y1 = Y0 - (r.WingFullHeight - Hw) * S, y2 = y1 - 0.1 * S;
        // A wing: its footing, its face from the footing's inner corner up to the top and the top's
        // inner edge, the hidden band under it.
        auto wing = [&](double xo, double xt, double xi, double xf, std::initializer_list<double> hidden) {
            maker.Rectangle(xo, Y0, xf, Y0 + 0.2 * S, 0);
            TPosArray face;
            maker.Polyline(Fill(face, {{xo, Y0 + 0.2 * S},
                                       {xt, Y0 + Hw * S},
                                       {xt + 0.26 * S, Y0 + Hw * S},
                                       {xf, Y0 + 0.2 * S}}),
                           true, 0);
            maker.Line(xi, Y0 + Hw * S, xi, Y0);
            const double a = std::min(xo, xf), b = std::max(xo, xf);
            Dashed(maker, std::min(a, xi), y1, std::max(b, xi), y1);
            Dashed(maker, std::min(a, xi), y2, std::max(b, xi), y2);
            for (double x : hidden)
                Dashed(maker, x, Y0, x, y2);
        };
        wing(X0, X0 + WS * S, X0 + (WS + 0.26) * S, X0 + 0.26 * S, {X0, X0 + 0.26 * S, X0 + (WS + 0.26) * S});
        // The two wings share the first three characters of the library mark and differ in the
        // letter for left or right, so the rest of the stored mark is not shown.
        const QString leftMark = wingMark.left(3) + QStringLiteral("Л");
        const double tl = maker.TextWidth(leftMark), ym = Y0 + Hw * S;
        maker.Text(leftMark, X0 - tl, ym);
        maker.Line(X0 - tl, ym - 0.5, X0, ym - 0.5);
        maker.Line(X0, ym - 0.5, X0 + WS * S / 2, Y0 + Hw * S / 2);

        // The right wing mirrors the left one.
        maker.Rectangle(X0 + (c + WS) * S, Y0, X0 + (c + WS + 0.26) * S, Y0 + 0.2 * S, 0);
        TPosArray face;
        maker.Polyline(Fill(face, {{X0 + (c + WS) * S, Y0 + 0.2 * S},
                                   {X0 + c * S, Y0 + Hw * S},
                                   {X0 + (c + 0.26) * S, Y0 + Hw * S},
                                   {X0 + (c + WS + 0.26) * S, Y0 + 0.2 * S}}),
                       true, 0);
        maker.Line(X0 + c * S, Y0 + Hw * S, X0 + c * S, Y0);
        Dashed(maker, X0 + c * S, y1, X0 + (c + WS + 0.26) * S, y1);
        Dashed(maker, X0 + c * S, y2, X0 + (c + WS + 0.26) * S, y2);
        for (double x : {X0 + c * S, X0 + (c + WS) * S, X0 + (c + WS + 0.26) * S})
            Dashed(maker, x, Y0, x, y2);
        const QString rightMark = wingMark.left(3) + QStringLiteral("П");
        const double xr = X0 + (c + WS) * S;
        maker.Text(rightMark, xr, ym);
        maker.Line(xr, ym - 0.5, xr + maker.TextWidth(rightMark), ym - 0.5);
        maker.Line(X0 + (c + WS / 2) * S, Y0 + Hw * S / 2, xr, ym - 0.5);

        // The portal cap, centred in the clear width.
        const double xk = X0 + ((C - W) / 2 + WS + 0.26) * S, xe = xk + W * S;
        maker.Rectangle(xk, Y0 + (Hw + Hc - 0.4) * S, xe, Y0 + (Hw + Hc) * S, 0);
        extension(xk, Y0 + (Hw + Hc - 0.4) * S, Y0 + Hw * S);
        extension(xe, Y0 + (Hw + Hc - 0.4) * S, Y0 + Hw * S);
        const double T = Y0 + (Hw + Hc) * S;
        extension(xk, T, T + 6);
        extension(xe, T, T + 6);
        DrawDimensionLine(maker, xk, T + 5, xe, T + 5);
        centred(DimensionText(W), xk + W * S / 2, T + 6, 0);
        // 1.22 m is the depth of the cut-off wall in the longitudinal section; the two views must
        // stay equal.
        Dashed(maker, xk, Y0 + Hw * S, xk, Y0 - 1.22 * S);
        Dashed(maker, xe, Y0 + Hw * S, xe, Y0 - 1.22 * S);
        Dashed(maker, xk, Y0 - 1.22 * S, xe, Y0 - 1.22 * S);

        // The overall width below.
        const double xa = X0 + 0.26 * S, xb = X0 + (2 * WS + C + 0.26) * S, yd = Y0 - Hb * S;
        extension(xa, Y0, yd - 11);
        extension(xb, Y0, yd - 11);
        DrawDimensionLine(maker, xa, yd - 10, xb, yd - 10);
        const QString overall = DimensionText(2 * WS + C);
        maker.Text(overall, X0 + (C / 2 + WS + 0.26) * S - maker.TextWidth(overall) / 2, yd - 9);
    }

    // The head's block mark.
    {
        const QString text = large ? RowMark(section, PortalBlockMark) : wingMark;
        // For a large pipe u is the right edge of the portal cap. For a small one 2/S turns two
        // sheet units into metres, so that the multiplication by S below gives back a constant gap
        // at any scale.
        const double u = large ? (C - W) / 2 + W + WS + 0.26 : W + 2 / S;
        const double v = large ? Hw + Hc : Hw + 1.5 * Hc;
        const double x = X0 + (u + WS) * S, y = Y0 + v * S + 2 * th;
        maker.Text(text, x, y);
        maker.Line(x, y - 0.5, x + maker.TextWidth(text), y - 0.5);
        maker.Line(X0 + (u - W / 6) * S, Y0 + (v - Hc / 2) * S, x, y - 0.5);
    }

    // The opening with its diameter at 30° and the axis.
    const double xc = X0 + (GetInletHeadWidth() / 2 + (D >= 1 ? 0.26 : 0)) * S, yc = Y0 + M / 2 * S;
    maker.Circle(xc, yc, M / 2 * S);
    DrawDimensionLine(maker, xc - Cos30 * M / 2 * S, yc - Sin30 * M / 2 * S, xc + Cos30 * M / 2 * S,
                      yc + Sin30 * M / 2 * S);
    centred(DimensionText(M), xc + Cos30 * M / 4 * S - 0.5, yc + Sin30 * M / 4 * S + 0.5, 30);
    DrawDashDotLine(maker, xc, rect.Bottom + 5, xc, rect.Top - 20, 12, 6);
    // Both circles rest on the tray, so their centres differ by (M − D)/2. This diameter slopes at
    // −30°, so that its line and number do not fall on the mouth's.
    if (FInletHeadType == 1) {
        // The pipe inside the raised link's mouth.
        const double yp = Y0 + D / 2 * S;
        maker.Circle(xc, yp, D / 2 * S);
        DrawDimensionLine(maker, xc - Cos30 * D / 2 * S, yp + Sin30 * D / 2 * S, xc + Cos30 * D / 2 * S,
                          yp - Sin30 * D / 2 * S);
        // In millimetres, as every dimension of the sheet (the cross-section writes the same diameter so).
        centred(DimensionText(D), xc + Cos30 * D / 4 * S + 0.5, yp - Sin30 * D / 4 * S + 0.5, -30);
    }
}

// ------------------------------------------------------------------------------------- cross-section

QString TUnfoundationRoundCulvertVariant::ConcreteHatchFile() {
    return GetSupportDir() + QStringLiteral("/AR-CONC.qfat");
}

void TUnfoundationRoundCulvertVariant::DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left,
                                                        double top, double scale) {
    const TViewTextClearance clearance(maker, rect);
    // The view's first entity: the lines a text interrupts are the view's own.
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TCustomRoundCulvertVariant::DrawCrossSection(maker, rect, left, top, scale);
    const double S = scale * 1000, th = maker.TextHeight, D = FHoleHeight, w = GetWallThickness();
    const THeadRow r = HeadRowOf(*this, FInletHeadType);
    const double Wt = r.BedTopWidth, Hb = r.BedHeight, Db = r.BedDepth, Wb = r.BedBottomWidth,
                 Wp = r.PitBottomWidth, W = r.PortalWidth, M = r.Mouth, R = D / 2;
    const bool raised = FInletHeadType == 1;
    // The base view has to be drawn first, since the axis is the middle of the frame it sets.
    const double XC = (rect.Left + rect.Right) / 2,
                 Y0 = top - GetInletStructureHeight() * S - CrossSectionMarginY;
    double L = HeadFootingDepth(FInletHeadType);
    // The bed must meet the pipe below the pipe's top; the large pipe's right half meets the ring of the
    // opening (the raised link's mouth at a raised head).
    const double c = BedChord(R, w, Hb);
    const bool small = D / 2 - 0.5 < -0.001;
    // cm is the half chord of the mouth's outer ring and is needed for the pit alone, so a small
    // pipe skips the check that could raise for it.
    const double Rm = M / 2 + w, cm = small ? 0 : BedChord(M / 2, w, Hb);
    // The frame is lowered by the head's footing depth before L is replaced by the bed depth for a
    // small pipe.
    rect.Bottom -= L * S;
    const QString support = ConcreteHatchFile();
    auto vertical = [&](int32_t align, const QString& text, double x, double y) {
        maker.TextEx(align, text, x, y, th, 90, 1, 0);
    };
    // Vertices of an arc of radius Rr centred Cy above the invert, from Alpha0 (degrees) over Span
    // (degrees, signed), one per millimetre.
    auto arc = [&](TPosArray& list, double rr, double cy, double alpha0, double span) {
        // At least one step is taken, so a zero span does not divide by zero. With a radius of
        // 0.6, a span of 60° and S = 20 the length is 12.6 sheet units, which gives 13 steps and
        // 14 points.
        const int32_t steps = std::max<int32_t>(1, int32_t(std::ceil(rr * std::fabs(span) * Pi / 180 * S)));
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = (alpha0 + i * span / steps) * Pi / 180;
            list.AddPos({XC + std::cos(t) * rr * S, Y0 + (cy + std::sin(t) * rr) * S});
        }
    };

    // The bed: whole under a small pipe, its left half under a large one.
    {
        TPosArray bed;
        // The bed's sides are 1:1 down to the tray, as the half width grows by Hb over the height
        // Hb, and then run to the bottom width at depth Db.
        Fill(bed, {{XC - c * S, Y0 + Hb * S},
                   {XC - Wt / 2 * S, Y0 + Hb * S},
                   {XC - (Wt / 2 + Hb) * S, Y0},
                   {XC - Wb / 2 * S, Y0 - Db * S}});
        if (small) {
            for (const TCadPos& p :
                 {TCadPos{XC + Wb / 2 * S, Y0 - Db * S}, TCadPos{XC + (Wt / 2 + Hb) * S, Y0},
                  TCadPos{XC + Wt / 2 * S, Y0 + Hb * S}, TCadPos{XC + c * S, Y0 + Hb * S}})
                bed.AddPos(p);
        } else {
            bed.AddPos({XC, Y0 - Db * S});
        }
        // The line is drawn before the arc is added: the arc follows the pipe's circle, which is
        // drawn later, and is needed only to bound the hatch.
        maker.Polyline(bed, false, 0);
        // phi is the angle at the pipe's centre from the vertical to the chord's end; min guards
        // asin against a quotient rounded above 1. With a half chord of 0.52 and a radius of 0.6
        // it is 60°, so a small pipe's arc runs from −30° by −120° to −150°, under the pipe from
        // right to left.
        const double phi = std::asin(std::min(1.0, c / (R + w))) * 180 / Pi;
        if (small)
            arc(bed, R + w, R, phi - 90, -2 * phi);
        else
            arc(bed, R + w, R, -90, -phi);
        maker.HatchFromFile(bed, support, 0.4, 0);
    }

    // For a small pipe there is no pit corner; these values merely place the dimension line and
    // the slope text at the right.
    double xk = 0.3, yk = -0.3;
    if (!small) {
        // The corner where the 1:1 line falling outwards from the bed's top edge meets the 1:1
        // line rising outwards from the pit's bottom. With Wt = 2, Wp = 1.6, Hb = 0.2 and L = 1.4
        // it is (1.7, −0.5): 0.7 m out and down from (1, 0.2), 0.9 m out and up from (0.8, −1.4).
        xk = ((Wt + Wp) / 2 + Hb + L) / 2;
        yk = ((Wt - Wp) / 2 + Hb - L) / 2;
        TPosArray pit;
        Fill(pit, {{XC + cm * S, Y0 + Hb * S},
                   {XC + Wt / 2 * S, Y0 + Hb * S},
                   {XC + xk * S, Y0 + yk * S},
                   {XC + Wp / 2 * S, Y0 - L * S},
                   {XC, Y0 - L * S}});
        maker.Polyline(pit, false, 0);
        TPosArray footing;
        Fill(footing, {{XC, Y0 - 1.22 * S},
                       {XC + W / 2 * S, Y0 - 1.22 * S},
                       {XC + W / 2 * S, Y0 - 0.92 * S},
                       {XC, Y0 - 0.92 * S}});
        // The cut-off wall's corners are added as a bay in the pit's outline, so the concrete
        // hatch goes round the wall, which then gets pattern 1 of its own.
        for (int32_t i = 0; i < footing.RowCount(); ++i)
            pit.AddPos(footing.GetPos(i));
        // Back up to the first point along the circle the outline meets.
        const double phi = std::asin(std::min(1.0, cm / Rm)) * 180 / Pi;
        arc(pit, Rm, M / 2, -90, phi);
        maker.HatchFromFile(pit, support, 0.4, 0);
        maker.Polyline(footing, false, 0);
        maker.Hatch(footing, 1, 0.4, Pi / 4);
        const double xd = XC + xk * S + 9;
        maker.Line(XC + xk * S, Y0 + yk * S, XC + xk * S + 10, Y0 + yk * S);
        DrawDimensionLine(maker, xd, Y0 + yk * S, xd, Y0);
        vertical(1, DimensionText(-yk), xd - 1, Y0 + yk * S / 2);
        maker.Line(XC + Wp / 2 * S, Y0 - L * S, XC + xk * S + 10, Y0 - L * S);
        DrawDimensionLine(maker, xd, Y0 + yk * S, xd, Y0 - L * S);
        // yk is negative, so L + yk is the height of the lower side and −(L − yk)/2 its middle:
        // for L = 1.4 and yk = −0.5 these are 0.9 m and −0.95 m.
        vertical(1, DimensionText(L + yk), xd - 1, Y0 - (L - yk) * S / 2);
    } else {
        // From here on L is the depth of what is drawn under a small pipe, its bed, so the widths
        // and the axis end just below that.
        L = Db;
    }
    const double xd = XC + xk * S + 9;

    // The bed's height and depth, the slopes.
    maker.Line(XC + Wt / 2 * S, Y0 + Hb * S, XC + xk * S + 10, Y0 + Hb * S);
    DrawDimensionLine(maker, xd, Y0 + Hb * S, xd, Y0);
    const QString hb = DimensionText(Hb);
    vertical(0, hb, xd - 1, Y0 + Hb * S + 1);
    // The number stands above the short dimension, so the line is carried on beside it for the
    // text's length.
    maker.Line(xd, Y0 + Hb * S, xd, Y0 + Hb * S + maker.TextWidth(hb));
    const double xe = XC - (Wt / 2 + Hb) * S;
    maker.Line(XC - Wb / 2 * S, Y0 - Db * S, xe - 5, Y0 - Db * S);
    DrawDimensionLine(maker, xe - 4, Y0 - Db * S, xe - 4, Y0);
    const QString db = DimensionText(Db);
    vertical(0, db, xe - 5, Y0 + 1);
    maker.Line(xe - 4, Y0, xe - 4, Y0 + maker.TextWidth(db));
    maker.TextEx(1, QStringLiteral("1:1"), XC - (Wt + Hb) * S / 2 - 1, Y0 + Hb * S / 2 + 1, th, 45, 1, 0);
    if (small)
        maker.TextEx(1, QStringLiteral("1:1"), XC + (Wb + xk) * S / 2 + th, Y0 - (L + yk) * S - th, th, 45, 1, 0);
    else
        // The pit's lower side, from its corner down to its bottom, named beside it in the soil.
        roundsheet::SlopeTextBeside(maker, first, {XC + xk * S, Y0 + yk * S}, {XC + Wp / 2 * S, Y0 - L * S},
                                    {XC, Y0 + yk * S}, 45);

    // The widths under the section.
    const double yb = Y0 - L * S - th;
    auto horizontal = [&](const QString& text, double x) { maker.TextEx(1, text, x, yb - 1, th, 0, 1, 0); };
    if (!small) {
        maker.Line(XC - Wb / 2 * S, Y0 - Db * S, XC - Wb / 2 * S, yb - 3);
        maker.Line(XC, Y0 - Db * S, XC, yb - 3);
        maker.Line(XC + Wp / 2 * S, Y0 - L * S, XC + Wp / 2 * S, yb - 3);
        // Each half drawn is dimensioned from the axis with the half it spans, so that the number is the
        // distance between its ticks.
        DrawDimensionLine(maker, XC - Wb / 2 * S, yb - 2, XC, yb - 2);
        DrawDimensionLine(maker, XC, yb - 2, XC + Wp / 2 * S, yb - 2);
        horizontal(DimensionText(Wb / 2), XC - Wb * S / 4);
        horizontal(DimensionText(Wp / 2), XC + Wp * S / 4);
    } else {
        maker.Line(XC - Wb / 2 * S, Y0 - Db * S, XC - Wb / 2 * S, yb - 3);
        maker.Line(XC + Wb / 2 * S, Y0 - Db * S, XC + Wb / 2 * S, yb - 3);
        DrawDimensionLine(maker, XC - Wb / 2 * S, yb - 2, XC + Wb / 2 * S, yb - 2);
        horizontal(DimensionText(Wb), XC);
    }

    // The natural ground at the invert level either side.
    const double band = std::min(w * S, 4.0);
    auto ground = [&](double x1, double x2, double angle) {
        maker.Line(x1, Y0, x2, Y0);
        // When the bed reaches past the frame the strip would be turned inside out, so it is left
        // unhatched.
        if (x2 > x1) {
            TPosArray strip;
            maker.Hatch(Fill(strip, {{x1, Y0}, {x2, Y0}, {x2, Y0 - band}, {x1, Y0 - band}}), 4, 0.6, angle);
        }
    };
    ground(rect.Left, xe, Pi / 4);
    ground(XC + (Wt / 2 + Hb) * S, rect.Right, -Pi / 4);

    // The pipe: the inner circle, the outer one (its left half when the inlet head is raised), the ring
    // hatched between them.
    const double yc = Y0 + R * S;
    maker.Circle(XC, yc, R * S);
    if (raised)
        maker.Arc(XC, yc, (R + w) * S, 90, 270);
    else
        maker.Circle(XC, yc, (R + w) * S);
    {
        // k counts half turns: the ring starts at the top and goes over the left side to 270°, or
        // all the way round to 450°.
        const double k = raised ? 1 : 2;
        const int32_t steps = std::max<int32_t>(1, int32_t(std::ceil((R + w) * k * Pi * S)));
        TPosArray ring;
        // The ring is one outline, out along the outer circle and back along the inner one. The
        // second loop must run backwards, or the joining sides would cross the ring.
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = (90 + i * k * 180 / steps) * Pi / 180;
            ring.AddPos({XC + std::cos(t) * (R + w) * S, yc + std::sin(t) * (R + w) * S});
        }
        for (int32_t i = steps; i >= 0; --i) {
            const double t = (90 + i * k * 180 / steps) * Pi / 180;
            ring.AddPos({XC + std::cos(t) * R * S, yc + std::sin(t) * R * S});
        }
        maker.Hatch(ring, 1, 0.4, Pi / 4);
    }
    // The opening's diameter at 30° and the wall thickness beside it.
    const double ym = Y0 + M / 2 * S;
    DrawDimensionLine(maker, XC - Cos30 * M / 2 * S, ym - Sin30 * M / 2 * S, XC + Cos30 * M / 2 * S,
                      ym + Sin30 * M / 2 * S);
    maker.TextEx(1, DimensionText(M), XC, ym + 1, th, 30, 1, 0);
    // The point where the 30° diameter meets the opening, at M/2 + M/2 · 0.5 above the tray; q2
    // lies one wall thickness further along the same radius, so the short dimension measures the
    // wall square to it.
    const TCadPos q{XC + Cos30 * M / 2 * S, Y0 + (M + M * Sin30) / 2 * S};
    const TCadPos q2{q.X + Cos30 * w * S, q.Y + Sin30 * w * S};
    DrawDimensionLine(maker, q.X, q.Y, q2.X, q2.Y);
    // The wall is written in whole millimetres: 0.1 m gives 100.
    const QString wall = Format(QStringLiteral("%1.0f"), {w * 1000});
    maker.TextEx(0, wall, q2.X + 1, q2.Y + 1, th, 0, 1, 0);
    maker.Line(q2.X, q2.Y, q2.X + maker.TextWidth(wall) + 2, q2.Y);
    if (raised) {
        // The raised link's mouth on the right half.
        maker.Arc(XC, ym, M / 2 * S, -90, 90);
        maker.Arc(XC, ym, Rm * S, -90, 90);
        const int32_t steps = std::max<int32_t>(1, int32_t(std::ceil(Rm * Pi * S)));
        TPosArray ring;
        for (int32_t i = 0; i <= steps; ++i) {
            const double t = (-90 + i * 180.0 / steps) * Pi / 180;
            ring.AddPos({XC + std::cos(t) * Rm * S, ym + std::sin(t) * Rm * S});
        }
        for (int32_t i = steps; i >= 0; --i) {
            const double t = (-90 + i * 180.0 / steps) * Pi / 180;
            ring.AddPos({XC + std::cos(t) * M / 2 * S, ym + std::sin(t) * M / 2 * S});
        }
        maker.Hatch(ring, 1, 0.4, Pi / 4);
        DrawDimensionLine(maker, XC - Cos30 * R * S, yc + Sin30 * R * S, XC + Cos30 * R * S,
                          yc - Sin30 * R * S);
        maker.TextEx(1, DimensionText(2 * R), XC, yc + 1, th, -30, 1, 0);
    }
    DrawDashDotLine(maker, XC, Y0 + Rm * S + 10, XC, Y0 - L * S - 10, 12, 6);
}
