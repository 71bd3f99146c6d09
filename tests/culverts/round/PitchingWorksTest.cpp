// The pitching works record of the round pipes. A long-length pipe works it out from its heads' and
// slopes' geometry, which the test variant answers with fixed values, and from the pitching rows, which it
// answers per head type (or leaves to the library lookups); every other round pipe gets the base record.
//
// The worked pipe: inlet head normal (width 3.0, setback 2.0, overall width 2.2, height 1.5: slope length
// 2.5), outlet head raised (2.5, 1.2, 2.0, 1.6: slope length 2.0), wall 0.1, side margin 0.25, end margin
// 0.42, ending a = 2 and c = 5. End 1 of the embankment: P1 (10, 0), P2 (13, 4), P3 (13, 6.4); end 0:
// (-10, 0), (-13, 0), (-13, -1.9).
//
// A slope of plates П-1 lists the plates its plan lays; the plated pipe (PlatedEnds) stands on a real
// section: the embankment rises 1:1.333 (3 up 4 along, 1.25 m along the slope a metre of plan) from each
// head's top B to the pitching's top A, the head's top runs level out to C, and the pipe ends lie the
// head's setback beyond C. End 0: A (-10, 0), B (-12.2, -1.65), C (-14.1, -1.65), the pipe end at -16.1:
// |AB| = 2.75 and |BC| = 1.9. End 1: A (10, 0), B (13.8, -2.85), C (16.2, -2.85), the pipe end at 17.4:
// |AB| = 4.75 and |BC| = 2.4.
#include "LongFixture.h"
#include "RoundFixture.h"

#include "culverts/model/CulvertsDrawPrimitives.h"
#include "support/PlanPlateCells.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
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
    // The embankment's slope lines at the two ends and the pipe ends' offsets, where the plan lays plates.
    TSegment2D Slopes[2] = {{{-12.2, -1.65}, {-10, 0}}, {{13.8, -2.85}, {10, 0}}};
    double EndOffsets[2] = {16.1, 17.4};
    void PlatedEnds() {
        Ends[0][0] = {-10, 0};
        Ends[0][1] = {-12.2, -1.65};
        Ends[0][2] = {-14.1, -1.65};
        Ends[1][0] = {10, 0};
        Ends[1][1] = {13.8, -2.85};
        Ends[1][2] = {16.2, -2.85};
    }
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
    TSegment2D GetInletSlope() override { return Slopes[0]; }
    TSegment2D GetOutletSlope() override { return Slopes[1]; }
    double GetInletEndOffset() override { return EndOffsets[0]; }
    double GetOutletEndOffset() override { return EndOffsets[1]; }
    double GetPitchingSideMargin() override { return SideMargin; }
    double GetPitchingEndMargin() override { return EndMargin; }
    double GetEndingQuantityA() override { return EndingA; }
    double GetEndingQuantityC() override { return EndingC; }
    // The inlet channel's pitching width, when set.
    std::optional<double> InChannelWidth;
    double GetInChannelPitchingLength() override {
        return InChannelWidth ? *InChannelWidth : TTestRoundVariant::GetInChannelPitchingLength();
    }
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

// The concrete slopes of the plated pipe's section (PlatedEnds), each as its plan draws it: the strips
// beside the head, (Wa + Wb - Wt - Wo)/2 across on average, Lm = setback + 0.42 along and rising the head's
// height; the band from the strips' end xf = E ± Lm to the head's top B, level; the slope from B up to A at
// 1:1.333 (1.25 m along it a metre of plan), each the slope's width Wb across. The inlet (end 1, E = 17.4,
// head row 0: Wa 5.0, Wb 1.5; Wt = 3.0 + 2·0.25, Wo 2.2, height 1.5, Lm 2.42, xf 14.98): strips
// 0.4·√(2.42² + 1.5²), band |13.8 - 14.98|·1.5, slope 3.8·1.25·1.5. The outlet (end 0, E = -16.1, head row 1:
// Wa 3.0, Wb 1.6; Wt = 2.5 + 0.5, Wo 2.0, height 1.6, Lm 1.62, xf -14.48): the strips' ends are narrower than
// the head here, (3.0 + 1.6 - 3.0 - 2.0)/2 = -0.2 across, band |-12.2 + 14.48|·1.6, slope 2.2·1.25·1.6.
const double InletSlope = 0.4 * std::hypot(2.42, 1.5) + 1.18 * 1.5 + 3.8 * 1.25 * 1.5;
const double OutletSlope = -0.2 * std::hypot(1.62, 1.6) + 2.28 * 1.6 + 2.2 * 1.25 * 1.6;

