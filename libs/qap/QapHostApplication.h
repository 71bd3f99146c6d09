// The application object of a program that hosts plug-ins. On top of the application object it
// keeps the loaded plug-ins and the list of required ones: the start step loads the plug-ins
// registered for the application and checks that the required ones are there, the stop step tells
// them to stop after the client commands are released, and the destruction unloads any left.
//
// Where the plug-in libraries are: PluginDir, by default "lib/velta-culvert/plugins" beside the
// program's folder: <prefix>/lib/velta-culvert/plugins for <prefix>/bin/velta-culvert, and
// build/<preset>/lib/velta-culvert/plugins for build/<preset>/app/velta-culvert in a build tree.
#pragma once

#include "qap/QapAppRequiredPlugins.h"
#include "qap/QapApplication.h"
#include "qap/QapHostApplicationInfo.h"
#include "qap/QapPlugins.h"

#include <memory>

// The host application's interface: that of the application object, nothing of its own.
class IQapHostApplication : public virtual IQapApplication {};
inline constexpr QUuid IID_IQapHostApplication{0x3C3014A6, 0xFC0C, 0x4807, 0x8C, 0xDB,
                                               0x90,       0x21,   0xB4,   0xF4, 0x49, 0xD5};

class TQapHostApplication : public TQapApplication, public virtual IQapHostApplication, public IQapPluginHost {
public:
    TQapHostApplication();
    ~TQapHostApplication() override;

    // IQapPluginHost: the loaded plug-ins.
    IList* PluginList() const override { return FPlugins.get(); }

    TQapPlugins* Plugins() const { return FPlugins.get(); }
    TAppRequiredPlugins* RequiredPlugins() const { return FRequiredPlugins.get(); }

    // The running program's file (absolute). The folders of the installation are found from it.
    virtual QString ProgramFileName() const;
    // The one folder plug-in libraries are loaded from (see above).
    virtual QString PluginDir() const;

    // Adds IQapHostApplication.
    TIntfPtr<IInterface> QueryInterface(const QUuid& iid) override;

protected:
    // The inherited construction, then the plug-in list (for PluginDir) and the required list.
    void Create(const QUuid& classId) override;
    // Clears the client commands again, frees the required list, frees the plug-in list (which
    // unloads the plug-ins still loaded), then the inherited destruction.
    void Destroy() override;
    // A reference-counted TQapHostApplicationInfo with this application as its host.
    TIntfPtr<IQapApplicationInfo> CreateApplicationInfo() override;
    // The inherited start step, then the plug-ins are loaded and the required ones checked. When one
    // is missing the user is told that the installation is damaged (error box) and the main window
    // is asked to close (WM_CLOSE posted to it when it exists). An error of a plug-in's PluginId
    // during the check reaches the caller.
    void Started() override;
    // The inherited stop step (the client commands are released), then the plug-ins are unloaded.
    void Stopping() override;

private:
    std::unique_ptr<TQapPlugins> FPlugins;
    std::unique_ptr<TAppRequiredPlugins> FRequiredPlugins;
};
