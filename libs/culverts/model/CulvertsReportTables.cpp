// The report tables of a variant: for each table its template in the "Hats" folder, the record
// structure read from it, its caption and the operation that fills a record array; and the exports that
// build the array, fill it and hand it to one of the table writers (Word, Excel, drawing).
//
// The base fills two tables itself: the hydraulic calculation (one record of six doubles) and the main
// indicators (one record of 465 bytes). Culvert types fill the works quantities and the block
// specification, and may name other templates.
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "orvicad/core/Array.h"
#include "platform/office/Excel.h"
#include "platform/office/Word.h"
#include "culverts/model/CulvertsWorksColumns.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>

using namespace office;

namespace {

constexpr int32_t HydraulicsRecordSize = 48;
constexpr int32_t MainIndicatorsRecordSize = 465;

QString HatsFile(const QString& name) {
    return IncludePathDelimiterW(GetHatsDir()) + name;
}

// The template name of a zone's pitching type: Prefix and the type for types 0 .. Last, else empty.
QString PitchingTemplate(const char* prefix, int32_t type, int32_t last) {
    if (type < 0 || type > last)
        return QString();
    return HatsFile(QLatin1String(prefix) + IntToStr(type) + QStringLiteral(".htf"));
}

// The horizontal run per unit of rise of a slope line; 0 for a level line, which has none.
double SlopeRatio(const TSegment2D& line) {
    const double dy = line.P1.Y - line.P2.Y;
    if (dy == 0)
        return 0;
    const double k = std::fabs((line.P1.X - line.P2.X) / dy);
    return std::isfinite(k) ? k : 0;
}

// "<count>x<size>": a precast piece's count and size as the main indicators show them.
QString CountBySize(int32_t count, double size) {
    return IntToStr(count) + QLatin1Char('x') + FloatToStr(size);
}

// A record written field after field, packed without gaps.
class TRecordWriter {
public:
    explicit TRecordWriter(int32_t size) : FBytes(size, '\0') {}
    void Double(double value) {
        qToLittleEndian(value, FBytes.data() + FAt);
        FAt += 8;
    }
    void Text(const QString& text, int32_t width) {
        StrToCharField(text, reinterpret_cast<uint8_t*>(FBytes.data() + FAt), width);
        FAt += width;
    }
    int32_t Written() const { return FAt; }
    const char* Data() const { return FBytes.constData(); }

private:
    QByteArray FBytes;
    int32_t FAt = 0;
};

// An array of the table's structure (the structure's own message when it describes no record).
std::unique_ptr<TArray> NewTable(const QString& structure) {
    // An empty or malformed structure gives no record size; the array is made with room for one byte
    // so that the structure is refused by the array's own check, with its message.
    auto table = std::make_unique<TArray>(std::max(FieldListRecSize(structure), 1), nullptr);
    table->SetRecStructure(structure);
    return table;
}

} // namespace

// ------------------------------------------------------------------- templates, structures, captions

QString TCulvertVariant::GetDefaultTableTemplate() {
    return HatsFile(QStringLiteral("CulvertDefaultTable.htf"));
}
QString TCulvertVariant::GetHydraulicsTemplate() {
    return HatsFile(QStringLiteral("CulvertHydraulics.htf"));
}
QString TCulvertVariant::GetWorksQuantitiesTemplate() {
    return QString();
}
QString TCulvertVariant::GetBlockSpecificationTemplate() {
    return HatsFile(QStringLiteral("CulvertBlockSpecification.htf"));
}
QString TCulvertVariant::GetInChannelPitchingTemplate() {
    return PitchingTemplate("CulvertEffortPitchingInChannel", FInChannelPitching, 3);
}
QString TCulvertVariant::GetInSlopePitchingTemplate() {
    return PitchingTemplate("CulvertEffortPitchingInSlope", FInSlopePitching, 2);
}
QString TCulvertVariant::GetOutChannelPitchingTemplate() {
    return PitchingTemplate("CulvertEffortPitchingOutChannel", FOutChannelPitching, 3);
}
QString TCulvertVariant::GetOutSlopePitchingTemplate() {
    return PitchingTemplate("CulvertEffortPitchingOutSlope", FOutSlopePitching, 2);
}
QString TCulvertVariant::GetPitchingEndingTemplate() {
    // Only the precast outlet channels end with a pitched ending.
    if (FOutChannelPitching == 0 || FOutChannelPitching == 1)
        return HatsFile(QStringLiteral("CulvertEffortPitchingEnding.htf"));
    return QString();
}
QString TCulvertVariant::GetPitchingTotalTemplate() {
    return HatsFile(QStringLiteral("CulvertEffortPitchingTotal.htf"));
}

