// The main parameters page: defaults from the cross-sections, the bold and red marks, the gradient
// warning, the reset buttons, loading and saving.
#include "PagesFixtures.h"

#include "controls/QVclFloatEdit.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "orvicad/surface/CadSurf.h"
#include "support/TestSupport.h"

#include <QToolButton>

using namespace pagestest;
using testsupport::ErrorOf;

namespace {

// Compared with the recorded box text as a whole, so the CR LF pair between the two sentences is
// part of what is expected.
const QString GradientWarning = QStringLiteral("Внимание!\r\nУклон не соответствует допустимой норме!");

// Points go in by list order, and the tests here list them from left to right by X. The other two
// fields of the record stay 0, because these tests need just a position and a level.
void AddPoints(TSection& section, std::initializer_list<std::pair<double, double>> points) {
    for (const auto& [x, y] : points) {
        TSectionRec rec{x, y, 0, 0};
        section.Add(&rec);
    }
}

// Levels such as 100.3 - 0.3 * sign are not exact in binary, so the coordinates are compared
// within 1e-9 instead of for equality.
void ExpectPoint(const TCadPos& p, double x, double y) {
    EXPECT_NEAR(p.X, x, 1e-9);
    EXPECT_NEAR(p.Y, y, 1e-9);
}

// Page is a member of the derived fixture, so it is destroyed before the Construction and Boxes of
// PagesTest, which it may still use until then.
class MainParamsPageTest : public PagesTest {
protected:
    TFrameCulvertVariantMainParams Page;
    TSection Ground;
    TSection Design;

    // Fill Ground and Design with AddPoints before calling this: the tests read the toes and the
    // defaults right after it and expect them to reflect points that are already there.
    void SetSections() {
        Page.SetGroundSection(&Ground);
        Page.SetDesignSection(&Design);
    }
};

} // namespace

TEST_F(MainParamsPageTest, ControlsAndCaption) {
    EXPECT_EQ(Page.Caption(), QStringLiteral("Основные параметры"));
    EXPECT_EQ(Page.size(), QSize(692, 276));
    EXPECT_EQ(Items(Page.cbRoadKind), QStringList({"Автомобильная", "Железная"}));
    EXPECT_EQ(Page.feGradient->MinValue(), -250);
    EXPECT_EQ(Page.feGradient->MaxValue(), 250);
    EXPECT_EQ(Page.feCamberCoef->MinValue(), 0.01);
    EXPECT_EQ(Page.feCamberCoef->MaxValue(), 1000);
    EXPECT_EQ(Page.DefaultDeepeningCoef(), 5.0);
    EXPECT_EQ(Page.btnGradient->toolTip(), QStringLiteral("Установить поумолчанию"));
    // The text starts as "x", so an empty string afterwards proves that Validate clears the
    // message and does not merely leave it alone.
    QString message = QStringLiteral("x");
    Page.Validate(message);
    EXPECT_TRUE(message.isEmpty());
}

// Worked numbers: the toes (-15, 100.375) and (15, 99.625) fall by 0.75 m over 30 m, which is -25
// per mille. The line through them crosses the axis X = 0 at 100.375 - 0.025 * 15 = 100, the
// default channel level. Direction 1 asks for the toe on the negative X side, direction -1 for the
// one on the positive side.
TEST_F(MainParamsPageTest, ToePointsOfTheEmbankment) {
    AddPoints(Ground, {{-20, 100.5}, {0, 100}, {20, 99.5}});
    AddPoints(Design, {{-20, 100.5}, {-15, 100.375}, {-6, 106}, {6, 106}, {15, 99.625}, {20, 99.5}});
    // Stands for a host that is pushing inputs: while the flag is set, a gradient outside the norm
    // brings up no warning box.
    Page.Updating = true;
    SetSections();
    ExpectPoint(Page.FindToePoint(1), -15, 100.375);
    ExpectPoint(Page.FindToePoint(-1), 15, 99.625);
    EXPECT_DOUBLE_EQ(Page.DefaultGradient(), -25);
    EXPECT_DOUBLE_EQ(Page.DefaultChannel(), 100);
    EXPECT_EQ(Page.feGradient->Text(), QStringLiteral("-25"));
    EXPECT_EQ(Page.feChannel->Text(), QStringLiteral("100"));
    // 0 and 2 are the neighbours of the accepted direction 1, so a range check that is off by one
    // on either side shows up here.
    EXPECT_EQ(ErrorOf([&] { Page.FindToePoint(0); }), "Неверно задан параметр в функции GetSlope");
    EXPECT_EQ(ErrorOf([&] { Page.FindToePoint(2); }), "Неверно задан параметр в функции GetSlope");
}

