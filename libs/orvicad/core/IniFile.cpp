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

// Two names are the same without regard to case exactly when their case-folded forms are equal.
QString NameKey(const QString& name) {
    return name.toCaseFolded();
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
            const QString key = NameKey(name);
            auto it = FSectionIndex.constFind(key);
            if (it == FSectionIndex.constEnd()) {
                it = FSectionIndex.insert(key, FSections.size());
                FSections.push_back(TSection{name, {}, {}});
            }
            current = &FSections[it.value()];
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
        // The first line of a key gives its value.
        const QString key = NameKey(current->Entries.back().Key);
        if (!current->KeyIndex.contains(key))
            current->KeyIndex.insert(key, current->Entries.size() - 1);
    }
}

const TIniFile::TSection* TIniFile::FindSection(const QString& name) const {
    const auto it = FSectionIndex.constFind(NameKey(name));
    return it == FSectionIndex.constEnd() ? nullptr : &FSections[it.value()];
}

const TIniFile::TEntry* TIniFile::FindEntry(const QString& section, const QString& key) const {
    const TSection* s = FindSection(section);
    if (!s)
        return nullptr;
    const auto it = s->KeyIndex.constFind(NameKey(key));
    return it == s->KeyIndex.constEnd() ? nullptr : &s->Entries[it.value()];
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
    return FindEntry(section, key) != nullptr;
}

QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const TEntry* entry = FindEntry(section, key);
    return entry ? entry->Value : defaultValue;
}
