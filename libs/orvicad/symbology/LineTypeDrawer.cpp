/*
 * Draws a polyline in a complex line type by filling the cache with dashes, strokes, dots and
 * symbols, one lane for each mask that is not degenerate. Draw checks the input and estimates the
 * number of elements before it writes to the cache, then stores a lane as one polyline or hands it
 * to WalkMask. WalkMask lays the elements along the lane, carrying unfinished dashes and gaps over
 * the vertices, and then places the symbols attached to segments. FWalkedElements counts across
 * all lanes of one Draw.
 */
#include "orvicad/symbology/LineTypeDrawer.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/symbology/ComplexCash.h"
#include "orvicad/symbology/LineType.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Segments shorter than this are passed over by the walk.
constexpr double ShortSegment = 0.001;

// P is not limited to the segment: a value below 0 or above Length gives a point on its extension.
// Length must be the distance from A to B and above zero, because it is the divisor.
TCadPos PointAlong(const TCadPos& a, const TCadPos& b, double length, double p) {
    return TCadPos{a.X + (b.X - a.X) * p / length, a.Y + (b.Y - a.Y) * p / length};
}

// Places a copy of a symbol at P, turned along the direction A->B when Align is set.
void PlaceCopy(TComplexCash& cash, TShapeArray& group, const TCadPos& p, const TCadPos& a, const TCadPos& b,
               bool align) {
    double sinA = 0, cosA = 1;
    if (align) {
        const double length = Distance(a, b);
        if (length > 0) {
            sinA = (b.Y - a.Y) / length;
            cosA = (b.X - a.X) / length;
        }
    }
    group.AddCopy(cash.ToLocal(p), sinA, cosA);
}

} // namespace

TLineTypeDrawer::TLineTypeDrawer() : FSegmentLengths(std::make_unique<TDoubleArray>()) {}

TLineTypeDrawer::~TLineTypeDrawer() = default;

void TLineTypeDrawer::Draw(TComplexCash& cash, const TPosArray& points, const TLineType& lineType) {
    // Lengths and positions are counted from the coordinates and the scale: a NaN or an infinity would
    // walk without end or place elements nowhere.
    CadCheck(std::isfinite(Scale), orvicadmsg::HatchScaleNotFinite());
    for (int32_t i = 0; i < points.RowCount(); ++i) {
        const TCadPos p = points.GetPos(i);
        CadCheck(std::isfinite(p.X) && std::isfinite(p.Y), orvicadmsg::HatchPointNotFinite());
    }
    Points = &points;
    const int32_t count = points.RowCount();
    FSegmentLengths->Clear();
    for (int32_t i = 0; i + 1 < count; ++i)
        FSegmentLengths->AddValue(Distance(points.GetPos(i), points.GetPos(i + 1)));
    // The closing segment's length is stored last, but the sum below leaves it out because the
    // lanes are drawn open: three points give three lengths, of which two count.
    if (count >= 2)
        FSegmentLengths->AddValue(Distance(points.GetPos(count - 1), points.GetPos(0)));

    double length = 0;
    for (int32_t i = 0; i + 1 < count; ++i)
        length += FSegmentLengths->GetValue(i);
    // Elements far too short for the line (a damaged or hostile pattern file) would take forever.
    CadCheck(ElementsAlong(lineType, length) <= MaxElements, orvicadmsg::LineTypeTooDense());
    FWalkedElements = 0;

    for (int32_t m = 0; m < lineType.Count(); ++m) {
        const TLineMask& mask = *lineType.GetMask(m);
        if (mask.IsDegenerate())
            continue;
        const TPosArray* lane = &points;
        TPosArray offsetPoints;
        if (std::fabs(mask.Offset) > 0.001) {
            OffsetPolyline(points, Scaled(mask.Offset), offsetPoints);
            lane = &offsetPoints;
        }
        // A single dash without a gap covers the lane without a break, so one polyline through all
        // its points replaces a new one for each dash length.
        if (mask.Count() == 1 && mask.GetElement(0)->GetKind() == TShapeLine::Kind &&
            mask.GetElement(0)->Gap == 0) {
            const TCustomShape& dash = *mask.GetElement(0);
            if (lane->RowCount() == 0)
                continue;
            TLightPolyline* polyline = cash.Polylines().GetGroup(dash.Color, dash.Width)->AddPolyline();
            for (int32_t i = 0; i < lane->RowCount(); ++i)
                polyline->Add(cash.ToLocal(lane->GetPos(i)));
            continue;
        }
        WalkMask(cash, *lane, mask);
    }
}

