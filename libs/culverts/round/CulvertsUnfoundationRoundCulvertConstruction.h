// The construction of the round reinforced-concrete pipe laid without a foundation: one line, free flow
// only, inner diameters 0.5, 0.75, 1.0, 1.25 and 1.5 m, on road embankments only. It adds no data.
//
// Table by diameter index i: the largest discharge per line offered, the least fill offered (the outer
// diameter), the permissible fill, the capacity of one line with a normal and with a raised head (m³/s)
// and the largest discharge per line with which rock fill is offered (0: pipes under 1 m get no pitching).
#pragma once

#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"

#include <QUuid>
#include <cstdint>

class TUnfoundationRoundCulvertConstruction : public TReconstructingCulvertConstruction {
public:
    static constexpr int32_t DiameterCount = 5;
    static constexpr double Diameters[DiameterCount] = {0.5, 0.75, 1.0, 1.25, 1.5};
    static constexpr double MaxDischarges[DiameterCount] = {0.22, 0.74, 3.5, 6.0, 8.5};
    static constexpr double MinFills[DiameterCount] = {0.58, 0.83, 1.1, 1.37, 1.64};
    static constexpr double MaxFills[DiameterCount] = {0.9, 1.5, 6.0, 7.0, 7.5};
    // [diameter][0 normal head, 1 raised head].
    static constexpr double Capacities[DiameterCount][2] = {
        {0.22, 0.22}, {0.74, 0.74}, {1.7, 3.5}, {3.0, 6.0}, {4.7, 8.5}};
    static constexpr double RockFillLimits[DiameterCount] = {0, 0, 2.5, 3.4, 4.1};

    // The row of a diameter within 0.001 (strictly), tried from the smallest; -1 when none.
    static int32_t DiameterRow(double diameter);

    QUuid GetClassGUID() const override;
    // "Без укрепления" alone up to 0.75 m; above it "Монолитный бетон" and "Плиты П1" too, and
    // "Каменная наброска" while the discharge per line is within the diameter's rock-fill limit.
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    // The inherited checks, then the culvert's discharge against the capacity of the inlet head (normal
    // for head type 0, raised otherwise) with 0.001 to spare; its message added once. A hole height
    // outside the table gets no capacity check (the inherited check reports the size).
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // From the table; the foundation type and road kind are not read. A diameter outside the table
    // raises "Не верный диаметр трубы".
    double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) override;
    // The diameters, ascending, whose largest discharge carries the discharge per line and whose least
    // fill the fill height reaches (both within 0.001). Regime, road kind and foundation are not read.
    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override;
    // "Бесфундаментный".
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    // "Нормальный" under 1 m, at the outlet, or at an inlet whose normal head carries the discharge per
    // line; "Повышенный" from 1 m on.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    uint8_t GetMaxHoleCount() override { return 1; }
    // 8.5 m³/s in every regime.
    double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind) override;
    // "Безнапорный".
    TPassings GetPassings() override;
    // The reconstructing construction's page; the main page's road kind is then the road and locked.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // The capacity of one line with a normal head (HeadType 0) or a raised one (any other value); a
    // diameter that is none of 0.5, 0.75, 1.0 and 1.25 (within 0.001) takes the 1.5 m row.
    double GetHeadCapacity(int32_t headType, double diameter) const;
};

// Registers the construction class for its GUID.
void RegisterUnfoundationRoundCulvertConstruction();
void UnregisterUnfoundationRoundCulvertConstruction();
