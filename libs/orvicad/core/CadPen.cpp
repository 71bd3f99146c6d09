/*
 * Turns world-coordinate lines, points, arcs and raw vertex arrays into transformed segments, and
 * measures them in a pen that draws nothing. Single lines and bulk vertices meet in
 * TransformedLine, which works on transformed ends, cuts them by the dash pattern and hands the
 * pieces to Segment. Arcs are first collected in the point buffer, and FlushPoints sends that
 * buffer through the same path as a caller's own vertex array. The dash position is shared by
 * successive lines until BeginDraw restarts it. TNullPen sits at the output end, so its search
 * frame must be set before drawing and is compared with transformed coordinates.
 */
#include "orvicad/core/CadPen.h"

#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "qfc/QfcUtils.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// A dash pattern walked along a line more often than this draws the line solid: its dashes are far
// below anything visible, and walking them would take too long.
constexpr double kMaxDashPeriods = 1e6;

// Clears the vertex source when a bulk call ends, also by an exception.
struct SourceReset {
    // A reference to the pen's own pointer, so that the destructor clears the member and not a
    // copy.
    const uint8_t*& buffer;
    ~SourceReset() { buffer = nullptr; }
};

} // namespace

TCadPen::TCadPen()
    : FDashPattern(std::make_unique<TDoubleArray>()), FModelMatrix(IdentityMatrix()),
      FViewMatrix(IdentityMatrix()), FEffectiveMatrix(IdentityMatrix()) {
    FMatrixStack.reserve(1);
    FPoints.reserve(1);
}

TCadPen::~TCadPen() = default;

// A single vertex is read and transformed but gives no segment.
void TCadPen::DrawPolyline(int32_t count) {
    if (count < 1)
        return;
    // Each vertex is transformed once and serves as the end of one segment and the start of the next.
    TCadPos prev = SourceVertex(0);
    TransformPoint(prev);
    for (int32_t i = 1; i < count; ++i) {
        TCadPos v = SourceVertex(i);
        TransformPoint(v);
        TransformedLine(prev, v);
        prev = v;
    }
}

void TCadPen::DrawPolygon(int32_t count) {
    DrawPolyline(count);
    // With two vertices the closing edge would only retrace the first one. It is drawn last, so
    // the dash walk runs on into it.
    if (count > 2)
        Line(SourceVertex(count - 1), SourceVertex(0));
}

void TCadPen::BeginDraw() {
    FPendingLength = 0;
    FPending = false;
    FDashIndex = 0;
}

void TCadPen::SetDefaults() {
    SetWidth(1);
    SetMode(pmCopy);
    SetStyle(psSolid);
}

void TCadPen::TransformPoint3D(double x, double y, double z, TVec3& r) const {
    r = FEffectiveIsIdentity ? TVec3{x, y, z} : TransformVec3(TVec3{x, y, z}, FEffectiveMatrix);
}

void TCadPen::SetDashPattern(const TDoubleArray& source) {
    // A pattern of the same length is copied value by value where it differs (nothing is copied when
    // it is the pattern the pen holds); another length is taken whole.
    TDoubleArray& own = *FDashPattern;
    const int32_t n = source.RowCount();
    if (n != own.RowCount()) {
        own.Assign(const_cast<TDoubleArray*>(&source));
        return;
    }
    for (int32_t i = 0; i < n; ++i) {
        const double value = source.GetValue(i);
        // Compares bits, not values: 0.0 and -0.0 count as different, and a NaN equals itself.
        if (std::bit_cast<uint64_t>(value) != std::bit_cast<uint64_t>(own.GetValue(i)))
            own.SetValue(i, value);
    }
}

// The current position is kept untransformed, so the line's start follows the matrix in force now,
// not the one at MoveTo.
void TCadPen::LineTo(const TCadPos& p) {
    Line(FCurrentPos, p);
    FCurrentPos = p;
}

// Needs a pattern that is not empty; TransformedLine returns before the walk when it is.
double TCadPen::NextDashElement() {
    if (FPending) {
        FPending = false;
        return FPendingLength;
    }
    const int32_t n = FDashPattern->RowCount();
    // The pattern may have been replaced by a shorter one since the index was stored.
    if (FDashIndex >= n)
        FDashIndex = 0;
    const double d = FDashPattern->GetValue(FDashIndex);
    FDashIndex = FDashIndex + 1 >= n ? 0 : FDashIndex + 1;
    return d;
}

