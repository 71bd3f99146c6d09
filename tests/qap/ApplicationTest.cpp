/*
 * Follows the application object through creation, start, stop and freeing, all driven by free
 * functions such as CreateApplicationObject and FreeApplicationObject. Recording subclasses write
 * each step to a log reached through GLog, which the fixture points at its own list for the length
 * of a test. Settings are seeded into registry hives before the object is created and read back
 * after it is freed, because freeing is what saves them. Further tests make hive operations fail,
 * hold client references and connect listeners that throw.
 */
#include "QapTestSupport.h"

#include "qfc/SysUtils.h"

#include "support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::ErrorOf;

namespace {

const QUuid ClassId{0xC3CEF04B, 0xB1C7, 0x43B8, 0xAE, 0x90, 0xDC, 0x53, 0x90, 0xC2, 0x9D, 0x1E};
// The two keys differ in one character: a space when the key is built from the application
// information, a hyphen when the override in TCulvertStyleApplication supplies it.
const QString BaseKey = QStringLiteral("Software\\Kestronix\\Velta Culvert\\3.1");
const QString CulvertKey = QStringLiteral("Software\\Kestronix\\Velta-Culvert\\3.1");

// Null outside a running test, in which case Log drops the line.
QStringList* GLog = nullptr;
void Log(const QString& line) {
    if (GLog)
        *GLog << line;
}

QString YesNo(bool value) { return value ? QStringLiteral("yes") : QStringLiteral("no"); }

class TRecordingActions : public TQapCustomActions {
public:
    using TQapCustomActions::TQapCustomActions;
    // Does not call the base class. In the expected log this line comes right after "stopping", so
    // it is reached from within the base class's Stopping.
    void Clear() override { Log("actions cleared"); }
};

// The program's own application overrides the registry key with a fixed name.
class TCulvertStyleApplication : public TQapApplication {
protected:
    // Reads the version from ApplicationInfo, so the information has to exist before the key is
    // asked for. Version 3.1 gives "Software\Kestronix\Velta-Culvert\3.1".
    QString GetRegistryKey() override {
        return Format(QStringLiteral("Software\\Kestronix\\Velta-Culvert\\%d.%d"),
                      {ApplicationInfo()->MajorVersion(), ApplicationInfo()->MinorVersion()});
    }
};

// Records every step of its life with what it finds done at that moment.
class TRecordingApplication : public TCulvertStyleApplication {
protected:
    // The two log lines bracket the base class's work, so whatever stands between "create" and
    // "created" happened inside it.
    void Create(const QUuid& classId) override {
        Log("create");
        TCulvertStyleApplication::Create(classId);
        Log("created");
    }
    TIntfPtr<IQapApplicationInfo> CreateApplicationInfo() override {
        Log("info");
        return TCulvertStyleApplication::CreateApplicationInfo();
    }
    QString GetRegistryKey() override {
        // The key is computed before logging because the log line contains it.
        const QString key = TCulvertStyleApplication::GetRegistryKey();
        Log("key " + key);
        return key;
    }
    std::unique_ptr<TQapCustomActions> CreateActions() override {
        Log("actions");
        return std::make_unique<TRecordingActions>(this);
    }
    // A tree that was not loaded yet would show up as 0, the default passed here, since the test
    // seeds 1 and 2.
    std::unique_ptr<TQapCustomWindows> CreateWindows() override {
        // Both trees are loaded by now; the event point comes after the windows.
        Log(QStringLiteral("windows: machine %1, user %2, events point %3")
                .arg(ApplicationSettingsObject()->Root().GetInt32Value("Seen", 0))
                .arg(UserSettingsObject()->Root().GetInt32Value("Seen", 0))
                .arg(YesNo(FindConnectionPoint(IID_IQapApplicationEvents))));
        return TCulvertStyleApplication::CreateWindows();
    }
    // Logs whether GetApplicationObject already returns this object. Like RevokeActiveObjects, it
    // does not call the base class.
    void RegisterActiveObjects() override {
        Log("register: published " + YesNo(GetApplicationObject() == this));
    }
    void RevokeActiveObjects() override { Log("revoke: published " + YesNo(GetApplicationObject() != nullptr)); }
    void Started() override { Log("started"); }
    void Stopping() override {
        Log("stopping");
        TCulvertStyleApplication::Stopping();
    }
    // The revoke line is expected between "destroy" and "destroyed", so the base class's Destroy
    // is what calls RevokeActiveObjects.
    void Destroy() override {
        Log("destroy");
        TCulvertStyleApplication::Destroy();
        Log("destroyed");
    }
};

class Application : public QapEnvironment {
protected:
    void SetUp() override {
        QapEnvironment::SetUp();
        GLog = &FLog;
    }
    // The base class cleans up first, while GLog still points at a live list, so steps logged
    // during the clean-up have somewhere to go. GLog must be cleared afterwards because FLog dies
    // with the fixture.
    void TearDown() override {
        QapEnvironment::TearDown();
        GLog = nullptr;
    }

