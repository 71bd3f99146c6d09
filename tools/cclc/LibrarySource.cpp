/*
 * Converts a constructions library between its binary file and a tree of folders, one per node,
 * with a node.htf for the node and a rows.csv for a group's table. Compiling walks the folders
 * downwards, checks what it reads, builds the nodes in memory and saves them to a stream, while
 * one shared state gathers the table descriptions met on the way. Dumping loads the bytes and
 * walks the nodes, writing text in the form the compiler reads. The INI and CSV helpers come in
 * writing and reading pairs, so a change to one needs the matching change in the other.
 */
#include "cclc/LibrarySource.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"
#include "qfc/CodePage.h"
#include "qfc/Stream.h"

#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace cclc {

ESourceError::ESourceError(const QString& file, int line, const QString& text)
    : Exception(line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(text)
                         : QStringLiteral("%1: %2").arg(file, text)) {}

namespace {

// The compiler looks these names up in the node folders and the dumper writes them, so both
// directions depend on the same two constants.
const QString NodeFile = QStringLiteral("node.htf");
const QString RowsFile = QStringLiteral("rows.csv");

// ------------------------------------------------------------------------------------ library classes

// A construction of any type: the tools read and write every library, whatever families exist.
class TAnyConstruction : public TCulvertConstruction {
public:
    // The GUID is kept as given, because DumpNode asks the node for it again to write the Guid
    // key.
    explicit TAnyConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

class TAnyConstructions : public TCulvertConstructions {
public:
    // Answers whatever GUID it gets with a construction, so a family unknown to the program is
    // still read instead of being turned away.
    TNodePtr CreateChildForGUID(const QUuid& guid) override {
        return std::make_unique<TAnyConstruction>(guid);
    }
};

// ------------------------------------------------------------------------------------------------- INI

struct TIniEntry {
    QString Key;
    QString Value; // blanks at the ends dropped, as the description readers do
    // Counted from 1 in the text that was parsed, so that an error found long after parsing can
    // still point at the entry.
    int Line = 0;
};

struct TIniSection {
    QString Name;
    int Line = 0;
    std::vector<TIniEntry> Entries;

