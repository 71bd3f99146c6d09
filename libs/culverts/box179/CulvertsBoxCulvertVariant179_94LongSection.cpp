// The longitudinal section of the box culvert of series 179_94: the two heads with their hidden foundations,
// pads and cut-off teeth, the end links with their portal blocks, the sections (precast wall panels under a
// cover slab, or a monolithic body) with the one-metre cover blocks, the bedding, the foundation and its
// concrete layer, the invert level marks and the block marks.
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/box/BoxLevelMarks.h"
#include "culverts/box/BoxDrawingSupport.h"
#include "culverts/box179/Box179BaseNumbers.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsLongSectionOrigin.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr double Pi = std::numbers::pi;
constexpr double Eps = 0.001;
// The slope of the foundation layer's ends, degrees: 1:0.75.
const double SlopeAngle = std::atan(4.0 / 3.0) * 180 / Pi;
// The longest section the drawing accepts: its cover blocks are drawn one by one.
constexpr double LongestSection = 100;

using TPoints = std::initializer_list<std::pair<double, double>>;

// The values of a head row the section reads (metres).
struct THead179 {
    double C = 0;  // cover block height (36)
    double Mi = 0; // hidden inner line of a monolithic section (monolithic 84)
    double A = 0;  // slab line (76 / 92)
    double F = 0;  // head foundation depth (92 / 108)
    double S = 0;  // structure height (block 8)
    double T = 0;  // total head height (block 16)
    double Lh = 0; // head length (block 24)
    double Hw = 0; // wall height at the inner end (block 40)
    double Wd = 0; // hidden cut-off width (block 64)
    double Wt = 0; // tooth width (block 72)

    THead179(const TLibraryRow& row, bool monolithic) {
        const int32_t block = monolithic ? TBoxCulvertVariant179_94::MonolithicHeadSize - 112
                                         : TBoxCulvertVariant179_94::PrecastHeadSize - 112;
        C = row.Metres(36);
        Mi = monolithic ? row.Metres(84) : 0.0;
        A = row.Metres(block - 32);
        F = row.Metres(block - 16);
        S = row.Metres(block + 8);
        T = row.Metres(block + 16);
        Lh = row.Metres(block + 24);
        Hw = row.Metres(block + 40);
        Wd = row.Metres(block + 64);
        Wt = row.Metres(block + 72);
        // The head base's sloped top is cut at 0.35 by a ratio over Hw − 0.2: a wall no higher than 0.2
        // leaves it undefined.
        if (!(Hw > 0.2))
            throw Exception(culvertsmsg::BadData());
    }
};

// The 15-character mark at Offset of a row.
QString RowMark(const TLibraryRow& row, int32_t offset) {
    if (row.Size() < offset + 15)
        throw Exception(culvertsmsg::BadData());
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
}

// The running section: its sheet mapping, its cursor and hatch sign, and the helpers it draws with. A point
// (u, w), u along the pipe from the road axis and w normal to it, lies at
// (Xo + Kx·(u − w·s)/P, Yo + Ky·(z0 + (u·s + w)/P)).
struct TSection179 {
    TBoxCulvertVariant179_94& V;
    TDwgMaker& M;
    double Xo = 0, Yo = 0, Kx = 0, Ky = 0, S = 0, P = 1, Z0 = 0;
    bool Monolithic = false;
    double Sigma = 1;
    TPosArray Work;

    TSection179(TBoxCulvertVariant179_94& v, TDwgMaker& m) : V(v), M(m) {}

