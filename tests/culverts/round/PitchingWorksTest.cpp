// The pitching works record of the round pipes. A long-length pipe works it out from its heads' and
// slopes' geometry, which the test variant answers with fixed values, and from the pitching rows, which it
// answers per head type (or leaves to the library lookups); every other round pipe gets the base record.
//
// The worked pipe: inlet head normal (width 3.0, setback 2.0, overall width 2.2, height 1.5: slope length
// 2.5), outlet head raised (2.5, 1.2, 2.0, 1.6: slope length 2.0), wall 0.1, side margin 0.25, end margin
// 0.42, ending a = 2 and c = 5. End 1 of the embankment: P1 (10, 0), P2 (13, 4), P3 (13, 6.4), so
// |P2 - P1| = 5 and |P3 - P2| - 0.4 = 2; end 0: (-10, 0), (-13, 0), (-13, -1.9), so 3 and 1.5.
#include "LongFixture.h"
#include "RoundFixture.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

constexpr int32_t RecordSize = 708;
const std::string BadData = "Неверно заданы данные";
const std::string NotFound = "Запись не найдена";

const QUuid& LongLength = roundguids::LongLengthRoundCulvertConstructions[2];

struct TRowValues {
    std::vector<std::pair<int32_t, double>> Doubles;
    std::vector<std::pair<int32_t, int32_t>> Ints;
};

// A row of Size bytes with the key of Holes lines of Diameter and the given values.
QByteArray RowOf(int32_t size, const TRowValues& values, int32_t holes = 1, double diameter = 0.5) {
    QByteArray row(size, '\0');
    qToLittleEndian(holes, row.data());
    qToLittleEndian(diameter, row.data() + 4);
    qToLittleEndian(10.0, row.data() + 12);
    for (const auto& [offset, value] : values.Doubles)
        qToLittleEndian(value, row.data() + offset);
    for (const auto& [offset, value] : values.Ints)
        qToLittleEndian(value, row.data() + offset);
    return row;
}

struct THead {
    double Width, Setback, Overall, Height;
};

class TPitchVariant : public TTestRoundVariant {
public:
    using TTestRoundVariant::TTestRoundVariant;

    THead In{3.0, 2.0, 2.2, 1.5};
    THead Out{2.5, 1.2, 2.0, 1.6};
    double Wall = 0.1, SideMargin = 0.25, EndMargin = 0.42, EndingA = 2, EndingC = 5;
    double SlopeThickness[2] = {0.12, 0.08}, ChannelThickness[2] = {0.15, 0.1},
           BaseThickness[2] = {0.1, 0.16};
    TCadPos Ends[2][3] = {{{-10, 0}, {-13, 0}, {-13, -1.9}}, {{10, 0}, {13, 4}, {13, 6.4}}};
    // The generic slope rows of types 0 and 1 and the by-discharge channel rows, by head type; a head
    // without a row goes to the library lookups.
    std::map<int32_t, QByteArray> Type0, Type1, Channel;
    // The generic channel row the base operation reads, when set.
    std::optional<QByteArray> GenericChannel;
    std::vector<int32_t> ChannelHeads;

