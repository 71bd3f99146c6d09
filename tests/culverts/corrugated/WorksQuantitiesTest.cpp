// The general corrugated variant's works quantities over offset-valued rows (the double at byte b of the
// middle-part and end rows is b / 100): which row value each quantity takes, the screen-block and plug
// ends, the bolts, the cushion ratio and a refused album cushion.
#include "GeneralFixture.h"
#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/core/Array.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QtEndian>
#include <cmath>
#include <memory>
#include <optional>

using namespace gofferedtest;
using testsupport::ErrorOf;

namespace {

// A row keyed by one pipe of 2.0 m (capacity 20 at 12) whose doubles from 36 to Last are offset / 100.
QByteArray OffsetRow(int32_t size, int32_t last) {
    QByteArray row = Row(size, 1, 2.0, 20.0, 20.0, 2.5);
    for (int32_t at = 36; at <= last; at += 8)
        qToLittleEndian<double>(at / 100.0, row.data() + at);
    return row;
}

// Trench: the middle part's trench a metre (byte 84), its offset value unless given.
void FillWorksLibrary(TGofferedRoundCulvertConstruction& c, double album, double plugFooting = 1.52,
                      double trench = 0.84) {
    namespace g = gofferedguids;
    auto* kind = AddGroup(c, g::OrdinaryKind);
    auto* pipes = AddGroup(*kind, g::Pipes);
    AddGroup(*AddGroup(*pipes, g::EvenEnds), SheetNode091, 441, {OffsetRow(441, 148)});
    QByteArray middle = OffsetRow(252, 92);
    qToLittleEndian<double>(trench, middle.data() + 84);
    AddGroup(*AddGroup(*kind, g::Foundations), SheetNode091, 252, {middle});
    QByteArray head = HeadRow(1, 2.0, album);
    qToLittleEndian<double>(plugFooting, head.data() + 152);
    AddGroup(*kind, g::Heads, 160, {head});
}

// Without a culvert the pit and the frost deepening (the base's, on the culvert's sections) are fixed.
class TWorksVariant : public TTestGeneralVariant {
public:
    using TTestGeneralVariant::TTestGeneralVariant;
    double GetPitVolume() override { return 7.0; }
    double CalcFrostDeepening() override { return 0.5; }
    std::optional<double> Frost;
    double GetFrostFoundationDepth(int32_t type, double frost) override {
        return Frost ? *Frost : TTestGeneralVariant::GetFrostFoundationDepth(type, frost);
    }
    // The culvert the test gives, and the slope points of the pit by ground.
    TCulvert* Culvert = nullptr;
    TCulvert* GetCulvertObject() const override { return Culvert ? Culvert : TTestGeneralVariant::GetCulvertObject(); }
    TCadPos GetInletSlopePoint() override { return {-10, 95}; }
    TCadPos GetOutletSlopePoint() override { return {10, 95}; }
};

class GofferedWorksTest : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/bin/velta-culvert")));
    }
    // Screen-block inlet (type 0), plug outlet (type 2), 20 links of 0.91 m, the album cushion.
    std::unique_ptr<TWorksVariant> Variant(TGofferedRoundCulvertConstruction& c) {
        auto v = std::make_unique<TWorksVariant>(nullptr);
        v->SetConstruction(&c);
        v->Force(1, 2.0);
        v->ForceEnds(0, 2);
        v->EndsLength = 20.0;
        v->ForceSegments({{0.91, 20}}, 1);
        v->SetCushionThickness(0.5);
        return v;
    }
    // Sets V on a culvert of level ground at 100 from -40 to 40 m with no pit width coefficient: the pit
    // is taken from the ground.
    void OnLevelGround(TWorksVariant& v) {
        Project = std::make_unique<TGofferedProject>();
        Culverts = std::make_unique<TCulverts>(*Project);
        TCulvert* culvert = Culverts->AddCulvert();
        culvert->ClearEgSection();
        culvert->AddEgSectionPoint(-40, 100, 0);
        culvert->AddEgSectionPoint(40, 100, 0);
        v.Culvert = culvert;
        v.SetPitWidth(0);
    }
    std::unique_ptr<TGofferedProject> Project;
    std::unique_ptr<TCulverts> Culverts;
    std::vector<double> Fill(TTestGeneralVariant& v) {
        TArray table(144, nullptr);
        v.FillWorksQuantities(table);
        std::vector<double> q;
        if (table.RowCount() != 1)
            return q;
        std::vector<char> row(144);
        table.GetRecord(0, row.data());
        for (int32_t i = 0; i < 18; ++i)
            q.push_back(qFromLittleEndian<double>(row.data() + 8 * i));
        return q;
    }
};

} // namespace

