/*
 * Checks the library compiler and dumper against each other and against the model classes that
 * load the result. A source tree compiles to library bytes plus table descriptions (Hats); the
 * descriptions are installed in a temporary folder, the library is dumped against them, and the
 * dump is compared with the source or compiled again. Other tests load the bytes into the node
 * tree, feed in sources with one error each to check the message's file and line, or run the
 * command line as a process. Construction classes are registered just around a load and removed
 * before an assertion can end the test. The tests need VELTA_SOURCE_DIR in the environment, and
 * the build supplies the paths of the program and its output.
 */
#include "LibraryFolders.h"

#include "cclc/LibrarySource.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/round/CulvertsLongLengthRoundCulvertConstruction.h"
#include "culverts/round/CulvertsRoundCulvertConstruction.h"
#include "culverts/round/CulvertsUnfoundationRoundCulvertConstruction.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>

using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// An unset variable gives an empty string, so paths built on it would start at the file system's
// root and the fixtures would not be found.
QString SourceDir() {
    return qEnvironmentVariable("VELTA_SOURCE_DIR");
}
QString Fixture(const QString& name) {
    return SourceDir() + QStringLiteral("/tests/culverts_cclc/fixtures/") + name;
}

// A file that cannot be opened reads as empty, the same as an empty file; a lost golden file
// therefore shows up as a mismatch in the comparison and not as an error here.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folders first, since opening a file for writing does not, and replaces any
// earlier content. The ASSERT leaves this helper alone, which is why it returns void: the calling
// test records the failure but runs on.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// Every file below Dir, by path relative to it; files named in Skip (relative paths) left out.
cclc::TSourceFiles FilesBelow(const QString& dir, const QStringList& skip = {}) {
    cclc::TSourceFiles files;
    // Without QDir::Hidden in the filter, hidden files are not listed and so never enter a
    // comparison.
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The relative path is the key, so that a tree on disk and a dump held in memory can be
        // compared wherever the tree lies.
        const QString relative = QDir(dir).relativeFilePath(path);
        if (!skip.contains(relative))
            files[relative] = ReadFile(path);
    }
    return files;
}

// Writes the descriptions of a compilation into a Hats folder.
void InstallHats(const cclc::TCompiled& compiled, const QString& hatsDir) {
    // The names in Hats are plain file names, so the descriptions of all groups share one flat
    // folder.
    for (const auto& [name, bytes] : compiled.Hats)
        WriteFile(hatsDir + QLatin1Char('/') + name, bytes);
}

// Goes through both maps: the first pass finds absent and differing files, the second those that
// only the actual side has. It records failures without stopping, so one run lists all the
// differences.
void ExpectSameFiles(const cclc::TSourceFiles& actual, const cclc::TSourceFiles& expected) {
    for (const auto& [path, bytes] : expected) {
        const auto it = actual.find(path);
        if (it == actual.end()) {
            ADD_FAILURE() << "missing " << path.toStdString();
            continue;
        }
        // Decoded to text so that a failure prints readable lines, Cyrillic included, in place of
        // escaped bytes.
        EXPECT_EQ(QString::fromUtf8(it->second), QString::fromUtf8(bytes)) << path.toStdString();
    }
    for (const auto& [path, bytes] : actual)
        EXPECT_TRUE(expected.count(path)) << "unexpected " << path.toStdString();
}

// A construction class that keeps its GUID, for libraries built in code.
class TKeepGuidConstruction : public TCulvertConstruction {
public:
    // Takes the GUID it is to report, so this one class can be registered for several construction
    // GUIDs and be saved under the same GUID again.
    explicit TKeepGuidConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

} // namespace

