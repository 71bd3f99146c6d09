// Light containers, shape items, line-type elements and symbols: stream forms, bounds, scaling, light
// primitives, drawing entities and blocks, and the text style of a font.
#include "SymbologyTestSupport.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"
#include "orvicad/symbology/LineTypeShape.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

using symtest::ExpectPrefixesRefused;
using symtest::Load;
using symtest::Saved;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// The tests turn Pi into a float where an angle is stored in single precision, so results that
// pass through such an angle are compared with a tolerance.
constexpr double Pi = std::numbers::pi;

// Frees the entities a conversion handed out.
struct TOwnedSet {
    // The entity set does not free what it holds, so the destructor deletes the entities one by
    // one. Because this happens in a destructor, they are also freed when a failed ASSERT leaves
    // the test early.
    TEntitySet Set;
    ~TOwnedSet() {
        for (int32_t i = 0; i < Set.Count(); ++i)
            delete Set.GetEntity(i);
    }
};

// The font manager is shared by the whole process. A test that loads the font folder declares this
// guard first, so later tests start without fonts again even if an ASSERT returns early.
struct TNoFontsAfter {
    ~TNoFontsAfter() { ResetFontManager(QString()); }
};

// The 61 bytes of a new symbol: width 0.2 as a double (8), colour 7 (4), gap 1.0 as a double (8),
// version 1 at offset 20 (4), a flag byte at 24, the item count at 25 (4), then four doubles of
// bounds (32). The damage test patches bytes at these offsets, so a change of layout must be
// followed there too.
const char* const kEmptySymbol = "9a99999999 99c93f 07000000 000000000000f03f 01000000 01 00000000"
                                 "0000000000000000 0000000000000000 0000000000000000 0000000000000000";

// A symbol with one item of every kind.
std::unique_ptr<TShapeHardShape> EveryItemSymbol() {
    auto shape = std::make_unique<TShapeHardShape>();
    auto* line = shape->AddItem<TShapeItemLine>();
    line->P1 = MakeLightPos(1, 2);
    line->P2 = MakeLightPos(3, 4);
    shape->AddItem<TShapeItemDot>()->Pos = MakeLightPos(-1, 0.5);
    auto* text = shape->AddItem<TShapeItemText>();
    // The Cyrillic letter makes the round trip and the entity test cover text outside ASCII.
    text->Text = QStringLiteral("Ж1");
    text->Height = 2.5f;
    text->Angle = 0.25f;
    text->Pos = MakeLightPos(0, -3);
    auto* arc = shape->AddItem<TShapeItemArc>();
    arc->Radius = 2;
    arc->Centre = MakeLightPos(5, 5);
    arc->StartAngle = 0.5f;
    arc->EndAngle = float(Pi);
    auto* circle = shape->AddItem<TShapeItemCircle>();
    circle->Radius = 1;
    circle->Centre = MakeLightPos(-4, -4);
    auto* polyline = shape->AddItem<TShapeItemPolyline>();
    polyline->AddPoint(MakeLightPos(0, 0));
    polyline->AddPoint(MakeLightPos(1, 0));
    polyline->AddPoint(MakeLightPos(1, 1));
    auto* solid = shape->AddItem<TShapeItemSolid>();
    solid->SetCorner(0, MakeLightPos(0, 0));
    solid->SetCorner(1, MakeLightPos(2, 0));
    solid->SetCorner(2, MakeLightPos(2, 1));
    solid->SetCorner(3, MakeLightPos(0, 1));
    // Has to come last: the coordinates are filled in after AddItem has returned, so bounds taken
    // any earlier would miss them.
    shape->CalcBounds();
    return shape;
}

} // namespace

TEST(LightGeometryTest, SinglesAndLightPointsStoreAsFourByteFloats) {
    TMemoryStream stream;
    WriteSingle(stream, 0.1);
    WriteLightPos(stream, PosToLightPos(TCadPos{0.1, 0.2}));
    // The bytes are little-endian floats: 0.1 gives cdcccc3d and 0.2 gives cdcc4c3e. One single
    // and one point make 12 bytes, which the three floats read below use up, so the last
    // ReadSingle finds the stream at its end and throws.
    EXPECT_EQ(stream.Data(), Hex("cdcccc3d cdcccc3d cdcc4c3e"));
    stream.SetPosition(0);
    // Reading widens the stored float and does not bring back the original double: the result is
    // about 0.1000000015, not 0.1.
    EXPECT_EQ(ReadSingle(stream), double(0.1f));
    const TLightPos p = ReadLightPos(stream);
    EXPECT_EQ(p.X, 0.1f);
    EXPECT_EQ(p.Y, 0.2f);
    EXPECT_EQ(LightPosToPos(p).Y, double(0.2f));
    EXPECT_THROW(ReadSingle(stream), EReadError);
}