QString TCulvertVariant::GetMainIndicatorsStructure() {
    return ReadTableFields(GetDefaultTableTemplate());
}
QString TCulvertVariant::GetHydraulicsStructure() {
    return ReadTableFields(GetHydraulicsTemplate());
}
QString TCulvertVariant::GetWorksQuantitiesStructure() {
    const QString file = GetWorksQuantitiesTemplate();
    return file.isEmpty() ? QString() : ReadTableFields(file);
}
QString TCulvertVariant::GetBlockSpecificationStructure() {
    return ReadTableFields(GetBlockSpecificationTemplate());
}
QString TCulvertVariant::GetPitchingWorksStructure() {
    return FConstruction ? ReadTableFields(GetPitchingTotalTemplate()) : QString();
}

QString TCulvertVariant::GetMainIndicatorsCaption() {
    return QStringLiteral("Таблица основных показателей");
}
QString TCulvertVariant::GetHydraulicsCaption() {
    return QStringLiteral("Таблица гидравлических расчетов");
}
QString TCulvertVariant::GetWorksQuantitiesCaption() {
    return QStringLiteral("Таблица объемов работ");
}
QString TCulvertVariant::GetBlockSpecificationCaption() {
    return QStringLiteral("Спецификацией сборных элементов конструкции");
}

// ------------------------------------------------------------------------------------ fill operations

void TCulvertVariant::FillHydraulics(TArray& data) {
    if (!FConstruction)
        return;
    if (data.RecSize() < HydraulicsRecordSize)
        throw Exception(culvertsmsg::BadData());
    TRecordWriter record(data.RecSize());
    for (double value : {GetCriticalDepth(), GetInletDepth(), GetHeadwaterDepth(), GetCriticalSlope(),
                         GetOutletVelocity(), GetPipeVelocity()})
        record.Double(value);
    data.Add(record.Data());
}