// The dash walk: elements are taken in turn along the line; the element cut by the line's end carries
// its remaining length, as the same kind (dash or gap), into the next line, so that the pattern runs on
// across the vertices of a polyline between BeginDraw and EndDraw.
void TCadPen::Line(const TCadPos& p1In, const TCadPos& p2In) {
    TCadPos p1 = p1In, p2 = p2In;
    TransformPoint(p1);
    TransformPoint(p2);
    TransformedLine(p1, p2);
}

void TCadPen::TransformedLine(const TCadPos& p1, const TCadPos& p2) {
    const int32_t n = FDashPattern->RowCount();
    if (n == 0) {
        Segment(p1, p2);
        return;
    }
    // Lengths are measured after the transform, so a scale in the matrices does not stretch the
    // dashes.
    const double dx = p2.X - p1.X, dy = p2.Y - p1.Y;
    const double l = std::sqrt(dx * dx + dy * dy);
    // There is no direction to walk in, and the dash state stays as it was. A solid pen still
    // passes a zero-length segment on.
    if (l == 0)
        return;
    double period = 0;
    for (int32_t i = 0; i < n; ++i)
        period += std::fabs(FDashPattern->GetValue(i));
    // The negated comparisons also send NaN, and an infinite length, to the solid line. A period
    // above 0 ensures that the loop below advances; a pattern of zeros would never end.
    if (!(period > 0) || !(l / period <= kMaxDashPeriods)) {
        Segment(p1, p2);
        return;
    }
    const double ux = dx / l, uy = dy / l;
    double t = 0;
    bool dash = false;
    while (t < l) {
        const double d = NextDashElement();
        // An element of 0 gives a zero-length segment, a dot, and does not advance.
        if (d >= 0) {
            const double e = std::min(t + d, l);
            Segment(TCadPos{p1.X + t * ux, p1.Y + t * uy}, TCadPos{p1.X + e * ux, p1.Y + e * uy});
            t += d;
            dash = true;
        } else {
            t -= d;
            dash = false;
        }
    }
    if (t > l) {
        // The sign keeps the kind. Pattern 3, -2 on a line of length 4: the dash covers 0 to 3,
        // the gap takes t to 5, and -1 is left, so the next line opens with a gap of 1. When t
        // ends exactly at l, nothing is pending.
        FPendingLength = dash ? t - l : l - t;
        FPending = true;
    }
}

void TCadPen::PlotPoint(const TCadPos& p) {
    TCadPos q = p;
    TransformPoint(q);
    DrawPoint(q);
}

void TCadPen::ModelTransform(double x, double y, double z, TVec3& r) const {
    r = TransformVec3(TVec3{x, y, z}, FModelMatrix);
}

void TCadPen::UpdateEffectiveMatrix() {
    FEffectiveMatrix = MultiplyMatrix(4, FViewMatrix, FModelMatrix);
    // An exact comparison; it lets TransformPoint skip the arithmetic and return coordinates
    // unchanged.
    FEffectiveIsIdentity = FEffectiveMatrix == IdentityMatrix();
}

void TCadPen::SetViewMatrix(const TMatrix4& m) {
    FViewMatrix = m;
    UpdateEffectiveMatrix();
}

void TCadPen::SetModelMatrix(const TMatrix4& m) {
    FModelMatrix = m;
    UpdateEffectiveMatrix();
}

void TCadPen::ResetModelMatrix() {
    SetModelMatrix(IdentityMatrix());
}

// M is multiplied on the right, so it acts on points before the transforms already there.
// Translate(10, 0, 0) followed by a quarter-turn Rotate takes (1, 0) to (0, 1) and then to (10,
// 1).
void TCadPen::MultMatrix(const TMatrix4& m) {
    SetModelMatrix(MultiplyMatrix(4, FModelMatrix, m));
}

void TCadPen::Rotate(double angle) {
    MultMatrix(RotationMatrixZ(std::sin(angle), std::cos(angle)));
}

void TCadPen::Translate(double dx, double dy, double dz) {
    MultMatrix(TranslationMatrix(dx, dy, dz));
}

