// The real program started by its automation switch, offscreen, driven by a client over the session
// bus of the test (dbus-run-session); its registration as a service the bus starts on demand.
#include "automation/CulvertAutomation.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsPrecisions.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusServiceWatcher>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>

using namespace culvertautomation;

namespace {

// The macro must expand to a string literal, because QStringLiteral builds the string at compile
// time.
const QString Program = QStringLiteral(VELTA_CULVERT_PROGRAM);
const QString Props = QStringLiteral("org.freedesktop.DBus.Properties");
QString Intf(const char* name) {
    return InterfacePrefix + QLatin1String(name);
}

// Each test gets its own folder and two idle processes. Tests share the session bus, so a server
// left running by one would still own the bus name when the next starts.
class CulvertProgramAutomationTest : public ::testing::Test {
protected:
    // A fatal failure here skips the test body, which builds its paths from this folder.
    void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
    void TearDown() override {
        // Reached with a live server when an ASSERT ended the test before its Quit. The kill frees
        // the bus name, and the wait is bounded so that a stuck process cannot hang the run.
        for (QProcess* process : {&Server, &Second})
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
    }

    // The program's environment: offscreen, its settings and folders in the test's folder.
    QProcessEnvironment Environment() const {
        // Starting from the system environment keeps DBUS_SESSION_BUS_ADDRESS, so the program
        // joins the same bus as the test's client.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        environment.insert("XDG_CONFIG_HOME", Dir.filePath("config"));
        environment.insert("XDG_DATA_HOME", Dir.filePath("data"));
        environment.insert("VELTA_MACHINE_HIVE", Dir.filePath("machine.reg"));
        environment.insert("VELTA_NO_OPEN", "1");
        return environment;
    }
    void StartServer(QProcess& process) {
        process.setProcessEnvironment(Environment());
        // Forwarded output appears in the test's own log and cannot be read through the QProcess.
        // A test that must read the program's stderr has to start it differently.
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(Program, {QStringLiteral("-AUTOMATION")});
        // A failed ASSERT leaves just this helper, not the test. The WaitForName that follows then
        // finds the process not running and returns false, which stops the test.
        ASSERT_TRUE(process.waitForStarted(-1));
    }
    // Runs the event loop until the bus name has an owner (or has none, with Owned false); false when
    // Process, given, ends first. The watcher's rule reaches the bus before the question, so a change
    // after the answer wakes the loop.
    static bool WaitForName(QDBusConnection bus, bool owned, QProcess* process = nullptr) {
        QDBusServiceWatcher watcher(BusName, bus, QDBusServiceWatcher::WatchForOwnerChange);
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusServiceWatcher::serviceOwnerChanged, &loop, &QEventLoop::quit);
        if (process)
            QObject::connect(process, &QProcess::finished, &loop, &QEventLoop::quit);
        // Asks again after each wake-up, because the loop also quits when the process ends. With
        // owned true and no owner yet, false != true keeps it waiting; once the name is taken,
        // true != true ends it.
        while (bus.interface()->isServiceRegistered(BusName).value() != owned) {
            if (process && process->state() == QProcess::NotRunning)
                return false;
            loop.exec();
        }
        return true;
    }
    // No time limit on a call: the program may start slowly on a busy machine.
    QDBusMessage Call(const QString& path, const QString& intf, const QString& member,
                      const QVariantList& args = {}, QDBusConnection bus = QDBusConnection::sessionBus()) {
        QDBusMessage message = QDBusMessage::createMethodCall(BusName, path, intf, member);
        message.setArguments(args);
        // Returns error replies as ordinary messages, so callers can examine them. Block runs no
        // event loop here, which works because the server is another process.
        return bus.call(message, QDBus::Block, std::numeric_limits<int>::max());
    }
    QVariant Result(const QString& path, const QString& intf, const QString& member,
                    const QVariantList& args = {}) {
        // An EXPECT is used because ASSERT cannot leave a function that returns a value. With no
        // arguments in the reply, value(0) yields an invalid QVariant instead of failing.
        const QDBusMessage reply = Call(path, intf, member, args);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << member.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    QVariant Property(const QString& path, const QString& intf, const QString& name) {
        // Properties.Get answers with a D-Bus variant, so there are two layers: the QVariant holds
        // a QDBusVariant, and that one holds the property's value.
        return Result(path, Props, "Get", {intf, name}).value<QDBusVariant>().variant();
    }
    QDBusMessage SetProperty(const QString& path, const QString& intf, const QString& name,
                             const QVariant& value) {
        // Set expects a variant as its third argument. Without the QDBusVariant wrapper a string
        // would be sent as a plain string and the signature would not match.
        return Call(path, Props, "Set", {intf, name, QVariant::fromValue(QDBusVariant(value))});
    }
    static std::string ErrorOf(const QDBusMessage& reply) {
        // The marker for success is text, so one EXPECT_EQ covers both outcomes and a mismatch
        // prints the server's message.
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage().toStdString() : "<no error>";
    }
    // A value that is not an object path gives an empty path here, so a wrong reply shows up as a
    // failure in the next call.
    QString Path(const QVariant& value) { return value.value<QDBusObjectPath>().path(); }

    // Declared before the processes: members are destroyed in reverse order, so the folder
    // outlives the programs that use it.
    QTemporaryDir Dir;
    QProcess Server, Second;
};

// One client session from start to Quit: read and set properties, provoke errors, save, then
// reload the file with the model classes to check what was written.
TEST_F(CulvertProgramAutomationTest, ClientDrivesTheProgramStartedForIt) {
    StartServer(Server);
    // Passing the process makes a program that dies during startup fail the test instead of
    // leaving it waiting for a name nobody will take.
    ASSERT_TRUE(WaitForName(QDBusConnection::sessionBus(), true, &Server));
    const QString app = ApplicationPath(), ia = Intf("IVeltaCulvertApplication");
    EXPECT_FALSE(Property(app, ia, "Visible").toBool());

    const QString project = Path(Property(app, ia, "ActiveProject"));
    // Object paths come from replies; a collection is reached by adding its name to its owner's
    // path, as with Culverts here and Variants below.
    const QString culvert = Path(Result(project + "/Culverts", Intf("ICulverts"), "Add"));
    const QString ic = Intf("ICulvert");
    EXPECT_EQ(Property(culvert, ic, "Name").toString(), QStringLiteral("Новый объект"));
    // The station is normalised on the way: 12+34.5 goes in and 12+34.50 comes back, with two
    // decimals.
    EXPECT_EQ(ErrorOf(SetProperty(culvert, ic, "Station", QStringLiteral("12+34.5"))), "<no error>");
    EXPECT_EQ(Property(culvert, ic, "Station").toString(), QStringLiteral("12+34.50"));
    // A rejected value must leave the old one in place; the reloaded file below still holds
    // 12+34.50.
    EXPECT_EQ(ErrorOf(SetProperty(culvert, ic, "Station", QStringLiteral("пикет"))), "Неверно задан пикет");
    EXPECT_EQ(ErrorOf(Call(culvert, ic, "Eg", {99})), "Некорректно задан индекс в свойстве Eg");
    EXPECT_EQ(ErrorOf(Call(culvert + "/Variants", Intf("ICulvertVariants"), "Add", {3})),
              "Метод Add параметр 3 не поддерживает");
    // Checked by error name, not text: the project's own Save is refused as unsupported, and the
    // application's SaveAs is the way to write the file.
    const QDBusMessage save = Call(project, Intf("ICulvertProject"), "Save");
    EXPECT_EQ(save.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));