    TCadPos Q(double u, double w) const { return {Xo + Kx * (u - w * S) / P, Yo + Ky * (Z0 + (u * S + w) / P)}; }
    void Fill(TPoints points) {
        Work.Clear();
        for (const auto& [u, w] : points)
            Work.AddPos(Q(u, w));
    }
    void Line(double u1, double w1, double u2, double w2) {
        const TCadPos a = Q(u1, w1), b = Q(u2, w2);
        M.Line(a.X, a.Y, b.X, b.Y);
    }
    void Hidden(double u1, double w1, double u2, double w2) {
        const TCadPos a = Q(u1, w1), b = Q(u2, w2);
        DrawDashedLine(M, a.X, a.Y, b.X, b.Y, 2, 1);
    }
    void Poly(TPoints points, bool closed) {
        Fill(points);
        M.Polyline(Work, closed, 0);
    }
    void Hatch(TPoints points, int32_t pattern, double angle = Pi / 4) {
        Fill(points);
        M.Hatch(Work, pattern, 0.4, angle);
    }
    // A closed outline hatched with pattern 1 at σ·45°; σ changes sign after it.
    void Block(TPoints points) {
        Poly(points, true);
        M.Hatch(Work, 1, 0.4, Sigma * Pi / 4);
        Sigma = -Sigma;
    }
    void Concrete(TPoints points) {
        Fill(points);
        V.HatchConcrete(M, Work);
    }
    // A strip along the pipe from U on the line of level Z at the axis, Thickness down from it.
    void Strip(double z, double u, double length, double thickness, double angle) {
        V.DrawHatchedStrip(M, Xo, Yo, Kx, Ky, z, S, u, length, thickness, angle);
    }
    // A strip whose top lies Depth below the invert.
    void StripBelow(double u, double depth, double length, double thickness, double angle) {
        Strip(Z0 - depth / P, u + depth * S / P, length, thickness, angle);
    }
    // The hidden outline of the separate foundation under a piece from U, Length long.
    void SeparateFoundationOutline(double u, double length) {
        Hidden(u, -2.35, u, -0.35);
        Hidden(u + length, -2.35, u + length, -0.35);
        Hidden(u, -2.35, u + length, -2.35);
        Hidden(u, -1.85, u + length, -1.85);
        if (!Monolithic)
            Hidden(u, -0.35, u + length, -0.35);
        for (double from : {u, u + length - 0.5}) {
            const TCadPos o = Q(from, -1.85);
            V.DrawHatchedStrip(M, o.X, o.Y, Kx, Ky, 0, S, 0, 0.5, 0.5, -Pi / 4);
        }
    }
    // The normal offset that shows as K text heights on the sheet.
    double Delta(double k) const { return k * M.TextHeight * P / Ky; }
};

// The invert level marks and the block marks of the section, set last: made before the section draws and
// gone (the section drawn without an exception) once the dimension numbers the series' bodies were drawn
// over are set clear (box179sheet::TBaseNumbers, made after it). It first sets the view's noted callouts,
// level marks, dimensions and dimension numbers where they stay, as the view's text clearance would (a
// level mark risen over the bodies draws its stroke on up through what lies over it); then, the block marks
// set aside (they are placed after), writes the invert level marks asked for, in the order asked, clear of
// all of it (DrawMark); and then sets the block marks against every text and stroke where it stands,
// their leaders kept out of other texts' letters (culvertsheet::TShelfLabels), within the view's frame. A block
// mark no move clears has the texts its leaders run through (a level mark over the blocks it names) set
// clear of it by the view's stroke mover (culvertsheet::ClearStrokesThroughTexts: along the mark's shelf,
// to its arrow's other side, or up): first clear of everything drawn, the placed block marks with their
// leaders too, so that a text the section's strokes run through (a dimension number over a crowded span)
// does not go under a placed mark's leader; then, for those no place so clears, the placed block marks set
// aside meanwhile; those then go again where a text came to lie on them
// (culvertsheet::TShelfLabels::PlaceAgain).
class TLateLabels {
public:
    TLateLabels(TDwgMaker& maker, const TCadFrame& view)
        : FMaker(maker), FView(view), FFirst(maker.Block ? maker.Block->Entities().Count() : 0),
          FExceptions(std::uncaught_exceptions()) {}
    ~TLateLabels() {
        if (std::uncaught_exceptions() != FExceptions)
            return;
        culvertsheet::PlaceNotedTexts(FMaker, FFirst);
        SetLabelsAside(SetAside);
        if (Marks)
            for (const double x : MarksAt)
                DrawMark(x);
        SetLabelsAside(-SetAside);
        const std::vector<culvertsheet::TShelfLabel> unplaced = Labels.Place(FMaker, FView);
        if (unplaced.empty())
            return;
        // A block mark no move cleared runs its leaders through a text set before it (a level mark over the
        // blocks it names): the view's movers set every text a stroke runs through clear of all that stands,
        // the placed block marks and their leaders too, where they can; a text that finds no such place (the
        // one under those leaders) goes clear again with the block marks that found a place set aside
        // meanwhile, and then those go again where the text came to lie on them.
        culvertsheet::ClearStrokesThroughTexts(FMaker, FFirst);
        SetLabelsAside(SetAside, unplaced);
        culvertsheet::ClearStrokesThroughTexts(FMaker, FFirst);
        SetLabelsAside(-SetAside, unplaced);
        Labels.PlaceAgain(FMaker, FView);
    }
    TLateLabels(const TLateLabels&) = delete;
    TLateLabels& operator=(const TLateLabels&) = delete;

