// The drawings of the standard round pipe: the longitudinal section with its two ends.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsLongSectionOrigin.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/round/CulvertsRoundCulvertVariant.h"
#include "culverts/round/RoundHeadRowFields.h"
#include "culverts/round/RoundLevelMarks.h"
#include "culverts/round/RoundPitSlopeText.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
// How far along its shelf a foundation blocks' or a link's mark may slide off what stands in its way (sheet mm).
constexpr double ShelfMarkSlide = 60;
// The steps of that slide tried in turn for a place whose leaders strike no text (sheet mm).
constexpr double ShelfMarkStep = 0.5;
// How much further over (under) what stands in its way such a mark may go for its leaders to strike no text.
constexpr double ShelfMarkRise = 10;

// The head row's fields.
using namespace roundheadrow;

// The marks of a link row: nine 15-character fields 19 bytes apart from 252.
enum TLinkMark {
    LinkMark3,
    BlockMark3,
    LinkMark2,
    BlockMark4A,
    BlockMark4B,
    LinkMark5A,
    LinkMark5B,
    BlockMark5A,
    BlockMark5B
};

QString LinkRowMark(const TLibraryRow& row, TLinkMark mark) {
    const int32_t offset =
        TRoundCulvertVariant::LinkPairsOffset + int32_t(mark) * TRoundCulvertVariant::PairSize;
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
}

// The sizes of one end's head row.
struct THeadSizes {
    double MH, FL, FD, WL, G, HL, HU;
};

THeadSizes HeadSizesOf(const TLibraryRow& row) {
    return {row.Metres(MouthHeight),
            row.Metres(FootingLength),
            row.Metres(FootingDepth),
            row.Metres(WingLength),
            row.Metres(WingFullHeight) - row.Metres(HeadLowerHeight),
            row.Metres(HeadLowerHeight),
            row.Metres(HeadUpperHeight)};
}

} // namespace

double TRoundCulvertVariant::DrawnSectionLength(double length) {
    if (length < 3.001)
        return 3.0;
    if (length < 4.011)
        return 4.01;
    if (length < 5.011)
        return 5.01;
    throw Exception(QStringLiteral("Секций длиной ") + FloatToStr(length) + QStringLiteral(" не существует"));
}

// The values one longitudinal section shares between its pipe run and its ends. A point of the
// structure is (s, d): station s along the tray from the road axis and depth d below the tray.
struct TRoundLongSection {
    TRoundLongSection(TRoundCulvertVariant& variant, TDwgMaker& maker) : Variant(variant), Maker(maker) {}

    TRoundCulvertVariant& Variant;
    TDwgMaker& Maker;
    double X0 = 0, Y0 = 0, Kx = 0, Ky = 0, I = 0, Q = 1, H0 = 0;
    double D = 0, T = 0, F = 0, G = 0, C = 1.7, W = 0, Frost = 0;
    int32_t Basis = 0, N = 1;
    bool Rail = false, Reconstruction = false;
    THeadSizes Left{}, Right{};
    // Stations: the left end of the structure and the running station of the pipe run.
    double S0 = 0, S = 0;
    // The work list and the foundation outline list.
    TPosArray Work, Foundation;

    TCadPos At(double s, double d) const {
        return {X0 + Kx * (s + d * I) / Q, Y0 + Ky * (H0 + (s * I - d) / Q)};
    }
    void Add(TPosArray& list, std::initializer_list<std::pair<double, double>> points) const {
        for (const auto& [s, d] : points)
            list.AddPos(At(s, d));
    }
    // A closed outline of width 0 in the work list, hatched with Pattern at scale 0.4 and Angle when
    // Pattern is not 0; the list is emptied again.
    void Outline(std::initializer_list<std::pair<double, double>> points, int32_t pattern = 0,
                 double angle = Pi / 4) {
        Work.Clear();
        Add(Work, points);
        Maker.Polyline(Work, true, 0);
        if (pattern)
            Maker.Hatch(Work, pattern, 0.4, angle);
        Work.Clear();
    }
    void Dashed(double s1, double d1, double s2, double d2) const {
        const TCadPos a = At(s1, d1), b = At(s2, d2);
        DrawDashedLine(Maker, a.X, a.Y, b.X, b.Y, 2, 1);
    }
    void Line(double s1, double d1, double s2, double d2) const {
        const TCadPos a = At(s1, d1), b = At(s2, d2);
        Maker.Line(a.X, a.Y, b.X, b.Y);
    }
    // A strip whose top edge starts at (s, d) and runs Length along the tray, Thickness deep, hatched
    // with pattern 1 at -45°.
    void Strip(double s, double d, double length, double thickness) const {
        Variant.DrawHatchedStrip(Maker, X0, Y0, Kx, Ky, H0 - d * Q, I, s + d * I, length, thickness, -Pi / 4);
    }
    // The foundation outline filled as concrete, then emptied.
    void FillFoundation() {
        Variant.HatchConcrete(Maker, Foundation);
        Foundation.Clear();
    }
};

