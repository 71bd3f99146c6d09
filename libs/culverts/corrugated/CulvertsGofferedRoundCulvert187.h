// Corrugated steel round pipes of series 187: the construction (diameters 0.5 to 2.5 m on roads, 1.0 to
// 2.2 m on railways, their permissible fill heights and discharges per pipe, the end and pitching types
// it offers) and its variant, laid out in links of a sheet length the user chooses.
//
// Northern design shifts every indexed table by 4 (the diameters from 1.5 m on roads, 2.0 m on
// railways) and offers only the skewed end with a cement-soil plug.
#pragma once

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedSeriesRoundCulvertVariant.h"

#include <cstdint>
#include <memory>

class TGofferedRoundCulvertConstruction187 : public TGofferedTabledConstruction {
public:
    QUuid GetClassGUID() const override;
    double GetVerticalEndMaxDiameter() override { return 1.5; }
    // Northern: the skewed end with a plug only. Otherwise the vertical end with a screen block up to 1.5
    // m, the skewed one from 1.5 m, and on clay soils (ground type 1) the same with a plug. The discharge,
    // regime, road kind and side do not narrow the list.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;

protected:
    // Road 9 diameters, railway 6, northern design shifted by 4; the rock-fill limits by the road's.
    const TGofferedTables& Tables() const override;
};

class TGofferedRoundCulvertVariant187 : public TGofferedSeriesRoundCulvertVariant {
public:
    using TGofferedSeriesRoundCulvertVariant::TGofferedSeriesRoundCulvertVariant;

    const TRowOffsets& Offsets() const override;
    // Only a series-187 construction; anything else raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // Plug ends 3.0; screen-block ends by D: 1.8 (type 0 below 1.5 m), 1.75 below 2.0 m, 1.7 below 2.2 m,
    // else 1.65.
    double GetEndLinkLength(int32_t headType) override;
    // 17.46 mm; 12.7 and 33.85 mm below D = 1 m, else 26 and 62.5 mm.
    // Over the corrugated base's cross-section, the left half of the bedding as the general variant's
    // kind 185 draws it, from this series' head row, with the cushion's top line to the centre line and the
    // bed height from the outer pipe's contact point (CulvertsGofferedSeriesDrawings.cpp).
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    double GetCorrugationRadius() override;
    double GetCorrugationDepth() override;
    double GetCorrugationHalfPitch() override;

protected:
    // An inlet end of type 2 or 3 and an outlet end of any type but 0 add 0.5 (skewed) or 0.2 (vertical).
    double EndsAllowance() override;
    std::optional<TGofferedSheetLayout> AskSheetLayout() override;
};

// Headings of the end types both series offer, by diameter (vertical up to 1.5 m, skewed from it, the
// plug ends only on clay soils, northern design only the skewed end with a plug).
THeadTypes GofferedSeriesHeadTypes(double holeHeight, int32_t groundType, bool northern);

// Registers the constructions of series 187 and 114 with the obsolete GUIDs' northern step of series
// 187 (called by RegisterCorrugatedCulvertConstructions).
void RegisterCorrugatedSeriesConstructions();
void UnregisterCorrugatedSeriesConstructions();
