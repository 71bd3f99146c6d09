#include "culverts/model/CulvertsTextClearance.h"

#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/symbology/CadFont.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <numbers>
#include <unordered_map>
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
        if (!placed.Hits(shape).empty()) {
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
    ClearTextOverprints(FMaker, FFirst);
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

// ------------------------------------------------------------------------------- the texts of a block

namespace {

std::atomic<uint64_t> GTextMoves{0};

struct TBlockTextsCache {
    const TEntityCollection* Collection = nullptr;
    const TEntity* Last = nullptr;
    int32_t Scanned = 0;
    uint64_t Moves = 0;
    culvertsheet::TBlockTexts Texts;
};

} // namespace

void culvertsheet::TextsMoved() {
    ++GTextMoves;
}

const culvertsheet::TBlockTexts& culvertsheet::TextsOf(const TDwgMaker& maker) {
    thread_local TBlockTextsCache cache;
    if (!maker.Block) {
        cache = {};
        return cache.Texts;
    }
    const TEntityCollection& entities = maker.Block->Entities();
    const uint64_t moves = GTextMoves.load();
    if (cache.Collection != &entities || cache.Moves != moves || cache.Scanned > entities.Count() ||
        (cache.Scanned > 0 && entities.GetEntity(cache.Scanned - 1) != cache.Last)) {
        cache = {};
        cache.Collection = &entities;
        cache.Moves = moves;
    }
    for (; cache.Scanned < entities.Count(); ++cache.Scanned) {
        const auto* text = dynamic_cast<const TDwgText*>(entities.GetEntity(cache.Scanned));
        if (!text || text->Text().trimmed().isEmpty())
            continue;
        cache.Texts.Index.Add(MeasuredTextBox(*text));
        cache.Texts.Entities.push_back(cache.Scanned);
    }
    cache.Last = cache.Scanned > 0 ? entities.GetEntity(cache.Scanned - 1) : nullptr;
    return cache.Texts;
}
