// The culvert classes that the project-file fuzz target and its seeds share: a construction of any GUID
// that offers a few hole sizes and makes a variant wrapping the base record with a field of its own, as
// the culvert families do; a construction whose variants are reconstructing variants wrapping the
// reconstruction record likewise; their registration for the GUIDs below that no culvert family of the
// program registers, with the steps of the obsolete construction GUIDs, and the program's own classes
// for the rest (the one registration entry point), so that their records reach the real readers; and a
// constructions library holding one construction of each GUID.
#pragma once

#include "FuzzSupport.h"
#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/corrugated/GofferedSheetLayout.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/round/RoundCulvertLayoutChooser.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsObsoleteGuids.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QByteArray>
#include <QFile>
#include <QUuid>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace fuzzculverts {

// A construction type of the fuzz classes only.
inline const QUuid OwnGuid = QUuid::fromString(u"{7C2D5E18-0B4A-4F93-A6E1-3D8B9C0F2A64}");
// The reconstructing construction type of the fuzz classes.
inline const QUuid ReconstructingGuid = QUuid::fromString(u"{7C2D5E18-0B4A-4F93-A6E1-3D8B9C0F2A65}");

// A variant whose record is the base record (written with version 10) followed by one flag byte, which
// the steps of the obsolete GUIDs set; it lays itself out into fixed sections.
class TFuzzVariant : public TCulvertVariant {
public:
    using TCulvertVariant::TCulvertVariant;
    uint8_t Flags = 0;
    int32_t GetObjectVersion() const override { return 10; }
    // Three sections of 2 m and one of 1 m.
    TCulvertSegments LayoutSections(int32_t) override { return {{2.0, 3, 0}, {1.0, 1, 0}}; }
    void SaveToStream(IStream& stream, int32_t version) override {
        TCulvertVariant::SaveToStream(stream, version);
        WriteIStreamByte(stream, Flags);
    }
    void LoadFromStream(IStream& stream) override {
        if (LoadBaseRecord(stream) >= 10)
            Flags = ReadIStreamByte(stream);
    }
};

class TFuzzConstruction : public TCulvertConstruction {
public:
    explicit TFuzzConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        return {0.75, 1.0, 1.5, 2.0, 3.0};
    }
    uint8_t GetMaxHoleCount() override { return 3; }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TFuzzVariant>(owner);
    }

private:
    QUuid FGuid;
};

// A reconstructing variant whose record is the reconstruction record (written with version 10)
// followed by one flag byte; a reconstruction lays itself out into new sections at both ends.
class TFuzzReconstructingVariant : public TReconstructingCulvertVariant {
public:
    using TReconstructingCulvertVariant::TReconstructingCulvertVariant;
    uint8_t Flags = 0;
    int32_t GetObjectVersion() const override { return 10; }
    TCulvertSegments LayoutSections(int32_t) override {
        if (IsReconstruction())
            return {{-2.0, 1, 0}, {2.0, 2, 0}};
        return {{2.0, 3, 0}, {1.0, 1, 0}};
    }
    void SaveToStream(IStream& stream, int32_t version) override {
        TReconstructingCulvertVariant::SaveToStream(stream, version);
        WriteIStreamByte(stream, Flags);
    }
    void LoadFromStream(IStream& stream) override {
        if (LoadReconstructionRecord(stream) >= 10)
            Flags = ReadIStreamByte(stream);
    }
};

class TFuzzReconstructingConstruction : public TFuzzConstruction {
public:
    using TFuzzConstruction::TFuzzConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TFuzzReconstructingVariant>(owner);
    }
};

// The construction types of the library: the fuzz classes' own and reconstructing ones, the box culvert
// and the box culvert of series 179_94 (the program's classes), the round pipe without foundation (which
// the older records treat apart) and the two corrugated constructions that replace obsolete GUIDs.
inline std::vector<QUuid> Guids() {
    return {OwnGuid,
            ReconstructingGuid,
            culvertguids::BoxCulvertConstruction,
            culvertguids::UnfoundationRoundCulvertConstruction,
            culvertguids::GofferedRoundCulvertConstruction187,
            culvertguids::GofferedRoundCulvertConstructionGeneral};
}

