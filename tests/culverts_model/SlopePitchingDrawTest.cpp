// The slope pitching drawings of a variant in plan (monolithic concrete, plates П-1 and ГП, the berm of a
// skewed crossing), the plan's pitching dispatch and the pitching in the longitudinal section, read back
// from the entities they make. The test family's pitching rows of hole size 1.5 get plausible widths,
// lengths, heights and slab counts at the offsets the drawings read (every other byte n of a row holds
// n).
#include "DrawingTestSupport.h"
#include "PitchingRowsFixture.h"
#include "VariantGeometryFixture.h"

#include "culverts/model/CulvertsDrawPrimitives.h"
#include "culverts/model/CulvertsGpSlopeBlocks.h"
#include "culverts/model/CulvertsTextClearance.h"
#include "orvicad/core/PosArray.h"
#include "orvicad/drawing/DwgInsBlock.h"
#include "qfc/SysUtils.h"
#include "support/TestSupport.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <map>

using namespace drawtest;
using namespace geometrytest;
using namespace pitchingrows;

namespace {

constexpr double Eps = 1e-9;

QVector<TCadPos> PointsOf(const TPosArray& points) {
    QVector<TCadPos> list;
    for (int32_t i = 0; i < points.RowCount(); ++i)
        list.append(points.GetPos(i));
    return list;
}

// The family's variant with knobs for the head sizes, the figures it hatched (the concrete fill drawn
// with a built-in pattern, so that no installation is needed) and, with Calls set, a record of the
// zone drawings the dispatch asked for instead of drawing them.
class TPitchVariant : public TKnobVariant {
public:
    using TKnobVariant::TKnobVariant;

    std::optional<double> InHeight, OutHeight, InSetback, OutSetback;
    QStringList* Calls = nullptr;
    QVector<QVector<TCadPos>> Fine, Coarse, Concrete;
    // The berm requests: notes flag, pipe end, strip length, direction into the embankment.
    QStringList Berms;

    double GetInletStructureHeight() override {
        return InHeight ? *InHeight : TKnobVariant::GetInletStructureHeight();
    }
    double GetOutletStructureHeight() override {
        return OutHeight ? *OutHeight : TKnobVariant::GetOutletStructureHeight();
    }
    double GetInletHeadSetback() override {
        return InSetback ? *InSetback : TKnobVariant::GetInletHeadSetback();
    }
    double GetOutletHeadSetback() override {
        return OutSetback ? *OutSetback : TKnobVariant::GetOutletHeadSetback();
    }
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        Concrete.append(PointsOf(outline));
        maker.Polyline(outline, true, 0);
        maker.Hatch(outline, 1, 0.4, 0);
    }
    void DrawBerm(TDwgMaker& maker, bool notes, double x0, double y0, double sx, double sy, double e,
                  double lm, double din, double x1, double x2, double k, double wa, double wb,
                  double angle) override {
        Berms.append(QStringLiteral("%1 %2 %3 %4").arg(notes).arg(e).arg(lm).arg(din));
        TKnobVariant::DrawBerm(maker, notes, x0, y0, sx, sy, e, lm, din, x1, x2, k, wa, wb, angle);
    }
    TDwgInsBlock* HatchFineArea(TDwgMaker& maker, const TPosArray& points) override {
        Fine.append(PointsOf(points));
        return TKnobVariant::HatchFineArea(maker, points);
    }
    TDwgInsBlock* HatchCoarseArea(TDwgMaker& maker, const TPosArray& points) override {
        Coarse.append(PointsOf(points));
        return TKnobVariant::HatchCoarseArea(maker, points);
    }

#define ZONE(Name, Label)                                                                                    \
    void Name(TDwgMaker& maker, bool notes, double x0, double y0, double sx, double sy) override {           \
        if (!Calls)                                                                                          \
            return TKnobVariant::Name(maker, notes, x0, y0, sx, sy);                                         \
        Calls->append(QStringLiteral(Label) + Args(notes, x0, y0, sx, sy));                                  \
    }
#define SLOPE(Name, Label)                                                                                   \
    void Name(TDwgMaker& maker, bool side, double x0, double y0, double sx, double sy, bool notes)           \
        override {                                                                                           \
        if (!Calls)                                                                                          \
            return TKnobVariant::Name(maker, side, x0, y0, sx, sy, notes);                                   \
        Calls->append(QStringLiteral(Label ":%1").arg(side) + Args(notes, x0, y0, sx, sy));                  \
    }
    ZONE(DrawChannelPitchingType0, "In0")
    ZONE(DrawChannelPitchingType1, "In1")
    ZONE(DrawChannelPitchingType2, "In2")
    ZONE(DrawInChannelRockFillInPlan, "In3")
    ZONE(DrawOutChannelPitchingType0, "Out0")
    ZONE(DrawOutChannelPitchingType1, "Out1")
    ZONE(DrawPitchingPlatesGP150, "Out2")
    ZONE(DrawOutChannelRockFillInPlan, "Out3")
    SLOPE(DrawPitchingConcreteOnStone, "Slope0")
    SLOPE(DrawPitchingPlatesP1, "Slope1")
    SLOPE(DrawPitchingPlatesGP, "Slope2")
#undef ZONE
#undef SLOPE

    // The arguments, written only when they differ from the ones every dispatch test passes.
    static QString Args(bool notes, double x0, double y0, double sx, double sy) {
        return notes && x0 == 10 && y0 == 20 && sx == 5 && sy == 4 ? QString() : QStringLiteral("?");
    }
};

