// The round pipes in the installation's library source (data/library): it compiles to the library the
// build made, is canonical, loads with the thirteen round constructions, and holds every row the round
// variants look up, on the paths and keys they use, with the record sizes they read and block marks their
// block tables know.
#include "LibraryFolders.h"
#include "LibraryRow.h"

#include "cclc/LibrarySource.h"
#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/TableDescription.h"
#include "qfc/CodePage.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <tuple>
#include <vector>

namespace {

using TNode = TCulvertsConstructionLibraryNode;

QString SourceDir() {
    return qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/library");
}
// The installation's library the build compiled from it.
const QString BuiltLibrary = QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl");

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Library nodes and branches the lookups walk.
const QUuid Pipes = QUuid::fromString(u"{556E8F0B-E31F-41B3-A2CB-3A4E5C2386A0}");
const QUuid Links = QUuid::fromString(u"{69A5FC0C-2092-43D9-9A7C-EAAE2A125712}");
const QUuid Heads = QUuid::fromString(u"{EADDB09B-93FF-4732-8AC5-158B30BA47F6}");
const QUuid Pitching = QUuid::fromString(u"{42271866-84E4-46F9-8759-07E4FA98C39B}");
const QUuid Slope = QUuid::fromString(u"{D16AE33E-122D-4628-A521-580AC50CECCE}");
const QUuid Channel = QUuid::fromString(u"{85B268DB-BFFE-4AC9-902F-FE5575B6BA14}");
const QUuid SubTable = QUuid::fromString(u"{4FB570D2-13F8-4B7C-95FF-D305EDD1D573}");
const QUuid Blocks = QUuid::fromString(u"{950DC0C4-AF31-4F0F-8AD8-67F874B36CD1}");
const QUuid HeadEven = QUuid::fromString(u"{28795155-FF15-4E72-A1E8-76C3CB210184}");
const QUuid HeadOdd = QUuid::fromString(u"{2AB5DCA3-6069-428C-89BE-02EA0C611613}");
const std::map<int, QUuid> FoundationBranch = {
    {0, QUuid::fromString(u"{C76012B5-09C9-4F47-B95B-EA6ECE2FAD0A}")},
    {1, QUuid::fromString(u"{5F782F1F-AA09-4C58-96C8-EAE212637576}")},
    {3, QUuid::fromString(u"{94C8A4B1-D9C2-416E-AC01-9F33AAE9ED9A}")},
};
const QUuid FoundationFallback = QUuid::fromString(u"{6744F843-BC97-48B5-9A7F-E345EB9E9E98}");
const QUuid PitchingType[4] = {
    QUuid::fromString(u"{6A3C5E06-2C33-4040-92AE-3AE2AA09C12B}"),
    QUuid::fromString(u"{C0AFDD60-5F86-4986-A98A-3115624EE893}"),
    QUuid::fromString(u"{2308F53B-D586-416B-A1B7-B9A5A1F1177C}"),
    QUuid::fromString(u"{F84FE508-95EE-40A4-80E4-61BDBD400B2A}"),
};
const QUuid Cohesion[2] = {QUuid::fromString(u"{D43AE4A0-50FC-4976-ABEE-798D030A3B16}"),
                           QUuid::fromString(u"{46C09A6F-7160-4D23-AAFC-05E01041788C}")};

// A walk down the tree with the round family's branch steps.
class TWalk : public librarytest::TTreeWalk<TWalk> {
public:
    using TTreeWalk::TTreeWalk;
    // The head records' branch: exactly 0 or 1.
    TWalk& Head(int headType) {
        return headType == 0 ? Branch(HeadEven) : headType == 1 ? Branch(HeadOdd) : *this;
    }
    // The pitching lookups' branch: the parity of the head type, with its sign.
    TWalk& Parity(int headType) {
        const int parity = headType % 2;
        return parity == 0 ? Branch(HeadEven) : parity == 1 ? Branch(HeadOdd) : *this;
    }
    TWalk& Foundation(int basisType) {
        if ((basisType == 1 || basisType == 3) && FNode && !FNode->FindChild(FoundationBranch.at(basisType)))
            return Branch(FoundationFallback);
        return Branch(FoundationBranch.at(basisType));
    }
};

using librarytest::Find;
using librarytest::TMatch;
using librarytest::TRow;

// Matches a row keyed by hole count and size, with the value at CapacityAt (when not negative) at least
// Required, as the lookups test it.
TMatch Keyed(int holes, double size, int capacityAt = -1, double required = 0) {
    return [=](const TRow& row) {
        return row.Int(0) == holes && std::fabs(row.Dbl(4) - size) <= 1e-5 &&
               (capacityAt < 0 || row.Dbl(capacityAt) - required >= -1e-5);
    };
}
// Matches a row keyed by the diameter at its start, with the value at CapacityAt at least Required.
TMatch ByDiameter(double size, int capacityAt = -1, double required = 0) {
    return [=](const TRow& row) {
        return std::fabs(row.Dbl(0) - size) < 0.001 &&
               (capacityAt < 0 || row.Dbl(capacityAt) - required > -0.001);
    };
}

std::string Name(const QString& construction, const QString& table, int holes, double size, int head = -9,
                 int basis = -9) {
    QString text =
        construction + QStringLiteral(" / ") + table + QStringLiteral(" n=%1 D=%2").arg(holes).arg(size);
    if (head != -9)
        text += QStringLiteral(" head=%1").arg(head);
    if (basis != -9)
        text += QStringLiteral(" basis=%1").arg(basis);
    return text.toStdString();
}

// The marks of a construction's precast block table, upper-cased.
std::set<QString> BlockMarks(const TNode* construction) {
    std::set<QString> marks;
    const TNode* node = construction->FindChild(Blocks);
    if (!node || !node->GetTable()) {
        ADD_FAILURE() << construction->GetName().toStdString() << ": no block table";
        return marks;
    }
    const TArray* table = node->GetTable();
    EXPECT_EQ(table->RecSize(), 65);
    TRow row{std::vector<char>(size_t(table->RecSize()))};
    for (int32_t i = 0; i < table->RowCount(); ++i) {
        table->GetRecord(i, row.Bytes.data());
        const QString mark = row.Text(0);
        EXPECT_TRUE(marks.insert(mark.toUpper()).second) << "twice: " << mark.toStdString();
        // The size text ends in the length in centimetres; the kind is one the pages know or 0.
        EXPECT_GT(ParseBlockSize(row.Text(15, 20)), 0.0) << mark.toStdString();
        EXPECT_GE(row.Int(61), 0) << mark.toStdString();
        EXPECT_LE(row.Int(61), 3) << mark.toStdString();
    }
    return marks;
}

// A named mark: in the block table, and 15 characters at most of code page 866.
void ExpectMark(const std::set<QString>& marks, const TRow& row, int offset, const std::string& what) {
    const QString mark = row.Text(offset);
    EXPECT_FALSE(mark.isEmpty()) << what << " at " << offset;
    EXPECT_LE(mark.size(), 15) << what;
    EXPECT_EQ(OemToUnicode(UnicodeToOem(mark)), mark) << what;
    EXPECT_TRUE(marks.count(mark.toUpper())) << what << ": " << mark.toStdString() << " is no block";
}

// The marks of (mark, count) pairs at Offsets whose count is above 0.
void ExpectCountedMarks(const std::set<QString>& marks, const TRow& row, const std::vector<int>& offsets,
                        const std::string& what) {
    for (int offset : offsets)
        if (row.Int(offset + 15) > 0)
            ExpectMark(marks, row, offset, what);
}

// A construction class that keeps its GUID.
class TRoundTestConstruction : public TCulvertConstruction {
public:
    explicit TRoundTestConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

// In the order of the installation's library.
std::vector<QUuid> RoundGuids() {
    std::vector<QUuid> guids = {culvertguids::RoundCulvertConstruction,
                                culvertguids::RoundCulvertConstructionRailway,
                                culvertguids::RoundCulvertConstruction2175};
    for (const QUuid& guid : culvertguids::LongLengthRoundCulvertConstructions)
        guids.push_back(guid);
    guids.push_back(culvertguids::UnfoundationRoundCulvertConstruction);
    return guids;
}

// The constructions' own values the rows must serve.
const double UnfoundedDiameters[] = {0.5, 0.75, 1.0, 1.25, 1.5};
const std::map<double, double> UnfoundedOuter = {
    {0.5, 0.58}, {0.75, 0.83}, {1.0, 1.1}, {1.25, 1.37}, {1.5, 1.64}};
const std::map<double, double> UnfoundedFill = {{0.5, 0.9}, {0.75, 1.5}, {1.0, 6.0}, {1.25, 7.0}, {1.5, 7.5}};
const std::map<double, double> UnfoundedCapacity = {{1.0, 3.5}, {1.25, 6.0}, {1.5, 8.5}};

const double StandardDiameters[] = {1.0, 1.25, 1.5, 2.0};
const std::map<double, double> StandardOuter = {{1.0, 1.1}, {1.25, 1.37}, {1.5, 1.64}, {2.0, 2.16}};
const std::map<double, double> StandardCapacity = {{1.0, 3.5}, {1.25, 6.0}, {1.5, 8.5}, {2.0, 16.5}};
struct TStandardKind {
    QUuid Guid;
    std::vector<int> HeadTypes;
    // Permissible fill by foundation type over the diameters; 0 is not built.
    std::map<int, std::vector<double>> Fill;
};
const TStandardKind StandardKinds[] = {
    {culvertguids::RoundCulvertConstruction,
     {0, 1},
     {{0, {7.0, 8.0, 9.0, 0}}, {1, {7.0, 8.0, 9.0, 9.0}}, {3, {7.0, 8.0, 20.0, 20.0}}}},
    {culvertguids::RoundCulvertConstructionRailway,
     {1},
     {{1, {6.0, 7.0, 8.0, 8.0}}, {3, {6.0, 7.0, 20.0, 20.0}}}},
    {culvertguids::RoundCulvertConstruction2175,
     {0, 1},
     {{0, {7.0, 20.0, 20.0, 0}}, {1, {7.0, 20.0, 20.0, 20.0}}, {3, {7.0, 20.0, 20.0, 20.0}}}},
};

const double LongDiameters[] = {1.0, 1.2, 1.4, 1.6};
const std::map<double, double> LongCapacity = {{1.0, 2.83}, {1.2, 4.07}, {1.4, 5.54}, {1.6, 7.25}};
const char* const LongPrefixes[9] = {"Т", "ТП", "ТБП", "ТСП", "ТСП", "ТБ", "ТС", "ТС", "ТФП"};

class RoundLibraryTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Every family's classes, so that the other families' constructions load as they are.
        RegisterCulvertFamilies();
        for (const QUuid& guid : RoundGuids())
            RegisterCulvertConstruction(
                guid, [](const QUuid& g) { return std::make_unique<TRoundTestConstruction>(g); });
        Library = new TCulvertConstructions;
        TMemoryIStream stream(ReadFile(BuiltLibrary));
        try {
            Library->LoadFromStream(stream);
        } catch (const Exception& e) {
            LoadError = e.Message().toStdString();
        }
        UnregisterCulvertFamilies();
        for (const QUuid& guid : RoundGuids())
            UnregisterCulvertConstruction(guid);
    }
    static void TearDownTestSuite() {
        delete Library;
        Library = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(LoadError.empty()) << LoadError; }

