/*
 * Checks the workbook object model and the .xlsx files written from it. Some tests set values,
 * borders, merges and fonts through ranges and read them back from the same sheet, with no file
 * involved. Others save the workbook into a temporary folder and compare a JSON summary of the
 * saved file, which needs a Python with openpyxl. The translation of number formats and of header
 * codes is also called directly, as plain text in and text out. Qt's default locale is shared by
 * the whole process, so a test that changes it puts the former one back.
 */
#include "OfficeTestSupport.h"

#include "platform/office/OfficeErrors.h"

#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>
#include <functional>

using namespace office;
using namespace officetest;

namespace {

// Makes Qt's default locale one with a comma decimal separator for its lifetime.
class CommaLocale {
public:
    // The member is initialised before the body runs, so it holds the former default and not the
    // Russian locale set here.
    CommaLocale() : FSaved(QLocale()) { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }
    ~CommaLocale() { QLocale::setDefault(FSaved); }

private:
    QLocale FSaved;
};

// Saves the workbook and reads the file back at once. The folder must still exist during the call,
// as QTemporaryDir deletes its contents when destroyed; the returned summary no longer needs the
// file.
QJsonObject SaveAndRead(ExcelWorkbook& workbook, QTemporaryDir& folder) {
    return XlsxSummary(workbook.SaveUnique(folder.path(), QStringLiteral("Ведомость")));
}

} // namespace

