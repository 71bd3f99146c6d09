// The round pipe on a steep slope: its pipe row, the head lengths and dimensions, and the layout of the
// pipe between the heads into 2.01 and 3.02 m sections, stepped or inclined.
#include "SteepFixture.h"

#include "culverts/model/CulvertsFamilyDialogs.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

const QUuid Pipes = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid PipeFoundation2 = QUuid::fromString(u"{793F6EB4-FC69-4D6A-BC32-1851B845B600}");
const QUuid CommonFoundation = QUuid::fromString(u"{6744F843-BC97-48B5-9A7F-E345EB9E9E98}");

// A record of Size bytes with the doubles Values at their offsets.
QByteArray Record(int size, std::initializer_list<std::pair<int, double>> values) {
    QByteArray row(size, '\0');
    for (const auto& [offset, value] : values)
        qToLittleEndian<double>(value, row.data() + offset);
    return row;
}

// A variant whose gradient, wall, chute and dampener-head rows and horizontal extent X between the pipe
// ends the test sets; the pipe ends lie X/2 either side of the axis along the gradient.
class TLayoutVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double Gradient = 0;
    double Wall = 0.12;
    double X = 17;
    // c80 0.73, c96 1.4, c104 2.2, c112 0.6, c128 0.25.
    QByteArray Chute = Record(136, {{80, 0.73}, {96, 1.4}, {104, 2.2}, {112, 0.6}, {128, 0.25}});
    // +24 1.8, +40 1.1, +48 0.45, +56 0.9.
    QByteArray DampenerHead = Record(64, {{24, 1.8}, {40, 1.1}, {48, 0.45}, {56, 0.9}});

    double GetGradient() override { return Gradient; }
    double GetWallThickness() override { return Wall; }
    double GetInletLength() override { return X / 2 * std::sqrt(1 + Gradient * Gradient / 1e6); }
    double GetOutletLength() override { return GetInletLength(); }
    void FindChuteRecord(TLibraryRow& row) override { row.SetBytes(Chute); }
    void FindDampenerHeadRecord(TLibraryRow& row) override { row.SetBytes(DampenerHead); }
    void Force(int32_t basis, int32_t dampener, int32_t inletHead, int32_t outletHead) {
        FBasisType = basis;
        FDampenerType = dampener;
        FInletHeadType = inletHead;
        FOutletHeadType = outletHead;
        FHoleHeight = 1.0;
    }
    // Lays the pipe out by Choice and keeps the sections.
    void Lay(int32_t choice) { FSegments = LayoutSections(choice); }
    // The gradient that makes the level difference of the pipe ends DY.
    void LevelDifference(double dy) { Gradient = -1000 * dy / X; }
};

// Answers the layout question with a fixed answer and keeps the question.
class TFixedChooser : public ICulvertLayoutChooser {
public:
    std::optional<int32_t> Answer;
    TCulvertLayoutQuestion Asked;
    int Count = 0;
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override {
        Asked = question;
        ++Count;
        return Answer;
    }
};

class SteepLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        V.PutChannel(100);
        V.Force(1, 3, 0, 1);
        Before = SetCulvertLayoutChooser(steeplayout::Family, &Chooser);
    }
    void TearDown() override { SetCulvertLayoutChooser(steeplayout::Family, Before); }

    // Counts of the returned sections, 2.01 m first.
    static std::vector<std::pair<double, int32_t>> Counts(const TCulvertSegments& s) {
        std::vector<std::pair<double, int32_t>> out;
        for (const TCulvertSegment& r : s)
            out.emplace_back(r.Length, r.Count);
        return out;
    }
    using Counted = std::vector<std::pair<double, int32_t>>;

    TLayoutVariant V{nullptr};
    TFixedChooser Chooser;
    ICulvertLayoutChooser* Before = nullptr;
};

} // namespace

