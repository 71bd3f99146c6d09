// The fixture of the application tests: both registry hives in a temporary folder, the error hook and
// the settings warnings recorded, and no application object left behind.
#pragma once

#include "qap/QapApplication.h"
#include "qap/QapErrorHandler.h"
#include "qap/QapRegistrySettings.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>
#include <utility>
#include <vector>

// A main window that records the messages posted to it.
class TRecordingMainForm : public IQapMainForm {
public:
    TIntfPtr<IQapWindow> GetActiveWindow() const override { return nullptr; }
    void PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override {
        Posted.push_back({message, wParam, lParam});
    }
    struct TPosted {
        uint32_t Message;
        intptr_t WParam;
        intptr_t LParam;
        bool operator==(const TPosted&) const = default;
    };
    std::vector<TPosted> Posted;
};

class QapEnvironment : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(FDir.isValid());
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "VELTA_MACHINE_HIVE"})
            FSavedEnvironment.push_back(
                {name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(FDir.filePath("data")));
        qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(FDir.filePath("etc/machine.reg")));
        FPreviousHandler = SetAppErrorHandler([this](const QString& m) { FErrors << m; });
        FPreviousWarning = TQapRegistrySettings::WarningHandler();
        TQapRegistrySettings::WarningHandler() = [this](const QString& m) { FWarnings << m; };
    }

    void TearDown() override {
        // The test's hooks may refer to its own locals: they go before an object left behind is freed.
        platform::SetHiveFileFault({});
        TQapRegistrySettings::WarningHandler() = FPreviousWarning;
        SetAppErrorHandler(FPreviousHandler);
        FreeApplicationObject();
        for (const auto& [name, value] : FSavedEnvironment) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    QString MachineFile() const { return FDir.filePath("etc/machine.reg"); }
    QString UserFile() const { return FDir.filePath("config/Kestronix/Velta-Culvert/user.reg"); }

    QTemporaryDir FDir;
    QStringList FErrors;
    QStringList FWarnings;
    TErrorHandlerProc FPreviousHandler;
    std::function<void(const QString&)> FPreviousWarning;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> FSavedEnvironment;
};
