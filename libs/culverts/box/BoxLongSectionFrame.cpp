/*
 * Draws the parts of a box culvert's longitudinal section onto the sheet: links, bedding,
 * footings, foundation strips and their marks. SetUp comes first, since each drawing method reads
 * its origin, scales and slope. StartLinks and Sections move the pipe cursor u along by reference,
 * and the foundation cursor fc follows for Basis 1. The bedding outline is a buffer passed from
 * the left EndFooting through Sections to the right EndFooting, which hatches and empties it.
 * Block and foundation marks are drawn at a first position and kept in Labels until PlaceLabels
 * shifts them, so that call belongs after the last outline.
 */
#include "culverts/box/BoxLongSectionFrame.h"

#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLongSectionOrigin.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/surface/CadSurf.h"

#include <algorithm>
#include <cmath>

void TBoxLongFrame::Hidden(double u1, double w1, double u2, double w2) const {
    const TCadPos a = B(u1, w1), b = B(u2, w2);
    DrawDashedLine(Maker, a.X, a.Y, b.X, b.Y, 2, 1);
}

void TBoxLongFrame::Piece(double u, double length, double height) {
    Piece(u, length, height, T);
}

void TBoxLongFrame::Piece(double u, double length, double height, double slab) {
    Variant.DrawPipeSectionInLongSection(Maker, Xo, Yo, Kx, Ky, Z0, S, u, slab, length, height);
    // Draws nothing until StartMarks has been called; links drawn earlier get no level mark.
    Mark(u + length / 2);
}

// An offset normal to the pipe has a downward part depth/P and a sideways part depth·S/P. The
// first lowers the level, the second moves the start; on a level pipe they become depth and 0.
void TBoxLongFrame::Strip(double u, double depth, double length, double thickness) const {
    Variant.DrawHatchedStrip(Maker, Xo, Yo, Kx, Ky, Z0 - depth / P, S, u + depth * S / P, length, thickness,
                             -std::numbers::pi / 4);
}

void TBoxLongFrame::FoundationStrip(double zf, double fc, double length, double thickness) const {
    Variant.DrawHatchedStrip(Maker, Xo, Yo, Kx, Ky, zf, S, fc, length, thickness, -std::numbers::pi / 4);
}

void TBoxLongFrame::BlockMark(const QString& text, double um, double hm, double wall,
                              std::initializer_list<double> roofs) {
    BlockMark(text, um, hm, wall, roofs, hm);
}

// hm sets the height of the text and roof the height where the leaders end, so a mark can stand at
// one height and point to roofs at another.
void TBoxLongFrame::BlockMark(const QString& text, double um, double hm, double wall,
                              std::initializer_list<double> roofs, double roof) {
    const double h = Maker.TextHeight;
    const double x = Xo + Kx * um, y = Yo + Ky * (Z0 + um * S + wall + hm) + 2 * h;
    culvertsheet::TShelfLabel label;
    label.Text = Maker.Text(text, x, y);
    label.Shelf = Maker.Line(x, y - 0.5, x + Maker.TextWidth(text), y - 0.5);
    for (double uc : roofs)
        label.Leaders.push_back(Maker.Line(x, y - 0.5, Xo + Kx * uc, Yo + Ky * (Z0 + uc * S + roof + wall)));
    Labels.Add(std::move(label));
}

void TBoxLongFrame::FoundationMark(const QString& text, double zf, double fc, double depth,
                                   std::initializer_list<double> points, double lines) {
    const double h = Maker.TextHeight;
    const double x = Xo + Kx * fc, y = Yo + Ky * (zf + fc * S - depth) - lines * h;
    culvertsheet::TShelfLabel label;
    // The text starts 1 mm inside a shelf 2 mm longer than itself, which leaves 1 mm free at both
    // ends. The leaders start 0.1 m below the foundation level, inside the block.
    label.Text = Maker.Text(text, x + 1, y + 1);
    label.Shelf = Maker.Line(x, y, x + Maker.TextWidth(text) + 2, y);
    for (double uc : points)
        label.Leaders.push_back(Maker.Line(Xo + Kx * uc, Yo + Ky * (zf + uc * S - 0.1), x, y));
    Labels.Add(std::move(label));
}

