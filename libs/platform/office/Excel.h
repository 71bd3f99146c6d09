// An Excel workbook built through the members the reports call (sheet 1, cells and ranges, values,
// merges, alignments, wrap, row heights, column widths, number formats, borders, fonts, page setup) and
// written as an .xlsx file with libxlsxwriter when saved. The sheet is kept here until then, since the
// file's cells are written once.
//
// Rows and columns are 1-based. A border is one edge between two cells (or a cell and the outside):
// setting a cell's top edge sets the bottom edge of the cell above it, and removing it removes both.
#pragma once

#include "platform/office/ReportList.h"

#include <QString>
#include <map>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace office {

// The constant values the reports pass, under Excel's names.
namespace excel {
constexpr int xlGeneral = 1;
constexpr int xlLeft = -4131;
constexpr int xlCenter = -4108;
constexpr int xlRight = -4152;
constexpr int xlTop = -4160;
constexpr int xlBottom = -4107;
constexpr int xlEdgeLeft = 7;
constexpr int xlEdgeTop = 8;
constexpr int xlEdgeBottom = 9;
constexpr int xlEdgeRight = 10;
constexpr int xlInsideVertical = 11;
constexpr int xlInsideHorizontal = 12;
constexpr int xlContinuous = 1;
constexpr int xlLineStyleNone = -4142;
constexpr int xlHairline = 1;
constexpr int xlThin = 2;
constexpr int xlMedium = -4138;
constexpr int xlThick = 4;
constexpr int xlPrintNoComments = -4142;
constexpr int xlUnderlineStyleNone = -4142;
constexpr int xlUnderlineStyleSingle = 2;
constexpr int xlUnderlineStyleDouble = -4119;
constexpr int xlColorIndexAutomatic = -4105;
constexpr int xlAutomatic = -4105;
constexpr int xlPortrait = 1;
constexpr int xlLandscape = 2;
constexpr int xlPaperA4 = 9;
constexpr int xlDownThenOver = 1;
constexpr int xlOverThenDown = 2;
constexpr int xlPrintErrorsDisplayed = 0;
constexpr int MaxRows = 1048576;
constexpr int MaxColumns = 16384;
constexpr double DefaultColumnWidth = 8.43;
} // namespace excel

using ExcelValue = std::variant<std::monostate, QString, qint64, double>;

namespace excelmodel {

// A cell's own settings; what is not set comes from the whole sheet's.
struct Format {
    std::optional<QString> fontName;
    std::optional<double> fontSize;
    std::optional<bool> strikethrough, superscript, subscript, outlineFont, shadow;
    std::optional<int> underline, colorIndex;
    std::optional<int> horizontalAlignment, verticalAlignment;
    std::optional<bool> wrapText, addIndent, shrinkToFit;
    std::optional<int> orientation, indentLevel;
    std::optional<QString> numberFormat; // in the file's notation

    // Takes every setting Other has.
    void Overlay(const Format& other);
};

struct Cell {
    ExcelValue value;
    Format format;
};

struct Edge {
    int lineStyle = excel::xlContinuous;
    int weight = excel::xlThin;
};

struct Area {
    int row1, column1, row2, column2;
    bool Contains(int row, int column) const {
        return row >= row1 && row <= row2 && column >= column1 && column <= column2;
    }
    bool Intersects(const Area& o) const {
        return row1 <= o.row2 && o.row1 <= row2 && column1 <= o.column2 && o.column1 <= column2;
    }
};

struct PageSetup {
    QString leftHeader, centerHeader, rightHeader, leftFooter, centerFooter, rightFooter; // as given
    double leftMargin = 51.0236, rightMargin = 51.0236, topMargin = 53.8583, bottomMargin = 53.8583; // points
    double headerMargin = 21.6, footerMargin = 21.6;
    bool printHeadings = false, printGridlines = false, centerHorizontally = false, centerVertically = false;
    int orientation = excel::xlPortrait;
    int paperSize = excel::xlPaperA4;
    int firstPageNumber = excel::xlAutomatic;
    int order = excel::xlDownThenOver;
    int zoom = 100;
};

using CellKey = std::pair<int, int>; // (row, column)

} // namespace excelmodel

class ExcelSheet;
class ExcelRange;

class ExcelBorder {
public:
    ExcelBorder(ExcelSheet* sheet, const excelmodel::Area& area, int index)
        : FSheet(sheet), FArea(area), FIndex(index) {}
    void SetLineStyle(int style);
    void SetWeight(int weight);
    // The first edge's values (xlLineStyleNone when it has no line).
    int LineStyle() const;
    int Weight() const;

private:
    template <typename F> void ForEachEdge(F&& f) const;

    ExcelSheet* FSheet;
    excelmodel::Area FArea;
    int FIndex;
};

