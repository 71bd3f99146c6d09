// The screen pen and the view's canvas against the previous way of painting: a pen that transforms and
// maps every vertex on its own and hands the canvas its pen as soon as it is set. Both paint the same
// random drawing into the same view; the pictures must agree pixel for pixel.
#include "cadview/CadView.h"
#include "cadview/CadViewPen.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLayer.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <vector>

namespace {

// NaN is the one value unequal to itself and becomes 0. Halves go to the even neighbour under the
// default rounding mode, so 2.5 gives 2 and 3.5 gives 4. The range is checked before the cast
// because converting a double that does not fit into an int is undefined.
int32_t PreviousRound(double value) {
    if (!(value == value))
        return 0;
    const double r = std::nearbyint(value);
    if (r >= 2147483647.0)
        return std::numeric_limits<int32_t>::max();
    if (r <= -2147483648.0)
        return std::numeric_limits<int32_t>::min();
    return int32_t(r);
}

// The bound of 4194304 is 2 to the power 22 and is itself still accepted. Polylines with a vertex
// beyond it are not handed to the canvas whole but clipped segment by segment.
bool PreviousSafe(double x, double y) {
    return std::fabs(x) <= 4194304.0 && std::fabs(y) <= 4194304.0;
}

// The screen pen as it painted before: each vertex read, transformed and mapped to pixels one at a time,
// visibility tested segment by segment, the canvas pen set at every BeginDraw.
class TPreviousPen : public TCadPen {
public:
    // The view is borrowed and must outlive the pen, which reads its frame, scale and colour anew
    // on every call.
    explicit TPreviousPen(TCustomCadView* view) : FView(view) { SetDefaults(); }

    int32_t GetBkColor() const override { return FView->Color(); }
    double PixelsPerUnit() const override { return FView->PixelsPerUnit(); }

    void BeginDraw() override {
        TCadPen::BeginDraw();
        const uint32_t c = uint32_t(FView->Color());
        // Colours hold red in the lowest byte and blue in the third, so 0x0000FF is red.
        const int r = int(c & 0xFF), g = int((c >> 8) & 0xFF), b = int((c >> 16) & 0xFF);
        // Lightness is the mean of the strongest and weakest channel. A background of 0x808080
        // gives 128 / 255, about 0.502, and counts as light; 0x7F7F7F gives about 0.498 and does
        // not.
        const bool light = double(std::max({r, g, b}) + std::min({r, g, b})) / 2 / 255 >= 0.5;
        // A white pen would vanish on a light background, so it turns black. The two xor modes are
        // left out because their result depends on what is already painted. This must come before
        // SetCanvasPen, which passes the colour on.
        if (Color() == 0xFFFFFF && GetMode() != pmXor && GetMode() != pmNotXor && light)
            SetColor(0);
        FView->SetCanvasPen(Color(), GetMode(), GetStyle(), GetWidth());
    }

    void DrawPoint(const TCadPos& p) override {
        const TCadFrame& f = FView->ViewFrame();
        // The comparisons are strict, so a point lying exactly on the frame's edge is not drawn.
        if (!(p.X > f.Left && p.X < f.Right && p.Y > f.Bottom && p.Y < f.Top))
            return;
        double x, y;
        Map(p, x, y);
        if (GetWidth() == 1) {
            FView->SetPixel(int(x), int(y), Color());
            return;
        }
        // For a wider pen the dot is a step of one pixel to the right, which lets the canvas pen
        // give it its width.
        const QPoint points[2] = {QPoint(int(x), int(y)), QPoint(int(x) + 1, int(y))};
        FView->CanvasPolyline(points, 2);
    }

