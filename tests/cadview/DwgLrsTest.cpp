/*
 * Drives a drawing layer inside a shown 400 by 300 view with synthetic mouse and key events, and
 * checks picking, deletion, limits, snapping, dragging, undo and measuring. The fixture maps one
 * drawing unit to one pixel, so the tests can reason about distances in plain numbers. Tests put
 * entities in the model space, then either click through the viewport or ask the layer for a snap
 * directly. A drag needs a fixed order: a click selects the entity, the moves and the ending click
 * are queued on a zero timer, and then the press starts the drag and returns when it has ended.
 * Cancelled and undone drags are checked by comparing the serialised model space before and after.
 */
#include "cadview/DwgLrs.h"
#include "cadview/CadView.h"
#include "orvicad/core/EntityGeometry.h"
#include "orvicad/drawing/DwgArc.h"
#include "orvicad/drawing/DwgCircle.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <memory>
#include <numbers>

namespace {

// Delivers the move synchronously, so its effects can be checked on the next line. It reports no
// button as held, even in the middle of a drag, because a drag here continues between clicks and
// is ended by a separate click.
void SendMove(QWidget* target, QPoint pixel) {
    QMouseEvent event(QEvent::MouseMove, pixel, target->mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Each test gets a fresh view and a layer that has its own empty drawing. Coordinates in the tests
// are drawing units with y upwards; Pixel turns them into widget positions with y downwards.
class DwgLrsTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<TCadView>();
        // Scroll bars and a border would take space from the viewport, and the limits set below
        // would then no longer give one unit per pixel.
        view->SetScrollBars(TCustomCadView::ssNone);
        view->SetBorderStyle(TCustomCadView::bsNone);
        view->resize(400, 300);
        view->show();
        // Lets the pending show and resize events arrive before the limits are fitted to the
        // viewport.
        QApplication::processEvents();
        // One unit per pixel; pixel (x, y) is the point (x, 300 - y).
        view->SetLimits(TCadFrame{0, 0, 400, 300});
        layer = std::make_unique<TDrawingLayer>(true);
        view->AddLayer(layer.get());
        // A new layer starts disabled, so it has to be enabled before it can take part in the
        // tests.
        layer->SetEnabled(true);
    }
    // The view was given a bare pointer while the fixture keeps ownership. Members are destroyed
    // in reverse order, the layer before the view, so the view has to let go of the layer first.
    void TearDown() override { view->RemoveLayer(layer.get()); }

    TDrawing& Drawing() { return *layer->Drawing(); }
    TDwgBlock& Model() { return *Drawing().ModelSpace(); }
    // Adds to the given block, or to the model space when block is null. The returned pointer is
    // borrowed: the tests hand the entity over and do not delete it themselves.
    TDwgLine* Line(double x1, double y1, double x2, double y2, TDwgBlock* block = nullptr) {
        auto* line = new TDwgLine();
        line->SetStartPoint(TVec3{x1, y1, 0});
        line->SetEndPoint(TVec3{x2, y2, 0});
        (block ? block : &Model())->AddEntity(line);
        return line;
    }
    // Angles are in radians; index 1 sets the start and index 2 the end. For example, centre (200,
    // 200), radius 50, from 0 to pi/2 runs from (250, 200) to (200, 250).
    TDwgArc* Arc(double cx, double cy, double r, double start, double end) {
        auto* arc = new TDwgArc();
        arc->SetCenter(TVec3{cx, cy, 0});
        arc->SetRadius(r);
        arc->SetAngle(1, start);
        arc->SetAngle(2, end);
        Model().AddEntity(arc);
        return arc;
    }
    // An empty list is allowed and gives a polyline without vertices, which the limits test uses.
    TDwgPolyLine* Polyline(std::initializer_list<TCadPos> points) {
        auto* line = new TDwgPolyLine();
        for (const TCadPos& p : points)
            AddPolylineVertex2D(line, p, 0);
        Model().AddEntity(line);
        return line;
    }
    // Pixel of a drawing point.
    static QPoint Pixel(double x, double y) { return QPoint(int(std::lround(x)), int(std::lround(300 - y))); }
    // Asks the layer directly, without mouse events. It returns the kind of snap found, or 0 for
    // none; the handled flag is dropped.
    TSnapFlags Snap(TSnapFlags flags, double x, double y, TCadPos& at) {
        bool handled = false;
        return layer->HandleOSnap(flags, TCadPos{x, y}, at, handled);
    }
    // Serialises the whole model space, so comparing two results covers whatever the entities
    // save, not just the coordinates a test thinks to look at.
    QByteArray Bytes() {
        TMemoryStream stream;
        Model().SaveToStream(stream, 0);
        return stream.Data();
    }

    std::unique_ptr<TCadView> view;
    std::unique_ptr<TDrawingLayer> layer;
};

TEST_F(DwgLrsTest, CreatedDisabledWithItsOwnDrawing) {
    TDrawingLayer fresh(true);
    EXPECT_FALSE(fresh.Enabled());
    EXPECT_EQ(fresh.Name(), "Ситуация");
    EXPECT_TRUE(fresh.OwnsDrawing());
    EXPECT_NE(fresh.ModelSpace(), nullptr);
    TDrawing other;
    // A layer that owns its drawing refuses to be given another; the refusal shows as a non-empty
    // error text.
    EXPECT_FALSE(testsupport::ErrorOf([&] { fresh.SetDrawing(&other); }).empty());
}

// Both lines coincide and lie 1 unit from the click, so distance cannot decide between them and
// the one added later wins.
TEST_F(DwgLrsTest, PickTieGoesToTheHigherIndexAndEmptySpaceDeselects) {
    TDwgLine* first = Line(50, 100, 150, 100);
    TDwgLine* second = Line(50, 100, 150, 100);
    EXPECT_EQ(layer->FindEntityAt(TCadPos{100, 101}), second);
    (void)first;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(100, 101));
    EXPECT_EQ(layer->CurrentEntity(), second);
    EXPECT_TRUE(second->HasStateFlag(TEntity::sfCurrent));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(300, 250));
    EXPECT_EQ(layer->CurrentEntity(), nullptr);
    EXPECT_FALSE(second->HasStateFlag(TEntity::sfCurrent));
    // Escape with nothing selected still drops the current entity.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(100, 101));
    // The key goes to the view itself, not to the viewport that receives the mouse events.
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Escape);
    EXPECT_EQ(layer->CurrentEntity(), nullptr);
}

