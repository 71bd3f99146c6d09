// The drawing builder's hatching: built-in patterns and pattern files rendered by the area-fill drawer
// into a complex symbology cache, whose entities become an anonymous block placed by one insert.
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/BlockHelpers.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/AreaFillType.h"
#include "orvicad/symbology/AreaFillTypeDrawer.h"
#include "orvicad/symbology/ComplexCash.h"

#include <QFileInfo>

#include <cmath>
#include <initializer_list>

namespace {

// Angles as the patterns store them (singles).
constexpr float HalfPi = 1.5707964f;
constexpr float QuarterPi = 0.7853982f;
constexpr float ThreeQuarterPi = 2.3561945f;

// Adds a family of parallel lines to the fill and returns it so the caller can give it lanes. The
// fill keeps the item, and nothing here deletes it.
THatchStrokeItem* Family(TAreaFillType& fill, double angle, double spacing) {
    THatchStrokeItem* item = fill.HatchStroke().AddItem();
    item->SetAngle(angle);
    item->SetSpacing(spacing);
    return item;
}

// Adds one lane at an offset within the family. Lanes of one family share its angle and spacing,
// so a group of lines repeats as a whole.
TLineMask* Lane(THatchStrokeItem* family, double offset) {
    TLineMask* mask = family->GetLineType().AddMask();
    mask->Offset = offset;
    return mask;
}

// Shapes join a lane in the order of the calls, so swapping a Dash and a Dot changes the pattern.
void Dash(TLineMask* lane, double gap, double length) {
    TShapeLine* dash = lane->AddShape<TShapeLine>();
    dash->Gap = gap;
    dash->Width = 0;
    dash->Length = length;
}

void Dot(TLineMask* lane, double gap) {
    TShapeDot* dot = lane->AddShape<TShapeDot>();
    dot->Gap = gap;
    dot->Width = 0;
}

// A lane of one dash without gap of the default length: a solid line.
void Continuous(THatchStrokeItem* family, double offset = 0) {
    TLineMask* lane = Lane(family, offset);
    TShapeLine* dash = lane->AddShape<TShapeLine>();
    dash->Gap = 0;
    dash->Width = 0;
}

// A family of solid lines.
void Lines(TAreaFillType& fill, double angle, double spacing) {
    Continuous(Family(fill, angle, spacing));
}

// Adds a symbol repeated at the same step in X and Y. The symbol is still empty on return: the
// caller adds its shapes and then calls CalcBounds.
TPointFillItem* Scatter(TAreaFillType& fill, int32_t clipping, double step) {
    TPointFillItem* item = fill.PointFill().AddItem();
    item->Placement = 2;
    item->Clipping = clipping;
    item->Step = MakeLightPos(step, step);
    item->Symbol().Width = 0;
    return item;
}

// The drawer's scratch objects and the entities it made until a block takes them over.
struct TOwnedEntities {
    TEntitySet Set;
    // Index of the first entity still owned here. If AddEntity throws for entity 2 of 5, Taken is
    // already 3, so the destructor frees 3 and 4 and entity 2 is not freed twice.
    int32_t Taken = 0;
    ~TOwnedEntities() {
        for (int32_t i = Taken; i < Set.Count(); ++i)
            delete Set.GetEntity(i);
    }
};

// The plain mean of the vertices, not the centre of the area, with Z left at 0. A repeated point
// counts twice: (0,0), (4,0), (4,0), (4,4) give (3,1). An empty array gives the origin.
TVec3 MeanPoint(const TPosArray& points) {
    double x = 0, y = 0;
    const int32_t count = points.RowCount();
    for (int32_t i = 0; i < count; ++i) {
        const TCadPos p = points.GetPos(i);
        x += p.X;
        y += p.Y;
    }
    return count > 0 ? TVec3{x / count, y / count, 0} : TVec3{};
}

// The caller's points without consecutive duplicates; fewer than 3 left and a scale not above 0 are
// refused.
void CheckHatchInput(const TPosArray& points, double scale, TPosArray& distinct) {
    for (int32_t i = 0; i < points.RowCount(); ++i)
        distinct.AddPos(points.GetPos(i));
    distinct.RemoveDuplicates();
    // Counted after the duplicates are gone, so A, A, B, B is refused although it has four points.
    CadCheck(distinct.RowCount() >= 3, orvicadmsg::HatchPointCount());
    // A NaN scale fails this comparison too; an infinite one passes and is refused by
    // CheckFiniteInput.
    CadCheck(scale > 0, orvicadmsg::HatchScale());
}

// The caller's points and holes, the scale and the angle are finite numbers: refused after the other
// checks, before the drawer lays out anything from them (a NaN would index cells that do not exist).
void CheckFiniteInput(const TPosArray& points, const TQocPosArrayContainer* holes, double scale, double angle) {
    CadCheck(std::isfinite(scale) && std::isfinite(angle), orvicadmsg::HatchScaleNotFinite());
    auto check = [](const TPosArray& contour) {
        for (int32_t i = 0; i < contour.RowCount(); ++i) {
            const TCadPos p = contour.GetPos(i);
            CadCheck(std::isfinite(p.X) && std::isfinite(p.Y), orvicadmsg::HatchPointNotFinite());
        }
    };
    check(points);
    // No holes may be passed as null. The coordinates of each hole are held to the same rule as
    // the outer contour.
    if (holes)
        for (int32_t h = 0; h < holes->Count(); ++h)
            check(*holes->Items(h));
}

} // namespace

