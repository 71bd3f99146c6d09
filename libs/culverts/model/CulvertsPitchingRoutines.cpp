// Plain routines of the pitching quantities; see the header.
#include "culverts/model/CulvertsPitchingRoutines.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>

double CalcPolygonArea(const std::vector<TCadPos>& points) {
    const size_t n = points.size();
    double sum = 0;
    for (size_t i = 0; i < n; ++i) {
        const TCadPos& a = points[i];
        const TCadPos& b = points[(i + 1) % n];
        sum += (a.X - b.X) * (a.Y + b.Y);
    }
    return std::fabs(sum) / 2;
}

namespace {

// The level at X of the line through P and Q (P when they share their x).
double LevelAt(const TCadPos& p, const TCadPos& q, double x) {
    const double dx = q.X - p.X;
    return dx == 0 ? p.Y : p.Y + (q.Y - p.Y) * (x - p.X) / dx;
}

} // namespace

double CalcSectionAreaToLine(int32_t sign, const TCadPos& p1, const std::vector<TCadPos>& section,
                             const TCadPos& p2) {
    constexpr double Eps = 0.001;
    TCadPos b = p1;
    TCadPos a = p2;
    if (b.X > a.X)
        std::swap(a, b);
    const size_t count = section.size();
    size_t i = 1;
    while (i < count && !(section[i].X > b.X))
        ++i;
    if (i >= count)
        throw Exception(culvertsmsg::BadGroundSection());

    double xPrev = b.X;
    double gPrev = LevelAt(section[i - 1], section[i], xPrev);
    double lPrev = b.Y;
    double area = 0;
    // Two straight lines meet once: an edge is split at one crossing at most, so the walk takes at most
    // two steps an edge whatever the coordinates' rounding.
    bool crossed = false;
    for (;;) {
        // The rest of the edge from the previous step's point to vertex I, against the segment B-A.
        const TCadPos from{xPrev, gPrev};
        const TCadPos& to = section[i];
        const double ex = to.X - from.X, ey = to.Y - from.Y;
        const double sx = a.X - b.X, sy = a.Y - b.Y;
        const double det = ex * sy - ey * sx;
        double x = std::min(to.X, a.X);
        bool crossing = false;
        if (!crossed && std::fabs(det) > Eps) {
            const double wx = b.X - from.X, wy = b.Y - from.Y;
            const double te = (wx * sy - wy * sx) / det; // along the edge
            const double ts = (wx * ey - wy * ex) / det; // along the segment
            if (te > Eps && te < 1 - Eps && ts > Eps && ts < 1 - Eps) {
                const double cx = from.X + te * ex;
                if (cx < x) {
                    x = cx;
                    crossing = true;
                }
            }
        }
        const double l = LevelAt(b, a, x);
        // The ground's level on the part of the edge walked: at its vertex the vertex's own level, so that
        // an upright edge (two points at one x) steps to its lower or upper end.
        const double g = x == to.X ? to.Y : LevelAt(from, to, x);
        if (sign * (gPrev - lPrev) > -Eps && sign * (g - l) > -Eps)
            area += sign * ((gPrev - lPrev) + (g - l)) * (x - xPrev) / 2;
        xPrev = x;
        gPrev = g;
        lPrev = l;
        if (crossing) {
            crossed = true;
            continue; // the same edge on from the crossing
        }
        if (i + 1 >= count || to.X >= a.X)
            break;
        ++i;
        crossed = false;
    }
    return area;
}

TPlateSplit SplitLengthIntoPlates(double length) {
    const double b = double(Trunc((length + 1e-5) / 0.5)) * 0.5;
    TPlateSplit split;
    split.Count20 = int32_t(Trunc(b / 2));
    split.Count15 = int32_t(Trunc((b - 2.0 * split.Count20) / 1.5));
    split.Rest = int32_t(Trunc((b - 2.0 * split.Count20 - 1.5 * split.Count15) / 0.5));
    int32_t c = split.Count20;
    int32_t r = split.Rest;
    while (c > 0 && r > 0) {
        --c;
        const int32_t f = int32_t(Trunc((b - 2.0 * c) / 1.5));
        r = int32_t(Trunc((b - 2.0 * c - 1.5 * f) / 0.5));
        if (r < split.Rest) {
            split.Count20 = c;
            split.Count15 = f;
            split.Rest = r;
        }
    }
    return split;
}

std::vector<TCadPos> VariantGroundPoints(const TCulvertVariant& variant) {
    const TCulvert* culvert = variant.GetCulvertObject();
    return culvert ? levellabels::PointsOf(culvert->EgSection()) : std::vector<TCadPos>{};
}

double PitVolumeBetween(TCulvertVariant& variant, TCadPos p, TCadPos q) {
    const double k = variant.GetGradient() / 1000;
    const double depth = variant.GetFoundationDepth();
    for (TCadPos* point : {&p, &q}) {
        point->X += depth * k;
        point->Y -= depth * std::sqrt(k * k + 1);
    }
    return CalcSectionAreaToLine(1, p, VariantGroundPoints(variant), q) * variant.PitWidth() * variant.HoleHeight();
}

double RockFillBase(TCulvertVariant& variant, bool inlet) {
    constexpr double Base = 0.1;
    TLibraryRow row;
    if (inlet) {
        variant.GetHeadRecordByKind(row, variant.InletHeadType(), 3);
        return Base * row.Metres(0) * row.Metres(8);
    }
    variant.GetHeadParams(row, variant.OutletHeadType(), 3);
    const double w0 = row.Metres(0), w1 = row.Metres(8), lo = row.Metres(16);
    // The base's end falls 1:1.5 over its own thickness.
    const double end = 1.5 * Base;
    return Base * ((w0 + w1) / 2 * (lo - 1) + w1) + w1 * end * Base / 2;
}

void SetRockFillBases(TCulvertVariant& variant, char* record) {
    if (variant.InChannelPitching() == 3)
        qToLittleEndian(RockFillBase(variant, true), record + 120);
    if (variant.OutChannelPitching() == 3)
        qToLittleEndian(RockFillBase(variant, false), record + 376);
}

double EndingTrenchRock(double width, double depth, double rockDepth) {
    return 1.5 * rockDepth * rockDepth * (width - 2 * depth) + 2 * rockDepth * rockDepth * rockDepth;
}
