// The common base of the corrugated steel pipe constructions (the general construction and the series).
// It gives the lists the variant pages offer (foundation, pitching, flow regimes, pipe diameters, end
// types), the input check of a variant, the gradient limits and the parameter pages with the construction
// kind. The dimension tables themselves (diameters, largest fill heights and discharges, by a northern
// shift that skips the smallest diameter) come from the design-rule operations each series fills:
// GetDiameterCount, GetDiameter, GetMaxFillHeightByIndex and GetMaxDischargeByIndex, whose Kind argument
// is the northern shift.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"

#include <cstdint>
#include <span>

class TCustomGofferedRoundCulvertConstruction : public TCulvertConstruction {
public:
    // "Бесфундаментный" whatever the arguments.
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    // "Без укрепления", "Монолитный бетон", "Плиты П1", "Плиты ГП".
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    // Railway: "Безнапорный"; road: "Безнапорный", "Полунапорный".
    virtual TPassings GetPassings(uint8_t roadKind);
    // The road's regimes.
    TPassings GetPassings() override;
    uint8_t GetMaxHoleCount() override { return 3; }
    double GetMaxGradient() override { return 70.0; }
    double GetMinGradient() override { return 0.0; }
    bool IsCorrugated() const override { return true; }
    // The diameters (of the kind's table) whose largest discharge per pipe with a vertical or a
    // bevelled end is not below Expense / HoleCount, ascending. Fill height and foundation are not used.
    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override;
    // The end types (corrugated texts) that HoleHeight takes with the discharge per pipe: the vertical
    // end with a screen block up to the vertical-end limit, the bevelled one from it, and on clay soils
    // (ground type 1) the same two with a cement-soil plug. A diameter outside the full table raises
    // "Диаметр трубы задан неверно". IsInlet is not used.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    // Foundation, pipe size, hole count, inlet end, discharge (below 4.001 m only, once), outlet end, each
    // failure's text joined by "|". A missing culvert raises "Неверно задан объект"; a diameter outside
    // the full table raises.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;
    // The pages; the main page's kind follows into the hole page, now and on every kind change.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // The largest diameter that may have a vertical end and the smallest that may have a bevelled one.
    virtual double GetVerticalEndMaxDiameter() = 0;
    // Passes the main page's kind to the hole page, when both exist.
    virtual void SyncKindToHoleFrame();

    // The index of Diameter in the full table of the road kind (searched from the last within 0.001);
    // -1 when it is not there.
    int32_t FullDiameterIndex(double diameter, uint8_t roadKind);
};

// The diameter-indexed tables of a corrugated kind or series: the diameters, the largest fill heights and
// the largest discharges per pipe ([regime][end parity] on roads, [end parity] on railways) of the road
// and of the railway, the shift of northern design into them, and the rock-fill limits by the diameters
// they list.
struct TGofferedTables {
    std::span<const double> Road, Rail, RoadFill, RailFill;
    std::span<const double> RoadQ[2][2];
    std::span<const double> RailQ[2];
    int32_t NorthernShift = 0;
    std::span<const double> RockFillDiameters, RockFillLimits;
};

// A corrugated construction whose dimension lookups read its tables.
class TGofferedTabledConstruction : public TCustomGofferedRoundCulvertConstruction {
public:
    // The road's or the railway's diameters, NorthernShift fewer for northern design (Kind).
    int32_t GetDiameterCount(uint8_t roadKind, bool kind) override;
    // The tables at Index + NorthernShift × Kind; 0 outside them. The basis type is not used.
    double GetDiameter(int32_t index, uint8_t roadKind, bool kind) override;
    double GetMaxFillHeightByIndex(int32_t index, int32_t basisType, uint8_t roadKind, bool kind) override;
    // Railway: by end parity whatever the regime; road: by regime (0 free, 1 semi-pressure) and end parity.
    // A parity or a road regime other than 0 and 1 gives 0.
    double GetMaxDischargeByIndex(int32_t passing, int32_t parity, int32_t index, uint8_t roadKind,
                                  bool kind) override;
    // The four of the base and "Каменная наброска" as GofferedRockFillAllowed finds.
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;

protected:
    virtual const TGofferedTables& Tables() const = 0;
};

// Whether HoleCount pipes of HoleHeight may take rock fill: the discharge per pipe does not exceed the
// limit of the diameter (Limits by Diameters, searched from the last within 0.001) by more than 0.001. A
// diameter outside Diameters raises "Неверно задан размер отверстия".
bool GofferedRockFillAllowed(std::span<const double> diameters, std::span<const double> limits,
                             int32_t holeCount, double holeHeight, double discharge);

// The end types (corrugated texts) of the forms a pipe may take: the vertical end (type 0) and the
// bevelled one (1) with a screen block, then on clay soils (ground type 1) the same with a cement-soil
// plug (2, 3).
THeadTypes GofferedEndTypes(bool vertical, bool bevelled, int32_t groundType);

// The album cushion thickness (head row, double at 60) of HoleCount pipes of Diameter in the head table
// of Heads; no node, table or row raises "Неверно заданы данные".
double GofferedAlbumCushion(const TCulvertsConstructionLibraryNode* heads, int32_t holeCount,
                            double diameter);
