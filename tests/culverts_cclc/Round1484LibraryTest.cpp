// The round pipes of series 1484 in the installation's library source (data/library, folder 20): their
// folder compiles on its own, is canonical and is what its generator writes, is part of the library the
// build compiles and installs, loads with a construction registered for its GUID,
// and holds every row the variants look up on their paths, with the record sizes they read, block marks
// the block table and the 3D models' catalogue know, and head sizes the drawings can draw.
#include "LibraryFolders.h"
#include "LibraryRow.h"

#include "cclc/LibrarySource.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLib.h"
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
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

QString SourceFile(const QString& relative) {
    return qEnvironmentVariable("VELTA_SOURCE_DIR") + QLatin1Char('/') + relative;
}
QString InstalledSource() {
    return SourceFile(QStringLiteral("data/library"));
}
const QString BuiltLibrary = QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl");
const QUuid Guid = culvertguids::RoundCulvertConstruction1484;

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The series' construction folders of the installation's library source.
QStringList OwnFolders() {
    QStringList own;
    for (const QString& folder : librarytest::ConstructionFolders(InstalledSource()))
        if (ReadFile(InstalledSource() + QLatin1Char('/') + folder + QStringLiteral("/node.htf"))
                .contains(Guid.toString(QUuid::WithBraces).toUpper().toUtf8()))
            own << folder;
    return own;
}

std::map<QString, QByteArray> FilesBelow(const QString& dir) {
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(dir).relativeFilePath(path)] = ReadFile(path);
    }
    return files;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

// A library source root holding a copy of the series' folders alone, made once.
QString OwnSource() {
    static QTemporaryDir dir;
    static const bool made = [] {
        for (const QString& folder : OwnFolders())
            for (const auto& [path, bytes] : FilesBelow(InstalledSource() + QLatin1Char('/') + folder))
                WriteFile(dir.path() + QLatin1Char('/') + folder + QLatin1Char('/') + path, bytes);
        return true;
    }();
    (void)made;
    return dir.path();
}

// Runs the generator on Library; its exit code (-1 when it did not run).
int RunGenerator(const QString& library) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {SourceFile(QStringLiteral("scripts/make_round1484_library.py")), library});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit)
        return -1;
    return python.exitCode();
}

const QUuid Links = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid Pipes = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid Heads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid Blocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid Pitching = QUuid::fromString(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
const QUuid Slope = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
const QUuid Channel = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
const QUuid SubTable = QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
const QUuid HeadBranch[2] = {QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
                             QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}")};
const QUuid BasisBranch[4] = {QUuid::fromString(u"{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}"),
                              QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}"),
                              QUuid::fromString(u"{793F6EB4-FC69-4D6A-BC32-1851B845B600}"),
                              QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}")};
const QUuid PitchingType[4] = {QUuid::fromString(u"{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}"),
                               QUuid::fromString(u"{C0AFDD60-5F86-4986-A98A-3115624EE893}"),
                               QUuid::fromString(u"{2308F53B-D586-416B-A1B7-B9A5A1F1177C}"),
                               QUuid::fromString(u"{F84FE508-95EE-40A4-80E4-61BDBD400B2A}")};
const QUuid Cohesion[2] = {QUuid::fromString(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}"),
                           QUuid::fromString(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}")};

using librarytest::TRow;

// The node down a path of children, null when one is missing.
const TNode* Walk(const TNode* node, std::initializer_list<QUuid> path) {
    for (const QUuid& guid : path)
        node = node ? node->FindChild(guid) : nullptr;
    return node;
}

// The first row of Node's table keyed by hole count and diameter whose value at 12 (the permissible fill
// or the discharge per line) is at least Required, after checking that the table's rows have Size bytes.
std::optional<TRow> Find(const TNode* node, int size, int holes, double diameter, double required = 0) {
    if (!node || !node->GetTable()) {
        ADD_FAILURE() << "no node or no table";
        return std::nullopt;
    }
    const TArray* table = node->GetTable();
    if (table->RecSize() != size) {
        ADD_FAILURE() << node->GetName().toStdString() << ": rows of " << table->RecSize() << " bytes, not "
                      << size;
        return std::nullopt;
    }
    TRow row{std::vector<char>(size_t(size))};
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.Bytes.data());
        if (row.Int(0) == holes && std::fabs(row.Dbl(4) - diameter) <= 0.001 &&
            row.Dbl(12) >= required - 0.001)
            return row;
    }
    ADD_FAILURE() << node->GetName().toStdString() << ": no row";
    return std::nullopt;
}

// The 3D model library's catalogue of element marks.
const std::set<QString> Catalogue = [] {
    std::set<QString> marks;
    for (int k = 14; k <= 17; ++k)
        marks.insert(QStringLiteral("ЗК%1.132").arg(k));
    for (int k = 1; k <= 2; ++k)
        for (const char* length : {"100", "300"})
            marks.insert(QStringLiteral("ЗК%1.%2").arg(k).arg(QLatin1String(length)));
    for (int k = 3; k <= 13; ++k)
        for (const char* length : {"100", "150", "200"})
            marks.insert(QStringLiteral("ЗК%1.%2").arg(k).arg(QLatin1String(length)));
    for (int k = 9; k <= 12; ++k)
        marks.insert(QStringLiteral("БЛ%1").arg(k));
    for (int k = 1; k <= 8; ++k)
        for (const char* length : {"201", "302"})
            marks.insert(QStringLiteral("БЛ%1.%2").arg(k).arg(QLatin1String(length)));
    for (int k : {3, 10, 11, 12, 13, 14, 15})
        for (const char* side : {"п", "л"})
            marks.insert(QStringLiteral("СТК%1").arg(k) + QString::fromUtf8(side));
    for (int k : {1, 2, 4, 5, 6, 7, 8, 9})
        marks.insert(QStringLiteral("СТК%1").arg(k));
    return marks;
}();

// The right and left marks a stored pair mark stands for: less its last two characters, with "п", then
// with "л".
std::vector<QString> PairMarks(const QString& mark) {
    const QString right = mark.chopped(std::min<qsizetype>(2, mark.size())) + QStringLiteral("п");
    return {right, right.chopped(1) + QStringLiteral("л")};
}

// The build's rows as the variant reads them: record sizes and the (mark, count) entries.
struct TBuild {
    const char* Name;
    QUuid Root;
    std::map<double, std::map<int, double>> Fill; // permissible fill by diameter and foundation type
    int FoundationSize;
    std::vector<int> FoundationEntries;
    int PipeSize;
    std::vector<int> PipeEntries;
};
const TBuild Builds[] = {
    {"road",
     QUuid::fromString(u"{C1291049-E4AC-4FCB-9CAA-73F3A07BB130}"),
     {{0.5, {{0, 1.1}}},
      {0.75, {{0, 2.3}}},
      {1.0, {{0, 7.0}, {1, 7.0}, {3, 7.0}}},
      {1.25, {{0, 7.0}, {1, 20.0}, {3, 20.0}}},
      {1.5, {{0, 8.0}, {1, 20.0}, {3, 20.0}}},
      {2.0, {{0, 8.0}, {1, 20.0}, {3, 20.0}}}},
     347,
     {252, 271, 290, 309, 328},
     422,
     {308, 327, 346, 365, 384, 403}},
    {"railway",
     QUuid::fromString(u"{0BD1AFFE-7A6E-40F7-AF72-E387B89EDBE0}"),
     {{1.0, {{1, 6.0}, {2, 6.0}, {3, 6.0}}},
      {1.25, {{1, 19.0}, {2, 19.0}, {3, 19.0}}},
      {1.5, {{1, 19.0}, {2, 19.0}, {3, 19.0}}},
      {2.0, {{1, 19.0}, {2, 19.0}, {3, 19.0}}}},
     406,
     {292, 311, 330, 349, 368, 387},
     410,
     {220, 239, 258, 277, 296, 315, 334, 353, 372, 391}},
};

