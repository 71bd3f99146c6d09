// The drawings of the box culvert of series 179_94, tested by where they put things: the strips, concrete
// outlines, dashed-outside segments and level marks a view asks of the variant's primitives, and the
// builder's calls.
#include "Box179Fixture.h"
#include "support/RecordedDrawing.h"
#include "support/TestSupport.h"

#include "orvicad/core/PosArray.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

using namespace box179test;
using testsupport::ErrorOf;

namespace {

// A variant of series 179_94 whose drawing primitives record what they are asked, with the
// reconstruction's answers, the channel and the pitching thicknesses as knobs.
class TDrawn179Variant : public TKnob179Variant {
public:
    using TKnob179Variant::TKnob179Variant;

    // Strips (level at 0, u, length, thickness, angle), concrete outlines, dashed-outside segments
    // (x1, y1, x2, y2) and the arrows of the level marks.
    std::vector<std::array<double, 5>> Strips;
    std::vector<std::vector<TCadPos>> Concrete;
    std::vector<std::array<double, 4>> Segments;
    std::vector<TCadPos> Marks;

    std::optional<bool> Reconstruction;
    std::optional<double> SlopeLeft, SlopeRight;
    bool DismantleHeads = true, DismantleLinks = true;
    double HeadBlock = 0, LinkBlock = 0;

    void DrawHatchedStrip(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b, double s, double d0,
                          double len, double thickness, double hatchAngle) override {
        Strips.push_back({b, d0, len, thickness, hatchAngle});
        TKnob179Variant::DrawHatchedStrip(maker, x0, y0, kx, ky, b, s, d0, len, thickness, hatchAngle);
    }
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override {
        std::vector<TCadPos> points;
        for (int32_t i = 0; i < outline.RowCount(); ++i)
            points.push_back(outline.GetPos(i));
        Concrete.push_back(points);
        maker.Polyline(outline, true, 0);
    }
    void DrawLineDashedOutside(TDwgMaker& maker, double x1, double y1, double x2, double y2, double xFrom,
                               double xTo) override {
        Segments.push_back({x1, y1, x2, y2});
        TKnob179Variant::DrawLineDashedOutside(maker, x1, y1, x2, y2, xFrom, xTo);
    }
    TDwgPolyLine* DrawPolylineAtAngle(TDwgMaker& maker, bool withTail, double x, double y, double angleDeg,
                                      double length) override {
        // A level mark's arrow: 5 mm down to its level, longer where the mark rose over what is in its
        // way; kept as the point 5 mm over the level, where its shelf stands when nothing is in the way.
        if (angleDeg == 90 && length <= -5)
            Marks.push_back({x, y + length + 5});
        return TKnob179Variant::DrawPolylineAtAngle(maker, withTail, x, y, angleDeg, length);
    }
    void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side) override {
        TKnob179Variant::GetPipeEndAtSide(a, b, c, side);
        if (const std::optional<double>& x = side == 0 ? SlopeLeft : SlopeRight)
            a.X = *x;
    }
    double GetChannel() const override { return 100; }
    // Each end's pitching shows by its thickness: slope pitching 0.08, channel pitching 0.15.
    double GetSlopePitchingThickness(int32_t) override { return 0.08; }
    double GetChannelPitchingThickness(int32_t) override { return 0.15; }
    bool IsReconstruction() override { return Reconstruction ? *Reconstruction : TKnob179Variant::IsReconstruction(); }
    bool GetDismantleLeftWing() override { return DismantleHeads; }
    bool GetDismantleRightWing() override { return DismantleHeads; }
    double GetLeftWingBlockLength() override { return HeadBlock; }
    double GetRightWingBlockLength() override { return HeadBlock; }
    bool GetDismantleLeftPortal() override { return DismantleLinks; }
    bool GetDismantleRightPortal() override { return DismantleLinks; }
    double GetLeftPortalBlockLength() override { return LinkBlock; }
    double GetRightPortalBlockLength() override { return LinkBlock; }

    void ClearRecords() {
        Strips.clear();
        Concrete.clear();
        Segments.clear();
        Marks.clear();
    }
};

