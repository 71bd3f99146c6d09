// CAD fonts: shapes, the fallback, text measuring and the text layout through a pen.
#include "RecordingPen.h"

#include "orvicad/symbology/CadFont.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using orvicadtest::TRecordingPen;

namespace {

TCadPos P(double x, double y) { return TCadPos{x, y}; }

// A shape of one straight polyline through the points, advancing by AdvanceX.
TShape* AddStroke(TCadFont& font, int32_t code, std::initializer_list<TShapePoint> points, double advanceX) {
    TShape* s = font.AddShape(code);
    if (points.size() > 0) {
        TShapePointArray* poly = s->AddPolyline();
        for (const TShapePoint& p : points)
            poly->AddPoint(p);
    }
    s->SetEnd(advanceX, 0, 1.0);
    return s;
}

// A font of capital height 10 with "A" (a vertical stroke) and "?" (a horizontal one), 10 units wide.
void MakeTestFont(TCadFont& font) {
    font.SetAbove(10);
    AddStroke(font, 'A', {{0, 0, 0}, {0, 10, 0}}, 10);
    AddStroke(font, '?', {{0, 0, 0}, {5, 0, 0}}, 10);
}

} // namespace

TEST(CadFont, ShapesByCode) {
    TCadFont font;
    EXPECT_EQ(font.GetShape(0), nullptr);
    TShape* a = font.AddShape(65);
    EXPECT_EQ(font.Count(), 66);
    EXPECT_EQ(font.GetShape(65), a);
    EXPECT_EQ(font.GetShape(64), nullptr);
    EXPECT_EQ(font.GetShape(font.Count()), nullptr);
    EXPECT_EQ(font.GetShape(-1), nullptr);
    EXPECT_EQ(font.ShapeIndexByName(QStringLiteral("A")), -1);
    EXPECT_NE(font.AddShape(65), a); // replaced
    font.Clear();
    EXPECT_EQ(font.Count(), 0);
}

TEST(CadFont, Fallback) {
    TCadFont font;
    MakeTestFont(font);
    font.ChooseFallback();
    EXPECT_EQ(font.Fallback(), font.GetShape('?'));

    // Without the preferred codes: the non-empty shape with the lowest code (a blank space is skipped).
    TCadFont other;
    AddStroke(other, ' ', {}, 5);
    AddStroke(other, 'x', {{0, 0, 0}, {1, 1, 0}}, 5);
    AddStroke(other, '0', {{0, 0, 0}, {1, 1, 0}}, 5);
    AddStroke(other, '1', {{0, 0, 0}}, 5); // one point draws nothing
    other.ChooseFallback();
    EXPECT_EQ(other.Fallback(), other.GetShape('0'));
    EXPECT_TRUE(TCadFont::IsEmptyShape(other.GetShape('1')));

    // Replacing or clearing the fallback's shape forgets it.
    other.AddShape('0');
    EXPECT_EQ(other.Fallback(), nullptr);

    TCadFont blank;
    AddStroke(blank, ' ', {}, 5);
    blank.ChooseFallback();
    EXPECT_EQ(blank.Fallback(), nullptr);
}

TEST(CadFont, MissingCharactersDrawTheFallback) {
    TCadFont font;
    MakeTestFont(font);
    TRecordingPen pen;
    font.DrawText(QStringLiteral("AB"), pen, P(0, 0), 0, 10, 1, 0, TCadFont::taLeft);
    ASSERT_EQ(pen.Segments.size(), 2u);
    EXPECT_EQ(pen.Segments[0].P2, P(0, 10));              // A
    EXPECT_EQ(pen.Segments[1].P1, P(10, 0));              // "?" in place of B, one advance on
    EXPECT_EQ(pen.Segments[1].P2, P(15, 0));
    EXPECT_EQ(pen.MatrixDepth(), 0);
    EXPECT_EQ(pen.ModelMatrix(), IdentityMatrix());
}