// Ls = 18.2: the middle part per metre, both ends' parts, the screen block's quantities at the inlet only
// (q8 = I[76]), q17 = I[108] + O[148], q10 = I[84] + V + O[124] with V = 0 at the frost depth 1.5, the
// plug's narrow footing (1.52 − 2·0.5 < D) by the second formula with W = D, and the cushion as the
// album's (ratio 1); the pit (7.0) and the frost deepening (0.5) fixed by the test.
TEST_F(GofferedWorksTest, ScreenBlockInletAndPlugOutlet) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.5);
    auto v = Variant(*general);
    ASSERT_NEAR(v->GetSectionsLength(), 18.2, 1e-9);
    const std::vector<double> q = Fill(*v);
    ASSERT_EQ(q.size(), 18u);
    EXPECT_NEAR(q[0], 18.2 * 0.36, 1e-9);
    EXPECT_NEAR(q[1], 18.2 * 0.44, 1e-9);
    EXPECT_NEAR(q[2], 0.72, 1e-9);
    EXPECT_NEAR(q[3], 0.88, 1e-9);
    EXPECT_NEAR(q[4], 1.04, 1e-9);
    EXPECT_NEAR(q[5], 6.552 + 8.008 + 0.72 + 0.88 + 1.04, 1e-9);
    EXPECT_NEAR(q[6], 18.2 * 0.60, 1e-9);
    EXPECT_NEAR(q[7], 1.36, 1e-9);
    EXPECT_NEAR(q[8], 0.76, 1e-9);
    EXPECT_NEAR(q[9], 18.2 * 0.76, 1e-9);
    EXPECT_NEAR(q[10], 0.84 + 1.24, 1e-9);
    EXPECT_NEAR(q[11], 17.066919004621504, 1e-9);
    EXPECT_NEAR(q[12], 18.2 * 0.68, 1e-9);
    EXPECT_NEAR(q[13], 0.92 + 1.32, 1e-9);
    // The pit by its width coefficient; the inlet's E[100] + V, the plug's E[140] and cut, the deepening.
    EXPECT_NEAR(q[14], 7.0, 1e-9);
    EXPECT_NEAR(q[15], 7.008930271858573, 1e-9);
    EXPECT_NEAR(q[16], 18.2 * 0.92, 1e-9);
    EXPECT_NEAR(q[17], 1.08 + 1.48, 1e-9);
    for (double value : q)
        EXPECT_TRUE(std::isfinite(value));
}

// Spherical bolts: q1 = Ls·F[52], q4 = I[60] + O[60].
TEST_F(GofferedWorksTest, SphericalBoltsTakeTheSecondColumns) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.5);
    auto v = Variant(*general);
    v->SetSphericalBolts(true);
    const std::vector<double> q = Fill(*v);
    ASSERT_EQ(q.size(), 18u);
    EXPECT_NEAR(q[1], 18.2 * 0.52, 1e-9);
    EXPECT_NEAR(q[4], 1.20, 1e-9);
}

// A frost depth of 3.0 m (past 2.53) makes the plug's product A1·A2 negative: its root counts as 0 and
// every quantity stays a number.
TEST_F(GofferedWorksTest, ADeepFrostDepthGivesNoNaN) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.5);
    auto v = Variant(*general);
    v->Frost = 3.0;
    const std::vector<double> q = Fill(*v);
    ASSERT_EQ(q.size(), 18u);
    for (double value : q)
        EXPECT_TRUE(std::isfinite(value));
    // u = (A1 + A2) · f / 3 with A1 = 2.3 · 8, A2 = (3.8 − 4.5) · 2; C1 = 24, C2 = 6 · √0.8976.
    const double u = (2.3 * 8 - 0.7 * 2) * 3.0 / 3;
    const double c2 = 6 * std::sqrt(0.8976);
    EXPECT_NEAR(q[11], u + (24 + c2 + std::sqrt(24 * c2)) * 0.68 / 3, 1e-9);
}

// A plug footing of 3.5 m leaves 2.5 m (≥ D) at the frost depth 1.5: the first formula, W = 2.5, and
// q11 = O[116] + v.
TEST_F(GofferedWorksTest, AWidePlugFootingTakesTheFirstFormula) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.5, 3.5);
    auto v = Variant(*general);
    const std::vector<double> q = Fill(*v);
    ASSERT_EQ(q.size(), 18u);
    EXPECT_NEAR(q[11], 1.16 + 3.9210565262697243, 1e-9);
}

