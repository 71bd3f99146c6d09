// The round pipe variant base: circular-pipe hydraulics and the pitching rows chosen by discharge.
#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsWorksColumns.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// g and 2g as the hydraulic formulas use them.
constexpr double Gravity = 9.8;
// Must stay twice Gravity: the velocity heads divide by this value, while the critical-depth
// equation divides by Gravity.
constexpr double TwiceGravity = 19.6;
// Roughness coefficient of reinforced-concrete pipes.
constexpr double Roughness = 0.013;
// 0.87·π and 0.91·π, the pressure-flow factors of the full section.
constexpr double PressureHeadFactor = 2.7331856086;
constexpr double PressureVelocityFactor = 2.8588493148;
// Sizes and discharges of the by-discharge rows are matched within this tolerance.
constexpr double RowTolerance = 0.001;

// The width of the free surface at depth Y in a circle of radius R.
double SurfaceWidth(double y, double r) {
    // Signed distance from the centre down to the surface; squaring it makes equal depths above
    // and below the centre give equal widths. With R = 1 and Y = 0.5 the width is 2·√0.75 ≈ 1.732.
    const double d = r - y;
    return 2.0 * std::sqrt(std::max(0.0, r * r - d * d));
}

// The central angle's half over the wetted arc at depth Y.
double HalfAngle(double y, double r) {
    // The clamp keeps rounding at the invert or the crown from pushing the cosine outside acos's
    // domain, which would give NaN. Y = R gives π/2 and Y = 2R gives π.
    return std::acos(std::clamp((r - y) / r, -1.0, 1.0));
}

// The child Guid of Node; "Неверно заданы данные" when it is missing.
const TNode& FixedChild(const TNode& node, const QUuid& guid) {
    const TNode* child = node.FindChild(guid);
    if (!child)
        throw Exception(culvertsmsg::BadData());
    return *child;
}

// The first row of Node's table with Holes lines of Diameter (within the tolerance, strictly) carrying
// at least Discharge per line (within the tolerance). The table must exist ("Неверно заданы данные") and
// hold rows of at least MinSize bytes ("Запись не найдена").
std::optional<QByteArray> FindRowByDischarge(const TNode& node, int32_t minSize, int32_t holes,
                                             double diameter, double discharge) {
    const TArray* table = node.GetTable();
    if (!table)
        throw Exception(culvertsmsg::BadData());
    // Checked before any row is read: the fixed offsets below reach byte 19, so MinSize must be at
    // least 20.
    if (table->RecSize() < minSize)
        throw Exception(culvertsmsg::RecordNotFound());
    std::vector<char> bytes(static_cast<size_t>(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        const int32_t count = qFromLittleEndian<int32_t>(bytes.data());
        const double size = qFromLittleEndian<double>(bytes.data() + 4);
        const double capacity = qFromLittleEndian<double>(bytes.data() + 12);
        // The first match in table order wins, not the smallest sufficient capacity, so the order
        // of the rows decides the answer. For 5.0005 m³/s a row of 5.0 still passes, since −0.0005
        // is above −0.001.
        if (count == holes && std::fabs(size - diameter) < RowTolerance &&
            capacity - discharge > -RowTolerance)
            return QByteArray(bytes.data(), qsizetype(bytes.size()));
    }
    return std::nullopt;
}

// A byte range of a composed row: Count bytes from From of the by-discharge row to To.
struct TCopy {
    // The target offset comes first in each initialiser: {88, 128, 16} puts source bytes 128-143
    // at bytes 88-103 of the new row.
    int32_t To;
    int32_t From;
    int32_t Count;
};

// The generic slope rows of pitching types 0 (180 bytes) and 1 (204 bytes) from the by-discharge row.
// Bytes of the type-1 row without a source (28-39, 48-59, 84-95, 176-187) are zero.
constexpr TCopy SlopeType0[] = {{0, 0, 88},     {88, 128, 16},  {104, 172, 12},
                                {116, 144, 28}, {144, 184, 28}, {172, 248, 8}};
// Both tables read no further than source byte 255, within the 304 bytes that the slope lookup
// demands of a row.
constexpr TCopy SlopeType1[] = {{0, 0, 28},     {40, 88, 8},    {60, 96, 24},   {96, 120, 24},
                                {120, 212, 12}, {132, 144, 28}, {160, 224, 16}, {188, 240, 16}};

// The copies are not checked against either buffer, so each table entry must fit both Size and the
// source row. The zero fill gives a defined value to target bytes that no entry covers.
QByteArray Compose(const QByteArray& source, int32_t size, const TCopy* copies, size_t count) {
    QByteArray row(size, '\0');
    for (size_t i = 0; i < count; ++i)
        std::memcpy(row.data() + copies[i].To, source.constData() + copies[i].From, size_t(copies[i].Count));
    return row;
}

// Hands a composed row to the caller, whose reads must lie within it.
void Deliver(TLibraryRow& row, const QByteArray& bytes, const QString& shortMessage) {
    // Tested before SetBytes, so a caller that needs more bytes than were composed gets the
    // exception and keeps its row unchanged.
    if (row.Needed() > bytes.size())
        throw Exception(shortMessage);
    row.SetBytes(bytes);
}

} // namespace

