// Triangulated surfaces. Byte 0 bit 0 picks the reader; the rest is the input:
//   0 an SFCF surface file given to TSurface::LoadFromFile (points, edges, triangles, structure lines
//     and the grid index); 1 the grid index stream loaded into the index of a small triangulated surface.
// After a load every triangle and edge is read, and points, edges and triangles are looked up through
// the index.
#include "FuzzSupport.h"

#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/SfcIndex.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

namespace {

TMrkRec Point(double x, double y, double z) {
    TMrkRec rec;
    rec.X = x;
    rec.Y = y;
    rec.Z = z;
    return rec;
}

void Use(TSurface& surface) {
    TMrkRec p1, p2, p3;
    for (int32_t i = 0; i < surface.TriangleCount() && i < 1024; ++i)
        surface.GetTrianglePoints(i, p1, p2, p3);
    for (int32_t i = 0; i < surface.RibCount() && i < 1024; ++i)
        surface.GetRibPoints(i, p1, p2);
    TSfcIndex& index = surface.Index();
    for (int32_t i = 0; i < surface.MarkerCount() && i < 256; ++i) {
        TMrkRec rec;
        surface.Markers().GetRecord(i, &rec);
        (void)index.FindMarker(TCadPos{rec.X, rec.Y});
        if (i > 0)
            (void)index.FindRib(i - 1, i);
    }
    (void)index.FindMarker(TCadPos{0.5, 0.5});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
    try {
        TSurface surface;
        surface.SetShowProgress(false);
        if (data[0] & 1) {
            for (int32_t i = 0; i < 9; ++i)
                surface.AddMarker(Point(i % 3 * 5.0, i / 3 * 5.0, i));
            surface.Triangulate(0, 5);
            TMemoryStream stream(bytes);
            surface.Index().LoadFromStream(stream);
        } else {
            surface.LoadFromFile(fuzzsupport::WriteTempFile(QStringLiteral("surface.sfc"), bytes));
        }
        Use(surface);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
    }
    return 0;
}