    double GetInletHeadWidth() override { return In.Width; }
    double GetOutletHeadWidth() override { return Out.Width; }
    double GetInletHeadSetback() override { return In.Setback; }
    double GetOutletHeadSetback() override { return Out.Setback; }
    double GetInletOverallWidth() override { return In.Overall; }
    double GetOutletOverallWidth() override { return Out.Overall; }
    double GetInletStructureHeight() override { return In.Height; }
    double GetOutletStructureHeight() override { return Out.Height; }
    double GetWallThickness() override { return Wall; }
    double GetPitchingSideMargin() override { return SideMargin; }
    double GetPitchingEndMargin() override { return EndMargin; }
    double GetEndingQuantityA() override { return EndingA; }
    double GetEndingQuantityC() override { return EndingC; }
    double GetSlopePitchingThickness(int32_t type) override { return SlopeThickness[type]; }
    double GetChannelPitchingThickness(int32_t type) override { return ChannelThickness[type]; }
    double GetPitchingBaseThickness(int32_t type) override { return BaseThickness[type]; }
    void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) override {
        a = Ends[side][0];
        b = Ends[side][1];
        c = Ends[side][2];
    }
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override {
        const auto& rows = pitchingType == 0 ? Type0 : Type1;
        if (pitchingType <= 1 && rows.count(headType))
            row.SetBytes(rows.at(headType));
        else
            TTestRoundVariant::FindSlopePitchingRecord(row, headType, pitchingType);
    }
    bool FindChannelPitchingRecordByDischarge(int32_t headFlag, TLibraryRow& row) override {
        ChannelHeads.push_back(headFlag);
        if (!Channel.count(headFlag))
            return TTestRoundVariant::FindChannelPitchingRecordByDischarge(headFlag, row);
        row.SetBytes(Channel.at(headFlag));
        return true;
    }
    void FindChannelPitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override {
        if (GenericChannel)
            row.SetBytes(*GenericChannel);
        else
            TTestRoundVariant::FindChannelPitchingRecord(row, headType, pitchingType);
    }
};

class TPitchConstruction : public TRoundTestConstruction {
public:
    using TRoundTestConstruction::TRoundTestConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TPitchVariant>(owner);
    }
};

using TExpected = std::vector<std::pair<int32_t, double>>;
using TExpectedInts = std::vector<std::pair<int32_t, int32_t>>;

class PitchingWorksTest : public ::testing::Test {
protected:
    // The constructions outlive the culvert's variants.
    std::vector<std::unique_ptr<TPitchConstruction>> Constructions;
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TArray Table{RecordSize, nullptr};

    // A variant of Guid with the worked pipe's rows, its four pitching types and gradient.
    TPitchVariant* Make(const QUuid& guid, int32_t inChannel, int32_t inSlope, int32_t outChannel,
                        int32_t outSlope, double gradient) {
        Constructions.push_back(std::make_unique<TPitchConstruction>(guid));
        auto* v = static_cast<TPitchVariant*>(Constructions.back()->CreateVariant(Culvert->GetVariants()));
        v->ForceHoles(1, 0.5);
        v->SetInletHeadType(0);
        v->SetOutletHeadType(1);
        v->SetInChannelPitching(inChannel);
        v->SetInSlopePitching(inSlope);
        v->SetOutChannelPitching(outChannel);
        v->SetOutSlopePitching(outSlope);
        v->Gradient = gradient;
        // Both heads' rows differ in every value read, so a value shows which head's row gave it.
        v->Type0[0] = RowOf(
            180,
            {{{20, 4.0}, {40, 5.0}, {60, 1.5}, {96, 2.5}, {108, 0.5}, {116, 1.0}, {124, 6.0}, {144, 1.2}},
             {{28, 7}, {48, 9}, {76, 3}, {104, 2}, {132, 4}, {160, 5}}});
        v->Type0[1] = RowOf(
            180,
            {{{20, 4.5}, {40, 5.5}, {60, 1.75}, {96, 3.0}, {108, 0.75}, {116, 1.5}, {124, 8.0}, {144, 1.6}},
             {{28, 8}, {48, 10}, {76, 4}, {104, 3}, {132, 2}, {160, 6}}});
        v->Type1[0] = RowOf(204, {{{20, 3.0},
                                   {40, 5.0},
                                   {60, 0.5},
                                   {68, 1.0},
                                   {112, 4.0},
                                   {124, 0.5},
                                   {132, 1.0},
                                   {140, 6.0},
                                   {160, 1.0}},
                                  {{120, 2}, {148, 3}}});
        v->Type1[1] = RowOf(204, {{{20, 3.5},
                                   {40, 6.0},
                                   {60, 1.5},
                                   {68, 1.0},
                                   {112, 5.5},
                                   {124, 0.6},
                                   {132, 1.25},
                                   {140, 7.0},
                                   {160, 1.0}},
                                  {{120, 3}, {148, 4}}});
        v->Channel[0] = RowOf(80, {{{36, 2.4}, {48, 0.3}, {72, 7.5}}, {}});
        v->Channel[1] = RowOf(80, {{{36, 2.5}, {48, 0.35}, {72, 9.25}}, {}});
        return v;
    }
    // Fills the table, which must then hold one record, and returns it.
    QByteArray Fill(TPitchVariant* v) {
        v->FillPitchingWorks(Table);
        EXPECT_EQ(Table.RowCount(), 1);
        QByteArray bytes(RecordSize, '\0');
        if (Table.RowCount() == 1)
            Table.GetRecord(0, bytes.data());
        return bytes;
    }
    static double At(const QByteArray& r, int32_t offset) {
        return qFromLittleEndian<double>(r.constData() + offset);
    }
    static int32_t IntAt(const QByteArray& r, int32_t offset) {
        return qFromLittleEndian<int32_t>(r.constData() + offset);
    }
    // The record holds exactly these values and zeros everywhere else.
    static void ExpectRecord(const QByteArray& record, const TExpected& doubles, const TExpectedInts& ints) {
        QByteArray rest = record;
        for (const auto& [offset, value] : doubles) {
            EXPECT_NEAR(At(record, offset), value, 1e-12 * std::max(1.0, std::fabs(value)))
                << "at " << offset;
            std::memset(rest.data() + offset, 0, 8);
        }
        for (const auto& [offset, value] : ints) {
            EXPECT_EQ(IntAt(record, offset), value) << "at " << offset;
            std::memset(rest.data() + offset, 0, 4);
        }
        EXPECT_EQ(rest, QByteArray(RecordSize, '\0'));
    }
    // Puts a stale row into the table so that a test sees it cleared.
    void Stale() { Table.Add(QByteArray(RecordSize, '\7').constData()); }
};

} // namespace