// ---------------------------------------------------------------------------------------- hydraulics

double TCustomRoundCulvertVariant::SegmentArea(double y, double r) {
    // The sector R²·θ less the triangle between its radii and the surface. Above the centre D is
    // negative, so the triangle is added instead: Y = R gives πR²/2 and Y = 2R gives πR².
    const double d = r - y;
    return r * r * HalfAngle(y, r) - d * std::sqrt(std::max(0.0, r * r - d * d));
}

double TCustomRoundCulvertVariant::SolveCriticalDepth(double alpha, double r, double q) {
    // The negated comparison also turns away a NaN radius, which a plain R <= 0 would let through.
    if (!(r > 0) || !std::isfinite(r))
        return 0;
    const double target = alpha * q * q / Gravity;
    // No flow has no depth: the search below would stop on its first small residual instead.
    if (!(target > 0))
        return 0;
    // The residual is in m⁵; a fixed 0.001 would accept depths far from the root at small discharges,
    // so the residual must also be within 1 % of the target. From q ≈ 0.99 m³/s on, 0.001 is the
    // stricter rule.
    const double residualTolerance = std::min(0.001, 0.01 * target);
    double lo = 0;
    double hi = 2 * r;
    // A start value outside the search range: the first midpoint is R, 2R away from it, so the
    // step rule cannot end the search of an ordinary pipe before a second midpoint.
    double previous = -r;
    for (;;) {
        // A³/B grows with depth and becomes unbounded near the crown, so one root lies between the
        // ends. With R = 1, Q = 2 and Alpha = 1 the target is 0.408: Y = 1 gives 1.94 and becomes
        // the upper end, Y = 0.5 gives 0.134 and becomes the lower end, and Y = 0.75 follows.
        const double y = (lo + hi) / 2;
        const double area = SegmentArea(y, r);
        const double f = area * area * area / SurfaceWidth(y, r) - target;
        if (f > 0)
            hi = y;
        else
            lo = y;
        // The interval halves at every step, so the second rule always ends the search.
        if (std::fabs(f) < residualTolerance || std::fabs(y - previous) < 0.001)
            return y;
        // Successive midpoints differ by R/2, R/4 and so on. For R = 0.75 the eleventh differs
        // from the tenth by 0.00073, so the search stops there at the latest, even if the residual
        // is still above its tolerance.
        previous = y;
    }
}

bool TCustomRoundCulvertVariant::HasHydraulicInputs() const {
    // Each hydraulic operation asks this first. It keeps a zero hole count out of the division in
    // DischargePerLine and a zero or NaN diameter out of the segment formulas.
    const int32_t regime = CulvertPassing();
    return FHoleHeight > 0 && std::isfinite(FHoleHeight) && FHoleCount >= 1 && regime >= 0 && regime <= 2 &&
           std::isfinite(CulvertExpense());
}

double TCustomRoundCulvertVariant::DischargePerLine() const {
    // Needs a hole count other than 0, which HasHydraulicInputs establishes for the hydraulic
    // operations. A culvert discharge of 6 m³/s over 2 holes gives 3.
    return CulvertExpense() / FHoleCount;
}

double TCustomRoundCulvertVariant::GetCriticalDepth() {
    if (!HasHydraulicInputs())
        return 0;
    // Only free flow has a surface to solve for, so only here does the discharge affect the
    // result. The solver takes the radius, hence half the hole height.
    if (CulvertPassing() == 0)
        return SolveCriticalDepth(1.0, FHoleHeight / 2, DischargePerLine());
    return FHoleHeight;
}

