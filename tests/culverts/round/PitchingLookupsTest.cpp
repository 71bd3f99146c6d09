// The pitching rows chosen by discharge, and the generic pitching lookups a long-length construction
// answers from them, on library trees made for each path and on the round pipes' library.
#include "RoundFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

const std::string BadData = "Неверно заданы данные";
const std::string NotFound = "Запись не найдена";
const std::string BadSoil = "Неверно задан тип грунта";

const QUuid& LongLength = roundguids::LongLengthRoundCulvertConstructions[4];

// A variant whose raised-heads slope lookup answers a row of its own, as a subclass may.
class TRaisedOverride : public TTestRoundVariant {
public:
    using TTestRoundVariant::TTestRoundVariant;
    std::vector<int32_t> Flags;
    bool FindSlopePitchingRecordByDischarge(int32_t headFlag, TLibraryRow& row) override {
        Flags.push_back(headFlag);
        if (headFlag == 0)
            return TTestRoundVariant::FindSlopePitchingRecordByDischarge(headFlag, row);
        row.SetBytes(KeyedRow(304, 1, 0.5, 9, 99));
        return true;
    }
};

class TOverrideConstruction : public TRoundTestConstruction {
public:
    using TRoundTestConstruction::TRoundTestConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TRaisedOverride>(owner);
    }
};

// A variant of a construction made in memory, whose tree each test grows.
class ByDischargeTest : public ::testing::Test {
protected:
    TRoundTestConstruction Construction{LongLength};
    TOverrideConstruction OverrideConstruction{LongLength};
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestRoundVariant* V = nullptr;
    TCulvertsConstructionLibraryNode* Pitching = AddGroup(Construction, roundguids::Pitching);

    void SetUp() override {
        V = static_cast<TTestRoundVariant*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->ForceHoles(1, 0.5);
        Culvert->SetExpense(1.0);
    }
    // The slope node with a table under each head: Normal and Raised rows (304 bytes).
    void Slope(const std::vector<QByteArray>& normal, const std::vector<QByteArray>& raised) {
        auto* slope = AddGroup(*Pitching, roundguids::SlopePitching);
        AddGroup(*slope, roundguids::NormalHeads, 304, normal);
        AddGroup(*slope, roundguids::RaisedHeads, 304, raised);
    }
    double SlopeMarker(int32_t head) {
        TLibraryRow row(304);
        EXPECT_TRUE(V->FindSlopePitchingRecordByDischarge(head, row));
        EXPECT_EQ(row.Size(), 304);
        return Marker(row.Bytes());
    }
    double ChannelMarker(int32_t head) {
        TLibraryRow row(80);
        EXPECT_TRUE(V->FindChannelPitchingRecordByDischarge(head, row));
        return Marker(row.Bytes());
    }
};

} // namespace

TEST_F(ByDischargeTest, RowTestTolerances) {
    // The diameter rows lie exactly 0.001 or more off the pipe's 0.5 in double arithmetic.
    ASSERT_GE(0.501 - 0.5, 0.001);
    ASSERT_GE(0.5 - 0.499, 0.001);
    Slope({KeyedRow(304, 1, 0.501, 5, 1), KeyedRow(304, 1, 0.499, 5, 2), KeyedRow(304, 2, 0.5, 5, 3),
           KeyedRow(304, 1, 0.5, 1.0 - 0.0015, 4), KeyedRow(304, 1, 0.5, 1.0 - 0.0005, 5),
           KeyedRow(304, 1, 0.5, 5, 6)},
          {KeyedRow(304, 1, 0.5, 5, 7)});
    EXPECT_EQ(SlopeMarker(0), 5);
    // Rows are taken in table order, not by the smallest capacity.
    Culvert->SetExpense(0.5);
    EXPECT_EQ(SlopeMarker(0), 4);
    // The discharge per line.
    V->ForceHoles(2, 0.5);
    Culvert->SetExpense(2 * (5 - 0.0005));
    EXPECT_EQ(SlopeMarker(0), 3);
    Culvert->SetExpense(1.0);
    V->ForceHoles(1, 0.5000004);
    EXPECT_EQ(SlopeMarker(1), 7);
    // Differences of exactly 0.001 in double arithmetic (0.002 - 0.001 is exact) fail both tests.
    ASSERT_EQ(0.002 - 0.001, 0.001);
    V->ForceHoles(1, 0.002);
    Culvert->SetExpense(0.002);
    Slope({KeyedRow(304, 1, 0.001, 5, 8), KeyedRow(304, 1, 0.0021, 0.001, 9),
           KeyedRow(304, 1, 0.0021, 0.0011, 10)},
          {});
    EXPECT_EQ(SlopeMarker(0), 10);
}