// The test library's rows (metres): cover blocks 0.3 high, roof slab 0.4 / 0.25, R52 1.5; precast: slab
// line 0.3, foundation 8.0 wide and 1.2 deep, pads 1.1; monolithic: wall step 2.2, haunch 0.6 (also the
// hidden line), floor 0.3, foundation 7.0 wide and 1.3 deep, pads 1.2, wall face 0.9. The head block: cap
// 5.0 wide, structure 3.1 high, head 4.0 high and 2.0 long (2.5 raised), wings spread 1.5 and 1.0 high,
// cut-off 1.0 and tooth 0.4 wide, footing 6.0 / 5.0 / 0.5 / 2.0.
QByteArray HeadRow(bool mono, int32_t n, double w, double h, int32_t type) {
    const int32_t size = mono ? 236 : 220, block = size - 112;
    QByteArray row = HoleRow(size, n, w, h, 19);
    std::vector<std::pair<int32_t, double>> values = {{36, 0.4}, {44, 0.25}, {52, 1.5}};
    if (mono)
        values.insert(values.end(), {{68, 0.9}, {76, 2.2}, {84, 0.6}, {92, 0.3}, {100, 7.0}, {108, 1.3}, {116, 1.2}});
    else
        values.insert(values.end(), {{76, 0.3}, {84, 8.0}, {92, 1.2}, {100, 1.1}});
    const double b[14] = {5.0, 3.1, 4.0, type ? 2.5 : 2.0, 1.5, 1.0, 4.5, 0, 1.0, 0.4, 6.0, 5.0, 0.5, 2.0};
    for (int32_t k = 0; k < 14; ++k)
        values.push_back({block + 8 * k, b[k]});
    for (const auto& [offset, value] : values)
        PutDouble(row, offset, value);
    // The cover block height C (byte 36) is the roof slab's middle thickness too: 0.4.
    return row;
}

// Pipe rows: K1 … K6 (precast at 300, monolithic at 260) and the facade's four entries; foundation rows:
// G1 … G5 of both groups.
QByteArray PipeRow(bool mono, int32_t n, double w, double h) {
    QByteArray row = HoleRow(mono ? 374 : 490, n, w, h, 19);
    const int32_t first = mono ? 260 : 300;
    for (int32_t k = 0; k < (mono ? 2 : 6); ++k)
        PutBlockEntry(row, first + 19 * k, ("K" + std::to_string(k + 1)).c_str(), 1);
    const int32_t entries = mono ? 298 : 414;
    for (int32_t k = 0; k < 4; ++k)
        PutBlockEntry(row, entries + 19 * k, ("E" + std::to_string(k + 1)).c_str(), k == 1 ? 0 : 1);
    return row;
}
QByteArray FoundationRow(bool mono, int32_t n, double w, double h) {
    QByteArray row = HoleRow(mono ? 218 : 418, n, w, h, 19);
    if (!mono)
        for (int32_t k = 0; k < 5; ++k) {
            PutBlockEntry(row, 228 + 19 * k, ("G" + std::to_string(k + 1)).c_str(), 1);
            PutBlockEntry(row, 323 + 19 * k, ("H" + std::to_string(k + 1)).c_str(), 1);
        }
    return row;
}

constexpr double Pi = std::numbers::pi;

class Box179DrawingsTest : public Box179Fixture, public familytest::TRecordedDrawing {
protected:
    TDrawn179Variant* D = nullptr;

    void SetUp() override {
        Box179Fixture::SetUp();
        const std::vector<std::array<double, 3>> holes = {{1, 3.0, 2.0}, {2, 3.0, 2.0}, {1, 3.5, 2.0}, {2, 3.5, 2.0},
                                                          {1, 4.0, 2.0}, {1, 1.5, 2.0}, {1, 3.0, 3.0}, {1, 2.5, 2.5},
                                                          {2, 2.5, 2.5}};
        for (const bool mono : {false, true}) {
            auto fill = [&](TArray* table, auto make) {
                table->Clear();
                for (const auto& [n, w, h] : holes) {
                    const QByteArray row = make(int32_t(n), w, h);
                    table->Add(row.constData());
                }
            };
            fill(Table(mono, boxguids::Foundations), [&](int32_t n, double w, double h) { return FoundationRow(mono, n, w, h); });
            for (int32_t type : {0, 1}) {
                fill(Table(mono, boxguids::PipeSections, type), [&](int32_t n, double w, double h) { return PipeRow(mono, n, w, h); });
                fill(Table(mono, boxguids::Heads, type), [&](int32_t n, double w, double h) { return HeadRow(mono, n, w, h, type); });
            }
        }
        Construction().AnyHoleFill = 19;
        familytest::AddRoadEmbankment(*Culvert, 106);
        D = Culvert->GetVariants().AddVariantOf<TDrawn179Variant>();
        D->SetConstruction(&Construction());
        D->ForceHole(1, 3.0, 2.0);
        D->ForceHeads(0, 0);
        D->ForceBasisType(4);
        D->ForceFillHeight(5);
        D->ForcePitching(-1, -1, -1, -1);
        D->SetCamberCoef(0);
        D->Gradient = 0;
        D->InletEnd = 10;
        D->OutletEnd = 10;
        StartRecording();
    }

