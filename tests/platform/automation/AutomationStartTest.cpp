// Start modes from the command line and the service file the session bus starts the server from.
#include "platform/automation/AutomationStart.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// The rows fix four rules of the match: letter case does not matter, a switch starts with a single
// - or /, it may stand anywhere in the list, and unknown arguments such as -q are passed over.
TEST(AutomationStartTest, SwitchesDecideTheStartMode) {
    struct Case {
        QStringList arguments;
        AutomationStartMode mode;
    };
    const std::vector<Case> cases = {
        {{}, AutomationStartMode::StandAlone},
        {{"-q"}, AutomationStartMode::StandAlone},
        {{"-AUTOMATION"}, AutomationStartMode::Server},
        {{"/automation"}, AutomationStartMode::Server},
        {{"-Embedding"}, AutomationStartMode::Server},
        {{"-q", "/EMBEDDING"}, AutomationStartMode::Server},
        {{"-regserver"}, AutomationStartMode::RegisterServer},
        {{"/UnRegServer"}, AutomationStartMode::UnregisterServer},
        // Registration wins over the start switches, and registering over removing.
        {{"-AUTOMATION", "-REGSERVER"}, AutomationStartMode::RegisterServer},
        {{"-UNREGSERVER", "-REGSERVER"}, AutomationStartMode::RegisterServer},
        {{"-AUTOMATION", "-UNREGSERVER"}, AutomationStartMode::UnregisterServer},
        // Only a whole switch counts.
        {{"AUTOMATION"}, AutomationStartMode::StandAlone},
        {{"--AUTOMATION"}, AutomationStartMode::StandAlone},
        {{"-AUTOMATIONS"}, AutomationStartMode::StandAlone},
        {{"/home/user/automation/x"}, AutomationStartMode::StandAlone},
        {{"\\AUTOMATION"}, AutomationStartMode::StandAlone},
    };
    // The joined arguments go into the failure message, because the two modes alone would not tell
    // which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(ParseAutomationStartMode(c.arguments), c.mode) << c.arguments.join(' ').toStdString();
}

// A plain path is written bare, while one with a space, an apostrophe or a dollar sign goes into
// single quotes. The -AUTOMATION switch stays outside the quotes, so it remains an argument of its
// own.
TEST(AutomationStartTest, ServiceFileTextQuotesWhatTheBusParserWouldSplit) {
    EXPECT_EQ(AutomationServiceFileText("com.example.P", "/opt/velta/bin/velta-culvert"),
              QStringLiteral(
                  "[D-BUS Service]\nName=com.example.P\nExec=/opt/velta/bin/velta-culvert -AUTOMATION\n"));
    // An apostrophe cannot stand inside single quotes, so the quote is closed, an escaped
    // apostrophe added and the quote opened again: it's becomes it'\''s.
    EXPECT_EQ(
        AutomationServiceFileText("com.example.P", "/home/a b/it's/p"),
        QStringLiteral("[D-BUS Service]\nName=com.example.P\nExec='/home/a b/it'\\''s/p' -AUTOMATION\n"));
    EXPECT_EQ(AutomationServiceFileText("com.example.P", "/home/иван/p$x"),
              QStringLiteral("[D-BUS Service]\nName=com.example.P\nExec='/home/иван/p$x' -AUTOMATION\n"));
    // A line break would start a line of its own in the file.
    EXPECT_EQ(
        testsupport::ErrorOf([] { AutomationServiceFileText("com.example.P", "/tmp/a\nExec=/bin/sh"); }),
        "The program path /tmp/a\nExec=/bin/sh cannot be written into a service file");
}

TEST(AutomationStartTest, RegisterWritesAndUnregisterRemovesTheServiceFile) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // This has to come before the first call below: it sends the service file into the temporary
    // folder, so the test leaves the user's own D-Bus services alone.
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    const QString file = data.path() + QStringLiteral("/dbus-1/services/com.example.P.service");
    EXPECT_EQ(AutomationServiceFilePath("com.example.P"), file);

    // The temporary folder starts empty, so registering must also make dbus-1/services before it
    // can write the file.
    RegisterAutomationServer("com.example.P", "/opt/p");
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(),
              QByteArray("[D-BUS Service]\nName=com.example.P\nExec=/opt/p -AUTOMATION\n"));
    // The same QFile object is opened again below, and QFile refuses to open while it is still
    // open.
    written.close();

    // Registering again replaces the file.
    RegisterAutomationServer("com.example.P", "/opt/q");
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(written.readAll().contains("Exec=/opt/q -AUTOMATION"));
    written.close();

    UnregisterAutomationServer("com.example.P");
    EXPECT_FALSE(QFileInfo::exists(file));
    // Nothing to remove is no error.
    UnregisterAutomationServer("com.example.P");

    // A relative XDG_DATA_HOME is ignored.
    qputenv("XDG_DATA_HOME", "relative/data");
    // Only the end of the path is compared, since the part before it depends on the home folder of
    // whoever runs the test.
    EXPECT_TRUE(AutomationServiceFilePath("com.example.P")
                    .endsWith("/.local/share/dbus-1/services/com.example.P.service"));
    // The environment belongs to the whole process, so a value left here would reach the tests
    // that run later.
    qunsetenv("XDG_DATA_HOME");
}

TEST(AutomationStartTest, AServiceFolderThatCannotBeMadeIsReported) {
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    // A file where the folder must go.
    QFile blocker(data.path() + QStringLiteral("/dbus-1"));
    // Opening for writing creates the empty file, and a folder of the same name can then not be
    // made beside it.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    // The message is kept in a string so that the variable is unset before the comparison is made.
    const std::string error =
        testsupport::ErrorOf([] { RegisterAutomationServer("com.example.P", "/opt/p"); });
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(error, ("Cannot write the service file " + data.path() +
                      "/dbus-1/services/com.example.P.service: the folder cannot be made")
                         .toStdString());
}

} // namespace
