// The project, culvert and variant frames: cross-section text files through the file chooser, the
// rebuilding of the culvert's sections from the grids, the section and tab checks, the station edit,
// the constructions offered for a culvert and the variant's parameter tabs.
#include "AppTestSupport.h"
#include "CrossSectionFiles.h"
#include "CulvertFrame.h"
#include "CulvertVariantFrame.h"
#include "ProjectFrame.h"

#include "controls/CadGrids.h"
#include "controls/FileChooser.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "orvicad/core/Array.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include "controls/SpinEdit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <gtest/gtest.h>

using namespace apptest;

namespace {

// A construction of the bare library entry that carries only the pressure regime with one hole.
class TPressureOnlyConstruction : public TTestCulvertConstruction {
public:
    using TTestCulvertConstruction::TTestCulvertConstruction;
    // PassingToStr(2) is the only regime carried, so a frame set to regime 0 or 1 leaves this
    // construction out of its list, whatever the discharge.
    TPassings GetPassings() override { return {PassingToStr(2)}; }
    // With one hole, the discharge this construction is offered for ends at GetMaxDischarge(2) *
    // 1.
    uint8_t GetMaxHoleCount() override { return 1; }
};

// A chooser that picks a filter (0-based) in the dialog before answering.
class TFilterPickingChooser : public IFileChooser {
public:
    // SetFileChooser hands back the chooser that was active before. It is kept so that the
    // destructor can reinstall it, which means choosers have to be destroyed in the reverse order
    // of their creation.
    TFilterPickingChooser() : FPrevious(SetFileChooser(this)) {}
    ~TFilterPickingChooser() override { SetFileChooser(FPrevious); }
    // Records the request, lets OnTypeChange replace the suffix as if the user had switched the
    // filter, then answers at once. It returns true in every case, so it cannot stand for a
    // cancelled dialog.
    bool Choose(QWidget*, const TFileChoice& choice, QString& chosen) override {
        Asked.push_back(choice);
        Suffix = choice.DefaultSuffix;
        // With Pick at -1 the filter counts as untouched and the default suffix stays. Otherwise
        // the callback's result is taken even when it is empty, as for the filter that matches all
        // files.
        if (Pick >= 0 && choice.OnTypeChange)
            Suffix = choice.OnTypeChange(Pick);
        // Only a save completes the name: "out" becomes "out.dat" with the suffix "dat" and stays
        // "out" with an empty one. An open returns Answer as it is.
        chosen = choice.Kind == TFileChoice::Save ? WithDefaultSuffix(Answer, Suffix) : Answer;
        return true;
    }
    // A 0-based filter position; a negative value means that no filter is picked.
    int Pick = -1;
    QString Answer;
    QString Suffix;
    std::vector<TFileChoice> Asked;

private:
    IFileChooser* FPrevious;
};

// Builds section rows from {x, y, code} triples in the given order, without sorting or checking
// them, so that tests can also describe invalid sections.
std::vector<TSectionRec> Points(std::initializer_list<std::tuple<double, double, int32_t>> list) {
    std::vector<TSectionRec> points;
    for (const auto& [x, y, code] : list) {
        TSectionRec rec;
        rec.X = x;
        rec.Y = y;
        rec.Code = code;
        points.push_back(rec);
    }
    return points;
}

// Reads a section out row by row, so that it can be compared with a Points() list or with a
// snapshot taken earlier.
std::vector<TSectionRec> SectionPoints(const TSection& section) {
    std::vector<TSectionRec> points;
    for (int32_t i = 0; i < section.RowCount(); ++i)
        points.push_back(section.GetPoint(i));
    return points;
}

// Fixture for the frame tests. It puts the cross-section header template into the test's own
// folder and installs the parameter pages; each test then calls MakeDM itself, or leaves that to a
// derived fixture.
class CulvertFramesTest : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        // QFile::copy does not create folders, so Hats has to exist before the template is copied
        // into it.
        QDir().mkpath(FDir.filePath("Hats"));
        QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats/CrossSection.htf"),
                    FDir.filePath("Hats/CrossSection.htf"));
        InstallCulvertParamsPages();
    }

    TArray& Records(TCadGrid* grid) { return *grid->RecordArray(); }
    // Fills the grid's record array directly instead of typing into cells. Tests that want the
    // rows saved therefore set FgModified or EgModified themselves.
    void SetGrid(TCadGrid* grid, const std::vector<TSectionRec>& points) {
        crosssection::SetGridPoints(Records(grid), points);
    }
    // Writes the bytes untranslated, so "\r\n" and "\n" reach the importer exactly as the test
    // spells them. The local QFile closes on return, before the path is used.
    QString WriteFile(const QString& name, const QByteArray& bytes) {
        const QString path = FDir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Reads without text translation, so a comparison also covers the line breaks. A file that
    // cannot be opened gives an empty array, which makes a comparison with expected content fail.
    static QByteArray ReadFile(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The widget is shown and the pending events are handled before the grab, so the layout has
    // its final sizes. Checks of widget heights after this call rely on that.
    void Grab(QWidget& widget, const QString& name) {
        widget.show();
        QApplication::processEvents();
        EXPECT_TRUE(widget.grab().save(ArtefactPath(name)));
    }
};

TEST_F(CulvertFramesTest, ExportWritesFixedColumnsWithoutTrailingBreak) {
    MakeDM(false);
    TCulvertFrame frame;
    SetGrid(frame.cgFgCrsSection, Points({{-10, 101.2, 510}, {0, 102, 514}}));
    TRecordingFileChooser chooser;
    const QString path = FDir.filePath("fg.txt");
    chooser.Answers = {path};
    frame.btnExportFgClick();
    // X takes 8 characters and Y takes 9, both with two decimals, and the code takes 5. The rows
    // are joined by "\r\n", with none after the last one.
    EXPECT_EQ(ReadFile(path), QByteArray("  -10.00   101.20  510\r\n    0.00   102.00  514"));
    ASSERT_EQ(chooser.Asked.size(), 1u);
    EXPECT_EQ(chooser.Asked[0].Caption, "Сохранить");
    EXPECT_EQ(chooser.Asked[0].Filter, TCulvertFrame::FileFilter);
    // The file dialog shows each description with its pattern once.
    EXPECT_EQ(FileChoiceFilterToQt(chooser.Asked[0].Filter).split(";;"),
              QStringList({"Файлы данных (*.dat)", "Текстовые файлы (*.txt)", "Все файлы (*.*)"}));
    // The index is 0-based: 1 is the text filter, the second of the three, and it agrees with the
    // default suffix "txt".
    EXPECT_EQ(chooser.Asked[0].FilterIndex, 1);
    EXPECT_EQ(chooser.Asked[0].DefaultSuffix, "txt");
    // Splitting at "\n" leaves a "\r" on the first row, which is removed before counting. Each row
    // is then 8 + 9 + 5 = 22 characters long.
    for (const QByteArray& line : ReadFile(path).split('\n'))
        EXPECT_EQ(line.trimmed().size() > 0 ? QByteArray(line).replace("\r", "").size() : 0, 22);
}

TEST_F(CulvertFramesTest, ImportReadsPointsWhateverTheLocale) {
    MakeDM(false);
    const QLocale before;
    // Russian number formats use a decimal comma. Both the Qt locale and the C locale are
    // switched, so a parser that depends on either one would misread "100.5".
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // setlocale returns null and changes nothing when this locale is not installed; the test then
    // still runs under the Russian QLocale.
    const char* cLocale = std::setlocale(LC_NUMERIC, "ru_RU.UTF-8");
    (void)cLocale;
    TCulvertFrame frame;
    TRecordingFileChooser chooser;
    // The sample mixes "\n" and "\r\n", has extra text after the third number of its second row
    // and ends with a line break. Exactly three points must come out of it.
    chooser.Answers = {WriteFile("eg.txt", "-5 100 510\n0 100.5 0  rest\r\n5 100 510\n")};
    frame.btnImportEgClick();
    // Both locales are process-wide, so they are set back before the checks and do not leak into
    // later tests.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(before);
    EXPECT_EQ(chooser.Asked.at(0).Caption, "Открыть");
    EXPECT_TRUE(frame.EgModified);
    const auto points = crosssection::GridPoints(Records(frame.cgEgCrsSection));
    EXPECT_EQ(points, Points({{-5, 100, 510}, {0, 100.5, 0}, {5, 100, 510}}));
}

TEST_F(CulvertFramesTest, FailedImportNamesItsLineAndKeepsTheGrid) {
    MakeDM(false);
    TCulvertFrame frame;
    SetGrid(frame.cgEgCrsSection, Points({{-1, 1, 0}, {1, 2, 0}}));
    TRecordingFileChooser chooser;
    // Cleared after the grid is filled, so that the check at the end shows whether a failed import
    // set it.
    frame.EgModified = false;
    int n = 0;
    // The faults are a decimal comma in row 2, a missing code in row 3, "nan" as a coordinate in
    // row 2 and a fractional code in row 1. The blank row of the second file is no error itself
    // but still counts, which is why 3 is expected there.
    for (const char* bad : {"1 2 3\n4,5 6 7\n", "1 2 3\n\n1 2\n", "1 2 3\n1 nan 2\n", "1 2 3.5\n"})
        chooser.Answers.push_back(WriteFile(QStringLiteral("bad%1.txt").arg(++n), bad));
    // The expected rows stand in the order of the files above, because each import takes the
    // chooser's next answer.
    for (const int line : {2, 3, 2, 1}) {
        Boxes.Shown.clear();
        frame.btnImportEgClick();
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        // The space after the number keeps row 2 from also matching a message about row 20 or
        // higher.
        EXPECT_TRUE(Boxes.Shown[0].Text.contains(QStringLiteral("строка %1 ").arg(line)))
            << Boxes.Shown[0].Text.toStdString();
        // Both of the original rows are still there: the rows read before the bad one must not
        // reach the grid.
        EXPECT_EQ(Records(frame.cgEgCrsSection).RowCount(), 2);
    }
    EXPECT_FALSE(frame.EgModified);
}

TEST_F(CulvertFramesTest, EachDialogsDefaultExtensionFollowsItsFilter) {
    MakeDM(false);
    TCulvertFrame frame;
    SetGrid(frame.cgFgCrsSection, Points({{-10, 101.2, 510}}));
    TFilterPickingChooser chooser;
    chooser.Answer = FDir.filePath("out");
    struct TCase {
        int Pick;
        const char* Suffix;
        const char* File;
    };
    // The text filter comes last on purpose: it leaves the save dialog at "txt", which the final
    // check needs after the open dialog has changed to "dat".
    for (const TCase& c : {TCase{0, "dat", "out.dat"}, TCase{2, "", "out"}, TCase{1, "txt", "out.txt"}}) {
        chooser.Pick = c.Pick;
        frame.btnExportFgClick();
        EXPECT_EQ(chooser.Suffix, c.Suffix);
        EXPECT_TRUE(QFile::exists(FDir.filePath(c.File))) << c.File;
        EXPECT_EQ(frame.dlgSaveDialog.DefaultExt, c.Suffix);
    }
    EXPECT_EQ(chooser.Asked[1].FilterIndex, 0); // the filter chosen last time is shown first
    // The open dialog kept its own.
    EXPECT_EQ(frame.dlgOpenDialog.DefaultExt, "txt");
    // This handler counts the filters from 1, while Pick counts from 0: the data filter is 1 here
    // and was 0 in the loop above.
    frame.dlgOpenDialogTypeChange(1);
    EXPECT_EQ(frame.dlgOpenDialog.DefaultExt, "dat");
    EXPECT_EQ(frame.dlgSaveDialog.DefaultExt, "txt");
}

TEST_F(CulvertFramesTest, SavedGroundReachesBeyondTheDesignAndHoldsTheAxis) {
    MakeDM(false);
    TCulvert* culvert = Project()->GetCulverts().AddCulvert();
    culvert->PutName("A");
    TCulvertFrame frame;
    frame.LoadFromCulvert(culvert);
    // The design has no row at X = 0. Saving adds one at the level between the two edges, 106,
    // with code 0.
    SetGrid(frame.cgFgCrsSection, Points({{-12, 100, 0}, {-4, 106, 258}, {4, 106, 259}, {12, 100, 0}}));
    // The ground ends at -8 and 9, inside the design's -12 and 12. Saving therefore has to add a
    // point at each end as well as one on the axis, which turns 4 rows into 7.
    SetGrid(frame.cgEgCrsSection, Points({{-8, 99, 0}, {-2, 98, 0}, {3, 99, 0}, {9, 100, 0}}));
    frame.FgModified = frame.EgModified = true;
    frame.SaveToCulvert(culvert);
    EXPECT_EQ(SectionPoints(culvert->FgSection()),
              Points({{-12, 100, 0}, {-4, 106, 258}, {0, 106, 0}, {4, 106, 259}, {12, 100, 0}}));
    const auto ground = SectionPoints(culvert->EgSection());
    ASSERT_EQ(ground.size(), 7u);
    // The ground ends 1 beyond the design: -12 - 1 = -13 on the left and 12 + 1 = 13 on the right.
    EXPECT_DOUBLE_EQ(ground[0].X, -13);
    EXPECT_NEAR(ground[0].Y, 99 + 5.0 / 6, 1e-12); // extrapolated from -8 and -2
    EXPECT_DOUBLE_EQ(ground[3].X, 0);
    // Interpolated between (-2, 98) and (3, 99): the slope is 1/5, so the level at 0 is 98 + 2 *
    // 0.2 = 98.4.
    EXPECT_NEAR(ground[3].Y, 98.4, 1e-12);
    EXPECT_DOUBLE_EQ(ground[6].X, 13);
    // Extrapolated from the last two rows, (3, 99) and (9, 100): the slope is 1/6 and 13 lies 4
    // beyond 9.
    EXPECT_NEAR(ground[6].Y, 100 + 4.0 / 6, 1e-12);
}

TEST_F(CulvertFramesTest, RefusedSectionsLeaveTheCulvertUnchanged) {
    MakeDM(false);
    TCulvert* culvert = AddCulvert("A");
    // Snapshots of both sections, taken before any attempt, that every refused save is compared
    // with.
    const auto fg = SectionPoints(culvert->FgSection());
    const auto eg = SectionPoints(culvert->EgSection());
    struct TCase {
        std::vector<TSectionRec> Design, Ground;
        QString Message;
    };
    const auto design = Points({{-12, 100, 0}, {-4, 106, 258}, {4, 106, 259}, {12, 100, 0}});
    // An empty list leaves that grid as it was loaded. In the second case the two ground rows are
    // only 0.0005 apart and count as one point, so the ground is still too short.
    const TCase cases[] = {
        {{}, Points({{-8, 99, 0}}), "Число точек поперченика земли должно быть не менее двух"},
        {design, Points({{-8, 99, 0}, {-8.0005, 99, 0}}),
         "Число точек поперченика земли должно быть не менее двух"},
        {Points({{-3, 1, 0}, {-2, 1, 0}, {-1, 1, 0}}),
         {},
         "Число точек проектного поперченика должно быть не менее четырех"},
        {Points({{-4, 1, 0}, {-3, 1, 0}, {-2, 1, 0}, {-1, 1, 0}}),
         {},
         "В проектном поперечнике нет точек справа от оси дороги"},
        {Points({{1, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}}),
         {},
         "В проектном поперечнике нет точек слева от оси дороги"},
        // A ground wholly right of the axis, with a design that starts right of it too.
        {Points({{0, 1, 0}, {2, 1, 0}, {3, 1, 0}, {4, 1, 0}}), Points({{0, 1, 0}, {5, 1, 0}}),
         "Неверно задан поперечный профиль земли"},
    };
    for (const TCase& c : cases) {
        TCulvertFrame frame;
        frame.LoadFromCulvert(culvert);
        // The new name is valid, so finding the old one on the culvert afterwards shows that the
        // sections are checked before anything is written.
        frame.SetName("renamed");
        if (!c.Design.empty()) {
            SetGrid(frame.cgFgCrsSection, c.Design);
            frame.FgModified = true;
        }
        if (!c.Ground.empty()) {
            SetGrid(frame.cgEgCrsSection, c.Ground);
            frame.EgModified = true;
        }
        try {
            frame.SaveToCulvert(culvert);
            // Reached only when the save is accepted. ADD_FAILURE does not throw, so the checks
            // below still run for this case.
            ADD_FAILURE() << c.Message.toStdString();
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.Message);
        }
        EXPECT_EQ(culvert->Name(), "A");
        EXPECT_EQ(SectionPoints(culvert->FgSection()), fg);
        EXPECT_EQ(SectionPoints(culvert->EgSection()), eg);
    }
}

