// What a reconstruction shows on the sheet and in its main indicators: the record fields it fills its
// own way, the foundation and axis levels it leaves out, the dimension chain of the new parts and the
// kept existing part in the long section.
#include "DrawingTestSupport.h"
#include "VariantGeometryFixture.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"

#include <QtEndian>
#include <cmath>
#include <vector>

using namespace drawtest;
using namespace geometrytest;

namespace {

constexpr double Eps = 1e-9;
constexpr double Pi = std::numbers::pi;

// The family's reconstructing variant, recording the dimensions of the chain (instead of drawing them
// when RecordDimensions is set) and the pipe sections it draws.
class TSheetRecVariant : public TTestReconstructingVariant {
public:
    using TTestReconstructingVariant::TTestReconstructingVariant;

    struct TDimension {
        TCadPos A;
        double Length;
        TCadPos B;
    };
    struct TPipeSection {
        double X0, Y0, Kx, Ky, B, S, D0, Wall, Len, Height;
    };
    bool RecordDimensions = false;
    std::vector<TDimension> Dimensions;
    std::vector<TPipeSection> PipeSections;

    void DrawDimensionText(TDwgMaker& maker, const TCadPos& a, double length, const TCadPos& b) override {
        if (RecordDimensions)
            Dimensions.push_back({a, length, b});
        else
            TTestReconstructingVariant::DrawDimensionText(maker, a, length, b);
    }
    void DrawPipeSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b,
                                      double s, double d0, double wall, double len, double height) override {
        PipeSections.push_back({x0, y0, kx, ky, b, s, d0, wall, len, height});
        TTestReconstructingVariant::DrawPipeSectionInLongSection(maker, x0, y0, kx, ky, b, s, d0, wall, len,
                                                                 height);
    }
    void SetSegments(const TCulvertSegments& segments) {
        SetCalcState(1);
        FSegments = segments;
    }
};

TDismantledHeadBlock HeadBlock(const QString& mark, const QString& size, int32_t kind) {
    TDismantledHeadBlock block;
    SetPrecastBlockMark(block.Bytes, mark);
    SetPrecastBlockSizeText(block.Bytes, size);
    SetPrecastBlockKind(block.Bytes, kind);
    block.SetJoint(3.0);
    return block;
}

void AddSection(TArray& table, const QString& size) {
    TDismantledSection row;
    SetPrecastBlockMark(row.Bytes, QStringLiteral("ЗК"));
    SetPrecastBlockSizeText(row.Bytes, size);
    SetPrecastBlockKind(row.Bytes, 3);
    row.SetCount(1);
    row.SetJoint(3.0);
    table.Add(row.Bytes);
}

double DoubleAt(const QByteArray& record, int32_t offset) {
    return qFromLittleEndian<double>(record.constData() + offset);
}

// The existing pipe of the tests: 8 m either side of the axis, falling (g = -15.625) or rising
// (g = 15.625) through the channel level 100 at the axis; both existing lengths are ExistingHalf.
const double ExistingHalf = std::hypot(8.0, 0.125);

// A portal end as the tests set it up.
enum class TEnd {
    Kept,       // a portal block (1.53 m) that stays
    Dismantled, // a portal block (2.03 m) marked for dismantling, with one section of 2.03 m
    NoBlock,    // no existing portal block: rebuilt without dismantling anything
};

class ReconstructionSheetTest : public VariantFixture {
protected:
    TDrawing Drawing;
    std::unique_ptr<TDwgMaker> MakerPtr = std::make_unique<TDwgMaker>(&Drawing);

    void SetUp() override {
        VariantFixture::SetUp();
        Clear();
    }
    TDwgMaker& M() { return *MakerPtr; }
    void Clear() {
        MakerPtr.reset();
        Drawing.Clear();
        MakerPtr = std::make_unique<TDwgMaker>(&Drawing);
        MakerPtr->TextHeight = 2.5;
    }

