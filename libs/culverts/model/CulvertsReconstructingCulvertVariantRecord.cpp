// The record of a reconstructing variant inside a culvert's record of the project file.
//
// Current record: int32 version (the variant's own, 9 for this class), byte reconstruction flag. With
// flag 0 the complete base variant record follows (with its own version again) and nothing else. With
// flag 1: wide name, wide comments, int32 calculation state, byte road kind (version 8 on), int32
// foundation type, int32 pitching types of the inlet slope, outlet slope, inlet channel and outlet
// channel, double fill height, double camber coefficient, int32 hole count, double hole size, double pit
// width, int32 inlet and outlet head types, with a calculation state above 0 the sections (int32 count,
// 16-byte items; negative lengths at the left end, positive at the right), the left and the right
// existing end (two doubles each), the left and the right table of dismantled sections (int32 record
// size 77, int32 count, the 77-byte rows), and a flag byte and a 73-byte block record for the left wing
// walls, the right wing walls, the left portal and the right portal. Versions 6 to the variant's own are
// read. The channel level and the gradient are not stored: they follow from the ends.
//
// The variant data of culvert records before version 4 that mark a variant as a reconstruction follow
// the name, comments, calculation state and construction GUID the culvert has read (sub-versions 1 to
// 5): int32 foundation type, four pitching types (sub-version 4 on; before, one for all four zones),
// the fill height, camber coefficient, hole count, hole size, pit width and head types, the channel
// level (before sub-version 3) and the gradient (sub-version 1), the sections, the existing ends
// (sub-version 5 on; before, taken from the existing-ground points coded 91), then the tables and the
// block records as in the current record, or in sub-version 1 a compact form: per end a section count
// and a length in metres, per block a flag byte and a length in metres, then a byte, a double, a byte
// and a double that are not used.
//
// The loaders store straight into the fields: no setter runs, no notification fires, the calculation
// state is not reset. Every count and record size is checked against the bytes that remain.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"
#include "qfc/SysUtils.h"

using culvertstream::AdapterOf;
using culvertstream::CheckStoredValues;
using culvertstream::RaiseDamaged;
using culvertstream::ReadSegments;
using culvertstream::WriteSegments;

namespace {

constexpr int32_t MinRecordVersion = 6;
constexpr int32_t MinLegacySubVersion = 1;
constexpr int32_t MaxLegacySubVersion = 5;
// The point code of the existing pipe's ends in the ground sections of older files.
constexpr int32_t ExistingEndCode = 91;
// The joint of the blocks of the compact form, in centimetres.
constexpr double CompactJoint = 3.0;
constexpr int32_t SectionKind = 3;

TCadPos ReadPoint(IStream& stream) {
    TCadPos point;
    point.X = ReadIStreamDouble(stream);
    point.Y = ReadIStreamDouble(stream);
    return point;
}

void WritePoint(IStream& stream, const TCadPos& point) {
    WriteIStreamDouble(stream, point.X);
    WriteIStreamDouble(stream, point.Y);
}

// Runs the re-attachment when the load leaves, also by an exception.
template <typename F> class TOnExit {
public:
    explicit TOnExit(F f) : FF(std::move(f)) {}
    ~TOnExit() { FF(); }
    TOnExit(const TOnExit&) = delete;
    TOnExit& operator=(const TOnExit&) = delete;

private:
    F FF;
};

// The compact form's section row: n sections of one length in metres, or nothing below one section.
void ReadCompactSections(IStream& stream, TArray& table) {
    const int32_t count = ReadIStreamInt32(stream);
    const double length = ReadIStreamDouble(stream);
    if (count < 1)
        return;
    TDismantledSection row;
    SetPrecastBlockMark(row.Bytes, culvertsmsg::UnknownBlockMark());
    SetPrecastBlockSizeText(row.Bytes, FloatToStr(length * 100));
    SetPrecastBlockKind(row.Bytes, SectionKind);
    row.SetCount(count);
    row.SetJoint(CompactJoint);
    table.Add(row.Bytes);
}

void ReadCompactBlock(IStream& stream, bool& dismantle, TDismantledHeadBlock& block) {
    dismantle = ReadIStreamByte(stream) == 1;
    block = TDismantledHeadBlock();
    SetPrecastBlockMark(block.Bytes, culvertsmsg::UnknownBlockMark());
    block.SetJoint(CompactJoint);
    SetPrecastBlockSizeText(block.Bytes, FloatToStr(ReadIStreamDouble(stream) * 100));
}

} // namespace

