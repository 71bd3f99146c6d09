// The standard round pipe's plan and inlet-head facade on the shipped library, recorded through the
// builder's observer and the variant's row hook: what the structure adds after the base drawing.
#include "StandardFixture.h"
#include "support/RecordedDrawing.h"

#include "culverts/model/CulvertsMessages.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/SysUtils.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

using namespace roundtest;
using namespace familytest;
using testsupport::ErrorOf;

namespace {

// Head-row fields.
constexpr int32_t MouthHeight = 12, FootingDepth = 28, HoleSpacing = 36, WingLength = 68, WingFullHeight = 76,
                  HeadLowerHeight = 84, CentreWidth = 100, WingSpread = 108;

bool Is(const TDwgMakerCall& c, const char* name) {
    return QLatin1String(c.Name) == QLatin1String(name);
}

class StandardPlanFacadeTest : public ::testing::Test, protected TRecordedDrawing {
protected:
    TRoundProject Project;
    // Constructions made in memory, outliving the variants made on them.
    std::vector<std::unique_ptr<TStdTestConstruction>> Constructions;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TStdTestVariant* V = nullptr;
    const double H = 2.5; // text height

    void SetUp() override {
        Project.Library = LoadStandardLibrary();
        Culvert = Culverts.AddCulvert();
        AddRoadEmbankment(*Culvert, 106);
        StartRecording(H);
    }
    // A pipe of the kind Guid: Holes lines of diameter D on foundation Basis with the given heads, a
    // level tray, the left end 20 m and the right end 12 m from the axis, no pitching.
    TStdTestVariant* Make(const QUuid& guid, int32_t basis, int32_t holes, double d, int32_t inletHead,
                          int32_t outletHead, const TCulvertSegments& segments = {{3.0, 1, 0}}) {
        auto* construction = dynamic_cast<TStdTestConstruction*>(Project.Library->FindChild(guid));
        V = static_cast<TStdTestVariant*>(construction->CreateVariant(Culvert->GetVariants()));
        V->Force(basis, holes, d, inletHead, outletHead);
        V->ForceFill(5.0);
        V->PutChannel(100);
        LevelWithoutPitching(*V, 20, 12, segments);
        return V;
    }
    TStdTestVariant* MakeNormal(const TCulvertSegments& segments, int32_t inletHead = 0,
                                int32_t outletHead = 0) {
        return Make(roundguids::RoundCulvertConstruction, 1, 1, 1.0, inletHead, outletHead, segments);
    }
    double HeadValue(int32_t headType, int32_t offset) {
        TLibraryRow row(TRoundCulvertVariant::HeadRowSize);
        V->FindHeadRecord(row, headType, false);
        return row.Double(offset);
    }
    // The calls of the drawing after those of the base, which draws first.
    std::vector<TDwgMakerCall> Own(size_t base) const {
        return {Calls.begin() + std::ptrdiff_t(std::min(base, Calls.size())), Calls.end()};
    }

    // --- plan at 1:100 (10 mm per metre) from (0, 0)
    static constexpr double K = 10;
    size_t PlanBase() {
        TCadFrame rect{};
        Calls.clear();
        V->TCulvertVariant::DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect);
        const size_t n = Calls.size();
        Calls.clear();
        return n;
    }
    void DrawPlan() {
        TCadFrame rect{};
        V->Rows.clear();
        V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect);
    }
    // The rows' starts along the pipe, in metres from the first row's.
    std::vector<double> RowStarts() const {
        std::vector<double> starts;
        for (const auto& r : V->Rows)
            starts.push_back(std::round((r.X - V->Rows.front().X) / K * 1e6) / 1e6);
        return starts;
    }
    std::vector<double> RowLengths() const {
        std::vector<double> lengths;
        for (const auto& r : V->Rows)
            lengths.push_back(r.Length);
        return lengths;
    }

    // --- facade at 1:50 (20 mm per metre) from (100, 200)
    static constexpr double S = 20, Left = 100, Top = 200;
    TCadFrame FacadeRect{};
    size_t FacadeBase() {
        Calls.clear();
        V->TCulvertVariant::DrawInletFacade(*Maker, FacadeRect, Left, Top, 0.02);
        const size_t n = Calls.size();
        Calls.clear();
        return n;
    }
    std::vector<TDwgMakerCall> DrawFacade() {
        const size_t base = FacadeBase();
        V->DrawInletFacade(*Maker, FacadeRect, Left, Top, 0.02);
        return Own(base);
    }
    // The facade's origin: the left foot's outer edge on the tray.
    double X0() const { return Left + 30; }
    double Y0() { return Top - V->GetInletStructureHeight() * S - 30; }
};

