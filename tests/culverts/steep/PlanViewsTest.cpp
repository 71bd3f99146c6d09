// The plan of a culvert on a steep slope (axes, road edges and slope bands, overall length, title, the
// chute and the dampener), the round pipe in it, and the inlet facade and cross-section of the round pipe,
// recorded call by call on the build's constructions library.
//
// Library values used (the round pipe of 1.0 m, first kind, fill 3): chute row c80 0.8, c88 1.54, c96
// 1.74, c104 2.3, c112 1.2, c128 0.45, c136 0.6, wall mark "СТ100"; pipe wall 0.12; dampener head at a
// discharge of 2.0: length 7.0, W0 2.0, flare 0.52. The raised head of 1.5 m: c128 1.1, wall 0.16.
#include "SteepDrawingCalls.h"
#include "SteepFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// A variant whose gradient, pipe end offsets, head widths, slope pitching points and widths and
// dampener row can be given, and which records its pipe pieces and clipped lines.
class TPlanVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double Gradient = -20;
    double K() { return std::sqrt(1 + Gradient * Gradient / 1e6); }
    double GetGradient() override { return Gradient; }
    double GetInletEndOffset() override { return 8.5 * K(); }
    double GetOutletEndOffset() override { return 8.5 * K(); }
    TCadPos GetInletSlopePoint() override { return {-8.5, 100 - 8.5 * Gradient / 1000 + 0.15}; }
    TCadPos GetOutletSlopePoint() override { return {8.5, 100 + 8.5 * Gradient / 1000 + 0.15}; }
    // Head widths and setbacks when given (not NaN).
    double InletWidth = std::nan(""), OutletWidth = std::nan(""), OutletSetback = std::nan("");
    double GetInletHeadWidth() override {
        return std::isnan(InletWidth) ? TDeclivityRoundCulvertVariant::GetInletHeadWidth() : InletWidth;
    }
    double GetOutletHeadWidth() override {
        return std::isnan(OutletWidth) ? TDeclivityRoundCulvertVariant::GetOutletHeadWidth() : OutletWidth;
    }
    double GetOutletHeadSetback() override {
        return std::isnan(OutletSetback) ? TDeclivityRoundCulvertVariant::GetOutletHeadSetback() : OutletSetback;
    }
    double SlopeWidth = 0;
    double GetInSlopePitchingArea() override { return SlopeWidth; }
    double GetOutSlopePitchingArea() override { return SlopeWidth; }
    // The slope pitching points: P of side 1, mirrored about the road axis for side 0.
    bool OwnEnds = false;
    TCadPos P1, P2, P3;
    void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) override {
        if (!OwnEnds)
            return TDeclivityRoundCulvertVariant::GetPipeEndAtSide(a, b, c, side);
        const double m = side == 0 ? -1 : 1;
        a = {m * P1.X, P1.Y};
        b = {m * P2.X, P2.Y};
        c = {m * P3.X, P3.Y};
    }
    // A dampener-head row of our own (length, W0, flare) when given.
    bool OwnDampener = false;
    double Ld = 5.0, W0 = 2.0, Flare = 0.5;
    void FindDampenerHeadRecord(TLibraryRow& row) override {
        if (!OwnDampener)
            return TDeclivityRoundCulvertVariant::FindDampenerHeadRecord(row);
        QByteArray bytes(64, '\0');
        qToLittleEndian<double>(Ld, bytes.data() + 16);
        qToLittleEndian<double>(W0, bytes.data() + 40);
        qToLittleEndian<double>(Flare, bytes.data() + 48);
        row.SetBytes(bytes);
    }
    // The wall mark of the chute row when given.
    QByteArray WallMark;
    void FindChuteRecord(TLibraryRow& row) override {
        TDeclivityRoundCulvertVariant::FindChuteRecord(row);
        if (WallMark.isNull())
            return;
        QByteArray bytes = row.Bytes();
        bytes.replace(144, 15, QByteArray(15, ' '));
        bytes.replace(144, WallMark.size(), WallMark);
        row.SetBytes(bytes);
    }
    bool SecondKind = false;
    bool IsSecondKind() override { return SecondKind; }
    // The chute and the dampener at the pipe's ends (the steep-slope base's joints), not at the heads.
    bool BaseJoints = false;
    TCadPos ChuteJoint() override {
        return BaseJoints ? TCustomDeclivityCulvertVariant::ChuteJoint() : TDeclivityRoundCulvertVariant::ChuteJoint();
    }
    TCadPos DampenerJoint() override {
        return BaseJoints ? TCustomDeclivityCulvertVariant::DampenerJoint()
                          : TDeclivityRoundCulvertVariant::DampenerJoint();
    }
    // Pipe pieces: start (sheet), gradient, length, widths.
    struct TPiece {
        double X, S, Len, Free, W1, W2;
    };
    std::vector<TPiece> Pieces;
    int Clipped = 0;
    void DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx, double ky, double d0,
                        double s, double len, double totalWidth, double width1, double width2, double wall,
                        double xMin, double xMax) override {
        Pieces.push_back({x0, s, len, totalWidth, width1, width2});
        TDeclivityRoundCulvertVariant::DrawElementRow(maker, count, x0, y0, kx, ky, d0, s, len, totalWidth, width1,
                                                      width2, wall, xMin, xMax);
    }
    void DrawLineDashedOutside(TDwgMaker& maker, double x1, double y1, double x2, double y2, double xFrom,
                               double xTo) override {
        ++Clipped;
        TDeclivityRoundCulvertVariant::DrawLineDashedOutside(maker, x1, y1, x2, y2, xFrom, xTo);
    }
    void Force(int32_t layout, const TCulvertSegments& segments) {
        SetLayoutType(layout);
        FSegments = segments;
        Pieces.clear();
        Clipped = 0;
    }
};

