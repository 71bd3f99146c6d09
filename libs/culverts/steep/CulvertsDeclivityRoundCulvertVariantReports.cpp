// The report tables of the round pipe on a steep slope: the works quantities from the pipe, chute and
// dampener rows and two chute sub-tables, and the specification of the precast elements.
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPitchingRoutines.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QByteArray>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

const QUuid ChuteSubTables = QUuid::fromString(u"{48AF665D-F78D-45E6-AE54-06C79FCD232A}");
const QUuid KeyTable = QUuid::fromString(u"{3C006651-01A7-4016-A6BC-70302DEC71F7}");
const QUuid Specification = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid WallBlocks = QUuid::fromString(u"{EC52D1AE-C107-4050-A149-65C46A5D3D6F}");
const QUuid BedBlocks = QUuid::fromString(u"{BE4A13A8-D6FE-4CB1-B228-89703A64C132}");

// Keys of the sub-table and specification rows match within this.
constexpr double KeyTolerance = 0.001;

// The pairs (15-character block mark, int32 count) of a row, by the offsets of their marks.
const int32_t PipePairs201[] = {112, 131, 150, 169};
const int32_t PipePairs302[] = {188, 207, 226, 245};
const int32_t ChutePairs[] = {144, 182, 201, 220, 239, 258, 277, 296, 315};
const int32_t BedPairs[] = {8, 27};
const int32_t DampenerPairs[] = {16, 35, 54, 73, 92, 111, 130, 149, 168};
constexpr int32_t MarkWidth = 15;
// The concrete volume (double, m3) in a precast block's record.
constexpr int32_t BlockVolume = 45;

// The table of Node's child Guid; null when either is missing.
const TArray* ChildTable(const TNode* node, const QUuid& guid) {
    const TNode* child = node ? node->FindChild(guid) : nullptr;
    return child ? child->GetTable() : nullptr;
}

// The last row of Table (searching from the end) that Match accepts, at least Needed bytes long; raises
// Message when there is none.
TLibraryRow LastRow(const TArray* table, int32_t needed, const std::function<bool(const TLibraryRow&)>& match,
                    const QString& message) {
    if (table && table->RecSize() >= needed) {
        QByteArray bytes(table->RecSize(), '\0');
        TLibraryRow row(needed);
        for (int32_t i = table->RowCount() - 1; i >= 0; --i) {
            table->GetRecord(i, bytes.data());
            row.SetBytes(bytes);
            if (match(row))
                return row;
        }
    }
    throw Exception(message);
}

bool Near(double a, double b) {
    return std::fabs(a - b) < KeyTolerance;
}

} // namespace

void TDeclivityRoundCulvertVariant::FillHydraulics(TArray&) {}

QString TDeclivityRoundCulvertVariant::GetDefaultTableTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) + QStringLiteral("DeclivityRoundCulvertDefaultTable.htf");
}

void TDeclivityRoundCulvertVariant::FillMainIndicators(TArray& data) {
    TCulvertVariant::FillMainIndicators(data);
    // The two hydraulic values are text fields in the family's template: blank, not a number.
    for (const QString& name : {QStringLiteral("OUTVEL"), QStringLiteral("HEADWATER")}) {
        const int32_t field = data.IndexOfField(name);
        if (field >= 0 && data.GetFieldType(field) == QLatin1Char('C'))
            for (int32_t row = 0; row < data.RowCount(); ++row)
                data.SetFieldText(field, row, QString());
    }
}

QString TDeclivityRoundCulvertVariant::GetWorksQuantitiesTemplate() {
    return IncludePathDelimiterW(GetHatsDir()) + QStringLiteral("DeclivityRoundCulvertEffort.htf");
}

std::vector<TCadPos> TDeclivityRoundCulvertVariant::GroundPoints() const {
    return VariantGroundPoints(*this);
}