// The ending of both worked pipes: a face a·√3.25 = 2·√3.25 down the trench's side, 5 m wide.
const double EndingFace = 2 * std::sqrt(3.25) * 5;

TEST_F(PitchingWorksTest, MonolithicConcreteOnARisingPipe) {
    // A rising pipe has its inlet at end 1 and its outlet at end 0. Concrete is the zone's area times the
    // cover thickness (the variant's 0.12 on the inlet and the slopes, 0.15 in the outlet channel), on
    // 0.1 m of stone, with 0.1 m of gravel-sand (times the channel row's share) under the channels;
    // geotextile is the area.
    TPitchVariant* v = Make(LongLength, 0, 0, 0, 0, 5);
    v->PlatedEnds();
    Stale();
    ExpectRecord(
        Fill(v),
        {// Inlet channel: A = 4·5; 0.12·20; two stops 2·0.3; stone 0.1·20; gravel 0.1·20·2.4.
         {0, 20},
         {8, 2.4},
         {96, 0.6},
         {120, 2},
         {128, 4.8},
         {144, 20},
         // Inlet slope (InletSlope); no gravel on a slope.
         {152, InletSlope},
         {160, 0.12 * InletSlope},
         {244, 0.1 * InletSlope},
         {268, InletSlope},
         // Outlet channel from the raised head's row: A = (3 + 1.5)·(8 - 1)/2 + 5 = 20.75.
         {276, 20.75},
         {284, 0.15 * 20.75},
         {352, 0.7},
         {376, 2.075},
         {384, 0.1 * 20.75 * 2.5},
         {392, 20.75},
         // Outlet slope (OutletSlope).
         {400, OutletSlope},
         {408, 0.12 * OutletSlope},
         {492, 0.1 * OutletSlope},
         {516, OutletSlope},
         // Totals; the volume total counts the channels' concrete, stone and stops.
         {524, 20 + InletSlope + 20.75 + OutletSlope},
         {532, 2.4 + 0.12 * InletSlope + 0.15 * 20.75 + 0.12 * OutletSlope},
         {556, 1.3},
         {564, 2 + 0.1 * InletSlope + 2.075 + 0.1 * OutletSlope},
         {572, 4.8 + 0.1 * 20.75 * 2.5},
         {604, 20 + InletSlope + 20.75 + OutletSlope},
         {620, 2.4 + 2 + 0.15 * 20.75 + 0.6 + 2.075 + 0.7},
         // Ending: 0.12 m of concrete over the face with 0.08 t/m³ of rebar, 0.1 m of stone and of
         // gravel-sand, geotextile the face; the rock C.d72 of the raised head.
         {628, 0.12 * EndingFace},
         {636, 0.1 * EndingFace},
         {644, 9.25},
         {652, 0.1 * EndingFace},
         {660, EndingFace},
         {684, EndingFace},
         {692, 0.08 * 0.12 * EndingFace},
         {700, EndingFace}},
        {});
    EXPECT_EQ(v->ChannelHeads, (std::vector<int32_t>{0, 1}));
}

// An ending whose row gives it no width (c = 0) is as wide as its plan draws it: the inlet channel's
// pitching width (4.0 here), or the wider head (3.0) where that is 0 too. The works count that width in the
// outlet channel's last metre, (3 + 1.5)·(8 - 1)/2 + width, and across the ending's face, 2·√3.25·width,
// its concrete 0.12 m over the face.
TEST_F(PitchingWorksTest, AnEndingWithoutAWidthIsAsWideAsItsPlanDrawsIt) {
    for (const auto& [inletWidth, width] : {std::pair{4.0, 4.0}, std::pair{0.0, 3.0}}) {
        SCOPED_TRACE(inletWidth);
        TPitchVariant* v = Make(LongLength, -1, -1, 0, -1, 5);
        v->EndingC = 0;
        v->InChannelWidth = inletWidth;
        EXPECT_DOUBLE_EQ(PlanEndingWidth(*v), width);
        const QByteArray r = Fill(v);
        EXPECT_NEAR(At(r, 276), 15.75 + width, 1e-12);
        EXPECT_NEAR(At(r, 700), 2 * std::sqrt(3.25) * width, 1e-12);
        EXPECT_NEAR(At(r, 628), 0.12 * 2 * std::sqrt(3.25) * width, 1e-12);
    }
}

