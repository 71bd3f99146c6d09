// The longitudinal section of the round pipe on a steep slope, recorded call by call on the build's
// constructions library: the frame (extents, title, origin, the rectangle), the level marks and half
// widths, the pipe dimensions, the profile table, the chute, the dampener and the slope pitching.
#include "SteepDrawingCalls.h"
#include "SteepFixture.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgText.h"
#include "qfc/Stream.h"
#include "qvtap/VeltaTestSupport.h"
#include "support/DxfTestSupport.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

using namespace steeptest;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// A variant whose gradient is given and whose pipe ends lie 8.5 m (horizontally) either side of the
// axis, its slope points at the ends.
class TSectionVariant : public TDeclivityRoundCulvertVariant {
public:
    using TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant;
    double Gradient = -20;
    double K() { return std::sqrt(1 + Gradient * Gradient / 1e6); }
    double GetGradient() override { return Gradient; }
    double GetInletEndOffset() override { return 8.5 * K(); }
    double GetOutletEndOffset() override { return 8.5 * K(); }
    TCadPos GetInletSlopePoint() override { return {-8.5, 100 - 8.5 * Gradient / 1000 + 0.15}; }
    TCadPos GetOutletSlopePoint() override { return {8.5, 100 + 8.5 * Gradient / 1000 + 0.15}; }
    // The dampener length and the outlet head setback when given (not NaN).
    double Dampener = std::nan("");
    double OutletSetback = std::nan("");
    double GetDampenerValue() override {
        return std::isnan(Dampener) ? TDeclivityRoundCulvertVariant::GetDampenerValue() : Dampener;
    }
    double GetOutletHeadSetback() override {
        return std::isnan(OutletSetback) ? TDeclivityRoundCulvertVariant::GetOutletHeadSetback()
                                         : OutletSetback;
    }
    // The slope pitching's points of both sides when given.
    bool OwnEnds = false;
    TCadPos P1, P2, P3;
    void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) override {
        if (!OwnEnds)
            return TDeclivityRoundCulvertVariant::GetPipeEndAtSide(a, b, c, side);
        a = P1;
        b = P2;
        c = P3;
    }
    // The pipe pieces (level of the line at u = 0, slope, horizontal scale) and strips (length, thickness)
    // drawn.
    struct TPiece {
        double B, S, Kx, D0;
    };
    std::vector<TPiece> Pieces;
    std::vector<std::pair<double, double>> Strips;
    // The strips' level at u = 0, start along the line, length and thickness.
    struct TStrip {
        double B, D0, Len, Thickness;
    };
    std::vector<TStrip> StripsAt;
    void DrawPipeSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b,
                                      double s, double d0, double wall, double len, double height) override {
        Pieces.push_back({b, s, kx, d0});
        TDeclivityRoundCulvertVariant::DrawPipeSectionInLongSection(maker, x0, y0, kx, ky, b, s, d0, wall,
                                                                    len, height);
    }
    void DrawHatchedStrip(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b, double s,
                          double d0, double len, double thickness, double hatchAngle) override {
        Strips.push_back({len, thickness});
        StripsAt.push_back({b, d0, len, thickness});
        TDeclivityRoundCulvertVariant::DrawHatchedStrip(maker, x0, y0, kx, ky, b, s, d0, len, thickness,
                                                        hatchAngle);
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
    void Force(int32_t layout, const TCulvertSegments& segments) {
        SetLayoutType(layout);
        FSegments = segments;
        Pieces.clear();
        Strips.clear();
        StripsAt.clear();
    }
    bool ApportionWith(int32_t choice, int32_t layoutType) {
        SetLayoutType(layoutType);
        FSegments = LayoutSections(choice);
        return !FSegments.empty();
    }
};

bool HasTextStarting(const TCalls& calls, const QString& start) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const TDwgMakerCall& c) { return c.Text.startsWith(start); });
}
// X and Y of a text call.
double TextX(const TDwgMakerCall& c) {
    return QLatin1String(c.Name) == QLatin1String("TextEx") ? c.Args[1] : c.Args[0];
}
double TextY(const TDwgMakerCall& c) {
    return QLatin1String(c.Name) == QLatin1String("TextEx") ? c.Args[2] : c.Args[1];
}
// Closed polylines of four points whose edges are Along (first edge) by Across long.
int Rectangles(const TCalls& calls, double first, double second, double tol = 1e-6) {
    int n = 0;
    for (const auto* c : Named(calls, "Polyline")) {
        if (c->Args.size() != 10 || c->Args[8] != 1)
            continue;
        const double a = std::hypot(c->Args[2] - c->Args[0], c->Args[3] - c->Args[1]);
        const double b = std::hypot(c->Args[4] - c->Args[2], c->Args[5] - c->Args[3]);
        n += std::fabs(a - first) < tol && std::fabs(b - second) < tol;
    }
    return n;
}

// The edges of every closed polyline drawn.
std::vector<culvertsheet::TStroke> OutlineStrokes(const TCalls& calls) {
    std::vector<culvertsheet::TStroke> strokes;
    for (const auto* c : Named(calls, "Polyline")) {
        const size_t n = c->Args.size() / 2 - 1;
        if (c->Args.size() < 8 || c->Args[2 * n] != 1)
            continue;
        for (size_t q = 0; q < n; ++q) {
            const size_t r = (q + 1) % n;
            strokes.push_back({c->Args[2 * q], c->Args[2 * q + 1], c->Args[2 * r], c->Args[2 * r + 1]});
        }
    }
    return strokes;
}

// The pieces of every line and polyline (open or closed) drawn before the call Last.
std::vector<culvertsheet::TStroke> StrokesBefore(const TCalls& calls, const TDwgMakerCall* last) {
    std::vector<culvertsheet::TStroke> strokes;
    for (const TDwgMakerCall& c : calls) {
        if (&c == last)
            break;
        if (QLatin1String(c.Name) == QLatin1String("Line") && c.Args.size() >= 4)
            strokes.push_back({c.Args[0], c.Args[1], c.Args[2], c.Args[3]});
        if (QLatin1String(c.Name) != QLatin1String("Polyline") || c.Args.size() < 6)
            continue;
        const size_t n = c.Args.size() / 2 - 1;
        const bool closed = c.Args[2 * n] == 1;
        for (size_t q = 0; q + 1 < n || (closed && q < n); ++q) {
            const size_t r = (q + 1) % n;
            strokes.push_back({c.Args[2 * q], c.Args[2 * q + 1], c.Args[2 * r], c.Args[2 * r + 1]});
        }
    }
    return strokes;
}