    // Adds a block mark, written where it would stand, to be set last.
    void Add(const culvertsheet::TShelfLabel& label) {
        FAdded.push_back(label);
        Labels.Add(label);
    }

    // The invert level marks' writer and the axial positions of the marks asked for.
    std::optional<TBoxLevelMarks> Marks;
    std::vector<double> MarksAt;

private:
    // The block marks are out of the way of what is set before them: they stand this far up meanwhile,
    // beyond what the sheet's indexes file.
    static constexpr double SetAside = 1e7;
    // Moves the block marks up by Dy, but for those of Kept.
    void SetLabelsAside(double dy, const std::vector<culvertsheet::TShelfLabel>& kept = {}) {
        auto up = [&](const TVec3& p) { return TVec3{p.X, p.Y + dy, p.Z}; };
        for (const culvertsheet::TShelfLabel& l : FAdded) {
            if (std::any_of(kept.begin(), kept.end(), [&](const culvertsheet::TShelfLabel& k) { return k.Text == l.Text; }))
                continue;
            if (l.Text)
                l.Text->Move(0, dy);
            for (TDwgLine* line : l.Leaders) {
                if (line) {
                    line->SetStartPoint(up(line->StartPoint()));
                    line->SetEndPoint(up(line->EndPoint()));
                }
            }
            if (l.Shelf) {
                l.Shelf->SetStartPoint(up(l.Shelf->StartPoint()));
                l.Shelf->SetEndPoint(up(l.Shelf->EndPoint()));
            }
        }
        culvertsheet::TextsMoved();
    }

    // The invert level mark at X. A mark risen over the bodies keeps its left end, and a level mark's
    // stroke may run up through it there: its text then goes along its shelf, by at most its length either
    // way, to the nearest place clear of every stroke and text (culvertsheet::SlideClear), its shelf still
    // reaching its arrow.
    void DrawMark(double x) {
        const int32_t before = FMaker.Block ? FMaker.Block->Entities().Count() : 0;
        if (!Marks->Draw(x) || !FMaker.Block)
            return;
        // The mark's entities: its arrow (a polyline, with its head), its shelf and its text.
        const TEntityCollection& entities = FMaker.Block->Entities();
        TDwgPolyLine* arrow = nullptr;
        TDwgLine* shelf = nullptr;
        TDwgText* text = nullptr;
        for (int32_t i = before; i < entities.Count(); ++i) {
            TEntity* e = entities.GetEntity(i);
            if (auto* p = dynamic_cast<TDwgPolyLine*>(e); p && !arrow)
                arrow = p;
            else if (auto* l = dynamic_cast<TDwgLine*>(e))
                shelf = l;
            else if (auto* t = dynamic_cast<TDwgText*>(e))
                text = t;
        }
        if (!arrow || !shelf || !text)
            return;
        const TCadPos at = text->BaseLineStart();
        const double tw = FMaker.TextWidth(text->Text());
        const culvertsheet::TTextSpot spot = culvertsheet::SpotOf(FMaker, text->Text(), 0, at.X, at.Y, 0);
        // Only a mark a stroke not its own runs through moves.
        const culvertsheet::TBlockStrokes& strokes = culvertsheet::StrokesOf(FMaker);
        bool struck = false;
        strokes.Index.ForEachNear(culvertsheet::MeasuredTextBox(*text), 0, [&](size_t i) {
            const culvertsheet::TStroke& k = strokes.Strokes[i];
            struck = struck || culvertsheet::StruckThrough(spot, k);
        });
        if (!struck)
            return;
        // The text set aside while its places are weighed, so that it is not in its own way.
        text->Move(0, SetAside);
        culvertsheet::TextsMoved();
        const std::optional<double> t = culvertsheet::SlideClear(FMaker, {spot}, 1, 0, -tw, tw, 0);
        text->Move(t.value_or(0), -SetAside);
        culvertsheet::TextsMoved();
        if (!t || *t == 0)
            return;
        // The arrow hangs from the shelf: its top vertex is where the shelf must still reach.
        double sx = at.X, top = -std::numeric_limits<double>::infinity();
        for (int32_t i = 0; i < arrow->VertexCount(); ++i)
            if (const TDwgVertex v = arrow->GetVertex(i); v.Y > top) {
                top = v.Y;
                sx = v.X;
            }
        const double y = shelf->StartPoint().Y;
        shelf->SetStartPoint({std::min(at.X + *t, sx), y, 0});
        shelf->SetEndPoint({std::max(at.X + *t + tw, sx), y, 0});
        culvertsheet::TextsMoved();
    }

