/*
 * Drives the culvert working form and its data module together and checks what a user would see:
 * field texts, message boxes, menu items, colours and window places. A test first makes the form,
 * which also makes the active project, then adds culverts and variants, selects a tree node, and
 * finally refreshes the form or triggers a command. Answers to questions are put into the
 * recording message boxes, dialogs and file chooser beforehand, so nothing waits for input. The
 * display precisions are shared global settings, set by a test and reset by the fixture around it.
 */
#include "AppTestSupport.h"

#include "CulvertConstructionLibForm.h"
#include "CulvertDialogs.h"
#include "CulvertFormImages.h"
#include "CulvertsFormCulvertView.h"
#include "CulvertsFormViews.h"
#include "controls/CadGrids.h"
#include "controls/FileChooser.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/CadGlobals.h"
#include "qfc/Settings.h"
#include "qfc/SysUtils.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFontMetrics>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTextEdit>

using namespace apptest;

namespace {

// Records what the commands asked of the dialogs.
class TRecordingDialogs : public ICulvertDialogs {
public:
    // The object installs itself as the program's dialogs while it is being constructed and keeps
    // the ones it replaced, which the destructor puts back. A local variable of the test is
    // therefore enough, and nested recorders must end in reverse order for the right dialogs to
    // return.
    TRecordingDialogs() : FPrevious(SetCulvertDialogs(this)) {}
    ~TRecordingDialogs() override { SetCulvertDialogs(FPrevious); }
    void EditProject(TCulvertProject*, int32_t mode) override {
        Calls << QStringLiteral("project %1").arg(mode);
    }
    void EditCulvert(TCulvert* c, int32_t mode) override {
        Calls << QStringLiteral("culvert %1 %2").arg(c ? c->Name() : QString()).arg(mode);
    }
    void EditVariant(TCulvertVariant* v, int32_t mode) override {
        Calls << QStringLiteral("variant %1 %2").arg(v ? v->Name() : QString()).arg(mode);
    }
    void CloneCulvert(TCulvertProject*, TCulvert*) override { Calls << QStringLiteral("clone culvert"); }
    void CloneVariant(TCulvert*, TCulvertVariant*) override { Calls << QStringLiteral("clone variant"); }
    // Both the chosen name and the result come from fields the test sets before it triggers the
    // command. In the open test, result 1 leads to opening the chosen file and result 6 to the new
    // project wizard.
    int32_t ExecuteOpenProject(const QString& fileName, QString& chosen) override {
        Calls << "open " + fileName;
        chosen = OpenChosen;
        return OpenResult;
    }
    int32_t ExecuteNewProject(TCulvertProject*) override {
        Calls << QStringLiteral("wizard");
        return NewResult;
    }
    void ShowConstructionsLibrary() override {}
    QString MainFileName() const override { return FileName; }
    // The name is stored as well as recorded, because the next open command reads it back through
    // MainFileName: after a successful open of good.vtc the next call is recorded as "open" with
    // that path.
    void SetMainFileName(const QString& fileName) override {
        Calls << "file " + fileName;
        FileName = fileName;
    }
    int32_t OpenResult = 0, NewResult = 0;
    QString OpenChosen, FileName;
    QStringList Calls;

private:
    ICulvertDialogs* FPrevious;
};

class CulvertCadViewForm : public AppEnvironment {
protected:
    // The form was built on a plain pointer to the data module, and the base TearDown destroys
    // that module. The form therefore has to go first.
    void TearDown() override {
        Form.reset();
        AppEnvironment::TearDown();
    }
    // A variant the test family's library has rows for (pitching, heads).
    TAppVariant* AddVariant(TCulvert* culvert, const QString& name) {
        // The base helper has already set the channel to 100, the gradient to 10 and the hole
        // height to 1.5. The setters below run after it, so the height that counts is 2.0.
        TAppVariant* v = AppEnvironment::AddVariant(culvert, name);
        v->SetHoleCount(2);
        v->SetHoleHeight(2.0);
        v->SetInSlopePitching(2);
        return v;
    }
    TCulvertCadViewForm& MakeForm() {
        // No recording window is attached here, since the form under test is the window. Call this
        // once per test and before adding culverts: the active project comes into being in this
        // call, and a second call would destroy the data module while the old form still points to
        // it.
        MakeDM(false);
        Form = std::make_unique<TCulvertCadViewForm>(DM.get());
        return *Form;
    }
    // The tree has the project at its top row, culverts below it and variants below those, and -1
    // stops the descent at that level. NodeIndex() is the project, NodeIndex(0) the first culvert
    // and NodeIndex(0, 1) that culvert's second variant. The node must exist, as a missing child
    // gives a null pointer. Ask for the index again after the tree has changed, because a plain
    // model index does not follow its row.
    QModelIndex NodeIndex(int culvert = -1, int variant = -1) const {
        QStandardItem* node = DM->Tree().item(0);
        if (culvert >= 0)
            node = node->child(culvert);
        if (variant >= 0)
            node = node->child(variant);
        return node->index();
    }
    // Goes through the selection model the data module shares with the tree view, so a changed
    // current node is signalled as it would be after a click. The tests rely on this to change the
    // current variant.
    void Select(const QModelIndex& index) {
        DM->TreeSelection().setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    }
    static QString Text(QWidget* field) {
        if (auto* label = qobject_cast<QLabel*>(field))
            return label->text();
        return static_cast<QLineEdit*>(field)->text();
    }
    // Setting the text alone does not enter the value; the Return key does. The event is sent, not
    // posted, so the edit has handled it by the time this method returns and the test can check
    // the variant at once.
    void Type(TQVclFloatEdit* edit, const QString& text) {
        edit->setText(text);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
    }
    // Lays the variant out into the given sections.
    static void LayOut(TAppVariant* v, const TCulvertSegments& segments) { v->SetSegments(segments); }

