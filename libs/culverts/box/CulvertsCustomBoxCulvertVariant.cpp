// The box variant base: hole width and northern flag, stored form, hydraulics of a rectangular hole,
// library lookups and pitching values, warnings and pitching works.
#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsGpSlopeBlocks.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsP1SlopePlates.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/SysUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// Sizes and limits of library rows are matched within this tolerance.
constexpr double RowTolerance = 0.001;

// A walk down the library tree whose missing fixed nodes fail with one message.
class TBoxPath {
public:
    TBoxPath(const TNode* start, QString missing) : FNode(start), FMissing(std::move(missing)) {}

    TBoxPath& Fixed(const QUuid& guid) {
        FNode = FNode ? FNode->FindChild(guid) : nullptr;
        if (!FNode)
            throw Exception(FMissing);
        return *this;
    }
    TBoxPath& Branch(const QUuid& guid) {
        if (const TNode* child = FNode->FindChild(guid))
            FNode = child;
        return *this;
    }
    // A head-type branch: Code 0 or 1 (other codes select no branch).
    TBoxPath& HeadBranch(int32_t code) {
        if (code == 0 || code == 1)
            Branch(boxguids::Branches[code]);
        return *this;
    }
    // Foundation types 0 to 5; 1 and 3 take the shared node when their own is absent; 6 and any other
    // value select none.
    TBoxPath& Foundation(int32_t basisType) {
        if (basisType < 0 || basisType > 5)
            return *this;
        if ((basisType == 1 || basisType == 3) && !FNode->FindChild(boxguids::FoundationTypes[basisType]))
            return Branch(boxguids::FoundationShared);
        return Branch(boxguids::FoundationTypes[basisType]);
    }
    TBoxPath& PitchingType(int32_t type) {
        if (type >= 0 && type <= 3)
            Branch(boxguids::PitchingTypes[type]);
        return *this;
    }
    // The node's table: a node without one fails with the walk's message.
    const TArray& Table() const {
        const TArray* table = FNode->GetTable();
        if (!table)
            throw Exception(FMissing);
        return *table;
    }

private:
    const TNode* FNode;
    QString FMissing;
};

// The key of the row a lookup searches for.
struct TRowKey {
    int32_t Holes;
    double Width;
    double Height;
    // The least limit a fitting row has; none: any limit.
    std::optional<double> Least;
};

// The first row of Table fitting Key (its limit the double at LimitAt), copied into Row. Rows shorter than
// the key, the limit or the bytes Row needs fail with "Неверно заданы данные". LastLimit receives the
// limit of the last row examined.
bool FindBoxRow(const TArray& table, const TRowKey& key, TLibraryRow& row, double* lastLimit = nullptr,
                int32_t limitAt = 20) {
    if (table.RecSize() < std::max({TCustomBoxCulvertVariant::KeySize, limitAt + 8, row.Needed()}))
        throw Exception(culvertsmsg::BadData());
    std::vector<char> bytes(static_cast<size_t>(table.RecSize()));
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        table.GetRecord(i, bytes.data());
        const double limit = qFromLittleEndian<double>(bytes.data() + limitAt);
        if (lastLimit)
            *lastLimit = limit;
        if (qFromLittleEndian<int32_t>(bytes.data()) != key.Holes ||
            !(std::fabs(qFromLittleEndian<double>(bytes.data() + 4) - key.Width) <= RowTolerance) ||
            !(std::fabs(qFromLittleEndian<double>(bytes.data() + 12) - key.Height) <= RowTolerance))
            continue;
        // The least limit less the tolerance, so that a limit written as q - 0.001 fits.
        if (key.Least && !(limit >= *key.Least - RowTolerance))
            continue;
        row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
        return true;
    }
    return false;
}

// The offset a value reads for a zone's pitching type; -1 where the type has none.
int32_t OffsetOf(std::initializer_list<int32_t> offsets, int32_t type) {
    if (type < 0 || type >= int32_t(offsets.size()))
        return -1;
    return *(offsets.begin() + type);
}

// The lengths of the two blocks after the key of a pitching-quantities row, by pitching type.
struct TBlocks {
    int32_t A;
    int32_t B;
};
constexpr TBlocks PitchingBlocks[4] = {{76, 84}, {92, 92}, {40, 48}, {16, 32}};

// Free flow: the critical slope (per mille) of a pipe velocity.
double CriticalSlopeOfVelocity(double v) {
    if (v < 1.0)
        return 4;
    if (v < 1.4)
        return 5;
    if (v < 1.9)
        return 6;
    if (v < 2.4)
        return 7;
    return 8;
}

// The pitching-works record: 708 bytes of little-endian values.
class TWorksRecord {
public:
    double Double(int32_t at) const { return qFromLittleEndian<double>(FBytes.constData() + at); }
    void SetDouble(int32_t at, double value) { qToLittleEndian<double>(value, FBytes.data() + at); }
    int32_t Int(int32_t at) const { return qFromLittleEndian<int32_t>(FBytes.constData() + at); }
    void SetInt(int32_t at, int32_t value) { qToLittleEndian<int32_t>(value, FBytes.data() + at); }
    // Bytes From..From + Count - 1 of Row to To.
    void Copy(int32_t to, const TLibraryRow& row, int32_t from, int32_t count) {
        std::memcpy(FBytes.data() + to, row.Bytes().constData() + from, size_t(count));
    }
    const char* Data() const { return FBytes.constData(); }
    char* Data() { return FBytes.data(); }

private:
    QByteArray FBytes{TCustomBoxCulvertVariant::PitchingWorksRecordSize, '\0'};
};

