/*
 * Tests saving a project to disk and opening it again through TCulvertProjects, with real files.
 * MakeProject fills a project from the test family's library, SaveAs writes it, and Open loads it
 * and makes it the application's active project, which Active returns and TActiveListener hears
 * of. The failure tests damage the file, inject a fault into one step of the save or lock the
 * folder, then check that the old state still stands. Precisions, registered constructions and the
 * injected fault outlast a single project, so the fixture sets them up and clears them.
 */
#include "ProjectTestSupport.h"

#include "culverts/model/CulvertsLib.h"
#include "culverts/testfamily/TestFamily.h"
#include "support/TestSupport.h"

#include <QDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace projtest;
using testsupport::ErrorOf;

namespace {

const QString LoadError =
    QStringLiteral("Ошибка загрузки данных модуля проектирования водопропускных сооружений!\r\n");

// Needs VELTA_SOURCE_DIR in the environment; when it is unset the path starts at the root folder
// and the file is not found there.
QString GoldenFile() {
    return qEnvironmentVariable("VELTA_SOURCE_DIR") +
           QStringLiteral("/tests/culverts_project/fixtures/Project.vtc");
}

// A project of the test family: two culverts with Cyrillic names, the first with a laid-out variant and
// a variant without construction, the second with a variant that is not laid out and a reconstruction.
void MakeProject(TCulvertProject& project) {
    // The precisions belong to the process, not to the project, and stay set after the project is
    // gone. SaveAs writes the values current at that time.
    CulvertPrecisions() = TCulvertPrecisions{2, 2, 2, 1, false};
    project.SetName(QStringLiteral("Реконструкция дороги Р-255"));
    project.SetComments(QStringLiteral("Две трубы; «кавычки» и ё"));
    auto* construction =
        dynamic_cast<TCulvertConstruction*>(project.Library().FindChild(testfamily::ConstructionGuid));
    // A fatal assertion needs a function returning void and leaves just this function, not the
    // test that called it. The null check covers both a missing GUID and a node of another type.
    ASSERT_NE(construction, nullptr);

    TCulvert* first = project.GetCulverts().AddCulvert();
    first->PutName(QStringLiteral("Труба на ПК 12+45"));
    first->PutComments(QStringLiteral("Постоянный водоток"));
    first->SetStation(MakePicket(12, 45.5));
    first->PutAngle(75);
    first->SetExpense(3.2);
    first->SetFrostZone(1.6);
    first->SetGroundType(1);
    first->SetCohesion(1);
    first->SetMonoliticHeight(0.18);
    first->AddEgSectionPoint(-20, 101.5, 0);
    first->AddEgSectionPoint(0, 100.2, 0);
    first->AddEgSectionPoint(20, 101.1, 0);
    first->AddFgSectionPoint(-18, 101.5, 0);
    first->AddFgSectionPoint(-7.5, 105.3, LeftRoadEdgeCode);
    first->AddFgSectionPoint(0, 105.45, 0);
    first->AddFgSectionPoint(7.5, 105.3, RightRoadEdgeCode);
    first->AddFgSectionPoint(18, 101.2, 0);
    auto* laid = dynamic_cast<TTestCulvertVariant*>(construction->CreateVariant(first->GetVariants()));
    ASSERT_NE(laid, nullptr);
    laid->SetName(QStringLiteral("Вариант А"));
    laid->SetComments(QStringLiteral("Две нитки по 1,5 м"));
    laid->SetHoleCount(2);
    laid->SetHoleHeight(1.5);
    laid->PutChannel(100.1);
    laid->SetGradient(12);
    laid->SetLengthAddLeft(0.5);
    laid->SetInSlopePitching(1);
    laid->SetOutChannelPitching(3);
    laid->SetSheetNumber(7);
    // Lays out the sections from the values set above. The golden test relies on it when it
    // expects state 1 and a non-empty section list after reopening.
    ASSERT_TRUE(laid->ApportionLength());
    TCulvertVariant* bare = first->GetVariants().AddVariant();
    bare->SetName(QStringLiteral("Без конструкции"));

    TCulvert* second = project.GetCulverts().AddCulvert();
    second->PutName(QStringLiteral("Лоток у съезда №2"));
    second->SetStation(MakePicket(13, 2.25));
    second->SetPassing(1);
    second->AddEgSectionPoint(-12, 99, 0);
    second->AddEgSectionPoint(12, 99.4, 0);
    TCulvertVariant* plain = construction->CreateVariant(second->GetVariants());
    plain->SetName(QStringLiteral("Вариант Б"));
    plain->SetRoadKind(1);
    auto* rebuilding = dynamic_cast<TCulvertConstruction*>(
        project.Library().FindChild(testfamily::ReconstructingConstructionGuid));
    ASSERT_NE(rebuilding, nullptr);
    auto* rebuilt =
        dynamic_cast<TTestReconstructingVariant*>(rebuilding->CreateVariant(second->GetVariants()));
    ASSERT_NE(rebuilt, nullptr);
    rebuilt->SetName(QStringLiteral("Реконструкция"));
    rebuilt->SetIsReconstruction(true);
    rebuilt->SetLeftExistingEnd({-9.5, 99.3});
    rebuilt->SetRightExistingEnd({9.8, 99.1});
    TDismantledSection section;
    // Copies the catalogue block found by its mark into the front of the section record. Count and
    // joint are set afterwards, so the copy cannot overwrite them; the portal below is filled in
    // the same order.
    std::memcpy(section.Bytes, rebuilt->CheckBlockMark(QStringLiteral("ЗК2")).Bytes, sizeof(TPrecastBlock));
    section.SetCount(2);
    section.SetJoint(3);
    rebuilt->GetLeftDismantledSections().Add(section.Bytes);
    TDismantledHeadBlock portal;
    std::memcpy(portal.Bytes, rebuilt->CheckBlockMark(QStringLiteral("ПР1")).Bytes, sizeof(TPrecastBlock));
    portal.SetJoint(3);
    rebuilt->SetLeftPortalRecord(portal);
    rebuilt->SetDismantleLeftPortal(true);
    rebuilt->SetSheetNumber(4);
    second->SetSelectedIndex(0);
}

// Hears ActiveProjectChanged and notes what the active project holds at that moment.
class TActiveListener : public TQfcObject, public virtual IVeltaApplicationEvents {
public:
    explicit TActiveListener(TVeltaApplication* app) : TQfcObject(true), FApplication(app) {}
    // Reads the active project inside the event, so the text shows whether the culverts were
    // already there when the change was announced. No active project, or one of another class,
    // gives "none".
    void ActiveProjectChanged() override {
        auto* project = dynamic_cast<TCulvertProject*>(FApplication->ActiveProjectObject());
        Heard << (project ? QStringLiteral("%1 culverts").arg(project->GetCulverts().GetCount())
                          : QStringLiteral("none"));
    }
    QStringList Heard;

private:
    TVeltaApplication* FApplication;
};

// The application's support folder holds the test family's library.
class ProjectOpenSave : public ProjectEnvironment {
protected:
    void SetUp() override {
        ProjectEnvironment::SetUp();
        testfamily::RegisterTestFamily();
        // The base SetUp has already written its own library to this path, and QFile::copy does
        // not overwrite an existing file. Projects read the library when they are made, so
        // replacing it after the application was created is early enough.
        QFile::remove(LibraryFile());
        ASSERT_TRUE(QFile::copy(testfamily::LibraryFile(), LibraryFile()));
    }
    void TearDown() override {
        // An empty function takes the fault away; otherwise it would stay in force for the saves
        // of later tests. The family is unregistered last, in the reverse order of SetUp.
        SetProjectFileFault({});
        ProjectEnvironment::TearDown();
        testfamily::UnregisterTestFamily();
    }
    TIntfPtr<TActiveListener> Listen() {
        TIntfPtr<TActiveListener> listener(new TActiveListener(FApplication));
        FApplication->FindConnectionPoint(IID_IVeltaApplicationEvents)
            ->Advise(static_cast<IVeltaApplicationEvents*>(listener.get()));
        return listener;
    }
    TCulvertProject* Active() const {
        return dynamic_cast<TCulvertProject*>(FApplication->ActiveProjectObject());
    }
    // Hidden files are listed too, so a temporary file left behind by a save would show up. In the
    // order by name "a.vtc" comes before "a.~vtc", because "v" sorts before "~".
    QStringList FolderEntries(const QString& folder) const {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

} // namespace

TEST_F(ProjectOpenSave, TheGoldenProjectFileIsWrittenByteForByteAndRoundTrips) {
    const QString path = FDir.filePath("Проекты/golden.vtc");
    QDir().mkpath(QFileInfo(path).path());
    {
        TCulvertProject project;
        MakeProject(project);
        project.SaveAs(path);
    }
    const QByteArray bytes = ReadFileBytes(path);
    // Any value of the variable, even 0 or an empty one, rewrites the golden file. The comparison
    // below then sees the bytes just written, and the rest of the test still checks the round
    // trip.
    if (qEnvironmentVariableIsSet("VELTA_WRITE_TEST_DATA"))
        WriteFileBytes(GoldenFile(), bytes);
    ASSERT_EQ(bytes, ReadFileBytes(GoldenFile())) << "run with VELTA_WRITE_TEST_DATA=1 to rewrite it";

    // MakeProject left its precisions in the process; without the reset the checks below would
    // pass even if the load had not set them.
    ResetCulvertPrecisions();
    TCulvertProjects projects;
    EXPECT_EQ(projects.Open(GoldenFile()), nullptr);
    TCulvertProject* project = Active();
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(project->Name(), QStringLiteral("Реконструкция дороги Р-255"));
    EXPECT_EQ(CulvertPrecisions().CoordPrec, 2);
    EXPECT_EQ(CulvertPrecisions().GradePrec, 1);
    ASSERT_EQ(project->GetCulverts().GetCount(), 2);
    TCulvert* first = project->GetCulverts().GetCulvert(0);
    EXPECT_EQ(first->Name(), QStringLiteral("Труба на ПК 12+45"));
    EXPECT_EQ(first->GetStation(), QStringLiteral("12+45.50"));
    ASSERT_EQ(first->GetVariants().GetCount(), 2);
    TCulvertVariant* laid = first->GetVariants().GetVariant(0);
    ASSERT_NE(dynamic_cast<TTestCulvertVariant*>(laid), nullptr);
    EXPECT_EQ(dynamic_cast<TTestCulvertVariant*>(laid)->SheetNumber(), 7);
    EXPECT_EQ(laid->CalcState(), 1);
    EXPECT_FALSE(laid->Segments().empty());
    EXPECT_EQ(laid->HoleHeight(), 1.5);
    EXPECT_EQ(laid->Channel(), 100.1);
    EXPECT_EQ(first->GetVariants().GetVariant(1)->Construction(), nullptr);
    TCulvertVariants& secondVariants = project->GetCulverts().GetCulvert(1)->GetVariants();
    EXPECT_EQ(secondVariants.GetVariant(0)->RoadKind(), 1);
    ASSERT_EQ(secondVariants.GetCount(), 2);
    auto* rebuilt = dynamic_cast<TTestReconstructingVariant*>(secondVariants.GetVariant(1));
    ASSERT_NE(rebuilt, nullptr);
    EXPECT_TRUE(rebuilt->IsReconstruction());
    EXPECT_EQ(rebuilt->SheetNumber(), 4);
    EXPECT_EQ(rebuilt->GetRightExistingEnd(), (TCadPos{9.8, 99.1}));
    EXPECT_EQ(rebuilt->GetLeftDismantledSections().RowCount(), 1);
    // MakeProject calls only SetDismantleLeftPortal and no setter for the wing, so this checks a
    // value it never sets directly.
    EXPECT_TRUE(rebuilt->GetDismantleLeftWing());
    // This length is computed, hence the tolerance; the stored numbers above are compared exactly,
    // as their eight bytes come back unchanged.
    EXPECT_NEAR(rebuilt->GetLeftPortalBlockLength(), 2.03, 1e-12);

    const QString again = FDir.filePath("again.vtc");
    project->SaveAs(again);
    EXPECT_EQ(ReadFileBytes(again), bytes);
}

TEST_F(ProjectOpenSave, OpenMakesTheLoadedProjectActiveAfterItsLoad) {
    const QString path = FDir.filePath("a.vtc");
    {
        TCulvertProject project;
        MakeProject(project);
        project.SaveAs(path);
    }
    ResetCulvertPrecisions();
    TIntfPtr<TActiveListener> listener = Listen();
    TCulvertProjects projects;
    projects.Open(path);
    // The listener hears of the project once it holds its culverts.
    EXPECT_EQ(listener->Heard.join('|'), QStringLiteral("2 culverts"));
    TCulvertProject* first = Active();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CulvertPrecisions().CoordPrec, 2);

