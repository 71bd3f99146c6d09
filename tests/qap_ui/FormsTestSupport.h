// The fixture of the form tests: an application object whose command registry and window list are the
// user interface's, its settings hives in a temporary folder, recorded message boxes, and the error
// hooks put back after each test.
#pragma once

#include "controls/MessageBoxes.h"
#include "qap/QapApplication.h"
#include "qap/QapErrorHandler.h"
#include "qap/ui/QapActions.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapStartup.h"
#include "qap/ui/QapWindows.h"
#include "qfc/QfcErrorHandler.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

class TUiApplication : public TQapApplication {
public:
    // Not owned, and null until the fixture sets it after creation. Stopping therefore checks it
    // first.
    QStringList* Log = nullptr;

protected:
    std::unique_ptr<TQapCustomActions> CreateActions() override {
        return std::make_unique<TQapActions>(this);
    }
    std::unique_ptr<TQapCustomWindows> CreateWindows() override {
        return std::make_unique<TQapWindows>(this);
    }
    // Logs before the base does its work, which lets a test see whether and how often the
    // application was asked to stop.
    void Stopping() override {
        if (Log)
            *Log << QStringLiteral("stopping");
        TQapApplication::Stopping();
    }
};

class FormsTest : public ::testing::Test {
protected:
    // The variables are redirected before the application is created, so its hives open inside
    // FDir and not in the user's own settings. Both error handlers are emptied at the same point,
    // so a handler found later was installed by the test's own objects.
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        for (const char* name : {"XDG_CONFIG_HOME", "VELTA_MACHINE_HIVE"})
            FSavedEnvironment.push_back(
                {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath("config")));
        qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(FDir.filePath("etc/machine.reg")));
        FPreviousApp = SetAppErrorHandler({});
        FPreviousQfc = SetQfcErrorHandler({});
        CreateApplicationObject<TUiApplication>(QUuid::createUuid());
        App()->Log = &Log;
    }

    // The application goes first, while the variables still point into FDir, so whatever it saves
    // on stopping lands in the temporary folder. The handlers and variables are restored after
    // that.
    void TearDown() override {
        FreeApplicationObject();
        RemoveApplicationHooks();
        SetAppErrorHandler(FPreviousApp);
        SetQfcErrorHandler(FPreviousQfc);
        SetUnhandledErrorBoxInstalled(false);
        for (const auto& [name, value] : FSavedEnvironment) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    // An unchecked cast, valid only while the current application is the TUiApplication made by
    // SetUp. The helpers below build on it.
    static TUiApplication* App() { return static_cast<TUiApplication*>(GetApplicationObject()); }
    static TQapActions* Actions() { return static_cast<TQapActions*>(App()->ActionsObject()); }
    static TQapWindows* Windows() { return static_cast<TQapWindows*>(App()->WindowsObject()); }
    static IQapSettingsKeyEx* UserRoot() {
        return dynamic_cast<IQapSettingsKeyEx*>(App()->UserSettings()->RootKey().get());
    }
    // Null when the path does not exist; tests compare with nullptr to see whether something was
    // stored.
    static IQapSettingsKeyEx* Key(const QString& path) {
        return dynamic_cast<IQapSettingsKeyEx*>(UserRoot()->OpenSubKey(path).get());
    }

    // Grabs Widget into <test program folder>/artefacts/<name>.png for a person to look at.
    static QString SaveArtefact(QWidget* widget, const QString& name) {
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
        QDir().mkpath(folder);
        const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".png");
        // Lets pending layout and paint events run, so the picture shows the finished widget.
        QCoreApplication::processEvents();
        const QImage image = widget->grab().toImage();
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }

    QStringList Log;
    // Tests read the boxes from Shown and put the replies to questions into Answers beforehand.
    TRecordingMessageBoxes Boxes;

private:
    QTemporaryDir FDir;
    TErrorHandlerProc FPreviousApp;
    TErrorHandlerProc FPreviousQfc;
    // The names are string literals, so the stored pointers stay valid. A value of nullopt means
    // the variable has to be unset again.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> FSavedEnvironment;
};
