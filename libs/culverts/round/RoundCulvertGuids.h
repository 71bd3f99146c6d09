// The GUIDs of the round reinforced-concrete pipes: their construction types and the library nodes the
// round variants look their pitching rows up in.
#pragma once

#include "culverts/model/CulvertsConstructionLibraryNode.h"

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
inline const QUuid Links = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
inline const QUuid Pipes = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
inline const QUuid Blocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
inline const QUuid Pitching = QUuid::fromString(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
inline const QUuid SlopePitching = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
inline const QUuid ChannelPitching = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
inline const QUuid NormalHeads = QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}");
inline const QUuid RaisedHeads = QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}");
inline const QUuid NonCohesiveSoil = QUuid::fromString(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}");
inline const QUuid CohesiveSoil = QUuid::fromString(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}");

// Whether Guid is one of the long-length construction types.
inline bool IsLongLengthRoundCulvertConstruction(const QUuid& guid) {
    for (const QUuid& candidate : LongLengthRoundCulvertConstructions)
        if (candidate == guid)
            return true;
    return false;
}

} // namespace roundguids
