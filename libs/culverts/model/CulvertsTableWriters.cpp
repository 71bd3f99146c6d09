// The three writers of a report table: a record array laid out by a table description file, put into a
// Word document, an Excel sheet or a drawing. A template Name.htf carries the record layout and the
// whole table in one piece (the Excel writer reads it); its part files Name_1.htf, Name_2.htf, ... each
// show the same records with a subset of the columns narrow enough for a page (the Word and drawing
// writers read them, up to the first missing number).
//
// Header rows are counted from the [HorizLines] levels: H levels give H - 1 header rows. Record fields
// are found by the [Columns] field names in upper case; a name the record lacks makes the record array
// refuse the column ("Номер столбца вне диапазона").
#include "culverts/model/CulvertsCulvertVariant.h"

#include "orvicad/core/Array.h"
#include "orvicad/core/TableDescription.h"
#include "orvicad/drawing/DwgMaker.h"
#include "platform/office/Excel.h"
#include "platform/office/OfficeErrors.h"
#include "platform/office/Word.h"
#include "qfc/SysUtils.h"

#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <vector>

using namespace office;

namespace {

// Word table settings, in points.
constexpr double WordWidthPerChar = 5.5;
constexpr double WordPaddingTopBottom = 1.41732;  // 0.05 cm
constexpr double WordPaddingLeftRight = 0.850394; // 0.03 cm
constexpr double WordTitleIndent = 28.3465;       // 1 cm
constexpr double WordTitleSize = 14;
// Excel data rows, in points.
constexpr double ExcelRowHeight = 15;
// Drawing: a row is the height of its lines of text plus this; the lines of a wrapped text stand this
// far apart; parts stand this far apart.
constexpr double DrawRowPad = 3;
constexpr double DrawLineGap = 1.5;
constexpr double DrawPartGap = 3;

// Part N of a template: "_N" in front of the extension ("Name.htf" -> "Name_1.htf").
QString PartFileName(const QString& templateFile, int32_t part) {
    const qsizetype slash =
        std::max(templateFile.lastIndexOf(QLatin1Char('/')), templateFile.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = templateFile.lastIndexOf(QLatin1Char('.'));
    const QString number = QLatin1Char('_') + IntToStr(part);
    if (dot > slash)
        return templateFile.left(dot) + number + templateFile.mid(dot);
    return templateFile + number;
}

bool PartExists(const QString& fileName) {
    const QFileInfo info(fileName);
    return info.exists() && !info.isDir();
}

// The record field of each column (-1 when the record has none of that name).
std::vector<int32_t> ColumnFields(const TTableDescription& description, const TArray& table) {
    std::vector<int32_t> fields;
    for (const TTableColumnDesc& column : description.Columns())
        fields.push_back(table.IndexOfField(column.FieldName.toUpper()));
    return fields;
}

// A numeric field whose text is the number 0 stays empty in the office documents.
bool IsZeroNumber(const TArray& table, int32_t field, const QString& text) {
    return table.GetFieldType(field) == QLatin1Char('N') && StrToFloat(text) == 0;
}

// A row or column number made from a template's numbers: one beyond what a sheet or table can have is
// refused as the documents refuse a member that does not exist.
int Index(int64_t value) {
    if (value < INT32_MIN || value > INT32_MAX)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Cell"), value));
    return int(value);
}

struct TCaptionItem {
    int32_t Row = 0, First = 0, End = 0;
    QString Text;
};

std::vector<TCaptionItem> Captions(const TTableDescription& description) {
    std::vector<TCaptionItem> items;
    for (const TTableCaptionDesc& caption : description.Captions()) {
        TCaptionItem item;
        caption.Parse(item.Row, item.First, item.End, item.Text);
        items.push_back(item);
    }
    return items;
}

// The 1-based positions of the "0" characters of a header line.
std::vector<int32_t> OpenPositions(const QString& line) {
    std::vector<int32_t> positions;
    for (qsizetype p = 0; p < line.size(); ++p)
        if (line[p] == QLatin1Char('0'))
            positions.push_back(int32_t(p + 1));
    return positions;
}

void WriteWordPart(WordParagraphs& paragraphs, const TTableDescription& part, const TArray& table) {
    paragraphs.Add();
    WordRange place = paragraphs.Add().Range();
    const int32_t columns = int32_t(part.Columns().size());
    const int32_t headerRows = int32_t(part.HorizLines().size()) - 1;
    const int32_t records = table.RowCount();

    WordTable& t = place.Tables().Add(place, headerRows + records, columns);
    t.Range().ParagraphFormat().SetAlignment(word::wdAlignParagraphCenter);
    t.Range().Cells().SetVerticalAlignment(word::wdCellAlignVerticalCenter);
    for (int32_t k = 0; k < columns; ++k)
        t.Columns().Item(k + 1).SetWidth(part.Columns()[size_t(k)].ReportWidth() * WordWidthPerChar);
    t.SetTopPadding(WordPaddingTopBottom);
    t.SetBottomPadding(WordPaddingTopBottom);
    t.SetLeftPadding(WordPaddingLeftRight);
    t.SetRightPadding(WordPaddingLeftRight);
    t.SetSpacing(0);
    t.Rows().SetAllowBreakAcrossPages(false);

    // The header repeats on every page.
    WordDocument& document = t.Range().Document();
    document.Range(t.Cell(1, 1).Range().Start(), t.Cell(headerRows, columns).Range().End())
        .Rows()
        .SetHeadingFormat(true);

    for (int k : {word::wdBorderTop, word::wdBorderLeft, word::wdBorderBottom, word::wdBorderRight}) {
        t.Borders().Item(k).SetLineStyle(word::wdLineStyleSingle);
        t.Borders().Item(k).SetLineWidth(word::wdLineWidth100pt);
    }
    for (int k : {word::wdBorderHorizontal, word::wdBorderVertical}) {
        t.Borders().Item(k).SetLineStyle(word::wdLineStyleSingle);
        t.Borders().Item(k).SetLineWidth(word::wdLineWidth025pt);
    }
    // The lines between header rows that the template leaves out (the top edge and the line under the
    // header are always drawn).
    for (int32_t j = 1; j < headerRows; ++j)
        for (int32_t p : OpenPositions(part.HorizLines()[j]))
            t.Cell(j, p).Borders().Item(word::wdBorderBottom).SetLineStyle(word::wdLineStyleNone);

    struct TSpan {
        int32_t Row, First, Last;
    };
    std::vector<TSpan> spans;
    for (const TCaptionItem& c : Captions(part)) {
        t.Cell(Index(int64_t(c.Row) + 1), Index(int64_t(c.First) + 1)).Range().InsertAfter(c.Text);
        if (int64_t(c.End) - c.First >= 2)
            spans.push_back({c.Row + 1, c.First + 1, c.End});
    }
    // A merge shifts the later cells of its row to the left: the spans read after it move with them.
    for (size_t i = 0; i < spans.size(); ++i) {
        const TSpan s = spans[i];
        document.Range(t.Cell(s.Row, s.First).Range().Start(), t.Cell(s.Row, s.Last).Range().End())
            .Cells()
            .Merge();
        for (size_t k = i + 1; k < spans.size(); ++k)
            if (spans[k].Row == s.Row && spans[k].First > s.Last) {
                spans[k].First -= s.Last - s.First;
                spans[k].Last -= s.Last - s.First;
            }
    }

    const std::vector<int32_t> fields = ColumnFields(part, table);
    for (int32_t r = 0; r < records; ++r)
        for (int32_t k = 0; k < columns; ++k) {
            const int32_t field = fields[size_t(k)];
            const QString text = table.GetFieldText(field, r);
            if (IsZeroNumber(table, field, text))
                continue;
            t.Cell(headerRows + 1 + r, k + 1).Range().InsertAfter(text);
        }
}

// The width the builder gives S drawn with width factor Factor.
double WidthAt(TDwgMaker& maker, const QString& s, double factor) {
    const double kept = maker.TextWidthFactor;
    maker.TextWidthFactor = factor;
    const double width = maker.TextWidth(s);
    maker.TextWidthFactor = kept;
    return width;
}

// A cell's text as drawn: its lines from the top, each with the width factor that makes it fit.
struct TWrappedText {
    std::vector<QString> Lines;
    std::vector<double> Factors;
};

// Text in a cell Width wide, as a draftsman writes it: on one line when it fits, else wrapped at
// spaces onto as many lines as it needs; a word wider than the cell on its own is narrowed to fit.
TWrappedText WrapText(TDwgMaker& maker, const QString& text, double width) {
    TWrappedText wrapped;
    if (width <= 0 || WidthAt(maker, text, 1) <= width) {
        wrapped.Lines.push_back(text);
        wrapped.Factors.push_back(1);
        return wrapped;
    }
    // The builder's widths add up over the characters: each word is measured once.
    const double space = WidthAt(maker, QStringLiteral(" "), 1);
    QString line;
    double lineWidth = 0;
    auto flush = [&] {
        wrapped.Lines.push_back(line);
        wrapped.Factors.push_back(lineWidth > width ? width / lineWidth : 1);
    };
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const double wordWidth = WidthAt(maker, word, 1);
        if (line.isEmpty()) {
            line = word;
            lineWidth = wordWidth;
        } else if (lineWidth + space + wordWidth <= width) {
            line += QLatin1Char(' ') + word;
            lineWidth += space + wordWidth;
        } else {
            flush();
            line = word;
            lineWidth = wordWidth;
        }
    }
    flush();
    return wrapped;
}

// The height of a row that holds Text's lines of height H.
double CellHeight(double h, const TWrappedText& text) {
    const double lines = double(text.Lines.size());
    return lines * h + (lines - 1) * DrawLineGap + DrawRowPad;
}

// Text's lines centred on X, as a block centred between Bottom and Top; a single line stands half the
// row's pad above Bottom.
void DrawWrapped(TDwgMaker& maker, const TWrappedText& text, double x, double bottom, double top, double h) {
    const size_t n = text.Lines.size();
    const double block = double(n) * h + double(n - 1) * DrawLineGap;
    const double lowest = bottom + (top - bottom - block) / 2;
    for (size_t m = 0; m < n; ++m)
        maker.TextEx(1, text.Lines[m], x, lowest + double(n - 1 - m) * (h + DrawLineGap), h, 0,
                     text.Factors[m], 0);
}

// Whether a header level leaves out its line under every column First .. End - 1.
bool LevelOpen(const QString& level, int32_t first, int32_t end) {
    for (int32_t k = first; k < end && k < level.size(); ++k)
        if (level[k] == QLatin1Char('1'))
            return false;
    return true;
}

} // namespace