// ------------------------------------------------------------------------------------------------ plan

// Each section kind as its rows of links, a joint of 0.03 m after every section; the first row is the
// left head link (1.7 m and a joint before the sections), the last the right one.
TEST_F(StandardPlanFacadeTest, PlanSectionsAsRowsOfLinks) {
    struct Case {
        TCulvertSegments Segments;
        std::vector<double> Starts, Lengths;
    } cases[] = {
        {{{3.0, 4, 0}}, {0, 1.73, 4.76, 7.79, 10.82, 13.85}, {1.7, 3, 3, 3, 3, 1.7}},
        {{{4.01, 1, 0}}, {0, 1.73, 3.74, 5.77}, {1.7, 2, 2, 1.7}},
        {{{5.01, 1, 0}}, {0, 1.73, 3.74, 6.77}, {1.7, 2, 3, 1.7}},
        {{{3.0004, 1, 0}}, {0, 1.73, 4.76}, {1.7, 3, 1.7}},
        {{{-3.0, 1, 0}, {4.01, 0, 0}}, {0, 1.73, 4.76}, {1.7, 3, 1.7}},
        {{}, {0, 1.73}, {1.7, 1.7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.Segments));
        MakeNormal(c.Segments);
        DrawPlan();
        EXPECT_EQ(RowStarts(), c.Starts);
        EXPECT_EQ(RowLengths(), c.Lengths);
    }
}

// The structure stands on the base drawing's axes: its left end at the left end offset from the road
// axis, whose sheet abscissa the leftmost ground point (−30 m) fixes, and the rows on the pipe axis.
TEST_F(StandardPlanFacadeTest, PlanStandsOnTheBaseAxes) {
    MakeNormal({{3.0, 1, 0}});
    PlanBase();
    DrawPlan();
    ASSERT_FALSE(Calls.empty());
    ASSERT_STREQ(Calls[0].Name, "Line"); // the first dash of the pipe axis
    const double axisY = Calls[0].Args[1];
    const double x0 = 30 * K + 70 + 10, wl = HeadValue(0, WingLength);
    ASSERT_FALSE(V->Rows.empty());
    EXPECT_NEAR(V->Rows.front().X, x0 + (-20 + wl) * K, 1e-9);
    for (const auto& r : V->Rows)
        EXPECT_NEAR(r.Y, axisY, 1e-9);
    // The rows of one line: the head links as wide as the head link, the sections as the pipe.
    const double t = V->GetWallThickness(), e = HeadValue(0, MouthHeight);
    EXPECT_NEAR(V->Rows.front().Width, 2 * t + e, 1e-12);
    EXPECT_NEAR(V->Rows[1].Width, 2 * t + 1.0, 1e-12);
}

TEST_F(StandardPlanFacadeTest, PlanRaisesForASectionItCannotDrawKeepingWhatItDrew) {
    MakeNormal({{3.0, 1, 0}, {5.2, 1, 0}});
    const size_t base = PlanBase();
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); }),
              std::string("Секций длиной 5.2 не существует"));
    // The left head, its link and the 3 m section stay; the right head link is not drawn.
    EXPECT_EQ(RowLengths(), (std::vector<double>{1.7, 3}));
    EXPECT_GT(Calls.size(), base);
}