void TCulvertVariant::FillMainIndicators(TArray& data) {
    data.Clear();
    if (data.RecSize() < MainIndicatorsRecordSize)
        throw Exception(culvertsmsg::BadData());
    TCulvert* culvert = GetCulvertObject();
    TRecordWriter r(data.RecSize());

    r.Text(culvert ? FormatPicket(culvert->Station()) : QString(), 25);
    r.Double(culvert ? double(culvert->GetAngle()) : 0);
    r.Double(culvert ? culvert->Expense() : 0);
    r.Double(GetOutletVelocity());
    r.Text(culvert ? PassingToStr(culvert->Passing()) : QString(), 20);
    r.Text(culvert ? GroundTypeToStr(culvert->GroundType()) : QString(), 50);
    // The left slope is the one the water leaves by when the pipe falls to the left.
    const bool rising = GetGradient() > 0;
    const TSegment2D left = rising ? GetOutletSlope() : GetInletSlope();
    r.Double(SlopeRatio(left));
    const TSegment2D right = rising ? GetInletSlope() : GetOutletSlope();
    r.Double(SlopeRatio(right));
    r.Double(GetGradient());
    r.Double(GetTotalLength());
    r.Double(GetSectionsLength());
    r.Double(GetInletEndOffset() - GetInletHeadSetback());
    r.Double(GetOutletEndOffset() - GetOutletHeadSetback());
    r.Double(culvert ? culvert->GetFillHeight(GetChannel()) : 0);
    r.Double(GetWallThickness() * 1000);
    r.Double(culvert ? culvert->GetCrownWidth() : 0);
    r.Text(GetGradient() > 0 ? QStringLiteral("<-") : QStringLiteral("->"), 2);
    r.Double(GetGroundLevelAtAxis());
    r.Double(culvert ? culvert->GetLeftRoadEdge().Y : 0);
    r.Double(culvert ? culvert->GetRightRoadEdge().Y : 0);
    r.Double(GetUpperTopLevel());
    r.Double(GetUpperHeadLevel());
    r.Double(GetCamberLevelAt(0));
    r.Double(GetLowerHeadLevel());
    r.Double(GetInletFoundationDepth());
    r.Double(GetFoundationBottomLevel());
    r.Double(GetOutletFoundationDepth());
    r.Double(GetHeadwaterLevel());
    r.Double(GetInChannelPitchingArea());
    r.Double(GetInChannelPitchingLength());
    r.Double(GetInSlopePitchingArea());
    r.Double(GetInSlopePitchingQuantityA());
    r.Double(GetInSlopePitchingQuantityB());
    r.Double(GetInSlopePitchingHeight());
    r.Double(GetOutChannelPitchingArea());
    int32_t count = 0;
    double size = 0;
    GetOutChannelRecord(count, size);
    r.Text(CountBySize(count, size), 24);
    r.Double(GetOutChannelPitchingLength());
    r.Double(GetOutChannelPitchingQuantity());
    count = 0;
    size = 0;
    GetOutChannelRecordB(count, size);
    r.Text(CountBySize(count, size), 24);
    r.Double(GetOutSlopePitchingArea());
    r.Double(GetOutSlopePitchingQuantityA());
    r.Double(GetOutSlopePitchingQuantityB());
    r.Double(GetOutSlopePitchingHeight());
    r.Double(GetEndingQuantityA());
    r.Double(GetEndingQuantityB());
    r.Double(GetEndingQuantityC());
    if (r.Written() != MainIndicatorsRecordSize)
        throw EAssertionFailed(QStringLiteral("The main indicators record is %1 bytes").arg(r.Written()));
    data.Add(r.Data());
}

void TCulvertVariant::FillWorksQuantities(TArray& data) {
    data.Clear();
}

void TCulvertVariant::FillBlockSpecification(TArray& data) {
    data.Clear();
}

// ------------------------------------------------------------------------------------------- exports

