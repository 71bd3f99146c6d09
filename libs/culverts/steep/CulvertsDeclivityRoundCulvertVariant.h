// The round reinforced-concrete pipe on a steep slope: the variant of TDeclivityRoundCulvertConstruction.
#pragma once

#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"

class TDeclivityRoundCulvertVariant : public TCustomDeclivityCulvertVariant {
public:
    explicit TDeclivityRoundCulvertVariant(TCulvertVariants* owner);
    ~TDeclivityRoundCulvertVariant() override;

    QString ClassName() const override { return QStringLiteral("TDeclivityRoundCulvertVariant"); }
};