TEST_F(ByDischargeTest, SlopeNormalHeadsFallBackToTheRaisedHeads) {
    Slope({KeyedRow(304, 1, 0.5, 0.8, 1)}, {KeyedRow(304, 1, 0.5, 0.9, 2), KeyedRow(304, 1, 0.5, 1.5, 3)});
    EXPECT_EQ(SlopeMarker(0), 3);
    // Any flag but 0 means the raised heads.
    EXPECT_EQ(SlopeMarker(-1), 3);
    Culvert->SetExpense(0.7);
    EXPECT_EQ(SlopeMarker(0), 1);
    EXPECT_EQ(SlopeMarker(1), 2);
    // The raised heads have no fallback; a failed search leaves the caller's row as it was.
    Culvert->SetExpense(2.0);
    TLibraryRow row(304);
    row.SetBytes("kept");
    EXPECT_EQ(ErrorOf([&] { V->FindSlopePitchingRecordByDischarge(0, row); }), NotFound);
    EXPECT_EQ(ErrorOf([&] { V->FindSlopePitchingRecordByDischarge(1, row); }), NotFound);
    EXPECT_EQ(row.Bytes(), "kept");
}

TEST_F(ByDischargeTest, TheRetryGoesThroughTheOverride) {
    TOverrideConstruction& construction = OverrideConstruction;
    auto* pitching = AddGroup(construction, roundguids::Pitching);
    auto* slope = AddGroup(*pitching, roundguids::SlopePitching);
    AddGroup(*slope, roundguids::NormalHeads, 304, {KeyedRow(304, 1, 0.5, 0.1, 1)});
    auto* v = static_cast<TRaisedOverride*>(construction.CreateVariant(Culvert->GetVariants()));
    v->ForceHoles(1, 0.5);
    TLibraryRow row(304);
    EXPECT_TRUE(v->FindSlopePitchingRecordByDischarge(0, row));
    EXPECT_EQ(Marker(row.Bytes()), 99);
    EXPECT_EQ(v->Flags, (std::vector<int32_t>{0, 1}));
    // The generic lookups of a long-length construction ask through the same operation.
    TLibraryRow ending(44);
    v->GetSlopePitchingRecord(ending);
    EXPECT_EQ(v->Flags.back(), 1);
}

TEST_F(ByDischargeTest, ChannelByCohesionAndOptionalHeadChild) {
    auto* channel = AddGroup(*Pitching, roundguids::ChannelPitching);
    auto* loose = AddGroup(*channel, roundguids::NonCohesiveSoil, 80, {KeyedRow(80, 1, 0.5, 5, 1)});
    AddGroup(*loose, roundguids::RaisedHeads, 96, {KeyedRow(96, 1, 0.5, 5, 2)});
    AddGroup(*channel, roundguids::CohesiveSoil, 80, {KeyedRow(80, 1, 0.5, 5, 3)});
    // No normal-heads child: the soil node's own table.
    EXPECT_EQ(ChannelMarker(0), 1);
    EXPECT_EQ(ChannelMarker(1), 2);
    for (int32_t cohesion : {1, 2, -1}) {
        Culvert->SetCohesion(cohesion);
        EXPECT_EQ(ChannelMarker(0), 3) << cohesion;
    }
    // No retry with the other head, and the row stays as it was.
    Culvert->SetCohesion(0);
    Culvert->SetExpense(6);
    TLibraryRow row(80);
    EXPECT_EQ(ErrorOf([&] { V->FindChannelPitchingRecordByDischarge(0, row); }), NotFound);
    EXPECT_EQ(row.Size(), 0);
}

