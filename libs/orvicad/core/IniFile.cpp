#include "orvicad/core/IniFile.h"

#include "qfc/CodePage.h"
#include "qfc/Stream.h"

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

QStringView TrimBlanks(QStringView text) {
    qsizetype first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString Decode(const QByteArray& bytes, TIniEncoding encoding) {
    if (encoding == TIniEncoding::Ansi)
        return AnsiToUnicode(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return QString::fromUtf8(bytes);
}

} // namespace

TIniFile::TIniFile(const QString& fileName, TIniEncoding encoding) : FFileName(fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    QByteArray bytes(file.GetSize(), Qt::Uninitialized);
    file.ReadBuffer(bytes.data(), bytes.size());
    Parse(Decode(bytes, encoding));
}

TIniFile TIniFile::FromBytes(const QByteArray& bytes, TIniEncoding encoding) {
    TIniFile ini;
    ini.Parse(Decode(bytes, encoding));
    return ini;
}

void TIniFile::Parse(const QString& text) {
    TSection* current = nullptr;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = TrimBlanks(QStringView(text).mid(pos, end - pos));
        pos = end;
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            qsizetype close = line.indexOf(u']');
            if (close < 0)
                close = line.size();
            const QString name = TrimBlanks(line.mid(1, close - 1)).toString();
            current = const_cast<TSection*>(FindSection(name));
            if (!current) {
                FSections.push_back(TSection{name, {}});
                current = &FSections.back();
            }
            continue;
        }
        if (!current)
            continue;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->Entries.push_back(TEntry{line.toString(), QString()});
        else
            current->Entries.push_back(
                TEntry{TrimBlanks(line.left(eq)).toString(), TrimBlanks(line.mid(eq + 1)).toString()});
    }
}

const TIniFile::TSection* TIniFile::FindSection(const QString& name) const {
    for (const TSection& section : FSections)
        if (SameName(section.Name, name))
            return &section;
    return nullptr;
}

QStringList TIniFile::ReadSections() const {
    QStringList names;
    for (const TSection& section : FSections)
        names << section.Name;
    return names;
}

QStringList TIniFile::ReadSection(const QString& section) const {
    QStringList keys;
    if (const TSection* s = FindSection(section))
        for (const TEntry& entry : s->Entries)
            keys << entry.Key;
    return keys;
}

bool TIniFile::SectionExists(const QString& section) const {
    return FindSection(section) != nullptr;
}

bool TIniFile::ValueExists(const QString& section, const QString& key) const {
    if (const TSection* s = FindSection(section))
        for (const TEntry& entry : s->Entries)
            if (SameName(entry.Key, key))
                return true;
    return false;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    if (const TSection* s = FindSection(section))
        for (const TEntry& entry : s->Entries)
            if (SameName(entry.Key, key))
                return entry.Value;
    return defaultValue;
}
