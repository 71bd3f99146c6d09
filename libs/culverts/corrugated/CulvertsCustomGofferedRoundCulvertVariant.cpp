// The corrugated variant base: kind flag, record tail, hydraulics, geometry, levels and library lookups.
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/GofferedCulvertMessages.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsSkewLength.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// g and 2g as the hydraulic formulas use them.
constexpr double Gravity = 9.8;
// Kept as a number of its own, so it must stay twice Gravity if that is ever changed.
constexpr double TwiceGravity = 19.6;
// The energy coefficient of the critical depth, the inlet's discharge coefficient, the corrugated wall's
// roughness, the velocity formula's coefficient and divisor, the floor of the critical slope (‰).
constexpr double Alpha = 1.1;
constexpr double InletDischarge = 0.33;
constexpr double Roughness = 0.025;
constexpr double VelocityCoef = 0.73;
constexpr double VelocityDivisor = 1.5;
constexpr double MinCriticalSlope = 10.0;
// Sizes, capacities and levels are matched within this tolerance.
constexpr double Tolerance = 0.001;

// The half angle of the wetted arc at depth H of a circle of radius R.
double HalfAngle(double h, double r) {
    // The angle runs from 0 at h = 0 through π/2 at h = r to π at h = 2r. The clamp keeps a ratio
    // that rounding pushed just past ±1 from making acos return NaN.
    return std::acos(std::clamp((r - h) / r, -1.0, 1.0));
}

// The width of the free surface at depth H.
double SurfaceWidth(double h, double r) {
    // The width is 0 both at the invert and at the crown, so a caller that divides by it has to
    // keep h strictly between 0 and 2r.
    const double d = r - h;
    return 2.0 * std::sqrt(std::max(0.0, r * r - d * d));
}

// The foundation-type child of Node for types 0 to 5 (types 1 and 3 fall back to the shared node); Node
// itself for other types or when there is none.
const TNode* FoundationChild(const TNode* node, int32_t basisType) {
    // The range test also protects the index into FoundationTypes below.
    if (basisType < 0 || basisType > 5)
        return node;
    if (const TNode* own = node->FindChild(gofferedguids::FoundationTypes[basisType]))
        return own;
    // The type's own node wins; the shared one is tried only after it is found missing.
    if (basisType == 1 || basisType == 3)
        if (const TNode* shared = node->FindChild(gofferedguids::SharedFoundation))
            return shared;
    return node;
}

// The parity child of Node for end parity 0 or 1; Node when it has none.
const TNode* ParityChild(const TNode* node, int32_t parity) {
    // Any parity other than 0 picks the odd child, a negative one too, so callers must sort out
    // negative end types first.
    const TNode* child = node->FindChild(parity == 0 ? gofferedguids::EvenEnds : gofferedguids::OddEnds);
    return child ? child : node;
}

// A key match of a row: the pipe count at 0, the diameter at 4 within Tolerance (or exactly) and, when
// asked, the capacity at CapacityAt at least Least.
struct TKey {
    int32_t Holes = 0;
    double Diameter = 0;
    bool ExactDiameter = false;
    int32_t CapacityAt = -1; // -1: no capacity test
    double Least = 0;

    // The count and the diameter take 4 + 8 = 12 bytes. A capacity at 12 raises the need to 20
    // bytes and one at 20 to 28; with CapacityAt = -1 the 12 stands.
    int32_t Needed() const { return std::max(12, CapacityAt + 8); }
    bool Matches(const char* bytes) const {
        if (qFromLittleEndian<int32_t>(bytes) != Holes)
            return false;
        const double diameter = qFromLittleEndian<double>(bytes + 4);
        // The tolerance test is written as a negated <= so that a NaN diameter in a row counts as
        // a mismatch.
        if (ExactDiameter ? diameter != Diameter : !(std::fabs(diameter - Diameter) <= Tolerance))
            return false;
        return CapacityAt < 0 || qFromLittleEndian<double>(bytes + CapacityAt) >= Least;
    }
};

// The table of Node when its rows hold Needed bytes and what Row reads; null otherwise.
const TArray* UsableTable(const TNode* node, int32_t needed, const TLibraryRow& row) {
    // A null node is accepted, which lets callers chain child lookups and leave the one check to
    // this place.
    const TArray* table = node ? node->GetTable() : nullptr;
    // The record must be long enough for the key and for whatever the caller will later read from
    // the row, so short rows fail here and not at a later read.
    if (!table || table->RecSize() < std::max(needed, row.Needed()))
        return nullptr;
    return table;
}