// Heads of 3.13 m (c80 + 2.40) and 3.87 m leave L = 10.0 m of 17 m: T = 10.03.
TEST_F(SteepLayoutTest, HeadLengthsByHeadTypeAndLayout) {
    EXPECT_NEAR(V.GetInletHeadLengthForLayout(0, 1), 0.73 + 2.40, 1e-12);
    EXPECT_NEAR(V.GetInletHeadLengthForLayout(1, 2), 0.73 + 1.68, 1e-12);
    EXPECT_NEAR(V.GetOutletHeadLengthForLayout(0, 1), 3.87, 1e-12);
    // On the incline each head reaches 1.0 m further, to the end of its bend's level piece, whatever the
    // gradient.
    V.Gradient = -200;
    EXPECT_NEAR(V.GetInletHeadLengthForLayout(0, 3), 0.73 + 2.40 + 1.0, 1e-12);
    EXPECT_NEAR(V.GetOutletHeadLengthForLayout(1, 3), 3.87 + 1.0, 1e-12);
    V.SetLayoutType(3);
    EXPECT_NEAR(V.GetInletHeadLength(), 0.73 + 2.40 + 1.0, 1e-12);
    V.Force(1, 1, 0, 1);
    EXPECT_EQ(ErrorOf([&] { V.GetOutletHeadLength(); }), "Еще не сделано");
}

TEST_F(SteepLayoutTest, OnlyShortSectionsSteppedBySections) {
    // Five of 2.04 = 10.2 in [9.68, 11.53]; six steps of 0.08 take up 0.48 m.
    V.LevelDifference(0.45);
    EXPECT_EQ(Counts(V.LayoutSections(0)), (Counted{{2.01, 5}}));
    EXPECT_EQ(V.LayoutType(), 1);
    V.LevelDifference(0.5);
    EXPECT_EQ(ErrorOf([&] { V.LayoutSections(0); }),
              "Невозможно сделать раскладку, попробуйте выбрать монолитный бетон и другой тип раскладки");
    EXPECT_EQ(ErrorOf([&] { V.LayoutSections(3); }), "Данной раскладки не существует");
}

TEST_F(SteepLayoutTest, OptimalGivesBothKinds) {
    V.LevelDifference(0.1);
    EXPECT_EQ(Counts(V.LayoutSections(2)), (Counted{{2.01, 2}, {3.02, 2}}));
    // Only long sections: round(10.03 / 3.05) = 3 lies below 9.68, so four.
    EXPECT_EQ(Counts(V.LayoutSections(1)), (Counted{{3.02, 4}}));
}

// The question names the family and what the dialog offers; the answer carries the choice and the type;
// a cancel changes nothing.
TEST_F(SteepLayoutTest, AsksTheUserAndKeepsEverythingOnCancel) {
    V.LevelDifference(0.1);
    V.SetLayoutType(1);
    Chooser.Answer = std::nullopt;
    EXPECT_TRUE(V.LayoutSections(-1).empty());
    EXPECT_EQ(Chooser.Asked.Family, QStringLiteral("steep"));
    EXPECT_EQ(Chooser.Asked.Argument, steeplayout::InclinedOffered);
    EXPECT_EQ(V.LayoutType(), 1);
    // Monolithic foundation: the type is choosable; stepped by blocks, only 2.01 m sections.
    V.Force(3, 3, 0, 1);
    Chooser.Answer = steeplayout::PackAnswer(0, 2);
    EXPECT_EQ(Counts(V.LayoutSections(-1)), (Counted{{2.01, 5}}));
    EXPECT_EQ(Chooser.Asked.Argument, steeplayout::TypeChoosable | steeplayout::InclinedOffered);
    EXPECT_EQ(V.LayoutType(), 2);
    // Above 0.3 / D the inclined type is not offered.
    V.Gradient = -310;
    Chooser.Answer = std::nullopt;
    V.LayoutSections(-1);
    EXPECT_EQ(Chooser.Asked.Argument, steeplayout::TypeChoosable);
}