    // Writes an integer value the way the settings store it (one data-item record).
    static void Seed(HKEY root, const QString& keyPath, const QString& name, int32_t value) {
        RegistryHive hive = RegistryHive::Open(root);
        QByteArray record = testsupport::Hex("01 00 00 00 00 00 00 00");
        // Appends the value's four bytes, lowest first, after the eight fixed ones: 258 becomes 02
        // 01 00 00. The unsigned cast keeps the shift free of sign bits for negative values.
        for (int i = 0; i < 4; ++i)
            record.append(char((uint32_t(value) >> (8 * i)) & 0xFF));
        hive.CreateKey(keyPath).WriteBinary(name, record);
        // Without saving, the change would stay in this hive object and the application would not
        // find it when it loads its settings.
        hive.Save();
    }
    // Opens the hive afresh, so the result is what was really saved. A missing key and a missing
    // value both give nullopt, which differs from an empty record.
    static std::optional<QByteArray> Stored(HKEY root, const QString& keyPath, const QString& name) {
        const RegistryHive hive = RegistryHive::Open(root);
        const RegistryKey* key = hive.OpenKey(keyPath);
        if (!key || !key->HasValue(name))
            return std::nullopt;
        return key->ReadBinary(name);
    }

    QStringList FLog;
};

} // namespace

