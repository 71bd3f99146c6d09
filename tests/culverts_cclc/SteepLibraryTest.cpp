// The library source of the round pipes on steep slopes (folders 60 and 61 of data/library): it is what
// its generator writes, compiles into the library the build made, is canonical, loads with both kinds'
// constructions, and holds every row the steep-slope variants look up, on their paths, with the record
// sizes they read, up to the fill and discharge limits, with block marks the block table knows and the
// values the drawings rely on.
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
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <optional>
#include <set>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

const char* const Folder = "data/library";
const char* const Generator = "scripts/make_steep_library.py";
const char* const Built = VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl";

QString SourcePath(const QString& relative) {
    return qEnvironmentVariable("VELTA_SOURCE_DIR") + QLatin1Char('/') + relative;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QUuid Pipes = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid Chutes = QUuid::fromString(u"{4BB3E3E7-93DB-4E0A-AB91-A1373C73546C}");
const QUuid ChuteType1 = QUuid::fromString(u"{DE08BD74-2643-4043-9881-70AEDFD8BA94}");
const QUuid Sections = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid Catalogue = QUuid::fromString(u"{1E0529F5-B762-428A-8BDA-1E8A7C518D42}");
const QUuid SubTables = QUuid::fromString(u"{48AF665D-F78D-45E6-AE54-06C79FCD232A}");
const QUuid KTable = QUuid::fromString(u"{3C006651-01A7-4016-A6BC-70302DEC71F7}");
const QUuid Walls = QUuid::fromString(u"{EC52D1AE-C107-4050-A149-65C46A5D3D6F}");
const QUuid Beds = QUuid::fromString(u"{BE4A13A8-D6FE-4CB1-B228-89703A64C132}");
const QUuid Dampeners = QUuid::fromString(u"{2F2C7304-5360-4B34-B5B3-B404989AFF88}");
const QUuid DampenerType3 = QUuid::fromString(u"{0C0D1ADE-83AF-4E2A-B913-7FFC7EF6B755}");
const QUuid Heads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid Specification = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid InletHead[2] = {QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
                            QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}")};
const std::map<int, QUuid> FoundationType = {
    {1, QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}")},
    {2, QUuid::fromString(u"{793F6EB4-FC69-4D6A-BC32-1851B845B600}")},
    {3, QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}")}};

// The constructions' own values: the diameters with their smallest fill, largest discharge and
// permissible fill heights by foundation type 1 to 3 for roads and railways.
struct TDiameter {
    double D;
    double MinFill;
    double Capacity;
    double Road[3];
    double Railway[3];
};
const TDiameter Diameters[] = {
    {1.0, 1.3, 2.2, {7.0, 6.0, 7.0}, {6.0, 19.0, 19.0}},
    {1.25, 1.55, 3.9, {8.0, 19.0, 20.0}, {7.0, 19.0, 19.0}},
    {1.5, 1.8, 6.0, {9.0, 19.0, 19.0}, {8.0, 19.0, 19.0}},
};
const double WallHeights[] = {0.6, 0.9, 1.2, 1.5};

// A walk down the tree: every step needs its child.
const TNode* Walk(const TNode* start, std::initializer_list<QUuid> path) {
    const TNode* node = start;
    for (const QUuid& guid : path)
        node = node ? node->FindChild(guid) : nullptr;
    return node;
}

using librarytest::TMatch;
using librarytest::TRow;

// Every row of Node's table, after checking that the node exists and its rows have Size bytes.
std::vector<TRow> Rows(const TNode* node, int size, const std::string& what) {
    std::vector<TRow> rows;
    if (!node) {
        ADD_FAILURE() << what << ": a node on the path is missing";
        return rows;
    }
    const TArray* table = node->GetTable();
    if (!table) {
        ADD_FAILURE() << what << ": the node " << node->GetName().toStdString() << " has no table";
        return rows;
    }
    if (table->RecSize() != size) {
        ADD_FAILURE() << what << ": rows of " << table->RecSize() << " bytes, not " << size;
        return rows;
    }
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        TRow row{std::vector<char>(size_t(size))};
        table->GetRecord(i, row.Bytes.data());
        rows.push_back(std::move(row));
    }
    return rows;
}

// The first (or, with Last, the last) row that matches.
std::optional<TRow> Find(const TNode* node, int size, const TMatch& match, const std::string& what,
                         bool last = false) {
    std::vector<TRow> rows = Rows(node, size, what);
    if (last)
        std::reverse(rows.begin(), rows.end());
    for (TRow& row : rows)
        if (match(row))
            return std::move(row);
    if (node && node->GetTable())
        ADD_FAILURE() << what << ": no row matches";
    return std::nullopt;
}

// A row keyed by the diameter at 0 and the limit at 8 reaching Required, as the lookups compare them.
TMatch Keyed(double d, double required, double tolerance) {
    return [=](const TRow& row) {
        return std::fabs(row.Dbl(0) - d) <= tolerance && row.Dbl(8) - required >= -tolerance;
    };
}

// The marks of a construction's block table, upper-cased.
std::set<QString> BlockMarks(const TNode* construction) {
    std::set<QString> marks;
    for (const TRow& row : Rows(construction->FindChild(Specification), 65, "blocks")) {
        const QString mark = row.Text(0);
        EXPECT_TRUE(marks.insert(mark.toUpper()).second) << "twice: " << mark.toStdString();
        EXPECT_GT(ParseBlockSize(row.Text(15, 20)), 0.0) << mark.toStdString();
        EXPECT_GT(row.Dbl(45), 0.0) << mark.toStdString();
        EXPECT_NEAR(row.Dbl(53), 2.5 * row.Dbl(45), 0.002) << mark.toStdString();
    }
    return marks;
}

// The block entry (15-character mark, int32 count) at Offset: a mark of 15 characters of code page 866
// in the block table, when its count is above 0 (or always, with Required). Returns whether it counts.
bool ExpectMark(const std::set<QString>& blocks, const TRow& row, int offset, const std::string& what,
                bool required = false) {
    if (row.Int(offset + 15) <= 0) {
        EXPECT_FALSE(required) << what << ": no block at " << offset;
        return false;
    }
    const QString mark = row.Text(offset);
    EXPECT_FALSE(mark.isEmpty()) << what << " at " << offset;
    EXPECT_EQ(OemToUnicode(UnicodeToOem(mark)), mark) << what;
    EXPECT_TRUE(blocks.count(mark.toUpper()))
        << what << ": " << mark.toStdString() << " at " << offset << " is no block";
    return true;
}

std::vector<int> Entries(int first, int count) {
    std::vector<int> offsets;
    for (int k = 0; k < count; ++k)
        offsets.push_back(first + 19 * k);
    return offsets;
}

// A construction class that keeps its GUID.
class TSteepTestConstruction : public TCulvertConstruction {
public:
    explicit TSteepTestConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

// Every row of every table at or below Node, in tree order.
void RowsBelow(const TNode* node, std::vector<QByteArray>& rows) {
    if (const TArray* table = node->GetTable()) {
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            QByteArray row(table->RecSize(), '\0');
            table->GetRecord(i, row.data());
            rows.push_back(row);
        }
    }
    for (int32_t i = 0; i < node->Count(); ++i)
        RowsBelow(node->GetChild(i), rows);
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

class SteepLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every family's classes, so that the other families' constructions load as they are.
        RegisterCulvertFamilies();
        for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions)
            RegisterCulvertConstruction(
                guid, [](const QUuid& g) { return std::make_unique<TSteepTestConstruction>(g); });
        Library = std::make_unique<TCulvertConstructions>();
        TMemoryIStream stream(ReadFile(QString::fromUtf8(Built)));
        try {
            Library->LoadFromStream(stream);
        } catch (const Exception& e) {
            LoadError = e.Message().toStdString();
        }
        UnregisterCulvertFamilies();
        for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions)
            UnregisterCulvertConstruction(guid);
    }
    static void TearDownTestSuite() { Library.reset(); }
    void SetUp() override { ASSERT_TRUE(LoadError.empty()) << LoadError; }

    static std::unique_ptr<TCulvertConstructions> Library;
    static std::string LoadError;
};