TEST_F(PitchingWorksTest, MonolithicConcreteOnARisingPipe) {
    // A rising pipe has its inlet at end 1 and its outlet at end 0.
    TPitchVariant* v = Make(LongLength, 0, 0, 0, 0, 5);
    Stale();
    ExpectRecord(
        Fill(v),
        {// Inlet channel: A = 4·5; E = 0.05·((7 + 1)·5 + (9 + 1)·4) = 4; 2·0.3; 0.12·19.2; 0.12·20·2.4.
         {0, 20},
         {8, 2},
         {96, 0.6},
         {120, 2.304},
         {128, 5.76},
         {144, 4},
         // Inlet slope: A = (5 + 1.5 - 3.6 - 2.2)·2.5/2 + (2/1 + 5)·1.5 = 11.375;
         // E = 0.05·(2·√(2.5² + 1²) + (5 - 3.6)·3), the head's diagonal twice.
         {152, 11.375},
         {160, 1.1375},
         {244, 1.1375},
         {252, 2.73},
         {268, 0.047925824035672526},
         // Outlet channel from the raised head's row: A = (3 + 1.5)·(8 - 1)/2 + 5 = 20.75;
         // m = Trunc((5 - 1.5)/3) = 1; E = 0.05·(1 + 6·8 + 2·1.5 + 10 - 1.5 + 1) = 3.075;
         // 376 takes the monolithic thickness: 0.15·19.95.
         {276, 20.75},
         {284, 2.075},
         {352, 0.7},
         {376, 2.9925},
         {384, 7.78125},
         {392, 3.075},
         // Outlet slope: A = (3 + 1.6 - 3.1 - 2)·2/2 + (1.5/1 + 3)·1.6 = 6.7;
         // E = 0.05·(√(2² + 0.7²) + (3 - 3.1)·6), the diagonal once.
         {400, 6.7},
         {408, 0.67},
         {492, 0.67},
         {500, 1.675},
         {516, 0.0075948100502085435},
         // Totals.
         {524, 58.825},
         {532, 5.8825},
         {540, 0},
         {556, 1.3},
         {564, 7.104},
         {572, 17.94625},
         {596, 0},
         {604, 7.1305206340858813},
         {620, 0.22 * 58.825},
         // Ending: Z = √3.25·2·3; n = Round(5/0.75) + 1 = 8; C.d72 of the raised head.
         {628, 26.113712367170322},
         {636, 1.0816653826391966},
         {644, 9.25},
         {652, 1.2979984591670359},
         {660, 3.2449961479175897},
         {692, 2.8844410203711917},
         {700, 51.59457335805773}},
        {});
    EXPECT_EQ(v->ChannelHeads, (std::vector<int32_t>{0, 1}));
}

