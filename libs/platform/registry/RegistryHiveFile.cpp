/*
 * Converts a tree of registry keys to the text of a hive file and back. Write walks the tree depth
 * first and picks for each value the shortest form that holds its data exactly, falling back to
 * hex bytes. Read goes through the lines once, keeping the key of the last section header as the
 * target of the values below it, and stops at the first line it cannot parse. The escaping and
 * parsing helpers come in pairs, so a change to one side needs the matching change to the other.
 */
#include "platform/registry/RegistryHiveFile.h"

#include "platform/registry/RegistryKey.h"

#include <QStringDecoder>
#include <QStringList>

namespace platform {

namespace {

const QLatin1StringView FileHeader("Windows Registry Editor Version 5.00");
// A wrapped hex line is continued once it reaches this many characters, as the registry editor does.
constexpr qsizetype HexLineWidth = 76;

// Data is written in lower case and escapes in upper case; HexValue reads both.
const char LowerHex[] = "0123456789abcdef";
const char UpperHex[] = "0123456789ABCDEF";

// Fixed-width hexadecimal digits of a number (the file format's own encoding, not a locale-dependent
// number format).
QString HexDigits(uint32_t value, int width, const char* digits) {
    // Filled from the right, four bits at a time: 0x2A at width 8 gives "0000002a". Digits that do
    // not fit into the width are dropped, so callers pass one wide enough.
    QString text(width, QLatin1Char('0'));
    for (int i = width - 1; i >= 0; --i, value >>= 4)
        text[i] = QLatin1Char(digits[value & 0xF]);
    return text;
}

// The shortest lower-case hexadecimal digits of a number ("b" for 11).
QString ShortHex(uint32_t value) {
    // Widens until nothing is left above the digits: 0x1A3 needs 3. The limit of 8 also keeps the
    // shift below 32 bits, where it would be undefined; zero gives "0".
    int width = 1;
    while (width < 8 && (value >> (4 * width)) != 0)
        ++width;
    return HexDigits(value, width, LowerHex);
}

QString Decimal(qsizetype value) {
    QString text;
    // The loop body runs at least once, so 0 gives "0" and not an empty text. Negative numbers are
    // not handled; the only caller passes line numbers.
    do {
        text.prepend(QLatin1Char(char('0' + value % 10)));
        value /= 10;
    } while (value > 0);
    return text;
}

int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The number held by 1..maxDigits hex digits; false for anything else.
bool ParseHex(QStringView text, int maxDigits, uint32_t& value) {
    // The length check also guards against overflow: callers allow 8 digits at most, which just
    // fill 32 bits. When a later character is not a digit, value is left with the digits read so
    // far, so it must not be used after a false result.
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (QChar c : text) {
        const int digit = HexValue(c);
        if (digit < 0)
            return false;
        value = value << 4 | uint32_t(digit);
    }
    return true;
}

// True when the character at i is a surrogate without its partner.
bool IsLoneSurrogate(const QString& text, qsizetype i) {
    // A high surrogate needs a low one right after it, and a low one needs a high one right before
    // it. A lone one cannot be encoded as UTF-8, so without an escape it would be lost when the
    // text is converted.
    const QChar c = text[i];
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text[i + 1].isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text[i - 1].isHighSurrogate();
    return false;
}

// A name or text in double quotes, escaped as the file format says.
QString Quoted(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('"');
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The backslash must be escaped as well as the quote, or ParseQuoted would take a
        // backslash in the text for the start of an escape.
        const char16_t u = text[i].unicode();
        if (u == '\\')
            out += QLatin1StringView("\\\\");
        else if (u == '"')
            out += QLatin1StringView("\\\"");
        else if (u == '\r')
            out += QLatin1StringView("\\r");
        else if (u == '\n')
            out += QLatin1StringView("\\n");
        else if (u < 0x20 || IsLoneSurrogate(text, i))
            out += QStringLiteral("\\u") + HexDigits(u, 4, UpperHex);
        else
            out += text[i];
    }
    out += QLatin1Char('"');
    return out;
}

// A key name as it stands in a section header.
QString EscapedKeyName(const QString& name) {
    QString out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        // "%" itself becomes "%25", so that a key name such as "50%u" is not read back as the
        // start of an escape.
        if (u == '%' || u < 0x20)
            out += QLatin1Char('%') + HexDigits(u, 2, UpperHex);
        else if (IsLoneSurrogate(name, i))
            out += QStringLiteral("%u") + HexDigits(u, 4, UpperHex);
        else
            out += name[i];
    }
    return out;
}

