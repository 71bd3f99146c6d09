// The box culvert's works-quantities descriptions of data/Hats: what scripts/make_box_hats.py writes, with
// 22 value fields (series 2119: 26) after the side name of a reconstruction, as the variants' tables fill
// them.
#include "qfc/CodePage.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QString SourceFile(const QString& path) {
    return QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(path);
}

// A file that cannot be opened fails the test here but does not stop it; the caller goes on with
// an empty array.
QByteArray Bytes(const QString& path) {
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

} // namespace

TEST(BoxTemplatesTest, CommittedDescriptionsAreWhatTheGeneratorWrites) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QProcess python;
    python.start(QStringLiteral("python3"), {SourceFile(QStringLiteral("scripts/make_box_hats.py")), out.path()});
    // False when python3 cannot start or runs past 60 seconds, so the exit code below is read only
    // from a finished run.
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QStringList written = QDir(out.path()).entryList(QDir::Files, QDir::Name);
    EXPECT_EQ(written.size(), 26);
    // Series 179_94 has a generator of its own.
    QStringList committed =
        QDir(SourceFile(QStringLiteral("data/Hats"))).entryList({"BoxCulvert*Effort*.htf"}, QDir::Files, QDir::Name);
    // The wildcard above matches these names too, so they must go before the lists are compared;
    // both lists are sorted by name, which makes plain equality enough.
    committed.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("BoxCulvert179_94")); });
    EXPECT_EQ(committed, written);
    // Compared as raw bytes, so a difference in line ends or encoding alone also fails.
    for (const QString& name : written)
        EXPECT_EQ(Bytes(out.filePath(name)), Bytes(SourceFile("data/Hats/" + name))) << name.toStdString();
}

TEST(BoxTemplatesTest, FieldsOfTheSixTables) {
    for (const auto& [name, count] : {std::pair{"BoxCulvertEffort", 22}, std::pair{"BoxCulvertNorthEffort", 22},
                                      std::pair{"BoxCulvert2119Effort", 26}})
        for (const bool twin : {false, true}) {
            const QString file = SourceFile(QStringLiteral("data/Hats/%1%2.htf")
                                                .arg(QString::fromUtf8(name), twin ? "Reconstruct" : ""));
            const QString text = AnsiToUnicode(Bytes(file));
            // The side field adds one to the count: BoxCulvert2119EffortReconstruct must open with
            // Count=27, yet its last value field is still Q26 and Q27 must be absent. The closing
            // line break keeps a longer number from matching.
            EXPECT_TRUE(text.startsWith(QStringLiteral("[Fields]\r\nCount=%1\r\n").arg(twin ? count + 1 : count)))
                << name;
            EXPECT_EQ(text.contains(QStringLiteral("Item0=SIDE,C,6\r\n")), twin) << name;
            // Matching from the equals sign leaves the item's number open.
            EXPECT_TRUE(text.contains(QStringLiteral("=Q%1,N,12,3\r\n").arg(count))) << name;
            EXPECT_FALSE(text.contains(QStringLiteral("=Q%1,N,12,3\r\n").arg(count + 1))) << name;
        }
}
