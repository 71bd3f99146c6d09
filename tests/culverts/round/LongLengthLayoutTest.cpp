// The long-length round pipe's layout: links of 5.0 m with 0.015 m joints between heads of 1.9 + 0.36 m
// and a 0.15 m socket, the remainder that adds a link, and the berm rule under each head, asked through
// the round variants' Yes/No question.
//
// Geometry of the berm cases: a level pipe (i = 0) with its tray at 100; the inlet slope rises from
// (−30, 100) at 1:1.5, the outlet slope falls to (30, 100); both heads are 2.04 high with 1.9 m setbacks.
// At the heads' height the slopes are at ∓26.94. A whole pipe of A = 15.03 m takes exactly three links
// (no overhang, e = 0), so a left berm of B needs an inlet length of 28.49 − B and a right one an outlet
// length of 28.49 − B. One link more shifts each head by e = 2.5075 m.
#include "LongFixtureTest.h"

#include "culverts/round/RoundCulvertMessages.h"
#include "support/TestSupport.h"

#include <cmath>

using namespace roundtest;
using testsupport::ErrorOf;

namespace {

// The heads and the socket take 2 × 2.26 + 0.15 of the ends' length.
constexpr double Fixed = 2 * (TLongHead::WingLength + 0.36) + TLongHead::Socket;
// Three links exactly.
constexpr double Exact3 = 3 * 5.015 - 0.015;
// Outlet lengths: a berm of 0.5 with three links (long with four), and one long with three but 0.5 with
// four.
constexpr double RightShortAt3 = 28.49 - 0.5;
constexpr double RightShortAt4 = 26.94 + 1.9 - 2.5075 - 0.85;
constexpr double LeftShort = 28.49 - 0.5;
constexpr double LeftLong = 28.49 - 2.0;

class LongLayoutTest : public LongVariantTest {
protected:
    LongLayoutTest() {
        V->InletSlope = TSegment2D{{-30, 100}, {-15, 110}};
        V->OutletSlope = TSegment2D{{30, 100}, {15, 110}};
        V->EndsLength = Exact3 + Fixed;
    }
    int32_t Links(int32_t bermAsk) {
        const TCulvertSegments s = V->LayoutSections(bermAsk);
        EXPECT_EQ(s.size(), 1u);
        EXPECT_EQ(s.empty() ? 0.0 : s[0].Length, 5.0);
        return s.empty() ? -1 : s[0].Count;
    }
};

TEST_F(LongLayoutTest, RemainderAddsALinkToTheWholePipe) {
    struct Case {
        double Available;
        int32_t Links;
    } cases[] = {
        {Exact3, 3}, {Exact3 + 0.3495, 4}, {Exact3 + 0.34, 3}, {Exact3 - 0.4, 3}, {4.0, 1}, {0.34, 1},
        {0.2, 0}};
    for (const Case& c : cases) {
        V->EndsLength = c.Available + Fixed;
        EXPECT_EQ(Links(0), c.Links) << c.Available;
    }
}

TEST_F(LongLayoutTest, NoRoomBetweenTheHeadsRaisesAndKeepsTheStoredLayout) {
    V->ForceSegments({{5.0, 7, 0}});
    for (const double ends : {Fixed - 1e-9, Fixed - 1}) {
        V->EndsLength = ends;
        EXPECT_EQ(ErrorOf([&] { V->LayoutSections(0); }), roundmsg::CannotComputePipeLength().toStdString());
        EXPECT_EQ(ErrorOf([&] { V->ApportionLength(); }), roundmsg::CannotComputePipeLength().toStdString());
        ASSERT_EQ(V->Segments().size(), 1u);
        EXPECT_EQ(V->Segments()[0].Count, 7);
    }
}

TEST_F(LongLayoutTest, BermLengthAtEachEnd) {
    V->InletLength = LeftShort;
    V->OutletLength = RightShortAt3;
    EXPECT_NEAR(V->GetBermLength(true, Exact3, 3), 0.5, 1e-9);
    EXPECT_NEAR(V->GetBermLength(false, Exact3, 3), 0.5, 1e-9);
    EXPECT_NEAR(V->GetBermLength(true, Exact3, 4), 2.5075 - 0.85 - 0.35, 1e-9);
    V->OutletLength = RightShortAt4;
    EXPECT_NEAR(V->GetBermLength(false, Exact3, 4), 0.5, 1e-9);
    EXPECT_NEAR(V->GetBermLength(false, Exact3, 3), 3.0075, 1e-9);
}

TEST_F(LongLayoutTest, EachEndTakesTheHeadItCarries) {
    // The outlet head is higher: it stands at the left on a positive gradient.
    V->OutletHeight = 3.04;
    V->OutletSetback = 2.9;
    V->InletLength = LeftShort;
    V->Gradient = -0.0001;
    EXPECT_NEAR(V->GetBermLength(true, Exact3, 3), 0.5, 1e-5);
    V->Gradient = 0.0001;
    // The crossing moves 1.5 m and the head's corner 1 m towards the axis.
    EXPECT_NEAR(V->GetBermLength(true, Exact3, 3), 0.5 + 1.0 - 1.5, 1e-5);
    V->OutletLength = RightShortAt3;
    EXPECT_NEAR(V->GetBermLength(false, Exact3, 3), 0.5, 1e-5);
}

TEST_F(LongLayoutTest, BermRule) {
    struct Case {
        const char* Name;
        double Inlet, Outlet;
        int32_t BermAsk;
        std::deque<bool> Answers;
        int32_t Links, Asked;
    } cases[] = {
        {"never asks", LeftShort, RightShortAt3, 0, {}, 3, 0},
        {"lengthens silently", LeftShort, RightShortAt4, 1, {}, 5, 0},
        {"right sees the left's count", LeftShort, RightShortAt3, 1, {}, 4, 0},
        {"No at the left skips the right", LeftShort, RightShortAt3, -1, {false}, 3, 1},
        {"Yes lengthens the right unasked", LeftShort, RightShortAt4, -1, {true}, 5, 1},
        {"asked at the right, No", LeftLong, RightShortAt3, -1, {false}, 3, 1},
        {"asked at the right, Yes", LeftLong, RightShortAt3, 2, {true}, 4, 1},
        {"both long", LeftLong, RightShortAt4, -1, {}, 3, 0},
        {"0.7995 is long enough", 28.49 - 0.7995, RightShortAt4, 1, {}, 3, 0},
        {"0.798 is not", 28.49 - 0.798, RightShortAt4, 1, {}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        TTestQuestion question;
        question.Answers = c.Answers;
        V->InletLength = c.Inlet;
        V->OutletLength = c.Outlet;
        EXPECT_EQ(Links(c.BermAsk), c.Links);
        EXPECT_EQ(question.Asked, c.Asked);
        if (c.Asked)
            EXPECT_EQ(question.Text,
                      QStringLiteral("В соответствии с п. 4.3 типового альбома 503-7-015-90 длина "
                                     "берм под входными и выходными оголовками должна быть не "
                                     "менее 0.8 м.\nВыполнить раскладку с учетом данного условия?"));
    }
}

TEST_F(LongLayoutTest, WithoutAnInstalledQuestionTheAnswerIsNo) {
    V->InletLength = LeftShort;
    V->OutletLength = RightShortAt3;
    EXPECT_EQ(Links(-1), 3);
}

TEST_F(LongLayoutTest, ASlopeParallelToThePipeCountsAsALongBerm) {
    // A slope running with the pipe never meets the head's top: no crossing, no lengthening, no question.
    TTestQuestion question;
    V->InletLength = LeftShort;
    V->OutletLength = RightShortAt3;
    V->InletSlope = TSegment2D{{-30, 100}, {-15, 100.0005}};
    EXPECT_TRUE(std::isinf(V->GetBermLength(true, Exact3, 3)));
    EXPECT_EQ(Links(-1), 3);
    EXPECT_EQ(question.Asked, 1); // the right end still asks
    V->Gradient = 10.0;
    V->InletSlope = TSegment2D{{-30, 99.7}, {-15, 99.85}};
    V->OutletSlope = TSegment2D{{30, 100.3}, {15, 100.15}};
    EXPECT_EQ(Links(1), 3);
}

TEST_F(LongLayoutTest, ApportionLengthAsksAndStoresTheLinks) {
    TTestQuestion question;
    question.Answers = {true};
    V->InletLength = LeftShort;
    V->OutletLength = RightShortAt4;
    EXPECT_TRUE(V->ApportionLength());
    EXPECT_EQ(question.Asked, 1);
    ASSERT_EQ(V->Segments().size(), 1u);
    EXPECT_EQ(V->Segments()[0].Count, 5);
    EXPECT_EQ(V->CalcState(), 1);
}

// Reconstruction: each side between the kept pipe and its head, 0.175 m of remainder adding a link.
class LongPartLayoutTest : public LongLayoutTest {
protected:
    LongPartLayoutTest() {
        V->Reconstruction = true;
        V->LeftKept = 10.0;
        V->RightKept = 8.0;
    }
    // Inlet and outlet lengths whose parts have Available metres.
    void Parts(double left, double right) {
        V->InletLength = left + TLongHead::Socket + 10.0 + 2.26;
        V->OutletLength = right + TLongHead::Socket + 8.0 + 2.26;
    }
};

TEST_F(LongPartLayoutTest, PartsWithTheirRemainder) {
    struct Case {
        double Left, Right;
        TCulvertSegments Expected;
    } cases[] = {
        {2 * 5.015 - 0.015 + 0.1745, 5.0, {{-5.0, 3, 0}, {5.0, 1, 0}}},
        {2 * 5.015 - 0.015 + 0.17, 5.0 + 0.2, {{-5.0, 2, 0}, {5.0, 2, 0}}},
        {0.0, -1.0, {{-5.0, 0, 0}, {5.0, 0, 0}}},
    };
    for (const Case& c : cases) {
        Parts(c.Left, c.Right);
        EXPECT_EQ(V->LayoutSections(0), c.Expected) << c.Left << " " << c.Right;
    }
}

TEST_F(LongPartLayoutTest, KeptEndsLeaveTheirSideEmpty) {
    Parts(5.0, 5.0);
    struct Case {
        const char* Name;
        bool DismantleWing[2], DismantlePortal[2];
        double WingBlock[2], PortalBlock[2];
        TCulvertSegments Expected;
    } cases[] = {
        {"nothing kept", {false, false}, {false, false}, {0, 0}, {0, 0}, {{-5.0, 1, 0}, {5.0, 1, 0}}},
        {"left wing wall kept", {false, false}, {true, true}, {1.5, 0}, {0, 0}, {{0, 0, 0}, {5.0, 1, 0}}},
        {"left wing wall dismantled",
         {true, false},
         {false, false},
         {1.5, 0},
         {0, 0},
         {{-5.0, 1, 0}, {5.0, 1, 0}}},
        {"left portal kept", {true, true}, {false, false}, {0, 0}, {0.0005, 2.0}, {{-5.0, 1, 0}, {0, 0, 0}}},
        {"right portal dismantled",
         {false, false},
         {false, true},
         {0, 0},
         {0, 2.0},
         {{-5.0, 1, 0}, {5.0, 1, 0}}},
        {"both kept", {false, false}, {false, false}, {1.0, 1.0}, {1.0, 1.0}, {{0, 0, 0}, {0, 0, 0}}},
    };
    for (const Case& c : cases) {
        for (int side = 0; side < 2; ++side) {
            V->DismantleWing[side] = c.DismantleWing[side];
            V->DismantlePortal[side] = c.DismantlePortal[side];
            V->WingBlock[side] = c.WingBlock[side];
            V->PortalBlock[side] = c.PortalBlock[side];
        }
        EXPECT_EQ(V->LayoutSections(0), c.Expected) << c.Name;
    }
}

TEST_F(LongPartLayoutTest, BermRuleOfTheParts) {
    // The left part of three links exactly with a 0.5 m berm, the right part long enough.
    TTestQuestion question;
    question.Answers = {true};
    V->LeftKept = 28.49 - 0.5 - TLongHead::Socket - 2.26 - Exact3;
    Parts(Exact3, 5.0);
    V->InletLength = LeftShort;
    EXPECT_EQ(V->LayoutSections(-1), (TCulvertSegments{{-5.0, 4, 0}, {5.0, 1, 0}}));
    EXPECT_EQ(question.Asked, 1);
    EXPECT_EQ(V->LayoutSections(0), (TCulvertSegments{{-5.0, 3, 0}, {5.0, 1, 0}}));
}

} // namespace