// The text of a String value's data when it is UTF-16 with exactly one zero, at its end.
bool PlainStringData(const QByteArray& data, QString& text) {
    // Two bytes, the terminating zero alone, are the smallest valid data and stand for an empty
    // text. An odd size cannot be UTF-16.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
    const qsizetype units = data.size() / 2;
    text.clear();
    text.reserve(units - 1);
    for (qsizetype i = 0; i < units; ++i) {
        const char16_t unit = char16_t(b[2 * i] | b[2 * i + 1] << 8);
        // A zero must be at the last position and nowhere else. Data with an inner zero or without
        // the final one is refused here, and AppendValue then writes it as hex(1) so that its
        // bytes come back unchanged.
        if ((unit == 0) != (i == units - 1))
            return false;
        if (unit != 0)
            text += QChar(unit);
    }
    return true;
}

// line arrives holding the value's prefix, which counts towards the width of the first line. Empty
// data gives the prefix alone, which ParseHexList reads back as no bytes.
void AppendHexData(QString& out, QString line, const QByteArray& data) {
    for (qsizetype i = 0; i < data.size(); ++i) {
        const auto b = uint8_t(data[i]);
        line += QLatin1Char(LowerHex[b >> 4]);
        line += QLatin1Char(LowerHex[b & 0xF]);
        if (i + 1 < data.size()) {
            line += QLatin1Char(',');
            // Checked only after a comma, so a wrapped line always has a byte to continue with. A
            // continued line holds 25 bytes: 2 blanks and 25 times 3 characters make 77, the first
            // length to reach 76.
            if (line.size() >= HexLineWidth) {
                out += line + QStringLiteral("\\\n");
                line = QStringLiteral("  ");
            }
        }
    }
    out += line + QLatin1Char('\n');
}

void AppendValue(QString& out, const QString& name, RegKind kind, const QByteArray& data) {
    // The unnamed value is written as "@", without quotes.
    const QString prefix = (name.isEmpty() ? QStringLiteral("@") : Quoted(name)) + QLatin1Char('=');
    QString plain;
    if (kind == RegKind::String && PlainStringData(data, plain)) {
        out += prefix + Quoted(plain) + QLatin1Char('\n');
    } else if (kind == RegKind::DWord && data.size() == 4) {
        const auto* b = reinterpret_cast<const unsigned char*>(data.constData());
        // Put together byte by byte, so the result does not depend on the machine's byte order: 2a
        // 00 00 00 gives 0000002a.
        const uint32_t number =
            uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
        out += prefix + QStringLiteral("dword:") + HexDigits(number, 8, LowerHex) + QLatin1Char('\n');
    } else if (kind == RegKind::Binary) {
        AppendHexData(out, prefix + QStringLiteral("hex:"), data);
    } else {
        // Takes other kinds as well as String and DWord data that failed the tests above. The kind
        // is written in hex, so 11 becomes "hex(b):".
        AppendHexData(out, prefix + QStringLiteral("hex(") + ShortHex(uint32_t(kind)) + QStringLiteral("):"),
                      data);
    }
}

} // namespace

// Depth first, parent before its children; the depth is bounded by RegistryKey::MaxDepth.
void RegistryHiveFile::WriteKey(QString& out, const RegistryKey& key, const QString& header, bool isRoot) {
    // An empty root needs no section, but an empty subkey does: its header is the only trace of it
    // in the file.
    if (!isRoot || !key.FValues.empty()) {
        out += QLatin1Char('[') + header + QStringLiteral("]\n");
        for (const RegistryKey::Value& value : key.FValues)
            AppendValue(out, value.Name, value.Kind, value.Data);
        out += QLatin1Char('\n');
    }
    for (const auto& sub : key.FSubKeys)
        WriteKey(out, *sub, header + QLatin1Char('\\') + EscapedKeyName(sub->FName), false);
}

QByteArray RegistryHiveFile::Write(const RegistryKey& root, const QString& rootName) {
    QString out = QString(FileHeader) + QStringLiteral("\n\n");
    WriteKey(out, root, rootName, true);
    return out.toUtf8();
}

