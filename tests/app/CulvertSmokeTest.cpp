// The program end to end, offscreen, as a user goes through it: the real start-up with the switch q; the
// wizard makes a project with one culvert and one variant of the test family (and, in a second run, of
// a standard round pipe on the build's constructions library); the project is saved,
// reopened through the open-project window (saving it again gives the same bytes) and laid out; the
// full Word and Excel reports and the drawing sheet are written from the main window's menu and read
// back with python-docx, openpyxl and ezdxf; closing the main window closes the sheet; while a dialog
// of the round culvert's variant is open, the working view behind it, drawn anew, still shows the
// design section and the pipe; the wizard offers the corrugated constructions of the build's library and
// makes a general corrugated pipe that lays out; a box culvert and ones of series 179_94 and 2119 are
// designed, laid out and drawn the same way. Message boxes and file choosers answer from scripts,
// modal windows from the event loop.
#include "AppTestSupport.h"
#include "CulvertFrame.h"
#include "CulvertNewWizard.h"
#include "CulvertOptionsDialog.h"
#include "CulvertProgram.h"
#include "CulvertVariantFrame.h"
#include "CulvertsFormCulvertView.h"
#include "CulvertsFormViews.h"
#include "CulvertsFormDraftOptions.h"
#include "CulvertsFormDraftView.h"
#include "CulvertsReportsFormDialog.h"
#include "FormOpenProject.h"
#include "ProjectFrame.h"
#include "VeltaCulvertApplication.h"
#include "VtCulvertsFormMain.h"
#include "cadview/CadView.h"
#include "controls/FileChooser.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/box/BoxCulvertGuids.h"
#include "culverts/box/BoxCulvertLayoutChooser.h"
#include "culverts/box/CulvertsBoxCulvertVariant2119.h"
#include "culverts/box/ui/CulvertsBoxCulvertApportionedFrame.h"
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFrameHoleParams.h"
#include "culverts/box179/CulvertsBoxCulvertVariant179_94.h"
#include "culverts/box179/ui/CulvertsBoxCulvertVariant179_94FrameMainParams.h"
#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertApportionedFrame.h"
#include "culverts/corrugated/ui/FrameGofferedCulvertVariantMainParams.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/families/ui/CulvertFamilyDialogs.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsParamsPages.h"
#include "culverts/pages/FrameCulvertVariantHoleParams.h"
#include "culverts/pages/FrameCulvertVariantPitchingParams.h"
#include "culverts/round/RoundCulvertGuids.h"
#include "culverts/round/RoundCulvertLayoutChooser.h"
#include "culverts/round/RoundCulvertQuestion.h"
#include "culverts/round1484/CulvertsRoundCulvertConstruction1484.h"
#include "culverts/round1484/Round1484LayoutChooser.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "culverts/steep/ui/FrameDeclivityCulvertVariantHoleParams.h"
#include "culverts/steep/ui/FrameDeclivityCulvertVariantMainParams.h"
#include "culverts/steep/ui/FrameDeclivityRoundCulvertApportioned.h"
#include "qap/ui/QfcDlgSimple.h"
#include "qfc/SysUtils.h"
#include "qvtap/QvtapUtils.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTabBar>
#include <QDialog>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace apptest;

namespace {

const QString MainTitle = QStringLiteral("Таблица основных показателей");

// The test family's variant with the works quantities template of the report tests (the family names
// none, every real construction does).
class TSmokeVariant : public TAppVariant {
public:
    using TAppVariant::TAppVariant;
    QString GetWorksQuantitiesTemplate() override {
        return QStringLiteral(VELTA_SOURCE_DIR "/tests/culverts_reports/fixtures/TestWorks.htf");
    }
};

class TSmokeConstruction : public TAppConstruction {
public:
    using TAppConstruction::TAppConstruction;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override {
        return std::make_unique<TSmokeVariant>(owner);
    }
};

class TSmokeApplication : public TVeltaCulvertApplication {
public:
    explicit TSmokeApplication(QString programFile) : FProgramFile(std::move(programFile)) {}
    QString ProgramFileName() const override { return FProgramFile; }

private:
    QString FProgramFile;
};

// Runs Act on the next modal window the event loop shows, which must be a T; another modal window
// fails the test and is closed, so a wrong turn of the program cannot hang it.
template <typename T> void WhenModal(std::function<void(T&)> act) {
    auto* timer = new QTimer();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act = std::move(act)] {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal == nullptr || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        if (auto* window = qobject_cast<T*>(modal)) {
            act(*window);
            return;
        }
        ADD_FAILURE() << "unexpected modal window " << modal->metaObject()->className() << " \""
                      << modal->windowTitle().toStdString() << "\"";
        modal->reject();
    });
    timer->start();
}

QByteArray Bytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FilesIn(const QString& folder, const QString& suffix) {
    QStringList files;
    for (const QFileInfo& info : QDir(folder).entryInfoList({QStringLiteral("*.") + suffix}, QDir::Files))
        files << info.filePath();
    return files;
}

// The Word report, the Excel report and the DXF sheet Files as python-docx, openpyxl and ezdxf read them
// (fixtures/smoke_readers.py, one process for the three), run by the Debian python3 where
// scripts/install-deps installs them or else the first python3 on the path.
QJsonObject ReadBack(const QStringList& files) {
    QString errors;
    for (const QString& python :
         {QStringLiteral("/usr/bin/python3"), QStandardPaths::findExecutable(QStringLiteral("python3"))}) {
        if (python.isEmpty() || !QFile::exists(python))
            continue;
        QProcess process;
        process.start(python,
                      QStringList{QStringLiteral(VELTA_SOURCE_DIR "/tests/app/fixtures/smoke_readers.py")} +
                          files);
        if (process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit &&
            process.exitCode() == 0)
            return QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        errors += QString::fromUtf8(process.readAllStandardError());
    }
    ADD_FAILURE() << "the readers failed (scripts/install-deps installs python3-docx, python3-openpyxl and "
                     "python3-ezdxf):\n"
                  << errors.toStdString();
    return {};
}

} // namespace

