/*
 * Tests loading and saving of a culvert project through memory streams, against bytes built by
 * hand. ProjectBytes joins header, texts, precisions and culvert records; Load feeds them to a
 * project from NewProject, whose callbacks write into FEvents, so a test can check both the
 * resulting state and the order of events. Load failures are compared with the full message text.
 * The culvert precisions belong to the process and outlast a project, so the fixture resets them
 * around each test.
 */
#include "ProjectTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace projtest;
using testsupport::ErrorOf;

namespace {

const QString LoadError =
    QStringLiteral("Ошибка загрузки данных модуля проектирования водопропускных сооружений!\r\n");
const QString Damaged = QStringLiteral("Данные повреждены или имеют некорректный формат");

// The two versions are passed apart so that a test can make them disagree. The culvert count comes
// from the vector, so a test that needs a wrong count overwrites it in the result.
QByteArray ProjectBytes(int32_t headerVersion, int32_t bodyVersion, const std::vector<QByteArray>& culverts,
                        const char* tag = "VTCF") {
    TBytes b = ProjectHeader(headerVersion, bodyVersion, tag);
    b.Wide(QStringLiteral("Обход села")).Wide(QStringLiteral("Рабочий проект, стадия П"));
    // Four 32-bit numbers and a flag, 17 bytes in all; FilePrecisions repeats these values and
    // must change with them.
    b.I32(2).I32(1).I32(2).I32(0).Byte(1); // precisions and rounded grades
    b.I32(int32_t(culverts.size()));
    for (const QByteArray& c : culverts)
        b.Raw(c);
    return b;
}

// A culvert record of version 4 with one entry: the construction's GUID, then a variant record of
// version 9. The variant's state is 1, so the record ends with a section count and two sections of
// 16 bytes.
QByteArray OneCulvert() {
    return CulvertBytes(4, 0, {TBytes().Guid(TestConstructionGuid).Raw(TVariantRecord().Bytes(9))});
}

std::string LoadMessage(const QString& reason) {
    return (LoadError + reason).toStdString();
}

class ProjectFile : public ProjectEnvironment {
protected:
    // A project of the test library whose events are noted in FEvents.
    std::unique_ptr<TCulvertProject> NewProject() {
        auto project = std::make_unique<TCulvertProject>(LibraryFile());
        // Returns a handler that appends the given name. It keeps this and the bare pointer, so
        // the text must live as long as the project, as a literal does, and the project must go
        // before the fixture.
        auto note = [this](const char* name) { return [this, name](TCulvertProject*) { FEvents << name; }; };
        project->OnBeforeLoad = note("before-load");
        project->OnAfterLoad = note("after-load");
        project->OnBeforeSave = note("before-save");
        project->OnAfterSave = note("after-save");
        project->OnNameChange = note("name");
        project->OnCommentsChange = note("comments");
        project->GetCulverts().OnClear = [this](TCulverts*) { FEvents << "clear"; };
        project->GetCulverts().OnAdd = [this](TCulverts*, TCulvert*) { FEvents << "add"; };
        return project;
    }
    static void Load(TCulvertProject& project, const QByteArray& bytes) {
        TMemoryIStream stream(bytes);
        project.LoadFromStream(stream);
    }
    QStringList FEvents;
};

bool SamePrecisions(const TCulvertPrecisions& a, const TCulvertPrecisions& b) {
    return a.CoordPrec == b.CoordPrec && a.DistPrec == b.DistPrec && a.ElevPrec == b.ElevPrec &&
           a.GradePrec == b.GradePrec && a.RoundGrades == b.RoundGrades;
}

const TCulvertPrecisions FilePrecisions{2, 1, 2, 0, true};

} // namespace

TEST_F(ProjectFile, ANewProjectHasItsDefaultsAndTheSupportLibrary) {
    TCulvertProject project; // the library from the application's support folder
    EXPECT_EQ(project.Name(), QStringLiteral("Новый проект"));
    EXPECT_EQ(project.Comments(), QStringLiteral("Новый проект"));
    EXPECT_EQ(project.GetCulverts().GetCount(), 0);
    EXPECT_EQ(project.Library().Count(), int32_t(LibraryGuids().size()));
    EXPECT_EQ(project.ObjectVersion(), 6);
    EXPECT_TRUE(project.Culverts()->Parent()->Equals(static_cast<ICulvertProject*>(&project)));
    EXPECT_TRUE(FBoxes.isEmpty());
    EXPECT_TRUE(project.Code().isEmpty());
    EXPECT_EQ(ErrorOf([&] { project.Save(); }), ErrorOf([] { RaiseNotImplemented(); }));

    // A library that cannot be read is shown and the project is made all the same.
    QFile::remove(LibraryFile());
    // The constructor reads the library file anew, so removing the file after the first project
    // was made is enough to reach the failure here.
    TCulvertProject without;
    EXPECT_EQ(without.Library().Count(), 0);
    EXPECT_EQ(FBoxes.size(), 1);
}

