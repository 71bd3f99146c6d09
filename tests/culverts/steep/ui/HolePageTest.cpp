// The chute and dampener page: its lists follow the foundation type, fill height and pipe size pushed in,
// entering a list too early says what to enter first, validation gives the first failing rule, and saving
// writes the values that changed in their order.
#include "SteepPagesFixture.h"

#include "controls/QVclFloatEdit.h"
#include "culverts/steep/ui/FrameDeclivityCulvertVariantHoleParams.h"
#include "support/TestSupport.h"

#include <QLabel>
#include <functional>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

const QString ChuteType1 = QStringLiteral("Прямоугольного сечения из сборного ж/б");

class SteepHolePageTest : public SteepPagesTest {
protected:
    TFrameDeclivityCulvertVariantHoleParams Page;

    // The construction, discharge 2.0, foundation 1, fill 3.0 and pipe size D.
    void Prepare(double d = 1.0) {
        Page.SetConstruction(F.Construction.get());
        Page.SetDischarge(2.0);
        Page.SetBasisType(1);
        Page.SetFillHeight(3.0);
        Page.SetHoleHeight(d);
    }
};

} // namespace

TEST_F(SteepHolePageTest, CaptionAndControls) {
    EXPECT_EQ(Page.Caption(), QStringLiteral("Быстротоки и гасители"));
    EXPECT_EQ(Page.lChuteLength->text(), QStringLiteral("Длина, м:"));
    EXPECT_EQ(Page.BasisType(), -1);
    EXPECT_EQ(Page.FillHeight(), 0);
    EXPECT_EQ(Page.feChuteGradient->MaxValue(), 400);
    TCulvertConstruction other;
    EXPECT_EQ(ErrorOf([&] { Page.SetConstruction(&other); }), "Неверно задан объект");
}

// Each list offered alone is selected; the catalogue row of the pipe limits the length and offers the
// walls above its largest height.
TEST_F(SteepHolePageTest, ListsFollowThePipeSize) {
    Prepare(1.0);
    EXPECT_EQ(Selected(Page.cbChuteType), ChuteType1);
    EXPECT_EQ(Items(Page.cbChuteWidth), QStringList{QStringLiteral("1")});
    EXPECT_EQ(Selected(Page.cbChuteWidth), QStringLiteral("1"));
    EXPECT_EQ(Items(Page.cbChuteHeight), (QStringList{QStringLiteral("1.2"), QStringLiteral("1.5")}));
    EXPECT_EQ(Selected(Page.cbChuteHeight), QString());
    EXPECT_EQ(Selected(Page.cbDampenerType), QStringLiteral("Гаситель типа 3"));
    EXPECT_EQ(Selected(Page.cbOutHead), QStringLiteral("Повышенный"));
    EXPECT_EQ(Page.lChuteLength->text(), QStringLiteral("Длина водотока (до 30.00), м:"));
    EXPECT_EQ(Page.feChuteLength->MaxValue(), 30.0);
    Choose(Page.cbChuteHeight, 1);
    SaveArtefact(&Page, QStringLiteral("steep-hole-page"));

    // 1.5 m: two widths, the kept "1" is gone; no catalogue row, so no limit.
    Page.SetHoleHeight(1.5);
    EXPECT_EQ(Items(Page.cbChuteWidth), (QStringList{QStringLiteral("1.5"), QStringLiteral("3")}));
    EXPECT_EQ(Selected(Page.cbChuteWidth), QString());
    Choose(Page.cbChuteWidth, 1);
    EXPECT_EQ(Page.lChuteLength->text(), QStringLiteral("Длина водотока, м:"));
    EXPECT_EQ(Page.cbChuteHeight->count(), 0);
    // Back to 1.0 m: the choices whose texts are offered again stay.
    Page.SetHoleHeight(1.0);
    EXPECT_EQ(Selected(Page.cbChuteType), ChuteType1);
    EXPECT_EQ(Selected(Page.cbChuteWidth), QStringLiteral("1"));
    EXPECT_EQ(Page.lChuteLength->text(), QStringLiteral("Длина водотока (до 30.00), м:"));
}

