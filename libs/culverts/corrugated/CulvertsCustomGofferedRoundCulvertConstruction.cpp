// The corrugated construction base: what the pages offer, the variant check and the pages' kind.
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertConstruction.h"

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/GofferedCulvertMessages.h"
#include "culverts/corrugated/GofferedParamsPages.h"
#include "culverts/model/CulvertsCheckMessages.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Absolute slack for matching diameters and for comparing discharges per pipe. GetHoleHeights
// takes its discharge tolerance from the culvert precisions instead.
constexpr double Tolerance = 0.001;

bool Contains(const std::vector<QString>& list, const QString& text) {
    return std::find(list.begin(), list.end(), text) != list.end();
}

} // namespace

TBasisTypes TCustomGofferedRoundCulvertConstruction::GetBasisTypes(int32_t, uint8_t, double, bool) {
    return {BasisTypeToStr(0)};
}

TPitchings TCustomGofferedRoundCulvertConstruction::GetPitchingTypes(int32_t, uint8_t, double, double, bool) {
    return {PitchingTypeToStr(-1), PitchingTypeToStr(0), PitchingTypeToStr(1), PitchingTypeToStr(2)};
}

TPassings TCustomGofferedRoundCulvertConstruction::GetPassings(uint8_t roadKind) {
    // Any road kind other than 1 gets both regimes, which is why the overload without arguments
    // can pass 0 for the road.
    if (roadKind == 1)
        return {PassingToStr(0)};
    return {PassingToStr(0), PassingToStr(1)};
}

TPassings TCustomGofferedRoundCulvertConstruction::GetPassings() {
    return GetPassings(0);
}

THoleHeights TCustomGofferedRoundCulvertConstruction::GetHoleHeights(int32_t holeCount, int32_t passing,
                                                                     double expense, double, int32_t,
                                                                     uint8_t roadKind, bool kind) {
    THoleHeights heights;
    if (holeCount < 1)
        return heights;
    const double perPipe = expense / holeCount;
    const double tolerance = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    const int32_t count = GetDiameterCount(roadKind, kind);
    // Marks diameters already listed, so one that suffices with both end forms appears once. The
    // count can be negative when the northern shift exceeds the table, and max keeps that from
    // becoming a huge vector size.
    std::vector<bool> taken(size_t(std::max(count, 0)), false);
    // Parity 0 is the vertical end, 1 the bevelled one. For 6 through 2 pipes each must carry 3: a
    // diameter tabled at 2.5 vertical and 3.2 bevelled is refused in the first pass and added in
    // the second.
    for (int32_t parity = 0; parity <= 1; ++parity)
        for (int32_t k = 0; k < count; ++k)
            if (!taken[size_t(k)] &&
                CompareValue(GetMaxDischargeByIndex(passing, parity, k, roadKind, kind), perPipe, tolerance) >= 0) {
                taken[size_t(k)] = true;
                heights.push_back(GetDiameter(k, roadKind, kind));
            }
    // The second pass can append a smaller diameter after a larger one, so the ascending order
    // comes from this sort.
    std::sort(heights.begin(), heights.end());
    return heights;
}

// The index counts from the start of the unshifted table, so later lookups with it must pass false
// as the kind. With a shift of 2, index 3 looked up as northern would read entry 5.
int32_t TCustomGofferedRoundCulvertConstruction::FullDiameterIndex(double diameter, uint8_t roadKind) {
    for (int32_t i = GetDiameterCount(roadKind, false) - 1; i >= 0; --i)
        if (std::fabs(GetDiameter(i, roadKind, false) - diameter) <= Tolerance)
            return i;
    return -1;
}

THeadTypes TCustomGofferedRoundCulvertConstruction::GetHeadTypes(int32_t holeCount, int32_t passing,
                                                                 double holeHeight, double expense,
                                                                 int32_t groundType, bool, uint8_t roadKind,
                                                                 bool) {
    // The diameter is looked up before the hole count is tested: an unlisted diameter raises even
    // with no pipes, while a listed one then gives an empty list.
    const int32_t index = FullDiameterIndex(holeHeight, roadKind);
    if (index < 0)
        throw Exception(gofferedmsg::DiameterNotListed());
    THeadTypes types;
    if (holeCount < 1)
        return types;
    const double limit = GetVerticalEndMaxDiameter();
    const double perPipe = expense / holeCount;
    // The two ranges overlap at the limit. With a limit of 2.0, a diameter of 1.5 can only be
    // vertical, 3.0 only bevelled, and 2.0 either, each still subject to its own tabled discharge.
    const bool vertical = holeHeight < limit + Tolerance &&
                          GetMaxDischargeByIndex(passing, 0, index, roadKind, false) >= perPipe - Tolerance;
    const bool bevelled = holeHeight > limit - Tolerance &&
                          GetMaxDischargeByIndex(passing, 1, index, roadKind, false) >= perPipe - Tolerance;
    return GofferedEndTypes(vertical, bevelled, groundType);
}