void TDeclivityRoundCulvertVariant::FillWorksQuantities(TArray& data) {
    if (data.RecSize() < 8 * WorksQuantitiesCount)
        throw Exception(culvertsmsg::BadData());
    // The pipe row's quantities are per metre of the laid sections: the heads' lengths are the heads'
    // own rows', and the sections' blocks are what the specification lists.
    const double x = LaidSectionsLength();
    const double d = FHoleHeight;
    TLibraryRow p(88);
    FindFoundationRecord(p);
    TLibraryRow c(80);
    FindChuteRecord(c);
    TLibraryRow dm(80);
    FindDampenerRecord(dm);

    // The chute sub-tables of chute type 1: the key row by the wall class and width, the wall row by
    // width and wall height.
    const TNode* chutes = FConstruction ? FConstruction->FindChild(steepguids::Chutes) : nullptr;
    const TNode* type1 = chutes ? chutes->FindChild(steepguids::ChuteTypes[0]) : nullptr;
    const TNode* n = type1 ? type1->FindChild(ChuteSubTables) : nullptr;
    // The wall class of the key rows: 1.2 for the walls the end block "200" closes, 1.5 above.
    const double w = ChuteWallClass();
    const TLibraryRow k = LastRow(
        ChildTable(n, KeyTable), 40,
        [&](const TLibraryRow& r) { return Near(r.Double(0), w) && Near(r.Double(8), FChuteWidth); },
        steepmsg::TableRowMissing());
    const TLibraryRow g = LastRow(
        ChildTable(n, ChuteSubTables), 24,
        [&](const TLibraryRow& r) { return Near(r.Double(8), FChuteWallHeight) && Near(r.Double(0), FChuteWidth); },
        steepmsg::TableRowMissing());

    const double area = CalcSectionAreaToLine(1, GetInletSlopePoint(), GroundPoints(), GetOutletSlopePoint());
    double v[WorksQuantitiesCount] = {};
    v[0] = area * d + p.Double(80) * x + c.Double(72) + dm.Double(72);
    v[1] = p.Double(72) * x + c.Double(64) + dm.Double(48);
    v[2] = c.Double(56) + dm.Double(56);
    v[3] = (p.Double(32) + p.Double(24)) * x + c.Double(24) + dm.Double(24);
    // The precast concrete holds the chute's blocks too, as the specification counts them by the chute's
    // length.
    double chute = 0;
    for (const auto& [mark, count] : ChuteBlocks(steepmsg::TableRowMissing()))
        chute += double(count) * qFromLittleEndian<double>(CheckBlockMark(mark).Bytes + BlockVolume);
    v[4] = p.Double(16) * x + c.Double(16) + dm.Double(32) + chute;
    v[5] = k.Double(16) + g.Double(16);
    v[6] = k.Double(32) + k.Double(24);
    v[7] = c.Double(32) + dm.Double(16);
    v[8] = p.Double(40) * x + c.Double(40) + dm.Double(16);
    v[9] = v[3] + v[4] + v[5] + v[6] + v[7] + v[8];
    v[10] = p.Double(64) * x;
    v[11] = p.Double(56) * x;
    QByteArray record(data.RecSize(), '\0');
    for (int32_t i = 0; i < WorksQuantitiesCount; ++i)
        qToLittleEndian<double>(v[i], record.data() + 8 * i);
    data.Add(record.constData());
}


void TDeclivityRoundCulvertVariant::AddSpecificationRow(TArray& data, const QString& mark, int32_t count) {
    if (count <= 0)
        return;
    const TPrecastBlock block = CheckBlockMark(mark);
    TBlockSpecRow row;
    std::memcpy(row.Bytes + 4, block.Bytes, sizeof block.Bytes);
    row.SetCount(count);
    AddTableRecord(data, row);
}

double TDeclivityRoundCulvertVariant::LaidSectionsLength() const {
    double length = 0;
    for (const TCulvertSegment& s : FSegments)
        length += std::fabs(s.Length) * s.Count;
    return length;
}