// A copy of the pitching-works rows: a double (Count 0), a double times two (Count -2) or Count bytes.
struct TCopy {
    int32_t To;
    int32_t From;
    int32_t Count;
};

struct TZoneCopies {
    int32_t Needed;
    std::vector<TCopy> Copies;
};

// The copies of each zone by pitching type; an empty list of a type copies nothing. The copies of type 2
// (ГП plates) serve the kinds that copy those plates in every zone (CopiesPlatesGpInEveryZone). A channel's
// ranges of type 2 reach into the bytes a slope's ranges start at (the inlet channel's stop ends at 127,
// the inlet slope's area starts at 120; the outlet channel's stop and the outlet slope's area share 292 to
// 299; each slope's ГП-1 mass and its crushed stone share one place): a slope takes its area and its
// crushed stone from bytes of its own row no range reads (inlet slope 136 and 216, outlet slope 308 and
// 44), so that no value of a row stands in two columns.
const TZoneCopies InChannelCopies[4] = {
    {76, {{0, 28, 0}, {8, 36, 0}, {96, 52, -2}, {120, 44, 0}, {128, 60, 0}, {144, 68, 0}}},
    {92, {{0, 28, 0}, {8, 36, 0}, {16, 44, 12}, {92, 56, 20}, {136, 84, 0}, {144, 76, 0}}},
    {128, {{0, 28, 16}, {36, 52, 28}, {64, 80, 28}, {92, 108, 20}}},
    {60, {{0, 28, 0}, {8, 36, 0}, {96, 44, 0}, {112, 52, 0}}},
};
const TZoneCopies InSlopeCopies[4] = {
    {116, {{152, 76, 0}, {160, 84, 0}, {244, 92, 0}, {252, 100, 0}, {268, 108, 0}}},
    {144, {{152, 92, 0}, {160, 100, 0}, {168, 108, 12}, {244, 120, 0}, {260, 136, 0}, {268, 128, 0}}},
    {224, {{152, 136, 0}, {160, 128, 0}, {188, 144, 28}, {216, 172, 28}, {244, 216, 0}}},
    {0, {}},
};
const TZoneCopies OutChannelCopies[4] = {
    {164, {{276, 116, 0}, {284, 124, 0}, {352, 140, -2}, {376, 132, 0}, {384, 148, 0}, {392, 156, 0}}},
    {204, {{276, 144, 0}, {284, 152, 0}, {348, 160, 20}, {376, 180, 0}, {384, 188, 0}, {392, 196, 0}}},
    {300, {{276, 200, 16}, {292, 224, 28}, {320, 252, 28}, {348, 280, 20}}},
    {92, {{276, 60, 0}, {284, 68, 0}, {352, 76, 0}, {368, 84, 0}}},
};
const TZoneCopies OutSlopeCopies[4] = {
    {204, {{400, 164, 0}, {408, 172, 0}, {492, 180, 0}, {500, 188, 0}, {516, 196, 0}}},
    {256, {{400, 204, 0}, {408, 212, 0}, {416, 220, 12}, {492, 232, 0}, {508, 248, 0}, {516, 240, 0}}},
    {372, {{400, 308, 0}, {408, 300, 0}, {436, 316, 28}, {464, 344, 28}, {492, 44, 0}}},
    {0, {}},
};

// |(x1 - x2) / (y1 - y2)| of a slope line: its horizontal run per unit of height.
double SlopeSteepness(const TSegment2D& line) {
    return std::fabs((line.P1.X - line.P2.X) / (line.P1.Y - line.P2.Y));
}

} // namespace

// ------------------------------------------------------------------------------------ hole and flag

double TCustomBoxCulvertVariant::GetInletHeadDimension() {
    return GetWallThickness();
}

double TCustomBoxCulvertVariant::GetHoleWidth() {
    return FHoleWidth;
}

double TCustomBoxCulvertVariant::GetEffectiveHoleHeight() {
    return FInletHeadType == 1 ? FHoleHeight + 0.5 : FHoleHeight;
}

void TCustomBoxCulvertVariant::SetSevereClimate(bool value) {
    FSevereClimate = value;
    SetCalcState(0);
}

void TCustomBoxCulvertVariant::SetHoleWidth(double value) {
    if (std::fabs(FHoleWidth - value) <= 0.001)
        return;
    FHoleWidth = value;
    FCalcState = 0;
    if (OnHoleHeightChange)
        OnHoleHeightChange(this);
}

const TCulvertsConstructionLibraryNode* TCustomBoxCulvertVariant::GetLookupRoot() {
    return &BoxConstruction();
}

int32_t TCustomBoxCulvertVariant::FillLimitOffset() {
    return 20;
}

TCustomBoxCulvertConstruction& TCustomBoxCulvertVariant::BoxConstruction() const {
    if (!FConstruction)
        throw Exception(culvertsmsg::NoConstruction());
    auto* box = dynamic_cast<TCustomBoxCulvertConstruction*>(FConstruction);
    if (!box)
        throw Exception(culvertsmsg::BadObject());
    return *box;
}

