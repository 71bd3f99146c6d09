// Texts, block inserts, clothoids and the block helpers.
#include "DwgEntityTestSupport.h"
#include "RecordingPen.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/drawing/BlockHelpers.h"
#include "orvicad/drawing/DwgClothoid.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPoint.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgShape.h"
#include "orvicad/drawing/DwgSolid.h"
#include "orvicad/drawing/DwgText.h"
#include "orvicad/symbology/FontManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include <cmath>
#include <numbers>
#include <vector>

using dwgtest::PaintOn;
using dwgtest::TTestDrawing;
using orvicadtest::TRecordingPen;
using testsupport::ErrorOf;

namespace {

constexpr double Pi = std::numbers::pi;

// Restores the font manager without fonts after a test that loads them.
struct TNoFontsAfter {
    // Running in the destructor restores the state even when a failed ASSERT leaves the test
    // early, so fonts loaded by one test do not change the text widths another one measures.
    ~TNoFontsAfter() { ResetFontManager(QString()); }
};

// Records the pen colour each segment is drawn with.
class TColorPen : public TRecordingPen {
public:
    void Segment(const TCadPos& p1, const TCadPos& p2) override {
        // The base class records the segment, then one colour is added, so Colors[i] belongs to
        // Segments[i].
        TRecordingPen::Segment(p1, p2);
        Colors.push_back(uint32_t(Color()));
    }
    std::vector<uint32_t> Colors;
};

// The text comes back unowned: a test either wraps it in a unique_ptr or hands it to a drawing
// with Add.
TDwgText* CentredText(const TVec3& position) {
    auto* text = new TDwgText;
    text->SetText("abc");
    text->SetHeight(2);
    text->SetAlignment(TDwgText::taCenter);
    text->SetPosition(position);
    return text;
}

TEST(DwgTextTest, WidthAndExtentsWithoutStyle) {
    std::unique_ptr<TDwgText> text(CentredText(TVec3{10, 0, 0}));
    // The text belongs to no drawing here, so there is no style to fall back on and the width is
    // an estimate.
    EXPECT_EQ(text->GetStyle(), nullptr);
    // Three characters at height 2 give 6, one text height for each character. Centred on x = 10,
    // the box therefore runs from 7 to 13.
    EXPECT_DOUBLE_EQ(text->GetWidth(), 6);
    const TCadFrame e = text->Extents();
    EXPECT_NEAR(e.Left, 7, 1e-12);
    EXPECT_NEAR(e.Bottom, 0, 1e-12);
    EXPECT_NEAR(e.Right, 13, 1e-12);
    EXPECT_NEAR(e.Top, 2, 1e-12);
    EXPECT_NEAR(text->GetGripPoint(1).X, 13, 1e-12);
    EXPECT_EQ(text->BaseLineStart(), (TCadPos{7, 0}));
    // Turned a quarter about its position the box stands upright to the left.
    text->SetRotation(Pi / 2);
    // Relative to the position the box is x -3..3, y 0..2. A quarter turn maps (x, y) to (-y, x),
    // giving x -2..0 and y -3..3, so Left is 10 - 2 = 8.
    EXPECT_NEAR(text->Extents().Left, 8, 1e-12);
    EXPECT_NEAR(text->Extents().Bottom, -3, 1e-12);
    EXPECT_NEAR(text->Extents().Top, 3, 1e-12);
}

TEST(DwgTextTest, RightAlignedGripTurnsTheText) {
    TDwgText text;
    text.SetText("abc");
    text.SetHeight(1);
    text.SetAlignment(TDwgText::taRight);
    const double w = text.GetWidth();
    // A right aligned text has its position at the right end, so grip 1 is the left end, one width
    // before it.
    EXPECT_NEAR(text.GetGripPoint(1).X, -w, 1e-12);
    // The last two arguments are a shift. Grip 1 goes from (-w, 0) to (-w, -w), and the line from
    // there up to the position at the origin rises at 45 degrees.
    text.MoveGrip(1, TVec3{}, 0, -w);
    EXPECT_NEAR(text.Rotation(), Pi / 4, 1e-12);
    // Grip 0 is the position itself: dragging it moves the text and leaves the angle alone.
    text.MoveGrip(0, TVec3{}, 2, 3);
    EXPECT_EQ(text.Position(), (TVec3{2, 3, 0}));
}

TEST(DwgTextTest, BaseLineBoxOrGlyphsByPixelHeight) {
    TNoFontsAfter restore;
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    ASSERT_NE(GetFontManager()->GetDefaultFont(), nullptr);
    std::unique_ptr<TDwgText> text(CentredText(TVec3{10, 0, 0}));
    struct TCase {
        double Ppu;
        int32_t Mode;
        size_t MinSegments, MaxSegments;
    };
    // The text is 2 units high, so its pixel height is twice Ppu. The last row is just 1 pixel
    // high, yet mode 3 still asks for the glyphs.
    const TCase cases[] = {
        {0.9, 0, 1, 1},   // 1.8 pixels: the base line
        {1.5, 0, 4, 4},   // 3 pixels: the box
        {3, 0, 5, 10000}, // 6 pixels: the glyphs
        {0.5, 3, 5, 10000},
    };
    for (const TCase& c : cases) {
        TRecordingPen pen;
        text->Draw(PaintOn(pen, c.Ppu, c.Mode));
        EXPECT_GE(pen.Segments.size(), c.MinSegments) << c.Ppu;
        EXPECT_LE(pen.Segments.size(), c.MaxSegments) << c.Ppu;
        if (c.MaxSegments == 1) {
            EXPECT_NEAR(pen.Segments[0].P1.X, 7, 1e-12);
            EXPECT_NEAR(pen.Segments[0].P2.X, 13, 1e-12);
        }
    }
    // The glyphs stay within the text's box (give or take the font's descenders).
    TRecordingPen pen;
    text->Draw(PaintOn(pen, 10));
    for (const auto& s : pen.Segments) {
        // The box runs from 7 to 13, so this leaves half a unit of slack on either side.
        EXPECT_GT(s.P1.X, 6.5);
        EXPECT_LT(s.P1.X, 13.5);
    }
    // An empty text draws nothing.
    TDwgText empty;
    TRecordingPen none;
    empty.Draw(PaintOn(none, 10));
    EXPECT_TRUE(none.Segments.empty());
}

TEST(DwgTextTest, TakesTheDrawingsCurrentStyleAndStoresItsIndex) {
    TTestDrawing d;
    TDwgStyle* other = d.Drawing.Styles().AddStyle("OTHER", "Txt", 0);
    d.Drawing.SetCurrentStyle(other);
    auto* text = d.Add(CentredText(TVec3{}));
    // Joining the drawing does not store a style in the text. The field stays null until saving,
    // which fills in the drawing's current style.
    EXPECT_EQ(text->Style(), nullptr);
    const QByteArray bytes = dwgtest::SaveEntities(d.Drawing);
    EXPECT_EQ(text->Style(), other);
    // The style index closes the record.
    int32_t index = -1;
    // The last four bytes are copied out rather than read through a cast pointer, since their
    // offset in the buffer need not be aligned for an int32_t.
    std::memcpy(&index, bytes.constData() + bytes.size() - 4, 4);
    EXPECT_EQ(index, 1);

    TTestDrawing loaded;
    // The entity bytes refer to the style by index, so the receiving drawing needs OTHER at the
    // same place in its table before the entities are loaded.
    loaded.Drawing.Styles().AddStyle("OTHER", "Txt", 0);
    dwgtest::LoadEntities(loaded.Drawing, bytes);
    auto* r = dynamic_cast<TDwgText*>(loaded.Model()->Entities().GetEntity(0));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->Style(), loaded.Drawing.Styles().FindStyle("OTHER"));
    EXPECT_EQ(r->Text(), "abc");

