// The per-user settings as the options pages reach them.
#pragma once

#include "qfc/Settings.h"

// The root key of the per-user settings of the application object; no application object fails with
// "Invalid pointer".
IQapSettingsKeyEx& EnvironmentSettingsRoot();
// Key with the typed accessors; null for no key.
IQapSettingsKeyEx* SettingsKeyEx(const TIntfPtr<IQapSettingsKey>& key);
