// The base drawings of a variant (longitudinal section with its band table, plan, inlet facade,
// cross-section, pitching works tables) and the level labels and pipe dimensions, read back from the
// entities they make; the drawings of one variant on one sheet are exported to DXF for ezdxf.
#include "DrawingTestSupport.h"
#include "PitchingRowsFixture.h"
#include "VariantGeometryFixture.h"

#include "culverts/model/CulvertsLevelLabels.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QFile>
#include <QJsonArray>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <algorithm>
#include <map>

using namespace drawtest;
using namespace geometrytest;
using namespace pitchingrows;

namespace {

constexpr double Eps = 1e-9;

// The family's variant with knobs for the levels the labels show and the head setbacks, and a record
// of the plan's pitching request instead of the pitching drawings when RecordPlanPitching is set.
class TSheetVariant : public TKnobVariant {
public:
    using TKnobVariant::TKnobVariant;

    std::optional<double> UpperHead, LowerHead, InletFoundation, OutletFoundation, Camber, FoundationBottom;
    std::optional<double> InSetback, OutSetback;
    bool RecordPlanPitching = false;
    QStringList PlanPitching;

    double GetUpperHeadLevel() override { return UpperHead ? *UpperHead : TKnobVariant::GetUpperHeadLevel(); }
    double GetLowerHeadLevel() override { return LowerHead ? *LowerHead : TKnobVariant::GetLowerHeadLevel(); }
    double GetInletFoundationDepth() override {
        return InletFoundation ? *InletFoundation : TKnobVariant::GetInletFoundationDepth();
    }
    double GetOutletFoundationDepth() override {
        return OutletFoundation ? *OutletFoundation : TKnobVariant::GetOutletFoundationDepth();
    }
    double GetCamberLevelAt(double x) override {
        return Camber ? *Camber : TKnobVariant::GetCamberLevelAt(x);
    }
    double GetFoundationBottomLevel() override {
        return FoundationBottom ? *FoundationBottom : TKnobVariant::GetFoundationBottomLevel();
    }
    double GetInletHeadSetback() override {
        return InSetback ? *InSetback : TKnobVariant::GetInletHeadSetback();
    }
    double GetOutletHeadSetback() override {
        return OutSetback ? *OutSetback : TKnobVariant::GetOutletHeadSetback();
    }
    void DrawPlanPitching(TDwgMaker& maker, bool notes, double x0, double y0, double sx, double sy) override {
        if (!RecordPlanPitching)
            return TKnobVariant::DrawPlanPitching(maker, notes, x0, y0, sx, sy);
        PlanPitching << QStringLiteral("%1 %2 %3 %4 %5").arg(notes).arg(x0).arg(y0).arg(sx).arg(sy);
    }
    // The concrete fill with a built-in pattern, so that no installation is needed.
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        maker.Polyline(outline, true, 0);
        maker.Hatch(outline, 1, 0.4, 0);
    }
};

class BaseDrawingsTest : public VariantFixture {
protected:
    TDrawing Drawing;
    std::unique_ptr<TDwgMaker> MakerPtr = std::make_unique<TDwgMaker>(&Drawing);

    void SetUp() override {
        VariantFixture::SetUp();
        Clear();
    }
    TDwgMaker& M() { return *MakerPtr; }
    TDrawn Drawn() const { return TDrawn(Drawing); }
    void Clear() {
        MakerPtr.reset();
        Drawing.Clear();
        MakerPtr = std::make_unique<TDwgMaker>(&Drawing);
        MakerPtr->TextHeight = 2.5;
    }

    // A variant on the fixture's embankment (fill 6: road edges at ±6 on level 106, toes at ±15),
    // gradient 10, pipe ends 10 m left and 12 m right of the axis, no pitching.
    TSheetVariant* V() {
        Embankment(6);
        auto* v = static_cast<TSheetVariant*>(Culvert->GetVariants().AddVariant(
            [](TCulvertVariants* owner) { return std::make_unique<TSheetVariant>(owner); }));
        v->SetConstruction(Construction());
        v->PutChannel(C);
        v->SetHoleHeight(1.5);
        v->SetGradient(10);
        v->InletEnd = 10;
        v->OutletEnd = 12;
        v->SetInSlopePitching(-1);
        v->SetOutSlopePitching(-1);
        v->SetInChannelPitching(-1);
        v->SetOutChannelPitching(-1);
        v->PatchSlopeRow = PatchRow;
        v->PatchEndingRow = [](TLibraryRow& row) {
            PutDouble(row, 20, 1.0);
            PutDouble(row, 28, 0.5);
            PutDouble(row, 36, 6.0);
        };
        return v;
    }
    static void Pitch(TSheetVariant* v, int32_t type) {
        v->SetInSlopePitching(type);
        v->SetOutSlopePitching(type);
        v->SetInChannelPitching(type);
        v->SetOutChannelPitching(type);
    }

    // The lines of the drawing that run from (X1, Y1) (either end) within Eps.
    static std::vector<TSeg> LinesFrom(const TDrawn& d, double x, double y, double eps = 1e-6) {
        std::vector<TSeg> found;
        for (const TSeg& s : d.Lines) {
            if (std::hypot(s.X1 - x, s.Y1 - y) < eps)
                found.push_back(s);
            else if (std::hypot(s.X2 - x, s.Y2 - y) < eps)
                found.push_back({s.X2, s.Y2, s.X1, s.Y1});
        }
        return found;
    }
    static const TLabel* TextStarting(const TDrawn& d, const QString& prefix) {
        for (const TLabel& t : d.Texts)
            if (t.Text.startsWith(prefix))
                return &t;
        return nullptr;
    }
};

} // namespace

// ------------------------------------------------------------------------------------ level labels