// A family application whose "Hats" folder (with the hatch patterns) is the source tree's.
class SteepLongSectionTest : public VeltaEnvironment, protected familytest::TRecordedDrawing {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        Create(qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/bin/velta-culvert"));
        Construction = dynamic_cast<TDeclivityRoundCulvertConstruction*>(
            BuiltLibrary().FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
        ASSERT_NE(Construction, nullptr);
        Culvert = Culverts.AddCulvert();
        Culvert->SetExpense(2.0);
        V = Culvert->GetVariants().AddVariantOf<TSectionVariant>();
        DesignChute(*V, *Construction, 3.0, 1.0);
        V->SetInSlopePitching(-1);
        V->SetOutSlopePitching(-1);
    }
    // The road (AddSteepRoad) over the channel at 100.
    void AddRoad(double crest = 106, bool axisPoint = true) {
        AddSteepRoad(*Culvert, crest, axisPoint);
        V->PutChannel(100);
    }
    // A new recording: the drawing and the calls cleared.
    void Record() {
        Calls.clear();
        StartRecording(2.5);
    }
    TCadFrame Draw(double scaleH = 0.01, double scaleV = 0.005) {
        Record();
        TCadFrame rect{};
        V->DrawLongSection(*Maker, rect, 0, 0, scaleH, scaleV);
        return rect;
    }
    std::string DrawError(TCadFrame* rect = nullptr) {
        Record();
        TCadFrame r{};
        const std::string e = ErrorOf([&] { V->DrawLongSection(*Maker, r, 0, 0, 0.01, 0.005); });
        if (rect)
            *rect = r;
        return e;
    }

    TDeclivityRoundCulvertConstruction* Construction = nullptr;
    TSteepProject Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = nullptr;
    TSectionVariant* V = nullptr;
};

TEST_F(SteepLongSectionTest, NoDesignPointDrawsNothing) {
    Record();
    TCadFrame rect{1, 2, 3, 4};
    V->DrawLongSection(*Maker, rect, 10, 20, 0.01, 0.005);
    EXPECT_EQ(rect, (TCadFrame{10, 20, 10, 20}));
    EXPECT_TRUE(Calls.empty());
}

TEST_F(SteepLongSectionTest, TitleScalesAndRectangle) {
    AddRoad();
    const TCadFrame rect = Draw(0.01, 0.005);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("Продольный разрез по оси трубы. Масштаб: 1:100; 1:200")).size(),
              1u);
    // The lowest level is the design section's 90, the highest 106: 16 m at 5 units per metre, the top
    // margin 50, thirteen text heights of 2.5 and 130.
    EXPECT_DOUBLE_EQ(rect.Bottom, -80 - 50 - 32.5 - 130);
    EXPECT_EQ(rect.Left, 0);
    EXPECT_EQ(rect.Top, 0);
    // The half widths in millimetres.
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("6250")).size(), 2u);
    // The design section in one polyline of five points and the ground in one of two, both 0.2 wide.
    int lines = 0;
    for (const auto* c : Named(Calls, "Polyline"))
        lines += c->Args.back() == 0.2;
    EXPECT_EQ(lines, 2);
}

TEST_F(SteepLongSectionTest, OneDesignPointKeepsTitleAndExtents) {
    Culvert->AddFgSectionPoint(0, 106, 0);
    Culvert->AddEgSectionPoint(-40, 100, 0);
    Culvert->AddEgSectionPoint(40, 100, 0);
    V->PutChannel(100);
    TCadFrame rect{};
    // The single point has no road edges; the marks go on, the polyline of one point is not drawn.
    DrawError(&rect);
    EXPECT_TRUE(HasTextStarting(Calls, QStringLiteral("Продольный разрез по оси трубы.")));
    // The design point alone makes no polyline entity; the ground's two points do, at level 100:
    // origin 0 + 40·10 + 70 + 10 = 480, 0 - 106·5 - 50 - 10 = -590.
    std::vector<std::vector<double>> lines;
    for (const auto* c : Named(Calls, "Polyline"))
        if (c->Args.back() == 0.2)
            lines.push_back(c->Args);
    EXPECT_EQ(lines, (std::vector<std::vector<double>>{{480, -60, 0, 0.2}, {80, -90, 880, -90, 0, 0.2}}));
    const TEntityCollection& entities = Drawing.ModelSpace()->Entities();
    int red = 0;
    for (int32_t n = 0; n < entities.Count(); ++n)
        red += entities.GetEntity(n)->Color() == 1;
    EXPECT_EQ(red, 0);
}

TEST_F(SteepLongSectionTest, NoAxisPointRaisesAfterTheMarksAndKeepsTheColour) {
    AddRoad(106, false);
    Record();
    Maker->Color = 5;
    TCadFrame rect{};
    EXPECT_EQ(ErrorOf([&] { V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.005); }),
              "Неверно задан проектный поперечник дороги");
    EXPECT_EQ(Maker->Color, 5);
    EXPECT_TRUE(HasTextStarting(Calls, QStringLiteral("H1=")));
    EXPECT_TRUE(HasTextStarting(Calls, QStringLiteral("H2=")));
    EXPECT_TRUE(HasTextStarting(Calls, QStringLiteral("H4=")));
    EXPECT_TRUE(HasTextStarting(Calls, QStringLiteral("H6=")));
    // Nothing of the table.
    EXPECT_TRUE(TextsOf(Calls, QStringLiteral("Уклон лотка (o/oo)")).empty());
}

TEST_F(SteepLongSectionTest, ColourIsRestoredAfterADrawing) {
    AddRoad();
    Record();
    Maker->Color = 4;
    TCadFrame rect{};
    V->DrawLongSection(*Maker, rect, 0, 0, 0.01, 0.005);
    EXPECT_EQ(Maker->Color, 4);
    // The drawn entities after the two section lines take the builder's own colour.
    int red = 0, green = 0;
    const TEntityCollection& entities = Drawing.ModelSpace()->Entities();
    for (int32_t n = 0; n < entities.Count(); ++n) {
        red += entities.GetEntity(n)->Color() == 1;
        green += entities.GetEntity(n)->Color() == 3;
    }
    EXPECT_EQ(red, 1);
    EXPECT_EQ(green, 1);
}

TEST_F(SteepLongSectionTest, TableRowsAtTheirHeightsAndTheChuteLeftAtZeroGradient) {
    AddRoad();
    V->Gradient = 0;
    Draw();
    // Top: 0 + (90 - 106)·5 - 50 - 60; rows of h + 10, h + 10, 5h + 20, h + 10, 5h + 20 with h 2.5.
    const double rows[] = {-190, -202.5, -215, -247.5, -260, -292.5};
    for (const double y : rows) {
        const bool found = std::any_of(Calls.begin(), Calls.end(), [&](const TDwgMakerCall& c) {
            return QLatin1String(c.Name) == QLatin1String("Line") && c.Args[0] == 0 && c.Args[1] == y &&
                   c.Args[3] == y;
        });
        EXPECT_TRUE(found) << y;
    }
    const char16_t* captions[] = {u"Уклон лотка (o/oo)", u"Расстояния (м)", u"Проектная отметка (м)",
                                  u"Расстояния (м)", u"Отметка земли (м)"};
    const double captionY[] = {-197.5, -210, -232.5, -255, -277.5};
    for (int r = 0; r < 5; ++r) {
        bool found = false;
        for (const auto* c : TextsOf(Calls, QString::fromUtf16(captions[r])))
            found |= TextX(*c) == 5 && TextY(*c) == captionY[r];
        EXPECT_TRUE(found) << r;
    }
    // The gradient row, left to right: the chute (200), the pipe (0), the dampener (30).
    std::vector<std::pair<double, QString>> gradients;
    for (const TDwgMakerCall& c : Calls)
        if (QLatin1String(c.Name) == QLatin1String("TextEx") && c.Args[2] == -197.5 && c.Args[1] > 70)
            gradients.push_back({c.Args[1], c.Text});
    std::sort(gradients.begin(), gradients.end());
    ASSERT_EQ(gradients.size(), 3u);
    EXPECT_EQ(gradients[0].second, QStringLiteral("200"));
    EXPECT_EQ(gradients[1].second, QStringLiteral("0"));
    EXPECT_EQ(gradients[2].second, QStringLiteral("30"));
    // H3 is not marked without slope pitching; H4's shelf has no length and its text is centred.
    EXPECT_FALSE(HasTextStarting(Calls, QStringLiteral("H3=")));
    for (size_t n = 1; n < Calls.size(); ++n)
        if (Calls[n].Text.startsWith(QStringLiteral("H4="))) {
            const TDwgMakerCall& shelf = Calls[n - 1];
            ASSERT_EQ(QLatin1String(shelf.Name), QLatin1String("Line"));
            EXPECT_EQ(shelf.Args[0], shelf.Args[2]);
            EXPECT_NEAR(Calls[n].Args[1], shelf.Args[0] - Maker->TextWidth(Calls[n].Text) / 2, 1e-9);
        }
}

TEST_F(SteepLongSectionTest, NoChuteCellWithoutAChuteLength) {
    AddRoad();
    V->SetChuteLength(0);
    Draw();
    std::vector<QString> gradients;
    for (const TDwgMakerCall& c : Calls)
        if (QLatin1String(c.Name) == QLatin1String("TextEx") && c.Args[2] == -197.5 && c.Args[1] > 70)
            gradients.push_back(c.Text);
    EXPECT_EQ(gradients, (std::vector<QString>{QStringLiteral("-20"), QStringLiteral("30")}));
}

