// The round reinforced-concrete pipe on a steep slope: one pipe of 1.0, 1.25 or 1.5 m on a precast
// (type 1 or 2) or monolithic foundation, a precast rectangular chute at the inlet and a type-3 dampener
// with a raised head at the outlet. One class serves two construction GUIDs, which it keeps; the variants
// it makes are TDeclivityRoundCulvertVariant.
//
// Tables by diameter index i (D 1.0, 1.25, 1.5 m): the largest fill by road kind and foundation type 1..3,
// the smallest fill, and the largest discharge per pipe in two rows (0: the diameter is not offered in
// that row).
#pragma once

#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"

#include <QUuid>
#include <cstdint>
#include <memory>

class TDeclivityRoundCulvertConstruction : public TCustomDeclivityCulvertConstruction {
public:
    static constexpr int32_t DiameterCount = 3;
    static constexpr double Diameters[DiameterCount] = {1.0, 1.25, 1.5};
    // [diameter][foundation type 1..3].
    static constexpr double RoadFills[DiameterCount][3] = {
        {7.0, 6.0, 7.0}, {8.0, 19.0, 20.0}, {9.0, 19.0, 19.0}};
    static constexpr double RailFills[DiameterCount][3] = {
        {6.0, 19.0, 19.0}, {7.0, 19.0, 19.0}, {8.0, 19.0, 19.0}};
    static constexpr double MinFills[DiameterCount] = {1.3, 1.55, 1.8};
    // [row][diameter].
    static constexpr double Discharges[2][DiameterCount] = {{2.2, 3.9, 6.0}, {0, 0, 6.0}};
    static constexpr double WallHeights[4] = {0.6, 0.9, 1.2, 1.5};

    // The construction of a library node of Guid, which it keeps and gives as its class GUID.
    static std::unique_ptr<TDeclivityRoundCulvertConstruction> CreateWithGuid(const QUuid& guid);

    QString ClassName() const override { return QStringLiteral("TDeclivityRoundCulvertConstruction"); }
    QUuid GetClassGUID() const override { return FGuid; }

    // "Сборный фундамент (тип 1)", "Сборный фундамент (тип 2)", "Монолитный фундамент".
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    int32_t GetDiameterCount(uint8_t roadKind, bool kind) override { return DiameterCount; }
    // Diameter Index (0..2); another index raises the list-index error.
    double GetDiameter(int32_t index, uint8_t roadKind, bool kind) override;
    uint8_t GetMaxHoleCount() override { return 1; }
    // The railway columns for road kind 1, the road columns otherwise; 0 for a foundation type outside
    // 1..3 or a diameter index outside 0..2.
    double GetMaxFillHeightByIndex(int32_t diameterIndex, int32_t basisType, uint8_t roadKind,
                                   bool kind) override;
    // The discharge table at (HeadType as the row, DiameterIndex); 0 outside it.
    double GetMaxDischargeByIndex(int32_t passing, int32_t headType, int32_t diameterIndex, uint8_t roadKind,
                                  bool kind) override;
    // In the order 1.0, 1.25, 1.5: those whose smallest fill the fill height reaches and which either
    // discharge row admits for the discharge per pipe.
    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // The base's page; on the main page the road kind is fixed to its first entry.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // Chute type 1 only.
    void GetChuteTypes(TCulvertDeclivityChutes& types, double d) override;
    // "Гаситель типа 3" only.
    void GetDampenerTypes(TCulvertDeclivityDampeners& types, double d) override;
    // "Повышенный" only.
    void GetOutletHeadTypes(int32_t passing, int32_t dampenerType, double d, double discharge,
                            THeadTypes& types) override;
    // 1.5 and 3.0 for a pipe of 1.5 m (within 0.001), the pipe size alone otherwise.
    void GetChuteWidths(int32_t chuteType, TCulvertDeclivityChuteWidths& widths, double d) override;
    // Chute type 1: those of the wall heights not below the catalogue's largest height + 0.2 (within
    // 0.001), none without a catalogue row; other types leave the list as it is.
    void GetChuteHeights(int32_t chuteType, TCulvertDeclivityChuteHeights& heights, double d, double width,
                         double discharge, double gradient) override;

private:
    explicit TDeclivityRoundCulvertConstruction(const QUuid& guid);

    const QUuid FGuid;
};

// Registers the construction class of the round pipe on a steep slope for both its GUIDs, and removes it.
void RegisterSteepCulvertConstructions();
void UnregisterSteepCulvertConstructions();
