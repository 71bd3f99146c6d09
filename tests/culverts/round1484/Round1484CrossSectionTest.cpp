// The cross-section of the round pipe of series 1484, recorded call by call after the inherited
// captions. The fixture's head rows are given openings as wide as the pipe and, on foundation type 0,
// sizes of a real row (bedding 0.15 m high, 0.75 m wide at the bottom, spacing D + 0.46, footing 2.11 m
// long and 1.4 m deep, portal 1.71 m, step 0.5 m), so that the bedding arcs exist.
#include "Round1484DrawingFixture.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/drawing/DwgMaker.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace round1484test;
using familytest::TRecordedDrawing;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

int Texts(const TCalls& calls, const QString& text) {
    return int(drawingcalls::TextsOf(calls, text).size());
}

class Round1484CrossSectionTest : public roundtest::THatsEnvironment, protected TRecordedDrawing {
protected:
    TProject1484 Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestConstruction1484 Construction;
    TTestVariant1484* V = nullptr;

    void SetUp() override {
        roundtest::THatsEnvironment::SetUp();
        BuildTree1484(Construction);
        familytest::AddRoadEmbankment(*Culvert, 108);
        Culvert->SetFrostZone(0);
        V = static_cast<TTestVariant1484*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Channel = 100;
        V->Frost = 0;
        StartRecording();
    }
    // Holes lines of D on foundation Basis of the build, inlet head Inlet; the openings as wide as D (a
    // raised head's 0.25 m wider) and type 0's rows made real.
    void Make(uint8_t kind, int32_t basis, int32_t holes, double d, int32_t inlet = 0) {
        for (int32_t head : {0, 1}) {
            SetHeadValues(Construction, kind, head, basis, {{28, d + 0.25 * head}});
            if (basis == 0)
                SetHeadValues(Construction, kind, head, 0,
                              {{36, 0.75}, {44, 0.15}, {52, d + 0.46}, {68, 2.11}, {76, 1.4}, {108, 1.71},
                               {132, 0.5}, {140, 0.15}});
        }
        V->Force(kind, basis, holes, d, inlet, inlet);
        familytest::LevelWithoutPitching(*V, 12, 12, {{2.01, 1, 0}});
    }
    // What the series adds at 1:20, and the frame it leaves.
    TCalls Own(TCadFrame& rect, double scale = 0.05) {
        Calls.clear();
        V->TCulvertVariant::DrawCrossSection(*Maker, rect, 0, 0, scale);
        const size_t n = Calls.size();
        Calls.clear();
        V->DrawCrossSection(*Maker, rect, 0, 0, scale);
        return {Calls.begin() + std::ptrdiff_t(std::min(n, Calls.size())), Calls.end()};
    }
    TCalls Own() {
        TCadFrame rect{};
        return Own(rect);
    }
};

// One line lies on the centre line and is drawn as the centre case: half rings (the ordinary outer one
// left, the head's two right), no filler, no spacing and no closing lines.
TEST_F(Round1484CrossSectionTest, OneLineIsTheCentreCase) {
    Make(0, 1, 1, 1.0);
    const TCalls calls = Own();
    const auto arcs = Named(calls, "Arc");
    ASSERT_EQ(arcs.size(), 3u);
    EXPECT_EQ(arcs[0]->Args[3], 90);
    EXPECT_EQ(arcs[0]->Args[4], 270);
    EXPECT_EQ(arcs[1]->Args[3], -90);
    EXPECT_EQ(arcs[2]->Args[4], 90);
    EXPECT_EQ(Texts(calls, QStringLiteral("Бетон B20")), 0);
    EXPECT_EQ(Texts(calls, QStringLiteral("1460")), 0);
    // The normal head's text E on the ordinary ring, the wall 0.12 of type 1.
    EXPECT_EQ(Texts(calls, QStringLiteral("1000")), 1);
    EXPECT_EQ(Texts(calls, QStringLiteral("120")), 1);
}

