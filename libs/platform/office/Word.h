// A Word document built through the members the reports call (documents, page setup, sections with
// their header and footer, ranges, paragraphs, fonts, fields, tables with cells, merges, rows and
// borders) and written as a .docx file (see DocxWriter.h).
//
// Positions follow Word's counting: a paragraph takes its characters plus one for its mark, a field one
// position, a table cell its paragraphs (the last mark is the end-of-cell mark) and every table row one
// more for its end-of-row mark. Ranges taken from a paragraph, a cell, a table or a whole story stay
// attached to it, so writing into a cell costs no walk over the document; ranges made from positions
// (Document.Range, Characters.Last) are resolved when used.
#pragma once

#include "platform/office/ReportList.h"

#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace office {

// The constant values the reports pass, under Word's names.
namespace word {
constexpr int wdPaperA4 = 7;
constexpr int wdOrientPortrait = 0;
constexpr int wdOrientLandscape = 1;
constexpr int wdAlignParagraphLeft = 0;
constexpr int wdAlignParagraphCenter = 1;
constexpr int wdAlignParagraphRight = 2;
constexpr int wdAlignParagraphJustify = 3;
constexpr int wdCellAlignVerticalTop = 0;
constexpr int wdCellAlignVerticalCenter = 1;
constexpr int wdCellAlignVerticalBottom = 3;
constexpr int wdFieldNumPages = 26;
constexpr int wdFieldPage = 33;
constexpr int wdBorderTop = -1;
constexpr int wdBorderLeft = -2;
constexpr int wdBorderBottom = -3;
constexpr int wdBorderRight = -4;
constexpr int wdBorderHorizontal = -5;
constexpr int wdBorderVertical = -6;
constexpr int wdLineStyleNone = 0;
constexpr int wdLineStyleSingle = 1;
// Line widths are in eighths of a point, as the file stores them.
constexpr int wdLineWidth025pt = 2;
constexpr int wdLineWidth050pt = 4;
constexpr int wdLineWidth075pt = 6;
constexpr int wdLineWidth100pt = 8;
constexpr int wdLineWidth150pt = 12;
constexpr int wdLineWidth225pt = 18;
constexpr int wdLineWidth300pt = 24;
constexpr int wdLineWidth450pt = 36;
constexpr int wdLineWidth600pt = 48;
} // namespace word

class WordDocument;
class WordTable;

// The stored content, read by the file writer.
namespace wordmodel {

struct Inline {
    QString text;
    int field = 0; // a field of this type (one position, no text) when not 0
};

struct Font {
    std::optional<QString> name;
    std::optional<double> size; // points
};

struct ParagraphFormat {
    int alignment = word::wdAlignParagraphLeft;
    double leftIndent = 0; // points
    double firstLineIndent = 0;
    double rightIndent = 0;
};

struct Paragraph {
    std::vector<Inline> content;
    ParagraphFormat format;
    Font font;
    bool retired = false; // taken out of the document (replaced by a table, merged away)

    int Length() const; // positions, without the mark
    QString Text() const;
};

struct Border {
    int lineStyle = word::wdLineStyleSingle;
    int lineWidth = word::wdLineWidth050pt;
};

// Border slots of a table: top, left, bottom, right, inside horizontal, inside vertical; a cell uses
// the first four.
enum BorderSlot { Top = 0, Left, Bottom, Right, InsideH, InsideV };

struct Cell {
    int gridSpan = 1;
    std::vector<Paragraph*> paragraphs; // owned by the document, never empty
    int verticalAlignment = word::wdCellAlignVerticalTop;
    std::optional<Border> borders[4];
};

struct Row {
    std::vector<Cell> cells;
    bool headingFormat = false;
    bool allowBreakAcrossPages = true;
};

struct Block {
    Paragraph* paragraph = nullptr; // exactly one of the two
    WordTable* table = nullptr;
};

enum StoryId { MainStory = 0, HeaderStory = 1, FooterStory = 2 };

struct Story {
    std::vector<Block> blocks; // always ends with a paragraph
    Font baseFont;             // the font the whole story was given
};

struct PageSetup {
    int paperSize = word::wdPaperA4;
    int orientation = word::wdOrientPortrait;
    double leftMargin = 90, rightMargin = 90, topMargin = 72, bottomMargin = 72; // points
};

} // namespace wordmodel

class WordRange;
class WordCells;
class WordRows;
class WordParagraphs;