// Registers the fuzz classes for every GUID and a hook for every step of the obsolete GUIDs, then every
// culvert family's classes and hooks over them.
inline void Register() {
    for (const QUuid& guid : Guids())
        RegisterCulvertConstruction(guid, [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
            if (g == ReconstructingGuid)
                return std::make_unique<TFuzzReconstructingConstruction>(g);
            return std::make_unique<TFuzzConstruction>(g);
        });
    for (const TObsoleteConstruction& row : ObsoleteConstructions())
        for (const TObsoleteConstruction::TStep& step : row.Steps) {
            // Series 179_94's step is its real class's, registered with the families below.
            if (row.ConstructionGuid == culvertguids::BoxCulvertConstruction179_94)
                continue;
            RegisterObsoleteVariantHook(row.ConstructionGuid, step.Step,
                                        [s = step.Step](TCulvertVariant& variant, uint8_t flag) {
                                            TFuzzVariant& v = ObsoleteVariantAs<TFuzzVariant>(variant, s);
                                            v.Flags = uint8_t((v.Flags << 1) | (flag & 1));
                                        });
        }
    RegisterCulvertFamilies();
}

// The library file's bytes (the classes registered first): the installation's library the build compiled,
// with the real families' constructions and rows, and a construction of each GUID above it lacks.
inline QByteArray LibraryBytes() {
    TCulvertConstructions library;
    if (!library.LoadFromFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl")))
        fuzzsupport::Fail("the installation's library does not load");
    for (const QUuid& guid : Guids())
        if (!library.FindChild(guid))
            library.AddChild(library.CreateChildForGUID(guid));
    TMemoryIStream stream;
    library.SaveToStream(stream);
    return stream.Data();
}

// The layout dialogs answered as a designer confirms them: the standard round pipe's section lengths with
// all three ticked (3, 4.01 and 5.01 m), the pipe without foundation's layout with the optimal option; the
// box layout with its first option (sections
// of 3.02 m; links of 1 m in the northern build); the general corrugated pipe's sheet width with the first
// one offered (910 mm), series 187 and 114 their sheet length with the optimal one and the profile
// offered; the steep-slope layout with both section lengths, stepped by sections.
class TRoundLayoutAnswer : public TRoundCulvertLayoutChooser {
public:
    std::optional<TRoundSectionChoice> ChooseSectionLengths() override { return TRoundSectionChoice{true, true, true}; }
    std::optional<int32_t> ChooseUnfoundationLayout(bool) override { return 2; }
};

class TBoxFirstLayout : public TBoxCulvertLayoutChooser {
public:
    std::optional<int32_t> ChooseOrdinaryLayout(bool) override { return 0; }
    std::optional<TBoxNorthernLayout> ChooseNorthernLayout(bool) override { return TBoxNorthernLayout{0, 0}; }
    std::optional<int32_t> ChoosePlainLayout() override { return 0; }
};

class TFirstSheetLayout : public TGofferedSheetLayoutChooser {
public:
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion&) override { return 0; }
    std::optional<TGofferedSheetLayout> ChooseSheetLayout(const TCulvertLayoutQuestion&,
                                                          const TGofferedSheetLayoutOffer& offer) override {
        return TGofferedSheetLayout{gofferedlayout::OptimalLength, 0, false, offer.ProfileIndex};
    }
};

class TSteepLayoutAnswer : public ICulvertLayoutChooser {
public:
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion&) override {
        return steeplayout::PackAnswer(steeplayout::Optimal, steeplayout::SteppedBySections);
    }
};

