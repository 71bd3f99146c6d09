// The variant of the round pipe of series 1484: its three lookups, head sizes, foundation depth, joint
// and layout, on a library tree made in memory.
#include "HatsFixture.h"
#include "Round1484Fixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "qvtap/QvtapUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace round1484test;
using testsupport::ErrorOf;

namespace {

constexpr uint8_t Road = 0;
constexpr uint8_t Railway = 1;

class Round1484VariantTest : public ::testing::Test {
protected:
    TProject1484 Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestConstruction1484 Construction;
    TTestVariant1484* V = nullptr;

    void SetUp() override { Bind(Construction, {}); }
    void Bind(TTestConstruction1484& construction, const TTree1484& tree) {
        BuildTree1484(construction, tree);
        V = static_cast<TTestVariant1484*>(construction.CreateVariant(Culvert->GetVariants()));
        V->Force(Road, 1, 1, 1.0);
    }
    static std::vector<std::pair<double, int32_t>> Entries(const TCulvertSegments& sections) {
        std::vector<std::pair<double, int32_t>> entries;
        for (const TCulvertSegment& s : sections)
            entries.emplace_back(s.Length, s.Count);
        return entries;
    }
};

// ------------------------------------------------------------------------------------------- lookups

TEST_F(Round1484VariantTest, HeadFieldsLieWhereTheFoundationTypePutsThem) {
    // Setback at 84, 92, 100 by foundation type (normal heads hold offset / 100).
    const std::pair<int32_t, double> road[] = {{0, 0.84}, {1, 0.92}, {3, 1.0}};
    for (const auto& [basis, setback] : road) {
        V->Force(Road, basis, 1, 1.0);
        EXPECT_DOUBLE_EQ(V->GetInletHeadSetback(), setback) << basis;
    }
    V->Force(Railway, 2, 1, 1.0, 1, 1);
    EXPECT_DOUBLE_EQ(V->GetOutletHeadSetback(), 2.0);
    // Types 1 and 3 fall back on the common node when their own is missing.
    for (const auto& [basis, setback] : {std::pair{1, 0.92}, {3, 1.0}}) {
        TTestConstruction1484 fallback;
        Bind(fallback, {basis});
        V->Force(Road, basis, 2, 1.25);
        EXPECT_DOUBLE_EQ(V->GetHeadSetback(0), setback) << basis;
        EXPECT_DOUBLE_EQ(V->GetWallThickness(), 0.10 + 0.02 * basis) << basis;
    }
}

TEST_F(Round1484VariantTest, FoundationRowByTheSmallerOfBothFills) {
    // 1.25 m on foundation type 1: a row up to 7 m (wall 0.3) before the one up to 20 m.
    V->Force(Road, 1, 1, 1.25, 0, 0, 6.0);
    EXPECT_DOUBLE_EQ(V->GetWallThickness(), 0.3);
    V->Force(Road, 1, 1, 1.25, 0, 0, 7.0009);
    EXPECT_DOUBLE_EQ(V->GetWallThickness(), 0.3);
    V->Force(Road, 1, 1, 1.25, 0, 0, 10.0);
    EXPECT_DOUBLE_EQ(V->GetWallThickness(), 0.12);
    // Without foundation the permissible 7 m is the limit, whatever the fill.
    V->Force(Road, 0, 1, 1.25, 0, 0, 30.0);
    EXPECT_DOUBLE_EQ(V->GetWallThickness(), 0.3);
}

TEST_F(Round1484VariantTest, LookupFailures) {
    TLibraryRow row(28);
    // No row of four lines.
    V->Force(Road, 1, 4, 1.0);
    EXPECT_EQ(ErrorOf([&] { V->FindFoundationRecord(row); }), culvertsmsg::RecordNotFound().toStdString());
    EXPECT_EQ(ErrorOf([&] { V->FindPipeRecord(row, 1); }), culvertsmsg::RecordNotFound().toStdString());
    EXPECT_EQ(ErrorOf([&] { V->GetInletHeadLength(); }), culvertsmsg::BadData().toStdString());
    // Foundation types the build does not offer, and none at all.
    for (const auto& [kind, basis] : {std::pair{Road, 2}, {Railway, 0}, {Road, 4}, {Road, -1}}) {
        V->Force(kind, basis, 1, 1.0);
        EXPECT_EQ(ErrorOf([&] { V->GetWallThickness(); }), culvertsmsg::BadData().toStdString());
        EXPECT_EQ(ErrorOf([&] { V->GetInletHeadWidth(); }), culvertsmsg::BadData().toStdString());
    }
    // A setback not above 0.
    V->Force(Road, 1, 1, 1.0);
    SetHeadValues(Construction, Road, 0, 1, {{92, 0.0}});
    EXPECT_EQ(ErrorOf([&] { V->GetInletOverallWidth(); }), culvertsmsg::BadData().toStdString());
    EXPECT_EQ(ErrorOf([&] { V->GetInletHeadLength(); }), culvertsmsg::BadData().toStdString());
    // The pipe row under the head's node.
    TLibraryRow pipe(20);
    V->FindPipeRecord(pipe, 1);
    EXPECT_EQ(pipe.Double(12), 1012.0);
    V->FindPipeRecord(pipe, 0);
    EXPECT_EQ(pipe.Double(12), 12.0);
    // A construction without the build's nodes.
    TTestConstruction1484 bare;
    std::unique_ptr<TCulvertVariant> owned = bare.CreateVariant();
    auto* v = static_cast<TTestVariant1484*>(owned.get());
    v->Force(Road, 1, 1, 1.0);
    EXPECT_EQ(ErrorOf([&] { v->FindFoundationRecord(row); }), culvertsmsg::BadData().toStdString());
    EXPECT_EQ(ErrorOf([&] { v->GetInletHeadSetback(); }), culvertsmsg::BadData().toStdString());
    EXPECT_EQ(ErrorOf([&] { v->FindPipeRecord(row, 0); }), culvertsmsg::BadData().toStdString());
    // Another construction class.
    TCulvertConstruction other;
    EXPECT_EQ(ErrorOf([&] { V->SetConstruction(&other); }), culvertsmsg::BadObject().toStdString());
}

// ------------------------------------------------------------------------------------------ getters

TEST_F(Round1484VariantTest, FoundationDepthByBuildAndFoundationType) {
    struct TCase {
        uint8_t Kind;
        int32_t Basis;
        double D, Depth;
    };
    const TCase cases[] = {
        // Road without foundation: 0.3 and 0.4 for the small pipes whatever the row, else t + 0.31.
        {Road, 0, 0.5, 0.3},     {Road, 0, 0.75, 0.4},    {Road, 0, 1.0, 0.41},
        {Road, 1, 1.0, 0.48},    {Road, 3, 1.5, 0.57},
        {Railway, 1, 1.0, 0.48}, {Railway, 2, 1.5, 1.02}, {Railway, 3, 2.0, 0.97},
    };
    for (const TCase& k : cases) {
        V->Force(k.Kind, k.Basis, 1, k.D);
        EXPECT_NEAR(V->GetFoundationDepth(), k.Depth, 1e-12) << int(k.Kind) << " " << k.Basis << " " << k.D;
    }
    V->Force(Road, 0, 1, 0.5);
    EXPECT_EQ(V->GetJointGap(), 0.01);
    V->Force(Railway, 2, 1, 1.0);
    EXPECT_EQ(V->GetJointGap(), 0.03);
}

TEST_F(Round1484VariantTest, HeadSizes) {
    // A small pipe without foundation: setback + 0.15, the wall spacing, margins 0 and 0.3.
    V->Force(Road, 0, 1, 0.75);
    EXPECT_NEAR(V->GetInletHeadLength(), 0.84 + 0.15, 1e-12);
    EXPECT_DOUBLE_EQ(V->GetInletHeadWidth(), 1.08);
    EXPECT_EQ(V->GetPitchingSideMargin(), 0.0);
    EXPECT_EQ(V->GetPitchingEndMargin(), 0.3);
    // 1.0 m is large: setback + 0.36; a raised head + 1.32 and the joint more.
    V->Force(Road, 1, 1, 1.0, 0, 1);
    EXPECT_NEAR(V->GetInletHeadLength(), 0.92 + 0.36, 1e-12);
    EXPECT_NEAR(V->GetOutletHeadLength(), 1.84 + 0.36 + 1.32 + 0.03, 1e-12);
    EXPECT_NEAR(V->GetInletHeadWidth(), 1.24 + 2 * 1.32, 1e-12);
    EXPECT_NEAR(V->GetOutletHeadWidth(), 2.48 + 2 * 2.64, 1e-12);
    EXPECT_EQ(V->GetPitchingSideMargin(), 0.3);
    EXPECT_EQ(V->GetPitchingEndMargin(), 0.35);
    EXPECT_DOUBLE_EQ(V->GetInletFootingLength(), 0.76);
    EXPECT_DOUBLE_EQ(V->GetOutletFootingDepth(), 1.68);
    EXPECT_DOUBLE_EQ(V->GetInletStructureHeight(), 1.08);
    EXPECT_EQ(V->GetHeadWingLength(0), 0.0);
    EXPECT_EQ(V->GetHeadWingLength(1), 1.35);
    EXPECT_EQ(V->GetHeadWingLength(), 0.0);
    EXPECT_EQ(V->GetHeadPortalLength(), 0.35);
    // A large pipe without foundation takes the centre width and the wings too.
    V->Force(Road, 0, 1, 1.25);
    EXPECT_NEAR(V->GetInletHeadWidth(), 1.16 + 2 * 1.24, 1e-12);
    // The overall width of W 2.0, F 1.0, S 2.0 (foundation type 3's places).
    V->Force(Road, 3, 1, 1.5, 1, 0);
    SetHeadValues(Construction, Road, 1, 3, {{132, 2.0}, {140, 1.0}, {100, 2.0}});
    EXPECT_NEAR(V->GetInletOverallWidth(), 2.434752, 1e-6);
}

// A family application whose "Hats" folder is the source tree's data/Hats.
class Round1484TemplatesTest : public roundtest::THatsEnvironment {};

TEST_F(Round1484TemplatesTest, WorksQuantitiesTemplateByDesign) {
    TProject1484 project;
    TCulverts culverts{project};
    TTestConstruction1484 construction;
    BuildTree1484(construction);
    auto* v = static_cast<TTestVariant1484*>(construction.CreateVariant(culverts.AddCulvert()->GetVariants()));
    const QString hats = IncludePathDelimiterW(GetHatsDir());
    EXPECT_EQ(v->GetWorksQuantitiesTemplate(), hats + QStringLiteral("RoundCulvert1484Effort.htf"));
    v->Reconstruction = true;
    EXPECT_EQ(v->GetWorksQuantitiesTemplate(), hats + QStringLiteral("RoundCulvert1484EffortReconstruct.htf"));
}

TEST_F(Round1484VariantTest, ThreeDModelOnlyForTheRoadBuildOfANewPipe) {
    EXPECT_TRUE(V->CanMake3DModel());
    V->Reconstruction = true;
    EXPECT_FALSE(V->CanMake3DModel());
    V->Reconstruction = false;
    for (uint8_t kind : {uint8_t(0), uint8_t(2)}) {
        V->Force(kind, 1, 1, 1.0);
        EXPECT_TRUE(V->CanMake3DModel()) << int(kind);
    }
    V->Force(Railway, 1, 1, 1.0);
    EXPECT_FALSE(V->CanMake3DModel());
}

// ------------------------------------------------------------------------------------------- layout

TEST_F(Round1484VariantTest, WithoutFoundationMetreSectionsAndNoQuestion) {
    TTestChooser1484 chooser;
    V->Force(Road, 0, 1, 0.75);
    V->InletHeadLength = V->OutletHeadLength = 1.0;
    V->EndsLength = 2.0 + 10.09;
    // 10.09 m + the 0.01 m joint: ten metres.
    EXPECT_EQ(Entries(V->LayoutSections(-1)), (std::vector<std::pair<double, int32_t>>{{1.0, 10}}));
    EXPECT_EQ(chooser.Asked, 0);
}

TEST_F(Round1484VariantTest, OptionsKindsAndTheQuestion) {
    TTestChooser1484 chooser;
    V->InletHeadLength = V->OutletHeadLength = 1.0;
    V->EndsLength = 12.0;
    // 10.0 m between the heads, 0.03 m joints.
    EXPECT_EQ(Entries(V->LayoutSections(2)), (std::vector<std::pair<double, int32_t>>{{2.01, 2}, {3.02, 2}}));
    EXPECT_EQ(Entries(V->LayoutSections(0)), (std::vector<std::pair<double, int32_t>>{{2.01, 5}}));
    EXPECT_EQ(Entries(V->LayoutSections(1)), (std::vector<std::pair<double, int32_t>>{{3.02, 4}}));
    EXPECT_TRUE(V->LayoutSections(3).empty());
    EXPECT_EQ(chooser.Asked, 0);
    // Asked: the answer is laid; cancelled (or no chooser), nothing and the layout kept.
    chooser.Answer = 1;
    EXPECT_EQ(Entries(V->LayoutSections(-1)), (std::vector<std::pair<double, int32_t>>{{3.02, 4}}));
    EXPECT_EQ(chooser.Asked, 1);
    chooser.Answer.reset();
    const TCulvertSegments kept = {{2.01, 4, 0}};
    V->ForceSegments(kept);
    EXPECT_FALSE(V->ApportionLength());
    EXPECT_EQ(chooser.Asked, 2);
    EXPECT_EQ(Entries(V->Segments()), Entries(kept));
}

TEST_F(Round1484VariantTest, LayoutFailures) {
    V->InletHeadLength = V->OutletHeadLength = 1.0;
    V->EndsLength = 2.0;
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), roundmsg::CannotComputePipeLength().toStdString());
    // 0.32 m between the heads: the lower bound (L + joint - 0.35) is 0, and nothing fits above it.
    V->InletHeadLength = V->OutletHeadLength = 0.0;
    V->EndsLength = 0.35 - 0.03;
    EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), roundmsg::LayoutOutOfRange().toStdString());
}

