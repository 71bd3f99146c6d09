// The works quantities and the block specification of the round pipe without foundation.
//
// The works quantities are per-metre values of the link row (LK[b], the double at byte b) times a length
// of pipe, and per-head values of the pipe-section rows of the heads (SA the inlet head's row, SB the
// outlet head's). A whole pipe takes L, the laid links with their joints; one side of a reconstruction
// takes Lp, the new pipe between the kept part and that side's head, and counts its head only when the
// side's wing walls are new. The excavation holds each counted head's pit as its footing is drawn: below
// the foundation's underside down to the footing, and, where no pit width digs the ground under the
// heads, from the tray down (the section rows' pit field, read by the frost column, holds none).
#include "culverts/round/CulvertsUnfoundationRoundCulvertVariant.h"

#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <array>
#include <cmath>
#include <vector>

namespace {

constexpr int32_t Columns = 17;
using TValues = std::array<double, Columns>;

// The columns of the link row: w2, w4, w8, w11 and w13 are Length × LK at these bytes.
void FillLengthValues(TValues& w, const TLibraryRow& link, double length) {
    w[2] = length * link.Double(24);
    w[4] = length * link.Double(40);
    w[8] = length * link.Double(56);
    w[11] = length * link.Double(32);
    w[13] = length * link.Double(48);
}

// The columns of the heads: the sum over Heads of their values at these bytes, w1 with Frost added.
void FillHeadValues(TValues& w, const std::vector<const TLibraryRow*>& heads, double frost) {
    auto sum = [&](int32_t b) {
        double total = 0;
        for (const TLibraryRow* row : heads)
            total += row->Double(b);
        return total;
    };
    w[1] = frost + sum(72);
    w[3] = sum(16);
    w[5] = sum(24);
    w[7] = sum(64);
    w[9] = sum(56);
    w[10] = sum(8);
    w[12] = sum(48);
    w[14] = sum(40);
    w[16] = sum(80);
}

} // namespace

void TUnfoundationRoundCulvertVariant::FillWorksQuantities(TArray& data) {
    ClearOnFailure(data, [&] { FillWorksQuantitiesRows(data); });
}

void TUnfoundationRoundCulvertVariant::FillWorksQuantitiesRows(TArray& data) {
    data.Clear();
    const bool reconstruction = IsReconstruction();
    CheckWorksQuantitiesRecord(data, reconstruction, Columns);

    TLibraryRow link(LinkRowSize);
    FindLinkRecord(link);
    TLibraryRow inletRow(SectionRowSize);
    FindSectionRecord(FInletHeadType, inletRow);
    TLibraryRow outletRow(SectionRowSize);
    FindSectionRecord(FOutletHeadType, outletRow);
    const double d = FHoleHeight;
    const double pitWidth = PitWidth();
    const std::vector<TCadPos> ground = GroundPoints();
    // A head's pit; the ground above the foundation's underside is the pit width's where there is one.
    const double pitTop = pitWidth > 0.001 ? GetFoundationDepth() : 0.0;
    auto headPit = [&](int32_t headType) { return HeadFootingPit(headType, pitTop); };

    QByteArray record(data.RecSize(), '\0');
    auto addRow = [&](const QString& side, const TValues& w) {
        AddWorksQuantitiesRow(data, record, reconstruction, side, w.data(), Columns);
    };

    if (!reconstruction) {
        const double l = GetSectionsLength();
        TValues w{};
        w[0] = pitWidth > 0.001
                   ? GetPitVolume()
                   : CalcSectionAreaToLine(1, GetOutletSlopePoint(), ground, GetInletSlopePoint()) * d +
                         l * link.Double(64);
        FillLengthValues(w, link, l);
        FillHeadValues(w, {&inletRow, &outletRow}, CalcFrostDeepening());
        w[0] += headPit(FInletHeadType) + headPit(FOutletHeadType);
        addRow(QString(), w);
        return;
    }

    const bool outletLeft = GetGradient() > 0;
    const double frost = CalcFrostDeepening();
    AddPartRowsAndTotal(data, record, Columns, [&](int32_t side) {
        const bool left = side == 0;
        // The left end carries the outlet head on a positive gradient, the right end otherwise.
        const bool outletHere = left == outletLeft;
        const double headLength = outletHere ? GetOutletHeadLength() : GetInletHeadLength();
        const double offset = left ? GetInletEndOffset() : GetOutletEndOffset();
        const double kept = left ? GetLeftKeptLength() : GetRightKeptLength();
        const double lp = std::max(offset - kept - headLength, 0.0);
        TValues w{};
        if (lp > 0.001) {
            if (pitWidth > 0.001)
                w[0] = GetNewPartPitVolume(uint8_t(side));
            else if (left)
                w[0] = lp * link.Double(64) +
                       d * CalcSectionAreaToLine(1, GetLeftKeptEnd(), ground, GetInletSlopePoint());
            else
                w[0] = lp * link.Double(64) +
                       d * CalcSectionAreaToLine(1, GetOutletSlopePoint(), ground, GetRightKeptEnd());
            FillLengthValues(w, link, lp);
        }
        const bool newWings = PortalBuiltAnew(left);
        if (newWings) {
            FillHeadValues(w, {outletHere ? &outletRow : &inletRow}, frost / 2);
            w[0] += headPit(outletHere ? FOutletHeadType : FInletHeadType);
        }
        return std::vector<double>(w.begin(), w.end());
    });
}

