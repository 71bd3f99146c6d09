// The surface's Delaunay triangulation: exact orientation and in-circle tests, and an incremental
// triangulation of distinct points (inserted in Hilbert-curve order, each located by walking from the
// last new triangle, its conflict region replaced by a fan around it), into which structure segments are
// then entered as kept edges (crossing edges flipped away, the Delaunay property restored by flipping
// around them).
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/surface/SfcWorkArena.h"

#include <cstdint>
#include <utility>
#include <vector>

// The sign of the turn A -> B -> C: +1 counter-clockwise (C left of A-B), -1 clockwise, 0 collinear.
// Exact for every finite input whose products do not overflow.
int32_t ExactOrient(const TCadPos& a, const TCadPos& b, const TCadPos& c);
// +1 when D lies inside the circle through A, B, C (counter-clockwise), -1 outside, 0 on it. Exact.
int32_t ExactInCircle(const TCadPos& a, const TCadPos& b, const TCadPos& c, const TCadPos& d);

class TDelaunayMesh {
public:
    // Triangulates the Count distinct points at Pos. The mesh numbers them its own way (in insertion
    // order, so that neighbours on the ground are neighbours in memory): Source and MeshPoint convert.
    // False when they all lie on one line (no triangle).
    bool Build(const TCadPos* pos, int32_t count);
    int32_t Source(int32_t v) const { return FSource[size_t(v)]; }
    int32_t MeshPoint(int32_t source) const { return FMeshPoint[size_t(source)]; }
    const TCadPos& Pos(int32_t v) const { return FPos[v]; }

    // Points left out of the mesh because they coincide with a corner already there: (point, corner).
    const std::vector<std::pair<int32_t, int32_t>>& Coincident() const { return FCoincident; }
    // Takes the point V (mesh number) out of the mesh, the hole filled with Delaunay triangles. False
    // (nothing changed) when V lies on the hull or is in no triangle.
    bool RemovePoint(int32_t v);

    // Makes the segment A-B (mesh numbers) an edge that later flips keep; a point lying exactly on the
    // segment splits it there. False when it would cross a kept edge (the mesh is then left as it was
    // for the remaining part).
    bool InsertConstraint(int32_t a, int32_t b);

    // Triangles by slot, corners counter-clockwise; the corner number Infinite marks the triangles
    // outside the hull (one per hull edge).
    int32_t Slots() const { return FCount; }
    // Outside the hull, or a slot a removed point freed.
    bool Outer(int32_t t) const {
        const int32_t* v = &FV[size_t(t) * 3];
        return v[0] == FInf || v[1] == FInf || v[2] == FInf || v[0] < 0;
    }
    const int32_t* Corners(int32_t t) const { return &FV[size_t(t) * 3]; }
    // The triangle across the side opposite corner I.
    int32_t Across(int32_t t, int32_t i) const { return FN[size_t(t) * 3 + size_t(i)]; }
    bool Kept(int32_t t, int32_t i) const { return !FC.empty() && FC[size_t(t) * 3 + size_t(i)] != 0; }
    // The triangle holding the side A-B in counter-clockwise order and the corner opposite it; false
    // when A-B is no edge.
    bool FindSide(int32_t a, int32_t b, int32_t& t, int32_t& i) const;
    int32_t Infinite() const { return FInf; }

private:
    struct TBorder {
        int32_t U, V, Outside, OutsideSide;
    };
    int32_t NewTriangle() {
        if (FCount == FCapacity)
            Grow();
        FMark[size_t(FCount)] = 0;
        return FCount++;
    }
    void Grow();
    bool Conflicts(int32_t t, const TCadPos& p) const;
    int32_t Locate(const TCadPos& p, int32_t from) const;
    void Insert(int32_t p, int32_t& hint);
    void Flip(int32_t t, int32_t i);
    int32_t Orient(int32_t a, int32_t b, int32_t c) const { return ExactOrient(FPos[a], FPos[b], FPos[c]); }
    bool EnterSegment(int32_t a, int32_t b, const std::vector<std::pair<int32_t, int32_t>>& crossed);
    void SetKept(int32_t a, int32_t b);

    const TCadPos* FPos = nullptr;
    TWorkVector<TCadPos> FOwnPos; // the points in the mesh's numbering
    TWorkVector<int32_t> FSource, FMeshPoint;
    int32_t FInf = 0;
    int32_t FCount = 0, FCapacity = 0; // triangles in use, room in FV, FN and FMark
    TWorkVector<int32_t> FV;           // three corners per triangle
    TWorkVector<int32_t> FN;           // three neighbours per triangle, opposite each corner
    TWorkVector<uint8_t> FC;           // kept (structure) sides, once a segment was entered
    TWorkVector<int32_t> FCorner;      // a triangle at every point (and at Infinite)
    TWorkVector<uint32_t> FMark;       // per triangle: the insertion that last visited it
    uint32_t FStamp = 0;
    std::vector<int32_t> FCavity, FStack;
    std::vector<TBorder> FBorder;
    std::vector<std::pair<int32_t, int32_t>> FCoincident;
    TWorkVector<int32_t> FStart; // per point: the new triangle starting there
};