void TCulvertVariant::WriteTableToWord(WordParagraphs& paragraphs, const QString& templateFile,
                                       const QString& caption, TArray& table) {
    WordRange title = paragraphs.Add().Range();
    title.InsertBefore(caption);
    WordParagraphFormat format = title.ParagraphFormat();
    format.SetAlignment(word::wdAlignParagraphLeft);
    format.SetLeftIndent(WordTitleIndent);
    format.SetFirstLineIndent(0);
    format.SetRightIndent(WordTitleIndent);
    title.Font().SetSize(WordTitleSize);

    for (int32_t n = 1;; ++n) {
        const QString partFile = PartFileName(templateFile, n);
        if (!PartExists(partFile))
            break;
        WriteWordPart(paragraphs, TTableDescription(partFile), table);
    }
}

void TCulvertVariant::WriteTableToExcel(ExcelSheet& sheet, const QString& templateFile,
                                        const QString& caption, TArray& table, int32_t column, int32_t row,
                                        TExcelCell& lastCell) {
    const int32_t fieldCount = table.FieldCount();
    const int32_t records = table.RowCount();
    ExcelRange title = sheet.Range(sheet.Cells(row, 1), sheet.Cells(row, fieldCount));
    title.Merge();
    title.SetValue(caption);
    title.SetHorizontalAlignment(excel::xlLeft);
    ++row;

    const TTableDescription description(templateFile);
    // The caller learns where the block ends also when writing it fails.
    int32_t columns = 0;
    struct TLastCellGuard {
        TExcelCell& Cell;
        const int32_t& Column;
        const int32_t& Columns;
        const int32_t& Row;
        int32_t Records;
        ~TLastCellGuard() { Cell = TExcelCell{Column + Columns, Row - 1 + Records}; }
    } guard{lastCell, column, columns, row, records};

    // The number format of doubles in the user's notation ("0.00" or "0,00").
    const QString decimals = QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("00");

    columns = int32_t(description.Columns().size());
    const int32_t levels = int32_t(description.HorizLines().size());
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
    for (int32_t j = 1; j <= levels - 2; ++j)
        for (int32_t p : OpenPositions(description.HorizLines()[j]))
            sheet.Cells(row + j, column + p - 1)
                .Borders(excel::xlEdgeTop)
                .SetLineStyle(excel::xlLineStyleNone);

    for (const TCaptionItem& c : Captions(description)) {
        const int captionRow = Index(int64_t(row) + c.Row);
        const int first = Index(int64_t(column) + c.First);
        if (int64_t(c.End) - c.First >= 2) {
            ExcelRange merged = sheet.Range(sheet.Cells(captionRow, first),
                                            sheet.Cells(captionRow, Index(int64_t(column) + c.End - 1)));
            merged.Merge();
            merged.SetValue(c.Text);
        } else {
            sheet.Cells(captionRow, first).SetValue(c.Text);
        }
    }

    row += levels;
    const int32_t firstDataRow = row - 1;
    for (int32_t k = 0; k < columns; ++k) {
        const double width = description.Columns()[size_t(k)].ReportWidth();
        ExcelColumn excelColumn = sheet.Columns(column + k);
        if (excelColumn.ColumnWidth() < width)
            excelColumn.SetColumnWidth(width);
    }

    const std::vector<int32_t> fields = ColumnFields(description, table);
    for (int32_t r = 0; r < records; ++r)
        for (int32_t k = 0; k < columns; ++k) {
            const int32_t field = fields[size_t(k)];
            ExcelRange cell = sheet.Cells(row - 1 + r, column + k);
            const QString text = table.GetFieldText(field, r);
            if (table.GetFieldType(field) == QLatin1Char('C')) {
                cell.SetValue(text);
            } else if (StrToFloat(text) == 0) {
                continue;
            } else if (table.GetFieldWidth(field) == 8) {
                // Width 8 marks the integers of a table.
                cell.SetNumberFormat(QStringLiteral("0"));
                cell.SetValue(qint64(StrToInt(text)));
            } else {
                cell.SetNumberFormat(decimals);
                cell.SetValue(StrToFloat(text));
            }
        }

    const int32_t lastDataRow = row - 2 + records;
    ExcelRange data = sheet.Range(sheet.Cells(firstDataRow, 1), sheet.Cells(lastDataRow, fieldCount));
    data.SetHorizontalAlignment(excel::xlCenter);
    data.SetVerticalAlignment(excel::xlCenter);
    data.SetWrapText(true);
    data.SetRowHeight(ExcelRowHeight);
}