std::vector<std::pair<QString, int64_t>> TDeclivityRoundCulvertVariant::ChuteBlocks(const QString& message) {
    std::vector<std::pair<QString, int64_t>> blocks;
    // The chute's end wall, as the drawing shows it.
    blocks.emplace_back(LowChuteWall() ? QStringLiteral("200") : QStringLiteral("201"), 2);

    // The chute's wall blocks (one per 2.03 m after the first metre) and the bed blocks between and at
    // the ends of them.
    const TNode* chutes = FConstruction ? FConstruction->FindChild(steepguids::Chutes) : nullptr;
    const TNode* type = chutes;
    if (chutes && FChuteType >= 1 && FChuteType <= 4)
        if (const TNode* child = chutes->FindChild(steepguids::ChuteTypes[FChuteType - 1]))
            type = child;
    const TNode* s = type ? type->FindChild(Specification) : nullptr;
    const int32_t n = ChuteBlockCount();
    const TLibraryRow walls = LastRow(
        ChildTable(s, WallBlocks), 16 + MarkWidth,
        [&](const TLibraryRow& r) { return Near(r.Double(0), FChuteWidth) && Near(r.Double(8), FChuteWallHeight); },
        message);
    if (n > 0)
        blocks.emplace_back(PrecastBlockMark(walls.Bytes().constData() + 16), n);
    const TLibraryRow beds = LastRow(
        ChildTable(s, BedBlocks), 46, [&](const TLibraryRow& r) { return Near(r.Double(0), FChuteWidth); }, message);
    for (const int32_t offset : BedPairs) {
        const int32_t count = beds.Int32(offset + MarkWidth);
        if (count > 0)
            blocks.emplace_back(PrecastBlockMark(beds.Bytes().constData() + offset), int64_t(count) * (n + 1));
    }
    return blocks;
}

void TDeclivityRoundCulvertVariant::FillBlockSpecification(TArray& data) {
    data.Clear();
    // Each pair of Row at Offsets with a count above 0 gives a row of count x Times.
    auto pairs = [&](const TLibraryRow& row, const int32_t* offsets, size_t count, int64_t times) {
        for (size_t i = 0; i < count; ++i) {
            const int32_t n = row.Int32(offsets[i] + MarkWidth);
            if (n > 0)
                AddSpecificationRow(data, PrecastBlockMark(row.Bytes().constData() + offsets[i]),
                                    int32_t(std::min<int64_t>(n * times, INT32_MAX)));
        }
    };

    int64_t n201 = 0, n302 = 0;
    for (const TCulvertSegment& s : FSegments) {
        if (std::fabs(std::fabs(s.Length) - Section201) < KindTolerance)
            n201 += s.Count;
        else if (std::fabs(std::fabs(s.Length) - Section302) < KindTolerance)
            n302 += s.Count;
    }
    TLibraryRow p(264);
    FindFoundationRecord(p);
    if (n201 > 0)
        pairs(p, PipePairs201, std::size(PipePairs201), n201);
    if (n302 > 0)
        pairs(p, PipePairs302, std::size(PipePairs302), n302);

    for (const auto& [mark, count] : ChuteBlocks(steepmsg::SpecificationRowMissing()))
        AddSpecificationRow(data, mark, int32_t(std::min<int64_t>(count, INT32_MAX)));

    TLibraryRow c(334);
    FindChuteRecord(c);
    pairs(c, ChutePairs, std::size(ChutePairs), 1);

    // The dampener's blocks: the row of the dampener type for the culvert's discharge, the same class of
    // dampener whose head row sizes the drawings.
    TLibraryRow dampener(187);
    try {
        FindDampenerSpecRecord(dampener);
    } catch (const Exception&) {
        throw Exception(steepmsg::SpecificationRowMissing());
    }
    pairs(dampener, DampenerPairs, std::size(DampenerPairs), 1);

    for (int32_t i = 0; i < data.RowCount(); ++i)
        data.SetFieldText(0, i, QString::number(i + 1));
}
