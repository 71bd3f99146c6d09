// The box culvert's drawings in its ordinary build, tested by where they put things: the pieces, strips,
// element rows and level marks a view asks of the variant's primitives, and the builder's calls.
#include "BoxCulvertFixture.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/PosArray.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

// A box culvert variant whose drawing primitives record what they are asked, with the reconstruction's
// answers as knobs.
class TDrawnBoxVariant : public TKnobBoxVariant {
public:
    using TKnobBoxVariant::TKnobBoxVariant;

    // Pieces (u, length, height), strips (level at 0, u, length, thickness), element rows (count, x,
    // length, band, width, wall), concrete outlines and the arrows of the level marks (x, y).
    std::vector<std::array<double, 3>> Pieces;
    std::vector<std::array<double, 4>> Strips;
    std::vector<std::array<double, 6>> Rows;
    std::vector<std::vector<TCadPos>> Concrete;
    std::vector<TCadPos> Marks;

    std::optional<bool> Reconstruction;
    // The slope points' offsets from the road axis at side 0 and 1.
    std::optional<double> SlopeLeft, SlopeRight;
    bool DismantleHeads = true, DismantleWings = true;
    double HeadBlock = 0, WingBlock = 0;

    void DrawPipeSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b,
                                      double s, double d0, double wall, double len, double height) override {
        Pieces.push_back({d0, len, height});
        TKnobBoxVariant::DrawPipeSectionInLongSection(maker, x0, y0, kx, ky, b, s, d0, wall, len, height);
    }
    void DrawHatchedStrip(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b, double s, double d0,
                          double len, double thickness, double hatchAngle) override {
        Strips.push_back({b, d0, len, thickness});
        TKnobBoxVariant::DrawHatchedStrip(maker, x0, y0, kx, ky, b, s, d0, len, thickness, hatchAngle);
    }
    void DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx, double ky, double d0,
                        double s, double len, double totalWidth, double width1, double width2, double wall,
                        double xMin, double xMax) override {
        Rows.push_back({double(count), d0, len, totalWidth, width1, wall});
        TKnobBoxVariant::DrawElementRow(maker, count, x0, y0, kx, ky, d0, s, len, totalWidth, width1, width2, wall,
                                        xMin, xMax);
    }
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        std::vector<TCadPos> points;
        for (int32_t i = 0; i < outline.RowCount(); ++i)
            points.push_back(outline.GetPos(i));
        Concrete.push_back(points);
        // The source tree's fill, as the program's support folder holds it.
        maker.Polyline(outline, true, 0);
        maker.HatchFromFile(outline, qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/Support/AR-CONC.qfat"),
                            0.4, 0);
    }
    TDwgPolyLine* DrawPolylineAtAngle(TDwgMaker& maker, bool withTail, double x, double y, double angleDeg,
                                      double length) override {
        // A level mark's arrow: 5 mm down to its level, longer where the mark rose over what is in its
        // way; kept as the point 5 mm over the level, where its shelf stands when nothing is in the way.
        if (angleDeg == 90 && length <= -5)
            Marks.push_back({x, y + length + 5});
        return TKnobBoxVariant::DrawPolylineAtAngle(maker, withTail, x, y, angleDeg, length);
    }
    QString ConcreteHatchFile() override {
        return qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/Support/AR-CONC.qfat");
    }
    void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) override {
        TKnobBoxVariant::GetPipeEndAtSide(a, b, c, side);
        if (const std::optional<double>& x = side == 0 ? SlopeLeft : SlopeRight)
            a.X = *x;
    }
    bool IsReconstruction() override {
        return Reconstruction ? *Reconstruction : TKnobBoxVariant::IsReconstruction();
    }
    bool GetDismantleLeftWing() override { return DismantleHeads; }
    bool GetDismantleRightWing() override { return DismantleHeads; }
    double GetLeftWingBlockLength() override { return HeadBlock; }
    double GetRightWingBlockLength() override { return HeadBlock; }
    bool GetDismantleLeftPortal() override { return DismantleWings; }
    bool GetDismantleRightPortal() override { return DismantleWings; }
    double GetLeftPortalBlockLength() override { return WingBlock; }
    double GetRightPortalBlockLength() override { return WingBlock; }

    void ClearRecords() {
        Pieces.clear();
        Strips.clear();
        Rows.clear();
        Concrete.clear();
        Marks.clear();
    }
};

// The test library's walls and heads: every box has walls and slabs 0.25 thick; its head is 0.5 long
// (0.8 for a raised head), its footing 1.2 long and 1.4 deep.
constexpr double Wall = 0.25;
double BodyOf(int32_t n, double w) {
    return n * w + (n + 1) * Wall;
}

QByteArray HeadRow(int32_t n, double w, int32_t branch) {
    QByteArray row = HoleRow(204, n, w, 2.0, 10, {28});
    const double body = BodyOf(n, w);
    const std::vector<std::pair<int32_t, double>> values = {
        {28, Wall},         {36, Wall},         {44, 0.3},          {52, 1.2},        {60, 1.4},
        {68, body + 3.0},   {76, body},         {92, body + 0.4},   {100, 3.2},       {108, 0.5},
        {116, body + 0.6},  {124, body + 0.8},  {132, body + 0.4},  {140, body + 1.0}, {148, 0.6},
        {156, 0.8},         {164, 4.2},         {172, branch ? 0.8 : 0.5}, {180, 1.3}, {196, 2.5}};
    for (const auto& [offset, value] : values)
        qToLittleEndian<double>(value, row.data() + offset);
    return row;
}

class BoxDrawingsTest : public BoxCulvertFixture, public familytest::TRecordedDrawing {
protected:
    TDrawnBoxVariant* D = nullptr;

    void SetUp() override {
        BoxCulvertFixture::SetUp();
        auto* root = Root(boxguids::OrdinaryRoot);
        auto* foundations = AddGroup(*root, boxguids::Foundations);
        auto* pipes = AddGroup(*root, boxguids::PipeSections);
        auto* heads = AddGroup(*root, boxguids::Heads);
        const std::vector<std::pair<int32_t, double>> sizes = {{1, 2.0}, {1, 2.5}, {1, 3.0}, {1, 4.0},
                                                               {2, 2.0}, {2, 3.0}};
        std::vector<TCulvertsConstructionLibraryNode*> pipeBranches, headBranches;
        for (int32_t branch = 0; branch < 2; ++branch) {
            pipeBranches.push_back(AddGroup(*pipes, boxguids::Branches[branch]));
            headBranches.push_back(AddGroup(*heads, boxguids::Branches[branch]));
        }
        for (int32_t basis : {1, 3}) {
            std::vector<QByteArray> foundationRows;
            std::vector<QByteArray> pipeRows[2], headRows[2];
            for (const auto& [n, w] : sizes) {
                QByteArray f = HoleRow(367, n, w, 2.0, 10, {28});
                qToLittleEndian<double>(Wall, f.data() + 28);
                for (int32_t k = 0; k < 9; ++k)
                    PutBlockEntry(f, 196 + 19 * k, ("F" + std::to_string(k)).c_str(), 1);
                foundationRows.push_back(f);
                for (int32_t branch = 0; branch < 2; ++branch) {
                    QByteArray p = HoleRow(437, n, w, 2.0, 10, {28});
                    for (int32_t m = 0; m < 9; ++m)
                        PutBlockEntry(p, 228 + 19 * m, ("P" + std::to_string(branch) + std::to_string(m)).c_str(), 1);
                    pipeRows[branch].push_back(p);
                    headRows[branch].push_back(HeadRow(n, w, branch));
                }
            }
            AddGroup(*foundations, boxguids::FoundationTypes[basis], 367, foundationRows);
            for (int32_t branch = 0; branch < 2; ++branch) {
                AddGroup(*pipeBranches[size_t(branch)], boxguids::FoundationTypes[basis], 437, pipeRows[branch]);
                AddGroup(*headBranches[size_t(branch)], boxguids::FoundationTypes[basis], 204, headRows[branch]);
            }
        }
        familytest::AddRoadEmbankment(*Culvert, 106);
        D = Culvert->GetVariants().AddVariantOf<TDrawnBoxVariant>();
        D->SetConstruction(&Construction());
        D->ForceHole(1, 2.0, 2.0);
        D->ForceHeads(0, 0);
        D->ForceBasisType(3);
        D->ForceFillHeight(5);
        D->ForceChannel(100);
        D->SetCamberCoef(0);
        D->SetInSlopePitching(-1);
        D->SetOutSlopePitching(-1);
        D->SetInChannelPitching(-1);
        D->SetOutChannelPitching(-1);
        D->Gradient = 0;
        D->InletEnd = 10;
        D->OutletEnd = 10;
        D->Frost = 0;
        StartRecording();
    }

    void LongSection(double scale = 0.01) {
        D->ClearRecords();
        Calls.clear();
        TCadFrame rect{};
        D->DrawLongSectionOrdinary(*Maker, rect, 0, 0, scale, scale);
    }
    // The level marks the box section adds to the inherited section's arrows.
    std::vector<TCadPos> BoxMarks(double scale) {
        D->ClearRecords();
        TCadFrame rect{};
        D->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, 0, 0, scale, scale);
        const size_t base = D->Marks.size();
        LongSection(scale);
        return {D->Marks.begin() + long(base), D->Marks.end()};
    }
    // The texts the builder was asked to write.
    int32_t TextCount(const QString& text) const {
        return int32_t(std::count_if(Calls.begin(), Calls.end(), [&](const TDwgMakerCall& c) {
            return (QLatin1String(c.Name) == QLatin1String("Text") || QLatin1String(c.Name) == QLatin1String("TextEx")) &&
                   c.Text == text;
        }));
    }
    std::vector<const TDwgMakerCall*> CallsNamed(const char* name) const {
        std::vector<const TDwgMakerCall*> found;
        for (const TDwgMakerCall& c : Calls)
            if (QLatin1String(c.Name) == QLatin1String(name))
                found.push_back(&c);
        return found;
    }
    // The hatches of a built-in pattern.
    int32_t HatchCount(int32_t pattern) const {
        int32_t n = 0;
        for (const TDwgMakerCall* c : CallsNamed("Hatch"))
            n += c->Args.size() >= 3 && int32_t(c->Args[c->Args.size() - 3]) == pattern;
        return n;
    }
};