    culvertsheet::TShelfLabels Labels;
    std::vector<culvertsheet::TShelfLabel> FAdded;
    TDwgMaker& FMaker;
    const TCadFrame& FView;
    int32_t FFirst;
    int FExceptions;
};

} // namespace

void TBoxCulvertVariant179_94::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                               double scaleH, double scaleV) {
    const TViewTextClearance clearance(maker, rect);
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0)
        return;
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    TLateLabels late(maker, rect);
    TReconstructingCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
    const box179sheet::TBaseNumbers numbers(maker, first);

    TSection179 f(*this, maker);
    f.Kx = 1000 * scaleH;
    f.Ky = 1000 * scaleV;
    f.S = GetGradient() / 1000;
    f.P = std::sqrt(1 + f.S * f.S);
    f.Z0 = GetChannel();
    f.Monolithic = GetMonolithic();
    const double s = f.S, P = f.P, z0 = f.Z0;
    const bool mono = f.Monolithic;
    const bool rising = s > 0;
    const double W = GetHoleWidth(), H = FHoleHeight, g = GetJointGap();
    const int32_t n = FHoleCount;
    const bool recon = IsReconstruction();
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    const bool leftWingBlockKept = recon && WingBlockKept(*this, true),
               rightWingBlockKept = recon && WingBlockKept(*this, false);
    const bool leftLinkKept = recon && PortalBlockKept(*this, true),
               rightLinkKept = recon && PortalBlockKept(*this, false);

    // The origin, as the inherited section's.
    const TCadPos origin = LongSectionOrigin(*this, rect, f.Kx, f.Ky);
    f.Xo = origin.X;
    f.Yo = origin.Y;
    late.Marks.emplace(*this, maker, f.Xo, f.Yo, f.Kx, f.Ky, P);
    std::vector<double>& marksAt = late.MarksAt;

    TLibraryRow leftRow(HeadRecordSize());
    FindHeadRecord(leftRow, leftType, true);
    const THead179 L(leftRow, mono);
    const double C = L.C, F = L.F;
    const double t0 = FBasisType == 4 ? (mono ? 0.0 : 0.35) : 0.55 - L.A;
    const double tpL = rising ? GetChannelPitchingThickness(FOutChannelPitching)
                              : GetSlopePitchingThickness(FInChannelPitching);
    const double tpR = rising ? GetSlopePitchingThickness(FInChannelPitching)
                              : GetChannelPitchingThickness(FOutChannelPitching);
    const bool wide = W > 3.0 + Eps;
    const bool widest = W >= 4.0 - Eps;
    const double q = n > 1 ? 1.0 : 0.8;
    const double th = maker.TextHeight;
    const double layerTop = t0 + F, layerBottom = t0 + F + 0.1;
    // The sloped ends of the layer reach 0.75·(2.35 − F − t0) beyond their foot.
    const double run = 0.75 * (2.35 - F - t0);
    TPosArray layer;
    auto append = [&](TPoints points) {
        for (const auto& [u, w] : points)
            layer.AddPos(f.Q(u, w));
    };
    auto drawLayer = [&] {
        if (layer.RowCount() >= 3)
            HatchConcrete(maker, layer);
        layer.Clear();
    };
    // The cut-off tooth under a head's inner end, from U0 to U0 + Wt.
    auto tooth = [&](double u0, const THead179& h) {
        if (!wide) {
            const double d = mono ? t0 + 0.35 : t0;
            f.StripBelow(u0, d, h.Wt, 2.0, -Pi / 4);
        } else {
            f.StripBelow(u0, 2.35 - q, h.Wt, q, -Pi / 4);
            f.Hidden(u0 + h.Wt, -2.45, u0 + h.Wt, 0);
            f.Hidden(u0, -2.45, u0, 0);
        }
    };
    // The head's base between its outer end Uo and its inner end Ui.
    auto headBase = [&](double uo, double ui, const THead179& h) {
        const double a = 0.15 * (h.Lh - 0.5) / (h.Hw - 0.2);
        const double d = h.T - h.Hw;
        const double lo = std::min(uo, ui), hi = std::max(uo, ui);
        f.Line(uo + (ui > uo ? a : -a), 0.35, ui, 0.35);
        f.Hidden(uo, 0, uo, -d);
        f.Hidden(uo, -d, ui, -d);
        f.Hidden(ui, 0, ui, -d);
        f.Poly({{lo, h.A}, {lo, -0.35}, {hi, -0.35}, {hi, h.A}}, true);
        f.Line(lo, 0, hi, 0);
        f.Hatch({{lo, 0}, {lo, -0.35}, {hi, -0.35}, {hi, 0}}, 1);
    };
    // The body of an end link or a section from U, Length long and Top high, its slab line and bedding.
    auto body = [&](double u, double length, double topLevel, const THead179& h, bool kept) {
        if (!mono) {
            const double half = 1.5, gap = length - 2 * half;
            f.Poly({{u, H - 0.5}, {u + half, H - 0.5}, {u + half, 0}, {u, 0}}, true);
            f.Poly({{u + half + gap, H - 0.5}, {u + length, H - 0.5}, {u + length, 0}, {u + half + gap, 0}}, true);
            f.Line(u, 0.35, u + half, 0.35);
            f.Line(u + half + gap, 0.35, u + length, 0.35);
            f.Poly({{u + length, H - 0.5}, {u, H - 0.5}, {u, topLevel}, {u + length, topLevel}}, true);
        } else {
            f.Poly({{u, topLevel}, {u + length, topLevel}, {u + length, 0}, {u, 0}}, true);
            f.Hidden(u, h.Mi, u + length, h.Mi);
        }
        if (kept)
            f.Hatch({{u, 0}, {u + length, 0}, {u + length, topLevel}, {u, topLevel}}, 3);
        f.Line(u, h.A, u + length, h.A);
        if (!mono || FBasisType == 5)
            f.Strip(z0, u, length, t0, Pi / 4);
    };
    // The foundation under an end link from U.
    auto linkFoundation = [&](double u) {
        if (FBasisType == 4)
            f.StripBelow(u, t0, 3.02, mono ? 2.35 : 2.0, -Pi / 4);
        else
            f.SeparateFoundationOutline(u, 3.02);
    };
    auto joined = [&](const QString& first, const QString& second) {
        return n > 1 ? first + QStringLiteral(", ") + second : first;
    };
    // A mark label: the text at (X + Widths·tw, Y + Dy), underlined 0.5 below over its width, with leaders
    // from the underline's right end to the points.
    // The labels are set clear of the outlines and the other texts once the section is drawn.
    TLateLabels& labels = late;
    auto label = [&](const QString& text, TCadPos anchor, double widths, double dy,
                     std::initializer_list<TCadPos> targets) {
        const double tw = maker.TextWidth(text);
        const double x = anchor.X + widths * tw, y = anchor.Y + dy;
        culvertsheet::TShelfLabel l;
        l.Text = maker.Text(text, x, y);
        l.Shelf = maker.Line(x, y - 0.5, x + tw, y - 0.5);
        for (const TCadPos& p : targets)
            l.Leaders.push_back(maker.Line(x + tw, y - 0.5, p.X, p.Y));
        labels.Add(l);
    };

    // The left head.
    const double uL = -GetInletEndOffset();
    const double xi = uL + L.Lh;
    f.Poly({{uL, 0}, {uL, 0.2}, {uL + L.Lh - 0.5, L.Hw}, {xi, L.Hw}, {xi, 0}}, false);
    if (leftWingBlockKept) {
        maker.Hatch(f.Work, 3, 0.4, Pi / 4);
    } else {
        headBase(uL, xi, L);
        const double xe = wide ? xi : xi - L.Wt;
        f.Work.Clear();
        if (FInChannelPitching != 3)
            f.Work.AddPos(f.Q(uL - 0.55 + tpL, -tpL));
        for (const auto& [u, w] : TPoints{{uL, -0.55}, {xe, -0.55}, {xe, -0.35}, {uL, -0.35}, {uL, -tpL}})
            f.Work.AddPos(f.Q(u, w));
        HatchConcrete(maker, f.Work);
        tooth(xi - L.Wt, L);
        f.Hidden(xi - L.Wd, -2.45, xi - L.Wd, 0);
        f.Hidden(xi - L.Wd, -2.45, xi, -2.45);
        f.Hidden(xi - L.Wd, -2.35, xi, -2.35);
    }
    double u = xi + 0.02;

    // The start of the foundation layer and the left end link's foundation.
    if (!leftLinkKept) {
        if (widest) {
            append({{xi - L.Wt, -2.35}, {xi - L.Wt, -2.45}});
        } else {
            double p1 = u + 3.27, p2 = p1 + run;
            const double free2 = p2;
            if (recon) {
                // The sloped end stops at the kept pipe's left end.
                const double limit = -GetLeftKeptLength();
                p1 = std::min(p1, limit);
                p2 = std::min(p2, limit);
            }
            append({{u + 3.02, -layerTop}, {u + 3.02, -2.35}, {xi - L.Wt, -2.35}, {xi - L.Wt, -2.45}, {p1, -2.45},
                    {p2, -layerBottom}});
            if (std::fabs(p2 - free2) <= Eps) {
                const TCadPos c = f.Q(p2, -layerBottom);
                boxdraw::SlopeLabel(maker, QStringLiteral("1:0.75"), 2, {c.X - 2, c.Y}, SlopeAngle, c, f.Q(p1, -2.45));
            }
        }
        linkFoundation(u);
    }

    // The left end link.
    {
        const double Hp = leftType == 1 ? H + 0.5 : H;
        body(u, 3.02, Hp, L, leftLinkKept);
        f.Block({{u, Hp}, {u, L.S - 0.4}, {u - 0.05, L.S - 0.4}, {u - 0.05, L.S - 0.05}, {u, L.S}, {u + 0.35, L.S},
                 {u + 0.4, L.S - 0.05}, {u + 0.4, Hp + C}, {u + 1.0, Hp + C}, {u + 1.0, Hp}});
        for (int32_t k = 1; k <= 2; ++k)
            f.Block({{u + 1.01 * k, Hp}, {u + 1.01 * k + 1.0, Hp}, {u + 1.01 * k + 1.0, Hp + C}, {u + 1.01 * k, Hp + C}});
        TLibraryRow pipe(mono ? 279 + 15 : 395 + 15);
        FindPipeRecord(pipe, leftType);
        const double Sp = leftType == 1 ? L.S + 0.5 : L.S;
        if (!mono)
            label(joined(RowMark(pipe, 376), RowMark(pipe, 395)), f.Q(u, L.S), -2, 0,
                  {f.Q(u + 0.75, (H - 0.5) / 2), f.Q(u + 2.252, (H - 0.5) / 2)});
        label(RowMark(pipe, mono ? 279 : 319), f.Q(u, Sp + f.Delta(2)), -1.5, th, {f.Q(u + 0.5, Hp + C / 2)});
        if (!mono)
            label(joined(RowMark(pipe, 338), RowMark(pipe, 357)), f.Q(u, Sp + f.Delta(4)), -1, th,
                  {leftType == 1 ? f.Q(u + 1.51, H) : f.Q(u + 1.51, H - 0.25)});
        label(RowMark(pipe, mono ? 260 : 300), f.Q(u + 2.015, Sp + f.Delta(2)), -1, th,
              {f.Q(u + 1.51, Hp + C / 2), f.Q(u + 2.52, Hp + C / 2)});
        u += 3.02 + g;
    }

    // The sections.
    TLibraryRow foundation(mono ? 0 : 323 + 19 * 4 + 15);
    FindFoundationRecord(foundation);
    const TCulvertSegments& list = Segments();
    const int32_t m = int32_t(list.size());
    auto anyCount = [&](int32_t from, int32_t to) {
        return std::any_of(list.begin() + from, list.begin() + to, [](const TCulvertSegment& r) { return r.Count != 0; });
    };
    for (int32_t i = 0; i < m; ++i) {
        const TCulvertSegment& entry = list[size_t(i)];
        if (recon && entry.Length > 0 && i == m / 2) {
            // The left new part ends here; the right one starts behind the kept pipe.
            if (layer.RowCount() > 0) {
                append({{u, -layerBottom}, {u, -layerTop}});
                drawLayer();
            }
            if (anyCount(0, i))
                marksAt.push_back(u);
            u = GetRightKeptLength() - (rightLinkKept ? GetHeadPortalLength() : 0.0);
            u += g;
            append({{u - g, -layerTop}, {u - g, -layerBottom}});
            if (anyCount(i, m))
                marksAt.push_back(u);
        }
        const double l = std::fabs(entry.Length);
        if (!(l <= LongestSection))
            throw Exception(culvertsmsg::BadData());
        const int32_t p = int32_t(std::floor(l + 1e-6));
        const double ef = l - p;
        const int32_t group = std::fabs(l - 3.02) < Eps ? 228 : std::fabs(l - 4.03) < Eps ? 323 : 0;
        for (int32_t c = 0; c < entry.Count; ++c) {
            if (!mono) {
                f.Poly({{u, H}, {u + l, H}, {u + l, H - 0.5}, {u, H - 0.5}}, true);
                f.Poly({{u, 0}, {u, H - 0.5}, {u + p / 2.0, H - 0.5}, {u + p / 2.0, 0}}, true);
                f.Poly({{u + p / 2.0 + ef, 0}, {u + p / 2.0 + ef, H - 0.5}, {u + l, H - 0.5}, {u + l, 0}}, true);
                f.Line(u, 0.35, u + p / 2.0, 0.35);
                f.Line(u + p / 2.0 + ef, 0.35, u + l, 0.35);
            } else {
                f.Poly({{u, 0}, {u, H}, {u + l, H}, {u + l, 0}}, true);
                f.Hidden(u, L.Mi, u + l, L.Mi);
            }
            f.Line(u, L.A, u + l, L.A);
            if (!mono || FBasisType == 5)
                f.Strip(z0, u, l, t0, Pi / 4);
            for (int32_t j = 0; j < p; ++j)
                f.Block({{u + 1.01 * j, H}, {u + 1.01 * j + 1.0, H}, {u + 1.01 * j + 1.0, H + C}, {u + 1.01 * j, H + C}});
            marksAt.push_back(u + l / 2);
            if (FBasisType == 4)
                f.StripBelow(u, t0, l, F, -Pi / 4);
            else
                f.SeparateFoundationOutline(u, l);
            if (!mono && c == 0 && group) {
                auto mark = [&](int32_t k) { return RowMark(foundation, group + 19 * (k - 1)); };
                label(joined(mark(4), mark(5)), f.Q(u, L.S + f.Delta(4)), -1, 0,
                      {f.Q(u + p / 4.0, (H - 0.5) / 2), f.Q(u + 3 * p / 4.0 + ef, (H - 0.5) / 2)});
                label(joined(mark(2), mark(3)), f.Q(u, L.S + f.Delta(6)), -0.5, th, {f.Q(u + l / 2, H - 0.25)});
                {
                    const TCadPos a = f.Q(u + l / 2, H + f.Delta(4));
                    const QString text = mark(1);
                    const double tw = maker.TextWidth(text);
                    culvertsheet::TShelfLabel l;
                    l.Text = maker.Text(text, a.X - tw, a.Y + th);
                    l.Shelf = maker.Line(a.X - tw, a.Y + th - 0.5, a.X, a.Y + th - 0.5);
                    for (int32_t j = 0; j < p; ++j) {
                        const TCadPos b = f.Q(u + 1.01 * j + 0.5, H + C / 2);
                        l.Leaders.push_back(maker.Line(a.X, a.Y + th - 0.5, b.X, b.Y));
                    }
                    labels.Add(l);
                }
            }
            u += l + g;
        }
    }

    // The right end link.
    TLibraryRow rightRow(HeadRecordSize());
    FindHeadRecord(rightRow, rightType, true);
    const THead179 R(rightRow, mono);
    {
        const double Hp = rightType == 1 ? H + 0.5 : H;
        body(u, 3.02, Hp, R, rightLinkKept);
        f.Block({{u + 3.02, Hp}, {u + 3.02, R.S - 0.4}, {u + 3.07, R.S - 0.4}, {u + 3.07, R.S - 0.05}, {u + 3.02, R.S},
                 {u + 2.67, R.S}, {u + 2.62, R.S - 0.05}, {u + 2.62, Hp + C}, {u + 2.02, Hp + C}, {u + 2.02, Hp}});
        for (int32_t j = 0; j < 2; ++j)
            f.Block({{u + 1.01 * j, Hp}, {u + 1.01 * j + 1.0, Hp}, {u + 1.01 * j + 1.0, Hp + C}, {u + 1.01 * j, Hp + C}});
    }

    // The end of the foundation layer and the right end link's foundation.
    if (!rightLinkKept) {
        const double xo = u + 3.04 + R.Wt;
        if (widest) {
            append({{xo, -2.45}, {xo, -2.35}});
        } else {
            double p1 = u - 0.25, p2 = p1 - run;
            const double free2 = p2;
            if (recon) {
                // The sloped end stops at the kept pipe's right end.
                const double limit = GetRightKeptLength();
                p1 = std::max(p1, limit);
                p2 = std::max(p2, limit);
            }
            append({{p2, -layerBottom}, {p1, -2.45}, {xo, -2.45}, {xo, -2.35}, {u, -2.35}, {u, -layerTop}});
            if (std::fabs(p2 - free2) <= Eps) {
                const TCadPos c = f.Q(p2, -layerBottom);
                boxdraw::SlopeLabel(maker, QStringLiteral("1:0.75"), 0, {c.X + 2, c.Y}, -SlopeAngle, c, f.Q(p1, -2.45));
            }
        }
        drawLayer();
        linkFoundation(u);
    }

    // The right head.
    u += 3.04;
    f.Poly({{u, 0}, {u, R.Hw}, {u + 0.5, R.Hw}, {u + R.Lh, 0.2}, {u + R.Lh, 0}}, false);
    if (rightWingBlockKept) {
        maker.Hatch(f.Work, 3, 0.4, Pi / 4);
        return;
    }
    headBase(u + R.Lh, u, R);
    {
        const double xe = wide ? u : u + R.Wt;
        const double ue = u + R.Lh;
        f.Concrete({{ue + 0.55 - tpR, -tpR}, {ue, -0.55}, {xe, -0.55}, {xe, -0.35}, {ue, -0.35}, {ue, -tpR}});
    }
    tooth(u, R);
    f.Hidden(u + R.Wd, -2.45, u + R.Wd, 0);
    f.Hidden(u + R.Wd, -2.45, u, -2.45);
    f.Hidden(u + R.Wd, -2.35, u, -2.35);
}
