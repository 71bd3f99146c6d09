// The steep-slope main page and the construction's two pages: the foundation types and pipe sizes it
// offers, what entering the size list too early says, the gradient shown against the ground's slope
// without a warning, the pit width coefficient, saving, and the values the construction passes from the
// main page to the chute and dampener page.
#include "SteepPagesFixture.h"

#include "controls/QVclFloatEdit.h"
#include "culverts/steep/ui/FrameDeclivityCulvertVariantHoleParams.h"
#include "culverts/steep/ui/FrameDeclivityCulvertVariantMainParams.h"
#include "support/TestSupport.h"

#include <QCheckBox>
#include <QToolButton>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

const QString Basis1 = QStringLiteral("Сборный фундамент (тип 1)");

class SteepMainPageTest : public SteepPagesTest {
protected:
    TFrameDeclivityCulvertVariantMainParams Page;

    // Discharge Q, fill height Fill, the construction.
    void Prepare(double q, double fill) {
        Page.SetDischarge(q);
        Page.SetConstruction(F.Construction.get());
        Page.feDumpHeight->SetValue(fill);
        Leave(Page.feDumpHeight);
    }
};

} // namespace

TEST_F(SteepMainPageTest, OffersFoundationsAndSizesByFillAndDischarge) {
    TCulvertConstruction other;
    EXPECT_EQ(ErrorOf([&] { Page.SetConstruction(&other); }), "Неверно задан объект");
    EXPECT_FALSE(Page.feDeepeningCoef->isEnabled());
    EXPECT_FALSE(Page.btnDefaultDeepeningCoef->isEnabled());
    Prepare(2.5, 2.0);
    EXPECT_EQ(Items(Page.cbBasisType), (QStringList{Basis1, QStringLiteral("Сборный фундамент (тип 2)"),
                                                    QStringLiteral("Монолитный фундамент")}));
    EXPECT_EQ(Page.cbHoleHeight->count(), 0);
    EXPECT_EQ(Page.GetBasisType(), -1);
    QStringList fired;
    Page.OnBasisTypeChange = [&](ICulvertParamsPage*) { fired << "basis"; };
    Page.OnHoleHeightChange = [&](ICulvertParamsPage*) { fired << "size"; };
    Choose(Page.cbBasisType, 0);
    EXPECT_EQ(Items(Page.cbHoleHeight), (QStringList{QStringLiteral("1.25"), QStringLiteral("1.5")}));
    EXPECT_EQ(Page.GetHoleHeight(), 0);
    EXPECT_EQ(fired, QStringList{"basis"});
    QString message = QStringLiteral("old");
    Page.Validate(message);
    EXPECT_TRUE(message.isEmpty());
    Page.cbBasisType->setCurrentIndex(-1);
    Page.Validate(message);
    EXPECT_EQ(message, QStringLiteral("Неверно задан тип фундамента"));
}

// A lone size is selected and passed on at once.
TEST_F(SteepMainPageTest, ALoneSizeIsSelectedAndPassedOn) {
    Prepare(2.5, 1.6);
    QStringList fired;
    Page.OnBasisTypeChange = [&](ICulvertParamsPage*) { fired << "basis"; };
    Page.OnHoleHeightChange = [&](ICulvertParamsPage*) {
        fired << QStringLiteral("size %1").arg(Page.GetHoleHeight());
    };
    Choose(Page.cbBasisType, 1);
    EXPECT_EQ(Items(Page.cbHoleHeight), QStringList{QStringLiteral("1.25")});
    EXPECT_EQ(Page.GetHoleHeight(), 1.25);
    EXPECT_EQ(fired, (QStringList{"basis", "size 1.25"}));
}

TEST_F(SteepMainPageTest, EnteringTheEmptySizeListSaysWhy) {
    Enter(Page.cbHoleHeight);
    Prepare(2.0, 1.0);
    Enter(Page.cbHoleHeight);
    EXPECT_EQ(Page.focusWidget(), Page.cbBasisType);
    Choose(Page.cbBasisType, 2);
    Enter(Page.cbHoleHeight);
    EXPECT_EQ(Boxes.Texts(),
              (std::vector<QString>{
                  QStringLiteral("Прежде чем выбрать размер задайте тип трубы"),
                  QStringLiteral("Прежде чем выбрать размер трубы задайте тип фундамента"),
                  QStringLiteral("Невозможно подобрать размер трубы. Попытайтесь изменить отметку русла, тип "
                                 "фундамента")}));
    for (const auto& shown : Boxes.Shown)
        EXPECT_EQ(shown.Type, TMsgDlgType::mtInformation);
}

