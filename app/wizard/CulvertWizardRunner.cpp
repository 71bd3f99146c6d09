/*
 * Routes a wizard request to the hook in a process-wide slot or, while that slot is empty, to a
 * wizard window that lives for just that one call, and hands the modal result back unchanged.
 */
#include "CulvertWizardRunner.h"

#include "CulvertNewWizard.h"
#include "CulvertProgram.h"
#include "DMCulverts.h"

#include <utility>

namespace {

// A function-local static is built on first use, so a hook can be installed even during static
// initialisation.
TCulvertWizardHook& Hook() {
    static TCulvertWizardHook hook;
    return hook;
}

// The wizard itself, made for one run on the program's data module and freed.
int32_t RunWizardWindow(TCulvertWizardMode mode, QWidget* owner, TCulvertProject* project, TCulvert* culvert,
                        TCulvertVariant* variant) {
    TDMCulverts* dm = DMCulverts();
    // No data module means no wizard: the run counts as cancelled (2).
    if (dm == nullptr)
        return 2;
    TFormCulvertNewWizard wizard(*dm, owner);
    switch (mode) {
    case TCulvertWizardMode::NewProject:
        return wizard.ExecuteNewProject(project);
    case TCulvertWizardMode::NewCulvert:
        return wizard.ExecuteNewCulvert(project);
    case TCulvertWizardMode::NewVariant:
        return wizard.ExecuteNewVariant(culvert);
    case TCulvertWizardMode::EditVariant:
        return wizard.ExecuteEditVariant(variant);
    }
    return 2;
}

} // namespace

int32_t RunCulvertWizard(TCulvertWizardMode mode, QWidget* owner, TCulvertProject* project, TCulvert* culvert,
                         TCulvertVariant* variant) {
    if (Hook())
        return Hook()(mode, owner, project, culvert, variant);
    return RunWizardWindow(mode, owner, project, culvert, variant);
}

TCulvertWizardHook SetCulvertWizardHook(TCulvertWizardHook hook) {
    // The old hook is moved out to the caller, who can reinstall it later.
    return std::exchange(Hook(), std::move(hook));
}