// The first row of Node's table that matches Key, copied into Row; false when there is none (or no
// usable table), Row then untouched.
bool FindFirst(const TNode* node, const TKey& key, TLibraryRow& row) {
    const TArray* table = UsableTable(node, key.Needed(), row);
    if (!table)
        return false;
    std::vector<char> bytes(static_cast<size_t>(table->RecSize()));
    // The order of the table decides: with a capacity test, the first sufficient row wins, which
    // is the weakest sufficient one only where capacities ascend.
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        if (key.Matches(bytes.data())) {
            row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
            return true;
        }
    }
    return false;
}

// The mark of a block row, trimmed.
QString RowMark(const char* bytes) {
    // The length is given explicitly because a mark that fills all 16 bytes has no terminating
    // NUL; a shorter one is cut at its first NUL before conversion.
    QByteArray mark(bytes, TCustomGofferedRoundCulvertVariant::BlockMarkLength);
    const qsizetype nul = mark.indexOf('\0');
    if (nul >= 0)
        mark.truncate(nul);
    return OemToUnicode(mark).trimmed();
}

} // namespace

// ------------------------------------------------------------------------------------ kind and record

bool TCustomGofferedRoundCulvertVariant::GetNorthern() {
    return FNorthern;
}

// KindNode reads the flag at every lookup, so a change steers the next lookup; rows fetched
// earlier are not refreshed here.
void TCustomGofferedRoundCulvertVariant::SetNorthern(bool value) {
    FNorthern = value;
}

void TCustomGofferedRoundCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    // A null pointer casts to null and is refused by the same test, which has to come before the
    // base call so that a refused object is never bound.
    if (!dynamic_cast<TCustomGofferedRoundCulvertConstruction*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TCulvertVariant::SetConstruction(construction);
}

void TCustomGofferedRoundCulvertVariant::SaveToStream(IStream& stream, int32_t version) {
    TCulvertVariant::SaveToStream(stream, version);
    WriteIStreamByte(stream, FNorthern ? 1 : 0);
}

void TCustomGofferedRoundCulvertVariant::LoadFromStream(IStream& stream) {
    // The version returned with the base record decides how many bytes follow. The flag goes
    // through a local and is stored last, so a read that throws leaves the old value, and a record
    // before version 4 resets it to false.
    const int32_t version = LoadBaseRecord(stream);
    bool northern = false;
    if (version >= 4) {
        northern = ReadIStreamByte(stream) != 0;
        // Records of base version 4 carry a second byte that nothing reads.
        if (version == 4)
            ReadIStreamByte(stream);
    }
    FNorthern = northern;
}

// ---------------------------------------------------------------------------------------- hydraulics

double TCustomGofferedRoundCulvertVariant::GetFlowArea(double h, double r) {
    // The area is the circular sector r²·θ plus a signed triangle term: d is negative below half
    // depth and takes the triangle off, positive above it and adds it. For r = 1, h = 1 gives π/2
    // and h = 2 gives π.
    const double d = h - r;
    return r * r * HalfAngle(h, r) + d * std::sqrt(std::max(0.0, r * r - d * d));
}

double TCustomGofferedRoundCulvertVariant::SolveCriticalDepth(double q, double r, double alpha) {
    // Written as a negated comparison so that a NaN radius is turned away as well.
    if (!(r > 0) || !std::isfinite(r))
        return 0;
    // This is the value A³/B has to reach. For q = 1.32 and alpha = 1.1 it is 1.1 · 1.7424 / 9.8 ≈
    // 0.196, and the residual limit is then 0.001; for q = 0.5 it is about 0.028 and the limit
    // drops to about 0.00028.
    const double target = alpha * q * q / Gravity;
    // No flow has no depth.
    if (!(target > 0) || !std::isfinite(target))
        return 0;
    // The residual is in m⁵: a fixed 0.001 would accept depths far from the root at small discharges,
    // so it must also be within 1 % of the target. From q ≈ 0.95 m³/s on 0.001 is the stricter rule.
    const double residualTolerance = std::min(0.001, 0.01 * target);
    double lo = 0;
    double hi = 2 * r;
    // Starting at -r puts the first midpoint, r, a full 2r away, so the step rule does not stop an
    // ordinary pipe on its first pass. Later steps are r/2, r/4 and so on: for r = 1 the fifteenth
    // pass is the last possible one.
    double previous = -r;
    for (;;) {
        const double h = (lo + hi) / 2;
        // Midpoints stay strictly inside (0, 2r), so the width is not 0 here. A³/B grows with
        // depth and rises without bound towards the crown, so a positive residual means the root
        // lies lower, and every finite positive target has a root.
        const double f = std::pow(GetFlowArea(h, r), 3.0) / SurfaceWidth(h, r) - target;
        if (f > 0)
            hi = h;
        else
            lo = h;
        if (std::fabs(f) < residualTolerance)
            return h;
        // The interval halves at every pass, so this rule always ends the search.
        if (std::fabs(h - previous) < 0.0001)
            return h;
        previous = h;
    }
}