    static const TNode* Construction(const QUuid& guid) {
        const TNode* node = Library->FindChild(guid);
        EXPECT_TRUE(node) << guid.toString().toStdString();
        return node;
    }

    // The generic pitching rows of the unfounded and standard pipes: the slope and channel rows of every
    // pitching type a pipe of this size offers, with each head type, the endings by cohesion and the
    // layer thicknesses their first value keys.
    static void ExpectGenericPitching(const TNode* c, int holes, double size, double discharge) {
        const QString name = c->GetName();
        for (int head : {0, 1}) {
            for (const auto& [type, slopeSize, channelSize] :
                 {std::tuple{0, 180, 196}, std::tuple{1, 204, 248}, std::tuple{3, 68, 84}}) {
                TWalk slope = TWalk(c).Fixed(Pitching).Fixed(Slope);
                TWalk channel = TWalk(c).Fixed(Pitching).Fixed(Channel);
                if (type != 3) {
                    slope.Parity(head);
                    channel.Parity(head);
                }
                slope.Branch(PitchingType[type]);
                channel.Branch(PitchingType[type]);
                Find(slope, slopeSize, Keyed(holes, size, 12, discharge),
                     Name(name, QStringLiteral("slope %1").arg(type), holes, size, head));
                Find(channel, channelSize, Keyed(holes, size, 12, discharge),
                     Name(name, QStringLiteral("channel %1").arg(type), holes, size, head));
            }
        }
        for (int cohesion : {0, 1}) {
            const auto ending =
                Find(TWalk(c).Fixed(Pitching).Fixed(Slope).Fixed(SubTable).Branch(Cohesion[cohesion]), 44,
                     Keyed(holes, size, 12, discharge), Name(name, QStringLiteral("ending"), holes, size));
            if (!ending)
                continue;
            for (int type : {0, 1}) {
                TWalk layers = TWalk(c).Fixed(Pitching).Fixed(Channel).Fixed(SubTable);
                int walked = type;
                if (type == 1 && layers.Node() && !layers.Node()->FindChild(PitchingType[1]))
                    walked = 0;
                layers.Branch(PitchingType[walked]);
                const double key = ending->Dbl(20);
                const auto layer = Find(
                    layers, 56, [key](const TRow& row) { return std::fabs(row.Dbl(0) - key) <= 1e-5; },
                    Name(name, QStringLiteral("thickness %1").arg(type), holes, size));
                if (layer)
                    for (const std::string& fault : librarytest::EndingLayerFaults(*layer, walked))
                        ADD_FAILURE() << name.toStdString() << ": " << fault;
            }
        }
    }