TEST_F(ProjectFile, ReadsAndWritesTheFileFieldByField) {
    const QByteArray bytes = ProjectBytes(6, 6, {OneCulvert(), OneCulvert()});
    auto project = NewProject();
    Load(*project, bytes);
    EXPECT_EQ(FEvents.join(' '), QStringLiteral("before-load clear add add after-load"));
    EXPECT_EQ(project->Name(), QStringLiteral("Обход села"));
    EXPECT_EQ(project->Comments(), QStringLiteral("Рабочий проект, стадия П"));
    EXPECT_TRUE(SamePrecisions(CulvertPrecisions(), FilePrecisions));
    ASSERT_EQ(project->GetCulverts().GetCount(), 2);
    EXPECT_EQ(project->GetCulverts().GetCulvert(1)->Name(), QStringLiteral("Труба у съезда"));
    EXPECT_EQ(project->GetCulverts().GetCulvert(1)->GetVariants().GetCount(), 1);

    FEvents.clear();
    // The load has put the file's precisions into the process settings and the save writes those,
    // so they come out as they were read.
    EXPECT_EQ(SavedBytes(*project, 2), bytes);
    EXPECT_EQ(FEvents.join(' '), QStringLiteral("before-save after-save"));

    // Loading again replaces the culverts.
    Load(*project, ProjectBytes(6, 6, {OneCulvert()}));
    EXPECT_EQ(project->GetCulverts().GetCount(), 1);
}

TEST_F(ProjectFile, HeaderChecks) {
    // The tag is compared with its case. Equal versions 5 and 5 load, while 6 with 7 counts as
    // damage. A header version of 7 is reported as unsupported even when the body says 6, so that
    // check comes before the comparison of the two. The cut at 127 bytes falls inside the 132-byte
    // header.
    const struct {
        QByteArray Bytes;
        QString Error; // empty: loads
    } cases[] = {
        {ProjectBytes(6, 6, {OneCulvert()}, "vtcf"), Damaged},
        {ProjectBytes(6, 6, {OneCulvert()}, "VTCC"), Damaged},
        {ProjectBytes(5, 5, {OneCulvert()}), QString()},
        {ProjectBytes(6, 7, {OneCulvert()}), Damaged},
        {ProjectBytes(7, 6, {OneCulvert()}), QStringLiteral("Данные имеют неподдерживаемую версию")},
        {ProjectBytes(7, 7, {OneCulvert()}), QStringLiteral("Данные имеют неподдерживаемую версию")},
        {ProjectBytes(6, 6, {}).left(127), Damaged},
        {QByteArray(), Damaged},
    };
    for (const auto& c : cases) {
        FEvents.clear();
        auto project = NewProject();
        const std::string error = ErrorOf([&] { Load(*project, c.Bytes); });
        if (c.Error.isEmpty()) {
            EXPECT_EQ(error, "<no exception>");
            EXPECT_EQ(project->GetCulverts().GetCount(), 1);
            EXPECT_TRUE(FEvents.contains("after-load"));
        } else {
            EXPECT_EQ(error, LoadMessage(c.Error)) << c.Bytes.left(8).toHex().toStdString();
            // A refused header ends the load before the culvert list is cleared.
            EXPECT_EQ(FEvents.join(' '), QStringLiteral("before-load"));
        }
    }
}

TEST_F(ProjectFile, AFailedLoadKeepsTheCulvertsReadSoFarAndTheProcessPrecisions) {
    QByteArray bytes = ProjectBytes(6, 6, {OneCulvert(), OneCulvert()});
    // A section takes 16 bytes, so the stored count of 2 asks for 32 while 22 are left after the
    // cut.
    bytes.chop(10); // the second culvert's variant is cut
    auto project = NewProject();
    const std::string error = ErrorOf([&] { Load(*project, bytes); });
    EXPECT_EQ(error, LoadMessage(Damaged)); // its section count no longer fits
    // A culvert joins the list before its variants are read, so the damaged second one still
    // raises its add and is counted below.
    EXPECT_EQ(FEvents.join(' '), QStringLiteral("before-load clear add add"));
    EXPECT_EQ(project->GetCulverts().GetCount(), 2);
    // The precisions stand ahead of the culverts in the file, yet the process takes them over only
    // after the culverts have been read.
    EXPECT_TRUE(SamePrecisions(CulvertPrecisions(), TCulvertPrecisions()));
}

