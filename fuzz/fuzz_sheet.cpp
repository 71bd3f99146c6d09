// One element of a variant's drawing sheet from a small input: byte 0 gives the scales (bits 0-1 the
// horizontal, bits 2-3 the vertical one, each 1:50, 1:100, 1:200 or 1:500) and the element (bits 4-7
// modulo 5: the longitudinal section, the plan, the inlet facade, the cross-section, the four tables); the
// rest is a culvert record with its variants as the project file holds it (TCulvert::LoadFromStream), read
// into a project of the installation's library plus the fuzz constructions (FuzzCulverts.h). The
// culvert's selected variant (the first when none is selected), when it is laid out, has the element drawn
// as the drawing sheet draws it, then the drawing written as DXF (FuzzCulverts.h, DrawVariant).
//
// What one input may cost is bounded: records longer than MaxInput are not read, one element of one
// variant is drawn (a whole sheet is five inputs' work), and a variant is drawn only when its sections are
// few and short enough and the pipe and its embankment keep near the road's axis (FuzzCulverts.h, Drawable: at
// most 200 sections and 200 m, the pipe's ends and the slopes within 100 m of the axis).
#include "FuzzCulverts.h"
#include "FuzzSupport.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

namespace {

constexpr size_t MaxInput = 16 * 1024;
constexpr double Scales[4] = {1.0 / 50, 1.0 / 100, 1.0 / 200, 1.0 / 500};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const std::shared_ptr<TCulvertConstructions> library = [] {
        fuzzculverts::Register();
        return fuzzculverts::LoadSharedLibrary(fuzzsupport::WriteTempFile(
            QStringLiteral("CulvertConstructions.ccl"), fuzzculverts::LibraryBytes()));
    }();
    if (size < 1 || size > MaxInput)
        return 0;
    ResetCulvertPrecisions();
    TCulvertProject project(library);
    TCulvert* culvert = project.GetCulverts().AddCulvert();
    try {
        TMemoryIStream in(fuzzsupport::Bytes(data + 1, size - 1));
        culvert->LoadFromStream(in);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        return 0;
    }
    const TCulvertVariants& variants = culvert->GetVariants();
    if (variants.GetCount() == 0)
        return 0;
    const int32_t selected = culvert->SelectedIndex();
    TCulvertVariant& v = *variants.GetVariant(selected >= 0 && selected < variants.GetCount() ? selected : 0);
    if (v.CalcState() <= 0 || !fuzzculverts::Drawable(v))
        return 0;
    const auto element = fuzzculverts::TSheetElement((data[0] >> 4) % fuzzculverts::SheetElementCount);
    fuzzculverts::DrawVariant(v, element, element, Scales[data[0] & 3], Scales[(data[0] >> 2) & 3]);
    return 0;
}
