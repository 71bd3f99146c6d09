// The corrugated pipes' layout dialog and main pages, offscreen, with a picture of each kept in the build
// tree: the sheet width answered to the variant's layout, the kind and bolts loaded and saved, the kind
// passed to the hole page, the road kind fixed outside free-surface flow.
#include "GeneralFixture.h"

#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertApportionedFrame.h"
#include "culverts/corrugated/ui/FrameGofferedCulvertVariantMainParams.h"
#include "culverts/corrugated/ui/FrameGofferedRoundCulvertVariantHoleParams.h"
#include "culverts/corrugated/ui/GofferedCulvertLayoutDialog.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/pages/FrameCulvertVariantHoleParams.h"
#include "qap/ui/QfcDlgSimple.h"
#include "support/TestSupport.h"
#include "support/PageActions.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

using pageactions::SaveArtefact;

// Runs the chooser's question Kind with Drive acting on the shown dialog.
std::optional<int32_t> RunDialog(const std::function<void(TSimpleDlg&)>& drive, int32_t kind = 0) {
    TGofferedCulvertLayoutDialogChooser chooser;
    // The hook gets the dialog before its event loop turns, so the drive is queued on a zero timer
    // and runs inside the loop. With the dialog as the timer's context, a dialog destroyed early
    // drops the call.
    chooser.OnDialogCreated = [&](TSimpleDlg& dialog) {
        // The run ends once the drive is done, should the drive not have ended it.
        QTimer::singleShot(0, &dialog, [&dialog, drive] {
            drive(dialog);
            // A drive that clicked a button has already hidden the dialog, and its answer must
            // stand. Only a dialog still open is cancelled here, which keeps a drive that returns
            // early from leaving the test waiting.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    // Family and kind together name the question. Kind 0 is the sheet width; the chooser answers
    // it with the checked tag, or with no value when cancelled or asked a kind it does not handle.
    TCulvertLayoutQuestion question;
    question.Family = TGofferedRoundCulvertVariant::LayoutFamily;
    question.Kind = kind;
    return chooser.ChooseLayout(question);
}

// A general variant that counts the kind and bolt settings.
class TCountingVariant : public TGofferedRoundCulvertVariant {
public:
    using TGofferedRoundCulvertVariant::TGofferedRoundCulvertVariant;
    // Each override counts the call and then forwards it, so the getters still report real values
    // while the counters show whether a save called the setter at all. Calls made during test
    // setup count too and have to be zeroed.
    int32_t NorthernSets = 0, BoltSets = 0;
    void SetNorthern(bool value) override {
        ++NorthernSets;
        TGofferedRoundCulvertVariant::SetNorthern(value);
    }
    void SetSphericalBolts(bool value) override {
        ++BoltSets;
        TGofferedRoundCulvertVariant::SetSphericalBolts(value);
    }
};

} // namespace

TEST(GofferedLayoutFrame, DesignedControls) {
    TGofferedRoundCulvertApportionedFrame frame;
    EXPECT_EQ(frame.width(), 168);
    EXPECT_EQ(frame.height(), 50);
    EXPECT_EQ(frame.rb910->text(), QStringLiteral("910 мм"));
    EXPECT_EQ(frame.rb1170->text(), QStringLiteral("1170 мм"));
    EXPECT_TRUE(frame.rb910->isChecked());
    EXPECT_EQ(frame.GetCheckedTag(), 0);
    frame.rb1170->click();
    EXPECT_EQ(frame.GetCheckedTag(), 1);
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so exclusivity is
    // switched off first. The earlier click already cleared rb910, which leaves nothing checked
    // and the tag at -1.
    frame.rb1170->setAutoExclusive(false);
    frame.rb1170->setChecked(false);
    EXPECT_EQ(frame.GetCheckedTag(), -1);
    frame.rb1170->setChecked(true);
    frame.show();
    SaveArtefact(&frame, QStringLiteral("GofferedRoundCulvertApportionedFrame"));
}

TEST(GofferedLayoutDialog, AnswersTheCheckedSheetWidth) {
    // The checks inside the drive count for nothing if it is never called, so this flag proves
    // after the run that the dialog really appeared.
    bool shown = false;
    const std::optional<int32_t> wide = RunDialog([&](TSimpleDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
        auto* frame = dialog.findChild<TGofferedRoundCulvertApportionedFrame*>();
        EXPECT_NE(frame, nullptr);
        // Without the frame there is nothing to click. Cancelling leaves the answer empty, so the
        // comparison with 1 after the run fails as well, and no null pointer is followed.
        if (!frame)
            return dialog.done(mrCancel);
        EXPECT_EQ(dialog.width(), 168);
        // The dialog takes its client size from the frame: its width as it is, and its height of
        // 50 plus the button panel and the dividing line.
        EXPECT_EQ(dialog.height(), 50 + dialog.BottomPanel()->height() + dialog.bvBottomLine()->height());
        SaveArtefact(&dialog, QStringLiteral("GofferedCulvertLayoutDialog"));
        frame->rb1170->click();
        dialog.btnOk()->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(wide, std::optional<int32_t>(1));
    // Confirming untouched answers 0, the 910 mm sheet checked by default, while cancelling
    // answers no value. Callers must keep the two apart, since 0 is a real choice.
    EXPECT_EQ(RunDialog([](TSimpleDlg& dialog) { dialog.btnOk()->click(); }), std::optional<int32_t>(0));
    EXPECT_FALSE(RunDialog([](TSimpleDlg& dialog) { dialog.btnCancel()->click(); }).has_value());
    // Another question is not this dialog's.
    EXPECT_FALSE(RunDialog([](TSimpleDlg& dialog) { dialog.btnOk()->click(); }, 7).has_value());
}

TEST(GofferedLayoutDialog, TheVariantLaysTheWidthChosen) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillGeneralLibrary(*general);
    TTestGeneralVariant v(nullptr);
    v.SetConstruction(general.get());
    v.Force(1, 2.0);
    v.ForceEnds(0, 0);
    v.EndsLength = 20.0;
    TGofferedCulvertLayoutDialogChooser chooser;
    chooser.OnDialogCreated = [](TSimpleDlg& dialog) {
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.findChild<TGofferedRoundCulvertApportionedFrame*>()->rb1170->click();
            dialog.btnOk()->click();
            // The run ends here, should the steps above not have ended it.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    // The registry holds a pointer to a chooser on this test's stack. The former one is put back
    // straight after the layout and before the first ASSERT, which would leave the function on
    // failure.
    ICulvertLayoutChooser* former = SetCulvertLayoutChooser(TGofferedRoundCulvertVariant::LayoutFamily, &chooser);
    const TCulvertSegments sections = v.LayoutSections(-1);
    SetCulvertLayoutChooser(TGofferedRoundCulvertVariant::LayoutFamily, former);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].Length, 1.17);
    // 16 links of 1.17 m make 18.72 m. That is one link fewer than the whole widths that fit in
    // 20.0 m (17 × 1.17 = 19.89), so the count is not a plain division of EndsLength.
    EXPECT_EQ(sections[0].Count, 16);
}

TEST(GofferedMainPages, KindAndBoltsLoadedAndSavedOnChange) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillGeneralLibrary(*general);
    TCountingVariant v(nullptr);
    v.SetConstruction(general.get());
    v.SetNorthern(true);
    v.SetSphericalBolts(true);
    // The two setters above have just been counted. Zeroing here makes the later numbers those of
    // the page's saves alone.
    v.NorthernSets = v.BoltSets = 0;
    TFrameGofferedCulvertVariantMainParams page;
    int32_t kindEvents = 0;
    page.OnKindChanged = [&](ICulvertParamsPage*) { ++kindEvents; };
    EXPECT_EQ(page.lBolt->text(), QStringLiteral("Болты:"));
    EXPECT_EQ(page.lKind->text(), QStringLiteral("Тип строительства:"));
    EXPECT_EQ(page.GetKind(), 0);
    EXPECT_EQ(page.GetBolt(), 0);
    page.LoadFromVariant(&v);
    EXPECT_EQ(page.GetKind(), 1);
    EXPECT_EQ(page.GetBolt(), 1);
    // Loading moves the kind from 0 to 1 and raises the event once, so a listener hears of a
    // loaded kind just as it does of one picked by hand.
    EXPECT_EQ(kindEvents, 1);
    page.show();
    SaveArtefact(&page, QStringLiteral("FrameGofferedCulvertVariantMainParams"));
    // Unchanged values are not set again; changed ones are.
    page.SaveToVariant(&v);
    EXPECT_EQ(v.NorthernSets, 0);
    EXPECT_EQ(v.BoltSets, 0);
    page.SetKind(0);
    // A bolt value that is neither 0 nor 1 still counts as a change from the loaded 1, and the
    // variant ends without spherical bolts.
    page.SetBolt(0x80);
    page.SaveToVariant(&v);
    EXPECT_EQ(v.NorthernSets, 1);
    EXPECT_EQ(v.BoltSets, 1);
    EXPECT_FALSE(v.GetNorthern());
    EXPECT_FALSE(v.GetSphericalBolts());
    // Another variant class.
    TTestGofferedConstruction other;
    std::unique_ptr<TCulvertVariant> base = other.CreateVariant();
    EXPECT_EQ(ErrorOf([&] { page.LoadFromVariant(base.get()); }), "Неверно задан объект");
    EXPECT_EQ(ErrorOf([&] { page.SaveToVariant(base.get()); }), "Неверно задан объект");
    // The kind-only page takes any corrugated variant and leaves others alone on saving.
    TFrameCustomGofferedCulvertVariantMainParams custom;
    custom.LoadFromVariant(base.get());
    custom.SetKind(1);
    custom.SaveToVariant(base.get());
    // The cast is to a reference, so a variant of the wrong class would throw here and fail the
    // test instead of yielding null.
    EXPECT_TRUE(dynamic_cast<TCustomGofferedRoundCulvertVariant&>(*base).GetNorthern());
    TCulvertVariant plain(nullptr);
    EXPECT_EQ(ErrorOf([&] { custom.LoadFromVariant(&plain); }), "Неверно задан объект");
    // There is no expectation on this line: the test passes because saving to a foreign variant
    // returns quietly, where loading from one raised.
    custom.SaveToVariant(&plain);
}

// Regime 0 is free-surface flow and leaves the road kind to the user. Any road kind set before the
// switch to regime 1 is lost, because the page puts it back to 0 as it disables the box.
TEST(GofferedMainPages, RoadKindOnlyInFreeSurfaceFlow) {
    TFrameCustomGofferedCulvertVariantMainParams page;
    page.SetRoadKind(1);
    page.SetFlowRegime(0);
    EXPECT_TRUE(page.cbRoadKind->isEnabled());
    EXPECT_EQ(page.GetRoadKind(), 1);
    page.SetFlowRegime(1);
    EXPECT_FALSE(page.cbRoadKind->isEnabled());
    EXPECT_EQ(page.GetRoadKind(), 0);
    page.show();
    SaveArtefact(&page, QStringLiteral("FrameCustomGofferedCulvertVariantMainParams"));
    page.SetFlowRegime(0);
    EXPECT_TRUE(page.cbRoadKind->isEnabled());
}

TEST(GofferedMainPages, AKindChangeRefillsTheHolePage) {
    InstallCulvertParamsPages();
    InstallGofferedCulvertPages();
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillGeneralLibrary(*general);
    auto* main = dynamic_cast<TFrameGofferedCulvertVariantMainParams*>(general->GetParamsFrame(0));
    ASSERT_NE(main, nullptr);
    auto* hole = dynamic_cast<TFrameGofferedRoundCulvertVariantHoleParams*>(general->GetParamsFrame(1));
    ASSERT_NE(hole, nullptr);
    // The hole page fills its lists from the construction and these inputs, so they are all given
    // before a diameter is read or chosen.
    hole->SetConstruction(general.get());
    hole->SetDischarge(1.0);
    hole->SetFillHeight(5.0);
    hole->SetSoilType(1);
    hole->SetBasisType(0);
    auto items = [](QComboBox* box) {
        QStringList list;
        for (int i = 0; i < box->count(); ++i)
            list << box->itemText(i);
        return list;
    };
    EXPECT_EQ(items(hole->cbHoleHeight).first(), QStringLiteral("1"));
    hole->SetHoleHeight(2.0);
    EXPECT_EQ(items(hole->cbInHead).size(), 4);
    // Only the main page is told of the new kind. The hole page's lists can change only through
    // the link between the two pages, which is what this test is about.
    main->SetKind(1);
    // Northern design: no 1.0 m pipe and plug ends only.
    EXPECT_EQ(items(hole->cbHoleHeight).first(), QStringLiteral("1.5"));
    // The diameter is chosen again after the refill, so the inlet heads of both kinds are compared
    // for the same 2.0 m pipe: four before, two now.
    hole->SetHoleHeight(2.0);
    EXPECT_EQ(items(hole->cbInHead),
              (QStringList{QStringLiteral("Вертикальный торец с цементно-грунтовой перемычкой"),
                           QStringLiteral("Скошенный торец с цементно-грунтовой перемычкой")}));
    hole->show();
    SaveArtefact(hole, QStringLiteral("GofferedHoleParamsNorthern"));
    // Page registrations outlive the objects of this test, so they are taken back by passing
    // nullptr for each class and an empty set of creators.
    SetCulvertOwnParamsPages(general->GetClassGUID(), nullptr);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction185, nullptr);
    SetCulvertParamsPageCreators({});
}

