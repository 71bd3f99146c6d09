// The layout frame and dialog of corrugated series 186 and its hole page, offscreen, with a picture of
// each kept in the build tree: the sheets of a ring answered to the variant's layout, the album cushion
// of the series' head rows on the general hole page.
#include "Series186Fixture.h"

#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvert186ApportionedFrame.h"
#include "culverts/corrugated/ui/FrameGofferedCulvertVariantMainParams.h"
#include "culverts/corrugated/ui/FrameGofferedRoundCulvertVariantHoleParams.h"
#include "culverts/corrugated/ui/GofferedCulvertLayoutDialog.h"
#include "controls/QVclFloatEdit.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "qap/ui/QfcDlgSimple.h"
#include "support/PageActions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

using namespace gofferedtest;

namespace {

using pageactions::SaveArtefact;

// The family's chooser driving its dialog with Drive once it is shown.
struct TDrivenChooser : TGofferedCulvertLayoutDialogChooser {
    // The drive is held by value in both lambdas: the hook is called long after this constructor's
    // parameter is gone, and the timer fires later still.
    explicit TDrivenChooser(std::function<void(TSimpleDlg&)> drive) {
        OnDialogCreated = [drive](TSimpleDlg& dialog) {
            // The run ends once the drive is done, should the drive not have ended it.
            QTimer::singleShot(0, &dialog, [&dialog, drive] {
                drive(dialog);
                // A clicked button has already hidden the dialog and set its answer, which a
                // second done would overwrite.
                if (dialog.isVisible())
                    dialog.done(mrCancel);
            });
        };
    }
};

// The same chooser serves the sheet-width question too. The kind SheetsQuestion is what makes it
// show the frame with the sheets of a ring.
std::optional<int32_t> RunSheetsDialog(const std::function<void(TSimpleDlg&)>& drive) {
    TDrivenChooser chooser(drive);
    TCulvertLayoutQuestion question;
    question.Family = QStringLiteral("corrugated");
    question.Kind = TGofferedRoundCulvertVariant186::SheetsQuestion;
    return chooser.ChooseLayout(question);
}

} // namespace

TEST(Goffered186LayoutFrame, DesignedControls) {
    TGofferedRoundCulvert186ApportionedFrame frame;
    EXPECT_EQ(frame.width(), 168);
    EXPECT_EQ(frame.height(), 75);
    EXPECT_EQ(frame.dlApportioned->Caption(), QStringLiteral(" Количество листов: "));
    EXPECT_EQ(frame.dlApportioned->height(), 17);
    EXPECT_EQ(frame.rbTwo->text(), QStringLiteral("Из двух листов"));
    EXPECT_EQ(frame.rbMany->text(), QStringLiteral("Более двух листов"));
    // The tags are the answers themselves: 0 for two sheets, 1 for more. A layout stores this
    // number, so swapping the buttons' tags would change what is laid.
    EXPECT_EQ(frame.rbTwo->property("Tag").toInt(), 0);
    EXPECT_EQ(frame.rbMany->property("Tag").toInt(), 1);
    // The rows are 25 apart: the first button at 25 clears the 17-high divider, the second is at
    // 50, and the frame ends at 75.
    EXPECT_EQ(frame.rbTwo->geometry().topLeft(), QPoint(8, 25));
    EXPECT_EQ(frame.rbMany->geometry().topLeft(), QPoint(8, 50));
    EXPECT_EQ(frame.rbTwo->width(), 148);
    EXPECT_EQ(frame.rbMany->width(), 153);
    EXPECT_TRUE(frame.rbTwo->isChecked());
    EXPECT_EQ(frame.GetCheckedTag(), 0);
    frame.rbMany->click();
    EXPECT_FALSE(frame.rbTwo->isChecked());
    EXPECT_EQ(frame.GetCheckedTag(), 1);
    // Qt will not uncheck the checked button of an exclusive group, so exclusivity goes first.
    // With neither button checked the tag is -1, which no button carries.
    frame.rbMany->setAutoExclusive(false);
    frame.rbMany->setChecked(false);
    EXPECT_EQ(frame.GetCheckedTag(), -1);
    frame.rbMany->setChecked(true);
    frame.show();
    SaveArtefact(&frame, QStringLiteral("GofferedRoundCulvert186ApportionedFrame"));
}