// The head types offered: normal only below 1 m; raised only on the railway, for more than one line and
// from 2 m; otherwise both.
std::vector<int> HeadTypes(bool railway, double d, int holes) {
    if (d < 0.999)
        return {0};
    if (railway || holes != 1 || d > 1.999)
        return {1};
    return {0, 1};
}

// Where the head row of a foundation type holds the fields the variant and its drawings read.
struct THeadPlaces {
    int Spacing, FootingDepth, Setback, WallSpacing, CentreWidth, Bedding, HeadBedding;
};
const THeadPlaces HeadPlaces[4] = {
    {52, 76, 84, 108, 116, 44, 140},
    {52, 84, 92, 116, 124, 20, 20},
    {60, 92, 100, 124, 132, 20, 20},
    {60, 92, 100, 124, 132, 52, 52},
};

class TRound1484TestConstruction : public TCulvertConstruction {
public:
    QUuid GetClassGUID() const override { return Guid; }
};

class Round1484LibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every family's classes, so that the library's other constructions load as they are.
        RegisterCulvertFamilies();
        RegisterCulvertConstruction(
            Guid, [](const QUuid&) { return std::make_unique<TRound1484TestConstruction>(); });
        Library = new TCulvertConstructions;
        TMemoryIStream stream(ReadFile(BuiltLibrary));
        try {
            Library->LoadFromStream(stream);
        } catch (const Exception& e) {
            LoadError = e.Message().toStdString();
        }
        UnregisterCulvertFamilies();
        UnregisterCulvertConstruction(Guid);
    }
    static void TearDownTestSuite() {
        delete Library;
        Library = nullptr;
    }
    void SetUp() override {
        ASSERT_TRUE(LoadError.empty()) << LoadError;
        C = Library->FindChild(Guid);
        ASSERT_TRUE(C);
        const TNode* node = C->FindChild(Blocks);
        ASSERT_TRUE(node && node->GetTable() && node->GetTable()->RecSize() == 65);
        TRow row{std::vector<char>(65)};
        for (int32_t i = 0; i < node->GetTable()->RowCount(); ++i) {
            node->GetTable()->GetRecord(i, row.Bytes.data());
            // Blocks are looked up by their marks without regard to case; the size text ends in the length.
            EXPECT_TRUE(UpperMarks.insert(row.Text(0).toUpper()).second)
                << "twice: " << row.Text(0).toStdString();
            BlockMarks.insert(row.Text(0));
            SizeTexts[row.Text(0)] = row.Text(15, 20);
            EXPECT_GT(
                ParseBlockSize(CharFieldToStr(reinterpret_cast<const uint8_t*>(row.Bytes.data()) + 15, 20)),
                0.0)
                << row.Text(0).toStdString();
            EXPECT_GT(row.Dbl(45), 0.0) << row.Text(0).toStdString();
        }
    }

    // Every row of the table below Path (rows of Size bytes), walked with Each.
    void EachRow(std::initializer_list<QUuid> path, int size, const std::function<void(const TRow&)>& each) const {
        const TNode* node = Walk(C, path);
        ASSERT_TRUE(node && node->GetTable());
        ASSERT_EQ(node->GetTable()->RecSize(), size);
        TRow row{std::vector<char>(size_t(size))};
        for (int32_t i = 0; i < node->GetTable()->RowCount(); ++i) {
            node->GetTable()->GetRecord(i, row.Bytes.data());
            each(row);
        }
    }
    // The sizes (m) of a block's size text, in its order.
    std::vector<double> BlockSizes(const QString& mark) const {
        std::vector<double> sizes;
        const auto found = SizeTexts.find(mark);
        if (found == SizeTexts.end()) {
            ADD_FAILURE() << mark.toStdString() << " is no block";
            return sizes;
        }
        for (const QString& part : found->second.split(QStringLiteral("х")))
            sizes.push_back(part.toDouble() / 100);
        return sizes;
    }

    // A named mark: in the block table, and 15 characters at most of code page 866.
    void ExpectBlock(const QString& mark) const {
        EXPECT_FALSE(mark.isEmpty());
        EXPECT_LE(mark.size(), 15) << mark.toStdString();
        EXPECT_EQ(OemToUnicode(UnicodeToOem(mark)), mark) << mark.toStdString();
        EXPECT_TRUE(BlockMarks.count(mark)) << mark.toStdString() << " is no block";
    }

    static TCulvertConstructions* Library;
    static std::string LoadError;
    const TNode* C = nullptr;
    std::set<QString> BlockMarks;
    std::set<QString> UpperMarks;
    std::map<QString, QString> SizeTexts;
};

TCulvertConstructions* Round1484LibraryTest::Library = nullptr;
std::string Round1484LibraryTest::LoadError;

} // namespace

TEST(Round1484LibrarySourceTest, CompilesOnItsOwnAndIsCanonical) {
    ASSERT_EQ(OwnFolders(), QStringList{QStringLiteral("20-Круглая 1484")});
    const cclc::TCompiled compiled = cclc::CompileLibrary(OwnSource());
    QTemporaryDir hats;
    for (const auto& [name, bytes] : compiled.Hats) {
        EXPECT_TRUE(name.startsWith(QStringLiteral("Round1484"))) << name.toStdString();
        WriteFile(hats.filePath(name), bytes);
    }
    const cclc::TSourceFiles dumped =
        librarytest::WithSourceRootNumbers(cclc::DumpLibrary(compiled.Library, hats.path()), OwnSource());
    std::map<QString, QByteArray> expected(dumped.begin(), dumped.end());
    const std::map<QString, QByteArray> source = FilesBelow(OwnSource());
    EXPECT_EQ(source.size(), expected.size());
    for (const auto& [path, bytes] : source) {
        const auto found = expected.find(path);
        if (found == expected.end())
            ADD_FAILURE() << "not in the dump: " << path.toStdString();
        else
            EXPECT_EQ(QString::fromUtf8(found->second), QString::fromUtf8(bytes)) << path.toStdString();
    }
}

// The staging folder is gone: the series lies in the installation's library source, which the build
// compiles (with its table descriptions) and installs.
TEST(Round1484LibrarySourceTest, IsPartOfTheInstallation) {
    EXPECT_FALSE(QFileInfo::exists(SourceFile(QStringLiteral("data/library-round1484"))));
    EXPECT_FALSE(QDir(QStringLiteral(VELTA_BUILD_DIR "/Hats"))
                     .entryList({QStringLiteral("Round1484*.htf")}, QDir::Files)
                     .isEmpty());
}