TEST_F(SteepLayoutTest, FoundationAndSlopeLimitsOfTheLayoutTypes) {
    const std::string badBasis = "Неверно задан тип фундамента для данного типа раскладки трубы";
    V.LevelDifference(0.1);
    V.SetLayoutType(2);
    EXPECT_EQ(ErrorOf([&] { V.LayoutSections(0); }), badBasis);
    V.SetLayoutType(3);
    EXPECT_EQ(ErrorOf([&] { V.LayoutSections(0); }), badBasis);
    EXPECT_EQ(V.LayoutType(), 3);
    // Monolithic, i = 0.28 > 0.3 / (0.12 + 1.0).
    V.Force(3, 3, 0, 1);
    V.Gradient = -280;
    EXPECT_EQ(ErrorOf([&] { V.LayoutSections(0); }), badBasis);
    // i = 0.2: between the bends (heads of 3.13 + 1.0 and 3.87 + 1.0) a run of 8.0 m, 8·sqrt(1.04) =
    // 8.158 m along the pipe, less both bends' inclined pieces with their joints (2.06): r = 6.098,
    // T = 6.128; three of 2.04 (6.12) lie in the window.
    V.Gradient = -200;
    EXPECT_EQ(Counts(V.LayoutSections(0)), (Counted{{2.01, 3}}));
    EXPECT_EQ(V.LayoutType(), 3);
    // Laid, the pipe spans its ends: heads 9.0·k, sections 6.09 and bends 2.06 along the line, against
    // the ends' 17·k: 8.15 - 8·sqrt(1.04) = -0.008431 short.
    V.Lay(0);
    EXPECT_NEAR(V.GetExtraLength(), -0.008431, 1e-6);
    // No room between the heads.
    V.X = 6;
    V.SetLayoutType(1);
    EXPECT_EQ(ErrorOf([&] { V.LayoutSections(0); }), "Не возможно расчитать длину трубы");
    // Heads longer than the pipe: the run is negative.
    V.SetLayoutType(3);
    V.X = 1;
    V.Gradient = -10;
    EXPECT_EQ(ErrorOf([&] { V.LayoutSections(0); }), "Не возможно расчитать длину трубы");
}

// Stepped by blocks: 2 + 2 per 2.01 m and 3 per 3.02 m section steps of 0.08 m. The optimal layout (two
// and two) has 12 blocks, 0.96 m; it passes up to E - h = 0.88 m. Above 0.96 m one 3.02 m section after the
// other is traded (three and one: 0.88 m; five and none: 0.96 m), which never reaches the level
// difference with a step to spare.
TEST_F(SteepLayoutTest, SteppedByBlocksTradesLongSections) {
    V.Force(3, 3, 0, 1);
    V.SetLayoutType(2);
    V.LevelDifference(0.88);
    EXPECT_EQ(Counts(V.LayoutSections(2)), (Counted{{2.01, 2}, {3.02, 2}}));
    for (double dy : {0.9, 1.0}) {
        V.LevelDifference(dy);
        EXPECT_EQ(ErrorOf([&] { V.LayoutSections(2); }),
                  "Невозможно сделать раскладку, попробуйте выбрать монолитный бетон и другой тип раскладки")
            << dy;
    }
    // Only long sections never trade: four of them, 14 blocks, 1.12 m.
    V.LevelDifference(1.04);
    EXPECT_EQ(Counts(V.LayoutSections(1)), (Counted{{3.02, 4}}));
    V.LevelDifference(1.05);
    EXPECT_FALSE(ErrorOf([&] { V.LayoutSections(1); }).empty());
}

TEST_F(SteepLayoutTest, DimensionsOfTheHeads) {
    // Plain inlet head, raised outlet head.
    V.Force(1, 3, 0, 1);
    EXPECT_EQ(V.GetInletHeadWidth(), 1.0);
    EXPECT_NEAR(V.GetOutletHeadWidth(), 2 * 0.45 + 1.1, 1e-12);
    EXPECT_EQ(V.GetInletHeadSetback(), 0.73);
    EXPECT_EQ(V.GetOutletHeadSetback(), 2.16);
    EXPECT_NEAR(V.GetInletFootingLength(), 1.24, 1e-12);
    EXPECT_EQ(V.GetOutletFootingLength(), 2.1);
    EXPECT_EQ(V.GetInletOverallWidth(), 2.2);
    EXPECT_NEAR(V.GetOutletOverallWidth(), (0.3 + 0.45) * 2 + 1.1, 1e-12);
    EXPECT_EQ(V.GetInletFootingDepth(), 0.6);
    EXPECT_EQ(V.GetOutletFootingDepth(), 0.9);
    EXPECT_EQ(V.GetInletStructureHeight(), 1.4);
    EXPECT_EQ(V.GetOutletStructureHeight(), 1.8);
    EXPECT_EQ(V.GetInletHeadSize(), 2.6);
    EXPECT_EQ(V.GetOutletHeadSize(), 1.9);
    EXPECT_EQ(V.GetPitchingEndMargin(), 0.35);
    EXPECT_EQ(V.GetHeadPortalLength(), 35.0);
    EXPECT_EQ(V.GetHeadWingLength(true), 1.32);
    EXPECT_EQ(V.GetHeadWingLength(false), 1.01);
    // Raised inlet head, plain outlet head.
    V.Force(1, 3, 1, 0);
    EXPECT_NEAR(V.GetInletHeadWidth(), 1.5, 1e-12);
    EXPECT_NEAR(V.GetInletOverallWidth(), 0.6 + 0.5 + 1.0, 1e-12);
    EXPECT_EQ(V.GetInletFootingLength(), 2.1);
    EXPECT_NEAR(V.GetOutletFootingLength(), 1.24, 1e-12);
    EXPECT_EQ(V.GetInletHeadSize(), 1.9);
    EXPECT_EQ(V.GetOutletHeadSize(), 2.6);
    for (double value : {V.GetCriticalDepth(), V.GetInletDepth(), V.GetHeadwaterDepth(), V.GetCriticalSlope(),
                         V.GetPipeVelocity(), V.GetOutletVelocity()})
        EXPECT_EQ(value, 0);
    // Dampener type 1: every outlet dimension is not built.
    V.Force(1, 1, 0, 1);
    using TOp = double (TDeclivityRoundCulvertVariant::*)();
    for (TOp op : {TOp(&TDeclivityRoundCulvertVariant::GetOutletHeadWidth),
                     &TDeclivityRoundCulvertVariant::GetOutletOverallWidth,
                     &TDeclivityRoundCulvertVariant::GetOutletFootingDepth,
                     &TDeclivityRoundCulvertVariant::GetOutletStructureHeight,
                     &TDeclivityRoundCulvertVariant::GetOutletHeadLength})
        EXPECT_EQ(ErrorOf([&] { (V.*op)(); }), "Еще не сделано");
}