TEST_F(DwgLrsTest, DeleteFreesTheCurrentEntityAndNothingPointsAtIt) {
    Line(50, 100, 150, 100);
    TDwgLine* doomed = Line(50, 200, 150, 200);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(100, 200));
    ASSERT_EQ(layer->CurrentEntity(), doomed);
    // Two further references to the entity besides the current one. Deleting has to clear them as
    // well, or they would dangle once the entity is freed.
    layer->ToolSet.Add(doomed);
    layer->AlignEntity = doomed;
    view->setFocus();
    QTest::keyClick(view.get(), Qt::Key_Delete);
    EXPECT_EQ(layer->CurrentEntity(), nullptr);
    EXPECT_EQ(Model().Entities().Count(), 1);
    EXPECT_EQ(layer->ToolSet.Count(), 0);
    EXPECT_EQ(layer->AlignEntity, nullptr);
    // Painting, picking and snapping afterwards touch only live entities (AddressSanitizer watches).
    view->PaintLayers();
    EXPECT_EQ(layer->FindEntityAt(TCadPos{100, 200}), nullptr);
    TCadPos at;
    EXPECT_EQ(Snap(QOC_SNAPFLAG_END_POINT, 150, 200, at), 0);
}

// A failed call must leave the caller's frame as it was, hence the recognisable 1, 2, 3, 4. The
// vertexless polyline must add nothing: if it counted as a point at the origin, Left and Bottom
// would be 0 instead of 100 and 150.
TEST_F(DwgLrsTest, LimitsOfAnEmptyDrawingAndOfEntitiesWithoutExtents) {
    TCadFrame frame{1, 2, 3, 4};
    EXPECT_FALSE(layer->GetLimits(frame));
    EXPECT_EQ(frame.Left, 1);
    EXPECT_EQ(frame.Top, 4);
    Polyline({}); // no vertices: no extent
    Line(100, 150, 200, 250);
    ASSERT_TRUE(layer->GetLimits(frame));
    EXPECT_DOUBLE_EQ(frame.Left, 100);
    EXPECT_DOUBLE_EQ(frame.Bottom, 150);
    EXPECT_DOUBLE_EQ(frame.Right, 200);
    EXPECT_DOUBLE_EQ(frame.Top, 250);
}

