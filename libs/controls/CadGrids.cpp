/*
 * Shows and edits the records of a field-structured array as a table, with an optional title row
 * above and one empty row below for adding a record. Columns refer to array fields by an index
 * that is looked up again when the structure or the name changes. Changes to columns or font go
 * through UpdateLayout, which recomputes widths, clamps the current cell and the scroll position
 * and informs the attached header. A single in-place editor is moved from cell to cell; closing it
 * with commit writes through CommitCell and SetEditText, which take back a refused edit. The
 * header draws lines and captions over the grid's columns.
 */
#include "controls/CadGrids.h"

#include "controls/AComboEdit.h"
#include "controls/ApplicationErrors.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/OrvicadObject.h"
#include "orvicad/core/TableDescription.h"
#include "qfc/Exception.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>
#include <QTextOption>
#include <QPen>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <climits>
#include <cstring>

namespace {

// Pixel sizes are kept well inside what the toolkit can paint, whatever a description file says.
constexpr int64_t MaxPixels = 1 << 20;

// Callers compute in 64 bits and cut down to 32 only here, so a huge width times the character
// width cannot overflow. The result lies within 1048576 either side of 0.
int32_t ClampPixels(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, -MaxPixels, MaxPixels));
}

// Reports an exception caught in a handler of the user interface once control is back in the event
// loop (a paint event must not open a message box).
void ReportLater(QObject* context, std::exception_ptr error) {
    // The exception pointer keeps the exception alive until the queued call runs. If the context
    // object is destroyed first, Qt drops the call.
    QMetaObject::invokeMethod(
        context,
        [error] {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                HandleApplicationException(e);
            }
        },
        Qt::QueuedConnection);
}

// Draws Text on an opaque background (the painter's brush) clipped to Rect, 2 pixels below its top and
// 2 pixels inside its left edge or, right-aligned, inside its right edge.
void DrawCellText(QPainter& painter, const QRect& rect, const QString& text, bool rightAligned) {
    // The background is filled before the test for empty text, so an empty cell is cleared as
    // well.
    painter.fillRect(rect, painter.brush());
    if (text.isEmpty())
        return;
    const QFontMetrics fm(painter.font());
    // QRect::right() is the last pixel inside, hence the + 1: in a cell from 0 to 49, text 20 wide
    // starts at 49 + 1 - 2 - 20 = 28 and ends 2 pixels before the edge.
    const int x = rightAligned ? rect.right() + 1 - 2 - fm.horizontalAdvance(text) : rect.left() + 2;
    painter.save();
    painter.setClipRect(rect);
    painter.drawText(QPoint(x, rect.top() + 2 + fm.ascent()), text);
    painter.restore();
}

} // namespace

// --- columns

void TCadGridColumn::SetFieldName(const QString& value) {
    FFieldName = value;
    UpdateFieldIndex();
    if (FGrid)
        FGrid->viewport()->update();
}

// The name is trimmed and put in upper case before the lookup, so " len " finds LEN. An index of
// -1 means unbound: such a column shows no text and cannot be edited.
void TCadGridColumn::UpdateFieldIndex() {
    const TArray* data = FGrid ? FGrid->RecordArray() : nullptr;
    const QString name = FFieldName.trimmed().toUpper();
    FFieldIndex = data && !name.isEmpty() ? data->IndexOfField(name) : -1;
}

void TCadGridColumn::SetWidth(int32_t value) {
    FWidth = value;
    // UpdateLayout prefers a pixel width above 0, so it is reset here to let the width in
    // characters count again.
    FPixelWidth = 0;
    if (FGrid && !FGrid->FLoading)
        FGrid->UpdateLayout();
}

void TCadGridColumn::SetPixelWidth(int32_t value) {
    FPixelWidth = ClampPixels(std::max(0, value));
    if (FGrid && !FGrid->FLoading)
        FGrid->UpdateLayout();
}

void TCadGridColumn::SetTitle(const QString& value) {
    FTitle = value;
    if (FGrid)
        FGrid->viewport()->update();
}

QStringList& TCadGridColumn::PickList() {
    // The list is made on first access, so callers can fill or read it without testing for null.
    if (!FPickList)
        FPickList = std::make_unique<QStringList>();
    return *FPickList;
}

TCadGridColumn* TCadGridColumns::Items(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    return FItems[size_t(index)].get();
}

TCadGridColumn* TCadGridColumns::Add() {
    // Columns are held by pointer, so the one returned here stays valid when the vector grows. It
    // dies with Delete or Clear.
    FItems.push_back(std::make_unique<TCadGridColumn>(FGrid));
    if (!FGrid->FLoading)
        FGrid->UpdateLayout();
    return FItems.back().get();
}

void TCadGridColumns::Delete(int32_t index) {
    // Called just for its range check: a bad index throws before the editor or the list is
    // touched.
    Items(index);
    // The editor knows its column by index, which the erase would shift, so it is closed first and
    // its text is dropped.
    FGrid->HideEditor(false);
    FItems.erase(FItems.begin() + index);
    if (!FGrid->FLoading)
        FGrid->UpdateLayout();
}

void TCadGridColumns::Clear() {
    FGrid->HideEditor(false);
    FItems.clear();
    if (!FGrid->FLoading)
        FGrid->UpdateLayout();
}

// --- the grid

