// What every benchmark of the program shares: one offscreen application and one application object
// per process.
#pragma once

#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "qap/QapMessageBox.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

namespace benchapp {

class TBenchApplication : public TVeltaApplication {
public:
    explicit TBenchApplication(QString program) : FProgram(std::move(program)) {}
    QString ProgramFileName() const override { return FProgram; }

protected:
    std::unique_ptr<TVeltaProjects> CreateProjects() override { return std::make_unique<TCulvertProjects>(); }

private:
    QString FProgram;
};

// The process-wide pieces: the offscreen application, the hives in a temporary folder, the application
// object, and message boxes that answer at once.
struct TBenchWorld {
    TBenchWorld() {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(Dir.filePath("config")));
        qputenv("XDG_DATA_HOME", QFile::encodeName(Dir.filePath("data")));
        qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(Dir.filePath("etc/machine.reg")));
        App = std::make_unique<QApplication>(Argc, Argv);
        SetQapErrorBoxHook([](const QString&) {});
        const QString program = Dir.filePath("bin/prog");
        CreateApplicationObject([program] { return std::make_unique<TBenchApplication>(program); },
                                QUuid(0x5B000002, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
    }
    static TBenchWorld& Get() {
        static TBenchWorld world;
        return world;
    }
    int Argc = 1;
    char Arg0[16] = "bench_app";
    char* Argv[2] = {Arg0, nullptr};
    QTemporaryDir Dir;
    std::unique_ptr<QApplication> App;
    TRecordingMessageBoxes Boxes;
};

} // namespace benchapp