bool TCustomGofferedRoundCulvertVariant::HasPipe() const {
    const int32_t regime = CulvertPassing();
    // The pipe count test makes the later divisions by FHoleCount valid. A zero discharge still
    // passes, so each formula has to cope with q = 0 itself.
    return FHoleHeight > 0 && std::isfinite(FHoleHeight) && FHoleCount >= 1 && regime >= 0 && regime <= 2 &&
           std::isfinite(CulvertExpense());
}

namespace {

// Pressure flow has no depth or slope of a corrugated pipe.
void RefusePressureFlow(int32_t regime) {
    if (regime == 2)
        throw Exception(gofferedmsg::RegimeNotForConstruction());
}

} // namespace

double TCustomGofferedRoundCulvertVariant::GetCriticalDepth() {
    // The pipe test comes before the pressure-flow refusal, so a variant without a pipe answers 0
    // instead of raising. The headwater depth and the critical slope keep the same order.
    if (!HasPipe())
        return 0;
    const int32_t regime = CulvertPassing();
    RefusePressureFlow(regime);
    // Semi-pressure flow takes the full pipe height as the depth, with no search.
    if (regime == 1)
        return FHoleHeight;
    // The solver works on a single pipe, so it gets the discharge per hole and the radius, not the
    // diameter.
    return SolveCriticalDepth(CulvertExpense() / FHoleCount, FHoleHeight / 2, Alpha);
}

double TCustomGofferedRoundCulvertVariant::GetInletDepth() {
    return GetCriticalDepth();
}

double TCustomGofferedRoundCulvertVariant::GetHeadwaterDepth() {
    if (!HasPipe())
        return 0;
    const int32_t regime = CulvertPassing();
    RefusePressureFlow(regime);
    if (regime == 1)
        return FHoleHeight;
    const double q = CulvertExpense() / FHoleCount;
    const double hc = GetCriticalDepth();
    const double area = GetFlowArea(hc, FHoleHeight / 2);
    // No flow (or no depth) stands no water in front of the pipe.
    if (!(hc > 0) || !(area > 0))
        return 0;
    // This is the weir formula q = m·b·√(2g)·H^1.5 solved for H, with the mean width b = area /
    // hc. For a 1.5 m pipe and q = 1.32, hc is about 0.60 and the area 0.66, which gives H ≈ 0.88
    // m.
    return std::pow(q * hc / (InletDischarge * area * std::sqrt(TwiceGravity)), 2.0 / 3.0);
}

double TCustomGofferedRoundCulvertVariant::GetCriticalSlope() {
    if (!HasPipe())
        return 0;
    const int32_t regime = CulvertPassing();
    RefusePressureFlow(regime);
    if (regime == 1)
        return MinCriticalSlope;
    const double q = CulvertExpense() / FHoleCount;
    const double r = FHoleHeight / 2;
    const double hc = GetCriticalDepth();
    const double area = GetFlowArea(hc, r);
    // The wetted arc is twice the half angle times the radius; the free surface is not part of it.
    const double perimeter = 2 * r * HalfAngle(hc, r);
    // Without a depth the slope is the floor.
    if (!(area > 0) || !(perimeter > 0))
        return MinCriticalSlope;
    const double radius = area / perimeter;
    const double rootN = std::sqrt(Roughness);
    // The exponent of the hydraulic radius itself depends on the roughness and the radius. For a
    // 1.5 m pipe and q = 1.32 the radius is about 0.321, y about 0.241 and the coefficient below
    // about 30.4.
    const double y = 2.5 * rootN - 0.13 - 0.75 * std::sqrt(radius) * (rootN - 0.1);
    const double chezy = std::pow(radius, y) / Roughness;
    // The factor 1000 turns the slope into per mille. The same pipe gives about 13.4, above the
    // floor; a flatter result is raised to 10.
    const double i = 1000 * q * q / (radius * (area * chezy) * (area * chezy));
    return std::max(i, MinCriticalSlope);
}

