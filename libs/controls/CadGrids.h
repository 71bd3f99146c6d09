// The record grid and its header.
//
// TCadGrid shows the records of a record array (TArray) as rows and chosen fields of them as columns,
// edits them in place and keeps one empty row below the records for appending (unless the caller sets
// the row count: a fixed table shows its records and no append row). THat is a separate
// header control drawn above the grid, with multi-row captions and free header lines. Both are laid out
// by one table description file (TTableDescription).
//
// Grid coordinates: columns 0 .. ColCount() - 1 (there are no fixed columns); rows 0 .. RowCount() - 1,
// where the first FixedRows() rows (one when ShowTitles is on, else none) are the title row and grid row
// r >= FixedRows() shows record r - FixedRows(). Every change of the records makes the row count
// records + FixedRows() + 1: the last row is the append row, and text committed there appends a record
// first. SetRowCount changes the count until the records change next (RowCount = records + FixedRows()
// shows the records without the append row; Down on the last row then stays there).
//
// Only the records in view are read: painting asks for the cells of the visible rows only.
#pragma once

#include "controls/ControlTypes.h"

#include <QAbstractScrollArea>
#include <QColor>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class TArray;
class TCadGrid;
class TCadGridInplaceEdit;
class THat;
class TPopupListbox;
class TTableDescription;

// How a column edits its cell: a drop-down pick list (when the column has a field and a non-empty pick
// list, else a plain edit), an edit box with an ellipsis button, or a plain edit box.
enum TCadEditStyle : uint8_t { esPickList = 0, esEllipsis = 1, esSimple = 2 };

// The grid's options (combine with |).
using TGridOptions = uint32_t;
constexpr TGridOptions goVertLine = 0x01; // vertical lines between cells
constexpr TGridOptions goHorzLine = 0x02; // horizontal lines between cells
constexpr TGridOptions goEditing = 0x04;  // cells may be edited
constexpr TGridOptions goTabs = 0x08;     // Tab and Shift+Tab move between cells

// The record grid's own options.
using TCadGridOptions = uint32_t;
constexpr TCadGridOptions cgoRowOnKeyPress = 0x01; // Ctrl+Enter inserts a record, Ctrl+Y deletes one

// The state of a cell being drawn (combine with |).
using TGridDrawState = uint32_t;
constexpr TGridDrawState gdSelected = 0x01; // the current cell
constexpr TGridDrawState gdFocused = 0x02;  // the current cell of the grid that has the focus
constexpr TGridDrawState gdFixed = 0x04;    // a cell of the title row

// One column of the grid: the field it shows and how its cells are edited.
class TCadGridColumn {
public:
    explicit TCadGridColumn(TCadGrid* grid) : FGrid(grid) {}
    TCadGridColumn(const TCadGridColumn&) = delete;
    TCadGridColumn& operator=(const TCadGridColumn&) = delete;

    const QString& FieldName() const { return FFieldName; }
    // Also finds the field in the grid's record structure (without regard to case).
    void SetFieldName(const QString& value);
    // The field shown, or -1 when the name is empty or not in the record structure.
    int32_t FieldIndex() const { return FFieldIndex; }

    TCadEditStyle EditStyle() const { return FEditStyle; }
    void SetEditStyle(TCadEditStyle value) { FEditStyle = value; }
    int32_t DropDownRows() const { return FDropDownRows; }
    void SetDropDownRows(int32_t value) { FDropDownRows = value; }
    // The width in characters (the pixel width is the width of "X" in the grid's font times this, unless
    // PixelWidth is set). Setting it clears PixelWidth.
    int32_t Width() const { return FWidth; }
    void SetWidth(int32_t value);
    // The width in pixels, when the caller gave one (0: the width follows Width in characters). It is
    // kept across font changes and layouts until Width is set or the columns are loaded again.
    int32_t PixelWidth() const { return FPixelWidth; }
    void SetPixelWidth(int32_t value);
    const QString& Title() const { return FTitle; }
    void SetTitle(const QString& value);
    // The pick list, created on first use.
    QStringList& PickList();
    // The pick list exists and is not empty.
    bool HasPickList() const { return FPickList && !FPickList->isEmpty(); }
    // Handed unchanged to the grid's OnGetStr and OnSetStr.
    int32_t Info() const { return FInfo; }
    void SetInfo(int32_t value) { FInfo = value; }

private:
    friend class TCadGrid;
    void UpdateFieldIndex();