TEST_F(PitchingWorksTest, PlatesOnAFallingPipe) {
    // A falling pipe has its inlet at end 0 and its outlet at end 1.
    TPitchVariant* v = Make(LongLength, 1, 1, 1, 1, -2);
    ExpectRecord(Fill(v),
                 {// Inlet channel: A = 3·5; E = 0.05·((2 + 1)·5 + (3 + 1)·3); 0.08·14.2; 0.8·2.4; 0.03·15.
                  {0, 15},
                  {8, 1.5},
                  {20, 1.136},
                  {96, 0.8},
                  {104, 1.92},
                  {136, 0.45},
                  {144, 1.35},
                  // Inlet slope: k = 1, f = 1; B0 = (2 + 1 - 2.5)·2.2 + 4·1/2.5 = 2.7;
                  // A = 2·(3 + 2) + 2.7 + (1.5 + 3)·1 = 17.2; B = 2.7 + 0.5·(0 + 0)·1; E = 0.8.
                  {152, 17.2},
                  {160, 1.72},
                  {172, 0.16 * 14.5},
                  {244, 0.16 * 2.7},
                  {260, 0.03 * 14.5},
                  {268, 0.08},
                  // Outlet channel: A = (5.5 + 1.25)·(7 - 1)/2 + 5 = 25.25; m = Trunc(3.75/3) = 1;
                  // E = 0.05·(1 + 6·7 + 4·1.25 + 10 - 1.25 + 1); 376 with the monolithic 0.15.
                  {276, 25.25},
                  {284, 2.525},
                  {352, 0.6},
                  {360, 1.5},
                  {376, 0.15 * 24.45},
                  {384, 0.1 * 24.45 * 2.5},
                  {392, 2.8875},
                  // Outlet slope: k = 1, f = 1; B0 = max(2 - 1.5 - 1, 0)·2 + 3.25·0.7/2 = 1.1375;
                  // A = 2·(2.25 + 1.5) + 1.1375 + (2 + 5)·1 = 15.6375; B = B0; E = 0.7.
                  {400, 15.6375},
                  {408, 1.56375},
                  {420, 0.16 * 14.5},
                  {492, 0.16 * 1.1375},
                  {508, 0.03 * 14.5},
                  {516, 0.07},
                  {524, 73.0875},
                  {532, 7.30875},
                  {540, 1.136 + 2 * 0.16 * 14.5},
                  {556, 1.4},
                  {564, 0.16 * 2.7 + 0.15 * 24.45 + 0.16 * 1.1375},
                  {572, 1.92 + 0.1 * 24.45 * 2.5 + 1.5},
                  {596, 0.45 + 2 * 0.03 * 14.5},
                  {604, 1.35 + 0.08 + 2.8875 + 0.07},
                  {620, 0.25 * 73.0875},
                  // Ending: n = Round(5/0.6) + 1 = 9 from the plates' row.
                  {628, 26.113712367170322},
                  {636, 1.0816653826391966},
                  {644, 9.25},
                  {652, 1.2979984591670359},
                  {660, 3.2449961479175897},
                  {692, 3.2449961479175906},
                  {700, 51.59457335805773}},
                 // i16 = Round(14.2/0.25) = 57. Inlet plates: Le = √(2.42² + 1.5²) = 2.847, 6 in the
                 // steps; (Trunc(1.8272/0.5) + Trunc(3/0.5))·2 + 6·Trunc(Round(4.5 - 3.5)/0.5) = 28.
                 // Outlet plates: Le = 2.277, 5 in the steps; (3 + 10)·2 + 5·4 = 46, where
                 // Round(5.5 - 3.0) = Round(2.5) is 2 (halves to even).
                 {{16, 57}, {92, 2}, {168, 28}, {348, 2}, {416, 46}});
}

