// The elements a line mask lays along a polyline (dashes, cross strokes, dots, symbols placed along
// the line or once per segment), the symbol itself (a small drawing of shape items) with its bounds,
// scaling and conversion to light primitives and to drawing entities, and the list of placed copies
// of a symbol.
//
// Lengths are paper millimetres; converting to a drawing multiplies them by the scale denominator and
// divides by 1000.
//
// Stream forms (little-endian), after the common part Width (double), Color (int32), Gap (double):
//   1 dash:     Length (double)
//   2 stroke:   Above (double), Below (double)
//   3 dot:      nothing
//   255 symbol: int32 version (1), AlignToLine (byte), int32 item count, per item its int32 kind and
//               form, then Bounds as four raw doubles (Left, Bottom, Right, Top)
//   254 symbol per segment: the symbol's form, then Placement (byte)
#pragma once

#include "orvicad/core/CadTypes.h"
#include "orvicad/symbology/LineTypeShapeItems.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

class TDrawing;
class TDwgBlock;
class TEntitySet;

class TCustomShape {
public:
    TCustomShape() = default;
    virtual ~TCustomShape() = default;
    TCustomShape(const TCustomShape&) = delete;
    TCustomShape& operator=(const TCustomShape&) = delete;

    virtual int32_t GetKind() const = 0;
    // The virtual constructor: a new element of the same class with its defaults.
    virtual std::unique_ptr<TCustomShape> NewInstance() const = 0;
    virtual void SaveToStream(TStream& stream) const;
    // Reads the element's form into a new element and takes it over only when it is complete: a
    // damaged or short stream leaves this element as it was.
    void LoadFromStream(TStream& stream);

    // Distance from the end of this element to the start of the next.
    double Gap = 1.0;
    int32_t Color = 7;
    // Line width of the element.
    double Width = 0.2;

protected:
    // Reads the form into this (new) element.
    virtual void ReadForm(TStream& stream);
    // Takes over the fields of Source, an element of the same class.
    virtual void TakeOver(TCustomShape& source);
};

// A dash.
class TShapeLine : public TKinded<TShapeLine, TCustomShape, 1> {
public:
    double Length = 20.0;

    void SaveToStream(TStream& stream) const override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TCustomShape& source) override;
};

// A stroke across the line, reaching Below to the right and Above to the left of its direction.
class TShapeStroke : public TKinded<TShapeStroke, TCustomShape, 2> {
public:
    double Below = 0;
    double Above = 2.0;

    void SaveToStream(TStream& stream) const override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TCustomShape& source) override;
};

class TShapeDot : public TKinded<TShapeDot, TCustomShape, 3> {};

// A symbol: a list of shape items with their bounds.
class TShapeHardShape : public TKinded<TShapeHardShape, TCustomShape, 255> {
public:
    TShapeHardShape() = default;

    // True: a placed symbol turns with the segment it lies on.
    bool AlignToLine = true;
    TCadFrame Bounds;

    void SaveToStream(TStream& stream) const override;

    // A new item of class T with its defaults, appended.
    template <typename T> T* AddItem() {
        static_assert(std::is_base_of_v<TShapeItem, T>);
        auto item = std::make_unique<T>();
        T* result = item.get();
        FItems.push_back(std::move(item));
        return result;
    }
    // Appends an item made elsewhere.
    TShapeItem* AddItem(std::unique_ptr<TShapeItem> item);
    void Clear() { FItems.clear(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the list: EListError.
    TShapeItem* GetItem(int32_t index) const;

    // Bounds := the bounding frame of the items (zeros without items). Texts are measured with the font
    // manager's default font when there is one; otherwise a text counts Height per character.
    void CalcBounds();
    // Makes this symbol a copy of Source (through its stream form).
    void Assign(const TShapeHardShape& source);
    // Multiplies every coordinate and size of the items by Factor, then CalcBounds.
    void Scale(double factor);
    // Lines, arcs, circles and polylines as segments into Lines; dots into Dots. Texts and solids give
    // nothing.
    void ToLightPrimitives(TLightLineArray& lines, TLightPolyline& dots) const;
    // The counter-clockwise arc from StartAngle to EndAngle as 80 segments per full turn (at least one
    // for any sweep above 0; nothing for equal angles).
    static void ArcToLines(TLightLineArray& lines, const TLightPos& centre, double radius, double startAngle,
                           double endAngle);
    // Every item as drawing entities of colour BYBLOCK appended to EntitySet, lines drawn
    // ScaleDenominator * Width / 1000 wide (as polylines) when Width is not 0. The caller owns them.
    void ToEntities(TEntitySet& entitySet, int32_t scaleDenominator) const;
    // A new block of Drawing named Name (Name_1, Name_2 ... when the name is taken) holding the symbol's
    // entities at the drawing's scale; texts take the text style of the default font.
    TDwgBlock* ToBlock(TDrawing& drawing, const QString& name) const;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TCustomShape& source) override;

private:
    std::vector<std::unique_ptr<TShapeItem>> FItems;
};

// A symbol placed once per polyline segment: Placement 1 at Gap from the segment's start, 2 at Gap past
// its middle, 3 at Gap before its end.
class TShapeAttached : public TKinded<TShapeAttached, TCustomShape, 254, TShapeHardShape> {
public:
    TShapeAttached() { Gap = 0; }
    int32_t Placement = 1;

    void SaveToStream(TStream& stream) const override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TCustomShape& source) override;
};

// A new element of kind 1, 2, 3, 254 or 255; none for any other kind.
std::unique_ptr<TCustomShape> CreateShapeElement(int32_t kind);

// The placed copies of one symbol: per copy its position and its turn as (sine, cosine); an unturned
// copy has (0, 1).
class TShapeArray {
public:
    TShapeArray();
    TShapeArray(const TShapeArray&) = delete;
    TShapeArray& operator=(const TShapeArray&) = delete;

    TLightPosArray& Positions() const { return *FPositions; }
    TLightPosArray& Directions() const { return *FDirections; }
    TShapeHardShape& Shape() const { return *FShape; }
    int32_t Color() const { return FColor; }
    void SetColor(int32_t value) { FColor = value; }

    void AddCopy(const TLightPos& position, double sinA, double cosA);
    void GetCopy(int32_t index, TLightPos& position, double& sinA, double& cosA) const;
    void SetCopy(int32_t index, const TLightPos& position, double sinA, double cosA);
    int32_t CopyCount() const { return FPositions->RowCount(); }

private:
    std::unique_ptr<TLightPosArray> FPositions;
    std::unique_ptr<TLightPosArray> FDirections;
    std::unique_ptr<TShapeHardShape> FShape;
    int32_t FColor = -1;
};