bool Is(const TDwgMakerCall& c, const char* name) { return QLatin1String(c.Name) == QLatin1String(name); }
bool HasLine(const TCalls& calls, double x1, double y1, double x2, double y2, double tol = 1e-6) {
    return std::any_of(calls.begin(), calls.end(), [&](const TDwgMakerCall& c) {
        return Is(c, "Line") && std::fabs(c.Args[0] - x1) < tol && std::fabs(c.Args[1] - y1) < tol &&
               std::fabs(c.Args[2] - x2) < tol && std::fabs(c.Args[3] - y2) < tol;
    });
}
// The points of a recorded polyline (closed, width after them) or hatch (pattern, scale, angle after them).
std::vector<TCadPos> PointsOf(const TDwgMakerCall& c) {
    const size_t tail = Is(c, "Polyline") ? 2 : 3;
    std::vector<TCadPos> points;
    for (size_t n = 0; n + 1 < c.Args.size() - tail; n += 2)
        points.push_back({c.Args[n], c.Args[n + 1]});
    return points;
}
double PatternOf(const TDwgMakerCall& c) { return c.Args[c.Args.size() - 3]; }
double ScaleOf(const TDwgMakerCall& c) { return c.Args[c.Args.size() - 2]; }
double AngleOf(const TDwgMakerCall& c) { return c.Args.back(); }
bool Closed(const TDwgMakerCall& c) { return c.Args[c.Args.size() - 2] == 1; }

class SteepPlanViewsTest : public VeltaEnvironment, protected familytest::TRecordedDrawing {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/bin/velta-culvert"));
        Construction = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
            BuiltLibrary().FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
        ASSERT_NE(Construction, nullptr);
        Culvert = Culverts.AddCulvert();
        Culvert->SetExpense(2.0);
        V = Culvert->GetVariants().AddVariantOf<TPlanVariant>();
        DesignChute(*V, *Construction, 3.0, 1.0);
        V->SetInSlopePitching(-1);
        V->SetOutSlopePitching(-1);
        AddSteepRoad(*Culvert);
        V->PutChannel(100);
    }
    void Record() {
        Calls.clear();
        StartRecording(2.5);
    }
    // The steep-slope plan alone at 1:100, its upper left corner at (0, 0): with head widths 1 and 2
    // the plan is 5 m wide, its axis at Y0 = -35 - 25 = -60, the road band from -85 to -35; the ground
    // reaches further than the chute, so X0 = 40·10 + 70 + 10 = 480.
    TCadFrame DrawBasePlan(bool withTitle = true) {
        V->InletWidth = 1.0;
        V->OutletWidth = 2.0;
        Record();
        TCadFrame rect{};
        V->TCustomDeclivityCulvertVariant::DrawPlan(*Maker, withTitle, 0, 0, 0.01, 0.01, rect);
        return rect;
    }
    std::string BasePlanError() {
        Record();
        TCadFrame rect{};
        return ErrorOf([&] { V->TCustomDeclivityCulvertVariant::DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); });
    }
    int Hatches(int pattern, double scale) {
        int n = 0;
        for (const auto* c : Named(Calls, "Hatch"))
            n += PatternOf(*c) == pattern && ScaleOf(*c) == scale;
        return n;
    }

    TDeclivityRoundCulvertConstruction* Construction = nullptr;
    TSteepProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TPlanVariant* V = nullptr;
};

// ------------------------------------------------------------------------------------ the steep-slope plan

// The road edges are square to the culvert axis at 90° and within 0.00001 of it, turned by w·cot/2 either
// way otherwise; the plan widens for the skewed slope pitching only 20° or more off square.
TEST_F(SteepPlanViewsTest, RoadEdgesAndWidthByTheCrossingAngle) {
    V->OwnEnds = true;
    V->P1 = {7.0, 100};
    V->P2 = {7.5, 100};
    V->P3 = {8.5, 100};
    V->SlopeWidth = 2;
    V->OutletSetback = 4.0;
    struct TCase {
        double Angle, Dx, Bottom;
    };
    // 60°: skew 2·((2/2 + 1)/cot 60° + 4) = 14.928203230275509 m.
    // An angle that is not a number, or whose sine vanishes (the pipe along the road), is drawn square.
    const TCase cases[] = {{90, 0, -100},
                           {90.000009, 0, -100},
                           {std::nan(""), 0, -100},
                           {180, 0, -100},
                           {75, 25 / std::tan(75 * Pi / 180), -100},
                           {60, 25 / std::tan(60 * Pi / 180), -50 - 149.28203230275509}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Angle);
        Culvert->PutAngle(float(c.Angle));
        const TCadFrame rect = DrawBasePlan();
        EXPECT_NEAR(rect.Bottom, c.Bottom, 1e-9);
        const double y0 = (rect.Bottom + 0 - 35 + 15) / 2, hw = 25;
        // The left edge at -6.25 m, the right one at +6.25 m, across the 5 m road band.
        EXPECT_TRUE(HasLine(Calls, 417.5 + c.Dx, y0 - hw, 417.5 - c.Dx, y0 + hw, 1e-9));
        EXPECT_TRUE(HasLine(Calls, 542.5 + c.Dx, y0 - hw, 542.5 - c.Dx, y0 + hw, 1e-9));
    }
}

// A slope band only where the top of the slope pitching lies more than 15 units beyond the road edge:
// P1 at ±8.0 m is 85 units from the axis (edge 62.5 + 15 = 77.5 inside it), at ±7.75 exactly 15.
TEST_F(SteepPlanViewsTest, SlopeBandsOnlyBeyondFifteenUnits) {
    V->OwnEnds = true;
    V->P2 = V->P3 = {8.5, 100};
    for (const double x : {8.0, 7.75}) {
        SCOPED_TRACE(x);
        V->P1 = {x, 100};
        DrawBasePlan();
        const int bands = x == 8.0 ? 2 : 0;
        EXPECT_EQ(Hatches(1, 5.0), bands);
        EXPECT_EQ(Hatches(1, 2.5), bands);
        if (bands) {
            // The left band from the edge out to 15 units inside the slope point, the half next to the
            // edge hatched again.
            const auto* first = Named(Calls, "Hatch").front();
            EXPECT_EQ(PointsOf(*first), (std::vector<TCadPos>{{417.5, -85}, {415, -85}, {415, -35}, {417.5, -35}}));
        }
    }
}

