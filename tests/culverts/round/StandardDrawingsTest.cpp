// The standard round pipe's longitudinal section on the shipped library, recorded through the
// builder's observer: what the structure adds after the base drawing.
#include "StandardFixture.h"
#include "support/RecordedDrawing.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

using namespace roundtest;
using namespace familytest;
using testsupport::ErrorOf;

namespace {

class StandardDrawingsTest : public ::testing::Test, protected TRecordedDrawing {
protected:
    TRoundProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TStdTestVariant* V = nullptr;

    void SetUp() override {
        Project.Library = LoadStandardLibrary();
        Culvert = Culverts.AddCulvert();
        AddRoadEmbankment(*Culvert, 106);
        StartRecording();
    }
    // A normal-kind pipe of one 1.0 m line on foundation Basis, normal heads, level tray, the left end
    // 20 m and the right end 12 m from the axis, no pitching.
    TStdTestVariant* Make(int32_t basis, const TCulvertSegments& segments) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(
            Project.Library->FindChild(roundguids::RoundCulvertConstruction));
        V = static_cast<TStdTestVariant*>(construction->CreateVariant(Culvert->GetVariants()));
        V->Force(basis, 1, 1.0, 0, 0);
        V->ForceFill(5.0);
        V->PutChannel(100);
        LevelWithoutPitching(*V, 20, 12, segments);
        return V;
    }
    // The calls the base drawing makes, so that a test looks only at what follows them.
    size_t BaseCalls() {
        TCadFrame rect{};
        Calls.clear();
        V->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01);
        const size_t n = Calls.size();
        Calls.clear();
        return n;
    }
    std::vector<TDwgMakerCall> Own(size_t base) const {
        return {Calls.begin() + std::ptrdiff_t(std::min(base, Calls.size())), Calls.end()};
    }
    void Draw() {
        TCadFrame rect{};
        V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01);
    }
    // The "Text" calls whose text is a number: the tray level marks.
    // The abscissae of the level marks' arrows: the upright stroke each mark draws before its text.
    static std::vector<double> LevelMarkXs(const std::vector<TDwgMakerCall>& calls) {
        std::vector<double> xs;
        std::optional<double> stroke;
        for (const TDwgMakerCall& c : calls) {
            bool number = false;
            c.Text.toDouble(&number);
            if (QLatin1String(c.Name) == QLatin1String("Line") && c.Args.size() >= 4 && c.Args[0] == c.Args[2])
                stroke = c.Args[0];
            if (QLatin1String(c.Name) == QLatin1String("Text") && number && stroke)
                xs.push_back(*stroke);
        }
        return xs;
    }
    static int Texts(const std::vector<TDwgMakerCall>& calls, const QString& text) {
        int n = 0;
        for (const TDwgMakerCall& c : calls)
            n += c.Text == text;
        return n;
    }
};

TEST_F(StandardDrawingsTest, AnEmptyDesignSectionDrawsNothingNotEvenTheBase) {
    Make(1, {{4.01, 3, 0}});
    Culvert->ClearFgSection();
    TCadFrame rect{1, 2, 3, 4};
    V->DrawLongSection(*Maker, rect, 10, 20, 0.01, 0.01);
    EXPECT_TRUE(Calls.empty());
    EXPECT_EQ(rect.Left, 10);
    EXPECT_EQ(rect.Top, 20);
    EXPECT_EQ(rect.Right, 10);
    EXPECT_EQ(rect.Bottom, 20);
}

