#include "culverts/model/CulvertsTextClearance.h"

#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/core/CadTypes.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <unordered_map>
#include <vector>

namespace {

// Millimetres kept between a moved text and the texts it clears.
constexpr double Gap = 0.3;
// Overlaps no deeper than this are left alone: texts that only touch.
constexpr double Touch = 0.1;
// The average character of the stroke fonts other readers put in place of ours is 0.8 of the height
// wide; a text is given at least that much room so that it clears in those readers too.
constexpr double ReaderCharacter = 0.8;
// The side of the grid cells the placed texts are filed in, millimetres.
constexpr double Cell = 10.0;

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
    const double w = std::max(text.GetWidth(), ReaderCharacter * h * text.WidthFactor() * text.Text().length());
    const double a = text.Rotation(), c = std::cos(a), s = std::sin(a);
    // The base line's start for the measured width, moved back by the alignment's share of the room
    // added for other readers.
    const TCadPos start = text.BaseLineStart();
    const double extra = (w - text.GetWidth()) * text.Alignment() / 2;
    const double x0 = start.X - c * extra, y0 = start.Y - s * extra;
    TTextShape shape{};
    const double us[4] = {0, w, w, 0}, vs[4] = {0, 0, h, h};
    shape.Box = {x0, y0, x0, y0};
    for (int k = 0; k < 4; ++k) {
        shape.X[k] = x0 + us[k] * c - vs[k] * s;
        shape.Y[k] = y0 + us[k] * s + vs[k] * c;
        shape.Box = {std::min(shape.Box.L, shape.X[k]), std::min(shape.Box.B, shape.Y[k]),
                     std::max(shape.Box.R, shape.X[k]), std::max(shape.Box.T, shape.Y[k])};
    }
    shape.Cos = c;
    shape.Sin = s;
    return shape;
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

// Whether a text's box can be filed in the grid: finite, within a kilometre of sheet millimetres around
// the origin and over no more than a few thousand cells. A text beyond that (a coordinate no drawing
// reaches, a height of metres) is neither moved nor cleared against.
bool Fileable(const TBox& b) {
    constexpr double Reach = 1e6;
    constexpr double MostCells = 4096;
    for (const double v : {b.L, b.B, b.R, b.T})
        if (!std::isfinite(v) || std::abs(v) > Reach)
            return false;
    return (std::floor(b.R / Cell) - std::floor(b.L / Cell) + 1) * (std::floor(b.T / Cell) - std::floor(b.B / Cell) + 1) <=
           MostCells;
}

// The texts placed so far, filed by the grid cells their boxes touch.
class TPlaced {
public:
    void Add(const TTextShape& s) {
        const size_t index = FShapes.size();
        FShapes.push_back(s);
        ForCells(s.Box, [&](int64_t key) { FCells[key].push_back(index); });
    }
    // The placed texts S overprints.
    std::vector<size_t> Hits(const TTextShape& s) {
        std::vector<size_t> hits;
        ForCells(s.Box, [&](int64_t key) {
            const auto it = FCells.find(key);
            if (it == FCells.end())
                return;
            for (size_t i : it->second)
                if (std::find(hits.begin(), hits.end(), i) == hits.end() && OverlapDepth(s, FShapes[i]) > Touch)
                    hits.push_back(i);
        });
        return hits;
    }
    const TTextShape& Shape(size_t i) const { return FShapes[i]; }

private:
    template <class F>
    static void ForCells(const TBox& b, F&& f) {
        const int64_t i0 = int64_t(std::floor(b.L / Cell)), i1 = int64_t(std::floor(b.R / Cell));
        const int64_t j0 = int64_t(std::floor(b.B / Cell)), j1 = int64_t(std::floor(b.T / Cell));
        for (int64_t i = i0; i <= i1; ++i)
            for (int64_t j = j0; j <= j1; ++j)
                f(i * 1000003 + j);
    }
    std::vector<TTextShape> FShapes;
    std::unordered_map<int64_t, std::vector<size_t>> FCells;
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
        if (!placed.Hits(shape).empty()) {
            const auto [dx, dy] = Clearance(placed, shape);
            if (dx != 0 || dy != 0) {
                text->Move(dx, dy);
                shape = Moved(shape, dx, dy);
            }
        }
        placed.Add(shape);
    }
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
    if (dx > 0 || dy < 0)
        for (int32_t i = std::max(first, 0); i < entities.Count(); ++i)
            entities.GetEntity(i)->Move(dx, dy);
    rect.Right = std::max(rect.Right, reach.R + dx);
    rect.Bottom = std::min(rect.Bottom, reach.B + dy);
}

TViewTextClearance::TViewTextClearance(TDwgMaker& maker, TCadFrame& rect)
    : FMaker(maker), FRect(rect), FFirst(maker.Block ? maker.Block->Entities().Count() : 0), FExceptions(std::uncaught_exceptions()) {}

TViewTextClearance::~TViewTextClearance() {
    if (std::uncaught_exceptions() != FExceptions)
        return;
    ClearTextOverprints(FMaker, FFirst);
    FitViewFrame(FMaker, FFirst, FRect);
}
