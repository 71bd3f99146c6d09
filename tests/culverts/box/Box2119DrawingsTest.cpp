// The drawings of the box culvert of series 2119, tested by where they put things: the links, strips,
// element rows and concrete outlines a view asks of the variant's primitives, and the builder's calls.
#include "Box2119Fixture.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include "culverts/model/CulvertsCulvert.h"
#include "orvicad/core/PosArray.h"

#include <QtEndian>
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

using namespace boxtest;
using testsupport::ErrorOf;

namespace {

// A series 2119 variant whose drawing primitives record what they are asked, with each side's
// reconstruction answers as knobs.
class TDrawn2119Variant : public TKnob2119Variant {
public:
    using TKnob2119Variant::TKnob2119Variant;

    // Links (u, length, clear height, slab), strips (u, length, thickness), element rows (count, sheet x,
    // length, overall width), concrete outlines.
    std::vector<std::array<double, 4>> Links;
    std::vector<std::array<double, 3>> Strips;
    std::vector<std::array<double, 4>> Rows;
    std::vector<std::vector<TCadPos>> Concrete;

    std::optional<bool> Reconstruction;
    bool KeepLeftWings = false, KeepRightWings = false, KeepHeads = false;

    void DrawPipeSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b, double s,
                                      double d0, double wall, double len, double height) override {
        Links.push_back({d0, len, height, wall});
        TKnob2119Variant::DrawPipeSectionInLongSection(maker, x0, y0, kx, ky, b, s, d0, wall, len, height);
    }
    void DrawHatchedStrip(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b, double s, double d0,
                          double len, double thickness, double hatchAngle) override {
        Strips.push_back({d0, len, thickness});
        TKnob2119Variant::DrawHatchedStrip(maker, x0, y0, kx, ky, b, s, d0, len, thickness, hatchAngle);
    }
    void DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx, double ky, double d0,
                        double s, double len, double totalWidth, double width1, double width2, double wall,
                        double xMin, double xMax) override {
        Rows.push_back({double(count), x0, len, totalWidth});
        TKnob2119Variant::DrawElementRow(maker, count, x0, y0, kx, ky, d0, s, len, totalWidth, width1, width2, wall,
                                         xMin, xMax);
    }
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        std::vector<TCadPos> points;
        for (int32_t i = 0; i < outline.RowCount(); ++i)
            points.push_back(outline.GetPos(i));
        Concrete.push_back(points);
        maker.Polyline(outline, true, 0);
    }
    bool IsReconstruction() override {
        return Reconstruction ? *Reconstruction : TKnob2119Variant::IsReconstruction();
    }
    bool GetDismantleLeftWing() override { return !KeepHeads; }
    bool GetDismantleRightWing() override { return !KeepHeads; }
    double GetLeftWingBlockLength() override { return KeepHeads ? 1.0 : 0.0; }
    double GetRightWingBlockLength() override { return KeepHeads ? 1.0 : 0.0; }
    bool GetDismantleLeftPortal() override { return !KeepLeftWings; }
    bool GetDismantleRightPortal() override { return !KeepRightWings; }
    double GetLeftPortalBlockLength() override { return KeepLeftWings ? 1.0 : 0.0; }
    double GetRightPortalBlockLength() override { return KeepRightWings ? 1.0 : 0.0; }

    void ClearRecords() {
        Links.clear();
        Strips.clear();
        Rows.clear();
        Concrete.clear();
    }
};

// The test rows: walls 0.3 (foundation row and heads), link slabs 0.25 (the foundation row's F), tall head
// links' slab 0.35, the end sections' 0.3; heads 2.0 long (type 0) or 2.5 (type 1, raised: its end section
// 2.5 high), their footings 1.5 deep and the excavation 3.0 wide.
QByteArray HeadRow(int32_t n, double w, double h, int32_t type) {
    QByteArray row = HoleRow(188, n, w, h, 10, {});
    const double overall = n * w + (n + 1) * 0.3;
    const std::vector<std::pair<int32_t, double>> values = {
        {28, 0.3},           {36, 0.35},          {44, 0.3},
        {52, 3.0},           {60, 1.5},           {68, overall + 3.0},
        {76, overall},       {84, w + 0.3},       {92, overall + 0.4},
        {100, 3.0},          {108, 0.5},          {116, overall + 0.6},
        {124, overall + 0.8}, {148, 4.0},         {156, type ? 2.5 : 2.0},
        {164, 1.0},          {172, 3.4},          {180, type ? 2.5 : (w > 2.5 ? 2.5 : 2.0)}};
    for (const auto& [offset, value] : values)
        qToLittleEndian<double>(value, row.data() + offset);
    return row;
}

