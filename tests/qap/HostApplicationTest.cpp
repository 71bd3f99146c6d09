/*
 * Runs a host application against a real plug-in library copied into a temporary folder and checks
 * which plug-ins are loaded, initialised, reported and stopped. A test typically copies the
 * library, creates the application, writes the plug-in sub-keys below the application's registry
 * key and then sends the start notification, which is the step that loads them. Results are read
 * from the plug-in list, from the probe interface of the test plug-ins and from recorders for
 * errors, message boxes and posted window messages. The application's actions and the plug-ins can
 * write to one shared log, which makes the order of the shutdown steps comparable.
 */
#include "QapTestSupport.h"

#include "qap/QapApplicationClassFactory.h"
#include "qap/QapConsts.h"
#include "qap/QapHostApplication.h"
#include "qap/QapMessageBox.h"
#include "qap/plugin/TestPluginProbe.h"

#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace platform;
using testsupport::ErrorOf;

namespace {

const QUuid ClassId{0xC3CEF04B, 0xB1C7, 0x43B8, 0xAE, 0x90, 0xDC, 0x53, 0x90, 0xC2, 0x9D, 0x1E};

// Points to the running fixture's FLog from SetUp to TearDown and is null outside a test, when the
// actions write nothing.
QStringList* GLog = nullptr;

class TLoggingActions : public TQapCustomActions {
public:
    using TQapCustomActions::TQapCustomActions;
    // Marks the moment the application clears its commands. The tests expect this entry before the
    // first "deinit" entry.
    void Clear() override {
        if (GLog)
            *GLog << "actions cleared";
    }
};

// A host application whose plug-ins come from the test's own folder.
class TTestHostApplication : public TQapHostApplication {
public:
    explicit TTestHostApplication(QString pluginDir) : FPluginDir(std::move(pluginDir)) {}
    // Replaces the folder derived from the program's file name; that derivation has its own test
    // at the end.
    QString PluginDir() const override { return FPluginDir; }

protected:
    // Puts the logging actions into the application in place of its usual ones.
    std::unique_ptr<TQapCustomActions> CreateActions() override { return std::make_unique<TLoggingActions>(this); }

private:
    QString FPluginDir;
};

// Adds the message box recorder, the shared log, the plug-in folder and a recording main window to
// the base environment. The main window is a member, so it outlives the application that points to
// it: TearDown frees the application first.
class HostApplication : public QapEnvironment {
protected:
    void SetUp() override {
        // The base goes first: it checks the temporary folder and redirects both hives into it
        // before anything here uses that folder.
        QapEnvironment::SetUp();
        GLog = &FLog;
        FPreviousBox = SetQapErrorBoxHook([this](const QString& text) { FBoxes << text; });
        FPluginDir = FDir.filePath("lib/velta-culvert/plugins");
        ASSERT_TRUE(QDir().mkpath(FPluginDir));
    }
    void TearDown() override {
        // The base frees an application the test left behind, and that can still clear actions and
        // stop plug-ins. The box hook and GLog therefore stay in place until it has returned.
        QapEnvironment::TearDown();
        SetQapErrorBoxHook(FPreviousBox);
        GLog = nullptr;
    }

    // Puts the test plug-in library into Folder (the plug-in folder by default).
    void InstallLibrary(const QString& folder = QString()) {
        const QString target = (folder.isEmpty() ? FPluginDir : folder) + "/qap_test_plugin.so";
        ASSERT_TRUE(QDir().mkpath(QFileInfo(target).absolutePath()));
        // QFile::copy does not overwrite, so installing twice into the same folder in one test
        // fails here.
        ASSERT_TRUE(QFile::copy(QStringLiteral(QAP_TEST_PLUGIN_FILE), target));
    }