// The gradient cells end where the chute's bed and the dampener's floor meet the heads, worked by hand at
// 10 units per metre from 480 (the ground from -40 m): stepped by sections with two 2.01 m sections, the
// pipe's end and the chute's joint at -8.5; the head 0.8 + 0.36 + 2.01 + 0.03, the sections 4.08 and the
// raised outlet head's 1.32 + 0.01 + 0.35 put the dampener's start at 0.46; the chute 10 m at 200 per
// mille before it, the dampener 5 m at 30 per mille after it.
TEST_F(SteepLongSectionTest, GradientCellsEndAtTheChuteAndTheDampener) {
    AddRoad();
    V->Dampener = 5.0;
    V->SetOutletHeadType(1);
    V->Force(1, {{2.01, 2, 0}});
    Draw();
    std::vector<double> xs;
    for (const auto* c : Named(Calls, "Line"))
        if (c->Args[0] == c->Args[2] && c->Args[1] == -190 && c->Args[3] == -202.5)
            xs.push_back(c->Args[0]);
    std::sort(xs.begin(), xs.end());
    ASSERT_EQ(xs.size(), 4u);
    EXPECT_NEAR(xs[0], 480 + 10 * (-8.5 - 10 / std::sqrt(1.04)), 1e-9);
    EXPECT_NEAR(xs[1], 480 - 85, 1e-9);
    EXPECT_NEAR(xs[2], 480 + 4.6, 1e-9);
    EXPECT_NEAR(xs[3], 480 + 4.6 + 50 / std::sqrt(1.0009), 1e-9);
}

} // namespace
namespace {

// The chute drawn alone at 10 units per metre both ways, origin (0, 0): the far end of its bed lies
// e/K + (Lr - 0.1·InletHead)/Kc to the left (the pipe falls to the right) and rises with the chute.
TEST_F(SteepLongSectionTest, ChuteBlocksMarksAndFarEnd) {
    AddRoad();
    struct TCase {
        double Length, Wall, Width;
        int Walls;
        const char* EndMark;
        double EndHeight;
        const char* LengthText;
        double FarX, FarY;
    };
    const TCase cases[] = {
        {3.0, 0.9, 1.0, 1, "200", 1.2, "3000", -114.71159447343489, 1007.642318894687},
        {0.5, 0.9, 1.0, 0, "200", 1.2, "970", -94.80580675690919, 1003.6611613513819},
        {12.0, 1.5, 1.0, 5, "201", 1.6, "11120", 0, 0},
        // Every wall above 1.0 m takes "201".
        {12.0, 1.2, 1.0, 5, "201", 1.6, "11120", 0, 0},
        // A chute wider than the pipe makes the inlet head raised: the far end 0.1 m closer.
        {3.0, 0.9, 1.25, 1, "200", 1.2, "3000", -113.73101379774396, 1007.4462027595489},
    };
    V->BaseJoints = true;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Length);
        V->SetChuteLength(c.Length);
        V->SetChuteWallHeight(c.Wall);
        V->SetChuteWidth(c.Width);
        Record();
        V->DrawChuteInSection(*Maker, 0, 0, 10, 10);
        EXPECT_EQ(Rectangles(Calls, 10 * c.Wall, 20, 1e-6), c.Walls);
        EXPECT_EQ(Rectangles(Calls, 10 * c.EndHeight, 10, 1e-6), 1);
        EXPECT_EQ(TextsOf(Calls, QString::fromLatin1(c.EndMark)).size(), 1u);
        EXPECT_EQ(TextsOf(Calls, QString::fromLatin1(c.LengthText)).size(), 1u);
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("Экран")).size(), 1u);
        const auto polylines = Named(Calls, "Polyline");
        ASSERT_FALSE(polylines.empty());
        if (c.FarX != 0) {
            EXPECT_NEAR(polylines.front()->Args[0], c.FarX, 1e-9);
            EXPECT_NEAR(polylines.front()->Args[1], c.FarY, 1e-9);
        }
    }
}

// The bed's marks hang on a shelf under the slab, 10 units per metre both ways, the chute at 200 per mille
// (kc = sqrt(1.04)) rising to the left of its far end (Xf, Yf). Under the first joint of the walls (1.015 m
// along the bed from the far end, 0.36 m into the slab, the middle of its rib) the leader would go down at
// 45° through the screen's label, whose shelf runs from (Xf + 10, Yf - 13) five characters (12.5) to the
// right: at Yf - 13 the leader from (Xf + 9.25, Yf - 5.52) stands at Xf + 16.7. So it hangs from the next
// joint, 3.045 m along the bed, or from 0.5 m short of the bed's end (3.03 m for one wall) where the chute
// has no second joint; its shelf and text go down along the leader no further than clears the slab.
TEST_F(SteepLongSectionTest, BedMarksHangUnderTheSlabClearOfTheScreensLabel) {
    AddRoad();
    V->BaseJoints = true;
    V->SetChuteWallHeight(0.9);
    V->SetChuteWidth(1.0);
    const double kc = std::sqrt(1.04);
    for (const auto& [length, u] : {std::pair{12.0, 3.045}, std::pair{3.0, 2.53}}) {
        SCOPED_TRACE(length);
        V->SetChuteLength(length);
        Record();
        V->DrawChuteInSection(*Maker, 0, 0, 10, 10);
        const auto polylines = Named(Calls, "Polyline");
        ASSERT_FALSE(polylines.empty());
        const double xf = polylines.front()->Args[0], yf = polylines.front()->Args[1];
        // The note: its leader, its shelf and its text, the text beginning "ПО".
        const auto text = std::find_if(Calls.begin(), Calls.end(), [](const TDwgMakerCall& c) {
            return QLatin1String(c.Name) == QLatin1String("Text") && c.Text.startsWith(QStringLiteral("ПО"));
        });
        ASSERT_NE(text, Calls.end());
        ASSERT_GE(text - Calls.begin(), 2);
        const TDwgMakerCall &leader = *(text - 2), &shelf = *(text - 1);
        ASSERT_STREQ(leader.Name, "Line");
        ASSERT_STREQ(shelf.Name, "Line");
        EXPECT_NEAR(leader.Args[0], xf + 10 * (u - 0.36 * 0.2) / kc, 1e-9);
        EXPECT_NEAR(leader.Args[1], yf - 10 * (u * 0.2 + 0.36) / kc, 1e-9);
        const double down = leader.Args[0] - leader.Args[2];
        EXPECT_LT(down, -5);
        EXPECT_NEAR(leader.Args[3] - leader.Args[1], down, 1e-9);
        // Its text on the shelf, clear of every outline; half a unit further up its leader it lies on one.
        const TCadFrame box{text->Args[0], text->Args[1], text->Args[0] + 2.5 * text->Text.size(), text->Args[1] + 2.5};
        EXPECT_NEAR(text->Args[1], shelf.Args[1] + 1, 1e-9);
        const auto strokes = OutlineStrokes(Calls);
        auto onOutline = [&](const TCadFrame& b) {
            return std::any_of(strokes.begin(), strokes.end(),
                               [&](const culvertsheet::TStroke& s) { return culvertsheet::Crosses(s, b); });
        };
        EXPECT_FALSE(onOutline(box));
        EXPECT_TRUE(onOutline({box.Left - 0.5, box.Bottom + 0.5, box.Right - 0.5, box.Top + 0.5}));
    }
}