class WordParagraphFormat {
public:
    explicit WordParagraphFormat(const WordRange& range);
    WordParagraphFormat(const WordParagraphFormat&);
    ~WordParagraphFormat();
    void SetAlignment(int alignment);
    void SetLeftIndent(double points);
    void SetFirstLineIndent(double points);
    void SetRightIndent(double points);
    // The value of the range's first paragraph.
    int Alignment() const;
    double LeftIndent() const;
    double FirstLineIndent() const;
    double RightIndent() const;

private:
    std::unique_ptr<WordRange> FRange;
};

class WordFont {
public:
    explicit WordFont(const WordRange& range);
    WordFont(const WordFont&);
    ~WordFont();
    void SetName(const QString& name);
    void SetSize(double points);
    // The value of the range's first paragraph (its story's font when it has none of its own).
    QString Name() const;
    double Size() const;

private:
    std::unique_ptr<WordRange> FRange;
};

class WordTables {
public:
    explicit WordTables(WordDocument* document) : FDocument(document) {}
    // A table of NumRows x NumColumns empty cells in place of Range's paragraph (an empty paragraph or one
    // the range covers whole is replaced; otherwise the table goes before it). The document keeps a
    // paragraph after every table.
    WordTable& Add(const WordRange& range, int numRows, int numColumns);

private:
    WordDocument* FDocument;
};

class WordFields {
public:
    explicit WordFields(WordDocument* document) : FDocument(document) {}
    // A field (wdFieldPage or wdFieldNumPages) at Range: in place of the text it covers, or before a
    // paragraph mark when the range is the mark itself or collapsed.
    void Add(const WordRange& range, int type);

private:
    WordDocument* FDocument;
};

// A stretch of a story: attached to a paragraph, a cell, a table or a whole story, or given by positions.
class WordRange {
public:
    enum class Kind { Positions, Paragraph, Cell, Table, Story };

    WordRange(WordDocument* document, wordmodel::StoryId story, qint64 start, qint64 end);
    static WordRange OfParagraph(WordDocument* document, wordmodel::StoryId story, wordmodel::Paragraph* p);
    static WordRange OfCell(WordTable* table, int row, int column);
    static WordRange OfTable(WordTable* table);
    static WordRange OfStory(WordDocument* document, wordmodel::StoryId story);

    qint64 Start() const;
    qint64 End() const;
    WordDocument& Document() const { return *FDocument; }

    // The text, paragraph marks as "\r"; a field shows as nothing.
    QString Text() const;
    // Replaces the range's content with Text: a whole paragraph, cell or story keeps one paragraph with
    // the text; a stretch inside one paragraph is replaced in place.
    void SetText(const QString& text);
    // Inserts Text at the start (InsertBefore) or at the end of the content (InsertAfter: before the
    // last paragraph mark the range holds); the range grows over the inserted text.
    void InsertBefore(const QString& text);
    void InsertAfter(const QString& text);

    WordParagraphFormat ParagraphFormat() const { return WordParagraphFormat(*this); }
    WordFont Font() const { return WordFont(*this); }
    WordRange CharactersLast() const;
    WordFields Fields() const { return WordFields(FDocument); }
    // The paragraphs of a whole story (a section's, header's or footer's range).
    WordParagraphs Paragraphs() const;
    WordTables Tables() const { return WordTables(FDocument); }
    WordCells Cells() const;
    WordRows Rows() const;

    // The paragraphs the range touches, in order (with the table cell of each, when in one).
    struct Piece {
        wordmodel::Paragraph* paragraph;
        WordTable* table;
        int row, column; // 0-based, in the row's current cells
    };
    std::vector<Piece> Pieces() const;
    Kind GetKind() const { return FKind; }
    wordmodel::StoryId StoryOf() const { return FStory; }

private:
    WordRange() = default;
    void InsertAt(bool atEnd, const QString& text);

    WordDocument* FDocument = nullptr;
    wordmodel::StoryId FStory = wordmodel::MainStory;
    Kind FKind = Kind::Positions;
    qint64 FStart = 0, FEnd = 0;
    wordmodel::Paragraph* FParagraph = nullptr;
    WordTable* FTable = nullptr;
    int FRow = 0, FColumn = 0;

    friend class WordCells;
    friend class WordRows;
};

// The table cells a range touches.
class WordCells {
public:
    explicit WordCells(const WordRange& range) : FRange(range) {}
    void SetVerticalAlignment(int alignment);
    // Merges the touched cells of one row into its first one: the spans add up, the non-empty
    // paragraphs are kept in order, and the cells after it move left.
    void Merge();

private:
    WordRange FRange;
};

// The table rows a range touches.
class WordRows {
public:
    explicit WordRows(const WordRange& range) : FRange(range) {}
    // Rows repeated at the top of every page (a table's leading rows).
    void SetHeadingFormat(bool heading);
    void SetAllowBreakAcrossPages(bool allow);

private:
    WordRange FRange;
};

