// Channel pitching of a variant in plan: the inlet channel of monolithic concrete slabs, of plates П-1
// laid in 0.5 m cells and of plates ГП-75 on a 1.2 m module; the outlet channel of monolithic slabs
// widening towards the watercourse and of plates ГП-150, both ending in a rock-fill trench; and the
// rock fill of either channel. The zone dimensions come from the pitching row of the library.
//
// Where a library row leaves a size undefined (no plate along or across a П-1 zone, an outlet zone that
// does not widen or is 1 m long, a ГП-150 zone shorter than one module) the pieces that depend on it are
// left out; nothing with a coordinate that is not a finite number reaches the sheet. A monolithic zone
// whose slab counts cannot be those of its row is refused before anything is drawn.
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

double Finite(double v) {
    return std::isfinite(v);
}

// The least size of a slab along or across: its two joints take 0.05 m each.
constexpr double LeastSlab = 0.1;
// The most slabs a monolithic zone may hold: a standard zone has a few dozen.
constexpr int64_t MaxZoneSlabs = 10000;

// The slab counts of a monolithic zone: Along slabs along its Length, each with the two side strips'
// slabs and Across more in the middle field of Width. A zone without a slab along, a negative row count,
// more slabs than fit the length or the width at the least slab size, or more slabs in all than any zone
// holds mean a damaged row (a count read from bytes that hold something else): "Неверно заданы данные".
void CheckSlabCounts(int32_t along, double length, int32_t across, double width) {
    constexpr double tolerance = 1e-6;
    if (along < 1 || across < 0 || along * LeastSlab > length + tolerance ||
        across * LeastSlab > width + tolerance || int64_t(along) * (int64_t(across) + 2) > MaxZoneSlabs)
        throw Exception(culvertsmsg::BadData());
}

// Plates along a row: one of 0.5·Rest when Rest > 0, then Count15 of 1.5 and Count20 of 2.0.
std::vector<double> PlateRun(int32_t rest, int32_t count15, int32_t count20) {
    std::vector<double> run;
    if (rest > 0)
        run.push_back(0.5 * rest);
    for (int32_t i = 0; i < count15; ++i)
        run.push_back(1.5);
    for (int32_t i = 0; i < count20; ++i)
        run.push_back(2.0);
    return run;
}

// The joint width of a length split into plates; 0 when the split holds no plate.
double PlateJoint(double length, const TPlateSplit& split) {
    const int32_t count = split.Count15 + split.Count20 + split.Rest;
    if (count <= 0)
        return 0;
    return (length - 1.5 * split.Count15 - 2.0 * split.Count20 - 0.5 * split.Rest) / count;
}

// A point along a zone of slabs at pitch C with joints 0.1 wide at every whole pitch: T itself on a slab,
// else the edge of the slab that ends at the joint, so that a leader to it ends on the slab's outline.
double OnSlab(double t, double c) {
    if (!(c > 0))
        return t;
    const double joint = std::round(t / c) * c;
    return std::fabs(t - joint) < 0.05 && joint > 0 ? joint - 0.05 : t;
}

// The row of У-1 stop blocks of 1.5 m at the pipe end, t 0..0.4, centred on the axis across a field Width
// wide: the blocks that would stand out of the field are cut at its edges, so the row spans the field.
// Returns the width of the whole blocks' row, which places the stop's callout.
double DrawStopBlocks(TPlanFrame& p, double width) {
    const int64_t n = int64_t(std::ceil((width - 1e-5) / 1.5));
    const double fw = 1.5 * double(n);
    for (int64_t i = 0; i < n; ++i)
        p.Rect(0, std::min(fw / 2 - 1.5 * i, width / 2), 0.4, std::max(fw / 2 - 1.5 * (i + 1), -width / 2));
    return fw;
}

// A piece of a field's edge: from T1 to T2 along the field, Half its half-width.
struct TFieldPiece {
    double T1, T2, Half;
};

// The closed outline of a field symmetric about the axis whose edge runs along the pieces, in order
// outward: each piece reaches the next one's start (a run that starts inside the one before takes its
// place there, a gap is bridged), and the field never narrows downstream, so the outline keeps the widest
// half-width reached so far.
void DrawFieldOutline(TPlanFrame& p, std::vector<TFieldPiece> pieces) {
    std::vector<TCadPos> points;
    double half = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const double t2 = i + 1 < pieces.size() ? pieces[i + 1].T1 : pieces[i].T2;
        half = std::max(half, pieces[i].Half);
        points.push_back({pieces[i].T1, half});
        points.push_back({t2, half});
    }
    for (size_t i = points.size(); i-- > 0;)
        points.push_back({points[i].X, -points[i].Y});
    p.Outline(points);
}