TEST_F(ByDischargeTest, DamagedPathsFailCleanly) {
    TLibraryRow row(304);
    auto slope = [&](int32_t head) {
        return ErrorOf([&] { V->FindSlopePitchingRecordByDischarge(head, row); });
    };
    TLibraryRow channelRow(80);
    auto channel = [&](int32_t head) {
        return ErrorOf([&] { V->FindChannelPitchingRecordByDischarge(head, channelRow); });
    };
    // No slope and no channel node.
    EXPECT_EQ(slope(0), BadData);
    EXPECT_EQ(channel(0), BadData);
    auto* slopeNode = AddGroup(*Pitching, roundguids::SlopePitching);
    auto* channelNode = AddGroup(*Pitching, roundguids::ChannelPitching);
    // No head node under the slope, for either head; no soil node under the channel.
    AddGroup(*slopeNode, roundguids::RaisedHeads, 304, {KeyedRow(304, 1, 0.5, 5, 1)});
    EXPECT_EQ(slope(0), BadData);
    EXPECT_EQ(channel(0), BadData);
    // A head node without a table; a soil node without a table.
    AddGroup(*slopeNode, roundguids::NormalHeads);
    AddGroup(*channelNode, roundguids::NonCohesiveSoil);
    EXPECT_EQ(slope(0), BadData);
    EXPECT_EQ(channel(0), BadData);
    // Rows too short for the bytes read.
    AddGroup(*slopeNode, roundguids::NormalHeads, 300, {KeyedRow(300, 1, 0.5, 5, 1)});
    AddGroup(*channelNode, roundguids::NonCohesiveSoil, 79, {KeyedRow(79, 1, 0.5, 5, 1)});
    EXPECT_EQ(slope(0), NotFound);
    EXPECT_EQ(channel(0), NotFound);
    // The caller asks for more than the rows hold.
    AddGroup(*slopeNode, roundguids::NormalHeads, 304, {KeyedRow(304, 1, 0.5, 5, 2)});
    TLibraryRow wide(320);
    EXPECT_EQ(ErrorOf([&] { V->FindSlopePitchingRecordByDischarge(0, wide); }), NotFound);
    EXPECT_EQ(row.Size(), 0);
    EXPECT_EQ(SlopeMarker(0), 2);
    // Without a construction.
    V->SetConstruction(nullptr);
    EXPECT_EQ(slope(1), "Не задана конструкция трубы");
}

// ---------------------------------------------------------------------------------------- redirection

namespace {

// The by-discharge ranges (first byte, last byte) that fill the generic rows, from first to last.
struct TRange {
    int To, From, Last;
};
QByteArray Expected(const QByteArray& source, int size, std::initializer_list<TRange> ranges) {
    QByteArray row(size, '\0');
    for (const TRange& r : ranges)
        for (int k = r.From; k <= r.Last; ++k)
            row[r.To + k - r.From] = source[k];
    return row;
}

} // namespace