std::unique_ptr<TCulvertConstructions> SteepLibraryTest::Library;
std::string SteepLibraryTest::LoadError;

} // namespace

// The steep-slope folders (60 to 69) of the library source, by their names.
QStringList SteepFolders(const QString& source) {
    QStringList folders;
    for (const QString& name : librarytest::ConstructionFolders(source))
        if (name.section(QLatin1Char('-'), 0, 0).toInt() / 10 == 6)
            folders << name;
    return folders;
}

// Every file below Dir by its path relative to Dir, but those outside the steep-slope folders.
std::map<QString, QByteArray> SteepFilesBelow(const QString& dir) {
    const QStringList folders = SteepFolders(dir);
    std::map<QString, QByteArray> files;
    for (const auto& [path, bytes] : FilesBelow(dir))
        if (folders.contains(path.section(QLatin1Char('/'), 0, 0)))
            files[path] = bytes;
    return files;
}

// The steep-slope folders are what the generator writes (into a copy of the library, whose other folders
// it leaves alone), compile into the library the build made, are what the dump of that library gives back,
// and name only table descriptions of their own.
TEST_F(SteepLibraryTest, SourceIsTheGeneratorsOutputCompiledAndCanonical) {
    const QString source = SourcePath(QString::fromUtf8(Folder));
    ASSERT_EQ(SteepFolders(source).size(), 2);
    const cclc::TCompiled compiled = cclc::CompileLibrary(source);
    EXPECT_TRUE(compiled.Library == ReadFile(QString::fromUtf8(Built))) << "not the built library";

    QTemporaryDir hats;
    for (const auto& [name, bytes] : compiled.Hats) {
        QFile file(hats.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const std::map<QString, QByteArray> files = SteepFilesBelow(source);
    ASSERT_FALSE(files.empty());
    for (const auto& [path, bytes] : files) {
        for (const QByteArray& line : bytes.split('\n')) {
            if (!line.startsWith("Structure="))
                continue;
            const QString name = QString::fromUtf8(line.mid(10)).trimmed();
            EXPECT_TRUE(name.startsWith(QStringLiteral("Declivity"))) << path.toStdString();
            // The works-quantities template of the steep-slope variants keeps its own name.
            EXPECT_NE(name, QStringLiteral("DeclivityRoundCulvertEffort.htf"));
        }
    }
    const cclc::TSourceFiles dumped =
        librarytest::WithSourceRootNumbers(cclc::DumpLibrary(compiled.Library, hats.path()), source);
    std::map<QString, QByteArray> dumpedFiles;
    for (const auto& [path, bytes] : dumped)
        if (files.count(path) || path.startsWith(QStringLiteral("6")))
            dumpedFiles[path] = bytes;
    EXPECT_TRUE(dumpedFiles == files) << "the dump differs from the source";

    QTemporaryDir out;
    const std::map<QString, QByteArray> all = FilesBelow(source);
    for (const auto& [path, bytes] : all) {
        const QString full = out.filePath(path);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QProcess python;
    python.start(QStringLiteral("python3"), {SourcePath(QString::fromUtf8(Generator)), out.path()});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_TRUE(FilesBelow(out.path()) == all) << "the generator writes another source";
}

// The two kinds differ in the program and in the monolithic foundation, 0.3 m under the pipe in the first
// and 0.7 m in the second: the same rows below both but the monolithic pipe rows' foundation (32),
// backfill (72) and excavation (80), which are larger in the second.
TEST_F(SteepLibraryTest, BothKindsHoldTheSameRows) {
    const TNode* first = Library->FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]);
    const TNode* second = Library->FindChild(culvertguids::DeclivityRoundCulvertConstructions[1]);
    ASSERT_TRUE(first && second);
    std::vector<QByteArray> a, b, monolithic;
    RowsBelow(first, a);
    RowsBelow(second, b);
    RowsBelow(Walk(first, {Pipes, FoundationType.at(3)}), monolithic);
    EXPECT_FALSE(a.empty());
    ASSERT_EQ(a.size(), b.size());
    size_t differing = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i])
            continue;
        ++differing;
        ASSERT_EQ(a[i].size(), 264);
        ASSERT_EQ(b[i].size(), 264);
        for (int offset : {32, 72, 80})
            EXPECT_GT(qFromLittleEndian<double>(b[i].constData() + offset),
                      qFromLittleEndian<double>(a[i].constData() + offset));
        for (int offset : {32, 72, 80}) {
            a[i].replace(offset, 8, QByteArray(8, '\0'));
            b[i].replace(offset, 8, QByteArray(8, '\0'));
        }
        EXPECT_TRUE(a[i] == b[i]) << "row " << i;
    }
    EXPECT_EQ(differing, monolithic.size());
}