    void Reset() {
        D->ClearRecords();
        Calls.clear();
    }
    void LongSection(double scale = 0.01) {
        Reset();
        TCadFrame rect{};
        D->DrawLongSection(*Maker, rect, 0, 0, scale, scale);
    }
    TCadFrame Plan() {
        Reset();
        TCadFrame rect{};
        D->DrawPlan(*Maker, true, 0, 0, 0.01, 0.01, rect);
        return rect;
    }
    TCadFrame Facade() {
        Reset();
        TCadFrame rect{};
        D->DrawInletFacade(*Maker, rect, 0, 0, 0.02);
        return rect;
    }
    TCadFrame CrossSection() {
        Reset();
        TCadFrame rect{};
        D->DrawCrossSection(*Maker, rect, 0, 0, 0.02);
        return rect;
    }
    // The level marks the series' section adds to the inherited section's arrows.
    std::vector<TCadPos> OwnMarks(double scale = 0.01) {
        Reset();
        TCadFrame rect{};
        D->TReconstructingCulvertVariant::DrawLongSection(*Maker, rect, 0, 0, scale, scale);
        const size_t base = D->Marks.size();
        LongSection(scale);
        return {D->Marks.begin() + long(base), D->Marks.end()};
    }
    std::vector<const TDwgMakerCall*> CallsNamed(const char* name) const {
        std::vector<const TDwgMakerCall*> found;
        for (const TDwgMakerCall& c : Calls)
            if (QLatin1String(c.Name) == QLatin1String(name))
                found.push_back(&c);
        return found;
    }
    std::vector<const TDwgMakerCall*> Texts(const QString& text) const {
        std::vector<const TDwgMakerCall*> found;
        for (const TDwgMakerCall& c : Calls)
            if ((QLatin1String(c.Name) == QLatin1String("Text") || QLatin1String(c.Name) == QLatin1String("TextEx")) &&
                c.Text == text)
                found.push_back(&c);
        return found;
    }
    int32_t TextCount(const QString& text) const { return int32_t(Texts(text).size()); }
    // The position of a text: Text (x, y) or TextEx (align, …) keeps x and y as its last two point values.
    static TCadPos TextAt(const TDwgMakerCall* c) {
        return QLatin1String(c->Name) == QLatin1String("Text") ? TCadPos{c->Args[0], c->Args[1]}
                                                              : TCadPos{c->Args[1], c->Args[2]};
    }
    // Closed or open polylines of Count points.
    std::vector<const TDwgMakerCall*> Polylines(size_t count, bool closed) const {
        std::vector<const TDwgMakerCall*> found;
        for (const TDwgMakerCall* c : CallsNamed("Polyline"))
            if (c->Args.size() == 2 * count + 2 && (c->Args[2 * count] != 0) == closed)
                found.push_back(c);
        return found;
    }
    // The hatches of pattern 1 with Count points: their angles in order.
    std::vector<double> HatchAngles(size_t count, double width = -1, double height = -1) const {
        std::vector<double> angles;
        for (const TDwgMakerCall* c : CallsNamed("Hatch")) {
            if (c->Args.size() != 2 * count + 3 || int32_t(c->Args[2 * count]) != 1)
                continue;
            if (width > 0) {
                double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
                for (size_t i = 0; i < count; ++i) {
                    x0 = std::min(x0, c->Args[2 * i]);
                    x1 = std::max(x1, c->Args[2 * i]);
                    y0 = std::min(y0, c->Args[2 * i + 1]);
                    y1 = std::max(y1, c->Args[2 * i + 1]);
                }
                if (std::fabs(x1 - x0 - width) > 1e-6 || std::fabs(y1 - y0 - height) > 1e-6)
                    continue;
            }
            angles.push_back(c->Args[2 * count + 2]);
        }
        return angles;
    }
    // The width and height of a polyline's points, rounded to 1e-6 mm.
    static std::pair<double, double> Extent(const TDwgMakerCall* c) {
        const size_t n = (c->Args.size() - 2) / 2;
        double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
        for (size_t i = 0; i < n; ++i) {
            x0 = std::min(x0, c->Args[2 * i]);
            x1 = std::max(x1, c->Args[2 * i]);
            y0 = std::min(y0, c->Args[2 * i + 1]);
            y1 = std::max(y1, c->Args[2 * i + 1]);
        }
        return {std::round((x1 - x0) * 1e6) / 1e6, std::round((y1 - y0) * 1e6) / 1e6};
    }
    int32_t HatchCount(int32_t pattern) const {
        int32_t n = 0;
        for (const TDwgMakerCall* c : CallsNamed("Hatch"))
            n += int32_t(c->Args[c->Args.size() - 3]) == pattern;
        return n;
    }
};

} // namespace

// --------------------------------------------------------------------------------- longitudinal section

