#include "controls/CadGrids.h"
#include "controls/MessageBoxes.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadObject.h"
#include "qfc/CodePage.h"
#include "qfc/SysUtils.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <set>

using testsupport::ErrorOf;

namespace {

void Key(QWidget* w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(w, &press);
}

// Types Text as the user would: into the editor when it is open, else into the grid (which opens it).
void Type(TCadGrid& grid, const QString& text) {
    for (QChar c : text) {
        QWidget* target = grid.EditorMode() ? static_cast<QWidget*>(grid.InplaceEditor()) : &grid;
        Key(target, 0, Qt::NoModifier, QString(c));
    }
}

QWidget* KeyTarget(TCadGrid& grid) {
    return grid.EditorMode() ? static_cast<QWidget*>(grid.InplaceEditor()) : &grid;
}

void Click(QWidget* w, const QPoint& pos) {
    QMouseEvent press(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A grid over points X (double), CODE (int32), SOIL (int32 index of a pick list), NAME (text) and a
// column whose field does not exist.
const char* const PointsHat = R"([Fields]
Count=4
Item0=X,N,12,3
Item1=CODE,N,8
Item2=SOIL,N,8
Item3=NAME,C,10

[Columns]
Count=5
Item0=x,10,7,0,Смещение, м
Item1=CODE,6,0,0,Код
Item2=SOIL,12,0,1,Грунт
Item3=NAME,10,0,2,Имя
Item4=NOSUCH,5,0,0,Пусто

[PickList2]
Count=3
Item0=песок
Item1=глина
Item2=суглинок

[HorizLines]
Count=3
Item0=11111
Item1=01100
Item2=11111

[VertLines]
Count=6
Item0=11
Item1=11
Item2=01
Item3=11
Item4=11
Item5=11

[Captions]
Count=2
Item0=0,1,3,Параметры
Item1=x,0,1,skipped
)";

class CadGridTest : public ::testing::Test {
protected:
    void SetUp() override {
        Grid.resize(600, 300);
        Grid.show();
        Grid.activateWindow();
        QApplication::processEvents();
    }

    QString Write(const char* text, const QString& name = QStringLiteral("Points.htf")) {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(UnicodeToAnsi(QString::fromUtf8(text)));
        return path;
    }

    void Load() { Grid.LoadFromFile(Write(PointsHat)); }

    // Adds a record with the given X, CODE, SOIL and NAME.
    void AddPoint(double x, int code, int soil, const QString& name) {
        TArray* data = Grid.RecordArray();
        const int32_t r = data->AddEmpty();
        data->SetFieldText(0, r, FloatToStr(x));
        data->SetFieldText(1, r, IntToStr(code));
        data->SetFieldText(2, r, IntToStr(soil));
        data->SetFieldText(3, r, name);
    }

    QString Field(int32_t field, int32_t record) { return Grid.RecordArray()->GetFieldText(field, record); }

    TRecordingMessageBoxes Boxes;
    QTemporaryDir FDir;
    TCadGrid Grid;
};

} // namespace

TEST_F(CadGridTest, NewGridAndColumnsMadeFromTheStructure) {
    TCadGrid fresh;
    ASSERT_EQ(fresh.ColCount(), 1);
    EXPECT_EQ(fresh.Columns()[0]->Title(), QStringLiteral("Column 0"));
    EXPECT_EQ(fresh.RowCount(), 2);
    EXPECT_EQ(fresh.FixedRows(), 1);

    fresh.SetTitles(QStringLiteral("Первый|Очень длинное имя"));
    fresh.SetRecStructure(QStringLiteral("(A,N,8),(NAME,C,12),(B,N,12,3);"));
    ASSERT_EQ(fresh.ColCount(), 3);
    struct Case {
        const char* FieldName;
        const char* Title;
        int32_t Width;
    } cases[] = {{"A", "Первый", 8}, {"NAME", "Очень длинное имя", 17}, {"B", "", 12}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fresh.Columns()[i]->FieldName(), QString::fromUtf8(cases[i].FieldName));
        EXPECT_EQ(fresh.Columns()[i]->FieldIndex(), i);
        EXPECT_EQ(fresh.Columns()[i]->Title(), QString::fromUtf8(cases[i].Title));
        EXPECT_EQ(fresh.Columns()[i]->Width(), cases[i].Width);
        EXPECT_EQ(fresh.ColWidth(i),
                  QFontMetrics(fresh.font()).horizontalAdvance(QLatin1Char('X')) * cases[i].Width);
    }
    EXPECT_EQ(fresh.RecordArray()->RecSize(), 4 + 12 + 8);

    // A list that is not valid is refused with the record array's message and changes nothing.
    EXPECT_EQ(ErrorOf([&] { fresh.SetRecStructure(QStringLiteral("(A,D,8);")); }),
              "Недопустимый тип данных \"D\"");
    EXPECT_EQ(fresh.RecStructure(), QStringLiteral("(A,N,8),(NAME,C,12),(B,N,12,3);"));
    EXPECT_EQ(fresh.ColCount(), 3);

    fresh.SetRecStructure(QString());
    ASSERT_EQ(fresh.ColCount(), 1);
    EXPECT_EQ(fresh.Columns()[0]->Title(), QStringLiteral("Field 0"));
    EXPECT_EQ(fresh.RecordArray(), nullptr);
}

