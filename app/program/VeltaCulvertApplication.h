// The culvert program's application object: the product family's application specialised for this
// program. It names the program's registry key, opens culvert projects, tells the data module when the
// active project changes, posts the start message only when the program runs on its own, and runs the
// wizard on a variant for the main window.
//
// The one object lives from the start-up (CulvertProgram.h) until the process ends; it is reached
// with GetCulvertApplication() (or GetApplicationObject()). Its members for automation clients
// (IVeltaCulvertApplication) and its service on the session bus are in automation/.
#pragma once

#include "automation/VeltaCulvertApplicationIntf.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QString>
#include <QUuid>
#include <deque>
#include <functional>
#include <memory>

namespace culvertautomation {
class TCulvertAutomationServer;
}

class TCulvertVariant;

// The class identifier of the culvert program's application object.
inline constexpr QUuid CLSID_VeltaCulvertApplication{0xC3CEF04B, 0xB1C7, 0x43B8, 0xAE, 0x90, 0xDC,
                                                     0x53,       0x90,   0xC2,   0x9D, 0x1E};

class TVeltaCulvertApplication : public TVeltaApplication, public virtual IVeltaCulvertApplication {
public:
    TVeltaCulvertApplication();
    ~TVeltaCulvertApplication() override;

    // Assigned by the data module while it exists; fired after the family's listeners whenever another
    // project becomes active.
    std::function<void(TVeltaCulvertApplication* sender)> OnActiveProjectChanged;

    // Whether an automation client started the process (no splash, no start message, no open window).
    bool StartedByAutomation() const { return FStartedByAutomation; }
    // Under automation the main window starts hidden (Visible false).
    void SetStartedByAutomation(bool value) {
        FStartedByAutomation = value;
        FShowMainForm = !value;
    }

    // Runs the wizard's edit-variant mode on Variant over the main window; true exactly when the
    // wizard was confirmed.
    bool RunVariantWizard(TCulvertVariant* variant);

    // --- IVeltaCulvertApplication
    // The show-main-form flag: true unless an automation client started the process and has not
    // shown the window.
    bool GetVisible() const override;
    void SetVisible(bool value) override;
    void ExecuteCulvertVariantPropsWizardAsync(ICulvertVariant* culvertVariant,
                                               const QString& projectFileName) override;
    // Sets the main window's file name, shows it, finds the variant and queues the request with the two
    // identities: the variant is looked up again when the request runs (gone: an error box, the window
    // stays), and a request waits while a wizard of an earlier one is open. A cancelled wizard closes
    // the main window.
    void ExecuteCulvertVariantPropsWizardAsync(const QUuid& culvertId, const QUuid& variantId,
                                               const QString& projectFileName) override;
    // Closes the main window once the call has returned. A modal dialog or the wizard open over it is
    // cancelled first, and the window closes (with its save question) once that dialog has gone, so
    // that no dialog stays on screen without its window.
    void Quit() override;
    bool SaveAs(const QString& fileName) override;
    // Adds IVeltaCulvertApplication.
    TIntfPtr<IInterface> QueryInterface(const QUuid& iid) override;

    // Whether the program's bus name is held by this process, and why not when it is not.
    bool AutomationServerStarted() const { return FAutomationServer != nullptr; }
    const QString& AutomationServerError() const { return FAutomationServerError; }

protected:
    // The service on the session bus in place of the running-object table. Its name is claimed by the
    // start step, once the main windows exist, so that no call reaches a half-built program (a failure
    // is kept in AutomationServerError); it is given up first at destruction, before the family
    // application frees the event points the service listens to.
    void Started() override;
    void RevokeActiveObjects() override;
    void Destroy() override;

    // "Software\Kestronix\Velta-Culvert\<major>.<minor>" from the application information.
    QString GetRegistryKey() override;
    // The inherited start message, only when the program runs on its own.
    void PostStartMessage() override;
    // The culvert program's projects collection.
    std::unique_ptr<TVeltaProjects> CreateProjects() override;
    // The family's listeners, then OnActiveProjectChanged.
    void FireActiveProjectChanged() override;

private:
    struct TWizardRequest {
        QUuid Culvert;
        QUuid Variant;
    };
    // Runs the queued wizard requests one after the other.
    void RunWizardRequests();
    // One step of Quit: cancels the modal dialog on screen and comes again, or closes the main window.
    void QuitStep();

    bool FStartedByAutomation = false;
    bool FShowMainForm = true;
    std::unique_ptr<culvertautomation::TCulvertAutomationServer> FAutomationServer;
    QString FAutomationServerError;
    std::deque<TWizardRequest> FWizardRequests;
    bool FWizardRunning = false;
};

// The running culvert application object; null before the start-up and after the shut-down (or when
// the application object is of another class).
TVeltaCulvertApplication* GetCulvertApplication();