class SlopePitchingDrawTest : public VariantFixture {
protected:
    TDrawing Drawing;
    std::unique_ptr<TDwgMaker> MakerPtr = std::make_unique<TDwgMaker>(&Drawing);
    double EndingDepth2 = 0.5;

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
    }

    // A variant of the family on the fixture's embankment (fill 6: toes at ±15, road edges at ±6 at
    // level 106), gradient 10, pipe ends 16 m left and right of the axis, no pitching yet.
    TPitchVariant* V() {
        Embankment(6);
        auto* v = static_cast<TPitchVariant*>(Culvert->GetVariants().AddVariant(
            [](TCulvertVariants* owner) { return std::make_unique<TPitchVariant>(owner); }));
        v->SetConstruction(Construction());
        v->PutChannel(C);
        v->SetHoleHeight(1.5);
        v->SetGradient(10);
        v->InletEnd = 16;
        v->OutletEnd = 16;
        v->SetInSlopePitching(-1);
        v->SetOutSlopePitching(-1);
        v->SetInChannelPitching(-1);
        v->SetOutChannelPitching(-1);
        v->PatchSlopeRow = PatchRow;
        v->PatchEndingRow = [this](TLibraryRow& row) {
            PutDouble(row, 20, 1.0);
            PutDouble(row, 28, EndingDepth2);
            PutDouble(row, 36, 6.0);
        };
        return v;
    }

    // Polylines of four points, closed: outlines, cards, slabs and plates.
    static std::vector<TPoly> Quads(const TDrawn& d) {
        std::vector<TPoly> quads;
        for (const TPoly& p : d.Polys)
            if (p.Closed && p.Points.size() == 4)
                quads.push_back(p);
        return quads;
    }
};

} // namespace

// ---------------------------------------------------------------------------------------- dispatch

TEST_F(SlopePitchingDrawTest, DispatchDrawsTheZonesInOrderByType) {
    TPitchVariant* v = V();
    QStringList calls;
    v->Calls = &calls;
    v->DrawPlanPitching(M(), true, 10, 20, 5, 4);
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_TRUE(Drawn().Kinds.isEmpty());

    struct Case {
        int32_t InChannel, InSlope, OutChannel, OutSlope;
        double Gradient;
        QStringList Calls;
    };
    // The inlet slope lies at the +x end (Side true) only when the water flows to -x.
    const Case cases[] = {
        {0, 0, 0, 0, 10, {"In0", "Slope0:1", "Out0", "Slope0:0"}},
        {1, 1, 1, 1, 0, {"In1", "Slope1:0", "Out1", "Slope1:1"}},
        {2, 2, 2, 2, -5, {"In2", "Slope2:0", "Out2", "Slope2:1"}},
        {3, -1, 3, -1, 10, {"In3", "Out3"}},
        {-1, 2, -1, 0, 10, {"Slope2:1", "Slope0:0"}},
        {4, 3, -2, 5, 10, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Calls.join(' ').toStdString());
        v->SetInChannelPitching(c.InChannel);
        v->SetInSlopePitching(c.InSlope);
        v->SetOutChannelPitching(c.OutChannel);
        v->SetOutSlopePitching(c.OutSlope);
        v->Gradient = c.Gradient;
        calls.clear();
        v->DrawPlanPitching(M(), true, 10, 20, 5, 4);
        EXPECT_EQ(calls, c.Calls);
    }
    // The inlet channel lies beyond the +x end of a rising pipe, at the -x end of a level one.
    v->Calls = nullptr;
    v->SetInSlopePitching(-1);
    v->SetOutChannelPitching(-1);
    v->SetOutSlopePitching(-1);
    for (double gradient : {10.0, 0.0}) {
        SCOPED_TRACE(gradient);
        v->Gradient = gradient;
        v->SetInChannelPitching(0);
        Clear();
        v->DrawPlanPitching(M(), false, 0, 0, 10, 10);
        const TDrawn d = Drawn();
        ASSERT_FALSE(d.Polys.empty());
        const double side = gradient > 0 ? 1 : -1;
        for (const TPoly& p : d.Polys)
            for (const TCadPos& q : p.Points)
                EXPECT_GT(side * q.X, 150);
    }
}

// ---------------------------------------------------------------------- monolithic slope and berm

