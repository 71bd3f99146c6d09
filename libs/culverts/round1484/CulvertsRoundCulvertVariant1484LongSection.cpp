// The longitudinal sections of the round pipe of series 1484, road and railway builds: the inherited
// section first, then the pipe in the frame bound to the tray line. A point (s, w) of the pipe has the
// station s along the tray from the road axis and the offset w above the tray; it lies at the plan
// distance (s − w·i)/q and the level H + (s·i + w)/q (i the gradient as a ratio, q = √(1 + i²), H the tray
// level at the road axis).
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "culverts/round/RoundLevelMarks.h"
#include "culverts/round1484/CulvertsRoundCulvertVariant1484.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

using TVariant = TRoundCulvertVariant1484;
using TPoints = std::initializer_list<std::pair<double, double>>;
constexpr double Pi = std::numbers::pi;

// The head row's values the sections read, at the places of the variant's foundation type.
struct THead {
    double Hw, B, Df, Ls, Hb, Ht;
};

using TKept = TKeptParts;

// The drawing's frame, its two point lists (outlines and the gravel-sand bed) and its level marks.
struct TSection1484 {
    TSection1484(TVariant& variant, TDwgMaker& maker) : V(variant), Maker(maker) {}
    TVariant& V;
    TDwgMaker& Maker;
    double Xo = 0, Yo = 0, Kx = 0, Ky = 0, I = 0, Q = 1, H = 0;
    double D = 0, T = 0, F = 0, G = 0, Wt = 0;
    TPosArray Work, Bed;
    std::optional<TRoundLevelMarks> Marks;

    TCadPos At(double s, double w) const {
        return {Xo + Kx * (s - w * I) / Q, Yo + Ky * (H + (s * I + w) / Q)};
    }
    // The label approximation: no rotation.
    TCadPos Approx(double s, double w) const { return {Xo + Kx * s, Yo + Ky * (H + I * s + w)}; }
    // The inlet's head wall at s1 in three outlines: the wall (hatched when it stays in a
    // reconstruction), its footing step and its cap.
    void LeftHeadWall(double s1, const THead& h, bool keptWings) {
        Outline({{s1, 0}, {s1 + 0.35, 0}, {s1 + 0.35, h.Hw}, {s1, h.Hw}}, keptWings ? 3 : 0);
        Outline({{s1, 0},
                 {s1 + 0.35, 0},
                 {s1 + 0.35, -0.92},
                 {s1 + 0.68, -0.92},
                 {s1 + 0.68, -1.22},
                 {s1, -1.22}},
                1);
        Outline({{s1, h.Hw},
                 {s1 + 0.35, h.Hw},
                 {s1 + 0.35, h.Ht - 0.1},
                 {s1 + 0.25, h.Ht},
                 {s1, h.Ht},
                 {s1 - 0.05, h.Ht - 0.05},
                 {s1 - 0.05, h.Ht - 0.4},
                 {s1, h.Ht - 0.4}},
                1);
    }
    // The outlet's head wall at s, mirrored from the inlet's.
    void RightHeadWall(double s, const THead& h, bool keptWings) {
        Outline({{s, 0}, {s + 0.35, 0}, {s + 0.35, h.Hw}, {s, h.Hw}}, keptWings ? 3 : 0);
        Outline({{s, 0}, {s + 0.35, 0}, {s + 0.35, -1.22}, {s - 0.33, -1.22}, {s - 0.33, -0.92}, {s, -0.92}},
                1);
        Outline({{s, h.Hw},
                 {s + 0.35, h.Hw},
                 {s + 0.35, h.Ht - 0.4},
                 {s + 0.4, h.Ht - 0.4},
                 {s + 0.4, h.Ht - 0.05},
                 {s + 0.35, h.Ht},
                 {s + 0.1, h.Ht},
                 {s, h.Ht - 0.1}},
                1);
    }
    void Outline(TPoints points, int32_t pattern = 0, double angle = Pi / 4) {
        Work.Clear();
        for (const auto& [s, w] : points)
            Work.AddPos(At(s, w));
        Maker.Polyline(Work, true, 0);
        if (pattern)
            Maker.Hatch(Work, pattern, 0.4, angle);
        Work.Clear();
    }
    void OpenLine(TPoints points) {
        Work.Clear();
        for (const auto& [s, w] : points)
            Work.AddPos(At(s, w));
        Maker.Polyline(Work, false, 0);
        Work.Clear();
    }
    void Concrete(TPoints points) {
        Work.Clear();
        for (const auto& [s, w] : points)
            Work.AddPos(At(s, w));
        V.HatchConcrete(Maker, Work);
        Work.Clear();
    }
    void Dashed(double s1, double w1, double s2, double w2) {
        const TCadPos a = At(s1, w1), b = At(s2, w2);
        DrawDashedLine(Maker, a.X, a.Y, b.X, b.Y, 2, 1);
    }
    void Line(double s1, double w1, double s2, double w2) {
        const TCadPos a = At(s1, w1), b = At(s2, w2);
        Maker.Line(a.X, a.Y, b.X, b.Y);
    }
    // A band from station s over Length, its upper edge at offset w, Thickness below it, pattern 1.
    void Strip(double s, double w, double length, double thickness, double angleDeg) {
        V.DrawHatchedStrip(Maker, Xo, Yo, Kx, Ky, H + w * Q, I, s - w * I, length, thickness, angleDeg * Pi / 180);
    }
    // A 1.0 m pipe link at s.
    void Link(double s) { V.DrawPipeSectionInLongSection(Maker, Xo, Yo, Kx, Ky, H, I, s, T, 1.0, D); }
    // A raised head's transition link from s over 1.32 m, as high as the head wall's body (Hw) at the
    // head's side (the start on the left) and as the pipe at the other: the bore (hatched when it stays in
    // a reconstruction), its bottom and its top wall.
    void TransitionLink(double s, double hw, bool left, bool keptWings) {
        const double a = left ? hw : D, b = left ? D : hw;
        Outline({{s, 0}, {s + 1.32, 0}, {s + 1.32, b}, {s, a}}, keptWings ? 3 : 0);
        Outline({{s, 0}, {s + 1.32, 0}, {s + 1.32, -T}, {s, -T}}, 1);
        Outline({{s, a}, {s + 1.32, b}, {s + 1.32, b + T}, {s, a + T}}, 1);
    }
    // A large pipe's head block between its wall's face (Wall) and the pipe's end (End): its outline
    // (hatched when it stays in a reconstruction), the hidden lines of the head's footing down to Df (on
    // the railway 0.1 m beyond the end, with the underside of the strip under the wall's footing at
    // 1.43), the layer under the block and, unless the block stays, its gravel-sand bed; the inlet's
    // block (Label) also writes the bed's label, E being the ending's depth.
    void HeadBlock(double wall, double end, const THead& h, bool keptHead, bool railway, bool label, double e) {
        const double dir = end < wall ? -1 : 1, far = railway ? end + 0.1 * dir : end;
        Outline({{end, 0}, {wall, 0}, {wall, h.Hb}, {wall + 0.4 * dir, h.Hb}, {end, 0.2}}, keptHead ? 3 : 0);
        Dashed(end, 0, end, -1.23);
        Dashed(far, -1.23, far, -h.Df);
        const double depths[3] = {1.23, railway ? 1.43 : h.Df, h.Df};
        for (int32_t k = 0; k < (railway ? 3 : 2); ++k) {
            const double depth = depths[k];
            if (!railway && dir > 0)
                Dashed(end, -depth, wall, -depth);
            else
                Dashed(wall, -depth, far, -depth);
        }
        const double lo = std::min(end, wall), hi = std::max(end, wall);
        Outline({{lo, 0}, {lo, -0.2}, {hi, -0.2}, {hi, 0}}, 1);
        if (keptHead)
            return;
        Concrete({{lo, -0.2}, {lo, -0.5}, {hi, -0.5}, {hi, -0.2}});
        if (!label)
            return;
        TCadPos a = At(end - 0.1, -e);
        a.Y -= 15;
        Label(true, a, QStringLiteral("Гравийно-песчаная"), QStringLiteral("подготовка"), false,
              At(end + h.Ls / 4, -0.35));
    }
    void AddBed(double s, double w) { Bed.AddPos(At(s, w)); }
    void FillBed() {
        if (Bed.RowCount() > 0)
            V.HatchConcrete(Maker, Bed);
        Bed.Clear();
    }
    void Level(double s) {
        if (Marks->Draw(s))
            Placed.Add(MarkBox);
    }