// ------------------------------------------------------------------------------------ specification

void TUnfoundationRoundCulvertVariant::FillBlockSpecification(TArray& data) {
    // A failure leaves no part of a specification behind.
    ClearOnFailure(data, [&] { FillBlockSpecificationRows(data); });
}

void TUnfoundationRoundCulvertVariant::AddBlock(TArray& data, const TLibraryRow& row, int32_t offset,
                                                int32_t count) {
    AddSpecificationBlock(data, PrecastBlockMark(row.Bytes().constData() + offset), count);
}

void TUnfoundationRoundCulvertVariant::AddHeadBlocks(TArray& data, const TLibraryRow& row, bool headFlag,
                                                     bool wingFlag) {
    if (row.Int32(WingBlockCount) > 0 && wingFlag)
        AddWingBlocks(data, PrecastBlockMark(row.Bytes().constData() + WingBlockMark),
                      row.Int32(WingBlockCount), 0);
    if (row.Int32(PortalBlockCount) > 0 && headFlag)
        AddBlock(data, row, PortalBlockMark, row.Int32(PortalBlockCount));
    if (row.Int32(HeadLinkCount) > 0 && headFlag)
        AddBlock(data, row, HeadLinkMark, row.Int32(HeadLinkCount));
}

void TUnfoundationRoundCulvertVariant::FillBlockSpecificationRows(TArray& data) {
    data.Clear();
    TLibraryRow link(LinkRowSize);
    FindLinkRecord(link);

    const int32_t marks[3] = {LinkMark1, LinkMark2, LinkMark3};
    for (int32_t s = 1; s <= 3; ++s) {
        int32_t count = 0;
        for (const TCulvertSegment& segment : FSegments)
            if (std::fabs(std::fabs(segment.Length) - s) < 0.001)
                count += segment.Count;
        if (count > 0)
            AddBlock(data, link, marks[s - 1], count);
    }

    const bool reconstruction = IsReconstruction();
    const bool inletRight = GetGradient() > 0;
    for (const bool inlet : {true, false}) {
        const bool right = inlet == inletRight;
        const bool headFlag = !reconstruction || WingsBuiltAnew(!right);
        const bool wingFlag = !reconstruction || PortalBuiltAnew(!right);
        TLibraryRow row(SectionRowSize);
        FindSectionRecord(inlet ? FInletHeadType : FOutletHeadType, row);
        AddHeadBlocks(data, row, headFlag, wingFlag);
    }
    NumberSpecificationRows(data);
}