    // Builds the application through the global creation call, so that the notifications and the
    // class factory work on this very object. The returned pointer is borrowed and ends with
    // FreeApplicationObject. The main window is attached before the start, because a failed check
    // of the required plug-ins posts WM_CLOSE to it.
    TTestHostApplication* Create() {
        CreateApplicationObject([this] { return std::make_unique<TTestHostApplication>(FPluginDir); }, ClassId);
        auto* app = dynamic_cast<TTestHostApplication*>(GetApplicationObject());
        app->SetMainForm(&FMainForm);
        return app;
    }

    // Registers plug-ins (sub-key names) for the application in the machine hive, in this order.
    void Register(const TQapApplication* app, const QStringList& names) {
        // Needs the application only for its registry path, so it runs after Create. It must also
        // run before the start notification, which reads the sub-keys, and without the Save the
        // new keys would stay in this local hive object.
        RegistryHive hive = RegistryHive::Open(HKEY_LOCAL_MACHINE);
        RegistryKey& plugins = hive.CreateKey(app->RegistryKey() + "\\Plugins");
        for (const QString& name : names)
            plugins.CreateKey(name).WriteString("Description", "ignored");
        hive.Save();
    }

    // The probes of the listed plug-ins, in list order.
    static std::vector<TIntfPtr<ITestPluginProbe>> Probes(const TQapHostApplication* app) {
        // The references taken here keep the plug-in objects alive after the application has
        // dropped them, which lets a test read their counters after the stop. An entry without the
        // probe interface gives a null pointer.
        std::vector<TIntfPtr<ITestPluginProbe>> result;
        for (int32_t i = 0; i < app->Plugins()->Count(); ++i)
            result.push_back(TIntfPtr<ITestPluginProbe>(dynamic_cast<ITestPluginProbe*>(app->Plugins()->Item(i).get())));
        return result;
    }
    static QStringList PluginIds(const TQapHostApplication* app) {
        QStringList ids;
        // Expects a list of nothing but plug-ins, since the result of the cast is used directly.
        for (int32_t i = 0; i < app->Plugins()->Count(); ++i)
            ids << ClassIdText(dynamic_cast<IQapApplicationPlugin*>(app->Plugins()->Item(i).get())->PluginId());
        return ids;
    }

    QString FPluginDir;
    QStringList FLog;
    QStringList FBoxes;
    TRecordingMainForm FMainForm;
    TQapErrorBoxHook FPreviousBox;
};

QString Braced(const QUuid& id) { return ClassIdText(id); }

} // namespace

TEST_F(HostApplication, ARegisteredPluginIsInitialisedWithTheApplicationAndStoppedAfterTheCommands) {
    InstallLibrary();
    TTestHostApplication* app = Create();
    Register(app, {Braced(testplugin::Good)});
    EXPECT_EQ(app->Plugins()->Count(), 0); // nothing before the start step

    NotifyApplicationStarted();
    ASSERT_EQ(PluginIds(app), QStringList{Braced(testplugin::Good)});
    TIntfPtr<ITestPluginProbe> probe = Probes(app)[0];
    ASSERT_TRUE(probe);
    EXPECT_EQ(probe->InitCount(), 1);
    // The cast picks the interface the plug-in was given, so both sides are pointers of the same
    // type.
    EXPECT_EQ(probe->InitApplication(), static_cast<IQapApplication*>(app));
    EXPECT_EQ(probe->DeinitCount(), 0);

    // The host's information lists the plug-in's own.
    auto info = TIntfPtr<IQapHostApplicationInfo>(dynamic_cast<IQapHostApplicationInfo*>(app->ApplicationInfo().get()));
    ASSERT_TRUE(info);
    ASSERT_EQ(info->Modules()->Count(), 1);
    EXPECT_EQ(info->Modules()->Item(0)->ProductName(), "good");
    EXPECT_TRUE(FErrors.isEmpty()) << FErrors.join('|').toStdString();
    EXPECT_TRUE(FBoxes.isEmpty());
    EXPECT_TRUE(FMainForm.Posted.empty());

    // Attached only after the start, so the log has no "init good" entry and shows the shutdown
    // alone.
    probe->SetLog(&FLog);
    NotifyApplicationStopping();
    // Commands go before plug-ins.
    EXPECT_EQ(FLog, (QStringList{"actions cleared", "deinit good"}));
    EXPECT_EQ(app->Plugins()->Count(), 0);
    EXPECT_EQ(probe->DeinitCount(), 1);

    // The destruction finds nothing left to stop.
    FreeApplicationObject();
    // Still readable because probe holds its own reference to the plug-in, although the
    // application is gone.
    EXPECT_EQ(probe->DeinitCount(), 1);
    probe->SetLog(nullptr);
}