// With the title the overall length under the band, the chute's width and label and the title; without
// it none of them, the dampener's width still.
TEST_F(SteepPlanViewsTest, TitleAndNotesOnlyWithTheFlag) {
    const QString total = QString::number(std::llround(V->GetTotalLength() * 1000));
    for (const bool flag : {true, false}) {
        SCOPED_TRACE(flag);
        DrawBasePlan(flag);
        const size_t expected = flag ? 1 : 0;
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("План 1:100; 1:100")).size(), expected);
        EXPECT_EQ(TextsOf(Calls, total).size(), expected);
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("1000")).size(), expected);
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("Бетон М-150")).size(), expected);
        // The dampener of 1.0 m at a discharge of 2.0: 2·0.52 + 2.0.
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("3040")).size(), 1u);
    }
    // The overall length's text stands 9 units under the band (-85), midway between the pipe ends.
    DrawBasePlan(true);
    const auto texts = TextsOf(Calls, total);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_DOUBLE_EQ(texts.front()->Args[1], 480);
    EXPECT_DOUBLE_EQ(texts.front()->Args[2], -94);
}

// A falling pipe has the chute on the left and the dampener on the right; a rising one the other way.
TEST_F(SteepPlanViewsTest, GradientSignMirrorsChuteAndDampener) {
    for (const double g : {-20.0, 0.0, 20.0}) {
        SCOPED_TRACE(g);
        V->Gradient = g;
        DrawBasePlan();
        const double p = g > 0 ? 1 : -1;
        const auto label = TextsOf(Calls, QStringLiteral("Бетон М-150"));
        const auto width = TextsOf(Calls, QStringLiteral("3040"));
        ASSERT_EQ(label.size(), 1u);
        ASSERT_EQ(width.size(), 1u);
        EXPECT_GT(p * (label.front()->Args[0] - 480), 0);
        EXPECT_LT(p * (width.front()->Args[1] - 480), 0);
        // The first chute block starts at the pipe end, 8.5 m from the axis.
        const auto blocks = Named(Calls, "Rectangle");
        ASSERT_FALSE(blocks.empty());
        EXPECT_NEAR(blocks.front()->Args[0], 480 + p * 85, 1e-9);
    }
}

TEST_F(SteepPlanViewsTest, DampenerOfAnotherTypeOrPlatesRaise) {
    V->SetDampenerType(2);
    EXPECT_EQ(BasePlanError(), "Еще не сделано");
    EXPECT_TRUE(Calls.empty());
    V->SetDampenerType(3);
    // Slope pitching of plates: the axes and the road edges are drawn before the error.
    V->SetInSlopePitching(1);
    V->InletWidth = 1.0;
    V->OutletWidth = 2.0;
    EXPECT_EQ(BasePlanError(), "Даный метод в классе TDeclivityRoundCulvertVariant не реализован");
    EXPECT_TRUE(HasLine(Calls, 417.5, -85, 417.5, -35));
    EXPECT_TRUE(Named(Calls, "Rectangle").empty());
    // A monolithic slope pitching draws nothing in plan.
    V->SetInSlopePitching(0);
    EXPECT_EQ(BasePlanError(), "<no exception>");
}

// --------------------------------------------------------------------------------------------- the chute

// The chute drawn alone at 10 units per metre, origin (0, 0), the pipe falling: it starts at -85 (0.1 m of
// bed closer with a raised inlet head) and runs left, 1/Kc = 1/sqrt(1.04) per metre of bed.
TEST_F(SteepPlanViewsTest, ChuteBlocksEndBlockAndWings) {
    V->BaseJoints = true;
    const double kc = std::sqrt(1.04);
    struct TCase {
        double Length, Wall, Width;
        int Blocks;
        double Start, A;
        size_t CurvePoints;
        const char* WidthText;
    };
    const TCase cases[] = {
        {0, 1.0, 1.0, 0, -85, 1.2, 122, "1000"},        {0.9, 1.0, 1.0, 0, -85, 1.2, 122, "1000"},
        {10, 1.0, 1.0, 4, -85, 1.2, 122, "1000"},       {10, 1.0000001, 1.0, 4, -85, 1.6, 162, "1000"},
        {10, 1.2, 1.0, 4, -85, 1.6, 162, "1000"},       {10, 1.0, 1.25, 4, -85 + 1 / kc, 1.2, 122, "1250"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Length + c.Wall + c.Width);
        V->SetChuteLength(c.Length);
        V->SetChuteWallHeight(c.Wall);
        V->SetChuteWidth(c.Width);
        Record();
        V->DrawChuteInPlan(*Maker, true, 0, 0, 10, 10);
        const auto blocks = Named(Calls, "Rectangle");
        ASSERT_EQ(int(blocks.size()), c.Blocks);
        if (c.Blocks) {
            EXPECT_NEAR(blocks.front()->Args[0], c.Start, 1e-9);
        }
        // The end block's outline (first on the side -1) starts at L_E = 2.03·n, its wing A beyond the
        // wall's outer line.
        const double le = 2.03 * c.Blocks;
        const double w2 = c.Width / 2;
        std::vector<const TDwgMakerCall*> outlines;
        for (const auto* p : Named(Calls, "Polyline"))
            if (p->Args.size() == 14 && p->Args[12] == 1)
                outlines.push_back(p);
        ASSERT_EQ(outlines.size(), 2u);
        EXPECT_NEAR(outlines[0]->Args[0], c.Start - 10 * le / kc, 1e-9);
        EXPECT_NEAR(outlines[0]->Args[1], -10 * (w2 - 0.5), 1e-9);
        EXPECT_NEAR(outlines[0]->Args[5], -10 * (w2 + 0.25 + c.A), 1e-9);
        // The wing curves: Round(10·10·A) + 1 points and the wing's end; filled.
        int curves = 0;
        for (const auto* p : Named(Calls, "Polyline"))
            curves += p->Args[p->Args.size() - 2] == 0 && (p->Args.size() - 2) / 2 == c.CurvePoints;
        EXPECT_EQ(curves, 2);
        // The slab between the walls is filled when there is room: a chute of 1 m has none.
        int slabs = 0;
        for (const auto* h : Named(Calls, "Hatch"))
            slabs += PatternOf(*h) == 7 && h->Args.size() == 3 + 8;
        EXPECT_EQ(slabs, c.Width > 1 ? 1 : 0);
        EXPECT_EQ(TextsOf(Calls, QString::fromLatin1(c.WidthText)).size(), 1u);
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("Бетон М-150")).size(), 1u);
    }
    // 122 points at 1:100 with a wall up to 1.0 m.
    V->SetChuteLength(10);
    V->SetChuteWallHeight(1.0);
    V->SetChuteWidth(1.0);
    Record();
    V->DrawChuteInPlan(*Maker, true, 0, 0, 10, 10);
    EXPECT_EQ(std::count_if(Calls.begin(), Calls.end(),
                            [](const TDwgMakerCall& c) { return Is(c, "Polyline") && c.Args.size() == 2 * 122 + 2; }),
              2);
}