double TCustomRoundCulvertVariant::GetInletDepth() {
    if (!HasHydraulicInputs())
        return 0;
    switch (CulvertPassing()) {
    case 0:
        return 0.91 * GetCriticalDepth();
    case 1:
        return 0.6 * FHoleHeight;
    default:
        return FHoleHeight;
    }
}

double TCustomRoundCulvertVariant::GetHeadwaterDepth() {
    if (!HasHydraulicInputs())
        return 0;
    const double q = DischargePerLine();
    const double d = FHoleHeight;
    const double r = d / 2;
    switch (CulvertPassing()) {
    case 0: {
        const double hs = GetInletDepth();
        // No flow stands at its inlet depth: there is no velocity head.
        if (q == 0)
            return hs;
        // The velocity coefficient is 0.85 for a normal inlet head and 0.97 for a raised one, so a
        // raised head lowers the velocity head at the same discharge.
        const double phi = 0.85 + 0.12 * FInletHeadType;
        const double area = phi * SegmentArea(hs, r);
        // Velocity head plus the inlet depth. At zero discharge both the area and Q are 0 and this
        // would be 0/0, which is why that case has already returned.
        return q * q / (area * area * TwiceGravity) + hs;
    }
    case 1: {
        // SegmentArea at full depth gives the whole circle. For D = 1.5 and q = 3 the reduced area
        // is 1.028 m², the velocity head 0.434 m and the result 0.434 + 1.02 = 1.454 m.
        const double area = 0.582 * SegmentArea(d, r);
        return q * q / (area * area * TwiceGravity) + 0.68 * d;
    }
    default: {
        // The factor already contains π, so it multiplies R² alone. For D = 1.5 and q = 3 the area
        // is 1.537 m² and the result 0.194 + 1.02 = 1.214 m.
        const double area = PressureHeadFactor * r * r;
        return q * q / (area * area * TwiceGravity) + 0.68 * d;
    }
    }
}

double TCustomRoundCulvertVariant::GetCriticalSlope() {
    if (!HasHydraulicInputs() || CulvertPassing() != 0)
        return 0;
    const double q = DischargePerLine();
    // Without flow the critical depth is 0, and so are the area and the wetted perimeter; the
    // hydraulic radius would then be 0/0.
    if (q == 0)
        return 0;
    const double r = FHoleHeight / 2;
    const double hc = GetCriticalDepth();
    const double area = SegmentArea(hc, r);
    // The wetted arc is the radius times the full central angle, twice HalfAngle. Half full, the
    // hydraulic radius comes to R/2.
    const double perimeter = 2 * r * HalfAngle(hc, r);
    const double radius = area / perimeter;
    // Pavlovsky's exponent and the Chézy coefficient.
    const double exponent =
        2.5 * std::sqrt(Roughness) - 0.13 - 0.75 * std::sqrt(radius) * (std::sqrt(Roughness) - 0.1);
    // For a hydraulic radius of 0.25 m the exponent is about 0.150 and the coefficient about 62.5.
    const double chezy = std::pow(radius, exponent) / Roughness;
    // The Chézy formula v = C·√(R·i) solved for i with v = q/A; the factor 1000 turns it into ‰,
    // the unit of GetGradient, with which GetOutletVelocity compares it.
    return 1000 * q * q / (area * area * chezy * chezy * radius);
}

double TCustomRoundCulvertVariant::GetPipeVelocity() {
    if (!HasHydraulicInputs())
        return 0;
    const double q = DischargePerLine();
    const double d = FHoleHeight;
    const double r = d / 2;
    switch (CulvertPassing()) {
    case 0:
        // Zero discharge also makes the inlet depth and the area 0, so the division has to be
        // skipped.
        return q == 0 ? 0 : q / SegmentArea(GetInletDepth(), r);
    case 1:
        return q / (0.64 * SegmentArea(d, r));
    default:
        return q / (PressureVelocityFactor * r * r);
    }
}

double TCustomRoundCulvertVariant::GetOutletVelocity() {
    if (!HasHydraulicInputs())
        return 0;
    const double v = GetPipeVelocity();
    // The absolute value makes the direction of the gradient irrelevant. The regime is tested
    // first because GetCriticalSlope returns 0 outside free flow, and nearly any gradient would
    // then count as steeper.
    if (CulvertPassing() == 0 && std::fabs(GetGradient()) > GetCriticalSlope())
        return 1.21 * v;
    return v;
}

// ------------------------------------------------------------------------------ by-discharge lookups