    // Copied into a drawing without that style: the style is added there with the same settings.
    other->SetHeight(3.5);
    TTestDrawing target;
    text->CopyToBlock(target.Model());
    auto* copy = dynamic_cast<TDwgText*>(target.Model()->Entities().GetEntity(0));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->Style(), nullptr);
    EXPECT_EQ(copy->Style()->Name(), "OTHER");
    EXPECT_EQ(copy->Style()->Height(), 3.5);
    // A matching name and height would also hold for a pointer to the source's style. The owning
    // table shows that the copy uses a style of the target drawing.
    EXPECT_EQ(copy->Style()->Table(), &target.Drawing.Styles());
}

TEST(DwgTextTest, TransformTurnsAndScales) {
    std::unique_ptr<TDwgText> text(CentredText(TVec3{10, 0, 0}));
    // RotationMatrixZ takes the sine first and the cosine second, so (1, 0) is a quarter turn. The
    // position (10, 0) turns to (0, 10) and doubles to (0, 20), and the height goes from 2 to 4.
    const std::array<TMatrix4, 2> parts = {RotationMatrixZ(1, 0), ScaleMatrix(2, 2, 1)};
    text->Transform(ComposeMatrices(parts));
    EXPECT_NEAR(text->Position().X, 0, 1e-12);
    EXPECT_NEAR(text->Position().Y, 20, 1e-12);
    EXPECT_NEAR(text->Rotation(), Pi / 2, 1e-12);
    EXPECT_NEAR(text->Height(), 4, 1e-12);
    // Right aligned, the text keeps its reading direction.
    TDwgText right;
    right.SetText("ab");
    right.SetHeight(1);
    // The far end of this text lies to the left of its position. An angle taken from the position
    // towards that end would come out as Pi, while a plain shift has to leave the rotation at 0.
    right.SetAlignment(TDwgText::taRight);
    right.Transform(TranslationMatrix(5, 0, 0));
    EXPECT_NEAR(right.Rotation(), 0, 1e-12);
    // A text without width still turns.
    TDwgText empty;
    empty.SetHeight(1);
    empty.Transform(RotationMatrixZ(1, 0));
    EXPECT_NEAR(empty.Rotation(), Pi / 2, 1e-12);
    EXPECT_NEAR(empty.Height(), 1, 1e-12);
}

