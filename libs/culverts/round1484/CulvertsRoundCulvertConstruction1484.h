// The construction of the round reinforced-concrete pipe of series 1484. One construction serves two
// builds chosen by the variant's road kind: 1 the railway build, any other value the road build. It adds
// no data; what it offers comes from the tables below (rows by diameter index; m, m³/s per pipe line).
#pragma once

#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"

#include <QString>
#include <QUuid>
#include <cstdint>

class TRoundCulvertConstruction1484 : public TReconstructingCulvertConstruction {
public:
    static constexpr int32_t RoadCount = 6;
    static constexpr int32_t RailwayCount = 4;
    static constexpr double RoadDiameters[RoadCount] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0};
    static constexpr double RailwayDiameters[RailwayCount] = {1.0, 1.25, 1.5, 2.0};
    // The least fill height with which a diameter is offered.
    static constexpr double RoadMinFills[RoadCount] = {0.75, 1.0, 1.5, 1.75, 2.0, 2.5};
    static constexpr double RailwayMinFills[RailwayCount] = {1.5, 1.75, 2.0, 2.5};
    // The permissible fill height by diameter and foundation type 0..3; 0 where the build does not offer it.
    static constexpr double RoadMaxFills[RoadCount][4] = {{1.1, 0, 0, 0},        {2.3, 0, 0, 0},
                                                          {7.0, 7.0, 0, 7.0},    {7.0, 20.0, 0, 20.0},
                                                          {8.0, 20.0, 0, 20.0},  {8.0, 20.0, 0, 20.0}};
    static constexpr double RailwayMaxFills[RailwayCount][4] = {
        {0, 6.0, 6.0, 6.0}, {0, 19.0, 19.0, 19.0}, {0, 19.0, 19.0, 19.0}, {0, 19.0, 19.0, 19.0}};
    // The capacity of one pipe line by diameter, head type (road only) and regime (free, semi-pressure,
    // pressure). The road pipe of 1.5 m carries less semi-pressure than free flow with a normal head; the
    // railway pipe of 1.5 m takes 3.24 under pressure: both as the series gives them.
    static constexpr double RoadCapacities[RoadCount][2][3] = {
        {{0.29, 0, 0}, {0, 0, 0}},
        {{0.81, 0, 0}, {0, 0, 0}},
        {{1.76, 3.94, 0}, {2.13, 4.27, 4.27}},
        {{3.08, 5.94, 0}, {3.72, 6.67, 6.67}},
        {{4.86, 4.69, 0}, {5.86, 9.61, 9.61}},
        {{0, 0, 0}, {12.05, 17.08, 17.08}}};
    static constexpr double RailwayCapacities[RailwayCount][3] = {
        {1.22, 4.27, 4.27}, {2.13, 6.67, 6.67}, {3.37, 3.24, 3.24}, {6.91, 17.0, 17.0}};
    // The largest discharge per pipe line with which rock fill is offered, by road diameter.
    static constexpr double RiprapLimits[RoadCount] = {0, 0, 2.5, 3.4, 4.1, 5.4};

    // Whether a road kind byte means the railway build.
    static bool IsRailway(uint8_t roadKind) { return roadKind == 1; }
    // The row of Diameter in the build's list within Tolerance, searched from the last row; -1 when none.
    static int32_t DiameterRow(uint8_t roadKind, double diameter, double tolerance = 0.001);

    QUuid GetClassGUID() const override;
    // The parent's handling, then the pitching page is shown only above 0.75 m - 0.001 on the hole page
    // (0 when nothing is chosen); hidden, its four types are set to "Без укрепления".
    void HoleParamsChanged(ICulvertParamsPage* frame) override;
    // The block identifier of the 3D models' library for an element mark (exact text); the zero
    // identifier for any other text.
    QString GetElementBlockGUID(const QString& mark) override;
    // "Без укрепления" alone up to 0.5 m; above it "Монолитный бетон" and "Плиты П1" too, and
    // "Каменная наброска" while the discharge per line is within the diameter's rock-fill limit. A
    // diameter outside the road list raises the size message.
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // The build's permissible fill of the diameter (searched from the last row within the distance
    // tolerance) and foundation type; a foundation type outside 0..3 gives 0; a diameter the build does
    // not list raises "Не верный диаметр трубы".
    double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) override;
    // The diameters, ascending, whose capacity (with either head on the road) carries the discharge per
    // line in the regime and whose least fill the fill height reaches; on the road 0.5 m only for one line,
    // 0.5 and 0.75 m only without foundation.
    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override;
    // Railway: the three founded types; road free flow: without foundation, type 1, monolithic; road
    // otherwise: type 1, monolithic.
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    // "Нормальный" alone below 1 m; "Повышенный" alone on the railway, for more than one line, from 2 m
    // and at an inlet whose normal head cannot carry the discharge per line; both otherwise.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    uint8_t GetMaxHoleCount() override { return 3; }
    // Three lines of the largest capacity of the build in the regime.
    double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind) override;

    // The largest capacity of one line over the regimes: the railway row, or the road row of the head
    // type (0 normal, any other raised). A diameter the build does not list raises "Не верный диаметр
    // трубы".
    double GetHeadCapacity(int32_t headType, uint8_t roadKind, double diameter) const;
};

// Registers the construction class for its GUID.
void RegisterRound1484CulvertConstructions();
void UnregisterRound1484CulvertConstructions();