// Unlike the depths, this does not refuse pressure flow.
double TCustomGofferedRoundCulvertVariant::GetOutletVelocity() {
    if (!HasPipe())
        return 0;
    const double q = CulvertExpense() / FHoleCount;
    const double d = FHoleHeight;
    const double wave = std::sqrt(Gravity * d);
    // Multiplied out, this is q / (1.5·d²) + 0.73·√(g·d). For d = 1.5 and q = 1.32 that is 0.39 +
    // 2.80 ≈ 3.19 m/s; with no discharge the second term remains, so the result is not 0.
    return wave * (q / (VelocityDivisor * d * d * wave) + VelocityCoef);
}

double TCustomGofferedRoundCulvertVariant::GetPipeVelocity() {
    return GetOutletVelocity();
}

// -------------------------------------------------------------------------------- geometry and levels

double TCustomGofferedRoundCulvertVariant::GetHeadHalfWidth() {
    // Two screen blocks give 2 · 1.4 + 0.1 = 2.9 and so a half width of 1.45, unless one of the
    // two head widths is larger.
    return std::max({GetHeadBlockCount() * 1.4 + 0.1, GetHeadWidth(), GetHeadOuterWidth()}) / 2;
}

// This is half the head, not its full width. GetInletLength adds the skew allowance for the other
// half on that basis, so the two have to change together; the outlet pair works the same way.
double TCustomGofferedRoundCulvertVariant::GetInletHeadWidth() {
    return GetHeadHalfWidth();
}

double TCustomGofferedRoundCulvertVariant::GetOutletHeadWidth() {
    return GetHeadHalfWidth();
}

double TCustomGofferedRoundCulvertVariant::GetInletLength() {
    return TCulvertVariant::GetInletLength() + SkewLengthening(*this, GetHeadHalfWidth());
}

double TCustomGofferedRoundCulvertVariant::GetOutletLength() {
    return TCulvertVariant::GetOutletLength() + SkewLengthening(*this, GetHeadHalfWidth());
}

double TCustomGofferedRoundCulvertVariant::GetInletOverallWidth() {
    // The spacing counts once per gap between pipes and drops out for a single pipe. Two 1.5 m
    // pipes 2.5 m apart with 0.01 m walls give 2.5 + 1.5 + 0.02 = 4.02 m.
    return GetPipeAxisSpacing() * (FHoleCount - 1) + FHoleHeight + 2 * GetWallThickness();
}

double TCustomGofferedRoundCulvertVariant::GetOutletOverallWidth() {
    return GetPipeAxisSpacing() * (FHoleCount - 1) + FHoleHeight + 2 * GetWallThickness();
}

double TCustomGofferedRoundCulvertVariant::GetInletFootingDepth() {
    return HasScreenBlock(FInletHeadType) ? 1.5 : 1.0;
}

double TCustomGofferedRoundCulvertVariant::GetOutletFootingDepth() {
    return HasScreenBlock(FOutletHeadType) ? 1.5 : 1.0;
}

double TCustomGofferedRoundCulvertVariant::GetInletStructureHeight() {
    // The wall counts once here, whereas the overall width counts it on both sides.
    return GetWallThickness() + FHoleHeight;
}

double TCustomGofferedRoundCulvertVariant::GetOutletStructureHeight() {
    return GetWallThickness() + FHoleHeight;
}

double TCustomGofferedRoundCulvertVariant::GetInletHeadSetback() {
    return 0;
}

double TCustomGofferedRoundCulvertVariant::GetOutletHeadSetback() {
    return 0;
}

double TCustomGofferedRoundCulvertVariant::GetJointGap() {
    return 0;
}

