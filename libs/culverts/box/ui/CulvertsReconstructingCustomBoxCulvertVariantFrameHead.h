// The box culvert's head-dismantling page: the common page, refreshed only once it has a hole width, whose
// temporary variant also takes the width and the northern build.
#pragma once

#include "culverts/box/BoxCulvertParamsPages.h"
#include "culverts/pages/FrameReconstructingCulvertVariantHead.h"

class TFrameReconstructingCustomBoxCulvertVariantHead : public TFrameReconstructingCulvertVariantHead,
                                                         public IBoxHeadParamsPage {
    Q_OBJECT
public:
    explicit TFrameReconstructingCustomBoxCulvertVariantHead(QWidget* parent = nullptr);

    // Each stores its value and refreshes the page.
    void SetHoleWidth(double value) override;
    void SetSevereClimate(bool value) override;
    // The inherited refresh, once the width is above 0.
    void Refresh() override;
    // The inherited temporary variant with the page's width and northern flag.
    TCulvertVariant* MakeTempVariant() override;

    double HoleWidth() const { return FHoleWidth; }
    bool SevereClimate() const { return FSevereClimate; }

private:
    double FHoleWidth = 0;
    bool FSevereClimate = false;
};