TEST_F(ByDischargeTest, LongLengthGenericRowsAreComposedByteForByte) {
    // A pattern row is its own key: the variant takes its hole count and diameter.
    // Sizes in metres where the variant base reads its slope pitching widths (60 of type 0, 104 that
    // becomes 68 of type 1).
    QByteArray pattern = PatternRow(304);
    qToLittleEndian<double>(2.75, pattern.data() + 60);
    qToLittleEndian<double>(3.25, pattern.data() + 104);
    V->ForceHoles(qFromLittleEndian<int32_t>(pattern.constData()),
                  qFromLittleEndian<double>(pattern.constData() + 4));
    Culvert->SetExpense(0);
    Slope({pattern}, {pattern});
    auto* channel = AddGroup(*Pitching, roundguids::ChannelPitching);
    AddGroup(*channel, roundguids::NonCohesiveSoil, 96, {PatternRow(96)});
    AddGroup(*channel, roundguids::CohesiveSoil, 80, {});

    TLibraryRow row(180);
    V->FindSlopePitchingRecord(row, 0, 0);
    EXPECT_EQ(row.Bytes(), Expected(pattern, 180,
                                    {{0, 0, 87},
                                     {88, 128, 143},
                                     {104, 172, 183},
                                     {116, 144, 171},
                                     {144, 184, 211},
                                     {172, 248, 255}}));
    V->FindSlopePitchingRecord(row, 0, 1);
    EXPECT_EQ(row.Bytes(), Expected(pattern, 204,
                                    {{0, 0, 27},
                                     {40, 88, 95},
                                     {60, 96, 119},
                                     {96, 120, 143},
                                     {120, 212, 223},
                                     {132, 144, 171},
                                     {160, 224, 239},
                                     {188, 240, 255}}));
    // Other pitching types leave the row as it was.
    const QByteArray before = row.Bytes();
    for (int32_t type : {2, 3, -1, 4}) {
        V->FindSlopePitchingRecord(row, 0, type);
        EXPECT_EQ(row.Bytes(), before) << type;
    }
    // The ending: the key and the three values of the cohesion.
    TLibraryRow ending(44);
    V->GetSlopePitchingRecord(ending);
    EXPECT_EQ(ending.Bytes(), Expected(pattern, 44, {{0, 0, 19}, {20, 256, 279}}));
    Culvert->SetCohesion(1);
    V->GetSlopePitchingRecord(ending);
    EXPECT_EQ(ending.Bytes(), Expected(pattern, 44, {{0, 0, 19}, {20, 280, 303}}));
    Culvert->SetCohesion(2);
    EXPECT_EQ(ErrorOf([&] { V->GetSlopePitchingRecord(ending); }), BadSoil);
    // The channel: the first 80 bytes, whatever the pitching type.
    Culvert->SetCohesion(0);
    TLibraryRow channelRow(80);
    V->FindChannelPitchingRecord(channelRow, 1, 3);
    EXPECT_EQ(channelRow.Bytes(), PatternRow(80));
    Culvert->SetCohesion(1);
    EXPECT_EQ(ErrorOf([&] { V->FindChannelPitchingRecord(channelRow, 1, 0); }), NotFound);
    // A reader asking beyond the composed row is refused.
    TLibraryRow wide(188);
    EXPECT_EQ(ErrorOf([&] { V->FindSlopePitchingRecord(wide, 0, 0); }), "Неверно задан тип укрепления");
    EXPECT_EQ(wide.Size(), 0);
    // The values the variant base reads from the generic rows come from the composed ones.
    V->SetInSlopePitching(0);
    EXPECT_EQ(V->GetInSlopePitchingArea(), 2.75);
    V->SetInSlopePitching(1);
    EXPECT_EQ(V->GetInSlopePitchingArea(), 3.25);
}

// ------------------------------------------------------------------------------ the round pipes' library

namespace {

class RoundLibraryLookupsTest : public ::testing::Test {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;

    void SetUp() override {
        Project.Library = LoadRoundLibrary();
        Culvert = Culverts.AddCulvert();
    }
    TTestRoundVariant* Variant(const QUuid& guid, double size) {
        auto* c = dynamic_cast<TRoundTestConstruction*>(Project.Library->FindChild(guid));
        EXPECT_NE(c, nullptr);
        auto* v = static_cast<TTestRoundVariant*>(c->CreateVariant(Culvert->GetVariants()));
        v->ForceHoles(1, size);
        return v;
    }
};

// The bytes a lookup leaves, or its message.
std::string Outcome(const std::function<void(TLibraryRow&)>& lookup, int32_t needed) {
    TLibraryRow row(needed);
    row.SetBytes("before");
    const std::string error = ErrorOf([&] { lookup(row); });
    return error == "<no exception>" ? row.Bytes().toHex().toStdString() : error;
}

} // namespace

