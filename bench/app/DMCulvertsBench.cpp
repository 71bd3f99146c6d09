// The data module's status update, a rebuild of the project tree, one hover step of the culvert
// position layer and a repaint of the working window, in an offscreen application with a culvert
// program's application object.
#include "BenchAppWorld.h"
#include "CulvertWorkingView.h"
#include "CulvertsCulvertPosLayer.h"
#include "CulvertsFormCulvertView.h"
#include "DMCulverts.h"
#include "cadview/CadView.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsTypes.h"
#include "qap/QapMessageBox.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTreeView>
#include <benchmark/benchmark.h>
#include <memory>

using namespace benchapp;

namespace {

// A construction that accepts every variant.
class TBenchConstruction : public TCulvertConstruction {
public:
    QUuid GetClassGUID() const override { return QUuid(0x5B000001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); }
    THoleHeights GetHoleHeights(int32_t, int32_t, double, double, int32_t, uint8_t, bool) override {
        // The answer ignores the arguments. It contains 1.5, the hole height that TBenchProject
        // gives its variants.
        return {1.0, 1.5, 2.0};
    }
    int32_t GetDiameterCount(uint8_t, bool) override { return 3; }
    // Indices 0, 1 and 2, as many as GetDiameterCount announces, give 1.0, 1.5 and 2.0.
    double GetDiameter(int32_t index, uint8_t, bool) override { return 1.0 + 0.5 * index; }
    double GetMaxFillHeightByIndex(int32_t, int32_t, uint8_t, bool) override { return 10; }
    double GetMaxDischargeByIndex(int32_t, int32_t, int32_t, uint8_t, bool) override { return 5; }
    uint8_t GetMaxHoleCount() override { return 3; }
    TPitchings GetPitchingTypes(int32_t, uint8_t, double, double, bool) override {
        TPitchings types;
        // Five entries for the codes -1 to 3. The list starts at -1, the code TBenchProject sets
        // for slopes and channels, so code and position differ by one: code -1 is at index 0.
        for (int32_t code = -1; code <= 3; ++code)
            types.push_back(PitchingTypeToStr(code));
        return types;
    }
    bool CheckVariant(TCulvert*, TCulvertVariant*, QString& messages) override {
        // The caller's string may still hold text from an earlier check; an accepted variant must
        // leave none behind.
        messages.clear();
        return true;
    }
};

// Stands in for the working window: the refresh calls and setters do nothing, so a benchmark on it
// times the data module and its layers without the cost of window controls. The CAD view is real,
// because the hover benchmark needs its scales and coordinates.
class TBenchView : public ICulvertWorkingView {
public:
    TBenchView() {
        // Without scroll bars and with a fixed size the view's geometry stays the same from run to
        // run. BM_HoverMouseMove counts on the 800 pixel width when it picks columns 400 and 401
        // near the middle.
        View.SetScrollBars(TCustomCadView::ssNone);
        View.resize(800, 500);
    }
    void RefreshMainParams() override {}
    void RefreshHeights() override {}
    void RefreshHydraulics() override {}
    void RefreshEffortTable() override {}
    // The interface hands out a mutable view from a const method, hence the cast; the view stays
    // owned by this object.
    TCustomCadView* CadView() const override { return const_cast<TCadView*>(&View); }
    void SetStatusIcon(int32_t) override {}
    void SetStatusPanelHint(const QString&) override {}
    void SetStatusBarHint(const QString&) override {}
    void SetStageText(const QString&) override {}
    void SetInfoText(const TInfoText&) override {}
    void SetInfoStatusText(const QString&) override {}
    bool InfoVisible() const override { return true; }
    void SetInfoVisible(bool) override {}
    void SetMainParamsDecimals(int32_t, int32_t) override {}
    void ApplyFocusedEdit() override {}
    void RepaintTree() override {}
    TCadView View;
};

// The data module with a working window and an active project of Culverts culverts of Variants
// variants each, the first culvert and its first variant current.
struct TBenchProject {
    // Needs at least one culvert and one variant, since index 0 of both lists is made current at
    // the end.
    explicit TBenchProject(int culverts, int variants = 5) {
        DM.SetWorkingView(&View);
        auto* app = dynamic_cast<TVeltaApplication*>(GetApplicationObject());
        // The application object takes the project over. Project is fetched back as a borrowed
        // pointer, valid until the destructor replaces the active project.
        app->SetActiveProject(std::make_unique<TCulvertProject>());
        Project = dynamic_cast<TCulvertProject*>(app->ActiveProjectObject());
        // The lock is held while the culverts and variants are filled in, and released before the
        // first of them is made current, so the selection below runs with updates on.
        DM.SetUpdateLock(true);
        for (int i = 0; i < culverts; ++i) {
            TCulvert* c = Project->GetCulverts().AddCulvert();
            c->PutName(QStringLiteral("Труба %1").arg(i));
            c->SetExpense(2.0);
            // The embankment rises 6, from 100 to 106, with slopes of 1 to 1.5 and a half-width of
            // 6 at the top: 6 + 1.5 * 6 puts the toe at 15, and the outermost points at 30.
            const double toe = 6 + 1.5 * 6;
            for (const auto& p : {std::pair{-toe - 15, 99.0},
                                  {-toe, 100.0},
                                  {-6.0, 106.0},
                                  {0.0, 106.0},
                                  {6.0, 106.0},
                                  {toe, 100.0},
                                  {toe + 15, 99.0}})
                c->AddFgSectionPoint(p.first, p.second,
                                     p.first == -6.0  ? LeftRoadEdgeCode
                                     : p.first == 6.0 ? RightRoadEdgeCode
                                                      : 0);
            // Flat ground at 100 from -40 to 40, which reaches past the formation's last points at
            // -30 and 30.
            for (double x : {-40.0, 0.0, 40.0})
                c->AddEgSectionPoint(x, 100, 0);
            for (int j = 0; j < variants; ++j) {
                TCulvertVariant* v = c->GetVariants().AddVariant();
                v->SetName(QStringLiteral("Вариант %1").arg(j));
                // The variants get the address of the member Construction, so they must be gone
                // before this object's members are destroyed.
                v->SetConstruction(&Construction);
                v->PutChannel(100);
                v->SetHoleHeight(1.5);
                v->SetGradient(10);
                v->SetInSlopePitching(-1);
                v->SetOutSlopePitching(-1);
                v->SetInChannelPitching(-1);
                v->SetOutChannelPitching(-1);
            }
        }
        DM.SetUpdateLock(false);
        TCulvert* first = Project->GetCulverts().GetCulvert(0);
        DM.SetCurrentCulvert(first);
        DM.SetCurrentVariant(first->GetVariants().GetVariant(0));
    }
    // Detaches the view and drops the project while the members still exist. The application
    // object outlives this struct; a project left in it would keep variants that point to a
    // destroyed Construction.
    ~TBenchProject() {
        DM.SetWorkingView(nullptr);
        dynamic_cast<TVeltaApplication*>(GetApplicationObject())->SetActiveProject(nullptr);
    }
    // The offscreen application comes before every widget.
    TBenchWorld& World = TBenchWorld::Get();
    TBenchConstruction Construction;
    // Declared before DM, hence destroyed after it, because DM is given its address.
    TBenchView View;
    TDMCulverts DM;
    TCulvertProject* Project = nullptr;
};

void BM_UpdateStatus(benchmark::State& state) {
    // 50 culverts with the default 5 variants make 250 variants in the active project.
    TBenchProject project(50);
    for (auto _ : state)
        project.DM.UpdateStatus();
}
BENCHMARK(BM_UpdateStatus)->Unit(benchmark::kMicrosecond);

void BM_TreeRefresh(benchmark::State& state) {
    TBenchProject project(int(state.range(0)));
    // Binds the same project again in each pass, so the tree is rebuilt from unchanged data and
    // the passes stay comparable.
    for (auto _ : state)
        project.DM.BindProject(project.Project);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TreeRefresh)->Arg(10)->Arg(50)->Arg(250)->Unit(benchmark::kMicrosecond);

void BM_HoverMouseMove(benchmark::State& state) {
    TBenchProject project(1);
    TCustomCadView& view = project.View.View;
    // The frame is 40 wide and 25 high, the same proportion of 1.6 as the 800 by 500 view, which
    // comes to about 20 pixels per unit.
    view.SetLimits(TCadFrame{-20, 90, 20, 115});
    TCulvertPosLayer& layer = project.DM.PositionLayer();
    // Both positions take their height from the pipe's level at 0 and lie one pixel column apart,
    // close enough for the pipe to be hit at both.
    const TCadPos a = view.MakeGlobal(view.UnScale(400, view.YToPixel(layer.PipeLevelAt(0))));
    const TCadPos b = view.MakeGlobal(view.UnScale(401, view.YToPixel(layer.PipeLevelAt(0))));
    bool handled = false;
    bool flip = false;
    for (auto _ : state) {
        // Alternating between a and b means that two moves in a row do not carry the same
        // position, so each one is a real step of the mouse.
        layer.MouseMove(0, flip ? a : b, handled);
        flip = !flip;
    }
    // Guards the meaning of the result: if the last move did not end in pipe mode, the loop timed
    // a search that found nothing.
    if (layer.Mode() != TCulvertPosLayer::ModePipe)
        state.SkipWithError("the hover did not find the pipe");
}
BENCHMARK(BM_HoverMouseMove)->Unit(benchmark::kMicrosecond);

// One frame of the working window: the cross-section view's layers painted again, then the whole window
// (view, band of levels and distances, the expanded project tree of Culverts x 5 nodes, the panel).
void BM_WorkingWindowRepaint(benchmark::State& state) {
    TBenchProject project(int(state.range(0)));
    // Declared after project, so the window is destroyed before the data module it was given.
    TCulvertCadViewForm form(&project.DM);
    form.resize(1280, 900);
    form.show();
    // Collapsed branches would not be painted; expanding them lets the size of the project show in
    // the tree's share of the frame.
    form.tvCulvertManager->expandAll();
    QApplication::processEvents();
    TCustomCadView* view = form.CadView();
    for (auto _ : state) {
        view->Refresh();
        // In Qt repaint() paints before it returns, whereas update() would queue the work and
        // merge requests, leaving the painting outside the timed pass.
        form.repaint();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WorkingWindowRepaint)->Arg(10)->Arg(50)->Arg(250)->Unit(benchmark::kMillisecond);

} // namespace