// The inlet head is at the left end unless the pipe rises: its head link widens from the pipe's
// diameter to its mouth E at the head.
TEST_F(StandardPlanFacadeTest, PlanInletHeadLeftUnlessThePipeRises) {
    for (const double gradient : {0.0, -5.0, 5.0}) {
        SCOPED_TRACE(gradient);
        MakeNormal({{3.0, 1, 0}}, 1, 0); // raised inlet, normal outlet
        V->Gradient = gradient;
        DrawPlan();
        const double t = V->GetWallThickness(), raised = HeadValue(1, MouthHeight),
                     normal = HeadValue(0, MouthHeight);
        ASSERT_GT(raised, normal + 0.1);
        const double leftMouth = gradient > 0 ? normal : raised, rightMouth = gradient > 0 ? raised : normal;
        ASSERT_EQ(V->Rows.size(), 3u);
        const auto& l = V->Rows.front();
        const auto& r = V->Rows.back();
        EXPECT_NEAR(l.Start, 2 * t + leftMouth, 1e-12);
        EXPECT_NEAR(l.End, 2 * t + 1.0, 1e-12);
        EXPECT_NEAR(r.Start, 2 * t + 1.0, 1e-12);
        EXPECT_NEAR(r.End, 2 * t + rightMouth, 1e-12);
        EXPECT_NEAR(r.Width, 2 * t + rightMouth, 1e-12);
    }
}

// A head row without a wing length gives no wing direction: the plan raises instead of drawing
// infinite or undefined coordinates, after the base drawing and before any part of the pipe.
TEST_F(StandardPlanFacadeTest, PlanRaisesForAWingOfNoLength) {
    for (const double wing : {0.0, -0.5}) {
        SCOPED_TRACE(wing);
        TOffsetTree tree;
        tree.WingLength = wing;
        auto& construction = *Constructions.emplace_back(
            std::make_unique<TStdTestConstruction>(roundguids::RoundCulvertConstruction));
        BuildOffsetTree(construction, tree);
        V = static_cast<TStdTestVariant*>(construction.CreateVariant(Culvert->GetVariants()));
        V->Force(1, 1, 1.0, 0, 0);
        V->ForceFill(5.0);
        LevelWithoutPitching(*V, 20, 12, {{3.0, 1, 0}});
        const size_t base = PlanBase();
        TCadFrame rect{};
        EXPECT_EQ(ErrorOf([&] { V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); }),
                  culvertsmsg::BadData().toStdString());
        EXPECT_EQ(Calls.size(), base);
        EXPECT_TRUE(V->Rows.empty());
    }
}

// A reconstruction: the kept existing pipe is drawn before the right new part, spanning the kept length
// between the new parts (less the kept head links' 1.7 m and joints), and hatched with the kept heads
// and head links.
TEST_F(StandardPlanFacadeTest, PlanKeptPipeOfAReconstruction) {
    for (const bool kept : {false, true}) {
        SCOPED_TRACE(kept);
        MakeNormal({{-3.0, 1, 0}, {3.0, 1, 0}});
        V->SetIsReconstruction(true);
        V->LeftKept = 5;
        V->RightKept = 7;
        V->LeftWingBlock = V->RightWingBlock = kept ? 0.9 : 0;
        V->LeftPortalBlock = V->RightPortalBlock = kept ? 1.7 : 0;
        const size_t base = PlanBase();
        DrawPlan();
        // Left link, left section, kept pipe, right section, right link.
        const double j = 0.03, x = 1.73 + 3.03; // the running abscissa before the kept pipe
        const std::vector<double> starts =
            kept ? std::vector<double>{0, 1.73, x - j, x + 12 - j - 3.4, x + 12 - j - 3.4 + 3.03}
                 : std::vector<double>{0, 1.73, x, x + 12 + j, x + 12 + j + 3.03};
        const std::vector<double> lengths = {1.7, 3, kept ? 12 - 3.4 : 12, 3, 1.7};
        const std::vector<double> got = RowStarts();
        ASSERT_EQ(got.size(), starts.size());
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_NEAR(got[k], starts[k], 1e-9) << k;
        const std::vector<double> gotLengths = RowLengths();
        for (size_t k = 0; k < gotLengths.size(); ++k)
            EXPECT_NEAR(gotLengths[k], lengths[k], 1e-9) << k;
        // Pattern 3 only: the kept pipe, and when kept the two head links and the four wings.
        int kept3 = 0, others = 0;
        for (const TDwgMakerCall& c : Own(base))
            if (Is(c, "Hatch"))
                (c.Args[c.Args.size() - 3] == 3 ? kept3 : others)++;
        EXPECT_EQ(kept3, kept ? 7 : 1);
        EXPECT_EQ(others, 0);
    }
}

