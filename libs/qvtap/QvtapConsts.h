// Texts and settings keys of the product family's application platform.
#pragma once

#include <QString>

namespace qvtapmsg {

inline QString SUnknownEnvironmentDir() { return QStringLiteral("Неизвестная папка системного окружения"); }
inline QString SEnvironmentDirNotChangeable() {
    return QStringLiteral("Изменение указанной папки системного окружения не допускается");
}

// Settings keys: folder overrides (machine-wide tree for the installation's folders, per-user tree
// for the user's), the defaults of new projects and the view settings (per-user).
inline QString SDirectoriesKey() { return QStringLiteral("Environment\\Directories"); }
inline QString SProjectCreateSettingsKey() { return QStringLiteral("Environment\\ProjectCreateSettings"); }
inline QString SViewSettingsCommonKey() { return QStringLiteral("Environment\\ViewSettings\\Common"); }
inline QString SViewSettingsMainWindowKey() {
    return QStringLiteral("Environment\\ViewSettings\\MainWindow");
}
// Values of the new-project key that the process keeps outside the settings once read: whether DXF
// export writes elevations, and the font manager's default font (written by the options dialog).
inline QString SExportElevationValue() { return QStringLiteral("ExportElevation"); }
inline QString SDefaultFontValue() { return QStringLiteral("DefaultFont"); }

} // namespace qvtapmsg
