// Installs the parameter pages of the steep-slope constructions (the main page and the chute and
// dampener page) as the own pages of both construction classes, and removes them again.
#pragma once

void InstallSteepCulvertParamsPages();
void UninstallSteepCulvertParamsPages();