namespace {

// Reads the quoted text that starts at pos; pos ends after the closing quote.
bool ParseQuoted(QStringView line, qsizetype& pos, QString& text) {
    if (pos >= line.size() || line[pos] != QLatin1Char('"'))
        return false;
    ++pos;
    text.clear();
    while (pos < line.size()) {
        const QChar c = line[pos++];
        if (c == QLatin1Char('"'))
            return true;
        if (c != QLatin1Char('\\')) {
            text += c;
            continue;
        }
        // A backslash at the end of the line has nothing to escape, so the text is unterminated.
        if (pos >= line.size())
            return false;
        const char16_t e = line[pos++].unicode();
        if (e == '\\' || e == '"') {
            text += QChar(e);
        } else if (e == 'r') {
            text += QLatin1Char('\r');
        } else if (e == 'n') {
            text += QLatin1Char('\n');
        } else if (e == 'u') {
            uint32_t unit = 0;
            // Exactly four digits must follow; a pair of surrogates written as two escapes is
            // joined again simply by appending both units.
            if (pos + 4 > line.size() || !ParseHex(line.mid(pos, 4), 4, unit))
                return false;
            text += QChar(char16_t(unit));
            pos += 4;
        } else {
            return false;
        }
    }
    return false;
}

bool UnescapeKeyName(QStringView escaped, QString& name) {
    name.clear();
    for (qsizetype i = 0; i < escaped.size(); ++i) {
        if (escaped[i] != QLatin1Char('%')) {
            name += escaped[i];
            continue;
        }
        uint32_t unit = 0;
        if (i + 1 < escaped.size() && escaped[i + 1] == QLatin1Char('u')) {
            // "%uXXXX" takes 6 characters and "%XX" takes 3. i moves on by one less than that, as
            // the loop adds the last step.
            if (i + 6 > escaped.size() || !ParseHex(escaped.mid(i + 2, 4), 4, unit))
                return false;
            i += 5;
        } else {
            if (i + 3 > escaped.size() || !ParseHex(escaped.mid(i + 1, 2), 2, unit))
                return false;
            i += 2;
        }
        name += QChar(char16_t(unit));
    }
    // A backslash can get in only through an escape such as "%5C", since the header was split at
    // the plain ones. It is refused because it separates keys in a path.
    return !name.isEmpty() && !name.contains(QLatin1Char('\\'));
}

bool ParseHexList(QStringView text, QByteArray& data) {
    data.clear();
    if (text.trimmed().isEmpty())
        return true;
    for (QStringView item : text.split(QLatin1Char(','))) {
        uint32_t b = 0;
        item = item.trimmed();
        // Each item must be two digits, so a trailing comma fails: "01," splits into "01" and an
        // empty item.
        if (item.size() != 2 || !ParseHex(item, 2, b))
            return false;
        data.append(char(b));
    }
    return true;
}

} // namespace