    void Segment(const TCadPos& p1, const TCadPos& p2) override {
        // Clipping works on copies in drawing units and comes before mapping, so an end at 1e9 is
        // cut back to the frame before it becomes a pixel number.
        TCadPos a = p1, b = p2;
        if (!ClipSegmentToFrame(a, b, FView->ViewFrame()))
            return;
        ASSERT_LE(GetWidth(), 2) << "the test drawing has no wide segment far away";
        double ax, ay, bx, by;
        Map(a, ax, ay);
        Map(b, bx, by);
        // Both ends may round to the same pixel; a single pixel is then set in place of a line
        // without length.
        if (ax == bx && ay == by) {
            FView->SetPixel(int(ax), int(ay), Color());
            return;
        }
        const QPoint points[2] = {QPoint(int(ax), int(ay)), QPoint(int(bx), int(by))};
        FView->CanvasPolyline(points, 2);
    }

    void DrawPolyline(int32_t count) override {
        // With a dash pattern the base class takes over the whole polyline, and none of the steps
        // below run.
        if (DashPattern().RowCount() > 0) {
            TCadPen::DrawPolyline(count);
            return;
        }
        if (count < 1)
            return;
        std::vector<TCadPos> local;
        for (int32_t i = 0; i < count; ++i)
            local.push_back(Local(i));
        if (GetWidth() > 2) {
            if (!Visible(local))
                return;
            // Half the pen width turned from pixels into drawing units: 6 pixels at 2 pixels per
            // unit give 1.5.
            const double h = GetWidth() * 0.5 / PixelsPerUnit();
            // Closure is judged on the vertices before the transformation, so the tolerance does
            // not grow or shrink with it.
            const bool closed = SamePos(SourceVertex(0), SourceVertex(count - 1), CadEpsilon);
            std::vector<TCadPos> outline;
            // The outline comes from the view's own pen, so both pictures share its geometry and
            // the comparison covers the mapping and filling of it.
            FView->Pen().BuildWideOutline(local, closed, h, outline);
            std::vector<QPointF> pixels;
            for (const TCadPos& p : outline) {
                double x, y;
                Map(p, x, y);
                ASSERT_TRUE(PreviousSafe(x, y)) << "the test drawing has no wide polyline far away";
                pixels.emplace_back(x, y);
            }
            FView->CanvasPolygon(pixels.data(), int32_t(pixels.size()), Color(), GetStyle() == psSolid, true);
            return;
        }
        if (!Visible(local))
            return;
        std::vector<QPoint> pixels;
        bool allSafe = true;
        // First attempt: if every vertex maps within the bound, the polyline goes out in one call.
        // The first vertex outside it ends the attempt, and the pixels gathered so far are thrown
        // away below.
        for (const TCadPos& p : local) {
            double x, y;
            Map(p, x, y);
            if (!PreviousSafe(x, y)) {
                allSafe = false;
                break;
            }
            pixels.emplace_back(int(x), int(y));
        }
        if (allSafe) {
            FView->CanvasPolyline(pixels.data(), int32_t(pixels.size()));
            return;
        }
        pixels.clear();
        // Paints the run gathered so far and starts a new one. A run of fewer than two pixels has
        // no segment and is dropped.
        auto flush = [&] {
            if (pixels.size() >= 2)
                FView->CanvasPolyline(pixels.data(), int32_t(pixels.size()));
            pixels.clear();
        };
        double px, py;
        Map(local[0], px, py);
        bool prevSafe = PreviousSafe(px, py);
        for (size_t i = 1; i < local.size(); ++i) {
            double x, y;
            Map(local[i], x, y);
            const bool safe = PreviousSafe(x, y);
            // Neighbouring vertices within the bound extend the current run; a segment with an end
            // outside it closes the run and is clipped by itself. For near, near, far, near the
            // first two vertices form a run, then segments 1-2 and 2-3 go through Segment, and the
            // final flush finds nothing left.
            if (prevSafe && safe) {
                // After a flush the run is empty, so the start of this segment has to be put in
                // again before its end.
                if (pixels.empty())
                    pixels.emplace_back(int(px), int(py));
                pixels.emplace_back(int(x), int(y));
            } else {
                flush();
                Segment(local[i - 1], local[i]);
            }
            px = x;
            py = y;
            prevSafe = safe;
        }
        flush();
    }

private:
    TCadPos Local(int32_t index) const {
        TCadPos p = SourceVertex(index);
        TransformPoint(p);
        return p;
    }
    // One segment touching the frame is enough for the whole polyline to be painted. Fewer than
    // two vertices form no segment and count as not visible.
    bool Visible(const std::vector<TCadPos>& local) const {
        for (size_t i = 1; i < local.size(); ++i)
            if (SegmentIntersectsFrame(local[i - 1], local[i], FView->ViewFrame()))
                return true;
        return false;
    }
    // Pixel rows count down from the top, so y is the height minus the rounded distance from the
    // frame's bottom: with a height of 320, a point 100.4 pixels up rounds to 100 and lands on row
    // 220. The outer rounding keeps the difference within int range when the inner one has
    // saturated. Both results are whole numbers, so the callers' casts to int lose nothing.
    void Map(const TCadPos& p, double& x, double& y) const {
        const TCadFrame& f = FView->ViewFrame();
        x = PreviousRound((p.X - f.Left) * FView->PixelsPerUnit());
        y = PreviousRound(double(FView->DrawHeight()) -
                          double(PreviousRound((p.Y - f.Bottom) * FView->PixelsPerUnit())));
    }