// The generator writes the committed folder in place of an older one of its range, beside another
// family's folder that it leaves alone; a folder of its range holding another construction stops it before
// it writes anything.
TEST(Round1484LibrarySourceTest, GeneratorWritesTheCommittedFolder) {
    const std::map<QString, QByteArray> committed = FilesBelow(OwnSource());
    ASSERT_FALSE(committed.empty());
    const QString other = QStringLiteral("30-Стенд/node.htf");
    const QByteArray otherNode =
        "[Node]\nKind=construction\nGuid={6F1D1B52-3C84-4A51-9E0B-2D7A4C1E8F30}\nName=Стенд\n";
    std::map<QString, QByteArray> expected = committed;
    expected[other] = otherNode;

    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    WriteFile(library + QLatin1Char('/') + other, otherNode);
    WriteFile(library + QStringLiteral("/21-Старая/node.htf"),
              "[Node]\nKind=construction\nGuid={52087D91-75B1-48DE-8035-538E5883E298}\nName=Старая\n");
    WriteFile(library + QStringLiteral("/21-Старая/01-Звенья/node.htf"), "[Node]\nKind=group\n");
    ASSERT_EQ(RunGenerator(library), 0);
    EXPECT_EQ(FilesBelow(library), expected);
    const QString intruder = QStringLiteral("25-Чужая/node.htf");
    WriteFile(library + QLatin1Char('/') + intruder, otherNode);
    expected[intruder] = otherNode;
    EXPECT_EQ(RunGenerator(library), 1);
    EXPECT_EQ(FilesBelow(library), expected);
}

