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

} // namespace qapuiconsts
