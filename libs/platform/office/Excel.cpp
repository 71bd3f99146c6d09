/*
 * Edits a single worksheet held in memory as ordered maps of cells, edges, row heights and column
 * widths plus a list of merges, and saves it as a workbook file. Ranges, borders, fonts, columns
 * and page setup are light handles: they hold a pointer into the sheet and perhaps coordinates, so
 * edits show at once and a handle must not outlive its sheet. Setters that can refuse a value do
 * so by raising EOfficeError before they touch the sheet. Cell formats go through
 * ExcelRange::ApplyFormat and lines through ExcelBorder::ForEachEdge. Saving fills a temporary
 * file in the reports folder and then moves it to a unique name.
 */
#include "platform/office/Excel.h"

#include "platform/office/OfficeErrors.h"
#include "platform/office/OfficeFiles.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryFile>
#include <algorithm>
#include <cmath>
#include <exception>

namespace office {

using namespace excelmodel;

namespace {

// For values outside the accepted set or range. Integer constants arrive as doubles, which is
// exact, and are printed with six significant digits, so -4131 reads "-4131" in the message.
[[noreturn]] void BadValue(const QString& member, double value) {
    throw EOfficeError(messages::BadValue(member, QString::number(value)), hresult::E_INVALIDARG);
}

// For requests this model does not offer, as opposed to wrong values; callers can tell the two
// apart by E_NOTIMPL against E_INVALIDARG.
[[noreturn]] void Unsupported(const QString& member) {
    throw EOfficeError(messages::NotSupported(member), hresult::E_NOTIMPL);
}

// Ranges that are not the whole sheet are kept cell by cell; this bounds what one call may create.
constexpr qint64 MaxFormattedCells = 4'000'000;

} // namespace

// Settings that the other format lacks keep their present value here: with size 10 here and only a
// font name there, the result has that name and size 10. A field added to Format has to be listed
// here and in the reset list of ApplyFormat.
void Format::Overlay(const Format& o) {
    // Generic because the optionals have different types. It tests whether a setting is present,
    // not its value, so an explicit false in the other format replaces a true here.
    auto take = [](auto& mine, const auto& theirs) {
        if (theirs)
            mine = theirs;
    };
    take(fontName, o.fontName);
    take(fontSize, o.fontSize);
    take(strikethrough, o.strikethrough);
    take(superscript, o.superscript);
    take(subscript, o.subscript);
    take(outlineFont, o.outlineFont);
    take(shadow, o.shadow);
    take(underline, o.underline);
    take(colorIndex, o.colorIndex);
    take(horizontalAlignment, o.horizontalAlignment);
    take(verticalAlignment, o.verticalAlignment);
    take(wrapText, o.wrapText);
    take(addIndent, o.addIndent);
    take(shrinkToFit, o.shrinkToFit);
    take(orientation, o.orientation);
    take(indentLevel, o.indentLevel);
    take(numberFormat, o.numberFormat);
}

// --- ranges ----------------------------------------------------------------------------------------

template <typename F> void ExcelRange::ApplyFormat(F&& set) const {
    // The body of this template is in this source file and each caller passes a lambda of its own
    // type, so calls have to be made from here, as those of ExcelFont are.
    if (FWholeSheet) {
        // The whole sheet's setting replaces every cell's own.
        set(FSheet->SheetFormat());
        // Running the same setter on an empty format shows which settings it makes, without each
        // caller having to name them.
        Format probe;
        set(probe);
        // Only stored cells need the reset; the others have no settings of their own. Values and
        // unrelated settings stay: a new font size for the sheet leaves a cell's bold-free name,
        // wrap and number format alone.
        for (auto& [key, cell] : FSheet->CellMap()) {
            Format& f = cell.format;
            // Reset in each cell exactly the settings Set makes.
            if (probe.fontName)
                f.fontName.reset();
            if (probe.fontSize)
                f.fontSize.reset();
            if (probe.strikethrough)
                f.strikethrough.reset();
            if (probe.superscript)
                f.superscript.reset();
            if (probe.subscript)
                f.subscript.reset();
            if (probe.outlineFont)
                f.outlineFont.reset();
            if (probe.shadow)
                f.shadow.reset();
            if (probe.underline)
                f.underline.reset();
            if (probe.colorIndex)
                f.colorIndex.reset();
            if (probe.horizontalAlignment)
                f.horizontalAlignment.reset();
            if (probe.verticalAlignment)
                f.verticalAlignment.reset();
            if (probe.wrapText)
                f.wrapText.reset();
            if (probe.addIndent)
                f.addIndent.reset();
            if (probe.shrinkToFit)
                f.shrinkToFit.reset();
            if (probe.orientation)
                f.orientation.reset();
            if (probe.indentLevel)
                f.indentLevel.reset();
            if (probe.numberFormat)
                f.numberFormat.reset();
        }
        return;
    }
    // Counted in 64 bits, since a full sheet's 1048576 x 16384 = 17179869184 cells do not fit in
    // an int. Rows 1 to 16000 by 250 columns make exactly 4000000 and still pass.
    const qint64 count = qint64(FArea.row2 - FArea.row1 + 1) * (FArea.column2 - FArea.column1 + 1);
    if (count > MaxFormattedCells)
        Unsupported(QStringLiteral("Formatting more than %1 cells at once").arg(MaxFormattedCells));
    // Indexing the map creates the cells that are missing, so formatting blank cells stores them
    // with an empty value. That is why the count is limited first.
    auto& cells = FSheet->CellMap();
    for (int r = FArea.row1; r <= FArea.row2; ++r)
        for (int c = FArea.column1; c <= FArea.column2; ++c)
            set(cells[{r, c}].format);
}

// Keeps the rule that no two merges in the list overlap, which HiddenBy relies on to give one
// answer per cell.
void ExcelRange::Merge() {
    if (FWholeSheet)
        Unsupported(QStringLiteral("Merging the whole sheet"));
    excelmodel::Area area = FArea;
    auto& merges = FSheet->Merges();
    // Merges the new one touches become part of it, as far as they reach.
    bool grown = true;
    // One pass is not enough, because growing can reach a merge already passed over. With
    // (4,1)-(5,1) and (2,2)-(4,2) in the list and a new area (1,1)-(2,2), the first pass skips the
    // former and takes the latter, giving (1,1)-(4,2); the second takes the former, giving
    // (1,1)-(5,2); the third finds nothing and ends the loop.
    while (grown) {
        grown = false;
        for (auto it = merges.begin(); it != merges.end();) {
            if (it->Intersects(area)) {
                area = {std::min(area.row1, it->row1), std::min(area.column1, it->column1),
                        std::max(area.row2, it->row2), std::max(area.column2, it->column2)};
                // Erasing invalidates the iterator, so the loop goes on from the one that erase
                // returns.
                it = merges.erase(it);
                grown = true;
            } else {
                ++it;
            }
        }
    }
    // A single cell that touched no merge needs no entry. A single cell inside a merge has already
    // grown to that merge's full area and goes on to be added again.
    if (area.row1 == area.row2 && area.column1 == area.column2)
        return;
    // Only the top-left value stays.
    auto& cells = FSheet->CellMap();
    // Keys are ordered by row and then column, and columns start at 1, so {row1, 0} finds the
    // first stored cell of the top row. The walk covers whole rows up to row2, which is why
    // columns are still checked inside.
    for (auto it = cells.lower_bound({area.row1, 0}); it != cells.end() && it->first.first <= area.row2;
         ++it) {
        const auto [r, c] = it->first;
        // Only the value is dropped; the hidden cell keeps its format.
        if (area.Contains(r, c) && !(r == area.row1 && c == area.column1))
            it->second.value = std::monostate{};
    }
    merges.push_back(area);
}

// Unmerging removes each merge the range touches, even if it only overlaps a corner. Values that
// Merge dropped do not come back.
void ExcelRange::SetMergeCells(bool merge) {
    if (merge) {
        Merge();
        return;
    }
    auto& merges = FSheet->Merges();
    if (FWholeSheet) {
        merges.clear();
        return;
    }
    // The erase-remove pair compacts the vector in place; pointers returned earlier by HiddenBy
    // are no longer valid after it.
    merges.erase(std::remove_if(merges.begin(), merges.end(),
                                [&](const excelmodel::Area& a) { return a.Intersects(FArea); }),
                 merges.end());
}

void ExcelRange::SetValue(const ExcelValue& value) {
    if (FWholeSheet)
        Unsupported(QStringLiteral("A value for the whole sheet"));
    // The length is counted in UTF-16 units, as QString does. Exactly 32767 is accepted.
    if (const QString* text = std::get_if<QString>(&value); text && text->size() > 32767)
        throw EOfficeError(messages::TextTooLong(32767), hresult::E_INVALIDARG);
    // NaN and the infinities are refused here, so a stored double is a finite number.
    if (const double* number = std::get_if<double>(&value); number && !std::isfinite(*number))
        BadValue(QStringLiteral("Range.Value"), *number);
    const qint64 count = qint64(FArea.row2 - FArea.row1 + 1) * (FArea.column2 - FArea.column1 + 1);
    if (count > MaxFormattedCells)
        Unsupported(QStringLiteral("Setting more than %1 cells at once").arg(MaxFormattedCells));
    // With (1,1)-(2,2) merged, setting (1,1)-(3,2) writes (1,1), (3,1) and (3,2) and skips the
    // three hidden cells. A range that lies wholly behind a merge is left unchanged without an
    // error. HiddenBy scans the merge list for each cell, so the cost grows with cells times
    // merges.
    auto& cells = FSheet->CellMap();
    for (int r = FArea.row1; r <= FArea.row2; ++r)
        for (int c = FArea.column1; c <= FArea.column2; ++c)
            if (!FSheet->HiddenBy(r, c))
                cells[{r, c}].value = value;
}

// Looks the cell up with find, so that reading does not create it; a cell that is not stored reads
// as empty. For the whole sheet this is cell (1,1).
ExcelValue ExcelRange::Value() const {
    const auto& cells = FSheet->CellMap();
    const auto it = cells.find({FArea.row1, FArea.column1});
    return it == cells.end() ? ExcelValue() : it->second.value;
}

// The limit is checked on the text as typed. The conversion swaps single characters for single
// characters, so the stored text has the same length.
void ExcelRange::SetNumberFormat(const QString& format) {
    if (format.size() > 255)
        throw EOfficeError(messages::TextTooLong(255), hresult::E_INVALIDARG);
    // Converted once, before any cell is touched, so every cell of the range gets the same text
    // even for a large range.
    const QString file = xlsx::FileNumberFormat(format);
    ApplyFormat([&](Format& f) { f.numberFormat = file; });
}

// Looks in the top-left cell first, then in the sheet's format, then falls back to "General". A
// whole-sheet range skips the cell, whose own setting would not speak for the sheet.
QString ExcelRange::NumberFormat() const {
    const auto& cells = FSheet->CellMap();
    const auto it = cells.find({FArea.row1, FArea.column1});
    if (!FWholeSheet && it != cells.end() && it->second.format.numberFormat)
        return *it->second.format.numberFormat;
    return FSheet->SheetFormat().numberFormat.value_or(QStringLiteral("General"));
}

void ExcelRange::SetHorizontalAlignment(int alignment) {
    if (alignment != excel::xlGeneral && alignment != excel::xlLeft && alignment != excel::xlCenter &&
        alignment != excel::xlRight)
        BadValue(QStringLiteral("Range.HorizontalAlignment"), alignment);
    ApplyFormat([&](Format& f) { f.horizontalAlignment = alignment; });
}

void ExcelRange::SetVerticalAlignment(int alignment) {
    if (alignment != excel::xlTop && alignment != excel::xlCenter && alignment != excel::xlBottom)
        BadValue(QStringLiteral("Range.VerticalAlignment"), alignment);
    ApplyFormat([&](Format& f) { f.verticalAlignment = alignment; });
}

void ExcelRange::SetWrapText(bool wrap) {
    ApplyFormat([&](Format& f) { f.wrapText = wrap; });
}

// Degrees from -90 to 90, both ends included.
void ExcelRange::SetOrientation(int degrees) {
    if (degrees < -90 || degrees > 90)
        BadValue(QStringLiteral("Range.Orientation"), degrees);
    ApplyFormat([&](Format& f) { f.orientation = degrees; });
}

void ExcelRange::SetAddIndent(bool add) {
    ApplyFormat([&](Format& f) { f.addIndent = add; });
}

void ExcelRange::SetIndentLevel(int level) {
    if (level < 0 || level > 15)
        BadValue(QStringLiteral("Range.IndentLevel"), level);
    ApplyFormat([&](Format& f) { f.indentLevel = level; });
}

void ExcelRange::SetShrinkToFit(bool shrink) {
    ApplyFormat([&](Format& f) { f.shrinkToFit = shrink; });
}

// Zero is accepted. The limits apply to the value only; the range may have any number of rows, and
// each gets its own entry in the map.
void ExcelRange::SetRowHeight(double points) {
    if (!std::isfinite(points) || points < 0 || points > 409)
        BadValue(QStringLiteral("Range.RowHeight"), points);
    if (FWholeSheet)
        Unsupported(QStringLiteral("A row height for the whole sheet"));
    for (int r = FArea.row1; r <= FArea.row2; ++r)
        FSheet->RowHeights()[r] = points;
}

double ExcelRange::RowHeight() const {
    const auto& heights = FSheet->RowHeights();
    const auto it = heights.find(FArea.row1);
    return it == heights.end() ? FSheet->DefaultRowHeight() : it->second;
}

// The range check works because the six index constants run without a gap from 7 (xlEdgeLeft) to
// 12 (xlInsideHorizontal). It is also why the switch in ForEachEdge needs no default case.
ExcelBorder ExcelRange::Borders(int index) const {
    if (index < excel::xlEdgeLeft || index > excel::xlInsideHorizontal)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Borders"), index), hresult::DISP_E_BADINDEX);
    if (FWholeSheet)
        Unsupported(QStringLiteral("Borders of the whole sheet"));
    return ExcelBorder(FSheet, FArea, index);
}

// --- borders ---------------------------------------------------------------------------------------

template <typename F> void ExcelBorder::ForEachEdge(F&& f) const {
    // Each line is stored once, as the left or top line of some cell. The right edge of cell (3,2)
    // is therefore the vertical line (3,3), the same entry as the left edge of cell (3,3), and
    // neighbours cannot disagree about it.
    const Area& a = FArea;
    auto& h = FSheet->Horizontal();
    auto& v = FSheet->Vertical();
    switch (FIndex) {
    case excel::xlEdgeLeft:
        for (int r = a.row1; r <= a.row2; ++r)
            f(v, CellKey{r, a.column1});
        break;
    case excel::xlEdgeRight:
        // For a range that ends in the last column this key is one past the sheet, 16385; the
        // bottom edge of the last row does the same with rows. Readers of the edge maps have to
        // expect such keys.
        for (int r = a.row1; r <= a.row2; ++r)
            f(v, CellKey{r, a.column2 + 1});
        break;
    case excel::xlEdgeTop:
        for (int c = a.column1; c <= a.column2; ++c)
            f(h, CellKey{a.row1, c});
        break;
    case excel::xlEdgeBottom:
        for (int c = a.column1; c <= a.column2; ++c)
            f(h, CellKey{a.row2 + 1, c});
        break;
    case excel::xlInsideVertical:
        // Starts one column in, because the line left of the first column is the outer edge. Rows
        // 1 to 2 by columns 1 to 3 give (1,2), (1,3), (2,2) and (2,3); a single column gives none.
        for (int r = a.row1; r <= a.row2; ++r)
            for (int c = a.column1 + 1; c <= a.column2; ++c)
                f(v, CellKey{r, c});
        break;
    case excel::xlInsideHorizontal:
        for (int r = a.row1 + 1; r <= a.row2; ++r)
            for (int c = a.column1; c <= a.column2; ++c)
                f(h, CellKey{r, c});
        break;
    }
}

// A new line starts with the default thin weight, while an existing one keeps its weight. Removing
// the line erases the entry with its weight, so a line set again later is thin.
void ExcelBorder::SetLineStyle(int style) {
    if (style != excel::xlContinuous && style != excel::xlLineStyleNone)
        BadValue(QStringLiteral("Border.LineStyle"), style);
    ForEachEdge([&](std::map<CellKey, Edge>& edges, const CellKey& key) {
        if (style == excel::xlLineStyleNone)
            edges.erase(key); // the edge between two cells goes for both of them
        else
            edges[key].lineStyle = style;
    });
}

// A missing edge is created with the default continuous style, so weight and style can be set in
// either order.
void ExcelBorder::SetWeight(int weight) {
    if (weight != excel::xlHairline && weight != excel::xlThin && weight != excel::xlMedium &&
        weight != excel::xlThick)
        BadValue(QStringLiteral("Border.Weight"), weight);
    ForEachEdge([&](std::map<CellKey, Edge>& edges, const CellKey& key) {
        Edge& edge = edges[key]; // a weight shows the line
        edge.weight = weight;
    });
}

// ForEachEdge cannot be stopped early, so a flag makes the calls after the first return at once.
// The lookup uses find, because indexing the map would create the edge and so draw a line. When
// there is no edge at all, such as the inside of a single cell, the result is xlLineStyleNone.
int ExcelBorder::LineStyle() const {
    int style = excel::xlLineStyleNone;
    bool first = true;
    ForEachEdge([&](std::map<CellKey, Edge>& edges, const CellKey& key) {
        if (!first)
            return;
        first = false;
        const auto it = edges.find(key);
        if (it != edges.end())
            style = it->second.lineStyle;
    });
    return style;
}

// Gives xlThin both for a thin line and for no line; LineStyle tells the two apart.
int ExcelBorder::Weight() const {
    int weight = excel::xlThin;
    bool first = true;
    ForEachEdge([&](std::map<CellKey, Edge>& edges, const CellKey& key) {
        if (!first)
            return;
        first = false;
        const auto it = edges.find(key);
        if (it != edges.end())
            weight = it->second.weight;
    });
    return weight;
}

// --- fonts -----------------------------------------------------------------------------------------

ExcelFont::ExcelFont(const ExcelRange& range) : FRange(std::make_unique<ExcelRange>(range)) {}
// The range is owned through a unique_ptr, which cannot be copied, so a copy of the font gets its
// own range object. Both still edit the same cells of the same sheet.
ExcelFont::ExcelFont(const ExcelFont& other) : FRange(std::make_unique<ExcelRange>(*other.FRange)) {}
// Defined here, where ExcelRange is a complete type, as unique_ptr needs in order to delete it.
ExcelFont::~ExcelFont() = default;

// Trimming serves only the test for a blank name; the name is stored as given, outer spaces
// included.
void ExcelFont::SetName(const QString& name) {
    if (name.trimmed().isEmpty() || name.size() > 31)
        throw EOfficeError(messages::BadValue(QStringLiteral("Font.Name"), name), hresult::E_INVALIDARG);
    FRange->ApplyFormat([&](Format& f) { f.fontName = name; });
}

void ExcelFont::SetSize(double points) {
    if (!std::isfinite(points) || points < 1 || points > 409)
        BadValue(QStringLiteral("Font.Size"), points);
    FRange->ApplyFormat([&](Format& f) { f.fontSize = points; });
}

void ExcelFont::SetStrikethrough(bool on) {
    FRange->ApplyFormat([&](Format& f) { f.strikethrough = on; });
}
// Superscript and subscript are separate settings; changing one leaves the other as it was.
void ExcelFont::SetSuperscript(bool on) {
    FRange->ApplyFormat([&](Format& f) { f.superscript = on; });
}
void ExcelFont::SetSubscript(bool on) {
    FRange->ApplyFormat([&](Format& f) { f.subscript = on; });
}
void ExcelFont::SetOutlineFont(bool on) {
    FRange->ApplyFormat([&](Format& f) { f.outlineFont = on; });
}
void ExcelFont::SetShadow(bool on) {
    FRange->ApplyFormat([&](Format& f) { f.shadow = on; });
}

void ExcelFont::SetUnderline(int underline) {
    if (underline != excel::xlUnderlineStyleNone && underline != excel::xlUnderlineStyleSingle &&
        underline != excel::xlUnderlineStyleDouble)
        BadValue(QStringLiteral("Font.Underline"), underline);
    FRange->ApplyFormat([&](Format& f) { f.underline = underline; });
}

// The automatic colour is the one value accepted; palette indexes raise an error.
void ExcelFont::SetColorIndex(int index) {
    if (index != excel::xlColorIndexAutomatic)
        BadValue(QStringLiteral("Font.ColorIndex"), index);
    FRange->ApplyFormat([&](Format& f) { f.colorIndex = index; });
}

// Resolves the name as ExcelRange::NumberFormat does: the top-left cell's own setting, then the
// sheet's, then Calibri. Size works the same way and ends at 11.
QString ExcelFont::Name() const {
    const auto& cells = FRange->Sheet().CellMap();
    const auto it = cells.find({FRange->Area().row1, FRange->Area().column1});
    if (!FRange->WholeSheet() && it != cells.end() && it->second.format.fontName)
        return *it->second.format.fontName;
    return FRange->Sheet().SheetFormat().fontName.value_or(QStringLiteral("Calibri"));
}

double ExcelFont::Size() const {
    const auto& cells = FRange->Sheet().CellMap();
    const auto it = cells.find({FRange->Area().row1, FRange->Area().column1});
    if (!FRange->WholeSheet() && it != cells.end() && it->second.format.fontSize)
        return *it->second.format.fontSize;
    return FRange->Sheet().SheetFormat().fontSize.value_or(11);
}

// --- columns, page setup, sheet --------------------------------------------------------------------

double ExcelColumn::ColumnWidth() const {
    const auto& widths = FSheet->ColumnWidths();
    const auto it = widths.find(FColumn);
    return it == widths.end() ? excel::DefaultColumnWidth : it->second;
}

void ExcelColumn::SetColumnWidth(double width) {
    if (!std::isfinite(width) || width < 0 || width > 255)
        BadValue(QStringLiteral("Column.ColumnWidth"), width);
    FSheet->ColumnWidths()[FColumn] = width;
}

namespace {
// Returns the value so that the check runs before the assignment in each margin setter; a refused
// margin leaves the old one in place. The upper limit of 1440 points is 20 inches.
double CheckedMargin(const QString& member, double points) {
    if (!std::isfinite(points) || points < 0 || points > 1440)
        BadValue(member, points);
    return points;
}
// Text made only of spaces counts as empty. Nothing is stored for an accepted call, since it asks
// for what the sheet does anyway.
void OnlyEmpty(const QString& member, const QString& value) {
    if (!value.trimmed().isEmpty())
        Unsupported(member);
}
} // namespace

void ExcelPageSetup::SetPrintTitleRows(const QString& rows) {
    OnlyEmpty(QStringLiteral("PageSetup.PrintTitleRows"), rows);
}
void ExcelPageSetup::SetPrintTitleColumns(const QString& columns) {
    OnlyEmpty(QStringLiteral("PageSetup.PrintTitleColumns"), columns);
}
void ExcelPageSetup::SetPrintArea(const QString& area) {
    OnlyEmpty(QStringLiteral("PageSetup.PrintArea"), area);
}
void ExcelPageSetup::SetLeftMargin(double points) {
    FSetup->leftMargin = CheckedMargin(QStringLiteral("PageSetup.LeftMargin"), points);
}
void ExcelPageSetup::SetRightMargin(double points) {
    FSetup->rightMargin = CheckedMargin(QStringLiteral("PageSetup.RightMargin"), points);
}
void ExcelPageSetup::SetTopMargin(double points) {
    FSetup->topMargin = CheckedMargin(QStringLiteral("PageSetup.TopMargin"), points);
}
void ExcelPageSetup::SetBottomMargin(double points) {
    FSetup->bottomMargin = CheckedMargin(QStringLiteral("PageSetup.BottomMargin"), points);
}
void ExcelPageSetup::SetHeaderMargin(double points) {
    FSetup->headerMargin = CheckedMargin(QStringLiteral("PageSetup.HeaderMargin"), points);
}
void ExcelPageSetup::SetFooterMargin(double points) {
    FSetup->footerMargin = CheckedMargin(QStringLiteral("PageSetup.FooterMargin"), points);
}

void ExcelPageSetup::SetPrintComments(int comments) {
    if (comments != excel::xlPrintNoComments)
        Unsupported(QStringLiteral("Printing comments"));
}

void ExcelPageSetup::SetOrientation(int orientation) {
    if (orientation != excel::xlPortrait && orientation != excel::xlLandscape)
        BadValue(QStringLiteral("PageSetup.Orientation"), orientation);
    FSetup->orientation = orientation;
}

void ExcelPageSetup::SetDraft(bool draft) {
    if (draft)
        Unsupported(QStringLiteral("Draft printing"));
}

void ExcelPageSetup::SetPaperSize(int paperSize) {
    if (paperSize < 1 || paperSize > 118)
        BadValue(QStringLiteral("PageSetup.PaperSize"), paperSize);
    FSetup->paperSize = paperSize;
}

// xlAutomatic is a negative constant, so it has to be let through separately from the range 1 to
// 32767.
void ExcelPageSetup::SetFirstPageNumber(int number) {
    if (number != excel::xlAutomatic && (number < 1 || number > 32767))
        BadValue(QStringLiteral("PageSetup.FirstPageNumber"), number);
    FSetup->firstPageNumber = number;
}

void ExcelPageSetup::SetOrder(int order) {
    if (order != excel::xlDownThenOver && order != excel::xlOverThenDown)
        BadValue(QStringLiteral("PageSetup.Order"), order);
    FSetup->order = order;
}

void ExcelPageSetup::SetBlackAndWhite(bool blackAndWhite) {
    if (blackAndWhite)
        Unsupported(QStringLiteral("Black and white printing"));
}

void ExcelPageSetup::SetZoom(int percent) {
    if (percent < 10 || percent > 400)
        BadValue(QStringLiteral("PageSetup.Zoom"), percent);
    FSetup->zoom = percent;
}

void ExcelPageSetup::SetPrintErrors(int errors) {
    if (errors != excel::xlPrintErrorsDisplayed)
        Unsupported(QStringLiteral("Printing errors other than as shown"));
}

namespace {
// Both indexes are 1-based, so 0 is refused, and the last row and column are accepted.
void CheckCell(int row, int column) {
    if (row < 1 || row > excel::MaxRows)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Rows"), row), hresult::DISP_E_BADINDEX);
    if (column < 1 || column > excel::MaxColumns)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Columns"), column), hresult::DISP_E_BADINDEX);
}
} // namespace

ExcelRange ExcelSheet::Cells(int row, int column) {
    CheckCell(row, column);
    return ExcelRange(this, Area{row, column, row, column});
}

// The area spans the full sheet, so code that reads the top-left cell or combines corners still
// works, but it is the flag that makes methods treat the range as the sheet rather than as cells.
ExcelRange ExcelSheet::Cells() {
    return ExcelRange(this, Area{1, 1, excel::MaxRows, excel::MaxColumns}, true);
}

// The corners may come in any order, and each may itself be a rectangle: (5,3) and (2,1) give
// (2,1)-(5,3). If either is the whole sheet, the result is too.
ExcelRange ExcelSheet::Range(const ExcelRange& first, const ExcelRange& last) {
    const Area& a = first.Area();
    const Area& b = last.Area();
    return ExcelRange(this,
                      Area{std::min(a.row1, b.row1), std::min(a.column1, b.column1), std::max(a.row2, b.row2),
                           std::max(a.column2, b.column2)},
                      first.WholeSheet() || last.WholeSheet());
}

ExcelColumn ExcelSheet::Columns(int column) {
    // Row 1 is within bounds, so only the column can fail here.
    CheckCell(1, column);
    return ExcelColumn(this, column);
}

// Depends on the sheet's font size alone, not on sizes set in single cells. The height is rounded
// to quarter points and is at least 3: size 12 gives 15.3, times 4 is 61.2, rounded to 61, so
// 15.25; size 1 gives 1.25 and is raised to 3.
double ExcelSheet::DefaultRowHeight() const {
    if (!FSheetFormat.fontSize)
        return 15;
    return std::max(std::round(*FSheetFormat.fontSize * 1.275 * 4) / 4, 3.0);
}

// The top-left cell of a merge is not hidden and gives null. The pointer refers to an element of
// the merge list and lasts only until that list changes.
const Area* ExcelSheet::HiddenBy(int row, int column) const {
    for (const Area& area : FMerges)
        if (area.Contains(row, column) && !(row == area.row1 && column == area.column1))
            return &area;
    return nullptr;
}

// --- workbook and application ----------------------------------------------------------------------

ExcelSheet& ExcelWorkbook::Sheets(int index) {
    if (index != 1)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Sheets"), index), hresult::DISP_E_BADINDEX);
    return FSheet;
}

QString ExcelWorkbook::SaveUnique(const QString& folder, const QString& baseName) {
    const QString absolute = PrepareReportFolder(folder);
    // Created in the target folder itself, so the finished file only has to be moved within one
    // folder. Qt replaces the X's with characters that make the name unique.
    QTemporaryFile file(QDir(absolute).filePath(QStringLiteral(".report-XXXXXX.tmp")));
    // The message names the report the user asked for, not the temporary file.
    if (!file.open())
        throw EOfficeError(messages::CannotWrite(QDir(absolute).filePath(baseName + QStringLiteral(".xlsx")),
                                                 file.errorString()),
                           hresult::STG_E_WRITEFAULT);
    file.close(); // the name stays reserved; the writer fills it and a failure removes it
    WriteFile(file.fileName());
    // Once the file is written it must outlive this object, whose destructor would otherwise
    // delete it by its temporary name.
    file.setAutoRemove(false);
    // Assigned last, so SavedPath does not change when an earlier step raises an error.
    FSavedPath = MoveToUniqueName(file.fileName(), absolute, baseName, QStringLiteral(".xlsx"));
    return FSavedPath;
}

// The lambda captures this, and each workbook it makes holds the same pointer, so the application
// must stay at one address while they live.
ExcelApplication::ExcelApplication(QString reportsFolder, QString baseName)
    : FWorkbooks(QStringLiteral("Workbooks"), std::move(reportsFolder), std::move(baseName),
                 [this] { return std::make_unique<ExcelWorkbook>(this); }) {}

ExcelApplication::~ExcelApplication() = default;

// Each call with true saves and opens what is still unsaved, even when the application was visible
// before. Passing false only records the flag.
void ExcelApplication::SetVisible(bool visible) {
    FVisible = visible;
    if (visible)
        FWorkbooks.SaveAndOpenUnsaved();
}

// --- notations -------------------------------------------------------------------------------------

QString xlsx::FileNumberFormat(const QString& localFormat) {
    const QLocale locale;
    const QString decimal = locale.decimalPoint();
    const QString group = locale.groupSeparator();
    // Only the no-break space and the narrow no-break space count as a space separator; an
    // ordinary space typed in the format is copied as it is.
    const bool spaceGroup = group == QString(QChar(0x00A0)) || group == QString(QChar(0x202F));
    QString out;
    out.reserve(localFormat.size());
    bool quoted = false, bracket = false;
    // With a comma for decimals and a no-break space for groups, "# ##0,00" (with that space)
    // becomes "#,##0.00". Quoted text and bracketed parts are copied untouched: 0,0" a,b" becomes
    // 0.0" a,b".
    for (qsizetype i = 0; i < localFormat.size(); ++i) {
        const QChar c = localFormat[i];
        if (quoted) {
            quoted = c != QLatin1Char('"');
        } else if (bracket) {
            bracket = c != QLatin1Char(']');
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        } else if (c == QLatin1Char('\\') && i + 1 < localFormat.size()) {
            // The escaped character is taken together with its backslash, so "\," stays a literal
            // comma. A backslash at the very end has nothing to escape and is copied as an
            // ordinary character.
            out += c;
            out += localFormat[++i];
            continue;
        } else if (decimal.size() == 1 && c == decimal[0]) {
            out += QLatin1Char('.');
            continue;
        } else if (spaceGroup && c == group[0]) {
            out += QLatin1Char(',');
            continue;
        }
        out += c;
    }
    return out;
}

namespace {
// The localized codes Excel shows in a Russian installation, and the file format's letters.
QString TranslateCodes(const QString& text) {
    QString out;
    out.reserve(text.size());
    // "Стр. &С из &К" becomes "Стр. &P из &N". A single "&" at the end is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != QLatin1Char('&') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        // The character after "&" is consumed with it, so in "&&Д" the pair is a literal ampersand
        // and the letter stays as text. Only the Cyrillic capitals match: a Latin "C" or a small
        // letter passes unchanged.
        const QChar code = text[++i];
        out += QLatin1Char('&');
        switch (code.unicode()) {
        case 0x0414: // Д: date
            out += QLatin1Char('D');
            break;
        case 0x0412: // В: time
            out += QLatin1Char('T');
            break;
        case 0x0421: // С: page number
            out += QLatin1Char('P');
            break;
        case 0x041A: // К: number of pages
            out += QLatin1Char('N');
            break;
        default: // "&&" and the file's own codes pass unchanged
            out += code;
        }
    }
    return out;
}
} // namespace

QString xlsx::HeaderFooter(const QString& left, const QString& center, const QString& right) {
    // An empty section leaves out its marker, and three empty ones give an empty text. Left "&Д"
    // and right "&С" give "&L&D&R&P".
    QString out;
    if (!left.isEmpty())
        out += QStringLiteral("&L") + TranslateCodes(left);
    if (!center.isEmpty())
        out += QStringLiteral("&C") + TranslateCodes(center);
    if (!right.isEmpty())
        out += QStringLiteral("&R") + TranslateCodes(right);
    return out;
}

} // namespace office