    std::unique_ptr<TCulvertCadViewForm> Form;
};

TEST_F(CulvertCadViewForm, PanelShowsEmptyErrorAndRoundedFields) {
    TCulvertCadViewForm& f = MakeForm();
    CulvertPrecisions().CoordPrec = 2;
    CulvertPrecisions().DistPrec = 2;
    TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
    TAppVariant* v = AddVariant(culvert, QStringLiteral("Вариант 1"));
    // The two points exercise rounding to two decimals both ways: 100.456 goes up to 100.46 while
    // 99.994 goes down to 99.99. The panel keeps the zeros of 15.00 in these fields, whereas the
    // channel edit shows plain "100".
    v->InletPoint = TCadPos{-15.123, 100.456};
    v->OutletPoint = TCadPos{15.004, 99.994};
    Select(NodeIndex(0, 0));
    ASSERT_EQ(DM->CurrentVariant(), v);
    // State 0 is that of a variant which has not been laid out yet. The length fields below stay
    // blank for that reason, while the slope points need no layout and are filled.
    ASSERT_EQ(v->CalcState(), 0);
    f.RefreshMainParams();
    for (QLabel* field : {f.stCulvertLengthApportioned, f.stCulvertDeviationLength, f.stCulvertLengthLeft,
                          f.stCulvertLengthRight, f.stCulvertLength0})
        EXPECT_EQ(field->text(), "") << field->objectName().toStdString();
    EXPECT_EQ(f.stCrossCulvertLeftSlope->text(), "(-15.12; 100.46)");
    EXPECT_EQ(f.stCrossCulvertRightSlope->text(), "(15.00; 99.99)");
    EXPECT_EQ(f.stGradientCourse->text(), QStringLiteral(" \u2190"));
    EXPECT_TRUE(f.feChannel->isEnabled() && f.feGradient->isEnabled() && f.feDumpHeight->isEnabled());
    EXPECT_EQ(f.feChannel->text(), "100");

    // A non-empty list makes HasErrors true. Computed fields then show the error word in place of
    // a number, so a value derived from wrong input is not displayed.
    v->Errors = QStringList{QStringLiteral("Ошибка начальных данных")};
    f.RefreshMainParams();
    for (QLabel* field :
         {f.stWallThickness, f.stCrossCulvertLeftSlope, f.stCrossCulvertRightSlope, f.stCulvertLengthStart})
        EXPECT_EQ(field->text(), "Ошибка") << field->objectName().toStdString();

    // With a culvert node selected there is no current variant: the edits are disabled and the
    // variant's fields go blank. The road width belongs to the culvert itself and so stays filled.
    Select(NodeIndex(0));
    ASSERT_EQ(DM->CurrentVariant(), nullptr);
    f.RefreshMainParams();
    EXPECT_FALSE(f.feChannel->isEnabled() || f.feGradient->isEnabled() || f.feDumpHeight->isEnabled());
    EXPECT_EQ(f.stCrossCulvertLeftSlope->text(), "");
    EXPECT_NE(f.stRoadWidth->text(), "");
}

TEST_F(CulvertCadViewForm, EditsChangeTheVariantOnlyBeyondTheirToleranceAndWithConsent) {
    TCulvertCadViewForm& f = MakeForm();
    CulvertPrecisions().ElevPrec = 2;
    TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
    TAppVariant* v = AddVariant(culvert, QStringLiteral("Вариант 1"));
    Select(NodeIndex(0, 0));
    // Three sections of 4.0 bring the variant to state 1, laid out. The assertion pins that
    // starting point, since the question about recalculating concerns a layout that already
    // exists.
    LayOut(v, {{4.0, 3, 0}});
    ASSERT_EQ(v->CalcState(), 1);

    // Within one unit of the last decimal: no question, no change.
    Boxes.Shown.clear();
    // With two elevation decimals the unit is 0.01, and 100.009 is only 0.009 away from the stored
    // 100. The edit drops the typed digits and goes back to showing the stored value.
    Type(f.feChannel, "100.009");
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(v->GetChannel(), 100.0);
    EXPECT_EQ(f.feChannel->text(), "100");

    // A text that is no number changes nothing and asks no recalculation.
    Boxes.Shown.clear();
    // The loop does not demand that no box appears at all; it excludes only the recalculation
    // question, recognised by its opening words.
    Type(f.feChannel, "abc");
    EXPECT_EQ(v->GetChannel(), 100.0);
    for (const auto& shown : Boxes.Shown)
        EXPECT_FALSE(shown.Text.startsWith("При изменении"));

    // A new gradient answered No: the edit shows the stored gradient again.
    Boxes.Shown.clear();
    Boxes.Answers = {mrNo};
    Type(f.feGradient, "25");
    // The count is asserted, not merely expected, because the next line reads the first box and
    // would go out of range if none had been shown.
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "При изменении данного параметра необходимо провести перерасчет трубы.\r\n"
                                   "Продолжить?");
    EXPECT_EQ(v->GetGradient(), 10.0);
    EXPECT_EQ(f.feGradient->text(), "10");

    // Answered Yes, the channel moves.
    Boxes.Answers = {mrYes};
    Type(f.feChannel, "100.5");
    EXPECT_EQ(v->GetChannel(), 100.5);
}

TEST_F(CulvertCadViewForm, BackgroundStatusPanelAndTreeColours) {
    TCulvertCadViewForm& f = MakeForm();
    // Grey is set first so that the change to 0 can be seen: with no colour stored in the user
    // settings, applying the background must overwrite whatever the view had.
    f.CadView()->SetColor(0x808080);
    f.ApplyBackgroundColor();
    EXPECT_EQ(f.CadView()->Color(), 0);
    TIntfPtr<IQapSettingsKey> key =
        App->UserSettings()->RootKey()->CreateSubKey("Environment\\ViewSettings\\Common");
    // The stored number keeps red in its lowest byte. 0x203040 therefore means red 0x40, green
    // 0x30 and blue 0x20, which is why the panel's colour is compared with the three bytes in the
    // opposite order.
    dynamic_cast<IQapSettingsKeyEx*>(key.get())->SetInt32Value("CrsBackgroundColor", 0x203040);
    f.ApplyBackgroundColor();
    EXPECT_EQ(f.CadView()->Color(), 0x203040);
    EXPECT_EQ(f.pCadViewBottomPanel->palette().color(QPalette::Window), QColor(0x40, 0x30, 0x20));

    // A click inside status panel 1 hides the errors window, the next one shows it again.
    f.StatusPanel1->resize(40, 20);
    ASSERT_TRUE(f.InfoVisible());
    // The point (20, 10) is the middle of the panel, resized to 40 by 20 just above. The press is
    // delivered straight to the panel, so the form need not be shown for the click to count.
    const auto click = [&] {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(20, 10), QPointF(20, 10), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.StatusPanel1, &press);
    };
    click();
    EXPECT_FALSE(f.InfoVisible());
    // The command's check mark has to follow the click on the panel, otherwise the next use of the
    // command would start from the wrong state.
    EXPECT_FALSE(DM->actInfoView->isChecked());
    click();
    EXPECT_TRUE(f.InfoVisible());

    // A culvert whose variant has only warnings: red collapsed, plain expanded.
    TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
    TAppVariant* v = AddVariant(culvert, QStringLiteral("Вариант 1"));
    v->Warnings = QStringList{QStringLiteral("Предупреждение")};
    // The warnings were put directly into the test variant, which tells nobody, so the tree marks
    // have to be refreshed by hand before the colours are read.
    DM->RefreshTreeMarks(culvert);
    const QModelIndex node = NodeIndex(0);
    // A collapsed culvert hides its variants and takes over their red so that the problem stays
    // noticeable. Once expanded, the variant's own node shows it, and the culvert returns an
    // invalid colour, meaning the tree's usual one.
    f.tvCulvertManager->collapse(node);
    EXPECT_EQ(f.NodeColor(node), QColor(255, 0, 0));
    f.tvCulvertManager->expand(node);
    EXPECT_FALSE(f.NodeColor(node).isValid());
    EXPECT_EQ(f.NodeColor(NodeIndex(0, 0)), QColor(255, 0, 0));
}

