// The GUIDs of the corrugated steel pipes: their construction types and the library nodes the corrugated
// variants look their rows up in.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLibraryNodeGuids.h"

#include <QUuid>

namespace gofferedguids {

// Construction types.
inline const QUuid& GofferedRoundCulvertConstructionGeneral =
    culvertguids::GofferedRoundCulvertConstructionGeneral;
inline const QUuid& GofferedRoundCulvertConstruction185 = culvertguids::GofferedRoundCulvertConstruction185;
inline const QUuid& GofferedRoundCulvertConstruction186 = culvertguids::GofferedRoundCulvertConstruction186;
inline const QUuid& GofferedRoundCulvertConstruction187 = culvertguids::GofferedRoundCulvertConstruction187;
inline const QUuid& GofferedRoundCulvertConstruction114 = culvertguids::GofferedRoundCulvertConstruction114;

// The construction-kind nodes below a construction: ordinary conditions and northern design.
inline const QUuid OrdinaryKind = QUuid::fromString(u"{DA75C4E2-A5A8-454D-B013-4FA5B98376E5}");
inline const QUuid NorthernKind = QUuid::fromString(u"{5E15D9E1-AD34-4C18-BBAA-3E9FFE5E011F}");
// Row tables below a kind node.
inline const QUuid& Pipes = culvertguids::PipeRecords;
inline const QUuid& Foundations = culvertguids::FoundationRecords;
inline const QUuid& Heads = culvertguids::HeadRecords;
// End parity: even (vertical ends) and odd (bevelled ends).
inline const QUuid& EvenEnds = culvertguids::HeadEven;
inline const QUuid& OddEnds = culvertguids::HeadOdd;
// Foundation types 0 to 5, and the node types 1 and 3 share when they have none of their own.
inline const QUuid (&FoundationTypes)[6] = culvertguids::Foundations;
inline const QUuid& SharedFoundation = culvertguids::FoundationFallback;
// Pitching: the root below the construction, its channel node, the pitching types 0 to 3 and the value
// table below the channel node.
inline const QUuid& Pitching = culvertguids::Pitching;
inline const QUuid& ChannelPitching = culvertguids::ChannelPitching;
inline const QUuid (&PitchingTypes)[4] = culvertguids::PitchingTypes;
inline const QUuid& ValueTable = culvertguids::SubTable;
// The block specification table below the construction.
inline const QUuid& Blocks = culvertguids::PrecastBlocks;

} // namespace gofferedguids