bool TCustomRoundCulvertVariant::IsLongLengthConstruction() const {
    // False without a construction too, so the generic lookups below then go to the base class
    // instead of raising the no-construction message themselves.
    return FConstruction && roundguids::IsLongLengthRoundCulvertConstruction(FConstruction->GetClassGUID());
}

bool TCustomRoundCulvertVariant::FindSlopePitchingRecordByDischarge(int32_t headFlag, TLibraryRow& row) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    const TNode& slope =
        FixedChild(FixedChild(*FConstruction, roundguids::Pitching), roundguids::SlopePitching);
    // A missing node or table, or rows that are too short, raise at once even for normal heads;
    // only a readable table without a matching row leads on to the raised heads.
    const TNode& heads = FixedChild(slope, headFlag == 0 ? roundguids::NormalHeads : roundguids::RaisedHeads);
    const std::optional<QByteArray> found = FindRowByDischarge(
        heads, std::max(SlopeRowSize, row.Needed()), FHoleCount, FHoleHeight, CulvertExpense() / FHoleCount);
    if (found) {
        row.SetBytes(*found);
        return true;
    }
    // Normal heads fall back to the raised heads' table.
    if (headFlag == 0)
        return FindSlopePitchingRecordByDischarge(1, row);
    // Reached only with a nonzero flag, so the retry above runs at most once. This implementation
    // reports failure by raising and never returns false.
    throw Exception(culvertsmsg::RecordNotFound());
}

bool TCustomRoundCulvertVariant::FindChannelPitchingRecordByDischarge(int32_t headFlag, TLibraryRow& row) {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    const TCulvert* culvert = GetCulvertObject();
    // A variant without a culvert is looked up as non-cohesive soil.
    const int32_t cohesion = culvert ? culvert->Cohesion() : 0;
    const TNode& channel =
        FixedChild(FixedChild(*FConstruction, roundguids::Pitching), roundguids::ChannelPitching);
    const TNode* node =
        &FixedChild(channel, cohesion == 0 ? roundguids::NonCohesiveSoil : roundguids::CohesiveSoil);
    // The head level is optional here, hence FindChild and not FixedChild: without that child the
    // soil node's own table is searched.
    if (const TNode* head =
            node->FindChild(headFlag == 0 ? roundguids::NormalHeads : roundguids::RaisedHeads))
        node = head;
    const std::optional<QByteArray> found =
        FindRowByDischarge(*node, std::max(ChannelRowSize, row.Needed()), FHoleCount, FHoleHeight,
                           CulvertExpense() / FHoleCount);
    if (!found)
        throw Exception(culvertsmsg::RecordNotFound());
    row.SetBytes(*found);
    return true;
}

// ----------------------------------------------------------------------------- generic lookups

void TCustomRoundCulvertVariant::FindSlopePitchingRecord(TLibraryRow& row, int32_t headType,
                                                         int32_t pitchingType) {
    if (!IsLongLengthConstruction()) {
        TReconstructingCulvertVariant::FindSlopePitchingRecord(row, headType, pitchingType);
        return;
    }
    TLibraryRow source(SlopeRowSize);
    // Runs before the pitching type is looked at, so a failed lookup raises even for a type that
    // would leave Row alone. The result needs no test because failure raises.
    FindSlopePitchingRecordByDischarge(headType, source);
    if (pitchingType == 0)
        Deliver(row, Compose(source.Bytes(), 180, SlopeType0, std::size(SlopeType0)),
                culvertsmsg::BadPitchingType());
    else if (pitchingType == 1)
        Deliver(row, Compose(source.Bytes(), 204, SlopeType1, std::size(SlopeType1)),
                culvertsmsg::BadPitchingType());
}

void TCustomRoundCulvertVariant::GetSlopePitchingRecord(TLibraryRow& row) {
    if (!IsLongLengthConstruction()) {
        TReconstructingCulvertVariant::GetSlopePitchingRecord(row);
        return;
    }
    TLibraryRow source(SlopeRowSize);
    // Flag 1 goes straight to the raised heads, whatever heads the variant has, and has no further
    // table to fall back on.
    FindSlopePitchingRecordByDischarge(1, source);
    const TCulvert* culvert = GetCulvertObject();
    const int32_t cohesion = culvert ? culvert->Cohesion() : 0;
    // FindChannelPitchingRecordByDischarge takes any nonzero cohesion as cohesive; here the value
    // picks a byte range, so only 0 and 1 are accepted.
    if (cohesion != 0 && cohesion != 1)
        throw Exception(culvertsmsg::BadGroundType());
    // Bytes 0-19 are common to both soils. The 24 that follow come from 256-279 for cohesion 0 or
    // 280-303 for cohesion 1, the latter ending exactly at SlopeRowSize.
    QByteArray ending = source.Bytes().left(20);
    ending.append(source.Bytes().mid(cohesion == 0 ? 256 : 280, 24));
    Deliver(row, ending, culvertsmsg::BadPitchingType());
}