    TCustomCadView* FView;
};

// Paints the model space through the view's own pen or through the previous pen.
class TModelLayer : public TCadLayer {
public:
    explicit TModelLayer(TDrawing* drawing) : FDrawing(drawing) {}
    bool Previous = false;

    void Paint() override {
        TCustomCadView* view = CadView()->View();
        // Declared outside the branch because paint holds a plain pointer to this pen, which must
        // live until the last entity is painted.
        std::unique_ptr<TPreviousPen> previous;
        TPaint paint;
        if (Previous) {
            // Holding the painter makes the view hand it every pen at once, as it did before.
            view->HeldCanvas();
            previous = std::make_unique<TPreviousPen>(view);
            paint.Pen = previous.get();
        } else {
            paint.Pen = &view->Pen();
        }
        paint.Mode = 1;
        paint.Kind = 1;
        paint.ClipFrame = view->GlobalFrame();
        paint.PixelsPerUnit = view->PixelsPerUnit();
        const TEntityCollection& entities = FDrawing->ModelSpace()->Entities();
        for (int32_t i = 0; i < entities.Count(); ++i)
            entities.GetEntity(i)->Paint(paint);
    }
    bool GetLimits(TCadFrame& frame) override {
        // The extents are brought up to date before they are read, so the limits match the
        // entities now in the drawing.
        FDrawing->ModelSpace()->UpdateExtents();
        frame = FDrawing->ModelSpace()->Extents();
        return true;
    }

private:
    TDrawing* FDrawing;
};

// Lines, thin and wide polylines with arcs (open and closed), circles, arcs and texts of every level of
// detail in random colours (white among them), overlapping, and a few lines and polylines reaching far
// beyond any frame.
void FillRandomMix(TDrawing& drawing, uint32_t seed) {
    drawing.Clear();
    TDwgMaker maker(&drawing);
    // The seed fixes the sequence of numbers, but the compiler chooses the order in which the
    // arguments of one call draw from it, so the same seed may give another drawing in another
    // build. The comparison does not depend on that, as both pens paint the same drawing object.
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> x(0, 300), y(0, 200), unit(0, 1);
    for (int32_t i = 0; i < 700; ++i) {
        maker.Color = 1 + int32_t(random() % 7);
        const double cx = x(random), cy = y(random);
        switch (random() % 6) {
        case 0:
            maker.Line(cx, cy, cx + 40 * unit(random) - 20, cy + 40 * unit(random) - 20);
            break;
        case 1: {
            const int n = 2 + int(random() % 9);
            // About a third of the polylines get a width of up to 3 units; zooming in then takes
            // more of them over the 2 pixels at which the pen switches to filled outlines.
            const double width = random() % 3 == 0 ? 3 * unit(random) : 0;
            maker.BeginPolyline(width);
            // About a third of the vertices get a bulge between -1 and 1, so arcs bending either
            // way mix with straight segments.
            for (int k = 0; k < n; ++k)
                maker.AddVertexBulge(cx + 30 * unit(random), cy + 30 * unit(random),
                                     random() % 3 == 0 ? 2 * unit(random) - 1 : 0);
            maker.EndPolyline(random() % 4 == 0, 0);
            break;
        }
        case 2:
            // Multiplying two random numbers favours small radii within the range 0.2 to 15.2, so
            // many circles cover just a few pixels.
            maker.Circle(cx, cy, 0.2 + 15 * unit(random) * unit(random));
            break;
        case 3:
            maker.Arc(cx, cy, 0.3 + 12 * unit(random), 360 * unit(random), 360 * unit(random));
            break;
        case 4:
            maker.TextEx(int32_t(random() % 3), QStringLiteral("ПК12+34 Ø%1").arg(i), cx, cy,
                         0.3 + 8 * unit(random) * unit(random), 360 * unit(random), 0.6 + unit(random),
                         random() % 4 == 0 ? 0.3 : 0);
            break;
        default:
            // This case draws something for indexes divisible by 25, at most 28 of the 700, which
            // keeps the huge lines few. Their far ends map well beyond 4194304 pixels and so take
            // the clipping path.
            if (i % 25 == 0) {
                maker.Line(cx, cy, cx + 1e9, cy - 3e8);
                maker.BeginPolyline(0);
                maker.AddVertex(cx, cy);
                maker.AddVertex(cx + 5, cy + 5);
                maker.AddVertex(-4e9, cy + 1e9);
                maker.AddVertex(cx - 5, cy);
                maker.EndPolyline(false, 0);
            }
            break;
        }
    }
}

class CadViewPaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The fonts are set up before the view exists, so texts in both pictures use the same
        // ones.
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
        view = std::make_unique<TCadView>();
        view->SetScrollBars(TCustomCadView::ssNone);
        view->SetBorderStyle(TCustomCadView::bsNone);
        view->resize(480, 320);
        view->show();
        QCoreApplication::processEvents();
    }

    // The picture of the layer painted with the view's pen and with the previous one: the count of
    // pixels that differ and of pixels that are not the background.
    void Compare(TModelLayer& layer, int64_t& differ, int64_t& ink) {
        layer.Previous = true;
        view->PaintLayers();
        // The copy is needed because Image gives the view's own picture, which the second
        // PaintLayers paints over.
        const QImage before = view->Image().copy();
        layer.Previous = false;
        view->PaintLayers();
        const QImage& after = view->Image();
        differ = ink = 0;
        const QRgb background = before.pixel(0, 0);
        for (int y = 0; y < after.height(); ++y)
            for (int x = 0; x < after.width(); ++x) {
                differ += after.pixel(x, y) != before.pixel(x, y) ? 1 : 0;
                // Ink is counted against the colour of the corner pixel. It guards against a
                // hollow success, since two blank pictures would also agree.
                ink += before.pixel(x, y) != background ? 1 : 0;
            }
    }

    std::unique_ptr<TCadView> view;
};