// The block table below each construction lays its 65 bytes out as "CulvertBlock.htf" does, which the
// pages' block lists and the element specification read; the chute's and the dampener's specification
// tables share its GUID with other rows and are told apart by their parent, which is no construction.
TEST_F(SteepLibraryTest, BlockTablesLayTheirRowsOutAsTheBlockListsRead) {
    TArray blockList(65, nullptr);
    blockList.SetRecStructure(ReadTableFields(SourcePath(QStringLiteral("data/Hats/CulvertBlock.htf"))));
    ASSERT_GT(blockList.FieldCount(), 0);
    int tables = 0, others = 0;
    const QString source = SourcePath(QString::fromUtf8(Folder));
    for (const QString& folder : SteepFolders(source)) {
        QDirIterator it(source + QLatin1Char('/') + folder, {QStringLiteral("node.htf")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QByteArray text = ReadFile(path);
            if (!text.contains(Specification.toString(QUuid::WithBraces).toUpper().toUtf8()))
                continue;
            const QFileInfo info(path);
            const QString parent = info.dir().absolutePath() + QStringLiteral("/../node.htf");
            if (!ReadFile(parent).contains("Kind=construction")) {
                ++others;
                continue;
            }
            ++tables;
            TArray table(65, nullptr);
            table.SetRecStructure(ReadTableFields(path));
            ASSERT_EQ(table.FieldCount(), blockList.FieldCount()) << path.toStdString();
            for (int32_t f = 0; f < blockList.FieldCount(); ++f) {
                const TFieldDesc& a = blockList.GetField(f);
                const TFieldDesc& b = table.GetField(f);
                EXPECT_TRUE(a.Name == b.Name && a.FieldType == b.FieldType && a.Size == b.Size &&
                            a.Offset == b.Offset &&
                            (a.FieldType == QLatin1Char('C') || (a.Decimals > 0) == (b.Decimals > 0)))
                    << path.toStdString() << " " << table.GetFieldName(f).toStdString();
            }
        }
    }
    EXPECT_EQ(tables, 2);
    // Per construction: the chute's specification group and the dampener's two tables.
    EXPECT_EQ(others, 6);
}

// Every lookup of a steep-slope variant, for both kinds, foundation types 1 to 3, every diameter, chute
// width and wall height offered, and fills and discharges up to the limits, on its path with the row
// size it reads; and what the drawings require of the rows found.
TEST_F(SteepLibraryTest, EveryLookupOfTheVariantsFindsItsRows) {
    for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions) {
        const TNode* c = Library->FindChild(guid);
        ASSERT_TRUE(c) << guid.toString().toStdString();
        const std::set<QString> blocks = BlockMarks(c);
        // The chute blocks the element specification adds by the wall height.
        EXPECT_TRUE(blocks.count(QStringLiteral("200")));
        EXPECT_TRUE(blocks.count(QStringLiteral("201")));
        // As high as the long section draws the chute's end block: 1.2 m, and 1.6 m above walls of 1.2 m.
        for (const TRow& row : Rows(c->FindChild(Specification), 65, "blocks")) {
            if (row.Text(0) == QStringLiteral("200")) {
                EXPECT_TRUE(row.Text(15, 20).endsWith(QStringLiteral("х120"))) << row.Text(15, 20).toStdString();
            }
            if (row.Text(0) == QStringLiteral("201")) {
                EXPECT_TRUE(row.Text(15, 20).endsWith(QStringLiteral("х160"))) << row.Text(15, 20).toStdString();
            }
        }
        const TNode* type1 = Walk(c, {Chutes, ChuteType1});
        const TNode* type3 = Walk(c, {Dampeners, DampenerType3});
        for (const TDiameter& dm : Diameters) {
            const double d = dm.D;
            // The chute widths: the diameter at a plain inlet head, 3.0 m at a raised one beside 1.5 m.
            std::vector<std::pair<double, int>> widths = {{d, 0}};
            if (d == 1.5)
                widths.push_back({3.0, 1});
            for (int basis = 1; basis <= 3; ++basis) {
                for (int roadKind : {0, 1}) {
                    const double limit = roadKind ? dm.Railway[basis - 1] : dm.Road[basis - 1];
                    for (double fill : {dm.MinFill, limit, 20.0}) {
                        const double f = std::min(fill, limit);
                        const std::string what = QStringLiteral("D=%1 basis=%2 road=%3 fill=%4")
                                                     .arg(d)
                                                     .arg(basis)
                                                     .arg(roadKind)
                                                     .arg(f)
                                                     .toStdString();
                        double wall = 0;
                        if (const auto p = Find(Walk(c, {Pipes, FoundationType.at(basis)}), 264,
                                                Keyed(d, f, 0.001), "pipe " + what)) {
                            const double t = p->Dbl(96);
                            wall = t;
                            if (d == 1.0) {
                                EXPECT_DOUBLE_EQ(t, 0.12) << what;
                            }
                            EXPECT_GT(t, 0.0) << what;
                            EXPECT_GT(p->Dbl(104), d + 2 * t) << what;
                            // The long section labels the section mark at 169; a 3.02 m section has one too.
                            ExpectMark(blocks, *p, 169, "pipe " + what, true);
                            ExpectMark(blocks, *p, 245, "pipe " + what, true);
                            for (int offset : Entries(112, 8))
                                ExpectMark(blocks, *p, offset, "pipe " + what);
                        }
                        for (const auto& [width, head] : widths) {
                            const auto ch =
                                Find(Walk(type1, {Sections, InletHead[head], FoundationType.at(basis)}), 334,
                                     Keyed(d, f, 0.00001),
                                     QStringLiteral("chute w=%1 ").arg(width).toStdString() + what);
                            if (!ch)
                                continue;
                            EXPECT_GT(ch->Dbl(80), 0.5) << what;
                            EXPECT_GT(ch->Dbl(128), 0.0) << what;
                            EXPECT_GT(ch->Dbl(96), d) << what;
                            // The cast footing reaches from its 0.1 m layer up to the pipe's outer bottom.
                            EXPECT_GT(ch->Dbl(112), 0.1 + wall) << what;
                            EXPECT_GT(wall, 0.0) << what << ": no pipe row to read the wall from";
                            int counted = 0;
                            for (int offset : {144, 182, 201, 220, 239, 258, 277, 296, 315})
                                counted += ExpectMark(blocks, *ch, offset, "chute " + what);
                            EXPECT_GT(counted, 0) << what;
                            // The haunch is a quarter of the opening (the pipe, or the raised head's
                            // 1.8 m mouth): the facade's 45-degree haunch stays outside the circle and the
                            // plan's wing lines end short of the axis.
                            const double opening = head == 0 ? d : 1.8;
                            // (Rounded to the millimetre.)
                            EXPECT_NEAR(ch->Dbl(136), 0.25 * opening, 0.0005 + 1e-9) << what;
                            EXPECT_LE(ch->Dbl(136), (1 - std::sqrt(0.5)) * opening) << what;
                            EXPECT_LT(ch->Dbl(136), opening / 2) << what;
                            // The end walls at 144 are counted as the left and right walls at 201 and
                            // 239, whose marks the facade makes of the stem.
                            const QString ends = ch->Text(144);
                            EXPECT_EQ(ch->Int(144 + 15), 0) << what;
                            ASSERT_GT(ends.size(), 4) << what;
                            const QString stem = ends.left(ends.size() - 4);
                            EXPECT_EQ(ch->Text(201), stem + QStringLiteral("Л")) << what;
                            EXPECT_EQ(ch->Text(239), stem + QStringLiteral("П")) << what;
                            EXPECT_EQ(ch->Int(201 + 15), 1) << what;
                            EXPECT_EQ(ch->Int(239 + 15), 1) << what;
                        }
                    }
                }
            }
            for (const auto& [width, head] : widths) {
                for (double q : {0.3, dm.Capacity / 2 + 0.05, dm.Capacity}) {
                    for (double gradient : {0.0, 150.0, 400.0}) {
                        const std::string what = QStringLiteral("D=%1 w=%2 q=%3 i=%4")
                                                     .arg(d)
                                                     .arg(width)
                                                     .arg(q)
                                                     .arg(gradient)
                                                     .toStdString();
                        const auto cat = Find(
                            Walk(type1, {Catalogue}), 64,
                            [&](const TRow& row) {
                                return std::fabs(row.Dbl(0) - d) < 0.001 && row.Dbl(8) > q - 0.001 &&
                                       row.Dbl(16) > gradient - 0.001 &&
                                       std::fabs(row.Dbl(24) - width) < 0.001;
                            },
                            "catalogue " + what);
                        if (!cat)
                            continue;
                        EXPECT_GT(cat->Dbl(56), 0.0) << what;
                        const double m = std::max({cat->Dbl(32), cat->Dbl(40), cat->Dbl(48)}) + 0.2;
                        std::vector<double> offered;
                        for (double h : WallHeights)
                            if (h >= m - 0.001)
                                offered.push_back(h);
                        EXPECT_FALSE(offered.empty()) << what;
                        for (double h : offered) {
                            const double key = h - 1.2 < 0.00001 ? 1.2 : 1.5;
                            const std::string wall = what + QStringLiteral(" h=%1").arg(h).toStdString();
                            Find(
                                Walk(type1, {SubTables, KTable}), 40,
                                [&](const TRow& row) {
                                    return std::fabs(row.Dbl(0) - key) < 0.001 &&
                                           std::fabs(row.Dbl(8) - width) < 0.001;
                                },
                                "K " + wall, true);
                            Find(
                                Walk(type1, {SubTables, SubTables}), 24,
                                [&](const TRow& row) {
                                    return std::fabs(row.Dbl(0) - width) < 0.001 &&
                                           std::fabs(row.Dbl(8) - h) < 0.001;
                                },
                                "G " + wall, true);
                            if (const auto w = Find(
                                    Walk(type1, {Specification, Walls}), 31,
                                    [&](const TRow& row) {
                                        return std::fabs(row.Dbl(0) - width) < 0.001 &&
                                               std::fabs(row.Dbl(8) - h) < 0.001;
                                    },
                                    "wall " + wall, true)) {
                                const QString mark = w->Text(16);
                                EXPECT_EQ(OemToUnicode(UnicodeToOem(mark)), mark) << wall;
                                EXPECT_TRUE(blocks.count(mark.toUpper()))
                                    << wall << ": " << mark.toStdString();
                            }
                        }
                        if (const auto bed = Find(
                                Walk(type1, {Specification, Beds}), 46,
                                [&](const TRow& row) { return std::fabs(row.Dbl(0) - width) < 0.001; },
                                "bed " + what, true)) {
                            ExpectMark(blocks, *bed, 8, "bed " + what);
                            ExpectMark(blocks, *bed, 27, "bed " + what);
                        }
                    }
                }
            }
            for (double q : {0.3, dm.Capacity / 2 + 0.05, dm.Capacity}) {
                const std::string what = QStringLiteral("D=%1 q=%2").arg(d).arg(q).toStdString();
                Find(Walk(type3, {SubTables}), 80, Keyed(d, q, 0.00001), "dampener " + what);
                double ld = std::nan("");
                if (const auto h =
                        Find(Walk(type3, {Heads}), 64, Keyed(d, q, 0.00001), "dampener head " + what)) {
                    ld = h->Dbl(16);
                    // At least one wall section between the outlet head's setback and the end row.
                    EXPECT_GT(h->Dbl(16), 2.16 + 1.98) << what;
                    EXPECT_GT(h->Dbl(24), h->Dbl(32)) << what;
                    EXPECT_GE(h->Dbl(32), d) << what;
                    EXPECT_GT(h->Dbl(40), 0.0) << what;
                    // The widening: the sills are cut 0.075 m short of it.
                    EXPECT_GT(h->Dbl(48), 0.075) << what;
                    EXPECT_GT(h->Dbl(56), 0.0) << what;
                }
                for (const auto& [node, last, where] :
                     {std::tuple{Walk(type3, {Specification}), false, "type 3"},
                      std::tuple{Walk(c, {Dampeners, Specification}), true, "dampeners"}}) {
                    const TMatch match = last ? TMatch([&](const TRow& row) {
                        return std::fabs(row.Dbl(0) - d) < 0.001 && row.Dbl(8) > q - 0.001;
                    })
                                              : Keyed(d, q, 0.00001);
                    const auto spec =
                        Find(node, 187, match,
                             std::string("dampener specification below ") + where + " " + what, last);
                    if (!spec)
                        continue;
                    int counted = 0;
                    for (int offset : Entries(16, 9))
                        counted += ExpectMark(blocks, *spec, offset, "dampener specification " + what);
                    EXPECT_GT(counted, 0) << what;
                    if (last || !std::isfinite(ld))
                        continue;
                    // What the drawings draw of a dampener Ld long: sills every 0.95 m on each side of the
                    // axis while they end before its end; side walls jointed every 1.98 m after the
                    // head's 2.16 m, the last piece shorter; left and right.
                    int sills = 0;
                    while (ld - 0.95 * (sills + 1) > 0.00001)
                        ++sills;
                    int full = 0;
                    while (ld - 2.16 - 1.98 * (full + 1) > 0.00001)
                        ++full;
                    const bool rest = ld - 2.16 - 1.98 * full > 0.00001;
                    EXPECT_EQ(spec->Int(92 + 15), 2 * sills) << what;
                    EXPECT_EQ(spec->Int(35 + 15), full) << what;
                    EXPECT_EQ(spec->Int(54 + 15), full) << what;
                    EXPECT_EQ(spec->Int(111 + 15), rest ? 1 : 0) << what;
                    EXPECT_EQ(spec->Int(130 + 15), rest ? 1 : 0) << what;
                    EXPECT_EQ(spec->Int(16 + 15), int(std::lround(ld))) << what;
                }
            }
        }
    }
}

