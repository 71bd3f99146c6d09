// The works quantities and the block specification of the box culvert, by build.
//
// Works quantities: column 1 the pit, then per-metre values of the foundation row F (F[b], the double at
// byte b) times a length, and per-head values of the section rows S (S[b]: for a new pipe the inlet head's
// row plus the outlet head's, for one side of a reconstruction the row of the head at that side). Lengths:
// L the sections with their joints (a side of a reconstruction: its new pipe), N the net length counted at
// 3.0 and 4.0 m a section.
#include "culverts/box/CulvertsBoxCulvertVariant.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/BoxReportSupport.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"

#include <vector>

namespace {

constexpr int32_t Columns = 22;
// The bytes read of the foundation and section rows: by the works quantities, and by the block
// specifications of the ordinary and the northern build.
constexpr int32_t FoundationWorksSize = 196;
constexpr int32_t SectionWorksSize = 236;
constexpr int32_t FoundationBlocksSize[2] = {367, 305};
constexpr int32_t SectionBlocksSize[2] = {437, 426};

using TSource = boxreports::TWorksSource;

struct TColumn {
    TSource Source = TSource::Zero;
    std::vector<int32_t> Offsets;
};

TColumn Z() {
    return {};
}
TColumn Fr(int32_t b) {
    return {TSource::Frost, {b}};
}
TColumn N(std::vector<int32_t> b) {
    return {TSource::Net, std::move(b)};
}
TColumn L(std::vector<int32_t> b) {
    return {TSource::Length, std::move(b)};
}
TColumn S(std::vector<int32_t> b) {
    return {TSource::Head, std::move(b)};
}

// Columns 2 to 22 of the ordinary build's foundation types 1 and 3 and of the northern build.
const std::vector<TColumn>& OrdinaryColumns(int32_t basisType) {
    static const std::vector<TColumn> type1 = {
        Fr(156),   N({44}),  L({92}),  S({100}), Z(),      S({116}), L({116}), S({124}), L({108}), S({132}),
        L({124}),  S({148}), S({140}), S({28}),  S({44}),  L({76}),  S({76}),  L({68}),  S({68}),  L({140}),
        S({164})};
    static const std::vector<TColumn> type3 = {
        Fr(212),   N({44}),  Z(),      Z(),      L({148}), S({172}), L({164}), S({180}), L({156}), S({188}),
        L({172}),  S({204}), S({196}), S({28}),  S({44}),  L({76}),  S({84}),  L({68}),  S({68}),  L({188}),
        S({220})};
    if (basisType == 1)
        return type1;
    if (basisType == 3)
        return type3;
    throw Exception(culvertsmsg::BadBasisType());
}

const std::vector<TColumn>& NorthernColumns() {
    static const std::vector<TColumn> columns = {
        Fr(212),           N({52, 100}),         S({36, 76, 156}),     L({52, 116}), S({60, 100, 108, 116, 180}),
        L({124}),          S({188}),             L({132}),             S({204}),     S({196}),
        L({84}),           S({132}),             L({76}),              S({124}),     L({92}),
        S({148}),          L({156}),             S({140}),             S({220}),     L({148}),
        S({228})};
    return columns;
}

} // namespace

void TBoxCulvertVariant::FillWorksQuantitiesOrdinary(TArray& data) {
    boxreports::ClearOnFailure(data, [&] { FillWorksQuantitiesOfBuild(data, false); });
}

void TBoxCulvertVariant::FillWorksQuantitiesSevere(TArray& data) {
    boxreports::ClearOnFailure(data, [&] { FillWorksQuantitiesOfBuild(data, true); });
}

