#include "CulvertWizardRunner.h"

#include <utility>

namespace {

TCulvertWizardHook& Hook() {
    static TCulvertWizardHook hook;
    return hook;
}

// The wizard itself. Until its modes are part of the program, every run answers a cancel.
int32_t RunWizardWindow(TCulvertWizardMode, QWidget*, TCulvertProject*, TCulvert*, TCulvertVariant*) {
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
    return std::exchange(Hook(), std::move(hook));
}
