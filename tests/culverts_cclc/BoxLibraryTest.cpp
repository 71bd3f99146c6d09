// The box culverts' library sources in the installation's library (data/library: the box culvert, series
// 2119 and series 179_94): each is what its generator writes, loads with the three box constructions,
// and holds every row the box variants look up, on their paths, with the record sizes they read, fill and
// discharge limits, block marks their block tables know and the values their drawings and layouts rely on.
#include "LibraryRow.h"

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
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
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

QString SourcePath(const QString& relative) {
    return qEnvironmentVariable("VELTA_SOURCE_DIR") + QLatin1Char('/') + relative;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QUuid Box = QUuid::fromString(u"{2CB26441-F58E-451A-AD91-EDCC49B2DE15}");
const QUuid Series2119 = QUuid::fromString(u"{5DF40A4D-FE17-4D51-99C3-D199FF700520}");
const QUuid Series179 = QUuid::fromString(u"{8571BB7C-DADF-4E42-8E1D-750469B8D3E8}");
const QUuid NorthernRoot = QUuid::fromString(u"{5E15D9E1-AD34-4C18-BBAA-3E9FFE5E011F}");
const QUuid RailwayRoot = QUuid::fromString(u"{0BD1AFFE-7A6E-40F7-AF72-E387B89EDBE0}");
const QUuid RoadRoot = QUuid::fromString(u"{C1291049-E4AC-4FCB-9CAA-73F3A07BB130}");
const QUuid PrecastRoot = QUuid::fromString(u"{D8D15BC4-B250-449E-86EB-5DB82EF89B96}");
const QUuid MonolithicRoot = QUuid::fromString(u"{F82EBD9D-AD7D-4F3C-9C6A-749D9CA6D31E}");

const QUuid Foundations = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid Sections = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid Heads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid Pitching = QUuid::fromString(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
const QUuid Quantities = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
const QUuid Works = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
const QUuid Ending = QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
const QUuid Blocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid HeadBranch[2] = {QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}"),
                         QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}")};
const std::map<int, QUuid> FoundationType = {
    {1, QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}")},
    {3, QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}")}};
const QUuid PitchingType[4] = {
    QUuid::fromString(u"{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}"),
    QUuid::fromString(u"{C0AFDD60-5F86-4986-A98A-3115624EE893}"),
    QUuid::fromString(u"{2308F53B-D586-416B-A1B7-B9A5A1F1177C}"),
    QUuid::fromString(u"{F84FE508-95EE-40A4-80E4-61BDBD400B2A}"),
};
const QUuid Cohesion[2] = {QUuid::fromString(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}"),
                           QUuid::fromString(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}")};

using TWalk = librarytest::TTreeWalk<>;

using librarytest::Find;
using librarytest::TMatch;
using librarytest::TRow;

// A box row for the hole, with the limit at LimitAt reaching Required, as the lookups test them.
TMatch Hole(int holes, double width, double height, int limitAt, double required) {
    return [=](const TRow& row) {
        return row.Int(0) == holes && std::fabs(row.Dbl(4) - width) <= 0.001 &&
               std::fabs(row.Dbl(12) - height) <= 0.001 && row.Dbl(limitAt) - required >= -0.001;
    };
}

std::string Name(const char* what, int holes, double width, double height, int head = -1, int basis = -1) {
    return QStringLiteral("%1 n=%2 %3x%4 head=%5 basis=%6")
        .arg(QLatin1String(what))
        .arg(holes)
        .arg(width)
        .arg(height)
        .arg(head)
        .arg(basis)
        .toStdString();
}

// The blocks of a construction's precast block table by upper-cased mark: their kinds.
std::map<QString, int> BlockKinds(const TNode* construction) {
    std::map<QString, int> kinds;
    const TNode* node = construction->FindChild(Blocks);
    if (!node || !node->GetTable()) {
        ADD_FAILURE() << construction->GetName().toStdString() << ": no block table";
        return kinds;
    }
    const TArray* table = node->GetTable();
    EXPECT_EQ(table->RecSize(), 65);
    TRow row{std::vector<char>(size_t(table->RecSize()))};
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.Bytes.data());
        const QString mark = row.Text(0);
        EXPECT_TRUE(kinds.emplace(mark.toUpper(), row.Int(61)).second) << "twice: " << mark.toStdString();
        // The size text ends in "х" and the length in centimetres.
        const QString size = row.Text(15, 20);
        EXPECT_TRUE(size.contains(QStringLiteral("х"))) << mark.toStdString();
        EXPECT_GT(ParseBlockSize(size), 0.0) << mark.toStdString();
        EXPECT_GE(row.Int(61), 1) << mark.toStdString();
        EXPECT_LE(row.Int(61), 3) << mark.toStdString();
    }
    return kinds;
}

// Every block entry (15-character mark, int32 count) at Offsets whose count is above 0: its mark fits 15
// characters of code page 866 and is in the block table; returns the kinds of the marks, by offset.
std::map<int, int> ExpectMarks(const std::map<QString, int>& blocks, const TRow& row,
                               const std::vector<int>& offsets, const std::string& what) {
    std::map<int, int> kinds;
    for (int offset : offsets) {
        if (row.Int(offset + 15) <= 0)
            continue;
        const QString mark = row.Text(offset);
        EXPECT_FALSE(mark.isEmpty()) << what << " at " << offset;
        EXPECT_LE(mark.size(), 15) << what;
        EXPECT_EQ(OemToUnicode(UnicodeToOem(mark)), mark) << what;
        const auto found = blocks.find(mark.toUpper());
        if (found == blocks.end())
            ADD_FAILURE() << what << ": " << mark.toStdString() << " at " << offset << " is no block";
        else
            kinds[offset] = found->second;
    }
    return kinds;
}

std::vector<int> Entries(int first, int count) {
    std::vector<int> offsets;
    for (int k = 0; k < count; ++k)
        offsets.push_back(first + 19 * k);
    return offsets;
}

// A construction class that keeps its GUID.
class TBoxTestConstruction : public TCulvertConstruction {
public:
    explicit TBoxTestConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

// The holes the constructions offer: widths with their heights, the largest discharge per hole over the
// flow regimes and head types, and the rock-fill limit.
struct THole {
    double Width;
    double Height;
    double Capacity;
    double Rock;
};
const THole OrdinaryHoles[] = {
    {2.0, 2.0, 20.8, 4.0}, {2.5, 2.0, 25.35, 6.0}, {3.0, 2.5, 30.4, 7.0}, {4.0, 2.5, 40.5, 10.0}};
const THole NorthernRoadHoles[] = {
    {2.0, 2.0, 10.4, 4.0}, {2.5, 2.0, 13.5, 5.1}, {3.0, 2.5, 22.5, 6.1}, {4.0, 2.5, 31.5, 8.1}};
const THole NorthernRailwayHoles[] = {{1.5, 2.0, 7.4, 3.0},
                                      {2.0, 2.0, 10.4, 4.0},
                                      {2.5, 2.0, 13.5, 5.1},
                                      {3.0, 2.5, 22.5, 6.1},
                                      {4.0, 2.5, 31.5, 8.1}};
const THole Holes2119[] = {
    {2.0, 2.0, 20.2, 1.7}, {2.5, 2.0, 25.35, 2.1}, {3.0, 2.5, 30.4, 2.6}, {4.0, 2.5, 40.5, 3.5}};
const THole Holes179[] = {{1.5, 2.0, 15.22, 1.3}, {2.0, 2.0, 20.29, 1.7}, {3.0, 2.0, 30.44, 2.6},
                          {2.0, 3.0, 24.35, 1.8}, {3.0, 3.0, 38.2, 2.8},  {4.0, 3.0, 51.5, 3.5},
                          {5.0, 3.0, 64.0, 4.3},  {6.0, 3.0, 76.5, 5.2}};
// The permissible fill heights of series 179_94 by hole, over its foundation types 4 and 5, for road
// kind 0 and for road kind 1.
double Fill179(double width, double height, int basis, int roadKind) {
    if (std::fabs(height - 2.0) <= 0.001)
        return roadKind == 0 ? 19.0 : 20.0;
    const double base = roadKind == 1 ? 19.0 : 20.0;
    if (basis == 5 && width > 4.5)
        return base - (width > 5.5 ? 5.5 : 3.0);
    return base;
}
// A raised head is built up to 2.5 m wide in the box and in series 2119, always in series 179_94.
bool Raised(double width) {
    return width < 2.5 + 0.001;
}

class BoxLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every family's classes, so that the installation's library loads, and the test class for the
        // box constructions over them.
        RegisterCulvertFamilies();
        for (const QUuid& guid : {Box, Series2119, Series179})
            RegisterCulvertConstruction(
                guid, [](const QUuid& g) { return std::make_unique<TBoxTestConstruction>(g); });
        for (const char* file : {VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"}) {
            auto library = std::make_unique<TCulvertConstructions>();
            TMemoryIStream stream(ReadFile(QString::fromUtf8(file)));
            try {
                library->LoadFromStream(stream);
            } catch (const Exception& e) {
                LoadError += file + (": " + e.Message().toStdString());
            }
            Libraries.push_back(std::move(library));
        }
        UnregisterCulvertFamilies();
        for (const QUuid& guid : {Box, Series2119, Series179})
            UnregisterCulvertConstruction(guid);
    }
    static void TearDownTestSuite() { Libraries.clear(); }
    void SetUp() override { ASSERT_TRUE(LoadError.empty()) << LoadError; }

    static const TNode* Construction(const QUuid& guid) {
        for (const auto& library : Libraries)
            if (const TNode* node = library->FindChild(guid))
                return node;
        ADD_FAILURE() << guid.toString().toStdString();
        return nullptr;
    }

    // The channel zones of a monolithic pitching row (type 0 or 1) as the plan draws them: the inlet
    // zone's slabs along (type 0: B of C filling A) and its middle rows of F leaving side strips (the
    // plates of type 1 need 4.25 m across); the outlet zone from the second block, its slabs along,
    // middle rows inside D0, widening to D1 more than a metre out.
    static void ExpectChannelZones(const TRow& row, int type, const std::string& what) {
        SCOPED_TRACE(what);
        if (type == 0) {
            EXPECT_GE(row.Int(36), 1);
            EXPECT_NEAR(row.Int(36) * row.Dbl(40), row.Dbl(28), 1e-9);
            EXPECT_GE(row.Int(56), 0);
            EXPECT_GT((row.Dbl(48) - row.Int(56) * row.Dbl(60)) / 2 - 0.1, 0.2);
        } else {
            EXPECT_GT(row.Dbl(28), 0.25);
            EXPECT_GT(row.Dbl(48), 4.25);
        }
        const int o = type == 0 ? 104 : 120;
        const double d0 = row.Dbl(o), f = row.Dbl(o + 12), d1 = row.Dbl(o + 20), lz = row.Dbl(o + 28);
        EXPECT_GE(row.Int(o + 8), 0);
        EXPECT_GT((d0 - row.Int(o + 8) * f) / 2, 0.2);
        EXPECT_GT(d1, d0);
        EXPECT_GT(lz, 1.0);
        EXPECT_GE(row.Int(o + 36), 1);
        EXPECT_GT(lz / row.Int(o + 36), 1.0);
    }

    // The pitching rows below Start for every offered pitching type, head type and cohesion: one reaching
    // the largest discharge per hole (the rock-fill limit for type 3), the endings and the layer
    // thicknesses their first value keys.
    static void ExpectPitching(const TNode* start, int holes, const THole& hole,
                               const std::vector<int>& types, const std::vector<int>& heads) {
        static const int QuantitiesSize[4] = {188, 212, 116, 76};
        static const int WorksSize[4] = {204, 256, 372, 92};
        for (int head : heads) {
            for (int type : types) {
                const double q = type == 3 ? hole.Rock : hole.Capacity;
                for (const auto& [node, sizes, what] : {std::tuple{Quantities, QuantitiesSize, "quantities"},
                                                        std::tuple{Works, WorksSize, "works"}}) {
                    TWalk walk = TWalk(start).Fixed(Pitching).Fixed(node);
                    if (type != 3)
                        walk.Branch(HeadBranch[head % 2]);
                    walk.Branch(PitchingType[type]);
                    const auto row = Find(walk, sizes[type], Hole(holes, hole.Width, hole.Height, 20, q),
                                          Name(what, holes, hole.Width, hole.Height, head, type));
                    if (row && node == Quantities && type <= 1)
                        ExpectChannelZones(*row, type, Name(what, holes, hole.Width, hole.Height, head, type));
                }
            }
        }
        for (int cohesion : {0, 1}) {
            const auto ending =
                Find(TWalk(start).Fixed(Pitching).Fixed(Quantities).Fixed(Ending).Branch(Cohesion[cohesion]),
                     52, Hole(holes, hole.Width, hole.Height, 20, hole.Capacity),
                     Name("ending", holes, hole.Width, hole.Height, -1, cohesion));
            if (!ending)
                continue;
            const double key = ending->Dbl(28);
            for (int type : {0, 1, 2})
                Find(
                    TWalk(start).Fixed(Pitching).Fixed(Works).Fixed(Ending).Branch(PitchingType[type]), 56,
                    [key](const TRow& row) { return std::fabs(row.Dbl(0) - key) <= 1e-5; },
                    Name("thickness", holes, hole.Width, hole.Height, -1, type));
        }
    }

    static std::vector<std::unique_ptr<TCulvertConstructions>> Libraries;
    static std::string LoadError;
};

std::vector<std::unique_ptr<TCulvertConstructions>> BoxLibraryTest::Libraries;
std::string BoxLibraryTest::LoadError;

// Every row of every table at or below Node.
std::vector<TRow> RowsBelow(const TNode* node) {
    std::vector<TRow> rows;
    if (!node)
        return rows;
    if (const TArray* table = node->GetTable()) {
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            TRow row{std::vector<char>(size_t(table->RecSize()))};
            table->GetRecord(i, row.Bytes.data());
            rows.push_back(std::move(row));
        }
    }
    for (int32_t i = 0; i < node->Count(); ++i) {
        std::vector<TRow> below = RowsBelow(node->GetChild(i));
        rows.insert(rows.end(), below.begin(), below.end());
    }
    return rows;
}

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

} // namespace

