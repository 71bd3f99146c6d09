/*
 * Keeps a polyline as vertices whose bulge bends the segment to the next vertex, and derives arc
 * records and extents from them. The vertex array reports changes through callbacks that mark the
 * records stale, and drawing and snapping call EnsureSegments before reading them. Extents come
 * straight from the vertices; on long lines a tree of segment frames, which a single vertex edit
 * repairs in place, saves walking the whole line. Edits are bracketed by BeginChange and
 * EndChange, and the extents wait until no change is open.
 */
#include "orvicad/drawing/DwgPolyLine.h"

#include "orvicad/core/ArrayRecord.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/DwgEntityUtils.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <deque>
#include <numbers>

using namespace dwgentity;

namespace {
constexpr double TwoPi = 2 * std::numbers::pi;

TCadPos VPos(const TDwgVertex& v) {
    return TCadPos{v.X, v.Y};
}

// Compares X and Y within CadEpsilon; vertices that differ in Z or bulge still count as the same
// place.
bool SameXY(const TDwgVertex& a, const TDwgVertex& b) {
    return std::fabs(a.X - b.X) < CadEpsilon && std::fabs(a.Y - b.Y) < CadEpsilon;
}

// The angle swept counter-clockwise from start to end. A start above the end means the arc passes
// through angle 0: from 5.5 to 0.5 the difference is 5, so the sweep is 2 pi - 5, about 1.283.
double Sweep(const TDwgSegment& s) {
    double sweep = std::fabs(double(s.EndAngle) - double(s.StartAngle));
    if (s.StartAngle > s.EndAngle)
        sweep = TwoPi - sweep;
    return sweep;
}

TCadFrame ArcFrame(const TDwgSegment& s) {
    TCadFrame frame;
    GetArcFrame(TCadPos{s.CenterX, s.CenterY}, frame, s.Radius, s.StartAngle, s.EndAngle);
    return frame;
}
} // namespace

// --- vertex array

TDwgPosArray::TDwgPosArray(TOrvicadObject* owner) : TSimpleArray(int32_t(sizeof(TDwgVertex)), owner) {}

TDwgVertex TDwgPosArray::GetVertex(int32_t index) const {
    CheckIndex(index);
    // The records are vertices (the record size is fixed at construction): a copy of known size.
    TDwgVertex v;
    std::memcpy(&v, RecPtr(index), sizeof v);
    return v;
}

void TDwgPosArray::SetVertex(int32_t index, const TDwgVertex& v) {
    SetRecord(index, &v);
}

int32_t TDwgPosArray::AddVertex(const TDwgVertex& v) {
    return Add(&v);
}

void TDwgPosArray::Assign(TOrvicadObject* source) {
    TSimpleArray::Assign(source);
    // Called after the copy, so the polyline rebuilds from the new vertices.
    if (OnAssigned)
        OnAssigned();
}

// --- polyline

TDwgPolyLine::TDwgPolyLine()
    : FVertices(std::make_unique<TDwgPosArray>()),
      FSegments(std::make_unique<TSimpleArray>(int32_t(sizeof(TDwgSegment)), nullptr)) {
    // Any vertex change makes the arc records stale. The frame index is dropped as well, except
    // during SetVertex, which repairs it itself.
    FVertices->OnChange = [this](TArray*) {
        FSegmentsDirty = true;
        if (!FVertexEdit)
            FFrameIndex.Invalidate();
    };
    FVertices->OnAssigned = [this] { VerticesChanged(); };
}

TDwgPolyLine::~TDwgPolyLine() {
    // The callbacks capture this, and the vertex array is destroyed after this body, so they are
    // cut first to keep a late notification from reaching a half-destroyed polyline.
    FVertices->OnChange = nullptr;
    FVertices->OnAssigned = nullptr;
}

void TDwgPolyLine::VerticesChanged() {
    UpdateSegment(-1);
    UpdateExtents();
}

// The table holds one record per vertex, on open lines too, so its row count is compared with the
// vertex count and not with SegmentCount.
void TDwgPolyLine::EnsureSegments() {
    if (FSegmentsDirty || FSegments->RowCount() != VertexCount())
        UpdateSegment(-1);
}