TEST_F(CulvertCadViewForm, HeightsAndHydraulicsWindowsFollowTheVariantState) {
    TCulvertCadViewForm& f = MakeForm();
    TFormViewHeights& h = *f.FormViewHeights();
    TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
    Select(NodeIndex(0));
    // Only a culvert is selected here. Levels that come from its road section can be shown, such
    // as the one in stH1, while those depending on a variant, such as stH3, must stay blank.
    f.RefreshHeights();
    f.RefreshHydraulics();
    EXPECT_EQ(h.StatusText(), "Не задана труба");
    EXPECT_NE(h.stH1->text(), "");
    EXPECT_EQ(h.stH3->text(), "");
    EXPECT_EQ(f.FormViewHydraulics()->StatusText(), "Не выбрана труба");

    TAppVariant* v = AddVariant(culvert, QStringLiteral("Вариант 1"));
    Select(NodeIndex(0, 0));
    // The variant exists but is not laid out. The status says that no calculation was made, and of
    // the fields checked here only stH3 and stH8 can be filled without a layout.
    f.RefreshHeights();
    EXPECT_EQ(h.StatusText(), "Не проведен расчет");
    EXPECT_NE(h.stH3->text(), "");
    EXPECT_NE(h.stH8->text(), "");
    for (QLabel* field : {h.stH4, h.stH5, h.stH6, h.stH7, h.stH9, h.stGVV})
        EXPECT_EQ(field->text(), "") << field->objectName().toStdString();

    LayOut(v, {{4.0, 3, 0}});
    f.RefreshHeights();
    f.RefreshHydraulics();
    EXPECT_EQ(h.StatusText(), "");
    EXPECT_NE(h.stH5->text(), "");
    EXPECT_EQ(f.FormViewHydraulics()->StatusText(), "");
    EXPECT_NE(f.FormViewHydraulics()->stOutSpeed->text(), "");
    EXPECT_NE(h.stGVV->text(), "");

    // A family that computes no hydraulics shows them blank, not as 0, the headwater level too.
    v->Hydraulics = false;
    // With the flag off the test variant leaves the hydraulics row untouched, so its values stay
    // 0. The windows must tell such a missing calculation from a real zero. The level in stH4 does
    // not depend on hydraulics and is therefore expected to remain.
    f.RefreshHeights();
    f.RefreshHydraulics();
    for (QLabel* field : {f.FormViewHydraulics()->stCriticalDepth, f.FormViewHydraulics()->stCompactSectionDepth,
                          f.FormViewHydraulics()->stBackWater, f.FormViewHydraulics()->stCriticalGradient,
                          f.FormViewHydraulics()->stOutSpeed, f.FormViewHydraulics()->stCriticalSpeed, h.stGVV})
        EXPECT_EQ(field->text(), "") << field->objectName().toStdString();
    EXPECT_NE(h.stH4->text(), "");
    // ... and both windows say why.
    EXPECT_EQ(f.FormViewHydraulics()->StatusText(), "Тип трубы без гидравлического расчета");
    EXPECT_EQ(h.StatusText(), "Тип трубы без гидравлического расчета");
    // Switched back on so that the error state checked next is not mixed up with the missing
    // hydraulics.
    v->Hydraulics = true;

    // The layout from before is still there, so this shows that errors take precedence over it.
    // The two windows differ on purpose in the check: the headwater level shows the error word,
    // while the hydraulics window goes blank and reports the same status as when no variant is
    // selected.
    v->Errors = QStringList{QStringLiteral("Ошибка")};
    f.RefreshHeights();
    f.RefreshHydraulics();
    EXPECT_EQ(h.StatusText(), "Неверно заданы начальные данные");
    EXPECT_EQ(h.stGVV->text(), "Ошибка");
    EXPECT_EQ(f.FormViewHydraulics()->StatusText(), "Не выбрана труба");
    EXPECT_EQ(f.FormViewHydraulics()->stCriticalDepth->text(), "");

    h.show();
    h.grab().save(ArtefactPath("culvert-heights.png"));
    f.FormViewHydraulics()->show();
    f.FormViewHydraulics()->grab().save(ArtefactPath("culvert-hydraulics.png"));
    // Every value field lies right of its label, whole, and a margin away from the window's edge.
    for (QWidget* window : {static_cast<QWidget*>(&h), static_cast<QWidget*>(f.FormViewHydraulics())}) {
        SCOPED_TRACE(window->objectName().toStdString());
        // Texts have changed since the last layout pass. Activating the layout settles pending
        // geometry, without which the sizes below could be stale.
        window->layout()->activate();
        // Value fields are recognised by the "st" at the start of their object names. A field may
        // sit inside a nested widget, so its rectangle is mapped to the window first. In a window
        // 300 wide, the last pixel column of a field may be at most 292.
        for (QLabel* field : window->findChildren<QLabel*>(QRegularExpression("^st"))) {
            const QRect r(field->mapTo(window, QPoint(0, 0)), field->size());
            EXPECT_LE(r.right(), window->width() - 8) << field->objectName().toStdString();
            EXPECT_GE(field->width(), field->minimumSizeHint().width()) << field->objectName().toStdString();
        }
        // Captions carry no object name and end with a colon, which is how they are told from
        // value fields. Their full size hint is required, so no caption is cut.
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->objectName().isEmpty() && label->text().endsWith(':'))
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}

