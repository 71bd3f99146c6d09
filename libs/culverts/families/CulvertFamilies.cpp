#include "culverts/families/CulvertFamilies.h"

#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"

void RegisterCulvertFamilies() {
    RegisterRoundCulvertConstructions();
    RegisterCorrugatedCulvertConstructions();
    RegisterRound1484CulvertConstructions();
}

void UnregisterCulvertFamilies() {
    UnregisterRoundCulvertConstructions();
    UnregisterCorrugatedCulvertConstructions();
    UnregisterRound1484CulvertConstructions();
}