void TCustomRoundCulvertVariant::FindChannelPitchingRecord(TLibraryRow& row, int32_t headType,
                                                           int32_t pitchingType) {
    if (!IsLongLengthConstruction()) {
        TReconstructingCulvertVariant::FindChannelPitchingRecord(row, headType, pitchingType);
        return;
    }
    TLibraryRow source(ChannelRowSize);
    FindChannelPitchingRecordByDischarge(headType, source);
    // Table rows may be longer than 80 bytes; the cut gives the caller the same row size in every
    // case. PitchingType has no influence on this branch.
    Deliver(row, source.Bytes().left(ChannelRowSize), culvertsmsg::BadPitchingType());
}

// ------------------------------------------------------------------------------ shared by the round pipes

TCulvertConstruction* TCustomRoundCulvertVariant::CheckedConstruction(TCulvertConstruction* cast) const {
    // Must come before the test of Cast: a cast of no construction is null as well, and the caller
    // would get the wrong-object message instead.
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    if (!cast)
        throw Exception(culvertsmsg::BadObject());
    return cast;
}

void TCustomRoundCulvertVariant::SetConstructionOfClass(TCulvertConstruction* construction, bool ofClass) {
    if (construction && !ofClass)
        throw Exception(culvertsmsg::BadObject());
    // The qualified call bypasses virtual dispatch, so an override of SetConstruction can call
    // this method without recursing. A null Construction reaches it too and removes the binding.
    TCustomRoundCulvertVariant::SetConstruction(construction);
}