// The same pixels whether the view paints on the calling thread alone or in 3 or 4 bands (band edges
// at rows 106, 213 and at 80, 160, 240): the previous pen hands its painter out and paints directly.
TEST_F(CadViewPaintTest, TheViewPaintsTheSamePixelsAsThePreviousPenAtEveryZoom) {
    const TCadPaintOptions saved = CadPaintOptions();
    // The view is 320 rows high, so four bands have 80 rows each; the lower minimum leaves room
    // for them. The options are shared by the whole program and are put back at the end.
    CadPaintOptions().MinBandRows = 16;
    for (int32_t threads : {1, 3, 4})
        for (uint32_t seed : {1u, 2u}) {
            CadPaintOptions().Threads = threads;
            TDrawing drawing;
            FillRandomMix(drawing, seed);
            TModelLayer layer(&drawing);
            view->AddLayer(&layer);
            for (int32_t background : {0, 0xFFFFFF}) {
                view->SetColor(background);
                view->SolveLimits();
                // The whole mix (the limits reach the far-away lines), then x2, x8 and x32 about the centre,
                // then moved off towards a corner.
                ASSERT_TRUE(view->SetViewFrame(TCadFrame{-10, -10, 310, 210}));
                for (int step = 0; step < 5; ++step) {
                    // The factors shrink the frame to 1/2, 1/8 and 1/32 of its first size at steps
                    // 1, 2 and 3.
                    if (step >= 1 && step <= 3)
                        view->ZoomScale(step == 1 ? 0.5 : 0.25);
                    if (step == 4) {
                        const TCadFrame& f = view->ViewFrame();
                        // By now the frame is about 10 units wide around the centre, so moving it
                        // by 90 and 60 units shows a wholly different part of the mix.
                        view->SetViewFrame(TCadFrame{f.Left - 90, f.Bottom - 60, f.Right - 90, f.Top - 60});
                    }
                    int64_t differ = 0, ink = 0;
                    Compare(layer, differ, ink);
                // Checks that the requested number of bands was really used; without it the
                // pictures could agree because one thread painted everything.
                EXPECT_EQ(view->PaintBands(), threads);
                    EXPECT_EQ(differ, 0) << "threads " << threads << " seed " << seed << " background "
                                         << background << " step " << step;
                    // The first two steps show much of the mix and must cover over 15000 of the
                    // 153600 pixels. Closer in, the frame may be nearly empty, so 100 is enough.
                    EXPECT_GT(ink, step < 2 ? 15000 : 100)
                        << "seed " << seed << " background " << background << " step " << step;
                }
            }
            // The layer and its drawing are locals of this round, so the view must let go of the
            // layer before they are destroyed.
            view->RemoveLayer(&layer);
        }
    CadPaintOptions() = saved;
}