// The profile has the shape of an embankment and a reader could pick out toes at X = -15 and 15,
// but it has four points, one short of the five needed. The number of points decides, not the
// shape.
TEST_F(MainParamsPageTest, ADesignSectionOfFewerThanFivePointsGivesNoToeAndNoDefaults) {
    AddPoints(Ground, {{-20, 100.5}, {20, 99.5}});
    AddPoints(Design, {{-15, 100}, {-6, 106}, {6, 106}, {15, 100}});
    SetSections();
    // A toe that cannot be found is reported as the point 0, 0 and not by an exception, unlike a
    // wrong direction. Callers have to cope with two equal points.
    EXPECT_EQ(Page.FindToePoint(1), (TCadPos{0, 0}));
    EXPECT_EQ(Page.FindToePoint(-1), (TCadPos{0, 0}));
    // Both toes share X = 0: no line through them, so the defaults stay as they were.
    EXPECT_EQ(Page.DefaultGradient(), 0);
    EXPECT_EQ(Page.DefaultChannel(), 0);
}

// With sign 1 the toes are (-1, 100.0) and (1, 100.6): 0.6 m over 2 m is 300 per mille, cut to
// 250. With sign -1 the levels swap and -300 is cut to -250, so both ends of the edit's range are
// covered.
TEST_F(MainParamsPageTest, DefaultGradientIsLimitedTo250) {
    for (const double sign : {1.0, -1.0}) {
        // A new page for each sign keeps the second pass from starting with the 250 left by the
        // first.
        TFrameCulvertVariantMainParams page;
        TSection ground, design;
        // Toes at X = -1 and 1 whose levels differ by 0.6 m: 300 per mille.
        AddPoints(ground, {{-10, 100.3 - 3 * sign}, {0, 100.3}, {10, 100.3 + 3 * sign}});
        // Five points, the fewest that give toes. The outer four lie on the ground line, which
        // changes by 0.3 m per metre, and just the middle one at level 110 rises above it, so the
        // toes must come out at X = -1 and 1.
        AddPoints(design, {{-10, 100.3 - 3 * sign},
                           {-1, 100.3 - 0.3 * sign},
                           {0, 110},
                           {1, 100.3 + 0.3 * sign},
                           {10, 100.3 + 3 * sign}});
        page.SetGroundSection(&ground);
        page.SetDesignSection(&design);
        ExpectPoint(page.FindToePoint(1), -1, 100.3 - 0.3 * sign);
        ExpectPoint(page.FindToePoint(-1), 1, 100.3 + 0.3 * sign);
        EXPECT_DOUBLE_EQ(page.DefaultGradient(), 250 * sign);
        EXPECT_EQ(page.feGradient->Text(), sign > 0 ? QStringLiteral("250") : QStringLiteral("-250"));
    }
}