    TCadGrid* FGrid;
    QString FFieldName;
    int32_t FFieldIndex = -1;
    TCadEditStyle FEditStyle = esPickList;
    int32_t FDropDownRows = 7;
    int32_t FWidth = 12;
    int32_t FPixelWidth = 0;
    QString FTitle;
    std::unique_ptr<QStringList> FPickList;
    int32_t FInfo = 0;
};

// The grid's columns in display order, owned by the grid. Adding, deleting or clearing lays the grid
// out again.
class TCadGridColumns {
public:
    explicit TCadGridColumns(TCadGrid* grid) : FGrid(grid) {}

    int32_t Count() const { return int32_t(FItems.size()); }
    // An index outside the columns raises EListError.
    TCadGridColumn* Items(int32_t index) const;
    TCadGridColumn* operator[](int32_t index) const { return Items(index); }
    TCadGridColumn* Add();
    void Delete(int32_t index);
    void Clear();

private:
    TCadGrid* FGrid;
    std::vector<std::unique_ptr<TCadGridColumn>> FItems;
};

class TCadGrid : public QAbstractScrollArea {
    Q_OBJECT
public:
    // Sender, the column's field index, the record index, the column's Info and the text (changeable).
    using TCadGridStrEvent =
        std::function<void(QObject* Sender, int32_t ACol, int32_t ARow, int32_t Info, QString& Value)>;
    // Runs before the grid draws a cell's text; the brush and pen the handler leaves on the painter are
    // the ones the grid fills the cell and writes its text with.
    using TDrawCellEvent = std::function<void(QObject* Sender, int32_t ACol, int32_t ARow, const QRect& Rect,
                                              TGridDrawState State, QPainter& Canvas)>;
    // Whether the cell may become the current one (CanSelect starts true).
    using TSelectCellEvent =
        std::function<void(QObject* Sender, int32_t ACol, int32_t ARow, bool& CanSelect)>;

    explicit TCadGrid(QWidget* parent = nullptr);
    ~TCadGrid() override;

    // Loads the record structure, the columns with their pick lists and the attached header's lines and
    // captions from a table description file. The records are lost (a new record array is made). A
    // missing file raises ECadError "Файл не найден "<name>"", a file without a valid field list
    // "Некорректная секция "Fields" в файле "<name>"", and a refused file leaves the grid as it was.
    void LoadFromFile(const QString& fileName);

    // The record array (owned; none until a record structure is set). Changing it updates the grid.
    TArray* RecordArray() const { return FRecordArray.get(); }
    TCadGridColumns& Columns() { return FColumns; }
    const TCadGridColumns& Columns() const { return FColumns; }

    // The field list of the records. Setting it makes a new, empty record array for it (a list that is
    // not valid is refused with the record array's error and changes nothing) and, outside loading, makes
    // the columns from the structure.
    const QString& RecStructure() const { return FRecStructure; }
    void SetRecStructure(const QString& value);
    // Column titles separated by "|", used when the columns are made from the structure.
    const QString& Titles() const { return FTitles; }
    void SetTitles(const QString& value);
    bool ShowTitles() const { return FShowTitles; }
    void SetShowTitles(bool value);
    TGridOptions Options() const { return FOptions; }
    void SetOptions(TGridOptions value);
    TCadGridOptions CadOptions() const { return FCadOptions; }
    void SetCadOptions(TCadGridOptions value) { FCadOptions = value; }
    int32_t GridLineWidth() const { return FGridLineWidth; }
    void SetGridLineWidth(int32_t value);
    // The attached header (none: detach). The header is told when the grid scrolls or is laid out.
    THat* Hat() const { return FHat; }
    void SetHat(THat* value);

