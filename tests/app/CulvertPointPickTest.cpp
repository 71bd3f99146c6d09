// The point pick from a page inside a modal dialog: the working window hides its tool bars, docks and
// position layer, a click answers the view's point, any key a cancel, and the dialog stays open.
#include "AppTestSupport.h"

#include "CulvertPointPick.h"
#include "CulvertsCulvertPosLayer.h"
#include "CulvertsFormCulvertView.h"
#include "cadview/CrsSectionLayer.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

class CulvertPointPick_ : public AppEnvironment {
protected:
    void TearDown() override {
        Form.reset();
        CulvertPointPick().SetLockHook(nullptr);
        AppEnvironment::TearDown();
    }
    void Make() {
        MakeDM(false);
        Form = std::make_unique<TCulvertCadViewForm>(DM.get());
        Form->resize(900, 600);
        Form->show();
        AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("Вариант 1"));
        DM->TreeSelection().setCurrentIndex(DM->Tree().item(0)->child(0)->child(0)->index(),
                                            QItemSelectionModel::ClearAndSelect);
        Form->CadView()->SolveLimits();
    }
    QWidget* Viewport() const { return Form->CadView()->viewport(); }
    bool BarShown(const char* name) const {
        auto* bar = Form->findChild<QToolBar*>(QLatin1String(name));
        return bar != nullptr && bar->isVisible();
    }

    std::unique_ptr<TCulvertCadViewForm> Form;
};

// A requesting page: hides its dialog, asks, and shows the dialog again for the answer.
struct TFakePage {
    QDialog* Dialog = nullptr;
    std::vector<std::optional<TCadPos>> Answers;
    bool DialogOpenAtAnswer = false;
    TCrsSectionLayer* Ask() {
        Dialog->hide();
        return CulvertPointPick().Request([this](const std::optional<TCadPos>& p) {
            Answers.push_back(p);
            Dialog->show();
            DialogOpenAtAnswer = Dialog->isVisible();
        });
    }
};

TEST_F(CulvertPointPick_, AClickAnswersThePointAndTheDialogSurvives) {
    Make();
    std::vector<bool> locks;
    CulvertPointPick().SetLockHook([&](bool locked) { locks.push_back(locked); });
    DM->actInfoView->setChecked(false);
    DM->actCulvertManagerView->setChecked(true);
    DM->actCulvertParamsView->setChecked(true);

    QDialog dialog;
    TFakePage page{&dialog};
    TCadPos expected{};
    QTimer::singleShot(0, [&] {
        TCrsSectionLayer* layer = page.Ask();
        EXPECT_EQ(layer, &DM->CrossSectionLayer());
        EXPECT_TRUE(Form->PickMode());
        EXPECT_FALSE(BarShown("tbxAddDelete"));
        EXPECT_FALSE(BarShown("tbxOptions"));
        EXPECT_FALSE(BarShown("tbxCalc"));
        EXPECT_FALSE(BarShown("tbxWindows"));
        EXPECT_FALSE(Form->dpCulvertManager->isVisible());
        EXPECT_FALSE(Form->dpCulvertParams->isVisible());
        EXPECT_FALSE(DM->PositionLayer().Visible());
        EXPECT_EQ(Form->StatusPanel2->text(), "Выберите точку начала/конца трубы. Для отмены нажмите Esc.");
        // A second request while this one runs is not taken.
        EXPECT_EQ(CulvertPointPick().Request([](const std::optional<TCadPos>&) {}), nullptr);
        QApplication::processEvents();
        Form->grab().save(ArtefactPath("culvert-point-pick.png"));

        expected = Form->CadView()->UnScale(120, 80);
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(120, 80),
                          Viewport()->mapToGlobal(QPointF(120, 80)), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &press);
        dialog.accept();
    });
    EXPECT_EQ(ExecUntilFinished(dialog), QDialog::Accepted);

    ASSERT_EQ(page.Answers.size(), 1u);
    ASSERT_TRUE(page.Answers[0].has_value());
    EXPECT_EQ(page.Answers[0]->X, expected.X);
    EXPECT_EQ(page.Answers[0]->Y, expected.Y);
    EXPECT_TRUE(page.DialogOpenAtAnswer);
    EXPECT_EQ(locks, (std::vector<bool>{true, false}));
    EXPECT_FALSE(Form->PickMode());
    EXPECT_TRUE(DM->PositionLayer().Visible());
    EXPECT_TRUE(BarShown("tbxAddDelete"));
    EXPECT_FALSE(Form->dpInfo->isVisible());
    EXPECT_TRUE(Form->dpCulvertManager->isVisible());
    EXPECT_TRUE(Form->dpCulvertParams->isVisible());
}

TEST_F(CulvertPointPick_, AnyKeyOrClosingTheWindowCancels) {
    Make();
    QDialog dialog;
    TFakePage page{&dialog};
    ASSERT_NE(page.Ask(), nullptr);
    // Shift alone cancels, and reaches nothing else.
    QKeyEvent shift(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
    QApplication::sendEvent(Viewport(), &shift);
    ASSERT_EQ(page.Answers.size(), 1u);
    EXPECT_FALSE(page.Answers[0].has_value());
    EXPECT_FALSE(Form->PickMode());
    // A later key is an ordinary key again: no second answer.
    QApplication::sendEvent(Viewport(), &shift);
    EXPECT_EQ(page.Answers.size(), 1u);

    // The window goes during a pick: the page hears a cancel.
    ASSERT_NE(page.Ask(), nullptr);
    Form.reset();
    ASSERT_EQ(page.Answers.size(), 2u);
    EXPECT_FALSE(page.Answers[1].has_value());
    EXPECT_FALSE(CulvertPointPick().Running());
    // No window: nothing to ask.
    EXPECT_EQ(page.Ask(), nullptr);
}

} // namespace

// The parameter pages reach the pick and the current culvert through the services the program
// installs: the pick service and the data module.
TEST_F(CulvertPointPick_, ThePagesServicesAreThePickAndTheDataModule) {
    Make();
    EXPECT_EQ(CulvertPagesPointPick(), &CulvertPointPick());
    EXPECT_EQ(CulvertPagesCurrentCulvert(), DM.get());
    EXPECT_EQ(CulvertPagesCurrentCulvert()->CurrentCulvert(), DM->CurrentCulvert());
    EXPECT_NE(DM->CurrentCulvert(), nullptr);
    // A page's request starts the working window's pick.
    std::optional<TCadPos> answer{TCadPos{1, 1}};
    EXPECT_EQ(CulvertPagesPointPick()->RequestPointPick([&](const std::optional<TCadPos>& p) { answer = p; }),
              &DM->CrossSectionLayer());
    EXPECT_TRUE(CulvertPointPick().Running());
    Form.reset(); // closing the window answers a cancel
    EXPECT_FALSE(answer.has_value());
}