TEST(LightGeometryTest, Containers) {
    TLightPolyline polyline;
    EXPECT_EQ(polyline.Add(MakeLightPos(3, 1)), 0);
    EXPECT_EQ(polyline.Add(MakeLightPos(1, 2)), 1); // unsorted: appended
    polyline.SetPoint(0, MakeLightPos(7, 8));
    EXPECT_EQ(polyline.GetPoint(0), MakeLightPos(7, 8));
    // With two points stored, index 2 is the first one out of range.
    EXPECT_ANY_THROW(polyline.GetPoint(2));

    TLightLineArray lines;
    lines.Add(MakeLightLine(MakeLightPos(0, 0), MakeLightPos(1, 1)));
    EXPECT_EQ(lines.GetLine(0).End, MakeLightPos(1, 1));
    // Two points of two 4-byte floats each.
    EXPECT_EQ(lines.RecSize(), 16);

    TPolygonArray polygon;
    EXPECT_EQ(polygon.Color(), 7);
    EXPECT_EQ(polygon.Points().RowCount(), 0);

    TLightPolylineArray polylines;
    polylines.AddPolyline()->Add(MakeLightPos(1, 1));
    EXPECT_EQ(polylines.Count(), 1);
    EXPECT_EQ(polylines.GetPolyline(0)->RowCount(), 1);
    EXPECT_THROW(polylines.GetPolyline(1), EListError);
}

// The returned name tells the two outcomes apart. A style that was found comes back with a capital
// first letter and the rest in lower case, while a style just added comes back as the font name
// plus a number.
TEST(LightGeometryTest, TextStyleForAFontIsFoundOrAdded) {
    TNoFontsAfter restore;
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    TDrawing drawing;
    drawing.Clear(); // STANDARD resolves to TXT
    // The font name is matched without regard to case: "txt" finds the style whose font is TXT.
    EXPECT_EQ(GetTextStyleForFont(drawing, "txt"), "Standard");
    EXPECT_EQ(GetTextStyleForFont(drawing, "ROMAND"), "ROMAND0");
    EXPECT_EQ(drawing.Styles().Count(), 2);
    EXPECT_EQ(drawing.Styles().GetStyle(1)->Font()->Name(), "ROMAND");
    // The second request finds the style added above, so the count stays at 2 and the spelling
    // changes from ROMAND0 to Romand0.
    EXPECT_EQ(GetTextStyleForFont(drawing, "ROMAND"), "Romand0");
    EXPECT_EQ(drawing.Styles().Count(), 2);
    // A font the manager lacks: the new style resolves to another font, so every call adds one.
    EXPECT_EQ(GetTextStyleForFont(drawing, "NOFONT"), "NOFONT0");
    // NOFONT0 is already taken by the call before, so the number moves on to 1.
    EXPECT_EQ(GetTextStyleForFont(drawing, "NOFONT"), "NOFONT1");
}

// With no fonts loaded there is no font object to compare, so the match rests on the font name
// kept in the style. "romand" therefore still finds ROMAND0 and no second style is added.
TEST(LightGeometryTest, TextStyleWithoutFontsComparesTheStylesFontNames) {
    ResetFontManager(QString());
    TDrawing drawing;
    drawing.Clear();
    EXPECT_EQ(GetTextStyleForFont(drawing, "TXT"), "Standard");
    EXPECT_EQ(GetTextStyleForFont(drawing, "ROMAND"), "ROMAND0");
    EXPECT_EQ(GetTextStyleForFont(drawing, "romand"), "Romand0");
}

TEST(ShapeItemTest, DefaultsAndKinds) {
    EXPECT_EQ(TShapeItemText().Height, 1.0f);
    // A new arc ends at 180.0 (not pi): the stored form's default.
    TShapeItemArc arc;
    EXPECT_EQ(arc.StartAngle, 0.0f);
    EXPECT_EQ(arc.EndAngle, 180.0f);
    // The sweep is not reduced to one turn: 180 radians are more than 28 turns and still come back
    // whole.
    EXPECT_NEAR(arc.Sweep(), 180.0, 1e-4);
    for (int32_t kind = 1; kind <= 7; ++kind) {
        auto item = CreateShapeItem(kind);
        ASSERT_TRUE(item);
        EXPECT_EQ(item->GetKind(), kind);
        EXPECT_EQ(item->NewInstance()->GetKind(), kind);
    }
    // The known kinds run from 1 to 7. Just outside that range the factory returns null and does
    // not throw, so a caller has to test the result.
    EXPECT_FALSE(CreateShapeItem(0));
    EXPECT_FALSE(CreateShapeItem(8));
}