// At 1:100 a metre is 10 mm. The left pad runs from (uL − 0.55 + tp, −tp) to the pad's far end; uL = −10,
// the head's inner end at −8 (Lh 2.0), its tooth 0.4 wide.
TEST_F(Box179DrawingsTest, LongSectionPadsAndTeethByHoleWidth) {
    struct Case {
        int32_t Holes;
        double Width, PadLength, ToothThickness, ToothTop;
        int32_t SlopeTexts;
    };
    const std::vector<Case> cases = {
        {1, 3.0, 1.6, 2.0, 0.35, 2}, // the pad ends at the tooth; a 2.0 deep tooth under the section foundation
        {1, 3.5, 2.0, 0.8, 1.55, 2}, // the pad over the whole head; the tooth 0.8 above −2.35
        {2, 3.5, 2.0, 1.0, 1.35, 2},
        {1, 4.0, 2.0, 0.8, 1.55, 0}, // no sloped ends
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Width);
        D->ForceHole(c.Holes, c.Width, 2.0);
        D->ForceLaidOut({{3.02, 1, 0}});
        LongSection();
        ASSERT_GE(D->Concrete.size(), 3u);
        // Gradient 0: the inlet head on the left with the slope pitching's thickness, the outlet's channel
        // pitching on the right.
        const std::vector<TCadPos>& left = D->Concrete[0];
        ASSERT_EQ(left.size(), 6u);
        EXPECT_NEAR(left[1].X - left[0].X, 10 * (0.55 - 0.08), 1e-9);
        EXPECT_NEAR(left[0].Y - left[1].Y, 10 * (0.55 - 0.08), 1e-9);
        EXPECT_NEAR(left[2].X - left[1].X, 10 * c.PadLength, 1e-9);
        const std::vector<TCadPos>& right = D->Concrete.back();
        ASSERT_EQ(right.size(), 6u);
        EXPECT_NEAR(right[0].X - right[1].X, 10 * (0.55 - 0.15), 1e-9);
        EXPECT_NEAR(right[1].X - right[2].X, 10 * c.PadLength, 1e-9);
        // The tooth strips of both heads, under the left head's inner end and the right one's.
        std::vector<std::array<double, 5>> teeth;
        for (const auto& s : D->Strips)
            if (std::fabs(s[2] - 0.4) < 1e-9)
                teeth.push_back(s);
        ASSERT_EQ(teeth.size(), 2u);
        EXPECT_NEAR(teeth[0][0], 100 - c.ToothTop, 1e-9);
        EXPECT_NEAR(teeth[0][1], -8.4, 1e-9);
        EXPECT_NEAR(teeth[0][3], c.ToothThickness, 1e-9);
        EXPECT_NEAR(teeth[0][4], -Pi / 4, 1e-12);
        // The right head's inner end: −7.98 + 3.05 + 3.05 + 3.04.
        EXPECT_NEAR(teeth[1][1], 1.16, 1e-9);
        EXPECT_EQ(TextCount(QStringLiteral("1:0.75")), c.SlopeTexts);
        // The foundation layer: the one concrete outline that reaches −2.45 (the left pad's −0.55 line
        // gives the level).
        const double y245 = left[1].Y - 10 * (2.45 - 0.55), y235 = y245 + 1;
        const std::vector<TCadPos>& layer = D->Concrete[1];
        const bool deep = std::any_of(layer.begin(), layer.end(), [&](const TCadPos& p) { return std::fabs(p.Y - y245) < 1e-9; });
        EXPECT_TRUE(deep);
        if (c.Width >= 4.0) {
            for (const TCadPos& p : layer)
                EXPECT_TRUE(std::fabs(p.Y - y245) < 1e-9 || std::fabs(p.Y - y235) < 1e-9) << p.Y;
            EXPECT_NEAR(layer.front().X - left[1].X, 10 * 1.6, 1e-9); // the left tooth's outer side
            EXPECT_NEAR(layer.back().X - left[1].X, 10 * (1.16 + 0.4 + 10), 1e-9); // the right tooth's outer side
        }
    }
}