// The block rows pass unchanged into the pages' block lists, read with "CulvertBlock.htf": the block table
// lays its 65 bytes out as that file does.
TEST(Round1484LibrarySourceTest, BlockTableLaysItsRowsOutAsTheBlockLists) {
    TArray blockList(65, nullptr);
    blockList.SetRecStructure(ReadTableFields(SourceFile(QStringLiteral("data/Hats/CulvertBlock.htf"))));
    QStringList nodes;
    QDirIterator it(OwnSource(), {QStringLiteral("node.htf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (ReadFile(path).contains(Blocks.toString(QUuid::WithBraces).toUpper().toUtf8()))
            nodes << path;
    }
    ASSERT_EQ(nodes.size(), 1);
    TArray table(65, nullptr);
    table.SetRecStructure(ReadTableFields(nodes[0]));
    ASSERT_EQ(table.FieldCount(), blockList.FieldCount());
    for (int32_t f = 0; f < blockList.FieldCount(); ++f) {
        const TFieldDesc &a = blockList.GetField(f), &b = table.GetField(f);
        EXPECT_TRUE(a.Name == b.Name && a.FieldType == b.FieldType && a.Size == b.Size &&
                    a.Offset == b.Offset &&
                    (a.FieldType == QLatin1Char('C') || (a.Decimals > 0) == (b.Decimals > 0)))
            << a.Name.toStdString();
    }
}

TEST_F(Round1484LibraryTest, LoadsOneConstructionWithItsOwnTableDescriptions) {
    int32_t own = 0;
    for (int32_t i = 0; i < Library->Count(); ++i)
        own += Library->GetChild(i)->GetClassGUID() == Guid ? 1 : 0;
    ASSERT_EQ(own, 1);
    EXPECT_TRUE(dynamic_cast<const TRound1484TestConstruction*>(C));
    int tables = 0;
    std::function<void(const TNode&)> expectOwnTables = [&](const TNode& node) {
        if (!node.GetRecordStructure().isEmpty()) {
            ++tables;
            EXPECT_TRUE(node.GetRecordStructure().startsWith(QStringLiteral("Round1484")))
                << node.GetRecordStructure().toStdString();
        }
        for (int32_t i = 0; i < node.Count(); ++i)
            expectOwnTables(*node.GetChild(i));
    };
    expectOwnTables(*C);
    EXPECT_GT(tables, 20);
}

// Build × foundation type × holes × diameter × head type, as the construction offers them: the foundation,
// pipe and head rows on the variant's paths, their marks, and heads the drawings can draw.
TEST_F(Round1484LibraryTest, HoldsEveryRowTheVariantLooksUp) {
    for (const TBuild& build : Builds) {
        const bool railway = QLatin1String(build.Name) == QLatin1String("railway");
        for (const auto& [d, fills] : build.Fill) {
            for (int n = 1; n <= (d < 0.6 ? 1 : 3); ++n) {
                const std::vector<int> heads = HeadTypes(railway, d, n);
                for (const auto& [basis, limit] : fills) {
                    SCOPED_TRACE(QStringLiteral("%1 D=%2 n=%3 basis=%4")
                                     .arg(QLatin1String(build.Name))
                                     .arg(d)
                                     .arg(n)
                                     .arg(basis)
                                     .toStdString());
                    const auto foundation = Find(Walk(C, {build.Root, Links, BasisBranch[basis]}),
                                                 build.FoundationSize, n, d, limit);
                    if (foundation) {
                        EXPECT_GT(foundation->Dbl(20), 0.0) << "wall";
                        for (int offset : build.FoundationEntries)
                            if (foundation->Int(offset + 15) > 0) {
                                ExpectBlock(foundation->Text(offset));
                                if (!railway) { // the 3D model file writes them
                                    EXPECT_TRUE(Catalogue.count(foundation->Text(offset)))
                                        << foundation->Text(offset).toStdString();
                                }
                            }
                    }
                    for (int head : heads) {
                        SCOPED_TRACE(head);
                        const auto row =
                            Find(Walk(C, {build.Root, Heads, HeadBranch[head], BasisBranch[basis]}),
                                 basis == 3 ? 156 : 148, n, d, limit);
                        if (!row)
                            continue;
                        const THeadPlaces& at = HeadPlaces[basis];
                        const double w = row->Dbl(20), e = row->Dbl(28), s = row->Dbl(at.Spacing);
                        const double lines = (n - 1) * s + e + 2 * w;
                        EXPECT_GT(w, 0.0);
                        EXPECT_GE(s, d + 2 * w);
                        EXPECT_GT(row->Dbl(at.Setback), 0.0);
                        EXPECT_GE(row->Dbl(at.CentreWidth), lines);
                        EXPECT_GE(row->Dbl(at.WallSpacing), lines);
                        if (head == 0) {
                            EXPECT_EQ(e, d);
                        } else {
                            EXPECT_GT(e, d);
                        }
                        const double bp = row->Dbl(at.Bedding), bh = row->Dbl(at.HeadBedding);
                        EXPECT_GT(bp, 0.0);
                        EXPECT_LT(bp, d / 2);
                        EXPECT_GT(bh, 0.0);
                        EXPECT_LT(bh, e / 2);
                        // The footing reaches below the fixed depth of the head wall's footing.
                        EXPECT_GT(row->Dbl(at.FootingDepth), 1.22);
                    }
                }
                for (int head : heads) {
                    SCOPED_TRACE(QStringLiteral("%1 pipe D=%2 n=%3 head=%4")
                                     .arg(QLatin1String(build.Name))
                                     .arg(d)
                                     .arg(n)
                                     .arg(head)
                                     .toStdString());
                    const auto pipe =
                        Find(Walk(C, {build.Root, Pipes, HeadBranch[head]}), build.PipeSize, n, d);
                    if (!pipe)
                        continue;
                    for (int offset : build.PipeEntries)
                        if (pipe->Int(offset + 15) > 0) {
                            const QString mark = pipe->Text(offset);
                            for (const QString& block : mark.endsWith(QStringLiteral("пл")) ? PairMarks(mark)
                                                                                           : std::vector{mark}) {
                                ExpectBlock(block);
                            }
                        }
                    if (railway)
                        continue;
                    // The marks the 3D model file writes: 327 of small pipes in a row stands for a pair, as
                    // the wing entries 365 and 384 do.
                    for (int offset : {308, 327, 346, 365, 384, 403}) {
                        if (pipe->Int(offset + 15) <= 0)
                            continue;
                        const QString mark = pipe->Text(offset);
                        const bool pair =
                            offset == 365 || offset == 384 || (offset == 327 && d < 0.999 && n > 1);
                        for (const QString& written : pair ? PairMarks(mark) : std::vector<QString>{mark})
                            EXPECT_TRUE(Catalogue.count(written)) << offset << ": " << written.toStdString();
                    }
                    // The marks every head draws: the portal, and the wings of large pipes.
                    EXPECT_GT(pipe->Int(327 + 15), 0);
                    EXPECT_EQ(pipe->Int(365 + 15) > 0, d > 0.999);
                    EXPECT_EQ(pipe->Int(308 + 15) > 0, head == 1) << "the raised head's link";
                }
            }
        }
    }
}

// Every row of the series' tables follows the rules data/library/README.md states for it, whether or not a
// variant's lookup reaches it: the blocks are catalogue blocks; pair entries hold pair marks whose right
// and left blocks are blocks, counting both; a small pipe's portal holds its 1:1 earth slopes beside the
// pipes; the wings are as high as their blocks, the cradles and slabs as wide as theirs; the head footing
// widens downwards to the lower footing; and the precast quantities of the works are the blocks' concrete.
TEST_F(Round1484LibraryTest, EveryRowFollowsTheSeriesRules) {
    for (const auto& [mark, size] : SizeTexts) {
        EXPECT_TRUE(Catalogue.count(mark)) << mark.toStdString() << " is no catalogue block";
    }
    auto volume = [&](const QString& mark) {
        double v = 0;
        TRow row{std::vector<char>(65)};
        const TArray* table = C->FindChild(Blocks)->GetTable();
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, row.Bytes.data());
            if (row.Text(0) == mark)
                v = row.Dbl(45);
        }
        EXPECT_GT(v, 0.0) << mark.toStdString();
        return v;
    };
    // The concrete of an entry: its count of blocks, a pair's right and left ones alike.
    auto concrete = [&](const TRow& row, int offset) {
        const int32_t count = row.Int(offset + 15);
        if (count <= 0)
            return 0.0;
        const QString mark = row.Text(offset);
        return count * volume(mark.endsWith(QStringLiteral("пл")) ? PairMarks(mark)[0] : mark);
    };
    for (const TBuild& build : Builds) {
        const bool railway = QLatin1String(build.Name) == QLatin1String("railway");
        // Pipe rows by head type and (hole count, diameter).
        std::map<std::tuple<int, int, double>, TRow> pipes;
        for (int head : railway ? std::vector{1} : std::vector{0, 1})
            EachRow({build.Root, Pipes, HeadBranch[head]}, build.PipeSize, [&](const TRow& row) {
                const int n = row.Int(0);
                const double d = row.Dbl(4);
                SCOPED_TRACE(QStringLiteral("%1 pipe D=%2 n=%3 head=%4").arg(QLatin1String(build.Name)).arg(d).arg(n).arg(head).toStdString());
                pipes.emplace(std::tuple{head, n, d}, row);
                for (int offset : build.PipeEntries) {
                    if (row.Int(offset + 15) <= 0)
                        continue;
                    const QString mark = row.Text(offset);
                    const bool wings = railway ? offset == 258 || offset == 277 : offset == 365 || offset == 384;
                    const bool pairEntry = wings || (!railway && offset == 327 && d < 0.999 && n > 1);
                    EXPECT_EQ(mark.endsWith(QStringLiteral("пл")), pairEntry) << offset << " " << mark.toStdString();
                    if (pairEntry) {
                        EXPECT_EQ(row.Int(offset + 15) % 2, 0) << "a right and a left block each";
                        for (const QString& block : PairMarks(mark))
                            ExpectBlock(block);
                    } else {
                        ExpectBlock(mark);
                    }
                }
                // Per head, the precast fields of every foundation type's works: the portal and wing
                // blocks, the head links, the block under the head links where the specification lists it.
                const int port2 = railway ? 0 : 346, hblk = railway ? 296 : 403;
                const int portal = railway ? 239 : 327, wing = railway ? 258 : 365, wing2 = railway ? 277 : 384;
                const int hlink = railway ? 220 : 308;
                const double blocks = concrete(row, portal) + (port2 ? concrete(row, port2) : 0) +
                                      concrete(row, wing) + concrete(row, wing2);
                struct TPlaces {
                    int Blocks, Links, Under;
                    std::vector<int> Zero;
                };
                const std::vector<TPlaces> places =
                    railway ? std::vector<TPlaces>{{12, 44, 60, {36, 52}}, {116, 148, 0, {140, 156, 164}}}
                            : std::vector<TPlaces>{{12, 36, 0, {44, 84}}, {108, 132, 140, {148}},
                                                   {204, 236, 0, {228, 244, 252}}};
                for (const TPlaces& at : places) {
                    EXPECT_NEAR(row.Dbl(at.Blocks), blocks, 0.0006) << at.Blocks;
                    EXPECT_NEAR(row.Dbl(at.Links), concrete(row, hlink), 0.0006) << at.Links;
                    if (at.Under) {
                        EXPECT_NEAR(row.Dbl(at.Under), concrete(row, hblk), 0.0006) << at.Under;
                    }
                    for (int zero : at.Zero) {
                        EXPECT_EQ(row.Dbl(zero), 0.0) << zero;
                    }
                }
            });
        // Foundation rows by foundation type and (hole count, diameter).
        std::map<std::tuple<int, int, double>, TRow> foundations;
        for (int basis : railway ? std::vector{1, 2, 3} : std::vector{0, 1, 3})
            EachRow({build.Root, Links, BasisBranch[basis]}, build.FoundationSize, [&](const TRow& row) {
                const int n = row.Int(0);
                const double d = row.Dbl(4);
                SCOPED_TRACE(QStringLiteral("%1 foundation D=%2 n=%3 basis=%4").arg(QLatin1String(build.Name)).arg(d).arg(n).arg(basis).toStdString());
                foundations.emplace(std::tuple{basis, n, d}, row);
                for (int offset : build.FoundationEntries)
                    if (row.Int(offset + 15) > 0)
                        ExpectBlock(row.Text(offset));
                // The links' concrete per metre of links; the blocks under the sections per metre of
                // section (the road's works multiply it by the sections' own length) or of nominal length
                // (the railway's), set by the 2.01 m sections.
                const int link = railway ? 292 : (basis == 0 ? 252 : 271);
                EXPECT_NEAR(row.Dbl(28), n * volume(row.Text(link)), 0.0006);
                auto perMetre = [&](int entry, double length) {
                    return row.Int(entry + 15) * volume(row.Text(entry)) / length;
                };
                if (!railway && basis == 1) {
                    EXPECT_NEAR(row.Dbl(124), perMetre(290, 2.01), 1e-5);
                }
                if (railway && basis == 1) {
                    EXPECT_NEAR(row.Dbl(76), perMetre(311, 2.0), 1e-5);
                }
                if (railway && basis == 2) {
                    EXPECT_NEAR(row.Dbl(156), perMetre(311, 2.0), 1e-5);
                    EXPECT_NEAR(row.Dbl(188), perMetre(330, 2.0), 1e-5);
                }
                const std::map<std::pair<bool, int>, std::vector<int>> zero = {
                    {{false, 0}, {84, 92}},  {{false, 1}, {140, 148}}, {{false, 3}, {204, 212, 220}},
                    {{true, 1}, {92, 100}},  {{true, 2}, {172, 180}},  {{true, 3}, {244, 252, 260}}};
                for (int offset : zero.at({railway, basis})) {
                    EXPECT_EQ(row.Dbl(offset), 0.0) << offset;
                }
            });
        // Head rows.
        for (int head : railway ? std::vector{1} : std::vector{0, 1})
            for (int basis : railway ? std::vector{1, 2, 3} : std::vector{0, 1, 3})
                EachRow({build.Root, Heads, HeadBranch[head], BasisBranch[basis]}, basis == 3 ? 156 : 148,
                        [&](const TRow& row) {
                    const int n = row.Int(0);
                    const double d = row.Dbl(4);
                    SCOPED_TRACE(QStringLiteral("%1 head D=%2 n=%3 head=%4 basis=%5").arg(QLatin1String(build.Name)).arg(d).arg(n).arg(head).arg(basis).toStdString());
                    const THeadPlaces& at = HeadPlaces[basis];
                    const int later = basis == 0 ? 0 : basis == 1 ? 8 : 16;
                    const double w = row.Dbl(20), e = row.Dbl(28), s = row.Dbl(at.Spacing);
                    const double lines = (n - 1) * s + e + 2 * w;
                    const double wingHeight = row.Dbl(92 + later);
                    if (d < 0.999) {
                        // The 1:1 slopes from the portal's top corners reach the ground 0.1 m outside
                        // the outer pipe lines.
                        EXPECT_GE(row.Dbl(at.WallSpacing), 2 * wingHeight + lines + 0.2 - 0.001);
                    } else {
                        const auto pipe = pipes.find(std::tuple{head, n, d});
                        ASSERT_NE(pipe, pipes.end());
                        double blocks = 0;
                        for (int offset : railway ? std::vector{258, 277} : std::vector{365, 384})
                            if (pipe->second.Int(offset + 15) > 0)
                                blocks += BlockSizes(PairMarks(pipe->second.Text(offset))[0]).back();
                        EXPECT_NEAR(wingHeight, blocks, 0.0005) << "the wings' height";
                    }
                    if (basis == 1 || basis == 2) {
                        const auto foundation = foundations.find(std::tuple{basis, n, d});
                        ASSERT_NE(foundation, foundations.end());
                        const double cradle = row.Dbl(44);
                        EXPECT_NEAR(cradle, BlockSizes(foundation->second.Text(railway ? 311 : 290)).front(), 0.0005);
                        if (head == 1) {
                            const auto pipe = pipes.find(std::tuple{head, n, d});
                            ASSERT_NE(pipe, pipes.end());
                            EXPECT_NEAR(cradle, BlockSizes(pipe->second.Text(railway ? 296 : 403)).front(), 0.0005);
                        }
                        if (basis == 2) {
                            EXPECT_NEAR(row.Dbl(52), BlockSizes(foundation->second.Text(330)).front(), 0.0005);
                        }
                    }
                    if (!railway && (basis == 1 || basis == 3) && d > 0.999) {
                        // The road head footing of the cross-section, right half, from the centre line:
                        // its top edge (half width Lc/2) at the base slab, its outer corner (Ld/2) at
                        // depth K + 0.1 − Fs, the lower footing's top corner at K, FL/2 + Hf − K out. The
                        // corner lies on the lower footing's top edge, not out beyond it: a footing, no
                        // beak; its own top edge has a width; the portal's block stays inside it.
                        const double fs = row.Dbl(132 + later), fl = row.Dbl(68 + later), hf = row.Dbl(76 + later);
                        const double wp = row.Dbl(at.WallSpacing), k = 1.22;
                        const double ld = 2 * (fs + hf - k - 0.1) + fl, lc = ld - 2 * (0.1 + k - fs);
                        EXPECT_NEAR(k + 0.1 - fs, k, 1e-9) << "the outer corner's depth";
                        EXPECT_LE(ld / 2, fl / 2 + hf - k + 1e-9);
                        EXPECT_GT(lc / 2, 0.0);
                        EXPECT_LT(wp / 2, fl / 2 + hf - k);
                    }
                });
    }
}