TEST(ShapeItemTest, ArcSweepRunsCounterClockwise) {
    // The sweep is end minus start, with a whole turn added when that is negative: from 2.0 to 0.5
    // it is -1.5 + 2 pi, about 4.78. Equal angles give 0, not a full circle.
    EXPECT_DOUBLE_EQ(ArcSweep(0.5, 2.0), 1.5);
    EXPECT_DOUBLE_EQ(ArcSweep(2.0, 0.5), 2 * Pi - 1.5);
    EXPECT_DOUBLE_EQ(ArcSweep(1.0, 1.0), 0);
}

TEST(ShapeItemTest, SolidCornersAreStoredZeroOneThreeTwo) {
    TShapeItemSolid solid;
    solid.SetCorner(0, MakeLightPos(0, 0));
    solid.SetCorner(1, MakeLightPos(2, 0));
    solid.SetCorner(2, MakeLightPos(2, 1));
    solid.SetCorner(3, MakeLightPos(0, 1));
    EXPECT_EQ(solid.Width(), 2);
    EXPECT_EQ(solid.Height(), 1);
    EXPECT_EQ(solid.Centre(), MakeLightPos(1, 0.5));
    // Corners 2 and 3 change places in the stream. Corner 3 at (0, 1) is written third and corner
    // 2 at (2, 1) fourth, so the last two pairs read 0, 1 and then 2, 1.
    EXPECT_EQ(Saved(solid),
              Hex("00000000 00000000  00000040 00000000  00000000 0000803f  00000040 0000803f"));

    // Loading has to undo the swap. If just one of the two directions were changed, corners 2 and
    // 3 would come back exchanged.
    TShapeItemSolid copy;
    Load(copy, Saved(solid));
    EXPECT_EQ(copy.GetCorner(2), MakeLightPos(2, 1));
    EXPECT_EQ(copy.GetCorner(3), MakeLightPos(0, 1));
    EXPECT_EQ(copy.Width(), 2);
    EXPECT_EQ(copy.Centre(), MakeLightPos(1, 0.5));
}

TEST(ShapeItemTest, FieldOrderOfTheStreamForms) {
    TShapeItemLine line;
    line.P1 = MakeLightPos(1, 0);
    line.P2 = MakeLightPos(2, 0);
    EXPECT_EQ(Saved(line), Hex("00000040 00000000 0000803f 00000000")); // P2, then P1

    TShapeItemText text;
    text.Pos = MakeLightPos(1, 2);
    text.Text = QStringLiteral("Ab");
    text.Height = 0.5f;
    // Position, then a 4-byte length of 2 and the characters "Ab" with no terminator, then height
    // 0.5 and angle 0.
    EXPECT_EQ(Saved(text), Hex("0000803f 00000040 02000000 4162 0000003f 00000000"));

    TShapeItemArc arc;
    arc.Radius = 1;
    // Radius 1, the centre, the start angle and the end angle. The last four bytes are the default
    // 180.0.
    EXPECT_EQ(Saved(arc), Hex("0000803f 00000000 00000000 00000000 00003443"));

    TShapeItemPolyline polyline;
    polyline.AddPoint(MakeLightPos(1, 2));
    // The record size 8 (two floats) is written before the count 1, and the points follow.
    EXPECT_EQ(Saved(polyline), Hex("08000000 01000000 0000803f 00000040"));
}

// A load that breaks off part way must not show in the item, so the incoming values may replace
// the old ones only after the whole form has been read.
TEST(ShapeItemTest, ShortStreamLeavesTheItemAsItWas) {
    TShapeItemText text;
    text.Text = QStringLiteral("keep");
    TShapeItemText other;
    other.Text = QStringLiteral("longer text");
    ExpectPrefixesRefused(text, Saved(other));
    EXPECT_EQ(text.Text, "keep");
}

