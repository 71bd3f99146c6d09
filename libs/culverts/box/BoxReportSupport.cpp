#include "culverts/box/BoxReportSupport.h"

#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/model/CulvertsTypes.h"
#include "qfc/Exception.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace boxreports {

double NetLoss(double length) {
    const double l = std::fabs(length);
    if (std::fabs(l - 3.02) <= 0.001)
        return 0.02;
    if (std::fabs(l - 4.03) <= 0.001)
        return 0.03;
    throw Exception(boxmsg::BadSectionLayout());
}

double NetLength(double l, double joint, const TCulvertSegment* first, const TCulvertSegment* last) {
    int32_t count = 0;
    double loss = 0;
    for (const TCulvertSegment* s = first; s != last; ++s) {
        count += s->Count;
        loss += s->Count * NetLoss(s->Length);
    }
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

void AddListedBlock(TReconstructingCulvertVariant& variant, TArray& data, const TLibraryRow& row,
                    int32_t offset, int64_t times) {
    const int64_t count = int64_t(row.Int32(offset + 15)) * times;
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

} // namespace boxreports
