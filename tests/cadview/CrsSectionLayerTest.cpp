#include "cadview/CrsSectionLayer.h"
#include "cadview/CadView.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/SmtCodes.h"
#include "orvicad/surface/CadSurf.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <initializer_list>
#include <memory>

namespace {

void SendMove(QWidget* target, QPoint pixel) {
    QMouseEvent event(QEvent::MouseMove, pixel, target->mapToGlobal(pixel), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Road (red) 12 and Ground (green) 20; 30 has no colour.
const char* const kCodesIni = "[Lines]\n12=Road;255,0,0;0\n20=Ground;0,255,0;0\n30=Fence;;0\n";

class CrsSectionLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString path = dir.filePath(QStringLiteral("Codes.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kCodesIni);
        file.close();
        codes.LoadFromIniFile(path);
        view = std::make_unique<TCadView>();
        view->SetScrollBars(TCustomCadView::ssNone);
        view->SetBorderStyle(TCustomCadView::bsNone);
        view->resize(400, 300);
        view->show();
        QApplication::processEvents();
        // One unit per pixel; pixel (x, y) is the point (x, 300 - y).
        view->SetLimits(TCadFrame{0, 0, 400, 300});
        view->SetColor(0);
        layer.Codes = &codes;
        view->AddLayer(&layer);
    }
    void TearDown() override { view->RemoveLayer(&layer); }

    TCrsLine* Line(int32_t code, std::initializer_list<TCadPos> points, int32_t tag = 0) {
        TCrsLine* line = layer.Section().Lines().Add();
        line->SetCode(code);
        line->SetTag(tag);
        for (const TCadPos& p : points)
            line->Points().AddPoint(TSectionRec{p.X, p.Y, 0, 0});
        return line;
    }
    QRgb PixelAt(double x, double y) {
        const TGdiPoint p = view->Scale(TCadPos{x, y});
        return view->Image().pixel(p.X, p.Y);
    }

    QTemporaryDir dir;
    TSmtCodes codes;
    std::unique_ptr<TCadView> view;
    TCrsSectionLayer layer;
};

TEST_F(CrsSectionLayerTest, LinesArePaintedInTheirCodeColoursUnlessHiddenOrOfNegativeTag) {
    EXPECT_EQ(layer.Name(), "Cross section");
    EXPECT_EQ(layer.Id(), QUuid(QStringLiteral("{503C0DF3-74E8-4451-9594-39111DFD343A}")));
    Line(12, {{20, 100}, {180, 100}});
    Line(20, {{20, 150}, {180, 150}});
    Line(30, {{20, 200}, {180, 200}});
    Line(12, {{20, 250}, {180, 250}}, -1);
    Line(99, {{20, 50}, {180, 50}});
    QBitArray hidden(64);
    hidden.setBit(30);
    layer.HiddenCodes = &hidden;
    view->PaintLayers();
    EXPECT_EQ(PixelAt(100, 100), qRgb(255, 0, 0));
    EXPECT_EQ(PixelAt(100, 150), qRgb(0, 255, 0));
    EXPECT_EQ(PixelAt(100, 200), qRgb(0, 0, 0));      // hidden code
    EXPECT_EQ(PixelAt(100, 250), qRgb(0, 0, 0));      // negative tag
    EXPECT_EQ(PixelAt(100, 50), qRgb(255, 255, 255)); // a code without a colour is white

    // The limits take every line, hidden or not, and the outline.
    layer.Outline().AddPos(TCadPos{5, 20});
    layer.Outline().AddPos(TCadPos{190, 280});
    TCadFrame f;
    ASSERT_TRUE(layer.GetLimits(f));
    EXPECT_DOUBLE_EQ(f.Left, 5);
    EXPECT_DOUBLE_EQ(f.Bottom, 20);
    EXPECT_DOUBLE_EQ(f.Right, 190);
    EXPECT_DOUBLE_EQ(f.Top, 280);
    TCrsSectionLayer empty;
    EXPECT_FALSE(empty.GetLimits(f));
}

TEST_F(CrsSectionLayerTest, NodeSnapGivesTheFirstVertexInTheFrameFromTheLastLine) {
    Line(12, {{50, 50}, {90, 90}});
    Line(20, {{10, 10}, {53, 50}, {80, 20}});
    Line(20, {{50.2, 50}, {60, 60}}, -3); // negative tag: never snapped to
    TCadPos snap;
    bool handled = false;
    EXPECT_EQ(layer.HandleOSnap(QOC_SNAPFLAG_NODE, TCadPos{50.5, 50}, snap, handled), QOC_SNAPFLAG_NODE);
    EXPECT_EQ(snap.X, 53);
    EXPECT_EQ(snap.Y, 50);
    EXPECT_FALSE(handled);
    EXPECT_EQ(layer.HandleOSnap(QOC_SNAPFLAG_END_POINT, TCadPos{50.5, 50}, snap, handled), 0);
    EXPECT_EQ(layer.HandleOSnap(QOC_SNAPFLAG_NODE, TCadPos{200, 200}, snap, handled), 0);
}

TEST_F(CrsSectionLayerTest, HintsNameTheLinesUnderTheMouseWithLengthOrArea) {
    Line(12, {{100, 150}, {112.345, 150}});
    Line(20, {{108, 140}, {118, 140}, {118, 160}, {108, 160}, {108, 140}});
    // Without a bit set nothing is named or highlighted.
    SendMove(view->viewport(), QPoint(106, 150));
    EXPECT_EQ(layer.HotLine(), nullptr);
    EXPECT_TRUE(layer.HintText().isEmpty());

    QBitArray excluded(64);
    layer.HintExcludedCodes = &excluded;
    SendMove(view->viewport(), QPoint(101, 150)); // on the road, away from the square's sides
    EXPECT_EQ(layer.HintText(), "12 Road, длина: 12.345");
    SendMove(view->viewport(), QPoint(110, 150)); // on the road and the square's left side
    EXPECT_EQ(layer.HintText(), "20 Ground, площадь: 200.000\r\n12 Road, длина: 12.345");
    EXPECT_EQ(layer.HotLine(), layer.Section().Lines().GetLine(1));
    EXPECT_EQ(view->toolTip(), layer.HintText());

    // Shift and a press exclude the hot line's code from the hints.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(110, 150));
    EXPECT_TRUE(excluded.testBit(20));
    EXPECT_EQ(layer.HintText(), "12 Road, длина: 12.345");

    // A reloaded section leaves no hot line behind.
    layer.Section().Clear();
    EXPECT_EQ(layer.HotLine(), nullptr);
    SendMove(view->viewport(), QPoint(107, 150));
}

TEST(ProfileBandTest, SlopeTexts) {
    const int32_t saved = GradePrec;
    GradePrec = 1;
    EXPECT_EQ(ProfileSlopeText(250), "1:4.00");
    EXPECT_EQ(ProfileSlopeText(-250), "1:4.00");
    EXPECT_EQ(ProfileSlopeText(199.9), "199.9");
    EXPECT_EQ(ProfileSlopeText(-12.34), "12.3");
    GradePrec = saved;
}

class ProfileBandViewTest : public CrsSectionLayerTest {
protected:
    void AddPoint(double x, double y) {
        TSectionRec r{x, y, 0, 0};
        section.Add(&r);
    }
    TSection section;
};

TEST_F(ProfileBandViewTest, ValueLabelsOfClosePointsMoveApart) {
    AddPoint(-10, 99); // outside the frame: no label
    AddPoint(100, 101.5);
    AddPoint(100.03, 101.25);
    AddPoint(200, 102);
    QImage image(400, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const auto texts = DrawProfileValueBand(view.get(), painter, section, 48, 0xFFFFFF, 20);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].Text, "101.500");
    EXPECT_EQ(texts[0].At, QPoint(view->XToPixel(100) - 20, 48)); // its next point is close
    EXPECT_EQ(texts[1].At, QPoint(view->XToPixel(100.03), 48));   // its previous point is close
    EXPECT_EQ(texts[2].At, QPoint(view->XToPixel(200) - 10, 48));
}

// Points closer on the screen than a label is wide: the labels that would run into the one before are left
// out, the others keep their columns.
TEST_F(ProfileBandViewTest, ValueLabelsNeverOverlap) {
    const double metre = view->XToPixel(101) - view->XToPixel(100);
    ASSERT_GT(metre, 0);
    // 8, 24 and 56 pixels from the first.
    AddPoint(100, 101);
    AddPoint(100 + 8 / metre, 102);
    AddPoint(100 + 24 / metre, 103);
    AddPoint(100 + 56 / metre, 104);
    QImage image(400, 80, QImage::Format_RGB32);
    QPainter painter(&image);
    const auto texts = DrawProfileValueBand(view.get(), painter, section, 48, 0xFFFFFF, 20);
    std::vector<QString> shown;
    for (const TBandText& t : texts)
        shown.push_back(t.Text);
    EXPECT_EQ(shown, (std::vector<QString>{"101.000", "103.000", "104.000"}));
    for (size_t i = 1; i < texts.size(); ++i)
        EXPECT_GE(texts[i].At.x(), texts[i - 1].At.x() + 20);
}

TEST_F(ProfileBandViewTest, DistanceBandSlopesAndSkippedPairs) {
    const int32_t saved = GradePrec;
    GradePrec = 1;
    AddPoint(-200, 90); // pair with the next: both outside, skipped
    AddPoint(-100, 95); // pair with the next: one inside, drawn
    AddPoint(100, 100);
    AddPoint(200, 125);     // 250 per mille: 1:4.00
    AddPoint(300, 125.005); // 0.05 per mille: flat, no slope text
    AddPoint(390, 107.014); // -199.9 per mille
    QImage image(400, 80, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    const auto texts =
        DrawProfileDistanceBand(view.get(), painter, 400, section, 50, 79, 0xFFFFFF, 0xFFFFFF, 12);
    std::vector<QString> all;
    for (const auto& t : texts)
        all.push_back(t.Text);
    EXPECT_EQ(std::count(all.begin(), all.end(), "1:4.00"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "199.9"), 1);
    EXPECT_EQ(std::count(all.begin(), all.end(), "100.000"), 2); // 200->300 (flat) and 100->200
    EXPECT_EQ(std::count(all.begin(), all.end(), "200.000"), 1); // -100->100, partly outside
    EXPECT_EQ(std::count(all.begin(), all.end(), "0.1"), 0);
    // The rising segment's slope text sits at its left end under the top rule.
    for (const auto& t : texts)
        if (t.Text == "1:4.00")
            EXPECT_EQ(t.At, QPoint(view->XToPixel(100) + 1, 51));
    painter.end();
    GradePrec = saved;
}

// Rising segments place their distance at their right end, where it may reach back past the segment's
// start into the distance before it; such a distance is left out. Segments of every length from 10 to
// 120 meet the length at which the distance is as wide as its segment.
TEST_F(ProfileBandViewTest, DistancesThatWouldOverlapTheirNeighbourAreLeftOut) {
    QFont font = QApplication::font();
    font.setPointSize(12);
    const QFontMetrics metrics(font);
    int32_t drawn = 0;
    for (int length = 10; length <= 120; ++length) {
        SCOPED_TRACE(length);
        section.Clear();
        for (int i = 0; i <= 3; ++i)
            AddPoint(20 + i * length, 100 + i * 0.5 * length);
        QImage image(400, 80, QImage::Format_RGB32);
        image.fill(Qt::black);
        QPainter painter(&image);
        painter.setFont(QApplication::font());
        const auto texts =
            DrawProfileDistanceBand(view.get(), painter, 400, section, 50, 79, 0xFFFFFF, 0xFFFFFF, 12);
        painter.end();
        std::vector<TBandText> distances;
        for (const auto& t : texts)
            if (t.At.y() > 60)
                distances.push_back(t);
        drawn += int32_t(distances.size());
        for (size_t i = 1; i < distances.size(); ++i)
            EXPECT_LT(distances[i - 1].At.x() + metrics.horizontalAdvance(distances[i - 1].Text),
                      distances[i].At.x() + 1)
                << distances[i - 1].Text.toStdString() << " runs into " << distances[i].Text.toStdString();
    }
    EXPECT_GT(drawn, 0);
}

TEST_F(ProfileBandViewTest, CrossSectionAndBandsAreGrabbedToPictures) {
    QBitArray excluded(64);
    layer.HintExcludedCodes = &excluded;
    layer.ShowVertices = true;
    Line(20, {{20, 120}, {120, 140}, {200, 150}, {280, 140}, {380, 120}});
    Line(12, {{150, 150}, {170, 160}, {230, 160}, {250, 150}});
    layer.Outline().AddPos(TCadPos{140, 100});
    layer.Outline().AddPos(TCadPos{260, 100});
    layer.Outline().AddPos(TCadPos{260, 150});
    layer.Outline().AddPos(TCadPos{140, 150});
    layer.Outline().AddPos(TCadPos{140, 100});
    view->repaint();
    SendMove(view->viewport(), QPoint(200, 140));
    QApplication::processEvents();
    QDir().mkpath(QStringLiteral(VELTA_ARTEFACT_DIR));
    EXPECT_TRUE(view->grab().save(QStringLiteral(VELTA_ARTEFACT_DIR "/cadview-cross-section.png")));

    AddPoint(20, 120);
    AddPoint(120, 140);
    AddPoint(200, 150);
    AddPoint(280, 140);
    AddPoint(380, 120);
    QImage band(400, 100, QImage::Format_RGB32);
    band.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&band);
    DrawProfileValueBand(view.get(), painter, section, 100 - 32, 0xFFFFFF, 20);
    DrawProfileDistanceBand(view.get(), painter, 400, section, 100 - 30, 100 - 1, 0xFFFFFF, 0xFFFFFF, 12);
    painter.end();
    EXPECT_TRUE(band.save(QStringLiteral(VELTA_ARTEFACT_DIR "/cadview-profile-bands.png")));
}

} // namespace
