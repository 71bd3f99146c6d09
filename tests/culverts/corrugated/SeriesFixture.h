// The corrugated constructions of series 187 and 114 over libraries made in memory: pipes of 1.5 m (one
// and two of them) and, for series 114, of 0.8 m, with rows whose byte k holds k mod 256 under the
// fields the test sets, and a variant whose ends length and slope lines the test sets.
#pragma once

#include "GofferedFixture.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert114.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert187.h"

#include <QtEndian>
#include <optional>
#include <vector>

namespace gofferedtest {

template <typename TBase> class TSeriesVariant : public TBase {
public:
    using TBase::TBase;
    std::optional<double> EndsLength;
    std::optional<TSegment2D> InletSlope, OutletSlope;
    std::optional<TCadPos> InletPoint, OutletPoint;
    TCadPos GetInletSlopePoint() override { return InletPoint ? *InletPoint : TBase::GetInletSlopePoint(); }
    TCadPos GetOutletSlopePoint() override {
        return OutletPoint ? *OutletPoint : TBase::GetOutletSlopePoint();
    }
    double GetEndsLength() override { return EndsLength ? *EndsLength : TBase::GetEndsLength(); }
    TSegment2D GetInletSlope() override { return InletSlope ? *InletSlope : TBase::GetInletSlope(); }
    TSegment2D GetOutletSlope() override { return OutletSlope ? *OutletSlope : TBase::GetOutletSlope(); }
    void Force(int32_t holes, double diameter, double fill = 3.0) {
        this->FHoleCount = holes;
        this->FHoleHeight = diameter;
        this->FFillHeight = fill;
        this->FBasisType = 0;
    }
    void ForceEnds(int32_t inlet, int32_t outlet) {
        this->FInletHeadType = inlet;
        this->FOutletHeadType = outlet;
    }
    void ForceGradient(double gradient) { this->FGradient = gradient; }
    void ForceRoadKind(uint8_t kind) { this->FRoadKind = kind; }
    void ForceSegments(const TCulvertSegments& segments) {
        this->FSegments = segments;
        this->FCalcState = 1;
    }
};
using TTest187Variant = TSeriesVariant<TGofferedRoundCulvertVariant187>;
using TTest114Variant = TSeriesVariant<TGofferedRoundCulvertVariant114>;

// The constructions making the test variants.
class TTest187Construction : public TGofferedRoundCulvertConstruction187 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTest187Variant>(owner);
    }
};
class TTest114Construction : public TGofferedRoundCulvertConstruction114 {
public:
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TTest114Variant>(owner);
    }
};

inline const QUuid SheetsNode = QUuid::fromString(u"{9AB8F62D-AE94-46EC-A1F2-EA897A8E4ADE}");
inline const QUuid FittingsNode = QUuid::fromString(u"{BF1F72FF-7E37-4850-82F7-F3C080EF1805}");
inline const QUuid Profile68 = QUuid::fromString(u"{9911054A-35A5-48C0-A2E4-A4AAF109D50E}");
inline const QUuid Profile114 = QUuid::fromString(u"{A7BFBF68-1B0F-4277-BE2E-2D3C2D0CD960}");
inline const QUuid Profile125 = QUuid::fromString(u"{B51783F2-E0A7-41CA-A477-B89176260E03}");
inline const QUuid Profile152 = QUuid::fromString(u"{26A70E92-63E7-4064-9F33-C6EFFD29F45C}");

// A keyed row of Size bytes (pipe count, diameter) with Marker at 12 and every double from 20 on
// holding its offset / 100 (0.20, 0.28, ...).
inline QByteArray KeyedRow(int32_t size, int32_t holes, double d, double marker) {
    QByteArray row = PatternRow(size);
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(d, row.data() + 4);
    qToLittleEndian<double>(marker, row.data() + 12);
    for (int32_t at = 20; at + 8 <= size; at += 8)
        qToLittleEndian<double>(at / 100.0, row.data() + at);
    return row;
}

// A sheet row: D at 0, the fill it carries at 8, the thickness (mm) at ThicknessAt.
inline QByteArray SheetRow(int32_t size, int32_t thicknessAt, double d, double fill, double thicknessMm) {
    QByteArray row = PatternRow(size);
    qToLittleEndian<double>(d, row.data());
    qToLittleEndian<double>(fill, row.data() + 8);
    qToLittleEndian<double>(thicknessMm, row.data() + thicknessAt);
    return row;
}

// A head row of N pipes of D: the fill at 12, 0.20 at 20 and every double from 32 on holding its offset /
// 100 (0.32, 0.40, ...), the block count 2 at Blocks and the two footings after it (Blocks + 4, Blocks + 12)
// holding their offsets / 100.
inline QByteArray SeriesHeadRow(int32_t size, int32_t blocks, int32_t holes, double d) {
    QByteArray row = PatternRow(size);
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(d, row.data() + 4);
    qToLittleEndian<double>(20.0, row.data() + 12);
    qToLittleEndian<double>(0.2, row.data() + 20);
    for (int32_t at = 32; at + 8 <= blocks; at += 8)
        qToLittleEndian<double>(at / 100.0, row.data() + at);
    qToLittleEndian<int32_t>(2, row.data() + blocks);
    qToLittleEndian<double>((blocks + 4) / 100.0, row.data() + blocks + 4);
    qToLittleEndian<double>((blocks + 12) / 100.0, row.data() + blocks + 12);
    return row;
}