// Three 4.01 m sections: two links each, level marks at s + 1 and s + 3.01 of every section, the link
// and block marks only on the first.
TEST_F(StandardDrawingsTest, ThreeSectionsOfFourMetresTwoLinksEachAndMarksOnTheFirst) {
    Make(1, {{4.01, 3, 0}});
    const size_t base = BaseCalls();
    Draw();
    const std::vector<TDwgMakerCall> own = Own(base);
    const double g = 0.03, s1 = -20 + V->GetHeadSetback(0) + 1.7 + g;
    std::vector<std::pair<double, double>> expected;
    for (int k = 0; k < 3; ++k) {
        const double s = s1 + k * (4.01 + g);
        expected.emplace_back(s, 2);
        expected.emplace_back(s + 2.01, 2);
    }
    ASSERT_EQ(V->Links.size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) {
        EXPECT_NEAR(V->Links[k].first, expected[k].first, 1e-9) << k;
        EXPECT_EQ(V->Links[k].second, expected[k].second) << k;
    }
    // Marks: at 10 mm per metre the arrow stands at X0 + 10·s.
    const std::vector<double> xs = LevelMarkXs(own);
    ASSERT_EQ(xs.size(), 6u);
    for (size_t k = 0; k < xs.size(); ++k) {
        EXPECT_NEAR(xs[k] - xs[0], 10 * (expected[k].first - expected[0].first), 1e-6) << k;
    }
    TLibraryRow link(TRoundCulvertVariant::LinkRowSize);
    V->FindLinkRecord(link);
    const auto mark = [&](int index) {
        return CharFieldToStr(reinterpret_cast<const uint8_t*>(link.Bytes().constData()) + 252 + 19 * index,
                              15);
    };
    EXPECT_EQ(Texts(own, mark(2)), 1); // the 2 m link
    EXPECT_EQ(Texts(own, mark(3)), 1); // the blocks of its first part
    EXPECT_EQ(Texts(own, mark(4)), 1); // and of its second
}

TEST_F(StandardDrawingsTest, ShortSectionsAreDrawnAsThreeMetresAndTooLongOnesRaise) {
    Make(0, {{2.0, 1, 0}});
    Draw();
    ASSERT_EQ(V->Links.size(), 1u);
    EXPECT_EQ(V->Links[0].second, 3);

    Make(0, {{3.0, 1, 0}, {6.0, 1, 0}});
    Calls.clear();
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.01); }),
              std::string("Секций длиной 6 не существует"));
    EXPECT_EQ(V->Links.size(), 1u);
    EXPECT_FALSE(Calls.empty());
}

} // namespace

namespace {

// The points of a call whose arguments begin with a point list of Points points.
std::vector<TCadPos> PointsOf(const TDwgMakerCall& call, size_t trailing) {
    std::vector<TCadPos> points;
    for (size_t k = 0; k + 1 < call.Args.size() - trailing; k += 2)
        points.push_back({call.Args[k], call.Args[k + 1]});
    return points;
}

// The vertical extents of the outlines hatched with pattern 1 at Angle (mm on the sheet).
std::vector<double> HatchHeights(const std::vector<TDwgMakerCall>& calls, double angle) {
    std::vector<double> heights;
    for (const TDwgMakerCall& c : calls) {
        if (QLatin1String(c.Name) != QLatin1String("Hatch") || std::fabs(c.Args.back() - angle) > 1e-9)
            continue;
        double lo = 1e300, hi = -1e300;
        for (const TCadPos& p : PointsOf(c, 3)) {
            lo = std::min(lo, p.Y);
            hi = std::max(hi, p.Y);
        }
        heights.push_back(std::round((hi - lo) * 1000) / 1000);
    }
    return heights;
}

class StandardEndsTest : public StandardDrawingsTest {
protected:
    TStdTestVariant* MakeKind(const QUuid& guid, int32_t basis, int32_t holes) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(Project.Library->FindChild(guid));
        V = static_cast<TStdTestVariant*>(construction->CreateVariant(Culvert->GetVariants()));
        // The smallest diameter the kind offers for the foundation and lines.
        const auto sizes = construction->GetHoleHeights(holes, 0, 1.0 * holes, 5.0, basis, 0, false);
        EXPECT_FALSE(sizes.empty());
        const double d = sizes.empty() ? 1.0 : sizes.front();
        const auto heads = construction->GetHeadTypes(holes, 0, d, 1.0 * holes, 0, true, 0, false);
        const int32_t head = heads.empty() ? 0 : StrToHeadType(heads.front());
        V->Force(basis, holes, d, head, head);
        V->ForceFill(5.0);
        V->PutChannel(100);
        LevelWithoutPitching(*V, 20, 12, {{3.0, 2, 0}});
        return V;
    }
    double HeadValue(int32_t offset) {
        TLibraryRow row(TRoundCulvertVariant::HeadRowSize);
        V->FindHeadRecord(row, V->InletHeadType(), false);
        return row.Double(offset);
    }
    // Draws and returns the calls after the base drawing's.
    std::vector<TDwgMakerCall> DrawOwn() {
        const size_t base = BaseCalls();
        Draw();
        return Own(base);
    }
};

