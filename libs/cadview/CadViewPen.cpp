/*
 * Draws points, polylines and polygons on the view's canvas. Vertices are brought to local units,
 * tested against the visible frame, mapped to pixels and clipped where they lie too far out for
 * the painter; solid polylines wider than two pixels become filled outlines. BeginDraw has to come
 * first, since it brings the canvas pen in line with this pen. The vertex buffers are members
 * reused by the drawing methods, so their content holds only within one draw. A second class
 * forwards automation calls to the view's pen while the view exists.
 */
#include "cadview/CadViewPen.h"

#include "cadview/CadView.h"
#include "cadview/CadViewMessages.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "qfc/QfcUtils.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// Pixel positions the painter is given directly; beyond them a shape is clipped first (the painter's
// fixed-point rasteriser cannot take coordinates of any size).
constexpr double kSafePixel = 4194304.0; // 2^22

// Comparing with <= makes a NaN coordinate count as out of range.
bool SafePixel(double x, double y) {
    return std::fabs(x) <= kSafePixel && std::fabs(y) <= kSafePixel;
}

// Sutherland-Hodgman clipping of a pixel polygon to the rectangle [Lo, Hi] on both axes.
void ClipPolygon(std::vector<QPointF>& points, double loX, double loY, double hiX, double hiY) {
    // Cuts by one side of the rectangle at a time, each cut working on the result of the one
    // before. Starting with prev at the last point takes in the closing edge. A polygon wholly
    // beyond one side ends up empty.
    auto clipEdge = [&points](auto inside, auto cross) {
        if (points.empty())
            return;
        std::vector<QPointF> result;
        result.reserve(points.size() + 4);
        QPointF prev = points.back();
        bool prevIn = inside(prev);
        for (const QPointF& cur : points) {
            const bool curIn = inside(cur);
            if (curIn != prevIn)
                result.push_back(cross(prev, cur));
            if (curIn)
                result.push_back(cur);
            prev = cur;
            prevIn = curIn;
        }
        points.swap(result);
    };
    // Called only for ends on different sides of x, so the divisor is not zero. (0, 0) to (10, 20)
    // at x = 5 gives (5, 10).
    auto atX = [](const QPointF& a, const QPointF& b, double x) {
        const double t = (x - a.x()) / (b.x() - a.x());
        return QPointF(x, a.y() + t * (b.y() - a.y()));
    };
    auto atY = [](const QPointF& a, const QPointF& b, double y) {
        const double t = (y - a.y()) / (b.y() - a.y());
        return QPointF(a.x() + t * (b.x() - a.x()), y);
    };
    clipEdge([&](const QPointF& p) { return p.x() >= loX; },
             [&](const QPointF& a, const QPointF& b) { return atX(a, b, loX); });
    clipEdge([&](const QPointF& p) { return p.x() <= hiX; },
             [&](const QPointF& a, const QPointF& b) { return atX(a, b, hiX); });
    clipEdge([&](const QPointF& p) { return p.y() >= loY; },
             [&](const QPointF& a, const QPointF& b) { return atY(a, b, loY); });
    clipEdge([&](const QPointF& p) { return p.y() <= hiY; },
             [&](const QPointF& a, const QPointF& b) { return atY(a, b, hiY); });
}

TCadPos UnitVector(const TCadPos& a, const TCadPos& b) {
    const double dx = b.X - a.X;
    const double dy = b.Y - a.Y;
    const double len = std::hypot(dx, dy);
    if (!(len > 0))
        return TCadPos{0, 0};
    return TCadPos{dx / len, dy / len};
}

} // namespace

// --- TCadViewPen

TCadViewPen::TCadViewPen(TCustomCadView* view) : FView(view) {
    UpdateBackground();
    SetDefaults();
}

// Judges the background by its lightness, half the sum of the largest and smallest colour part,
// with red in the low byte. 0x00FFFF has the parts 255, 255 and 0, which makes 0.5 and counts as
// light. A colour of -1 is first replaced by black on the view itself.
void TCadViewPen::UpdateBackground() {
    if (FView->Color() == -1)
        FView->SetColor(0);
    const uint32_t c = uint32_t(FView->Color());
    const int r = int(c & 0xFF);
    const int g = int((c >> 8) & 0xFF);
    const int b = int((c >> 16) & 0xFF);
    const double l = double(std::max({r, g, b}) + std::min({r, g, b})) / 2 / 255;
    FLightBackground = l >= 0.5;
}