// At a scale so small that the wing curve would get no segment it still gets one; a damaged length
// refuses before drawing; another chute type draws nothing.
TEST_F(SteepPlanViewsTest, ChuteEdgeInputs) {
    Record();
    V->DrawChuteInPlan(*Maker, true, 0, 0, 0.01, 0.01);
    int curves = 0;
    for (const auto* p : Named(Calls, "Polyline"))
        if (p->Args.size() == 2 * 3 + 2 && !Closed(*p)) {
            ++curves;
            for (const double a : p->Args)
                EXPECT_TRUE(std::isfinite(a));
        }
    // Both wings of three points (two on the curve and the end) beside the end block's two inner lines.
    EXPECT_EQ(curves, 4);
    for (const double length : {1e12, std::numeric_limits<double>::infinity()}) {
        V->SetChuteLength(length);
        Record();
        EXPECT_EQ(ErrorOf([&] { V->DrawChuteInPlan(*Maker, true, 0, 0, 10, 10); }), "Неверно заданы данные");
        EXPECT_TRUE(Calls.empty());
    }
    V->SetChuteLength(10);
    V->SetChuteType(2);
    Record();
    V->DrawChuteInPlan(*Maker, true, 0, 0, 10, 10);
    EXPECT_TRUE(Calls.empty());
}

// ------------------------------------------------------------------------------------------ the dampener

// A dampener 5.0 m long, 2.0 wide at the head, flaring 0.5 each side, the head's setback 1.0: it starts
// at 10·(8.5 - 1.0) = 75 and runs right over 5/Kd (Kd = sqrt(1.0009)). Joints at 1.0, 2.98, 4.96; five
// sills from 0.8 to 0.95 m of floor on, 0.075 off the axis; the far width 3000. Each wall is drawn as its
// pieces: the head's up to the setback, then pieces of 1.98 m, the last to the far end.
TEST_F(SteepPlanViewsTest, DampenerJointsSillsAndWidth) {
    V->OwnDampener = true;
    V->BaseJoints = true;
    V->OutletSetback = 1.0;
    const double t = 0.1, c = std::sqrt(1 + t * t), lh = 5 / std::sqrt(1.0009);
    Record();
    V->DrawDampenerInPlan(*Maker, false, 0, 0, 10, 10);
    // The pieces' joints across the wall, each where one piece ends and the next starts.
    double face = 75, p = 1;
    auto outlinesAt = [&](double r, double s) {
        const TCadPos in{face + p * 10 * r, s * 10 * (t * r + 1)};
        const TCadPos out{face + p * 10 * (r - 0.26 * t / c), s * 10 * (t * r + 1 + 0.26 / c)};
        int n = 0;
        for (const auto* call : Named(Calls, "Polyline")) {
            if (call->Args.size() != 10 || call->Args[8] != 1)
                continue;
            const std::vector<TCadPos> q = PointsOf(*call);
            auto has = [&](const TCadPos& a) {
                return std::any_of(q.begin(), q.end(), [&](const TCadPos& b) {
                    return std::fabs(a.X - b.X) < 1e-9 && std::fabs(a.Y - b.Y) < 1e-9;
                });
            };
            n += has(in) && has(out);
        }
        return n;
    };
    for (const double r : {1.0, 2.98, 4.96})
        for (const double s : {1.0, -1.0})
            EXPECT_EQ(outlinesAt(r, s), 2) << r;
    // The head's piece starts at the face; the last ends at the far end, 5.0 wide there; no joint beyond.
    EXPECT_EQ(outlinesAt(0, 1), 1);
    EXPECT_EQ(outlinesAt(6.94, 1), 0);
    EXPECT_FALSE(HasLine(Calls, 75 + 69.4, 10 * (t * 6.94 + 1), 75 + 10 * (6.94 - 0.26 * t / c),
                         10 * (t * 6.94 + 1 + 0.26 / c), 1e-9));
    std::vector<std::vector<TCadPos>> sills;
    for (const auto* p : Named(Calls, "Polyline"))
        if (p->Args.size() == 10 && std::fabs(std::fabs(p->Args[3]) - 0.75) < 1e-9)
            sills.push_back(PointsOf(*p));
    ASSERT_EQ(sills.size(), 10u);
    // The sills lie along the floor as the long section lays them: 0.8 to 0.95 m of floor, Kd to a metre.
    const double kd = std::sqrt(1.0009);
    EXPECT_NEAR(sills[0][0].X, 75 + 8 / kd, 1e-9);
    EXPECT_NEAR(sills[0][2].X, 75 + 9.5 / kd, 1e-9);
    EXPECT_NEAR(sills[9][2].X, 75 + 47.5 / kd, 1e-9);
    const auto width = TextsOf(Calls, QStringLiteral("3000"));
    ASSERT_EQ(width.size(), 1u);
    // Its line 4 past the far end; the upright number's base line 1 left of it, its letters (2.5 high) further
    // left, clear of the line.
    EXPECT_NEAR(width.front()->Args[1], 75 + 10 * lh + 4 - 1, 1e-9);
    EXPECT_EQ(width.front()->Args[4], 90);

    // A rising pipe puts it left of the axis, from -75.
    V->Gradient = 20;
    Record();
    V->DrawDampenerInPlan(*Maker, false, 0, 0, 10, 10);
    face = -75;
    p = -1;
    EXPECT_EQ(outlinesAt(1.0, 1), 2);

    // A row without a length, or of one whose sills would not end, is damaged; another type is not made
    // yet; none draws.
    for (const double ld : {0.0, -1.0, 1e12, std::numeric_limits<double>::infinity(), std::nan("")}) {
        V->Ld = ld;
        Record();
        EXPECT_EQ(ErrorOf([&] { V->DrawDampenerInPlan(*Maker, false, 0, 0, 10, 10); }), "Неверно заданы данные")
            << ld;
        EXPECT_TRUE(Calls.empty());
    }
    V->SetDampenerType(2);
    EXPECT_EQ(ErrorOf([&] { V->DrawDampenerInPlan(*Maker, false, 0, 0, 10, 10); }), "Еще не сделано");
    EXPECT_TRUE(Calls.empty());
}