// Only the left head raised: its end link's slab reaches H + 0.5, its portal and marks (b) to (d) stand
// 0.5 higher; the right end link stays at H.
TEST_F(Box179DrawingsTest, LongSectionRaisedLeftHeadLiftsItsEndLinkOnly) {
    D->ForceLaidOut({{3.02, 1, 0}});
    LongSection();
    const TCadPos k2 = TextAt(Texts(QStringLiteral("K2"))[0]), k1 = TextAt(Texts(QStringLiteral("K1"))[0]);
    const TCadPos k3 = TextAt(Texts(QStringLiteral("K3"))[0]), k5 = TextAt(Texts(QStringLiteral("K5"))[0]);
    D->ForceHeads(1, 0);
    LongSection();
    EXPECT_NEAR(TextAt(Texts(QStringLiteral("K2"))[0]).Y - k2.Y, 5, 1e-9);
    EXPECT_NEAR(TextAt(Texts(QStringLiteral("K1"))[0]).Y - k1.Y, 5, 1e-9);
    EXPECT_NEAR(TextAt(Texts(QStringLiteral("K3"))[0]).Y - k3.Y, 5, 1e-9);
    EXPECT_NEAR(TextAt(Texts(QStringLiteral("K5"))[0]).Y - k5.Y, 0, 1e-9);
    // The portal blocks: the left one starts at H + 0.5 over the invert, the right one at H.
    const auto portals = Polylines(10, true);
    ASSERT_EQ(portals.size(), 2u);
    EXPECT_NEAR(portals[0]->Args[1] - portals[1]->Args[1], 5, 1e-9);
    // The left end link's cover slab (closed through (u + 3.02, H − 0.5), (u, H − 0.5), (u, H′), …) is 1.0
    // thick.
    int32_t thick = 0;
    for (const TDwgMakerCall* p : Polylines(4, true))
        thick += std::fabs(p->Args[5] - p->Args[3] - 10) < 1e-9 && std::fabs(p->Args[2] - p->Args[0] + 30.2) < 1e-9;
    EXPECT_EQ(thick, 1);
}

// A layout entry of count 3: one set of section marks, three level marks, 9 or 12 cover blocks (1.0 by
// 0.4), the hatches of portal and cover blocks alternating along the whole drawing from +45°.
TEST_F(Box179DrawingsTest, LongSectionEntryOfThreeSections) {
    for (const double length : {3.02, 4.03}) {
        SCOPED_TRACE(length);
        D->ForceLaidOut({{length, 3, 0}});
        const std::vector<TCadPos> marks = OwnMarks();
        EXPECT_EQ(marks.size(), 3u);
        const QString g = length < 4 ? QStringLiteral("G") : QStringLiteral("H");
        EXPECT_EQ(TextCount(g + QStringLiteral("4")), 1);
        EXPECT_EQ(TextCount(g + QStringLiteral("2")), 1);
        EXPECT_EQ(TextCount(g + QStringLiteral("1")), 1);
        const std::vector<double> covers = HatchAngles(4, 10, 4);
        EXPECT_EQ(covers.size(), length < 4 ? 4u + 9u : 4u + 12u);
        std::vector<double> blocks;
        for (const TDwgMakerCall* c : CallsNamed("Hatch")) {
            const size_t n = (c->Args.size() - 3) / 2;
            if (int32_t(c->Args[2 * n]) != 1)
                continue;
            double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
            for (size_t i = 0; i < n; ++i) {
                x0 = std::min(x0, c->Args[2 * i]);
                x1 = std::max(x1, c->Args[2 * i]);
                y0 = std::min(y0, c->Args[2 * i + 1]);
                y1 = std::max(y1, c->Args[2 * i + 1]);
            }
            if (n == 10 || (n == 4 && std::fabs(x1 - x0 - 10) < 1e-6 && std::fabs(y1 - y0 - 4) < 1e-6))
                blocks.push_back(c->Args[2 * n + 2]);
        }
        ASSERT_EQ(blocks.size(), covers.size() + 2);
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_NEAR(blocks[i], i % 2 ? -Pi / 4 : Pi / 4, 1e-12) << i;
    }
}

// Monolithic walls: one body per link and section with the hidden line, marks (b) and (d) only, bedding
// (the +45° strips) only with foundation type 5.
TEST_F(Box179DrawingsTest, LongSectionMonolithicBodiesMarksAndBedding) {
    D->ForceLaidOut({{3.02, 1, 0}});
    D->ForceHole(2, 3.0, 2.0);
    LongSection();
    // Two holes join the marks of the precast labels.
    EXPECT_EQ(TextCount(QStringLiteral("K5, K6")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("K3, K4")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("G4, G5")), 1);
    EXPECT_EQ(TextCount(QStringLiteral("G2, G3")), 1);

    D->ForceMonolithic(true);
    for (const int32_t basis : {4, 5}) {
        SCOPED_TRACE(basis);
        D->ForceBasisType(basis);
        LongSection();
        EXPECT_EQ(TextCount(QStringLiteral("K2")), 1);
        EXPECT_EQ(TextCount(QStringLiteral("K1")), 1);
        for (const char* absent : {"K5, K6", "K3, K4", "G4, G5", "G2, G3", "G1"})
            EXPECT_EQ(TextCount(QString::fromLatin1(absent)), 0) << absent;
        int32_t bedding = 0;
        for (const auto& s : D->Strips)
            bedding += s[4] > 0;
        EXPECT_EQ(bedding, basis == 5 ? 3 : 0);
        // The bodies: closed outlines from the invert to H = 2.0, 3.02 long.
        int32_t bodies = 0;
        for (const TDwgMakerCall* p : Polylines(4, true))
            bodies += Extent(p) == std::pair{30.2, 20.0};
        EXPECT_EQ(bodies, 3);
    }
}

