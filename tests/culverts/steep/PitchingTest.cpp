// The slope pitching of a steep-slope variant by its fixed rules and the one row of its pitching works.
#include "SteepFixture.h"

#include "support/TestSupport.h"

#include <QStringList>

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

// A variant whose slope points and head sizes the test gives: at each side P1 (pitching top), P2 (level of
// the head corner) and P3 (the corner) 5 m, then 3.4 m apart; the inlet head 2.0 wide with a setback of 0.6
// and a height of 0.8, the outlet head 3.0 wide with 1.2 and 1.6.
class TPitchedVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double Gradient = 100;
    QStringList Sides;
    void Force(double d) { FHoleHeight = d; }
    double GetGradient() override { return Gradient; }
    void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) override {
        Sides << QString::number(side);
        a = {0, 5};
        b = {0, 0};
        c = {3.4, 0};
    }
    double GetInletOverallWidth() override { return 2.0; }
    double GetOutletOverallWidth() override { return 3.0; }
    double GetInletHeadSetback() override { return 0.6; }
    double GetOutletHeadSetback() override { return 1.2; }
    double GetInletStructureHeight() override { return 0.8; }
    double GetOutletStructureHeight() override { return 1.6; }
    double GetOutletHeadWidth() override { return 2.5; }
};

double At(const TArray& table, int32_t offset) {
    QByteArray row(table.RecSize(), '\0');
    table.GetRecord(0, row.data());
    return qFromLittleEndian<double>(row.constData() + offset);
}

} // namespace

TEST(SteepPitching, FixedValuesInPlaceOfLibraryRows) {
    TPitchedVariant v(nullptr);
    v.Force(1.0);
    EXPECT_EQ(v.GetInChannelPitchingArea(), 0);
    EXPECT_EQ(v.GetInChannelPitchingLength(), 0);
    EXPECT_DOUBLE_EQ(v.GetInSlopePitchingArea(), 4.6);
    EXPECT_DOUBLE_EQ(v.GetOutSlopePitchingArea(), 4.6);
    EXPECT_DOUBLE_EQ(v.GetInSlopePitchingHeight(), 1.05);
    EXPECT_DOUBLE_EQ(v.GetOutSlopePitchingHeight(), 1.85);
    EXPECT_DOUBLE_EQ(v.GetInSlopePitchingQuantityA(), 1.3125);
    EXPECT_DOUBLE_EQ(v.GetOutSlopePitchingQuantityA(), 2.3125);
    EXPECT_EQ(v.GetOutChannelPitchingArea(), 7.5);
    EXPECT_EQ(v.GetOutChannelPitchingLength(), 7.5);
    EXPECT_EQ(v.GetOutChannelPitchingQuantity(), 1.0);
    int32_t count = 5;
    double size = 5;
    v.GetOutChannelRecord(count, size);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(v.GetEndingQuantityA() + v.GetEndingQuantityB() + v.GetEndingQuantityC(), 0);
}

// A_in = (3.0 + 5)·(2 + 3) + 3·1.0 = 43, A_out = (3.0 + 5)·(3 + 3) + 3·2.0 = 54 at a square crossing.
TEST(SteepPitching, WorksRowOfBothSlopes) {
    TSteepFixture f;
    auto* v = f.Culvert->GetVariants().AddVariantOf<TPitchedVariant>();
    v->Force(1.0);
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(2);
    TArray table(708, nullptr);
    v->FillPitchingWorks(table);
    ASSERT_EQ(table.RowCount(), 1);
    // Gradient above 0: the inlet slope at the outlet (right) side, the outlet slope at the left.
    EXPECT_EQ(v->Sides, (QStringList{"1", "0"}));
    EXPECT_DOUBLE_EQ(At(table, 152), 43);
    EXPECT_DOUBLE_EQ(At(table, 160), 4.3);
    EXPECT_DOUBLE_EQ(At(table, 244), 3.44);
    EXPECT_DOUBLE_EQ(At(table, 400), 54);
    EXPECT_DOUBLE_EQ(At(table, 408), 5.4);
    EXPECT_DOUBLE_EQ(At(table, 492), 4.32);
    EXPECT_DOUBLE_EQ(At(table, 524), 97);
    EXPECT_DOUBLE_EQ(At(table, 532), 9.7);
    EXPECT_DOUBLE_EQ(At(table, 564), 7.76);
    // Type 0 weighs 0.22, type 2 0.28; the channels (-1) weigh their zero blocks.
    EXPECT_DOUBLE_EQ(At(table, 620), 0.22 * 43 + 0.28 * 54);
    for (int32_t offset : {0, 276, 540, 556, 572, 596, 604})
        EXPECT_EQ(At(table, offset), 0) << offset;

    // At 60 degrees L2 is stretched by 1/sin 60°; only the inlet slope pitched.
    f.Culvert->PutAngle(60);
    v->SetOutSlopePitching(-1);
    v->Sides.clear();
    v->FillPitchingWorks(table);
    ASSERT_EQ(table.RowCount(), 1);
    const double stretched = (3.0 / std::sin(std::numbers::pi / 3) + 5) * 5 + 3;
    EXPECT_NEAR(At(table, 152), stretched, 1e-12);
    EXPECT_EQ(At(table, 400), 0);
    EXPECT_NEAR(At(table, 524), stretched, 1e-12);

    // No slope pitching: no row at all.
    v->SetInSlopePitching(-1);
    v->FillPitchingWorks(table);
    EXPECT_EQ(table.RowCount(), 0);
}