// ----------------------------------------------------------------------------------- the round pipe in plan

class SteepRoundPlanTest : public SteepPlanViewsTest {
protected:
    // The round plan at 1:100; returns X0.
    double DrawRoundPlan() {
        V->InletWidth = 1.0;
        V->OutletWidth = 2.0;
        Record();
        TCadFrame rect{};
        V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect);
        return 480;
    }
    // The pieces' starts in metres from the road axis.
    std::vector<double> Starts() {
        std::vector<double> u;
        for (const auto& p : V->Pieces)
            u.push_back((p.X - 480) / 10);
        return u;
    }
};

// A plain inlet head on the 1.0 m pipe, one 2.01 m section stepped by sections, as the long section lays
// them: the pipe's end 8.5 m (horizontally) left of the axis, head pieces at uL + c80 + 0.36 and + 1.37,
// the section's level pieces from uL + c80 + 2.40, 1.01 apart, the end pieces after the joint; then the
// raised outlet's 1.32 m piece widening to 2t + 1.8.
TEST_F(SteepRoundPlanTest, PlainHeadPiecesAndSections) {
    V->Force(1, {{2.01, 1}});
    DrawRoundPlan();
    const double uL = -8.5, a = uL + 0.8;
    const std::vector<double> expected = {a + 0.36, a + 1.37, a + 2.40, a + 2.40 + 1.01, a + 2.40 + 2.04};
    const std::vector<double> starts = Starts();
    ASSERT_EQ(starts.size(), expected.size());
    for (size_t n = 0; n < starts.size(); ++n)
        EXPECT_NEAR(starts[n], expected[n], 1e-9) << n;
    EXPECT_EQ(V->Pieces[2].S, 0);
    EXPECT_EQ(V->Pieces[0].S, 0);
    const auto& last = V->Pieces.back();
    EXPECT_EQ(last.Len, 1.32);
    EXPECT_DOUBLE_EQ(last.W1, 1.24);
    EXPECT_DOUBLE_EQ(last.W2, 2.04);
    // The outlet wall 0.01 after the piece: 0.3 + W0 = 2.3 wide.
    bool wall = false;
    for (const auto* r : Named(Calls, "Rectangle"))
        wall |= std::fabs(r->Args[0] - (480 + 10 * (a + 2.40 + 2.04 + 1.33))) < 1e-9 &&
                std::fabs(r->Args[1] - (-60 + 11.5)) < 1e-9;
    EXPECT_TRUE(wall);
    // No bends without the incline.
    EXPECT_EQ(V->Clipped, 0);
}

// The raised inlet head (1.5 m pipe, chute 3.0 m): a 1.32 m piece narrowing from 2t + 1.8 to 2t + D,
// its wings starting 0.9 from the axis whatever the diameter.
TEST_F(SteepRoundPlanTest, RaisedHeadPieceAndWings) {
    V->SetHoleHeight(1.5);
    V->SetChuteWidth(3.0);
    ASSERT_EQ(V->InletHeadType(), 1);
    V->Force(1, {{3.02, 1}});
    DrawRoundPlan();
    ASSERT_FALSE(V->Pieces.empty());
    EXPECT_EQ(V->Pieces[0].Len, 1.32);
    EXPECT_DOUBLE_EQ(V->Pieces[0].W1, 2.12);
    EXPECT_DOUBLE_EQ(V->Pieces[0].W2, 1.82);
    EXPECT_EQ(V->Pieces.size(), 1u + 3u + 1u);
    int wings = 0;
    for (const auto* p : Named(Calls, "Polyline"))
        if (p->Args.size() == 10 && p->Args[8] == 1)
            wings += std::fabs(std::fabs(p->Args[1] - (-60)) - 9) < 1e-9;
    EXPECT_EQ(wings, 2);
}

