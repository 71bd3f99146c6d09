// The polyline entity (type code 3): a chain of vertices whose segments are straight or circular arcs
// (bulges), with a constant width and a closed flag. It keeps a cache of the arcs of its bulged
// segments, refreshed whenever its vertices change.
#pragma once

#include "orvicad/drawing/Drawings.h"

#include <functional>
#include <vector>

#pragma pack(push, 1)
// A vertex: the bulge belongs to the segment that starts at the vertex (tan of a quarter of its
// included angle, positive counter-clockwise, 0 for a straight segment). The four reserved bytes are
// kept and stored as they are.
struct TDwgVertex {
    double X = 0;
    double Y = 0;
    double Z = 0;
    double Bulge = 0;
    int32_t Reserved = 0;
};
// The cached arc of the segment from vertex i to the next one (all zeros for a straight segment).
struct TDwgSegment {
    float Radius = 0;
    double CenterX = 0;
    double CenterY = 0;
    float StartAngle = 0;
    float EndAngle = 0;
};
#pragma pack(pop)
static_assert(sizeof(TDwgVertex) == 36 && sizeof(TDwgSegment) == 28);

// The vertex array of a polyline. Assigning it a whole other array calls OnAssigned.
class TDwgPosArray : public TSimpleArray {
public:
    explicit TDwgPosArray(TOrvicadObject* owner = nullptr);

    TDwgVertex GetVertex(int32_t index) const;
    void SetVertex(int32_t index, const TDwgVertex& v);
    int32_t AddVertex(const TDwgVertex& v);
    void Assign(TOrvicadObject* source) override;

    std::function<void()> OnAssigned;
};

// The frames of a polyline's segments, in the order the extents join them (the segments ending at
// vertices 1 .. n - 1, then the closing one), joined by blocks of consecutive segments and a binary tree
// over the blocks: changing one segment recomputes its block and the path above it. The root is the
// same frame the joining walk gives unless a frame holds a NaN, which the index reports instead.
class TSegmentFrameIndex {
public:
    static constexpr int32_t BlockSize = 16;

    bool Valid() const { return FValid; }
    void Invalidate() { FValid = false; }
    int32_t Count() const { return FCount; }
    // Count segments, segment K's frame from FrameOf(K).
    void Build(int32_t count, const std::function<TCadFrame(int32_t)>& frameOf);
    // Segment K changed: its block and the path above it are recomputed.
    void Update(int32_t k, const std::function<TCadFrame(int32_t)>& frameOf);
    // The union of every frame; False when a frame holds a NaN (the order of joining then matters).
    bool Union(TCadFrame& frame) const;

private:
    struct TNode {
        TCadFrame Frame;
        bool Empty = true;
        bool HasNaN = false;
    };
    void ComputeBlock(int32_t block, const std::function<TCadFrame(int32_t)>& frameOf);
    void Join(size_t node);

    std::vector<TNode> FNodes; // heap order: node i has children 2i and 2i + 1, the blocks from FLeaves on
    int32_t FLeaves = 0;
    int32_t FCount = 0;
    bool FValid = false;
};

class TDwgPolyLine : public TEntity {
public:
    // The closed flag.
    static constexpr int32_t plClosed = 1;

    TDwgPolyLine();
    ~TDwgPolyLine() override;

    // The vertices. Changes made directly to the array are seen too: the segment cache is rebuilt
    // before it is next read, and the extents when the entity's block measures them.
    TDwgPosArray& Vertices() const { return *FVertices; }
    int32_t VertexCount() const { return FVertices->RowCount(); }
    // Index outside the vertices: the array's index error.
    TDwgVertex GetVertex(int32_t index) const { return FVertices->GetVertex(index); }
    // The cached arc of segment Index (rebuilt first when stale).
    TDwgSegment GetSegment(int32_t index);
    // Replaces vertex Index inside a change bracket and refreshes the cached arcs it touches, the
    // closing segment's included.
    void SetVertex(int32_t index, const TDwgVertex& v);
    double Width() const { return FWidth; }
    void SetWidth(double width);
    int32_t Flags() const { return FFlags; }
    // Sets or clears the bits of Mask; nothing when they are so already.
    void SetFlag(int32_t mask, bool on);
    // True when every bit of Mask is set.
    bool HasFlags(int32_t mask) const { return (FFlags & mask) == mask; }
    bool IsClosed() const { return HasFlags(plClosed); }