TEST_F(DwgLrsTest, SnapCases) {
    // Two crossing lines and a third one that ends 3 units from their crossing.
    Line(50, 100, 150, 100);
    Line(100, 50, 100, 150);
    Line(103, 100, 103, 10);
    // Two arcs meeting at (200, 250) at a right angle; two meeting smoothly at (300, 250).
    Arc(200, 200, 50, 0, std::numbers::pi / 2);
    // Starts at (200, 250) heading vertically, while the arc before it arrives there horizontally,
    // which makes the right angle. The next two arcs are both horizontal at (300, 250), so they
    // continue one another and give no intersection.
    Arc(250, 250, 50, std::numbers::pi, 1.5 * std::numbers::pi);
    Arc(300, 200, 50, 0, std::numbers::pi / 2);
    Arc(300, 225, 25, std::numbers::pi / 2, std::numbers::pi);
    // A line with its middle at (340, 30) and a circle for tangents.
    Line(330, 30, 350, 30);
    auto* circle = new TDwgCircle();
    circle->SetCenter(TVec3{300, 100, 0});
    circle->SetRadius(20);
    Model().AddEntity(circle);

    // One snap request and its answer. The base point counts only when base is true, and a kind of
    // 0 means that no snap is expected and the last field is ignored.
    struct Case {
        const char* name;
        TSnapFlags flags;
        TCadPos pos;
        bool base;
        TCadPos basePoint;
        TSnapFlags kind;
        TCadPos at;
    };
    // Height of the tangent point above the circle's centre. The base point (250, 100) is 50 from
    // the centre and the radius is 20, so the angle at the centre has cosine 20/50 = 0.4. The
    // tangent point is then at x = 300 - 20 * 0.4 = 292 and y = 100 + 18.33.
    const double ty = 20 * std::sin(std::acos(0.4));
    const Case cases[] = {
        {"end point beats a nearer intersection",
         QOC_SNAPFLAG_END_POINT | QOC_SNAPFLAG_INTERSECTION,
         {100, 100},
         false,
         {},
         QOC_SNAPFLAG_END_POINT,
         {103, 100}},
        {"intersection alone",
         QOC_SNAPFLAG_INTERSECTION,
         {100.5, 100.5},
         false,
         {},
         QOC_SNAPFLAG_INTERSECTION,
         {100, 100}},
        {"arcs at a right angle",
         QOC_SNAPFLAG_INTERSECTION,
         {201, 249},
         false,
         {},
         QOC_SNAPFLAG_INTERSECTION,
         {200, 250}},
        {"arcs continuing one another", QOC_SNAPFLAG_INTERSECTION, {300, 249}, false, {}, 0, {}},
        {"tangent only from the base point",
         QOC_SNAPFLAG_TANGENT,
         {293, 100 + ty + 1},
         true,
         {250, 100},
         QOC_SNAPFLAG_TANGENT,
         {292, 100 + ty}},
        {"tangent needs a base point", QOC_SNAPFLAG_TANGENT, {293, 100 + ty + 1}, false, {}, 0, {}},
        {"middle point",
         QOC_SNAPFLAG_MIDDLE_POINT,
         {342, 31},
         false,
         {},
         QOC_SNAPFLAG_MIDDLE_POINT,
         {340, 30}},
        {"perpendicular nearer than a middle point outside the frame",
         QOC_SNAPFLAG_MIDDLE_POINT | QOC_SNAPFLAG_PERPENDICULAR,
         {346, 31},
         true,
         {346, 60},
         QOC_SNAPFLAG_PERPENDICULAR,
         {346, 30}},
        {"nearest", QOC_SNAPFLAG_NEAREST, {120, 102}, false, {}, QOC_SNAPFLAG_NEAREST, {120, 100}},
        {"nothing near", QOC_SNAPFLAG_END_POINT | QOC_SNAPFLAG_NEAREST, {20, 280}, false, {}, 0, {}},
    };
    // The base point is set on the view for each case, so none inherits it from the case before.
    // The result starts at -1, which shows whether a miss leaves it untouched.
    for (const Case& c : cases) {
        view->HasBasePoint = c.base;
        view->BasePoint = c.basePoint;
        TCadPos at{-1, -1};
        EXPECT_EQ(Snap(c.flags, c.pos.X, c.pos.Y, at), c.kind) << c.name;
        if (c.kind != 0) {
            EXPECT_NEAR(at.X, c.at.X, 1e-6) << c.name;
            EXPECT_NEAR(at.Y, c.at.Y, 1e-6) << c.name;
        } else {
            EXPECT_EQ(at.X, -1) << c.name;
        }
    }
    view->HasBasePoint = false;
    TCadPos at;
    bool handled = true;
    EXPECT_EQ(layer->HandleOSnap(0, TCadPos{100, 100}, at, handled), 0);
}

