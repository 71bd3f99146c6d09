/*
 * Drives a CAD view widget and its screen pen through Google Test, checking frames, pixels, events
 * and errors. The fixture shows a bare 400 x 300 view whose starting frame puts 3 pixels in a
 * unit, so the point (x, y) lands on pixel (50 + 3x, 300 - 3y); the expected pixels rest on this
 * until a test zooms, turns or resizes the view. Layers feed the view: the test hands one over
 * with AddLayer, PaintLayers or grab calls its Paint, and SolveLimits asks it for its extent.
 * InkOf wraps that cycle for a single drawing callback and returns the pixels that are no longer
 * black.
 */
#include "cadview/CadView.h"
#include "cadview/CadViewImpl.h"
#include "cadview/CadViewPen.h"
#include "orvicad/core/CadLayer.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/Exception.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

// A layer whose painting and extent the test gives.
class TestLayer : public TCadLayer {
public:
    // Runs inside Paint, so it may draw through the view's pen or change the view in the middle of
    // a paint. Left empty, the layer only counts its paints.
    std::function<void()> paint;
    // While this is empty GetLimits answers false, which is how a layer says it has no extent to
    // offer.
    std::optional<TCadFrame> limits;
    bool throwOnPaint = false;
    bool throwOnLimits = false;
    int paints = 0;

    void Paint() override {
        // Counted before the throw, so a failing layer still shows that the view called it.
        ++paints;
        if (throwOnPaint)
            throw Exception("layer failed");
        if (paint)
            paint();
    }
    bool GetLimits(TCadFrame& frame) override {
        if (throwOnLimits)
            throw Exception("no limits");
        if (!limits)
            return false;
        frame = *limits;
        return true;
    }
};

// A layer that paints the model space of a drawing through the view's pen.
class DrawingLayer : public TCadLayer {
public:
    // The drawing is only pointed to, so it must outlive the layer; the sheet test declares it
    // first for that reason.
    explicit DrawingLayer(TDrawing* drawing) : drawing(drawing) {}
    void Paint() override {
        // The view is reached through the layer's own link, which is there only between AddLayer
        // and RemoveLayer, so this Paint needs a layer that is attached.
        TCustomCadView* view = CadView()->View();
        TPaint paint;
        paint.Pen = &view->Pen();
        paint.Mode = 1;
        paint.Kind = 1;
        // Clip frame and scale are read afresh in each paint, so entities are drawn for the zoom
        // that holds now, not for the one at the time the layer was added.
        paint.ClipFrame = view->GlobalFrame();
        paint.PixelsPerUnit = view->PixelsPerUnit();
        const TEntityCollection& entities = drawing->ModelSpace()->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i)
            entities.GetEntity(i)->Paint(paint);
    }
    bool GetLimits(TCadFrame& frame) override {
        // The extents are worked out again before they are read, so entities added since the last
        // call count towards the limits.
        drawing->ModelSpace()->UpdateExtents();
        frame = drawing->ModelSpace()->Extents();
        return true;
    }
    TDrawing* drawing;
};

// Creates the output folder on demand, since QImage::save does not make missing folders and would
// just return false.
QString ArtefactPath(const QString& name) {
    QDir().mkpath(QStringLiteral(VELTA_ARTEFACT_DIR));
    return QStringLiteral(VELTA_ARTEFACT_DIR) + QLatin1Char('/') + name;
}

class CadViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        view = std::make_unique<TCadView>();
        // Without scroll bars and border the whole 400 x 300 widget is drawing area. Either of
        // them would take pixels away and shift the expected positions in the tests.
        view->SetScrollBars(TCustomCadView::ssNone);
        view->SetBorderStyle(TCustomCadView::bsNone);
        view->resize(400, 300);
        view->show();
        // Lets the pending show and resize events arrive first, so the view has its final size
        // before a test reads its frame.
        QCoreApplication::processEvents();
        // Hooked up last, so zooms counts only what the test itself causes and not frame changes
        // made while the view was being set up.
        view->OnZoom = [this](TCustomCadView*) { ++zooms; };
    }

    // Paints the layers with a black background and white canvas pen, and answers the set pixels.
    std::set<std::pair<int, int>> InkOf(const std::function<void()>& draw) {
        // The layer lives on this stack frame and the view holds a pointer to it, so it is removed
        // again before the function returns.
        TestLayer layer;
        layer.paint = [&] {
            // The canvas pen is set inside the paint, just before the callback draws, so each call
            // starts from the same white pen whatever the last one left behind.
            view->SetCanvasPen(0xFFFFFF, 4, 0, 1);
            draw();
        };
        view->SetColor(0);
        view->AddLayer(&layer);
        view->PaintLayers();
        view->RemoveLayer(&layer);
        std::set<std::pair<int, int>> ink;
        const QImage& image = view->Image();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(0, 0, 0))
                    ink.insert({x, y});
        return ink;
    }

    std::unique_ptr<TCadView> view;
    int zooms = 0;
};

// The numbers come in the order of TCadFrame's own fields: left, bottom, right, top. Bottom stands
// before top because Y grows upwards in drawing units.
void ExpectFrame(const TCadFrame& f, double l, double b, double r, double t) {
    EXPECT_NEAR(f.Left, l, 1e-9);
    EXPECT_NEAR(f.Bottom, b, 1e-9);
    EXPECT_NEAR(f.Right, r, 1e-9);
    EXPECT_NEAR(f.Top, t, 1e-9);
}

TEST_F(CadViewTest, ShowsTheFrameFittedToTheDrawingArea) {
    ASSERT_EQ(view->DrawWidth(), 400);
    ASSERT_EQ(view->DrawHeight(), 300);
    // The tighter side decides the scale: 300 / 100 = 3 against 400 / 100 = 4. At 3 pixels a unit
    // the width shows 400 / 3 = 133.3 units, so 16.7 spare units fall on each side of 0 to 100.
    EXPECT_DOUBLE_EQ(view->PixelsPerUnit(), 3.0);
    ExpectFrame(view->ViewFrame(), -50.0 / 3, 0, 100 + 50.0 / 3, 100);
    // X is 16.67 * 3 = 50 pixels from the left edge. Y is turned over, so the bottom of the frame
    // is pixel 300 and the top is pixel 0.
    EXPECT_EQ(view->Scale(TCadPos{0, 0}), (TGdiPoint{50, 300}));
    EXPECT_EQ(view->Scale(TCadPos{100, 100}), (TGdiPoint{350, 0}));
    const TCadPos back = view->UnScale(50, 300);
    EXPECT_NEAR(back.X, 0, 1e-9);
    EXPECT_NEAR(back.Y, 0, 1e-9);
    EXPECT_EQ(view->XToPixel(0), 50);
    EXPECT_EQ(view->YToPixel(100), 0);
    ExpectFrame(view->GlobalFrame(), -50.0 / 3, 0, 100 + 50.0 / 3, 100);
}