// An empty layout puts the right end link right after the left one; a reconstruction keeping both heads
// and both end links hatches them and draws no foundation layer.
TEST_F(Box179DrawingsTest, LongSectionWithoutSectionsAndWithEveryEndKept) {
    D->ForceLaidOut({});
    EXPECT_TRUE(OwnMarks().empty());
    const auto portals = Polylines(10, true);
    ASSERT_EQ(portals.size(), 2u);
    // The left portal block starts at u, the right one at u + 3.05 + 3.02.
    EXPECT_NEAR(portals[1]->Args[0] - portals[0]->Args[0], 10 * (3.02 + 0.03 + 3.02), 1e-9);

    D->Reconstruction = true;
    D->DismantleHeads = D->DismantleLinks = false;
    D->HeadBlock = D->LinkBlock = 1.0;
    D->LeftKept = 3.0;
    D->RightKept = 3.0;
    D->ForceLaidOut({{-3.02, 1, 0}, {3.02, 1, 0}});
    LongSection();
    EXPECT_TRUE(D->Concrete.empty());
    EXPECT_EQ(HatchCount(3), 4);
    EXPECT_EQ(TextCount(QStringLiteral("1:0.75")), 0);
}

// A reconstruction stops each sloped end of the foundation layer at its own end of the kept pipe.
TEST_F(Box179DrawingsTest, LongSectionSlopedEndsStopAtTheKeptPipe) {
    D->Reconstruction = true;
    D->ForceLaidOut({{-3.02, 1, 0}, {3.02, 1, 0}});
    D->LeftKept = 1.0;
    D->RightKept = 1.0;
    LongSection();
    EXPECT_EQ(TextCount(QStringLiteral("1:0.75")), 2);
    // No new sections: the left end link (from −7.98) ends 0.03 before the kept pipe's left end at −4.93,
    // the right one starts 0.03 after its right end at 3.0. Unlimited, the left sloped end would run from
    // −4.71 up to −4.11 and the right one from 2.78 down to 2.18, over the kept pipe.
    D->ForceLaidOut({{-3.02, 0, 0}, {3.02, 0, 0}});
    D->LeftKept = 4.93;
    D->RightKept = 3.0;
    LongSection();
    ASSERT_EQ(D->Concrete.size(), 4u);
    const double x0 = D->Concrete[0][1].X + 100; // the left pad's (uL, −0.55) at uL = −10
    const std::vector<TCadPos>& left = D->Concrete[1];
    const std::vector<TCadPos>& right = D->Concrete[2];
    ASSERT_EQ(left.size(), 8u);
    ASSERT_EQ(right.size(), 8u);
    EXPECT_NEAR(left[4].X - x0, -49.3, 1e-9);
    EXPECT_NEAR(left[5].X - x0, -49.3, 1e-9);
    EXPECT_NEAR(right[2].X - x0, 30.0, 1e-9);
    EXPECT_NEAR(right[3].X - x0, 30.0, 1e-9);
    EXPECT_EQ(TextCount(QStringLiteral("1:0.75")), 0);
}

TEST_F(Box179DrawingsTest, HeadRowsTheViewsCannotDivideByAreRefused) {
    D->ForceLaidOut({{3.02, 1, 0}});
    struct Case {
        int32_t Offset; // within the head block
        double Value;
        bool Section, Plan, Facade;
    };
    const std::vector<Case> cases = {
        {40, 0.2, true, false, true}, // Hw = b5
        {24, 0.0, false, true, true}, // b3
        {32, 0.0, false, true, true}, // b4
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Offset);
        for (int32_t type : {0, 1}) {
            TArray* heads = Table(false, boxguids::Heads, type);
            QByteArray row = HeadRow(false, 1, 3.0, 2.0, type);
            PutDouble(row, 108 + c.Offset, c.Value);
            heads->SetRecord(0, row.constData());
        }
        const std::string bad = "Неверно заданы данные";
        EXPECT_EQ(ErrorOf([&] { LongSection(); }) == bad, c.Section);
        EXPECT_EQ(ErrorOf([&] { Plan(); }) == bad, c.Plan);
        EXPECT_EQ(ErrorOf([&] { Facade(); }) == bad, c.Facade);
        for (int32_t type : {0, 1}) {
            const QByteArray row = HeadRow(false, 1, 3.0, 2.0, type);
            Table(false, boxguids::Heads, type)->SetRecord(0, row.constData());
        }
    }
}

// ------------------------------------------------------------------------------------------------- plan