int32_t TCadViewPen::GetBkColor() const {
    return FView->Color();
}

double TCadViewPen::PixelsPerUnit() const {
    return FView->PixelsPerUnit();
}

void TCadViewPen::BeginDraw() {
    TCadPen::BeginDraw();
    // White would vanish on a light background and is drawn black. In the xor modes the colour is
    // combined with what is already drawn and must stay.
    if (Color() == 0xFFFFFF && GetMode() != pmXor && GetMode() != pmNotXor && FLightBackground)
        SetColor(0);
    if (FView->CanvasPenColor() != Color() || FView->CanvasPenStyle() != GetStyle() ||
        FView->CanvasPenWidth() != GetWidth())
        FView->SetCanvasPen(Color(), GetMode(), GetStyle(), GetWidth());
    else
        FView->SetCanvasPenMode(GetMode());
}

// Carries the base result on to pixels in X and Y and leaves Z alone, whereas LocalVertex stops at
// the local units used for clipping.
void TCadViewPen::TransformPoint3D(double x, double y, double z, TVec3& r) const {
    TCadPen::TransformPoint3D(x, y, z, r);
    const TGdiPoint p = FView->Scale(TCadPos{r.X, r.Y});
    r.X = p.X;
    r.Y = p.Y;
}

TCadPos TCadViewPen::LocalVertex(int32_t index) const {
    TCadPos p = SourceVertex(index);
    TransformPoint(p);
    return p;
}

bool TCadViewPen::AnySegmentVisible(const std::vector<TCadPos>& local) const {
    if (local.size() < 2)
        return false;
    const TCadFrame& frame = FView->ViewFrame();
    // The points' sides of the frame, as ClipSegmentToFrame codes them: with every point inside (or on
    // the edge) every segment meets the frame, with all points beyond one side none does; anything else
    // is decided segment by segment.
    int all = 15, any = 0;
    for (const TCadPos& p : local) {
        const int code = (p.X < frame.Left ? 8 : 0) | (p.X > frame.Right ? 4 : 0) |
                         (p.Y > frame.Top ? 2 : 0) | (p.Y < frame.Bottom ? 1 : 0);
        all &= code;
        any |= code;
    }
    if (all != 0)
        return false;
    if (any == 0)
        return true;
    // With a frame from 0 to 10 on both axes, (-1, 5) and (11, 5) have the codes 8 and 4: no
    // common side, yet neither is inside, so the segment itself is tested.
    for (size_t i = 1; i < local.size(); ++i)
        if (SegmentIntersectsFrame(local[i - 1], local[i], frame))
            return true;
    return false;
}

// Takes local units and clips to the visible frame before scaling, which keeps the pixel
// coordinates small however far out the ends lie.
void TCadViewPen::Segment(const TCadPos& p1, const TCadPos& p2) {
    TCadPos a = p1;
    TCadPos b = p2;
    if (!ClipSegmentToFrame(a, b, FView->ViewFrame()))
        return;
    if (GetWidth() > 2) {
        const float h = float(GetWidth() * 0.5 / PixelsPerUnit());
        const float dx = float(b.X - a.X);
        const float dy = float(b.Y - a.Y);
        const float len = std::sqrt(dx * dx + dy * dy);
        if (!(len > 0)) {
            // Nothing is left of the segment but its point.
            const TGdiPoint p = FView->Scale(a);
            FView->SetPixel(p.X, p.Y, Color());
            return;
        }
        const float ux = dx / len;
        const float uy = dy / len;
        // The normal is half the pen width long. Width 4 at 2 pixels per unit gives h = 1, and (0,
        // 0) to (10, 0) gets the corners (0, -1), (10, -1), (10, 1) and (0, 1).
        const double nx = double(h * uy);
        const double ny = double(-h * ux);
        const TCadPos corners[4] = {
            {a.X + nx, a.Y + ny}, {b.X + nx, b.Y + ny}, {b.X - nx, b.Y - ny}, {a.X - nx, a.Y - ny}};
        FOutline.clear();
        for (const TCadPos& c : corners) {
            const TGdiPoint p = FView->Scale(c);
            FOutline.emplace_back(p.X, p.Y);
        }
        FillPixelPolygon(FOutline, false);
        return;
    }
    const TGdiPoint pa = FView->Scale(a);
    const TGdiPoint pb = FView->Scale(b);
    if (pa == pb) {
        FView->SetPixel(pa.X, pa.Y, Color());
        return;
    }
    const QPoint points[2] = {QPoint(pa.X, pa.Y), QPoint(pb.X, pb.Y)};
    FView->CanvasPolyline(points, 2);
}