// The box culvert's and series 2119's folders of the installation's library are what their generator
// writes there.
TEST_F(BoxLibraryTest, BoxFoldersAreTheGeneratorsOutput) {
    QTemporaryDir out;
    QProcess python;
    python.start(QStringLiteral("python3"), {SourcePath(QStringLiteral("scripts/make_box_library.py")), out.path()});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::map<QString, QByteArray> committed;
    std::set<QString> folders;
    for (const auto& [path, bytes] : FilesBelow(SourcePath(QStringLiteral("data/library"))))
        if (path.startsWith(QStringLiteral("30-")) || path.startsWith(QStringLiteral("31-"))) {
            committed[path] = bytes;
            folders.insert(path.section(QLatin1Char('/'), 0, 0));
        }
    EXPECT_EQ(folders, (std::set<QString>{QStringLiteral("30-Прямоугольная"), QStringLiteral("31-Прямоугольная 2119")}));
    EXPECT_TRUE(FilesBelow(out.path()) == committed) << "the generator writes other box culverts";
}

// The ordinary build below its road root: foundation types 1 (up to 2.5 m) and 3, the sections and heads
// by head type, the pitching of types 0 to 3; no railway root, which only an ordinary variant of the
// railway road kind would ask for.
TEST_F(BoxLibraryTest, OrdinaryBuildHoldsEveryRowItsVariantsLookUp) {
    const TNode* c = Construction(Box);
    ASSERT_TRUE(c);
    EXPECT_FALSE(c->FindChild(RailwayRoot));
    const std::map<QString, int> blocks = BlockKinds(c);
    const TNode* root = c->FindChild(RoadRoot);
    ASSERT_TRUE(root);
    for (int holes : {1, 2}) {
        for (const THole& hole : OrdinaryHoles) {
            const double w = hole.Width, h = hole.Height;
            std::vector<int> heads = {0};
            if (Raised(w))
                heads.push_back(1);
            for (int basis : {1, 3}) {
                if (basis == 1 && w > 2.5 + 0.001)
                    continue;
                const auto f = Find(TWalk(root).Fixed(Foundations).Branch(FoundationType.at(basis)), 367,
                                    Hole(holes, w, h, 20, 20.0), Name("foundation", holes, w, h, -1, basis));
                if (f) {
                    EXPECT_GT(f->Dbl(28), 0.0);
                    // The 2.0 m link of a 3.02 m section (215, 272) only up to 2.5 m wide.
                    std::vector<int> marks = basis == 1 ? std::vector<int>{196, 215, 234, 291, 310, 329}
                                                        : std::vector<int>{253, 272, 348};
                    if (w > 2.5 + 0.001)
                        marks.erase(std::find(marks.begin(), marks.end(), basis == 1 ? 215 : 272));
                    EXPECT_EQ(ExpectMarks(blocks, *f, marks, "foundation").size(), marks.size());
                }
                for (int head : heads) {
                    const auto s = Find(
                        TWalk(root).Fixed(Sections).Branch(HeadBranch[head]).Branch(FoundationType.at(basis)),
                        437, Hole(holes, w, h, 20, 20.0), Name("section", holes, w, h, head, basis));
                    if (s) {
                        const std::map<int, int> kinds = ExpectMarks(blocks, *s, Entries(228, 11), "section");
                        // The facade's wing walls, right "П" and left "Л"; the end link and the portal.
                        for (const auto& [offset, side] : {std::pair{323, u'П'}, std::pair{342, u'Л'},
                                                           std::pair{361, u'П'}, std::pair{380, u'Л'}}) {
                            EXPECT_TRUE(s->Text(offset).endsWith(QChar(side)))
                                << s->Text(offset).toStdString();
                            EXPECT_EQ(kinds.count(offset) ? kinds.at(offset) : 0, 1) << offset;
                        }
                        for (int offset :
                             basis == 1 ? std::vector<int>{228, 247} : std::vector<int>{285, 304})
                            EXPECT_EQ(kinds.count(offset) ? kinds.at(offset) : 0, 2) << offset;
                    }
                    const auto r =
                        Find(TWalk(root).Fixed(Heads).Branch(HeadBranch[head]).Branch(FoundationType.at(basis)),
                             204, Hole(holes, w, h, 20, 20.0), Name("head", holes, w, h, head, basis));
                    if (r) {
                        EXPECT_GT(r->Dbl(172), 0.0);
                        // The facade draws the wing across the pipe from both values.
                        EXPECT_NEAR((r->Dbl(68) - r->Dbl(92)) / 2, r->Dbl(180), 1e-9);
                        EXPECT_GT(r->Dbl(36), 0.0);
                    }
                }
            }
            ExpectPitching(root, holes, hole, {0, 1, 2, 3}, heads);
        }
    }
}