TEST(CadFont, SpecialSequences) {
    const struct {
        const char* In;
        QString Out;
    } cases[] = {
        {"%%C25", QString(QChar(0x2205)) + "25"},
        {"12%%d", "12" + QString(QChar(0x00B0))},
        {"%%p0.5 %%P", QString(QChar(0x00B1)) + "0.5 " + QString(QChar(0x00B1))},
        {"100%", "100%"},
        {"%%X", "%%X"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceSpecialSequences(QString::fromUtf8(c.In)), c.Out) << c.In;

    // "%%d" in lower case draws the degree sign.
    TCadFont font;
    MakeTestFont(font);
    AddStroke(font, 0xB0, {{0, 0, 0}, {0, 3, 0}, {3, 3, 0}}, 4);
    TRecordingPen pen;
    font.DrawText(QStringLiteral("%%d"), pen, P(0, 0), 0, 10, 1, 0, TCadFont::taLeft);
    EXPECT_EQ(pen.Segments.size(), 2u);
}

TEST(CadFont, BoundsWidthAndAlignment) {
    TCadFont font;
    MakeTestFont(font);
    TCadFrame rect{7, 7, 7, 7};
    font.GetTextBounds(QStringLiteral("AA"), rect, 5, 2);
    EXPECT_EQ(rect, (TCadFrame{0, 0, 20, 5})); // 2 x 10 units at 5 / 10 x width factor 2

    EXPECT_EQ(font.GetTextWidth(QStringLiteral("A"), 10, 1), 10);
    TCadPos origin;
    font.GetAlignedOrigin(QStringLiteral("A"), P(100, 50), 1, 0, 10, 1, TCadFont::taCenter, origin);
    EXPECT_NEAR(origin.X, 100, 1e-12);
    EXPECT_NEAR(origin.Y, 45, 1e-12); // 5 back along the rotation's direction (up)
    font.GetAlignedOrigin(QStringLiteral("A"), P(100, 50), 0, 1, 10, 1, TCadFont::taRight, origin);
    EXPECT_EQ(origin, P(90, 50));
    font.GetAlignedOrigin(QStringLiteral("A"), P(100, 50), 0, 1, 10, 1, TCadFont::taLeft, origin);
    EXPECT_EQ(origin, P(100, 50));

    // A font with nothing to draw leaves the rectangle alone and measures 0.
    TCadFont empty;
    rect = TCadFrame{7, 7, 7, 7};
    empty.GetTextBounds(QStringLiteral("AA"), rect, 5, 1);
    EXPECT_EQ(rect, (TCadFrame{7, 7, 7, 7}));
    EXPECT_EQ(empty.GetTextWidth(QStringLiteral("AA"), 5, 1), 0);
}

TEST(CadFont, LayoutScaleRotationObliqueAndAlignment) {
    TCadFont font;
    MakeTestFont(font);
    TRecordingPen pen;
    // Height 20 (scale 2), turned by 90 degrees, centred: the text "A" is 20 wide.
    font.DrawText(QStringLiteral("A"), pen, P(100, 0), std::numbers::pi / 2, 20, 1, 0, TCadFont::taCenter);
    ASSERT_EQ(pen.Segments.size(), 1u);
    EXPECT_NEAR(pen.Segments[0].P1.X, 100, 1e-9);
    EXPECT_NEAR(pen.Segments[0].P1.Y, -10, 1e-9);
    EXPECT_NEAR(pen.Segments[0].P2.X, 80, 1e-9); // the stroke up the letter points to -X
    EXPECT_NEAR(pen.Segments[0].P2.Y, -10, 1e-9);

    // Oblique by 45 degrees: the top of the stroke leans right by its height.
    pen.Reset();
    font.DrawText(QStringLiteral("A"), pen, P(0, 0), 0, 10, 1, std::numbers::pi / 4, TCadFont::taLeft);
    ASSERT_EQ(pen.Segments.size(), 1u);
    EXPECT_NEAR(pen.Segments[0].P2.X, 10, 1e-9);
    EXPECT_NEAR(pen.Segments[0].P2.Y, 10, 1e-9);

    // Width factor stretches X only; the pen's own transform applies on top.
    pen.Reset();
    pen.Translate(0, 1000, 0);
    font.DrawText(QStringLiteral("?"), pen, P(0, 0), 0, 10, 3, 0, TCadFont::taLeft);
    ASSERT_EQ(pen.Segments.size(), 1u);
    EXPECT_EQ(pen.Segments[0].P2, P(15, 1000));
    EXPECT_EQ(pen.ModelMatrix(), TranslationMatrix(0, 1000, 0));
}

TEST(CadFont, EndScaleAndAdvanceYCarryToTheNextCharacter) {
    TCadFont font;
    font.SetAbove(10);
    TShape* up = AddStroke(font, 'u', {{0, 0, 0}, {1, 0, 0}}, 2);
    up->SetEnd(2, 4, 0.5); // ends 4 up, at half scale
    AddStroke(font, '?', {{0, 0, 0}, {4, 0, 0}}, 4);
    TRecordingPen pen;
    font.DrawText(QStringLiteral("u?"), pen, P(0, 0), 0, 10, 1, 0, TCadFont::taLeft);
    ASSERT_EQ(pen.Segments.size(), 2u);
    EXPECT_EQ(pen.Segments[1].P1, P(2, 4));
    EXPECT_EQ(pen.Segments[1].P2, P(4, 4)); // 4 units at half scale
}

TEST(CadFont, BulgesBecomeArcs) {
    for (double bulge : {1.0, -1.0, 0.5}) {
        SCOPED_TRACE(bulge);
        TCadFont font;
        font.SetAbove(1);
        AddStroke(font, '?', {{0, 0, bulge}, {2, 0, 0}, {2, 5, 0}}, 3);
        TRecordingPen pen;
        font.DrawText(QStringLiteral("?"), pen, P(0, 0), 0, 1, 1, 0, TCadFont::taLeft);
        // The arc from (0, 0) to (2, 0), then the straight segment up.
        ASSERT_GT(pen.Segments.size(), 10u);
        EXPECT_EQ(pen.Segments.front().P1, P(0, 0));
        const auto& last = pen.Segments.back();
        EXPECT_EQ(last.P2, P(2, 5));
        EXPECT_NEAR(last.P1.X, 2, 1e-12); // the arc reaches its end point
        EXPECT_NEAR(last.P1.Y, 0, 1e-12);
        // Every arc point lies on the arc's circle, on the side the bulge says (positive turns
        // counter-clockwise from (0, 0) to (2, 0), so it passes below the chord).
        const double c = 2, s = (1 - bulge * bulge) * c / (4 * bulge), r = std::fabs((1 + bulge * bulge) * c / (4 * bulge));
        const TCadPos centre{1, s};
        for (size_t i = 0; i + 1 < pen.Segments.size(); ++i) {
            const TCadPos& p = pen.Segments[i].P2;
            EXPECT_NEAR(std::hypot(p.X - centre.X, p.Y - centre.Y), r, 1e-9);
            EXPECT_TRUE(bulge > 0 ? p.Y <= 1e-12 : p.Y >= -1e-12) << p.X << " " << p.Y;
        }
        // The points go from the start to the end without turning back.
        for (size_t i = 1; i + 1 < pen.Segments.size(); ++i)
            EXPECT_GT(pen.Segments[i].P2.X, pen.Segments[i - 1].P2.X - 1e-12);
    }
}

TEST(CadFont, ZeroCapitalHeightDoesNotDivideByZero) {
    TCadFont font;
    MakeTestFont(font);
    font.SetAbove(0);
    EXPECT_EQ(font.GetTextWidth(QStringLiteral("A"), 2, 1), 20);
    TRecordingPen pen;
    font.DrawText(QStringLiteral("A"), pen, P(0, 0), 0.3, 2, 1, 0.2, TCadFont::taCenter);
    ASSERT_EQ(pen.Segments.size(), 1u);
    EXPECT_TRUE(std::isfinite(pen.Segments[0].P2.X) && std::isfinite(pen.Segments[0].P2.Y));
}

TEST(CadFont, DrawingRestoresThePenAfterAFailure) {
    TCadFont font;
    MakeTestFont(font);
    TRecordingPen pen;
    pen.Translate(5, 5, 0);
    pen.FailOnSegment = true;
    EXPECT_THROW(font.DrawText(QStringLiteral("A"), pen, P(0, 0), 1, 10, 1, 0.5, TCadFont::taRight), Exception);
    EXPECT_EQ(pen.MatrixDepth(), 0);
    EXPECT_EQ(pen.ModelMatrix(), TranslationMatrix(5, 5, 0));
}

TEST(CadFont, DrawCharMovesThePen) {
    TCadFont font;
    font.SetAbove(10);
    AddStroke(font, 0x410, {{0, 0, 0}, {0, 10, 0}}, 12); // Cyrillic А
    TRecordingPen pen;
    pen.MoveTo(P(1, 1));
    // 0x80 is А in the OEM code page (cp866); one shape unit is 0.5 wide and 0.2 high.
    font.DrawChar(0x80, pen, 0.5, 0.2, 0, 1);
    ASSERT_EQ(pen.Segments.size(), 1u);
    EXPECT_NEAR(pen.Segments[0].P2.X, 1, 1e-12);
    EXPECT_NEAR(pen.Segments[0].P2.Y, 3, 1e-12); // 10 units x 0.2
    EXPECT_NEAR(pen.CurrentPos().X, 7, 1e-12);   // 12 units x 0.5
    EXPECT_NEAR(pen.CurrentPos().Y, 1, 1e-12);

    // Turned up: the advance goes up too.
    pen.MoveTo(P(0, 0));
    font.DrawChar(0x80, pen, 0.5, 0.2, 1, 0);
    EXPECT_NEAR(pen.CurrentPos().X, 0, 1e-12);
    EXPECT_NEAR(pen.CurrentPos().Y, 6, 1e-12);

    // Without the character or a fallback nothing is drawn and the pen stays.
    TCadFont empty;
    pen.Reset();
    pen.MoveTo(P(2, 2));
    empty.DrawChar('A', pen, 1, 1, 0, 1);
    EXPECT_TRUE(pen.Segments.empty());
    EXPECT_EQ(pen.CurrentPos(), P(2, 2));
}
