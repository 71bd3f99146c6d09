// The texts the platform's dialogs and forms show.
#pragma once

#include <QString>

namespace qapuiconsts {

// A page or dialog that failed to write its data back; %s is the error's message.
inline const QString SApplyError =
    QStringLiteral("Не удаётся сохранить указанные Вами данные!\r\nСообщение об ошибке: %s.\r\n"
                   "Пожалуйста, откорректируйте их и повторите попытку.");

// Application forms.
inline const QString SMenuBarCaption = QStringLiteral("Строка меню");
inline const QString SMenuBarChevronHint = QStringLiteral("Параметры панелей инструментов|");
inline const QString SToolbarSettingsCommand = QStringLiteral("Настройка панелей инструментов...");
inline const QString SStandardToolbarCaption = QStringLiteral("Стандартная");
// The message of an error nobody caught, before the error's own text.
inline const QString SUnhandledException = QStringLiteral("Unhandled exception: ");
// Names of the form's components.
inline const QString SInvalidComponentName = QStringLiteral("'%s' is not a valid component name");
inline const QString SDuplicateComponentName = QStringLiteral("A component named %s already exists");

// Windows and toolbars of the automation clients.
inline const QString SCannotRemoveSystemWindow = QStringLiteral("Нельзя удалить системное окно");
inline const QString SToolbarExists =
    QStringLiteral("Панель инструментов с указанным именем уже присутствует");
inline const QString SToolbarItemExists = QStringLiteral("Элемент с указанным именем уже присутствует");
inline const QString SUnsupportedClass = QStringLiteral("Неподдерживаемый класс");
inline const QString SToolbarItemsAssertion = QStringLiteral("Assertion failure (Libs\\Qap\\QapToolbars)");
// A command's image that is neither PNG nor SVG; %s is the reader's reason.
inline const QString SBadActionImage = QStringLiteral("Invalid PNG image: %s");

// The toolbar settings and menu short-cut dialogs.
inline const QString SToolbarSettingsCaption = QStringLiteral("Настройка панелей инструментов");
inline const QString SToolbarSettingsPrompt =
    QStringLiteral("Пожалуйста, выберите панели инструментов, которые следует отображать.");
inline const QString SMenuShortcutsCaption = QStringLiteral("Горячие клавиши");
// The caption of the MDI window-list item, which the short-cut dialog leaves out.
inline const QString SWindowListCaption = QStringLiteral("(Window List)");
inline const QString SShortcutInUse = QStringLiteral("Данная комбинация клавиш уже используется в меню: ");
inline const QString SReplaceShortcut = QStringLiteral("Заменить сочетание клавиш на новую команду?");

// The about dialogs.
inline const QString SAboutCaption = QStringLiteral("О программе");
// The version line: major, minor, release, build and the release name.
inline const QString SVersionLine = QStringLiteral("Версия: %d.%d.%d (Сборка: %d) %s");
inline const QString SSysInfoButton = QStringLiteral("&О системе...");
inline const QString SSupportButton = QStringLiteral("&Поддержка...");
// Where the machine hive names the system information tool: value "Path" of this key.
inline const QString SSysInfoKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSInfo");
inline const QString SSysInfoPathValue = QStringLiteral("Path");
inline const QString SSysInfoNotInstalled =
    QStringLiteral("Microsoft System Information не установлена или повреждена");
// %s is the error's message.
inline const QString SSysInfoLoadError =
    QStringLiteral("Не удается загрузить Microsoft System Information!\r\nСообщение об ошибке: %s.");
inline const QString SErrorCaption = QStringLiteral("Ошибка");
inline const QString SInformationCaption = QStringLiteral("Информация");
inline const QString SModulesLabel = QStringLiteral("Дополнительные модули:");
inline const QString SModulesListInfo = QStringLiteral("Дважды щёлкните для получения сведений о модуле...");
inline const QString SModuleNameColumn = QStringLiteral("Наименование:");
inline const QString SModuleVersionColumn = QStringLiteral("Версия:");
inline const QString SModuleCompanyColumn = QStringLiteral("Производитель:");
inline const QString SNoModuleInformation = QStringLiteral("(Информация о модулях отсутствует...)");
inline const QString SNoModules = QStringLiteral("(Модули не установлены...)");
inline const QString SModuleDetails = QStringLiteral(
    "Модуль: %s\r\nВерсия: %d.%d.%d (Сборка: %d) %s\r\n\r\nПроизводитель: %s\r\n%s\r\nОписание: %s\r\n"
    "Торговые марки: %s\r\nНаименование продукта: %s\r\nВерсия: %s\r\nПримечания: %s");
inline const QString SHostAppAboutAssertion =
    QStringLiteral("Assertion failure (Libs\\Qap\\QapDlgHostAppAbout, line 64)");

// The family's about box: the maker's addresses. These are the maker's to fill in; the values here
// are placeholders that reach nobody (the ".example" domain is reserved for that).
inline const QString SMakerUrl = QStringLiteral("https://www.kestronix.example");
inline const QString SMakerSupportMail = QStringLiteral("support@kestronix.example");
inline const QString SMakerAddress =
    QStringLiteral("Kestronix\nПочтовый адрес: уточняется\nТелефон: уточняется");
inline const QString SMailPrefix = QStringLiteral("E-mail: ");

// The environment options dialog.
inline const QString SEnvOptsCaption = QStringLiteral("Настройки");
inline const QString SEnvOptsCommonPage = QStringLiteral("Общие");
inline const QString SEnvOptsFoldersPage = QStringLiteral("Папки");
inline const QString SEnvironmentDivider = QStringLiteral("Параметры среды");
inline const QString SCursorSizeError = QStringLiteral("Размер курсорв не задан или задан некорректно");
inline const QString SFocusSizeError =
    QStringLiteral("Размер прицела курсора не задан или задан некорректно");
inline const QString SProjectDefaultsDivider = QStringLiteral("Настройки по умолчанию для новых проектов");
inline const QString SPrecisionGroup =
    QStringLiteral("Точность представления данных (кол-во знаков после запятой)");
inline const QString SFoldersDivider = QStringLiteral("Папки с проектами и персональными настройками");
inline const QString SFoldersRestartNotice =
    QStringLiteral("Настройки папок вступят в силу после рестарта программы.");
inline const QString SProjectsFolderCaption = QStringLiteral("Папка с проектами");
inline const QString SProfileFolderCaption = QStringLiteral("Папка с профилем");
inline const QString SFoldersNotice = QStringLiteral(
    "ВНИМАНИЕ! Изменяя пути к этим двум папкам, вы можете настроить Velta таким образом, чтобы каждый "
    "пользователь имел свою собственною конфигурацию.\r\n\r\nДля этого войдите в Windows под именем "
    "пользователя, чью конфигурацию вы хотите изменить, создайте папки для размещения проектов и "
    "конфигурации, скопируйте в них необходимые файлы и укажите пути к этим папкам.\r\n\r\nЕсли Velta "
    "установлен на компьютере подключенном к локальной сети, эти папки целесообразно разместить на "
    "сетевом диске, тогда пользователь будет иметь к ним доступ с любого компьютера сети.");

} // namespace qapuiconsts
