/*
 * Builds the works-quantities rows of a box culvert and reads the blocks that a library row lists.
 * AddWorksRows leads the first job: it takes the variant whole or, for a reconstruction, side by
 * side, measures each part's length, net length and pit, and hands the part to the caller's
 * function, which returns the row's numbers. WorksColumnValue and WorksHeadRows work from the same
 * part, so its Whole, Lengths and Heads flags must be set before either is used. AddListedBlock
 * and ListedBlockMass read one mark-and-count layout, the first into a specification, the second
 * into a mass. No state is kept between calls.
 */
#include "culverts/box/BoxReportSupport.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/model/CulvertsKeptParts.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/model/CulvertsTypes.h"
#include "culverts/model/CulvertsWorksColumns.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace boxreports {

double NetLoss(double length) {
    // The sign is dropped, so an entry of -3.02 is taken as a 3.02 m section.
    const double l = std::fabs(length);
    if (std::fabs(l - 3.02) <= 0.001)
        return 0.02;
    if (std::fabs(l - 4.03) <= 0.001)
        return 0.03;
    // An unknown length stops the whole calculation here, whereas SectionCounts passes over it.
    throw Exception(boxmsg::BadSectionLayout());
}

double NetLength(double l, double joint, const TCulvertSegment* first, const TCulvertSegment* last) {
    int32_t count = 0;
    double loss = 0;
    for (const TCulvertSegment* s = first; s != last; ++s) {
        count += s->Count;
        loss += s->Count * NetLoss(s->Length);
    }
    // L has to hold one joint per section. Two sections of 3.02 m and one of 4.03 m with joints of
    // 0.01 make L 10.10; less 0.03 of joints and 0.07 of losses the net length is 10.00.
    return l - count * joint - loss;
}

TSectionCounts SectionCounts(const TCulvertSegment* first, const TCulvertSegment* last) {
    TSectionCounts counts;
    for (const TCulvertSegment* s = first; s != last; ++s) {
        const double length = std::fabs(s->Length);
        if (std::fabs(length - 3.02) <= 0.001)
            counts.Short += s->Count;
        else if (std::fabs(length - 4.03) <= 0.001)
            counts.Long += s->Count;
    }
    return counts;
}

double WorksColumnValue(TWorksSource source, const TWorksPart& part, double frost, double links,
                        const std::function<double()>& foundation, const std::function<double()>& heads) {
    // A case whose part lacks the heads or lengths it needs breaks out to the 0 at the end,
    // without calling foundation or heads.
    switch (source) {
    case TWorksSource::Zero:
        break;
    case TWorksSource::Frost:
        // Each side of a reconstruction takes half the frost, so two sides with new heads together
        // hold it once: a frost of 10 gives 5 per side, plus that side's heads.
        if (part.Heads)
            return (part.Whole ? frost : frost / 2) + heads();
        break;
    case TWorksSource::Net:
        if (part.Lengths)
            return part.Net * foundation();
        break;
    case TWorksSource::Length:
        if (part.Lengths)
            return part.Length * foundation();
        break;
    case TWorksSource::Links:
        // There is no test of part.Lengths here, so for a side without new pipe the caller's links
        // alone decides the value.
        return links * foundation();
    case TWorksSource::Head:
        if (part.Heads)
            return heads();
        break;
    }
    return 0;
}

std::vector<TLibraryRow> WorksHeadRows(TCustomBoxCulvertVariant& variant, const TWorksPart& part, int32_t size) {
    std::vector<TLibraryRow> rows;
    auto add = [&](int32_t headType) {
        rows.emplace_back(size);
        variant.FindPipeRecord(rows.back(), headType);
    };
    // The inlet's row comes before the outlet's, and callers can rely on that order. Heads is not
    // looked at for a whole pipe.
    if (part.Whole) {
        add(variant.InletHeadType());
        add(variant.OutletHeadType());
    } else if (part.Heads) {
        add(part.OutletHead ? variant.OutletHeadType() : variant.InletHeadType());
    }
    return rows;
}