    // A reconstruction on the fixture's embankment (fill 6) without pitching; the wing walls of an end
    // are a block that stays unless the portal is dismantled. New sections: two of 2 m at the left
    // end and one at the right end.
    TSheetRecVariant* Rec(bool rising, TEnd left, TEnd right) {
        Embankment(6);
        auto* v = Culvert->GetVariants().AddVariantOf<TSheetRecVariant>();
        v->SetConstruction(Construction());
        v->SetHoleHeight(1.5);
        v->SetInSlopePitching(-1);
        v->SetOutSlopePitching(-1);
        v->SetInChannelPitching(-1);
        v->SetOutChannelPitching(-1);
        v->SetIsReconstruction(true);
        const double d = rising ? -0.125 : 0.125;
        v->SetLeftExistingEnd({-8, C + d});
        v->SetRightExistingEnd({8, C - d});
        v->SetLeftWingRecord(HeadBlock(QStringLiteral("КЛ1"), QStringLiteral("КЛ1x150"), 1));
        v->SetRightWingRecord(HeadBlock(QStringLiteral("КП1"), QStringLiteral("КП1x150"), 1));
        Portal(*v, false, left);
        Portal(*v, true, right);
        v->SetSegments({{-2.0, 2, 0}, {2.0, 1, 0}});
        return v;
    }
    static void Portal(TSheetRecVariant& v, bool right, TEnd end) {
        if (end == TEnd::NoBlock)
            return;
        const bool dismantled = end == TEnd::Dismantled;
        const TDismantledHeadBlock block =
            HeadBlock(QStringLiteral("ПР"), dismantled ? QStringLiteral("ПРx200") : QStringLiteral("150"), 2);
        if (right) {
            v.SetRightPortalRecord(block);
            v.SetDismantleRightPortal(dismantled);
            if (dismantled)
                AddSection(v.GetRightDismantledSections(), QStringLiteral("200"));
        } else {
            v.SetLeftPortalRecord(block);
            v.SetDismantleLeftPortal(dismantled);
            if (dismantled)
                AddSection(v.GetLeftDismantledSections(), QStringLiteral("200"));
        }
    }

    static QByteArray MainIndicators(TCulvertVariant& v, bool base = false) {
        TArray table(465, nullptr);
        if (base)
            v.TCulvertVariant::FillMainIndicators(table);
        else
            v.FillMainIndicators(table);
        EXPECT_EQ(table.RowCount(), 1);
        QByteArray record(465, '\0');
        table.GetRecord(0, record.data());
        return record;
    }

    bool HasText(const QString& prefix) const {
        for (const TLabel& t : TDrawn(Drawing).Texts)
            if (t.Text.startsWith(prefix))
                return true;
        return false;
    }
};

// --------------------------------------------------------------------------------- main indicators

TEST_F(ReconstructionSheetTest, MainIndicatorsOfAReconstruction) {
    // Falling pipe: the left end is the inlet. The left portal and one section are dismantled (4.06 m),
    // the right portal stays.
    TSheetRecVariant* v = Rec(false, TEnd::Dismantled, TEnd::Kept);
    const double leftKept = ExistingHalf - 4.06, rightKept = ExistingHalf;
    ASSERT_NEAR(v->GetLeftKeptLength(), leftKept, Eps);
    QByteArray record = MainIndicators(*v);
    QByteArray base = MainIndicators(*v, true);

    EXPECT_NEAR(DoubleAt(record, 151), leftKept + rightKept, Eps);
    // The new pipe: two sections and their joints at the inlet with the new inlet head (1.6) less its
    // setback (0.35); one section at the outlet, where the kept portal's setback (0.45) comes off.
    EXPECT_NEAR(DoubleAt(record, 159), 2 * 2.03 + 1.6 - 0.35, Eps);
    EXPECT_NEAR(DoubleAt(record, 167), 2.03, Eps);
    // A rebuilt left portal keeps the upper level and the head foundations of the base.
    EXPECT_EQ(record.mid(225, 8), base.mid(225, 8));
    EXPECT_EQ(record.mid(257, 8), base.mid(257, 8));
    EXPECT_EQ(record.mid(273, 8), base.mid(273, 8));
    EXPECT_NE(DoubleAt(record, 257), 0.0);
    // The kept part spans the axis: no camber level, the channel level as the foundation bottom.
    EXPECT_EQ(record.mid(241, 8), QByteArray(8, '\0'));
    EXPECT_EQ(DoubleAt(record, 265), 100.0);
    // Everything else is the base's record.
    for (const int32_t at : {151, 159, 167, 241, 265}) {
        record.replace(at, 8, QByteArray(8, 'x'));
        base.replace(at, 8, QByteArray(8, 'x'));
    }
    EXPECT_EQ(record, base);
}

