// The foundation, holes and heads page: the lists refilled from the construction, the hole-count limit,
// the guidance on entering an empty list, validation, loading and saving.
#include "PagesFixtures.h"

#include "controls/QVclFloatEdit.h"
#include "controls/QVclIntEdit.h"
#include "culverts/pages/FrameCulvertVariantHoleParams.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

using namespace pagestest;
using testsupport::ErrorOf;

namespace {

// Shown when the size list is entered with a foundation chosen but no size on offer. Validate
// reports the same empty list with BadSize, so the two texts must not be swapped.
const QString NoSizeFound = QStringLiteral("Невозможно подобрать размер трубы. Попытайтесь изменить режим "
                                           "протекания, расход воды, отметку русла, тип фундамента или "
                                           "количество очков");
const QString BadBasis = QStringLiteral("Неверно задан тип фундамента");
const QString BadSize = QStringLiteral("Неверно задан размер трубы. Измените размер трубы или начальные "
                                       "данные: режим протекания, расход воды или отметку русла");
const QString BadHead = QStringLiteral("Неверно задан тип оголовка");

// Googletest builds a new fixture object for every TEST_F, so each test starts with an untouched
// Page and nothing set on it carries over to the next.
class HoleParamsPageTest : public PagesTest {
protected:
    TFrameCulvertVariantHoleParams Page;

    // The page with the test construction, fill height 5 and discharge 2.
    void Prepare() {
        // No foundation is chosen here. With several foundations on offer the size list therefore
        // stays empty until a test picks one; with a single foundation the page picks it during
        // this call sequence.
        Page.SetConstruction(&Construction);
        Page.SetDischarge(2);
        Page.SetFillHeight(5);
    }
};

} // namespace

// Checks the state before any construction is set: the pit width edit already holds 1 but is
// disabled together with its button, because the check box is clear.
TEST_F(HoleParamsPageTest, ControlsAndCaption) {
    EXPECT_EQ(Page.Caption(), QStringLiteral("Фундамент, отверстия и оголовки"));
    EXPECT_EQ(Page.lHoleCount->text(), QStringLiteral("Количество:"));
    EXPECT_EQ(Page.ieHoleCount->Text(), QStringLiteral("1"));
    EXPECT_EQ(Page.feDeepeningCoef->Text(), QStringLiteral("1"));
    EXPECT_FALSE(Page.chDeepeningCoef->isChecked());
    EXPECT_FALSE(Page.feDeepeningCoef->isEnabled());
    EXPECT_FALSE(Page.btnDefaultDeepeningCoef->isEnabled());
    EXPECT_EQ(Page.FillHeight(), 0);
    EXPECT_EQ(Page.RoadKind(), 0);
}

TEST_F(HoleParamsPageTest, ListsFollowTheChoicesAbove) {
    Prepare();
    // The list holds types 0, 1 and 3, so position and type part ways at the end: index 2 stands
    // for type 3. Choose takes a position, while SetBasisType takes a type.
    EXPECT_EQ(Items(Page.cbBasisType),
              QStringList({BasisTypeToStr(0), BasisTypeToStr(1), BasisTypeToStr(3)}));
    EXPECT_EQ(Page.cbBasisType->currentIndex(), -1);
    EXPECT_EQ(Page.cbHoleHeight->count(), 0);
    int basisChanges = 0, sizeChanges = 0;
    // The handlers are attached after Prepare, so the counters see only the choices made below and
    // can be compared with exactly 1.
    Page.OnBasisTypeChange = [&](ICulvertParamsPage*) { ++basisChanges; };
    Page.OnHoleSizeChange = [&](ICulvertParamsPage*) { ++sizeChanges; };
    Choose(Page.cbBasisType, 1);
    EXPECT_EQ(basisChanges, 1);
    EXPECT_EQ(Items(Page.cbHoleHeight), QStringList({"1", "1.5", "2"}));
    Choose(Page.cbHoleHeight, 1);
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(Page.GetHoleHeight(), 1.5);
    EXPECT_EQ(Items(Page.cbInHead), QStringList({"Нормальный", "Повышенный"}));
    EXPECT_EQ(Items(Page.cbOutHead), QStringList({"Нормальный", "Повышенный"}));
    Page.SetInHeadType(1);
    Page.SetOutHeadType(0);
    // A higher fill height drops the 1 m pipe (6 m at most) but keeps the chosen 1.5 m one.
    Page.SetFillHeight(7);
    EXPECT_EQ(Items(Page.cbHoleHeight), QStringList({"1.5", "2"}));
    // The selection is kept by value, not by position: 1.5 was at index 1 and is now at index 0
    // because the 1 m entry has gone.
    EXPECT_EQ(Selected(Page.cbHoleHeight), QStringLiteral("1.5"));
    // Beyond every size the list empties and validation reports the size.
    Page.SetFillHeight(12);
    EXPECT_EQ(Page.cbHoleHeight->count(), 0);
    QString message;
    // The foundation is still chosen, so validation gets past that check and stops at the size.
    Page.Validate(message);
    EXPECT_EQ(message, BadSize);
}

