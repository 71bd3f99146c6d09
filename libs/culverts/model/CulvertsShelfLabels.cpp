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

// How far a mark goes at most: along its shelf's line either way, away from its blocks, and how long its
// leaders may grow; and whether a place whose leader runs through an outline that is not its block's is
// refused (LeaderThroughOutline).
struct TReach {
    double Along = 0, Away = 0, Leader = 0;
    bool OwnOutlinesOnly = true;
};

// Whether a leader from its shelf's end At to Fixed, the point on its block it names, runs through a
// closed outline or a circle that is not its block's (culvertsheet::CrossesForeignOutline), short of the
// last LeaderEndKept of its way: there the leader meets the face it ends on, which a neighbour's outline
// may double (a joint, a slab laid on a wall).
bool LeaderThroughOutline(const TDwgMaker& maker, const TCadPos& at, const TCadPos& fixed) {
    const double length = std::hypot(fixed.X - at.X, fixed.Y - at.Y);
    if (length <= culvertsheet::LeaderEndKept)
        return false;
    const double k = (length - culvertsheet::LeaderEndKept) / length;
    const TCadPos shortened{at.X + (fixed.X - at.X) * k, at.Y + (fixed.Y - at.Y) * k};
    return culvertsheet::CrossesForeignOutline(maker, at, shortened, fixed);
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

// Where Label goes: the move (dx, dy) nearest no move that keeps its text and shelf clear and its leaders
// out of other texts' letters, within Reach (see TShelfLabels::Place with a view); none where no move
// within reach does.
std::optional<TCadPos> ClearMove(const TDwgMaker& maker, const culvertsheet::TShelfLabel& label,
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

    // Whether the leaders, drawn from the shelf moved by (dx, dy), run through no text's letters (and, where
    // asked, through no outline but their blocks').
    auto leadersClear = [&](double dx, double dy) {
        TTextSpot moved = self;
        moved.X += dx;
        moved.Y += dy;
        for (const TLead& l : leads) {
            const TStroke k{l.OnShelf.X + dx, l.OnShelf.Y + dy, l.Fixed.X, l.Fixed.Y};
            if (ThroughLetters(moved, k))
                return false;
            if (limits.OwnOutlinesOnly && LeaderThroughOutline(maker, {k.X1, k.Y1}, l.Fixed))
                return false;
            bool clear = true;
            const TCadFrame frame{std::min(k.X1, k.X2), std::min(k.Y1, k.Y2), std::max(k.X1, k.X2), std::max(k.Y1, k.Y2)};
            texts.Index.ForEachNear(frame, 0, [&](size_t i) {
                const TDwgText* t = textAt(i);
                if (clear && t && t != label.Text && ThroughLetters(SpotOfText(*t), k))
                    clear = false;
            });
            if (!clear)
                return false;
        }
        return true;
    };

    std::optional<TCadPos> best;
    double bestCost = std::numeric_limits<double>::infinity();
    const int32_t steps = int32_t(std::floor(limits.Along / step));
    for (int32_t n = 0; n <= 2 * steps; ++n) {
        const double dx = (n % 2 ? 1 : -1) * ((n + 1) / 2) * step;
        if (std::fabs(dx) >= bestCost)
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
        // of the texts.
        double rise = std::ceil(rises->first / step - 1e-9) * step;
        size_t k = 0;
        while (rise <= rises->second && std::hypot(dx, rise) < bestCost) {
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
            if (leadersClear(dx, direction * rise)) {
                best = TCadPos{dx, direction * rise};
                bestCost = std::hypot(dx, rise);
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
    auto search = [&](bool ownOnly, bool nearOnly) {
        int direction = 1;
        const std::vector<TLead> leads = LeadsOf(label, direction);
        std::optional<TCadPos> move = ClearMove(maker, label, leads, direction, view,
                                                {width, culvertsheet::LabelReach, culvertsheet::LeaderShort, ownOnly});
        if (nearOnly)
            return move;
        if (!move)
            move = ClearMove(maker, label, leads, direction, view,
                             {std::max(width, culvertsheet::LeaderFar), culvertsheet::LeaderFar,
                              culvertsheet::LeaderFar, ownOnly});
        // Where nothing that near is clear, the first reach with leaders of any length: a long leader reads
        // better than one through a text.
        if (!move)
            move = ClearMove(maker, label, leads, direction, view,
                             {width, culvertsheet::LabelReach, std::numeric_limits<double>::infinity(), ownOnly});
        return move;
    };
    // The reaches are tried with the leaders kept out of the outlines of other blocks; where no place of any
    // reach keeps them so, the near reach (short leaders) with the shelf turned to run the other way from
    // the leaders' end (the leaders then reach the blocks from the text's other side); where none does
    // either, the unturned reaches again with the outlines left aside.
    std::optional<TPlaced> placed;
    if (const std::optional<TCadPos> move = search(true, false))
        placed = TPlaced{*move, false};
    if (!placed && Turn(label)) {
        if (const std::optional<TCadPos> move = search(true, true))
            placed = TPlaced{*move, true};
        else
            Turn(label);
    }
    if (!placed)
        if (const std::optional<TCadPos> move = search(false, false))
            placed = TPlaced{*move, false};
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