// The road height is set first because the fill height is derived from it: at the end 110 - 102
// gives the expected 8.
TEST_F(MainParamsPageTest, DefaultChannelMovesOnlyBeyondTheElevationPrecision) {
    Page.SetRoadHeight(110);
    Page.SetDefaultChannel(100);
    EXPECT_EQ(Page.feChannel->Text(), QStringLiteral("100"));
    // The user's own level stays while the default moves by less than 0.0009 m.
    Page.feChannel->SetValue(101.5);
    Page.SetDefaultChannel(100.0004);
    // The stored default stays at 100 as well, not just the edit: a move of 0.0004 m is dropped
    // altogether.
    EXPECT_EQ(Page.DefaultChannel(), 100);
    EXPECT_EQ(Page.feChannel->Text(), QStringLiteral("101.5"));
    // A move of 2 m (below a threshold of DistPrec read as metres) resets the level and the fill height.
    Page.SetDefaultChannel(102);
    EXPECT_EQ(Page.DefaultChannel(), 102);
    EXPECT_EQ(Page.feChannel->Text(), QStringLiteral("102"));
    EXPECT_EQ(Page.feDumpHeight->Text(), QStringLiteral("8"));
    // Bold marks a value that differs from its default. The reset made the two equal, so the mark
    // has to go along with the user's 101.5.
    EXPECT_FALSE(Page.feChannel->font().bold());
}

// The sign matters: 5 and 25 fall outside the norm while -12 is within it. A channel falling
// towards positive X has a negative gradient, as the toe test shows with -25.
TEST_F(MainParamsPageTest, GradientOutsideTheNormTurnsRedWithOneBoxOnLeaving) {
    Page.SetConstruction(&Construction);
    Page.feGradient->setText(QStringLiteral("5"));
    // Setting the text alone is not the whole user action. Leaving the edit is what triggers the
    // check, the colour and the box.
    Leave(Page.feGradient);
    EXPECT_EQ(Page.feGradient->palette().color(QPalette::Text), QColor(Qt::red));
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, GradientWarning);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtWarning);
    EXPECT_EQ(Boxes.Shown[0].Buttons, mbOK);
    // Within the norm the text is black again; no box.
    Page.feGradient->setText(QStringLiteral("-12"));
    Leave(Page.feGradient);
    EXPECT_EQ(Page.feGradient->palette().color(QPalette::Text), QColor(Qt::black));
    // The recorder keeps its boxes for the whole test, so a count that is still 1 means this step
    // added none.
    EXPECT_EQ(Boxes.Shown.size(), 1u);
    // While the host pushes inputs no box is shown.
    Page.Updating = true;
    Page.feGradient->setText(QStringLiteral("25"));
    Leave(Page.feGradient);
    // Updating silences the box but not the mark: the text turns red all the same, so the user
    // still sees the bad value after the host has finished.
    EXPECT_EQ(Page.feGradient->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(Boxes.Shown.size(), 1u);
}

// The test never sets Updating itself, so it is LoadFromVariant that must keep the box away while
// it fills the gradient edit.
TEST_F(MainParamsPageTest, LoadingAGradientOutsideTheNormShowsNoBox) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    v->SetGradient(5);
    Page.SetConstruction(&Construction);
    Page.SetRoadHeight(106);
    Page.LoadFromVariant(v);
    EXPECT_EQ(Page.feGradient->Text(), QStringLiteral("5"));
    EXPECT_EQ(Page.feGradient->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_TRUE(Boxes.Shown.empty());
    // Loading has to leave the flag cleared. If it stayed set, later warnings for the user's own
    // edits would be silenced too.
    EXPECT_FALSE(Page.Updating);
}