TEST_F(HoleParamsPageTest, MaximumOfOneHoleLowersTheCountAndRenamesTheLabel) {
    Construction.MaxHoles = 1;
    // The count is raised to 3 before the construction arrives, so SetConstruction itself has to
    // bring it down to the limit of 1.
    Page.ieHoleCount->SetValue(3);
    Page.SetConstruction(&Construction);
    EXPECT_EQ(Page.lHoleCount->text(), QStringLiteral("Количество отверстий, до 1:"));
    EXPECT_EQ(Page.ieHoleCount->Text(), QStringLiteral("1"));
    EXPECT_EQ(Page.ieHoleCount->MaxValue(), 1);
    // Removing the construction is allowed and empties the foundation list.
    Page.SetConstruction(nullptr);
    EXPECT_EQ(Page.cbBasisType->count(), 0);
}

TEST_F(HoleParamsPageTest, ASingleFoundationIsSelectedAtOnce) {
    // The list must be cut to one entry before Prepare, which is where the page reads the
    // construction.
    Construction.Basis = TBasisTypes{BasisTypeToStr(1)};
    int basisChanges = 0;
    Page.OnBasisTypeChange = [&](ICulvertParamsPage*) { ++basisChanges; };
    Prepare();
    EXPECT_EQ(Selected(Page.cbBasisType), BasisTypeToStr(1));
    // Only a lower bound is checked, since the page may notify more than once while Prepare runs.
    // The filled size list below shows that the automatic selection has the same effect as a
    // manual one.
    EXPECT_GE(basisChanges, 1);
    EXPECT_EQ(Items(Page.cbHoleHeight), QStringList({"1", "1.5", "2"}));
}

TEST_F(HoleParamsPageTest, EnteringAnEmptySizeListTellsWhatIsMissing) {
    Page.show();
    // The three entries go through the missing inputs in order: no construction, then no
    // foundation, then a foundation for which no size fits. Each adds one message, and the texts
    // are compared in that order.
    Enter(Page.cbHoleHeight);
    Page.SetConstruction(&Construction);
    Enter(Page.cbHoleHeight);
    Page.SetBasisType(0); // fill height 0: no size can be offered
    EXPECT_EQ(Page.cbHoleHeight->count(), 0);
    Enter(Page.cbHoleHeight);
    EXPECT_EQ(Boxes.Texts(),
              std::vector<QString>({QStringLiteral("Прежде чем выбрать размер задайте тип трубы"),
                                    QStringLiteral("Прежде чем выбрать размер трубы задайте тип "
                                                   "фундамента"),
                                    NoSizeFound}));
    for (const auto& shown : Boxes.Shown) {
        EXPECT_EQ(shown.Type, TMsgDlgType::mtInformation);
        EXPECT_EQ(shown.Buttons, mbOK);
    }
    // After the message, focus is on the hole count and not on the empty list that was entered.
    EXPECT_EQ(Page.focusWidget(), Page.ieHoleCount);
}

