// The long-length round pipe variant: its library rows, head and foundation sizes, layout with the berm
// rule, fill class and templates.
#include "culverts/round/CulvertsLongLengthRoundCulvertVariant.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round/RoundCulvertQuestion.h"
#include "culverts/round/RoundHeadPit.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// Comparisons of the layout: a value is not less than a limit when it is above the limit − 0.001.
constexpr double Tolerance = 0.001;

} // namespace

// ------------------------------------------------------------------------------------------------ kind

TLongLengthRoundCulvertConstruction& TLongLengthRoundCulvertVariant::LongConstruction() const {
    return ConstructionAs<TLongLengthRoundCulvertConstruction>();
}

// The cast yields null both for no construction and for one of another class; passing the original
// pointer along lets SetConstructionOfClass tell the two apart.
void TLongLengthRoundCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    SetConstructionOfClass(construction, dynamic_cast<TLongLengthRoundCulvertConstruction*>(construction));
}

void TLongLengthRoundCulvertVariant::GetLinkMarkPrefix(QString& prefix) {
    LongConstruction().GetLinkMarkPrefix(prefix);
}

// Tries the lowest class first; a foundation raises both limits by 0.5 m. For 1.4 m without one,
// class 1 reaches 3.0 m of fill and class 2 reaches 5.0 m, where the min caps the diameter's share
// at 2 m; anything higher is class 3. A 1.0 m pipe never gets class 1, since the first test needs
// a diameter above 1.001.
int32_t TLongLengthRoundCulvertVariant::GetFillClass() {
    const double f = FBasisType > 0 ? 1 : 0;
    const double d = FHoleHeight;
    const double h = FFillHeight;
    if (d - 1 > Tolerance && h - (2.5 + 0.5 * f + 2.5 * (d - 1.2)) < Tolerance)
        return 1;
    if (h - (3 + 0.5 * f + std::min(7.5 * (d - 1), 2.0)) < Tolerance)
        return 2;
    return 3;
}

QString TLongLengthRoundCulvertVariant::GetLinkMark() {
    QString prefix;
    GetLinkMarkPrefix(prefix);
    // With prefix ТП, a 1.2 m pipe, 5 m links and class 2 this gives ТП120.50-2.
    const QString mark = prefix + QString::number(Round(100 * FHoleHeight)) + QLatin1Char('.') +
                         QString::number(Round(10 * GetLinkLength())) + QLatin1Char('-') +
                         QString::number(GetFillClass());
    // Through a mark field of 15 characters, as the specification table holds it.
    uint8_t field[15];
    StrToCharField(mark, field, 15);
    return CharFieldToStr(field, 15);
}

// --------------------------------------------------------------------------------------- library rows