TEST_F(Application, CreateStartStopAndDestroyRunInOrderAndOnceEach) {
    const QString settingsKey = CulvertKey + "\\Settings";
    // Different numbers in the two hives show which tree a value was read from: 1 for the machine,
    // 2 for the user.
    Seed(HKEY_LOCAL_MACHINE, settingsKey, "Seen", 1);
    Seed(HKEY_CURRENT_USER, settingsKey, "Seen", 2);
    {
        // A value the settings cannot read shows when each tree is loaded.
        RegistryHive machine = RegistryHive::Open(HKEY_LOCAL_MACHINE);
        machine.CreateKey(settingsKey).WriteDWord("MachineLoaded", 1);
        machine.Save();
        RegistryHive user = RegistryHive::Open(HKEY_CURRENT_USER);
        user.CreateKey(settingsKey).WriteDWord("UserLoaded", 1);
        user.Save();
        // Turns the two expected warnings into short log lines. Any other warning is logged
        // unchanged and would make the final comparison fail.
        TQapRegistrySettings::WarningHandler() = [](const QString& m) {
            Log(m.contains("MachineLoaded") ? "machine loaded" : m.contains("UserLoaded") ? "user loaded" : m);
        };
    }

    NotifyApplicationStarted(); // no object yet: nothing, and the start step still runs later
    NotifyApplicationStopping();
    CreateApplicationObject<TRecordingApplication>(ClassId);
    CreateApplicationObject<TRecordingApplication>(ClassId); // once only
    TQapApplication* app = GetApplicationObject();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->ClassId(), ClassId);
    NotifyApplicationStarted();
    NotifyApplicationStarted();
    NotifyApplicationStopping();
    NotifyApplicationStopping();
    FreeApplicationObject();
    EXPECT_EQ(GetApplicationObject(), nullptr);

    // Comparing the whole list checks order and repetition together: a second "create" or
    // "started" from the doubled calls would add an entry. The object is published only after
    // "created", and it is no longer published when "revoke" is logged.
    EXPECT_EQ(FLog, (QStringList{"create", "info", "key " + CulvertKey, "actions", "machine loaded", "user loaded",
                                 "windows: machine 1, user 2, events point no", "created", "register: published yes",
                                 "started", "stopping", "actions cleared", "destroy", "revoke: published no",
                                 "destroyed"}));
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(Application, RegistryKeyFromTheInformationOrTheProgramsOverride) {
    struct TNamedApplication : TQapApplication {
        TIntfPtr<IQapApplicationInfo> CreateApplicationInfo() override {
            TQapVersionResource r;
            r.SetFileVersion(3, 2, 7, 9);
            r.CompanyName = "A";
            r.ProductName = "B";
            return TIntfPtr<IQapApplicationInfo>(new TQapApplicationInfo(true, r));
        }
    };
    const struct {
        // A class is passed as a function that makes a new object, which is why each case starts
        // with a lambda.
        TQapApplicationClass applicationClass;
        QString key;
    } cases[] = {
        {[] { return std::unique_ptr<TQapApplication>(new TNamedApplication); }, "Software\\A\\B\\3.2"},
        {[] { return std::make_unique<TQapApplication>(); }, BaseKey},
        {[] { return std::unique_ptr<TQapApplication>(new TCulvertStyleApplication); }, CulvertKey},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        CreateApplicationObject(c.applicationClass, ClassId);
        TQapApplication* app = GetApplicationObject();
        ASSERT_NE(app, nullptr);
        EXPECT_EQ(app->RegistryKey(), c.key);
        // Both trees use the same path below the application's key; only the root key tells them
        // apart.
        EXPECT_EQ(app->ApplicationSettingsObject()->KeyPath, c.key + "\\Settings");
        EXPECT_EQ(app->ApplicationSettingsObject()->RootHKey, HKEY_LOCAL_MACHINE);
        EXPECT_EQ(app->UserSettingsObject()->KeyPath, c.key + "\\Settings");
        EXPECT_EQ(app->UserSettingsObject()->RootHKey, HKEY_CURRENT_USER);
        // Needed in each round: creation does nothing while an object exists, so the next case
        // would otherwise test the old one.
        FreeApplicationObject();
    }
}

TEST_F(Application, DestructionSavesBothTreesToTheirHives) {
    const QString settingsKey = CulvertKey + "\\Settings";
    // Only the per-user hive is seeded. The value must be readable after loading and must survive
    // the save on destruction.
    Seed(HKEY_CURRENT_USER, settingsKey + "\\UI", "Kept", 5);
    CreateApplicationObject<TCulvertStyleApplication>(ClassId);
    TQapApplication* app = GetApplicationObject();
    TIntfPtr<IQapSettingsKey> ui = app->UserSettings()->RootKey()->OpenSubKey("UI");
    ASSERT_TRUE(ui);
    // The typed getters belong to a second interface of the same key. The cast to a reference
    // throws std::bad_cast if the key does not offer it.
    EXPECT_EQ(dynamic_cast<IQapSettingsKeyEx&>(*ui).GetInt32Value("Kept", 0), 5);
    // Lets go of the key before the object that holds its tree is freed.
    ui.reset();
    app->ApplicationSettingsObject()->Root().SetInt32Value("Machine", 7);
    app->UserSettingsObject()->Root().CreateSubKey("Environment");
    app->UserSettingsObject()->Root().SetBoolValue("User", true);
    FreeApplicationObject();

    EXPECT_EQ(Stored(HKEY_LOCAL_MACHINE, settingsKey, "Machine"), testsupport::Hex("01 00 00 00 00 00 00 00 07 00 00 00"));
    // After the eight leading bytes, true is stored as a 32-bit -1 (ff ff ff ff), where the
    // integer 7 above is 07 00 00 00.
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, settingsKey, "User"), testsupport::Hex("01 00 00 00 00 00 00 00 ff ff ff ff"));
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, settingsKey + "\\UI", "Kept"), testsupport::Hex("01 00 00 00 00 00 00 00 05 00 00 00"));
    // The subkey was created without values, and an empty key must be saved as well.
    EXPECT_TRUE(RegistryHive::Open(HKEY_CURRENT_USER).KeyExists(settingsKey + "\\Environment"));
    // A value set in the machine tree must not turn up in the user's hive.
    EXPECT_FALSE(Stored(HKEY_CURRENT_USER, settingsKey, "Machine"));
    EXPECT_TRUE(FErrors.isEmpty());
}