// A few of the rows the lookups find, worked by hand: the pipe of 1.0 m on foundation type 1 for the
// road limit of 7.0 m, and the catalogue of its chute at the largest discharge and gradient.
TEST_F(SteepLibraryTest, WorkedRowsHold) {
    const TNode* c = Library->FindChild(culvertguids::DeclivityRoundCulvertConstructions[1]);
    ASSERT_TRUE(c);
    const auto p = Find(Walk(c, {Pipes, FoundationType.at(1)}), 264, Keyed(1.0, 7.0, 0.001), "pipe");
    ASSERT_TRUE(p);
    EXPECT_DOUBLE_EQ(p->Dbl(8), 7.0);
    // The foundation depths of the variant follow from the wall: 0.12 + 0.1 + 0.26 on type 1.
    EXPECT_NEAR(p->Dbl(96) + 0.1 + 0.26, 0.48, 1e-9);
    // On foundation type 2 a railway's fill of 7.5 m takes the row of its limit, 19.0 m.
    const auto high = Find(Walk(c, {Pipes, FoundationType.at(2)}), 264, Keyed(1.0, 7.5, 0.001), "pipe");
    ASSERT_TRUE(high);
    EXPECT_DOUBLE_EQ(high->Dbl(8), 19.0);
    const auto cat = Find(
        Walk(c, {Chutes, ChuteType1, Catalogue}), 64,
        [](const TRow& row) {
            return std::fabs(row.Dbl(0) - 1.5) < 0.001 && row.Dbl(8) > 6.0 - 0.001 &&
                   row.Dbl(16) > 400 - 0.001 && std::fabs(row.Dbl(24) - 3.0) < 0.001;
        },
        "catalogue");
    ASSERT_TRUE(cat);
    EXPECT_DOUBLE_EQ(cat->Dbl(16), 400.0);
    EXPECT_GT(cat->Dbl(56), 0.0);
}