void TLongLengthRoundCulvertVariant::FindLinkRecord(TLibraryRow& row) {
    const TNode* node = LongConstruction().FindChild(roundguids::Links);
    if (!node || !node->GetTable())
        throw Exception(culvertsmsg::BadData());
    if (!FindRowByHolesAndDiameter(node->GetTable(), FHoleCount, FHoleHeight, nullptr, LinkRowSize, row))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TLongLengthRoundCulvertVariant::FindEndRecord(TLibraryRow& row) {
    const TNode* node = LongConstruction().FindChild(roundguids::Pipes);
    if (!node || !node->GetTable())
        throw Exception(culvertsmsg::BadData());
    if (!FindRowByHolesAndDiameter(node->GetTable(), FHoleCount, FHoleHeight, nullptr, EndRowSize, row))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TLongLengthRoundCulvertVariant::FindLongHeadRecord(TLibraryRow& row) {
    // Called for its exception alone: it stops the lookup when no long-length construction is
    // bound.
    LongConstruction();
    FindHeadRecord(row, -1, false);
}

double TLongLengthRoundCulvertVariant::HeadValue(int32_t offset) {
    TLibraryRow row(HeadRowSize);
    // Each call searches the library again, so methods that need several fields fetch the row once
    // themselves.
    FindLongHeadRecord(row);
    return row.Metres(offset);
}

double TLongLengthRoundCulvertVariant::GetLinkLength() {
    TLibraryRow row(LinkRowSize);
    FindLinkRecord(row);
    return row.Double(LinkLengthField);
}

double TLongLengthRoundCulvertVariant::GetSocketLength() {
    return HeadValue(SocketLengthField);
}

double TLongLengthRoundCulvertVariant::GetBaseThickness() {
    return HeadValue(BaseThicknessField);
}

bool TLongLengthRoundCulvertVariant::FindSlopePitchingRecordByDischarge(int32_t, TLibraryRow& row) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    const TNode* pitching = FConstruction->FindChild(roundguids::Pitching);
    const TNode* slope = pitching ? pitching->FindChild(roundguids::SlopePitching) : nullptr;
    if (!slope || !slope->GetTable())
        throw Exception(culvertsmsg::BadData());
    // The table is searched by the discharge of one line: 6 m³/s over two lines asks for 3.
    const double perLine = CulvertExpense() / FHoleCount;
    if (!FindRowByHolesAndDiameter(slope->GetTable(), FHoleCount, FHoleHeight, &perLine, 20, row))
        throw Exception(culvertsmsg::RecordNotFound());
    return true;
}

// ---------------------------------------------------------------------------------------------- getters

double TLongLengthRoundCulvertVariant::GetWallThickness() {
    return HeadValue(WallThicknessField);
}

double TLongLengthRoundCulvertVariant::GetFoundationDepth() {
    TLibraryRow row(HeadRowSize);
    FindLongHeadRecord(row);
    // The thicker of the wall and the flat base governs. With 0.12 and 0.16 m the depth is 0.46 m
    // for type 0, 0.52 for type 1, 0.57 for type 3 and 0.16 for other types.
    const double t = std::max(row.Metres(WallThicknessField), row.Metres(BaseThicknessField));
    switch (FBasisType) {
    case 0:
        return t + 0.3;
    case 1:
        return t + 0.01 + 0.25 + 0.1;
    case 3:
        return t + 0.01 + 0.3 + 0.1;
    default:
        return t;
    }
}

TLongLengthRoundCulvertVariant::THeadFooting TLongLengthRoundCulvertVariant::HeadFooting() {
    const TCulvert* culvert = GetCulvertObject();
    THeadFooting footing;
    // Without a culvert the frost counts as zero. Frost of 1.5 m gives a depth of 1.75 and a wedge
    // of 0.775; up to 1.07 m the footing depth of 1.32 rules, with a wedge of 0.56.
    footing.Depth = std::max((culvert ? culvert->FrostZone() : 0) + 0.25, GetInletFootingDepth());
    footing.Length = FBasisType == 0 ? 1.0 : 1.7;
    // Half the height below the apron, because a key running 1:1 out and 1:1 back turns midway;
    // HeadFootingPit uses the same turning point.
    footing.Wedge = (footing.Depth - 0.2) / 2;
    return footing;
}

// Describes the pit by its horizontal area at depth z and hands that to roundpit::Volume, from
// fromDepth to the footing depth. Widths are measured up from hf, which frost may push below that
// end, so a deeper footing widens the pit here but does not extend the range of depths.
double TLongLengthRoundCulvertVariant::HeadFootingPit(double fromDepth) {
    TLibraryRow head(HeadRowSize);
    FindLongHeadRecord(head);
    const double wings = head.Metres(WingLengthField), bottom = head.Metres(PitBottomWidthField);
    const THeadFooting footing = HeadFooting();
    const double hf = footing.Depth, F = GetFoundationDepth(), apron = 0.2, key = apron + footing.Wedge;
    auto area = [&](double z) {
        // The key beyond the head's outer end: 1:1 out from the apron's underside, 1:1 back to the bottom.
        const double beyond = z <= apron ? 0.0 : std::max(0.0, std::min(z - apron, hf - z));
        const double along =
            beyond + (z < F ? wings + HeadExtra : wings + footing.Length + 0.75 * (hf - z));
        return along * (bottom + 2 * (hf - z));
    };
    // The listed depths are where the area's formula changes: the key starts, the key turns back,
    // the footing's bottom replaces the head.
    return roundpit::Volume(area, fromDepth, GetInletFootingDepth(), {apron, key, F});
}

double TLongLengthRoundCulvertVariant::GetFoundationBottomLevel() {
    return GetChannel() - GetFoundationDepth();
}

double TLongLengthRoundCulvertVariant::GetSectionsLength() {
    // The socket added here is the one LayoutSections takes off the available length; the two must
    // stay in step.
    return TCustomRoundCulvertVariant::GetSectionsLength() + GetSocketLength();
}

QString TLongLengthRoundCulvertVariant::GetWorksQuantitiesTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) +
           (IsReconstruction() ? QStringLiteral("LongLengthRoundCulvertEffortReconstruct.htf")
                               : QStringLiteral("LongLengthRoundCulvertEffort.htf"));
}

