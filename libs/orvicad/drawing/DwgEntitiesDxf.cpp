// The DXF forms of the entity classes: the common header, then each kind's groups.
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DxfFiles.h"

#include <numbers>

namespace {

constexpr double RadToDeg = 180.0 / std::numbers::pi;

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
    writer.WriteString(8, LayerDxfName());
}
