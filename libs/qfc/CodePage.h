// The two 8-bit code pages that stored text uses: "ANSI" (windows-1251) for narrow text in files and
// reports, "OEM" (cp866) for the text fields of record arrays. Characters the code page cannot hold
// become "?". Nothing depends on the user's locale.
#pragma once

#include <QByteArray>
#include <QString>

QString AnsiToUnicode(const QByteArray& bytes);
QByteArray UnicodeToAnsi(const QString& text);

QString OemToUnicode(const QByteArray& bytes);
QByteArray UnicodeToOem(const QString& text);
