#include "culverts/model/CulvertsLeaderEnds.h"

#include "culverts/model/CulvertsTextClearance.h"

#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// Sheet millimetres within which two ends meet, and the shelf's gaps under a text's base line: 1 mm, the
// facade's 0.5 mm, on it, and 1 mm over its top (taken against the text's height).
constexpr double Meet = 0.01;
constexpr double ShelfGaps[] = {1.0, 0.5, 0.0};

struct TCallout {
    TDwgLine* Shelf = nullptr;
    std::vector<std::pair<TDwgLine*, bool>> Leaders; // a leader and whether its start is at the shelf
};

double Distance(const TVec3& a, const TVec3& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

double ToStroke(double px, double py, const culvertsheet::TStroke& s) {
    const double dx = s.X2 - s.X1, dy = s.Y2 - s.Y1, ll = dx * dx + dy * dy;
    const double t = ll == 0 ? 0 : std::clamp(((px - s.X1) * dx + (py - s.Y1) * dy) / ll, 0.0, 1.0);
    return std::hypot(px - (s.X1 + t * dx), py - (s.Y1 + t * dy));
}

// The parameter along A -> B (0 at A, 1 at B) at which the line through them meets Stroke, within the
// stroke; none for a stroke along it.
bool Meets(const TVec3& a, const TVec3& b, const culvertsheet::TStroke& s, double& u) {
    const double rx = b.X - a.X, ry = b.Y - a.Y, sx = s.X2 - s.X1, sy = s.Y2 - s.Y1;
    const double d = rx * sy - ry * sx;
    if (std::fabs(d) < 1e-12 * std::max(1.0, std::hypot(rx, ry) * std::hypot(sx, sy)))
        return false;
    const double qx = s.X1 - a.X, qy = s.Y1 - a.Y;
    const double v = (qx * ry - qy * rx) / d;
    if (v < -1e-9 || v > 1 + 1e-9)
        return false;
    u = (qx * sy - qy * sx) / d;
    return true;
}

// The callouts of the entities from First on: each unturned, left-aligned text with a horizontal line from
// its start as long as the text (measured or as the program estimates it) at a shelf's gap, and the lines
// with an end at either end of that line.
std::vector<TCallout> Callouts(const TEntityCollection& entities, int32_t first) {
    std::vector<TDwgLine*> lines;
    std::vector<const TDwgText*> texts;
    for (int32_t i = std::max(first, 0); i < entities.Count(); ++i) {
        TEntity* e = entities.GetEntity(i);
        if (auto* line = dynamic_cast<TDwgLine*>(e))
            lines.push_back(line);
        else if (auto* text = dynamic_cast<const TDwgText*>(e); text && !text->Text().trimmed().isEmpty())
            texts.push_back(text);
    }
    // The lines by their ends, on a 0.1 mm grid.
    std::map<std::pair<long, long>, std::vector<TDwgLine*>> byEnd;
    const auto key = [](double x, double y) { return std::pair<long, long>{std::lround(x * 10), std::lround(y * 10)}; };
    for (TDwgLine* l : lines)
        for (const TVec3& p : {l->StartPoint(), l->EndPoint()})
            byEnd[key(p.X, p.Y)].push_back(l);
    std::vector<TCallout> out;
    // The shelves already taken by a callout, so that none is taken twice.
    std::unordered_set<const TDwgLine*> taken;
    for (const TDwgText* t : texts) {
        if (std::fabs(t->Rotation()) > 1e-4 || t->Alignment() != TDwgText::taLeft)
            continue;
        const TVec3& p = t->Position();
        const double h = t->Height();
        const double lengths[] = {t->GetWidth(), t->Text().length() * h * t->WidthFactor()};
        for (const double gap : {ShelfGaps[0], ShelfGaps[1], ShelfGaps[2], -1 - h}) {
            const double y = p.Y - gap;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const auto k = key(p.X, y);
                    const auto found = byEnd.find({k.first + dx, k.second + dy});
                    if (found == byEnd.end())
                        continue;
                    for (TDwgLine* s : found->second) {
                        const TVec3 a = s->StartPoint(), b = s->EndPoint();
                        if (std::fabs(a.Y - y) > Meet || std::fabs(b.Y - y) > Meet || std::fabs(std::min(a.X, b.X) - p.X) > Meet)
                            continue;
                        const double length = std::fabs(b.X - a.X);
                        if (std::none_of(std::begin(lengths), std::end(lengths),
                                         [&](double w) { return std::fabs(length - w) <= Meet; }))
                            continue;
                        if (!taken.insert(s).second)
                            continue;
                        TCallout c;
                        c.Shelf = s;
                        for (const TVec3& end : {a, b})
                            for (int i = -1; i <= 1; ++i)
                                for (int j = -1; j <= 1; ++j) {
                                    const auto at = byEnd.find({key(end.X, end.Y).first + i, key(end.X, end.Y).second + j});
                                    if (at == byEnd.end())
                                        continue;
                                    for (TDwgLine* l : at->second) {
                                        if (l == s || std::any_of(c.Leaders.begin(), c.Leaders.end(),
                                                                  [&](const auto& q) { return q.first == l; }))
                                            continue;
                                        if (Distance(l->StartPoint(), end) <= Meet)
                                            c.Leaders.push_back({l, true});
                                        else if (Distance(l->EndPoint(), end) <= Meet)
                                            c.Leaders.push_back({l, false});
                                    }
                                }
                        out.push_back(std::move(c));
                    }
                }
        }
    }
    return out;
}

