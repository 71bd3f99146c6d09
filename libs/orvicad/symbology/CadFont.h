// SHP stroke fonts: the characters (TShape) made of polylines with bulges (TShapePointArray), the font
// (TCadFont) and the text layout that measures texts and draws them through a CAD pen.
//
// Before a text is measured or drawn, "%%C" becomes U+2205 (diameter), "%%D" U+00B0 (degree) and
// "%%P" U+00B1 (plus-minus), in any letter case.
#pragma once

#include "orvicad/core/Array.h"
#include "orvicad/core/CadPen.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/core/OrvicadObject.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

// A point of a character's polyline. The bulge applies to the segment that starts at the point:
// tan of a quarter of the arc's sweep, positive counter-clockwise, 0 for a straight segment.
struct TShapePoint {
    double X = 0;
    double Y = 0;
    double Bulge = 0;
    bool operator==(const TShapePoint&) const = default;
};
static_assert(sizeof(TShapePoint) == 24);

// One polyline of a character: 24-byte records (X, Y, Bulge).
class TShapePointArray : public TArray {
public:
    TShapePointArray();
    int32_t AddPoint(const TShapePoint& p);
    TShapePoint GetPoint(int32_t index) const;
    void SetPoint(int32_t index, const TShapePoint& p);
};

// One character: its strokes and the pen position at its end (the advance to the next character).
class TShape : public TProtectedObject {
public:
    int32_t Code() const { return FCode; }
    void SetCode(int32_t code) { FCode = code; }
    // Not set by the compiler.
    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }

    // Appends a new empty polyline and returns it.
    TShapePointArray* AddPolyline();
    void Clear() { FPolylines.clear(); }
    int32_t PolylineCount() const { return int32_t(FPolylines.size()); }
    TShapePointArray* GetPolyline(int32_t index) const;

    double AdvanceX() const { return FAdvanceX; }
    double AdvanceY() const { return FAdvanceY; }
    // The vector scale at the end of the shape: the next character of a text is drawn at that scale.
    double EndScale() const { return FEndScale; }
    void SetEnd(double advanceX, double advanceY, double endScale);

private:
    int32_t FCode = -1;
    QString FName;
    std::vector<std::unique_ptr<TShapePointArray>> FPolylines;
    double FAdvanceX = 0;
    double FAdvanceY = 0;
    double FEndScale = 0;
};

// A compiled SHP font: its characters indexed by UTF-16 code.
class TCadFont {
public:
    // Text alignments of DrawText and GetAlignedOrigin.
    static constexpr int32_t taLeft = 0;
    static constexpr int32_t taCenter = 1;
    static constexpr int32_t taRight = 2;
    // Codes of the shapes the fallback is chosen from, in order of preference.
    static constexpr int32_t FallbackCodes[] = {63, 35, 36, 95, 42};

    TCadFont() = default;
    TCadFont(const TCadFont&) = delete;
    TCadFont& operator=(const TCadFont&) = delete;

    // Compiles the SHP file into this font. A missing file raises ECadError "Не удалось найти файл для
    // компиляции Shp шрифта."; compiler errors pass on, the font keeping what was made before them.
    void LoadFromFile(const QString& fileName);
    // Frees every shape (and forgets the fallback).
    void Clear();
    // Stores a new shape for Code (0..65535), replacing any shape there, and returns it.
    TShape* AddShape(int32_t code);
    // The shape of Code; none for a code without a character or outside the font.
    TShape* GetShape(int32_t code) const;
    // The highest code + 1.
    int32_t Count() const { return int32_t(FShapes.size()); }
    // The lookup of a shape by name that shape entities use: shapes are not named, so there is none (-1).
    int32_t ShapeIndexByName(const QString& name) const { return -1; }

    const QString& Name() const { return FName; }
    void SetName(const QString& name) { FName = name; }
    // The height of capital letters in shape units; the layout reads it as an unsigned 16-bit value.
    int32_t Above() const { return FAbove; }
    void SetAbove(int32_t above) { FAbove = above; }
    TShape* Fallback() const { return FFallback; }

    // True when the shape has no polyline with more than one point (nothing visible).
    static bool IsEmptyShape(const TShape* shape);
    // Fallback := the first shape among "?", "#", "$", "_", "*"; else the non-empty shape with the lowest
    // code; none when the font has no non-empty shape.
    void ChooseFallback();

    // Rect := (0, 0, width, Height), the width being the sum of the advances scaled to Height. When the
    // font has no shape to draw at all, Rect is left as it is.
    void GetTextBounds(const QString& text, TCadFrame& rect, double height, double widthFactor);
    // The width of the bounds (0 for a font with nothing to draw).
    double GetTextWidth(const QString& text, double height, double widthFactor);
    // Position moved back along (Cos, Sin) by nothing (left), half the width (centre) or the width
    // (right).
    void GetAlignedOrigin(const QString& text, const TCadPos& position, double sinA, double cosA, double height,
                          double widthFactor, int32_t align, TCadPos& origin);
    // Draws the text through the pen: Height is the capital height, Rotation and Oblique radians,
    // WidthFactor stretches the characters. The pen's model transform is restored afterwards, also when
    // drawing fails. Characters the font lacks are drawn as the fallback; nothing is drawn without one.
    void DrawText(const QString& text, TCadPen& pen, const TCadPos& position, double rotation, double height,
                  double widthFactor, double oblique, int32_t align);
    // Draws one character given as a byte of the OEM code page at the pen's current position, with one
    // shape unit Width wide and Height high, turned to the direction (Cos, Sin); the current position then
    // moves on by the character's advance.
    void DrawChar(uint8_t code, TCadPen& pen, double width, double height, double sinA, double cosA);

private:
    // The shape for a code of the text: its own or the fallback.
    const TShape* ShapeOrFallback(int32_t code) const;
    // Above as the layout reads it; a font without a capital height counts as 1 unit high.
    double LayoutAbove() const;

    std::vector<std::unique_ptr<TShape>> FShapes;
    int32_t FAbove = 1;
    TShape* FFallback = nullptr;
    QString FName;
};

// The text with its special sequences replaced ("%%C", "%%D", "%%P", any letter case).
QString ReplaceSpecialSequences(const QString& text);
