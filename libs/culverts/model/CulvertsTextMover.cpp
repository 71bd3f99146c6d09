#include "culverts/model/CulvertsTextMover.h"

#include "culverts/model/CulvertsFreeIntervals.h"
#include "culverts/model/CulvertsNotedEntities.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>

culvertsheet::TTextSpot culvertsheet::SpotOf(const TDwgMaker& maker, const QString& text, int32_t align, double x,
                                               double y, double angleDeg) {
    const double w = culvertsheet::MeasuredTextWidth(maker, text);
    const double a = angleDeg * std::numbers::pi / 180;
    const double back = align == 1 ? w / 2 : align == 2 ? w : 0;
    return {x - back * std::cos(a), y - back * std::sin(a), w, maker.TextHeight, angleDeg};
}

namespace {

// The slides T along (Du, Dv) in a text's own frame at which its box [-G, W + G] x [-G, H + G], moved by
// T·(Du, Dv), shares a point with the convex hull of Points (given in that frame): an interval, open at
// both ends; none when no slide makes them meet. The slides are those at which T·(Du, Dv) falls inside
// the hull of the points p - c (p a point, c a corner of the box), read along that line.
std::optional<std::pair<double, double>> MeetingSlides(const std::vector<TCadPos>& points, double w, double h,
                                                       double g, double du, double dv) {
    const TCadPos corners[4] = {{-g, -g}, {w + g, -g}, {w + g, h + g}, {-g, h + g}};
    std::vector<std::pair<double, double>> q; // along, across
    for (const TCadPos& p : points)
        for (const TCadPos& c : corners) {
            const double x = p.X - c.X, y = p.Y - c.Y;
            q.push_back({x * du + y * dv, -x * dv + y * du});
        }
    double lo = std::numeric_limits<double>::infinity(), hi = -lo;
    for (size_t i = 0; i < q.size(); ++i) {
        if (q[i].second == 0) {
            lo = std::min(lo, q[i].first);
            hi = std::max(hi, q[i].first);
        }
        for (size_t j = i + 1; j < q.size(); ++j) {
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

std::optional<double> culvertsheet::SlideClear(const TDwgMaker& maker, const std::vector<TTextSpot>& spots,
                                                double dx, double dy, double least, double most, double gap) {
    if (!maker.Block || !std::isfinite(dx) || !std::isfinite(dy) || !(least <= 0) || !(most >= 0))
        return std::nullopt;
    const culvertsheet::TBlockOutlines& outlines = culvertsheet::OutlinesOf(maker);
    const culvertsheet::TBlockTexts& texts = culvertsheet::TextsOf(maker);
    // The slides barred by each outline stroke and each text near the way the spots sweep.
    std::vector<std::pair<double, double>> barred;
    for (const TTextSpot& s : spots) {
        if (!std::isfinite(s.X) || !std::isfinite(s.Y) || !std::isfinite(s.Width) || !std::isfinite(s.AngleDeg))
            return std::nullopt;
        const TCadFrame a = SpotFrame(s, least, dx, dy, gap), b = SpotFrame(s, most, dx, dy, gap);
        const TCadFrame swept{std::min(a.Left, b.Left), std::min(a.Bottom, b.Bottom), std::max(a.Right, b.Right),
                              std::max(a.Top, b.Top)};
        if (!culvertsheet::TBoxIndex::Fileable(swept))
            return std::nullopt;
        const double r = s.AngleDeg * std::numbers::pi / 180, c = std::cos(r), n = std::sin(r);
        auto local = [&](double x, double y) {
            return TCadPos{(x - s.X) * c + (y - s.Y) * n, -(x - s.X) * n + (y - s.Y) * c};
        };
        const double du = dx * c + dy * n, dv = -dx * n + dy * c;
        auto bar = [&](const std::vector<TCadPos>& points) {
            if (const auto slides = MeetingSlides(points, s.Width, s.Height, gap, du, dv))
                barred.push_back(*slides);
        };
        outlines.Index.ForEachNear(swept, 0, [&](size_t i) {
            const culvertsheet::TStroke& k = outlines.Strokes[i];
            bar({local(k.X1, k.Y1), local(k.X2, k.Y2)});
        });
        texts.Index.ForEachNear(swept, 0, [&](size_t i) {
            const TCadFrame& f = texts.Index.Box(i);
            bar({local(f.Left, f.Bottom), local(f.Right, f.Bottom), local(f.Right, f.Top), local(f.Left, f.Top)});
        });
    }
    return culvertsheet::NearestFree(std::move(barred), 0, least, most);
}

TCadPos culvertsheet::MoveClear(const TDwgMaker& maker, const std::vector<TTextSpot>& spots,
                                 std::initializer_list<TCadPos> ways, double reach, double gap) {
    std::optional<TCadPos> best;
    for (const TCadPos& w : ways) {
        const std::optional<double> t = SlideClear(maker, spots, w.X, w.Y, 0, reach, gap);
        if (t && (!best || *t < std::hypot(best->X, best->Y)))
            best = TCadPos{*t * w.X, *t * w.Y};
    }
    return best.value_or(TCadPos{0, 0});
}

TCadPos culvertsheet::PlaceDimensionNumber(const TDwgMaker& maker, const QString& text, double x, double y,
                                            double angleDeg, const TCadPos& across, double along) {
    const double r = angleDeg * std::numbers::pi / 180, ux = std::cos(r), uy = std::sin(r);
    std::optional<TCadPos> best;
    for (const TCadPos& side : {TCadPos{0, 0}, across}) {
        const TTextSpot spot = SpotOf(maker, text, 1, x + side.X, y + side.Y, angleDeg);
        const std::optional<double> t = SlideClear(maker, {spot}, ux, uy, -along, along);
        if (!t)
            continue;
        const TCadPos moved{side.X + *t * ux, side.Y + *t * uy};
        if (!best || std::hypot(moved.X, moved.Y) < std::hypot(best->X, best->Y))
            best = moved;
    }
    return best ? TCadPos{x + best->X, y + best->Y} : TCadPos{x, y};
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
        // Out of the way of its own search, then to the place found.
        text->Move(Aside, 0);
        TextsMoved();
        const double across = h + 2;
        const double deg = a * 180 / std::numbers::pi;
        const double height = maker.TextHeight;
        maker.TextHeight = h;
        TCadPos at = PlaceDimensionNumber(maker, text->Text(), mid.X, mid.Y, deg,
                                          {across * std::sin(a), -across * std::cos(a)}, 2 * w);
        if (at.X == mid.X && at.Y == mid.Y) {
            // Strokes along the line on both its sides: the number goes across them, off its line by as
            // little as clears it.
            const TCadPos normal{-std::sin(a), std::cos(a)};
            const TCadPos move = MoveClear(maker, {SpotOf(maker, text->Text(), 1, mid.X, mid.Y, deg)},
                                           {normal, TCadPos{-normal.X, -normal.Y}}, 3 * across);
            at = {mid.X + move.X, mid.Y + move.Y};
        }
        maker.TextHeight = height;
        text->Move(at.X - mid.X - Aside, at.Y - mid.Y);
        TextsMoved();
    }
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
        const TMarkPlace place = PlaceMarkText(maker, width, height, bottom, left, left - width, left + width, 0, 1,
                                               l.Text);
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

void culvertsheet::PlaceCallouts(TDwgMaker& maker, int32_t first, int32_t end) {
    if (!maker.Block)
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    end = std::min(end, entities.Count());
    constexpr double Eps = 1e-6;
    for (int32_t i = std::max(first, 0) + 1; i < end; ++i) {
        auto* text = dynamic_cast<TDwgText*>(entities.GetEntity(i));
        auto* shelf = dynamic_cast<TDwgLine*>(entities.GetEntity(i - 1));
        if (!text || !shelf || std::fabs(text->Rotation()) > Eps)
            continue;
        const TVec3 p = shelf->StartPoint(), q = shelf->EndPoint();
        if (std::fabs(p.Y - q.Y) > Eps || std::fabs(text->Position().Y - 1 - p.Y) > Eps ||
            std::fabs(text->Position().X - std::min(p.X, q.X)) > Eps)
            continue;
        TShelfLabel label{text, shelf, {}};
        for (int32_t j = i - 2; j >= std::max(first, 0); --j) {
            auto* leader = dynamic_cast<TDwgLine*>(entities.GetEntity(j));
            if (!leader || std::hypot(leader->EndPoint().X - p.X, leader->EndPoint().Y - p.Y) > Eps)
                break;
            label.Leaders.push_back(leader);
        }
        auto* second = i + 1 < end ? dynamic_cast<TDwgText*>(entities.GetEntity(i + 1)) : nullptr;
        if (second && !(second->Position().Y < p.Y))
            second = nullptr;
        const TVec3 was = text->Position();
        TShelfLabels labels;
        labels.Add(std::move(label));
        labels.Place(maker);
        if (second && (text->Position().X != was.X || text->Position().Y != was.Y)) {
            second->Move(text->Position().X - was.X, text->Position().Y - was.Y);
            TextsMoved();
        }
    }
}

void culvertsheet::NoteCallouts(const TDwgMaker& maker, int32_t first, int32_t end) {
    NoteRange(NotedCallouts(), maker, first, end);
}

void culvertsheet::PlaceNotedCallouts(TDwgMaker& maker, int32_t first) {
    for (const auto& [from, to] : TakeRanges(NotedCallouts(), maker, first))
        PlaceCallouts(maker, from, to);
}