// The head foundation reaches the frost line: with frost + 0.25 above the footing depth + 0.01 it
// widens out to s0 − v at depth w + 1.2; otherwise it stops at the footing depth under the head.
TEST_F(StandardEndsTest, HeadFoundationFollowsTheFrostLine) {
    for (const bool deep : {true, false}) {
        SCOPED_TRACE(deep);
        MakeKind(roundguids::RoundCulvertConstruction, 1, 1);
        const double fd = HeadValue(28), wl = HeadValue(68), w = V->GetPipeRecordDimension();
        Culvert->SetFrostZone(deep ? fd + 0.5 : fd - 0.5);
        Calls.clear();
        const std::vector<TDwgMakerCall> own = DrawOwn();
        ASSERT_FALSE(own.empty());
        ASSERT_STREQ(own[0].Name, "Polyline"); // the left wing walls, from (s0, 0)
        const TCadPos s0 = PointsOf(own[0], 2)[0];
        // The foundation outline: the concrete fill of more than four points.
        std::vector<TCadPos> outline;
        for (const TDwgMakerCall& c : own)
            if (QLatin1String(c.Name) == QLatin1String("HatchFromFile") && PointsOf(c, 2).size() > 4) {
                outline = PointsOf(c, 2);
                break;
            }
        ASSERT_FALSE(outline.empty());
        double minX = 1e300, minY = 1e300;
        for (const TCadPos& p : outline) {
            minX = std::min(minX, p.X);
            minY = std::min(minY, p.Y);
        }
        const double m = deep ? fd + 0.75 : fd;
        EXPECT_NEAR(minY, s0.Y - 10 * m, 1e-6);
        EXPECT_NEAR(minX, deep ? s0.X - 10 * (m - (w + 1.2)) : s0.X + 10 * wl, 1e-6);
    }
}

// Railway kind on foundation type 1: two 0.7 m strips under each head link and no small block; the
// pit slopes' texts right-aligned at 53.13° on the left and left-aligned at −53.13° on the right.
TEST_F(StandardEndsTest, RailwayStripsAndTheSlopeTexts) {
    MakeKind(roundguids::RoundCulvertConstructionRailway, 1, 1);
    Culvert->SetFrostZone(0.5);
    const std::vector<TDwgMakerCall> own = DrawOwn();
    const std::vector<double> strips = HatchHeights(own, -std::numbers::pi / 4);
    EXPECT_EQ(std::count(strips.begin(), strips.end(), 7.0), 4);
    EXPECT_EQ(std::count(strips.begin(), strips.end(), 2.0), 4); // the two 3 m sections' blocks
    EXPECT_EQ(strips.size(), 8u);                                // no small block
    // Each 0.7 m strip is a course of the head foundation's blocks as long as the head link, 1.7 m, as
    // the block specification lists them.
    int32_t courses = 0;
    for (const TDwgMakerCall& c : own) {
        if (QLatin1String(c.Name) != QLatin1String("Hatch") || std::fabs(c.Args.back() + std::numbers::pi / 4) > 1e-9)
            continue;
        double left = 1e300, right = -1e300, lo = 1e300, hi = -1e300;
        for (const TCadPos& p : PointsOf(c, 3)) {
            left = std::min(left, p.X);
            right = std::max(right, p.X);
            lo = std::min(lo, p.Y);
            hi = std::max(hi, p.Y);
        }
        if (std::fabs(hi - lo - 7.0) > 0.05)
            continue;
        EXPECT_NEAR(right - left, 17.0, 1e-6);
        ++courses;
    }
    EXPECT_EQ(courses, 4);
    std::vector<TDwgMakerCall> slopes;
    for (const TDwgMakerCall& c : own)
        if (c.Text == QStringLiteral("1:0.75"))
            slopes.push_back(c);
    ASSERT_EQ(slopes.size(), 2u);
    EXPECT_EQ(slopes[0].Args[0], 2);
    EXPECT_NEAR(slopes[0].Args[4], 53.13, 0.005);
    EXPECT_EQ(slopes[1].Args[0], 0);
    EXPECT_NEAR(slopes[1].Args[4], -53.13, 0.005);
}