    static TCulvertConstructions* Library;
    static std::string LoadError;
};

TCulvertConstructions* RoundLibraryTest::Library = nullptr;
std::string RoundLibraryTest::LoadError;

} // namespace

TEST_F(RoundLibraryTest, SourceCompilesToTheBuiltLibraryAndIsCanonical) {
    const cclc::TCompiled compiled = cclc::CompileLibrary(SourceDir());
    EXPECT_EQ(compiled.Library, ReadFile(BuiltLibrary));

    QTemporaryDir hats;
    for (const auto& [name, bytes] : compiled.Hats) {
        QFile file(hats.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const cclc::TSourceFiles dumped =
        librarytest::WithSourceRootNumbers(cclc::DumpLibrary(compiled.Library, hats.path()), SourceDir());
    std::set<QString> sources;
    QDirIterator it(SourceDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = QDir(SourceDir()).relativeFilePath(path);
        if (relative == QStringLiteral("README.md"))
            continue;
        sources.insert(relative);
        const auto found = dumped.find(relative);
        if (found == dumped.end())
            ADD_FAILURE() << "not in the dump: " << relative.toStdString();
        else
            EXPECT_EQ(QString::fromUtf8(found->second), QString::fromUtf8(ReadFile(path)))
                << relative.toStdString();
    }
    for (const auto& [path, bytes] : dumped)
        EXPECT_TRUE(sources.count(path)) << "not in the source: " << path.toStdString();
}

namespace {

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

void WriteFiles(const QString& dir, const std::map<QString, QByteArray>& files) {
    for (const auto& [path, bytes] : files) {
        const QString full = dir + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << full.toStdString();
        file.write(bytes);
    }
}

// Runs the round pipes' library generator on Library; its exit code (-1 when it did not run).
int RunRoundGenerator(const QString& library) {
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/scripts/make_round_library.py"),
                  library});
    if (!python.waitForFinished(120000) || python.exitStatus() != QProcess::NormalExit)
        return -1;
    return python.exitCode();
}

} // namespace

// The generator writes the committed source again, run after run, and touches no folder of another
// family; a folder of its range that holds another construction stops it before it writes anything.
TEST(RoundLibraryGeneratorTest, RewritesItsOwnFoldersOnly) {
    std::map<QString, QByteArray> installed = FilesBelow(SourceDir());
    ASSERT_TRUE(installed.count(QStringLiteral("01-Круглая/node.htf")));
    const std::map<QString, QByteArray> standIn = {
        {QStringLiteral("30-Стенд/node.htf"),
         "[Node]\nKind=construction\nGuid={6F1D1B52-3C84-4A51-9E0B-2D7A4C1E8F30}\nName=Стенд\n"},
        {QStringLiteral("30-Стенд/01-Звенья/node.htf"),
         "[Node]\nKind=group\nGuid={69A5FC0C-2092-43D9-9A7C-EAAE2A125712}\nName=Звенья\n"}};
    std::map<QString, QByteArray> expected = installed;
    expected.insert(standIn.begin(), standIn.end());

    QTemporaryDir dir;
    const QString library = dir.filePath(QStringLiteral("library"));
    WriteFiles(library, installed);
    WriteFiles(library, standIn);
    // A construction folder of the generator's range that it will not write again.
    WriteFiles(library,
               {{QStringLiteral("14-Старая/node.htf"),
                 "[Node]\nKind=construction\nGuid={04D78DE5-5FCB-4CFD-AB92-AB77AA7B44EC}\nName=Старая\n"}});
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunRoundGenerator(library), 0) << run;
        EXPECT_EQ(FilesBelow(library), expected) << run;
    }

    // Another family's construction in the round pipes' range.
    WriteFiles(library, {{QStringLiteral("15-Чужая/node.htf"), standIn.begin()->second}});
    expected[QStringLiteral("15-Чужая/node.htf")] = standIn.begin()->second;
    EXPECT_EQ(RunRoundGenerator(library), 1);
    EXPECT_EQ(FilesBelow(library), expected);
}