using TPiece = std::array<double, 3>;

void ExpectPieces(const std::vector<TPiece>& actual, const std::vector<TPiece>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        for (size_t j = 0; j < 3; ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], 1e-9) << "piece " << i << " value " << j;
}

} // namespace

// ------------------------------------------------------------------------------ longitudinal section

TEST_F(BoxDrawingsTest, LongSectionWithoutDesignPointsIsTheBaseSectionOnly) {
    D->ForceLaidOut({{3.02, 1, 0}});
    Culvert->ClearFgSection();
    LongSection();
    EXPECT_TRUE(D->Pieces.empty());
    EXPECT_TRUE(D->Strips.empty());
    EXPECT_TRUE(D->Concrete.empty());
    EXPECT_EQ(HatchCount(1), 0);
}

// The left pipe end at −10 (0.5 m heads): the start sections stand 1.03 behind the head's 1 m wing block.
TEST_F(BoxDrawingsTest, StartSectionsByWidthAndTheHeadOfEachEnd) {
    struct Case {
        double Width, Gradient;
        int32_t Inlet, Outlet;
        std::vector<TPiece> Pieces;
    };
    // One 3.02 section between the start sections; heads of type 1 are 0.8 long.
    const std::vector<Case> cases = {
        {2.5, 0, 0, 0, {{-8.465, 2.0, 2.0}, {-6.43, 1.0, 2.0}, {-5.41, 2.0, 2.0}, {-3.375, 2.0, 2.0}}},
        {3.0, 0, 0, 0, {{-8.47, 1.0, 2.5}, {-7.46, 1.0, 2.5}, {-6.43, 1.0, 2.5}, {-5.42, 1.0, 2.5}, {-4.41, 1.0, 2.5},
                        {-3.38, 1.0, 2.5}, {-2.37, 1.0, 2.5}}},
        // Gradient 0: the inlet head (raised) on the left.
        {2.0, 0, 1, 0, {{-8.17, 1.0, 2.5}, {-7.16, 1.0, 2.5}, {-6.13, 1.0, 2.0}, {-5.11, 2.0, 2.0}, {-3.075, 2.0, 2.0}}},
        // A rising pipe: the outlet head on the left.
        {2.0, 5, 1, 0, {{-8.465, 2.0, 2.0}, {-6.43, 1.0, 2.0}, {-5.41, 2.0, 2.0}, {-3.38, 1.0, 2.5}, {-2.37, 1.0, 2.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        D->ForceHole(1, c.Width, 2.0);
        D->ForceHeads(c.Inlet, c.Outlet);
        D->Gradient = c.Gradient;
        D->ForceLaidOut({{3.02, 1, 0}});
        const std::vector<TCadPos> marks = BoxMarks(0.01);
        ExpectPieces(D->Pieces, c.Pieces);
        // The wing blocks' top slabs with their parapets (the section's only outlines of six points) stand
        // as high over the invert as the start sections beside them (read on a level invert).
        if (c.Gradient != 0)
            continue;
        ASSERT_FALSE(marks.empty());
        const double invert = marks[0].Y - 5;
        std::vector<double> heights;
        for (const TDwgMakerCall* p : CallsNamed("Polyline"))
            if (p->Args.size() == 6 * 2 + 2)
                heights.push_back((p->Args[1] - invert) / 10);
        ASSERT_EQ(heights.size(), 2u);
        EXPECT_NEAR(heights[0], c.Pieces.front()[2], 1e-9);
        EXPECT_NEAR(heights[1], c.Pieces.back()[2], 1e-9);
    }
}

// A section alone between the start sections that begin at −6.43.
TEST_F(BoxDrawingsTest, SectionsArePiecesWithTheirGaps) {
    struct Case {
        double Width, Length;
        std::vector<TPiece> Pieces;
    };
    const std::vector<Case> cases = {
        {2.0, 3.02, {{0, 1.0, 2.0}, {1.02, 2.0, 2.0}}},
        {4.0, 3.02, {{0, 1.0, 2.5}, {1.01, 1.0, 2.5}, {2.02, 1.0, 2.5}}},
        {2.0, 4.03, {{0, 2.0, 2.0}, {2.03, 2.0, 2.0}}},
        {3.0, 4.03, {{0, 1.0, 2.5}, {1.01, 1.0, 2.5}, {2.02, 1.0, 2.5}, {3.03, 1.0, 2.5}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        D->ForceHole(1, c.Width, 2.0);
        D->ForceLaidOut({{c.Length, 1, 0}});
        LongSection();
        const size_t start = c.Width > 2.9 ? 2 : 1;
        ASSERT_EQ(D->Pieces.size(), 2 * start + c.Pieces.size());
        const double u = -6.43;
        std::vector<TPiece> section(D->Pieces.begin() + long(start), D->Pieces.end() - long(start));
        for (TPiece& p : section)
            p[0] -= u;
        ExpectPieces(section, c.Pieces);
    }
}

TEST_F(BoxDrawingsTest, ARecordOfThreeSectionsHasOneMarkAndThreeSetsOfLevelMarks) {
    D->ForceLaidOut({{3.02, 3, 0}});
    const std::vector<TCadPos> marks = BoxMarks(0.1);
    ASSERT_EQ(D->Pieces.size(), 8u);
    EXPECT_EQ(TextCount(QStringLiteral("F3")), 1); // first 1.0 piece, monolithic foundation
    EXPECT_EQ(TextCount(QStringLiteral("F4")), 1); // the 2.0 piece
    EXPECT_EQ(TextCount(QStringLiteral("P03")), 2); // both start sections
    // At 1:10 every piece's centre gets its mark, at the invert's level plus 5 mm.
    ASSERT_EQ(marks.size(), 8u);
    for (size_t i = 0; i < 8; ++i) {
        EXPECT_NEAR(marks[i].X - marks[0].X,
                    100 * (D->Pieces[i][0] + D->Pieces[i][1] / 2 - D->Pieces[0][0] - D->Pieces[0][1] / 2), 1e-6);
        EXPECT_NEAR(marks[i].Y, marks[0].Y, 1e-9);
    }
    // At 1:1000 a mark whose text would reach the previous one is left out.
    const std::vector<TCadPos> few = BoxMarks(0.001);
    EXPECT_EQ(D->Pieces.size(), 8u);
    EXPECT_LT(few.size(), 8u);
    EXPECT_GE(few.size(), 1u);
    for (size_t i = 1; i < few.size(); ++i)
        EXPECT_GT(few[i].X - Maker->TextWidth(QStringLiteral("100")), few[i - 1].X);
}

TEST_F(BoxDrawingsTest, FoundationPiecesOrOneMonolithicSlab) {
    D->ForceLaidOut({{3.02, 1, 0}, {4.03, 1, 0}});
    auto thick = [&](double t) {
        std::vector<double> lengths;
        for (const auto& s : D->Strips)
            if (std::fabs(s[3] - t) < 1e-9)
                lengths.push_back(s[2]);
        return lengths;
    };
    LongSection();
    EXPECT_EQ(thick(0.2), std::vector<double>{});
    ASSERT_EQ(thick(0.4).size(), 1u);
    EXPECT_EQ(thick(1.5), (std::vector<double>{1.0, 1.0})); // the wing foundation blocks
    for (const char* mark : {"F2", "F6", "F7"})
        EXPECT_EQ(TextCount(QString::fromLatin1(mark)), 0) << mark;
    EXPECT_EQ(TextCount(QStringLiteral("F8")), 1);

    D->ForceBasisType(1);
    LongSection();
    EXPECT_EQ(thick(0.4), std::vector<double>{});
    EXPECT_EQ(thick(0.2), (std::vector<double>{2.01, 1.5, 1.5, 0.5, 1.5, 0.5, 1.5, 2.01}));
    for (const char* mark : {"F0", "F1", "F2", "F5", "F6", "F7"})
        EXPECT_EQ(TextCount(QString::fromLatin1(mark)), 1) << mark;
    EXPECT_EQ(TextCount(QStringLiteral("P00")), 2);
    // The pieces follow each other with the joints: the left start piece from −6.43 − 2.04 ... to the
    // right one after the two sections.
    const auto& s = D->Strips;
    std::vector<double> starts;
    for (const auto& strip : s)
        if (std::fabs(strip[3] - 0.2) < 1e-9)
            starts.push_back(strip[1]);
    const std::vector<double> expected = {-8.47, -6.43, -4.91, -3.38, -2.87, -1.36, -0.85, 0.68};
    ASSERT_EQ(starts.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(starts[i] - starts[0], expected[i] - expected[0], 1e-9) << i;
}

TEST_F(BoxDrawingsTest, AnUnknownSectionLengthStopsAfterWhatWasDrawn) {
    D->ForceLaidOut({{3.02, 1, 0}, {5.0, 1, 0}});
    std::string error;
    for (int32_t i = 0; i < 2; ++i) {
        error = ErrorOf([&] { LongSection(); });
        EXPECT_EQ(error, "Секций длиной 5 не существует");
        EXPECT_EQ(D->Pieces.size(), 3u);
    }
    D->ForceLaidOut({{3.02, 1, 0}, {4.5, 0, 0}});
    EXPECT_EQ(ErrorOf([&] { LongSection(); }), "Секций длиной 4.5 не существует");
}

// Footing depth 1.4 and length 1.2, the wing foundation block's bottom 1.51 + 0.3 under the invert: a frost
// depth 0.25 above the footing's depth deepens the footing and widens it by 0.75 per metre.
TEST_F(BoxDrawingsTest, FrostDeepensAndWidensBothFootings) {
    D->ForceLaidOut({{3.02, 1, 0}});
    struct Case {
        double Frost, Depth, Reach;
    };
    for (const Case& c : {Case{0.0, 1.81, 0.75 * 1.4 + 1.2}, Case{1.15, 1.81, 0.75 * 1.4 + 1.2},
                          Case{2.0, 2.25, 0.75 * 2.25 + 1.2}}) {
        SCOPED_TRACE(c.Frost);
        Culvert->SetFrostZone(c.Frost);
        LongSection();
        // One concrete outline for both footings and the bedding between them, after the two pads.
        ASSERT_EQ(D->Concrete.size(), 3u);
        const std::vector<TCadPos>& footing = D->Concrete[1];
        ASSERT_EQ(footing.size(), 12u);
        // The left pad's top lies the slab's 0.25 under the invert.
        double invert = D->Concrete[0][0].Y;
        for (const TCadPos& p : D->Concrete[0])
            invert = std::max(invert, p.Y + 2.5);
        double lowest = footing[0].Y;
        for (const TCadPos& p : footing)
            lowest = std::min(lowest, p.Y);
        EXPECT_NEAR((invert - lowest) / 10, c.Depth, 1e-9);
        // The wing block starts at −9.5; the footing's outer corner lies Reach from it.
        EXPECT_NEAR((footing[5].X - footing[2].X) / 10, c.Reach, 1e-9);
        EXPECT_NEAR((footing[6].X - footing[8].X) / 10, -c.Reach, 1e-9);
    }
    const auto texts = CallsNamed("TextEx");
    std::vector<std::pair<double, double>> slopes; // align, angle
    for (const TDwgMakerCall* c : texts)
        if (c->Text == QStringLiteral("1:0.75"))
            slopes.emplace_back(c->Args[0], c->Args[4]);
    ASSERT_EQ(slopes.size(), 2u);
    EXPECT_EQ(slopes[0].first, 2);
    EXPECT_NEAR(slopes[0].second, 53.1301, 1e-4);
    EXPECT_EQ(slopes[1].first, 0);
    EXPECT_NEAR(slopes[1].second, -53.1301, 1e-4);
}

// The levels of the heads' foundations (H7, H9) are the bottoms of the footings the section draws: on the
// level pipe at 100 the footing depth 1.4 under the invert, or 0.25 below the frost, the deeper; the wall
// (0.25) lies over the footing, not under it.
TEST_F(BoxDrawingsTest, HeadFoundationLevelsAreTheFootingsBottoms) {
    for (const auto& [frost, level] : {std::pair{0.0, 98.6}, std::pair{1.15, 98.6}, std::pair{2.0, 97.75}}) {
        SCOPED_TRACE(frost);
        Culvert->SetFrostZone(frost);
        EXPECT_NEAR(D->GetInletFoundationDepth(), level, 1e-9);
        EXPECT_NEAR(D->GetOutletFoundationDepth(), level, 1e-9);
    }
}

TEST_F(BoxDrawingsTest, AReconstructionKeepingBothEndsDrawsNoFootingStartOrPad) {
    D->Reconstruction = true;
    D->DismantleHeads = D->DismantleWings = false;
    D->HeadBlock = D->WingBlock = 1.0;
    D->LeftKept = 3.0;
    D->RightKept = 3.0;
    D->ForceLaidOut({{-3.02, 1, 0}, {3.02, 1, 0}});
    LongSection();
    EXPECT_TRUE(D->Concrete.empty());
    EXPECT_EQ(D->Pieces.size(), 4u); // the two new sections only
    EXPECT_EQ(HatchCount(3), 4);     // both heads and both wing blocks
    for (const auto& s : D->Strips)
        EXPECT_NE(s[3], 1.5);

    // Dismantled, the heads get their pads and footings again.
    D->DismantleHeads = D->DismantleWings = true;
    LongSection();
    EXPECT_EQ(HatchCount(3), 0);
    EXPECT_EQ(D->Pieces.size(), 6u);
    EXPECT_EQ(D->Concrete.size(), 4u); // two pads, the left and the right footing with their bedding
}

// ------------------------------------------------------------------------------------------------ plan

TEST_F(BoxDrawingsTest, PlanJointLinesOfThePrefabFoundation) {
    D->ForceLaidOut({{4.03, 1, 0}});
    D->ForceBasisType(1);
    TCadFrame rect{};
    D->DrawPlanOrdinary(*Maker, true, 0, 0, 0.01, 0.01, rect);
    const double body = BodyOf(1, 2.0), prefab = body + 0.6;
    // The short lines above the axis from the body's side out to the foundation's.
    std::vector<double> xs, ys;
    for (const TDwgMakerCall* c : CallsNamed("Line"))
        if (std::fabs(c->Args[0] - c->Args[2]) < 1e-9 && std::fabs(c->Args[3] - c->Args[1] - 10 * (prefab - body) / 2) < 1e-9 &&
            c->Args[1] > c->Args[3] - 10) {
            xs.push_back(c->Args[0]);
            ys.push_back(c->Args[1]);
        }
    // Wing blocks' lines, the section's eight joints.
    ASSERT_EQ(xs.size(), 10u);
    std::sort(xs.begin(), xs.end());
    const std::vector<double> joints = {0, 0.5, 0.51, 2.01, 2.02, 2.52, 2.53, 4.03};
    for (size_t i = 0; i < joints.size(); ++i)
        EXPECT_NEAR(xs[i + 1] - xs[1], 10 * joints[i], 1e-9) << i;
    // Head 0.5, wing block 1, joint 0.03, start section 2.04 before the section.
    EXPECT_NEAR(xs[1] - xs[0], 10 * (0.03 + 2.04), 1e-9);

    D->ForceBasisType(3);
    Calls.clear();
    D->DrawPlanOrdinary(*Maker, true, 0, 0, 0.01, 0.01, rect);
    int32_t n = 0;
    for (const TDwgMakerCall* c : CallsNamed("Line"))
        n += std::fabs(c->Args[0] - c->Args[2]) < 1e-9 &&
             std::fabs(std::fabs(c->Args[3] - c->Args[1]) - 10 * (body + 0.6 - body) / 2) < 1e-9;
    EXPECT_EQ(n, 0);
}

TEST_F(BoxDrawingsTest, PlanElementRowsAndTheKeptPipe) {
    D->ForceLaidOut({{3.02, 1, 0}});
    TCadFrame rect{};
    D->DrawPlanOrdinary(*Maker, true, 0, 0, 0.01, 0.01, rect);
    // The foundation, the wing blocks and the pieces, each a row across the body.
    const double body = BodyOf(1, 2.0);
    ASSERT_EQ(D->Rows.size(), 7u);
    EXPECT_EQ(D->Rows[0], (std::array<double, 6>{1, 0.5, D->GetTotalLength() - 1.0, body + 0.8, body + 0.8, 0}));
    EXPECT_EQ(D->Rows[1], (std::array<double, 6>{1, 0.5, 1.0, body, 2 * Wall + 2.0, Wall}));
    EXPECT_NEAR(D->Rows[2][1], 1.535, 1e-9);
    EXPECT_NEAR(D->Rows[3][1], 3.57, 1e-9);
    EXPECT_NEAR(D->Rows[4][1], 4.59, 1e-9);
    EXPECT_EQ(HatchCount(3), 0);

    D->Reconstruction = true;
    D->LeftKept = 2.0;
    D->RightKept = 2.0;
    D->ForceLaidOut({{-3.02, 1, 0}, {3.02, 1, 0}});
    D->ClearRecords();
    Calls.clear();
    D->DrawPlanOrdinary(*Maker, true, 0, 0, 0.01, 0.01, rect);
    EXPECT_EQ(HatchCount(3), 1);
}

// The body's outer sides are solid between the points where the pipe meets the slopes and hidden beyond.
TEST_F(BoxDrawingsTest, PlanOutlinesBeyondTheSlopesAreHidden) {
    D->ForceLaidOut({{3.02, 1, 0}});
    auto dashes = [&](double slope) {
        D->SlopeLeft = -slope;
        D->SlopeRight = slope;
        D->ClearRecords();
        Calls.clear();
        TCadFrame rect{};
        D->DrawPlanOrdinary(*Maker, true, 0, 0, 0.01, 0.01, rect);
        const double yc = (rect.Bottom - D->PlanMarginY + 15) / 2, side = yc + 10 * BodyOf(1, 2.0) / 2;
        int32_t n = 0;
        for (const TDwgMakerCall* c : CallsNamed("Line"))
            n += std::fabs(c->Args[1] - side) < 1e-9 && std::fabs(c->Args[3] - side) < 1e-9 &&
                 std::fabs(std::fabs(c->Args[2] - c->Args[0]) - 2) < 1e-9;
        return n;
    };
    EXPECT_EQ(dashes(9.5), 0);
    // Left of −5 the wing block (10 mm at 1:100), the start piece (20 mm), the section's first piece
    // (10 mm) and 4.1 mm of its second are hidden: 3 + 7 + 3 + 1 whole dashes of 2 mm with gaps of 1 mm.
    // The structure ends at 0.16, inside the right slope point.
    EXPECT_EQ(dashes(5), 14);
}

// A size in a head row that is not a number stops the drawings with the row's error.
TEST_F(BoxDrawingsTest, AHeadRowSizeThatIsNotANumberIsBadData) {
    auto* table = Root(boxguids::OrdinaryRoot)->FindChild(boxguids::Heads)->FindChild(boxguids::Branches[0])->FindChild(
        boxguids::FoundationTypes[3]);
    for (double bad : {std::nan(""), HUGE_VAL, 1e300}) {
        QByteArray row = HeadRow(1, 2.0, 0);
        qToLittleEndian<double>(bad, row.data() + 164);
        auto rows = std::make_unique<TArray>(204, nullptr);
        rows->Add(row.data());
        table->SetTable(std::move(rows));
        D->ForceLaidOut({{3.02, 1, 0}});
        TCadFrame rect{};
        EXPECT_EQ(ErrorOf([&] { LongSection(); }), "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { D->DrawPlanOrdinary(*Maker, true, 0, 0, 0.01, 0.01, rect); }), "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { D->DrawInletFacadeOrdinary(*Maker, rect, 0, 0, 0.02); }), "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { D->DrawCrossSectionOrdinary(*Maker, rect, 0, 0, 0.02); }), "Неверно заданы данные");
    }
}

TEST_F(BoxDrawingsTest, APlanHeadOfNoLengthIsBadData) {
    auto* heads = Root(boxguids::OrdinaryRoot)->FindChild(boxguids::Heads)->FindChild(boxguids::Branches[0]);
    auto* table = heads->FindChild(boxguids::FoundationTypes[3]);
    QByteArray row = HeadRow(1, 2.0, 0);
    qToLittleEndian<double>(0.0, row.data() + 172);
    auto rows = std::make_unique<TArray>(204, nullptr);
    rows->Add(row.data());
    table->SetTable(std::move(rows));
    D->ForceLaidOut({{3.02, 1, 0}});
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { D->DrawPlanOrdinary(*Maker, true, 0, 0, 0.01, 0.01, rect); }), "Неверно заданы данные");
}

// ---------------------------------------------------------------------------------------------- facade

TEST_F(BoxDrawingsTest, FacadeOpeningRaisedInletAndPortalMark) {
    struct Case {
        double Width;
        int32_t Head, Basis;
        const char* Height;
        bool Raised;
        const char* Portal;
    };
    for (const Case& c : {Case{2.0, 1, 1, "2000", true, "P11"}, Case{2.0, 0, 3, "2000", false, "P04"},
                          Case{3.0, 1, 3, "2500", false, "P14"}}) {
        SCOPED_TRACE(c.Width);
        D->ForceHole(1, c.Width, 2.0);
        D->ForceHeads(c.Head, 0);
        D->ForceBasisType(c.Basis);
        Calls.clear();
        TCadFrame rect{};
        D->FacadeMarginX = 5;
        D->DrawInletFacadeOrdinary(*Maker, rect, 0, 0, 0.02);
        EXPECT_EQ(D->FacadeMarginX, 30);
        EXPECT_EQ(TextCount(QString::fromLatin1(c.Height)), 1);
        EXPECT_EQ(TextCount(QStringLiteral("500")), c.Raised ? 1 : 0);
        EXPECT_EQ(TextCount(QString::fromLatin1(c.Portal)), 1);
        // The raised inlet: an open polyline from 1.8 to 2.5 over the invert at both walls.
        const double hs = D->GetInletStructureHeight();
        const double yb = -hs * 20 - 30;
        int32_t raised = 0;
        for (const TDwgMakerCall* p : CallsNamed("Polyline")) {
            if (p->Args.size() != 6 * 2 + 2)
                continue;
            raised += std::fabs(p->Args[1] - (yb + 20 * 1.8)) < 1e-9 && std::fabs(p->Args[5] - (yb + 20 * 2.5)) < 1e-9;
        }
        EXPECT_EQ(raised, c.Raised ? 1 : 0);
        // The portal's mark stands 3 text heights over the portal's top slab, or higher where its leader, from
        // the shelf's start 1.3 m (the flare) right of the body to 1/6 of the body's width in from its right
        // face in the slab's middle, would cross the right wing: so high that it passes 0.5 mm over the
        // wing's inner top corner (3.2 m up, at the half of the opening, the body and 0.4, right of the
        // middle); the text 0.5 mm over its shelf.
        const double body = BodyOf(1, c.Width), xp = 0.26 + (body + 3.0 - body) / 2;
        const double ex = 30 + 20 * (xp + body - body / 6), ey = yb + 20 * (hs - 0.2);
        const double kx = 30 + 20 * (0.26 + (body + 3.0 + body + 0.4) / 2), ky = yb + 20 * 3.2 + 0.5;
        const double sx = 30 + 20 * (xp + body + 1.3);
        const double shelf = std::max(yb + 20 * (hs - 0.4) + 3 * Maker->TextHeight,
                                      ey + (ky - ey) * (sx - ex) / (kx - ex) + 0.5);
        for (const TDwgMakerCall* t : CallsNamed("Text"))
            if (t->Text == QString::fromLatin1(c.Portal)) {
                EXPECT_NEAR(t->Args[0], sx, 1e-9);
                EXPECT_NEAR(t->Args[1], shelf, 1e-9);
            }
    }
}

// ------------------------------------------------------------------------------------------ cross-section

TEST_F(BoxDrawingsTest, CrossSectionCushionFoundationTextsAndDepth) {
    struct Case {
        int32_t Holes, Head, Basis;
        double Frost;
        const char* Cushion;
        double TextShift; // of the foundation widths, in top widths
        double Lowered;   // metres
    };
    for (const Case& c : {Case{1, 0, 1, 0.0, "200", 0.25, 1.4}, Case{2, 1, 3, 2.0, "400", 0.0, 2.25}}) {
        SCOPED_TRACE(c.Holes);
        D->ForceHole(c.Holes, 2.0, 2.0);
        D->ForceHeads(c.Head, 0);
        D->ForceBasisType(c.Basis);
        Culvert->SetFrostZone(c.Frost);
        TCadFrame base{}, rect{};
        D->TCulvertVariant::DrawCrossSection(*Maker, base, 0, 0, 0.02);
        Calls.clear();
        D->DrawCrossSectionOrdinary(*Maker, rect, 0, 0, 0.02);
        EXPECT_NEAR(base.Bottom - rect.Bottom, 20 * c.Lowered, 1e-9);
        EXPECT_EQ(TextCount(QString::fromLatin1(c.Cushion)), 1);
        const double xc = (rect.Left + rect.Right) / 2, top = BodyOf(c.Holes, 2.0) + 0.4;
        const QString topText = QString::number(int(std::lround(top * 1000)));
        int32_t found = 0;
        for (const TDwgMakerCall* t : CallsNamed("TextEx"))
            if (t->Text == topText) {
                EXPECT_NEAR(t->Args[1], xc + 20 * c.TextShift * top, 1e-9);
                ++found;
            }
        EXPECT_EQ(found, 1);
        // The opening's height: the hole's 2.0, or the raised head's clear 2.5 with the links' 2.0 opening
        // outlined in it, closed along the floor.
        const double yb = -D->GetInletStructureHeight() * 20 - 30;
        auto outlines = [&](double height) {
            int32_t count = 0;
            for (const TDwgMakerCall* p : CallsNamed("Polyline"))
                count += p->Args.size() == 8 * 2 + 2 && std::fabs(p->Args[7] - (yb + 20 * height)) < 1e-9 &&
                         std::fabs(p->Args[1] - yb) < 1e-9 && p->Args[16] == 1;
            return count;
        };
        EXPECT_EQ(outlines(2.5), c.Head ? c.Holes : 0);
        EXPECT_EQ(outlines(2.0), c.Holes);
    }
}

// Even-odd: whether (X, Y) lies inside the loop(s) of a hatch's points (its arguments before the pattern,
// scale and angle).
bool InsideHatch(const TDwgMakerCall& hatch, double x, double y) {
    const size_t n = (hatch.Args.size() - 3) / 2;
    bool inside = false;
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = hatch.Args[2 * i], yi = hatch.Args[2 * i + 1];
        const double xj = hatch.Args[2 * j], yj = hatch.Args[2 * j + 1];
        if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi)
            inside = !inside;
    }
    return inside;
}

// The cross-section hatches the concrete of the box, walls and slabs, and leaves every opening clear:
// at 1:50 one hole of 2.0 m (walls 0.4, slabs 0.42 on the fixture's head row) and two holes.
TEST_F(BoxDrawingsTest, CrossSectionHatchesTheBodyNotTheOpenings) {
    for (int32_t holes : {1, 2}) {
        SCOPED_TRACE(holes);
        D->ForceHole(holes, 2.0, 2.0);
        D->ForceHeads(0, 0);
        D->ForceBasisType(1);
        TCadFrame rect{};
        Calls.clear();
        D->DrawCrossSectionOrdinary(*Maker, rect, 0, 0, 0.02);
        const double xc = (rect.Left + rect.Right) / 2, yb = -D->GetInletStructureHeight() * 20 - 30;
        const double body = BodyOf(holes, 2.0), wall = (body - holes * 2.0) / (holes + 1);
        std::vector<const TDwgMakerCall*> box;
        for (const TDwgMakerCall* c : CallsNamed("Hatch"))
            if (c->Args.size() > 3 && int32_t(c->Args[c->Args.size() - 3]) == 1 &&
                std::fabs(c->Args[c->Args.size() - 1] - std::numbers::pi / 4) < 1e-9)
                box.push_back(c);
        ASSERT_EQ(box.size(), size_t(holes));
        auto hatched = [&](double x, double y) {
            return std::any_of(box.begin(), box.end(),
                               [&](const TDwgMakerCall* c) { return InsideHatch(*c, xc + 20 * x, yb + 20 * y); });
        };
        // The middle of each opening and a point of each outer wall and of the roof.
        EXPECT_FALSE(hatched(-body / 2 + wall + 1.0, 1.0));
        EXPECT_TRUE(hatched(-body / 2 + wall / 2, 1.0));
        EXPECT_TRUE(hatched(body / 2 - wall / 2, 1.0));
        EXPECT_TRUE(hatched(-body / 2 + wall + 1.0, 2.0 + 0.1));
        if (holes == 2)
            EXPECT_FALSE(hatched(body / 2 - wall - 1.0, 1.0));
    }
}

TEST_F(BoxDrawingsTest, StructureHeights) {
    struct Case {
        double Width;
        int32_t Inlet, Outlet;
        double InletHeight, OutletHeight;
    };
    for (const Case& c : {Case{2.0, 0, 0, 2.65, 2.65}, Case{2.0, 1, 0, 3.15, 2.65}, Case{3.0, 0, 1, 3.15, 3.15},
                          Case{2.5, 0, 0, 2.65, 2.65}}) {
        D->ForceHole(1, c.Width, 2.0);
        D->ForceHeads(c.Inlet, c.Outlet);
        EXPECT_NEAR(D->GetInletStructureHeight(), c.InletHeight, 1e-12);
        EXPECT_NEAR(D->GetOutletStructureHeight(), c.OutletHeight, 1e-12);
        EXPECT_NEAR(D->GetInletFootingDepth(), 1.4, 1e-12);
        EXPECT_NEAR(D->GetInletFootingLength(), 1.2, 1e-12);
    }
}

// ------------------------------------------------------------------------------------- northern build

namespace {

// The northern test rows: walls and slabs 0.3, the wing walls 3.0 high on footings 2.0 deep, heads 3.0
// long, an inner height 2.5 at the head; the support 3.0 wide.
QByteArray NorthernHeadRow(int32_t n, double w, double length = 3.0, double middle = 1.2) {
    QByteArray row = HoleRow(148, n, w, 2.0, 10, {28});
    const double body = n * w + (n + 1) * 0.3;
    const std::vector<std::pair<int32_t, double>> values = {
        {36, 0.3},        {44, 0.3}, {52, 1.0}, {68, body + 0.2}, {76, w + 0.3},   {84, body + 0.4},
        {92, 3.0},        {100, 3.0}, {108, middle}, {116, 5.0},  {124, length}, {132, 3.4},
        {140, 2.5}};
    for (const auto& [offset, value] : values)
        qToLittleEndian<double>(value, row.data() + offset);
    return row;
}

class BoxNorthernViewsTest : public BoxDrawingsTest {
protected:
    void SetUp() override {
        BoxDrawingsTest::SetUp();
        auto* north = Root(boxguids::NorthernRoot);
        std::vector<QByteArray> foundations, pipes[2], heads[2];
        for (const auto& [n, w] : std::vector<std::pair<int32_t, double>>{{1, 2.0}, {2, 2.0}, {1, 3.0}}) {
            QByteArray f = HoleRow(305, n, w, 2.0, 10, {28});
            qToLittleEndian<double>(FoundationWall, f.data() + 36);
            foundations.push_back(f);
            for (int32_t branch = 0; branch < 2; ++branch) {
                QByteArray p = HoleRow(426, n, w, 2.0, 10, {28});
                for (const auto& [offset, mark] : {std::pair{293, "N293"}, {312, "N312"}, {331, "N331"}, {350, "N350"}})
                    PutBlockEntry(p, offset, mark, 1);
                pipes[branch].push_back(p);
                heads[branch].push_back(NorthernHeadRow(n, w, branch ? 3.5 : 3.0));
            }
        }
        AddGroup(*north, boxguids::Foundations, 305, foundations);
        auto* pipeGroup = AddGroup(*north, boxguids::PipeSections);
        auto* headGroup = AddGroup(*north, boxguids::Heads);
        for (int32_t branch = 0; branch < 2; ++branch) {
            AddGroup(*pipeGroup, boxguids::Branches[branch], 426, pipes[branch]);
            AddGroup(*headGroup, boxguids::Branches[branch], 148, heads[branch]);
        }
        D->ForceSevere(true);
        D->ForceBasisType(6);
    }
    void Facade(double scale = 0.01) {
        Calls.clear();
        D->FacadeMarginX = 0;
        TCadFrame rect{};
        D->DrawInletFacadeSevere(*Maker, rect, 0, 0, scale);
    }
    void CrossSection(double scale = 0.01) {
        Calls.clear();
        D->CrossSectionMarginX = 0;
        TCadFrame rect{};
        D->DrawCrossSectionSevere(*Maker, rect, 0, 0, scale);
        Xc = (rect.Left + rect.Right) / 2;
    }
    double Xc = 0;
    // The foundation value of the test rows: the variant's wall thickness.
    double FoundationWall = 0.3;
};

// The same rows with a foundation value of 0.35 beside the head rows' element wall of 0.3.
class BoxNorthernWallTest : public BoxNorthernViewsTest {
protected:
    void SetUp() override {
        FoundationWall = 0.35;
        BoxNorthernViewsTest::SetUp();
    }
};

} // namespace

// The views' wall T is the variant's wall thickness (the foundation value, 0.35 here), not the head row's
// element wall (0.3): the facade's first hole starts T inside the portal, the cross-section's ground band is
// min(k T, 4) deep and its wall dimension is T long, while the element outlines keep the head row's wall.
TEST_F(BoxNorthernWallTest, TheViewsWallIsTheVariantsWallThickness) {
    ASSERT_DOUBLE_EQ(D->GetWallThickness(), 0.35);
    Facade();
    // Portal 2.8 wide, clear width 3.0: the hole starts at 0.3 + 0.35 + (3.0 - 2.8)/2 = 0.75 m.
    const double facadeYb = -10 * std::max(D->GetInletStructureHeight(), 3.4) - 30;
    int32_t holes = 0;
    for (const TDwgMakerCall* p : CallsNamed("Polyline"))
        if (p->Args.size() == 8 * 2 + 2 && std::fabs(p->Args[1] - facadeYb) < 1e-9) {
            ++holes;
            EXPECT_NEAR(p->Args[0], D->FacadeMarginX + 10 * (0.75 + 0.2), 1e-9);
        }
    EXPECT_EQ(holes, 1);

    CrossSection(0.1);
    // B = 2.0 + 2 x 0.3; the ground band min(100 x 0.35, 4) = 4 mm deep; the wall dimension from the outer
    // face 0.35 m in (35 mm at 1:10).
    const double xl = Xc - 100 * 1.3;
    const double yb = -100 * D->GetInletStructureHeight() - 30;
    int32_t dims = 0;
    for (const TDwgMakerCall* l : CallsNamed("Line"))
        if (std::fabs(l->Args[0] - xl) < 1e-9 && std::fabs(l->Args[2] - (xl + 35)) < 1e-9 &&
            std::fabs(l->Args[1] - l->Args[3]) < 1e-9 && std::fabs(l->Args[1] - (yb + 100 * 2.5 / 4)) < 1e-9)
            ++dims;
    EXPECT_EQ(dims, 1);
}

// At 1:50 the portal (its top 3.4 m above the invert, above the structure height of 2.7 m) with its mark
// and width keeps below the facade's captions.
TEST_F(BoxNorthernViewsTest, TheFacadeReservesThePortalsHeight) {
    for (double scale : {0.01, 0.02}) {
        SCOPED_TRACE(scale);
        Facade(scale);
        double caption = 0;
        for (const TDwgMakerCall& c : Calls)
            if (c.Text == QStringLiteral("(насыпь не указана)"))
                caption = c.Args[2];
        ASSERT_LT(caption, 0.0);
        const double th = Maker->TextHeight;
        for (const char* text : {"N293", "2800"}) {
            int32_t found = 0;
            for (const TDwgMakerCall& c : Calls)
                if (c.Text == QLatin1String(text)) {
                    ++found;
                    EXPECT_LT(c.Args[1] + th, caption) << text;
                }
            EXPECT_EQ(found, 1) << text;
        }
    }
}

TEST_F(BoxNorthernViewsTest, MarginsAtOneToOneHundredAreKeptByTheVariant) {
    Facade();
    EXPECT_DOUBLE_EQ(D->FacadeMarginX, 37);
    CrossSection();
    EXPECT_DOUBLE_EQ(D->CrossSectionMarginX, 22);
    EXPECT_DOUBLE_EQ(D->FacadeMarginX, 37);
}

// One hole: the wall and slab dimensions and no axis distance; two holes: the distance of the outer
// elements' axes, level 5 mm above the roof, with its text 6 mm above the roof.
TEST_F(BoxNorthernViewsTest, CrossSectionDimensionsByHoleCount) {
    CrossSection();
    EXPECT_EQ(TextCount(QStringLiteral("300")), 2); // the wall and the slab
    EXPECT_EQ(TextCount(QStringLiteral("2300")), 0);
    EXPECT_EQ(TextCount(QStringLiteral("3000")), 1); // the support's width

    D->ForceHole(2, 2.0, 2.0);
    CrossSection();
    EXPECT_EQ(TextCount(QStringLiteral("300")), 2);
    const double yb = -10 * D->GetInletStructureHeight() - 30, roof = yb + 10 * (2.5 + 0.3);
    const double B = 2.0 + 2 * 0.3 + 2.3;
    int32_t texts = 0;
    for (const TDwgMakerCall* t : CallsNamed("TextEx"))
        if (t->Text == QStringLiteral("2300")) {
            ++texts;
            EXPECT_NEAR(t->Args[1], Xc, 1e-9);
            EXPECT_NEAR(t->Args[2], roof + 6, 1e-9);
        }
    EXPECT_EQ(texts, 1);
    int32_t lines = 0;
    for (const TDwgMakerCall* l : CallsNamed("Line"))
        lines += std::fabs(l->Args[1] - (roof + 5)) < 1e-9 && std::fabs(l->Args[3] - (roof + 5)) < 1e-9 &&
                 std::fabs(l->Args[0] - (Xc + 10 * ((2.0 - B) / 2 + 0.3))) < 1e-9 &&
                 std::fabs(l->Args[2] - (Xc + 10 * ((B - 2.0) / 2 - 0.3))) < 1e-9;
    EXPECT_EQ(lines, 1);
}

TEST_F(BoxNorthernViewsTest, RaisedHeadInTheFacadeAndTheCrossSection) {
    struct Case {
        double Width;
        int32_t Head;
        bool Raised;
        double MarkLevel;
    };
    for (const Case& c : {Case{2.0, 1, true, 2.5}, Case{3.0, 1, false, 2.5}, Case{2.0, 0, false, 2.0}}) {
        SCOPED_TRACE(c.Width);
        D->ForceHole(1, c.Width, 2.0);
        D->ForceHeads(c.Head, 0);
        Facade();
        EXPECT_EQ(TextCount(QStringLiteral("500")), c.Raised ? 1 : 0);
        EXPECT_EQ(TextCount(QStringLiteral("2000")), 1);
        EXPECT_EQ(TextCount(QString::fromLatin1(c.Head ? "N312" : "N293")), 1);
        // The facade's invert lies below the portal's top (3.4 m on the test rows, above the structure).
        const double yb = -10 * D->GetInletStructureHeight() - 30;
        const double facadeYb = -10 * std::max(D->GetInletStructureHeight(), 3.4) - 30;
        // The wing mark's shelf stands at its level, or 1.5 mm over the wall ends' tops (3.0 m on the test
        // rows) where they rise higher, as here; its two leaders end on those tops.
        const double shelf = std::max(facadeYb + 10 * c.MarkLevel, facadeYb + 10 * 3.0 + 1.5);
        for (const TDwgMakerCall* t : CallsNamed("Text"))
            if (t->Text == QStringLiteral("N331"))
                EXPECT_NEAR(t->Args[1], shelf + 1, 1e-9);
        int32_t leaders = 0;
        for (const TDwgMakerCall* l : CallsNamed("Line"))
            leaders += std::fabs(l->Args[1] - shelf) < 1e-9 && std::fabs(l->Args[3] - (facadeYb + 30)) < 1e-9;
        EXPECT_EQ(leaders, 2);
        CrossSection();
        int32_t lines = 0;
        for (const TDwgMakerCall* l : CallsNamed("Line"))
            lines += std::fabs(l->Args[1] - (yb + 20)) < 1e-9 && std::fabs(l->Args[3] - (yb + 20)) < 1e-9 &&
                     std::fabs(l->Args[2] - l->Args[0] - 10 * c.Width) < 1e-9;
        EXPECT_EQ(lines, c.Head ? 1 : 0);
    }
}

TEST_F(BoxNorthernViewsTest, AHeadNoLongerThanHalfAMetreIsBadData) {
    auto* table = Root(boxguids::NorthernRoot)->FindChild(boxguids::Heads)->FindChild(boxguids::Branches[0]);
    auto rows = std::make_unique<TArray>(148, nullptr);
    rows->Add(NorthernHeadRow(1, 2.0, 0.5).constData());
    table->SetTable(std::move(rows));
    EXPECT_EQ(ErrorOf([&] { Facade(); }), "Неверно заданы данные");
    D->ForceLaidOut({{3.02, 1, 0}});
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { D->DrawLongSectionSevere(*Maker, rect, 0, 0, 0.01, 0.01); }), "Неверно заданы данные");
}

