// The GUIDs of the library nodes below a construction (or a root its type chooses) that the variants'
// record lookups walk: one home for every family's lookups.
#pragma once

#include <QUuid>

namespace culvertguids {
// Tables below a construction.
inline const QUuid PipeRecords = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
inline const QUuid FoundationRecords = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
inline const QUuid HeadRecords = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
inline const QUuid Pitching = QUuid::fromString(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
inline const QUuid SlopePitching = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
inline const QUuid ChannelPitching = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
inline const QUuid SubTable = QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
inline const QUuid PrecastBlocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
// Branches: the even and odd head type (normal and raised heads, vertical and bevelled ends).
inline const QUuid HeadBranches[2] = {
    QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
    QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}"),
};
inline const QUuid& HeadEven = HeadBranches[0];
inline const QUuid& HeadOdd = HeadBranches[1];
// Foundation types 0 to 5.
inline const QUuid Foundations[6] = {
    QUuid::fromString(u"{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}"),
    QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}"),
    QUuid::fromString(u"{793F6EB4-FC69-4D6A-BC32-1851B845B600}"),
    QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}"),
    QUuid::fromString(u"{FFF7EB29-43DB-46E1-88FC-A0015747A432}"),
    QUuid::fromString(u"{FD1C4E4E-1CA7-48D4-9A55-F78AFE757A53}"),
};
// Foundation types 1 and 3 without a child of their own.
inline const QUuid FoundationFallback = QUuid::fromString(u"{6744F843-BC97-48B5-9A7F-E345EB9E9E98}");
// Pitching types 0 to 3.
inline const QUuid PitchingTypes[4] = {
    QUuid::fromString(u"{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}"),
    QUuid::fromString(u"{C0AFDD60-5F86-4986-A98A-3115624EE893}"),
    QUuid::fromString(u"{2308F53B-D586-416B-A1B7-B9A5A1F1177C}"),
    QUuid::fromString(u"{F84FE508-95EE-40A4-80E4-61BDBD400B2A}"),
};
// The culvert's soil cohesion 0 and 1.
inline const QUuid Cohesions[2] = {
    QUuid::fromString(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}"),
    QUuid::fromString(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}"),
};
} // namespace culvertguids
