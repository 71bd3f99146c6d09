/*
 * Drives the layer that draws a culvert's pipe in the cross-section and lets the mouse move or
 * tilt it. The fixture fixes the view's scale and converts pixels to world positions, then calls
 * the layer's mouse handlers directly, without window events. A drag is a Grab, one or more Move
 * calls with the left button in the shift state, and a Release. Between these calls the layer
 * keeps its mode and its last accepted point, and the tests aim the next move from that point. The
 * Accept hook of the test construction plays the part of a variant that its construction refuses.
 */
#include "AppTestSupport.h"

#include "CulvertsCulvertPosLayer.h"

#include <QImage>
#include <cmath>

using namespace apptest;

namespace {

class CulvertPosLayer : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        MakeDM();
        Culvert = AddCulvert("A");
        V = AddVariant(Culvert, "V");
        DM->SetCurrentCulvert(Culvert);
        DM->SetCurrentVariant(V);
        // 15 pixels per metre.
        View().SetLimits(TCadFrame{-20, 90, 20, 116.6667});
    }
    TCadView& View() { return WorkingView->View; }
    TCulvertPosLayer& Layer() { return DM->PositionLayer(); }
    // Two steps from a pixel to the world: UnScale gives view coordinates, MakeGlobal turns them
    // into the coordinates the layer's handlers take.
    TCadPos At(int px, int py) { return View().MakeGlobal(View().UnScale(px, py)); }
    // Pixel row of the pipe line at a pixel column. The row passed to At is arbitrary, because
    // only the X of the result is used.
    int OnLine(int px) { return View().YToPixel(Layer().PipeLevelAt(At(px, 0).X)); }
    void Move(TCadPos pos, TShiftState shift = 0) {
        bool handled = false;
        Layer().MouseMove(shift, pos, handled);
        // Moves must leave the flag false, during a drag as well as on a plain hover.
        EXPECT_FALSE(handled);
    }
    void Press(TCadPos pos) {
        bool handled = false;
        Layer().MouseDown(TMouseButton::Left, QOC_SHIFTST_LEFT, pos, handled);
    }
    void Release(TCadPos pos) {
        bool handled = false;
        Layer().MouseUp(TMouseButton::Left, 0, pos, handled);
    }
    // Hovers at the pipe's middle (mode 1) or over an end and presses the left button there.
    void Grab(int pixelX) {
        // Starts 20 pixels off the line, clear of the pipe, then hovers on it. That second move
        // sets the mode, and the press starts the drag in whatever mode the hover found.
        Move(At(pixelX, OnLine(pixelX) + 20));
        Move(At(pixelX, OnLine(pixelX)));
        Press(At(pixelX, OnLine(pixelX)));
    }

    TCulvert* Culvert = nullptr;
    TAppVariant* V = nullptr;
};

TEST_F(CulvertPosLayer, HoverPicksThePipeOrAnEnd) {
    EXPECT_EQ(Layer().Name(), "Culvert Position");
    EXPECT_EQ(Layer().Id(), QUuid(QStringLiteral("{A8353D1A-5BEA-46FB-A797-334A29460BDC}")));
    const int xi = View().XToPixel(V->GetInletSlopePoint().X);
    const int xo = View().XToPixel(V->GetOutletSlopePoint().X);
    // The cases below need ends far enough apart that the middle is out of reach of both.
    ASSERT_GT(xo - xi, 100);
    const int mid = (xi + xo) / 2;
    struct TCase {
        // X is a pixel column and DY the distance in pixels from the pipe line. Mode 1 is the
        // whole pipe, 2 the inlet end, 3 the outlet end and 0 nothing. An end reaches further
        // outwards than inwards: at the inlet 4 pixels outside still count as the end, while 3
        // pixels inside already count as the pipe.
        int X, DY;
        int Mode;
        Qt::CursorShape Cursor;
    } cases[] = {
        {mid, 0, 1, Qt::SplitVCursor},     {xi + 2, 0, 2, Qt::SizeVerCursor},
        {xi + 3, 0, 1, Qt::SplitVCursor},  {xo - 1, 0, 3, Qt::SizeVerCursor},
        {mid, -5, 0, Qt::ArrowCursor},     {mid + 1, 4, 1, Qt::SplitVCursor},
        {xi - 4, 0, 2, Qt::SizeVerCursor}, {xi - 6, 0, 0, Qt::ArrowCursor},
        {xo + 6, 0, 0, Qt::ArrowCursor},
    };
    for (const TCase& c : cases) {
        Move(At(c.X, OnLine(c.X) + c.DY));
        EXPECT_EQ(Layer().Mode(), c.Mode) << c.X - xi << " " << c.DY;
        EXPECT_EQ(View().SystemCursor(), c.Cursor) << c.X - xi << " " << c.DY;
    }

    // A pipe of at most 4 pixels on screen: a pointer on it between its ends takes the inlet end.
    View().SetLimits(TCadFrame{-3000, -2000, 3000, 2000});
    const int a = View().XToPixel(V->GetInletSlopePoint().X), b = View().XToPixel(V->GetOutletSlopePoint().X);
    ASSERT_LE(b - a, 4);
    Move(At((a + b) / 2, OnLine((a + b) / 2)));
    EXPECT_EQ(Layer().Mode(), 2);
}