// The lower dimension chain of an outlet zone along y = PlanY(-Wd/2): the extension line at the pipe
// end from the zone edge at D0, then for each segment its far extension line, the dimension line 10
// units down and the text 9 units down.
void LowerChain(TPlanFrame& f, double d0, double wd, const std::vector<std::pair<double, QString>>& ends) {
    if (!f.WithNotes)
        return;
    const double base = f.PlanY(-wd / 2);
    f.SheetLine(f.PlanX(0), f.PlanY(-d0 / 2), f.PlanX(0), base - 11);
    double near = 0;
    for (const auto& [far, text] : ends) {
        const double xn = f.PlanX(near), xf = f.PlanX(far);
        f.SheetLine(xf, base, xf, base - 11);
        f.SheetDimension(xf, base - 10, xn, base - 10);
        f.DimensionLabel(text, (xn + xf) / 2, base - 9, false);
        near = far;
    }
}

} // namespace

// ------------------------------------------------------------------------------------ inlet channel

void TCulvertVariant::DrawChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                               double scaleX, double scaleY) {
    TLibraryRow row;
    GetHeadRecordByKind(row, InletHeadType(), 0);
    const double a = row.Metres(0), c = row.Metres(12), d = row.Metres(20), f = row.Metres(32);
    const int32_t b = row.Int32(8), ecount = row.Int32(28);
    CheckSlabCounts(b, a, ecount, d);
    TPlanFrame p(*this, maker, withNotes, x0, y0, scaleX, scaleY, InletPlanEnd(*this));
    const double g = (d - ecount * f) / 2 - 0.1;
    const double m = d / 2 - 0.05 - g / 2;
    const double top = d / 2 - 0.05, inner = d / 2 - 0.05 - g;

    p.Rect(0, d / 2, a, -d / 2);
    // Upper side strip: the stop, the first slab, then the slabs with their joints to the planks.
    const TCadPos asphalt{p.PlanX(0.75), p.PlanY(d / 2) + 10};
    p.Rect(0, top, 0.4, inner);
    p.Rect(0.5, top, c - 0.05, inner);
    // The planks lie in the joints: their leaders end on the edges of the slabs and stop beside them.
    for (int32_t i = 2; i <= b; ++i) {
        p.Rect((i - 1) * c + 0.05, top, i * c - 0.05, inner);
        p.Leader(i * c - 0.05, m, asphalt);
    }
    p.Leader(0.4, m, asphalt);
    p.Leader(c - 0.05, m, asphalt);
    p.Leader(OnSlab(a / 2, c), inner, asphalt);
    p.Leader(a / 2, d / 2, asphalt);
    p.Callout(asphalt, p.Dir, QStringLiteral("Асфальтовые"), TCalloutLine::Above, QStringLiteral("планки"));
    p.Callout({p.PlanX(-0.8), p.PlanY(d / 2) + 30}, -p.Dir, QStringLiteral("Бетонный упор"),
              TCalloutLine::Above, QStringLiteral("Бетон B20"), {{0.2, m}});
    // Lower side strip.
    p.Rect(0, -top, 0.4, -inner);
    p.Rect(0.5, -top, c - 0.05, -inner);
    const TCadPos material{p.PlanX(-0.5), p.PlanY(-d / 2) - 10};
    p.Callout(material, -p.Dir, QStringLiteral("Монолитный бетон B20 толщиной 8 см"), TCalloutLine::Above,
              QStringLiteral("на щебне 10 см"), {{0.75, -m}});
    for (int32_t i = 2; i <= b; ++i) {
        p.Rect((i - 1) * c + 0.05, -top, i * c - 0.05, -inner);
        if (withNotes)
            p.SheetLine(material.X, material.Y, p.PlanX((i - 0.5) * c), p.PlanY(-m));
    }
    // Middle field.
    for (int32_t i = 1; i <= b; ++i)
        for (int32_t j = 1; j <= ecount; ++j)
            p.Rect((i - 1) * c + 0.05, ecount * f / 2 - (j - 1) * f - 0.05, i * c - 0.05,
                   ecount * f / 2 - j * f + 0.05);
    p.FarEndWidth(a, d);
    p.PartWidth(a, d / 2, ecount * f / 2, DimensionText((d - ecount * f) / 2));
    p.LowerLength(a, d, PlanEndingWidth(*this));
    p.StopDimension(d / 2, true);
}