    // --- grid coordinates
    int32_t FixedRows() const { return FShowTitles ? 1 : 0; }
    int32_t RecordCount() const;
    // The grid's rows: the title row, the record rows and, unless the caller set it otherwise, the
    // append row (see the top of this file).
    int32_t RowCount() const { return FRowCount; }
    // Sets the row count (at least FixedRows() + 1) and repaints; rows beyond the records show nothing
    // and the row just after the last record appends. The next change of the records sets it back to
    // records + FixedRows() + 1.
    void SetRowCount(int32_t value);
    int32_t ColCount() const { return FColumns.Count(); }
    int32_t Row() const { return FRow; }
    int32_t Col() const { return FCol; }
    // Makes the cell current (clamped to the data rows and the columns) as moving there would: an open
    // editor commits first and OnSelectCell may refuse.
    void FocusCell(int32_t ACol, int32_t ARow);
    // The first data row and the first column in view.
    int32_t TopRow() const { return FTopRow; }
    int32_t LeftCol() const { return FLeftCol; }
    void SetTopRow(int32_t value);
    void SetLeftCol(int32_t value);
    // Pixel height of a data row and of the title row (without the grid line).
    int32_t DefaultRowHeight() const { return FDefaultRowHeight; }
    // Pixel width of column ACol (without the grid line); 0 outside the columns.
    int32_t ColWidth(int32_t ACol) const;
    // Gives column ACol a width in pixels (its PixelWidth); an index outside the columns raises
    // EListError.
    void SetColWidth(int32_t ACol, int32_t pixels);
    // The caller's tag number; the grid gives it no meaning.
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }
    // The cell's rectangle in the viewport; empty when the cell is not in view.
    QRect CellRect(int32_t ACol, int32_t ARow) const;
    // The cell at a viewport point: false outside the cells.
    bool CellAt(const QPoint& pos, int32_t& ACol, int32_t& ARow) const;

    // The cell's text: the field's text, changed by OnGetStr; empty for the append row, for a column
    // without a field and when OnGetStr raises.
    QString GetEditText(int32_t ACol, int32_t ARow) const;
    // The text the cell shows and its editor starts with: in a pick-list column over a numeric field
    // with a pick list, an index k into the pick list shows the k-th entry; a value that is not an
    // integer shows nothing.
    QString DisplayText(int32_t ACol, int32_t ARow) const;

    // --- the in-place editor
    bool EditorMode() const { return FEditorMode; }
    // Opens the editor on the current cell (when it can be edited).
    void ShowEditor();
    // Closes the editor; with Commit, a text that differs from the one editing began with is stored.
    void HideEditor(bool commit = true);
    TCadGridInplaceEdit* InplaceEditor() const { return FInplaceEdit; }
    // The cell being edited (-1 when the editor is closed).
    int32_t EditCol() const { return FEditCol; }
    int32_t EditRow() const { return FEditRow; }
    // Whether the cell can be edited: editing is on, the cell is a data cell of a column with a field.
    bool CanEditCell(int32_t ACol, int32_t ARow) const;

    // --- events (each fires only when assigned)
    TNotifyEvent OnChange;
    TDrawCellEvent OnDrawCell;
    TNotifyEvent OnEditButtonClick;
    TCadGridStrEvent OnGetStr;
    TCadGridStrEvent OnSetStr;
    TSelectCellEvent OnSelectCell;
    TNotifyEvent OnTopLeftChanged;
    // A key pressed in the grid, or a moving key (arrows, page keys, Tab) that the in-place editor
    // passes to the grid, before the grid handles it; Key 0 consumes it.
    TKeyEvent OnKeyDown;

