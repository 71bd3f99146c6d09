#include "culverts/model/CulvertsTextMover.h"

#include "culverts/model/CulvertsFreeIntervals.h"
#include "culverts/model/CulvertsNotedEntities.h"
#include "culverts/model/CulvertsNumberLines.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <numbers>
#include <optional>
#include <span>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

culvertsheet::TTextSpot culvertsheet::SpotOf(const TDwgMaker& maker, const QString& text, int32_t align, double x,
                                               double y, double angleDeg) {
    const double w = culvertsheet::MeasuredTextWidth(maker, text);
    const double a = angleDeg * std::numbers::pi / 180;
    const double back = align == 1 ? w / 2 : align == 2 ? w : 0;
    return {x - back * std::cos(a), y - back * std::sin(a), w, maker.TextHeight, angleDeg};
}

namespace {

// How far short of the letters' edge a stroke passing a text at its nearest is kept.
constexpr double LetterSlack = 0.05;

// The slides T along (Du, Dv) in a text's own frame at which its box [-G, W + G] x [-G, H + G], moved by
// T·(Du, Dv), shares a point with the convex hull of Points (given in that frame): an interval, open at
// both ends; none when no slide makes them meet. The slides are those at which T·(Du, Dv) falls inside
// the hull of the points p - c (p a point, c a corner of the box), read along that line.
std::optional<std::pair<double, double>> MeetingSlides(std::span<const TCadPos> points, double w, double h,
                                                       double g, double du, double dv) {
    const TCadPos corners[4] = {{-g, -g}, {w + g, -g}, {w + g, h + g}, {-g, h + g}};
    // Along, across; a stroke's two ends or a text box's four corners, each with the box's four.
    constexpr size_t Most = 16;
    std::array<std::pair<double, double>, Most> q;
    size_t count = 0;
    for (const TCadPos& p : points.first(std::min(points.size(), Most / 4)))
        for (const TCadPos& c : corners) {
            const double x = p.X - c.X, y = p.Y - c.Y;
            q[count++] = {x * du + y * dv, -x * dv + y * du};
        }
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (size_t i = 0; i < count; ++i) {
        if (q[i].second == 0) {
            lo = std::min(lo, q[i].first);
            hi = std::max(hi, q[i].first);
        }
        for (size_t j = i + 1; j < count; ++j) {
            if ((q[i].second < 0) == (q[j].second < 0) || q[i].second == 0 || q[j].second == 0)
                continue;
            const double t = q[i].second / (q[i].second - q[j].second);
            const double along = q[i].first + t * (q[j].first - q[i].first);
            lo = std::min(lo, along);
            hi = std::max(hi, along);
        }
    }
    if (!(hi - lo > 1e-9))
        return std::nullopt;
    return std::make_pair(lo, hi);
}

// The axis-parallel frame of a spot moved by T along (Dx, Dy), Gap wider at every side.
TCadFrame SpotFrame(const culvertsheet::TTextSpot& s, double t, double dx, double dy, double gap) {
    TCadFrame f = culvertsheet::TextBox(0, s.X + t * dx, s.Y + t * dy, s.Width, s.Height, s.AngleDeg);
    return {f.Left - gap, f.Bottom - gap, f.Right + gap, f.Top + gap};
}

} // namespace

namespace {

// The slides SlideClear bars, against the strokes and text boxes two finders give: Strokes(Spot, Swept,
// Visit) calls Visit(stroke) for the strokes near the frame Swept that bar the spot numbered Spot,
// Texts(Swept, Visit) calls Visit(box) for the text boxes near it. Strokes are kept Gap off the spots, texts
// TextGap (Gap when negative: a negative gap lets a stroke into the spot's box by as much, never a text).
// None where the way or a spot is not finite or the slides Least to Most reach past what an index files.
template <class FStrokes, class FTexts>
std::optional<std::vector<std::pair<double, double>>>
BarredSlidesAmong(FStrokes&& strokes, FTexts&& texts, const std::vector<culvertsheet::TTextSpot>& spots, double dx,
                  double dy, double least, double most, double gap, double textGap = -1) {
    if (!std::isfinite(dx) || !std::isfinite(dy) || !(least <= 0) || !(most >= 0))
        return std::nullopt;
    if (textGap < 0)
        textGap = gap;
    const double reach = std::max({gap, textGap, 0.0});
    // The slides barred by each stroke and each text near the way the spots sweep.
    std::vector<std::pair<double, double>> barred;
    for (const culvertsheet::TTextSpot& s : spots) {
        if (!std::isfinite(s.X) || !std::isfinite(s.Y) || !std::isfinite(s.Width) || !std::isfinite(s.AngleDeg))
            return std::nullopt;
        const TCadFrame a = SpotFrame(s, least, dx, dy, reach), b = SpotFrame(s, most, dx, dy, reach);
        const TCadFrame swept{std::min(a.Left, b.Left), std::min(a.Bottom, b.Bottom), std::max(a.Right, b.Right),
                              std::max(a.Top, b.Top)};
        if (!culvertsheet::TBoxIndex::Fileable(swept))
            return std::nullopt;
        const double r = s.AngleDeg * std::numbers::pi / 180, c = std::cos(r), n = std::sin(r);
        auto local = [&](double x, double y) {
            return TCadPos{(x - s.X) * c + (y - s.Y) * n, -(x - s.X) * n + (y - s.Y) * c};
        };
        const double du = dx * c + dy * n, dv = -dx * n + dy * c;
        auto bar = [&](std::span<const TCadPos> points, double g) {
            if (const auto slides = MeetingSlides(points, s.Width, s.Height, g, du, dv))
                barred.push_back(*slides);
        };
        strokes(size_t(&s - spots.data()), swept, [&](const culvertsheet::TStroke& k) {
            const TCadPos ends[2] = {local(k.X1, k.Y1), local(k.X2, k.Y2)};
            bar(ends, gap);
        });
        texts(swept, [&](const TCadFrame& f) {
            const TCadPos corners[4] = {local(f.Left, f.Bottom), local(f.Right, f.Bottom), local(f.Right, f.Top),
                                        local(f.Left, f.Top)};
            bar(corners, textGap);
        });
    }
    return barred;
}

// SlideClear against the strokes and text boxes two finders give (BarredSlidesAmong), the slides Also
// barred besides.
template <class FStrokes, class FTexts>
std::optional<double> SlideClearAmong(FStrokes&& strokes, FTexts&& texts, const std::vector<culvertsheet::TTextSpot>& spots,
                                      double dx, double dy, double least, double most, double gap,
                                      double textGap = -1, std::span<const std::pair<double, double>> also = {}) {
    std::optional<std::vector<std::pair<double, double>>> barred =
        BarredSlidesAmong(strokes, texts, spots, dx, dy, least, most, gap, textGap);
    if (!barred)
        return std::nullopt;
    barred->insert(barred->end(), also.begin(), also.end());
    return culvertsheet::NearestFree(std::move(*barred), 0, least, most);
}

} // namespace

namespace {

// The slides SlideClear bars against every stroke of the maker's block (Open) or its closed outlines alone,
// texts kept TextGap off (BarredSlidesAmong).
std::optional<std::vector<std::pair<double, double>>>
BarredSlidesOf(const TDwgMaker& maker, const std::vector<culvertsheet::TTextSpot>& spots, double dx, double dy,
               double least, double most, double gap, bool open, double textGap = -1) {
    if (!maker.Block)
        return std::nullopt;
    const culvertsheet::TBlockStrokes& strokes = culvertsheet::StrokesOf(maker);
    const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
    return BarredSlidesAmong(
        [&](size_t n, const TCadFrame& swept, auto&& visit) {
            strokes.Index.ForEachNear(swept, 0, [&](size_t i) {
                if ((open || strokes.Outline[i]) && !culvertsheet::OwnedBySpot(spots[n], strokes.Strokes[i]))
                    visit(strokes.Strokes[i]);
            });
        },
        [&](const TCadFrame& swept, auto&& visit) {
            texts.Index.ForEachNear(swept, 0, [&](size_t i) { visit(texts.Index.Box(i)); });
        },
        spots, dx, dy, least, most, gap, textGap);
}

// SlideClear against every stroke of the maker's block (Open) or its closed outlines alone, texts kept
// TextGap off (BarredSlidesAmong).
std::optional<double> SlideClearOf(const TDwgMaker& maker, const std::vector<culvertsheet::TTextSpot>& spots,
                                   double dx, double dy, double least, double most, double gap, bool open,
                                   double textGap = -1) {
    std::optional<std::vector<std::pair<double, double>>> barred =
        BarredSlidesOf(maker, spots, dx, dy, least, most, gap, open, textGap);
    if (!barred)
        return std::nullopt;
    return culvertsheet::NearestFree(std::move(*barred), 0, least, most);
}

} // namespace

namespace {

// The kinds of stroke a mover tries to clear, in turn: every stroke, then, where it may, the closed outlines
// alone.
std::vector<bool> OpenStrokesKept(culvertsheet::TClearOf clearOf) {
    if (clearOf == culvertsheet::TClearOf::EveryStroke)
        return {true};
    return {true, false};
}

} // namespace

std::optional<double> culvertsheet::SlideClear(const TDwgMaker& maker, const std::vector<TTextSpot>& spots,
                                               double dx, double dy, double least, double most, double gap,
                                               TClearOf clearOf) {
    for (const bool open : OpenStrokesKept(clearOf))
        if (const std::optional<double> t = SlideClearOf(maker, spots, dx, dy, least, most, gap, open))
            return t;
    return std::nullopt;
}

TCadPos culvertsheet::MoveClear(const TDwgMaker& maker, const std::vector<TTextSpot>& spots,
                                std::initializer_list<TCadPos> ways, double reach, double gap, TClearOf clearOf) {
    for (const bool open : OpenStrokesKept(clearOf)) {
        std::optional<TCadPos> best;
        for (const TCadPos& w : ways) {
            const std::optional<double> t = SlideClearOf(maker, spots, w.X, w.Y, 0, reach, gap, open);
            if (t && (!best || *t < std::hypot(best->X, best->Y)))
                best = TCadPos{*t * w.X, *t * w.Y};
        }
        if (best)
            return *best;
    }
    return TCadPos{0, 0};
}

namespace {

// PlaceTextAlongClear against every stroke (Open) or the closed outlines alone, strokes kept Gap off the
// text (BarredSlidesAmong) and texts TextGap: the middle of its base line; none where no place is clear.
std::optional<TCadPos> AlongClear(const TDwgMaker& maker, const QString& text, double x, double y, double angleDeg,
                                  const std::vector<TCadPos>& sides, double least, double most, double gap,
                                  bool open, double textGap = -1) {
    const double r = angleDeg * std::numbers::pi / 180, ux = std::cos(r), uy = std::sin(r);
    least = std::min(least, 0.0);
    most = std::max(most, 0.0);
    std::optional<TCadPos> best;
    auto tryAt = [&](const TCadPos& side) {
        const culvertsheet::TTextSpot spot = culvertsheet::SpotOf(maker, text, 1, x + side.X, y + side.Y, angleDeg);
        const std::optional<double> t = SlideClearOf(maker, {spot}, ux, uy, least, most, gap, open, textGap);
        if (!t)
            return;
        const TCadPos moved{side.X + *t * ux, side.Y + *t * uy};
        if (!best || std::hypot(moved.X, moved.Y) < std::hypot(best->X, best->Y))
            best = moved;
    };
    tryAt({0, 0});
    for (const TCadPos& side : sides)
        tryAt(side);
    if (!best)
        return std::nullopt;
    return TCadPos{x + best->X, y + best->Y};
}

} // namespace

TCadPos culvertsheet::PlaceTextAlongClear(const TDwgMaker& maker, const QString& text, double x, double y,
                                           double angleDeg, const std::vector<TCadPos>& sides, double least,
                                           double most, TClearOf clearOf) {
    for (const bool open : OpenStrokesKept(clearOf))
        if (const std::optional<TCadPos> at = AlongClear(maker, text, x, y, angleDeg, sides, least, most, 0.3, open))
            return *at;
    return {x, y};
}

TCadPos culvertsheet::PlaceDimensionNumber(const TDwgMaker& maker, const QString& text, double x, double y,
                                            double angleDeg, const TCadPos& across, double least, double most) {
    return PlaceTextAlongClear(maker, text, x, y, angleDeg, {across}, least, most);
}

namespace {

// Narrows [lo, hi] to the parameters t at which (x + t·dx, y + t·dy) lies within [left, right] × [bottom, top].
// False where the line runs along a side outside the box, so that no t does.
bool ClipToBox(double x, double y, double dx, double dy, double left, double right, double bottom, double top,
               double& lo, double& hi) {
    bool inside = true;
    for (const auto& [o, d, a, b] : {std::tuple{x, dx, left, right}, std::tuple{y, dy, bottom, top}}) {
        if (std::fabs(d) < 1e-12) {
            if (o < a || o > b)
                inside = false;
            continue;
        }
        const double t1 = (a - o) / d, t2 = (b - o) / d;
        lo = std::max(lo, std::min(t1, t2));
        hi = std::min(hi, std::max(t1, t2));
    }
    return inside;
}

// Square cells Size across over a frame, each marked where a stroke or a text box of a block passes through
// its inside, counted by prefix sums: a place whose box holds a marked cell whole is not clear of them, so
// that a way along which every place's box does is passed over without gathering what bars it.
class TOccupiedCells {
public:
    static constexpr double Size = 0.5;

