/*
 * Registers a page factory for every GUID in the declivity round culvert list, and replaces it
 * with null on removal; pages are built only when the factory is called.
 */
#include "culverts/steep/ui/SteepCulvertPages.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsFamilyDialogs.h"
#include "culverts/steep/ui/FrameDeclivityCulvertVariantHoleParams.h"
#include "culverts/steep/ui/FrameDeclivityCulvertVariantMainParams.h"

#include <memory>

void InstallSteepCulvertParamsPages() {
    // The lambda captures nothing, so it can outlive this loop.
    for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions)
        SetCulvertOwnParamsPages(guid, [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
            switch (index) {
            case 0:
                return std::make_unique<TFrameDeclivityCulvertVariantMainParams>();
            case 1:
                return std::make_unique<TFrameDeclivityCulvertVariantHoleParams>();
            // Any index but 0 and 1, negatives included, gives null.
            default:
                return nullptr;
            }
        });
}

void UninstallSteepCulvertParamsPages() {
    for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions)
        SetCulvertOwnParamsPages(guid, nullptr);
}
