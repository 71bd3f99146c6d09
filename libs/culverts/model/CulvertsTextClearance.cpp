#include "culverts/model/CulvertsTextClearance.h"

#include "culverts/model/CulvertsFreeIntervals.h"
#include "culverts/model/CulvertsLeaderEnds.h"
#include "culverts/model/CulvertsNotedEntities.h"
#include "culverts/model/CulvertsNumberLines.h"
#include "culverts/model/CulvertsTextMover.h"

#include "orvicad/core/CadTypes.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/EntityCollectionLife.h"
#include "orvicad/symbology/CadFont.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

// Millimetres kept between a moved text and the texts it clears.
constexpr double Gap = 0.3;
// Overlaps no deeper than this are left alone: texts that only touch.
constexpr double Touch = 0.1;

struct TBox {
    double L, B, R, T;
};

// A text's base-line rectangle: its four corners and their bounding box.
struct TTextShape {
    double X[4], Y[4];
    TBox Box;
    double Cos, Sin;
};

TTextShape ShapeOf(const TDwgText& text) {
    const double h = text.Height();
    const double w = text.GetWidth();
    const double a = text.Rotation(), c = std::cos(a), s = std::sin(a);
    const TCadPos start = text.BaseLineStart();
    TTextShape shape{};
    const double us[4] = {0, w, w, 0}, vs[4] = {0, 0, h, h};
    shape.Box = {start.X, start.Y, start.X, start.Y};
    for (int k = 0; k < 4; ++k) {
        shape.X[k] = start.X + us[k] * c - vs[k] * s;
        shape.Y[k] = start.Y + us[k] * s + vs[k] * c;
        shape.Box = {std::min(shape.Box.L, shape.X[k]), std::min(shape.Box.B, shape.Y[k]),
                     std::max(shape.Box.R, shape.X[k]), std::max(shape.Box.T, shape.Y[k])};
    }
    shape.Cos = c;
    shape.Sin = s;
    return shape;
}

TCadFrame FrameOf(const TBox& b) {
    return {b.L, b.B, b.R, b.T};
}

// How deep two text rectangles overlap: the least overlap of their projections on their four axes.
double OverlapDepth(const TTextShape& a, const TTextShape& b) {
    double depth = 1e300;
    for (const TTextShape* axes : {&a, &b})
        for (const auto& [ax, ay] : {std::pair{axes->Cos, axes->Sin}, std::pair{-axes->Sin, axes->Cos}}) {
            double amin = 1e300, amax = -1e300, bmin = 1e300, bmax = -1e300;
            for (int k = 0; k < 4; ++k) {
                const double pa = a.X[k] * ax + a.Y[k] * ay, pb = b.X[k] * ax + b.Y[k] * ay;
                amin = std::min(amin, pa);
                amax = std::max(amax, pa);
                bmin = std::min(bmin, pb);
                bmax = std::max(bmax, pb);
            }
            depth = std::min(depth, std::min(amax, bmax) - std::max(amin, bmin));
            if (depth <= 0)
                return depth;
        }
    return depth;
}

TTextShape Moved(TTextShape s, double dx, double dy) {
    for (int k = 0; k < 4; ++k) {
        s.X[k] += dx;
        s.Y[k] += dy;
    }
    s.Box = {s.Box.L + dx, s.Box.B + dy, s.Box.R + dx, s.Box.T + dy};
    return s;
}

// Whether a text's box can be filed: a text beyond that (a coordinate no drawing reaches, a height of
// metres) is neither moved nor cleared against.
bool Fileable(const TBox& b) {
    return culvertsheet::TBoxIndex::Fileable(FrameOf(b));
}

// The texts placed so far, filed by their bounding boxes.
class TPlaced {
public:
    void Add(const TTextShape& s) {
        FShapes.push_back(s);
        FIndex.Add(FrameOf(s.Box));
    }
    // The placed texts S overprints.
    std::vector<size_t> Hits(const TTextShape& s) const {
        std::vector<size_t> hits;
        FIndex.ForEachNear(FrameOf(s.Box), 0, [&](size_t i) {
            if (OverlapDepth(s, FShapes[i]) > Touch)
                hits.push_back(i);
        });
        return hits;
    }
    const TTextShape& Shape(size_t i) const { return FShapes[i]; }

private:
    std::vector<TTextShape> FShapes;
    culvertsheet::TBoxIndex FIndex;
};

// The least shift, along one of the sheet's axes, that takes S clear of every placed text.
std::pair<double, double> Clearance(TPlaced& placed, const TTextShape& s) {
    std::pair<double, double> best{0, 0};
    double bestDistance = -1;
    for (const auto& [dx, dy] : {std::pair{0.0, 1.0}, std::pair{0.0, -1.0}, std::pair{1.0, 0.0}, std::pair{-1.0, 0.0}}) {
        double shift = 0;
        // Each round moves past the texts hit so far; a text can only be passed once per direction.
        for (int round = 0; round < 64; ++round) {
            const std::vector<size_t> hits = placed.Hits(Moved(s, dx * shift, dy * shift));
            if (hits.empty())
                break;
            double next = shift;
            for (size_t i : hits) {
                const TBox& p = placed.Shape(i).Box;
                const double need = dy > 0 ? p.T - s.Box.B : dy < 0 ? s.Box.T - p.B : dx > 0 ? p.R - s.Box.L : s.Box.R - p.L;
                next = std::max(next, need + Gap);
            }
            if (next <= shift)
                break;
            shift = next;
        }
        if (!Fileable(Moved(s, dx * shift, dy * shift).Box) || !placed.Hits(Moved(s, dx * shift, dy * shift)).empty())
            continue;
        if (bestDistance < 0 || shift < bestDistance) {
            bestDistance = shift;
            best = {dx * shift, dy * shift};
        }
    }
    return best;
}

} // namespace