void TCustomBoxCulvertVariant::SetConstruction(TCulvertConstruction* construction) {
    auto* box = dynamic_cast<TCustomBoxCulvertConstruction*>(construction);
    if (construction && !box)
        throw Exception(culvertsmsg::BadObject());
    FConstruction = construction;
    SetCalcState(0);
    if (box) {
        if (FBasisType >= 0) {
            const TBasisTypes types =
                box->GetBasisTypes(CulvertPassing(), FRoadKind, CulvertFillHeight(GetChannel()), FSevereClimate);
            if (std::find(types.begin(), types.end(), BasisTypeToStr(FBasisType)) == types.end())
                SetBasisType(types.empty() ? -1 : StrToBasisType(types.back()));
        }
        const THoleHeights heights = box->GetHoleHeightsForWidth(FHoleCount, CulvertPassing(), FHoleWidth,
                                                                 CulvertExpense(), FFillHeight, FBasisType);
        // No height on offer asks for 0, which SetHoleHeight ignores: the user's height stays.
        if (std::find(heights.begin(), heights.end(), FHoleHeight) == heights.end())
            SetHoleHeight(heights.empty() ? 0 : heights.back());
        const int32_t maxCount = box->GetMaxHoleCount();
        if (maxCount < FHoleCount)
            SetHoleCount(maxCount);
    }
    if (OnConstructionChange)
        OnConstructionChange(this);
}

// -------------------------------------------------------------------------------------- stored form

void TCustomBoxCulvertVariant::SaveToStream(IStream& stream, int32_t version) {
    TReconstructingCulvertVariant::SaveToStream(stream, version);
    WriteIStreamDouble(stream, FHoleWidth);
    WriteIStreamInt32(stream, FSevereClimate ? 1 : 0);
}

void TCustomBoxCulvertVariant::LoadFromStream(IStream& stream) {
    LoadBoxRecord(stream);
}

int32_t TCustomBoxCulvertVariant::LoadBoxRecord(IStream& stream) {
    const int32_t version = LoadReconstructionRecord(stream);
    std::optional<double> width;
    if (version >= 7) {
        width = ReadIStreamDouble(stream);
        // A hole width that is no positive number is damaged data: refused here rather than failing
        // later in every lookup.
        if (!(std::isfinite(*width) && *width > 0))
            culvertstream::RaiseDamaged();
    }
    bool severe = false;
    if (version >= 10)
        severe = (ReadIStreamInt32(stream) & 0xFF) != 0;
    if (width)
        FHoleWidth = *width;
    else
        TakeSquareSizeAsWidth();
    FSevereClimate = severe;
    return version;
}

void TCustomBoxCulvertVariant::LoadLegacyRecord(IStream& stream, int32_t subVersion, const QString& name,
                                                const QString& comments, int32_t calcState) {
    TReconstructingCulvertVariant::LoadLegacyRecord(stream, subVersion, name, comments, calcState);
    TakeSquareSizeAsWidth();
    FSevereClimate = false;
}

void TCustomBoxCulvertVariant::LoadLegacyReconstructionRecord(IStream& stream, int32_t subVersion,
                                                              const QString& name, const QString& comments,
                                                              int32_t calcState) {
    TReconstructingCulvertVariant::LoadLegacyReconstructionRecord(stream, subVersion, name, comments,
                                                                  calcState);
    TakeSquareSizeAsWidth();
    FSevereClimate = false;
}

void TCustomBoxCulvertVariant::TakeSquareSizeAsWidth() {
    // The width is saved with the record, whose reader refuses one that is no positive number: an older
    // record whose square size is none is damaged data as well.
    if (!(std::isfinite(FHoleHeight) && FHoleHeight > 0))
        culvertstream::RaiseDamaged();
    FHoleWidth = FHoleHeight;
    auto* box = dynamic_cast<TCustomBoxCulvertConstruction*>(FConstruction);
    if (!box)
        return;
    const THoleHeights heights = box->GetHoleHeightsForWidth(FHoleCount, CulvertPassing(), FHoleWidth,
                                                             CulvertExpense(), FFillHeight, FBasisType);
    // A width the construction offers no height for keeps the stored height.
    if (!heights.empty())
        FHoleHeight = heights.front();
}

// --------------------------------------------------------------------------------------- hydraulics

bool TCustomBoxCulvertVariant::SemiPressure() const {
    const int32_t regime = CulvertPassing();
    if (regime != 0 && regime != 1)
        throw Exception(boxmsg::PassingNotSupported());
    return regime == 1;
}

double TCustomBoxCulvertVariant::DischargePerHole() const {
    return CulvertExpense() / FHoleCount;
}

double TCustomBoxCulvertVariant::FootingLevel(double headLevel, double footingDepth, bool belowFrost) {
    const TCulvert* culvert = GetCulvertObject();
    const double i = GetGradient() / 1000;
    const double depth = footingDepth / std::sqrt(1 + i * i);
    if (!belowFrost)
        return headLevel - depth;
    const double frost = culvert ? culvert->FrostZone() : 0;
    return headLevel - std::max(frost + 0.25, depth);
}

double TCustomBoxCulvertVariant::GetCriticalDepth() {
    if (SemiPressure())
        return 0.643 * GetEffectiveHoleHeight();
    return 0.482 * std::pow(DischargePerHole() / GetHoleWidth(), 2.0 / 3.0);
}

double TCustomBoxCulvertVariant::GetInletDepth() {
    if (SemiPressure())
        return 0.643 * GetEffectiveHoleHeight();
    // The factor follows the culvert's whole discharge, not the discharge per hole.
    return GetCriticalDepth() * (CulvertExpense() < 8.0 ? 0.895 : 0.844);
}

double TCustomBoxCulvertVariant::GetHeadwaterDepth() {
    const double q = DischargePerHole();
    const double b = GetHoleWidth();
    if (SemiPressure()) {
        const double h = GetEffectiveHoleHeight();
        const double area = 0.64 * b * h;
        return q * q / (area * area * 19.6) + 0.78 * h;
    }
    return std::pow(q / (0.36 * b * std::sqrt(19.6)), 2.0 / 3.0);
}

double TCustomBoxCulvertVariant::GetCriticalSlope() {
    if (SemiPressure())
        return 0;
    return CriticalSlopeOfVelocity(GetPipeVelocity());
}

