// The drawing's tables, entity collections and blocks. The drawing is made ready by Clear; byte 0
// (mod 8) picks what the stream loads into it:
//   0 line types, 1 styles, 2 layers, 3 complex lines, 4 complex areas, 5 the model space's entity
//   collection, 6 the block table and then ResolveInserts, 7 all of them in file order (line types,
//   styles, layers, complex lines, complex areas, blocks, then ResolveInserts).
// Byte 1 gives the drawing version being read (1 + b mod 9); the rest is the stream. After the load
// every block's extents are updated and the model space is painted (after a completed load) through the
// measuring pen.
#include "FuzzSupport.h"

#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/Drawings.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

namespace {

void Load(TDrawing& drawing, int which, TStream& stream) {
    switch (which) {
    case 0:
        drawing.LineTypes().LoadFromStream(stream);
        break;
    case 1:
        drawing.Styles().LoadFromStream(stream);
        break;
    case 2:
        drawing.Layers().LoadFromStream(stream);
        break;
    case 3:
        drawing.ComplexLines().LoadFromStream(stream);
        break;
    case 4:
        drawing.ComplexAreas().LoadFromStream(stream);
        break;
    case 5:
        drawing.ModelSpace()->Entities().LoadFromStream(stream);
        break;
    case 6:
        drawing.Blocks().LoadFromStream(stream);
        drawing.Blocks().ResolveInserts();
        break;
    default:
        drawing.LineTypes().LoadFromStream(stream);
        drawing.Styles().LoadFromStream(stream);
        drawing.Layers().LoadFromStream(stream);
        drawing.ComplexLines().LoadFromStream(stream);
        drawing.ComplexAreas().LoadFromStream(stream);
        drawing.Blocks().LoadFromStream(stream);
        drawing.Blocks().ResolveInserts();
        break;
    }
}

void PaintModelSpace(TDrawing& drawing) {
    TDwgBlockTable& blocks = drawing.Blocks();
    for (int32_t i = 0; i < blocks.Count(); ++i)
        blocks.GetBlock(i)->UpdateExtents();
    TDwgBlock* space = drawing.ModelSpace();
    if (!space)
        return;
    TNullPen pen;
    pen.ResetExtents(false);
    TPaint paint;
    paint.Pen = &pen;
    paint.Mode = 1;
    paint.Kind = 1;
    paint.ClipFrame = space->ExtentsValid() ? space->Extents() : TCadFrame{-1e6, -1e6, 1e6, 1e6};
    paint.PixelsPerUnit = 1;
    const TEntityCollection& entities = space->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i)
        entities.GetEntity(i)->Paint(paint);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    fuzzsupport::LoadFonts();
    if (size < 2)
        return 0;
    TDrawing drawing;
    drawing.Clear();
    drawing.SetReadVersion(1 + data[1] % 9);
    TMemoryStream stream(fuzzsupport::Bytes(data + 2, size - 2));
    try {
        Load(drawing, data[0] % 8, stream);
    } catch (const Exception& e) {
        // A clean refusal. A drawing whose blocks failed to resolve is one the program discards, so
        // only a completed load is painted.
        fuzzsupport::Refused(e);
        return 0;
    }
    try {
        PaintModelSpace(drawing);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A refused paint.
    }
    return 0;
}
