// The complex symbology cache: the small primitives a line type or an area fill produces (dots, two-point
// strokes, dash polylines, placed symbols and filled polygons), grouped by colour and width in
// single-precision containers relative to an origin. The cache can turn everything about the world's
// origin at once and finally turns its content into drawing entities.
//
// Widths are paper millimetres; MakeEntities converts them with the drawing's scale denominator.
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/core/OrvicadObject.h"
#include "orvicad/symbology/LineTypeShape.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

class TDrawing;
class TEntitySet;

// Two-point strokes of one colour and width.
class TLightLineGroup : public TLightLineArray {
public:
    int32_t Color() const { return FColor; }
    void SetColor(int32_t value) { FColor = value; }
    double Width() const { return FWidth; }
    void SetWidth(double value) { FWidth = float(value); }

private:
    int32_t FColor = 0;
    float FWidth = 0;
};

// Polylines of one colour and width.
class TLightPolylineGroup : public TLightPolylineArray {
public:
    int32_t Color() const { return FColor; }
    void SetColor(int32_t value) { FColor = value; }
    double Width() const { return FWidth; }
    void SetWidth(double value) { FWidth = float(value); }

private:
    int32_t FColor = 0;
    float FWidth = 0;
};

// An owning list of groups, freed on Clear and with the cache.
template <typename T> class TCashList : public TProtectedObject {
public:
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the list: EListError.
    T* Items(int32_t index) const;
    void Clear() {
        FItems.clear();
        FWidthIndex.clear();
    }

protected:
    T* Append() {
        FItems.push_back(std::make_unique<T>());
        return FItems.back().get();
    }
    // The groups found by colour and width: the positions of the groups by colour and by width in
    // steps of the width tolerance, so that a search looks at three steps of one colour only. A group
    // is entered once its colour and width are set; they do not change afterwards.
    void IndexWidth(int32_t position, int32_t color, double width);
    // The first group (in list order) of Color whose width, as Width gives it, lies within the tolerance
    // of Width; -1 when there is none.
    template <typename W> int32_t FindWidth(int32_t color, double width, W&& widthOf) const;

    std::vector<std::unique_ptr<T>> FItems;
    std::unordered_map<uint64_t, std::vector<int32_t>> FWidthIndex;
};

// The groups of dots, lines and polylines are found by colour and width (within 0.001).
class TDotCash : public TCashList<TLightPosArray> {
public:
    TLightPosArray* GetGroup(int32_t color, double width);
};

class TLineCash : public TCashList<TLightLineGroup> {
public:
    TLightLineGroup* GetGroup(int32_t color, double width);
};

class TPolylineCash : public TCashList<TLightPolylineGroup> {
public:
    TLightPolylineGroup* GetGroup(int32_t color, double width);
};

// Groups of placed copies of one symbol; a group's Color field is its lookup key.
class TShapeCash : public TCashList<TShapeArray> {
public:
    // The last group whose key is Key; otherwise a new group with that key.
    TShapeArray* GetGroup(int32_t key);
    // A new group without a key.
    TShapeArray* AddGroup();
    // Every group's key becomes -1: later requests start new groups, the placed copies stay.
    void RetireKeys();
};

// Filled polygons in absolute double coordinates.
class TPolygonCash : public TCashList<TPolygonArray> {
public:
    TPolygonArray* Add() { return Append(); }
};

class TComplexCash : public TProtectedObject {
public:
    TComplexCash();
    ~TComplexCash() override;

    TDotCash& Dots() const { return *FDots; }
    TLineCash& Lines() const { return *FLines; }
    TShapeCash& Shapes() const { return *FShapes; }
    TPolygonCash& Polygons() const { return *FPolygons; }
    TPolylineCash& Polylines() const { return *FPolylines; }
    // Added to every single-precision coordinate when entities are made.
    TCadPos Origin;

    // A point in absolute coordinates as it is stored: relative to Origin, in singles.
    TLightPos ToLocal(const TCadPos& p) const { return MakeLightPos(p.X - Origin.X, p.Y - Origin.Y); }
    TCadPos ToWorld(const TLightPos& p) const { return TCadPos{Origin.X + p.X, Origin.Y + p.Y}; }

    // Turns the origin and everything stored about the world's (0, 0) by Angle (radians); each copy's
    // turn is turned with it.
    void Rotate(double angle);
    // Appends new entities to EntitySet, which the caller then owns: polygons as solids, polylines,
    // symbols as inserts of new blocks, strokes, dots. Polylines, strokes and dots take their widths
    // from Drawing's scale, so Drawing may be nil only when there are none; symbols are left out
    // without a drawing. When a step fails, the entities made so far stay in EntitySet.
    void MakeEntities(TEntitySet& entitySet, TDrawing* drawing) const;

private:
    std::unique_ptr<TDotCash> FDots;
    std::unique_ptr<TLineCash> FLines;
    std::unique_ptr<TShapeCash> FShapes;
    std::unique_ptr<TPolygonCash> FPolygons;
    std::unique_ptr<TPolylineCash> FPolylines;
};