TEST_F(CulvertCadViewForm, TheTableWindowShowsUpToTenRows) {
    TCulvertCadViewForm& f = MakeForm();
    TFormViewTable& t = *f.FormViewTable();
    const QString file = QStringLiteral(VELTA_SOURCE_DIR "/data/Hats/CrossSection.htf");
    const QString fields = ReadTableFields(file);
    const auto heightFor = [&](int rows) {
        // The record size and the structure both come from the table's field list. The structure
        // is set before any record is added, and the buffer is sized from RecSize, so each added
        // record matches the layout the table will read.
        TArray records(FieldListRecSize(fields), nullptr);
        records.SetRecStructure(fields);
        std::vector<char> record(size_t(records.RecSize()), 0);
        for (int i = 0; i < rows; ++i)
            records.Add(record.data());
        t.ShowTable(file, records, QStringLiteral("Таблица объемов работ"));
        EXPECT_EQ(t.cgTable->RecordCount(), rows);
        return t.height();
    };
    // One row takes its own height plus the grid line below it. All the height differences that
    // follow are counted in this unit, which keeps them independent of the font.
    const int row = t.cgTable->DefaultRowHeight() + t.cgTable->GridLineWidth();
    const int h3 = heightFor(3);
    const int h10 = heightFor(10);
    const int h12 = heightFor(12);
    EXPECT_EQ(h12, h10);
    // Three rows against ten must differ by exactly seven row units, while twelve rows leave the
    // window as high as ten. The minimum height is the ten-row height less nine rows, that is,
    // room for the header and a single row.
    EXPECT_EQ(h10 - h3, 7 * row);
    EXPECT_EQ(t.minimumHeight(), h10 - 9 * row);
    EXPECT_EQ(t.windowTitle(), "Таблица объемов работ");
    EXPECT_TRUE(t.TableShown());
    t.show();
    t.grab().save(ArtefactPath("culvert-table.png"));

    // The round pipe's works header: every title shows on as many lines as its column needs.
    const QString works = QStringLiteral(VELTA_SOURCE_DIR "/data/Hats/RoundCulvertEffort.htf");
    const QString workFields = ReadTableFields(works);
    TArray one(FieldListRecSize(workFields), nullptr);
    one.SetRecStructure(workFields);
    std::vector<char> zero(size_t(one.RecSize()), 0);
    one.Add(zero.data());
    t.ShowTable(works, one, QStringLiteral("Таблица объемов работ"));
    // Lets the resizing caused by the new header finish, so that the row positions read below are
    // final.
    QApplication::processEvents();
    const int lineHeight = QFontMetrics(t.hHatTable->font()).height();
    // "Заглубление фундаментов оголовков ниже промерзания, м3" needs several lines in its column.
    EXPECT_GE(t.hHatTable->RowY(1), 3 * lineHeight);
    EXPECT_GE(t.hHatTable->Height(), t.hHatTable->RowY(1));
    t.grab().save(ArtefactPath("culvert-works-table.png"));
    t.ClearTable();
    EXPECT_FALSE(t.TableShown());
}

// Every works-quantities header the families ship, shown in the works window: each caption breaks only
// between its words (no word is wider than its cell) and its cell is as high as the caption's text
// word-wrapped to the cell's width, so that the last line of a caption of five lines shows.
TEST_F(CulvertCadViewForm, TheWorksHeaderHoldsEveryCaptionWholeAndUnbroken) {
    TCulvertCadViewForm& f = MakeForm();
    TFormViewTable& t = *f.FormViewTable();
    const QDir hats(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats"));
    // The filter drops file names with a digit directly before the extension and keeps the rest.
    const QStringList files = hats.entryList({QStringLiteral("*Effort*.htf")}, QDir::Files, QDir::Name)
                                  .filter(QRegularExpression(QStringLiteral("[^0-9]\\.htf$")));
    // Guards against an empty pass: if the folder were missing or the pattern matched nothing, the
    // loop would check nothing and the test would still succeed.
    ASSERT_GE(files.size(), 10);
    int fiveLines = 0;
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString file = hats.filePath(name);
        const QString fields = ReadTableFields(file);
        TArray one(FieldListRecSize(fields), nullptr);
        one.SetRecStructure(fields);
        std::vector<char> zero(size_t(one.RecSize()), 0);
        one.Add(zero.data());
        t.ShowTable(file, one, QStringLiteral("Таблица объемов работ"));
        t.show();
        QApplication::processEvents();
        THat& hat = *t.hHatTable;
        const QFontMetrics fm(hat.font());
        const QStringList& horizontal = hat.HorizLines();
        for (const THatCaption& c : hat.Captions()) {
            SCOPED_TRACE(c.Text.toStdString());
            // ToCol marks the column line at the caption's right edge, so the span is the distance
            // between two column positions. Four pixels are taken off for the cell's borders: a
            // span of 100 leaves 96 for the text.
            const int width = hat.ColX(c.ToCol) - hat.ColX(c.FromCol) - 4;
            for (const QString& word : c.Text.split(' ', Qt::SkipEmptyParts))
                EXPECT_LE(fm.horizontalAdvance(word), width) << word.toStdString();
            // The cell runs down to the first row line drawn under its first column.
            int end = c.Row + 1;
            while (end < horizontal.size() - 1 && !(c.FromCol < horizontal[end].size() &&
                                                     horizontal[end][c.FromCol] == QLatin1Char('1')))
                ++end;
            // The height given is far beyond what a caption could need, so only the width limits
            // the wrapping and the result is the true height of the wrapped text.
            const QRect text =
                fm.boundingRect(QRect(0, 0, width, 100000), Qt::AlignHCenter | Qt::TextWordWrap, c.Text);
            EXPECT_GE(hat.RowY(end) - hat.RowY(c.Row), text.height() + 3);
            // Tall captions are counted so that the test can show at its end that the case it is
            // meant for really occurred among the files.
            if (text.height() >= 5 * fm.lineSpacing())
                ++fiveLines;
        }
        EXPECT_GE(hat.Height(), hat.RowY(int32_t(horizontal.size()) - 1));
        // The window gives the header its whole height: the table below starts under it.
        EXPECT_LE(hat.mapTo(&t, QPoint(0, hat.height())).y(), t.pTable->mapTo(&t, QPoint(0, 0)).y())
            << hat.height() << " " << t.height() << " " << t.pTable->height();
        if (name == QStringLiteral("BoxCulvertEffort.htf"))
            t.grab().save(ArtefactPath(QStringLiteral("culvert-works-header-box.png")));
    }
    // Captions of five lines or more are among them.
    EXPECT_GT(fiveLines, 0);
    t.ClearTable();
}

