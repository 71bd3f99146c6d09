// What the data module and the position layer need of a variant that reconstructs an existing pipe:
// whether its reconstruction is on, the ends of the kept part of the old pipe and its reconstruction
// events. Every variant of another class answers "not a reconstruction".
#pragma once

#include "orvicad/core/CadTypes.h"

#include <functional>

class TCulvertVariant;

// True for a reconstructing variant whose reconstruction flag is set.
bool IsReconstructionOn(TCulvertVariant* variant);
// The ends of the kept existing pipe of such a variant; false (Left and Right untouched) otherwise.
bool GetKeptEnds(TCulvertVariant* variant, TCadPos& left, TCadPos& right);
// Binds Handler to every reconstruction event of a reconstructing variant; nothing for other variants.
void BindReconstructionEvents(TCulvertVariant* variant, const std::function<void(TCulvertVariant*)>& handler);
