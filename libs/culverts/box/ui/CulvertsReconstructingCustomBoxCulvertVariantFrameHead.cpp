/*
 * Adds the hole width and the climate flag to the common head-dismantling page. Both setters store
 * first and then refresh, so the refresh and the temporary variant see the new value; without a
 * positive width a refresh does nothing.
 */
#include "culverts/box/ui/CulvertsReconstructingCustomBoxCulvertVariantFrameHead.h"

#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"

TFrameReconstructingCustomBoxCulvertVariantHead::TFrameReconstructingCustomBoxCulvertVariantHead(QWidget* parent)
    : TFrameReconstructingCulvertVariantHead(parent) {
    setObjectName(QStringLiteral("FrameReconstructingCustomBoxCulvertVariantHead"));
}

void TFrameReconstructingCustomBoxCulvertVariantHead::SetHoleWidth(double value) {
    FHoleWidth = value;
    Refresh();
}

void TFrameReconstructingCustomBoxCulvertVariantHead::SetSevereClimate(bool value) {
    FSevereClimate = value;
    Refresh();
}

void TFrameReconstructingCustomBoxCulvertVariantHead::Refresh() {
    if (FHoleWidth > 0)
        TFrameReconstructingCulvertVariantHead::Refresh();
}

TCulvertVariant* TFrameReconstructingCustomBoxCulvertVariantHead::MakeTempVariant() {
    TCulvertVariant* variant = TFrameReconstructingCulvertVariantHead::MakeTempVariant();
    // A variant of another class goes back to the caller unchanged.
    if (auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(variant)) {
        try {
            box->SetHoleWidth(FHoleWidth);
            box->SetSevereClimate(FSevereClimate);
        } catch (...) {
            // The caller has not received the pointer yet, so the half-configured variant has to
            // be removed here before the exception travels on.
            RemoveTempVariant(variant);
            throw;
        }
    }
    return variant;
}
