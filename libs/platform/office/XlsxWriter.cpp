// The .xlsx form of an ExcelWorkbook, written with libxlsxwriter.
#include "platform/office/Excel.h"
#include "platform/office/OfficeErrors.h"

#include <QFile>
#include <QHash>
#include <algorithm>
#include <set>
#include <xlsxwriter.h>

namespace office {

using namespace excelmodel;

namespace {

// Owns the libxlsxwriter workbook from creation until Close or destruction, and turns library
// failures into EOfficeError. WriteFile calls the library directly through FBook and passes the
// error codes it gets to Check. Cell formats come from FormatOf, which shares one library format
// between the cells that look alike.
class Writer {
public:
    explicit Writer(const QString& path) : FPath(path) {
        // Zeroed options leave the library's constant-memory mode off. WriteFile depends on that:
        // it writes merged cells twice, which that mode does not allow once a row has been
        // flushed.
        lxw_workbook_options options{};
        FBook = workbook_new_opt(QFile::encodeName(path).constData(), &options);
        if (!FBook)
            Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
    }
    // Reached with FBook still set only when an exception left WriteFile before Close; the
    // workbook is then freed without being written to disk.
    ~Writer() {
        if (FBook)
            lxw_workbook_free(FBook);
    }

    void Check(lxw_error error) const {
        if (error != LXW_NO_ERROR)
            Fail(error);
    }
    [[noreturn]] void Fail(lxw_error error) const {
        throw EOfficeError(messages::CannotWrite(FPath, QString::fromUtf8(lxw_strerror(error))),
                           hresult::STG_E_WRITEFAULT);
    }

    void Close() {
        // Check may throw, and the destructor runs while that exception unwinds. FBook must be
        // null by then, or the workbook would be freed a second time.
        lxw_workbook* book = FBook;
        FBook = nullptr; // closing frees the workbook whatever it returns
        Check(workbook_close(book));
    }