protected:
    // Makes the record array for RecStructure with the grid as its change listener.
    virtual void CreateData();
    // Stores an edited text in a cell (see the source for the steps).
    virtual void SetEditText(int32_t ACol, int32_t ARow, const QString& value);

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool event(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TCadGridColumn;
    friend class TCadGridColumns;
    friend class TCadGridInplaceEdit;
    friend class THat;

    void LoadDescription(const TTableDescription& description);
    void DataChanged();
    void ColumnsFromStructure();
    void UpdateLayout();
    void UpdateScrollBars();
    void TopLeftChanged();
    void ScrollInView(int32_t ACol, int32_t ARow);
    int32_t VisibleDataRows() const;
    int32_t MaxTopRow() const;
    int32_t MaxLeftCol() const;
    void MoveCurrent(int32_t ACol, int32_t ARow);
    // Handles a navigation key; false when the key is not one.
    bool Navigate(int key, Qt::KeyboardModifiers modifiers);
    // Fires OnKeyDown; false when the handler consumed the key (Key changed to 0).
    bool KeyDown(int& key, Qt::KeyboardModifiers modifiers);
    void ClampCurrent();
    void InsertRow();
    void DeleteRow();
    void ShowEditorText(const QString& text);
    void UpdateEditorGeometry();
    void CommitCell(int32_t ACol, int32_t ARow, const QString& text);
    void DrawCell(QPainter& painter, int32_t ACol, int32_t ARow, const QRect& rect, TGridDrawState state);
    bool IsNumericField(int32_t fieldIndex) const;
    // A pick-list column over a numeric field with a pick list: its values are pick-list indexes.
    bool IsIndexColumn(const TCadGridColumn& column) const;

    TCadGridColumns FColumns;
    std::unique_ptr<TArray> FRecordArray;
    QString FRecStructure;
    QString FTitles;
    bool FShowTitles = true;
    bool FColumnsFromStructure = false;
    TGridOptions FOptions = goVertLine | goHorzLine | goEditing | goTabs;
    TCadGridOptions FCadOptions = cgoRowOnKeyPress;
    int32_t FGridLineWidth = 1;
    int32_t FRowCount = 2;
    int32_t FTag = 0;
    QPointer<THat> FHat;
    bool FLoading = false;
    bool FWritingField = false;
    int32_t FRow = 1;
    int32_t FCol = 0;
    int32_t FTopRow = 1;
    int32_t FLeftCol = 0;
    int32_t FDefaultRowHeight = 0;
    std::vector<int32_t> FColWidths;
    bool FEditorMode = false;
    int32_t FEditCol = -1;
    int32_t FEditRow = -1;
    QString FEditStartText;
    TCadGridInplaceEdit* FInplaceEdit = nullptr; // child of the viewport
    bool FSyncingScrollBars = false;
};

// The drop-down list of the in-place editor: a bordered tool window without a parent that is shown
// without taking the focus. Typing searches incrementally: printable characters are added to a search
// text of at most 32 characters (cleared by Backspace or Esc, restarted after 2000 ms without typing)
// and the first entry that starts with it is selected.
class TPopupListbox : public QListWidget {
    Q_OBJECT
public:
    TPopupListbox();

    const QString& SearchText() const { return FSearchText; }
    // Milliseconds of a steady clock; tests replace it.
    std::function<int64_t()> Clock;

    // Emitted when the mouse button is released over the list.
    std::function<void(bool inside)> OnMouseRelease;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString FSearchText;
    int64_t FLastKeyTime = 0;
};