// A block "B" holding a BYBLOCK line from (0, 0) to (1, 0).
TDwgBlock* LineBlock(TDrawing& drawing) {
    TDwgBlock* block = drawing.Blocks().AddBlock();
    // The fixed name matters: two drawings that each call this helper hold namesakes, which is how
    // a copied insert finds its block in the other drawing.
    block->SetName("B");
    auto* line = new TDwgLine;
    line->SetEndPoint(TVec3{1, 0, 0});
    // BYBLOCK makes the line take the colour of the insert that places it, so a painted segment
    // shows whether that colour was passed down.
    line->SetColor(clByBlock);
    block->AddEntity(line);
    return block;
}

TEST(DwgInsBlockTest, DrawsTheBlockThroughItsMatrixInItsColour) {
    TTestDrawing d;
    TDwgBlock* block = LineBlock(d.Drawing);
    auto* insert = d.Add(new TDwgInsBlock);
    insert->SetBlock(block);
    insert->SetInsertPoint(TVec3{10, 0, 0});
    insert->SetRotation(Pi / 2);
    insert->SetScale(2);
    insert->SetColor(3);
    insert->UpdateExtents();
    // The line (0, 0)-(1, 0) is scaled to length 2, turned to point up and shifted by 10, ending
    // as (10, 0)-(10, 2).
    EXPECT_NEAR(insert->Extents().Left, 10, 1e-12);
    EXPECT_NEAR(insert->Extents().Top, 2, 1e-12);

    TColorPen pen;
    // One matrix is pushed before painting so that the checks below can tell whether Paint popped
    // exactly what it pushed: the depth must be 1 again and the matrix the identity.
    pen.PushMatrix();
    insert->Paint(PaintOn(pen, 10, 1));
    ASSERT_EQ(pen.Segments.size(), 1u);
    EXPECT_NEAR(pen.Segments[0].P1.X, 10, 1e-12);
    EXPECT_NEAR(pen.Segments[0].P2.X, 10, 1e-12);
    EXPECT_NEAR(pen.Segments[0].P2.Y, 2, 1e-12);
    EXPECT_EQ(pen.Colors[0], 0x00FF00u); // green
    EXPECT_EQ(pen.MatrixDepth(), 1);
    EXPECT_EQ(pen.ModelMatrix(), IdentityMatrix());

    // Under 3 pixels a dot at the centre of the extents; outside the clip frame nothing.
    pen.Reset();
    // The insert is 2 units high, so one pixel per unit makes it 2 pixels, against 20 in the paint
    // above. The centre of y 0..2 is the 1 expected for the dot.
    insert->Paint(PaintOn(pen, 1, 1));
    EXPECT_TRUE(pen.Segments.empty());
    ASSERT_EQ(pen.Points.size(), 1u);
    EXPECT_NEAR(pen.Points[0].Y, 1, 1e-12);
    EXPECT_EQ(pen.GetWidth(), 1);
    pen.Reset();
    TPaint far = PaintOn(pen, 10, 1);
    far.ClipFrame = TCadFrame{100, 100, 200, 200};
    insert->Paint(far);
    EXPECT_TRUE(pen.Segments.empty());
}

TEST(DwgInsBlockTest, SettersWithinToleranceChangeNothing) {
    TTestDrawing d;
    auto* insert = d.Add(new TDwgInsBlock);
    int32_t notices = 0;
    d.Drawing.OnEntityNotify = [&](TEntity*, int32_t) { ++notices; };
    // Differences of 5e-8 count as no change: the old value is kept and the drawing gets no
    // notice.
    insert->SetScale(1 + 5e-8);
    insert->SetRotation(5e-8);
    insert->SetInsertPoint(TVec3{5e-8, 0, -5e-8});
    EXPECT_EQ(notices, 0);
    EXPECT_EQ(insert->Scale(), 1);
    insert->SetScale(1.5);
    // One real change raises two notices, so a listener that counts them must not take each for a
    // separate edit.
    EXPECT_EQ(notices, 2);
    // The setter also brings the matrix up to date. With no rotation its first element is the
    // scale itself.
    EXPECT_EQ(insert->GetMatrix()[0][0], 1.5);
}

