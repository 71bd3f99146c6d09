#include "orvicad/core/TableDescription.h"

#include "orvicad/core/Array.h"
#include "orvicad/core/CadErrors.h"
#include "orvicad/core/IniFile.h"
#include "orvicad/core/OrvicadMessages.h"
#include "qfc/SysUtils.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString SFields = QStringLiteral("Fields");
const QString SColumns = QStringLiteral("Columns");
const QString SHorizLines = QStringLiteral("HorizLines");
const QString SVertLines = QStringLiteral("VertLines");
const QString SCaptions = QStringLiteral("Captions");
const QString SCount = QStringLiteral("Count");

QString ItemKey(int32_t index) {
    return QStringLiteral("Item") + IntToStr(index);
}

// The index of a key named as ItemKey names entries ("Item" in any case, then the index written without
// sign or leading zeros), else -1.
int32_t ItemIndex(const QString& key) {
    if (key.size() < 5 || key.size() > 14 ||
        QStringView(key).left(4).compare(QLatin1String("item"), Qt::CaseInsensitive) != 0)
        return -1;
    if (key[4] == QLatin1Char('0') && key.size() > 5)
        return -1;
    int64_t value = 0;
    for (qsizetype i = 4; i < key.size(); ++i) {
        const char16_t c = key[i].unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
        if (value > INT32_MAX)
            return -1;
    }
    return int32_t(value);
}

// Splits Entry at its first Count commas: Count items, then the rest (empty items when commas are
// missing).
QStringList SplitLeading(const QString& entry, int count) {
    QStringList parts;
    qsizetype start = 0;
    bool ended = false;
    for (int i = 0; i < count; ++i) {
        const qsizetype comma = ended ? -1 : entry.indexOf(QLatin1Char(','), start);
        if (ended) {
            parts << QString();
        } else if (comma < 0) {
            parts << entry.mid(start);
            ended = true;
        } else {
            parts << entry.mid(start, comma - start);
            start = comma + 1;
        }
    }
    parts << (ended ? QString() : entry.mid(start));
    return parts;
}

bool TryInt(const QString& text, int32_t& value) {
    return TryStrToInt(text.trimmed(), value);
}

} // namespace

// --- columns and captions

int32_t TTableColumnDesc::GridWidth() const {
    int32_t width = 12;
    return TryInt(WidthText, width) ? width : 12;
}

double TTableColumnDesc::ReportWidth() const {
    return StrToFloat(WidthText);
}

int32_t TTableColumnDesc::Info() const {
    int32_t info = 0;
    return TryInt(InfoText, info) ? info : 0;
}

TColumnStyle TTableColumnDesc::Style() const {
    // The style is compared as text: "01" or "+1" is not the pick list.
    if (StyleText == QLatin1String("1"))
        return TColumnStyle::csPickList;
    if (StyleText == QLatin1String("2"))
        return TColumnStyle::csButton;
    return TColumnStyle::csPlain;
}

bool TTableCaptionDesc::TryParse(int32_t& row, int32_t& fromCol, int32_t& toCol, QString& text) const {
    const QStringList parts = SplitLeading(Entry, 3);
    int32_t r = 0, f = 0, t = 0;
    if (!TryInt(parts[0], r) || !TryInt(parts[1], f) || !TryInt(parts[2], t))
        return false;
    row = r;
    fromCol = f;
    toCol = t;
    text = parts[3];
    return true;
}

void TTableCaptionDesc::Parse(int32_t& row, int32_t& fromCol, int32_t& toCol, QString& text) const {
    const QStringList parts = SplitLeading(Entry, 3);
    row = StrToInt(parts[0].trimmed());
    fromCol = StrToInt(parts[1].trimmed());
    toCol = StrToInt(parts[2].trimmed());
    text = parts[3];
}

// --- the description

TTableDescription::TTableDescription(const QString& fileName) : FFileName(fileName) {
    const QFileInfo info(fileName);
    if (!info.exists() || info.isDir())
        throw ECadError(orvicadmsg::FileNotFound(fileName));
    Read(TIniFile(fileName, TIniEncoding::Ansi));
}

