#include "culverts/families/CulvertFamilies.h"

#include "culverts/round/CulvertsRoundCulvertConstruction.h"

void RegisterCulvertFamilies() {
    RegisterRoundCulvertConstructions();
}

void UnregisterCulvertFamilies() {
    UnregisterRoundCulvertConstructions();
}