    // The sheet boxes of the labels and texts written so far. A later one that would overprint one of
    // them moves the least distance, along the sheet's X or Y, that clears them all.
    culvertsheet::TBoxIndex Placed;
    // The texts the inherited section wrote (its entities from From on) are placed first, and the
    // level marks keep clear of every text placed before them: a mark that would overprint one is raised
    // clear of it, or left out where the same level stands printed within its own width of it.
    void KeepClearOfInherited(int32_t from) {
        const TEntityCollection& entities = Maker.Block->Entities();
        for (int32_t i = std::max(from, 0); i < entities.Count(); ++i)
            if (const auto* t = dynamic_cast<const TDwgText*>(entities.GetEntity(i)); t && !t->Text().trimmed().isEmpty())
                Placed.Add(culvertsheet::MeasuredTextBox(*t));
        Marks->KeepClear([this](const QString& text, double x, double y) -> std::optional<double> {
            MarkBox = {x, y, x + culvertsheet::MeasuredTextWidth(Maker, text), y + Maker.TextHeight};
            if (!Placed.Overlaps(MarkBox))
                return 0.0;
            if (SameTextNear(text, MarkBox))
                return std::nullopt;
            const double up = Placed.Clearance(MarkBox, 0.5, culvertsheet::TBoxIndex::Up).Y;
            MarkBox = {MarkBox.Left, MarkBox.Bottom + up, MarkBox.Right, MarkBox.Top + up};
            return up;
        });
    }
    // Whether a text of the drawing reading Text stands within Box's width of Box.
    bool SameTextNear(const QString& text, const TCadFrame& box) const {
        const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(Maker);
        const TEntityCollection& entities = Maker.Block->Entities();
        bool same = false;
        texts.Index.ForEachNear(box, box.Right - box.Left, [&](size_t i) {
            const auto* t = dynamic_cast<const TDwgText*>(entities.GetEntity(texts.Entities[i]));
            same = same || (t && t->Text().trimmed() == text.trimmed());
        });
        return same;
    }
    // The box of the level mark last asked about.
    TCadFrame MarkBox{};
    // Box moved clear of the texts placed so far, by one of Ways, and placed; the shift returned.
    TCadPos Place(const TCadFrame& box, unsigned ways = culvertsheet::TBoxIndex::AnyWay) {
        const TCadPos d = Placed.Clearance(box, 0.5, ways);
        Placed.Add({box.Left + d.X, box.Bottom + d.Y, box.Right + d.X, box.Top + d.Y});
        return d;
    }
    // An excavation's slope text "1:0.75", written along its slope (Top, where it leaves the bed's underside,
    // to Toe, its foot at the head's footing) once the section is drawn; its place at the slope's middle is
    // kept from the labels written after it, as a text written there would be.
    std::vector<std::pair<TCadPos, TCadPos>> SlopeTexts;
    void SlopeText(const TCadPos& top, const TCadPos& toe) {
        SlopeTexts.push_back({top, toe});
        if (const std::optional<TSlopePlace> at = SlopePlace(top, toe))
            Place(culvertsheet::TextBox(1, at->Mid.X, at->Mid.Y,
                                        culvertsheet::MeasuredTextWidth(Maker, QStringLiteral("1:0.75")),
                                        Maker.TextHeight, at->AngleDeg));
    }
    // A slope text's place at the middle of the slope from Top to Toe: the middle of its base line, its angle,
    // the unit vector along the slope rightwards and square to it upwards (the bed's side), the sign of the
    // way from Top to Toe along the sheet's X and the slope's length; none for a slope of no length.
    struct TSlopePlace {
        TCadPos Mid, U, A;
        double AngleDeg = 0, Sign = 1, Length = 0;
    };
    std::optional<TSlopePlace> SlopePlace(const TCadPos& top, const TCadPos& toe) const {
        const double l = std::hypot(toe.X - top.X, toe.Y - top.Y), th = Maker.TextHeight;
        if (!(l > 0))
            return std::nullopt;
        const double sign = toe.X >= top.X ? 1 : -1;
        const TCadPos u{sign * (toe.X - top.X) / l, sign * (toe.Y - top.Y) / l}, a{-u.Y, u.X};
        return TSlopePlace{{(top.X + toe.X) / 2 - a.X * (0.5 + th), (top.Y + toe.Y) / 2 - a.Y * (0.5 + th)},
                           u,
                           a,
                           std::atan2(u.Y, u.X) * 180 / Pi,
                           sign,
                           l};
    }
    // Writes the slope texts, each under its slope (on the side away from the bed), its top half a
    // millimetre off the slope's line and its base line along it: its middle at the slope's middle, or slid
    // along the slope to the nearest place where no stroke and no text is in its way, its middle within the
    // slope, else within its own length past the slope's ends; where none is, on the slope's line carried on
    // past its foot, on the line's other side (there the bed has ended), its base line half a millimetre off
    // the line, its near end from 0.3 to its own length past the foot; where none is, moved off the slope by
    // at most its length, square to the slope or level or at 15° or 30° to level, the least that clears it.
    // Every place taken is clear of every stroke that is not the text's own. One that no such place clears
    // stays at the slope's middle, where the view's clearance sets it once the view is drawn.
    void WriteSlopeTexts() {
        using culvertsheet::TClearOf;
        const QString s = QStringLiteral("1:0.75");
        const double th = Maker.TextHeight, w = culvertsheet::MeasuredTextWidth(Maker, s);
        for (const auto& [top, toe] : SlopeTexts) {
            const std::optional<TSlopePlace> place = SlopePlace(top, toe);
            if (!place)
                continue;
            const TCadPos u = place->U, a = place->A, mid = place->Mid;
            const double l = place->Length, sign = place->Sign, angleDeg = place->AngleDeg;
            const culvertsheet::TTextSpot at = culvertsheet::SpotOf(Maker, s, 1, mid.X, mid.Y, angleDeg);
            std::optional<TCadPos> d;
            for (const double reach : {l / 2, l / 2 + w}) {
                if (d)
                    break;
                if (const std::optional<double> t = culvertsheet::SlideClear(Maker, {at}, u.X, u.Y, -reach, reach,
                                                                             0.3, TClearOf::EveryStroke))
                    d = TCadPos{*t * u.X, *t * u.Y};
            }
            if (!d) {
                // Past the foot on the line's other side: across the line by the text's height and twice the
                // half millimetre, along it to the foot and on by half the text's length and 0.3.
                const double across = th + 1, along = sign * (l / 2 + w / 2 + 0.3);
                const TCadPos past{a.X * across + u.X * along, a.Y * across + u.Y * along};
                culvertsheet::TTextSpot beyond = at;
                beyond.X += past.X;
                beyond.Y += past.Y;
                if (const std::optional<double> t =
                        culvertsheet::SlideClear(Maker, {beyond}, sign * u.X, sign * u.Y, 0, w, 0.3, TClearOf::EveryStroke))
                    d = TCadPos{past.X + *t * sign * u.X, past.Y + *t * sign * u.Y};
            }
            if (!d) {
                // Away from the slope, level or rising or falling at 15° or 30°, by at most its length.
                const double g = -sign, c = std::cos(Pi / 6), sn = std::sin(Pi / 6);
                const double c15 = std::cos(Pi / 12), s15 = std::sin(Pi / 12);
                const TCadPos m = culvertsheet::MoveClear(
                    Maker, {at},
                    {{-a.X, -a.Y}, {g, 0}, {g * c15, s15}, {g * c15, -s15}, {g * c, sn}, {g * c, -sn}}, w, 0.3,
                    TClearOf::EveryStroke);
                if (m.X != 0 || m.Y != 0)
                    d = m;
            }
            const TCadPos by = d.value_or(TCadPos{0, 0});
            Maker.TextEx(1, s, mid.X + by.X, mid.Y + by.Y, th, angleDeg, 1, 0);
        }
        SlopeTexts.clear();
    }
    // A two-line label on a shelf from A: to the left (form 1, the shelf as wide as the first line) or to
    // the right (form 2, as wide as the line WidthLine names), the leader from From to Leader's end.
    void Label(bool left, TCadPos a, const QString& first, const QString& second, bool widthOfSecond,
               const TCadPos& from, std::optional<TCadPos> leaderEnd = std::nullopt) {
        const double th = Maker.TextHeight;
        const double w = Maker.TextWidth(widthOfSecond ? second : first);
        const double wide = std::max({w, Maker.TextWidth(first), Maker.TextWidth(second)});
        const double cx0 = left ? a.X - w / 2 : a.X + w / 2;
        const TCadPos d = Place({cx0 - wide / 2, a.Y - 1.25 * th, cx0 + wide / 2, a.Y + 1.25 * th});
        a = {a.X + d.X, a.Y + d.Y};
        if (leaderEnd)
            leaderEnd = TCadPos{leaderEnd->X + d.X, leaderEnd->Y + d.Y};
        const double x2 = left ? a.X - w : a.X + w;
        TDwgLine* shelf = Maker.Line(a.X, a.Y, x2, a.Y);
        const TCadPos end = leaderEnd ? *leaderEnd : a;
        TDwgLine* leader = Maker.Line(from.X, from.Y, end.X, end.Y);
        const double cx = left ? a.X - w / 2 : a.X + w / 2;
        TDwgText* upper = Maker.TextEx(1, first, cx, a.Y + 0.25 * th, th, 0, 1, 0);
        TDwgText* lower = Maker.TextEx(1, second, cx, a.Y - 1.25 * th, th, 0, 1, 0);
        TwoLineLabels.push_back({upper, lower, shelf, leader});
    }
    // A two-line label as Label writes it: its lines over and under its shelf, and the leader from the
    // element to an end of the shelf (the leader's end point).
    struct TTwoLineLabel {
        TDwgText* Upper = nullptr;
        TDwgText* Lower = nullptr;
        TDwgLine* Shelf = nullptr;
        TDwgLine* Leader = nullptr;
    };
    std::vector<TTwoLineLabel> TwoLineLabels;
    // Sets the two-line labels clear of what the section drew round them, in the order written: a label one
    // of whose lines a stroke or another text is in the way of (MarkGap kept), or whose leader runs through the
    // letters of a text (its own lines' included), moves whole, its lines, its shelf and the leader's end on the
    // shelf together, by the least move up, down, left, right or slanted at 45° within LabelReach that clears
    // its lines and its leader and keeps its shelf clear of the strokes and texts; where none does, the least
    // such move that leaves the shelf's strokes aside (a shelf may run over a line, never through a text). A
    // label no such move clears stays.
    void PlaceTwoLineLabels() {
        using culvertsheet::TTextSpot;
        constexpr double Aside = 1e7, Step = 0.25, Reach = 30;
        const double r = std::sqrt(0.5);
        const TCadPos ways[] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}, {r, -r}, {-r, -r}, {r, r}, {-r, r}};
        // Moves a label's lines and shelf and its leader's end on the shelf.
        auto shift = [](const TTwoLineLabel& l, double dx, double dy) {
            l.Upper->Move(dx, dy);
            l.Lower->Move(dx, dy);
            l.Shelf->Move(dx, dy);
            const TVec3 e = l.Leader->EndPoint();
            l.Leader->SetEndPoint({e.X + dx, e.Y + dy, e.Z});
        };
        auto spotOf = [](const TDwgText* t) {
            const TCadFrame b = culvertsheet::MeasuredTextBox(*t);
            return TTextSpot{b.Left, b.Bottom, b.Right - b.Left, b.Top - b.Bottom, 0};
        };
        // Every label out of the way first: each is set against the labels set before it alone.
        for (const TTwoLineLabel& l : TwoLineLabels)
            shift(l, Aside, 0);
        culvertsheet::TextsMoved();
        for (const TTwoLineLabel& l : TwoLineLabels) {
            const TVec3 p = l.Shelf->StartPoint(), q = l.Shelf->EndPoint();
            const std::vector<TTextSpot> lines{spotOf(l.Upper), spotOf(l.Lower)};
            const TTextSpot shelf{std::min(p.X, q.X) - Aside, p.Y, std::fabs(q.X - p.X), 0, 0};
            std::vector<TTextSpot> texts = lines;
            for (TTextSpot& s : texts)
                s.X -= Aside;
            const TVec3 from = l.Leader->StartPoint(), to = l.Leader->EndPoint();
            const TCadPos end{to.X - Aside, to.Y};
            // Whether the leader, its end moved by D, runs through the letters of a text, the label's own
            // lines moved with it included.
            auto leaderClear = [&](const TCadPos& d) {
                const culvertsheet::TStroke k{from.X, from.Y, end.X + d.X, end.Y + d.Y};
                for (TTextSpot s : texts) {
                    s.X += d.X;
                    s.Y += d.Y;
                    if (culvertsheet::ThroughLetters(s, k))
                        return false;
                }
                const culvertsheet::TBoxIndex& placed = culvertsheet::TextsOf(Maker).Index;
                bool struck = false;
                placed.ForEachNear({std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::max(k.X1, k.X2), std::max(k.Y1, k.Y2)},
                                   0, [&](size_t i) { struck = struck || culvertsheet::CrossesLetters(k, placed.Box(i)); });
                return !struck;
            };
            // The least slide along Dir within Reach of Spots that clears them and the leader.
            auto slide = [&](const std::vector<TTextSpot>& spots, const TCadPos& dir) -> std::optional<double> {
                for (double start = 0; start <= Reach;) {
                    std::vector<TTextSpot> at = spots;
                    for (TTextSpot& s : at) {
                        s.X += start * dir.X;
                        s.Y += start * dir.Y;
                    }
                    const std::optional<double> t = culvertsheet::SlideClear(
                        Maker, at, dir.X, dir.Y, 0, Reach - start, culvertsheet::MarkGap, culvertsheet::TClearOf::EveryStroke);
                    if (!t)
                        return std::nullopt;
                    const double moved = start + *t;
                    if (leaderClear({moved * dir.X, moved * dir.Y}))
                        return moved;
                    start = moved + Step;
                }
                return std::nullopt;
            };
            std::optional<TCadPos> best;
            for (const bool shelfKept : {true, false}) {
                std::vector<TTextSpot> spots = texts;
                if (shelfKept)
                    spots.push_back(shelf);
                for (const TCadPos& dir : ways)
                    if (const std::optional<double> t = slide(spots, dir); t && (!best || *t < std::hypot(best->X, best->Y)))
                        best = TCadPos{*t * dir.X, *t * dir.Y};
                if (best)
                    break;
            }
            const TCadPos d = best.value_or(TCadPos{0, 0});
            shift(l, d.X - Aside, d.Y);
            culvertsheet::TextsMoved();
        }
        TwoLineLabels.clear();
    }
    // The link label of a section ending at station sa.
    void LinkLabel(const QString& mark, double sa) {
        TCadPos pa = {Xo + Kx * sa, Yo + Ky * (H + I * sa + D + T) + 2 * Maker.TextHeight};
        const TCadPos d =
            Place({pa.X, pa.Y - 0.5, pa.X + Maker.TextWidth(mark), pa.Y + Maker.TextHeight});
        pa = {pa.X + d.X, pa.Y + d.Y};
        Maker.Text(mark, pa.X, pa.Y);
        Maker.Line(pa.X, pa.Y - 0.5, pa.X + Maker.TextWidth(mark), pa.Y - 0.5);
        const TCadPos to = Approx(sa - 0.5, D + T);
        Maker.Line(pa.X, pa.Y - 0.5, to.X, to.Y);
    }
    // The block label (Rows 2) or the lower block label (Rows 4) of the section starting at s; the leader
    // from (s + LeaderAt, -t - LeaderDepth).
    void BlockLabel(const QString& mark, double s, int32_t rows, double leaderAt, double leaderDepth) {
        const double th = Maker.TextHeight;
        const TCadPos at = {Xo + Kx * (s + 2), Yo + Ky * (H + I * (s + 2) - F) - rows * th};
        // Written under the section's bed, it gives way sideways: up it would stand in the blocks, down its leader
        // would run through the labels under it.
        const TCadPos d = Place({at.X, at.Y, at.X + 2 + Maker.TextWidth(mark), at.Y + 1 + th},
                                culvertsheet::TBoxIndex::Left | culvertsheet::TBoxIndex::Right);
        const double x = at.X + d.X, y = at.Y + d.Y;
        TDwgText* text = Maker.Text(mark, x + 1, y + 1);
        TDwgLine* shelf = Maker.Line(x, y, x + 2 + Maker.TextWidth(mark), y);
        const TCadPos from = Approx(s + leaderAt, -T - leaderDepth);
        BlockMarks.Add({text, shelf, {Maker.Line(from.X, from.Y, x, y)}});
    }
    // The block marks written under the blocks, with their shelves and leaders, to be set clear of what the
    // section draws round them once it is done.
    culvertsheet::TShelfLabels BlockMarks;
    // Sets the two-line labels clear, writes the slope texts, sets the inherited section's dimension numbers
    // (its entities From to To) clear of the outlines drawn over them since and the block marks clear within
    // the view's frame View.
    void ClearLabels(int32_t from, int32_t to, const TCadFrame& view) {
        PlaceTwoLineLabels();
        WriteSlopeTexts();
        culvertsheet::ClearDimensionNumbers(Maker, from, to);
        BlockMarks.Place(Maker, view);
    }
};