// Far from the construction's gradients the page warns of nothing; it shows bold what differs from the
// ground's slope (-25 per mille here).
TEST_F(SteepMainPageTest, GradientIsBoldAgainstTheGroundWithoutWarning) {
    F.Culvert->AddEgSectionPoint(-20, 100.5, 0);
    F.Culvert->AddEgSectionPoint(20, 99.5, 0);
    TDeclivityRoundCulvertVariant* v = F.GoodVariant();
    Page.SetConstruction(F.Construction.get());
    Page.LoadFromVariant(v);
    EXPECT_EQ(Page.DefaultGradient(), -25);
    for (double gradient : {200.0, -25.0}) {
        Page.feGradient->SetValue(gradient);
        Leave(Page.feGradient);
        EXPECT_EQ(Page.feGradient->font().bold(), gradient == 200.0) << gradient;
    }
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SteepMainPageTest, LoadsAndSavesTheOnePipeAndThePitWidth) {
    std::unique_ptr<TRecordingVariant> v = RecordingVariant();
    Page.SetDischarge(2.0);
    Page.SetConstruction(F.Construction.get());
    // The road 3 m above the channel level of 0.
    Page.SetRoadHeight(3.0);
    Page.LoadFromVariant(v.get());
    EXPECT_EQ(Page.GetBasisType(), 1);
    EXPECT_EQ(Page.GetHoleHeight(), 1.0);
    EXPECT_TRUE(Page.chDeepeningCoef->isChecked());
    EXPECT_EQ(Page.GetDeepeningCoef(), 5);
    v->Calls.clear();
    Page.SaveToVariant(v.get());
    EXPECT_TRUE(v->Calls.isEmpty()) << v->Calls.join(',').toStdString();

    // Several pipes become one; the check box cleared saves a coefficient of 0.
    v->ForceHoleCount(2);
    Page.chDeepeningCoef->setChecked(false);
    emit Page.chDeepeningCoef->clicked(false);
    EXPECT_FALSE(Page.feDeepeningCoef->isEnabled());
    Choose(Page.cbHoleHeight, 2);
    Page.SaveToVariant(v.get());
    // The new size offers widths of 1.5 and 3.0 m: the chute width follows.
    EXPECT_EQ(v->Calls, (QStringList{"pit 0", "count 1", "size 1.5", "width 3"}));
    EXPECT_EQ(v->HoleCount(), 1);
    TCulvertVariant plain(nullptr);
    EXPECT_EQ(ErrorOf([&] { Page.SaveToVariant(&plain); }), "Неверно задан объект");
}

TEST_F(SteepMainPageTest, DefaultCoefficientIsShownWhenItChanges) {
    Page.SetDefaultDeepeningCoef(2.5);
    EXPECT_TRUE(Page.chDeepeningCoef->isChecked());
    EXPECT_TRUE(Page.btnDefaultDeepeningCoef->isEnabled());
    EXPECT_EQ(Page.GetDeepeningCoef(), 2.5);
    Page.feDeepeningCoef->SetValue(3);
    Leave(Page.feDeepeningCoef);
    EXPECT_TRUE(Page.feDeepeningCoef->font().bold());
    emit Page.btnDefaultDeepeningCoef->clicked();
    EXPECT_EQ(Page.GetDeepeningCoef(), 2.5);
    // The same default again changes nothing.
    Page.feDeepeningCoef->SetValue(4);
    Page.SetDefaultDeepeningCoef(2.5);
    EXPECT_EQ(Page.GetDeepeningCoef(), 4);
}