double TLineTypeDrawer::ElementsAlong(const TLineType& lineType, double length) const {
    // A line of 100 with a pattern of 30 and three elements gives floor(3.33) + 1 = 4 rounds, the
    // last one unfinished, and so 12 elements. A double keeps a huge count from overflowing.
    double elements = 0;
    for (int32_t m = 0; m < lineType.Count(); ++m) {
        const TLineMask& mask = *lineType.GetMask(m);
        if (mask.IsDegenerate())
            continue;
        const double pattern = Scaled(mask.PatternLength());
        // A lane moved sideways is at most a little longer than the line; a round of no length is not
        // walked at all.
        const double rounds = pattern > 0 ? std::floor(length / pattern) + 1 : 1;
        elements += rounds * double(mask.Count());
    }
    return elements;
}

void TLineTypeDrawer::OffsetPolyline(const TPosArray& points, double offset, TPosArray& result) {
    result.Clear();
    // The distinct points: a segment of zero length has no sideways direction and is passed over.
    std::vector<TCadPos> p;
    for (int32_t i = 0; i < points.RowCount(); ++i) {
        const TCadPos q = points.GetPos(i);
        if (p.empty() || Distance(p.back(), q) > 0)
            p.push_back(q);
    }
    if (p.size() < 2)
        return;
    // Moved segments.
    std::vector<TCadPos> starts, ends;
    for (size_t k = 0; k + 1 < p.size(); ++k) {
        const double dx = p[k + 1].X - p[k].X, dy = p[k + 1].Y - p[k].Y;
        const double length = std::hypot(dx, dy);
        // A positive offset moves the segment to the right of its direction when Y points up:
        // along (10, 0) an offset of 2 gives the shift (0, -2).
        const double sx = offset * dy / length, sy = -offset * dx / length;
        starts.push_back(TCadPos{p[k].X + sx, p[k].Y + sy});
        ends.push_back(TCadPos{p[k].X + dx + sx, p[k].Y + dy + sy});
    }
    result.AddPos(starts.front());
    for (size_t k = 1; k < starts.size(); ++k) {
        TCadPos corner;
        // Neighbouring moved segments are lengthened or shortened to where their lines meet. The
        // points (0, 0), (10, 0), (10, 10) with offset 2 give the lines y = -2 and x = 12, so the
        // corner is (12, -2). Segments in one direction have no single meeting point and use the
        // end of the earlier one.
        if (!IntersectLines(LineEquation(starts[k - 1], ends[k - 1]), LineEquation(starts[k], ends[k]),
                            corner, 1e-6))
            corner = ends[k - 1];
        result.AddPos(corner);
    }
    result.AddPos(ends.back());
}

TCadPos TLineTypeDrawer::PointAtDistance(const TCadPos& p, const TCadPos& a, const TCadPos& b,
                                         double distance) {
    // Near must start within the distance from P and far beyond it; each step keeps that, so the
    // interval closes on the crossing. With P and A at (0, 0), B at (10, 0) and a distance of 4,
    // far goes to 5, then near to 2.5 and 3.75.
    TCadPos near = a, far = b;
    // Each halving shortens the interval; 200 halvings bring any finite segment below 0.001.
    for (int n = 0; n < 200 && Distance(near, far) > 0.001; ++n) {
        const TCadPos mid{(near.X + far.X) / 2, (near.Y + far.Y) / 2};
        if (Distance(p, mid) > distance)
            far = mid;
        else
            near = mid;
    }
    return far;
}

