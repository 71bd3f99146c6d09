// The variant of the box culvert of series 179_94: wall type, lookups, hydraulics, heads, layout and record.
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"

#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/BoxCulvertMessages.h"
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"
#include "culverts/box179/Box179Guids.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsRecordStreams.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

// Applies to widths and heights in metres and also to the fill limit, so a row whose limit falls
// short by up to 0.001 is still accepted.
constexpr double RowTolerance = 0.001;

// Block fields read here.
constexpr int32_t StructureHeight = 8;
constexpr int32_t HeadLength = 24;
constexpr int32_t SideSpread = 32;
constexpr int32_t FootingTerm = 72;

// The table of a node; "Неверно заданы данные" for a missing node or a node without one.
const TArray& TableOf(const TNode* node) {
    const TArray* table = node ? node->GetTable() : nullptr;
    if (!table)
        throw Exception(culvertsmsg::BadData());
    return *table;
}

// A head-type branch below Node: the child of branch 0 or 1, else the node itself.
const TNode* HeadBranch(const TNode* node, int32_t code) {
    if (code == 0 || code == 1)
        if (const TNode* child = node->FindChild(boxguids::Branches[code]))
            return child;
    return node;
}

// The first row of Table with the hole's key and (when Least is given) a fill limit of at least Least
// less the tolerance, copied into Row. Rows shorter than the key or the bytes Row needs raise
// "Неверно заданы данные". LastLimit receives the limit of the last row examined.
bool FindRow(const TArray& table, int32_t holes, double width, double height, std::optional<double> least,
             TLibraryRow& row, double& lastLimit) {
    // Has to come before any row is read: the fixed offsets below and the caller's fields would
    // otherwise run past the end of a short record.
    if (table.RecSize() < std::max(TCustomBoxCulvertVariant::KeySize, row.Needed()))
        throw Exception(culvertsmsg::BadData());
    // Each record starts with a little-endian key: the hole count as an int32 at byte 0, then
    // doubles for width at 4, height at 12 and fill limit at 20.
    std::vector<char> bytes(size_t(table.RecSize()));
    for (int32_t i = 0; i < table.RowCount(); ++i) {
        table.GetRecord(i, bytes.data());
        // Set before the key is compared, so after a failed search it holds the limit of the
        // table's last row, whatever hole that row is for. An empty table leaves the caller's
        // value.
        lastLimit = qFromLittleEndian<double>(bytes.data() + 20);
        if (qFromLittleEndian<int32_t>(bytes.data()) != holes ||
            !(std::fabs(qFromLittleEndian<double>(bytes.data() + 4) - width) <= RowTolerance) ||
            !(std::fabs(qFromLittleEndian<double>(bytes.data() + 12) - height) <= RowTolerance))
            continue;
        // The first sufficient row wins, not the closest one, so row order matters: with limits 5,
        // 10 and 20 in that order and a required 8, the row for 10 is taken.
        if (least && !(lastLimit >= *least - RowTolerance))
            continue;
        row.SetBytes(QByteArray(bytes.data(), qsizetype(bytes.size())));
        return true;
    }
    return false;
}

} // namespace

// ---------------------------------------------------------------------------------------- wall type

bool TBoxCulvertVariant179_94::GetMonolithic() {
    return FMonolithic;
}

// Every library lookup starts from the wall type's root, so results worked out for the other type
// no longer apply and the calculation state is reset.
void TBoxCulvertVariant179_94::SetMonolithic(bool value) {
    FMonolithic = value;
    SetCalcState(0);
}

// ------------------------------------------------------------------------------------------ lookups

const TCulvertsConstructionLibraryNode& TBoxCulvertVariant179_94::WallRoot() {
    // Both wall types keep their foundations, pipe sections and heads below their own root;
    // choosing it here switches all the lookups that follow.
    const TNode* root =
        BoxConstruction().FindChild(FMonolithic ? box179guids::MonolithicRoot : box179guids::PrecastRoot);
    if (!root)
        throw Exception(culvertsmsg::BadData());
    return *root;
}

void TBoxCulvertVariant179_94::FindFoundationRecord(TLibraryRow& row) {
    const TArray& table = TableOf(WallRoot().FindChild(boxguids::Foundations));
    double last = 0;
    if (!FindRow(table, FHoleCount, GetHoleWidth(), FHoleHeight, FillLimit(), row, last))
        throw Exception(culvertsmsg::RecordNotFound());
}