TEST(DwgInsBlockTest, TransformsMoveAndTurn) {
    TTestDrawing d;
    TDwgBlock* block = LineBlock(d.Drawing);
    auto* insert = d.Add(new TDwgInsBlock);
    insert->SetBlock(block);
    insert->SetInsertPoint(TVec3{1, 1, 0});
    insert->SetScale(3);
    insert->Transform(TranslationMatrix(2, -1, 0));
    // (1, 1) + (2, -1) = (3, 0). The comparisons are exact because a pure shift must not introduce
    // rounding into the point, angle or scale.
    EXPECT_EQ(insert->InsertPoint(), (TVec3{3, 0, 0}));
    EXPECT_EQ(insert->Rotation(), 0);
    EXPECT_EQ(insert->Scale(), 3);
    // A quarter turn about (5, 5).
    const std::array<TMatrix4, 3> parts = {TranslationMatrix(5, 5, 0), RotationMatrixZ(1, 0),
                                           TranslationMatrix(-5, -5, 0)};
    insert->Transform(ComposeMatrices(parts));
    EXPECT_NEAR(insert->Rotation(), Pi / 2, 1e-12);
    EXPECT_NEAR(insert->Scale(), 3, 1e-12);
    // The rightmost matrix acts first: (3, 0) becomes (-2, -5) relative to the centre, turns to
    // (5, -2) and is moved back to (10, 3).
    EXPECT_NEAR(insert->InsertPoint().X, 10, 1e-12);
    EXPECT_NEAR(insert->InsertPoint().Y, 3, 1e-12);
    // The block's line, 1 long and scaled by 3, now points up from y = 3 and ends at 6.
    EXPECT_NEAR(insert->Extents().Top, 6, 1e-12);
    insert->MoveGrip(0, TVec3{}, 1, 1);
    EXPECT_NEAR(insert->InsertPoint().X, 11, 1e-12);
    // The translation column has to follow the dragged insertion point, since the block is painted
    // through this matrix and not through the point.
    EXPECT_NEAR(insert->GetMatrix()[0][3], 11, 1e-12);
    TPointList points;
    insert->CollectInsertionPoints(points);
    EXPECT_EQ(points.RowCount(), 1);
}

TEST(DwgInsBlockTest, ABlockCannotBeSetToInsertItself) {
    TTestDrawing d;
    TDwgBlock* block = LineBlock(d.Drawing);
    auto* insert = new TDwgInsBlock;
    // The insert has to be inside the block before SetBlock is called: the cycle exists only once
    // the insert has an owner to compare with.
    block->AddEntity(insert);
    EXPECT_EQ(ErrorOf([&] { insert->SetBlock(block); }), "Блок не может быть вставлен сам в себя");
    // The refusal leaves the insert without a block, so no half-made cycle remains for later
    // painting to follow.
    EXPECT_EQ(insert->Block(), nullptr);
}

TEST(DwgInsBlockTest, CopyingAnInsertIntoTheBlockItPlacesIsRefused) {
    TTestDrawing d;
    TDwgBlock* block = LineBlock(d.Drawing);
    auto* insert = d.Add(new TDwgInsBlock);
    insert->SetBlock(block);
    // Into its own block, and into a block that block inserts: both would make a block insert itself.
    EXPECT_EQ(ErrorOf([&] { insert->CopyToBlock(block); }), "Блок не может быть вставлен сам в себя");
    // Only the line is left in the block, so a refused copy leaves no stray entity behind. The
    // same holds for the indirect case below.
    EXPECT_EQ(block->Entities().Count(), 1);
    TDwgBlock* outer = d.Drawing.Blocks().AddBlock();
    outer->SetName("OUTER");
    auto* inner = new TDwgInsBlock;
    outer->AddEntity(inner);
    // The chain is now outer places block. Copying an insert of outer into block would close the
    // loop through two steps, which comparing just the direct owner would not notice.
    inner->SetBlock(block);
    auto* outerInsert = d.Add(new TDwgInsBlock);
    outerInsert->SetBlock(outer);
    EXPECT_EQ(ErrorOf([&] { outerInsert->CopyToBlock(block); }), "Блок не может быть вставлен сам в себя");
    EXPECT_EQ(block->Entities().Count(), 1);
    // Painting the model space still ends.
    TRecordingPen pen;
    d.Model()->Entities().GetEntity(0)->Paint(PaintOn(pen, 1));
    // Copies elsewhere go on as before: another insert of the block into the model space.
    insert->CopyToBlock(d.Model());
    // The model space already holds the two inserts at 0 and 1, so the copy is entity 2.
    auto* copy = dynamic_cast<TDwgInsBlock*>(d.Model()->Entities().GetEntity(2));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Block(), block);
    EXPECT_EQ(copy->InsertPoint(), insert->InsertPoint());
}

TEST(DwgInsBlockTest, ACopyIntoAnotherDrawingPlacesThatDrawingsNamesakeOrNothing) {
    // The source is on the heap so that it can be destroyed while both copies are still in use.
    auto source = std::make_unique<TTestDrawing>();
    TDwgBlock* block = LineBlock(source->Drawing);
    auto* insert = source->Add(new TDwgInsBlock);
    insert->SetBlock(block);
    insert->SetInsertPoint(TVec3{5, 6, 0});
    insert->SetRotation(0.5);
    insert->SetScale(2);

    TTestDrawing withNamesake;
    TDwgBlock* own = LineBlock(withNamesake.Drawing);
    TTestDrawing without;
    insert->CopyToBlock(withNamesake.Model());
    insert->CopyToBlock(without.Model());
    // The source drawing goes away: neither copy may keep its block.
    source.reset();

    auto* placed = dynamic_cast<TDwgInsBlock*>(withNamesake.Model()->Entities().GetEntity(0));
    ASSERT_NE(placed, nullptr);
    // The copy is matched by the name "B" to the block of its own drawing, not to the one it
    // pointed at in the source.
    EXPECT_EQ(placed->Block(), own);
    EXPECT_EQ(placed->InsertPoint(), (TVec3{5, 6, 0}));
    EXPECT_EQ(placed->Rotation(), 0.5);
    EXPECT_EQ(placed->Scale(), 2);
    // Computing the extents walks the placed block, which would reach into the destroyed drawing
    // if the old pointer had been kept.
    placed->UpdateExtents();
    EXPECT_TRUE(placed->HasExtents());

    auto* orphan = dynamic_cast<TDwgInsBlock*>(without.Model()->Entities().GetEntity(0));
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->Block(), nullptr);
    TRecordingPen pen;
    orphan->Paint(PaintOn(pen, 1));
    EXPECT_TRUE(pen.Segments.empty());
    // There is no value to check: an insert without a block simply has to pass through the union
    // of the model space.
    without.Model()->UpdateExtents();
}

