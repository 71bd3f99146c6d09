// The long-length round pipe construction: its tables and what it offers the pages and the culvert check.
#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"

#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertVariant.h"
#include "culverts/round/RoundCulvertConstructionPages.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <algorithm>
#include <cmath>

// Answers the pages and the culvert check from small tables in which a diameter's row carries its
// capacity coefficients and fill limits. DiameterRow finds the row and Capacity turns it, with a
// flow regime, into the discharge of one line; CheckVariant applies this to the chosen diameter,
// GetHoleHeights to the whole table. The kind matters here only through the GUID, which
// registration hands to the object and GetLinkMarkPrefix looks up by position, so these strings
// must keep the order of the GUID list.
const QString TLongLengthRoundCulvertConstruction::LinkMarkPrefixes[9] = {
    QStringLiteral("Т"),   QStringLiteral("ТП"),  QStringLiteral("ТБП"),
    QStringLiteral("ТСП"), QStringLiteral("ТСП"), QStringLiteral("ТБ"),
    QStringLiteral("ТС"),  QStringLiteral("ТС"),  QStringLiteral("ТФП")};

TLongLengthRoundCulvertConstruction::TLongLengthRoundCulvertConstruction(const QUuid& guid)
    : ConstructionTypeGuid(guid) {}

int32_t TLongLengthRoundCulvertConstruction::DiameterRow(double diameter) {
    for (int32_t i = 0; i < DiameterCount; ++i)
        if (std::fabs(Diameters[i] - diameter) <= 0.001)
            return i;
    return -1;
}

double TLongLengthRoundCulvertConstruction::Capacity(int32_t row, int32_t regime) {
    return CapacityA[row] * regime + CapacityB[row];
}

TPitchings TLongLengthRoundCulvertConstruction::GetPitchingTypes(int32_t, uint8_t, double, double, bool) {
    return {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1)};
}

bool TLongLengthRoundCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant,
                                                       QString& messages) {
    bool result = TReconstructingCulvertConstruction::CheckVariant(culvert, variant, messages);
    if (!variant)
        return result;
    const int32_t row = DiameterRow(variant->HoleHeight());
    if (row < 0)
        return result;
    // Regimes above 1 are judged as regime 1; unclamped, regime 2 would credit a 1.0 m line with
    // 4.03 m³/s instead of 2.83.
    const int32_t regime = std::min(culvert->Passing(), 1);
    const double permitted = variant->HoleCount() * Capacity(row, regime);
    if (culvert->Expense() > permitted) {
        if (roundconstruction::AddMessageOnce(messages, culvertsmsg::DischargeTooLarge()))
            result = false;
    }
    return result;
}

std::unique_ptr<TCulvertVariant> TLongLengthRoundCulvertConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TLongLengthRoundCulvertVariant>(owner);
}

double TLongLengthRoundCulvertConstruction::GetMaxFillHeight(int32_t basisType, uint8_t, double holeHeight) {
    const int32_t row = DiameterRow(holeHeight);
    if (row < 0)
        throw Exception(culvertsmsg::BadDiameter());
    // Basis types 1 and 3 share a column. The limits do not rise steadily with the diameter (1.4 m
    // has less than 1.2 m), so they cannot be interpolated.
    return basisType > 0 ? FillsWithFoundation[row] : FillsWithoutFoundation[row];
}

THoleHeights TLongLengthRoundCulvertConstruction::GetHoleHeights(int32_t holeCount, int32_t passing,
                                                                 double expense, double fillHeight, int32_t,
                                                                 uint8_t, bool) {
    THoleHeights heights;
    // Keeps a zero count out of the division below; the caller gets an empty list.
    if (holeCount < 1)
        return heights;
    const double perLine = expense / holeCount;
    const double coverTolerance = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    // Each test drops a diameter only for a clear excess, so a value on the limit stays. Two lines
    // sharing 6 m³/s in free flow need 3.0 each: 1.63 and 2.58 fail, 3.8 and 5.29 pass, and a 2 m
    // fill then leaves 1.4 and 1.6.
    for (int32_t i = 0; i < DiameterCount; ++i)
        if (!(perLine - Capacity(i, passing) > 0.001) && !(Diameters[i] - fillHeight > coverTolerance))
            heights.push_back(Diameters[i]);
    return heights;
}

TBasisTypes TLongLengthRoundCulvertConstruction::GetBasisTypes(int32_t passing, uint8_t, double, bool) {
    if (passing == 0)
        return {BasisTypeToStr(0), BasisTypeToStr(1), BasisTypeToStr(3)};
    return {BasisTypeToStr(1), BasisTypeToStr(3)};
}

THeadTypes TLongLengthRoundCulvertConstruction::GetHeadTypes(int32_t, int32_t, double, double, int32_t, bool,
                                                             uint8_t, bool) {
    return {HeadTypeToStr(0, false)};
}

double TLongLengthRoundCulvertConstruction::GetMaxDischargeForKind(int32_t passing, uint8_t, bool) {
    // These literals equal 3 · 5.29 and 3 · 7.25, the last table row times the greatest hole
    // count, and must change together with the tables and GetMaxHoleCount.
    return passing == 0 ? 15.87 : 21.75;
}

TPassings TLongLengthRoundCulvertConstruction::GetPassings() {
    return {PassingToStr(0), PassingToStr(1)};
}

ICulvertParamsPage* TLongLengthRoundCulvertConstruction::GetParamsFrame(int32_t index) {
    return roundconstruction::FixMainPageRoadKind(TReconstructingCulvertConstruction::GetParamsFrame(index),
                                                  index, 0);
}

void TLongLengthRoundCulvertConstruction::GetLinkMarkPrefix(QString& prefix) {
    // Cleared first so that an unknown GUID leaves an empty prefix, not the caller's old text.
    prefix.clear();
    for (int32_t i = 0; i < 9; ++i)
        if (roundguids::LongLengthRoundCulvertConstructions[i] == ConstructionTypeGuid) {
            prefix = LinkMarkPrefixes[i];
            return;
        }
}

void RegisterLongLengthRoundCulvertConstructions() {
    for (const QUuid& guid : roundguids::LongLengthRoundCulvertConstructions)
        RegisterCulvertConstruction(guid, [](const QUuid& g) -> std::unique_ptr<TCulvertConstruction> {
            // The GUID passed in becomes the object's kind, so one factory body serves the whole
            // list.
            return std::make_unique<TLongLengthRoundCulvertConstruction>(g);
        });
}

void UnregisterLongLengthRoundCulvertConstructions() {
    for (const QUuid& guid : roundguids::LongLengthRoundCulvertConstructions)
        UnregisterCulvertConstruction(guid);
}