TEST_F(CadViewTest, PixelsSaturateInsteadOfOverflowing) {
    // Converting a double beyond the int range is undefined in C++, so Scale has to clamp first. A
    // far negative Y clamps to the largest pixel, because pixel rows grow downwards.
    EXPECT_EQ(view->Scale(TCadPos{1e300, -1e300}), (TGdiPoint{INT32_MAX, INT32_MAX}));
    const TGdiPoint far = view->Scale(TCadPos{-1e12, 1e12});
    EXPECT_EQ(far.X, INT32_MIN);
    EXPECT_LT(far.Y, INT32_MIN + 1000);
    // NaN fails every ordered comparison, so a plain range clamp would let it through; it has to
    // come out as pixel 0.
    EXPECT_EQ(view->Scale(TCadPos{std::nan(""), 0}).X, 0);
}

TEST_F(CadViewTest, BottomPanelStripIsLeftOutOfTheDrawingArea) {
    QWidget panel;
    panel.resize(400, 40);
    view->SetBottomPanel(&panel);
    EXPECT_EQ(view->BottomStrip(), 40);
    EXPECT_EQ(view->DrawHeight(), 260);
    // With the 40 pixel strip taken off, the frame's bottom edge belongs to pixel row 300 - 40 =
    // 260 and no longer to the widget's last row.
    EXPECT_NEAR(view->UnScale(0, 300 - 40).Y, view->ViewFrame().Bottom, 1e-9);
}

TEST_F(CadViewTest, SolveLimitsWidensTheLayersExtentByATenth) {
    // The throwing layer goes in first, to show that its exception does not keep the extent of
    // later layers from being collected. The child lies inside its parent's extent, so the
    // expected limits are the parent's alone.
    TestLayer data, broken, child;
    data.limits = TCadFrame{10, 20, 110, 70};
    broken.throwOnLimits = true;
    child.limits = TCadFrame{50, 30, 60, 40};
    data.Add(&child);
    view->AddLayer(&broken);
    view->AddLayer(&data);
    // Puts an entry into the history first, so the check that SolveLimits empties it means
    // something.
    view->ZoomFrame(TCadFrame{0, 0, 10, 10});
    ASSERT_TRUE(view->CanZoomPrev());
    zooms = 0;
    view->SolveLimits();
    // The extent is 100 x 50, so a tenth is 10 across and 5 up, added on both sides: 10 - 10 = 0,
    // 20 - 5 = 15, 110 + 10 = 120, 70 + 5 = 75.
    ExpectFrame(view->Limits(), 0, 15, 120, 75);
    // 120 x 60 in 400 x 300: 10/3 pixels a unit, the height widened to 90.
    EXPECT_NEAR(view->PixelsPerUnit(), 400.0 / 120, 1e-12);
    // 300 pixels at 10/3 pixels a unit show 90 units. The limits' middle height is (15 + 75) / 2 =
    // 45, so the frame runs from 0 to 90.
    ExpectFrame(view->ViewFrame(), 0, 0, 120, 90);
    EXPECT_FALSE(view->CanZoomPrev());
    EXPECT_EQ(zooms, 1);
}

// An extent of a single point has no size to scale by, so limits, frame and zoom count must all
// stay as they were.
TEST_F(CadViewTest, SolveLimitsIgnoresDataWithoutWidth) {
    TestLayer point;
    point.limits = TCadFrame{5, 5, 5, 5};
    view->AddLayer(&point);
    const TCadFrame before = view->ViewFrame();
    view->SolveLimits();
    ExpectFrame(view->Limits(), 0, 0, 100, 100);
    ExpectFrame(view->ViewFrame(), before.Left, before.Bottom, before.Right, before.Top);
    EXPECT_EQ(zooms, 0);
}

TEST_F(CadViewTest, ZoomHistoryKeepsTwelveFrames) {
    for (int i = 1; i <= 13; ++i)
        view->ZoomFrame(TCadFrame{double(i), 0, double(i) + 40, 30});
    EXPECT_EQ(zooms, 13);
    // Thirteen zooms push the starting frame and then frames 1 to 12. With room for twelve, the
    // oldest entry, the starting frame, drops out.
    EXPECT_EQ(view->HistoryCount(), 12);
    int prevs = 0;
    while (view->CanZoomPrev()) {
        view->ZoomPrev();
        ++prevs;
    }
    EXPECT_EQ(prevs, 12);
    // The twelfth step back shows the frame of the second zoom.
    EXPECT_NEAR(view->ViewFrame().Left + (view->ViewFrame().Right - view->ViewFrame().Left) / 2, 1 + 20,
                1e-9);
    zooms = 0;
    view->ZoomPrev(); // the thirteenth does nothing
    EXPECT_EQ(zooms, 0);
}

TEST_F(CadViewTest, TheSameFrameIsNeitherPushedNorAnnounced) {
    const TCadFrame frame = view->ViewFrame();
    // A shift of 0.0005 units is about 0.0015 pixels at this scale. Taking it as the same frame
    // keeps the history free of steps back that nobody could see.
    view->ZoomFrame(TCadFrame{frame.Left + 0.0005, frame.Bottom, frame.Right + 0.0005, frame.Top});
    EXPECT_EQ(zooms, 0);
    EXPECT_FALSE(view->CanZoomPrev());
    // A frame with no width is refused.
    view->ZoomFrame(TCadFrame{5, 5, 5, 50});
    EXPECT_EQ(zooms, 0);
    view->ZoomFrame(TCadFrame{0, 0, 50, 50});
    EXPECT_EQ(zooms, 1);
    EXPECT_TRUE(view->CanZoomPrev());
}