class CulvertSmoke : public QapEnvironment {
protected:
    void SetUp() override {
        QapEnvironment::SetUp();
        // The start-up must install the parameter pages itself.
        FPreviousPages = SetCulvertParamsPageCreators({});
        ResetCulvertPrecisions();
        testfamily::RegisterTestFamily();
        RegisterCulvertConstruction(testfamily::ConstructionGuid, [](const QUuid& guid) {
            return std::make_unique<TSmokeConstruction>(guid);
        });
        // The installation: the test family's constructions library, the code table, the hatch pattern
        // of the plan and the shipped templates.
        QDir().mkpath(FDir.filePath("Support"));
        QFile::copy(testfamily::LibraryFile(), FDir.filePath("Support/CulvertConstructions.ccl"));
        for (const QString name : {"Codes.ini", "AR-CONC.qfat"})
            QFile::copy(QStringLiteral(VELTA_SOURCE_DIR "/data/Support/") + name,
                        FDir.filePath(QStringLiteral("Support/") + name));
        ASSERT_TRUE(QFile::link(QStringLiteral(VELTA_SOURCE_DIR "/data/Hats"), FDir.filePath("Hats")));
        ResetFontManager(QStringLiteral(VELTA_FONTS_DIR));
    }
    void TearDown() override {
        Program.reset();
        QapEnvironment::TearDown();
        ResetFontManager(QString());
        testfamily::UnregisterTestFamily();
        ResetCulvertPrecisions();
        SetCulvertParamsPageCreators(FPreviousPages);
    }
    static void Settle() {
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    TCulvertAppMainForm& Main() const { return *CulvertAppMainForm(); }
    TDMCulverts& DM() const { return *DMCulverts(); }
    TCulvertProject* Project() const { return DM().GetProject(); }
    // Clicks the main window's menu item Name (an item that is disabled does nothing, as for a user).
    void Click(const char* name) {
        auto* item = Main().findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(item, nullptr) << name;
        EXPECT_TRUE(item->isEnabled()) << name;
        item->trigger();
        Settle();
    }
    // A picture of the screen of 1600 x 1000 with every shown window at its place (the main window
    // first, the windows over it after), kept with the artefacts.
    static void ScreenShot(const QString& name) {
        Settle();
        QImage screen(1600, 1000, QImage::Format_RGB32);
        screen.fill(Qt::darkGray);
        QPainter painter(&screen);
        QList<QWidget*> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible())
                (w == CulvertAppMainForm() ? windows.prepend(w) : windows.append(w));
        for (QWidget* w : windows)
            painter.drawPixmap(w->geometry().topLeft(), w->grab());
        painter.end();
        EXPECT_TRUE(screen.save(ArtefactPath(name)));
    }
    // The message boxes shown since the last call, one a line.
    std::string Shown() {
        QStringList texts;
        for (const auto& shown : Boxes.Shown)
            texts << shown.Text;
        Boxes.Shown.clear();
        return texts.join(QLatin1Char('\n')).toStdString();
    }
    // A user's choice of entry Index in Box.
    static void Choose(QComboBox* box, int index) {
        ASSERT_LT(index, box->count()) << box->objectName().toStdString();
        ASSERT_GE(index, 0) << box->objectName().toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    // The wizard's pages filled in: the project's name, the object (a 6 m embankment at 5+12.5), the
    // pipe of the test family's construction named "A".
    void FillWizard(TFormCulvertNewWizard& w) { FillWizard(w, testfamily::ConstructionGuid, 0, QString()); }
    // The same with the construction Guid, Holes lines (0: as offered), the Diameter text (empty: the
    // first offered) and the foundation type's entry Basis.
    void FillWizard(TFormCulvertNewWizard& w, const QUuid& guid, int32_t holes, const QString& diameter,
                    int basis = 0) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога 1"));
        w.btnNext->click();
        FillObjectPage(w, 0, 1.0);
        w.tbxlCulvertVariantType->Click();
        EXPECT_EQ(w.CurrentPage(), 3);
        auto* construction = dynamic_cast<TCulvertConstruction*>(Project()->Library().FindChild(guid));
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        Choose(box, box->findData(QVariant::fromValue<void*>(construction)));
        w.VariantFrame()->SetName(QStringLiteral("A"));
        // The construction's page of the foundation, hole and heads: the first entry of each list.
        QStringList links;
        for (TWizardLink* link : w.Links())
            links << link->text();
        ASSERT_GT(w.Links().size(), size_t(TFormCulvertNewWizard::FixedLinkCount + 1))
            << links.join(" | ").toStdString();
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 1]->Click();
        auto* hole = w.findChild<TFrameCulvertVariantHoleParams*>();
        ASSERT_NE(hole, nullptr);
        Choose(hole->cbBasisType, basis);
        if (holes > 0)
            hole->SetHoleCount(holes);
        Choose(hole->cbHoleHeight, diameter.isEmpty() ? 0 : hole->cbHoleHeight->findText(diameter));
        for (QComboBox* list : {hole->cbInHead, hole->cbOutHead})
            Choose(list, 0);
        // The pitching page: no lining anywhere.
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 2]->Click();
        auto* pitching = w.findChild<TFrameCulvertVariantPitchingParams*>();
        ASSERT_NE(pitching, nullptr);
        Choose(pitching->cbPitchingType,
               pitching->cbPitchingType->findText(QStringLiteral("Все без укрепления")));
        WizardPicture = w.grab();
        w.btnOk()->click();
    }

    // The object page: a culvert at 5+12.5 in flow regime Passing with the discharge Expense under the
    // 6 m embankment.
    static void FillObjectPage(TFormCulvertNewWizard& w, int32_t passing, double expense) {
        TCulvert source(nullptr);
        source.SetGroundType(1);
        source.SetCohesion(0);
        source.SetPassing(passing);
        source.SetExpense(expense);
        source.SetStation({5, 12.5});
        for (const auto& [x, y, code] :
             std::initializer_list<std::tuple<double, double, int32_t>>{{-30, 101.2, 0},
                                                                        {-6, 106, LeftRoadEdgeCode},
                                                                        {0, 106, 0},
                                                                        {6, 106, RightRoadEdgeCode},
                                                                        {30, 98.8, 0}})
            source.AddFgSectionPoint(x, y, code);
        // The hillside: 40 ‰ down to the right, at 100 under the road's axis.
        for (double x : {-40.0, 0.0, 40.0})
            source.AddEgSectionPoint(x, 100 - 0.04 * x, 0);
        w.CulvertFrame()->LoadFromCulvert(&source);
        w.CulvertFrame()->EgModified = w.CulvertFrame()->FgModified = true;
    }

    // The build's constructions library with every family registered and their dialogs installed,
    // the round family's layout chooser and question left to the dialogs; undone at the end of scope.
    struct TRoundFamilyInstalled {
        ICulvertLayoutChooser* Chooser;
        IRoundCulvertQuestion* Question;
        ~TRoundFamilyInstalled() {
            SetCulvertLayoutChooser(roundlayout::Family, Chooser);
            SetRoundCulvertQuestion(Question);
            UnregisterCulvertFamilies();
        }
    };
    [[nodiscard]] TRoundFamilyInstalled InstallRoundFamily() {
        const QString library = FDir.filePath("Support/CulvertConstructions.ccl");
        QFile::remove(library);
        EXPECT_TRUE(
            QFile::copy(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"), library));
        RegisterCulvertFamilies();
        ICulvertLayoutChooser* chooser = SetCulvertLayoutChooser(roundlayout::Family, nullptr);
        IRoundCulvertQuestion* question = SetRoundCulvertQuestion(nullptr);
        InstallCulvertFamilyDialogs();
        return TRoundFamilyInstalled{chooser, question};
    }
    // The program started with the switch q, and "Проект" > "Новый..." through the wizard: a standard
    // round pipe of two holes of 1 m under the 6 m embankment; the project is not saved at the question.
    void StartProgramWithRoundCulvert() {
        const QString program = FDir.filePath("bin/prog");
        Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")}, [program] {
            return std::make_unique<TSmokeApplication>(program);
        });
        Program->ShowMainForm();
        Settle();
        ASSERT_NE(CulvertAppMainForm(), nullptr);
        WhenModal<TFormCulvertNewWizard>([this](TFormCulvertNewWizard& w) {
            FillWizard(w, roundguids::RoundCulvertConstruction, 2, QStringLiteral("1"));
        });
        Boxes.Answers = {mrNo};
        Click("miProjectNew");
    }

    std::unique_ptr<TCulvertProgram> Program;
    TCulvertParamsPageCreators FPreviousPages;
    TRecordingMessageBoxes Boxes;
    TRecordingFileChooser Chooser;
    QPixmap WizardPicture;
};

TEST_F(CulvertSmoke, WizardSaveReopenLayoutReportsAndSheetFromTheMenus) {
    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")}, [program] {
        return std::make_unique<TSmokeApplication>(program);
    });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    ASSERT_NE(Project(), nullptr);
    EXPECT_TRUE(CulvertParamsPageCreators().Main && CulvertParamsPageCreators().Head);

    // "Проект" > "Новый...": the wizard makes the project with its culvert and variant; the created
    // project is not saved at the question.
    WhenModal<TFormCulvertNewWizard>([this](TFormCulvertNewWizard& w) { FillWizard(w); });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    EXPECT_TRUE(WizardPicture.save(ArtefactPath(QStringLiteral("smoke-wizard.png"))));
    EXPECT_EQ(Project()->Name(), QStringLiteral("Дорога 1"));
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    EXPECT_EQ(Main().tbiCBCulverts->currentText(), QStringLiteral("ПК 5+12.5"));
    EXPECT_EQ(Main().tbiCBCulvertVariants->currentText(), QStringLiteral("A"));
    EXPECT_TRUE(Main().IsModified());

    // The pipe raised by a centimetre with the arrow key in the working window.
    TCulvertVariant* made = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_EQ(DM().CurrentVariant(), made);
    const double channel = made->GetChannel();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(CulvertCadViewForm()->CadView()->viewport(), &up);
    ASSERT_NEAR(made->GetChannel(), channel + 0.01, 1e-9);

    // "Сохранить как..." into the projects folder under the proposed name.
    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_1.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_EQ(Chooser.Asked.size(), 1u);
    EXPECT_EQ(Chooser.Asked[0].FileName, file);
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_FALSE(Main().IsModified());
    EXPECT_EQ(Main().FileName(), file);

    // "Открыть...": the window lists the file with the project's name; the project opens again and saved
    // as another file gives the same bytes.
    QString listed;
    WhenModal<TFormOpenProject>([&listed](TFormOpenProject& d) {
        for (int row = 0; row < d.sgFiles->rowCount(); ++row)
            for (int column = 0; column < d.sgFiles->columnCount(); ++column)
                if (QTableWidgetItem* item = d.sgFiles->item(row, column))
                    listed += item->text() + QLatin1Char('|');
        d.btnOk()->click();
    });
    const TCulvertProject* before = Project();
    Click("miProjectOpen");
    EXPECT_TRUE(listed.contains(QStringLiteral("Дорога 1"))) << listed.toStdString();
    EXPECT_NE(Project(), before);
    EXPECT_EQ(Main().FileName(), file);
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    TCulvert* culvert = Project()->GetCulverts().GetCulvert(0);
    ASSERT_EQ(culvert->GetVariants().GetCount(), 1);
    TCulvertVariant* variant = culvert->GetVariants().GetVariant(0);
    EXPECT_EQ(DM().CurrentVariant(), variant);
    EXPECT_NEAR(variant->GetChannel(), channel + 0.01, 1e-9);
    const QString again = GetProjectsDir() + QStringLiteral("/again.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    // "Труба" > layout.
    ASSERT_EQ(variant->CalcState(), 0);
    Click("miApportionLength");
    EXPECT_GT(variant->CalcState(), 0);
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;

    // "Проект" > "Создать ведомость": the full Word and Excel reports.
    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);

    // "Проект" > the drawing sheet: the options answered, the sheet shown in the main window and its
    // file audited by ezdxf.
    const QString sheetFile = FDir.filePath("sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    // The views at the default scales do not fit the default sheet: it is enlarged.
    Boxes.Answers = {mrYes};
    Click("miDraft");
    EXPECT_EQ(Shown(),
              "Фактическая ширина и/или высота чертежа превышают заданные размеры. Увеличить размеры?");
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    QPointer<TFormDraftView> sheet;
    for (QWidget* w : Main().MdiChildren())
        if (auto* s = qobject_cast<TFormDraftView*>(w))
            sheet = s;
    ASSERT_FALSE(sheet.isNull());
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_EQ(sheet->windowTitle(), QStringLiteral("Дорога 1.—> ПК 5+12.5.—> A."));

    // The three files as python-docx, openpyxl and ezdxf read them.
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    QStringList paragraphs;
    for (const QJsonValue& p : read["docx"]["paragraphs"].toArray())
        paragraphs << p.toString();
    EXPECT_TRUE(paragraphs.contains(MainTitle)) << paragraphs.join(" | ").toStdString();
    EXPECT_EQ(read["docx"]["firstCell"].toString(), QStringLiteral("Пикет"));
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    EXPECT_EQ(read["xlsx"]["A4"].toString(), QStringLiteral("5+12.50"));
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-main-window-sheet.png"))));

    // Closing: the layout changed the project, the save question is answered No; the sheet goes with
    // the main window.
    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Shown(), "Сохранить текущий проект?");
    EXPECT_TRUE(Program->Finished());
    EXPECT_TRUE(sheet.isNull());
    Program.reset();
    EXPECT_EQ(GetApplicationObject(), nullptr);
}

