// The Word and Excel reports of the current variant and the report choice dialog: the dialog's rules,
// the lay-out check, the documents read back with python-docx and openpyxl (page, header and footer,
// the tables in their order, the Excel rows one table after the other), a new file per report, opening
// and its failure, a failure while writing, an unwritable reports folder and the dismantled blocks that
// only a reconstruction has.
#include "AppTestSupport.h"

#include "CulvertsReportsFormDialog.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/testfamily/TestFamily.h"
#include "platform/office/OfficeFiles.h"
#include "platform/office/OfficeTestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>

using namespace apptest;

namespace {

// The clock installed in SetUp stands at 9:07:41, which the Word header prints as 09:07, without
// the seconds. A change to that clock has to be repeated in this text.
const QString Header = QStringLiteral("Kestronix Velta - Искусственные сооружения(05.03.2024; 09:07)");
const QString LayoutQuestion =
    QStringLiteral("Для выполнения данного действия необходимо выполнить раскладку "
                   "трубы. Запустить процесс раскладки трубы?");
// The three titles are compared both with paragraphs of the Word report and with cell values of
// the Excel report, so both formats must use the same wording.
const QString MainTitle = QStringLiteral("Таблица основных показателей");
const QString WorksTitle = QStringLiteral("Таблица объемов работ");
const QString BlocksTitle = QStringLiteral("Спецификацией сборных элементов конструкции");

// The family's variant with a works quantities template of the report tests (the family names none).
class TReportAppVariant : public TAppVariant {
public:
    using TAppVariant::TAppVariant;
    // A public field that the getter reads at every call. A test can therefore point an already
    // laid out variant at a damaged or missing template just before it triggers a report.
    QString WorksTemplate = QStringLiteral(VELTA_SOURCE_DIR "/tests/culverts_reports/fixtures/TestWorks.htf");
    QString GetWorksQuantitiesTemplate() override { return WorksTemplate; }
};

// Its variants are TReportAppVariant objects, which is what makes the static_casts in the fixture
// and in the tests valid.
class TReportAppConstruction : public TAppConstruction {
public:
    using TAppConstruction::TAppConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TReportAppVariant>(owner);
    }
};

// Mark, size text and kind are written straight into the row's bytes, count and joint through the
// row itself. The row is complete before its bytes go to the table. Kind and joint are the same
// for all rows made here; the callers vary mark, size and count.
void AddSection(TArray& table, const QString& mark, const QString& size, int32_t count) {
    TDismantledSection row;
    SetPrecastBlockMark(row.Bytes, mark);
    SetPrecastBlockSizeText(row.Bytes, size);
    SetPrecastBlockKind(row.Bytes, 3);
    row.SetCount(count);
    row.SetJoint(3);
    table.Add(row.Bytes);
}

// The titles of a Word report: its non-empty paragraphs outside the tables, in order.
QStringList Titles(const QJsonObject& docx) {
    QStringList titles;
    // Empty paragraphs are left out, so spacing between tables does not disturb a comparison of
    // title lists.
    for (const QJsonValue& p : docx["paragraphs"].toArray())
        if (!p.toObject()["text"].toString().isEmpty())
            titles << p.toObject()["text"].toString();
    return titles;
}