TEST_F(SteepLongSectionTest, ChuteRefusals) {
    AddRoad();
    // No row of the width: nothing drawn.
    V->SetChuteWidth(0.7);
    Record();
    EXPECT_EQ(ErrorOf([&] { V->DrawChuteInSection(*Maker, 0, 0, 10, 10); }), "Запись не найдена");
    EXPECT_TRUE(Calls.empty());
    // A damaged length is refused at once instead of drawing for hours.
    V->SetChuteWidth(1.0);
    for (double length : {1e12, std::numeric_limits<double>::infinity()}) {
        V->SetChuteLength(length);
        Record();
        EXPECT_EQ(ErrorOf([&] { V->DrawChuteInSection(*Maker, 0, 0, 10, 10); }), "Неверно заданы данные");
        EXPECT_TRUE(Calls.empty());
    }
    // Another chute type has no drawing.
    V->SetChuteLength(3);
    V->SetChuteType(2);
    Record();
    EXPECT_EQ(ErrorOf([&] { V->DrawChuteInSection(*Maker, 0, 0, 10, 10); }), "<no exception>");
    EXPECT_TRUE(Calls.empty());
}

// A dampener of 5.0 m behind a head setback of 1.0 m: walls of 1.98, 1.98 and the rest, sills from 0.8
// to 0.95 m and every 0.95 m on while they end before the dampener's end.
TEST_F(SteepLongSectionTest, DampenerWallsSillsAndLength) {
    AddRoad();
    V->Dampener = 5.0;
    V->OutletSetback = 1.0;
    V->BaseJoints = true;
    Record();
    V->DrawDampenerInSection(*Maker, 0, 0, 10, 10);
    const double kd = std::sqrt(1 + 0.03 * 0.03);
    // The pipe falls to the right: the dampener starts at the outlet end's head face, 8.5 - 1.0 m right of
    // the axis, and runs to the right.
    const double xd = 75;
    std::vector<double> walls;
    std::vector<std::pair<double, double>> sills;
    for (const auto* c : Named(Calls, "Polyline")) {
        if (c->Args.size() == 8 && c->Args[6] == 0)
            walls.push_back(c->Args[2] - c->Args[0]);
        if (c->Args.size() == 10 && c->Args[8] == 0)
            sills.push_back({(c->Args[0] - xd) * kd / 10, (c->Args[6] - xd) * kd / 10});
    }
    ASSERT_EQ(walls.size(), 3u);
    EXPECT_NEAR(walls[0], 19.8, 1e-9);
    EXPECT_NEAR(walls[1], 19.8, 1e-9);
    EXPECT_NEAR(walls[2], 10 * (5 / kd - 4.96), 1e-9);
    const std::vector<std::pair<double, double>> expected = {
        {0.8, 0.95}, {1.75, 1.9}, {2.7, 2.85}, {3.65, 3.8}, {4.6, 4.75}};
    ASSERT_EQ(sills.size(), expected.size());
    for (size_t n = 0; n < sills.size(); ++n) {
        EXPECT_NEAR(sills[n].first, expected[n].first, 1e-9);
        EXPECT_NEAR(sills[n].second, expected[n].second, 1e-9);
    }
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("5000")).size(), 1u);

    // Another dampener type stops the whole section before anything is drawn.
    V->Dampener = std::nan("");
    V->SetDampenerType(2);
    EXPECT_EQ(DrawError(), "Еще не сделано");
    EXPECT_TRUE(Calls.empty());
}

// Slope pitching with a vertical slope line keeps A5 at A0's level; a slope line lying level towards the
// pipe (the half angle at a right angle) keeps every corner finite.
TEST_F(SteepLongSectionTest, SlopePitchingEdgeSlopes) {
    AddRoad();
    V->SetInSlopePitching(0);
    V->OwnEnds = true;
    struct TCase {
        TCadPos P1, P2;
    };
    for (const TCase& c : {TCase{{-10, 104}, {-10, 102}}, TCase{{-12, 102}, {-10, 102}}}) {
        V->P1 = c.P1;
        V->P2 = c.P2;
        V->P3 = {-8, 102};
        Record();
        V->DrawSlopePitchingInLongSection(*Maker, 0, 0, 10, 10);
        bool stones = false;
        for (const TDwgMakerCall& call : Calls) {
            for (double a : call.Args)
                EXPECT_TRUE(std::isfinite(a)) << call.Name;
            // The stone layer: six corners hatched with pattern 2.
            if (QLatin1String(call.Name).startsWith(QLatin1String("Hatch")) && call.Args.size() == 15 &&
                call.Args[12] == 2) {
                stones = true;
                if (c.P1.X == c.P2.X) {
                    EXPECT_DOUBLE_EQ(call.Args[11], 1040);
                    EXPECT_DOUBLE_EQ(call.Args[0], -100);
                }
            }
        }
        EXPECT_TRUE(stones);
    }
}

// The pipe's dimension between the heads (the ends 17 m apart horizontally less both head lengths, which
// are horizontal): along the pipe on the incline, where it prints that span times k, level under the
// lower end when stepped; the overall length along the line through the ends in both.
TEST_F(SteepLongSectionTest, PipeDimensionFollowsTheLayout) {
    AddRoad();
    for (const int32_t layout : {3, 1}) {
        SCOPED_TRACE(layout);
        V->SetLayoutType(layout);
        const double span = 17 - V->GetInletHeadLength() - V->GetOutletHeadLength();
        const double between = layout == 3 ? span * V->K() : span;
        ASSERT_GT(between, 1);
        Draw(0.01, 0.01);
        const auto texts = TextsOf(Calls, QString::number(std::lround(between * 1000)));
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_NEAR(texts[0]->Args[4], layout == 3 ? std::atan(-0.02) * 180 / Pi : 0, 1e-9);
        // The overall length is the pipe's one length, as the main indicators print it (GetTotalLength),
        // in either layout along the line through the pipe's ends (which lie GetTotalLength apart along
        // it in a laid-out pipe); the ends' horizontal distance, 17 m, is printed nowhere.
        const auto overall = TextsOf(Calls, QString::number(std::lround(V->GetTotalLength() * 1000)));
        ASSERT_EQ(overall.size(), 1u);
        EXPECT_NEAR(overall[0]->Args[4], std::atan(-0.02) * 180 / Pi, 1e-9);
        EXPECT_TRUE(TextsOf(Calls, QStringLiteral("17000")).empty());
    }
}

// The round pipe over the section: two sections of 2.01 m stepped by sections lie at three levels (head
// pieces and the first section, the second section, the end pieces), by blocks at five.
TEST_F(SteepLongSectionTest, RoundPipeStepsAndMirror) {
    AddRoad();
    struct TCase {
        int32_t Layout;
        double Gradient;
        size_t Levels;
    };
    // A plain outlet head: its two end pieces are drawn as pipe pieces too.
    V->SetOutletHeadType(0);
    for (const TCase& c : {TCase{1, -20, 3}, TCase{2, -20, 5}, TCase{1, 20, 3}}) {
        SCOPED_TRACE(c.Layout);
        V->Gradient = c.Gradient;
        V->Force(c.Layout, {{2.01, 2, 0}});
        Draw(0.01, 0.01);
        std::vector<double> levels;
        for (const auto& p : V->Pieces) {
            EXPECT_EQ(p.S, 0);
            // With i > 0 the pipe is drawn mirrored: the chute end on the right.
            EXPECT_EQ(p.Kx, c.Gradient > 0 ? -10 : 10);
            if (std::none_of(levels.begin(), levels.end(),
                             [&](double l) { return std::fabs(l - p.B) < 1e-9; }))
                levels.push_back(p.B);
        }
        // Two head pieces, four section pieces, two end pieces.
        EXPECT_EQ(V->Pieces.size(), 8u);
        EXPECT_EQ(levels.size(), c.Levels);
        // The levels fall from the chute end (the pipe falls by 0.34 m between its ends).
        EXPECT_TRUE(std::is_sorted(levels.rbegin(), levels.rend()));
    }
}

