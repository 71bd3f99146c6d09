// The view-framed placing of the marks on shelves (culvertsheet::TShelfLabels::Place with a view).
#include "culverts/model/CulvertsTextMover.h"

#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <utility>
#include <vector>

namespace {

using culvertsheet::TStroke;

// The levels a stroke spans between the abscissae Left and Right; none when it does not reach between
// them.
std::optional<std::pair<double, double>> LevelsWithin(const TStroke& k, double left, double right) {
    TCadPos a{k.X1, k.Y1}, b{k.X2, k.Y2};
    const double far = std::max({std::fabs(k.Y1), std::fabs(k.Y2)}) + 1;
    if (!ClipSegmentToFrame(a, b, TCadFrame{left, -far, right, far}))
        return std::nullopt;
    return std::pair{std::min(a.Y, b.Y), std::max(a.Y, b.Y)};
}

culvertsheet::TTextSpot SpotOfText(const TDwgText& text) {
    const TCadPos start = text.BaseLineStart();
    return {start.X, start.Y, text.GetWidth(), text.Height(), text.Rotation() * 180 / std::numbers::pi};
}

// A leader of a mark: its end on the shelf, which moves with the mark, and the end that stays.
struct TLead {
    TDwgLine* Line = nullptr;
    bool StartOnShelf = false;
    TCadPos OnShelf, Fixed;
};

// The outlines that are not its blocks' a mark's leaders may run through (LeaderOutlinesCrossed, summed
// over its leaders): a place whose leaders cross more than Most is refused; of the others the one whose
// leaders cross the fewest is taken, the nearest of those; a place crossing no more than Least (as few as
// any place can) is taken as soon as found, no farther one looked at. Where Each is given, a place where a
// leader crosses more than Each gives it (one number a leader, in LeadsOf's order) is refused too. An
// outline whose edge passes within TargetNear of a leader's end is taken as one the leader names.
struct TCrossings {
    size_t Most = 0, Least = 0;
    const std::vector<size_t>* Each = nullptr;
    double TargetNear = 0;
};
// Outlines kept clear of: a place whose leaders cross any is refused.
constexpr TCrossings NoneCrossed{};

// How far a mark goes at most: along its shelf's line either way, away from its blocks, and how long its
// leaders may grow; and the outlines its leaders may cross.
struct TReach {
    double Along = 0, Away = 0, Leader = 0;
    TCrossings Crossings;
};

// How many closed outlines and circles that are not its block's a leader from its shelf's end At to Fixed,
// the point on its block it names, runs through (culvertsheet::TLeaderTarget::Crossed, counted up to Most),
// short of the last LeaderEndKept of its way: there the leader meets the face it ends on, which a
// neighbour's outline may double (a joint, a slab laid on a wall).
size_t LeaderOutlinesCrossed(const culvertsheet::TLeaderTarget& target, const TCadPos& at, const TCadPos& fixed,
                             size_t most) {
    const double length = std::hypot(fixed.X - at.X, fixed.Y - at.Y);
    if (length <= culvertsheet::LeaderEndKept)
        return 0;
    const double k = (length - culvertsheet::LeaderEndKept) / length;
    const TCadPos shortened{at.X + (fixed.X - at.X) * k, at.Y + (fixed.Y - at.Y) * k};
    return target.Crossed(at, shortened, most);
}

// The rises (along the direction) from 0 to Most at which every leader of Leads, its shelf end moved by
// (Dx, Direction·rise), is no longer than Cap or than it is now, the longer: an interval, none where no
// rise is.
std::optional<std::pair<double, double>> RisesWithinCap(const std::vector<TLead>& leads, double dx, int direction,
                                                         double most, double cap) {
    double lo = 0, hi = most;
    for (const TLead& l : leads) {
        const double c = std::max(cap, std::hypot(l.OnShelf.X - l.Fixed.X, l.OnShelf.Y - l.Fixed.Y) + 1e-9);
        const double ex = l.OnShelf.X + dx - l.Fixed.X;
        if (std::fabs(ex) > c)
            return std::nullopt;
        // |OnShelf.Y + Direction·rise - Fixed.Y| <= Half.
        const double half = std::sqrt(c * c - ex * ex), ey = l.Fixed.Y - l.OnShelf.Y;
        const double a = direction * (ey - half), b = direction * (ey + half);
        lo = std::max(lo, std::min(a, b));
        hi = std::min(hi, std::max(a, b));
    }
    if (lo > hi)
        return std::nullopt;
    return std::pair{lo, hi};
}

// A mark's move and how many outlines not its blocks' its leaders then cross.
struct TMove {
    TCadPos Move;
    size_t Crossed = 0;
};

// Where Label goes: of the moves (dx, dy) within Reach that keep its text and shelf clear and its leaders
// out of other texts' letters, the one whose leaders cross the fewest outlines not their blocks' (within
// Reach's Crossings), the nearest no move of those (see TShelfLabels::Place with a view); none where no move
// within reach does.
std::optional<TMove> ClearMove(const TDwgMaker& maker, const culvertsheet::TShelfLabel& label,
                               const std::vector<TLead>& leads, int direction, const TCadFrame& view,
                               const TReach& limits) {
    using namespace culvertsheet;
    const TCadFrame box = MeasuredTextBox(*label.Text);
    const TVec3 a = label.Shelf->StartPoint(), b = label.Shelf->EndPoint();
    const double left = std::min({box.Left, a.X, b.X}), right = std::max({box.Right, a.X, b.X});
    const double bottom = std::min(box.Bottom, a.Y), top = std::max(box.Top, a.Y);
    const double g = MarkGap, step = LabelStep;
    // No further than the view's frame: its top for a mark going up, its bottom for one going down.
    const double room = direction > 0 ? view.Top - top - g : bottom - g - view.Bottom;
    const double reach = std::min(limits.Away, std::max(room, 0.0));
    const TBlockStrokes& strokes = StrokesOf(maker);
    const TBlockTexts& texts = TextsOf(maker);
    const TEntityCollection& entities = maker.Block->Entities();
    auto own = [&](const TEntity* e) {
        return e == label.Text || e == label.Shelf ||
               std::find(label.Leaders.begin(), label.Leaders.end(), e) != label.Leaders.end();
    };
    auto textAt = [&](size_t i) { return dynamic_cast<const TDwgText*>(entities.GetEntity(texts.Entities[i])); };
    const TTextSpot self = SpotOfText(*label.Text);
    // The outlines each leader's end names, found once.
    std::vector<TLeaderTarget> targets;
    for (const TLead& l : leads)
        targets.emplace_back(maker, l.Fixed, limits.Crossings.TargetNear);

    // How many outlines not their blocks' the leaders, drawn from the shelf moved by (dx, dy), cross; none
    // where they run through a text's letters or cross more than Most.
    auto leadersClear = [&](double dx, double dy, size_t most) -> std::optional<size_t> {
        TTextSpot moved = self;
        moved.X += dx;
        moved.Y += dy;
        size_t crossed = 0;
        for (size_t i = 0; i < leads.size(); ++i) {
            const TLead& l = leads[i];
            const TStroke k{l.OnShelf.X + dx, l.OnShelf.Y + dy, l.Fixed.X, l.Fixed.Y};
            if (ThroughLetters(moved, k))
                return std::nullopt;
            bool clear = true;
            const TCadFrame frame{std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::max(k.X1, k.X2), std::max(k.Y1, k.Y2)};
            texts.Index.ForEachNear(frame, 0, [&](size_t j) {
                const TDwgText* t = textAt(j);
                if (clear && t && t != label.Text && ThroughLetters(SpotOfText(*t), k))
                    clear = false;
            });
            if (!clear)
                return std::nullopt;
            // Counted up to one more than are left to cross (no further where any number may be).
            const size_t each = limits.Crossings.Each ? (*limits.Crossings.Each)[i] : std::numeric_limits<size_t>::max();
            const size_t left = std::min(most - crossed, each);
            const size_t n = LeaderOutlinesCrossed(targets[i], {k.X1, k.Y1}, l.Fixed,
                                                   left == std::numeric_limits<size_t>::max() ? left : left + 1);
            crossed += n;
            if (n > each || crossed > most)
                return std::nullopt;
        }
        return crossed;
    };

    std::optional<TMove> best;
    double bestCost = std::numeric_limits<double>::infinity();
    // Once the best place crosses as few outlines as any can, only a nearer one is better.
    auto settled = [&] { return best && best->Crossed <= limits.Crossings.Least; };
    const int32_t steps = int32_t(std::floor(limits.Along / step));
    for (int32_t n = 0; n <= 2 * steps; ++n) {
        const double dx = (n % 2 ? 1 : -1) * ((n + 1) / 2) * step;
        if (settled() && std::fabs(dx) >= bestCost)
            break;
        // The rises that keep the leaders short enough.
        const std::optional<std::pair<double, double>> rises = RisesWithinCap(leads, dx, direction, reach, limits.Leader);
        if (!rises)
            continue;
        // The rises (along the direction) at which the text and shelf, moved by dx along, come nearer a
        // stroke or a text than the gap: open intervals.
        const double l = left + dx - g, r = right + dx + g;
        std::vector<std::pair<double, double>> barred;
        auto bar = [&](double lo, double hi) {
            // The levels Lo..Hi in the way of the box moved by a rise: the rises that bring the box's
            // band [bottom - g, top + g] over them.
            const double d0 = lo - (top + g), d1 = hi - (bottom - g);
            if (direction > 0)
                barred.push_back({d0, d1});
            else
                barred.push_back({-d1, -d0});
        };
        const TCadFrame column{l, bottom - reach - g, r, top + reach + g};
        strokes.Index.ForEachNear(column, 0, [&](size_t i) {
            if (own(strokes.Owners[i]))
                return;
            if (const auto levels = LevelsWithin(strokes.Strokes[i], l, r))
                bar(levels->first, levels->second);
        });
        texts.Index.ForEachNear(column, 0, [&](size_t i) {
            if (textAt(i) == label.Text)
                return;
            const TCadFrame& t = texts.Index.Box(i);
            bar(t.Bottom, t.Top);
        });
        std::sort(barred.begin(), barred.end());
        // The free rises from the least the leaders allow on, in order: tried a step apart for leaders clear
        // of the texts, and, until a place crosses as few outlines as any can, on up for leaders crossing
        // fewer.
        double rise = std::ceil(rises->first / step - 1e-9) * step;
        size_t k = 0;
        while (rise <= rises->second && (!settled() || std::hypot(dx, rise) < bestCost)) {
            bool inside = false;
            for (; k < barred.size() && barred[k].first < rise; ++k)
                if (barred[k].second > rise) {
                    inside = true;
                    break;
                }
            if (inside) {
                // Past the run of barred intervals that holds this rise.
                double end = barred[k].second;
                for (size_t j = k + 1; j < barred.size() && barred[j].first < end; ++j)
                    end = std::max(end, barred[j].second);
                rise = end;
                continue;
            }
            // A place no nearer than the best must cross fewer outlines; a nearer one no more.
            const double cost = std::hypot(dx, rise);
            const size_t most = !best             ? limits.Crossings.Most
                                : cost < bestCost ? best->Crossed
                                                  : best->Crossed - 1;
            if (const std::optional<size_t> crossed = leadersClear(dx, direction * rise, most)) {
                best = TMove{{dx, direction * rise}, *crossed};
                bestCost = cost;
                if (settled())
                    break;
            }
            rise += step;
        }
    }
    return best;
}

// The leaders of Label that leave from its shelf, and the way it moves clear: up when its blocks lie under
// its shelf, down when they lie over it.
std::vector<TLead> LeadsOf(const culvertsheet::TShelfLabel& label, int& direction) {
    const double shelfY = label.Shelf->StartPoint().Y;
    std::vector<TLead> leads;
    double below = 0;
    for (TDwgLine* line : label.Leaders) {
        if (!line)
            continue;
        const TVec3 s = line->StartPoint(), e = line->EndPoint();
        const bool startOnShelf = std::fabs(s.Y - shelfY) <= 1e-9;
        if (!startOnShelf && std::fabs(e.Y - shelfY) > 1e-9)
            continue;
        const TVec3 on = startOnShelf ? s : e, fixed = startOnShelf ? e : s;
        leads.push_back({line, startOnShelf, {on.X, on.Y}, {fixed.X, fixed.Y}});
        below += fixed.Y < shelfY ? 1 : -1;
    }
    direction = below >= 0 ? 1 : -1;
    return leads;
}

// Moves Label's text and shelf by (Dx, Dy), its leaders' ends on the shelf with them.
void Shift(const culvertsheet::TShelfLabel& label, double dx, double dy) {
    int direction = 1;
    const std::vector<TLead> leads = LeadsOf(label, direction);
    auto moved = [&](const TVec3& p) { return TVec3{p.X + dx, p.Y + dy, p.Z}; };
    label.Text->Move(dx, dy);
    label.Shelf->SetStartPoint(moved(label.Shelf->StartPoint()));
    label.Shelf->SetEndPoint(moved(label.Shelf->EndPoint()));
    for (const TLead& lead : leads) {
        if (lead.StartOnShelf)
            lead.Line->SetStartPoint(moved(lead.Line->StartPoint()));
        else
            lead.Line->SetEndPoint(moved(lead.Line->EndPoint()));
    }
    culvertsheet::TextsMoved();
}

// Turns Label's shelf to run the other way from the end its leaders leave from, its text going with it:
// text and shelf go the shelf's length left when the leaders leave from its left end, right when from its
// right end, the leaders' ends staying where they are (done twice, the mark stands as it was). False, and
// nothing moves, where the leaders leave from no end of it, or from both.
bool Turn(const culvertsheet::TShelfLabel& label) {
    int direction = 1;
    const std::vector<TLead> leads = LeadsOf(label, direction);
    const TVec3 a = label.Shelf->StartPoint(), b = label.Shelf->EndPoint();
    const double left = std::min(a.X, b.X), right = std::max(a.X, b.X);
    if (leads.empty() || right - left <= 1e-9)
        return false;
    constexpr double Near = 1e-6;
    const bool fromLeft = std::all_of(leads.begin(), leads.end(),
                                      [&](const TLead& l) { return std::fabs(l.OnShelf.X - left) <= Near; });
    const bool fromRight = std::all_of(leads.begin(), leads.end(),
                                       [&](const TLead& l) { return std::fabs(l.OnShelf.X - right) <= Near; });
    if (fromLeft == fromRight)
        return false;
    const double dx = fromLeft ? left - right : right - left;
    label.Text->Move(dx, 0);
    label.Shelf->SetStartPoint({a.X + dx, a.Y, a.Z});
    label.Shelf->SetEndPoint({b.X + dx, b.Y, b.Z});
    culvertsheet::TextsMoved();
    return true;
}

// Where a mark went: the move of its text, shelf and leaders' ends on the shelf, taken after its shelf was
// turned (Turn) where Turned.
struct TPlaced {
    TCadPos Move;
    bool Turned = false;
};

// Sets Label where Placed says, from where it was written (or last set).
void Redo(const culvertsheet::TShelfLabel& label, const TPlaced& placed) {
    if (placed.Turned)
        Turn(label);
    if (placed.Move.X != 0 || placed.Move.Y != 0)
        Shift(label, placed.Move.X, placed.Move.Y);
}

// Takes back what Redo did.
void Undo(const culvertsheet::TShelfLabel& label, const TPlaced& placed) {
    if (placed.Move.X != 0 || placed.Move.Y != 0)
        Shift(label, -placed.Move.X, -placed.Move.Y);
    if (placed.Turned)
        Turn(label);
}

// Sets Label clear (ClearMove) where a move clears it; returns the move.
std::optional<TPlaced> PlaceOne(TDwgMaker& maker, const culvertsheet::TShelfLabel& label, const TCadFrame& view) {
    // Near, with short leaders, first; then farther.
    const TCadFrame box = culvertsheet::MeasuredTextBox(*label.Text);
    const TVec3 a = label.Shelf->StartPoint(), b = label.Shelf->EndPoint();
    const double width = std::max({box.Right, a.X, b.X}) - std::min({box.Left, a.X, b.X});
    auto search = [&](const TCrossings& crossings, bool nearOnly) {
        int direction = 1;
        const std::vector<TLead> leads = LeadsOf(label, direction);
        // Near, then with leaders up to LeaderFar, then, a long leader reading better than one through a
        // text, the first reach with leaders of any length: each reach tried while the best place of those
        // before crosses more outlines than any place can, a later reach's place taken where it crosses
        // fewer.
        const TReach reaches[] = {
            {width, culvertsheet::LabelReach, culvertsheet::LeaderShort, crossings},
            {std::max(width, culvertsheet::LeaderFar), culvertsheet::LeaderFar, culvertsheet::LeaderFar,
             crossings},
            {width, culvertsheet::LabelReach, std::numeric_limits<double>::infinity(), crossings}};
        std::optional<TMove> best;
        for (TReach reach : reaches) {
            if (best) {
                if (best->Crossed <= crossings.Least)
                    break;
                reach.Crossings.Most = best->Crossed - 1;
            }
            if (const std::optional<TMove> move = ClearMove(maker, label, leads, direction, view, reach))
                best = move;
            if (nearOnly)
                break;
        }
        return best;
    };
    // The reaches are tried with the leaders kept out of the outlines of other blocks; where no place of any
    // reach keeps them so, the near reach (short leaders) with the shelf turned to run the other way from
    // the leaders' end (the leaders then reach the blocks from the text's other side); where none does
    // either, the unturned reaches again with each leader crossing no more outlines than the fewest way out
    // of its end does (a block other outlines cover is reached across them, the nearest such place taken);
    // and where none does so, for the place whose leaders cross the fewest other blocks' outlines (one at
    // least, none crossing none).
    std::optional<TPlaced> placed;
    if (const std::optional<TMove> move = search(NoneCrossed, false))
        placed = TPlaced{move->Move, false};
    if (!placed && Turn(label)) {
        if (const std::optional<TMove> move = search(NoneCrossed, true))
            placed = TPlaced{move->Move, true};
        else
            Turn(label);
    }
    if (!placed) {
        int direction = 1;
        std::vector<size_t> ways;
        for (const TLead& l : LeadsOf(label, direction))
            ways.push_back(culvertsheet::WaysOutCrossed(maker, l.Fixed, view));
        if (std::any_of(ways.begin(), ways.end(), [](size_t n) { return n > 0; }))
            if (const std::optional<TMove> move = search(
                    {std::numeric_limits<size_t>::max(), std::numeric_limits<size_t>::max(), &ways,
                     culvertsheet::LeaderTargetNear}, false))
                placed = TPlaced{move->Move, false};
    }
    if (!placed)
        if (const std::optional<TMove> move = search({std::numeric_limits<size_t>::max(), 1}, false))
            placed = TPlaced{move->Move, false};
    if (placed && (placed->Move.X != 0 || placed->Move.Y != 0))
        Shift(label, placed->Move.X, placed->Move.Y);
    return placed;
}

// The lengths of Label's leaders that leave from its shelf.
std::vector<double> LeaderLengths(const culvertsheet::TShelfLabel& label) {
    int direction = 1;
    std::vector<double> lengths;
    for (const TLead& l : LeadsOf(label, direction))
        lengths.push_back(std::hypot(l.OnShelf.X - l.Fixed.X, l.OnShelf.Y - l.Fixed.Y));
    return lengths;
}

// A label is set aside this far while another is placed without it: beyond what the sheet's indexes file.
constexpr double SetAside = 1e7;

// Sets the labels clear in the order given (ClearMove); returns each one's move, none for those no move
// clears.
std::vector<std::optional<TPlaced>> PlaceInOrder(TDwgMaker& maker, const std::vector<culvertsheet::TShelfLabel>& labels,
                                                 const std::vector<size_t>& order, const TCadFrame& view) {
    std::vector<std::optional<TPlaced>> moves(labels.size());
    for (const size_t i : order)
        moves[i] = PlaceOne(maker, labels[i], view);
    return moves;
}

// Takes back the moves PlaceInOrder made.
void TakeBack(const std::vector<culvertsheet::TShelfLabel>& labels, const std::vector<std::optional<TPlaced>>& moves) {
    for (size_t i = labels.size(); i-- > 0;)
        if (moves[i])
            Undo(labels[i], *moves[i]);
}

size_t Unplaced(const std::vector<std::optional<TPlaced>>& moves) {
    return size_t(std::count(moves.begin(), moves.end(), std::nullopt));
}

} // namespace