// A branch other than 0 or 1, or one without a child node, reads the table of the sections node
// itself.
void TBoxCulvertVariant179_94::FindPipeRecord(TLibraryRow& row, int32_t branch) {
    const TNode* sections = WallRoot().FindChild(boxguids::PipeSections);
    if (!sections)
        throw Exception(culvertsmsg::BadData());
    const TArray& table = TableOf(HeadBranch(sections, branch));
    double last = 0;
    if (!FindRow(table, FHoleCount, GetHoleWidth(), FHoleHeight, FillLimit(), row, last))
        throw Exception(culvertsmsg::RecordNotFound());
}

// Without matchFill the first row for the hole is taken whatever its fill limit.
void TBoxCulvertVariant179_94::FindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill) {
    const TNode* heads = WallRoot().FindChild(boxguids::Heads);
    if (!heads)
        throw Exception(culvertsmsg::BadData());
    const TArray& table = TableOf(HeadBranch(heads, headType));
    const double l = matchFill ? FillLimit() : 0.0;
    double last = 0;
    if (FindRow(table, FHoleCount, GetHoleWidth(), FHoleHeight, matchFill ? std::optional<double>(l) : std::nullopt,
                row, last))
        return;
    // The last number is the last row's limit less the required fill: a limit of 10 against a fill
    // of 12 ends the text with -2. When the fill is not matched, l is 0 and the limit itself is
    // shown.
    throw Exception(culvertsmsg::BadData() + QLatin1Char(' ') + QString::number(FHoleCount) + QLatin1Char('x') +
                    FloatToStr(GetHoleWidth()) + QLatin1Char('x') + FloatToStr(FHoleHeight) + QLatin1Char(' ') +
                    FloatToStr(last - l));
}

// --------------------------------------------------------------------------------------- hydraulics

double TBoxCulvertVariant179_94::GetCriticalDepth() {
    // Works on the discharge per metre of width: 12 m³/s through a 3.0 m hole gives qb = 4 and a
    // depth of about 1.22 m.
    const double qb = DischargePerHole() / GetHoleWidth();
    return std::cbrt(1.1 * qb * qb / 9.8);
}

double TBoxCulvertVariant179_94::GetInletDepth() {
    const double q = DischargePerHole();
    const double b = GetHoleWidth();
    const double h = FHoleHeight;
    // A dimensionless discharge that decides which formula applies. For 12 m³/s in a hole 3.0 by
    // 2.0 m it is about 0.45.
    const double f = q / (b * h * std::sqrt(9.8 * h));
    // The gradient is in thousandths: 10 gives 1 + 2 * 0.1 = 1.2. The absolute value keeps the
    // root real for a reverse slope.
    const double divisor = 1 + 2 * std::sqrt(std::fabs(GetGradient()) / 1000);
    // Up to f = 0.801 the depth follows the critical depth and the regime is not consulted; the
    // example above gives 0.88 * 1.22 / 1.2, about 0.89 m. Beyond that the regime selects the
    // formula, and an unknown one gives 0, which GetOutletVelocity turns into an exception.
    if (f - 0.8 <= 0.001)
        return 0.88 * GetCriticalDepth() / divisor;
    switch (CulvertPassing()) {
    case 0:
        return 0.88 * h * std::pow(f, 0.667) / divisor;
    case 1:
        return 0.83 * h * std::pow(f, 0.25) / divisor;
    default:
        return 0;
    }
}

double TBoxCulvertVariant179_94::GetHeadwaterDepth() {
    const double q = DischargePerHole();
    const double b = GetHoleWidth();
    // Semi-pressure flow adds a velocity term to 0.78 of the hole height: 24 m³/s in a hole 3.0 by
    // 2.0 m gives about 1.99 + 1.56 = 3.55 m. Otherwise the weir relation is solved for depth and
    // the hole height plays no part: 12 m³/s over 3.0 m gives about 1.85 m.
    if (SemiPressure()) {
        const double h = FHoleHeight;
        const double area = 0.64 * b * h;
        return q * q / (area * area * 19.6) + 0.78 * h;
    }
    return std::pow(q / (0.36 * b * std::sqrt(19.6)), 2.0 / 3.0);
}

