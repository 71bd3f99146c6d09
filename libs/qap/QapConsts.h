// Texts of the application platform library.
#pragma once

#include <QString>

namespace qapmsg {

// An argument that names nothing known (an unknown name, a name already used).
inline QString SInvalidArgument() { return QStringLiteral("Аргумент указан некорректно"); }
// The system's text of E_NOTIMPL.
inline QString SNotImplemented() { return QStringLiteral("Not implemented"); }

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

// The machine-wide key, under the application's registry key, whose sub-keys name the plug-ins.
inline QString SPluginsSubKey() { return QStringLiteral("\\Plugins"); }
// The start step's message when a plug-in the program needs is missing.
inline QString SDamagedInstallation() {
    return QStringLiteral("Программа повреждена или установлена некорректно. Дальнейшая работа невозможна!\r\n"
                          "Пожалуйста, переустановите программу.");
}
// Reports of plug-ins that could not be loaded, started or stopped: the plug-in (its registry name or
// its identifier) and the cause.
inline QString SPluginNotLoaded() { return QStringLiteral("Модуль расширения %s не загружен.\r\n%s"); }
inline QString SPluginInitFailed() { return QStringLiteral("Ошибка запуска модуля расширения %s.\r\n%s"); }
inline QString SPluginDeinitFailed() {
    return QStringLiteral("Ошибка завершения работы модуля расширения %s.\r\n%s");
}
// The causes.
inline QString SPluginBadClassId() {
    return QStringLiteral("Имя раздела реестра не является идентификатором класса.");
}
inline QString SPluginsKeyUnreadable() {
    return QStringLiteral("Не удалось прочитать список модулей расширения.\r\n%s");
}
inline QString SPluginLibraryNotFound() {
    return QStringLiteral("В папке модулей расширения \"%s\" нет библиотеки, объявляющей этот класс.");
}
inline QString SPluginLibraryNotLoaded() { return QStringLiteral("Не удалось загрузить библиотеку \"%s\": %s"); }
inline QString SPluginNotAFactory() {
    return QStringLiteral("Библиотека \"%s\" не является модулем расширения программы.");
}
inline QString SPluginNotCreated() {
    return QStringLiteral("Библиотека \"%s\" не создала объект этого класса.");
}

} // namespace qapmsg