TEST_F(CadGridTest, LoadFromFileLaysTheGridOut) {
    THat hat;
    Grid.SetHat(&hat);
    Load();
    EXPECT_EQ(Grid.RecStructure(), QStringLiteral("(X,N,12,3),(CODE,N,8),(SOIL,N,8),(NAME,C,10);"));
    EXPECT_EQ(Grid.RecordArray()->RecSize(), 8 + 4 + 4 + 10);
    ASSERT_EQ(Grid.ColCount(), 5);
    struct Case {
        int32_t FieldIndex;
        TCadEditStyle Style;
        int32_t Width, Info;
        const char* Title;
    } cases[] = {
        {0, esSimple, 10, 7, "Смещение, м"}, {1, esSimple, 6, 0, "Код"},    {2, esPickList, 12, 0, "Грунт"},
        {3, esEllipsis, 10, 0, "Имя"},       {-1, esSimple, 5, 0, "Пусто"},
    };
    const QFontMetrics fm(Grid.font());
    for (int i = 0; i < 5; ++i) {
        const TCadGridColumn& column = *Grid.Columns()[i];
        EXPECT_EQ(column.FieldIndex(), cases[i].FieldIndex) << i;
        EXPECT_EQ(column.EditStyle(), cases[i].Style) << i;
        EXPECT_EQ(column.Width(), cases[i].Width) << i;
        EXPECT_EQ(column.Info(), cases[i].Info) << i;
        EXPECT_EQ(column.Title(), QString::fromUtf8(cases[i].Title)) << i;
        EXPECT_EQ(Grid.ColWidth(i), fm.horizontalAdvance(QLatin1Char('X')) * cases[i].Width);
    }
    EXPECT_EQ(Grid.Columns()[2]->PickList().size(), 3);
    EXPECT_EQ(Grid.DefaultRowHeight(), fm.height() + 1 + 3);
    // The attached header took its lines and the captions whose numbers parse.
    EXPECT_EQ(hat.HorizLines().size(), 3);
    EXPECT_EQ(hat.VertLines().size(), 6);
    ASSERT_EQ(hat.Captions().size(), 1u);
    EXPECT_EQ(hat.Captions()[0].Text, QStringLiteral("Параметры"));
}

TEST_F(CadGridTest, RefusedFilesLeaveTheGridAsItWas) {
    Load();
    AddPoint(1, 2, 0, QStringLiteral("a"));
    const QString missing = FDir.filePath(QStringLiteral("none.htf"));
    EXPECT_EQ(ErrorOf([&] { Grid.LoadFromFile(missing); }),
              ("Файл не найден \"" + missing + "\"").toStdString());
    EXPECT_THROW(Grid.LoadFromFile(missing), ECadError);

    const QString empty =
        Write("[Fields]\nCount=0\n[Columns]\nCount=1\nItem0=A,5\n", QStringLiteral("Empty.htf"));
    EXPECT_EQ(ErrorOf([&] { Grid.LoadFromFile(empty); }),
              ("Некорректная секция \"Fields\" в файле \"" + empty + "\"").toStdString());
    EXPECT_EQ(Grid.ColCount(), 5);
    EXPECT_EQ(Grid.RecordCount(), 1);

    // A file without columns gets the columns of its structure.
    Grid.LoadFromFile(
        Write("[Fields]\nCount=2\nItem0=A,N,8\nItem1=B,C,3\n", QStringLiteral("NoColumns.htf")));
    EXPECT_EQ(Grid.RecordCount(), 0);
    ASSERT_EQ(Grid.ColCount(), 2);
    EXPECT_EQ(Grid.Columns()[1]->Title(), QStringLiteral("B"));
}

TEST_F(CadGridTest, CellTextsAndTheTextEvents) {
    Load();
    AddPoint(1.5, 259, 1, QStringLiteral("край"));
    AddPoint(-2, 7, 9, QString());
    Grid.RecordArray()->SetFieldText(2, 1, QStringLiteral("9"));
    struct Case {
        int32_t Col, Row;
        const char* Edit;
        const char* Display;
    } cases[] = {
        {0, 1, "1.500", "1.500"}, {1, 1, "259", "259"},
        {2, 1, "1", "глина"},                     // an index into the pick list shows its entry
        {2, 2, "9", "9"},                         // an index outside the pick list shows the number
        {3, 1, "край", "край"},   {4, 1, "", ""}, // no such field
        {0, 3, "", ""},                           // the append row
        {0, 0, "", ""},                           // the title row
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Grid.GetEditText(c.Col, c.Row), QString::fromUtf8(c.Edit)) << c.Col << "," << c.Row;
        EXPECT_EQ(Grid.DisplayText(c.Col, c.Row), QString::fromUtf8(c.Display)) << c.Col << "," << c.Row;
    }

    std::vector<std::tuple<int32_t, int32_t, int32_t>> seen;
    Grid.OnGetStr = [&](QObject* sender, int32_t col, int32_t row, int32_t info, QString& value) {
        EXPECT_EQ(sender, &Grid);
        seen.emplace_back(col, row, info);
        if (row == 1)
            throw Exception(QStringLiteral("no"));
        value = QStringLiteral("<") + value + QStringLiteral(">");
    };
    EXPECT_EQ(Grid.GetEditText(0, 1), QStringLiteral("<1.500>"));
    EXPECT_EQ(Grid.GetEditText(0, 2), QString()); // the handler failed: an empty cell
    ASSERT_EQ(seen.size(), 2u);
    // The field index, the record index and the column's Info.
    EXPECT_EQ(seen[0], std::make_tuple(0, 0, 7));
    EXPECT_EQ(seen[1], std::make_tuple(0, 1, 7));
}

