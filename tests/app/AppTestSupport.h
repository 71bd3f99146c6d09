// The fixture of the culvert program's tests: a family application of the culvert program whose
// support folder lies in the test's temporary folder (the test family's library and the code table),
// an active culvert project, a construction of the test family whose verdict and variant checks the
// test sets, and a working window that records what the data module asks of it.
#pragma once

#include "CulvertWorkingView.h"
#include "DMCulverts.h"
#include "cadview/CadView.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts_model/VariantGeometryFixture.h"
#include "orvicad/symbology/FontManager.h"
#include "qap/QapTestSupport.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace apptest {

inline const QUuid AppTestClassId{0x6F2A51C3, 0x0D4B, 0x4E21, 0x9A, 0x7C, 0x31, 0x5E, 0x80, 0x2B, 0x44, 0x17};

// The culvert program's application as far as the data module needs it: its projects open culvert
// project files.
class TAppTestApplication : public TVeltaApplication {
public:
    explicit TAppTestApplication(QString programFile) : FProgramFile(std::move(programFile)) {}
    QString ProgramFileName() const override { return FProgramFile; }

protected:
    std::unique_ptr<TVeltaProjects> CreateProjects() override { return std::make_unique<TCulvertProjects>(); }

private:
    QString FProgramFile;
};

// The family's variant with checks, lengths and slope points the test may fix.
class TAppVariant : public geometrytest::TKnobVariant {
public:
    using TKnobVariant::TKnobVariant;
    QStringList Errors, Warnings;
    std::optional<double> InletLength, OutletLength, TotalLength, Extra, SectionsLength;
    std::optional<TCadPos> InletPoint, OutletPoint;
    std::optional<TSegment2D> InletSlope, OutletSlope;
    std::optional<double> SoilCover;

    int32_t CheckErrors(QStringList& lines) override {
        lines << Errors;
        return int32_t(Errors.size());
    }
    int32_t CheckWarnings(QStringList& lines) override {
        lines << Warnings;
        return int32_t(Warnings.size());
    }
    bool HasErrors() override { return !Errors.isEmpty(); }
    bool IsCorrect() override { return Errors.isEmpty() && Warnings.isEmpty(); }
    double GetInletLength() override { return InletLength ? *InletLength : TKnobVariant::GetInletLength(); }
    double GetOutletLength() override {
        return OutletLength ? *OutletLength : TKnobVariant::GetOutletLength();
    }
    double GetTotalLength() override { return TotalLength ? *TotalLength : TKnobVariant::GetTotalLength(); }
    double GetExtraLength() override { return Extra ? *Extra : TKnobVariant::GetExtraLength(); }
    double GetSectionsLength() override {
        return SectionsLength ? *SectionsLength : TKnobVariant::GetSectionsLength();
    }
    TCadPos GetInletSlopePoint() override {
        return InletPoint ? *InletPoint : TKnobVariant::GetInletSlopePoint();
    }
    TCadPos GetOutletSlopePoint() override {
        return OutletPoint ? *OutletPoint : TKnobVariant::GetOutletSlopePoint();
    }
    TSegment2D GetInletSlope() override { return InletSlope ? *InletSlope : TKnobVariant::GetInletSlope(); }
    TSegment2D GetOutletSlope() override {
        return OutletSlope ? *OutletSlope : TKnobVariant::GetOutletSlope();
    }
    double GetSoilCover() override { return SoilCover ? *SoilCover : TKnobVariant::GetSoilCover(); }
    // A family that computes no hydraulics (their values stay 0) fills no hydraulics row; the table's
    // fields are those of the installation's "CulvertHydraulics.htf".
    bool Hydraulics = true;
    QString GetHydraulicsStructure() override {
        return QStringLiteral("(CRITDEPTH,N,12,3),(INDEPTH,N,12,3),(HEADDEPTH,N,12,3),(CRITSLOPE,N,12,2),"
                              "(OUTVEL,N,12,2),(PIPEVEL,N,12,2);");
    }
    void FillHydraulics(TArray& data) override {
        if (Hydraulics)
            TKnobVariant::FillHydraulics(data);
    }
    // No sections found: the layout fails.
    bool NoLayout = false;
    TCulvertSegments LayoutSections(int32_t mode) override {
        return NoLayout ? TCulvertSegments{} : TKnobVariant::LayoutSections(mode);
    }
    void SetSegments(const TCulvertSegments& segments) {
        Layout = segments;
        ApportionLength();
    }
};

// The family's construction making TAppVariant; its variant check passes unless Accept says otherwise.
class TAppConstruction : public geometrytest::TKnobConstruction {
public:
    using TKnobConstruction::TKnobConstruction;
    std::function<bool(TCulvertVariant*)> Accept;
    bool CheckVariant(TCulvert*, TCulvertVariant* variant, QString& messages) override {
        messages.clear();
        return !Accept || Accept(variant);
    }
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TAppVariant>(owner);
    }
};

// A working window that records the calls and holds a CAD view of 600 x 400 pixels.
class TRecordingWorkingView : public ICulvertWorkingView {
public:
    TRecordingWorkingView() {
        View.SetScrollBars(TCustomCadView::ssNone);
        View.SetBorderStyle(TCustomCadView::bsNone);
        View.resize(600, 400);
        View.SetColor(0);
        View.show();
        QApplication::processEvents();
    }
    void RefreshMainParams() override { Calls << "MainParams"; }
    void RefreshHeights() override { Calls << "Heights"; }
    void RefreshHydraulics() override { Calls << "Hydraulics"; }
    void RefreshEffortTable() override { Calls << "EffortTable"; }
    TCustomCadView* CadView() const override { return const_cast<TCadView*>(&View); }
    void SetStatusIcon(int32_t index) override { Icon = index; }
    void SetStatusPanelHint(const QString& hint) override { PanelHint = hint; }
    void SetStatusBarHint(const QString& hint) override { BarHint = hint; }
    void SetStageText(const QString& text) override { Stage = text; }
    void SetInfoText(const TInfoText& text) override { Info = text; }
    void SetInfoStatusText(const QString& text) override { InfoStatus = text; }
    bool InfoVisible() const override { return InfoShown; }
    void SetInfoVisible(bool visible) override { InfoShown = visible; }
    void SetMainParamsDecimals(int32_t elevation, int32_t gradient) override {
        Decimals = {elevation, gradient};
    }
    void ApplyFocusedEdit() override { Calls << "ApplyEdit"; }
    void RepaintTree() override { Calls << "RepaintTree"; }