TEST_F(CulvertPosLayer, LabelsBandsAndMarkers) {
    CulvertPrecisions().CoordPrec = 3;
    EXPECT_EQ(TCulvertPosLayer::PointLabel(TCadPos{-12.5, 101.25}), "(-12.500; 101.250)");

    // Without decimals a label such as "(-12; 100)" has 10 characters. The offsets below are
    // checked for that length, so another length stops the test first.
    CulvertPrecisions().CoordPrec = 0;
    View().PaintLayers();
    // Ten pixels in world units. At 15 pixels per metre t is 0.667 m, so the label lies 4.25 t =
    // 2.83 m to the right of the inlet point and 1.5 t = 1 m below it.
    const double t = 10 / View().PixelsPerUnit();
    const TCadPos pi = V->GetInletSlopePoint();
    ASSERT_GE(Layer().PaintedLabels().size(), 2u);
    const auto& inlet = Layer().PaintedLabels()[0];
    ASSERT_EQ(inlet.Text.size(), 10) << inlet.Text.toStdString();
    EXPECT_EQ(inlet.Justify, 2);
    EXPECT_NEAR(inlet.P.X - pi.X, 4.25 * t, 1e-9);
    EXPECT_NEAR(inlet.P.Y - pi.Y, -1.5 * t, 1e-9);
    EXPECT_EQ(Layer().PaintedLabels()[1].Justify, 0);

    // The lengthenings: none below 1e-5 (the left one at exactly 0.00001 too).
    struct TCase {
        // One band and three markers belong to the bare pipe, and each lengthening that counts
        // adds one of both: 0.5 and 0.25 together give 3 bands and 5 markers.
        double Left, Right;
        size_t Bands, Markers;
    } cases[] = {{0, 0, 1, 3}, {0.00001, 0, 1, 3}, {0.5, 0, 2, 4}, {0.5, 0.25, 3, 5}};
    for (const TCase& c : cases) {
        V->SetLengthAddLeft(c.Left);
        V->SetLengthAddRight(c.Right);
        View().PaintLayers();
        EXPECT_EQ(Layer().PaintedBands().size(), c.Bands) << c.Left << " " << c.Right;
        EXPECT_EQ(Layer().PaintedMarkers().size(), c.Markers) << c.Left << " " << c.Right;
    }
    // Mode 1 paints the pipe orange, the others yellow.
    Layer().SetMode(1);
    View().PaintLayers();
    // The last case above leaves both lengthenings set, so several bands are painted; the pipe's
    // own is the last of them.
    EXPECT_EQ(Layer().PaintedBands().back().Color, TCulvertPosLayer::ActiveColor);
    Layer().SetMode(0);
    View().PaintLayers();
    EXPECT_EQ(Layer().PaintedBands().back().Color, TCulvertPosLayer::IdleColor);
    ASSERT_TRUE(View().grab().toImage().save(ArtefactPath(QStringLiteral("culvert-position.png"))));

    // A variant its construction refuses is neither painted nor measured.
    Construction()->Accept = [](TCulvertVariant*) { return false; };
    View().PaintLayers();
    EXPECT_TRUE(Layer().PaintedBands().empty());
    // Values GetLimits would not produce by chance: Left still being 1 shows that a refusal leaves
    // the caller's frame as it was.
    TCadFrame frame{1, 2, 3, 4};
    EXPECT_FALSE(Layer().GetLimits(frame));
    EXPECT_EQ(frame.Left, 1);
}

