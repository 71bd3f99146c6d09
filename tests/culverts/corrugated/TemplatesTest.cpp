// The corrugated pipes' table descriptions: what the generator writes is what data/Hats holds, and the
// large pipes' default table has the record of the common one.
#include "culverts/model/CulvertsLib.h"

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
    EXPECT_EQ(written, (QStringList{"PapePathwayDefaultTable.htf", "PapePathwayDefaultTable_1.htf",
                                    "PapePathwayDefaultTable_2.htf", "PapePathwayDefaultTable_3.htf"}));
    for (const QString& name : written)
        EXPECT_EQ(Bytes(out.filePath(name)), Bytes(SourceFile("data/Hats/" + name))) << name.toStdString();
    // The record of the common default table.
    EXPECT_EQ(ReadTableFields(SourceFile(QStringLiteral("data/Hats/PapePathwayDefaultTable.htf"))),
              ReadTableFields(SourceFile(QStringLiteral("data/Hats/CulvertDefaultTable.htf"))));
    EXPECT_EQ(Bytes(SourceFile(QStringLiteral("data/Hats/PapePathwayDefaultTable_3.htf"))).left(9), "[Columns]");
}