// The stored fill height 3 is deliberately at odds with the levels: the page shows 106 - 100.25 =
// 5.75 instead, and since that is the derived value it is not bold.
TEST_F(MainParamsPageTest, LoadingShowsRoadHeightMinusChannelAsFillHeight) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    v->PutChannel(100.25);
    v->SetFillHeight(3);
    v->SetRoadKind(1);
    v->SetLengthAddLeft(0.5);
    v->SetLengthAddRight(1.25);
    Page.SetConstruction(&Construction);
    Page.SetRoadHeight(106);
    int roadKindChanges = 0;
    Page.OnRoadKindChange = [&](ICulvertParamsPage*) { ++roadKindChanges; };
    Page.LoadFromVariant(v);
    // Exactly one announcement is expected for the move to kind 1, so that dependent pages learn
    // the kind from a load as they do from a user's choice.
    EXPECT_EQ(roadKindChanges, 1);
    EXPECT_EQ(Page.GetRoadKind(), 1);
    EXPECT_EQ(Page.feChannel->Text(), QStringLiteral("100.25"));
    EXPECT_EQ(Page.feDumpHeight->Text(), QStringLiteral("5.75"));
    EXPECT_FALSE(Page.feDumpHeight->font().bold());
    EXPECT_EQ(Page.feCamberCoef->Text(), QStringLiteral("50"));
    EXPECT_EQ(Page.feLengthAddLeft->Text(), QStringLiteral("0.5"));
    EXPECT_EQ(Page.feLengthAddRight->Text(), QStringLiteral("1.25"));
    // The defaults from the ground's ends: -25 per mille and 100 at the axis; channel and gradient differ.
    EXPECT_DOUBLE_EQ(Page.DefaultGradient(), -25);
    EXPECT_DOUBLE_EQ(Page.DefaultChannel(), 100);
    // Loaded values win over the defaults: 100.25 against 100 and 10 against -25 are kept and
    // shown bold, not replaced.
    EXPECT_TRUE(Page.feChannel->font().bold());
    EXPECT_TRUE(Page.feGradient->font().bold());
}

// With a single ground point the first and last points coincide. Their X distance is 0, so no
// slope can be divided out, and loading must get past that without an exception and leave both
// defaults at 0.
TEST_F(MainParamsPageTest, AGroundWhoseEndsShareTheirXGivesNoDefault) {
    TCulvert* culvert = Culverts.AddCulvert();
    culvert->AddEgSectionPoint(0, 100, 0);
    TCulvertVariant* v = Construction.CreateVariant(culvert->GetVariants());
    EXPECT_EQ(ErrorOf([&] { Page.LoadFromVariant(v); }), "<no exception>");
    EXPECT_EQ(Page.DefaultGradient(), 0);
    EXPECT_EQ(Page.DefaultChannel(), 0);
}

// The default level 110 lies 5 m above the road at 105. Taken as it is, it would give a fill
// height of -5, so the button stops at the road height and the fill height becomes 0.
TEST_F(MainParamsPageTest, ChannelResetAboveTheRoadGivesTheRoadHeight) {
    Page.SetConstruction(&Construction);
    Page.SetRoadHeight(105);
    Page.Updating = true;
    Page.SetDefaultChannel(110);
    Page.btnCulvertVariantChannel->click();
    EXPECT_EQ(Page.feChannel->Text(), QStringLiteral("105"));
    EXPECT_EQ(Page.feDumpHeight->Text(), QStringLiteral("0"));
}

// Each of the three rounds types a value that differs from the default, expects bold, then clicks
// the reset button and expects the default back without bold.
TEST_F(MainParamsPageTest, ResetButtonsAndBoldMarks) {
    Page.SetConstruction(&Construction);
    Page.SetRoadHeight(106);
    Page.SetDefaultCamberCoef(50);
    EXPECT_EQ(Page.feCamberCoef->Text(), QStringLiteral("50"));
    Page.feCamberCoef->setText(QStringLiteral("40"));
    Leave(Page.feCamberCoef);
    EXPECT_TRUE(Page.feCamberCoef->font().bold());
    Page.btnCamberCoef->click();
    EXPECT_EQ(Page.feCamberCoef->Text(), QStringLiteral("50"));
    EXPECT_FALSE(Page.feCamberCoef->font().bold());

    Page.feDumpHeight->setText(QStringLiteral("4"));
    Leave(Page.feDumpHeight);
    EXPECT_TRUE(Page.feDumpHeight->font().bold());
    Page.btnDumpHeight->click();
    // No channel level was set in this test, so it counts as 0 and the default fill height is the
    // whole road height, 106 - 0.
    EXPECT_EQ(Page.feDumpHeight->Text(), QStringLiteral("106"));
    EXPECT_FALSE(Page.feDumpHeight->font().bold());

    // The gradient round runs with Updating set, which keeps a warning box from coming up for the
    // values typed here.
    Page.Updating = true;
    Page.SetDefaultGradient(12);
    Page.feGradient->setText(QStringLiteral("15"));
    Leave(Page.feGradient);
    EXPECT_TRUE(Page.feGradient->font().bold());
    Page.btnGradient->click();
    EXPECT_EQ(Page.feGradient->Text(), QStringLiteral("12"));
    EXPECT_FALSE(Page.feGradient->font().bold());
}