namespace {

// One table of the export family: its four operations on a variant.
struct TReportTable {
    QString (TCulvertVariant::*Structure)();
    void (TCulvertVariant::*Fill)(TArray&);
    QString (TCulvertVariant::*Caption)();
    QString (TCulvertVariant::*Template)();
};

const TReportTable MainIndicators{
    &TCulvertVariant::GetMainIndicatorsStructure, &TCulvertVariant::FillMainIndicators,
    &TCulvertVariant::GetMainIndicatorsCaption, &TCulvertVariant::GetDefaultTableTemplate};
const TReportTable WorksQuantities{
    &TCulvertVariant::GetWorksQuantitiesStructure, &TCulvertVariant::FillWorksQuantities,
    &TCulvertVariant::GetWorksQuantitiesCaption, &TCulvertVariant::GetWorksQuantitiesTemplate};
const TReportTable BlockSpecification{
    &TCulvertVariant::GetBlockSpecificationStructure, &TCulvertVariant::FillBlockSpecification,
    &TCulvertVariant::GetBlockSpecificationCaption, &TCulvertVariant::GetBlockSpecificationTemplate};
const TReportTable Hydraulics{&TCulvertVariant::GetHydraulicsStructure, &TCulvertVariant::FillHydraulics,
                              &TCulvertVariant::GetHydraulicsCaption,
                              &TCulvertVariant::GetHydraulicsTemplate};

// The filled array of a table.
std::unique_ptr<TArray> Filled(TCulvertVariant& variant, const TReportTable& t) {
    std::unique_ptr<TArray> table = NewTable((variant.*t.Structure)());
    (variant.*t.Fill)(*table);
    return table;
}

void ToWord(TCulvertVariant& variant, const TReportTable& t, WordParagraphs& paragraphs) {
    std::unique_ptr<TArray> table = Filled(variant, t);
    if (table->RowCount() == 0)
        return;
    const QString caption = (variant.*t.Caption)();
    const QString templateFile = (variant.*t.Template)();
    variant.WriteTableToWord(paragraphs, templateFile, caption, *table);
}

// Writes the table at Row, column 1, when it holds a record: true with the writer's last cell.
bool ToExcel(TCulvertVariant& variant, const TReportTable& t, ExcelSheet& sheet, int32_t row,
             TExcelCell& last) {
    std::unique_ptr<TArray> table = Filled(variant, t);
    if (table->RowCount() == 0)
        return false;
    const QString caption = (variant.*t.Caption)();
    const QString templateFile = (variant.*t.Template)();
    variant.WriteTableToExcel(sheet, templateFile, caption, *table, 1, row, last);
    return true;
}

void ToDrawing(TCulvertVariant& variant, const TReportTable& t, TDwgMaker& maker, TCadFrame& extents,
               double x, double y) {
    std::unique_ptr<TArray> table = Filled(variant, t);
    if (table->RowCount() == 0) {
        extents = TCadFrame{x, y, x, y};
        return;
    }
    const QString caption = (variant.*t.Caption)();
    const QString templateFile = (variant.*t.Template)();
    variant.DrawTable(maker, templateFile, x, y, caption, *table, extents);
}

} // namespace

void TCulvertVariant::ExportMainIndicatorsToWord(WordParagraphs& paragraphs) {
    ToWord(*this, MainIndicators, paragraphs);
}
int32_t TCulvertVariant::ExportMainIndicatorsToExcel(ExcelSheet& sheet, int32_t row) {
    TExcelCell last;
    return ToExcel(*this, MainIndicators, sheet, row, last) ? last.Row + 1 : row;
}
void TCulvertVariant::DrawMainIndicatorsTable(TDwgMaker& maker, TCadFrame& extents, double x, double y) {
    ToDrawing(*this, MainIndicators, maker, extents, x, y);
}

void TCulvertVariant::ExportWorksQuantitiesToWord(WordParagraphs& paragraphs) {
    ToWord(*this, WorksQuantities, paragraphs);
}
int32_t TCulvertVariant::ExportWorksQuantitiesToExcel(ExcelSheet& sheet, int32_t row) {
    TExcelCell last;
    return ToExcel(*this, WorksQuantities, sheet, row + 1, last) ? last.Row + 1 : row;
}
void TCulvertVariant::DrawWorksQuantitiesTable(TDwgMaker& maker, TCadFrame& extents, double x, double y) {
    ToDrawing(*this, WorksQuantities, maker, extents, x, y);
}

void TCulvertVariant::ExportBlockSpecificationToWord(WordParagraphs& paragraphs) {
    ToWord(*this, BlockSpecification, paragraphs);
}
int32_t TCulvertVariant::ExportBlockSpecificationToExcel(ExcelSheet& sheet, int32_t row) {
    TExcelCell last;
    return ToExcel(*this, BlockSpecification, sheet, row + 1, last) ? last.Row + 1 : row;
}
void TCulvertVariant::DrawBlockSpecificationTable(TDwgMaker& maker, TCadFrame& extents, double x, double y) {
    ToDrawing(*this, BlockSpecification, maker, extents, x, y);
}