class WordBorder {
public:
    // A table border (Row < 0) or the border of cell (Row, Column), 0-based, in slot Slot.
    WordBorder(WordTable* table, int row, int column, int slot)
        : FTable(table), FRow(row), FColumn(column), FSlot(slot) {}
    void SetLineStyle(int style);
    void SetLineWidth(int width);
    int LineStyle() const;
    int LineWidth() const;

private:
    std::optional<wordmodel::Border>& Slot() const;
    void Store(const wordmodel::Border& border);

    WordTable* FTable;
    int FRow, FColumn, FSlot;
};

class WordBorders {
public:
    WordBorders(WordTable* table, int row, int column) : FTable(table), FRow(row), FColumn(column) {}
    // Index is wdBorderTop .. wdBorderVertical; a cell has only the first four.
    WordBorder Item(int index) const;

private:
    WordTable* FTable;
    int FRow, FColumn;
};

class WordCell {
public:
    WordCell(WordTable* table, int row, int column) : FTable(table), FRow(row), FColumn(column) {}
    WordRange Range() const { return WordRange::OfCell(FTable, FRow, FColumn); }
    WordBorders Borders() const { return WordBorders(FTable, FRow, FColumn); }
    void SetVerticalAlignment(int alignment);

private:
    WordTable* FTable;
    int FRow, FColumn;
};

class WordColumn {
public:
    WordColumn(WordTable* table, int index) : FTable(table), FIndex(index) {}
    void SetWidth(double points);
    double Width() const;

private:
    WordTable* FTable;
    int FIndex;
};

class WordColumns {
public:
    explicit WordColumns(WordTable* table) : FTable(table) {}
    WordColumn Item(int index) const; // 1-based
    int Count() const;

private:
    WordTable* FTable;
};

class WordTable {
public:
    WordTable(WordDocument* document, int numRows, int numColumns);

    WordRange Range() { return WordRange::OfTable(this); }
    WordColumns Columns() { return WordColumns(this); }
    WordRows Rows() { return WordRows(WordRange::OfTable(this)); }
    // Cell (Row, Column), 1-based, counting the row's cells after merges.
    WordCell Cell(int row, int column);
    WordBorders Borders() { return WordBorders(this, -1, -1); }

    void SetTopPadding(double points) { FPaddings[0] = Checked(points); }
    void SetLeftPadding(double points) { FPaddings[1] = Checked(points); }
    void SetBottomPadding(double points) { FPaddings[2] = Checked(points); }
    void SetRightPadding(double points) { FPaddings[3] = Checked(points); }
    void SetSpacing(double points) { FSpacing = Checked(points); }
    double TopPadding() const { return FPaddings[0]; }
    double LeftPadding() const { return FPaddings[1]; }
    double BottomPadding() const { return FPaddings[2]; }
    double RightPadding() const { return FPaddings[3]; }
    double Spacing() const { return FSpacing; }

    // Stored content.
    WordDocument& Document() const { return *FDocument; }
    std::vector<double>& ColumnWidths() { return FColumnWidths; }
    const std::vector<double>& ColumnWidths() const { return FColumnWidths; }
    std::vector<wordmodel::Row>& RowList() { return FRows; }
    const std::vector<wordmodel::Row>& RowList() const { return FRows; }
    std::optional<wordmodel::Border>* TableBorders() { return FBorders; }
    const std::optional<wordmodel::Border>* TableBorders() const { return FBorders; }
    // The cell of 0-based (Row, Column), raising the collection error when there is none.
    wordmodel::Cell& CellAt(int row, int column);
    int GridColumnOf(int row, int column) const;

private:
    static double Checked(double points);

    WordDocument* FDocument;
    std::vector<double> FColumnWidths;
    std::vector<wordmodel::Row> FRows;
    double FPaddings[4] = {0, 5.4, 0, 5.4}; // top, left, bottom, right
    double FSpacing = 0;
    std::optional<wordmodel::Border> FBorders[6];
};

class WordParagraph {
public:
    WordParagraph(WordDocument* document, wordmodel::StoryId story, wordmodel::Paragraph* paragraph)
        : FDocument(document), FStory(story), FParagraph(paragraph) {}
    WordRange Range() const { return WordRange::OfParagraph(FDocument, FStory, FParagraph); }

private:
    WordDocument* FDocument;
    wordmodel::StoryId FStory;
    wordmodel::Paragraph* FParagraph;
};