TEST_F(BaseDrawingsTest, LevelLabelsFollowTheGradient) {
    TSheetVariant* v = V();
    v->UpperHead = 104.2;
    v->LowerHead = 103.1;
    v->InletFoundation = 98.35;
    v->OutletFoundation = 98.2;
    v->Camber = 100.05;
    v->FoundationBottom = 99.3;
    const double x0 = 100, y0 = -400, kh = 5, kv = 4, h = 2.5;

    struct Case {
        double Gradient;
        // The direction of the H7 shelf; H9 points the other way.
        int D;
    };
    for (const Case c : {Case{10, 1}, Case{0, 0}, Case{-10, -1}}) {
        SCOPED_TRACE(c.Gradient);
        v->Gradient = c.Gradient;
        Clear();
        v->DrawLevelH7(M(), x0, y0, kh, kv);
        v->DrawLevelH9(M(), x0, y0, kh, kv);
        v->DrawLevelsH5H8(M(), x0, y0, kv);
        const TDrawn d = Drawn();
        EXPECT_EQ(d.TextList(), QStringList({"H7=98.35", "H9=98.2", "H5=100.05", "H8=99.3"}));
        EXPECT_TRUE(d.AllFinite());

        // H7: the arrow comes up to the level from the shelf 5 below it; the shelf runs w + 5 in the
        // direction D and the text stands 1 above it, centred on the point for a level pipe.
        const TLabel* h7 = d.FindText(QStringLiteral("H7=98.35"));
        ASSERT_NE(h7, nullptr);
        const double w7 = 8 * h, y7 = y0 + kv * 98.35;
        EXPECT_NEAR(h7->Y, y7 - 4, Eps);
        const double sx = c.D == 0 ? h7->X + w7 / 2 : c.D > 0 ? h7->X - 5 : h7->X + w7 + 5;
        if (c.Gradient == 0)
            EXPECT_NEAR(sx, x0 + kh * -(10 - 0.35), Eps);
        const std::vector<TSeg> at7 = LinesFrom(d, sx, y7 - 5);
        ASSERT_EQ(at7.size(), 2u); // the shelf and the arrow's stem
        EXPECT_NEAR(at7[0].X2 - at7[0].X1, c.D * (w7 + 5), Eps);
        EXPECT_NEAR(at7[0].Y2, y7 - 5, Eps);
        EXPECT_NEAR(at7[1].X2, sx, Eps);
        EXPECT_NEAR(at7[1].Y2, y7, Eps);

        // H9 mirrors it: the shelf runs w + 2 against D.
        const TLabel* h9 = d.FindText(QStringLiteral("H9=98.2"));
        ASSERT_NE(h9, nullptr);
        const double w9 = 7 * h, y9 = y0 + kv * 98.2;
        const double s9 = c.D == 0 ? h9->X + w9 / 2 : c.D > 0 ? h9->X + w9 + 2 : h9->X - 2;
        if (c.Gradient == 0)
            EXPECT_NEAR(s9, x0 + kh * (12 - 0.45), Eps);
        const std::vector<TSeg> at9 = LinesFrom(d, s9, y9 - 5);
        ASSERT_EQ(at9.size(), 2u);
        EXPECT_NEAR(at9[0].X2 - at9[0].X1, -c.D * (w9 + 2), Eps);

        // H5 above the cambered bottom at the axis, H8 below the foundation; both shelves end at the
        // axis and the texts end there.
        const TLabel* h5 = d.FindText(QStringLiteral("H5=100.05"));
        ASSERT_NE(h5, nullptr);
        EXPECT_NEAR(h5->X, x0 - 9 * h, Eps);
        EXPECT_NEAR(h5->Y, y0 + kv * 100.05 + 6, Eps);
        const std::vector<TSeg> at5 = LinesFrom(d, x0, y0 + kv * 100.05 + 5);
        ASSERT_EQ(at5.size(), 2u);
        EXPECT_NEAR(at5[0].X2, x0 - 9 * h - 2, Eps);
        EXPECT_NEAR(at5[1].Y2, y0 + kv * 100.05, Eps);
        const TLabel* h8 = d.FindText(QStringLiteral("H8=99.3"));
        ASSERT_NE(h8, nullptr);
        EXPECT_NEAR(h8->Y, y0 + kv * 99.3 - 4, Eps);
        EXPECT_EQ(LinesFrom(d, x0, y0 + kv * 99.3 - 5).size(), 2u);
    }

    // The levels are rounded to the elevation precision, halves to even, in the shortest form.
    CulvertPrecisions().ElevPrec = 1;
    Clear();
    v->DrawLevelsH5H8(M(), x0, y0, kv);
    v->DrawLevelH7(M(), x0, y0, kh, kv);
    EXPECT_EQ(Drawn().TextList(), QStringList({"H5=100", "H8=99.3", "H7=98.4"}));
}

// In the sheet's font "TXT" (the Hershey simplex face, 21 units from the base line to the capitals, so a
// unit is 2.5 / 21 at the height 2.5) "H" advances 22 units, "=" 26 and a digit 20: "H5=100" is 128 units
// long, 15.238 at 2.5 high, and "H8=99" 108, 12.857, where one height per character would make "H8=99"
// 12.5 and the text run 0.357 past the arrow at the axis. Each mark's text ends at the axis, its shelf from
// 2 before the text to the axis.
TEST_F(BaseDrawingsTest, LevelMarksH5H8EndAtTheAxisByTheirLettersWidths) {
    struct TFonts {
        TFonts() { ResetFontManager(QStringLiteral(VELTA_FONTS_DIR)); }
        ~TFonts() { ResetFontManager(QString()); }
    } fonts;
    TSheetVariant* v = V();
    v->Camber = 100;
    v->FoundationBottom = 99;
    const double x0 = 100, y0 = -400, kv = 4, h = 2.5, unit = h / 21;
    Clear();
    v->DrawLevelsH5H8(M(), x0, y0, kv);
    const TDrawn d = Drawn();
    struct TCase {
        QString Text;
        double Units, ShelfY;
    };
    for (const TCase& c : {TCase{QStringLiteral("H5=100"), 128, y0 + kv * 100 + 5},
                           TCase{QStringLiteral("H8=99"), 108, y0 + kv * 99 - 5}}) {
        SCOPED_TRACE(c.Text.toStdString());
        const TLabel* t = d.FindText(c.Text);
        ASSERT_NE(t, nullptr);
        EXPECT_NEAR(t->X, x0 - c.Units * unit, Eps);
        const std::vector<TSeg> at = LinesFrom(d, x0, c.ShelfY);
        ASSERT_EQ(at.size(), 2u); // the shelf and the arrow's stem
        EXPECT_NEAR(at[0].X2, x0 - c.Units * unit - 2, Eps);
        EXPECT_NEAR(at[0].Y2, c.ShelfY, Eps);
    }
}

// ---------------------------------------------------------------------------------- pipe dimensions