// ---------------------------------------------------------------------------------------------- facade

// The texts of the calls, with their positions.
struct TTextAt {
    QString Text;
    double X, Y;
};
std::vector<TTextAt> TextsOf(const std::vector<TDwgMakerCall>& calls) {
    std::vector<TTextAt> texts;
    for (const TDwgMakerCall& c : calls)
        if (Is(c, "Text"))
            texts.push_back({c.Text, c.Args[0], c.Args[1]});
    return texts;
}

// The wings' marks: below 2 m the first three characters of the first wing block with "Л" or "П";
// at 2 m the first two characters of each wing block, one under the other. The left marks end at the
// left foot, the right ones start at the right foot.
TEST_F(StandardPlanFacadeTest, FacadeWingMarks) {
    struct Case {
        double D;
        QStringList Left, Right;
    } cases[] = {
        {1.5, {"ОК3Л"}, {"ОК3П"}},
        {2.0, {"К7Л", "Н7Л"}, {"К7П", "Н7П"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.D);
        Make(roundguids::RoundCulvertConstruction, 1, 1, c.D, 0, 0);
        const std::vector<TTextAt> texts = TextsOf(DrawFacade());
        const double a = HeadValue(0, WingSpread), cw = HeadValue(0, CentreWidth);
        const double yl = Y0() + HeadValue(0, HeadLowerHeight) * S, xr = X0() + (cw + 2 * a + 0.26) * S;
        QStringList left, right;
        for (const TTextAt& t : texts) {
            if (t.Text.endsWith(QStringLiteral("Л"))) {
                EXPECT_NEAR(t.X + Maker->TextWidth(t.Text), X0(), 1e-9);
                EXPECT_NEAR(t.Y, yl - left.size() * (H + 1), 1e-9);
                left << t.Text;
            } else if (t.Text.endsWith(QStringLiteral("П"))) {
                EXPECT_NEAR(t.X, xr, 1e-9);
                EXPECT_NEAR(t.Y, yl - right.size() * (H + 1), 1e-9);
                right << t.Text;
            }
        }
        EXPECT_EQ(left, c.Left);
        EXPECT_EQ(right, c.Right);
    }
}

// The levels (m below the tray) of the horizontal lines under the tray: the wing footings at G (and
// G + 0.2 on the railway), the head footing's top m and bottom Mx, the portal's hidden edges at 0.2
// and 0.5, and the wings' span dimension 10 mm under the latter.
double Micro(double v) {
    return std::round(v * 1e6) / 1e6;
}
std::set<double> LevelsBelowTray(const std::vector<TDwgMakerCall>& calls, double y0, double s) {
    std::set<double> levels;
    for (const TDwgMakerCall& c : calls)
        if (Is(c, "Line") && c.Args[1] == c.Args[3] && c.Args[1] < y0 - 1e-9)
            levels.insert(Micro((y0 - c.Args[1]) / s));
    return levels;
}
std::set<double> Levels(std::initializer_list<double> values) {
    std::set<double> levels;
    for (const double v : values)
        levels.insert(Micro(v));
    return levels;
}

// Whether a dashed line of 2 mm dashes and 1 mm gaps runs from A to B: its dashes follow one another
// from A every 3 mm, the last one ending less than a gap before B.
bool Dashed(const std::vector<TDwgMakerCall>& calls, TCadPos a, TCadPos b) {
    const double l = std::hypot(b.X - a.X, b.Y - a.Y), ux = (b.X - a.X) / l, uy = (b.Y - a.Y) / l;
    const size_t pieces = size_t(std::ceil(l / 3 - 1e-9));
    auto near = [](double x, double y, double px, double py) { return std::hypot(x - px, y - py) < 1e-6; };
    for (size_t i = 0; i + pieces <= calls.size(); ++i) {
        size_t k = 0;
        for (; k < pieces; ++k) {
            const TDwgMakerCall& c = calls[i + k];
            const double s = 3.0 * double(k), e = std::min(l, s + 2);
            if (!Is(c, "Line") || !near(c.Args[0], c.Args[1], a.X + ux * s, a.Y + uy * s) ||
                !near(c.Args[2], c.Args[3], a.X + ux * e, a.Y + uy * e))
                break;
        }
        if (k == pieces)
            return true;
    }
    return false;
}

// The footing across the head: its top m (w + 1.2, or FD − 0.1 on foundation type 3) and its bottom
// Mx = max(frost + 0.25, FD); where Mx lies more than 0.1 m below m it widens by Mx − m each side with
// 1:1 sides.
TEST_F(StandardPlanFacadeTest, FacadeFootingAcrossTheHead) {
    struct Case {
        int32_t Basis;
        double Frost, M, Mx;
        bool Widened;
    } cases[] = {
        {1, 1.0, 1.32, 1.5, true}, // the widening by 0.18 m
        {3, 0.5, 1.4, 1.5, false}, // exactly 0.1 m: not widened
        {3, 1.5, 1.4, 1.75, true}, // the frost line governs
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Basis << " " << c.Frost);
        Make(roundguids::RoundCulvertConstruction, c.Basis, 1, 1.0, 0, 0);
        ASSERT_EQ(HeadValue(0, FootingDepth), 1.5);
        ASSERT_EQ(V->GetPipeRecordDimension(), 0.12);
        Culvert->SetFrostZone(c.Frost);
        const std::vector<TDwgMakerCall> own = DrawFacade();
        const double a = HeadValue(0, WingSpread), cw = HeadValue(0, CentreWidth);
        const double g = HeadValue(0, WingFullHeight) - HeadValue(0, HeadLowerHeight);
        const double x0 = X0(), y0 = Y0(), T = 2 * a + cw + 0.52, v = c.Mx - c.M;
        auto at = [&](double x, double y) { return TCadPos{x0 + x * S, y0 + y * S}; };
        EXPECT_EQ(LevelsBelowTray(own, y0, S), Levels({0.2, 0.5, g, c.M, c.Mx, 1.0}));
        EXPECT_TRUE(Dashed(own, at(0, -c.Mx), at(T, -c.Mx)));
        if (c.Widened) {
            EXPECT_TRUE(Dashed(own, at(-v, -c.M), at(T + v, -c.M)));
            EXPECT_TRUE(Dashed(own, at(-v, -c.M), at(0, -c.Mx)));
            EXPECT_TRUE(Dashed(own, at(T + v, -c.M), at(T, -c.Mx)));
            EXPECT_TRUE(Dashed(own, at(T, 0), at(T, -g)));
            EXPECT_FALSE(Dashed(own, at(T, 0), at(T, -c.Mx)));
        } else {
            EXPECT_TRUE(Dashed(own, at(0, -c.M), at(T, -c.M)));
            EXPECT_TRUE(Dashed(own, at(T, 0), at(T, -c.Mx)));
        }
    }
}