TEST_F(HostApplication, DestructionStopsThePluginsStillLoaded) {
    InstallLibrary();
    TTestHostApplication* app = Create();
    Register(app, {Braced(testplugin::Good)});
    NotifyApplicationStarted();
    TIntfPtr<ITestPluginProbe> probe = Probes(app).at(0);
    probe->SetLog(&FLog);
    // No stopping notification was sent, so freeing the application has to do the same steps in
    // the same order by itself.
    FreeApplicationObject();
    EXPECT_EQ(FLog, (QStringList{"actions cleared", "deinit good"}));
    probe->SetLog(nullptr);
}

TEST_F(HostApplication, EachPluginThatFailsIsReportedAndTheOthersGoOn) {
    InstallLibrary();
    // A file that is no library at all lies in the folder too.
    QFile junk(FPluginDir + "/junk.so");
    // The search has to pass over this file silently: none of the errors expected below names it.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a library");
    junk.close();

    TTestHostApplication* app = Create();
    // The first four entries fail before they reach the list, InitFails is listed and then throws,
    // Good works, and DeinitFails starts normally and throws only at the stop. Its sub-key is in
    // lower case, yet it is found, so letter case in the key name does not matter.
    Register(app, {"not-a-class-id", Braced(testplugin::Undeclared), Braced(testplugin::NotAPlugin),
                   Braced(testplugin::NotCreated), Braced(testplugin::InitFails), Braced(testplugin::Good),
                   Braced(testplugin::DeinitFails).toLower()});
    NotifyApplicationStarted();

    // The plug-in whose Init failed stays listed; the others that failed are not.
    EXPECT_EQ(PluginIds(app), (QStringList{Braced(testplugin::InitFails), Braced(testplugin::Good),
                                           Braced(testplugin::DeinitFails)}));
    const QString library = QDir(FPluginDir).filePath("qap_test_plugin.so");
    // One message for each failed entry, in registration order, with the reason after the line
    // break. NotAPlugin yields an object without the plug-in interface and NotCreated yields null,
    // hence the two different reasons.
    EXPECT_EQ(FErrors,
              (QStringList{
                  "Модуль расширения not-a-class-id не загружен.\r\n"
                  "Имя раздела реестра не является идентификатором класса.",
                  "Модуль расширения " + Braced(testplugin::Undeclared) + " не загружен.\r\n" +
                      "В папке модулей расширения \"" + FPluginDir + "\" нет библиотеки, объявляющей этот класс.",
                  "Модуль расширения " + Braced(testplugin::NotAPlugin) + " не загружен.\r\nInterface not supported",
                  "Модуль расширения " + Braced(testplugin::NotCreated) + " не загружен.\r\n" + "Библиотека \"" +
                      library + "\" не создала объект этого класса.",
                  "Ошибка запуска модуля расширения " + Braced(testplugin::InitFails) + ".\r\ninit failed",
              }));
    EXPECT_TRUE(FBoxes.isEmpty()); // the required list is empty: the check passes

    std::vector<TIntfPtr<ITestPluginProbe>> probes = Probes(app);
    for (const auto& probe : probes)
        probe->SetLog(&FLog);
    // Leaves only the errors of the stop for the comparison below.
    FErrors.clear();
    NotifyApplicationStopping();
    // Plug-ins stop in list order, and the one whose Init threw is stopped as well.
    EXPECT_EQ(FLog, (QStringList{"actions cleared", "deinit init-fails", "deinit good", "deinit deinit-fails"}));
    // The stop names the plug-in by its PluginName, while the load and start errors above use the
    // class identifier.
    EXPECT_EQ(FErrors, QStringList{"Ошибка завершения работы модуля расширения deinit-fails.\r\ndeinit failed"});
    EXPECT_EQ(app->Plugins()->Count(), 0);
    for (const auto& probe : probes) {
        EXPECT_EQ(probe->InitCount(), 1);
        EXPECT_EQ(probe->DeinitCount(), 1);
        probe->SetLog(nullptr);
    }
}

