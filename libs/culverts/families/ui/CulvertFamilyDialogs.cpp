/*
 * Calls the install functions of the round, corrugated, box and steep families one after another,
 * each of which does its own registering.
 */
#include "culverts/families/ui/CulvertFamilyDialogs.h"

#include "culverts/box/ui/BoxCulvertLayoutDialog.h"
#include "culverts/box/ui/BoxCulvertParamsPagesInstall.h"
#include "culverts/box179/ui/CulvertsBoxCulvertVariant179_94FrameMainParams.h"
#include "culverts/corrugated/ui/FrameGofferedCulvertVariantMainParams.h"
#include "culverts/corrugated/ui/GofferedCulvertLayoutDialog.h"
#include "culverts/corrugated/ui/GofferedSeriesLayoutDialog.h"
#include "culverts/round/ui/RoundCulvertLayoutDialog.h"
#include "culverts/round/ui/RoundCulvertQuestionBox.h"
#include "culverts/round1484/ui/Round1484LayoutDialog.h"
#include "culverts/steep/ui/SteepCulvertLayoutDialog.h"
#include "culverts/steep/ui/SteepCulvertPages.h"

void InstallCulvertFamilyDialogs() {
    InstallRoundCulvertLayoutChooser();
    InstallRoundCulvertQuestion();
    // Corrugated pipes take three calls: the chooser under the family's key, the family's pages,
    // then the choosers and main pages of series 187 and 114 under their own construction GUIDs.
    InstallGofferedCulvertLayoutChooser();
    InstallGofferedCulvertPages();
    InstallGofferedSeriesCulvertDialogs();
    InstallRound1484LayoutChooser();
    InstallBoxCulvertLayoutChooser();
    InstallBoxCulvertParamsPages();
    InstallBox179ParamsPages();
    InstallSteepCulvertParamsPages();
    InstallSteepCulvertLayoutChooser();
}
