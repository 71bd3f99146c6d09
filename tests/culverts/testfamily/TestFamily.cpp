/*
 * Supplies a small culvert family for tests: a plain and a reconstructing construction, their
 * variants, and a library loaded from a file. The constructions answer size, fill and discharge
 * queries from three fixed tables, and NewVariant makes the variant that belongs to each. A
 * variant's LayoutSections decides the pipe sections, and in the plain variant the block and works
 * tables are then computed from Segments(). Registration comes first: LoadLibrary registers the
 * family before it parses the stream, and UnregisterTestFamily takes it out again.
 */
#include "culverts/testfamily/TestFamily.h"

#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

#include <QFile>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The three tables run in parallel: index 1 means a diameter of 1.5 with a fill limit of 8.0 and a
// base discharge of 3.5. A new size needs an entry in each, plus the count of 3 and the index
// checks below.
constexpr double Diameters[3] = {1.0, 1.5, 2.0};
constexpr double FillHeights[3] = {6.0, 8.0, 10.0};
constexpr double Discharges[3] = {1.5, 3.5, 6.0};

} // namespace

namespace testfamily {

void RegisterTestFamily() {
    // Both GUIDs produce the same class; the GUID handed to the constructor is what tells the two
    // constructions apart.
    for (const QUuid& guid : {ConstructionGuid, BareConstructionGuid})
        RegisterCulvertConstruction(
            guid, [](const QUuid& g) { return std::make_unique<TTestCulvertConstruction>(g); });
    RegisterCulvertConstruction(ReconstructingConstructionGuid, [](const QUuid& g) {
        return std::make_unique<TTestReconstructingConstruction>(g);
    });
}

// Mirrors RegisterTestFamily GUID by GUID, so one added there needs its line here or it stays
// registered after the test.
void UnregisterTestFamily() {
    UnregisterCulvertConstruction(ConstructionGuid);
    UnregisterCulvertConstruction(BareConstructionGuid);
    UnregisterCulvertConstruction(ReconstructingConstructionGuid);
}

QString LibraryFile() {
    return QStringLiteral(VELTA_TEST_FAMILY_LIBRARY);
}

// The family stays registered after the return, and also when the file cannot be opened, because
// registration precedes that check. The caller ends with UnregisterTestFamily.
std::unique_ptr<TCulvertConstructions> LoadLibrary() {
    RegisterTestFamily();
    QFile file(LibraryFile());
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(LibraryFile() + QStringLiteral(": cannot be read"));
    const QByteArray bytes = file.readAll();
    auto library = std::make_unique<TCulvertConstructions>();
    TMemoryIStream stream(bytes);
    library->LoadFromStream(stream);
    return library;
}

} // namespace testfamily

// ------------------------------------------------------------------------------------- construction

template <typename TBase> int32_t TTestConstructionRules<TBase>::GetDiameterCount(uint8_t, bool) {
    return 3;
}

template <typename TBase> double TTestConstructionRules<TBase>::GetDiameter(int32_t index, uint8_t, bool) {
    if (index < 0 || index > 2)
        throw Exception(QStringLiteral("No diameter %1").arg(index));
    return Diameters[index];
}

template <typename TBase>
double TTestConstructionRules<TBase>::GetMaxFillHeightByIndex(int32_t index, int32_t, uint8_t roadKind,
                                                              bool) {
    if (index < 0 || index > 2)
        throw Exception(QStringLiteral("No diameter %1").arg(index));
    // The road kind is subtracted as a plain number: index 1 with road kind 1 allows 8.0 - 1 =
    // 7.0.
    return FillHeights[index] - roadKind;
}

template <typename TBase>
double TTestConstructionRules<TBase>::GetMaxDischargeByIndex(int32_t passing, int32_t headType, int32_t index,
                                                             uint8_t, bool) {
    if (index < 0 || index > 2)
        throw Exception(QStringLiteral("No diameter %1").arg(index));
    // Head type 1 adds a fifth, and each step of passing adds a quarter of the base value: index
    // 1, head type 1, passing 2 gives 3.5 * 1.2 * 1.5 = 6.3.
    return Discharges[index] * (headType == 1 ? 1.2 : 1.0) * (1 + 0.25 * passing);
}