    // Returns the first entry of that name, letter case ignored. CompileNode relies on this to
    // detect repeated keys. The pointer is into Entries and holds only while that vector does not
    // grow.
    const TIniEntry* Find(const QString& key) const {
        for (const TIniEntry& e : Entries)
            if (e.Key.compare(key, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }
};

struct TIniText {
    std::vector<TIniSection> Sections;
    // Parsing does not fail on such a line, it only notes it; CompileNode turns the note into an
    // error, while DescriptionOf lets the line pass.
    int StrayLine = 0; // the first line before any section, 0 when none

    const TIniSection* Find(const QString& name) const {
        for (const TIniSection& s : Sections)
            if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &s;
        return nullptr;
    }
};

// The INI rules of the description reader, with line numbers. A section named twice continues the
// first one.
TIniText ParseIni(const QString& text) {
    // Nothing is refused here: the callers decide what an odd line or section means. Line ends may
    // be CR LF or LF, and both count the lines alike.
    TIniText ini;
    const QStringList lines =
        QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    TIniSection* current = nullptr;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            qsizetype end = line.indexOf(QLatin1Char(']'));
            // A heading without its closing bracket takes the rest of the line as its name. For
            // "[Node]" the bracket is at index 5, so the four characters from index 1 are taken.
            const QString name = line.mid(1, end < 0 ? -1 : end - 1).trimmed();
            current = nullptr;
            for (TIniSection& s : ini.Sections)
                if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
                    current = &s;
            if (!current) {
                // Growing the vector may move the sections, which would leave an older pointer
                // dangling, so current is taken afresh from the new last element.
                ini.Sections.push_back(TIniSection{name, lineNo, {}});
                current = &ini.Sections.back();
            }
            continue;
        }
        if (!current) {
            if (!ini.StrayLine)
                ini.StrayLine = lineNo;
            continue;
        }
        // Only the first "=" divides, so "Title=a=b" has the key "Title" and the value "a=b". A
        // line without one becomes a key with an empty value.
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        TIniEntry entry;
        entry.Key = (eq < 0 ? line : line.left(eq)).trimmed();
        entry.Value = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        entry.Line = lineNo;
        current->Entries.push_back(entry);
    }
    return ini;
}

// A [Node] value as written: plain, or in double quotes with escapes.
// A character the node file writes as an escape: control characters and surrogates without their pair
// (UTF-8 cannot hold them).
bool NeedsEscape(const QString& value, qsizetype i) {
    const QChar c = value[i];
    if (c.unicode() < 0x20 || c.unicode() == 0x7F)
        return true;
    // A surrogate is judged by its neighbour: D83D followed by DE00 is one character and stays as
    // it is, while D83D at the end of the text or before a letter must be escaped.
    if (c.isHighSurrogate())
        return !(i + 1 < value.size() && value[i + 1].isLowSurrogate());
    if (c.isLowSurrogate())
        return !(i > 0 && value[i - 1].isHighSurrogate());
    return false;
}

QString QuoteValue(const QString& value) {
    // Plain text must survive ParseIni, which trims the ends, and UnquoteValue, which takes a
    // leading quote as the start of a quoted value. A quote or backslash further inside needs no
    // escape then, because UnquoteValue returns a value without a leading quote untouched.
    bool plain = !value.startsWith(QLatin1Char('"')) && value == value.trimmed();
    for (qsizetype i = 0; i < value.size(); ++i)
        if (NeedsEscape(value, i))
            plain = false;
    if (plain)
        return value;
    // Once the value is quoted, each quote and backslash in it is escaped too: a blank followed by
    // a"b becomes " a\"b", with the blank kept inside the quotes.
    QString out = QStringLiteral("\"");
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        switch (c.unicode()) {
        case '"':
            out += QLatin1String("\\\"");
            break;
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\t':
            out += QLatin1String("\\t");
            break;
        default:
            if (NeedsEscape(value, i))
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
    }
    return out + QLatin1Char('"');
}

// Reverses QuoteValue. The value arrives already trimmed by ParseIni, so blanks outside the quotes
// are gone and those inside are kept. File and line serve only the error messages.
QString UnquoteValue(const QString& value, const QString& file, int line) {
    if (!value.startsWith(QLatin1Char('"')))
        return value;
    QString out;
    qsizetype i = 1;
    for (; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('"'))
            break;
        if (c != QLatin1Char('\\')) {
            out += c;
            continue;
        }
        // A backslash as the last character leaves i at the size of the value, which the test
        // after the loop reports as a missing closing quote.
        if (++i >= value.size())
            break;
        switch (value[i].unicode()) {
        case '"':
            out += QLatin1Char('"');
            break;
        case '\\':
            out += QLatin1Char('\\');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'u': {
            bool ok = false;
            const uint code = value.mid(i + 1, 4).toUInt(&ok, 16);
            // The length is tested as well as the number, since near the end of the value fewer
            // than four characters may be left that still parse as hexadecimal.
            if (!ok || value.mid(i + 1, 4).size() != 4)
                throw ESourceError(file, line, QStringLiteral("a \\u escape needs four hexadecimal digits"));
            out += QChar(char16_t(code));
            // Moves to the last digit; the loop's own step then goes on to the character after the
            // escape.
            i += 4;
            break;
        }
        default:
            throw ESourceError(file, line, QStringLiteral("unknown escape \\%1").arg(value[i]));
        }
    }
    // The loop stops at the first unescaped quote, which has to be the last character. In "ab"c it
    // stops at index 3 of a value 5 long, and the text after the quote is refused; without any
    // closing quote i equals the size and fails as well.
    if (i != value.size() - 1)
        throw ESourceError(file, line, QStringLiteral("a quoted value must end with its closing quote"));
    return out;
}

// ---------------------------------------------------------------------------------------------- fields

// The record layout of a [Fields] section.
struct TLayout {
    QString FieldList;
    QStringList Names; // as written in the entries
    std::vector<TFieldDesc> Fields;
    int32_t Size = 0;
};

// The layout of a description's [Fields]; raises ESourceError naming File and the section's line.
TLayout LayoutOf(const TIniSection& section, const QString& file) {
    // The entries are Item0 to Item(Count-1). A gap among them is an error, while an item numbered
    // from Count upwards is not looked at.
    const TIniEntry* count = section.Find(QStringLiteral("Count"));
    bool ok = false;
    const int n = count ? count->Value.toInt(&ok) : 0;
    if (!ok || n < 1 || n > 255)
        throw ESourceError(file, count ? count->Line : section.Line,
                           QStringLiteral("[Fields] needs a Count from 1 to 255"));
    TLayout layout;
    QStringList entries;
    for (int k = 0; k < n; ++k) {
        const TIniEntry* item = section.Find(QStringLiteral("Item%1").arg(k));
        if (!item)
            throw ESourceError(file, section.Line, QStringLiteral("[Fields] has no Item%1").arg(k));
        // The items are rebuilt into the one-line structure text that TArray parses. Item0=NUM,C,4
        // and Item1=COUNT,N,8 give "(NUM,C,4),(COUNT,N,8);" with the names NUM and COUNT, which
        // later form the header of rows.csv.
        entries << QStringLiteral("(") + item->Value + QStringLiteral(")");
        layout.Names << item->Value.section(QLatin1Char(','), 0, 0).trimmed();
    }
    layout.FieldList = entries.join(QLatin1Char(',')) + QLatin1Char(';');
    try {
        // A throwaway array does the parsing, so offsets, sizes and types come from the same code
        // that serves the real tables. It gets the largest record size because the size of this
        // layout is not known yet.
        TArray scratch(TCulvertConstructionGroup::MaxRecordSize, nullptr);
        scratch.SetRecStructure(layout.FieldList);
        layout.Size = FieldListRecSize(layout.FieldList);
        for (int32_t i = 0; i < scratch.FieldCount(); ++i)
            layout.Fields.push_back(scratch.GetField(i));
    } catch (const Exception& e) {
        // The parser knows nothing of source files, so its message is raised again with the file
        // and the line of the section.
        throw ESourceError(file, section.Line, e.Message());
    }
    // The number of parsed fields must equal Count, because Names and Fields are used side by
    // side: one column name and one cell for each field.
    if (layout.Size <= 0 || int(layout.Fields.size()) != n)
        throw ESourceError(file, section.Line, QStringLiteral("[Fields] describes no record"));
    return layout;
}

// ------------------------------------------------------------------------------------------------- CSV

struct TCell {
    QString Text;
    bool Quoted = false;
};

// Always yields at least one cell, an empty line giving one empty cell. The line a,"b,c", gives
// three: a, then b,c with Quoted set, then an empty one after the last comma. Blanks are kept, and
// a quoted cell cannot run over a line end because the text was split into lines before.
std::vector<TCell> SplitCsvLine(const QString& line, const QString& file, int lineNo) {
    std::vector<TCell> cells;
    qsizetype i = 0;
    while (true) {
        TCell cell;
        if (i < line.size() && line[i] == QLatin1Char('"')) {
            cell.Quoted = true;
            ++i;
            while (true) {
                if (i >= line.size())
                    throw ESourceError(file, lineNo, QStringLiteral("a quoted cell has no closing quote"));
                if (line[i] == QLatin1Char('"')) {
                    // A doubled quote stands for one quote in the text; a single one closes the
                    // cell.
                    if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                        cell.Text += QLatin1Char('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                cell.Text += line[i++];
            }
            if (i < line.size() && line[i] != QLatin1Char(','))
                throw ESourceError(file, lineNo, QStringLiteral("a quoted cell must be followed by a comma"));
        } else {
            const qsizetype comma = line.indexOf(QLatin1Char(','), i);
            cell.Text = line.mid(i, comma < 0 ? -1 : comma - i);
            // Both branches leave i on the comma or at the end of the line, which is what the
            // shared test below relies on.
            i = comma < 0 ? line.size() : comma;
        }
        cells.push_back(cell);
        if (i >= line.size())
            break;
        ++i; // the comma
    }
    return cells;
}

// Quotes what SplitCsvLine or IsHexCell would read differently: commas, quotes and a leading "#".
// With alone set the cell is the only one in its row, and an empty text is quoted so that the row
// does not turn into a blank line.
QString QuoteCell(const QString& text, bool alone) {
    const bool plain = !(alone && text.isEmpty()) && !text.contains(QLatin1Char(',')) &&
                       !text.contains(QLatin1Char('"')) && !text.startsWith(QLatin1Char('#')) &&
                       text == text.trimmed();
    if (plain)
        return text;
    return QLatin1Char('"') + QString(text).replace(QLatin1String("\""), QLatin1String("\"\"")) +
           QLatin1Char('"');
}

// Quoting decides the meaning: #41 is the byte 0x41, while "#41" in quotes is a text of three
// characters.
bool IsHexCell(const TCell& cell) {
    return !cell.Quoted && cell.Text.startsWith(QLatin1Char('#'));
}

QString HexCell(const uint8_t* bytes, int32_t size) {
    return QLatin1Char('#') +
           QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(bytes), size).toHex());
}

// The digits are checked first because QByteArray::fromHex skips characters that are not
// hexadecimal, and a typing error would shift the bytes unnoticed. The count must match exactly:
// for a size of 4, #01000000 is taken and #0100 is refused.
QByteArray HexBytes(const TCell& cell, int32_t size, const QString& file, int lineNo) {
    const QString digits = cell.Text.mid(1);
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    if (!hex.match(digits).hasMatch() || digits.size() % 2 != 0)
        throw ESourceError(file, lineNo,
                           QStringLiteral("\"%1\" is no hexadecimal byte string").arg(cell.Text));
    const QByteArray bytes = QByteArray::fromHex(digits.toLatin1());
    if (bytes.size() != size)
        throw ESourceError(
            file, lineNo,
            QStringLiteral("\"%1\" has %2 bytes, the field %3").arg(cell.Text).arg(bytes.size()).arg(size));
    return bytes;
}

// Without a precision std::to_chars gives the shortest text that reads back to the same double,
// whatever the locale, so a number passes through rows.csv without losing a bit: 0.1 is written
// 0.1.
QString DoubleText(double value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

// The canonical text of a C field, or nothing when its bytes are not the padded form of a text.
std::optional<QString> CanonicalText(const uint8_t* field, int32_t width) {
    const QString text = CharFieldToStr(field, width);
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            return std::nullopt;
    // The text is packed again and compared byte for byte. If anything differs, FieldCell writes
    // the raw bytes in hexadecimal, so a field filled in an unusual way still comes back exactly.
    QByteArray again(width, ' ');
    StrToCharField(text, reinterpret_cast<uint8_t*>(again.data()), width);
    if (std::memcmp(again.constData(), field, size_t(width)) != 0)
        return std::nullopt;
    return text;
}

// Packs one cell into its field.
void PackField(const TFieldDesc& field, const TCell& cell, uint8_t* out, const QString& file, int lineNo) {
    // Tested before the field type, so bytes can be given for a number too; FieldCell uses this
    // for values that are not finite.
    if (IsHexCell(cell)) {
        const QByteArray bytes = HexBytes(cell, field.Size, file, lineNo);
        std::memcpy(out, bytes.constData(), size_t(field.Size));
        return;
    }
    if (field.FieldType == QLatin1Char('C')) {
        // A character the code page lacks does not come back from the conversion there and back,
        // so the comparison finds it before it could be stored as something else.
        if (OemToUnicode(UnicodeToOem(cell.Text)) != cell.Text)
            throw ESourceError(file, lineNo,
                               QStringLiteral("the text \"%1\" of %2 has a character outside code page 866")
                                   .arg(cell.Text, field.Name));
        // Checked ahead of packing so that a long text is reported to the user rather than cut to
        // the field. A text exactly as long as the field fits.
        if (cell.Text.size() > field.Width)
            throw ESourceError(file, lineNo,
                               QStringLiteral("the text \"%1\" is longer than %2 (%3 characters)")
                                   .arg(cell.Text, field.Name)
                                   .arg(field.Width));
        StrToCharField(cell.Text, out, field.Width);
        return;
    }
    const QByteArray latin = cell.Text.toLatin1();
    const char* first = latin.constData();
    const char* last = first + latin.size();
    // toLatin1 replaces characters outside Latin-1, so the cell is compared with its converted
    // form to make sure that the digits parsed are those in the file.
    const bool ascii = cell.Text == QString::fromLatin1(latin);
    if (field.Size == 4) {
        int32_t value = 0;
        const auto result = std::from_chars(first, last, value);
        // The whole cell must be used up: an empty cell, a blank, a leading plus sign, trailing
        // text such as 12x, or a number beyond 32 bits is refused.
        if (!ascii || latin.isEmpty() || result.ec != std::errc() || result.ptr != last)
            throw ESourceError(file, lineNo,
                               QStringLiteral("\"%1\" is no integer for %2").arg(cell.Text, field.Name));
        qToLittleEndian<int32_t>(value, out);
        return;
    }
    double value = 0;
    const auto result = std::from_chars(first, last, value, std::chars_format::general);
    // std::from_chars accepts inf and nan as words; they are refused here, and such values can be
    // given only as hexadecimal bytes.
    if (!ascii || latin.isEmpty() || result.ec != std::errc() || result.ptr != last || !std::isfinite(value))
        throw ESourceError(file, lineNo,
                           QStringLiteral("\"%1\" is no number for %2").arg(cell.Text, field.Name));
    qToLittleEndian<double>(value, out);
}

// The counterpart of PackField and bound to the same choice: C fields are text, other fields of 4
// bytes are integers, and the rest are doubles. What has no faithful text form is written as
// bytes.
QString FieldCell(const TFieldDesc& field, const uint8_t* bytes, bool alone) {
    if (field.FieldType == QLatin1Char('C')) {
        if (const auto text = CanonicalText(bytes, field.Width))
            return QuoteCell(*text, alone);
        return HexCell(bytes, field.Size);
    }
    if (field.Size == 4)
        return QString::number(qFromLittleEndian<int32_t>(bytes));
    const double value = qFromLittleEndian<double>(bytes);
    return std::isfinite(value) ? DoubleText(value) : HexCell(bytes, field.Size);
}

// ------------------------------------------------------------------------------------------- compiling

enum class TKind { Root, Construction, Group, Item };

QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ESourceError(path, 0, QStringLiteral("cannot be read"));
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left by an editor would otherwise stick to the first line and hide its
    // section heading.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The rows of a table into its record array.
void CompileRows(const QString& path, const std::optional<TLayout>& layout, int32_t recSize, TArray& table) {
    if (!QFileInfo::exists(path))
        throw ESourceError(path, 0, QStringLiteral("is missing: a group with a table needs its rows"));
    QStringList lines =
        ReadText(path).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
    // Splitting a text that ends with a line feed gives one empty piece at the end, which is no
    // row. Only that one is dropped, so a blank line before it still counts as a row.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    const int32_t fieldsSize = layout ? layout->Size : 0;
    // The bytes of the record that no field describes. With fields of 12 bytes and a record of 16,
    // rest is 4 and every row ends with a "#" cell of 4 bytes; without a layout that cell is the
    // whole record.
    const int32_t rest = recSize - fieldsSize;
    QStringList header = layout ? layout->Names : QStringList();
    if (rest > 0)
        header << QStringLiteral("#");
    // The header must match exactly, names, order and case, because the cells are packed by
    // position; columns swapped in an editor would otherwise land in the wrong fields. A table
    // without rows still needs this line.
    if (lines.isEmpty() || lines.front() != header.join(QLatin1Char(',')))
        throw ESourceError(path, 1,
                           QStringLiteral("the header must be \"%1\"").arg(header.join(QLatin1Char(','))));
    std::vector<uint8_t> rec(static_cast<size_t>(recSize));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int lineNo = int(i + 1);
        const std::vector<TCell> cells = SplitCsvLine(lines[i], path, lineNo);
        if (cells.size() != size_t(header.size()))
            throw ESourceError(
                path, lineNo,
                QStringLiteral("the row has %1 cells, the header %2").arg(cells.size()).arg(header.size()));
        // One buffer serves all rows, so it is cleared to keep bytes of the row before out of this
        // one.
        std::fill(rec.begin(), rec.end(), 0);
        if (layout)
            for (size_t f = 0; f < layout->Fields.size(); ++f)
                PackField(layout->Fields[f], cells[f], rec.data() + layout->Fields[f].Offset, path, lineNo);
        if (rest > 0) {
            const TCell& cell = cells.back();
            if (!IsHexCell(cell))
                throw ESourceError(path, lineNo, QStringLiteral("the column \"#\" holds bytes: \"#<hex>\""));
            const QByteArray bytes = HexBytes(cell, rest, path, lineNo);
            std::memcpy(rec.data() + fieldsSize, bytes.constData(), size_t(rest));
        }
        table.Add(rec.data());
    }
}

// The installed form of a description: its sections as "key=value" lines, CR LF, windows-1251.
QByteArray DescriptionBytes(const TIniText& ini, const QString& file) {
    QString text;
    for (const TIniSection& s : ini.Sections) {
        // The [Node] section belongs to the source tree alone; everything else in the file makes
        // up the description.
        if (s.Name.compare(QLatin1String("Node"), Qt::CaseInsensitive) == 0)
            continue;
        if (!text.isEmpty())
            text += QLatin1String("\r\n");
        text += QLatin1Char('[') + s.Name + QLatin1String("]\r\n");
        for (const TIniEntry& e : s.Entries) {
            const QString line = e.Key + QLatin1Char('=') + e.Value;
            // Compares the line with its conversion there and back, so a character that
            // windows-1251 lacks stops the compilation instead of being changed in the installed
            // file.
            if (AnsiToUnicode(UnicodeToAnsi(line)) != line)
                throw ESourceError(file, e.Line, QStringLiteral("a character outside code page 1251"));
            text += line + QLatin1String("\r\n");
        }
    }
    return UnicodeToAnsi(text);
}

// The name is appended to the Hats folder's path, both for writing by WriteCompiled and for
// reading by DescriptionOf, so separators and the dot names that would lead elsewhere are refused,
// as are empty names and control characters.
bool IsSafeFileName(const QString& name) {
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20)
            return false;
    return true;
}