TTableDescription::TTableDescription(const TIniFile& ini, const QString& fileName) : FFileName(fileName) {
    Read(ini);
}

int32_t TTableDescription::ReadCount(const TIniFile& ini, const QString& section) const {
    const int32_t count = StrToIntDef(ini.ReadString(section, SCount).trimmed(), 0);
    // Entries past the keys present read as empty text, so a count is only limited by what a table can
    // sensibly hold; a larger one is a damaged file, not a request for millions of empty entries.
    if (count > MaxEntries)
        throw ECadError(orvicadmsg::BadHatSection(section, FFileName));
    return std::max(count, 0);
}

QStringList TTableDescription::ReadList(const TIniFile& ini, const QString& section) const {
    const int32_t count = ReadCount(ini, section);
    // Entries past the keys present read as empty text. Rather than looking up every announced entry,
    // the keys the section holds are walked once and those named like an entry are read, so a count far
    // above the keys present costs no look-ups.
    QStringList items(count);
    if (count == 0)
        return items;
    for (const QString& key : ini.ReadSection(section)) {
        const int32_t index = ItemIndex(key);
        if (index >= 0 && index < count)
            items[index] = ini.ReadString(section, ItemKey(index));
    }
    return items;
}

void TTableDescription::Read(const TIniFile& ini) {
    // More than 255 fields is no valid record layout; refuse it before reading the entries.
    if (ReadCount(ini, SFields) > 255)
        throw ECadError(orvicadmsg::BadHatSection(SFields, FFileName));
    FFields = ReadList(ini, SFields);

    const QStringList columns = ReadList(ini, SColumns);
    FColumns.clear();
    FColumns.reserve(size_t(columns.size()));
    for (qsizetype i = 0; i < columns.size(); ++i) {
        const QStringList parts = SplitLeading(columns[i], 4);
        TTableColumnDesc column;
        column.Entry = columns[i];
        column.FieldName = parts[0].trimmed();
        column.WidthText = parts[1].trimmed();
        column.InfoText = parts[2].trimmed();
        column.StyleText = parts[3].trimmed();
        column.Caption = parts[4];
        if (column.Style() == TColumnStyle::csPickList)
            column.PickList = ReadList(ini, QStringLiteral("PickList") + IntToStr(i));
        FColumns.push_back(std::move(column));
    }

    FHorizLines = ReadList(ini, SHorizLines);

    // The grid reads the announced entries; the writers read one line per column boundary whatever the
    // count says. Both come from the same keys.
    FVertLineCount = ReadCount(ini, SVertLines);
    const int32_t items = std::max<int32_t>(FVertLineCount, int32_t(FColumns.size()) + 1);
    FVertLineItems.clear();
    for (int32_t i = 0; i < items; ++i)
        FVertLineItems << ini.ReadString(SVertLines, ItemKey(i));

    const QStringList captions = ReadList(ini, SCaptions);
    FCaptions.clear();
    for (const QString& entry : captions)
        FCaptions.push_back(TTableCaptionDesc{entry});
}

QString TTableDescription::FieldList() const {
    if (FFields.isEmpty())
        return QString();
    QString list;
    for (const QString& field : FFields) {
        if (!list.isEmpty())
            list += QLatin1Char(',');
        list += QLatin1Char('(') + field + QLatin1Char(')');
    }
    return list + QLatin1Char(';');
}

QString TTableDescription::RecStructure() const {
    const QString list = FieldList();
    int32_t size = 0;
    try {
        size = FieldListRecSize(list);
    } catch (const Exception&) {
        size = 0; // a width or decimals that is not a number
    }
    if (size <= 0)
        throw ECadError(orvicadmsg::BadHatSection(SFields, FFileName));
    return list;
}

QString TTableDescription::VertLineItem(int32_t k) const {
    return k >= 0 && k < FVertLineItems.size() ? FVertLineItems[k] : QString();
}