// A standard round culvert (D 1.0 m, two lines) through the same roads: the installation's library of
// the build with the round family registered as the program registers it, the wizard, Save As and
// reopening with the same bytes, the layout answered in the section-length dialog, the reports and the
// drawing sheet read back.
TEST_F(CulvertSmoke, StandardRoundCulvertThroughTheWizardReportsAndSheet) {
    const TRoundFamilyInstalled restore = InstallRoundFamily();
    ASSERT_NO_FATAL_FAILURE(StartProgramWithRoundCulvert());
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    TCulvertVariant* made = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    EXPECT_EQ(made->HoleCount(), 2);
    EXPECT_EQ(made->HoleHeight(), 1.0);

    // Saved once, the project is modified again by an arrow-key move of the pipe, and closing would
    // ask about it.
    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_1.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_FALSE(Main().IsModified());
    ASSERT_EQ(DM().CurrentVariant(), made);
    const double channel = made->GetChannel();
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(CulvertCadViewForm()->CadView()->viewport(), &up);
    ASSERT_NEAR(made->GetChannel(), channel + 0.01, 1e-9);
    EXPECT_TRUE(Main().IsModified());
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-round-moved.png"))));

    Click("miProjectSave");
    ASSERT_FALSE(Main().IsModified());
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());

    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    TCulvertVariant* variant = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    EXPECT_NEAR(variant->GetChannel(), channel + 0.01, 1e-9);
    ASSERT_NE(variant->Construction(), nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), roundguids::RoundCulvertConstruction);
    const QString again = GetProjectsDir() + QStringLiteral("/again.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    Click("miApportionLength");
    EXPECT_GT(variant->CalcState(), 0);
    EXPECT_FALSE(variant->Segments().empty());
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;

    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);

    // The sheet at the default scales, enlarged if asked.
    const QString sheetFile = FDir.filePath("round-sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    Boxes.Answers = {mrYes};
    Click("miDraft");
    Shown();
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-round-main-window-sheet.png"))));

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Shown(), "Сохранить текущий проект?");
    EXPECT_TRUE(Program->Finished());
    Program.reset();
}

// A box culvert (free flow, Q 10 m³/s, one hole 2.0 × 2.0 on the monolithic foundation) through the wizard
// of the program registered and installed as the program does it: saved, reopened with the same bytes,
// laid out in optimal sections through the box layout dialog, its reports and sheet written; the works
// quantities table is found in both reports.
TEST_F(CulvertSmoke, BoxCulvertThroughTheWizardLayoutDialogReportsAndSheet) {
    const QString library = FDir.filePath("Support/CulvertConstructions.ccl");
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"), library));
    RegisterCulvertFamilies();
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(boxlayout::Family, nullptr);
    InstallCulvertFamilyDialogs();
    struct TRestore {
        ICulvertLayoutChooser* Chooser;
        ~TRestore() {
            SetCulvertLayoutChooser(boxlayout::Family, Chooser);
            UnregisterCulvertFamilies();
        }
    } restore{previous};

    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")},
                                                [program] { return std::make_unique<TSmokeApplication>(program); });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    QPixmap holePicture;
    WhenModal<TFormCulvertNewWizard>([&](TFormCulvertNewWizard& w) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога 3"));
        w.btnNext->click();
        FillObjectPage(w, 0, 10.0);
        w.tbxlCulvertVariantType->Click();
        auto* construction =
            dynamic_cast<TCulvertConstruction*>(Project()->Library().FindChild(boxguids::BoxCulvertConstruction));
        ASSERT_NE(construction, nullptr);
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        Choose(box, box->findData(QVariant::fromValue<void*>(construction)));
        w.VariantFrame()->SetName(QStringLiteral("П"));
        ASSERT_GT(w.Links().size(), size_t(TFormCulvertNewWizard::FixedLinkCount + 2));
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 1]->Click();
        auto* hole = w.findChild<TFrameCustomBoxCulvertVariantHoleParams*>();
        ASSERT_NE(hole, nullptr);
        Choose(hole->cbBasisType, hole->cbBasisType->findText(QStringLiteral("Монолитный фундамент")));
        hole->SetHoleCount(1);
        Choose(hole->cbHoleWidth, hole->cbHoleWidth->findText(QStringLiteral("2")));
        Choose(hole->cbHoleHeight, hole->cbHoleHeight->findText(QStringLiteral("2")));
        for (QComboBox* list : {hole->cbInHead, hole->cbOutHead})
            Choose(list, 0);
        holePicture = w.grab();
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 2]->Click();
        auto* pitching = w.findChild<TFrameCulvertVariantPitchingParams*>();
        ASSERT_NE(pitching, nullptr);
        Choose(pitching->cbPitchingType,
               pitching->cbPitchingType->findText(QStringLiteral("Все без укрепления")));
        w.btnOk()->click();
        // A wizard that refuses its pages stays open: closed here, so that the test fails instead of
        // waiting for it.
        if (w.isVisible()) {
            ADD_FAILURE() << "the wizard refused: " << Shown();
            w.reject();
        }
    });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_TRUE(holePicture.save(ArtefactPath(QStringLiteral("smoke-box-wizard-hole.png"))));
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    TCulvertVariant* made = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_NE(made->Construction(), nullptr);
    EXPECT_EQ(made->Construction()->GetClassGUID(), boxguids::BoxCulvertConstruction);
    EXPECT_EQ(made->HoleCount(), 1);
    EXPECT_EQ(made->HoleHeight(), 2.0);
    EXPECT_EQ(made->BasisType(), 3);

    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_3.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_FALSE(Main().IsModified());
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    TCulvertVariant* variant = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_NE(variant->Construction(), nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), boxguids::BoxCulvertConstruction);
    const QString again = GetProjectsDir() + QStringLiteral("/again-box.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    // The layout asks in the box dialog; "Оптимальный" is checked there.
    bool asked = false;
    WhenModal<TSimpleDlg>([&asked](TSimpleDlg& d) {
        auto* frame = d.findChild<TFrameBoxCulvertApportioned*>();
        if (frame == nullptr) {
            ADD_FAILURE() << "no box layout frame in \"" << d.windowTitle().toStdString() << "\"";
            d.reject();
            return;
        }
        asked = true;
        frame->rbOptimal->setChecked(true);
        d.btnOk()->click();
    });
    Click("miApportionLength");
    EXPECT_TRUE(asked);
    EXPECT_GT(variant->CalcState(), 0);
    EXPECT_FALSE(variant->Segments().empty());
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;

    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);
    const QString sheetFile = FDir.filePath("box-sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    Boxes.Answers = {mrYes};
    Click("miDraft");
    Shown();
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    const QString works = QStringLiteral("Таблица объемов работ");
    const QJsonObject wordTable = read["docx"]["captioned"][works].toObject();
    EXPECT_GE(wordTable["rows"].toInt(), 2) << QJsonDocument(read["docx"]["captioned"].toObject()).toJson().toStdString();
    EXPECT_FALSE(wordTable["header"].toArray().isEmpty());
    EXPECT_FALSE(read["xlsx"]["captions"][works].toArray().isEmpty())
        << QJsonDocument(read["xlsx"]["captions"].toObject()).toJson().toStdString();
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-box-sheet.png"))));

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shown();
    EXPECT_TRUE(Program->Finished());
    Program.reset();
}