// Stored frames belong to the limits and the angle they were made under, so changing either one
// must drop them.
TEST_F(CadViewTest, SetLimitsAndViewAngleEmptyTheHistory) {
    view->ZoomFrame(TCadFrame{0, 0, 50, 50});
    view->SetLimits(TCadFrame{0, 0, 200, 100});
    EXPECT_FALSE(view->CanZoomPrev());

    TestLayer data;
    data.limits = TCadFrame{0, 0, 100, 10};
    view->AddLayer(&data);
    view->ZoomFrame(TCadFrame{0, 0, 50, 50});
    ASSERT_TRUE(view->CanZoomPrev());
    view->SetViewAngle(std::numbers::pi / 2);
    EXPECT_FALSE(view->CanZoomPrev());
    // Turned a quarter: global X runs up the view.
    const TCadPos local = view->MakeLocal(TCadPos{100, 0});
    EXPECT_NEAR(local.X, 0, 1e-9);
    EXPECT_NEAR(local.Y, 100, 1e-9);
    const TCadPos global = view->MakeGlobal(local);
    EXPECT_NEAR(global.X, 100, 1e-9);
    EXPECT_NEAR(global.Y, 0, 1e-9);
    // The layer's limits are taken as they come (local), widened by a tenth.
    ExpectFrame(view->Limits(), -10, -1, 110, 11);
}

TEST_F(CadViewTest, ZoomAboutKeepsTheCentreAndZoomAllShowsTheLimits) {
    // The factor scales the frame and not the picture: 0.5 shows half as much, so 3 pixels a unit
    // become 6.
    view->ZoomAbout(TCadPos{50, 50}, 0.5);
    EXPECT_NEAR(view->PixelsPerUnit(), 6, 1e-9);
    EXPECT_EQ(view->Scale(TCadPos{50, 50}), (TGdiPoint{200, 150}));
    view->ZoomAbout(TCadPos{50, 50}, 0.0005); // ignored
    EXPECT_NEAR(view->PixelsPerUnit(), 6, 1e-9);
    EXPECT_TRUE(view->CanZoomAll());
    view->ZoomAll();
    EXPECT_NEAR(view->PixelsPerUnit(), 3, 1e-9);
    EXPECT_FALSE(view->CanZoomAll());
    // PanTo takes the new lower left corner of the frame, not its centre.
    view->PanTo(10, 20);
    EXPECT_NEAR(view->ViewFrame().Left, 10, 1e-9);
    EXPECT_NEAR(view->ViewFrame().Bottom, 20, 1e-9);
}

TEST_F(CadViewTest, WheelZoomsAboutTheMousePointInsideTheFrameOnly) {
    const TCadPos under = view->UnScale(100, 100);
    // A wheel delta of 120 is one notch in Qt. One notch forward multiplies the scale by 1.3 and
    // one notch back divides by it, so the pair returns to 3.
    QWheelEvent in(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                   QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &in);
    EXPECT_NEAR(view->PixelsPerUnit(), 3 * 1.3, 1e-9);
    const TCadPos still = view->UnScale(100, 100);
    // The tolerance of half a unit is about two pixels at 3.9 pixels a unit, so the point under
    // the mouse may move slightly but must not wander off.
    EXPECT_NEAR(still.X, under.X, 0.5);
    EXPECT_NEAR(still.Y, under.Y, 0.5);

    QWheelEvent out(QPointF(100, 100), view->viewport()->mapToGlobal(QPointF(100, 100)), QPoint(),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &out);
    EXPECT_NEAR(view->PixelsPerUnit(), 3, 1e-9);
    EXPECT_EQ(zooms, 2);

    // Over the strip of a bottom panel the mouse is outside the frame.
    QWidget panel;
    panel.resize(400, 40);
    view->SetBottomPanel(&panel);
    // Row 290 lies below the drawing area, which ends at 300 - 40 = 260, so the event must leave
    // the zoom count at 2.
    QWheelEvent strip(QPointF(100, 290), view->viewport()->mapToGlobal(QPointF(100, 290)), QPoint(),
                      QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &strip);
    EXPECT_EQ(zooms, 2);
}

// Builds its own view, because the fixture's view has its scroll bars switched off.
TEST(CadViewScrollTest, ScrollBarsMoveTheFrameWithinTheLimits) {
    TCadView view;
    view.resize(420, 320);
    view.show();
    QCoreApplication::processEvents();
    view.SetLimits(TCadFrame{0, 0, 100, 100});
    view.ZoomFrame(TCadFrame{40, 40, 60, 60});
    QScrollBar* bar = view.horizontalScrollBar();
    EXPECT_TRUE(bar->isEnabled());
    const TCadFrame before = view.ViewFrame();
    const double width = before.Right - before.Left;
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    // One line step moves the frame by a tenth of its own width, so the step on screen is the same
    // at every zoom.
    EXPECT_NEAR(view.ViewFrame().Left, before.Left + width / 10, 1e-9);
    EXPECT_NEAR(view.ViewFrame().Bottom, before.Bottom, 1e-9);
    // Page steps stop where the centre of the view reaches the limits.
    for (int i = 0; i < 20; ++i)
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
    const double halfWidth = view.DrawWidth() / view.PixelsPerUnit() / 2;
    // When the centre sits on the right limit, 100, the left edge is half a frame width before it.
    // Twenty page steps are more than enough to run into this stop.
    EXPECT_NEAR(view.ViewFrame().Left, 100 - halfWidth, 1e-9);
    QScrollBar* vertical = view.verticalScrollBar();
    const double bottom = view.ViewFrame().Bottom;
    const double height = view.ViewFrame().Top - bottom;
    vertical->triggerAction(QAbstractSlider::SliderSingleStepSub); // line up
    // Line up raises the frame, because the scroll bar counts downwards while drawing units count
    // upwards.
    EXPECT_NEAR(view.ViewFrame().Bottom, bottom + height / 10, 1e-9);
    // Thumb tracking leaves the frame; the release moves it.
    const double left = view.ViewFrame().Left;
    bar->triggerAction(QAbstractSlider::SliderMove);
    EXPECT_NEAR(view.ViewFrame().Left, left, 1e-9);
}