double TCustomBoxCulvertVariant::GetPipeVelocity() {
    const double q = DischargePerHole();
    const double b = GetHoleWidth();
    if (SemiPressure())
        return q / (0.636 * b * GetEffectiveHoleHeight());
    return q / (b * GetInletDepth());
}

double TCustomBoxCulvertVariant::GetOutletVelocity() {
    const bool semi = SemiPressure();
    const double q = DischargePerHole();
    const double b = GetHoleWidth();
    const double h = GetEffectiveHoleHeight();
    const double f = q / (b * h * std::sqrt(9.8 * h));
    const double s = 1 + 2 * std::sqrt(std::fabs(GetGradient()) / 1000);
    double depth;
    if (f <= (semi ? 0.85 : 0.8))
        depth = 0.88 * std::cbrt(1.1 / 9.8) * std::pow(q / b, 2.0 / 3.0);
    else if (semi)
        depth = 0.83 * h * std::pow(f, 0.25) / s;
    else
        depth = 0.88 * h * std::pow(f, 2.0 / 3.0) / s;
    return q / (b * depth);
}

// ------------------------------------------------------------------------------------------ lookups

bool TCustomBoxCulvertVariant::InletHeadAtLeft() {
    return !(GetGradient() > 0);
}

TCulvertSegments TCustomBoxCulvertVariant::LaySections(int32_t mode,
                                                        const std::function<double(int32_t)>& headLength) {
    TCulvertSegments result;
    if (mode < 0)
        return result;
    const double j = GetJointGap();
    TCulvertSegments work;
    switch (mode) {
    case 0:
        work = {{3.02 + j, 0, 0}};
        break;
    case 1:
        work = {{4.03 + j, 0, 0}};
        break;
    case 2:
        work = {{4.03 + j, 0, 0}, {3.02 + j, 0, 0}};
        break;
    default:
        throw Exception(boxmsg::NoSuchLayout());
    }
    // Lays the sections with their joints over L: they must cover more than L - 0.35.
    auto lay = [&](double l) {
        NormalizeSegments(work, j + l, j + l - 0.35, j + l + 1.5);
        double total = 0;
        for (const TCulvertSegment& s : work)
            total += s.Count * s.Length;
        if (!(j + l - 0.35 < total))
            throw Exception(boxmsg::LayoutOutOfRange());
    };
    if (!IsReconstruction()) {
        const double l = GetEndsLength() - headLength(FInletHeadType) -
                         headLength(FOutletHeadType);
        if (!(l > 0))
            throw Exception(boxmsg::CannotComputePipeLength());
        lay(l);
        for (TCulvertSegment s : work) {
            s.Length -= j;
            result.push_back(s);
        }
        return result;
    }
    const bool outletLeft = GetGradient() > 0;
    auto laySide = [&](double l, bool left) {
        if (l > 0)
            lay(l);
        else
            for (TCulvertSegment& s : work)
                s.Count = 0;
        for (TCulvertSegment s : work) {
            s.Length = left ? -(s.Length - j) : s.Length - j;
            result.push_back(s);
        }
    };
    laySide(GetInletLength() - GetLeftKeptLength() -
                headLength(outletLeft ? FOutletHeadType : FInletHeadType),
            true);
    for (TCulvertSegment& s : work)
        s.Count = 0;
    laySide(GetOutletLength() - GetRightKeptLength() -
                headLength(outletLeft ? FInletHeadType : FOutletHeadType),
            false);
    return result;
}

double TCustomBoxCulvertVariant::FillLimit() {
    return std::min(FFillHeight, BoxConstruction().GetMaxFillHeightForHole(FBasisType, FRoadKind,
                                                                          GetHoleWidth(), FHoleHeight));
}

void TCustomBoxCulvertVariant::FindFoundationRecord(TLibraryRow& row) {
    TBoxPath path(GetLookupRoot(), culvertsmsg::BadData());
    path.Fixed(boxguids::Foundations).Foundation(FBasisType);
    const TArray& table = path.Table();
    if (!FindBoxRow(table, {FHoleCount, GetHoleWidth(), FHoleHeight, FillLimit()}, row, nullptr,
                    FillLimitOffset()))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TCustomBoxCulvertVariant::FindPipeRecord(TLibraryRow& row, int32_t branch) {
    TBoxPath path(GetLookupRoot(), culvertsmsg::BadData());
    path.Fixed(boxguids::PipeSections);
    if (branch >= 0)
        path.HeadBranch(branch % 2);
    path.Foundation(FBasisType);
    const TArray& table = path.Table();
    if (!FindBoxRow(table, {FHoleCount, GetHoleWidth(), FHoleHeight, FillLimit()}, row, nullptr,
                    FillLimitOffset()))
        throw Exception(culvertsmsg::RecordNotFound());
}

void TCustomBoxCulvertVariant::FindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill) {
    QString noRow;
    if (!TryFindHeadRecord(row, headType, matchFill, noRow))
        throw Exception(noRow);
}

bool TCustomBoxCulvertVariant::TryFindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill,
                                                 QString& noRow) {
    TBoxPath path(GetLookupRoot(), culvertsmsg::BadData());
    path.Fixed(boxguids::Heads).HeadBranch(headType).Foundation(FBasisType);
    const TArray& table = path.Table();
    std::optional<double> limit;
    if (matchFill)
        limit = FillLimit();
    double lastLimit = 0;
    if (FindBoxRow(table, {FHoleCount, GetHoleWidth(), FHoleHeight, limit}, row, &lastLimit, FillLimitOffset()))
        return true;
    // An empty table has no last row to tell of.
    if (table.RowCount() == 0) {
        noRow = culvertsmsg::BadData();
        return false;
    }
    const double l = limit ? *limit : FillLimit();
    noRow = culvertsmsg::BadData() + FloatToStr(GetHoleWidth()) + QLatin1Char(' ') + QString::number(FHoleCount) +
            QLatin1Char(' ') + FloatToStr(lastLimit - l);
    return false;
}

