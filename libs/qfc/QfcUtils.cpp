/*
 * Free helpers without shared mutable state that parse numbers, edit path text, check object names
 * and raise the general Exception.
 */
#include "qfc/QfcUtils.h"

#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

double StrToFloatAnySeparator(const QString& text, bool stopAtBlank) {
    QString copy;
    copy.reserve(text.size());
    for (QChar c : text) {
        // Only the plain space cuts the text; a tab is copied. A leading space stops the loop at
        // once and StrToFloat receives the empty text.
        if (stopAtBlank && c == QLatin1Char(' '))
            break;
        copy.append(c == QLatin1Char(',') ? QChar(QLatin1Char(DecimalSeparator)) : c);
    }
    return StrToFloat(copy);
}

QString GetLongFileName(const QString& path) {
    if (path.isEmpty())
        return path;
    // A relative path is resolved against the current directory. cleanPath then works on the text
    // alone, so the file need not exist.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

QString GetModuleLongFileName() { return GetLongFileName(QCoreApplication::applicationFilePath()); }

QString RemoveQuotes(const QString& text) {
    QString result = text;
    result.remove(QLatin1Char('"'));
    return result;
}

QString StripTrailingBackslash(const QString& text) {
    if (text.endsWith(QLatin1Char('\\')))
        return text.left(text.size() - 1);
    return text;
}

QString AppendTrailingBackslash(const QString& text) {
    if (text.isEmpty() || text.endsWith(QLatin1Char('\\')))
        return text;
    return text + QLatin1Char('\\');
}

QString InternalErrorText(const QString& message) {
    return QStringLiteral("Внутренняя ошибка системы!\r\nСообщение: %1.\r\nПожалуйста, сообщите разработчикам")
        .arg(message);
}

void RaiseInternalError(const QString& message) { throw Exception(InternalErrorText(message)); }

void RaiseError(const QString& message) { throw Exception(message); }

bool IsValidObjectName(const QString& name) {
    // Built on the first call and reused after that. The two escaped characters count once each,
    // which makes nine.
    static const QString forbidden = QStringLiteral("\"*/:<>?\\|");
    for (QChar c : name)
        if (forbidden.contains(c))
            return false;
    return true;
}