TCadGrid::TCadGrid(QWidget* parent) : QAbstractScrollArea(parent), FColumns(this) {
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    viewport()->setAutoFillBackground(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // While FLoading is set, Add and the column setters leave the layout alone; the single
    // UpdateLayout below does the work once.
    FLoading = true;
    FColumns.Add()->SetTitle(QStringLiteral("Column 0"));
    FLoading = false;
    UpdateLayout();
}

TCadGrid::~TCadGrid() {
    // With the mode off HideEditor returns at once, so nothing triggered by deleting the editor
    // can still commit text.
    FEditorMode = false;
    delete FInplaceEdit;
    FInplaceEdit = nullptr;
    // Header and grid point at each other, so whichever goes first clears the other's pointer.
    if (FHat)
        FHat->FGrid = nullptr;
    // The callback captures this grid and must not fire while the grid is being taken down.
    if (FRecordArray)
        FRecordArray->OnChange = nullptr;
}

void TCadGrid::LoadFromFile(const QString& fileName) {
    const TTableDescription description(fileName);
    LoadDescription(description);
}

void TCadGrid::LoadDescription(const TTableDescription& description) {
    // Everything that can refuse the file is checked before the grid changes.
    const QString structure = description.RecStructure();
    HideEditor(false);
    FLoading = true;
    try {
        // The structure comes before the columns, because SetFieldName looks up its field in the
        // record array that this call creates.
        SetRecStructure(structure);
        FColumns.Clear();
        const auto& columns = description.Columns();
        for (const TTableColumnDesc& source : columns) {
            TCadGridColumn* column = FColumns.Add();
            column->SetFieldName(source.FieldName);
            column->SetWidth(source.GridWidth());
            column->SetInfo(source.Info());
            switch (source.Style()) {
            case TColumnStyle::csPickList:
                column->SetEditStyle(esPickList);
                column->PickList() = source.PickList;
                break;
            case TColumnStyle::csButton:
                column->SetEditStyle(esEllipsis);
                break;
            case TColumnStyle::csPlain:
                column->SetEditStyle(esSimple);
                break;
            }
            column->SetTitle(source.Caption.left(255));
        }
        if (FHat)
            FHat->LoadFromDescription(description);
    } catch (...) {
        // A flag left set after a failed load would stop later column changes from laying out the
        // grid.
        FLoading = false;
        throw;
    }
    FLoading = false;
    // A description without columns falls back to one column for each field of the structure.
    if (FColumns.Count() > 0) {
        FColumnsFromStructure = false;
        UpdateLayout();
    } else {
        ColumnsFromStructure();
    }
    // The header's rows grow with captions that wrap in their columns, whose widths are known now.
    if (FHat)
        FHat->UpdateHeight();
}

void TCadGrid::SetRecStructure(const QString& value) {
    const QString old = FRecStructure;
    FRecStructure = value;
    try {
        // CreateData reads FRecStructure, so the new value is assigned before the call and put
        // back if it throws.
        CreateData();
    } catch (...) {
        FRecStructure = old;
        throw;
    }
    for (int32_t i = 0; i < FColumns.Count(); ++i)
        FColumns.Items(i)->UpdateFieldIndex();
    FRow = FixedRows();
    FTopRow = FixedRows();
    // The extra row is the empty one where a new record is typed. With 10 records and a title row
    // the count is 12: row 0 is the title, rows 1 to 10 hold records and row 11 appends.
    FRowCount = RecordCount() + FixedRows() + 1;
    if (!FLoading)
        ColumnsFromStructure();
    else
        UpdateScrollBars();
    viewport()->update();
}

void TCadGrid::CreateData() {
    // A list that is not valid is refused with the record array's own message before anything changes.
    const int32_t size = FieldListRecSize(FRecStructure);
    if (!FRecStructure.isEmpty() && size <= 0) {
        // The probe array gets the bad list so that its own error is raised. RaiseError covers the
        // case where it accepts the list.
        TArray probe(1, nullptr);
        probe.SetRecStructure(FRecStructure);
        RaiseError(orvicadmsg::BadFieldList(FRecStructure));
    }
    // The new array is complete before the old one is let go, so an exception up to here leaves
    // the grid with its old data. An empty structure ends with no array at all.
    std::unique_ptr<TArray> data;
    if (size > 0) {
        data = std::make_unique<TArray>(size, nullptr);
        data->SetRecStructure(FRecStructure);
        data->OnChange = [this](TArray*) { DataChanged(); };
    }
    // An open editor belongs to the old records, so its text is dropped rather than written.
    HideEditor(false);
    if (FRecordArray)
        FRecordArray->OnChange = nullptr;
    FRecordArray = std::move(data);
}

void TCadGrid::SetTitles(const QString& value) {
    FTitles = value;
    if (FColumnsFromStructure && !FLoading)
        ColumnsFromStructure();
}

void TCadGrid::ColumnsFromStructure() {
    // The old value is restored at the end, so a call made during a load does not switch layouts
    // back on too early.
    const bool loading = FLoading;
    FLoading = true;
    FColumns.Clear();
    const int32_t fields = FRecordArray ? FRecordArray->FieldCount() : 0;
    if (fields == 0) {
        FColumns.Add()->SetTitle(QStringLiteral("Field 0"));
    } else {
        const QStringList titles = FTitles.split(QLatin1Char('|'));
        for (int32_t i = 0; i < fields; ++i) {
            TCadGridColumn* column = FColumns.Add();
            const QString name = FRecordArray->GetFieldName(i);
            column->SetFieldName(name);
            // Titles are matched by position. No titles at all means the field names are used,
            // while a list that is too short leaves the later columns blank: "A|B" over three
            // fields gives A, B and nothing.
            const QString title = FTitles.isEmpty() ? name : (i < titles.size() ? titles[i] : QString());
            column->SetTitle(title);
            // Measured in characters, the wider of field and title: a field of 4 under the title
            // "Length" gets 6.
            column->SetWidth(std::max<int32_t>(FRecordArray->GetFieldWidth(i), int32_t(title.size())));
        }
    }
    FLoading = loading;
    // Marks the columns as derived, so a later SetTitles builds them again. Loading columns from a
    // description clears the mark.
    FColumnsFromStructure = true;
    UpdateLayout();
}

void TCadGrid::SetShowTitles(bool value) {
    if (value == FShowTitles)
        return;
    // The edit is committed before the shift, because the editor's row number counts the title
    // row.
    HideEditor(true);
    const int32_t shift = value ? 1 : -1;
    FShowTitles = value;
    // All row numbers move with the title row, so the same record stays current: row 5 without
    // titles is row 6 with them, and both mean record 5.
    FRow += shift;
    FTopRow += shift;
    FRowCount += shift;
    UpdateLayout();
}

void TCadGrid::SetOptions(TGridOptions value) {
    FOptions = value;
    // Switching editing off keeps what was typed so far, as the editor closes with commit.
    if (!(FOptions & goEditing))
        HideEditor(true);
    viewport()->update();
}

void TCadGrid::SetGridLineWidth(int32_t value) {
    FGridLineWidth = std::clamp(value, 0, 100);
    UpdateLayout();
}

void TCadGrid::SetHat(THat* value) {
    if (FHat == value)
        return;
    // Both pointers of the old pair are cleared before the new pair is formed. A header taken from
    // another grid is detached from that one too, so a header belongs to at most one grid.
    if (THat* old = FHat) {
        FHat = nullptr;
        old->FGrid = nullptr;
        old->update();
    }
    FHat = value;
    if (value) {
        if (value->FGrid && value->FGrid != this)
            value->FGrid->FHat = nullptr;
        value->FGrid = this;
        value->UpdateHeight();
        value->GridChanged();
    }
}

int32_t TCadGrid::RecordCount() const {
    return FRecordArray ? FRecordArray->RowCount() : 0;
}

int32_t TCadGrid::ColWidth(int32_t ACol) const {
    return ACol >= 0 && ACol < int32_t(FColWidths.size()) ? FColWidths[size_t(ACol)] : 0;
}

void TCadGrid::SetColWidth(int32_t ACol, int32_t pixels) {
    // A bad column number throws here, whereas ColWidth answers it with 0.
    FColumns.Items(ACol)->SetPixelWidth(pixels);
}

void TCadGrid::SetRowCount(int32_t value) {
    // At least one data row remains, which keeps the bounds of the later clamps in order. A count
    // set here lasts until the records next change, when DataChanged derives it anew.
    FRowCount = std::max(value, FixedRows() + 1);
    ClampCurrent();
}

void TCadGrid::ClampCurrent() {
    // The edited row no longer exists, so its text is dropped instead of written.
    if (FEditorMode && FEditRow >= RowCount())
        HideEditor(false);
    FRow = std::clamp(FRow, FixedRows(), RowCount() - 1);
    FTopRow = std::clamp(FTopRow, FixedRows(), MaxTopRow());
    UpdateScrollBars();
    UpdateEditorGeometry();
    viewport()->update();
}

void TCadGrid::DataChanged() {
    // Writing a field leaves the number of records alone, so the row count and the scroll position
    // are not touched during such a write. OnChange still hears of it.
    if (!FWritingField) {
        FRowCount = RecordCount() + FixedRows() + 1;
        ClampCurrent();
    }
    if (OnChange)
        OnChange(this);
}

void TCadGrid::UpdateLayout() {
    const QFontMetrics fm(font());
    FDefaultRowHeight = fm.height() + FGridLineWidth + 3;
    const int64_t charWidth = fm.horizontalAdvance(QLatin1Char('X'));
    FColWidths.assign(size_t(FColumns.Count()), 0);
    for (int32_t i = 0; i < FColumns.Count(); ++i) {
        const TCadGridColumn& column = *FColumns.Items(i);
        // A pixel width above 0 wins over the width in characters: 10 characters at 8 pixels each
        // give 80. Negative widths count as 0.
        FColWidths[size_t(i)] = column.PixelWidth() > 0
                                    ? column.PixelWidth()
                                    : ClampPixels(charWidth * std::max(0, column.Width()));
    }
    // The widths must be known by now, as MaxLeftCol adds them up. The inner max gives a grid
    // without columns the valid range 0 to 0.
    FCol = std::clamp(FCol, 0, std::max(0, ColCount() - 1));
    FRow = std::clamp(FRow, FixedRows(), RowCount() - 1);
    FLeftCol = std::clamp(FLeftCol, 0, MaxLeftCol());
    FTopRow = std::clamp(FTopRow, FixedRows(), MaxTopRow());
    if (FEditorMode && FEditCol >= ColCount())
        HideEditor(false);
    UpdateScrollBars();
    UpdateEditorGeometry();
    viewport()->update();
    if (FHat)
        FHat->GridChanged();
}

// Counts whole rows and never less than one, so paging and scrolling still advance in a tiny
// window. With a viewport of 200, a step of 20 and a title row this is 180 / 20 = 9.
int32_t TCadGrid::VisibleDataRows() const {
    const int32_t step = FDefaultRowHeight + FGridLineWidth;
    const int32_t available = viewport()->height() - FixedRows() * step;
    return std::max(1, step > 0 ? available / step : 1);
}

// Scrolling stops once the last row is in view: 12 rows with a title row are 11 data rows, and
// with 9 of them visible the highest top row is 1 + 2 = 3.
int32_t TCadGrid::MaxTopRow() const {
    const int32_t dataRows = RowCount() - FixedRows();
    return FixedRows() + std::max(0, dataRows - VisibleDataRows());
}

int32_t TCadGrid::MaxLeftCol() const {
    if (ColCount() == 0)
        return 0;
    const int64_t width = viewport()->width();
    int32_t left = ColCount() - 1;
    int64_t total = int64_t(ColWidth(left)) + FGridLineWidth;
    // Walks back from the last column for as long as the columns still fit. Three columns of 100
    // with lines of 1 in a viewport of 250 need 101, 202 and then 303, so column 1 is the furthest
    // left edge.
    while (left > 0 && total + ColWidth(left - 1) + FGridLineWidth <= width) {
        --left;
        total += ColWidth(left) + FGridLineWidth;
    }
    return left;
}

void TCadGrid::UpdateScrollBars() {
    // Setting a range or a value makes the scroll bars call scrollContentsBy. The flag keeps it
    // from taking these half-finished values for a user's scroll.
    FSyncingScrollBars = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, MaxTopRow() - FixedRows());
    vertical->setPageStep(VisibleDataRows());
    vertical->setSingleStep(1);
    // The bar counts from the first data row, so 0 is the row just below the titles.
    vertical->setValue(FTopRow - FixedRows());
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, MaxLeftCol());
    horizontal->setPageStep(1);
    horizontal->setSingleStep(1);
    horizontal->setValue(FLeftCol);
    FSyncingScrollBars = false;
}