// The plates the plan lays on the plated pipe's slopes at a square crossing, worked by hand. The type-1
// rows give each slope's field: W1 = 5.0 - 0.5 = 4.5 m wide beside the inlet head (row 0: d40 - d60) and
// W1 = 5.5 m beside the outlet head (row 1: d112), W = 1.0 m wide above either head (d68, d160).
//   Cards beside the head, 1.5 m along the head's slope of H over Lh = setback + 0.42, each L = 1.5 /
//   sqrt(1 + (H/Lh)²) long in plan, Round(W1 - (head width + 2·0.25)) plates across, three along a card
//   (two on a part card longer than L/2), on both sides of the axis:
//   inlet H 1.5, Lh 2.42: L = 1.27495, 2.42 / L = 1.898: one card and 1.14505 left, over 2L/3 = 0.84997, so
//     a second whole card with the overhang o = 2L - 2.42 = 0.12990; Round(4.5 - 3.5) = 1 across:
//     2 · 1 · (3 + 3) = 12 plates;
//   outlet H 1.6, Lh 1.62: L = 1.06723, one card and 0.55277 left, between L/3 and 2L/3: a part card
//     2L/3 = 0.71149 long (two plates along), o = L + 2L/3 - 1.62 = 0.15871; Round(5.5 - 3.0) = Round(2.5)
//     = 2 across (halves to even): 2 · 2 · (3 + 2) = 20 plates.
//   The slope above the head, from B up to A: Trunc(|AB| / 0.5) plates along, W / 0.5 = 2 across:
//   inlet Trunc(2.75 / 0.5) = 5: 10 plates; outlet Trunc(4.75 / 0.5) = 9: 18 plates.
//   The band on the head's top, from 0.42 inside C less the overhang, |BC| - 0.42 - o long: whole plates
//   of 0.5 m along it, two rows across its 1.0 m:
//   inlet 1.9 - 0.42 - 0.12990 = 1.35010: 2 along, 4 plates; outlet 2.4 - 0.42 - 0.15871 = 1.82129: 3
//   along, 6 plates.
//   The inlet slope lays 12 + 10 + 4 = 26 plates, the outlet slope 20 + 18 + 6 = 44.
TEST_F(PitchingWorksTest, PlatesOnAFallingPipe) {
    // A falling pipe has its inlet at end 0 and its outlet at end 1. A plated channel has no monolithic
    // concrete: its concrete is its plates', 0.025 m³ each; its stone 0.1 m under the whole area. A plated
    // slope's monolithic concrete is the fillings its plan hatches beside the plates and beyond the head,
    // 0.08 m thick, their area the zone's with the plates'; its stone and geotextile lie under the plates.
    TPitchVariant* v = Make(LongLength, 1, 1, 1, 1, -2);
    v->PlatedEnds();
    const double in = familytest::P1FillingsDrawn(*v, false), out = familytest::P1FillingsDrawn(*v, true);
    EXPECT_GT(in, 0.5);
    EXPECT_GT(out, 0.5);
    ExpectRecord(Fill(v),
                 {// Inlet channel: A = 3·5; 54 plates of 0.025; two У-1 stops 2·0.4 on 2·0.08.
                  {0, 15},
                  {20, 54 * 0.025},
                  {96, 0.8},
                  {104, 0.16},
                  {136, 1.5},
                  {144, 15},
                  // Inlet slope: the 26 plates laid, 26·0.25 = 6.5 m², and the fillings, 0.1 m of stone
                  // and geotextile under the plates.
                  {152, 6.5 + in},
                  {160, 0.08 * in},
                  {172, 26 * 0.025},
                  {244, 0.65},
                  {268, 6.5},
                  // Outlet channel, cast as type 0 (0.15) and closed by two У-1 stops:
                  // A = (5.5 + 1.25)·(7 - 1)/2 + 5 = 25.25.
                  {276, 25.25},
                  {284, 0.15 * 25.25},
                  {352, 0.8},
                  {360, 0.16},
                  {376, 2.525},
                  {384, 0.1 * 25.25 * 2.5},
                  {392, 25.25},
                  // Outlet slope: the 44 plates laid, 44·0.25 = 11.0 m², and the fillings.
                  {400, 11.0 + out},
                  {408, 0.08 * out},
                  {420, 44 * 0.025},
                  {492, 1.1},
                  {516, 11.0},
                  // Total area 15 + 6.5 + 25.25 + 11.0 and the slopes' fillings.
                  {524, 57.75 + in + out},
                  {532, 0.15 * 25.25 + 0.08 * (in + out)},
                  {540, (54 + 26 + 44) * 0.025},
                  {556, 1.6},
                  {564, 0.65 + 2.525 + 1.1},
                  {572, 0.16 + 0.1 * 25.25 * 2.5 + 0.16},
                  {596, 1.5},
                  {604, 57.75},
                  {620, 54 * 0.025 + 1.5 + 0.15 * 25.25 + 0.8 + 2.525 + 0.8},
                  // Ending: as cast concrete, but without rebar under a plated channel's ending.
                  {628, 0.12 * EndingFace},
                  {636, 0.1 * EndingFace},
                  {644, 9.25},
                  {652, 0.1 * EndingFace},
                  {660, EndingFace},
                  {684, EndingFace},
                  {700, EndingFace}},
                 // Inlet channel plates: Round((15 - 2·0.8)/0.25) = Round(53.6) = 54; the slopes' the
                 // plates laid, 26 and 44.
                 {{16, 54}, {92, 2}, {168, 26}, {348, 2}, {416, 44}});
    // And the plan draws them: the inlet slope at end 0, the outlet slope at end 1.
    EXPECT_EQ(familytest::PlatesP1Drawn(*v, false, 1.0), 26);
    EXPECT_EQ(familytest::PlatesP1Drawn(*v, true, 1.0), 44);
}