// The railway shows the wing footings, 0.2 m deep below G, and never the footing across the head,
// whatever the frost depth.
TEST_F(StandardPlanFacadeTest, FacadeRailwayWingFootingsOnly) {
    for (const double frost : {0.0, 2.5}) {
        SCOPED_TRACE(frost);
        Make(roundguids::RoundCulvertConstructionRailway, 1, 1, 1.0, 1, 1);
        Culvert->SetFrostZone(frost);
        const std::vector<TDwgMakerCall> own = DrawFacade();
        const double a = HeadValue(1, WingSpread), cw = HeadValue(1, CentreWidth);
        const double g = HeadValue(1, WingFullHeight) - HeadValue(1, HeadLowerHeight);
        const double x0 = X0(), y0 = Y0(), r = cw + a + 0.26;
        auto at = [&](double x, double y) { return TCadPos{x0 + x * S, y0 + y * S}; };
        EXPECT_EQ(LevelsBelowTray(own, y0, S), Levels({0.2, 0.5, g, g + 0.2, 1.0}));
        EXPECT_TRUE(Dashed(own, at(0, -(g + 0.2)), at(0.26 + a, -(g + 0.2))));
        EXPECT_TRUE(Dashed(own, at(r, -(g + 0.2)), at(r + a + 0.26, -(g + 0.2))));
        for (const double x : {0.0, 0.26, 0.26 + a, r, r + a, r + a + 0.26})
            EXPECT_TRUE(Dashed(own, at(x, 0), at(x, -g))) << x;
    }
}