    TOccupiedCells(const TDwgMaker& maker, const TCadFrame& frame) : FLeft(frame.Left), FBottom(frame.Bottom) {
        const double cols = std::ceil((frame.Right - frame.Left) / Size), rows = std::ceil((frame.Top - frame.Bottom) / Size);
        // Too large a frame (or none): no cell is marked and every place is looked at.
        if (!(cols >= 1 && rows >= 1 && cols * rows <= 4e6))
            return;
        FCols = int32_t(cols);
        FRows = int32_t(rows);
        std::vector<uint8_t> marked(size_t(FCols) * size_t(FRows), 0);
        auto mark = [&](double x, double y) {
            const double c = std::floor((x - FLeft) / Size), r = std::floor((y - FBottom) / Size);
            if (c >= 0 && c < FCols && r >= 0 && r < FRows)
                marked[size_t(r) * size_t(FCols) + size_t(c)] = 1;
        };
        // A stroke marks the cells holding points along it no farther apart than a quarter cell: every cell
        // marked holds a point of it (the cells it merely clips may stay unmarked).
        const culvertsheet::TBlockStrokes& strokes = culvertsheet::StrokesOf(maker);
        strokes.Index.ForEachNear(frame, 0, [&](size_t i) {
            const culvertsheet::TStroke& k = strokes.Strokes[i];
            // The part of the stroke within the frame (its ends clipped to it).
            double a = 0, b = 1;
            const double dx = k.X2 - k.X1, dy = k.Y2 - k.Y1;
            if (!ClipToBox(k.X1, k.Y1, dx, dy, frame.Left, frame.Right, frame.Bottom, frame.Top, a, b))
                b = -1;
            if (!(a <= b))
                return;
            const int64_t n = int64_t(std::ceil((b - a) * std::hypot(dx, dy) / (Size / 4)));
            for (int64_t j = 0; j <= n; ++j) {
                const double t = n > 0 ? a + (b - a) * double(j) / double(n) : a;
                mark(k.X1 + t * dx, k.Y1 + t * dy);
            }
        });
        // A text marks the cells whose inside its box overlaps.
        const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
        texts.Index.ForEachNear(frame, 0, [&](size_t i) {
            const TCadFrame& f = texts.Index.Box(i);
            const int32_t c0 = std::max(0, int32_t(std::floor((f.Left - FLeft) / Size)));
            const int32_t c1 = std::min(FCols - 1, int32_t(std::ceil((f.Right - FLeft) / Size)) - 1);
            const int32_t r0 = std::max(0, int32_t(std::floor((f.Bottom - FBottom) / Size)));
            const int32_t r1 = std::min(FRows - 1, int32_t(std::ceil((f.Top - FBottom) / Size)) - 1);
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c)
                    marked[size_t(r) * size_t(FCols) + size_t(c)] = 1;
        });
        FSum.assign(size_t(FCols + 1) * size_t(FRows + 1), 0);
        for (int32_t r = 0; r < FRows; ++r)
            for (int32_t c = 0; c < FCols; ++c)
                FSum[At(r + 1, c + 1)] = marked[size_t(r) * size_t(FCols) + size_t(c)] + FSum[At(r, c + 1)] +
                                         FSum[At(r + 1, c)] - FSum[At(r, c)];
    }

    // Whether a marked cell lies wholly inside Box.
    bool AnyWithin(const TCadFrame& box) const {
        if (FSum.empty())
            return false;
        const int32_t c0 = int32_t(std::max(0.0, std::ceil((box.Left - FLeft) / Size)));
        const int32_t c1 = int32_t(std::min(double(FCols), std::floor((box.Right - FLeft) / Size)));
        const int32_t r0 = int32_t(std::max(0.0, std::ceil((box.Bottom - FBottom) / Size)));
        const int32_t r1 = int32_t(std::min(double(FRows), std::floor((box.Top - FBottom) / Size)));
        if (c0 >= c1 || r0 >= r1)
            return false;
        return FSum[At(r1, c1)] - FSum[At(r0, c1)] - FSum[At(r1, c0)] + FSum[At(r0, c0)] > 0;
    }

private:
    size_t At(int32_t row, int32_t col) const { return size_t(row) * size_t(FCols + 1) + size_t(col); }

    double FLeft = 0, FBottom = 0;
    int32_t FCols = 0, FRows = 0;
    std::vector<int32_t> FSum;
};

// Whether the segment A-B and the stroke K cross: the ends of each lie on the two sides of the other (a
// touch at an end, or lying along it, is no crossing).
bool CrossesStroke(const TCadPos& a, const TCadPos& b, const culvertsheet::TStroke& k) {
    const auto side = [](const TCadPos& o, const TCadPos& d, double x, double y) {
        return (d.X - o.X) * (y - o.Y) - (d.Y - o.Y) * (x - o.X);
    };
    return side(a, b, k.X1, k.Y1) * side(a, b, k.X2, k.Y2) < 0 &&
           side({k.X1, k.Y1}, {k.X2, k.Y2}, a.X, a.Y) * side({k.X1, k.Y1}, {k.X2, k.Y2}, b.X, b.Y) < 0;
}

// Whether (X, Y) lies inside the outline Owner draws (a circle, or a closed polyline by its vertices).
bool HoldsPoint(const TEntity* owner, double x, double y) {
    if (const auto* c = dynamic_cast<const TDwgCircle*>(owner))
        return std::hypot(x - c->Center().X, y - c->Center().Y) < c->Radius();
    const auto* poly = dynamic_cast<const TDwgPolyLine*>(owner);
    if (!poly)
        return false;
    bool in = false;
    const int32_t n = poly->VertexCount();
    for (int32_t i = 0, j = n - 1; i < n; j = i++) {
        const TDwgVertex p = poly->GetVertex(i), q = poly->GetVertex(j);
        if ((p.Y > y) != (q.Y > y) && x < (q.X - p.X) * (y - p.Y) / (q.Y - p.Y) + p.X)
            in = !in;
    }
    return in;
}

} // namespace

culvertsheet::TLeaderTarget::TLeaderTarget(const TDwgMaker& maker, const TCadPos& target, double near)
    : FStrokes(maker.Block ? &StrokesOf(maker) : nullptr), FTarget(target) {
    if (!FStrokes)
        return;
    const TBlockStrokes& strokes = *FStrokes;
    // The outlines whose edge passes within Near of the target.
    std::vector<const TEntity*> touched;
    if (near > 0)
        strokes.Index.ForEachNear({target.X, target.Y, target.X, target.Y}, near, [&](size_t i) {
            const TEntity* owner = strokes.Owners[i];
            const TStroke& k = strokes.Strokes[i];
            const double dx = k.X2 - k.X1, dy = k.Y2 - k.Y1, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((target.X - k.X1) * dx + (target.Y - k.Y1) * dy) / l2, 0.0, 1.0) : 0.0;
            if ((strokes.Outline[i] || dynamic_cast<const TDwgCircle*>(owner)) &&
                std::hypot(k.X1 + t * dx - target.X, k.Y1 + t * dy - target.Y) <= near)
                touched.push_back(owner);
        });
    strokes.Shapes.ForEachNear({target.X, target.Y, target.X, target.Y}, std::max(near, 0.0), [&](size_t i) {
        const TEntity* owner = strokes.ShapeOwners[i];
        if (HoldsPoint(owner, target.X, target.Y) || std::find(touched.begin(), touched.end(), owner) != touched.end())
            FHolders.push_back(i);
    });
}

bool culvertsheet::TLeaderTarget::Own(const TEntity* owner, const TStroke& k) const {
    constexpr double FrameNear = 0.05;
    if (HoldsPoint(owner, FTarget.X, FTarget.Y) ||
        std::any_of(FHolders.begin(), FHolders.end(), [&](size_t h) { return FStrokes->ShapeOwners[h] == owner; }))
        return true;
    TCadFrame f{};
    if (const auto* c = dynamic_cast<const TDwgCircle*>(owner)) {
        f = {c->Center().X - c->Radius(), c->Center().Y - c->Radius(), c->Center().X + c->Radius(),
             c->Center().Y + c->Radius()};
    } else if (const auto* poly = dynamic_cast<const TDwgPolyLine*>(owner); poly && poly->VertexCount() > 0) {
        const TDwgVertex v0 = poly->GetVertex(0);
        f = {v0.X, v0.Y, v0.X, v0.Y};
        for (int32_t i = 1; i < poly->VertexCount(); ++i) {
            const TDwgVertex v = poly->GetVertex(i);
            f = {std::min(f.Left, v.X), std::min(f.Bottom, v.Y), std::max(f.Right, v.X), std::max(f.Top, v.Y)};
        }
    } else {
        return false;
    }
    const double mx = (k.X1 + k.X2) / 2, my = (k.Y1 + k.Y2) / 2;
    return std::any_of(FHolders.begin(), FHolders.end(), [&](size_t h) {
        const TCadFrame& g = FStrokes->Shapes.Box(h);
        return FStrokes->ShapeOwners[h] != owner && g.Left - FrameNear <= f.Left && f.Right <= g.Right + FrameNear &&
               g.Bottom - FrameNear <= f.Bottom && f.Top <= g.Top + FrameNear &&
               HoldsPoint(FStrokes->ShapeOwners[h], mx, my);
    });
}

size_t culvertsheet::TLeaderTarget::Crossed(const TCadPos& a, const TCadPos& b, size_t most) const {
    if (!FStrokes || most == 0)
        return 0;
    std::vector<const TEntity*> crossed;
    FStrokes->Index.ForEachNear(
        {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)}, 0, [&](size_t i) {
            if (crossed.size() >= most)
                return;
            const TEntity* owner = FStrokes->Owners[i];
            if (!FStrokes->Outline[i] && !dynamic_cast<const TDwgCircle*>(owner))
                return;
            const TStroke& k = FStrokes->Strokes[i];
            if (CrossesStroke(a, b, k) && std::find(crossed.begin(), crossed.end(), owner) == crossed.end() &&
                !Own(owner, k))
                crossed.push_back(owner);
        });
    return crossed.size();
}

bool culvertsheet::CrossesForeignOutline(const TDwgMaker& maker, const TCadPos& a, const TCadPos& b,
                                         const TCadPos& target) {
    return ForeignOutlinesCrossed(maker, a, b, target, 1) > 0;
}

size_t culvertsheet::ForeignOutlinesCrossed(const TDwgMaker& maker, const TCadPos& a, const TCadPos& b,
                                            const TCadPos& target, size_t most) {
    if (!maker.Block || most == 0)
        return 0;
    return TLeaderTarget(maker, target).Crossed(a, b, most);
}

size_t culvertsheet::WaysOutCrossed(const TDwgMaker& maker, const TCadPos& end, const TCadFrame& within) {
    if (!maker.Block)
        return 0;
    const TLeaderTarget target(maker, end, LeaderTargetNear);
    const TCadPos ways[] = {{end.X, std::max(within.Top, end.Y) + 1}, {end.X, std::min(within.Bottom, end.Y) - 1},
                            {std::max(within.Right, end.X) + 1, end.Y}, {std::min(within.Left, end.X) - 1, end.Y}};
    size_t fewest = std::numeric_limits<size_t>::max();
    for (const TCadPos& far : ways)
        fewest = std::min(fewest, target.Crossed(end, far, fewest));
    return fewest;
}

bool culvertsheet::CrossesLeader(const TDwgMaker& maker, const TCadPos& a, const TCadPos& b) {
    if (!maker.Block)
        return false;
    const TBlockStrokes& strokes = StrokesOf(maker);
    constexpr double Near = 1e-6;
    // Whether a level line of the block other than stroke I has an end at (X, Y): a shelf.
    auto shelfEndsAt = [&](size_t self, double x, double y) {
        bool found = false;
        strokes.Index.ForEachNear({x - Near, y - Near, x + Near, y + Near}, 0, [&](size_t j) {
            const TStroke& s = strokes.Strokes[j];
            found = found || (j != self && dynamic_cast<const TDwgLine*>(strokes.Owners[j]) &&
                              std::fabs(s.Y1 - s.Y2) <= Near &&
                              (std::hypot(s.X1 - x, s.Y1 - y) <= Near || std::hypot(s.X2 - x, s.Y2 - y) <= Near));
        });
        return found;
    };
    // The slanted lines A-B crosses, gathered before their ends are looked at (one query of the
    // index at a time).
    std::vector<size_t> crossing;
    strokes.Index.ForEachNear({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)}, 0,
                              [&](size_t i) {
                                  const TStroke& k = strokes.Strokes[i];
                                  if (!dynamic_cast<const TDwgLine*>(strokes.Owners[i]) || std::fabs(k.Y1 - k.Y2) <= Near ||
                                      std::fabs(k.X1 - k.X2) <= Near)
                                      return;
                                  if (CrossesStroke(a, b, k))
                                      crossing.push_back(i);
                              });
    for (const size_t i : crossing) {
        const TStroke& k = strokes.Strokes[i];
        if (shelfEndsAt(i, k.X1, k.Y1) || shelfEndsAt(i, k.X2, k.Y2))
            return true;
    }
    return false;
}

