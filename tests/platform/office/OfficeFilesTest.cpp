/*
 * Checks how reports reach the disk: their names, modes and folders, the errors when saving fails,
 * and when a saved report is opened. SaveUnique is tested directly, and again through the Word and
 * Excel applications, where SetVisible(true) saves the documents that have not been saved yet. The
 * report opener, the VELTA_NO_OPEN variable and the umask are shared by the whole process. Small
 * guard objects change them for one scope, so a test that fails early still puts them back.
 */
#include "OfficeTestSupport.h"

#include "platform/office/OfficeErrors.h"
#include "platform/office/OfficeFiles.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <unistd.h>

using namespace office;
using namespace officetest;

namespace {

// Hidden files are listed too, so a temporary file left behind would break the comparison.
// Subfolders are left out, and sorting by name gives the lists a fixed order.
QStringList Entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Records what would have been opened, for its lifetime.
class RecordingOpener {
public:
    // The callback keeps a pointer to this object, so the object must stay where it is until the
    // destructor replaces the callback.
    explicit RecordingOpener(bool succeeds = true) {
        SetReportOpener([this, succeeds](const QString& path) {
            opened << path;
            return succeeds;
        });
    }
    ~RecordingOpener() { SetReportOpener({}); }
    QStringList opened;
};

// Lets reports open for its lifetime (the test main forbids it).
class OpeningAllowed {
public:
    OpeningAllowed() { qputenv("VELTA_NO_OPEN", "0"); }
    // Puts back the fixed value "1" and not the one found at the start, so these guards should not
    // be nested.
    ~OpeningAllowed() { qputenv("VELTA_NO_OPEN", "1"); }
};

// Sets the process's file-creation mask for its lifetime.
class UmaskSet {
public:
    // umask returns the mask it replaces, so a single call both sets the new one and saves the
    // old.
    explicit UmaskSet(mode_t mask) : FOld(::umask(mask)) {}
    ~UmaskSet() { ::umask(FOld); }

private:
    mode_t FOld;
};

mode_t ModeOf(const QString& path) {
    struct stat info {};
    // A file that cannot be examined yields 07777, a mode none of the cases expects, so a missing
    // report fails the comparison.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return 07777;
    return info.st_mode & 07777;
}

} // namespace

// A report is a new file of the user like a project or a drawing: its mode is what the user's umask
// leaves of rw-rw-rw-, not the owner-only mode of the temporary file it was written to.
TEST(OfficeFiles, AReportGetsTheModeTheUmaskGivesAnyNewFile) {
    // The expected mode is 0666 without the bits of the mask: a mask of 027 takes write from the
    // group and everything from others, which leaves 0640.
    const struct {
        mode_t mask;
        mode_t mode;
    } cases[] = {{022, 0644}, {027, 0640}, {002, 0664}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mask);
        QTemporaryDir folder;
        const UmaskSet mask(c.mask);
        EXPECT_EQ(ModeOf(SaveUnique("x", folder.path(), QStringLiteral("Report"), QStringLiteral(".docx"))),
                  c.mode);
        WordApplication word(folder.path(), QStringLiteral("Ведомость"));
        word.Documents().Add();
        word.SetVisible(true);
        EXPECT_EQ(ModeOf(folder.filePath(QStringLiteral("Ведомость.docx"))), c.mode);
        ExcelApplication excel(folder.path(), QStringLiteral("Ведомость"));
        excel.Workbooks().Add();
        excel.SetVisible(true);
        EXPECT_EQ(ModeOf(folder.filePath(QStringLiteral("Ведомость.xlsx"))), c.mode);
    }
}

TEST(OfficeFiles, SavingTwiceUnderOneNameGivesTwoFilesAndReplacesNothing) {
    QTemporaryDir folder;
    // The temporary QFile closes at the end of the statement and leaves an empty file that already
    // holds the plain name, so numbering starts at (2).
    ASSERT_TRUE(QFile(folder.filePath("Report.docx")).open(QIODevice::WriteOnly)); // someone else's file
    const QString first = SaveUnique("one", folder.path(), QStringLiteral("Report"), QStringLiteral(".docx"));
    const QString second =
        SaveUnique("two", folder.path(), QStringLiteral("Report"), QStringLiteral(".docx"));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Report (2).docx"));
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Report (3).docx"));
    EXPECT_EQ(ReadBytes(first), QByteArray("one"));
    EXPECT_EQ(ReadBytes(second), QByteArray("two"));
    EXPECT_EQ(ReadBytes(folder.filePath("Report.docx")), QByteArray());
    EXPECT_EQ(Entries(folder.path()), (QStringList{"Report (2).docx", "Report (3).docx", "Report.docx"}));
}