// What a compilation gathers on its way through the tree.
struct TCompileState {
    TCompiled Out;
    // The report templates of the Hats folder (upper-cased names): no group's Structure may name one.
    QSet<QString> Templates;
    // Groups with a table but no description whose Structure names a file: another group must not
    // describe that file (the library window would show the table by another layout).
    struct TUndescribed {
        QString Structure, Path;
        int Line;
    };
    std::vector<TUndescribed> Undescribed;
};

void CompileChildren(const QString& dir, TCulvertsConstructionLibraryNode& parent, TKind kind,
                     TCompileState& state);

// Reads a node folder: its keys, its place below the parent, its identity, then its table, and
// last its subfolders. The new node is returned to CompileChildren, which hands it to the parent;
// until then the parent serves only to create items. The first problem raises ESourceError and
// ends the whole compilation.
std::unique_ptr<TCulvertsConstructionLibraryNode>
CompileNode(const QString& dir, TCulvertsConstructionLibraryNode& parent, TKind parentKind,
            TCompileState& state) {
    TCompiled& out = state.Out;
    const QString path = dir + QLatin1Char('/') + NodeFile;
    if (!QFileInfo::exists(path))
        throw ESourceError(path, 0, QStringLiteral("is missing"));
    const TIniText ini = ParseIni(ReadText(path));
    if (ini.StrayLine)
        throw ESourceError(path, ini.StrayLine, QStringLiteral("a line outside any section"));
    const TIniSection* node = ini.Find(QStringLiteral("Node"));
    if (!node)
        throw ESourceError(path, 0, QStringLiteral("has no [Node] section"));
    static const QStringList keys = {QStringLiteral("Kind"),      QStringLiteral("Guid"),
                                     QStringLiteral("Name"),      QStringLiteral("Caption"),
                                     QStringLiteral("Structure"), QStringLiteral("RecordSize")};
    for (const TIniEntry& e : node->Entries) {
        if (!keys.contains(e.Key, Qt::CaseInsensitive))
            throw ESourceError(path, e.Line, QStringLiteral("unknown key \"%1\"").arg(e.Key));
        // Find returns the first entry of a name, so an entry that is not its own find is a
        // repetition. The addresses are compared because two entries may have equal values.
        if (node->Find(e.Key) != &e)
            throw ESourceError(path, e.Line, QStringLiteral("\"%1\" is given twice").arg(e.Key));
    }
    // A missing key reads as an empty text, the same as a key left empty; where the difference
    // matters, as for Guid and RecordSize, the code asks Find.
    const auto value = [&](const char* key) {
        const TIniEntry* e = node->Find(QLatin1String(key));
        return e ? UnquoteValue(e->Value, path, e->Line) : QString();
    };
    const auto lineOf = [&](const char* key) {
        const TIniEntry* e = node->Find(QLatin1String(key));
        return e ? e->Line : node->Line;
    };

    const QString kindText = value("Kind");
    TKind kind;
    if (kindText == QLatin1String("construction"))
        kind = TKind::Construction;
    else if (kindText == QLatin1String("group"))
        kind = TKind::Group;
    else if (kindText == QLatin1String("item"))
        kind = TKind::Item;
    else
        throw ESourceError(path, lineOf("Kind"),
                           QStringLiteral("unknown Kind \"%1\" (construction, group or item)").arg(kindText));
    // The order of levels: constructions at the top, groups in them, groups or items in a group,
    // and only items below an item. A table can therefore never stand directly at the root or in a
    // construction.
    const bool fits = (parentKind == TKind::Root && kind == TKind::Construction) ||
                      (parentKind == TKind::Construction && kind == TKind::Group) ||
                      (parentKind == TKind::Group && (kind == TKind::Group || kind == TKind::Item)) ||
                      (parentKind == TKind::Item && kind == TKind::Item);
    if (!fits)
        throw ESourceError(path, lineOf("Kind"), QStringLiteral("a %1 cannot stand here").arg(kindText));

    QUuid guid;
    if (kind == TKind::Item) {
        if (node->Find(QStringLiteral("Guid")))
            throw ESourceError(path, lineOf("Guid"), QStringLiteral("an item has no Guid of its own"));
    } else {
        const QString text = value("Guid");
        guid = QUuid::fromString(text);
        if (guid.isNull())
            throw ESourceError(path, lineOf("Guid"), QStringLiteral("malformed GUID \"%1\"").arg(text));
        // Below a group the item GUID makes an item (below a construction it is a group's like any other).
        if (kind == TKind::Group && parentKind == TKind::Group && guid == culvertguids::Item)
            throw ESourceError(path, lineOf("Guid"), QStringLiteral("a group cannot have the item GUID"));
    }

    std::unique_ptr<TCulvertsConstructionLibraryNode> result;
    if (kind == TKind::Construction)
        result = std::make_unique<TAnyConstruction>(guid);
    else if (kind == TKind::Group)
        result = std::make_unique<TCulvertConstructionGroup>(guid);
    else
        result = parent.CreateChildForGUID(culvertguids::Item);
    result->SetName(value("Name"));
    result->SetCaption(value("Caption"));

    const TIniSection* fields = ini.Find(QStringLiteral("Fields"));
    const QString structure = value("Structure");
    const bool hasRecordSize = node->Find(QStringLiteral("RecordSize")) != nullptr;
    bool described = false;
    // Compared by address. ParseIni joins repeated headings, so there is one [Node] section and
    // every other section counts as part of a description.
    for (const TIniSection& s : ini.Sections)
        if (&s != node)
            described = true;
    if (kind != TKind::Group && (described || hasRecordSize))
        throw ESourceError(path, described ? ini.Sections.back().Line : lineOf("RecordSize"),
                           QStringLiteral("only a group has a table"));
    if (kind == TKind::Construction && !structure.isEmpty())
        throw ESourceError(path, lineOf("Structure"), QStringLiteral("a construction has no Structure"));
    if (described && !fields)
        throw ESourceError(path, ini.Sections.back().Line, QStringLiteral("a description needs [Fields]"));

    // An item's Structure is taken over as it stands, with none of the file name and code page
    // checks that a group with a table goes through.
    if (kind == TKind::Item)
        result->SetRecordStructure(structure);
    if (kind == TKind::Group && (fields || hasRecordSize)) {
        std::optional<TLayout> layout;
        if (fields)
            layout = LayoutOf(*fields, path);
        // The fields set the record size unless RecordSize widens it. With fields of 12 bytes,
        // RecordSize=16 leaves 4 undescribed bytes and RecordSize=10 is refused. Without [Fields],
        // RecordSize is what tells that the group has a table.
        int32_t recSize = layout ? layout->Size : 0;
        if (hasRecordSize) {
            bool ok = false;
            const int size = value("RecordSize").toInt(&ok);
            if (!ok || size < std::max(recSize, 1) || size > TCulvertConstructionGroup::MaxRecordSize)
                throw ESourceError(path, lineOf("RecordSize"),
                                   QStringLiteral("RecordSize must be a number from %1 to %2")
                                       .arg(std::max(recSize, 1))
                                       .arg(TCulvertConstructionGroup::MaxRecordSize));
            recSize = size;
        }
        if (AnsiToUnicode(UnicodeToAnsi(structure)) != structure)
            throw ESourceError(path, lineOf("Structure"),
                               QStringLiteral("a character outside code page 1251"));
        // Compared in upper case, as the template names were stored, so a name differing only in
        // letter case is caught as well.
        if (state.Templates.contains(structure.toUpper()))
            throw ESourceError(path, lineOf("Structure"),
                               QStringLiteral("Structure names \"%1\", a report template of the Hats folder")
                                   .arg(structure));
        // Only noted here, since the group that describes this file may come later in the tree;
        // CompileLibrary compares the notes when the walk is over.
        if (!layout && !structure.isEmpty())
            state.Undescribed.push_back({structure, path, lineOf("Structure")});
        if (layout) {
            if (!IsSafeFileName(structure))
                throw ESourceError(path, lineOf("Structure"),
                                   QStringLiteral("Structure names the table description file in the Hats "
                                                  "folder: a plain file name"));
            const QByteArray description = DescriptionBytes(ini, path);
            // Groups may share a description file. The first one stores its bytes, and each later
            // one must produce the same bytes, because a single file of that name is installed for
            // them all.
            const auto [it, added] = out.Hats.emplace(structure, description);
            if (!added && it->second != description)
                throw ESourceError(
                    path, fields->Line,
                    QStringLiteral("another group describes \"%1\" differently").arg(structure));
        }
        auto table = std::make_unique<TArray>(recSize, nullptr);
        CompileRows(dir + QLatin1Char('/') + RowsFile, layout, recSize, *table);
        result->SetTable(std::move(table));
        result->SetRecordStructure(structure);
    } else if (kind == TKind::Group && !structure.isEmpty()) {
        throw ESourceError(path, lineOf("Structure"),
                           QStringLiteral("a group without table keeps no Structure"));
    }
    // The children come last, so problems of this node are reported before those in its
    // subfolders.
    CompileChildren(dir, *result, kind, state);
    return result;
}