double TCustomBoxCulvertVariant::HeadValue(int32_t headType, int32_t offset) {
    TLibraryRow row(offset + 8);
    FindHeadRecord(row, headType, true);
    return row.Double(offset);
}

void TCustomBoxCulvertVariant::FindSlopePitchingRecord(TLibraryRow& row, int32_t headType,
                                                       int32_t pitchingType) {
    FindPitchingRow(boxguids::PitchingQuantities, row, headType, pitchingType);
}

void TCustomBoxCulvertVariant::FindChannelPitchingRecord(TLibraryRow& row, int32_t headType,
                                                         int32_t pitchingType) {
    FindPitchingRow(boxguids::PitchingWorks, row, headType, pitchingType);
}

void TCustomBoxCulvertVariant::FindPitchingRow(const QUuid& table, TLibraryRow& row, int32_t headType,
                                               int32_t pitchingType) {
    const QString message = culvertsmsg::BadPitchingType();
    TBoxPath path(GetLookupRoot(), message);
    path.Fixed(boxguids::Pitching).Fixed(table);
    if (pitchingType != 3 && headType >= 0)
        path.HeadBranch(headType % 2);
    path.PitchingType(pitchingType);
    if (!FindBoxRow(path.Table(), {FHoleCount, GetHoleWidth(), FHoleHeight, DischargePerHole()}, row))
        throw Exception(message);
}

void TCustomBoxCulvertVariant::GetSlopePitchingRecord(TLibraryRow& row) {
    const QString message = culvertsmsg::BadPitchingType();
    TBoxPath path(GetLookupRoot(), message);
    path.Fixed(boxguids::Pitching).Fixed(boxguids::PitchingQuantities).Fixed(boxguids::PitchingEnding);
    const TCulvert* culvert = GetCulvertObject();
    const int32_t cohesion = culvert ? culvert->Cohesion() : 0;
    if (cohesion == 0 || cohesion == 1)
        path.Branch(boxguids::Cohesions[cohesion]);
    if (!FindBoxRow(path.Table(), {FHoleCount, GetHoleWidth(), FHoleHeight, DischargePerHole()}, row))
        throw Exception(message);
}

void TCustomBoxCulvertVariant::GetHeadRecordByKind(TLibraryRow& data, int32_t headType, int32_t pitchingType) {
    if (pitchingType < 0 || pitchingType > 3)
        return;
    const TBlocks blocks = PitchingBlocks[pitchingType];
    TLibraryRow row(KeySize + blocks.A + blocks.B);
    FindSlopePitchingRecord(row, headType, pitchingType);
    data.SetBytes(row.Bytes().mid(KeySize, blocks.A));
}

void TCustomBoxCulvertVariant::GetHeadParams(TLibraryRow& data, int32_t headType, int32_t pitchingType) {
    if (pitchingType < 0 || pitchingType > 3)
        return;
    const TBlocks blocks = PitchingBlocks[pitchingType];
    TLibraryRow row(KeySize + blocks.A + blocks.B);
    FindSlopePitchingRecord(row, headType, pitchingType);
    data.SetBytes(row.Bytes().mid(KeySize + blocks.A, blocks.B));
}

double TCustomBoxCulvertVariant::GetChannelPitchingThickness(int32_t type) {
    switch (type) {
    case 0:
    case 1:
        return 0.12;
    case 2:
        return 0.15;
    case 3:
        return QuantityDouble(FOutletHeadType, 3, 68);
    default:
        return 0;
    }
}

// ---------------------------------------------------------------------------------- pitching values

double TCustomBoxCulvertVariant::QuantityDouble(int32_t headType, int32_t pitchingType, int32_t offset) {
    TLibraryRow row(offset + 8);
    FindSlopePitchingRecord(row, headType, pitchingType);
    return row.Double(offset);
}

double TCustomBoxCulvertVariant::ZoneQuantity(std::initializer_list<int32_t> offsets, int32_t headType,
                                              int32_t pitchingType) {
    const int32_t offset = OffsetOf(offsets, pitchingType);
    return offset < 0 ? 0 : QuantityDouble(headType, pitchingType, offset);
}

double TCustomBoxCulvertVariant::GetInChannelPitchingArea() {
    return ZoneQuantity({28, 28, 28, 28}, FInletHeadType, FInChannelPitching);
}

double TCustomBoxCulvertVariant::GetInChannelPitchingLength() {
    return ZoneQuantity({48, 48, 36, 36}, FInletHeadType, FInChannelPitching);
}

double TCustomBoxCulvertVariant::GetInSlopePitchingArea() {
    return ZoneQuantity({68, 76, 44}, FInletHeadType, FInSlopePitching);
}

double TCustomBoxCulvertVariant::GetInSlopePitchingHeight() {
    // Slopes have pitching of types 0 to 2 only.
    if (FInSlopePitching < 0 || FInSlopePitching > 2)
        return 0;
    return std::max(ZoneQuantity({96, 112, 60}, FInletHeadType, FInSlopePitching), GetHeadwaterDepth() + 0.25);
}

double TCustomBoxCulvertVariant::GetOutChannelPitchingArea() {
    return ZoneQuantity({104, 120, 68, 44}, FOutletHeadType, FOutChannelPitching);
}

double TCustomBoxCulvertVariant::GetOutChannelPitchingLength() {
    return ZoneQuantity({124, 140, 76, 52}, FOutletHeadType, FOutChannelPitching);
}