TEST_F(ReconstructionSheetTest, MainIndicatorsRisingPipeAndWhereTheHeadLevelsStay) {
    // Rising pipe: the right end is the inlet.
    TSheetRecVariant* v = Rec(true, TEnd::Kept, TEnd::Kept);
    QByteArray record = MainIndicators(*v);
    EXPECT_NEAR(DoubleAt(record, 159), 2.03, Eps);     // right: one section, the inlet setback
    EXPECT_NEAR(DoubleAt(record, 167), 2 * 2.03, Eps); // left: two sections, the outlet setback
    EXPECT_NEAR(DoubleAt(record, 151), 2 * ExistingHalf, Eps);

    // The upper level and the head foundations stay only with a rebuilt left portal, or a rebuilt right
    // portal of a rising pipe.
    const struct {
        bool Rising;
        TEnd Left, Right;
        bool Kept;
    } cases[] = {
        {true, TEnd::Kept, TEnd::Kept, false},        {true, TEnd::Kept, TEnd::Dismantled, true},
        {true, TEnd::Kept, TEnd::NoBlock, true},      {true, TEnd::NoBlock, TEnd::Kept, true},
        {false, TEnd::Kept, TEnd::Dismantled, false}, {false, TEnd::Kept, TEnd::NoBlock, false},
        {false, TEnd::NoBlock, TEnd::Kept, true},
    };
    for (const auto& c : cases) {
        TSheetRecVariant* w = Rec(c.Rising, c.Left, c.Right);
        record = MainIndicators(*w);
        const QByteArray base = MainIndicators(*w, true);
        for (const int32_t at : {225, 257, 273}) {
            if (c.Kept)
                EXPECT_EQ(record.mid(at, 8), base.mid(at, 8)) << at << " " << c.Rising;
            else
                EXPECT_EQ(record.mid(at, 8), QByteArray(8, '\0')) << at << " " << c.Rising;
        }
    }
}

TEST_F(ReconstructionSheetTest, MainIndicatorsKeptPartOnOneSideAndANewCulvert) {
    // A dismantled left end longer than the existing half: the kept part starts right of the axis,
    // and the camber and foundation bottom are the base's.
    TSheetRecVariant* v = Rec(false, TEnd::Dismantled, TEnd::Kept);
    AddSection(v->GetLeftDismantledSections(), QStringLiteral("600"));
    ASSERT_LT(v->GetLeftKeptLength(), 0);
    QByteArray record = MainIndicators(*v);
    QByteArray base = MainIndicators(*v, true);
    EXPECT_EQ(record.mid(241, 8), base.mid(241, 8));
    EXPECT_EQ(record.mid(265, 8), base.mid(265, 8));
    EXPECT_NEAR(DoubleAt(record, 151), v->GetLeftKeptLength() + ExistingHalf, Eps);

    // A new culvert fills the base's record.
    v->SetIsReconstruction(false);
    v->SetGradient(10);
    v->PutChannel(C);
    EXPECT_EQ(MainIndicators(*v), MainIndicators(*v, true));
}

// ------------------------------------------------------------------------------------------ levels

TEST_F(ReconstructionSheetTest, FoundationLevelsOnlyAtRebuiltPortals) {
    const struct {
        bool Rising;
        TEnd Left, Right;
        bool H7, H9;
    } cases[] = {
        // H7 is the inlet's: left for a falling pipe, right for a rising one.
        {false, TEnd::Dismantled, TEnd::Kept, true, false},
        {false, TEnd::Kept, TEnd::NoBlock, false, true},
        {true, TEnd::Dismantled, TEnd::Kept, false, true},
        {true, TEnd::Kept, TEnd::Dismantled, true, false},
        {true, TEnd::Kept, TEnd::Kept, false, false},
        {false, TEnd::NoBlock, TEnd::Dismantled, true, true},
    };
    for (const auto& c : cases) {
        TSheetRecVariant* v = Rec(c.Rising, c.Left, c.Right);
        Clear();
        v->DrawLevelH7(M(), 10, 20, 5, 5);
        EXPECT_EQ(HasText(QStringLiteral("H7=")), c.H7) << c.Rising << int(c.Left) << int(c.Right);
        Clear();
        v->DrawLevelH9(M(), 10, 20, 5, 5);
        EXPECT_EQ(HasText(QStringLiteral("H9=")), c.H9) << c.Rising << int(c.Left) << int(c.Right);
    }
    // A new culvert draws both.
    TSheetRecVariant* v = Rec(true, TEnd::Kept, TEnd::Kept);
    v->SetIsReconstruction(false);
    Clear();
    v->DrawLevelH7(M(), 10, 20, 5, 5);
    v->DrawLevelH9(M(), 10, 20, 5, 5);
    EXPECT_TRUE(HasText(QStringLiteral("H7=")));
    EXPECT_TRUE(HasText(QStringLiteral("H9=")));
}