// A box culvert of series 179_94 (free flow, Q 10 m³/s, one hole 3.0 × 2.0 of monolithic concrete on the
// continuous foundation) through the wizard of the program registered and installed as the program does
// it: its own main page takes the wall type; saved, reopened with the same bytes and its walls, laid out in
// optimal sections through the box layout dialog, its reports and sheet written, the sheet audited.
TEST_F(CulvertSmoke, Box179CulvertThroughTheWizardLayoutDialogReportsAndSheet) {
    const QString library = FDir.filePath("Support/CulvertConstructions.ccl");
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"), library));
    RegisterCulvertFamilies();
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(boxlayout::Family, nullptr);
    InstallCulvertFamilyDialogs();
    struct TRestore {
        ICulvertLayoutChooser* Chooser;
        ~TRestore() {
            SetCulvertLayoutChooser(boxlayout::Family, Chooser);
            UnregisterCulvertFamilies();
        }
    } restore{previous};

    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")},
                                                [program] { return std::make_unique<TSmokeApplication>(program); });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    QPixmap mainPicture;
    WhenModal<TFormCulvertNewWizard>([&](TFormCulvertNewWizard& w) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога 4"));
        w.btnNext->click();
        FillObjectPage(w, 0, 10.0);
        w.tbxlCulvertVariantType->Click();
        auto* construction = dynamic_cast<TCulvertConstruction*>(
            Project()->Library().FindChild(boxguids::BoxCulvertConstruction179_94));
        ASSERT_NE(construction, nullptr);
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        Choose(box, box->findData(QVariant::fromValue<void*>(construction)));
        w.VariantFrame()->SetName(QStringLiteral("М"));
        ASSERT_GT(w.Links().size(), size_t(TFormCulvertNewWizard::FixedLinkCount + 2));
        w.Links()[TFormCulvertNewWizard::FixedLinkCount]->Click();
        auto* main = w.findChild<TFrameBoxCulvertVariant179_94MainParams*>();
        ASSERT_NE(main, nullptr);
        Choose(main->cbWallType, main->cbWallType->findText(QStringLiteral("Из монолитного бетона")));
        mainPicture = w.grab();
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 1]->Click();
        auto* hole = w.findChild<TFrameCustomBoxCulvertVariantHoleParams*>();
        ASSERT_NE(hole, nullptr);
        Choose(hole->cbBasisType, hole->cbBasisType->findText(QStringLiteral("Сплошной фундамент")));
        hole->SetHoleCount(1);
        Choose(hole->cbHoleWidth, hole->cbHoleWidth->findText(QStringLiteral("3")));
        Choose(hole->cbHoleHeight, hole->cbHoleHeight->findText(QStringLiteral("2")));
        for (QComboBox* list : {hole->cbInHead, hole->cbOutHead})
            Choose(list, 0);
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 2]->Click();
        auto* pitching = w.findChild<TFrameCulvertVariantPitchingParams*>();
        ASSERT_NE(pitching, nullptr);
        Choose(pitching->cbPitchingType,
               pitching->cbPitchingType->findText(QStringLiteral("Все без укрепления")));
        w.btnOk()->click();
        // A wizard that refuses its pages stays open: closed here, so that the test fails instead of
        // waiting for it.
        if (w.isVisible()) {
            ADD_FAILURE() << "the wizard refused: " << Shown();
            w.reject();
        }
    });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_TRUE(mainPicture.save(ArtefactPath(QStringLiteral("smoke-box179-wizard-main.png"))));
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    auto* made = dynamic_cast<TBoxCulvertVariant179_94*>(
        Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0));
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->GetMonolithic());
    EXPECT_EQ(made->HoleCount(), 1);
    EXPECT_EQ(made->GetHoleWidth(), 3.0);
    EXPECT_EQ(made->HoleHeight(), 2.0);
    EXPECT_EQ(made->BasisType(), 4);

    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_4.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_FALSE(Main().IsModified());
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    auto* variant = dynamic_cast<TBoxCulvertVariant179_94*>(
        Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0));
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), boxguids::BoxCulvertConstruction179_94);
    EXPECT_TRUE(variant->GetMonolithic());
    const QString again = GetProjectsDir() + QStringLiteral("/again-box179.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    // The layout asks in the box dialog; "Оптимальный" is checked there.
    bool asked = false;
    WhenModal<TSimpleDlg>([&asked](TSimpleDlg& d) {
        auto* frame = d.findChild<TFrameBoxCulvertApportioned*>();
        if (frame == nullptr) {
            ADD_FAILURE() << "no box layout frame in \"" << d.windowTitle().toStdString() << "\"";
            d.reject();
            return;
        }
        asked = true;
        frame->rbOptimal->setChecked(true);
        d.btnOk()->click();
    });
    Click("miApportionLength");
    EXPECT_TRUE(asked);
    EXPECT_GT(variant->CalcState(), 0);
    EXPECT_FALSE(variant->Segments().empty());
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;

    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);
    const QString sheetFile = FDir.filePath("box179-sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    Boxes.Answers = {mrYes};
    Click("miDraft");
    Shown();
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    const QString works = QStringLiteral("Таблица объемов работ");
    EXPECT_GE(read["docx"]["captioned"][works].toObject()["rows"].toInt(), 2)
        << QJsonDocument(read["docx"]["captioned"].toObject()).toJson().toStdString();
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-box179-sheet.png"))));

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shown();
    EXPECT_TRUE(Program->Finished());
    Program.reset();
}

// A box culvert of series 2119 (semi-pressure, Q 20 m³/s, one hole 2.5 × 2.0 on the precast foundation of
// type 1, no pitching) through the wizard of the program registered and installed as the program does it:
// saved, reopened with the same bytes, laid out in optimal sections through the box layout dialog, its
// reports and sheet written; the works quantities table is found in both reports, the sheet audited.
TEST_F(CulvertSmoke, Box2119CulvertThroughTheWizardLayoutDialogReportsAndSheet) {
    const QString library = FDir.filePath("Support/CulvertConstructions.ccl");
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"), library));
    RegisterCulvertFamilies();
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(boxlayout::Family, nullptr);
    InstallCulvertFamilyDialogs();
    struct TRestore {
        ICulvertLayoutChooser* Chooser;
        ~TRestore() {
            SetCulvertLayoutChooser(boxlayout::Family, Chooser);
            UnregisterCulvertFamilies();
        }
    } restore{previous};

    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")},
                                                [program] { return std::make_unique<TSmokeApplication>(program); });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    QPixmap holePicture;
    WhenModal<TFormCulvertNewWizard>([&](TFormCulvertNewWizard& w) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога 5"));
        w.btnNext->click();
        FillObjectPage(w, 1, 20.0);
        w.tbxlCulvertVariantType->Click();
        auto* construction =
            dynamic_cast<TCulvertConstruction*>(Project()->Library().FindChild(boxguids::BoxCulvertConstruction2119));
        ASSERT_NE(construction, nullptr);
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        Choose(box, box->findData(QVariant::fromValue<void*>(construction)));
        w.VariantFrame()->SetName(QStringLiteral("С"));
        ASSERT_GT(w.Links().size(), size_t(TFormCulvertNewWizard::FixedLinkCount + 2));
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 1]->Click();
        auto* hole = w.findChild<TFrameCustomBoxCulvertVariantHoleParams*>();
        ASSERT_NE(hole, nullptr);
        Choose(hole->cbBasisType, hole->cbBasisType->findText(QStringLiteral("Сборный фундамент (тип 1)")));
        hole->SetHoleCount(1);
        Choose(hole->cbHoleWidth, hole->cbHoleWidth->findText(FloatToStr(2.5)));
        Choose(hole->cbHoleHeight, hole->cbHoleHeight->findText(QStringLiteral("2")));
        for (QComboBox* list : {hole->cbInHead, hole->cbOutHead})
            Choose(list, 0);
        holePicture = w.grab();
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 2]->Click();
        auto* pitching = w.findChild<TFrameCulvertVariantPitchingParams*>();
        ASSERT_NE(pitching, nullptr);
        Choose(pitching->cbPitchingType,
               pitching->cbPitchingType->findText(QStringLiteral("Все без укрепления")));
        w.btnOk()->click();
        // A wizard that refuses its pages stays open: closed here, so that the test fails instead of
        // waiting for it.
        if (w.isVisible()) {
            ADD_FAILURE() << "the wizard refused: " << Shown();
            w.reject();
        }
    });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_TRUE(holePicture.save(ArtefactPath(QStringLiteral("smoke-box2119-wizard-hole.png"))));
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    EXPECT_EQ(Project()->GetCulverts().GetCulvert(0)->Passing(), 1);
    EXPECT_EQ(Project()->GetCulverts().GetCulvert(0)->Expense(), 20.0);
    auto* made = dynamic_cast<TBoxCulvertVariant2119*>(
        Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->HoleCount(), 1);
    EXPECT_EQ(made->GetHoleWidth(), 2.5);
    EXPECT_EQ(made->HoleHeight(), 2.0);
    EXPECT_EQ(made->BasisType(), 1);

    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_5.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_FALSE(Main().IsModified());
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    auto* variant = dynamic_cast<TBoxCulvertVariant2119*>(
        Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0));
    ASSERT_NE(variant, nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), boxguids::BoxCulvertConstruction2119);
    EXPECT_EQ(variant->GetHoleWidth(), 2.5);
    EXPECT_EQ(variant->BasisType(), 1);
    const QString again = GetProjectsDir() + QStringLiteral("/again-box2119.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    // The layout asks in the box dialog; "Оптимальный" is checked there.
    bool asked = false;
    WhenModal<TSimpleDlg>([&asked](TSimpleDlg& d) {
        auto* frame = d.findChild<TFrameBoxCulvertApportioned*>();
        if (frame == nullptr) {
            ADD_FAILURE() << "no box layout frame in \"" << d.windowTitle().toStdString() << "\"";
            d.reject();
            return;
        }
        asked = true;
        frame->rbOptimal->setChecked(true);
        d.btnOk()->click();
    });
    Click("miApportionLength");
    EXPECT_TRUE(asked);
    EXPECT_GT(variant->CalcState(), 0);
    EXPECT_FALSE(variant->Segments().empty());
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;

    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);
    const QString sheetFile = FDir.filePath("box2119-sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    Boxes.Answers = {mrYes};
    Click("miDraft");
    Shown();
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    const QString works = QStringLiteral("Таблица объемов работ");
    const QJsonObject wordTable = read["docx"]["captioned"][works].toObject();
    EXPECT_GE(wordTable["rows"].toInt(), 2) << QJsonDocument(read["docx"]["captioned"].toObject()).toJson().toStdString();
    EXPECT_FALSE(wordTable["header"].toArray().isEmpty());
    EXPECT_FALSE(read["xlsx"]["captions"][works].toArray().isEmpty())
        << QJsonDocument(read["xlsx"]["captions"].toObject()).toJson().toStdString();
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-box2119-sheet.png"))));

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shown();
    EXPECT_TRUE(Program->Finished());
    Program.reset();
}

