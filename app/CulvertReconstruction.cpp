/*
 * Answers that reconstruction is off and no ends are kept; all arguments are ignored.
 */
#include "CulvertReconstruction.h"

bool IsReconstructionOn(TCulvertVariant*) {
    return false;
}

bool GetKeptEnds(TCulvertVariant*, TCadPos&, TCadPos&) {
    return false;
}

void BindReconstructionEvents(TCulvertVariant*, const std::function<void(TCulvertVariant*)>&) {}