// The plan's element rows: (count, u from the left pipe end, length, band, width, wall).
TEST_F(BoxNorthernViewsTest, PlanStepsLinksAndTheHeadsByGradient) {
    auto setMiddle = [&](double middle) {
        auto* branches = Root(boxguids::NorthernRoot)->FindChild(boxguids::Heads);
        for (int32_t branch = 0; branch < 2; ++branch) {
            auto rows = std::make_unique<TArray>(148, nullptr);
            rows->Add(NorthernHeadRow(1, 2.0, branch ? 3.5 : 3.0, middle).constData());
            branches->FindChild(boxguids::Branches[branch])->SetTable(std::move(rows));
        }
    };
    auto plan = [&] {
        D->ClearRecords();
        Calls.clear();
        TCadFrame rect{};
        D->DrawPlanSevere(*Maker, true, 0, 0, 0.01, 0.01, rect);
        std::vector<std::pair<double, double>> rows; // (u, length)
        for (const auto& r : D->Rows)
            rows.emplace_back(r[1], r[2]);
        return rows;
    };
    D->ForceLaidOut({{3.02, 1, 0}});
    struct Case {
        double Middle;
        int32_t LinkLength;
        size_t Rows;
    };
    // Steps per side: 1 for 2.5, 3 for 0.9 and 0.85, at most 4 below the table.
    for (const Case& c : {Case{2.5, 0, 1 + 2 + 3 + 2 + 1}, Case{0.9, 0, 1 + 2 + 6 + 3 + 6 + 2 + 1},
                          Case{0.85, 1, 1 + 2 + 6 + 2 + 6 + 2 + 1}, Case{0.5, 0, 1 + 2 + 9 + 3 + 9 + 2 + 1}}) {
        SCOPED_TRACE(c.Middle);
        setMiddle(c.Middle);
        D->ForceSevere(true, c.LinkLength);
        const auto rows = plan();
        ASSERT_EQ(rows.size(), c.Rows);
        // The wing block right behind the 3.0 m inlet head, the steps' links always 1 m.
        EXPECT_NEAR(rows[0].first, 3.0, 1e-9);
        EXPECT_NEAR(rows[1].first, 4.01, 1e-9);
        EXPECT_NEAR(rows[2].first, 5.02, 1e-9);
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].second > 1.5)
                EXPECT_EQ(c.LinkLength, 1) << i;
    }
    // LinkLength 1: the listed section is a 1 m and a 2 m link.
    setMiddle(2.5);
    D->ForceSevere(true, 1);
    auto rows = plan();
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_NEAR(rows[3].first - rows[1].first, 3.02 + 0.03 - 1.01, 1e-9);
    EXPECT_NEAR(rows[3].second, 1.0, 1e-9);
    EXPECT_NEAR(rows[4].first - rows[3].first, 1.02, 1e-9);
    EXPECT_NEAR(rows[4].second, 2.0, 1e-9);
    // A rising pipe: the outlet head (type 0, 3.0 m) on the left, the raised inlet head (3.5 m) on the right.
    D->ForceHeads(1, 0);
    D->Gradient = 5;
    rows = plan();
    EXPECT_NEAR(rows[0].first, 3.0, 1e-9);
    D->Gradient = 0;
    rows = plan();
    EXPECT_NEAR(rows[0].first, 3.5, 1e-9);
    D->ForceLaidOut({{3.02, 1, 0}, {4.5, 1, 0}});
    EXPECT_EQ(ErrorOf([&] { plan(); }), "Секций длиной 4.5 не существует");
}