// A road pipe of series 1484 (two lines of 1.25 m on foundation type 1) through the wizard of the program
// registered and installed as the program does it: saved, reopened with the same bytes, laid out through
// the series' layout dialog, its reports and sheet written, and its 3D model file made from the menu,
// which python3's json reads with the blocks' identifiers of the construction's table.
TEST_F(CulvertSmoke, Round1484CulvertThroughTheWizardReportsSheetAnd3DModel) {
    const QString library = FDir.filePath("Support/CulvertConstructions.ccl");
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"), library));
    RegisterCulvertFamilies();
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(round1484layout::Family, nullptr);
    InstallCulvertFamilyDialogs();
    struct TRestore {
        ICulvertLayoutChooser* Chooser;
        ~TRestore() {
            SetCulvertLayoutChooser(round1484layout::Family, Chooser);
            UnregisterCulvertFamilies();
        }
    } restore{previous};

    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")},
                                                [program] { return std::make_unique<TSmokeApplication>(program); });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    WhenModal<TFormCulvertNewWizard>([this](TFormCulvertNewWizard& w) {
        // The road build's foundation types for free flow: without foundation, type 1, monolithic.
        FillWizard(w, culvertguids::RoundCulvertConstruction1484, 2, QStringLiteral("1.25"), 1);
    });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    TCulvertVariant* made = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    EXPECT_EQ(made->HoleCount(), 2);
    EXPECT_EQ(made->HoleHeight(), 1.25);
    EXPECT_EQ(made->BasisType(), 1);
    EXPECT_EQ(made->RoadKind(), 0);

    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_1484.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_FALSE(Main().IsModified());
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    TCulvertVariant* variant = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_NE(variant->Construction(), nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), culvertguids::RoundCulvertConstruction1484);
    Main().setGeometry(0, 0, 1600, 1000);
    ScreenShot(QStringLiteral("smoke-round1484-reopened.png"));
    const QString again = GetProjectsDir() + QStringLiteral("/again1484.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    // The layout asks its section lengths in the series' dialog; its first option is taken.
    bool asked = false;
    WhenModal<TSimpleDlg>([&asked](TSimpleDlg& d) {
        asked = true;
        d.btnOk()->click();
    });
    Click("miApportionLength");
    EXPECT_TRUE(asked);
    EXPECT_GT(variant->CalcState(), 0);
    EXPECT_FALSE(variant->Segments().empty());
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;

    // The three view windows from "Вид" open inside the main window, beside each other.
    Main().setGeometry(0, 0, 1600, 1000);
    Settle();
    const std::vector<std::pair<const char*, QWidget*>> views = {
        {"miCulvertHydraulicsView", CulvertCadViewForm()->FormViewHydraulics()},
        {"miCulvertHeightsView", CulvertCadViewForm()->FormViewHeights()},
        {"miEffortTableView", CulvertCadViewForm()->FormViewTable()}};
    for (const auto& [item, window] : views) {
        Click(item);
        ASSERT_TRUE(window->isVisible()) << item;
        EXPECT_TRUE(Main().geometry().contains(window->frameGeometry())) << item;
    }
    for (size_t i = 0; i < views.size(); ++i)
        for (size_t j = i + 1; j < views.size(); ++j)
            EXPECT_FALSE(views[i].second->frameGeometry().intersects(views[j].second->frameGeometry()))
                << views[i].first << " / " << views[j].first;
    ScreenShot(QStringLiteral("smoke-round1484-view-windows.png"));
    for (const auto& [item, window] : views)
        Click(item);

    // "Свойства трубы": every page's tab is in the bar, whole.
    WhenModal<TCulvertOptionsDialog>([](TCulvertOptionsDialog& d) {
        auto* frame = d.findChild<TCulvertVariantFrame*>();
        ASSERT_NE(frame, nullptr);
        QTabBar* bar = frame->pcCulvertVariant->tabBar();
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i)) {
                EXPECT_TRUE(bar->rect().contains(bar->tabRect(i))) << bar->tabText(i).toStdString();
                EXPECT_GE(bar->tabRect(i).width(), bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                    << bar->tabText(i).toStdString();
            }
        ScreenShot(QStringLiteral("smoke-round1484-variant-properties.png"));
        d.reject();
    });
    Click("miCulvertVariantOptions");

    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);
    const QString sheetFile = FDir.filePath("round1484-sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    Boxes.Answers = {mrYes};
    Click("miDraft");
    Shown();
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-round1484-sheet.png"))));
    ScreenShot(QStringLiteral("smoke-round1484-sheet-screen.png"));

    // "Создать 3D модель" with the sheet shown over the working window: the sheet's own tool bar offers
    // the command; the file chosen, "Объект сохранен".
    const QString model = FDir.filePath("Вариант.asmx");
    Chooser.Answers = {model};
    QAction* make3D = DM().actMake3DModel;
    ASSERT_NE(make3D, nullptr);
    EXPECT_EQ(make3D->text(), QStringLiteral("Создать 3D модель"));
    ASSERT_TRUE(make3D->isEnabled());
    TFormDraftView* sheet = nullptr;
    for (QWidget* child : Main().MdiChildren())
        if (auto* s = qobject_cast<TFormDraftView*>(child); s != nullptr && s->isVisible())
            sheet = s;
    ASSERT_NE(sheet, nullptr);
    auto* offered = sheet->findChild<QToolButton*>(QStringLiteral("btn3DModel"));
    ASSERT_NE(offered, nullptr);
    ASSERT_TRUE(offered->isVisible());
    EXPECT_EQ(offered->defaultAction(), make3D);
    offered->click();
    Settle();
    EXPECT_EQ(Shown(), "Объект сохранен");
    ASSERT_TRUE(QFileInfo::exists(model));
    const char* script = R"(import json, sys
doc = json.load(open(sys.argv[1], encoding='utf-8'), object_pairs_hook=lambda items: items)
for mark, value in dict(doc)['models']:
    print('%s\t%s' % (mark, dict(value)['libraryId']))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), model});
    ASSERT_TRUE(python.waitForFinished(-1));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_FALSE(lines.isEmpty());
    for (const QString& line : lines) {
        const QStringList parts = line.split(QLatin1Char('\t'));
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        EXPECT_EQ(parts[1], variant->Construction()->GetElementBlockGUID(parts[0])) << line.toStdString();
    }

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shown();
    EXPECT_TRUE(Program->Finished());
    Program.reset();
}

// A round pipe on a steep slope through the wizard of the program registered and installed as the program
// does it, on a hillside falling 40 ‰ under a 6 m embankment: the main page (the monolithic foundation, the
// first size, the gradient of the ground), the chute page (type 1, the first width, 200 ‰, 10 m, walls of
// 1.2 m, dampener 3); saved, reopened with the same bytes, laid out through the layout dialog answered
// "Оптимальный", stepped by blocks, with no warning of the gradient, its reports and sheet written and read
// back.
TEST_F(CulvertSmoke, SteepSlopeCulvertThroughTheWizardReportsAndSheet) {
    const QString library = FDir.filePath("Support/CulvertConstructions.ccl");
    QFile::remove(library);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"), library));
    RegisterCulvertFamilies();
    ICulvertLayoutChooser* previous = SetCulvertLayoutChooser(steeplayout::Family, nullptr);
    InstallCulvertFamilyDialogs();
    struct TRestore {
        ICulvertLayoutChooser* Chooser;
        ~TRestore() {
            SetCulvertLayoutChooser(steeplayout::Family, Chooser);
            UnregisterCulvertFamilies();
        }
    } restore{previous};

    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")},
                                                [program] { return std::make_unique<TSmokeApplication>(program); });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    WhenModal<TFormCulvertNewWizard>([this](TFormCulvertNewWizard& w) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога 2"));
        w.btnNext->click();
        TCulvert source(nullptr);
        source.SetGroundType(1);
        source.SetCohesion(0);
        source.SetPassing(0);
        source.SetExpense(1.0);
        source.SetStation({5, 12.5});
        for (const auto& [x, y, code] :
             std::initializer_list<std::tuple<double, double, int32_t>>{{-30, 101.2, 0},
                                                                        {-6, 106, LeftRoadEdgeCode},
                                                                        {0, 106, 0},
                                                                        {6, 106, RightRoadEdgeCode},
                                                                        {30, 98.8, 0}})
            source.AddFgSectionPoint(x, y, code);
        // The hillside: 40 ‰ down to the right, at 100 under the road's axis.
        for (double x : {-40.0, 0.0, 40.0})
            source.AddEgSectionPoint(x, 100 - 0.04 * x, 0);
        w.CulvertFrame()->LoadFromCulvert(&source);
        w.CulvertFrame()->EgModified = w.CulvertFrame()->FgModified = true;
        w.tbxlCulvertVariantType->Click();
        auto* construction = dynamic_cast<TCulvertConstruction*>(
            Project()->Library().FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]));
        ASSERT_NE(construction, nullptr);
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        Choose(box, box->findData(QVariant::fromValue<void*>(construction)));
        w.VariantFrame()->SetName(QStringLiteral("A"));
        QStringList links;
        for (TWizardLink* link : w.Links())
            links << link->text();
        ASSERT_GT(w.Links().size(), size_t(TFormCulvertNewWizard::FixedLinkCount + 1))
            << links.join(" | ").toStdString();
        w.Links()[TFormCulvertNewWizard::FixedLinkCount]->Click();
        auto* main = w.findChild<TFrameDeclivityCulvertVariantMainParams*>();
        ASSERT_NE(main, nullptr) << links.join(" | ").toStdString();
        Choose(main->cbBasisType, main->cbBasisType->findText(QStringLiteral("Монолитный фундамент")));
        Choose(main->cbHoleHeight, 0);
        // The gradient the page proposes is the ground's.
        EXPECT_EQ(main->GetGradient(), -40);
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 1]->Click();
        auto* chute = w.findChild<TFrameDeclivityCulvertVariantHoleParams*>();
        ASSERT_NE(chute, nullptr) << links.join(" | ").toStdString();
        // The entry of the list Box after whose choice Value gives Wanted.
        auto chooseBy = [](QComboBox* box, const std::function<double()>& value, double wanted) {
            for (int i = 0; i < box->count(); ++i) {
                Choose(box, i);
                if (value() == wanted)
                    return;
            }
            ADD_FAILURE() << box->objectName().toStdString() << " offers no " << wanted;
        };
        chooseBy(chute->cbChuteType, [chute] { return double(chute->GetChuteType()); }, 1);
        Choose(chute->cbChuteWidth, 0);
        chute->feChuteGradient->SetValue(200);
        chute->feChuteLength->SetValue(10);
        chooseBy(chute->cbChuteHeight, [chute] { return chute->GetChuteHeight(); }, 1.2);
        chooseBy(chute->cbDampenerType, [chute] { return double(chute->GetDampenerType()); }, 3);
        Choose(chute->cbOutHead, 0);
        WizardPicture = w.grab();
        w.btnOk()->click();
    });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    auto* made = dynamic_cast<TDeclivityRoundCulvertVariant*>(
        Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ChuteType(), 1);
    EXPECT_EQ(made->ChuteGradient(), 200);
    EXPECT_EQ(made->ChuteLength(), 10);
    EXPECT_EQ(made->ChuteWallHeight(), 1.2);
    EXPECT_EQ(made->DampenerType(), 3);
    EXPECT_TRUE(WizardPicture.save(ArtefactPath(QStringLiteral("smoke-steep-wizard.png"))));

    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_2.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_FALSE(Main().IsModified());
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    TCulvertVariant* variant = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_NE(variant->Construction(), nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), culvertguids::DeclivityRoundCulvertConstructions[0]);
    const QString again = GetProjectsDir() + QStringLiteral("/again-steep.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    // The layout dialog "Раскладка трубы", answered "Оптимальный".
    bool asked = false;
    WhenModal<TSimpleDlg>([&asked](TSimpleDlg& d) {
        asked = true;
        auto* frame = d.findChild<TFrameDeclivityRoundCulvertApportioned*>();
        EXPECT_NE(frame, nullptr);
        if (frame) {
            frame->rbOptimal->click();
            EXPECT_TRUE(frame->cbApportionType->isEnabled());
            frame->cbApportionType->setCurrentIndex(1);
        }
        d.btnOk()->click();
    });
    Click("miApportionLength");
    EXPECT_TRUE(asked);
    EXPECT_EQ(variant->GetGradient(), -40);
    EXPECT_EQ(dynamic_cast<TDeclivityRoundCulvertVariant*>(variant)->LayoutType(), steeplayout::SteppedByBlocks);
    EXPECT_GT(variant->CalcState(), 0);
    EXPECT_FALSE(variant->Segments().empty());
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;

    // The pipe on a steep slope computes no hydraulics: its windows say so.
    Main().setGeometry(0, 0, 1600, 1000);
    Click("miCulvertHydraulicsView");
    Click("miCulvertHeightsView");
    EXPECT_EQ(CulvertCadViewForm()->FormViewHydraulics()->StatusText(),
              QStringLiteral("Тип трубы без гидравлического расчета"));
    EXPECT_EQ(CulvertCadViewForm()->FormViewHeights()->stGVV->text(), QString());
    ScreenShot(QStringLiteral("smoke-steep-view-windows.png"));
    Click("miCulvertHydraulicsView");
    Click("miCulvertHeightsView");

    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);
    const QString sheetFile = FDir.filePath("steep-sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    Boxes.Answers = {mrYes};
    Click("miDraft");
    // The sheet outgrows the default size and is enlarged; nothing else is said.
    EXPECT_EQ(Shown(), "Фактическая ширина и/или высота чертежа превышают заданные размеры. Увеличить размеры?");
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-steep-sheet.png"))));

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shown();
    EXPECT_TRUE(Program->Finished());
    Program.reset();
}