// Fills root from the text and returns true, or returns false with the reason in error. On failure
// root may already hold the keys read up to the bad line; RegistryHive replaces it with a new one
// in that case.
bool RegistryHiveFile::Read(const QByteArray& bytes, const QString& rootName, RegistryKey& root,
                            QString& error) {
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        error = QStringLiteral("the file is not UTF-8 text");
        return false;
    }
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype index = 0;
    const auto fail = [&](const QString& reason) {
        // index counts from 0 and the message from 1. The lambda sees the current index, so it has
        // to point at the line to blame when fail is called.
        error = QStringLiteral("line ") + Decimal(index + 1) + QStringLiteral(": ") + reason;
        return false;
    };
    if (lines.isEmpty() || lines[0].trimmed() != FileHeader)
        return fail(QStringLiteral("the first line is not \"") + FileHeader + QLatin1Char('"'));

    RegistryKey* current = nullptr;
    for (index = 1; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;

        if (line.startsWith(QLatin1Char('['))) {
            if (!line.endsWith(QLatin1Char(']')) || line.size() < 2)
                return fail(QStringLiteral("a key without its closing \"]\""));
            const QList<QStringView> parts =
                QStringView(line).mid(1, line.size() - 2).split(QLatin1Char('\\'));
            // The first part names the root key itself, so it is compared and not created, and the
            // depth below counts only the parts after it.
            if (parts[0].compare(rootName, Qt::CaseInsensitive) != 0)
                return fail(QStringLiteral("a key outside ") + rootName);
            if (parts.size() - 1 > RegistryKey::MaxDepth)
                return fail(QStringLiteral("a key nested too deep"));
            // Each header gives its full path, so the walk starts again from the root and does not
            // depend on the section before it.
            current = &root;
            for (qsizetype i = 1; i < parts.size(); ++i) {
                QString name;
                if (!UnescapeKeyName(parts[i], name))
                    return fail(QStringLiteral("a key name that is empty or wrongly escaped"));
                current = &current->AddSubKey(name);
            }
            continue;
        }

        if (!line.startsWith(QLatin1Char('"')) && !line.startsWith(QLatin1Char('@')))
            return fail(QStringLiteral("neither a key nor a value"));
        if (!current)
            return fail(QStringLiteral("a value before the first key"));
        QString name;
        qsizetype pos = 0;
        // "@" leaves name empty, which is how the unnamed value is stored.
        if (line[0] == QLatin1Char('@'))
            pos = 1;
        else if (!ParseQuoted(line, pos, name))
            return fail(QStringLiteral("a value name that is unterminated or wrongly escaped"));
        if (pos >= line.size() || line[pos] != QLatin1Char('='))
            return fail(QStringLiteral("a value name without \"=\""));
        ++pos;

        const QStringView data = QStringView(line).mid(pos);
        if (data.startsWith(QLatin1Char('"'))) {
            QString textData;
            qsizetype end = pos;
            // Parses from the position in the whole line, so end can be compared with its length:
            // anything after the closing quote is an error.
            if (!ParseQuoted(line, end, textData) || end != line.size())
                return fail(QStringLiteral("a text that is unterminated or wrongly escaped"));
            current->WriteString(name, textData);
        } else if (data.startsWith(QLatin1StringView("dword:"), Qt::CaseInsensitive)) {
            uint32_t number = 0;
            if (!ParseHex(data.mid(6), 8, number))
                return fail(QStringLiteral("a DWORD that is not 1 to 8 hex digits"));
            current->WriteDWord(name, number);
        } else if (data.startsWith(QLatin1StringView("hex"), Qt::CaseInsensitive)) {
            // Plain "hex:" means Binary. In "hex(2):" the text between "hex" and the colon is
            // "(2)", and its digits replace this default.
            uint32_t kind = uint32_t(RegKind::Binary);
            qsizetype colon = data.indexOf(QLatin1Char(':'));
            if (colon < 0)
                return fail(QStringLiteral("hex data without \":\""));
            const QStringView kindText = data.mid(3, colon - 3);
            if (!kindText.isEmpty() &&
                (!kindText.startsWith(QLatin1Char('(')) || !kindText.endsWith(QLatin1Char(')')) ||
                 !ParseHex(kindText.mid(1, kindText.size() - 2), 8, kind)))
                return fail(QStringLiteral("a value type that is not \"hex(N)\""));
            QString list = data.mid(colon + 1).toString();
            const qsizetype first = index;
            // Joins the wrapped lines before parsing: "01,\" followed by "  02" becomes "01,02".
            // The next line is taken as data whatever it holds, so a comment or blank line cannot
            // stand inside a wrapped value. index moves along, and the outer loop resumes after
            // the last line used.
            while (list.endsWith(QLatin1Char('\\'))) {
                list.chop(1);
                if (++index >= lines.size()) {
                    index = first;
                    return fail(QStringLiteral("hex data continued past the end of the file"));
                }
                list += lines[index].trimmed();
            }
            QByteArray bytes;
            if (!ParseHexList(list, bytes)) {
                // Blames the line where the value starts, as the joined list no longer tells which
                // line held the bad byte.
                index = first;
                return fail(QStringLiteral("hex data that is not two-digit hex bytes separated by commas"));
            }
            // The kind is kept as read, even when RegKind has no name for it, so such values
            // survive a load and a save.
            current->WriteRaw(name, RegKind(kind), bytes);
        } else {
            return fail(QStringLiteral("value data that is neither text, dword nor hex"));
        }
    }
    return true;
}

} // namespace platform
