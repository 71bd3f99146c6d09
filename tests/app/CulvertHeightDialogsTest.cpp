// The set-level and adjustment dialogs: their formulas on a variant with fixed slope points and slope
// lines, the refusals, Cancel, and pictures of both dialogs.
#include "AppTestSupport.h"
#include "CulvertsHeightDialogs.h"
#include "controls/QVclFloatEdit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

class CulvertHeightDialogs : public AppEnvironment {
protected:
    // Channel 100, gradient 10; inlet end at (-10, 99.9), outlet end at (12, 100.12) on the line
    // y = C + x G / 1000; the inlet slope line runs through (-8, 95) and (-2, 101) (where it reaches
    // level H: X' = H - 103), the outlet slope line through (20, 95) and (14, 101) (X' = 115 - H).
    TAppVariant* MakeVariant() {
        MakeDM(false);
        TAppVariant* v = AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("Вариант 1"));
        v->InletPoint = TCadPos{-10, 99.9};
        v->OutletPoint = TCadPos{12, 100.12};
        v->InletSlope = TSegment2D{{-8, 95}, {-2, 101}};
        v->OutletSlope = TSegment2D{{20, 95}, {14, 101}};
        v->SoilCover = 1.0;
        return v;
    }
    static double LevelAt(TCulvertVariant* v, double x) {
        return v->GetChannel() + x * v->GetGradient() / 1000;
    }
};

TEST_F(CulvertHeightDialogs, EndLevelKeepsTheOtherEndOrTheChannelAndRefusesBeyond250) {
    TAppVariant* v = MakeVariant();
    TCulvertEndMove m;

    // About the middle: the gradient through the new end and the channel at the axis.
    ASSERT_TRUE(CulvertSetEndLevel(*v, true, 99.5, true, m));
    EXPECT_NEAR(m.Gradient, (99.5 - 100) * 1000 / (99.5 - 103), 1e-12);
    EXPECT_EQ(m.Channel, 100.0);

    // About the end: the outlet end keeps its level, the inlet end sits at H where its slope reaches H.
    for (const bool inlet : {true, false}) {
        const double H = inlet ? 99.5 : 100.4;
        ASSERT_TRUE(CulvertSetEndLevel(*v, inlet, H, false, m));
        const TCadPos fixed = inlet ? *v->OutletPoint : *v->InletPoint;
        const double movedX = inlet ? H - 103 : 115 - H;
        EXPECT_NEAR(m.Channel + fixed.X * m.Gradient / 1000, fixed.Y, 1e-9) << inlet;
        EXPECT_NEAR(m.Channel + movedX * m.Gradient / 1000, H, 1e-9) << inlet;
    }

    // Exactly 250 per mille is accepted: level 99 about the middle gives -1 * 1000 / -4.
    ASSERT_TRUE(CulvertSetEndLevel(*v, true, 99, true, m));
    EXPECT_EQ(m.Gradient, 250.0);
    // A level needing 250.1 is refused with the message.
    const double H = (100 - 0.2501 * 103) / (1 - 0.2501);
    try {
        CulvertSetEndLevel(*v, true, H, true, m);
        ADD_FAILURE() << "no refusal";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Уклон превышает максимально допустимое значение. Изменения не внесены");
    }

    // A horizontal slope line or an end level reached at the axis gives nothing to do, never NaN.
    v->InletSlope = TSegment2D{{-8, 95}, {-2, 95}};
    EXPECT_FALSE(CulvertSetEndLevel(*v, true, 99, true, m));
    v->InletSlope = TSegment2D{{-8, 95}, {-2, 101}};
    EXPECT_FALSE(CulvertSetEndLevel(*v, true, 103, true, m));
    EXPECT_FALSE(CulvertSetEndLevel(*v, true, std::nan(""), false, m));
}

TEST_F(CulvertHeightDialogs, SetHeightDialogFieldsAndPicture) {
    MakeVariant();
    TFormSetHeight d;
    EXPECT_EQ(d.windowTitle(), "Назначить отметку");
    EXPECT_FALSE(d.IsRotationAboutMiddle());
    EXPECT_EQ(d.rgRotation()->title(), " Вращать относительно ");
    EXPECT_EQ(d.rgRotationItems()->button(1)->text(), "Середины трубы (русла)");
    d.SetDecimals(3);
    d.SetHeight(100.12345);
    EXPECT_EQ(d.feSetHeight()->text(), "100.123");
    EXPECT_DOUBLE_EQ(d.GetHeight(), 100.123);
    d.SetRotationAboutMiddle(true);
    EXPECT_TRUE(d.IsRotationAboutMiddle());
    d.show();
    d.grab().save(ArtefactPath("culvert-set-height.png"));
}