double TCustomBoxCulvertVariant::GetOutChannelPitchingQuantity() {
    return ZoneQuantity({132, 148, 84, 60}, FOutletHeadType, FOutChannelPitching);
}

double TCustomBoxCulvertVariant::GetOutSlopePitchingArea() {
    return ZoneQuantity({152, 168, 92}, FInletHeadType, FOutSlopePitching);
}

double TCustomBoxCulvertVariant::GetOutSlopePitchingHeight() {
    return ZoneQuantity({180, 204, 108}, FInletHeadType, FOutSlopePitching);
}

namespace {

// The count (int32) and size (double) at Offset of the out-channel type's row; 0 and 0 without one.
void ReadPair(TCustomBoxCulvertVariant& v, int32_t offset, int32_t headType, int32_t type, int32_t& count,
              double& size) {
    count = 0;
    size = 0;
    if (offset < 0)
        return;
    TLibraryRow row(offset + 12);
    v.FindSlopePitchingRecord(row, headType, type);
    count = row.Int32(offset);
    size = row.Double(offset + 4);
}

// The double at Offset of the pitching-ending row; 0 without an out-channel pitching.
double EndingDouble(TCustomBoxCulvertVariant& v, int32_t offset) {
    if (v.OutChannelPitching() < 0)
        return 0;
    TLibraryRow row(offset + 8);
    v.GetSlopePitchingRecord(row);
    return row.Double(offset);
}

} // namespace

void TCustomBoxCulvertVariant::GetOutChannelRecord(int32_t& count, double& size) {
    ReadPair(*this, OffsetOf({112, 156}, FOutChannelPitching), FInletHeadType, FOutChannelPitching, count, size);
}

void TCustomBoxCulvertVariant::GetOutChannelRecordB(int32_t& count, double& size) {
    ReadPair(*this, OffsetOf({140, 128}, FOutChannelPitching), FInletHeadType, FOutChannelPitching, count, size);
}

double TCustomBoxCulvertVariant::GetEndingQuantityA() {
    return EndingDouble(*this, 28);
}

double TCustomBoxCulvertVariant::GetEndingQuantityB() {
    return EndingDouble(*this, 36);
}

double TCustomBoxCulvertVariant::GetEndingQuantityC() {
    return EndingDouble(*this, 44);
}

// ------------------------------------------------------------------------------------------ warnings