void TBoxLongFrame::FoundationUnderSections(TReconstructingCulvertVariant& v, int32_t basis, double zf,
                                            double& fc, bool leftPortalKept, bool rightPortalKept,
                                            double g) const {
    // With S above 0 the left end takes the outlet head's setback and the right end the inlet
    // head's; otherwise the other way round.
    const bool rising = S > 0;
    if (basis == 1) {
        if (!rightPortalKept) {
            // From fc = 10 the strip covers 10.03 to 12.04 and the cursor ends at 12.07.
            fc += 0.03;
            FoundationStrip(zf, fc, 2.01, 0.2);
            fc += 2.04;
        }
    } else if (basis == 3) {
        // Sections leaves fc alone for this basis, so the strip starts where the caller set the
        // cursor. The right strip of a reconstruction ignores fc and is measured from the retained
        // length.
        if (!v.IsReconstruction()) {
            FoundationStrip(zf, fc, v.GetTotalLength() - v.GetInletHeadSetback() - v.GetOutletHeadSetback() - 2.06, 0.4);
        } else {
            if (!leftPortalKept)
                FoundationStrip(zf, fc,
                                v.GetInletEndOffset() - v.GetLeftKeptLength() -
                                    (rising ? v.GetOutletHeadSetback() : v.GetInletHeadSetback()) - 1.06,
                                0.4);
            if (!rightPortalKept)
                FoundationStrip(zf, v.GetRightKeptLength() + g + (0.01 + T) * S / P,
                                v.GetOutletEndOffset() - v.GetRightKeptLength() -
                                    (rising ? v.GetInletHeadSetback() : v.GetOutletHeadSetback()) - 1.03,
                                0.4);
        }
    }
}

// Both branches move u by 2.07 in all, so the sections start at the same place either way. From u
// = 0 the tall links cover 0.03–1.03 and 1.04–2.04, with the mark at 1.035 between them and
// leaders to their centres, 0.53 and 1.54. The single link covers 0.035–2.035.
void TBoxLongFrame::StartLinks(double& u, bool tall, double tallSlab, const QString& mark, double tallMark,
                               double wall) {
    if (tall) {
        u += 0.03;
        Piece(u, 1.0, 2.5, tallSlab);
        u += 1.01;
        Piece(u, 1.0, 2.5, tallSlab);
        u += 1.03;
        BlockMark(mark, u - 1.035, tallMark, wall, {u - 1.54, u - 0.53}, 2.5);
    } else {
        u += 0.035;
        Piece(u, 2.0, 2.0);
        u += 2.035;
        BlockMark(mark, u - 1.035, 2.0, wall, {u - 1.54});
    }
}

