// The box construction's pages as the variant window asks for them: the box pages from the registry, the
// hole width passed on to the pitching page (also when the pitching page was asked for first), and the
// main page's conditions passed on as the kind of the hole and pitching pages; series 2119's pages.
#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box/CulvertsBoxCulvertConstruction2119.h"
#include "culverts/box/ui/BoxCulvertParamsPagesInstall.h"
#include "culverts/box179/CulvertsBoxCulvertConstruction179_94.h"
#include "culverts/box179/ui/CulvertsBoxCulvertVariant179_94FrameMainParams.h"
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
        SetCulvertOwnParamsPages(boxguids::BoxCulvertConstruction179_94, {});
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

// Two holes in series 2119 and 179_94, as the wizard's hole page takes them (the count entered before and
// after the foundation type): the page offers at least the widths of one hole for the discharge per hole,
// and every width its heights, at 2.5 m3/s and, for series 2119, at 20 m3/s.
TEST_F(BoxPagesWiringTest, TwoHolesOfferTheWidthsOfTheDischargePerHole) {
    InstallBox179ParamsPages();
    TBoxCulvertConstruction2119 series2119;
    TBoxCulvertConstruction179_94 series179;
    struct TCase {
        TCustomBoxCulvertConstruction* Construction;
        int32_t Basis;
        double Discharge;
    };
    for (const TCase& c : {TCase{&series2119, 3, 2.5}, TCase{&series2119, 3, 20.0}, TCase{&series2119, 1, 2.5},
                           TCase{&series179, 4, 2.5}}) {
        for (bool countFirst : {false, true}) {
            SCOPED_TRACE(c.Construction->GetName().toStdString() + " " + std::to_string(c.Discharge) +
                         (countFirst ? " count first" : ""));
            auto* hole = dynamic_cast<TFrameCustomBoxCulvertVariantHoleParams*>(c.Construction->GetParamsFrame(1));
            ASSERT_NE(hole, nullptr);
            hole->SetConstruction(c.Construction);
            hole->SetFlowRegime(0);
            hole->SetDischarge(c.Discharge);
            hole->SetFillHeight(6.0);
            hole->UpdateHoleCountLimit();
            auto chooseBasis = [&] {
                hole->cbBasisType->setCurrentIndex(hole->cbBasisType->findText(BasisTypeToStr(c.Basis)));
                emit hole->cbBasisType->activated(hole->cbBasisType->currentIndex());
            };
            if (countFirst) {
                hole->SetHoleCount(2);
                chooseBasis();
            } else {
                chooseBasis();
                hole->SetHoleCount(2);
            }
            EXPECT_EQ(hole->GetHoleCount(), 2);
            const THoleWidths one = c.Construction->GetHoleWidths(1, 0, c.Discharge / 2, 6.0, c.Basis, 0, 0);
            ASSERT_FALSE(one.empty());
            EXPECT_GE(hole->cbHoleWidth->count(), int(one.size()));
            for (int i = 0; i < hole->cbHoleWidth->count(); ++i) {
                hole->cbHoleWidth->setCurrentIndex(i);
                emit hole->cbHoleWidth->activated(i);
                EXPECT_GT(hole->cbHoleHeight->count(), 0) << hole->cbHoleWidth->itemText(i).toStdString();
            }
            delete hole;
        }
    }
}