QString RowText(const TLibraryRow& row, int32_t offset) {
    return CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData()) + offset, 15);
}

// The section loop of both builds from station S, the station after the last section's joint returned.
// Each entry of the layout lays its count of sections: on the road 1.0 m sections (entries below 1.001
// m) with a link each, and on both builds 2.01 m (below 2.011 m) and 3.02 m sections (below 3.021 m)
// with their links, what Under draws beneath them (at the section's start, whether it is 3.02 m long
// and whether it is the entry's first) and the link label on the entry's first; every section is
// followed by a joint, also an entry too long to draw. A reconstruction's right part starts at its first
// entry: on the road the gravel-sand bed's left run is closed there and a new one begun, and the right
// part starts a joint after the kept pipe, or 0.35 m into it when the right wings stay (on the railway
// without the joint); level marks at the end of the left part and the start of the right one.
double Sections(TSection1484& ls, TVariant& v, double s, const TLibraryRow& f, const TKept& kept, bool road,
                const std::function<void(double, bool, bool)>& under) {
    const TCulvertSegments& segments = v.Segments();
    const int32_t n = int32_t(segments.size());
    const bool reconstruction = v.IsReconstruction();
    const bool large = ls.D > 0.999;
    const double g = ls.G;
    bool laidBefore = false;
    for (int32_t k = 0; k < n; ++k) {
        const TCulvertSegment& entry = segments[size_t(k)];
        if (reconstruction && k == n / 2 && entry.Length > 0) {
            if (ls.Bed.RowCount() > 0) {
                ls.AddBed(s, -ls.F);
                ls.AddBed(s, large ? ls.Wt : -ls.T);
                ls.FillBed();
            }
            if (laidBefore)
                ls.Level(s);
            s = kept.RightPortalBlock ? v.GetRightKeptLength() - v.GetHeadPortalLength() + (road ? g : 0.0)
                                      : v.GetRightKeptLength() + g;
            if (road) {
                ls.AddBed(s - g, large ? ls.Wt : -ls.T);
                ls.AddBed(s - g, -ls.F);
            }
            bool later = false;
            for (int32_t j = k; j < n; ++j)
                later = later || segments[size_t(j)].Count > 0;
            if (later)
                ls.Level(s);
        }
        const double length = std::fabs(entry.Length);
        for (int32_t c = 0; c < entry.Count; ++c) {
            const bool first = c == 0;
            if (road && length < 1.001) {
                ls.Link(s);
                ls.Level(s + 0.5);
                s += 1.0;
                if (first)
                    ls.LinkLabel(RowText(f, 252), s);
            } else if (length < 3.021) {
                const bool long302 = length >= 2.011;
                for (int32_t l = 0; l < (long302 ? 3 : 2); ++l) {
                    ls.Link(s + 1.01 * l);
                    ls.Level(s + 1.01 * l + 0.5);
                }
                under(s, long302, first);
                s += long302 ? 3.02 : 2.01;
                if (first)
                    ls.LinkLabel(RowText(f, road ? (long302 ? 309 : 271) : (long302 ? 349 : 292)),
                                 s - (long302 ? 2.0 : 1.0));
            }
            s += g;
        }
        laidBefore = laidBefore || entry.Count > 0;
    }
    return s;
}

} // namespace