// ------------------------------------------------------------------------------ longitudinal section

void TRoundCulvertVariant::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                           double scaleH, double scaleV) {
    const TViewTextClearance clearance(maker, rect);
    // The view's first entity: the level marks and dimensions it notes are placed from there on.
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    if (!DrawLongSectionBase(maker, rect, left, top, scaleH, scaleV))
        return;
    TCulvert* culvert = GetCulvertObject();

    TRoundLongSection ls(*this, maker);
    ls.Kx = scaleH * 1000;
    ls.Ky = scaleV * 1000;
    ls.I = GetGradient() / 1000;
    ls.Q = std::sqrt(1 + ls.I * ls.I);
    ls.H0 = GetChannel();
    ls.D = FHoleHeight;
    ls.T = GetWallThickness();
    ls.F = GetFoundationDepth();
    ls.G = GetJointGap();
    ls.C = GetHeadPortalLength();
    ls.W = CheckedCulvertSize(GetPipeRecordDimension());
    ls.Basis = FBasisType;
    ls.N = FHoleCount;
    ls.Rail = IsRail();
    ls.Reconstruction = IsReconstruction();
    ls.Frost = culvert->FrostZone();
    const bool rising = ls.I > 0;
    TLibraryRow leftRow(HeadRowSize), rightRow(HeadRowSize), linkRow(LinkRowSize);
    FindHeadRecord(leftRow, rising ? FOutletHeadType : FInletHeadType, false);
    FindHeadRecord(rightRow, rising ? FInletHeadType : FOutletHeadType, false);
    FindLinkRecord(linkRow);
    ls.Left = HeadSizesOf(leftRow);
    ls.Right = HeadSizesOf(rightRow);

    // The origin of the base drawing, so that the structure stands on its ground lines.
    const TCadPos origin = LongSectionOrigin(*this, rect, ls.Kx, ls.Ky);
    ls.X0 = origin.X;
    ls.Y0 = origin.Y;
    ls.S0 = -GetInletEndOffset();

    const double t = ls.T, F = ls.F, g = ls.G, c = ls.C, h = maker.TextHeight;
    DrawLongSectionLeftEnd(ls);
    ls.S = ls.S0 + ls.Left.WL + c + g;

    // The pipe run.
    TRoundLevelMarks marks(*this, maker, ls.X0, ls.Y0, ls.Kx, ls.Ky, ls.I, true);
    auto sheetX = [&](double a) { return ls.X0 + a * ls.Kx; };
    auto sheetY = [&](double a, double z) { return ls.Y0 + (ls.H0 + a * ls.I + z) * ls.Ky; };
    // The marks on shelves with leaders to what they name: the foundation blocks' marks under the
    // foundation, the links' marks over the pipe. They are written once the ends are drawn and the level
    // marks and dimensions the view noted are placed, so that each finds its place by where those stand:
    // where the pit of an end, a mark or a level mark's stroke stands in the way, a mark slides along its
    // shelf's line to the nearest place clear of them.
    struct TShelfMark {
        QString Text;
        // Where the shelf's left end stands as drawn at first, and how far the text starts past it and
        // stands over it.
        TCadPos At;
        double Lead, Over;
        // How much longer than the text the shelf runs, and the points its leaders go to.
        double Longer;
        std::vector<TCadPos> Targets;
        // 1: the mark stands over what it names and rises past what is in its way; -1: under it, sinking.
        int Direction;
        // What the mark was written as: its text, its shelf and its leaders (one a target).
        TDwgText* Written = nullptr;
        TDwgLine* Shelf = nullptr;
        std::vector<TDwgLine*> Leaders;
    };
    std::vector<TShelfMark> shelfMarks;
    auto blockMark = [&](const QString& text, double a, std::initializer_list<double> leaders) {
        TShelfMark m{text, {sheetX(a), sheetY(a, -F) - 2 * h}, 1, 1, 2, {}, -1};
        for (double b : leaders)
            m.Targets.push_back({sheetX(b), sheetY(b, -(t + 0.11))});
        shelfMarks.push_back(std::move(m));
    };
    auto linkMark = [&](const QString& text, double a, double b) {
        shelfMarks.push_back(
            {text, {sheetX(a), sheetY(a, ls.D + t) + 2 * h - 0.5}, 0, 0.5, 0, {{sheetX(b), sheetY(b, ls.D + t)}}, 1});
    };
    // The leader of a mark to Target from the end of its shelf, from Left to Right, on the target's side.
    auto leaderOf = [](const TCadPos& target, double left, double right, double y) {
        return culvertsheet::TStroke{target.X, target.Y, 2 * target.X > left + right ? right : left, y};
    };
    // Whether a leader of M, its shelf from Left to Right at height Y, runs through the letters of a text
    // drawn before it (but its own, where written) or of its own text, Width long, Over the shelf from
    // Lead past its left end.
    auto leadersStrike = [&](const TShelfMark& m, double left, double right, double y, double width) {
        const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
        const culvertsheet::TTextSpot own{left + m.Lead, y + m.Over, width, h, 0};
        const TEntityCollection* entities = maker.Block ? &maker.Block->Entities() : nullptr;
        for (const TCadPos& target : m.Targets) {
            const culvertsheet::TStroke k = leaderOf(target, left, right, y);
            const TCadFrame reach{std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::max(k.X1, k.X2),
                                  std::max(k.Y1, k.Y2)};
            bool struck = false;
            texts.Index.ForEachNear(reach, 0, [&](size_t i) {
                if (m.Written && entities && entities->GetEntity(texts.Entities[i]) == m.Written)
                    return;
                struck = struck || culvertsheet::CrossesLetters(k, texts.Index.Box(i));
            });
            if (struck || culvertsheet::ThroughLetters(own, k))
                return true;
        }
        return false;
    };
    // What of the view is M's own once written: its text, shelf and leaders, in nothing's way of its own.
    auto ownOf = [](const TShelfMark& m) {
        std::vector<const TEntity*> own;
        if (m.Written) {
            own = {m.Written, m.Shelf};
            own.insert(own.end(), m.Leaders.begin(), m.Leaders.end());
        }
        return own;
    };
    // Whether M, written, stands clear of what is drawn with its leaders striking no text.
    auto standsClear = [&](const TShelfMark& m) {
        const TCadPos at = m.Written->BaseLineStart();
        const double width = culvertsheet::MeasuredTextWidth(maker, m.Text);
        const TVec3 a = m.Shelf->StartPoint(), b = m.Shelf->EndPoint();
        return culvertsheet::MarkTextClear(maker, width, h, at.Y, at.X, m.Over, ownOf(m)) &&
               !leadersStrike(m, std::min(a.X, b.X), std::max(a.X, b.X), a.Y, width);
    };
    // Writes M at the nearest place to where it stands (as drawn at first, or as written) that keeps it clear
    // of what is drawn, or moves it there when written.
    auto drawShelfMark = [&](TShelfMark& m) {
        const double width = culvertsheet::MeasuredTextWidth(maker, m.Text);
        const double shelf = maker.TextWidth(m.Text) + m.Longer;
        const std::vector<const TEntity*> own = ownOf(m);
        TCadPos p = m.At;
        if (m.Written) {
            const TVec3 a = m.Shelf->StartPoint(), b = m.Shelf->EndPoint();
            p = {std::min(a.X, b.X), a.Y};
        }
        // The nearest place, tried along the shelf's line in steps of ShelfMarkStep either way, at each step
        // where it stands or as far over (under) what is in its way as PlaceMarkText takes it and then
        // further by steps up to ShelfMarkRise, at which the text stands clear of what is drawn and the
        // leaders strike no text; where there is none, the nearest clear of what is drawn but the strokes
        // its text rises along (PlaceMarkText).
        std::optional<culvertsheet::TMarkPlace> kept;
        double keptMove = 0;
        std::vector<double> rises;
        for (double step = 0; step <= ShelfMarkSlide && !(kept && step >= keptMove); step += ShelfMarkStep)
            for (const double x : {p.X + m.Lead - step, p.X + m.Lead + step}) {
                rises.assign(1, 0.0);
                const culvertsheet::TMarkPlace at =
                    culvertsheet::PlaceMarkText(maker, width, h, p.Y + m.Over, x, x, x, m.Over, m.Direction, own);
                if (std::fabs(at.Left - x) < 1e-9)
                    for (double more = 0; more <= ShelfMarkRise; more += ShelfMarkStep)
                        rises.push_back(at.Rise + m.Direction * more);
                for (const double rise : rises) {
                    const double move = std::hypot(step, rise);
                    if (std::fabs(rise) > ShelfMarkSlide || (kept && move >= keptMove))
                        continue;
                    if (culvertsheet::MarkTextClear(maker, width, h, p.Y + rise + m.Over, x, m.Over, own) &&
                        !leadersStrike(m, x - m.Lead, x - m.Lead + shelf, p.Y + rise, width)) {
                        kept = culvertsheet::TMarkPlace{x, rise};
                        keptMove = move;
                    }
                }
            }
        const culvertsheet::TMarkPlace place =
            kept ? *kept
                 : culvertsheet::PlaceMarkText(maker, width, h, p.Y + m.Over, p.X + m.Lead,
                                               p.X + m.Lead - ShelfMarkSlide, p.X + m.Lead + ShelfMarkSlide, m.Over,
                                               m.Direction, own);
        const double dx = place.Left - m.Lead - p.X, dy = place.Rise;
        p.X += dx;
        p.Y += dy;
        const double right = p.X + shelf;
        if (m.Written) {
            // Moved: the text and shelf go, each leader's end on the shelf going with them.
            m.Written->Move(dx, dy);
            m.Shelf->SetStartPoint({p.X, p.Y, 0});
            m.Shelf->SetEndPoint({right, p.Y, 0});
            for (size_t i = 0; i < std::min(m.Leaders.size(), m.Targets.size()); ++i) {
                const culvertsheet::TStroke k = leaderOf(m.Targets[i], p.X, right, p.Y);
                m.Leaders[i]->SetStartPoint({k.X1, k.Y1, 0});
                m.Leaders[i]->SetEndPoint({k.X2, k.Y2, 0});
            }
            culvertsheet::TextsMoved();
            return;
        }
        m.Written = maker.Text(m.Text, p.X + m.Lead, p.Y + m.Over);
        m.Shelf = maker.Line(p.X, p.Y, right, p.Y);
        // Each leader starts from the shelf's end on its target's side, so that it keeps off the text over
        // the shelf wherever the mark slid to.
        for (const TCadPos& target : m.Targets) {
            const culvertsheet::TStroke k = leaderOf(target, p.X, right, p.Y);
            m.Leaders.push_back(maker.Line(k.X1, k.Y1, k.X2, k.Y2));
        }
    };
    auto link = [&](double s, double length) {
        DrawPipeSectionInLongSection(maker, ls.X0, ls.Y0, ls.Kx, ls.Ky, ls.H0, ls.I, s, t, length, ls.D);
    };
    const bool blocks = ls.Basis == 1;
    const int32_t groups = int32_t(FSegments.size());
    for (int32_t k = 0; k < groups; ++k) {
        const TCulvertSegment& group = FSegments[size_t(k)];
        if (ls.Reconstruction && group.Length > 0 && k == groups / 2) {
            if (ls.Foundation.RowCount() > 0) {
                ls.Add(ls.Foundation, {{ls.S, F}, {ls.S, F - 0.1}});
                ls.FillFoundation();
            }
            bool before = false, after = false;
            for (int32_t j = 0; j < groups; ++j)
                (j < k ? before : after) |= FSegments[size_t(j)].Count != 0;
            if (before)
                marks.Draw(ls.S);
            const bool rightLinkKept = PortalBlockKept(*this, false);
            ls.S = rightLinkKept ? GetRightKeptLength() - c : GetRightKeptLength() + g;
            ls.Add(ls.Foundation, {{ls.S - g, F - 0.1}, {ls.S - g, F}});
            if (after)
                marks.Draw(ls.S);
        }
        const double length = std::fabs(group.Length);
        for (int32_t j = 1; j <= group.Count; ++j) {
            const double kind = TRoundCulvertVariant::DrawnSectionLength(length);
            const double s = ls.S;
            auto block = [&](double from, double len) { ls.Strip(s + from, t + 0.01, len, 0.2); };
            if (kind == 3.0) {
                link(s, 3);
                marks.Draw(s + 1.5);
                if (blocks) {
                    block(-0.01, 1.5);
                    block(1.51, 1.5);
                }
                if (j == 1) {
                    if (blocks)
                        blockMark(LinkRowMark(linkRow, BlockMark3), s + 3, {s + 0.75, s + 2.25});
                    linkMark(LinkRowMark(linkRow, LinkMark3), s + 2, s + 1.5);
                }
            } else if (kind == 4.01) {
                link(s, 2);
                marks.Draw(s + 1);
                link(s + 2.01, 2);
                marks.Draw(s + 3.01);
                if (blocks) {
                    block(-0.01, 1.5);
                    block(1.51, 1.25);
                    block(2.77, 1.25);
                }
                if (j == 1) {
                    if (blocks) {
                        blockMark(LinkRowMark(linkRow, BlockMark4A), s + 1.5, {s + 0.75});
                        blockMark(LinkRowMark(linkRow, BlockMark4B), s + 4.01, {s + 2.125, s + 3.375});
                    }
                    linkMark(LinkRowMark(linkRow, LinkMark2), s + 1.5, s + 1);
                }
            } else {
                link(s, 2);
                marks.Draw(s + 1);
                link(s + 2.01, 3);
                marks.Draw(s + 3.51);
                if (blocks) {
                    block(-0.01, 2);
                    block(2.01, 1.5);
                    block(3.52, 1.5);
                }
                if (j == 1) {
                    if (blocks) {
                        blockMark(LinkRowMark(linkRow, BlockMark5A), s + 2, {s + 1});
                        blockMark(LinkRowMark(linkRow, BlockMark5B), s + 5.01, {s + 2.75, s + 4.25});
                    }
                    linkMark(LinkRowMark(linkRow, LinkMark5A), s + 1.5, s + 1);
                    linkMark(LinkRowMark(linkRow, LinkMark5B), s + 4.01, s + 3.51);
                }
            }
            ls.S = s + kind + g;
        }
    }
    DrawLongSectionRightEnd(ls);
    // The links' marks first, over the pipe, where the view's noted dimensions and level marks then keep
    // clear of them; the blocks' marks once those are placed, under the foundation, clear of them.
    // The texts a level mark's stroke or a dimension placed since came to strike are set clear of it, and
    // then a link's mark that still stands on a stroke or text, or whose leader strikes a text, goes again.
    for (TShelfMark& m : shelfMarks)
        if (m.Direction > 0)
            drawShelfMark(m);
    culvertsheet::PlaceNotedTexts(maker, first);
    culvertsheet::ClearStrokesThroughTexts(maker, first);
    for (TShelfMark& m : shelfMarks)
        if (m.Direction > 0 && m.Written && m.Shelf && !standsClear(m))
            drawShelfMark(m);
    for (TShelfMark& m : shelfMarks)
        if (m.Direction < 0)
            drawShelfMark(m);
}

