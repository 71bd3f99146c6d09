// Area fill types: how a closed area is filled, with symbols placed in it (point fill), with families
// of parallel hatch strokes, with a solid colour, plus a line type kept with the fill. They live in
// ".qfat" files, in the drawing's complex-area table and in the builder's built-in hatch patterns.
//
// Streams (little-endian; singles and light points as 4-byte floats):
//   "AFLT": 129-byte header (tag at 0, int32 version 1 at 4), then PNTF, HSTR, HCLR and the line type
//           (SHLT).
//   "PNTF": 129-byte header (tag at 0, int32 version 2 at 4), int32 item count, the items; an item is
//           int32 item version, the symbol, Placement (byte), Clipping (byte), Offset, Step, Slant and,
//           from item version 2, RandomRotation (byte).
//   "HSTR": 130-byte header (int32 version 1 at 0, tag at 4; bytes 4..8 must read "HSTR" up to the first
//           zero), int32 item count, per item its line type (SHLT), Angle, Spacing, Origin.
//   "HCLR": int32 version 1, the 4 tag bytes, Color (int32), Filled (byte).
// Every load reads the whole object before it takes it over: a damaged stream raises (ECadError with the
// stream's message, or the read error) and leaves the object as it was.
#pragma once

#include "orvicad/symbology/LineType.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// One kind of symbol placed in the area.
class TPointFillItem {
public:
    TPointFillItem();
    TPointFillItem(const TPointFillItem&) = delete;
    TPointFillItem& operator=(const TPointFillItem&) = delete;

    TShapeHardShape& Symbol() const { return *FSymbol; }
    // 0 whole symbol box inside the area; 1 symbol position inside; 2 symbols cut at the border.
    int32_t Clipping = 0;
    // 0 regular grid; 1 every other row shifted by half a step; 2 random scatter.
    int32_t Placement = 0;
    // Shift of the symbols within their grid cell.
    TLightPos Offset;
    // Grid step; for random scatter Step.X is the density in percent.
    TLightPos Step{7, 7};
    // Slant of the grid rows, radians.
    float Slant = 0;
    bool RandomRotation = false;

    void SetOffset(const TLightPos& value) { Offset = value; }
    void SetSlant(double value) { Slant = float(value); }

    void LoadFromStream(TStream& stream);
    // Version 1 leaves out RandomRotation.
    void SaveToStream(TStream& stream, int32_t version) const;

private:
    void TakeOver(TPointFillItem& source);

    std::unique_ptr<TShapeHardShape> FSymbol;
};

class TPointFill {
public:
    TPointFill() = default;
    TPointFill(const TPointFill&) = delete;
    TPointFill& operator=(const TPointFill&) = delete;

    // Appends a new default item and returns it.
    TPointFillItem* AddItem();
    void Clear() { FItems.clear(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the list: EListError.
    TPointFillItem* GetItem(int32_t index) const;

    void LoadFromStream(TStream& stream);
    // The items are written with ItemVersion (the fill type gives 2).
    void SaveToStream(TStream& stream, int32_t itemVersion) const;

    void Swap(TPointFill& other) { FItems.swap(other.FItems); }

private:
    std::vector<std::unique_ptr<TPointFillItem>> FItems;
};

// One family of parallel strokes.
class THatchStrokeItem {
public:
    THatchStrokeItem();
    THatchStrokeItem(const THatchStrokeItem&) = delete;
    THatchStrokeItem& operator=(const THatchStrokeItem&) = delete;

    // Radians in [0, 2 pi].
    double Angle() const { return FAngle; }
    // Distance between strokes, never negative.
    double Spacing() const { return FSpacing; }
    // The dash pattern of each stroke (empty: continuous).
    TLineType& GetLineType() const { return *FLineType; }
    TLightPos Origin;

    // Stores Value brought into [0, 2 pi] by whole turns; a value that is not a finite number raises
    // ECadError and changes nothing.
    void SetAngle(double value);
    // Stores the absolute value.
    void SetSpacing(double value) { FSpacing = float(value < 0 ? -value : value); }

    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    float FAngle = 0.7853982f;
    float FSpacing = 2.0f;
    std::unique_ptr<TLineType> FLineType;
};

// Angle brought into [0, 2 pi] by whole turns (a multiple of 2 pi above 0 gives 2 pi); the caller makes
// sure the angle is finite.
double NormalizeHatchAngle(double angle);

class THatchStroke {
public:
    THatchStroke() = default;
    THatchStroke(const THatchStroke&) = delete;
    THatchStroke& operator=(const THatchStroke&) = delete;

    THatchStrokeItem* AddItem();
    void Clear() { FItems.clear(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the list: EListError.
    THatchStrokeItem* GetItem(int32_t index) const;

    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

    void Swap(THatchStroke& other) { FItems.swap(other.FItems); }

private:
    std::vector<std::unique_ptr<THatchStrokeItem>> FItems;
};

class THatchColor {
public:
    // RGB, white by default.
    int32_t Color = 16777215;
    // The area is filled with Color only when true.
    bool Filled = false;

    void SetColor(int32_t value) { Color = value; }
    void SetFilled(bool value) { Filled = value; }

    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;
};

class TAreaFillType {
public:
    TAreaFillType();
    TAreaFillType(const TAreaFillType&) = delete;
    TAreaFillType& operator=(const TAreaFillType&) = delete;

    TPointFill& PointFill() const { return *FPointFill; }
    // Kept with the fill type; the fill does not draw it.
    TLineType& LineType() const { return *FLineType; }
    THatchStroke& HatchStroke() const { return *FHatchStroke; }
    THatchColor& HatchColor() const { return *FHatchColor; }

    // Empties the point fill, the hatch strokes and the line type and clears Filled (Color stays).
    void Clear();
    // A file that cannot be opened raises the file-open error.
    void LoadFromFile(const QString& fileName);
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

private:
    std::unique_ptr<TPointFill> FPointFill;
    std::unique_ptr<TLineType> FLineType;
    std::unique_ptr<THatchStroke> FHatchStroke;
    std::unique_ptr<THatchColor> FHatchColor;
};