namespace {

// Pixels of Picture in the rectangle Box (clipped to the picture) that Match accepts.
int CountPixels(const QImage& picture, const QRect& box, const std::function<bool(QColor)>& match) {
    int count = 0;
    const QRect inside = box.normalized().intersected(picture.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            count += match(picture.pixelColor(x, y)) ? 1 : 0;
    return count;
}

bool Yellow(QColor c) {
    return c.red() > 200 && c.green() > 200 && c.blue() < 80;
}
bool Red(QColor c) {
    return c.red() > 200 && c.green() < 80 && c.blue() < 80;
}

// The round culvert's picture in the working view, drawn anew: the yellow pipe band along the channel
// (100) between the slopes (-15 and 15 m, the markers at -15, 0 and 15 m and the labels below the
// channel left out) and the red crown of the design section (106 from -6 to 6 m).
struct TViewPicture {
    int Pipe = 0;
    int Crown = 0;
    QImage Image;
};

TViewPicture RedrawnView(TCustomCadView& view) {
    view.Refresh();
    TViewPicture picture;
    picture.Image = view.viewport()->grab().toImage();
    const auto x = [&view](double at) { return view.XToPixel(at); };
    const auto y = [&view](double at) { return view.YToPixel(at); };
    const int channel = y(100);
    for (const auto& [from, to] : {std::pair{-13.0, -3.0}, std::pair{3.0, 13.0}})
        picture.Pipe +=
            CountPixels(picture.Image, QRect(QPoint(x(from), y(103)), QPoint(x(to), channel + 1)), Yellow);
    picture.Crown =
        CountPixels(picture.Image, QRect(QPoint(x(-5), y(106) - 2), QPoint(x(5), y(106) + 2)), Red);
    return picture;
}

} // namespace

// While a dialog of the current variant runs (its properties, its comment, its clone), the working view
// behind it, drawn anew, shows the crown of the design section and the pipe as before it opened; the
// screen (the main window with the dialog over it) and the view are kept as pictures.
TEST_F(CulvertSmoke, TheViewBehindAVariantDialogShowsTheDesignSectionAndThePipe) {
    const TRoundFamilyInstalled restore = InstallRoundFamily();
    ASSERT_NO_FATAL_FAILURE(StartProgramWithRoundCulvert());
    Shown();
    Main().resize(1200, 900);
    Settle();
    TCustomCadView& view = *CulvertCadViewForm()->CadView();
    const TViewPicture before = RedrawnView(view);
    ASSERT_GT(before.Pipe, 20);
    ASSERT_GT(before.Crown, 10);
    TCulvertVariant* variant = DM().CurrentVariant();
    ASSERT_NE(variant, nullptr);

    // The properties, the comment and the clone of the variant, each cancelled.
    for (const char* item :
         {"miCulvertVariantOptions", "miMakeCommentCulvertVariant", "miCloneCulvertVariant"}) {
        SCOPED_TRACE(item);
        std::optional<TViewPicture> behind;
        QPixmap screen;
        WhenModal<TCulvertOptionsDialog>([&](TCulvertOptionsDialog& d) {
            Settle();
            behind = RedrawnView(view);
            // What the screen shows: the main window with the dialog over it.
            screen = Main().grab();
            QPainter painter(&screen);
            painter.drawPixmap(d.frameGeometry().topLeft() - Main().frameGeometry().topLeft(), d.grab());
            d.reject();
        });
        Click(item);
        ASSERT_TRUE(behind.has_value());
        EXPECT_TRUE(
            screen.save(ArtefactPath(QStringLiteral("variant-dialog-%1.png").arg(QLatin1String(item)))));
        EXPECT_TRUE(behind->Image.save(
            ArtefactPath(QStringLiteral("variant-dialog-%1-view.png").arg(QLatin1String(item)))));
        EXPECT_EQ(DM().CurrentVariant(), variant);
        EXPECT_GT(behind->Pipe, before.Pipe * 9 / 10);
        EXPECT_GT(behind->Crown, before.Crown * 9 / 10);
    }
    const TViewPicture after = RedrawnView(view);
    EXPECT_GT(after.Pipe, before.Pipe * 9 / 10);
    EXPECT_GT(after.Crown, before.Crown * 9 / 10);

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Program.reset();
}

// A new user's corrugated pipe: on the installation's library of the build, with every family registered
// and its dialogs installed as the program does, the wizard offers both corrugated constructions (the
// general one and series 185); the general one makes a single pipe of 2 m, whose layout asks the sheet
// width in "Раскладка трубы" (910 mm as offered), and the project saved and reopened gives the same bytes.
TEST_F(CulvertSmoke, CorrugatedPipeThroughTheWizardAndItsLayout) {
    const TRoundFamilyInstalled restore = InstallRoundFamily();
    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")}, [program] {
        return std::make_unique<TSmokeApplication>(program);
    });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    QStringList offered;
    QPixmap holePicture;
    WhenModal<TFormCulvertNewWizard>([&](TFormCulvertNewWizard& w) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога 2"));
        w.btnNext->click();
        TCulvert source(nullptr);
        source.SetGroundType(1);
        source.SetCohesion(0);
        source.SetPassing(0);
        source.SetExpense(1.0);
        source.SetStation({7, 40.0});
        for (const auto& [x, y, code] :
             std::initializer_list<std::tuple<double, double, int32_t>>{{-30, 101.2, 0},
                                                                        {-6, 106, LeftRoadEdgeCode},
                                                                        {0, 106, 0},
                                                                        {6, 106, RightRoadEdgeCode},
                                                                        {30, 98.8, 0}})
            source.AddFgSectionPoint(x, y, code);
        // The hillside: 40 ‰ down to the right, at 100 under the road's axis.
        for (double x : {-40.0, 0.0, 40.0})
            source.AddEgSectionPoint(x, 100 - 0.04 * x, 0);
        w.CulvertFrame()->LoadFromCulvert(&source);
        w.CulvertFrame()->EgModified = w.CulvertFrame()->FgModified = true;
        w.tbxlCulvertVariantType->Click();
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        for (int i = 0; i < box->count(); ++i)
            offered << box->itemText(i);
        Choose(box, box->findText(QStringLiteral("Гофрированная")));
        w.VariantFrame()->SetName(QStringLiteral("Г"));
        ASSERT_GT(w.Links().size(), size_t(TFormCulvertNewWizard::FixedLinkCount + 2));
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 1]->Click();
        auto* hole = w.findChild<TFrameCulvertVariantHoleParams*>();
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->objectName(), QStringLiteral("FrameGofferedRoundCulvertVariantHoleParams"));
        if (hole->cbBasisType->count() > 0)
            Choose(hole->cbBasisType, 0);
        hole->SetHoleCount(1);
        Choose(hole->cbHoleHeight, hole->cbHoleHeight->findText(QStringLiteral("2")));
        for (QComboBox* list : {hole->cbInHead, hole->cbOutHead})
            Choose(list, 0);
        holePicture = w.grab();
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 2]->Click();
        auto* pitching = w.findChild<TFrameCulvertVariantPitchingParams*>();
        ASSERT_NE(pitching, nullptr);
        Choose(pitching->cbPitchingType,
               pitching->cbPitchingType->findText(QStringLiteral("Все без укрепления")));
        w.btnOk()->click();
        // A wizard that refuses its pages stays open: closed here, so that the test fails instead of
        // waiting for it.
        if (w.isVisible()) {
            ADD_FAILURE() << "the wizard refused: " << Shown();
            w.reject();
        }
    });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_TRUE(offered.contains(QStringLiteral("Гофрированная"))) << offered.join(" | ").toStdString();
    EXPECT_TRUE(offered.contains(QStringLiteral("Гофрированная 185"))) << offered.join(" | ").toStdString();
    EXPECT_TRUE(holePicture.save(ArtefactPath(QStringLiteral("smoke-corrugated-wizard-hole.png"))));
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    TCulvertVariant* variant = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_NE(variant->Construction(), nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), culvertguids::GofferedRoundCulvertConstructionGeneral);
    EXPECT_EQ(variant->HoleCount(), 1);
    EXPECT_EQ(variant->HoleHeight(), 2.0);

    // The layout asks the sheet width; 910 mm as the dialog offers it.
    QString asked;
    WhenModal<TSimpleDlg>([&asked](TSimpleDlg& d) {
        asked = d.windowTitle();
        d.btnOk()->click();
    });
    Click("miApportionLength");
    EXPECT_EQ(asked, QStringLiteral("Раскладка трубы"));
    EXPECT_GT(variant->CalcState(), 0);
    ASSERT_EQ(variant->Segments().size(), 1u);
    EXPECT_EQ(variant->Segments()[0].Length, 0.91);
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-corrugated-main-window.png"))));

    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_2.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    TCulvertVariant* reopened = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_NE(reopened->Construction(), nullptr);
    EXPECT_EQ(reopened->Construction()->GetClassGUID(), culvertguids::GofferedRoundCulvertConstructionGeneral);
    const QString again = GetProjectsDir() + QStringLiteral("/again.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Program.reset();
}

