// Complex line types and area fill types (".qfat" pattern files). Byte 0 (mod 3) picks the reader; the
// rest is the input:
//   0 a line type ("SHLT") loaded from the stream, then laid along a polyline by the line-type drawer;
//   1 an area fill type loaded from the stream, then drawn inside a contour with a hole by the
//     area-fill drawer; 2 a pattern file given to the drawing builder's HatchFromFile, whose block is
//     then painted through the measuring pen.
#include "FuzzSupport.h"

#include "orvicad/core/CadPen.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/AreaFillTypeDrawer.h"
#include "orvicad/symbology/ComplexCash.h"
#include "orvicad/symbology/LineType.h"
#include "orvicad/symbology/LineTypeDrawer.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include <initializer_list>

namespace {

void AddPoints(TPosArray& array, std::initializer_list<TCadPos> points) {
    for (const TCadPos& p : points)
        array.AddPos(p);
}

void RunLineType(const QByteArray& bytes) {
    TLineType lineType;
    TMemoryStream stream(bytes);
    lineType.LoadFromStream(stream);
    TPosArray points;
    AddPoints(points, {{0, 0}, {20, 0}, {20, 15}, {5, 25}});
    TComplexCash cash;
    TLineTypeDrawer drawer;
    drawer.Draw(cash, points, lineType);
}

void RunFill(const QByteArray& bytes) {
    TAreaFillType fill;
    TMemoryStream stream(bytes);
    fill.LoadFromStream(stream);
    TPosArray contour;
    AddPoints(contour, {{0, 0}, {6, 0}, {6, 4}, {0, 4}});
    TQocPosArrayContainer holes;
    AddPoints(*holes.Add(), {{2, 1}, {3, 1}, {3, 2}, {2, 2}});
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    drawer.Angle = 0.3;
    drawer.DrawFill(cash, contour, fill, &holes);
}

void RunHatchFile(const QByteArray& bytes) {
    fuzzsupport::LoadFonts();
    const QString path = fuzzsupport::WriteTempFile(QStringLiteral("pattern.qfat"), bytes);
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TPosArray contour;
    AddPoints(contour, {{0, 0}, {6, 0}, {6, 4}, {0, 4}});
    maker.HatchFromFile(contour, path, 1, 0.3);
    TDwgBlock* space = drawing.ModelSpace();
    TNullPen pen;
    pen.ResetExtents(false);
    TPaint paint;
    paint.Pen = &pen;
    paint.PixelsPerUnit = 1;
    for (int32_t i = 0; i < space->Entities().Count(); ++i)
        space->Entities().GetEntity(i)->Paint(paint);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0:
            RunLineType(bytes);
            break;
        case 1:
            RunFill(bytes);
            break;
        default:
            RunHatchFile(bytes);
            break;
        }
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
    }
    return 0;
}