void TRoundCulvertVariant1484::DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                               double scaleH, double scaleV) {
    const int32_t first = maker.Block ? maker.Block->Entities().Count() : 0;
    if (IsRailway())
        DrawLongSectionRailway(maker, rect, left, top, scaleH, scaleV);
    else
        DrawLongSectionRoad(maker, rect, left, top, scaleH, scaleV);
    // The inherited section's level marks go clear of the pipe, heads and labels drawn over it.
    culvertsheet::PlaceNotedLevelMarks(maker, first);
}

// The frame, the quantities read once, and the head row of an end.
namespace {

void SetUpFrame(TSection1484& ls, TVariant& v, const TCadFrame& rect, double left, double top, double scaleH,
                double scaleV) {
    TCulvert* culvert = v.GetCulvertObject();
    ls.Kx = 1000 * scaleH;
    ls.Ky = 1000 * scaleV;
    ls.I = v.GetGradient() / 1000;
    ls.Q = std::sqrt(1 + ls.I * ls.I);
    const double e = ls.I <= 0
                         ? -(v.GetInletEndOffset() + v.GetInChannelPitchingArea())
                         : -(v.GetInletEndOffset() + v.GetOutChannelPitchingQuantity() + 3 * v.GetEndingQuantityA());
    double minX = e / ls.Q;
    if (culvert->EgSection().RowCount() > 0)
        minX = std::min(minX, culvert->EgSection().GetPoint(0).X);
    double maxY = culvert->FgSection().GetPoint(0).Y;
    for (int32_t k = 1; k < culvert->FgSection().RowCount(); ++k)
        maxY = std::max(maxY, culvert->FgSection().GetPoint(k).Y);
    (void)rect;
    ls.Xo = left + v.LongSectionMarginX + 10 - ls.Kx * minX;
    ls.Yo = top - v.LongSectionMarginY - 10 - ls.Ky * maxY;
    ls.D = v.HoleHeight();
    ls.T = v.GetWallThickness();
    ls.F = v.GetFoundationDepth();
    ls.G = v.GetJointGap();
    ls.H = v.GetChannel();
    ls.Wt = (v.BasisType() == 0 ? 0.3 : 0.1) - ls.F;
    ls.Marks.emplace(v, ls.Maker, ls.Xo, ls.Yo, ls.Kx, ls.Ky, ls.I, true);
}

THead HeadOf(TVariant& v, int32_t headType, double frost) {
    // The places of the variant's foundation type: 8 bytes later for type 1, 16 for types 2 and 3.
    const int32_t shift = v.HeadFieldShift();
    TLibraryRow row(v.HeadRowSize());
    v.FindHeadRecord(row, headType, true);
    const double ls = row.Double(84 + shift);
    if (!(ls > 0))
        throw Exception(culvertsmsg::BadData());
    return {row.Double(28), row.Double(60 + shift), std::max(row.Double(76 + shift), frost + 0.25), ls,
            row.Double(92 + shift), row.Double(100 + shift)};
}

} // namespace