namespace {

constexpr double Pi = std::numbers::pi;

// The faults of a row against the rules of its fields, one text each; none when it follows them all.
using TFaults = std::vector<std::string>;

void Expect(TFaults& faults, const char* field, double actual, double expected, double tolerance = 0.0015) {
    if (!(std::fabs(actual - expected) <= tolerance))
        faults.push_back(std::string(field) + " " + std::to_string(actual) + " not " + std::to_string(expected));
}

// The block volumes of a construction's block table by mark.
std::map<QString, double> BlockVolumes(const TNode* construction) {
    std::map<QString, double> volumes;
    for (const TRow& row : Rows(construction->FindChild(Specification), 65, "blocks"))
        volumes[row.Text(0)] = row.Dbl(45);
    return volumes;
}

// The concrete of the blocks a row lists at Offsets, each times its count.
double Listed(const std::map<QString, double>& volumes, const TRow& row, const std::vector<int>& offsets,
              TFaults& faults) {
    double sum = 0;
    for (int offset : offsets) {
        if (row.Int(offset + 15) <= 0)
            continue;
        const auto it = volumes.find(row.Text(offset));
        if (it == volumes.end())
            faults.push_back("no block " + row.Text(offset).toStdString());
        else
            sum += row.Int(offset + 15) * it->second;
    }
    return sum;
}

// The segment of the circle of radius R (bore D) below the invert's level beyond the straight cradle
// lines, on both sides.
double CradleSegment(double r, double d) {
    const double th = std::acos(d / 2 / r);
    return r * r * (th - std::sin(th));
}

// A pit of base A x B and depth H with sides of 1:1.
double Pit(double a, double b, double h) {
    return h * (a * b + h * (a + b) + 4.0 / 3 * h * h);
}

// The pipe row of foundation type Basis (in the second kind with Second).
TFaults PipeRowFaults(const TRow& p, int basis, bool second, const std::map<QString, double>& volumes) {
    TFaults f;
    const double d = p.Dbl(0), t = p.Dbl(96), r = d / 2 + t, b = p.Dbl(104);
    Expect(f, "foundation width", b, d + 2 * t + 0.4, 0.0005);
    // The sections: a ring, and on the precast foundations two cradle blocks, a slab 0.25 m thick whose top
    // rises from its edge to where the circle 0.01 m outside the pipe meets the invert's level.
    const double rc = r + 0.01;
    const double half = b / 2 * 0.25 + b / 2 * (t + 0.01) / 2 - CradleSegment(rc, d) / 2;
    for (const auto& [first, length] : {std::pair{112, 2.01}, std::pair{188, 3.02}}) {
        const auto ring = volumes.find(p.Text(first + 57));
        if (ring == volumes.end() || p.Int(first + 57 + 15) != 1)
            f.push_back("no section ring");
        else
            Expect(f, "ring", ring->second, Pi / 4 * ((2 * r) * (2 * r) - d * d) * length, 0.0006);
        const bool precast = basis != 3;
        if (precast != (p.Int(first + 15) == 2))
            f.push_back("cradle blocks");
        if (precast && volumes.count(p.Text(first)))
            Expect(f, "cradle block", volumes.at(p.Text(first)), half * length, 0.0006);
        Expect(f, "precast per metre", p.Dbl(16), Listed(volumes, p, Entries(first, 4), f) / length, 0.002);
    }
    const double depth = t + 0.1 + (basis == 1 ? 0.26 : basis == 2 ? 0.77 : second ? 0.7 : 0.3);
    const double body =
        basis == 1 ? 0 : basis == 2 ? 0.5 * b : b * (depth - 0.1 - t) + b * t / 2 - CradleSegment(r, d);
    Expect(f, "layer", p.Dbl(24), 0.1 * b);
    Expect(f, "foundation body", p.Dbl(32), body);
    Expect(f, "cast concrete", p.Dbl(40), 0, 0);
    Expect(f, "unread 48", p.Dbl(48), 0, 0);
    const double theta = std::acos(d / 2 / r);
    Expect(f, "coat", p.Dbl(56), r * (Pi - 2 * theta));
    Expect(f, "glued", p.Dbl(64), Pi * r);
    const double height = depth + d + t, trench = height * (b + height);
    const double cradles = p.Dbl(16) - Pi / 4 * ((2 * r) * (2 * r) - d * d);
    Expect(f, "backfill", p.Dbl(72), trench - 0.1 * b - body - cradles - Pi * r * r, 0.003);
    Expect(f, "excavation", p.Dbl(80), trench);
    Expect(f, "unread 88", p.Dbl(88), 0, 0);
    return f;
}

// The inlet head row of head type Head behind a pipe of wall T.
TFaults ChuteRowFaults(const TRow& c, int head, double t, const std::map<QString, double>& volumes) {
    TFaults f;
    const double d = c.Dbl(0), r = d / 2 + t;
    const double c80 = c.Dbl(80), c88 = c.Dbl(88), c96 = c.Dbl(96), c104 = c.Dbl(104), c112 = c.Dbl(112);
    // The head pieces: two rings of 1.0 m at a plain head, a 1.32 m piece widening to the 1.8 m mouth at
    // a raised one.
    if (head == 0) {
        Expect(f, "head pieces", c.Int(277 + 15), 2, 0);
        if (volumes.count(c.Text(277)))
            Expect(f, "head piece", volumes.at(c.Text(277)), Pi / 4 * ((2 * r) * (2 * r) - d * d), 0.0006);
    } else {
        Expect(f, "head pieces", c.Int(277 + 15), 1, 0);
    }
    Expect(f, "precast", c.Dbl(16), Listed(volumes, c, Entries(144, 9), f), 0.002);
    const double along = c80 + (head == 0 ? 0.35 + 0.01 + 1.0 + 0.01 + 1.0 : 0.35 + 0.01 + 1.32);
    const double across = c104 + 0.1, height = c112;
    Expect(f, "layer", c.Dbl(24), 0.1 * across * along);
    Expect(f, "footing", c.Dbl(32), across * along * (c112 - 0.1 - t) - Listed(volumes, c, {258}, f), 0.002);
    Expect(f, "cast concrete", c.Dbl(40), 0, 0);
    Expect(f, "unread 48", c.Dbl(48), 0, 0);
    Expect(f, "waterproofing", c.Dbl(56), 2 * c80 * c88 + c104 * c96 - Pi * r * r);
    Expect(f, "backfill", c.Dbl(64), Pit(across, along, height) - across * along * height, 0.002);
    Expect(f, "excavation", c.Dbl(72), Pit(across, along, height), 0.002);
    Expect(f, "unread 120", c.Dbl(120), 0, 0);
    return f;
}

// The dampener row with its head row H and its specification row S.
TFaults DampenerRowFaults(const TRow& dm, const TRow& h, const TRow& s, const std::map<QString, double>& volumes) {
    TFaults f;
    const double d = dm.Dbl(0), ld = h.Dbl(16), width = h.Dbl(40) + 0.6;
    const double high = std::round((0.7 + 0.03 * ld) * 1000) / 1000, height = 0.1 + 0.25 + high;
    const double footing = width * 2.16 * (h.Dbl(56) - 0.35);
    Expect(f, "cast concrete", dm.Dbl(16), 0, 0);
    Expect(f, "foundations", dm.Dbl(24), 0.1 * width * ld + footing);
    Expect(f, "precast", dm.Dbl(32), Listed(volumes, s, Entries(16, 9), f), 0.002);
    Expect(f, "unread 40", dm.Dbl(40), 0, 0);
    Expect(f, "backfill", dm.Dbl(48), Pit(width, ld, height) - width * ld * height, 0.002);
    Expect(f, "waterproofing", dm.Dbl(56), 2 * (ld - 2.16) * high + width * (1.2 * d + 0.5));
    Expect(f, "unread 64", dm.Dbl(64), 0, 0);
    Expect(f, "excavation", dm.Dbl(72), Pit(width, ld, height) + footing, 0.002);
    return f;
}

std::string Joined(const TFaults& faults) {
    std::string text;
    for (const std::string& fault : faults)
        text += fault + "; ";
    return text;
}

} // namespace