TEST_F(CadGridTest, TypingInTheLastRowAppendsARecord) {
    Load();
    int changes = 0;
    Grid.OnChange = [&](QObject*) { ++changes; };
    Grid.FocusCell(0, Grid.RowCount() - 1);
    ASSERT_EQ(Grid.Row(), 1);
    Type(Grid, QStringLiteral("12.5"));
    ASSERT_TRUE(Grid.EditorMode());
    EXPECT_EQ(Grid.InplaceEditor()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(Grid.RecordCount(), 0); // nothing is stored while editing
    Key(Grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_FALSE(Grid.EditorMode());
    ASSERT_EQ(Grid.RecordCount(), 1);
    EXPECT_EQ(Field(0, 0), QStringLiteral("12.500"));
    EXPECT_EQ(Grid.RowCount(), 3);
    EXPECT_GE(changes, 1);

    // Down to the new append row, then a text moved away from with Tab is committed too.
    Key(&Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.Row(), 2);
    Type(Grid, QStringLiteral("-3"));
    Key(KeyTarget(Grid), Qt::Key_Tab);
    EXPECT_EQ(Grid.Col(), 1);
    ASSERT_EQ(Grid.RecordCount(), 2);
    EXPECT_EQ(Field(0, 1), QStringLiteral("-3.000"));

    // Opening and leaving the editor without a change appends nothing.
    Grid.FocusCell(0, Grid.RowCount() - 1);
    Key(&Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid.EditorMode());
    Key(Grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Grid.RecordCount(), 2);
}

TEST_F(CadGridTest, EditorKeys) {
    Load();
    AddPoint(1, 10, 0, QStringLiteral("a"));
    Grid.FocusCell(1, 1);
    // Esc restores the text editing began with.
    Type(Grid, QStringLiteral("77"));
    Key(Grid.InplaceEditor(), Qt::Key_Escape);
    EXPECT_FALSE(Grid.EditorMode());
    EXPECT_EQ(Field(1, 0), QStringLiteral("10"));

    // Left with the caret at the start moves to the neighbouring cell and commits; inside the text it
    // moves the caret.
    Type(Grid, QStringLiteral("55"));
    Key(Grid.InplaceEditor(), Qt::Key_Left);
    EXPECT_TRUE(Grid.EditorMode());
    EXPECT_EQ(Grid.InplaceEditor()->cursorPosition(), 1);
    Key(Grid.InplaceEditor(), Qt::Key_Home);
    Key(Grid.InplaceEditor(), Qt::Key_Left);
    EXPECT_FALSE(Grid.EditorMode());
    EXPECT_EQ(Grid.Col(), 0);
    EXPECT_EQ(Field(1, 0), QStringLiteral("55"));

    // A whole selected text moves right at once.
    Key(&Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid.EditorMode());
    Key(Grid.InplaceEditor(), Qt::Key_Right);
    EXPECT_EQ(Grid.Col(), 1);

    // A column without a field cannot be edited.
    Grid.FocusCell(4, 1);
    Type(Grid, QStringLiteral("1"));
    EXPECT_FALSE(Grid.EditorMode());
    EXPECT_FALSE(Grid.CanEditCell(4, 1));
}

TEST_F(CadGridTest, PickListStoresTheIndexAndShowsTheText) {
    Load();
    AddPoint(1, 1, 0, QString());
    Grid.FocusCell(2, 1);
    Key(&Grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Grid.EditorMode());
    TCadGridInplaceEdit* editor = Grid.InplaceEditor();
    EXPECT_EQ(editor->Kind(), TCadGridInplaceEdit::ekPickList);
    ASSERT_TRUE(editor->ListVisible());
    // The editor and the list start on the entry the cell shows.
    EXPECT_EQ(editor->text(), QStringLiteral("песок"));
    EXPECT_EQ(editor->PickListBox()->currentRow(), 0);
    EXPECT_EQ(editor->PickListBox()->count(), 3);
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Return);
    EXPECT_FALSE(Grid.EditorMode());
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_EQ(Field(2, 0), QStringLiteral("2"));
    EXPECT_EQ(Grid.DisplayText(2, 1), QStringLiteral("суглинок"));

    // Esc closes the list without taking its entry.
    Key(&Grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    Key(editor, Qt::Key_Up);
    Key(editor, Qt::Key_Escape);
    EXPECT_FALSE(editor->ListVisible());
    EXPECT_TRUE(Grid.EditorMode());
    Key(editor, Qt::Key_Return);
    EXPECT_EQ(Field(2, 0), QStringLiteral("2"));

    // An entry typed into the editor stores its index too; a number is taken as it is.
    Grid.FocusCell(2, 1);
    Type(Grid, QStringLiteral("глина"));
    Key(Grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Field(2, 0), QStringLiteral("1"));

    // A pick list over a text field stores the text.
    Grid.Columns()[3]->SetEditStyle(esPickList);
    Grid.Columns()[3]->PickList() = QStringList({QStringLiteral("левый"), QStringLiteral("правый")});
    Grid.FocusCell(3, 1);
    Key(&Grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(editor->ListVisible());
    EXPECT_EQ(editor->PickListBox()->currentRow(), -1); // the empty text is no entry
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Down);
    Key(editor, Qt::Key_Down, Qt::AltModifier); // Alt+Down accepts an open list
    EXPECT_EQ(Field(3, 0), QStringLiteral("правый"));
}

// A pick list of a narrow column (block marks in a 72-pixel column) drops down as wide as its longest
// entry, so every mark reads whole; a list of short entries stays as wide as the editor.
TEST_F(CadGridTest, PickListDropsDownAsWideAsItsLongestEntry) {
    Load();
    AddPoint(1, 1, 0, QStringLiteral("x"));
    Grid.SetColWidth(3, 72);
    Grid.Columns()[3]->SetEditStyle(esPickList);
    const QStringList marks = {QStringLiteral("ЗКП125.200-2"), QStringLiteral("ЗКП125.300.150-1"),
                               QStringLiteral("ОГП125.180.125-3 (левый)")};
    Grid.Columns()[3]->PickList() = marks;
    Grid.FocusCell(3, 1);
    Key(&Grid, Qt::Key_Down, Qt::AltModifier);
    TCadGridInplaceEdit* editor = Grid.InplaceEditor();
    ASSERT_TRUE(editor->ListVisible());
    TPopupListbox* list = editor->PickListBox();
    const QFontMetrics metrics(list->font());
    for (const QString& mark : marks) {
        SCOPED_TRACE(mark.toStdString());
        EXPECT_GE(list->viewport()->width(), metrics.horizontalAdvance(mark));
        EXPECT_GE(list->viewport()->width(), list->sizeHintForColumn(0));
    }
    EXPECT_GT(list->width(), editor->width());
    Key(editor, Qt::Key_Escape);
    Key(editor, Qt::Key_Escape);

    // Short entries: the list keeps the editor's width.
    Grid.Columns()[3]->PickList() = QStringList({QStringLiteral("А"), QStringLiteral("Б")});
    Grid.SetColWidth(3, 120);
    Grid.FocusCell(3, 1);
    Key(&Grid, Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(Grid.InplaceEditor()->ListVisible());
    EXPECT_EQ(Grid.InplaceEditor()->PickListBox()->width(), Grid.InplaceEditor()->width());
}

TEST_F(CadGridTest, ButtonColumnFiresTheButtonEvent) {
    Load();
    int clicks = 0;
    Grid.OnEditButtonClick = [&](QObject* sender) {
        EXPECT_EQ(sender, &Grid);
        ++clicks;
    };
    Grid.FocusCell(3, 1);
    Key(&Grid, Qt::Key_F2);
    TCadGridInplaceEdit* editor = Grid.InplaceEditor();
    ASSERT_EQ(editor->Kind(), TCadGridInplaceEdit::ekEllipsis);
    ASSERT_NE(editor->Button(), nullptr);
    editor->ButtonDown();
    editor->ButtonUp(false); // released away from the button
    EXPECT_EQ(clicks, 0);
    editor->ButtonDown();
    editor->ButtonUp(true);
    EXPECT_EQ(clicks, 1);
}

TEST_F(CadGridTest, CtrlEnterInsertsAndCtrlYDeletes) {
    Load();
    AddPoint(1, 1, 0, QStringLiteral("a"));
    AddPoint(2, 2, 0, QStringLiteral("b"));
    Grid.FocusCell(1, 2);
    Key(&Grid, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(Grid.RecordCount(), 3);
    EXPECT_EQ(Field(3, 0), QStringLiteral("a"));
    EXPECT_EQ(Field(0, 1), QStringLiteral("0.000")); // zero-filled
    EXPECT_EQ(Field(3, 1), QString());
    EXPECT_EQ(Field(3, 2), QStringLiteral("b"));

    Grid.FocusCell(1, 1);
    Key(&Grid, Qt::Key_Y, Qt::ControlModifier);
    ASSERT_EQ(Grid.RecordCount(), 2);
    EXPECT_EQ(Field(0, 0), QStringLiteral("0.000"));

    // Not on the append row, not while editing, not without the option.
    Grid.FocusCell(1, Grid.RowCount() - 1);
    Key(&Grid, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(Grid.RecordCount(), 2);
    Grid.FocusCell(1, 1);
    Type(Grid, QStringLiteral("5"));
    Key(Grid.InplaceEditor(), Qt::Key_Y, Qt::ControlModifier);
    Key(Grid.InplaceEditor(), Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Grid.RecordCount(), 2);
    Key(Grid.InplaceEditor(), Qt::Key_Escape);
    Grid.SetCadOptions(0);
    Key(&Grid, Qt::Key_Y, Qt::ControlModifier);
    Key(&Grid, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(Grid.RecordCount(), 2);
}

TEST_F(CadGridTest, RefusedEditsLeaveTheRecordsUnchanged) {
    Load();
    AddPoint(1, 10, 0, QStringLiteral("a"));
    struct Case {
        const char* Name;
        int32_t Row;        // grid row edited (2 = the append row)
        const char* Text;   // typed into the CODE column
        bool HandlerThrows; // OnSetStr changes the record's X, then raises
    } cases[] = {
        {"handler refuses an existing record", 1, "20", true},
        {"handler refuses on the append row", 2, "20", true},
        {"text is no integer on an existing record", 1, "2.5", false},
        {"text is no integer on the append row", 2, "x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Grid.OnSetStr = [&](QObject*, int32_t, int32_t row, int32_t, QString&) {
            if (!c.HandlerThrows)
                return;
            Grid.RecordArray()->SetFieldText(0, row, QStringLiteral("99"));
            throw Exception(QStringLiteral("refused"));
        };
        Grid.FocusCell(1, c.Row);
        Type(Grid, QString::fromUtf8(c.Text));
        Key(Grid.InplaceEditor(), Qt::Key_Return);
        EXPECT_FALSE(Grid.EditorMode());
        ASSERT_EQ(Grid.RecordCount(), 1);
        EXPECT_EQ(Field(0, 0), QStringLiteral("1.000"));
        EXPECT_EQ(Field(1, 0), QStringLiteral("10"));
    }
    EXPECT_TRUE(Boxes.Shown.empty());

    // The handler may change the text it is handed: the field, record and Info arrive as for OnGetStr.
    std::tuple<int32_t, int32_t, int32_t> seen;
    Grid.OnSetStr = [&](QObject*, int32_t col, int32_t row, int32_t info, QString& value) {
        seen = {col, row, info};
        value = value + QStringLiteral("0");
    };
    Grid.FocusCell(0, 1);
    Type(Grid, QStringLiteral("4"));
    Key(Grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Field(0, 0), QStringLiteral("40.000"));
    EXPECT_EQ(seen, std::make_tuple(0, 0, 7));
}

TEST_F(CadGridTest, MouseSelectsAndOpensTheEditor) {
    Load();
    AddPoint(1, 10, 0, QStringLiteral("a"));
    AddPoint(2, 20, 0, QStringLiteral("b"));
    QWidget* viewport = Grid.viewport();
    const QRect cell = Grid.CellRect(1, 2);
    ASSERT_FALSE(cell.isEmpty());
    Click(viewport, cell.center());
    EXPECT_EQ(Grid.Col(), 1);
    EXPECT_EQ(Grid.Row(), 2);
    EXPECT_FALSE(Grid.EditorMode());
    Click(viewport, cell.center()); // pressing the current cell opens the editor
    EXPECT_TRUE(Grid.EditorMode());
    EXPECT_EQ(Grid.InplaceEditor()->geometry(), cell);
    Key(Grid.InplaceEditor(), Qt::Key_Escape);
    // A press on the title row selects the top data row of that column.
    Click(viewport, QPoint(Grid.CellRect(0, 0).center()));
    EXPECT_EQ(Grid.Col(), 0);
    EXPECT_EQ(Grid.Row(), 1);

    // OnSelectCell may refuse a cell.
    Grid.OnSelectCell = [](QObject*, int32_t col, int32_t, bool& canSelect) { canSelect = col != 3; };
    Click(viewport, Grid.CellRect(3, 1).center());
    EXPECT_EQ(Grid.Col(), 0);
}

TEST_F(CadGridTest, OwnDrawingFollowsTheDrawHandlersBrush) {
    Load();
    AddPoint(1, 10, 0, QStringLiteral("a"));
    Grid.FocusCell(1, 1);
    std::set<std::pair<int32_t, int32_t>> drawn;
    Grid.OnDrawCell = [&](QObject*, int32_t col, int32_t row, const QRect&, TGridDrawState state,
                          QPainter& canvas) {
        drawn.insert({col, row});
        if (row == 1 && col == 1) {
            EXPECT_TRUE(state & gdSelected);
        }
        if (row == 0) {
            EXPECT_TRUE(state & gdFixed);
        }
        canvas.setBrush(QColor(0, 200, 0));
    };
    const QImage image = Grid.viewport()->grab().toImage();
    EXPECT_TRUE(drawn.count({0, 0}));
    EXPECT_TRUE(drawn.count({4, 2}));
    // The grid filled the cell with the handler's brush before writing its text.
    const QRect cell = Grid.CellRect(0, 1);
    EXPECT_EQ(image.pixelColor(cell.left() + 1, cell.bottom() - 1), QColor(0, 200, 0));
}

TEST_F(CadGridTest, HeaderBoundariesFollowTheFormulas) {
    Load();
    THat hat;
    const int32_t h = QFontMetrics(hat.font()).height();
    // Without a grid: columns 50 pixels apart.
    for (int i : {0, 1, 4})
        EXPECT_EQ(hat.ColX(i), 50 * i);
    Grid.SetHat(&hat);
    ASSERT_EQ(hat.Grid(), &Grid);
    const int32_t w0 = Grid.ColWidth(0), w1 = Grid.ColWidth(1), w2 = Grid.ColWidth(2);
    struct Case {
        int32_t LineWidth, LeftCol, I, X;
    } cases[] = {
        {1, 0, 0, 1},
        {1, 0, 1, 1 + w0 + 1},
        {1, 0, 3, 1 + w0 + 1 + w1 + 1 + w2 + 1},
        {2, 0, 2, 2 + w0 + 2 + w1 + 2},
        {1, 1, 1, 1}, // the first column scrolled out to the left
        {1, 1, 3, 1 + w1 + 1 + w2 + 1},
        {1, 1, 0, 1 - (w0 + 1)},
    };
    Grid.resize(120, 200); // narrow enough to scroll
    for (const Case& c : cases) {
        Grid.SetGridLineWidth(c.LineWidth);
        Grid.SetLeftCol(c.LeftCol);
        ASSERT_EQ(Grid.LeftCol(), c.LeftCol);
        EXPECT_EQ(hat.ColX(c.I), c.X) << c.LineWidth << " " << c.LeftCol << " " << c.I;
    }
    for (int i : {0, 1, 2, 5})
        EXPECT_EQ(hat.RowY(i), i * (h + 3));
    // Three horizontal lines: two text rows high.
    hat.LoadFromFile(Write(PointsHat));
    EXPECT_EQ(hat.height(), 2 * (h + 3));

    // A header outlives its grid: it is detached and spaces its columns 50 pixels apart again.
    auto other = std::make_unique<TCadGrid>();
    hat.SetGrid(other.get());
    EXPECT_EQ(Grid.Hat(), nullptr);
    EXPECT_EQ(other->Hat(), &hat);
    other.reset();
    EXPECT_EQ(hat.Grid(), nullptr);
    EXPECT_EQ(hat.ColX(2), 100);
}

TEST_F(CadGridTest, CaptionIsCentredBetweenItsColumnBoundaries) {
    Load();
    THat hat;
    hat.resize(Grid.width(), 60);
    Grid.SetHat(&hat);
    hat.LoadFromFile(
        Write("[HorizLines]\nCount=3\n[Captions]\nCount=1\nItem0=0,1,3,W\n", QStringLiteral("C.htf")));
    const QImage image = hat.grab().toImage();
    // The ink of the caption lies in the first header row, centred between boundaries 1 and 3.
    int minX = INT_MAX, maxX = -1, maxY = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxX, 0);
    const double middle = (hat.ColX(1) + hat.ColX(3)) / 2.0;
    EXPECT_NEAR((minX + maxX) / 2.0, middle, 2.0);
    EXPECT_LT(maxY, hat.RowY(1));

    // Scrolling the grid moves the caption with its columns.
    Grid.resize(120, 200);
    Grid.SetLeftCol(1);
    EXPECT_EQ(hat.ColX(1), Grid.GridLineWidth());
}

// A caption wider than its column goes on as many lines as it needs: its row grows, a cell that a
// missing line joins to the row below takes the rows it covers, and no text leaves its cell.
TEST_F(CadGridTest, LongCaptionsWrapInTheirColumnsAndTheRowsGrow) {
    Load();
    THat hat;
    hat.resize(Grid.width(), 60);
    Grid.SetHat(&hat);
    const int32_t h = QFontMetrics(hat.font()).height();
    hat.LoadFromFile(Write("[HorizLines]\nCount=3\nItem0=1111\nItem1=0111\nItem2=1111\n"
                           "[Captions]\nCount=3\n"
                           "Item0=0,1,2,Заглубление фундаментов оголовков ниже промерзания, м3\n"
                           "Item1=1,2,3,Ок\n"
                           "Item2=0,0,1,Смещение левой бровки земляного полотна от оси дороги\n",
                           QStringLiteral("Long.htf")));
    // The first row holds the long caption of column 1 on several lines.
    EXPECT_GE(hat.RowY(1), 3 * h + 3);
    // Column 0's caption covers both rows, which together hold it.
    EXPECT_GE(hat.RowY(2), hat.RowY(1) + h + 3);
    EXPECT_EQ(hat.height(), hat.RowY(2));
    const QImage image = hat.grab().toImage();
    QDir().mkpath(QStringLiteral(VELTA_ARTEFACT_DIR));
    EXPECT_TRUE(image.save(QStringLiteral(VELTA_ARTEFACT_DIR "/cadgrid-wrapped-header.png")));
    // Ink of column 1's caption stays between its boundaries and inside the first row, on more than one
    // line.
    int minY = INT_MAX, maxY = -1;
    for (int y = 0; y < hat.RowY(1); ++y)
        for (int x = hat.ColX(1) + 1; x < hat.ColX(2) - 1; ++x)
            if (qGray(image.pixel(x, y)) < 128 && y > 0) {
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
    ASSERT_GE(maxY, 0);
    EXPECT_GT(maxY - minY, 2 * h);
    // One-line captions keep rows one line high.
    hat.LoadFromFile(Write("[HorizLines]\nCount=2\nItem0=11\nItem1=11\n[Captions]\nCount=1\nItem0=0,0,1,Код\n",
                           QStringLiteral("Short.htf")));
    EXPECT_EQ(hat.height(), h + 3);
}

// Captions break only between words: a column narrower than a caption's longest word widens to it, and
// each row is at least as high as the text its captions need when word-wrapped in their cells, so a
// caption of five lines keeps its last one.
TEST_F(CadGridTest, CaptionsBreakOnlyBetweenWordsAndTheRowsHoldThem) {
    Load();
    THat hat;
    hat.resize(Grid.width(), 60);
    Grid.SetHat(&hat);
    hat.LoadFromFile(Write("[HorizLines]\nCount=2\nItem0=11111\nItem1=11111\n"
                           "[Captions]\nCount=3\n"
                           "Item0=0,0,1,Антикоррозионное покрытие средней части, м2\n"
                           "Item1=0,1,2,Оклеечная гидроизоляция\n"
                           "Item2=0,2,3,Заглубление фундаментов оголовков ниже глубины промерзания грунта, м3\n",
                           QStringLiteral("Words.htf")));
    Grid.SetColWidth(0, 40);
    Grid.SetColWidth(1, 40);
    Grid.SetColWidth(2, 90);
    hat.WidenColumnsToWords();
    const QFontMetrics fm(hat.font());
    for (const THatCaption& c : hat.Captions()) {
        SCOPED_TRACE(c.Text.toStdString());
        const int width = hat.ColX(c.ToCol) - hat.ColX(c.FromCol) - 4;
        for (const QString& word : c.Text.split(' ', Qt::SkipEmptyParts))
            EXPECT_LE(fm.horizontalAdvance(word), width) << word.toStdString();
        // The text as the font lays it out word by word in the cell, and the margins of 2 above and 1
        // below.
        const QRect text = fm.boundingRect(QRect(0, 0, width, 10000), Qt::AlignHCenter | Qt::TextWordWrap, c.Text);
        EXPECT_GE(hat.RowY(1) - hat.RowY(0), text.height() + 3);
    }
    // The long caption takes five lines or more in its 90-pixel column.
    EXPECT_GE(hat.RowY(1), 5 * fm.height());
    EXPECT_EQ(hat.height(), hat.RowY(1));
    // Widening again changes nothing.
    const int32_t widths[3] = {Grid.ColWidth(0), Grid.ColWidth(1), Grid.ColWidth(2)};
    hat.WidenColumnsToWords();
    EXPECT_EQ(Grid.ColWidth(0), widths[0]);
    EXPECT_EQ(Grid.ColWidth(1), widths[1]);
    EXPECT_EQ(Grid.ColWidth(2), widths[2]);
}

TEST_F(CadGridTest, PaintingReadsOnlyTheRecordsInView) {
    Grid.SetRecStructure(QStringLiteral("(X,N,12,3),(CODE,N,8);"));
    TArray* data = Grid.RecordArray();
    data->SetRowCount(100000);
    data->SetFieldText(1, 50000, QStringLiteral("42"));
    std::set<int32_t> rows;
    int calls = 0;
    Grid.OnGetStr = [&](QObject*, int32_t, int32_t row, int32_t, QString&) {
        ++calls;
        rows.insert(row);
    };
    Grid.SetTopRow(50001);
    ASSERT_EQ(Grid.TopRow(), 50001);
    Grid.viewport()->grab();
    const int visible = Grid.viewport()->height() / (Grid.DefaultRowHeight() + Grid.GridLineWidth()) + 1;
    EXPECT_GT(calls, 0);
    EXPECT_LE(calls, visible * Grid.ColCount());
    EXPECT_EQ(*rows.begin(), 50000);
    EXPECT_LE(*rows.rbegin(), 50000 + visible);
    EXPECT_EQ(Grid.GetEditText(1, 50001), QStringLiteral("42"));
    // Ctrl+End reaches the append row after the last record.
    Key(&Grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid.Row(), 100001);
    EXPECT_FALSE(Grid.CellRect(0, 100001).isEmpty());
}

TEST(PopupListbox, IncrementalSearchRestartsAfterAPause) {
    TPopupListbox list;
    list.addItems(
        {QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Bravo"), QStringLiteral("alpine")});
    int64_t now = 10000;
    list.Clock = [&] { return now; };
    struct Step {
        int64_t Advance;
        const char* Typed; // empty: Backspace
        const char* Search;
        int Row;
    } steps[] = {
        {0, "b", "b", 1},    {500, "r", "br", 2}, {2000, "a", "bra", 2}, // exactly 2000 ms: no restart
        {2001, "a", "a", 0}, {100, "l", "al", 0}, {100, "pi", "alpi", 3}, {0, "", "", 3}, {100, "B", "B", 1},
    };
    for (const Step& s : steps) {
        now += s.Advance;
        if (*s.Typed)
            Key(&list, 0, Qt::NoModifier, QString::fromUtf8(s.Typed));
        else
            Key(&list, Qt::Key_Backspace);
        EXPECT_EQ(list.SearchText(), QString::fromUtf8(s.Search)) << s.Typed;
        EXPECT_EQ(list.currentRow(), s.Row) << s.Typed;
    }
    // The search text stops at 32 characters.
    for (int i = 0; i < 40; ++i)
        Key(&list, 0, Qt::NoModifier, QStringLiteral("z"));
    EXPECT_EQ(list.SearchText().size(), 32);
}

TEST(CrossSectionGrid, LoadsTheInstalledDescription) {
    TCadGrid grid;
    grid.LoadFromFile(QDir(qEnvironmentVariable("VELTA_SOURCE_DIR"))
                          .filePath(QStringLiteral("data/Hats/CrossSection.htf")));
    TArray* points = grid.RecordArray();
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->RecSize(), 24);
    ASSERT_EQ(grid.ColCount(), 3);
    const char* fields[] = {"X", "Y", "CODE"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(points->GetFieldName(grid.Columns()[i]->FieldIndex()), QString::fromUtf8(fields[i]));
    const int32_t r = points->AddEmpty();
    points->SetFieldText(0, r, QStringLiteral("-12.25"));
    points->SetFieldText(2, r, QStringLiteral("258"));
    EXPECT_EQ(grid.DisplayText(0, 1), QStringLiteral("-12.250"));
    EXPECT_EQ(grid.DisplayText(2, 1), QStringLiteral("258"));
}

// A fixed table: the caller sets the row count to the records, so there is no append row.
TEST_F(CadGridTest, RowCountSetByTheCallerShowsNoAppendRow) {
    Load();
    for (int i = 0; i < 5; ++i)
        AddPoint(i, i, 0, QStringLiteral("p%1").arg(i));
    ASSERT_EQ(Grid.RowCount(), 1 + 5 + 1);
    Grid.SetRowCount(Grid.FixedRows() + 5);
    EXPECT_EQ(Grid.RowCount(), 6);
    EXPECT_FALSE(Grid.CellRect(0, 5).isEmpty());
    EXPECT_TRUE(Grid.CellRect(0, 6).isEmpty());

    // Down on the last row stays there and adds nothing; so does Ctrl+End.
    Grid.FocusCell(0, 5);
    ASSERT_EQ(Grid.Row(), 5);
    Key(&Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.Row(), 5);
    Key(&Grid, Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(Grid.Row(), 5);
    Type(Grid, QStringLiteral("7"));
    Key(Grid.InplaceEditor(), Qt::Key_Down); // nowhere to go: the editor stays open
    EXPECT_EQ(Grid.Row(), 5);
    ASSERT_TRUE(Grid.EditorMode());
    Key(Grid.InplaceEditor(), Qt::Key_Return);
    EXPECT_EQ(Grid.RecordCount(), 5);
    EXPECT_EQ(Field(0, 4), QStringLiteral("7.000"));
    EXPECT_EQ(Grid.RowCount(), 6); // storing a field keeps the row count

    // Fewer rows than records hides the rest and moves the current row up; never below one data row.
    Grid.SetRowCount(3);
    EXPECT_EQ(Grid.Row(), 2);
    Grid.SetRowCount(0);
    EXPECT_EQ(Grid.RowCount(), Grid.FixedRows() + 1);
    // Rows beyond the one after the last record show and edit nothing.
    Grid.SetRowCount(20);
    Grid.FocusCell(0, 10);
    EXPECT_FALSE(Grid.CanEditCell(0, 10));
    EXPECT_TRUE(Grid.CanEditCell(0, 6)); // the row just after the records appends

    // A change of the records brings the append row back.
    Grid.SetRowCount(6);
    AddPoint(9, 9, 0, QStringLiteral("p9"));
    EXPECT_EQ(Grid.RowCount(), 1 + 6 + 1);
}

TEST_F(CadGridTest, PixelWidthsTagAndKeyDown) {
    Load();
    const int32_t charWidth = QFontMetrics(Grid.font()).horizontalAdvance(QLatin1Char('X'));
    EXPECT_EQ(Grid.ColWidth(0), 10 * charWidth);
    Grid.SetColWidth(0, 72);
    EXPECT_EQ(Grid.ColWidth(0), 72);
    EXPECT_EQ(Grid.CellRect(0, 1).width(), 72);
    EXPECT_EQ(Grid.CellRect(1, 1).left(), 72 + Grid.GridLineWidth());
    // Kept across a font change and a new column; a width in characters replaces it.
    QFont bigger = Grid.font();
    bigger.setPixelSize(20);
    Grid.setFont(bigger);
    Grid.Columns().Add();
    EXPECT_EQ(Grid.ColWidth(0), 72);
    Grid.Columns()[0]->SetWidth(3);
    EXPECT_EQ(Grid.ColWidth(0), 3 * QFontMetrics(bigger).horizontalAdvance(QLatin1Char('X')));
    EXPECT_EQ(ErrorOf([&] { Grid.SetColWidth(99, 5); }), ListIndexError(99).toStdString());

    EXPECT_EQ(Grid.Tag(), 0);
    Grid.SetTag(1);
    EXPECT_EQ(Grid.Tag(), 1);

    // OnKeyDown sees the key first, in the grid and for the moving keys the editor passes on; Key 0
    // consumes it.
    AddPoint(1, 1, 0, QStringLiteral("a"));
    AddPoint(2, 2, 0, QStringLiteral("b"));
    std::vector<int> seen;
    Grid.OnKeyDown = [&](QObject* sender, int& key, Qt::KeyboardModifiers) {
        EXPECT_EQ(sender, &Grid);
        seen.push_back(key);
        if (key == Qt::Key_Right)
            key = 0;
    };
    Grid.FocusCell(0, 1);
    Key(&Grid, Qt::Key_Right);
    EXPECT_EQ(Grid.Col(), 0);
    Key(&Grid, Qt::Key_Down);
    EXPECT_EQ(Grid.Row(), 2);
    Key(&Grid, Qt::Key_F2);
    ASSERT_TRUE(Grid.EditorMode());
    Key(Grid.InplaceEditor(), Qt::Key_End);
    Key(Grid.InplaceEditor(), Qt::Key_Right); // caret at the end: passed to the grid, consumed
    EXPECT_EQ(Grid.Col(), 0);
    Key(Grid.InplaceEditor(), Qt::Key_Up);
    EXPECT_EQ(Grid.Row(), 1);
    EXPECT_EQ(seen, (std::vector<int>{Qt::Key_Right, Qt::Key_Down, Qt::Key_F2, Qt::Key_Right, Qt::Key_Up}));
}

// The pages make the header a pixel taller after loading; scrolling and resizing keep that height,
// loading lines again computes it anew.
TEST_F(CadGridTest, HeaderKeepsTheCallersHeight) {
    THat hat;
    Grid.SetHat(&hat);
    Load();
    const int32_t computed = hat.Height();
    const int32_t h = QFontMetrics(hat.font()).height();
    ASSERT_EQ(computed, 2 * (h + 3));
    hat.SetHeight(hat.Height() + 1);
    for (int i = 0; i < 30; ++i)
        AddPoint(i, i, 0, QStringLiteral("p"));
    Grid.resize(150, 120);
    QApplication::processEvents();
    Grid.SetTopRow(10);
    Grid.SetLeftCol(2);
    ASSERT_EQ(Grid.LeftCol(), 2);
    Grid.SetGridLineWidth(2); // lays the grid out again
    EXPECT_EQ(hat.Height(), computed + 1);
    EXPECT_EQ(hat.ColX(0), 2 - (Grid.ColWidth(0) + 2) - (Grid.ColWidth(1) + 2));
    Grid.LoadFromFile(Write(PointsHat));
    EXPECT_EQ(hat.Height(), computed);
}

TEST_F(CadGridTest, PickListStyleIsTheTextOne) {
    Grid.LoadFromFile(Write(R"([Fields]
Count=1
Item0=SOIL,N,8
[Columns]
Count=2
Item0=SOIL,12,0,01,Грунт
Item1=SOIL,12,0,1,Грунт
[PickList0]
Count=1
Item0=never
[PickList1]
Count=1
Item0=песок
)"));
    EXPECT_EQ(Grid.Columns()[0]->EditStyle(), esSimple);
    EXPECT_FALSE(Grid.Columns()[0]->HasPickList());
    EXPECT_EQ(Grid.Columns()[1]->EditStyle(), esPickList);
}