TEST_F(SlopePitchingDrawTest, ConcreteSlopeAndTheBermByCrossingAngle) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    auto draw = [&](double angle, bool side, bool notes = true) {
        Clear();
        Culvert->PutAngle(float(angle));
        v->DrawPitchingConcreteOnStone(M(), side, 0, 0, 10, 10, notes);
        return Drawn();
    };
    // Square: the pitching is a rectangle of the inlet width 5.0 from the head top up to A; no berm.
    TDrawn d = draw(90, true);
    TCadPos a, b, c;
    v->GetPipeEndAtSide(a, b, c, 1);
    ASSERT_FALSE(d.Polys.empty());
    const TPoly& outline = d.Polys[0];
    ASSERT_EQ(outline.Points.size(), 4u);
    EXPECT_NEAR(outline.Points[0].X, 10 * a.X, Eps);
    EXPECT_NEAR(outline.Points[0].Y, 25, Eps);
    EXPECT_NEAR(outline.Points[1].X, 10 * a.X, Eps);
    EXPECT_NEAR(outline.Points[1].Y, -25, Eps);
    EXPECT_NEAR(outline.Points[2].X, 10 * b.X, Eps);
    EXPECT_NEAR(outline.Points[3].X, 10 * b.X, Eps);
    EXPECT_EQ(d.Hatches, 0);
    EXPECT_FALSE(d.Kinds.contains('?'));
    EXPECT_NE(d.FindText(QStringLiteral("Монолитный бетон B20 толщиной 8 см")), nullptr);
    EXPECT_NE(d.FindText(QStringLiteral("на щебне 10 см")), nullptr);
    EXPECT_NE(d.FindText(QStringLiteral("5000")), nullptr);
    // Within 20 degrees of square: still no berm.
    d = draw(75, true);
    EXPECT_EQ(d.Hatches, 0);
    EXPECT_FALSE(d.Kinds.contains('?'));
    // The width along the road: 5.0 / sin 75.
    EXPECT_NE(d.FindText(FloatToStr(double(Round(5000 / std::sin(75 * std::numbers::pi / 180))))), nullptr);
    // At 65 degrees the berm: the faces hatched, the angle arc and its text, the slope of the berm.
    d = draw(65, true);
    EXPECT_GT(d.Hatches, 0);
    EXPECT_EQ(d.Kinds.count('?'), 1); // the arc
    EXPECT_NE(d.FindText(QStringLiteral("25°")), nullptr);
    EXPECT_NE(d.FindText(QStringLiteral("1:1.5")), nullptr);
    EXPECT_TRUE(d.AllFinite());
    // The berm's name only where the embankment lies at +x from the pipe end (side 0).
    EXPECT_EQ(d.FindText(QStringLiteral("Присыпная берма")), nullptr);
    d = draw(115, false);
    EXPECT_NE(d.FindText(QStringLiteral("25°")), nullptr);
    EXPECT_NE(d.FindText(QStringLiteral("Присыпная берма")), nullptr);
    // Without notes: outlines, lines and hatches only; the berm is still drawn.
    const TDrawn withNotes = draw(65, false);
    d = draw(65, false, false);
    EXPECT_TRUE(d.Texts.empty());
    EXPECT_FALSE(d.Kinds.contains('?'));
    EXPECT_EQ(d.Hatches, withNotes.Hatches);
    EXPECT_LT(d.Lines.size(), withNotes.Lines.size());
    EXPECT_EQ(d.Polys.size(), withNotes.Polys.size());
    // A corrugated-steel construction never gets the berm.
    Construction()->Corrugated = true;
    d = draw(65, true);
    EXPECT_EQ(d.Hatches, 0);
    EXPECT_EQ(d.FindText(QStringLiteral("25°")), nullptr);
    Construction()->Corrugated = false;
}

// The width of the slope along the road (5.0 m at the inlet, 10 sheet units a metre: from -25 to 25 across the
// axis) has its dimension line 10 beyond the slope's upper end A, outward, and its number 1 before the line
// (at 90 degrees the number reads up the sheet: 1 left of the line), centred on the axis. A plate grid drawn before it (lines across the dimension line every 2 units from -24 to 24, 6
// either side of it) leaves the number no room along the line on either side: the number goes past an end of
// its line, its near end 1 beyond it (its middle 1 and half its length beyond), on the same side of the line,
// and the line is carried on from that end to under the number's far end.
TEST_F(SlopePitchingDrawTest, ASlopesWidthNumberAGridLeavesNoRoomGoesPastItsLinesEnd) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    Culvert->PutAngle(90);
    TCadPos a, b, c;
    v->GetPipeEndAtSide(a, b, c, 1);
    // Outward: from the slope's lower end B to its upper end A.
    const double line = 10 * a.X + (a.X > b.X ? 10 : -10);
    v->DrawPitchingConcreteOnStone(M(), true, 0, 0, 10, 10, true);
    const TDrawn clear = Drawn();
    const TLabel* free = clear.FindText(QStringLiteral("5000"));
    ASSERT_NE(free, nullptr);
    EXPECT_NEAR(free->X, line - 1, Eps);
    EXPECT_NEAR(free->Y, 0, Eps);
    EXPECT_NEAR(free->AngleDeg, 90, Eps);

    Clear();
    for (int i = -12; i <= 12; ++i)
        M().Line(line - 6, 2 * i, line + 6, 2 * i);
    v->DrawPitchingConcreteOnStone(M(), true, 0, 0, 10, 10, true);
    const TDrawn d = Drawn();
    const TLabel* past = d.FindText(QStringLiteral("5000"));
    ASSERT_NE(past, nullptr);
    const double w = culvertsheet::MeasuredTextWidth(M(), QStringLiteral("5000"));
    EXPECT_NEAR(past->X, line - 1, Eps);
    EXPECT_NEAR(std::fabs(past->Y), 25 + 1 + w / 2, Eps);
    const double side = past->Y > 0 ? 1 : -1;
    const bool carried = std::any_of(d.Lines.begin(), d.Lines.end(), [&](const TSeg& l) {
        return std::fabs(l.X1 - line) < Eps && std::fabs(l.X2 - line) < Eps && std::fabs(l.Y1 - 25 * side) < Eps &&
               std::fabs(l.Y2 - side * (25 + 1 + w)) < Eps;
    });
    EXPECT_TRUE(carried) << "no line carried on from the dimension line's end to under the number";
}