// The library window shows a group's table under the captions of its description: every field has
// its own titled column in the one header row.
TEST_F(RoundLibraryTest, EveryTableDescriptionTitlesEachOfItsColumns) {
    const cclc::TCompiled compiled = cclc::CompileLibrary(SourceDir());
    QTemporaryDir hats;
    ASSERT_FALSE(compiled.Hats.empty());
    for (const auto& [name, bytes] : compiled.Hats) {
        SCOPED_TRACE(name.toStdString());
        QFile file(hats.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const TTableDescription description(hats.filePath(name));
        const auto& captions = description.Captions();
        ASSERT_EQ(int(captions.size()), int(description.Fields().size()));
        for (int i = 0; i < int(captions.size()); ++i) {
            int32_t row = -1, from = -1, to = -1;
            QString text;
            ASSERT_TRUE(captions[size_t(i)].TryParse(row, from, to, text));
            EXPECT_EQ(std::make_tuple(row, from, to), std::make_tuple(0, i, i + 1));
            EXPECT_FALSE(text.trimmed().isEmpty());
        }
        EXPECT_EQ(description.HorizLines().size(), 2);
        EXPECT_EQ(description.VertLines().size(), int(captions.size()) + 1);
    }
    // The titles say what the fields hold.
    const TTableDescription blocks(hats.filePath(QStringLiteral("RoundBlocks.htf")));
    QStringList titles;
    for (const TTableCaptionDesc& caption : blocks.Captions()) {
        int32_t row = 0, from = 0, to = 0;
        QString text;
        caption.TryParse(row, from, to, text);
        titles << text;
    }
    EXPECT_EQ(titles, QStringList({"Марка", "Размер, см", "Бетон", "Объем, м3", "Масса, т", "Вид"}));
}

// The thirteen round constructions lie together in their order; the library holds them and a construction
// for every other construction folder of the source. Every table below them is described by a "Round…"
// file.
TEST_F(RoundLibraryTest, HoldsTheThirteenRoundConstructions) {
    const std::vector<QUuid> guids = RoundGuids();
    ASSERT_EQ(Library->Count(), librarytest::ConstructionFolders(SourceDir()).size());
    int32_t first = 0;
    while (first < Library->Count() && Library->GetChild(first)->GetClassGUID() != guids[0])
        ++first;
    ASSERT_LE(first + int32_t(guids.size()), Library->Count());
    std::function<void(const TNode&)> expectRoundTables = [&](const TNode& node) {
        if (!node.GetRecordStructure().isEmpty())
            EXPECT_TRUE(node.GetRecordStructure().startsWith(QStringLiteral("Round")))
                << node.GetRecordStructure().toStdString();
        for (int32_t i = 0; i < node.Count(); ++i)
            expectRoundTables(*node.GetChild(i));
    };
    for (size_t i = 0; i < guids.size(); ++i) {
        const TNode* construction = Library->GetChild(first + int32_t(i));
        EXPECT_EQ(construction->GetClassGUID(), guids[i]) << i;
        EXPECT_TRUE(dynamic_cast<const TCulvertConstruction*>(construction)) << i;
        expectRoundTables(*construction);
    }
}

namespace {

// Where the rows of each layout name blocks: texts named outright, and (mark, count) pairs whose marks
// count only with a count above 0. The record sizes tell the layouts apart.
struct TMarkFields {
    std::vector<int> Texts;
    std::vector<int> Pairs;
};
const std::map<int, TMarkFields> MarkFieldsBySize = {
    {117, {{72, 87, 102}, {}}},                                 // links of the pipe without foundation
    {145, {{}, {88, 107, 126}}},                                // its pipe sections at the heads
    {423, {{}, {252, 271, 290, 309, 328, 347, 366, 385, 404}}}, // standard links
    {470, {{}, {356, 375, 394, 413, 432, 451}}},                // standard pipes at the heads
    {382, {{}, {268, 287, 306, 325, 344, 363}}},                // railway pipes at the heads
    {239, {{}, {92}}},                                          // long-length links
    {170, {{}, {116, 143}}},                                    // long-length ends
};

void ExpectMarksBelow(const TNode* node, const std::set<QString>& marks, const std::string& path,
                      int& tables) {
    if (const TArray* table = node->GetTable()) {
        const auto fields = MarkFieldsBySize.find(table->RecSize());
        if (fields != MarkFieldsBySize.end()) {
            ++tables;
            TRow row{std::vector<char>(size_t(table->RecSize()))};
            for (int32_t i = 0; i < table->RowCount(); ++i) {
                table->GetRecord(i, row.Bytes.data());
                const std::string what = path + QStringLiteral(" row %1").arg(i + 1).toStdString();
                for (int offset : fields->second.Texts)
                    ExpectMark(marks, row, offset, what);
                ExpectCountedMarks(marks, row, fields->second.Pairs, what);
            }
        }
    }
    for (int i = 0; i < node->Count(); ++i)
        ExpectMarksBelow(node->GetChild(i), marks, path + "/" + node->GetChild(i)->GetName().toStdString(),
                         tables);
}

} // namespace

TEST_F(RoundLibraryTest, EveryMarkARowNamesIsInItsConstructionsBlockTable) {
    for (const QUuid& guid : RoundGuids()) {
        const TNode* c = Construction(guid);
        ASSERT_TRUE(c);
        int tables = 0;
        ExpectMarksBelow(c, BlockMarks(c), c->GetName().toStdString(), tables);
        EXPECT_GE(tables, 2) << c->GetName().toStdString();
    }
}

// The block rows pass unchanged into the pages' block lists (read with "CulvertBlock.htf") and into the
// block specification (read with "CulvertBlockSpecification.htf", the block at byte 4): every block
// table must lay its 65 bytes out as those files do, or the lists and reports show a double as text.
TEST_F(RoundLibraryTest, BlockTablesLayTheirRowsOutAsTheBlockListsAndSpecificationRead) {
    const QString hats = qEnvironmentVariable("VELTA_SOURCE_DIR") + QStringLiteral("/data/Hats/");
    TArray blockList(65, nullptr);
    blockList.SetRecStructure(ReadTableFields(hats + QStringLiteral("CulvertBlock.htf")));
    TArray specification(73, nullptr);
    specification.SetRecStructure(ReadTableFields(hats + QStringLiteral("CulvertBlockSpecification.htf")));
    const auto same = [](const TFieldDesc& a, const TFieldDesc& b, int shift) {
        return a.Name == b.Name && a.FieldType == b.FieldType && a.Size == b.Size &&
               (a.FieldType == QLatin1Char('C') || (a.Decimals > 0) == (b.Decimals > 0)) &&
               a.Offset + shift == b.Offset;
    };
    // The specification: a 4-byte number, then the block's fields up to its kind, then the count.
    ASSERT_EQ(specification.FieldCount(), blockList.FieldCount() + 2);
    for (int32_t f = 0; f + 1 < blockList.FieldCount(); ++f)
        EXPECT_TRUE(same(blockList.GetField(f), specification.GetField(f + 1), 4))
            << blockList.GetFieldName(f).toStdString();
    // The compiled library keeps only the description's name; the source's block nodes give the fields.
    int tables = 0;
    {
        QDirIterator it(SourceDir(), {QStringLiteral("node.htf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!ReadFile(path).contains(Blocks.toString(QUuid::WithBraces).toUpper().toUtf8()))
                continue;
            // The round pipes' own folders (01 to 19); the other families' tables are their tests'.
            if (QDir(SourceDir()).relativeFilePath(path).section(QLatin1Char('-'), 0, 0).toInt() >= 20)
                continue;
            ++tables;
            TArray table(65, nullptr);
            table.SetRecStructure(ReadTableFields(path));
            ASSERT_EQ(table.FieldCount(), blockList.FieldCount()) << path.toStdString();
            for (int32_t f = 0; f < blockList.FieldCount(); ++f)
                EXPECT_TRUE(same(blockList.GetField(f), table.GetField(f), 0))
                    << path.toStdString() << " " << table.GetFieldName(f).toStdString();
        }
    }
    EXPECT_EQ(tables, int(RoundGuids().size()));
}

TEST_F(RoundLibraryTest, PipeWithoutFoundationHoldsEveryRowItsLookupsAsk) {
    const TNode* c = Construction(culvertguids::UnfoundationRoundCulvertConstruction);
    ASSERT_TRUE(c);
    const std::set<QString> marks = BlockMarks(c);
    const QString name = c->GetName();
    for (double d : UnfoundedDiameters) {
        // The link carrying the permissible fill; its wall is that of the pipe's outer diameter.
        if (const auto link = Find(TWalk(c).Fixed(Links), 117, ByDiameter(d, 8, UnfoundedFill.at(d)),
                                   Name(name, QStringLiteral("link"), 1, d))) {
            EXPECT_NEAR(link->Dbl(16), (UnfoundedOuter.at(d) - d) / 2, 1e-9) << d;
            for (int offset : {72, 87, 102})
                ExpectMark(marks, *link, offset, Name(name, QStringLiteral("link"), 1, d));
        }
        for (int head : {0, 1}) {
            if (head == 1 && d < 1.0)
                continue; // raised heads are offered from 1 m on
            if (const auto section = Find(TWalk(c).Fixed(Pipes).Fixed(head ? HeadOdd : HeadEven), 145,
                                          ByDiameter(d), Name(name, QStringLiteral("section"), 1, d, head))) {
                ExpectCountedMarks(marks, *section, {88, 107, 126},
                                   Name(name, QStringLiteral("section"), 1, d, head));
                EXPECT_GT(section->Int(103), 0);
                EXPECT_GT(section->Int(122), 0);
                if (head == 1) {
                    EXPECT_GT(section->Int(141), 0) << "the raised head's link";
                }
                if (d >= 1.0) { // the facade labels the wings by the mark's first three characters
                    EXPECT_TRUE(section->Text(88).endsWith(QStringLiteral("Л")) &&
                                section->Text(88).size() == 4)
                        << section->Text(88).toStdString();
                }
            }
            if (const auto row = Find(TWalk(c).Fixed(Heads).Head(head).Foundation(0), 164, Keyed(1, d),
                                      Name(name, QStringLiteral("head"), 1, d, head, 0))) {
                // The portal is wider than the clear width between the wings; the mouth at least the pipe.
                EXPECT_GT(row->Dbl(92), row->Dbl(84));
                EXPECT_GE(row->Dbl(20), d);
                EXPECT_GE(row->Dbl(60), d) << "the slope cones of small pipes have the radius D";
            }
        }
        if (d >= 1.0)
            ExpectGenericPitching(c, 1, d, UnfoundedCapacity.at(d));
    }
}

TEST_F(RoundLibraryTest, StandardPipesHoldEveryRowTheirLookupsAsk) {
    for (const TStandardKind& kind : StandardKinds) {
        const TNode* c = Construction(kind.Guid);
        ASSERT_TRUE(c);
        const bool railway = kind.Guid == culvertguids::RoundCulvertConstructionRailway;
        const std::set<QString> marks = BlockMarks(c);
        const QString name = c->GetName();
        for (int n = 1; n <= 3; ++n) {
            for (int i = 0; i < 4; ++i) {
                const double d = StandardDiameters[i];
                for (const auto& [basis, fills] : kind.Fill) {
                    if (fills[size_t(i)] == 0)
                        continue;
                    if (const auto link = Find(TWalk(c).Fixed(Links), 423, Keyed(n, d, 12, fills[size_t(i)]),
                                               Name(name, QStringLiteral("link"), n, d, -9, basis))) {
                        EXPECT_NEAR(link->Dbl(20), (StandardOuter.at(d) - d) / 2, 1e-9);
                        ExpectCountedMarks(marks, *link, {252, 271, 290, 309, 328, 347, 366, 385, 404},
                                           Name(name, QStringLiteral("link"), n, d));
                    }
                    for (int head : kind.HeadTypes)
                        if (const auto row =
                                Find(TWalk(c).Fixed(Heads).Head(head).Foundation(basis), 124, Keyed(n, d),
                                     Name(name, QStringLiteral("head"), n, d, head, basis))) {
                            // The mouth is the pipe's (raised: wider); the wings meet the portal between the
                            // mouths' row and the head link's outer faces.
                            const double mouth = row->Dbl(12), spacing = row->Dbl(36),
                                         wall = (StandardOuter.at(d) - d) / 2;
                            EXPECT_GE(mouth, d);
                            EXPECT_GT(row->Dbl(100), (n - 1) * spacing + mouth);
                            EXPECT_LT(row->Dbl(100), (n - 1) * spacing + mouth + 2 * wall);
                            EXPECT_GT(spacing, StandardOuter.at(d));
                        }
                }
                for (int head : kind.HeadTypes) {
                    TWalk pipe = TWalk(c).Fixed(Pipes);
                    if (!railway)
                        pipe.Fixed(head ? HeadOdd : HeadEven);
                    const int block = railway ? 268 : 356;
                    if (const auto row = Find(pipe, railway ? 382 : 470, Keyed(n, d),
                                              Name(name, QStringLiteral("pipe"), n, d, head))) {
                        EXPECT_GT(row->Dbl(12), 0.0) << "head-link wall";
                        ExpectCountedMarks(
                            marks, *row, {block, block + 19, block + 38, block + 57, block + 76, block + 95},
                            Name(name, QStringLiteral("pipe"), n, d, head));
                        // The facade labels the wings by the marks' first three (2 m: two) characters.
                        const QString wing = row->Text(block + 19);
                        EXPECT_EQ(wing.size(), d < 1.999 ? 4 : 3) << wing.toStdString();
                        EXPECT_TRUE(wing.endsWith(QStringLiteral("Л"))) << wing.toStdString();
                    }
                }
                ExpectGenericPitching(c, n, d, StandardCapacity.at(d));
            }
        }
    }
}

TEST_F(RoundLibraryTest, LongLengthPipesHoldEveryRowTheirLookupsAsk) {
    for (int k = 0; k < 9; ++k) {
        const TNode* c = Construction(culvertguids::LongLengthRoundCulvertConstructions[k]);
        ASSERT_TRUE(c);
        const QString prefix = QString::fromUtf8(LongPrefixes[k]);
        const bool flat = prefix.endsWith(QStringLiteral("П"));
        const std::set<QString> marks = BlockMarks(c);
        const QString name = c->GetName();
        for (int n = 1; n <= 3; ++n) {
            for (double d : LongDiameters) {
                if (const auto link = Find(TWalk(c).Fixed(Links), 239, Keyed(n, d),
                                           Name(name, QStringLiteral("link"), n, d))) {
                    EXPECT_EQ(link->Dbl(12), 5.0);
                    ExpectCountedMarks(marks, *link, {92}, Name(name, QStringLiteral("link"), n, d));
                }
                if (const auto end = Find(TWalk(c).Fixed(Pipes), 170, Keyed(n, d),
                                          Name(name, QStringLiteral("end"), n, d))) {
                    ExpectCountedMarks(marks, *end, {116, 143}, Name(name, QStringLiteral("end"), n, d));
                    // The facade labels a wing by the mark without its last three characters.
                    EXPECT_TRUE(end->Text(143).chopped(3).endsWith(QStringLiteral("Л")))
                        << end->Text(143).toStdString();
                }
                for (int head : {-1, 0}) {
                    for (int basis : {0, 1, 3}) {
                        if (const auto row =
                                Find(TWalk(c).Fixed(Heads).Head(head).Foundation(basis), 172, Keyed(n, d),
                                     Name(name, QStringLiteral("head"), n, d, head, basis))) {
                            EXPECT_GT(row->Dbl(140), 0.0) << "wall";
                            EXPECT_EQ(row->Dbl(148) > 0, flat) << "flat sole";
                            EXPECT_GT(row->Dbl(116), 0.0) << "foundation block length";
                            EXPECT_GT(row->Dbl(44), row->Dbl(28)) << "the wings flare out";
                            EXPECT_GT(row->Dbl(156), d + 2 * row->Dbl(140)) << "the socket";
                        }
                    }
                }
                // The pitching rows by discharge: slope rows on the slope node, channel rows by cohesion.
                const double q = LongCapacity.at(d);
                const auto slope = Find(TWalk(c).Fixed(Pitching).Fixed(Slope), 304, Keyed(n, d, 12, q),
                                        Name(name, QStringLiteral("slope"), n, d));
                for (int cohesion : {0, 1})
                    for (int head : {0, 1}) {
                        const auto channel = Find(TWalk(c)
                                                      .Fixed(Pitching)
                                                      .Fixed(Channel)
                                                      .Fixed(Cohesion[cohesion])
                                                      .Branch(head ? HeadOdd : HeadEven),
                                                  80, Keyed(n, d, 12, q),
                                                  Name(name, QStringLiteral("channel"), n, d, head));
                        if (!slope || !channel)
                            continue;
                        // The ending's rock: the bottom b of the trench a deep and w wide, whose long sides
                        // fall 1:1.5 to the bottom line and whose ends fall 1:1; at z above the bottom the
                        // rock is 3 z long and w - 2 a + 2 z wide.
                        const int at = cohesion ? 280 : 256;
                        const double a = slope->Dbl(at), b = slope->Dbl(at + 8), w = slope->Dbl(at + 16);
                        // The rock's plan area at the height z; Simpson's rule is exact on its cubic volume.
                        auto layer = [&](double z) { return 3 * z * (w - 2 * a + 2 * z); };
                        const double rock = b / 6 * (layer(0) + 4 * layer(b / 2) + layer(b));
                        EXPECT_NEAR(channel->Dbl(72), rock, 0.0005 + 1e-9)
                            << Name(name, QStringLiteral("channel's ending rock"), n, d, head);
                    }
                // The link marks the block specification makes: prefix, diameter in cm, length in dm, class.
                for (int fillClass = 1; fillClass <= 3; ++fillClass) {
                    const QString mark =
                        prefix + QStringLiteral("%1.50-%2").arg(qRound(100 * d)).arg(fillClass);
                    EXPECT_TRUE(marks.count(mark)) << name.toStdString() << ": " << mark.toStdString();
                }
            }
        }
    }
}

TEST_F(RoundLibraryTest, RowsOfTheWorkedExamplesHoldTheirValues) {
    // Standard pipe, normal kind, D 1.0, foundation type 1: footing depth 1.5, head-link wall 0.12.
    const TNode* normal = Construction(culvertguids::RoundCulvertConstruction);
    ASSERT_TRUE(normal);
    for (int head : {0, 1}) {
        if (const auto row = Find(TWalk(normal).Fixed(Heads).Head(head).Foundation(1), 124, Keyed(1, 1.0),
                                  "normal head")) {
            EXPECT_EQ(row->Dbl(28), 1.5);
        }
        if (const auto row = Find(TWalk(normal).Fixed(Pipes).Fixed(head ? HeadOdd : HeadEven), 470,
                                  Keyed(1, 1.0), "pipe")) {
            EXPECT_EQ(row->Dbl(12), 0.12);
        }
    }
    // Railway kind, D 1.0, three lines, foundation type 1: the lines stand 1.54 m apart (the raised head
    // link 1.2 + 2 x 0.12 = 1.44 m wide, and 0.1 m between), the head foundation 0.15 m beyond them a
    // side: 3 x 1.54 + 0.3 = 4.92 m wide.
    const TNode* railway = Construction(culvertguids::RoundCulvertConstructionRailway);
    ASSERT_TRUE(railway);
    if (const auto row =
            Find(TWalk(railway).Fixed(Heads).Head(1).Foundation(1), 124, Keyed(3, 1.0), "railway head")) {
        EXPECT_NEAR(row->Dbl(36), 1.54, 1e-12);
        EXPECT_NEAR(row->Dbl(60), 4.92, 1e-12);
    }
    // Pipe without foundation, D 1.0: footing depth 1.0.
    const TNode* unfounded = Construction(culvertguids::UnfoundationRoundCulvertConstruction);
    ASSERT_TRUE(unfounded);
    for (int head : {0, 1}) {
        if (const auto row =
                Find(TWalk(unfounded).Fixed(Heads).Head(head).Foundation(0), 164, Keyed(1, 1.0), "head")) {
            EXPECT_EQ(row->Dbl(44), 1.0);
        }
    }
    // A long-length flat-soled pipe, D 1.2: wall 0.14 on a base of 0.2, so 0.56 deep on foundation type 1.
    const TNode* flat = Construction(culvertguids::LongLengthRoundCulvertConstructions[1]);
    ASSERT_TRUE(flat);
    if (const auto row =
            Find(TWalk(flat).Fixed(Heads).Foundation(1), 172, Keyed(1, 1.2), "long-length head")) {
        EXPECT_EQ(row->Dbl(140), 0.14);
        EXPECT_EQ(row->Dbl(148), 0.2);
        EXPECT_NEAR(std::max(row->Dbl(140), row->Dbl(148)) + 0.01 + 0.25 + 0.1, 0.56, 1e-12);
    }
}

namespace {

// The sizes of a block's size text in metres (written in centimetres, separated by "х").
std::vector<double> BlockSizes(const QString& text) {
    std::vector<double> sizes;
    for (const QString& part : text.split(QChar(0x0445)))
        sizes.push_back(part.toDouble() / 100);
    return sizes;
}

// The concrete volume of a block by the rule of its shape, from its size text and, for a link, the inner
// diameter its mark carries after the letters; 0 when the text does not fit the shape.
double ShapeVolume(const QString& mark, const QString& size, bool flatSoledLinks, bool lShapedHeadBlocks = false) {
    const std::vector<double> s = BlockSizes(size);
    const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("^\\D+(\\d+)")).match(mark);
    const double d = digits.hasMatch() ? digits.captured(1).toDouble() / 100 : 0;
    const bool conical = QRegularExpression(QStringLiteral("^(ЗКВ\\d+|ЗК.О\\d+В)$")).match(mark).hasMatch();
    const bool link =
        QRegularExpression(QStringLiteral("^(ЗК.\\d+\\.\\d+-\\d|ЗК.О\\d+Н|Т\\D*\\d+\\.50-\\d)$"))
            .match(mark)
            .hasMatch();
    if (conical && s.size() == 3) {
        const double a = s[0], b = s[1], length = s[2], c = d, e = b - (a - d);
        return std::numbers::pi * length / 12 * ((a * a + a * b + b * b) - (c * c + c * e + e * e));
    }
    if (link && flatSoledLinks && s.size() == 3) {
        const double ro = s[0] / 2, r = d / 2, sole = s[1] - d - (ro - r);
        return (std::numbers::pi * ro * ro / 2 + (ro + r) * (r + sole) - std::numbers::pi * r * r) * s[2];
    }
    // The normal and 2175 kinds' head foundation, "width x height x length": an L along the axis, its
    // stem 0.3 m long the full height, its foot 0.4 m thick at the stem and 0.3 m at its end.
    if (lShapedHeadBlocks && mark.startsWith(QStringLiteral("ФБО")) && s.size() == 3)
        return s[0] * (0.3 * s[1] + 0.35 * (s[2] - 0.3));
    if (link && (s.size() == 2 || (s.size() == 3 && s[0] == s[1])))
        return std::numbers::pi / 4 * (s[0] * s[0] - d * d) * s.back();
    if (!link && !conical && s.size() == 3)
        return s[0] * s[1] * s[2];
    return 0;
}

} // namespace

// Every block of every round construction: its volume within 2 % of its shape's, its mass 2.5 t/m³ times
// the volume. The flat-soled long-length links carry their sole; the normal and 2175 kinds' head
// foundation blocks are the L the long section draws.
TEST_F(RoundLibraryTest, BlockVolumesFollowTheShapeOfTheirSizes) {
    const std::vector<QUuid> guids = RoundGuids();
    int rows = 0;
    for (size_t k = 0; k < guids.size(); ++k) {
        const TNode* c = Construction(guids[k]);
        ASSERT_TRUE(c);
        const bool longLength = k >= 3 && k < 12;
        const bool flat = longLength && QString::fromUtf8(LongPrefixes[k - 3]).endsWith(QStringLiteral("П"));
        const TNode* node = c->FindChild(Blocks);
        ASSERT_TRUE(node && node->GetTable());
        const TArray* table = node->GetTable();
        TRow row{std::vector<char>(size_t(table->RecSize()))};
        for (int32_t i = 0; i < table->RowCount(); ++i, ++rows) {
            table->GetRecord(i, row.Bytes.data());
            const QString mark = row.Text(0), size = row.Text(15, 20);
            const double volume = row.Dbl(45), shape = ShapeVolume(mark, size, flat, k == 0 || k == 2);
            SCOPED_TRACE(c->GetName().toStdString() + " " + mark.toStdString() + " " + size.toStdString());
            EXPECT_GT(shape, 0) << "no shape fits";
            EXPECT_NEAR(volume, shape, 0.02 * shape);
            EXPECT_NEAR(row.Dbl(53), 2.5 * volume, 0.0015);
        }
    }
    EXPECT_GT(rows, 13);
    // The three link shapes worked by hand.
    EXPECT_NEAR(ShapeVolume(QStringLiteral("ЗКП100.300-1"), QStringLiteral("110х110х300"), false), 0.49480,
                5e-5);
    EXPECT_NEAR(ShapeVolume(QStringLiteral("ЗКВ100"), QStringLiteral("110х130х132"), false), 0.23845, 5e-5);
    EXPECT_NEAR(ShapeVolume(QStringLiteral("ТП120.50-1"), QStringLiteral("148х154х500"), true), 4.0061, 5e-4);
    EXPECT_NEAR(ShapeVolume(QStringLiteral("Т120.50-1"), QStringLiteral("148х500"), false), 2.9468, 5e-4);
    // The L-shaped head foundation: 2.18 × (0.3 × 1.18 + 0.4 × 0.35); the railway kind's is a box.
    EXPECT_NEAR(ShapeVolume(QStringLiteral("ФБО125.1"), QStringLiteral("218х118х70"), false, true), 1.07692, 5e-5);
    EXPECT_NEAR(ShapeVolume(QStringLiteral("ФБО125.1"), QStringLiteral("218х70х170"), false), 2.5942, 5e-5);
}

// A small pipe without foundation (under 1.0 m) shows 1:1 earth slopes on its facade, drawn from the wall
// tops at the portal's ends down towards the pipe: they meet the ground outside the pipe's outer diameter
// when the portal is at least 2 × the wall height + the outer diameter wide. Larger pipes have wing walls.
TEST_F(RoundLibraryTest, SmallPipesWithoutFoundationHavePortalsWiderThanTheirSlopes) {
    const TNode* c = Construction(culvertguids::UnfoundationRoundCulvertConstruction);
    ASSERT_TRUE(c);
    int small = 0;
    for (int head : {0, 1}) {
        const TNode* node = TWalk(c).Fixed(Heads).Head(head).Foundation(0).Node();
        ASSERT_TRUE(node && node->GetTable() && node->GetTable()->RecSize() == 164);
        const TArray* table = node->GetTable();
        TRow row{std::vector<char>(164)};
        for (int32_t i = 0; i < table->RowCount(); ++i) {
            table->GetRecord(i, row.Bytes.data());
            const double d = row.Dbl(4);
            if (d >= 1.0)
                continue;
            ++small;
            const double portal = row.Dbl(92), wall = row.Dbl(68), outer = UnfoundedOuter.at(d);
            EXPECT_GE(portal, 2 * wall + outer) << "D " << d << " head " << head;
        }
    }
    EXPECT_EQ(small, 2);
}
