// The long-length round pipe variant: its construction, library rows, head getters, foundation depth,
// fill class and templates.
#include "LongFixtureTest.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "support/TestSupport.h"

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

// Checks what the variant derives from its construction's library and from the state last set:
// head sizes, foundation depth, link and end rows, pipe length, fill class and the slope pitching
// row. The cases set the state through Force, ForceSegments or the culvert's discharge and then
// ask again, so an answer kept from an earlier state would show up. Refusals are told apart by
// message: a construction of the wrong kind is rejected and the current one stays, while an absent
// table and an unmatched row raise different errors.
TEST_F(LongVariantTest, AcceptsOnlyALongLengthConstruction) {
    TRoundCulvertConstruction standard(false);
    EXPECT_EQ(ErrorOf([&] { V->SetConstruction(&standard); }), culvertsmsg::BadObject().toStdString());
    EXPECT_EQ(V->Construction(), &Construction);
    // Built from its identifier alone, with no library tree, which is enough for the mark prefix.
    TLongLengthRoundCulvertConstruction other(roundguids::LongLengthRoundCulvertConstructions[8]);
    V->SetConstruction(&other);
    QString prefix;
    V->GetLinkMarkPrefix(prefix);
    EXPECT_EQ(prefix, QStringLiteral("ТФП"));
}

// Of the expected values only the trench width is given per basis type, so it is the one that
// shows the right row was chosen.
TEST_F(LongVariantTest, HeadGettersReadTheRowOfTheBasisType) {
    for (const int32_t basis : {0, 1, 3}) {
        V->Force(basis, 3, 1.2);
        SCOPED_TRACE(basis);
        EXPECT_EQ(V->HeadValue(TLongLengthRoundCulvertVariant::TrenchWidthField),
                  TLongHead::TrenchWidth(basis));
        EXPECT_EQ(V->GetInletHeadWidth(), TLongHead::HeadWidth);
        EXPECT_EQ(V->GetOutletHeadWidth(), TLongHead::HeadWidth);
        // The head length adds 0.36 to the wing length, while the setback below is the wing length
        // alone. Such sums are compared with a rounding allowance, and values taken straight from
        // the row exactly.
        EXPECT_DOUBLE_EQ(V->GetInletHeadLength(), TLongHead::WingLength + 0.36);
        EXPECT_DOUBLE_EQ(V->GetOutletHeadLength(), TLongHead::WingLength + 0.36);
        EXPECT_EQ(V->GetInletHeadSetback(), TLongHead::WingLength);
        EXPECT_EQ(V->GetOutletHeadSetback(), TLongHead::WingLength);
        EXPECT_EQ(V->GetHeadSetback(), TLongHead::WingLength);
        EXPECT_EQ(V->GetInletFootingLength(), TLongHead::PortalWidth);
        EXPECT_EQ(V->GetOutletFootingLength(), TLongHead::PortalWidth);
        EXPECT_DOUBLE_EQ(V->GetInletOverallWidth(), TLongHead::PortalWidth + 0.1);
        EXPECT_DOUBLE_EQ(V->GetOutletOverallWidth(), TLongHead::PortalWidth + 0.1);
        EXPECT_EQ(V->GetInletStructureHeight(), TLongHead::StructureHeight);
        EXPECT_EQ(V->GetOutletStructureHeight(), TLongHead::StructureHeight);
        EXPECT_EQ(V->GetWallThickness(), TLongHead::Wall);
        EXPECT_EQ(V->GetSocketLength(), TLongHead::Socket);
        EXPECT_EQ(V->GetBaseThickness(), TLongHead::Base);
    }
    EXPECT_EQ(V->GetJointGap(), 0.015);
    EXPECT_EQ(V->GetPitchingEndMargin(), 0.35);
    EXPECT_EQ(V->GetHeadPortalLength(), 0.35);
    EXPECT_EQ(V->GetHeadWingLength(), 0);
    EXPECT_EQ(V->GetInletFootingDepth(), 1.32);
    EXPECT_EQ(V->GetOutletFootingDepth(), 1.32);
    // Another size or line count has no head row.
    V->Force(1, 2, 1.0);
    // A missing head row is reported as bad data, unlike a missing link or end row, which gives
    // the record-not-found message.
    EXPECT_EQ(ErrorOf([&] { V->GetInletHeadWidth(); }), culvertsmsg::BadData().toStdString());
}

// The depth starts from the thicker of base and wall. Taking 0.2 off the expected values leaves
// 0.30, 0.36 and 0.41 for basis types 0, 1 and 3; starting from the wall would make each depth
// 0.06 smaller.
TEST_F(LongVariantTest, FoundationDepthByBasisType) {
    // The flat base (0.2) is thicker than the wall (0.14).
    struct Case {
        int32_t Basis;
        double Depth;
    } cases[] = {{0, 0.5}, {1, 0.56}, {3, 0.61}};
    for (const Case& c : cases) {
        V->Force(c.Basis, 2, 1.2);
        EXPECT_NEAR(V->GetFoundationDepth(), c.Depth, 1e-12) << c.Basis;
        EXPECT_NEAR(V->GetFoundationBottomLevel(), 100 - c.Depth, 1e-12) << c.Basis;
    }
}