void TCadPen::PushMatrix() {
    FMatrixStack.push_back(FModelMatrix);
}

void TCadPen::PopMatrix() {
    if (FMatrixStack.empty())
        RaiseInternalError(orvicadmsg::PenMatrixStackEmpty());
    // Copied before pop_back, which destroys the stack's element. Going through SetModelMatrix
    // also brings the effective matrix up to date.
    const TMatrix4 top = FMatrixStack.back();
    FMatrixStack.pop_back();
    SetModelMatrix(top);
}

void TCadPen::DrawVertices(const void* buffer, int32_t count, int32_t stride, int32_t dims, int32_t valueType,
                           int32_t kind) {
    // Tested before the format, so a null buffer without vertices raises nothing.
    if (count <= 0)
        return;
    if ((valueType != vtFloat && valueType != vtDouble) || (dims != 2 && dims != 3) || !buffer)
        RaiseInternalError(orvicadmsg::PenVertexFormat());
    FSourceBuffer = static_cast<const uint8_t*>(buffer);
    FSourceValueType = valueType;
    FSourceDims = dims;
    FSourceStride = stride;
    SourceReset reset{FSourceBuffer};
    // Any other kind draws nothing.
    if (kind == dkPolyline)
        DrawPolyline(count);
    else if (kind == dkPolygon)
        DrawPolygon(count);
}

TCadPos TCadPen::SourceVertex(int32_t index) const {
    if (!FSourceBuffer)
        RaiseInternalError(orvicadmsg::PenVertexFormat());
    const size_t valueSize = FSourceValueType == vtFloat ? 4 : 8;
    const size_t size = valueSize * size_t(FSourceDims);
    // The stride is the gap after a vertex, not the whole step: three floats with stride 4 take 12
    // + 4 bytes, so vertex 2 starts at byte 32.
    const uint8_t* v = FSourceBuffer + ptrdiff_t(index) * ptrdiff_t(size + size_t(FSourceStride));
    if (FSourceValueType == vtFloat) {
        float xy[2];
        // memcpy, because the caller's bytes need not be aligned. Only X and Y are read; a third
        // value is stepped over.
        std::memcpy(xy, v, sizeof xy);
        return TCadPos{xy[0], xy[1]};
    }
    double xy[2];
    std::memcpy(xy, v, sizeof xy);
    return TCadPos{xy[0], xy[1]};
}

// Out must have room for Count positions. They are read first and then transformed in place, which
// an identity matrix makes unnecessary.
void TCadPen::LocalVertices(int32_t count, TCadPos* out) const {
    if (!FSourceBuffer)
        RaiseInternalError(orvicadmsg::PenVertexFormat());
    const size_t valueSize = FSourceValueType == vtFloat ? 4 : 8;
    const ptrdiff_t step = ptrdiff_t(valueSize * size_t(FSourceDims) + size_t(FSourceStride));
    const uint8_t* v = FSourceBuffer;
    if (FSourceValueType == vtFloat) {
        for (int32_t i = 0; i < count; ++i, v += step) {
            float xy[2];
            std::memcpy(xy, v, sizeof xy);
            out[i] = TCadPos{xy[0], xy[1]};
        }
    } else {
        for (int32_t i = 0; i < count; ++i, v += step) {
            double xy[2];
            std::memcpy(xy, v, sizeof xy);
            out[i] = TCadPos{xy[0], xy[1]};
        }
    }
    if (FEffectiveIsIdentity)
        return;
    for (int32_t i = 0; i < count; ++i)
        TransformPoint(out[i]);
}

// Only the last point is compared, so an outline that returns to its first point keeps both.
void TCadPen::AddPoint(const TCadPos& p) {
    if (!FPoints.empty()) {
        const TVec3& last = FPoints.back();
        if (std::fabs(last.X - p.X) < 1e-6 && std::fabs(last.Y - p.Y) < 1e-6)
            return;
    }
    FPoints.push_back(TVec3{p.X, p.Y, 0});
}

void TCadPen::FlushPoints(int32_t kind) {
    // Relies on TVec3 being three doubles without padding, hence stride 0. The points stay
    // buffered until ClearPoints.
    DrawVertices(FPoints.data(), PointCount(), 0, 3, vtDouble, kind);
}

