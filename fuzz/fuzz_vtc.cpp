// The project file (".vtc"): the bytes are read by TCulvertProject::LoadFromStream, which reads the culvert
// records and through them the variant records (current and older forms, obsolete construction GUIDs
// included), with a library of constructions whose variants wrap the base record or the reconstruction
// record as the culvert families do. A refused file must leave the process-wide precisions as they were;
// a loaded project is walked (a reconstruction's values derived from its ends and dismantled blocks
// included), saved, loaded again and must then be saved to the same bytes. The library is read once and
// shared by the projects of every input; checking, computing and drawing the loaded variants are the
// work of fuzz_variant and fuzz_sheet.
#include "FuzzCulverts.h"
#include "FuzzSupport.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

namespace {

// A mark the loads must not change unless they succeed.
constexpr int32_t MarkedPrecision = 7;

QByteArray Saved(TCulvertProject& project) {
    TMemoryIStream stream;
    project.SaveToStream(stream, TCulvertProject::SaveAsVersion);
    return stream.Data();
}

void Walk(TCulvertProject& project) {
    for (int32_t i = 0; i < project.GetCulverts().GetCount(); ++i) {
        TCulvert* culvert = project.GetCulverts().GetCulvert(i);
        (void)culvert->GetFillHeight(0);
        (void)culvert->GetCrownWidth();
        const TCulvertVariants& variants = culvert->GetVariants();
        if (variants.GetCount() > 0 &&
            (culvert->SelectedIndex() < 0 || culvert->SelectedIndex() >= variants.GetCount()))
            fuzzsupport::Fail("a loaded culvert selects no variant of its list");
        for (int32_t j = 0; j < variants.GetCount(); ++j) {
            TCulvertVariant* variant = variants.GetVariant(j);
            if (variant->CalcState() <= 0 && !variant->Segments().empty())
                fuzzsupport::Fail("a variant that is not laid out keeps sections");
            (void)variant->GetName();
            (void)variant->GetCulvert();
            if (auto* r = dynamic_cast<TReconstructingCulvertVariant*>(variant)) {
                // The lengths of a real family's variant look its rows up in the library, which may refuse
                // with the program's message as the program shows it.
                try {
                    (void)r->GetChannel();
                    (void)r->GetExistingLength();
                    (void)r->GetKeptLength();
                    (void)r->GetTotalLength();
                    (void)r->GetSectionsLength();
                    (void)r->GetLeftWingBlockLength();
                    (void)r->GetRightPortalBlockLength();
                } catch (const Exception&) {
                }
            }
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const std::shared_ptr<TCulvertConstructions> library = [] {
        fuzzculverts::Register();
        return fuzzculverts::LoadSharedLibrary(fuzzsupport::WriteTempFile(
            QStringLiteral("CulvertConstructions.ccl"), fuzzculverts::LibraryBytes()));
    }();
    ResetCulvertPrecisions();
    CulvertPrecisions().CoordPrec = MarkedPrecision;

    TCulvertProject project(library);
    if (project.Library().Count() <= int32_t(fuzzculverts::Guids().size()))
        fuzzsupport::Fail("the fuzz library did not load");
    try {
        TMemoryIStream in(fuzzsupport::Bytes(data, size));
        project.LoadFromStream(in);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        if (CulvertPrecisions().CoordPrec != MarkedPrecision)
            fuzzsupport::Fail("a refused project changed the precisions");
        return 0;
    }
    Walk(project);
    const QByteArray saved = Saved(project);
    TCulvertProject again(library);
    try {
        TMemoryIStream in(saved);
        again.LoadFromStream(in);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        fuzzsupport::Fail("a saved project does not load again");
    }
    if (Saved(again) != saved)
        fuzzsupport::Fail("a saved project loads into another project");
    return 0;
}