// A point exactly on the frame's edge is not drawn. Widths other than 1 use a one-pixel line, so
// the canvas pen's width makes the dot.
void TCadViewPen::DrawPoint(const TCadPos& p) {
    const TCadFrame& f = FView->ViewFrame();
    if (!(p.X > f.Left && p.X < f.Right && p.Y > f.Bottom && p.Y < f.Top))
        return;
    const TGdiPoint px = FView->Scale(p);
    if (GetWidth() == 1) {
        FView->SetPixel(px.X, px.Y, Color());
        return;
    }
    const QPoint points[2] = {QPoint(px.X, px.Y), QPoint(px.X + 1, px.Y)};
    FView->CanvasPolyline(points, 2);
}

// Dashed polylines go to the base class and wide ones to DrawWidePolyline, which relies on FLocal
// being filled here. Thin ones are sent in a single canvas call when every vertex is near enough.
void TCadViewPen::DrawPolyline(int32_t count) {
    if (DashPattern().RowCount() > 0) {
        TCadPen::DrawPolyline(count);
        return;
    }
    if (count < 1)
        return;
    FLocal.resize(size_t(count));
    LocalVertices(count, FLocal.data());
    if (GetWidth() > 2) {
        DrawWidePolyline(count);
        return;
    }
    if (!AnySegmentVisible(FLocal))
        return;
    const TPixelMapping map = FView->PixelMapping();
    FPixels.resize(size_t(count));
    bool allSafe = true;
    for (size_t i = 0; i < FLocal.size(); ++i) {
        int32_t x, y;
        map.Map(FLocal[i], x, y);
        if (!SafePixel(x, y)) {
            allSafe = false;
            break;
        }
        FPixels[i] = QPoint(x, y);
    }
    if (allSafe) {
        FView->CanvasPolyline(FPixels.data(), int32_t(FPixels.size()));
        return;
    }
    // Some vertices lie far outside: runs of near vertices go as polylines, the segments reaching far out
    // are clipped to the frame one by one.
    FPixels.clear();
    auto flush = [this] {
        if (FPixels.size() >= 2)
            FView->CanvasPolyline(FPixels.data(), int32_t(FPixels.size()));
        FPixels.clear();
    };
    int32_t px, py;
    map.Map(FLocal[0], px, py);
    bool prevSafe = SafePixel(px, py);
    for (size_t i = 1; i < FLocal.size(); ++i) {
        int32_t x, y;
        map.Map(FLocal[i], x, y);
        const bool safe = SafePixel(x, y);
        // A run starts with the vertex before it. For A, B, C, D, E with only C far out, A-B goes
        // as a run, B-C and C-D go through Segment, and D-E forms a second run.
        if (prevSafe && safe) {
            if (FPixels.empty())
                FPixels.emplace_back(px, py);
            FPixels.emplace_back(x, y);
        } else {
            flush();
            Segment(FLocal[i - 1], FLocal[i]);
        }
        px = x;
        py = y;
        prevSafe = safe;
    }
    flush();
}