TEST(DwgClothoidTest, PointCountsAndGeometry) {
    struct TCase {
        double EndLength, Ppu;
        int32_t Mode;
        size_t Segments;
    };
    // The count does not simply follow the length: at the same scale length 5 gives 8 segments, 50
    // gives 26 and 5000 gives 800. Mode 3 raises the 26 to 30, and a curve of no length draws
    // nothing.
    const TCase cases[] = {{50, 1, 0, 26}, {5, 1, 0, 8}, {50, 1, 3, 30}, {5000, 1, 0, 800}, {0, 1, 0, 0}};
    for (const TCase& c : cases) {
        TDwgClothoid clothoid;
        clothoid.SetParam(TDwgClothoid::cpEndRadius, 100);
        clothoid.SetParam(TDwgClothoid::cpEndLength, c.EndLength);
        TRecordingPen pen;
        clothoid.Draw(PaintOn(pen, c.Ppu, c.Mode));
        EXPECT_EQ(pen.Segments.size(), c.Segments) << c.EndLength;
    }
    TDwgClothoid clothoid;
    clothoid.SetStartPoint(TVec3{1, 2, 3});
    clothoid.SetParam(TDwgClothoid::cpDirection, Pi / 2);
    clothoid.SetParam(TDwgClothoid::cpEndRadius, 100);
    clothoid.SetParam(TDwgClothoid::cpEndLength, 100);
    // A = 100, L = 100: the local point (97.529, 16.371) turned a quarter: it bends to the left.
    const TCadPos end = clothoid.ClothoidPointAt(100);
    EXPECT_NEAR(end.X, 1 - 16.371, 1e-3);
    EXPECT_NEAR(end.Y, 2 + 97.529, 1e-3);
    const TCadFrame e = clothoid.GetExtents();
    // The curve starts at (1, 2) heading up and bends left, so its start is the lower right corner
    // of the frame and its end the upper left one.
    EXPECT_NEAR(e.Right, 1, 1e-9);
    EXPECT_NEAR(e.Bottom, 2, 1e-9);
    EXPECT_NEAR(e.Left, end.X, 1e-9);
    EXPECT_NEAR(e.Top, end.Y, 1e-9);
    EXPECT_EQ(clothoid.GetGripPoint(0), (TVec3{1, 2, 3}));
    // Grip 0 is the point at the start length, not the stored start point. With the start length
    // moved to 100 it coincides with the former end, while Z still comes from the start point.
    clothoid.SetParam(TDwgClothoid::cpStartLength, 100);
    EXPECT_NEAR(clothoid.GetGripPoint(0).X, end.X, 1e-9);
    EXPECT_EQ(clothoid.GetGripPoint(0).Z, 3);

    TDwgClothoid flat; // no parameter: a straight line, no failure
    flat.SetParam(TDwgClothoid::cpEndLength, 10);
    EXPECT_NEAR(flat.GetExtents().Right, 10, 1e-12);
}