// Each pit slope's text stands in the soil beside its slope: its upper end (the left text's end, the right
// one's start) lies the text height and half a millimetre across the slope from the point where the slope
// meets the foundation's bottom, on the side away from the pit: (0.8, −0.6) times that for the left pit
// rising at 53.13°, (−0.8, −0.6) for the right one.
TEST_F(StandardEndsTest, PitSlopeTextsStandInTheSoilBesideTheirSlopes) {
    for (const int32_t basis : {1, 3}) {
        SCOPED_TRACE(basis);
        MakeKind(roundguids::RoundCulvertConstruction, basis, 1);
        Culvert->SetFrostZone(0.5);
        Calls.clear();
        const std::vector<TDwgMakerCall> own = DrawOwn();
        std::vector<TCadPos> fill;
        for (const TDwgMakerCall& c : own)
            if (QLatin1String(c.Name) == QLatin1String("HatchFromFile"))
                for (const TCadPos& p : PointsOf(c, 2))
                    fill.push_back(p);
        int found = 0;
        for (const TDwgMakerCall& c : own) {
            if (c.Text != QStringLiteral("1:0.75"))
                continue;
            const bool left = c.Args[0] == 2;
            const double off = c.Args[3] + 0.5;
            const TCadPos top{c.Args[1] - (left ? 0.8 : -0.8) * off, c.Args[2] + 0.6 * off};
            const bool onOutline = std::any_of(fill.begin(), fill.end(), [&](const TCadPos& p) {
                return std::fabs(p.X - top.X) < 1e-6 && std::fabs(p.Y - top.Y) < 1e-6;
            });
            EXPECT_TRUE(onOutline) << c.Args[1] << " " << c.Args[2];
            ++found;
        }
        EXPECT_EQ(found, 2);
    }
}

// Monolithic strips: 0.3 m for one line and 0.6 m for more under the head links and the run, 0.7 m for
// the railway kind along the run only.
TEST_F(StandardEndsTest, MonolithicStripsByKindAndLines) {
    struct TCase {
        QUuid Guid;
        int32_t Holes;
        double Thickness;
        int Count;
    };
    for (const TCase& c : {TCase{roundguids::RoundCulvertConstruction, 1, 3.0, 3},
                           TCase{roundguids::RoundCulvertConstruction, 2, 6.0, 3},
                           TCase{roundguids::RoundCulvertConstructionRailway, 1, 7.0, 1}}) {
        SCOPED_TRACE(c.Holes);
        MakeKind(c.Guid, 3, c.Holes);
        Culvert->SetFrostZone(0.5);
        const std::vector<double> strips = HatchHeights(DrawOwn(), -std::numbers::pi / 4);
        EXPECT_EQ(std::count(strips.begin(), strips.end(), c.Thickness), c.Count);
    }
}

} // namespace

namespace {

// Without foundation: no blocks and no strips (only the foundations under the head links), but the
// beddings and the foundation layer are filled.
TEST_F(StandardEndsTest, WithoutFoundationNoBlocksButTheBeddings) {
    MakeKind(roundguids::RoundCulvertConstruction, 0, 1);
    Culvert->SetFrostZone(0.5);
    const std::vector<TDwgMakerCall> own = DrawOwn();
    // Only the foundations under the head links, w + 0.02 … w + 1.2 deep.
    EXPECT_EQ(HatchHeights(own, -std::numbers::pi / 4), (std::vector<double>{11.8, 11.8}));
    int fills = 0;
    for (const TDwgMakerCall& c : own)
        fills += QLatin1String(c.Name) == QLatin1String("HatchFromFile");
    EXPECT_EQ(fills, 3); // left bedding, the foundation, right bedding
}

// Marks within one text width of the road axis are left out, the others keep their places.
TEST_F(StandardEndsTest, LevelMarksNearTheAxisAreLeftOut) {
    MakeKind(roundguids::RoundCulvertConstruction, 0, 1);
    V->InletEndOffset = 7;
    V->ForceSegments({{3.0, 4, 0}});
    const std::vector<TDwgMakerCall> own = DrawOwn();
    const double x0 = PointsOf(own[0], 2)[0].X + 10 * 7; // the wing outline starts at s0 = -7
    int marks = 0;
    for (const TDwgMakerCall& c : own) {
        bool number = false;
        c.Text.toDouble(&number);
        if (QLatin1String(c.Name) != QLatin1String("Text") || !number)
            continue;
        ++marks;
        const double tw = 2.5 * c.Text.size();
        EXPECT_GT(std::fabs(c.Args[0] + tw - x0), tw);
    }
    EXPECT_EQ(V->Links.size(), 4u);
    EXPECT_LT(marks, 4);
    EXPECT_GT(marks, 0);
}

} // namespace

