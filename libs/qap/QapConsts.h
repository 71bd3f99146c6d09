// Texts of the application platform library.
#pragma once

#include <QString>

namespace qapmsg {

// The edition name every application information reports.
inline QString SReleaseName() { return QStringLiteral("сетевая"); }
// The registry key of an application: company, name, major and minor version.
inline QString SApplicationRegistryKey() { return QStringLiteral("Software\\%s\\%s\\%d.%d"); }
// The settings trees sit under this sub-key of the application's registry key.
inline QString SSettingsSubKey() { return QStringLiteral("\\Settings"); }
inline QString SHostInfoAssertion() {
    return QStringLiteral("Assertion failure (Libs\\Qap\\QapHostApplicationInfo, line 35)");
}
inline QString SHostInfoModulesAssertion() {
    return QStringLiteral("Assertion failure (Libs\\Qap\\QapHostApplicationInfoModules, line 35)");
}

} // namespace qapmsg