TEST_F(Application, FailedSavesAtShutDown) {
    const QString settingsKey = CulvertKey + "\\Settings";
    // The machine-wide file cannot be written: ignored, the per-user tree is still saved.
    SetHiveFileFault([this](HiveFileOperation op, const QString& file) {
        return op == HiveFileOperation::Save && file == MachineFile();
    });
    CreateApplicationObject<TCulvertStyleApplication>(ClassId);
    GetApplicationObject()->ApplicationSettingsObject()->Root().SetInt32Value("Machine", 1);
    GetApplicationObject()->UserSettingsObject()->Root().SetInt32Value("User", 1);
    FreeApplicationObject();
    EXPECT_FALSE(QFile::exists(MachineFile()));
    EXPECT_TRUE(Stored(HKEY_CURRENT_USER, settingsKey, "User"));
    EXPECT_TRUE(FErrors.isEmpty());

    // The per-user file cannot be written: the error goes to the error hook, the object is still
    // freed and already unpublished when the hook hears of it.
    SetHiveFileFault([this](HiveFileOperation op, const QString& file) {
        return op == HiveFileOperation::Save && file == UserFile();
    });
    CreateApplicationObject<TCulvertStyleApplication>(ClassId);
    GetApplicationObject()->UserSettingsObject()->Root().SetInt32Value("User", 2);
    // Starts as true so that the check below also fails if the handler is never called.
    bool publishedWhenReported = true;
    SetAppErrorHandler([&](const QString& m) {
        FErrors << m;
        // Whether the object is still published can be seen only while the handler runs; after
        // FreeApplicationObject returns it is gone in either case.
        publishedWhenReported = GetApplicationObject() != nullptr;
    });
    EXPECT_NO_THROW(FreeApplicationObject());
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].startsWith("Failed to save the registry file " + UserFile())) << FErrors[0].toStdString();
    EXPECT_FALSE(publishedWhenReported);
    // The first round saved 1. The failed save of 2 must leave that record as it was.
    EXPECT_EQ(Stored(HKEY_CURRENT_USER, settingsKey, "User"), testsupport::Hex("01 00 00 00 00 00 00 00 01 00 00 00"));
}

