// The variant record inside a culvert's record of the project file.
//
// Current record (the base class writes version 9; a culvert type that wraps it writes its own version
// first and its own fields after the base's):
//   int32 version, wide name, wide comments, int32 calculation state, byte road kind (version 8 on),
//   int32 foundation type, int32 pitching types of the inlet slope, outlet slope, inlet channel and
//   outlet channel, double fill height, double camber coefficient, int32 hole count, double hole size,
//   double pit width, int32 inlet and outlet head types, double channel level, double gradient,
//   double left and right lengthening (version 9 on), and with a calculation state above 0 an int32
//   section count and the 16-byte section items (double length, int32 count, 4 bytes kept as read).
// Versions 3 to the class's own are read; the loader stores straight into the fields, with no setter
// and no event.
//
// The variant data of culvert records before version 4 (LoadLegacyRecord) follow the name, comments,
// calculation state and construction GUID that the culvert has read: int32 foundation type, four
// pitching types (sub-version 2) or one for all four zones (sub-version 1), the fill height, camber
// coefficient, hole count, hole size, pit width, head types, channel level and gradient, then the
// sections as above.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "qfc/Exception.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

using culvertstream::CheckStoredValues;
using culvertstream::RaiseDamaged;
using culvertstream::ReadSegments;
using culvertstream::WriteSegments;

namespace {

constexpr int32_t MinRecordVersion = 3;

} // namespace

void TCulvertVariant::WriteLeadingRecordFields(IStream& stream, bool withRoadKind) {
    WriteIStreamWideString(stream, FName);
    WriteIStreamWideString(stream, FComments);
    WriteIStreamInt32(stream, FCalcState);
    if (withRoadKind)
        WriteIStreamByte(stream, FRoadKind);
    WriteIStreamInt32(stream, FBasisType);
    WriteIStreamInt32(stream, FInSlopePitching);
    WriteIStreamInt32(stream, FOutSlopePitching);
    WriteIStreamInt32(stream, FInChannelPitching);
    WriteIStreamInt32(stream, FOutChannelPitching);
    WriteIStreamDouble(stream, FFillHeight);
    WriteIStreamDouble(stream, FCamberCoef);
    WriteIStreamInt32(stream, FHoleCount);
    WriteIStreamDouble(stream, FHoleHeight);
    WriteIStreamDouble(stream, FPitWidth);
    WriteIStreamInt32(stream, FInletHeadType);
    WriteIStreamInt32(stream, FOutletHeadType);
}

void TCulvertVariant::ReadLeadingRecordFields(IStream& stream, int32_t version) {
    FName = ReadIStreamWideString(stream);
    FComments = ReadIStreamWideString(stream);
    FCalcState = ReadIStreamInt32(stream);
    if (version >= 8)
        FRoadKind = ReadIStreamByte(stream);
    ReadBasisThroughHoleHeight(stream, true);
    FPitWidth = ReadIStreamDouble(stream);
    FInletHeadType = ReadIStreamInt32(stream);
    FOutletHeadType = ReadIStreamInt32(stream);
}

void TCulvertVariant::ReadBasisThroughHoleHeight(IStream& stream, bool fourPitchings) {
    FBasisType = ReadIStreamInt32(stream);
    if (fourPitchings) {
        FInSlopePitching = ReadIStreamInt32(stream);
        FOutSlopePitching = ReadIStreamInt32(stream);
        FInChannelPitching = ReadIStreamInt32(stream);
        FOutChannelPitching = ReadIStreamInt32(stream);
    } else {
        const int32_t pitching = ReadIStreamInt32(stream);
        FInSlopePitching = FOutSlopePitching = FInChannelPitching = FOutChannelPitching = pitching;
    }
    FFillHeight = ReadIStreamDouble(stream);
    FCamberCoef = ReadIStreamDouble(stream);
    FHoleCount = ReadIStreamInt32(stream);
    FHoleHeight = ReadIStreamDouble(stream);
}

void TCulvertVariant::SaveToStream(IStream& stream, int32_t) {
    // The version argument is not used: a record always has the variant's own version.
    WriteIStreamInt32(stream, GetObjectVersion());
    WriteLeadingRecordFields(stream);
    WriteIStreamDouble(stream, FChannel);
    WriteIStreamDouble(stream, FGradient);
    WriteIStreamDouble(stream, FLengthAddLeft);
    WriteIStreamDouble(stream, FLengthAddRight);
    if (FCalcState > 0)
        WriteSegments(stream, FSegments);
}

void TCulvertVariant::LoadFromStream(IStream& stream) {
    LoadBaseRecord(stream);
}

int32_t TCulvertVariant::LoadBaseRecord(IStream& stream) {
    const int32_t version = ReadIStreamInt32(stream);
    if (version > GetObjectVersion() || version < MinRecordVersion)
        RaiseDamaged();
    ReadLeadingRecordFields(stream, version);
    FChannel = ReadIStreamDouble(stream);
    FGradient = ReadIStreamDouble(stream);
    if (version >= 9) {
        FLengthAddLeft = ReadIStreamDouble(stream);
        FLengthAddRight = ReadIStreamDouble(stream);
    }
    if (FCalcState > 0)
        FSegments = ReadSegments(stream);
    CheckStoredValues({FFillHeight, FHoleHeight, FPitWidth, FLengthAddLeft, FLengthAddRight},
                      {FCamberCoef, FChannel, FGradient}, FSegments);
    return version;
}

void TCulvertVariant::LoadLegacyRecord(IStream& stream, int32_t subVersion, const QString& name,
                                       const QString& comments, int32_t calcState) {
    // Only sub-versions 1 and 2 were ever written.
    if (subVersion > 2 || subVersion < 1)
        RaiseDamaged();
    FName = name;
    FComments = comments;
    FCalcState = calcState;
    ReadBasisThroughHoleHeight(stream, subVersion == 2);
    // The first files gave round pipes without foundation below 1 m a pitching they cannot have.
    if (subVersion == 1 && FConstruction &&
        FConstruction->GetClassGUID() == culvertguids::UnfoundationRoundCulvertConstruction &&
        FHoleHeight < 1.0)
        FInSlopePitching = FOutSlopePitching = FInChannelPitching = FOutChannelPitching = -1;
    FPitWidth = ReadIStreamDouble(stream);
    FInletHeadType = ReadIStreamInt32(stream);
    FOutletHeadType = ReadIStreamInt32(stream);
    FChannel = ReadIStreamDouble(stream);
    FGradient = ReadIStreamDouble(stream);
    if (calcState > 0)
        FSegments = ReadSegments(stream);
    CheckStoredValues({FFillHeight, FHoleHeight, FPitWidth}, {FCamberCoef, FChannel, FGradient}, FSegments);
}

void TCulvertVariant::LoadLegacyReconstructionRecord(IStream&, int32_t, const QString&, const QString&,
                                                     int32_t) {
    throw EAbstractError();
}
