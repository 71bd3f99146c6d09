// The primitives a symbol is built of: lines, dots, texts, arcs, circles, polylines and solids, in single
// precision with angles in radians, each with its kind code and stream form.
//
// Stream forms (little-endian, singles and light points as 4-byte floats):
//   1 line:     P2, P1
//   2 dot:      Pos
//   3 text:     Pos, Text (int32 byte count + windows-1251 bytes), Height, Angle
//   4 arc:      Radius, Centre, StartAngle, EndAngle
//   5 circle:   Radius, Centre
//   6 polyline: int32 record size 8, int32 count, the points
//   7 solid:    corners 0, 1, 3, 2
#pragma once

#include "orvicad/symbology/KindedClass.h"
#include "orvicad/symbology/LineTypeGlb.h"

#include <QString>
#include <cstdint>
#include <memory>

class TShapeItem {
public:
    TShapeItem() = default;
    virtual ~TShapeItem() = default;
    TShapeItem(const TShapeItem&) = delete;
    TShapeItem& operator=(const TShapeItem&) = delete;

    virtual int32_t GetKind() const = 0;
    // The virtual constructor: a new item of the same class with its defaults.
    virtual std::unique_ptr<TShapeItem> NewInstance() const = 0;
    virtual void SaveToStream(TStream& stream) const = 0;
    // Reads the item's form into a new item and takes it over only when it is complete, so that a
    // short stream leaves this item as it was.
    void LoadFromStream(TStream& stream);
    // Multiplies every coordinate and size by Factor.
    virtual void Scale(double factor) = 0;

protected:
    // Reads the form into this (new) item.
    virtual void ReadForm(TStream& stream) = 0;
    // Takes over the fields of Source, an item of the same class.
    virtual void TakeOver(TShapeItem& source) = 0;
};

// A new item of kind 1..7; none for any other kind.
std::unique_ptr<TShapeItem> CreateShapeItem(int32_t kind);

// The segment from P2 to P1.
class TShapeItemLine : public TKinded<TShapeItemLine, TShapeItem, 1> {
public:
    TLightPos P1;
    TLightPos P2;

    void SaveToStream(TStream& stream) const override;
    void Scale(double factor) override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TShapeItem& source) override;
};

class TShapeItemDot : public TKinded<TShapeItemDot, TShapeItem, 2> {
public:
    TLightPos Pos;

    void SaveToStream(TStream& stream) const override;
    void Scale(double factor) override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TShapeItem& source) override;
};

class TShapeItemText : public TKinded<TShapeItemText, TShapeItem, 3> {
public:
    float Height = 1.0f;
    // Radians.
    float Angle = 0;
    QString Text;
    TLightPos Pos;

    void SaveToStream(TStream& stream) const override;
    void Scale(double factor) override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TShapeItem& source) override;
};

class TShapeItemCircle : public TKinded<TShapeItemCircle, TShapeItem, 5> {
public:
    float Radius = 0;
    TLightPos Centre;

    void SaveToStream(TStream& stream) const override;
    void Scale(double factor) override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TShapeItem& source) override;
};

// A counter-clockwise arc from StartAngle to EndAngle (radians). A new arc ends at 180.0 as the stored
// form has it (bytes 00 00 34 43), a value in radians that is far past a full turn.
class TShapeItemArc : public TKinded<TShapeItemArc, TShapeItem, 4, TShapeItemCircle> {
public:
    float StartAngle = 0;
    float EndAngle = 180.0f;

    void SaveToStream(TStream& stream) const override;
    // EndAngle - StartAngle, or 2 pi - |EndAngle - StartAngle| when EndAngle < StartAngle.
    double Sweep() const;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TShapeItem& source) override;
};

// The sweep of a counter-clockwise arc: End - Start, or 2 pi - |End - Start| when End < Start.
double ArcSweep(double startAngle, double endAngle);

class TShapeItemPolyline : public TKinded<TShapeItemPolyline, TShapeItem, 6> {
public:
    TShapeItemPolyline();

    TLightPosArray& Points() const { return *FPoints; }
    int32_t AddPoint(const TLightPos& p) { return FPoints->Add(p); }
    TLightPos GetPoint(int32_t index) const { return FPoints->GetPoint(index); }
    void SetPoint(int32_t index, const TLightPos& p) { FPoints->SetPoint(index, p); }
    int32_t PointCount() const { return FPoints->RowCount(); }
    void Clear() { FPoints->Clear(); }

    void SaveToStream(TStream& stream) const override;
    void Scale(double factor) override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TShapeItem& source) override;

private:
    std::unique_ptr<TLightPosArray> FPoints;
};

// A filled quadrilateral. Its four corners are kept in double precision; every SetCorner recomputes
// Height, Width and Centre from their bounding frame.
class TShapeItemSolid : public TKinded<TShapeItemSolid, TShapeItem, 7> {
public:
    TShapeItemSolid();

    double Height() const { return FHeight; }
    double Width() const { return FWidth; }
    const TLightPos& Centre() const { return FCentre; }
    const TPosArray& Corners() const { return *FCorners; }
    // Index 0..3; anything else is the array's index error.
    TLightPos GetCorner(int32_t index) const;
    void SetCorner(int32_t index, const TLightPos& p);

    void SaveToStream(TStream& stream) const override;
    void Scale(double factor) override;

protected:
    void ReadForm(TStream& stream) override;
    void TakeOver(TShapeItem& source) override;

private:
    void UpdateDerived();

    float FHeight = 0;
    float FWidth = 0;
    TLightPos FCentre;
    std::unique_ptr<TPosArray> FCorners;
};