bool culvertsheet::SetNumberOnShelf(TDwgMaker& maker, TDwgText& text, const TCadPos& p, const TCadPos& q,
                                    double reach, const TCadFrame& bounds) {
    // Far enough to take the text out of the block's text index while its place is looked for.
    constexpr double Aside = 1e7;
    const double length = std::hypot(q.X - p.X, q.Y - p.Y);
    if (!maker.Block || !(reach >= ShelfLeadLeast) || !std::isfinite(length) || length > reach * 100)
        return false;
    const double h = maker.TextHeight, w = MeasuredTextWidth(maker, text.Text());
    text.Move(Aside, 0);
    TextsMoved();
    // Whether the segment A-B runs through the letters of a text of the block.
    auto throughText = [&](const TCadPos& a, const TCadPos& b) {
        const TStroke k{a.X, a.Y, b.X, b.Y};
        const TBlockTexts& texts = TextsOf(maker);
        bool struck = false;
        texts.Index.ForEachNear({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)}, 0,
                                [&](size_t i) { struck = struck || CrossesLetters(k, texts.Index.Box(i)); });
        return struck;
    };
    // The strokes of the block the segment A-B crosses.
    auto crossings = [&](const TCadPos& a, const TCadPos& b) {
        const TBlockStrokes& strokes = StrokesOf(maker);
        int32_t n = 0;
        strokes.Index.ForEachNear({std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)}, 0,
                                  [&](size_t i) { n += CrossesStroke(a, b, strokes.Strokes[i]) ? 1 : 0; });
        return n;
    };
    // Whether the level shelf A-B runs along a level stroke of the block nearer than ShelfGap over or under
    // it: it would read as that stroke (an edge of a structure) rather than the number's shelf.
    auto alongLevelStroke = [&](const TCadPos& a, const TCadPos& b) {
        const TBlockStrokes& strokes = StrokesOf(maker);
        bool along = false;
        strokes.Index.ForEachNear({std::min(a.X, b.X), a.Y - ShelfGap, std::max(a.X, b.X), a.Y + ShelfGap}, 0,
                                  [&](size_t i) {
                                      const TStroke& k = strokes.Strokes[i];
                                      along = along || (std::fabs(k.Y1 - k.Y2) <= 1e-9 && std::fabs(k.Y1 - a.Y) < ShelfGap &&
                                                        std::max(k.X1, k.X2) > std::min(a.X, b.X) &&
                                                        std::min(k.X1, k.X2) < std::max(a.X, b.X));
                                  });
        return along;
    };
    const double yLow = std::min(bounds.Bottom, bounds.Top), yHigh = std::max(bounds.Bottom, bounds.Top);
    // What the text and its shelf may reach: its box, ShelfGap wider, from every leader's start and end.
    const double span = length / 2 + reach + w + 2 + ShelfGap + 1;
    const TOccupiedCells occupied(maker, {(p.X + q.X) / 2 - span, (p.Y + q.Y) / 2 - span, (p.X + q.X) / 2 + span,
                                          (p.Y + q.Y) / 2 + span});
    auto inside = [&](double x, double y) { return x >= bounds.Left && x <= bounds.Right && y >= yLow && y <= yHigh; };
    double bestCost = std::numeric_limits<double>::infinity();
    TCadPos bestFrom{}, bestEnd{}, bestShelfEnd{}, bestStart{};
    // The leader's start from the line's middle outward, a way's first lead that serves being its best (a
    // longer one crosses no fewer strokes).
    const TCadPos middle{(p.X + q.X) / 2, (p.Y + q.Y) / 2};
    const TCadPos along = length > 0 ? TCadPos{(q.X - p.X) / length, (q.Y - p.Y) / length} : TCadPos{1, 0};
    for (int32_t k = 0; k * ShelfStep <= std::max(0.0, length / 2 - ShelfEndKept) && k * ShelfStep < bestCost; ++k)
        for (const double off : {k * ShelfStep, -k * ShelfStep}) {
            if (k == 0 && off < 0)
                continue;
            const TCadPos from{middle.X + off * along.X, middle.Y + off * along.Y};
            for (const double deg : {60.0, 120.0, 45.0, 135.0, -60.0, -120.0, -45.0, -135.0}) {
                const double a = deg * std::numbers::pi / 180;
                const TCadPos dir{std::cos(a), std::sin(a)};
                const double sg = dir.X > 0 ? 1 : -1;
                // The text's base line start for the leader Lead long.
                auto startAt = [&](double lead) {
                    return TCadPos{from.X + lead * dir.X + (sg > 0 ? 1 : -1 - w), from.Y + lead * dir.Y + 1};
                };
                // The leads that keep the text and its shelf inside Bounds: each of their corners there moves
                // along Dir as the lead grows, so that they form one interval.
                double leadLo = ShelfLeadLeast, leadHi = reach;
                auto keep = [&](double x0, double y0) {
                    if (!ClipToBox(x0, y0, dir.X, dir.Y, bounds.Left, bounds.Right, yLow, yHigh, leadLo, leadHi))
                        leadHi = -1;
                };
                const TCadPos start0 = startAt(0);
                keep(start0.X - ShelfGap, from.Y);
                keep(start0.X + w + ShelfGap, start0.Y + h + ShelfGap);
                keep(from.X + sg * (w + 2), from.Y);
                // No lead keeps it inside, or the least that does costs more than the best place found:
                // nothing to look at along this way.
                if (leadLo > leadHi + 1e-9 || std::fabs(off) + leadLo >= bestCost)
                    continue;
                // Where every lead inside Bounds leaves a marked cell wholly in the text's box (ShelfGap wider),
                // none is clear: each lead lies within half a step of one of those tried, whose box shrunk by
                // that half step lies in its own.
                {
                    const double lo = std::max(ShelfLeadLeast, leadLo) - 1e-6, hi = std::min(reach, leadHi) + 1e-6;
                    const double shrink = ShelfStep / 2 + 1e-6;
                    bool open = false;
                    for (double lead = lo; !open && lead < hi + ShelfStep / 2; lead += ShelfStep) {
                        const TCadPos s = startAt(lead);
                        open = !occupied.AnyWithin({s.X - ShelfGap + shrink, s.Y - ShelfGap + shrink,
                                                    s.X + w + ShelfGap - shrink, s.Y + h + ShelfGap - shrink});
                    }
                    if (!open)
                        continue;
                }
                // The slides along Dir from the least lead to Reach that the block's strokes and texts bar,
                // gathered once for the whole way.
                const TCadPos s0 = startAt(ShelfLeadLeast);
                const std::optional<std::vector<std::pair<double, double>>> barred =
                    BarredSlidesOf(maker, {{s0.X, s0.Y, w, h, 0}}, dir.X, dir.Y, 0, reach - ShelfLeadLeast, ShelfGap,
                                   true);
                if (!barred)
                    continue;
                const std::vector<std::pair<double, double>> merged = MergedBarred(*barred);
                for (double lead = ShelfLeadLeast; lead <= reach;) {
                    // The first lead from here that the strokes and texts leave free.
                    const double from0 = lead - ShelfLeadLeast;
                    const std::optional<double> t =
                        NearestFreeOfMerged(merged, from0, from0, reach - ShelfLeadLeast);
                    if (!t)
                        break;
                    lead = ShelfLeadLeast + *t;
                    const TCadPos end{from.X + lead * dir.X, from.Y + lead * dir.Y};
                    const TCadPos shelfEnd{end.X + sg * (w + 2), end.Y};
                    const TCadPos start = startAt(lead);
                    if (std::fabs(off) + lead >= bestCost)
                        break;
                    const double cost = std::fabs(off) + lead + ShelfCrossing * crossings(from, end);
                    if (cost >= bestCost)
                        break;
                    if (inside(start.X - ShelfGap, end.Y) &&
                        inside(start.X + w + ShelfGap, start.Y + h + ShelfGap) &&
                        inside(shelfEnd.X, shelfEnd.Y) && !throughText(from, end) && !throughText(end, shelfEnd) &&
                        !CrossesForeignOutline(maker, from, end, from) &&
                        !CrossesForeignOutline(maker, end, shelfEnd, from) && !CrossesLeader(maker, from, end) &&
                        !CrossesLeader(maker, end, shelfEnd) &&
                        !alongLevelStroke(end, shelfEnd)) {
                        bestCost = cost;
                        bestFrom = from;
                        bestEnd = end;
                        bestShelfEnd = shelfEnd;
                        bestStart = start;
                        break;
                    }
                    lead += ShelfStep;
                }
            }
        }
    if (!std::isfinite(bestCost)) {
        text.Move(-Aside, 0);
        TextsMoved();
        return false;
    }
    maker.Line(bestFrom.X, bestFrom.Y, bestEnd.X, bestEnd.Y);
    maker.Line(bestEnd.X, bestEnd.Y, bestShelfEnd.X, bestShelfEnd.Y);
    text.SetAlignment(TDwgText::taLeft);
    text.SetRotation(0);
    text.SetPosition({bestStart.X, bestStart.Y, text.Position().Z});
    TextsMoved();
    return true;
}

TCadPos culvertsheet::WritePastLineEnd(TDwgMaker& maker, const TCadPos& end, const TCadPos& out, double width,
                                       double further, const TDwgLine* like) {
    const double reach = CarryPast + further + width;
    const TCadPos to{end.X + reach * out.X, end.Y + reach * out.Y};
    if (like && maker.Block) {
        auto carried = std::unique_ptr<TEntity>(like->NewInstance());
        carried->Assign(like);
        auto* on = static_cast<TDwgLine*>(carried.get());
        const double z = like->StartPoint().Z;
        on->SetStartPoint({end.X, end.Y, z});
        on->SetEndPoint({to.X, to.Y, z});
        maker.Block->AddEntity(carried.release());
    } else {
        maker.Line(end.X, end.Y, to.X, to.Y);
    }
    const double middle = CarryPast + further + width / 2;
    return {end.X + middle * out.X, end.Y + middle * out.Y};
}

namespace {

// A dimension line's run: its length, the unit vector from P to Q, the one square to it (to the number's
// top) and its angle in degrees, to a millionth of a degree (a line drawn at 30° writes its number at 30°).
struct TLineRun {
    double Length = 0, AngleDeg = 0;
    TCadPos Along{1, 0}, Across{0, 1};
};

TLineRun RunOf(const TCadPos& p, const TCadPos& q) {
    TLineRun r;
    r.Length = std::hypot(q.X - p.X, q.Y - p.Y);
    if (r.Length > 0)
        r.Along = {(q.X - p.X) / r.Length, (q.Y - p.Y) / r.Length};
    r.Across = {-r.Along.Y, r.Along.X};
    r.AngleDeg = std::round(std::atan2(r.Along.Y, r.Along.X) * 180 / std::numbers::pi * 1e6) / 1e6;
    return r;
}

// The gaps a number Height high keeps from strokes, in turn: MarkGap; touching its box; LetterSlack short of
// its letters (its box shrunk by LetterInset of its height). Texts are kept no nearer than touching.
std::array<double, 3> NumberGaps(double height) {
    return {culvertsheet::MarkGap, 0.0, -(culvertsheet::LetterInset * height - LetterSlack)};
}

} // namespace

std::optional<TCadPos> culvertsheet::LineNumberPlace(const TDwgMaker& maker, const QString& text, const TCadPos& p,
                                                     const TCadPos& q, double prefer) {
    const TLineRun r = RunOf(p, q);
    const double h = maker.TextHeight, at = prefer * r.Length;
    const TCadPos mid{p.X + at * r.Along.X + r.Across.X, p.Y + at * r.Along.Y + r.Across.Y};
    const TCadPos under{-(h + 2) * r.Across.X, -(h + 2) * r.Across.Y};
    for (const double gap : NumberGaps(h))
        if (const std::optional<TCadPos> placed = AlongClear(maker, text, mid.X, mid.Y, r.AngleDeg, {under}, 0.1 - at,
                                                             r.Length - 0.1 - at, gap, true, std::max(gap, 0.0)))
            return placed;
    return std::nullopt;
}