// Appends one side of the outline, h to the left of the path as it is walked with Y upwards. pts
// needs at least two points, which BuildWideOutline ensures. Corners are where the offset lines
// cross: (0, 0), (10, 0), (10, 10) with h = 1 gives (0, 1), (9, 1), (9, 10).
void TCadViewPen::WalkSide(const std::vector<TCadPos>& pts, bool closed, double h,
                           std::vector<TCadPos>& out) const {
    const size_t n = pts.size();
    auto off = [h](const TCadPos& v, const TCadPos& a, const TCadPos& b) {
        const TCadPos u = UnitVector(a, b);
        return TCadPos{v.X - h * u.Y, v.Y + h * u.X};
    };
    auto lineOf = [&off](const TCadPos& a, const TCadPos& b, TLineEq& line) {
        return LineEquationChecked(off(a, a, b), off(b, a, b), line);
    };
    auto meet = [](const TLineEq& l1, const TLineEq& l2, TCadPos& m) {
        // Nearly parallel lines have no usable crossing. An inner vertex then adds no point, which
        // a straight run does not need.
        const double det = l1.A * l2.B - l2.A * l1.B;
        if (!(std::fabs(det) > CadEpsilon))
            return false;
        IntersectLineEquations(l1, l2, m);
        return true;
    };
    auto nearTo = [h](const TCadPos& m, const TCadPos& v) {
        return (std::fabs(m.X - v.X) + std::fabs(m.Y - v.Y)) / 2 < 2 * h;
    };
    // The ends of a closed polyline meet at the crossing of the closing and the first segment's sides.
    TCadPos endMeet;
    bool endMeets = false;
    if (closed && n >= 3) {
        TLineEq l1, l2;
        endMeets = lineOf(pts[n - 2], pts[n - 1], l1) && lineOf(pts[0], pts[1], l2) &&
                   meet(l1, l2, endMeet) && nearTo(endMeet, pts[0]);
    }
    out.push_back(endMeets ? endMeet : off(pts[0], pts[0], pts[1]));
    for (size_t i = 1; i + 1 < n; ++i) {
        const TCadPos& p = pts[i - 1];
        const TCadPos& v = pts[i];
        const TCadPos& nx = pts[i + 1];
        if ((std::fabs(p.X - v.X) < CadEpsilon && std::fabs(p.Y - v.Y) < CadEpsilon) ||
            (std::fabs(v.X - nx.X) < CadEpsilon && std::fabs(v.Y - nx.Y) < CadEpsilon))
            continue;
        TLineEq l1, l2;
        TCadPos m;
        if (!lineOf(p, v, l1) || !lineOf(v, nx, l2) || !meet(l1, l2, m))
            continue;
        const double dot = (p.X - v.X) * (m.X - v.X) + (p.Y - v.Y) * (m.Y - v.Y);
        // The crossing is used when its mean distance on both axes is under 2h or it lies towards
        // the previous point. For a sharp outer corner it would run far out, so the corner is cut
        // through the vertex instead.
        if (nearTo(m, v) || dot > 0) {
            out.push_back(m);
        } else {
            out.push_back(off(v, p, v));
            out.push_back(v);
            out.push_back(off(v, v, nx));
        }
    }
    out.push_back(endMeets ? endMeet : off(pts[n - 1], pts[n - 2], pts[n - 1]));
}

// Walks the path forwards, then backwards; the left of the way back is the right of the path, so
// both sides join in one loop. (0, 0) to (10, 0) with half width 1 gives (0, 1), (10, 1), (10,
// -1), (0, -1).
void TCadViewPen::BuildWideOutline(const std::vector<TCadPos>& local, bool closed, double halfWidth,
                                   std::vector<TCadPos>& outline) const {
    outline.clear();
    if (local.size() < 2)
        return;
    outline.reserve(4 * local.size());
    WalkSide(local, closed, halfWidth, outline);
    std::vector<TCadPos> reversed(local.rbegin(), local.rend());
    WalkSide(reversed, closed, halfWidth, outline);
}

void TCadViewPen::DrawWidePolyline(int32_t count) {
    if (!AnySegmentVisible(FLocal))
        return;
    const double h = GetWidth() * 0.5 / PixelsPerUnit();
    // Closed means that the first and last source vertices coincide. The two sides then form
    // rings, and the odd-even fill leaves the area inside the inner one open.
    const bool closed = SamePos(SourceVertex(0), SourceVertex(count - 1), CadEpsilon);
    BuildWideOutline(FLocal, closed, h, FOutlineLocal);
    FOutline.clear();
    const TPixelMapping map = FView->PixelMapping();
    for (const TCadPos& p : FOutlineLocal) {
        int32_t x, y;
        map.Map(p, x, y);
        FOutline.emplace_back(x, y);
    }
    FillPixelPolygon(FOutline, true);
}

void TCadViewPen::FillPixelPolygon(std::vector<QPointF>& points, bool oddEven) {
    bool safe = true;
    for (const QPointF& p : points)
        if (!SafePixel(p.x(), p.y())) {
            safe = false;
            break;
        }
    if (!safe) {
        const double margin = 16;
        // The polygon is cut in place; the margin keeps edges made by the cut outside the visible
        // part.
        ClipPolygon(points, -margin, -margin, FView->viewport()->width() + margin,
                    FView->viewport()->height() + margin);
        if (points.size() < 3)
            return;
    }
    FView->CanvasPolygon(points.data(), int32_t(points.size()), Color(), GetStyle() == psSolid, oddEven);
}