// The result is a level, not a depth: the larger depth is taken off the head level. Without a
// culvert object the frost depth counts as 0 and the footing term decides.
double TCustomGofferedRoundCulvertVariant::GetInletFoundationDepth() {
    if (HasScreenBlock(FInletHeadType))
        return TCulvertVariant::GetInletFoundationDepth();
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const double i = GetGradient() / 1000;
    // The division by the root turns a length square to the sloping pipe into its vertical part.
    // With a 1.0 m footing, a 0.01 m wall and a slope of 10 ‰, a frost depth of 2.0 gives max(1.4,
    // 1.01) = 1.4 m, and one of 1.0 gives max(0.7, 1.01) = 1.01 m.
    return GetUpperHeadLevel() -
           std::max(0.7 * frost, (GetInletFootingDepth() + GetWallThickness()) / std::sqrt(1 + i * i));
}

double TCustomGofferedRoundCulvertVariant::GetOutletFoundationDepth() {
    if (HasScreenBlock(FOutletHeadType))
        return TCulvertVariant::GetOutletFoundationDepth();
    const TCulvert* culvert = GetCulvertObject();
    const double frost = culvert ? culvert->FrostZone() : 0;
    const double i = GetGradient() / 1000;
    return GetLowerHeadLevel() -
           std::max(0.7 * frost, (GetOutletFootingDepth() + GetWallThickness()) / std::sqrt(1 + i * i));
}

double TCustomGofferedRoundCulvertVariant::GetSignedInletHalfLength() {
    const double block = HasScreenBlock(FInletHeadType) ? 0.3 : 0;
    // The gradient's sign picks both the offset and the sign, while the 0.3 m block follows the
    // inlet's own type. With offsets of 10 (inlet) and 12 (outlet) and blocks at both ends, a
    // positive gradient gives 12.3 here and -10.3 for the outlet; a zero or negative one gives
    // -10.3 and 12.3.
    return GetGradient() > 0 ? GetOutletEndOffset() + block : -(GetInletEndOffset() + block);
}

double TCustomGofferedRoundCulvertVariant::GetSignedOutletHalfLength() {
    const double block = HasScreenBlock(FOutletHeadType) ? 0.3 : 0;
    return GetGradient() > 0 ? -(GetInletEndOffset() + block) : GetOutletEndOffset() + block;
}

// The flag is asked through the virtual GetNorthern, so an override counts here, while KindNode
// reads the field directly. For a frost depth of 1.6 in ordinary conditions a screen block gives
// 1.85 m and a plug 1.12 m.
double TCustomGofferedRoundCulvertVariant::GetFrostFoundationDepth(int32_t endType, double frost) {
    if (HasScreenBlock(endType))
        return std::max(frost + 0.25, GetNorthern() ? 2.0 : 1.5);
    return std::max(0.7 * frost, GetNorthern() ? 2.0 : 1.0);
}

double TCustomGofferedRoundCulvertVariant::GetBulkheadLength() {
    return 3.0;
}

void TCustomGofferedRoundCulvertVariant::CalcSlopeGeometry(TDwgMaker& maker, double originX, double originY,
                                                           double scaleH, double scaleV) {
    const double i = GetGradient() / 1000;
    const double c = FChannel;
    const double f = GetFoundationDepth();
    const double n = std::sqrt(1 + i * i);
    // The point of the foundation line S metres along the pipe from the axis: the end offsets are lengths
    // along the pipe, so each dimension line is as long as the length it prints.
    auto at = [&](double s) {
        TCadPos p;
        // The step along the pipe is (1, i) / n and the step square to it, downwards, is (i, -1) /
        // n, so the point lies s along and f below the flow line. For i = 0.01, s = 10 and f = 1
        // it is about 10.01 to the right and 0.90 below the channel level.
        p.X = originX + scaleH * (s + f * i) / n;
        p.Y = originY + scaleV * (c + (i * s - f) / n);
        return p;
    };
    const double inlet = GetInletEndOffset();
    const double outlet = GetOutletEndOffset();
    // An end with practically no length gets no dimension, since its two points would coincide.
    if (inlet > Tolerance)
        DrawDimensionText(maker, at(-inlet), inlet, at(0));
    if (outlet > Tolerance)
        DrawDimensionText(maker, at(0), outlet, at(outlet));
}

// ------------------------------------------------------------------------------------ library lookups

const TNode* TCustomGofferedRoundCulvertVariant::KindNode() const {
    if (!FConstruction)
        return nullptr;
    const TNode* kind =
        FConstruction->FindChild(FNorthern ? gofferedguids::NorthernKind : gofferedguids::OrdinaryKind);
    return kind ? kind : FConstruction;
}

