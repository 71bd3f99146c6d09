// Moving the current variant's pipe from the working window: arrow keys with their modifiers, the
// view's pop-up menu and its two dialogs.
#include "AppTestSupport.h"

#include "CulvertsCulvertPosLayer.h"
#include "CulvertsFormCulvertView.h"
#include "CulvertsHeightDialogs.h"
#include "controls/QVclFloatEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QGroupBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStandardItemModel>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

class CulvertMoveCommands : public AppEnvironment {
protected:
    void TearDown() override {
        Form.reset();
        AppEnvironment::TearDown();
    }
    // The working window over one variant (channel 100, gradient 10) whose ends lie at X = -10 and 12.
    TAppVariant* Make() {
        MakeDM(false);
        Form = std::make_unique<TCulvertCadViewForm>(DM.get());
        Form->resize(900, 600);
        Form->show();
        TAppVariant* v = AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("Вариант 1"));
        v->SetHoleCount(2);
        v->SetHoleHeight(2.0);
        v->SetInSlopePitching(2);
        v->InletPoint = TCadPos{-10, 99.9};
        v->OutletPoint = TCadPos{12, 100.12};
        v->InletSlope = TSegment2D{{-8, 95}, {-2, 101}};
        v->OutletSlope = TSegment2D{{20, 95}, {14, 101}};
        v->SoilCover = 1.0;
        DM->TreeSelection().setCurrentIndex(DM->Tree().item(0)->child(0)->child(0)->index(),
                                            QItemSelectionModel::ClearAndSelect);
        return v;
    }
    QWidget* Viewport() const { return Form->CadView()->viewport(); }
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, QWidget* target = nullptr) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(target ? target : Viewport(), &press);
    }
    void RightClick() {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 200),
                          Viewport()->mapToGlobal(QPointF(300, 200)), Qt::RightButton, Qt::RightButton,
                          Qt::NoModifier);
        QApplication::sendEvent(Viewport(), &press);
    }
    // Runs Script on the modal dialog the next command opens.
    template <typename TDialog> void OnDialog(std::function<void(TDialog&)> script) {
        QTimer::singleShot(0, [script] {
            auto* d = qobject_cast<TDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            script(*d);
        });
    }
    static double LevelAt(TCulvertVariant* v, double x) {
        return v->GetChannel() + x * v->GetGradient() / 1000;
    }

    std::unique_ptr<TCulvertCadViewForm> Form;
};