template <typename TBase>
THoleHeights TTestConstructionRules<TBase>::GetHoleHeights(int32_t, int32_t, double, double fillHeight,
                                                           int32_t basisType, uint8_t roadKind, bool) {
    // Only fill height and road kind filter the sizes. With fill 7.5 and road kind 1 the limits
    // are 5, 7 and 9, so just 2.0 remains; a fill above every limit gives an empty list.
    THoleHeights sizes;
    for (int32_t i = 0; i < 3; ++i)
        if (this->GetMaxFillHeightByIndex(i, basisType, roadKind, false) >= fillHeight)
            sizes.push_back(Diameters[i]);
    return sizes;
}

template <typename TBase>
TPitchings TTestConstructionRules<TBase>::GetPitchingTypes(int32_t, uint8_t, double, double, bool) {
    TPitchings types;
    for (int32_t code = -1; code <= 3; ++code)
        types.push_back(PitchingTypeToStr(code));
    return types;
}

// The template's members are defined in this source file, so other units can link only against the
// bases instantiated here; another base needs its own line.
template class TTestConstructionRules<TCulvertConstruction>;
template class TTestConstructionRules<TReconstructingCulvertConstruction>;

std::unique_ptr<TCulvertVariant> TTestCulvertConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TTestCulvertVariant>(owner);
}

// ------------------------------------------------------------------------------------------ variant

TCulvertSegments TTestCulvertVariant::LayoutSections(int32_t) {
    // Only the section lengths are chosen here; the counts start at 0 and are left to
    // NormalizeSegments. For a layout length of 12 it is given the bounds 11.65 and 13.5.
    TCulvertSegments segments = {{2.0, 0, 0}, {1.0, 0, 0}};
    const double length = LayoutLength();
    NormalizeSegments(segments, length, length - 0.35, length + 1.5);
    return segments;
}

void TTestCulvertVariant::FillBlockSpecification(TArray& data) {
    data.Clear();
    int32_t sections2 = 0;
    int32_t sections1 = 0;
    // The 1.5 threshold lies between the two lengths LayoutSections uses, 2.0 and 1.0; changing
    // those lengths means checking it.
    for (const TCulvertSegment& s : Segments())
        (s.Length > 1.5 ? sections2 : sections1) += s.Count;
    // The first two counts are fixed, the others grow with the number of pipes: two pipes with
    // five long sections and one short give 4, 10 and 2. A count of 0 still produces a row.
    const std::pair<const char*, int32_t> blocks[] = {
        {"КЛ1", 2},
        {"КП1", 2},
        {"ПР1", 2 * HoleCount()},
        {"ЗК2", sections2 * HoleCount()},
        {"ЗК1", sections1 * HoleCount()},
    };
    for (const auto& [mark, count] : blocks) {
        const TPrecastBlock block = CheckBlockMark(QString::fromUtf8(mark));
        TBlockSpecRow row;
        // The row number fills the first four bytes, left-aligned and padded with spaces, without
        // a terminator. RowCount() is read before the row is added, hence the + 1.
        std::memset(row.Bytes, ' ', 4);
        const QByteArray number = QByteArray::number(data.RowCount() + 1);
        std::memcpy(row.Bytes, number.constData(), size_t(std::min<qsizetype>(number.size(), 4)));
        std::memcpy(row.Bytes + 4, block.Bytes, sizeof block.Bytes);
        row.SetCount(count);
        AddTableRecord(data, row);
    }
}

void TTestCulvertVariant::FillWorksQuantities(TArray& data) {
    data.Clear();
    // 58 is the layout written below: 40 bytes of name, 10 of unit and 8 for the double. The table
    // is already cleared when this throws.
    if (data.RecSize() < 58)
        throw Exception(QStringLiteral("The works table needs records of 58 bytes"));
    int32_t pieces = 0;
    double length = 0;
    for (const TCulvertSegment& s : Segments()) {
        pieces += s.Count;
        length += s.Count * std::fabs(s.Length);
    }
    const double headConcrete =
        (GetInletHeadWidth() * GetInletHeadLength() + GetOutletHeadWidth() * GetOutletHeadLength()) *
        GetHeadPortalLength() * HoleCount();
    const struct {
        const char* Name;
        const char* Unit;
        double Quantity;
    } rows[] = {
        {"Звенья трубы", "шт", double(pieces * HoleCount())},
        {"Бетон оголовков", "м3", headConcrete},
        {"Длина трубы", "м", length},
    };
    for (const auto& row : rows) {
        // Prefilling with spaces pads short texts and any bytes past 58. Names are converted to
        // the OEM code page before being cut, so the limits of 40 and 10 count encoded bytes.
        std::vector<char> rec(size_t(data.RecSize()), ' ');
        const QByteArray name = UnicodeToOem(QString::fromUtf8(row.Name));
        const QByteArray unit = UnicodeToOem(QString::fromUtf8(row.Unit));
        std::memcpy(rec.data(), name.constData(), size_t(std::min<qsizetype>(name.size(), 40)));
        std::memcpy(rec.data() + 40, unit.constData(), size_t(std::min<qsizetype>(unit.size(), 10)));
        std::memcpy(rec.data() + 50, &row.Quantity, sizeof row.Quantity);
        data.Add(rec.data());
    }
}