TEST_F(CulvertFramesTest, SectionChecksGiveTheirTexts) {
    MakeDM(false);
    TCulvertFrame frame;
    struct TCase {
        std::vector<TSectionRec> Rows;
        QString Ground, Design;
    };
    const QString few = "Число точек проектного поперченика должно быть не менее четырех";
    const QString unsorted = "Нарушена сортировка в таблице";
    const QString edges = " Неверно заданы обозначения бровок задайте соответствующим точкам коды 258 и 259";
    // The same rows go into both grids, but the ground needs two points and the design four, and
    // only the design looks at the edge codes. Disorder is reported ahead of wrong edges. In the
    // last case 258 at X = 0 is followed by 259 at X = 3, which is enough; the extra 259 in front
    // does no harm.
    const TCase cases[] = {
        {Points({{-1, 0, 0}}), "Число точек поперченика земли должно быть не менее двух", few},
        {Points({{-1, 0, 0}, {0, 0, 258}, {1, 0, 259}}), "", few},
        {Points({{-1, 0, 0}, {2, 0, 258}, {1, 0, 259}, {3, 0, 0}}), unsorted, unsorted},
        {Points({{-1, 0, 0}, {0, 0, 259}, {1, 0, 258}, {3, 0, 0}}), "", edges},
        {Points({{-1, 0, 258}, {0, 0, 0}, {1, 0, 0}, {3, 0, 0}}), "", edges},
        {Points({{-1, 0, 259}, {0, 0, 258}, {1, 0, 0}, {3, 0, 259}}), "", ""},
    };
    for (const TCase& c : cases) {
        SetGrid(frame.cgEgCrsSection, c.Rows);
        SetGrid(frame.cgFgCrsSection, c.Rows);
        // The message starts non-empty, so an expected empty text proves that the check clears it
        // rather than leaving it alone.
        QString message = "x";
        frame.ValidateGroundSection(message);
        EXPECT_EQ(message, c.Ground);
        message = "x";
        frame.ValidateDesignSection(message);
        EXPECT_EQ(message, c.Design);
    }
}