TEST_F(ReconstructionSheetTest, AxisLevelsLeftOutOverAKeptPartAcrossTheAxis) {
    TSheetRecVariant* v = Rec(false, TEnd::Dismantled, TEnd::Kept);
    v->DrawLevelsH5H8(M(), 10, 20, 5);
    EXPECT_TRUE(TDrawn(Drawing).Kinds.isEmpty());

    // The kept part right of the axis: both levels.
    AddSection(v->GetLeftDismantledSections(), QStringLiteral("600"));
    ASSERT_GT(v->GetLeftKeptEnd().X, 0);
    v->DrawLevelsH5H8(M(), 10, 20, 5);
    EXPECT_TRUE(HasText(QStringLiteral("H5=")));
    EXPECT_TRUE(HasText(QStringLiteral("H8=")));

    // A new culvert: both.
    Clear();
    v->SetIsReconstruction(false);
    v->DrawLevelsH5H8(M(), 10, 20, 5);
    EXPECT_TRUE(HasText(QStringLiteral("H5=")));
}

// ---------------------------------------------------------------------------------- dimension chain

TEST_F(ReconstructionSheetTest, DimensionChainMeasuresTheNewParts) {
    // Falling: left inlet head rebuilt with its wing walls; right portal and wing walls kept.
    TSheetRecVariant* v = Rec(false, TEnd::Dismantled, TEnd::Kept);
    v->RecordDimensions = true;
    const double ox = 10, oy = 20, sh = 5, sv = 4;
    v->CalcSlopeGeometry(M(), ox, oy, sh, sv);

    const double s = -0.015625, k = std::sqrt(1 + s * s), f = 0.6;
    auto foot = [&](double p) {
        return TCadPos{ox + sh * (p + f * s) / k, oy + sv * (100 + (s * p - f) / k)};
    };
    const double leftKept = ExistingHalf - 4.06;
    const double inletEnd = leftKept + 2 * 2.03 + 1.6, outletEnd = ExistingHalf + 2.03 + 0.45;
    const TSheetRecVariant::TDimension expected[] = {
        {foot(-inletEnd), 0.35, foot(-inletEnd + 0.35)},
        {foot(-inletEnd + 0.35), inletEnd - 0.35 - leftKept, foot(-leftKept)},
        // No head at the right: its wing walls stay.
        {foot(ExistingHalf), 2.03, foot(outletEnd - 0.45)},
    };
    ASSERT_EQ(v->Dimensions.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& got = v->Dimensions[i];
        EXPECT_NEAR(got.Length, expected[i].Length, Eps) << i;
        EXPECT_NEAR(got.A.X, expected[i].A.X, Eps) << i;
        EXPECT_NEAR(got.A.Y, expected[i].A.Y, Eps) << i;
        EXPECT_NEAR(got.B.X, expected[i].B.X, Eps) << i;
        EXPECT_NEAR(got.B.Y, expected[i].B.Y, Eps) << i;
    }

    // A right end without wing block gets its head. Without new sections only the new inlet head
    // beyond its setback is left to measure at the left, and nothing beyond the head at the right.
    v->SetRightWingRecord(TDismantledHeadBlock());
    v->SetSegments({{0.0, 1, 0}});
    v->Dimensions.clear();
    v->CalcSlopeGeometry(M(), ox, oy, sh, sv);
    std::vector<double> lengths;
    for (const auto& d : v->Dimensions)
        lengths.push_back(d.Length);
    ASSERT_EQ(lengths.size(), 3u);
    EXPECT_NEAR(lengths[0], 0.35, Eps);
    EXPECT_NEAR(lengths[1], 1.6 - 0.35, Eps); // the new inlet head beyond its setback
    EXPECT_NEAR(lengths[2], 0.45, Eps);
}

// ---------------------------------------------------------------------------------- long section