// Installs the answers above for the families' layout questions; once per process.
inline void InstallLayoutAnswers() {
    static TRoundLayoutAnswer round;
    static TBoxFirstLayout box;
    static TFirstSheetLayout sheet;
    static TSteepLayoutAnswer steep;
    static const bool installed = [] {
        SetCulvertLayoutChooser(roundlayout::Family, &round);
        SetCulvertLayoutChooser(QStringLiteral("corrugated"), &sheet);
        SetCulvertLayoutChooser(steeplayout::Family, &steep);
        SetCulvertLayoutChooser(boxlayout::Family, &box);
        return true;
    }();
    (void)installed;
}

// A library read once from File and shared by the projects of every input, as the program's projects
// opened only to be looked at share theirs: a load never changes the library, so an input costs its own
// records, not the library's 2 MB.
inline std::shared_ptr<TCulvertConstructions> LoadSharedLibrary(const QString& file) {
    auto library = std::make_shared<TCulvertConstructions>();
    if (!library->LoadFromFile(file))
        fuzzsupport::Fail("the library does not load");
    return library;
}

// The installation's library the build compiled, with the real families' constructions and rows.
inline QString InstallationLibraryFile() {
    return QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl");
}

// The program's application object, whose installation folders (Support with the concrete fill, Hats
// with the report templates) are the source tree's data folders, as the drawing sheet finds them; its
// settings hives lie in the process's temporary folder. Made once.
class TSheetApplication : public TVeltaApplication {
public:
    QString ProgramFileName() const override {
        return QStringLiteral(VELTA_SOURCE_DIR "/data/bin/velta-culvert");
    }
};

inline void InstallApplication() {
    static const bool installed = [] {
        const QString folder = fuzzsupport::TempFolder();
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/config"));
        qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "/data"));
        qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(folder + "/machine.reg"));
        CreateApplicationObject([] { return std::make_unique<TSheetApplication>(); }, QUuid::createUuid());
        return true;
    }();
    (void)installed;
}

// The elements of a drawing sheet, each drawn by DrawVariant on its own.
enum class TSheetElement : uint8_t { LongSection, Plan, InletFacade, CrossSection, Tables };
constexpr int32_t SheetElementCount = 5;

// Draws an element of a laid-out variant's drawing sheet with Maker as the sheet does, at the horizontal
// scale ScaleH and the vertical scale ScaleV (1:100 is 0.01): the longitudinal section, the plan, the
// inlet facade, the cross-section, or the tables of main indicators, works, pitching works and blocks. A
// view or table that the variant refuses with the program's message is left out as the sheet leaves it.
inline void DrawElement(TDwgMaker& maker, TCulvertVariant& v, TSheetElement element, double scaleH,
                        double scaleV) {
    TCadFrame frame;
    auto draw = [](const auto& step) {
        try {
            step();
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
        }
    };
    switch (element) {
    case TSheetElement::LongSection:
        draw([&] { v.DrawLongSection(maker, frame, 20, 400, scaleH, scaleV); });
        break;
    case TSheetElement::Plan:
        draw([&] { v.DrawPlan(maker, true, 20, 200, scaleH, scaleV, frame); });
        break;
    case TSheetElement::InletFacade:
        draw([&] { v.DrawInletFacade(maker, frame, 500, 400, scaleH); });
        break;
    case TSheetElement::CrossSection:
        draw([&] { v.DrawCrossSection(maker, frame, 500, 200, scaleH); });
        break;
    case TSheetElement::Tables:
        draw([&] { v.DrawMainIndicatorsTable(maker, frame, 800, 400); });
        draw([&] { v.DrawWorksQuantitiesTable(maker, frame, 800, 300); });
        draw([&] { v.DrawPitchingWorksTable(maker, frame, 800, 200); });
        draw([&] { v.DrawBlockSpecificationTable(maker, frame, 800, 100); });
        break;
    }
}

