#include "CulvertProgram.h"

#include "CulvertsFormCulvertView.h"
#include "DMCulverts.h"
#include "StartImageForm.h"
#include "VeltaCulvertApplication.h"
#include "VtCulvertsFormMain.h"
#include "controls/MessageBoxes.h"
#include "automation/CulvertAutomation.h"
#include "culverts/pages/FrameCulvertVariantParams.h"
#include "platform/automation/AutomationStart.h"
#include "qap/ui/QapStartup.h"

#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QPointer>
#include <QTranslator>
#include <cstdio>

namespace {

struct TProgramObjects {
    QStringList Arguments;
    QPointer<TDMCulverts> DM;
    QPointer<TCulvertAppMainForm> MainForm;
    QPointer<TCulvertCadViewForm> CadViewForm;
};

TProgramObjects& Objects() {
    static TProgramObjects objects;
    return objects;
}

std::unique_ptr<QTranslator>& ToolkitTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

} // namespace

bool InstallToolkitTranslation() {
    if (ToolkitTranslator())
        return true;
    auto translator = std::make_unique<QTranslator>();
    // Whatever the user's locale: the program's own texts are Russian.
    if (!translator->load(QLocale(QLocale::Russian, QLocale::Russia), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    QCoreApplication::installTranslator(translator.get());
    ToolkitTranslator() = std::move(translator);
    return true;
}

void RemoveToolkitTranslation() {
    if (!ToolkitTranslator())
        return;
    QCoreApplication::removeTranslator(ToolkitTranslator().get());
    ToolkitTranslator().reset();
}

TDMCulverts* DMCulverts() {
    return Objects().DM;
}
TCulvertAppMainForm* CulvertAppMainForm() {
    return Objects().MainForm;
}
TCulvertCadViewForm* CulvertCadViewForm() {
    return Objects().CadViewForm;
}
void SetCulvertCadViewForm(TCulvertCadViewForm* form) {
    Objects().CadViewForm = form;
}
QStringList CulvertProgramArguments() {
    return Objects().Arguments;
}

bool FindCmdLineSwitch(const QStringList& arguments, const QString& name) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (platform::IsCommandLineSwitch(argument, name))
            return true;
    }
    return false;
}

TCulvertProgram::TCulvertProgram(const QStringList& arguments, const TApplicationClass& applicationClass) {
    TProgramObjects& objects = Objects();
    objects.Arguments = arguments;
    // Numbers are read and written with "." whatever the user's locale.
    QLocale::setDefault(QLocale::c());
    // The toolkit's own buttons and file dialogs speak Russian like the rest of the program.
    InstallToolkitTranslation();
    // The main window's close ends the program, not the last window closed (the splash, a dialog).
    QApplication::setQuitOnLastWindowClosed(false);
    // The constructions hand out their parameter pages (the wizard's pipe page, the parameters
    // window) through the page creators.
    InstallCulvertParamsPages();

    CreateApplicationObject(
        [&applicationClass]() -> std::unique_ptr<TQapApplication> {
            if (applicationClass)
                return applicationClass();
            return std::make_unique<TVeltaCulvertApplication>();
        },
        CLSID_VeltaCulvertApplication);
    TVeltaCulvertApplication* application = GetCulvertApplication();
    const bool automation =
        platform::ParseAutomationStartMode(arguments.mid(1)) == platform::AutomationStartMode::Server;
    if (application != nullptr)
        application->SetStartedByAutomation(automation);
    if (!automation)
        ShowStartImage();
    // The title captions the message boxes; it is not the toolkit's display name, which the desktop
    // would append to the main window's caption that begins with it already.
    SetMessageBoxTitle(CulvertApplicationTitle);

    objects.DM = new TDMCulverts();
    if (automation)
        objects.DM->SetStartedByAutomation(true);
    objects.MainForm = new TCulvertAppMainForm(objects.DM);
    if (automation)
        // The client's project must not be freed by a project the user makes or opens.
        for (QAction* action : {objects.MainForm->actProjectNew, objects.MainForm->actProjectOpen,
                                objects.MainForm->findChild<QAction*>(QStringLiteral("miProjectNew"))})
            if (action) {
                action->setVisible(false);
                action->setEnabled(false);
            }
    objects.MainForm->OnClosed = [this] { FFinished = true; };
    objects.CadViewForm = objects.MainForm->CreateWorkingWindow();

    NotifyApplicationStarted();
}

TCulvertProgram::~TCulvertProgram() {
    TProgramObjects& objects = Objects();
    FreeStartImage();
    // The forms in reverse order of creation: the working window takes the data module's layers out
    // of its view, the main window lets go of the data module's events, the data module of the
    // application.
    if (objects.CadViewForm)
        TAppMainForm::DestroyMdiChild(objects.CadViewForm);
    delete objects.MainForm.data();
    delete objects.DM.data();
    FreeApplicationObject();
    RemoveApplicationHooks();
    RemoveToolkitTranslation();
    objects = TProgramObjects();
}

void TCulvertProgram::ShowMainForm() {
    TVeltaCulvertApplication* application = GetCulvertApplication();
    if (CulvertAppMainForm() && !(application && application->StartedByAutomation()))
        CulvertAppMainForm()->showMaximized();
}

int TCulvertProgram::Run() {
    ShowMainForm();
    if (FFinished)
        return 0;
    QEventLoop loop;
    if (TCulvertAppMainForm* form = CulvertAppMainForm())
        form->OnClosed = [this, &loop] {
            FFinished = true;
            loop.quit();
        };
    loop.exec();
    return 0;
}

int RunCulvertProgram(const QStringList& arguments) {
    const platform::AutomationStartMode mode = platform::ParseAutomationStartMode(arguments.mid(1));
    if (mode == platform::AutomationStartMode::RegisterServer ||
        mode == platform::AutomationStartMode::UnregisterServer)
        return culvertautomation::RegisterServer(mode == platform::AutomationStartMode::RegisterServer);
    TCulvertProgram program(arguments);
    // Started for a client, the program is of no use without its name on the bus.
    TVeltaCulvertApplication* application = GetCulvertApplication();
    if (mode == platform::AutomationStartMode::Server && application &&
        !application->AutomationServerStarted()) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(application->AutomationServerError()));
        return 1;
    }
    return program.Run();
}
