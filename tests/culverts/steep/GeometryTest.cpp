// The slope-aware lengths and head levels of a steep-slope variant and its chute and dampener rows.
#include "SteepFixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

const QUuid Sections = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid PlainInletHead = QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}");
const QUuid Foundation1 = QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}");
const QUuid Dampeners = QUuid::fromString(u"{2F2C7304-5360-4B34-B5B3-B404989AFF88}");
const QUuid DampenerType3 = QUuid::fromString(u"{0C0D1ADE-83AF-4E2A-B913-7FFC7EF6B755}");
const QUuid DampenerHeads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");

// A variant whose gradient, wall, sections and slope points the test sets.
class TGeometryVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double Gradient = 0;
    double Wall = 0;
    TCadPos InletPoint, OutletPoint;
    void Force(double d, const TCulvertSegments& segments) {
        FHoleHeight = d;
        FSegments = segments;
    }
    double GetGradient() override { return Gradient; }
    double GetWallThickness() override { return Wall; }
    // Heads of no length: the levels come from the channel and the pipe ends alone.
    double GetInletHeadLength() override { return 0; }
    double GetOutletHeadLength() override { return 0; }
    TCadPos GetInletSlopePoint() override { return InletPoint; }
    TCadPos GetOutletSlopePoint() override { return OutletPoint; }
};

// A 24-byte row: size, capacity, marker.
QByteArray Row(double d, double capacity, double marker) {
    QByteArray row(24, '\0');
    qToLittleEndian<double>(d, row.data());
    qToLittleEndian<double>(capacity, row.data() + 8);
    qToLittleEndian<double>(marker, row.data() + 16);
    return row;
}

double Marker(const TLibraryRow& row) {
    return row.Double(16);
}

} // namespace

// 40 m of sections (ten of 3.973 m with their nine joints of 0.03 m) at i = 0.2, wall 0.1, D 1.0.
TEST(SteepGeometry, SectionsAlongTheSlopeOrOnTheIncline) {
    TGeometryVariant v(nullptr);
    v.Force(1.0, {{3.973, 10, 0}});
    v.Gradient = 200;
    v.Wall = 0.1;
    EXPECT_EQ(v.GetJointGap(), 0.03);
    for (int32_t layout : {0, 1, 2}) {
        v.SetLayoutType(layout);
        v.Force(1.0, {{3.973, 10, 0}});
        EXPECT_NEAR(v.GetSectionsLength(), 40 * std::sqrt(1.04), 1e-9) << layout;
    }
    // On the incline along the pipe, with both bends' inclined pieces of 1.0 m and their joints.
    v.SetLayoutType(3);
    v.Force(1.0, {{3.973, 10, 0}});
    EXPECT_NEAR(v.GetSectionsLength(), 42.06, 1e-9);
    v.Gradient = -200;
    EXPECT_NEAR(v.GetSectionsLength(), 42.06, 1e-9);
    // Nothing laid yet: no sections and no bends.
    v.Force(1.0, {});
    EXPECT_EQ(v.GetSectionsLength(), 0);
    EXPECT_EQ(v.GetDampenerGradient(), 30.0);
}

// The inclined pipe's whole length along its design line, worked by hand at i = -0.1 (k = sqrt(1.01)):
// the level heads of 5.40 and 4.87 m run 10.27·k along the line, two 2.01 m and three 3.02 m sections
// with their joints 2·2.04 + 3·3.05 - 0.03 = 13.20 m, the bends' inclined pieces and joints 2·1.03 m:
// 10.27·1.0049876 + 15.26 = 25.5812 m; across the ground 10.27 + 15.26 / k = 25.4543 m between the ends.
TEST(SteepGeometry, InclinedTotalLengthTakesInTheBends) {
    struct THeadsVariant : TGeometryVariant {
        using TGeometryVariant::TGeometryVariant;
        double GetInletHeadLength() override { return 5.40; }
        double GetOutletHeadLength() override { return 4.87; }
    } v(nullptr);
    v.Gradient = -100;
    v.Wall = 0.14;
    v.SetLayoutType(3);
    v.Force(1.25, {{2.01, 2, 0}, {3.02, 3, 0}});
    EXPECT_NEAR(v.GetTotalLength(), 25.581222, 1e-6);
    EXPECT_NEAR(v.GetTotalLength() / std::sqrt(1.01), 25.454268, 1e-6);
    // Stepped, the same sections follow the design line: (10.27 + 13.20)·k = 23.587058.
    v.SetLayoutType(1);
    v.Force(1.25, {{2.01, 2, 0}, {3.02, 3, 0}});
    EXPECT_NEAR(v.GetTotalLength(), 23.587058, 1e-6);
}