void AddWorksRows(TCustomBoxCulvertVariant& variant, TArray& data, int32_t columns, double breadth,
                  double pitPerMetre, const std::function<std::vector<double>(const TWorksPart&)>& values) {
    const bool reconstruction = variant.IsReconstruction();
    // One buffer serves all the rows of the call.
    QByteArray record(data.RecSize(), '\0');
    auto addRow = [&](const QString& side, const std::vector<double>& v) {
        AddWorksQuantitiesRow(data, record, reconstruction, side, v.data(), columns);
    };

    const std::vector<TCadPos> ground = VariantGroundPoints(variant);
    const bool pitVolume = variant.PitWidth() > 0.001;
    const double joint = variant.GetJointGap();
    const TCulvertSegments& segments = variant.Segments();
    if (!reconstruction) {
        TWorksPart part;
        part.Length = variant.GetSectionsLength();
        part.First = segments.data();
        part.Last = segments.data() + segments.size();
        // NetLength takes off a joint for every section, so one joint is added first: n sections
        // lose n - 1 joints.
        part.Net = NetLength(part.Length + joint, joint, part.First, part.Last);
        part.Pit = pitVolume ? variant.GetPitVolume()
                             : breadth * CalcSectionAreaToLine(1, variant.GetInletSlopePoint(), ground,
                                                               variant.GetOutletSlopePoint()) +
                                   part.Length * pitPerMetre;
        addRow(QString(), values(part));
        return;
    }

    const bool outletLeft = variant.GetGradient() > 0;
    // The layout is read as two equal halves, the left side's entries first, so it needs an even
    // number of entries.
    const size_t half = segments.size() / 2;
    std::vector<double> total(size_t(columns), 0.0);
    for (const bool left : {true, false}) {
        TWorksPart part;
        part.Whole = false;
        part.OutletHead = left == outletLeft;
        // The offset and the kept length go by side, while the head length goes by which head
        // stands there, and that depends on the gradient.
        const double offset = left ? variant.GetInletEndOffset() : variant.GetOutletEndOffset();
        const double kept = left ? variant.GetLeftKeptLength() : variant.GetRightKeptLength();
        const double headLength = part.OutletHead ? variant.GetOutletHeadLength() : variant.GetInletHeadLength();
        // Held at 0 when the kept part and the head fill the side: 5.0 - 4.5 - 0.8 would give
        // -0.3.
        part.Length = std::max(offset - kept - headLength, 0.0);
        part.First = segments.data() + (left ? 0 : half);
        part.Last = part.First + half;
        // A side without new pipe keeps a net length of 0; NetLength would take the joints and
        // losses of its entries from nothing and go negative.
        if (std::fabs(part.Length) > 0.001)
            part.Net = NetLength(part.Length, joint, part.First, part.Last);
        part.Lengths = part.Length > 0.001;
        if (part.Lengths) {
            if (pitVolume)
                part.Pit = variant.GetNewPartPitVolume(left ? 0 : 1);
            else
                part.Pit = breadth * (left ? CalcSectionAreaToLine(1, variant.GetInletSlopePoint(), ground,
                                                                   variant.GetLeftKeptEnd())
                                           : CalcSectionAreaToLine(1, variant.GetRightKeptEnd(), ground,
                                                                   variant.GetOutletSlopePoint())) +
                           part.Length * pitPerMetre;
        }
        // Set apart from Lengths, since a side may get a new head without new pipe. Its row is
        // added either way.
        part.Heads = !PortalBlockKept(variant, left);
        const std::vector<double> v = values(part);
        addRow(left ? boxmsg::SideLeft() : boxmsg::SideRight(), v);
        // The row and the total both read columns values, so the caller's function must return at
        // least that many.
        for (int32_t c = 0; c < columns; ++c)
            total[size_t(c)] += v[size_t(c)];
    }
    addRow(boxmsg::SideTotal(), total);
}

void AddListedBlock(TReconstructingCulvertVariant& variant, TArray& data, const TLibraryRow& row,
                    int32_t offset, int64_t times) {
    // Widened before multiplying, so the product does not wrap in 32 bits: 2000000 blocks 2000
    // times make 4000000000, which is then refused as beyond an int32.
    const int64_t count = int64_t(row.Int32(offset + 15)) * times;
    // Tested before the mark is looked up, so an unused entry with a count of 0 needs no valid
    // mark.
    if (row.Int32(offset + 15) <= 0 || times <= 0)
        return;
    if (count > std::numeric_limits<int32_t>::max())
        throw Exception(culvertsmsg::BadData());
    const TPrecastBlock block = variant.CheckBlockMark(PrecastBlockMark(row.Bytes().constData() + offset));
    TBlockSpecRow spec;
    std::memcpy(spec.Bytes + 4, block.Bytes, sizeof block.Bytes);
    spec.SetCount(int32_t(count));
    variant.AddDismantledBlock(data, spec);
}

double ListedBlockMass(TReconstructingCulvertVariant& variant, const TLibraryRow& row, int32_t offset,
                       int64_t times) {
    const int32_t count = row.Int32(offset + 15);
    if (count <= 0 || times <= 0)
        return 0;
    const TPrecastBlock block = variant.CheckBlockMark(PrecastBlockMark(row.Bytes().constData() + offset));
    // The mass is read as a little-endian double whatever the machine's byte order. The product is
    // formed in doubles, so the int32 limit of AddListedBlock does not apply here.
    return qFromLittleEndian<double>(block.Bytes + 53) * double(count) * double(times);
}

} // namespace boxreports