// The northern build below its root: no foundation level (piled monolithic foundation), the road rows'
// fill limit at byte 20 and the railways' at 28, the railway width 1.5 m, heads whose middle foundation
// depth stays within the foundation steps.
TEST_F(BoxLibraryTest, NorthernBuildHoldsEveryRowItsVariantsLookUp) {
    const TNode* c = Construction(Box);
    ASSERT_TRUE(c);
    const std::map<QString, int> blocks = BlockKinds(c);
    const TNode* root = c->FindChild(NorthernRoot);
    ASSERT_TRUE(root);
    for (int roadKind : {0, 1}) {
        const int limitAt = roadKind == 1 ? 28 : 20;
        for (int holes : {1, 2}) {
            for (const THole& hole :
                 roadKind == 1
                     ? std::vector<THole>(std::begin(NorthernRailwayHoles), std::end(NorthernRailwayHoles))
                     : std::vector<THole>(std::begin(NorthernRoadHoles), std::end(NorthernRoadHoles))) {
                const double w = hole.Width, h = hole.Height;
                std::vector<int> heads = {0};
                if (Raised(w))
                    heads.push_back(1);
                const auto f = Find(TWalk(root).Fixed(Foundations), 305, Hole(holes, w, h, limitAt, 20.0),
                                    Name("foundation", holes, w, h, roadKind));
                if (f) {
                    EXPECT_GT(f->Dbl(36), 0.0);
                    // The links of both link lengths; the entries at 229 and 286 stay empty.
                    EXPECT_EQ(
                        ExpectMarks(blocks, *f, {172, 191, 210, 229, 248, 267, 286}, "foundation").size(),
                        5u);
                }
                for (int head : heads) {
                    const auto s = Find(TWalk(root).Fixed(Sections).Branch(HeadBranch[head]), 426,
                                        Hole(holes, w, h, limitAt, 20.0), Name("section", holes, w, h, head));
                    if (s) {
                        // Every entry but the 1 m link at 255, which only names the link the long
                        // section labels.
                        EXPECT_EQ(ExpectMarks(blocks, *s, Entries(236, 10), "section").size(), 9u);
                    }
                    const auto r = Find(TWalk(root).Fixed(Heads).Branch(HeadBranch[head]), 148,
                                        Hole(holes, w, h, limitAt, 20.0), Name("head", holes, w, h, head));
                    if (r) {
                        EXPECT_GE(r->Dbl(108), 0.85);
                        EXPECT_GT(r->Dbl(124), 2.05);
                        EXPECT_GT(r->Dbl(140), h - 0.001);
                    }
                }
                ExpectPitching(root, holes, hole, {0, 1, 2, 3}, heads);
            }
        }
    }
}