TEST_F(MainParamsPageTest, FillHeightChangesAreAnnounced) {
    int changes = 0;
    Page.OnFillHeightChange = [&](ICulvertParamsPage* sender) {
        EXPECT_EQ(sender, static_cast<ICulvertMainParamsPage*>(&Page));
        ++changes;
    };
    Page.SetRoadHeight(106);
    // Setting the road height changes the derived fill height, so it is announced like an edit by
    // the user.
    EXPECT_EQ(changes, 1);
    Page.feDumpHeight->setText(QStringLiteral("3"));
    Leave(Page.feDumpHeight);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Page.GetDumpHeight(), 3);
    // There is no Leave here: GetDumpHeight reads the text as it stands, and an empty edit counts
    // as 0.
    Page.feDumpHeight->setText(QString());
    EXPECT_EQ(Page.GetDumpHeight(), 0);
}

// The handlers are attached after the variant is built and loaded, so the setters of MakeVariant
// and the load cannot add to the list.
TEST_F(MainParamsPageTest, SavingWritesOnlyChangedValues) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    Page.SetConstruction(&Construction);
    Page.SetRoadHeight(106);
    Page.LoadFromVariant(v);
    QStringList events;
    v->OnGradientChange = [&](TCulvertVariant*) { events << "Gradient"; };
    v->OnChannelChange = [&](TCulvertVariant*) { events << "Channel"; };
    v->OnFillHeightChange = [&](TCulvertVariant*) { events << "FillHeight"; };
    v->OnCamberCoefChange = [&](TCulvertVariant*) { events << "CamberCoef"; };
    v->OnCalcStateChange = [&](TCulvertVariant*) { events << "CalcState"; };
    // A save right after a load must be silent. The shown fill height 106 - 100 = 6 equals the
    // stored 6; another road height here would make a real difference and fire events.
    Page.SaveToVariant(v);
    EXPECT_TRUE(events.isEmpty()) << events.join(',').toStdString();

    Page.feGradient->setText(QStringLiteral("12.5"));
    Page.feCamberCoef->setText(QStringLiteral("40"));
    Page.SetRoadKind(1);
    Page.SaveToVariant(v);
    EXPECT_EQ(v->Gradient(), 12.5);
    EXPECT_EQ(v->CamberCoef(), 40);
    EXPECT_EQ(v->RoadKind(), 1);
    EXPECT_TRUE(events.contains("Gradient"));
    EXPECT_TRUE(events.contains("CamberCoef"));
    // The level was not touched between the two saves, so it must not be written again along with
    // the values that did change.
    EXPECT_FALSE(events.contains("Channel"));

    // A null pointer and an object of another class are refused with the same error, one tried on
    // saving and the other on loading.
    EXPECT_EQ(ErrorOf([&] { Page.SaveToVariant(nullptr); }), "Неверно задан объект");
    EXPECT_EQ(ErrorOf([&] { Page.LoadFromVariant(culvert); }), "Неверно задан объект");
}

// Makes no expectations of its own: it stores a picture of the loaded page to be looked at.
TEST_F(MainParamsPageTest, Picture) {
    TCulvert* culvert = MakeCulvert();
    Page.SetConstruction(&Construction);
    Page.SetRoadHeight(106);
    Page.LoadFromVariant(MakeVariant(culvert));
    SaveArtefact(&Page, QStringLiteral("main-params-page"));
}