TDwgText* culvertsheet::WriteNumberPastEnd(TDwgMaker& maker, const QString& text, const TCadPos& end,
                                           const TCadPos& out, const TCadPos& off, double angleDeg, double most,
                                           TPastEndRules rules, const TDwgLine* like) {
    const bool strict = rules.Strict;
    if (!maker.Block)
        return nullptr;
    // Where asked, an end a line already runs on from (a chain's next dimension) has no room past it.
    if (strict) {
        const TBlockStrokes& strokes = StrokesOf(maker);
        bool taken = false;
        strokes.Index.ForEachNear({end.X - 0.01, end.Y - 0.01, end.X + 0.01, end.Y + 0.01}, 0, [&](size_t i) {
            const TStroke& k = strokes.Strokes[i];
            for (const auto& [a, b] : {std::pair{TCadPos{k.X1, k.Y1}, TCadPos{k.X2, k.Y2}},
                                       std::pair{TCadPos{k.X2, k.Y2}, TCadPos{k.X1, k.Y1}}}) {
                const double d = std::hypot(b.X - a.X, b.Y - a.Y);
                if (std::hypot(a.X - end.X, a.Y - end.Y) <= 0.01 && d > 0.01 &&
                    (b.X - a.X) * out.X + (b.Y - a.Y) * out.Y >= d * std::cos(0.001))
                    taken = true;
            }
        });
        if (taken)
            return nullptr;
    }
    const double h = maker.TextHeight, w = MeasuredTextWidth(maker, text);
    // The number's middle CarryPast and half its length beyond the end, Off off the line.
    const double start = CarryPast + w / 2;
    const TTextSpot past =
        SpotOf(maker, text, 1, end.X + start * out.X + off.X, end.Y + start * out.Y + off.Y, angleDeg);
    const TBlockTexts& texts = TextsOf(maker);
    const std::array<double, 3> gaps = NumberGaps(h);
    for (const double gap : std::span(gaps.data(), rules.MarkGapOnly ? 1 : gaps.size()))
        if (const std::optional<double> t =
                SlideClearOf(maker, {past}, out.X, out.Y, 0, std::max(most, 0.0), gap, true, std::max(gap, 0.0))) {
            // Where asked, the line carried on passes through no text's box.
            if (strict) {
                const double reach = CarryPast + *t + w;
                const TStroke carried{end.X, end.Y, end.X + reach * out.X, end.Y + reach * out.Y};
                bool struck = false;
                const TCadFrame swept{std::min(carried.X1, carried.X2), std::min(carried.Y1, carried.Y2),
                                      std::max(carried.X1, carried.X2), std::max(carried.Y1, carried.Y2)};
                texts.Index.ForEachNear(swept, 0,
                                        [&](size_t i) { struck = struck || Crosses(carried, texts.Index.Box(i)); });
                if (struck)
                    continue;
            }
            const TCadPos middle = WritePastLineEnd(maker, end, out, w, *t, like);
            return maker.TextEx(1, text, middle.X + off.X, middle.Y + off.Y, h, angleDeg, 1, 0);
        }
    return nullptr;
}

TDwgText* culvertsheet::WriteLineNumber(TDwgMaker& maker, const QString& text, const TCadPos& p, const TCadPos& q,
                                        double prefer, const std::optional<TNumberShelf>& shelf) {
    const TLineRun r = RunOf(p, q);
    const double h = maker.TextHeight;
    if (const std::optional<TCadPos> at = LineNumberPlace(maker, text, p, q, prefer))
        return maker.TextEx(1, text, at->X, at->Y, h, r.AngleDeg, 1, 0);
    // Past the upper end, 1 over the line.
    const bool fromQ = q.Y >= p.Y;
    const TCadPos end = fromQ ? q : p, out = fromQ ? r.Along : TCadPos{-r.Along.X, -r.Along.Y};
    if (TDwgText* past = WriteNumberPastEnd(maker, text, end, out, r.Across, r.AngleDeg,
                                            MeasuredTextWidth(maker, text), {}))
        return past;
    const double at = prefer * r.Length;
    TDwgText* number = maker.TextEx(1, text, p.X + at * r.Along.X + r.Across.X, p.Y + at * r.Along.Y + r.Across.Y, h,
                                    r.AngleDeg, 1, 0);
    if (number && shelf && !SetNumberOnShelf(maker, *number, p, q, shelf->Reach, shelf->Bounds) &&
        shelf->Far > shelf->Reach)
        SetNumberOnShelf(maker, *number, p, q, shelf->Far, shelf->Bounds);
    return number;
}

bool culvertsheet::IsWholeNumber(const QString& text) {
    const QString s = text.trimmed();
    return !s.isEmpty() && std::all_of(s.begin(), s.end(), [](QChar c) { return c.isDigit(); });
}

void culvertsheet::ClearDimensionNumbers(TDwgMaker& maker, int32_t first, int32_t end) {
    // Far enough to take a text out of the block's text index while its own place is looked for.
    constexpr double Aside = 1e7;
    if (!maker.Block)
        return;
    TEntityCollection& entities = maker.Block->Entities();
    auto crossed = [&](const TCadFrame& box) {
        const TBlockOutlines& outlines = OutlinesOf(maker);
        bool hit = false;
        outlines.Index.ForEachNear(box, 0, [&](size_t i) { hit = hit || Crosses(outlines.Strokes[i], box); });
        return hit;
    };
    for (int32_t i = std::max(first, 0); i < std::min(end, entities.Count()); ++i) {
        auto* text = dynamic_cast<TDwgText*>(entities.GetEntity(i));
        if (!text || !IsWholeNumber(text->Text()))
            continue;
        const TCadFrame box = MeasuredTextBox(*text);
        if (!TBoxIndex::Fileable(box) || !crossed(box))
            continue;
        const double a = text->Rotation(), w = text->GetWidth(), h = text->Height();
        const TCadPos start = text->BaseLineStart();
        const TCadPos mid{start.X + w / 2 * std::cos(a), start.Y + w / 2 * std::sin(a)};
        // Along its line no further than its middle stays over the line. The line runs under its base line
        // (Under 1), or over its top where the number was set on the line's far side (Under -1): the line's
        // other side lies its height and 2 mm that way, square to the line.
        double least = -2 * w, most = 2 * w, under = 1;
        if (const std::optional<TNumberLineSlides> on = SlidesOnNumberLine(maker, *text)) {
            least = std::max(least, on->Least);
            most = std::min(most, on->Most);
            under = on->Over ? -1 : 1;
        }
        // Out of the way of its own search, then to the place found.
        text->Move(Aside, 0);
        TextsMoved();
        const double across = h + 2;
        const double deg = a * 180 / std::numbers::pi;
        const double height = maker.TextHeight;
        maker.TextHeight = h;
        TCadPos at = PlaceDimensionNumber(maker, text->Text(), mid.X, mid.Y, deg,
                                          {under * across * std::sin(a), -under * across * std::cos(a)}, least,
                                          most);
        if (at.X == mid.X && at.Y == mid.Y) {
            // Strokes along the line on both its sides: the number goes across them, off its line by as
            // little as clears it, its middle no further from its line (1 mm and half its height off it)
            // than its half height and ReadReach, where it is still read as the line's.
            const TCadPos normal{-under * std::sin(a), under * std::cos(a)};
            const std::optional<double> t =
                SlideClear(maker, {SpotOf(maker, text->Text(), 1, mid.X, mid.Y, deg)}, normal.X, normal.Y,
                           -(h + 1 + ReadReach), ReadReach - 1);
            if (t)
                at = {mid.X + *t * normal.X, mid.Y + *t * normal.Y};
        }
        maker.TextHeight = height;
        text->Move(at.X - mid.X - Aside, at.Y - mid.Y);
        TextsMoved();
    }
}

namespace {

culvertsheet::TTextSpot SpotOfText(const TDwgText& text) {
    const TCadPos start = text.BaseLineStart();
    return {start.X, start.Y, text.GetWidth(), text.Height(), text.Rotation() * 180 / std::numbers::pi};
}

TCadFrame StrokeFrame(const culvertsheet::TStroke& k) {
    return {std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::max(k.X1, k.X2), std::max(k.Y1, k.Y2)};
}

using culvertsheet::InSpot;
using culvertsheet::LetterInset;
using culvertsheet::StruckThrough;
using culvertsheet::ThroughLetters;

// What a view drew from an entity on: its strokes, each with the entity it belongs to, and its texts' boxes.
// An entity moved is filed again where it went, what it was filed under before left aside.
class TViewContents {
public:
    TViewContents(TEntityCollection& entities, int32_t first) {
        for (int32_t i = std::max(first, 0); i < entities.Count(); ++i) {
            TEntity* e = entities.GetEntity(i);
            if (auto* text = dynamic_cast<TDwgText*>(e)) {
                if (!text->Text().trimmed().isEmpty()) {
                    Texts.push_back(text);
                    WrittenBefore.push_back(i > std::max(first, 0) ? dynamic_cast<TDwgLine*>(entities.GetEntity(i - 1))
                                                                   : nullptr);
                    FTextEntry.push_back(SIZE_MAX);
                    FileText(Texts.size() - 1);
                }
            } else if (auto* line = dynamic_cast<TDwgLine*>(e)) {
                FileEnds(line);
                File(e);
            } else {
                File(e);
            }
        }
    }

    std::vector<TDwgText*> Texts;
    // The line written right before each text, if the entity before it is one: a callout writes its shelf,
    // then its first text.
    std::vector<TDwgLine*> WrittenBefore;

    // Files the strokes of E again, leaving those filed for it before.
    void File(const TEntity* e) {
        std::vector<culvertsheet::TStroke> strokes;
        culvertsheet::AddStrokesOf(strokes, e);
        std::vector<size_t>& mine = FStrokesOf[e];
        for (const size_t i : mine)
            FStrokeGone[i] = true;
        mine.clear();
        for (const culvertsheet::TStroke& k : strokes) {
            mine.push_back(FStrokeIndex.Add(StrokeFrame(k)));
            FStrokes.push_back(k);
            FOwner.push_back(e);
            FStrokeGone.push_back(false);
        }
        if (const auto* line = dynamic_cast<const TDwgLine*>(e))
            FileEnds(line);
    }
    // Files text N's box again where it stands.
    void FileText(size_t n) {
        if (FTextEntry[n] < FTextOf.size())
            FTextGone[FTextEntry[n]] = true;
        FTextEntry[n] = FTextIndex.Add(culvertsheet::MeasuredTextBox(*Texts[n]));
        FTextOf.push_back(n);
        FTextGone.push_back(false);
    }
    // Visit(stroke, entity) for the strokes filed near Box.
    template <class F> void ForStrokesNear(const TCadFrame& box, F&& visit) const {
        FStrokeIndex.ForEachNear(box, 0, [&](size_t i) {
            if (!FStrokeGone[i])
                visit(FStrokes[i], FOwner[i]);
        });
    }
    // Visit(box) for the boxes of the texts other than text N (and text M) filed near Box.
    template <class F> void ForTextsNear(const TCadFrame& box, size_t n, F&& visit, size_t m = SIZE_MAX) const {
        FTextIndex.ForEachNear(box, 0, [&](size_t i) {
            if (!FTextGone[i] && FTextOf[i] != n && FTextOf[i] != m)
                visit(FTextIndex.Box(i));
        });
    }
    // Visit(number) for the texts filed near Box.
    template <class F> void ForTextNumbersNear(const TCadFrame& box, F&& visit) const {
        FTextIndex.ForEachNear(box, 0, [&](size_t i) {
            if (!FTextGone[i])
                visit(FTextOf[i]);
        });
    }
    // The lines with an end at height Y (within Near), as they stand.
    std::vector<TDwgLine*> LinesEndingAt(double y, double near) const {
        std::vector<TDwgLine*> found;
        const int64_t key = std::llround(y * 100);
        for (int64_t k = key - 1; k <= key + 1; ++k)
            if (const auto it = FEnds.find(k); it != FEnds.end())
                for (TDwgLine* l : it->second)
                    if ((std::fabs(l->StartPoint().Y - y) <= near || std::fabs(l->EndPoint().Y - y) <= near) &&
                        std::find(found.begin(), found.end(), l) == found.end())
                        found.push_back(l);
        return found;
    }

private:
    void FileEnds(const TDwgLine* line) {
        for (const double y : {line->StartPoint().Y, line->EndPoint().Y})
            if (std::isfinite(y) && std::fabs(y) < 1e9) {
                std::vector<TDwgLine*>& at = FEnds[std::llround(y * 100)];
                if (std::find(at.begin(), at.end(), line) == at.end())
                    at.push_back(const_cast<TDwgLine*>(line));
            }
    }