void TCustomGofferedRoundCulvertVariant::FindPipeRecord(TLibraryRow& row, int32_t headType) {
    const TNode* start = KindNode();
    // KindNode is null only without a construction, so this test also covers the direct use of
    // FConstruction further down.
    if (!start)
        throw Exception(culvertsmsg::NoConstruction());
    const TNode* node = start->FindChild(gofferedguids::Pipes);
    if (!node)
        throw Exception(culvertsmsg::BadData());
    // A negative type must skip this step: -1 % 2 is -1 in C++, which ParityChild would take for
    // odd.
    if (headType >= 0)
        node = ParityChild(node, headType % 2);
    node = FoundationChild(node, FBasisType);
    // The fill is capped at the construction's largest, so a higher fill does not by itself make
    // the lookup fail: a fill of 12 with a largest of 10 asks for a capacity of at least 9.999.
    const double limit =
        std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    // The values are matched to TKey's fields by position, so reordering those fields would
    // silently change this key and the others built the same way.
    TKey key{FHoleCount, FHoleHeight, false, FRoadKind == 1 ? 20 : 12, limit - Tolerance};
    if (!FindFirst(node, key, row))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TCustomGofferedRoundCulvertVariant::FindFoundationRecord(TLibraryRow& row) {
    const TNode* start = KindNode();
    if (!start)
        throw Exception(culvertsmsg::NoConstruction());
    const TNode* node = start->FindChild(gofferedguids::Foundations);
    if (!node)
        throw Exception(culvertsmsg::BadData());
    node = FoundationChild(node, FBasisType);
    const double limit =
        std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight));
    // With the capacity fixed at 12, the road kind still matters through the largest fill height
    // above.
    TKey key{FHoleCount, FHoleHeight, false, 12, limit - Tolerance};
    if (!FindFirst(node, key, row))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TCustomGofferedRoundCulvertVariant::FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) {
    const TNode* start = KindNode();
    if (!start)
        throw Exception(culvertsmsg::NoConstruction());
    // The heads node may be null here; FindHeadRecordBelow tests it and raises.
    FindHeadRecordBelow(start->FindChild(gofferedguids::Heads), row, headType, fillCheck);
}

// A caller that asks for the fill check must have a construction bound, because FConstruction is
// used without a test. FindHeadRecord makes sure of it through KindNode.
void TCustomGofferedRoundCulvertVariant::FindHeadRecordBelow(const TNode* heads, TLibraryRow& row, int32_t headType,
                                                             bool fillCheck) {
    const TNode* node = heads;
    if (!node)
        throw Exception(culvertsmsg::BadData());
    // Types from 2 up stay on the node itself, so type 3 does not go to the odd child as it does
    // in FindPipeRecord.
    if (headType == 0 || headType == 1)
        node = ParityChild(node, headType);
    node = FoundationChild(node, FBasisType);
    if (!node->GetTable())
        throw Exception(culvertsmsg::BadData());
    TKey key{FHoleCount, FHoleHeight, false, -1, 0};
    // Without the check the first row of the right count and diameter wins, whatever its capacity.
    if (fillCheck) {
        key.CapacityAt = 12;
        key.Least =
            std::min(FFillHeight, FConstruction->GetMaxFillHeight(FBasisType, FRoadKind, FHoleHeight)) -
            Tolerance;
    }
    if (!FindFirst(node, key, row))
        throw Exception(culvertsmsg::BadData());
}

bool TCustomGofferedRoundCulvertVariant::FindChannelPitchingRecordByType(TLibraryRow& row, int32_t type) {
    // The type range protects the index into PitchingTypes, and the pipe count protects the
    // division by FHoleCount.
    if (type < 0 || type > 3 || !FConstruction || FHoleCount < 1)
        return false;
    // A missing node at any step is carried on as null and ends as false in UsableTable; the
    // value-row lookup relies on the same chain.
    const TNode* node = FConstruction->FindChild(gofferedguids::Pitching);
    node = node ? node->FindChild(gofferedguids::ChannelPitching) : nullptr;
    node = node ? node->FindChild(gofferedguids::PitchingTypes[type]) : nullptr;
    TKey key{FHoleCount, FHoleHeight, true, 12, CulvertExpense() / FHoleCount};
    return FindFirst(node, key, row);
}