// The pixel distances are ignored: the bars count rows and columns, and the new position is read
// from their values.
void TCadGrid::scrollContentsBy(int, int) {
    if (FSyncingScrollBars)
        return;
    const int32_t top = FixedRows() + verticalScrollBar()->value();
    const int32_t left = horizontalScrollBar()->value();
    if (top == FTopRow && left == FLeftCol)
        return;
    FTopRow = std::clamp(top, FixedRows(), MaxTopRow());
    FLeftCol = std::clamp(left, 0, MaxLeftCol());
    TopLeftChanged();
}

void TCadGrid::SetTopRow(int32_t value) {
    value = std::clamp(value, FixedRows(), MaxTopRow());
    if (value == FTopRow)
        return;
    FTopRow = value;
    TopLeftChanged();
}

void TCadGrid::SetLeftCol(int32_t value) {
    value = std::clamp(value, 0, MaxLeftCol());
    if (value == FLeftCol)
        return;
    FLeftCol = value;
    TopLeftChanged();
}

void TCadGrid::TopLeftChanged() {
    UpdateScrollBars();
    // An edited cell that has scrolled out of view has no place for the editor any more, so the
    // edit is committed.
    if (FEditorMode && CellRect(FEditCol, FEditRow).isEmpty())
        HideEditor(true);
    UpdateEditorGeometry();
    viewport()->update();
    if (FHat)
        FHat->GridChanged();
    if (OnTopLeftChanged)
        OnTopLeftChanged(this);
}

// Scrolls no further than needed. With top row 1 and 9 visible rows, row 12 moves the top to 12 -
// 9 + 1 = 4. The title row is always in view and asks for no vertical scroll.
void TCadGrid::ScrollInView(int32_t ACol, int32_t ARow) {
    int32_t top = FTopRow;
    if (ARow >= FixedRows()) {
        if (ARow < top)
            top = ARow;
        else if (ARow >= top + VisibleDataRows())
            top = ARow - VisibleDataRows() + 1;
    }
    int32_t left = FLeftCol;
    if (ACol < left) {
        left = ACol;
    } else {
        // Scroll right until the column's right edge is in view (or it is the first column shown).
        const int64_t width = viewport()->width();
        // The distance from a candidate left column to the far edge of ACol, its grid line
        // included. For a column wider than the viewport the loop below ends at the column itself.
        auto rightEdge = [&](int32_t from) {
            int64_t x = 0;
            for (int32_t k = from; k <= ACol; ++k)
                x += int64_t(ColWidth(k)) + FGridLineWidth;
            return x;
        };
        while (left < ACol && rightEdge(left) > width)
            ++left;
    }
    top = std::clamp(top, FixedRows(), MaxTopRow());
    left = std::clamp(left, 0, MaxLeftCol());
    if (top != FTopRow || left != FLeftCol) {
        FTopRow = top;
        FLeftCol = left;
        TopLeftChanged();
    }
}

// An empty result means the cell is out of view, and TopLeftChanged and UpdateEditorGeometry rely
// on that. A cell cut off at the right or bottom still gets its full rectangle.
QRect TCadGrid::CellRect(int32_t ACol, int32_t ARow) const {
    if (ACol < FLeftCol || ACol >= ColCount() || ARow < 0 || ARow >= RowCount())
        return {};
    const int64_t step = int64_t(FDefaultRowHeight) + FGridLineWidth;
    int64_t y = 0;
    if (ARow >= FixedRows()) {
        if (ARow < FTopRow)
            return {};
        // Data rows start below the title rows and count from the top row: with a step of 20, one
        // title row and top row 5, row 7 begins at 20 + 2 * 20 = 60.
        y = FixedRows() * step + int64_t(ARow - FTopRow) * step;
    } else {
        y = int64_t(ARow) * step;
    }
    if (y >= viewport()->height())
        return {};
    int64_t x = 0;
    for (int32_t k = FLeftCol; k < ACol && x < viewport()->width(); ++k)
        x += int64_t(ColWidth(k)) + FGridLineWidth;
    if (x >= viewport()->width())
        return {};
    return QRect(int(x), int(y), ColWidth(ACol), FDefaultRowHeight);
}

// The reverse of CellRect. A grid line counts as part of the cell before it, and the two results
// are written only when the function returns true.
bool TCadGrid::CellAt(const QPoint& pos, int32_t& ACol, int32_t& ARow) const {
    if (pos.x() < 0 || pos.y() < 0 || ColCount() == 0)
        return false;
    const int64_t step = int64_t(FDefaultRowHeight) + FGridLineWidth;
    if (step <= 0)
        return false;
    const int64_t fixedHeight = FixedRows() * step;
    int64_t row = 0;
    if (pos.y() < fixedHeight)
        row = pos.y() / step;
    else
        row = FTopRow + (pos.y() - fixedHeight) / step;
    if (row >= RowCount())
        return false;
    int64_t x = 0;
    for (int32_t k = FLeftCol; k < ColCount(); ++k) {
        x += int64_t(ColWidth(k)) + FGridLineWidth;
        if (pos.x() < x) {
            ACol = k;
            ARow = int32_t(row);
            return true;
        }
    }
    return false;
}

bool TCadGrid::IsNumericField(int32_t fieldIndex) const {
    return FRecordArray && fieldIndex >= 0 && fieldIndex < FRecordArray->FieldCount() &&
           FRecordArray->GetFieldType(fieldIndex) == QLatin1Char('N');
}

// Such a column stores a number but shows the pick-list entry at that position. DisplayText and
// DrawCell translate one way, CommitCell the other.
bool TCadGrid::IsIndexColumn(const TCadGridColumn& column) const {
    return column.EditStyle() == esPickList && IsNumericField(column.FieldIndex()) && column.HasPickList();
}

QString TCadGrid::GetEditText(int32_t ACol, int32_t ARow) const {
    if (ACol < 0 || ACol >= ColCount() || !FRecordArray)
        return QString();
    const TCadGridColumn* column = FColumns.Items(ACol);
    const int32_t record = ARow - FixedRows();
    // The append row lies just past the last record and so reads as empty text.
    if (column->FieldIndex() < 0 || record < 0 || record >= RecordCount())
        return QString();
    // This also runs during painting, so an error from the array or from the handler becomes an
    // empty cell instead of leaving the function.
    try {
        QString value = FRecordArray->GetFieldText(column->FieldIndex(), record);
        if (OnGetStr)
            OnGetStr(const_cast<TCadGrid*>(this), column->FieldIndex(), record, column->Info(), value);
        return value;
    } catch (const std::exception&) {
        return QString();
    }
}

QString TCadGrid::DisplayText(int32_t ACol, int32_t ARow) const {
    if (ACol < 0 || ACol >= ColCount())
        return QString();
    const TCadGridColumn& column = *FColumns.Items(ACol);
    const QString text = GetEditText(ACol, ARow);
    if (!IsIndexColumn(column))
        return text;
    int32_t index = 0;
    if (!TryStrToInt(text, index))
        return QString();
    const QStringList& pickList = const_cast<TCadGridColumn&>(column).PickList();
    // With the entries A, B, C a stored 1 shows B, while a stored 7 has no entry and shows as 7.
    // Text that is no number has already given an empty result.
    return index >= 0 && index < pickList.size() ? pickList[index] : text;
}

bool TCadGrid::CanEditCell(int32_t ACol, int32_t ARow) const {
    // A row beyond the one after the last record (a caller's larger row count) holds nothing to edit.
    return (FOptions & goEditing) && FRecordArray && ACol >= 0 && ACol < ColCount() && ARow >= FixedRows() &&
           ARow < RowCount() && ARow - FixedRows() <= RecordCount() &&
           FColumns.Items(ACol)->FieldIndex() >= 0;
}

// --- painting