TEST_F(CulvertCadViewForm, TreePopupItemsFollowTheNodeAndF2OpensProperties) {
    TCulvertCadViewForm& f = MakeForm();
    TRecordingDialogs dialogs;
    TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
    AddVariant(culvert, QStringLiteral("Вариант 1"));
    // The form is sized and shown and the tree expanded before any position is used, because the
    // rectangles of tree nodes are meaningful only after the view has been laid out.
    f.resize(1000, 700);
    f.show();
    f.tvCulvertManager->expandAll();
    QApplication::processEvents();

    // Collects the texts in menu order, leaving out separators and hidden actions. The same menu
    // serves all nodes and its items are hidden or shown, so visibility is what the test has to
    // compare.
    const auto visible = [&] {
        QStringList texts;
        for (QAction* a : f.TBPopupMenu->actions())
            if (a->isVisible() && !a->isSeparator())
                texts << a->text();
        return texts.join('|');
    };
    struct TCase {
        QModelIndex Node;
        QString Items;
    };
    const TCase cases[] = {
        {NodeIndex(), "Очистить данные...|Новый объект...|Свойства проекта..."},
        {NodeIndex(0), "Удалить...|Новая конструкция трубы...|Клонировать объект...|Свойства объекта..."},
        {NodeIndex(0, 0), "Пометить конструкцию как окончательный вариант проектирования|Удалить...|"
                          "Клонировать конструкцию трубы...|Свойства конструкции трубы..."},
    };
    for (const TCase& c : cases) {
        Select(c.Node);
        // The centre of the node's rectangle is a point on that node, in the coordinates of the
        // tree's viewport. The later call uses a point 20 pixels under the last node, where there
        // is none, and gets only the commands for expanding and collapsing.
        f.PrepareTreePopup(f.tvCulvertManager->visualRect(c.Node).center());
        EXPECT_EQ(visible(), c.Items);
    }
    const QRect last = f.tvCulvertManager->visualRect(NodeIndex(0, 0));
    f.PrepareTreePopup(QPoint(last.left() + 2, last.bottom() + 20));
    EXPECT_EQ(visible(), "Развернуть все|Свернуть все");

    Select(NodeIndex(0));
    f.tvCulvertManager->setFocus();
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(f.tvCulvertManager, &f2);
    // The recorded call reads as the kind of dialog, the culvert's name "Труба 1" and mode 0.
    EXPECT_EQ(dialogs.Calls, QStringList{"culvert Труба 1 0"});
    EXPECT_TRUE(f.isEnabled());

    f.grab().save(ArtefactPath("culvert-working-window.png"));
}

TEST_F(CulvertCadViewForm, DeleteKeepsTheProjectAndAsksFirst) {
    MakeForm();
    TCulvertProject* project = Project();
    const QString name = project->Name();
    AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("А"));
    AddCulvert(QStringLiteral("Труба 2"));

    Select(NodeIndex(0));
    // The first deletion is refused, so both culverts must still be there. The answer is set again
    // before each command, in step with the one question each asks.
    Boxes.Answers = {mrNo};
    DM->actDeleteCulvertManager->trigger();
    ASSERT_EQ(Boxes.Texts().back(), "Внимание! Объект \"Труба 1\" будет удален! Продолжить?");
    EXPECT_EQ(project->GetCulverts().GetCount(), 2);

    Select(NodeIndex(0, 0));
    Boxes.Answers = {mrYes};
    DM->actDeleteCulvertManager->trigger();
    EXPECT_EQ(Boxes.Texts().back(), "Внимание! Конструкция \"А\" будет удалена! Продолжить?");
    EXPECT_EQ(project->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 0);

    Select(NodeIndex());
    Boxes.Answers = {mrYes};
    DM->actDeleteCulvertManager->trigger();
    EXPECT_EQ(Boxes.Texts().back(), "Внимание! Все данные проекта будут удалены! Продолжить?");
    EXPECT_EQ(project->GetCulverts().GetCount(), 0);
    // Clearing the project removes its culverts but not the project: the active object is still
    // the same pointer, with its name unchanged, and the tree keeps its root node without
    // children.
    EXPECT_EQ(Project(), project);
    EXPECT_EQ(project->Name(), name);
    EXPECT_EQ(DM->Tree().item(0)->rowCount(), 0);
}

TEST_F(CulvertCadViewForm, AutomationDeleteKeepsTheFinalVariantFinal) {
    MakeForm();
    DM->SetStartedByAutomation(true);
    EXPECT_FALSE(DM->actNewCulvert->isVisible() || DM->actOpenProject->isEnabled());
    TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
    for (const char* name : {"A", "B", "C"})
        AddVariant(culvert, QString::fromLatin1(name));
    // Index 1 makes "B" the final variant, standing between two others, so the deletion has to
    // shift its index and not merely keep it.
    culvert->SetSelectedIndex(1);

    Select(NodeIndex(0));
    Boxes.Answers = {mrNo};
    DM->actDeleteCulvertManager->trigger();
    EXPECT_EQ(culvert->GetVariants().GetCount(), 3);

    Boxes.Answers = {mrYes};
    DM->actDeleteCulvertManager->trigger();
    // Under automation, deleting the culvert node removes the other variants and leaves the final
    // one. B moves from position 1 to 0, and the selected index must move with it, or it would
    // point past the end of the list.
    ASSERT_EQ(culvert->GetVariants().GetCount(), 1);
    EXPECT_EQ(culvert->GetVariants().GetVariant(0)->Name(), "B");
    EXPECT_EQ(culvert->SelectedIndex(), 0);

    Select(NodeIndex(0, 0));
    // Earlier messages are cleared because the whole list is compared below. The last variant is
    // refused with a notice, not a question, so no answer is prepared.
    Boxes.Shown.clear();
    DM->actDeleteCulvertManager->trigger();
    ASSERT_EQ(Boxes.Texts(), std::vector<QString>{"Нельзя удалить единственную конструкцию"});
    EXPECT_EQ(culvert->GetVariants().GetCount(), 1);
}

TEST_F(CulvertCadViewForm, LayoutReportAndItsFailure) {
    MakeForm();
    CulvertPrecisions().DistPrec = 2;
    TAppVariant* v = AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("В"));
    Select(NodeIndex(0, 0));
    v->InletLength = 6.5;
    v->OutletLength = 7.04;
    v->TotalLength = 13.08;
    v->Extra = 0.04;
    v->SectionsLength = 13.08;
    // The figures agree with each other: four sections of 3.02 and one of 1.0 give 12.08 + 1.0 =
    // 13.08, and five sections have four joints between them.
    v->Layout = {{3.02, 4, 0}, {1.0, 1, 0}};
    Boxes.Shown.clear();
    DM->actApportionLength->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, "Раскладка успешно проведена\r\n"
                                   "Секция: 3.02, количество: 4\r\n"
                                   "Секция: 1.00, количество: 1\r\n"
                                   "Количество швов: 4\r\n"
                                   "Длина левой части трубы: 6.50\r\n"
                                   "Длина правой части трубы: 7.04\r\n"
                                   "Длина трубы: 13.08\r\n"
                                   "Отклонение от теоретической длины: 0.04\r\n"
                                   "Длина трубы без оголовков: 13.08");
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtInformation);

    // From here the variant returns an empty list of sections, which the command must treat as a
    // failed layout and report with a single message and no summary.
    v->NoLayout = true;
    Boxes.Shown.clear();
    DM->actApportionLength->trigger();
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>{"Раскладка трубы не проведена"});
}