class Box2119DrawingsTest : public Box2119Fixture, public familytest::TRecordedDrawing {
protected:
    TDrawn2119Variant* D = nullptr;

    void SetUp() override {
        Box2119Fixture::SetUp();
        auto* foundations = Node(Construction(), boxguids::Foundations);
        auto* sections = Node(Construction(), boxguids::PipeSections);
        auto* heads = Node(Construction(), boxguids::Heads);
        const std::vector<std::array<double, 3>> holes = {{1, 2.0, 2.0}, {1, 2.5, 2.0}, {1, 2.8, 2.0},
                                                          {1, 3.0, 2.5}, {2, 2.5, 2.0}, {2, 3.0, 2.5}};
        for (int32_t basis : {1, 3}) {
            std::vector<QByteArray> found, section[2], head[2];
            for (const auto& [n, w, h] : holes) {
                QByteArray f = HoleRow(318, int32_t(n), w, h, 10, {});
                qToLittleEndian<double>(0.3, f.data() + 28);
                qToLittleEndian<double>(0.25, f.data() + 36);
                for (int32_t k = 0; k < 6; ++k)
                    PutBlockEntry(f, 204 + 19 * k, ("F" + std::to_string(k)).c_str(), 1);
                found.push_back(f);
                for (int32_t branch : {0, 1}) {
                    QByteArray s = HoleRow(369, int32_t(n), w, h, 10, {});
                    PutBlockEntry(s, 255, ("P" + std::to_string(branch)).c_str(), 1);
                    PutBlockEntry(s, 331, "W1", 1);
                    PutBlockEntry(s, 350, "W2", 1);
                    section[branch].push_back(s);
                    head[branch].push_back(HeadRow(int32_t(n), w, h, branch));
                }
            }
            AddGroup(*foundations, boxguids::FoundationTypes[basis], 318, found);
            for (int32_t branch : {0, 1}) {
                AddGroup(*Node(*sections, boxguids::Branches[branch]), boxguids::FoundationTypes[basis], 369,
                         section[branch]);
                AddGroup(*Node(*heads, boxguids::Branches[branch]), boxguids::FoundationTypes[basis], 188,
                         head[branch]);
            }
        }
        familytest::AddRoadEmbankment(*Culvert, 106);
        D = Culvert->GetVariants().AddVariantOf<TDrawn2119Variant>();
        D->SetConstruction(&Construction());
        D->ForceHole(1, 2.5, 2.0);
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

    void Clear() {
        D->ClearRecords();
        Calls.clear();
    }
    void LongSection() {
        Clear();
        TCadFrame rect{};
        D->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01);
    }
    TCadFrame Plan() {
        Clear();
        TCadFrame rect{};
        D->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect);
        return rect;
    }
    void Facade() {
        Clear();
        TCadFrame rect{};
        D->DrawInletFacade(*Maker, rect, 0, 0, 0.01);
    }
    TCadFrame CrossSection() {
        Clear();
        TCadFrame rect{};
        D->DrawCrossSection(*Maker, rect, 0, 0, 0.01);
        return rect;
    }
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
    // The thicknesses (or lengths) of the strips of a thickness.
    std::vector<double> StripLengths(double thickness) const {
        std::vector<double> lengths;
        for (const auto& s : D->Strips)
            if (std::fabs(s[2] - thickness) < 1e-9)
                lengths.push_back(s[1]);
        return lengths;
    }
};

using TLink = std::array<double, 4>;

void ExpectLinks(const std::vector<TLink>& actual, const std::vector<TLink>& expected) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        for (size_t j = 0; j < 4; ++j)
            EXPECT_NEAR(actual[i][j], expected[i][j], 1e-9) << "link " << i << " value " << j;
}

} // namespace

// ------------------------------------------------------------------------------ longitudinal section