namespace {

class StandardRunTest : public StandardEndsTest {
protected:
    // Draws at ScaleH and returns the calls after the base drawing's.
    std::vector<TDwgMakerCall> DrawOwnAt(double scaleH) {
        TCadFrame rect{};
        Calls.clear();
        V->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, 0, 0, scaleH, 0.01);
        const size_t base = Calls.size();
        Calls.clear();
        V->DrawLongSection(*Maker, rect, 0, 0, scaleH, 0.01);
        return Own(base);
    }
    // The tray level marks: the sheet abscissa of each mark's point (the shelf's right end) and its text.
    std::vector<std::pair<double, QString>> Marks(const std::vector<TDwgMakerCall>& calls) const {
        std::vector<std::pair<double, QString>> marks;
        for (const TDwgMakerCall& c : calls) {
            bool number = false;
            c.Text.toDouble(&number);
            if (QLatin1String(c.Name) == QLatin1String("Text") && number)
                marks.emplace_back(c.Args[0] + Maker->TextWidth(c.Text), c.Text);
        }
        return marks;
    }
    // The abscissa of station 0: the left wing walls' outline, the first own call, starts at s0.
    static double X0(const std::vector<TDwgMakerCall>& own, double s0, double kx) {
        return PointsOf(own[0], 2)[0].X - kx * s0;
    }
    // The concrete fills of more than four points: the foundation outlines, as their extents in x.
    static std::vector<std::pair<double, double>> Foundations(const std::vector<TDwgMakerCall>& calls) {
        std::vector<std::pair<double, double>> found;
        for (const TDwgMakerCall& c : calls) {
            if (QLatin1String(c.Name) != QLatin1String("HatchFromFile") || PointsOf(c, 2).size() <= 4)
                continue;
            double lo = 1e300, hi = -1e300;
            for (const TCadPos& p : PointsOf(c, 2)) {
                lo = std::min(lo, p.X);
                hi = std::max(hi, p.X);
            }
            found.emplace_back(lo, hi);
        }
        return found;
    }
    static int Count(const std::vector<TDwgMakerCall>& calls, const char* name) {
        int n = 0;
        for (const TDwgMakerCall& c : calls)
            n += QLatin1String(c.Name) == QLatin1String(name);
        return n;
    }
    // A reconstruction whose ends keep their heads and head links as asked.
    void Keep(bool leftHead, bool leftLink, bool rightHead, bool rightLink) {
        V->Reconstructing = true;
        V->DismantleLeftWing = !leftHead;
        V->DismantleLeftPortal = !leftLink;
        V->DismantleRightWing = !rightHead;
        V->DismantleRightPortal = !rightLink;
        V->LeftWingBlock = V->RightWingBlock = V->LeftPortalBlock = V->RightPortalBlock = 1.0;
        V->LeftKept = 12.0;
        V->RightKept = 3.0;
    }
};

// A mark whose text would reach over the last mark drawn is left out; the next one is measured against
// the last mark drawn, not against the one left out.
TEST_F(StandardRunTest, LevelMarksOverlappingTheLastOneAreLeftOut) {
    MakeKind(roundguids::RoundCulvertConstruction, 0, 1);
    V->InletEndOffset = 40;
    V->ForceSegments({{3.0, 8, 0}});
    const double kx = 2; // 1:500: the 3.03 m between marks is 6.06 mm, less than a mark's width
    const std::vector<TDwgMakerCall> own = DrawOwnAt(kx / 1000);
    const double x0 = X0(own, -40, kx);
    std::vector<double> expected;
    ASSERT_EQ(V->Links.size(), 8u);
    for (const auto& [s, length] : V->Links) {
        // The mark's text: the tray level with camber at the link's middle.
        const QString text = FloatToStr(RoundTo(V->GetCamberLevelAt(s + 1.5), -CulvertPrecisions().ElevPrec));
        const double x = x0 + kx * (s + 1.5);
        if (expected.empty() || x - Maker->TextWidth(text) > expected.back())
            expected.push_back(x);
    }
    const std::vector<std::pair<double, QString>> marks = Marks(own);
    ASSERT_EQ(marks.size(), expected.size());
    for (size_t k = 0; k < marks.size(); ++k)
        EXPECT_NEAR(marks[k].first, expected[k], 1e-9) << k;
    EXPECT_GT(marks.size(), 1u);
    EXPECT_LT(marks.size(), 5u);
}