void CompileChildren(const QString& dir, TCulvertsConstructionLibraryNode& parent, TKind kind,
                     TCompileState& state) {
    static const QRegularExpression numbered(QStringLiteral("^(\\d+)-"));
    std::vector<std::pair<qint64, QString>> children;
    // Only folders are listed; node.htf, rows.csv and other files lying beside them are not taken
    // for children.
    for (const QString& name : QDir(dir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QRegularExpressionMatch m = numbered.match(name);
        bool ok = false;
        const qint64 number = m.hasMatch() ? m.captured(1).toLongLong(&ok) : 0;
        // Also reached when the digits overflow 64 bits, because toLongLong then clears ok.
        if (!ok)
            throw ESourceError(dir + QLatin1Char('/') + name, 0,
                               QStringLiteral("a node folder's name begins with its number and \"-\""));
        // Numbers are compared by value, so 1-a and 01-b clash; their order would otherwise depend
        // on the names.
        for (const auto& [other, otherName] : children)
            if (other == number)
                throw ESourceError(dir + QLatin1Char('/') + name, 0,
                                   QStringLiteral("has the number of \"%1\"").arg(otherName));
        children.emplace_back(number, name);
    }
    // Sorted by number, not by text: 2-b comes before 10-a, where the listing by name has them the
    // other way round. Gaps between the numbers do no harm.
    std::sort(children.begin(), children.end());
    for (const auto& [number, name] : children)
        parent.AddChild(CompileNode(dir + QLatin1Char('/') + name, parent, kind, state));
}

// --------------------------------------------------------------------------------------------- dumping

QString FolderText(const QString& name) {
    QString text;
    // The folder name is only an aid for the reader, as the Name key keeps the full text, so
    // replaced or cut characters lose nothing. "Box 2/3." becomes "Box 2_3", and a name of dots
    // alone becomes "node". Equal results do not clash, because DumpChildren puts a number in
    // front.
    for (QChar c : name)
        text += (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) ? QLatin1Char('_') : c;
    text = text.left(48).trimmed();
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text.isEmpty() ? QStringLiteral("node") : text;
}

// The description of a group's table found in the Hats folder, when it describes the table.
std::optional<std::pair<TIniText, TLayout>> DescriptionOf(const QString& hatsDir, const QString& structure,
                                                          int32_t recSize) {
    // Each case that gives nothing makes DumpNode write the records as plain bytes with a
    // RecordSize, so a missing or unsuitable description does not stop the dump.
    if (!IsSafeFileName(structure))
        return std::nullopt;
    QFile file(hatsDir + QLatin1Char('/') + structure);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    TIniText ini = ParseIni(AnsiToUnicode(file.readAll()));
    const TIniSection* fields = ini.Find(QStringLiteral("Fields"));
    // The sections found are copied into node.htf, where a second [Node] heading would be merged
    // with the node's own keys.
    if (!fields || ini.Find(QStringLiteral("Node")))
        return std::nullopt;
    try {
        TLayout layout = LayoutOf(*fields, structure);
        // A description shorter than the record is accepted, and the bytes left over go to the "#"
        // column; a longer one would read past the end of the record.
        if (layout.Size > recSize)
            return std::nullopt;
        // The compiler reads the node file in UTF-8: every entry must survive as written.
        return std::make_pair(std::move(ini), std::move(layout));
    } catch (const ESourceError&) {
        return std::nullopt;
    }
}

void DumpNode(const TCulvertsConstructionLibraryNode& node, TKind kind, const QString& folder,
              const QString& hatsDir, TSourceFiles& files);

void DumpChildren(const TCulvertsConstructionLibraryNode& node, TKind kind, const QString& folder,
                  const QString& hatsDir, TSourceFiles& files) {
    const int count = node.Count();
    // At least two digits, and more when the count needs them, so that folders sorted by name
    // stand in the order of the nodes: 5 children give 01- to 05-, and 120 give 001- to 120-.
    const int width = std::max(2, int(QString::number(count).size()));
    for (int i = 0; i < count; ++i) {
        const TCulvertsConstructionLibraryNode* child = node.GetChild(i);
        // Follows the levels CompileNode accepts: everything below the root is a construction, and
        // further down the class of the child tells items from groups.
        TKind childKind = TKind::Group;
        if (kind == TKind::Root)
            childKind = TKind::Construction;
        else if (dynamic_cast<const TCulvertConstructionItem*>(child))
            childKind = TKind::Item;
        const QString name =
            QStringLiteral("%1-%2").arg(i + 1, width, 10, QLatin1Char('0')).arg(FolderText(child->GetName()));
        DumpNode(*child, childKind, folder.isEmpty() ? name : folder + QLatin1Char('/') + name, hatsDir,
                 files);
    }
}

void DumpNode(const TCulvertsConstructionLibraryNode& node, TKind kind, const QString& folder,
              const QString& hatsDir, TSourceFiles& files) {
    QString text = QStringLiteral("[Node]\n");
    // Indexed by the value of TKind, so the order must be that of the enumeration, and the words
    // must be those CompileNode knows.
    const char* kinds[] = {"root", "construction", "group", "item"};
    text += QStringLiteral("Kind=%1\n").arg(QLatin1String(kinds[int(kind)]));
    // An item gets no Guid key, since CompileNode refuses one.
    if (kind != TKind::Item)
        text += QStringLiteral("Guid=%1\n").arg(node.GetClassGUID().toString(QUuid::WithBraces).toUpper());
    text += QStringLiteral("Name=") + QuoteValue(node.GetName()) + QLatin1Char('\n');
    if (!node.GetCaption().isEmpty())
        text += QStringLiteral("Caption=") + QuoteValue(node.GetCaption()) + QLatin1Char('\n');
    const QString structure = node.GetRecordStructure();
    if (!structure.isEmpty())
        text += QStringLiteral("Structure=") + QuoteValue(structure) + QLatin1Char('\n');

    const TArray* table = kind == TKind::Group ? node.GetTable() : nullptr;
    if (table) {
        const int32_t recSize = table->RecSize();
        const auto description = DescriptionOf(hatsDir, structure, recSize);
        const TLayout* layout = description ? &description->second : nullptr;
        const int32_t fieldsSize = layout ? layout->Size : 0;
        // Left out when the fields fill the record, as the compiler then takes their size. Without
        // a description fieldsSize is 0 and the key is written, which also tells the compiler that
        // there is a table.
        if (recSize != fieldsSize)
            text += QStringLiteral("RecordSize=%1\n").arg(recSize);
        if (description) {
            for (const TIniSection& s : description->first.Sections) {
                text += QStringLiteral("\n[") + s.Name + QStringLiteral("]\n");
                for (const TIniEntry& e : s.Entries)
                    text += e.Key + QLatin1Char('=') + e.Value + QLatin1Char('\n');
            }
        }
        QStringList header = layout ? layout->Names : QStringList();
        // The same condition as in CompileRows, so the header written here is the one expected
        // there.
        if (recSize > fieldsSize)
            header << QStringLiteral("#");
        QString rows = header.join(QLatin1Char(',')) + QLatin1Char('\n');
        std::vector<uint8_t> rec(static_cast<size_t>(recSize));
        // Tells QuoteCell that an empty text would leave the whole row blank.
        const bool alone = header.size() == 1;
        for (int32_t r = 0; r < table->RowCount(); ++r) {
            table->GetRecord(r, rec.data());
            QStringList cells;
            if (layout)
                for (const TFieldDesc& f : layout->Fields)
                    cells << FieldCell(f, rec.data() + f.Offset, alone);
            if (recSize > fieldsSize)
                cells << HexCell(rec.data() + fieldsSize, recSize - fieldsSize);
            rows += cells.join(QLatin1Char(',')) + QLatin1Char('\n');
        }
        // Written for a table without rows too, holding just the header, because the compiler
        // demands the file for every group with a table.
        files[folder + QLatin1Char('/') + RowsFile] = rows.toUtf8();
    }
    files[folder + QLatin1Char('/') + NodeFile] = text.toUtf8();
    DumpChildren(node, kind, folder, hatsDir, files);
}

} // namespace