TEST(LibrarySourceTest, SourceTreeCompilesToTheGoldenLibraryAndDumpsBackToItself) {
    const QString source = Fixture(QStringLiteral("source"));
    const cclc::TCompiled compiled = cclc::CompileLibrary(source);
    const QByteArray golden = ReadFile(Fixture(QStringLiteral("Source.ccl")));
    // On a mismatch the compiled bytes are kept in the working directory, where they can be
    // compared with the golden file; the EXPECT below still fails the test.
    if (compiled.Library != golden)
        WriteFile(QDir::current().filePath(QStringLiteral("Source.actual.ccl")), compiled.Library);
    EXPECT_EQ(compiled.Library, golden);

    // The descriptions installed in windows-1251 with CR LF.
    ASSERT_EQ(compiled.Hats.size(), 3u);
    // The source files are UTF-8, but the installed descriptions are single-byte text with CR LF,
    // so the expected value is converted and compared byte for byte.
    EXPECT_EQ(compiled.Hats.at(QStringLiteral("TestHeads.htf")),
              UnicodeToAnsi(QStringLiteral("[Fields]\r\nCount=2\r\nItem0=TYPE,N,4\r\nItem1=H,N,8,3\r\n")));
    EXPECT_EQ(compiled.Hats.at(QStringLiteral("TestSections.htf")),
              UnicodeToAnsi(QStringLiteral("[Fields]\r\nCount=3\r\nItem0=MARK,C,12\r\nItem1=LEN,N,8,2\r\n"
                                           "Item2=CNT,N,6\r\n\r\n[Columns]\r\nCount=3\r\n"
                                           "Item0=MARK,12,0,0,Марка\r\nItem1=LEN,8,0,0,Длина, м\r\n"
                                           "Item2=CNT,6,0,0,Кол-во\r\n")));

    QTemporaryDir hats;
    // Must come before the dump: the library names a table's description by its file name, and the
    // dumper takes the field layout from this folder.
    InstallHats(compiled, hats.path());
    const cclc::TSourceFiles dumped = cclc::DumpLibrary(compiled.Library, hats.path());
    ExpectSameFiles(dumped, FilesBelow(source));

    // The dump, written out, compiles to the same library.
    QTemporaryDir out;
    // A subfolder that does not exist yet, not the temporary folder itself; the command line test
    // below shows that a dump into an existing folder is refused.
    const QString dumpDir = out.filePath(QStringLiteral("dump"));
    cclc::WriteSourceFiles(dumped, dumpDir);
    EXPECT_EQ(cclc::CompileLibrary(dumpDir).Library, golden);
}

TEST(LibrarySourceTest, GoldenLibraryReadsAsItsSourceSays) {
    // The loader needs a class for each construction GUID in the stream. The factory passes the
    // GUID on, so both kinds load as the same test class and still report their own.
    RegisterCulvertConstruction(culvertguids::BoxCulvertConstruction,
                                [](const QUuid& g) { return std::make_unique<TKeepGuidConstruction>(g); });
    RegisterCulvertConstruction(culvertguids::RoundCulvertConstruction,
                                [](const QUuid& g) { return std::make_unique<TKeepGuidConstruction>(g); });
    TCulvertConstructions root;
    TMemoryIStream stream(ReadFile(Fixture(QStringLiteral("Source.ccl"))));
    root.LoadFromStream(stream);
    // Unregistered straight after the load and before the first ASSERT, which would otherwise
    // leave the test with these factories still in place for later ones. The loaded nodes do not
    // need them any more.
    UnregisterCulvertConstruction(culvertguids::BoxCulvertConstruction);
    UnregisterCulvertConstruction(culvertguids::RoundCulvertConstruction);

    ASSERT_EQ(root.Count(), 2);
    TCulvertsConstructionLibraryNode* box = root.GetChild(0);
    EXPECT_EQ(box->GetName(), QStringLiteral("Коробчатая"));
    TCulvertsConstructionLibraryNode* sections = box->GetChild(0);
    EXPECT_EQ(sections->GetCaption(), QStringLiteral("Звенья трубы,\r\n\"типовые\""));
    EXPECT_EQ(sections->GetRecordStructure(), QStringLiteral("TestSections.htf"));
    TArray* table = sections->GetTable();
    ASSERT_NE(table, nullptr);
    // The C field takes its 12 characters, a number with decimals is stored as an 8-byte double
    // and one without as a 4-byte integer: 12 + 8 + 4 = 24, the size of the buffer below.
    ASSERT_EQ(table->RecSize(), 12 + 8 + 4);
    ASSERT_EQ(table->RowCount(), 4);
    std::vector<uint8_t> rec(24);
    table->GetRecord(0, rec.data());
    // Text in a record is code page 866 and blank-padded to the field's width: 8 characters of
    // mark and 4 blanks make the 12 bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rec.data()), 12),
              UnicodeToOem(QStringLiteral("ЗК-1х1.5    ")));
    // Numbers are little-endian and packed without alignment: the double starts right after the
    // text at 12, the integer at 12 + 8 = 20.
    EXPECT_EQ(qFromLittleEndian<double>(rec.data() + 12), 1.5);
    EXPECT_EQ(qFromLittleEndian<int32_t>(rec.data() + 20), 2);
    table->GetRecord(2, rec.data());
    // A text that itself begins with # must arrive as text; unquoted in rows.csv, the # would
    // start a hexadecimal cell.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(rec.data()), 12), QByteArray("#1          "));
    table->GetRecord(3, rec.data());
    // The largest 32-bit value guards against an integer column that passes through a narrower or
    // less exact type.
    EXPECT_EQ(qFromLittleEndian<int32_t>(rec.data() + 20), std::numeric_limits<int32_t>::max());
    // Compared by pointer: this child answers with the very table of its parent, not with a copy.
    EXPECT_EQ(sections->GetChild(0)->GetTable(), table);
    // The lookup does not go downwards: this node has no table to give although its own child
    // holds one with two rows.
    EXPECT_EQ(box->GetChild(1)->GetTable(), nullptr);
    EXPECT_EQ(box->GetChild(1)->GetChild(0)->GetTable()->RowCount(), 2);
}