// Follows one small report from the model into the file. The widths are checked twice, first as
// the sheet reports them and then as the file stores them, because the two differ by the cell
// padding.
TEST(ExcelWorkbook, OpenpyxlReadsTheReport) {
    REQUIRE_PYTHON(XlsxPython(), "openpyxl");
    ExcelApplication application{QString()};
    ExcelWorkbook& workbook = application.Workbooks().Add();
    ExcelSheet& sheet = workbook.Sheets(1);
    SetupReportSheet(sheet);
    sheet.Columns(2).SetColumnWidth(40); // wider already: the block leaves it
    // The block starts at row 1 and has two data rows: the title takes row 1, the header rows 2
    // and 3 and the data rows 4 and 5, so the next free row is 6.
    const int next = WriteReportBlock(sheet, QStringLiteral("Основные показатели"), 1, 2);
    EXPECT_EQ(next, 6);
    EXPECT_DOUBLE_EQ(sheet.Columns(1).ColumnWidth(), excel::DefaultColumnWidth); // 8 is not wider than 8.43
    EXPECT_DOUBLE_EQ(sheet.Columns(2).ColumnWidth(), 40);
    EXPECT_DOUBLE_EQ(sheet.Columns(3).ColumnWidth(), 10);

    QTemporaryDir folder;
    const QJsonObject s = SaveAndRead(workbook, folder);
    // An empty summary would make nearly every check below fail with a misleading message, so the
    // test stops here.
    ASSERT_FALSE(s.isEmpty());
    EXPECT_EQ(s["title"].toString(), QStringLiteral("Лист1"));
    EXPECT_EQ(s["orientation"].toString(), QStringLiteral("landscape"));
    EXPECT_EQ(s["paperSize"].toInt(), 9);
    const QJsonArray margins = s["margins"].toArray();
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(margins[k].toDouble(), 0.787402, 1e-6) << k;
    EXPECT_NEAR(margins[4].toDouble(), 0, 1e-6);
    EXPECT_NEAR(margins[5].toDouble(), 0, 1e-6);
    EXPECT_EQ(s["header"].toString(), QStringLiteral("Kestronix Velta - Искусственные сооружения (&D, &T)"));
    EXPECT_EQ(s["footer"].toString(), QStringLiteral("Страница &P из &N"));
    EXPECT_FALSE(s["gridLinesPrinted"].toBool());

    QStringList merged;
    for (const QJsonValue& v : s["merged"].toArray())
        merged << v.toString();
    // The title spans the block's four columns, and the heading in C2 spans the two size columns
    // under it.
    EXPECT_EQ(merged, (QStringList{"A1:D1", "C2:D2"}));
    // The file stores a width with the cell padding the program shows it without (0.71 of a character).
    const QJsonObject widths = s["widths"].toObject();
    // Column A was left at the default, and its stored width is 8.43 + 0.71 = 9.14.
    EXPECT_NEAR(widths["A"].toDouble(), excel::DefaultColumnWidth + 0.71, 0.01);
    EXPECT_NEAR(widths["B"].toDouble(), 40.71, 0.01);
    EXPECT_NEAR(widths["C"].toDouble(), 10.71, 0.01);
    EXPECT_NEAR(widths["D"].toDouble(), 10.71, 0.01);
    const QJsonObject heights = s["heights"].toObject();
    EXPECT_NEAR(heights["4"].toDouble(), 15, 1e-6);
    EXPECT_NEAR(heights["5"].toDouble(), 15, 1e-6);
    EXPECT_EQ(heights.value("3").toDouble(12.75), 12.75); // a header row keeps the sheet's default
    EXPECT_EQ(s["defaultRowHeight"].toDouble(), 12.75);

    const QJsonObject cells = s["cells"].toObject();
    // A name that is not in the summary gives an empty object, so a missing cell shows up as a
    // failed comparison.
    auto cell = [&](const char* name) { return cells[QLatin1String(name)].toObject(); };
    EXPECT_EQ(cell("A1")["value"].toString(), QStringLiteral("Основные показатели"));
    EXPECT_EQ(cell("A1")["h"].toString(), QStringLiteral("left"));
    EXPECT_EQ(cell("A1")["font"].toString(), QStringLiteral("Arial Cyr"));
    EXPECT_EQ(cell("A1")["size"].toDouble(), 10);
    EXPECT_EQ(cell("C2")["value"].toString(), QStringLiteral("Размеры, м"));
    EXPECT_EQ(cell("C3")["value"].toString(), QStringLiteral("Длина"));
    EXPECT_EQ(cell("B2")["h"].toString(), QStringLiteral("center"));
    EXPECT_TRUE(cell("B2")["wrap"].toBool());
    // Data: an integer with "0", a double with "0.00", a zero left empty.
    EXPECT_EQ(cell("A4")["value"].toInt(), 1);
    EXPECT_EQ(cell("A4")["type"].toString(), QStringLiteral("int"));
    EXPECT_EQ(cell("A4")["format"].toString(), QStringLiteral("0"));
    EXPECT_EQ(cell("C5")["value"].toDouble(), 13.5);
    EXPECT_EQ(cell("C5")["format"].toString(), QStringLiteral("0.00"));
    EXPECT_EQ(cell("B5")["value"].toString(), QStringLiteral("Труба 2"));
    EXPECT_TRUE(cell("D4")["value"].isNull());
    // Borders: medium outside, thin inside, and the line under the first header cell gone on both sides.
    EXPECT_EQ(cell("A2")["top"].toString(), QStringLiteral("medium"));
    EXPECT_EQ(cell("A2")["left"].toString(), QStringLiteral("medium"));
    EXPECT_EQ(cell("D5")["bottom"].toString(), QStringLiteral("medium"));
    EXPECT_EQ(cell("D5")["right"].toString(), QStringLiteral("medium"));
    EXPECT_EQ(cell("B4")["left"].toString(), QStringLiteral("thin"));
    EXPECT_EQ(cell("B4")["top"].toString(), QStringLiteral("thin"));
    EXPECT_TRUE(cell("A2")["bottom"].isNull());
    EXPECT_TRUE(cell("A3")["top"].isNull());
    // The neighbouring header cell keeps its lower line, which shows that the line was removed
    // under A2 alone and not along the whole row.
    EXPECT_EQ(cell("B2")["bottom"].toString(), QStringLiteral("thin"));
    EXPECT_TRUE(cell("A1")["top"].isNull());
}

