/*
 * Adds plug-in hosting to the application object and fixes when plug-ins come and go: loaded in
 * Started, unloaded in Stopping, and the list freed in Destroy ahead of the inherited parts.
 * Started relies on a completed Create, while Stopping accepts a missing list.
 */
#include "qap/QapHostApplication.h"

#include "qap/QapConsts.h"
#include "qap/QapMessageBox.h"
#include "qfc/QfcUtils.h"

#include <QDir>
#include <QFileInfo>

TQapHostApplication::TQapHostApplication() = default;

TQapHostApplication::~TQapHostApplication() {
    // A construction that failed part-way: the plug-ins go before the parts they may refer to.
    FRequiredPlugins.reset();
    FPlugins.reset();
}

QString TQapHostApplication::ProgramFileName() const { return GetModuleLongFileName(); }

QString TQapHostApplication::PluginDir() const {
    const QString programDir = QFileInfo(ProgramFileName()).absolutePath();
    // The ".." is folded away as text: a program in /usr/bin gives /usr/lib/velta-culvert/plugins.
    return QDir::cleanPath(programDir + QStringLiteral("/../lib/velta-culvert/plugins"));
}

TIntfPtr<IInterface> TQapHostApplication::QueryInterface(const QUuid& iid) {
    if (iid == IID_IQapHostApplication)
        return TIntfPtr<IInterface>(static_cast<IQapHostApplication*>(this));
    return TQapApplication::QueryInterface(iid);
}

void TQapHostApplication::Create(const QUuid& classId) {
    TQapApplication::Create(classId);
    // The information object made by the inherited Create already has this object as its host, but
    // PluginList() gives null until this line.
    FPlugins = std::make_unique<TQapPlugins>(this, PluginDir());
    FRequiredPlugins = std::make_unique<TAppRequiredPlugins>();
}

void TQapHostApplication::Destroy() {
    // Stopping may not have run, so the commands are cleared here too, before the plug-ins go.
    if (ActionsObject())
        ActionsObject()->Clear();
    FRequiredPlugins.reset();
    FPlugins.reset();
    TQapApplication::Destroy();
}

TIntfPtr<IQapApplicationInfo> TQapHostApplication::CreateApplicationInfo() {
    return TIntfPtr<IQapApplicationInfo>(new TQapHostApplicationInfo(true, this));
}

void TQapHostApplication::Started() {
    TQapApplication::Started();
    FPlugins->LoadPlugins();
    if (!FRequiredPlugins->CheckLoaded(FPlugins.get())) {
        ShowQapErrorBox(qapmsg::SDamagedInstallation());
        if (MainForm())
            MainForm()->PostMessage(WM_CLOSE, 0, 0);
    }
}

void TQapHostApplication::Stopping() {
    TQapApplication::Stopping();
    if (FPlugins)
        FPlugins->UnloadPlugins();
}