bool TCustomRoundCulvertVariant::FindRowByHolesAndDiameter(const TArray* table, int32_t holes,
                                                           double diameter, const double* least,
                                                           int32_t needed, TLibraryRow& row) {
    // Unlike FindRowByDischarge, a missing table or short rows count as not found and do not
    // raise. Needed or the row's own need must cover the bytes read below: 12, or 20 when Least is
    // given.
    if (!table || table->RecSize() < std::max(needed, row.Needed()))
        return false;
    std::vector<char> bytes(size_t(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        // Written as a negated "less than" so that a NaN diameter, in the table or in the
        // argument, skips the row.
        if (qFromLittleEndian<int32_t>(bytes.data()) != holes ||
            !(std::fabs(qFromLittleEndian<double>(bytes.data() + 4) - diameter) < 0.001))
            continue;
        if (least && !(qFromLittleEndian<double>(bytes.data() + 12) - *least > -0.001))
            continue;
        row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
        return true;
    }
    return false;
}

void TCustomRoundCulvertVariant::ClearOnFailure(TArray& data, const std::function<void()>& fill) {
    try {
        fill();
    } catch (...) {
        // Clears the whole table, including rows that were there before Fill ran; the bare throw
        // then passes on the original exception with its type intact.
        data.Clear();
        throw;
    }
}

std::vector<TCadPos> TCustomRoundCulvertVariant::GroundPoints() const {
    return VariantGroundPoints(*this);
}

void TCustomRoundCulvertVariant::CheckWorksQuantitiesRecord(const TArray& data, bool reconstruction,
                                                            int32_t count) {
    // Five values need 40 bytes, or 46 in a reconstruction.
    if (data.RecSize() < (reconstruction ? 6 : 0) + 8 * count)
        throw Exception(culvertsmsg::BadData());
}

// The leading :: in the body selects the free function of the same name; without it the method
// would call itself without end.
void TCustomRoundCulvertVariant::AddWorksQuantitiesRow(TArray& data, QByteArray& record, bool reconstruction,
                                                       const QString& side, const double* values,
                                                       int32_t count) {
    ::AddWorksQuantitiesRow(data, record, reconstruction, side, values, count);
}

void TCustomRoundCulvertVariant::AddPartRowsAndTotal(
    TArray& data, QByteArray& record, int32_t count,
    const std::function<std::vector<double>(int32_t side)>& part) {
    std::vector<double> total(size_t(count), 0.0);
    for (int32_t side = 0; side < 2; ++side) {
        // Part must return at least Count values: both the row writer and the sum take Count of
        // them without checking the vector's size.
        const std::vector<double> values = part(side);
        AddWorksQuantitiesRow(data, record, true, side == 0 ? roundmsg::SideLeft() : roundmsg::SideRight(),
                              values.data(), count);
        for (int32_t c = 0; c < count; ++c)
            total[size_t(c)] += values[size_t(c)];
    }
    AddWorksQuantitiesRow(data, record, true, roundmsg::SideTotal(), total.data(), count);
}

void TCustomRoundCulvertVariant::AddSpecificationBlock(TArray& data, const QString& mark, int32_t count) {
    const TPrecastBlock block = CheckBlockMark(mark);
    TBlockSpecRow spec;
    // The size is that of the whole array, so the specification row must have room for it after
    // its first 4 bytes.
    std::memcpy(spec.Bytes + 4, block.Bytes, sizeof block.Bytes);
    spec.SetCount(count);
    AddDismantledBlock(data, spec);
}

void TCustomRoundCulvertVariant::AddWingBlocks(TArray& data, const QString& mark, int32_t count,
                                               qsizetype handFromEnd) {
    // Index of the hand letter: for a mark of 8 characters, 0 from the end gives index 7 and 2
    // gives index 5. A mark that is too short gives a negative index, which the next test catches
    // before it reads the character.
    const qsizetype hand = mark.size() - 1 - handFromEnd;
    if (count % 2 != 0 || hand < 0 || mark[hand] != QChar(0x041B)) { // "Л"
        AddSpecificationBlock(data, mark, count);
        return;
    }
    // Works on a copy, as the left mark is still needed. Four blocks become 2 left and 2 right; 3
    // blocks have already been listed whole under the given mark.
    QString right = mark;
    right[hand] = QChar(0x041F); // "П"
    AddSpecificationBlock(data, mark, count / 2);
    AddSpecificationBlock(data, right, count / 2);
}

void TCustomRoundCulvertVariant::NumberSpecificationRows(TArray& data) {
    // Numbers follow the row positions at the time of the call, so it belongs after the last block
    // has been merged. The field index comes before the row index.
    for (int32_t i = 0; i < data.RowCount(); ++i)
        data.SetFieldText(0, i, QString::number(i + 1));
}

bool TCustomRoundCulvertVariant::PortalBuiltAnew(bool left) {
    // A kept block shorter than 0.001 counts as absent, so rounding residue in a length does not
    // pass for a portal that stays.
    return left ? GetDismantleLeftPortal() || GetLeftPortalBlockLength() < 0.001
                : GetDismantleRightPortal() || GetRightPortalBlockLength() < 0.001;
}

bool TCustomRoundCulvertVariant::WingsBuiltAnew(bool left) {
    return left ? GetDismantleLeftWing() || GetLeftWingBlockLength() < 0.001
                : GetDismantleRightWing() || GetRightWingBlockLength() < 0.001;
}

void TCustomRoundCulvertVariant::LaySegmentsBetweenHeads(TCulvertSegments& work, double l, double low,
                                                         double high) {
    // Each segment length carries a joint, but N segments have only N − 1 joints between them, so
    // one joint is added to L. Three segments of 2.00 with a joint of 0.01 total 6.03, which
    // matches L = 6.02.
    const double j = GetJointGap();
    NormalizeSegments(work, l + j, l + j - low, l + j + high);
    double laid = 0;
    for (const TCulvertSegment& s : work)
        laid += s.Count * s.Length;
    // A total exactly at the lower bound is rejected too. The counts are zeroed before raising, so
    // the caller's list keeps its entries but no partial layout.
    if (l + j - low >= laid) {
        for (TCulvertSegment& s : work)
            s.Count = 0;
        throw Exception(roundmsg::LayoutOutOfRange());
    }
}

bool TCustomRoundCulvertVariant::DrawLongSectionBase(TDwgMaker& maker, TCadFrame& rect, double left,
                                                     double top, double scaleH, double scaleV) {
    TCulvert* culvert = GetCulvertObject();
    if (!culvert || culvert->FgSection().RowCount() == 0) {
        // The frame is set even though nothing is drawn, so the caller gets a zero-size rectangle
        // at the requested corner and not an old one.
        rect = TCadFrame{left, top, left, top};
        return false;
    }
    // Names the base class explicitly, so an override of DrawLongSection can use this helper
    // without being called again.
    TReconstructingCulvertVariant::DrawLongSection(maker, rect, left, top, scaleH, scaleV);
    return true;
}