// The in-place editor of the grid: a plain edit box, an edit box with an ellipsis button, or an edit box
// with a drop-down pick list, as the current column says.
class TCadGridInplaceEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TEditKind { ekSimple, ekEllipsis, ekPickList };

    explicit TCadGridInplaceEdit(TCadGrid* grid);
    ~TCadGridInplaceEdit() override;

    TEditKind Kind() const { return FKind; }
    // The editor's kind for the current column.
    void UpdateKind();
    // The button (or drop-down arrow) at the right edge; none for a plain edit.
    QWidget* Button() const;
    TPopupListbox* PickListBox() const { return FList.get(); }
    bool ListVisible() const;
    // Opens the drop-down list filled with the column's pick list (for the list kind).
    void DropDown();
    // Closes the list; Accept takes the selected entry, puts its text in the editor and ends editing.
    void CloseUp(bool accept);
    // The button's press and release as the mouse does them (for the list kind the list drops down; the
    // button kind fires the grid's OnEditButtonClick on release).
    void ButtonDown();
    void ButtonUp(bool overButton);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class TEditButton;
    void LayoutButton();
    void SetListFilter(bool on);

    TCadGrid* FGrid;
    TEditKind FKind = ekSimple;
    TEditButton* FButton = nullptr;
    std::unique_ptr<TPopupListbox> FList;
    bool FFilterInstalled = false;
};

// A caption of the header: its text in header row Row, centred between column boundaries FromCol and
// ToCol.
struct THatCaption {
    int32_t Row = 0;
    int32_t FromCol = 0;
    int32_t ToCol = 0;
    QString Text;
};

// The grid's separate header: lines along row and column boundaries and captions, from a table
// description file.
//   Row boundary y(i) = i x (text height of "Wg" in the header's font + 3).
//   Column boundary x(i) = grid line width + the sum over grid columns k < i of (column width k + grid
//   line width), less that sum over the columns scrolled out to the left; without a grid x(i) = 50 x i.
class THat : public QWidget {
    Q_OBJECT
public:
    explicit THat(QWidget* parent = nullptr);
    ~THat() override;

    // The description file; stored only (the grid's LoadFromFile loads the header).
    const QString& HatFileName() const { return FHatFileName; }
    void SetHatFileName(const QString& value) { FHatFileName = value; }
    // Loads the lines and captions of a description file.
    void LoadFromFile(const QString& fileName);
    void LoadFromDescription(const TTableDescription& description);

    TCadGrid* Grid() const { return FGrid; }
    // Attaches the header to a grid (none: detaches it).
    void SetGrid(TCadGrid* grid);

    const QStringList& VertLines() const { return FVertLines; }
    const QStringList& HorizLines() const { return FHorizLines; }
    const std::vector<THatCaption>& Captions() const { return FCaptions; }

    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);
    // The header's height. The header computes it from its lines when it loads them, when it is
    // attached to a grid and when its font changes; a height the caller sets afterwards (the pages add
    // a pixel) stays while the grid scrolls, is resized or is laid out again.
    int32_t Height() const { return height(); }
    void SetHeight(int32_t value);

    int32_t RowY(int32_t i) const;
    int32_t ColX(int32_t i) const;

    // Widens the attached grid's columns so that every word of every caption fits its cell on one line
    // (the last column of a caption's cell takes what is missing); the rows then grow to the captions.
    void WidenColumnsToWords();

    QSize sizeHint() const override { return QSize(105, 55); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    friend class TCadGrid;
    // The grid scrolled, was resized or was laid out again: the boundaries move, the height stays.
    void GridChanged();
    void UpdateHeight();
    // The tops of the header's rows: each row is one text line high, or as high as a caption that
    // ends in it needs to show its text on as many lines as its columns' width makes it take.
    void UpdateRowTops();
    // The row below the last one a caption's cell covers: the cell runs down until a horizontal line
    // under its first column closes it.
    int32_t CaptionEndRow(const THatCaption& caption) const;
    // The lines Text takes in a cell Width pixels wide.
    int32_t CaptionLines(const QString& text, int32_t width) const;

    QString FHatFileName;
    QStringList FVertLines;
    QStringList FHorizLines;
    std::vector<THatCaption> FCaptions;
    QPointer<TCadGrid> FGrid;
    int32_t FGridLeftCol = 0;
    QColor FColor;
    std::vector<int32_t> FRowTops;
};