// At a gradient of 0 the stepped layouts take the inlet slope point for the upper head and the outlet one
// for the lower; on the incline both heads stand at the channel level.
TEST(SteepGeometry, HeadLevelsAtZeroGradient) {
    TGeometryVariant v(nullptr);
    v.InletPoint = {-12, 101.5};
    v.OutletPoint = {11, 99.25};
    v.PutChannel(100);
    v.SetLayoutType(1);
    EXPECT_EQ(v.GetUpperHeadLevel(), 101.5);
    EXPECT_EQ(v.GetLowerHeadLevel(), 99.25);
    v.Gradient = 50;
    EXPECT_EQ(v.GetUpperHeadLevel(), 99.25);
    EXPECT_EQ(v.GetLowerHeadLevel(), 101.5);
    v.Gradient = 0;
    v.SetLayoutType(3);
    EXPECT_EQ(v.GetUpperHeadLevel(), v.Channel());
    EXPECT_EQ(v.GetLowerHeadLevel(), v.Channel());
}

// The chute row: a size 0.00002 off is passed over, a fill 0.000005 short of the limit is taken; a chute
// type or foundation type without a branch keeps the node reached.
TEST(SteepRows, ChuteRowsBySizeAndFill) {
    TSteepFixture f;
    TCulvertsConstructionLibraryNode* chutes = f.Construction->FindChild(steepguids::Chutes);
    ASSERT_NE(chutes, nullptr);
    TCulvertsConstructionLibraryNode* type1 = chutes->FindChild(steepguids::ChuteTypes[0]);
    TCulvertsConstructionLibraryNode* head =
        AddGroup(*AddGroup(*type1, Sections), PlainInletHead, {Row(1.0, 2.0, 3), Row(1.0, 3.0, 4)});
    AddGroup(*head, Foundation1, {Row(1.00002, 9.0, 1), Row(1.0, 2.999995, 2), Row(1.0, 9.0, 5)});
    AddGroup(*chutes, Sections, {Row(1.0, 9.0, 6)});
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    TLibraryRow row(24);
    v->FindChuteRecord(row);
    EXPECT_EQ(Marker(row), 2);
    v->SetFillHeight(3.5);
    v->FindChuteRecord(row);
    EXPECT_EQ(Marker(row), 5);
    // Foundation 4 has no branch: the head node's rows.
    v->SetBasisType(4);
    v->FindChuteRecord(row);
    EXPECT_EQ(Marker(row), 3);
    // No chute type: the sections below the chutes node itself.
    v->SetBasisType(1);
    v->SetChuteType(0);
    v->FindChuteRecord(row);
    EXPECT_EQ(Marker(row), 6);
    v->SetChuteType(1);
    v->SetFillHeight(10);
    v->SetHoleHeight(1.25);
    EXPECT_EQ(ErrorOf([&] { v->FindChuteRecord(row); }), "Запись не найдена");
}

TEST(SteepRows, DampenerValueOfTypeThreeOnly) {
    TSteepFixture f;
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    TLibraryRow row(24);
    EXPECT_EQ(ErrorOf([&] { v->GetDampenerValue(); }), "Неверно заданы данные");
    AddGroup(*AddGroup(*AddGroup(*f.Construction, Dampeners), DampenerType3), DampenerHeads,
             {Row(1.0, 1.5, 1.1), Row(1.0, 2.5, 4.2)});
    // Discharge 2.0.
    EXPECT_EQ(v->GetDampenerValue(), 4.2);
    v->FindDampenerHeadRecord(row);
    EXPECT_EQ(Marker(row), 4.2);
    f.Culvert->SetExpense(2.6);
    EXPECT_EQ(ErrorOf([&] { v->GetDampenerValue(); }), "Запись не найдена");
    v->SetDampenerType(1);
    EXPECT_EQ(ErrorOf([&] { v->GetDampenerValue(); }), "Еще не сделано");
    EXPECT_EQ(ErrorOf([&] { v->FindDampenerRecord(row); }), "Запись не найдена");
}

