// The works quantities and the block specification of the box culvert of series 2119.
//
// Works quantities: column 1 the pit, then values of the foundation row F (F[b], the double at byte b)
// times a length, and per-head values of the section rows S (S[b]: for a new pipe the inlet head's row
// plus the outlet head's, for one side of a reconstruction the row of the head at that side). Lengths: L
// the sections with their joints (a side of a reconstruction: its new pipe), N the net length counted at
// 3.0 and 4.0 m a section, and K the number of links: 3 a 3.02 m section and 4 a 4.03 m section for holes
// wider than 2.5 m, else 2 a section. Column 23 weighs the links laid (t): the links the foundation row
// lists per section, each block its own mass from the block table, so that the 1 m and 2 m links of one
// section count each at its weight; column 24 the heads' blocks (t, the section rows' value).
#include "culverts/box/CulvertsBoxCulvertVariant2119.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxReportSupport.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsWorksColumns.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t Columns = TBoxCulvertVariant2119::WorksColumns;
// The bytes read of the foundation and section rows by the works quantities and the block specification
// (the works weigh the links the foundation row lists).
constexpr int32_t SectionWorksSize = 236;
constexpr int32_t FoundationBlocksSize = 318;
constexpr int32_t SectionBlocksSize = 369;

using TSource = boxreports::TWorksSource;
using TColumn = TWorksColumn<TSource>;

constexpr TColumn Z{};
constexpr TWorksColumnOf<TSource> Fr{TSource::Frost}, N{TSource::Net}, L{TSource::Length}, K{TSource::Links},
    S{TSource::Head};

// The entries of the foundation row that list the links of a 3.02 m and of a 4.03 m section.
constexpr int32_t ShortLinks[] = {204, 223};
constexpr int32_t LongLinks[] = {261};
// The column (from 0) of the links' mass.
constexpr int32_t LinkMassColumn = 22;

// Columns 2 to 26 of foundation types 1 and 3 (column 23, the links' mass, is weighed apart), and the
// foundation value of the pit column.
struct TFoundationColumns {
    int32_t Pit;
    TColumn Values[Columns - 1];
};

constexpr TFoundationColumns Type1 = {
    140, {Fr(164), N(44),  L(100), S(108), Z,      S(124), L(124), S(132), L(116), S(140), L(132), S(156), S(148),
          S(28),   S(44),  L(68),  S(68),  L(76),  S(76),  K(84),  S(92),  Z,      S(100), L(148), S(172)}};
constexpr TFoundationColumns Type3 = {
    188, {Fr(220), N(44),  Z,      Z,      L(156), S(180), L(172), S(188), L(164), S(196), L(180), S(212), S(204),
          S(28),   S(44),  L(68),  S(68),  L(76),  S(84),  K(84),  S(92),  Z,      S(100), L(196), S(228)}};

const TFoundationColumns& ColumnsOf(int32_t basisType) {
    if (basisType == 1)
        return Type1;
    if (basisType == 3)
        return Type3;
    throw Exception(culvertsmsg::BadBasisType());
}

// K of a run of layout entries: the links of each section.
double LinkCount(bool wide, const TCulvertSegment* first, const TCulvertSegment* last) {
    double links = 0;
    for (const TCulvertSegment* s = first; s != last; ++s)
        links += s->Count * (wide ? std::trunc(std::fabs(s->Length)) : 2.0);
    return links;
}

} // namespace

void TBoxCulvertVariant2119::FillWorksQuantities(TArray& data) {
    boxreports::ClearOnFailure(data, [&] { FillWorksQuantitiesRows(data); });
}

void TBoxCulvertVariant2119::FillWorksQuantitiesRows(TArray& data) {
    data.Clear();
    const int32_t prefix = IsReconstruction() ? 6 : 0;
    if (data.RecSize() < prefix + 8 * Columns)
        throw Exception(culvertsmsg::BadData());
    const TFoundationColumns& columns = ColumnsOf(FBasisType);

    TLibraryRow foundation(FoundationBlocksSize);
    FindFoundationRecord(foundation);
    const double frost = CalcFrostDeepening();
    const bool wide = GetHoleWidth() > 2.5;

    // One row's values: column 1 the pit, the L and N columns when the part fills its lengths, the K
    // columns always, the head columns from the section rows of its heads (the frost, halved for a side,
    // in column 2) when its heads are new.
    auto values = [&](const boxreports::TWorksPart& part) {
        const std::vector<TLibraryRow> heads = boxreports::WorksHeadRows(*this, part, SectionWorksSize);
        const double links = LinkCount(wide, part.First, part.Last);
        std::vector<double> v(Columns, 0.0);
        if (part.Lengths)
            v[0] = part.Pit;
        for (int32_t c = 0; c < Columns - 1; ++c) {
            const TColumn& column = columns.Values[c];
            v[size_t(c) + 1] = boxreports::WorksColumnValue(
                column.Source, part, frost, links, [&] { return foundation.Double(column.Offset); },
                [&] {
                    double sum = 0;
                    for (const TLibraryRow& row : heads)
                        sum += row.Double(column.Offset);
                    return sum;
                });
        }
        const boxreports::TSectionCounts sections = boxreports::SectionCounts(part.First, part.Last);
        double mass = 0;
        for (int32_t offset : ShortLinks)
            mass += boxreports::ListedBlockMass(*this, foundation, offset, sections.Short);
        for (int32_t offset : LongLinks)
            mass += boxreports::ListedBlockMass(*this, foundation, offset, sections.Long);
        v[LinkMassColumn] = mass;
        return v;
    };
    boxreports::AddWorksRows(*this, data, Columns, GetHoleWidth() + 0.5, foundation.Double(columns.Pit), values);
}

// ------------------------------------------------------------------------------------ specification

void TBoxCulvertVariant2119::FillBlockSpecification(TArray& data) {
    boxreports::ClearOnFailure(data, [&] { FillBlockSpecificationRows(data); });
}

void TBoxCulvertVariant2119::FillBlockSpecificationRows(TArray& data) {
    data.Clear();
    const boxreports::TSectionCounts sections =
        boxreports::SectionCounts(FSegments.data(), FSegments.data() + FSegments.size());
    const int64_t c3 = sections.Short, c4 = sections.Long;
    auto add = [&](const TLibraryRow& row, int32_t offset, int64_t times) {
        boxreports::AddListedBlock(*this, data, row, offset, times);
    };

    TLibraryRow foundation(FoundationBlocksSize);
    FindFoundationRecord(foundation);
    for (int32_t offset : ShortLinks)
        add(foundation, offset, c3);
    for (int32_t offset : LongLinks)
        add(foundation, offset, c4);
    if (FBasisType == 1) {
        add(foundation, 242, c3);
        add(foundation, 280, c4);
        add(foundation, 299, c4);
    }

    const bool reconstruction = IsReconstruction();
    const bool inletLeft = InletHeadAtLeft();
    for (const bool inlet : {true, false}) {
        const bool left = inlet == inletLeft;
        TLibraryRow row(SectionBlocksSize);
        FindPipeRecord(row, inlet ? FInletHeadType : FOutletHeadType);
        if (!reconstruction || !WingBlockKept(*this, left))
            for (int32_t b : {331, 350})
                add(row, b, 1);
        if (!reconstruction || !PortalBlockKept(*this, left)) {
            add(row, 236, 1);
            add(row, 255, 1);
            if (FBasisType == 1)
                add(row, 274, 1);
            add(row, 293, 1);
            add(row, 312, 1);
        }
    }
    for (int32_t i = 0; i < data.RowCount(); ++i)
        data.SetFieldText(0, i, QString::number(i + 1));
}