// The filler's material and label by foundation type and diameter, with the spacing written once.
TEST_F(Round1484CrossSectionTest, FillerMaterialByTypeAndDiameter) {
    struct TCase {
        uint8_t Kind;
        int32_t Basis;
        double D;
        std::vector<QString> Labels;
        int Files; // fills with the concrete hatch file without an outline (the filler's parts)
    };
    const TCase cases[] = {
        {0, 0, 0.75, {"Гравийно-песчаная", "смесь", "Бетон B20 на длину", "первого звена"}, 1},
        {0, 0, 1.0, {"Гравийно-песчаная смесь"}, 1},
        {0, 1, 1.0, {"Бетон B20"}, 0},
        {0, 3, 1.25, {"Бетон B20"}, 0},
        {1, 2, 1.0, {"Бетон B20"}, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.Kind).arg(c.Basis).arg(c.D).toStdString());
        Make(c.Kind, c.Basis, 2, c.D);
        const TCalls calls = Own();
        for (const QString& label : c.Labels)
            EXPECT_EQ(Texts(calls, label), 1) << label.toStdString();
        // The filler's own fills have no outline drawn just before them.
        int files = 0;
        for (size_t k = 0; k < calls.size(); ++k)
            files += QLatin1String(calls[k].Name) == QLatin1String("HatchFromFile") &&
                     (k == 0 || QLatin1String(calls[k - 1].Name) != QLatin1String("Polyline"));
        EXPECT_EQ(files, c.Files);
        const double s = c.Basis == 0 ? c.D + 0.46 : c.Basis >= 2 ? 0.6 : 0.52;
        EXPECT_EQ(Texts(calls, QString::number(std::lround(s * 1000))), 1);
    }
}

// Two lines of 0.75 m on type 0: the gravel-sand part left of the centre line ends on it, at the
// bedding's top and at the ordinary ring's top; the concrete part right of it starts there.
TEST_F(Round1484CrossSectionTest, SmallPipeFillerSplitAtTheCentre) {
    Make(0, 0, 2, 0.75);
    const TCalls calls = Own();
    const auto axes = Named(calls, "Line");
    std::vector<const TDwgMakerCall*> fills;
    for (size_t k = 0; k < calls.size(); ++k)
        if (QLatin1String(calls[k].Name) == QLatin1String("HatchFromFile") &&
            QLatin1String(calls[k - 1].Name) != QLatin1String("Polyline"))
            fills.push_back(&calls[k]);
    ASSERT_EQ(fills.size(), 1u);
    const auto& left = fills[0]->Args;
    const size_t points = (left.size() - 2) / 2;
    ASSERT_GE(points, 4u);
    // The last two points stand on the centre line: the bedding top 0.15 and the ring's top 0.75 + 0.1
    // above the ground line, at 1:20.
    const double xm = left[2 * (points - 1)];
    EXPECT_NEAR(left[2 * (points - 2)], xm, 1e-9);
    EXPECT_NEAR(left[2 * (points - 1) + 1] - left[2 * (points - 2) + 1], (0.85 - 0.15) * 50, 1e-9);
    const auto concrete = Hatches(calls, 1, Pi / 4);
    bool startsAtCentre = false;
    for (const auto* c : concrete)
        startsAtCentre = startsAtCentre || (std::fabs(c->Args[0] - xm) < 1e-9 &&
                                            std::fabs(c->Args[1] - left[2 * (points - 1) + 1]) < 1e-9);
    EXPECT_TRUE(startsAtCentre);
    (void)axes;
}

// Three lines on type 0: the left part of the filler is filled with the hatch file when the middle line
// is reached, its last point the middle ring's top; the middle line is a centre case.
TEST_F(Round1484CrossSectionTest, ThreeLinesCloseTheLeftFillerAtTheMiddle) {
    Make(0, 0, 3, 1.0);
    const TCalls calls = Own();
    ASSERT_EQ(Named(calls, "Arc").size(), 3u);
    const double xm = Named(calls, "Arc")[0]->Args[0];
    std::vector<const TDwgMakerCall*> fills;
    for (size_t k = 1; k < calls.size(); ++k)
        if (QLatin1String(calls[k].Name) == QLatin1String("HatchFromFile") &&
            QLatin1String(calls[k - 1].Name) != QLatin1String("Polyline"))
            fills.push_back(&calls[k]);
    ASSERT_EQ(fills.size(), 2u);
    const auto& first = fills[0]->Args;
    const size_t points = (first.size() - 2) / 2;
    EXPECT_NEAR(first[2 * (points - 1)], xm, 1e-9);
    // The apex: 2r + v + U above the ground line with U 0 on type 0; the ring's top 2r + v.
    EXPECT_NEAR(first[1], first[2 * (points - 1) + 1], 1e-9);
}