// Series 2119 without a root: foundation types 1 (up to 2.5 m) and 3 below each node.
TEST_F(BoxLibraryTest, Series2119HoldsEveryRowItsVariantsLookUp) {
    const TNode* c = Construction(Series2119);
    ASSERT_TRUE(c);
    const std::map<QString, int> blocks = BlockKinds(c);
    for (int holes : {1, 2}) {
        for (const THole& hole : Holes2119) {
            const double w = hole.Width, h = hole.Height;
            std::vector<int> heads = {0};
            if (Raised(w))
                heads.push_back(1);
            for (int basis : {1, 3}) {
                if (basis == 1 && w > 2.5 + 0.001)
                    continue;
                const auto f = Find(TWalk(c).Fixed(Foundations).Branch(FoundationType.at(basis)), 318,
                                    Hole(holes, w, h, 20, 20.0), Name("foundation", holes, w, h, -1, basis));
                if (f) {
                    EXPECT_GT(f->Dbl(28), 0.0);
                    EXPECT_GT(f->Dbl(36), 0.0);
                    // The 2.0 m link at 223 only up to 2.5 m wide; the foundation blocks on type 1.
                    EXPECT_EQ(ExpectMarks(blocks, *f, Entries(204, 6), "foundation").size(),
                              (basis == 1 ? 6u : 3u) - (w > 2.5 + 0.001 ? 1u : 0u));
                }
                for (int head : heads) {
                    const auto s =
                        Find(TWalk(c).Fixed(Sections).Branch(HeadBranch[head]).Branch(FoundationType.at(basis)),
                             369, Hole(holes, w, h, 20, 20.0), Name("section", holes, w, h, head, basis));
                    if (s) {
                        const std::map<int, int> kinds = ExpectMarks(blocks, *s, Entries(236, 7), "section");
                        EXPECT_EQ(kinds.size(), basis == 1 ? 7u : 6u);
                        // The head links of the long section.
                        EXPECT_EQ(kinds.count(255) ? kinds.at(255) : 0, 2);
                    }
                    const auto r =
                        Find(TWalk(c).Fixed(Heads).Branch(HeadBranch[head]).Branch(FoundationType.at(basis)), 188,
                             Hole(holes, w, h, 20, 20.0), Name("head", holes, w, h, head, basis));
                    if (r) {
                        EXPECT_GT(r->Dbl(68), 0.0);
                        EXPECT_GT(r->Dbl(156), 0.0);
                    }
                }
            }
            ExpectPitching(c, holes, hole, {0, 1, 2, 3}, heads);
        }
    }
}