// One length reads the same in the panel and in the layout summary: halves of the last shown decimal go
// away from zero in both (33.65 and 31.85 are binary fractions just below their halves). A section length
// the layout did not use is not listed.
TEST_F(CulvertCadViewForm, PanelAndLayoutSummaryShowOneLengthAlike) {
    TCulvertCadViewForm& f = MakeForm();
    CulvertPrecisions().DistPrec = 1;
    TAppVariant* v = AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("В"));
    Select(NodeIndex(0, 0));
    struct TCase {
        double Total, Left, Right;
        const char *TotalText, *LeftText, *RightText;
    };
    // The first row shows the rounding of halves: 33.65 is held slightly below its written value,
    // yet must read 33.7. The second adds a negative half, -0.25, which becomes -0.3. The third
    // has no halves but makes the panel drop a zero decimal, so 12.04 reads "12".
    for (const TCase& c : {TCase{33.65, 31.85, 1.8, "33.7", "31.9", "1.8"},
                           TCase{-0.25, 0.15, 2.45, "-0.3", "0.2", "2.5"},
                           TCase{12.04, 6.06, 5.98, "12", "6.1", "6"}}) {
        v->TotalLength = c.Total;
        v->InletLength = c.Left;
        v->OutletLength = c.Right;
        v->Extra = 0.0;
        v->SectionsLength = c.Total;
        // Only the middle length is used, three times, giving two joints. The two lengths with a
        // count of 0 are there to check that the summary leaves them out.
        LayOut(v, {{3.02, 0, 0}, {2.0, 3, 0}, {1.0, 0, 0}});
        ASSERT_EQ(v->CalcState(), 1);
        f.RefreshMainParams();
        EXPECT_EQ(f.stCulvertLengthApportioned->text(), c.TotalText);
        EXPECT_EQ(f.stCulvertLengthLeft->text(), c.LeftText);
        EXPECT_EQ(f.stCulvertLengthRight->text(), c.RightText);
        const QString summary = TDMCulverts::LayoutSummary(*v, false, 1).join(QStringLiteral("\r\n"));
        // The panel drops a zero decimal while the summary keeps it. The panel's text is therefore
        // turned back into a number and formatted with one decimal, so that "12" is looked up as
        // "12.0".
        const auto shown = [](const char* text) { return StrToFloat(QString::fromLatin1(text)); };
        EXPECT_TRUE(summary.contains(Format(QStringLiteral("Длина трубы: %.1f\r\n"), {shown(c.TotalText)})))
            << summary.toStdString();
        EXPECT_TRUE(
            summary.contains(Format(QStringLiteral("Длина левой части трубы: %.1f\r\n"), {shown(c.LeftText)})))
            << summary.toStdString();
        // The length without end walls is the summary's last line and has no line break after it,
        // hence the comparison with the end of the text.
        EXPECT_TRUE(summary.endsWith(QStringLiteral("Длина трубы без оголовков: ") +
                                     Format(QStringLiteral("%.1f"), {shown(c.TotalText)})))
            << summary.toStdString();
        EXPECT_FALSE(summary.contains(QStringLiteral("количество: 0"))) << summary.toStdString();
        EXPECT_TRUE(summary.contains(QStringLiteral("Секция: 2.00, количество: 3\r\nКоличество швов: 2\r\n")))
            << summary.toStdString();
    }
}

// Without a window manager to place them, the three view windows open inside the CAD view's area (below
// the menus and tool bars) beside each other, the first time; later they keep where the user left them.
TEST_F(CulvertCadViewForm, ViewWindowsOpenInsideTheViewBesideEachOther) {
    TCulvertCadViewForm& f = MakeForm();
    f.setGeometry(100, 60, 1500, 940);
    f.show();
    QApplication::processEvents();
    QWidget* viewport = f.CadView()->viewport();
    // The view windows are placed in screen coordinates, so the viewport's rectangle is converted
    // to them too. The next check makes sure its top lies below the form's own top at 60.
    const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    ASSERT_GT(area.top(), 60);
    const std::vector<std::pair<QAction*, QWidget*>> windows = {
        {DM->actCulvertHydraulicsView, f.FormViewHydraulics()},
        {DM->actEffortTableView, f.FormViewTable()},
        {DM->actCulvertHeightsView, f.FormViewHeights()}};
    for (const auto& [action, window] : windows) {
        action->trigger();
        QApplication::processEvents();
        ASSERT_TRUE(window->isVisible()) << window->objectName().toStdString();
        // The frame is compared, not the client area, so a title bar may not stick out of the view
        // either.
        EXPECT_TRUE(area.contains(window->frameGeometry()))
            << window->objectName().toStdString() << " at " << window->frameGeometry().x() << ","
            << window->frameGeometry().y() << " in " << area.x() << "," << area.y();
    }
    for (size_t i = 0; i < windows.size(); ++i)
        for (size_t j = i + 1; j < windows.size(); ++j)
            EXPECT_FALSE(windows[i].second->frameGeometry().intersects(windows[j].second->frameGeometry()))
                << windows[i].second->objectName().toStdString() << " / "
                << windows[j].second->objectName().toStdString();
    // Moved by the user, hidden and shown again: it stays where the user put it.
    QWidget* heights = f.FormViewHeights();
    heights->move(area.topLeft() + QPoint(300, 300));
    QApplication::processEvents();
    // The position is read back after the events have been handled, and not assumed to be the one
    // asked for, since the window system may adjust a move.
    const QPoint moved = heights->pos();
    DM->actCulvertHeightsView->trigger();
    ASSERT_FALSE(heights->isVisible());
    DM->actCulvertHeightsView->trigger();
    QApplication::processEvents();
    EXPECT_EQ(heights->pos(), moved);
    // The three windows are visible at this point, so triggering their commands once more hides
    // them before the form is destroyed.
    for (const auto& [action, window] : windows)
        action->trigger();
}