void TReconstructingCulvertVariant::SaveToStream(IStream& stream, int32_t version) {
    // The version argument is not used: a record always has the variant's own version.
    WriteIStreamInt32(stream, GetObjectVersion());
    WriteIStreamByte(stream, FIsReconstruction ? 1 : 0);
    if (!FIsReconstruction) {
        TCulvertVariant::SaveToStream(stream, version);
        return;
    }
    WriteLeadingRecordFields(stream);
    if (FCalcState > 0)
        WriteSegments(stream, FSegments);
    WritePoint(stream, FLeftExistingEnd);
    WritePoint(stream, FRightExistingEnd);
    SaveTables(stream);
    SaveHeadBlocks(stream);
}

void TReconstructingCulvertVariant::LoadFromStream(IStream& stream) {
    LoadReconstructionRecord(stream);
}

int32_t TReconstructingCulvertVariant::LoadReconstructionRecord(IStream& stream) {
    const int32_t version = ReadIStreamInt32(stream);
    if (version > GetObjectVersion() || version < MinRecordVersion)
        RaiseDamaged();
    FIsReconstruction = ReadIStreamByte(stream) != 0;
    if (!FIsReconstruction) {
        LoadBaseRecord(stream);
        return version;
    }
    // A record from before road kinds leaves a reconstruction on the ordinary road.
    if (version < 8)
        FRoadKind = 0;
    ReadLeadingRecordFields(stream, version);
    if (FCalcState > 0)
        FSegments = ReadSegments(stream);
    FLeftExistingEnd = ReadPoint(stream);
    FRightExistingEnd = ReadPoint(stream);
    CheckStoredValues(
        {FFillHeight, FHoleHeight, FPitWidth},
        {FCamberCoef, FLeftExistingEnd.X, FLeftExistingEnd.Y, FRightExistingEnd.X, FRightExistingEnd.Y},
        FSegments);
    DetachTables();
    TOnExit attach([this] { AttachTables(); });
    FLeftDismantledSections->Clear();
    FRightDismantledSections->Clear();
    LoadTables(stream);
    LoadHeadBlocks(stream);
    return version;
}