namespace {

struct TPromptCase {
    const char* Name;
    std::function<void(TFrameDeclivityCulvertVariantHoleParams&, TCulvertConstruction*)> Setup;
    std::function<QWidget*(TFrameDeclivityCulvertVariantHoleParams&)> Control;
    QString Text;
    TMsgDlgType Type;
    std::function<QWidget*(TFrameDeclivityCulvertVariantHoleParams&)> Focus; // none: the focus stays
};

void NoBasis(TFrameDeclivityCulvertVariantHoleParams& page, TCulvertConstruction* c) {
    page.SetConstruction(c);
}
void NoSize(TFrameDeclivityCulvertVariantHoleParams& page, TCulvertConstruction* c) {
    page.SetConstruction(c);
    page.SetBasisType(1);
}

// The control Member of a page.
template <typename T>
std::function<QWidget*(TFrameDeclivityCulvertVariantHoleParams&)>
Widget(T* TFrameDeclivityCulvertVariantHoleParams::*member) {
    return [member](TFrameDeclivityCulvertVariantHoleParams& page) -> QWidget* { return page.*member; };
}

} // namespace

// Entering a list that is still empty (and the length edit, whatever it holds) says what to enter first,
// word for word, and where it moves the focus.
TEST_F(SteepHolePageTest, EnteringTooEarlySaysWhatToEnterFirst) {
    using P = TFrameDeclivityCulvertVariantHoleParams;
    const auto info = TMsgDlgType::mtInformation;
    const auto error = TMsgDlgType::mtError;
    const TPromptCase cases[] = {
        {"type/basis", NoBasis, Widget(&P::cbChuteType),
         QStringLiteral("Прежде чем выбрать тип водотока задайте тип фундамента"), info, nullptr},
        {"type/size", NoSize, Widget(&P::cbChuteType),
         QStringLiteral("Прежде чем выбрать тип водотока задайте размер трубы"), info, nullptr},
        {"width/basis", NoBasis, Widget(&P::cbChuteWidth),
         QStringLiteral("Прежде чем выбрать ширину лотка задайте тип фундамента"), info, nullptr},
        {"width/size", NoSize, Widget(&P::cbChuteWidth),
         QStringLiteral("Прежде чем выбрать ширину лотка задайте размер трубы"), info, nullptr},
        {"head/basis", NoBasis, Widget(&P::cbOutHead),
         QStringLiteral("Прежде чем выбрать тип оголовка задайте тип фундамента"), info, nullptr},
        {"head/size", NoSize, Widget(&P::cbOutHead),
         QStringLiteral("Прежде чем выбрать тип оголовка задайте размер трубы"), info, nullptr},
        {"dampener/basis", NoBasis, Widget(&P::cbDampenerType),
         QStringLiteral("Прежде чем выбрать тип гасителя задайте тип фундамента"), info, nullptr},
        {"dampener/size", NoSize, Widget(&P::cbDampenerType),
         QStringLiteral("Прежде чем выбрать тип гасителя задайте размер трубы"), info, nullptr},
        {"height", NoSize, Widget(&P::cbChuteHeight),
         QStringLiteral("Прежде чем выбрать высоту водотока зайдайте его тип"), error,
         Widget(&P::cbChuteType)},
        {"length/type", NoSize, Widget(&P::feChuteLength),
         QStringLiteral("Прежде чем задать длину водотока задайте его тип"), error, Widget(&P::cbChuteType)},
    };
    for (const TPromptCase& c : cases) {
        TFrameDeclivityCulvertVariantHoleParams page;
        c.Setup(page, F.Construction.get());
        Boxes.Shown.clear();
        Enter(c.Control(page));
        ASSERT_EQ(Boxes.Shown.size(), 1u) << c.Name;
        EXPECT_EQ(Boxes.Shown[0].Text, c.Text) << c.Name;
        EXPECT_EQ(Boxes.Shown[0].Type, c.Type) << c.Name;
        if (c.Focus) {
            EXPECT_EQ(page.focusWidget(), c.Focus(page)) << c.Name;
        }
    }

    // The width list with a pipe size but no chute type: the typo of the text is kept, the focus goes to
    // the chute types.
    TCustomDeclivityCulvertConstruction base;
    TFrameDeclivityCulvertVariantHoleParams page;
    page.SetConstruction(&base);
    page.SetBasisType(1);
    page.SetHoleHeight(1.0);
    ASSERT_EQ(page.cbChuteType->count(), 4);
    Boxes.Shown.clear();
    Enter(page.cbChuteWidth);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Прежде чем выбрать тширину лотка задайте тип водотока"));
    EXPECT_EQ(page.focusWidget(), page.cbChuteType);
    // The length edit without a chute width.
    Choose(page.cbChuteType, 1);
    page.cbChuteWidth->setCurrentIndex(-1);
    Boxes.Shown.clear();
    Enter(page.feChuteLength);
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Прежде чем задать длину водотока задайте его ширину"));
    EXPECT_EQ(page.focusWidget(), page.cbChuteWidth);
    // Filled lists say nothing.
    Prepare(1.0);
    Boxes.Shown.clear();
    for (QWidget* w : {static_cast<QWidget*>(Page.cbChuteType), static_cast<QWidget*>(Page.cbChuteWidth),
                       static_cast<QWidget*>(Page.cbChuteHeight), static_cast<QWidget*>(Page.cbDampenerType),
                       static_cast<QWidget*>(Page.cbOutHead), static_cast<QWidget*>(Page.feChuteLength)})
        Enter(w);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(SteepHolePageTest, ValidateGivesTheFirstFailingRule) {
    const struct {
        const char* Name;
        std::function<void(TFrameDeclivityCulvertVariantHoleParams&)> Change;
        QString Message;
    } cases[] = {
        {"valid", [](auto&) {}, QString()},
        {"no type", [](auto& p) { p.cbChuteType->setCurrentIndex(-1); },
         QStringLiteral("Неверно задан тип быстротока")},
        {"no width", [](auto& p) { p.cbChuteWidth->setCurrentIndex(-1); },
         QStringLiteral("Неверно задана ширина лотка быстротока")},
        {"no outlet head", [](auto& p) { p.cbOutHead->setCurrentIndex(-1); },
         QStringLiteral("Неверно задан тип выходного оголовка")},
        {"negative length", [](auto& p) { p.feChuteLength->setText(QStringLiteral("-1")); },
         QStringLiteral("Неверно задана длина лотка быстротока")},
        {"no wall", [](auto& p) { p.cbChuteHeight->setCurrentIndex(-1); },
         QStringLiteral("Неверно задана высота лотка быстротока")},
        {"no dampener", [](auto& p) { p.cbDampenerType->setCurrentIndex(-1); },
         QStringLiteral("Неверно задан тип гасителя")},
        {"no type, no wall",
         [](auto& p) {
             p.cbChuteHeight->setCurrentIndex(-1);
             p.cbChuteType->setCurrentIndex(-1);
         },
         QStringLiteral("Неверно задан тип быстротока")},
    };
    for (const auto& c : cases) {
        TFrameDeclivityCulvertVariantHoleParams page;
        page.SetConstruction(F.Construction.get());
        page.SetDischarge(2.0);
        page.SetBasisType(1);
        page.SetHoleHeight(1.0);
        Choose(page.cbChuteHeight, 0);
        page.feChuteGradient->SetValue(400);
        page.feChuteLength->SetValue(12);
        c.Change(page);
        QString message = QStringLiteral("old");
        page.Validate(message);
        EXPECT_EQ(message, c.Message) << c.Name;
    }
}

// Loading selects the variant's values; saving writes those that differ, in the order type, width,
// gradient, wall, length, dampener, outlet head.
TEST_F(SteepHolePageTest, LoadsAndSavesChangedValuesInOrder) {
    std::unique_ptr<TRecordingVariant> v = RecordingVariant();
    Prepare(1.0);
    Page.LoadFromVariant(v.get());
    EXPECT_EQ(Selected(Page.cbChuteType), ChuteType1);
    EXPECT_EQ(Selected(Page.cbChuteWidth), QStringLiteral("1"));
    EXPECT_EQ(Selected(Page.cbChuteHeight), QStringLiteral("1.2"));
    EXPECT_EQ(Page.GetChuteGradient(), 200);
    EXPECT_EQ(Page.GetChuteLength(), 12);
    EXPECT_EQ(Page.GetOutHeadType(), 1);
    Page.SaveToVariant(v.get());
    EXPECT_TRUE(v->Calls.isEmpty()) << v->Calls.join(',').toStdString();

    Page.feChuteLength->SetValue(20);
    Choose(Page.cbChuteHeight, 1);
    Page.feChuteGradient->SetValue(250);
    Page.SaveToVariant(v.get());
    EXPECT_EQ(v->Calls, (QStringList{"gradient 250", "wall 1.5", "length 20"}));

    // A variant that had none of it gets every value, in order.
    auto fresh = std::make_unique<TRecordingVariant>(nullptr);
    Page.SaveToVariant(fresh.get());
    EXPECT_EQ(fresh->Calls, (QStringList{"type 1", "width 1", "gradient 250", "wall 1.5", "length 20",
                                         "dampener 3", "outlet 1"}));
    TCulvertVariant plain(nullptr);
    EXPECT_EQ(ErrorOf([&] { Page.SaveToVariant(&plain); }), "Неверно задан объект");
}
