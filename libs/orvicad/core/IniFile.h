// A small reader of INI files: the code table and the table description files are INI files.
//
// The rules:
// - lines end with LF, CR LF or CR; blanks and tabs around a line, a key and a value are dropped;
// - a line that begins with ';' is a comment, an empty line is skipped;
// - "[Name]" opens a section (the name runs up to the first ']', or to the end of the line without one);
//   lines before the first section belong to no section and are ignored;
// - any other line is "key=value", split at the first '='. The value is kept whole: commas, semicolons,
//   quotes and '=' stay part of it. A line without '=' is a key with an empty value;
// - section and key names are compared without regard to case (Latin and Cyrillic alike) and keep the
//   spelling of their first appearance; a section named twice continues the first one, and a key named
//   twice in a section is listed twice while its value is the one of its first line.
// The caller chooses how the bytes are decoded: the ANSI code page (windows-1251) or UTF-8 (a leading
// UTF-8 byte-order mark is skipped).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <unordered_map>
#include <vector>

enum class TIniEncoding { Ansi, Utf8 };

class TIniFile {
public:
    // Reads the whole file. A file that cannot be opened raises EFOpenError.
    TIniFile(const QString& fileName, TIniEncoding encoding);
    // Reads INI text held in memory.
    static TIniFile FromBytes(const QByteArray& bytes, TIniEncoding encoding);

    const QString& FileName() const { return FFileName; }

    // Section names in file order.
    QStringList ReadSections() const;
    // The keys of Section in file order (empty when there is no such section).
    QStringList ReadSection(const QString& section) const;
    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& key) const;
    // The value of the first line of Key in Section, or Default when there is none.
    QString ReadString(const QString& section, const QString& key,
                       const QString& defaultValue = QString()) const;

private:
    struct TEntry {
        QString Key;
        QString Value;
    };
    struct TSection {
        QString Name;
        std::vector<TEntry> Entries;
    };

    TIniFile() = default;
    void Parse(const QString& text);
    const TSection* FindSection(const QString& name) const;
    const TEntry* FindEntry(const QString& section, const QString& key) const;

    // A name within a section (SIZE_MAX for the section names themselves), hashed and compared without
    // regard to case, so that a look-up builds no folded copy of the name.
    struct TNameRef {
        size_t Section;
        QStringView Name;
    };
    struct TNameHash {
        using is_transparent = void;
        size_t operator()(const TNameRef& ref) const;
    };
    struct TNameEqual {
        using is_transparent = void;
        bool operator()(const TNameRef& a, const TNameRef& b) const;
    };

    QString FFileName;
    std::vector<TSection> FSections;
    // Section names (Section SIZE_MAX) -> their section, and (section, key) -> the first entry of the
    // key in the section: each look-up is one hash probe instead of a pass over the file. The names
    // referred to live in FSections, whose strings are never changed after the parse.
    std::unordered_map<TNameRef, size_t, TNameHash, TNameEqual> FIndex;
};
