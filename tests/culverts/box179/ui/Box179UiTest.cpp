// The main page of series 179_94 and the plain layout dialog it asks, offscreen, with a picture of each kept
// in the build tree (artefacts/ beside the test program); the page as the construction hands it out.
#include "../Box179Fixture.h"

#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box/ui/BoxCulvertLayoutDialog.h"
#include "culverts/box/ui/CulvertsBoxCulvertApportionedFrame.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFrameHoleParams.h"
#include "culverts/box179/ui/CulvertsBoxCulvertVariant179_94FrameMainParams.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/pages/PagesSupport.h"
#include "qap/ui/QfcDlgSimple.h"
#include "support/TestSupport.h"
#include "support/PageActions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

using namespace box179test;
using testsupport::ErrorOf;

namespace {

using pageactions::SaveArtefact;

// Drives the main page of the series directly, then through the construction that hands it out,
// and answers the layout dialog from inside its own event loop. The page and the variant exchange
// the wall type through LoadFromVariant and SaveToVariant, which refuse a variant of another
// class. Page creators are registered outside the construction, so the test that installs them
// also clears them.
class Box179MainPageTest : public Box179Fixture {};

} // namespace

TEST_F(Box179MainPageTest, TheWallTypeGoesIntoTheVariantAndBack) {
    TFrameBoxCulvertVariant179_94MainParams page;
    EXPECT_EQ(page.lWallType->text(), QStringLiteral("Тип трубы:"));
    ASSERT_EQ(page.cbWallType->count(), 2);
    EXPECT_EQ(page.cbWallType->itemText(0), QStringLiteral("Со сборными стенками"));
    EXPECT_EQ(page.cbWallType->itemText(1), QStringLiteral("Из монолитного бетона"));
    EXPECT_FALSE(page.GetMonolithic());
    // The wall type's column stands right of the design type's list showing its longest entry whole.
    EXPECT_EQ(page.cbWallType->size(), QSize(186, 22));
    EXPECT_EQ(page.cbWallType->y(), 17);
    EXPECT_GE(page.cbWallType->x(), 490);
    // The list's x plus its closed width for the longest entry is where the left column ends, so
    // the two columns cannot overlap.
    EXPECT_GT(page.cbWallType->x(),
              page.cbCulvertVariantType->x() +
                  pages::ClosedComboWidth(page.cbCulvertVariantType, QStringLiteral("Реконструкция существующей трубы")));
    EXPECT_EQ(page.lWallType->x(), page.cbWallType->x());

    // Both directions start from differing values: the page is precast when a monolithic variant
    // is loaded, and the variant is monolithic when the precast page is saved. A call that did
    // nothing would fail.
    V->ForceMonolithic(true);
    page.LoadFromVariant(V);
    EXPECT_TRUE(page.GetMonolithic());
    // The layout is set before the save, so that CalcState is checked on a variant that had
    // sections laid out when its wall type changed.
    V->ForceLaidOut({{3.02, 2, 0}});
    page.SetMonolithic(false);
    page.SaveToVariant(V);
    EXPECT_FALSE(V->GetMonolithic());
    EXPECT_EQ(V->CalcState(), 0);

    // A variant of another class.
    TBoxCulvertConstruction box;
    std::unique_ptr<TCulvertVariant> other = box.CreateVariant();
    EXPECT_EQ(ErrorOf([&] { page.LoadFromVariant(other.get()); }), "Неверно задан объект");
    EXPECT_EQ(ErrorOf([&] { page.SaveToVariant(other.get()); }), "Неверно задан объект");

    page.SetMonolithic(true);
    page.resize(692, 300);
    page.show();
    SaveArtefact(&page, QStringLiteral("FrameBoxCulvertVariant179_94MainParams"));
}

TEST_F(Box179MainPageTest, TheConstructionHandsOutTheSeriesPagesWithoutTheRoadKindEvent) {
    InstallCulvertParamsPages();
    InstallBox179ParamsPages();
    auto* main = dynamic_cast<TFrameBoxCulvertVariant179_94MainParams*>(Construction().GetParamsFrame(0));
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(bool(main->OnRoadKindChange));
    EXPECT_TRUE(bool(main->OnFillHeightChange));
    EXPECT_NE(dynamic_cast<TFrameCustomBoxCulvertVariantHoleParams*>(Construction().GetParamsFrame(1)), nullptr);
    // Without clearing both registrations, later tests in the same process would still get these
    // pages.
    SetCulvertOwnParamsPages(boxguids::BoxCulvertConstruction179_94, {});
    SetCulvertParamsPageCreators({});
}

TEST(Box179LayoutDialog, ThePlainQuestionShowsTheCaptionsWithoutPieceCounts) {
    TBoxCulvertLayoutDialogChooser chooser;
    QStringList captions;
    chooser.OnDialogCreated = [&](TSimpleDlg& dialog) {
        // ChooseLayout does not return until the dialog is closed, so the answer has to be queued
        // beforehand. A zero timer fires once the dialog's event loop runs, and with the dialog as
        // its context it is dropped if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&] {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Раскладка трубы"));
            auto* frame = dialog.findChild<TFrameBoxCulvertApportioned*>();
            captions << frame->rbOnlySection302->text() << frame->rbOnlySection403->text();
            frame->rbOnlySection302->click();
            SaveArtefact(&dialog, QStringLiteral("Box179LayoutDialog"));
            dialog.done(mrOk);
            // The run ends here, should the steps above not have ended it.
            if (dialog.isVisible())
                dialog.done(mrCancel);
        });
    };
    const std::optional<int32_t> option =
        chooser.ChooseLayout(TCulvertLayoutQuestion{QUuid(), boxlayout::Family, boxlayout::Plain, 0});
    // Choosing 3.02 m sections comes back as option 0. An empty optional does not equal 0, so a
    // dialog that gave no answer fails here too.
    EXPECT_EQ(option, 0);
    EXPECT_EQ(captions, QStringList({"Только секциями 3.02", "Только секциями 4.03"}));
}
