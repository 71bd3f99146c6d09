// SHP fonts: the bytes are an SHP font file given to TCadFont::LoadFromFile (a failing compile keeps
// what was made before it), then a text in Latin and Cyrillic with the special sequences is measured
// and drawn through the measuring pen at each alignment.
#include "FuzzSupport.h"

#include "orvicad/core/CadPen.h"
#include "orvicad/symbology/CadFont.h"
#include "qfc/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    const QString path =
        fuzzsupport::WriteTempFile(QStringLiteral("font.shp"), fuzzsupport::Bytes(data, size));
    TCadFont font;
    try {
        font.LoadFromFile(path);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal.
    }
    try {
        font.ChooseFallback();
        const QString text = QStringLiteral("AZaz09 ПК12+34 %%c%%d%%p ?#");
        TCadFrame bounds;
        font.GetTextBounds(text, bounds, 2.5, 0.8);
        (void)font.GetTextWidth(text, 2.5, 1.0);
        TNullPen pen;
        pen.ResetExtents(false);
        for (int32_t align : {TCadFont::taLeft, TCadFont::taCenter, TCadFont::taRight})
            font.DrawText(text, pen, TCadPos{10, 20}, 0.3, 2.5, 0.8, 0.1, align);
        pen.MoveTo(TCadPos{0, 0});
        for (int code = 32; code < 256; code += 7)
            font.DrawChar(uint8_t(code), pen, 1.0, 1.0, 0.0, 1.0);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A refused drawing.
    }
    return 0;
}
