// Small utilities of the object model: object-name rule, path-text helpers, error raising.
#pragma once

#include <QString>

// Converts text to a number accepting "." or "," as the decimal separator. With StopAtBlank the text
// is cut at its first blank ("1,5 m" gives 1.5). Text that is not a number raises EConvertError.
double StrToFloatAnySeparator(const QString& text, bool stopAtBlank);

// The full form of a path (absolute, with "." and ".." resolved); the path itself when it is empty.
QString GetLongFileName(const QString& path);
// The full path of the running program.
QString GetModuleLongFileName();

// Removes every double-quote character.
QString RemoveQuotes(const QString& text);
// Removes one trailing "\" ("C:\" gives "C:").
QString StripTrailingBackslash(const QString& text);
// Appends "\" to a non-empty text that does not end with one; the empty text stays empty.
QString AppendTrailingBackslash(const QString& text);

// Raises the general error with "Внутренняя ошибка системы!\r\nСообщение: <message>.\r\nПожалуйста,
// сообщите разработчикам".
[[noreturn]] void RaiseInternalError(const QString& message);
// Raises the general error with the message as it is.
[[noreturn]] void RaiseError(const QString& message);
// The text RaiseInternalError raises.
QString InternalErrorText(const QString& message);

// A name may hold any character except the nine  " * / : < > ? \ |  (the empty name is valid).
bool IsValidObjectName(const QString& name);
