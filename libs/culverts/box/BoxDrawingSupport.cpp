#include "culverts/box/BoxDrawingSupport.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "culverts/model/CulvertsTextMover.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

namespace boxdraw {

int32_t SectionKind(double length) {
    constexpr double Eps = 0.001;
    const double l = std::fabs(length);
    if (std::fabs(l - 3.02) < Eps)
        return 3;
    if (std::fabs(l - 4.03) < Eps)
        return 4;
    throw Exception(boxmsg::NoSuchSection(FloatToStr(l)));
}

QString Whole(double value) {
    return QString::number(std::round(value), 'f', 0);
}

double OverSlab(double bottom, double top) {
    return std::max(bottom + 6, top + 2);
}

void HatchedOutline(TDwgMaker& maker, TPosArray& outline, std::span<const TCadPos> points, int32_t pattern,
                    double angle) {
    outline.Clear();
    for (const TCadPos& p : points)
        outline.AddPos(p);
    maker.Polyline(outline, true, 0);
    if (pattern)
        maker.Hatch(outline, pattern, 0.4, angle);
    outline.Clear();
}

void ConcreteOutline(TCulvertVariant& variant, TDwgMaker& maker, TPosArray& outline,
                     std::span<const TCadPos> points) {
    outline.Clear();
    for (const TCadPos& p : points)
        outline.AddPos(p);
    variant.HatchConcrete(maker, outline);
    outline.Clear();
}

TDwgText* SlopeLabel(TDwgMaker& maker, const QString& text, int32_t align, TCadPos at, double angleDeg,
                     TCadPos top, TCadPos foot) {
    // How far the box keeps off the slope and under Top's level, sheet millimetres.
    constexpr double Gap = 0.5;
    const double h = maker.TextHeight, w = culvertsheet::MeasuredTextWidth(maker, text);
    const double a = angleDeg * std::numbers::pi / 180;
    const TCadPos along{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
    const double k = align == 1 ? 0.5 : align == 2 ? 1.0 : 0.0;
    // The box's corners from the anchor.
    std::array<TCadPos, 4> corners;
    for (int i = 0; i < 4; ++i) {
        const double s = (i & 1 ? w : 0) - k * w, t = i & 2 ? h : 0;
        corners[size_t(i)] = {s * along.X + t * up.X, s * along.Y + t * up.Y};
    }
    const double dx = foot.X - top.X, dy = foot.Y - top.Y, len = std::hypot(dx, dy);
    if (len > 1e-9 && std::isfinite(len)) {
        const TCadPos down{dx / len, dy / len};
        // The slope's normal on the ground's side: the lower one.
        TCadPos out{-down.Y, down.X};
        if (out.Y > 0 || (out.Y == 0 && out.X < 0))
            out = {-out.X, -out.Y};
        double least = std::numeric_limits<double>::infinity();
        for (const TCadPos& c : corners)
            least = std::min(least, (at.X + c.X - top.X) * out.X + (at.Y + c.Y - top.Y) * out.Y);
        const double off = std::max(0.0, Gap - least);
        at = {at.X + off * out.X, at.Y + off * out.Y};
        double highest = -std::numeric_limits<double>::infinity();
        for (const TCadPos& c : corners)
            highest = std::max(highest, at.Y + c.Y);
        if (down.Y < -1e-9) {
            const double slide = std::max(0.0, (highest - (top.Y - Gap)) / -down.Y);
            at = {at.X + slide * down.X, at.Y + slide * down.Y};
        }
    }
    return maker.TextEx(align, text, at.X, at.Y, h, angleDeg, 1, 0);
}

namespace {

// Whether a text is a whole number: digits alone, blanks around them aside.
bool IsWholeNumber(const QString& text) {
    const QString t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); });
}

} // namespace