TEST_F(CulvertHeightDialogs, AdjustStepsAtOnceAndCancelRestores) {
    TAppVariant* v = MakeVariant();
    TFormUstate d;
    EXPECT_EQ(d.windowTitle(), "Юстировать отметку");
    EXPECT_EQ(d.btnOk()->text(), "ОК");
    EXPECT_EQ(d.sbUp()->toolTip(), "Вверх");
    EXPECT_EQ(d.sbDown()->toolTip(), "Вниз");
    d.Variant = v;
    d.SetAdjustMode(1);
    EXPECT_FALSE(d.rgRotation()->isEnabled());
    d.show();
    d.rgSizeItems()->button(1)->setChecked(true);
    for (int i = 0; i < 3; ++i)
        d.sbUp()->click();
    EXPECT_NEAR(v->GetChannel(), 100.03, 1e-9);
    d.grab().save(ArtefactPath("culvert-adjust.png"));
    d.reject();
    EXPECT_EQ(v->GetChannel(), 100.0);
    EXPECT_EQ(v->GetGradient(), 10.0);

    // Opening and cancelling without a step keeps the calculation state (nothing is written back).
    v->SetSegments({{4.0, 3, 0}});
    ASSERT_EQ(v->CalcState(), 1);
    d.show();
    d.reject();
    EXPECT_EQ(v->CalcState(), 1);

    // OK keeps the steps.
    d.show();
    d.rgSizeItems()->button(2)->setChecked(true);
    d.sbDown()->click();
    d.SetModalResult(mrOk);
    EXPECT_NEAR(v->GetChannel(), 99.999, 1e-9);
}

TEST_F(CulvertHeightDialogs, AdjustEndsAndRefusals) {
    TAppVariant* v = MakeVariant();
    TFormUstate d;
    d.Variant = v;
    d.show();

    // Mode 2 about the middle: only the gradient changes.
    d.SetAdjustMode(2);
    EXPECT_TRUE(d.rgRotation()->isEnabled());
    d.rgRotationItems()->button(1)->setChecked(true);
    d.rgSizeItems()->button(1)->setChecked(true);
    d.Adjust(+1);
    EXPECT_EQ(v->GetChannel(), 100.0);
    EXPECT_NEAR(v->GetGradient(), (99.91 - 100) * 1000 / (99.91 - 103), 1e-9);

    // Mode 3 about the end: the inlet end keeps its level.
    d.SetAdjustMode(3);
    d.rgRotationItems()->button(0)->setChecked(true);
    d.Adjust(-1);
    EXPECT_NEAR(LevelAt(v, -10), 99.9, 1e-9);
    EXPECT_NEAR(LevelAt(v, 115 - 100.11), 100.11, 1e-9);

    auto refused = [&](int mode, int size, const QString& message) {
        const double c = v->GetChannel(), g = v->GetGradient();
        d.SetAdjustMode(mode);
        d.rgSizeItems()->button(size)->setChecked(true);
        try {
            d.Adjust(+1);
            ADD_FAILURE() << mode;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), message);
        }
        EXPECT_EQ(v->GetChannel(), c);
        EXPECT_EQ(v->GetGradient(), g);
    };
    // A metre up at the inlet about the middle: a gradient far beyond 250.
    d.rgRotationItems()->button(1)->setChecked(true);
    refused(2, 0, "Уклон или отметка русла превышает максимально допустимое значение. Изменения не внесены");
    // Soil cover 0.005 m: a centimetre up leaves none.
    v->SoilCover = 0.005;
    refused(1, 1, "Отметка русла превышает максимально допустимое значение. Изменения не внесены");
    // The button shows the refusal and the dialog stays.
    Boxes.Shown.clear();
    d.sbUp()->click();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(d.isVisible());

    try {
        d.SetAdjustMode(4);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Неверно задан параметр");
    }
    d.reject();
}

} // namespace
