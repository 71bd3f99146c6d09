// The DWV drawing file: the bytes are read by TDrawing::LoadFromStream into a drawing made ready by
// Clear (a damaged file leaves it as it was); the model space is then painted through the measuring
// pen, and the drawing is saved and read again.
#include "FuzzSupport.h"

#include "orvicad/core/CadPen.h"
#include "orvicad/drawing/Drawings.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    fuzzsupport::LoadFonts();
    TDrawing drawing;
    drawing.Clear();
    try {
        TMemoryStream stream(fuzzsupport::Bytes(data, size));
        drawing.LoadFromStream(stream);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        return 0;
    }
    try {
        TDwgBlockTable& blocks = drawing.Blocks();
        for (int32_t i = 0; i < blocks.Count(); ++i)
            blocks.GetBlock(i)->UpdateExtents();
        if (TDwgBlock* space = drawing.ModelSpace()) {
            TNullPen pen;
            pen.ResetExtents(false);
            TPaint paint;
            paint.Pen = &pen;
            paint.Mode = 1;
            paint.Kind = 1;
            paint.ClipFrame = space->ExtentsValid() ? space->Extents() : TCadFrame{-1e6, -1e6, 1e6, 1e6};
            paint.PixelsPerUnit = 1;
            for (int32_t i = 0; i < space->Entities().Count(); ++i)
                space->Entities().GetEntity(i)->Paint(paint);
        }
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
    }
    TMemoryStream saved;
    drawing.SaveToStream(saved);
    saved.SetPosition(0);
    TDrawing again;
    again.Clear();
    try {
        again.LoadFromStream(saved);
    } catch (const Exception&) {
        fuzzsupport::Fail("a saved drawing does not load again");
    }
    return 0;
}