double TLongLengthRoundCulvertVariant::GetInletHeadWidth() {
    return HeadValue(HeadWidthField);
}
double TLongLengthRoundCulvertVariant::GetOutletHeadWidth() {
    return HeadValue(HeadWidthField);
}
double TLongLengthRoundCulvertVariant::GetInletHeadLength() {
    return HeadValue(WingLengthField) + HeadExtra;
}
double TLongLengthRoundCulvertVariant::GetOutletHeadLength() {
    return HeadValue(WingLengthField) + HeadExtra;
}
// The setback leaves out HeadExtra: wings of 2.0 m make a head 2.36 m long but set it back 2.0 m.
double TLongLengthRoundCulvertVariant::GetInletHeadSetback() {
    return HeadValue(WingLengthField);
}
double TLongLengthRoundCulvertVariant::GetOutletHeadSetback() {
    return HeadValue(WingLengthField);
}
double TLongLengthRoundCulvertVariant::GetHeadSetback() {
    return HeadValue(WingLengthField);
}
double TLongLengthRoundCulvertVariant::GetInletFootingLength() {
    return HeadValue(PortalWidthField);
}
double TLongLengthRoundCulvertVariant::GetOutletFootingLength() {
    return HeadValue(PortalWidthField);
}
double TLongLengthRoundCulvertVariant::GetInletOverallWidth() {
    return HeadValue(PortalWidthField) + 0.1;
}
double TLongLengthRoundCulvertVariant::GetOutletOverallWidth() {
    return HeadValue(PortalWidthField) + 0.1;
}
double TLongLengthRoundCulvertVariant::GetInletStructureHeight() {
    return HeadValue(StructureHeightField);
}
double TLongLengthRoundCulvertVariant::GetOutletStructureHeight() {
    return HeadValue(StructureHeightField);
}

// ----------------------------------------------------------------------------------------------- layout

TCadPos TLongLengthRoundCulvertVariant::AxisOffsetPoint(double s, double t) {
    const double i = GetGradient() / 1000;
    const double k = std::sqrt(i * i + 1);
    const double x = (s - t * i) / k;
    // The point lies on the line y = GetChannel() + t / k + i·x, the same one SlopeCrossingPoint
    // intersects. GetBermLength measures between the two results, so the offset must be computed
    // alike in both.
    return {x, GetChannel() + i * x + t / k};
}

bool TLongLengthRoundCulvertVariant::SlopeCrossingPoint(const TSegment2D& slope, double t, TCadPos& point) {
    const double i = GetGradient() / 1000;
    const double k = std::sqrt(i * i + 1);
    const double b = GetChannel() + t / k;
    const double x1 = slope.P1.X;
    const double y1 = slope.P1.Y;
    const double x2 = slope.P2.X;
    const double y2 = slope.P2.Y;
    const double denominator = (y2 - y1) - i * (x2 - x1);
    // A slope segment of zero length ends here as well, and the point is left untouched.
    if (std::fabs(denominator) <= Tolerance)
        return false;
    // Solves the slope's line with y = i·x + b without dividing by x2 - x1, so a vertical slope
    // works too. On a level pipe with b = 1, a slope from (-10, 0) to (-7, 2) gives (3·1 +
    // 2·(-10)) / 2 = -8.5.
    const double x = ((x2 - x1) * (b - y1) + (y2 - y1) * x1) / denominator;
    point = {x, i * x + b};
    return true;
}

