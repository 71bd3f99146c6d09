// The construction of the standard round reinforced-concrete pipe, laid in one to three lines. One class
// serves three kinds, told apart only by the construction-type GUID it keeps: normal (road), railway and
// 2175. The kind decides the permissible fill heights, the foundation and head types offered, the road
// kind of the main page and, in the variant, the library branch of the pipe rows, the foundation depth,
// the report templates and the works-quantities table. Diameters, capacities and rock-fill limits are the
// same for every kind.
//
// Tables by diameter index i (D 1.0, 1.25, 1.5, 2.0 m): outer diameters, permissible fill by foundation
// type (0 marks a combination that is not built), the capacity of one line by head type and flow regime
// (m³/s; a normal head carries nothing under pressure) and the largest discharge per line with which rock
// fill is offered.
#pragma once

#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"

#include <QUuid>
#include <cstdint>
#include <memory>

class TRoundCulvertConstruction : public TReconstructingCulvertConstruction {
public:
    static constexpr int32_t DiameterCount = 4;
    static constexpr double Diameters[DiameterCount] = {1.0, 1.25, 1.5, 2.0};
    static constexpr double OuterDiameters[DiameterCount] = {1.1, 1.37, 1.64, 2.16};
    // [diameter][head type][flow regime].
    static constexpr double Capacities[DiameterCount][2][3] = {
        {{1.7, 2.8, 0}, {2.2, 3.5, 3.5}},
        {{3.0, 4.7, 0}, {3.9, 6.0, 6.0}},
        {{4.7, 6.4, 0}, {6.0, 8.4, 8.5}},
        {{9.97, 14.11, 0}, {12.5, 16.5, 16.5}},
    };
    static constexpr double RockFillLimits[DiameterCount] = {2.5, 3.4, 4.1, 5.4};
    // Permissible fill, [diameter][foundation type 0..3] for the normal and 2175 kinds, [diameter]
    // [foundation type 1..3] for the railway kind.
    static constexpr double NormalFills[DiameterCount][4] = {
        {7.0, 7.0, 0, 7.0}, {8.0, 8.0, 0, 8.0}, {9.0, 9.0, 0, 20.0}, {0, 9.0, 0, 20.0}};
    static constexpr double Fills2175[DiameterCount][4] = {
        {7.0, 7.0, 0, 7.0}, {20.0, 20.0, 0, 20.0}, {20.0, 20.0, 0, 20.0}, {0, 20.0, 0, 20.0}};
    static constexpr double RailFills[DiameterCount][3] = {
        {6.0, 6.0, 6.0}, {7.0, 7.0, 7.0}, {8.0, 20.0, 20.0}, {8.0, 20.0, 20.0}};

    // The normal kind, or the railway kind with RailFlag.
    explicit TRoundCulvertConstruction(bool railFlag = false);
    // The 2175 kind.
    static std::unique_ptr<TRoundCulvertConstruction> Create2175();
    // The construction of one of the three GUIDs; another GUID gives the normal kind.
    static std::unique_ptr<TRoundCulvertConstruction> CreateForGUID(const QUuid& guid);

    bool IsRail() const;
    bool Is2175() const;
    // The largest capacity of one line with HeadType over the three flow regimes; a diameter the table
    // lacks raises "Не верный диаметр трубы", a head type other than 0 and 1 answers 0.
    double GetMaxHeadCapacity(int32_t headType, double diameter) const;

    QUuid GetClassGUID() const override { return FGuid; }
    // "Без укрепления", "Монолитный бетон", "Плиты П1" and, while the discharge per line does not exceed
    // the diameter's rock-fill limit by more than 0.001, "Каменная наброска".
    TPitchings GetPitchingTypes(int32_t holeCount, uint8_t roadKind, double holeHeight, double discharge,
                                bool kind) override;
    // The inherited checks, then the discharge per line against the capacity of the inlet head in the
    // culvert's flow regime (strictly), its message added once.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // From the kind's table; the road kind is not read. A diameter the tables lack raises
    // "Не верный диаметр трубы"; a foundation type outside the kind's columns answers 0 (not built).
    double GetMaxFillHeight(int32_t basisType, uint8_t roadKind, double holeHeight) override;
    // The diameters whose capacity with either head type carries the discharge per line and whose outer
    // diameter the fill covers; 2.0 m only on a foundation.
    THoleHeights GetHoleHeights(int32_t holeCount, int32_t passing, double expense, double fillHeight,
                                int32_t basisType, uint8_t roadKind, bool kind) override;
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    // Only "Повышенный" for the railway kind, more than one line, or an inlet whose discharge per line
    // exceeds what a normal head carries; otherwise "Нормальный", "Повышенный".
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    uint8_t GetMaxHoleCount() override { return 3; }
    // Three lines of the largest capacity of the regime: 37.5, 49.5, 49.5 m³/s.
    double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind) override;
    // The reconstructing construction's page; the main page's road kind then follows the kind and cannot
    // be changed.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // The row of a diameter, searched from the last within Tolerance; -1 when none.
    static int32_t DiameterRow(double diameter, double tolerance);

protected:
    // The construction of a GUID as it is (the factory's classes that serve one of the three GUIDs).
    TRoundCulvertConstruction(const QUuid& guid, int);

private:
    const QUuid FGuid;
};

// Registers the construction classes of the round family: the standard round pipe for its three GUIDs,
// the pipe without foundation and the long-length pipe for its nine.
void RegisterRoundCulvertConstructions();
void UnregisterRoundCulvertConstructions();