// The place of a new window: row by row, left to right, a gap from the area's edges and from the others.
TEST(ViewWindowPlaces, RowByRowBesideTheTakenWindows) {
    const QRect area(100, 200, 1000, 600);
    struct TCase {
        QList<QRect> Taken;
        QSize Size;
        QPoint Expected;
    };
    // The gap is 8, so the first place is (108, 208). Beside a window 500 wide the next starts at
    // 108 + 500 + 8 = 616. A window 600 wide would end there at 1216, beyond the limit of 1092,
    // and goes to the next row at 208 + 100 + 8 = 316. In the fourth case neither window leaves
    // enough width in the first row. In the last the area is fully taken, and the first place is
    // used again despite the overlap.
    for (const TCase& c : std::vector<TCase>{
             {{}, {300, 200}, {108, 208}},
             {{QRect(108, 208, 500, 100)}, {300, 200}, {616, 208}},
             {{QRect(108, 208, 500, 100)}, {600, 200}, {108, 316}},
             {{QRect(108, 208, 500, 100), QRect(616, 208, 300, 300)}, {300, 100}, {108, 316}},
             {{QRect(108, 208, 984, 584)}, {300, 100}, {108, 208}},
         }) {
        EXPECT_EQ(PlaceBeside(area, c.Size, c.Taken), c.Expected);
    }
}

// The band below the view writes the levels and distances with the project's precisions (as the panel and
// the windows do), and grows to the longest level so that none is cut at its top.
TEST_F(CulvertCadViewForm, TheBandWritesWithTheProjectsPrecisionsWhole) {
    TCulvertCadViewForm& f = MakeForm();
    f.resize(1200, 800);
    f.show();
    AddCulvert(QStringLiteral("Труба 1"));
    Select(NodeIndex(0));
    QApplication::processEvents();
    // Paints the band into an image of its current size and returns the texts it wrote. The panel
    // may change its height as a result of painting, so events are processed before the caller
    // measures it.
    const auto paint = [&f] {
        QImage image(f.pbCadViewBottom->size(), QImage::Format_RGB32);
        QPainter painter(&image);
        std::vector<TBandText> texts = f.PaintBottomBand(painter);
        QApplication::processEvents();
        QStringList list;
        for (const TBandText& t : texts)
            list << t.Text;
        return list;
    };
    struct TCase {
        int32_t Elev, Dist;
        const char *Level, *Distance;
    };
    // The road's crown at 106 m, the slopes 9 m wide.
    for (const TCase& c : {TCase{2, 1, "106.00", "9.0"}, TCase{0, 2, "106", "9.00"},
                           TCase{9, 0, "106.000000000", "9"}}) {
        CulvertPrecisions().ElevPrec = c.Elev;
        CulvertPrecisions().DistPrec = c.Dist;
        const QStringList texts = paint();
        EXPECT_TRUE(texts.contains(QLatin1String(c.Level))) << texts.join(" | ").toStdString();
        EXPECT_TRUE(texts.contains(QLatin1String(c.Distance))) << texts.join(" | ").toStdString();
        QFont font(QStringLiteral("Times New Roman"));
        font.setPixelSize(20);
        // The panel's height is compared with the width of the level's text, since the levels are
        // written upright. It must have 32 pixels beyond that width, and is never below 96.
        EXPECT_GE(f.pCadViewBottomPanel->height(),
                  std::max(96, 32 + QFontMetrics(font).horizontalAdvance(QLatin1String(c.Level))));
    }
    EXPECT_EQ(ElevPrec, 3) << "the CAD library's own precision is left as it was";
}

TEST_F(CulvertCadViewForm, ThreeDModelProposesANameAndStopsWithoutALayout) {
    MakeForm();
    TRecordingFileChooser chooser;
    // The space, the dot and the slash each become one underscore. The second name holds eight
    // characters not allowed in file names, and eight underscores replace them, so the length is
    // kept.
    EXPECT_EQ(TDMCulverts::Model3DFileName(QStringLiteral("Труба 1.5/2")), "Труба_1_5_2");
    EXPECT_EQ(TDMCulverts::Model3DFileName(QStringLiteral("a\"*:<>?\\|b")), "a________b");
    TAppVariant* v = AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("Труба 1.5/2"));
    Select(NodeIndex(0, 0));

    // Cancel: nothing asked, nothing written.
    Boxes.Shown.clear();
    DM->actMake3DModelExecute(nullptr);
    ASSERT_EQ(chooser.Asked.size(), 1u);
    // The proposed name comes from the variant, "Труба 1.5/2", and not from its culvert, "Труба
    // 1". The chooser has no answer prepared, which counts as cancelling.
    EXPECT_EQ(chooser.Asked[0].FileName, "Труба_1_5_2");
    EXPECT_EQ(chooser.Asked[0].Filter, "asmx|*.asmx");
    EXPECT_TRUE(Boxes.Shown.empty());

    // Not laid out, the layout asked for fails: the model is not written.
    v->NoLayout = true;
    const QString file = FDir.filePath("model.asmx");
    chooser.Answers = {file};
    Boxes.Answers = {mrYes};
    DM->actMake3DModelExecute(nullptr);
    // Two boxes in this order: the offer to lay the culvert out, answered Yes, and then the report
    // that the layout failed. The file name was already chosen by then, so the absence of the file
    // is checked as well.
    EXPECT_EQ(Boxes.Texts(),
              (std::vector<QString>{"Для выполнения данного действия необходимо выполнить раскладку "
                                    "трубы. Запустить процесс раскладки трубы?",
                                    "Раскладка трубы не проведена"}));
    EXPECT_FALSE(QFile::exists(file));

    // Laid out, a variant type without 3D models refuses.
    v->NoLayout = false;
    LayOut(v, {{4.0, 3, 0}});
    chooser.Answers = {file};
    Boxes.Shown.clear();
    try {
        DM->actMake3DModelExecute(nullptr);
        // Reached only when the command returns normally. Without this line the test would also
        // pass if the refusal were never thrown.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Для данного типового не поддерживается");
    }
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(CulvertCadViewForm, LayoutReportOfAReconstructionListsBothSides) {
    MakeForm();
    TAppVariant* v = AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("В"));
    v->InletLength = 5.0;
    v->OutletLength = 6.0;
    v->TotalLength = 11.5;
    v->Extra = 0.5;
    v->SectionsLength = 11.0;
    // The sign tells the side: negative lengths belong to the left part, positive ones to the
    // right, and the report prints them without the sign. Left is 2 * 2 + 1 * 1 = 5 with two
    // joints, right 2 * 3 = 6 with one. Together they make 11.0, and the deviation of 0.5 brings
    // the total to 11.5.
    v->SetSegments({{-2.0, 2, 0}, {-1.0, 1, 0}, {3.0, 2, 0}});
    // The second argument asks for the two-sided form of the report. The last gives the decimals
    // of the total lengths, one here, while section lengths are written with two regardless.
    EXPECT_EQ(TDMCulverts::LayoutReport(*v, true, 1),
              "Раскладка успешно проведена\r\n"
              "\r\nРаскладка слева: \r\n"
              "Секция: 2.00, количество: 2\r\n"
              "Секция: 1.00, количество: 1\r\n"
              "Количество швов: 2;\r\nДлина левой части трубы: 5.0\r\n"
              "\r\nРаскладка справа: \r\n"
              "Секция: 3.00, количество: 2\r\n"
              "Количество швов: 1;\r\nДлина правой части трубы: 6.0\r\n"
              "\r\nДлина трубы: 11.5\r\n"
              "Отклонение от теоретической длины: 0.5\r\n"
              "Длина трубы без оголовков: 11.0");
}