TEST(DwgClothoidTest, TransformsKeepTheSpiral) {
    TDwgClothoid clothoid;
    clothoid.SetStartPoint(TVec3{1, 2, 0});
    clothoid.SetParam(TDwgClothoid::cpDirection, 0.3);
    clothoid.SetParam(TDwgClothoid::cpEndRadius, 50);
    clothoid.SetParam(TDwgClothoid::cpEndLength, 40);
    clothoid.SetParam(TDwgClothoid::cpStartLength, 10);
    const TCadPos before = clothoid.ClothoidPointAt(30);
    clothoid.Transform(TranslationMatrix(5, 5, 0));
    EXPECT_EQ(clothoid.StartPoint(), (TVec3{6, 7, 0}));
    EXPECT_EQ(clothoid.Direction(), 0.3);
    EXPECT_EQ(clothoid.EndLength(), 40);
    clothoid.Transform(ScaleMatrix(2, 2, 2));
    // Radius and lengths all double, which keeps the shape of the spiral. The point once at length
    // 30 is therefore found at 60, shifted by 5 and then doubled.
    EXPECT_EQ(clothoid.EndRadius(), 100);
    EXPECT_EQ(clothoid.StartLength(), 20);
    EXPECT_EQ(clothoid.EndLength(), 80);
    const TCadPos after = clothoid.ClothoidPointAt(60);
    EXPECT_NEAR(after.X, 2 * (before.X + 5), 1e-9);
    EXPECT_NEAR(after.Y, 2 * (before.Y + 5), 1e-9);
    clothoid.Transform(RotationMatrixZ(1, 0));
    EXPECT_NEAR(clothoid.Direction(), 0.3 + Pi / 2, 1e-12);
    TPointList ends;
    clothoid.AddEndPoints(ends);
    EXPECT_EQ(ends.RowCount(), 2);
    TArcList arcs;
    TLineList lines;
    clothoid.AddSnapSegments(TCadFrame{-1000, -1000, 1000, 1000}, arcs, lines);
    // For snapping, the curve is handed out as a chain of 50 arcs.
    EXPECT_EQ(arcs.RowCount(), 50);
    TPointList feet;
    const TCadPos mid = clothoid.ClothoidPointAt(50);
    // The starting point lies on the curve, at 50 between the ends 20 and 80, so the foot of the
    // perpendicular is that same point. The looser 1e-3 leaves room for an approximate search.
    clothoid.AddPerpendicularPoints(TCadFrame{}, mid, feet, mid);
    ASSERT_EQ(feet.RowCount(), 1);
    EXPECT_NEAR(feet.GetPoint(0).X, mid.X, 1e-3);
}

TEST(BlockHelpersTest, GuidNames) {
    // Braces and hyphens are dropped and 29 of the 32 digits are kept, which with the asterisk
    // makes 30 characters.
    EXPECT_EQ(GuidToBlockName("{01234567-89AB-CDEF-0123-456789ABCDEF}"), "*0123456789ABCDEF0123456789ABC");
    TTestDrawing d;
    const QString name = MakeAnonymousBlockName(d.Drawing);
    // This is one character longer than the plain GUID name above, with an F as the last one.
    EXPECT_EQ(name.length(), 31);
    EXPECT_TRUE(name.startsWith('*'));
    EXPECT_TRUE(name.endsWith('F'));
    EXPECT_TRUE(IsValidDwgName(name));
    // The helper only makes up an unused name; adding a block under it is left to the caller.
    EXPECT_EQ(d.Drawing.Blocks().FindBlock(name), nullptr);
}

TEST(BlockHelpersTest, InsertBlockOnLayer) {
    TTestDrawing d;
    TDwgBlock* block = LineBlock(d.Drawing);
    TDwgInsBlock* insert = InsertBlockOnLayer(block, TVec3{1, 2, 0}, &d.Drawing, 0.5, 2, "Штриховка");
    ASSERT_NE(insert, nullptr);
    TDwgLayer* layer = d.Drawing.Layers().FindLayer("Штриховка");
    // The drawing had no such layer, so the call created it, with colour 7 and a continuous line
    // type.
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->Color(), 7);
    EXPECT_EQ(layer->LineType()->Name(), "CONTINUOUS");
    EXPECT_EQ(insert->Layer(), layer);
    EXPECT_EQ(insert->Collection(), &d.Model()->Entities());
    EXPECT_EQ(insert->Block(), block);
    EXPECT_EQ(insert->Scale(), 2);
    EXPECT_EQ(insert->Rotation(), 0.5);
    EXPECT_GT(insert->Handle(), 0);

    TDwgInsBlock* bad = InsertBlockOnLayer(block, TVec3{}, &d.Drawing, 0, 1, "bad name!");
    // A name that is not valid for a layer does not stop the insertion: the insert goes on the
    // current layer instead.
    EXPECT_EQ(bad->Layer(), d.Drawing.CurrentLayer());
    EXPECT_EQ(InsertBlockOnLayer(nullptr, TVec3{}, &d.Drawing, 0, 1, "X"), nullptr);
    EXPECT_EQ(InsertBlockOnLayer(block, TVec3{}, nullptr, 0, 1, "X"), nullptr);

    // Without a model space the insert belongs to the caller.
    TDrawing bare;
    TDwgBlock* own = bare.Blocks().AddBlock();
    own->SetName("A");
    // The insert is declared after the drawing and so destroyed first, while the block and layer
    // it points to still exist.
    std::unique_ptr<TDwgInsBlock> loose(InsertBlockOnLayer(own, TVec3{}, &bare, 0, 1, "L"));
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->Collection(), nullptr);
}

} // namespace