namespace {

// A variant whose ends, head sizes, head levels and embankment slopes the test gives.
class TSlopePointVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double Gradient = -100;
    double K() const { return std::sqrt(1 + Gradient * Gradient / 1e6); }
    double GetGradient() override { return Gradient; }
    // Ends 10 m (horizontally) either side of the axis.
    double GetInletEndOffset() override { return 10 * K(); }
    double GetOutletEndOffset() override { return 10 * K(); }
    double GetInletHeadSetback() override { return 0.8; }
    double GetOutletHeadSetback() override { return 2.16; }
    double GetUpperHeadLevel() override { return 101.0; }
    double GetLowerHeadLevel() override { return 99.0; }
    double GetInletStructureHeight() override { return 2.0; }
    double GetOutletStructureHeight() override { return 2.5; }
    // Embankment slopes of 1:2 from the ground at ±20 m (level 100) up to ±6 m (level 107).
    TSegment2D GetInletSlope() override { return {{-20, 100}, {-6, 107}}; }
    TSegment2D GetOutletSlope() override { return {{6, 107}, {20, 100}}; }
};

} // namespace

// The slope points worked by hand on slopes of 1:2. The pipe falling (i = -0.1): the inlet head's corner
// 0.8 m inside the left end at 101 + 2.0 = 103, which the inlet slope reaches at x = -20 + 2·3 = -14; its
// pitching 0.25 higher (103.25) at -13.5. The outlet head's corner 2.16 m inside the right end at 99 + 2.5
// = 101.5, on the slope at 20 - 2·1.5 = 17; its pitching at 101.75, at 16.5. The pipe rising: the right end
// takes the inlet head, the left the outlet head.
TEST(SteepGeometry, SlopePointsWorkedByHand) {
    TSlopePointVariant v(nullptr);
    const TCadPos inletCorner = v.GetSlopeEndPointC(0);
    EXPECT_NEAR(inletCorner.X, -10 + 0.8, 1e-9);
    EXPECT_NEAR(inletCorner.Y, 103, 1e-9);
    const TCadPos inletB = v.GetSlopeEndPointB(0);
    EXPECT_NEAR(inletB.X, -14, 1e-9);
    EXPECT_NEAR(inletB.Y, 103, 1e-9);
    const TCadPos inletTop = v.GetSlopeEndPoint(0);
    EXPECT_NEAR(inletTop.X, -13.5, 1e-9);
    EXPECT_NEAR(inletTop.Y, 103.25, 1e-9);
    const TCadPos outletB = v.GetSlopeEndPointB(1);
    EXPECT_NEAR(outletB.X, 17, 1e-9);
    EXPECT_NEAR(outletB.Y, 101.5, 1e-9);
    const TCadPos outletTop = v.GetSlopeEndPoint(1);
    EXPECT_NEAR(outletTop.X, 16.5, 1e-9);
    EXPECT_NEAR(outletTop.Y, 101.75, 1e-9);

    v.Gradient = 100;
    // The right end's corner is the inlet head's at 103, 0.8 inside the end: on the slope at 20 - 2·3.
    const TCadPos rightB = v.GetSlopeEndPointB(1);
    EXPECT_NEAR(rightB.X, 14, 1e-9);
    EXPECT_NEAR(rightB.Y, 103, 1e-9);
    EXPECT_NEAR(v.GetSlopeEndPoint(1).X, 13.5, 1e-9);
    // The left end's corner is the outlet head's at 101.5: on the slope at -20 + 2·1.5; pitching at 101.75.
    EXPECT_NEAR(v.GetSlopeEndPointB(0).X, -17, 1e-9);
    EXPECT_NEAR(v.GetSlopeEndPoint(0).X, -16.5, 1e-9);
    EXPECT_NEAR(v.GetSlopeEndPoint(0).Y, 101.75, 1e-9);
}

// A design within the family's own layout limits warns of no gradient: the construction's largest gradient
// is 0.3/D of its smallest pipe (1.0 m), 300 per mille, the steepest its layout still lays a pipe on.
TEST(SteepGeometry, GradientNormIsTheFamilysOwnLimit) {
    TSteepFixture f;
    EXPECT_DOUBLE_EQ(f.Construction->GetMaxGradient(), 300.0);
    EXPECT_DOUBLE_EQ(f.Construction->GetMinGradient(), 0.0);
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    QStringList lines;
    // Every gradient a variant takes (up to 250 per mille either way) is inside it.
    for (const double g : {0.0, -60.0, -150.0, 150.0, -250.0}) {
        lines.clear();
        v->SetGradient(g);
        ASSERT_EQ(v->GetGradient(), g);
        v->CheckWarnings(lines);
        EXPECT_FALSE(lines.contains(culvertsmsg::CheckGradientOutOfNorm())) << g;
    }
}