TEST_F(Box2119DrawingsTest, LongSectionWithoutDesignPointsDrawsNothing) {
    D->ForceLaidOut({{3.02, 1, 0}});
    Culvert->ClearFgSection();
    LongSection();
    EXPECT_TRUE(Calls.empty());
}

// The left pipe end at −10, heads 2.0 long (2.5 raised): the end section from −8 (−7.5), the head links
// behind it; a 3.02 section between the head links.
TEST_F(Box2119DrawingsTest, HeadLinksByWidthAndHeadType) {
    struct Case {
        double Width, Height;
        int32_t Inlet;
        std::vector<TLink> Links;
    };
    const std::vector<Case> cases = {
        // W 2.5, heads 0: a single 2.0 head link of the sections' slab at each end.
        {2.5, 2.0, 0, {{-6.965, 2, 2, 0.25}, {-4.93, 1, 2, 0.25}, {-3.91, 2, 2, 0.25}, {-1.875, 2, 2, 0.25}}},
        // W 3.0: pairs of tall links with the tall slab.
        {3.0, 2.5, 0, {{-6.97, 1, 2.5, 0.35}, {-5.96, 1, 2.5, 0.35}, {-4.93, 1, 2.5, 0.25}, {-3.92, 1, 2.5, 0.25},
                       {-2.91, 1, 2.5, 0.25}, {-1.88, 1, 2.5, 0.35}, {-0.87, 1, 2.5, 0.35}}},
        // W 2.8 with a raised inlet head on the left: its pair takes the end section's slab.
        {2.8, 2.0, 1, {{-6.47, 1, 2.5, 0.3}, {-5.46, 1, 2.5, 0.3}, {-4.43, 1, 2, 0.25}, {-3.42, 1, 2, 0.25},
                       {-2.41, 1, 2, 0.25}, {-1.375, 2, 2, 0.25}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        D->ForceHole(1, c.Width, c.Height);
        D->ForceHeads(c.Inlet, 0);
        D->ForceLaidOut({{3.02, 1, 0}});
        LongSection();
        ExpectLinks(D->Links, c.Links);
        EXPECT_EQ(TextCount(QStringLiteral("P1")), c.Width < 3.0 && c.Inlet == 1 ? 1 : 0);
    }
}

// Foundation type 1: blocks 2.01 under the head links, 1.25, 1.5 and 1.25 under a 4.03 section with the
// marks of the 1.25 and the 1.5 blocks; the end sections' blocks 1.0 long and 1.5 thick.
TEST_F(Box2119DrawingsTest, PrecastFoundationBlocksUnderAFourMetreSection) {
    D->ForceBasisType(1);
    D->ForceLaidOut({{4.03, 2, 0}});
    LongSection();
    EXPECT_EQ(StripLengths(0.2), (std::vector<double>{2.01, 1.25, 1.5, 1.25, 1.25, 1.5, 1.25, 2.01}));
    EXPECT_EQ(StripLengths(1.5), (std::vector<double>{1.0, 1.0}));
    EXPECT_EQ(TextCount(QStringLiteral("F3")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("F4")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("F5")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("F2")), 0);
    // The blocks follow each other from the head link's block at −6.97 (1.03 behind the end section at −8),
    // the right head link's block 0.03 behind the last section's.
    const std::vector<double> starts = {-6.97, -4.93, -3.665, -2.15, -0.87, 0.395, 1.91, 3.19};
    std::vector<double> actual;
    for (const auto& s : D->Strips)
        if (std::fabs(s[2] - 0.2) < 1e-9)
            actual.push_back(s[0]);
    ASSERT_EQ(actual.size(), starts.size());
    for (size_t i = 0; i < starts.size(); ++i)
        EXPECT_NEAR(actual[i] - actual[0], starts[i] - starts[0], 1e-9) << i;

    D->ForceBasisType(3);
    LongSection();
    EXPECT_EQ(StripLengths(0.2), std::vector<double>{});
    ASSERT_EQ(StripLengths(0.4).size(), 1u);
}

TEST_F(Box2119DrawingsTest, AnUnknownSectionLengthStopsTheSection) {
    for (const auto& [length, text] : {std::pair{5.0, "Секций длиной 5 не существует"},
                                       std::pair{2.0, "Секций длиной 2 не существует"}}) {
        D->ForceLaidOut({{3.02, 1, 0}, {length, 1, 0}});
        EXPECT_EQ(ErrorOf([&] { LongSection(); }), text);
        EXPECT_EQ(D->Links.size(), 1u + 2); // the left head link and the 3.02 section
        EXPECT_EQ(ErrorOf([&] { Plan(); }), text);
    }
}

// A reconstruction keeping the left wing set only: no left footing, head links or end-section block, but
// the right footing is drawn from the right head's row and closes the bedding.
TEST_F(Box2119DrawingsTest, KeepingOnlyTheLeftWingSetStillDrawsTheRightFooting) {
    D->Reconstruction = true;
    D->KeepLeftWings = true;
    D->LeftKept = 3.0;
    D->RightKept = 3.0;
    D->ForceLaidOut({{-3.02, 1, 0}, {3.02, 1, 0}});
    LongSection();
    EXPECT_EQ(StripLengths(1.5), std::vector<double>{1.0});
    // The left head's pad, the right part's bedding with the right footing, the right head's pad; the left
    // part, without a footing, has no bedding to close.
    ASSERT_EQ(D->Concrete.size(), 3u);
    EXPECT_EQ(D->Concrete[1].size(), 2u + 6);
    EXPECT_EQ(TextCount(QStringLiteral("1:0.75")), 1);
    EXPECT_EQ(D->Links.size(), 2u + 2 + 1); // two sections and the right head link
    // Both kept wing sets' end sections hatched as existing: here the left one only.
    int32_t kept = 0;
    for (const TDwgMakerCall* h : CallsNamed("Hatch"))
        kept += h->Args.size() >= 3 && int32_t(h->Args[h->Args.size() - 3]) == 3;
    EXPECT_EQ(kept, 1);
}

// ------------------------------------------------------------------------------------------------ plan

// A rising pipe, W 2.5, a raised inlet head only: the outlet head on the left with its one 2.0 row of head
// links, the inlet head on the right with two 1.0 rows.
TEST_F(Box2119DrawingsTest, PlanHeadLinkRowsByTheHeadOfEachEnd) {
    D->ForceHeads(1, 0);
    D->Gradient = 5;
    D->ForceLaidOut({{3.02, 1, 0}});
    Plan();
    const double R = std::sqrt(1 + 0.005 * 0.005);
    // The foundation strip, the left end section, the head links, the section, the right ones.
    std::vector<std::pair<double, double>> rows; // (length, overall width)
    for (const auto& r : D->Rows)
        rows.emplace_back(r[2], r[3]);
    const double overall = 2.5 + 0.6, bo = 2.5 + 0.6;
    const std::vector<std::pair<double, double>> expected = {
        {D->GetTotalLength() - 2.0 - 2.5, overall + 0.8}, {1.0, overall}, {2.0, bo}, {1.0, bo}, {2.0, bo},
        {1.0, bo}, {1.0, bo}, {1.0, overall}};
    ASSERT_EQ(rows.size(), expected.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_NEAR(rows[i].first, expected[i].first, 1e-9) << i;
        EXPECT_NEAR(rows[i].second, expected[i].second, 1e-9) << i;
    }
    // The rows follow each other along the pipe: 1.03 after the end section, the 2.0 link after a further
    // 0.005, the section after the link and its joint 0.035; the right pair 1.01 apart.
    auto gap = [&](size_t i, size_t j) { return (D->Rows[j][1] - D->Rows[i][1]) * R / 10; };
    EXPECT_NEAR(gap(1, 2), 1.035, 1e-9);
    EXPECT_NEAR(gap(2, 3), 2.035, 1e-9);
    EXPECT_NEAR(gap(3, 4), 1.02, 1e-9);
    EXPECT_NEAR(gap(4, 5), 2.03, 1e-9);
    EXPECT_NEAR(gap(5, 6), 1.01, 1e-9);
    EXPECT_NEAR(gap(6, 7), 1.03, 1e-9);
}

// ---------------------------------------------------------------------------------------------- facade

TEST_F(Box2119DrawingsTest, FacadeOpeningsAndTheRaisedTop) {
    struct Case {
        int32_t Holes;
        double Width, Height;
        int32_t Inlet;
        int32_t Texts2000, Texts2500, Raised;
    };
    // Two holes 2.5 under a raised head: the first opening the end section's 2.5, the second 2.0; both
    // with the raised top. Two holes 3.0: both 2.5 and no raised top; one hole 2.5 of a raised head.
    for (const Case& c : {Case{2, 2.5, 2.0, 1, 1, 1, 2}, Case{2, 3.0, 2.5, 1, 0, 2, 0}, Case{1, 2.5, 2.0, 1, 0, 1, 1},
                          Case{1, 3.0, 2.5, 1, 0, 1, 0}}) {
        SCOPED_TRACE(c.Width);
        D->ForceHole(c.Holes, c.Width, c.Height);
        D->ForceHeads(c.Inlet, 0);
        Facade();
        EXPECT_EQ(TextCount(QStringLiteral("2000")), c.Texts2000);
        EXPECT_EQ(TextCount(QStringLiteral("2500")), c.Texts2500);
        EXPECT_EQ(TextCount(QStringLiteral("500")), c.Raised);
        EXPECT_EQ(TextCount(QStringLiteral("W1")), 2);
        EXPECT_EQ(TextCount(QStringLiteral("P1")), 1);
        // The openings: open polylines of eight points.
        int32_t openings = 0;
        for (const TDwgMakerCall* p : CallsNamed("Polyline"))
            openings += p->Args.size() == 8 * 2 + 2;
        EXPECT_EQ(openings, c.Holes);
    }
}

// ------------------------------------------------------------------------------------------ cross-section

TEST_F(Box2119DrawingsTest, CrossSectionHolesAxesAndTheirDistance) {
    D->ForceHole(2, 3.0, 2.5);
    CrossSection();
    int32_t openings = 0;
    for (const TDwgMakerCall* p : CallsNamed("Polyline"))
        openings += p->Args.size() == 9 * 2 + 2;
    EXPECT_EQ(openings, 2);
    EXPECT_EQ(TextCount(QStringLiteral("3300")), 1); // the axes 3.0 + 0.3 apart
    EXPECT_EQ(TextCount(QStringLiteral("3000")), 3); // both clear widths and the excavation's bottom

    D->ForceHole(1, 3.0, 2.5);
    CrossSection();
    EXPECT_EQ(TextCount(QStringLiteral("3300")), 0);
    EXPECT_EQ(TextCount(QStringLiteral("300")), 1); // the wall
    EXPECT_EQ(TextCount(QStringLiteral("350")), 1); // the slab
}

// The levels of the heads' foundations (H7, H9) are the bottoms of the footings the section draws under the
// end sections: on the level pipe at 100 the footing depth 1.5 under the invert, or 0.25 below the frost,
// the deeper; the wall (0.3) lies over the footing, not under it.
TEST_F(Box2119DrawingsTest, HeadFoundationLevelsAreTheFootingsBottoms) {
    for (const auto& [frost, level] : {std::pair{0.0, 98.5}, std::pair{1.2, 98.5}, std::pair{2.0, 97.75}}) {
        SCOPED_TRACE(frost);
        Culvert->SetFrostZone(frost);
        EXPECT_NEAR(D->GetInletFoundationDepth(), level, 1e-9);
        EXPECT_NEAR(D->GetOutletFoundationDepth(), level, 1e-9);
    }
}

// The excavation 1.5 deep, or the frost's 0.25 deeper when that is more; the foundation by its type.
TEST_F(Box2119DrawingsTest, CrossSectionExcavationAndFoundation) {
    struct Case {
        double Frost;
        int32_t Basis;
        double Depth, Width, Thickness;
        const char* ThicknessText;
    };
    const double overall = 2.5 + 0.6;
    for (const Case& c : {Case{0.0, 3, 1.5, overall + 0.8, 0.4, "400"}, Case{2.0, 1, 2.25, overall + 0.6, 0.2, "200"}}) {
        SCOPED_TRACE(c.Frost);
        Culvert->SetFrostZone(c.Frost);
        D->ForceBasisType(c.Basis);
        TCadFrame base{};
        D->TCulvertVariant::DrawCrossSection(*Maker, base, 0, 0, 0.01);
        const TCadFrame rect = CrossSection();
        EXPECT_NEAR(base.Bottom - rect.Bottom, 10 * c.Depth, 1e-9);
        EXPECT_EQ(TextCount(QString::fromLatin1(c.ThicknessText)), 1);
        // The foundation: the outline hatched at −45°.
        int32_t found = 0;
        for (const TDwgMakerCall* h : CallsNamed("Hatch")) {
            const size_t n = h->Args.size();
            if (n != 4 * 2 + 3 || int32_t(h->Args[n - 3]) != 1 || std::fabs(h->Args[n - 1] + std::numbers::pi / 4) > 1e-12)
                continue;
            ++found;
            EXPECT_NEAR((h->Args[2] - h->Args[0]) / 10, c.Width, 1e-9);
            EXPECT_NEAR((h->Args[3] - h->Args[5]) / 10, c.Thickness, 1e-9);
        }
        EXPECT_EQ(found, 1);
        // The excavation below the foundation reaches the excavation's depth under the invert.
        ASSERT_EQ(D->Concrete.size(), 3u);
        double lowest = D->Concrete[2][0].Y, invert = D->Concrete[0][0].Y;
        for (const TCadPos& p : D->Concrete[2])
            lowest = std::min(lowest, p.Y);
        EXPECT_NEAR((invert - lowest) / 10, c.Depth, 1e-9);
    }
}

// A head row size that is not a number stops every view with the row's error; a plan head of no length,
// whose wings' flare it divides by, is refused too.
TEST_F(Box2119DrawingsTest, HeadRowsTheViewsCannotUseAreBadData) {
    auto* table = Construction().FindChild(boxguids::Heads)->FindChild(boxguids::Branches[0])->FindChild(
        boxguids::FoundationTypes[3]);
    D->ForceLaidOut({{3.02, 1, 0}});
    for (const auto& [offset, bad] : {std::pair{100, std::nan("")}, std::pair{164, HUGE_VAL}, std::pair{156, 0.0}}) {
        SCOPED_TRACE(offset);
        QByteArray row = HeadRow(1, 2.5, 2.0, 0);
        qToLittleEndian<double>(bad, row.data() + offset);
        auto rows = std::make_unique<TArray>(188, nullptr);
        rows->Add(row.constData());
        table->SetTable(std::move(rows));
        EXPECT_EQ(ErrorOf([&] { Plan(); }), "Неверно заданы данные");
        if (offset == 156)
            continue;
        EXPECT_EQ(ErrorOf([&] { LongSection(); }), "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { Facade(); }), "Неверно заданы данные");
        EXPECT_EQ(ErrorOf([&] { CrossSection(); }), "Неверно заданы данные");
    }
}

// Foundation type 1 in plan: the precast blocks' joints on both sides, from the foundation's edge out to the
// pipe's, at 0, 1.5, 1.52 and 3.02 into a 3.02 section and 0, 1.25, 1.265, 2.765, 2.78 and 4.03 into a 4.03 one.
TEST_F(Box2119DrawingsTest, PlanJointsOfThePrecastFoundation) {
    D->ForceBasisType(1);
    D->ForceLaidOut({{3.02, 1, 0}, {4.03, 1, 0}});
    Plan();
    const double foundation = 2.5 + 0.6 + 0.6, bo = 2.5 + 0.6;
    // Lines across from the foundation's edge to the pipe's (the end sections' edge lines are as long).
    std::vector<double> xs;
    for (const TDwgMakerCall* c : CallsNamed("Line"))
        if (std::fabs(c->Args[0] - c->Args[2]) < 1e-9 &&
            std::fabs(std::fabs(c->Args[3] - c->Args[1]) - 10 * (foundation - bo) / 2) < 1e-9)
            xs.push_back(c->Args[0]);
    std::sort(xs.begin(), xs.end());
    // Each on both sides: the left end section's, the ten joints, the right end section's.
    ASSERT_EQ(xs.size(), 2u * 12);
    std::vector<double> one;
    for (size_t i = 2; i + 2 < xs.size(); i += 2) {
        EXPECT_NEAR(xs[i], xs[i + 1], 1e-9);
        one.push_back((xs[i] - xs[2]) / 10);
    }
    const std::vector<double> expected = {0, 1.5, 1.52, 3.02, 3.05, 4.3, 4.315, 5.815, 5.83, 7.08};
    ASSERT_EQ(one.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(one[i], expected[i], 1e-9) << i;
}
