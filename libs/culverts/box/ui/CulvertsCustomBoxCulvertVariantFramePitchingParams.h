// The box culvert's slope and channel pitching page: the common page whose types come from the box
// construction for the hole width as well as its height.
#pragma once

#include "culverts/box/BoxCulvertParamsPages.h"
#include "culverts/pages/FrameCulvertVariantPitchingParams.h"

class TFrameCustomBoxCulvertVariantPitchingParams : public TFrameCulvertVariantPitchingParams,
                                                    public IBoxPitchingParamsPage {
    Q_OBJECT
public:
    explicit TFrameCustomBoxCulvertVariantPitchingParams(QWidget* parent = nullptr);

    // Stores the width and refills the lists.
    void SetHoleWidth(double value) override;
    void SetCulvertKind(uint8_t value) override;
    // Only with a box construction and a width and height above 0.
    void FillPitchingTypes() override;

    double HoleWidth() const { return FHoleWidth; }

protected:
    TPitchings OfferedPitchingTypes() override;

private:
    double FHoleWidth = 0;
};