// A layer that draws through the canvas primitives, then on the painter itself, then through the
// primitives again, across the edge of two bands (row 80 of four bands): each later drawing covers
// the earlier one, whatever thread paints the primitives.
class TMixedCanvasLayer : public TCadLayer {
public:
    void Paint() override {
        TCustomCadView* view = CadView()->View();
        const QPoint red[] = {QPoint(10, 80), QPoint(100, 80)};
        // The arguments are colour, mode, style and width. A width of 3 around row 80 covers rows
        // 79 to 81, which puts the line on both sides of the band edge.
        view->SetCanvasPen(0x0000FF, 4, 0, 3);
        view->CanvasPolyline(red, 2);
        view->SetPixel(20, 79, 0xFFFFFF);
        // Painting directly in between forces an order: the red line must be in the picture before
        // this green square, and the blue line below must come after it.
        view->Canvas()->fillRect(QRect(50, 75, 10, 10), QColor(0, 255, 0));
        const QPoint blue[] = {QPoint(55, 80), QPoint(70, 80)};
        view->SetCanvasPen(0xFF0000, 4, 0, 1);
        view->CanvasPolyline(blue, 2);
    }
};

TEST_F(CadViewPaintTest, BandsKeepTheOrderOfPrimitivesAndDirectPainting) {
    const TCadPaintOptions saved = CadPaintOptions();
    for (int32_t threads : {1, 4}) {
        CadPaintOptions().Threads = threads;
        TMixedCanvasLayer layer;
        view->SetColor(0);
        view->AddLayer(&layer);
        view->PaintLayers();
        EXPECT_EQ(view->PaintBands(), threads);
        const QImage& image = view->Image();
        EXPECT_EQ(image.pixel(30, 79), qRgb(255, 0, 0)) << threads;
        EXPECT_EQ(image.pixel(30, 81), qRgb(255, 0, 0)) << threads;
        EXPECT_EQ(image.pixel(20, 79), qRgb(255, 255, 255)) << threads;
        // Row 79 at column 52 lies in both the red line and the green square, so green here proves
        // that the direct painting came second.
        EXPECT_EQ(image.pixel(52, 79), qRgb(0, 255, 0)) << threads;
        EXPECT_EQ(image.pixel(57, 80), qRgb(0, 0, 255)) << threads;
        // The blue line is one row high, so the row above it keeps the green of the square.
        EXPECT_EQ(image.pixel(57, 79), qRgb(0, 255, 0)) << threads;
        // Two rows below the red line's last row the background must be untouched.
        EXPECT_EQ(image.pixel(30, 83), qRgb(0, 0, 0)) << threads;
        view->RemoveLayer(&layer);
    }
    CadPaintOptions() = saved;
}