    const QString file = Dir.filePath("saved.vtc");
    EXPECT_TRUE(Result(app, ia, "SaveAs", {file}).toBool());
    {
        TCulvertProject reopened(QStringLiteral(VELTA_BUILD_DIR "/Support/CulvertConstructions.ccl"));
        reopened.SetLoadsProcessPrecisions(false);
        reopened.LoadFromFile(file);
        // Fatal, because the next line reads the culvert at index 0.
        ASSERT_EQ(reopened.GetCulverts().GetCount(), 1);
        EXPECT_EQ(reopened.GetCulverts().GetCulvert(0)->GetStation(), QStringLiteral("12+34.50"));
    }

    // Visible is already false, so this checks that setting the present value succeeds and leaves
    // the server able to answer Quit.
    EXPECT_EQ(ErrorOf(SetProperty(app, ia, "Visible", false)), "<no error>");
    EXPECT_EQ(ErrorOf(Call(app, ia, "Quit")), "<no error>");
    // Quit's reply arrives while the process may still be closing, so its end is awaited
    // separately. The exit code has a meaning only after a normal exit, hence both checks.
    ASSERT_TRUE(Server.waitForFinished(-1));
    EXPECT_EQ(Server.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(Server.exitCode(), 0);
}

TEST_F(CulvertProgramAutomationTest, ASecondServerExitsWithAClearError) {
    StartServer(Server);
    ASSERT_TRUE(WaitForName(QDBusConnection::sessionBus(), true, &Server));
    Second.setProcessEnvironment(Environment());
    // Started without StartServer, which would forward the stderr read below. The switch is a
    // different spelling from the first server's, yet also asks for automation.
    Second.start(Program, {QStringLiteral("/embedding")});
    ASSERT_TRUE(Second.waitForFinished(-1));
    EXPECT_NE(Second.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(Second.readAllStandardError())
                    .contains("Another copy of the program already serves automation clients under the name "
                              "com.kestronix.VeltaCulvert"));
    // The first still serves.
    EXPECT_FALSE(Property(ApplicationPath(), Intf("IVeltaCulvertApplication"), "Visible").toBool());
    // The reply is not examined; the exit code below shows whether Quit worked.
    Call(ApplicationPath(), Intf("IVeltaCulvertApplication"), "Quit");
    ASSERT_TRUE(Server.waitForFinished(-1));
    EXPECT_EQ(Server.exitCode(), 0);
}

// -REGSERVER writes the service file; a bus that reads it starts the program for a client's first
// call; -UNREGSERVER removes it.
TEST_F(CulvertProgramAutomationTest, TheRegisteredServiceIsStartedByTheBus) {
    // Used twice, to register and later to unregister, with the same environment so that both runs
    // address the same service file.
    QProcess reg;
    reg.setProcessEnvironment(Environment());
    reg.start(Program, {QStringLiteral("-RegServer")});
    ASSERT_TRUE(reg.waitForFinished(-1));
    EXPECT_EQ(reg.exitCode(), 0) << reg.readAllStandardError().toStdString();
    // XDG_DATA_HOME points at the test's data folder, so registration writes here and leaves the
    // user's own services alone.
    const QString serviceFile = Dir.filePath("data/dbus-1/services/com.kestronix.VeltaCulvert.service");
    QFile file(serviceFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The whole file is compared. Exec must hold the canonical path, with symbolic links resolved,
    // followed by the switch that makes the program serve.
    EXPECT_EQ(QString::fromUtf8(file.readAll()),
              QStringLiteral("[D-BUS Service]\nName=com.kestronix.VeltaCulvert\nExec=%1 -AUTOMATION\n")
                  .arg(QFileInfo(Program).canonicalFilePath()));
    file.close();

    // A bus of its own that reads the test's services folder and hands its address to what it starts.
    const QString address = QStringLiteral("unix:path=") + Dir.filePath("bus");
    // The daemon passes its environment to the programs it starts, so the activated server
    // inherits the offscreen platform, the test's folders and this bus's address.
    QProcessEnvironment environment = Environment();
    environment.insert("DBUS_SESSION_BUS_ADDRESS", address);
    QProcess daemon;
    daemon.setProcessEnvironment(environment);
    // Merging stderr into stdout lets a startup error reach the readLine below, where it fails the
    // address check.
    daemon.setProcessChannelMode(QProcess::MergedChannels);
    // The daemon prints its address once it listens.
    daemon.start(QStringLiteral("dbus-daemon"),
                 {"--session", "--nofork", "--address=" + address, "--print-address=1"});
    ASSERT_TRUE(daemon.waitForStarted(-1));
    // One wait may deliver part of a line, so it repeats until a full line is there or the daemon
    // has ended.
    while (!daemon.canReadLine() && daemon.state() == QProcess::Running)
        daemon.waitForReadyRead(-1);
    // A prefix check, because the daemon may append its GUID to the address it prints.
    ASSERT_TRUE(daemon.readLine().startsWith(address.toUtf8())) << "dbus-daemon did not start";
    {
        // Kept in an inner scope because a connection closes only when its last QDBusConnection
        // object is gone; this one must end before disconnectFromBus.
        QDBusConnection bus = QDBusConnection::connectToBus(address, QStringLiteral("activation"));
        ASSERT_TRUE(bus.isConnected()) << bus.lastError().message().toStdString();
        // No process was started for this call: the bus finds the service file, launches the
        // program and holds the message until the name is owned.
        const QDBusMessage visible = Call(ApplicationPath(), Props, "Get",
                                          {Intf("IVeltaCulvertApplication"), QStringLiteral("Visible")}, bus);
        ASSERT_EQ(visible.type(), QDBusMessage::ReplyMessage) << visible.errorMessage().toStdString();
        EXPECT_FALSE(visible.arguments().value(0).value<QDBusVariant>().variant().toBool());
        Call(ApplicationPath(), Intf("IVeltaCulvertApplication"), "Quit", {}, bus);
        // The bus launched this server, so there is no QProcess to wait on; losing the bus name is
        // the sign that Quit took effect.
        EXPECT_TRUE(WaitForName(bus, false));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("activation"));
    daemon.terminate();
    daemon.waitForFinished(5000);

    // The switch is written with a slash and in capitals here, while registering used a dash and
    // mixed case; both forms have to work.
    reg.start(Program, {QStringLiteral("/UNREGSERVER")});
    ASSERT_TRUE(reg.waitForFinished(-1));
    EXPECT_EQ(reg.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(serviceFile));
}

} // namespace