// Builds the pattern with the given number in unscaled pattern distances; MakeHatchBlock applies
// scale and angle later through the drawer. The caller owns the result.
std::unique_ptr<TAreaFillType> BuiltInHatchPattern(int32_t pattern) {
    auto fill = std::make_unique<TAreaFillType>();
    TAreaFillType& f = *fill;
    switch (pattern) {
    case 1:
        Lines(f, 0, 3.17);
        break;
    case 2: {
        // Lines at +1.585 and -1.585 lie 3.17 apart, and a spacing of 9.53 leaves 6.36 to the next
        // pair.
        THatchStrokeItem* family = Family(f, 0, 9.53);
        Continuous(family, 1.585);
        Continuous(family, -1.585);
        break;
    }
    case 3: {
        THatchStrokeItem* family = Family(f, 0, 6.35);
        Continuous(family, 1.585);
        Dash(Lane(family, -1.585), 1.585, 3.17);
        break;
    }
    case 4: {
        THatchStrokeItem* family = Family(f, 0, 19.05);
        for (double offset : {4.755, 1.585, -1.585, -4.755})
            Continuous(family, offset);
        break;
    }
    case 5: {
        THatchStrokeItem* family = Family(f, 0, 6.35);
        Continuous(family, 1.585);
        TLineMask* lane = Lane(family, -1.585);
        Dash(lane, 1.585, 7.94);
        Dot(lane, 1.585);
        break;
    }
    case 6: {
        // Two lanes 6.35 apart in a spacing of 12.7 lie evenly. They hold the same dot and dash in
        // opposite order, which staggers neighbouring lanes.
        THatchStrokeItem* family = Family(f, HalfPi, 12.7);
        TLineMask* first = Lane(family, 0);
        Dot(first, 3.97);
        Dash(first, 3.97, 7.94);
        TLineMask* second = Lane(family, 6.35);
        Dash(second, 3.97, 7.94);
        Dot(second, 3.97);
        break;
    }
    case 7:
        Lines(f, 0, 3.17);
        Lines(f, -HalfPi, 3.17);
        break;
    case 8: {
        Lines(f, 0, 3.17);
        // The lanes at 0 and 3.17 in a spacing of 6.34 put an upright lane every 3.17, matching
        // the solid lines across, while alternate lanes differ in their dashes.
        THatchStrokeItem* family = Family(f, -HalfPi, 6.34);
        Dash(Lane(family, 0), 3.97, 7.94);
        TLineMask* lane = Lane(family, 3.17);
        Dot(lane, 3.97);
        Dash(lane, 0, 7.94);
        break;
    }
    case 9:
        Lines(f, -QuarterPi, 1.0);
        break;
    case 10:
        Lines(f, -QuarterPi, 2.5);
        break;
    case 11:
        Lines(f, QuarterPi, 2.5);
        break;
    case 12:
        Lines(f, 0, 1.5);
        break;
    case 13:
        Lines(f, -HalfPi, 1.5);
        break;
    case 14:
        Lines(f, QuarterPi, 1.5);
        break;
    case 15: {
        TPointFillItem* item = Scatter(f, 0, 15);
        TShapeItemPolyline* outline = item->Symbol().AddItem<TShapeItemPolyline>();
        // The first corner is repeated at the end to close the triangle. The dot added next lies
        // inside, near the mean of the corners (0.4714, -0.5286).
        for (const TLightPos& p : {MakeLightPos(0, -1), MakeLightPos(1.1314, -0.7172),
                                   MakeLightPos(0.2828, 0.1314), MakeLightPos(0, -1)})
            outline->AddPoint(p);
        item->Symbol().AddItem<TShapeItemDot>()->Pos = MakeLightPos(0.495, -0.505);
        // Comes after the last shape, since the bounds have to cover both the outline and the dot.
        item->Symbol().CalcBounds();
        break;
    }
    case 16: {
        TPointFillItem* item = Scatter(f, 2, 0.05);
        item->Symbol().AddItem<TShapeItemCircle>()->Radius = 0.01f;
        item->Symbol().CalcBounds();
        break;
    }
    case 17:
        // Solid lines at 3/4 pi run the same way as at -1/4 pi, half a turn apart, so this differs
        // from patterns 9 and 10 just in its spacing.
        Lines(f, ThreeQuarterPi, 2.25);
        break;
    default:
        // Thrown before MakeHatchBlock runs, so an unknown number adds no block to the drawing.
        throw ECadError(orvicadmsg::HatchUnknownPattern());
    }
    return fill;
}

