// The box culvert construction of series 2119, {5DF40A4D-FE17-4D51-99C3-D199FF700520}: a standard series of
// precast boxes with one build (road, no northern conditions). Its rules rest on the series' tables: hole
// widths 2.0, 2.5, 3.0 and 4.0, their least fill heights, the largest discharge per hole by flow regime
// (free flow 0, semi-pressure 1), head type and width, and the rock-fill limits of the pitching choice. q is
// the discharge per hole. Its main page is the common reconstruction main page, its road kind fixed to a
// road.
#pragma once

#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"

#include <vector>

class TBoxCulvertConstruction2119 : public TCustomBoxCulvertConstruction {
public:
    QUuid GetClassGUID() const override;
    // A TBoxCulvertVariant2119.
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // The box check, then the discharge of the variant's holes against the table of its inlet head (a
    // regime or head type outside the table adds nothing).
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;
    // "Сборный фундамент (тип 1)", "Монолитный фундамент".
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    uint8_t GetMaxHoleCount() override { return 2; }
    // The largest value of the whole discharge table (40.5) whatever the arguments.
    double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind) override;
    // "Безнапорный", "Полунапорный".
    TPassings GetPassings() override;
    // 20.0 whatever the hole.
    double GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind, double holeWidth,
                                   double holeHeight) override;
    // The widths either head type carries q through, whose least fill height the design fill reaches
    // (type 1 foundations not above 2.5 m), ascending; none for a flow regime the table has no row of.
    THoleWidths GetHoleWidths(int32_t holeCount, int32_t passing, double discharge, double fillHeight,
                              int32_t basisType, uint8_t roadKind, uint8_t kind) override;
    // 2.0 up to a width of 2.5 (within 0.001), else 2.5.
    THoleHeights GetHoleHeightsForWidth(int32_t holeCount, int32_t passing, double holeWidth, double discharge,
                                        double fillHeight, int32_t basisType) override;
    // "Нормальный" for an outlet or while the normal head carries q, "Повышенный" for an inlet whose raised
    // head carries q; none for a flow regime the table has no row of. A width outside the table raises
    // "Диаметр трубы задан не верно".
    THeadTypes GetHeadTypesForHole(int32_t holeCount, int32_t passing, double holeWidth, double holeHeight,
                                   double discharge, int32_t soilType, bool inlet, uint8_t roadKind,
                                   uint8_t kind) override;
    // "Без укрепления" to "Плиты П1" (no ГП plates, which the series' pitching works do not count in a
    // channel), and "Каменная наброска" while q is within the width's rock-fill limit; a width outside the
    // table raises the hole-size message.
    TPitchings GetPitchingTypesForHole(int32_t holeCount, uint8_t roadKind, double holeWidth, double holeHeight,
                                       double discharge, uint8_t kind) override;
    // The inherited pages; the main page shows a road and keeps it.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;

    // The tables, for the tests and the pages: the widths, the index of a width (-1 when absent) and the
    // largest discharge per hole (-1 for a regime or head type outside the table or an unknown index).
    static const std::vector<double>& Widths();
    static int32_t WidthIndex(double width);
    static double MaxDischargePerHole(int32_t passing, int32_t headType, int32_t widthIndex);
};