double TBoxCulvertVariant179_94::GetPipeVelocity() {
    // Assumes the whole hole section is filled, unlike GetOutletVelocity, which divides by the
    // smaller contracted depth: 2 m/s against roughly 4.5 m/s for 12 m³/s in a hole 3.0 by 2.0 m
    // at gradient 10.
    return DischargePerHole() / (GetHoleWidth() * FHoleHeight);
}

double TBoxCulvertVariant179_94::GetOutletVelocity() {
    const double depth = GetInletDepth();
    // Only a regime the series does not offer gives no contracted depth.
    if (depth == 0)
        throw Exception(boxmsg::PassingNotSupported());
    return DischargePerHole() / (GetHoleWidth() * depth);
}

// ------------------------------------------------------------------------------ foundation and heads

int32_t TBoxCulvertVariant179_94::HeadRecordSize() {
    // Must follow the same flag as WallRoot, because the record length fixes where the head block
    // lies.
    return FMonolithic ? MonolithicHeadSize : PrecastHeadSize;
}

double TBoxCulvertVariant179_94::HeadBlockValue(int32_t headType, int32_t offset) {
    // The head block closes the record, so its start is counted back from the end and one set of
    // offsets serves both wall types. Each call repeats the table search, and its exceptions reach
    // every getter built on it.
    const int32_t block = HeadRecordSize() - HeadBlockSize;
    TLibraryRow row(HeadRecordSize());
    FindHeadRecord(row, headType, true);
    return row.Metres(block + offset);
}

double TBoxCulvertVariant179_94::GetFoundationDepth() {
    // The field lies 16 bytes ahead of the head block. It is read from the row of head type 0,
    // whichever heads the variant has.
    const int32_t at = HeadRecordSize() - HeadBlockSize - 16;
    TLibraryRow row(HeadRecordSize());
    FindHeadRecord(row, 0, true);
    return row.Metres(at) + 0.37 + 0.1;
}

double TBoxCulvertVariant179_94::GetHeadSetbackForType(int32_t headType) {
    return HeadBlockValue(headType, HeadLength);
}

double TBoxCulvertVariant179_94::GetHeadLengthForType(int32_t headType) {
    // With a joint gap of 0.03 m and a head field of 2.00 m this comes to 5.07 m.
    return GetJointGap() + 3.02 + 0.02 + GetHeadSetbackForType(headType);
}

double TBoxCulvertVariant179_94::GetInletHeadWidth() {
    // Two 3.0 m holes with a side spread of 1.2 m give 6 + 2.4 + 0.65 = 9.05 m; the 0.65 is added
    // once between neighbouring holes and drops out for a single one.
    return GetHoleWidth() * FHoleCount + 2 * HeadBlockValue(FInletHeadType, SideSpread) + (FHoleCount - 1) * 0.65;
}

double TBoxCulvertVariant179_94::GetOutletHeadWidth() {
    return GetHoleWidth() * FHoleCount + 2 * HeadBlockValue(FOutletHeadType, SideSpread) + (FHoleCount - 1) * 0.65;
}

double TBoxCulvertVariant179_94::GetInletHeadLength() {
    return GetHeadLengthForType(FInletHeadType);
}

double TBoxCulvertVariant179_94::GetOutletHeadLength() {
    return GetHeadLengthForType(FOutletHeadType);
}

double TBoxCulvertVariant179_94::GetInletHeadSetback() {
    return GetHeadSetbackForType(FInletHeadType) + 0.02;
}

double TBoxCulvertVariant179_94::GetOutletHeadSetback() {
    return GetHeadSetbackForType(FOutletHeadType) + 0.02;
}

double TBoxCulvertVariant179_94::GetHeadSetback() {
    // The bare value for the inlet head, without the 0.02 that GetInletHeadSetback adds.
    return GetHeadSetbackForType(FInletHeadType);
}

double TBoxCulvertVariant179_94::GetInletStructureHeight() {
    return HeadBlockValue(FInletHeadType, StructureHeight);
}

double TBoxCulvertVariant179_94::GetOutletStructureHeight() {
    return HeadBlockValue(FOutletHeadType, StructureHeight);
}

double TBoxCulvertVariant179_94::GetInletFootingLength() {
    return HeadBlockValue(FInletHeadType, FootingTerm) + (FBasisType == 4 ? 3.29 : 3.07);
}

double TBoxCulvertVariant179_94::GetOutletFootingLength() {
    return HeadBlockValue(FOutletHeadType, FootingTerm) + (FBasisType == 4 ? 3.29 : 3.07);
}