void TTestCulvertVariant::SaveToStream(IStream& stream, int32_t version) {
    TCulvertVariant::SaveToStream(stream, version);
    WriteIStreamInt32(stream, FSheetNumber);
}

void TTestCulvertVariant::LoadFromStream(IStream& stream) {
    // The base record must be read first: its version tells whether a sheet number follows. For
    // versions below RecordVersion nothing more is read and the number becomes 0.
    const int32_t version = LoadBaseRecord(stream);
    FSheetNumber = version >= RecordVersion ? ReadIStreamInt32(stream) : 0;
}

// --------------------------------------------------------------------------------- reconstruction

namespace {

// Appends the block of Mark with Count to a block specification (rows numbered from 1).
void AddSpecificationRow(TCulvertVariant& variant, TArray& data, const char* mark, int32_t count,
                         const std::function<void(TArray&, const TBlockSpecRow&)>& add) {
    const TPrecastBlock block = variant.CheckBlockMark(QString::fromUtf8(mark));
    TBlockSpecRow row;
    std::memset(row.Bytes, ' ', 4);
    const QByteArray number = QByteArray::number(data.RowCount() + 1);
    std::memcpy(row.Bytes, number.constData(), size_t(std::min<qsizetype>(number.size(), 4)));
    std::memcpy(row.Bytes + 4, block.Bytes, sizeof block.Bytes);
    row.SetCount(count);
    add(data, row);
}

} // namespace

void TTestReconstructingVariant::FillBlockSpecification(TArray& data) {
    data.Clear();
    // The free helper reaches the variant's AddTableRecord through this lambda.
    const auto add = [this](TArray& table, const TBlockSpecRow& row) { AddTableRecord(table, row); };
    AddSpecificationRow(*this, data, "КЛ1", 2, add);
    AddSpecificationRow(*this, data, "КП1", 2, add);
    AddSpecificationRow(*this, data, "ПР1", HoleCount(), add);
}

std::unique_ptr<TCulvertVariant> TTestReconstructingConstruction::NewVariant(TCulvertVariants* owner) {
    return std::make_unique<TTestReconstructingVariant>(owner);
}

TCulvertSegments TTestReconstructingVariant::LayoutSections(int32_t) {
    // A new pipe is one group of 2.0 m sections, rounded up: fill height 3.5 gives 14.5 / 2 =
    // 7.25, so 8 sections.
    if (!IsReconstruction())
        return {{2.0, int32_t(std::ceil((3.0 * FillHeight() + 4.0) / 2.0)), 0}};
    // Each end gets the 2.0 m sections that carry the new pipe from the kept end to the slope.
    const auto count = [&](double needed) { return needed > 0 ? int32_t(std::ceil(needed / 2.03)) : 0; };
    // An end whose kept part already reaches far enough yields a needed length of zero or less,
    // and so no sections. The divisor is 2.03, so 4.05 needs 2 sections where 2.0 would give 3.
    const int32_t left = count(GetInletLength() - GetLeftKeptLength());
    const int32_t right = count(GetOutletLength() - GetRightKeptLength());
    // The sign of the length marks the end: negative for the inlet side, positive for the outlet
    // side. An end without sections is left out, so the list can be empty.
    TCulvertSegments segments;
    if (left > 0)
        segments.push_back({-2.0, left, 0});
    if (right > 0)
        segments.push_back({2.0, right, 0});
    return segments;
}

void TTestReconstructingVariant::SaveToStream(IStream& stream, int32_t version) {
    TReconstructingCulvertVariant::SaveToStream(stream, version);
    WriteIStreamInt32(stream, FSheetNumber);
}

void TTestReconstructingVariant::LoadFromStream(IStream& stream) {
    // Same order as in SaveToStream: the reconstruction record, then the sheet number if the
    // version has one, otherwise 0.
    const int32_t version = LoadReconstructionRecord(stream);
    FSheetNumber = version >= RecordVersion ? ReadIStreamInt32(stream) : 0;
}