void TCadGrid::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const QPalette& pal = palette();
    const QRect area = viewport()->rect();
    painter.fillRect(area, pal.color(QPalette::Base));
    if (ColCount() == 0)
        return;

    const int32_t lw = FGridLineWidth;
    const int32_t step = FDefaultRowHeight + lw;

    // The columns in view and their left edges.
    std::vector<std::pair<int32_t, int32_t>> columns;
    // Both totals stop at the last column and row drawn, so the grid lines do not run on into the
    // empty area.
    int32_t right = 0;
    for (int32_t k = FLeftCol, x = 0; k < ColCount() && x < area.width(); ++k) {
        columns.emplace_back(k, x);
        x += ColWidth(k) + lw;
        right = x;
    }
    // The rows in view and their top edges: the title row, then the data rows from the top row on.
    std::vector<std::pair<int32_t, int32_t>> rows;
    int32_t bottom = 0;
    int32_t y = 0;
    // Title rows are placed without regard to the top row, which keeps them in view while the data
    // scrolls.
    for (int32_t r = 0; r < FixedRows(); ++r, y += step)
        rows.emplace_back(r, y);
    for (int32_t r = FTopRow; r < RowCount() && y < area.height(); ++r, y += step)
        rows.emplace_back(r, y);
    bottom = y;

    // The editor's focus counts as the grid's own; otherwise the current cell would switch to the
    // unfocused colours during an edit.
    const bool focused = hasFocus() || (FInplaceEdit && FInplaceEdit->hasFocus());
    for (const auto& [r, top] : rows) {
        for (const auto& [c, left] : columns) {
            TGridDrawState state = 0;
            if (r < FixedRows())
                state |= gdFixed;
            else if (r == FRow && c == FCol)
                state |= gdSelected | (focused ? gdFocused : 0);
            DrawCell(painter, c, r, QRect(left, top, ColWidth(c), FDefaultRowHeight), state);
        }
    }

    // Grid lines after each column and below each row.
    if (lw > 0) {
        const QColor lineColor = pal.color(QPalette::Mid);
        if (FOptions & goVertLine)
            for (const auto& [c, left] : columns)
                painter.fillRect(QRect(left + ColWidth(c), 0, lw, bottom), lineColor);
        if (FOptions & goHorzLine)
            for (const auto& [r, top] : rows)
                painter.fillRect(QRect(0, top + FDefaultRowHeight, right, lw), lineColor);
    }

    // The focus mark of the current cell: a dotted frame just inside it.
    if (focused && !FEditorMode) {
        // Skipped when the current cell is scrolled away, where CellRect gives an empty rectangle.
        const QRect cell = CellRect(FCol, FRow);
        if (!cell.isEmpty()) {
            QPen pen(pal.color(QPalette::Text), 1, Qt::DotLine);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
}

void TCadGrid::DrawCell(QPainter& painter, int32_t ACol, int32_t ARow, const QRect& rect,
                        TGridDrawState state) {
    const QPalette& pal = palette();
    QColor background = pal.color(QPalette::Base);
    QColor text = pal.color(QPalette::Text);
    if (state & gdFixed) {
        background = pal.color(QPalette::Button);
        text = pal.color(QPalette::ButtonText);
    } else if ((state & gdSelected) && !(state & gdFocused)) {
        // Only a selected cell without the focus is filled with the highlight colour; with the
        // focus, the dotted frame drawn by paintEvent marks it.
        background = pal.color(QPalette::Highlight);
        text = pal.color(QPalette::HighlightedText);
    }
    painter.save();
    painter.setFont(font());
    painter.setBrush(background);
    painter.setPen(text);
    painter.fillRect(rect, background);
    // DrawCellText takes brush, pen and font from the painter, so a handler can recolour a cell by
    // changing them. The restore at the end keeps such changes from reaching the next cell.
    if (OnDrawCell) {
        try {
            OnDrawCell(this, ACol, ARow, rect, state, painter);
        } catch (const std::exception&) {
            ReportLater(this, std::current_exception());
        }
    }

    const TCadGridColumn& column = *FColumns.Items(ACol);
    if (state & gdFixed) {
        DrawCellText(painter, rect, column.Title(), false);
    } else if (column.FieldIndex() >= 0) {
        const QString value = GetEditText(ACol, ARow);
        const bool numeric = IsNumericField(column.FieldIndex());
        if (IsIndexColumn(column)) {
            int32_t index = 0;
            // Text that is no number draws nothing in an index column. A number without an entry
            // is drawn as it is, right-aligned.
            if (TryStrToInt(value, index)) {
                const QStringList& pickList = const_cast<TCadGridColumn&>(column).PickList();
                if (index >= 0 && index < pickList.size())
                    DrawCellText(painter, rect, pickList[index], false);
                else
                    DrawCellText(painter, rect, value, true);
            }
        } else {
            DrawCellText(painter, rect, value, numeric);
        }
    }
    painter.restore();
}

// --- moving around

void TCadGrid::FocusCell(int32_t ACol, int32_t ARow) {
    MoveCurrent(ACol, ARow);
}

void TCadGrid::MoveCurrent(int32_t ACol, int32_t ARow) {
    if (ColCount() == 0)
        return;
    ACol = std::clamp(ACol, 0, ColCount() - 1);
    ARow = std::clamp(ARow, FixedRows(), RowCount() - 1);
    // Asking for the current cell leaves an open editor alone and merely scrolls the cell into
    // view.
    if (ACol == FCol && ARow == FRow) {
        ScrollInView(ACol, ARow);
        return;
    }
    HideEditor(true);
    // Committing on the append row adds a row; the target stays where it was asked for.
    ARow = std::clamp(ARow, FixedRows(), RowCount() - 1);
    // The handler is asked after the commit, so a refusal keeps the old cell current but the
    // editor stays closed.
    bool canSelect = true;
    if (OnSelectCell)
        OnSelectCell(this, ACol, ARow, canSelect);
    if (!canSelect)
        return;
    FCol = ACol;
    FRow = ARow;
    ScrollInView(ACol, ARow);
    viewport()->update();
}

// Works out a target cell without checking its range, as MoveCurrent clamps it. The result says
// whether the key is a moving key, not whether the cell changed.
bool TCadGrid::Navigate(int key, Qt::KeyboardModifiers modifiers) {
    const bool ctrl = modifiers & Qt::ControlModifier;
    int32_t col = FCol;
    int32_t row = FRow;
    switch (key) {
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    case Qt::Key_PageUp:
        row -= VisibleDataRows();
        break;
    case Qt::Key_PageDown:
        row += VisibleDataRows();
        break;
    case Qt::Key_Home:
        if (ctrl)
            row = FixedRows();
        else
            col = 0;
        break;
    case Qt::Key_End:
        if (ctrl)
            row = RowCount() - 1;
        else
            col = ColCount() - 1;
        break;
    case Qt::Key_Left:
        --col;
        break;
    case Qt::Key_Right:
        ++col;
        break;
    case Qt::Key_Tab:
        // Tab runs on to the first column of the next row; in the last column of the last row the
        // cell stays the same.
        if (col < ColCount() - 1) {
            ++col;
        } else if (row < RowCount() - 1) {
            col = 0;
            ++row;
        }
        break;
    case Qt::Key_Backtab:
        if (col > 0) {
            --col;
        } else if (row > FixedRows()) {
            col = ColCount() - 1;
            --row;
        }
        break;
    default:
        return false;
    }
    MoveCurrent(col, row);
    return true;
}

// False means the handler consumed the key by setting it to 0. It may also put another code in its
// place, with which keyPressEvent then goes on; the Tab handling keeps to the original key.
bool TCadGrid::KeyDown(int& key, Qt::KeyboardModifiers modifiers) {
    if (!OnKeyDown || key == 0)
        return true; // a key without a code (text only) cannot be consumed by setting it to 0
    OnKeyDown(this, key, modifiers);
    return key != 0;
}

void TCadGrid::InsertRow() {
    if (!FRecordArray)
        return;
    // The new record is all zero bytes and goes in before the current one. The row count follows
    // through the array's change callback.
    const std::vector<uint8_t> zeros(size_t(FRecordArray->RecSize()), 0);
    FRecordArray->Insert(FRow - FixedRows(), zeros.data());
}

void TCadGrid::DeleteRow() {
    const int32_t record = FRow - FixedRows();
    if (FRecordArray && record >= 0 && record < RecordCount())
        FRecordArray->Delete(record);
}

bool TCadGrid::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The row keys belong to the grid while it has the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        const bool ctrl = key->modifiers() & Qt::ControlModifier;
        // Accepting the override makes Qt deliver the key to the grid as an ordinary press instead
        // of triggering a shortcut that uses the same keys.
        if (ctrl && (FCadOptions & cgoRowOnKeyPress) &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Y)) {
            event->accept();
            return true;
        }
    }
    // Tab has to be caught here, because the base class would use it to move the focus to another
    // widget before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress && (FOptions & goTabs)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            try {
                int code = key->key();
                // Shift+Tab can arrive as Backtab or as Tab with Shift held, and both move
                // backwards.
                if (KeyDown(code, key->modifiers()))
                    Navigate(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)
                                 ? Qt::Key_Tab
                                 : Qt::Key_Backtab,
                             Qt::NoModifier);
            } catch (const std::exception& e) {
                HandleApplicationException(e);
            }
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void TCadGrid::keyPressEvent(QKeyEvent* event) {
    int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool alt = modifiers & Qt::AltModifier;
    try {
        if (!KeyDown(key, modifiers))
            return;
        if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            ShowEditor();
            // ShowEditor may have declined, so the list opens only if an editor is really there.
            if (FEditorMode && FInplaceEdit)
                FInplaceEdit->DropDown();
            return;
        }
        // Row keys need both options and no open editor. When one is missing, Ctrl+Enter and
        // Ctrl+Y are still swallowed below, so that Ctrl+Enter does not go on to another use.
        const bool rowKeys = (FOptions & goEditing) && (FCadOptions & cgoRowOnKeyPress) && !FEditorMode;
        if (ctrl && (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            if (rowKeys)
                InsertRow();
            return;
        }
        if (ctrl && key == Qt::Key_Y) {
            if (rowKeys)
                DeleteRow();
            return;
        }
        if (!alt && Navigate(key, modifiers))
            return;
        if (!ctrl && !alt && (key == Qt::Key_F2 || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            ShowEditor();
            return;
        }
        const QString text = event->text();
        // A printable character opens the editor with that character in place of the old text. In
        // a cell that cannot be edited the key is swallowed.
        if (!ctrl && !alt && !text.isEmpty() && text[0].isPrint()) {
            if (CanEditCell(FCol, FRow))
                ShowEditorText(text);
            return;
        }
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

void TCadGrid::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    if (focusPolicy() & Qt::ClickFocus)
        setFocus(Qt::MouseFocusReason);
    if (ColCount() == 0)
        return;
    try {
        // The pressed cell, clamped to the data rows and the columns.
        const QPoint pos = event->position().toPoint();
        const int64_t step = int64_t(FDefaultRowHeight) + FGridLineWidth;
        const int64_t fixedHeight = FixedRows() * step;
        // A press on the titles counts as one on the top data row.
        int64_t row = pos.y() < fixedHeight || step <= 0 ? FTopRow : FTopRow + (pos.y() - fixedHeight) / step;
        row = std::clamp<int64_t>(row, FixedRows(), RowCount() - 1);
        // A press to the right of all columns keeps this value and so lands in the last one.
        int32_t col = ColCount() - 1;
        int64_t x = 0;
        for (int32_t k = FLeftCol; k < ColCount(); ++k) {
            x += int64_t(ColWidth(k)) + FGridLineWidth;
            if (pos.x() < x) {
                col = k;
                break;
            }
        }
        // The first press selects a cell and a press on the cell already current opens the editor.
        if (col == FCol && int32_t(row) == FRow)
            ShowEditor();
        else
            MoveCurrent(col, int32_t(row));
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TCadGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    // Qt reports the second press of a double click as its own event. Treated as a press, it opens
    // the editor in the cell that the first one selected.
    mousePressEvent(event);
}

void TCadGrid::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // A larger viewport lowers the highest allowed top row and left column, so both are clamped
    // again.
    FTopRow = std::clamp(FTopRow, FixedRows(), MaxTopRow());
    FLeftCol = std::clamp(FLeftCol, 0, MaxLeftCol());
    UpdateScrollBars();
    UpdateEditorGeometry();
    if (FHat)
        FHat->GridChanged();
}

void TCadGrid::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        UpdateLayout();
    else if (event->type() == QEvent::PaletteChange)
        viewport()->update();
}

void TCadGrid::focusInEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TCadGrid::focusOutEvent(QFocusEvent* event) {
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

// --- editing

void TCadGrid::ShowEditor() {
    if (FEditorMode || !CanEditCell(FCol, FRow))
        return;
    ShowEditorText(QString());
    // With everything selected, the next typed character replaces the old text.
    if (FInplaceEdit && FEditorMode)
        FInplaceEdit->selectAll();
}

void TCadGrid::ShowEditorText(const QString& typed) {
    if (FEditorMode || !CanEditCell(FCol, FRow))
        return;
    // The cell must be in view first, since UpdateEditorGeometry does not place the editor while
    // CellRect is empty.
    ScrollInView(FCol, FRow);
    if (!FInplaceEdit)
        FInplaceEdit = new TCadGridInplaceEdit(this);
    // The edited cell is stored apart from the current one, so the commit still goes to the right
    // place after the current cell has moved.
    FEditCol = FCol;
    FEditRow = FRow;
    // This copy serves two ends: Esc restores it, and HideEditor compares with it to see whether
    // there is anything to write.
    FEditStartText = DisplayText(FCol, FRow);
    FEditorMode = true;
    FInplaceEdit->setFont(font());
    // UpdateKind picks the button by FEditCol, so it has to follow the assignment above.
    FInplaceEdit->UpdateKind();
    if (typed.isEmpty()) {
        FInplaceEdit->setText(FEditStartText);
    } else {
        FInplaceEdit->setText(typed);
        FInplaceEdit->deselect();
        FInplaceEdit->end(false);
    }
    UpdateEditorGeometry();
    FInplaceEdit->show();
    FInplaceEdit->setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void TCadGrid::HideEditor(bool commit) {
    if (!FEditorMode)
        return;
    // The mode is cleared before anything else, because moving the focus and hiding the editor can
    // lead back into HideEditor, which then returns at once.
    FEditorMode = false;
    const QString text = FInplaceEdit->text();
    const int32_t col = FEditCol;
    const int32_t row = FEditRow;
    FEditCol = -1;
    FEditRow = -1;
    FInplaceEdit->CloseUp(false);
    if (FInplaceEdit->hasFocus())
        setFocus(Qt::OtherFocusReason);
    FInplaceEdit->hide();
    viewport()->update();
    // Unchanged text is not written. Opening and leaving the empty last row therefore adds no
    // record.
    if (commit && text != FEditStartText)
        CommitCell(col, row, text);
}

// Leaves the editor where it is when its cell is out of view; TopLeftChanged closes it in that
// case.
void TCadGrid::UpdateEditorGeometry() {
    if (!FInplaceEdit || !FEditorMode)
        return;
    const QRect rect = CellRect(FEditCol, FEditRow);
    if (!rect.isEmpty())
        FInplaceEdit->setGeometry(rect);
}

void TCadGrid::CommitCell(int32_t ACol, int32_t ARow, const QString& text) {
    if (ACol < 0 || ACol >= ColCount())
        return;
    QString value = text;
    // A pick-list column over a numeric field stores the chosen entry's index.
    const TCadGridColumn& column = *FColumns.Items(ACol);
    if (IsIndexColumn(column)) {
        // With the entries A, B, C the text B is stored as 1. Text that is not in the list goes on
        // as typed, for the record array to accept or refuse.
        const qsizetype index = const_cast<TCadGridColumn&>(column).PickList().indexOf(text);
        if (index >= 0)
            value = IntToStr(index);
    }
    SetEditText(ACol, ARow, value);
}

// Writes one field, adding a record first when the row is the one after the last. Array and
// handler errors end in a beep instead of an exception. The steps are a snapshot, the handler, the
// write and, after a failure, the undo.
void TCadGrid::SetEditText(int32_t ACol, int32_t ARow, const QString& value) {
    if (!FRecordArray || ACol < 0 || ACol >= ColCount())
        return;
    const TCadGridColumn& column = *FColumns.Items(ACol);
    const int32_t field = column.FieldIndex();
    const int32_t record = ARow - FixedRows();
    const int32_t count = RecordCount();
    if (field < 0 || record < 0 || record > count)
        return;

    // A refused edit leaves the records as they were: an appended record is taken away again and a
    // record the handler changed gets its bytes back.
    const bool append = record == count;
    std::vector<uint8_t> before;
    try {
        // A new record is added before the handler runs, so the handler already finds a record at
        // the index it is given.
        if (append) {
            FRecordArray->AddEmpty();
        } else {
            before.resize(size_t(FRecordArray->RecSize()));
            FRecordArray->GetRecord(record, before.data());
        }
    } catch (const std::exception&) {
        QApplication::beep();
        return;
    }
    auto undo = [&] {
        // Cleared first, so that deleting the appended record lets DataChanged bring the row count
        // back.
        FWritingField = false;
        try {
            if (append) {
                // The record is deleted only while the count is exactly one higher than before; if
                // the handler added or removed records itself, this index may belong to another
                // one.
                if (RecordCount() == count + 1)
                    FRecordArray->Delete(record);
            } else if (record < RecordCount()) {
                std::vector<uint8_t> now(before.size());
                FRecordArray->GetRecord(record, now.data());
                // Bytes are written back only if they differ, which spares listeners a change
                // notice for nothing.
                if (now != before)
                    FRecordArray->SetRecord(record, before.data());
            }
        } catch (const std::exception&) {
        }
        QApplication::beep();
    };

    // The handler works on a copy and may rewrite it; what it leaves there is what gets stored.
    QString text = value;
    try {
        if (OnSetStr)
            OnSetStr(this, field, record, column.Info(), text);
    } catch (const std::exception&) {
        undo();
        return;
    }
    try {
        // The array's change callback can run inside this write, and the flag tells DataChanged to
        // leave the rows alone.
        FWritingField = true;
        FRecordArray->SetFieldText(field, record, text);
        FWritingField = false;
    } catch (const std::exception&) {
        undo();
        return;
    }
    // Other columns showing the same field in this row show the new text too.
    viewport()->update();
}

// --- the drop-down list

TPopupListbox::TPopupListbox() : QListWidget(nullptr) {
    // The list never takes the focus. Keys keep going to the editor, which passes them on while
    // the list is open.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Time comes from a replaceable function; the default counts milliseconds from its first use
    // and is not affected by changes to the system clock.
    Clock = [] {
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return int64_t(timer.elapsed());
    };
}

void TPopupListbox::keyPressEvent(QKeyEvent* event) {
    // Both keys start the search over without moving the selection.
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Escape) {
        FSearchText.clear();
        return;
    }
    const QString text = event->text();
    if (!text.isEmpty() && text[0].isPrint() &&
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        const int64_t now = Clock ? Clock() : 0;
        // After a pause of more than 2000 ms a key starts a new search; within that time it
        // extends the old one, so "a" then "b" looks for an entry starting with "ab".
        if (now - FLastKeyTime > 2000)
            FSearchText.clear();
        FLastKeyTime = now;
        if (FSearchText.size() < 32)
            FSearchText += text.left(32 - FSearchText.size());
        // The first entry that begins with the text is selected, whatever its case. Without a
        // match the selection stays.
        for (int i = 0; i < count(); ++i)
            if (item(i)->text().startsWith(FSearchText, Qt::CaseInsensitive)) {
                setCurrentRow(i);
                break;
            }
        return;
    }
    QListWidget::keyPressEvent(event);
}

void TPopupListbox::mouseReleaseEvent(QMouseEvent* event) {
    QListWidget::mouseReleaseEvent(event);
    // Tells the listener whether the button came up inside the list. The editor takes the entry if
    // so and otherwise just closes the list.
    if (OnMouseRelease)
        OnMouseRelease(viewport()->rect().contains(event->position().toPoint()));
}

// --- the in-place editor

// The button at the editor's right edge: an ellipsis button or the drop-down arrow.
class TCadGridInplaceEdit::TEditButton : public QWidget {
public:
    explicit TEditButton(TCadGridInplaceEdit* editor) : QWidget(editor), FEditor(editor) {
        setCursor(Qt::ArrowCursor);
        setFocusPolicy(Qt::NoFocus);
    }
    // Pressed decides how the button looks and follows the mouse on and off it. Tracking stays set
    // from press to release.
    bool Pressed = false;
    bool Tracking = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QStyleOptionButton option;
        option.initFrom(this);
        option.rect = rect();
        option.state |= Pressed ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &option, &painter, this);
        const int shift = Pressed ? 1 : 0;
        if (FEditor->Kind() == ekEllipsis) {
            // Three black dots of height / 8 (at least 1), twice their size apart.
            const int dot = std::max(1, height() / 8);
            // Three dots and two gaps of one dot each: a height of 16 gives dots of 2 and a span
            // of 10.
            const int span = 5 * dot;
            const int x = (width() - span) / 2 + shift;
            const int y = (height() - dot) / 2 + shift;
            for (int i = 0; i < 3; ++i)
                painter.fillRect(QRect(x + i * 2 * dot, y, dot, dot), Qt::black);
        } else {
            QStyleOption arrow;
            arrow.initFrom(this);
            arrow.rect = rect().adjusted(2 + shift, 2 + shift, -2 + shift, -2 + shift);
            const TCadGrid* grid = FEditor->FGrid;
            if (grid->EditCol() < 0 || grid->EditCol() >= grid->ColCount() ||
                !grid->Columns().Items(grid->EditCol())->HasPickList())
                arrow.state &= ~QStyle::State_Enabled;
            style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &painter, this);
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            FEditor->ButtonDown();
    }
    // Empty on purpose for the sequence of events: the base class would treat a double click as
    // another press and so toggle the list again.
    void mouseDoubleClickEvent(QMouseEvent*) override {}
    void mouseMoveEvent(QMouseEvent* event) override {
        if (!Tracking)
            return;
        // While the mouse button is held Qt sends the moves to this widget even over the list,
        // which is a separate window, so the comparison uses screen coordinates.
        const QPoint global = event->globalPosition().toPoint();
        TPopupListbox* list = FEditor->PickListBox();
        if (FEditor->ListVisible() && list->geometry().contains(global)) {
            // Dragging into the open list selects there.
            if (QListWidgetItem* item = list->itemAt(list->viewport()->mapFromGlobal(global)))
                list->setCurrentItem(item);
        }
        const bool over = rect().contains(event->position().toPoint());
        if (over != Pressed) {
            Pressed = over;
            update();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        const QPoint global = event->globalPosition().toPoint();
        TPopupListbox* list = FEditor->PickListBox();
        // Pressing the button, dragging into the list and letting go there takes the entry in one
        // gesture.
        if (Tracking && FEditor->ListVisible() && list->geometry().contains(global)) {
            Tracking = false;
            Pressed = false;
            update();
            FEditor->CloseUp(true);
            return;
        }
        FEditor->ButtonUp(rect().contains(event->position().toPoint()));
    }

private:
    TCadGridInplaceEdit* FEditor;
};

QWidget* TCadGridInplaceEdit::Button() const {
    return FButton;
}

// The editor is a child of the viewport, so rectangles from CellRect can be used for it unchanged.
TCadGridInplaceEdit::TCadGridInplaceEdit(TCadGrid* grid) : QLineEdit(grid->viewport()), FGrid(grid) {
    setFrame(false);
    hide();
}

TCadGridInplaceEdit::~TCadGridInplaceEdit() {
    SetListFilter(false);
}

void TCadGridInplaceEdit::UpdateKind() {
    TEditKind kind = ekSimple;
    if (FGrid->FEditCol >= 0 && FGrid->FEditCol < FGrid->ColCount()) {
        const TCadGridColumn& column = *FGrid->Columns().Items(FGrid->FEditCol);
        switch (column.EditStyle()) {
        case esEllipsis:
            kind = ekEllipsis;
            break;
        case esSimple:
            kind = ekSimple;
            break;
        case esPickList:
            // A pick-list column without a field or without a list gets a plain editor.
            kind = column.FieldIndex() >= 0 && column.HasPickList() ? ekPickList : ekSimple;
            break;
        }
    }
    // An open list belongs to the previous cell, so it is closed before the kind changes.
    CloseUp(false);
    FKind = kind;
    if (kind == ekSimple) {
        delete FButton;
        FButton = nullptr;
    } else if (!FButton) {
        FButton = new TEditButton(this);
    }
    LayoutButton();
    if (FButton) {
        FButton->show();
        FButton->update();
    }
}

void TCadGridInplaceEdit::LayoutButton() {
    const int buttonWidth = FButton ? style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this) : 0;
    if (FButton)
        FButton->setGeometry(width() - buttonWidth, 0, buttonWidth, height());
    // The edit area is inset 2 pixels and stops before the button.
    setTextMargins(2, 0, buttonWidth + 2, 0);
}

