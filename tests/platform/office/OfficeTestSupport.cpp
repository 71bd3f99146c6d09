/*
 * Builds one small report twice, as a Word table and as an Excel block, from the same constants,
 * so that tests can check both against known content. One list gives the column widths, another
 * the header captions, the line strings tell which header borders go, and FieldText supplies the
 * data cells. The setup functions must run before the writers: they format the whole body or sheet
 * and would otherwise override the title's own formatting. Both writers draw the full grid before
 * they take out lines, merge header cells and fill in the data.
 */
#include "OfficeTestSupport.h"

#include <QLocale>

using namespace office;

namespace officetest {

namespace {

struct Column {
    const char* field;
    // In Excel's character units. The Word table multiplies by 5.5 to get points: 8 becomes 44 and
    // 30 becomes 165.
    double width;
};
const Column Columns[] = {{"KM", 8}, {"NAME", 30}, {"LEN", 10}, {"WID", 10}};
// Character p - 1 of string j tells whether a line separates header rows j and j + 1 in column p.
// String 1, "0111", drops it in the first column, so "Км" and the empty cell below it look like
// one tall cell.
const char* const HorizLines[] = {"1111", "0111", "1111"}; // three levels: two header rows
struct Caption {
    // Zero-based, with end exclusive: {0, 2, 4} is the top row over columns 2 and 3.
    int row, first, end;
    const char* text;
};
const Caption Captions[] = {{0, 0, 1, "Км"},
                            {0, 1, 2, "Наименование"},
                            {0, 2, 4, "Размеры, м"},
                            {1, 2, 3, "Длина"},
                            {1, 3, 4, "Ширина"}};

// Record r's field texts as the record array gives them (KM integer, LEN with three decimals, WID 0).
QString FieldText(int record, int column) {
    switch (column) {
    case 0:
        return QString::number(record + 1);
    case 1:
        return QStringLiteral("Труба %1").arg(record + 1);
    case 2:
        return QString::number(12.5 + record, 'f', 3);
    default:
        return QStringLiteral("0");
    }
}

} // namespace

void SetupReportDocument(WordDocument& document) {
    WordPageSetup setup = document.PageSetup();
    setup.SetPaperSize(word::wdPaperA4);
    setup.SetOrientation(word::wdOrientLandscape);
    // Margins are in points: 70.8661 is 25 mm, 42.5197 is 15 mm and 56.6929 is 20 mm.
    setup.SetLeftMargin(70.8661);
    setup.SetRightMargin(42.5197);
    setup.SetTopMargin(56.6929);
    setup.SetBottomMargin(56.6929);
    WordSection section = document.Sections().Item(1);
    section.Headers().Item(1).Range().SetText(
        QStringLiteral("Kestronix Velta - Искусственные сооружения(12.12.2026; 16:40)"));
    WordRange footer = section.Footers().Item(1).Range();
    footer.ParagraphFormat().SetAlignment(word::wdAlignParagraphCenter);
    // Each step appends at the current end of the footer, so the order of these calls is the
    // reading order.
    footer.InsertAfter(QStringLiteral("Страница "));
    footer.Fields().Add(footer.CharactersLast(), word::wdFieldPage);
    footer.InsertAfter(QStringLiteral(" из "));
    footer.Fields().Add(footer.CharactersLast(), word::wdFieldNumPages);
    // Reaches the body but not the header, which has its own font. Called after WriteReportTable,
    // it would shrink the title from 14 points to 10.
    WordFont font = section.Range().Font();
    font.SetSize(10);
    font.SetName(QStringLiteral("Arial Cyr"));
}

void WriteReportTable(WordDocument& document, const QString& caption, int records) {
    WordParagraphs paragraphs = document.Sections().Item(1).Range().Paragraphs();
    WordRange title = paragraphs.Add().Range();
    title.InsertBefore(caption);
    WordParagraphFormat format = title.ParagraphFormat();
    format.SetAlignment(word::wdAlignParagraphLeft);
    format.SetLeftIndent(28.3465);
    format.SetFirstLineIndent(0);
    format.SetRightIndent(28.3465);
    title.Font().SetSize(14);

    paragraphs.Add();
    WordRange place = paragraphs.Add().Range();
    const int columns = 4, headerRows = 2;
    // The table takes the place of the paragraph, so place must not be used after this. Two
    // records make 2 + 2 = 4 rows.
    WordTable& table = place.Tables().Add(place, headerRows + records, columns);
    table.Range().ParagraphFormat().SetAlignment(word::wdAlignParagraphCenter);
    table.Range().Cells().SetVerticalAlignment(word::wdCellAlignVerticalCenter);
    for (int k = 0; k < columns; ++k)
        table.Columns().Item(k + 1).SetWidth(Columns[k].width * 5.5);
    table.SetTopPadding(1.41732);
    table.SetBottomPadding(1.41732);
    table.SetLeftPadding(0.850394);
    table.SetRightPadding(0.850394);
    table.SetSpacing(0);
    table.Rows().SetAllowBreakAcrossPages(false);
    WordDocument& owner = table.Range().Document();
    owner.Range(table.Cell(1, 1).Range().Start(), table.Cell(headerRows, columns).Range().End())
        .Rows()
        .SetHeadingFormat(true);
    for (int k : {word::wdBorderTop, word::wdBorderLeft, word::wdBorderBottom, word::wdBorderRight}) {
        table.Borders().Item(k).SetLineStyle(word::wdLineStyleSingle);
        table.Borders().Item(k).SetLineWidth(word::wdLineWidth100pt);
    }
    for (int k : {word::wdBorderHorizontal, word::wdBorderVertical}) {
        table.Borders().Item(k).SetLineStyle(word::wdLineStyleSingle);
        table.Borders().Item(k).SetLineWidth(word::wdLineWidth025pt);
    }
    // Runs before the merges, while cell p of a row is still column p. With two header rows j is
    // just 1, and the '0' in "0111" clears the bottom of cell (1, 1).
    for (int j = 1; j < headerRows; ++j)
        for (int p = 1; p <= columns; ++p)
            if (HorizLines[j][p - 1] == '0')
                table.Cell(j, p).Borders().Item(word::wdBorderBottom).SetLineStyle(word::wdLineStyleNone);
    struct Span {
        // One-based cell numbers with last inclusive, counted in the row as it stands after the
        // merges done so far.
        int row, first, last;
    };
    std::vector<Span> spans;
    // The texts go in before merging, while cell numbers still match columns. An exclusive
    // zero-based end equals an inclusive one-based last, so {0, 2, 4} becomes cells 3 to 4 of row
    // 1.
    for (const Caption& c : Captions) {
        table.Cell(c.row + 1, c.first + 1).Range().InsertAfter(QString::fromUtf8(c.text));
        if (c.end - c.first >= 2)
            spans.push_back({c.row + 1, c.first + 1, c.end});
    }
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span s = spans[i];
        owner.Range(table.Cell(s.row, s.first).Range().Start(), table.Cell(s.row, s.last).Range().End())
            .Cells()
            .Merge();
        // A merge of n cells leaves one, so the cells to its right move left by n - 1. With spans
        // 1..2 and 3..4 in one row, the second must be addressed as 2..3 after the first merge.
        for (size_t k = i + 1; k < spans.size(); ++k)
            if (spans[k].row == s.row && spans[k].first > s.last) {
                spans[k].first -= s.last - s.first;
                spans[k].last -= s.last - s.first;
            }
    }
    for (int r = 0; r < records; ++r)
        for (int k = 0; k < columns; ++k) {
            const QString text = FieldText(r, k);
            if (k != 1 && text.toDouble() == 0)
                continue;
            table.Cell(headerRows + 1 + r, k + 1).Range().InsertAfter(text);
        }
}