TEST_F(SteepLongSectionTest, RoundPipeMarkStripsAndRefusal) {
    AddRoad();
    TLibraryRow row(169 + 15);
    V->FindFoundationRecord(row);
    const QString mark = CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes().constData() + 169), 15);
    ASSERT_FALSE(mark.isEmpty());
    struct TCase {
        int32_t Basis;
        bool Second;
        double Thickness;
        size_t Count;
    };
    // Prefab type 1: one 0.25 m strip per section (and one under the 2.01 m of head pieces); type 2 another
    // 0.5 m one 0.26 m lower; monolithic 0.3 m (0.7 m for the second kind), hatched both ways.
    for (const TCase& c : {TCase{1, false, 0.25, 3}, TCase{2, false, 0.5, 3}, TCase{3, false, 0.3, 4},
                           TCase{3, true, 0.7, 4}}) {
        SCOPED_TRACE(c.Basis);
        V->SetBasisType(c.Basis);
        V->SecondKind = c.Second;
        V->Force(1, {{2.01, 2, 0}});
        Draw(0.01, 0.01);
        EXPECT_EQ(TextsOf(Calls, mark).size(), 1u);
        // The layers under the inlet wing are dimensioned.
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("0.15")).size(), 1u);
        EXPECT_EQ(TextsOf(Calls, QStringLiteral("0.3")).size(), 1u);
        const size_t n = std::count_if(V->Strips.begin(), V->Strips.end(), [&](const auto& s) {
            return s.first == 2.01 && std::fabs(s.second - c.Thickness) < 1e-12;
        });
        EXPECT_EQ(n, c.Count);
    }
    V->Force(1, {{2.5, 1, 0}});
    EXPECT_EQ(DrawError(), "Секций длиной 2.5 не существует");
}

// Stepped and inclined samples with slope pitching at both ends, written as DXF, pass ezdxf's audit with
// nothing to fix.
TEST_F(SteepLongSectionTest, SamplesPassTheDxfAudit) {
    REQUIRE_EZDXF();
    AddRoad();
    V->SetInSlopePitching(0);
    V->SetOutSlopePitching(0);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const int32_t layout : {1, 3}) {
        SCOPED_TRACE(layout);
        V->Force(layout, {{2.01, 2, 0}, {3.02, 1, 0}});
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        TCadFrame rect{};
        V->DrawLongSection(maker, rect, 0, 0, 0.01, 0.01);
        const QString path = dir.filePath(QStringLiteral("steep%1.dxf").arg(layout));
        drawing.ExportDxf(path);
        const QJsonObject summary = dxftest::EzdxfSummary(path);
        EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
        EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    }
}

// Both head foundations reach the frost depth + 0.25 (3.25 m under the invert at a frost depth of 3.0 m)
// from the 1.43 m of the footing: a concrete outline of six points whose first edge is 1.82 m long.
TEST_F(SteepLongSectionTest, RoundPipeHeadFoundationsReachTheFrostDepth) {
    AddRoad();
    Culvert->SetFrostZone(3.0);
    ASSERT_LT(V->GetInletFootingDepth(), 3.25);
    ASSERT_LT(V->GetOutletFootingDepth(), 3.25);
    V->Force(1, {{2.01, 2, 0}});
    Draw(0.01, 0.01);
    int found = 0;
    for (const auto* c : Named(Calls, "HatchFromFile"))
        found += c->Args.size() == 14 && std::fabs(c->Args[0] - c->Args[2]) < 1e-9 &&
                 std::fabs(c->Args[1] - c->Args[3] - 18.2) < 1e-9;
    EXPECT_EQ(found, 2);
}

// On the incline the pipe bends twice: a level piece after the head pieces and before the end pieces, the
// inclined ones between them following the gradient, each bend under a jacket hatched both ways, the
// upper one labelled.
TEST_F(SteepLongSectionTest, RoundPipeInclinedBends) {
    AddRoad();
    V->SetOutletHeadType(0);
    V->Force(3, {{2.01, 2, 0}});
    Draw(0.01, 0.01);
    int level = 0, inclined = 0;
    for (const auto& p : V->Pieces) {
        level += p.S == 0;
        inclined += std::fabs(p.S + 0.02) < 1e-12;
    }
    // Two head pieces, the upper bend's, the lower bend's and two end pieces; four section pieces and each
    // bend's inclined one.
    EXPECT_EQ(level, 6);
    EXPECT_EQ(inclined, 6);
    // Under each inclined section the foundation is 0.3 + 0.02 m deep at its upper end and 0.3 m at its
    // lower end (drawn at 10 units per metre).
    int foundations = 0;
    for (const auto* c : Named(Calls, "Polyline"))
        foundations += c->Args.size() == 10 && c->Args[8] == 1 &&
                       std::fabs(c->Args[1] - c->Args[7] - 3.2) < 1e-9 &&
                       std::fabs(c->Args[3] - c->Args[5] - 3.0) < 1e-9;
    EXPECT_EQ(foundations, 2);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral("Бетонная")).size(), 1u);
    EXPECT_EQ(TextsOf(Calls, QStringLiteral(" рубашка")).size(), 1u);
    // The label's lines stand one text height and two units apart.
    EXPECT_NEAR(TextY(*TextsOf(Calls, QStringLiteral("Бетонная"))[0]) -
                    TextY(*TextsOf(Calls, QStringLiteral(" рубашка"))[0]),
                2.5 + 2, 1e-9);
}

} // namespace