// Foundation depth t + 0.1 + b with t = 0.12.
TEST(SteepDimensions, FoundationDepthByFoundationAndKind) {
    TSteepFixture f;
    auto second =
        TDeclivityRoundCulvertConstruction::CreateWithGuid(culvertguids::DeclivityRoundCulvertConstructions[1]);
    struct Case {
        TDeclivityRoundCulvertConstruction* Construction;
        int32_t Basis;
        double Depth;
    };
    for (const Case& c : {Case{f.Construction.get(), 1, 0.48}, Case{f.Construction.get(), 2, 0.99},
                          Case{second.get(), 3, 0.92}, Case{f.Construction.get(), 3, 0.52}}) {
        TLayoutVariant v(nullptr);
        v.SetConstruction(c.Construction);
        v.Force(c.Basis, 3, 0, 1);
        EXPECT_NEAR(v.GetFoundationDepth(), c.Depth, 1e-12) << c.Basis;
    }
    TLayoutVariant v(nullptr);
    v.Force(4, 3, 0, 1);
    EXPECT_EQ(ErrorOf([&] { v.GetFoundationDepth(); }), "Неверно задан тип фундамента");
}

// The pipe row: size and fill within 0.001, the foundation's branch or the common one for types 1 and 3.
TEST(SteepDimensions, PipeRowByFoundationSizeAndFill) {
    TSteepFixture f;
    TDeclivityRoundCulvertVariant* v = f.GoodVariant();
    EXPECT_EQ(ErrorOf([&] { v->GetWallThickness(); }), "Неверно заданы данные");
    TCulvertsConstructionLibraryNode* pipes = AddGroup(*f.Construction, Pipes);
    // Fill 3.0: a row of 1.0011 m and one of fill 2.998 are passed over, 2.9991 is taken.
    AddGroup(*pipes, CommonFoundation,
             {Record(104, {{0, 1.0011}, {8, 9}, {96, 0.5}}), Record(104, {{0, 1.0}, {8, 2.998}, {96, 0.6}}),
              Record(104, {{0, 1.0009}, {8, 2.9991}, {96, 0.12}}), Record(104, {{0, 1.0}, {8, 9}, {96, 0.7}})});
    AddGroup(*pipes, PipeFoundation2, {Record(104, {{0, 1.0}, {8, 9}, {96, 0.16}})});
    EXPECT_EQ(v->GetWallThickness(), 0.12);
    v->SetFillHeight(3.5);
    EXPECT_EQ(v->GetWallThickness(), 0.7);
    v->SetBasisType(2);
    EXPECT_EQ(v->GetWallThickness(), 0.16);
    v->SetHoleHeight(1.25);
    EXPECT_EQ(ErrorOf([&] { v->GetWallThickness(); }), "Запись не найдена");
    // Rows too short for the wall thickness are no rows.
    TLibraryRow longer(200);
    v->SetHoleHeight(1.0);
    EXPECT_EQ(ErrorOf([&] { v->FindFoundationRecord(longer); }), "Запись не найдена");
}