    // Deletes each vertex that agrees with the next within 0.001 in X and Y, and for a closed polyline
    // a first vertex that repeats the last; True when anything was deleted.
    bool RemoveDuplicateVertices();
    // Recomputes the cached arc of segment Index, or of every segment for -1.
    void UpdateSegment(int32_t index);
    // Outside a change bracket and with at least 2 vertices: the union of the segments' frames.
    void UpdateExtents();
    // The vertices were replaced: every cached arc and the extents are recomputed.
    virtual void VerticesChanged();

    void WriteDxf(TDxfWriter& writer) override;
    // WriteDxf reads only the entity and the table items it names.
    bool ReadyForDxfThread() override { return true; }
    // The vertex array (step 0), then its first vertices (step 1).
    void PrefetchDxf(int32_t step) const override;
    int32_t GetTypeCode() const override { return 3; }
    std::unique_ptr<TEntity> NewInstance() const override { return std::make_unique<TDwgPolyLine>(); }
    void Assign(const TEntity* source) override;
    // 2n - 1 own grips (2n when closed): grip 2k is vertex k, grip 2k + 1 the middle of segment k;
    // then the handlers' grips.
    int32_t GetGripCount() const override;
    TVec3 GetGripPoint(int32_t index) const override;
    void MoveGrip(int32_t index, const TVec3& pos, double dx, double dy) override;
    // Moves vertex Index / 2 (even Index), or bends segment Index / 2 so that its middle follows the
    // move across the chord (odd Index).
    void MoveVertexGrip(int32_t index, double dx, double dy);
    // The segments as one pen polyline, the pen as wide as the polyline in pixels (at least 1); bulged
    // segments whose sagitta is under a pixel are straight.
    void Draw(const TPaint& paint) override;
    // Every vertex; the width scales with the X direction; a mirroring matrix turns the bulges round.
    void TransformGeometry(const TMatrix4& matrix) override;
    void AddSnapSegments(const TCadFrame& frame, TArcList& arcs, TLineList& lines) override;
    void AddEndPoints(TPointList& points) override;
    void AddMiddlePoints(TPointList& points) override;
    void AddPerpendicularPoints(const TCadFrame& frame, const TCadPos& from, TPointList& points,
                                const TCadPos& cursor) override;
    // The base EndChange, then the extents once the bracket is closed.
    void EndChange() override;
    void RefreshExtents() override { UpdateExtents(); }
    // A polyline needs two vertices to have extents.
    bool HasExtents() const override { return VertexCount() >= 2 && TEntity::HasExtents(); }
    // Common fields, the vertex array (record-array form), Width, Flags. Loading removes duplicate
    // vertices and rebuilds the cache and the extents.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream, int32_t version) override;

private:
    // The cache holds one current record per vertex.
    void EnsureSegments();
    // The number of segments: n - 1, n when closed.
    int32_t SegmentCount() const;
    TDwgVertex NextVertex(int32_t index) const;
    // The middle of segment K: the chord's middle moved across it by the bulge's sagitta (Z 0); vertex K
    // for a zero chord.
    TVec3 MiddleGrip(int32_t k) const;
    TCadFrame SegmentFrameTo(int32_t a) const;
    // The frame of segment K in the order the extents join them.
    TCadFrame JoinedSegmentFrame(int32_t k) const;
    void AddSegmentPoints(const TPaint& paint, int32_t a);
    bool SegmentVisible(const TPaint& paint, int32_t index);

    std::unique_ptr<TDwgPosArray> FVertices;
    std::unique_ptr<TSimpleArray> FSegments;
    bool FSegmentsDirty = false;
    // Built by the extents' walk over a long polyline, kept by vertex edits and dropped whenever the
    // vertices change otherwise.
    TSegmentFrameIndex FFrameIndex;
    // Set while SetVertex changes the vertex array, whose change notice then keeps the index.
    bool FVertexEdit = false;
    double FWidth = 0;
    int32_t FFlags = 0;
};
