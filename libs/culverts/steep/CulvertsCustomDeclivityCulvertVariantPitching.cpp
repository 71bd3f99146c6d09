// The slope pitching values of a steep-slope variant by fixed rules, and its pitching-works row.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"

#include <QByteArray>
#include <QtEndian>
#include <cmath>
#include <initializer_list>
#include <numbers>

namespace {

// The pitching-works row: four zone blocks (inlet channel 0, inlet slope 152, outlet channel 276, outlet
// slope 400) and the totals from 524.
constexpr int32_t RowSize = 708;
constexpr int32_t InSlope = 152;
constexpr int32_t OutSlope = 400;
// A sine below this is a crossing along the road: no slope to pitch.
constexpr double LeastSine = 1e-9;

// The bytes are read one double at a time at any alignment, which the row needs: offsets such as
// 20, 172 and 420 are not multiples of 8. Nothing here checks the range, so the caller must keep
// offset + 8 within the row.
double At(const QByteArray& row, int32_t offset) {
    return qFromLittleEndian<double>(row.constData() + offset);
}

void Put(QByteArray& row, int32_t offset, double value) {
    qToLittleEndian<double>(value, row.data() + offset);
}

double Sum(const QByteArray& row, std::initializer_list<int32_t> offsets) {
    double sum = 0;
    for (int32_t offset : offsets)
        sum += At(row, offset);
    return sum;
}

double Distance(const TCadPos& a, const TCadPos& b) {
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

} // namespace

// Despite the name this is a width in metres: the plan compares it with head widths and measures
// half of it from the axis. With a side margin of 0.5 and a hole height of 1.5 it gives 5.5.
double TCustomDeclivityCulvertVariant::GetInSlopePitchingArea() {
    return 2 * GetPitchingSideMargin() + FHoleHeight + 3;
}

// A structure height of 2 gives a pitching height of 2.25 and so 2.8125 here.
double TCustomDeclivityCulvertVariant::GetInSlopePitchingQuantityA() {
    return 1.25 * GetInSlopePitchingHeight();
}

double TCustomDeclivityCulvertVariant::GetInSlopePitchingHeight() {
    return GetInletStructureHeight() + 0.25;
}

double TCustomDeclivityCulvertVariant::GetOutChannelPitchingArea() {
    return GetOutletHeadWidth() + 5;
}

double TCustomDeclivityCulvertVariant::GetOutChannelPitchingLength() {
    return GetOutChannelPitchingArea();
}

void TCustomDeclivityCulvertVariant::GetOutChannelRecord(int32_t& count, double& size) {
    count = 0;
    size = 0;
}

void TCustomDeclivityCulvertVariant::GetOutChannelRecordB(int32_t& count, double& size) {
    count = 0;
    size = 0;
}

double TCustomDeclivityCulvertVariant::GetOutSlopePitchingArea() {
    return 2 * GetPitchingSideMargin() + FHoleHeight + 3;
}

double TCustomDeclivityCulvertVariant::GetOutSlopePitchingQuantityA() {
    return 1.25 * GetOutSlopePitchingHeight();
}

double TCustomDeclivityCulvertVariant::GetOutSlopePitchingHeight() {
    return GetOutletStructureHeight() + 0.25;
}

// The table is cleared first, so it stays empty when the three types tested are all negative, or
// when bad data throws before the row is added.
void TCustomDeclivityCulvertVariant::FillPitchingWorks(TArray& data) {
    data.Clear();
    if (FInSlopePitching < 0 && FOutChannelPitching < 0 && FOutSlopePitching < 0)
        return;
    if (data.RecSize() < RowSize)
        throw Exception(culvertsmsg::BadData());
    // Zero bytes read back as 0.0, so a zone block that is not filled adds nothing to the totals.
    QByteArray row(data.RecSize(), '\0');
    const TCulvert* culvert = GetCulvertObject();
    // Without a culvert object the crossing counts as square, with a sine of 1.
    const double sine = std::sin((culvert ? culvert->Angle() : 90.0) * std::numbers::pi / 180);
    // The negated comparison also rejects an angle that is not a number, which a plain "less than"
    // would let through.
    if (!(std::fabs(sine) >= LeastSine))
        throw Exception(culvertsmsg::BadData());
    const bool rising = GetGradient() > 0;
    // The area of the slope pitching at a side: along the slope up to the head corner's level, then across
    // the crossing to 0.4 short of the corner, over the head's width + 3, and the head's own slope.
    auto area = [&](uint8_t side, double width, double setback, double height) {
        // With a sine of 0.5, l1 = 5, p2 to p3 = 2.4, width 3, setback 3 and height 4, l2 is 2 and
        // r is 5, giving (4 + 5) * 6 + 15 = 69.
        TCadPos p1, p2, p3;
        GetPipeEndAtSide(p1, p2, p3, side);
        const double l1 = Distance(p1, p2);
        const double l2 = Distance(p2, p3) - 0.4;
        const double r = std::sqrt(setback * setback + height * height);
        return (l2 / std::fabs(sine) + l1) * (width + 3) + 3 * r;
    };
    if (FInSlopePitching >= 0) {
        // A rising gradient puts the inlet at side 1, otherwise at side 0; the outlet below takes
        // the opposite side.
        const double a =
            area(rising ? 1 : 0, GetInletOverallWidth(), GetInletHeadSetback(), GetInletStructureHeight());
        Put(row, InSlope, a);
        Put(row, InSlope + 8, 0.1 * a);
        Put(row, InSlope + 92, GetPitchingBaseThickness(0) * a);
    }
    if (FOutSlopePitching >= 0) {
        const double a =
            area(rising ? 0 : 1, GetOutletOverallWidth(), GetOutletHeadSetback(), GetOutletStructureHeight());
        Put(row, OutSlope, a);
        Put(row, OutSlope + 8, 0.1 * a);
        Put(row, OutSlope + 92, GetPitchingBaseThickness(0) * a);
    }
    // The totals read the blocks back from the row, so they must follow both slope blocks. The
    // channel blocks are not written here and count as zero.
    Put(row, 524, Sum(row, {0, 152, 276, 400}));
    Put(row, 532, Sum(row, {8, 160, 284, 408}));
    Put(row, 540, Sum(row, {20, 172, 420}));
    Put(row, 556, Sum(row, {96, 352}));
    Put(row, 564, Sum(row, {120, 244, 376, 492}));
    Put(row, 572, Sum(row, {128, 104, 252, 384, 360, 500}));
    Put(row, 596, Sum(row, {136, 260, 508}));
    Put(row, 604, Sum(row, {144, 268, 392, 516}));
    // Type 2 weighs 0.28 per unit of area. A negative slope type still gets a factor, 0.19 for -1,
    // but its area is zero, so it adds nothing.
    auto weight = [](int32_t type) { return 0.03 * type + 0.22; };
    Put(row, 620,
        weight(FInChannelPitching) * At(row, 0) + weight(FInSlopePitching) * At(row, 152) +
            weight(FOutChannelPitching) * At(row, 276) + weight(FOutSlopePitching) * At(row, 400));
    data.Add(row.constData());
}
