/*
 * Calls the register or unregister function of each included family in turn, keeping no state of
 * its own.
 */
#include "culverts/families/CulvertFamilies.h"

#include "culverts/box/CulvertsBoxCulvertConstruction.h"
#include "culverts/box179/CulvertsBoxCulvertConstruction179_94.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertConstruction.h"

void RegisterCulvertFamilies() {
    RegisterRoundCulvertConstructions();
    RegisterCorrugatedCulvertConstructions();
    RegisterRound1484CulvertConstructions();
    RegisterBoxCulvertConstructions();
    RegisterBox179CulvertConstructions();
    RegisterSteepCulvertConstructions();
}

// Mirrors RegisterCulvertFamilies family by family, in the same order. A family added there but
// not here would stay registered after this call.
void UnregisterCulvertFamilies() {
    UnregisterRoundCulvertConstructions();
    UnregisterCorrugatedCulvertConstructions();
    UnregisterRound1484CulvertConstructions();
    UnregisterBoxCulvertConstructions();
    UnregisterBox179CulvertConstructions();
    UnregisterSteepCulvertConstructions();
}