void TCulvertVariant::DrawChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                               double scaleX, double scaleY) {
    TLibraryRow row;
    GetHeadRecordByKind(row, InletHeadType(), 1);
    const double a = row.Metres(0), d = row.Metres(20);
    TPlanFrame p(*this, maker, withNotes, x0, y0, scaleX, scaleY, InletPlanEnd(*this));
    p.Rect(0, d / 2, a, -d / 2);

    const TPlateSplit along = SplitLengthIntoPlates(a);
    const TPlateSplit across = SplitLengthIntoPlates(d - 4);
    const double gx = PlateJoint(a, along), gy = PlateJoint(d - 4, across);
    const std::vector<double> run = PlateRun(along.Rest, along.Count15, along.Count20);

    // Middle field: rows of 2.0, 1.5, the rest, 1.5, 2.0 downward from under the upper side strip.
    std::vector<double> rows;
    const int32_t b15 = std::max(0, across.Count15), b20 = std::max(0, across.Count20);
    rows.insert(rows.end(), (b20 + 1) / 2, 2.0);
    rows.insert(rows.end(), (b15 + 1) / 2, 1.5);
    if (across.Rest > 0)
        rows.push_back(0.5 * across.Rest);
    rows.insert(rows.end(), b15 / 2, 1.5);
    rows.insert(rows.end(), b20 / 2, 2.0);
    double rowTop = d / 2 - 2 - gy / 2;
    for (double h : rows) {
        double t = gx / 2;
        for (double len : run) {
            p.Plate(t, rowTop, t + len, rowTop - h);
            t += len + gx;
        }
        rowTop -= h + gy;
    }

    // The side strips: the stop takes the first 0.5 m.
    int32_t rest = along.Rest, count15 = along.Count15, count20 = along.Count20;
    if (rest > 0) {
        rest -= 1;
    } else if (count15 > 0) {
        count15 -= 1;
        rest = 2;
    } else if (count20 > 0) {
        count20 -= 1;
        rest = 3;
    }
    const std::vector<double> sideRun = PlateRun(rest, count15, count20);
    const TCadPos asphalt{p.PlanX(-1), p.PlanY(d / 2) + 20};
    const TCadPos blocks{p.PlanX(a), p.PlanY(d / 2) + 10};
    p.Rect(0, d / 2, 0.4, d / 2 - 2);
    double t = 0.5 + gx;
    // The planks lie in the joints: their leaders end on the plate's last joint line (a plate's grid
    // stands 0.05 inside its edges) and on the stop's edge.
    // The plank under the strip is pointed at on the lowest joint line of the strip's plate nearest the
    // zone's middle.
    double under = a / 2, nearest = std::numeric_limits<double>::infinity();
    for (double len : sideRun) {
        p.Leader(t + len / 2, d / 2 - 1, blocks);
        p.Leader(t + len - 0.05, d / 2 - 1, asphalt);
        p.Plate(t, d / 2, t + len, d / 2 - 2);
        const double on = std::clamp(a / 2, t + 0.05, t + len - 0.05);
        if (len > 0.1 && std::fabs(on - a / 2) < nearest) {
            nearest = std::fabs(on - a / 2);
            under = on;
        }
        t += len + gx;
    }
    p.Leader(0.4, d / 2 - 1, asphalt);
    p.Leader(a / 2, d / 2, asphalt);
    p.Leader(under, d / 2 - 2 + 0.05, asphalt);
    p.Callout(asphalt, -p.Dir, QStringLiteral("Асфальтовые"), TCalloutLine::Above, QStringLiteral("планки"));
    p.Callout(blocks, p.Dir, QStringLiteral("Блоки П-1 на щебне 10 см"), TCalloutLine::Above);
    p.Callout({p.PlanX(-0.5), p.PlanY(-d / 2) - 20}, -p.Dir, QStringLiteral("Блок У-1"), TCalloutLine::Below,
              QStringLiteral("Упор"), {{0.2, -(d / 2 - 1)}});
    p.Rect(0, -d / 2, 0.4, -d / 2 + 2);
    t = 0.5 + gx;
    for (double len : sideRun) {
        p.Plate(t, -d / 2, t + len, -d / 2 + 2);
        t += len + gx;
    }
    p.FarEndWidth(a, d);
    p.PartWidth(a, -d / 2, -(d / 2 - 2), QStringLiteral("2000"));
    p.LowerLength(a, d, PlanEndingWidth(*this));
    p.StopDimension(-d / 2, false);
}