TEST_F(HoleParamsPageTest, EnteringEmptyHeadListsOrTheCount) {
    Page.show();
    Page.SetConstruction(&Construction);
    // Without a foundation, entering the count gives the same message as entering the size list.
    Enter(Page.ieHoleCount);
    Enter(Page.cbInHead);
    Page.SetFillHeight(5);
    Page.SetBasisType(0);
    // The foundation is now set but the size is not, so the head message names the size as the
    // missing choice.
    Enter(Page.cbOutHead);
    EXPECT_EQ(Boxes.Texts(),
              std::vector<QString>({QStringLiteral("Прежде чем выбрать размер трубы задайте тип фундамента"),
                                    QStringLiteral("Прежде чем выбрать тип оголовка задайте тип фундамента"),
                                    QStringLiteral("Прежде чем выбрать тип оголовка задайте размер трубы")}));
    // Focus has moved to the choice that is missing. At fill height 5 that list has entries, so
    // landing on it raises no fourth message.
    EXPECT_EQ(Page.focusWidget(), Page.cbHoleHeight);
    // A list that has entries says nothing.
    Choose(Page.cbHoleHeight, 0);
    Enter(Page.cbInHead);
    Enter(Page.cbHoleHeight);
    EXPECT_EQ(Boxes.Shown.size(), 3u);
}

// The checks run in the order foundation, size, heads, and only the first failure is reported. One
// message variable is reused throughout, so the last call also proves that a valid page clears the
// earlier text.
TEST_F(HoleParamsPageTest, ValidateReportsTheFirstMissingChoice) {
    Prepare();
    QString message = QStringLiteral("x");
    Page.Validate(message);
    EXPECT_EQ(message, BadBasis);
    Choose(Page.cbBasisType, 0);
    Page.Validate(message);
    EXPECT_EQ(message, BadSize);
    Choose(Page.cbHoleHeight, 2);
    Page.Validate(message);
    EXPECT_EQ(message, BadHead);
    Page.SetInHeadType(0);
    Page.Validate(message);
    // One head is not enough: with the inlet set and the outlet still missing, the message stays
    // the same.
    EXPECT_EQ(message, BadHead);
    Page.SetOutHeadType(1);
    Page.Validate(message);
    EXPECT_TRUE(message.isEmpty());
}

TEST_F(HoleParamsPageTest, LoadingAndSavingAVariant) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    // A pit width other than zero is what makes loading tick the box and enable the edit; 2.5 also
    // shows that fractions survive.
    v->SetPitWidth(2.5);
    Prepare();
    Page.LoadFromVariant(v);
    EXPECT_EQ(Selected(Page.cbBasisType), BasisTypeToStr(1));
    EXPECT_TRUE(Page.chDeepeningCoef->isChecked());
    EXPECT_TRUE(Page.feDeepeningCoef->isEnabled());
    EXPECT_EQ(Page.feDeepeningCoef->Text(), QStringLiteral("2.5"));
    EXPECT_EQ(Page.ieHoleCount->Text(), QStringLiteral("2"));
    EXPECT_EQ(Selected(Page.cbHoleHeight), QStringLiteral("1.5"));
    EXPECT_EQ(Page.GetInHeadType(), 0);
    EXPECT_EQ(Page.GetOutHeadType(), 1);

    QStringList events;
    // One handler is put on seven events through pointers to members. They are attached after
    // loading, so events collects only what saving causes.
    for (TVariantEvent e : {&TCulvertVariant::OnBasisTypeChange, &TCulvertVariant::OnPitWidthChange,
                            &TCulvertVariant::OnHoleHeightChange, &TCulvertVariant::OnHoleCountChange,
                            &TCulvertVariant::OnInletHeadChange, &TCulvertVariant::OnOutletHeadChange,
                            &TCulvertVariant::OnCalcStateChange})
        (v->*e) = [&](TCulvertVariant*) { events << "event"; };
    Page.SaveToVariant(v);
    // Saving an unchanged page must raise none of these events, so a load followed by a save does
    // not mark the variant as changed.
    EXPECT_TRUE(events.isEmpty());

    Choose(Page.cbHoleHeight, 2);
    Page.SetHoleCount(3);
    Page.SetInHeadType(1);
    Page.SaveToVariant(v);
    EXPECT_EQ(v->HoleHeight(), 2.0);
    EXPECT_EQ(v->HoleCount(), 3);
    EXPECT_EQ(v->InletHeadType(), 1);
    EXPECT_FALSE(events.isEmpty());
    // An object of the wrong kind and a null pointer are both refused with the same error text.
    EXPECT_EQ(ErrorOf([&] { Page.SaveToVariant(culvert); }), "Неверно задан объект");
    EXPECT_EQ(ErrorOf([&] { Page.LoadFromVariant(nullptr); }), "Неверно задан объект");
}