TEST(Goffered186LayoutDialog, AnswersTheCheckedSheets) {
    bool shown = false;
    // Confirmed unchanged: two sheets.
    const std::optional<int32_t> unchanged = RunSheetsDialog([&](TSimpleDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
        // Finding the frame by its class shows that the question's kind led to the sheets frame
        // and not to the sheet-width one.
        auto* frame = dialog.findChild<TGofferedRoundCulvert186ApportionedFrame*>();
        EXPECT_NE(frame, nullptr);
        EXPECT_EQ(dialog.width(), 168);
        EXPECT_EQ(dialog.height(), 75 + dialog.BottomPanel()->height() + dialog.bvBottomLine()->height());
        SaveArtefact(&dialog, QStringLiteral("Goffered186LayoutDialog"));
        dialog.btnOk()->click();
    });
    EXPECT_TRUE(shown);
    EXPECT_EQ(unchanged, std::optional<int32_t>(0));
    // Each run builds its own chooser and dialog, so this one starts again from two sheets and the
    // click alone accounts for the 1.
    EXPECT_EQ(RunSheetsDialog([](TSimpleDlg& dialog) {
                  dialog.findChild<TGofferedRoundCulvert186ApportionedFrame*>()->rbMany->click();
                  dialog.btnOk()->click();
              }),
              std::optional<int32_t>(1));
    EXPECT_FALSE(RunSheetsDialog([](TSimpleDlg& dialog) { dialog.btnCancel()->click(); }).has_value());
}

TEST(Goffered186LayoutDialog, TheVariantStoresTheSheetsChosen) {
    TTest186Construction c;
    Fill186Library(c);
    TTest186Variant v(nullptr);
    v.SetConstruction(&c);
    v.Force(1, 1.2);
    v.ForceEnds(0, 0);
    v.EndsLength = 20.0;
    TDrivenChooser chooser([](TSimpleDlg& dialog) {
        dialog.findChild<TGofferedRoundCulvert186ApportionedFrame*>()->rbMany->click();
        dialog.btnOk()->click();
    });
    // The chooser lives on this test's stack, so the former one returns right after the layout,
    // ahead of the ASSERT that could leave the function.
    ICulvertLayoutChooser* former = SetCulvertLayoutChooser(QStringLiteral("corrugated"), &chooser);
    const TCulvertSegments sections = v.LayoutSections(-1);
    SetCulvertLayoutChooser(QStringLiteral("corrugated"), former);
    ASSERT_EQ(sections.size(), 1u);
    EXPECT_EQ(sections[0].Length, 1.0);
    // 19 links of 1.0 m are laid for an EndsLength of 20.0, one fewer than a plain division gives.
    EXPECT_EQ(sections[0].Count, 19);
    // The answer does not show in the link length or count checked above, so the mode kept by the
    // variant is read as well.
    EXPECT_EQ(v.GetSheetsMode(), 1);
}

TEST(Goffered186HolePage, TheSeriesTakesTheGeneralHolePageWithItsAlbumCushion) {
    InstallCulvertParamsPages();
    InstallGofferedCulvertPages();
    TTest186Construction c;
    Fill186Library(c);
    // The series has no bolt choice to offer here: its first page is checked as the kind-only main
    // page, and its second is the hole page of the general construction.
    EXPECT_NE(dynamic_cast<TFrameCustomGofferedCulvertVariantMainParams*>(c.GetParamsFrame(0)), nullptr);
    auto* page = dynamic_cast<TFrameGofferedRoundCulvertVariantHoleParams*>(c.GetParamsFrame(1));
    ASSERT_NE(page, nullptr);
    page->SetConstruction(&c);
    page->SetDischarge(1.0);
    page->SetFillHeight(5.0);
    page->SetBasisType(0);
    page->SetHoleHeight(2.0);
    // The album cushion of one 2.0 m pipe; northern design 0.6.
    EXPECT_EQ(page->AlbumCushionThickness(), 0.4);
    EXPECT_EQ(page->GetCushion(), 0.4);
    page->SetCulvertKind(1);
    // The diameter is set again after the kind change, so that the album is asked for the same 2.0
    // m pipe and the step from 0.4 to 0.6 comes from the kind alone.
    page->SetHoleHeight(2.0);
    EXPECT_EQ(page->AlbumCushionThickness(), 0.6);
    page->show();
    SaveArtefact(page, QStringLiteral("Goffered186HoleParams"));
    TTest186Variant v(nullptr);
    v.SetConstruction(&c);
    page->fePlateOriel->SetValue(0.42);
    page->SaveToVariant(&v);
    EXPECT_EQ(v.GetCushionThickness(), 0.42);
    // A value unlike both the page's 0.42 and the album's 0.6 shows that the load reads the
    // variant and does not fall back on the album.
    v.SetCushionThickness(0.55);
    page->LoadFromVariant(&v);
    EXPECT_EQ(page->GetCushion(), 0.55);
    // The install calls register pages beyond this test's own objects. They are withdrawn for the
    // general construction, 185 and 186, and the common creators are emptied, so later tests in
    // the process start without them.
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstructionGeneral, nullptr);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction185, nullptr);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction186, nullptr);
    SetCulvertParamsPageCreators({});
}
