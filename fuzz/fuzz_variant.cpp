// A culvert record with its variants, as the project file holds it (TCulvert::LoadFromStream), read into a
// project of the installation's library plus the fuzz constructions (FuzzCulverts.h); then each loaded
// variant is checked and computed as the program does for the variant the user works on: its errors,
// warnings and notes (asked twice: the second answer must be the first), its layout with the layout
// dialogs answered as a designer confirms them (a layout found must leave sections and the calculation
// state), its lengths, levels, hydraulics and pit, and the tables of the reports (main indicators,
// works, blocks, hydraulics, pitching works). A message the program shows is a clean refusal.
//
// What one input may cost is bounded: records longer than MaxInput are not read and only the first
// MaxVariants variants are worked, so no input takes a second; every larger one is the same work again.
#include "FuzzCulverts.h"
#include "FuzzSupport.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr size_t MaxInput = 16 * 1024;
constexpr int32_t MaxVariants = 4;

// The errors, warnings and notes of a variant, in one list.
QStringList Checks(TCulvertVariant& v) {
    QStringList lines;
    v.CheckErrors(lines);
    lines << QStringLiteral("--");
    v.CheckWarnings(lines);
    lines << QStringLiteral("--");
    v.GetInfoMessages(lines);
    return lines;
}

void Table(TCulvertVariant& v, QString (TCulvertVariant::*structure)(),
           void (TCulvertVariant::*fill)(TArray&)) {
    const QString fields = (v.*structure)();
    TArray table(std::max(FieldListRecSize(fields), 1), nullptr);
    table.SetRecStructure(fields);
    (v.*fill)(table);
}

void Compute(TCulvertVariant& v) {
    (void)v.GetTotalLength();
    (void)v.GetSectionsLength();
    (void)v.GetEndsLength();
    (void)v.GetExtraLength();
    (void)v.GetInletEndPoint();
    (void)v.GetOutletEndPoint();
    (void)v.GetSoilCover();
    (void)v.GetUpperHeadLevel();
    (void)v.GetLowerHeadLevel();
    (void)v.GetFoundationBottomLevel();
    (void)v.GetHeadwaterLevel();
    (void)v.GetCriticalDepth();
    (void)v.GetPipeVelocity();
    (void)v.GetOutletVelocity();
    (void)v.GetPitVolume();
    Table(v, &TCulvertVariant::GetMainIndicatorsStructure, &TCulvertVariant::FillMainIndicators);
    Table(v, &TCulvertVariant::GetWorksQuantitiesStructure, &TCulvertVariant::FillWorksQuantities);
    Table(v, &TCulvertVariant::GetBlockSpecificationStructure, &TCulvertVariant::FillBlockSpecification);
    Table(v, &TCulvertVariant::GetHydraulicsStructure, &TCulvertVariant::FillHydraulics);
    Table(v, &TCulvertVariant::GetPitchingWorksStructure, &TCulvertVariant::FillPitchingWorks);
}

// Runs one step the program runs for the user: a message it shows is a clean refusal, and the steps
// after it still run, as the user goes on.
template <typename F> void Step(const F& step) {
    try {
        step();
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const std::shared_ptr<TCulvertConstructions> library = [] {
        fuzzculverts::Register();
        fuzzculverts::InstallLayoutAnswers();
        return fuzzculverts::LoadSharedLibrary(fuzzsupport::WriteTempFile(
            QStringLiteral("CulvertConstructions.ccl"), fuzzculverts::LibraryBytes()));
    }();
    if (size > MaxInput)
        return 0;
    ResetCulvertPrecisions();
    TCulvertProject project(library);
    TCulvert* culvert = project.GetCulverts().AddCulvert();
    try {
        TMemoryIStream in(fuzzsupport::Bytes(data, size));
        culvert->LoadFromStream(in);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        return 0;
    }
    const TCulvertVariants& variants = culvert->GetVariants();
    for (int32_t i = 0; i < variants.GetCount() && i < MaxVariants; ++i) {
        TCulvertVariant& v = *variants.GetVariant(i);
        Step([&] {
            const QStringList first = Checks(v);
            if (Checks(v) != first) {
                if (qEnvironmentVariableIsSet("VELTA_FUZZ_VERBOSE"))
                    std::fprintf(stderr, "first:\n%s\nagain:\n%s\n", qPrintable(first.join(QLatin1Char('\n'))),
                                 qPrintable(Checks(v).join(QLatin1Char('\n'))));
                fuzzsupport::Fail("a variant's checks answer differently when asked again");
            }
        });
        Step([&] {
            if (v.ApportionLength() && (v.CalcState() <= 0 || v.Segments().empty()))
                fuzzsupport::Fail("a layout found keeps no sections");
        });
        Step([&] { Compute(v); });
    }
    return 0;
}