namespace {

// The closed polylines of N points, as lists of their points.
std::vector<std::vector<TCadPos>> ClosedOf(const TCalls& calls, size_t n) {
    std::vector<std::vector<TCadPos>> found;
    for (const auto* c : Named(calls, "Polyline"))
        if (c->Args.size() == 2 * n + 2 && c->Args[2 * n] == 1) {
            std::vector<TCadPos> points;
            for (size_t q = 0; q < n; ++q)
                points.push_back({c->Args[2 * q], c->Args[2 * q + 1]});
            found.push_back(points);
        }
    return found;
}

// The first of Outlines whose first two edges are (dx1, dy1) and (dx2, dy2); none when there is none.
std::optional<std::vector<TCadPos>> WithEdges(const std::vector<std::vector<TCadPos>>& outlines, double dx1,
                                              double dy1, double dx2, double dy2, double tol = 1e-6) {
    for (const auto& p : outlines)
        if (std::fabs(p[1].X - p[0].X - dx1) < tol && std::fabs(p[1].Y - p[0].Y - dy1) < tol &&
            std::fabs(p[2].X - p[1].X - dx2) < tol && std::fabs(p[2].Y - p[1].Y - dy2) < tol)
            return p;
    return std::nullopt;
}


// The head floor, the wing and the portal wall worked by hand, at i = -0.15 (K = sqrt(1.0225)), stepped by
// sections, 10 units per metre, origin 480 (the ground from -40 m) and -1120 (the crest at 106): the pipe's
// end 8.5 m left of the axis, the floor at the portal wall's level 100 + (0.8 - 8.5K + 0.35)(-0.15), the
// wing 0.8 long (c80 of the 1.0 m pipe) and the portal wall where it ends, in the plan too.
TEST_F(SteepLongSectionTest, HeadFloorWingAndPortalWorkedByHand) {
    AddRoad();
    V->Gradient = -150;
    V->SetOutletHeadType(0);
    V->Force(1, {{2.01, 2, 0}});
    Draw(0.01, 0.01);
    const double K = std::sqrt(1 + 0.15 * 0.15);
    const double zA = 100 + (0.8 - 8.5 * K + 0.35) * -0.15;
    const double xL = 480 - 85, yA = -1120 + 10 * zA;
    const auto outlines = ClosedOf(Calls, 5);
    const auto wing = WithEdges(outlines, 8, 0, 0, 10 * 1.54);
    ASSERT_TRUE(wing);
    EXPECT_NEAR((*wing)[0].X, xL, 1e-9);
    EXPECT_NEAR((*wing)[0].Y, yA, 1e-9);
    // The portal wall's footing below the invert: 0.35 wide, down 0.78 + t, out to 0.6, down to 1.22.
    const auto portal = WithEdges(ClosedOf(Calls, 6), 3.5, 0, 0, -10 * (0.78 + 0.12));
    ASSERT_TRUE(portal);
    EXPECT_NEAR((*portal)[0].X, xL + 8, 1e-9);
    EXPECT_NEAR((*portal)[0].Y, yA, 1e-9);
    // The head pieces 0.36 on at the floor's level: two level pieces of 1.0 m at -7.34 and -6.33.
    ASSERT_GE(V->Pieces.size(), 2u);
    EXPECT_NEAR(V->Pieces[0].D0, -8.5 + 0.8 + 0.36, 1e-9);
    EXPECT_NEAR(V->Pieces[0].B, zA, 1e-9);
    EXPECT_NEAR(V->Pieces[1].D0, -8.5 + 0.8 + 0.36 + 1.01, 1e-9);

    // The layers' thicknesses "0.15" and "0.3", dimensioned 4 units left of the wing, stand upright a unit
    // left of that line, their base lines at 390. The chute's end comes up to the wing's corner, its bed
    // rising at 1:5 to the left from (395, yA): the upper layer's number (4 characters, 10 long) slides up
    // out of its 1.5 long line the least that takes its box, from 387.5 on, 0.3 clear over the bed: its
    // bottom at yA + (395 - 387.5 + 0.3) / 5 + 0.3, its middle 5 higher.
    const auto thin = TextsOf(Calls, QStringLiteral("0.15")), thick = TextsOf(Calls, QStringLiteral("0.3"));
    ASSERT_EQ(thin.size(), 1u);
    ASSERT_EQ(thick.size(), 1u);
    EXPECT_NEAR(thin[0]->Args[1], 390, 1e-9);
    EXPECT_NEAR(thin[0]->Args[2], yA + 7.8 / 5 + 0.3 + 5, 1e-9);
    // The lower layer's number has no place over its 3 long line (the bed runs through every one), none past
    // its upper end (the upper layer's line runs on from there) and none past its lower end (the line carried
    // on down would run through the text under the existing ground's line): it stands level on a shelf led
    // from its line, 1 over the shelf, the shelf 1 longer than the number at either end, the leader from the
    // shelf's end to a point of the line; 0.3 clear of every outline, apart from the upper layer's number.
    EXPECT_NEAR(thick[0]->Args[1], 390, 1e-9);
    const TDwgText* shelved = nullptr;
    const TEntityCollection& entities = Maker->Block->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i)
        if (const auto* t = dynamic_cast<const TDwgText*>(entities.GetEntity(i)); t && t->Text() == "0.3")
            shelved = t;
    ASSERT_TRUE(shelved);
    EXPECT_NEAR(shelved->Rotation(), 0, 1e-9);
    const TCadFrame box = culvertsheet::MeasuredTextBox(*shelved);
    const double sy = shelved->Position().Y - 1, s0 = box.Left - 1, s1 = box.Right + 1;
    TCadPos line0{}, line1{};
    bool shelf = false, lineFound = false;
    for (const auto* l : Named(Calls, "Line")) {
        const auto& a = l->Args;
        if (std::fabs(a[1] - sy) < 1e-6 && std::fabs(a[3] - sy) < 1e-6 &&
            std::fabs(std::min(a[0], a[2]) - s0) < 1e-6 && std::fabs(std::max(a[0], a[2]) - s1) < 1e-6)
            shelf = true;
        if (std::fabs(a[0] - 391) < 1e-9 && std::fabs(a[2] - 391) < 1e-9 && std::fabs(std::fabs(a[3] - a[1]) - 3) < 1e-9) {
            line0 = {391, std::min(a[1], a[3])};
            line1 = {391, std::max(a[1], a[3])};
            lineFound = true;
        }
    }
    EXPECT_TRUE(shelf);
    ASSERT_TRUE(lineFound);
    const bool led = std::any_of(Calls.begin(), Calls.end(), [&](const TDwgMakerCall& c) {
        if (QLatin1String(c.Name) != QLatin1String("Line"))
            return false;
        const auto& a = c.Args;
        for (const auto& [from, to] : {std::pair{TCadPos{a[0], a[1]}, TCadPos{a[2], a[3]}},
                                       std::pair{TCadPos{a[2], a[3]}, TCadPos{a[0], a[1]}}})
            if (std::fabs(from.Y - sy) < 1e-6 && (std::fabs(from.X - s0) < 1e-6 || std::fabs(from.X - s1) < 1e-6) &&
                std::fabs(to.X - 391) < 1e-6 && to.Y >= line0.Y - 1e-6 && to.Y <= line1.Y + 1e-6)
                return true;
        return false;
    });
    EXPECT_TRUE(led);
    const auto strokes = OutlineStrokes(Calls);
    const TCadFrame kept{box.Left - 0.3, box.Bottom - 0.3, box.Right + 0.3, box.Top + 0.3};
    EXPECT_FALSE(std::any_of(strokes.begin(), strokes.end(),
                             [&](const culvertsheet::TStroke& k) { return culvertsheet::Crosses(k, kept); }));
    auto onOutline = [&](TCadFrame b, double dy) {
        b.Bottom += dy;
        b.Top += dy;
        return std::any_of(strokes.begin(), strokes.end(),
                           [&](const culvertsheet::TStroke& k) { return culvertsheet::Crosses(k, b); });
    };
    // The upper layer's number slid no further than clears the bed.
    EXPECT_FALSE(onOutline(TextBox(*thin[0]), 0));
    EXPECT_TRUE(onOutline(TextBox(*thin[0]), -0.5));
    EXPECT_TRUE(Apart(TextBox(*thin[0]), box));
}

// On the incline the pieces between the bends lie on the line through the road axis at the channel's
// level (100) with the gradient; the lower bend's level piece starts where the last inclined piece ends.
// At i = -0.02 (k = sqrt(1.0004)) with two sections of 2.01 m: the upper bend at -8.5 + 0.8 + 0.36 + 2.01
// + 0.03 + 1 = -4.30, then the bend's inclined piece and a joint (1.03 m along), two sections with their
// joints (4.08 m) and the lower bend's inclined piece (1 m): the level piece from -4.30 + 6.11/k.
TEST_F(SteepLongSectionTest, InclinedPiecesAndTheLowerBendWorkedByHand) {
    AddRoad();
    V->SetOutletHeadType(0);
    V->Force(3, {{2.01, 2, 0}});
    Draw(0.01, 0.01);
    const double k = std::sqrt(1.0004);
    const double uB = -4.30 + 6.11 / k;
    int inclined = 0;
    bool lower = false;
    for (const auto& p : V->Pieces) {
        if (std::fabs(p.S + 0.02) < 1e-12) {
            ++inclined;
            EXPECT_NEAR(p.B, 100, 1e-9);
        }
        if (p.S == 0 && std::fabs(p.D0 - uB) < 1e-9) {
            lower = true;
            EXPECT_NEAR(p.B, 100 - 0.02 * uB, 1e-9);
        }
    }
    // Both bends' inclined pieces and the four of the sections.
    EXPECT_EQ(inclined, 6);
    EXPECT_TRUE(lower);
    // The upper bend's level piece at the head's floor, the design line's level at the bend.
    const auto upper = std::find_if(V->Pieces.begin(), V->Pieces.end(),
                                    [](const auto& p) { return p.S == 0 && std::fabs(p.D0 + 5.30) < 1e-9; });
    ASSERT_NE(upper, V->Pieces.end());
    EXPECT_NEAR(upper->B, 100 + 0.02 * 4.30, 1e-9);
}