void TCadGridInplaceEdit::resizeEvent(QResizeEvent* event) {
    QLineEdit::resizeEvent(event);
    LayoutButton();
}

bool TCadGridInplaceEdit::ListVisible() const {
    return FList && FList->isVisible();
}

void TCadGridInplaceEdit::DropDown() {
    if (FKind != ekPickList || ListVisible() || FGrid->FEditCol < 0)
        return;
    TCadGridColumn& column = *FGrid->Columns().Items(FGrid->FEditCol);
    // The list window is created once and filled afresh each time it opens, so changed entries
    // show up.
    if (!FList) {
        FList = std::make_unique<TPopupListbox>();
        FList->OnMouseRelease = [this](bool inside) { CloseUp(inside); };
    }
    FList->clear();
    FList->setFont(font());
    FList->setPalette(palette());
    FList->addItems(column.PickList());
    // The entry equal to the editor's text is preselected. Without one nothing is current, and
    // accepting the list then leaves the text alone.
    const QList<QListWidgetItem*> same = FList->findItems(text(), Qt::MatchExactly);
    if (!same.isEmpty())
        FList->setCurrentItem(same.first());
    else
        FList->setCurrentRow(-1);
    // Qt gives -1 as the row height of an empty list, hence the lower bound.
    const int itemHeight = std::max(1, FList->sizeHintForRow(0));
    // Three entries with room for 8 rows give 3 rows; twenty entries give 8 and a scroll bar.
    const int rows = std::max(1, std::min<int>(int(column.PickList().size()), column.DropDownRows()));
    // As wide as the editor, or wider so that the longest entry shows whole (marks are longer than
    // their narrow columns), beside the scroll bar when not every entry fits.
    int listWidth = FList->sizeHintForColumn(0) + 2 * FList->frameWidth() + 2;
    if (column.PickList().size() > rows)
        listWidth += FList->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FList.get());
    const QScreen* screen = this->screen();
    if (screen)
        listWidth = std::min(listWidth, screen->availableGeometry().width());
    FList->resize(std::max(width(), listWidth), rows * itemHeight + 4);
    // Below the editor, or above it when it would pass the bottom of the screen; kept on the screen
    // when the list is wider than the editor.
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (screen && at.x() + FList->width() > screen->availableGeometry().right() + 1)
        at.setX(std::max(screen->availableGeometry().left(), screen->availableGeometry().right() + 1 - FList->width()));
    if (screen && at.y() + FList->height() > screen->availableGeometry().bottom() + 1)
        at.setY(mapToGlobal(QPoint(0, -FList->height())).y());
    ShowPopupWindow(FList.get(), at);
    SetListFilter(true);
}