TEST_F(PitchingWorksTest, OnlyTheOutletSlope) {
    TPitchVariant* v = Make(LongLength, -1, -1, -1, 0, 5);
    // Neither the inlet's rows nor the ending's are needed.
    v->Channel.erase(0);
    v->Type0.erase(0);
    ExpectRecord(Fill(v),
                 {{400, 6.7},
                  {408, 0.67},
                  {492, 0.67},
                  {500, 1.675},
                  {516, 0.0075948100502085435},
                  {524, 6.7},
                  {532, 0.67},
                  {564, 0.67},
                  {572, 1.675},
                  {604, 0.0075948100502085435},
                  {620, 0.22 * 6.7}},
                 {});
    EXPECT_EQ(v->ChannelHeads, (std::vector<int32_t>{1}));
}

TEST_F(PitchingWorksTest, NoPitchingLeavesTheTableEmpty) {
    TPitchVariant* v = Make(LongLength, -1, -1, -1, -1, 5);
    Stale();
    v->FillPitchingWorks(Table);
    EXPECT_EQ(Table.RowCount(), 0);
    EXPECT_TRUE(v->ChannelHeads.empty());
    // A channel of another type than 0 and 1 reads the side's row and writes only its ending.
    v->SetOutChannelPitching(2);
    const QByteArray record = Fill(v);
    EXPECT_EQ(At(record, 276), 0);
    EXPECT_EQ(At(record, 644), 9.25);
    EXPECT_EQ(At(record, 692), 0);
    EXPECT_EQ(At(record, 620), 0);
}

TEST_F(PitchingWorksTest, PlateSlopeStepRemainder) {
    // Inlet plate slope of a head without setback, so its slope length is the height: k = 2 and f set
    // only for more than 1 mm over the steps; 268 holds 0.01·(4.5k + 3.5f).
    const std::pair<double, double> cases[] = {{3.0, 0.09}, {3.0005, 0.09}, {3.002, 0.125}};
    for (const auto& [height, expected] : cases) {
        TPitchVariant* v = Make(LongLength, -1, 1, -1, -1, 5);
        v->In.Setback = 0;
        v->In.Height = height;
        EXPECT_NEAR(At(Fill(v), 268), expected, 1e-15) << height;
    }
}

TEST_F(PitchingWorksTest, PlateCountOfAnOutletSlope) {
    // An outlet plate slope of a falling pipe (end 1) with P1 = P2, so only the run past the slope's
    // foot counts with the steps; no structure height, end margin 0.5, plates 1 m wide, L = 4:
    // Round(4 - 3) gives 2 plates per step.
    struct Case {
        double Setback, Angle, P23;
        int32_t Plates;
    };
    const Case cases[] = {
        // Le = 2.7: 3 plates for the whole step, 3 more for the remainder 1.2 (then -0.3);
        // Trunc((2 - 0.5 - 0.3)/0.5) = 2 rows of 2 plates: 4 + 6·2.
        {2.2, 90, 2.0, 16},
        // Remainders 0.7 (2 plates), 0.3 (1 plate) and 0.005 (none, Trunc(1.505/0.5) = 3 rows).
        {1.7, 90, 2.0, 14},
        {1.3, 90, 2.0, 12},
        {1.005, 90, 2.0, 12},
        // An obtuse crossing takes w·cot α/2 off the run (cot α < 0): 100° brings Trunc(1.95/0.5) = 3
        // rows up to 4; an acute one counts as square (cot 0), so 80° and 60° keep the 4 rows of 90°.
        {2.2, 90, 2.85, 20},
        {2.2, 80, 2.85, 20},
        {2.2, 60, 2.85, 20},
        {2.2, 90, 2.75, 18},
        {2.2, 100, 2.75, 20},
        {2.2, 80, 2.75, 18},
    };
    for (const Case& c : cases) {
        TPitchVariant* v = Make(LongLength, -1, -1, -1, 1, -1);
        Culvert->PutAngle(float(c.Angle));
        v->EndMargin = 0.5;
        v->Out = {2.5, c.Setback, 2.0, 0};
        v->Type1[1] = RowOf(204, {{{112, 4.0}, {160, 1.0}}, {}});
        v->Ends[1][0] = v->Ends[1][1] = {10, 0};
        v->Ends[1][2] = {10, c.P23};
        EXPECT_EQ(IntAt(Fill(v), 416), c.Plates) << c.Setback << " " << c.Angle << " " << c.P23;
    }
}