// One bad layer must not cost the rest of the picture, and hiding a layer also switches off its
// children. The order list shows that a parent is painted before its child, so children lie on
// top.
TEST_F(CadViewTest, PaintGoesOnPastAFailingLayerAndSkipsHiddenSubtrees) {
    TestLayer failing, after, hidden, hiddenChild, child;
    failing.throwOnPaint = true;
    hidden.Add(&hiddenChild);
    after.Add(&child);
    view->AddLayer(&failing);
    view->AddLayer(&hidden);
    view->AddLayer(&after);
    hidden.Hide();
    int painted = 0;
    view->OnPaint = [&](TCustomCadView*) { ++painted; };
    std::vector<int> order;
    after.paint = [&] { order.push_back(1); };
    child.paint = [&] { order.push_back(2); };
    view->PaintLayers();
    EXPECT_EQ(failing.paints, 1);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_EQ(hiddenChild.paints, 0);
    EXPECT_EQ(painted, 1);
    // The pen is reset for every layer.
    after.paint = [&] { EXPECT_EQ(view->Pen().GetWidth(), 1); };
    child.paint = [&] { view->Pen().SetWidth(7); };
    view->PaintLayers();
}

TEST_F(CadViewTest, AFrameChangeDuringPaintStopsTheStalePaintAndAsksForAnother) {
    TestLayer zooming, after;
    int zoomsLeft = 1;
    zooming.paint = [&] {
        // The counter lets only the first paint zoom. If each paint changed the frame, each would
        // be cut short and no picture would ever be finished.
        if (zoomsLeft-- > 0)
            view->ZoomFrame(TCadFrame{0, 0, 50, 50});
        EXPECT_TRUE(view->Painting());
    };
    view->AddLayer(&zooming);
    view->AddLayer(&after);
    view->PaintLayers();
    // The layers still to come would draw for a frame that is no longer shown, so the paint breaks
    // off before reaching them.
    EXPECT_EQ(after.paints, 0);
    EXPECT_FALSE(view->Painting());
    // The next paint (the one the view asked for) draws everything.
    view->grab();
    EXPECT_EQ(zooming.paints, 2);
    EXPECT_EQ(after.paints, 1);
    EXPECT_FALSE(view->PaintAborted());
}

TEST_F(CadViewTest, DrawingOutsideAPaintIsShownUntilTheNextRefresh) {
    view->SetColor(0);
    // Brings the picture up to date first, so that a repaint still pending does not wipe the line
    // drawn next.
    view->grab();
    view->SetCanvasPen(0x00FF00, 4, 0, 1);
    view->DrawLine(TCadPos{0, 50}, TCadPos{50, 50});
    QCoreApplication::processEvents();
    // The line runs along pixel row 150 from column 50 to column 200, so (100, 150) lies well
    // inside it.
    EXPECT_EQ(view->grab().toImage().pixel(100, 150), qRgb(0, 255, 0));
    view->Refresh();
    EXPECT_EQ(view->grab().toImage().pixel(100, 150), qRgb(0, 0, 0));
}

TEST_F(CadViewTest, XorDrawnTwiceRestoresThePicture) {
    view->SetColor(0x808080);
    // Does the painting itself rather than through InkOf, which would force a black background;
    // grey is needed here to show that the old colour comes back. The lambda is called on the spot
    // and gives one pixel.
    const auto ink = [&] {
        TestLayer layer;
        layer.paint = [&] {
            for (int i = 0; i < 2; ++i) {
                TCadViewPen& pen = view->Pen();
                pen.SetColor(0xFFFFFF);
                pen.SetMode(TCadPen::pmXor);
                pen.BeginDraw();
                pen.Line(TCadPos{0, 50}, TCadPos{50, 50});
                if (i == 0)
                    EXPECT_EQ(view->Canvas()->device(),
                              static_cast<QPaintDevice*>(const_cast<QImage*>(&view->Image())));
            }
        };
        view->AddLayer(&layer);
        view->PaintLayers();
        view->RemoveLayer(&layer);
        return view->Image().pixel(100, 150);
    }();
    EXPECT_EQ(ink, qRgb(128, 128, 128));
}

// The reference count keeps the pen object alive, but not the view behind it. After the view has
// gone, a call must end in an exception instead of reaching into freed memory.
TEST_F(CadViewTest, PenObjectsOutliveTheirViewSafely) {
    TIntfPtr<ICadViewPen> pen;
    {
        TCadView other;
        pen = other.Impl().Pen();
        pen->SetColor(5);
    }
    EXPECT_THROW(pen->Color(), Exception);
}

TEST_F(CadViewTest, CursorIsAnOverlayThatLeavesThePictureAlone) {
    view->SetColor(0);
    view->CursorType = QOC_CVCT_CROSS;
    view->CursorPos = TCadPos{50, 50};
    view->ShowCursor(true);
    const QImage shown = view->grab().toImage();
    // Not-xor over black draws white cross hairs through the cursor's pixel (200, 150).
    EXPECT_EQ(shown.pixel(10, 150), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(200, 10), qRgb(255, 255, 255));
    EXPECT_EQ(shown.pixel(10, 10), qRgb(0, 0, 0));
    // The cross hairs are put on only when the widget is shown and never enter the stored image,
    // so hiding the cursor needs no new paint of the layers.
    EXPECT_EQ(view->Image().pixel(10, 150), qRgb(0, 0, 0));
    view->ShowCursor(false);
    EXPECT_EQ(view->grab().toImage().pixel(10, 150), qRgb(0, 0, 0));
}

TEST_F(CadViewTest, ArcsAndPointsGoThroughThePen) {
    const auto ink = InkOf([&] {
        TCadViewPen& pen = view->Pen();
        pen.SetColor(0xFFFFFF);
        pen.BeginDraw();
        view->DrawArc(TCadPos{50, 50}, 10, 0, std::numbers::pi);
        pen.PlotPoint(TCadPos{10, 10});
        pen.SetWidth(3);
        // Called again after SetWidth, so the new width is in force before the next points are
        // plotted.
        pen.BeginDraw();
        pen.PlotPoint(TCadPos{90, 10});
        pen.PlotPoint(TCadPos{view->ViewFrame().Left, 20}); // on the edge: not strictly inside
    });
    // The centre is pixel (200, 150) and the radius 10 * 3 = 30 pixels, so the half circle from 0
    // to pi peaks at row 120, and a lower half would reach row 180.
    EXPECT_TRUE(ink.count({200, 120}));  // the top of the arc
    EXPECT_FALSE(ink.count({200, 180})); // no lower half
    const TGdiPoint thin = view->Scale(TCadPos{10, 10});
    EXPECT_TRUE(ink.count({thin.X, thin.Y}));
    EXPECT_FALSE(ink.count({thin.X + 1, thin.Y}));
    const TGdiPoint dot = view->Scale(TCadPos{90, 10});
    EXPECT_TRUE(ink.count({dot.X, dot.Y}));
    // A dot of the pen's width.
    int dotPixels = 0;
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            dotPixels += int(ink.count({dot.X + dx, dot.Y + dy}));
    // Counts the 5 x 5 block around the point. Five pixels, a centre and its four neighbours, are
    // the least a dot three pixels wide should set, while its exact shape is left open.
    EXPECT_GE(dotPixels, 5);
    EXPECT_FALSE(ink.count({0, view->Scale(TCadPos{0, 20}).Y}));
}