namespace {

constexpr double Pi = 3.14159265358979323846;

// The circular segment of height H cut off a circle of radius R.
double Segment(double r, double h) {
    return r * r * std::acos((r - h) / r) - (r - h) * std::sqrt(2 * r * h - h * h);
}

// A pit of base A x B and depth H with sides of 1:1.
double Pit(double a, double b, double h) {
    return h * (a * b + h * (a + b) + 4.0 / 3 * h * h);
}

// The variant's foundation depth below the invert (v the wall + 0.01).
double FoundationDepth(bool railway, int basis, double d, double wall) {
    const double v = wall + 0.01;
    if (railway)
        return v + (basis == 1 ? 0.35 : basis == 2 ? 0.87 : 0.8);
    if (basis == 0)
        return std::fabs(d - 0.5) < 0.001 ? 0.3 : std::fabs(d - 0.75) < 0.001 ? 0.4 : v + 0.3;
    return v + (basis == 1 ? 0.35 : 0.4);
}

} // namespace

// The quantities of every foundation row and every pipe row at the heads follow their rules (data/library/
// README.md, "Round pipes of series 1484"), worked from the cross-section: per metre of links the bedding,
// the foundation and the cast concrete under and between the links, the trench from the foundation's
// bottom to the pipes' top with sides of 1:1, its backfill and the rings' waterproofing above the bedding;
// per head its footing on its bedding, the footing pit's backfill and the faces against the fill. A filler
// value in one of them fails.
TEST_F(Round1484LibraryTest, QuantitiesFollowTheirRules) {
    auto blockVolume = [&](const QString& mark) {
        TRow row{std::vector<char>(65)};
        const TArray* table = C->FindChild(Blocks)->GetTable();
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, row.Bytes.data());
            if (row.Text(0) == mark)
                return row.Dbl(45);
        }
        ADD_FAILURE() << mark.toStdString();
        return 0.0;
    };
    // (bedding, foundation, cast concrete or 0 = none, backfill, waterproofing, excavation) by build and type.
    const std::map<std::pair<bool, int>, std::array<int, 6>> linkPlaces = {
        {{false, 0}, {52, 84, 0, 60, 68, 76}},         {{false, 1}, {100, 156, 172, 108, 116, 164}},
        {{false, 3}, {180, 228, 244, 188, 196, 236}},  {{true, 1}, {52, 108, 124, 60, 68, 116}},
        {{true, 2}, {132, 196, 212, 140, 148, 204}},   {{true, 3}, {220, 268, 284, 228, 236, 276}}};
    // (the head's excavation, cast concrete, footing, bedding, backfill, waterproofing) by build and type.
    const std::map<std::pair<bool, int>, std::array<int, 6>> headPlaces = {
        {{false, 0}, {92, 76, 68, 52, 60, 100}},       {{false, 1}, {188, 180, 172, 156, 164, 196}},
        {{false, 3}, {292, 284, 276, 260, 268, 300}},  {{true, 1}, {100, 92, 84, 68, 76, 108}},
        {{true, 2}, {100, 92, 84, 68, 76, 108}},       {{true, 3}, {204, 196, 188, 172, 180, 212}}};
    int checked = 0;
    for (const TBuild& build : Builds) {
        const bool railway = QLatin1String(build.Name) == QLatin1String("railway");
        const std::vector<int> bases = railway ? std::vector{1, 2, 3} : std::vector{0, 1, 3};
        // The spacing of the lines by diameter, from the head rows (one value whatever the head).
        std::map<double, double> spacing;
        std::map<std::tuple<int, int, int, double>, TRow> heads;
        for (int head : railway ? std::vector{1} : std::vector{0, 1})
            for (int basis : bases)
                EachRow({build.Root, Heads, HeadBranch[head], BasisBranch[basis]}, basis == 3 ? 156 : 148,
                        [&](const TRow& row) {
                            spacing[row.Dbl(4)] = row.Dbl(HeadPlaces[basis].Spacing);
                            heads.emplace(std::tuple{head, basis, row.Int(0), row.Dbl(4)}, row);
                        });
        // The places of a foundation row of the type whose value breaks its rule.
        auto linkFaults = [&](const TRow& row, int basis) {
                std::vector<int> faults;
                const int n = row.Int(0);
                const double d = row.Dbl(4), t = row.Dbl(20), r = d / 2 + t, s = spacing.at(d);
                const double depth = FoundationDepth(railway, basis, d, t), cut = Segment(r, t);
                const double filler = (n - 1) * (s * (d + t) - Pi * r * r + cut + s * 0.2 / 2);
                double base, bedding, found = 0, cast = 0, solids, waterproofing;
                if (basis == 0) {
                    const double bed = 0.2 * d;
                    base = (n - 1) * s + d;
                    bedding = depth * (base + depth) + bed * (base + 2 * depth - bed) - n * Segment(r, bed + t);
                    solids = bedding;
                    waterproofing = n * 2 * r * (Pi - std::acos(1 - (bed + t) / r));
                } else {
                    base = (n - 1) * s + 2 * r + 0.4;
                    bedding = 0.1 * base;
                    waterproofing = n * 2 * r * (Pi - std::acos(d / 2 / r));
                    if (basis == 3) {
                        found = base * ((railway ? 0.7 : 0.3) + t) - n * cut;
                        cast = filler;
                        solids = bedding + found + cast;
                    } else {
                        // Cradle blocks 2R + 0.3 wide and 0.25 thick, lower slabs 2R + 0.4 wide and 0.5
                        // thick; the cradle cast on each block to the invert and the filler down between
                        // the blocks and the slabs.
                        const double wc = 2 * r + 0.3, ws = 2 * r + 0.4;
                        const int cradle = railway ? 311 : 290;
                        EXPECT_NEAR(blockVolume(row.Text(cradle)), wc * 0.25 * 2.01, 0.0006);
                        double precast = n * blockVolume(row.Text(cradle)) / 2.01;
                        cast = n * (wc * t - cut) + filler + (n - 1) * (s - wc) * (t + 0.25);
                        if (basis == 2) {
                            EXPECT_NEAR(blockVolume(row.Text(330)), ws * 0.5 * 2.01, 0.0006);
                            precast += n * blockVolume(row.Text(330)) / 2.01;
                            cast += (n - 1) * (s - ws) * 0.52;
                        }
                        solids = bedding + precast + cast;
                    }
                }
                const double height = depth + d + t, trench = height * (base + height);
                // The excavation is the trench's part below the invert, Hb (b + Hb).
                const std::array<double, 6> expected = {bedding, found, cast, trench - solids - n * Pi * r * r,
                                                        waterproofing, depth * (base + depth)};
                const std::array<int, 6>& at = linkPlaces.at({railway, basis});
                for (size_t k = 0; k < 6; ++k)
                    if (at[k] && !(std::fabs(row.Dbl(at[k]) - expected[k]) <= 0.0015))
                        faults.push_back(at[k]);
                return faults;
        };
        for (int basis : bases)
            EachRow({build.Root, Links, BasisBranch[basis]}, build.FoundationSize, [&](const TRow& row) {
                EXPECT_EQ(linkFaults(row, basis), std::vector<int>{})
                    << build.Name << " links D=" << row.Dbl(4) << " n=" << row.Int(0) << " basis=" << basis;
                ++checked;
                // A filler foundation under the links: 1.05 m3 a metre under the road pipe of 1.0 m on
                // cradle blocks, which have no cast foundation.
                if (!railway && basis == 1 && row.Int(0) == 1 && row.Dbl(4) == 1.0) {
                    TRow filler = row;
                    const double value = 1.05;
                    std::memcpy(filler.Bytes.data() + 156, &value, 8);
                    EXPECT_EQ(linkFaults(filler, basis), std::vector<int>{156});
                }
            });
        for (int head : railway ? std::vector{1} : std::vector{0, 1})
            EachRow({build.Root, Pipes, HeadBranch[head]}, build.PipeSize, [&](const TRow& row) {
                const int n = row.Int(0);
                const double d = row.Dbl(4);
                for (int basis : bases) {
                    const auto h = heads.find(std::tuple{head, basis, n, d});
                    if (h == heads.end())
                        continue;
                    SCOPED_TRACE(QStringLiteral("%1 head D=%2 n=%3 head=%4 basis=%5").arg(QLatin1String(build.Name)).arg(d).arg(n).arg(head).arg(basis).toStdString());
                    const TRow& hr = h->second;
                    const THeadPlaces& hp = HeadPlaces[basis];
                    const double t = hr.Dbl(20), rh = hr.Dbl(28) / 2 + t;
                    const double setback = hr.Dbl(hp.Setback), across = hr.Dbl(hp.FootingDepth - 8);
                    const double depth = hr.Dbl(hp.FootingDepth), structure = hr.Dbl(hp.Setback + 16);
                    const double along = d < 0.999 ? setback + 0.15
                                                   : setback + 0.36 + (head ? 1.32 + (basis == 0 ? 0.01 : 0.03) : 0);
                    // The railway's type 2 shares type 1's head quantities, worked at type 1's depth.
                    const double hb = FoundationDepth(railway, railway && basis == 2 ? 1 : basis, d, t);
                    double footing = across * along * (depth - 0.1 - t);
                    // What of the footing the pit holds below Hb.
                    double held = across * along * std::max(0.0, depth - hb);
                    if (!railway && (basis == 1 || basis == 3) && d > 0.999) {
                        // The stepped footing the cross-section draws (its right half from the centre
                        // line: Lc/2 at Hb - 0.1, the corner Ld/2 at K + 0.1 - Fs, FL/2 + Hf - K at K =
                        // 1.22, FL/2 at Hf), over the head's length, less its 0.1 m bedding and the
                        // portal's toe, Wp wide, 0.3 m thick and 0.68 m along the pipe.
                        const double k = 1.22, fl = across, fs = hr.Dbl(140 + (basis == 3 ? 8 : 0));
                        const double ld = 2 * (fs + depth - k - 0.1) + fl, lc = ld - 2 * (0.1 + k - fs);
                        const double top = hb - 0.1, corner = 0.1 + k - fs, base = fl + 2 * (depth - k);
                        const double area = (corner - top) * (lc + ld) / 2 + (k - corner) * (ld + base) / 2 +
                                            (depth - k) * (base + fl) / 2;
                        // The part above Hb: 0.1 m of the upper part, Lc wide at its top and wider by
                        // (Ld - Lc) / (corner - top) a metre down.
                        const double above = 0.1 * (lc + (lc + 0.1 * (ld - lc) / (corner - top))) / 2;
                        footing = (area - 0.1 * fl) * along - hr.Dbl(hp.WallSpacing) * 0.3 * 0.68;
                        held = (area - above) * along;
                    } else {
                        // The block under a raised head's link stands in the footing where the
                        // specification lists it.
                        const int hblk = railway ? 296 : 403;
                        if (row.Int(hblk + 15) > 0 && (basis == 1 || (railway && basis == 2)))
                            footing -= row.Int(hblk + 15) * blockVolume(row.Text(hblk));
                    }
                    double faces = hr.Dbl(hp.WallSpacing) * structure - n * Pi * rh * rh;
                    if (d > 0.999)
                        faces += 2 * (1.2 * d + 0.3) * hr.Dbl(hp.Setback + 8);
                    // The footing's pit below the foundation's depth (the pipe's excavation digs the
                    // ground above it), filled back round what it holds.
                    const double pit = Pit(across, along, std::max(0.0, depth - hb));
                    const std::array<double, 6> expected = {pit, 0, footing, 0.1 * across * along,
                                                            pit - held, faces};
                    const std::array<int, 6>& at = headPlaces.at({railway, basis});
                    for (size_t k = 0; k < 6; ++k) {
                        EXPECT_NEAR(row.Dbl(at[k]), expected[k], 0.0015) << "at " << at[k];
                    }
                    ++checked;
                }
            });
    }
    EXPECT_GT(checked, 100);
}

