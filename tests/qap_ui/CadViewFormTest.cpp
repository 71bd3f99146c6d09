#include "FormsTestSupport.h"

#include "cadview/CadView.h"
#include "qap/ui/QapFormAppMain.h"
#include "qap/ui/QvtapFormVelta.h"
#include "qap/ui/QvtapVeltaSystemWindows.h"
#include "qap/ui/QvtapVeltaWindows.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QTimer>
#include <QToolBar>

using testsupport::ErrorOf;

namespace {

class TVeltaApplicationForTest : public TUiApplication {
protected:
    std::unique_ptr<TQapCustomWindows> CreateWindows() override {
        return std::make_unique<TVeltaWindows>(this);
    }
};

double FrameWidth(const TCadFrame& f) {
    return f.Right - f.Left;
}

} // namespace

class CadViewForm : public FormsTest {};

TEST_F(CadViewForm, ViewCommandsGoToTheViewByTheirTag) {
    TCadViewForm form;
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(form.CadView()->Color(), 0);
    EXPECT_TRUE(form.MainMenuBar()->isHidden());
    EXPECT_TRUE(form.tbxStandard()->isHidden());
    ASSERT_EQ(form.CadViewActions().size(), 8);
    QStringList captions;
    for (QAction* action : form.CadViewActions()) {
        captions << action->text();
        EXPECT_EQ(action->toolTip(), action->text());
        EXPECT_EQ(ComponentTag(action), captions.size());
    }
    EXPECT_EQ(captions, (QStringList{"Показать рамку", "Показать все", "Показать предыдущий", "Двигать",
                                     "Увеличить", "Уменьшить", "Обновить границы", "Перерисовать"}));

    TCadView* view = form.CadView();
    view->SetLimits(TCadFrame{0, 0, 100, 100});
    const double width = FrameWidth(view->ViewFrame());
    form.actCurrentViewZoomIn->trigger();
    EXPECT_NEAR(FrameWidth(view->ViewFrame()), width / 2, 1e-9);
    form.actCurrentViewZoomOut->trigger();
    form.actCurrentViewZoomOut->trigger();
    EXPECT_NEAR(FrameWidth(view->ViewFrame()), width * 2, 1e-9);
    form.actCurrentViewZoomPrev->trigger();
    EXPECT_NEAR(FrameWidth(view->ViewFrame()), width, 1e-9);
    form.actCurrentViewZoomAll->trigger();
    EXPECT_NEAR(FrameWidth(view->ViewFrame()), width, 1e-9);

    // The frame zoom and the pan wait for the user's input; cancelled, they change nothing.
    bool zoomWindowWaited = false;
    bool panWaited = false;
    QTimer::singleShot(0, [&] {
        zoomWindowWaited = view->ZoomWindowOn;
        view->CancelInput();
    });
    form.actCurrentViewZoomWindow->trigger();
    QTimer::singleShot(0, [&] {
        panWaited = view->PanModeOn;
        view->PanModeOn = false; // as a press of another mouse button ends it
    });
    form.actCurrentViewZoomPan->trigger();
    EXPECT_TRUE(zoomWindowWaited);
    EXPECT_TRUE(panWaited);
    EXPECT_FALSE(view->ZoomWindowOn);
    EXPECT_FALSE(view->PanModeOn);
    EXPECT_NEAR(FrameWidth(view->ViewFrame()), width, 1e-9);

    // A sender that is no action, or an action with another tag, does nothing.
    const TCadFrame before = view->ViewFrame();
    form.HandleZoomCommand(&form);
    QAction other;
    SetComponentTag(&other, 9);
    form.HandleZoomCommand(&other);
    EXPECT_EQ(view->ViewFrame().Left, before.Left);
    EXPECT_EQ(view->ViewFrame().Right, before.Right);
    SaveArtefact(&form, "cad-view-form");

    // The hidden, tagged menu bar and toolbar are not the user's: nothing of them is saved.
    form.close();
    EXPECT_EQ(Key("UI\\Toolbars\\CadViewForm")->SubKeyCount(), 0);
}

TEST_F(CadViewForm, FamilyWindowsAreCadViewWindowsThatGiveTheirView) {
    FreeApplicationObject();
    CreateApplicationObject<TVeltaApplicationForTest>(QUuid::createUuid());
    TAppMainForm main;
    main.show();
    TIntfPtr<IQapWindow> plan = App()->Windows()->AddWindow("Plan", {});
    auto* velta = dynamic_cast<IVeltaWindow*>(plan.get());
    ASSERT_NE(velta, nullptr);
    EXPECT_TRUE(velta->CadView());
    auto* form = qobject_cast<TVeltaForm*>(main.MdiChildren().value(0));
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->objectName(), "Plan");
    SaveArtefact(&main, "main-form-with-cad-view-window");
    // A family window object over a form without a view gives no view.
    TAppForm plain;
    TIntfPtr<TVeltaWindow> window(new TVeltaWindow(&plain));
    EXPECT_FALSE(window->CadView());
    window->Detach();
}

namespace {

// A family main window that names its plan window; its window objects offer the plan kind.
class TPlanWindow : public TVeltaWindow, public virtual IVeltaPlanWindow {
public:
    using TVeltaWindow::TVeltaWindow;
};

class TPlanForm : public TVeltaForm {
protected:
    TQapWindow* CreateWindowObject() override { return new TPlanWindow(this); }
};

class TFamilyMainForm : public TAppMainForm, public IVeltaMainForm {
public:
    QWidget* GetCrossSectionWindowForm() override { return nullptr; }
    QWidget* GetPlanWindowForm() override { return Plan; }
    QWidget* GetProfileWindowForm() override { return Profile; }
    TPlanForm* Plan = nullptr;
    TVeltaForm* Profile = nullptr;
};

} // namespace

TEST_F(CadViewForm, SystemWindowsNeedTheFamilyMainWindowAndTheRightKindOfWindow) {
    const std::string unsupported = "Interface not supported";
    TIntfPtr<TVeltaSystemWindows> windows(new TVeltaSystemWindows());
    // No main window at all, then the platform's main window: every member fails.
    EXPECT_EQ(ErrorOf([&] { windows->MainWindow(); }), unsupported);
    {
        TAppMainForm plain;
        EXPECT_EQ(ErrorOf([&] { windows->MainWindow(); }), unsupported);
        EXPECT_EQ(ErrorOf([&] { windows->PlanWindow(); }), unsupported);
        EXPECT_EQ(ErrorOf([&] { windows->ProfileWindow(); }), unsupported);
        EXPECT_EQ(ErrorOf([&] { windows->CrossSectionWindow(); }), unsupported);
    }
    TFamilyMainForm main;
    main.Plan = new TPlanForm();
    main.Profile = new TVeltaForm();
    main.AddMdiChild(main.Plan);
    main.AddMdiChild(main.Profile);
    TIntfPtr<IVeltaPlanWindow> plan = windows->PlanWindow();
    EXPECT_EQ(static_cast<IQapWindow*>(plan.get()), static_cast<IQapWindow*>(main.Plan->WindowObject()));
    EXPECT_TRUE(plan->CadView());
    // The profile form's window object is no profile window; there is no cross-section form.
    EXPECT_EQ(ErrorOf([&] { windows->ProfileWindow(); }), unsupported);
    EXPECT_EQ(ErrorOf([&] { windows->CrossSectionWindow(); }), unsupported);
    plan.reset();
}
