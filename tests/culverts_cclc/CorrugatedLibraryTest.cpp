// The corrugated steel pipes' library source: the general construction and series 185, 186, 187 and 114 in
// folders 50 to 54 of data/library. They are what their generator writes, compile into the library the
// build made, are canonical, load with the five
// corrugated constructions, and hold every row the corrugated variants look up, on their paths, with the
// record sizes they read, fill and discharge limits, element marks their element tables know and the
// values their layouts and drawings divide by.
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
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

const char* const Installed = "data/library";
const char* const Generator = "scripts/make_corrugated_library.py";
const char* const BuiltInstalled = VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl";

QString SourcePath(const QString& relative) {
    return qEnvironmentVariable("VELTA_SOURCE_DIR") + QLatin1Char('/') + relative;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QUuid Guid(const char16_t* text) {
    return QUuid::fromString(QStringView(text));
}

const QUuid General = culvertguids::GofferedRoundCulvertConstructionGeneral;
const QUuid S185 = culvertguids::GofferedRoundCulvertConstruction185;
const QUuid S186 = culvertguids::GofferedRoundCulvertConstruction186;
const QUuid S187 = culvertguids::GofferedRoundCulvertConstruction187;
const QUuid S114 = culvertguids::GofferedRoundCulvertConstruction114;

const QUuid Kind[2] = {Guid(u"{DA75C4E2-A5A8-454D-B013-4FA5B98376E5}"),
                       Guid(u"{5E15D9E1-AD34-4C18-BBAA-3E9FFE5E011F}")};
const QUuid Pipes = Guid(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid Foundations = Guid(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid Heads = Guid(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid Parity[2] = {Guid(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
                         Guid(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}")};
const QUuid Sheet091 = Guid(u"{39ED6FA2-F333-4C1A-8197-879B13410331}");
const QUuid Sheet117 = Guid(u"{F159CD41-8B24-46FE-BA3C-B4F9295880DB}");
const QUuid Sheets = Guid(u"{9AB8F62D-AE94-46EC-A1F2-EA897A8E4ADE}");
const QUuid Fittings = Guid(u"{BF1F72FF-7E37-4850-82F7-F3C080EF1805}");
const QUuid Profile[4] = {
    Guid(u"{9911054A-35A5-48C0-A2E4-A4AAF109D50E}"), Guid(u"{A7BFBF68-1B0F-4277-BE2E-2D3C2D0CD960}"),
    Guid(u"{B51783F2-E0A7-41CA-A477-B89176260E03}"), Guid(u"{26A70E92-63E7-4064-9F33-C6EFFD29F45C}")};
const QUuid Pitching = Guid(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
const QUuid Slope = Guid(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
const QUuid Channel = Guid(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
const QUuid SubTable = Guid(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
const QUuid PitchingType[4] = {
    Guid(u"{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}"), Guid(u"{C0AFDD60-5F86-4986-A98A-3115624EE893}"),
    Guid(u"{2308F53B-D586-416B-A1B7-B9A5A1F1177C}"), Guid(u"{F84FE508-95EE-40A4-80E4-61BDBD400B2A}")};
const QUuid Cohesion[2] = {Guid(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}"),
                           Guid(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}")};
const QUuid Blocks = Guid(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");

using TWalk = librarytest::TTreeWalk<>;

using librarytest::Find;
using librarytest::TMatch;
using librarytest::TRow;

// A row keyed by pipe count and diameter (within 0.001), with the doubles at the offsets Limits reaching
// their values less 0.001.
TMatch Pipe(int holes, double d, std::vector<std::pair<int, double>> limits = {}) {
    return [=](const TRow& row) {
        if (row.Int(0) != holes || std::fabs(row.Dbl(4) - d) > 0.001)
            return false;
        for (const auto& [offset, value] : limits)
            if (row.Dbl(offset) < value - 0.001)
                return false;
        return true;
    };
}

// A pitching row as the channel pitching compares it: the diameter exactly, the capacity at 12 at least
// the discharge per pipe.
TMatch Exact(int holes, double d, double q) {
    return [=](const TRow& row) { return row.Int(0) == holes && row.Dbl(4) == d && row.Dbl(12) >= q; };
}

std::vector<TRow> Rows(const TNode* node) {
    std::vector<TRow> rows;
    if (const TArray* table = node ? node->GetTable() : nullptr) {
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            TRow row{std::vector<char>(size_t(table->RecSize()))};
            table->GetRecord(i, row.Bytes.data());
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

// Visits every table at or below Node with its rows, but the element table.
void TablesBelow(const TNode* node,
                 const std::function<void(const TNode*, const std::vector<TRow>&)>& visit) {
    if (!node || node->GetClassGUID() == Blocks)
        return;
    if (node->GetTable())
        visit(node, Rows(node));
    for (int32_t i = 0; i < node->Count(); ++i)
        TablesBelow(node->GetChild(i), visit);
}

// What a construction offers: the diameters of each road kind with their permissible fill heights, the
// largest discharge per pipe and the rock-fill limit of each road diameter, and the pitching types.
struct TSeries {
    const char* Name;
    QUuid Guid;
    std::vector<double> Road, RoadFill, Rail, RailFill, Capacity, Rock;
    std::vector<int> Types;
};

const TSeries Series[] = {
    {"general",
     General,
     {1.0, 1.5, 2.0, 2.5, 3.0, 3.5},
     {2.5, 10.7, 8.0, 6.7, 6.0, 5.5},
     {1.0, 1.5, 2.0, 2.5},
     {2.4, 9.9, 6.9, 5.1},
     {1.75, 5.0, 10.61, 19.63, 27.54, 30.87},
     {1.29, 4.0, 4.1, 0, 0, 0},
     {0, 1, 2, 3}},
    {"185",
     S185,
     {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 5.5, 6.0, 6.5, 7.0, 7.5},
     {2.5, 20.1, 17.6, 14.1, 12.0, 10.8, 9.9, 9.4, 9.0, 8.8, 8.7, 8.7, 8.7, 8.7},
     {1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0},
     {4.2, 21.7, 16.9, 13.3, 11.2, 9.8, 8.8, 8.0, 7.3},
     {1.75, 5.0, 10.6, 19.06, 25.73, 30.87, 35.08, 0, 0, 0, 0, 0, 0, 0},
     {1.29, 4.0, 4.1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
     {0, 1, 2, 3}},
    {"186",
     S186,
     {1.0, 1.2, 1.5, 2.0, 2.5},
     {13.2, 10.6, 8.3, 6.0, 4.7},
     {1.0, 1.2, 1.5, 2.0},
     {12.6, 10.0, 7.4, 4.4},
     {1.75, 2.76, 5.0, 10.6, 18.0},
     {1.29, 2.76, 4.0, 4.1, 0},
     {0, 1, 2, 3}},
    {"187",
     S187,
     {0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5},
     {15.2, 10.7, 16.0, 13.0, 10.2, 8.4, 7.5, 6.9, 6.1},
     {1.0, 1.2, 1.5, 1.8, 2.0, 2.2},
     {4.0, 12.4, 9.5, 7.5, 6.5, 5.7},
     {0.26, 0.84, 1.75, 2.78, 5.0, 7.73, 10.37, 13.53, 18.0},
     {0.02, 0.3, 1.0, 2.34, 3.8, 3.9, 4.0, 4.0, 0.0},
     {0, 1, 2, 3}},
    // One diameter list for both road kinds.
    {"114",
     S114,
     {0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5, 2.8, 3.0},
     {0.0, 0.0, 27.1, 21.65, 16.8, 14.05, 12.8, 11.95, 11.1, 10.55, 10.3},
     {0.5, 0.8, 1.0, 1.2, 1.5, 1.8, 2.0, 2.2, 2.5, 2.8, 3.0},
     {0.0, 0.0, 27.1, 21.65, 16.8, 14.05, 12.8, 11.95, 11.1, 10.55, 10.3},
     {0.26, 0.84, 1.75, 2.78, 5.0, 7.73, 10.37, 13.53, 18.0, 23.84, 28.32},
     {0.02, 0.3, 1.0, 2.34, 3.8, 3.9, 4.0, 4.0, 4.4, 4.6, 5.0},
     {0, 1, 3}},
};

std::string Name(const TSeries& s, const char* what, int kind, int road, int holes, double d, int end = -1,
                 int level = -1) {
    return QStringLiteral("%1 %2 kind=%3 road=%4 n=%5 D=%6 end=%7 level=%8")
        .arg(QLatin1String(s.Name), QLatin1String(what))
        .arg(kind)
        .arg(road)
        .arg(holes)
        .arg(d)
        .arg(end)
        .arg(level)
        .toStdString();
}

// A construction class that keeps its GUID.
class TCorrugatedTestConstruction : public TCulvertConstruction {
public:
    explicit TCorrugatedTestConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

class CorrugatedLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every family's classes, so that the other families' constructions of the installation's
        // library load as they are; the corrugated ones as the test construction.
        RegisterCulvertFamilies();
        for (const TSeries& s : Series)
            RegisterCulvertConstruction(
                s.Guid, [](const QUuid& g) { return std::make_unique<TCorrugatedTestConstruction>(g); });
        for (const char* built : {BuiltInstalled}) {
            auto library = std::make_unique<TCulvertConstructions>();
            TMemoryIStream stream(ReadFile(QString::fromUtf8(built)));
            try {
                library->LoadFromStream(stream);
            } catch (const Exception& e) {
                LoadError += built + (": " + e.Message().toStdString());
            }
            Libraries.push_back(std::move(library));
        }
        UnregisterCulvertFamilies();
        for (const TSeries& s : Series)
            UnregisterCulvertConstruction(s.Guid);
    }
    static void TearDownTestSuite() { Libraries.clear(); }
    void SetUp() override { ASSERT_TRUE(LoadError.empty()) << LoadError; }

    // The construction Guid in whichever library holds it (never in both).
    static const TNode* Construction(const QUuid& guid) {
        const TNode* node = nullptr;
        for (const auto& library : Libraries)
            if (const TNode* found = library->FindChild(guid)) {
                EXPECT_EQ(node, nullptr) << guid.toString().toStdString() << " in both libraries";
                node = found;
            }
        EXPECT_TRUE(node) << guid.toString().toStdString();
        return node;
    }

    // The pitching rows a variant of D reads: each channel pitching type and each slope pitching type by
    // end parity (type 3 without) reaching the largest discharge per pipe (the rock-fill limit for rock
    // fill), the slope endings by cohesion and a row of the ending's value table.
    static void ExpectPitching(const TSeries& s, const TNode* c, int holes, size_t i) {
        static const int ChannelSize[4] = {212, 336, 532, 84};
        static const int SlopeSize[4] = {180, 204, 108, 68};
        const double d = s.Road[i];
        for (int type : s.Types) {
            const double q = type == 3 ? s.Rock[i] : s.Capacity[i];
            if (q <= 0 || (s.Guid == S114 && type == 1 && d < 0.8))
                continue;
            Find(TWalk(c).Fixed(Pitching).Fixed(Channel).Fixed(PitchingType[type]), ChannelSize[type],
                 Exact(holes, d, q), Name(s, "channel", -1, -1, holes, d, -1, type));
            for (int parity : {0, 1}) {
                TWalk walk = TWalk(c).Fixed(Pitching).Fixed(Slope);
                if (type != 3)
                    walk.Fixed(Parity[parity]);
                Find(walk.Fixed(PitchingType[type]), SlopeSize[type], Pipe(holes, d, {{12, q}}),
                     Name(s, "slope", -1, -1, holes, d, parity, type));
            }
        }
        if (s.Capacity[i] > 0)
            for (int cohesion : {0, 1})
                Find(TWalk(c).Fixed(Pitching).Fixed(Slope).Fixed(SubTable).Fixed(Cohesion[cohesion]), 44,
                     Pipe(holes, d, {{12, s.Capacity[i]}}),
                     Name(s, "slope ending", -1, -1, holes, d, -1, cohesion));
    }

    // The installation's library.
    static std::vector<std::unique_ptr<TCulvertConstructions>> Libraries;
    static std::string LoadError;
};

std::vector<std::unique_ptr<TCulvertConstructions>> CorrugatedLibraryTest::Libraries;
std::string CorrugatedLibraryTest::LoadError;

// Every file below Dir by its path relative to Dir.
std::map<QString, QByteArray> FilesBelow(const QString& dir) {
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files[QDir(dir).relativeFilePath(path)] = ReadFile(path);
    }
    return files;
}

// The diameter list and fill heights of a road kind, and the index of each of its diameters in the road
// list (the pitching tables follow the road list).
std::vector<std::pair<double, double>> Offered(const TSeries& s, int road) {
    const auto& ds = road == 0 ? s.Road : s.Rail;
    const auto& fills = road == 0 ? s.RoadFill : s.RailFill;
    std::vector<std::pair<double, double>> out;
    for (size_t i = 0; i < ds.size(); ++i)
        out.emplace_back(ds[i], fills[i]);
    return out;
}

} // namespace

namespace {

// The corrugated folders (50 to 59) of a library source, by their names.
QStringList CorrugatedFolders(const QString& source) {
    QStringList folders;
    for (const QString& name : librarytest::ConstructionFolders(source))
        if (name.section(QLatin1Char('-'), 0, 0).toInt() / 10 == 5)
            folders << name;
    return folders;
}

// Every file below Dir by its path relative to Dir, of its corrugated folders only.
std::map<QString, QByteArray> CorrugatedFilesBelow(const QString& dir) {
    const QStringList folders = CorrugatedFolders(dir);
    std::map<QString, QByteArray> files;
    for (const auto& [path, bytes] : FilesBelow(dir))
        if (folders.contains(path.section(QLatin1Char('/'), 0, 0)))
            files[path] = bytes;
    return files;
}

// Writes Files below Dir.
void WriteFiles(const QString& dir, const std::map<QString, QByteArray>& files) {
    for (const auto& [path, bytes] : files) {
        const QString full = dir + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
        file.write(bytes);
    }
}

} // namespace

// The general construction and series 185, 186, 187 and 114 lie in the installation's library (folders 50
// to 54). The corrugated folders compile into the library the build made, are what the dump of that
// library gives back and name only table descriptions of their own; the generator writes them (into a
// copy, whose other folders it leaves alone).
TEST_F(CorrugatedLibraryTest, SourceIsTheGeneratorsOutputCompiledAndCanonical) {
    const QString installed = SourcePath(QString::fromUtf8(Installed));
    EXPECT_EQ(CorrugatedFolders(installed).join(QLatin1Char('|')),
              QStringLiteral("50-Гофрированная|51-Гофрированная 185|52-Гофрированная 186|53-Гофрированная "
                             "187|54-Гофрированная 114"));
    for (const auto& [folder, built] : {std::pair{installed, BuiltInstalled}}) {
        SCOPED_TRACE(folder.toStdString());
        const cclc::TCompiled compiled = cclc::CompileLibrary(folder);
        EXPECT_TRUE(compiled.Library == ReadFile(QString::fromUtf8(built))) << "not the built library";

        QTemporaryDir hats;
        for (const auto& [name, bytes] : compiled.Hats) {
            QFile file(hats.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const std::map<QString, QByteArray> files = CorrugatedFilesBelow(folder);
        ASSERT_FALSE(files.empty());
        // The table descriptions stay apart from the report templates "GofferedRoundCulvert…Effort.htf".
        for (const auto& [path, bytes] : files)
            for (const QByteArray& line : bytes.split('\n'))
                if (line.startsWith("Structure="))
                    EXPECT_TRUE(QString::fromUtf8(line.mid(10)).trimmed().startsWith(QStringLiteral("GofferedLib")))
                        << path.toStdString();
        const cclc::TSourceFiles dumped =
            librarytest::WithSourceRootNumbers(cclc::DumpLibrary(compiled.Library, hats.path()), folder);
        std::map<QString, QByteArray> dumpedFiles;
        for (const auto& [path, bytes] : dumped)
            if (files.count(path) || path.startsWith(QStringLiteral("5")))
                dumpedFiles[path] = bytes;
        EXPECT_TRUE(dumpedFiles == files) << "the dump differs from the source";
    }

    QTemporaryDir out;
    const QString library = out.filePath(QStringLiteral("library"));
    const std::map<QString, QByteArray> all = FilesBelow(installed);
    ASSERT_NO_FATAL_FAILURE(WriteFiles(library, all));
    QProcess python;
    python.start(QStringLiteral("python3"), {SourcePath(QString::fromUtf8(Generator)), library});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    EXPECT_TRUE(FilesBelow(library) == all) << "the generator writes another installation's library";
}

// The general construction and series 185: by kind, road kind, pipe count, offered diameter and end
// type, the end rows (by sheet width in the general kind, 0.91 and 1.17 m), the middle-part rows and the
// head rows, at the permissible fill of the road kind, and the pitching of every road diameter.
TEST_F(CorrugatedLibraryTest, GeneralAnd185HoldEveryRowTheirVariantsLookUp) {
    for (const TSeries& s : {Series[0], Series[1]}) {
        const TNode* c = Construction(s.Guid);
        ASSERT_TRUE(c);
        const bool general = s.Guid == General;
        const std::vector<std::optional<QUuid>> widths =
            general ? std::vector<std::optional<QUuid>>{Sheet091, Sheet117}
                    : std::vector<std::optional<QUuid>>{std::nullopt};
        for (int kind : {0, 1})
            for (int road : {0, 1})
                for (int holes : {1, 2, 3})
                    for (const auto& [d, fill] : Offered(s, road)) {
                        const int capacityAt = road == 0 ? 12 : 20;
                        for (const auto& width : widths) {
                            for (int end = 0; end < 4; ++end) {
                                TWalk walk = TWalk(c).Fixed(Kind[kind]).Fixed(Pipes).Fixed(Parity[end % 2]);
                                if (width)
                                    walk.Fixed(*width);
                                const auto row =
                                    Find(walk, 441, Pipe(holes, d, {{12, fill}, {capacityAt, fill}}),
                                         Name(s, "end", kind, road, holes, d, end));
                                if (row && end % 2 == 1)
                                    EXPECT_GE(row->Int(209) / holes, 1)
                                        << Name(s, "end", kind, road, holes, d);
                            }
                            TWalk walk = TWalk(c).Fixed(Kind[kind]).Fixed(Foundations);
                            if (width)
                                walk.Fixed(*width);
                            const auto sheet = Find(walk, 252, Pipe(holes, d, {{12, fill}}),
                                                    Name(s, "sheet", kind, road, holes, d));
                            if (sheet)
                                EXPECT_GT(sheet->Dbl(28), 0.0);
                        }
                        Find(TWalk(c).Fixed(Kind[kind]).Fixed(Heads), 160, Pipe(holes, d),
                             Name(s, "head", kind, road, holes, d));
                    }
        for (int holes : {1, 2, 3})
            for (size_t i = 0; i < s.Road.size(); ++i)
                ExpectPitching(s, c, holes, i);
    }
}

// Series 186: the end rows by end parity (the road kind's fill column), the link rows and the heads.
TEST_F(CorrugatedLibraryTest, Series186HoldsEveryRowItsVariantsLookUp) {
    const TSeries& s = Series[2];
    const TNode* c = Construction(s.Guid);
    ASSERT_TRUE(c);
    for (int kind : {0, 1})
        for (int road : {0, 1})
            for (int holes : {1, 2, 3})
                for (const auto& [d, fill] : Offered(s, road)) {
                    for (int end = 0; end < 4; ++end)
                        Find(TWalk(c).Fixed(Kind[kind]).Fixed(Pipes).Fixed(Parity[end % 2]), 368,
                             Pipe(holes, d, {{road == 0 ? 12 : 20, fill}}),
                             Name(s, "end", kind, road, holes, d, end));
                    const auto link =
                        Find(TWalk(c).Fixed(Kind[kind]).Fixed(Foundations), 260, Pipe(holes, d, {{12, fill}}),
                             Name(s, "link", kind, road, holes, d));
                    if (link)
                        EXPECT_GT(link->Dbl(28), 0.0);
                    Find(TWalk(c).Fixed(Kind[kind]).Fixed(Heads), 152, Pipe(holes, d),
                         Name(s, "head", kind, road, holes, d));
                }
    for (int holes : {1, 2, 3})
        for (size_t i = 0; i < s.Road.size(); ++i)
            ExpectPitching(s, c, holes, i);
}

// Series 187 and 114: the links by end parity, the beds, the heads, the fittings and the first sheet
// carrying the permissible fill; series 114 on the level of its corrugation profile (the sheets on the
// profile's own node, the rest on 152x50 for profile 3 and 114x25 for the others; 68x13 below 1 m only).
TEST_F(CorrugatedLibraryTest, Series187And114HoldEveryRowTheirVariantsLookUp) {
    for (const TSeries& s : {Series[3], Series[4]}) {
        const TNode* c = Construction(s.Guid);
        ASSERT_TRUE(c);
        const bool s114 = s.Guid == S114;
        for (int kind : {0, 1})
            for (int road : {0, 1})
                for (int holes : {1, 2, 3})
                    for (const auto& [d, fill] : Offered(s, road)) {
                        const std::vector<int> profiles = !s114     ? std::vector<int>{-1}
                                                          : d < 1.0 ? std::vector<int>{0}
                                                                    : std::vector<int>{1, 2, 3};
                        for (int profile : profiles) {
                            auto level = [&](TWalk walk, bool own) {
                                if (profile >= 0)
                                    walk.Fixed(own ? Profile[profile] : Profile[profile == 3 ? 3 : 1]);
                                return walk;
                            };
                            for (int end = 0; end < 4; ++end) {
                                Find(level(TWalk(c).Fixed(Kind[kind]).Fixed(Pipes), false)
                                         .Fixed(Parity[end % 2]),
                                     108, Pipe(holes, d),
                                     Name(s, "link", kind, road, holes, d, end, profile));
                                const auto sheet = Find(
                                    level(TWalk(c).Fixed(Sheets).Fixed(Foundations), true)
                                        .Fixed(Parity[end % 2]),
                                    s114 ? 69 : 77,
                                    [d = d, fill = fill](const TRow& row) {
                                        return std::fabs(row.Dbl(0) - d) <= 0.001 &&
                                               row.Dbl(8) >= fill - 0.001;
                                    },
                                    Name(s, "sheet", kind, road, holes, d, end, profile));
                                if (sheet)
                                    EXPECT_GT(sheet->Dbl(s114 ? 16 : 24), 0.0);
                            }
                            Find(level(TWalk(c).Fixed(Kind[kind]).Fixed(Foundations), false), s114 ? 60 : 68,
                                 Pipe(holes, d), Name(s, "bed", kind, road, holes, d, -1, profile));
                            Find(level(TWalk(c).Fixed(Kind[kind]).Fixed(Heads), false), s114 ? 140 : 148,
                                 Pipe(holes, d), Name(s, "head", kind, road, holes, d, -1, profile));
                            const auto fit =
                                Find(level(TWalk(c).Fixed(Sheets).Fixed(Fittings), false), 107,
                                     Pipe(holes, d), Name(s, "fittings", kind, road, holes, d, -1, profile));
                            if (fit)
                                EXPECT_GT(fit->Int(27), 0);
                        }
                    }
        for (int holes : {1, 2, 3})
            for (size_t i = 0; i < s.Road.size(); ++i)
                ExpectPitching(s, c, holes, i);
    }
}

// The element table of each construction: 70-byte rows, each mark once and within 16 characters of code
// page 866, a value above 0 at 58; every mark a row names with a count above 0 (the sheet rows name
// theirs without counts) and each cut mark of a bevelled series-186 end is there.
TEST_F(CorrugatedLibraryTest, EveryMarkIsInItsElementTableOnce) {
    // The element entries of each row size that holds them: 15-character marks, followed by an int32
    // count unless the size is a sheet row's.
    const std::map<int, std::vector<int>> marks = {
        {441, {156, 175, 194, 213, 232, 251, 270, 289, 308, 327, 346, 365, 384, 403, 422}},
        {252, {100, 119, 138, 157, 176, 195, 214, 233}},
        {368, {140, 159, 178, 197, 216, 235, 254, 273, 292, 311, 330, 349}},
        {260, {108, 127, 146, 165, 184, 203, 222, 241}},
        {107, {12, 31, 50, 69, 88}},
        {77, {32, 47, 62}},
        {69, {24, 39, 54}}};
    for (const TSeries& s : Series) {
        SCOPED_TRACE(s.Name);
        const TNode* c = Construction(s.Guid);
        ASSERT_TRUE(c);
        const TNode* blocks = c->FindChild(Blocks);
        ASSERT_TRUE(blocks && blocks->GetTable());
        ASSERT_EQ(blocks->GetTable()->RecSize(), 70);
        std::set<QString> known;
        for (const TRow& row : Rows(blocks)) {
            const QString mark = row.Text(0, 16);
            EXPECT_FALSE(mark.isEmpty());
            EXPECT_TRUE(known.insert(mark.trimmed().toUpper()).second) << "twice: " << mark.toStdString();
            EXPECT_EQ(OemToUnicode(UnicodeToOem(mark)), mark) << mark.toStdString();
            EXPECT_GT(row.Dbl(58), 0.0) << mark.toStdString();
        }
        int named = 0;
        TablesBelow(c, [&](const TNode* node, const std::vector<TRow>& rows) {
            const auto found = marks.find(node->GetTable()->RecSize());
            if (found == marks.end())
                return;
            const bool counted = found->first != 77 && found->first != 69;
            for (const TRow& row : rows)
                for (int offset : found->second) {
                    if (counted && row.Int(offset + 15) <= 0)
                        continue;
                    const QString mark = row.Text(offset);
                    ++named;
                    EXPECT_TRUE(known.count(mark.trimmed().toUpper()))
                        << node->GetName().toStdString() << ": " << mark.toStdString() << " at " << offset;
                }
        });
        EXPECT_GT(named, 0);
        if (s.Guid == S186) {
            for (const auto& [d, t] : {std::pair{1.0, 2.0}, std::pair{2.0, 2.5}}) {
                const QString tail =
                    QStringLiteral(".%1.%2").arg(std::lround(d * 10)).arg(std::lround(t * 10));
                for (const char* head : {"1-1", "1-2", "2-1", "2-2"})
                    EXPECT_TRUE(known.count(QLatin1String(head) + tail)) << head << tail.toStdString();
            }
            // Every link row's diameter and sheet has its four cut marks.
            for (int kind : {0, 1})
                for (const TRow& row : Rows(TWalk(c).Fixed(Kind[kind]).Fixed(Foundations).Node())) {
                    const QString tail = QStringLiteral(".%1.%2")
                                             .arg(std::lround(row.Dbl(4) * 10))
                                             .arg(std::lround(row.Dbl(28) * 10));
                    for (const char* head : {"1-1", "1-2", "2-1", "2-2"})
                        EXPECT_TRUE(known.count(QLatin1String(head) + tail)) << head << tail.toStdString();
                }
        }
    }
}

// What the layouts and drawings divide by or rely on, on every row: sheets round a ring at least 3 and
// an album cushion above 0 in every head row; slab counts and pitches above 0, far widths above near
// ones and a ГП block grid other than 2.7 m in every slope pitching row; the P1 reference counts above 0;
// sheets of series 187 and 114 in rising thickness and fill for each diameter.
TEST_F(CorrugatedLibraryTest, EveryRowMeetsWhatTheVariantsRequire) {
    for (const TSeries& s : Series) {
        SCOPED_TRACE(s.Name);
        const TNode* c = Construction(s.Guid);
        ASSERT_TRUE(c);
        // Head rows: the sheets round a ring (not in series 187 and 114) and the album cushion.
        const int headSize = s.Guid == S186 ? 152 : s.Guid == S187 ? 148 : s.Guid == S114 ? 140 : 160;
        const int cushionAt = s.Guid == S187 ? 56 : s.Guid == S114 ? 48 : 60;
        int heads = 0;
        TablesBelow(TWalk(c).Fixed(Kind[0]).Node(), [&](const TNode* node, const std::vector<TRow>& rows) {
            if (node->GetTable()->RecSize() != headSize)
                return;
            for (const TRow& row : rows) {
                ++heads;
                if (headSize == 160 || headSize == 152)
                    EXPECT_GE(row.Int(12), 3) << row.Dbl(4);
                EXPECT_GT(row.Dbl(cushionAt), 0.0) << row.Dbl(4);
            }
        });
        EXPECT_GT(heads, 0);

        int slopes = 0;
        TablesBelow(TWalk(c).Fixed(Pitching).Fixed(Slope).Node(), [&](const TNode*,
                                                                      const std::vector<TRow>& rows) {
            for (const TRow& row : rows) {
                ++slopes;
                const std::string at = std::to_string(row.Int(0)) + " x " + std::to_string(row.Dbl(4));
                switch (row.Bytes.size()) {
                case 180:
                    for (int n : {28, 48, 104, 132})
                        EXPECT_GT(row.Int(n), 0) << at << " at " << n;
                    for (int n : {32, 52, 108, 136})
                        EXPECT_GT(row.Dbl(n), 0.0) << at << " at " << n;
                    EXPECT_GT(row.Dbl(116), row.Dbl(96)) << at;
                    break;
                case 204:
                    for (int n : {120, 148})
                        EXPECT_GT(row.Int(n), 0) << at << " at " << n;
                    for (int n : {124, 152})
                        EXPECT_GT(row.Dbl(n), 0.0) << at << " at " << n;
                    EXPECT_GT(row.Dbl(132), row.Dbl(112)) << at;
                    break;
                case 108: {
                    EXPECT_GT(row.Dbl(68), row.Dbl(60)) << at;
                    // The ГП field's length on the block grid.
                    const long m = std::lround((row.Dbl(76) - 1.5) / 1.2);
                    EXPECT_GT(std::fabs(2.4 * double(m / 2) + 1.2 * double(m % 2) + 1.5 - 2.7), 0.001) << at;
                    break;
                }
                default:
                    break;
                }
            }
        });
        EXPECT_GT(slopes, 0);

        if (const TNode* p1 = TWalk(c).Fixed(Pitching).Fixed(Channel).Fixed(PitchingType[1]).Node()) {
            ASSERT_EQ(p1->GetTable()->RecSize(), 336);
            for (const TRow& row : Rows(p1))
                for (int n : {144, 280})
                    EXPECT_GT(row.Int(n), 0) << row.Dbl(4) << " at " << n;
        }
        // The value table of the pitching ending, keyed ascending.
        const auto values = Rows(TWalk(c).Fixed(Pitching).Fixed(Channel).Fixed(SubTable).Node());
        ASSERT_FALSE(values.empty());
        for (size_t i = 1; i < values.size(); ++i)
            EXPECT_GT(values[i].Dbl(0), values[i - 1].Dbl(0));

        if (s.Guid == S187 || s.Guid == S114) {
            const int thickAt = s.Guid == S114 ? 16 : 24;
            TablesBelow(TWalk(c).Fixed(Sheets).Fixed(Foundations).Node(), [&](const TNode* node,
                                                                              const std::vector<TRow>& rows) {
                std::map<double, std::pair<double, double>> last;
                for (const TRow& row : rows) {
                    const auto [it, first] = last.try_emplace(row.Dbl(0), row.Dbl(thickAt), row.Dbl(8));
                    if (!first) {
                        EXPECT_GT(row.Dbl(thickAt), it->second.first) << node->GetName().toStdString();
                        EXPECT_GT(row.Dbl(8), it->second.second) << node->GetName().toStdString();
                        it->second = {row.Dbl(thickAt), row.Dbl(8)};
                    }
                }
            });
        }
    }
}

// The rows the constructions' examples rest on.
TEST_F(CorrugatedLibraryTest, WorkedRowsHold) {
    const TNode* general = Construction(General);
    const TNode* s186 = Construction(S186);
    const TNode* s114 = Construction(S114);
    ASSERT_TRUE(general && s186 && s114);
    for (int kind : {0, 1}) {
        // A single general pipe of 2.0 m: 3 links at a bevelled end, for both sheet widths.
        for (const QUuid& width : {Sheet091, Sheet117}) {
            const auto end = Find(TWalk(general).Fixed(Kind[kind]).Fixed(Pipes).Fixed(Parity[1]).Fixed(width),
                                  441, Pipe(1, 2.0, {{12, 8.0}}), "general bevelled end");
            ASSERT_TRUE(end);
            EXPECT_EQ(end->Int(209), 3);
        }
        // Series 186, 2.0 m: sheets of 2.5 mm.
        const auto link = Find(TWalk(s186).Fixed(Kind[kind]).Fixed(Foundations), 260,
                               Pipe(1, 2.0, {{12, 6.0}}), "186 link");
        ASSERT_TRUE(link);
        EXPECT_EQ(link->Dbl(28), 2.5);
    }
    // Series 114, 1.5 m: 2 fittings per metre.
    const auto fit =
        Find(TWalk(s114).Fixed(Sheets).Fixed(Fittings).Fixed(Profile[1]), 107, Pipe(1, 1.5), "114 fittings");
    ASSERT_TRUE(fit);
    EXPECT_EQ(fit->Int(27), 2);
}

// ------------------------------------------------------------------------ the rules the rows follow

namespace {

// Where a construction's head row keeps what the rules speak of (-1: the row has no such field).
struct THeadAt {
    int Level, Spacing, Outer, CushionWidth, Cushion, Bed, Edge, Rise, Head, A2, A3, A5, Blocks, ScreenPit,
        PlugPit, Size;
};

THeadAt HeadAt(const QUuid& guid) {
    if (guid == S186)
        return {24, 36, 44, 52, 60, 68, 76, 84, 92, 100, 108, 124, 132, 136, 144, 152};
    if (guid == S187)
        return {20, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 120, 128, 132, 140, 148};
    if (guid == S114)
        return {20, 32, 56, 40, 48, -1, 64, 72, 80, 88, 96, 112, 120, 124, 132, 140};
    return {24, 36, 76, 52, 60, 68, 84, 92, 100, 108, 116, 132, 140, 144, 152, 160};
}

std::string At(const TRow& row) {
    return std::to_string(row.Int(0)) + " x " + std::to_string(row.Dbl(4));
}

// What the head rows of one table break of the rules: the axes one outer diameter and the clear gap of
// 1.0 m apart (up to the centimetre, at most 0.1 m of walls and corrugation), one spacing per diameter
// whatever the pipe count; a head at least the pipe group's width and 0.5 m a side, its cut-off blocks
// covering it, its outer width at least the head and N x D; a screen block with a base below the pipe,
// its top above its front edge, above the base line and not above the pipe; a bed (where there is one) and
// the level line inside the pipe; the backfill over the pipe, its edge above the invert; a cushion under
// the group; pits as wide as the head (screen block) and wider than the group (plug).
std::vector<std::string> HeadFaults(const THeadAt& at, const std::vector<TRow>& rows) {
    std::vector<std::string> faults;
    std::map<long, double> spacing;
    const auto fault = [&](const TRow& row, const char* what) { faults.push_back(At(row) + ": " + what); };
    for (const TRow& row : rows) {
        const int n = row.Int(0);
        const double d = row.Dbl(4), s = row.Dbl(at.Spacing);
        const auto [it, first] = spacing.try_emplace(std::lround(d * 1000), s);
        if (!first && std::fabs(it->second - s) > 1e-9)
            fault(row, "spacing differs with the pipe count");
        if (s - d < 1.0 - 1e-9 || s - d > 1.1 + 1e-9)
            fault(row, "spacing is not the outer diameter and the gap");
        const double group = (n - 1) * s + d, head = row.Dbl(at.Head), outer = row.Dbl(at.Outer);
        if (head < group + 1.0 - 1e-9)
            fault(row, "head narrower than its pipes");
        if (row.Int(at.Blocks) * 1.4 + 0.1 < head - 1e-9)
            fault(row, "cut-off shorter than the head");
        if (outer < head || outer < n * d)
            fault(row, "outer width narrower than the head or the pipes");
        const double a2 = row.Dbl(at.A2), a3 = row.Dbl(at.A3), a5 = row.Dbl(at.A5);
        if (!(a3 > 0) || !(a5 > 0) || a2 - 2 * a3 < -1e-9 || a2 - a3 > d + 1e-9)
            fault(row, "screen block heights");
        if (at.Bed >= 0 && !(row.Dbl(at.Bed) > 0 && row.Dbl(at.Bed) < d))
            fault(row, "bed height");
        if (!(row.Dbl(at.Level) > 0 && row.Dbl(at.Level) < d))
            fault(row, "level line");
        if (!(row.Dbl(at.Edge) > 0) || row.Dbl(at.Edge) + row.Dbl(at.Rise) <= d)
            fault(row, "backfill");
        if (!(row.Dbl(at.Cushion) > 0) || row.Dbl(at.CushionWidth) < group)
            fault(row, "cushion");
        if (row.Dbl(at.ScreenPit) < head - 1e-9 || row.Dbl(at.PlugPit) <= group)
            fault(row, "pits");
    }
    return faults;
}

// What a slope pitching row breaks: the channel fields hold their slabs (counts times pitches within the
// field, the inlet field from 0.3 m on, the outlet field from 0.3 m to its 1 m end row), the outlet
// fields widen.
std::vector<std::string> SlopeFaults(const TRow& row) {
    std::vector<std::string> faults;
    const auto fits = [&](int count, int pitch, double room, const char* what) {
        if (!(row.Int(count) > 0 && row.Dbl(pitch) > 0 && row.Int(count) * row.Dbl(pitch) <= room + 1e-6))
            faults.push_back(At(row) + ": " + what);
    };
    switch (row.Bytes.size()) {
    case 180:
        fits(28, 32, row.Dbl(20) - 0.3, "inlet slabs along");
        fits(48, 52, row.Dbl(40), "inlet slabs across");
        fits(104, 108, row.Dbl(96), "outlet band across");
        fits(132, 136, row.Dbl(124) - 1.3, "outlet rows along");
        if (row.Dbl(116) <= row.Dbl(96))
            faults.push_back(At(row) + ": outlet does not widen");
        break;
    case 204:
        fits(148, 152, row.Dbl(112), "outlet band across");
        fits(120, 124, row.Dbl(140) - 1.3, "outlet rows along");
        if (row.Dbl(132) <= row.Dbl(112))
            faults.push_back(At(row) + ": outlet does not widen");
        break;
    case 108:
        if (row.Dbl(68) <= row.Dbl(60))
            faults.push_back(At(row) + ": outlet does not widen");
        break;
    case 68:
        // Rock fill: an inlet field, an outlet widening from the band at the pipe to W1 over Lo, and the
        // rock as thick as the long section draws it (0.5 m).
        if (!(row.Dbl(20) > 0 && row.Dbl(28) > 0))
            faults.push_back(At(row) + ": rock-fill inlet has no area");
        if (!(row.Dbl(36) > 0 && row.Dbl(44) >= row.Dbl(36) && row.Dbl(52) > 1))
            faults.push_back(At(row) + ": rock-fill outlet starts at no width or narrows");
        if (std::fabs(row.Dbl(60) - 0.5) > 1e-9)
            faults.push_back(At(row) + ": rock-fill thickness is not the 0.5 m the long section draws");
        break;
    default:
        break;
    }
    return faults;
}

// The works of a rock-fill channel row against the fields its plan draws (the type-3 slope row Drawn):
// the inlet Lr x Wr with 0.5 m of rock; the outlet widening from W0 to W1 over Lo - 1, its last metre
// and the end falling 1:1.5 over 0.1 + T, with T of rock over the widening and the metre, T over the
// 0.15 m the layer under it takes to fall and the 1:1.5 wedge beyond; rock at 2.5 t/m³.
std::vector<std::string> RockFillFaults(const TRow& row, const TRow& drawn) {
    std::vector<std::string> faults;
    const double lr = drawn.Dbl(20), wr = drawn.Dbl(28), w0 = drawn.Dbl(36), w1 = drawn.Dbl(44);
    const double lo = drawn.Dbl(52), t = drawn.Dbl(60);
    const double level = (w0 + w1) / 2 * (lo - 1) + w1;
    const double outletRock = level * t + w1 * (0.15 * t + 0.75 * t * t);
    const std::pair<int, double> expected[] = {
        {20, lr * wr},        {36, 0.5 * lr * wr}, {44, 2.5 * 0.5 * lr * wr},           {52, level + w1 * 1.5 * (0.1 + t)},
        {68, outletRock},     {76, 2.5 * outletRock}};
    for (const auto& [at, value] : expected)
        if (std::fabs(row.Dbl(at) - value) > 0.0005 + 1e-9 * value)
            faults.push_back(At(row) + ": rock fill at " + std::to_string(at) + " holds " +
                             std::to_string(row.Dbl(at)) + ", its plan draws " + std::to_string(value));
    return faults;
}

void PutInt(TRow& row, int offset, int32_t value) {
    value = qToLittleEndian(value);
    std::memcpy(row.Bytes.data() + offset, &value, sizeof value);
}

void PutDbl(TRow& row, int offset, double value) {
    std::memcpy(row.Bytes.data() + offset, &value, sizeof value);
}

// The mass (t) of a corrugated ring of D, Thickness mm and Length m: 7.85 t/m³, 15 % for the corrugation.
double RingMass(double d, double thickness, double length) {
    return 1.15 * 3.141592653589793 * d * length * thickness / 1000.0 * 7.85;
}

// The sizes of an element's size text ("AхBхC", the Cyrillic х between), in its units.
std::vector<double> Sizes(const QString& text) {
    std::vector<double> out;
    for (const QString& part : text.split(QChar(0x0445)))
        out.push_back(part.toDouble());
    return out;
}

} // namespace

// Every head row of every construction, kind and profile meets the rules of the heads, every slope
// pitching row holds its slabs, and the P1 reference counts are those of the slope band beside the head
// the row's pipes take: 2 x (whole metres of band beside the head) x (rows of 0.5 m along a 1:1.5 slope
// as high as the row's pitching).
TEST_F(CorrugatedLibraryTest, EveryRowFollowsTheRulesOfItsFields) {
    for (const TSeries& s : Series) {
        SCOPED_TRACE(s.Name);
        const TNode* c = Construction(s.Guid);
        ASSERT_TRUE(c);
        const THeadAt at = HeadAt(s.Guid);
        std::map<std::pair<int, long>, double> widest;
        int heads = 0;
        for (int kind : {0, 1})
            TablesBelow(TWalk(c).Fixed(Kind[kind]).Fixed(Heads).Node(), [&](const TNode*, const std::vector<TRow>& rows) {
                ASSERT_EQ(int(rows.front().Bytes.size()), at.Size);
                heads += int(rows.size());
                for (const std::string& fault : HeadFaults(at, rows))
                    ADD_FAILURE() << fault;
                for (const TRow& row : rows) {
                    double& w = widest[{row.Int(0), std::lround(row.Dbl(4) * 1000)}];
                    w = std::max(w, row.Dbl(at.Head));
                }
            });
        EXPECT_GT(heads, 0);
        int slopes = 0;
        TablesBelow(TWalk(c).Fixed(Pitching).Fixed(Slope).Node(), [&](const TNode*, const std::vector<TRow>& rows) {
            for (const TRow& row : rows) {
                ++slopes;
                for (const std::string& fault : SlopeFaults(row))
                    ADD_FAILURE() << fault;
            }
        });
        EXPECT_GT(slopes, 0);
        const auto p1 = Rows(TWalk(c).Fixed(Pitching).Fixed(Channel).Fixed(PitchingType[1]).Node());
        for (const TRow& row : p1) {
            const auto band = Find(TWalk(c).Fixed(Pitching).Fixed(Slope).Fixed(Parity[0]).Fixed(PitchingType[1]), 204,
                                   Pipe(row.Int(0), row.Dbl(4), {{12, row.Dbl(12)}}), "P1 slope " + At(row));
            ASSERT_TRUE(band);
            const double head = widest[{row.Int(0), std::lround(row.Dbl(4) * 1000)}];
            const int rowsAlong = int(band->Dbl(104) * std::sqrt(1 + 1.5 * 1.5) / 0.5 + 1e-9);
            const int expected = 2 * int(band->Dbl(68) - head) * rowsAlong;
            EXPECT_EQ(row.Int(144), expected) << At(row);
            EXPECT_EQ(row.Int(280), expected) << At(row);
        }
        // The rock-fill works are what the plan and the long section draw from the slope row's fields.
        const auto rock = Rows(TWalk(c).Fixed(Pitching).Fixed(Channel).Fixed(PitchingType[3]).Node());
        EXPECT_FALSE(rock.empty());
        for (const TRow& row : rock) {
            const auto drawn = Find(TWalk(c).Fixed(Pitching).Fixed(Slope).Fixed(PitchingType[3]), 68,
                                    Pipe(row.Int(0), row.Dbl(4), {{12, row.Dbl(12)}}), "rock slope " + At(row));
            ASSERT_TRUE(drawn);
            for (const std::string& fault : RockFillFaults(row, *drawn))
                ADD_FAILURE() << fault;
        }
    }
}

// A hand-made head row whose axis spacing grows with the pipe count, or whose screen block has a negative
// height, breaks the rules; the row it was made from keeps them.
TEST_F(CorrugatedLibraryTest, HandMadeRowsBreakingTheRulesAreFound) {
    const THeadAt at = HeadAt(General);
    const auto rows = Rows(TWalk(Construction(General)).Fixed(Kind[0]).Fixed(Heads).Node());
    std::vector<TRow> two;
    for (const TRow& row : rows)
        if (std::fabs(row.Dbl(4) - 2.0) < 1e-9 && row.Int(0) <= 2)
            two.push_back(row);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_TRUE(HeadFaults(at, two).empty());

    std::vector<TRow> growing = two;
    for (TRow& row : growing)
        PutDbl(row, at.Spacing, row.Int(0) * (row.Dbl(4) + 1.05));
    EXPECT_FALSE(HeadFaults(at, growing).empty());

    std::vector<TRow> negative = two;
    PutDbl(negative[0], at.A2, -0.5);
    EXPECT_FALSE(HeadFaults(at, negative).empty());
    std::vector<TRow> bed = two;
    PutDbl(bed[1], at.Bed, -0.3);
    EXPECT_FALSE(HeadFaults(at, bed).empty());

    // A monolithic slope row whose inlet field holds 4 slabs of 2.5 m in 0.625 m.
    auto slope = Rows(TWalk(Construction(General)).Fixed(Pitching).Fixed(Slope).Fixed(Parity[0]).Fixed(PitchingType[0]).Node());
    ASSERT_FALSE(slope.empty());
    EXPECT_TRUE(SlopeFaults(slope[0]).empty());
    PutDbl(slope[0], 20, 0.625);
    PutInt(slope[0], 28, 4);
    PutDbl(slope[0], 32, 2.5);
    EXPECT_FALSE(SlopeFaults(slope[0]).empty());

    // A rock-fill row whose outlet starts at no width at the pipe and has no thickness; and its works
    // counting the outlet as a trapezoid over the whole length, with no rock.
    auto rock = Rows(TWalk(Construction(General)).Fixed(Pitching).Fixed(Slope).Fixed(PitchingType[3]).Node());
    auto works = Rows(TWalk(Construction(General)).Fixed(Pitching).Fixed(Channel).Fixed(PitchingType[3]).Node());
    ASSERT_FALSE(rock.empty());
    ASSERT_FALSE(works.empty());
    ASSERT_EQ(works[0].Int(0), rock[0].Int(0));
    ASSERT_EQ(works[0].Dbl(4), rock[0].Dbl(4));
    EXPECT_TRUE(SlopeFaults(rock[0]).empty());
    EXPECT_TRUE(RockFillFaults(works[0], rock[0]).empty());
    TRow pointed = rock[0];
    PutDbl(pointed, 36, 0.0);
    EXPECT_FALSE(SlopeFaults(pointed).empty());
    TRow thin = rock[0];
    PutDbl(thin, 60, 0.0);
    EXPECT_FALSE(SlopeFaults(thin).empty());
    TRow trapezoid = works[0];
    PutDbl(trapezoid, 52, rock[0].Dbl(52) * (rock[0].Dbl(36) + rock[0].Dbl(44)) / 2);
    PutDbl(trapezoid, 68, 0.0);
    EXPECT_EQ(RockFillFaults(trapezoid, rock[0]).size(), 2u);
}

// The element table: screen-block elements are concrete prisms of their size text (centimetres) at 2.4 to
// 2.5 t/m³; a sheet element of a middle part weighs its part of the ring the link row counts (the general
// ring of its sheets, the series-186 ring of two or three sheets); the sheets of series 187 and 114 weigh
// a metre of their ring, end links as middle links, and their marks end in the "0" the variant replaces by
// the link's length, the vertical and the skewed end links apart.
TEST_F(CorrugatedLibraryTest, ElementsWeighWhatTheirSteelAndConcreteWeigh) {
    for (const TSeries& s : Series) {
        SCOPED_TRACE(s.Name);
        const TNode* c = Construction(s.Guid);
        ASSERT_TRUE(c);
        std::map<QString, TRow> element;
        for (const TRow& row : Rows(c->FindChild(Blocks)))
            element.emplace(row.Text(0, 16).trimmed(), row);
        int screens = 0;
        for (const auto& [mark, row] : element) {
            if (row.Int(66) != 3)
                continue;
            ++screens;
            const std::vector<double> size = Sizes(row.Text(16, 24).trimmed());
            ASSERT_EQ(size.size(), 3u) << mark.toStdString();
            const double volume = size[0] * size[1] * size[2] / 1e6;
            EXPECT_TRUE(row.Text(40, 18).startsWith(QStringLiteral("Бетон"))) << mark.toStdString();
            EXPECT_GE(row.Dbl(58) / volume, 2400.0 - 1.0) << mark.toStdString();
            EXPECT_LE(row.Dbl(58) / volume, 2500.0 + 1.0) << mark.toStdString();
        }
        EXPECT_GT(screens, 0);
        const auto mass = [&](const QString& mark) {
            const auto it = element.find(mark.trimmed());
            EXPECT_TRUE(it != element.end()) << mark.toStdString();
            return it == element.end() ? 0.0 : it->second.Dbl(58) / 1000.0;
        };
        const double rel = 0.002;
        if (s.Guid == General || s.Guid == S185) {
            for (int kind : {0, 1})
                TablesBelow(TWalk(c).Fixed(Kind[kind]).Fixed(Foundations).Node(), [&](const TNode* node,
                                                                                       const std::vector<TRow>& rows) {
                    const double width = s.Guid == S185 ? 1.05 : node->GetClassGUID() == Sheet091 ? 0.91 : 1.17;
                    for (const TRow& row : rows) {
                        const double ring = RingMass(row.Dbl(4), row.Dbl(28), width) * row.Int(0);
                        EXPECT_NEAR(mass(row.Text(100)) * row.Int(115), ring, rel * ring) << At(row);
                    }
                });
        }
        if (s.Guid == S186)
            for (int kind : {0, 1})
                for (const TRow& row : Rows(TWalk(c).Fixed(Kind[kind]).Fixed(Foundations).Node())) {
                    const double ring = RingMass(row.Dbl(4), row.Dbl(28), 1.0) * row.Int(0);
                    EXPECT_NEAR(mass(row.Text(108)) * row.Int(123), ring, rel * ring) << At(row);
                    EXPECT_NEAR(mass(row.Text(127)) * row.Int(142), ring, rel * ring) << At(row);
                }
        if (s.Guid == S187 || s.Guid == S114) {
            const int thick = s.Guid == S187 ? 24 : 16, middle = thick + 8, end = middle + 30;
            // The end links of each diameter and sheet below each profile, vertical (0) and skewed (1),
            // with the length put in place of the last character.
            std::map<std::tuple<int, long, long>, std::set<QString>> ends[2];
            const TNode* sheets = TWalk(c).Fixed(Sheets).Fixed(Foundations).Node();
            ASSERT_TRUE(sheets);
            for (int profile = 0; profile < (s.Guid == S114 ? 4 : 1); ++profile)
                for (int parity : {0, 1}) {
                    TWalk walk(sheets);
                    if (s.Guid == S114)
                        walk.Fixed(Profile[profile]);
                    for (const TRow& row : Rows(walk.Fixed(Parity[parity]).Node())) {
                        const double ring = RingMass(row.Dbl(0), row.Dbl(thick), 1.0);
                        EXPECT_NEAR(mass(row.Text(middle)), ring, rel * ring) << row.Dbl(0);
                        EXPECT_NEAR(mass(row.Text(end)), ring, rel * ring) << row.Dbl(0);
                        for (int offset : {middle, end})
                            EXPECT_TRUE(row.Text(offset).trimmed().endsWith(QLatin1Char('0')))
                                << row.Text(offset).toStdString();
                        const QString replaced = row.Text(end).trimmed().chopped(1) + QStringLiteral("18");
                        ends[parity][{profile, std::lround(row.Dbl(0) * 1000), std::lround(row.Dbl(thick) * 10)}]
                            .insert(replaced);
                    }
                }
            EXPECT_FALSE(ends[0].empty());
            for (const auto& [key, marks] : ends[0])
                for (const QString& m : marks)
                    EXPECT_FALSE(ends[1][key].count(m)) << m.toStdString();
        }
    }
}

namespace {

// The earthworks a metre of a corrugated pipe has by the cross-section its construction (Guid) draws,
// from its head row (At its offsets) and the pipes' outer diameter Outer: the trench below the ground line
// at the invert is the cushion's, its bottom width and 1:1 sides; the fill above it is the body under the
// backfill's top (over the outer axis, in series 114 to the outer pipe side), down to its edge and 1:1 to
// its base, the profiled bed inside it, less the pipes. Series 185's backfill steps in over the bed at the
// bed height, and the bed's own 1:1 side rises from its narrower base (head row byte 44), so the ground
// beside the bed below the bed height lies in neither.
struct TEarthworks {
    double Trench, Fill;
};

TEarthworks DrawnEarthworks(const THeadAt& at, const TRow& head, double outer, const QUuid& guid) {
    const int n = head.Int(0);
    const double d = head.Dbl(4);
    const double p = (n - 1) * head.Dbl(at.Spacing) / 2, r = d / 2;
    const double a1 = head.Dbl(at.Edge), a = a1 + head.Dbl(at.Rise), half = head.Dbl(at.Outer) / 2;
    const double top = guid == S114 ? p + r : p;
    // Strips of the left half: flat top, the fall to the edge, the 1:1 side; less, in series 185, the
    // band beside the bed under its height, between the bed's side and the backfill's.
    double halfBody = a * top + (a + a1) / 2 * (half - a1 - top) + a1 * a1 / 2;
    if (guid == S185)
        halfBody -= (half - head.Dbl(44) / 2) * head.Dbl(at.Bed);
    const double wc = head.Dbl(at.CushionWidth), tc = head.Dbl(at.Cushion);
    return {(wc + tc) * tc, 2 * halfBody - n * 3.141592653589793 * outer * outer / 4};
}

// Where a middle row of the general kind, 185 or 186 keeps its cushion, trench and fill per metre, and
// the corrugation depth of the construction's pipes.
struct TMiddleAt {
    int Cushion, Trench, Fill;
    double Corrugation;
};

TMiddleAt MiddleAt(const QUuid& guid) {
    if (guid == S186)
        return {84, 92, 100, 0.02};
    return {76, 84, 92, guid == S185 ? 0.05 : 0.0325};
}

// What a middle row (sheet row of the general kind and 185, link row of 186) breaks of the earthworks of
// its cross-section, with the head row of its pipes: it digs the cushion's trench alone, as its cushion
// column holds the album cushion, and fills the body drawn less the pipes, whose outer diameter is D, two
// sheets of the row's thickness (byte 28, mm) and the corrugation depth.
std::vector<std::string> MiddleEarthworksFaults(const QUuid& guid, const TRow& middle, const TRow& head) {
    std::vector<std::string> faults;
    const TMiddleAt m = MiddleAt(guid);
    const THeadAt at = HeadAt(guid);
    const double outer = middle.Dbl(4) + 2 * middle.Dbl(28) / 1000 + m.Corrugation;
    const TEarthworks e = DrawnEarthworks(at, head, outer, guid);
    const auto check = [&](int offset, double expected, const char* what) {
        if (std::fabs(middle.Dbl(offset) - expected) > 0.0006)
            faults.push_back(At(middle) + ": " + what + " " + std::to_string(middle.Dbl(offset)) +
                             ", drawn " + std::to_string(expected));
    };
    // The backfill's edge, where the body turns 1:1, lies where the drawing puts it: 4 m beyond the pipe
    // side.
    const double p = (head.Int(0) - 1) * head.Dbl(at.Spacing) / 2;
    if (std::fabs(head.Dbl(at.Outer) / 2 - head.Dbl(at.Edge) - (p + head.Dbl(4) / 2 + 4)) > 0.0005)
        faults.push_back(At(head) + ": the backfill's edge is not 4 m beyond the pipe side");
    check(m.Trench, e.Trench, "trench");
    check(m.Cushion, e.Trench, "cushion");
    check(m.Fill, e.Fill, "fill");
    return faults;
}

// The head row of a middle row's pipes among Heads.
const TRow* HeadOf(const std::vector<TRow>& heads, const TRow& row) {
    const auto head = std::find_if(heads.begin(), heads.end(), [&](const TRow& h) {
        return h.Int(0) == row.Int(0) && std::fabs(h.Dbl(4) - row.Dbl(4)) < 1e-9;
    });
    return head == heads.end() ? nullptr : &*head;
}

} // namespace

// Every bed row of series 187 and 114 digs the trench its cross-section draws and fills the body it
// outlines, and every end row takes that section over its length (1.5 m at a screen block, 3 m at a
// plug); the pipe's outer diameter is D, two of its thickest sheets and the corrugation depth of its
// profile.
TEST_F(CorrugatedLibraryTest, SeriesEarthworksAreThoseOfTheCrossSectionDrawn) {
    for (const QUuid& guid : {S187, S114}) {
        SCOPED_TRACE(guid == S187 ? "187" : "114");
        const TNode* c = Construction(guid);
        ASSERT_TRUE(c);
        const THeadAt at = HeadAt(guid);
        // The thickest sheet (m) of each diameter.
        std::map<long, double> thickest;
        TablesBelow(TWalk(c).Fixed(Sheets).Fixed(Foundations).Node(), [&](const TNode*, const std::vector<TRow>& rows) {
            for (const TRow& row : rows) {
                double& t = thickest[std::lround(row.Dbl(0) * 1000)];
                t = std::max(t, row.Dbl(guid == S114 ? 16 : 24) / 1000);
            }
        });
        int beds = 0;
        for (int kind : {0, 1})
            for (int profile : guid == S114 ? std::vector<int>{1, 3} : std::vector<int>{-1}) {
                const auto walk = [&](const QUuid& node) {
                    TWalk w = TWalk(c).Fixed(Kind[kind]).Fixed(node);
                    if (profile >= 0)
                        w.Fixed(Profile[profile]);
                    return w;
                };
                const auto heads = Rows(walk(Heads).Node());
                for (const TRow& bed : Rows(walk(Foundations).Node())) {
                    ++beds;
                    const int n = bed.Int(0);
                    const double d = bed.Dbl(4);
                    const TRow* head = HeadOf(heads, bed);
                    ASSERT_TRUE(head) << At(bed);
                    const double corrugation =
                        profile == 3 ? 0.05 : d < 0.999 ? (guid == S187 ? 0.0127 : 0.013) : 0.026;
                    const double outer = d + 2 * thickest[std::lround(d * 1000)] + corrugation;
                    const TEarthworks e = DrawnEarthworks(at, *head, outer, guid);
                    EXPECT_NEAR(bed.Dbl(12), e.Trench, 0.0006) << At(bed);
                    EXPECT_NEAR(bed.Dbl(20), e.Fill, 0.0006) << At(bed);
                    EXPECT_NEAR(bed.Dbl(28), e.Trench, 0.0006) << At(bed);
                    for (int parity : {0, 1}) {
                        TWalk ends = TWalk(c).Fixed(Kind[kind]).Fixed(Pipes);
                        if (profile >= 0)
                            ends.Fixed(Profile[profile]);
                        const auto end = Find(ends.Fixed(Parity[parity]), 108, Pipe(n, d), "end " + At(bed));
                        ASSERT_TRUE(end);
                        // The area is kept to the litre before it is taken over the length.
                        EXPECT_NEAR(end->Dbl(52), 1.5 * e.Fill, 0.0013) << At(bed);
                        EXPECT_NEAR(end->Dbl(100), 3.0 * e.Fill, 0.0021) << At(bed);
                        EXPECT_NEAR(end->Dbl(44), 1.5 * e.Trench, 0.0013) << At(bed);
                        EXPECT_NEAR(end->Dbl(92), 3.0 * e.Trench, 0.0021) << At(bed);
                    }
                }
            }
        EXPECT_GT(beds, 0);
    }
}

// One pipe of 1.8 m (sheets of 3 mm, corrugation 26 mm: outer 1.832 m), whose head rows give the cushion
// 2.84 m wide and 0.48 m thick, the backfill 2.3 m high with its edge at 1.32 m and its base 12.44 m:
// - both series dig (2.84 + 0.48) x 0.48 = 1.594 m3 a metre;
// - series 187 fills 2 x (1.81 x 4.9 + 1.32^2 / 2) - pi x 1.832^2 / 4 = 19.480 - 2.636 = 16.844 m3;
// - series 114, whose top runs to the pipe side 0.9 m out, 2 x (2.3 x 0.9 + 1.81 x 4.0 + 0.871) - 2.636
//   = 17.726 m3.
// A bed row digging the old bed (12.44 x 0.27 more) or filling round the pipes' inner circles breaks
// the rule.
TEST_F(CorrugatedLibraryTest, ASeriesPipeOf18DigsItsCushionsTrench) {
    for (const QUuid& guid : {S187, S114}) {
        TWalk walk = TWalk(Construction(guid)).Fixed(Kind[0]).Fixed(Foundations);
        TWalk heads = TWalk(Construction(guid)).Fixed(Kind[0]).Fixed(Heads);
        if (guid == S114) {
            walk.Fixed(Profile[1]);
            heads.Fixed(Profile[1]);
        }
        const auto bed = Find(walk, guid == S187 ? 68 : 60, Pipe(1, 1.8), "bed 1.8");
        const auto head = Find(heads, HeadAt(guid).Size, Pipe(1, 1.8), "head 1.8");
        ASSERT_TRUE(bed && head);
        EXPECT_NEAR(bed->Dbl(12), 1.594, 0.0005);
        EXPECT_NEAR(bed->Dbl(20), guid == S187 ? 16.844 : 17.726, 0.0005);
        const TEarthworks e = DrawnEarthworks(HeadAt(guid), *head, 1.832, guid);
        EXPECT_NEAR(e.Trench, 1.594, 0.0005);
        EXPECT_NEAR(e.Fill, guid == S187 ? 16.844 : 17.726, 0.0005);
        EXPECT_GT(std::fabs(e.Trench + 12.44 * 0.27 - bed->Dbl(12)), 0.01);
        EXPECT_GT(std::fabs(DrawnEarthworks(HeadAt(guid), *head, 1.8, guid).Fill - bed->Dbl(20)), 0.01);
    }
}

// Every middle row of the general kind, 185 and 186 (sheet rows of both sheet widths, link rows), in both
// kinds, digs the trench its cross-section draws below the ground line and fills the body it outlines above
// it, with the head row of its pipes.
TEST_F(CorrugatedLibraryTest, GeneralAnd186EarthworksAreThoseOfTheCrossSectionDrawn) {
    for (const QUuid& guid : {General, S185, S186}) {
        SCOPED_TRACE(guid == General ? "general" : guid == S185 ? "185" : "186");
        const TNode* c = Construction(guid);
        ASSERT_TRUE(c);
        for (int kind : {0, 1}) {
            const auto heads = Rows(TWalk(c).Fixed(Kind[kind]).Fixed(Heads).Node());
            int tables = 0, rows = 0;
            TablesBelow(TWalk(c).Fixed(Kind[kind]).Fixed(Foundations).Node(),
                        [&](const TNode* node, const std::vector<TRow>& middle) {
                            ++tables;
                            ASSERT_EQ(node->GetTable()->RecSize(), guid == S186 ? 260 : 252);
                            for (const TRow& row : middle) {
                                ++rows;
                                const TRow* head = HeadOf(heads, row);
                                ASSERT_TRUE(head) << At(row);
                                for (const std::string& fault : MiddleEarthworksFaults(guid, row, *head))
                                    ADD_FAILURE() << fault;
                            }
                        });
            // The general kind keeps its middle rows by sheet width.
            EXPECT_EQ(tables, guid == General ? 2 : 1);
            EXPECT_GT(rows, 0);
        }
    }
}

// One pipe of 2.0 m with sheets of 2.5 mm, whose head rows give the backfill 2.5 m high with its edge at
// 1.5 m and its base 13.0 m, the bed 0.3 m high (its base 4.43 m in the general kind and 185, the
// backfill's in 186) and the cushion 0.5 m thick on a bottom of 3.43 m (186: 3.03 m); outer diameters
// 2.0375, 2.055 and 2.025 m (corrugation 32.5, 50 and 20 mm):
// - the general kind and 185 dig (3.43 + 0.5) x 0.5 = 1.965 m3 a metre, 186 (3.03 + 0.5) x 0.5 = 1.765;
// - the body over the ground line is 2 x ((2.5 + 1.5) / 2 x 5.0 + 1.5^2 / 2) = 22.25 m2;
// - the general kind fills 22.25 - pi x 2.0375^2 / 4 = 22.25 - 3.261 = 18.989 m3;
// - 185, whose backfill steps in over the bed, leaving (13.0 - 4.43) x 0.3 = 2.571 m2 beside it, fills
//   22.25 - 2.571 - pi x 2.055^2 / 4 = 16.362 m3;
// - 186 fills 22.25 - pi x 2.025^2 / 4 = 19.029 m3.
// A row digging the bed's rectangle above the ground line too (4.43 x 0.3 more, in 186 13.0 x 0.3), filling
// round the pipes' inner circles, or (185) filling the ground beside the bed breaks the rule.
TEST_F(CorrugatedLibraryTest, AGeneralPipeOf20DigsItsCushionsTrench) {
    struct TCase {
        QUuid Guid;
        double Outer, Trench, Fill, BedRectangle;
    };
    for (const TCase& k :
         {TCase{General, 2.0375, 1.965, 18.989, 4.43 * 0.3}, TCase{S185, 2.055, 1.965, 16.362, 4.43 * 0.3},
          TCase{S186, 2.025, 1.765, 19.029, 13.0 * 0.3}}) {
        SCOPED_TRACE(k.Guid == General ? "general" : k.Guid == S185 ? "185" : "186");
        TWalk walk = TWalk(Construction(k.Guid)).Fixed(Kind[0]).Fixed(Foundations);
        if (k.Guid == General)
            walk.Fixed(Sheet091);
        const auto middle = Find(walk, k.Guid == S186 ? 260 : 252, Pipe(1, 2.0), "middle 2.0");
        const auto head = Find(TWalk(Construction(k.Guid)).Fixed(Kind[0]).Fixed(Heads), HeadAt(k.Guid).Size,
                               Pipe(1, 2.0), "head 2.0");
        ASSERT_TRUE(middle && head);
        const TMiddleAt at = MiddleAt(k.Guid);
        EXPECT_NEAR(middle->Dbl(at.Trench), k.Trench, 0.0005);
        EXPECT_NEAR(middle->Dbl(at.Cushion), k.Trench, 0.0005);
        EXPECT_NEAR(middle->Dbl(at.Fill), k.Fill, 0.0005);
        const TEarthworks e = DrawnEarthworks(HeadAt(k.Guid), *head, k.Outer, k.Guid);
        EXPECT_NEAR(e.Trench, k.Trench, 0.0005);
        EXPECT_NEAR(e.Fill, k.Fill, 0.0005);
        EXPECT_TRUE(MiddleEarthworksFaults(k.Guid, *middle, *head).empty());

        TRow bed = *middle;
        PutDbl(bed, at.Trench, k.Trench + k.BedRectangle);
        EXPECT_FALSE(MiddleEarthworksFaults(k.Guid, bed, *head).empty());
        TRow inner = *middle;
        PutDbl(inner, at.Fill, k.Fill + 3.141592653589793 * (k.Outer * k.Outer - 4.0) / 4);
        EXPECT_FALSE(MiddleEarthworksFaults(k.Guid, inner, *head).empty());
        if (k.Guid == S185) {
            TRow beside = *middle;
            PutDbl(beside, at.Fill, k.Fill + 2.571);
            EXPECT_FALSE(MiddleEarthworksFaults(k.Guid, beside, *head).empty());
        }
    }
}