TEST_F(CulvertFramesTest, TabChangeChecksRunInOrder) {
    MakeDM(false);
    TCulvert* culvert = Project()->GetCulverts().AddCulvert();
    culvert->PutName("A");
    TCulvertFrame frame;
    frame.LoadFromCulvert(culvert);
    int pageChanges = 0;
    frame.OnPageChange = [&](QObject*) { ++pageChanges; };
    // The largest discharge for regime 1 among the library's constructions. The steps below choose
    // the same regime, so this is the limit that the frame's message has to name.
    double largest = 0;
    for (int32_t i = 0; i < Project()->Library().Count(); ++i)
        if (auto* c = dynamic_cast<TCulvertConstruction*>(Project()->Library().GetChild(i)))
            largest = std::max(largest, c->GetMaxDischarge(1));
    ASSERT_GT(largest, 0);

    // With an empty name the first tab cannot be left: the index stays 0 and the focus goes to the
    // name.
    frame.SetName("");
    frame.pcCulvertFrame->setCurrentIndex(1);
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>{"Введите название объекта"});
    EXPECT_EQ(frame.pcCulvertFrame->currentIndex(), 0);
    EXPECT_EQ(frame.window()->focusWidget(), frame.eCulvertName);
    frame.SetName("A");
    // Clears the choices that loading made, so that each of these checks has something to refuse.
    for (QComboBox* box : {frame.cbPassing, frame.cbGroundType, frame.cbCohesion})
        box->setCurrentIndex(-1);

    struct TStep {
        std::function<void()> Change;
        QString Text;
        QWidget* Focus;
    };
    // Each step repairs what the previous one was refused for, so its text belongs to the next
    // check in order. The discharge limit is inclusive: largest + 0.01 is refused, while largest
    // itself passes on to the ground type.
    const std::vector<TStep> steps = {
        {[&] { frame.feAngle->setText(""); },
         "Угол пересечения оси трубы с продольной осью дороги должен быть "
         "не менее 0° и не более 180°",
         frame.feAngle},
        {[&] { frame.feAngle->SetValue(75); }, "Задайте режим протекания", frame.cbPassing},
        {[&] { frame.cbPassing->setCurrentIndex(1); },
         Format("Задайте расход воды больше нуля и не более %1.2f", {largest}), frame.feExpense},
        {[&] { frame.feExpense->SetValue(largest + 0.01); },
         Format("Задайте расход воды больше нуля и не более %1.2f", {largest}), frame.feExpense},
        {[&] { frame.feExpense->SetValue(largest); }, "Задайте тип грунта", frame.cbGroundType},
        {[&] { frame.cbGroundType->setCurrentIndex(2); }, "Задайте связность грунта", frame.cbCohesion},
    };
    for (const TStep& step : steps) {
        step.Change();
        Boxes.Shown.clear();
        // Each attempt starts again from the first tab and jumps over the second. The refusal
        // stops the jump at tab 1, where the field to correct is.
        frame.pcCulvertFrame->setCurrentIndex(0);
        frame.pcCulvertFrame->setCurrentIndex(2);
        ASSERT_EQ(Boxes.Texts(), std::vector<QString>{step.Text});
        EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtInformation);
        EXPECT_EQ(frame.pcCulvertFrame->currentIndex(), 1);
        EXPECT_EQ(frame.window()->focusWidget(), step.Focus) << step.Text.toStdString();
    }
    frame.cbCohesion->setCurrentIndex(0);
    Boxes.Shown.clear();
    // The refused attempts changed pages too, so the counter restarts to measure the accepted
    // change alone.
    pageChanges = 0;
    frame.pcCulvertFrame->setCurrentIndex(2);
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(frame.pcCulvertFrame->currentIndex(), 2);
    EXPECT_EQ(pageChanges, 1);
    frame.resize(700, 300);
    Grab(frame, "CulvertFrameSections.png");
}