// The wing polylines (four points, open) start 0.03 from their portal face.
TEST_F(Box179DrawingsTest, PlanEmptyLayoutPutsTheEndLinksBackToBack) {
    D->ForceLaidOut({});
    Plan();
    const auto wings = Polylines(4, false);
    ASSERT_EQ(wings.size(), 4u);
    EXPECT_NEAR(wings[2]->Args[0] - wings[0]->Args[0], 10 * (0.03 + 0.02 + 3.02 + 0.03 + 3.02 + 0.02 + 0.03), 1e-9);
    // Holes of width 4.0 and more draw the footing as two polylines per head.
    EXPECT_EQ(Polylines(8, false).size(), 2u);
    D->ForceHole(1, 4.0, 2.0);
    Plan();
    EXPECT_EQ(Polylines(4, false).size(), 8u);
    EXPECT_EQ(Polylines(8, false).size(), 0u);
}

// The joint ticks of the wall blocks (0.75 long, from E + 0.3 out) stand at the middle of every link,
// 0.02 apart in 3.02 m links and 0.03 in 4.03 m ones; monolithic links have none.
TEST_F(Box179DrawingsTest, PlanJointTicksOfPrecastLinks) {
    D->ForceLaidOut({{4.03, 1, 0}, {3.02, 1, 0}});
    auto ticks = [&] {
        Plan();
        std::vector<double> xs;
        for (const auto& s : D->Segments)
            if (s[0] == s[2] && std::fabs(s[3] - s[1] - 7.5) < 1e-9)
                xs.push_back(s[0]);
        return xs;
    };
    const std::vector<double> xs = ticks();
    // Each tick is drawn on both sides: the upper ones here, in link order.
    ASSERT_EQ(xs.size(), 8u);
    const double gaps[4] = {0.2, 0.3, 0.2, 0.2};
    for (size_t i = 0; i < 4; ++i)
        EXPECT_NEAR(xs[2 * i + 1] - xs[2 * i], gaps[i], 1e-9) << i;
    D->ForceMonolithic(true);
    EXPECT_TRUE(ticks().empty());
}

// Blocks wholly inside the visible range are rectangles; one across its edge is drawn side by side,
// solid inside and dashed outside.
TEST_F(Box179DrawingsTest, PlanBlocksInsideAndAcrossTheVisibleRange) {
    D->ForceLaidOut({{3.02, 1, 0}});
    D->SlopeLeft = -100;
    D->SlopeRight = 100;
    Plan();
    // 2 + 3 + 2 blocks and the two head ends.
    EXPECT_EQ(CallsNamed("Rectangle").size(), 9u);
    D->SlopeLeft = -3.5;
    Plan();
    const auto rects = CallsNamed("Rectangle");
    ASSERT_EQ(rects.size(), 5u);
    // Blocks from −2.91, −1.88 and −0.87 stay whole; −4.93 is outside, −3.92 … −2.92 across the edge.
    const double x0 = rects[1]->Args[0] + 29.1, lo = rects[1]->Args[1];
    bool solid = false;
    for (const TDwgMakerCall* c : CallsNamed("Line"))
        solid |= std::fabs(c->Args[0] - (x0 - 35)) < 1e-9 && std::fabs(c->Args[2] - (x0 - 29.2)) < 1e-9 &&
                 std::fabs(c->Args[1] - lo) < 1e-9;
    EXPECT_TRUE(solid);
    bool hidden = false;
    for (const auto& s : D->Segments)
        hidden |= std::fabs(s[0] - (x0 - 39.2)) < 1e-9 && std::fabs(s[2] - (x0 - 29.2)) < 1e-9;
    EXPECT_TRUE(hidden);
}

// ----------------------------------------------------------------------------------------------- facade

// At 1:50 the hole's left edge stands 30 + 20·(0.32 + b4) mm from the view's left; closed polylines are
// the two wings and the partitions.
TEST_F(Box179DrawingsTest, FacadeHolesPartitionAndRaisedOpenings) {
    Facade();
    EXPECT_EQ(CallsNamed("EndPolyline").size(), 2u);
    const double edge = 30 + 20 * (0.32 + 1.5);
    ASSERT_EQ(TextCount(QStringLiteral("3000")), 1);
    EXPECT_NEAR(TextAt(Texts(QStringLiteral("3000"))[0]).X - edge, 20 * 0.75, 1e-9);
    EXPECT_EQ(TextCount(QStringLiteral("500")), 0);
    // Two holes: one partition; the width text in the middle of the first hole.
    D->ForceHole(2, 3.0, 2.0);
    Facade();
    EXPECT_EQ(CallsNamed("EndPolyline").size(), 3u);
    EXPECT_NEAR(TextAt(Texts(QStringLiteral("3000"))[0]).X - edge, 20 * 1.5, 1e-9);
    // A raised inlet head: the openings' top 0.5 higher with its "500".
    D->ForceHole(1, 3.0, 2.0);
    auto topOfOpenings = [&](double width) {
        for (const TDwgMakerCall* c : CallsNamed("Line"))
            if (std::fabs(c->Args[0] - edge) < 1e-9 && std::fabs(c->Args[2] - edge - 20 * width) < 1e-9 &&
                c->Args[1] == c->Args[3])
                return c->Args[1];
        return std::nan("");
    };
    Facade();
    const double low = topOfOpenings(3.0);
    D->ForceHeads(1, 0);
    Facade();
    EXPECT_NEAR(topOfOpenings(3.0) - low, 10, 1e-9);
    EXPECT_EQ(TextCount(QStringLiteral("500")), 1);
}

