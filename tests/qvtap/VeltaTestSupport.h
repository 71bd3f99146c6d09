// The fixture of the family application tests: the hives in a temporary folder (QapEnvironment), a
// family application whose program file is given by the test, a recording main window and error box,
// and a log the test objects write to.
#pragma once

#include "qap/QapMessageBox.h"
#include "qap/QapTestSupport.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QStringList>
#include <utility>

inline QStringList* GLog = nullptr;
inline void Log(const QString& line) {
    if (GLog)
        *GLog << line;
}

inline const QUuid TestClassId{0xC3CEF04B, 0xB1C7, 0x43B8, 0xAE, 0x90, 0xDC, 0x53, 0x90, 0xC2, 0x9D, 0x1E};

// A family application whose program lies at the given path.
class TTestVeltaApplication : public TVeltaApplication {
public:
    explicit TTestVeltaApplication(QString programFile) : FProgramFile(std::move(programFile)) {}
    QString ProgramFileName() const override { return FProgramFile; }

private:
    QString FProgramFile;
};

// A project that logs when it is freed.
class TTestProject : public TVeltaProject {
public:
    explicit TTestProject(QString name) : TVeltaProject(false), FName(std::move(name)) {}
    ~TTestProject() override { Log("free " + FName); }
    QString Name() const override { return FName; }

private:
    QString FName;
};

class VeltaEnvironment : public QapEnvironment {
protected:
    void SetUp() override {
        QapEnvironment::SetUp();
        GLog = &FLog;
        FPreviousBox = SetQapErrorBoxHook([this](const QString& text) { FBoxes << text; });
    }
    void TearDown() override {
        QapEnvironment::TearDown();
        SetQapErrorBoxHook(FPreviousBox);
        GLog = nullptr;
    }

    TTestVeltaApplication* Create(const QString& programFile = QStringLiteral("/x/A/B/prog")) {
        CreateApplicationObject([programFile] { return std::make_unique<TTestVeltaApplication>(programFile); },
                                TestClassId);
        auto* app = dynamic_cast<TTestVeltaApplication*>(GetApplicationObject());
        app->SetMainForm(&FMainForm);
        return app;
    }

    QStringList FLog;
    QStringList FBoxes;
    TRecordingMainForm FMainForm;
    TQapErrorBoxHook FPreviousBox;
};