TEST(ShapeElementTest, NewElementsWriteTheirDefaults) {
    // The 20 bytes that every element kind starts with: width 0.2, colour 7 and gap 1.0. A plain
    // dot adds nothing to them, and a line adds its length of 20.
    const QByteArray common = Hex("9a99999999 99c93f 07000000 000000000000f03f");
    EXPECT_EQ(Saved(TShapeLine()), common + Hex("0000000000003440"));
    EXPECT_EQ(Saved(TShapeStroke()), common + Hex("0000000000000040 0000000000000000")); // Above, Below
    EXPECT_EQ(Saved(TShapeDot()), common);

    // A new symbol: 61 bytes.
    TShapeHardShape shape;
    EXPECT_EQ(Saved(shape), Hex(kEmptySymbol));
    EXPECT_EQ(Saved(shape).size(), 61);

    // A new symbol per segment has no gap and ends with the placement 1.
    TShapeAttached attached;
    EXPECT_EQ(attached.Gap, 0);
    const QByteArray bytes = Saved(attached);
    // The 61 bytes of a symbol plus one byte for the placement. The gap lies at offset 12, after
    // the 8-byte width and the 4-byte colour.
    EXPECT_EQ(bytes.size(), 62);
    EXPECT_EQ(bytes.mid(12, 8), Hex("0000000000000000"));
    EXPECT_EQ(bytes.back(), '\x01');

    for (int32_t kind : {1, 2, 3, 254, 255})
        EXPECT_EQ(CreateShapeElement(kind)->GetKind(), kind);
    EXPECT_FALSE(CreateShapeElement(4));
}

TEST(ShapeElementTest, SymbolRoundTripsByteIdentically) {
    auto shape = EveryItemSymbol();
    // Values other than the defaults, so a field that was not written or not read would show up as
    // a difference in the bytes.
    shape->Width = 0.35;
    shape->Color = 3;
    shape->AlignToLine = false;
    const QByteArray bytes = Saved(*shape);
    TShapeHardShape copy;
    Load(copy, bytes);
    EXPECT_EQ(copy.Count(), 7);
    EXPECT_FALSE(copy.AlignToLine);
    EXPECT_EQ(copy.Bounds, shape->Bounds);
    EXPECT_EQ(Saved(copy), bytes);

    TShapeHardShape assigned;
    assigned.Assign(*shape);
    EXPECT_EQ(Saved(assigned), bytes);

    TShapeAttached attached;
    attached.AddItem<TShapeItemDot>();
    attached.Placement = 3;
    TShapeAttached attachedCopy;
    Load(attachedCopy, Saved(attached));
    EXPECT_EQ(attachedCopy.Placement, 3);
}

TEST(ShapeElementTest, DamagedSymbolsAreRefusedAndTheSymbolKept) {
    const QByteArray good = Saved(*EveryItemSymbol());
    // Version: 8 bytes of width + 4 of colour + 8 of gap = 20. The first item kind follows the
    // flag byte at 24 and the 4-byte count at 25, which gives 29.
    const int versionAt = 20, firstKindAt = 29;
    struct TCase {
        const char* name;
        int offset;
        QByteArray bytes;
        std::string message;
    };
    // The two bad counts are ffffffff, which is -1, and 00000010, which is 268435456 in
    // little-endian order and far more items than the stream holds. Both must end as a read error,
    // while an unknown version and an unknown item kind share one message.
    const TCase cases[] = {
        {"version 2", versionAt, Hex("02000000"), "Неподдерживаемая верия Shape'ов"},
        {"item kind 8", firstKindAt, Hex("08000000"), "Неподдерживаемая верия Shape'ов"},
        {"item kind 0", firstKindAt, Hex("00000000"), "Неподдерживаемая верия Shape'ов"},
        {"negative count", 25, Hex("ffffffff"), "Stream read error"},
        {"count beyond the stream", 25, Hex("00000010"), "Stream read error"},
    };
    TShapeHardShape target;
    target.AddItem<TShapeItemDot>()->Pos = MakeLightPos(9, 9);
    // Comparing the whole saved form before and after catches a change in any stored field or
    // item, not just in the dot set above.
    const QByteArray before = Saved(target);
    for (const TCase& c : cases) {
        QByteArray bytes = good;
        // The replacement has the length of what it replaces, so the remaining offsets still hold
        // and a case damages a single field.
        bytes.replace(c.offset, c.bytes.size(), c.bytes);
        EXPECT_EQ(ErrorOf([&] { Load(target, bytes); }), c.message) << c.name;
        EXPECT_EQ(Saved(target), before) << c.name;
    }
    ExpectPrefixesRefused(target, good);
}

TEST(ShapeElementTest, ElementsKeepTheirFieldsOnAShortStream) {
    TShapeStroke stroke;
    // The source stroke holds the default 2 here, so a field stored too early would show up as 2
    // instead of 5.
    stroke.Above = 5;
    TShapeStroke other;
    ExpectPrefixesRefused(stroke, Saved(other));
    EXPECT_EQ(stroke.Above, 5);
}

