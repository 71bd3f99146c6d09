#include "culverts/families/CulvertFamilies.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"

void RegisterCulvertFamilies() {
    RegisterRoundCulvertConstructions();
    RegisterCorrugatedCulvertConstructions();
}

void UnregisterCulvertFamilies() {
    UnregisterRoundCulvertConstructions();
    UnregisterCorrugatedCulvertConstructions();
}