    culvertsheet::TBoxIndex FStrokeIndex;
    std::vector<culvertsheet::TStroke> FStrokes;
    std::vector<const TEntity*> FOwner;
    std::vector<bool> FStrokeGone;
    std::unordered_map<const TEntity*, std::vector<size_t>> FStrokesOf;
    culvertsheet::TBoxIndex FTextIndex;
    std::vector<size_t> FTextOf, FTextEntry;
    std::vector<bool> FTextGone;
    std::unordered_map<int64_t, std::vector<TDwgLine*>> FEnds;
};

// A text's shelf and the lines from it (leaders, a level mark's stroke): the level line under some of the
// text's length 1 mm or half a millimetre under its base line, or on it (a level's number written on the
// level's line), and the other lines with an end on that line within its span.
struct TTextShelf {
    TDwgLine* Shelf = nullptr;
    std::vector<TDwgLine*> From;
};

// Whether Line stands upright: a level mark's stroke, which stays where its level is.
bool Upright(const TDwgLine* line) {
    return std::fabs(line->StartPoint().X - line->EndPoint().X) <= 1e-6;
}

std::optional<TTextShelf> ShelfOf(const TViewContents& view, size_t n, const culvertsheet::TTextSpot& s) {
    constexpr double Near = 1e-4;
    if (std::fabs(s.AngleDeg) > 1e-9)
        return std::nullopt;
    // A level line under some of the text's length at height Y.
    const auto under = [&](const TDwgLine* l, double y) {
        const TVec3 a = l->StartPoint(), b = l->EndPoint();
        return std::fabs(a.Y - y) <= Near && std::fabs(b.Y - y) <= Near && std::min(a.X, b.X) <= s.X + s.Width &&
               std::max(a.X, b.X) >= s.X;
    };
    // The line the text's callout wrote right before it, where it is such a shelf, is its shelf: another
    // line along the shelf's line under the text (a dimension line, another mark's shelf) never is.
    TDwgLine* own = view.WrittenBefore[n];
    std::vector<double> heights{1.0, 0.5, 0.0};
    if (own)
        if (const auto it = std::find_if(heights.begin(), heights.end(), [&](double d) { return under(own, s.Y - d); });
            it != heights.end())
            heights = {*it};
    for (const double below : heights) {
        const double y = s.Y - below;
        const std::vector<TDwgLine*> lines = view.LinesEndingAt(y, Near);
        TTextShelf found;
        // A line lying along the shelf's line (the shelf of another mark written at the same height, a
        // dimension line) is none of the shelf's: only the lines leaving it (leaders, a level mark's stroke).
        const auto level = [&](const TDwgLine* l) {
            return std::fabs(l->StartPoint().Y - y) <= Near && std::fabs(l->EndPoint().Y - y) <= Near;
        };
        if (own && under(own, y))
            found.Shelf = own;
        for (auto l = lines.begin(); !found.Shelf && l != lines.end(); ++l)
            if (under(*l, y))
                found.Shelf = *l;
        if (!found.Shelf)
            continue;
        const double l = std::min(found.Shelf->StartPoint().X, found.Shelf->EndPoint().X) - Near;
        const double r = std::max(found.Shelf->StartPoint().X, found.Shelf->EndPoint().X) + Near;
        // A line leaving the end of another mark's shelf along the same line (shelves touching, one over
        // the other's stroke) is that mark's, unless it leaves this shelf's end too.
        std::vector<double> otherEnds;
        for (const TDwgLine* o : lines)
            if (o != found.Shelf && level(o))
                otherEnds.insert(otherEnds.end(), {o->StartPoint().X, o->EndPoint().X});
        std::sort(otherEnds.begin(), otherEnds.end());
        const auto othersEnd = [&](double x) {
            if (std::fabs(x - (l + Near)) <= Near || std::fabs(x - (r - Near)) <= Near)
                return false;
            const auto it = std::lower_bound(otherEnds.begin(), otherEnds.end(), x - Near);
            return it != otherEnds.end() && *it <= x + Near;
        };
        for (TDwgLine* line : lines) {
            if (line == found.Shelf || level(line))
                continue;
            for (const TVec3& p : {line->StartPoint(), line->EndPoint()})
                if (std::fabs(p.Y - y) <= Near && l <= p.X && p.X <= r && !othersEnd(p.X)) {
                    found.From.push_back(line);
                    break;
                }
        }
        return found;
    }
    return std::nullopt;
}

// Whether the lines from a text's shelf, their ends on the shelf moved by Move with it (an upright
// stroke's only up or down: it stays where its level is), pass through the letters of no other text of the
// view (text N's own box aside): a text cleared before must not be struck again by a leader or a level
// mark's stroke a later mark drags along or draws on.
bool LeadersClear(const TViewContents& view, size_t n, const TTextShelf& shelf, const TCadPos& move) {
    const TVec3 p = shelf.Shelf->StartPoint(), q = shelf.Shelf->EndPoint();
    const double l = std::min(p.X, q.X) - 1e-4, r = std::max(p.X, q.X) + 1e-4;
    for (const TDwgLine* line : shelf.From) {
        const double dx = Upright(line) ? 0 : move.X;
        const TVec3 s = line->StartPoint(), e = line->EndPoint();
        const bool startOn = std::fabs(s.Y - p.Y) <= 1e-4 && l <= s.X && s.X <= r;
        const culvertsheet::TStroke k = startOn ? culvertsheet::TStroke{s.X + dx, s.Y + move.Y, e.X, e.Y}
                                                : culvertsheet::TStroke{s.X, s.Y, e.X + dx, e.Y + move.Y};
        bool struck = false;
        view.ForTextsNear(StrokeFrame(k), n,
                          [&](const TCadFrame& b) { struck = struck || culvertsheet::CrossesLetters(k, b); });
        if (struck)
            return false;
    }
    return true;
}

// A dimension number's own line: a line of the view parallel to the number, half a millimetre to 2 mm under
// its base line or over its top (the drawings write a number 1 mm, or its height less 1 mm, off its line),
// the middle of the number over it; of several, the one standing nearest 1 mm off the number's box (where
// the drawings write it: a level edge half a millimetre under a number written 1 mm over its line is not
// its line). Side: -1 when the line runs under the number, 1 over it; Off: how far the line stands off the
// number's box; Least and Most: the slides along the base line that keep the number's middle over the line,
// 0.1 inside its ends.
struct TNumberLine {
    const TDwgLine* Line = nullptr;
    int Side = -1;
    double Off = 1;
    double Least = 0, Most = 0;
};

// NumberLineOf among the strokes Strokes(Box, Visit) finds near Box, calling Visit(stroke, entity).
template <class FStrokes>
std::optional<TNumberLine> NumberLineAmong(FStrokes&& strokes, const culvertsheet::TTextSpot& s) {
    constexpr double Nearest = 0.45, Furthest = 2.05, Inside = 0.1, Written = 1;
    const TCadFrame box = culvertsheet::TextBox(0, s.X, s.Y, s.Width, s.Height, s.AngleDeg);
    const TCadFrame wide{box.Left - 3, box.Bottom - 3, box.Right + 3, box.Top + 3};
    std::optional<TNumberLine> found;
    strokes(wide, [&](const culvertsheet::TStroke& k, const TEntity* e) {
        const auto* line = dynamic_cast<const TDwgLine*>(e);
        if (!line)
            return;
        const TCadPos a = InSpot(s, k.X1, k.Y1), b = InSpot(s, k.X2, k.Y2);
        if (std::fabs(a.Y - b.Y) > 1e-3 || std::fabs(b.X - a.X) < 1e-6)
            return;
        const double under = -a.Y, over = a.Y - s.Height;
        const int side = under >= Nearest && under <= Furthest ? -1 : over >= Nearest && over <= Furthest ? 1 : 0;
        const double lo = std::min(a.X, b.X) + Inside, hi = std::max(a.X, b.X) - Inside, mid = s.Width / 2;
        if (side == 0 || mid < lo || mid > hi)
            return;
        const double off = side < 0 ? under : over;
        if (!found || std::fabs(off - Written) < std::fabs(found->Off - Written))
            found = TNumberLine{line, side, off, lo - mid, hi - mid};
    });
    return found;
}

std::optional<TNumberLine> NumberLineOf(const TViewContents& view, const culvertsheet::TTextSpot& s) {
    return NumberLineAmong([&](const TCadFrame& box, auto&& visit) { view.ForStrokesNear(box, visit); }, s);
}

} // namespace

std::optional<culvertsheet::TNumberLineSlides> culvertsheet::SlidesOnNumberLine(const TDwgMaker& maker,
                                                                               const TDwgText& text) {
    if (!maker.Block || !IsWholeNumber(text.Text()))
        return std::nullopt;
    const TBlockStrokes& strokes = StrokesOf(maker);
    const std::optional<TNumberLine> line = NumberLineAmong(
        [&](const TCadFrame& box, auto&& visit) {
            strokes.Index.ForEachNear(box, 0, [&](size_t i) { visit(strokes.Strokes[i], strokes.Owners[i]); });
        },
        SpotOfText(text));
    if (!line)
        return std::nullopt;
    return TNumberLineSlides{line->Least, line->Most, line->Side > 0};
}

namespace {

// Where a level mark's shelf runs once its text, from Left to Right on the sheet, slid Dx along the
// shelf's line: with the text, under the whole text and on to the mark's upright stroke at X = Upright (a
// shelf of no length, whose stroke ran up through the text, included), [first, second].
std::pair<double, double> SlidShelf(const TTextShelf& shelf, double left, double right, double upright, double dx) {
    const TVec3 p = shelf.Shelf->StartPoint(), q = shelf.Shelf->EndPoint();
    return {std::min({p.X + dx, q.X + dx, left + dx, upright}), std::max({p.X + dx, q.X + dx, right + dx, upright})};
}

// Whether a level mark's shelf, slid as SlidShelf says, passes through the letters of no text Texts finds
// (each box shrunk by LetterInset of its lesser side, as for the leaders the shelf drags along): the shelf
// runs 1 mm under its own text and may pass as near another text's edge as where it stood.
template <class FTexts>
bool SlidShelfClear(FTexts&& texts, const TTextShelf& shelf, const std::pair<double, double>& span) {
    const double y = shelf.Shelf->StartPoint().Y;
    const culvertsheet::TStroke k{span.first, y, span.second, y};
    bool struck = false;
    texts(TCadFrame{span.first, y, span.second, y},
          [&](const TCadFrame& b) { struck = struck || culvertsheet::CrossesLetters(k, b); });
    return !struck;
}

} // namespace