// Every installed pipe, inlet head, dampener and chute row of both kinds follows the rules of its fields
// (data/library/README.md, "Culverts on steep slopes"), and the rows of one diameter differ in their
// fill or discharge class only where their blocks do.
TEST_F(SteepLibraryTest, EveryRowFollowsTheRulesOfItsFields) {
    int checked = 0;
    for (const QUuid& guid : culvertguids::DeclivityRoundCulvertConstructions) {
        const bool second = guid == culvertguids::DeclivityRoundCulvertConstructions[1];
        const TNode* c = Library->FindChild(guid);
        ASSERT_TRUE(c);
        const std::map<QString, double> volumes = BlockVolumes(c);
        std::map<double, double> walls;
        for (const auto& [basis, node] : FoundationType) {
            std::map<double, std::vector<char>> tails;
            for (const TRow& p : Rows(Walk(c, {Pipes, node}), 264, "pipes")) {
                walls[p.Dbl(0)] = p.Dbl(96);
                EXPECT_EQ(Joined(PipeRowFaults(p, basis, second, volumes)), "")
                    << "pipe D " << p.Dbl(0) << " fill " << p.Dbl(8) << " type " << basis;
                // The same values in every fill class.
                const std::vector<char> tail(p.Bytes.begin() + 16, p.Bytes.end());
                EXPECT_EQ(tails.emplace(p.Dbl(0), tail).first->second, tail) << "pipe D " << p.Dbl(0);
                ++checked;
            }
            for (int head : {0, 1}) {
                std::map<double, std::vector<char>> heads;
                for (const TRow& ch : Rows(Walk(c, {Chutes, ChuteType1, Sections, InletHead[head], node}), 334,
                                           "inlet heads")) {
                    EXPECT_EQ(Joined(ChuteRowFaults(ch, head, walls.at(ch.Dbl(0)), volumes)), "")
                        << "inlet head D " << ch.Dbl(0) << " fill " << ch.Dbl(8) << " head " << head;
                    const std::vector<char> tail(ch.Bytes.begin() + 16, ch.Bytes.end());
                    EXPECT_EQ(heads.emplace(ch.Dbl(0), tail).first->second, tail) << "inlet head D " << ch.Dbl(0);
                    ++checked;
                }
            }
        }
        const TNode* type3 = Walk(c, {Dampeners, DampenerType3});
        const std::vector<TRow> heads = Rows(Walk(type3, {Heads}), 64, "dampener heads");
        const std::vector<TRow> specs = Rows(Walk(type3, {Specification}), 187, "dampener specification");
        for (const TRow& dm : Rows(Walk(type3, {SubTables}), 80, "dampeners")) {
            auto same = [&](const TRow& r) { return r.Dbl(0) == dm.Dbl(0) && r.Dbl(8) == dm.Dbl(8); };
            const auto h = std::find_if(heads.begin(), heads.end(), same);
            const auto s = std::find_if(specs.begin(), specs.end(), same);
            ASSERT_TRUE(h != heads.end() && s != specs.end()) << dm.Dbl(0) << " " << dm.Dbl(8);
            EXPECT_EQ(Joined(DampenerRowFaults(dm, *h, *s, volumes)), "")
                << "dampener D " << dm.Dbl(0) << " Q " << dm.Dbl(8);
            ++checked;
        }
        // The chute's cast parts: the floor between the end blocks, the upper stop 0.6 m deep and the lower
        // one as deep as the wall class, across the chute and its walls of 0.15 m; its first metre cast in
        // the wall blocks' U section, which the wall blocks have over their 2.0 m.
        for (const TRow& k : Rows(Walk(c, {Chutes, ChuteType1, SubTables, KTable}), 40, "K")) {
            const double w = k.Dbl(8);
            TFaults f;
            Expect(f, "floor", k.Dbl(16), w * 0.15);
            Expect(f, "upper stop", k.Dbl(24), (w + 0.3) * 0.4 * 0.6);
            Expect(f, "lower stop", k.Dbl(32), (w + 0.3) * 0.4 * k.Dbl(0));
            EXPECT_EQ(Joined(f), "") << "K " << k.Dbl(0) << " " << w;
            ++checked;
        }
        for (const TRow& g : Rows(Walk(c, {Chutes, ChuteType1, SubTables, SubTables}), 24, "G")) {
            const double w = g.Dbl(0), h = g.Dbl(8);
            TFaults f;
            Expect(f, "first metre", g.Dbl(16), (w + 0.3) * (h + 0.15) - w * h);
            EXPECT_EQ(Joined(f), "") << "G " << w << " " << h;
            ++checked;
        }
        for (const TRow& w : Rows(Walk(c, {Chutes, ChuteType1, Specification, Walls}), 31, "walls")) {
            TFaults f;
            const double width = w.Dbl(0), h = w.Dbl(8);
            Expect(f, "wall block", volumes.count(w.Text(16)) ? volumes.at(w.Text(16)) : -1,
                   ((width + 0.3) * (h + 0.15) - width * h) * 2.0, 0.0006);
            EXPECT_EQ(Joined(f), "") << "wall block " << width << " " << h;
        }
    }
    EXPECT_GT(checked, 100);
}