void ClearTextOverprints(TDwgMaker& maker, int32_t first) {
    if (!maker.Block)
        return;
    TEntityCollection& entities = maker.Block->Entities();
    TPlaced placed;
    for (int32_t i = std::max(first, 0); i < entities.Count(); ++i) {
        auto* text = dynamic_cast<TDwgText*>(entities.GetEntity(i));
        if (!text || text->Text().trimmed().isEmpty())
            continue;
        TTextShape shape = ShapeOf(*text);
        if (!Fileable(shape.Box))
            continue;
        // A dimension's number standing on its line is not moved off it: ClearStrokesThroughTexts moves it
        // along its line, or past its end, where it overprints a text.
        if (!placed.Hits(shape).empty() && !culvertsheet::SlidesOnNumberLine(maker, *text)) {
            const auto [dx, dy] = Clearance(placed, shape);
            if (dx != 0 || dy != 0) {
                text->Move(dx, dy);
                shape = Moved(shape, dx, dy);
                culvertsheet::TextsMoved();
            }
        }
        placed.Add(shape);
    }
}

bool culvertsheet::Overprint(const TDwgText& a, const TDwgText& b) {
    return OverlapDepth(ShapeOf(a), ShapeOf(b)) > Touch;
}

TCadFrame culvertsheet::TextBox(int32_t align, double x, double y, double width, double height,
                                double angleDeg) {
    const double a = angleDeg * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
    const double start = align == 1 ? -width / 2 : align == 2 ? -width : 0;
    TCadFrame box{x, y, x, y};
    bool first = true;
    for (const double u : {start, start + width})
        for (const double v : {0.0, height}) {
            const double px = x + u * c - v * s, py = y + u * s + v * c;
            if (first)
                box = TCadFrame{px, py, px, py};
            first = false;
            box.Left = std::min(box.Left, px);
            box.Right = std::max(box.Right, px);
            box.Bottom = std::min(box.Bottom, py);
            box.Top = std::max(box.Top, py);
        }
    return box;
}

void FitViewFrame(TDwgMaker& maker, int32_t first, TCadFrame& rect) {
    if (!maker.Block)
        return;
    TEntityCollection& entities = maker.Block->Entities();
    // What the view drew; none yet.
    TBox reach{1e300, 1e300, -1e300, -1e300};
    for (int32_t i = std::max(first, 0); i < entities.Count(); ++i) {
        TEntity* e = entities.GetEntity(i);
        TBox b{};
        if (auto* text = dynamic_cast<TDwgText*>(e)) {
            if (text->Text().trimmed().isEmpty())
                continue;
            b = ShapeOf(*text).Box;
            if (!std::isfinite(b.L) || !std::isfinite(b.R) || !std::isfinite(b.B) || !std::isfinite(b.T))
                continue;
        } else {
            e->RefreshExtents();
            if (!e->HasExtents())
                continue;
            const TCadFrame f = e->GetExtents();
            if (!std::isfinite(f.Left) || !std::isfinite(f.Right) || !std::isfinite(f.Bottom) || !std::isfinite(f.Top) ||
                f.Left > f.Right || f.Bottom > f.Top)
                continue;
            b = {f.Left, f.Bottom, f.Right, f.Top};
        }
        reach = {std::min(reach.L, b.L), std::min(reach.B, b.B), std::max(reach.R, b.R), std::max(reach.T, b.T)};
    }
    if (reach.L > reach.R)
        return;
    const double dx = std::max(rect.Left - reach.L, 0.0), dy = std::min(rect.Top - reach.T, 0.0);
    if (dx > 0 || dy < 0) {
        for (int32_t i = std::max(first, 0); i < entities.Count(); ++i)
            entities.GetEntity(i)->Move(dx, dy);
        culvertsheet::TextsMoved();
    }
    rect.Right = std::max(rect.Right, reach.R + dx);
    rect.Bottom = std::min(rect.Bottom, reach.B + dy);
}

TViewTextClearance::TViewTextClearance(TDwgMaker& maker, TCadFrame& rect)
    : FMaker(maker), FRect(rect), FFirst(maker.Block ? maker.Block->Entities().Count() : 0), FExceptions(std::uncaught_exceptions()) {}

TViewTextClearance::~TViewTextClearance() {
    if (std::uncaught_exceptions() != FExceptions)
        return;
    culvertsheet::PlaceNotedTexts(FMaker, FFirst);
    // Once every stroke stands where it stays: the texts that follow move with their shelves, the leaders'
    // ends staying put.
    culvertsheet::EndLeadersOnElements(FMaker, FFirst);
    ClearTextOverprints(FMaker, FFirst);
    culvertsheet::ClearStrokesThroughTexts(FMaker, FFirst);
    FitViewFrame(FMaker, FFirst, FRect);
}

// ------------------------------------------------------------------------------------- the text measure

double culvertsheet::MeasuredTextWidth(const TDrawing* drawing, const QString& s, double height,
                                       double widthFactor) {
    TDwgStyle* style = nullptr;
    if (drawing && drawing->Styles().Count() > 0) {
        style = drawing->CurrentStyle();
        if (!style)
            style = drawing->Styles().FindStyle(QStringLiteral("STANDARD"));
    }
    if (style && style->Font())
        return style->Font()->GetTextWidth(s, height, widthFactor);
    return s.length() * height * widthFactor;
}

double culvertsheet::MeasuredTextWidth(const TDwgMaker& maker, const QString& s) {
    return MeasuredTextWidth(maker.Drawing, s, maker.TextHeight, maker.TextWidthFactor);
}

TCadFrame culvertsheet::MeasuredTextBox(const TDwgText& text) {
    return FrameOf(ShapeOf(text).Box);
}

// ------------------------------------------------------------------------------------- the box index

bool culvertsheet::TBoxIndex::Fileable(const TCadFrame& b) {
    constexpr double Reach = 1e6;
    constexpr double MostCells = 4096;
    for (const double v : {b.Left, b.Bottom, b.Right, b.Top})
        if (!std::isfinite(v) || std::abs(v) > Reach)
            return false;
    if (b.Left > b.Right || b.Bottom > b.Top)
        return false;
    return (std::floor(b.Right / BoxIndexCell) - std::floor(b.Left / BoxIndexCell) + 1) *
               (std::floor(b.Top / BoxIndexCell) - std::floor(b.Bottom / BoxIndexCell) + 1) <=
           MostCells;
}

size_t culvertsheet::TBoxIndex::Add(const TCadFrame& box) {
    const size_t index = FBoxes.size();
    FBoxes.push_back(box);
    FVisited.push_back(0);
    if (Fileable(box))
        ForCells(box, [&](int64_t key) { FCells[key].push_back(uint32_t(index)); });
    return index;
}