// An album cushion of no thickness raises "Неверно заданы данные" and leaves the table empty; so does
// nothing without a layout.
TEST_F(GofferedWorksTest, AnAlbumCushionOfNoThicknessRaises) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.0);
    auto v = Variant(*general);
    TArray table(144, nullptr);
    EXPECT_EQ(ErrorOf([&] { v->FillWorksQuantities(table); }), "Неверно заданы данные");
    EXPECT_EQ(table.RowCount(), 0);
    v->ForceSegments({}, 0);
    v->FillWorksQuantities(table);
    EXPECT_EQ(table.RowCount(), 0);
}

// A culvert's frost depth of 2.0 m gives the screen-block inlet f = 2.25 and the plug outlet the same f
// (its own would be max(0.7 · 2.0, 1.0) = 1.4): the plug's narrow footing (1.52 − 2·1.25 < D) by the second
// formula with W = D.
TEST_F(GofferedWorksTest, TheInletsFrostDepthServesThePlugOutletToo) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.5);
    auto v = Variant(*general);
    TGofferedProject project;
    TCulverts culverts{project};
    TCulvert* culvert = culverts.AddCulvert();
    culvert->SetFrostZone(2.0);
    v->Culvert = culvert;
    const std::vector<double> q = Fill(*v);
    ASSERT_EQ(q.size(), 18u);
    // The screen block: v = −2.25 − 1.0² · 1.44/2 + 0.75 · 1.44 + 2.25² + 1.75² · 1.44/2 = 5.3775.
    EXPECT_NEAR(q[10], 0.84 + 5.3775 + 1.24, 1e-9);
    EXPECT_NEAR(q[15], 1.00 + 5.3775 + 1.40 + 0.5 + (15.8 + std::sqrt(14.95 * 0.85)) * 0.75 -
                           (3.7 * 2.52 + 2.3 * 1.52 + std::sqrt(3.7 * 2.52 * 2.3 * 1.52)) / 3,
                1e-9);
    // The plug: A1 = 2.3 · 6.5, A2 = (3.8 − 3.375) · 2, u = (A1 + A2 + √(A1·A2)) · 2.25/3; C1 = 3 · 6.5,
    // C2 = 6 · √0.8976.
    const double c2 = 6 * std::sqrt(0.8976);
    EXPECT_NEAR(q[11], (15.8 + std::sqrt(14.95 * 0.85)) * 0.75 + (19.5 + c2 + std::sqrt(19.5 * c2)) * 0.68 / 3, 1e-9);
}

// A pit width coefficient of 0 takes the pit from the ground: the 100 m² between the slope points
// (±10 m at 95) and the ground at 100 times D, and the middle part's Ls · F[84].
TEST_F(GofferedWorksTest, NoPitCoefficientTakesThePitFromTheGround) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.5);
    auto v = Variant(*general);
    OnLevelGround(*v);
    const std::vector<double> q = Fill(*v);
    ASSERT_EQ(q.size(), 18u);
    EXPECT_NEAR(q[14], 100 * 2.0 + 18.2 * 0.84, 1e-9);
}

// The trench the cross-section draws under the pipe: the cushion's bottom width w and thickness t with 1:1
// sides, (w + t) · t a metre. A middle-part row whose trench is the album's, (3.0 + 0.5) · 0.5 = 1.75 m²
// (byte 84), and the cushion thickened to 0.8 m (one pipe of 2.0 m is narrower than the album's 3.0 m, so
// the width stays 3.0): the pit from the ground digs 100 × 2.0 and 18.2 × (3.0 + 0.8) × 0.8 = 18.2 × 3.04,
// and the cushion column grows in the same proportion, 18.2 × 0.76 × 3.04 / 1.75.
TEST_F(GofferedWorksTest, AThickenedCushionDigsItsOwnTrench) {
    auto general = TGofferedRoundCulvertConstruction::CreateGeneral();
    FillWorksLibrary(*general, 0.5, 1.52, 1.75);
    auto v = Variant(*general);
    OnLevelGround(*v);
    for (const auto& [thickness, trench] : {std::pair{0.5, 1.75}, std::pair{0.8, 3.04}}) {
        SCOPED_TRACE(thickness);
        v->SetCushionThickness(thickness);
        ASSERT_NEAR(v->GetCushionWidth(), 3.0, 1e-12);
        const std::vector<double> q = Fill(*v);
        ASSERT_EQ(q.size(), 18u);
        EXPECT_NEAR(q[14], 100 * 2.0 + 18.2 * trench, 1e-9);
        EXPECT_NEAR(q[9], 18.2 * 0.76 * trench / 1.75, 1e-9);
    }
}