// Draws the fill in the caller's coordinates, then shifts the entities by -centre, so the block's
// origin falls on the centre and an insert placed at centre puts them back where they were drawn.
// HatchPattern passes validName as false, HatchFileEx as true.
TDwgBlock* TDwgMaker::MakeHatchBlock(const TPosArray& points, const TQocPosArrayContainer* holes,
                                     const TAreaFillType& fillType, double scale, double angle,
                                     const TVec3& centre, bool validName) {
    TComplexCash cash;
    TAreaFillTypeDrawer drawer;
    drawer.Angle = angle;
    // The drawer works with a scale 1000 times the caller's: 0.5 arrives as 500.
    drawer.Scale = scale * 1000;
    TPosArray contour;
    for (int32_t i = 0; i < points.RowCount(); ++i)
        contour.AddPos(points.GetPos(i));
    drawer.DrawFill(cash, contour, fillType, holes);

    // Holds the new entities before the block exists, so an exception in any step up to the
    // hand-over frees them.
    TOwnedEntities entities;
    cash.MakeEntities(entities.Set, Drawing);

    TDwgBlock* block = Drawing->Blocks().AddBlock();
    const QString name = MakeAnonymousBlockName(*Drawing);
    if (validName)
        block->SetValidName(name);
    else
        block->SetName(name);
    TDwgLayer* layer = Drawing->Layers().FindLayer(GetLayerCaption());
    TDwgLineType* lineType = Drawing->LineTypes().FindLineType(GetLineTypeCaption());
    while (entities.Taken < entities.Set.Count()) {
        TEntity* entity = entities.Set.GetEntity(entities.Taken);
        entity->SetLayer(layer);
        entity->SetLineType(lineType);
        // The entities take their colour from the insert, which is why the callers set the
        // builder's colour there and not here.
        entity->SetColor(clByBlock);
        entity->Move(-centre.X, -centre.Y);
        // From here the block owns the entity; AddEntity frees it when it fails.
        ++entities.Taken;
        block->AddEntity(entity);
    }
    return block;
}

