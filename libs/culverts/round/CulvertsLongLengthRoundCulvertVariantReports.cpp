// The works quantities and the block specification of the long-length round pipe.
//
// The works quantities are per-link values of the link row (L[b], the double at byte b) times the number
// of links m (or the joints between them, m − 1), per-end values of the end row (E[b]) for the two ends,
// the frost deepening F and the excavation. One part of a reconstruction counts its own links and, when
// its end is built, one end. The excavation holds each built end's pit as its footing is drawn: below the
// foundation's underside down to the footing depth, and, where no pit width digs the ground under the
// heads, from the tray down (the end rows' pit fields, read by the frost column, hold none).
#include "culverts/round/CulvertsLongLengthRoundCulvertVariant.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsWorksColumns.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t Columns = 27;

// What a works-quantities column holds. Link columns (Excavation, Links, LinesLinks, Joints) count the
// links of a part; end columns (Frost, End) its ends.
enum class TSource { Zero, Excavation, Frost, End, Links, LinesLinks, Joints };

using TColumn = TWorksColumn<TSource>;

constexpr TColumn Z{};
constexpr TColumn X{TSource::Excavation, 0};
constexpr TWorksColumnOf<TSource> Fr{TSource::Frost}, E{TSource::End}, M{TSource::Links},
    MN{TSource::LinesLinks}, J{TSource::Joints};

// Basis types 0, 1 and 3, columns 1 to 27. The links' concrete (column 3) counts every line's links on
// each foundation type, as the block specification lists them.
constexpr TColumn Table[3][Columns] = {
    {X,     Fr(36), MN(20), Z,      Z,     Z,     Z,      E(12),  M(44),  Z,      Z,      E(20), Z,    E(52),
     M(36), E(44),  E(135), E(162), E(28), E(60), M(183), J(199), J(207), J(215), M(223), Z,     E(68)},
    {X, Fr(76), MN(20), M(111), Z,     M(119), Z,      E(12),  M(76),  Z,      M(68),  E(20), M(60), E(92),
     Z, E(84),  E(135), E(162), E(28), E(100), M(191), J(199), J(207), J(215), M(231), M(84), E(108)},
    {X, Fr(76), MN(20), Z,      Z,     M(151), Z,      E(12),  M(167), Z,      Z,      E(20),  M(159), E(92),
     Z, E(84),  E(135), E(162), E(28), E(100), M(191), J(199), J(207), J(215), M(231), M(175), E(108)},
};
// Column 6 of basis type 1 adds three link fields.
constexpr int32_t Basis1Column6[3] = {119, 127, 135};
// The link field of the excavation's per-link volume by basis type 0, 1, 3.
constexpr int32_t ExcavationField[3] = {28, 52, 143};

int32_t BasisIndex(int32_t basisType) {
    return basisType == 0 ? 0 : basisType == 1 ? 1 : basisType == 3 ? 2 : -1;
}

} // namespace

// ---------------------------------------------------------------------------------- works quantities

void TLongLengthRoundCulvertVariant::FillWorksQuantities(TArray& data) {
    ClearOnFailure(data, [&] { FillWorksQuantitiesRows(data); });
}