void TCulvertVariant::DrawChannelPitchingType2(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                               double scaleX, double scaleY) {
    TLibraryRow row;
    GetHeadRecordByKind(row, InletHeadType(), 2);
    const double a = row.Metres(0), d = row.Metres(8);
    TPlanFrame p(*this, maker, withNotes, x0, y0, scaleX, scaleY, InletPlanEnd(*this));
    const int64_t nA = Trunc((a - 0.4 + 1e-5) / 1.2), nA2 = nA / 2, nA1 = nA % 2;
    // The field's own outline, which its joints and stop blocks lie in.
    p.Rect(0, d / 2, a, -d / 2);
    const int64_t nD = Trunc((d + 1e-5) / 1.2), nD2 = nD / 2, nD1 = nD % 2, h = nD2 / 2;
    const bool oddRows = nD2 % 2 != 0;

    for (int64_t c = 0; c <= nA2; ++c)
        p.Joint(0.4 + 2.4 * c, d / 2, 0.4 + 2.4 * c, -d / 2);
    if (nA1 == 1)
        p.Joint(0.4 + 2.4 * nA2 + 1.2, d / 2, 0.4 + 2.4 * nA2 + 1.2, -d / 2);
    // The middle row of 1.2 has its joints staggered by half a plate.
    if (nD1 == 1 && nA2 > 0) {
        const double w = -(d / 2 - 2.4 * h);
        for (int64_t j = 1; j <= nA2; ++j)
            p.Joint(2.4 * j - 0.9, w, 2.4 * j - 0.9, w + 1.2);
    }
    for (int64_t k = 0; k <= h; ++k) {
        p.Joint(0.4, d / 2 - 2.4 * k, a, d / 2 - 2.4 * k);
        p.Joint(0.4, -(d / 2 - 2.4 * k), a, -(d / 2 - 2.4 * k));
    }
    if (oddRows)
        p.Joint(0.4, d / 2 - 2.4 * (h + 1), a, d / 2 - 2.4 * (h + 1));
    // The last plate along is a half one: its rows are split in two.
    if (nA1 == 1 && nD2 > 0) {
        for (int64_t j = 1; j <= h; ++j) {
            const double w = d / 2 - 2.4 * j + 1.2;
            p.Joint(a - 1.2, w, a, w);
            p.Joint(a - 1.2, -w, a, -w);
        }
        if (oddRows) {
            const double w = d / 2 - 2.4 * (h + 1) + 1.2;
            p.Joint(a - 1.2, w, a, w);
        }
    }
    if (nA2 > 0 && nD2 > 0)
        p.Callout({p.PlanX(a), p.PlanY(d / 2) + 10}, p.Dir, QStringLiteral("Блок ГП2-75 на щебне 10 см"),
                  TCalloutLine::Above, QString(), {{1.5, d / 2 - 1.2}});
    if (nA1 > 0 || nD1 > 0) {
        const double i = double(h + nD2 % 2);
        p.Callout({p.PlanX(a) + 20 * p.Dir, p.PlanY(d / 2 - 2.4 * i) + 10}, p.Dir,
                  QStringLiteral("Блок ГП1-75 на щебне 10 см"), TCalloutLine::Above, QString(),
                  {{a - 0.6, d / 2 - 2.4 * i - 0.6}});
    }
    const double fw = DrawStopBlocks(p, d);
    p.Callout({p.PlanX(0.7), p.PlanY(fw / 2) + 10}, p.Dir, QStringLiteral("Блок У-1"), TCalloutLine::Below,
              QStringLiteral("Упор"), {{0.2, fw / 2 - 0.75}});
    p.FarEndWidth(a, d);
    p.LowerLength(a, d, PlanEndingWidth(*this));
}

// --------------------------------------------------------------------------------------- rock fill

void TCulvertVariant::DrawInChannelRockFillInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                  double scaleX, double scaleY) {
    TLibraryRow row;
    GetHeadRecordByKind(row, InletHeadType(), 3);
    const double lr = row.Metres(0), wr = row.Metres(8);
    TPlanFrame p(*this, maker, withNotes, x0, y0, scaleX, scaleY, InletPlanEnd(*this));
    p.Rect(0, wr / 2, lr, -wr / 2);
    p.FarEndWidth(lr, wr, 10);
    p.LowerLength(lr, wr, PlanEndingWidth(*this));
}

void TCulvertVariant::DrawOutChannelRockFillInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                   double scaleX, double scaleY) {
    TLibraryRow row;
    GetHeadParams(row, OutletHeadType(), 3);
    const double w0 = row.Metres(0), w1 = row.Metres(8), lo = row.Metres(16), th = row.Metres(24);
    TPlanFrame p(*this, maker, withNotes, x0, y0, scaleX, scaleY, OutletPlanEnd(*this));
    const double end = lo + 1.5 * (0.1 + th);
    p.Outline({{0, w0 / 2},
               {lo - 1, w1 / 2},
               {lo - 1, w1 / 2},
               {end, w1 / 2},
               {end, -w1 / 2},
               {lo - 1, -w1 / 2},
               {lo - 1, -w1 / 2},
               {0, -w0 / 2}});
    p.Dashed(lo, w1 / 2, lo, -w1 / 2);
    if (!withNotes)
        return;
    const double dir = p.Dir, h = maker.TextHeight;
    // Width at the pipe end.
    double x = p.PlanX(0);
    p.SheetLine(x, p.PlanY(w0 / 2), x + 11 * dir, p.PlanY(w0 / 2));
    p.SheetLine(x, p.PlanY(-w0 / 2), x + 11 * dir, p.PlanY(-w0 / 2));
    p.SheetDimension(x + 10 * dir, p.PlanY(w0 / 2), x + 10 * dir, p.PlanY(-w0 / 2));
    p.DimensionLabelBeside(DimensionText(w0), x + 11 * dir - (1 + dir) * h / 2, y0, x + 10 * dir);
    // Widening length and the straight metre, under the lower edge.
    const double base = p.PlanY(-w1 / 2);
    const double xw = p.PlanX(lo - 1), xl = p.PlanX(lo);
    p.SheetLine(x, p.PlanY(-w0 / 2), x, base - 11);
    p.SheetLine(xw, base, xw, base - 11);
    p.SheetDimension(x, base - 10, xw, base - 10);
    p.DimensionLabel(DimensionText(lo - 1), (x + xw) / 2, base - 9, false);
    p.SheetLine(xl, base, xl, base - 11);
    p.SheetDimension(xl, base - 10, xw, base - 10);
    p.DimensionLabel(QStringLiteral("1000"), (xl + xw) / 2, base - 9, false);
    // Width at the end, where the end slope stands.
    x = p.PlanX(lo + 1.5 * th);
    p.SheetLine(x, p.PlanY(w1 / 2), x + 7 * dir, p.PlanY(w1 / 2));
    p.SheetLine(x, p.PlanY(-w1 / 2), x + 7 * dir, p.PlanY(-w1 / 2));
    p.SheetDimension(x + 6 * dir, p.PlanY(w1 / 2), x + 6 * dir, p.PlanY(-w1 / 2));
    p.DimensionLabelBeside(DimensionText(w1), x + 7 * dir - (1 + dir) * h / 2, y0, x + 6 * dir);
}