TEST_F(BaseDrawingsTest, DimensionTextStandsOffUnderThePipe) {
    TSheetVariant* v = V();
    const double h = 2.5;
    for (const double gradient : {0.0, 100.0, -250.0}) {
        SCOPED_TRACE(gradient);
        v->Gradient = gradient;
        const double s = gradient / 1000, k = std::sqrt(1 + s * s);
        const TCadPos a{10, 20}, b{10 + 40 / k, 20 + 40 * s / k};
        Clear();
        v->DrawDimensionText(M(), a, 0.3, b);
        const TDrawn d = Drawn();
        ASSERT_EQ(d.Texts.size(), 1u);
        EXPECT_EQ(d.Texts[0].Text, QStringLiteral("300"));
        EXPECT_EQ(d.Texts[0].Align, 1);
        EXPECT_NEAR(d.Texts[0].AngleDeg, std::atan(s) * 180 / std::numbers::pi, 1e-9);
        // Extension lines 30 long across the pipe, on its lower side; the text 30 - h off the pipe line.
        for (const TCadPos& p : {a, b}) {
            const std::vector<TSeg> ext = LinesFrom(d, p.X, p.Y);
            ASSERT_EQ(ext.size(), 1u);
            EXPECT_NEAR(ext[0].Length(), 30, 1e-9);
            EXPECT_NEAR((ext[0].X2 - ext[0].X1) * 1 + (ext[0].Y2 - ext[0].Y1) * s, 0, 1e-9);
            EXPECT_LT(ext[0].Y2, ext[0].Y1);
        }
        const double mx = (a.X + b.X) / 2, my = (a.Y + b.Y) / 2;
        EXPECT_NEAR(d.Texts[0].X, mx + (30 - h) * s / k, 1e-9);
        EXPECT_NEAR(d.Texts[0].Y, my - (30 - h) / k, 1e-9);
        // The dimension line 29 off, with its ticks.
        EXPECT_FALSE(LinesFrom(d, a.X + 29 * s / k, a.Y - 29 / k).empty());
    }
}

TEST_F(BaseDrawingsTest, SlopeGeometryChainsTheHeadsAndHalfLengths) {
    TSheetVariant* v = V();
    struct Case {
        double Gradient;
        std::optional<double> InSetback, OutSetback;
        QStringList Texts;
    };
    // Left end first: the outlet head when the water flows to -x. A setback equal to the end offset
    // leaves its half length out.
    const Case cases[] = {
        {10, {}, {}, {"450", "9550", "350", "11650"}}, {-10, {}, {}, {"350", "9650", "450", "11550"}},
        {0, 0.3, {}, {"300", "9700", "450", "11550"}}, {10, 12.0, 10.0, {"10000", "12000"}},
        {0, 10.0, 0.3, {"10000", "300", "11700"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Texts.join(' ').toStdString());
        v->Gradient = c.Gradient;
        v->InSetback = c.InSetback;
        v->OutSetback = c.OutSetback;
        Clear();
        v->CalcSlopeGeometry(M(), 0, 0, 5, 5);
        EXPECT_EQ(Drawn().TextList(), c.Texts);
    }
    // The chain lies on the line of the foundation bottom: F = 0.6 under the pipe bottom.
    v->Gradient = 0;
    v->InSetback.reset();
    v->OutSetback.reset();
    Clear();
    v->CalcSlopeGeometry(M(), 0, 0, 5, 5);
    const TDrawn d = Drawn();
    EXPECT_EQ(LinesFrom(d, 5 * -10, 5 * (C - 0.6)).size(), 1u);
    EXPECT_EQ(LinesFrom(d, 0, 5 * (C - 0.6)).size(), 2u);
    EXPECT_EQ(LinesFrom(d, 5 * 12, 5 * (C - 0.6)).size(), 1u);
}

// ------------------------------------------------------------------------------ longitudinal section

TEST_F(BaseDrawingsTest, LongSectionOfAnEmbankment) {
    TSheetVariant* v = V();
    const double left = 1000, top = 800, kh = 5, kv = 1, h = 2.5;
    M().Color = 7;
    TCadFrame rect;
    v->DrawLongSection(M(), rect, left, top, 0.005, 0.001);
    const TDrawn d = Drawn();
    EXPECT_TRUE(d.AllFinite());
    EXPECT_EQ(M().Color, 7);

    // The caption over the drawing's extent (the ground from -40 to 40).
    const QString caption = QStringLiteral("Продольный разрез по оси трубы. Масштаб: 1:200; 1:1000");
    const TLabel* c = d.FindText(caption);
    ASSERT_NE(c, nullptr);
    EXPECT_NEAR(c->X, left + (kh * 80 + 70 - M().TextWidth(caption)) / 2, Eps);
    EXPECT_NEAR(c->Y, top - h - 5, Eps);

    // The design section in red and the ground in green, 0.2 wide.
    ASSERT_GE(d.Polys.size(), 2u);
    const double x0 = left + kh * 40 + 80, y0 = top - kv * 106 - 60;
    EXPECT_EQ(d.Polys[0].Color, 1);
    ASSERT_EQ(d.Polys[0].Points.size(), 7u);
    EXPECT_NEAR(d.Polys[0].Points[0].X, x0 - kh * 30, Eps);
    EXPECT_NEAR(d.Polys[0].Points[0].Y, y0 + kv * 99, Eps);
    EXPECT_EQ(d.Polys[1].Color, 3);
    EXPECT_EQ(d.Polys[1].Points.size(), 3u);

    // The road edges: H1's text ends 1 short of its shelf's left end, H2's starts 2 right of the edge.
    const TLabel* h1 = d.FindText(QStringLiteral("H1=106"));
    const TLabel* h2 = d.FindText(QStringLiteral("H2=106"));
    ASSERT_TRUE(h1 && h2);
    EXPECT_NEAR(h1->X, x0 - kh * 6 - 6 * h - 1, Eps);
    EXPECT_NEAR(h1->Y, y0 + kv * 106 + 6, Eps);
    EXPECT_NEAR(h2->X, x0 + kh * 6 + 2, Eps);
    // No slope pitching, no H3; every other level once.
    EXPECT_EQ(TextStarting(d, QStringLiteral("H3=")), nullptr);
    for (const char* name : {"H4=", "H5=", "H6=", "H7=", "H8=", "H9="})
        EXPECT_NE(TextStarting(d, QString::fromLatin1(name)), nullptr) << name;

    // The half widths of the road, the length between the heads (outlet head 1.7 at the left end,
    // inlet head 1.6 at the right) and the total length.
    EXPECT_EQ(d.TextList().count(QStringLiteral("6000")), 2);
    EXPECT_TRUE(d.TextList().contains(QStringLiteral("18700")));
    EXPECT_TRUE(d.TextList().contains(levellabels::Millimetres(v->GetTotalLength())));

    // The band table: six lines across it, the rows' heights and captions.
    const double xR = left + kh * 80 + 70 + 30;
    std::vector<double> rows;
    for (const TSeg& s : d.Lines)
        if (std::fabs(s.X1 - left) < Eps && std::fabs(s.X2 - xR) < Eps && s.Y1 == s.Y2)
            rows.push_back(s.Y1);
    ASSERT_EQ(rows.size(), 6u);
    const double heights[] = {h + 10, h + 10, 5 * h + 20, h + 10, 5 * h + 20};
    const char16_t* captions[] = {u"Уклон лотка (o/oo)", u"Расстояния (м)", u"Проектная отметка (м)",
                                  u"Расстояния (м)", u"Отметка земли (м)"};
    const double baselines[] = {h + 5, h + 5, 3 * h + 10, h + 5, 3 * h + 10};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(rows[i] - rows[i + 1], heights[i], Eps) << i;
        bool found = false;
        for (const TLabel& t : d.Texts)
            found =
                found || (t.Text == QString::fromUtf16(captions[i]) && std::fabs(t.X - (left + 5)) < Eps &&
                          std::fabs(t.Y - (rows[i] - baselines[i])) < Eps);
        EXPECT_TRUE(found) << i;
    }
    EXPECT_NEAR(rect.Left, left, Eps);
    EXPECT_NEAR(rect.Right, xR, Eps);
    EXPECT_NEAR(rect.Top, top, Eps);
    EXPECT_NEAR(rect.Bottom, rows.back(), 1e-6);
    EXPECT_NEAR(rows.front(), rect.Bottom + 13 * h + 70, 1e-6);

    // The contents: the gradient, the distances, the levels with the pipe bottom in parentheses
    // (vertical) and the ground levels.
    const TLabel* grade = d.FindText(QStringLiteral("10"));
    ASSERT_NE(grade, nullptr);
    EXPECT_EQ(grade->Align, 2);
    EXPECT_NEAR(grade->X, x0 + kh * 12 - 5, Eps);
    EXPECT_EQ(d.TextList().count(QStringLiteral("15")), 2);
    EXPECT_EQ(d.TextList().count(QStringLiteral("40")), 2);
    const TLabel* level = d.FindText(QStringLiteral("(99.7)"));
    ASSERT_NE(level, nullptr);
    EXPECT_NEAR(level->AngleDeg, 90, 1e-9);
    EXPECT_NEAR(level->X, x0 - kh * 30 + h + 2.5, Eps);
    EXPECT_NEAR(level->Y, rows[2] - (5 * h + 20) / 2, Eps);
    EXPECT_EQ(d.TextList().count(QStringLiteral("100")), 3 + 2); // ground, and design points on level 100
}

