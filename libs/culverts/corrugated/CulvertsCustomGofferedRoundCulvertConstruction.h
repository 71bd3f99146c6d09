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