bool TCustomGofferedRoundCulvertVariant::FindChannelPitchingValueRow(TLibraryRow& row, double x) {
    if (!FConstruction)
        return false;
    const TNode* node = FConstruction->FindChild(gofferedguids::Pitching);
    node = node ? node->FindChild(gofferedguids::ChannelPitching) : nullptr;
    node = node ? node->FindChild(gofferedguids::ValueTable) : nullptr;
    const TArray* table = UsableTable(node, 8, row);
    if (!table)
        return false;
    std::vector<char> bytes(static_cast<size_t>(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        // The row is stored before the test, so a search that finds nothing leaves the last row
        // read. With leading values 1, 2 and 3, x = 2.5 stops at 3, and x = 4 returns false with
        // the row of 3 in place.
        row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
        if (qFromLittleEndian<double>(bytes.data()) >= x - Tolerance)
            return true;
    }
    return false;
}

// ------------------------------------------------------------------------ head dimensions of the drawings

TCustomGofferedRoundCulvertVariant::THeadDrawing TCustomGofferedRoundCulvertVariant::HeadDrawing() {
    // The four parameter methods below call this before they write any output, so a raise leaves
    // the caller's variables unchanged.
    throw Exception(culvertsmsg::BadData());
}

void TCustomGofferedRoundCulvertVariant::GetLongSectionHeadParams(double& w, double& a, double& b, double& c,
                                                                  double& d) {
    const THeadDrawing h = HeadDrawing();
    w = h.EndWidth;
    // Read is a pointer to a row method, so the family's row chooses how its doubles are read. The
    // four dimensions lie 8 bytes apart: with Dims = 40 they are at 40, 48, 56 and 64.
    a = (h.Row.*h.Read)(h.Dims);
    b = (h.Row.*h.Read)(h.Dims + 8);
    c = (h.Row.*h.Read)(h.Dims + 16);
    d = (h.Row.*h.Read)(h.Dims + 24);
}

void TCustomGofferedRoundCulvertVariant::GetPlanHeadParams(int32_t& n, double& a, double& b, double& w) {
    const THeadDrawing h = HeadDrawing();
    n = h.Row.Int32(h.Blocks);
    a = (h.Row.*h.Read)(h.Width);
    b = (h.Row.*h.Read)(h.Dims + 16);
    w = h.EndWidth;
}

void TCustomGofferedRoundCulvertVariant::GetFacadeParams(int32_t& n, double& a, double& b, double& c,
                                                         double& d) {
    const THeadDrawing h = HeadDrawing();
    n = h.Row.Int32(h.Blocks);
    a = (h.Row.*h.Read)(h.Width);
    b = (h.Row.*h.Read)(h.Dims + 24);
    // The first dimension is split into two parts, the remainder here and the second dimension
    // next, which add up to it again: 2.0 and 0.5 give 1.5 and 0.5. GetSectionParams splits it the
    // same way.
    c = (h.Row.*h.Read)(h.Dims) - (h.Row.*h.Read)(h.Dims + 8);
    d = (h.Row.*h.Read)(h.Dims + 8);
}

void TCustomGofferedRoundCulvertVariant::GetSectionParams(double& a, double& b, double& c) {
    const THeadDrawing h = HeadDrawing();
    a = (h.Row.*h.Read)(h.Width);
    b = (h.Row.*h.Read)(h.Dims) - (h.Row.*h.Read)(h.Dims + 8);
    c = (h.Row.*h.Read)(h.Dims + 8);
}

void TCustomGofferedRoundCulvertVariant::CheckBlockMark(const QString& mark, TLibraryRow& row) {
    const TNode* node = FConstruction ? FConstruction->FindChild(gofferedguids::Blocks) : nullptr;
    // Rows shorter than BlockRowSize make the table unusable, which ends in the same message as an
    // unknown mark.
    const TArray* table = UsableTable(node, BlockRowSize, row);
    if (!table)
        throw Exception(culvertsmsg::BadBlockMark());
    const QString wanted = mark.trimmed();
    std::vector<char> bytes(static_cast<size_t>(table->RecSize()));
    // Going backwards makes the last of several rows with the same mark win.
    for (int32_t i = table->RowCount() - 1; i >= 0; --i) {
        table->GetRecord(i, bytes.data());
        if (RowMark(bytes.data()).compare(wanted, Qt::CaseInsensitive) == 0) {
            row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
            return;
        }
    }
    throw Exception(culvertsmsg::BadBlockMark());
}