void TCulvertVariant::ExportHydraulicsToWord(WordParagraphs& paragraphs) {
    ToWord(*this, Hydraulics, paragraphs);
}
int32_t TCulvertVariant::ExportHydraulicsToExcel(ExcelSheet& sheet, int32_t row) {
    TExcelCell last;
    return ToExcel(*this, Hydraulics, sheet, row, last) ? last.Row : row;
}

// --------------------------------------------------------------------------- pitching works exports

namespace {

// The zone tables of the pitching works in their order: the pitched zones, the totals, the ending (its
// template is empty for an outlet channel without one).
std::vector<QString> PitchingTables(TCulvertVariant& v, bool& withEnding) {
    std::vector<QString> templates;
    if (v.InSlopePitching() >= 0)
        templates.push_back(v.GetInSlopePitchingTemplate());
    if (v.InChannelPitching() >= 0)
        templates.push_back(v.GetInChannelPitchingTemplate());
    if (v.OutSlopePitching() >= 0)
        templates.push_back(v.GetOutSlopePitchingTemplate());
    if (v.OutChannelPitching() >= 0)
        templates.push_back(v.GetOutChannelPitchingTemplate());
    templates.push_back(v.GetPitchingTotalTemplate());
    withEnding = v.OutChannelPitching() >= 0;
    if (withEnding)
        templates.push_back(v.GetPitchingEndingTemplate());
    return templates;
}

} // namespace

void TCulvertVariant::ExportPitchingWorksToWord(WordParagraphs& paragraphs) {
    std::unique_ptr<TArray> table = NewTable(GetPitchingWorksStructure());
    FillPitchingWorks(*table);
    if (table->RowCount() == 0)
        return;
    // An empty template name has no part files: its table writes only its (empty) title.
    bool withEnding = false;
    for (const QString& templateFile : PitchingTables(*this, withEnding))
        WriteTableToWord(paragraphs, templateFile, QString(), *table);
    paragraphs.Add();
}

int32_t TCulvertVariant::ExportPitchingWorksToExcel(ExcelSheet& sheet, int32_t row) {
    std::unique_ptr<TArray> table = NewTable(GetPitchingWorksStructure());
    FillPitchingWorks(*table);
    if (table->RowCount() == 0)
        return row;
    const int32_t fieldCount = table->FieldCount();
    ExcelRange title = sheet.Range(sheet.Cells(row, 1), sheet.Cells(row, fieldCount));
    title.Merge();
    title.SetValue(GetPitchingWorksCaption());
    title.SetHorizontalAlignment(excel::xlLeft);

    // The tables stand side by side, each from the column after the one before.
    TExcelCell last{1, row + 1};
    int32_t column = 1;
    bool withEnding = false;
    const std::vector<QString> templates = PitchingTables(*this, withEnding);
    for (size_t i = 0; i < templates.size(); ++i) {
        const QString& templateFile = templates[i];
        if (withEnding && i + 1 == templates.size() && templateFile.isEmpty())
            continue;
        WriteTableToExcel(sheet, templateFile, QString(), *table, column, row + 1, last);
        column = last.Column;
    }
    ExcelRange block = sheet.Range(sheet.Cells(row + 1, 1), sheet.Cells(last.Row, fieldCount));
    block.SetHorizontalAlignment(excel::xlCenter);
    block.SetVerticalAlignment(excel::xlCenter);
    block.SetWrapText(true);
    block.SetRowHeight(15);
    return last.Row + 1;
}

void AddWorksQuantitiesRow(TArray& data, QByteArray& record, bool reconstruction, const QString& side,
                           const double* values, int32_t count) {
    const int32_t prefix = reconstruction ? 6 : 0;
    record.fill('\0');
    if (reconstruction) {
        QByteArray name = UnicodeToOem(side).left(6);
        name += QByteArray(6 - name.size(), ' ');
        std::memcpy(record.data(), name.constData(), 6);
    }
    for (int32_t c = 0; c < count; ++c)
        qToLittleEndian<double>(values[c], record.data() + prefix + 8 * c);
    data.Add(record.constData());
}
