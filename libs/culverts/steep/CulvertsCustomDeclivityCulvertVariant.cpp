/*
 * Keeps the chute, dampener and layout data of a steep-slope variant consistent with its pipe size
 * and reads and writes them as a record. A new pipe size may replace the chute width, which in
 * turn decides the inlet head, and may replace the outlet head; the construction's lists say what
 * is still offered. Operations of the base that have no use here raise instead of acting. Loading
 * overwrites the fields directly and relies on a snapshot taken beforehand to undo a failed read.
 */
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <initializer_list>

namespace {

// Older records are refused; the upper bound is the current GetObjectVersion.
constexpr int32_t MinRecordVersion = 3;
// A chute width that differs from the pipe size or from a listed width by less than this is the same.
constexpr double WidthTolerance = 0.00001;

} // namespace

TCustomDeclivityCulvertVariant::TCustomDeclivityCulvertVariant(TCulvertVariants* owner)
    : TCulvertVariant(owner) {
    // Written to the fields directly because this class's setters for the two pitchings raise.
    FInChannelPitching = -1;
    FOutChannelPitching = -1;
}

TCustomDeclivityCulvertVariant::~TCustomDeclivityCulvertVariant() = default;

// Null when no construction is set, so callers must test it; SetConstruction refuses any of
// another kind.
TCustomDeclivityCulvertConstruction* TCustomDeclivityCulvertVariant::DeclivityConstruction() const {
    return dynamic_cast<TCustomDeclivityCulvertConstruction*>(FConstruction);
}

// ------------------------------------------------------------------------------------------- setters

void TCustomDeclivityCulvertVariant::SetChuteType(int32_t value) {
    FChuteType = value;
}

void TCustomDeclivityCulvertVariant::SetChuteLength(double value) {
    FChuteLength = value;
}

void TCustomDeclivityCulvertVariant::SetChuteWidth(double value) {
    FChuteWidth = value;
    SetCalcState(0);
    // The inlet head is derived, never chosen: 1 for a chute wider than the pipe, else 0. A pipe
    // of 1.0 with a chute of 1.25 gives 1, equal sizes give 0. FHoleHeight must therefore be
    // current before this runs, and the field is written directly because SetInletHeadType raises.
    FInletHeadType = FChuteWidth - FHoleHeight >= WidthTolerance ? 1 : 0;
}

void TCustomDeclivityCulvertVariant::SetDampenerType(int32_t value) {
    FDampenerType = value;
}

void TCustomDeclivityCulvertVariant::SetChuteGradient(double value) {
    FChuteGradient = value;
}

void TCustomDeclivityCulvertVariant::SetChuteWallHeight(double value) {
    FChuteWallHeight = value;
}

void TCustomDeclivityCulvertVariant::SetLayoutType(int32_t value) {
    FLayoutType = value;
    SetCalcState(0);
}

void TCustomDeclivityCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    // Null is let through to detach the variant. The test precedes the base call, so a refused
    // construction leaves the present one in place.
    if (construction && !dynamic_cast<TCustomDeclivityCulvertConstruction*>(construction))
        throw Exception(culvertsmsg::BadObject());
    TCulvertVariant::SetConstruction(construction);
}

void TCustomDeclivityCulvertVariant::SetHoleHeight(double value) {
    // Written as a negation so that NaN is refused along with zero and negative sizes; the call
    // then changes nothing and notifies nobody.
    if (!(value > 0))
        return;
    FHoleHeight = value;
    SetCalcState(0);
    if (TCustomDeclivityCulvertConstruction* construction = DeclivityConstruction()) {
        // This needs the new FHoleHeight, stored above, for both the list and the inlet head.
        // Going from 1.0 to 1.5 with a list of just the pipe size, the old width 1.0 is no longer
        // offered, so the width becomes 1.5 and the inlet head 0.
        if (FChuteType > 0) {
            TCulvertDeclivityChuteWidths widths;
            construction->GetChuteWidths(FChuteType, widths, FHoleHeight);
            const bool offered = std::any_of(widths.begin(), widths.end(), [this](double width) {
                return std::fabs(width - FChuteWidth) < WidthTolerance;
            });
            if (!offered)
                SetChuteWidth(widths.empty() ? 0.0 : widths.back());
        }
        // A variant without an outlet head (-1) is not given one. Otherwise the present type stays
        // while its text is offered, and the last one listed replaces it when it is not.
        if (FOutletHeadType >= 0) {
            THeadTypes heads;
            construction->GetOutletHeadTypes(CulvertPassing(), FDampenerType, FHoleHeight, CulvertExpense(),
                                             heads);
            const QString current = HeadTypeToStr(FOutletHeadType, false);
            if (std::find(heads.begin(), heads.end(), current) == heads.end())
                SetOutletHeadType(heads.empty() ? -1 : StrToHeadType(heads.back()));
        }
    }
    // Notified last, so that the handler sees the width and heads already fitted to the new size.
    if (OnHoleHeightChange)
        OnHoleHeightChange(this);
}

void TCustomDeclivityCulvertVariant::SetHoleCount(int32_t value) {
    if (value <= 0)
        return;
    FHoleCount = value;
    SetCalcState(0);
    if (OnHoleCountChange)
        OnHoleCountChange(this);
}

// ----------------------------------------------------------------------------- disabled operations

void TCustomDeclivityCulvertVariant::SetInletHeadType(int32_t) {
    // The inlet head follows from the chute width in SetChuteWidth and cannot be set on its own.
    throw Exception(steepmsg::NotImplemented(ClassName()));
}