TEST_F(CulvertFramesTest, StationIsRewrittenOrKeepsTheFocus) {
    MakeDM(false);
    TCulvertFrame frame;
    frame.meStation->setText("12+34.5");
    // Called directly to stand for leaving the edit. A readable station is rewritten in the form
    // that FormatPicket gives.
    frame.meStationExit();
    EXPECT_EQ(frame.meStation->text(), FormatPicket(MakePicket(12, 34.5)));
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(frame.GetStation().Km, 12);
    // The metres part 134.5 is refused: an error is shown and the edit keeps the focus.
    frame.meStation->setText("12+134.5");
    frame.meStationExit();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(frame.window()->focusWidget(), frame.meStation);
    // Leaving the edit checks it; the window losing the focus to a box does not.
    Boxes.Shown.clear();
    // A short form that is not yet normalised, so the text itself shows whether the exit check has
    // run.
    frame.meStation->setText("1+2");
    QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(frame.meStation, &away);
    EXPECT_EQ(frame.meStation->text(), "1+2");
    QFocusEvent tab(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(frame.meStation, &tab);
    EXPECT_EQ(frame.meStation->text(), FormatPicket(MakePicket(1, 2)));
    EXPECT_TRUE(Boxes.Shown.empty());
    // No exit check runs here: GetStation itself turns unreadable text into station 0+0 without a
    // message.
    frame.meStation->setText("x+y");
    EXPECT_EQ(frame.GetStation().Km, 0);
    EXPECT_EQ(frame.GetStation().M, 0);
}

TEST_F(CulvertFramesTest, CulvertRoundTripsThroughTheFrame) {
    MakeDM(false);
    TCulvert* culvert = AddCulvert("Объект");
    culvert->SetGroundType(1);
    culvert->SetPassing(2);
    culvert->SetCohesion(1);
    culvert->SetStation(MakePicket(3, 25.5));
    TCulvertFrame frame;
    frame.LoadFromCulvert(culvert);
    EXPECT_EQ(frame.GetGroundType(), 1);
    EXPECT_EQ(frame.GetPassing(), 2);
    EXPECT_EQ(frame.GetCohesion(), 1);
    EXPECT_EQ(Records(frame.cgFgCrsSection).RowCount(), culvert->FgSection().RowCount());
    // Loading must leave both flags clear, since the save below is expected to leave sections that
    // were not edited alone.
    EXPECT_FALSE(frame.FgModified);
    EXPECT_FALSE(frame.EgModified);
    int events = 0;
    // The three handlers share one counter, so a write to any of the sections or to the regime
    // would show up in it.
    culvert->OnFgChange = [&](TSection*) { ++events; };
    culvert->OnEgChange = [&](TSection*) { ++events; };
    culvert->OnPassingChange = [&](TCulvert*) { ++events; };
    frame.SaveToCulvert(culvert); // nothing changed: nothing written
    EXPECT_EQ(events, 0);
    // Only the regime differs now, so exactly one of the three events fires.
    frame.cbPassing->setCurrentIndex(0);
    frame.SaveToCulvert(culvert);
    EXPECT_EQ(culvert->Passing(), 0);
    EXPECT_EQ(events, 1);
}

TEST_F(CulvertFramesTest, ProjectFrameCarriesNameAndPrecisions) {
    MakeDM(false);
    Project()->SetName("P");
    TProjectFrame frame;
    EXPECT_EQ(frame.GetName(), "Новый проект");
    frame.LoadFromProject(Project());
    EXPECT_EQ(frame.GetName(), "P");
    frame.seElevPrec->SetValue(1);
    frame.cbRoundGrades->setChecked(true);
    int renamed = 0;
    // The name is loaded and saved unchanged, so this handler must not run although the precisions
    // are written.
    Project()->OnNameChange = [&](TCulvertProject*) { ++renamed; };
    frame.SaveToProject(Project());
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(CulvertPrecisions().ElevPrec, 1);
    EXPECT_TRUE(CulvertPrecisions().RoundGrades);
    frame.resize(700, 287);
    Grab(frame, "ProjectFrame.png");
    // The comment box takes the height of its tab less 63 pixels. This holds only after Grab has
    // shown the frame and its layout has run.
    EXPECT_EQ(frame.mProjectComments->height(), frame.tsCulvertName->height() - 63);
}

// Adds a second construction to the library, so that the list of offered constructions can hold
// none, one or two entries. It is registered before MakeDM creates the data module.
class VariantFrameTest : public CulvertFramesTest {
protected:
    void SetUp() override {
        CulvertFramesTest::SetUp();
        RegisterCulvertConstruction(testfamily::BareConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TPressureOnlyConstruction>(guid);
        });
        MakeDM(false);
    }
    // Gives null when the library has no entry with this guid or the entry is not a culvert
    // construction.
    TCulvertConstruction* Bare() const {
        return dynamic_cast<TCulvertConstruction*>(
            Project()->Library().FindChild(testfamily::BareConstructionGuid));
    }
    static QStringList Offered(const TCulvertVariantFrame& frame) {
        QStringList names;
        for (int i = 0; i < frame.cbCulvertConstruction->count(); ++i)
            names << frame.cbCulvertConstruction->itemText(i);
        return names;
    }
};

