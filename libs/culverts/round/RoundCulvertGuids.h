// The GUIDs of the round reinforced-concrete pipes: their construction types and the library nodes the
// round variants look their pitching rows up in.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLibraryNodeGuids.h"

#include <QUuid>
#include <iterator>

namespace roundguids {

// Construction types.
inline const QUuid& UnfoundationRoundCulvertConstruction = culvertguids::UnfoundationRoundCulvertConstruction;
inline const QUuid& RoundCulvertConstruction = culvertguids::RoundCulvertConstruction;
inline const QUuid& RoundCulvertConstructionRailway = culvertguids::RoundCulvertConstructionRailway;
inline const QUuid& RoundCulvertConstruction2175 = culvertguids::RoundCulvertConstruction2175;
inline const QUuid& RoundCulvertConstruction1484 = culvertguids::RoundCulvertConstruction1484;
// The nine long-length kinds, in the order the variants test them.
inline const QUuid (&LongLengthRoundCulvertConstructions)[9] =
    culvertguids::LongLengthRoundCulvertConstructions;

// Library nodes below a construction.
inline const QUuid& Links = culvertguids::FoundationRecords;
inline const QUuid& Pipes = culvertguids::PipeRecords;
inline const QUuid& Blocks = culvertguids::PrecastBlocks;
inline const QUuid& Pitching = culvertguids::Pitching;
inline const QUuid& SlopePitching = culvertguids::SlopePitching;
inline const QUuid& ChannelPitching = culvertguids::ChannelPitching;
inline const QUuid& NormalHeads = culvertguids::HeadEven;
inline const QUuid& RaisedHeads = culvertguids::HeadOdd;
inline const QUuid& NonCohesiveSoil = culvertguids::Cohesions[0];
inline const QUuid& CohesiveSoil = culvertguids::Cohesions[1];

// Whether Guid is one of the long-length construction types.
inline bool IsLongLengthRoundCulvertConstruction(const QUuid& guid) {
    for (const QUuid& candidate : LongLengthRoundCulvertConstructions)
        if (candidate == guid)
            return true;
    return false;
}

} // namespace roundguids