TEST(SymbolTest, CalcBounds) {
    TShapeHardShape empty;
    // Stale bounds, to show that a symbol without items gets an empty frame and does not keep the
    // old one.
    empty.Bounds = TCadFrame{1, 1, 2, 2};
    empty.CalcBounds();
    EXPECT_EQ(empty.Bounds, TCadFrame{});

    ResetFontManager(QString());
    TShapeHardShape shape;
    auto* circle = shape.AddItem<TShapeItemCircle>();
    circle->Radius = 1;
    circle->Centre = MakeLightPos(10, 10);
    auto* arc = shape.AddItem<TShapeItemArc>(); // upper half circle of radius 1 about (0, 0)
    arc->Radius = 1;
    arc->EndAngle = float(Pi);
    shape.CalcBounds();
    // The circle covers 9 to 11 both ways and the half arc covers -1 to 1 by 0 to 1; the bounds
    // are their union. Bottom is 0 and not -1 because just the drawn part of the arc counts.
    EXPECT_NEAR(shape.Bounds.Left, -1, 1e-6);
    EXPECT_NEAR(shape.Bounds.Bottom, 0, 1e-6);
    EXPECT_NEAR(shape.Bounds.Right, 11, 1e-6);
    EXPECT_NEAR(shape.Bounds.Top, 11, 1e-6);

    // Without fonts a text counts Height per character, turned by its angle.
    TShapeHardShape text;
    auto* t = text.AddItem<TShapeItemText>();
    t->Text = "abc";
    t->Height = 2;
    t->Angle = float(Pi / 2);
    t->Pos = MakeLightPos(1, 1);
    text.CalcBounds();
    // Three characters of height 2 make a box 6 long and 2 high. Turned a quarter turn about (1,
    // 1), its length runs up from y = 1 to 7 and its height runs left from x = 1 to -1.
    EXPECT_NEAR(text.Bounds.Left, -1, 1e-6);
    EXPECT_NEAR(text.Bounds.Bottom, 1, 1e-6);
    EXPECT_NEAR(text.Bounds.Right, 1, 1e-6);
    EXPECT_NEAR(text.Bounds.Top, 7, 1e-6);
}

TEST(SymbolTest, TextBoundsUseTheDefaultFont) {
    TNoFontsAfter restore;
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    TShapeHardShape shape;
    auto* t = shape.AddItem<TShapeItemText>();
    t->Text = "ab";
    t->Height = 2;
    shape.CalcBounds();
    TCadFrame rect;
    GetFontManager()->GetDefaultFont()->GetTextBounds("ab", rect, 2, 1);
    EXPECT_DOUBLE_EQ(shape.Bounds.Right, rect.Right);
    EXPECT_DOUBLE_EQ(shape.Bounds.Top, rect.Top);
    // Guards the two comparisons above: if the font gave an empty frame, they would pass with
    // zeros on both sides.
    EXPECT_GT(rect.Right, 0);
}

TEST(SymbolTest, ScaleMultipliesCoordinatesAndSizes) {
    ResetFontManager(QString());
    auto shape = EveryItemSymbol();
    // Coordinates, radii and text height are multiplied while angles stay as they are. The bounds
    // follow without a separate CalcBounds call, as the last two checks show.
    shape->Scale(2);
    const auto* text = static_cast<TShapeItemText*>(shape->GetItem(2));
    EXPECT_EQ(text->Height, 5.0f);
    EXPECT_EQ(text->Angle, 0.25f);
    EXPECT_EQ(text->Pos, MakeLightPos(0, -6));
    const auto* arc = static_cast<TShapeItemArc*>(shape->GetItem(3));
    EXPECT_EQ(arc->Radius, 4.0f);
    EXPECT_EQ(arc->Centre, MakeLightPos(10, 10));
    EXPECT_EQ(arc->StartAngle, 0.5f);
    const auto* solid = static_cast<TShapeItemSolid*>(shape->GetItem(6));
    EXPECT_EQ(solid->Width(), 4);
    EXPECT_EQ(solid->Centre(), MakeLightPos(2, 1));
    EXPECT_NEAR(shape->Bounds.Left, -10, 1e-5); // the circle at (-8, -8) of radius 2
    EXPECT_NEAR(shape->Bounds.Top, 14, 1e-5);   // the arc's top at (10, 10 + 4)
}