// Even types are vertical and odd ones bevelled, with or without the plug. CheckVariant relies on
// this when it takes the type modulo 2 as the end parity.
THeadTypes GofferedEndTypes(bool vertical, bool bevelled, int32_t groundType) {
    THeadTypes types;
    if (vertical)
        types.push_back(HeadTypeToStr(0, true));
    if (bevelled)
        types.push_back(HeadTypeToStr(1, true));
    if (groundType == 1) {
        if (vertical)
            types.push_back(HeadTypeToStr(2, true));
        if (bevelled)
            types.push_back(HeadTypeToStr(3, true));
    }
    return types;
}

bool TCustomGofferedRoundCulvertConstruction::CheckVariant(TCulvert* culvert, TCulvertVariant* variant,
                                                           QString& messages) {
    if (!CheckedVariant<TCulvertVariant>(culvert, variant, messages))
        return true;
    TCheckMessages check(messages);
    auto* goffered = dynamic_cast<TCustomGofferedRoundCulvertVariant*>(variant);
    // A variant of another class is checked as non-northern, against the full tables.
    const bool northern = goffered && goffered->GetNorthern();
    const int32_t regime = culvert->Passing();
    const double discharge = culvert->Expense();
    const uint8_t roadKind = variant->RoadKind();
    const int32_t holes = variant->HoleCount();
    const double d = variant->HoleHeight();

    const int32_t basis = variant->BasisType();
    // The range test comes first so that BasisTypeToStr is not called here with a number outside 0
    // to 5.
    if (basis < 0 || basis > 5 ||
        !Contains(GetBasisTypes(regime, roadKind, variant->FillHeight(), northern), BasisTypeToStr(basis)))
        check.Fail(culvertsmsg::BadBasisType());

    const THoleHeights sizes =
        GetHoleHeights(holes, regime, discharge, variant->FillHeight(), basis, roadKind, northern);
    // none_of is true for an empty list, so a variant for which no diameter is offered, as with
    // fewer than 1 pipe in this class's GetHoleHeights, fails here. The hole count test below
    // covers only the upper bound.
    if (std::none_of(sizes.begin(), sizes.end(), [&](double size) { return std::fabs(size - d) <= Tolerance; }))
        check.Fail(culvertsmsg::BadHoleSize());

    if (GetMaxHoleCount() < holes)
        check.Fail(culvertsmsg::BadHoleCount());

    // The type range is tested before GetHeadTypes is called. For a type within range, an unlisted
    // diameter makes this class's GetHeadTypes throw, which ends the whole check instead of adding
    // a message.
    auto endAllowed = [&](int32_t type, bool inlet) {
        if (type < 0 || type > 5)
            return false;
        return Contains(GetHeadTypes(holes, regime, d, discharge, culvert->GroundType(), inlet, roadKind, northern),
                        HeadTypeToStr(type, true));
    };
    const int32_t inletType = variant->InletHeadType();
    if (!endAllowed(inletType, true))
        check.Fail(culvertsmsg::BadInletHead());

    if (d < 4.001) {
        const int32_t index = FullDiameterIndex(d, roadKind);
        if (index < 0)
            throw Exception(gofferedmsg::BadPipeDiameter());
        // Compares the capacity of all pipes with the full discharge, without tolerance: 2 pipes
        // tabled at 3 carry 6, so 6.5 fails. Inlet type 3 gives parity 1, the bevelled column; the
        // test for a negative type keeps the remainder from being negative. The contains test
        // avoids adding a text that messages already holds.
        if (regime >= 0 && inletType >= 0 &&
            holes * GetMaxDischargeByIndex(regime, inletType % 2, index, roadKind, false) < discharge &&
            !messages.contains(culvertsmsg::DischargeTooLarge()))
            check.Fail(culvertsmsg::DischargeTooLarge());
    }

    if (!endAllowed(variant->OutletHeadType(), false))
        check.Fail(culvertsmsg::BadOutletHead());
    return check.Passed();
}

ICulvertParamsPage* TCustomGofferedRoundCulvertConstruction::GetParamsFrame(int32_t index) {
    ICulvertParamsPage* page = TCulvertConstruction::GetParamsFrame(index);
    if (index == 0) {
        // The handler captures this, so the page must not call it once the construction is gone.
        if (auto* main = dynamic_cast<IGofferedMainParamsPage*>(page))
            main->OnKindChanged = [this](ICulvertParamsPage*) { SyncKindToHoleFrame(); };
    } else if (index == 1) {
        // Kind changes made while there was no hole page were skipped, so the current kind is
        // passed on when that page is requested.
        SyncKindToHoleFrame();
    }
    return page;
}

void TCustomGofferedRoundCulvertConstruction::SyncKindToHoleFrame() {
    // A missing main page, or one without the corrugated interface, leaves the hole page's kind
    // unchanged.
    auto* main = dynamic_cast<IGofferedMainParamsPage*>(FMainFrame);
    if (main && FHoleFrame)
        FHoleFrame->SetCulvertKind(uint8_t(main->GetKind()));
}