// A raised head: right rings of E, left of D; the centre line shows the radii E/2 and r.
TEST_F(Round1484CrossSectionTest, RaisedHeadRadii) {
    Make(0, 1, 3, 1.0, 1);
    const TCalls calls = Own();
    EXPECT_EQ(Texts(calls, QStringLiteral("625")), 1); // E/2 = 1.25/2
    EXPECT_EQ(Texts(calls, QStringLiteral("500")), 1); // r
    // The left line's D, the right line's E and D.
    EXPECT_EQ(Texts(calls, QStringLiteral("1000")), 2);
    EXPECT_EQ(Texts(calls, QStringLiteral("1250")), 1);
}

// The lower slabs: type 2 under every line; the railway's type 1 under right lines and the right half of
// a centre line only.
TEST_F(Round1484CrossSectionTest, LowerSlabs) {
    struct TCase {
        int32_t Basis, Holes;
        std::vector<double> Widths; // m, at 1:20
    };
    // Type 2's slab 0.52 wide (its field at 52); type 1's 0.44 + 0.1.
    const TCase cases[] = {{2, 2, {0.52, 0.52}}, {1, 2, {0.54}}, {1, 3, {0.27, 0.54}}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Basis * 10 + c.Holes);
        Make(1, c.Basis, c.Holes, 1.0);
        const TCalls calls = Own();
        std::vector<double> widths;
        for (const auto* h : Hatches(calls, 1, Pi / 4))
            if (h->Args.size() == 4 * 2 + 3 && std::fabs(h->Args[1] - h->Args[5] - 0.5 * 50) < 1e-9)
                widths.push_back(std::round((h->Args[2] - h->Args[0]) / 50 * 1000) / 1000);
        EXPECT_EQ(widths, c.Widths);
    }
}

// The footing depth is the larger of the row's and frost + 0.25: the frame's bottom goes down by it;
// chords of about a millimetre (rings: half a millimetre inside).
TEST_F(Round1484CrossSectionTest, FootingDepthAndChords) {
    SetHeadValues(Construction, 0, 0, 1, {{84, 1.5}});
    Make(0, 1, 2, 1.0);
    Culvert->SetFrostZone(1.6);
    TCadFrame base{}, rect{};
    V->TCulvertVariant::DrawCrossSection(*Maker, base, 0, 0, 0.05);
    const TCalls calls = Own(rect);
    EXPECT_NEAR(base.Bottom - rect.Bottom, 1.85 * 50, 1e-9);
    EXPECT_EQ(rect.Top, base.Top);
    // The left ring (outer 0.62, inner 0.5 m at 50 mm/m): 2·⌈π·31⌉ + 1 and 2·⌈2π·25⌉ + 1 points; the
    // right one (E 1.0): 2·⌈π·31⌉ + 1 and 2·⌈π·50⌉ + 1.
    const auto rings = Hatches(calls, 1, Pi / 4);
    ASSERT_GE(rings.size(), 2u);
    const size_t outer = 2 * size_t(std::ceil(Pi * 31)) + 1;
    EXPECT_EQ((rings[0]->Args.size() - 3) / 2, outer + 2 * size_t(std::ceil(2 * Pi * 25)) + 1);
    EXPECT_EQ((rings[1]->Args.size() - 3) / 2, outer + 2 * size_t(std::ceil(Pi * 50)) + 1);
    // The cradle of the left line: the bottom arc between the bedding lines, ⌈2φ·ρ·S⌉ chords with
    // sin φ = (0.5 − 0.2) / 0.62, and its four corners.
    const auto cradles = Hatches(calls, 1, -Pi / 4);
    ASSERT_FALSE(cradles.empty());
    const double phi = std::asin(0.3 / 0.62);
    EXPECT_EQ((cradles[0]->Args.size() - 3) / 2, size_t(std::ceil(2 * phi * 0.62 * 50)) + 1 + 4);
}

// A bedding higher than the ring has no angle: the drawing raises instead of drawing NaN.
TEST_F(Round1484CrossSectionTest, BeddingAboveTheRingRaises) {
    Make(0, 1, 1, 1.0);
    SetHeadValues(Construction, 0, 0, 1, {{20, 2.0}});
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawCrossSection(*Maker, rect, 0, 0, 0.05); }),
              culvertsmsg::BadData().toStdString());
}

} // namespace