TEST(OfficeFiles, TheFolderIsMadeAndTheNameStaysInIt) {
    QTemporaryDir folder;
    const QString reports = folder.filePath("Reports/2026");
    // The name asks for a parent folder and a subfolder. Its slashes become underscores, so ../a/b
    // turns into .._a_b and the file stays in Reports/2026, whose two levels are both made by the
    // call.
    const QString path = SaveUnique("x", reports, QStringLiteral("../a/b"), QStringLiteral(".xlsx"));
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(reports).absolutePath());
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral(".._a_b.xlsx"));
}

TEST(OfficeFiles, AnUnwritableFolderGivesTheErrorAndNoFile) {
    QTemporaryDir folder;
    ASSERT_TRUE(QFile(folder.filePath("plain")).open(QIODevice::WriteOnly));
    // The parent of this folder is a plain file, so the folder cannot be made by any user, the
    // superuser included.
    const QString below = folder.filePath("plain/Reports");
    EXPECT_THROW(SaveUnique("x", below, QStringLiteral("Report"), QStringLiteral(".docx")), EOfficeError);
    WordApplication word(below);
    word.Documents().Add();
    EXPECT_THROW(word.SetVisible(true), EOfficeError);
    ExcelApplication excel(below);
    excel.Workbooks().Add();
    EXPECT_THROW(excel.SetVisible(true), EOfficeError);
    EXPECT_EQ(Entries(folder.path()), QStringList{"plain"});
}

TEST(OfficeFiles, AReadOnlyFolderGivesTheErrorAndNoFile) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "a read-only folder does not stop the superuser";
    QTemporaryDir folder;
    const QString locked = folder.filePath("locked");
    ASSERT_TRUE(QDir().mkpath(locked));
    // Without write permission no file can be created, while read and execute still let the check
    // below list the folder.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    EXPECT_THROW(SaveUnique("x", locked, QStringLiteral("Report"), QStringLiteral(".docx")), EOfficeError);
    ExcelApplication lockedExcel(locked);
    lockedExcel.Workbooks().Add();
    EXPECT_THROW(lockedExcel.SetVisible(true), EOfficeError);
    EXPECT_TRUE(Entries(locked).isEmpty());
    // Write permission is given back because the clean-up of the temporary folder would need it to
    // delete anything left inside.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(OfficeFiles, VisibleSavesEachDocumentOnceAndOpensItUnlessTheTestsForbid) {
    QTemporaryDir folder;
    RecordingOpener opener;
    WordApplication word(folder.path(), QStringLiteral("Ведомость"));
    word.Documents().Add();
    word.SetVisible(true); // VELTA_NO_OPEN=1: saved, not opened
    EXPECT_TRUE(opener.opened.isEmpty());
    EXPECT_EQ(Entries(folder.path()), QStringList{"Ведомость.docx"});
    {
        OpeningAllowed allowed;
        // The second document has the same title as the first, so its file gets the number (2).
        word.Documents().Add();
        word.SetVisible(true); // the first document is saved already
        ExcelApplication excel(folder.path(), QStringLiteral("Ведомость"));
        excel.Workbooks().Add();
        excel.SetVisible(true);
    }
    // The first Word document is absent although SetVisible ran again while opening was allowed:
    // only a newly saved report is opened.
    EXPECT_EQ(opener.opened,
              (QStringList{folder.filePath("Ведомость (2).docx"), folder.filePath("Ведомость.xlsx")}));
    EXPECT_EQ(Entries(folder.path()),
              (QStringList{"Ведомость (2).docx", "Ведомость.docx", "Ведомость.xlsx"}));
    EXPECT_EQ(word.Documents().Item(2).SavedPath(), folder.filePath("Ведомость (2).docx"));
}

TEST(OfficeFiles, AReportTheDesktopCannotOpenIsStillSavedAndTheErrorNamesIt) {
    QTemporaryDir folder;
    // The opener reports failure, and opening must be allowed as well, or it would not be called
    // at all.
    RecordingOpener opener(false);
    OpeningAllowed allowed;
    ExcelApplication excel(folder.path());
    excel.Workbooks().Add();
    const std::string message = testsupport::ErrorOf([&] { excel.SetVisible(true); });
    EXPECT_NE(message.find(folder.filePath("Report.xlsx").toStdString()), std::string::npos) << message;
    EXPECT_EQ(Entries(folder.path()), QStringList{"Report.xlsx"});
}
