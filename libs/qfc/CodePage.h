// The two 8-bit code pages that stored text uses: "ANSI" (windows-1251) for narrow text in files and
// reports, "OEM" (cp866) for the text fields of record arrays. Characters the code page cannot hold
// become "?" (one per character, a character outside the basic plane included). Bytes 0x00-0x7F are
// ASCII in both. Byte 0x98, which windows-1251 leaves undefined, reads as U+0098 and writes back as
// 0x98, so no byte is lost on a round trip. The tables are our own; nothing depends on the user's
// locale or on a system converter.
#pragma once

#include <QByteArray>
#include <QString>

QString AnsiToUnicode(const QByteArray& bytes);
QByteArray UnicodeToAnsi(const QString& text);

QString OemToUnicode(const QByteArray& bytes);
QByteArray UnicodeToOem(const QString& text);