// On the incline two bends with their jackets (ten clipped lines each). A rising pipe is the falling one
// mirrored: the inlet head at the right end, the pipe's end 8.5 m right of the axis, and the outlet wall
// where the pieces end: two sections after the head pieces end 8.5 - 0.8 - 0.36 - 2.01 - 0.03 - 2·2.04
// = 1.22 m right of the axis, the raised outlet piece 1.32 m and a gap of 0.01 on the wall stands from
// -0.11 to -0.56 m.
TEST_F(SteepRoundPlanTest, BendsOnTheInclineAndTheRisingPipe) {
    V->Force(3, {{2.01, 2}});
    DrawRoundPlan();
    EXPECT_EQ(V->Clipped, 20);
    EXPECT_EQ(V->Pieces.size(), 2u + 4u + 1u);

    V->Gradient = 20;
    V->Force(1, {{2.01, 2}});
    DrawRoundPlan();
    bool wall = false;
    for (const auto* r : Named(Calls, "Rectangle"))
        wall |= std::fabs(r->Args[0] - (480 - 1.1)) < 1e-9 && std::fabs(r->Args[2] - (480 - 5.6)) < 1e-9;
    EXPECT_TRUE(wall);
    // The outlet's raised piece from -0.1 m, widening towards the wall on its left.
    const auto outlet = std::find_if(V->Pieces.begin(), V->Pieces.end(), [](const auto& p) { return p.Len == 1.32; });
    ASSERT_NE(outlet, V->Pieces.end());
    EXPECT_NEAR((outlet->X - 480) / 10, -0.1, 1e-9);
    EXPECT_DOUBLE_EQ(outlet->W1, 2.04);
    EXPECT_DOUBLE_EQ(outlet->W2, 1.24);
    // The inlet head's portal wall at the right end, its full width c104 = 2.3 m.
    bool portal = false;
    for (const auto* r : Named(Calls, "Rectangle"))
        portal |= std::fabs(r->Args[1] - (-60 + 11.5)) < 1e-9 && r->Args[0] > 480 &&
                  std::fabs(std::fabs(r->Args[2] - r->Args[0]) - 4.5) < 1e-9;
    EXPECT_TRUE(portal);
}

// A piece across a clip abscissa is solid inside it and hidden outside: the slope pitching's top at -5.0 m
// (x = 430) cuts the section's first piece, whose side lines (0.62 m off the axis) run solid from 430 on
// and only in dashes of 2 units before it.
TEST_F(SteepRoundPlanTest, PieceAcrossAClipLineTurnsHidden) {
    V->OwnEnds = true;
    V->P1 = {5.0, 100};
    V->P2 = V->P3 = {8.5, 100};
    V->Force(1, {{2.01, 1}});
    DrawRoundPlan();
    const double xs = 480 + 10 * (-8.5 + 0.8 + 2.40), xe = xs + 10;
    ASSERT_LT(xs, 430);
    for (const double y : {-66.2, -53.8}) {
        EXPECT_TRUE(HasLine(Calls, 430, y, xe, y, 1e-9)) << y;
        bool solidBefore = false;
        for (const auto* l : Named(Calls, "Line"))
            solidBefore |= std::fabs(l->Args[1] - y) < 1e-9 && std::fabs(l->Args[3] - y) < 1e-9 &&
                           std::min(l->Args[0], l->Args[2]) < 430 - 1e-9 && std::fabs(l->Args[2] - l->Args[0]) > 2.0001;
        EXPECT_FALSE(solidBefore) << y;
    }
}

// A section of another length, or a damaged count, refuses before the pipe is drawn.
TEST_F(SteepRoundPlanTest, SectionOfAnotherLengthOrCountRaises) {
    const std::pair<TCulvertSegments, const char*> cases[] = {
        {{{2.5, 1}}, "Секций длиной 2.5 не существует"},
        {{{2.01, 20000}}, "Неверно заданы данные"},
        {{{3.02, -1}}, "Неверно заданы данные"},
    };
    for (const auto& [segments, message] : cases) {
        V->Force(1, segments);
        Record();
        TCadFrame rect{};
        EXPECT_EQ(ErrorOf([&] { V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect); }), message);
        EXPECT_TRUE(V->Pieces.empty());
    }
}

// ------------------------------------------------------------------------------------------- facade

class SteepFacadeTest : public SteepPlanViewsTest {
protected:
    TCadFrame DrawFacade() {
        Record();
        TCadFrame rect{};
        V->DrawInletFacade(*Maker, rect, 0, 0, 0.02);
        return rect;
    }
};

// The plain head of the 1.0 m pipe at 1:50 (20 units per metre) from x0 = 30: walls 0.26 either side of
// the opening, 1.52 m in all, the bottom dimension "1000" 1 unit and one text height under the line 5 units
// below the invert; the wall labels the catalogue's left and right walls "КР100Л" and "КР100П".
TEST_F(SteepFacadeTest, PlainHeadWidthDimensionsAndLabels) {
    DrawFacade();
    // y0 = 0 - 30 - 1.74·20.
    const double y0 = -30 - 34.8;
    const auto rects = Named(Calls, "Rectangle");
    ASSERT_GE(rects.size(), 2u);
    EXPECT_NEAR(rects[0]->Args[0], 30, 1e-9);
    EXPECT_NEAR(rects[1]->Args[2], 30 + 1.52 * 20, 1e-9);
    bool bottom = false;
    for (const auto* t : TextsOf(Calls, QStringLiteral("1000")))
        bottom |= std::fabs(t->Args[1] - (30 + 0.76 * 20)) < 1e-9 && std::fabs(t->Args[2] - (y0 - 8.5)) < 1e-9;
    EXPECT_TRUE(bottom);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("КР100Л")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("КР100П")).size(), 1u);
    // The beam's width and its mark.
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("2300")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("Б100")).size(), 1u);
    EXPECT_EQ(Named(Calls, "Circle").size(), 1u);
}