TEST_F(VariantFrameTest, ConstructionsOfferedCarryTheFlowAndTheDischarge) {
    ASSERT_NE(Bare(), nullptr);
    // The limit of a construction is its discharge per hole in the given regime times its largest
    // number of holes.
    const double bareMax = Bare()->GetMaxDischarge(2) * Bare()->GetMaxHoleCount();
    const double testMax = Construction()->GetMaxDischarge(0) * Construction()->GetMaxHoleCount();
    struct TCase {
        int32_t Regime;
        double Discharge;
        QStringList Names;
    };
    // The limit is inclusive: the exact product is still offered, and std::nextafter gives the
    // smallest double above it, which is not. In regime 1 the bare construction is missing because
    // it does not carry that regime, not because of the discharge.
    const TCase cases[] = {
        {0, testMax, {"Тестовая"}},
        {0, std::nextafter(testMax, 1e9), {}},
        {2, bareMax, {"Тестовая", "Неполная"}},
        {2, std::nextafter(bareMax, 1e9), {"Тестовая"}},
        {1, 0.5, {"Тестовая"}},
    };
    for (const TCase& c : cases) {
        TCulvertVariantFrame frame;
        frame.SetFlowRegime(c.Regime);
        frame.SetDischarge(c.Discharge);
        frame.FillConstructions();
        EXPECT_EQ(Offered(frame), c.Names) << c.Regime << " " << c.Discharge;
        // A single match is selected at once and brings its three parameter pages. With none or
        // two, nothing is selected and there are no pages.
        EXPECT_EQ(frame.cbCulvertConstruction->currentIndex(), c.Names.size() == 1 ? 0 : -1);
        EXPECT_EQ(frame.GetPageCount(), c.Names.size() == 1 ? 3 : 0);
    }
    // With two entries the remembered one stays selected.
    TCulvertVariantFrame frame;
    frame.SetFlowRegime(2);
    frame.SetDischarge(1);
    frame.FillConstructions();
    // Entry 1 is the bare construction. Filling the list again would otherwise leave nothing
    // selected, as two entries match.
    frame.cbCulvertConstruction->setCurrentIndex(1);
    frame.FillConstructions();
    EXPECT_EQ(frame.GetConstruction(), Bare());
}