void TRoundCulvertVariant1484::DrawLongSectionRoad(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                   double scaleH, double scaleV) {
    // A text the inherited section wrote over another of its own gives way, and the frame holds the view.
    const TViewTextClearance clearance(maker, rect);
    const int32_t inherited = maker.Block->Entities().Count();
    if (!DrawLongSectionBase(maker, rect, left, top, scaleH, scaleV))
        return;
    const int32_t own = maker.Block->Entities().Count();
    TSection1484 ls(*this, maker);
    SetUpFrame(ls, *this, rect, left, top, scaleH, scaleV);
    ls.KeepClearOfInherited(inherited);
    const double D = ls.D, t = ls.T, F = ls.F, g = ls.G, wt = ls.Wt;
    const double s0 = -GetInletEndOffset();
    const double frost = GetCulvertObject()->FrostZone();
    const double e = GetEndingQuantityA();
    const bool large = D > 0.999;
    const bool rising = ls.I > 0;
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const int32_t rightType = rising ? FInletHeadType : FOutletHeadType;
    const TKept kept = KeptParts(*this);
    // The strip under a transition link: 0.25 m on type 1, 0.3 m on type 3, none without foundation.
    const double linkStrip = FBasisType == 1 ? 0.25 : FBasisType == 3 ? 0.3 : 0;

    // ------------------------------------------------------------------------------------ left end
    const THead h = HeadOf(*this, leftType, frost);
    double s1 = s0 + h.Ls, s2 = 0;
    if (large) {
        ls.HeadBlock(s1, s0, h, kept.LeftWingBlock, false, true, e);
        ls.LeftHeadWall(s1, h, kept.LeftPortalBlock);
        s2 = s1 + 0.36;
        if (!kept.LeftPortalBlock) {
            const double toe = s1 + h.B + 0.75 * (h.Df - 1.22);
            ls.Concrete({{s1, -1.22}, {s1, -h.Df}, {s1 + h.B, -h.Df}, {toe, -1.22}});
            TCadPos a = ls.At(s1 + h.B, -h.Df);
            a.X += 3;
            a.Y -= 7.5;
            ls.Label(false, a, QStringLiteral("Подготовка из"), QStringLiteral("щебня или гравия"), true,
                     ls.At(s2 + 0.33, -(h.Df + 1.22) / 2));
            const double top = s1 + h.B + 0.75 * (h.Df - F);
            ls.AddBed(s2 - 0.01, wt);
            ls.AddBed(s2 - 0.01, -0.92);
            ls.AddBed(s2 + 0.32, -0.92);
            ls.AddBed(s2 + 0.32, -1.22);
            ls.AddBed(toe, -1.22);
            ls.AddBed(top, -F);
            ls.SlopeText(ls.At(top, -F), ls.At(s1 + h.B, -h.Df));
            TCadPos b = ls.At(s1 + h.B, -h.Df);
            b.X += 10;
            b.Y += 5;
            ls.Label(false, b, QStringLiteral("Гравийно-песчаная"), QStringLiteral("смесь"), false,
                     ls.At(s1 + h.B, (wt - 1.22) / 2));
        }
    } else {
        ls.Outline({{s0, 0}, {s0 + h.Ls, 0}, {s0 + h.Ls, D}}, kept.LeftWingBlock ? 3 : 0);
        if (!kept.LeftWingBlock) {
            ls.Line(s0 + h.Ls, D, s0 + h.Ls / 2, 0);
            ls.Line(s0 + h.Ls, D, s0 + 5 * h.Ls / 8, D / 2);
            ls.Line(s0 + h.Ls, D, s0 + 7 * h.Ls / 8, D / 2);
        }
        ls.OpenLine({{s1 + 0.15, 0}, {s1, 0}, {s1, D}, {s1 + 0.15, D}});
        ls.Dashed(s1 + 0.3, -t, s1 + 0.3, D + t);
        ls.Outline({{s1, 0}, {s1 + 0.15, 0}, {s1 + 0.15, -t}, {s1 + 0.3, -t}, {s1 + 0.3, -1.22}, {s1, -1.22}}, 1);
        ls.Outline({{s1, D},
                    {s1 + 0.15, D},
                    {s1 + 0.15, D + t},
                    {s1 + 0.3, D + t},
                    {s1 + 0.3, h.Ht - 0.05},
                    {s1 + 0.25, h.Ht},
                    {s1, h.Ht},
                    {s1 - 0.05, h.Ht - 0.05},
                    {s1 - 0.05, h.Ht - 0.3},
                    {s1, h.Ht - 0.3}},
                   1);
        s2 = s1 + 0.15;
        if (!kept.LeftPortalBlock) {
            ls.Concrete({{s1, -1.22}, {s1, -h.Df}, {s1 + h.B, -h.Df}, {s1 + h.B, -1.22}});
            TCadPos a = ls.At(s1 + h.B, -h.Df);
            a.X += 3;
            a.Y -= 7.5;
            ls.Label(false, a, QStringLiteral("Подготовка из"), QStringLiteral("щебня или гравия"), true,
                     ls.At(s1 + 0.075 + h.B / 2, -(h.Df + 1.22) / 2));
            ls.AddBed(s1 + 0.3, -t);
            ls.AddBed(s1 + 0.3, -F);
            TCadPos b = ls.At(s2 + 2, -F);
            b.Y -= 5;
            ls.Label(false, b, QStringLiteral("Гравийно-песчаная"), QStringLiteral("смесь"), false,
                     ls.At(s2 + 1, -F / 2));
        }
    }
    double s = s2;
    if (leftType == 1) {
        ls.TransitionLink(s2, h.Hw, true, kept.LeftPortalBlock);
        if (!kept.LeftPortalBlock && linkStrip > 0)
            ls.Strip(s2, -0.01 - t, 1.32, linkStrip, -45);
        s = s2 + 1.32 + g;
    }

    // ------------------------------------------------------------------------------------ sections
    TLibraryRow f(FoundationTableRowSize());
    FindFoundationRecord(f);
    const double strip = FBasisType == 1 ? 0.25 : FBasisType == 3 ? 0.3 : 0;
    s = Sections(ls, *this, s, f, kept, true, [&](double at, bool long302, bool first) {
        if (strip > 0) {
            ls.Strip(at, -0.01 - t, long302 ? 3.02 : 2.01, strip, -45);
            if (FBasisType == 1 && first)
                ls.BlockLabel(RowText(f, long302 ? 328 : 290), at, 2, 1.5, 0.13);
        }
    });

    // ------------------------------------------------------------------------------------ right end
    const THead r = HeadOf(*this, rightType, frost);
    if (rightType == 1) {
        ls.TransitionLink(s, r.Hw, false, kept.RightPortalBlock);
        if (!kept.RightPortalBlock && linkStrip > 0)
            ls.Strip(s, -0.01 - t, 1.32, linkStrip, -45);
        s += 1.33;
    } else {
        s -= g;
        if (large)
            s += 0.01;
    }
    if (kept.RightPortalBlock) {
        // The right run stays unfilled; its points go, so the next fill starts from an empty list.
        ls.Bed.Clear();
    } else if (large) {
        const double top = s - 0.75 * (r.Df - F) - (r.B - 0.36);
        const double toe = s - 0.75 * (r.Df - 1.22) - (r.B - 0.36);
        ls.AddBed(top, -F);
        ls.AddBed(toe, -1.22);
        ls.AddBed(s - 0.33, -1.22);
        ls.AddBed(s - 0.33, -0.92);
        ls.AddBed(s, -0.92);
        ls.AddBed(s, wt);
        ls.FillBed();
        ls.SlopeText(ls.At(top, -F), ls.At(s + 0.36 - r.B, -r.Df));
        ls.Concrete({{toe, -1.22}, {s + 0.36 - r.B, -r.Df}, {s + 0.35, -r.Df}, {s + 0.35, -1.22}});
    } else {
        ls.AddBed(s - 0.15, -F);
        ls.AddBed(s - 0.15, -t);
        ls.FillBed();
        ls.Concrete({{s + 0.15, -1.22}, {s + 0.15, -r.Df}, {s + 0.15 - r.B, -r.Df}, {s + 0.15 - r.B, -1.22}});
    }
    if (large) {
        ls.RightHeadWall(s, r, kept.RightPortalBlock);
        s += 0.35;
        ls.HeadBlock(s, s + r.Ls, r, kept.RightWingBlock, false, false, 0);
    } else {
        ls.OpenLine({{s, 0}, {s + 0.15, 0}, {s + 0.15, D}, {s, D}});
        ls.Dashed(s - 0.15, -t, s - 0.15, D + t);
        ls.Outline({{s + 0.15, 0}, {s, 0}, {s, -t}, {s - 0.15, -t}, {s - 0.15, -1.22}, {s + 0.15, -1.22}}, 1);
        ls.Outline({{s + 0.15, D},
                    {s, D},
                    {s, D + t},
                    {s - 0.15, D + t},
                    {s - 0.15, r.Ht - 0.05},
                    {s - 0.1, r.Ht},
                    {s + 0.15, r.Ht},
                    {s + 0.2, r.Ht - 0.05},
                    {s + 0.2, r.Ht - 0.3},
                    {s + 0.15, r.Ht - 0.3}},
                   1);
        s += 0.15;
        ls.Outline({{s + r.Ls, 0}, {s, 0}, {s, D}}, kept.RightWingBlock ? 3 : 0);
        if (!kept.RightWingBlock) {
            ls.Line(s, D, s + r.Ls / 2, 0);
            ls.Line(s, D, s + 3 * r.Ls / 8, D / 2);
            ls.Line(s, D, s + r.Ls / 8, D / 2);
        }
    }
    ls.ClearLabels(inherited, own, rect);
}