// Returns the library's bytes together with the description files, and writes nothing to disk
// itself. An empty templatesDir skips the comparison with template names; one that is given but is
// no folder is an error.
TCompiled CompileLibrary(const QString& sourceDir, const QString& templatesDir) {
    if (!QFileInfo(sourceDir).isDir())
        throw ESourceError(sourceDir, 0, QStringLiteral("is no folder"));
    TCompileState state;
    if (!templatesDir.isEmpty()) {
        if (!QFileInfo(templatesDir).isDir())
            throw ESourceError(templatesDir, 0, QStringLiteral("is no folder"));
        for (const QString& name : QDir(templatesDir).entryList(QDir::Files))
            state.Templates.insert(name.toUpper());
    }
    TAnyConstructions root;
    CompileChildren(sourceDir, root, TKind::Root, state);
    // Runs after the whole tree, when all descriptions are known, so the result does not depend on
    // which of the two groups comes first.
    for (const TCompileState::TUndescribed& u : state.Undescribed)
        if (state.Out.Hats.count(u.Structure))
            throw ESourceError(u.Path, u.Line,
                               QStringLiteral("Structure names \"%1\", the table description of another group")
                                   .arg(u.Structure));
    TMemoryIStream stream;
    root.SaveToStream(stream);
    state.Out.Library = stream.Data();
    return std::move(state.Out);
}