TEST_F(CulvertPosLayer, DraggingThePipeUpStopsUnderTheEmbankment) {
    const int mid =
        (View().XToPixel(V->GetInletSlopePoint().X) + View().XToPixel(V->GetOutletSlopePoint().X)) / 2;
    Grab(mid);
    ASSERT_EQ(Layer().Mode(), 1);
    const double h = V->GetInletStructureHeight();
    const TCadPos start = Layer().LastPoint();
    // Fill 6 at the axis: steps of 1 and 2 m stand, the next metre would leave no more than h + d.
    Move(TCadPos{start.X + 0.3, start.Y + 1}, QOC_SHIFTST_LEFT);
    EXPECT_DOUBLE_EQ(V->GetChannel(), C + 1);
    // The pointer went 0.3 m sideways as well, but the whole pipe moves just up and down, so the
    // last point keeps its X.
    EXPECT_DOUBLE_EQ(Layer().LastPoint().X, start.X);
    Move(TCadPos{start.X, start.Y + 3}, QOC_SHIFTST_LEFT);
    EXPECT_DOUBLE_EQ(V->GetChannel(), C + 3);
    const TCadPos last = Layer().LastPoint();
    // At C + 3 the fill is 6 - 3 = 3 m. The next step is refused if that is no more than the
    // structure height plus the 1 m step, so this precondition has to hold for the check below.
    ASSERT_LE(Culvert->GetFillHeight(C + 3), h + 1);
    Move(TCadPos{start.X, start.Y + 4}, QOC_SHIFTST_LEFT);
    EXPECT_DOUBLE_EQ(V->GetChannel(), C + 3);
    // A refused step moves neither the pipe nor the last point, so later steps are still measured
    // from where the pipe really is.
    EXPECT_EQ(Layer().LastPoint().Y, last.Y);
    EXPECT_TRUE(Layer().RubberBandShown());
    Release(Layer().LastPoint());
    EXPECT_EQ(Layer().Mode(), 0);
    EXPECT_FALSE(Layer().RubberBandShown());
}

TEST_F(CulvertPosLayer, TiltingKeepsTheAxisWithAltAndTheOtherEndWithout) {
    const int xi = View().XToPixel(V->GetInletSlopePoint().X);
    // With Alt: the level at the axis stays.
    Grab(xi);
    ASSERT_EQ(Layer().Mode(), 2);
    const double gradient = V->GetGradient();
    TCadPos p = Layer().LastPoint();
    // The channel level is the level at the axis. Turning the pipe about the axis changes the
    // gradient and leaves that level alone.
    Move(TCadPos{p.X, p.Y + 0.5}, QOC_SHIFTST_LEFT | QOC_SHIFTST_ALT);
    EXPECT_DOUBLE_EQ(V->GetChannel(), C);
    EXPECT_NE(V->GetGradient(), gradient);
    EXPECT_NEAR(Layer().LastPoint().X, V->GetInletSlopePoint().X, 1e-12);
    Release(Layer().LastPoint());

    // Without: the outlet end's level stays.
    const TCadPos po = V->GetOutletSlopePoint();
    // Read after the first drag, because that tilt has already moved the outlet end.
    const double outletLevel = V->GetPipeLevelAt(po.X);
    Grab(View().XToPixel(V->GetInletSlopePoint().X));
    ASSERT_EQ(Layer().Mode(), 2);
    p = Layer().LastPoint();
    Move(TCadPos{p.X, p.Y - 0.4}, QOC_SHIFTST_LEFT);
    EXPECT_NEAR(V->GetPipeLevelAt(po.X), outletLevel, 1e-9);
    // The pipe now turns about its outlet end, so the level at the axis follows the inlet down and
    // the channel changes with the gradient.
    EXPECT_NE(V->GetChannel(), C);
    Release(Layer().LastPoint());
}