void culvertsheet::ClearStrokesThroughTexts(TDwgMaker& maker, int32_t first) {
    if (!maker.Block)
        return;
    TViewContents view(maker.Block->Entities(), first);
    bool moved = false;
    for (size_t n = 0; n < view.Texts.size(); ++n) {
        TDwgText* text = view.Texts[n];
        const TTextSpot spot = SpotOfText(*text);
        const TCadFrame box = MeasuredTextBox(*text);
        if (!TBoxIndex::Fileable(box))
            continue;
        bool struck = false;
        // The strokes through the letters that leave from a line the text's shelf may take (OwnStroke): its
        // own only where they are its shelf's or leave from it, so looked at again once the shelf is known.
        // A foreign one (a dimension's extension line ending there) strikes the text, and so does a level
        // mark's own stroke rising from its shelf to a level over the text, where the text was set over it.
        std::vector<const TEntity*> fromShelfLine;
        view.ForStrokesNear(box, [&](const TStroke& k, const TEntity* e) {
            if (!ThroughLetters(spot, k))
                return;
            if (!OwnStroke(spot, k))
                struck = true;
            else if (std::find(fromShelfLine.begin(), fromShelfLine.end(), e) == fromShelfLine.end())
                fromShelfLine.push_back(e);
        });
        const std::optional<TNumberLine> numberLine =
            IsWholeNumber(text->Text()) ? NumberLineOf(view, spot) : std::nullopt;
        // A number on its line that overprints another text (ClearTextOverprints leaves it there) moves as a
        // struck one does.
        if (!struck && numberLine)
            view.ForTextNumbersNear(box, [&](size_t m) { struck = struck || (m != n && Overprint(*text, *view.Texts[m])); });
        if (!struck && fromShelfLine.empty())
            continue;
        // The text's shelf and the lines from it go with it; they are not in its way.
        std::optional<TTextShelf> shelf = IsWholeNumber(text->Text()) ? std::nullopt : ShelfOf(view, n, spot);
        // A text on no shelf owns no line through its letters: an axis's dash ending on a number's base line
        // or a dimension line ending on a slope ratio's strikes it.
        if (!shelf)
            for (const TEntity* e : fromShelfLine)
                struck = struck || !numberLine || e != numberLine->Line;
        else
            for (const TEntity* e : fromShelfLine) {
                const auto from = std::find(shelf->From.begin(), shelf->From.end(), e);
                if (from == shelf->From.end()) {
                    struck = struck || e != shelf->Shelf;
                    continue;
                }
                if (!Upright(*from) || std::max((*from)->StartPoint().Y, (*from)->EndPoint().Y) <= spot.Y)
                    continue;
                struck = true;
                // A mark's stroke leaves its shelf's end; an upright line from the shelf's middle up through
                // the letters (a hidden line or an extension line ending there) is not the mark's but in its
                // way.
                const TVec3 a = shelf->Shelf->StartPoint(), b = shelf->Shelf->EndPoint();
                const double x = (*from)->StartPoint().X;
                if (std::fabs(x - a.X) > 1e-4 && std::fabs(x - b.X) > 1e-4)
                    shelf->From.erase(from);
            }
        if (!struck)
            continue;
        std::vector<const TEntity*> own;
        std::vector<TTextSpot> spots{spot};
        // A callout's second line, the level text next under its shelf (its top 1 under it) under some of
        // the shelf, goes with it; SIZE_MAX for none.
        size_t second = SIZE_MAX;
        if (shelf) {
            own.push_back(shelf->Shelf);
            own.insert(own.end(), shelf->From.begin(), shelf->From.end());
            const TVec3 a = shelf->Shelf->StartPoint(), b = shelf->Shelf->EndPoint();
            const double l = std::min(a.X, b.X), r = std::max(a.X, b.X), top = a.Y - 1;
            if (a.Y < spot.Y)
                view.ForTextNumbersNear({l, top - 0.05, r, top + 0.05}, [&](size_t m) {
                    const TCadFrame f = MeasuredTextBox(*view.Texts[m]);
                    if (m != n && second == SIZE_MAX && std::fabs(view.Texts[m]->Rotation()) <= 1e-9 &&
                        std::fabs(f.Top - top) <= ShelfNear && f.Right > l && f.Left < r)
                        second = m;
                });
            if (second != SIZE_MAX) {
                spots.push_back(SpotOfText(*view.Texts[second]));
                own.push_back(view.Texts[second]);
            }
            spots.push_back({l, a.Y, r - l, 0, 0});
        }
        // The spots strokes bar: the texts'; the shelf may run over strokes, only texts bar it.
        const size_t barred = second == SIZE_MAX ? 1 : 2;
        const auto strokesNear = [&](size_t spotNumber, const TCadFrame& swept, auto&& visit) {
            if (spotNumber >= barred)
                return;
            view.ForStrokesNear(swept, [&](const TStroke& k, const TEntity* e) {
                if (std::find(own.begin(), own.end(), e) == own.end())
                    visit(k);
            });
        };
        const auto textsNear = [&](const TCadFrame& swept, auto&& visit) {
            view.ForTextsNear(swept, n, visit, second);
        };
        // The ways it may go: a number along its line, on its side or on the line's other side (it stands 1
        // mm over its line: that side lies its height and 2 mm lower, square to the line); a mark on a shelf
        // up or down with its shelf, the lines from the shelf drawn on to it, or along the shelf's line where
        // those lines leave from the shelf's ends; another text along its base line or square to it.
        const double a = text->Rotation(), ux = std::cos(a), uy = std::sin(a), h = spot.Height, w = spot.Width;
        struct TWay {
            TCadPos Side, Dir;
            double Least, Most;
            // A number past an end of its line: the line carried on from that end (Carry > 0 past the
            // line's larger end along the base line, < 0 past its smaller end), under the whole number.
            int Carry = 0;
            // A carried number on its line's other side.
            bool Across = false;
        };
        std::vector<TWay> ways;
        // Where a level mark's upright stroke meets its shelf; none for other texts. Rising: the stroke goes
        // up from the shelf to a level over the text, so the text may stand beside it but not over it.
        std::optional<double> upright;
        bool rising = false;
        if (numberLine) {
            // Along its own line, on its side or the other, its middle over the line.
            const double across = numberLine->Side * (h + 2 * numberLine->Off);
            const double least = std::max(-2 * w, numberLine->Least), most = std::min(2 * w, numberLine->Most);
            ways = {{{0, 0}, {ux, uy}, least, most}, {{-across * uy, across * ux}, {ux, uy}, least, most}};
        } else if (shelf) {
            ways = {{{0, 0}, {0, 1}, -2 * (h + 2), 2 * (h + 2)}};
            // Along the shelf's line: a leader's end on the shelf goes with it, but only from the shelf's
            // ends; an upright stroke (a level mark's) stays where its level is, the shelf reaching it: the
            // text goes at most twice its length either way, the shelf drawn on from the stroke to it.
            const TVec3 p = shelf->Shelf->StartPoint(), q = shelf->Shelf->EndPoint();
            const double l = std::min(p.X, q.X), r = std::max(p.X, q.X);
            double least = -w, most = w;
            bool along = true;
            for (const TDwgLine* line : shelf->From) {
                const TVec3 e = std::fabs(line->StartPoint().Y - p.Y) <= 1e-4 ? line->StartPoint() : line->EndPoint();
                if (Upright(line)) {
                    // The mark's stroke leaves the shelf's end: an upright line from its middle (a hidden
                    // line's dash ending there) is taken only where none leaves an end.
                    const bool atEnd = std::fabs(e.X - l) <= 1e-4 || std::fabs(e.X - r) <= 1e-4;
                    if (!upright || atEnd) {
                        upright = e.X;
                        rising = std::max(line->StartPoint().Y, line->EndPoint().Y) > e.Y + 1e-4;
                    }
                    least = -2 * w;
                    most = 2 * w;
                } else if (std::fabs(e.X - l) > 1e-4 && std::fabs(e.X - r) > 1e-4) {
                    along = false;
                }
            }
            if (along)
                ways.push_back({{0, 0}, {1, 0}, least, most});
        } else {
            ways = {{{0, 0}, {ux, uy}, -w, w}, {{0, 0}, {-uy, ux}, -2 * h, 2 * h}};
        }
        // The least move of every way with MarkGap kept round the text; where none clears it, strokes may
        // come nearer, up to the edge of its letters (its box shrunk by LetterInset of its height), texts
        // no nearer than touching.
        std::optional<TCadPos> best, struckBest;
        int carry = 0, struckCarry = 0;
        // Whether a carried line need only pass through no other text's letters (their boxes shrunk by
        // LetterInset of their height, turned as the texts are), not keep the gap round their boxes.
        bool lettersOnly = false;
        const auto search = [&](const std::vector<TWay>& tried) {
            for (const double gap : {MarkGap, 0.0, -(LetterInset * h - LetterSlack)}) {
                for (const TWay& way : tried) {
                    std::vector<TTextSpot> at = spots;
                    for (TTextSpot& s : at) {
                        s.X += way.Side.X;
                        s.Y += way.Side.Y;
                    }
                    // The slides that set a rising stroke through the text: where it runs between the
                    // text's ends (the text may end where the stroke stands).
                    std::vector<std::pair<double, double>> overRiser;
                    if (upright && rising) {
                        const double lo = *upright - (at[0].X + w - RiserSlack), hi = *upright - (at[0].X + RiserSlack);
                        if (std::fabs(way.Dir.X) > 1e-9) {
                            const double a = lo / way.Dir.X, b = hi / way.Dir.X;
                            overRiser.push_back({std::min(a, b), std::max(a, b)});
                        }
                        else if (lo < 0 && 0 < hi)
                            overRiser.push_back({way.Least - 1, way.Most + 1});
                    }
                    const std::optional<double> t = SlideClearAmong(strokesNear, textsNear, at, way.Dir.X,
                                                                    way.Dir.Y, way.Least, way.Most, gap,
                                                                    std::max(gap, 0.0), overRiser);
                    if (!t)
                        continue;
                    const TCadPos move{way.Side.X + *t * way.Dir.X, way.Side.Y + *t * way.Dir.Y};
                    // The line carried on past its end, from the end to under the number's far end, crosses
                    // no text.
                    if (way.Carry != 0) {
                        // From the line's end to the number's far end: past the larger end from CarryPast
                        // and the slide before the number's start on; past the smaller end back from as far
                        // after its end, where the line ends.
                        const double reach = CarryPast + *t + w;
                        const double from = way.Carry > 0 ? -CarryPast - *t : w + CarryPast + *t;
                        const TCadPos start{spot.X + move.X + from * ux, spot.Y + move.Y + from * uy};
                        // The line under the number, or over it once on the line's other side.
                        const bool under = (numberLine->Side < 0) != way.Across;
                        const double v = under ? -numberLine->Off : h + numberLine->Off;
                        const TTextSpot carried{start.X - v * uy, start.Y + v * ux, reach, 0,
                                                spot.AngleDeg + (way.Carry > 0 ? 0 : 180)};
                        if (lettersOnly) {
                            const double back = way.Carry > 0 ? 1 : -1;
                            const TStroke k{carried.X, carried.Y, carried.X + back * reach * ux,
                                            carried.Y + back * reach * uy};
                            bool struck = false;
                            view.ForTextNumbersNear(StrokeFrame(k), [&](size_t m) {
                                struck = struck ||
                                         (m != n && m != second && ThroughLetters(SpotOfText(*view.Texts[m]), k));
                            });
                            if (struck)
                                continue;
                        } else if (!SlideClearAmong([](size_t, const TCadFrame&, auto&&) {}, textsNear, {carried}, 1,
                                                    0, 0, 0, std::max(gap, 0.0))) {
                            continue;
                        }
                    }
                    // A shelf drawn on to its mark's stroke crosses no text.
                    if (upright && way.Dir.X == 1 &&
                        !SlidShelfClear(textsNear, *shelf, SlidShelf(*shelf, spot.X, spot.X + w, *upright, move.X)))
                        continue;
                    // A move whose leaders, dragged along, strike another text is taken only where no
                    // move at this gap keeps them clear.
                    const bool leadersClear = !shelf || LeadersClear(view, n, *shelf, move);
                    std::optional<TCadPos>& kept = leadersClear ? best : struckBest;
                    if (!kept || std::hypot(move.X, move.Y) < std::hypot(kept->X, kept->Y)) {
                        kept = move;
                        (leadersClear ? carry : struckCarry) = way.Carry;
                    }
                }
                if (!best && struckBest) {
                    best = struckBest;
                    carry = struckCarry;
                }
                if (best)
                    return;
            }
        };
        search(ways);
        if (!best && numberLine) {
            // No room on the line (a number longer than its line leaves): the number goes past one of the
            // line's ends, CarryPast clear of its tick, and on outward as far as twice its length, over the
            // line carried on under it.
            const TVec3 p = numberLine->Line->StartPoint(), q = numberLine->Line->EndPoint();
            const double pu = InSpot(spot, p.X, p.Y).X, qu = InSpot(spot, q.X, q.Y).X;
            const double hi = std::max(pu, qu) + CarryPast, lo = std::min(pu, qu) - CarryPast - w;
            search({{{hi * ux, hi * uy}, {ux, uy}, 0, 2 * w, 1}, {{lo * ux, lo * uy}, {-ux, -uy}, 0, 2 * w, -1}});
            if (!best) {
                // Texts beside the line's ends in the way of the line carried on (their boxes, not their
                // letters) or of the number itself: the line carried on need only miss the other texts'
                // letters, and the number may stand on the line's other side (its height and twice its
                // distance off the line across it).
                const double across = numberLine->Side * (h + 2 * numberLine->Off);
                const TCadPos other{-across * uy, across * ux};
                lettersOnly = true;
                search({{{hi * ux, hi * uy}, {ux, uy}, 0, 2 * w, 1},
                        {{lo * ux, lo * uy}, {-ux, -uy}, 0, 2 * w, -1},
                        {{hi * ux + other.X, hi * uy + other.Y}, {ux, uy}, 0, 2 * w, 1, true},
                        {{lo * ux + other.X, lo * uy + other.Y}, {-ux, -uy}, 0, 2 * w, -1, true}});
            }
        } else if (!best) {
            // Nothing clears a text within its reach: the same ways, twice as far.
            std::vector<TWay> farther = ways;
            for (TWay& way : farther) {
                way.Least *= 2;
                way.Most *= 2;
            }
            search(farther);
        }
        if (!best || (best->X == 0 && best->Y == 0))
            continue;
        const double dx = best->X, dy = best->Y;
        text->Move(dx, dy);
        view.FileText(n);
        if (second != SIZE_MAX) {
            view.Texts[second]->Move(dx, dy);
            view.FileText(second);
        }
        if (carry != 0) {
            // The line carried on from its end to under the number's far end, drawn as the line is.
            const TDwgLine* line = numberLine->Line;
            const TVec3 p = line->StartPoint(), q = line->EndPoint();
            const bool pFirst = (InSpot(spot, p.X, p.Y).X > InSpot(spot, q.X, q.Y).X) == (carry > 0);
            const TVec3 end = pFirst ? p : q;
            const TTextSpot moved = SpotOfText(*text);
            const double near = InSpot(spot, moved.X, moved.Y).X - InSpot(spot, end.X, end.Y).X;
            const double further = (carry > 0 ? near : -near - w) - CarryPast;
            WritePastLineEnd(maker, {end.X, end.Y}, {carry * ux, carry * uy}, w, further, line);
            view.File(maker.Block->Entities().GetEntity(maker.Block->Entities().Count() - 1));
        }
        if (shelf) {
            const TVec3 p = shelf->Shelf->StartPoint(), q = shelf->Shelf->EndPoint();
            for (TDwgLine* l : shelf->From) {
                // An upright stroke is drawn on to the shelf where it stands.
                const double along = Upright(l) ? 0 : dx;
                const TVec3 s = l->StartPoint(), e = l->EndPoint();
                if (std::fabs(s.Y - p.Y) <= 1e-4 && std::min(p.X, q.X) - 1e-4 <= s.X && s.X <= std::max(p.X, q.X) + 1e-4)
                    l->SetStartPoint({s.X + along, s.Y + dy, s.Z});
                else
                    l->SetEndPoint({e.X + along, e.Y + dy, e.Z});
                view.File(l);
            }
            // Drawn on, or back, to the upright stroke it slid along.
            double a = std::min(p.X, q.X) + dx, b = std::max(p.X, q.X) + dx;
            if (upright && dy == 0)
                std::tie(a, b) = SlidShelf(*shelf, spot.X, spot.X + spot.Width, *upright, dx);
            shelf->Shelf->SetStartPoint({p.X <= q.X ? a : b, p.Y + dy, p.Z});
            shelf->Shelf->SetEndPoint({p.X <= q.X ? b : a, q.Y + dy, q.Z});
            view.File(shelf->Shelf);
        }
        moved = true;
    }
    if (moved)
        TextsMoved();
}