TDwgSegment TDwgPolyLine::GetSegment(int32_t index) {
    EnsureSegments();
    return RecordAt<TDwgSegment>(*FSegments, index);
}

// Wraps from the last vertex to the first even on an open line; callers keep to SegmentCount where
// the closing segment must not appear.
TDwgVertex TDwgPolyLine::NextVertex(int32_t index) const {
    return GetVertex(index + 1 < VertexCount() ? index + 1 : 0);
}

// Segment k starts at vertex k. Four vertices give 4 segments when closed and 3 when open; fewer
// than two give none.
int32_t TDwgPolyLine::SegmentCount() const {
    const int32_t n = VertexCount();
    if (n < 2)
        return 0;
    return IsClosed() ? n : n - 1;
}

// Recomputes the arc record of one segment, or of the whole table when the index is negative.
// Where BulgeToArc finds no arc the default record is stored, and readers take a radius of 0 as
// straight.
void TDwgPolyLine::UpdateSegment(int32_t index) {
    const int32_t n = VertexCount();
    if (index < 0) {
        FSegments->Clear();
        FSegments->SetRowCount(n);
        FSegmentsDirty = false;
        if (n < 2)
            return;
        for (int32_t i = 0; i < n; ++i)
            UpdateSegment(i);
        return;
    }
    // Grows the table when a single record past its end is asked for.
    if (FSegments->RowCount() <= index)
        FSegments->SetRowCount(index + 1);
    if (n < 2 || index >= n)
        return;
    const TDwgVertex v = GetVertex(index);
    const TDwgVertex next = NextVertex(index);
    TDwgSegment s;
    TCadPos centre;
    double start = 0, end = 0, r = 0;
    if (BulgeToArc(VPos(v), VPos(next), centre, start, end, r, v.Bulge)) {
        s.Radius = float(r);
        s.CenterX = centre.X;
        s.CenterY = centre.Y;
        // Radius and angles are stored as singles, so SegmentFrameTo works from the vertices again
        // and does not use these records.
        s.StartAngle = float(start);
        s.EndAngle = float(end);
    }
    FSegments->SetRecord(index, &s);
}

// --- the index of the segment frames

void TSegmentFrameIndex::Build(int32_t count, const std::function<TCadFrame(int32_t)>& frameOf) {
    // Stays invalid until the end, so a frameOf that throws does not leave a half-built tree in
    // use.
    FValid = false;
    FCount = count;
    const int32_t blocks = (count + BlockSize - 1) / BlockSize;
    // The leaves are rounded up to a power of two and stored as a heap: node 1 is the root, and
    // node i has children 2i and 2i + 1. Five blocks give 8 leaves in nodes 8 to 15, the last
    // three of them empty.
    FLeaves = 1;
    while (FLeaves < blocks)
        FLeaves *= 2;
    FNodes.assign(size_t(2 * FLeaves), TNode{});
    for (int32_t b = 0; b < blocks; ++b)
        ComputeBlock(b, frameOf);
    // Runs from the highest inner node down to the root, so both children are finished before they
    // are joined. With a single leaf the loop does nothing, as that leaf is the root.
    for (size_t node = size_t(FLeaves) - 1; node >= 1; --node)
        Join(node);
    FValid = true;
}

// Recomputes the block holding segment k and then just its ancestors: block 2 of 8 leaves is node
// 10, followed by 5, 2 and 1. The segment count must be the one given to Build.
void TSegmentFrameIndex::Update(int32_t k, const std::function<TCadFrame(int32_t)>& frameOf) {
    const int32_t block = k / BlockSize;
    ComputeBlock(block, frameOf);
    for (size_t node = (size_t(FLeaves) + size_t(block)) / 2; node >= 1; node /= 2)
        Join(node);
}

// Returns false when there is nothing to join or a NaN is among the frames; UpdateExtents then
// walks the segments one by one.
bool TSegmentFrameIndex::Union(TCadFrame& frame) const {
    if (FNodes.size() < 2 || FNodes[1].Empty || FNodes[1].HasNaN)
        return false;
    frame = FNodes[1].Frame;
    return true;
}