TEST_F(CulvertPosLayer, ARefusedMoveIsUndoneExactly) {
    const int mid =
        (View().XToPixel(V->GetInletSlopePoint().X) + View().XToPixel(V->GetOutletSlopePoint().X)) / 2;
    Grab(mid);
    // Set after the grab, so just the move is judged. A step of 1 m would give C + 1, above the
    // limit of C + 0.5; it is dropped whole, not shortened to the part that would fit.
    Construction()->Accept = [](TCulvertVariant* v) { return v->GetChannel() <= C + 0.5; };
    const TCadPos start = Layer().LastPoint();
    Move(TCadPos{start.X, start.Y + 1}, QOC_SHIFTST_LEFT);
    EXPECT_EQ(V->GetChannel(), C);
    EXPECT_EQ(Layer().LastPoint().Y, start.Y);
    Release(start);

    // Tilting the inlet end, refused: the gradient and the level come back.
    Grab(View().XToPixel(V->GetInletSlopePoint().X));
    // The qualified call reads the base class's value and bypasses any override in TAppVariant. It
    // is compared exactly, since a refused tilt must restore the old number, not compute it back.
    const double gradient = V->TCulvertVariant::Gradient();
    Construction()->Accept = [gradient](TCulvertVariant* v) { return v->Gradient() == gradient; };
    const TCadPos end = Layer().LastPoint();
    Move(TCadPos{end.X, end.Y + 0.5}, QOC_SHIFTST_LEFT);
    EXPECT_EQ(V->TCulvertVariant::Gradient(), gradient);
    EXPECT_EQ(V->GetChannel(), C);
}

TEST_F(CulvertPosLayer, AnEndWithoutArmIsNotTurned) {
    // With both ends at the same X there is no horizontal distance to turn over, and a gradient
    // worked out from a division by it would not be finite.
    V->InletPoint = TCadPos{-5, 100};
    V->OutletPoint = TCadPos{-5, 100};
    // The mode is set directly, as a hover over two coinciding ends is not what is examined here.
    Layer().SetMode(2);
    Press(TCadPos{-5, 100});
    const double gradient = V->TCulvertVariant::Gradient();
    Move(TCadPos{-5, 100.5}, QOC_SHIFTST_LEFT);
    EXPECT_EQ(V->TCulvertVariant::Gradient(), gradient);
    EXPECT_TRUE(std::isfinite(V->GetChannel()));
    EXPECT_EQ(V->GetChannel(), C);
}

TEST_F(CulvertPosLayer, DraggingDoesNotRepaintTheViewOrRescaleIt) {
    const int mid =
        (View().XToPixel(V->GetInletSlopePoint().X) + View().XToPixel(V->GetOutletSlopePoint().X)) / 2;
    View().PaintLayers();
    QApplication::processEvents();
    TCadFrame before;
    ASSERT_TRUE(Layer().GetLimits(before));
    // Symmetric about the road axis.
    EXPECT_DOUBLE_EQ(before.Left, -before.Right);
    Grab(mid);
    QApplication::processEvents();
    // Counted after the pending events have run, so a repaint still due from the grab is not
    // charged to the drag.
    const int32_t paints = Layer().PaintCount();
    const TCadPos start = Layer().LastPoint();
    for (int i = 1; i <= 5; ++i) {
        // The targets are measured from the start, not from the previous step: 0.2, 0.4 and so on
        // up to 1.0 m. The tolerance below is one pixel, about 0.067 m at this scale.
        Move(TCadPos{start.X, start.Y + 0.2 * i}, QOC_SHIFTST_LEFT);
        QApplication::processEvents();
    }
    // Five steps of 0.2 m, each taken whole (within the pixel the cursor settles on).
    EXPECT_NEAR(V->GetChannel(), C + 1.0, 1 / View().PixelsPerUnit());
    EXPECT_EQ(Layer().PaintCount(), paints);
    TCadFrame during;
    ASSERT_TRUE(Layer().GetLimits(during));
    // The pipe has risen by about a metre, yet the limits stay as they were before the drag, so
    // the view has no reason to rescale under the pointer.
    EXPECT_EQ(during.Top, before.Top);
    EXPECT_EQ(during.Bottom, before.Bottom);
    // The data module heard the moves.
    EXPECT_TRUE(WorkingView->Calls.contains("MainParams"));
    Release(Layer().LastPoint());
    QApplication::processEvents();
    // The repaint held back during the drag comes after the release, once the event loop has
    // delivered it.
    EXPECT_GT(Layer().PaintCount(), paints);
}

} // namespace