// Builds a library in code from values that are hard to write as text, saves it with the model's
// own writer and takes those bytes as the reference. Dump and compile must reproduce them exactly,
// so anything lost in quoting, number formatting or padding shows up.
TEST(LibrarySourceTest, OddLibrariesDumpAndCompileToTheSameBytes) {
    TCulvertConstructions root;
    auto construction = std::make_unique<TKeepGuidConstruction>(culvertguids::BoxCulvertConstruction);
    // Outer blanks, a line break, a tab, quotes and a backslash each need quoting or escaping in
    // node.htf to come back unchanged.
    construction->SetName(QStringLiteral(" Name with\r\nbreaks\t\"quoted\" \\ "));
    // Half of a surrogate pair has no valid UTF-8 form, so a UTF-8 source file cannot hold it as
    // it stands.
    construction->SetCaption(QString(QChar(0xD800)) + QStringLiteral("lone surrogate"));

    // A described table with oddities: zero bytes and control characters in a C field, text that is
    // not blank-padded, a NaN, 17-digit doubles, and records longer than their fields.
    auto described = std::make_unique<TCulvertConstructionGroup>(QUuid::createUuid());
    // Characters unfit for a folder name become underscores in the dump's path (see the rows.csv
    // path below), so the true name has to be kept inside the node file.
    described->SetName(QStringLiteral("Described/with:odd*chars"));
    // The description installed below covers the first 20 bytes; the last 5 belong to no field and
    // must survive all the same.
    auto table = std::make_unique<TArray>(12 + 8 + 5, nullptr);
    // Lays one record out by hand: text at 0, double at 12, the bytes past the fields at 20. Rest
    // must hold at least 5 bytes, and the lambda refers to table, so it cannot be used once the
    // table has been moved into its node.
    const auto row = [&](const QByteArray& text, double value, const QByteArray& rest) {
        QByteArray rec(25, '\0');
        std::memcpy(rec.data(), text.constData(), size_t(std::min<qsizetype>(12, text.size())));
        qToLittleEndian<double>(value, rec.data() + 12);
        std::memcpy(rec.data() + 20, rest.constData(), 5);
        table->Add(rec.constData());
    };
    // The explicit length 12 is needed: without it the text would end at its first zero byte. 0.1
    // + 0.2 is 0.30000000000000004, which takes 17 digits to read back as the same double.
    row(QByteArray("AB\0CD       ", 12), 0.1 + 0.2, QByteArray("\1\2\3\4\5", 5));
    row(QByteArray("AB\tC        ", 12), std::numeric_limits<double>::quiet_NaN(), QByteArray(5, '\0'));
    // Padded with zeros where blanks are usual, and with the next double after 1, which a shorter
    // number format would round to 1.
    row(QByteArray("ABC\0\0\0\0\0\0\0\0\0", 12), 1.0000000000000002, QByteArray(5, 'x'));
    // Leading blanks, a comma and quotes force a quoted cell, and negative zero differs from zero
    // only in its sign bit, which a comparison by value would miss.
    row(QByteArray("  lead,\"q\"  ", 12), -0.0, QByteArray(5, ' '));
    // 5e-324 is the smallest positive double; losing any precision on the way would turn it into
    // zero.
    row(QByteArray("#hash       ", 12), 5e-324, QByteArray(5, '\xff'));
    described->SetTable(std::move(table));
    described->SetRecordStructure(QStringLiteral("Odd.htf"));
    construction->AddChild(std::move(described));

    // A table without description, one with an empty Structure and an empty table.
    auto raw = std::make_unique<TCulvertConstructionGroup>(QUuid::createUuid());
    auto rawTable = std::make_unique<TArray>(3, nullptr);
    rawTable->Add("\0\1\2");
    raw->SetTable(std::move(rawTable));
    // No file of this name is put in the Hats folder, so the dumper has no fields for the table
    // and can keep the rows only as raw bytes, together with the structure name.
    raw->SetRecordStructure(QStringLiteral("Nowhere.htf"));
    construction->AddChild(std::move(raw));
    auto empty = std::make_unique<TCulvertConstructionGroup>(QUuid::createUuid());
    // With no rows to measure, the record size of 7 has to be recorded in the source for itself.
    empty->SetTable(std::make_unique<TArray>(7, nullptr));
    auto item = empty->CreateChildForGUID(culvertguids::Item);
    item->SetRecordStructure(QStringLiteral("\"quoted\""));
    empty->AddChild(std::move(item));
    construction->AddChild(std::move(empty));
    // Below a construction the item GUID is a group's like any other.
    construction->AddChild(std::make_unique<TCulvertConstructionGroup>(culvertguids::Item));
    root.AddChild(std::move(construction));

    TMemoryIStream stream;
    root.SaveToStream(stream);
    // The reference bytes come from SaveToStream and not from the compiler, so the check below is
    // not the compiler agreeing with itself.
    const QByteArray bytes = stream.Data();

    QTemporaryDir hats;
    // The 5 decimals of V make it an 8-byte double whatever its width of 20, so T and V cover 12 +
    // 8 = 20 of the 25 bytes in a record.
    WriteFile(hats.filePath(QStringLiteral("Odd.htf")),
              UnicodeToAnsi(QStringLiteral("[Fields]\r\nCount=2\r\nItem0=T,C,12\r\nItem1=V,N,20,5\r\n")));
    const cclc::TSourceFiles files = cclc::DumpLibrary(bytes, hats.path());
    QTemporaryDir out;
    const QString dumpDir = out.filePath(QStringLiteral("dump"));
    cclc::WriteSourceFiles(files, dumpDir);
    const cclc::TCompiled again = cclc::CompileLibrary(dumpDir);
    EXPECT_EQ(again.Library, bytes);
    // The dump of the recompiled library is the same source.
    QTemporaryDir hats2;
    // This time the folder holds the descriptions the compiler made, not the one written by hand
    // above, so they too are shown to describe the same table.
    InstallHats(again, hats2.path());
    ExpectSameFiles(cclc::DumpLibrary(again.Library, hats2.path()), files);

    // The odd bytes are written as hexadecimal cells.
    const QString rows = QString::fromUtf8(
        files.at(QStringLiteral("01-Name with__breaks__quoted_ _/01-Described_with_odd_chars/rows.csv")));
    // The extra column # takes what lies past the fields, here 01 to 05. The text has a zero byte
    // inside, so all its 12 bytes are written in hexadecimal, padding included.
    EXPECT_TRUE(
        rows.startsWith(QStringLiteral("T,V,#\n#414200434420202020202020,0.30000000000000004,#0102030405\n")))
        << rows.toStdString();
    // Quotes are doubled inside a quoted cell and leading blanks are kept, while the blank padding
    // at the end is dropped, as compiling restores it. The five trailing blanks of the record are
    // bytes of no field and stay as 20 each.
    EXPECT_TRUE(rows.contains(QStringLiteral("\"  lead,\"\"q\"\"\",-0,#2020202020\n"))) << rows.toStdString();
    // The quotes are what tells this text from a hexadecimal cell.
    EXPECT_TRUE(rows.contains(QStringLiteral("\"#hash\",5e-324,#ffffffffff\n"))) << rows.toStdString();
}