// A reconstruction that keeps both heads and both head links: the wing walls and the head links'
// openings hatched as existing, no bedding, no head foundation, no pit-slope text, no foundation under
// the head links, and the right part's foundation outline dropped. One that keeps nothing draws them
// all.
TEST_F(StandardRunTest, KeptEndsDrawOnlyTheirOutlines) {
    for (const bool kept : {true, false}) {
        SCOPED_TRACE(kept);
        MakeKind(roundguids::RoundCulvertConstruction, 1, 1);
        V->ForceSegments({{-3.0, 1, 0}, {3.0, 1, 0}});
        Keep(kept, kept, kept, kept);
        const std::vector<TDwgMakerCall> own = DrawOwn();
        int existing = 0;
        for (const TDwgMakerCall& c : own)
            existing += QLatin1String(c.Name) == QLatin1String("Hatch") && c.Args[c.Args.size() - 3] == 3;
        EXPECT_EQ(existing, kept ? 4 : 0);
        EXPECT_EQ(Texts(own, QStringLiteral("1:0.75")), kept ? 0 : 2);
        // Beddings and the two parts' foundations.
        EXPECT_EQ(Count(own, "HatchFromFile"), kept ? 0 : 4);
        const std::vector<double> under = HatchHeights(own, -std::numbers::pi / 4);
        EXPECT_EQ(std::count(under.begin(), under.end(), 11.8), kept ? 0 : 2); // under the head links
        // The run's two blocks per section; new head links add their small block and 1.25 m block.
        EXPECT_EQ(std::count(under.begin(), under.end(), 2.0), kept ? 4 : 8);
    }
}

// The gap of a reconstruction: the left part's foundation outline closes at the end of its run and the
// right part's opens at the kept pipe's right end, with a level mark on each side of the gap; a kept
// right head link starts the right part one head link earlier and drops its outline; a left part
// without sections and with its head link kept has no outline to close and no mark to end.
TEST_F(StandardRunTest, TheReconstructionGap) {
    const double g = 0.03, c = 1.7, kx = 10, right = 3.0;
    Maker->TextHeight = 1.0; // marks narrower than the gap's neighbours are apart
    struct TCase {
        const char* Name;
        int32_t LeftCount;
        bool LeftLink, RightLink;
    };
    for (const TCase& t : {TCase{"nothing kept", 1, false, false}, TCase{"right link kept", 1, false, true},
                           TCase{"left link kept, no left sections", 0, true, false}}) {
        SCOPED_TRACE(t.Name);
        MakeKind(roundguids::RoundCulvertConstruction, 1, 1);
        V->ForceSegments({{-3.0, t.LeftCount, 0}, {3.0, 1, 0}});
        Keep(false, t.LeftLink, false, t.RightLink);
        const std::vector<TDwgMakerCall> own = DrawOwn();
        const double x0 = X0(own, -20, kx);
        const double s1 = -20 + HeadValue(68) + c + g, leftEnd = s1 + 3 + g;
        const double rightStart = t.RightLink ? right - c : right + g;

        ASSERT_EQ(V->Links.size(), size_t(t.LeftCount + 1));
        EXPECT_NEAR(V->Links.back().first, rightStart, 1e-9);

        std::vector<double> stations;
        if (t.LeftCount)
            stations = {s1 + 1.5, leftEnd};
        stations.push_back(rightStart);
        stations.push_back(rightStart + 1.5);
        const std::vector<std::pair<double, QString>> marks = Marks(own);
        ASSERT_EQ(marks.size(), stations.size());
        for (size_t k = 0; k < marks.size(); ++k)
            EXPECT_NEAR(marks[k].first, x0 + kx * stations[k], 1e-9) << k;

        const std::vector<std::pair<double, double>> outlines = Foundations(own);
        ASSERT_EQ(outlines.size(), size_t((t.LeftLink ? 0 : 1) + (t.RightLink ? 0 : 1)));
        if (!t.LeftLink)
            EXPECT_NEAR(outlines.front().second, x0 + kx * leftEnd, 1e-9);
        if (!t.RightLink)
            EXPECT_NEAR(outlines.back().first, x0 + kx * right, 1e-9);
    }
}

} // namespace