// The construction hands out its two pages (the road kind fixed to its first entry) and passes the main
// page's fill height, foundation type and pipe size to the chute and dampener page.
TEST_F(SteepMainPageTest, ConstructionPassesTheMainValuesToTheChutePage) {
    TDeclivityRoundCulvertConstruction& c = *F.Construction;
    EXPECT_EQ(c.GetParamsFrameCount(), 2);
    EXPECT_EQ(c.GetParamsFrame(2), nullptr);
    auto* main = dynamic_cast<TFrameDeclivityCulvertVariantMainParams*>(c.GetParamsFrame(0));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->cbRoadKind->currentText(), QStringLiteral("Автомобильная"));
    EXPECT_FALSE(main->cbRoadKind->isEnabled());
    main->SetDischarge(2.0);
    main->SetConstruction(&c);
    main->SetRoadHeight(3.0);
    Choose(main->cbBasisType, 0);
    Choose(main->cbHoleHeight, 0);

    auto* hole = dynamic_cast<TFrameDeclivityCulvertVariantHoleParams*>(c.GetParamsFrame(1));
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->FillHeight(), 3.0);
    EXPECT_EQ(hole->BasisType(), 1);
    EXPECT_EQ(hole->HoleHeight(), 1.0);
    // The host pushes the culvert's values; the next size reaches a page that can fill its lists.
    hole->SetDischarge(2.0);
    hole->SetConstruction(&c);
    Choose(main->cbHoleHeight, 0);
    EXPECT_EQ(Items(hole->cbChuteWidth), QStringList{QStringLiteral("1")});

    Choose(main->cbHoleHeight, 2);
    EXPECT_EQ(hole->HoleHeight(), 1.5);
    EXPECT_EQ(Items(hole->cbChuteWidth), (QStringList{QStringLiteral("1.5"), QStringLiteral("3")}));
    Choose(main->cbBasisType, 2);
    EXPECT_EQ(hole->BasisType(), 3);
    main->feDumpHeight->SetValue(4.0);
    Leave(main->feDumpHeight);
    EXPECT_EQ(hole->FillHeight(), 4.0);
    SaveArtefact(main, QStringLiteral("steep-main-page"));

    // A page destroyed by its owner is made anew on the next request.
    delete hole;
    auto* again = dynamic_cast<TFrameDeclivityCulvertVariantHoleParams*>(c.GetParamsFrame(1));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->HoleHeight(), 1.5);
    delete main;
    EXPECT_EQ(c.GetParamsFrame(0) != nullptr, true);
}

// Both pages made afresh for a project just opened and loaded in the host's order (main page first):
// the chute and dampener page shows the variant's values although the main page never passed the pipe
// size on, and saving both pages leaves the variant as it was.
TEST_F(SteepMainPageTest, PagesMadeForAnOpenedProjectKeepTheChuteAndDampener) {
    std::unique_ptr<TRecordingVariant> v = RecordingVariant();
    TDeclivityRoundCulvertConstruction& c = *F.Construction;
    auto* main = dynamic_cast<TFrameDeclivityCulvertVariantMainParams*>(c.GetParamsFrame(0));
    auto* hole = dynamic_cast<TFrameDeclivityCulvertVariantHoleParams*>(c.GetParamsFrame(1));
    ASSERT_NE(main, nullptr);
    ASSERT_NE(hole, nullptr);
    EXPECT_EQ(hole->HoleHeight(), 0);
    for (TFrameCulvertVariantParams* page : {static_cast<TFrameCulvertVariantParams*>(main),
                                             static_cast<TFrameCulvertVariantParams*>(hole)}) {
        page->SetRoadHeight(3.0);
        page->SetDischarge(2.0);
        page->SetConstruction(&c);
    }
    main->LoadFromVariant(v.get());
    hole->LoadFromVariant(v.get());
    EXPECT_EQ(hole->HoleHeight(), 1.0);
    EXPECT_EQ(hole->BasisType(), 1);
    EXPECT_EQ(Selected(hole->cbChuteType), QStringLiteral("Прямоугольного сечения из сборного ж/б"));
    EXPECT_EQ(Selected(hole->cbChuteWidth), QStringLiteral("1"));
    EXPECT_EQ(Selected(hole->cbChuteHeight), QStringLiteral("1.2"));
    EXPECT_EQ(hole->GetDampenerType(), 3);
    EXPECT_EQ(hole->GetOutHeadType(), 1);
    QString message;
    hole->Validate(message);
    EXPECT_EQ(message, QString());
    main->SaveToVariant(v.get());
    hole->SaveToVariant(v.get());
    EXPECT_TRUE(v->Calls.isEmpty()) << v->Calls.join(',').toStdString();
    EXPECT_EQ(v->ChuteType(), 1);
    EXPECT_EQ(v->DampenerType(), 3);
    delete hole;
    delete main;
}

// The new-project wizard shows about 630 pixels of a page's width: every control of the main panel,
// the foundation list and the size list included, ends before 616.
TEST_F(SteepMainPageTest, EveryControlFitsTheWizardsWidth) {
    for (QWidget* child : Page.pMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        EXPECT_LE(child->geometry().right(), 616) << child->objectName().toStdString();
    EXPECT_EQ(Page.cbBasisType->geometry(), QRect(390, 28, 226, 22));
    EXPECT_EQ(Page.cbHoleHeight->geometry().right(), 615);
}
