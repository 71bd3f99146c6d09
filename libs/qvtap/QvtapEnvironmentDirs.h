// What the two environment objects share: the folder overrides in a settings tree.
#pragma once

#include "qfc/Settings.h"

#include <QString>

namespace qvtap {

// The override of Name in the key "Environment\Directories" of Settings, double quotes removed and
// without a trailing "/"; empty when the key or the value is missing or the value is empty.
QString ReadDirOverride(IQapSettings* settings, const QString& name);
// Stores Dir as the override of Name in Settings (the key is created when missing).
void WriteDirOverride(IQapSettings* settings, const QString& name, const QString& dir);

} // namespace qvtap