// Series 187: the ordinary kind with link rows by parity (marker 1.0 vertical, 2.0 skewed), the bed row
// (marker 3.0) and head rows of one and two pipes of 1.5 m; the northern kind's links without a parity
// node (marker 4.0); the sheets of 1.5 m by parity: 2.0 mm carrying 4.0 m, then 3.0 mm carrying 10.2 m
// (skewed: 2.5 and 3.5 mm); the fittings row (marker 5.0).
inline void Fill187Library(TGofferedRoundCulvertConstruction187& c) {
    namespace g = gofferedguids;
    auto* kind = AddGroup(c, g::OrdinaryKind);
    auto* pipes = AddGroup(*kind, g::Pipes);
    AddGroup(*pipes, g::EvenEnds, 108, {KeyedRow(108, 2, 1.5, 9.0), KeyedRow(108, 1, 1.5, 1.0)});
    AddGroup(*pipes, g::OddEnds, 108, {KeyedRow(108, 1, 1.5, 2.0)});
    AddGroup(*kind, g::Foundations, 68, {KeyedRow(68, 1, 1.5, 3.0)});
    AddGroup(*kind, g::Heads, 148, {SeriesHeadRow(148, 128, 1, 1.5), SeriesHeadRow(148, 128, 2, 1.5)});
    auto* northern = AddGroup(c, g::NorthernKind);
    AddGroup(*northern, g::Pipes, 108, {KeyedRow(108, 1, 1.5, 4.0)});
    AddGroup(*northern, g::Heads, 148, {SeriesHeadRow(148, 128, 1, 1.5)});
    auto* sheets = AddGroup(c, SheetsNode);
    auto* links = AddGroup(*sheets, g::Foundations);
    AddGroup(*links, g::EvenEnds, 77, {SheetRow(77, 24, 1.5, 4.0, 2.0), SheetRow(77, 24, 1.5, 10.2, 3.0)});
    AddGroup(*links, g::OddEnds, 77, {SheetRow(77, 24, 1.5, 4.0, 2.5), SheetRow(77, 24, 1.5, 10.2, 3.5)});
    AddGroup(*sheets, FittingsNode, 107, {KeyedRow(107, 1, 1.5, 5.0)});
}

// Series 114 (ordinary kind): link, bed, head and fittings rows under profile "114x25" (markers 1.0
// vertical link, 3.0 bed, 5.0 fittings) and "152x50" (11.0, 13.0, 15.0) for one pipe of 1.5 m and of
// 0.8 m ("114x25" only); sheets of 0.8 m under "68x13" (1.5 mm) and of 1.5 m under the three larger
// profiles (2.0, 2.5, 3.0 mm; skewed ends 0.5 mm more).
inline void Fill114Library(TGofferedRoundCulvertConstruction114& c) {
    namespace g = gofferedguids;
    auto* kind = AddGroup(c, g::OrdinaryKind);
    auto* pipes = AddGroup(*kind, g::Pipes);
    auto* beds = AddGroup(*kind, g::Foundations);
    auto* heads = AddGroup(*kind, g::Heads);
    auto* sheets = AddGroup(c, SheetsNode);
    auto* fittings = AddGroup(*sheets, FittingsNode);
    for (const auto& [profile, base] : {std::pair{Profile114, 0.0}, std::pair{Profile152, 10.0}}) {
        auto* links = AddGroup(*pipes, profile);
        std::vector<QByteArray> rows = {KeyedRow(108, 1, 1.5, base + 1.0)};
        if (base == 0)
            rows.push_back(KeyedRow(108, 1, 0.8, 1.0));
        AddGroup(*links, g::EvenEnds, 108, rows);
        AddGroup(*links, g::OddEnds, 108, {KeyedRow(108, 1, 1.5, base + 2.0)});
        AddGroup(*beds, profile, 60, {KeyedRow(60, 1, 1.5, base + 3.0), KeyedRow(60, 1, 0.8, base + 3.0)});
        AddGroup(*heads, profile, 140, {SeriesHeadRow(140, 120, 1, 1.5), SeriesHeadRow(140, 120, 1, 0.8)});
        AddGroup(*fittings, profile, 107,
                 {KeyedRow(107, 1, 1.5, base + 5.0), KeyedRow(107, 1, 0.8, base + 5.0)});
    }
    auto* links = AddGroup(*sheets, g::Foundations);
    const QUuid profiles[4] = {Profile68, Profile114, Profile125, Profile152};
    for (int32_t p = 0; p < 4; ++p) {
        auto* node = AddGroup(*links, profiles[p]);
        const double d = p == 0 ? 0.8 : 1.5;
        const double mm = p == 0 ? 1.5 : 1.5 + 0.5 * p;
        AddGroup(*node, g::EvenEnds, 69, {SheetRow(69, 16, d, 30.0, mm)});
        AddGroup(*node, g::OddEnds, 69, {SheetRow(69, 16, d, 30.0, mm + 0.5)});
    }
}

// The one row of V's works quantities, a row of Count doubles.
inline std::vector<double> WorksQuantitiesRow(TCulvertVariant& v, int32_t count) {
    TArray table(8 * count, nullptr);
    v.FillWorksQuantities(table);
    EXPECT_EQ(table.RowCount(), 1);
    std::vector<char> bytes(8 * size_t(count));
    table.GetRecord(0, bytes.data());
    std::vector<double> q;
    for (int32_t k = 0; k < count; ++k)
        q.push_back(qFromLittleEndian<double>(bytes.data() + 8 * k));
    return q;
}
// Got holds Expected's values, each to 1e-9.
inline void ExpectRow(const std::vector<double>& got, const std::vector<double>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (size_t k = 0; k < got.size(); ++k)
        EXPECT_NEAR(got[k], expected[k], 1e-9) << "q" << k;
}

} // namespace gofferedtest