void TSegmentFrameIndex::ComputeBlock(int32_t block, const std::function<TCadFrame(int32_t)>& frameOf) {
    TNode& leaf = FNodes[size_t(FLeaves) + size_t(block)];
    // Starts afresh, because a frame that shrank could not be taken out of the old union.
    leaf = TNode{};
    const int32_t last = std::min(FCount, (block + 1) * BlockSize);
    for (int32_t k = block * BlockSize; k < last; ++k) {
        const TCadFrame f = frameOf(k);
        // A single NaN marks the block, and Join carries the mark up to the root, since with NaN
        // the result can depend on the order of joining.
        leaf.HasNaN = leaf.HasNaN || std::isnan(f.Left) || std::isnan(f.Bottom) || std::isnan(f.Right) ||
                      std::isnan(f.Top);
        // The first frame is copied, so the node's default frame never enters the union.
        if (leaf.Empty)
            leaf.Frame = f;
        else
            UnionFrames(leaf.Frame, f, leaf.Frame);
        leaf.Empty = false;
    }
}

void TSegmentFrameIndex::Join(size_t node) {
    // The left part first, as the walk joins them: with no NaN the union does not depend on the grouping.
    const TNode& left = FNodes[2 * node];
    const TNode& right = FNodes[2 * node + 1];
    TNode& joined = FNodes[node];
    // Unused leaves sit at the right end, so an empty right side is common; copying the left node
    // carries its NaN mark along.
    if (right.Empty) {
        joined = left;
    } else if (left.Empty) {
        joined = right;
    } else {
        UnionFrames(left.Frame, right.Frame, joined.Frame);
        joined.Empty = false;
        joined.HasNaN = left.HasNaN || right.HasNaN;
    }
}

// --- vertex edits

TCadFrame TDwgPolyLine::JoinedSegmentFrame(int32_t k) const {
    // Segment k ends at vertex k + 1, or at vertex 0 when it is the closing one, while
    // SegmentFrameTo counts by the end vertex.
    return SegmentFrameTo(k + 1 < VertexCount() ? k + 1 : 0);
}