// The slope and channel rows of every pitching type offered, with each head type, the endings by cohesion
// and the layer thicknesses their first value keys, at the largest discharge per line.
TEST_F(Round1484LibraryTest, HoldsThePitchingRowsOfEveryOfferedPipe) {
    const std::map<double, double> capacity = {
        {0.75, 0.81}, {1.0, 4.27}, {1.25, 6.67}, {1.5, 9.61}, {2.0, 17.08}};
    const std::map<double, double> riprap = {{1.0, 2.5}, {1.25, 3.4}, {1.5, 4.1}, {2.0, 5.4}};
    for (const auto& [d, q] : capacity) {
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(QStringLiteral("D=%1 n=%2").arg(d).arg(n).toStdString());
            for (int head : {0, 1}) {
                Find(Walk(C, {Pitching, Slope, HeadBranch[head], PitchingType[0]}), 180, n, d, q);
                Find(Walk(C, {Pitching, Slope, HeadBranch[head], PitchingType[1]}), 204, n, d, q);
                Find(Walk(C, {Pitching, Channel, HeadBranch[head], PitchingType[0]}), 196, n, d, q);
                Find(Walk(C, {Pitching, Channel, HeadBranch[head], PitchingType[1]}), 248, n, d, q);
            }
            if (riprap.count(d)) {
                Find(Walk(C, {Pitching, Slope, PitchingType[3]}), 68, n, d, riprap.at(d));
                Find(Walk(C, {Pitching, Channel, PitchingType[3]}), 84, n, d, riprap.at(d));
            }
            for (const QUuid& cohesion : Cohesion) {
                const auto ending = Find(Walk(C, {Pitching, Slope, SubTable, cohesion}), 44, n, d, q);
                if (!ending)
                    continue;
                for (int type : {0, 1}) {
                    const TNode* layers = Walk(C, {Pitching, Channel, SubTable, PitchingType[type]});
                    ASSERT_TRUE(layers && layers->GetTable() && layers->GetTable()->RecSize() == 56);
                    bool found = false;
                    TRow row{std::vector<char>(56)};
                    for (int32_t i = 0; i < layers->GetTable()->RowCount() && !found; ++i) {
                        layers->GetTable()->GetRecord(i, row.Bytes.data());
                        found = std::fabs(row.Dbl(0) - ending->Dbl(20)) <= 1e-5;
                    }
                    EXPECT_TRUE(found) << "thickness " << type << " for " << ending->Dbl(20);
                    if (found)
                        for (const std::string& fault : librarytest::EndingLayerFaults(row, type))
                            ADD_FAILURE() << fault;
                }
            }
        }
    }
}