// ------------------------------------------------------------------------- northern longitudinal section

namespace {

// The northern long section on rows of its own: heads 3.0 long (type 0, slab 0.3, inner height 2.0) and
// 3.5 long (type 1, slab 0.4, inner height 2.5: raised over the 2.0 hole), the head's inner end 3.0 and
// its base 5.0 high, so that its hidden base lies 2.0 under the invert; pipe rows whose marks name their
// selector and offset ("A236" … "B312").
class BoxNorthernLongSectionTest : public BoxNorthernViewsTest {
protected:
    void SetUp() override {
        BoxNorthernViewsTest::SetUp();
        SetHeads(1.2);
        auto* pipes = Root(boxguids::NorthernRoot)->FindChild(boxguids::PipeSections);
        for (int32_t branch = 0; branch < 2; ++branch) {
            auto rows = std::make_unique<TArray>(426, nullptr);
            QByteArray p = HoleRow(426, 1, 2.0, 2.0, 10, {28});
            for (int32_t offset : {236, 255, 274, 293, 312})
                PutBlockEntry(p, offset, (std::string(branch ? "B" : "A") + std::to_string(offset)).c_str(), 1);
            rows->Add(p.constData());
            pipes->FindChild(boxguids::Branches[branch])->SetTable(std::move(rows));
        }
        D->InletEnd = 10;
        D->OutletEnd = 10;
    }
    // Both head types' rows with the middle depth Middle.
    void SetHeads(double middle) {
        auto* heads = Root(boxguids::NorthernRoot)->FindChild(boxguids::Heads);
        for (int32_t branch = 0; branch < 2; ++branch) {
            QByteArray row = NorthernHeadRow(1, 2.0, branch ? 3.5 : 3.0, middle);
            qToLittleEndian<double>(branch ? 0.4 : 0.3, row.data() + 44);
            qToLittleEndian<double>(branch ? 2.5 : 2.0, row.data() + 140);
            auto rows = std::make_unique<TArray>(148, nullptr);
            rows->Add(row.constData());
            heads->FindChild(boxguids::Branches[branch])->SetTable(std::move(rows));
        }
    }
    void North(double scale = 0.01) {
        D->ClearRecords();
        Calls.clear();
        TCadFrame rect{};
        D->DrawLongSectionSevere(*Maker, rect, 0, 0, scale, scale);
    }
    // The thicknesses of the foundation strips, left to right.
    std::vector<double> StripDepths() const {
        std::vector<double> depths;
        for (const auto& s : D->Strips)
            depths.push_back(s[3]);
        return depths;
    }
    // The level marks the section adds to the inherited section's arrows.
    std::vector<TCadPos> NorthMarks(double scale) {
        D->ClearRecords();
        TCadFrame rect{};
        D->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, 0, 0, scale, scale);
        const size_t base = D->Marks.size();
        North(scale);
        return {D->Marks.begin() + long(base), D->Marks.end()};
    }
    // The built-in hatches of Pattern at Angle, as their points.
    std::vector<std::vector<TCadPos>> Hatches(int32_t pattern, double angle) const {
        std::vector<std::vector<TCadPos>> found;
        for (const TDwgMakerCall* c : CallsNamed("Hatch")) {
            const size_t n = c->Args.size();
            if (n < 3 || int32_t(c->Args[n - 3]) != pattern || std::fabs(c->Args[n - 1] - angle) > 1e-12)
                continue;
            std::vector<TCadPos> points;
            for (size_t i = 0; i + 3 < n; i += 2)
                points.push_back({c->Args[i], c->Args[i + 1]});
            found.push_back(points);
        }
        return found;
    }
};

} // namespace