// Replaces what a report would otherwise take from outside: the opener records paths in Opened and
// the clock returns a fixed time. Commands are then triggered on DM as a user would, and the tests
// look at the files in the reports folder, the message boxes in Boxes and the cursor. Dialogs are
// answered by a script that must be set before the command is triggered.
class CulvertReports : public AppEnvironment {
protected:
    void SetUp() override {
        AppEnvironment::SetUp();
        // From here on this guid yields TReportAppConstruction, so the variants that Current()
        // creates carry the replaceable WorksTemplate.
        RegisterCulvertConstruction(testfamily::ConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TReportAppConstruction>(guid);
        });
        // The installation's report templates.
        ASSERT_TRUE(QFile::link(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats"), FDir.filePath("Hats")));
        // The lambda reads OpenSucceeds when it is called, so a test may change the flag after
        // SetUp. It holds the fixture's address and is therefore removed again in TearDown.
        office::SetReportOpener([this](const QString& path) {
            Opened << path;
            return OpenSucceeds;
        });
        MakeDM();
        // The clock doubles as a probe: a report asks for the time while it is being written, and
        // the cursor shape of that moment is noted. A value of -1 means no override cursor was
        // set, and the initial -2 that the clock was never asked.
        DM->ReportClock = [this] {
            CursorWhileWriting =
                QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1;
            return QDateTime(QDate(2024, 3, 5), QTime(9, 7, 41));
        };
    }
    void TearDown() override {
        // The pending timer has this object as its context, so destroying it cancels a script that
        // has not run. Otherwise the script could still fire with a pointer to a fixture that is
        // gone.
        DialogScripts.reset();
        office::SetReportOpener({});
        AppEnvironment::TearDown();
    }

    // A current variant of the family at 12+34.5, laid out unless asked otherwise (no question then).
    TReportAppVariant* Current(bool laidOut = true) {
        TCulvert* culvert = AddCulvert(QStringLiteral("Труба 1"));
        culvert->SetStation(MakePicket(12, 34.5));
        auto* v = static_cast<TReportAppVariant*>(AddVariant(culvert, QStringLiteral("В")));
        for (auto set : {&TCulvertVariant::SetInSlopePitching, &TCulvertVariant::SetOutSlopePitching,
                         &TCulvertVariant::SetInChannelPitching, &TCulvertVariant::SetOutChannelPitching})
            (v->*set)(-1);
        // Without this step the calculation state stays 0, and a table command first asks whether
        // to lay the pipe out. A test that passes false must supply an answer for that question.
        if (laidOut) {
            EXPECT_TRUE(v->ApportionLength());
        }
        // The report commands take their data from the data module's current variant. The
        // expectation after the two setters confirms that the selection has taken effect before a
        // test triggers anything.
        DM->SetCurrentCulvert(culvert);
        DM->SetCurrentVariant(v);
        EXPECT_EQ(DM->CurrentVariant(), v);
        return v;
    }
    // A current reconstruction of an existing pipe, laid out, with dismantled sections at both ends.
    TReconstructingCulvertVariant* CurrentReconstruction() {
        TCulvert* culvert = AddCulvert(QStringLiteral("Труба 2"));
        auto* construction = dynamic_cast<TCulvertConstruction*>(
            Project()->Library().FindChild(testfamily::ReconstructingConstructionGuid));
        auto* v =
            dynamic_cast<TReconstructingCulvertVariant*>(construction->CreateVariant(culvert->GetVariants()));
        v->SetName(QStringLiteral("Р"));
        v->PutChannel(C);
        v->SetHoleHeight(1.5);
        v->SetIsReconstruction(true);
        // The pipe runs from X -15 to 15 and falls by 0.2 over these 30, from C + 0.2 on the left
        // to C on the right.
        v->SetLeftExistingEnd({-15, C + 0.2});
        v->SetRightExistingEnd({15, C});
        // The two ends get different marks, sizes and counts (3 and 2), so the tables of the left
        // and the right side both have a row and the rows can be told apart.
        AddSection(v->GetLeftDismantledSections(), QStringLiteral("ЗК2"), QStringLiteral("200"), 3);
        AddSection(v->GetRightDismantledSections(), QStringLiteral("ЗК1"), QStringLiteral("100"), 2);
        // Sets the state directly instead of running the lay-out. A value above 0 is enough for
        // the report commands to go ahead without the question; CheckErrors below then confirms
        // that the variant's data has no errors.
        v->SetCalcState(1);
        DM->SetCurrentCulvert(culvert);
        DM->SetCurrentVariant(v);
        EXPECT_EQ(DM->CurrentVariant(), v);
        QStringList errors;
        EXPECT_EQ(v->CheckErrors(errors), 0) << errors.join("\n").toStdString();
        return v;
    }

    // Runs Script on the report dialog the next command opens; Script's answer closes it.
    void OnDialog(std::function<TModalResult(TReportDialog&)> script) {
        // Replacing the object also cancels an earlier script that has not fired, so at most one
        // script is waiting at a time.
        DialogScripts = std::make_unique<QObject>();
        // Has to be set before the command is triggered, because the command does not return while
        // its modal dialog is open. The timer of 0 ms fires inside the dialog's own event loop,
        // and done() then ends that loop with the script's answer.
        QTimer::singleShot(0, DialogScripts.get(), [this, script] {
            auto* d = qobject_cast<TReportDialog*>(QApplication::activeModalWidget());
            ++DialogsShown;
            if (d == nullptr) {
                ADD_FAILURE() << "no report dialog";
                return;
            }
            d->done(script(*d));
        });
    }
    // Chooses "Выборочно:" and checks Boxes.
    static TModalResult Choose(TReportDialog& d, const QList<QCheckBox*>& boxes) {
        // The radio button comes first: the boxes are disabled until it is chosen, and click() on
        // a disabled button does nothing. The returned mrOk lets a script pass this call's result
        // straight on.
        d.rbCustom()->click();
        for (QCheckBox* box : boxes)
            box->click();
        return mrOk;
    }

    QString Folder() const { return TDMCulverts::ReportsFolder(); }
    // Hidden files are listed too, so a leftover temporary file would also be noticed. The names
    // come sorted, which the comparisons with fixed lists rely on, and a folder that does not
    // exist gives an empty list.
    QStringList Reports() const { return QDir(Folder()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString Report(const QString& name) const { return QDir(Folder()).filePath(name); }
    // The only report written so far.
    QString OnlyReport() const {
        const QStringList names = Reports();
        // A non-fatal check, as a function that returns a value cannot use ASSERT. With no file
        // the result is an empty path, with several the first name, and the test goes on as
        // failed.
        EXPECT_EQ(names.size(), 1) << names.join(", ").toStdString();
        return names.isEmpty() ? QString() : Report(names.first());
    }

    QStringList Opened;
    bool OpenSucceeds = true;
    int CursorWhileWriting = -2;
    int DialogsShown = 0;
    std::unique_ptr<QObject> DialogScripts;
};

// --- the dialog

TEST_F(CulvertReports, DialogEnablesOkWhileTheChoiceNamesATable) {
    TReportDialog d;
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Вывести таблицы..."));
    EXPECT_TRUE(d.rbAll()->isChecked());
    EXPECT_TRUE(d.btnOk()->isEnabled());
    // isHidden() tells whether the box itself was hidden. isVisible() would be false for all the
    // boxes here, because the dialog has not been shown yet.
    EXPECT_TRUE(d.chBlockSpecificationBreacking()->isHidden());
    for (QCheckBox* box : d.CheckBoxes()) {
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
        EXPECT_FALSE(box->isChecked());
    }
    // "Выборочно:" with no box checked: OK off; any box turns it on.
    d.rbCustom()->click();
    EXPECT_FALSE(d.btnOk()->isEnabled());
    for (QCheckBox* box : d.CheckBoxes())
        EXPECT_TRUE(box->isEnabled());
    for (QCheckBox* box : d.CheckBoxes()) {
        // One box at a time is checked and cleared again, so OK is seen to follow each box alone
        // and the loop ends with none checked.
        box->setChecked(true);
        EXPECT_TRUE(d.btnOk()->isEnabled()) << box->objectName().toStdString();
        box->setChecked(false);
        EXPECT_FALSE(d.btnOk()->isEnabled());
    }
    // "Все таблицы": OK on, boxes off with their checks kept.
    d.chEffort()->setChecked(true);
    d.chBlockSpecification()->setChecked(true);
    d.rbAll()->click();
    EXPECT_TRUE(d.btnOk()->isEnabled());
    for (QCheckBox* box : d.CheckBoxes())
        EXPECT_FALSE(box->isEnabled());
    EXPECT_TRUE(d.chEffort()->isChecked());
    EXPECT_TRUE(d.chBlockSpecification()->isChecked());
    // Every table is wanted, except the dismantled blocks while their box is hidden.
    EXPECT_TRUE(d.WantsDefault() && d.WantsEffort() && d.WantsEffortPitching() &&
                d.WantsBlockSpecification());
    EXPECT_FALSE(d.WantsBlockSpecificationBreacking());
    // Chosen: only the checked ones; a hidden checked box still enables OK but writes nothing.
    d.rbCustom()->click();
    // Back in the selective mode the kept checks count again: the effort table is wanted, the main
    // indicators, never checked, are not.
    EXPECT_FALSE(d.WantsDefault());
    EXPECT_TRUE(d.WantsEffort());
    d.chEffort()->setChecked(false);
    d.chBlockSpecification()->setChecked(false);
    d.chBlockSpecificationBreacking()->setChecked(true);
    EXPECT_TRUE(d.btnOk()->isEnabled());
    EXPECT_FALSE(d.WantsBlockSpecificationBreacking());
    // Only the visibility changes here, not the check, and the answer turns from false to true.
    // The table needs both.
    d.chBlockSpecificationBreacking()->setVisible(true);
    EXPECT_TRUE(d.WantsBlockSpecificationBreacking());

    d.show();
    // Lets the pending show and layout events run, so that the size and the grabbed picture are
    // those of the finished dialog.
    QApplication::processEvents();
    EXPECT_GE(d.width(), 356);
    EXPECT_GE(d.height(), 215);
    EXPECT_TRUE(d.grab().save(ArtefactPath(QStringLiteral("report-dialog.png"))));
}

TEST_F(CulvertReports, TheDismantledBlocksBoxIsOfferedOnlyForAReconstruction) {
    Current();
    // Starts as the opposite of the expected answer, so a script that never ran would fail the
    // test. The same holds for the second half, which starts from false and expects true.
    bool shown = true;
    OnDialog([&](TReportDialog& d) {
        shown = !d.chBlockSpecificationBreacking()->isHidden();
        return mrCancel;
    });
    DM->actWordReport->trigger();
    EXPECT_EQ(DialogsShown, 1);
    EXPECT_FALSE(shown);
    EXPECT_TRUE(Reports().isEmpty()); // Cancel writes nothing

    CurrentReconstruction();
    OnDialog([&](TReportDialog& d) {
        shown = !d.chBlockSpecificationBreacking()->isHidden();
        return mrCancel;
    });
    DM->actExcelReport->trigger();
    EXPECT_EQ(DialogsShown, 2);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(Reports().isEmpty());
    // Both variants are laid out, so neither command had a reason to ask the lay-out question.
    EXPECT_TRUE(Boxes.Shown.empty());
}

// --- the lay-out check

TEST_F(CulvertReports, ANotLaidOutVariantIsLaidOutOnlyWithConsent) {
    TReportAppVariant* v = Current(false);
    ASSERT_EQ(v->CalcState(), 0);
    // No: nothing written, nothing else said.
    Boxes.Answers = {mrNo};
    DM->actWordDefaultTable->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, LayoutQuestion);
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(Boxes.Shown[0].Buttons, mbYes | mbNo);
    EXPECT_EQ(v->CalcState(), 0);
    EXPECT_TRUE(Reports().isEmpty());
    // A report with the dialog does not get as far as the dialog either.
    Boxes.Answers = {mrNo};
    DM->actExcelReport->trigger();
    EXPECT_EQ(DialogsShown, 0);
    EXPECT_TRUE(Reports().isEmpty());

    // Yes: the pipe is laid out (its report box follows), then the table is written.
    Boxes.Shown.clear();
    // One answer for two boxes: it belongs to the question, while the second box reports the
    // finished lay-out.
    Boxes.Answers = {mrYes};
    DM->actExcelDefaultTable->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(Boxes.Shown[0].Text, LayoutQuestion);
    EXPECT_TRUE(Boxes.Shown[1].Text.startsWith(QStringLiteral("Раскладка успешно проведена")));
    EXPECT_GT(v->CalcState(), 0);
    // A single file is in the folder, so the two refused commands have left nothing behind.
    EXPECT_EQ(Reports(), QStringList{QStringLiteral("Труба 1 В.xlsx")});
}

TEST_F(CulvertReports, HydraulicsAreWrittenWithoutALayout) {
    TReportAppVariant* v = Current(false);
    DM->actHydraulicsToWord->trigger();
    DM->actHydraulicsToExcel->trigger();
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_EQ(v->CalcState(), 0);
    // The file name is the culvert's name and the variant's name. The two formats differ in their
    // extension, so neither needs a number.
    EXPECT_EQ(Reports(), (QStringList{QStringLiteral("Труба 1 В.docx"), QStringLiteral("Труба 1 В.xlsx")}));
    // Just the look into the workbook depends on Python with its library; the expectations above
    // hold without it.
    if (!officetest::XlsxPython().isEmpty()) {
        EXPECT_EQ(officetest::XlsxSummary(Report(QStringLiteral("Труба 1 В.xlsx")))["cells"]
                      .toObject()["A1"]
                      .toObject()["value"]
                      .toString(),
                  QStringLiteral("Таблица гидравлических расчетов"));
    }
}

// --- the documents

TEST_F(CulvertReports, WordReportPageHeaderFooterAndTablesInOrder) {
    REQUIRE_PYTHON(officetest::DocxPython(), "python3-docx");
    Current();
    OnDialog([](TReportDialog&) { return mrOk; });
    DM->actWordReport->trigger();
    // The text after << is evaluated only if the expectation fails, so front() is not called on an
    // empty list when no box was shown.
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Texts().front().toStdString();
    // The value was noted by the clock during writing. The next line checks that the cursor was
    // taken back once the command had returned.
    EXPECT_EQ(CursorWhileWriting, int(Qt::WaitCursor));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const QJsonObject docx = officetest::DocxSummary(OnlyReport());

    EXPECT_EQ(docx["orientation"].toInt(), 1); // landscape
    // Twentieths of a point: 16838 / 20 / 72 * 25.4 is 297 mm and 11906 gives 210 mm, which is A4
    // on its side.
    EXPECT_EQ(docx["pageWidth"].toInt(), 16838);
    EXPECT_EQ(docx["pageHeight"].toInt(), 11906);
    const double millimetres[] = {25, 15, 20, 20}; // left, right, top, bottom
    const QJsonArray margins = docx["margins"].toArray();
    ASSERT_EQ(margins.size(), 4);
    // The same conversion with a tolerance, since whole twentieths of a point cannot hit
    // millimetres exactly: 1417 gives 24.99 for the left margin of 25.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(margins[i].toDouble() / 20 / 72 * 25.4, millimetres[i], 0.1) << i;
    EXPECT_EQ(docx["header"].toArray(), QJsonArray{Header});
    // The page number and page count are fields, not text, hence the gap of two spaces here. The
    // fields are checked on their own below.
    EXPECT_EQ(docx["footer"].toArray(), QJsonArray{QStringLiteral("Страница  из ")});
    EXPECT_EQ(docx["footerFields"].toArray(),
              (QJsonArray{QStringLiteral("PAGE"), QStringLiteral("NUMPAGES")}));
    EXPECT_EQ(docx["bodyFont"].toString(), QStringLiteral("Arial Cyr"));
    EXPECT_EQ(docx["bodySize"].toInt(), 20); // half-points

    // Main indicators (four parts), works quantities, pitching works (its total), block specification.
    QStringList firstCells;
    // The first cell of the first row is enough to identify a table, so the list of these cells
    // shows which tables were written and in what order.
    for (const QJsonValue& table : docx["tables"].toArray())
        firstCells << table.toObject()["rows"].toArray()[0].toObject()["texts"].toArray()[0].toString();
    EXPECT_EQ(firstCells,
              (QStringList{"Пикет", "Длина трубы, м", "Подошва фундамента, м", "Укрепление выходного русла",
                           "Наименование работ", "Итого по укреплению", "№ п/п"}));
    // Seven tables but three titles: the four parts of the main indicators share one, and the
    // pitching works follow the works quantities without a title of their own.
    EXPECT_EQ(Titles(docx), (QStringList{MainTitle, WorksTitle, BlocksTitle}));
}

TEST_F(CulvertReports, ASelectiveWordReportOfOneTableHasNoLeadingParagraph) {
    REQUIRE_PYTHON(officetest::DocxPython(), "python3-docx");
    Current();
    OnDialog([](TReportDialog& d) { return Choose(d, {d.chBlockSpecification()}); });
    DM->actWordReport->trigger();
    const QJsonObject chosen = officetest::DocxSummary(OnlyReport());
    EXPECT_EQ(chosen["tables"].toArray().size(), 1);

    // The same document as the single table's own command writes.
    QFile::remove(OnlyReport());
    DM->actWordBlockSpecificationTable->trigger();
    const QJsonObject single = officetest::DocxSummary(OnlyReport());
    EXPECT_EQ(chosen["paragraphs"], single["paragraphs"]);
    EXPECT_EQ(chosen["tables"], single["tables"]);
}

TEST_F(CulvertReports, ExcelReportChainsTheTablesRowAfterRow) {
    REQUIRE_PYTHON(officetest::XlsxPython(), "python3-openpyxl");
    Current();
    OnDialog([](TReportDialog&) { return mrOk; });
    DM->actExcelReport->trigger();
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Texts().front().toStdString();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const QJsonObject xlsx = officetest::XlsxSummary(OnlyReport());

    EXPECT_EQ(xlsx["orientation"].toString(), QStringLiteral("landscape"));
    // 9 is the code for A4 in the workbook format.
    EXPECT_EQ(xlsx["paperSize"].toInt(), 9);
    const QJsonArray margins = xlsx["margins"].toArray();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(margins[i].toDouble() * 2.54, 2.0, 1e-4) << i; // inches
    EXPECT_NEAR(margins[4].toDouble(), 0, 1e-6);                   // header and footer
    EXPECT_NEAR(margins[5].toDouble(), 0, 1e-6);
    // &D and &T are codes that Excel replaces with its own date and time. The fixed clock of SetUp
    // therefore does not show here, unlike in the Word header.
    EXPECT_EQ(xlsx["header"].toString(),
              QStringLiteral("Kestronix Velta - Искусственные сооружения (&D, &T)"));
    EXPECT_EQ(xlsx["footer"].toString(), QStringLiteral("Страница &P из &N"));

    // Main indicators: title 1, two header rows, the record in 4; the writer returns 6 and the works
    // quantities title stands in 7.
    const QJsonObject cells = xlsx["cells"].toObject();
    // A cell that is not in the summary gives an empty object and so a null value. The checks of
    // A5 and A6 below hold for a missing cell as well as for one without a value.
    const auto value = [&](const QString& cell) { return cells[cell].toObject()["value"].toVariant(); };
    EXPECT_EQ(value("A1").toString(), MainTitle);
    // The station set by Current(), picket 12 plus 34.5, written with two decimals.
    EXPECT_EQ(value("A4").toString(), QStringLiteral("12+34.50"));
    EXPECT_TRUE(value("A5").isNull());
    EXPECT_TRUE(value("A6").isNull());
    EXPECT_EQ(value("A7").toString(), WorksTitle);
    EXPECT_EQ(cells["A8"].toObject()["font"].toString(), QStringLiteral("Arial Cyr"));
    // The pitching works (ending with its total) and the block specification follow, in that order.
    int totalRow = 0, blocksRow = 0;
    // The cells are walked in the order of their names, where A10 stands before A2, so the
    // position in the loop says nothing about the row. The row is taken from the name instead: for
    // "A12" the first digit is at index 1 and the rest gives 12. A text that is not found leaves
    // its row at 0 and fails the comparisons below.
    for (auto it = cells.begin(); it != cells.end(); ++it) {
        const QString text = it.value().toObject()["value"].toString();
        const int row = it.key().mid(it.key().indexOf(QRegularExpression("[0-9]"))).toInt();
        if (text == QStringLiteral("Итого по укреплению"))
            totalRow = row;
        if (text == BlocksTitle)
            blocksRow = row;
    }
    EXPECT_GT(totalRow, 8);
    EXPECT_GT(blocksRow, totalRow);
}

// --- files, opening, failures

TEST_F(CulvertReports, EveryCommandWritesANewFileAndOpensItUnlessTold) {
    Current();
    const QList<QAction*> commands = {DM->actWordReport,
                                      DM->actExcelReport,
                                      DM->actWordDefaultTable,
                                      DM->actWordEffortTable,
                                      DM->actWordEffortPitchingTable,
                                      DM->actWordBlockSpecificationTable,
                                      DM->actExcelDefaultTable,
                                      DM->actExcelEffortTable,
                                      DM->actExcelEffortPitchingTable,
                                      DM->actExcelBlockSpecificationTable,
                                      DM->actHydraulicsToWord,
                                      DM->actHydraulicsToExcel};
    // VELTA_NO_OPEN=1 (the tests' setting): saved, never opened.
    for (QAction* command : commands) {
        // Just these two commands open the dialog. The script is set immediately before the
        // command it belongs to, as a waiting script is used up by the next event loop.
        if (command == DM->actWordReport || command == DM->actExcelReport)
            OnDialog([](TReportDialog&) { return mrOk; });
        command->trigger();
    }
    EXPECT_TRUE(Boxes.Shown.empty()) << Boxes.Texts().front().toStdString();
    EXPECT_TRUE(Opened.isEmpty());
    // Six commands write .docx and six write .xlsx for the same culvert and variant. Twelve files
    // mean that none was overwritten.
    EXPECT_EQ(Reports().size(), 12);
    const QString first = Report(QStringLiteral("Труба 1 В.docx"));
    const QByteArray before = officetest::ReadBytes(first);
    ASSERT_FALSE(before.isEmpty());

    // Opened otherwise; again a new file, the earlier ones untouched.
    const QByteArray previous = qgetenv("VELTA_NO_OPEN");
    // The setting belongs to the whole process, so it is changed for one command and put back at
    // once. Later tests would otherwise run with opening switched on.
    qputenv("VELTA_NO_OPEN", "0");
    DM->actWordDefaultTable->trigger();
    qputenv("VELTA_NO_OPEN", previous);
    EXPECT_EQ(Reports().size(), 13);
    ASSERT_EQ(Opened.size(), 1);
    EXPECT_TRUE(QFileInfo::exists(Opened[0]));
    // The thirteenth report shares its base name with this file. Equal bytes before and after show
    // that it went to a new name.
    EXPECT_EQ(officetest::ReadBytes(first), before);
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(CulvertReports, AFailingOpenKeepsTheFileAndShowsTheError) {
    Current();
    OpenSucceeds = false;
    const QByteArray previous = qgetenv("VELTA_NO_OPEN");
    qputenv("VELTA_NO_OPEN", "0");
    DM->actExcelDefaultTable->trigger();
    qputenv("VELTA_NO_OPEN", previous);
    const QString path = OnlyReport();
    // The opener was given the path of the saved file and refused it. The file is still in the
    // folder, which OnlyReport() has just confirmed.
    ASSERT_EQ(Opened, QStringList{path});
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_TRUE(Boxes.Shown[0].Text.contains(path)) << Boxes.Shown[0].Text.toStdString();
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(CulvertReports, AFailureWhileWritingKeepsWhatWasWritten) {
    TReportAppVariant* v = Current();
    // A damaged works quantities template: the main indicators stand written when it fails.
    for (const QString name : {"Broken.htf", "Broken_1.htf"}) {
        QFile file(FDir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Fields]\r\nCount=1000\r\n");
    }
    v->WorksTemplate = FDir.filePath("Broken.htf");
    OnDialog([](TReportDialog&) { return mrOk; });
    DM->actWordReport->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(
        Boxes.Shown[0].Text,
        QStringLiteral("Некорректная секция \"Fields\" в файле \"%1\"").arg(FDir.filePath("Broken_1.htf")));
    EXPECT_EQ(CursorWhileWriting, int(Qt::WaitCursor));
    // The cursor is taken back on the failing path as well.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // Taken now, while the Word file is the only one. After the Excel report there are two, and
    // OnlyReport() would fail.
    const QString docx = OnlyReport();
    OnDialog([](TReportDialog&) { return mrOk; });
    DM->actExcelReport->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    EXPECT_EQ(
        Boxes.Shown[1].Text,
        QStringLiteral("Некорректная секция \"Fields\" в файле \"%1\"").arg(FDir.filePath("Broken.htf")));
    EXPECT_EQ(Reports().size(), 2);
    const QString xlsx = Report(QStringLiteral("Труба 1 В.xlsx"));
    if (!officetest::DocxPython().isEmpty()) {
        // The title of the works quantities is there, the one of the block specification is not:
        // writing stopped after the second title, and what stood before it was saved.
        EXPECT_EQ(Titles(officetest::DocxSummary(docx)).join(" | "), MainTitle + " | " + WorksTitle);
    }
    if (!officetest::XlsxPython().isEmpty()) {
        EXPECT_EQ(officetest::XlsxSummary(xlsx)["cells"].toObject()["A4"].toObject()["value"].toString(),
                  QStringLiteral("12+34.50"));
    }
}

TEST_F(CulvertReports, AnUnwritableReportsFolderIsReportedAndNothingIsLeft) {
    Current();
    // A file where the folder should be.
    QDir().mkpath(QFileInfo(Folder()).path());
    QFile blocker(Folder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("not a folder");
    blocker.close();
    DM->actWordDefaultTable->trigger();
    DM->actHydraulicsToExcel->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    for (const auto& shown : Boxes.Shown) {
        EXPECT_EQ(shown.Type, TMsgDlgType::mtError);
        EXPECT_TRUE(shown.Text.contains(Folder())) << shown.Text.toStdString();
    }
    // A failure while writing and the failed save: both are told.
    auto* v = static_cast<TReportAppVariant*>(DM->CurrentVariant());
    // Now writing fails first, on the missing template, and saving fails after it. One box tells
    // both: it begins with the template's error and a line break, and the reports folder is named
    // in the text as well.
    v->WorksTemplate = FDir.filePath("Missing.htf");
    DM->actExcelEffortTable->trigger();
    ASSERT_EQ(Boxes.Shown.size(), 3u);
    EXPECT_TRUE(Boxes.Shown[2].Text.startsWith(
        QStringLiteral("Файл не найден \"%1\"\r\n").arg(FDir.filePath("Missing.htf"))))
        << Boxes.Shown[2].Text.toStdString();
    EXPECT_TRUE(Boxes.Shown[2].Text.contains(Folder())) << Boxes.Shown[2].Text.toStdString();
    EXPECT_EQ(officetest::ReadBytes(Folder()), QByteArray("not a folder"));
    // The blocking file, itself called Reports, is the single entry of the parent. No temporary or
    // hidden file was left next to it.
    EXPECT_EQ(QDir(QFileInfo(Folder()).path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Reports"});
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// --- dismantled blocks

TEST_F(CulvertReports, DismantledBlocksOnlyOfAReconstruction) {
    // An ordinary variant: the commands are off, and an invocation is refused with a clear message.
    Current();
    EXPECT_FALSE(DM->actWordBlockSpecificationBreackingTable->isEnabled());
    EXPECT_FALSE(DM->actExcelBlockSpecificationBreackingTable->isEnabled());
    for (QAction* command :
         {DM->actWordBlockSpecificationBreackingTable, DM->actExcelBlockSpecificationBreackingTable}) {
        // trigger() does nothing on a disabled action. Enabling it by force leads to the check in
        // the command itself, which has to refuse on its own.
        command->setEnabled(true);
        command->trigger();
    }
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    for (const auto& shown : Boxes.Shown)
        EXPECT_EQ(shown.Text, QStringLiteral("Спецификация демонтируемых блоков есть только у варианта "
                                             "реконструкции существующей трубы"));
    EXPECT_TRUE(Reports().isEmpty());

    // A reconstruction: both tables, and the full reports end with them.
    Boxes.Shown.clear();
    TReconstructingCulvertVariant* r = CurrentReconstruction();
    // Making the reconstruction current was enough to enable the command; nothing in the test
    // enables it for this variant.
    EXPECT_TRUE(DM->actWordBlockSpecificationBreackingTable->isEnabled());
    DM->actWordBlockSpecificationBreackingTableExecute(nullptr);
    DM->actExcelBlockSpecificationBreackingTableExecute(nullptr);
    OnDialog([](TReportDialog& d) { return Choose(d, {d.chDefault(), d.chBlockSpecificationBreacking()}); });
    DM->actExcelReportExecute(nullptr);
    EXPECT_TRUE(Boxes.Shown.empty());
    // The second workbook finds its name taken and gets " (2)", while the Word file has no rival.
    // It comes first in the list because a space sorts before a full stop.
    EXPECT_EQ(Reports(), (QStringList{QStringLiteral("Труба 2 Р (2).xlsx"), QStringLiteral("Труба 2 Р.docx"),
                                      QStringLiteral("Труба 2 Р.xlsx")}));
    if (!officetest::XlsxPython().isEmpty()) {
        const QJsonObject single =
            officetest::XlsxSummary(Report(QStringLiteral("Труба 2 Р.xlsx")))["cells"].toObject();
        EXPECT_EQ(single["A1"].toObject()["value"].toString(),
                  QStringLiteral("Таблица спецификаций демонтируемых блоков слева"));
        const QJsonObject both =
            officetest::XlsxSummary(Report(QStringLiteral("Труба 2 Р (2).xlsx")))["cells"].toObject();
        EXPECT_EQ(both["A1"].toObject()["value"].toString(), MainTitle);
        // With two tables chosen nothing stands between them, so the title of the left side's
        // dismantled blocks follows the main indicators in row 6.
        EXPECT_EQ(both["A6"].toObject()["value"].toString(),
                  QStringLiteral("Таблица спецификаций демонтируемых блоков слева"));
    }
    if (!officetest::DocxPython().isEmpty()) {
        EXPECT_EQ(Titles(officetest::DocxSummary(Report(QStringLiteral("Труба 2 Р.docx")))).first(),
                  QStringLiteral("Таблица спецификаций демонтируемых блоков слева"));
    }
    // Its flag off: no longer a reconstruction.
    r->SetIsReconstruction(false);
    // Called directly, the command lets its exception out. Through trigger(), as in the first
    // half, the refusal arrives as a message box. The dismantled sections are still in the
    // variant, so the flag alone decides.
    EXPECT_THROW(DM->actWordBlockSpecificationBreackingTableExecute(nullptr), Exception);
}

} // namespace