// A format may arrive with the separators of the current locale, while the file wants a point for
// decimals and a comma for groups. The same text can therefore mean different things under
// different locales, which is why both a comma locale and the C locale are tried.
TEST(ExcelWorkbook, NumberFormatsAreWrittenInTheFilesNotation) {
    {
        CommaLocale comma;
        EXPECT_EQ(xlsx::FileNumberFormat(QStringLiteral("0,00")), QStringLiteral("0.00"));
        // A format already written with a point must survive a comma locale unchanged, since
        // callers may pass either form.
        EXPECT_EQ(xlsx::FileNumberFormat(QStringLiteral("0.00")), QStringLiteral("0.00"));
        // The no-break space is the Russian group separator, so it becomes a comma while the
        // decimal comma becomes a point.
        EXPECT_EQ(xlsx::FileNumberFormat(QStringLiteral("#\u00A0##0,0")), QStringLiteral("#,##0.0"));
        // Only the first comma is a separator here. The second stands inside quotes and is literal
        // text, so it must stay a comma.
        EXPECT_EQ(xlsx::FileNumberFormat(QStringLiteral("0,0\" шт,\"")), QStringLiteral("0.0\" шт,\""));
        // The backslash makes the following comma a literal character, so nothing is replaced.
        EXPECT_EQ(xlsx::FileNumberFormat(QStringLiteral("0\\,0")), QStringLiteral("0\\,0"));
    }
    QLocale saved;
    QLocale::setDefault(QLocale::c());
    // Under the C locale the point and the comma already have the meaning they have in the file,
    // so both formats pass through unchanged.
    EXPECT_EQ(xlsx::FileNumberFormat(QStringLiteral("0.00")), QStringLiteral("0.00"));
    EXPECT_EQ(xlsx::FileNumberFormat(QStringLiteral("#,##0")), QStringLiteral("#,##0"));
    QLocale::setDefault(saved);
}

// Repeats the report with a comma as the default decimal separator. A comma leaking into the
// format or the number would change C4, which must still read as 12.5 with the format 0.00.
TEST(ExcelWorkbook, TheReportUnderACommaLocaleHasPointFormats) {
    REQUIRE_PYTHON(XlsxPython(), "openpyxl");
    CommaLocale comma;
    ExcelApplication application{QString()};
    ExcelWorkbook& workbook = application.Workbooks().Add();
    SetupReportSheet(workbook.Sheets(1));
    WriteReportBlock(workbook.Sheets(1), QStringLiteral("T"), 1, 1);
    // Cells takes the row first and the column second, so (4, 3) is the cell the summary calls C4.
    EXPECT_EQ(workbook.Sheets(1).Cells(4, 3).NumberFormat(), QStringLiteral("0.00"));
    QTemporaryDir folder;
    const QJsonObject cells = SaveAndRead(workbook, folder)["cells"].toObject();
    EXPECT_EQ(cells["C4"].toObject()["format"].toString(), QStringLiteral("0.00"));
    EXPECT_EQ(cells["C4"].toObject()["value"].toDouble(), 12.5);
}

// The Cyrillic letter codes become Latin ones: &Д gives &D, &В gives &T, &С gives &P and &К gives
// &N. A doubled ampersand is literal, so the Д after it stays, and so does a lone ampersand at the
// end. The Cyrillic В and С only look like Latin letters, so take care when retyping them.
TEST(ExcelWorkbook, HeaderAndFooterCodesAreTranslated) {
    const std::vector<std::pair<QString, QString>> cases = {
        {QStringLiteral("(&Д, &В)"), QStringLiteral("&C(&D, &T)")},
        {QStringLiteral("Страница &С из &К"), QStringLiteral("&CСтраница &P из &N")},
        {QStringLiteral("&&Д and &P"), QStringLiteral("&C&&Д and &P")},
        {QStringLiteral("trailing &"), QStringLiteral("&Ctrailing &")},
        {QString(), QString()},
    };
    for (const auto& [given, expected] : cases)
        EXPECT_EQ(xlsx::HeaderFooter(QString(), given, QString()), expected) << given.toStdString();
    // Each part that has text gets its own prefix, &L, &C or &R, and the empty centre part is left
    // out altogether.
    EXPECT_EQ(xlsx::HeaderFooter(QStringLiteral("a"), QString(), QStringLiteral("&С")),
              QStringLiteral("&La&R&P"));
}

