/*
 * Finds the root key of the user's settings, raising the null-object error when a link of the
 * chain is missing.
 */
#include "qap/ui/QvtapEnvironmentSettings.h"

#include "qap/QapApplication.h"
#include "qfc/QfcConsts.h"

IQapSettingsKeyEx& EnvironmentSettingsRoot() {
    TQapApplication* application = GetApplicationObject();
    if (application == nullptr || !application->UserSettings())
        RaiseNullObject();
    IQapSettingsKeyEx* root = SettingsKeyEx(application->UserSettings()->RootKey());
    if (root == nullptr)
        RaiseNullObject();
    return *root;
}

// The result adds no reference, so the caller must hold key meanwhile.
IQapSettingsKeyEx* SettingsKeyEx(const TIntfPtr<IQapSettingsKey>& key) {
    return key ? dynamic_cast<IQapSettingsKeyEx*>(key.get()) : nullptr;
}
