// Table description files (".htf"): INI text in the windows-1251 code page that describes a table of
// records: the record layout, the columns, the header's lines and captions, and the pick lists of the
// grid's columns. The record grid and the report table writers read the same files through this reader,
// each taking the values its own way (the grid reads integer column widths and skips captions whose
// numbers do not parse; the writers read decimal widths and refuse such captions).
//
// Every list section has the same shape: "Count" (default 0), then one entry per key "Item%d",
// %d = 0 .. Count - 1; a missing key reads as empty text. Sections and keys are matched without regard
// to case.
//
//   [Fields]     Name,Type,Width[,Decimals]          one record field, in order
//   [Columns]    FieldName,Width,Info,Style,Caption   one column, in display order
//   [PickList%d] text                                 the pick list of column %d (Style "1" only)
//   [HorizLines] "0"/"1" per column                   one header line per row boundary (0 = top)
//   [VertLines]  "0"/"1" per header row               one header line per column boundary (0 = left)
//   [Captions]   Row,FromCol,ToCol,Text               a header text between two column boundaries
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TIniFile;

// How a column edits its field.
enum class TColumnStyle { csPickList, csButton, csPlain };

// One [Columns] entry, split at its first four commas.
struct TTableColumnDesc {
    QString Entry;     // the entry as written
    QString FieldName; // first item, blanks around it dropped
    QString WidthText; // second item, blanks around it dropped
    QString InfoText;  // third item, blanks around it dropped
    QString StyleText; // fourth item, blanks around it dropped
    QString Caption;   // everything after the fourth comma, unchanged (commas included)
    // The entries of section "PickList%d" of this column; read only for a pick-list column.
    QStringList PickList;

    // The width as the grid reads it: an integer number of characters, 12 when not a valid integer.
    int32_t GridWidth() const;
    // The width as the report writers read it: a decimal number with "." as the separator; text that
    // is not a number raises the conversion error.
    double ReportWidth() const;
    // The number handed to the grid's text events; 0 when not a valid integer.
    int32_t Info() const;
    // The text "1": pick list, "2": button, anything else ("01" included): plain edit box.
    TColumnStyle Style() const;
};

// One [Captions] entry: header row, the two column boundaries (all 0-based) and the text.
struct TTableCaptionDesc {
    QString Entry; // the entry as written

    // The grid's reading: false when Row, FromCol or ToCol is not an integer.
    bool TryParse(int32_t& row, int32_t& fromCol, int32_t& toCol, QString& text) const;
    // The writers' reading: a number that is not an integer raises the conversion error.
    void Parse(int32_t& row, int32_t& fromCol, int32_t& toCol, QString& text) const;
};

class TTableDescription {
public:
    // The most entries a list section may hold; a larger "Count" refuses the file.
    static constexpr int32_t MaxEntries = 1024;

    // Reads the file. A missing file raises ECadError "Файл не найден "<name>"", a file that cannot be
    // read EFOpenError, a section whose "Count" is above MaxEntries ECadError
    // "Некорректная секция "<section>" в файле "<name>"".
    explicit TTableDescription(const QString& fileName);
    // Reads the description from INI text already loaded; FileName names it in messages.
    TTableDescription(const TIniFile& ini, const QString& fileName);

    const QString& FileName() const { return FFileName; }

    // The [Fields] entries as written.
    const QStringList& Fields() const { return FFields; }
    // Each [Fields] entry in parentheses, joined with commas and ended by ";" (empty without entries):
    // the field list of a record array.
    QString FieldList() const;
    // FieldList when it describes a record of at least one byte; otherwise (no entries, a malformed
    // entry, a name of more than 10 characters, a type other than C and N, more than 255 fields) ECadError
    // "Некорректная секция "Fields" в файле "<name>"".
    QString RecStructure() const;

    const std::vector<TTableColumnDesc>& Columns() const { return FColumns; }
    const QStringList& HorizLines() const { return FHorizLines; }
    // The [VertLines] entries that its "Count" announces (the grid's header reads these).
    QStringList VertLines() const { return FVertLineItems.mid(0, FVertLineCount); }
    // [VertLines] "Item<K>" whatever its "Count" says: the writers read items 0 .. column count.
    // Empty text for a key that is missing or beyond the column count.
    QString VertLineItem(int32_t k) const;
    const std::vector<TTableCaptionDesc>& Captions() const { return FCaptions; }

private:
    void Read(const TIniFile& ini);
    QStringList ReadList(const TIniFile& ini, const QString& section) const;
    int32_t ReadCount(const TIniFile& ini, const QString& section) const;

    QString FFileName;
    QStringList FFields;
    std::vector<TTableColumnDesc> FColumns;
    QStringList FHorizLines;
    QStringList FVertLineItems; // items 0 .. max(Count, column count + 1) - 1
    int32_t FVertLineCount = 0;
    std::vector<TTableCaptionDesc> FCaptions;
};