TEST_F(BoxNorthernLongSectionTest, WithoutDesignPointsNothingIsDrawn) {
    D->ForceLaidOut({{3.02, 1, 0}});
    Culvert->ClearFgSection();
    North();
    EXPECT_TRUE(Calls.empty());
    EXPECT_TRUE(D->Pieces.empty());
}

// The levels of the heads' foundations (H7, H9) are the bottoms of the deep footings the northern section
// draws under its heads: on the level pipe at 100, the type 0 head's slab 0.3 and its 0.02 + 3 + 0.1 m of
// end links and bed, 3.42 under the invert, whatever the frost (the section draws the footing there even
// where 0.25 under a 4 m frost lies deeper); the foundation's wall (0.3) lies over the footing, not under it.
TEST_F(BoxNorthernLongSectionTest, HeadFoundationLevelsAreTheDeepFootingsBottoms) {
    ASSERT_TRUE(D->SevereClimate());
    for (const double frost : {0.0, 2.0, 4.0}) {
        SCOPED_TRACE(frost);
        Culvert->SetFrostZone(frost);
        EXPECT_NEAR(D->GetInletFoundationDepth(), 96.58, 1e-9);
        EXPECT_NEAR(D->GetOutletFoundationDepth(), 96.58, 1e-9);
    }
}

