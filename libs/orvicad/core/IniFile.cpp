/*
 * Parses INI text once into lists of sections and entries, then answers look-ups through a hash
 * index over them. The file constructor and FromBytes both decode the bytes and hand the text to
 * Parse. The index refers to the stored names by view, so those strings must stay unchanged once
 * indexed. Finding a value takes two probes: one for the section's position, and one for the key
 * paired with that position.
 */
#include "orvicad/core/IniFile.h"

#include "qfc/CodePage.h"
#include "qfc/Stream.h"

namespace {

bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The result is a view into the caller's text and must not outlive it.
QStringView TrimBlanks(QStringView text) {
    qsizetype first = 0, last = text.size();
    while (first < last && IsBlank(text[first]))
        ++first;
    while (last > first && IsBlank(text[last - 1]))
        --last;
    return text.mid(first, last - first);
}

// Marks section names in the index; no real section position can reach this value, so names and
// keys never collide.
constexpr size_t SectionNames = SIZE_MAX;

QString Decode(const QByteArray& bytes, TIniEncoding encoding) {
    if (encoding == TIniEncoding::Ansi)
        return AnsiToUnicode(bytes);
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    return QString::fromUtf8(bytes);
}

} // namespace

size_t TIniFile::TNameHash::operator()(const TNameRef& ref) const {
    // Over the case-folded code points: names equal without regard to case hash alike.
    size_t h = std::hash<size_t>()(ref.Section);
    const QStringView name = ref.Name;
    for (qsizetype i = 0; i < name.size(); ++i) {
        char32_t c = name[i].unicode();
        // A surrogate pair is folded as one code point, because its halves have no case of their
        // own. Otherwise names that compare equal could hash apart and be missed.
        if (QChar::isHighSurrogate(c) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(name[i].unicode(), name[i + 1].unicode());
            ++i;
        }
        h = h * 1000003u ^ QChar::toCaseFolded(c);
    }
    return h;
}

bool TIniFile::TNameEqual::operator()(const TNameRef& a, const TNameRef& b) const {
    return a.Section == b.Section && a.Name.compare(b.Name, Qt::CaseInsensitive) == 0;
}

TIniFile::TIniFile(const QString& fileName, TIniEncoding encoding) : FFileName(fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    QByteArray bytes(file.GetSize(), Qt::Uninitialized);
    file.ReadBuffer(bytes.data(), bytes.size());
    Parse(Decode(bytes, encoding));
}

// FileName stays empty for text read this way.
TIniFile TIniFile::FromBytes(const QByteArray& bytes, TIniEncoding encoding) {
    TIniFile ini;
    ini.Parse(Decode(bytes, encoding));
    return ini;
}

void TIniFile::Parse(const QString& text) {
    TSection* current = nullptr;
    size_t currentIndex = 0;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        const QStringView line = TrimBlanks(QStringView(text).mid(pos, end - pos));
        pos = end;
        // CR and then LF are taken as one line end. LF followed by CR counts as two, which only
        // adds an empty line that is skipped.
        if (pos < text.size() && text[pos] == u'\r')
            ++pos;
        if (pos < text.size() && text[pos] == u'\n')
            ++pos;

        if (line.isEmpty() || line.front() == u';')
            continue;
        if (line.front() == u'[') {
            // Without a bracket the end of the line stands in for it: "[Main" has size 5, so four
            // characters are taken from position 1, just as for "[Main]".
            qsizetype close = line.indexOf(u']');
            if (close < 0)
                close = line.size();
            const QString name = TrimBlanks(line.mid(1, close - 1)).toString();
            const auto it = FIndex.find(TNameRef{SectionNames, name});
            if (it == FIndex.end()) {
                currentIndex = FSections.size();
                FSections.push_back(TSection{name, {}});
                // Moving the section moves its string's data along, so the view stays valid.
                FIndex.emplace(TNameRef{SectionNames, FSections.back().Name}, currentIndex);
            } else {
                currentIndex = it->second;
            }
            // Taken anew at each section line, since adding a section may move the others and
            // leave an older pointer dangling.
            current = &FSections[currentIndex];
            continue;
        }
        if (!current)
            continue;
        // A line that begins with '=' is kept as an entry with an empty key.
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            current->Entries.push_back(TEntry{line.toString(), QString()});
        else
            current->Entries.push_back(
                TEntry{TrimBlanks(line.left(eq)).toString(), TrimBlanks(line.mid(eq + 1)).toString()});
        // The first line of a key gives its value.
        // The first line of a key gives its value; the index is made once all entries are read, since
        // the entry lists still grow and move their strings' headers now.
    }
    // The section's position is part of the index key, so the same key in two sections stays
    // apart.
    for (size_t s = 0; s < FSections.size(); ++s) {
        const std::vector<TEntry>& entries = FSections[s].Entries;
        for (size_t e = 0; e < entries.size(); ++e)
            FIndex.emplace(TNameRef{s, entries[e].Key}, e); // keeps the first entry of a key
    }
}

const TIniFile::TSection* TIniFile::FindSection(const QString& name) const {
    const auto it = FIndex.find(TNameRef{SectionNames, name});
    return it == FIndex.end() ? nullptr : &FSections[it->second];
}

const TIniFile::TEntry* TIniFile::FindEntry(const QString& section, const QString& key) const {
    const auto found = FIndex.find(TNameRef{SectionNames, section});
    if (found == FIndex.end())
        return nullptr;
    const size_t s = found->second;
    // The position found counts within this section's entries, not over the whole file.
    const auto it = FIndex.find(TNameRef{s, key});
    return it == FIndex.end() ? nullptr : &FSections[s].Entries[it->second];
}

QStringList TIniFile::ReadSections() const {
    QStringList names;
    for (const TSection& section : FSections)
        names << section.Name;
    return names;
}

// An unknown section and one without entries both give an empty list; SectionExists tells them
// apart.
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

// The default stands in only for a missing key or section: a line "Key=" gives an empty string,
// not the default.
QString TIniFile::ReadString(const QString& section, const QString& key, const QString& defaultValue) const {
    const TEntry* entry = FindEntry(section, key);
    return entry ? entry->Value : defaultValue;
}