// A full turn has 80 segments, so one covers pi/40 and a quarter turn takes 20. Rounding up must
// allow for float error: float(Pi / 2) is slightly more than pi/2, and a bare ceiling would turn
// it into 21. A sweep of exactly one turn must also stay 80 and not fall to 0.
TEST(SymbolTest, ArcToLinesGivesEightySegmentsPerTurn) {
    struct TCase {
        double start, end;
        int32_t segments;
    };
    const TCase cases[] = {
        {0, 2 * Pi, 80},
        {0, Pi / 2, 20},
        {double(float(0)), double(float(Pi / 2)), 20}, // single-precision angles
        {Pi / 2, 0, 60},                               // clockwise order: the long way round
        {1, 1, 0},                                     // equal angles: nothing, no 0/0
        {0, 1e30, 80},                                 // far apart: one whole turn
        {std::numeric_limits<double>::quiet_NaN(), 1, 0},
        {0, std::numeric_limits<double>::infinity(), 0},
    };
    for (const TCase& c : cases) {
        TLightLineArray lines;
        TShapeHardShape::ArcToLines(lines, MakeLightPos(1, 1), 2, c.start, c.end);
        EXPECT_EQ(lines.RowCount(), c.segments) << c.start << " " << c.end;
    }
    TLightLineArray quarter;
    TShapeHardShape::ArcToLines(quarter, MakeLightPos(0, 0), 1, 0, Pi / 2);
    EXPECT_EQ(quarter.GetLine(0).Start, MakeLightPos(1, 0));
    EXPECT_NEAR(quarter.GetLine(19).End.X, 0, 1e-6);
    EXPECT_NEAR(quarter.GetLine(19).End.Y, 1, 1e-6);
    // Exact equality is intended: a segment has to start at the very value where the one before it
    // ended, so that rounding opens no gaps.
    for (int32_t i = 1; i < 20; ++i)
        EXPECT_EQ(quarter.GetLine(i).Start, quarter.GetLine(i - 1).End);
}

TEST(SymbolTest, LightPrimitives) {
    auto shape = EveryItemSymbol();
    TLightLineArray lines;
    TLightPolyline dots;
    shape->ToLightPrimitives(lines, dots);
    // line 1, arc (pi - 0.5 of a turn: 34 segments), circle 80, polyline 2; text and solid nothing.
    EXPECT_EQ(lines.RowCount(), 1 + 34 + 80 + 2);
    // The line comes out from P2 to P1, the same order as in its stream form. Dots go to the
    // separate point list and add no line.
    EXPECT_EQ(lines.GetLine(0), MakeLightLine(MakeLightPos(3, 4), MakeLightPos(1, 2)));
    ASSERT_EQ(dots.RowCount(), 1);
    EXPECT_EQ(dots.GetPoint(0), MakeLightPos(-1, 0.5));
}

TEST(SymbolTest, EntitiesOfAThinSymbol) {
    auto shape = EveryItemSymbol();
    // Width 0 selects the plain entities: line, arc and circle. With a width above 0 the same
    // items become polylines, as the wide-symbol tests show.
    shape->Width = 0;
    TOwnedSet owned;
    shape->ToEntities(owned.Set, 1000);
    ASSERT_EQ(owned.Set.Count(), 7);
    // The entities take their colour from the block and not from the symbol, whose own colour is 7
    // by default.
    for (int32_t i = 0; i < owned.Set.Count(); ++i)
        EXPECT_EQ(owned.Set.GetEntity(i)->Color(), clByBlock);
    auto* line = dynamic_cast<TDwgLine*>(owned.Set.GetEntity(0));
    ASSERT_TRUE(line);
    EXPECT_EQ(line->StartPoint(), (TVec3{3, 4, 0}));
    EXPECT_EQ(line->EndPoint(), (TVec3{1, 2, 0}));
    auto* dot = dynamic_cast<TDwgLine*>(owned.Set.GetEntity(1));
    ASSERT_TRUE(dot);
    // A thin dot is a line of zero length.
    EXPECT_EQ(dot->StartPoint(), dot->EndPoint());
    auto* text = dynamic_cast<TDwgText*>(owned.Set.GetEntity(2));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Text(), QStringLiteral("Ж1"));
    EXPECT_DOUBLE_EQ(text->Height(), 2.5);
    EXPECT_DOUBLE_EQ(text->Rotation(), 0.25);
    EXPECT_EQ(text->Alignment(), 0);
    EXPECT_EQ(text->WidthFactor(), 1.0);
    auto* arc = dynamic_cast<TDwgArc*>(owned.Set.GetEntity(3));
    ASSERT_TRUE(arc);
    EXPECT_DOUBLE_EQ(arc->Radius(), 2);
    EXPECT_NEAR(arc->StartAngle(), 0.5, 1e-7);
    EXPECT_TRUE(dynamic_cast<TDwgCircle*>(owned.Set.GetEntity(4)));
    auto* polyline = dynamic_cast<TDwgPolyLine*>(owned.Set.GetEntity(5));
    ASSERT_TRUE(polyline);
    EXPECT_EQ(polyline->VertexCount(), 3);
    EXPECT_EQ(polyline->Width(), 0);
    auto* solid = dynamic_cast<TDwgSolid*>(owned.Set.GetEntity(6));
    ASSERT_TRUE(solid);
    // The corners reach the entity in their own order; the swap of 2 and 3 belongs to the stream
    // form alone.
    EXPECT_EQ(solid->GetCorner(2), (TVec3{2, 1, 0}));
    EXPECT_EQ(solid->GetCorner(3), (TVec3{0, 1, 0}));
}