void culvertsheet::TBoxIndex::Replace(size_t index, const TCadFrame& box) {
    const uint32_t n = uint32_t(index);
    if (Fileable(FBoxes[index]))
        ForCells(FBoxes[index], [&](int64_t key) {
            std::vector<uint32_t>& cell = FCells[key];
            const auto at = std::lower_bound(cell.begin(), cell.end(), n);
            if (at != cell.end() && *at == n)
                cell.erase(at);
        });
    FBoxes[index] = box;
    if (Fileable(box))
        ForCells(box, [&](int64_t key) {
            std::vector<uint32_t>& cell = FCells[key];
            cell.insert(std::lower_bound(cell.begin(), cell.end(), n), n);
        });
}

bool culvertsheet::TBoxIndex::Overlaps(const TCadFrame& box, double gap) const {
    bool any = false;
    ForEachNear(box, gap, [&](size_t) { any = true; });
    return any;
}

TCadPos culvertsheet::TBoxIndex::Clearance(const TCadFrame& box, double gap, unsigned ways) const {
    if (!Overlaps(box))
        return {0, 0};
    TCadPos best{0, 0};
    double bestShift = -1;
    const TCadPos directions[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
    for (unsigned k = 0; k < 4; ++k) {
        if (!(ways & (1u << k)))
            continue;
        const TCadPos& d = directions[k];
        double shift = 0;
        bool clear = false;
        // Each step moves past the boxes in the way at that point; every step passes at least one box.
        for (size_t step = 0; step <= FBoxes.size() && (bestShift < 0 || shift < bestShift); ++step) {
            const TCadFrame moved{box.Left + d.X * shift, box.Bottom + d.Y * shift, box.Right + d.X * shift,
                                  box.Top + d.Y * shift};
            double next = shift;
            ForEachNear(moved, 0, [&](size_t i) {
                const TCadFrame& p = FBoxes[i];
                const double need = d.Y > 0   ? p.Top - box.Bottom
                                    : d.Y < 0 ? box.Top - p.Bottom
                                    : d.X > 0 ? p.Right - box.Left
                                              : box.Right - p.Left;
                next = std::max(next, need + gap);
            });
            if (next == shift) {
                clear = Fileable(moved);
                break;
            }
            shift = next;
        }
        if (clear && (bestShift < 0 || shift < bestShift)) {
            bestShift = shift;
            best = {d.X * shift, d.Y * shift};
        }
    }
    return best;
}

TCadPos culvertsheet::TBoxIndex::ClearanceApart(const TCadFrame& box, double gap, unsigned ways) const {
    return Clearance({box.Left - gap, box.Bottom - gap, box.Right + gap, box.Top + gap}, 0, ways);
}

// ------------------------------------------------------------------------------- the texts of a block

namespace {

std::atomic<uint64_t> GTextMoves{0};

// What an index of a block's entities needs to follow the block: which block, and the count of freed
// collections then (a block made where a freed one was is another), how far it was read, the last entity
// read with its handle (a block cut back and refilled to the same length is another, even where the new
// last entity took the freed one's memory), and the moves it saw.
template <class T> struct TBlockCache {
    const TEntityCollection* Collection = nullptr;
    uint64_t Freed = 0;
    const TEntity* Last = nullptr;
    int32_t LastHandle = 0;
    int32_t Scanned = 0;
    uint64_t Moves = 0;
    T Held;

    // Brings Held up to the maker's block: started again when the block is another one or was cut back;
    // where entities were moved, Refresh(entities, scanned) brings what was read up to date in place, or
    // says it cannot (false) and the block is read again; then File(entity, number) for each entity added
    // since.
    template <class F> const T& Update(const TDwgMaker& maker, F&& file) {
        return Update(maker, file, [](const TEntityCollection&, int32_t) { return false; });
    }
    template <class F, class R> const T& Update(const TDwgMaker& maker, F&& file, R&& refresh) {
        if (!maker.Block) {
            *this = {};
            return Held;
        }
        const TEntityCollection& entities = maker.Block->Entities();
        const uint64_t moves = GTextMoves.load(), freed = EntityCollectionsFreed();
        const bool same = Collection == &entities && Freed == freed && Scanned <= entities.Count() &&
                          (Scanned == 0 || (entities.GetEntity(Scanned - 1) == Last && Last->Handle() == LastHandle));
        if (!same || (Moves != moves && !refresh(entities, Scanned))) {
            *this = {};
            Collection = &entities;
            Freed = freed;
        }
        Moves = moves;
        for (; Scanned < entities.Count(); ++Scanned)
            file(entities.GetEntity(Scanned), Scanned);
        Last = Scanned > 0 ? entities.GetEntity(Scanned - 1) : nullptr;
        LastHandle = Last ? Last->Handle() : 0;
        return Held;
    }
};

// Outlines no larger than this both ways are arrowheads, not walls.
constexpr double Arrowhead = 2.0;

} // namespace

void culvertsheet::TextsMoved() {
    ++GTextMoves;
}

const culvertsheet::TBlockTexts& culvertsheet::TextsOf(const TDwgMaker& maker) {
    thread_local TBlockCache<TBlockTexts> cache;
    return cache.Update(maker, [&](const TEntity* e, int32_t i) {
        const auto* text = dynamic_cast<const TDwgText*>(e);
        if (!text || text->Text().trimmed().isEmpty())
            return;
        cache.Held.Index.Add(MeasuredTextBox(*text));
        cache.Held.Entities.push_back(i);
    });
}

namespace {

// Whether Line is a closed outline (OutlinesOf): closed, or its ends meeting, with three vertices or more
// and Arrowhead or more across one way or the other.
bool IsOutline(const TDwgPolyLine& line) {
    const int32_t n = line.VertexCount();
    if (n < 3)
        return false;
    const TDwgVertex first = line.GetVertex(0), last = line.GetVertex(n - 1);
    if (!line.IsClosed() && std::hypot(first.X - last.X, first.Y - last.Y) > 0.01)
        return false;
    double l = first.X, r = first.X, b = first.Y, t = first.Y;
    for (int32_t k = 1; k < n; ++k) {
        const TDwgVertex v = line.GetVertex(k);
        l = std::min(l, v.X);
        r = std::max(r, v.X);
        b = std::min(b, v.Y);
        t = std::max(t, v.Y);
    }
    return r - l >= Arrowhead || t - b >= Arrowhead;
}

TCadFrame FrameOfStroke(const culvertsheet::TStroke& k) {
    return {std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::max(k.X1, k.X2), std::max(k.Y1, k.Y2)};
}

void AddChords(std::vector<culvertsheet::TStroke>& out, double cx, double cy, double r, double from,
               double sweep) {
    if (!(r > 0) || !(sweep > 0) || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    const double sag = culvertsheet::ChordSag;
    const double step = r > sag ? 2 * std::acos(1 - sag / r) : sweep;
    const int n = std::clamp(int(std::ceil(sweep / step)), 1, 4096);
    double x = cx + r * std::cos(from), y = cy + r * std::sin(from);
    for (int i = 1; i <= n; ++i) {
        const double a = from + sweep * i / n, nx = cx + r * std::cos(a), ny = cy + r * std::sin(a);
        out.push_back({x, y, nx, ny});
        x = nx;
        y = ny;
    }
}

} // namespace

const culvertsheet::TBlockOutlines& culvertsheet::OutlinesOf(const TDwgMaker& maker) {
    thread_local TBlockCache<TBlockOutlines> cache;
    return cache.Update(maker, [&](const TEntity* e, int32_t) {
        const auto* line = dynamic_cast<const TDwgPolyLine*>(e);
        if (!line || !IsOutline(*line))
            return;
        std::vector<TStroke> strokes;
        AddStrokesOf(strokes, line);
        for (const TStroke& k : strokes) {
            cache.Held.Index.Add(FrameOfStroke(k));
            cache.Held.Strokes.push_back(k);
        }
    });
}

namespace {

// Appends stroke K, cut into equal pieces where its frame spans more cells than a box index files (a long
// slanted line, the ground of a long section at 1:50): each piece's frame then is filed, so that the line
// stands in the way of the texts it runs through as a short one does.
void AddStroke(std::vector<culvertsheet::TStroke>& out, const culvertsheet::TStroke& k) {
    constexpr double Piece = 100;
    if (culvertsheet::TBoxIndex::Fileable(FrameOfStroke(k)) ||
        !culvertsheet::TBoxIndex::Fileable(
            {std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::min(k.X1, k.X2), std::min(k.Y1, k.Y2)}) ||
        !culvertsheet::TBoxIndex::Fileable(
            {std::max(k.X1, k.X2), std::max(k.Y1, k.Y2), std::max(k.X1, k.X2), std::max(k.Y1, k.Y2)})) {
        out.push_back(k);
        return;
    }
    // Both ends lie within the index's reach, so that the count of pieces is bounded.
    const int64_t n = int64_t(std::ceil(std::max(std::fabs(k.X2 - k.X1), std::fabs(k.Y2 - k.Y1)) / Piece));
    double x = k.X1, y = k.Y1;
    for (int64_t i = 1; i <= n; ++i) {
        const double t = double(i) / double(n);
        const double nx = i == n ? k.X2 : k.X1 + (k.X2 - k.X1) * t,
                     ny = i == n ? k.Y2 : k.Y1 + (k.Y2 - k.Y1) * t;
        out.push_back({x, y, nx, ny});
        x = nx;
        y = ny;
    }
}

} // namespace

void culvertsheet::AddStrokesOf(std::vector<TStroke>& out, const TEntity* e) {
    if (const auto* line = dynamic_cast<const TDwgLine*>(e)) {
        AddStroke(out, {line->StartPoint().X, line->StartPoint().Y, line->EndPoint().X, line->EndPoint().Y});
    } else if (const auto* poly = dynamic_cast<const TDwgPolyLine*>(e)) {
        const int32_t n = poly->VertexCount();
        for (int32_t k = 1; k <= (poly->IsClosed() && n > 2 ? n : n - 1); ++k) {
            const TDwgVertex p = poly->GetVertex(k - 1), q = poly->GetVertex(k % n);
            AddStroke(out, {p.X, p.Y, q.X, q.Y});
        }
    } else if (const auto* arc = dynamic_cast<const TDwgArc*>(e)) {
        // An arc keeps its angles within one turn, so that one from an angle round to the same angle (0 to
        // 360 degrees) has both ends at one angle and no sweep left: that is a full turn, as a CAD drawing
        // reads it, not an arc of no length. Its end read back a hair past its start is the same.
        constexpr double FullTurnNear = 1e-9;
        const double sweep = arc->Sweep();
        AddChords(out, arc->Center().X, arc->Center().Y, arc->Radius(), arc->StartAngle(),
                  sweep <= FullTurnNear ? 2 * std::numbers::pi : sweep);
    } else if (const auto* circle = dynamic_cast<const TDwgCircle*>(e)) {
        AddChords(out, circle->Center().X, circle->Center().Y, circle->Radius(), 0, 2 * std::numbers::pi);
    }
}

const culvertsheet::TBlockStrokes& culvertsheet::StrokesOf(const TDwgMaker& maker) {
    thread_local TBlockCache<TBlockStrokes> cache;
    // The first stroke of each entity read, and one past the last.
    thread_local std::vector<size_t> firsts;
    thread_local std::vector<TStroke> scratch;
    // The number in Shapes of each entity read, -1 where it is no closed outline or circle.
    thread_local std::vector<int64_t> shapeOf;
    TBlockStrokes& held = cache.Held;
    // The frame of the strokes in Scratch.
    const auto frameOfScratch = [&] {
        TCadFrame f = FrameOfStroke(scratch.front());
        for (const TStroke& k : scratch) {
            const TCadFrame g = FrameOfStroke(k);
            f = {std::min(f.Left, g.Left), std::min(f.Bottom, g.Bottom), std::max(f.Right, g.Right),
                 std::max(f.Top, g.Top)};
        }
        return f;
    };
    // Moves change where a text's shelf and leader lie, not how many strokes an entity has: each entity read
    // is taken again and its strokes that moved are filed anew, in the order a fresh read files them. An
    // entity with another count of strokes, or another entity in its place, has the block read again.
    const auto refresh = [&](const TEntityCollection& entities, int32_t scanned) {
        if (firsts.size() != size_t(scanned) + 1 || shapeOf.size() != size_t(scanned))
            return false;
        for (int32_t i = 0; i < scanned; ++i) {
            const TEntity* e = entities.GetEntity(i);
            scratch.clear();
            AddStrokesOf(scratch, e);
            const size_t first = firsts[size_t(i)];
            if (scratch.size() != firsts[size_t(i) + 1] - first || (!scratch.empty() && held.Owners[first] != e))
                return false;
            bool moved = false;
            for (size_t k = 0; k < scratch.size() && !moved; ++k) {
                const TStroke &a = scratch[k], &b = held.Strokes[first + k];
                moved = a.X1 != b.X1 || a.Y1 != b.Y1 || a.X2 != b.X2 || a.Y2 != b.Y2;
            }
            if (!moved)
                continue;
            const auto* poly = dynamic_cast<const TDwgPolyLine*>(e);
            const bool outline = poly && IsOutline(*poly);
            for (size_t k = 0; k < scratch.size(); ++k) {
                held.Index.Replace(first + k, FrameOfStroke(scratch[k]));
                held.Strokes[first + k] = scratch[k];
                held.Outline[first + k] = outline;
            }
            if (shapeOf[size_t(i)] >= 0)
                held.Shapes.Replace(size_t(shapeOf[size_t(i)]), frameOfScratch());
        }
        return true;
    };
    return cache.Update(
        maker,
        [&](const TEntity* e, int32_t i) {
            if (i == 0) {
                firsts.assign(1, 0);
                shapeOf.clear();
            }
            scratch.clear();
            AddStrokesOf(scratch, e);
            const auto* poly = dynamic_cast<const TDwgPolyLine*>(e);
            const bool outline = poly && IsOutline(*poly);
            for (const TStroke& k : scratch) {
                held.Index.Add(FrameOfStroke(k));
                held.Strokes.push_back(k);
                held.Owners.push_back(e);
                held.Outline.push_back(outline);
            }
            firsts.push_back(held.Strokes.size());
            if ((outline || dynamic_cast<const TDwgCircle*>(e)) && !scratch.empty()) {
                shapeOf.push_back(int64_t(held.Shapes.Add(frameOfScratch())));
                held.ShapeOwners.push_back(e);
            } else {
                shapeOf.push_back(-1);
            }
        },
        refresh);
}

TCadPos culvertsheet::InSpot(const TTextSpot& s, double x, double y) {
    const double r = s.AngleDeg * std::numbers::pi / 180, c = std::cos(r), n = std::sin(r);
    return {(x - s.X) * c + (y - s.Y) * n, -(x - s.X) * n + (y - s.Y) * c};
}

bool culvertsheet::CrossesLetters(const TStroke& stroke, const TCadFrame& b) {
    const double in = LetterInset * std::min(b.Right - b.Left, b.Top - b.Bottom);
    return Crosses(stroke, {b.Left + in, b.Bottom + in, b.Right - in, b.Top - in});
}

bool culvertsheet::ThroughLetters(const TTextSpot& s, const TStroke& k) {
    const double m = LetterInset * s.Height;
    if (s.Width <= 2 * m)
        return false;
    const TCadPos a = InSpot(s, k.X1, k.Y1), b = InSpot(s, k.X2, k.Y2);
    double lo = 0, hi = 1;
    for (const auto& [p0, d, low, high] :
         {std::tuple{a.X, b.X - a.X, m, s.Width - m}, std::tuple{a.Y, b.Y - a.Y, m, s.Height - m}}) {
        if (std::fabs(d) < 1e-12) {
            if (p0 <= low || p0 >= high)
                return false;
            continue;
        }
        double ta = (low - p0) / d, tb = (high - p0) / d;
        if (ta > tb)
            std::swap(ta, tb);
        lo = std::max(lo, ta);
        hi = std::min(hi, tb);
        if (lo >= hi)
            return false;
    }
    return true;
}

bool culvertsheet::OwnStroke(const TTextSpot& s, const TStroke& k) {
    bool over = false;
    for (const TCadPos& p : {InSpot(s, k.X1, k.Y1), InSpot(s, k.X2, k.Y2)})
        if (p.X >= -ShelfNear && p.X <= s.Width + ShelfNear) {
            if (std::fabs(p.Y + 1) <= ShelfNear || std::fabs(p.Y) <= ShelfNear)
                return true;
            over = over || std::fabs(p.Y - s.Height - 1) <= ShelfNear;
        }
    // What stands on the line over the text's top leaves the text by its top; a stroke from there down
    // through the letters strikes them.
    return over && !ThroughLetters(s, k);
}

bool culvertsheet::StruckThrough(const TTextSpot& s, const TStroke& k) {
    return ThroughLetters(s, k) && !OwnStroke(s, k);
}

bool culvertsheet::OwnedBySpot(const TTextSpot& s, const TStroke& k) {
    // A tick: 2 mm long across its line's end.
    constexpr double Tick = 2.0 + ShelfNear;
    if (OwnStroke(s, k))
        return true;
    if (std::hypot(k.X2 - k.X1, k.Y2 - k.Y1) > Tick)
        return false;
    const TCadPos m = InSpot(s, (k.X1 + k.X2) / 2, (k.Y1 + k.Y2) / 2);
    return std::fabs(m.Y + 1) <= ShelfNear || std::fabs(m.Y - s.Height - 1) <= ShelfNear;
}

namespace {

// The part of Stroke between the heights Bottom and Top, exclusive: its ends; none when it does not reach
// between them.
std::optional<culvertsheet::TStroke> WithinBand(const culvertsheet::TStroke& s, double bottom, double top) {
    double a = 0, b = 1;
    const double dy = s.Y2 - s.Y1;
    if (std::fabs(dy) < 1e-12) {
        if (s.Y1 <= bottom || s.Y1 >= top)
            return std::nullopt;
    } else {
        double ta = (bottom - s.Y1) / dy, tb = (top - s.Y1) / dy;
        if (ta > tb)
            std::swap(ta, tb);
        a = std::max(a, ta);
        b = std::min(b, tb);
        if (a >= b)
            return std::nullopt;
    }
    const double dx = s.X2 - s.X1;
    return culvertsheet::TStroke{s.X1 + a * dx, s.Y1 + a * dy, s.X1 + b * dx, s.Y1 + b * dy};
}

// The same between the abscissae Left and Right.
std::optional<culvertsheet::TStroke> WithinColumn(const culvertsheet::TStroke& s, double left, double right) {
    const auto turned = WithinBand({s.Y1, s.X1, s.Y2, s.X2}, left, right);
    if (!turned)
        return std::nullopt;
    return culvertsheet::TStroke{turned->Y1, turned->X1, turned->Y2, turned->X2};
}

} // namespace

bool culvertsheet::Crosses(const TStroke& stroke, const TCadFrame& box) {
    const auto part = WithinBand(stroke, box.Bottom, box.Top);
    return part && WithinColumn(*part, box.Left, box.Right).has_value();
}

bool culvertsheet::MarkTextClear(const TDwgMaker& maker, double width, double height, double baseY, double left,
                                 double foot, const std::vector<const TEntity*>& own) {
    const double g = MarkGap;
    const TCadFrame box{left - g, baseY - foot - g, left + width + g, baseY + height + g};
    auto isOwn = [&](const TEntity* e) { return std::find(own.begin(), own.end(), e) != own.end(); };
    bool clear = true;
    const TBlockStrokes& strokes = StrokesOf(maker);
    strokes.Index.ForEachNear(box, 0, [&](size_t i) {
        clear = clear && (isOwn(strokes.Owners[i]) || !Crosses(strokes.Strokes[i], box));
    });
    const TBlockTexts& texts = TextsOf(maker);
    const TEntityCollection* entities = maker.Block ? &maker.Block->Entities() : nullptr;
    texts.Index.ForEachNear(box, 0, [&](size_t i) {
        clear = clear && entities && isOwn(entities->GetEntity(texts.Entities[i]));
    });
    return clear;
}

culvertsheet::TMarkPlace culvertsheet::PlaceMarkText(const TDwgMaker& maker, double width, double height,
                                                     double baseY, double left, double from, double to,
                                                     double foot, int direction,
                                                     const std::vector<const TEntity*>& own,
                                                     std::optional<double> riser) {
    const TBlockStrokes& strokes = StrokesOf(maker);
    const TBlockTexts& texts = TextsOf(maker);
    const double g = MarkGap;
    const TEntityCollection* entities = maker.Block ? &maker.Block->Entities() : nullptr;
    auto isOwn = [&](const TEntity* e) { return std::find(own.begin(), own.end(), e) != own.end(); };
    auto isSelf = [&](size_t i) {
        return entities && !own.empty() && isOwn(entities->GetEntity(texts.Entities[i]));
    };
    // The strokes in the text's way: all but the mark's own.
    auto inWay = [&](size_t i) { return !isOwn(strokes.Owners[i]); };
    from = std::min(from, left);
    to = std::max(to, left);

    // The left ends the text may not take on its own base line: open intervals, one for each stroke and
    // text in the band the text's box (and its gap) fills.
    std::vector<std::pair<double, double>> barred;
    const double bottom = baseY - foot - g, top = baseY + height + g;
    const TCadFrame band{from - g, bottom, to + width + g, top};
    strokes.Index.ForEachNear(band, 0, [&](size_t i) {
        if (!inWay(i))
            return;
        if (const auto part = WithinBand(strokes.Strokes[i], bottom, top))
            barred.push_back({std::min(part->X1, part->X2) - width - g, std::max(part->X1, part->X2) + g});
    });
    texts.Index.ForEachNear(band, 0, [&](size_t i) {
        if (isSelf(i))
            return;
        const TCadFrame& t = texts.Index.Box(i);
        barred.push_back({t.Left - width - g, t.Right + g});
    });
    if (riser)
        barred.push_back({*riser - width + RiserSlack, *riser - RiserSlack});
    if (const std::optional<double> free = NearestFree(std::move(barred), left, from, to))
        return {*free, 0};

    // None: the text rises (or sinks) at Left past everything in its way, each step past all it meets; an
    // open stroke running up more than across is not passed (rising along an axis or a wall clears nothing).
    const double d = direction < 0 ? -1 : 1;
    double rise = 0;
    for (int step = 0; step < 4096; ++step) {
        const double y = baseY + d * rise;
        const TCadFrame box{left - g, y - foot - g, left + width + g, y + height + g};
        if (!TBoxIndex::Fileable(box))
            return {left, 0};
        double need = rise;
        // How far the text goes for its near side to pass Y by the gap.
        auto past = [&](double yUp, double yDown) {
            need = std::max(need, d > 0 ? yUp + foot + g - baseY : baseY + height + g - yDown);
        };
        strokes.Index.ForEachNear(box, 0, [&](size_t i) {
            const TStroke& k = strokes.Strokes[i];
            if (!inWay(i) || (!strokes.Outline[i] && std::fabs(k.Y2 - k.Y1) > std::fabs(k.X2 - k.X1)))
                return;
            const auto part = WithinColumn(k, box.Left, box.Right);
            if (part && WithinBand(*part, box.Bottom, box.Top))
                past(std::max(part->Y1, part->Y2), std::min(part->Y1, part->Y2));
        });
        texts.Index.ForEachNear(box, 0, [&](size_t i) {
            if (!isSelf(i))
                past(texts.Index.Box(i).Top, texts.Index.Box(i).Bottom);
        });
        if (need <= rise)
            return {left, d * rise};
        rise = need;
    }
    return {left, 0};
}

// ------------------------------------------------------------------------------- level marks placed last

namespace {

// A noted mark, and where its entities stand in the block.
struct TNotedMark {
    culvertsheet::TLevelMark Mark;
    int32_t Stroke = -1, Shelf = -1, Text = -1;
};

culvertsheet::TNotedList<TNotedMark>& NotedMarks() {
    thread_local culvertsheet::TNotedList<TNotedMark> noted;
    return noted;
}

// The number of Entity in Entities, looked for from the end (a mark is noted as soon as it is drawn); -1
// when it is not among the last few.
int32_t RecentIndex(const TEntityCollection& entities, const TEntity* entity) {
    for (int32_t i = entities.Count() - 1; i >= std::max(entities.Count() - 16, 0); --i)
        if (entities.GetEntity(i) == entity)
            return i;
    return -1;
}

} // namespace

void culvertsheet::NoteLevelMark(const TDwgMaker& maker, const TLevelMark& mark) {
    if (!maker.Block || !mark.Stroke || !mark.Shelf || !mark.Text)
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    const TNotedMark m{mark, RecentIndex(entities, mark.Stroke), RecentIndex(entities, mark.Shelf),
                       RecentIndex(entities, mark.Text)};
    if (m.Stroke >= 0 && m.Shelf >= 0 && m.Text >= 0)
        NotedMarks().Add(entities, m);
}

void culvertsheet::PlaceNotedLevelMarks(TDwgMaker& maker, int32_t first) {
    const std::vector<TNotedMark> marks = NotedMarks().Take(maker.Block ? &maker.Block->Entities() : nullptr);
    if (marks.empty())
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    auto at = [&](int32_t i, const TEntity* e) { return i < entities.Count() && entities.GetEntity(i) == e; };
    for (const TNotedMark& n : marks) {
        // A mark whose entities are no longer where they were drawn is left as it stands.
        const TLevelMark& m = n.Mark;
        if (n.Stroke < first || !at(n.Text, m.Text) || !at(n.Shelf, m.Shelf) || !at(n.Stroke, m.Stroke))
            continue;
        const TCadFrame box = MeasuredTextBox(*m.Text);
        const TCadPos start = m.Text->BaseLineStart();
        if (!TBoxIndex::Fileable(box) || std::fabs(m.Text->Rotation()) > 1e-9)
            continue;
        const double width = box.Right - box.Left, height = box.Top - box.Bottom;
        const TMarkPlace place = PlaceMarkText(maker, width, height, start.Y, start.X, m.From, m.To, 2,
                                               m.Below ? -1 : 1, {m.Text, m.Shelf, m.Stroke},
                                               m.Below ? std::optional<double>(m.Stroke->EndPoint().X) : std::nullopt);
        const double dx = place.Left - start.X, dy = place.Rise;
        if (dx == 0 && dy == 0)
            continue;
        m.Text->Move(dx, dy);
        const double x = m.Stroke->EndPoint().X;
        const TVec3 a = m.Shelf->StartPoint(), b = m.Shelf->EndPoint();
        const double l = std::min(std::min(a.X, b.X) + dx, x), r = std::max(std::max(a.X, b.X) + dx, x);
        m.Shelf->SetStartPoint({l, a.Y + dy, a.Z});
        m.Shelf->SetEndPoint({r, b.Y + dy, b.Z});
        const TVec3 s = m.Stroke->StartPoint();
        m.Stroke->SetStartPoint({s.X, s.Y + dy, s.Z});
        TextsMoved();
    }
}

// ------------------------------------------------------------------------- dimensions placed last

namespace {

// Sheet points in the frame of a shift along Dir: U along the line across Dir, V along Dir.
struct TShiftFrame {
    double Cx, Cy; // Dir
    double U(double x, double y) const { return x * Cy - y * Cx; }
    double V(double x, double y) const { return x * Cx + y * Cy; }
    double X(double u, double v) const { return u * Cy + v * Cx; }
    double Y(double u, double v) const { return -u * Cx + v * Cy; }
};

// A rectangle in that frame.
struct TShiftRect {
    double U0, V0, U1, V1;
};

} // namespace

std::optional<double> culvertsheet::ClearShift(const TDwgMaker& maker, const std::vector<TStroke>& strokes,
                                               const std::vector<const TDwgText*>& texts, const TCadPos& dir,
                                               double gap, double most,
                                               const std::vector<const TEntity*>& own) {
    const double length = std::hypot(dir.X, dir.Y);
    if (!(length > 0) || !std::isfinite(length))
        return std::nullopt;
    const TShiftFrame f{dir.X / length, dir.Y / length};
    // What moves, as rectangles of the frame with the gap round them.
    std::vector<TShiftRect> moving;
    // How many of Moving are the strokes' (the texts' follow).
    size_t lines = 0;
    auto add = [&](const double* xs, const double* ys, int n) {
        TShiftRect r{1e300, 1e300, -1e300, -1e300};
        for (int k = 0; k < n; ++k) {
            const double u = f.U(xs[k], ys[k]), v = f.V(xs[k], ys[k]);
            r = {std::min(r.U0, u), std::min(r.V0, v), std::max(r.U1, u), std::max(r.V1, v)};
        }
        moving.push_back({r.U0 - gap, r.V0 - gap, r.U1 + gap, r.V1 + gap});
    };
    for (const TStroke& s : strokes) {
        const double xs[2] = {s.X1, s.X2}, ys[2] = {s.Y1, s.Y2};
        add(xs, ys, 2);
    }
    lines = moving.size();
    for (const TDwgText* t : texts) {
        if (!t || t->Text().trimmed().isEmpty())
            continue;
        const TTextShape shape = ShapeOf(*t);
        add(shape.X, shape.Y, 4);
    }
    if (moving.empty())
        return 0.0;

    const TBlockStrokes& blockStrokes = StrokesOf(maker);
    const TBlockTexts& blockTexts = TextsOf(maker);
    const TEntityCollection* entities = maker.Block ? &maker.Block->Entities() : nullptr;
    // An open stroke bars the texts alone, unless it is one of Own or runs more along Dir than across it.
    auto barsTexts = [&](size_t i) {
        const TStroke& k = blockStrokes.Strokes[i];
        const double along = std::fabs(f.V(k.X2, k.Y2) - f.V(k.X1, k.Y1)),
                     across = std::fabs(f.U(k.X2, k.Y2) - f.U(k.X1, k.Y1));
        return along <= across && std::find(own.begin(), own.end(), blockStrokes.Owners[i]) == own.end();
    };
    auto isOwn = [&](size_t i) {
        if (!entities)
            return false;
        const TEntity* e = entities->GetEntity(blockTexts.Entities[i]);
        return std::find(texts.begin(), texts.end(), e) != texts.end();
    };
    // Every stroke first; where no shift clears the texts of them all, the closed outlines alone.
    const auto search = [&](bool open) -> std::optional<double> {
        double shift = 0;
        for (int step = 0; step < 4096; ++step) {
            double need = shift;
            for (size_t mi = 0; mi < moving.size(); ++mi) {
                const TShiftRect& m = moving[mi];
                const bool text = mi >= lines;
                const TShiftRect r{m.U0, m.V0 + shift, m.U1, m.V1 + shift};
                // The sheet box round the rectangle, to find what may be in its way.
                TCadFrame box{1e300, 1e300, -1e300, -1e300};
                for (const double u : {r.U0, r.U1})
                    for (const double v : {r.V0, r.V1}) {
                        const double x = f.X(u, v), y = f.Y(u, v);
                        box = {std::min(box.Left, x), std::min(box.Bottom, y), std::max(box.Right, x),
                               std::max(box.Top, y)};
                    }
                if (!TBoxIndex::Fileable(box))
                    return std::nullopt;
                // A stroke in the way: its part across the rectangle's width reaches into it; the rectangle
                // goes past the whole of that part.
                auto past = [&](double u1, double v1, double u2, double v2) {
                    const auto part = WithinColumn({u1, v1, u2, v2}, r.U0, r.U1);
                    if (part && WithinBand(*part, r.V0, r.V1))
                        need = std::max(need, std::max(part->Y1, part->Y2) - m.V0);
                };
                blockStrokes.Index.ForEachNear(box, 0, [&](size_t i) {
                    if (!blockStrokes.Outline[i] && !(open && text && barsTexts(i)))
                        return;
                    const TStroke& s = blockStrokes.Strokes[i];
                    past(f.U(s.X1, s.Y1), f.V(s.X1, s.Y1), f.U(s.X2, s.Y2), f.V(s.X2, s.Y2));
                });
                blockTexts.Index.ForEachNear(box, 0, [&](size_t i) {
                    if (isOwn(i))
                        return;
                    const TCadFrame& t = blockTexts.Index.Box(i);
                    double u0 = 1e300, v0 = 1e300, u1 = -1e300, v1 = -1e300;
                    for (const double x : {t.Left, t.Right})
                        for (const double y : {t.Bottom, t.Top}) {
                            u0 = std::min(u0, f.U(x, y));
                            u1 = std::max(u1, f.U(x, y));
                            v0 = std::min(v0, f.V(x, y));
                            v1 = std::max(v1, f.V(x, y));
                        }
                    if (u0 < r.U1 && r.U0 < u1 && v0 < r.V1 && r.V0 < v1)
                        need = std::max(need, v1 - m.V0);
                });
            }
            if (need <= shift)
                return shift;
            if (need > most)
                return std::nullopt;
            shift = need;
        }
        return std::nullopt;
    };
    if (const std::optional<double> shift = search(true))
        return shift;
    return search(false);
}

namespace {

struct TNotedDimension {
    culvertsheet::TMovableDimension Dimension;
    // Where its entities stood in the block when it was noted.
    std::vector<int32_t> Extensions, Lines, Texts;
};

culvertsheet::TNotedList<TNotedDimension>& NotedDimensions() {
    thread_local culvertsheet::TNotedList<TNotedDimension> noted;
    return noted;
}

// The number of each entity in Entities, looked for among the last 64; false when one is not there.
template <class T>
bool RecentIndices(const TEntityCollection& entities, const std::vector<T*>& list, std::vector<int32_t>& found) {
    for (const T* e : list) {
        int32_t at = -1;
        for (int32_t i = entities.Count() - 1; i >= std::max(entities.Count() - 64, 0) && at < 0; --i)
            if (entities.GetEntity(i) == e)
                at = i;
        if (at < 0)
            return false;
        found.push_back(at);
    }
    return true;
}

} // namespace

void culvertsheet::NoteDimension(const TDwgMaker& maker, const TMovableDimension& dimension) {
    if (!maker.Block)
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    TNotedDimension n{dimension, {}, {}, {}};
    if (RecentIndices(entities, dimension.Extensions, n.Extensions) && RecentIndices(entities, dimension.Lines, n.Lines) &&
        RecentIndices(entities, dimension.Texts, n.Texts))
        NotedDimensions().Add(entities, std::move(n));
}

void culvertsheet::PlaceNotedDimensions(TDwgMaker& maker, int32_t first) {
    const std::vector<TNotedDimension> dimensions = NotedDimensions().Take(maker.Block ? &maker.Block->Entities() : nullptr);
    if (dimensions.empty())
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    auto stand = [&](const std::vector<int32_t>& at, const auto& list) {
        for (size_t k = 0; k < at.size(); ++k)
            if (at[k] < first || at[k] >= entities.Count() || entities.GetEntity(at[k]) != list[k])
                return false;
        return true;
    };
    for (const TNotedDimension& n : dimensions) {
        // A dimension whose entities are no longer where they were drawn is left as it stands.
        const TMovableDimension& d = n.Dimension;
        if (!stand(n.Extensions, d.Extensions) || !stand(n.Lines, d.Lines) || !stand(n.Texts, d.Texts))
            continue;
        // Its numbers clear where they stand: it stays.
        const std::vector<const TDwgText*> texts(d.Texts.begin(), d.Texts.end());
        std::vector<const TEntity*> own(d.Extensions.begin(), d.Extensions.end());
        own.insert(own.end(), d.Lines.begin(), d.Lines.end());
        const std::optional<double> free = ClearShift(maker, {}, texts, d.Dir, MarkGap, 0, own);
        if (free && *free <= 0)
            continue;
        std::vector<TStroke> strokes;
        for (const TDwgLine* l : d.Lines)
            strokes.push_back({l->StartPoint().X, l->StartPoint().Y, l->EndPoint().X, l->EndPoint().Y});
        const std::optional<double> shift =
            ClearShift(maker, strokes, texts, d.Dir, MarkGap, DimensionReach, own);
        if (!shift || *shift <= 0)
            continue;
        const double length = std::hypot(d.Dir.X, d.Dir.Y);
        const double dx = *shift * d.Dir.X / length, dy = *shift * d.Dir.Y / length;
        for (TDwgLine* l : d.Lines)
            l->Move(dx, dy);
        for (TDwgText* t : d.Texts)
            t->Move(dx, dy);
        for (TDwgLine* l : d.Extensions) {
            const TVec3 e = l->EndPoint();
            l->SetEndPoint({e.X + dx, e.Y + dy, e.Z});
        }
        TextsMoved();
    }
}
