// The 3D model file of the road pipe of series 1484: hand-derived files byte for byte, the numbers and
// strings of its text, what a JSON reader makes of it, and the cases that write nothing.
#include "Round1484Fixture.h"

#include "culverts/round1484/Round1484Model3DText.h"
#include "qfc/Exception.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace round1484test;
using testsupport::ErrorOf;

namespace {

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lines joined with CR LF, a last CR LF too; "|" stands for a tab.
QByteArray Lines(std::initializer_list<const char*> lines) {
    QByteArray text;
    for (const char* line : lines)
        text += QByteArray(line).replace('|', '\t') + "\r\n";
    return text;
}

TEST(Round1484Model3DText, Numbers) {
    using round1484model::Number;
    const std::pair<double, const char*> cases[] = {
        {2, "2"},           {0.36, "0.36"},        {-1.02, "-1.02"},      {100.5, "100.5"},
        {-0.0, "0"},        {0.0, "0"},            {0.00005, "0.00005"},  {0.00001, "0.00001"},
        {1e-6, "1E-6"},     {-4.85, "-4.85"},      {1.0 / 3, "0.333333333333333"},
        {0.0000499999999375, "0.0000499999999375"}, {9.999999999995E-7, "9.999999999995E-7"},
        {0.999950003749688, "0.999950003749688"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Number(value), QString::fromLatin1(text)) << text;
    // The slope's sine at 10, 0.05 and 0.001 per mille.
    for (const auto& [gradient, text] : {std::pair{10.0, "0.00999950003749688"},
                                         {0.05, "0.0000499999999375"},
                                         {0.001, "9.999999999995E-7"}}) {
        const double i = gradient / 1000;
        EXPECT_EQ(Number(i / std::sqrt(i * i + 1)), QString::fromLatin1(text)) << gradient;
    }
}

TEST(Round1484Model3DText, JsonStrings) {
    using round1484model::JsonString;
    EXPECT_EQ(JsonString(QStringLiteral("ЗК14.132")), QStringLiteral("\"ЗК14.132\""));
    EXPECT_EQ(JsonString(QStringLiteral("Труба \"β\"\\1\t\r\n\x01")),
              QStringLiteral("\"Труба \\\"β\\\"\\\\1\\t\\r\\n\\u0001\""));
}

class Round1484Model3DTest : public ::testing::Test {
protected:
    TProject1484 Project;
    TCulverts Culverts{Project};
    TCulvert* Culvert = Culverts.AddCulvert();
    TTestConstruction1484 Construction;
    TTestVariant1484* V = nullptr;
    QTemporaryDir Dir;

    void SetUp() override {
        BuildTree1484(Construction);
        V = static_cast<TTestVariant1484*>(Construction.CreateVariant(Culvert->GetVariants()));
        V->Channel = 100.5;
        V->ForceName(QStringLiteral("Труба"));
    }
    QString File(const QString& name = QStringLiteral("pipe.asmx")) const { return Dir.filePath(name); }
};

// One 0.75 m line without foundation, gradient 0, three 1.0 m sections: the heads are single elements on
// the axis, the first a setback (0.84, the normal head row's 84 / 100) in from the pipe's end as the
// longitudinal section draws its portal, then the 0.15 m end; the sections 1.01 apart; the second head
// 0.15 - 0.01 after the last joint; the link's mark has its id.
TEST_F(Round1484Model3DTest, SmallSinglePipeByteForByte) {
    SetRoadEntryMark(Construction, false, 0, 252, QStringLiteral("ЗК14.132"));
    V->Force(0, 0, 1, 0.75);
    V->Gradient = 0;
    V->InletEndOffset = 5.0;
    V->ForceSegments({{1.0, 3, 0}});
    V->Make3DModel(File());
    const QByteArray expected = Lines({
        "{",
        "|\"description\": \"\",",
        "|\"position\": [null,null,100.5],",
        "|\"items\": {",
        "||\"group\": {",
        "|||\"description\": \"Труба\",",
        "|||\"position\": [0.0, 0.0, 0.0],",
        "|||\"ox\": [1, 0.0,0],",
        "|||\"oy\": [0, 0.0,1],",
        "|||\"items\": {",
        "||||\"P327Nпл\": {", "|||||\"description\": \"P327Nпл\",", "|||||\"position\": [-4.16, 0.0, 0.0],",
        "|||||\"ox\": [1.0, 0.0, 0.0],", "|||||\"oy\": [0.0, 1.0, 0.0]", "||||},",
        "||||\"ЗК14.132\": {", "|||||\"description\": \"ЗК14.132\",", "|||||\"position\": [-4.01, 0.0, 0],",
        "|||||\"ox\": [1.0, 0.0, 0.0],", "|||||\"oy\": [0.0, 1.0, 0.0]", "||||},",
        "||||\"ЗК14.132\": {", "|||||\"description\": \"ЗК14.132\",", "|||||\"position\": [-3, 0.0, 0],",
        "|||||\"ox\": [1.0, 0.0, 0.0],", "|||||\"oy\": [0.0, 1.0, 0.0]", "||||},",
        "||||\"ЗК14.132\": {", "|||||\"description\": \"ЗК14.132\",", "|||||\"position\": [-1.99, 0.0, 0],",
        "|||||\"ox\": [1.0, 0.0, 0.0],", "|||||\"oy\": [0.0, 1.0, 0.0]", "||||},",
        "||||\"P327Nпл\": {", "|||||\"description\": \"P327Nпл\",", "|||||\"position\": [-0.84, 0.0, 0.0],",
        "|||||\"ox\": [-1.0, 0.0, 0.0],", "|||||\"oy\": [0.0, 1.0, 0.0]", "||||}",
        "|||}",
        "||}",
        "|},",
        "|\"models\": {",
        "||\"P327Nпл\": {", "|||\"libraryId\": \"00000000-0000-0000-0000-000000000000\"", "||},",
        "||\"ЗК14.132\": {", "|||\"libraryId\": \"472790df-c692-43ff-9bff-aaa1babad22d\"", "||}",
        "|}",
        "}",
    });
    EXPECT_EQ(QString::fromUtf8(ReadAll(File())), QString::fromUtf8(expected));
    EXPECT_EQ(ReadAll(File()), expected);
}

// Three 1.25 m lines with raised heads on foundation type 1, 10 per mille (the outlet head first), a 2.01
// and a 3.02 m section. Raised head rows hold offset / 50: line spacing 1.04 (52), wall spacing 2.32
// (116), setback 1.84 (92), the head walls' tops 0.56 (28), where the second portal blocks stand; the
// wall 0.12, so blocks lie 0.13 below; joints 0.03. The second head's walls stand a joint after its
// links' ends, as the longitudinal section draws them.
TEST_F(Round1484Model3DTest, RaisedThreeLinePipeByteForByte) {
    V->Force(0, 1, 3, 1.25, 1, 1);
    V->Gradient = 10;
    V->InletEndOffset = 10.0;
    V->ForceSegments({{2.01, 1, 0}, {3.02, 1, 0}});
    V->Make3DModel(File());
    std::vector<QByteArray> lines = {
        "{", "|\"description\": \"\",", "|\"position\": [null,null,100.5],", "|\"items\": {", "||\"group\": {",
        "|||\"description\": \"Труба\",", "|||\"position\": [0.0, 0.0, 0.0],",
        "|||\"ox\": [0.999950003749688, 0.0,0.00999950003749688],",
        "|||\"oy\": [-0.00999950003749688, 0.0,0.999950003749688],", "|||\"items\": {"};
    std::vector<std::tuple<QByteArray, QByteArray, bool>> elements; // mark, position, reversed
    auto e = [&](const char* mark, const char* position, bool reversed) {
        elements.emplace_back(QByteArray(mark), QByteArray(position), reversed);
    };
    // The first head (the outlet): walls and their pairs at ±1.16, reversed; end links at -q.
    e("P365Rп", "-8.16, 0.0, -1.16", true);
    e("P365Rл", "-8.16, 0.0, 1.16", true);
    e("P384Rп", "-8.16, 0.0, -1.16", true);
    e("P384Rл", "-8.16, 0.0, 1.16", true);
    for (const char* z : {"-1.04", "0", "1.04"}) {
        e("P327Rпл", ("-8.16, 0.0, " + QByteArray(z)).constData(), false);
        e("P346Rпл", ("-8.16, 0.56, " + QByteArray(z)).constData(), false);
    }
    // Its raised links with their blocks, per line.
    for (const char* q : {"1.04", "0", "-1.04"}) {
        e("P308R", ("-7.8, 0.0, " + QByteArray(q)).constData(), false);
        e("P403R", ("-7.8, -0.13, " + QByteArray(q)).constData(), false);
    }
    for (const char* q : {"1.04", "0", "-1.04"}) {
        e("F271", ("-6.45, 0.0, " + QByteArray(q)).constData(), false);
        e("F271", ("-5.44, 0.0, " + QByteArray(q)).constData(), false);
        e("F290", ("-6.45, -0.13, " + QByteArray(q)).constData(), false);
    }
    for (const char* q : {"1.04", "0", "-1.04"}) {
        e("F309", ("-4.41, 0.0, " + QByteArray(q)).constData(), false);
        e("F309", ("-3.4, 0.0, " + QByteArray(q)).constData(), false);
        e("F309", ("-2.39, 0.0, " + QByteArray(q)).constData(), false);
        e("F328", ("-4.41, -0.13, " + QByteArray(q)).constData(), false);
    }
    // The running station after the sections is -1.36 + 1.32 in doubles: fifteen digits show the sum's
    // last bit.
    for (const char* q : {"1.04", "0", "-1.04"}) {
        e("P308R", ("-0.0400000000000003, 0.0, " + QByteArray(q)).constData(), true);
        e("P403R", ("-0.0400000000000003, -0.13, " + QByteArray(q)).constData(), true);
    }
    for (const char* q : {"1.04", "0", "-1.04"}) {
        e("P327Rпл", ("0.32, 0.0, " + QByteArray(q)).constData(), true);
        e("P346Rпл", ("0.32, 0.56, " + QByteArray(q)).constData(), true);
    }
    // Its wings at the walls' outer face, running on downstream (not turned).
    e("P365Rп", "0.32, 0.0, 1.16", false);
    e("P365Rл", "0.32, 0.0, -1.16", false);
    e("P384Rп", "0.32, 0.0, 1.16", false);
    e("P384Rл", "0.32, 0.0, -1.16", false);
    for (size_t k = 0; k < elements.size(); ++k) {
        const auto& [mark, position, reversed] = elements[k];
        lines.push_back("||||\"" + mark + "\": {");
        lines.push_back("|||||\"description\": \"" + mark + "\",");
        lines.push_back("|||||\"position\": [" + position + "],");
        lines.push_back(reversed ? "|||||\"ox\": [-1.0, 0.0, 0.0]," : "|||||\"ox\": [1.0, 0.0, 0.0],");
        lines.push_back("|||||\"oy\": [0.0, 1.0, 0.0]");
        lines.push_back(k + 1 < elements.size() ? "||||}," : "||||}");
    }
    lines.insert(lines.end(), {"|||}", "||}", "|},", "|\"models\": {"});
    const char* models[] = {"P365Rп", "P365Rл", "P384Rп", "P384Rл", "P327Rпл", "P346Rпл", "P308R",
                            "P403R",  "F271",   "F290",   "F309",   "F328"};
    for (size_t k = 0; k < std::size(models); ++k) {
        lines.push_back("||\"" + QByteArray(models[k]) + "\": {");
        lines.push_back("|||\"libraryId\": \"00000000-0000-0000-0000-000000000000\"");
        lines.push_back(k + 1 < std::size(models) ? "||}," : "||}");
    }
    lines.insert(lines.end(), {"|}", "}"});
    QByteArray expected;
    for (QByteArray line : lines)
        expected += line.replace('|', '\t') + "\r\n";
    EXPECT_EQ(QString::fromUtf8(ReadAll(File())), QString::fromUtf8(expected));
}

// python3's json module reads the file (repeated keys kept), a name with quotes, a backslash and a tab
// included: its elements per mark and the models with their ids.
TEST_F(Round1484Model3DTest, JsonReaderReadsTheFile) {
    SetRoadEntryMark(Construction, false, 1, 271, QStringLiteral("ЗК14.132"));
    V->ForceName(QStringLiteral("Труба \"β\"\\1\tдва"));
    V->Force(0, 1, 2, 1.0, 0, 1);
    V->Gradient = -5;
    V->InletEndOffset = 8.0;
    V->ForceSegments({{2.01, 2, 0}, {3.02, 1, 0}});
    V->Make3DModel(File());
    const char* script = R"(import json, sys
pairs = lambda items: items
doc = json.load(open(sys.argv[1], encoding='utf-8'), object_pairs_hook=pairs)
top = dict(doc)
group = dict(dict(top['items'])['group'])
counts = {}
for mark, element in group['items']:
    counts[mark] = counts.get(mark, 0) + 1
print(group['description'])
print(' '.join('%s=%d' % (m, counts[m]) for m in sorted(counts)))
print(' '.join('%s=%s' % (m, dict(v)['libraryId']) for m, v in top['models']))
)";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), File()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList out = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(out.size(), 3);
    EXPECT_EQ(out[0], QStringLiteral("Труба \"β\"\\1\tдва"));
    // Two lines: a normal first head (inlet, gradient < 0 puts it first): its wall pairs 365 and 384, two
    // end links with the second portal blocks on them; the 2.01 m sections two links a line each (8), one block a line each (4); the 3.02 m
    // section three a line (6) and a block a line (2); the raised second head two raised links and two
    // blocks, two end links with their second portal blocks, and its wall pairs.
    QStringList marks = out[1].split(QLatin1Char(' '));
    marks.sort();
    QStringList expectedMarks = {QStringLiteral("F290=4"),     QStringLiteral("F309=6"),
                                 QStringLiteral("F328=2"),     QStringLiteral("P308R=2"),
                                 QStringLiteral("P327Nпл=2"),  QStringLiteral("P327Rпл=2"),
                                 QStringLiteral("P346Nпл=2"),  QStringLiteral("P346Rпл=2"),
                                 QStringLiteral("P365Nл=1"),   QStringLiteral("P365Nп=1"),
                                 QStringLiteral("P365Rл=1"),   QStringLiteral("P365Rп=1"),
                                 QStringLiteral("P384Nл=1"),   QStringLiteral("P384Nп=1"),
                                 QStringLiteral("P384Rл=1"),   QStringLiteral("P384Rп=1"),
                                 QStringLiteral("P403R=2"),    QStringLiteral("ЗК14.132=8")};
    expectedMarks.sort();
    EXPECT_EQ(marks, expectedMarks);
    // Each mark once, in first-use order, the link with its id.
    EXPECT_EQ(out[2], QStringLiteral("P365Nп=00000000-0000-0000-0000-000000000000 "
                                     "P365Nл=00000000-0000-0000-0000-000000000000 "
                                     "P384Nп=00000000-0000-0000-0000-000000000000 "
                                     "P384Nл=00000000-0000-0000-0000-000000000000 "
                                     "P327Nпл=00000000-0000-0000-0000-000000000000 "
                                     "P346Nпл=00000000-0000-0000-0000-000000000000 "
                                     "ЗК14.132=472790df-c692-43ff-9bff-aaa1babad22d "
                                     "F290=00000000-0000-0000-0000-000000000000 "
                                     "F309=00000000-0000-0000-0000-000000000000 "
                                     "F328=00000000-0000-0000-0000-000000000000 "
                                     "P308R=00000000-0000-0000-0000-000000000000 "
                                     "P403R=00000000-0000-0000-0000-000000000000 "
                                     "P327Rпл=00000000-0000-0000-0000-000000000000 "
                                     "P346Rпл=00000000-0000-0000-0000-000000000000 "
                                     "P365Rп=00000000-0000-0000-0000-000000000000 "
                                     "P365Rл=00000000-0000-0000-0000-000000000000 "
                                     "P384Rп=00000000-0000-0000-0000-000000000000 "
                                     "P384Rл=00000000-0000-0000-0000-000000000000"));
}

TEST_F(Round1484Model3DTest, CasesThatWriteNothing) {
    V->Force(0, 1, 1, 1.0);
    V->InletEndOffset = 5.0;
    V->ForceSegments({{2.01, 2, 0}});
    V->Make3DModel(File());
    const QByteArray earlier = ReadAll(File());
    ASSERT_FALSE(earlier.isEmpty());
    const std::string unsupported = "Для данного типового не поддерживается";
    // The railway build and a reconstruction.
    V->Force(1, 1, 1, 1.0, 1, 1);
    EXPECT_EQ(ErrorOf([&] { V->Make3DModel(File(QStringLiteral("railway.asmx"))); }), unsupported);
    V->Force(0, 1, 1, 1.0);
    V->Reconstruction = true;
    EXPECT_EQ(ErrorOf([&] { V->Make3DModel(File(QStringLiteral("reconstruction.asmx"))); }), unsupported);
    V->Reconstruction = false;
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("railway.asmx"))));
    EXPECT_FALSE(QFile::exists(File(QStringLiteral("reconstruction.asmx"))));
    // A failing lookup (no row of four lines) leaves the earlier file whole.
    V->Force(0, 1, 4, 1.0);
    EXPECT_FALSE(ErrorOf([&] { V->Make3DModel(File()); }).empty());
    EXPECT_EQ(ReadAll(File()), earlier);
    // A folder that is not there: reported, nothing made.
    V->Force(0, 1, 1, 1.0);
    const QString missing = Dir.filePath(QStringLiteral("none/pipe.asmx"));
    EXPECT_FALSE(ErrorOf([&] { V->Make3DModel(missing); }).empty());
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pipe.asmx")});
}

} // namespace