// A filler row fails the rules: the pipe of 1.0 m on the monolithic foundation with 1.38 m3 of precast
// concrete a metre (its rings hold 0.422), and a dampener of 1.0 m whose precast is 1.183 m3 (its blocks
// hold 7.224).
TEST_F(SteepLibraryTest, AFillerRowBreaksTheRules) {
    const TNode* c = Library->FindChild(culvertguids::DeclivityRoundCulvertConstructions[0]);
    ASSERT_TRUE(c);
    const std::map<QString, double> volumes = BlockVolumes(c);
    auto p = Find(Walk(c, {Pipes, FoundationType.at(3)}), 264, Keyed(1.0, 7.0, 0.001), "pipe");
    ASSERT_TRUE(p);
    EXPECT_EQ(Joined(PipeRowFaults(*p, 3, false, volumes)), "");
    // The rings of 2.01 m: pi/4 (1.24^2 - 1.0^2) 2.01 = 0.8487 m3, 0.4222 a metre.
    EXPECT_NEAR(p->Dbl(16), 0.4222, 0.0005);
    const double rate = 1.38;
    std::memcpy(p->Bytes.data() + 16, &rate, 8);
    const TFaults pipe = PipeRowFaults(*p, 3, false, volumes);
    ASSERT_FALSE(pipe.empty());
    EXPECT_EQ(pipe.front().rfind("precast per metre", 0), 0u) << Joined(pipe);

    const TNode* type3 = Walk(c, {Dampeners, DampenerType3});
    auto dm = Find(Walk(type3, {SubTables}), 80, Keyed(1.0, 1.1, 0.00001), "dampener");
    auto h = Find(Walk(type3, {Heads}), 64, Keyed(1.0, 1.1, 0.00001), "dampener head");
    auto s = Find(Walk(type3, {Specification}), 187, Keyed(1.0, 1.1, 0.00001), "dampener specification");
    ASSERT_TRUE(dm && h && s);
    EXPECT_EQ(Joined(DampenerRowFaults(*dm, *h, *s, volumes)), "");
    const double filler = 1.183;
    std::memcpy(dm->Bytes.data() + 32, &filler, 8);
    EXPECT_EQ(Joined(DampenerRowFaults(*dm, *h, *s, volumes)).rfind("precast", 0), 0u);
}
