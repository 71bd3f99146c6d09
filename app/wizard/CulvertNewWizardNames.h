// The names the new-project, new-culvert and new-variant wizard gives what it creates: a culvert is
// named after its station, a variant "Конструкция" or, when a variant of the culvert already bears that
// name (in any case), "Конструкция N" with the first free N from 2.
#pragma once

#include "culverts/model/CulvertsTypes.h"

#include <QString>

class TCulvert;

// "ПК " + kilometres + "+" + metres as their shortest text ("ПК 5+12.5").
QString NewCulvertName(const TPicket& station);
// The first of "Конструкция", "Конструкция 2", "Конструкция 3", ... that no variant of Culvert bears.
QString NewVariantName(const TCulvert& culvert);