void TLineTypeDrawer::WalkMask(TComplexCash& cash, const TPosArray& points, const TLineMask& mask) {
    std::vector<const TCustomShape*> walking;
    std::vector<const TShapeAttached*> attached;
    for (int32_t i = 0; i < mask.Count(); ++i) {
        const TCustomShape* element = mask.GetElement(i);
        if (element->GetKind() == TShapeAttached::Kind)
            attached.push_back(static_cast<const TShapeAttached*>(element));
        else
            walking.push_back(element);
    }
    const int32_t count = points.RowCount();

    // Symbol groups are keyed by the element's index in this mask, so the keys of an earlier mask
    // must go first; otherwise copies would join that mask's symbol.
    cash.Shapes().RetireKeys();
    std::vector<TShapeArray*> symbolGroups(walking.size(), nullptr);
    // Each element's group of the cash, found once: a mask of many elements of different widths would
    // otherwise search the groups for every element it places.
    std::vector<TLightPolylineGroup*> polylineGroups(walking.size(), nullptr);
    std::vector<TLightLineGroup*> lineGroups(walking.size(), nullptr);
    std::vector<TLightPosArray*> dotGroups(walking.size(), nullptr);
    auto polylineGroup = [&](size_t k) {
        if (!polylineGroups[k])
            polylineGroups[k] = cash.Polylines().GetGroup(walking[k]->Color, walking[k]->Width);
        return polylineGroups[k];
    };
    for (size_t k = 0; k < walking.size(); ++k) {
        if (walking[k]->GetKind() != TShapeHardShape::Kind)
            continue;
        TShapeArray* group = cash.Shapes().GetGroup(int32_t(k));
        group->Shape().Assign(static_cast<const TShapeHardShape&>(*walking[k]));
        group->Shape().Scale(Scaled(1));
        symbolGroups[k] = group;
    }

    // Walking only makes progress when one round of the elements has a positive length.
    if (!walking.empty() && Scaled(mask.PatternLength()) > 0) {
        const size_t n = walking.size();
        size_t e = 0;
        // E is the element whose turn it is and P the position on the segment. Carry is what
        // remains of a dash that crossed a vertex, skip what remains of a gap; at most one of them
        // is above zero, and it is used up before a new element starts.
        double carry = 0, skip = 0;
        int32_t i = 0;
        double p = 0;
        bool resume = false; // the walk goes on inside segment I at P (after a symbol across a vertex)
        while (i + 1 < count) {
            const TCadPos a = points.GetPos(i), b = points.GetPos(i + 1);
            const double length = Distance(a, b);
            if (!resume) {
                if (length < ShortSegment) {
                    ++i;
                    continue;
                }
                p = 0;
                if (carry > 0) {
                    const TCustomShape& dash = *walking[e];
                    TLightPolylineGroup* group = polylineGroup(e);
                    // Carry is set only right after a dash was added to this group, and no other
                    // polyline is added in between, so the group's last polyline is the unfinished
                    // one.
                    TLightPolyline* last = group->GetPolyline(group->Count() - 1);
                    // With 6 left of a dash, a segment of 5 is taken whole and leaves 1; in a
                    // following segment of 20 the dash ends at 1 and the next element starts at 1
                    // plus the gap.
                    if (length < carry) {
                        last->Add(cash.ToLocal(b));
                        carry -= length;
                        ++i;
                        continue;
                    }
                    last->Add(cash.ToLocal(PointAlong(a, b, length, carry)));
                    e = (e + 1) % n;
                    p = carry + Scaled(dash.Gap);
                    carry = 0;
                    if (p > length) {
                        skip = p - length;
                        ++i;
                        continue;
                    }
                }
                if (skip > 0) {
                    if (skip > length) {
                        skip -= length;
                        ++i;
                        continue;
                    }
                    p = skip;
                    skip = 0;
                }
            }
            resume = false;
            bool ended = false;
            while (p < length) {
                // The estimate before drawing assumes the lanes no longer than the line and every gap
                // moving forward; a lane moved far sideways or gaps that step back could still make
                // endless elements, so the walk itself stops at the same limit.
                CadCheck(++FWalkedElements <= MaxElements, orvicadmsg::LineTypeTooDense());
                const TCustomShape& element = *walking[e];
                switch (element.GetKind()) {
                case TShapeLine::Kind: {
                    const double dashLength = Scaled(static_cast<const TShapeLine&>(element).Length);
                    TLightPolyline* polyline =
                        polylineGroup(e)->AddPolyline();
                    polyline->Add(cash.ToLocal(PointAlong(a, b, length, p)));
                    // On a segment of 10 a dash of 5 starting at 7 draws 3 and carries 5 - (10 -
                    // 7) = 2. E is not advanced, since carry belongs to this element.
                    if (p + dashLength > length) {
                        polyline->Add(cash.ToLocal(b));
                        carry = dashLength - (length - p);
                        p = length;
                        continue; // the same element goes on in the next segment
                    }
                    polyline->Add(cash.ToLocal(PointAlong(a, b, length, p + dashLength)));
                    p += dashLength + Scaled(element.Gap);
                    break;
                }
                case TShapeStroke::Kind: {
                    const auto& stroke = static_cast<const TShapeStroke&>(element);
                    const TCadPos at = PointAlong(a, b, length, p);
                    const double ux = (b.X - a.X) / length, uy = (b.Y - a.Y) / length;
                    const double above = Scaled(stroke.Above), below = Scaled(stroke.Below);
                    // The stroke stands square to the segment: along X, above 2 and below 1 give a
                    // stroke from y + 2 to y - 1. It takes up no length of the line, so only the
                    // gap advances P.
                    const TCadPos left{at.X - uy * above, at.Y + ux * above};
                    const TCadPos right{at.X + uy * below, at.Y - ux * below};
                    if (!lineGroups[e])
                        lineGroups[e] = cash.Lines().GetGroup(element.Color, element.Width);
                    lineGroups[e]->Add(MakeLightLine(cash.ToLocal(left), cash.ToLocal(right)));
                    p += Scaled(element.Gap);
                    break;
                }
                case TShapeDot::Kind:
                    if (!dotGroups[e])
                        dotGroups[e] = cash.Dots().GetGroup(element.Color, element.Width);
                    dotGroups[e]->Add(cash.ToLocal(PointAlong(a, b, length, p)));
                    p += Scaled(element.Gap);
                    break;
                case TShapeHardShape::Kind: {
                    const auto& symbol = static_cast<const TShapeHardShape&>(element);
                    const double width = Scaled(symbol.Bounds.Right - symbol.Bounds.Left);
                    const TCadPos at = PointAlong(a, b, length, p);
                    if (p + width <= length) {
                        PlaceCopy(cash, *symbolGroups[e], at, a, b, symbol.AlignToLine);
                        p += width + Scaled(element.Gap);
                        break;
                    }
                    // The symbol does not fit before the vertex, so its far end is sought on a
                    // later segment by straight distance from its start. Point I + 1 is nearer
                    // than the width, so J - 1 lies within it and J beyond, as PointAtDistance
                    // needs.
                    int32_t j = i + 2;
                    while (j < count && !(Distance(at, points.GetPos(j)) > width))
                        ++j;
                    if (j >= count) {
                        // No later vertex is far enough away for the symbol, so the walk of this
                        // lane ends without it and without the elements after it.
                        ended = true;
                        break;
                    }
                    const TCadPos far = PointAtDistance(at, points.GetPos(j - 1), points.GetPos(j), width);
                    PlaceCopy(cash, *symbolGroups[e], at, at, far, symbol.AlignToLine);
                    carry = 0;
                    skip = 0;
                    i = j - 1;
                    p = Distance(points.GetPos(i), far) + Scaled(element.Gap);
                    // Advanced here because the loop is left before its own step to the next
                    // element; resume keeps P from being reset to 0.
                    e = (e + 1) % n;
                    resume = true;
                    break;
                }
                default:
                    p += 1;
                    break;
                }
                if (ended || resume)
                    break;
                // A dash that ends at 9 on a segment of 10, with a gap of 4, gives P = 13, so 3 of
                // the gap are left to skip in the next segment.
                if (p > length)
                    skip = p - length;
                e = (e + 1) % n;
            }
            if (ended)
                break;
            if (resume) {
                // P lies on the new segment I; past its end it carries on as a gap.
                const double newLength = Distance(points.GetPos(i), points.GetPos(i + 1));
                if (p > newLength) {
                    skip = p - newLength;
                    resume = false;
                    ++i;
                }
                continue;
            }
            ++i;
        }
    }

    // Symbols placed once per segment.
    if (attached.empty())
        return;
    // The attached symbols are keyed from 0 again and would otherwise fall into the groups of the
    // walked symbols.
    cash.Shapes().RetireKeys();
    for (size_t k = 0; k < attached.size(); ++k) {
        const TShapeAttached& symbol = *attached[k];
        TShapeArray* group = cash.Shapes().GetGroup(int32_t(k));
        group->Shape().Assign(symbol);
        group->Shape().Scale(Scaled(1));
        for (int32_t i = 0; i + 1 < count; ++i) {
            const TCadPos a = points.GetPos(i), b = points.GetPos(i + 1);
            const double length = Distance(a, b);
            if (!(length > 0))
                continue;
            double at = 0;
            // On a segment of 100 with a gap of 10 the placements 1, 2 and 3 give 10, 60 and 90:
            // from the start, from the middle and back from the end. Other values place nothing.
            switch (symbol.Placement) {
            case 1:
                at = Scaled(symbol.Gap);
                break;
            case 2:
                at = length / 2 + Scaled(symbol.Gap);
                break;
            case 3:
                at = length - Scaled(symbol.Gap);
                break;
            default:
                continue;
            }
            PlaceCopy(cash, *group, PointAlong(a, b, length, at), a, b, symbol.AlignToLine);
        }
    }
}