TEST_F(SlopePitchingDrawTest, ConcreteSlopeTakesTheHeadValuesOfItsEnd) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    Culvert->PutAngle(90);
    // Width of the outline (sheet units at scale 10) and its x, for side false.
    auto outline = [&]() {
        Clear();
        v->DrawPitchingConcreteOnStone(M(), false, 0, 0, 10, 10, false);
        const TDrawn d = Drawn();
        EXPECT_FALSE(d.Polys.empty());
        return d.Polys.empty() ? TPoly{} : d.Polys[0];
    };
    // A level pipe: side false is the inlet at -x, with the inlet's width 5.0.
    v->Gradient = 0;
    TPoly p = outline();
    EXPECT_NEAR(p.Points[0].Y - p.Points[1].Y, 50, Eps);
    EXPECT_LT(p.Points[0].X, 0);
    // A rising pipe: side false is the outlet, with the outlet's width 5.2.
    v->Gradient = 10;
    p = outline();
    EXPECT_NEAR(p.Points[0].Y - p.Points[1].Y, 52, Eps);
    EXPECT_LT(p.Points[0].X, 0);
    // The strips beside the head start at the pipe end (-16) and run 0.35 + 0.4 m (inlet) into the
    // embankment.
    v->Gradient = 0;
    Clear();
    v->DrawPitchingConcreteOnStone(M(), false, 0, 0, 10, 10, false);
    const std::vector<TPoly> quads = Quads(Drawn());
    ASSERT_GE(quads.size(), 6u);
    EXPECT_NEAR(quads[4].Points[0].X, -160, Eps);
    EXPECT_NEAR(quads[4].Points[0].Y, 10 * (3.2 + 0.6) / 2, Eps);
    EXPECT_NEAR(quads[4].Points[2].X, -160 + 7.5, Eps);
}

TEST_F(SlopePitchingDrawTest, EverySlopeDrawingRequestsTheBermAlsoWithoutNotes) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(0);
    v->SetOutSlopePitching(0);
    Culvert->PutAngle(65);
    v->DrawPitchingConcreteOnStone(M(), true, 0, 0, 10, 10, false);
    v->DrawPitchingPlatesP1(M(), true, 0, 0, 10, 10, false);
    v->DrawPitchingPlatesGP(M(), false, 0, 0, 10, 10, false);
    // The inlet at +16 (setback 0.35 and the end margin 0.4, into the embankment at -x); П-1 moves the
    // pipe end by its overhang; ГП has no strip, and the outlet lies at -16.
    ASSERT_EQ(v->Berms.size(), 3);
    EXPECT_EQ(v->Berms[0], QStringLiteral("0 16 0.75 -1"));
    EXPECT_TRUE(v->Berms[1].startsWith(QStringLiteral("0 15.")));
    EXPECT_TRUE(v->Berms[1].endsWith(QStringLiteral(" 0.75 -1")));
    EXPECT_EQ(v->Berms[2], QStringLiteral("0 -16 0 1"));
    const TDrawn d = Drawn();
    EXPECT_TRUE(d.Texts.empty());
    EXPECT_FALSE(d.Kinds.contains('?'));
    EXPECT_GT(d.Hatches, 0);
}

// --------------------------------------------------------------------------------------- plates П-1

TEST_F(SlopePitchingDrawTest, PlatesP1CardsByRemainder) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(1);
    Culvert->PutAngle(90);
    // A level head top (no structure height) makes a card 1.5 m long in plan. The inlet's widths: W1 =
    // 5.3 - 0.5, overall 3.6, head 3.2 + 0.6: one plate of 0.5 across a card, filling triangles of
    // 0.1 m.
    v->InHeight = 0;
    struct Case {
        double Setback;
        int32_t Cards;
        bool Overhang;
    };
    const Case cases[] = {
        {2.6, 2, false}, // 3.0 m: two whole cards, no remainder
        {3.8, 3, true},  // 4.2 m: the rest 1.2 is above 2/3 of a card: a third card and 0.3 m overhang
        {3.4, 3, true},  // 3.8 m: a part card of 2/3 (1.0 m) and 0.2 m overhang
        {2.8, 3, true},  // 3.2 m: a part card of 1/3 (0.5 m) and 0.3 m overhang
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Setback);
        v->InSetback = c.Setback;
        Clear();
        v->DrawPitchingPlatesP1(M(), true, 0, 0, 10, 10, false);
        const TDrawn d = Drawn();
        EXPECT_TRUE(d.AllFinite());
        // Two filling triangles per card, and the overhang band.
        EXPECT_EQ(d.Hatches, 2 * c.Cards + (c.Overhang ? 1 : 0));
        if (c.Overhang) {
            // The last hatch is the overhang: centred on the axis, beyond the head (x 16 - 0.4 - setback).
            const TEntityCollection& entities = Drawing.ModelSpace()->Entities();
            TDwgInsBlock* last = nullptr;
            for (int32_t i = 0; i < entities.Count(); ++i)
                if (auto* ins = dynamic_cast<TDwgInsBlock*>(entities.GetEntity(i)))
                    last = ins;
            ASSERT_NE(last, nullptr);
            EXPECT_NEAR(last->InsertPoint().Y, 0, 1e-9);
            EXPECT_LT(last->InsertPoint().X, 10 * (16 - 0.4 - c.Setback));
        }
    }
}