// ------------------------------------------------------------------------------------------- the ends

namespace {

// The top of the railway kind's cast footing under a head link, below the tray: on type 3 the footing
// depth FD less its 0.1 m under the cast strip; on type 1 the bottom of the two 0.7 m courses of head
// blocks (their top 0.02 m under the head link's wall w, 0.02 m between them), which the footing
// carries; at most the footing's bottom M, where the courses reach it and stand without one.
double RailHeadFootingTop(const TRoundLongSection& ls, double FD, double M) {
    return std::min(M, ls.Basis == 3 ? FD - 0.1 : ls.W + 0.02 + 0.7 + 0.02 + 0.7);
}

} // namespace

void TRoundCulvertVariant::DrawLongSectionLeftEnd(TRoundLongSection& ls) {
    const THeadSizes& r = ls.Left;
    const double s0 = ls.S0, sL = s0 + r.WL, c = ls.C, w = ls.W, F = ls.F, t = ls.T, g = ls.G;
    // Both heads of every kind go down to their row's footing depth FD, the depth the cross-section,
    // the level marks and the works take; deeper only below the frost line.
    const double FD = r.FD;
    const double M = std::max(ls.Frost + 0.25, FD), e = F - t + w + 0.01;
    const bool wingBlockKept = ls.Reconstruction && WingBlockKept(*this, true);
    const bool linkKept = ls.Reconstruction && PortalBlockKept(*this, true);
    const bool frostGoverns = ls.Frost + 0.25 - FD > 0.01;

    ls.Outline({{s0, 0}, {sL, 0}, {sL, -r.HL}, {sL - 0.4, -r.HL}, {s0, -0.2}}, wingBlockKept ? 3 : 0);
    if (ls.Rail) {
        ls.Dashed(s0, r.G, sL, r.G);
        ls.Dashed(s0, 0, s0, r.G + 0.2);
        ls.Dashed(sL, 0, sL, r.G + 0.2);
        ls.Dashed(s0, r.G + 0.2, sL, r.G + 0.2);
    } else if (M - FD > 0.01) {
        ls.Dashed(s0, 0, s0, r.G);
        ls.Dashed(sL, 0, sL, r.G);
        ls.Dashed(s0, r.G, sL, r.G);
    } else {
        ls.Dashed(s0, r.G, sL, r.G);
        ls.Dashed(s0, 0, s0, M);
        ls.Dashed(sL, 0, sL, M);
        ls.Dashed(s0, M, sL, M);
    }
    ls.Outline({{s0, 0}, {s0, 0.2}, {sL - 0.4, 0.2}, {sL - 0.3, 0.5}, {sL, 0.5}, {sL, 0}}, 1);
    if (!wingBlockKept) {
        ls.Foundation.Clear();
        ls.Add(ls.Foundation, {{s0, 0.2}, {s0, 0.5}, {sL - 0.3, 0.5}, {sL - 0.4, 0.2}});
        ls.FillFoundation();
    }
    if (!linkKept) {
        // The head foundation opens the foundation outline.
        if (ls.Rail) {
            const double top = RailHeadFootingTop(ls, FD, M);
            ls.Add(ls.Foundation, {{sL + c, F - 0.1}, {sL + c, top}});
            if (top < M - 1e-9)
                ls.Add(ls.Foundation, {{sL, top}});
        } else {
            ls.Add(ls.Foundation,
                   {{sL + c + g - 0.01, F - 0.1}, {sL + c + g - 0.01, e - 0.1}, {sL + 0.3, e - 0.1}});
            if (ls.Basis != 3) {
                ls.Add(ls.Foundation, {{sL + 0.3, w + 0.8}, {sL + 0.7, w + 0.9}, {sL + 0.7, w + 1.2}});
                const double v = M - (w + 1.2);
                if (frostGoverns)
                    ls.Add(ls.Foundation, {{s0 - v, w + 1.2}, {s0, ls.Frost + 0.25}});
                else
                    ls.Add(ls.Foundation, {{sL, w + 1.2}});
                ls.Line(sL + 0.7, w + 1.2, sL + c + 0.75 * v, w + 1.2);
            } else {
                ls.Add(ls.Foundation, {{sL + 0.3, FD - 0.1}, {sL, FD - 0.1}});
                const double v = M - (FD - 0.1);
                if (frostGoverns)
                    ls.Add(ls.Foundation, {{s0 - v, FD - 0.1}, {s0, ls.Frost + 0.25}});
                ls.Line(sL + 0.3, FD - 0.1, sL + c + 0.75 * v, FD - 0.1);
            }
        }
        if (!ls.Rail || RailHeadFootingTop(ls, FD, M) < M - 1e-9)
            ls.Add(ls.Foundation, {{sL, M}});
        ls.Add(ls.Foundation, {{sL + r.FL, M}, {sL + r.FL + 0.75 * (M - F), F}});
        roundsheet::PitSlopeText(ls.Maker, true, ls.At(sL + r.FL + 0.75 * (M - F), F));
        // The foundation under the head link.
        if (ls.Rail) {
            if (ls.Basis != 3) {
                ls.Strip(sL, w + 0.02, c, 0.7);
                ls.Strip(sL, w + 0.74, c, 0.7);
            } else {
                ls.Strip(sL, w + 0.02, c, FD - w - 0.12);
            }
        } else if (ls.Basis != 3) {
            ls.Outline({{sL, w + 0.02},
                        {sL + 0.3, w + 0.02},
                        {sL + 0.3, w + 0.8},
                        {sL + 0.7, w + 0.9},
                        {sL + 0.7, w + 1.2},
                        {sL, w + 1.2}},
                       1, -Pi / 4);
        } else {
            ls.Outline({{sL, e - 0.1}, {sL + 0.3, e - 0.1}, {sL + 0.3, FD - 0.1}, {sL, FD - 0.1}}, 1,
                       -Pi / 4);
        }
        if (!ls.Rail && ls.Basis == 1) {
            ls.Work.Clear();
            ls.Add(
                ls.Work,
                {{sL + 0.31, w + 0.02}, {sL + 0.45, w + 0.02}, {sL + 0.45, w + 0.22}, {sL + 0.31, w + 0.22}});
            ls.Maker.Polyline(ls.Work, true, 0);
            ls.Maker.Hatch(ls.Work, 1, 0.4, Pi / 4);
            ls.Maker.Hatch(ls.Work, 1, 0.4, -Pi / 4);
            ls.Work.Clear();
            ls.Strip(sL + 0.46, w + 0.02, 1.25, 0.2);
        }
    }
    // The head link with its portal wall.
    const double D = ls.D, MH = r.MH, hh = MH + w - (MH - D) * 0.4 / c;
    ls.Outline({{sL, 0}, {sL + c, 0}, {sL + c, -D}, {sL, -MH}}, linkKept ? 3 : 0);
    ls.Outline({{sL, 0}, {sL + c, 0}, {sL + c, w}, {sL, w}}, 1);
    ls.Outline({{sL, -MH},
                {sL + c, -D},
                {sL + c, -(D + w)},
                {sL + 0.4, -hh},
                {sL + 0.4, -(r.HL + r.HU)},
                {sL, -(r.HL + r.HU)}},
               1);
}

