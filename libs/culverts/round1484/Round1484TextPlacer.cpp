#include "culverts/round1484/Round1484TextPlacer.h"

#include "culverts/model/CulvertsTextMover.h"

#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>

namespace round1484text {

namespace {

// Millimetres left between a moved text and the one it clears.
constexpr double Gap = 0.3;

double Dot(const TCadPos& a, const TCadPos& b) {
    return a.X * b.X + a.Y * b.Y;
}

// The boxes' edge normals, the axes that separate two convex boxes when any does.
std::array<TCadPos, 4> Axes(const std::array<TCadPos, 4>& a, const std::array<TCadPos, 4>& b) {
    auto normal = [](const TCadPos& p, const TCadPos& q) {
        const double l = std::hypot(q.X - p.X, q.Y - p.Y);
        return l > 0 ? TCadPos{(p.Y - q.Y) / l, (q.X - p.X) / l} : TCadPos{0, 1};
    };
    return {normal(a[0], a[1]), normal(a[1], a[2]), normal(b[0], b[1]), normal(b[1], b[2])};
}

// The stretch (lo, hi) of shifts t along D over which box A moved by t·D overlaps box B; lo > hi when
// it never does.
std::pair<double, double> OverlapStretch(const std::array<TCadPos, 4>& a, const std::array<TCadPos, 4>& b,
                                         const TCadPos& d) {
    double lo = -std::numeric_limits<double>::infinity(), hi = std::numeric_limits<double>::infinity();
    for (const TCadPos& axis : Axes(a, b)) {
        double a0 = std::numeric_limits<double>::infinity(), a1 = -a0, b0 = a0, b1 = -a0;
        for (const TCadPos& p : a) {
            a0 = std::min(a0, Dot(p, axis));
            a1 = std::max(a1, Dot(p, axis));
        }
        for (const TCadPos& p : b) {
            b0 = std::min(b0, Dot(p, axis));
            b1 = std::max(b1, Dot(p, axis));
        }
        // Overlap on this axis while a0 + t·v < b1 and b0 < a1 + t·v.
        const double v = Dot(d, axis);
        if (std::fabs(v) < 1e-12) {
            if (!(a0 < b1 && b0 < a1))
                return {1, 0};
            continue;
        }
        double t0 = (b0 - a1) / v, t1 = (b1 - a0) / v;
        if (t0 > t1)
            std::swap(t0, t1);
        lo = std::max(lo, t0);
        hi = std::min(hi, t1);
    }
    return {lo, hi};
}

} // namespace

TTextPlacer::TBox TTextPlacer::BoxOf(int32_t align, double w, double x, double y, double height, double angleDeg) {
    const double a = angleDeg * std::numbers::pi / 180, c = std::cos(a), sn = std::sin(a);
    const double from = align == 1 ? -w / 2 : align == 2 ? -w : 0;
    TBox box;
    const std::pair<double, double> corners[4] = {
        {from, 0}, {from + w, 0}, {from + w, height}, {from, height}};
    for (size_t k = 0; k < 4; ++k)
        box[k] = {x + corners[k].first * c - corners[k].second * sn, y + corners[k].first * sn + corners[k].second * c};
    return box;
}

TCadFrame TTextPlacer::FrameOf(const TBox& box) {
    TCadFrame f{box[0].X, box[0].Y, box[0].X, box[0].Y};
    for (const TCadPos& p : box)
        f = {std::min(f.Left, p.X), std::min(f.Bottom, p.Y), std::max(f.Right, p.X), std::max(f.Top, p.Y)};
    return f;
}

void TTextPlacer::Place(const TBox& box) {
    FPlaced.push_back(box);
    FIndex.Add(FrameOf(box));
}

TCadPos TTextPlacer::Clearance(const TBox& box, double angleDeg) const {
    const double a = angleDeg * std::numbers::pi / 180, c = std::cos(a), sn = std::sin(a);
    const TCadPos directions[4] = {{-sn, c}, {sn, -c}, {c, sn}, {-c, -sn}};
    TCadPos best{0, 0};
    double bestShift = std::numeric_limits<double>::infinity();
    for (const TCadPos& d : directions) {
        double shift = 0;
        for (size_t step = 0; step <= FPlaced.size() && shift < bestShift; ++step) {
            double next = shift;
            TBox moved = box;
            for (TCadPos& p : moved)
                p = {p.X + d.X * shift, p.Y + d.Y * shift};
            // Only the placed texts whose frames meet the moved text's frame can overlap it.
            FIndex.ForEachNear(FrameOf(moved), 0, [&](size_t i) {
                const auto [lo, hi] = OverlapStretch(moved, FPlaced[i], d);
                if (lo < hi && lo < 0 && hi > 0)
                    next = std::max(next, shift + hi + Gap);
            });
            if (next == shift)
                break;
            shift = next;
        }
        if (shift < bestShift) {
            bestShift = shift;
            best = {d.X * shift, d.Y * shift};
        }
    }
    return best;
}

TCadPos TTextPlacer::Text(int32_t align, const QString& s, double x, double y, double height, double angleDeg) {
    TBox box = BoxOf(align, culvertsheet::MeasuredTextWidth(FMaker.Drawing, s, height), x, y, height, angleDeg);
    const TCadPos d = Clearance(box, angleDeg);
    for (TCadPos& p : box)
        p = {p.X + d.X, p.Y + d.Y};
    Place(box);
    FMaker.TextEx(align, s, x + d.X, y + d.Y, height, angleDeg, 1, 0);
    return d;
}

bool TTextPlacer::Overprints(int32_t align, const QString& s, double x, double y, double height,
                             double angleDeg) const {
    const TBox box = BoxOf(align, culvertsheet::MeasuredTextWidth(FMaker.Drawing, s, height), x, y, height, angleDeg);
    bool overprints = false;
    FIndex.ForEachNear(FrameOf(box), 0, [&](size_t i) {
        const auto [lo, hi] = OverlapStretch(box, FPlaced[i], {1, 0});
        overprints = overprints || (lo < 0 && hi > 0);
    });
    return overprints;
}

void TTextPlacer::Keep(TDwgText& text, bool moveClear) {
    const double deg = text.Rotation() * 180 / std::numbers::pi;
    TBox box = BoxOf(text.Alignment(), culvertsheet::MeasuredTextWidth(FMaker.Drawing, text.Text(), text.Height()),
                     text.Position().X, text.Position().Y, text.Height(), deg);
    if (moveClear) {
        const TCadPos d = Clearance(box, deg);
        for (TCadPos& p : box)
            p = {p.X + d.X, p.Y + d.Y};
        if (d.X != 0 || d.Y != 0) {
            text.Move(d.X, d.Y);
            culvertsheet::TextsMoved();
        }
    }
    Place(box);
}

void TTextPlacer::KeepTextsOf(const TEntityCollection& entities, int32_t from) {
    for (int32_t k = std::max(from, 0); k < entities.Count(); ++k)
        if (const auto* t = dynamic_cast<const TDwgText*>(entities.GetEntity(k)); t && !t->Text().trimmed().isEmpty())
            Place(BoxOf(t->Alignment(), t->GetWidth(), t->Position().X, t->Position().Y, t->Height(),
                        t->Rotation() * 180 / std::numbers::pi));
}

namespace {

// A circle of the view: its centre and radius.
struct TRing {
    TCadPos Centre;
    double Radius = 0;
};

// A box Width by Height on a base line from Start along the unit vector Along, Across square to it (to its
// top).
struct TBaseBox {
    TCadPos Start, Along, Across;
    double Width = 0, Height = 0;
    TCadPos Own(const TCadPos& p) const {
        const TCadPos d{p.X - Start.X, p.Y - Start.Y};
        return {Dot(d, Along), Dot(d, Across)};
    }
    TCadPos Corner(double u, double v) const {
        return {Start.X + u * Along.X + v * Across.X, Start.Y + u * Along.Y + v * Across.Y};
    }
    TCadFrame Sheet() const {
        TCadFrame f{1e300, 1e300, -1e300, -1e300};
        for (const double u : {0.0, Width})
            for (const double v : {0.0, Height}) {
                const TCadPos c = Corner(u, v);
                f = {std::min(f.Left, c.X), std::min(f.Bottom, c.Y), std::max(f.Right, c.X), std::max(f.Top, c.Y)};
            }
        return f;
    }
    // Whether the circle's stroke keeps Gap off the box: the box wholly inside it or wholly outside.
    bool ClearOf(const TRing& ring, double gap) const {
        const TCadPos c = Own(ring.Centre);
        double farthest = 0;
        for (const double u : {0.0, Width})
            for (const double v : {0.0, Height})
                farthest = std::max(farthest, std::hypot(u - c.X, v - c.Y));
        if (farthest <= ring.Radius - gap)
            return true;
        return std::hypot(std::clamp(c.X, 0.0, Width) - c.X, std::clamp(c.Y, 0.0, Height) - c.Y) >= ring.Radius + gap;
    }
    // Whether a straight stroke passes through the text's letters (culvertsheet::ThroughLetters).
    bool CrossedBy(const culvertsheet::TStroke& k) const {
        const double deg = std::atan2(Along.Y, Along.X) * 180 / std::numbers::pi;
        return culvertsheet::ThroughLetters({Start.X, Start.Y, Width, Height, deg}, k);
    }
};

} // namespace

// How far every stroke and text but its own shelf keeps off a number on a shelf, and its shelf off every text
// (mm): a dimension line nearer than that under or over it would read as the number's line.
constexpr double ShelfMargin = 0.9;

bool LineNumber(TTextPlacer& texts, TDwgMaker& maker, int32_t first, int32_t own, int32_t ownEnd, const QString& s,
                const TCadPos& p, const TCadPos& q, double prefer, bool write, bool shelf, bool shelfBelow,
                double floor) {
    const double length = std::hypot(q.X - p.X, q.Y - p.Y);
    const double h = maker.TextHeight, w = culvertsheet::MeasuredTextWidth(maker.Drawing, s, h);
    const TCadPos along = length > 0 ? TCadPos{(q.X - p.X) / length, (q.Y - p.Y) / length} : TCadPos{1, 0};
    const TCadPos across{-along.Y, along.X};
    // The line's angle, to a millionth of a degree (a line drawn at 30° writes its number at 30°).
    const double angleDeg = std::round(std::atan2(along.Y, along.X) * 180 / std::numbers::pi * 1e6) / 1e6;
    // What the view drew before the line, within reach of every place tried: its lines and circles here,
    // its closed outlines through OutlinesOf.
    const double reach = length + 2 * w + 2 * h + 4;
    const TCadFrame near{std::min(p.X, q.X) - reach, std::min(p.Y, q.Y) - reach, std::max(p.X, q.X) + reach,
                         std::max(p.Y, q.Y) + reach};
    std::vector<culvertsheet::TStroke> strokes;
    std::vector<TRing> rings;
    if (maker.Block) {
        const TEntityCollection& entities = maker.Block->Entities();
        for (int32_t i = std::max(first, 0); i < entities.Count(); ++i) {
            if (i == own)
                i = ownEnd;
            if (i >= entities.Count())
                break;
            const TEntity* e = entities.GetEntity(i);
            if (const auto* l = dynamic_cast<const TDwgLine*>(e)) {
                const TVec3 a = l->StartPoint(), b = l->EndPoint();
                if (std::max(a.X, b.X) >= near.Left && std::min(a.X, b.X) <= near.Right &&
                    std::max(a.Y, b.Y) >= near.Bottom && std::min(a.Y, b.Y) <= near.Top)
                    strokes.push_back({a.X, a.Y, b.X, b.Y});
            } else if (const auto* c = dynamic_cast<const TDwgCircle*>(e)) {
                rings.push_back({{c->Center().X, c->Center().Y}, c->Radius()});
            } else if (const auto* r = dynamic_cast<const TDwgArc*>(e)) {
                rings.push_back({{r->Center().X, r->Center().Y}, r->Radius()});
            }
        }
        const culvertsheet::TBlockOutlines& outlines = culvertsheet::OutlinesOf(maker);
        outlines.Index.ForEachNear(near, 0, [&](size_t i) { strokes.push_back(outlines.Strokes[i]); });
    }
    // A place: where the text's base line starts along the line from P, and its base line's offset across.
    struct TPlace {
        double Start = 0, Offset = 1, Cost = std::numeric_limits<double>::infinity();
        bool Beyond = false;
    };
    auto box = [&](double start, double offset) {
        return TBaseBox{
            {p.X + start * along.X + offset * across.X, p.Y + start * along.Y + offset * across.Y},
            along,
            across,
            w,
            h};
    };
    auto clear = [&](double start, double offset) {
        const TBaseBox b = box(start, offset);
        for (const TRing& ring : rings)
            if (!b.ClearOf(ring, RingGap))
                return false;
        for (const culvertsheet::TStroke& k : strokes)
            if (b.CrossedBy(k))
                return false;
        return !texts.Overprints(0, s, b.Start.X, b.Start.Y, h, angleDeg);
    };
    TPlace best;
    auto consider = [&](double start, double offset, double cost, bool beyond = false) {
        if (cost < best.Cost && clear(start, offset))
            best = {start, offset, cost, beyond};
    };
    // Over the line (or under it), its middle at steps of Step either way from the point wanted, 0.1 inside
    // the line's ends.
    constexpr double Step = 0.25;
    const double wanted = prefer * length;
    for (const double offset : {1.0, -(1.0 + h)})
        for (int32_t k = 0; k <= int32_t(length / Step) + 1; ++k)
            for (const double mid : {wanted - k * Step, wanted + k * Step})
                if (mid >= 0.1 && mid <= length - 0.1)
                    consider(mid - w / 2, offset, k * Step + (offset < 0 ? Step / 2 : 0));
    const bool over = std::isfinite(best.Cost);
    if (!write)
        return over;
    // Beyond the line's upper end (a lower one leads under the ground line), the line carried on to it: a
    // millimetre past the tick, no further than its length.
    if (!std::isfinite(best.Cost))
        for (double beyond = 1; beyond <= 1 + w; beyond += Step)
            consider(q.Y >= p.Y ? length + beyond : -beyond - w, 1, beyond, true);
    // Else, where asked and the number over the line's point Prefer would lie on a ring or be struck through,
    // level on a shelf, its leader from that point out of the view's crowd: of the leaders at 45° or 60°
    // either side of upright whose number is clear and whose leader and shelf cross no text, the shortest,
    // counting each line it crosses as 5 mm more.
    auto struck = [&] {
        const TBaseBox b = box(prefer * length - w / 2, 1);
        for (const TRing& ring : rings)
            if (!b.ClearOf(ring, 0))
                return true;
        for (const culvertsheet::TStroke& k : strokes)
            if (b.CrossedBy(k))
                return true;
        return false;
    };
    if (shelf && !std::isfinite(best.Cost) && struck()) {
        // Whether the number over the line's middle keeps RingGap off every ring: it has room inside the
        // pipe, where the view's movers can still set it along its line.
        auto roomInside = [&] {
            const TBaseBox b = box(length / 2 - w / 2, 1);
            for (const TRing& ring : rings)
                if (!b.ClearOf(ring, RingGap))
                    return false;
            return true;
        };
        // The shared shelf search (culvertsheet::SetNumberOnShelf), its shelf ShelfOverFloor or more over the
        // floor and, unless ShelfBelow, no lower than the line's lower end: leaders up to ShortLead first;
        // where none of them leaves the number clear and it has no room inside the pipe either, up to LongLead
        // (a number kept inside would be carried out past its line's end).
        constexpr double ShortLead = 20, LongLead = 35, Far = 1e6;
        double bottom = std::isfinite(floor) ? floor + ShelfOverFloor : -Far;
        if (!shelfBelow)
            bottom = std::max(bottom, std::min(p.Y, q.Y));
        const TCadFrame bounds{-Far, bottom, Far, Far};
        const TCadPos at = box(prefer * length - w / 2, 1).Start;
        TDwgText* number = maker.TextEx(0, s, at.X, at.Y, h, angleDeg, 1, 0);
        if (culvertsheet::SetNumberOnShelf(maker, *number, p, q, ShortLead, bounds) ||
            (!roomInside() && culvertsheet::SetNumberOnShelf(maker, *number, p, q, LongLead, bounds))) {
            texts.Keep(*number, false);
            return false;
        }
        // No shelf serves: the number stays over the line's point Prefer, moved clear of the texts placed.
        texts.Keep(*number, true);
        return over;
    }
    if (!std::isfinite(best.Cost))
        best = {prefer * length - w / 2, 1, 0};
    TCadPos at = box(best.Start, best.Offset).Start;
    if (best.Beyond) {
        // The line carried on from its end to under the number's far end.
        const bool past = best.Start > 0;
        const double further = (past ? best.Start - length : -best.Start - w) - culvertsheet::CarryPast;
        const TCadPos middle = culvertsheet::WritePastLineEnd(
            maker, past ? q : p, past ? along : TCadPos{-along.X, -along.Y}, w, further);
        at = {middle.X - w / 2 * along.X + best.Offset * across.X,
              middle.Y - w / 2 * along.Y + best.Offset * across.Y};
    }
    texts.Text(0, s, at.X, at.Y, h, angleDeg);
    return over;
}

namespace {

// Steps of the search for the least move (mm).
constexpr double LabelStep = 0.25;

// A text's own frame: its base line's start, the unit vectors along it and square to it, its length and
// its height.
struct TTextFrame {
    TCadPos Start, Along, Across;
    double Width = 0, Height = 0;
    // A sheet point in the text's own frame (along, across).
    TCadPos Own(double x, double y) const {
        const TCadPos d{x - Start.X, y - Start.Y};
        return {Dot(d, Along), Dot(d, Across)};
    }
    // The sheet frame of the text's box shifted by D.
    TCadFrame Sheet(const TCadPos& d) const {
        TCadFrame f{1e300, 1e300, -1e300, -1e300};
        for (const double u : {0.0, Width})
            for (const double v : {0.0, Height}) {
                const double x = Start.X + d.X + u * Along.X + v * Across.X;
                const double y = Start.Y + d.Y + u * Along.Y + v * Across.Y;
                f = {std::min(f.Left, x), std::min(f.Bottom, y), std::max(f.Right, x), std::max(f.Top, y)};
            }
        return f;
    }
};

// Whether the text shifted by D lies on an outline stroke or, Texts given, overlaps another text of the
// block.
bool Blocked(const TTextFrame& f, const TCadPos& d, const culvertsheet::TBlockOutlines& outlines,
             const culvertsheet::TBlockTexts* texts, const TEntityCollection& entities, const TDwgText* self) {
    const double m = 0.1 * f.Height;
    const TCadFrame inner{m, m, f.Width - m, f.Height - m};
    const TCadFrame sheet = f.Sheet(d);
    bool blocked = false;
    outlines.Index.ForEachNear(sheet, 0, [&](size_t i) {
        if (blocked)
            return;
        const culvertsheet::TStroke& s = outlines.Strokes[i];
        const TCadPos a = f.Own(s.X1 - d.X, s.Y1 - d.Y), b = f.Own(s.X2 - d.X, s.Y2 - d.Y);
        blocked = culvertsheet::Crosses({a.X, a.Y, b.X, b.Y}, inner);
    });
    if (blocked || !texts)
        return blocked;
    texts->Index.ForEachNear(
        sheet, 0, [&](size_t i) { blocked = blocked || entities.GetEntity(texts->Entities[i]) != self; });
    return blocked;
}

// The moves a label may make in its own frame (along its base line, square to it), on a grid of
// LabelStep within LabelReach, the shortest first and, of equal ones, those along or square to the base
// line before the slanted ones.
const std::vector<TCadPos>& Offsets() {
    static const std::vector<TCadPos> offsets = [] {
        std::vector<TCadPos> all;
        const int n = int(LabelReach / LabelStep);
        for (int i = -n; i <= n; ++i)
            for (int j = -n; j <= n; ++j)
                if ((i != 0 || j != 0) && i * i + j * j <= n * n)
                    all.push_back({i * LabelStep, j * LabelStep});
        std::stable_sort(all.begin(), all.end(), [](const TCadPos& a, const TCadPos& b) {
            const double la = Dot(a, a), lb = Dot(b, b);
            if (std::fabs(la - lb) > 1e-9)
                return la < lb;
            return (a.X == 0 || a.Y == 0) && !(b.X == 0 || b.Y == 0);
        });
        return all;
    }();
    return offsets;
}

} // namespace

void ClearOfOutlines(TDwgMaker& maker, const std::vector<TLabel>& labels) {
    if (!maker.Block)
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    for (const TLabel& label : labels) {
        TDwgText* text = label.Text;
        if (!text || text->Text().trimmed().isEmpty())
            continue;
        const double angle = text->Rotation();
        TTextFrame f;
        f.Start = text->BaseLineStart();
        f.Along = {std::cos(angle), std::sin(angle)};
        f.Across = {-f.Along.Y, f.Along.X};
        f.Width = text->GetWidth();
        f.Height = text->Height();
        if (!culvertsheet::TBoxIndex::Fileable(f.Sheet({0, 0})))
            continue;
        const culvertsheet::TBlockOutlines& outlines = culvertsheet::OutlinesOf(maker);
        const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
        // Only a text on an outline moves; one that merely overprints a text is not this pass's to move.
        if (!Blocked(f, {0, 0}, outlines, nullptr, entities, text))
            continue;
        std::optional<TCadPos> move;
        for (const TCadPos& o : Offsets()) {
            const TCadPos d{o.X * f.Along.X + o.Y * f.Across.X, o.X * f.Along.Y + o.Y * f.Across.Y};
            if (!Blocked(f, d, outlines, &texts, entities, text)) {
                move = d;
                break;
            }
        }
        if (!move)
            continue;
        text->Move(move->X, move->Y);
        if (label.Shelf)
            label.Shelf->Move(move->X, move->Y);
        if (label.Leader) {
            const TVec3 end = label.Leader->EndPoint();
            label.Leader->SetEndPoint({end.X + move->X, end.Y + move->Y, end.Z});
        }
        culvertsheet::TextsMoved();
    }
}

} // namespace round1484text