TEST_F(SlopePitchingDrawTest, PlatesP1AtAnAlmostSquareCrossingCutsNoJoint) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(1);
    auto draw = [&](double angle) {
        Clear();
        Culvert->PutAngle(float(angle));
        v->DrawPitchingPlatesP1(M(), true, 0, 0, 10, 10, true);
        return Drawn();
    };
    const TDrawn square = draw(90);
    const TDrawn almost = draw(90.000001);
    EXPECT_TRUE(square.AllFinite());
    ASSERT_EQ(almost.Lines.size(), square.Lines.size());
    for (size_t i = 0; i < square.Lines.size(); ++i) {
        EXPECT_NEAR(almost.Lines[i].X1, square.Lines[i].X1, 1e-4);
        EXPECT_NEAR(almost.Lines[i].Y2, square.Lines[i].Y2, 1e-4);
    }
    // The labels and the width of the slope above the head (5.0 at the inlet).
    EXPECT_NE(square.FindText(QStringLiteral("Монолитный бетон B20")), nullptr);
    EXPECT_NE(square.FindText(QStringLiteral("толщиной 8 см")), nullptr);
    EXPECT_NE(square.FindText(QStringLiteral("Плиты П-1 на щебне 10 см")), nullptr);
    EXPECT_NE(square.FindText(QStringLiteral("5000")), nullptr);
    // A skewed crossing cuts the joints that meet the skew line and shortens the along joints there;
    // everything stays finite and the berm appears at 60 degrees.
    const TDrawn skew = draw(60);
    EXPECT_TRUE(skew.AllFinite());
    EXPECT_NE(skew.FindText(QStringLiteral("30°")), nullptr);
    // Without notes: no text, no arc.
    Clear();
    v->DrawPitchingPlatesP1(M(), true, 0, 0, 10, 10, false);
    EXPECT_TRUE(Drawn().Texts.empty());
    EXPECT_FALSE(Drawn().Kinds.contains('?'));
}

// The lower label's shelf spans its own text, "Плиты П-1 на щебне 10 см", not the shorter upper one's: at the
// outlet (the slope running left) its leaders leave from the shelf's right end, which must lie past the
// text's end, not under its letters.
TEST_F(SlopePitchingDrawTest, PlatesP1LowerShelfSpansItsOwnText) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(1);
    v->SetOutSlopePitching(1);
    const QString label = QStringLiteral("Плиты П-1 на щебне 10 см");
    const double width = M().TextWidth(label);
    ASSERT_GT(width, M().TextWidth(QStringLiteral("Монолитный бетон B20")) + 1);
    for (const bool side : {true, false}) {
        Clear();
        v->DrawPitchingPlatesP1(M(), side, 0, 0, 10, 10, true);
        const TDrawn d = Drawn();
        const TLabel* text = d.FindText(label);
        ASSERT_NE(text, nullptr) << side;
        const TSeg* shelf = nullptr;
        for (const TSeg& l : d.Lines)
            if (std::fabs(l.Y1 - (text->Y - 1)) < 1e-9 && std::fabs(l.Y2 - l.Y1) < 1e-9 &&
                std::fabs(std::min(l.X1, l.X2) - text->X) < 1e-9)
                shelf = &l;
        ASSERT_NE(shelf, nullptr) << side;
        EXPECT_NEAR(std::fabs(shelf->X2 - shelf->X1), width, 1e-9) << side;
        // Every leader to the label ends on an end of its shelf.
        int32_t leaders = 0;
        for (const TSeg& l : d.Lines) {
            if (&l == shelf || std::fabs(l.Y2 - (text->Y - 1)) > 1e-9 || std::fabs(l.Y1 - l.Y2) < 1e-9)
                continue;
            ++leaders;
            EXPECT_TRUE(std::fabs(l.X2 - shelf->X1) < 1e-9 || std::fabs(l.X2 - shelf->X2) < 1e-9) << side;
        }
        EXPECT_GT(leaders, 0) << side;
    }
}

// ----------------------------------------------------------------------------------------- plates ГП

TEST_F(SlopePitchingDrawTest, PlatesGPRowsByWidth) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(2);
    Culvert->PutAngle(90);
    auto plates = [&](double width) {
        v->PatchSlopeRow = [width](TLibraryRow& row, int32_t type) {
            PatchRow(row, type);
            if (type == 2)
                PutDouble(row, 36, width);
        };
        Clear();
        v->DrawPitchingPlatesGP(M(), true, 0, 0, 10, 10, true);
        const TDrawn d = Drawn();
        EXPECT_TRUE(d.AllFinite());
        std::vector<double> across;
        for (const TPoly& p : Quads(d))
            across.push_back(std::fabs(p.Points[2].Y - p.Points[0].Y));
        return std::make_pair(d, across);
    };
    // 6.0 m over the overall 3.6: one plate of 2.4 across the extra width, none per side: only half
    // rows of 1.2 plates, both sides.
    auto [d, across] = plates(6.0);
    ASSERT_FALSE(across.empty());
    EXPECT_EQ(across.size() % 2, 0u);
    for (double w : across)
        EXPECT_NEAR(w, 12, 1e-9);
    EXPECT_NE(d.FindText(QStringLiteral("6000")), nullptr);
    EXPECT_NE(d.FindText(QStringLiteral("Монолитный бетон B20")), nullptr);
    // 8.4 m: one 2.4 plate per side, the rows of 2.4 come in.
    std::tie(d, across) = plates(8.4);
    EXPECT_NE(std::find_if(across.begin(), across.end(), [](double w) { return std::fabs(w - 24) < 1e-9; }),
              across.end());
    // The monolithic part reaches A: an open polyline ending at the upper end of the pitching.
    TCadPos a, b, c;
    v->GetPipeEndAtSide(a, b, c, 1);
    bool open = false;
    for (const TPoly& p : d.Polys)
        if (!p.Closed && p.Points.size() == 4) {
            open = true;
            EXPECT_NEAR(p.Points[1].X, 10 * a.X, Eps);
            EXPECT_NEAR(p.Points[1].Y, 42, Eps);
        }
    EXPECT_TRUE(open);
}