void TLongLengthRoundCulvertVariant::FillWorksQuantitiesRows(TArray& data) {
    data.Clear();
    if (FSegments.empty())
        return;
    const bool reconstruction = IsReconstruction();
    CheckWorksQuantitiesRecord(data, reconstruction, Columns);
    TLibraryRow link(LinkRowSize);
    FindLinkRecord(link);
    TLibraryRow end(EndRowSize);
    FindEndRecord(end);
    TLibraryRow head(HeadRowSize);
    FindLongHeadRecord(head);
    const int32_t basis = BasisIndex(FBasisType);
    const double frost = CalcFrostDeepening();
    const double pitWidth = PitWidth();
    const double i = GetGradient() / 1000;
    const double c = GetChannel();
    const std::vector<TCadPos> ground = GroundPoints();
    auto L = [&](int32_t b) { return link.Double(b); };
    auto Eb = [&](int32_t b) { return end.Double(b); };

    // The 27 values of a row: M links, Ends ends (2 for the whole pipe, 0 or 1 for a part); Excavation
    // is column 1's value, FrostPart the frost in column 2; Part selects the part rules (links on
    // m > 0 only, joints m instead of m − 1 on basis type 3).
    auto values = [&](int32_t m, int32_t ends, double excavation, double frostPart, bool part) {
        std::vector<double> row(size_t(Columns), 0.0);
        if (basis < 0)
            return row;
        const bool withLinks = !part || m > 0;
        const bool withEnds = ends > 0;
        for (int32_t k = 0; k < Columns; ++k) {
            const TColumn& column = Table[basis][k];
            double v = 0;
            switch (column.Source) {
            case TSource::Zero:
                break;
            case TSource::Excavation:
                if (withLinks || (part && withEnds && FBasisType == 1))
                    v = excavation;
                break;
            case TSource::Frost:
                if (withEnds)
                    v = frostPart + ends * Eb(column.Offset);
                break;
            case TSource::End:
                if (withEnds)
                    v = ends * Eb(column.Offset);
                break;
            case TSource::Links:
                if (withLinks) {
                    v = m * L(column.Offset);
                    if (basis == 1 && k == 5)
                        v = m * (L(Basis1Column6[0]) + L(Basis1Column6[1]) + L(Basis1Column6[2]));
                }
                break;
            case TSource::LinesLinks:
                if (withLinks)
                    v = m * FHoleCount * L(column.Offset);
                break;
            case TSource::Joints:
                if (withLinks)
                    v = (part && FBasisType == 3 ? m : m - 1) * L(column.Offset);
                break;
            }
            row[size_t(k)] = v;
        }
        return row;
    };
    const double perLink = basis < 0 ? 0 : L(ExcavationField[basis]);
    // One end's pit; the ground above the foundation's underside is the pit width's where there is one.
    const double endPit = basis < 0 ? 0 : HeadFootingPit(pitWidth > 0.001 ? GetFoundationDepth() : 0.0);
    auto withPits = [&](std::vector<double> row, int32_t ends) {
        row[0] += ends * endPit;
        return row;
    };

    QByteArray record(data.RecSize(), '\0');
    auto addRow = [&](const QString& side, const std::vector<double>& row) {
        AddWorksQuantitiesRow(data, record, reconstruction, side, row.data(), Columns);
    };
    const double xIn = -GetInletEndOffset();
    const double xOut = GetOutletEndOffset();
    const TCadPos inletPoint{xIn, c + i * xIn};
    const TCadPos outletPoint{xOut, c + i * xOut};

    if (!reconstruction) {
        const int32_t m = FSegments[0].Count;
        double excavation = 0;
        if (basis >= 0) {
            if (pitWidth > 0.001)
                excavation = GetPitVolume();
            else
                excavation = CalcSectionAreaToLine(1, inletPoint, ground, outletPoint) *
                                 head.Double(TrenchWidthField) +
                             m * perLink;
        }
        addRow(QString(), withPits(values(m, 2, excavation, frost, false), 2));
        return;
    }

    const double width = head.Double(FBasisType == 1   ? FoundationWidth1Field
                                     : FBasisType == 3 ? FoundationWidth3Field
                                                       : TrenchWidthField);
    AddPartRowsAndTotal(data, record, Columns, [&](int32_t side) {
        const bool left = side == 0;
        const int32_t m = size_t(side) < FSegments.size() ? FSegments[size_t(side)].Count : 0;
        const bool endBuilt = PortalBuiltAnew(left);
        double excavation = 0;
        if (basis >= 0 && (m > 0 || (endBuilt && FBasisType == 1))) {
            if (pitWidth > 0.001)
                excavation = GetNewPartPitVolume(uint8_t(side));
            else if (left)
                excavation =
                    CalcSectionAreaToLine(1, inletPoint, ground, GetLeftKeptEnd()) * width + m * perLink;
            else
                excavation =
                    CalcSectionAreaToLine(1, GetRightKeptEnd(), ground, outletPoint) * width + m * perLink;
        }
        return withPits(values(m, endBuilt ? 1 : 0, excavation, frost / 2, true), endBuilt ? 1 : 0);
    });
}

// ------------------------------------------------------------------------------------ specification

void TLongLengthRoundCulvertVariant::FillBlockSpecification(TArray& data) {
    // A failure leaves no part of a specification behind.
    ClearOnFailure(data, [&] { FillBlockSpecificationRows(data); });
}

void TLongLengthRoundCulvertVariant::FillBlockSpecificationRows(TArray& data) {
    data.Clear();
    int32_t links = 0;
    for (const TCulvertSegment& s : FSegments)
        links += s.Count;

    auto add = [&](const QString& mark, int32_t count) { AddSpecificationBlock(data, mark, count); };
    if (links > 0) {
        add(GetLinkMark(), links * FHoleCount);
        if (FBasisType == 1) {
            TLibraryRow link(LinkRowSize);
            FindLinkRecord(link);
            add(PrecastBlockMark(link.Bytes().constData() + FoundationBlockMarkField),
                links * link.Int32(FoundationBlocksPerLinkField));
        }
    }

    const bool reconstruction = IsReconstruction();
    const int32_t wingEnds = (!reconstruction || WingsBuiltAnew(true) ? 1 : 0) +
                             (!reconstruction || WingsBuiltAnew(false) ? 1 : 0);
    const int32_t portalEnds = (!reconstruction || PortalBuiltAnew(true) ? 1 : 0) +
                               (!reconstruction || PortalBuiltAnew(false) ? 1 : 0);
    if (wingEnds > 0 || portalEnds > 0) {
        TLibraryRow end(EndRowSize);
        FindEndRecord(end);
        if (wingEnds > 0)
            // The wing mark carries its hand before its three-character height suffix (".28"), as the
            // facade labels it.
            AddWingBlocks(data, PrecastBlockMark(end.Bytes().constData() + WingBlockMarkField),
                          wingEnds * end.Int32(WingBlocksPerEndField), 3);
        if (portalEnds > 0)
            add(PrecastBlockMark(end.Bytes().constData() + PortalBlockMarkField),
                portalEnds * end.Int32(PortalBlocksPerEndField));
    }
    NumberSpecificationRows(data);
}
