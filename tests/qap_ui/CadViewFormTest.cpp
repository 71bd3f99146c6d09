#include "FormsTestSupport.h"

#include "cadview/CadView.h"
#include "qap/ui/QapFormAppMain.h"
#include "qap/ui/QvtapFormVelta.h"
#include "qap/ui/QvtapVeltaWindows.h"

#include <QAction>
#include <QApplication>
#include <QToolBar>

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