TEST_F(ProjectFile, ALoadSetsTheProcessPrecisionsUnlessTheProjectIsOnlyLookedAt) {
    const QByteArray bytes = ProjectBytes(6, 6, {OneCulvert()});
    auto preview = NewProject();
    // Has to be set before the load, which then reads the culverts but leaves the process
    // precisions alone.
    preview->SetLoadsProcessPrecisions(false);
    Load(*preview, bytes);
    EXPECT_EQ(preview->GetCulverts().GetCount(), 1);
    EXPECT_TRUE(SamePrecisions(CulvertPrecisions(), TCulvertPrecisions()));

    auto project = NewProject();
    Load(*project, bytes);
    EXPECT_TRUE(SamePrecisions(CulvertPrecisions(), FilePrecisions));
    // They hold for every later computation, also in projects made afterwards, and are saved with them.
    TCulvertProject later(LibraryFile());
    const QByteArray saved = SavedBytes(later);
    // The default name and comments have 12 characters, so 24 bytes each behind a 4-byte length.
    // With the 132 header bytes the precisions start at byte 188.
    EXPECT_EQ(saved.mid(132 + 4 + 24 + 4 + 24, 17), TBytes().I32(2).I32(1).I32(2).I32(0).Byte(1).Data());
}

TEST_F(ProjectFile, CountsBeyondTheBytesLeftAndCutFilesFailCleanly) {
    QByteArray bytes = ProjectBytes(6, 6, {});
    // Without culverts the file ends in their count, so the last four bytes are the ones to
    // overwrite.
    qToLittleEndian<int32_t>(0x7FFFFFFF, bytes.data() + bytes.size() - 4);
    auto project = NewProject();
    EXPECT_EQ(ErrorOf([&] { Load(*project, bytes); }), LoadMessage(Damaged));
    qToLittleEndian<int32_t>(-1, bytes.data() + bytes.size() - 4);
    EXPECT_EQ(ErrorOf([&] { Load(*project, bytes); }), LoadMessage(Damaged));

    const QByteArray whole = ProjectBytes(6, 6, {OneCulvert(), OneCulvert()});
    // Tries each proper prefix, from the empty file to the one a single byte short. The message
    // depends on whether a check notices the cut or a read runs past the end.
    for (qsizetype n = 0; n < whole.size(); ++n) {
        auto cut = NewProject();
        const std::string error = ErrorOf([&] { Load(*cut, whole.left(n)); });
        EXPECT_TRUE(error == LoadMessage(Damaged) ||
                    error == LoadMessage(QStringLiteral("Stream read error")))
            << n << ": " << error;
    }
    EXPECT_TRUE(SamePrecisions(CulvertPrecisions(), TCulvertPrecisions()));
}

TEST_F(ProjectFile, NameAndComments) {
    auto project = NewProject();
    project->SetName(QStringLiteral("Новый проект"));
    EXPECT_TRUE(FEvents.isEmpty());
    // An empty name is replaced by a fixed text and still raises the event.
    project->SetName(QString());
    EXPECT_EQ(project->Name(), QStringLiteral("Без имени"));
    project->SetName(QStringLiteral("Мост"));
    EXPECT_EQ(project->Name(), QStringLiteral("Мост"));
    project->SetComments(QStringLiteral("Новый проект"));
    // Unlike the name, the comments are not compared with the old value: both calls raise the
    // event although the text stays the same.
    project->SetComments(QStringLiteral("Новый проект"));
    EXPECT_EQ(FEvents.join(' '), QStringLiteral("name name comments comments"));
    // Through the client interface.
    ICulvertProject& client = *project;
    client.SetName(QStringLiteral("Мост"));
    EXPECT_EQ(FEvents.size(), 4);
    EXPECT_EQ(client.Culverts()->Count(), 0);
}

// The tilde goes behind the last dot of the file name. A dot in a folder name does not count, a
// name without an extension gets a bare ".~", and the case of the extension is kept.
TEST(ProjectBackupName, ReplacesTheExtension) {
    EXPECT_EQ(ProjectBackupFileName("/p/a.vtc"), QStringLiteral("/p/a.~vtc"));
    EXPECT_EQ(ProjectBackupFileName("/p/a.b.vtc"), QStringLiteral("/p/a.b.~vtc"));
    EXPECT_EQ(ProjectBackupFileName("/p.d/a"), QStringLiteral("/p.d/a.~"));
    EXPECT_EQ(ProjectBackupFileName("/p/Проект.VTC"), QStringLiteral("/p/Проект.~VTC"));
}