// ------------------------------------------------------------------------------------ outlet channel

namespace {

// The rock-fill trench at the zone end L: 3·Qa long with slopes of 1:1.5 down to its bottom line; the
// rock fill covers its lowest Qb.
void DrawTrench(TCulvertVariant& variant, TPlanFrame& p, double l, double wd, double qa, double qb) {
    p.Rect(l, wd / 2, l + 3 * qa, -wd / 2);
    const double near = l + 1.5 * (qa - qb), far = l + 1.5 * (qa + qb), w = wd / 2 - qa + qb;
    if (Finite(p.PlanX(near)) && Finite(p.PlanX(far)) && Finite(p.PlanY(w))) {
        TPosArray bottom;
        for (const TCadPos& q : {TCadPos{near, w}, TCadPos{near, -w}, TCadPos{far, -w}, TCadPos{far, w}})
            bottom.AddPos({p.PlanX(q.X), p.PlanY(q.Y)});
        variant.HatchCoarseArea(p.Maker, bottom);
    }
    const double mid = l + 1.5 * qa;
    for (double sgn : {1.0, -1.0}) {
        p.Joint(l, sgn * wd / 2, near, sgn * (wd / 2 - (qa - qb)));
        p.Dashed(near, sgn * (wd / 2 - (qa - qb)), mid, sgn * (wd / 2 - qa));
        p.Joint(l + 3 * qa, sgn * wd / 2, far, sgn * (wd / 2 - (qa - qb)));
        p.Dashed(far, sgn * (wd / 2 - (qa - qb)), mid, sgn * (wd / 2 - qa));
    }
    p.Dashed(mid, wd / 2 - qa, mid, -(wd / 2 - qa));
}

void DrawTrenchDimensions(TPlanFrame& p, double l, double wd, double qa, double qb) {
    if (!p.WithNotes)
        return;
    const double dir = p.Dir;
    double x = p.PlanX(l + 3 * qa);
    p.SheetLine(x, p.PlanY(wd / 2), x + 21 * dir, p.PlanY(wd / 2));
    p.SheetLine(x, p.PlanY(-wd / 2), x + 21 * dir, p.PlanY(-wd / 2));
    p.SheetDimension(x + 21 * dir, p.PlanY(wd / 2), x + 21 * dir, p.PlanY(-wd / 2));
    p.DimensionLabelBeside(DimensionText(wd), x + 20 * dir - 1, p.Y0, x + 21 * dir);
    const double wb = wd - 2 * (qa - qb);
    x = p.PlanX(l + 1.5 * (qa + qb));
    p.SheetLine(x, p.PlanY(wb / 2), x + 11 * dir, p.PlanY(wb / 2));
    p.SheetLine(x, p.PlanY(-wb / 2), x + 11 * dir, p.PlanY(-wb / 2));
    p.SheetDimension(x + 10 * dir, p.PlanY(wb / 2), x + 10 * dir, p.PlanY(-wb / 2));
    p.DimensionLabelBeside(DimensionText(wb), x + 10 * dir - 1, p.Y0, x + 10 * dir);
    const double xn = p.PlanX(l + 1.5 * (qa - qb)), y = p.PlanY(wb / 2);
    p.SheetLine(x, y, x, y + 11);
    p.SheetLine(xn, y, xn, y + 11);
    p.SheetDimension(x, y + 10, xn, y + 10);
    p.DimensionLabel(DimensionText(3 * qb), (x + xn) / 2, y + 12, false);
}

} // namespace