// A general corrugated culvert end to end, on the build's library with every family registered and the
// corrugated chooser and pages installed as the program does: the wizard makes two pipes of 2.0 m of the
// general kind under a free flow of 10.0 m³/s, vertical ends with screen blocks and the slopes and channel
// all in monolithic concrete; the project is laid out in 910 mm sheets through "Раскладка трубы", saved
// and reopened with the same bytes; the reports hold the works quantities and the pitching works, and the
// sheet passes ezdxf's audit.
TEST_F(CulvertSmoke, GeneralCorrugatedCulvertThroughTheWizardLayoutReportsAndSheet) {
    const TRoundFamilyInstalled restore = InstallRoundFamily();
    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")}, [program] {
        return std::make_unique<TSmokeApplication>(program);
    });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    const QString vertical = HeadTypeToStr(0, true);
    QPixmap holePicture;
    WhenModal<TFormCulvertNewWizard>([&](TFormCulvertNewWizard& w) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога 4"));
        w.btnNext->click();
        FillObjectPage(w, 0, 10.0);
        w.tbxlCulvertVariantType->Click();
        auto* construction = dynamic_cast<TCulvertConstruction*>(
            Project()->Library().FindChild(culvertguids::GofferedRoundCulvertConstructionGeneral));
        ASSERT_NE(construction, nullptr);
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        Choose(box, box->findData(QVariant::fromValue<void*>(construction)));
        w.VariantFrame()->SetName(QStringLiteral("Г2"));
        QStringList links;
        for (TWizardLink* link : w.Links())
            links << link->text();
        ASSERT_GT(w.Links().size(), size_t(TFormCulvertNewWizard::FixedLinkCount + 2))
            << links.join(" | ").toStdString();
        // The main page: the general kind ("Для обычных условий").
        w.Links()[TFormCulvertNewWizard::FixedLinkCount]->Click();
        auto* main = w.findChild<TFrameGofferedCulvertVariantMainParams*>();
        ASSERT_NE(main, nullptr) << links.join(" | ").toStdString();
        Choose(main->cbKind, 0);
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 1]->Click();
        auto* hole = w.findChild<TFrameCulvertVariantHoleParams*>();
        ASSERT_NE(hole, nullptr);
        if (hole->cbBasisType->count() > 0)
            Choose(hole->cbBasisType, 0);
        hole->SetHoleCount(2);
        Choose(hole->cbHoleHeight, hole->cbHoleHeight->findText(QStringLiteral("2")));
        for (QComboBox* list : {hole->cbInHead, hole->cbOutHead})
            Choose(list, list->findText(vertical));
        holePicture = w.grab();
        w.Links()[TFormCulvertNewWizard::FixedLinkCount + 2]->Click();
        auto* pitching = w.findChild<TFrameCulvertVariantPitchingParams*>();
        ASSERT_NE(pitching, nullptr);
        Choose(pitching->cbPitchingType,
               pitching->cbPitchingType->findText(QStringLiteral("Все монолитным бетоном")));
        w.btnOk()->click();
        // A wizard that refuses its pages stays open: closed here, so that the test fails instead of
        // waiting for it.
        if (w.isVisible()) {
            ADD_FAILURE() << "the wizard refused: " << Shown();
            w.reject();
        }
    });
    Boxes.Answers = {mrNo};
    Click("miProjectNew");
    EXPECT_TRUE(holePicture.save(ArtefactPath(QStringLiteral("smoke-corrugated-general-wizard-hole.png"))));
    EXPECT_EQ(Shown(), "Сохранить созданный проект?");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    ASSERT_EQ(Project()->GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    auto* made = dynamic_cast<TCustomGofferedRoundCulvertVariant*>(
        Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0));
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->Construction(), nullptr);
    EXPECT_EQ(made->Construction()->GetClassGUID(), culvertguids::GofferedRoundCulvertConstructionGeneral);
    EXPECT_FALSE(made->GetNorthern());
    EXPECT_EQ(made->HoleCount(), 2);
    EXPECT_EQ(made->HoleHeight(), 2.0);
    EXPECT_EQ(made->InletHeadType(), 0);
    EXPECT_EQ(made->OutletHeadType(), 0);
    for (int32_t zone : {made->InSlopePitching(), made->InChannelPitching(), made->OutSlopePitching(),
                         made->OutChannelPitching()})
        EXPECT_EQ(zone, 0);

    // Laid out in sheets of 910 mm, the dialog's answer given by the script.
    QString asked;
    WhenModal<TSimpleDlg>([&asked](TSimpleDlg& d) {
        asked = d.windowTitle();
        auto* frame = d.findChild<TGofferedRoundCulvertApportionedFrame*>();
        if (frame == nullptr) {
            ADD_FAILURE() << "no sheet-width frame in \"" << asked.toStdString() << "\"";
            d.reject();
            return;
        }
        frame->rb910->setChecked(true);
        d.btnOk()->click();
    });
    Click("miApportionLength");
    EXPECT_EQ(asked, QStringLiteral("Раскладка трубы"));
    EXPECT_GT(made->CalcState(), 0);
    ASSERT_FALSE(made->Segments().empty());
    EXPECT_EQ(made->Segments()[0].Length, 0.91);
    const std::string layout = Shown();
    EXPECT_EQ(layout.substr(0, layout.find_first_of("\r\n")), "Раскладка успешно проведена") << layout;
    EXPECT_EQ(layout.find("Уклон не соответствует допустимой норме"), std::string::npos) << layout;
    const size_t links = made->Segments().size();

    const QString file = GetProjectsDir() + QStringLiteral("/Дорога_4.vtc");
    ASSERT_TRUE(QDir().mkpath(GetProjectsDir()));
    Chooser.Answers = {file};
    Click("miProjectSaveAs");
    ASSERT_FALSE(Main().IsModified());
    const QByteArray saved = Bytes(file);
    ASSERT_FALSE(saved.isEmpty());
    WhenModal<TFormOpenProject>([](TFormOpenProject& d) { d.btnOk()->click(); });
    Click("miProjectOpen");
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    TCulvertVariant* variant = Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0);
    ASSERT_NE(variant->Construction(), nullptr);
    EXPECT_EQ(variant->Construction()->GetClassGUID(), culvertguids::GofferedRoundCulvertConstructionGeneral);
    EXPECT_EQ(variant->HoleCount(), 2);
    EXPECT_EQ(variant->Segments().size(), links);
    const QString again = GetProjectsDir() + QStringLiteral("/again-corrugated.vtc");
    Chooser.Answers = {again};
    Click("miProjectSaveAs");
    EXPECT_EQ(Bytes(again), saved);
    EXPECT_EQ(Shown(), "");

    for (const char* item : {"miWordReport", "miExcelReport"}) {
        WhenModal<TReportDialog>([](TReportDialog& d) { d.btnOk()->click(); });
        Click(item);
    }
    EXPECT_EQ(Shown(), "");
    const QStringList docx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("docx"));
    const QStringList xlsx = FilesIn(TDMCulverts::ReportsFolder(), QStringLiteral("xlsx"));
    ASSERT_EQ(docx.size(), 1);
    ASSERT_EQ(xlsx.size(), 1);
    const QString sheetFile = FDir.filePath("corrugated-sheet.dxf");
    WhenModal<TDraftOptionsDialog>([&sheetFile](TDraftOptionsDialog& d) {
        d.SetFileName(sheetFile);
        d.btnOk()->click();
    });
    Boxes.Answers = {mrYes};
    Click("miDraft");
    Shown();
    ASSERT_TRUE(QFileInfo::exists(sheetFile));
    const QJsonObject read = ReadBack({docx[0], xlsx[0], sheetFile});
    const std::string wordCaptions = QJsonDocument(read["docx"]["captioned"].toObject()).toJson().toStdString();
    const std::string excelCaptions = QJsonDocument(read["xlsx"]["captions"].toObject()).toJson().toStdString();
    EXPECT_EQ(read["xlsx"]["A1"].toString(), MainTitle);
    const QString works = QStringLiteral("Таблица объемов работ");
    const QJsonObject wordWorks = read["docx"]["captioned"][works].toObject();
    EXPECT_GE(wordWorks["rows"].toInt(), 2) << wordCaptions;
    EXPECT_FALSE(wordWorks["header"].toArray().isEmpty()) << wordCaptions;
    EXPECT_FALSE(read["xlsx"]["captions"][works].toArray().isEmpty()) << excelCaptions;
    const QString pitchingCaption = QStringLiteral("Объемы работ по укреплению откосов и русла");
    EXPECT_FALSE(read["xlsx"]["captions"][pitchingCaption].toArray().isEmpty()) << excelCaptions;
    EXPECT_EQ(read["dxf"]["errors"].toArray(), QJsonArray());
    EXPECT_GT(read["dxf"]["entities"].toInt(), 100);
    Main().resize(1200, 860);
    Settle();
    EXPECT_TRUE(Main().grab().save(ArtefactPath(QStringLiteral("smoke-corrugated-general-sheet.png"))));

    Boxes.Answers = {mrNo};
    Main().close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    Shown();
    EXPECT_TRUE(Program->Finished());
    Program.reset();
}