class ExcelFont {
public:
    explicit ExcelFont(const ExcelRange& range);
    ExcelFont(const ExcelFont&);
    ~ExcelFont();
    void SetName(const QString& name);
    void SetSize(double points);
    void SetStrikethrough(bool on);
    void SetSuperscript(bool on);
    void SetSubscript(bool on);
    void SetOutlineFont(bool on);
    void SetShadow(bool on);
    void SetUnderline(int underline);
    void SetColorIndex(int index);
    QString Name() const;
    double Size() const;

private:
    std::unique_ptr<ExcelRange> FRange;
};

// A rectangle of cells, or the whole sheet.
class ExcelRange {
public:
    ExcelRange(ExcelSheet* sheet, const excelmodel::Area& area, bool wholeSheet = false)
        : FSheet(sheet), FArea(area), FWholeSheet(wholeSheet) {}

    ExcelRange Cells() const { return *this; }
    // Merges the rectangle into one cell that keeps the top-left value; merges it touches are taken in.
    void Merge();
    void SetMergeCells(bool merge);
    // Sets every cell of the rectangle, except those a merge hides behind its top-left cell.
    void SetValue(const ExcelValue& value);
    void SetValue(const QString& text) { SetValue(ExcelValue(text)); }
    void SetValue(int number) { SetValue(ExcelValue(qint64(number))); }
    void SetValue(qint64 number) { SetValue(ExcelValue(number)); }
    void SetValue(double number) { SetValue(ExcelValue(number)); }
    ExcelValue Value() const; // the top-left cell's
    // A number format in the notation of the user's locale (QLocale()), as typed in Excel; the file gets
    // the file format's notation ("." before the decimals).
    void SetNumberFormat(const QString& format);
    QString NumberFormat() const; // in the file's notation
    void SetHorizontalAlignment(int alignment);
    void SetVerticalAlignment(int alignment);
    void SetWrapText(bool wrap);
    void SetOrientation(int degrees);
    void SetAddIndent(bool add);
    void SetIndentLevel(int level);
    void SetShrinkToFit(bool shrink);
    void SetRowHeight(double points);
    double RowHeight() const; // the first row's (the sheet's default when not set)
    ExcelBorder Borders(int index) const;
    ExcelFont Font() const { return ExcelFont(*this); }

    const excelmodel::Area& Area() const { return FArea; }
    bool WholeSheet() const { return FWholeSheet; }
    ExcelSheet& Sheet() const { return *FSheet; }
    // Applies Set to the format of every cell (or the sheet's own format when the range is the sheet).
    template <typename F> void ApplyFormat(F&& set) const;

private:
    ExcelSheet* FSheet;
    excelmodel::Area FArea;
    bool FWholeSheet;
};

class ExcelColumn {
public:
    ExcelColumn(ExcelSheet* sheet, int column) : FSheet(sheet), FColumn(column) {}
    double ColumnWidth() const;
    void SetColumnWidth(double width); // in characters of the default font, 0 .. 255

private:
    ExcelSheet* FSheet;
    int FColumn;
};

class ExcelApplication;

class ExcelPageSetup {
public:
    explicit ExcelPageSetup(excelmodel::PageSetup* setup) : FSetup(setup) {}
    // Print titles and the print area: only "no titles, the whole sheet" (empty text) is offered.
    void SetPrintTitleRows(const QString& rows);
    void SetPrintTitleColumns(const QString& columns);
    void SetPrintArea(const QString& area);
    // Header and footer texts with Excel's codes; the localized codes "&Д", "&В", "&С" and "&К" are
    // written as the file format's "&D", "&T", "&P" and "&N".
    void SetLeftHeader(const QString& text) { FSetup->leftHeader = text; }
    void SetCenterHeader(const QString& text) { FSetup->centerHeader = text; }
    void SetRightHeader(const QString& text) { FSetup->rightHeader = text; }
    void SetLeftFooter(const QString& text) { FSetup->leftFooter = text; }
    void SetCenterFooter(const QString& text) { FSetup->centerFooter = text; }
    void SetRightFooter(const QString& text) { FSetup->rightFooter = text; }
    void SetLeftMargin(double points);
    void SetRightMargin(double points);
    void SetTopMargin(double points);
    void SetBottomMargin(double points);
    void SetHeaderMargin(double points);
    void SetFooterMargin(double points);
    void SetPrintHeadings(bool print) { FSetup->printHeadings = print; }
    void SetPrintGridlines(bool print) { FSetup->printGridlines = print; }
    void SetPrintComments(int comments);
    void SetCenterHorizontally(bool center) { FSetup->centerHorizontally = center; }
    void SetCenterVertically(bool center) { FSetup->centerVertically = center; }
    void SetOrientation(int orientation);
    void SetDraft(bool draft);
    void SetPaperSize(int paperSize);
    void SetFirstPageNumber(int number);
    void SetOrder(int order);
    void SetBlackAndWhite(bool blackAndWhite);
    void SetZoom(int percent);
    void SetPrintErrors(int errors);

private:
    excelmodel::PageSetup* FSetup;
};