std::vector<culvertsheet::TShelfLabel> culvertsheet::TShelfLabels::Place(TDwgMaker& maker, const TCadFrame& view) {
    std::vector<culvertsheet::TShelfLabel> labels;
    for (culvertsheet::TShelfLabel& l : FLabels)
        if (l.Text && l.Shelf && std::fabs(l.Text->Rotation()) <= 1e-9 &&
            culvertsheet::TBoxIndex::Fileable(culvertsheet::MeasuredTextBox(*l.Text)))
            labels.push_back(std::move(l));
    FLabels.clear();
    std::vector<culvertsheet::TShelfLabel> unplaced;
    if (!maker.Block || labels.empty())
        return unplaced;
    // In the order written; where that leaves some mark without a clear place, a mark set early may stand
    // where a later one's leader must pass, so the marks are tried the other way round, and the order that
    // clears more is kept.
    std::vector<size_t> order(labels.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::vector<std::optional<TPlaced>> moves = PlaceInOrder(maker, labels, order, view);
    if (Unplaced(moves) > 0) {
        TakeBack(labels, moves);
        std::vector<std::optional<TPlaced>> back = PlaceInOrder(maker, labels, {order.rbegin(), order.rend()}, view);
        if (Unplaced(back) < Unplaced(moves)) {
            moves = std::move(back);
        } else {
            TakeBack(labels, back);
            moves = PlaceInOrder(maker, labels, order, view);
        }
    }
    // A mark still without a place may need the place another took: that one is set aside, the mark
    // placed without it, and then it is placed again from where it was written; kept where both clear.
    for (size_t i = 0; i < labels.size(); ++i) {
        if (moves[i])
            continue;
        std::vector<size_t> others;
        for (size_t j = 0; j < labels.size(); ++j)
            if (j != i)
                others.push_back(j);
        const double x = labels[i].Text->Position().X;
        std::sort(others.begin(), others.end(), [&](size_t a, size_t b) {
            return std::fabs(labels[a].Text->Position().X - x) < std::fabs(labels[b].Text->Position().X - x);
        });
        for (const size_t j : others) {
            const TPlaced back = moves[j] ? *moves[j] : TPlaced{};
            Undo(labels[j], back);
            Shift(labels[j], 0, SetAside);
            const std::optional<TPlaced> mi = PlaceOne(maker, labels[i], view);
            Shift(labels[j], 0, -SetAside);
            const std::optional<TPlaced> mj = mi ? PlaceOne(maker, labels[j], view) : std::nullopt;
            if (mi && mj) {
                moves[i] = mi;
                moves[j] = mj;
                break;
            }
            if (mi)
                Undo(labels[i], *mi);
            Redo(labels[j], back);
        }
    }
    // A mark no move clears is set as a mark with no view is set, where its leaders stay within LeaderFar
    // (or as long as they were); else it stays.
    for (size_t i = 0; i < labels.size(); ++i)
        if (!moves[i]) {
            const std::vector<double> was = LeaderLengths(labels[i]);
            const TVec3 at = labels[i].Text->Position();
            TShelfLabels alone;
            alone.Add(labels[i]);
            alone.Place(maker);
            const std::vector<double> now = LeaderLengths(labels[i]);
            for (size_t k = 0; k < now.size(); ++k)
                if (now[k] > std::max(LeaderFar, was[k]) + 1e-9) {
                    Shift(labels[i], at.X - labels[i].Text->Position().X, at.Y - labels[i].Text->Position().Y);
                    break;
                }
            unplaced.push_back(labels[i]);
        }
    FPlaced = std::move(labels);
    return unplaced;
}

void culvertsheet::TShelfLabels::PlaceAgain(TDwgMaker& maker, const TCadFrame& view) {
    const std::vector<culvertsheet::TShelfLabel> labels = std::move(FPlaced);
    FPlaced.clear();
    if (!maker.Block)
        return;
    for (const culvertsheet::TShelfLabel& label : labels)
        PlaceOne(maker, label, view);
}
