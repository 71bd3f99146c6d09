// The tray level marks of the round pipes' long sections: a mark at a station over a 5 mm stroke; where
// the drawing keeps texts clear of the marks, a mark it raises goes up with its stroke drawn longer down
// to the level, and a mark it declines (the same level printed nearby) is left out.
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/round/RoundLevelMarks.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgLine.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"
#include "orvicad/drawing/DwgText.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// A tray at 100.00 on the axis rising 10 per mille.
class TTrayVariant : public TCulvertVariant {
public:
    TTrayVariant() : TCulvertVariant(nullptr) {}
    double GetCamberLevelAt(double x) override { return 100 + 0.01 * x; }
};

// The mark's pieces in the order drawn: the stroke, its arrowhead, the shelf and the text.
struct TMark {
    TDwgLine* Stroke = nullptr;
    TDwgPolyLine* Arrow = nullptr;
    TDwgLine* Shelf = nullptr;
    TDwgText* Text = nullptr;
};

TMark Pieces(TDwgMaker& maker) {
    TMark m;
    const TEntityCollection& entities = maker.Block->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i) {
        TEntity* e = entities.GetEntity(i);
        if (auto* t = dynamic_cast<TDwgText*>(e))
            m.Text = t;
        else if (auto* l = dynamic_cast<TDwgLine*>(e))
            (m.Stroke ? m.Shelf : m.Stroke) = l;
        else if (auto* p = dynamic_cast<TDwgPolyLine*>(e))
            m.Arrow = p;
    }
    return m;
}

// Sheet: the axis at x 50, level 0 at y 0, 10 mm per metre both ways (levels near 1000 mm up), no
// slope; marks at station 10 m: x 150, level 100.10, shelf at 1001 + 5 = 1006 mm, text one above.
TEST(RoundLevelMarks, AMarkTheDrawingRaisesGoesUpWithALongerStroke) {
    for (const std::optional<double> raise : {std::optional<double>(0.0), std::optional<double>(3.5)}) {
        SCOPED_TRACE(raise ? *raise : -1);
        TTrayVariant v;
        TDrawing drawing;
        drawing.Clear();
        TDwgMaker maker(&drawing);
        maker.TextHeight = 2.5;
        TRoundLevelMarks marks(v, maker, 50, 0, 10, 10, 0, false);
        QString asked;
        marks.KeepClear([&](const QString& text, double, double) {
            asked = text;
            return raise;
        });
        ASSERT_TRUE(marks.Draw(10));
        EXPECT_EQ(asked, QStringLiteral("100.1"));
        const TMark m = Pieces(maker);
        ASSERT_NE(m.Text, nullptr);
        ASSERT_NE(m.Shelf, nullptr);
        ASSERT_NE(m.Stroke, nullptr);
        ASSERT_NE(m.Arrow, nullptr);
        EXPECT_NEAR(m.Shelf->StartPoint().Y, 1006 + *raise, 1e-9);
        EXPECT_NEAR(m.Shelf->EndPoint().X, 150, 1e-9);
        EXPECT_NEAR(m.Text->Position().Y, 1007 + *raise, 1e-9);
        // The stroke runs from the shelf down to the level, where the arrowhead's tip stands.
        EXPECT_NEAR(m.Stroke->StartPoint().X, 150, 1e-9);
        EXPECT_NEAR(m.Stroke->StartPoint().Y, 1006 + *raise, 1e-9);
        EXPECT_NEAR(m.Stroke->EndPoint().Y, 1001, 1e-9);
        EXPECT_NEAR(m.Arrow->GetVertex(1).Y, 1001, 1e-9);
    }
}

TEST(RoundLevelMarks, AMarkTheDrawingDeclinesIsLeftOut) {
    TTrayVariant v;
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    TRoundLevelMarks marks(v, maker, 50, 0, 10, 10, 0, false);
    marks.KeepClear([](const QString&, double, double) { return std::optional<double>(); });
    EXPECT_FALSE(marks.Draw(10));
    EXPECT_EQ(maker.Block->Entities().Count(), 0);
    EXPECT_FALSE(marks.LastX().has_value());
}

} // namespace