void TBoxLongFrame::Sections(TReconstructingCulvertVariant& v, int32_t basis, double width, double height,
                             double roof, double wall, double zf, double depth, double& u, double& fc,
                             TPosArray& footing, double bedTop, double bedBottom, bool rightPortalKept,
                             double g, const TBoxSectionMarks& marks,
                             const std::function<void(double& fc, bool first)>& foundation4) {
    const TCulvertSegments& list = v.Segments();
    const int32_t n = int32_t(list.size());
    const bool recon = v.IsReconstruction();
    auto anyCount = [&](int32_t from, int32_t to) {
        return std::any_of(list.begin() + from, list.begin() + to, [](const TCulvertSegment& r) { return r.Count != 0; });
    };
    for (int32_t i = 0; i < n; ++i) {
        const TCulvertSegment& record = list[size_t(i)];
        if (recon && record.Length > 0 && i == n / 2) {
            // The left new part ends here: its footing and bedding are closed, the right part starts behind
            // the retained pipe.
            if (footing.RowCount() > 0) {
                // These two points close the outline which the left EndFooting began. It must be
                // hatched and emptied before the right part adds its own points to the same
                // buffer.
                Append(footing, {{u, -bedBottom}, {u, -bedTop}});
                Variant.HatchConcrete(Maker, footing);
                footing.Clear();
            }
            if (anyCount(0, i))
                Mark(u);
            // With 6 m kept on the right, a retained portal of 1.2 m and g = 0.03, u becomes 4.83
            // and the new bedding starts at 4.80, the edge of the retained part.
            u = v.GetRightKeptLength() - (rightPortalKept ? v.GetHeadPortalLength() : 0.0) + g;
            if (basis == 1)
                fc = u + (0.01 + T) * S / P;
            // Top before bottom, the reverse of the closing pair above, so that the outline runs
            // on into the right EndFooting's points without crossing itself.
            Append(footing, {{u - g, -bedTop}, {u - g, -bedBottom}});
            if (anyCount(i, n))
                Mark(u);
        }
        // Checked before the count is looked at, so an unknown length raises even for a record
        // with no sections.
        const int32_t kind = boxdraw::SectionKind(record.Length);
        for (int32_t c = 0; c < record.Count; ++c) {
            const bool first = c == 0;
            // The links and their joints add up to the section length: 1 + 0.01 + 1 + 0.01 + 1 or
            // 1 + 0.02 + 2 makes 3.02, and below 4 · 1 + 3 · 0.01 or 2 + 0.03 + 2 makes 4.03. A
            // change to one joint shifts whatever follows.
            if (kind == 3) {
                Piece(u, 1.0, height);
                u += 1.0;
                if (first)
                    BlockMark(marks.First3, u, height, wall, {u - 0.5}, roof);
                if (width > 2.5) {
                    for (int32_t k = 0; k < 2; ++k) {
                        u += 0.01;
                        Piece(u, 1.0, height);
                        u += 1.0;
                    }
                } else {
                    u += 0.02;
                    Piece(u, 2.0, height);
                    u += 2.0;
                    if (first)
                        BlockMark(marks.Second3, u, 2.0, wall, {u - 1.0});
                }
                if (basis == 1) {
                    // From fc = 0 the blocks cover 0–1.5 and 1.52–3.02, and the leaders start at
                    // 0.77 and 2.27.
                    FoundationStrip(zf, fc, 1.5, 0.2);
                    FoundationStrip(zf, fc + 1.52, 1.5, 0.2);
                    fc += 3.02;
                    if (first)
                        FoundationMark(marks.Foundation3, zf, fc, depth, {fc - 2.25, fc - 0.75});
                }
            } else {
                if (width > 2.5) {
                    Piece(u, 1.0, height);
                    u += 1.0;
                    if (first)
                        BlockMark(marks.First4, u, height, wall, {u - 0.5}, roof);
                    for (int32_t k = 0; k < 3; ++k) {
                        u += 0.01;
                        Piece(u, 1.0, height);
                        u += 1.0;
                    }
                } else {
                    Piece(u, 2.0, height);
                    u += 2.0;
                    if (first)
                        BlockMark(marks.First4, u, 2.0, wall, {u - 1.0});
                    u += 0.03;
                    Piece(u, 2.0, height);
                    u += 2.0;
                }
                // The callback has to move fc past its own section; the loop adds only the joint g
                // afterwards.
                if (basis == 1)
                    foundation4(fc, first);
            }
            u += g;
            if (basis == 1)
                fc += g;
        }
    }
    // Each section added a joint behind it; the last one has no neighbour, so its joint is taken
    // back. If the right half of a reconstruction is empty, this returns u to the edge of the
    // retained part.
    u -= g;
    if (basis == 1)
        fc -= g;
}