// The works count the ГП plates the plan draws on a slope: as many squares of 2.4 m and single plates of
// 1.2 m (24 and 12 sheet units across at 10 units a metre) as the drawing lays, on both sides, whatever
// the slope's width; a width that takes no 2.4 m plate a side lays only single plates.
TEST_F(SlopePitchingDrawTest, TheWorksCountThePlatesGpTheSlopeDraws) {
    TPitchVariant* v = V();
    v->SetInSlopePitching(2);
    Culvert->PutAngle(90);
    for (double width : {6.0, 8.4, 9.6, 13.2}) {
        v->PatchSlopeRow = [width](TLibraryRow& row, int32_t type) {
            PatchRow(row, type);
            if (type == 2)
                PutDouble(row, 36, width);
        };
        Clear();
        v->DrawPitchingPlatesGP(M(), true, 0, 0, 10, 10, false);
        int64_t big = 0, small = 0;
        for (const TPoly& p : Quads(Drawn())) {
            const double across = std::fabs(p.Points[2].Y - p.Points[0].Y);
            big += std::fabs(across - 24) < 1e-9;
            small += std::fabs(across - 12) < 1e-9;
        }
        const TGpBlockCount counted = GpSlopeBlocks(*v, true);
        EXPECT_GT(big + small, 0) << width;
        EXPECT_EQ(counted.Big, big) << width;
        EXPECT_EQ(counted.Small, small) << width;
        if (width < 8.3)
            EXPECT_EQ(counted.Big, 0) << width;
        else
            EXPECT_GT(counted.Big, 0) << width;
    }
}

// ------------------------------------------------------------------------------ long section

TEST_F(SlopePitchingDrawTest, LongSectionInletLayerByHand) {
    TPitchVariant* v = V();
    v->SetInChannelPitching(0);
    v->DrawChannelPitchingInLongSection(M(), 0, 0, 10, 10);
    // Gradient 10: the inlet is the +x end at slope distance 16; the layer 6.0 m long and 0.08 thick
    // under the channel line; the base 0.1 under it.
    const double s = 0.01, r = std::sqrt(1 + s * s);
    auto line = [&](double dist, double below) {
        return TCadPos{10 * (dist / r + below * s / r), 10 * (100 + s * dist / r - below / r)};
    };
    ASSERT_EQ(v->Fine.size(), 1);
    const QVector<TCadPos> expected = {line(16, 0), line(22, 0), line(22, 0.08), line(16, 0.08)};
    ASSERT_EQ(v->Fine[0].size(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v->Fine[0][i].X, expected[i].X, 1e-9);
        EXPECT_NEAR(v->Fine[0][i].Y, expected[i].Y, 1e-9);
    }
    ASSERT_EQ(v->Concrete.size(), 1);
    EXPECT_NEAR(v->Concrete[0][0].X, line(16, 0.18).X, 1e-9);
    EXPECT_NEAR(v->Concrete[0][1].Y, line(22, 0.18).Y, 1e-9);
    EXPECT_NE(Drawn().FindText(QStringLiteral("6000")), nullptr);
    EXPECT_TRUE(v->Coarse.empty());
}

TEST_F(SlopePitchingDrawTest, LongSectionSidesAndZonesWithoutPitching) {
    TPitchVariant* v = V();
    // Nothing pitched: nothing drawn by either operation.
    v->DrawChannelPitchingInLongSection(M(), 0, 0, 10, 10);
    v->DrawSlopePitchingInLongSection(M(), 0, 0, 10, 10);
    EXPECT_TRUE(Drawn().Kinds.isEmpty());

    // A level pipe takes the sign -1: the inlet at negative distance, side 0 with the inlet slope type.
    v->Gradient = 0;
    v->SetInChannelPitching(1);
    v->SetInSlopePitching(1);
    v->DrawChannelPitchingInLongSection(M(), 0, 0, 10, 10);
    ASSERT_EQ(v->Fine.size(), 1);
    EXPECT_NEAR(v->Fine[0][0].X, -160, 1e-9);
    EXPECT_NEAR(v->Fine[0][1].X, -220, 1e-9);
    v->Fine.clear();
    v->DrawSlopePitchingInLongSection(M(), 0, 0, 10, 10);
    ASSERT_EQ(v->Fine.size(), 1);
    for (const TCadPos& p : v->Fine[0])
        EXPECT_LT(p.X, 0);
    // The layer runs from A down the slope to B, along the head top to C' and back under it; its base
    // is a second figure of six points.
    TCadPos a, b, c;
    v->GetPipeEndAtSide(a, b, c, 0);
    EXPECT_NEAR(v->Fine[0][0].X, 10 * a.X, 1e-9);
    EXPECT_NEAR(v->Fine[0][1].X, 10 * b.X, 1e-9);
    EXPECT_NEAR(v->Fine[0][2].X, 10 * (c.X + 0.4), 1e-9);
    EXPECT_EQ(v->Fine[0].size(), 6);
    ASSERT_EQ(v->Concrete.size(), 2);
    EXPECT_EQ(v->Concrete[1].size(), 6);
    // A rising pipe puts the same inlet slope at side 1.
    v->Gradient = 10;
    v->Fine.clear();
    v->DrawSlopePitchingInLongSection(M(), 0, 0, 10, 10);
    ASSERT_EQ(v->Fine.size(), 1);
    for (const TCadPos& p : v->Fine[0])
        EXPECT_GT(p.X, 0);
}