// ------------------------------------------------------------------------------------ tabled lookups

namespace {

// Entry Index + Shift × Northern of Table, 0 outside it.
double At(std::span<const double> table, int32_t index, int32_t shift, bool northern) {
    // With a shift of 2, northern index 1 reads entry 3. Because reads outside the table give 0, a
    // missing discharge counts as no capacity.
    const int32_t i = index + (northern ? shift : 0);
    return i >= 0 && i < int32_t(table.size()) ? table[size_t(i)] : 0;
}

} // namespace

int32_t TGofferedTabledConstruction::GetDiameterCount(uint8_t roadKind, bool kind) {
    const TGofferedTables& t = Tables();
    // Must agree with the shift in At: a table of 10 with a shift of 3 has 7 northern diameters,
    // whose indexes 0 to 6 read entries 3 to 9.
    return int32_t((roadKind == 1 ? t.Rail : t.Road).size()) - (kind ? t.NorthernShift : 0);
}

double TGofferedTabledConstruction::GetDiameter(int32_t index, uint8_t roadKind, bool kind) {
    const TGofferedTables& t = Tables();
    return At(roadKind == 1 ? t.Rail : t.Road, index, t.NorthernShift, kind);
}

double TGofferedTabledConstruction::GetMaxFillHeightByIndex(int32_t index, int32_t, uint8_t roadKind,
                                                            bool kind) {
    const TGofferedTables& t = Tables();
    // Uses the same index as the diameters, so the fill tables must run parallel to them; a
    // shorter one reads as 0 at its missing end.
    return At(roadKind == 1 ? t.RailFill : t.RoadFill, index, t.NorthernShift, kind);
}

double TGofferedTabledConstruction::GetMaxDischargeByIndex(int32_t passing, int32_t parity, int32_t index,
                                                           uint8_t roadKind, bool kind) {
    if (parity < 0 || parity > 1)
        return 0;
    const TGofferedTables& t = Tables();
    if (roadKind == 1)
        return At(t.RailQ[parity], index, t.NorthernShift, kind);
    if (passing < 0 || passing > 1)
        return 0;
    return At(t.RoadQ[passing][parity], index, t.NorthernShift, kind);
}

TPitchings TGofferedTabledConstruction::GetPitchingTypes(int32_t holeCount, uint8_t roadKind,
                                                         double holeHeight, double discharge, bool kind) {
    const TGofferedTables& t = Tables();
    // Found before the list is built: a diameter absent from the rock-fill diameters raises here,
    // and then not even the base's four types are returned.
    const bool rockFill =
        GofferedRockFillAllowed(t.RockFillDiameters, t.RockFillLimits, holeCount, holeHeight, discharge);
    TPitchings types = TCustomGofferedRoundCulvertConstruction::GetPitchingTypes(holeCount, roadKind,
                                                                                 holeHeight, discharge, kind);
    if (rockFill)
        types.push_back(PitchingTypeToStr(3));
    return types;
}

bool GofferedRockFillAllowed(std::span<const double> diameters, std::span<const double> limits,
                             int32_t holeCount, double holeHeight, double discharge) {
    // The first match from the end decides, and its limit is read at the same index, so limits
    // must be at least as long as diameters. With a limit of 5 and 2 pipes, a discharge of 10.001
    // is accepted (5.0005 each) and 10.01 refused (5.005 each). Fewer than 1 pipe gives false
    // before the division.
    for (int32_t i = int32_t(diameters.size()) - 1; i >= 0; --i)
        if (CompareValue(diameters[size_t(i)], holeHeight, Tolerance) == 0)
            return holeCount >= 1 && CompareValue(limits[size_t(i)], discharge / holeCount, Tolerance) >= 0;
    throw Exception(culvertsmsg::BadHoleSize());
}

double GofferedAlbumCushion(const TCulvertsConstructionLibraryNode* heads, int32_t holeCount,
                            double diameter) {
    const TArray* table = heads ? heads->GetTable() : nullptr;
    // 68 is the end of the last field read below, a double of 8 bytes at offset 60, so shorter
    // records are refused before any read.
    if (!table || table->RecSize() < 68)
        throw Exception(culvertsmsg::BadData());
    std::vector<char> bytes(size_t(table->RecSize()));
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, bytes.data());
        // The first row matching both keys wins: the pipe count is a 32-bit integer at offset 0,
        // the diameter a double at offset 4. That double is not naturally aligned, so it is read
        // through qFromLittleEndian, which accepts unaligned bytes, and not through a cast
        // pointer.
        if (qFromLittleEndian<int32_t>(bytes.data()) == holeCount &&
            std::fabs(qFromLittleEndian<double>(bytes.data() + 4) - diameter) <= Tolerance)
            return qFromLittleEndian<double>(bytes.data() + 60);
    }
    throw Exception(culvertsmsg::BadData());
}