TEST_F(HoleParamsPageTest, PitWidthZeroLoadsUncheckedAndSavesZero) {
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    Prepare();
    // A default of 5 ticks the box first, so the cleared box after loading is the work of the zero
    // pit width and not just the initial state.
    Page.SetDefaultDeepeningCoef(5);
    EXPECT_TRUE(Page.chDeepeningCoef->isChecked());
    v->SetPitWidth(0);
    Page.LoadFromVariant(v);
    EXPECT_FALSE(Page.chDeepeningCoef->isChecked());
    EXPECT_FALSE(Page.feDeepeningCoef->isEnabled());
    EXPECT_FALSE(Page.btnDefaultDeepeningCoef->isEnabled());
    // The getter gives 0 for a clear box, whatever number the disabled edit still shows.
    EXPECT_EQ(Page.GetDeepeningCoef(), 0);
    // A variant that had a pit width gets 0 from the unchecked page.
    v->SetPitWidth(3);
    Page.SaveToVariant(v);
    EXPECT_EQ(v->PitWidth(), 0);
}

TEST_F(HoleParamsPageTest, FoundationSixLoadsUnselected) {
    Construction.Basis = TBasisTypes{BasisTypeToStr(1), BasisTypeToStr(6)};
    TCulvert* culvert = MakeCulvert();
    TCulvertVariant* v = MakeVariant(culvert);
    v->SetBasisType(6);
    // Confirms that the variant really holds 6. Otherwise the empty selection below could come
    // from a rejected value, and the test would prove nothing.
    ASSERT_EQ(v->BasisType(), 6);
    Prepare();
    Page.LoadFromVariant(v);
    // Type 6 is among the construction's foundations, yet loading it leaves nothing selected and
    // the getter returns -1.
    EXPECT_EQ(Page.cbBasisType->currentIndex(), -1);
    EXPECT_EQ(Page.GetBasisType(), -1);
}

TEST_F(HoleParamsPageTest, PitWidthDefaultButtonAndBold) {
    Prepare();
    Page.SetDefaultDeepeningCoef(3);
    Page.feDeepeningCoef->setText(QStringLiteral("4"));
    // setText only changes the text; leaving the edit makes the page compare it with the default.
    // Here 4 differs from 3, so the font turns bold, and the button brings back both 3 and the
    // normal font.
    Leave(Page.feDeepeningCoef);
    EXPECT_TRUE(Page.feDeepeningCoef->font().bold());
    Page.btnDefaultDeepeningCoef->click();
    EXPECT_EQ(Page.feDeepeningCoef->Text(), QStringLiteral("3"));
    EXPECT_FALSE(Page.feDeepeningCoef->font().bold());
    // A default of 0 (below the edit's minimum 1) leaves the edit as it is.
    Page.SetDefaultDeepeningCoef(0);
    EXPECT_FALSE(Page.chDeepeningCoef->isChecked());
    // The zero default has cleared the box, and click() does nothing on a disabled button. The box
    // is ticked again so that the button press below really reaches the page.
    Page.chDeepeningCoef->click();
    Page.feDeepeningCoef->setText(QStringLiteral("2"));
    Page.btnDefaultDeepeningCoef->click();
    EXPECT_EQ(Page.feDeepeningCoef->Text(), QStringLiteral("2"));
}

// Compares nothing itself; it passes a page filled from a variant to SaveArtefact under a fixed
// name.
TEST_F(HoleParamsPageTest, Picture) {
    TCulvert* culvert = MakeCulvert();
    Prepare();
    Page.LoadFromVariant(MakeVariant(culvert));
    SaveArtefact(&Page, QStringLiteral("hole-params-page"));
}
