// The DXF forms of the entity classes: the common header, then each kind's groups.
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/CadFont.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double RadToDeg = 180.0 / std::numbers::pi;

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void TDwgLine::WriteDxf(TDxfWriter& writer) {
    WriteDxfHeader(writer, QStringLiteral("LINE"));
    writer.WritePoint3(10, StartPoint());
    writer.WritePoint3(11, EndPoint());
}

void TDwgPoint::WriteDxf(TDxfWriter& writer) {
    WriteDxfHeader(writer, QStringLiteral("POINT"));
    writer.WritePoint3(10, Point());
}

void TDwgCircle::WriteDxf(TDxfWriter& writer) {
    WriteDxfHeader(writer, QStringLiteral("CIRCLE"));
    writer.WritePoint3(10, Center());
    writer.WriteFloat(40, Radius());
}

void TDwgArc::WriteDxf(TDxfWriter& writer) {
    WriteDxfHeader(writer, QStringLiteral("ARC"));
    writer.WritePoint3(10, Center());
    writer.WriteFloat(40, Radius());
    writer.WriteFloat(50, StartAngle() * RadToDeg);
    writer.WriteFloat(51, EndAngle() * RadToDeg);
}

void TDwgSolid::WriteDxf(TDxfWriter& writer) {
    WriteDxfHeader(writer, QStringLiteral("SOLID"));
    // The DXF order of a solid's corners is 0, 1, 3, 2.
    const int32_t order[4] = {0, 1, 3, 2};
    for (int32_t i = 0; i < 4; ++i)
        writer.WritePoint3(10 + i, GetCorner(order[i]));
}

void TDwgShape::WriteDxf(TDxfWriter& writer) {
    WriteDxfHeader(writer, QStringLiteral("SHAPE"));
    writer.WritePoint3(10, Position());
    writer.WriteFloat(40, Size());
    writer.WriteString(2, Name());
    writer.WriteFloat(50, Rotation() * RadToDeg);
}

void TDwgPolyLine::WriteDxf(TDxfWriter& writer) {
    // A polyline needs two vertices; a degenerate one is left out rather than written as a POLYLINE
    // that readers would refuse.
    const int32_t count = VertexCount();
    if (count < 2)
        return;
    WriteDxfHeader(writer, QStringLiteral("POLYLINE"));
    writer.WriteInt(66, 1);
    if (IsClosed())
        writer.WriteInt(70, 1);
    if (Width() > 0) {
        writer.WriteFloat(40, Width());
        writer.WriteFloat(41, Width());
    }
    writer.WritePoint(10, 0, 0, GetVertex(0).Z);
    for (int32_t i = 0; i < count; ++i) {
        const TDwgVertex v = GetVertex(i);
        WriteDxfHeader(writer, QStringLiteral("VERTEX"));
        writer.WritePoint(10, v.X, v.Y, v.Z);
        if (v.Bulge != 0)
            writer.WriteFloat(42, v.Bulge);
    }
    writer.WriteString(0, QStringLiteral("SEQEND"));
    writer.WriteString(8, LayerDxfName(writer));
}

void TDwgPolyLine::PrefetchDxf(int32_t step) const {
    if (step == 0) {
        const char* const array = reinterpret_cast<const char*>(FVertices.get());
        for (size_t offset = 0; offset < sizeof(TDwgPosArray); offset += 64)
            __builtin_prefetch(array + offset);
    } else {
        // Further vertices follow in order, which the processor fetches ahead by itself.
        FVertices->PrefetchRecords(256);
    }
}

void TDwgText::WriteDxf(TDxfWriter& writer) {
    WriteDxfHeader(writer, QStringLiteral("TEXT"));
    // DXF places a text by the left end of its base line.
    const TCadPos start = BaseLineStart();
    writer.WritePoint(10, start.X, start.Y, Position().Z);
    writer.WriteFloat(40, Height());
    writer.WriteString(1, Text());
    writer.WriteFloat(50, Rotation() * RadToDeg);
    writer.WriteFloat(41, WidthFactor());
    writer.WriteFloat(51, ObliqueAngle() * RadToDeg);
    const TDwgStyle* style = GetStyle();
    if (style && !SameName(style->Name(), QStringLiteral("STANDARD")))
        writer.WriteString(7, writer.Names().Get(style, style->GetCaption()));
}

bool TDwgText::ReadyForDxfThread() {
    const TDwgStyle* style = GetStyle();
    TCadFont* font = style ? style->Font() : nullptr;
    if (!font)
        return true;
    if (!font->Fallback())
        font->ChooseFallback();
    return font->Fallback() != nullptr;
}

void TDwgInsBlock::WriteDxf(TDxfWriter& writer) {
    // An insert of no block would name a block the file does not have.
    if (!Block())
        return;
    WriteDxfHeader(writer, QStringLiteral("INSERT"));
    writer.WriteString(2, writer.Names().Get(Block(), DxfName(Block()->GetCaption())));
    writer.WritePoint3(10, InsertPoint());
    writer.WriteFloat(41, Scale());
    writer.WriteFloat(42, Scale());
    writer.WriteFloat(43, Scale());
    writer.WriteFloat(50, Rotation() * RadToDeg);
}

int64_t ClothoidDxfSteps(double startLength, double endLength, double endRadius) {
    const double length = endLength - startLength;
    if (!(length > 0))
        return 0;
    // One step per unit of length (at least 8), but no more than the chord tolerance needs: a chord of
    // length h on curvature k stands off the arc by h^2 k / 8. The curvature grows along the spiral,
    // k = L / A^2 = L / (EndRadius x EndLength), so it is largest at the piece's far end.
    constexpr double ChordTolerance = 1e-3;
    constexpr double MaxSteps = 1e6;
    const double byLength = std::min(std::floor(length) + 1, MaxSteps);
    const double parameter = endRadius * endLength;
    const double curvature =
        parameter != 0 ? std::fabs(std::max(std::fabs(startLength), std::fabs(endLength)) / parameter) : 0;
    const double byTolerance = std::ceil(length * std::sqrt(curvature / (8 * ChordTolerance)));
    const double steps = std::isfinite(byTolerance) ? std::min(byLength, byTolerance) : byLength;
    return std::max<int64_t>(8, int64_t(steps));
}

void TDwgClothoid::WriteDxf(TDxfWriter& writer) {
    // A clothoid of no length has no vertices; it is left out rather than written as a POLYLINE
    // without vertices or end.
    const double length = EndLength() - StartLength();
    if (!(length > 0))
        return;
    WriteDxfHeader(writer, QStringLiteral("POLYLINE"));
    writer.WriteInt(66, 1);
    const int64_t n = ClothoidDxfSteps(StartLength(), EndLength(), EndRadius());
    for (int64_t k = 0; k <= n; ++k) {
        const TCadPos p = ClothoidPointAt(StartLength() + double(k) * length / double(n));
        WriteDxfHeader(writer, QStringLiteral("VERTEX"));
        writer.WritePoint(10, p.X, p.Y, 0);
    }
    writer.WriteString(0, QStringLiteral("SEQEND"));
    writer.WriteString(8, LayerDxfName(writer));
}