TEST(DwgBlockExtentsTest, EntitiesWithoutExtentsNeitherWidenNorDragTheUnion) {
    TTestDrawing d;
    auto* line = new TDwgLine;
    line->SetStartPoint(TVec3{10, 10, 0});
    line->SetEndPoint(TVec3{12, 11, 0});
    d.Add(line);
    d.Add(new TDwgShape);              // no font: no extents
    auto* clothoid = new TDwgClothoid; // no length
    // Far from the line on purpose: if this point were counted, Left and Bottom would become -50.
    clothoid->SetStartPoint(TVec3{-50, -50, 0});
    d.Add(clothoid);
    auto* single = new TDwgPolyLine;
    // A single vertex draws nothing. Counted as a point it would pull Left to -30 and Top to 40.
    single->Vertices().AddVertex(TDwgVertex{-30, 40, 0, 0});
    d.Add(single);
    d.Model()->UpdateExtents();
    ASSERT_TRUE(d.Model()->ExtentsValid());
    const TCadFrame e = d.Model()->Extents();
    EXPECT_EQ(e.Left, 10);
    EXPECT_EQ(e.Bottom, 10);
    EXPECT_EQ(e.Right, 12);
    EXPECT_EQ(e.Top, 11);

    // A block of such entities alone has no extents, and neither has its insert.
    TDwgBlock* empty = d.Drawing.Blocks().AddBlock();
    empty->SetName("EMPTY");
    empty->AddEntity(new TDwgShape);
    auto* insert = d.Add(new TDwgInsBlock);
    insert->SetBlock(empty);
    d.Model()->UpdateExtents();
    // The insert still takes part in the update, but with no extents to offer it leaves the union
    // at the line's frame.
    EXPECT_FALSE(insert->HasExtents());
    EXPECT_EQ(d.Model()->Extents().Left, 10);
    EXPECT_EQ(d.Model()->Extents().Top, 11);
}

TEST(DwgTextTest, ExtentsAreMeasuredInTheStyleFontOnceTheTextHasOne) {
    TNoFontsAfter restore;
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    TTestDrawing d;
    // Set up before it joins the drawing (as the builder does): measured by the font-free estimate.
    TDwgText* text = CentredText(TVec3{10, 0, 0});
    text->SetText(QStringLiteral("Труба ⌀1000"));
    const double estimate = text->GetWidth();
    d.Add(text);
    ASSERT_NE(text->GetStyle(), nullptr);
    ASSERT_NE(text->GetStyle()->Font(), nullptr);
    const double measured = text->GetStyle()->Font()->GetTextWidth(text->Text(), text->Height(), 1);
    // If the estimate and the font agreed, the checks below could not tell which was used. They
    // need the extents measured afresh after the text has joined the drawing.
    ASSERT_NE(measured, estimate);
    const TCadFrame e = text->GetExtents();
    EXPECT_NEAR(e.Right - e.Left, measured, 1e-9);
    // The text is centred on x = 10, so the box reaches half the measured width to either side.
    EXPECT_NEAR(e.Left, 10 - measured / 2, 1e-9);
    d.Model()->UpdateExtents();
    EXPECT_NEAR(d.Model()->Extents().Right, 10 + measured / 2, 1e-9);
}

namespace {

// The tables a drawing file holds, in file order.
QByteArray SaveTables(const TDrawing& drawing) {
    TMemoryStream stream;
    // Line types and styles go before the layers and blocks that refer to them, so a reader going
    // straight through already has the items it needs.
    drawing.LineTypes().SaveToStream(stream, TDrawing::CurrentVersion);
    drawing.Styles().SaveToStream(stream, TDrawing::CurrentVersion);
    drawing.Layers().SaveToStream(stream, TDrawing::CurrentVersion);
    drawing.Blocks().SaveToStream(stream, TDrawing::CurrentVersion);
    return dwgtest::Bytes(stream);
}

void LoadTables(TDrawing& drawing, const QByteArray& bytes) {
    TMemoryStream stream;
    stream.WriteBuffer(bytes.constData(), bytes.size());
    // Writing leaves the position at the end, so the stream is rewound before the tables are read
    // in the order they were saved.
    stream.SetPosition(0);
    drawing.LineTypes().LoadFromStream(stream);
    drawing.Styles().LoadFromStream(stream);
    drawing.Layers().LoadFromStream(stream);
    drawing.Blocks().LoadFromStream(stream);
    // Inserts are tied to their blocks after the whole table is read, because an insert may refer
    // to a later block, as B0 does to B1 in the nesting test.
    drawing.Blocks().ResolveInserts();
    // Bytes left over would mean that some table read less than was written for it.
    EXPECT_EQ(stream.Remaining(), 0);
}

} // namespace