TEST_F(RoundLibraryLookupsTest, StandardPipeGetsTheBaseLookups) {
    TTestRoundVariant* v = Variant(roundguids::RoundCulvertConstruction, 1.0);
    for (double q : {1.0, 3.5, 50.0}) {
        Culvert->SetExpense(q);
        for (int32_t cohesion : {0, 1}) {
            Culvert->SetCohesion(cohesion);
            EXPECT_EQ(
                Outcome([&](TLibraryRow& r) { v->GetSlopePitchingRecord(r); }, 44),
                Outcome([&](TLibraryRow& r) { v->TReconstructingCulvertVariant::GetSlopePitchingRecord(r); },
                        44));
        }
        for (int32_t head : {0, 1})
            for (int32_t type : {0, 1, 2, 3}) {
                SCOPED_TRACE(testing::Message() << "q " << q << " head " << head << " type " << type);
                const std::string slope =
                    Outcome([&](TLibraryRow& r) { v->FindSlopePitchingRecord(r, head, type); }, 28);
                EXPECT_EQ(slope, Outcome(
                                     [&](TLibraryRow& r) {
                                         v->TReconstructingCulvertVariant::FindSlopePitchingRecord(r, head,
                                                                                                   type);
                                     },
                                     28));
                EXPECT_EQ(Outcome([&](TLibraryRow& r) { v->FindChannelPitchingRecord(r, head, type); }, 28),
                          Outcome(
                              [&](TLibraryRow& r) {
                                  v->TReconstructingCulvertVariant::FindChannelPitchingRecord(r, head, type);
                              },
                              28));
                if (q == 1.0 && type != 2) {
                    EXPECT_EQ(slope.size(), size_t(2 * (type == 0 ? 180 : type == 1 ? 204 : 68))) << slope;
                }
            }
    }
}

TEST_F(RoundLibraryLookupsTest, LongLengthChannelRowsByDischarge) {
    TTestRoundVariant* v = Variant(roundguids::LongLengthRoundCulvertConstructions[0], 1.2);
    // The library's rows for D 1.2 carry 2.035 and 4.07 m³/s per line.
    for (const auto& [q, capacity] : {std::pair{1.0, 2.035}, {2.035, 2.035}, {2.5, 4.07}}) {
        Culvert->SetExpense(q);
        for (int32_t cohesion : {0, 1}) {
            Culvert->SetCohesion(cohesion);
            for (int32_t head : {0, 1}) {
                TLibraryRow row(80);
                v->FindChannelPitchingRecord(row, head, 0);
                ASSERT_EQ(row.Size(), 80);
                EXPECT_EQ(row.Int32(0), 1);
                EXPECT_DOUBLE_EQ(row.Double(4), 1.2);
                EXPECT_DOUBLE_EQ(row.Double(12), capacity);
                // The gravel-sand layer under the cover, as a share of the cover's thickness: as thick as
                // the cover on either soil.
                EXPECT_DOUBLE_EQ(row.Double(36), 1.0);
            }
        }
    }
    Culvert->SetExpense(4.1);
    TLibraryRow row(80);
    EXPECT_EQ(ErrorOf([&] { v->FindChannelPitchingRecord(row, 0, 0); }), NotFound);
    // A diameter the construction has no row of.
    v->ForceHoles(1, 1.25);
    Culvert->SetExpense(1.0);
    EXPECT_EQ(ErrorOf([&] { v->FindChannelPitchingRecord(row, 0, 0); }), NotFound);
}
