/*
 * Registers page factories for two box constructions, so that a page is created only when it is
 * asked for by index. Both share NewBoxParamsPage; the ordinary construction wraps it to add a
 * main page of its own.
 */
#include "culverts/box/ui/BoxCulvertParamsPagesInstall.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/ui/CulvertsBoxCulvertVariantFrameMainParams.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFrameHoleParams.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFramePitchingParams.h"
#include "culverts/box/ui/CulvertsReconstructingCustomBoxCulvertVariantFrameHead.h"
#include "culverts/model/CulvertsFamilyDialogs.h"

std::unique_ptr<ICulvertParamsPage> NewBoxParamsPage(int32_t index) {
    switch (index) {
    case 1:
        return std::make_unique<TFrameCustomBoxCulvertVariantHoleParams>();
    case 2:
        return std::make_unique<TFrameCustomBoxCulvertVariantPitchingParams>();
    case 4:
        return std::make_unique<TFrameReconstructingCustomBoxCulvertVariantHead>();
    // Null, also for 0 and 3, means that the box has no page of its own at that index.
    default:
        return nullptr;
    }
}

void InstallBoxCulvertParamsPages() {
    // Series 2119 has the box pages but for the main page, which is the common reconstruction one.
    SetCulvertOwnParamsPages(boxguids::BoxCulvertConstruction2119, NewBoxParamsPage);
    SetCulvertOwnParamsPages(boxguids::BoxCulvertConstruction,
                             [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 // Index 0 has to be caught before the shared factory, which would
                                 // answer null for it.
                                 if (index == 0)
                                     return std::make_unique<TFrameBoxCulvertVariantMainParams>();
                                 return NewBoxParamsPage(index);
                             });
}