// Series 179_94 below its wall roots: no foundation level, a row at the permissible fill of each
// foundation type and road kind, heads with walls above 0.2 m and a positive length and wing spread, and
// the pitching of types 0, 1 and 3 below the construction itself.
// Series 179_94's folder of the installation's library is what its generator writes there.
TEST_F(BoxLibraryTest, Series179FolderIsItsGeneratorsOutput) {
    QTemporaryDir out;
    QProcess python;
    python.start(QStringLiteral("python3"), {SourcePath(QStringLiteral("scripts/make_box179_library.py")), out.path()});
    ASSERT_TRUE(python.waitForFinished(120000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    std::map<QString, QByteArray> committed;
    for (const auto& [path, bytes] : FilesBelow(SourcePath(QStringLiteral("data/library"))))
        if (path.startsWith(QStringLiteral("40-")))
            committed[path] = bytes;
    EXPECT_FALSE(committed.empty());
    EXPECT_TRUE(FilesBelow(out.path()) == committed) << "the generator writes another series 179_94";
}

TEST_F(BoxLibraryTest, Series179HoldsEveryRowItsVariantsLookUp) {
    const TNode* c = Construction(Series179);
    ASSERT_TRUE(c);
    const std::map<QString, int> blocks = BlockKinds(c);
    struct TWalls {
        QUuid Root;
        int Foundation, Section, Head, FoundationMarks, SectionMarks;
        std::vector<int> Portals;
    };
    const TWalls walls[] = {{PrecastRoot, 418, 490, 220, 10, 10, {300, 319, 452}},
                            {MonolithicRoot, 218, 374, 236, 2, 6, {260, 279, 336}}};
    for (const TWalls& wall : walls) {
        const TNode* root = c->FindChild(wall.Root);
        ASSERT_TRUE(root);
        const int foundationAt = wall.Head == 220 ? 228 : 180;
        const int sectionAt = wall.Head == 220 ? 300 : 260;
        const int block = wall.Head - 112;
        for (int holes : {1, 2}) {
            for (const THole& hole : Holes179) {
                const double w = hole.Width, h = hole.Height;
                for (int basis : {4, 5}) {
                    for (int roadKind : {0, 1}) {
                        const double fill = Fill179(w, h, basis, roadKind);
                        const auto f =
                            Find(TWalk(root).Fixed(Foundations), wall.Foundation, Hole(holes, w, h, 20, fill),
                                 Name("foundation", holes, w, h, -1, basis));
                        if (f) {
                            EXPECT_GE(ExpectMarks(blocks, *f, Entries(foundationAt, wall.FoundationMarks),
                                                  "foundation")
                                          .size(),
                                      2u);
                        }
                        for (int head : {0, 1}) {
                            const auto s =
                                Find(TWalk(root).Fixed(Sections).Branch(HeadBranch[head]), wall.Section,
                                     Hole(holes, w, h, 20, fill), Name("section", holes, w, h, head, basis));
                            if (s) {
                                const std::map<int, int> kinds =
                                    ExpectMarks(blocks, *s, Entries(sectionAt, wall.SectionMarks), "section");
                                for (int offset : wall.Portals)
                                    EXPECT_EQ(kinds.count(offset) ? kinds.at(offset) : 0, 2) << offset;
                            }
                            const auto r =
                                Find(TWalk(root).Fixed(Heads).Branch(HeadBranch[head]), wall.Head,
                                     Hole(holes, w, h, 20, fill), Name("head", holes, w, h, head, basis));
                            if (r) {
                                EXPECT_GT(r->Dbl(block + 40), 0.2); // the wall height at the portal
                                EXPECT_GT(r->Dbl(block + 24), 0.0); // the head length
                                EXPECT_GT(r->Dbl(block + 32), 0.0); // the wing spread
                                EXPECT_GT(r->Dbl(block - 16), 0.0); // the head foundation depth
                            }
                        }
                    }
                }
                ExpectPitching(c, holes, hole, {0, 1, 3}, {0, 1});
            }
        }
    }
}

// What the drawings and layouts of each construction require of every head row, reached or not: a
// positive setback and wings whose flare is half the footing width less the clear width (ordinary build),
// a middle foundation depth within the foundation steps and a setback above 2.05 m (northern build), a
// positive setback (series 2119), walls above 0.2 m and a positive length and wing spread (series 179_94).
TEST_F(BoxLibraryTest, EveryHeadRowMeetsWhatTheDrawingsRequire) {
    const TNode* box = Construction(Box);
    const TNode* s2119 = Construction(Series2119);
    const TNode* s179 = Construction(Series179);
    ASSERT_TRUE(box && s2119 && s179);
    const std::vector<TRow> ordinary = RowsBelow(TWalk(box).Fixed(RoadRoot).Fixed(Heads).Node());
    EXPECT_FALSE(ordinary.empty());
    for (const TRow& row : ordinary) {
        EXPECT_GT(row.Dbl(172), 0.0);
        EXPECT_NEAR((row.Dbl(68) - row.Dbl(92)) / 2, row.Dbl(180), 1e-9);
    }
    const std::vector<TRow> northern = RowsBelow(TWalk(box).Fixed(NorthernRoot).Fixed(Heads).Node());
    EXPECT_FALSE(northern.empty());
    for (const TRow& row : northern) {
        EXPECT_GE(row.Dbl(108), 0.85);
        EXPECT_GT(row.Dbl(124), 2.05);
    }
    const std::vector<TRow> heads2119 = RowsBelow(TWalk(s2119).Fixed(Heads).Node());
    EXPECT_FALSE(heads2119.empty());
    for (const TRow& row : heads2119)
        EXPECT_GT(row.Dbl(156), 0.0);
    for (const auto& [root, block] : {std::pair{PrecastRoot, 108}, std::pair{MonolithicRoot, 124}}) {
        const std::vector<TRow> heads179 = RowsBelow(TWalk(s179).Fixed(root).Fixed(Heads).Node());
        EXPECT_FALSE(heads179.empty());
        for (const TRow& row : heads179) {
            EXPECT_EQ(row.Bytes.size(), size_t(block + 112));
            EXPECT_GT(row.Dbl(block + 40), 0.2);
            EXPECT_GT(row.Dbl(block + 24), 0.0);
            EXPECT_GT(row.Dbl(block + 32), 0.0);
        }
    }
}

// The rows the constructions' worked examples rest on.
TEST_F(BoxLibraryTest, WorkedRowsHold) {
    const TNode* box = Construction(Box);
    const TNode* s2119 = Construction(Series2119);
    ASSERT_TRUE(box && s2119);
    const TNode* road = box->FindChild(RoadRoot);
    const TNode* northern = box->FindChild(NorthernRoot);
    ASSERT_TRUE(road && northern);
    // Ordinary normal head 0.5 m set back (3.57 m long); foundation value 0.5 m on foundation type 3.
    const auto head = Find(TWalk(road).Fixed(Heads).Branch(HeadBranch[0]).Branch(FoundationType.at(1)), 204,
                           Hole(1, 2.0, 2.0, 20, 5.0), "ordinary head");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->Dbl(172), 0.5);
    const auto foundation = Find(TWalk(road).Fixed(Foundations).Branch(FoundationType.at(3)), 367,
                                 Hole(1, 2.0, 2.0, 20, 5.0), "ordinary foundation");
    ASSERT_TRUE(foundation);
    EXPECT_EQ(foundation->Dbl(28), 0.5);
    // Northern middle foundation depth 1.2 m: two foundation steps under the head.
    const auto north = Find(TWalk(northern).Fixed(Heads).Branch(HeadBranch[0]), 148, Hole(1, 2.0, 2.0, 20, 5.0),
                            "northern head");
    ASSERT_TRUE(north);
    EXPECT_EQ(north->Dbl(108), 1.2);
    // Series 2119 on foundation type 3: the foundation value is the links' slab, the wall's 0.2 m + 0.02.
    const auto f2119 = Find(TWalk(s2119).Fixed(Foundations).Branch(FoundationType.at(3)), 318,
                            Hole(1, 2.0, 2.0, 20, 5.0), "2119 foundation");
    ASSERT_TRUE(f2119);
    EXPECT_NEAR(f2119->Dbl(36), 0.22, 1e-12);
}