// A wall mark shorter than four characters leaves only the side letter.
TEST_F(SteepFacadeTest, ShortWallMarkGivesTheSideLetterOnly) {
    V->WallMark = QByteArray("AB");
    DrawFacade();
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("Л")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("П")).size(), 1u);
    V->WallMark = QByteArray("ABCD");
    DrawFacade();
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("Л")).size(), 1u);
}

// The raised head (1.5 m pipe) shows the 1.8 m mouth beside the pipe: "1800" on it, the bottom dimension
// 2·1.1 + 1.8 = 4.0 m.
TEST_F(SteepFacadeTest, RaisedHeadShowsTheMouth) {
    V->SetHoleHeight(1.5);
    V->SetChuteWidth(3.0);
    DrawFacade();
    const auto circles = Named(Calls, "Circle");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_DOUBLE_EQ(circles[1]->Args[2], 18);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("1800")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("4000")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("1500")).size(), 1u);
    const auto left = std::find_if(Calls.begin(), Calls.end(), [](const TDwgMakerCall& c) { return c.Text.endsWith(QStringLiteral("Л")); });
    const auto right = std::find_if(Calls.begin(), Calls.end(), [](const TDwgMakerCall& c) { return c.Text.endsWith(QStringLiteral("П")); });
    ASSERT_NE(left, Calls.end());
    ASSERT_NE(right, Calls.end());
    EXPECT_EQ(left->Text.chopped(1), right->Text.chopped(1));
}

// ------------------------------------------------------------------------------------- cross-section

class SteepCrossSectionTest : public SteepPlanViewsTest {
protected:
    TCadFrame DrawSection() {
        Record();
        TCadFrame rect{};
        V->DrawCrossSection(*Maker, rect, 0, 0, 0.02);
        return rect;
    }
    // The lowest y of the closed polylines hatched with concrete (pattern 1).
    double LowestHatched() {
        double low = 0;
        for (const auto* h : Named(Calls, "Hatch"))
            if (PatternOf(*h) == 1)
                for (const TCadPos& p : PointsOf(*h))
                    low = std::min(low, p.Y);
        return low;
    }
};

// The plain head: the ring's hatch outline of ⌈2πR·g⌉ points outside and ⌈π·D·g⌉ inside (R = 0.62,
// g = 20), the diameter "1000" and the wall "120".
TEST_F(SteepCrossSectionTest, RingPointsAndTexts) {
    DrawSection();
    const auto rings = Named(Calls, "HatchPattern");
    ASSERT_EQ(rings.size(), 1u);
    EXPECT_EQ((rings.front()->Args.size() - 3) / 2, size_t(std::ceil(2 * Pi * 0.62 * 20)));
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("1000")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("120")).size(), 1u);
    EXPECT_TRUE(TextsOf(Calls, QStringLiteral("900")).empty());
}

// The raised head opens 0.9 m on the right half, whatever the pipe: its arc and "900".
TEST_F(SteepCrossSectionTest, RaisedHeadOpeningOnTheRight) {
    V->SetHoleHeight(1.5);
    V->SetChuteWidth(3.0);
    const TCadFrame rect = DrawSection();
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("900")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("750")).size(), 1u);
    // On the pipe's axis, the centre of its bore's circle.
    const auto bores = Named(Calls, "Circle");
    ASSERT_FALSE(bores.empty());
    bool mouth = false;
    for (const auto* a : Named(Calls, "Arc"))
        mouth |= a->Args[2] == 18 && a->Args[3] == -90 && a->Args[4] == 90 &&
                 std::fabs(a->Args[0] - bores.front()->Args[0]) < 1e-9;
    EXPECT_TRUE(mouth);
    // The frame holds the lines the view draws, the foundations' dimensions below and beside it included.
    for (const auto* l : Named(Calls, "Line"))
        for (const int k : {0, 2})
            EXPECT_TRUE(l->Args[k] >= rect.Left - 1e-9 && l->Args[k] <= rect.Right + 1e-9 &&
                        l->Args[k + 1] >= rect.Bottom - 1e-9 && l->Args[k + 1] <= rect.Top + 1e-9)
                << l->Args[k] << " " << l->Args[k + 1];
    EXPECT_TRUE(Named(Calls, "HatchPattern").empty());
}

// The monolithic cradle of the second kind reaches 0.4 m lower, onto its concrete layer 0.1 m above the
// foundation depth (0.12 + 0.1 + 0.7 m); prefab type 2 hangs two 0.5 m strips under
// the invert, type 1 none.
TEST_F(SteepCrossSectionTest, CradleDepthAndPrefabStrips) {
    const TCadFrame rect = DrawSection();
    const double y0 = rect.Top - 1.74 * 20 - 30;
    // The head's footing goes down to -1.43 m in both kinds; the cradle of the first kind to -0.42.
    EXPECT_NEAR(LowestHatched(), y0 - 1.43 * 20, 1e-9);
    auto cradleBottom = [&]() {
        for (const auto* p : Named(Calls, "Polyline"))
            if (Closed(*p)) {
                const auto pts = PointsOf(*p);
                if (pts.size() > 4 && pts.back().X < (rect.Left + rect.Right) / 2 - 1e-6)
                    return pts[pts.size() - 2].Y;
            }
        return 0.0;
    };
    EXPECT_NEAR(cradleBottom(), y0 - 0.42 * 20, 1e-9);
    V->SecondKind = true;
    DrawSection();
    EXPECT_NEAR(cradleBottom(), y0 - 0.82 * 20, 1e-9);

    auto strips = [&]() {
        int n = 0;
        for (const auto* h : Named(Calls, "Hatch"))
            if (PatternOf(*h) == 1 && AngleOf(*h) == Pi / 4 && h->Args.size() == 3 + 8) {
                const auto pts = PointsOf(*h);
                n += std::fabs(pts[1].Y - pts[2].Y - 10) < 1e-9;
            }
        return n;
    };
    V->SecondKind = false;
    V->SetBasisType(2);
    DrawSection();
    EXPECT_EQ(strips(), 2);
    V->SetBasisType(1);
    DrawSection();
    EXPECT_EQ(strips(), 0);
}