void TCulvertVariant::DrawOutChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                  double scaleX, double scaleY) {
    DrawOutChannelMonolithicPitching(maker, withNotes, x0, y0, scaleX, scaleY);
}

void TCulvertVariant::DrawOutChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                  double scaleX, double scaleY) {
    DrawOutChannelMonolithicPitching(maker, withNotes, x0, y0, scaleX, scaleY);
}

void TCulvertVariant::DrawOutChannelMonolithicPitching(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                       double scaleX, double scaleY) {
    TLibraryRow row;
    GetHeadParams(row, InletHeadType(), OutChannelPitching() == 0 ? 0 : 1);
    const double d0 = row.Metres(0), f = row.Metres(12), d1 = row.Metres(20), lz = row.Metres(28);
    const int32_t ecount = row.Int32(8), b = row.Int32(36);
    CheckSlabCounts(b, lz, ecount, d0);
    const double wd = PlanEndingWidth(*this), qa = GetEndingQuantityA(), qb = GetEndingQuantityB();
    TPlanFrame p(*this, maker, withNotes, x0, y0, scaleX, scaleY, OutletPlanEnd(*this));

    // Without widening or with a zone of 1 m the widening rate is undefined, and so are the flared pieces.
    const double c = lz / b;
    const double g = (d0 - ecount * f) / 2;
    const double s = (d1 - d0) / (2 * (lz - 1));
    auto edge = [&](double t) { return d0 / 2 + s * t - 0.1; };

    p.Outline({{0, d0 / 2},
               {lz - 1, d1 / 2},
               {lz - 1, wd / 2},
               {lz, wd / 2},
               {lz, -wd / 2},
               {lz - 1, -wd / 2},
               {lz - 1, -d1 / 2},
               {0, -d0 / 2}});
    const double top = d0 / 2 - 0.05, inner = d0 / 2 - g + 0.05;
    for (double sgn : {1.0, -1.0}) {
        p.Rect(0, sgn * top, 0.4, sgn * inner);
        p.Rect(0.5, sgn * top, c - 0.05, sgn * inner);
    }
    for (int32_t i = 2; i <= b; ++i)
        for (double sgn : {1.0, -1.0})
            p.Rect((i - 1) * c + 0.05, sgn * top, i * c - 0.05, sgn * inner);
    p.Callout({p.PlanX(-0.5), p.PlanY(-d0 / 2) - 10}, -p.Dir, QStringLiteral("Бетонный упор"),
              TCalloutLine::Above, QStringLiteral("Бетон B20"), {{0.2, -(d0 - g) / 2}});
    for (int32_t i = 1; i <= b; ++i)
        for (int32_t j = 1; j <= ecount; ++j)
            p.Rect((i - 1) * c + 0.05, d0 / 2 - g - (j - 1) * f - 0.05, i * c - 0.05,
                   d0 / 2 - g - j * f + 0.05);

    // The flared pieces between the straight slabs and the widening edge.
    maker.Color = 3;
    const double t1 = 0.05 * std::sqrt(1 + s * s) + 0.1 / s;
    const double y1 = edge(c - 0.05);
    const double te = (d1 - d0 + 0.1) * (lz - 1) / (d1 - d0);
    for (double sgn : {1.0, -1.0}) {
        std::vector<TCadPos> piece{{t1, sgn * (d0 / 2 + 0.05)}, {c - 0.05, sgn * (d0 / 2 + 0.05)}};
        if ((d1 - 0.1) / 2 > y1) {
            piece.push_back({c - 0.05, sgn * y1});
        } else {
            piece.push_back({c - 0.05, sgn * (d1 - 0.1) / 2});
            if (d1 - wd < -1e-5) {
                const double low = std::min(y1, (wd - 0.1) / 2);
                piece.push_back({c - 0.05, sgn * low});
                piece.push_back({te, sgn * low});
            }
            piece.push_back({te, sgn * (d1 - 0.1) / 2});
        }
        p.Outline(piece);
    }
    maker.Color = 0;
    const TCadPos material{p.PlanX(lz - 3), p.PlanY(d1 / 2) + 10};
    const TCadPos asphalt{p.PlanX(-0.5), p.PlanY(-d1 / 2) - 20};
    p.Leader((t1 + 2 * c - 0.1) / 3, (d0 + 0.1 + y1) / 3, material);
    p.Leader(OnSlab(lz / 2, c), -top, asphalt);
    // Counted steps: ts = k·C, so that the walk ends whatever the pitch.
    double ts = c;
    for (int64_t k = 1;; ++k) {
        ts = double(k) * c;
        if (!(ts < lz - 1 - c))
            break;
        for (double sgn : {1.0, -1.0})
            p.Outline({{ts + c - 0.05, sgn * edge(ts + c - 0.1)},
                       {ts + c - 0.05, sgn * (d0 / 2 + 0.05)},
                       {ts + 0.05, sgn * (d0 / 2 + 0.05)},
                       {ts + 0.05, sgn * edge(ts - 0.05)}});
        p.Leader(ts + (c - 0.05) / 2, (d0 / 2 + edge(ts - 0.05) + 0.05) / 2, material);
        p.Leader(ts + 0.05, -(d0 / 2 + edge(ts - 0.05) + 0.025) / 2, asphalt);
    }
    p.Callout(material, -p.Dir, QStringLiteral("Монолитный бетон B20 толщиной 12 см"), TCalloutLine::Above,
              QStringLiteral("на щебне 10 см"));
    p.Callout(asphalt, -p.Dir, QStringLiteral("Асфальтовые"), TCalloutLine::On, QStringLiteral("планки"));

    // The last flared piece reaches the ending.
    const double e95 = edge(lz - 0.95);
    double y = edge(ts - 0.05);
    if ((d1 - 0.1) / 2 > edge(ts - 0.05)) {
        const double m = std::min(std::max(d0 / 2 + f - 0.05, e95), wd / 2 - 0.05);
        for (double sgn : {1.0, -1.0})
            p.Outline({{ts + 0.05, sgn * edge(ts - 0.05)},
                       {ts + 0.05, sgn * (d0 / 2 + 0.05)},
                       {ts + c - 0.05, sgn * (d0 / 2 + 0.05)},
                       {ts + c - 0.05, sgn * m},
                       {lz - 0.95, sgn * m},
                       {lz - 0.95, sgn * e95}});
        y = e95;
    }
    // Ending slabs across the widened end, each at least 0.1 wide.
    double w0 = std::max(y + 0.05, d0 / 2 + f);
    const double slabs = (wd / 2 - w0) / f;
    if (Finite(w0) && Finite(slabs)) {
        const int64_t n = std::max<int64_t>(1, Trunc(slabs));
        const double pitch = (wd / 2 - w0) / double(n);
        if (pitch > 0.1) {
            for (int64_t k = 1; k <= n; ++k) {
                p.Rect(lz - 0.95, w0 + 0.05, lz - 0.05, w0 + pitch - 0.05);
                p.Rect(lz - 0.95, -(w0 + 0.05), lz - 0.05, -(w0 + pitch - 0.05));
                w0 += pitch;
            }
        }
    }
    DrawTrench(*this, p, lz, wd, qa, qb);

    LowerChain(p, d0, wd,
               {{lz - 1, DimensionText(lz - 1)},
                {lz, QStringLiteral("1000")},
                {lz + 3 * qa, DimensionText(3 * qa)}});
    DrawTrenchDimensions(p, lz, wd, qa, qb);
    if (withNotes && wd - d1 > 1e-5) {
        const double x = p.PlanX(lz - 1), ya = p.PlanY(-wd / 2), yb = p.PlanY(-d1 / 2);
        p.SheetLine(x, ya, x - 11 * p.Dir, ya);
        p.SheetLine(x, yb, x - 11 * p.Dir, yb);
        p.SheetDimension(x - 10 * p.Dir, ya, x - 10 * p.Dir, yb);
        p.DimensionLabelBeside(DimensionText((wd - d1) / 2), x - 10 * p.Dir - 1, (ya + yb) / 2, x - 10 * p.Dir);
    }
    if (withNotes) {
        const double xa = p.PlanX(0), xb = p.PlanX(0.4), ye = p.PlanY(d0 / 2);
        p.SheetLine(xa, ye, xa, ye + 5);
        p.SheetLine(xb, ye, xb, ye + 5);
        p.SheetDimension(xa, ye + 4, xb, ye + 4);
        // Over its line's middle where the line holds it, else past the line's outer end (away from the
        // pipe) on the line carried on.
        const TCadPos left{std::min(xa, xb), ye + 4}, right{std::max(xa, xb), ye + 4};
        if (Finite(xa) && Finite(xb) && Finite(ye))
            DrawDimensionNumber(maker, QStringLiteral("400"), left, right, 1, xb > xa ? 1 : -1);
    }
}