namespace {

// Why Control does not show inside Top, neither whole nor by scrolling; empty when it does. Walking up
// from the control each parent must hold the part of the child in question; a scroll area's viewport
// holds the widget it scrolls when its scroll bars reach every part of that widget.
QString WhyNotReachable(QWidget* control, QWidget* top) {
    QRect r = control->rect();
    for (QWidget* w = control; w != top; w = w->parentWidget()) {
        QWidget* p = w->parentWidget();
        if (p == nullptr)
            return QStringLiteral("outside the wizard");
        auto* area = qobject_cast<QAbstractScrollArea*>(p->parentWidget());
        if (area != nullptr && area->viewport() == p) {
            const int wider = w->width() - p->width();
            const int higher = w->height() - p->height();
            if ((wider > 0 && (!area->horizontalScrollBar()->isVisible() ||
                               area->horizontalScrollBar()->maximum() < wider)) ||
                (higher > 0 &&
                 (!area->verticalScrollBar()->isVisible() || area->verticalScrollBar()->maximum() < higher)))
                return QStringLiteral("%1 cannot scroll to it").arg(area->objectName());
            r = p->rect();
            continue;
        }
        const QRect inParent = r.translated(w->pos());
        if (!p->rect().contains(inParent))
            return QStringLiteral("%1 (%2,%3 %4x%5) leaves %6 (%7x%8)")
                .arg(w->objectName())
                .arg(inParent.x())
                .arg(inParent.y())
                .arg(inParent.width())
                .arg(inParent.height())
                .arg(p->objectName())
                .arg(p->width())
                .arg(p->height());
        r = inParent;
    }
    return {};
}

// The controls a user works with on the pages under Top: lists, edits, buttons, grids and captions,
// not the inner parts of a list or a grid.
QList<QWidget*> PageControls(QWidget* top) {
    QList<QWidget*> controls;
    for (QWidget* w : top->findChildren<QWidget*>()) {
        if (w->isWindow() || !w->isVisibleTo(top) || w->width() <= 0 || w->height() <= 0)
            continue;
        const bool control = qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w) ||
                             qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w) ||
                             (qobject_cast<QAbstractScrollArea*>(w) && !qobject_cast<QScrollArea*>(w));
        if (!control)
            continue;
        bool inner = false;
        for (QWidget* a = w->parentWidget(); a != nullptr && a != top; a = a->parentWidget())
            if (qobject_cast<QComboBox*>(a) || qobject_cast<QTabBar*>(a) ||
                (qobject_cast<QAbstractScrollArea*>(a) && !qobject_cast<QScrollArea*>(a)))
                inner = true;
        if (!inner && !qobject_cast<QTabBar*>(w->parentWidget()))
            controls << w;
    }
    return controls;
}

// Every control of the shown wizard page lies inside the page area or can be scrolled into it, and
// every drop-down list shows its longest entry whole.
void ExpectPageFits(TFormCulvertNewWizard& w, const QString& page) {
    SCOPED_TRACE(page.toStdString());
    QApplication::processEvents();
    QWidget* area = w.findChild<QWidget*>(QStringLiteral("hpCulvertProjectParams"));
    ASSERT_NE(area, nullptr);
    for (QWidget* control : PageControls(area)) {
        const QString why = WhyNotReachable(control, &w);
        EXPECT_TRUE(why.isEmpty()) << control->metaObject()->className() << " "
                                   << control->objectName().toStdString() << ": " << why.toStdString();
        auto* list = qobject_cast<QComboBox*>(control);
        if (list == nullptr || list->count() == 0 || !list->isEnabled())
            continue;
        list->showPopup();
        QAbstractItemView* view = list->view();
        EXPECT_GE(view->viewport()->width(), view->sizeHintForColumn(0))
            << list->objectName().toStdString() << ": " << list->itemText(0).toStdString();
        list->hidePopup();
    }
}

} // namespace

// At the wizard's size every page of every construction the build's library offers shows its controls
// inside the page area or lets them be scrolled into it; the drop-down lists show their entries whole.
TEST_F(CulvertSmoke, EveryWizardPageFitsItsAreaOrScrolls) {
    const auto installed = InstallRoundFamily();
    const QString program = FDir.filePath("bin/prog");
    Program = std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-q")},
                                                [program] { return std::make_unique<TSmokeApplication>(program); });
    Program->ShowMainForm();
    Settle();
    ASSERT_NE(CulvertAppMainForm(), nullptr);
    QSet<QString> seen;
    int pictures = 0;
    int reconstructions = 0;
    const auto walk = [&](TFormCulvertNewWizard& w) {
        w.ProjectFrame()->SetName(QStringLiteral("Дорога"));
        ExpectPageFits(w, QStringLiteral("project"));
        w.btnNext->click();
        ExpectPageFits(w, QStringLiteral("object"));
        w.tbxlCulvertCrossSection->Click();
        ExpectPageFits(w, QStringLiteral("cross-section"));
        w.tbxlCulvertVariantType->Click();
        ExpectPageFits(w, QStringLiteral("pipe"));
        QComboBox* box = w.VariantFrame()->cbCulvertConstruction;
        for (int c = 0; c < box->count(); ++c) {
            Choose(box, c);
            const QString kind = box->itemText(c);
            // A reconstructing construction's pages once for new building and once for a reconstruction.
            for (int variantType = 0; variantType < 2; ++variantType) {
                TFrameCulvertVariantParams* main = w.VariantFrame()->GetPage(0);
                auto* type =
                    main != nullptr ? main->findChild<QComboBox*>(QStringLiteral("cbCulvertVariantType")) : nullptr;
                if (variantType == 1) {
                    if (type == nullptr)
                        break;
                    Choose(type, 1);
                    ++reconstructions;
                }
                seen.insert(kind);
                for (size_t i = TFormCulvertNewWizard::FixedLinkCount; i < w.Links().size(); ++i) {
                    TWizardLink* link = w.Links()[i];
                    if (link->isHidden())
                        continue;
                    link->Click();
                    const QString page = kind + QStringLiteral(" / ") + link->text() +
                                         (variantType == 1 ? QStringLiteral(" (реконструкция)") : QString());
                    ExpectPageFits(w, page);
                    w.grab().save(ArtefactPath(QStringLiteral("wizard-page-%1.png").arg(++pictures, 3, 10,
                                                                                          QLatin1Char('0'))));
                }
                w.tbxlCulvertVariantType->Click();
            }
        }
        w.reject();
    };
    // A small discharge in the free-flow regime and a larger one under pressure offer every kind.
    for (const auto& [passing, expense] : {std::pair{0, 1.0}, std::pair{0, 8.0}, std::pair{1, 3.0}}) {
        WhenModal<TFormCulvertNewWizard>([&, passing = passing, expense = expense](TFormCulvertNewWizard& w) {
            w.ProjectFrame()->SetName(QStringLiteral("Дорога"));
            w.btnNext->click();
            FillObjectPage(w, passing, expense);
            w.btnPrevious->click();
            walk(w);
        });
        Boxes.Answers = {mrNo, mrNo, mrNo};
        Click("miProjectNew");
        Shown();
    }
    EXPECT_GE(seen.size(), 20) << QStringList(seen.begin(), seen.end()).join(" | ").toStdString();
    EXPECT_GT(reconstructions, 0);
}
