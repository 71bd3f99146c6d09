/*
 * Holds back the refill of the pitching lists until a box construction and both hole dimensions
 * are known, then lets the common page run it. A new width triggers a refill, and the offered
 * types come from the box construction, which is given the hole data, road kind and discharge.
 */
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFramePitchingParams.h"

#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"

TFrameCustomBoxCulvertVariantPitchingParams::TFrameCustomBoxCulvertVariantPitchingParams(QWidget* parent)
    : TFrameCulvertVariantPitchingParams(parent) {
    setObjectName(QStringLiteral("FrameCustomBoxCulvertVariantPitchingParams"));
}

void TFrameCustomBoxCulvertVariantPitchingParams::SetHoleWidth(double value) {
    FHoleWidth = value;
    FillPitchingTypes();
}

void TFrameCustomBoxCulvertVariantPitchingParams::SetCulvertKind(uint8_t value) {
    TFrameCulvertVariantPitchingParams::SetCulvertKind(value);
}

void TFrameCustomBoxCulvertVariantPitchingParams::FillPitchingTypes() {
    // Returning here leaves the lists as they were; the negated comparisons turn away NaN as well
    // as zero.
    if (!dynamic_cast<TCustomBoxCulvertConstruction*>(FConstruction) || !(FHoleWidth > 0) || !(FHoleSize > 0))
        return;
    TFrameCulvertVariantPitchingParams::FillPitchingTypes();
}

TPitchings TFrameCustomBoxCulvertVariantPitchingParams::OfferedPitchingTypes() {
    // Relies on FConstruction being a box construction, the condition FillPitchingTypes tests
    // before going on.
    auto* box = dynamic_cast<TCustomBoxCulvertConstruction*>(FConstruction);
    return box->GetPitchingTypesForHole(FHoleCount, FRoadKind, FHoleWidth, FHoleSize, FDischarge, FCulvertKind);
}