// The portal of width W centred between the wings with its mark and width, the wings' span, and each
// line's mouth standing on the tray with its diameter at 30°; a raised head adds the pipe's bore with
// its diameter at −30°.
TEST_F(StandardPlanFacadeTest, FacadePortalAndMouths) {
    for (const int32_t head : {0, 1}) {
        SCOPED_TRACE(head);
        Make(roundguids::RoundCulvertConstruction, 1, 2, 1.0, head, 0);
        const std::vector<TDwgMakerCall> own = DrawFacade();
        const double a = HeadValue(head, WingSpread), cw = HeadValue(head, CentreWidth),
                     e = HeadValue(head, MouthHeight), s = HeadValue(head, HoleSpacing);
        const double t = V->GetWallThickness(), W = V->GetInletOverallWidth();
        EXPECT_NEAR(W, 2 * t + s + e + 0.02, 1e-12);
        const double xp = X0() + ((cw - W) / 2 + a + 0.26) * S, y0 = Y0();
        const std::vector<TTextAt> texts = TextsOf(own);
        auto text = [&](const QString& value) {
            auto it =
                std::find_if(texts.begin(), texts.end(), [&](const TTextAt& x) { return x.Text == value; });
            return it == texts.end() ? TTextAt{QString(), 0, 0} : *it;
        };
        // The width over the portal and the span of the wings under the footing's top.
        const TTextAt width = text(IntToStr(Round(W * 1000)));
        EXPECT_NEAR(width.X, xp + (W * S - Maker->TextWidth(width.Text)) / 2, 1e-9);
        EXPECT_NEAR(width.Y, y0 + V->GetInletStructureHeight() * S + 7, 1e-9);
        const TTextAt span = text(IntToStr(Round((2 * a + cw) * 1000)));
        EXPECT_NEAR(span.Y, y0 - 0.5 * S - 11 + H, 1e-9);
        // The portal's mark, the head link's block.
        TLibraryRow pipe(TRoundCulvertVariant::PipeRowSize);
        V->FindPipeRecordByHead(head, pipe);
        const QString mark =
            CharFieldToStr(reinterpret_cast<const uint8_t*>(pipe.Bytes().constData()) + 356, 15);
        const TTextAt portal = text(mark);
        EXPECT_NEAR(portal.X, xp + (W + a) * S, 1e-9);
        // Circles: the mouths, and inside each the bore of a raised head.
        std::vector<std::vector<double>> circles;
        for (const TDwgMakerCall& c : own)
            if (Is(c, "Circle"))
                circles.push_back(c.Args);
        std::vector<std::vector<double>> expected;
        for (int k = 0; k < 2; ++k) {
            const double xc = xp + (t + e / 2) * S + k * s * S;
            expected.push_back({xc, y0 + e * S / 2, e * S / 2});
            if (head == 1)
                expected.push_back({xc, y0 + 0.5 * S, 0.5 * S});
        }
        ASSERT_EQ(circles.size(), expected.size());
        for (size_t k = 0; k < circles.size(); ++k)
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(circles[k][i], expected[k][i], 1e-9) << k << " " << i;
        // Diameters: E at 30° on each mouth, D at −30° on each bore.
        std::vector<std::pair<QString, double>> diameters;
        for (const TDwgMakerCall& c : own)
            if (Is(c, "TextEx"))
                diameters.emplace_back(c.Text, c.Args[4]);
        std::vector<std::pair<QString, double>> expectedDiameters;
        for (int k = 0; k < 2; ++k) {
            expectedDiameters.emplace_back(IntToStr(Round(e * 1000)), 30);
            if (head == 1)
                expectedDiameters.emplace_back(QStringLiteral("1000"), -30);
        }
        EXPECT_EQ(diameters, expectedDiameters);
    }
}