TEST(GofferedHolePage, TheCushionFollowsTheAlbumUntilTyped) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillGeneralLibrary(*general);
    TFrameGofferedRoundCulvertVariantHoleParams page;
    EXPECT_EQ(page.windowTitle(), QStringLiteral("Отверстия, оголовки и гр/п подушка"));
    // With no construction there is no album to ask, and the field starts at 0.01.
    EXPECT_EQ(page.GetCushion(), 0.01);
    page.SetConstruction(general.get());
    page.SetDischarge(1.0);
    page.SetFillHeight(5.0);
    page.SetBasisType(0);
    page.SetHoleHeight(2.0);
    // The album value of one 2.0 m pipe, shown plain.
    EXPECT_EQ(page.AlbumCushionThickness(), 0.5);
    EXPECT_EQ(page.GetCushion(), 0.5);
    EXPECT_FALSE(page.fePlateOriel->font().bold());
    // Two pipes: the album value follows.
    page.SetHoleCount(2);
    EXPECT_EQ(page.GetCushion(), 0.6);
    // A typed value stays, bold, as the album value changes with the diameter and the kind.
    page.fePlateOriel->SetValue(0.35);
    // SetValue only fills the field. The exit handler, called directly in place of a focus change,
    // is where the page compares the entry with the album and marks it as typed.
    page.fePlateOrielExit();
    EXPECT_TRUE(page.fePlateOriel->font().bold());
    page.SetHoleCount(1);
    EXPECT_EQ(page.AlbumCushionThickness(), 0.5);
    page.SetCulvertKind(1);
    page.SetHoleHeight(2.0);
    EXPECT_EQ(page.AlbumCushionThickness(), 0.8);
    EXPECT_EQ(page.GetCushion(), 0.35);
    EXPECT_TRUE(page.fePlateOriel->font().bold());
    page.show();
    SaveArtefact(&page, QStringLiteral("FrameGofferedRoundCulvertVariantHoleParams"));
    // The button restores the album value.
    page.btnPlateOriel->click();
    // The button takes the album value of the present choice, 0.8 for one northern 2.0 m pipe, not
    // the 0.5 that applied when 0.35 was typed.
    EXPECT_EQ(page.GetCushion(), 0.8);
    EXPECT_FALSE(page.fePlateOriel->font().bold());
    // Saved into a general variant, loaded back.
    TGofferedRoundCulvertVariant v(nullptr);
    v.SetConstruction(general.get());
    page.fePlateOriel->SetValue(0.42);
    page.SaveToVariant(&v);
    EXPECT_EQ(v.CushionThickness(), 0.42);
    // 0.55 differs from both the 0.42 on the page and the album's 0.8, so finding it after the
    // load proves that it came from the variant.
    v.SetCushionThickness(0.55);
    page.LoadFromVariant(&v);
    EXPECT_EQ(page.GetCushion(), 0.55);
}