void TCadGridInplaceEdit::CloseUp(bool accept) {
    if (!ListVisible())
        return;
    SetListFilter(false);
    QListWidgetItem* chosen = accept ? FList->currentItem() : nullptr;
    // The text is copied before the list is hidden and the grid is called.
    const QString entry = chosen ? chosen->text() : QString();
    HidePopupWindow(FList.get());
    if (FButton) {
        FButton->Pressed = false;
        FButton->Tracking = false;
        FButton->update();
    }
    if (chosen) {
        setText(entry);
        // Taking an entry also commits and closes the editor. HideEditor calls CloseUp again,
        // which finds the list hidden and returns.
        FGrid->HideEditor(true);
    }
}

void TCadGridInplaceEdit::SetListFilter(bool on) {
    // The flag makes repeated calls harmless, so the destructor can switch the filter off without
    // knowing whether it is on.
    if (on == FFilterInstalled)
        return;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    FFilterInstalled = on;
}

bool TCadGridInplaceEdit::eventFilter(QObject* watched, QEvent* event) {
    // A press anywhere but in the list or on the button closes the list without taking a value.
    if (event->type() == QEvent::MouseButtonPress && ListVisible()) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const bool inList = widget && (widget == FList.get() || FList->isAncestorOf(widget));
        // The button is left out because ButtonDown closes an open list itself. Closing it here
        // first would make the same press open it again.
        const bool onButton = widget && FButton && widget == FButton;
        if (!inList && !onButton)
            CloseUp(false);
    }
    // The press is not swallowed here, so the widget under the mouse still receives it after the
    // list has closed.
    return QLineEdit::eventFilter(watched, event);
}