// Two neighbouring cells share one line, so setting or clearing it through either cell must show
// in the other.
TEST(ExcelWorkbook, AnEdgeBelongsToBothCells) {
    ExcelApplication application{QString()};
    ExcelSheet& sheet = application.Workbooks().Add().Sheets(1);
    ExcelRange block = sheet.Range(sheet.Cells(1, 1), sheet.Cells(3, 3));
    // In a 3 by 3 block the inside horizontal lines lie under rows 1 and 2. B1 therefore gets a
    // bottom line but no top line, which would be the block's outer edge.
    block.Borders(excel::xlInsideHorizontal).SetLineStyle(excel::xlContinuous);
    EXPECT_EQ(sheet.Cells(1, 2).Borders(excel::xlEdgeBottom).LineStyle(), excel::xlContinuous);
    EXPECT_EQ(sheet.Cells(1, 2).Borders(excel::xlEdgeTop).LineStyle(), excel::xlLineStyleNone);
    // Clearing the top of B2 removes the line under B1 as well, while the one under A1 in the same
    // row stays.
    sheet.Cells(2, 2).Borders(excel::xlEdgeTop).SetLineStyle(excel::xlLineStyleNone);
    EXPECT_EQ(sheet.Cells(1, 2).Borders(excel::xlEdgeBottom).LineStyle(), excel::xlLineStyleNone);
    EXPECT_EQ(sheet.Cells(1, 1).Borders(excel::xlEdgeBottom).LineStyle(), excel::xlContinuous);
    // A weight alone shows the line.
    sheet.Cells(3, 3).Borders(excel::xlEdgeRight).SetWeight(excel::xlMedium);
    EXPECT_EQ(sheet.Cells(3, 4).Borders(excel::xlEdgeLeft).LineStyle(), excel::xlContinuous);
    EXPECT_EQ(sheet.Cells(3, 4).Borders(excel::xlEdgeLeft).Weight(), excel::xlMedium);
}

TEST(ExcelWorkbook, MergesKeepTheTopLeftValueAndTakeInTheMergesTheyTouch) {
    ExcelApplication application{QString()};
    ExcelSheet& sheet = application.Workbooks().Add().Sheets(1);
    // The value goes in before the merge, since the point is that merging drops what the covered
    // cells held.
    sheet.Cells(1, 2).SetValue(QStringLiteral("lost"));
    ExcelRange first = sheet.Range(sheet.Cells(1, 1), sheet.Cells(1, 2));
    first.Merge();
    EXPECT_EQ(sheet.Cells(1, 2).Value(), ExcelValue());
    first.SetValue(7);
    EXPECT_EQ(sheet.Cells(1, 1).Value(), ExcelValue(qint64(7)));
    EXPECT_EQ(sheet.Cells(1, 2).Value(), ExcelValue()); // hidden behind the top-left cell
    // B1:C2 touches the merged A1:B1 in one cell, so the two grow into a single area that covers
    // both: rows 1 to 2 and columns 1 to 3.
    sheet.Range(sheet.Cells(1, 2), sheet.Cells(2, 3)).Merge();
    // This must stop the test on failure, as calling front on an empty list is undefined.
    ASSERT_EQ(sheet.Merges().size(), 1u);
    const excelmodel::Area& area = sheet.Merges().front();
    EXPECT_EQ(std::tie(area.row1, area.column1, area.row2, area.column2), std::make_tuple(1, 1, 2, 3));
    EXPECT_EQ(sheet.Cells(1, 1).Value(), ExcelValue(qint64(7)));
    // B2 is neither a corner nor the cell with the value, yet unmerging through it dissolves the
    // whole area.
    sheet.Cells(2, 2).SetMergeCells(false);
    EXPECT_TRUE(sheet.Merges().empty());
    // A plain range sets every cell.
    sheet.Range(sheet.Cells(5, 1), sheet.Cells(5, 3)).SetValue(2.5);
    EXPECT_EQ(sheet.Cells(5, 3).Value(), ExcelValue(2.5));
}