// A layer that keeps the painter and draws on it directly, changing the canvas pen in between.
class THeldPainterLayer : public TCadLayer {
public:
    void Paint() override {
        TCustomCadView* view = CadView()->View();
        // Once the painter is held, the view cannot wait for its next primitive to pass the pen
        // on, because the lines are drawn behind its back. Each SetCanvasPen must therefore reach
        // the painter before it returns.
        QPainter* painter = view->HeldCanvas();
        view->SetCanvasPen(0x0000FF, 4, 0, 1);
        painter->drawLine(10, 10, 50, 10);
        view->SetCanvasPen(0x00FF00, 4, 0, 1);
        painter->drawLine(10, 20, 50, 20);
    }
};

TEST_F(CadViewPaintTest, AHeldPainterTakesEveryCanvasPenAtOnce) {
    THeldPainterLayer layer;
    view->SetColor(0);
    view->AddLayer(&layer);
    view->PaintLayers();
    // Two colours are checked because a pen handed over late would give the second line the first
    // one's colour.
    EXPECT_EQ(view->Image().pixel(30, 10), qRgb(255, 0, 0));
    EXPECT_EQ(view->Image().pixel(30, 20), qRgb(0, 255, 0));
    view->RemoveLayer(&layer);
}

TEST(PixelMappingTest, RoundsAsNearbyintAndSaturates) {
    // The values sit where roundings tend to part. 0.49999999999999994 is the largest double below
    // one half: adding 0.5 and truncating gives 1, while nearbyint gives 0. Of the values near the
    // upper end, 2147483646.5 still rounds to the even 2147483646, whereas 2147483647.5 must
    // saturate.
    const double cases[] = {0.0,
                            -0.0,
                            0.5,
                            1.5,
                            2.5,
                            -0.5,
                            -1.5,
                            -2.5,
                            0.49999999999999994,
                            4503599627370495.5,
                            -4503599627370495.5,
                            1e300,
                            -1e300,
                            2147483646.5,
                            2147483647.5,
                            -2147483648.5,
                            123456.5000001,
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity()};
    for (double value : cases)
        EXPECT_EQ(TPixelMapping::Round(value), PreviousRound(value)) << value;
    EXPECT_EQ(TPixelMapping::Round(std::nan("")), 0);
    // Fixed results stand beside the comparison above, so a change made to both functions alike
    // would still be noticed.
    EXPECT_EQ(TPixelMapping::Round(2.5), 2);
    EXPECT_EQ(TPixelMapping::Round(-3.5), -4);
    EXPECT_EQ(TPixelMapping::Round(1e300), std::numeric_limits<int32_t>::max());
}

} // namespace