TEST_F(CulvertMoveCommands, ArrowKeysMoveThePipeUnderTheUpdateLock) {
    TAppVariant* v = Make();
    TCulvertPosLayer& L = DM->PositionLayer();

    // Up at state 0: no question, the channel rises by a centimetre; the lock is put back.
    Boxes.Shown.clear();
    Key(Qt::Key_Up);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_NEAR(v->GetChannel(), 100.01, 1e-9);
    EXPECT_EQ(L.Mode(), TCulvertPosLayer::ModePipe);
    EXPECT_FALSE(DM->UpdateLock());
    // A lock held before stays held; Down from the channel edit moves the pipe back.
    DM->SetUpdateLock(true);
    Key(Qt::Key_Down, Qt::NoModifier, Form->feChannel);
    EXPECT_NEAR(v->GetChannel(), 100.0, 1e-9);
    EXPECT_TRUE(DM->UpdateLock());
    DM->SetUpdateLock(false);

    // Key-up: nothing highlighted.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(Viewport(), &release);
    EXPECT_EQ(L.Mode(), TCulvertPosLayer::ModeNone);

    // Shift+Up: the inlet end rises, the outlet end keeps its level.
    const double outlet = LevelAt(v, 12), G = v->GetGradient(), C = v->GetChannel();
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(L.Mode(), TCulvertPosLayer::ModeInlet);
    EXPECT_NEAR(v->GetGradient() - G, -10.0 / 22, 1e-9);
    EXPECT_NEAR(v->GetChannel() - C, 12 * 10.0 / 22 / 1000, 1e-9);
    EXPECT_NEAR(LevelAt(v, 12), outlet, 1e-9);
    EXPECT_NEAR(LevelAt(v, -10) - (C - 10 * G / 1000), 0.01, 1e-9);

    // Shift+Ctrl+Down: the outlet end goes down, the inlet end stays.
    const double inlet = LevelAt(v, -10);
    Key(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
    EXPECT_EQ(L.Mode(), TCulvertPosLayer::ModeOutlet);
    EXPECT_NEAR(LevelAt(v, -10), inlet, 1e-9);

    // Alt+Down: half a per mille less.
    const double before = v->GetGradient();
    Key(Qt::Key_Down, Qt::AltModifier);
    EXPECT_NEAR(v->GetGradient(), before - 0.5, 1e-9);

    // Ends at one offset: no gradient step can keep one of them, nothing changes (no NaN).
    v->OutletPoint = TCadPos{-10, 100};
    const double c0 = v->GetChannel(), g0 = v->GetGradient();
    Key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(v->GetChannel(), c0);
    EXPECT_EQ(v->GetGradient(), g0);

    // A move the construction refuses is undone without a word.
    Construction()->Accept = [](TCulvertVariant*) { return false; };
    Boxes.Shown.clear();
    Key(Qt::Key_Up);
    Key(Qt::Key_Up, Qt::AltModifier);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(v->GetChannel(), c0);
    EXPECT_EQ(v->GetGradient(), g0);
}

TEST_F(CulvertMoveCommands, ALaidOutVariantAsksFirst) {
    TAppVariant* v = Make();
    v->SetSegments({{4.0, 3, 0}});
    ASSERT_EQ(v->CalcState(), 1);
    Boxes.Answers = {mrNo};
    Key(Qt::Key_Up);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(v->GetChannel(), 100.0);
    EXPECT_EQ(v->CalcState(), 1);

    // Ctrl+Up asks, then changes nothing.
    Boxes.Shown.clear();
    Boxes.Answers = {mrYes};
    Key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(v->GetChannel(), 100.0);
    EXPECT_EQ(v->GetGradient(), 10.0);
}

TEST_F(CulvertMoveCommands, RightClickOpensTheMenuOnlyOverThePipe) {
    Make();
    TCulvertPosLayer& L = DM->PositionLayer();
    L.SetMode(TCulvertPosLayer::ModeNone);
    RightClick();
    EXPECT_FALSE(Form->pmCadView->isVisible());
    L.SetMode(TCulvertPosLayer::ModeOutlet);
    RightClick();
    EXPECT_TRUE(Form->pmCadView->isVisible());
    EXPECT_EQ(Form->pmCadViewTag, TCulvertPosLayer::ModeOutlet);
    EXPECT_EQ(L.Mode(), TCulvertPosLayer::ModeNone);
    Form->pmCadView->hide();
}

TEST_F(CulvertMoveCommands, SetHeightAndAdjustFromTheMenu) {
    TAppVariant* v = Make();
    // The whole pipe: no rotation choice, the typed level becomes the channel.
    Form->pmCadViewTag = TCulvertPosLayer::ModePipe;
    OnDialog<TFormSetHeight>([](TFormSetHeight& d) {
        EXPECT_FALSE(d.rgRotation()->isEnabled());
        EXPECT_EQ(d.feSetHeight()->text(), "100");
        d.feSetHeight()->setText("101.5");
        d.SetModalResult(mrOk);
    });
    Form->imSetHeight->trigger();
    EXPECT_EQ(v->GetChannel(), 101.5);
    v->PutChannel(100);

    // The inlet end about its other end: the outlet end keeps its level.
    Form->pmCadViewTag = TCulvertPosLayer::ModeInlet;
    const double outlet = v->GetOutletSlopePoint().Y;
    OnDialog<TFormSetHeight>([](TFormSetHeight& d) {
        EXPECT_TRUE(d.rgRotation()->isEnabled());
        EXPECT_EQ(d.feSetHeight()->text(), "99.9");
        d.feSetHeight()->setText("99.5");
        d.SetModalResult(mrOk);
    });
    Form->imSetHeight->trigger();
    EXPECT_NEAR(LevelAt(v, 12), outlet, 1e-9);
    EXPECT_NEAR(LevelAt(v, 99.5 - 103), 99.5, 1e-9);

    // A level that needs more than 250 per mille: the message, and the variant stays.
    const double c = v->GetChannel(), g = v->GetGradient();
    OnDialog<TFormSetHeight>([](TFormSetHeight& d) {
        d.SetRotationAboutMiddle(true);
        d.feSetHeight()->setText("98.4");
        d.SetModalResult(mrOk);
    });
    Boxes.Shown.clear();
    Form->imSetHeight->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Уклон превышает максимально допустимое значение. Изменения не внесены");
    EXPECT_EQ(v->GetChannel(), c);
    EXPECT_EQ(v->GetGradient(), g);

    // Adjust: the dialog works on the current variant in the menu's mode.
    Form->pmCadViewTag = TCulvertPosLayer::ModeOutlet;
    OnDialog<TFormUstate>([v](TFormUstate& d) {
        EXPECT_EQ(d.Variant, v);
        EXPECT_EQ(d.AdjustMode(), 3);
        d.rgSizeItems()->button(1)->setChecked(true);
        d.sbUp()->click();
        d.SetModalResult(mrOk);
    });
    Form->miUstate->trigger();
    EXPECT_NEAR(LevelAt(v, -10), v->GetInletSlopePoint().Y, 1e-9);
    EXPECT_NE(v->GetGradient(), g);
}

TEST_F(CulvertMoveCommands, EveryMoveThatChangesTheVariantReportsAChange) {
    TAppVariant* v = Make();
    std::vector<TQfcObject*> changed;
    DM->OnChanged = [&changed](TQfcObject* object) { changed.push_back(object); };
    const struct {
        const char* Name;
        std::function<void()> Move;
        bool Changes;
    } cases[] = {
        {"up", [&] { Key(Qt::Key_Up); }, true},
        {"down", [&] { Key(Qt::Key_Down); }, true},
        {"shift+up: the inlet end", [&] { Key(Qt::Key_Up, Qt::ShiftModifier); }, true},
        {"shift+ctrl+down: the outlet end",
         [&] { Key(Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier); }, true},
        {"alt+down: the gradient", [&] { Key(Qt::Key_Down, Qt::AltModifier); }, true},
        {"ctrl+up changes nothing", [&] { Key(Qt::Key_Up, Qt::ControlModifier); }, false},
        {"left changes nothing", [&] { Key(Qt::Key_Left); }, false},
        {"a level typed for the pipe",
         [&] {
             Form->pmCadViewTag = TCulvertPosLayer::ModePipe;
             OnDialog<TFormSetHeight>([](TFormSetHeight& d) {
                 d.feSetHeight()->setText("100.2");
                 d.SetModalResult(mrOk);
             });
             Form->imSetHeight->trigger();
         },
         true},
        {"an adjustment of the inlet end",
         [&] {
             Form->pmCadViewTag = TCulvertPosLayer::ModeInlet;
             OnDialog<TFormUstate>([](TFormUstate& d) {
                 d.sbUp()->click();
                 d.SetModalResult(mrOk);
             });
             Form->miUstate->trigger();
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        changed.clear();
        const double channel = v->GetChannel(), gradient = v->GetGradient();
        c.Move();
        EXPECT_EQ(v->GetChannel() != channel || v->GetGradient() != gradient, c.Changes);
        if (c.Changes) {
            ASSERT_FALSE(changed.empty());
            EXPECT_EQ(changed.back(), v);
        } else {
            EXPECT_TRUE(changed.empty());
        }
    }

    // A move the construction refuses leaves the variant as it was and reports nothing.
    Construction()->Accept = [](TCulvertVariant*) { return false; };
    changed.clear();
    Key(Qt::Key_Up);
    EXPECT_TRUE(changed.empty());
}

} // namespace
