// The reports of a reconstruction's dismantled blocks: one block specification per end under its
// title in Excel (read back with openpyxl), Word (python-docx) and a drawing, a side without blocks left
// out.
#include "ReportTestSupport.h"

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"

#include <QJsonArray>
#include <QTemporaryDir>

#include <algorithm>
#include <cstring>

using namespace office;
using namespace reporttest;

namespace {

// The titles are matched as whole strings in all three outputs, so a change of wording in the
// report has to be repeated here.
const QString LeftTitle = QStringLiteral("Таблица спецификаций демонтируемых блоков слева");
const QString RightTitle = QStringLiteral("Таблица спецификаций демонтируемых блоков справа");

// A reconstruction whose block specification template is the test's.
class TReportVariant : public TReconstructingCulvertVariant {
public:
    using TReconstructingCulvertVariant::TReconstructingCulvertVariant;
    // Read at each call, which lets SetUp fill it in after the variant has been constructed.
    QString Template;
    QString GetBlockSpecificationTemplate() override { return Template; }
    // Takes the structure from the same template as the layout, so the two cannot disagree about
    // the fields.
    QString GetBlockSpecificationStructure() override { return ReadTableFields(Template); }
    QString GetBlockSpecificationCaption() override { return QStringLiteral("Спецификация"); }
};

// Fills a raw row through the block accessors and adds its bytes to the table. Kind and joint are
// the same for all rows; only the mark, size and count matter to these tests.
void AddSection(TArray& table, const QString& mark, const QString& size, int32_t count) {
    TDismantledSection row;
    SetPrecastBlockMark(row.Bytes, mark);
    SetPrecastBlockSizeText(row.Bytes, size);
    SetPrecastBlockKind(row.Bytes, 3);
    row.SetCount(count);
    row.SetJoint(3);
    table.Add(row.Bytes);
}

class DismantledBlocksReport : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so nothing is written without a
        // folder.
        ASSERT_TRUE(Dir.isValid());
        ResetFontManager(QString());
        // The block specification row: number, the precast block (mark, size, data, kind), count.
        const QStringList columns{"NUM,4", "MARK,15", "SIZE,20", "CNT,8"};
        const QStringList lines =
            Section("Fields", {"NUM,C,4", "MARK,C,15", "SIZE,C,20", "DATA,C,26", "KIND,N,8", "CNT,N,8"}) +
            Section("Columns", columns) + Section("HorizLines", {"1111", "1111"}) +
            Section("VertLines", {"1", "1", "1", "1", "1"}, false) +
            Section("Captions", {"0,0,1,№", "0,1,2,Марка", "0,2,3,Размер", "0,3,4,Кол."});
        // Both template files get identical lines, so the expected layout is the same whichever of
        // them a report opens.
        WriteTemplate(Dir.filePath("B.htf"), lines);
        WriteTemplate(Dir.filePath("B_1.htf"), lines);
        V.Template = Dir.filePath("B.htf");
        V.SetIsReconstruction(true);
        // The printed counts are the stored ones times the number of holes: a row added with 3
        // appears as 6.
        V.SetHoleCount(2);
    }

    // The left side gets ЗК2 before ЗК1 on purpose, as the report is expected to list the marks in
    // order. The right side repeats ЗК1, which must stay in its own table and not be added to the
    // left one.
    void BothSides() {
        AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК2"), QStringLiteral("200"), 3);
        AddSection(V.GetLeftDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 1);
        AddSection(V.GetRightDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 2);
    }

    // Declared first and therefore destroyed last, so the folder with the templates outlives the
    // variant that points to it.
    QTemporaryDir Dir;
    TReportVariant V{nullptr};
    ExcelApplication Excel{QString()};
};

TEST_F(DismantledBlocksReport, ExcelWritesEachSideUnderItsTitle) {
    BothSides();
    ExcelWorkbook& workbook = Excel.Workbooks().Add();
    // Left: title 3, caption 4, header 5, rows 6-7; right: title 9, caption 10, header 11, row 12.
    EXPECT_EQ(V.ExportDismantledBlocksToExcel(workbook.Sheets(1), 3), 14);
    const QString path = Dir.filePath("d.xlsx");
    // The check reads a real file from disk, so the workbook has to be written out before the
    // summary is asked for.
    workbook.WriteFile(path);
    const QJsonObject xlsx = officetest::XlsxSummary(path);
    // An empty summary is a failure and not a skip, so a machine without the Python package cannot
    // pass unnoticed.
    if (xlsx.isEmpty())
        GTEST_FAIL() << "openpyxl is missing";
    const QJsonObject cells = xlsx["cells"].toObject();
    // A name that is not in the sheet gives an empty object, whose text and number then fail the
    // comparisons instead of stopping the test.
    auto cell = [&](const char* name) { return cells[QLatin1String(name)].toObject(); };
    EXPECT_EQ(cell("A3")["value"].toString(), LeftTitle);
    EXPECT_EQ(cell("A3")["h"].toString(), QStringLiteral("left"));
    EXPECT_EQ(cell("A4")["value"].toString(), QStringLiteral("Спецификация"));
    EXPECT_EQ(cell("B6")["value"].toString(), QStringLiteral("ЗК1"));
    // ЗК1 was stored with 1 and comes out as 2 for the two holes; ЗК2 goes from 3 to 6, and the
    // right side's ЗК1 from 2 to 4.
    EXPECT_EQ(cell("D6")["value"].toInt(), 2);
    EXPECT_EQ(cell("B7")["value"].toString(), QStringLiteral("ЗК2"));
    EXPECT_EQ(cell("D7")["value"].toInt(), 6);
    EXPECT_EQ(cell("A9")["value"].toString(), RightTitle);
    EXPECT_EQ(cell("D12")["value"].toInt(), 4);
    EXPECT_TRUE(cell("A13")["value"].isNull());
    // The rows from the caption to the last data row: centred, wrapped, 15 points high.
    EXPECT_EQ(cell("A4")["h"].toString(), QStringLiteral("center"));
    EXPECT_EQ(cell("B7")["v"].toString(), QStringLiteral("center"));
    EXPECT_TRUE(cell("B12")["wrap"].toBool());
    EXPECT_NEAR(xlsx["heights"].toObject()["4"].toDouble(), 15, 1e-6);
    const QJsonArray merged = xlsx["merged"].toArray();
    // The title is merged across A to F, wider than the four printed columns.
    EXPECT_TRUE(merged.contains(QStringLiteral("A3:F3")));
    EXPECT_TRUE(merged.contains(QStringLiteral("A9:F9")));
}

