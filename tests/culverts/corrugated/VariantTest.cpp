// The corrugated variant base: binding, the record's tail, the frost rule, geometry and levels.
#include "GofferedFixture.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

class GofferedVariantTest : public ::testing::Test {
protected:
    TTestGofferedConstruction Construction;
    TGofferedProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestGofferedVariant* V = static_cast<TTestGofferedVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
};

// A construction of another family.
class TOtherConstruction : public TCulvertConstruction {};

// The base record of a variant with the given version: empty name and comments, calculation state 0,
// foundation 0, pitching types -1, fill height 5, camber 0, one pipe of 2 m, pit width 5, ends 1 and 3,
// channel 100, gradient 20 and, from version 9 on, no lengthenings.
QByteArray BaseRecord(int32_t version) {
    TMemoryIStream s;
    WriteIStreamInt32(s, version);
    WriteIStreamInt32(s, 0);
    WriteIStreamInt32(s, 0);
    WriteIStreamInt32(s, 0);
    if (version >= 8)
        WriteIStreamByte(s, 0);
    WriteIStreamInt32(s, 0);
    for (int i = 0; i < 4; ++i)
        WriteIStreamInt32(s, -1);
    WriteIStreamDouble(s, 5.0);
    WriteIStreamDouble(s, 0.0);
    WriteIStreamInt32(s, 1);
    WriteIStreamDouble(s, 2.0);
    WriteIStreamDouble(s, 5.0);
    WriteIStreamInt32(s, 1);
    WriteIStreamInt32(s, 3);
    WriteIStreamDouble(s, 100.0);
    WriteIStreamDouble(s, 20.0);
    if (version >= 9) {
        WriteIStreamDouble(s, 0.0);
        WriteIStreamDouble(s, 0.0);
    }
    return s.Data();
}

} // namespace

TEST_F(GofferedVariantTest, BindsOnlyCorrugatedConstructions) {
    TOtherConstruction other;
    TTestGofferedConstruction second;
    for (TCulvertConstruction* wrong : {static_cast<TCulvertConstruction*>(&other), static_cast<TCulvertConstruction*>(nullptr)}) {
        EXPECT_EQ(ErrorOf([&] { V->SetConstruction(wrong); }), "Неверно задан объект");
        EXPECT_EQ(V->Construction(), &Construction);
    }
    V->SetConstruction(&second);
    EXPECT_EQ(V->Construction(), &second);
    EXPECT_FALSE(V->GetNorthern());
    EXPECT_EQ(V->GetBulkheadLength(), 3.0);
}