TEST_F(HostApplication, OnlyThePluginFolderItselfIsSearched) {
    // The library lies in a sub-folder and in the folder above, never in the plug-in folder.
    InstallLibrary(FPluginDir + "/nested");
    // This is the parent of FPluginDir, so the library now lies one level above and one level
    // below the folder that is searched.
    InstallLibrary(FDir.filePath("lib/velta-culvert"));
    TTestHostApplication* app = Create();
    Register(app, {Braced(testplugin::Good)});
    NotifyApplicationStarted();
    EXPECT_EQ(app->Plugins()->Count(), 0);
    ASSERT_EQ(FErrors.size(), 1);
    EXPECT_TRUE(FErrors[0].contains("нет библиотеки")) << FErrors[0].toStdString();
    // A class that no library in the folder declares gives an empty path, not an exception.
    EXPECT_EQ(app->Plugins()->FindPluginLibrary(testplugin::Good), QString());
}

TEST_F(HostApplication, NoPluginsKeyLoadsNothingAndThePlainCheckPasses) {
    TTestHostApplication* app = Create();
    NotifyApplicationStarted();
    EXPECT_EQ(app->Plugins()->Count(), 0);
    EXPECT_EQ(app->RequiredPlugins()->GetCount(), 0);
    EXPECT_TRUE(FErrors.isEmpty());
    EXPECT_TRUE(FBoxes.isEmpty());
    EXPECT_TRUE(FMainForm.Posted.empty());
    NotifyApplicationStopping();
    // The commands are cleared even when there is no plug-in to stop.
    EXPECT_EQ(FLog, QStringList{"actions cleared"});
}

TEST_F(HostApplication, AMissingRequiredPluginReportsADamagedInstallationAndClosesTheMainWindow) {
    InstallLibrary();
    TTestHostApplication* app = Create();
    Register(app, {Braced(testplugin::Good), Braced(testplugin::NotCreated)});
    // NotCreated is registered, but the library returns null for it, so it never enters the list.
    // One absent identifier out of two is enough to fail the check.
    app->RequiredPlugins()->RequiredIds << Braced(testplugin::Good) << Braced(testplugin::NotCreated);
    NotifyApplicationStarted();
    EXPECT_EQ(FBoxes, QStringList{"Программа повреждена или установлена некорректно. Дальнейшая работа "
                                  "невозможна!\r\nПожалуйста, переустановите программу."});
    // The window is asked to close by a single posted message; the application object itself still
    // exists here.
    EXPECT_EQ(FMainForm.Posted, (std::vector<TRecordingMainForm::TPosted>{{WM_CLOSE, 0, 0}}));
}

TEST_F(HostApplication, TheRequiredCheckComparesIdentifiersWithoutLetterCase) {
    InstallLibrary();
    TTestHostApplication* app = Create();
    // Leaves Good and InitFails in the list; NotCreated fails to load and is the absent one in the
    // cases below.
    Register(app, {Braced(testplugin::Good), Braced(testplugin::InitFails), Braced(testplugin::NotCreated)});
    NotifyApplicationStarted();
    struct Case {
        QStringList Required;
        bool Loaded;
    };
    // An empty requirement passes, order and letter case do not count, and text that is no
    // identifier simply matches nothing: it gives false and does not throw.
    const Case cases[] = {
        {{}, true},
        {{Braced(testplugin::Good).toLower()}, true},
        {{Braced(testplugin::InitFails), Braced(testplugin::Good)}, true}, // a failed Init still counts as loaded
        {{Braced(testplugin::Good), Braced(testplugin::NotCreated)}, false},
        {{QStringLiteral("not an identifier")}, false},
    };
    for (const Case& c : cases) {
        TAppRequiredPlugins required;
        required.RequiredIds = c.Required;
        EXPECT_EQ(required.CheckLoaded(app->Plugins()), c.Loaded) << c.Required.join(',').toStdString();
    }

    // An entry that is no plug-in breaks the check.
    app->Plugins()->Add(TIntfPtr<IObject>(new TQfcObject(true)).get());
    // RequiredIds is empty here, which passed in the first case above. The throw therefore comes
    // from walking the loaded entries, not from looking for a required one.
    TAppRequiredPlugins required;
    EXPECT_EQ(ErrorOf([&] { required.CheckLoaded(app->Plugins()); }), "Interface not supported");
}