    TCadView View;
    QStringList Calls;
    int32_t Icon = -1;
    QString PanelHint, BarHint, Stage, InfoStatus;
    TInfoText Info;
    bool InfoShown = false;
    std::pair<int32_t, int32_t> Decimals{-1, -1};
};

// The program's surroundings in the test's temporary folder: the test family registered with
// TAppConstruction for its constructions, the support folder holding the family's library and the code
// table, and the shipped fonts. TearDown undoes them after the test's own objects are gone.
class TestFamilyEnvironment : public QapEnvironment {
protected:
    void SetUp() override {
        QapEnvironment::SetUp();
        ResetCulvertPrecisions();
        testfamily::RegisterTestFamily();
        RegisterCulvertConstruction(testfamily::ConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TAppConstruction>(guid);
        });
        QDir().mkpath(FDir.filePath("Support"));
        QFile::copy(testfamily::LibraryFile(), FDir.filePath("Support/CulvertConstructions.ccl"));
        QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Support/Codes.ini"),
                    FDir.filePath("Support/Codes.ini"));
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    }
    void TearDown() override {
        QapEnvironment::TearDown();
        ResetFontManager(QString());
        testfamily::UnregisterTestFamily();
        ResetCulvertPrecisions();
    }
};

class AppEnvironment : public TestFamilyEnvironment {
protected:
    static constexpr double C = 100;

    void SetUp() override {
        TestFamilyEnvironment::SetUp();
        const QString program = FDir.filePath("bin/prog");
        CreateApplicationObject([program] { return std::make_unique<TAppTestApplication>(program); },
                                AppTestClassId);
        App = dynamic_cast<TAppTestApplication*>(GetApplicationObject());
        App->SetMainForm(&FMainForm);
    }
    void TearDown() override {
        DM.reset();
        TestFamilyEnvironment::TearDown();
    }

    TCulvertProject* Project() const { return dynamic_cast<TCulvertProject*>(App->ActiveProjectObject()); }
    TAppConstruction* Construction() const {
        return dynamic_cast<TAppConstruction*>(Project()->Library().FindChild(testfamily::ConstructionGuid));
    }
    // The data module (with the recording working window when asked for), then an empty project made
    // active, as the program starts.
    TDMCulverts& MakeDM(bool withView = true) {
        DM = std::make_unique<TDMCulverts>();
        if (withView) {
            WorkingView = std::make_unique<TRecordingWorkingView>();
            DM->SetWorkingView(WorkingView.get());
        }
        App->SetActiveProject(std::make_unique<TCulvertProject>());
        return *DM;
    }

    // A culvert on an embankment of Fill with its road edges at ±6 and slopes 1:1.5 down to the channel
    // level C at the toes; with Ditch, design points coded 268 and 269 beyond the left toe.
    TCulvert* AddCulvert(const QString& name, double fill = 6, bool ditch = false) {
        TCulvert* culvert = Project()->GetCulverts().AddCulvert();
        culvert->PutName(name);
        culvert->SetExpense(2.0);
        const double toe = 6 + 1.5 * fill;
        if (ditch) {
            culvert->AddFgSectionPoint(-toe - 20, C - 1, 268);
            culvert->AddFgSectionPoint(-toe - 18, C - 1.5, 0);
        }
        culvert->AddFgSectionPoint(-toe - 15, C - 1, ditch ? 269 : 0);
        culvert->AddFgSectionPoint(-toe, C, 0);
        culvert->AddFgSectionPoint(-6, C + fill, LeftRoadEdgeCode);
        culvert->AddFgSectionPoint(0, C + fill, 0);
        culvert->AddFgSectionPoint(6, C + fill, RightRoadEdgeCode);
        culvert->AddFgSectionPoint(toe, C, 0);
        culvert->AddFgSectionPoint(toe + 15, C - 1, 0);
        culvert->AddEgSectionPoint(-40, 100, 0);
        culvert->AddEgSectionPoint(0, 100, 0);
        culvert->AddEgSectionPoint(40, 100, 0);
        return culvert;
    }
    TAppVariant* AddVariant(TCulvert* culvert, const QString& name) {
        auto* v = static_cast<TAppVariant*>(Construction()->CreateVariant(culvert->GetVariants()));
        v->SetName(name);
        v->PutChannel(C);
        v->SetHoleHeight(1.5);
        v->SetGradient(10);
        return v;
    }

    TAppTestApplication* App = nullptr;
    TRecordingMainForm FMainForm;
    TRecordingMessageBoxes Boxes;
    std::unique_ptr<TRecordingWorkingView> WorkingView;
    std::unique_ptr<TDMCulverts> DM;
};

// The folder of the pictures the tests keep.
inline QString ArtefactPath(const QString& name) {
    QDir().mkpath(QStringLiteral(VELTA_ARTEFACT_DIR));
    return QStringLiteral(VELTA_ARTEFACT_DIR) + QLatin1Char('/') + name;
}

} // namespace apptest