TEST_F(PitchingWorksTest, FailuresLeaveTheTableEmpty) {
    struct Case {
        const char* Name;
        std::function<void(TPitchVariant&)> Damage;
        std::string Error;
    };
    const Case cases[] = {
        // No channel row for the outlet's raised head, and a library without pitching nodes.
        {"channel row", [](TPitchVariant& v) { v.Channel.erase(1); }, BadData},
        {"channel step of concrete",
         [](TPitchVariant& v) {
             QByteArray& row = v.Type0[1];
             qToLittleEndian(int32_t(0), row.data() + 104);
         },
         BadData},
        {"channel step of plates",
         [](TPitchVariant& v) {
             v.SetOutChannelPitching(1);
             qToLittleEndian(int32_t(0), v.Type1[1].data() + 120);
         },
         BadData},
        // A crossing along the road has no slope to pitch.
        {"crossing along the road", [](TPitchVariant&) {}, BadData},
    };
    for (const Case& c : cases) {
        TPitchVariant* v = Make(LongLength, 0, 0, 0, 0, 5);
        Culvert->PutAngle(std::string(c.Name) == "crossing along the road" ? 180.0f : 90.0f);
        c.Damage(*v);
        Stale();
        EXPECT_EQ(ErrorOf([&] { v->FillPitchingWorks(Table); }), c.Error) << c.Name;
        EXPECT_EQ(Table.RowCount(), 0) << c.Name;
    }
    // Channels alone need no sine.
    TPitchVariant* v = Make(LongLength, 0, -1, 0, -1, 5);
    Culvert->PutAngle(180);
    EXPECT_EQ(At(Fill(v), 0), 20);
    // A table of a shorter record.
    TArray shorter(RecordSize - 8, nullptr);
    EXPECT_EQ(ErrorOf([&] { v->FillPitchingWorks(shorter); }), BadData);
}

TEST_F(PitchingWorksTest, LongLengthRowsComeFromTheByDischargeRows) {
    // No rows of the variant's own: the library's by-discharge slope row gives the generic rows, whose
    // type-0 width is its byte 40 and type-1 width its byte 88.
    Constructions.push_back(std::make_unique<TPitchConstruction>(LongLength));
    TPitchConstruction& construction = *Constructions.back();
    auto* pitching = AddGroup(construction, roundguids::Pitching);
    auto* slope = AddGroup(*pitching, roundguids::SlopePitching);
    const QByteArray slopeRow = RowOf(304, {{{20, 4.0}, {40, 2.0}, {88, 3.0}}, {}});
    AddGroup(*slope, roundguids::NormalHeads, 304, {slopeRow});
    AddGroup(*slope, roundguids::RaisedHeads, 304, {slopeRow});
    auto* channel = AddGroup(*pitching, roundguids::ChannelPitching);
    AddGroup(*channel, roundguids::NonCohesiveSoil, 80, {RowOf(80, {{{48, 0.25}}, {}})});
    auto* v = static_cast<TPitchVariant*>(construction.CreateVariant(Culvert->GetVariants()));
    v->ForceHoles(1, 0.5);
    Culvert->SetExpense(1.0);
    v->SetInChannelPitching(0);
    v->SetInSlopePitching(-1);
    v->SetOutChannelPitching(-1);
    v->SetOutSlopePitching(-1);
    QByteArray record = Fill(v);
    EXPECT_EQ(At(record, 0), 8);
    EXPECT_EQ(At(record, 96), 0.5);
    v->SetInChannelPitching(1);
    record = Fill(v);
    EXPECT_EQ(At(record, 0), 12);
    // A discharge beyond every row.
    Culvert->SetExpense(20);
    Stale();
    EXPECT_EQ(ErrorOf([&] { v->FillPitchingWorks(Table); }), NotFound);
    EXPECT_EQ(Table.RowCount(), 0);
}