TEST(SymbolTest, WideDotIsAFilledDisc) {
    TShapeHardShape shape;
    shape.Width = 0.5;
    shape.AddItem<TShapeItemDot>()->Pos = MakeLightPos(1, 1);
    TOwnedSet owned;
    shape.ToEntities(owned.Set, 1000);
    auto* disc = dynamic_cast<TDwgPolyLine*>(owned.Set.GetEntity(0));
    ASSERT_TRUE(disc);
    EXPECT_TRUE(disc->IsClosed());
    EXPECT_DOUBLE_EQ(disc->Width(), 0.25);
    ASSERT_EQ(disc->VertexCount(), 2);
    EXPECT_DOUBLE_EQ(disc->GetVertex(1).X - disc->GetVertex(0).X, 0.25);
    EXPECT_EQ(disc->GetVertex(0).Bulge, 1.0);
    EXPECT_EQ(disc->GetVertex(1).Bulge, 1.0);
}

TEST(SymbolTest, WideArcsAndCirclesArePolylines) {
    TShapeHardShape shape;
    shape.Width = 1;
    auto* small = shape.AddItem<TShapeItemArc>();
    small->Radius = 1;
    small->EndAngle = float(Pi / 2);
    auto* large = shape.AddItem<TShapeItemArc>();
    large->Radius = 1;
    large->StartAngle = 0;
    large->EndAngle = float(3 * Pi / 2);
    auto* flat = shape.AddItem<TShapeItemArc>();
    flat->Radius = 1;
    flat->StartAngle = flat->EndAngle = 1;
    shape.AddItem<TShapeItemCircle>()->Radius = 3;
    TOwnedSet owned;
    // The second argument is the scale denominator: a width of 1 mm at 1:2000 is 2 drawing units,
    // the width checked on the polylines below.
    shape.ToEntities(owned.Set, 2000);

    auto* p = dynamic_cast<TDwgPolyLine*>(owned.Set.GetEntity(0));
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->Width(), 2);
    ASSERT_EQ(p->VertexCount(), 2);
    // The bulge is the tangent of a quarter of the swept angle. A quarter turn gives tan(pi/8),
    // about 0.414. The last vertex of an open polyline starts no segment, so its bulge is 0.
    EXPECT_NEAR(p->GetVertex(0).Bulge, std::tan(Pi / 8), 1e-6);
    EXPECT_EQ(p->GetVertex(1).Bulge, 0);
    EXPECT_NEAR(p->GetVertex(1).Y, 1, 1e-6);

    p = dynamic_cast<TDwgPolyLine*>(owned.Set.GetEntity(1));
    ASSERT_EQ(p->VertexCount(), 3);
    // A sweep of 270 degrees is split into two arcs of 135 degrees, each with bulge tan(3 pi/16),
    // about 0.668. The middle vertex lies at 3 pi/4 and the last at 3 pi/2, where y is -1. A
    // single arc would need a bulge that grows without limit as the sweep nears a full turn.
    EXPECT_NEAR(p->GetVertex(0).Bulge, std::tan(3 * Pi / 16), 1e-6);
    EXPECT_NEAR(p->GetVertex(1).Bulge, std::tan(3 * Pi / 16), 1e-6);
    EXPECT_NEAR(p->GetVertex(1).X, std::cos(3 * Pi / 4), 1e-6);
    EXPECT_NEAR(p->GetVertex(2).Y, -1, 1e-6);

    p = dynamic_cast<TDwgPolyLine*>(owned.Set.GetEntity(2));
    ASSERT_EQ(p->VertexCount(), 2);
    EXPECT_EQ(p->GetVertex(0).Bulge, 0); // a zero chord has no bulge

    p = dynamic_cast<TDwgPolyLine*>(owned.Set.GetEntity(3));
    // A circle is closed through two vertices, the ends of its horizontal diameter at -3 and 3.
    ASSERT_EQ(p->VertexCount(), 2);
    EXPECT_TRUE(p->IsClosed());
    EXPECT_DOUBLE_EQ(p->GetVertex(0).X, -3);
    EXPECT_DOUBLE_EQ(p->GetVertex(1).X, 3);
    EXPECT_DOUBLE_EQ(p->Width(), 2);
}

