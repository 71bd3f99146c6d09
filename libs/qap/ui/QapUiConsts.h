// The texts the platform's dialogs and forms show.
#pragma once

#include <QString>

namespace qapuiconsts {

// A page or dialog that failed to write its data back; %s is the error's message.
inline const QString SApplyError =
    QStringLiteral("Не удаётся сохранить указанные Вами данные!\r\nСообщение об ошибке: %s.\r\n"
                   "Пожалуйста, откорректируйте их и повторите попытку.");

} // namespace qapuiconsts