// The entities of a hatch's block (type codes and the points of lines), to compare two hatches.
std::vector<double> HatchShape(const TDwgInsBlock& insert) {
    std::vector<double> shape{insert.InsertPoint().X, insert.InsertPoint().Y};
    const TEntityCollection& entities = insert.Block()->Entities();
    for (int32_t i = 0; i < entities.Count(); ++i) {
        TEntity* e = entities.GetEntity(i);
        shape.push_back(e->GetTypeCode());
        if (auto* line = dynamic_cast<TDwgLine*>(e))
            for (double v :
                 {line->StartPoint().X, line->StartPoint().Y, line->EndPoint().X, line->EndPoint().Y})
                shape.push_back(std::round(v * 1e6) / 1e6);
    }
    return shape;
}

TEST_F(ReconstructionSheetTest, LongSectionDrawsTheKeptPartHatched) {
    TSheetRecVariant* v = Rec(false, TEnd::Dismantled, TEnd::Kept);
    TCadFrame rect;
    v->DrawLongSection(M(), rect, 0, 0, 0.005, 0.005);

    // The base frame: the ground from -40 on the left, the design section's top at 106.
    const double sx = 5, sy = 5, ox = 40 * sx + 70 + 10, oy = -106 * sy - 50 - 10;
    const double s = -0.015625, k = std::sqrt(1 + s * s);
    const double o = -(ExistingHalf - 4.06), u = ExistingHalf - o - 0.3; // less the kept right portal
    ASSERT_EQ(v->PipeSections.size(), 1u);
    const auto& p = v->PipeSections[0];
    EXPECT_NEAR(p.X0, ox, Eps);
    EXPECT_NEAR(p.Y0, oy, Eps);
    EXPECT_EQ(p.Kx, sx);
    EXPECT_EQ(p.Ky, sy);
    EXPECT_NEAR(p.B, 100, Eps);
    EXPECT_NEAR(p.S, s, Eps);
    EXPECT_NEAR(p.D0, o, Eps);
    EXPECT_EQ(p.Wall, 0.12);
    EXPECT_NEAR(p.Len, u, Eps);
    EXPECT_EQ(p.Height, 1.5);

    // The section (two hatched walls and the hole) and then the hatch of its hole.
    const TDrawn drawn(Drawing);
    ASSERT_TRUE(drawn.Kinds.endsWith(QStringLiteral("PHPHPH"))) << drawn.Kinds.toStdString();
    EXPECT_TRUE(drawn.AllFinite());
    const TEntityCollection& entities = Drawing.ModelSpace()->Entities();
    const auto* hatch = dynamic_cast<TDwgInsBlock*>(entities.GetEntity(entities.Count() - 1));
    ASSERT_NE(hatch, nullptr);
    auto bottom = [&](double t) { return TCadPos{ox + sx * t / k, oy + sy * (s * t / k + 100)}; };
    auto upper = [&](double t) {
        return TCadPos{ox + sx * (t - 1.5 * s) / k, oy + sy * ((s * t + 1.5) / k + 100)};
    };
    TPosArray hole;
    for (const TCadPos& q : {bottom(o), bottom(o + u), upper(o + u), upper(o)})
        hole.AddPos(q);
    auto reference = [&](int32_t pattern, double angle) {
        TDrawing other;
        other.Clear();
        TDwgMaker maker(&other);
        return HatchShape(*maker.Hatch(hole, pattern, 0.4, angle));
    };
    EXPECT_EQ(HatchShape(*hatch), reference(3, Pi / 4));
    EXPECT_NE(HatchShape(*hatch), reference(1, Pi / 4));
    ExpectDxfAudits(Drawing, QStringLiteral("reconstruction-long-section"));

    // A new culvert has no kept part.
    Clear();
    v->PipeSections.clear();
    v->SetIsReconstruction(false);
    v->SetGradient(-10);
    v->PutChannel(C);
    v->DrawLongSection(M(), rect, 0, 0, 0.005, 0.005);
    EXPECT_TRUE(v->PipeSections.empty());
}

TEST_F(ReconstructionSheetTest, LongSectionWithoutAKeptLengthDrawsNoKeptPart) {
    // Two kept portals on an existing pipe shorter than both portals: nothing is left between them.
    TSheetRecVariant* v = Rec(false, TEnd::Kept, TEnd::Kept);
    v->SetLeftExistingEnd({-0.25, 100.0025});
    v->SetRightExistingEnd({0.25, 99.9975});
    ASSERT_LT(v->GetKeptLength(), 2 * 0.3);
    TCadFrame rect;
    v->DrawLongSection(M(), rect, 0, 0, 0.005, 0.005);
    EXPECT_TRUE(v->PipeSections.empty());
    EXPECT_TRUE(TDrawn(Drawing).AllFinite());
}

} // namespace