TEST_F(HostApplication, TheClassFactoryHandsOutTheOneApplicationObject) {
    // The factory is made before the application exists and only looks it up when asked, so the
    // same factory object answers differently as the application comes and goes.
    const TQapApplicationClassFactory factory(ClassId);
    TIntfPtr<IInterface> object;
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IQapApplication, &object), hresult::E_UNEXPECTED);

    TTestHostApplication* app = Create();
    TIntfPtr<IInterface> first, second;
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IQapApplication, &first), hresult::S_OK);
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IQapApplication, &second), hresult::S_OK);
    EXPECT_EQ(dynamic_cast<TQapApplication*>(first.get()), app);
    EXPECT_EQ(dynamic_cast<TQapApplication*>(second.get()), app);
    first.reset();
    second.reset();
    EXPECT_EQ(GetApplicationObject(), app); // releasing the references does not end the application

    struct Case {
        const char* Name;
        QUuid Iid;
        int32_t Result;
    };
    const Case cases[] = {
        {"IUnknown", IID_IUnknown, hresult::S_OK},
        {"IDispatch", IID_IDispatch, hresult::S_OK},
        {"IQapHostApplication", IID_IQapHostApplication, hresult::S_OK},
        {"IConnectionPointContainer", IID_IConnectionPointContainer, hresult::S_OK},
        {"IQapApplicationEvents", IID_IQapApplicationEvents, hresult::E_NOINTERFACE},
    };
    for (const Case& c : cases) {
        TIntfPtr<IInterface> result(static_cast<IQapApplication*>(app)); // filled with null first
        EXPECT_EQ(factory.CreateInstance(nullptr, c.Iid, &result), c.Result) << c.Name;
        // A refused interface must leave the pointer null even though it held the application
        // before the call.
        EXPECT_EQ(bool(result), c.Result == hresult::S_OK) << c.Name;
    }

    TIntfPtr<IInterface> outer(static_cast<IQapApplication*>(app));
    // Gives object a value, so that the refused aggregation below can be seen to empty it.
    object = outer;
    EXPECT_EQ(factory.CreateInstance(outer.get(), IID_IQapApplication, &object), hresult::CLASS_E_NOAGGREGATION);
    EXPECT_FALSE(object);
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IQapApplication, nullptr), hresult::E_POINTER);
    // Drops the last reference this test holds, as object is already null, so none outlives the
    // application freed next.
    outer.reset();

    FreeApplicationObject();
    EXPECT_EQ(factory.CreateInstance(nullptr, IID_IQapApplication, &object), hresult::E_UNEXPECTED);
}

TEST_F(HostApplication, ThePluginFolderLiesBesideTheProgramsFolder) {
    // Overrides nothing but the program's path, so the real PluginDir is the one under test.
    class TProgramAt : public TQapHostApplication {
    public:
        QString ProgramFileName() const override { return "/opt/velta/bin/velta-culvert"; }
    };
    TProgramAt app;
    // From /opt/velta/bin the path goes up to /opt/velta and down into lib, so the result depends
    // on the program's location and not on the current folder.
    EXPECT_EQ(app.PluginDir(), "/opt/velta/lib/velta-culvert/plugins");
}
