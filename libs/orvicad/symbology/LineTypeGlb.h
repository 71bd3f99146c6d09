// Light geometry for symbology: single-precision points and segments (line types, fills and symbols are
// generated in large numbers), their containers, the float stream operations every symbology stream
// uses, and the text style a shape font's texts get in a drawing.
#pragma once

#include "orvicad/core/Array.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/core/PosArray.h"
#include "qfc/Stream.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TDrawing;

#pragma pack(push, 1)
// A point of two 4-byte IEEE singles.
struct TLightPos {
    float X = 0;
    float Y = 0;
    bool operator==(const TLightPos&) const = default;
};
// A segment, start then end.
struct TLightLine {
    TLightPos Start;
    TLightPos End;
    bool operator==(const TLightLine&) const = default;
};
#pragma pack(pop)
static_assert(sizeof(TLightPos) == 8 && sizeof(TLightLine) == 16);

// --- stream operations (little-endian IEEE)

// X then Y, 4 bytes each.
TLightPos ReadLightPos(TStream& stream);
void WriteLightPos(TStream& stream, const TLightPos& p);
// A 4-byte single, returned widened.
double ReadSingle(TStream& stream);
// Value rounded to a single.
void WriteSingle(TStream& stream, double value);

// --- conversions

TCadPos LightPosToPos(const TLightPos& p);
// Each coordinate rounded to the nearest single.
TLightPos PosToLightPos(const TCadPos& p);
TLightPos MakeLightPos(double x, double y);
TLightLine MakeLightLine(const TLightPos& start, const TLightPos& end);

// --- containers

// Light points, unsorted.
class TLightPolyline : public TSimpleArray {
public:
    TLightPolyline();
    int32_t Add(const TLightPos& p);
    // Index outside the points: the array's index error.
    void GetPoint(int32_t index, TLightPos& p) const;
    TLightPos GetPoint(int32_t index) const;
    void SetPoint(int32_t index, const TLightPos& p);
};

// Light points that share a colour and a dot size.
class TLightPosArray : public TLightPolyline {
public:
    int32_t Color() const { return FColor; }
    void SetColor(int32_t value) { FColor = value; }
    double Size() const { return FSize; }
    void SetSize(double value) { FSize = float(value); }

private:
    int32_t FColor = 0;
    float FSize = 0;
};

// Light segments.
class TLightLineArray : public TSimpleArray {
public:
    TLightLineArray();
    int32_t Add(const TLightLine& line);
    void GetLine(int32_t index, TLightLine& line) const;
    TLightLine GetLine(int32_t index) const;
    void SetLine(int32_t index, const TLightLine& line);
};

// A double-precision polygon with a colour.
class TPolygonArray {
public:
    TPolygonArray();
    TPolygonArray(const TPolygonArray&) = delete;
    TPolygonArray& operator=(const TPolygonArray&) = delete;

    int32_t Color() const { return FColor; }
    void SetColor(int32_t value) { FColor = value; }
    TPosArray& Points() const { return *FPoints; }

private:
    int32_t FColor = 7;
    std::unique_ptr<TPosArray> FPoints;
};

// An owning, ordered list of light polylines.
class TLightPolylineArray {
public:
    TLightPolylineArray() = default;
    TLightPolylineArray(const TLightPolylineArray&) = delete;
    TLightPolylineArray& operator=(const TLightPolylineArray&) = delete;

    // Appends a new empty polyline and returns it.
    TLightPolyline* AddPolyline();
    void Clear() { FItems.clear(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the list: EListError.
    TLightPolyline* GetPolyline(int32_t index) const;

private:
    std::vector<std::unique_ptr<TLightPolyline>> FItems;
};

// --- drawing helpers

// The caption of the first text style of Drawing (in table order) whose resolved font is named FontName
// (letter case ignored); a style without a resolved font compares by its own font name. When no style
// uses the font, a style named FontName followed by the first of 0, 1, 2 ... that gives a free name is
// added with the upper-cased FontName as its font, and that name is returned.
QString GetTextStyleForFont(TDrawing& drawing, const QString& fontName);