void TCustomDeclivityCulvertVariant::SetInChannelPitching(int32_t) {
    throw Exception(steepmsg::NotImplemented(ClassName()));
}

void TCustomDeclivityCulvertVariant::SetOutChannelPitching(int32_t) {
    throw Exception(steepmsg::NotImplemented(ClassName()));
}

void TCustomDeclivityCulvertVariant::FindSlopePitchingRecord(TLibraryRow&, int32_t, int32_t) {
    throw Exception(steepmsg::NotImplemented(ClassName()));
}

void TCustomDeclivityCulvertVariant::GetSlopePitchingRecord(TLibraryRow&) {
    throw Exception(steepmsg::NotImplemented(ClassName()));
}

void TCustomDeclivityCulvertVariant::FindChannelPitchingRecord(TLibraryRow&, int32_t, int32_t) {
    throw Exception(steepmsg::NotImplemented(ClassName()));
}

void TCustomDeclivityCulvertVariant::DrawChannelPitchingInLongSection(TDwgMaker&, double, double, double,
                                                                      double) {
    throw Exception(steepmsg::NotImplemented(ClassName()));
}

void TCustomDeclivityCulvertVariant::DrawPitchingPlatesP1(TDwgMaker&, bool, double, double, double, double,
                                                          bool) {
    throw Exception(steepmsg::NotImplementedPlates(ClassName()));
}

void TCustomDeclivityCulvertVariant::DrawPitchingPlatesGP(TDwgMaker&, bool, double, double, double, double,
                                                          bool) {
    throw Exception(steepmsg::NotImplementedPlates(ClassName()));
}

void TCustomDeclivityCulvertVariant::FindPipeRecord(TLibraryRow&, int32_t) {
    throw Exception(steepmsg::NotUsed(ClassName()));
}

double TCustomDeclivityCulvertVariant::GetHeadPortalLength() {
    throw Exception(steepmsg::NotUsed(ClassName()));
}

double TCustomDeclivityCulvertVariant::GetHeadWingLength() {
    throw Exception(steepmsg::NotUsed(ClassName()));
}

// -------------------------------------------------------------------------------------------- record

void TCustomDeclivityCulvertVariant::SaveToStream(IStream& stream, int32_t version) {
    // The record opens with this class's own version, followed by the base's record and then the
    // chute fields; ReadRecord must take them in exactly this order. The version argument concerns
    // the base's part only.
    WriteIStreamInt32(stream, GetObjectVersion());
    TCulvertVariant::SaveToStream(stream, version);
    WriteIStreamInt32(stream, FLayoutType);
    WriteIStreamInt32(stream, FChuteType);
    WriteIStreamDouble(stream, FChuteGradient);
    WriteIStreamDouble(stream, FChuteLength);
    WriteIStreamDouble(stream, FChuteWallHeight);
    WriteIStreamDouble(stream, FChuteWidth);
    WriteIStreamInt32(stream, FDampenerType);
}

// Checked is false when LoadFromStream puts its snapshot back: the earlier state must return as it
// was, even with a value that is not finite, and not raise a second time.
void TCustomDeclivityCulvertVariant::ReadRecord(IStream& stream, bool checked) {
    const int32_t version = ReadIStreamInt32(stream);
    // Refused before any field is assigned, since a record of another version may be laid out
    // differently.
    if (version < MinRecordVersion || version > GetObjectVersion())
        culvertstream::RaiseDamaged();
    LoadBaseRecord(stream);
    FLayoutType = ReadIStreamInt32(stream);
    FChuteType = ReadIStreamInt32(stream);
    FChuteGradient = ReadIStreamDouble(stream);
    FChuteLength = ReadIStreamDouble(stream);
    FChuteWallHeight = ReadIStreamDouble(stream);
    FChuteWidth = ReadIStreamDouble(stream);
    FDampenerType = ReadIStreamInt32(stream);
    if (!checked)
        return;
    // The base's numbers are tested along with this class's. By now the fields already hold the
    // bad values, so raising here depends on the caller to restore them.
    for (double value : {FChannel, FGradient, FHoleHeight, FLengthAddLeft, FLengthAddRight, FCamberCoef,
                         FPitWidth, FFillHeight, FChuteGradient, FChuteLength, FChuteWallHeight, FChuteWidth})
        if (!std::isfinite(value))
            culvertstream::RaiseDamaged();
    for (const TCulvertSegment& segment : FSegments)
        if (!std::isfinite(segment.Length))
            culvertstream::RaiseDamaged();
}

void TCustomDeclivityCulvertVariant::LoadFromStream(IStream& stream) {
    // The record is read straight into the fields, as the base's is; what the variant held before is
    // kept aside and put back when the record turns out damaged or short.
    TMemoryIStream before;
    // Must precede the first read: a stream that ends after the chute type, say, has by then
    // already replaced the base's data, the layout and the type.
    SaveToStream(before);
    try {
        ReadRecord(stream, true);
    } catch (...) {
        // Held aside so that the caller gets the original failure after the restoring read has
        // run.
        const std::exception_ptr failure = std::current_exception();
        TMemoryIStream restore(before.Data());
        ReadRecord(restore, false);
        // A restored variant whose calculation state is below 1 is left without segments, whatever
        // the reading put there.
        if (FCalcState < 1)
            FSegments.clear();
        std::rethrow_exception(failure);
    }
}