TEST_F(VariantFrameTest, VariantLoadsIntoTheConstructionsPagesAndSavesOnlyIntoItsOwn) {
    TCulvert* culvert = AddCulvert("A");
    culvert->SetGroundType(0);
    culvert->SetPassing(2);
    TAppVariant* variant = AddVariant(culvert, "Вариант");
    // This variant comes from the other construction, so the frame, which holds the test
    // construction after loading, has to refuse to save into it.
    TAppVariant* other = static_cast<TAppVariant*>(Bare()->CreateVariant(culvert->GetVariants()));
    TCulvertVariantFrame frame;
    int selected = 0;
    frame.OnConstructionSelected = [&](QObject*) { ++selected; };
    frame.LoadFromVariant(variant);
    EXPECT_GT(selected, 0);
    EXPECT_EQ(frame.GetName(), "Вариант");
    EXPECT_EQ(frame.GetConstruction(), Construction());
    EXPECT_DOUBLE_EQ(frame.RoadHeight, C + 6);
    // The default follows the ground type set on the culvert above, 0.
    EXPECT_DOUBLE_EQ(frame.DefaultCamberCoef, GroundTypeToCamberCoef(0));
    EXPECT_EQ(frame.DesignSection->RowCount(), culvert->FgSection().RowCount());
    ASSERT_EQ(frame.GetPageCount(), 3);
    // The construction's three pages come on top of one tab that is there besides them.
    EXPECT_EQ(frame.pcCulvertVariant->count(), 4);
    // The pages do not get sections of their own: each one points to the section that the frame
    // owns.
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(frame.GetPage(i)->DesignSection(), frame.DesignSection.get());
    QString message = "x";
    frame.SetName("");
    frame.Validate(message);
    EXPECT_EQ(message, "Не задано имя конструкции");
    // A valid name again, so that the refusal below can only come from the construction's type.
    frame.SetName("Новое");
    try {
        frame.SaveToVariant(other);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Неверно задан тип трубы");
    }
    // The type is checked before the name is written, so a refused save leaves the other variant
    // as it was.
    EXPECT_NE(other->Name(), "Новое");
    frame.SaveToVariant(variant);
    EXPECT_EQ(variant->Name(), "Новое");
    frame.resize(700, 304);
    Grab(frame, "CulvertVariantFrame.png");
}