// The descriptions go first and the library last, so a failure in one of them leaves the library
// file as it was. Descriptions already written by then stay.
void WriteCompiled(const TCompiled& compiled, const QString& outFile, const QString& hatsDir) {
    const auto write = [](const QString& path, const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // QSaveFile writes to a temporary file and replaces the target only on commit, so an
        // interrupted write does not leave half a file in its place.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            throw Exception(QStringLiteral("%1: cannot be written (%2)").arg(path, file.errorString()));
    };
    for (const auto& [name, bytes] : compiled.Hats)
        write(hatsDir + QLatin1Char('/') + name, bytes);
    write(outFile, compiled.Library);
}

// Gives the files in memory, keyed by their path relative to the source folder, for
// WriteSourceFiles to write. The Hats folder is only read, to find the descriptions that the
// tables name.
TSourceFiles DumpLibrary(const QByteArray& library, const QString& hatsDir) {
    TAnyConstructions root;
    TMemoryIStream stream(library);
    root.LoadFromStream(stream);
    TSourceFiles files;
    DumpChildren(root, TKind::Root, QString(), hatsDir, files);
    return files;
}

// The tree is written in full to a temporary folder and then renamed, so outDir does not appear
// half filled. It must be absent or an empty folder; a file or a folder with content is refused
// and left alone.
void WriteSourceFiles(const TSourceFiles& files, const QString& outDir) {
    const QFileInfo target(outDir);
    if (target.exists() && !(target.isDir() && QDir(outDir).isEmpty()))
        throw Exception(QStringLiteral("%1: exists and is not an empty folder").arg(outDir));
    QDir().mkpath(target.absolutePath());
    // Placed beside the target, so that the last step is a rename within one parent folder and not
    // a copy from elsewhere. When an exception is thrown, its destructor removes what was written
    // so far.
    QTemporaryDir temp(target.absolutePath() + QStringLiteral("/.cclc-XXXXXX"));
    if (!temp.isValid())
        throw Exception(QStringLiteral("%1: no temporary folder beside it").arg(outDir));
    for (const auto& [path, bytes] : files) {
        const QString full = temp.path() + QLatin1Char('/') + path;
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw Exception(QStringLiteral("%1: cannot be written").arg(full));
    }
    // The empty folder has to make way, because a rename onto an existing name may fail.
    if (target.exists())
        QDir().rmdir(outDir);
    if (!QDir().rename(temp.path(), outDir))
        throw Exception(QStringLiteral("%1: cannot be made").arg(outDir));
    // The folder now stands under its final name, so the temporary object has nothing left to
    // remove. This must come after the rename: set earlier, a failed rename would leave the
    // temporary folder behind.
    temp.setAutoRemove(false);
}

} // namespace cclc