// At 1:100 (10 mm a metre) a raised head's bore of 1.25 m, 12.5 mm, has no room for its number "1250" (10
// wide and 2.5 high without fonts) where the facade writes it, over its −30° diameter half the radius out:
// the mouth's 30° diameter, through the mouth's centre 1.25 mm higher, runs through it (its left end's top
// lies 2.0 mm over that line (E 1.5 m), its right end's 6.7 mm under it). The mouth (E of the raised head's
// row) is dimensioned across its width above it instead: lines up from the mouth's sides at its centre's
// height to 1 mm over a dimension line 2 mm over its top, its number level and centred 1 mm over that line.
// The bore's number stays on its diameter, its base line 0.683 over it, slid in to where its letters keep 0.1
// inside the bore: √(6.15² − 3.183²) − 5 = 0.262 along the line from the centre, its middle (0.569, 0.460)
// off the bore's centre.
TEST_F(StandardPlanFacadeTest, ARaisedMouthAt1To100IsDimensionedAcrossAboveItAndTheBoreKeepsItsNumberInside) {
    Make(roundguids::RoundCulvertConstruction, 1, 1, 1.25, 1, 0);
    Calls.clear();
    V->TCulvertVariant::DrawInletFacade(*Maker, FacadeRect, Left, Top, 0.01);
    const size_t base = Calls.size();
    Calls.clear();
    V->DrawInletFacade(*Maker, FacadeRect, Left, Top, 0.01);
    const std::vector<TDwgMakerCall> own = Own(base);
    const double k = 10, a = HeadValue(1, WingSpread), cw = HeadValue(1, CentreWidth),
                 e = HeadValue(1, MouthHeight);
    const double t = V->GetWallThickness(), W = V->GetInletOverallWidth();
    const double y0 = Top - V->GetInletStructureHeight() * k - 30;
    const double xc = X0() + ((cw - W) / 2 + a + 0.26) * k + (t + e / 2) * k, re = e * k / 2;
    ASSERT_GT(e, 1.25);
    bool mouth = false, bore = false, left = false, right = false;
    for (const TDwgMakerCall& c : own) {
        if (Is(c, "TextEx") && c.Text == IntToStr(Round(e * 1000))) {
            mouth = true;
            EXPECT_NEAR(c.Args[1], xc, 1e-6);
            EXPECT_NEAR(c.Args[2], y0 + e * k + 3, 1e-6);
            EXPECT_NEAR(c.Args[4], 0, 1e-9);
        }
        if (Is(c, "TextEx") && c.Text == QStringLiteral("1250")) {
            bore = true;
            EXPECT_NEAR(c.Args[1], xc + 0.569, 0.001);
            EXPECT_NEAR(c.Args[2], y0 + 6.25 + 0.460, 0.001);
            EXPECT_NEAR(c.Args[4], -30, 1e-9);
        }
        if (Is(c, "Line") && std::fabs(c.Args[1] - (y0 + re)) < 1e-6 &&
            std::fabs(c.Args[3] - (y0 + e * k + 3)) < 1e-6) {
            left = left || std::fabs(c.Args[0] - (xc - re)) < 1e-6;
            right = right || std::fabs(c.Args[0] - (xc + re)) < 1e-6;
        }
    }
    EXPECT_TRUE(mouth);
    EXPECT_TRUE(bore);
    EXPECT_TRUE(left);
    EXPECT_TRUE(right);
}

} // namespace