TEST_F(PitchingWorksTest, OnlyTheOutletSlope) {
    TPitchVariant* v = Make(LongLength, -1, -1, -1, 0, 5);
    v->PlatedEnds();
    // Neither the inlet's rows nor the ending's are needed.
    v->Channel.erase(0);
    v->Type0.erase(0);
    ExpectRecord(Fill(v),
                 {{400, OutletSlope},
                  {408, 0.12 * OutletSlope},
                  {492, 0.1 * OutletSlope},
                  {516, OutletSlope},
                  {524, OutletSlope},
                  {532, 0.12 * OutletSlope},
                  {564, 0.1 * OutletSlope},
                  {604, OutletSlope}},
                 {});
    EXPECT_EQ(v->ChannelHeads, (std::vector<int32_t>{1}));
}

TEST_F(PitchingWorksTest, NoPitchingLeavesTheTableEmpty) {
    TPitchVariant* v = Make(LongLength, -1, -1, -1, -1, 5);
    Stale();
    v->FillPitchingWorks(Table);
    EXPECT_EQ(Table.RowCount(), 0);
    EXPECT_TRUE(v->ChannelHeads.empty());
    // A channel of another type than 0 and 1 reads the side's row and writes nothing, not even an
    // ending.
    v->SetOutChannelPitching(2);
    EXPECT_EQ(Fill(v), QByteArray(RecordSize, '\0'));
}