TEST(SymbolTest, ToBlockTakesTheNextFreeNameAndTheDefaultFontsStyle) {
    TNoFontsAfter restore;
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    TDrawing drawing;
    drawing.Clear();
    drawing.SetScaleDenominator(2000);
    drawing.Blocks().AddBlock()->SetName("SYM");
    drawing.Blocks().AddBlock()->SetName("SYM_1");
    auto shape = EveryItemSymbol();
    TDwgBlock* block = shape->ToBlock(drawing, "Sym");
    // The requested "Sym" is turned to upper case before it is compared. SYM and SYM_1 are taken,
    // so the number goes up to 2.
    EXPECT_EQ(block->Name(), "SYM_2");
    EXPECT_EQ(drawing.Blocks().FindBlock("SYM_2"), block);
    ASSERT_EQ(block->Entities().Count(), 7);
    auto* text = dynamic_cast<TDwgText*>(block->Entities().GetEntity(2));
    ASSERT_TRUE(text);
    ASSERT_TRUE(text->Style());
    EXPECT_EQ(text->Style()->Font(), GetFontManager()->GetDefaultFont());
    // The text height stays 2.5 although the scale is 1:2000; the denominator acts on the line
    // width.
    EXPECT_DOUBLE_EQ(text->Height(), 2.5);
    EXPECT_EQ(block->Entities().GetEntity(0)->Color(), clByBlock);
    // 0.2 mm at 1:2000 is 0.4 wide.
    auto* line = dynamic_cast<TDwgPolyLine*>(block->Entities().GetEntity(0));
    ASSERT_TRUE(line);
    EXPECT_DOUBLE_EQ(line->Width(), 0.4);
}

TEST(SymbolTest, ToBlockWithoutFontsLeavesTextsToTheCurrentStyle) {
    ResetFontManager(QString());
    TDrawing drawing;
    drawing.Clear();
    TShapeHardShape shape;
    shape.AddItem<TShapeItemText>()->Text = "x";
    TDwgBlock* block = shape.ToBlock(drawing, "T");
    auto* text = dynamic_cast<TDwgText*>(block->Entities().GetEntity(0));
    ASSERT_TRUE(text);
    // The text's own style stays null and GetStyle falls back to the drawing's current style, so
    // no style has to be added.
    EXPECT_EQ(text->Style(), nullptr);
    EXPECT_EQ(text->GetStyle(), drawing.CurrentStyle());
    EXPECT_EQ(drawing.Styles().Count(), 1);
}

TEST(SymbolTest, ToBlockOfASymbolWithoutTextsAddsNoStyle) {
    TNoFontsAfter restore;
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    // The test proves something only when a default font exists: with one, a symbol that holds
    // texts gets a style for it, so the unchanged count below must come from the lack of texts.
    ASSERT_TRUE(GetFontManager()->GetDefaultFont());
    TDrawing drawing;
    drawing.Clear();
    TShapeHardShape shape;
    auto* line = shape.AddItem<TShapeItemLine>();
    line->P1 = MakeLightPos(1, 0);
    shape.AddItem<TShapeItemDot>();
    TDwgBlock* block = shape.ToBlock(drawing, "NoText");
    EXPECT_EQ(block->Entities().Count(), 2);
    ASSERT_EQ(drawing.Styles().Count(), 1);
    EXPECT_EQ(drawing.Styles().GetStyle(0)->Name(), "STANDARD");
}

TEST(ShapeArrayTest, CopiesKeepPositionAndTurn) {
    TShapeArray copies;
    EXPECT_EQ(copies.Color(), -1);
    EXPECT_EQ(copies.Shape().Count(), 0);
    copies.AddCopy(MakeLightPos(1, 2), 0, 1);
    copies.AddCopy(MakeLightPos(3, 4), 1, 0);
    copies.SetCopy(0, MakeLightPos(5, 6), 0.5, 0.25);
    // Two copies exist, so index 2 is out of range. SetCopy replaces an existing copy and does not
    // append one.
    EXPECT_THROW(copies.SetCopy(2, MakeLightPos(0, 0), 0, 1), Exception);
    // Positions and directions are parallel arrays tied together by index, so their row counts
    // must stay equal, also after a refused call.
    EXPECT_EQ(copies.Positions().RowCount(), copies.Directions().RowCount());
    TLightPos p;
    double s = 0, c = 0;
    copies.GetCopy(0, p, s, c);
    EXPECT_EQ(p, MakeLightPos(5, 6));
    // 0.5 and 0.25 do not form a unit vector and still come back unchanged: the pair is stored as
    // given.
    EXPECT_EQ(s, 0.5);
    EXPECT_EQ(c, 0.25);
    EXPECT_EQ(copies.CopyCount(), 2);
}