    // The file format of a cell with Format and its four edges, made once for each combination.
    lxw_format* FormatOf(const Format& f, const Edge* top, const Edge* bottom, const Edge* left,
                         const Edge* right) {
        // The key spells out each property in a fixed order. An unset property adds only its
        // separator, so unset and false stay distinct: font "Arial", size 10 and strikethrough
        // false begin "Arial|10|0|", while an unset strikethrough gives "Arial|10||". A property
        // applied further down must also be part of this key, or cells that differ in it would
        // share the first one's format.
        QByteArray key;
        auto add = [&](const auto& value) {
            if (value)
                key += QByteArray::number(double(*value));
            key += '|';
        };
        if (f.fontName)
            key += f.fontName->toUtf8();
        key += '|';
        add(f.fontSize);
        add(f.strikethrough);
        add(f.superscript);
        add(f.subscript);
        add(f.outlineFont);
        add(f.shadow);
        add(f.underline);
        add(f.horizontalAlignment);
        add(f.verticalAlignment);
        add(f.wrapText);
        add(f.shrinkToFit);
        add(f.orientation);
        add(f.indentLevel);
        if (f.numberFormat)
            key += f.numberFormat->toUtf8();
        key += '|';
        // Edges enter the key by their border style, with "-" for a missing one: a thin top edge
        // alone adds "1,-,-,-,".
        for (const Edge* edge : {top, bottom, left, right})
            key += edge ? QByteArray::number(BorderStyle(*edge)) + ',' : QByteArray("-,");
        // value() returns null for an unknown key, which cannot be mistaken for a stored format
        // because null formats are rejected before they are inserted.
        if (lxw_format* known = FFormats.value(key))
            return known;

        lxw_format* format = workbook_add_format(FBook);
        if (!format)
            Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);
        if (f.fontName)
            format_set_font_name(format, f.fontName->toUtf8().constData());
        if (f.fontSize)
            format_set_font_size(format, *f.fontSize);
        if (f.strikethrough.value_or(false))
            format_set_font_strikeout(format);
        // Superscript wins when both flags are set, as a font has a single script position.
        if (f.superscript.value_or(false))
            format_set_font_script(format, LXW_FONT_SUPERSCRIPT);
        else if (f.subscript.value_or(false))
            format_set_font_script(format, LXW_FONT_SUBSCRIPT);
        if (f.outlineFont.value_or(false))
            format_set_font_outline(format);
        if (f.shadow.value_or(false))
            format_set_font_shadow(format);
        // An unset underline compares unequal to both constants, so the new format stays without
        // one.
        if (f.underline == excel::xlUnderlineStyleSingle)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        else if (f.underline == excel::xlUnderlineStyleDouble)
            format_set_underline(format, LXW_UNDERLINE_DOUBLE);
        // General alignment, set or implied, needs no call: a new library format already has it.
        // The same holds for bottom in the vertical switch below.
        switch (f.horizontalAlignment.value_or(excel::xlGeneral)) {
        case excel::xlLeft:
            format_set_align(format, LXW_ALIGN_LEFT);
            break;
        case excel::xlCenter:
            format_set_align(format, LXW_ALIGN_CENTER);
            break;
        case excel::xlRight:
            format_set_align(format, LXW_ALIGN_RIGHT);
            break;
        }
        switch (f.verticalAlignment.value_or(excel::xlBottom)) {
        case excel::xlTop:
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
            break;
        case excel::xlCenter:
            format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
            break;
        }
        if (f.wrapText.value_or(false))
            format_set_text_wrap(format);
        if (f.shrinkToFit.value_or(false))
            format_set_shrink(format);
        if (f.orientation.value_or(0) != 0)
            format_set_rotation(format, int16_t(*f.orientation));
        if (f.indentLevel.value_or(0) != 0)
            format_set_indent(format, uint8_t(*f.indentLevel));
        if (f.numberFormat)
            format_set_num_format(format, f.numberFormat->toUtf8().constData());
        if (top)
            format_set_top(format, BorderStyle(*top));
        if (bottom)
            format_set_bottom(format, BorderStyle(*bottom));
        if (left)
            format_set_left(format, BorderStyle(*left));
        if (right)
            format_set_right(format, BorderStyle(*right));
        FFormats.insert(key, format);
        return format;
    }

    static uint8_t BorderStyle(const Edge& edge) {
        switch (edge.weight) {
        case excel::xlHairline:
            return LXW_BORDER_HAIR;
        case excel::xlMedium:
            return LXW_BORDER_MEDIUM;
        case excel::xlThick:
            return LXW_BORDER_THICK;
        default:
            return LXW_BORDER_THIN;
        }
    }

    // Null after Close, which tells the destructor that there is nothing left to free.
    lxw_workbook* FBook = nullptr;
    QString FPath;
    // The pointers are borrowed: the formats belong to the workbook and go away with it, so none
    // may be used after Close.
    QHash<QByteArray, lxw_format*> FFormats;
};

// Returns a pointer into the map itself, or null where no edge is drawn; it is valid only while
// the sheet's map stays unchanged.
const Edge* Find(const std::map<CellKey, Edge>& edges, int row, int column) {
    const auto it = edges.find({row, column});
    return it == edges.end() ? nullptr : &it->second;
}

} // namespace