TEST_F(DwgLrsTest, InsertsAreExplodedAndTheKindGivenIsTheKindFound) {
    TDwgBlock* block = Drawing().Blocks().AddBlock();
    block->SetName(QStringLiteral("MARK"));
    Line(3, -50, 3, 50, block);
    auto* insert = new TDwgInsBlock();
    insert->SetBlock(block);
    insert->SetInsertPoint(TVec3{200, 150, 0});
    Model().AddEntity(insert);
    TCadPos at;
    // The block's line lies at x = 203 in the model.
    EXPECT_EQ(Snap(QOC_SNAPFLAG_END_POINT, 203, 199, at), QOC_SNAPFLAG_END_POINT);
    EXPECT_NEAR(at.Y, 200, 1e-9);
    // An insertion point nearer than the nearest point on the contents.
    EXPECT_EQ(Snap(QOC_SNAPFLAG_NEAREST | QOC_SNAPFLAG_INSERTION, 201, 150, at), QOC_SNAPFLAG_INSERTION);
    EXPECT_NEAR(at.X, 200, 1e-9);
    // The insertion point farther than the nearest point: the nearest point is answered as such.
    EXPECT_EQ(Snap(QOC_SNAPFLAG_NEAREST | QOC_SNAPFLAG_INSERTION, 204, 153, at), QOC_SNAPFLAG_NEAREST);
    EXPECT_NEAR(at.X, 203, 1e-9);
    EXPECT_NEAR(at.Y, 153, 1e-9);
}

TEST_F(DwgLrsTest, DraggingAGripMovesOnlyItAndCancellingRestoresTheEntity) {
    TDwgPolyLine* line = Polyline({{100, 100}, {200, 100}, {200, 200}});
    // First click selects; a press on its grip (200, 100) drags that grip.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(150, 100));
    ASSERT_EQ(layer->CurrentEntity(), line);
    const QByteArray before = Bytes();
    // Has to be queued before the press: the press handler keeps processing events until the drag
    // ends, so code after the press would run too late to move or finish it. The locals captured
    // by reference stay alive because the press does not return earlier.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(layer->DragArmed());
        EXPECT_EQ(view->CursorType, QOC_CVCT_SEARCH_FRAME);
        SendMove(view->viewport(), Pixel(230, 120));
        EXPECT_TRUE(layer->Dragging());
        EXPECT_TRUE(layer->SkipCurrentInSnap());
        // The dragged entity never snaps to itself.
        TCadPos at;
        EXPECT_EQ(Snap(QOC_SNAPFLAG_END_POINT, 100, 100, at), 0);
        // The right button cancels the drag; the left button, used further down, accepts it.
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, Pixel(230, 120));
    });
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, Pixel(200, 100));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, Pixel(200, 100));
    // Cancelled: the entity is as it was, the drawing keeping no undo levels.
    EXPECT_FALSE(layer->Dragging());
    EXPECT_FALSE(layer->DragArmed());
    EXPECT_EQ(Bytes(), before);
    EXPECT_FALSE(line->HasStateFlag(TEntity::sfEditing));

    // The same drag again, now accepted. Vertex 1 goes to (230, 120) while its neighbours keep
    // their places.
    QTimer::singleShot(0, [&] {
        SendMove(view->viewport(), Pixel(230, 120));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(230, 120));
    });
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, Pixel(200, 100));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, Pixel(230, 120));
    EXPECT_FALSE(layer->Dragging());
    EXPECT_NEAR(line->GetVertex(0).X, 100, 1e-9);
    EXPECT_NEAR(line->GetVertex(1).X, 230, 1e-9);
    EXPECT_NEAR(line->GetVertex(1).Y, 120, 1e-9);
    EXPECT_NEAR(line->GetVertex(2).Y, 200, 1e-9);
}