int32_t TCustomBoxCulvertVariant::CheckWarnings(QStringList& lines) {
    const TCulvertPrecisions& precisions = CulvertPrecisions();
    const QString prefix = culvertsmsg::WarningPrefix();
    const double distEps = PrecisionTolerance(precisions.DistPrec);
    const double elevEps = PrecisionTolerance(precisions.ElevPrec);
    const qsizetype before = lines.size();
    const double g = GetGradient();

    // 1. The slope against the construction's range.
    if (FConstruction) {
        const double gradeEps = PrecisionTolerance(precisions.GradePrec);
        if (CompareValue(std::fabs(g), FConstruction->GetMinGradient(), gradeEps) < 0 ||
            CompareValue(std::fabs(g), FConstruction->GetMaxGradient(), gradeEps) > 0)
            lines.append(culvertsmsg::CheckGradientOutOfNorm());
    }

    // 2. The foundation against the ground at the axis. Without a ground point at the axis there is
    // nothing to measure it against (the culvert's own check reports its section): only this step is
    // left out.
    TCulvert* culvert = GetCulvertObject();
    if (!culvert)
        return int32_t(lines.size() - before);
    std::optional<double> groundLevel;
    const TSection& ground = culvert->EgSection();
    for (int32_t i = 0; i < ground.RowCount() && !groundLevel; ++i) {
        const TSectionRec p = ground.GetPoint(i);
        if (std::fabs(p.X) <= 0.001)
            groundLevel = p.Y;
    }
    const bool variantErrors = HasErrors();
    if (groundLevel && !variantErrors && GetFoundationBottomLevel() > *groundLevel)
        lines.append(culvertsmsg::CheckFoundationAboveGround());

    // 3. The hole size.
    {
        static constexpr double StandardSizes[] = {0.5, 0.75, 0.8, 1.0, 1.2, 1.25, 1.4, 1.5,
                                                   1.6, 1.8,  2.0, 2.2, 2.5, 3.0,  3.5, 4.0,
                                                   4.5, 5.0,  5.5, 6.0, 6.5, 7.0,  7.5, 8.0};
        const double h = FHoleHeight;
        if (CompareValue(h, 0.5, distEps) == 0)
            lines.append(culvertsmsg::CheckHole050());
        else if (CompareValue(h, 0.75, distEps) == 0)
            lines.append(prefix + Format(culvertsmsg::CheckHole075(), {precisions.DistPrec, 15.0}));
        else if (CompareValue(h, 1.0, distEps) <= 0 && CompareValue(GetEndsLength(), 20.0, distEps) > 0)
            lines.append(prefix + Format(culvertsmsg::CheckHoleLongPipe(),
                                         {precisions.DistPrec, 20.0, precisions.DistPrec, 30.0}));
        else if (std::find(std::begin(StandardSizes), std::end(StandardSizes), h) == std::end(StandardSizes))
            lines.append(culvertsmsg::CheckHoleNonStandard());
    }

    // 4. The practical length.
    if (FConstruction && FCalcState > 0) {
        const double extra = GetTotalLength() - GetEndsLength();
        if (CompareValue(extra, 1.5, distEps) >= 0)
            lines.append(prefix + Format(culvertsmsg::CheckExtraLength(), {precisions.DistPrec, extra}));
    }

    if (!culvert->HasErrors() && !variantErrors) {
        // 5. The height of the slope pitching at both ends: where the line of its top meets the slope.
        const double s = g / 1000;
        auto pitchingTop = [&](const TSegment2D& line, double height) {
            const double x1 = line.P1.X, y1 = line.P1.Y, x2 = line.P2.X, y2 = line.P2.Y;
            const double y0 = GetChannel() + height / std::sqrt(s * s + 1);
            const double d = s * (x2 - x1) - y2 + y1;
            const double x = std::fabs(d) > 0.001 ? ((x1 - x2) * (y0 - y1) + (y1 - y2) * x1) / d : x1;
            return TCadPos{x, x * s + y0};
        };
        const TSegment2D left = GetInletSlope();
        if (!(left.P1 == left.P2)) {
            const TCadPos top = pitchingTop(left, g > 0 ? GetOutSlopePitchingHeight() : GetInSlopePitchingHeight());
            if (CompareValue(top.Y, left.P2.Y, elevEps) > 0 || CompareValue(top.X, left.P2.X, elevEps) > 0)
                lines.append(prefix + Format(culvertsmsg::CheckLeftPitching(),
                                             {precisions.CoordPrec, std::max(top.X - left.P2.X, 0.0),
                                              precisions.CoordPrec, std::max(top.Y - left.P2.Y, 0.0)}));
        }
        const TSegment2D right = GetOutletSlope();
        if (!(right.P1 == right.P2)) {
            const TCadPos top = pitchingTop(right, g > 0 ? GetInSlopePitchingHeight() : GetOutSlopePitchingHeight());
            if (CompareValue(top.Y, right.P2.Y, elevEps) > 0 || CompareValue(top.X, right.P2.X, elevEps) < 0)
                lines.append(prefix + Format(culvertsmsg::CheckRightPitching(),
                                             {precisions.CoordPrec, std::max(right.P2.X - top.X, 0.0),
                                              precisions.CoordPrec, std::max(top.Y - right.P2.Y, 0.0)}));
        }

        // 6. The soil cover over the pipe.
        const double cover = GetSoilCover();
        const double z = GetChannel();
        if (cover > -elevEps) {
            auto channelText = [&](double level) {
                return Format(culvertsmsg::CheckSoilCoverChannel(), {precisions.ElevPrec, level});
            };
            if (0.2 - cover > elevEps)
                lines.append(prefix + Format(culvertsmsg::CheckSoilCoverTwoLimits(),
                                             {precisions.DistPrec, 0.5, channelText(z - 0.5 + cover),
                                              precisions.DistPrec, 0.2, channelText(z - 0.2 + cover)}));
            else if (0.5 - cover > elevEps)
                lines.append(prefix + Format(culvertsmsg::CheckSoilCoverOneLimit(),
                                             {precisions.DistPrec, 0.5, channelText(z - (0.5 - cover))}));
        }
    }

    // 7. The fill height over the construction's limit for the hole.
    if (FConstruction && GetHoleWidth() > 0 && FHoleHeight > 0) {
        const double z = GetChannel();
        const double excess = CulvertFillHeight(z) - BoxConstruction().GetMaxFillHeightForHole(
                                                         FBasisType, FRoadKind, GetHoleWidth(), FHoleHeight);
        if (excess > elevEps)
            lines.append(prefix + Format(culvertsmsg::CheckFillTooHigh(),
                                         {FConstruction->GetName(), precisions.DistPrec, z + excess}));
    }
    return int32_t(lines.size() - before);
}

// ------------------------------------------------------------------------------------ pitching works

void TCustomBoxCulvertVariant::PutSlopePlatesP1(char* record, bool inletZone) {
    const int32_t at = inletZone ? 152 : 400;
    const bool side = inletZone == (GetGradient() > 0);
    // The concrete the plan fills in beside the plates and beyond the head is pitching of the zone too:
    // its area is the zone's with the plates', its volume the thickness the plan's callout gives it; the
    // crushed stone and the geotextile lie under the plates.
    const TP1SlopeCover cover = P1SlopeCover(*this, side);
    const double area = cover.PlatesArea();
    qToLittleEndian<double>(cover.Area(), record + at);
    qToLittleEndian<double>(cover.FillingConcrete(), record + at + 8);
    qToLittleEndian<int32_t>(int32_t(std::min<int64_t>(cover.Plates, INT32_MAX)), record + at + 16);
    qToLittleEndian<double>(area * GetChannelPitchingThickness(1), record + at + 20);
    qToLittleEndian<double>(area * 0.1, record + at + 92);
    qToLittleEndian<double>(area, record + at + 116);
}