// The road's half widths are drawn before the pipe; where the view then draws an outline over a number,
// both halves rise together over it, the extension lines drawn on from the road edges.
TEST_F(BaseDrawingsTest, RoadHalfWidthsRiseOverAnOutlineDrawnOnTheirNumber) {
    TSheetVariant* v = V();
    const double left = 1000, top = 800, kh = 5;
    // At 1:200 along and 1:100 up the road edges (±6 on 106) stand at top - 60 = 740, the dimension a
    // little over the ground (100 at 680).
    const double x0 = left + kh * 40 + 80;
    TCadFrame rect;
    {
        const TViewTextClearance clearance(M(), rect);
        v->DrawLongSection(M(), rect, left, top, 0.005, 0.01);
        // Over the right number (centred at x0 + 15), up to 720.
        M().Rectangle(x0 + 10, 600, x0 + 28, 720, 0);
    }
    const TDrawn d = Drawn();
    // The line goes 0.3 over the outline, the numbers 1 over the line.
    std::vector<const TLabel*> numbers;
    for (const TLabel& t : d.Texts)
        if (t.Text == QStringLiteral("6000"))
            numbers.push_back(&t);
    ASSERT_EQ(numbers.size(), 2u);
    EXPECT_NEAR(numbers[0]->X, x0 - 15, Eps);
    EXPECT_NEAR(numbers[1]->X, x0 + 15, Eps);
    for (const TLabel* n : numbers)
        EXPECT_NEAR(n->Y, 721.3, 1e-9);
    for (const double edge : {x0 - 30, x0 + 30}) {
        // Down from the edge (the level mark's arrow goes up from it).
        std::vector<TSeg> ext = LinesFrom(d, edge, 740);
        std::erase_if(ext, [](const TSeg& e) { return e.Y2 > 740; });
        ASSERT_EQ(ext.size(), 1u);
        EXPECT_NEAR(ext[0].X2, edge, Eps);
        EXPECT_NEAR(ext[0].Y2, 721.3, 1e-9);
        EXPECT_FALSE(LinesFrom(d, edge, 720.3).empty());
    }
}

// The dimension chain along the pipe is drawn before the family's foundation and beds; a number that an
// outline drawn later runs through, too long to slide the number off, goes under its dimension line,
// straight across it; the outlet's number stays, and the inlet head's 350, longer than its 1.75 line and
// so struck by the chain's extension lines at both its ends, goes past the line's left end, 1 clear of it.
TEST_F(BaseDrawingsTest, AlongPipeChainNumberGoesUnderItsLineOffAnOutlineDrawnOverIt) {
    TSheetVariant* v = V();
    v->Gradient = 0;
    const double h = 2.5;
    // A level pipe at 1:200: the axis at x 280, the foundation line 0.6 under the channel. The inlet's
    // half length (10 - 0.35) is centred between its head's front and the axis, 30 - h under that line.
    const double x0 = 5 * 40 + 80, foot = -5 * 106 - 60 + 5 * (C - 0.6);
    const double nx = x0 - 5 * 9.65 / 2, ny = foot - (30 - h);
    TCadFrame rect;
    {
        const TViewTextClearance clearance(M(), rect);
        v->DrawLongSection(M(), rect, 0, 0, 0.005, 0.005);
        // A block whose lower edge runs through the number and reaches 20 past its middle either way.
        M().Rectangle(nx - 20, ny + 1, nx + 20, ny + 4, 0);
    }
    const TDrawn d = Drawn();
    std::map<QString, const TLabel*> chain;
    for (const TLabel& t : d.Texts)
        if (std::fabs(t.Y - ny) < 10 && std::fabs(t.X - x0) < 70)
            chain[t.Text] = &t;
    ASSERT_TRUE(chain.count(QStringLiteral("9650")) && chain.count(QStringLiteral("350")) &&
                chain.count(QStringLiteral("11550")));
    // Under the line: the number stands 1 over it, so its other side lies h + 2 lower.
    EXPECT_NEAR(chain[QStringLiteral("9650")]->X, nx, 1e-9);
    EXPECT_NEAR(chain[QStringLiteral("9650")]->Y, ny - (h + 2), 1e-9);
    // The inlet head's 350 next to the block goes past its line's left end (x0 - 50); the outlet's half
    // length stays on its line.
    EXPECT_NEAR(chain[QStringLiteral("350")]->X, x0 - 50 - 1 - M().TextWidth(QStringLiteral("350")) / 2, 1e-9);
    EXPECT_NEAR(chain[QStringLiteral("350")]->Y, ny, 1e-9);
    EXPECT_NEAR(chain[QStringLiteral("11550")]->X, x0 + 5 * 11.55 / 2, 1e-9);
    EXPECT_NEAR(chain[QStringLiteral("11550")]->Y, ny, 1e-9);
}