TEST_F(LongVariantTest, LinkAndEndRowsByHolesAndDiameter) {
    TLibraryRow link(TLongLengthRoundCulvertVariant::LinkRowSize);
    V->FindLinkRecord(link);
    // A row begins with its key, a 4-byte line count and an 8-byte diameter, so the link length is
    // read at byte 12.
    EXPECT_EQ(link.Int32(0), 2);
    EXPECT_EQ(link.Double(12), 5.0);
    EXPECT_EQ(V->GetLinkLength(), 5.0);
    TLibraryRow end(TLongLengthRoundCulvertVariant::EndRowSize);
    // The diameter is matched with a small tolerance: 1.2004 still finds the 1.2 row, while 1.2012
    // below does not.
    V->Force(1, 3, 1.2004);
    V->FindEndRecord(end);
    EXPECT_EQ(end.Int32(0), 3);
    EXPECT_EQ(end.Double(108), 1108);
    const std::string missing = culvertsmsg::RecordNotFound().toStdString();
    // One miss for each reason: a diameter with no row, a line count with no row, and a diameter
    // just outside the tolerance.
    for (const auto& [holes, d] : {std::pair{2, 1.4}, {4, 1.2}, {2, 1.2012}}) {
        V->Force(1, holes, d);
        EXPECT_EQ(ErrorOf([&] { V->FindLinkRecord(link); }), missing) << holes << " " << d;
        EXPECT_EQ(ErrorOf([&] { V->FindEndRecord(end); }), missing) << holes << " " << d;
    }
    // A construction without the tables.
    TLongTestConstruction bare(roundguids::LongLengthRoundCulvertConstructions[0]);
    V->SetConstruction(&bare);
    EXPECT_EQ(ErrorOf([&] { V->FindLinkRecord(link); }), culvertsmsg::BadData().toStdString());
    EXPECT_EQ(ErrorOf([&] { V->FindEndRecord(end); }), culvertsmsg::BadData().toStdString());
}

TEST_F(LongVariantTest, SectionsLengthAddsTheSocket) {
    V->ForceSegments({{5.0, 3, 0}});
    // Three links have two gaps of 0.015 between them, so one gap is taken off: 3 × 5.015 − 0.015
    // = 15.03, and the socket is added once.
    EXPECT_NEAR(V->GetSectionsLength(), 3 * 5.015 - 0.015 + TLongHead::Socket, 1e-12);
}

// The class limits depend on the diameter and on whether the pipe lies on a foundation. A limit
// belongs to the lower class, with a small tolerance: 3.0009 is still class 1 where the limit is
// 3.0.
TEST_F(LongVariantTest, FillClasses) {
    struct Case {
        int32_t Basis;
        double D, Fill;
        int32_t Class;
    } cases[] = {
        // 1.0 m never gets class 1.
        {0, 1.0, 1.0, 2},
        {0, 1.0, 2.9, 2},
        {0, 1.0, 3.2, 3},
        {1, 1.0, 3.5, 2},
        {1, 1.0, 3.6, 3},
        // 1.2 m on a foundation: class 1 up to 3.0, class 2 up to 5.0.
        {1, 1.2, 3.0, 1},
        {1, 1.2, 3.0009, 1},
        {1, 1.2, 5.0, 2},
        {1, 1.2, 5.1, 3},
        {0, 1.2, 2.5, 1},
        {0, 1.2, 2.6, 2},
        {0, 1.6, 3.5, 1},
        {3, 1.6, 5.5, 2},
        {3, 1.6, 5.6, 3},
    };
    for (const Case& c : cases) {
        V->Force(c.Basis, 1, c.D, c.Fill);
        EXPECT_EQ(V->GetFillClass(), c.Class) << c.Basis << " " << c.D << " " << c.Fill;
    }
}

TEST_F(LongVariantTest, SlopePitchingRowByDischargeUnderTheSlopeNode) {
    auto* pitching = AddGroup(Construction, roundguids::Pitching);
    // The table hangs directly on the slope node with no head nodes below it, so both head flags
    // find it. The second row is for one line and must be passed over by the two-line pipe.
    AddGroup(*pitching, roundguids::SlopePitching, 304,
             {KeyedRow(304, 2, 1.2, 2.0, 1), KeyedRow(304, 1, 1.2, 9.0, 2), KeyedRow(304, 2, 1.2, 4.0, 3),
              KeyedRow(304, 2, 1.2, 9.0, 4)});
    // The culvert's discharge is halved for two lines. At 4.0009 per line the 4.0 row still
    // serves; at 4.001 the search moves on to the 9.0 row, and 9.5 exceeds them all.
    Culvert->SetExpense(2 * 4.0009);
    TLibraryRow row(304);
    for (const int32_t flag : {0, 1})
        EXPECT_TRUE(V->FindSlopePitchingRecordByDischarge(flag, row));
    EXPECT_EQ(Marker(row.Bytes()), 3);
    Culvert->SetExpense(2 * 4.001);
    V->FindSlopePitchingRecordByDischarge(0, row);
    EXPECT_EQ(Marker(row.Bytes()), 4);
    Culvert->SetExpense(2 * 9.5);
    EXPECT_EQ(ErrorOf([&] { V->FindSlopePitchingRecordByDischarge(0, row); }),
              culvertsmsg::RecordNotFound().toStdString());
}

} // namespace