class WordParagraphs {
public:
    WordParagraphs(WordDocument* document, wordmodel::StoryId story) : FDocument(document), FStory(story) {}
    // A new empty paragraph at the end of the story.
    WordParagraph Add();
    int Count() const;
    WordParagraph Item(int index) const; // 1-based, table cells' paragraphs included

private:
    WordDocument* FDocument;
    wordmodel::StoryId FStory;
};

class WordHeaderFooter {
public:
    WordHeaderFooter(WordDocument* document, wordmodel::StoryId story) : FDocument(document), FStory(story) {}
    WordRange Range() const { return WordRange::OfStory(FDocument, FStory); }

private:
    WordDocument* FDocument;
    wordmodel::StoryId FStory;
};

class WordHeadersFooters {
public:
    WordHeadersFooters(WordDocument* document, wordmodel::StoryId story)
        : FDocument(document), FStory(story) {}
    // Item 1: the primary header or footer, the only one a report document has.
    WordHeaderFooter Item(int index) const;

private:
    WordDocument* FDocument;
    wordmodel::StoryId FStory;
};

class WordSection {
public:
    explicit WordSection(WordDocument* document) : FDocument(document) {}
    WordRange Range() const { return WordRange::OfStory(FDocument, wordmodel::MainStory); }
    WordHeadersFooters Headers() const { return WordHeadersFooters(FDocument, wordmodel::HeaderStory); }
    WordHeadersFooters Footers() const { return WordHeadersFooters(FDocument, wordmodel::FooterStory); }

private:
    WordDocument* FDocument;
};

class WordSections {
public:
    explicit WordSections(WordDocument* document) : FDocument(document) {}
    WordSection Item(int index) const; // a report document has one section
    int Count() const { return 1; }

private:
    WordDocument* FDocument;
};

class WordPageSetup {
public:
    explicit WordPageSetup(wordmodel::PageSetup* setup) : FSetup(setup) {}
    void SetPaperSize(int paperSize);
    void SetOrientation(int orientation);
    void SetLeftMargin(double points);
    void SetRightMargin(double points);
    void SetTopMargin(double points);
    void SetBottomMargin(double points);
    int PaperSize() const { return FSetup->paperSize; }
    int Orientation() const { return FSetup->orientation; }

private:
    wordmodel::PageSetup* FSetup;
};

class WordDocument {
public:
    WordDocument();
    ~WordDocument();
    WordDocument(const WordDocument&) = delete;
    WordDocument& operator=(const WordDocument&) = delete;

    WordPageSetup PageSetup() { return WordPageSetup(&FPageSetup); }
    WordSections Sections() { return WordSections(this); }
    // The main story between positions Start and End.
    WordRange Range(qint64 start, qint64 end);
    WordParagraphs Paragraphs() { return WordParagraphs(this, wordmodel::MainStory); }

    // The .docx file's bytes.
    QByteArray ToDocx() const;
    // Saves under a unique name in Folder (see SaveUnique) and returns the path.
    QString SaveUnique(const QString& folder, const QString& baseName);
    const QString& SavedPath() const { return FSavedPath; }

    // Stored content.
    const wordmodel::PageSetup& PageSetupData() const { return FPageSetup; }
    wordmodel::Story& StoryData(wordmodel::StoryId story) { return FStories[story]; }
    const wordmodel::Story& StoryData(wordmodel::StoryId story) const { return FStories[story]; }
    qint64 StoryLength(wordmodel::StoryId story) const;
    wordmodel::Paragraph* NewParagraph();
    void Retire(wordmodel::Paragraph* paragraph) { paragraph->retired = true; }
    WordTable* NewTable(int numRows, int numColumns);

private:
    wordmodel::PageSetup FPageSetup;
    wordmodel::Story FStories[3];
    std::vector<std::unique_ptr<wordmodel::Paragraph>> FParagraphs; // every paragraph ever made
    std::vector<std::unique_ptr<WordTable>> FTables;
    QString FSavedPath;
};

using WordDocuments = ReportList<WordDocument>;

// Word in place: documents made here are saved in ReportsFolder under BaseName (made unique) and opened
// with the desktop's program when the application is made visible.
class WordApplication {
public:
    explicit WordApplication(QString reportsFolder, QString baseName = QStringLiteral("Report"));
    ~WordApplication();

    WordDocuments& Documents() { return FDocuments; }
    // True saves every document not saved yet and opens it (see OpenReport); raises EOfficeError when a
    // document cannot be saved.
    void SetVisible(bool visible);
    bool Visible() const { return FVisible; }

private:
    bool FVisible = false;
    WordDocuments FDocuments;
};

} // namespace office