// The pitching height's dimension stands square to its extension lines, so it measures what it prints:
// on a level pipe the head top is level and the height is A's rise above B.
TEST_F(SlopePitchingDrawTest, LongSectionSlopeHeightDimensionMeasuresTheHeight) {
    TPitchVariant* v = V();
    v->Gradient = 0;
    v->SetInSlopePitching(1);
    TCadPos a, b, c;
    v->GetPipeEndAtSide(a, b, c, 0);
    const double height = a.Y - b.Y;
    ASSERT_GT(height, 0.5);
    v->DrawSlopePitchingInLongSection(M(), 0, 0, 10, 10);
    const TDrawn d = Drawn();
    ASSERT_NE(d.FindText(QString::number(std::round(height * 1000))), nullptr);
    // The extension lines run outward (to -x at side 0) from B and from A to one abscissa; the dimension
    // line between them, 1 back, is upright and as long as the height at 1:100.
    std::vector<TSeg> fromB, fromA;
    for (const TSeg& l : d.Lines) {
        if (std::fabs(l.Y1 - l.Y2) < Eps && std::fabs(l.X1 - 10 * b.X) < Eps &&
            std::fabs(l.Y1 - 10 * b.Y) < Eps)
            fromB.push_back(l);
        if (std::fabs(l.Y1 - l.Y2) < Eps && std::fabs(l.X1 - 10 * a.X) < Eps &&
            std::fabs(l.Y1 - 10 * a.Y) < Eps)
            fromA.push_back(l);
    }
    ASSERT_EQ(fromB.size(), 1u);
    ASSERT_EQ(fromA.size(), 1u);
    EXPECT_LT(fromB[0].X2, 10 * a.X);
    EXPECT_NEAR(fromA[0].X2, fromB[0].X2, 1e-9);
    bool measured = false;
    for (const TSeg& l : d.Lines)
        measured = measured || (std::fabs(l.X1 - (fromB[0].X2 + 1)) < 1e-9 && std::fabs(l.X2 - l.X1) < 1e-9 &&
                                std::fabs(std::fabs(l.Y2 - l.Y1) - 10 * height) < 1e-9);
    EXPECT_TRUE(measured);
}

TEST_F(SlopePitchingDrawTest, LongSectionOutletEndings) {
    TPitchVariant* v = V();
    v->SetOutChannelPitching(0);
    // Without stone fill (D2 = 0): the layer with its 1:1.5 ending, no trench, no dimension.
    EndingDepth2 = 0;
    v->DrawChannelPitchingInLongSection(M(), 0, 0, 10, 10);
    TDrawn d = Drawn();
    EXPECT_TRUE(d.Texts.empty());
    EXPECT_TRUE(d.Lines.empty());
    EXPECT_TRUE(v->Coarse.empty());
    ASSERT_EQ(v->Fine.size(), 1);
    ASSERT_EQ(v->Fine[0].size(), 6);
    // q0 at the outlet end (-16), q1 8.0 m further out, q2 down the ending: 1.5 out and 1.0 down.
    const double s = 0.01, r = std::sqrt(1 + s * s);
    EXPECT_NEAR(v->Fine[0][0].X, -160 / r, 1e-9);
    EXPECT_NEAR(v->Fine[0][1].X, -240 / r, 1e-9);
    EXPECT_NEAR(v->Fine[0][2].X - v->Fine[0][1].X, 10 * (-1.5 / r + s / r), 1e-9);
    EXPECT_TRUE(d.AllFinite());

    // With stone fill: the trench triangle, the fill, the depths, the length, the trench width and
    // the two slope marks.
    Clear();
    EndingDepth2 = 0.5;
    v->Fine.clear();
    v->DrawChannelPitchingInLongSection(M(), 0, 0, 10, 10);
    d = Drawn();
    EXPECT_EQ(v->Coarse.size(), 1);
    for (const char* text : {"500", "1000", "8000", "3000"})
        EXPECT_NE(d.FindText(QString::fromLatin1(text)), nullptr) << text;
    EXPECT_EQ(d.TextList().count(QStringLiteral("1:1.5")), 2);
    EXPECT_TRUE(d.AllFinite());

    // Rock fill: lengthened by 1.5 x (0.1 + 0.3) and closed at 1:1.5; no trench.
    Clear();
    v->Fine.clear();
    v->Coarse.clear();
    v->SetOutChannelPitching(3);
    v->DrawChannelPitchingInLongSection(M(), 0, 0, 10, 10);
    d = Drawn();
    EXPECT_TRUE(v->Fine.empty());
    ASSERT_EQ(v->Coarse.size(), 1);
    EXPECT_NEAR(v->Coarse[0][1].X, -10 * (16 + 8 + 0.6) / r, 1e-9);
    EXPECT_NEAR(v->Coarse[0][2].X - v->Coarse[0][1].X, 10 * (1.5 * 0.3 + 0.3 * s) / r, 1e-9);
    EXPECT_NE(d.FindText(QStringLiteral("300")), nullptr);
    EXPECT_EQ(d.TextList().count(QStringLiteral("1:1.5")), 1);
}

// ------------------------------------------------------------------------ failures, degenerate input, DXF

