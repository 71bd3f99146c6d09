// The common base of the box culvert constructions. It speaks of a box hole (width and height) where the
// inherited rules speak of one hole size: the widths, the heights of a width, the head types and the
// pitching types it offers for the culvert's data, the permissible fill height over a hole, and the
// check of a box variant against them. Kind is the variant's type-specific condition (the northern build
// of the box culvert), 0 where a caller has none.
#pragma once

#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"

#include <cstdint>
#include <vector>

using THoleWidths = std::vector<double>;

class TCustomBoxCulvertConstruction : public TReconstructingCulvertConstruction {
public:
    // The hole page's width changed: into the pitching page, and into the head page while the main page
    // is in reconstruction mode.
    virtual void HoleWidthChanged(ICulvertParamsPage* frame);
    // The permissible fill height over a hole of this size: the inherited one for the width here.
    virtual double GetMaxFillHeightForHole(int32_t basisType, uint8_t roadKind, double holeWidth,
                                           double holeHeight);
    // Abstract: the hole widths offered.
    virtual THoleWidths GetHoleWidths(int32_t holeCount, int32_t passing, double discharge, double fillHeight,
                                      int32_t basisType, uint8_t roadKind, uint8_t kind);
    // Abstract: the hole heights offered for a width.
    virtual THoleHeights GetHoleHeightsForWidth(int32_t holeCount, int32_t passing, double holeWidth,
                                                double discharge, double fillHeight, int32_t basisType);
    // The inherited head types ("Нормальный", "Повышенный") here.
    virtual THeadTypes GetHeadTypesForHole(int32_t holeCount, int32_t passing, double holeWidth,
                                           double holeHeight, double discharge, int32_t soilType, bool inlet,
                                           uint8_t roadKind, uint8_t kind);
    // Abstract: the pitching types offered.
    virtual TPitchings GetPitchingTypesForHole(int32_t holeCount, uint8_t roadKind, double holeWidth,
                                               double holeHeight, double discharge, uint8_t kind);

    // The box check: discharge, foundation type (asked with the northern flag), hole height for the
    // width (within 1e-5), hole count, inlet and outlet head; every failing test appends its text (joined
    // by "|"). A null culvert, or a variant that is not a box variant, raises "Неверно задан объект"; a
    // null variant passes with an empty message.
    bool CheckVariant(TCulvert* culvert, TCulvertVariant* variant, QString& messages) override;

    // The inherited pages, with the box pages' width: the hole page fires HoleWidthChanged; the pitching
    // page receives the hole page's width, height and count (when the hole page exists, else when it is
    // made); the head page of a reconstruction receives the width too.
    ICulvertParamsPage* GetParamsFrame(int32_t index) override;
    // Inherited, then in reconstruction mode the head page's hole width.
    void ExistingPipeChanged(ICulvertParamsPage* frame) override;

protected:
    // The hole page's width (0 without a box hole page).
    double HolePageWidth() const;
    // The hole page's width, height and count into the pitching page.
    void PushHoleValuesToPitching();
};