TEST_F(GofferedVariantTest, RecordTail) {
    V->Force(1, 2.0, 0, 5.0);
    V->ForceEnds(1, 3);
    V->ForceChannel(100.0);
    V->ForceGradient(20.0);
    V->SetInSlopePitching(-1);
    V->SetOutSlopePitching(-1);
    V->SetInChannelPitching(-1);
    V->SetOutChannelPitching(-1);
    V->SetCamberCoef(0);
    V->PutName(QString());
    V->SetNorthern(true);
    TMemoryIStream out;
    V->SaveToStream(out);
    // The base record of version 9, then the kind byte.
    EXPECT_EQ(out.Data().toHex(), (BaseRecord(9) + QByteArray(1, '\1')).toHex());

    struct Case {
        const char* What;
        QByteArray Bytes;
        bool Northern;
    };
    const Case cases[] = {
        {"version 9, northern", BaseRecord(9) + QByteArray(1, '\1'), true},
        {"version 9, ordinary", BaseRecord(9) + QByteArray(1, '\0'), false},
        {"version 4 carries a second byte", BaseRecord(4) + QByteArray("\1\7", 2), true},
        {"version 3 has no tail", BaseRecord(3), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        TTestGofferedVariant* loaded =
            static_cast<TTestGofferedVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        loaded->SetNorthern(!c.Northern);
        // A marker after the record shows where the next record would start.
        TMemoryIStream in(c.Bytes + QByteArray("\x5A\xA5\x5A\xA5", 4));
        loaded->LoadFromStream(in);
        EXPECT_EQ(loaded->GetNorthern(), c.Northern);
        EXPECT_EQ(loaded->HoleHeight(), 2.0);
        EXPECT_EQ(loaded->OutletHeadType(), 3);
        EXPECT_EQ(ReadIStreamInt32(in), int32_t(0xA55AA55A));
    }
    // A record cut short fails.
    TTestGofferedVariant* loaded = static_cast<TTestGofferedVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
    TMemoryIStream cut(BaseRecord(9));
    EXPECT_THROW(loaded->LoadFromStream(cut), std::exception);
}

TEST_F(GofferedVariantTest, FrostFoundationDepth) {
    struct Case {
        bool Northern;
        int32_t End;
        double Frost, Depth;
    };
    const Case cases[] = {
        {false, 0, 2.0, 2.25}, {false, 1, 0.5, 1.5},  {false, -1, 2.0, 2.25}, {false, 2, 2.0, 1.4},
        {false, 3, 1.0, 1.0},  {true, 0, 2.0, 2.25},  {true, 1, 1.0, 2.0},    {true, 2, 2.0, 2.0},
        {true, 3, 3.0, 2.1},
    };
    for (const Case& c : cases) {
        V->SetNorthern(c.Northern);
        EXPECT_DOUBLE_EQ(V->GetFrostFoundationDepth(c.End, c.Frost), c.Depth)
            << c.Northern << " " << c.End << " " << c.Frost;
    }
}

TEST_F(GofferedVariantTest, GeometryAndLevels) {
    V->Force(2, 2.0);
    V->Wall = 0.01;
    // Half of max(2 blocks × 1.4 + 0.1, 2.0, 1.0); then the head width, then the outer width decide.
    EXPECT_DOUBLE_EQ(V->GetInletHeadWidth(), 1.45);
    V->HeadWidth = 3.5;
    EXPECT_DOUBLE_EQ(V->GetOutletHeadWidth(), 1.75);
    V->OuterWidth = 4.0;
    EXPECT_DOUBLE_EQ(V->GetHeadHalfWidth(), 2.0);
    // Spacing × (n − 1) + D + 2 × wall.
    EXPECT_DOUBLE_EQ(V->GetInletOverallWidth(), 5.02);
    EXPECT_DOUBLE_EQ(V->GetOutletOverallWidth(), 5.02);
    EXPECT_DOUBLE_EQ(V->GetInletStructureHeight(), 2.01);
    EXPECT_EQ(V->GetInletHeadSetback(), 0);
    EXPECT_EQ(V->GetOutletHeadSetback(), 0);
    EXPECT_EQ(V->GetJointGap(), 0);

    // Footing depth and foundation levels: a plug end takes 0.7 of the frost depth.
    Culvert->SetFrostZone(2.0);
    V->UpperHead = 100.0;
    V->LowerHead = 99.0;
    V->ForceGradient(0);
    V->ForceEnds(2, 3);
    EXPECT_EQ(V->GetInletFootingDepth(), 1.0);
    EXPECT_DOUBLE_EQ(V->GetInletFoundationDepth(), 100.0 - 1.4);
    EXPECT_DOUBLE_EQ(V->GetOutletFoundationDepth(), 99.0 - 1.4);
    Culvert->SetFrostZone(1.0);
    V->ForceGradient(750);
    // (1.0 + 0.01) / √(1 + 0.75²) = 0.808 above 0.7.
    EXPECT_DOUBLE_EQ(V->GetInletFoundationDepth(), 100.0 - 0.808);
    // A screen block end takes the base's rule: frost + 0.25 against (1.5 + wall) / √(1 + i²).
    V->ForceEnds(0, -1);
    EXPECT_EQ(V->GetOutletFootingDepth(), 1.5);
    EXPECT_DOUBLE_EQ(V->GetInletFoundationDepth(), 100.0 - 1.25);
    EXPECT_DOUBLE_EQ(V->GetOutletFoundationDepth(), 99.0 - 1.25);

    // Signed half lengths: 0.3 more at a screen block end; a gradient of 0 takes the second branch.
    V->InletOffset = 10.0;
    V->OutletOffset = 12.0;
    struct Case {
        double Gradient;
        int32_t Inlet, Outlet;
        double InletHalf, OutletHalf;
    };
    const Case cases[] = {{5, 0, 2, 12.3, -10.0}, {5, 3, 1, 12.0, -10.3}, {0, 0, 2, -10.3, 12.0},
                          {-5, 2, -1, -10.0, 12.3}};
    for (const Case& c : cases) {
        V->ForceGradient(c.Gradient);
        V->ForceEnds(c.Inlet, c.Outlet);
        EXPECT_DOUBLE_EQ(V->GetSignedInletHalfLength(), c.InletHalf) << c.Gradient << " " << c.Inlet;
        EXPECT_DOUBLE_EQ(V->GetSignedOutletHalfLength(), c.OutletHalf) << c.Gradient << " " << c.Outlet;
    }
}

// At a skewed crossing the embankment slope crosses the head's side lines farther out than the axis: the
// pipe goes on until the head's far corner meets the slope, the whole head's half width times cot(angle).
TEST_F(GofferedVariantTest, SkewedCrossingLengthensEachEndByTheWholeHead) {
    // A level pipe at 100.0 under a 6 m embankment with slopes of 1:1.5 from its toes at x = ±15 m.
    V->Force(2, 2.0);
    V->ForceChannel(100);
    V->ForceGradient(0);
    Culvert->AddFgSectionPoint(-30, 99, 0);
    Culvert->AddFgSectionPoint(-15, 100, 0);
    Culvert->AddFgSectionPoint(-6, 106, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(0, 106, 0);
    Culvert->AddFgSectionPoint(6, 106, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(15, 100, 0);
    Culvert->AddFgSectionPoint(30, 99, 0);
    Culvert->PutAngle(90);
    EXPECT_NEAR(V->GetInletLength(), 15.0, 1e-9);
    EXPECT_NEAR(V->GetOutletLength(), 15.0, 1e-9);
    // The head is max(2 × 1.4 + 0.1, 2.0, 1.0) = 2.9 m wide; at 60° its corner 1.45 m off the axis meets
    // the slope 1.45 × cot 60° = 1.45 / √3 = 0.837158 m farther out, at either end and either way round.
    for (const float angle : {60.0f, 120.0f}) {
        Culvert->PutAngle(angle);
        EXPECT_NEAR(V->GetInletLength(), 15.837158, 1e-6) << angle;
        EXPECT_NEAR(V->GetOutletLength(), 15.837158, 1e-6) << angle;
        EXPECT_NEAR(V->GetEndsLength(), 31.674316, 1e-6) << angle;
    }
}

TEST_F(GofferedVariantTest, FoundationDimensionChain) {
    V->ForceChannel(100.0);
    V->ForceGradient(0);
    V->FoundationDepth = 2.0;
    V->InletOffset = 10.0;
    V->OutletOffset = 12.0;
    TDrawing drawing;
    TDwgMaker maker(&drawing);
    V->CalcSlopeGeometry(maker, 50, 60, 2, 4);
    ASSERT_EQ(V->Dimensions.size(), 2u);
    EXPECT_DOUBLE_EQ(V->Dimensions[0].A.X, 30);
    EXPECT_DOUBLE_EQ(V->Dimensions[0].A.Y, 60 + 4 * 98.0);
    EXPECT_EQ(V->Dimensions[0].Value, 10.0);
    EXPECT_DOUBLE_EQ(V->Dimensions[0].B.X, 50);
    EXPECT_DOUBLE_EQ(V->Dimensions[1].B.X, 74);
    EXPECT_EQ(V->Dimensions[1].Value, 12.0);
    // On a gradient the line lies F / √(1 + i²) below the bed, shifted by F·i / √(1 + i²), and the 12 m
    // offset runs along the pipe: with i = 0.75 (√(1 + i²) = 1.25) its end stands 9.6 m on and 7.2 m up,
    // 12 m from the axis point as the dimension prints.
    V->Dimensions.clear();
    V->ForceGradient(750);
    V->InletOffset = 0.0;
    V->CalcSlopeGeometry(maker, 0, 0, 1, 1);
    ASSERT_EQ(V->Dimensions.size(), 1u);
    EXPECT_DOUBLE_EQ(V->Dimensions[0].A.X, 1.2);
    EXPECT_DOUBLE_EQ(V->Dimensions[0].A.Y, 98.4);
    EXPECT_NEAR(V->Dimensions[0].B.X, 10.8, 1e-12);
    EXPECT_NEAR(V->Dimensions[0].B.Y, 105.6, 1e-12);
}