TEST_F(SlopePitchingDrawTest, AFailedLookupEndsTheDrawingWithItsMessage) {
    TPitchVariant* v = V();
    v->SetInChannelPitching(0);
    v->SetInSlopePitching(0);
    v->SetOutChannelPitching(0);
    v->SetOutSlopePitching(0);
    // The ending row fails after the inlet channel has been drawn.
    v->PatchEndingRow = [](TLibraryRow&) { throw Exception(QStringLiteral("Неверно задан тип укрепления")); };
    EXPECT_EQ(testsupport::ErrorOf([&] { v->DrawChannelPitchingInLongSection(M(), 0, 0, 10, 10); }),
              "Неверно задан тип укрепления");
    EXPECT_EQ(v->Fine.size(), 1);
    // No pitching row for two holes of 1.5 m.
    v->SetHoleCount(2);
    v->SetHoleHeight(1.5);
    const std::function<void()> drawings[] = {
        [&] { v->DrawPitchingConcreteOnStone(M(), true, 0, 0, 10, 10, true); },
        [&] { v->DrawPitchingPlatesP1(M(), false, 0, 0, 10, 10, true); },
        [&] { v->DrawPitchingPlatesGP(M(), true, 0, 0, 10, 10, true); },
        [&] { v->DrawSlopePitchingInLongSection(M(), 0, 0, 10, 10); },
        [&] { v->DrawPlanPitching(M(), true, 0, 0, 10, 10); },
    };
    for (const auto& draw : drawings)
        EXPECT_EQ(testsupport::ErrorOf(draw), "Неверно задан тип укрепления");
}

TEST_F(SlopePitchingDrawTest, DegenerateSlopesDrawFiniteFigures) {
    TPitchVariant* v = V();
    // Vertical embankment faces at ±6: A and B of each side share their x.
    Culvert->ClearFgSection();
    Culvert->AddFgSectionPoint(-30, C, 0);
    Culvert->AddFgSectionPoint(-6, C, 0);
    Culvert->AddFgSectionPoint(-6, C + 6, LeftRoadEdgeCode);
    Culvert->AddFgSectionPoint(6, C + 6, RightRoadEdgeCode);
    Culvert->AddFgSectionPoint(6, C, 0);
    Culvert->AddFgSectionPoint(30, C, 0);
    TCadPos a, b, c;
    v->SetInSlopePitching(0);
    v->GetPipeEndAtSide(a, b, c, 1);
    ASSERT_EQ(a.X, b.X);
    ASSERT_NE(a.Y, b.Y);
    for (double angle : {90.0, 60.0}) {
        Culvert->PutAngle(float(angle));
        for (int32_t type : {0, 1, 2}) {
            SCOPED_TRACE(type);
            v->SetInSlopePitching(type);
            v->SetOutSlopePitching(type);
            v->SetInChannelPitching(type);
            v->SetOutChannelPitching(type);
            Clear();
            v->DrawPitchingConcreteOnStone(M(), true, 0, 0, 10, 10, true);
            v->DrawPitchingPlatesP1(M(), false, 0, 0, 10, 10, true);
            v->DrawPitchingPlatesGP(M(), true, 0, 0, 10, 10, true);
            v->DrawSlopePitchingInLongSection(M(), 0, 0, 10, 10);
            EXPECT_TRUE(Drawn().AllFinite());
        }
    }
    // No pitching height and no head: A and B coincide at the outlet side.
    Embankment(6);
    v->OutHeight = 0;
    v->PatchSlopeRow = [](TLibraryRow& row, int32_t type) {
        PatchRow(row, type);
        for (int32_t offset : {172, 196, 100})
            if (row.Size() >= offset + 8)
                PutDouble(row, offset, 0);
    };
    v->SetOutSlopePitching(0);
    v->GetPipeEndAtSide(a, b, c, 0);
    ASSERT_EQ(a, b);
    for (int32_t type : {0, 1, 2}) {
        SCOPED_TRACE(type);
        v->SetOutSlopePitching(type);
        Clear();
        v->DrawPitchingConcreteOnStone(M(), false, 0, 0, 10, 10, true);
        v->DrawPitchingPlatesP1(M(), false, 0, 0, 10, 10, true);
        v->DrawPitchingPlatesGP(M(), false, 0, 0, 10, 10, true);
        v->DrawSlopePitchingInLongSection(M(), 0, 0, 10, 10);
        EXPECT_TRUE(Drawn().AllFinite());
    }
}

TEST_F(SlopePitchingDrawTest, EveryPitchingTypeAuditsAsDxf) {
    TPitchVariant* v = V();
    for (int32_t type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        Clear();
        v->SetInChannelPitching(type);
        v->SetOutChannelPitching(type);
        v->SetInSlopePitching(std::min(type, 2));
        v->SetOutSlopePitching(std::min(type, 2));
        // Both slopes of the plan at a skew crossing and both long-section drawings.
        Culvert->PutAngle(60);
        v->DrawPlanPitching(M(), true, 0, 0, 5, 5);
        v->DrawChannelPitchingInLongSection(M(), 0, -700, 5, 5);
        v->DrawSlopePitchingInLongSection(M(), 0, -700, 5, 5);
        const TDrawn d = Drawn();
        EXPECT_TRUE(d.AllFinite());
        EXPECT_GT(d.Hatches, 0);
        ExpectDxfAudits(Drawing, QStringLiteral("slope_pitching_type%1").arg(type));
    }
}