// Draws the elements [First, Last] of a laid-out variant's sheet into one drawing (DrawElement), then
// writes the drawing as DXF.
inline void DrawVariant(TCulvertVariant& v, TSheetElement first, TSheetElement last, double scaleH,
                        double scaleV) {
    fuzzsupport::LoadFonts();
    InstallApplication();
    // The DXF is formatted on the calling thread alone. A fuzzing process has one core, and the threads a
    // large drawing's export starts (with their stacks and the sanitizers' memory for each) cost more than
    // they save there; the export on several threads writes the same bytes, which its own tests show.
    static const bool oneThread = [] {
        DxfPartOptions().Threads = 1;
        return true;
    }();
    (void)oneThread;
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    for (int32_t e = int32_t(first); e <= int32_t(last); ++e)
        DrawElement(maker, v, TSheetElement(e), scaleH, scaleV);
    drawing.ExportDxf(fuzzsupport::TempFolder() + QStringLiteral("/sheet.dxf"));
}

// The variant's sections, as laid out, are at most 200 and 200 m long in all. A record may hold up to 10,000
// sections of any length, and a long section's or a plan's work grows with the pipe's length (its links, and
// its concrete hatched by symbols scattered over the bedding); a culvert under the highest embankments a
// designer meets is some 60 m long, so the bound keeps every family's designs and their neighbours while no
// input draws kilometres of pipe.
inline bool DrawableSections(const TCulvertVariant& v) {
    constexpr int64_t maxSections = 200;
    constexpr double maxLength = 200;
    int64_t sections = 0;
    double length = 0;
    for (const TCulvertSegment& s : v.Segments()) {
        sections += std::abs(int64_t(s.Count));
        length += std::fabs(s.Length * double(s.Count));
    }
    return sections <= maxSections && length <= maxLength;
}

// The pipe's ends and the embankment's slope points at both ends lie within 100 m of the road's axis (a
// point that is not finite is drawn: the drawing must refuse it or cope). A record's end offsets and its
// road section are free numbers, and a long section hatches with concrete the slope pitching's base from the
// slope to the pipe end: a pipe of 15 m whose ends a mutation had moved some 370 m off the axis hatched 670 m
// of it, and such inputs took half the time of a whole corpus. A culvert under the highest embankment a
// designer meets reaches some 40 m from the axis.
inline bool DrawableExtent(TCulvertVariant& v) {
    constexpr double maxReach = 100;
    const auto far = [](double x) { return std::isfinite(x) && std::fabs(x) > maxReach; };
    try {
        if (far(v.GetInletEndOffset()) || far(v.GetOutletEndOffset()))
            return false;
        for (uint8_t side : {uint8_t(0), uint8_t(1)})
            if (far(v.GetSlopeEndPoint(side).X) || far(v.GetSlopeEndPointB(side).X) ||
                far(v.GetSlopeEndPointC(side).X))
                return false;
    } catch (const Exception& e) {
        // The drawing meets the same refusal.
        fuzzsupport::Refused(e);
    }
    return true;
}

// What DrawVariant draws of a laid-out variant without taking more than a designer's culvert costs:
// DrawableSections and DrawableExtent.
inline bool Drawable(TCulvertVariant& v) {
    return DrawableSections(v) && DrawableExtent(v);
}

// Draws Element of the selected variant of every culvert of Project (the first when none is selected), when
// laid out, as the drawing sheet does, at 1:100, written as DXF. A long section is drawn only of a variant
// that is Drawable: the project of the library findings holds a pipe of 376 m, whose long section
// took 3 s of one core; its other elements cost a fraction of a second.
inline void DrawSheets(TCulvertProject& project, TSheetElement element) {
    for (int32_t i = 0; i < project.GetCulverts().GetCount(); ++i) {
        const TCulvert& culvert = *project.GetCulverts().GetCulvert(i);
        const TCulvertVariants& variants = culvert.GetVariants();
        if (variants.GetCount() == 0)
            continue;
        const int32_t selected = culvert.SelectedIndex();
        TCulvertVariant& v = *variants.GetVariant(selected >= 0 && selected < variants.GetCount() ? selected : 0);
        if (v.CalcState() > 0 && (element != TSheetElement::LongSection || Drawable(v)))
            DrawVariant(v, element, element, 0.01, 0.01);
    }
}

} // namespace fuzzculverts