TEST_F(CadViewTest, LayersOfTheViewRefreshItAtEveryLevel) {
    TestLayer top, middle, bottom;
    middle.Add(&bottom);
    top.Add(&middle);
    view->AddLayer(&top);
    EXPECT_EQ(bottom.CadView()->View(), view.get());
    // Paints once so that a finished picture exists; the count taken after it is the base for
    // telling a new paint from a reused picture.
    view->grab();
    const int painted = bottom.paints;
    bottom.Invalidate();
    view->grab();
    EXPECT_EQ(bottom.paints, painted + 1);
    view->grab(); // no refresh, no new picture
    EXPECT_EQ(bottom.paints, painted + 1);
    view->RemoveLayer(&top);
    // Removing the top layer must cut the link to the view right down the tree, or a deep child
    // would go on calling a view it no longer belongs to.
    EXPECT_FALSE(bottom.CadView());
}

TEST_F(CadViewTest, BackgroundIsLeftToTheFirstLayerThatDrawsIt) {
    // Colours hold red in the lowest byte and blue in the highest, the reverse of qRgb's order, so
    // 0x0000FF is red.
    view->SetColor(0x0000FF); // red
    view->PaintLayers();
    EXPECT_EQ(view->Image().pixel(5, 5), qRgb(255, 0, 0));
    TestLayer owner;
    owner.SetAttrs(QOC_CADLRATTRS_OWNERDRAW_BKGND);
    owner.paint = [&] { view->Canvas()->fillRect(QRect(0, 0, 10, 10), Qt::green); };
    view->AddLayer(&owner);
    view->SetColor(0xFF0000); // blue
    view->PaintLayers();
    EXPECT_EQ(view->Image().pixel(5, 5), qRgb(0, 255, 0));
    // With an owner-drawn background the view does not fill the image at all. The owner painted
    // only 10 x 10 pixels, so the rest still shows red from the paint before and not the new blue.
    EXPECT_EQ(view->Image().pixel(50, 50), qRgb(255, 0, 0)); // the old picture stays
}

TEST_F(CadViewTest, RemoveLayerLeavesLayersOfOtherViewsAlone) {
    TCadView other;
    TestLayer layer;
    other.AddLayer(&layer);
    // The layer belongs to the other view, so this call must neither unlink nor hide it; only
    // removal by its own view does that.
    view->RemoveLayer(&layer);
    EXPECT_EQ(other.Layers().Count(), 1);
    EXPECT_TRUE(layer.Visible());
    other.RemoveLayer(&layer);
    EXPECT_EQ(other.Layers().Count(), 0);
    EXPECT_FALSE(layer.Visible());
    EXPECT_FALSE(layer.CadView());
}

// --- the screen pen

TEST_F(CadViewTest, WideOpenPolylineOutlineHasSquareEndsAndMitres) {
    std::vector<TCadPos> outline;
    // The width argument is half the line's width: 1.0 puts the sides one unit off the path. The
    // left side runs forward and the right side comes back, each corner a single mitre point, (9,
    // 1) inside and (11, -1) outside, which makes 2 * 3 = 6 points.
    view->Pen().BuildWideOutline({{0, 0}, {10, 0}, {10, 10}}, false, 1.0, outline);
    const std::vector<TCadPos> expected = {{0, 1}, {9, 1}, {9, 10}, {11, 10}, {11, -1}, {0, -1}};
    ASSERT_EQ(outline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(outline[i].X, expected[i].X, 1e-9) << i;
        EXPECT_NEAR(outline[i].Y, expected[i].Y, 1e-9) << i;
    }
}

TEST_F(CadViewTest, SharpOuterCornerPassesThroughTheVertex) {
    std::vector<TCadPos> outline;
    // Back almost the way it came: the outer mitre would lie far from the vertex.
    view->Pen().BuildWideOutline({{0, 0}, {10, 0}, {0, 1}}, false, 1.0, outline);
    const double len = std::hypot(10.0, 1.0);
    // The right side, walked back, turns outside at (10, 0).
    const std::vector<TCadPos> corner = {{10, -1}, {10, 0}, {10 - 1 / len, -10 / len}};
    bool found = false;
    for (size_t i = 0; i + 2 < outline.size(); ++i)
        if (std::hypot(outline[i + 1].X - 10, outline[i + 1].Y) < 1e-9)
            found = true;
    EXPECT_TRUE(found) << "the vertex itself is part of the outline";
    // Two ends with two points each, and at most four points for an inner vertex, give 4 + 4 * (n
    // - 2) = 4n - 4, which is 8 for three vertices.
    EXPECT_LE(outline.size(), 4u * 3 - 4);
    (void)corner;
}