double TBoxCulvertVariant179_94::OverallWidth(int32_t headType) {
    const double s = HeadBlockValue(headType, SideSpread);
    const double lh = HeadBlockValue(headType, HeadLength);
    // The head length is a divisor: a row without one cannot give a width.
    if (!(lh > 0))
        throw Exception(culvertsmsg::BadData());
    // The ratio is the tangent of the side's angle, so the last term is 0.6 times its cosine. A
    // spread of 1.5 over a length of 2.0 gives 0.75 and 0.6 / 1.25 = 0.48; two 3.0 m holes then
    // make 6 + 0.65 + 0.48 = 7.13 m.
    const double ratio = s / lh;
    return GetHoleWidth() * FHoleCount + 0.65 * (FHoleCount - 1) + 0.6 / std::sqrt(1 + ratio * ratio);
}

double TBoxCulvertVariant179_94::GetInletOverallWidth() {
    return OverallWidth(FInletHeadType);
}

double TBoxCulvertVariant179_94::GetOutletOverallWidth() {
    return OverallWidth(FOutletHeadType);
}

QString TBoxCulvertVariant179_94::GetWorksQuantitiesTemplate() {
    // Wall type and reconstruction together select one of four templates, for example
    // BoxCulvert179_94MonolitEffortReconstruct.htf.
    QString name = FMonolithic ? QStringLiteral("BoxCulvert179_94MonolitEffort")
                               : QStringLiteral("BoxCulvert179_94CombinedEffort");
    if (IsReconstruction())
        name += QStringLiteral("Reconstruct");
    return IncludePathDelimiterW(GetHatsDir()) + name + QStringLiteral(".htf");
}

// ------------------------------------------------------------------------------------------- layout

TCulvertSegments TBoxCulvertVariant179_94::LayoutSections(int32_t mode) {
    TCulvertSegments result;
    // A negative mode means the user has to choose; if the question is dismissed, the empty list
    // is returned and nothing is laid out.
    if (mode < 0) {
        const std::optional<int32_t> answer =
            AskCulvertLayout(CulvertLayoutQuestion(*this, boxlayout::Family, boxlayout::Plain));
        if (!answer)
            return result;
        mode = *answer;
    }
    return LaySections(mode, [this](int32_t type) { return GetHeadLengthForType(type); });
}

// -------------------------------------------------------------------------------------- stored form

void TBoxCulvertVariant179_94::SaveToStream(IStream& stream, int32_t version) {
    TCustomBoxCulvertVariant::SaveToStream(stream, version);
    // The wall byte follows the common record, and LoadFromStream reads it back from the same
    // place.
    WriteIStreamByte(stream, FMonolithic ? 1 : 0);
}

void TBoxCulvertVariant179_94::LoadFromStream(IStream& stream) {
    // The construction GUID the culvert loader has just read precedes the record.
    stream.Seek(-16, 1);
    const QUuid stored = culvertstream::ReadGuid(stream);
    const int32_t version = ReadIStreamInt32(stream);
    // The version is only peeked at; LoadBoxRecord needs the stream back at the start of the
    // record.
    stream.Seek(-4, 1);
    LoadBoxRecord(stream);
    // A record stored under another GUID is not read for a wall byte, which would consume data
    // that follows it. FMonolithic keeps its value, and the registered SetMonolithic step can set
    // it.
    if (stored != boxguids::BoxCulvertConstruction179_94)
        return;
    // Version 7 has one more byte ahead of the wall byte; it is read and dropped to keep the
    // position right.
    if (version == 7)
        ReadIStreamByte(stream);
    FMonolithic = ReadIStreamByte(stream) != 0;
}

// ------------------------------------------------------------------------------------ wall dispatch

void TBoxCulvertVariant179_94::FillWorksQuantities(TArray& data) {
    if (GetMonolithic())
        FillWorksQuantitiesMonolithic(data);
    else
        FillWorksQuantitiesPrecast(data);
}

// Split by wall type just as FillWorksQuantities is, so a change to the specification of one type
// leaves the other untouched.
void TBoxCulvertVariant179_94::FillBlockSpecification(TArray& data) {
    if (GetMonolithic())
        FillBlockSpecificationMonolithic(data);
    else
        FillBlockSpecificationPrecast(data);
}