void TCadGridInplaceEdit::ButtonDown() {
    if (ListVisible()) {
        CloseUp(false);
        return;
    }
    if (!FButton)
        return;
    FButton->Pressed = true;
    FButton->Tracking = true;
    FButton->update();
    if (FKind == ekPickList)
        DropDown();
}

void TCadGridInplaceEdit::ButtonUp(bool overButton) {
    if (!FButton || !FButton->Tracking)
        return;
    // Worked out before the flags are cleared. Only the ellipsis button fires, and only when the
    // mouse comes up over it; the list button has already acted on the press.
    const bool fire = FKind == ekEllipsis && FButton->Pressed && overButton;
    FButton->Tracking = false;
    FButton->Pressed = false;
    FButton->update();
    if (fire && FGrid->OnEditButtonClick) {
        try {
            FGrid->OnEditButtonClick(FGrid);
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
    }
}

bool TCadGridInplaceEdit::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && (FGrid->Options() & goTabs)) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Tab drops the open list without taking its entry. The move that follows commits the
            // text in the editor.
            if (ListVisible())
                CloseUp(false);
            try {
                int code = key->key();
                if (FGrid->KeyDown(code, key->modifiers()))
                    FGrid->Navigate(key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)
                                        ? Qt::Key_Tab
                                        : Qt::Key_Backtab,
                                    Qt::NoModifier);
            } catch (const std::exception& e) {
                HandleApplicationException(e);
            }
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TCadGridInplaceEdit::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    const bool alt = modifiers & Qt::AltModifier;
    const bool ctrl = modifiers & Qt::ControlModifier;
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    try {
        // While the list is open it gets the keys, so letters search in it and arrows move in it.
        // Enter or Alt with Up or Down takes the entry and Esc leaves the text as it is.
        if (ListVisible()) {
            if (enter || (alt && (key == Qt::Key_Up || key == Qt::Key_Down)))
                CloseUp(true);
            else if (key == Qt::Key_Escape)
                CloseUp(false);
            else
                QApplication::sendEvent(FList.get(), event);
            return;
        }
        if (alt && (key == Qt::Key_Up || key == Qt::Key_Down)) {
            DropDown();
            return;
        }
        if (key == Qt::Key_Escape) {
            setText(FGrid->FEditStartText);
            FGrid->HideEditor(false);
            return;
        }
        // Enter commits and stays in the cell. Ctrl+Enter is swallowed, so no row is inserted
        // during an edit.
        if (enter) {
            if (!ctrl)
                FGrid->HideEditor(true);
            return;
        }
        // Moving keys go to the grid: its OnKeyDown first, which may consume them.
        int code = key;
        // ShowEditor selects the whole text, so Left and Right move to the next cell straight
        // away. Once the cursor is inside the text they move it, and they leave the cell only at
        // its ends.
        const bool wholeSelected = hasSelectedText() && selectedText() == text();
        if (key == Qt::Key_Left && (ctrl || wholeSelected || (cursorPosition() == 0 && !hasSelectedText()))) {
            if (FGrid->KeyDown(code, modifiers))
                FGrid->Navigate(Qt::Key_Left, Qt::NoModifier);
            return;
        }
        if (key == Qt::Key_Right &&
            (ctrl || wholeSelected || (cursorPosition() == text().size() && !hasSelectedText()))) {
            if (FGrid->KeyDown(code, modifiers))
                FGrid->Navigate(Qt::Key_Right, Qt::NoModifier);
            return;
        }
        if (key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            // Navigate goes through MoveCurrent, which commits the edit when the cell changes.
            if (FGrid->KeyDown(code, modifiers))
                FGrid->Navigate(key, modifiers);
            return;
        }
    } catch (const std::exception& e) {
        HandleApplicationException(e);
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TCadGridInplaceEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    CloseUp(false);
    // Leaving the grid for another control ends editing; switching windows does not.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Focus that goes to the grid or one of its children leaves the editor open. With no focus
    // widget at all the edit is committed.
    QWidget* next = QApplication::focusWidget();
    if (next && (next == FGrid || FGrid->isAncestorOf(next)))
        return;
    try {
        FGrid->HideEditor(true);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

// --- the header

THat::THat(QWidget* parent) : QWidget(parent) {
    FColor = palette().color(QPalette::Base);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::black);
    setPalette(pal);
    resize(105, 55);
}

THat::~THat() {
    if (FGrid)
        FGrid->FHat = nullptr;
}

void THat::LoadFromFile(const QString& fileName) {
    LoadFromDescription(TTableDescription(fileName));
}

void THat::LoadFromDescription(const TTableDescription& description) {
    FVertLines = description.VertLines();
    FHorizLines = description.HorizLines();
    FCaptions.clear();
    for (const TTableCaptionDesc& entry : description.Captions()) {
        THatCaption caption;
        // Entries that do not parse are left out and the rest still load.
        if (entry.TryParse(caption.Row, caption.FromCol, caption.ToCol, caption.Text)) {
            caption.Text = caption.Text.left(255);
            FCaptions.push_back(std::move(caption));
        }
    }
    UpdateHeight();
    update();
}

// Both cases go through the grid's SetHat, so the two pointers are changed in one place.
void THat::SetGrid(TCadGrid* grid) {
    if (grid)
        grid->SetHat(this);
    else if (FGrid)
        FGrid->SetHat(nullptr);
}

void THat::SetColor(const QColor& value) {
    FColor = value;
    update();
}

void THat::GridChanged() {
    // The left column is copied, since ColX uses it to shift the header along with the grid.
    if (FGrid)
        FGridLeftCol = FGrid->LeftCol();
    update();
}

void THat::SetHeight(int32_t value) {
    setFixedHeight(std::clamp(value, 0, int32_t(QWIDGETSIZE_MAX)));
}

void THat::UpdateHeight() {
    UpdateRowTops();
    // Rows lie between horizontal lines, so three lines make two rows and RowY(2) is the bottom of
    // the header. Without a grid or lines the height is left alone.
    if (FGrid && !FHorizLines.isEmpty())
        setFixedHeight(std::max(0, RowY(int32_t(FHorizLines.size()) - 1)));
}

// Looks down the caption's first column for the next horizontal line. With the lines "11", "01",
// "11" a caption at row 0 ends at row 2 in column 0, but at row 1 in column 1. Without a closing
// line it runs to the last row.
int32_t THat::CaptionEndRow(const THatCaption& caption) const {
    const int32_t rows = std::max<int32_t>(int32_t(FHorizLines.size()) - 1, caption.Row + 1);
    int32_t end = caption.Row + 1;
    while (end < rows && end < FHorizLines.size()) {
        const QString& line = FHorizLines[end];
        if (caption.FromCol >= 0 && caption.FromCol < line.size() && line[caption.FromCol] == QLatin1Char('1'))
            break;
        ++end;
    }
    return end;
}

namespace {

// Captions wrap at blanks only: a word is never split over two lines (a cell too narrow for a word is
// widened by the caller, see WidenColumnsToWords).
QTextOption CaptionOption() {
    QTextOption option(Qt::AlignHCenter | Qt::AlignTop);
    option.setWrapMode(QTextOption::WordWrap);
    return option;
}

} // namespace

void THat::WidenColumnsToWords() {
    if (!FGrid)
        return;
    const QFontMetrics fm(font());
    const int32_t columns = FGrid->ColCount();
    const int64_t lw = FGrid->GridLineWidth();
    bool widened = false;
    for (const THatCaption& c : FCaptions) {
        // Captions that reach past the grid's columns are skipped, as there is no column there to
        // widen.
        if (c.FromCol < 0 || c.ToCol <= c.FromCol || c.ToCol > columns)
            continue;
        int32_t longest = 0;
        for (const QString& word : c.Text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            longest = std::max(longest, fm.horizontalAdvance(word));
        // The cell's text width as painted: the columns' widths and inner lines, less the margins.
        int64_t width = -lw - 4;
        for (int32_t k = c.FromCol; k < c.ToCol; ++k)
            width += FGrid->ColWidth(k) + lw;
        // Two columns of 30 with lines of 1 leave 57 for the text. A word of 70 needs 71, so the
        // last column grows by 14 to 44. Later captions are measured with the new width.
        if (longest + 1 > width) {
            const int32_t last = c.ToCol - 1;
            FGrid->SetColWidth(last, ClampPixels(FGrid->ColWidth(last) + (longest + 1 - width)));
            widened = true;
        }
    }
    if (widened) {
        // Wider cells may need fewer text lines, so the row heights are worked out again.
        UpdateHeight();
        update();
    }
}

// Uses the same wrap option as the painting, so the counted lines match the drawn ones. Empty text
// counts as one line, and counting stops at 1000.
int32_t THat::CaptionLines(const QString& text, int32_t width) const {
    QTextLayout layout(text, font());
    layout.setTextOption(CaptionOption());
    int32_t lines = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines < 1000; line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
    }
    layout.endLayout();
    return std::max(lines, 1);
}

void THat::UpdateRowTops() {
    FRowTops.clear();
    const QFontMetrics fm(font());
    const int32_t line = fm.height() + 3;
    const int32_t rows = std::min<int32_t>(std::max<int32_t>(int32_t(FHorizLines.size()) - 1, 0), 1000);
    if (rows == 0)
        return;
    // Each row begins at the height of one text line and can only grow from there.
    std::vector<int64_t> heights(size_t(rows), line);
    // The height a caption's text needs in its cell; cells of one row first, then those that cover
    // several rows, whose last row takes what the rows above do not give.
    std::vector<std::pair<int32_t, int32_t>> spans; // (rows covered, caption index)
    for (size_t i = 0; i < FCaptions.size(); ++i) {
        const THatCaption& c = FCaptions[i];
        if (c.Row < 0 || c.Row >= rows || c.Text.isEmpty())
            continue;
        spans.push_back({std::min(CaptionEndRow(c), rows) - c.Row, int32_t(i)});
    }
    // Sorting by rows covered puts single-row cells first, so a spanning caption is measured
    // against rows that already have the height their own captions need.
    std::stable_sort(spans.begin(), spans.end());
    for (const auto& [covered, index] : spans) {
        const THatCaption& c = FCaptions[size_t(index)];
        const int32_t width = std::max(1, ColX(c.ToCol) - ColX(c.FromCol) - 4);
        const int64_t needed = int64_t(fm.height()) + int64_t(CaptionLines(c.Text, width) - 1) * fm.lineSpacing() + 3;
        int64_t have = 0;
        for (int32_t r = c.Row; r < c.Row + covered; ++r)
            have += heights[size_t(r)];
        // Two rows of 20 under a caption that needs 50 make the lower one 30.
        if (needed > have)
            heights[size_t(c.Row + covered - 1)] += needed - have;
    }
    int64_t top = 0;
    // The list holds one entry more than there are rows; the last is the bottom edge.
    FRowTops.push_back(0);
    for (int64_t h : heights) {
        top += h;
        FRowTops.push_back(ClampPixels(top));
    }
}

int32_t THat::RowY(int32_t i) const {
    const QFontMetrics fm(font());
    if (i >= 0 && size_t(i) < FRowTops.size())
        return FRowTops[size_t(i)];
    // Rows beyond the header's own lines are one text line high.
    const int64_t known = FRowTops.empty() ? 0 : int64_t(FRowTops.size()) - 1;
    const int64_t base = FRowTops.empty() ? 0 : FRowTops.back();
    // With tops 0, 20, 40 and a line height of 20, row 4 lies at 40 + 2 * 20 = 80.
    return ClampPixels(base + (int64_t(i) - known) * (fm.height() + 3));
}

int32_t THat::ColX(int32_t i) const {
    if (!FGrid)
        return ClampPixels(int64_t(i) * 50);
    const int64_t lw = FGrid->GridLineWidth();
    const int32_t count = std::clamp(i, 0, FGrid->ColCount());
    // Sums the widths up to the boundary, then takes off the columns scrolled away. With widths 30
    // and 40, lines of 1 and one column scrolled, boundary 2 is 1 + 31 + 41 - 31 = 42. Boundaries
    // left of the view come out smaller, down to negative values.
    int64_t x = lw;
    for (int32_t k = 0; k < count; ++k)
        x += FGrid->ColWidth(k) + lw;
    const int32_t scrolled = std::clamp(FGridLeftCol, 0, FGrid->ColCount());
    for (int32_t k = 0; k < scrolled; ++k)
        x -= FGrid->ColWidth(k) + lw;
    return ClampPixels(x);
}

void THat::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), FColor);
    painter.setPen(QPen(Qt::black, 1));
    painter.setFont(font());

    // Column boundaries once per paint: x(i) for i = 0 .. column count (further boundaries repeat the
    // last one when a grid is attached).
    const int32_t columns = FGrid ? FGrid->ColCount() : -1;
    std::vector<int32_t> bounds;
    if (FGrid)
        for (int32_t i = 0; i <= columns; ++i)
            bounds.push_back(ColX(i));
    auto x = [&](int64_t i) -> int32_t {
        if (!FGrid)
            return ClampPixels(i * 50);
        return bounds[size_t(std::clamp<int64_t>(i, 0, columns))];
    };

    for (qsizetype j = 0; j < FHorizLines.size(); ++j) {
        const QString& line = FHorizLines[j];
        const int32_t y = RowY(int32_t(j));
        for (qsizetype k = 0; k < line.size(); ++k) {
            // A '1' draws the piece of line above one cell; marks beyond the grid's last column
            // are skipped.
            if (line[k] != QLatin1Char('1') || (FGrid && k >= columns))
                continue;
            painter.drawLine(x(k), y, x(k + 1), y);
        }
    }
    for (qsizetype j = 0; j < FVertLines.size(); ++j) {
        const QString& line = FVertLines[j];
        // Here the string's position is the column boundary and the character's position is the
        // row, the other way round from the horizontal lines.
        const int32_t at = x(j);
        for (qsizetype k = 0; k < line.size(); ++k)
            if (line[k] == QLatin1Char('1'))
                painter.drawLine(at, RowY(int32_t(k)), at, RowY(int32_t(k + 1)));
    }
    for (const THatCaption& caption : FCaptions) {
        const int32_t x1 = x(caption.FromCol);
        const int32_t x2 = x(caption.ToCol);
        const int32_t y1 = RowY(caption.Row);
        // The cell runs down to the line that closes it; its text is wrapped to the cell's width.
        const int32_t y2 = RowY(caption.Row < INT32_MAX ? CaptionEndRow(caption) : caption.Row);
        // QRect's corner form includes the end point, hence the - 1. Normalising handles a caption
        // whose end column lies before its start.
        const QRect clip = QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).normalized();
        const int32_t width = std::max(1, clip.width() - 4);
        painter.save();
        painter.setClipRect(clip);
        painter.drawText(QRectF(clip.left() + 2, y1 + 2, width, std::max(1, clip.height() - 2)), caption.Text,
                         CaptionOption());
        painter.restore();
    }
}

void THat::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        UpdateHeight();
        update();
    }
}
