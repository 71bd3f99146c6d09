// The GUIDs of the box culverts: their construction types and the library nodes every box variant walks
// below its start node (the construction, or a root its type chooses).
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLibraryNodeGuids.h"

#include <QUuid>

namespace boxguids {

// Construction types.
inline const QUuid& BoxCulvertConstruction = culvertguids::BoxCulvertConstruction;
inline const QUuid& BoxCulvertConstruction2119 = culvertguids::BoxCulvertConstruction2119;
inline const QUuid& BoxCulvertConstruction179_94 = culvertguids::BoxCulvertConstruction179_94;

// Nodes below the start node.
inline const QUuid& Foundations = culvertguids::FoundationRecords;
inline const QUuid& PipeSections = culvertguids::PipeRecords;
inline const QUuid& Heads = culvertguids::HeadRecords;
inline const QUuid& Pitching = culvertguids::Pitching;
// Below the pitching node.
inline const QUuid& PitchingQuantities = culvertguids::SlopePitching;
inline const QUuid& PitchingWorks = culvertguids::ChannelPitching;
// Below either of the two: the pitching ending.
inline const QUuid& PitchingEnding = culvertguids::SubTable;
// The precast blocks of a construction.
inline const QUuid& Blocks = culvertguids::PrecastBlocks;

// Branches: head type 0 and 1.
inline const QUuid (&Branches)[2] = culvertguids::HeadBranches;
// Foundation types 0 to 5; types 1 and 3 fall back to FoundationShared when their own node is absent.
inline const QUuid (&FoundationTypes)[6] = culvertguids::Foundations;
inline const QUuid& FoundationShared = culvertguids::FoundationFallback;
// Pitching types 0 to 3.
inline const QUuid (&PitchingTypes)[4] = culvertguids::PitchingTypes;
// The culvert's soil cohesion 0 and 1.
inline const QUuid (&Cohesions)[2] = culvertguids::Cohesions;

} // namespace boxguids