TEST_F(Round1484VariantTest, ReconstructionLaysEachNewPart) {
    V->Reconstruction = true;
    V->InletHeadLength = 1.0;
    V->OutletHeadLength = 2.0;
    V->LeftKept = 3.0;
    V->RightKept = 1.0;
    // Gradient 0: the inlet head on the left. Left 5.0 - 3.0 - 1.0 = 1.0 m, right 13.0 - 1.0 - 2.0 = 10.0 m.
    V->Gradient = 0.0;
    V->InletLength = 5.0;
    V->OutletLength = 13.0;
    EXPECT_EQ(Entries(V->LayoutSections(2)),
              (std::vector<std::pair<double, int32_t>>{{-2.01, 1}, {-3.02, 0}, {2.01, 2}, {3.02, 2}}));
    // A positive gradient puts the outlet head on the left: no new length left there, 11.0 m right.
    V->Gradient = 10.0;
    EXPECT_EQ(Entries(V->LayoutSections(2)),
              (std::vector<std::pair<double, int32_t>>{{-2.01, 0}, {-3.02, 0}, {2.01, 1}, {3.02, 3}}));
    V->InletHeadLength = 2.0;
    V->OutletHeadLength = 1.0;
    EXPECT_EQ(Entries(V->LayoutSections(1)), (std::vector<std::pair<double, int32_t>>{{-3.02, 1}, {3.02, 4}}));
}

} // namespace