TEST_F(PitchingWorksTest, OtherRoundPipesGetTheBaseRecord) {
    const QUuid guids[] = {roundguids::UnfoundationRoundCulvertConstruction,
                           roundguids::RoundCulvertConstruction, roundguids::RoundCulvertConstructionRailway,
                           roundguids::RoundCulvertConstruction2175,
                           roundguids::RoundCulvertConstruction1484};
    for (const QUuid& guid : guids) {
        TPitchVariant* v = Make(guid, -1, -1, -1, -1, 5);
        // Without pitching the base adds its zero record.
        EXPECT_EQ(Fill(v), QByteArray(RecordSize, '\0')) << guid.toString().toStdString();
        // An inlet channel of concrete takes the base's bytes of the generic channel row.
        v->SetInChannelPitching(0);
        QByteArray channelRow(80, '\0');
        for (int32_t k = 20; k + 8 <= 80; k += 8)
            qToLittleEndian(double(k), channelRow.data() + k);
        v->GenericChannel = channelRow;
        const QByteArray record = Fill(v);
        TArray base(RecordSize, nullptr);
        v->TCulvertVariant::FillPitchingWorks(base);
        QByteArray expected(RecordSize, '\0');
        base.GetRecord(0, expected.data());
        EXPECT_EQ(record, expected) << guid.toString().toStdString();
        EXPECT_EQ(At(record, 0), 20);
        EXPECT_TRUE(v->ChannelHeads.empty());
    }
}

TEST(LongLengthPitchingWorksTest, TheLongLengthVariantFillsItsRecord) {
    // The long-length variant of the in-memory library: its slope row by discharge (under the slope node
    // itself) gives the generic rows and, by the soil's bytes 256-279, the ending a and c.
    TLongTestConstruction construction{roundguids::LongLengthRoundCulvertConstructions[2]};
    BuildLongTree(construction);
    TRoundProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    auto* v = static_cast<TLongTestVariant*>(construction.CreateVariant(culvert->GetVariants()));
    v->Force(1, 2, 1.2);
    v->Gradient = 5.0;
    culvert->SetExpense(2.0);
    auto* pitching = AddGroup(construction, roundguids::Pitching);
    AddGroup(
        *pitching, roundguids::SlopePitching, 304,
        {RowOf(
            304,
            {{{20, 4.0}, {40, 5.0}, {136, 2.5}, {144, 1.0}, {152, 6.0}, {176, 0.5}, {256, 2.0}, {272, 5.0}},
             {{172, 2}, {160, 4}}},
            2, 1.2)});
    auto* channel = AddGroup(*pitching, roundguids::ChannelPitching);
    AddGroup(*channel, roundguids::NonCohesiveSoil, 80,
             {RowOf(80, {{{36, 2.4}, {48, 0.3}, {72, 7.5}}, {}}, 2, 1.2)});
    v->SetInChannelPitching(0);
    v->SetInSlopePitching(-1);
    v->SetOutChannelPitching(0);
    v->SetOutSlopePitching(-1);
    TArray table(RecordSize, nullptr);
    v->FillPitchingWorks(table);
    ASSERT_EQ(table.RowCount(), 1);
    QByteArray r(RecordSize, '\0');
    table.GetRecord(0, r.data());
    auto at = [&](int32_t offset) { return qFromLittleEndian<double>(r.constData() + offset); };
    EXPECT_EQ(at(0), 20);
    // (2.5 + 1)·(6 - 1)/2 + 5; m = Trunc((5 - 1)/2) = 2; E = 0.05·(2 + 5·6 + 4·1 + 10 - 1 + 1).
    EXPECT_EQ(at(276), 13.75);
    EXPECT_NEAR(at(392), 2.3, 1e-14);
    EXPECT_EQ(at(644), 7.5);
    EXPECT_NEAR(at(700), std::sqrt(5.5) * 1.5 * (5 - 4.0 / 3) * 4, 1e-12);
}