// The left pipe end at −10, the 3.0 m head of type 0: the wing block from −7, the start links behind it,
// then one 3.02 m step per side for a middle depth 2.5, three for 0.9 and for 0.85 (which does not exceed
// it); below the table the steps stop after the fourth, whose drop reaches the middle depth.
TEST_F(BoxNorthernLongSectionTest, FoundationStepsByMiddleDepth) {
    D->ForceLaidOut({{3.02, 1, 0}});
    struct Case {
        double Middle;
        std::vector<double> Depths;
        double FirstLink; // the middle section's first link
        std::vector<double> Rises;
    };
    const std::vector<Case> cases = {
        {2.5, {3.0, 2.5, 3.0}, -3.95, {0.9, 0.9}},
        {0.9, {3.0, 2.0, 1.2, 0.9, 1.2, 2.0, 3.0}, 2.15, {0.9, 0.7, 0.25, 0.25, 0.7, 0.9}},
        {0.85, {3.0, 2.0, 1.2, 0.85, 1.2, 2.0, 3.0}, 2.15, {0.9, 0.7, 0.25, 0.25, 0.7, 0.9}},
        {0.5, {3.0, 2.0, 1.2, 0.85, 0.5, 0.85, 1.2, 2.0, 3.0}, 5.2, {0.9, 0.7, 0.25, 0.25, 0.25, 0.25, 0.7, 0.9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Middle);
        SetHeads(c.Middle);
        North();
        EXPECT_EQ(StripDepths(), c.Depths);
        // The strips follow each other 3.05 apart from the wing block's start on the foundation cursor.
        for (size_t i = 0; i < D->Strips.size(); ++i)
            EXPECT_NEAR(D->Strips[i][1], -7 + 3.05 * double(i), 1e-9) << i;
        const size_t steps = (c.Depths.size() - 1) / 2;
        // Start links, the steps' groups of three after the first, the section, and back.
        ASSERT_EQ(D->Pieces.size(), 2 + 3 * (steps - 1) + 3 + 3 * (steps - 1) + 2);
        EXPECT_NEAR(D->Pieces[2 + 3 * (steps - 1)][0], c.FirstLink, 1e-9);
        int32_t slopes = 0;
        for (const TDwgMakerCall* t : CallsNamed("TextEx"))
            slopes += t->Text == QStringLiteral("1:0.75");
        EXPECT_EQ(slopes, int32_t(2 * steps));
        // The drops' fills (level pipe: rise over 1:0.75): each from a step 0.1 above the next one's depth,
        // the fourth's down to the middle depth's bedding.
        std::vector<double> rises;
        for (const auto& h : Hatches(1, std::numbers::pi / 4))
            if (h.size() == 4 && std::fabs(h[0].Y - h[1].Y) < 1e-9 && std::fabs(h[2].Y - h[3].Y) < 1e-9 &&
                std::fabs(h[0].X - h[3].X) < 1e-9 && h[3].Y > h[0].Y) {
                rises.push_back((h[3].Y - h[0].Y) / 10);
                EXPECT_NEAR(std::fabs(h[2].X - h[1].X) / 10, 0.75 * rises.back(), 1e-9);
            }
        ASSERT_EQ(rises.size(), c.Rises.size());
        for (size_t i = 0; i < rises.size(); ++i)
            EXPECT_NEAR(rises[i], c.Rises[i], 1e-9) << i;
    }
}

// The long section's dimensions along the pipe hang from the deepest of the northern foundation: the
// first step's bedding (3.0 and 0.1 under the foundation line, 0.02 under the inlet head's slab: 0.3 for
// type 0, 0.4 for the raised type 1) or, with a middle depth under no step, the middle's bedding; or a
// head's footing (its slab and 3.12), where that goes deeper.
TEST_F(BoxNorthernLongSectionTest, DimensionsHangFromTheDeepestOfTheFoundation) {
    struct Case {
        double Middle;
        int32_t Inlet, Outlet;
        double Depth;
    };
    for (const Case& c : {Case{2.5, 0, 0, 3.0 + 0.1 + 0.02 + 0.3}, Case{3.5, 0, 0, 3.5 + 0.1 + 0.02 + 0.3},
                          Case{0.9, 1, 0, 3.0 + 0.1 + 0.02 + 0.4}, Case{2.5, 0, 1, 0.4 + 3.12}}) {
        SCOPED_TRACE(c.Middle);
        SetHeads(c.Middle);
        D->ForceHeads(c.Inlet, c.Outlet);
        D->ForceSevere(true);
        EXPECT_NEAR(D->GetDimensionDepth(), c.Depth, 1e-9);
    }
}

// Each drop's "1:0.75" stands in the ground beside its slope: 0.5 mm off the slope on the side away from
// the fill, its top 0.5 mm under the bottom of the layer beyond, where the drop's slope comes out (the
// next step's bedding 0.1 under its depth, or after the last step the deeper of that and the middle
// bedding). Level pipe at 1:100: (depth of the step, depth where its slope comes out) per drop, left to
// right.
TEST_F(BoxNorthernLongSectionTest, DropTextsStandBesideTheirSlopes) {
    D->ForceLaidOut({{3.02, 1, 0}});
    const std::vector<std::pair<double, std::vector<std::pair<double, double>>>> cases = {
        {2.5, {{3.0, 2.6}, {3.0, 2.6}}},
        {0.9, {{3.0, 2.1}, {2.0, 1.3}, {1.2, 1.0}, {1.2, 1.0}, {2.0, 1.3}, {3.0, 2.1}}},
    };
    for (const auto& [middle, drops] : cases) {
        SCOPED_TRACE(middle);
        SetHeads(middle);
        North();
        std::vector<const TDwgMakerCall*> texts;
        for (const TDwgMakerCall* t : CallsNamed("TextEx"))
            if (t->Text == QStringLiteral("1:0.75"))
                texts.push_back(t);
        std::vector<std::vector<TCadPos>> fills;
        for (const auto& h : Hatches(1, std::numbers::pi / 4))
            if (h.size() == 4 && std::fabs(h[0].Y - h[1].Y) < 1e-9 && std::fabs(h[2].Y - h[3].Y) < 1e-9 &&
                std::fabs(h[0].X - h[3].X) < 1e-9 && h[3].Y > h[0].Y)
                fills.push_back(h);
        ASSERT_EQ(texts.size(), drops.size());
        ASSERT_EQ(fills.size(), drops.size());
        const double w = culvertsheet::MeasuredTextWidth(*Maker, QStringLiteral("1:0.75"));
        for (size_t k = 0; k < drops.size(); ++k) {
            SCOPED_TRACE(k);
            const auto& a = texts[k]->Args;
            ASSERT_EQ(a[0], 1);
            const double angle = a[4] * std::numbers::pi / 180, h = a[3];
            const TCadPos along{std::cos(angle), std::sin(angle)}, up{-std::sin(angle), std::cos(angle)};
            // The slope from its foot (the fill's second point) towards its top end, and its normal away
            // from the fill.
            const TCadPos foot = fills[k][1], end = fills[k][2];
            const double len = std::hypot(end.X - foot.X, end.Y - foot.Y);
            TCadPos out{(end.Y - foot.Y) / len, -(end.X - foot.X) / len};
            if ((fills[k][0].X - foot.X) * out.X + (fills[k][0].Y - foot.Y) * out.Y > 0)
                out = {-out.X, -out.Y};
            const double level = foot.Y + 10 * (drops[k].first - drops[k].second);
            double nearest = 1e300, highest = -1e300;
            for (const double s : {-w / 2, w / 2})
                for (const double t : {0.0, h}) {
                    const TCadPos c{a[1] + s * along.X + t * up.X, a[2] + s * along.Y + t * up.Y};
                    nearest = std::min(nearest, (c.X - foot.X) * out.X + (c.Y - foot.Y) * out.Y);
                    highest = std::max(highest, c.Y);
                }
            EXPECT_NEAR(nearest, 0.5, 1e-6);
            EXPECT_NEAR(highest, level - 0.5, 1e-6);
        }
    }
}

// Links (u, length, inner height) for a middle depth 0.9 (three steps), a 3.02 m and a 4.03 m section.
TEST_F(BoxNorthernLongSectionTest, LinksOfOneOrOneAndTwoMetres) {
    SetHeads(0.9);
    D->ForceLaidOut({{3.02, 1, 0}, {4.03, 1, 0}});
    D->ForceSevere(true, 1);
    North();
    ExpectPieces(D->Pieces, {{-5.98, 2, 2}, {-3.95, 1, 2}, {-2.93, 2, 2}, {-0.9, 1, 2}, {0.12, 2, 2}, {2.15, 1, 2},
                             {3.17, 2, 2}, {5.2, 2, 2}, {7.215, 2, 2}, {9.26, 1, 2}, {10.28, 2, 2}, {12.31, 1, 2},
                             {13.33, 2, 2}, {15.36, 2, 2}});
    // The first step's marks of a 1 m and a 2 m link.
    EXPECT_EQ(TextCount(QStringLiteral("A255")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("A274")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("A236")), 0);

    D->ForceSevere(true, 0);
    North();
    ASSERT_EQ(D->Pieces.size(), 2u + 6 + 3 + 4 + 6 + 2);
    ExpectPieces({D->Pieces.begin(), D->Pieces.begin() + 3}, {{-5.99, 1, 2}, {-4.98, 1, 2}, {-3.95, 1, 2}});
    ExpectPieces({D->Pieces.begin() + 11, D->Pieces.begin() + 15}, {{5.2, 1, 2}, {6.21, 1, 2}, {7.22, 1, 2}, {8.23, 1, 2}});
    ExpectPieces({D->Pieces.end() - 2, D->Pieces.end()}, {{15.36, 1, 2}, {16.37, 1, 2}});
    EXPECT_EQ(TextCount(QStringLiteral("A236")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("A255")), 0);
    // Equal heads that are not raised carry no wing-block mark at the right end; the left one does.
    EXPECT_EQ(TextCount(QStringLiteral("A293")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("Бетон B20")), 1);

    // A count of 0 draws no links.
    D->ForceLaidOut({{3.02, 0, 0}});
    North();
    EXPECT_EQ(D->Pieces.size(), 2u + 6 + 6 + 2);
}

// A raised inlet head on the left of a level pipe: start links as high as the head, the roof transition
// down to the hole height, the marks of the selector-1 row; the right head of type 0 differs from it, so
// its wing block carries the ordinary link's mark.
TEST_F(BoxNorthernLongSectionTest, ARaisedHeadKeepsItsHeightOverTheStartLinks) {
    SetHeads(2.5);
    D->ForceHeads(1, 0);
    D->ForceLaidOut({{3.02, 1, 0}});
    North(0.01);
    ExpectPieces(D->Pieces, {{-5.49, 1, 2.5}, {-4.48, 1, 2.5}, {-3.45, 1, 2}, {-2.44, 1, 2}, {-1.43, 1, 2},
                             {-0.4, 1, 2}, {0.61, 1, 2}});
    EXPECT_EQ(TextCount(QStringLiteral("B312")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("B293")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("A293")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("A312")), 0);
    // The transition: 0.15 long at the head's height, reaching 0.15 + 0.5 at the hole's, 3.02 from the
    // wing block at −6.5 (level pipe, 10 mm per metre).
    const auto transitions = Hatches(1, -std::numbers::pi / 4);
    std::vector<std::vector<TCadPos>> roofs;
    for (const auto& h : transitions)
        if (h.size() == 4 && std::fabs(h[0].Y - h[1].Y) < 1e-9 && std::fabs(h[0].Y - h[2].Y - 5) < 1e-9)
            roofs.push_back(h);
    ASSERT_EQ(roofs.size(), 1u);
    EXPECT_NEAR(roofs[0][1].X - roofs[0][0].X, 1.5, 1e-9);
    EXPECT_NEAR(roofs[0][2].X - roofs[0][0].X, 6.5, 1e-9);
    EXPECT_NEAR(roofs[0][3].X - roofs[0][0].X, 0, 1e-9);

    // Raised on the right instead (a falling pipe keeps the inlet on the left, so give the outlet type 1).
    D->ForceHeads(0, 1);
    North(0.01);
    EXPECT_NEAR(D->Pieces.front()[2], 2.0, 1e-9);
    EXPECT_NEAR(D->Pieces.back()[2], 2.5, 1e-9);
    EXPECT_EQ(TextCount(QStringLiteral("B312")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("B293")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("A293")), 1);
}

// Gradient −5: the inlet head (type 1, 3.5 m, footing 0.4 + 3.12 deep) on the left; gradient 5: the outlet
// head (type 0, 3.0 m, footing 0.3 + 3.12) on the left. Each footing fill reaches 0.5 beyond the head's
// outer end at its bottom.
TEST_F(BoxNorthernLongSectionTest, HeadsAndFootingsByGradient) {
    SetHeads(2.5);
    D->ForceHeads(1, 0);
    D->ForceLaidOut({{3.02, 1, 0}});
    struct Case {
        double Gradient, LeftLength, LeftDepth, RightLength, RightDepth;
    };
    for (const Case& c : {Case{-5, 3.5, 3.52, 3.0, 3.42}, Case{5, 3.0, 3.42, 3.5, 3.52}, Case{0, 3.5, 3.52, 3.0, 3.42}}) {
        SCOPED_TRACE(c.Gradient);
        D->Gradient = c.Gradient;
        North(0.01);
        const double s = c.Gradient / 1000, P = std::sqrt(1 + s * s);
        // The fills: the left pad and footing, the beddings, the right pad and footing.
        const auto fills = CallsNamed("HatchFromFile");
        ASSERT_EQ(fills.size(), 2u + 1 + 1 + 1 + 2);
        const TDwgMakerCall& l = *fills[1];
        const TDwgMakerCall& r = *fills.back();
        // Points 1 and 2 at the footing's depth, 2 and 3 at the head's inner end: Df − D and g124 + 0.5.
        EXPECT_NEAR((l.Args[7] - l.Args[5]) * P / 10, c.LeftDepth - 2.0, 1e-9);
        EXPECT_NEAR((l.Args[4] - l.Args[2]) * P / 10, c.LeftLength + 0.5, 1e-9);
        EXPECT_NEAR((r.Args[7] - r.Args[5]) * P / 10, c.RightDepth - 2.0, 1e-9);
        EXPECT_NEAR((r.Args[2] - r.Args[4]) * P / 10, c.RightLength + 0.5, 1e-9);
        // The wing block's start: the left head's length behind the pipe end at −10.
        // The first step's strip starts the left head's length behind the pipe end at −10 on the foundation
        // cursor, (0.02 + the inlet head's slab 0.4)·s/P ahead.
        EXPECT_NEAR(D->Strips.front()[1], -10 + c.LeftLength + 0.42 * s / P, 1e-9);
    }
}

// At 1:10 every link's centre gets its mark, except within a metre of the road axis: the left pipe end at
// −9.57 puts one centre on −1 exactly and the next at 0.03, at −8.6 one at −0.03 and the next on 1.
TEST_F(BoxNorthernLongSectionTest, NoLevelMarkWithinAMetreOfTheAxis) {
    SetHeads(2.5);
    D->ForceLaidOut({{3.02, 2, 0}});
    struct Case {
        double InletEnd;
        std::vector<double> Centres;
    };
    for (const Case& c : {Case{9.57, {-5.06, -4.05, -3.02, -2.01, 1.04, 2.05, 3.08, 4.09}},
                          Case{8.6, {-4.09, -3.08, -2.05, -1.04, 2.01, 3.02, 4.05, 5.06}}}) {
        SCOPED_TRACE(c.InletEnd);
        D->InletEnd = c.InletEnd;
        const std::vector<TCadPos> marks = NorthMarks(0.1);
        ASSERT_EQ(marks.size(), c.Centres.size());
        for (size_t i = 0; i < marks.size(); ++i)
            EXPECT_NEAR(marks[i].X - marks[0].X, 100 * (c.Centres[i] - c.Centres[0]), 1e-6) << i;
    }
}

TEST_F(BoxNorthernLongSectionTest, AnUnknownSectionLengthStopsAfterWhatWasDrawn) {
    SetHeads(2.5);
    D->ForceLaidOut({{3.02, 1, 0}, {4.5, 1, 0}});
    EXPECT_EQ(ErrorOf([&] { North(); }), "Секций длиной 4.5 не существует");
    // The start links and the first section.
    EXPECT_EQ(D->Pieces.size(), 2u + 3);
    EXPECT_EQ(StripDepths(), (std::vector<double>{3.0, 2.5}));
}

// Both heads kept (not dismantled, a block of 1 m): hatched as existing, no pads, footings or wing-block
// marks, no steps; the raised left head's start links still carry the selector-1 row's mark.
TEST_F(BoxNorthernLongSectionTest, AReconstructionKeepingTheHeads) {
    SetHeads(0.9);
    D->ForceHeads(1, 0);
    D->ForceLaidOut({{-3.02, 1, 0}, {3.02, 1, 0}});
    D->Reconstruction = true;
    D->DismantleHeads = false;
    D->HeadBlock = 1.0;
    D->LeftKept = 3.0;
    D->RightKept = 3.0;
    North();
    EXPECT_EQ(HatchCount(3), 2);
    // The middle bedding in its two parts, and no other fill.
    EXPECT_EQ(D->Concrete.size(), 2u);
    EXPECT_EQ(CallsNamed("HatchFromFile").size(), 2u);
    EXPECT_EQ(StripDepths(), (std::vector<double>{0.9, 0.9}));
    EXPECT_EQ(TextCount(QStringLiteral("B312")), 0);
    EXPECT_EQ(TextCount(QStringLiteral("A293")), 0);
    EXPECT_EQ(TextCount(QStringLiteral("B293")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("B236")), 0);
    // The steps skipped leave the positions where they were: the left section from the wing block's start
    // (3.5 m behind −10), the right one behind the retained pipe, the end links before the right wing block.
    ExpectPieces(D->Pieces, {{-5.49, 1, 2.5}, {-4.48, 1, 2.5}, {-6.5, 1, 2}, {-5.49, 1, 2}, {-4.48, 1, 2},
                             {3.03, 1, 2}, {4.04, 1, 2}, {5.05, 1, 2}, {3.03, 1, 2}, {4.04, 1, 2}});

    // Dismantled, both heads get their pads and footings and the steps come back.
    D->DismantleHeads = true;
    North();
    EXPECT_EQ(HatchCount(3), 0);
    EXPECT_EQ(StripDepths(), (std::vector<double>{3.0, 2.0, 1.2, 0.9, 0.9, 1.2, 2.0, 3.0}));
    EXPECT_EQ(TextCount(QStringLiteral("B312")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("B236")), 1);
}