void TCustomBoxCulvertVariant::FillPitchingWorks(TArray& data) {
    data.Clear();
    if (data.RecSize() < PitchingWorksRecordSize)
        throw Exception(culvertsmsg::BadData());
    // Without rows of ГП plates in the channels a kind's table stays empty for them; on its slopes they
    // copy nothing.
    const bool platesEverywhere = CopiesPlatesGpInEveryZone();
    if (!platesEverywhere && (FInChannelPitching == 2 || FOutChannelPitching == 2))
        return;
    TWorksRecord record;

    // Copies a zone's row of its pitching type (the inlet head type as branch in every zone).
    auto copyZone = [&](const TZoneCopies (&copies)[4], int32_t type) {
        if (type < 0 || type > 3 || copies[type].Copies.empty() || (type == 2 && !platesEverywhere))
            return;
        TLibraryRow row(copies[type].Needed);
        FindChannelPitchingRecord(row, FInletHeadType, type);
        for (const TCopy& c : copies[type].Copies) {
            if (c.Count > 0)
                record.Copy(c.To, row, c.From, c.Count);
            else
                record.SetDouble(c.To, (c.Count == -2 ? 2.0 : 1.0) * row.Double(c.From));
        }
    };
    copyZone(InChannelCopies, FInChannelPitching);
    copyZone(InSlopeCopies, FInSlopePitching);
    copyZone(OutChannelCopies, FOutChannelPitching);
    copyZone(OutSlopeCopies, FOutSlopePitching);

    const TCulvert* culvert = GetCulvertObject();
    const double angle = (culvert ? culvert->Angle() : 90.0) * std::numbers::pi / 180;
    const double sine = std::fabs(std::sin(angle));
    const double k = 1 / sine - 1;
    const bool rising = GetGradient() > 0;

    // Scales the positions of a slope block and its count by the ratio of its corrected area.
    auto scaleBlock = [&](double ratio, std::initializer_list<int32_t> positions, int32_t countAt) {
        if (!(std::fabs(ratio - 1) > 0.001))
            return;
        for (int32_t at : positions)
            record.SetDouble(at, record.Double(at) * ratio);
        record.SetInt(countAt, int32_t(Round(record.Int(countAt) * ratio)));
    };
    auto steepnessFactor = [&](const TSegment2D& line) {
        const double m = SlopeSteepness(line);
        return CompareValue(m, 2.0 / 3.0, 0.001) < 0 ? 0.56 * std::sqrt(m * m + 1) : 1.0;
    };

    // П1 plates on a slope: the plates the plan lays there (its rows count plates of 1.0 m over the
    // band's area).
    if (FInSlopePitching == 1)
        PutSlopePlatesP1(record.Data(), true);
    if (FOutSlopePitching == 1)
        PutSlopePlatesP1(record.Data(), false);

    // 6. The inlet slope: the skew crossing, the headwater above the reference height, the steepness.
    if (record.Double(152) > 0.001 && FInSlopePitching != 1) {
        const double a = record.Double(152);
        const double s = GetInSlopePitchingArea();
        const double l = GetInChannelPitchingLength();
        const double hw = GetHeadwaterDepth();
        const double v = ZoneQuantity({88, 112, 52}, FInletHeadType, FInSlopePitching);
        double area;
        if (CompareValue(hw, v, 0.001) > 0)
            area = a + k * (hw - v + 0.25) * s + (hw - v + 0.25) * 0.9 * (s / sine + l - 1.09 * (hw + 0.25));
        else
            area = a + k * 0.5 * s;
        area *= steepnessFactor(rising ? GetOutletSlope() : GetInletSlope());
        record.SetDouble(152, area);
        scaleBlock(area / a, {160, 172, 244, 252, 260, 268}, 168);
    }
    // 7. The outlet slope: the skew crossing and the steepness.
    if (record.Double(400) > 0.001 && FOutSlopePitching != 1) {
        const double b = record.Double(400);
        double area = b + k * 0.5 * GetOutSlopePitchingArea();
        area *= steepnessFactor(rising ? GetInletSlope() : GetOutletSlope());
        record.SetDouble(400, area);
        scaleBlock(area / b, {408, 420, 492, 500, 508, 516}, 416);
    }

    // ГП plates on a slope: the blocks the plan lays there up the design's slope (its rows hold none),
    // squares of 2.4 m and single plates of 1.2 m, each with its count, concrete, the crushed stone 0.1 m
    // under it and its mass at 2.5 t/m3.
    auto slopeBlocks = [&](int32_t type, bool inletZone, int32_t at) {
        if (type != 2 || !platesEverywhere)
            return;
        const TGpBlockCount blocks = GpSlopeBlocks(*this, inletZone == rising);
        for (const auto& [count, size] : {std::pair{blocks.Big, 2.4}, std::pair{blocks.Small, 1.2}}) {
            const double area = double(count) * size * size;
            record.SetInt(at, int32_t(count));
            record.SetDouble(at + 4, area * GetChannelPitchingThickness(2));
            record.SetDouble(at + 12, area * 0.1);
            record.SetDouble(at + 20, 2.5 * area * GetChannelPitchingThickness(2));
            at += 28;
        }
    };
    slopeBlocks(FInSlopePitching, true, 188);
    slopeBlocks(FOutSlopePitching, false, 436);

    // 8. The crushed stone the long section draws under a rock-fill channel, then the totals.
    SetRockFillBases(*this, record.Data());
    SumPitchingWorksTotals(record.Data(), FInChannelPitching, FOutChannelPitching);

    // 9. The ending of a monolithic or plate outlet channel.
    if (FOutChannelPitching == 0 || FOutChannelPitching == 1) {
        TLibraryRow ending(52);
        GetSlopePitchingRecord(ending);
        TLibraryRow layers(56);
        GetPitchingThickness(layers, FOutChannelPitching, ending.Double(28));
        const double n = ending.Double(44);
        const double e36 = ending.Double(36);
        record.SetDouble(628, layers.Double(8) * n);
        record.SetDouble(636, layers.Double(24) * n);
        // The rock the trench drawn beyond the channel holds.
        record.SetDouble(644, EndingTrenchRock(n, ending.Double(28), e36));
        record.SetDouble(652, layers.Double(32) * n);
        record.SetDouble(660, layers.Double(40) * n);
        record.SetDouble(684, record.Double(660));
        record.SetDouble(692, layers.Double(48) * n);
        record.SetDouble(700, layers.Double(16) * n);
    }

    QByteArray row(data.RecSize(), '\0');
    std::memcpy(row.data(), record.Data(), size_t(PitchingWorksRecordSize));
    data.Add(row.constData());
}