void TCulvertVariant::DrawPitchingPlatesGP150(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                              double scaleX, double scaleY) {
    TLibraryRow row;
    GetHeadParams(row, InletHeadType(), 2);
    const double d0 = row.Metres(0), d1 = row.Metres(8), lr = row.Metres(16);
    const double wd = PlanEndingWidth(*this), qa = GetEndingQuantityA(), qb = GetEndingQuantityB();
    TPlanFrame p(*this, maker, withNotes, x0, y0, scaleX, scaleY, OutletPlanEnd(*this));

    const int64_t n = Round((lr - 1.5) / 1.2);
    const double lz = 2.4 * double(n / 2) + 1.2 * double(n % 2) + 1.5;
    // The widening is laid out over the zone less its two end modules; a zone of one module has none.
    const bool widening = std::fabs(lz - 2.7) > 1e-9;
    auto modules = [&](double t, double c) { return Round((d0 + (d1 - d0) * (t - c) / (lz - 2.7)) / 1.2); };

    // The field's edge, piece by piece along it: the stop's row at the field's width at the pipe, then the
    // width each run of plates takes.
    std::vector<TFieldPiece> edge{{0, 0.4, d0 / 2}};
    if (n >= 1) {
        double t = 0.4;
        bool calloutDone = false;
        for (int64_t seg = 0; seg < n / 2; ++seg) {
            const int64_t nW = modules(t, 0.4);
            const double w = 1.2 * double(nW);
            const int64_t h = nW / 2, hh = h / 2, k = hh + h % 2;
            for (int64_t i = 0; i <= k; ++i)
                p.Joint(t, w / 2 - 2.4 * i, t + 2.4, w / 2 - 2.4 * i);
            for (int64_t i = 0; i <= hh; ++i)
                p.Joint(t, -(w / 2 - 2.4 * i), t + 2.4, -(w / 2 - 2.4 * i));
            p.Joint(t, w / 2, t, -w / 2);
            if (nW % 2 != 0)
                p.Joint(t + 1.2, -(w / 2 - 2.4 * hh), t + 1.2, w / 2 - 2.4 * k);
            // Rows that begin inside the segment where the zone has widened by a module each side.
            const int64_t m = (modules(t + 0.9, 0) - 2 * h - nW % 2) / 2;
            edge.push_back({t, t + 1.2, w / 2});
            edge.push_back({t + 1.2, t + 2.4, (w + 2.4 * double(std::max<int64_t>(m, 0))) / 2});
            if (m > 0) {
                const double w2 = w + 2.4 * double(m);
                for (int64_t i = 0; i < m; ++i) {
                    p.Joint(t + 1.2, w2 / 2 - 1.2 * i, t + 2.4, w2 / 2 - 1.2 * i);
                    p.Joint(t + 1.2, -(w2 / 2 - 1.2 * i), t + 2.4, -(w2 / 2 - 1.2 * i));
                }
                p.Joint(t + 1.2, w2 / 2 - 1.2 * m, t + 1.2, w2 / 2);
                p.Joint(t + 1.2, -(w2 / 2 - 1.2 * m), t + 1.2, -w2 / 2);
            }
            if (!calloutDone && h > 0) {
                p.Callout({p.PlanX(t - 2.4), p.PlanY(wd / 2) + 10}, -p.Dir,
                          QStringLiteral("Блок ГП2-150 на щебне 10 см"), TCalloutLine::Above, QString(),
                          {{t + 1.2, w / 2 - 2.4}});
                calloutDone = true;
            }
            t += 2.4;
        }
        if (n % 2 == 1) {
            if (widening) {
                const int64_t nW = modules(t, 0.3);
                const double w = 1.2 * double(nW);
                for (int64_t i = 0; i <= nW; ++i)
                    p.Joint(t, w / 2 - 1.2 * i, t + 1.2, w / 2 - 1.2 * i);
                p.Joint(t, w / 2, t, -w / 2);
                edge.push_back({t, t + 1.2, w / 2});
            }
            t += 1.2;
        }
        // The end segment spans the ending.
        const int64_t nE = Round(wd / 1.2);
        const double we = 1.2 * double(nE);
        if (we < d1) {
            p.Joint(lz - 1.2, d1 / 2, lz - 1.2, we / 2);
            p.Joint(lz - 1.2, -d1 / 2, lz - 1.2, -we / 2);
        }
        for (int64_t i = 0; i <= nE; ++i)
            p.Joint(lz - 1.2, we / 2 - 1.2 * i, lz, we / 2 - 1.2 * i);
        p.Joint(lz - 1.2, we / 2, lz - 1.2, -we / 2);
        p.Joint(lz, we / 2, lz, -we / 2);
        edge.push_back({lz - 1.2, lz, std::max(we, d1) / 2});
        DrawFieldOutline(p, edge);
        p.Callout({p.PlanX(lz + 0.6), p.PlanY(wd / 2) + 20}, p.Dir,
                  QStringLiteral("Блок ГП1-150 на щебне 10 см"), TCalloutLine::Above, QString(),
                  {{lz - 0.6, we / 2 - 0.6}});
    }
    const double fw = DrawStopBlocks(p, d0);
    p.Callout({p.PlanX(0.5), p.PlanY(fw / 2) + 20}, p.Dir, QStringLiteral("Блок У-1"), TCalloutLine::Below,
              QStringLiteral("Упор"), {{0.2, fw / 2 - 0.75}});
    if (n < 1)
        return;
    DrawTrench(*this, p, lz, wd, qa, qb);
    LowerChain(p, d0, wd,
               {{lz - 1.2, DimensionText(lz - 1.2)},
                {lz, QStringLiteral("1200")},
                {lz + 3 * qa, DimensionText(3 * qa)}});
    DrawTrenchDimensions(p, lz, wd, qa, qb);
}