// A hatch: its extents, the strokes of its pattern and whether it holds a solid fill.
struct THatch {
    TCadFrame Extents;
    std::vector<culvertsheet::TStroke> Strokes;
    bool Solid = false;
};

// Adds the pattern of Insert, its block's entities mapped by its matrix and then by Outer (the inserts
// holding it), to Hatch.
void AddPattern(THatch& hatch, const TDwgInsBlock* insert, const TMatrix4& outer) {
    const TDwgBlock* block = insert->Block();
    if (!block)
        return;
    const TMatrix4 m = MultiplyMatrix(4, outer, insert->GetMatrix());
    const TEntityCollection& pieces = block->Entities();
    for (int32_t i = 0; i < pieces.Count(); ++i) {
        const TEntity* e = pieces.GetEntity(i);
        if (const auto* inner = dynamic_cast<const TDwgInsBlock*>(e)) {
            AddPattern(hatch, inner, m);
            continue;
        }
        if (dynamic_cast<const TDwgSolid*>(e)) {
            hatch.Solid = true;
            continue;
        }
        std::vector<culvertsheet::TStroke> local;
        culvertsheet::AddStrokesOf(local, e);
        for (const culvertsheet::TStroke& k : local) {
            const TVec3 a = TransformVec3({k.X1, k.Y1, 0}, m), b = TransformVec3({k.X2, k.Y2, 0}, m);
            hatch.Strokes.push_back({a.X, a.Y, b.X, b.Y});
        }
    }
}

// Whether End lies in Hatch's filled area: inside its extents, with a solid fill or a stroke of its pattern
// within HatchNear (the sparsest pattern, a gravel's, leaves about 3 mm between its strokes), as the sheet
// check takes it.
constexpr double HatchNear = 5.0;
bool InFill(const THatch& hatch, const TVec3& end) {
    const TCadFrame& f = hatch.Extents;
    if (!(end.X >= f.Left && end.X <= f.Right && end.Y >= f.Bottom && end.Y <= f.Top))
        return false;
    return hatch.Solid || std::any_of(hatch.Strokes.begin(), hatch.Strokes.end(), [&](const culvertsheet::TStroke& k) {
               return ToStroke(end.X, end.Y, k) <= HatchNear;
           });
}

} // namespace

void culvertsheet::EndLeadersOnElements(TDwgMaker& maker, int32_t first) {
    if (!maker.Block)
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    const std::vector<TCallout> callouts = Callouts(entities, first);
    if (callouts.empty())
        return;
    // The callouts' own lines are not the element a leader points at.
    std::unordered_set<const TEntity*> own;
    for (const TCallout& c : callouts) {
        own.insert(c.Shelf);
        for (const auto& l : c.Leaders)
            own.insert(l.first);
    }
    // The filled areas: the hatches, each with its extents and the strokes and fills of its pattern as
    // drawn on the sheet.
    std::vector<THatch> hatches;
    for (int32_t i = std::max(first, 0); i < entities.Count(); ++i)
        if (auto* insert = dynamic_cast<TDwgInsBlock*>(entities.GetEntity(i))) {
            insert->RefreshExtents();
            if (!insert->HasExtents())
                continue;
            THatch h;
            h.Extents = insert->GetExtents();
            AddPattern(h, insert, IdentityMatrix());
            hatches.push_back(std::move(h));
        }
    const TBlockStrokes& strokes = StrokesOf(maker);
    bool moved = false;
    for (const TCallout& c : callouts)
        for (const auto& [leader, startAtShelf] : c.Leaders) {
            const TVec3 from = startAtShelf ? leader->StartPoint() : leader->EndPoint();
            const TVec3 end = startAtShelf ? leader->EndPoint() : leader->StartPoint();
            const double length = Distance(from, end);
            if (length < 1e-6)
                continue;
            if (std::any_of(hatches.begin(), hatches.end(), [&](const THatch& h) { return InFill(h, end); }))
                continue;
            const double far = 1 + LeaderReach / length;
            const TCadPos tip{from.X + (end.X - from.X) * far, from.Y + (end.Y - from.Y) * far};
            const TCadFrame reach{std::min(from.X, tip.X), std::min(from.Y, tip.Y), std::max(from.X, tip.X),
                                  std::max(from.Y, tip.Y)};
            bool on = false;
            // The last crossing before the end, and the first past it within the reach.
            double back = -1, ahead = far + 1;
            strokes.Index.ForEachNear(reach, 0.1, [&](size_t i) {
                if (own.count(strokes.Owners[i]))
                    return;
                const TStroke& s = strokes.Strokes[i];
                if (ToStroke(end.X, end.Y, s) <= LeaderOnStroke)
                    on = true;
                double u = 0;
                if (!Meets(from, end, s, u))
                    return;
                // Not where the leader leaves its shelf.
                if (u * length > 0.5 && u < 1)
                    back = std::max(back, u);
                else if (u >= 1 && u <= far)
                    ahead = std::min(ahead, u);
            });
            if (on)
                continue;
            const double u = back > 0 ? back : ahead <= far ? ahead : -1;
            if (u < 0)
                continue;
            const TVec3 at{from.X + (end.X - from.X) * u, from.Y + (end.Y - from.Y) * u, end.Z};
            if (startAtShelf)
                leader->SetEndPoint(at);
            else
                leader->SetStartPoint(at);
            moved = true;
        }
    if (moved)
        TextsMoved();
}