// Builds the whole workbook in memory and puts it on disk with the final Close. The model counts
// rows and columns from 1 and the library from 0, hence the "- 1" in the calls. A failed check
// throws EOfficeError, and the Writer's destructor then discards the workbook.
void ExcelWorkbook::WriteFile(const QString& path) const {
    const ExcelSheet& sheet = FSheet;
    Writer w(path);
    lxw_worksheet* ws = workbook_add_worksheet(w.FBook, sheet.Name().toUtf8().constData());
    if (!ws)
        w.Fail(LXW_ERROR_MEMORY_MALLOC_FAILED);

    // Every cell with a value, a format, an edge or a place in a merge is written.
    std::set<CellKey> keys;
    for (const auto& [key, cell] : sheet.CellMap())
        keys.insert(key);
    // A horizontal edge at (r, c) is the top of that cell and the bottom of the one above, so both
    // must be written: an edge at (5, 2) adds (5, 2) and (4, 2). An edge in row 1 has no cell
    // above it, and one at MaxRows + 1 is only the bottom of the last row.
    for (const auto& [key, edge] : sheet.Horizontal()) {
        if (key.first <= excel::MaxRows)
            keys.insert(key);
        if (key.first > 1)
            keys.insert({key.first - 1, key.second});
    }
    // The same for columns: a vertical edge at (3, 4) is the left side of column 4 and the right
    // side of column 3, so it adds (3, 4) and (3, 3).
    for (const auto& [key, edge] : sheet.Vertical()) {
        if (key.second <= excel::MaxColumns)
            keys.insert(key);
        if (key.second > 1)
            keys.insert({key.first, key.second - 1});
    }
    for (const Area& area : sheet.Merges())
        for (int r = area.row1; r <= area.row2; ++r)
            for (int c = area.column1; c <= area.column2; ++c)
                keys.insert({r, c});

    const Format& sheetFormat = sheet.SheetFormat();
    // Lays the cell's own format over a copy of the sheet's and looks up the four edges around it.
    // The bottom edge is stored as the top of row r + 1 and the right edge as the left of column c
    // + 1.
    auto formatAt = [&](int r, int c) {
        Format f = sheetFormat;
        const auto it = sheet.CellMap().find({r, c});
        if (it != sheet.CellMap().end())
            f.Overlay(it->second.format);
        return w.FormatOf(f, Find(sheet.Horizontal(), r, c), Find(sheet.Horizontal(), r + 1, c),
                          Find(sheet.Vertical(), r, c), Find(sheet.Vertical(), r, c + 1));
    };

    // Merges first: the cells they write are written again below with their own formats.
    for (const Area& area : sheet.Merges())
        w.Check(worksheet_merge_range(ws, lxw_row_t(area.row1 - 1), lxw_col_t(area.column1 - 1),
                                      lxw_row_t(area.row2 - 1), lxw_col_t(area.column2 - 1), "",
                                      formatAt(area.row1, area.column1)));

    for (const CellKey& key : keys) {
        const auto [r, c] = key;
        lxw_format* format = formatAt(r, c);
        const lxw_row_t row = lxw_row_t(r - 1);
        const lxw_col_t col = lxw_col_t(c - 1);
        const auto it = sheet.CellMap().find(key);
        // A key without an entry in the cell map is here only for its edge or its place in a
        // merge, and carries no value of its own.
        const ExcelValue value = it == sheet.CellMap().end() ? ExcelValue() : it->second.value;
        if (const QString* text = std::get_if<QString>(&value)) {
            // A blank cell still carries its format, so borders and alignment survive where there
            // is no text.
            if (text->isEmpty())
                w.Check(worksheet_write_blank(ws, row, col, format));
            else
                w.Check(worksheet_write_string(ws, row, col, text->toUtf8().constData(), format));
        } else if (const qint64* integer = std::get_if<qint64>(&value)) {
            // Numbers in a workbook are doubles, so integers are exact up to 2^53 in magnitude;
            // 9007199254740993 becomes 9007199254740992.
            w.Check(worksheet_write_number(ws, row, col, double(*integer), format));
        } else if (const double* number = std::get_if<double>(&value)) {
            w.Check(worksheet_write_number(ws, row, col, *number, format));
        } else {
            w.Check(worksheet_write_blank(ws, row, col, format));
        }
    }

    // Columns: their widths, and the whole sheet's format for cells typed in later.
    Format columnFormat = sheetFormat;
    lxw_format* sheetColumns = w.FormatOf(columnFormat, nullptr, nullptr, nullptr, nullptr);
    // The first column not yet covered. With widths for columns 3 and 5, the loop sets 1-2 to the
    // default, 3, then 4 to the default, then 5, and leaves next at 6 for the call after it. This
    // relies on ColumnWidths giving its columns in ascending order.
    int next = 1;
    for (const auto& [column, width] : sheet.ColumnWidths()) {
        if (column > next)
            w.Check(worksheet_set_column(ws, lxw_col_t(next - 1), lxw_col_t(column - 2), LXW_DEF_COL_WIDTH,
                                         sheetColumns));
        w.Check(worksheet_set_column(ws, lxw_col_t(column - 1), lxw_col_t(column - 1), width, sheetColumns));
        next = column + 1;
    }
    // Skipped when the last column has a width of its own, as next is then MaxColumns + 1.
    if (next <= excel::MaxColumns)
        w.Check(worksheet_set_column(ws, lxw_col_t(next - 1), lxw_col_t(excel::MaxColumns - 1),
                                     LXW_DEF_COL_WIDTH, sheetColumns));
    // The library leaves out a height equal to its own default (15 points), and a row without its
    // height is sized to its text by the reading program: such a row is written a billionth of a point
    // taller, which keeps it fixed.
    const double defaultHeight = sheet.DefaultRowHeight();
    // LXW_FALSE keeps the rows without data visible; only their height changes.
    if (defaultHeight != LXW_DEF_ROW_HEIGHT)
        worksheet_set_default_row(ws, defaultHeight, LXW_FALSE);
    // The null format leaves the row without one, so the column formats set above still apply to
    // its empty cells.
    for (const auto& [row, height] : sheet.RowHeights())
        w.Check(worksheet_set_row(ws, lxw_row_t(row - 1),
                                  height == LXW_DEF_ROW_HEIGHT ? height + 1e-9 : height, nullptr));

    // Page setup.
    const PageSetup& setup = sheet.PageSetupData();
    if (setup.orientation == excel::xlLandscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_paper(ws, uint8_t(setup.paperSize));
    // The model holds margins in points and the library takes inches: 54 points become 0.75.
    worksheet_set_margins(ws, setup.leftMargin / 72, setup.rightMargin / 72, setup.topMargin / 72,
                          setup.bottomMargin / 72);
    const QString header = xlsx::HeaderFooter(setup.leftHeader, setup.centerHeader, setup.rightHeader);
    const QString footer = xlsx::HeaderFooter(setup.leftFooter, setup.centerFooter, setup.rightFooter);
    // The library takes only margins above zero: a zero margin is written as a billionth of an inch.
    lxw_header_footer_options headerOptions{};
    headerOptions.margin = std::max(setup.headerMargin / 72, 1e-9);
    lxw_header_footer_options footerOptions{};
    footerOptions.margin = std::max(setup.footerMargin / 72, 1e-9);
    w.Check(worksheet_set_header_opt(ws, header.toUtf8().constData(), &headerOptions));
    w.Check(worksheet_set_footer_opt(ws, footer.toUtf8().constData(), &footerOptions));
    if (setup.printHeadings)
        worksheet_print_row_col_headers(ws);
    // Gridlines show on the screen in both cases; the setting decides only whether they are
    // printed too.
    worksheet_gridlines(ws, setup.printGridlines ? LXW_SHOW_ALL_GRIDLINES : LXW_SHOW_SCREEN_GRIDLINES);
    if (setup.centerHorizontally)
        worksheet_center_horizontally(ws);
    if (setup.centerVertically)
        worksheet_center_vertically(ws);
    // Without this call the first page number is left to the reading program.
    if (setup.firstPageNumber != excel::xlAutomatic)
        worksheet_set_start_page(ws, uint16_t(setup.firstPageNumber));
    if (setup.order == excel::xlOverThenDown)
        worksheet_print_across(ws);
    if (setup.zoom != 100)
        worksheet_set_print_scale(ws, uint16_t(setup.zoom));

    // This is where the file gets written, so it must come after every other call on the workbook.
    // It is called explicitly because its error has to reach the caller, which a destructor could
    // not arrange.
    w.Close();
}

} // namespace office