// The dampener's head wall falls by tan 15° over its top from 0.5 m to the setback: with a setback of 1.0 m
// at 10 units per metre, 10·tan 15°·0.5 lower at 10 units from the face than at 5.
TEST_F(SteepLongSectionTest, DampenerHeadWallSlopesAtFifteenDegrees) {
    AddRoad();
    V->Dampener = 5.0;
    V->OutletSetback = 1.0;
    V->BaseJoints = true;
    Record();
    V->DrawDampenerInSection(*Maker, 0, 0, 10, 10);
    bool found = false;
    for (const auto* c : Named(Calls, "Polyline")) {
        if (c->Args.size() != 12 || c->Args[10] != 0)
            continue;
        found = true;
        // The face at 75, rising from the floor to the wall's top; the top's 0.5 m level, then sloping.
        EXPECT_NEAR(c->Args[0], 75, 1e-9);
        EXPECT_NEAR(c->Args[4] - c->Args[2], 5, 1e-9);
        EXPECT_NEAR(c->Args[6] - c->Args[4], 5, 1e-9);
        EXPECT_NEAR(c->Args[5] - c->Args[7], 10 * std::tan(Pi / 12) * 0.5, 1e-9);
    }
    EXPECT_TRUE(found);
}

// In every layout, either way the pipe falls and with either inlet head, the chute's bed ends on the
// inlet head's floor where the wing starts and the dampener starts at the outlet wall's outer face, in
// the long section and in the plan; both views put the two the same distance apart (within 1 mm).
TEST_F(SteepLongSectionTest, ChuteAndDampenerMeetTheHeadsInBothViews) {
    AddRoad();
    V->SetInSlopePitching(-1);
    V->SetOutSlopePitching(-1);
    struct TCase {
        int32_t Layout;
        double Gradient;
        bool Raised;
    };
    const double kc = std::sqrt(1.04), ic = 0.2;
    // Chute of 10 m: four blocks, 9.12 m built.
    const double lr = 2.03 * 4 + 1;
    // Every layout at every gradient of the sheet rows and rising as steeply, with either inlet head.
    std::vector<TCase> cases;
    for (const int32_t layout : {1, 2, 3})
        for (const double gradient : {-30.0, -60.0, -150.0, 60.0, 150.0})
            for (const bool raised : {false, true})
                cases.push_back({layout, gradient, raised});
    for (const TCase& c : cases) {
        SCOPED_TRACE(QStringLiteral("layout %1 at %2 raised %3").arg(c.Layout).arg(c.Gradient).arg(c.Raised).toStdString());
        V->Gradient = c.Gradient;
        V->SetHoleHeight(c.Raised ? 1.5 : 1.0);
        V->SetChuteWidth(c.Raised ? 3.0 : V->HoleHeight());
        ASSERT_EQ(V->InletHeadType(), c.Raised ? 1 : 0);
        V->Force(c.Layout, {{2.01, 2, 0}, {3.02, 1, 0}});
        TLibraryRow chute(144);
        V->FindChuteRecord(chute);
        TLibraryRow head(56);
        V->FindDampenerHeadRecord(head);
        const double c80 = chute.Double(80), c88 = chute.Double(88), h32 = head.Double(32), h40 = head.Double(40);
        const double ld = head.Double(16), f = head.Double(48), kd = std::sqrt(1 + 0.03 * 0.03);
        const double p = c.Gradient > 0 ? 1 : -1, m = -p;

        Draw(0.01, 0.01);
        const auto wing = WithEdges(ClosedOf(Calls, 5), m * 10 * c80, 0, 0, 10 * c88);
        ASSERT_TRUE(wing);
        // The end cone's first point is the bed's far end; down the bed by what is built of it lies its end.
        const auto cones = ClosedOf(Calls, 3);
        ASSERT_FALSE(cones.empty());
        const double reach = lr - 0.1 * (c.Raised ? 1 : 0);
        const TCadPos bedEnd{cones.front()[0].X - p * 10 * reach / kc, cones.front()[0].Y - 10 * reach * ic / kc};
        EXPECT_NEAR(bedEnd.X, (*wing)[0].X, 0.01);
        EXPECT_NEAR(bedEnd.Y, (*wing)[0].Y, 0.01);
        // The dampener's slab rises 0.4 at its start; the outlet wall's opening is 0.35 thick and H32 high.
        std::optional<TCadPos> start;
        for (const auto& q : ClosedOf(Calls, 4))
            if (std::fabs(q[1].X - q[0].X) < 1e-9 && std::fabs(q[1].Y - q[0].Y - 4) < 1e-9 && !start)
                start = q[1];
        ASSERT_TRUE(start);
        // (At a raised head of 1.5 m the inlet's opening is as high: the nearer one.)
        std::optional<TCadPos> face;
        for (const auto& q : ClosedOf(Calls, 4))
            if (WithEdges({q}, m * 3.5, 0, 0, 10 * h32) &&
                (!face || std::fabs(q[1].X - start->X) < std::fabs(face->X - start->X)))
                face = q[1];
        ASSERT_TRUE(face);
        EXPECT_NEAR(start->X, face->X, 0.01);
        EXPECT_NEAR(start->Y, face->Y, 0.01);
        const double sectionApart = start->X - (*wing)[0].X;

        Record();
        TCadFrame rect{};
        V->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect);
        // The wing's tip in plan at the pipe's end; the chute's first block 0.1 m of bed in from its start
        // at a raised head.
        std::optional<double> tip;
        for (const auto& q : ClosedOf(Calls, 4))
            if (std::fabs(q[1].X - q[0].X + m * 10 * c80) < 1e-6 && std::fabs(q[1].Y - q[0].Y - 10 * chute.Double(128)) < 1e-6 &&
                !tip)
                tip = q[1].X;
        ASSERT_TRUE(tip);
        std::optional<double> block;
        for (const auto* r : Named(Calls, "Rectangle"))
            if (std::fabs(std::fabs(r->Args[2] - r->Args[0]) - 20 / kc) < 1e-6 &&
                (!block || std::fabs(r->Args[0] - *tip) < std::fabs(*block - *tip)))
                block = r->Args[0];
        ASSERT_TRUE(block);
        EXPECT_NEAR(*block + p * 10 * 0.1 * (c.Raised ? 1 : 0) / kc, *tip, 0.01);
        // The dampener's walls start at the outlet wall's outer face: the head's piece of each, as long as
        // the head's setback, flaring by f over the dampener's length.
        std::optional<double> walls;
        const double setback = V->GetOutletHeadSetback();
        for (const auto& q : ClosedOf(Calls, 4))
            if (std::fabs(std::fabs(q[1].X - q[0].X) - 10 * setback) < 1e-6 &&
                std::fabs(std::fabs(q[1].Y - q[0].Y) - 10 * f / ld * setback) < 1e-6 && !walls)
                walls = q[0].X;
        ASSERT_TRUE(walls);
        std::optional<double> wall;
        for (const auto* l : Named(Calls, "Line"))
            if (std::fabs(l->Args[0] - l->Args[2]) < 1e-9 &&
                std::fabs(std::fabs(l->Args[3] - l->Args[1]) - 10 * (0.3 + h40)) < 1e-6 &&
                (!wall || std::fabs(l->Args[0] - *walls) < std::fabs(*wall - *walls)))
                wall = l->Args[0];
        ASSERT_TRUE(wall);
        EXPECT_NEAR(*walls, *wall, 0.01);
        EXPECT_NEAR(*walls - *tip, sectionApart, 0.01);
    }
}