    // A second open frees the first project.
    projects.Open(path);
    // The new project is loaded while the old one is still active, so the two addresses differ.
    // The old pointer is compared but must not be dereferenced any more.
    EXPECT_NE(Active(), first);
    EXPECT_EQ(listener->Heard.size(), 2);
}

TEST_F(ProjectOpenSave, AFailedOpenLeavesTheActiveProjectAndThePrecisions) {
    const QString path = FDir.filePath("a.vtc");
    {
        TCulvertProject project;
        MakeProject(project);
        project.SaveAs(path);
    }
    const QByteArray whole = ReadFileBytes(path);
    ResetCulvertPrecisions();
    TCulvertProjects projects;
    projects.Open(path);
    TCulvertProject* active = Active();
    // Differs from the 2 stored in the file, so a failed load that changed the precisions would
    // show. The listener is attached after the good open and must stay silent from here on.
    CulvertPrecisions() = TCulvertPrecisions{4, 4, 4, 2, false};
    TIntfPtr<TActiveListener> listener = Listen();

    const QString damaged = FDir.filePath("damaged.vtc");
    // A file cut after its header, inside a culvert and inside the last variant; a culvert count that
    // does not fit.
    QByteArray counted = whole;
    // Header, name and comments with their 4-byte lengths, then 17 bytes of precisions. The name
    // has 26 characters and the comments 24, which gives 132 + 4 + 52 + 4 + 48 + 17 = 257.
    const qsizetype countAt = 132 + 4 + 2 * active->Name().size() + 4 + 2 * active->Comments().size() + 17;
    // Proves that the offset really hits the culvert count before it is overwritten.
    ASSERT_EQ(qFromLittleEndian<int32_t>(whole.constData() + countAt), 2);
    qToLittleEndian<int32_t>(0x7FFFFFFF, counted.data() + countAt);
    for (const QByteArray& bytes :
         {whole.left(200), whole.left(400), whole.left(whole.size() - 1), counted}) {
        WriteFileBytes(damaged, bytes);
        const std::string error = ErrorOf([&] { projects.Open(damaged); });
        // With start position 0, rfind returns 0 just when the text begins with the prefix; the
        // reason behind it may differ from cut to cut.
        EXPECT_EQ(error.rfind(LoadError.toStdString(), 0), 0u) << error;
        EXPECT_EQ(Active(), active);
        EXPECT_EQ(CulvertPrecisions().CoordPrec, 4);
    }
    // A file that cannot be opened is reported without the load prefix.
    EXPECT_EQ(ErrorOf([&] { projects.Open(FDir.filePath("missing.vtc")); }).rfind("Cannot open file", 0), 0u);
    EXPECT_EQ(Active(), active);
    EXPECT_TRUE(listener->Heard.isEmpty());
    EXPECT_EQ(active->GetCulverts().GetCount(), 2);
}

TEST_F(ProjectOpenSave, SaveAsKeepsTheOldFileAsTheBackup) {
    const QString folder = FDir.filePath("save");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/Проект.vtc");
    TCulvertProject project;
    MakeProject(project);
    project.SaveAs(path);
    const QByteArray one = ReadFileBytes(path);
    EXPECT_EQ(FolderEntries(folder), QStringList{"Проект.vtc"});

    project.SetName(QStringLiteral("Второй"));
    project.SaveAs(path);
    const QByteArray two = ReadFileBytes(path);
    // Makes sure the two saves differ, as otherwise the backup check could not tell the old file
    // from the new one.
    EXPECT_NE(two, one);
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/Проект.~vtc")), one);

    project.SetName(QStringLiteral("Третий"));
    project.SaveAs(path);
    // A single backup is kept: the first save is gone after the third.
    EXPECT_EQ(ReadFileBytes(folder + QStringLiteral("/Проект.~vtc")), two);
    EXPECT_EQ(FolderEntries(folder), (QStringList{"Проект.vtc", "Проект.~vtc"}));
}

TEST_F(ProjectOpenSave, AFailedSaveLeavesTheFileAndTheBackupAsTheyWere) {
    const QString folder = FDir.filePath("save");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/a.vtc");
    const QString backup = folder + QStringLiteral("/a.~vtc");
    WriteFileBytes(path, "the good file");
    WriteFileBytes(backup, "the older backup");
    TCulvertProject project;
    MakeProject(project);

    const struct {
        TProjectFileStep Step;
        const char* Error;
    } cases[] = {
        {TProjectFileStep::Write, "Stream write error"},
        {TProjectFileStep::Replace, "Cannot create file"},
    };
    for (const auto& c : cases) {
        // The function is asked at the steps of a save and makes a step fail by returning true. It
        // refers to c and path, so it must be replaced or cleared before they go.
        SetProjectFileFault(
            [&](TProjectFileStep step, const QString& file) { return step == c.Step && file == path; });
        const std::string error = ErrorOf([&] { project.SaveAs(path); });
        EXPECT_EQ(error.rfind(c.Error, 0), 0u) << error;
        EXPECT_EQ(ReadFileBytes(path), QByteArray("the good file"));
        EXPECT_EQ(ReadFileBytes(backup), QByteArray("the older backup"));
        EXPECT_EQ(FolderEntries(folder), (QStringList{"a.vtc", "a.~vtc"}));
    }

    // A backup that cannot be made does not stop the save, and the older backup stays.
    SetProjectFileFault(
        [](TProjectFileStep step, const QString&) { return step == TProjectFileStep::Backup; });
    // The save goes through without a backup, so the earlier content of the file is kept nowhere.
    project.SaveAs(path);
    // The file holds exactly what SaveToStream writes with version argument 2.
    EXPECT_EQ(ReadFileBytes(path), SavedBytes(project, 2));
    EXPECT_EQ(ReadFileBytes(backup), QByteArray("the older backup"));
    EXPECT_EQ(FolderEntries(folder), (QStringList{"a.vtc", "a.~vtc"}));
}

TEST_F(ProjectOpenSave, AReadOnlyFolderFailsTheSaveAndKeepsTheFile) {
    const QString folder = FDir.filePath("locked");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/a.vtc");
    WriteFileBytes(path, "the good file");
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Creating a file is the real test of the permissions, since root may write despite them. The
    // temporary QFile closes at the end of the statement, so the probe can be removed.
    const bool writable = QFile(folder + "/probe").open(QIODevice::WriteOnly);
    if (writable) {
        QFile::remove(folder + "/probe");
        QFile::setPermissions(folder,
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        GTEST_SKIP()
            << "the user writes into read-only folders (root); the injected faults cover the failure";
    }
    TCulvertProject project;
    MakeProject(project);
    const std::string error = ErrorOf([&] { project.SaveAs(path); });
    // Restored before the checks, so that the temporary folder can be cleaned up whatever they
    // find.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The file itself was not locked, only its folder, so this error shows that a save has to
    // create a new file there and does not write over the old one in place.
    EXPECT_EQ(error.rfind("Cannot create file", 0), 0u) << error;
    EXPECT_EQ(ReadFileBytes(path), QByteArray("the good file"));
    EXPECT_EQ(FolderEntries(folder), QStringList{"a.vtc"});
}