TDwgInsBlock* TDwgMaker::Hatch(const TPosArray& points, int32_t pattern, double scale, double angle) {
    const TDwgMakerObserved observed(*this, "Hatch", {double(pattern), scale, angle}, &points);
    return HatchPattern(points, nullptr, pattern, scale, angle);
}

// Refusals come in a fixed order: too few points, the scale, an unknown pattern, then values that
// are not finite. The block is built after these checks.
TDwgInsBlock* TDwgMaker::HatchPattern(const TPosArray& points, const TQocPosArrayContainer* holes,
                                      int32_t pattern, double scale, double angle) {
    const TDwgMakerObserved observed(*this, "HatchPattern", {double(pattern), scale, angle}, &points);
    TPosArray distinct;
    CheckHatchInput(points, scale, distinct);
    const std::unique_ptr<TAreaFillType> fillType = BuiltInHatchPattern(pattern);
    CheckFiniteInput(points, holes, scale, angle);
    // Taken from the points as given, duplicates included. That moves just the insertion point:
    // the shift inside the block and the insert's position cancel out.
    const TVec3 centre = MeanPoint(points);
    TDwgBlock* block = MakeHatchBlock(distinct, holes, *fillType, scale, angle, centre, false);

    Drawing->BeginUndoGroup();
    // Closes the undo group on return and also when a step below throws, so the group is not left
    // open.
    struct TGroupCloser {
        TDrawing* Drawing;
        ~TGroupCloser() { Drawing->EndUndoGroup(); }
    } closer{Drawing};
    TDwgInsBlock* insert = InsertBlockOnLayer(block, centre, Drawing, 0, 1, GetLayerCaption());
    block->UpdateExtents();
    insert->UpdateExtents();
    insert->SetColor(Color);
    // The builder's matrix acts on the insert; the block's entities stay in the caller's
    // coordinates.
    insert->Transform(Matrix);
    return insert;
}

TDwgInsBlock* TDwgMaker::HatchFromFile(const TPosArray& points, const QString& fileName, double scale,
                                       double angle) {
    const TDwgMakerObserved observed(*this, "HatchFromFile", {scale, angle}, &points, fileName);
    return HatchFileEx(points, nullptr, fileName, scale, angle);
}

TDwgInsBlock* TDwgMaker::HatchFileEx(const TPosArray& points, const TQocPosArrayContainer* holes,
                                     const QString& fileName, double scale, double angle) {
    const TDwgMakerObserved observed(*this, "HatchFileEx", {scale, angle}, &points, fileName);
    TPosArray distinct;
    CheckHatchInput(points, scale, distinct);
    // A directory is refused just like a missing file.
    CadCheck(!fileName.isEmpty() && QFileInfo(fileName).isFile(), orvicadmsg::HatchFileNotFound());
    TAreaFillType fillType;
    // Read before CheckFiniteInput, so a file that fails to load is reported ahead of a coordinate
    // that is not finite.
    fillType.LoadFromFile(fileName);
    CheckFiniteInput(points, holes, scale, angle);
    const TVec3 centre = MeanPoint(points);
    TDwgBlock* block = MakeHatchBlock(distinct, holes, fillType, scale, angle, centre, true);

    auto insert = std::make_unique<TDwgInsBlock>();
    // The drawer has already worked the angle and scale into the block's entities, so the insert
    // adds neither.
    insert->SetRotation(0);
    insert->SetBlock(block);
    insert->SetInsertPoint(centre);
    insert->SetScale(1);
    // The insert goes on the builder's layer like every entity the builder makes, so that a hatch belongs to
    // the element drawing it rather than to the drawing's current layer.
    insert->SetLayer(Layer);
    insert->SetColor(Color);
    // Kept because the smart pointer is empty after release() below.
    TDwgInsBlock* result = insert.get();
    TDwgBlock* model = Drawing->Blocks().FindBlock(ModelSpaceName());
    // When this throws, the insert is still held by the unique_ptr and is freed.
    CadCheck(model != nullptr, orvicadmsg::DrawingStructureBroken());
    model->AddEntity(insert.release());
    return result;
}