// The heads' setback dimensions stand off the pipe 30 mm below its foundation, as every family's; where a
// head's foundation level mark (H7, H9) lies there, the dimension stands off farther, a millimetre at a
// time, until its text is 1 mm clear of the mark's. Drawn at every vertical scale from 1:200 to 1:33 at
// -60 and -150 per mille, the marks and the dimension texts never meet, some dimensions move, and a moved
// one stands no farther than the first clear place.
TEST_F(SteepLongSectionTest, HeadSetbackDimensionsClearTheFoundationMarks) {
    AddRoad();
    const double h = 2.5;
    struct TBox {
        double L, B, R, T;
    };
    // A text's box: Align 0 starts the base line at (x, y), 1 centres it; turned by Angle degrees.
    auto box = [&](const TDwgMakerCall& c) {
        const double w = Maker->TextWidth(c.Text), a = c.Args[4] * Pi / 180;
        const double x = c.Args[1], y = c.Args[2], u0 = c.Args[0] == 1 ? -w / 2 : 0;
        TBox b{1e300, 1e300, -1e300, -1e300};
        for (const double u : {u0, u0 + w})
            for (const double v : {0.0, h}) {
                const double px = x + u * std::cos(a) - v * std::sin(a), py = y + u * std::sin(a) + v * std::cos(a);
                b = {std::min(b.L, px), std::min(b.B, py), std::max(b.R, px), std::max(b.T, py)};
            }
        return b;
    };
    auto apart = [](const TBox& a, const TBox& b, double gap) {
        return a.L >= b.R + gap || a.R <= b.L - gap || a.B >= b.T + gap || a.T <= b.B - gap;
    };
    int moved = 0;
    for (const double g : {-60.0, -150.0})
        for (double scale = 0.005; scale < 0.0301; scale += 0.0005) {
            SCOPED_TRACE(QStringLiteral("%1 per mille at %2").arg(g).arg(scale).toStdString());
            V->Gradient = g;
            V->Force(3, {{3.02, 2, 0}});
            Draw(scale, scale);
            std::vector<const TDwgMakerCall*> marks;
            for (const TDwgMakerCall& c : Calls)
                if (QLatin1String(c.Name) == QLatin1String("TextEx") &&
                    (c.Text.startsWith(QStringLiteral("H7=")) || c.Text.startsWith(QStringLiteral("H9="))))
                    marks.push_back(&c);
            ASSERT_EQ(marks.size(), 2u);
            const double i = g / 1000, k = std::sqrt(1 + i * i), angle = std::atan(i) * 180 / Pi;
            for (const double setback : {V->GetInletHeadSetback(), V->GetOutletHeadSetback()}) {
                const QString text = QString::number(std::lround(setback * 1000));
                std::vector<const TDwgMakerCall*> dims;
                for (const auto* c : TextsOf(Calls, text))
                    if (QLatin1String(c->Name) == QLatin1String("TextEx") && std::fabs(c->Args[4] - angle) < 1e-6)
                        dims.push_back(c);
                ASSERT_EQ(dims.size(), 1u) << text.toStdString();
                const TBox d = box(*dims[0]);
                for (const auto* m : marks)
                    EXPECT_TRUE(apart(d, box(*m), 1 - 1e-9)) << text.toStdString() << " and " << m->Text.toStdString();
                // The extension lines run from the pipe's foundation line down the normal (i / k, -1 / k),
                // 30 mm or more; the text stands Reach - h off that line, midway between its own pair.
                std::vector<const TDwgMakerCall*> extensions;
                for (const auto* l : Named(Calls, "Line")) {
                    const double dx = l->Args[2] - l->Args[0], dy = l->Args[3] - l->Args[1], r = std::hypot(dx, dy);
                    if (r > 29.999 && r < 80 && std::fabs(dx - r * i / k) < 1e-6 && std::fabs(dy + r / k) < 1e-6)
                        extensions.push_back(l);
                }
                ASSERT_FALSE(extensions.empty());
                const double x0 = extensions[0]->Args[0], y0 = extensions[0]->Args[1];
                const double tx = dims[0]->Args[1], ty = dims[0]->Args[2];
                const double r = h + ((tx - x0) * i - (ty - y0)) / k;
                const double mx = tx - (r - h) * i / k, my = ty + (r - h) / k, half = setback * scale * 500;
                int own = 0;
                for (const auto* l : extensions)
                    own += std::fabs(std::hypot(l->Args[0] - mx, l->Args[1] - my) - half) < 1e-6 &&
                           std::fabs(std::hypot(l->Args[2] - l->Args[0], l->Args[3] - l->Args[1]) - r) < 1e-6;
                // (A neighbouring dimension standing off as far shares a foot's line.)
                EXPECT_GE(own, 2) << text.toStdString();
                EXPECT_GE(r, 30 - 1e-9);
                EXPECT_NEAR(r, std::round(r), 1e-9);
                if (r > 30.5) {
                    ++moved;
                    // One millimetre back toward the pipe the text would lie within 1 mm of a mark, or a
                    // stroke drawn before it would come within 0.3 of its box.
                    TDwgMakerCall back = *dims[0];
                    back.Args[1] -= i / k;
                    back.Args[2] += 1 / k;
                    const TBox b = box(back);
                    const TCadFrame wide{b.L - 0.3, b.B - 0.3, b.R + 0.3, b.T + 0.3};
                    const std::vector<culvertsheet::TStroke> before = StrokesBefore(Calls, dims[0]);
                    EXPECT_TRUE(std::any_of(marks.begin(), marks.end(), [&](const auto* m) { return !apart(b, box(*m), 1); }) ||
                                std::any_of(before.begin(), before.end(),
                                            [&](const culvertsheet::TStroke& s) { return culvertsheet::Crosses(s, wide); }));
                }
            }
        }
    EXPECT_GT(moved, 0);
}

// Stepped by blocks each piece of a section stands on its own foundation block, which steps with it: at
// -60 per mille one section of 2.01 m lies in two pieces a step apart, each on a block 0.3 m thick (the
// monolithic foundation of the first kind) hanging 0.01 + t = 0.13 m under its invert, as long as the
// piece's share of the section (1.01 and 1.0 m), hatched both ways.
TEST_F(SteepLongSectionTest, SteppedByBlocksFoundationStepsWithThePieces) {
    AddRoad();
    V->Gradient = -60;
    V->SetOutletHeadType(0);
    V->Force(2, {{2.01, 1, 0}});
    Draw(0.01, 0.01);
    // Two head pieces, the section's two, two end pieces.
    ASSERT_EQ(V->Pieces.size(), 6u);
    const auto& first = V->Pieces[2];
    const auto& second = V->Pieces[3];
    EXPECT_LT(second.B, first.B);
    for (const auto& [piece, length] : {std::pair{first, 1.01}, std::pair{second, 1.0}}) {
        int blocks = 0;
        for (const auto& strip : V->StripsAt)
            blocks += std::fabs(strip.D0 - piece.D0) < 1e-9 && std::fabs(strip.B - (piece.B - 0.13)) < 1e-9 &&
                      std::fabs(strip.Len - length) < 1e-9 && std::fabs(strip.Thickness - 0.3) < 1e-12;
        EXPECT_EQ(blocks, 2) << piece.D0;
    }
    // No strip as long as the section.
    for (const auto& strip : V->StripsAt)
        EXPECT_NE(strip.Len, 2.01);
}

// The family computes no hydraulics: the main indicators leave the outlet velocity and the headwater level
// blank (its template holds them as text), the hydraulics table gets no row.
TEST_F(SteepLongSectionTest, HydraulicsTheFamilyDoesNotComputeStayEmpty) {
    AddRoad();
    V->Force(1, {{2.01, 2, 0}});
    const QString structure = V->GetMainIndicatorsStructure();
    ASSERT_FALSE(structure.isEmpty());
    TArray main(FieldListRecSize(structure), nullptr);
    main.SetRecStructure(structure);
    V->FillMainIndicators(main);
    ASSERT_EQ(main.RowCount(), 1);
    EXPECT_EQ(main.GetFieldText(main.IndexOfField(QStringLiteral("OUTVEL")), 0), QString());
    EXPECT_EQ(main.GetFieldText(main.IndexOfField(QStringLiteral("HEADWATER")), 0), QString());
    EXPECT_EQ(main.GetFieldText(main.IndexOfField(QStringLiteral("EXPENSE")), 0), QStringLiteral("2.000"));
    const QString hydraulics = V->GetHydraulicsStructure();
    TArray table(FieldListRecSize(hydraulics), nullptr);
    table.SetRecStructure(hydraulics);
    V->FillHydraulics(table);
    EXPECT_EQ(table.RowCount(), 0);
}

} // namespace