// Consecutive vertices that fall on the same pixel are merged, and the number left decides whether
// a pixel, a line or a filled polygon is drawn.
void TCadViewPen::DrawPolygon(int32_t count) {
    if (count < 1)
        return;
    if (count == 1) {
        DrawPoint(LocalVertex(0));
        return;
    }
    if (count == 2) {
        Segment(LocalVertex(0), LocalVertex(1));
        return;
    }
    FLocal.resize(size_t(count));
    LocalVertices(count, FLocal.data());
    FOutline.clear();
    const TPixelMapping map = FView->PixelMapping();
    // This pixel box serves the visibility test. If no edge meets the frame, the polygon covers
    // either the whole view or none of it, and covering it requires the box to contain pixel (0,
    // 0), the viewport's corner.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    for (const TCadPos& p : FLocal) {
        int32_t px, py;
        map.Map(p, px, py);
        const double x = px, y = py;
        if (!FOutline.empty() && FOutline.back() == QPointF(x, y))
            continue;
        if (FOutline.empty()) {
            minX = maxX = x;
            minY = maxY = y;
        } else {
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        FOutline.emplace_back(x, y);
    }
    // Visible when an edge meets the frame, or else when the polygon may cover the whole view.
    if (!AnySegmentVisible(FLocal) && !(minX <= 0 && 0 <= maxX && minY <= 0 && 0 <= maxY))
        return;
    if (FOutline.size() == 1) {
        FView->SetPixel(int(FOutline[0].x()), int(FOutline[0].y()), Color());
        return;
    }
    if (FOutline.size() == 2) {
        const int32_t width = FView->CanvasPenWidth();
        // A polygon shrunk to a line is drawn with the canvas pen at one pixel; the former width
        // is put back afterwards.
        FView->SetCanvasPenWidth(1);
        const QPoint points[2] = {FOutline[0].toPoint(), FOutline[1].toPoint()};
        if (SafePixel(FOutline[0].x(), FOutline[0].y()) && SafePixel(FOutline[1].x(), FOutline[1].y()))
            FView->CanvasPolyline(points, 2);
        else
            Segment(FLocal.front(), FLocal.back());
        FView->SetCanvasPenWidth(width);
        return;
    }
    FillPixelPolygon(FOutline, false);
}

// --- TQocCadViewPen

TQocCadViewPen::TQocCadViewPen(TCustomCadView* view) : TQfcObject(true), FView(view) {}

// FView turns null when the view is destroyed, which this object may outlive. The forwarding
// methods get the pen through here, so they raise an error instead of using a dead view.
TCadPen& TQocCadViewPen::Pen() const {
    if (FView.isNull())
        RaiseInternalError(cadviewmsg::ViewGone());
    return FView->Pen();
}

void TQocCadViewPen::BeginDraw() {
    Pen().BeginDraw();
}
void TQocCadViewPen::EndDraw() {
    Pen().EndDraw();
}
void TQocCadViewPen::DrawLine(const TCadPos& pos1, const TCadPos& pos2) {
    Pen().Line(pos1, pos2);
}
void TQocCadViewPen::LineTo(const TCadPos& pos) {
    Pen().LineTo(pos);
}
void TQocCadViewPen::MoveTo(const TCadPos& pos) {
    Pen().MoveTo(pos);
}
int32_t TQocCadViewPen::Color() const {
    return Pen().Color();
}
void TQocCadViewPen::SetColor(int32_t value) {
    Pen().SetColor(value);
}
TCadPos TQocCadViewPen::LastPos() const {
    return Pen().CurrentPos();
}
QVariant TQocCadViewPen::LineTypeMask() const {
    RaiseInternalError(cadviewmsg::NotImplemented());
}
void TQocCadViewPen::SetLineTypeMask(const QVariant&) {
    RaiseInternalError(cadviewmsg::NotImplemented());
}
double TQocCadViewPen::Width() const {
    return Pen().GetWidth();
}

void TQocCadViewPen::SetWidth(double value) {
    // Widths beyond a million pixels are taken as a million (and NaN as 1).
    double r = value == value ? std::clamp(std::nearbyint(value), -1e6, 1e6) : 1;
    // A width that rounds to 0 is taken as 1, so 0.4 gives 1. Negative widths keep their sign:
    // -3.2 is passed on as -3.
    if (r == 0)
        r = 1;
    Pen().SetWidth(int32_t(r));
}