// Every rock-fill works row against the fill row its plan and long section draw.
TEST_F(Round1484LibraryTest, RockFillWorksAreTheFillDrawn) {
    std::vector<TRow> fills, works;
    EachRow({Pitching, Slope, PitchingType[3]}, 68, [&](const TRow& row) { fills.push_back(row); });
    EachRow({Pitching, Channel, PitchingType[3]}, 84, [&](const TRow& row) { works.push_back(row); });
    ASSERT_FALSE(works.empty());
    ASSERT_EQ(works.size(), fills.size());
    for (size_t i = 0; i < works.size(); ++i)
        for (const std::string& fault : librarytest::RockFillWorksFaults(fills[i], works[i]))
            ADD_FAILURE() << fault;
}

// Road, two lines of 1.25 m on cradle blocks (type 1) under raised heads, worked by hand: FOOTLEN 5.08,
// footing depth 1.5, portal 4.68, step 0.1, wall 0.12 so Hb 0.48; the setback the wing blocks' 1.8, so the
// head 1.8 + 0.36 + 1.32 + 0.03 = 3.51 m long. The footing is 2 (0.1 + 1.5 - 1.22 - 0.1) + 5.08 = 5.64 wide
// at its step, 5.64 - 2.44 = 3.2 on top: the upper piece 0.84 · 4.42 = 3.7128 m², the lower 0.28 · 5.36 =
// 1.5008 m²; the footing (5.2136 - 0.508) · 3.51 - 4.68 · 0.3 · 0.68 = 15.562 m³ a head; its pit below Hb,
// 1.02 m deep, 1.02 (17.8308 + 1.02 · 8.59 + 4/3 · 1.0404) = 28.539 m³, and the backfill
// 28.539 - (5.2136 - 0.33452) · 3.51 = 11.414 m³.
TEST_F(Round1484LibraryTest, TheStepFootingOfTwoLinesOfOneAndAQuarterMetresWorkedByHand) {
    bool found = false;
    EachRow({Builds[0].Root, Pipes, HeadBranch[1]}, Builds[0].PipeSize, [&](const TRow& row) {
        if (row.Int(0) != 2 || row.Dbl(4) != 1.25)
            return;
        found = true;
        EXPECT_NEAR(row.Dbl(172), 15.562, 0.0015);
        EXPECT_NEAR(row.Dbl(188), 28.539, 0.0015);
        EXPECT_NEAR(row.Dbl(164), 11.414, 0.0015);
        EXPECT_NEAR(row.Dbl(156), 0.1 * 5.08 * 3.51, 0.0015);
    });
    EXPECT_TRUE(found);
}

// The worked example of the facade: a road head whose footing is 1.5 m deep, so 2.25 m under 2 m frost.
TEST_F(Round1484LibraryTest, RoadHeadsOfTheOneMetrePipeHaveFootingsOneAndAHalfMetresDeep) {
    const QUuid road = Builds[0].Root;
    for (int head : {0, 1})
        for (int basis : {0, 1, 3})
            if (const auto row = Find(Walk(C, {road, Heads, HeadBranch[head], BasisBranch[basis]}),
                                      basis == 3 ? 156 : 148, 1, 1.0)) {
                EXPECT_EQ(row->Dbl(HeadPlaces[basis].FootingDepth), 1.5) << head << " " << basis;
            }
}