void ClearDimensionNumbers(TDwgMaker& maker, int32_t from, int32_t to, double reach) {
    if (!maker.Block)
        return;
    const TEntityCollection& entities = maker.Block->Entities();
    from = std::max(from, 0);
    to = std::min(to, entities.Count());
    auto crossed = [&](const TCadFrame& box) {
        const culvertsheet::TBlockOutlines& outlines = culvertsheet::OutlinesOf(maker);
        bool hit = false;
        outlines.Index.ForEachNear(box, 0, [&](size_t i) { hit = hit || culvertsheet::Crosses(outlines.Strokes[i], box); });
        return hit;
    };
    for (int32_t k = from; k < to; ++k) {
        auto* text = dynamic_cast<TDwgText*>(entities.GetEntity(k));
        if (!text || !IsWholeNumber(text->Text()))
            continue;
        const TCadFrame box = culvertsheet::MeasuredTextBox(*text);
        if (!culvertsheet::TBoxIndex::Fileable(box) || !crossed(box))
            continue;
        const double a = text->Rotation();
        const TCadPos along{std::cos(a), std::sin(a)}, up{-std::sin(a), std::cos(a)};
        const TCadPos centre{(box.Left + box.Right) / 2, (box.Bottom + box.Top) / 2};
        const double half = text->Height() / 2;
        // The number's dimension line: the nearest line along the text within 2 mm of its box.
        std::optional<double> across;
        for (int32_t j = from; j < to; ++j) {
            const auto* line = dynamic_cast<const TDwgLine*>(entities.GetEntity(j));
            if (!line)
                continue;
            const TVec3 p = line->StartPoint(), q = line->EndPoint();
            const double dx = q.X - p.X, dy = q.Y - p.Y, len = std::hypot(dx, dy);
            if (len < 1e-6 || std::fabs(dx * along.Y - dy * along.X) > 0.01 * len)
                continue;
            const double off = (p.X - centre.X) * up.X + (p.Y - centre.Y) * up.Y;
            const double t0 = (p.X - centre.X) * along.X + (p.Y - centre.Y) * along.Y;
            const double t1 = (q.X - centre.X) * along.X + (q.Y - centre.Y) * along.Y;
            const double w = (box.Right - box.Left) * std::fabs(along.X) + (box.Top - box.Bottom) * std::fabs(along.Y);
            if (std::fabs(off) > half + 2 || std::max(t0, t1) < -w / 2 || std::min(t0, t1) > w / 2)
                continue;
            if (!across || std::fabs(2 * off) < std::fabs(*across))
                across = 2 * off;
        }
        // Out of the way of its own search, then to the nearest clear place along its line or on the line's
        // other side.
        constexpr double Aside = 1e7;
        const double w = text->GetWidth();
        const TCadPos start = text->BaseLineStart();
        const TCadPos mid{start.X + w / 2 * along.X, start.Y + w / 2 * along.Y};
        text->Move(Aside, 0);
        culvertsheet::TextsMoved();
        const TCadPos side = across ? TCadPos{*across * up.X, *across * up.Y} : TCadPos{0, 0};
        const TCadPos at = culvertsheet::PlaceDimensionNumber(maker, text->Text(), mid.X, mid.Y, a * 180 / std::numbers::pi,
                                                              side, reach);
        text->Move(at.X - mid.X - Aside, at.Y - mid.Y);
        culvertsheet::TextsMoved();
    }
}

void TShelfLabels::Place(TDwgMaker& maker) {
    const std::vector<TShelfLabel> labels = std::move(FLabels);
    FLabels.clear();
    for (const TShelfLabel& l : labels) {
        if (!l.Text || !l.Shelf || std::fabs(l.Text->Rotation()) > 1e-9)
            continue;
        // The mark's room: its text's box down to its shelf, as wide as both.
        const TCadFrame box = culvertsheet::MeasuredTextBox(*l.Text);
        if (!culvertsheet::TBoxIndex::Fileable(box))
            continue;
        const TVec3 a = l.Shelf->StartPoint(), b = l.Shelf->EndPoint();
        const double shelfY = a.Y;
        const double left = std::min({box.Left, a.X, b.X}), right = std::max({box.Right, a.X, b.X});
        const double bottom = std::min(box.Bottom, shelfY), width = right - left, height = box.Top - bottom;
        const culvertsheet::TMarkPlace place = culvertsheet::PlaceMarkText(maker, width, height, bottom, left,
                                                                           left - width, left + width, 0, 1, l.Text);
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
        culvertsheet::TextsMoved();
    }
}

void SlideNumbersAlongLines(TDwgMaker& maker, int32_t first, int32_t end) {
    if (!maker.Block)
        return;
    using culvertsheet::PlaceMarkText;
    // A number within 5 degrees of upright or of level goes along its line; another stays.
    const double square = std::cos(5 * std::numbers::pi / 180);
    const TEntityCollection& entities = maker.Block->Entities();
    for (int32_t i = std::max(first, 0); i < std::min(end, entities.Count()); ++i) {
        auto* text = dynamic_cast<TDwgText*>(entities.GetEntity(i));
        if (!text)
            continue;
        const TCadFrame box = culvertsheet::MeasuredTextBox(*text);
        if (!culvertsheet::TBoxIndex::Fileable(box))
            continue;
        const double w = box.Right - box.Left, h = box.Top - box.Bottom;
        const double c = std::cos(text->Rotation()), s = std::sin(text->Rotation());
        double dx = 0, dy = 0;
        if (std::fabs(s) >= square) {
            // Up or down, whichever is less, within the number's own length.
            double best = 0;
            for (const int way : {1, -1}) {
                const double rise = PlaceMarkText(maker, w, h, box.Bottom, box.Left, box.Left, box.Left, 0, way, text).Rise;
                if (rise == 0)
                    break;
                if (std::fabs(rise) <= h && (best == 0 || std::fabs(rise) < std::fabs(best)))
                    best = rise;
            }
            dy = best;
            dx = dy * c / s;
        } else if (std::fabs(c) >= square) {
            const culvertsheet::TMarkPlace place =
                PlaceMarkText(maker, w, h, box.Bottom, box.Left, box.Left - w, box.Left + w, 0, 1, text);
            if (place.Rise != 0)
                continue;
            dx = place.Left - box.Left;
            dy = dx * s / c;
        }
        if (dx == 0 && dy == 0)
            continue;
        text->Move(dx, dy);
        culvertsheet::TextsMoved();
    }
}

} // namespace boxdraw