void TReconstructingCulvertVariant::LoadLegacyReconstructionRecord(IStream& stream, int32_t subVersion,
                                                                   const QString& name,
                                                                   const QString& comments,
                                                                   int32_t calcState) {
    // Sub-versions 1 to 5 were written; anything else is damaged data.
    if (subVersion > MaxLegacySubVersion || subVersion < MinLegacySubVersion)
        RaiseDamaged();
    FIsReconstruction = true;
    FName = name;
    FComments = comments;
    FCalcState = calcState;
    ReadBasisThroughHoleHeight(stream, subVersion >= 4);
    FPitWidth = ReadIStreamDouble(stream);
    FInletHeadType = ReadIStreamInt32(stream);
    FOutletHeadType = ReadIStreamInt32(stream);
    // A reconstruction derives the channel level and the gradient from its ends; the stored values only
    // sit in the fields.
    if (subVersion < 3)
        FChannel = ReadIStreamDouble(stream);
    if (subVersion == 1)
        FGradient = ReadIStreamDouble(stream);
    if (calcState > 0)
        FSegments = ReadSegments(stream);
    if (subVersion >= 5) {
        FLeftExistingEnd = ReadPoint(stream);
        FRightExistingEnd = ReadPoint(stream);
    } else if (const TCulvert* culvert = GetCulvertObject()) {
        // The first and the last existing-ground point of the ends' code; an end stays as it was when
        // no point has it.
        const TSection& ground = culvert->EgSection();
        bool first = true;
        for (int32_t i = 0; i < ground.RowCount(); ++i) {
            const TSectionRec rec = ground.GetPoint(i);
            if (rec.Code != ExistingEndCode)
                continue;
            if (first)
                FLeftExistingEnd = {rec.X, rec.Y};
            first = false;
            FRightExistingEnd = {rec.X, rec.Y};
        }
    }
    CheckStoredValues({FFillHeight, FHoleHeight, FPitWidth},
                      {FCamberCoef, FChannel, FGradient, FLeftExistingEnd.X, FLeftExistingEnd.Y,
                       FRightExistingEnd.X, FRightExistingEnd.Y},
                      FSegments);
    DetachTables();
    TOnExit attach([this] { AttachTables(); });
    FLeftDismantledSections->Clear();
    FRightDismantledSections->Clear();
    if (subVersion == 1) {
        ReadCompactSections(stream, *FLeftDismantledSections);
        ReadCompactSections(stream, *FRightDismantledSections);
        ReadCompactBlock(stream, FDismantleLeftWing, FLeftWingRecord);
        ReadCompactBlock(stream, FDismantleRightWing, FRightWingRecord);
        ReadCompactBlock(stream, FDismantleLeftPortal, FLeftPortalRecord);
        ReadCompactBlock(stream, FDismantleRightPortal, FRightPortalRecord);
        ReadIStreamByte(stream);
        ReadIStreamDouble(stream);
        ReadIStreamByte(stream);
        ReadIStreamDouble(stream);
    } else {
        LoadTables(stream);
        LoadHeadBlocks(stream);
    }
}

void TReconstructingCulvertVariant::SaveTables(IStream& stream) {
    TIStreamAdapter adapter = AdapterOf(stream);
    FLeftDismantledSections->SaveToStream(adapter);
    FRightDismantledSections->SaveToStream(adapter);
}

void TReconstructingCulvertVariant::LoadTables(IStream& stream) {
    // The record array refuses a stored record size above 77 and a count the bytes left cannot hold,
    // and widens shorter records with zero bytes.
    TIStreamAdapter adapter = AdapterOf(stream);
    FLeftDismantledSections->LoadFromStream(adapter);
    FRightDismantledSections->LoadFromStream(adapter);
}

void TReconstructingCulvertVariant::SaveHeadBlocks(IStream& stream) {
    const std::pair<bool, const TDismantledHeadBlock*> blocks[] = {
        {FDismantleLeftWing, &FLeftWingRecord},
        {FDismantleRightWing, &FRightWingRecord},
        {FDismantleLeftPortal, &FLeftPortalRecord},
        {FDismantleRightPortal, &FRightPortalRecord},
    };
    for (const auto& [dismantle, block] : blocks) {
        WriteIStreamByte(stream, dismantle ? 1 : 0);
        WriteIStreamBuffer(stream, block->Bytes, sizeof block->Bytes);
    }
}

void TReconstructingCulvertVariant::LoadHeadBlocks(IStream& stream) {
    const std::pair<bool*, TDismantledHeadBlock*> blocks[] = {
        {&FDismantleLeftWing, &FLeftWingRecord},
        {&FDismantleRightWing, &FRightWingRecord},
        {&FDismantleLeftPortal, &FLeftPortalRecord},
        {&FDismantleRightPortal, &FRightPortalRecord},
    };
    for (const auto& [dismantle, block] : blocks) {
        *dismantle = ReadIStreamByte(stream) != 0;
        ReadIStreamBuffer(stream, block->Bytes, sizeof block->Bytes);
    }
}
