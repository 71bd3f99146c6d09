/*
 * Drives a form's modal toolbar settings dialog and checks that its ticks reach the toolbars and
 * the stored layout on OK and are dropped on Cancel. The dialog call blocks, so each pass first
 * queues a zero-delay timer whose callback finds the dialog, clicks in it and closes it. The
 * Cancel pass builds on the toolbars that the OK pass left hidden.
 */
#include "FormsTestSupport.h"

#include "qap/ui/QapDlgToolbarSettings.h"
#include "qap/ui/QapFormApp.h"
#include "qap/ui/QapFrameToolbarSettings.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

namespace {

class TThreeToolbarsForm : public TAppForm {
public:
    TThreeToolbarsForm() {
        setObjectName("ThreeToolbars");
        for (const char* name : {"tbOne", "tbTwo", "tbHidden"})
            NewToolbar(QLatin1String(name), QLatin1String(name))->addAction(QLatin1String(name));
        FindToolbar("tbHidden")->hide();
        // The non-zero tag keeps the menu bar out of the dialog's list, which is why three rows
        // are expected there and not four.
        SetComponentTag(MainMenuBar(), 1);
    }
};

} // namespace

class ToolbarSettings : public FormsTest {};

TEST_F(ToolbarSettings, ListsTheUsersToolbarsAndAppliesTheTicks) {
    TThreeToolbarsForm form;
    form.show();
    // Must be queued before SysCommand: the callback runs in the dialog's own event loop, and its
    // done() call is what lets SysCommand return.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TToolbarSettingsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Настройка панелей инструментов"));
        TToolbarSettingsFrame* frame = dlg->ToolbarSettingsFrame();
        QListWidget* list = frame->ListView();
        ASSERT_EQ(list->count(), 3); // the tagged menu bar is not listed
        EXPECT_EQ(list->item(0)->text(), "tbOne");
        EXPECT_EQ(list->item(2)->checkState(), Qt::Unchecked);
        EXPECT_FALSE(frame->btnShow()->isEnabled());
        list->setCurrentRow(0);
        EXPECT_FALSE(frame->btnShow()->isEnabled());
        EXPECT_TRUE(frame->btnHide()->isEnabled());
        frame->btnHide()->click();
        EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
        EXPECT_TRUE(frame->btnShow()->isEnabled());
        list->setCurrentRow(1);
        frame->btnHide()->click();
        // Nothing changes before OK.
        EXPECT_FALSE(form.FindToolbar("tbOne")->isHidden());
        FormsTest::SaveArtefact(dlg, "toolbar-settings-dialog");
        dlg->done(mrOk);
    });
    EXPECT_TRUE(form.SysCommand(CM_TOOLBAR_SETTINGS));
    EXPECT_TRUE(form.FindToolbar("tbOne")->isHidden());
    EXPECT_TRUE(form.FindToolbar("tbTwo")->isHidden());
    EXPECT_TRUE(form.FindToolbar("tbHidden")->isHidden());
    // OK saved the layout.
    EXPECT_EQ(Key("UI\\Toolbars\\ThreeToolbars\\tbOne")->GetInt32Value("Visible", 7), 0);
    EXPECT_FALSE(form.SysCommand(61536)); // any other command is not the form's

    // "Все" ticks every row; Cancel leaves the toolbars as they are.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TToolbarSettingsDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        dlg->ToolbarSettingsFrame()->btnShowAll()->click();
        EXPECT_EQ(dlg->ToolbarSettingsFrame()->ListView()->item(1)->checkState(), Qt::Checked);
        dlg->done(mrCancel);
    });
    form.ShowToolbarSettings();
    // tbOne went hidden in the first pass, so a tick applied in spite of Cancel would show here.
    EXPECT_TRUE(form.FindToolbar("tbOne")->isHidden());
}