double TLongLengthRoundCulvertVariant::GetBermLength(bool left, double available, int32_t count) {
    const double len = CheckedCulvertSize(GetLinkLength());
    // Half the excess of the run over the available length, with joints counted only between
    // links; the end moves out by it, or in when it is negative. Four 5 m links make 20.045 m, so
    // 20 m available gives 0.0225.
    const double e = (count * (len + Joint) - Joint - available) / 2;
    // The head at the left end is the outlet's on a positive gradient; both heads have the same sizes
    // here, but each end asks its own head's getters.
    const bool outletAtEnd = left == (GetGradient() > 0);
    const double h = outletAtEnd ? GetOutletStructureHeight() : GetInletStructureHeight();
    const double setback = outletAtEnd ? GetOutletHeadSetback() : GetInletHeadSetback();
    const TSegment2D slope = left ? GetInletSlope() : GetOutletSlope();
    // Stations are negative to the left, hence the mirrored signs; the setback brings the corner
    // back from the pipe's end toward the axis.
    const double s = left ? -(GetInletLength() + e) + setback : (GetOutletLength() + e) - setback;
    TCadPos crossing;
    // The infinite berm passes CheckBerm's test, so no link is added for it.
    if (!SlopeCrossingPoint(slope, h, crossing))
        return HUGE_VAL;
    const TCadPos corner = AxisOffsetPoint(s, h);
    return std::hypot(crossing.X - corner.X, crossing.Y - corner.Y) - GetPitchingEndMargin();
}

// Adds at most one link per call and does not measure again. The flag goes by reference so that
// the answer for one end also governs the next.
void TLongLengthRoundCulvertVariant::CheckBerm(bool left, double available, int32_t& count,
                                               int32_t& bermAsk) {
    if (bermAsk == 0)
        return;
    if (GetBermLength(left, available, count) > MinBerm - Tolerance)
        return;
    if (bermAsk == 1) {
        ++count;
        return;
    }
    if (AskRoundCulvertQuestion(roundmsg::BermRuleQuestion())) {
        ++count;
        bermAsk = 1;
    } else {
        bermAsk = 0;
    }
}

TCulvertSegments TLongLengthRoundCulvertVariant::LayoutSections(int32_t bermAsk) {
    TCulvertSegments sections;
    TLibraryRow head(HeadRowSize);
    FindLongHeadRecord(head);
    const double socket = head.Metres(SocketLengthField);
    const double len = CheckedCulvertSize(GetLinkLength());
    const double pitch = len + Joint;
    // The links over Available: the nearest whole number, one more for a remainder of at least Limit.
    auto links = [&](double available, double limit) {
        // Rounding up makes the remainder negative, and no link is added. With 5 m links and 20.3
        // m available, 4 links leave 0.255 m: a whole pipe keeps 4, a part of a reconstruction
        // takes 5.
        int32_t count = int32_t(Round(available / pitch));
        const double remainder = available - (count * pitch - Joint);
        if (remainder > limit - Tolerance)
            ++count;
        return count;
    };

    if (!IsReconstruction()) {
        const double available = GetEndsLength() - GetInletHeadLength() - GetOutletHeadLength() - socket;
        if (available <= 0)
            throw Exception(roundmsg::CannotComputePipeLength());
        int32_t count = links(available, WholeRemainder);
        // The left end goes first; the right one is then measured with any link added for it,
        // since half of that link's length shifts each end.
        CheckBerm(true, available, count, bermAsk);
        CheckBerm(false, available, count, bermAsk);
        sections.push_back({len, count, 0});
        return sections;
    }

    // Left and right parts keep fixed places, and a part that gets no new head stays at zero
    // length and count.
    sections = {{0, 0, 0}, {0, 0, 0}};
    const bool outletLeft = GetGradient() > 0;
    const double leftHead = outletLeft ? GetOutletHeadLength() : GetInletHeadLength();
    const double rightHead = outletLeft ? GetInletHeadLength() : GetOutletHeadLength();
    if (PortalBuiltAnew(true) && WingsBuiltAnew(true)) {
        const double available = GetInletLength() - socket - GetLeftKeptLength() - leftHead;
        // The minus sign marks the left part. It is set before the room is tested, so a part
        // without room has a length but no links, where a whole pipe would throw.
        sections[0].Length = -len;
        if (available > 0) {
            int32_t count = links(available, PartRemainder);
            CheckBerm(true, available, count, bermAsk);
            sections[0].Count = count;
        }
    }
    if (PortalBuiltAnew(false) && WingsBuiltAnew(false)) {
        const double available = GetOutletLength() - socket - GetRightKeptLength() - rightHead;
        sections[1].Length = len;
        if (available > 0) {
            int32_t count = links(available, PartRemainder);
            // The flag still carries the answer given at the left end, so a yes or no there
            // settles this end without a question.
            CheckBerm(false, available, count, bermAsk);
            sections[1].Count = count;
        }
    }
    return sections;
}
