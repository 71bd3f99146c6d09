// The general corrugated steel pipe construction. One class serves two kinds, told apart by the
// construction-type GUID it keeps: the general kind and kind 185. It holds both kinds' dimension tables
// (diameters, largest fill heights and discharges per pipe by end parity, the rock-fill limits), the end
// types and pitching types it offers, the album cushion thickness read from the head rows, and makes the
// general corrugated variant.
#pragma once

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertConstruction.h"

#include <QUuid>
#include <cstdint>
#include <memory>

class TGofferedRoundCulvertConstruction : public TGofferedTabledConstruction {
public:
    static std::unique_ptr<TGofferedRoundCulvertConstruction> CreateGeneral();
    static std::unique_ptr<TGofferedRoundCulvertConstruction> Create185();

    QUuid GetClassGUID() const override { return FGuid; }
    bool Is185() const;

    double GetVerticalEndMaxDiameter() override { return 2.0; }
    // By diameter band, northern design (plug ends only) and clay soils; the discharge is not used.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // The base's, then the pitching page shows only for a hole-page diameter below 4.001 (hidden, its
    // four types become -1).
    void HoleParamsChanged(ICulvertParamsPage* frame) override;

    // The album cushion thickness (head row, double at 60) of N pipes of D under the kind node; no node,
    // table or row raises "Неверно заданы данные".
    virtual double GetAlbumCushionThickness(int32_t holeCount, bool northern, double diameter);

protected:
    // The kind's tables (the northern shift skips the first diameter); the rock-fill limits of both kinds
    // go by the kind-185 road diameters.
    const TGofferedTables& Tables() const override;

private:
    explicit TGofferedRoundCulvertConstruction(const QUuid& guid) : FGuid(guid) {}
    const QUuid FGuid;
};

// Registers the general corrugated construction for both kinds' GUIDs, with the obsolete GUIDs' steps
// (spherical bolts, northern build) of its variant.
void RegisterCorrugatedCulvertConstructions();
void UnregisterCorrugatedCulvertConstructions();