void SetupReportSheet(ExcelSheet& sheet) {
    ExcelPageSetup setup = sheet.PageSetup();
    setup.SetPrintTitleRows(QString());
    setup.SetPrintTitleColumns(QString());
    setup.SetPrintArea(QString());
    setup.SetLeftHeader(QString());
    setup.SetCenterHeader(QStringLiteral("Kestronix Velta - Искусственные сооружения (&Д, &В)"));
    setup.SetRightHeader(QString());
    setup.SetLeftFooter(QString());
    setup.SetCenterFooter(QStringLiteral("Страница &С из &К"));
    setup.SetRightFooter(QString());
    setup.SetLeftMargin(sheet.Application().InchesToPoints(0.787402));
    setup.SetRightMargin(sheet.Application().InchesToPoints(0.787402));
    setup.SetTopMargin(sheet.Application().InchesToPoints(0.787402));
    setup.SetBottomMargin(sheet.Application().InchesToPoints(0.787402));
    setup.SetHeaderMargin(0);
    setup.SetFooterMargin(0);
    setup.SetPrintHeadings(false);
    setup.SetPrintGridlines(false);
    setup.SetPrintComments(excel::xlPrintNoComments);
    setup.SetCenterHorizontally(false);
    setup.SetCenterVertically(false);
    setup.SetOrientation(excel::xlLandscape);
    setup.SetDraft(false);
    setup.SetPaperSize(excel::xlPaperA4);
    setup.SetFirstPageNumber(1);
    setup.SetOrder(excel::xlDownThenOver);
    setup.SetBlackAndWhite(false);
    setup.SetZoom(100);
    setup.SetPrintErrors(excel::xlPrintErrorsDisplayed);

    ExcelRange cells = sheet.Cells();
    ExcelFont font = cells.Font();
    font.SetName(QStringLiteral("Arial Cyr"));
    font.SetSize(10);
    font.SetStrikethrough(false);
    font.SetSuperscript(false);
    font.SetSubscript(false);
    font.SetOutlineFont(false);
    font.SetShadow(false);
    font.SetUnderline(excel::xlUnderlineStyleNone);
    font.SetColorIndex(excel::xlColorIndexAutomatic);
    cells.SetHorizontalAlignment(excel::xlCenter);
    cells.SetVerticalAlignment(excel::xlCenter);
    cells.SetWrapText(true);
    cells.SetOrientation(0);
    cells.SetAddIndent(false);
    cells.SetIndentLevel(0);
    cells.SetShrinkToFit(false);
    // Undoes merges on the whole sheet, so running this after WriteReportBlock would split its
    // title and captions.
    cells.SetMergeCells(false);
}