TEST_F(DwgLrsTest, AGripDragIsOneUndoStepAndACancelledOneLeavesNone) {
    Drawing().SetUndoLevels(10);
    TDwgPolyLine* line = Polyline({{100, 100}, {200, 100}, {200, 200}});
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(150, 100));
    ASSERT_EQ(layer->CurrentEntity(), line);
    const QByteArray before = Bytes();
    // Runs one complete drag of the grip at (200, 100), ended by the given button. The two moves
    // make sure that intermediate positions do not become undo steps of their own: a single Undo
    // must bring back the original bytes.
    auto drag = [&](Qt::MouseButton end) {
        QTimer::singleShot(0, [&, end] {
            SendMove(view->viewport(), Pixel(215, 110));
            SendMove(view->viewport(), Pixel(230, 120));
            QTest::mouseClick(view->viewport(), end, {}, Pixel(230, 120));
        });
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, Pixel(200, 100));
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, Pixel(230, 120));
    };
    drag(Qt::LeftButton);
    EXPECT_NE(Bytes(), before);
    EXPECT_NEAR(line->GetVertex(1).X, 230, 1e-9);
    ASSERT_TRUE(Drawing().CanUndo());
    Drawing().Undo();
    EXPECT_EQ(Bytes(), before);

    // A cancelled drag is taken back through the undo and leaves no step of its own.
    const int32_t available = Drawing().UndoAvailable();
    drag(Qt::RightButton);
    EXPECT_EQ(Bytes(), before);
    EXPECT_EQ(Drawing().UndoAvailable(), available);
    EXPECT_EQ(layer->CurrentEntity(), line);
}

// The press is 2 units above the line, but the drag is measured from (150, 100) on it. Ending at
// (160, 130) therefore shifts the line by (10, 30), and the start goes to (110, 130). Measured
// from the press itself, the shift would be 28 and y would be 128.
TEST_F(DwgLrsTest, DraggingTheBodyMovesTheWholeEntityFromTheNearestPoint) {
    TDwgLine* line = Line(100, 100, 200, 100);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(150, 102));
    ASSERT_EQ(layer->CurrentEntity(), line);
    QTimer::singleShot(0, [&] {
        // The drag starts from the nearest point of the line, under the press.
        EXPECT_NEAR(layer->DragReference().X, 150, 1e-9);
        EXPECT_NEAR(layer->DragReference().Y, 100, 1e-9);
        SendMove(view->viewport(), Pixel(160, 130));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(160, 130));
    });
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, Pixel(150, 102));
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, Pixel(160, 130));
    EXPECT_NEAR(line->StartPoint().X, 110, 1e-9);
    EXPECT_NEAR(line->StartPoint().Y, 130, 1e-9);
    EXPECT_NEAR(line->EndPoint().X, 210, 1e-9);
}

TEST_F(DwgLrsTest, MeasuringToolFindsTheTargetLength) {
    Line(100, 100, 200, 100);
    layer->ToolsActive = true;
    layer->MeasureMode = true;
    // The start is at x = 149.9996, so the cursor at (160, 130) is 10.0004 away. That is not
    // exactly the target of 10 but must still count as found, and it is shown as 10.000.
    layer->MeasureStart = TCadPos{160 - 10.0004, 130};
    layer->TargetLength = 10;
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(150, 100));
    QString shown;
    QTimer::singleShot(0, [&] {
        SendMove(view->viewport(), Pixel(160, 130));
        // Kept here because the next move overwrites the status text with the length 11.0004,
        // shown as 11.000.
        shown = view->StatusText();
        SendMove(view->viewport(), Pixel(161, 130));
        QTest::mouseClick(view->viewport(), Qt::RightButton, {}, Pixel(161, 130));
    });
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, Pixel(150, 100));
    EXPECT_EQ(shown, "Заданная длина найдена! = 10.000");
    EXPECT_EQ(view->StatusText(), "Длина = 11.000");
}

TEST_F(DwgLrsTest, DrawingLayerIsGrabbedToAPicture) {
    view->SetColor(0);
    Line(40, 40, 360, 40);
    Polyline({{60, 80}, {160, 220}, {260, 120}, {340, 240}});
    Arc(200, 150, 60, 0, std::numbers::pi);
    auto* circle = new TDwgCircle();
    circle->SetCenter(TVec3{320, 90, 0});
    circle->SetRadius(25);
    Model().AddEntity(circle);
    // Selects the polyline at one of its vertices, so the picture shows a current entity next to
    // ordinary ones.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Pixel(160, 220));
    view->repaint();
    // Saving does not create missing folders, so the target folder is made first. The test checks
    // that the picture could be written, not what it looks like.
    QDir().mkpath(QStringLiteral(VELTA_ARTEFACT_DIR));
    EXPECT_TRUE(view->grab().save(QStringLiteral(VELTA_ARTEFACT_DIR "/cadview-drawing-layer.png")));
}

} // namespace
