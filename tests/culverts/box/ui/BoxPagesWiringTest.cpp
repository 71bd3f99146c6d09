// The box construction's pages as the variant window asks for them: the box pages from the registry, the
// hole width passed on to the pitching page (also when the pitching page was asked for first), and the
// main page's conditions passed on as the kind of the hole and pitching pages; series 2119's pages.
#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box/CulvertsBoxCulvertConstruction2119.h"
#include "culverts/box/ui/BoxCulvertParamsPagesInstall.h"
#include "culverts/box/ui/CulvertsBoxCulvertVariantFrameMainParams.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFrameHoleParams.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFramePitchingParams.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/pages/FrameReconstructingCulvertVariantMainParams.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

namespace {

class BoxPagesWiringTest : public ::testing::Test {
protected:
    void SetUp() override {
        InstallCulvertParamsPages();
        InstallBoxCulvertParamsPages();
    }
    void TearDown() override {
        SetCulvertOwnParamsPages(boxguids::BoxCulvertConstruction, {});
        SetCulvertOwnParamsPages(boxguids::BoxCulvertConstruction2119, {});
        SetCulvertParamsPageCreators({});
    }
    TBoxCulvertConstruction Construction;
};

} // namespace

TEST_F(BoxPagesWiringTest, TheHoleWidthReachesThePitchingPageWhicheverComesFirst) {
    auto* main = dynamic_cast<TFrameBoxCulvertVariantMainParams*>(Construction.GetParamsFrame(0));
    ASSERT_NE(main, nullptr);
    auto* pitching = dynamic_cast<TFrameCustomBoxCulvertVariantPitchingParams*>(Construction.GetParamsFrame(2));
    ASSERT_NE(pitching, nullptr);
    EXPECT_EQ(pitching->HoleWidth(), 0);
    auto* hole = dynamic_cast<TFrameCustomBoxCulvertVariantHoleParams*>(Construction.GetParamsFrame(1));
    ASSERT_NE(hole, nullptr);
    for (auto* page : {static_cast<TFrameCulvertVariantParams*>(hole), static_cast<TFrameCulvertVariantParams*>(pitching)}) {
        page->SetConstruction(&Construction);
        page->SetFlowRegime(0);
        page->SetDischarge(25);
    }
    hole->SetFillHeight(3.0);
    hole->cbBasisType->setCurrentIndex(hole->cbBasisType->findText(BasisTypeToStr(3)));
    emit hole->cbBasisType->activated(hole->cbBasisType->currentIndex());
    // The single width 4.0 selected itself and went on to the pitching page.
    EXPECT_EQ(hole->GetHoleWidth(), 4.0);
    EXPECT_EQ(pitching->HoleWidth(), 4.0);

    // The northern conditions reach the hole and pitching pages as their kind.
    main->SetKind(1);
    EXPECT_EQ(hole->CulvertKind(), 1);
    EXPECT_EQ(pitching->CulvertKind(), 1);
    EXPECT_EQ(hole->cbBasisType->count(), 1);
}

// Series 2119: the common reconstruction main page showing a road it keeps, the box hole and pitching pages
// wired as the box's.
TEST_F(BoxPagesWiringTest, Series2119TakesTheCommonMainPageWithARoadAndTheBoxPages) {
    TBoxCulvertConstruction2119 series;
    auto* main = dynamic_cast<TFrameReconstructingCulvertVariantMainParams*>(series.GetParamsFrame(0));
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(dynamic_cast<TFrameBoxCulvertVariantMainParams*>(main), nullptr);
    EXPECT_EQ(main->cbRoadKind->currentIndex(), 0);
    EXPECT_FALSE(main->cbRoadKind->isEnabled());
    EXPECT_EQ(main->GetRoadKind(), 0);
    // A picture of the page, kept beside the test program.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    EXPECT_TRUE(main->grab().toImage().save(folder + QStringLiteral("/Box2119MainPage.png"), "PNG"));
    auto* pitching = dynamic_cast<TFrameCustomBoxCulvertVariantPitchingParams*>(series.GetParamsFrame(2));
    ASSERT_NE(pitching, nullptr);
    auto* hole = dynamic_cast<TFrameCustomBoxCulvertVariantHoleParams*>(series.GetParamsFrame(1));
    ASSERT_NE(hole, nullptr);
    for (auto* page : {static_cast<TFrameCulvertVariantParams*>(hole), static_cast<TFrameCulvertVariantParams*>(pitching)}) {
        page->SetConstruction(&series);
        page->SetFlowRegime(1);
        page->SetDischarge(35);
    }
    hole->SetFillHeight(3.0);
    hole->cbBasisType->setCurrentIndex(hole->cbBasisType->findText(BasisTypeToStr(3)));
    emit hole->cbBasisType->activated(hole->cbBasisType->currentIndex());
    // Semi-pressure, q 35: only the 4.0 m hole; its width reaches the pitching page.
    EXPECT_EQ(hole->GetHoleWidth(), 4.0);
    EXPECT_EQ(pitching->HoleWidth(), 4.0);
}