void TRoundCulvertVariant::DrawLongSectionRightEnd(TRoundLongSection& ls) {
    const THeadSizes& r = ls.Right;
    const double c = ls.C, sR = ls.S + c, s = sR - c, w = ls.W, F = ls.F, t = ls.T, g = ls.G, D = ls.D;
    const double FD = r.FD, M = std::max(ls.Frost + 0.25, FD), e = F - t + w + 0.01;
    const bool wingBlockKept = ls.Reconstruction && WingBlockKept(*this, false);
    const bool linkKept = ls.Reconstruction && PortalBlockKept(*this, false);
    const bool frostGoverns = ls.Frost + 0.25 - FD > 0.01;
    const double sL = ls.S0 + ls.Left.WL;

    // The head link with its portal wall.
    const double MH = r.MH, hh = MH + w - (MH - D) * 0.4 / c;
    ls.Outline({{s, 0}, {sR, 0}, {sR, -MH}, {s, -D}}, linkKept ? 3 : 0);
    ls.Outline({{s, 0}, {sR, 0}, {sR, w}, {s, w}}, 1);
    ls.Outline(
        {{s, -D}, {s, -(D + w)}, {s + 1.3, -hh}, {s + 1.3, -(r.HL + r.HU)}, {sR, -(r.HL + r.HU)}, {sR, -MH}},
        1);
    if (!ls.Rail && ls.Basis == 1 && !linkKept) {
        ls.Work.Clear();
        ls.Add(ls.Work,
               {{s + 1.25, w + 0.02}, {s + 1.39, w + 0.02}, {s + 1.39, w + 0.22}, {s + 1.25, w + 0.22}});
        ls.Maker.Polyline(ls.Work, true, 0);
        ls.Maker.Hatch(ls.Work, 1, 0.4, Pi / 4);
        ls.Maker.Hatch(ls.Work, 1, 0.4, -Pi / 4);
        ls.Work.Clear();
        ls.Strip(s - 0.01, w + 0.02, 1.25, 0.2);
    }

    // The monolithic foundation strips of the whole structure.
    if (ls.Basis == 3) {
        const double wl = ls.Left.WL, wr = r.WL;
        const bool leftNew = GetDismantleLeftPortal() || GetLeftPortalBlockLength() <= 0.001;
        const bool rightNew = GetDismantleRightPortal() || GetRightPortalBlockLength() <= 0.001;
        if (ls.Rail) {
            if (!ls.Reconstruction) {
                ls.Strip(sL + c, t + 0.01, GetTotalLength() - wl - wr - 2 * c, 0.7);
            } else {
                if (leftNew)
                    ls.Strip(sL + c, t + 0.01, GetInletEndOffset() - GetLeftKeptLength() - wl - c, 0.7);
                if (rightNew)
                    ls.Strip(GetRightKeptLength(), t + 0.01,
                             GetOutletEndOffset() - GetRightKeptLength() - wr - c, 0.7);
            }
        } else {
            const double b = ls.N > 1 ? 0.6 : 0.3;
            const double rightLink = GetOutletEndOffset() - wr - c;
            if (!ls.Reconstruction) {
                ls.Strip(sL, w + 0.02, c, b);
                ls.Strip(sL + c + g, t + 0.01, GetTotalLength() - 2 * c - 2 * g - wl - wr, b);
                ls.Strip(rightLink, w + 0.02, c, b);
            } else {
                if (leftNew) {
                    ls.Strip(sL, w + 0.02, c, b);
                    ls.Strip(sL + c + g, t + 0.01, GetInletEndOffset() - c - g - GetLeftKeptLength() - wl, b);
                }
                if (rightNew) {
                    ls.Strip(GetRightKeptLength(), t + 0.01,
                             GetOutletEndOffset() - c - g - GetRightKeptLength() - wr, b);
                    ls.Strip(rightLink, w + 0.02, c, b);
                }
            }
        }
    }

    if (linkKept) {
        ls.Foundation.Clear();
    } else {
        ls.Add(ls.Foundation, {{sR - r.FL - 0.75 * (M - F), F}, {sR - r.FL, M}});
        if (ls.Rail) {
            const double top = RailHeadFootingTop(ls, FD, M);
            if (top < M - 1e-9)
                ls.Add(ls.Foundation, {{sR, M}, {sR, top}});
            ls.Add(ls.Foundation, {{sR - c, top}, {sR - c, F - 0.1}});
        } else {
            if (ls.Basis != 3) {
                if (frostGoverns)
                    ls.Add(ls.Foundation, {{sR + r.WL, M}, {sR + r.WL + M - (w + 1.2), w + 1.2}});
                else
                    ls.Add(ls.Foundation, {{sR, M}, {sR, w + 1.2}});
                ls.Add(ls.Foundation, {{sR - 0.7, w + 1.2}, {sR - 0.7, w + 0.9}, {sR - 0.3, w + 0.8}});
                ls.Line(sR - 0.7, w + 1.2, sR - c - 0.75 * (M - (w + 1.2)), w + 1.2);
            } else {
                if (frostGoverns)
                    ls.Add(ls.Foundation, {{sR + r.WL, M}, {sR + r.WL + M - (FD - 0.1), FD - 0.1}});
                else
                    ls.Add(ls.Foundation, {{sR, M}, {sR, FD - 0.1}});
                ls.Add(ls.Foundation, {{sR - 0.3, FD - 0.1}});
                ls.Line(sR - 0.3, FD - 0.1, sR - c - 0.75 * (M - (FD - 0.1)), FD - 0.1);
            }
            ls.Add(ls.Foundation,
                   {{sR - 0.3, e - 0.1}, {sR - c - g + 0.01, e - 0.1}, {sR - c - g + 0.01, F - 0.1}});
        }
        ls.FillFoundation();
        roundsheet::PitSlopeText(ls.Maker, false, ls.At(sR - r.FL - 0.75 * (M - F), F));
        if (ls.Rail) {
            if (ls.Basis != 3) {
                ls.Strip(sR - c, w + 0.02, c, 0.7);
                ls.Strip(sR - c, w + 0.74, c, 0.7);
            } else {
                ls.Strip(sR - c, w + 0.02, c, FD - w - 0.12);
            }
        } else if (ls.Basis != 3) {
            ls.Outline({{sR, w + 0.02},
                        {sR - 0.3, w + 0.02},
                        {sR - 0.3, w + 0.8},
                        {sR - 0.7, w + 0.9},
                        {sR - 0.7, w + 1.2},
                        {sR, w + 1.2}},
                       1, -Pi / 4);
        } else {
            ls.Outline({{sR, e - 0.1}, {sR - 0.3, e - 0.1}, {sR - 0.3, FD - 0.1}, {sR, FD - 0.1}}, 1,
                       -Pi / 4);
        }
    }

    const double sE = sR + r.WL;
    ls.Outline({{sR, 0}, {sE, 0}, {sE, -0.2}, {sR + 0.5, -r.HL}, {sR, -r.HL}}, wingBlockKept ? 3 : 0);
    if (ls.Rail) {
        ls.Dashed(sR, 0, sR, r.G + 0.2);
        ls.Dashed(sE, 0, sE, r.G + 0.2);
        ls.Dashed(sR, r.G + 0.2, sE, r.G + 0.2);
        ls.Dashed(sR, r.G, sE, r.G);
    } else {
        ls.Dashed(sR, 0, sR, r.G);
        if (M - FD > 0.01) {
            ls.Dashed(sE, 0, sE, r.G);
        } else {
            ls.Dashed(sE, 0, sE, r.G + 0.1);
            ls.Dashed(sR, r.G + 0.1, sE, r.G + 0.1);
            ls.Dashed(sR, r.G, sE, r.G);
        }
    }
    ls.Outline({{sR, 0}, {sR, 0.5}, {sR + 0.3, 0.5}, {sR + 0.4, 0.2}, {sE, 0.2}, {sE, 0}}, 1);
    if (!wingBlockKept) {
        ls.Foundation.Clear();
        ls.Add(ls.Foundation, {{sR + 0.4, 0.2}, {sR + 0.3, 0.5}, {sE, 0.5}, {sE, 0.2}});
        ls.FillFoundation();
    }
}
