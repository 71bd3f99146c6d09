// The culvert program's application object: the product family's application specialised for this
// program. It names the program's registry key, opens culvert projects, tells the data module when the
// active project changes, posts the start message only when the program runs on its own, and runs the
// wizard on a variant for the main window.
//
// The one object lives from the start-up (CulvertProgram.h) until the process ends; it is reached
// with GetCulvertApplication() (or GetApplicationObject()). The members of the program's automation
// interface are added on top of this class by the automation service.
#pragma once

#include "qvtap/QvtapVeltaApplication.h"

#include <QUuid>
#include <functional>

class TCulvertVariant;

// The class identifier of the culvert program's application object.
inline constexpr QUuid CLSID_VeltaCulvertApplication{0xC3CEF04B, 0xB1C7, 0x43B8, 0xAE, 0x90, 0xDC,
                                                     0x53,       0x90,   0xC2,   0x9D, 0x1E};

class TVeltaCulvertApplication : public TVeltaApplication {
public:
    TVeltaCulvertApplication();
    ~TVeltaCulvertApplication() override;

    // Assigned by the data module while it exists; fired after the family's listeners whenever another
    // project becomes active.
    std::function<void(TVeltaCulvertApplication* sender)> OnActiveProjectChanged;

    // Whether an automation client started the process (no splash, no start message, no open window).
    bool StartedByAutomation() const { return FStartedByAutomation; }
    void SetStartedByAutomation(bool value) { FStartedByAutomation = value; }

    // Runs the wizard's edit-variant mode on Variant over the main window; true exactly when the
    // wizard was confirmed.
    bool RunVariantWizard(TCulvertVariant* variant);

protected:
    // "Software\Kestronix\Velta-Culvert\<major>.<minor>" from the application information.
    QString GetRegistryKey() override;
    // The inherited start message, only when the program runs on its own.
    void PostStartMessage() override;
    // The culvert program's projects collection.
    std::unique_ptr<TVeltaProjects> CreateProjects() override;
    // The family's listeners, then OnActiveProjectChanged.
    void FireActiveProjectChanged() override;

private:
    bool FStartedByAutomation = false;
};

// The running culvert application object; null before the start-up and after the shut-down (or when
// the application object is of another class).
TVeltaCulvertApplication* GetCulvertApplication();