namespace {

// Ranges [first, end) of entities of a block.
using TNotedRanges = culvertsheet::TNotedList<std::pair<int32_t, int32_t>>;

TNotedRanges& NotedNumbers() {
    thread_local TNotedRanges noted;
    return noted;
}

TNotedRanges& NotedCallouts() {
    thread_local TNotedRanges noted;
    return noted;
}

void NoteRange(TNotedRanges& noted, const TDwgMaker& maker, int32_t first, int32_t end) {
    if (maker.Block && first < end)
        noted.Add(maker.Block->Entities(), {first, end});
}

// The ranges noted for the maker's block that start at First or later, in the order noted.
std::vector<std::pair<int32_t, int32_t>> TakeRanges(TNotedRanges& noted, const TDwgMaker& maker, int32_t first) {
    std::vector<std::pair<int32_t, int32_t>> ranges = noted.Take(maker.Block ? &maker.Block->Entities() : nullptr);
    std::erase_if(ranges, [&](const auto& range) { return range.first < first; });
    return ranges;
}

} // namespace

void culvertsheet::NoteDimensionNumbers(const TDwgMaker& maker, int32_t first, int32_t end) {
    NoteRange(NotedNumbers(), maker, first, end);
}

void culvertsheet::PlaceNotedDimensionNumbers(TDwgMaker& maker, int32_t first) {
    for (const auto& [from, to] : TakeRanges(NotedNumbers(), maker, first))
        ClearDimensionNumbers(maker, from, to);
}

void culvertsheet::PlaceNotedTexts(TDwgMaker& maker, int32_t first) {
    PlaceNotedCallouts(maker, first);
    PlaceNotedLevelMarks(maker, first);
    PlaceNotedDimensions(maker, first);
    PlaceNotedDimensionNumbers(maker, first);
}

void culvertsheet::TShelfLabels::Place(TDwgMaker& maker) {
    const std::vector<TShelfLabel> labels = std::move(FLabels);
    FLabels.clear();
    for (const TShelfLabel& l : labels) {
        if (!l.Text || !l.Shelf || std::fabs(l.Text->Rotation()) > 1e-9)
            continue;
        // The mark's room: its text's box down to its shelf, as wide as both.
        const TCadFrame box = MeasuredTextBox(*l.Text);
        if (!TBoxIndex::Fileable(box))
            continue;
        const TVec3 a = l.Shelf->StartPoint(), b = l.Shelf->EndPoint();
        const double shelfY = a.Y;
        const double left = std::min({box.Left, a.X, b.X}), right = std::max({box.Right, a.X, b.X});
        const double bottom = std::min(box.Bottom, shelfY), width = right - left, height = box.Top - bottom;
        std::vector<const TEntity*> own{l.Text, l.Shelf};
        own.insert(own.end(), l.Leaders.begin(), l.Leaders.end());
        const TMarkPlace place =
            PlaceMarkText(maker, width, height, bottom, left, left - width, left + width, 0, 1, own);
        const double dx = place.Left - left, dy = place.Rise;
        if (dx == 0 && dy == 0)
            continue;
        auto moved = [&](const TVec3& p) { return TVec3{p.X + dx, p.Y + dy, p.Z}; };
        l.Text->Move(dx, dy);
        for (TDwgLine* leader : l.Leaders) {
            if (!leader)
                continue;
            if (std::fabs(leader->StartPoint().Y - shelfY) <= 1e-9)
                leader->SetStartPoint(moved(leader->StartPoint()));
            else if (std::fabs(leader->EndPoint().Y - shelfY) <= 1e-9)
                leader->SetEndPoint(moved(leader->EndPoint()));
        }
        l.Shelf->SetStartPoint(moved(l.Shelf->StartPoint()));
        l.Shelf->SetEndPoint(moved(l.Shelf->EndPoint()));
        TextsMoved();
    }
}