void TDwgPolyLine::SetVertex(int32_t index, const TDwgVertex& v) {
    BeginChange();
    try {
        // Read before the write below, because the change callback marks the records stale.
        const bool wasCurrent = !FSegmentsDirty && FSegments->RowCount() == VertexCount();
        // The index of the segment frames stays valid through this edit: the frames it changes are
        // recomputed below.
        FVertexEdit = true;
        try {
            FVertices->SetVertex(index, v);
        } catch (...) {
            // Left set, the flag would let later vertex changes keep an outdated frame index.
            FVertexEdit = false;
            throw;
        }
        FVertexEdit = false;
        const int32_t n = VertexCount();
        if (wasCurrent) {
            // Only the records of the two segments that meet at the vertex change; the one before
            // vertex 0 is the closing segment's.
            UpdateSegment(index);
            if (index > 0)
                UpdateSegment(index - 1);
            else if (n > 1)
                UpdateSegment(n - 1);
            if (index + 1 < n)
                UpdateSegment(index + 1);
            // The callback has set this flag, but the records touched by the edit are fresh again.
            FSegmentsDirty = false;
        }
        // The frames of the segments ending at the vertex and at the next one (the closing segment
        // ends at vertex 0 and is the last in the joining order).
        auto frameOf = [this](int32_t k) { return JoinedSegmentFrame(k); };
        // On a closed line of 100 vertices, moving vertex 0 refreshes frames 99 and 0, and moving
        // vertex 99 refreshes 98 and 99. An index built for another segment count is left alone,
        // as UpdateExtents does not use it.
        if (FFrameIndex.Valid() && FFrameIndex.Count() == SegmentCount()) {
            if (index >= 1)
                FFrameIndex.Update(index - 1, frameOf);
            else if (IsClosed())
                FFrameIndex.Update(n - 1, frameOf);
            if (index + 1 < n)
                FFrameIndex.Update(index, frameOf);
            else if (IsClosed())
                FFrameIndex.Update(n - 1, frameOf);
        }
        UpdateExtents();
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
}

void TDwgPolyLine::SetWidth(double width) {
    BeginChange();
    FWidth = width;
    EndChange();
}

void TDwgPolyLine::SetFlag(int32_t mask, bool on) {
    const int32_t flags = on ? (FFlags | mask) : (FFlags & ~mask);
    // Setting a flag to the value it already has is not treated as a change.
    if (flags == FFlags)
        return;
    BeginChange();
    FFlags = flags;
    // A flag can close or open the line, and the index is built for one fixed number of segments.
    FFrameIndex.Invalidate();
    EndChange();
}

// UpdateExtents returns at once while a change is open, so nested edits compute the extents when
// the outermost one ends.
void TDwgPolyLine::EndChange() {
    TEntity::EndChange();
    UpdateExtents();
}

bool TDwgPolyLine::RemoveDuplicateVertices() {
    // One pass over the vertices with the result of deleting them one at a time: a vertex at the same
    // place as the next one goes, and on a closed line the first vertex goes while it lies on the last.
    // Kept holds the vertices before the scan position, Next the first vertex not yet looked at.
    const int32_t n = VertexCount();
    if (n < 2)
        return false;
    std::vector<TDwgVertex> all(static_cast<size_t>(n));
    for (int32_t k = 0; k < n; ++k)
        all[size_t(k)] = GetVertex(k);
    std::deque<int32_t> kept;
    int32_t next = 0;
    bool deleted = false;
    const bool closed = IsClosed();
    auto count = [&] { return int32_t(kept.size()) + (n - next); };
    // Equivalent to next < n - 1, so the vertex after the scan position can be read.
    while (int32_t(kept.size()) < count() - 1) {
        // Of two equal neighbours the earlier is dropped, so the bulge of the later one survives.
        if (!SameXY(all[size_t(next)], all[size_t(next) + 1])) {
            kept.push_back(next);
        } else {
            deleted = true;
        }
        ++next;
        if (closed && count() >= 2) {
            const int32_t first = kept.empty() ? next : kept.front();
            const int32_t last = next < n ? n - 1 : kept.back();
            // Closed A B C A: A is kept, then found equal to the last vertex and removed, and B
            // moves into its place unchecked. C follows, and the result is B C A.
            if (SameXY(all[size_t(first)], all[size_t(last)])) {
                deleted = true;
                if (kept.empty()) {
                    ++next;
                } else {
                    // The scan position stays where it is, so the vertex that moves into it is passed over.
                    kept.pop_front();
                    kept.push_back(next++);
                }
            }
        }
    }
    // A line without duplicates is not written to, so no change is reported.
    if (!deleted)
        return false;
    int32_t out = 0;
    auto put = [&](int32_t k) {
        // Vertices ahead of the first deletion are already in place and are not rewritten. The
        // source is the copy in all, so overwriting the array loses nothing.
        if (k != out)
            FVertices->SetVertex(out, all[size_t(k)]);
        ++out;
    };
    FVertices->BeginUpdate();
    try {
        for (int32_t k : kept)
            put(k);
        for (int32_t k = next; k < n; ++k)
            put(k);
        FVertices->SetRowCount(out);
    } catch (...) {
        FVertices->EndUpdate();
        throw;
    }
    FVertices->EndUpdate();
    return true;
}

// The frame of the segment ending at vertex a, with a = 0 meaning the closing one. From (0,0) to
// (2,0) with bulge 1: l = 2, u = 0, r = 1 and the centre is (1,0). The arc runs from pi to 2 pi,
// the lower half circle, so the frame spans X 0 to 2 and Y -1 to 0.
TCadFrame TDwgPolyLine::SegmentFrameTo(int32_t a) const {
    const int32_t n = VertexCount();
    const TDwgVertex va = GetVertex(a);
    const TDwgVertex vp = GetVertex(a == 0 ? n - 1 : a - 1);
    const double f = vp.Bulge;
    const double dx = va.X - vp.X, dy = va.Y - vp.Y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (f != 0 && l != 0) {
        const double mx = (vp.X + va.X) / 2, my = (vp.Y + va.Y) / 2;
        const double u = (1 - f * f) * l / (4 * f);
        const double r = std::fabs((f * f + 1) * l / (4 * f));
        const TCadPos c{mx - dy / l * u, my + dx / l * u};
        double start, end;
        // GetArcFrame gets its angles counter-clockwise. A negative bulge turns clockwise, so its
        // arc is taken from the far vertex back to the near one.
        if (f > 0) {
            start = std::atan2(vp.Y - c.Y, vp.X - c.X);
            end = start + std::numbers::pi - 2 * std::atan(2 * u / l);
        } else {
            start = std::atan2(va.Y - c.Y, va.X - c.X);
            end = start + std::numbers::pi + 2 * std::atan(2 * u / l);
        }
        // A tiny bulge can push the radius or centre to infinity; the segment then counts as
        // straight.
        if (std::isfinite(r) && std::isfinite(c.X) && std::isfinite(c.Y)) {
            TCadFrame frame;
            GetArcFrame(c, frame, r, start, end);
            return frame;
        }
    }
    return MakeFrame(vp.X, vp.Y, va.X, va.Y);
}

void TDwgPolyLine::UpdateExtents() {
    const int32_t n = VertexCount();
    // With fewer than two vertices there is no segment to measure, and the extents stay as they
    // were.
    if (ChangeCount() != 0 || n < 2)
        return;
    // A long polyline keeps the index its vertex edits update; its root is the frame of the walk.
    if ((!FFrameIndex.Valid() || FFrameIndex.Count() != SegmentCount()) &&
        n >= 2 * TSegmentFrameIndex::BlockSize)
        FFrameIndex.Build(SegmentCount(), [this](int32_t k) { return JoinedSegmentFrame(k); });
    TCadFrame frame;
    if (!FFrameIndex.Valid() || FFrameIndex.Count() != SegmentCount() || !FFrameIndex.Union(frame)) {
        // Short lines and frames with NaN are joined in segment order, the closing segment last.
        frame = SegmentFrameTo(1);
        for (int32_t a = 2; a < n; ++a)
            UnionFrames(frame, SegmentFrameTo(a), frame);
        if (IsClosed())
            UnionFrames(frame, SegmentFrameTo(0), frame);
    }
    SetExtents(frame);
}

void TDwgPolyLine::Assign(const TEntity* source) {
    TEntity::Assign(source);
    if (const auto* line = dynamic_cast<const TDwgPolyLine*>(source)) {
        // This copy triggers VerticesChanged while the old flags are still set, so the rebuild
        // below is needed once the closed state has been copied too.
        FVertices->Assign(line->FVertices.get());
        FWidth = line->FWidth;
        FFlags = line->FFlags;
    }
    UpdateSegment(-1);
    UpdateExtents();
}

int32_t TDwgPolyLine::GetGripCount() const {
    const int32_t n = VertexCount();
    // Even grips are vertices and odd ones the middles of the segments after them: 4 vertices give
    // 8 grips when closed and 7 when open.
    const int32_t own = n == 0 ? 0 : (IsClosed() ? 2 * n : 2 * n - 1);
    return GripCountWithHandlers(*this, own);
}

TVec3 TDwgPolyLine::GetGripPoint(int32_t index) const {
    const int32_t n = VertexCount();
    const int32_t own = OwnGripCount(*this, n == 0 ? 0 : (IsClosed() ? 2 * n : 2 * n - 1));
    if (index >= own)
        return HandlerGrip(*this, index - own);
    const int32_t k = index / 2;
    if (index % 2 == 1)
        return MiddleGrip(k);
    const TDwgVertex v = GetVertex(k);
    return TVec3{v.X, v.Y, v.Z};
}

// The middle of the chord moved sideways by bulge * length / 2, which lands on the arc. From (0,0)
// to (2,0) with bulge 1 that is (1,-1). Coincident vertices have no direction, so the vertex
// itself is returned.
TVec3 TDwgPolyLine::MiddleGrip(int32_t k) const {
    const TDwgVertex v = GetVertex(k);
    const TDwgVertex next = NextVertex(k);
    const double dx = next.X - v.X, dy = next.Y - v.Y;
    const double l = std::sqrt(dx * dx + dy * dy);
    if (!(l > 0))
        return TVec3{v.X, v.Y, v.Z};
    const double h = v.Bulge * l / 2;
    return TVec3{(v.X + next.X) / 2 + h * dy / l, (v.Y + next.Y) / 2 - h * dx / l, 0};
}

void TDwgPolyLine::MoveVertexGrip(int32_t index, double dx, double dy) {
    const int32_t k = index / 2;
    TDwgVertex v = GetVertex(k);
    if (index % 2 == 1) {
        const TDwgVertex next = NextVertex(k);
        const double ex = next.X - v.X, ey = next.Y - v.Y;
        const double e = std::sqrt(ex * ex + ey * ey);
        if (e == 0)
            return;
        const double ux = ex / e, uy = ey / e;
        const double mx = (v.X + next.X) / 2, my = (v.Y + next.Y) / 2;
        const TVec3 g = MiddleGrip(k);
        // Just the part of the drag across the chord counts. With the grip at (1,-1) on the chord
        // (0,0) to (2,0), a drag of (0, 0.5) gives f = 0.5 and a new bulge of 0.5.
        const double f = (dx + g.X - mx) * uy - (dy + g.Y - my) * ux;
        v.Bulge = 2 * f / e;
    } else {
        v.X += dx;
        v.Y += dy;
    }
    SetVertex(k, v);
    UpdateSegment(k);
    UpdateExtents();
}

void TDwgPolyLine::MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) {
    if (dx == 0 && dy == 0)
        return;
    const int32_t n = VertexCount();
    const int32_t own = OwnGripCount(*this, n == 0 ? 0 : (IsClosed() ? 2 * n : 2 * n - 1));
    BeginChange();
    try {
        // Indexes past the polyline's own grips belong to the handlers, counted from 0 again.
        if (index < own) {
            MoveVertexGrip(index, dx, dy);
            Regenerate();
        } else {
            Handlers().MoveGrip(index - own, Pos2(pos), dx, dy);
        }
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
}

// Reads the stored records as they are, so the caller runs EnsureSegments first, as Draw does. An
// arc is judged by its transformed frame and may pass though the curve itself misses the clip
// frame; a straight segment is tested exactly.
bool TDwgPolyLine::SegmentVisible(const TPaint& paint, int32_t index) {
    const TMatrix4& m = paint.Pen->ModelMatrix();
    const TDwgVertex v = GetVertex(index);
    const TDwgVertex next = NextVertex(index);
    TDwgSegment s;
    FSegments->GetRecord(index, &s);
    if (v.Bulge != 0 && s.Radius != 0)
        return FramesIntersect(TransformFrame(ArcFrame(s), m), paint.ClipFrame);
    const TVec3 p1 = TransformVec3(TVec3{v.X, v.Y, v.Z}, m);
    const TVec3 p2 = TransformVec3(TVec3{next.X, next.Y, next.Z}, m);
    return SegmentIntersectsFrame(Pos2(p1), Pos2(p2), paint.ClipFrame);
}

// Adds the points of the segment ending at vertex a, without its start, which the pen already has
// from the previous segment.
void TDwgPolyLine::AddSegmentPoints(const TPaint& paint, int32_t a) {
    TCadPen* pen = paint.Pen;
    const int32_t n = VertexCount();
    const int32_t p = a == 0 ? n - 1 : a - 1;
    const TDwgVertex va = GetVertex(a);
    const TDwgVertex vp = GetVertex(p);
    const double d = Distance(VPos(vp), VPos(va));
    if (vp.Bulge != 0) {
        if (d == 0)
            return;
        const double sagitta = std::fabs(vp.Bulge * d / 2);
        TDwgSegment s;
        FSegments->GetRecord(p, &s);
        // An arc rising less than a pixel above its chord is drawn straight: a rise of 0.3 at
        // scale 1 and 2 pixels per unit is 0.6 pixels. Mode 3 keeps the arc regardless of size.
        if (s.Radius != 0 && (paint.Mode == 3 || sagitta * paint.Scale >= 1 / paint.PixelsPerUnit)) {
            const TCadPos c{s.CenterX, s.CenterY};
            const double r = s.Radius;
            const double sweep = Sweep(s);
            auto at = [&](double t) { return TCadPos{c.X + r * std::cos(t), c.Y + r * std::sin(t)}; };
            // The walk runs from vertex P's end of the arc to vertex A's.
            const TCadPos startPoint = at(s.StartAngle);
            // The record runs counter-clockwise whichever way the segment bends, so the end nearer
            // to the previous vertex tells the direction of the walk.
            const bool backwards = Distance(startPoint, VPos(va)) < Distance(startPoint, VPos(vp));
            const double first = backwards ? double(s.EndAngle) : double(s.StartAngle);
            const double step = backwards ? -sweep : sweep;
            // An arc shorter than 1.5 pixels needs just its end point.
            if (paint.Mode != 3 && 1.5 / paint.PixelsPerUnit > paint.Scale * r * sweep) {
                pen->AddPoint(at(first + step));
                return;
            }
            // About one point per 2 pixels of arc, held between 2 and 800: an arc of 100 pixels
            // gets 50.
            const int32_t count =
                paint.Mode == 3 ? 30
                                : ClampedTrunc(paint.Scale * paint.PixelsPerUnit * r * sweep / 2, 2, 800);
            for (int32_t k = 1; k <= count; ++k)
                pen->AddPoint(at(first + step * k / count));
            return;
        }
    }
    pen->AddPoint(VPos(va));
}

void TDwgPolyLine::Draw(const TPaint& paint) {
    TCadPen* pen = paint.Pen;
    EnsureSegments();
    const int32_t n = VertexCount();
    // Mode 1 skips the line when none of its segments meets the clip frame; other modes draw
    // without this test.
    if (paint.Mode == 1) {
        bool visible = false;
        for (int32_t i = 0; i < SegmentCount() && !visible; ++i)
            visible = SegmentVisible(paint, i);
        if (!visible)
            return;
    }
    pen->SetWidth(PixelWidth(FWidth * paint.PixelsPerUnit * paint.Scale));
    // A width that rounds to 0 pixels is still drawn 1 pixel wide.
    if (pen->GetWidth() == 0)
        pen->SetWidth(1);
    pen->BeginDraw();
    if (n >= 2) {
        pen->ClearPoints();
        pen->AddPoint(VPos(GetVertex(0)));
        for (int32_t a = 1; a < n; ++a)
            AddSegmentPoints(paint, a);
        if (IsClosed())
            AddSegmentPoints(paint, 0);
        pen->FlushPoints(TCadPen::dkPolyline);
    }
    pen->EndDraw();
    // Leaves the pen 1 pixel wide for whatever is drawn next.
    pen->SetWidth(1);
    pen->BeginDraw();
    pen->EndDraw();
}

void TDwgPolyLine::TransformGeometry(const TMatrix4& matrix) {
    // A mirroring matrix reverses the turn of every arc.
    const bool mirrors = matrix[0][0] * matrix[1][1] - matrix[0][1] * matrix[1][0] < 0;
    FVertices->BeginUpdate();
    try {
        for (int32_t i = 0; i < VertexCount(); ++i) {
            TDwgVertex v = GetVertex(i);
            const TVec3 p = TransformVec3(TVec3{v.X, v.Y, v.Z}, matrix);
            v.X = p.X;
            v.Y = p.Y;
            v.Z = p.Z;
            if (mirrors)
                v.Bulge = -v.Bulge;
            FVertices->SetVertex(i, v);
        }
    } catch (...) {
        FVertices->EndUpdate();
        throw;
    }
    FVertices->EndUpdate();
    // Taking the distance between the images of the origin and of (width, 0, 0) cancels any shift,
    // so the width follows the scale along X.
    if (FWidth > 0)
        FWidth =
            Distance(Pos2(TransformVec3(TVec3{}, matrix)), Pos2(TransformVec3(TVec3{FWidth, 0, 0}, matrix)));
    UpdateSegment(-1);
    UpdateExtents();
}

void TDwgPolyLine::AddEndPoints(TPointList& points) {
    for (int32_t i = 0; i < VertexCount(); ++i) {
        const TDwgVertex v = GetVertex(i);
        points.AddPoint(TVec3{v.X, v.Y, v.Z});
    }
}

void TDwgPolyLine::AddMiddlePoints(TPointList& points) {
    EnsureSegments();
    for (int32_t i = 0; i < SegmentCount(); ++i) {
        const TDwgVertex v = GetVertex(i);
        const TDwgVertex next = NextVertex(i);
        TDwgSegment s;
        FSegments->GetRecord(i, &s);
        // A nearly zero bulge, or a record without a radius, is treated as a straight segment, as
        // in the snap methods below.
        if (std::fabs(v.Bulge) <= CadEpsilon || s.Radius == 0) {
            points.AddPoint(TVec3{(v.X + next.X) / 2, (v.Y + next.Y) / 2, (v.Z + next.Z) / 2});
        } else {
            TCadPos mid;
            ArcMidPoint(TCadPos{s.CenterX, s.CenterY}, mid, s.StartAngle, s.EndAngle, s.Radius);
            points.AddPoint(Flat(mid));
        }
    }
}

void TDwgPolyLine::AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) {
    EnsureSegments();
    for (int32_t i = 0; i < SegmentCount(); ++i) {
        const TDwgVertex v = GetVertex(i);
        const TDwgVertex next = NextVertex(i);
        TDwgSegment s;
        FSegments->GetRecord(i, &s);
        if (std::fabs(v.Bulge) <= CadEpsilon || s.Radius == 0) {
            TCadPos p1 = VPos(v), p2 = VPos(next);
            // Straight segments are handed on cut to the frame, while an arc whose frame meets it
            // is handed on whole.
            if (ClipSegmentToFrame(p1, p2, frame))
                lines.AddLine(TLineRec{p1.X, p1.Y, 0, p2.X, p2.Y, 0});
        } else if (FramesIntersect(ArcFrame(s), frame)) {
            arcs.AddArc(TArcRec{s.CenterX, s.CenterY, 0, s.Radius, s.StartAngle, s.EndAngle});
        }
    }
}