TEST_F(VariantFrameTest, RoadHeightOfADesignWhollyOnOneSideIsRefusedByName) {
    TSection design;
    // All points lie left of the axis, so there is nothing on the right to interpolate the road
    // level with.
    for (double x : {-4.0, -3.0, -2.0, -1.0}) {
        TSectionRec p;
        p.X = x;
        p.Y = 10 + x;
        design.Add(&p);
    }
    EXPECT_THROW(crosssection::RoadHeight(design, 3), Exception);
    TSectionRec axis;
    // X is not set and counts as the axis, 0. The level 12.3456 is then used directly and rounded
    // to the two decimals asked for, 12.35.
    axis.Y = 12.3456;
    design.Add(&axis); // a point at the axis is its own level
    EXPECT_DOUBLE_EQ(crosssection::RoadHeight(design, 2), 12.35);
    TSection right;
    for (double x : {1.0, 2.0}) {
        TSectionRec p;
        p.X = x;
        right.Add(&p);
    }
    try {
        crosssection::RoadHeight(right, 3);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "В проектном поперечнике нет точек слева от оси дороги");
    }
    // An empty section is not an error: its height is 0, unlike that of a section lying on one
    // side.
    EXPECT_EQ(crosssection::RoadHeight(TSection(), 3), 0);
}

} // namespace