TEST_F(CadViewTest, WideClosedPolylineMitresTheClosingVertex) {
    std::vector<TCadPos> outline;
    // The first vertex is repeated at the end, and both copies get the same mitred point. That
    // closes each ring: five points for the inner one, then five for the outer one walked the
    // other way round.
    view->Pen().BuildWideOutline({{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true, 1.0, outline);
    const std::vector<TCadPos> expected = {{1, 1},   {9, 1},   {9, 9},   {1, 9},   {1, 1},
                                           {-1, -1}, {-1, 11}, {11, 11}, {11, -1}, {-1, -1}};
    ASSERT_EQ(outline.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(outline[i].X, expected[i].X, 1e-9) << i;
        EXPECT_NEAR(outline[i].Y, expected[i].Y, 1e-9) << i;
    }
    // Filled even-odd, the two rings leave the inside open: a band along the square.
    const auto ink = InkOf([&] {
        TCadViewPen& pen = view->Pen();
        pen.SetColor(0xFFFFFF);
        pen.SetWidth(6);
        pen.BeginDraw();
        pen.ClearPoints();
        for (const TCadPos& p :
             {TCadPos{20, 20}, TCadPos{80, 20}, TCadPos{80, 80}, TCadPos{20, 80}, TCadPos{20, 20}})
            pen.AddPoint(p);
        pen.FlushPoints(TCadPen::dkPolyline);
        pen.EndDraw();
    });
    const TGdiPoint onBand = view->Scale(TCadPos{50, 20});
    const TGdiPoint inside = view->Scale(TCadPos{50, 50});
    EXPECT_TRUE(ink.count({onBand.X, onBand.Y}));
    // The band is 6 pixels wide around row 240, about 3 to each side, so row 238 is still inside
    // it.
    EXPECT_TRUE(ink.count({onBand.X, onBand.Y - 2}));
    EXPECT_FALSE(ink.count({inside.X, inside.Y}));
}

// The cases 0x7F7F7F and 0x808080 stand on either side of the boundary between dark and light. The
// xor modes keep white even on a light background, since black would change nothing in xor.
TEST_F(CadViewTest, WhiteIsDrawnBlackOnALightBackgroundOnly) {
    struct Case {
        int32_t background;
        uint8_t mode;
        int32_t expected;
    };
    const Case cases[] = {
        {0xFFFFFF, TCadPen::pmCopy, 0},          {0xC0C0C0, TCadPen::pmCopy, 0},
        {0x000000, TCadPen::pmCopy, 0xFFFFFF},   {0x808080, TCadPen::pmCopy, 0},
        {0x7F7F7F, TCadPen::pmCopy, 0xFFFFFF},   {0xFFFFFF, TCadPen::pmXor, 0xFFFFFF},
        {0xFFFFFF, TCadPen::pmNotXor, 0xFFFFFF},
    };
    TCadViewPen& pen = view->Pen();
    for (const Case& c : cases) {
        view->SetColor(c.background);
        pen.UpdateBackground();
        // White is set again for each case, because BeginDraw replaces the pen's colour and
        // Color() then gives the replaced one, not the one asked for.
        pen.SetColor(0xFFFFFF);
        pen.SetMode(c.mode);
        pen.BeginDraw();
        EXPECT_EQ(pen.Color(), c.expected) << std::hex << c.background << " mode " << int(c.mode);
        EXPECT_EQ(view->CanvasPenColor(), c.expected);
    }
    // A colour of -1 is taken as black, so the background counts as dark.
    view->SetColor(-1);
    pen.UpdateBackground();
    EXPECT_EQ(view->Color(), 0);
    EXPECT_FALSE(pen.LightBackground());
}

TEST_F(CadViewTest, SegmentFromFarAwayDrawsItsVisiblePart) {
    // (50, 50) is pixel (200, 150); the line comes from 1e12 units to the left.
    const auto ink = InkOf([&] {
        TCadViewPen& pen = view->Pen();
        pen.SetColor(0xFFFFFF);
        pen.BeginDraw();
        // The far end would saturate as a pixel, and a line drawn to a clamped point can change
        // its slope, so the segment has to be cut in drawing units before it is scaled.
        pen.Line(TCadPos{-1e12, 50}, TCadPos{50, 50});
        // A polyline whose middle vertices lie far out: only the part inside is drawn.
        pen.ClearPoints();
        pen.AddPoint(TCadPos{50, 60});
        pen.AddPoint(TCadPos{1e12, 60});
        pen.AddPoint(TCadPos{1e12, 70});
        pen.AddPoint(TCadPos{60, 70});
        pen.FlushPoints(TCadPen::dkPolyline);
        pen.EndDraw();
    });
    EXPECT_TRUE(ink.count({0, 150}));
    EXPECT_TRUE(ink.count({199, 150}));
    EXPECT_FALSE(ink.count({250, 150}));
    const TGdiPoint a = view->Scale(TCadPos{50, 60});
    const TGdiPoint b = view->Scale(TCadPos{60, 70});
    // The first leg leaves (200, 120) for the right edge, and the last one comes back along row 90
    // to column 230. The leg between them lies at 1e12 units and leaves no ink.
    EXPECT_TRUE(ink.count({a.X + 1, a.Y}));
    EXPECT_TRUE(ink.count({399, a.Y}));
    EXPECT_TRUE(ink.count({b.X + 1, b.Y}));
    EXPECT_TRUE(ink.count({399, b.Y}));
    EXPECT_FALSE(ink.count({a.X - 5, a.Y}));
}

// Markers are drawn at offsets from a pixel, and a pixel saturated at the end of the int range
// would overflow once an offset is added. Nothing may wrap round into the picture.
TEST_F(CadViewTest, MarksAndRectanglesFarAwayStayInRange) {
    const auto ink = InkOf([&] {
        for (int symbol = 0; symbol <= 5; ++symbol)
            view->DrawSpecial(TCadPos{1e12, -1e12}, symbol);
        view->DrawSnapMarker(TCadPos{-1e15, 0}, QOC_SNAPFLAG_INSERTION);
        view->DrawCursorCross(INT32_MAX, INT32_MIN);
        view->DrawCursorFrame(INT32_MIN, 0);
        view->DrawEllipse2(TCadFrame{-1e12, -1e12, -1e11, -1e11});
    });
    EXPECT_TRUE(ink.empty());
    // A rectangle far larger than the view covers it.
    const auto covered = InkOf([&] { view->DrawRectangle2(TCadFrame{-1e12, -1e12, 1e12, 1e12}); });
    // 400 * 300 = 120000 pixels, the whole image, so not even an edge row or column is left out.
    EXPECT_EQ(covered.size(), size_t(400 * 300));
}

TEST_F(CadViewTest, PolygonsAreFilledAndTwoVerticesMakeASegment) {
    const auto ink = InkOf([&] {
        TCadViewPen& pen = view->Pen();
        pen.SetColor(0xFFFFFF);
        pen.BeginDraw();
        pen.ClearPoints();
        for (const TCadPos& p : {TCadPos{10, 10}, TCadPos{40, 10}, TCadPos{40, 40}, TCadPos{10, 40}})
            pen.AddPoint(p);
        pen.FlushPoints(TCadPen::dkPolygon);
        pen.ClearPoints();
        pen.AddPoint(TCadPos{60, 10});
        pen.AddPoint(TCadPos{90, 10});
        // Two points enclose no area, so a filled polygon would leave nothing; they are drawn as a
        // line instead.
        pen.FlushPoints(TCadPen::dkPolygon);
        // A polygon around the whole view covers it.
        pen.SetColor(0x0000FF);
        pen.ClearPoints();
        for (const TCadPos& p :
             {TCadPos{-1e12, 90}, TCadPos{1e12, 90}, TCadPos{1e12, 1e12}, TCadPos{-1e12, 1e12}})
            pen.AddPoint(p);
        pen.FlushPoints(TCadPen::dkPolygon);
        pen.EndDraw();
    });
    const TGdiPoint in = view->Scale(TCadPos{25, 25});
    EXPECT_TRUE(ink.count({in.X, in.Y}));
    const TGdiPoint seg = view->Scale(TCadPos{75, 10});
    EXPECT_TRUE(ink.count({seg.X, seg.Y}));
    EXPECT_FALSE(ink.count({seg.X, seg.Y - 3}));
    // The last polygon starts at y = 90, which is pixel row 300 - 270 = 30, and reaches far past
    // the top and both sides. Row 5 is therefore red and row 50 still black.
    EXPECT_EQ(view->Image().pixel(200, 5), qRgb(255, 0, 0));
    EXPECT_EQ(view->Image().pixel(200, 50), qRgb(0, 0, 0));
}

// The pixels of DrawSpecial: the segments without their end pixels must be set; the end pixels may be.
TEST_F(CadViewTest, SpecialSymbolsSetTheirPixels) {
    const int x = 200, y = 150; // the pixel of (50, 50)
    using Pixels = std::set<std::pair<int, int>>;
    // Walks the longer of the two distances in whole pixels. From (198, 150) to (202, 150) it
    // demands columns 198 to 201 and only allows 202. With equal ends n is 0, so the loop and its
    // division do not run.
    auto segment = [](Pixels& must, Pixels& may, int x1, int y1, int x2, int y2) {
        const int n = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
        for (int i = 0; i < n; ++i)
            must.insert({x1 + (x2 - x1) * i / n, y1 + (y2 - y1) * i / n});
        may.insert({x2, y2});
    };
    for (int symbol = 0; symbol <= 5; ++symbol) {
        Pixels must, may;
        switch (symbol) {
        case 0:
            must = {{x, y - 2}, {x, y + 2}};
            segment(must, may, x - 1, y - 1, x + 1, y - 1);
            segment(must, may, x - 2, y, x + 2, y);
            segment(must, may, x - 1, y + 1, x + 1, y + 1);
            break;
        case 1:
            for (int i = -2; i <= 2; ++i) {
                // Integer division gives half widths 1, 2, 2, 2, 1 for the rows -2 to 2, a block
                // with its four corners cut off.
                const int a = 2 - std::abs(i) / 2;
                segment(must, may, x - a, y + i, x + a, y + i);
            }
            break;
        case 2:
            must = {{x, y - 4}, {x, y + 4}};
            // The half width grows 1, 2, 3 in the rows -3 to -1, reaches 4 in the middle row and
            // shrinks again below, a diamond with single pixels as its tips.
            for (int i = 0; i <= 2; ++i)
                segment(must, may, x - 1 - i, y - 3 + i, x + 1 + i, y - 3 + i);
            segment(must, may, x - 4, y, x + 4, y);
            for (int i = 0; i <= 2; ++i)
                segment(must, may, x - 3 + i, y + 1 + i, x + 3 - i, y + 1 + i);
            break;
        case 3:
            // Only the centre and pixels on the four arms are demanded; everything else in the 9 x
            // 9 block is allowed, so the exact edge of this symbol stays open.
            must = {{x, y}, {x - 3, y}, {x + 2, y}, {x, y - 3}, {x, y + 2}};
            for (int i = -4; i <= 4; ++i)
                for (int j = -4; j <= 4; ++j)
                    may.insert({x + i, y + j});
            break;
        case 4:
            // Runs from -4 to 3, eight pixels each way and so not centred on the point. Nothing
            // goes into the allowed set here, so the block must match exactly.
            for (int i = -4; i < 4; ++i)
                for (int j = -4; j < 4; ++j)
                    must.insert({x + i, y + j});
            break;
        case 5:
            // Each side starts where the one before it ended, so all four corners land in the
            // demanded set although a segment leaves out its own end.
            segment(must, may, x - 3, y - 3, x + 3, y - 3);
            segment(must, may, x + 3, y - 3, x + 3, y + 3);
            segment(must, may, x + 3, y + 3, x - 3, y + 3);
            segment(must, may, x - 3, y + 3, x - 3, y - 3);
            break;
        }
        const Pixels ink = InkOf([&] { view->DrawSpecial(TCadPos{50, 50}, symbol); });
        for (const auto& p : must)
            EXPECT_TRUE(ink.count(p))
                << "symbol " << symbol << " misses " << p.first - x << "," << p.second - y;
        for (const auto& p : ink)
            EXPECT_TRUE(must.count(p) || may.count(p))
                << "symbol " << symbol << " sets " << p.first - x << "," << p.second - y;
    }
    // An unknown symbol is quietly skipped by the view itself; the drawing context tested next
    // raises an error instead.
    EXPECT_TRUE(InkOf([&] { view->DrawSpecial(TCadPos{50, 50}, 6); }).empty());
}

TEST_F(CadViewTest, DrawingContextChecksSymbolsAndNormalisesRectangles) {
    TCadViewImpl& impl = view->Impl();
    EXPECT_EQ(testsupport::ErrorOf([&] { impl.DrawSpecial(TCadPos{50, 50}, 16); }), "Неизвестный символ");
    EXPECT_EQ(testsupport::ErrorOf([&] { impl.GetSystemCursor(QOC_CVCT_NONE); }),
              "Некорректно задан тип курсора");
    EXPECT_EQ(testsupport::ErrorOf([&] { impl.GetSystemCursor(QOC_CVCT_USER); }),
              "Некорректно задан тип курсора");
    EXPECT_NE(testsupport::ErrorOf([&] { impl.DrawPolyLine(QVariant(), false); }).find("Внутренняя ошибка"),
              std::string::npos);
    EXPECT_TRUE(InkOf([&] { impl.DrawSpecial(TCadPos{50, 50}, QOC_CVSS_CENTER); }).empty());
    EXPECT_FALSE(InkOf([&] { impl.DrawSpecial(TCadPos{50, 50}, QOC_CVSS_ENDPOINT); }).empty());
    // DrawRectangle(40, 20, -30, 40) fills (10, 20)-(40, 60).
    const auto ink = InkOf([&] { impl.DrawRectangle(40, 20, -30, 40); });
    const TGdiPoint lo = view->Scale(TCadPos{10, 20});
    const TGdiPoint hi = view->Scale(TCadPos{40, 60});
    // Looks one pixel inside the edges, at row 239 and column 169, since whether the border pixels
    // themselves are filled is not laid down here.
    EXPECT_TRUE(ink.count({lo.X, lo.Y - 1}));
    EXPECT_TRUE(ink.count({hi.X - 1, hi.Y}));
    EXPECT_FALSE(ink.count({hi.X + 1, hi.Y}));
    // Two reads of the pen give two objects on the one view pen.
    TIntfPtr<ICadViewPen> a = impl.Pen();
    TIntfPtr<ICadViewPen> b = impl.Pen();
    EXPECT_NE(a.get(), b.get());
    a->SetColor(0x123456);
    EXPECT_EQ(b->Color(), 0x123456);
    struct WidthCase {
        double put;
        double get;
    };
    // Widths are rounded to whole pixels with halves going to the even number, so 2.5 gives 2 and
    // 3.5 gives 4. Then 1 is the least allowed, so 0.4 does not vanish to 0.
    for (const WidthCase& c : {WidthCase{0.4, 1}, WidthCase{2.5, 2}, WidthCase{3.5, 4}, WidthCase{7, 7}}) {
        a->SetWidth(c.put);
        EXPECT_EQ(b->Width(), c.get) << c.put;
    }
    EXPECT_THROW(a->LineTypeMask(), Exception);
    const TCadFrame search = impl.MakeSearchFrame(TCadPos{10, 10});
    // The search frame reaches five pixels to each side of the point, which is 5 / 3 units at this
    // scale, so it keeps its size on screen when the view is zoomed.
    ExpectFrame(search, 10 - 5 / 3.0, 10 - 5 / 3.0, 10 + 5 / 3.0, 10 + 5 / 3.0);
}

TEST_F(CadViewTest, DrawLineIsClippedAndTextBoundsAlwaysHoldTheOrigin) {
    const auto ink = InkOf([&] { view->DrawLine(TCadPos{-1e12, 50}, TCadPos{50, 50}); });
    EXPECT_TRUE(ink.count({0, 150}));
    EXPECT_FALSE(ink.count({201, 150}));
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    // A font name that is not found must still leave a usable font, because the measuring below
    // relies on one.
    view->SetFontName(QStringLiteral("NO SUCH FONT"));
    ASSERT_NE(view->Font(), nullptr);
    const TCadFrame bounds = view->GetTextBounds(2.5, 0, 1, 0, QStringLiteral("Труба"));
    EXPECT_DOUBLE_EQ(bounds.Left, 0);
    EXPECT_GT(bounds.Right, 5);
    EXPECT_NEAR(bounds.Top, 2.5, 1.0);
    // The measuring pen was put back.
    EXPECT_EQ(&view->ActivePen(), static_cast<TCadPen*>(&view->Pen()));
    // The font manager does not belong to the fixture, so the test resets it itself and later
    // tests do not run with this font folder.
    ResetFontManager(QString());
}

// A sheet-like drawing, grabbed to a PNG for a person to look at.
TEST_F(CadViewTest, SheetDrawingIsGrabbedToAPicture) {
    ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    view->SetFontName(QStringLiteral("TXT"));
    TDrawing drawing;
    drawing.Clear();
    {
        TDwgMaker maker(&drawing);
        maker.Color = 7;
        maker.Rectangle(0, 0, 420, 297, 0);
        maker.Rectangle(20, 5, 415, 292, 0.7);
        maker.Rectangle(230, 5, 415, 60, 0.5);
        for (double y : {20.0, 35.0, 50.0})
            maker.Line(230, y, 415, y);
        maker.Line(300, 5, 300, 35);
        maker.TextHeight = 5;
        maker.Text(QStringLiteral("Водопропускная труба ⌀1,5 м"), 235, 40);
        maker.TextHeight = 3.5;
        maker.Text(QStringLiteral("Лист 1"), 305, 10);
        maker.Text(QStringLiteral("Масштаб 1:100"), 305, 25);
        // The embankment and the pipe.
        maker.Color = 3;
        maker.BeginPolyline(0);
        for (const TCadPos& p : {TCadPos{40, 120}, TCadPos{120, 200}, TCadPos{300, 200}, TCadPos{380, 120}})
            maker.AddVertex(p.X, p.Y);
        maker.EndPolyline(false, 0);
        maker.Color = 1;
        maker.Circle(210, 150, 25);
        maker.Circle(210, 150, 30);
        maker.Arc(210, 150, 40, 0, 180);
        maker.Color = 5;
        maker.Line(30, 120, 390, 120);
    }
    DrawingLayer layer(&drawing);
    view->resize(840, 600);
    QCoreApplication::processEvents();
    // A white background lets the count at the end take any dark pixel as ink.
    view->SetColor(0xFFFFFF);
    view->AddLayer(&layer);
    view->SolveLimits();
    const QImage image = view->grab().toImage();
    ASSERT_TRUE(image.save(ArtefactPath(QStringLiteral("cadview-sheet.png"))));
    // The title text left ink in the title block.
    const TGdiPoint a = view->Scale(TCadPos{235, 40});
    // The box from (235, 40) to (295, 45) holds the title text, which is 5 units high. The ruled
    // lines lie at y = 35 and y = 50 and the upright ends at 35, so none of them adds to the
    // count.
    const TGdiPoint b = view->Scale(TCadPos{295, 45});
    int dark = 0;
    // The loop starts at b, the upper corner, because a larger Y in the drawing means a smaller
    // pixel row.
    for (int y = b.Y; y <= a.Y; ++y)
        for (int x = a.X; x <= b.X; ++x)
            if (qGray(image.pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 20);
    ResetFontManager(QString());
}

} // namespace
