/*
 * Moves single-precision points and segments between memory, streams and double-precision
 * geometry, and finds or makes the text style for a font. Points and segments are packed records,
 * so they pass to streams and containers as raw bytes. The two record arrays give TSimpleArray
 * their record size and add only typed access, while the polyline list owns its polylines and
 * hands out plain pointers to them. Precision is lost on the way into a single, not on the way
 * back.
 */
#include "orvicad/symbology/LineTypeGlb.h"

#include "orvicad/core/ArrayRecord.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/drawing/Drawings.h"
#include "qfc/Exception.h"

#include <cstring>

// The stored forms are little-endian; the records are copied as they lie in memory, which the build's
// targets (x86-64, little-endian ARM) share.
static_assert(sizeof(float) == 4);

TLightPos ReadLightPos(TStream& stream) {
    TLightPos p;
    stream.ReadBuffer(&p, sizeof p);
    return p;
}

void WriteLightPos(TStream& stream, const TLightPos& p) {
    stream.WriteBuffer(&p, sizeof p);
}

double ReadSingle(TStream& stream) {
    float value = 0;
    stream.ReadBuffer(&value, sizeof value);
    return value;
}

void WriteSingle(TStream& stream, double value) {
    const float single = float(value);
    stream.WriteBuffer(&single, sizeof single);
}

TCadPos LightPosToPos(const TLightPos& p) {
    return TCadPos{p.X, p.Y};
}

// A single keeps 24 significant bits, so large coordinates lose their last digits: 16777217
// becomes 16777216.
TLightPos PosToLightPos(const TCadPos& p) {
    return TLightPos{float(p.X), float(p.Y)};
}

TLightPos MakeLightPos(double x, double y) {
    return TLightPos{float(x), float(y)};
}

TLightLine MakeLightLine(const TLightPos& start, const TLightPos& end) {
    return TLightLine{start, end};
}

// --- containers

TLightPolyline::TLightPolyline() : TSimpleArray(sizeof(TLightPos), nullptr) {}

int32_t TLightPolyline::Add(const TLightPos& p) {
    return TSimpleArray::Add(&p);
}

void TLightPolyline::GetPoint(int32_t index, TLightPos& p) const {
    GetRecord(index, &p);
}

TLightPos TLightPolyline::GetPoint(int32_t index) const {
    return RecordAt<TLightPos>(*this, index);
}

void TLightPolyline::SetPoint(int32_t index, const TLightPos& p) {
    SetRecord(index, &p);
}

TLightLineArray::TLightLineArray() : TSimpleArray(sizeof(TLightLine), nullptr) {}

int32_t TLightLineArray::Add(const TLightLine& line) {
    return TSimpleArray::Add(&line);
}

void TLightLineArray::GetLine(int32_t index, TLightLine& line) const {
    GetRecord(index, &line);
}

TLightLine TLightLineArray::GetLine(int32_t index) const {
    return RecordAt<TLightLine>(*this, index);
}

void TLightLineArray::SetLine(int32_t index, const TLightLine& line) {
    SetRecord(index, &line);
}

TPolygonArray::TPolygonArray() : FPoints(std::make_unique<TPosArray>()) {}

TLightPolyline* TLightPolylineArray::AddPolyline() {
    // The list keeps ownership. A returned pointer survives later additions, because a growing
    // vector moves the owning pointers and not the polylines; Clear ends it.
    return AppendOwned(FItems, std::make_unique<TLightPolyline>());
}

TLightPolyline* TLightPolylineArray::GetPolyline(int32_t index) const {
    return OwnedItemAt(FItems, index);
}

// --- drawing helpers

QString GetTextStyleForFont(TDrawing& drawing, const QString& fontName) {
    TDwgStyleTable& styles = drawing.Styles();
    const QString wanted = fontName.toUpper();
    for (int32_t i = 0; i < styles.Count(); ++i) {
        TDwgStyle* style = styles.GetStyle(i);
        if (style->ResolvedFontName().toUpper() == wanted)
            return style->GetCaption();
    }
    // Each name tried is taken by a style, so a free one turns up within Count + 1 tries.
    QString name;
    // With fontName txt and a style txt0 already present, the second try gives txt1; the number is
    // joined to the bare font name each time.
    for (int32_t n = 0;; ++n) {
        name = fontName + QString::number(n);
        if (!styles.FindStyle(name))
            break;
    }
    // The font is stored in the same upper-case form that the search above compares.
    styles.AddStyle(name, wanted, 0);
    return name;
}
