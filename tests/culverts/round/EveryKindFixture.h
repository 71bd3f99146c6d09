// Every round kind of the installation's library under a designed embankment: the standard, long-length
// and no-foundation constructions made by their test classes, and a variant of one of them laid out by
// the program on a culvert whose design section the shared sheet check gives.
#pragma once

#include "RoundFixture.h"

#include "culverts/model/CulvertsCulvertVariant.h"

#include <QUuid>
#include <cstdint>
#include <memory>

namespace roundtest {

// A round variant to make: its construction, foundation, diameter, head types, gradient (‰), the layout
// option its LayoutSections takes and the pitching types of its slopes and of its channels (-1 none).
struct TRoundKindCase {
    const char* Name;
    QUuid Construction;
    int32_t Basis;
    double Diameter;
    int32_t InletHead, OutletHead;
    double Gradient;
    int32_t Layout;
    int32_t SlopePitching = -1;
    int32_t ChannelPitching = -1;
};

// The installation's library with the standard, long-length and no-foundation constructions made by
// their test classes.
std::unique_ptr<TCulvertConstructions> LoadEveryRoundKindLibrary();

// The variant of Kind in Library under an embankment of Height on a new culvert of Culverts (ground
// falling Fall per mille, Discharge m³/s when above 0), with one line of pipes or the most its
// construction allows, laid out by the program; null when the library lacks the construction.
TCulvertVariant* MakeRoundKind(TCulvertConstructions& library, TCulverts& culverts, const TRoundKindCase& kind,
                               double height, bool mostHoles, double fall = 0, double discharge = 0);

} // namespace roundtest