// Called with row 1 and two records, it puts the title in row 1, the headers in 2 and 3 and the
// data in 4 and 5, and returns 6. With no records it returns 4.
int WriteReportBlock(ExcelSheet& sheet, const QString& caption, int row, int records) {
    const int fields = 4, column = 1, columns = 4, levels = 3;
    ExcelRange title = sheet.Range(sheet.Cells(row, 1), sheet.Cells(row, fields));
    title.Merge();
    title.SetValue(caption);
    title.SetHorizontalAlignment(excel::xlLeft);
    ++row;
    const QString decimal = QLocale().decimalPoint();
    ExcelRange block =
        sheet.Range(sheet.Cells(row, column), sheet.Cells(row + levels + records - 2, column + columns - 1));
    for (int k : {excel::xlEdgeTop, excel::xlEdgeLeft, excel::xlEdgeBottom, excel::xlEdgeRight}) {
        block.Borders(k).SetLineStyle(excel::xlContinuous);
        block.Borders(k).SetWeight(excel::xlMedium);
    }
    for (int k : {excel::xlInsideVertical, excel::xlInsideHorizontal}) {
        block.Borders(k).SetLineStyle(excel::xlContinuous);
        block.Borders(k).SetWeight(excel::xlThin);
    }
    // Clears the top of the lower cell, the same line the Word table clears as the bottom of the
    // upper one. It follows the inside borders, which would draw the line again.
    for (int j = 1; j <= levels - 2; ++j)
        for (int p = 1; p <= columns; ++p)
            if (HorizLines[j][p - 1] == '0')
                sheet.Cells(row + j, column + p - 1)
                    .Borders(excel::xlEdgeTop)
                    .SetLineStyle(excel::xlLineStyleNone);
    for (const Caption& c : Captions) {
        const QString text = QString::fromUtf8(c.text);
        if (c.end - c.first >= 2) {
            ExcelRange merged = sheet.Range(sheet.Cells(row + c.row, column + c.first),
                                            sheet.Cells(row + c.row, column + c.end - 1));
            merged.Merge();
            merged.SetValue(text);
        } else {
            sheet.Cells(row + c.row, column + c.first).SetValue(text);
        }
    }
    // levels counts the header's horizontal lines, one more than its rows, so row now lies one
    // below the first data row and the code below uses row - 1: from 2 it goes to 5, with data
    // from 4.
    row += levels;
    for (int k = 0; k < columns; ++k) {
        ExcelColumn width = sheet.Columns(column + k);
        if (width.ColumnWidth() < Columns[k].width)
            width.SetColumnWidth(Columns[k].width);
    }
    for (int r = 0; r < records; ++r)
        for (int k = 0; k < columns; ++k) {
            ExcelRange cell = sheet.Cells(row - 1 + r, column + k);
            const QString text = FieldText(r, k);
            if (k == 1) {
                cell.SetValue(text);
            } else if (text.toDouble() != 0) {
                if (k == 0) {
                    cell.SetNumberFormat(QStringLiteral("0"));
                    cell.SetValue(text.toLongLong());
                } else {
                    cell.SetNumberFormat(QStringLiteral("0") + decimal + QStringLiteral("00"));
                    cell.SetValue(text.toDouble());
                }
            }
        }
    const int last = row - 1 + records;
    // With no records the second corner would lie above the first, and the range would take in the
    // last header row.
    if (records > 0) {
        ExcelRange data = sheet.Range(sheet.Cells(row - 1, 1), sheet.Cells(last - 1, fields));
        data.SetHorizontalAlignment(excel::xlCenter);
        data.SetVerticalAlignment(excel::xlCenter);
        data.SetWrapText(true);
        data.SetRowHeight(15);
    }
    return last;
}

} // namespace officetest