TEST_F(BaseDrawingsTest, LongSectionSidesFollowTheGradient) {
    TSheetVariant* v = V();
    v->Gradient = -10;
    TCadFrame rect;
    v->DrawLongSection(M(), rect, 0, 0, 0.005, 0.005);
    TDrawn d = Drawn();
    const double x0 = 5 * 40 + 80, y0 = -5 * 106 - 60, k = std::sqrt(1 + 0.0001);
    // The inlet is on the left: H4 at its head with the text ending 2 left of the point, H6 and H9
    // pointing right.
    const TLabel* h4 = TextStarting(d, QStringLiteral("H4="));
    const TLabel* h6 = TextStarting(d, QStringLiteral("H6="));
    const TLabel* h9 = TextStarting(d, QStringLiteral("H9="));
    ASSERT_TRUE(h4 && h6 && h9);
    EXPECT_NEAR(h4->X + M().TextWidth(h4->Text) + 2, x0 - 5 * (10 - 0.35) / k, 1e-9);
    EXPECT_NEAR(h6->X - 2, x0 + 5 * (12 - 0.45) / k, 1e-9);
    EXPECT_NEAR(h9->X - 2,
                x0 + 5 * ((12 - 0.45) + (v->GetLowerHeadLevel() - v->GetOutletFoundationDepth()) * -0.01) / k,
                1e-9);

    // With slope pitching the inlet's pitching top gets H3, pointing as H4 does; the slope and channel
    // pitching are drawn.
    Pitch(v, 0);
    Clear();
    v->DrawLongSection(M(), rect, 0, 0, 0.005, 0.005);
    d = Drawn();
    const TLabel* h3 = TextStarting(d, QStringLiteral("H3="));
    ASSERT_NE(h3, nullptr);
    EXPECT_EQ(h3->Text, levellabels::LevelText(QStringLiteral("H3"), v->GetUpperTopLevel()));
    EXPECT_LT(h3->X, x0 - 5 * 6);
    EXPECT_GT(d.Hatches, 0);
    EXPECT_TRUE(d.AllFinite());
}

TEST_F(BaseDrawingsTest, LongSectionBandEndsAtTheChannelPitchingOfAZeroGradient) {
    // A level pipe has its inlet on the left: the gradient row ends where the drawing ends, at the
    // inlet channel's 6 m beyond the left pipe end.
    TSheetVariant* v = V();
    v->Gradient = 0;
    v->SetInChannelPitching(0);
    TCadFrame rect;
    v->DrawLongSection(M(), rect, 0, 0, 0.005, 0.005);
    const TDrawn d = Drawn();
    const double x0 = 5 * 40 + 80, h = 2.5;
    auto vertical = [&](double x) {
        for (const TSeg& s : d.Lines)
            if (std::fabs(s.X1 - x) < 1e-9 && std::fabs(s.X2 - x) < 1e-9 &&
                std::fabs(s.Length() - (h + 10)) < 1e-9)
                return true;
        return false;
    };
    const double yBot = std::min(99.0, v->GetFoundationBottomLevel());
    EXPECT_NEAR(rect.Bottom, -5 * (106 - yBot) - 50 - 13 * h - 130, 1e-9);
    EXPECT_TRUE(vertical(x0 - 5 * (10 + 6)));
    EXPECT_TRUE(vertical(x0 + 5 * 12));
    EXPECT_FALSE(vertical(x0 - 5 * 10));
}