TEST_F(DismantledBlocksReport, ASideWithoutBlocksIsLeftOut) {
    AddSection(V.GetRightDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 2);
    ExcelWorkbook& workbook = Excel.Workbooks().Add();
    // With the left side empty the right one starts at once: title 1, caption 2, header 3, data 4,
    // one blank row, so 6 is next. No gap is kept for the missing table.
    EXPECT_EQ(V.ExportDismantledBlocksToExcel(workbook.Sheets(1), 1), 6);
    V.GetRightDismantledSections().Clear();
    // Without blocks on either side nothing is written and the starting row comes back unchanged.
    EXPECT_EQ(V.ExportDismantledBlocksToExcel(workbook.Sheets(1), 20), 20);

    // Drawing: no left blocks leaves the point, the right table stands 10 below it.
    AddSection(V.GetRightDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 2);
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    TCadFrame extents;
    V.DrawDismantledBlocksTable(maker, extents, 10, 100);
    // Two header and data rows of 5.5 below 3 text heights, 10 below the point.
    EXPECT_EQ(extents, (TCadFrame{10, 90 - 7.5 - 2 * 5.5, 10, 100}));
    V.GetRightDismantledSections().Clear();
    drawing.Clear();
    V.DrawDismantledBlocksTable(maker, extents, 10, 100);
    // With nothing drawn the frame shrinks to the starting point, and the values from the previous
    // call must not remain in it.
    EXPECT_EQ(extents, (TCadFrame{10, 100, 10, 100}));
    EXPECT_TRUE(Texts(drawing).empty());
}

TEST_F(DismantledBlocksReport, DrawingStacksTheRightTableUnderTheLeft) {
    BothSides();
    TDrawing drawing;
    drawing.Clear();
    TDwgMaker maker(&drawing);
    maker.TextHeight = 2.5;
    TCadFrame extents;
    V.DrawDismantledBlocksTable(maker, extents, 10, 100);
    const double row = 5.5, width = (4 + 15 + 20 + 8) * maker.TextWidth(QStringLiteral("W"));
    // The left table has a header and two rows: 100 - 7.5 - 16.5 = 76. The right one begins 10
    // lower and has one row less, so it ends at 76 - 10 - 7.5 - 11 = 47.5.
    const double leftBottom = 100 - 7.5 - 3 * row;
    const double rightBottom = leftBottom - 10 - 7.5 - 2 * row;
    EXPECT_EQ(extents, (TCadFrame{10, rightBottom, 10 + width, 100}));
    std::vector<QString> texts;
    for (const TDrawnText& t : Texts(drawing))
        texts.push_back(t.Text);
    EXPECT_NE(std::find(texts.begin(), texts.end(), LeftTitle), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), RightTitle), texts.end());
    // Once in each table, which shows that equal marks of the two sides are not merged.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), QStringLiteral("ЗК1")), 2);
}

TEST_F(DismantledBlocksReport, WordPutsATitleBeforeEachTable) {
    BothSides();
    WordDocument document;
    WordParagraphs paragraphs = document.Sections().Item(1).Range().Paragraphs();
    V.ExportDismantledBlocksToWord(paragraphs);
    const QString path = Dir.filePath("d.docx");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(document.ToDocx());
    // Closing flushes the buffered bytes, and the summary opens the file by its path right
    // afterwards.
    file.close();
    const QJsonObject docx = officetest::DocxSummary(path);
    if (docx.isEmpty())
        GTEST_FAIL() << "python-docx is missing";
    const QJsonArray tables = docx["tables"].toArray();
    ASSERT_EQ(tables.size(), 2);
    // The header counts as a row: one plus two marks on the left, one plus one on the right.
    EXPECT_EQ(tables[0].toObject()["rows"].toArray().size(), 3);
    EXPECT_EQ(tables[1].toObject()["rows"].toArray().size(), 2);
    QStringList titles;
    for (const QJsonValue& p : docx["paragraphs"].toArray()) {
        const QJsonObject o = p.toObject();
        const QString text = o["text"].toString();
        // Collects the titles in document order and passes over the other paragraphs, so the final
        // comparison checks that each title occurs once and that the left one comes first.
        if (text == LeftTitle || text == RightTitle) {
            titles << text;
            EXPECT_EQ(o["left"].toInt(), 567);
            EXPECT_EQ(o["right"].toInt(), 567);
            EXPECT_EQ(o["sizes"].toArray(), QJsonArray{14.0});
        }
    }
    EXPECT_EQ(titles, (QStringList{LeftTitle, RightTitle}));
}

} // namespace
