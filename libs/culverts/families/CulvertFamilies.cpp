#include "culverts/families/CulvertFamilies.h"

#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"

void RegisterCulvertFamilies() {
    RegisterRoundCulvertConstructions();
    RegisterCorrugatedCulvertConstructions();
    RegisterRound1484CulvertConstructions();
    RegisterBoxCulvertConstructions();
}

void UnregisterCulvertFamilies() {
    UnregisterRoundCulvertConstructions();
    UnregisterCorrugatedCulvertConstructions();
    UnregisterRound1484CulvertConstructions();
    UnregisterBoxCulvertConstructions();
}