void TCadPen::AddArcPoints(const TCadPos& centre, bool withFirst, double radius, double startAngle,
                           double endAngle, bool reverse) {
    double sweep = std::fabs(endAngle - startAngle);
    // The arc then passes through angle 0: from 350 to 10 degrees the difference is 340 and the
    // sweep 20. Equal angles give a sweep of 0, not a full circle.
    if (startAngle > endAngle)
        sweep = 2 * std::numbers::pi - sweep;
    // With 2 pixels per unit, radius 5 and a sweep of pi this is 31; a measuring pen's 1e9
    // normally ends at the cap of 50.
    const double steps = std::trunc(PixelsPerUnit() * radius * sweep / 1.0);
    // NaN (a degenerate radius or angle) takes the minimum.
    const int32_t n = steps >= 50 ? 50 : (steps > 2 ? int32_t(steps) : 2);
    const double step = sweep / n;
    auto add = [&](double a) {
        AddPoint(TCadPos{centre.X + radius * std::cos(a), centre.Y + radius * std::sin(a)});
    };
    if (!reverse) {
        for (int32_t i = withFirst ? 0 : 1; i < n; ++i)
            add(startAngle + i * step);
    } else {
        // Unlike the forward walk, this one includes its far end, the start angle: with n = 2 and
        // a sweep from 0 to pi it adds pi, pi/2 and 0, the first only if WithFirst.
        for (int32_t i = withFirst ? 0 : 1; i <= n; ++i)
            add(endAngle - i * step);
    }
}

// --- TNullPen

TNullPen::TNullPen(const TMatrix4& viewLocalMatrix) : FMinDist2(1.79769e308) {
    SetViewMatrix(viewLocalMatrix);
}

// The reset frame is inside out, so that the first point grown replaces all four sides. True
// leaves the frame as it is.
void TNullPen::ResetExtents(bool value) {
    if (!value)
        FExtents = TCadFrame{1e12, 1e12, -1e12, -1e12};
    FHasExtents = value;
}

void TNullPen::ResetHit(bool value) {
    FHit = value;
    if (!value)
        FMinDist2 = 1.79769e308;
}

void TNullPen::SetSearchFrame(const TCadFrame& frame) {
    FSearchFrame = frame;
    FCentre = TCadPos{(frame.Left + frame.Right) / 2, (frame.Bottom + frame.Top) / 2};
}

void TNullPen::Grow(const TCadPos& p) {
    FExtents.Left = std::min(FExtents.Left, p.X);
    FExtents.Bottom = std::min(FExtents.Bottom, p.Y);
    FExtents.Right = std::max(FExtents.Right, p.X);
    FExtents.Top = std::max(FExtents.Top, p.Y);
    FHasExtents = true;
}

// Extents grow by points outside the search frame too; only the hit and the distance depend on it.
void TNullPen::DrawPoint(const TCadPos& p) {
    if (PointInFrame(p, FSearchFrame)) {
        FHit = true;
        const double dx = FCentre.X - p.X, dy = FCentre.Y - p.Y;
        FMinDist2 = std::min(FMinDist2, dx * dx + dy * dy);
    }
    Grow(p);
}

void TNullPen::Segment(const TCadPos& p1, const TCadPos& p2) {
    // Clipping works on copies, because the extents below need the whole segment.
    TCadPos c1 = p1, c2 = p2;
    if (ClipSegmentToFrame(c1, c2, FSearchFrame)) {
        FHit = true;
        TLineEq line;
        if (Distance(c1, c2) >= CadEpsilon && LineEquationChecked(c1, c2, line)) {
            // Used as the distance from the centre to the line through the clipped piece, which
            // requires A and B to be normalised.
            const double d = line.A * FCentre.X + line.B * FCentre.Y + line.C;
            FMinDist2 = std::min(FMinDist2, d * d);
        } else {
            // A piece this short gives no reliable direction, so it is measured as a point.
            const double dx = FCentre.X - c1.X, dy = FCentre.Y - c1.Y;
            FMinDist2 = std::min(FMinDist2, dx * dx + dy * dy);
        }
    }
    Grow(p1);
    Grow(p2);
}