void TCulvertVariant::DrawTable(TDwgMaker& maker, const QString& templateFile, double x, double y,
                                const QString& caption, TArray& table, TCadFrame& extents) {
    extents = TCadFrame{x, y, x, y};
    const double h = maker.TextHeight;
    double top = y - 3 * h;
    const int32_t records = table.RowCount();

    for (int32_t n = 1;; ++n) {
        const QString partFile = PartFileName(templateFile, n);
        if (!PartExists(partFile))
            break;
        const TTableDescription part(partFile);
        const double w = maker.TextWidth(QStringLiteral("W"));
        const int32_t columns = int32_t(part.Columns().size());
        const int32_t headerRows = int32_t(part.HorizLines().size()) - 1;
        std::vector<double> widths;
        std::vector<double> lefts; // the left edge of each column and, last, the table's right edge
        double total = 0;
        for (const TTableColumnDesc& column : part.Columns()) {
            lefts.push_back(x + total);
            widths.push_back(column.ReportWidth() * w);
            total += widths.back();
        }
        lefts.push_back(x + total);
        extents.Right = std::max(extents.Right, x + total);

        // Header captions wrapped into their cells; a cell reaches down through the levels the template
        // leaves open under all its columns into rows with no caption of their own there. Rows grow to
        // hold their captions: a caption of one row grows that row, one of several rows grows their last
        // by what the rows above leave missing.
        struct TPlacedCaption {
            TWrappedText Text;
            double Left = 0, Span = 0;
            int32_t Row = 0, End = 0; // header rows Row .. End - 1
        };
        std::vector<TPlacedCaption> placed;
        std::vector<double> heights(size_t(std::max(headerRows, 0)), h + DrawRowPad);
        // The columns First .. End - 1 of each caption in the header, by row.
        std::vector<std::vector<std::pair<int32_t, int32_t>>> taken(heights.size());
        std::vector<TCaptionItem> captions;
        for (const TCaptionItem& c : Captions(part)) {
            const int32_t first = std::max(c.First, 0);
            const int32_t end = std::min(c.End, columns);
            // A caption outside the header names no cell to write into.
            if (c.Row < 0 || c.Row >= headerRows || first >= end)
                continue;
            captions.push_back({c.Row, first, end, c.Text});
            taken[size_t(c.Row)].push_back({first, end});
        }
        const auto free = [&](int32_t row, int32_t first, int32_t end) {
            return std::none_of(taken[size_t(row)].begin(), taken[size_t(row)].end(),
                                [&](const std::pair<int32_t, int32_t>& t) { return t.first < end && first < t.second; });
        };
        for (const TCaptionItem& c : captions) {
            TPlacedCaption p;
            p.Left = lefts[size_t(c.First)];
            p.Span = lefts[size_t(c.End)] - p.Left;
            p.Text = WrapText(maker, c.Text, p.Span);
            p.Row = c.Row;
            p.End = c.Row + 1;
            while (p.End < headerRows && LevelOpen(part.HorizLines()[p.End], c.First, c.End) &&
                   free(p.End, c.First, c.End))
                ++p.End;
            placed.push_back(std::move(p));
        }
        for (const TPlacedCaption& p : placed)
            if (p.End == p.Row + 1)
                heights[size_t(p.Row)] = std::max(heights[size_t(p.Row)], CellHeight(h, p.Text));
        for (const TPlacedCaption& p : placed) {
            double held = 0;
            for (int32_t i = p.Row; i < p.End; ++i)
                held += heights[size_t(i)];
            heights[size_t(p.End) - 1] += std::max(0.0, CellHeight(h, p.Text) - held);
        }
        // The header's levels from its top down.
        std::vector<double> levels{top};
        for (const double height : heights)
            levels.push_back(levels.back() - height);

        // Header lines: vertical ones row by row, horizontal ones column by column.
        for (int32_t k = 0; k <= columns; ++k) {
            const QString item = part.VertLineItem(k);
            for (int32_t i = 1; i <= headerRows && i <= item.size(); ++i)
                if (item[i - 1] == QLatin1Char('1'))
                    maker.Line(lefts[size_t(k)], levels[size_t(i) - 1], lefts[size_t(k)], levels[size_t(i)]);
        }
        for (int32_t j = 0; j <= headerRows; ++j) {
            const QString& item = part.HorizLines()[j];
            for (int32_t k = 0; k < columns && k < item.size(); ++k)
                if (item[k] == QLatin1Char('1'))
                    maker.Line(lefts[size_t(k)], levels[size_t(j)], lefts[size_t(k) + 1], levels[size_t(j)]);
        }
        for (const TPlacedCaption& p : placed)
            DrawWrapped(maker, p.Text, p.Left + p.Span / 2, levels[size_t(p.End)], levels[size_t(p.Row)], h);

        // Data rows: texts as the record array writes them, zeros included; a row grows to hold its
        // most wrapped text.
        const std::vector<int32_t> fields = ColumnFields(part, table);
        double rowY = levels.back();
        std::vector<TWrappedText> cells(static_cast<size_t>(columns));
        for (int32_t r = 0; r < records; ++r) {
            double rowHeight = h + DrawRowPad;
            for (int32_t k = 0; k < columns; ++k) {
                cells[size_t(k)] = WrapText(maker, table.GetFieldText(fields[size_t(k)], r), widths[size_t(k)]);
                rowHeight = std::max(rowHeight, CellHeight(h, cells[size_t(k)]));
            }
            const double rowTop = rowY;
            rowY -= rowHeight;
            for (int32_t k = 0; k < columns; ++k) {
                DrawWrapped(maker, cells[size_t(k)], lefts[size_t(k)] + widths[size_t(k)] / 2, rowY, rowTop, h);
                maker.Line(lefts[size_t(k)], rowY, lefts[size_t(k)], rowTop);
            }
            maker.Line(x + total, rowY, x + total, rowTop);
            maker.Line(x, rowY, x + total, rowY);
        }
        top = rowY - DrawPartGap;
    }

    extents.Bottom = top + DrawPartGap;
    // The caption is centred over the table; one wider than the table starts at its left edge instead,
    // and the extents widen to hold it.
    const double half = caption.isEmpty() ? 0 : WidthAt(maker, caption, 1) / 2;
    const double centre = std::max((extents.Left + extents.Right) / 2, extents.Left + half);
    maker.TextEx(1, caption, centre, extents.Top - h, h, 0, 1, 0);
    if (!caption.isEmpty()) {
        extents.Right = std::max(extents.Right, centre + half);
        extents.Bottom = std::min(extents.Bottom, extents.Top - h);
    }
}
