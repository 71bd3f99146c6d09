// The box culvert construction in its ordinary build ("Нормальные и суровые" conditions) and its northern
// build ("Особо суровые", for especially severe climate), {2CB26441-F58E-451A-AD91-EDCC49B2DE15}. Its rules
// rest on constant tables: the hole widths of a road (2.0, 2.5, 3.0, 4.0) and of a railway (northern build
// only: 1.5 ... 4.0), the largest discharge per hole by flow regime, head type and width, the least fill
// height of a width and the discharge up to which riprap is offered. Kind is the build (0 ordinary, 1
// northern). q is the discharge per hole.
#pragma once

#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"

class TBoxCulvertConstruction : public TCustomBoxCulvertConstruction {
public:
    QUuid GetClassGUID() const override;
    // A TBoxCulvertVariant.
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;
    // The box check, then the discharge of the variant's holes against the table of its inlet head.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;
    // Northern: "Монолитный фундамент на сваях"; ordinary: "Сборный фундамент (тип 1)",
    // "Монолитный фундамент".
    TBasisTypes GetBasisTypes(int32_t passing, uint8_t roadKind, double fillHeight, bool kind) override;
    // 2.
    uint8_t GetMaxHoleCount() override { return 2; }
    // The largest value of a whole table: railway and northern 31.5, ordinary 40.5.
    double GetMaxDischargeForKind(int32_t passing, uint8_t roadKind, bool kind) override;
    // "Безнапорный", "Полунапорный".
    TPassings GetPassings() override;
    // 20.0 whatever the hole.
    double GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind, double holeWidth,
                                   double holeHeight) override;
    // The widths either head type carries the discharge through, whose least fill height the design
    // fill reaches (type 1 foundations not above 2.5 m), in ascending order; none for the northern build
    // outside free flow, nor for a flow regime the ordinary table has no row of.
    THoleWidths GetHoleWidths(int32_t holeCount, int32_t passing, double discharge, double fillHeight,
                              int32_t basisType, uint8_t roadKind, uint8_t kind) override;
    // 2.0 up to a width of 2.5 (within 0.001), else 2.5.
    THoleHeights GetHoleHeightsForWidth(int32_t holeCount, int32_t passing, double holeWidth, double discharge,
                                        double fillHeight, int32_t basisType) override;
    // "Нормальный" for an outlet or when the normal head carries q, "Повышенный" for an inlet whose raised
    // head carries q. A railway width it does not know raises "Ширина трубы задана не верно"; a road width
    // or a flow regime it does not know gives none.
    THeadTypes GetHeadTypesForHole(int32_t holeCount, int32_t passing, double holeWidth, double holeHeight,
                                   double discharge, int32_t soilType, bool inlet, uint8_t roadKind,
                                   uint8_t kind) override;
    // "Без укрепления" to "Плиты ГП", and "Каменная наброска" while q is within the width's riprap limit;
    // an unknown width raises the hole-size message.
    TPitchings GetPitchingTypesForHole(int32_t holeCount, uint8_t roadKind, double holeWidth, double holeHeight,
                                       double discharge, uint8_t kind) override;

    // The tables, for the tests and the pages: the widths of a road kind, and the largest discharge per
    // hole of a width index (-1 when the build has no row for the regime).
    static const std::vector<double>& Widths(uint8_t roadKind);

    // The inherited pages; the main page's conditions fire ConditionsChanged.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;
    // The main page's conditions (its index k) into the hole and pitching pages' kind, and, in
    // reconstruction mode, into the head page's northern flag.
    virtual void ConditionsChanged(ICulvertParamsPage* sender);
    static double MaxDischargePerHole(int32_t passing, int32_t headType, int32_t widthIndex, uint8_t roadKind,
                                      bool northern);
};

// The box constructions' classes (the box culvert and series 2119) in the constructions library's
// registry, and out of it again.
void RegisterBoxCulvertConstructions();
void UnregisterBoxCulvertConstructions();