TEST(ExcelWorkbook, TheWholeSheetsSettingReplacesTheCellsOwn) {
    ExcelApplication application{QString()};
    ExcelSheet& sheet = application.Workbooks().Add().Sheets(1);
    sheet.Cells(2, 2).Font().SetSize(14);
    sheet.Cells(2, 2).SetHorizontalAlignment(excel::xlLeft);
    // Only the size is set for the whole sheet, so it replaces the 14 of B2 but leaves that cell's
    // left alignment as it was.
    sheet.Cells().Font().SetSize(10);
    EXPECT_EQ(sheet.Cells(2, 2).Font().Size(), 10);
    EXPECT_EQ(sheet.CellMap().at({2, 2}).format.horizontalAlignment, excel::xlLeft);
    sheet.Cells(3, 3).Font().SetName(QStringLiteral("Courier New"));
    EXPECT_EQ(sheet.Cells(3, 3).Font().Name(), QStringLiteral("Courier New"));
    // D3 was never named on its own, so it shows that the font name given to C3 did not spread to
    // its neighbour.
    EXPECT_EQ(sheet.Cells(3, 4).Font().Name(), QStringLiteral("Calibri"));
}

TEST(ExcelWorkbook, BadIndexesAndValuesRaiseTheAutomationError) {
    ExcelApplication application{QString()};
    ExcelWorkbook& workbook = application.Workbooks().Add();
    ExcelSheet& sheet = workbook.Sheets(1);
    ExcelPageSetup setup = sheet.PageSetup();
    // The calls are stored and run in the loop below. They capture by reference, so the sheet,
    // workbook and page setup must outlive the list. Several values sit just past a limit, such as
    // column 16385 after 16384 and a text of 32768 characters after 32767. Left alignment is
    // refused only as a vertical setting.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"row 0", [&] { sheet.Cells(0, 1); }},
        {"column 16385", [&] { sheet.Cells(1, 16385); }},
        {"row past the last", [&] { sheet.Cells(excel::MaxRows + 1, 1); }},
        {"column 0", [&] { sheet.Columns(0); }},
        {"sheet 2", [&] { workbook.Sheets(2); }},
        {"workbook 2", [&] { application.Workbooks().Item(2); }},
        {"border 6", [&] { sheet.Cells(1, 1).Borders(6); }},
        {"border 13", [&] { sheet.Cells(1, 1).Borders(13); }},
        {"weight 3", [&] { sheet.Cells(1, 1).Borders(excel::xlEdgeTop).SetWeight(3); }},
        {"line style 2", [&] { sheet.Cells(1, 1).Borders(excel::xlEdgeTop).SetLineStyle(2); }},
        {"alignment 5", [&] { sheet.Cells(1, 1).SetHorizontalAlignment(5); }},
        {"vertical left", [&] { sheet.Cells(1, 1).SetVerticalAlignment(excel::xlLeft); }},
        {"width 256", [&] { sheet.Columns(1).SetColumnWidth(256); }},
        {"row height 500", [&] { sheet.Cells(1, 1).SetRowHeight(500); }},
        {"NaN value", [&] { sheet.Cells(1, 1).SetValue(std::nan("")); }},
        {"long text", [&] { sheet.Cells(1, 1).SetValue(QString(32768, QLatin1Char('x'))); }},
        {"font size 0", [&] { sheet.Cells().Font().SetSize(0); }},
        {"colour index 3", [&] { sheet.Cells().Font().SetColorIndex(3); }},
        {"print area", [&] { setup.SetPrintArea(QStringLiteral("$A$1:$B$2")); }},
        {"title rows", [&] { setup.SetPrintTitleRows(QStringLiteral("$1:$1")); }},
        {"orientation 3", [&] { setup.SetOrientation(3); }},
        {"paper 0", [&] { setup.SetPaperSize(0); }},
        {"zoom 5", [&] { setup.SetZoom(5); }},
        {"margin -1", [&] { setup.SetLeftMargin(-1); }},
        {"draft", [&] { setup.SetDraft(true); }},
        {"whole sheet value", [&] { sheet.Cells().SetValue(1); }},
        {"whole sheet borders", [&] { sheet.Cells().Borders(excel::xlEdgeTop); }},
        {"too many cells",
         [&] { sheet.Range(sheet.Cells(1, 1), sheet.Cells(excel::MaxRows, 100)).SetWrapText(true); }},
    };
    for (const auto& [name, call] : cases)
        EXPECT_THROW(call(), EOfficeError) << name;
    // A refused call must leave nothing behind: a cell entry made before the error was raised
    // would be found here.
    EXPECT_TRUE(sheet.CellMap().empty());
}
