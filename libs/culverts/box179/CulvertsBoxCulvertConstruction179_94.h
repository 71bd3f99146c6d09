// The box culvert construction of series 179_94, {8571BB7C-DADF-4E42-8E1D-750469B8D3E8}. Its rules rest on
// the series' tables: two size families (A: holes 2.0 m high, 1.5, 2.0 and 3.0 m wide; B: holes 3.0 m
// high, 2.0 to 6.0 m wide), the capacity of one hole by flow regime, head type and width, the permissible
// fill height by family, road kind, foundation type (4 "Сплошной фундамент", 5 "Раздельный фундамент") and
// width, and the rock-fill limits of the pitching choice. Its main page adds the wall type.
#pragma once

#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"

#include <vector>

class TBoxCulvertConstruction179_94 : public TCustomBoxCulvertConstruction {
public:
    QUuid GetClassGUID() const override;
    // A TBoxCulvertVariant179_94.
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // "Сплошной фундамент", "Раздельный фундамент" whatever the arguments.
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    // "Безнапорный", "Полунапорный".
    TPassings GetPassings() override;
    uint8_t GetMaxHoleCount() override { return 2; }
    // The largest capacity of the regime's rows over both families and head types (76.5 free flow,
    // 72.9 semi-pressure, 0 for another regime).
    double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind) override;
    // The table entry of the family (by height) and road kind; a width outside the family raises
    // "Размер трубы задан не верно", a foundation type other than 4 or 5 "Неверно задан тип фундамента".
    double GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind, double holeWidth,
                                   double holeHeight) override;
    // Family A's widths, then family B's (2.0 and 3.0 once), that either head type carries the discharge
    // per hole through, whose box fits under the fill, and on foundation type 5 only above 3.0 m; sorted.
    THoleWidths GetHoleWidths(int32_t holeCount, int32_t passing, double discharge, double fillHeight,
                              int32_t basisType, uint8_t roadKind, uint8_t kind) override;
    // {2.0} below 1.501, {2.0, 3.0} below 3.001, else {3.0}.
    THoleHeights GetHoleHeightsForWidth(int32_t holeCount, int32_t passing, double holeWidth, double discharge,
                                        double fillHeight, int32_t basisType) override;
    // "Нормальный" and "Повышенный" where their capacity exceeds the discharge per hole less 0.001; a width
    // outside the family raises "Диаметр трубы задан не верно".
    THeadTypes GetHeadTypesForHole(int32_t holeCount, int32_t passing, double holeWidth, double holeHeight,
                                   double discharge, int32_t soilType, bool inlet, uint8_t roadKind,
                                   uint8_t kind) override;
    // "Без укрепления", "Монолитный бетон", "Плиты П1" and, within the width's rock-fill limit,
    // "Каменная наброска" (family A compares the discharge per hole, family B the whole discharge); none
    // for a width outside the family.
    TPitchings GetPitchingTypesForHole(int32_t holeCount, uint8_t roadKind, double holeWidth, double holeHeight,
                                       double discharge, uint8_t kind) override;
    // The box check, then the discharge against the capacity of the inlet head, or the hole size message
    // for a width outside the family.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;
    // Page 0 is the series' main page, whose road-kind change is not bound; the others are the box's.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // The tables, for the tests and the pages. Family of a height: 0 (A) within 0.001 of 2.0, else 1 (B).
    static int32_t Family(double holeHeight);
    static const std::vector<double>& Widths(int32_t family);
    // The index of a width in its family (searched from the last entry), -1 when it is not there.
    static int32_t WidthIndex(int32_t family, double width);
    // The capacity of one hole; 0 for a regime other than 0 or 1, a head type other than 0 or 1 or an index
    // outside the family.
    static double Capacity(int32_t family, int32_t passing, int32_t headType, int32_t widthIndex);
};

// The series' class in the constructions library's registry, with its obsolete-GUID step (monolithic
// walls), and out of it again.
void RegisterBox179CulvertConstructions();
void UnregisterBox179CulvertConstructions();