TEST_F(PitchingWorksTest, PlateSlopeAreaIsThePlatesLaid) {
    // Inlet plate slope of a head without setback, its slope length the head's height, just at, a little
    // over and 2 mm over two whole 1.5 m steps: the area is that of the plates listed, 0.25 m² a plate,
    // whatever steps the head's slope makes, and of the concrete fillings the plan hatches, with 0.1 m of
    // stone and geotextile under the plates.
    for (const double height : {3.0, 3.0005, 3.002}) {
        TPitchVariant* v = Make(LongLength, -1, 1, -1, -1, 5);
        v->In.Setback = 0;
        v->In.Height = height;
        const QByteArray record = Fill(v);
        const int32_t plates = IntAt(record, 168);
        EXPECT_GT(plates, 0) << height;
        // A rising pipe's inlet is its end 1.
        const double fillings = familytest::P1FillingsDrawn(*v, true);
        EXPECT_NEAR(At(record, 152), 0.25 * plates + fillings, 1e-12) << height;
        EXPECT_NEAR(At(record, 160), 0.08 * fillings, 1e-12) << height;
        EXPECT_NEAR(At(record, 244), 0.025 * plates, 1e-12) << height;
        EXPECT_NEAR(At(record, 268), 0.25 * plates, 1e-12) << height;
    }
}

TEST_F(PitchingWorksTest, PlateCountOfAnOutletSlope) {
    // The plated pipe's outlet slope (end 1 of a falling pipe) lists the plates its plan lays at any
    // crossing, each of one plate's concrete. The cards beside the head (20) and the slope above it (18,
    // laid 0.5 m across the culvert) keep their plates at a skew crossing; the band on the head's top runs
    // from its start S, 1.62 + 0.15871 = 1.77871 inside the pipe end, to the skew line through B moved by
    // the overhang, 1.98 m further on the axis and v·cot α more at the offset v across the axis (v = 0.45,
    // 0, -0.45 its joints along). Its margin is c = (Lb' - 0.5·Trunc(Lb' / 0.5)) / 2 with
    // Lb' = 1.82129 - |cot α|·0.5; its joints across stand at c + 0.05, c + 0.5, c + 1.0, ... while they
    // reach the skew line's far end, the last moved back 0.05; its joints along end at the far side of
    // their last whole plate before the skew line at their offset. A plate is a cell closed on all four
    // sides: a row holds the whole plates of the shorter of its two edges.
    //   90°: c = 0.16064, 3 plates along each of the two rows: 6; 20 + 18 + 6 = 44.
    //   60° (cot 0.57735): Lb' = 1.53261, c = 0.01631; the skew line at 2.2398, 1.98 and 1.7202 beyond S
    //   at v = 0.45, 0 and -0.45: 4, 3 and 3 whole plates from c; each row holds 3, from c + 0.05 to c + 0.5,
    //   1.0 and 1.5 (the skew line cuts only the joints across beyond c + 1.72): 6 on the band; 44.
    //   120° mirrors 60° across the axis: 44.
    struct Case {
        double Angle;
        int32_t Plates;
    };
    const Case cases[] = {{90, 44}, {60, 44}, {120, 44}};
    for (const Case& c : cases) {
        TPitchVariant* v = Make(LongLength, -1, -1, -1, 1, -1);
        v->PlatedEnds();
        Culvert->PutAngle(float(c.Angle));
        const QByteArray r = Fill(v);
        EXPECT_EQ(IntAt(r, 416), c.Plates) << c.Angle;
        EXPECT_NEAR(At(r, 420), c.Plates * 0.025, 1e-12) << c.Angle;
        // The slope's area is the plates', 0.25 m² each (11.0 m²), and the fillings' the plan hatches; its
        // geotextile the plates'.
        const double fillings = familytest::P1FillingsDrawn(*v, true);
        EXPECT_NEAR(At(r, 400), c.Plates * 0.25 + fillings, 1e-12) << c.Angle;
        EXPECT_NEAR(At(r, 408), 0.08 * fillings, 1e-12) << c.Angle;
        EXPECT_NEAR(At(r, 516), c.Plates * 0.25, 1e-12) << c.Angle;
        EXPECT_EQ(familytest::PlatesP1Drawn(*v, true, 1.0), c.Plates) << c.Angle;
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
    // (2.5 + 1)·(6 - 1)/2 + 5, its geotextile the same area.
    EXPECT_EQ(at(276), 13.75);
    EXPECT_EQ(at(392), 13.75);
    EXPECT_EQ(at(644), 7.5);
    // The ending's face: a·√3.25 across its width c.
    EXPECT_NEAR(at(700), 2 * std::sqrt(3.25) * 5, 1e-12);
}