class ExcelSheet {
public:
    explicit ExcelSheet(ExcelApplication* application) : FApplication(application) {}

    ExcelRange Cells(int row, int column);
    ExcelRange Cells(); // the whole sheet
    ExcelRange Range(const ExcelRange& first, const ExcelRange& last);
    ExcelColumn Columns(int column);
    ExcelPageSetup PageSetup() { return ExcelPageSetup(&FPageSetup); }
    ExcelApplication& Application() const { return *FApplication; }
    QString Name() const { return QStringLiteral("Лист1"); }

    // Stored content.
    std::map<excelmodel::CellKey, excelmodel::Cell>& CellMap() { return FCells; }
    const std::map<excelmodel::CellKey, excelmodel::Cell>& CellMap() const { return FCells; }
    excelmodel::Format& SheetFormat() { return FSheetFormat; }
    const excelmodel::Format& SheetFormat() const { return FSheetFormat; }
    // Edges: Horizontal (r, c) is the line above cell (r, c); Vertical (r, c) the line left of it.
    std::map<excelmodel::CellKey, excelmodel::Edge>& Horizontal() { return FHorizontal; }
    const std::map<excelmodel::CellKey, excelmodel::Edge>& Horizontal() const { return FHorizontal; }
    std::map<excelmodel::CellKey, excelmodel::Edge>& Vertical() { return FVertical; }
    const std::map<excelmodel::CellKey, excelmodel::Edge>& Vertical() const { return FVertical; }
    std::vector<excelmodel::Area>& Merges() { return FMerges; }
    const std::vector<excelmodel::Area>& Merges() const { return FMerges; }
    std::map<int, double>& ColumnWidths() { return FColumnWidths; }
    const std::map<int, double>& ColumnWidths() const { return FColumnWidths; }
    std::map<int, double>& RowHeights() { return FRowHeights; }
    const std::map<int, double>& RowHeights() const { return FRowHeights; }
    const excelmodel::PageSetup& PageSetupData() const { return FPageSetup; }
    // The height of a row nobody set: the whole sheet's font size decides it (12.75 points for 10).
    double DefaultRowHeight() const;
    // The merge that hides cell (Row, Column) behind its top-left cell, if any.
    const excelmodel::Area* HiddenBy(int row, int column) const;

private:
    ExcelApplication* FApplication;
    std::map<excelmodel::CellKey, excelmodel::Cell> FCells;
    excelmodel::Format FSheetFormat;
    std::map<excelmodel::CellKey, excelmodel::Edge> FHorizontal, FVertical;
    std::vector<excelmodel::Area> FMerges;
    std::map<int, double> FColumnWidths, FRowHeights;
    excelmodel::PageSetup FPageSetup;
};

class ExcelWorkbook {
public:
    explicit ExcelWorkbook(ExcelApplication* application) : FSheet(application) {}
    ExcelSheet& Sheets(int index); // a new workbook has one sheet
    const ExcelSheet& Sheet() const { return FSheet; }

    // Writes the .xlsx file at Path (replacing it); raises EOfficeError on failure.
    void WriteFile(const QString& path) const;
    // Saves under a unique name in Folder (see SaveUnique) and returns the path.
    QString SaveUnique(const QString& folder, const QString& baseName);
    const QString& SavedPath() const { return FSavedPath; }

private:
    ExcelSheet FSheet;
    QString FSavedPath;
};

using ExcelWorkbooks = ReportList<ExcelWorkbook>;

// Excel in place: workbooks made here are saved in ReportsFolder under BaseName (made unique) and
// opened with the desktop's program when the application is made visible.
class ExcelApplication {
public:
    explicit ExcelApplication(QString reportsFolder, QString baseName = QStringLiteral("Report"));
    ~ExcelApplication();

    ExcelWorkbooks& Workbooks() { return FWorkbooks; }
    void SetVisible(bool visible);
    bool Visible() const { return FVisible; }
    double InchesToPoints(double inches) const { return inches * 72.0; }

private:
    bool FVisible = false;
    ExcelWorkbooks FWorkbooks;
};

namespace xlsx {
// The file format's notation of a number format given in the user's locale notation.
QString FileNumberFormat(const QString& localFormat);
// A header or footer in the file's notation: "&L..&C..&R.." with the localized codes translated.
QString HeaderFooter(const QString& left, const QString& center, const QString& right);
} // namespace xlsx

} // namespace office