TEST_F(CulvertCadViewForm, FinalVariantAndTheLibraryWindow) {
    MakeForm();
    TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
    AddVariant(culvert, QStringLiteral("А"));
    AddVariant(culvert, QStringLiteral("Б"));
    Select(NodeIndex(0, 1));
    DM->actSetSelectedVariant->trigger();
    EXPECT_EQ(culvert->SelectedIndex(), 1);
    // The final variant is marked in the tree by a bold font, and the other variant must not have
    // it.
    EXPECT_TRUE(DM->Tree().itemFromIndex(NodeIndex(0, 1))->font().bold());
    EXPECT_FALSE(DM->Tree().itemFromIndex(NodeIndex(0, 0))->font().bold());

    // Without a main window the library command opens the library window on its own, once.
    DM->actViewConstructionsLibrary->trigger();
    TCulvertConstructionLibForm* library = TCulvertConstructionLibForm::Instance();
    ASSERT_NE(library, nullptr);
    DM->actViewConstructionsLibrary->trigger();
    EXPECT_EQ(TCulvertConstructionLibForm::Instance(), library);
    // With no main window to own it, the library window is deleted by the test itself, before the
    // fixture takes down the data module and the test family.
    delete library;
}

TEST_F(CulvertCadViewForm, OpenTakesTheFileNameOnlyWhenTheProjectOpened) {
    MakeForm();
    TRecordingDialogs dialogs;
    AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("А"));
    const QString good = FDir.filePath("good.vtc");
    // Saved with one culvert in it, which is how the later check recognises that the project was
    // really read from this file.
    Project()->SaveAs(good);
    dialogs.FileName = QStringLiteral("before.vtc");

    dialogs.OpenResult = 1;
    dialogs.OpenChosen = FDir.filePath("missing.vtc");
    DM->actOpenProject->trigger();
    // Opening a missing file fails with a message, and the recorded calls hold no "file" entry.
    // The old name therefore stays and is proposed again in the next attempt.
    EXPECT_EQ(dialogs.Calls, QStringList{"open before.vtc"});
    EXPECT_FALSE(Boxes.Shown.empty());

    dialogs.Calls.clear();
    dialogs.OpenChosen = good;
    DM->actOpenProject->trigger();
    EXPECT_EQ(dialogs.Calls, (QStringList{"open before.vtc", "file " + good}));
    EXPECT_EQ(Project()->GetCulverts().GetCount(), 1);

    dialogs.Calls.clear();
    dialogs.OpenResult = 6;
    dialogs.NewResult = 1;
    DM->actOpenProject->trigger();
    // The dialog is now offered the name stored by the successful open. After the wizard's result
    // 1 the name is set to empty, because a new project has no file yet.
    EXPECT_EQ(dialogs.Calls, (QStringList{"open " + good, "wizard", "file "}));
}

TEST_F(CulvertCadViewForm, DismantledBlockTablesNeedAReconstruction) {
    MakeForm();
    AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("В"));
    Select(NodeIndex(0, 0));
    // An ordinary variant has blocks to list but none to dismantle, so the usual table is
    // available while both forms of the dismantling table are not.
    EXPECT_TRUE(DM->actWordBlockSpecificationTable->isEnabled());
    EXPECT_FALSE(DM->actWordBlockSpecificationBreackingTable->isEnabled());
    EXPECT_FALSE(DM->actExcelBlockSpecificationBreackingTable->isEnabled());
}

TEST_F(CulvertCadViewForm, WindowCommandsShowAndHideTheParts) {
    TCulvertCadViewForm& f = MakeForm();
    AddVariant(AddCulvert(QStringLiteral("Труба 1")), QStringLiteral("В"));
    struct TCase {
        QAction* Action;
        QWidget* Part;
    };
    const TCase cases[] = {{DM->actCulvertManagerView, f.dpCulvertManager},
                           {DM->actCulvertParamsView, f.dpCulvertParams},
                           {DM->actInfoView, f.dpInfo},
                           {DM->actCulvertHeightsView, f.FormViewHeights()},
                           {DM->actCulvertHydraulicsView, f.FormViewHydraulics()},
                           {DM->actEffortTableView, f.FormViewTable()}};
    for (const TCase& c : cases) {
        const bool before = c.Action->isChecked();
        // The form itself is not shown in this test, so isVisible would be false for its docked
        // parts. Asking for isHidden tells whether a part was hidden explicitly, which is what the
        // commands control.
        EXPECT_EQ(!c.Part->isHidden(), before) << c.Action->objectName().toStdString();
        c.Action->trigger();
        EXPECT_EQ(!c.Part->isHidden(), !before) << c.Action->objectName().toStdString();
        // The second trigger brings the part back to its starting state, so each case leaves the
        // form as it found it and the order of the cases does not matter.
        c.Action->trigger();
        EXPECT_EQ(!c.Part->isHidden(), before) << c.Action->objectName().toStdString();
    }
    // A view window closed by the user unchecks its command.
    DM->actCulvertHeightsView->trigger();
    f.FormViewHeights()->close();
    EXPECT_FALSE(DM->actCulvertHeightsView->isChecked());
    EXPECT_EQ(f.DropDownItems.size(), 11);
    for (QAction* item : f.DropDownItems)
        EXPECT_TRUE(item->icon().isNull());
}

} // namespace

TEST(CulvertFormImages, EveryIndexHasAPicture) {
    // Every index below the count must give a drawable icon. An added index without a picture
    // makes its pixmap null, and the failure then prints both the index and the picture's name.
    for (int i = 0; i < InfoImageCount; ++i)
        EXPECT_FALSE(InfoImage(i).pixmap(16, 16).isNull()) << i << " " << InfoImageName(i).toStdString();
    for (int i = 0; i < StructImageCount; ++i)
        EXPECT_FALSE(StructImage(i).pixmap(16, 16).isNull()) << i << " " << StructImageName(i).toStdString();
}
