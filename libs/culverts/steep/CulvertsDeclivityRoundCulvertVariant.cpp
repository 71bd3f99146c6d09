#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"

TDeclivityRoundCulvertVariant::TDeclivityRoundCulvertVariant(TCulvertVariants* owner)
    : TCustomDeclivityCulvertVariant(owner) {}

TDeclivityRoundCulvertVariant::~TDeclivityRoundCulvertVariant() = default;