void TDwgPolyLine::AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                          const TCadPos& cursor) {
    EnsureSegments();
    for (int32_t i = 0; i < SegmentCount(); ++i) {
        const TDwgVertex v = GetVertex(i);
        const TDwgVertex next = NextVertex(i);
        TDwgSegment s;
        FSegments->GetRecord(i, &s);
        if (std::fabs(v.Bulge) <= CadEpsilon || s.Radius == 0) {
            TCadPos foot;
            if (PerpendicularFootOnSegment(VPos(v), VPos(next), from, foot) && PointInFrame(foot, frame))
                points.AddPoint(Flat(foot));
            continue;
        }
        const TCadPos c{s.CenterX, s.CenterY};
        TCadPos aim = from;
        // From the centre every direction meets the arc at a right angle, so the cursor picks one;
        // with the cursor on the centre as well there is nothing to choose.
        if (from == c) {
            if (cursor == c)
                continue;
            aim = cursor;
        }
        TCadPos p1, p2;
        const int32_t count = ArcPointsToward(c, aim, p1, p2, s.Radius, s.StartAngle, s.EndAngle);
        if (count == 0)
            continue;
        TCadPos p = p1;
        // When both points lie on the arc, the one nearer to the cursor wins.
        if (count == 2 && Distance(p2, cursor) < Distance(p1, cursor))
            p = p2;
        if (PointInFrame(p, frame))
            points.AddPoint(Flat(p));
    }
}

void TDwgPolyLine::LoadFromStream(TStream& stream) {
    TEntity::LoadFromStream(stream);
    FVertices->LoadFromStream(stream);
    FWidth = ReadDouble(stream);
    FFlags = ReadInt32(stream);
    // Needs the flags read above, since a closed line also drops a first vertex lying on the last.
    // A loaded line can therefore have fewer vertices than the stream held.
    RemoveDuplicateVertices();
    UpdateSegment(-1);
    UpdateExtents();
}

// The order of the fields must match LoadFromStream: entity data, vertices, width, flags. Arc
// records are not written, as loading rebuilds them.
void TDwgPolyLine::SaveToStream(TStream& stream, int32_t version) {
    TEntity::SaveToStream(stream, version);
    FVertices->SaveToStream(stream);
    WriteDouble(stream, FWidth);
    WriteInt32(stream, FFlags);
}