TEST(LibrarySourceTest, SourceErrorsNameTheFileAndLine) {
    const QString header =
        QStringLiteral("[Node]\nKind=construction\nGuid={2CB26441-F58E-451A-AD91-EDCC49B2DE15}\n");
    const QString groupNode = QStringLiteral(
        "[Node]\nKind=group\nGuid={6A0C1E52-3B7D-4F21-9E6B-0D2C4A8F1B37}\nName=G\nStructure=T.htf\n\n"
        "[Fields]\nCount=2\nItem0=NAME,C,4\nItem1=V,N,8,2\n");
    struct Case {
        const char* What;
        QString Construction; // node.htf of the construction
        QString Group;        // node.htf of its group
        QString Rows;         // rows.csv of the group
        const char* File;     // construction or group file or rows, relative to the source
        int Line;
        const char* Text; // a part of the message
    } cases[] = {
        {"too many cells", header, groupNode, "NAME,V\nab,1\nab,1,2\n", "rows.csv", 3,
         "the row has 3 cells, the header 2"},
        {"too few cells", header, groupNode, "NAME,V\nab\n", "rows.csv", 2, "the row has 1 cells"},
        {"bad number", header, groupNode, "NAME,V\nab,1\nab,1;5\n", "rows.csv", 3,
         "\"1;5\" is no number for V"},
        {"comma decimal", header, groupNode, "NAME,V\nab,\"1,5\"\n", "rows.csv", 2, "is no number for V"},
        {"long text", header, groupNode, "NAME,V\nabcde,1\n", "rows.csv", 2,
         "is longer than NAME (4 characters)"},
        {"outside cp866", header, groupNode, "NAME,V\n€,1\n", "rows.csv", 2, "outside code page 866"},
        {"header", header, groupNode, "NAME,W\nab,1\n", "rows.csv", 1, "the header must be \"NAME,V\""},
        {"bad hex", header, groupNode, "NAME,V\n#4142,1\n", "rows.csv", 2, "has 2 bytes, the field 4"},
        {"unknown kind", QStringLiteral("[Node]\nName=x\nKind=building\n"), groupNode, "NAME,V\n", "node.htf",
         3, "unknown Kind \"building\""},
        {"malformed guid", QStringLiteral("[Node]\nKind=construction\nGuid={2CB26441-F58E-451A}\n"),
         groupNode, "NAME,V\n", "node.htf", 3, "malformed GUID"},
        {"refused fields", header,
         QStringLiteral("[Node]\nKind=group\nGuid={6A0C1E52-3B7D-4F21-9E6B-0D2C4A8F1B37}\nStructure=T.htf\n\n"
                        "[Fields]\nCount=1\nItem0=A,D,8\n"),
         "A\n", "01-G/node.htf", 6, "Недопустимый тип данных \"D\""},
        {"unknown key", header + QStringLiteral("Colour=red\n"), groupNode, "NAME,V\n", "node.htf", 4,
         "unknown key \"Colour\""},
        {"group in root", QStringLiteral("[Node]\nKind=group\nGuid={2CB26441-F58E-451A-AD91-EDCC49B2DE15}\n"),
         groupNode, "NAME,V\n", "node.htf", 2, "a group cannot stand here"},
        {"unsafe structure", header,
         QString(groupNode).replace(QStringLiteral("T.htf"), QStringLiteral("../T.htf")), "NAME,V\n",
         "01-G/node.htf", 5, "a plain file name"},
        {"bad escape", header + QStringLiteral("Name=\"a\\qb\"\n"), groupNode, "NAME,V\n", "node.htf", 4,
         "unknown escape \\q"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        // A new folder for each case, so that no file of an earlier one takes part.
        QTemporaryDir dir;
        const QString construction = dir.filePath(QStringLiteral("01-C"));
        WriteFile(construction + QStringLiteral("/node.htf"), c.Construction.toUtf8());
        WriteFile(construction + QStringLiteral("/01-G/node.htf"), c.Group.toUtf8());
        WriteFile(construction + QStringLiteral("/01-G/rows.csv"), c.Rows.toUtf8());
        QString file = QString::fromUtf8(c.File);
        // The table's short form for the group's rows. The other names are used as they stand,
        // relative to the construction folder: node.htf is the construction's own, 01-G/node.htf
        // the group's.
        if (file == QLatin1String("rows.csv"))
            file = QStringLiteral("01-G/rows.csv");
        const std::string expected =
            (construction + QLatin1Char('/') + file + QStringLiteral(":%1: ").arg(c.Line)).toStdString();
        // ErrorOf turns the thrown exception into its message; a source that compiles gives "<no
        // exception>", which fails both checks below.
        const std::string error = ErrorOf([&] { cclc::CompileLibrary(dir.path()); });
        // Searching backwards from position 0 can match only at the start, so this asks whether
        // the message begins with path, line and colon.
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
        EXPECT_NE(error.find(c.Text), std::string::npos) << error;
    }
}

TEST(LibrarySourceTest, AStructureNamingAReportTemplateOrAnotherGroupsFileIsRefused) {
    const QString construction =
        QStringLiteral("[Node]\nKind=construction\nGuid={2CB26441-F58E-451A-AD91-EDCC49B2DE15}\n");
    const auto described = [](const char* guid, const QString& structure) {
        return QStringLiteral("[Node]\nKind=group\nGuid=%1\nName=G\nStructure=%2\n\n"
                              "[Fields]\nCount=1\nItem0=V,N,8,2\n")
            .arg(QLatin1String(guid), structure);
    };
    // A group without [Fields] that gives the record size instead; its rows are raw bytes under
    // the header #.
    const auto bare = [](const char* guid, const QString& structure) {
        return QStringLiteral("[Node]\nKind=group\nGuid=%1\nName=R\nStructure=%2\nRecordSize=8\n")
            .arg(QLatin1String(guid), structure);
    };
    const char* first = "{6A0C1E52-3B7D-4F21-9E6B-0D2C4A8F1B37}";
    const char* second = "{6A0C1E52-3B7D-4F21-9E6B-0D2C4A8F1B38}";
    // A structure name is refused when it is a template's, in any letter case, or when a bare
    // table names a file that another group describes, whichever of the two comes first. A bare
    // table may name a file that no group describes, and two groups with the same fields may share
    // one.
    struct Case {
        const char* What;
        QString First, Second; // node.htf of the groups 01-G and 02-G
        const char* File;      // the refused node file, empty when the source compiles
        const char* Text;
    } cases[] = {
        {"a described table on a template", described(first, "CulvertBlock.htf"), described(second, "T.htf"),
         "01-G", "Structure names \"CulvertBlock.htf\", a report template of the Hats folder"},
        {"in another case", described(first, "T.htf"), described(second, "culvertblock.HTF"), "02-G",
         "a report template"},
        {"a bare table on a template", bare(first, "CulvertBlock.htf"), described(second, "T.htf"), "01-G",
         "a report template"},
        {"a bare table on a later group's file", bare(first, "T.htf"), described(second, "T.htf"), "01-G",
         "Structure names \"T.htf\", the table description of another group"},
        {"a bare table on an earlier group's file", described(first, "T.htf"), bare(second, "T.htf"), "02-G",
         "the table description of another group"},
        {"a bare table on a file nobody describes", bare(first, "Nowhere.htf"), described(second, "T.htf"),
         "", ""},
        {"two groups sharing a description", described(first, "T.htf"), described(second, "T.htf"), "", ""},
    };
    QTemporaryDir templates;
    WriteFile(templates.filePath(QStringLiteral("CulvertBlock.htf")), "[Fields]\r\nCount=1\r\nItem0=A,C,4\r\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        QTemporaryDir dir;
        const QString root = dir.filePath(QStringLiteral("01-C"));
        WriteFile(root + QStringLiteral("/node.htf"), construction.toUtf8());
        WriteFile(root + QStringLiteral("/01-G/node.htf"), c.First.toUtf8());
        WriteFile(root + QStringLiteral("/02-G/node.htf"), c.Second.toUtf8());
        for (const char* group : {"/01-G/rows.csv", "/02-G/rows.csv"}) {
            // Character 2 of "/01-G/rows.csv" is the group's digit, which selects the node text
            // that belongs to these rows.
            const bool isBare = (group[2] == '1' ? c.First : c.Second).contains(QLatin1String("RecordSize"));
            // The rows must suit the kind of group, or the compile would fail for another reason:
            // 16 hexadecimal digits are the 8 bytes of RecordSize, and 1.5 is a value for V.
            WriteFile(root + QLatin1String(group), isBare ? "#\n#0000000000000000\n" : "V\n1.5\n");
        }
        // The second argument is the folder whose file names are reserved for templates; the other
        // tests leave it out.
        const std::string error = ErrorOf([&] { cclc::CompileLibrary(dir.path(), templates.path()); });
        if (*c.File == 0) {
            // These cases guard against refusing too much: with no error there is no position or
            // text to compare.
            EXPECT_EQ(error, "<no exception>");
            continue;
        }
        const std::string expected =
            (root + QLatin1Char('/') + QLatin1String(c.File) + QStringLiteral("/node.htf:5: ")).toStdString();
        EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
        EXPECT_NE(error.find(c.Text), std::string::npos) << error;
    }

    // The program's and the test family's libraries name no template of data/Hats.
    for (const QString& source : {SourceDir() + QStringLiteral("/data/library"),
                                  SourceDir() + QStringLiteral("/tests/culverts/testfamily/library")})
        EXPECT_EQ(ErrorOf([&] { cclc::CompileLibrary(source, SourceDir() + QStringLiteral("/data/Hats")); }),
                  "<no exception>");

    // The command line takes the templates folder as its last argument.
    QTemporaryDir out;
    WriteFile(out.filePath(QStringLiteral("src/01-C/node.htf")), construction.toUtf8());
    WriteFile(out.filePath(QStringLiteral("src/01-C/01-G/node.htf")), described(first, "CulvertBlock.htf").toUtf8());
    WriteFile(out.filePath(QStringLiteral("src/01-C/01-G/rows.csv")), "V\n1.5\n");
    QProcess cclc;
    cclc.start(QStringLiteral(CCLC_PROGRAM),
               {QStringLiteral("compile"), out.filePath(QStringLiteral("src")), out.filePath(QStringLiteral("L.ccl")),
                out.filePath(QStringLiteral("Hats")), templates.path()});
    // False when the program did not start or ran past 30 seconds; the exit code below would then
    // mean nothing, so the test stops here.
    ASSERT_TRUE(cclc.waitForFinished(30000));
    EXPECT_EQ(cclc.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(cclc.readAllStandardError()).contains(QStringLiteral("a report template")));
    // The refusal has to come before the output stage: not even the folder for the descriptions
    // may have been created.
    EXPECT_FALSE(QFileInfo::exists(out.filePath(QStringLiteral("Hats"))));
}

// Canonical means that compiling a source and dumping the result gives back the same files. An
// edit by hand that compiles but uses other quoting, number formatting or key order than the
// dumper fails here.
TEST(LibrarySourceTest, CommittedLibrarySourcesAreCanonical) {
    const QString sources[] = {SourceDir() + QStringLiteral("/data/library"),
                               SourceDir() + QStringLiteral("/tests/culverts/testfamily/library"),
                               Fixture(QStringLiteral("source"))};
    for (const QString& source : sources) {
        SCOPED_TRACE(source.toStdString());
        const cclc::TCompiled compiled = cclc::CompileLibrary(source);
        QTemporaryDir hats;
        InstallHats(compiled, hats.path());
        // The dump numbers root folders by position, while a source may leave gaps in its numbers,
        // so the helper is given the source to bring the two into line. README.md lies in a source
        // root for its readers and is not part of the library.
        ExpectSameFiles(
            librarytest::WithSourceRootNumbers(cclc::DumpLibrary(compiled.Library, hats.path()), source),
            FilesBelow(source, {QStringLiteral("README.md")}));
    }
}

TEST(LibrarySourceTest, TheInstallationLibraryHoldsTheRoundPipes) {
    const QString source = SourceDir() + QStringLiteral("/data/library");
    const cclc::TCompiled compiled = cclc::CompileLibrary(source);
    // The root holds one construction per construction folder of the source, whichever families they are.
    const qsizetype constructions = librarytest::ConstructionFolders(source).size();
    // At least the 3 + 9 + 1 = 13 round pipes that are looked up one by one below; other families
    // may add to the number.
    EXPECT_GE(constructions, 13);
    // The last four of these bytes are filled with the construction count, little-endian, so the
    // expected block follows the source: 13 constructions would give 0d 00 00 00.
    QByteArray counts = Hex("03 00 00 00 00 00 00 00");
    qToLittleEndian<int32_t>(int32_t(constructions), counts.data() + 4);
    EXPECT_EQ(compiled.Library.left(10), Hex("56 54 43 43 4c 46 03 00 00 00"));
    EXPECT_EQ(compiled.Library.mid(128, 8), counts);
    EXPECT_FALSE(compiled.Hats.empty());
    // The build's own copy, made by the compiler at build time, is the same and loads with the classes
    // the program registers, each kind as its own.
    const QByteArray built = ReadFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
    EXPECT_EQ(built, compiled.Library);
    RegisterCulvertFamilies();
    TCulvertConstructions root;
    const bool loaded =
        root.LoadFromFile(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
    // The result of the load is kept in a variable so that the classes are unregistered before the
    // ASSERT can end the test.
    UnregisterCulvertFamilies();
    ASSERT_TRUE(loaded);
    ASSERT_EQ(root.Count(), constructions);
    // The round pipes lie together, in their order, wherever the other families put theirs.
    int32_t first = 0;
    // Stops at Count when no such construction exists; the ASSERT_LE after it then fails before
    // any child is fetched past the end.
    while (first < root.Count() &&
           root.GetChild(first)->GetClassGUID() != culvertguids::RoundCulvertConstruction)
        ++first;
    ASSERT_LE(first + 13, root.Count());
    const QUuid kinds[3] = {culvertguids::RoundCulvertConstruction,
                            culvertguids::RoundCulvertConstructionRailway,
                            culvertguids::RoundCulvertConstruction2175};
    for (int32_t i = 0; i < 3; ++i) {
        // The cast gives null when the loader made a node of some other class, so this checks the
        // registered factory as well as the stored GUID.
        const auto* construction = dynamic_cast<const TRoundCulvertConstruction*>(root.GetChild(first + i));
        ASSERT_NE(construction, nullptr) << i;
        EXPECT_EQ(construction->GetClassGUID(), kinds[i]);
        // The three kinds share one class and are told apart by these two flags: neither for the
        // first, rail for the second, 2175 for the third.
        EXPECT_EQ(construction->IsRail(), i == 1);
        EXPECT_EQ(construction->Is2175(), i == 2);
    }
    // Then the nine long-length kinds.
    for (int32_t i = 0; i < 9; ++i) {
        // Places first + 3 to first + 11, after the three kinds above; the GUID check then fixes
        // the order within the nine.
        const auto* construction =
            dynamic_cast<const TLongLengthRoundCulvertConstruction*>(root.GetChild(first + 3 + i));
        ASSERT_NE(construction, nullptr) << i;
        EXPECT_EQ(construction->GetClassGUID(), culvertguids::LongLengthRoundCulvertConstructions[i]);
    }
    // Then the pipe without foundation.
    EXPECT_NE(dynamic_cast<const TUnfoundationRoundCulvertConstruction*>(root.GetChild(first + 12)), nullptr);
}

TEST(LibrarySourceTest, CommandLineWritesNothingForBadInput) {
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("Out.ccl"));
    const QString hats = dir.filePath(QStringLiteral("Hats"));
    // Known content in the output file makes it visible if the failing run touches it.
    WriteFile(out, "previous");
    const QString bad = dir.filePath(QStringLiteral("bad"));
    WriteFile(bad + QStringLiteral("/01-C/node.htf"), "[Node]\nKind=construction\nGuid=nonsense\n");

    QProcess cclc;
    // The templates folder, the optional last argument, is left out here.
    cclc.start(QStringLiteral(CCLC_PROGRAM), {QStringLiteral("compile"), bad, out, hats});
    ASSERT_TRUE(cclc.waitForFinished(30000));
    EXPECT_EQ(cclc.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(cclc.readAllStandardError()).contains(bad + QStringLiteral("/01-C/node.htf:3: ")));
    // A failed compile must leave both outputs as they were: the old library intact and no
    // descriptions folder.
    EXPECT_EQ(ReadFile(out), QByteArray("previous"));
    EXPECT_FALSE(QFileInfo::exists(hats));

    // A good source replaces the output, and its dump goes into a new folder only.
    cclc.start(QStringLiteral(CCLC_PROGRAM),
               {QStringLiteral("compile"), Fixture(QStringLiteral("source")), out, hats});
    // The same QProcess is started again for each run, which it allows once the run before has
    // finished; each wait therefore has to succeed before the next start.
    ASSERT_TRUE(cclc.waitForFinished(30000));
    EXPECT_EQ(cclc.exitCode(), 0) << cclc.readAllStandardError().toStdString();
    EXPECT_EQ(ReadFile(out), ReadFile(Fixture(QStringLiteral("Source.ccl"))));
    EXPECT_TRUE(QFileInfo::exists(hats + QStringLiteral("/TestSections.htf")));

    const QString dumpDir = dir.filePath(QStringLiteral("dump"));
    cclc.start(QStringLiteral(CCLC_PROGRAM), {QStringLiteral("dump"), out, hats, dumpDir});
    ASSERT_TRUE(cclc.waitForFinished(30000));
    EXPECT_EQ(cclc.exitCode(), 0) << cclc.readAllStandardError().toStdString();
    // Compared directly, with no renumbering: the fixture's root folders already carry the numbers
    // that the dumper gives.
    ExpectSameFiles(FilesBelow(dumpDir), FilesBelow(Fixture(QStringLiteral("source"))));
    cclc.start(QStringLiteral(CCLC_PROGRAM), {QStringLiteral("dump"), out, hats, dumpDir});
    ASSERT_TRUE(cclc.waitForFinished(30000));
    // The same command fails the second time because its target folder now exists, so a dump
    // cannot overwrite or mix with files that are already there.
    EXPECT_EQ(cclc.exitCode(), 1);
}