void TBoxCulvertVariant::FillWorksQuantitiesOfBuild(TArray& data, bool northern) {
    data.Clear();
    const int32_t prefix = IsReconstruction() ? 6 : 0;
    if (data.RecSize() < prefix + 8 * Columns)
        throw Exception(culvertsmsg::BadData());
    const std::vector<TColumn>& columns = northern ? NorthernColumns() : OrdinaryColumns(FBasisType);
    const int32_t pitField = northern ? 140 : FBasisType == 1 ? 132 : 180;

    TLibraryRow foundation(FoundationWorksSize);
    FindFoundationRecord(foundation);
    auto sumF = [&](const std::vector<int32_t>& offsets) {
        double sum = 0;
        for (int32_t b : offsets)
            sum += foundation.Double(b);
        return sum;
    };
    const double frost = CalcFrostDeepening();

    // One row's values: column 1 the pit, the pipe columns from the lengths when the part fills them, the
    // head columns from the section rows of its heads (the frost, halved for a side, in column 2) when
    // its heads are new.
    auto values = [&](const boxreports::TWorksPart& part) {
        const std::vector<TLibraryRow> heads = boxreports::WorksHeadRows(*this, part, SectionWorksSize);
        auto sumS = [&](const std::vector<int32_t>& offsets) {
            double sum = 0;
            for (const TLibraryRow& row : heads)
                for (int32_t b : offsets)
                    sum += row.Double(b);
            return sum;
        };
        std::vector<double> v(Columns, 0.0);
        if (part.Lengths)
            v[0] = part.Pit;
        for (size_t c = 0; c < columns.size(); ++c) {
            const TColumn& column = columns[c];
            v[c + 1] = boxreports::WorksColumnValue(
                column.Source, part, frost, 0, [&] { return sumF(column.Offsets); },
                [&] { return sumS(column.Offsets); });
        }
        return v;
    };
    boxreports::AddWorksRows(*this, data, Columns, GetHoleWidth() + 0.5, foundation.Double(pitField), values);
}

// ------------------------------------------------------------------------------------ specification

void TBoxCulvertVariant::FillBlockSpecificationOrdinary(TArray& data) {
    boxreports::ClearOnFailure(data, [&] { FillBlockSpecificationOfBuild(data, false); });
}

void TBoxCulvertVariant::FillBlockSpecificationSevere(TArray& data) {
    boxreports::ClearOnFailure(data, [&] { FillBlockSpecificationOfBuild(data, true); });
}

void TBoxCulvertVariant::FillBlockSpecificationOfBuild(TArray& data, bool northern) {
    data.Clear();
    const boxreports::TSectionCounts sections =
        boxreports::SectionCounts(FSegments.data(), FSegments.data() + FSegments.size());
    const int64_t c3 = sections.Short, c4 = sections.Long;
    auto add = [&](const TLibraryRow& row, int32_t offset, int64_t times) {
        boxreports::AddListedBlock(*this, data, row, offset, times);
    };

    TLibraryRow foundation(FoundationBlocksSize[northern ? 1 : 0]);
    FindFoundationRecord(foundation);
    if (northern) {
        if (FLinkLength == 0) {
            add(foundation, 172, c3);
            add(foundation, 248, c4);
        } else {
            add(foundation, 191, c3);
            add(foundation, 210, c3);
            add(foundation, 267, c4);
            add(foundation, 229, c3);
            add(foundation, 286, c4);
        }
    } else if (FBasisType == 1) {
        for (int32_t b : {196, 215, 234})
            add(foundation, b, c3);
        for (int32_t b : {291, 310, 329})
            add(foundation, b, c4);
    } else if (FBasisType == 3) {
        for (int32_t b : {253, 272})
            add(foundation, b, c3);
        add(foundation, 348, c4);
    }

    const bool reconstruction = IsReconstruction();
    const bool inletLeft = InletHeadAtLeft();
    for (const bool inlet : {true, false}) {
        const bool left = inlet == inletLeft;
        TLibraryRow row(SectionBlocksSize[northern ? 1 : 0]);
        FindPipeRecord(row, inlet ? FInletHeadType : FOutletHeadType);
        const bool headBlocks = !reconstruction || !WingBlockKept(*this, left);
        const bool wingBlocks = !reconstruction || !PortalBlockKept(*this, left);
        std::vector<int32_t> head;
        std::vector<int32_t> wings;
        if (northern) {
            head = {331, 350};
            wings = {293, 312};
            if (FLinkLength == 0)
                wings.push_back(236);
            else
                wings.insert(wings.end(), {255, 274});
            wings.insert(wings.end(), {369, 388, 407});
        } else {
            head = {323, 342, 361, 380};
            if (FBasisType == 1)
                wings = {228, 247, 266};
            else if (FBasisType == 3)
                wings = {285, 304};
            wings.insert(wings.end(), {399, 418});
        }
        if (headBlocks)
            for (int32_t b : head)
                add(row, b, 1);
        if (wingBlocks)
            for (int32_t b : wings)
                add(row, b, 1);
    }
    for (int32_t i = 0; i < data.RowCount(); ++i)
        data.SetFieldText(0, i, QString::number(i + 1));
}