namespace {

// The head sizes of a head row (data/library/README.md, "Round pipes of series 1484", "Head sizes"), with
// Lines the row of head links (n − 1)·s + mouth + 2 walls, Hb the foundation's depth below the invert and,
// for a large pipe, the wing block listed ("length x thickness x height"): the clear width between the
// wings the head links with 0.2 m either side (a small pipe's 0.1 m); a large pipe's setback the wing
// blocks' length at both head types, its portal the clear width and the two wing walls it carries, its wings spreading half
// their length, its wall's top 0.4 m above the wings; a small pipe's wall top 0.5 m above the pipe's crown
// and no spread; the footing the portal with 0.2 m either side, below the foundation and its 0.1 m layer,
// a stepped footing below the lower footing's top (1.22 m); the bedding along the head positive.
std::vector<std::string> Head1484SizeFaults(const TRow& row, int basis, double lines, double hb, bool stepped,
                                            const std::vector<double>& wing) {
    std::vector<std::string> f;
    const int later = basis == 0 ? 0 : basis == 1 ? 8 : 16;
    const double d = row.Dbl(4), w = row.Dbl(20);
    const double footLen = row.Dbl(68 + later), footDepth = row.Dbl(76 + later), setback = row.Dbl(84 + later);
    const double wings = row.Dbl(92 + later), top = row.Dbl(100 + later), portal = row.Dbl(108 + later);
    const double clear = row.Dbl(116 + later), spread = row.Dbl(124 + later), bedding = row.Dbl(60 + later);
    auto check = [&](bool ok, const char* what) {
        if (!ok)
            f.push_back(what);
    };
    auto near = [](double a, double b) { return std::fabs(a - b) <= 0.0006; };
    if (d > 0.999) {
        check(wing.size() == 3, "no wing block");
        if (wing.size() == 3) {
            // The plan draws the wings as far as the setback: the wing blocks listed span it, at a raised
            // head too (its link widens to the mouth behind the portal, its wings are the normal head's).
            check(near(setback, wing[0]), "setback is not the wing blocks' length");
            check(near(portal, clear + 2 * wing[1]), "portal is not the clear width and its two wing walls");
        }
        check(near(clear, lines + 0.4), "clear width is not the head links with 0.2 m either side");
        check(near(spread, 0.5 * setback), "wing spread is not half the setback");
        check(near(top, wings + 0.4), "wall top is not 0.4 m above the wings");
    } else {
        check(near(clear, lines + 0.2), "clear width is not the head links with 0.1 m either side");
        check(spread == 0, "a small pipe's wings spread");
        check(near(top, d + w + 0.5), "wall top is not 0.5 m above the crown");
        check(setback > 0, "no setback");
    }
    check(near(footLen, portal + 0.4), "footing is not the portal with 0.2 m either side");
    check(footDepth > hb + 0.1, "footing not below the foundation and its layer");
    if (stepped)
        check(footDepth > 1.22, "stepped footing not below the lower footing's top");
    check(bedding > 0, "no bedding along the head");
    return f;
}

} // namespace

// Every head row of both builds, every head and foundation type, keeps its head sizes' rules against the
// wing blocks its pipe row lists; a row worked by hand; one size off its rule at a time fails.
TEST_F(Round1484LibraryTest, HeadSizesFollowWhatTheyHoldOrClear) {
    int walked = 0;
    TRow sample{std::vector<char>(148)};
    std::vector<double> sampleWing;
    double sampleLines = 0, sampleHb = 0;
    for (const TBuild& build : Builds) {
        const bool railway = QLatin1String(build.Name) == QLatin1String("railway");
        for (int head : railway ? std::vector{1} : std::vector{0, 1}) {
            std::map<std::pair<int, double>, TRow> pipes;
            EachRow({build.Root, Pipes, HeadBranch[head]}, build.PipeSize,
                    [&](const TRow& row) { pipes.emplace(std::pair{row.Int(0), row.Dbl(4)}, row); });
            for (int basis : railway ? std::vector{1, 2, 3} : std::vector{0, 1, 3})
                EachRow({build.Root, Heads, HeadBranch[head], BasisBranch[basis]}, basis == 3 ? 156 : 148,
                        [&](const TRow& row) {
                    const int n = row.Int(0);
                    const double d = row.Dbl(4), w = row.Dbl(20);
                    const std::string where = QStringLiteral("%1 head D=%2 n=%3 head=%4 basis=%5")
                                                  .arg(QLatin1String(build.Name)).arg(d).arg(n).arg(head).arg(basis)
                                                  .toStdString();
                    const double lines = (n - 1) * row.Dbl(HeadPlaces[basis].Spacing) + row.Dbl(28) + 2 * w;
                    const double hb = FoundationDepth(railway, basis, d, w);
                    std::vector<double> wing;
                    if (d > 0.999) {
                        const auto pipe = pipes.find(std::pair{n, d});
                        ASSERT_NE(pipe, pipes.end()) << where;
                        wing = BlockSizes(PairMarks(pipe->second.Text(railway ? 258 : 365))[0]);
                        if (head == 1 && wing.size() == 3) {
                            // The upper wing blocks lie on the wings from the portal, no longer than them.
                            const std::vector<double> upper =
                                BlockSizes(PairMarks(pipe->second.Text(railway ? 277 : 384))[0]);
                            EXPECT_TRUE(upper.size() == 3 && upper[0] <= wing[0] + 0.0005) << where;
                        }
                    }
                    const bool stepped = !railway && (basis == 1 || basis == 3) && d > 0.999;
                    for (const std::string& fault : Head1484SizeFaults(row, basis, lines, hb, stepped, wing))
                        ADD_FAILURE() << where << ": " << fault;
                    if (!railway && head == 1 && basis == 1 && n == 2 && d == 1.25) {
                        sample = row;
                        sampleWing = wing;
                        sampleLines = lines;
                        sampleHb = hb;
                    }
                    ++walked;
                });
        }
    }
    EXPECT_EQ(walked, 85);

    // Road, two lines of 1.25 m at a raised head on type 1, by hand: mouth 1.5, wall 0.12, spacing 1.94;
    // head links 1.94 + 1.5 + 0.24 = 3.68 m across, clear width 4.08, the portal with two 0.3 m wing walls
    // 4.68, the footing 5.08; the setback the wing blocks' 1.2 · 1.25 + 0.3 = 1.8 (not 1.2 times the
    // mouth + 0.3 = 2.1), spreading 0.9.
    ASSERT_FALSE(sampleWing.empty());
    EXPECT_NEAR(sampleWing[0], 1.8, 1e-9);
    for (const auto& [offset, value] : std::vector<std::pair<int, double>>{
             {124, 4.08}, {116, 4.68}, {76, 5.08}, {92, 1.8}, {132, 0.9}})
        EXPECT_NEAR(sample.Dbl(offset), value, 1e-9) << offset;
    EXPECT_TRUE(Head1484SizeFaults(sample, 1, sampleLines, sampleHb, true, sampleWing).empty());
    for (int offset : {76, 84, 92, 108, 116, 124, 132}) {
        TRow bad = sample;
        const double off = offset == 84 ? -0.5 : 0.1;
        const double v = bad.Dbl(offset) + off;
        std::memcpy(bad.Bytes.data() + offset, &v, sizeof v);
        EXPECT_FALSE(Head1484SizeFaults(bad, 1, sampleLines, sampleHb, true, sampleWing).empty()) << offset;
    }
    // A raised head set back by its mouth (1.2 · 1.5 + 0.3 = 2.1, spreading 1.05) outruns the 1.8 m wing
    // blocks listed, however its spread follows.
    TRow byMouth = sample;
    for (const auto& [offset, value] : std::vector<std::pair<int, double>>{{92, 2.1}, {132, 1.05}})
        std::memcpy(byMouth.Bytes.data() + offset, &value, sizeof value);
    EXPECT_EQ(Head1484SizeFaults(byMouth, 1, sampleLines, sampleHb, true, sampleWing),
              std::vector<std::string>{"setback is not the wing blocks' length"});
}