namespace {

// A callout found among a view's entities: its level shelf, its first text, the second on the shelf's
// other side (or none), and the leaders with an end on the shelf's end Attach (each with whether its
// start lies there); AttachAtStart: whether Attach is the shelf's start point.
struct TCallout {
    TDwgLine* Shelf = nullptr;
    TDwgText* First = nullptr;
    TDwgText* Second = nullptr;
    std::vector<std::pair<TDwgLine*, bool>> Leaders;
    TCadPos Attach;
    bool AttachAtStart = true;
};

// A level text's spot by its measured box.
culvertsheet::TTextSpot BoxSpot(const TDwgText& t) {
    const TCadFrame b = culvertsheet::MeasuredTextBox(t);
    return {b.Left, b.Bottom, b.Right - b.Left, b.Top - b.Bottom, 0};
}

// The spots a callout fills: its texts', then its shelf's (a piece of no height that only texts bar).
std::vector<culvertsheet::TTextSpot> CalloutSpots(const TCallout& c) {
    std::vector<culvertsheet::TTextSpot> spots{BoxSpot(*c.First)};
    if (c.Second)
        spots.push_back(BoxSpot(*c.Second));
    const TVec3 a = c.Shelf->StartPoint(), b = c.Shelf->EndPoint();
    spots.push_back({std::min(a.X, b.X), a.Y, std::fabs(b.X - a.X), 0, 0});
    return spots;
}

// The sheet frame round everything of the maker's block from entity First on: the view as drawn so far.
std::optional<TCadFrame> DrawnFrame(TDwgMaker& maker, int32_t first) {
    if (!maker.Block)
        return std::nullopt;
    TEntityCollection& entities = maker.Block->Entities();
    std::optional<TCadFrame> frame;
    for (int32_t i = std::max(first, 0); i < entities.Count(); ++i) {
        TEntity* e = entities.GetEntity(i);
        TCadFrame f;
        if (const auto* text = dynamic_cast<const TDwgText*>(e)) {
            if (text->Text().trimmed().isEmpty())
                continue;
            f = culvertsheet::MeasuredTextBox(*text);
        } else {
            e->RefreshExtents();
            if (!e->HasExtents())
                continue;
            f = e->GetExtents();
        }
        if (!culvertsheet::TBoxIndex::Fileable(f))
            continue;
        if (!frame)
            frame = f;
        else
            frame = TCadFrame{std::min(frame->Left, f.Left), std::min(frame->Bottom, f.Bottom),
                              std::max(frame->Right, f.Right), std::max(frame->Top, f.Top)};
    }
    return frame;
}

// The callouts among the entities First up to End of the maker's block (see PlaceCallouts).
std::vector<TCallout> FindCallouts(const TDwgMaker& maker, int32_t first, int32_t end) {
    constexpr double Eps = 1e-6;
    std::vector<TCallout> found;
    if (!maker.Block)
        return found;
    const TEntityCollection& entities = maker.Block->Entities();
    end = std::min(end, entities.Count());
    first = std::max(first, 0);
    // The lines of the range by their ends, to 0.01 of a millimetre.
    const auto key = [](double x, double y) {
        return std::pair<int64_t, int64_t>{std::llround(x * 100), std::llround(y * 100)};
    };
    struct THash {
        size_t operator()(const std::pair<int64_t, int64_t>& k) const {
            return std::hash<int64_t>()(k.first * 1000003 ^ k.second);
        }
    };
    std::unordered_map<std::pair<int64_t, int64_t>, std::vector<TDwgLine*>, THash> ends;
    for (int32_t i = first; i < end; ++i)
        if (auto* line = dynamic_cast<TDwgLine*>(entities.GetEntity(i)))
            for (const TVec3& p : {line->StartPoint(), line->EndPoint()})
                if (std::isfinite(p.X) && std::isfinite(p.Y) && std::fabs(p.X) < 1e9 && std::fabs(p.Y) < 1e9)
                    ends[key(p.X, p.Y)].push_back(line);
    const auto linesAt = [&](const TVec3& p, const TDwgLine* shelf) {
        std::vector<std::pair<TDwgLine*, bool>> out;
        const auto [kx, ky] = key(p.X, p.Y);
        for (int64_t i = kx - 1; i <= kx + 1; ++i)
            for (int64_t j = ky - 1; j <= ky + 1; ++j)
                if (const auto it = ends.find({i, j}); it != ends.end())
                    for (TDwgLine* l : it->second) {
                        if (l == shelf || std::any_of(out.begin(), out.end(), [&](const auto& o) { return o.first == l; }))
                            continue;
                        const TVec3 s = l->StartPoint(), e = l->EndPoint();
                        if (std::hypot(s.X - p.X, s.Y - p.Y) <= Eps)
                            out.push_back({l, true});
                        else if (std::hypot(e.X - p.X, e.Y - p.Y) <= Eps)
                            out.push_back({l, false});
                    }
        return out;
    };
    for (int32_t i = first + 1; i < end; ++i) {
        auto* text = dynamic_cast<TDwgText*>(entities.GetEntity(i));
        auto* shelf = dynamic_cast<TDwgLine*>(entities.GetEntity(i - 1));
        if (!text || !shelf || std::fabs(text->Rotation()) > Eps || text->Text().trimmed().isEmpty())
            continue;
        const TVec3 p = shelf->StartPoint(), q = shelf->EndPoint();
        const double h = text->Height(), y = text->Position().Y - p.Y;
        // The first line over the shelf, on it or under it, from its left end.
        const bool above = std::fabs(y - 1) <= Eps, on = std::fabs(y) <= Eps, below = std::fabs(y + 1 + h) <= Eps;
        if (std::fabs(p.Y - q.Y) > Eps || std::fabs(p.X - q.X) < 0.5 || !(above || on || below) ||
            std::fabs(text->Position().X - std::min(p.X, q.X)) > Eps)
            continue;
        TCallout c;
        c.Shelf = shelf;
        c.First = text;
        if (i + 1 < end)
            if (auto* second = dynamic_cast<TDwgText*>(entities.GetEntity(i + 1));
                second && std::fabs(second->Rotation()) <= Eps && !second->Text().trimmed().isEmpty()) {
                const TCadFrame b = culvertsheet::MeasuredTextBox(*second);
                // Next to the shelf on its other side, under some of it.
                const double off = below ? b.Bottom - p.Y : p.Y - b.Top;
                if (off >= -Eps && off <= h + 2 && b.Right > std::min(p.X, q.X) && b.Left < std::max(p.X, q.X))
                    c.Second = second;
            }
        // The leaders leave from one end of the shelf, the start where both have some.
        for (const bool atStart : {true, false}) {
            c.Leaders = linesAt(atStart ? p : q, shelf);
            c.Attach = atStart ? TCadPos{p.X, p.Y} : TCadPos{q.X, q.Y};
            c.AttachAtStart = atStart;
            if (!c.Leaders.empty())
                break;
        }
        if (c.Leaders.empty()) {
            c.Attach = {p.X, p.Y};
            c.AttachAtStart = true;
        }
        found.push_back(std::move(c));
    }
    return found;
}

// Whether a stroke of the maker's block that is none of Own runs through the letters of one of Texts, or
// one of Texts overlaps another text of the block.
bool CalloutStruck(const TDwgMaker& maker, const std::vector<culvertsheet::TTextSpot>& texts,
                   const std::vector<const TEntity*>& own) {
    constexpr double Touch = 0.1;
    const culvertsheet::TBlockStrokes& strokes = culvertsheet::StrokesOf(maker);
    const culvertsheet::TBlockTexts& boxes = culvertsheet::TextsOf(maker);
    const TEntityCollection& entities = maker.Block->Entities();
    const auto isOwn = [&](const TEntity* e) { return std::find(own.begin(), own.end(), e) != own.end(); };
    bool struck = false;
    for (const culvertsheet::TTextSpot& s : texts) {
        const TCadFrame box{s.X, s.Y, s.X + s.Width, s.Y + s.Height};
        strokes.Index.ForEachNear(box, 0, [&](size_t i) {
            struck = struck || (!isOwn(strokes.Owners[i]) && culvertsheet::ThroughLetters(s, strokes.Strokes[i]));
        });
        boxes.Index.ForEachNear(box, -Touch, [&](size_t i) {
            struck = struck || !isOwn(entities.GetEntity(boxes.Entities[i]));
        });
    }
    return struck;
}

// Whether the leaders of C, their ends on the shelf moved to Attach, pass through the letters of no text of
// the block but its first line's (whose shelf they leave from).
bool CalloutLeadersClear(const TDwgMaker& maker, const TCallout& c, const TCadPos& attach) {
    const culvertsheet::TBlockTexts& boxes = culvertsheet::TextsOf(maker);
    const TEntityCollection& entities = maker.Block->Entities();
    for (const auto& [line, atStart] : c.Leaders) {
        const TVec3 far = atStart ? line->EndPoint() : line->StartPoint();
        const culvertsheet::TStroke k{far.X, far.Y, attach.X, attach.Y};
        bool struck = false;
        boxes.Index.ForEachNear(StrokeFrame(k), 0, [&](size_t i) {
            if (entities.GetEntity(boxes.Entities[i]) == c.First)
                return;
            struck = struck || culvertsheet::CrossesLetters(k, boxes.Index.Box(i));
        });
        if (struck)
            return false;
    }
    return true;
}

// Whether a leader of C, its end on the shelf moved to Attach, runs through the letters of First (C's first
// text where it is to stand): a leader struck through its own text reads as crossed out. Its second line,
// under the shelf the leaders may leave downwards from, the last pass moves along on its own.
bool OwnLeadersStrike(const TCallout& c, const culvertsheet::TTextSpot& first, const TCadPos& attach) {
    for (const auto& [line, atStart] : c.Leaders) {
        const TVec3 far = atStart ? line->EndPoint() : line->StartPoint();
        const culvertsheet::TStroke k{far.X, far.Y, attach.X, attach.Y};
        if (culvertsheet::ThroughLetters(first, k))
            return true;
    }
    return false;
}

// Sets one callout clear (see PlaceCallouts); View: where it may go.
void PlaceCallout(TDwgMaker& maker, const TCallout& c, const std::optional<TCadFrame>& view) {
    const std::vector<culvertsheet::TTextSpot> spots = CalloutSpots(c);
    const size_t textCount = spots.size() - 1;
    for (const culvertsheet::TTextSpot& s : spots)
        if (!culvertsheet::TBoxIndex::Fileable({s.X, s.Y, s.X + s.Width, s.Y + s.Height}))
            return;
    std::vector<const TEntity*> own{c.First, c.Shelf};
    if (c.Second)
        own.push_back(c.Second);
    for (const auto& [line, atStart] : c.Leaders)
        own.push_back(line);
    const std::vector<culvertsheet::TTextSpot> texts(spots.begin(), spots.begin() + std::ptrdiff_t(textCount));
    if (!CalloutStruck(maker, texts, own) && !OwnLeadersStrike(c, texts[0], c.Attach))
        return;
    const auto isOwn = [&](const TEntity* e) { return std::find(own.begin(), own.end(), e) != own.end(); };
    // The callout's frame: its texts and its shelf.
    TCadFrame group{spots[0].X, spots[0].Y, spots[0].X + spots[0].Width, spots[0].Y + spots[0].Height};
    for (const culvertsheet::TTextSpot& s : spots)
        group = {std::min(group.Left, s.X), std::min(group.Bottom, s.Y), std::max(group.Right, s.X + s.Width),
                 std::max(group.Top, s.Y + s.Height)};
    const double length = std::fabs(c.Shelf->EndPoint().X - c.Shelf->StartPoint().X);
    // The ways: along the shelf, up or down, outward along each leader; and the same with the shelf turned
    // to run the other way from the leaders' end (the texts going with it). The shelf's end the leaders leave
    // from goes as far as the callout, but for the turn.
    struct TWay {
        TCadPos Side, Dir;
        double Least, Most;
    };
    constexpr double Far = culvertsheet::CalloutReach;
    std::vector<TCadPos> outward;
    for (const auto& [line, atStart] : c.Leaders) {
        const TVec3 far = atStart ? line->EndPoint() : line->StartPoint();
        const double dx = c.Attach.X - far.X, dy = c.Attach.Y - far.Y, n = std::hypot(dx, dy);
        const TCadPos d{dx / n, dy / n};
        // Leaders of one direction give one way.
        if (n > 1e-9 && std::none_of(outward.begin(), outward.end(), [&](const TCadPos& o) {
                return std::hypot(o.X - d.X, o.Y - d.Y) < 1e-3;
            }))
            outward.push_back(d);
    }
    std::vector<TWay> ways;
    const double shelfLeft = std::min(c.Shelf->StartPoint().X, c.Shelf->EndPoint().X);
    const bool attachLeft = std::fabs(c.Attach.X - shelfLeft) <= 1e-6;
    std::vector<double> turns{0.0};
    if (!c.Leaders.empty())
        turns.push_back(attachLeft ? -length : length);
    for (const double turn : turns) {
        const TCadPos side{turn, 0};
        ways.push_back({side, {1, 0}, -2 * length, 2 * length});
        ways.push_back({side, {0, 1}, -Far, Far});
        for (const TCadPos& d : outward)
            ways.push_back({side, d, 0, Far});
    }
    // Each way kept within the view: the callout's frame inside View widened by the callout's own size (a
    // callout at the edge of what the view drew may stand out of it by as much).
    const double wide = group.Right - group.Left, high = group.Top - group.Bottom;
    for (TWay& w : ways) {
        if (!view)
            break;
        for (const auto& [d, lo, hi, vlo, vhi] :
             {std::tuple{w.Dir.X, group.Left + w.Side.X, group.Right + w.Side.X, view->Left - wide, view->Right + wide},
              std::tuple{w.Dir.Y, group.Bottom + w.Side.Y, group.Top + w.Side.Y, view->Bottom - high,
                         view->Top + high}}) {
            if (std::fabs(d) < 1e-12) {
                if (lo < vlo - 1e-6 || hi > vhi + 1e-6)
                    w.Least = 1, w.Most = 0;
                continue;
            }
            double a = (vlo - lo) / d, b = (vhi - hi) / d;
            if (a > b)
                std::swap(a, b);
            w.Least = std::max(w.Least, a);
            w.Most = std::min(w.Most, b);
        }
    }
    const culvertsheet::TBlockStrokes& strokes = culvertsheet::StrokesOf(maker);
    const culvertsheet::TBlockTexts& boxes = culvertsheet::TextsOf(maker);
    const TEntityCollection& entities = maker.Block->Entities();
    const auto strokesNear = [&](size_t spot, const TCadFrame& swept, auto&& visit) {
        // The shelf may run over strokes; only texts bar it.
        if (spot >= textCount)
            return;
        strokes.Index.ForEachNear(swept, 0, [&](size_t i) {
            if (!isOwn(strokes.Owners[i]))
                visit(strokes.Strokes[i]);
        });
    };
    const auto textsNear = [&](const TCadFrame& swept, auto&& visit) {
        boxes.Index.ForEachNear(swept, 0, [&](size_t i) {
            if (!isOwn(entities.GetEntity(boxes.Entities[i])))
                visit(boxes.Index.Box(i));
        });
    };
    // The least move of every way with MarkGap kept round the texts; where none clears them, strokes may
    // come nearer, up to the edge of the letters, texts no nearer than touching. A move whose leaders strike
    // a text (the callout's own too) is taken only where no move at that gap keeps them clear: along each
    // way the free places farther on are tried for one that does.
    std::optional<std::pair<TCadPos, TCadPos>> best; // the texts' move, the leaders' end's
    const double h = spots[0].Height;
    for (const double gap : {culvertsheet::MarkGap, 0.0, -(culvertsheet::LetterInset * h - LetterSlack)}) {
        std::optional<std::pair<TCadPos, TCadPos>> clear, struck;
        for (const TWay& w : ways) {
            if (!(w.Least <= w.Most))
                continue;
            // A way that cannot stay where it starts starts at its nearest end.
            const double base = w.Least > 0 ? w.Least : w.Most < 0 ? w.Most : 0;
            std::vector<culvertsheet::TTextSpot> at = spots;
            for (culvertsheet::TTextSpot& s : at) {
                s.X += w.Side.X + base * w.Dir.X;
                s.Y += w.Side.Y + base * w.Dir.Y;
            }
            const double lo = w.Least - base, hi = w.Most - base;
            std::optional<std::vector<std::pair<double, double>>> barred =
                BarredSlidesAmong(strokesNear, textsNear, at, w.Dir.X, w.Dir.Y, lo, hi, gap, std::max(gap, 0.0));
            if (!barred)
                continue;
            const std::vector<std::pair<double, double>> merged = culvertsheet::MergedBarred(std::move(*barred));
            // Keeps the move by the free slide T; whether its leaders are clear.
            const auto consider = [&](double t) {
                const double along = base + t;
                const TCadPos attach{along * w.Dir.X, along * w.Dir.Y};
                const TCadPos move{w.Side.X + attach.X, w.Side.Y + attach.Y};
                const TCadPos leadersEnd{c.Attach.X + attach.X, c.Attach.Y + attach.Y};
                culvertsheet::TTextSpot moved = texts[0];
                moved.X += move.X;
                moved.Y += move.Y;
                const bool leadersClear =
                    CalloutLeadersClear(maker, c, leadersEnd) && !OwnLeadersStrike(c, moved, leadersEnd);
                std::optional<std::pair<TCadPos, TCadPos>>& kept = leadersClear ? clear : struck;
                if (!kept || std::hypot(move.X, move.Y) < std::hypot(kept->first.X, kept->first.Y))
                    kept = std::pair{move, attach};
                return leadersClear;
            };
            const std::optional<double> t = culvertsheet::NearestFreeOfMerged(merged, 0, lo, hi);
            if (!t || consider(*t))
                continue;
            // The leaders strike a text there: free slides farther on either way, a step apart, until one
            // keeps them clear or none could be nearer than a clear move kept already.
            const double side = std::hypot(w.Side.X, w.Side.Y);
            for (double d = culvertsheet::LabelStep; d <= std::max(-lo, hi); d += culvertsheet::LabelStep) {
                if (clear && d - std::fabs(base) - side > std::hypot(clear->first.X, clear->first.Y))
                    break;
                bool found = false;
                for (const double slide : {d, -d})
                    if (lo <= slide && slide <= hi)
                        if (const std::optional<double> f = culvertsheet::NearestFreeOfMerged(merged, slide, lo, hi);
                            f && consider(*f)) {
                            found = true;
                            break;
                        }
                if (found)
                    break;
            }
        }
        best = clear ? clear : struck;
        if (best)
            break;
    }
    if (!best || (best->first.X == 0 && best->first.Y == 0))
        return;
    const auto [move, attach] = *best;
    c.First->Move(move.X, move.Y);
    if (c.Second)
        c.Second->Move(move.X, move.Y);
    const TVec3 p = c.Shelf->StartPoint(), q = c.Shelf->EndPoint();
    const TVec3 a{c.Attach.X + attach.X, c.Attach.Y + attach.Y, p.Z};
    // The shelf under the moved texts, its end the leaders leave from where they now end.
    const double left = std::min(p.X, q.X) + move.X, right = std::max(p.X, q.X) + move.X;
    const TVec3 other{std::fabs(a.X - left) < std::fabs(a.X - right) ? right : left, a.Y, q.Z};
    c.Shelf->SetStartPoint(c.AttachAtStart ? a : other);
    c.Shelf->SetEndPoint(c.AttachAtStart ? other : a);
    for (const auto& [line, atStart] : c.Leaders) {
        if (atStart)
            line->SetStartPoint({a.X, a.Y, line->StartPoint().Z});
        else
            line->SetEndPoint({a.X, a.Y, line->EndPoint().Z});
    }
    culvertsheet::TextsMoved();
}

void PlaceCalloutsIn(TDwgMaker& maker, int32_t first, int32_t end, const std::optional<TCadFrame>& view) {
    for (const TCallout& c : FindCallouts(maker, first, end))
        PlaceCallout(maker, c, view);
}

} // namespace

void culvertsheet::PlaceCallouts(TDwgMaker& maker, int32_t first, int32_t end) {
    if (maker.Block)
        PlaceCalloutsIn(maker, first, end, DrawnFrame(maker, first));
}

void culvertsheet::NoteCallouts(const TDwgMaker& maker, int32_t first, int32_t end) {
    NoteRange(NotedCallouts(), maker, first, end);
}

void culvertsheet::PlaceNotedCallouts(TDwgMaker& maker, int32_t first) {
    const std::vector<std::pair<int32_t, int32_t>> ranges = TakeRanges(NotedCallouts(), maker, first);
    if (ranges.empty())
        return;
    const std::optional<TCadFrame> view = DrawnFrame(maker, first);
    for (const auto& [from, to] : ranges)
        PlaceCalloutsIn(maker, from, to, view);
}
