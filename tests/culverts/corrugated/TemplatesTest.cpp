// The corrugated pipes' table descriptions: what the generator writes is what data/Hats holds, the
// large pipes' default table has the record of the common one, and the works quantities of the general
// kinds lay out their eighteen doubles.
#include "culverts/model/CulvertsLib.h"
#include "orvicad/core/Array.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString SourceFile(const QString& path) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(path);
}

QByteArray Bytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(GofferedTemplates, CommittedDescriptionsAreWhatTheGeneratorWrites) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess python;
    python.start(QStringLiteral("python3"), {SourceFile(QStringLiteral("scripts/make_corrugated_hats.py")), out.path()});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written, (QStringList{"CulvertGofferedBlockSpecification.htf", "CulvertGofferedBlockSpecification_1.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingInChannel1.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingInChannel1_1.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingInSlope1.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingInSlope1_1.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingOutSlope1.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingOutSlope1_1.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingTotal.htf",
                                    "CulvertGofferedRoundCulvertEffortPitchingTotal_1.htf",
                                    "GofferedRoundCulvert185Effort.htf", "GofferedRoundCulvert185Effort_1.htf",
                                    "GofferedRoundCulvert185Effort_2.htf", "GofferedRoundCulvert185Effort_3.htf",
                                    "GofferedRoundCulvert186Effort.htf", "GofferedRoundCulvert186Effort_1.htf",
                                    "GofferedRoundCulvert186Effort_2.htf",
                                    "GofferedRoundCulvert187Effort.htf", "GofferedRoundCulvert187Effort_1.htf",
                                    "GofferedRoundCulvertEffort.htf", "GofferedRoundCulvertEffort_1.htf",
                                    "GofferedRoundCulvertEffort_2.htf", "GofferedRoundCulvertEffort_3.htf",
                                    "PapePathwayDefaultTable.htf", "PapePathwayDefaultTable_1.htf",
                                    "PapePathwayDefaultTable_2.htf", "PapePathwayDefaultTable_3.htf"}));
    for (const QString& name : written)
        EXPECT_EQ(Bytes(out.filePath(name)), Bytes(SourceFile("data/Hats/" + name))) << name.toStdString();
    // The record of the common default table.
    EXPECT_EQ(ReadTableFields(SourceFile(QStringLiteral("data/Hats/PapePathwayDefaultTable.htf"))),
              ReadTableFields(SourceFile(QStringLiteral("data/Hats/CulvertDefaultTable.htf"))));
    EXPECT_EQ(Bytes(SourceFile(QStringLiteral("data/Hats/PapePathwayDefaultTable_3.htf"))).left(9), "[Columns]");
}

// The works quantities of both general kinds: eighteen doubles, 144 bytes, in the variant's order.
TEST(GofferedTemplates, WorksQuantitiesHoldEighteenDoubles) {
    for (const char* name : {"GofferedRoundCulvertEffort.htf", "GofferedRoundCulvert185Effort.htf"}) {
        SCOPED_TRACE(name);
        // The field list must fill the 144-byte record exactly, or it is refused.
        TArray table(144, nullptr);
        table.SetRecStructure(ReadTableFields(SourceFile(QStringLiteral("data/Hats/") + QLatin1String(name))));
        ASSERT_EQ(table.FieldCount(), 18);
        for (int32_t i = 0; i < 18; ++i) {
            EXPECT_EQ(table.GetField(i).Offset, 8 * i);
            EXPECT_EQ(table.GetField(i).FieldType, QLatin1Char('N'));
            EXPECT_EQ(table.GetFieldName(i), QStringLiteral("Q%1").arg(i + 1, 2, 10, QLatin1Char('0')));
        }
    }
}

// The element specification: 78 bytes, the mark (16 characters) at 4, the count (int32) at 74.
TEST(GofferedTemplates, SpecificationRowsHoldTheMarkAndTheCount) {
    TArray table(78, nullptr);
    table.SetRecStructure(
        ReadTableFields(SourceFile(QStringLiteral("data/Hats/CulvertGofferedBlockSpecification.htf"))));
    ASSERT_EQ(table.FieldCount(), 7);
    EXPECT_EQ(table.GetFieldName(1), QStringLiteral("MARK"));
    EXPECT_EQ(table.GetField(1).Offset, 4);
    EXPECT_EQ(table.GetField(1).Size, 16);
    EXPECT_EQ(table.GetFieldName(6), QStringLiteral("COUNT"));
    EXPECT_EQ(table.GetField(6).Offset, 74);
}

// The main indicators' wall thickness, in millimetres, reads as the working window's panel shows it: the
// 2.5 mm sheets of series 186 at 2.0 m as 2.5, not rounded to 3; a 3 mm sheet as 3.0.
TEST(GofferedTemplates, MainIndicatorsShowTheWallWithItsTenths) {
    for (const char* name : {"CulvertDefaultTable.htf", "PapePathwayDefaultTable.htf"}) {
        SCOPED_TRACE(name);
        const QString fields = ReadTableFields(SourceFile(QStringLiteral("data/Hats/") + QLatin1String(name)));
        TArray table(FieldListRecSize(fields), nullptr);
        table.SetRecStructure(fields);
        const int32_t wall = table.IndexOfField(QStringLiteral("WALL"));
        ASSERT_GE(wall, 0);
        for (const auto& [value, text] : {std::pair{2.5, "2.5"}, std::pair{3.0, "3.0"}, std::pair{160.0, "160.0"}}) {
            const int32_t row = table.AddEmpty();
            table.SetFieldText(wall, row, QString::number(value));
            EXPECT_EQ(table.GetFieldText(wall, row), QLatin1String(text));
        }
    }
}