// The haunches of the plain head's opening (c136 = 0.25 m, a quarter of the 1.0 m pipe) from the wall's
// foot 0.25 m along the floor to 0.25 m up the wall, at 1:50 from (30, y0): both stay outside the pipe's
// circle (its centre 0.5·sqrt(2) - 0.25/sqrt(2) > 0.5 m... from the haunch line).
TEST_F(SteepFacadeTest, HaunchesOfThePlainHeadWorkedByHand) {
    DrawFacade();
    const double g = 20, x0 = 30, y0 = -30 - 1.74 * 20;
    EXPECT_TRUE(HasLine(Calls, x0 + g * (0.26 + 0.25), y0, x0 + g * 0.26, y0 + g * 0.25, 1e-9));
    EXPECT_TRUE(HasLine(Calls, x0 + g * (0.26 + 1.0 - 0.25), y0, x0 + g * (0.26 + 1.0), y0 + g * 0.25, 1e-9));
    // The haunch line x + y = 0.51 lies (1.0 - 0.25)/sqrt(2) = 0.53 from the centre (0.76, 0.5): outside.
    EXPECT_GT((1.0 - 0.25) / std::sqrt(2.0), 0.5);
}

// A raised head of 1.5 m at 1:100: the pipe's "1500" and the mouth's "1800" do not overprint, the later
// one moved the least distance that clears the first.
TEST_F(SteepFacadeTest, RaisedHeadTextsDoNotOverprint) {
    V->SetHoleHeight(1.5);
    V->SetChuteWidth(3.0);
    Record();
    TCadFrame rect{};
    V->DrawInletFacade(*Maker, rect, 0, 0, 0.01);
    const auto pipe = TextsOf(Calls, QStringLiteral("1500")), mouth = TextsOf(Calls, QStringLiteral("1800"));
    ASSERT_EQ(pipe.size(), 1u);
    ASSERT_EQ(mouth.size(), 1u);
    EXPECT_TRUE(Apart(TextBox(*pipe[0]), TextBox(*mouth[0])));
    // Its place on the mouth's diameter at 1:100 would have overprinted: moved, but by less than both
    // texts' lengths.
    const double g = 10, xc = 0.26 + 1.1 + 0.9;
    const double ox = 30 + g * (xc - std::cos(Pi / 6) * 0.45), oy = -30 - 2.84 * g + g * (0.9 + 0.5 * 0.45) + 0.5;
    const double moved = std::hypot(mouth[0]->Args[1] - ox, mouth[0]->Args[2] - oy);
    EXPECT_GT(moved, 0);
    EXPECT_LT(moved, 2 * 4 * 2.5);
}

// The cross-section of a raised head of 1.5 m at 1:100: the mouth's "900" and the pipe's "750" do not
// overprint.
TEST_F(SteepCrossSectionTest, RaisedHeadTextsDoNotOverprint) {
    V->SetHoleHeight(1.5);
    V->SetChuteWidth(3.0);
    Record();
    TCadFrame rect{};
    V->DrawCrossSection(*Maker, rect, 0, 0, 0.01);
    const auto mouth = TextsOf(Calls, QStringLiteral("900")), pipe = TextsOf(Calls, QStringLiteral("750"));
    ASSERT_EQ(mouth.size(), 1u);
    ASSERT_EQ(pipe.size(), 1u);
    EXPECT_TRUE(Apart(TextBox(*mouth[0]), TextBox(*pipe[0])));
}

// The wing of the chute's end block curves from P0 at its wall through the control point P1 to P2: at
// 1:100 (A = 1.2 beside walls of 0.9 m, N = 120) its 61st point is the curve's middle (P0 + 2·P1 + P2)/4,
// with the chute of 3 m (one block, L_E = 2.03) starting at -85 and running left at 1/Kc per metre of bed.
TEST_F(SteepPlanViewsTest, ChuteWingCurveThroughItsControlPoint) {
    V->BaseJoints = true;
    V->SetChuteLength(3.0);
    V->SetChuteWallHeight(0.9);
    Record();
    V->DrawChuteInPlan(*Maker, true, 0, 0, 10, 10);
    const double kc = std::sqrt(1.04), A = 1.2, W = 1.0;
    const double xs = -85, le = 2.03;
    auto xu = [&](double u) { return xs - 10 * u / kc; };
    std::vector<const TDwgMakerCall*> curves;
    for (const auto* p : Named(Calls, "Polyline"))
        if (p->Args.size() == 2 * 122 + 2 && p->Args[2 * 122] == 0)
            curves.push_back(p);
    ASSERT_EQ(curves.size(), 2u);
    // First the side +1.
    const TCadPos p0{xu(le + 1), 10 * (W / 2 + 0.25)};
    const TCadPos p1{xs - 10 * ((le + 1) / kc + A), 0.35 * 10 * (A + 1 / kc) + 10 * (W / 2 - 0.1)};
    const TCadPos p2{p1.X, 10 * (W / 2 + 0.25 + A)};
    EXPECT_NEAR(curves[0]->Args[2 * 60], (p0.X + 2 * p1.X + p2.X) / 4, 1e-9);
    EXPECT_NEAR(curves[0]->Args[2 * 60 + 1], (p0.Y + 2 * p1.Y + p2.Y) / 4, 1e-9);
    EXPECT_NEAR(curves[1]->Args[2 * 60 + 1], -(p0.Y + 2 * p1.Y + p2.Y) / 4, 1e-9);
}

} // namespace