TEST_F(Application, AFailedConstructionPublishesNothingAndSavesNothing) {
    QStringList saves;
    // Only watches: it notes each save and returns false, so no operation is made to fail by it.
    SetHiveFileFault([&](HiveFileOperation op, const QString& file) {
        if (op == HiveFileOperation::Save)
            saves << file;
        return false;
    });
    // A hive that cannot be read (a folder in its place) fails the load of its tree; the trees
    // loaded before it are not written back.
    for (const QString& unreadable : {MachineFile(), UserFile()}) {
        SCOPED_TRACE(unreadable.toStdString());
        // In the first round the machine tree fails before anything is loaded. In the second the
        // machine tree is already loaded when the user tree fails, and that is the round in which
        // a wrong write-back could happen.
        ASSERT_TRUE(QDir().mkpath(unreadable));
        const std::string error = ErrorOf([] { CreateApplicationObject<TCulvertStyleApplication>(ClassId); });
        EXPECT_TRUE(QString::fromStdString(error).startsWith("Cannot read the registry file " + unreadable)) << error;
        EXPECT_EQ(GetApplicationObject(), nullptr);
        // With no object this does nothing, and it must not use up the start step that runs once;
        // the last check of this test depends on that.
        NotifyApplicationStarted();
        // The folder has to go before the next round, so that only one hive is unreadable at a
        // time and the final creation can read both.
        ASSERT_TRUE(QDir(unreadable).removeRecursively());
    }
    EXPECT_TRUE(saves.isEmpty()) << saves.join(", ").toStdString();

    // The created flag stayed clear, and the start step has not run: a later attempt builds the object
    // and starts it.
    CreateApplicationObject<TRecordingApplication>(ClassId);
    ASSERT_NE(GetApplicationObject(), nullptr);
    NotifyApplicationStarted();
    EXPECT_TRUE(FLog.contains("started"));
}

TEST_F(Application, ClientReferencesDoNotKeepOrEndTheObject) {
    CreateApplicationObject<TQapApplication>(ClassId);
    TQapApplication* app = GetApplicationObject();
    {
        // Taking and dropping two references brings the count back to 0. The object must survive
        // that, because its life ends with FreeApplicationObject and not with the last reference.
        TIntfPtr<IQapApplication> a(app), b(app);
        EXPECT_EQ(a->ApplicationInfo()->Name(), "Velta Culvert");
        EXPECT_TRUE(a->Actions());
        EXPECT_TRUE(a->Windows());
        EXPECT_FALSE(a->ActiveWindow()); // no main form yet
        // The settings name the application as their parent. The cast brings the application to
        // the interface type that GetParent returns.
        EXPECT_EQ(a->ApplicationSettings()->GetParent().get(), static_cast<IObject*>(app));
        EXPECT_EQ(a->UserSettings().get(), static_cast<IQapSettings*>(app->UserSettingsObject()));
    }
    EXPECT_EQ(GetApplicationObject(), app);
    EXPECT_EQ(app->InterfaceRefCount(), 0);
}

TEST_F(Application, AFailingListenerIsReportedAndTheLaterOnesStillRun) {
    class TListener : public TQfcObject, public virtual IQapApplicationEvents {
    public:
        TListener(QString name, bool fail) : TQfcObject(true), FName(std::move(name)), FFail(fail) {}
        void ActiveWindowChanged() override {
            // Logs before throwing, so that a failing listener still shows as called.
            Log(FName);
            if (FFail)
                throw Exception(QStringLiteral("Ошибка слушателя ") + FName);
        }
        QString FName;
        bool FFail;
    };
    CreateApplicationObject<TQapApplication>(ClassId);
    TQapApplication* app = GetApplicationObject();
    IConnectionPoint* point = app->FindConnectionPoint(IID_IQapApplicationEvents);
    ASSERT_NE(point, nullptr);
    EXPECT_EQ(app->EnumConnectionPoints(), std::vector<IConnectionPoint*>{point});
    EXPECT_EQ(ErrorOf([&] { point->Advise(TIntfPtr<IObject>(new TQfcObject(true)).get()); }), "Interface not supported");

    // The temporary pointer is gone after each round, leaving the listener to the reference held
    // by the connection point.
    for (auto [name, fail] : {std::pair{"first", false}, {"second", true}, {"third", false}})
        point->Advise(TIntfPtr<IQapApplicationEvents>(new TListener(name, fail)).get());
    // Takes no error handler of its own. The failure of "second" ends up in FErrors, and "third"
    // is still called.
    app->FireActiveWindowChanged();
    EXPECT_EQ(FLog, (QStringList{"first", "second", "third"}));
    EXPECT_EQ(FErrors, QStringList{QStringLiteral("Ошибка слушателя second")});
}
