// The general corrugated construction and variant over a library made in memory: one pipe of each kind's
// diameters 2.0 and 4.5 m, the end rows of both parities for the sheets 0.91 and 1.17 m (general kind)
// and 1.05 m (kind 185), the middle-part rows and the head rows whose fields the test sets.
#pragma once

#include "GofferedFixture.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"

#include <optional>

namespace gofferedtest {

// A general variant whose ends length the test can set.
class TTestGeneralVariant : public TGofferedRoundCulvertVariant {
public:
    using TGofferedRoundCulvertVariant::TGofferedRoundCulvertVariant;
    std::optional<double> EndsLength;
    double GetEndsLength() override {
        return EndsLength ? *EndsLength : TGofferedRoundCulvertVariant::GetEndsLength();
    }
    void Force(int32_t holes, double diameter, double fill = 5.0) {
        FHoleCount = holes;
        FHoleHeight = diameter;
        FFillHeight = fill;
        FBasisType = 0;
    }
    void ForceEnds(int32_t inlet, int32_t outlet) {
        FInletHeadType = inlet;
        FOutletHeadType = outlet;
    }
    void ForceGradient(double gradient) { FGradient = gradient; }
    void ForceRoadKind(uint8_t kind) { FRoadKind = kind; }
    void ForceSegments(const TCulvertSegments& segments, int32_t calcState) {
        FSegments = segments;
        FCalcState = calcState;
    }
};

// The sheet nodes of the general kind.
inline const QUuid SheetNode091 = QUuid::fromString(u"{39ED6FA2-F333-4C1A-8197-879B13410331}");
inline const QUuid SheetNode117 = QUuid::fromString(u"{F159CD41-8B24-46FE-BA3C-B4F9295880DB}");

// An end row (441 bytes) of N pipes of D with Links at 209.
inline QByteArray EndRow(int32_t holes, double d, int32_t links) {
    QByteArray row = Row(441, holes, d, 20.0, 20.0);
    qToLittleEndian<int32_t>(links, row.data() + 209);
    return row;
}
// A middle-part row (252 bytes) with the wall thickness (mm) at 28.
inline QByteArray SheetRow(int32_t holes, double d, double wallMm) {
    QByteArray row = Row(252, holes, d, 20.0, 20.0);
    qToLittleEndian<double>(wallMm, row.data() + 28);
    return row;
}
// A head row (160 bytes) of N pipes of D: 6 sheets round the ring at 12, Spacing at 36, 0.4 at 44, the
// album cushion width 3.0 at 52 and thickness Album at 60, and the values 68, 76, ... 136 (offset + 0.5
// over 100: 0.68, 0.76, ...), 2 blocks at 140, footings 1.44 and 1.52.
inline QByteArray HeadRow(int32_t holes, double d, double album, double spacing = 2.5) {
    QByteArray row = PatternRow(160);
    qToLittleEndian<int32_t>(holes, row.data());
    qToLittleEndian<double>(d, row.data() + 4);
    qToLittleEndian<int32_t>(6, row.data() + 12);
    qToLittleEndian<double>(spacing, row.data() + 36);
    qToLittleEndian<double>(0.4, row.data() + 44);
    qToLittleEndian<double>(3.0, row.data() + 52);
    qToLittleEndian<double>(album, row.data() + 60);
    for (int32_t at = 68; at <= 132; at += 8)
        qToLittleEndian<double>(at / 100.0, row.data() + at);
    qToLittleEndian<int32_t>(2, row.data() + 140);
    qToLittleEndian<double>(1.44, row.data() + 144);
    qToLittleEndian<double>(1.52, row.data() + 152);
    return row;
}

// Fills a general (or kind-185) construction's ordinary kind: bevelled ends of 3 links per pipe.
inline void FillGeneralLibrary(TGofferedRoundCulvertConstruction& c) {
    namespace g = gofferedguids;
    auto* kind = AddGroup(c, g::OrdinaryKind);
    auto* pipes = AddGroup(*kind, g::Pipes);
    const std::vector<QByteArray> even = {EndRow(1, 2.0, 1), EndRow(2, 2.0, 2), EndRow(1, 4.5, 1)};
    const std::vector<QByteArray> odd = {EndRow(1, 2.0, 3), EndRow(2, 2.0, 6), EndRow(1, 4.5, 4)};
    const std::vector<QByteArray> sheets = {SheetRow(1, 2.0, 2.5), SheetRow(2, 2.0, 2.5), SheetRow(1, 4.5, 4.0)};
    if (c.Is185()) {
        AddGroup(*pipes, g::EvenEnds, 441, even);
        AddGroup(*pipes, g::OddEnds, 441, odd);
        AddGroup(*kind, g::Foundations, 252, sheets);
    } else {
        auto* evenNode = AddGroup(*pipes, g::EvenEnds);
        auto* oddNode = AddGroup(*pipes, g::OddEnds);
        for (const QUuid& sheet : {SheetNode091, SheetNode117}) {
            AddGroup(*evenNode, sheet, 441, even);
            AddGroup(*oddNode, sheet, 441, odd);
        }
        auto* foundations = AddGroup(*kind, g::Foundations);
        AddGroup(*foundations, SheetNode091, 252, sheets);
        AddGroup(*foundations, SheetNode117, 252, sheets);
    }
    AddGroup(*kind, g::Heads, 160, {HeadRow(1, 2.0, 0.5), HeadRow(2, 2.0, 0.6), HeadRow(1, 4.5, 0.7)});
    auto* northern = AddGroup(c, g::NorthernKind);
    AddGroup(*northern, g::Heads, 160, {HeadRow(1, 2.0, 0.8)});
}

} // namespace gofferedtest