TEST(DrawingReadBackTest, EveryKindANestedInsertAndALayerWithoutLineTypeReadBackByteForByte) {
    TTestDrawing d;
    TDrawing& drawing = d.Drawing;
    // The layer is given no line type. It is written with the default one, so the loaded layer has
    // CONTINUOUS where this one has null.
    TDwgLayer* layer = drawing.Layers().AddLayer(QStringLiteral("Слой без типа линии"), 3, nullptr);
    TDwgBlock* inner = drawing.Blocks().AddBlock();
    inner->SetName(QStringLiteral("Внутренний"));
    TDwgBlock* outer = drawing.Blocks().AddBlock();
    outer->SetName(QStringLiteral("Внешний узел"));
    TDwgMaker maker(&drawing);
    maker.Block = inner;
    maker.Line(0, 0, 1, 1);
    // The maker adds to whichever block is set, so from here on the entities go to the model
    // space. The layer set next applies to them and not to the inner line.
    maker.Block = drawing.ModelSpace();
    maker.Layer = layer;
    maker.Line(0, 0, 5, 5);
    maker.Arc(1, 1, 2, 0, 90);
    maker.Circle(3, 3, 1.5);
    maker.Rectangle(0, 0, 4, 2, 0.25);
    maker.TextHeight = 2;
    maker.Text(QStringLiteral("Труба №1"), 1, 2);
    auto* innerInsert = new TDwgInsBlock;
    // The insert joins its block before it is told what to place, so the check against
    // self-insertion knows the owner.
    outer->AddEntity(innerInsert);
    innerInsert->SetBlock(inner);
    innerInsert->SetScale(2);
    auto* outerInsert = d.Add(new TDwgInsBlock);
    outerInsert->SetBlock(outer);
    outerInsert->SetInsertPoint(TVec3{7, 8, 0});
    auto* point = d.Add(new TDwgPoint);
    point->SetPoint(TVec3{1, 2, 3});
    auto* solid = d.Add(new TDwgSolid);
    solid->SetCorner(2, TVec3{1, 1, 0});
    auto* shape = d.Add(new TDwgShape);
    shape->SetName(QStringLiteral("ЗНАК"));
    auto* clothoid = d.Add(new TDwgClothoid);
    clothoid->SetParam(TDwgClothoid::cpEndRadius, 50);
    clothoid->SetParam(TDwgClothoid::cpEndLength, 20);
    // An entity that never got a layer or line type of its own is saved with the defaults.
    auto* bare = new TDwgLine;
    d.Add(bare);
    bare->SetLayer(nullptr);
    bare->SetLineType(nullptr);

    const QByteArray first = SaveTables(drawing);
    TTestDrawing loaded;
    LoadTables(loaded.Drawing, first);
    EXPECT_EQ(loaded.Drawing.Layers().FindLayer(QStringLiteral("Слой без типа линии"))->LineType()->Name(),
              "CONTINUOUS");
    EXPECT_EQ(loaded.Model()->Entities().Count(), drawing.ModelSpace()->Entities().Count());
    const QByteArray second = SaveTables(loaded.Drawing);
    // Nulls are saved as the default items, so the loaded drawing, which holds those items for
    // real, writes the same bytes.
    EXPECT_TRUE(second == first);
    // The defaults are real items: the bare line came back on layer "0" with BYLAYER.
    const TEntity* back = loaded.Model()->Entities().GetEntity(loaded.Model()->Entities().Count() - 1);
    EXPECT_EQ(back->Layer()->Name(), "0");
    EXPECT_EQ(back->LineType()->Name(), "BYLAYER");
}

TEST(DrawingReadBackTest, InsertsThatPaintTooMuchOrNestTooDeepAreRefusedAsABrokenDrawing) {
    // Levels blocks, each (and the model space) placing the next one Fanout times; the last holds a line.
    struct TCase {
        int32_t Levels;
        int32_t Fanout;
        bool Refused;
    };
    // With fan-out f and n levels there are f + f^2 + ... + f^n inserts and f^n lines to paint.
    // For 20 levels of 2 that is about 2.1 million inserts plus 1 million lines; for 4 levels of
    // 60 it is about 13.2 plus 13 million.
    const std::vector<TCase> cases = {
        {20, 2, false},  // about three million entities painted
        {26, 2, true},   // two hundred million entities painted
        {4, 60, true},   // twenty-six million: wide rather than deep
        {255, 1, false}, // the model space and 255 blocks nest 256 deep
        {256, 1, true},
    };
    for (const TCase& c : cases) {
        TTestDrawing d;
        TDrawing& drawing = d.Drawing;
        std::vector<TDwgBlock*> blocks;
        for (int32_t i = 0; i < c.Levels; ++i) {
            blocks.push_back(drawing.Blocks().AddBlock());
            blocks.back()->SetName(QStringLiteral("B%1").arg(i));
        }
        TDwgMaker maker(&drawing);
        maker.Block = blocks.back();
        maker.Line(0, 0, 1, 1);
        // Index -1 stands for the model space, which places block 0; block i places block i + 1.
        // The last block gets no inserts and holds just the line, so the chain ends there.
        for (int32_t i = -1; i + 1 < c.Levels; ++i) {
            TDwgBlock* owner = i < 0 ? d.Model() : blocks[size_t(i)];
            for (int32_t k = 0; k < c.Fanout; ++k) {
                auto* insert = new TDwgInsBlock;
                owner->AddEntity(insert);
                // Building such a drawing is allowed, and it stays small: 26 levels of 2 take 52
                // stored inserts. The refusal is expected on loading.
                insert->SetBlock(blocks[size_t(i + 1)]);
            }
        }
        const QByteArray bytes = SaveTables(drawing);
        TTestDrawing loaded;
        // A refusal leaves LoadTables as an exception, whose text is compared. A drawing within
        // the limits gives the "<no exception>" marker instead.
        const std::string error = ErrorOf([&] { LoadTables(loaded.Drawing, bytes); });
        EXPECT_EQ(error, c.Refused ? "Нарушена структура чертежа" : "<no exception>")
            << c.Levels << "x" << c.Fanout;
    }
}