TEST_F(BaseDrawingsTest, LongSectionWithoutDesignPointsOrAxis) {
    TSheetVariant* v = V();
    TCadFrame rect{1, 2, 3, 4};
    Culvert->ClearFgSection();
    v->DrawLongSection(M(), rect, 10, 20, 0.005, 0.005);
    EXPECT_EQ(rect, (TCadFrame{10, 20, 10, 20}));
    EXPECT_TRUE(Drawn().Kinds.isEmpty());

    // A design section without its axis point: the error, with what was drawn before it kept.
    Culvert->AddFgSectionPoint(-15, 100, 0);
    Culvert->AddFgSectionPoint(-6, 106, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(6, 106, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(15, 100, 0);
    try {
        v->DrawLongSection(M(), rect, 10, 20, 0.005, 0.005);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Неверно задан проектный поперечник дороги"));
    }
    const TDrawn d = Drawn();
    EXPECT_NE(d.FindText(QStringLiteral("H1=106")), nullptr);
    EXPECT_NE(TextStarting(d, QStringLiteral("H9=")), nullptr);
}

// ---------------------------------------------------------------------------------------------- plan

TEST_F(BaseDrawingsTest, PlanFrameAxesAndTitle) {
    TSheetVariant* v = V();
    v->RecordPlanPitching = true;
    const double left = 100, top = 500, kh = 5, kv = 4, h = 2.5;
    TCadFrame rect;
    v->DrawPlan(M(), true, left, top, 0.005, 0.004, rect);
    TDrawn d = Drawn();
    // Length: the ground's 40 m each way; width: the wider head, 3.4.
    const double x0 = left + kh * 40 + 80, y0 = top - 35 - kv * 1.7;
    EXPECT_NEAR(rect.Left, left, Eps);
    EXPECT_NEAR(rect.Right, left + kh * 80 + 90, Eps);
    EXPECT_NEAR(rect.Bottom, top - kv * 3.4 - 50, Eps);
    EXPECT_NEAR(rect.Top, top, Eps);
    EXPECT_EQ(v->PlanPitching, QStringList{QStringLiteral("1 %1 %2 5 4").arg(x0).arg(y0)});
    const TLabel* title = d.FindText(QStringLiteral("План 1:200; 1:250"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->X, (rect.Left + rect.Right) / 2, Eps);
    EXPECT_NEAR(title->Y, top - h - 5, Eps);
    // The total length 10 above the plan's width, from the half head widths at the pipe ends.
    const TLabel* total = d.FindText(IntToStr(Round(v->GetTotalLength() * 1000)));
    ASSERT_NE(total, nullptr);
    EXPECT_NEAR(total->Y, y0 + kv * 1.7 + 11, Eps);
    EXPECT_EQ(LinesFrom(d, x0 - kh * 10, y0 + kv * 3.4 / 2).size(), 1u); // outlet head at the left
    EXPECT_EQ(LinesFrom(d, x0 + kh * 12, y0 + kv * 3.2 / 2).size(), 1u);
    // The road edges across the whole width at a square crossing.
    for (const double x : {x0 - kh * 6, x0 + kh * 6})
        EXPECT_EQ(LinesFrom(d, x, y0 - kv * 1.7).size(), 1u);
    EXPECT_TRUE(d.AllFinite());

    // Without the title: no caption, no total length, the pitching without notes.
    Clear();
    v->PlanPitching.clear();
    v->DrawPlan(M(), false, left, top, 0.005, 0.004, rect);
    d = Drawn();
    EXPECT_EQ(TextStarting(d, QStringLiteral("План")), nullptr);
    EXPECT_TRUE(d.Texts.empty());
    EXPECT_TRUE(v->PlanPitching.value(0).startsWith(QStringLiteral("0 ")));
}

TEST_F(BaseDrawingsTest, PlanWidthTakesTheSkewAllowance) {
    TSheetVariant* v = V();
    v->RecordPlanPitching = true;
    Pitch(v, 0);
    auto width = [&](double angle) {
        Culvert->PutAngle(float(angle));
        Clear();
        TCadFrame rect;
        v->DrawPlan(M(), true, 0, 0, 0.005, 0.005, rect);
        EXPECT_TRUE(Drawn().AllFinite());
        return (-rect.Bottom - 50) / 5;
    };
    // Square and 75 degrees: the widest of the zones, the ending's 6 m.
    EXPECT_NEAR(width(90), 6.0, 1e-9);
    EXPECT_NEAR(width(75), 6.0, 1e-9);
    EXPECT_NEAR(width(105), 6.0, 1e-9);
    // 60 degrees: room for the slope pitching (5.2 m wide) beside the heads.
    double dMax = 0;
    for (uint8_t side = 0; side < 2; ++side) {
        TCadPos a, b, c;
        v->GetPipeEndAtSide(a, b, c, side);
        dMax = std::max(dMax, std::fabs(c.X - b.X));
    }
    EXPECT_GT(dMax, 0);
    const double cot60 = 1 / std::tan(60 * std::numbers::pi / 180);
    EXPECT_NEAR(width(60), 2 * ((5.2 / 2 + dMax) / cot60 + 0.45), 1e-9);
    // A corrugated construction takes three pitching widths.
    Construction()->Corrugated = true;
    EXPECT_NEAR(width(60), 3 * 5.2, 1e-9);
    EXPECT_NEAR(width(75), 6.0, 1e-9);
}

TEST_F(BaseDrawingsTest, PlanHatchesTheEmbankmentBetweenRoadEdgeAndPitching) {
    TSheetVariant* v = V();
    v->RecordPlanPitching = true;
    TCadFrame rect;
    // Pipe ends about 11 m out: more than 15 mm beyond the road edges at 1:200, less at 1:1000.
    struct Case {
        double Scale;
        int Hatches;
    };
    for (const Case c : {Case{0.005, 4}, Case{0.001, 0}}) {
        SCOPED_TRACE(c.Scale);
        Clear();
        v->DrawPlan(M(), false, 0, 0, c.Scale, c.Scale, rect);
        EXPECT_EQ(Drawn().Hatches, c.Hatches);
    }
    Culvert->PutAngle(60);
    Clear();
    v->DrawPlan(M(), false, 0, 0, 0.005, 0.005, rect);
    EXPECT_EQ(Drawn().Hatches, 4);
}

// -------------------------------------------------------------------------- facade and cross-section

TEST_F(BaseDrawingsTest, FacadeAndCrossSectionFrames) {
    TSheetVariant* v = V();
    const double h = 2.5;
    TCadFrame rect;
    v->DrawInletFacade(M(), rect, 10, 300, 0.005);
    // Wall 0.12, structure 2.1 and head width 3.2 at 5 mm per metre with the margins of 30.
    EXPECT_NEAR(rect.Left, 10, Eps);
    EXPECT_NEAR(rect.Top, 300, Eps);
    EXPECT_NEAR(rect.Right, 10 + 5 * 3.2 + 60, Eps);
    EXPECT_NEAR(rect.Bottom, 300 - 5 * (0.12 + 2.1) - 60, Eps);
    TDrawn d = Drawn();
    EXPECT_EQ(d.TextList(), QStringList({"Фасад входного оголовка 1:200", "(насыпь не указана)"}));
    EXPECT_NEAR(d.Texts[0].X, (rect.Left + rect.Right) / 2, Eps);
    EXPECT_NEAR(d.Texts[0].Y, 300 - h - 2, Eps);
    EXPECT_NEAR(d.Texts[1].Y, 300 - 2 * h - 5, Eps);
    const double yg = rect.Bottom + 5 * 0.12 + 30;
    ASSERT_EQ(d.Lines.size(), 1u);
    EXPECT_NEAR(d.Lines[0].Y1, yg, Eps);
    EXPECT_NEAR(d.Lines[0].X2 - d.Lines[0].X1, rect.Right - rect.Left, Eps);
    EXPECT_EQ(d.Hatches, 1);

    Clear();
    v->DrawCrossSection(M(), rect, 10, 300, 0.01);
    // The structure and its foundation (0.6) scaled like the facade, margins 15 and 30.
    EXPECT_NEAR(rect.Right, 10 + 10 * 3.2 + 30, Eps);
    EXPECT_NEAR(rect.Bottom, 300 - 10 * (2.1 + 0.6) - 60, Eps);
    d = Drawn();
    EXPECT_EQ(d.TextList(), QStringList({"Поперечный разрез", "1:100"}));
    EXPECT_NEAR(d.Texts[1].Y, 300 - 2 * h - 5, Eps);
}

// ------------------------------------------------------------------------------ pitching works tables

namespace {

// Pitching works templates of our own in a temporary folder: the record of 708 bytes as one number and
// blank filler, and per table one part of one column whose width tells the tables apart.
class TWorksTemplates {
public:
    QTemporaryDir Dir;
    static constexpr const char* Names[] = {"InSlope",    "InChannel", "OutSlope",
                                            "OutChannel", "Total",     "Ending"};
    static constexpr int Widths[] = {10, 12, 14, 16, 18, 30};

    TWorksTemplates() {
        for (int i = 0; i < 6; ++i) {
            const QString base = Path(Names[i]);
            Write(base, QStringLiteral("[Fields]\nCount=4\nItem0=A,N,12,3\nItem1=P1,C,250\nItem2=P2,C,250\n"
                                       "Item3=P3,C,250\n"));
            Write(base.left(base.size() - 4) + QStringLiteral("_1.htf"),
                  QStringLiteral("[Columns]\nCount=1\nItem0=A,%1,0,0,Объем\n[HorizLines]\nCount=2\nItem0=1\n"
                                 "Item1=1\n[VertLines]\nCount=2\nItem0=1\nItem1=1\n[Captions]\nCount=1\n"
                                 "Item0=0,0,1,%2\n")
                      .arg(Widths[i])
                      .arg(QString::fromLatin1(Names[i])));
        }
    }
    QString Path(const char* name) const {
        return Dir.filePath(QString::fromLatin1(name) + QStringLiteral(".htf"));
    }
    static void Write(const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        QStringEncoder encoder("windows-1251");
        file.write(encoder.encode(text));
    }
};

// The sheet variant reading the templates above.
class TWorksVariant : public TSheetVariant {
public:
    using TSheetVariant::TSheetVariant;
    const TWorksTemplates* Templates = nullptr;
    QString GetInSlopePitchingTemplate() override { return Templates->Path("InSlope"); }
    QString GetInChannelPitchingTemplate() override { return Templates->Path("InChannel"); }
    QString GetOutSlopePitchingTemplate() override { return Templates->Path("OutSlope"); }
    QString GetOutChannelPitchingTemplate() override { return Templates->Path("OutChannel"); }
    QString GetPitchingTotalTemplate() override { return Templates->Path("Total"); }
    // Only the precast outlet channels have an ending.
    QString GetPitchingEndingTemplate() override {
        return OutChannelPitching() == 0 || OutChannelPitching() == 1 ? Templates->Path("Ending") : QString();
    }
    QString GetPitchingWorksStructure() override { return ReadTableFields(GetPitchingTotalTemplate()); }
};

// The sheet variant reading the templates the installation ships (data/Hats).
class TShippedVariant : public TSheetVariant {
public:
    using TSheetVariant::TSheetVariant;
    static QString Hats(const QString& name) {
        return qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/Hats/") + name;
    }
    static QString Zone(const char* prefix, int32_t type) {
        return Hats(QString::fromLatin1(prefix) + QString::number(type) + QStringLiteral(".htf"));
    }
    QString GetInSlopePitchingTemplate() override {
        return Zone("CulvertEffortPitchingInSlope", InSlopePitching());
    }
    QString GetInChannelPitchingTemplate() override {
        return Zone("CulvertEffortPitchingInChannel", InChannelPitching());
    }
    QString GetOutSlopePitchingTemplate() override {
        return Zone("CulvertEffortPitchingOutSlope", OutSlopePitching());
    }
    QString GetOutChannelPitchingTemplate() override {
        return Zone("CulvertEffortPitchingOutChannel", OutChannelPitching());
    }
    QString GetPitchingTotalTemplate() override {
        return Hats(QStringLiteral("CulvertEffortPitchingTotal.htf"));
    }
    QString GetPitchingEndingTemplate() override {
        return OutChannelPitching() <= 1 ? Hats(QStringLiteral("CulvertEffortPitchingEnding.htf"))
                                         : QString();
    }
    QString GetPitchingWorksStructure() override { return ReadTableFields(GetPitchingTotalTemplate()); }
};

} // namespace

TEST_F(BaseDrawingsTest, PitchingWorksTablesStackedUnderTheirCaption) {
    TWorksTemplates templates;
    Embankment(6);
    auto* v = static_cast<TWorksVariant*>(Culvert->GetVariants().AddVariant(
        [](TCulvertVariants* owner) { return std::make_unique<TWorksVariant>(owner); }));
    v->Templates = &templates;
    v->SetConstruction(Construction());
    v->PutChannel(C);
    v->SetHoleHeight(1.5);
    v->PatchSlopeRow = PatchRow;
    v->PatchEndingRow = [](TLibraryRow& row) {
        PutDouble(row, 20, 0.12); // the key of the layer rows
        PutDouble(row, 28, 0.5);
        PutDouble(row, 36, 6.0);
    };
    const double h = 2.5, left = 10, top = 20;

    struct Case {
        int32_t InSlope, InChannel, OutSlope, OutChannel;
        QStringList Tables;
        int Widest;
    };
    // Zone tables in the order inlet slope, inlet channel, outlet slope, outlet channel, then the
    // totals and, with outlet channel pitching, the ending. Each is 18 characters wide; the caption's
    // 36 are wider.
    const Case cases[] = {
        {0, 0, 0, 0, {"InSlope", "InChannel", "OutSlope", "OutChannel", "Total", "Ending"}, 18},
        {-1, 1, 2, -1, {"InChannel", "OutSlope", "Total"}, 18},
        {-1, -1, -1, 1, {"OutChannel", "Total", "Ending"}, 18},
        {2, -1, -1, 3, {"InSlope", "OutChannel", "Total"}, 18},
        {-1, -1, -1, -1, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Tables.join(' ').toStdString());
        v->SetInSlopePitching(c.InSlope);
        v->SetInChannelPitching(c.InChannel);
        v->SetOutSlopePitching(c.OutSlope);
        v->SetOutChannelPitching(c.OutChannel);
        Clear();
        TCadFrame rect;
        v->DrawPitchingWorksTable(M(), rect, left, top);
        const TDrawn d = Drawn();
        if (c.Tables.isEmpty()) {
            EXPECT_EQ(rect, (TCadFrame{left, top, left, top}));
            EXPECT_TRUE(d.Kinds.isEmpty());
            continue;
        }
        // Each table: its header caption and one record; each starts 3h under the one before.
        QStringList headers;
        std::vector<double> headerY;
        for (const TLabel& t : d.Texts)
            if (QStringList{"InSlope", "InChannel", "OutSlope", "OutChannel", "Total", "Ending"}.contains(
                    t.Text)) {
                headers << t.Text;
                headerY.push_back(t.Y);
            }
        EXPECT_EQ(headers, c.Tables);
        const double step = 3 * h + 2 * (h + 3);
        for (size_t i = 1; i < headerY.size(); ++i)
            EXPECT_NEAR(headerY[i - 1] - headerY[i], step, 1e-9);
        EXPECT_NEAR(rect.Left, left, Eps);
        EXPECT_NEAR(rect.Top, top, Eps);
        EXPECT_NEAR(rect.Bottom, top - double(c.Tables.size()) * step, 1e-9);
        // The caption, wider than the tables, starts at their left edge; the rectangle holds it.
        const TLabel* caption = d.FindText(QStringLiteral("Таблица объемов работ для укреплений"));
        ASSERT_NE(caption, nullptr);
        EXPECT_GT(36, c.Widest);
        EXPECT_NEAR(rect.Right, left + 36 * h, Eps);
        EXPECT_NEAR(caption->X, left + 36 * h / 2, Eps);
        EXPECT_NEAR(caption->Y, top - h, Eps);
    }
}

TEST_F(BaseDrawingsTest, PitchingWorksTablesOfTheShippedTemplatesAuditAsDxf) {
    Embankment(6);
    auto* v = static_cast<TShippedVariant*>(Culvert->GetVariants().AddVariant(
        [](TCulvertVariants* owner) { return std::make_unique<TShippedVariant>(owner); }));
    v->SetConstruction(Construction());
    v->PutChannel(C);
    v->SetHoleHeight(1.5);
    v->PatchSlopeRow = PatchRow;
    v->PatchEndingRow = [](TLibraryRow& row) {
        PutDouble(row, 20, 0.12); // the key of the layer rows
        PutDouble(row, 28, 0.5);
        PutDouble(row, 36, 6.0);
    };
    Pitch(v, 0);
    TCadFrame rect;
    v->DrawPitchingWorksTable(M(), rect, 0, 0);
    const TDrawn d = Drawn();
    EXPECT_NE(d.FindText(QStringLiteral("Таблица объемов работ для укреплений")), nullptr);
    EXPECT_GT(rect.Right, 0);
    EXPECT_LT(rect.Bottom, -50);
    EXPECT_GT(d.Lines.size(), 50u);
    ExpectDxfAudits(Drawing, QStringLiteral("pitching_works_tables"));
}

// --------------------------------------------------------------------------------------------- sheet

TEST_F(BaseDrawingsTest, FiveDrawingsOnOneSheetAuditAsDxf) {
    REQUIRE_EZDXF();
    TWorksTemplates templates;
    Embankment(6);
    Culvert->PutAngle(60);
    auto* v = static_cast<TWorksVariant*>(Culvert->GetVariants().AddVariant(
        [](TCulvertVariants* owner) { return std::make_unique<TWorksVariant>(owner); }));
    v->Templates = &templates;
    v->SetConstruction(Construction());
    v->PutChannel(C);
    v->SetHoleHeight(1.5);
    v->SetGradient(10);
    v->InletEnd = 16;
    v->OutletEnd = 16;
    v->PatchSlopeRow = PatchRow;
    v->PatchEndingRow = [](TLibraryRow& row) {
        PutDouble(row, 20, 0.12);
        PutDouble(row, 28, 0.5);
        PutDouble(row, 36, 6.0);
    };
    Pitch(v, 0);

    // Each drawing on a layer of its own, placed as a sheet places them.
    auto layer = [&](const char* name) {
        M().Layer = Drawing.Layers().AddLayer(QString::fromLatin1(name), 7, nullptr);
    };
    TCadFrame ls, plan, facade, section, works;
    layer("LONG");
    v->DrawLongSection(M(), ls, 0, 0, 0.005, 0.005);
    layer("PLAN");
    v->DrawPlan(M(), true, 0, ls.Bottom - 10, 0.005, 0.005, plan);
    layer("FACADE");
    v->DrawInletFacade(M(), facade, ls.Right + 10, 0, 0.01);
    layer("SECTION");
    v->DrawCrossSection(M(), section, facade.Right + 10, 0, 0.01);
    layer("WORKS");
    v->DrawPitchingWorksTable(M(), works, plan.Right + 10, plan.Top);
    EXPECT_LT(plan.Top, ls.Bottom);
    EXPECT_GT(works.Right, works.Left);
    EXPECT_TRUE(Drawn().AllFinite());

    QDir().mkpath(QStringLiteral("drawings"));
    const QString path = QDir(QStringLiteral("drawings")).absoluteFilePath(QStringLiteral("base_sheet.dxf"));
    Drawing.ExportDxf(path);
    const QJsonObject summary = dxftest::EzdxfSummary(path);
    EXPECT_EQ(summary["errors"].toArray(), QJsonArray());
    EXPECT_EQ(summary["fixes"].toArray(), QJsonArray());
    std::map<QString, int> counts;
    for (const QJsonValue& e : summary["entities"].toArray())
        ++counts[e.toObject()["layer"].toString() + QLatin1Char(' ') + e.toObject()["type"].toString()];
    QString actual;
    for (const auto& [key, n] : counts)
        actual += key + QLatin1Char(' ') + QString::number(n) + QLatin1Char('\n');
    dxftest::WriteBytes(QStringLiteral("drawings/base_sheet_summary.txt"), actual.toUtf8());
    const QString expected = QString::fromUtf8(
        dxftest::ReadBytes(qEnvironmentVariable("VELTA_SOURCE_DIR") +
                           QStringLiteral("/tests/culverts_model/fixtures/BaseSheetSummary.txt")));
    EXPECT_EQ(actual.toStdString(), expected.toStdString());
}