// --------------------------------------------------------------------------------------- cross-section

// The ground line runs from the frame's left to the precast wall's foot at Ws/2 + c; the head block's top
// step stands at h + 0.15 for holes 1.5 wide, else h + 0.25. Yb = −(3.1·20 + 30).
TEST_F(Box179DrawingsTest, CrossSectionPrecastWallFootAndStep) {
    struct Case {
        double Width, Height, Foot, Step;
    };
    const std::vector<Case> cases = {{3.0, 2.0, 1.5 + 1.15, 2.25}, {3.0, 3.0, 1.5 + 1.3, 3.25}, {1.5, 2.0, 0.75 + 1.15, 2.15}};
    const double yb = -(3.1 * 20 + 30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Height + c.Width);
        D->ForceHole(1, c.Width, c.Height);
        CrossSection();
        // The view's middle is the common view's: the series' frame then goes out to hold its labels.
        TCadFrame rect{};
        D->TCulvertVariant::DrawCrossSection(*Maker, rect, 0, 0, 0.02);
        const double xc = (rect.Left + rect.Right) / 2;
        bool ground = false;
        for (const TDwgMakerCall* l : CallsNamed("Line"))
            ground |= l->Args[0] == rect.Left && l->Args[1] == yb && std::fabs(xc - l->Args[2] - 20 * c.Foot) < 1e-9;
        EXPECT_TRUE(ground);
        const auto blocks = Polylines(6, true);
        ASSERT_FALSE(blocks.empty());
        EXPECT_NEAR((blocks[0]->Args[5] - yb) / 20, c.Step, 1e-9);
    }
}

// Foundation type 4 has the slab and none of the pad dimensions; type 5 the pads and no slab. The hole
// 2.5 × 2.5 keeps its own dimensions apart from the texts looked for.
TEST_F(Box179DrawingsTest, CrossSectionFoundationTypesAndTheirTexts) {
    const std::vector<QString> padTexts = {"3000", "3100", "3750", "1650", "2000", "200", "500"};
    D->ForceHole(2, 2.5, 2.5);
    for (const bool mono : {false, true}) {
        SCOPED_TRACE(mono);
        D->ForceMonolithic(mono);
        const QString slab = mono ? QStringLiteral("7000") : QStringLiteral("8000");
        D->ForceBasisType(4);
        TCadFrame rect = CrossSection();
        for (const QString& text : padTexts)
            EXPECT_EQ(TextCount(text), 0) << text.toStdString();
        EXPECT_EQ(TextCount(slab), mono ? 0 : 1);
        EXPECT_EQ(TextCount(QStringLiteral("2500")), 2);
        // Frame.Bottom is lowered by (0.1 + F)·k.
        TCadFrame base{};
        D->TReconstructingCulvertVariant::DrawCrossSection(*Maker, base, 0, 0, 0.02);
        EXPECT_NEAR(base.Bottom - rect.Bottom, (0.1 + (mono ? 1.3 : 1.2)) * 20, 1e-9);
        // The waterproofing's label: "Оклеечная" over "гидроизоляция".
        const TCadPos upper = TextAt(Texts(QStringLiteral("Оклеечная"))[0]);
        const TCadPos lower = TextAt(Texts(QStringLiteral("гидроизоляция"))[0]);
        EXPECT_NEAR(upper.X, lower.X, 1e-9);
        EXPECT_NEAR(upper.Y - lower.Y, Maker->TextHeight + 2, 1e-9);

        D->ForceBasisType(5);
        rect = CrossSection();
        EXPECT_EQ(TextCount(slab), 0);
        for (const QString& text : mono ? std::vector<QString>{"3100", "3750", "200", "500"}
                                        : std::vector<QString>{"3000", "3750", "1650", "2000", "200", "500"})
            EXPECT_GE(TextCount(text), 1) << text.toStdString();
        EXPECT_EQ(TextCount(QStringLiteral("3000")), mono ? 0 : 2);
        EXPECT_EQ(TextCount(QStringLiteral("3100")), mono ? 2 : 0);
    }
}