void TBoxLongFrame::EndFooting(bool left, double u, double depth, double length, double slab, double gap,
                               double frost, double reach, bool textAtFullReach, TPosArray& footing, double bedTop,
                               double bedBottom) {
    // The slope of the footing's sides, degrees: 1:0.75.
    static const double slope = std::atan(4.0 / 3.0) * 180 / std::numbers::pi;
    const double d = left ? 1.0 : -1.0;
    // With depth 2, frost 1.9, length 1.5 and reach 3, dmax is 2.15 and full is 0.75 · 2.15 + 1.5
    // = 3.1125, so the reach cuts the side at E = 3.
    const double dmax = std::max(depth, frost + 0.25), full = 0.75 * dmax + length;
    const double E = std::min(full, reach), bottom = 1.5 + gap + slab;
    if (left) {
        // The left footing leaves the outline open at the bedding's bottom. The right one
        // continues from there in the same turning direction, ending at the bedding's top.
        Append(footing, {{u + 1, -bedTop}, {u + 1, -bottom}, {u, -bottom}, {u, -dmax}, {u + length, -dmax},
                         {u + E, -bedBottom}});
    } else {
        Append(footing, {{u - E, -bedBottom}, {u - length, -dmax}, {u, -dmax}, {u, -bottom}, {u - 1, -bottom},
                         {u - 1, -bedTop}});
        Variant.HatchConcrete(Maker, footing);
        footing.Clear();
    }
    Hidden(u, -bottom, u + d * (0.75 * (dmax - T - (1.5 + gap)) + length), -bottom);
    // Only the text's starting point may use the full reach; top and foot describe the side as
    // drawn, ending at E, and SlopeLabel clears the text from that.
    const TCadPos corner = B(u + d * (textAtFullReach ? full : E), -bedBottom);
    const TCadPos top = B(u + d * E, -bedBottom), foot = B(u + d * length, -dmax);
    if (left)
        boxdraw::SlopeLabel(Maker, QStringLiteral("1:0.75"), 2, {corner.X - 2, corner.Y}, slope, top, foot);
    else
        boxdraw::SlopeLabel(Maker, QStringLiteral("1:0.75"), 0, {corner.X + 2, corner.Y - 2}, -slope, top, foot);
    // Strips run to the right from their start, so under the right head the 1 m block begins at u
    // − 1 to end at the face.
    Strip(left ? u : u - 1, gap + slab, 1.0, 1.5);
}

void TBoxLongFrame::PlaceLabels() {
    Labels.Place(Maker, View);
    culvertsheet::PlaceNotedTexts(Maker, First);
    culvertsheet::ClearStrokesThroughTexts(Maker, First);
    Labels.PlaceAgain(Maker, View);
}

// Z0 and T are not set here and stay 0 until the caller gives them. StartMarks must follow this
// call, because the marks copy the origin, scales and P. A scale of 0.01 gives 10 mm per metre; a
// gradient of 20 gives S = 0.02.
void TBoxLongFrame::SetUp(const TCadFrame& rect, double scaleH, double scaleV) {
    View = rect;
    Kx = 1000 * scaleH;
    Ky = 1000 * scaleV;
    S = Variant.GetGradient() / 1000;
    P = std::sqrt(1 + S * S);
    const TCadPos origin = LongSectionOrigin(Variant, rect, Kx, Ky);
    Xo = origin.X;
    Yo = origin.Y;
}

void TBoxLongFrame::HeadFootingLines(double inner, double outer, double footing, double h1) const {
    // The toe points away from the pipe on either side: inner 5, outer 3 and footing 1 put it at
    // 2.25, while inner −5 and outer −3 put it at −2.25.
    const double toe = inner > outer ? outer - 0.75 * footing : outer + 0.75 * footing;
    auto along = [&](double a, double b, double w) { Hidden(std::max(a, b), w, std::min(a, b), w); };
    along(inner, outer, -(h1 + footing));
    Hidden(inner, -(h1 + footing), inner, 0);
    Hidden(outer, -h1, outer, 0);
    along(inner, toe, -h1);
    Hidden(outer, -(h1 + footing), toe, -h1);
}