void TRoundCulvertVariant1484::DrawLongSectionRailway(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                                      double scaleH, double scaleV) {
    // A text the inherited section wrote over another of its own gives way, and the frame holds the view.
    const TViewTextClearance clearance(maker, rect);
    const int32_t inherited = maker.Block->Entities().Count();
    if (!DrawLongSectionBase(maker, rect, left, top, scaleH, scaleV))
        return;
    const int32_t own = maker.Block->Entities().Count();
    TSection1484 ls(*this, maker);
    SetUpFrame(ls, *this, rect, left, top, scaleH, scaleV);
    ls.KeepClearOfInherited(inherited);
    const double t = ls.T, F = ls.F, g = ls.G;
    const double s0 = -GetInletEndOffset();
    const double frost = GetCulvertObject()->FrostZone();
    const double e = GetEndingQuantityA();
    const bool rising = ls.I > 0;
    const int32_t leftType = rising ? FOutletHeadType : FInletHeadType;
    const TKept kept = KeptParts(*this);
    const bool type3 = FBasisType == 3;

    // ------------------------------------------------------------------------------------ left end
    // One head row serves both ends.
    const THead h = HeadOf(*this, leftType, frost);
    const double s1 = s0 + h.Ls;
    ls.HeadBlock(s1, s0, h, kept.LeftWingBlock, true, true, e);
    ls.LeftHeadWall(s1, h, kept.LeftPortalBlock);
    if (!kept.LeftPortalBlock)
        ls.Strip(s1, -1.23, 0.68, 0.2, -45);
    const double s2 = s1 + 0.36;
    ls.TransitionLink(s2, h.Hw, true, kept.LeftPortalBlock);
    if (!kept.LeftPortalBlock) {
        if (!type3) {
            ls.Strip(s2, -0.01 - t, 1.32, 0.25, -45);
            ls.Strip(s2, -0.27 - t, 1.32, 0.5, 45);
            ls.Strip(s2 + 0.33, -0.92, 0.99, 0.5, 45);
        } else {
            ls.Outline({{s2 - 0.01, -0.02 - t},
                        {s2 + 1.32, -0.02 - t},
                        {s2 + 1.32, -1.43},
                        {s2 + 0.32, -1.43},
                        {s2 + 0.32, -0.92},
                        {s2 - 0.01, -0.92}},
                       1, -Pi / 4);
        }
        const double toe = s1 + h.B + 0.75 * (h.Df - 1.43);
        ls.Concrete({{s1, -1.43}, {s1, -h.Df}, {s1 + h.B, -h.Df}, {toe, -1.43}});
        {
            // Its leader reaches the shelf's right end.
            TCadPos a = ls.At(s0, -h.Df);
            a.X += 3;
            a.Y -= 15;
            const double w = maker.TextWidth(QStringLiteral("щебня или гравия"));
            TCadPos from = ls.At(s2 + 1.32, -(h.Df + 1.43) / 2);
            from.X -= 3;
            ls.Label(false, a, QStringLiteral("Подготовка из"), QStringLiteral("щебня или гравия"), true, from,
                     TCadPos{a.X + w, a.Y});
        }
        const double topToe = s1 + h.B + 0.75 * (h.Df - F);
        ls.Concrete({{s2 + 1.32, -F}, {s2 + 1.32, -1.43}, {toe, -1.43}, {topToe, -F}});
        ls.SlopeText(ls.At(topToe, -F), ls.At(s1 + h.B, -h.Df));
        TCadPos b = ls.At(s1 + h.B, -h.Df);
        b.Y -= 15;
        ls.Label(false, b, QStringLiteral("Щебень или гравий"), QStringLiteral("пролитый цем. раствором"), true,
                 ls.At(s2 + (0.96 + h.B) / 2, -(h.Df + F) / 2));
    }
    // The bed under the sections, 0.1 m thick.
    {
        const double sR = GetOutletEndOffset() - h.Ls - 1.68;
        auto bed = [&](double from, double to) {
            ls.Concrete({{from, 0.1 - F}, {from, -F}, {to, -F}, {to, 0.1 - F}});
        };
        if (!IsReconstruction()) {
            bed(s2 + 1.32, sR);
        } else {
            if (!kept.LeftPortalBlock)
                bed(s2 + 1.32, -GetLeftKeptLength());
            if (!kept.RightPortalBlock)
                bed(GetRightKeptLength(), sR);
        }
    }
    double s = s2 + 1.32 + g;

    // ------------------------------------------------------------------------------------ sections
    TLibraryRow f(FoundationTableRowSize());
    FindFoundationRecord(f);
    s = Sections(ls, *this, s, f, kept, false, [&](double at, bool long302, bool first) {
        if (type3) {
            ls.Strip(at, -0.01 - t, long302 ? 3.02 : 2.01, 0.7, -45);
            return;
        }
        ls.Strip(at, -0.01 - t, long302 ? 3.02 : 2.01, 0.25, -45);
        if (first)
            ls.BlockLabel(RowText(f, long302 ? 368 : 311), at, 2, 1.5, 0.13);
        if (FBasisType != 2)
            return;
        if (long302) {
            ls.Strip(at, -0.28 - t, 1.5, 0.5, -45);
            ls.Strip(at + 1.52, -0.28 - t, 1.5, 0.5, -45);
        } else {
            ls.Strip(at, -0.28 - t, 2.01, 0.5, -45);
        }
        if (first)
            ls.BlockLabel(RowText(f, long302 ? 387 : 330), at, 4, 1.0, 0.53);
    });

    // ------------------------------------------------------------------------------------ right end
    ls.TransitionLink(s, h.Hw, false, kept.RightPortalBlock);
    if (!kept.RightPortalBlock) {
        if (!type3) {
            ls.Strip(s, -0.01 - t, 1.32, 0.25, -45);
            ls.Strip(s, -0.27 - t, 1.32, 0.5, 45);
            ls.Strip(s, -0.92, 0.99, 0.5, 45);
        } else {
            ls.Outline({{s, -0.02 - t}, {s + 1.33, -0.02 - t}, {s + 1.33, -0.92}, {s + 1, -0.92}, {s + 1, -1.43},
                        {s, -1.43}},
                       1, -Pi / 4);
        }
        const double toe = s + 1.68 - h.B - 0.75 * (h.Df - 1.43);
        ls.Concrete({{s + 1.68, -1.43}, {s + 1.68, -h.Df}, {s + 1.68 - h.B, -h.Df}, {toe, -1.43}});
        const double topToe = s + 1.68 - h.B - 0.75 * (h.Df - F);
        ls.Concrete({{s, -F}, {s, -1.43}, {toe, -1.43}, {topToe, -F}});
        ls.SlopeText(ls.At(topToe, -F), ls.At(s + 1.68 - h.B, -h.Df));
    }
    s += 1.33;
    ls.RightHeadWall(s, h, kept.RightPortalBlock);
    if (!kept.RightPortalBlock)
        ls.Strip(s - 0.33, -1.23, 0.68, 0.2, -45);
    s += 0.35;
    ls.HeadBlock(s, s + h.Ls, h, kept.RightWingBlock, true, false, 0);
    ls.ClearLabels(inherited, own, rect);
}
