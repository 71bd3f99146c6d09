#include "platform/office/Word.h"

#include "platform/office/DocxWriter.h"
#include "platform/office/OfficeErrors.h"
#include "platform/office/OfficeFiles.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>

namespace office {

using namespace wordmodel;

namespace {

// A paragraph of a story with its place: the table cell it lies in (if any) and its first position.
struct Unit {
    Paragraph* p;
    // Null for a paragraph that stands directly in the story; row and column are then 0 and carry
    // no meaning. Inside a table both count from 0.
    WordTable* t;
    int row, column;
    qint64 start;
};

// Visits every paragraph of Story in order; F returns true to stop. Returns the story's length when
// the walk was not stopped.
template <typename F> qint64 Walk(const Story& story, F&& f) {
    // A paragraph takes its length plus one position for its mark, and each table row takes one
    // more. With "ab", a table of one row and two empty cells, then an empty paragraph, the
    // paragraphs start at 0, 3, 4 and 6; position 5 is the row mark and the story is 7 long.
    qint64 pos = 0;
    for (const Block& block : story.blocks) {
        if (block.paragraph) {
            // The length is read after the callback returns, so a callback that edits the
            // paragraph must stop the walk, or the later positions would be counted from the
            // changed text.
            if (f(Unit{block.paragraph, nullptr, 0, 0, pos}))
                return pos;
            pos += block.paragraph->Length() + 1;
            continue;
        }
        const auto& rows = block.table->RowList();
        for (int r = 0; r < int(rows.size()); ++r) {
            const auto& cells = rows[r].cells;
            for (int c = 0; c < int(cells.size()); ++c) {
                for (Paragraph* p : cells[c].paragraphs) {
                    if (f(Unit{p, block.table, r, c, pos}))
                        return pos;
                    pos += p->Length() + 1;
                }
            }
            pos += 1; // the end-of-row mark
        }
    }
    return pos;
}

// The noreturn mark lets a switch case end with this call and not fall into the next case, and
// lets callers go on as if the condition had been met.
[[noreturn]] void Unsupported(const QString& member) {
    throw EOfficeError(messages::NotSupported(member), hresult::E_NOTIMPL);
}

[[noreturn]] void BadValue(const QString& member, double value) {
    throw EOfficeError(messages::BadValue(member, QString::number(value)), hresult::E_INVALIDARG);
}

// Negative values pass, down to -1584, because an indent may reach into the margin or hang. Page
// margins, padding and column widths have stricter checks of their own.
double CheckedPoints(const QString& member, double points) {
    if (!std::isfinite(points) || std::abs(points) > 1584) // 22 inches, Word's largest page
        BadValue(member, points);
    return points;
}

// Inserts Item at position Offset (0..Length) of P.
void InsertInline(Paragraph& p, int offset, const Inline& item) {
    // A field counts as one position and cannot be split. With "ab", a field and "cd", offset 2
    // lands at the end of "ab", and offset 3 skips the field and lands at the front of "cd".
    int pos = 0;
    for (size_t i = 0; i < p.content.size(); ++i) {
        Inline& piece = p.content[i];
        const int length = piece.field ? 1 : int(piece.text.size());
        if (offset <= pos + length && !(piece.field && offset > pos)) {
            const int inside = offset - pos;
            // Text going into text joins the existing piece, so repeated insertions do not break a
            // paragraph into many small pieces.
            if (!piece.field && !item.field) {
                piece.text.insert(inside, item.text);
                return;
            }
            // A field, or text next to a field, needs a piece of its own, placed before or after
            // the piece found, or between its two halves.
            if (inside == 0) {
                p.content.insert(p.content.begin() + i, item);
            } else if (inside == length) {
                p.content.insert(p.content.begin() + i + 1, item);
            } else {
                // The tail is copied before the piece is cut, and the insertion comes last because
                // it may move the vector's elements and leave the reference to the piece dangling.
                // A field at offset 1 of "ab" gives "a", the field, "b".
                Inline tail{piece.text.mid(inside), 0};
                piece.text.truncate(inside);
                p.content.insert(p.content.begin() + i + 1, {item, tail});
            }
            return;
        }
        pos += length;
    }
    // Reached when the paragraph has no pieces or when the offset lies behind a field that ends
    // it.
    p.content.push_back(item);
}

// Removes positions [From, To) of P (To at most its length).
void RemoveSpan(Paragraph& p, int from, int to) {
    std::vector<Inline> kept;
    // Counts in the old positions: each piece adds the length it had before the cut. Removing 2 to
    // 5 from "abc", a field and "de" leaves "ab" and "e"; the field at position 3 goes too.
    int pos = 0;
    for (Inline& piece : p.content) {
        const int length = piece.field ? 1 : int(piece.text.size());
        const int a = std::clamp(from - pos, 0, length), b = std::clamp(to - pos, 0, length);
        if (piece.field) {
            if (!(a == 0 && b == 1))
                kept.push_back(piece);
        } else {
            piece.text.remove(a, b - a);
            // A piece left without text is dropped, so a paragraph emptied here has no content at
            // all, which Merge and WordTables::Add test for.
            if (!piece.text.isEmpty())
                kept.push_back(piece);
        }
        pos += length;
    }
    p.content = std::move(kept);
}

// Fields advance the position but add no text, so the result can be shorter than To minus From:
// all 9 positions of "Page ", a field and " of" give 8 characters.
QString Slice(const Paragraph& p, int from, int to) {
    QString out;
    int pos = 0;
    for (const Inline& piece : p.content) {
        const int length = piece.field ? 1 : int(piece.text.size());
        if (!piece.field) {
            const int a = std::clamp(from - pos, 0, length), b = std::clamp(to - pos, 0, length);
            out += piece.text.mid(a, b - a);
        }
        pos += length;
    }
    return out;
}

// Two unset borders are equal, while an unset one differs from any border that is set, even one
// with default values.
bool SameBorder(const std::optional<Border>& a, const std::optional<Border>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || (a->lineStyle == b->lineStyle && a->lineWidth == b->lineWidth);
}

} // namespace

// --- model -----------------------------------------------------------------------------------------

int Paragraph::Length() const {
    // The paragraph mark is not counted; code that works with story positions adds 1 for it.
    int length = 0;
    for (const Inline& piece : content)
        length += piece.field ? 1 : int(piece.text.size());
    return length;
}

QString Paragraph::Text() const {
    return Slice(*this, 0, Length());
}

// --- ranges ----------------------------------------------------------------------------------------

WordRange::WordRange(WordDocument* document, StoryId story, qint64 start, qint64 end)
    : FDocument(document), FStory(story), FKind(Kind::Positions), FStart(start), FEnd(end) {}

// Bound to the paragraph itself and not to positions, so the range stays right when text before it
// grows or shrinks.
WordRange WordRange::OfParagraph(WordDocument* document, StoryId story, Paragraph* p) {
    WordRange range;
    range.FDocument = document;
    range.FStory = story;
    range.FKind = Kind::Paragraph;
    range.FParagraph = p;
    return range;
}

// Row and column count from 0. The cell is looked up again on each use, so after a merge in the
// same row these numbers may reach another cell or none.
WordRange WordRange::OfCell(WordTable* table, int row, int column) {
    table->CellAt(row, column); // a range of a cell that does not exist is refused at once
    WordRange range;
    range.FDocument = &table->Document();
    range.FKind = Kind::Cell;
    range.FTable = table;
    range.FRow = row;
    range.FColumn = column;
    return range;
}

WordRange WordRange::OfTable(WordTable* table) {
    WordRange range;
    range.FDocument = &table->Document();
    range.FKind = Kind::Table;
    range.FTable = table;
    return range;
}

WordRange WordRange::OfStory(WordDocument* document, StoryId story) {
    WordRange range;
    range.FDocument = document;
    range.FStory = story;
    range.FKind = Kind::Story;
    return range;
}

// Resolves the range to its paragraphs in document order, each with its table cell if it has one.
// The list is built from the current state, so it should be used at once and not kept across
// changes to the structure. It is never empty: a range that reaches no paragraph raises an error.
std::vector<WordRange::Piece> WordRange::Pieces() const {
    std::vector<Piece> pieces;
    const Story& story = FDocument->StoryData(FStory);
    switch (FKind) {
    case Kind::Paragraph:
        if (FParagraph->retired)
            throw EOfficeError(messages::NotSupported(QStringLiteral("A range of a removed paragraph")),
                               hresult::E_FAIL);
        // The paragraph is known already; the walk finds out whether it lies in a table cell, and
        // in which one.
        Walk(story, [&](const Unit& u) {
            if (u.p != FParagraph)
                return false;
            pieces.push_back({u.p, u.t, u.row, u.column});
            return true;
        });
        break;
    case Kind::Cell:
        for (Paragraph* p : FTable->CellAt(FRow, FColumn).paragraphs)
            pieces.push_back({p, FTable, FRow, FColumn});
        break;
    case Kind::Table: {
        const auto& rows = FTable->RowList();
        for (int r = 0; r < int(rows.size()); ++r)
            for (int c = 0; c < int(rows[r].cells.size()); ++c)
                for (Paragraph* p : rows[r].cells[c].paragraphs)
                    pieces.push_back({p, FTable, r, c});
        break;
    }
    case Kind::Story:
        Walk(story, [&](const Unit& u) {
            pieces.push_back({u.p, u.t, u.row, u.column});
            return false;
        });
        break;
    case Kind::Positions: {
        // An empty range is treated as one position wide, so it still selects the paragraph it
        // stands in. With "abc" at 0 and a next paragraph at 4, the range 4..4 selects the second
        // paragraph only.
        const qint64 end = std::max(FEnd, FStart + 1);
        Walk(story, [&](const Unit& u) {
            if (u.start >= end)
                return true;
            // The paragraph's mark belongs to it, so a range that covers only the mark selects the
            // paragraph. A range that covers only an end-of-row mark selects nothing and ends in
            // the error below.
            if (u.start + u.p->Length() + 1 > FStart)
                pieces.push_back({u.p, u.t, u.row, u.column});
            return false;
        });
        break;
    }
    }
    if (pieces.empty())
        throw EOfficeError(messages::BadRange(FStart, FEnd), hresult::E_INVALIDARG);
    return pieces;
}

// For a paragraph, cell or table the start is counted afresh from the top of the story, so each
// call costs a walk up to that place.
qint64 WordRange::Start() const {
    if (FKind == Kind::Positions)
        return FStart;
    if (FKind == Kind::Story)
        return 0;
    const std::vector<Piece> pieces = Pieces();
    qint64 start = 0;
    Walk(FDocument->StoryData(FStory), [&](const Unit& u) {
        start = u.start;
        return u.p == pieces.front().paragraph;
    });
    return start;
}

qint64 WordRange::End() const {
    if (FKind == Kind::Positions)
        return FEnd;
    if (FKind == Kind::Story)
        return FDocument->StoryLength(FStory);
    const std::vector<Piece> pieces = Pieces();
    qint64 end = 0;
    Walk(FDocument->StoryData(FStory), [&](const Unit& u) {
        // The end lies behind the mark of the last paragraph, so End of one paragraph equals Start
        // of the next one in the same cell or in the body.
        end = u.start + u.p->Length() + 1;
        return u.p == pieces.back().paragraph;
    });
    return FKind == Kind::Table ? end + 1 : end; // a table ends after its last end-of-row mark
}

// Each paragraph mark reads as a carriage return; fields and end-of-row marks add nothing, so the
// text may be shorter than End minus Start.
QString WordRange::Text() const {
    QString text;
    if (FKind != Kind::Positions) {
        for (const Piece& piece : Pieces())
            text += piece.paragraph->Text() + QLatin1Char('\r');
        return text;
    }
    // Position ranges do not go through Pieces here, so an empty range gives an empty string and
    // not an error or a whole paragraph.
    Walk(FDocument->StoryData(FStory), [&](const Unit& u) {
        if (u.start >= FEnd)
            return true;
        const qint64 length = u.p->Length();
        if (u.start + length + 1 > FStart) {
            text += Slice(*u.p, int(std::max<qint64>(FStart - u.start, 0)),
                          int(std::min(FEnd - u.start, length)));
            // The mark is part of the text only when the range reaches past the last character:
            // with "abc" at 0, 0..3 gives "abc" and 0..4 gives "abc" with a carriage return.
            if (FEnd > u.start + length)
                text += QLatin1Char('\r');
        }
        return false;
    });
    return text;
}

// Replaces the content but keeps the format and font of the paragraph that stays. The text goes in
// as one piece and is not split into paragraphs.
void WordRange::SetText(const QString& text) {
    switch (FKind) {
    case Kind::Paragraph:
        // Called for its checks alone: it raises if the paragraph has been retired or can no
        // longer be found in the story.
        Pieces();
        FParagraph->content = {Inline{text, 0}};
        return;
    case Kind::Cell: {
        // A cell must keep at least one paragraph, so the first one is reused and the others are
        // retired before the list is cut to one.
        Cell& cell = FTable->CellAt(FRow, FColumn);
        for (size_t i = 1; i < cell.paragraphs.size(); ++i)
            FDocument->Retire(cell.paragraphs[i]);
        cell.paragraphs.resize(1);
        cell.paragraphs[0]->content = {Inline{text, 0}};
        return;
    }
    case Kind::Story: {
        Story& story = FDocument->StoryData(FStory);
        // Null when the story begins with a table; then every old paragraph is retired and a new
        // one takes the text. Tables leave the story along with the old blocks.
        Paragraph* kept = story.blocks.front().paragraph;
        Walk(story, [&](const Unit& u) {
            if (u.p != kept)
                FDocument->Retire(u.p);
            return false;
        });
        if (!kept)
            kept = FDocument->NewParagraph();
        kept->content = {Inline{text, 0}};
        story.blocks = {Block{kept, nullptr}};
        return;
    }
    case Kind::Table:
        Unsupported(QStringLiteral("Setting the text of a table"));
    case Kind::Positions:
        break;
    }
    const std::vector<Piece> pieces = Pieces();
    if (pieces.size() != 1)
        Unsupported(QStringLiteral("Setting the text of several paragraphs"));
    qint64 start = 0;
    Walk(FDocument->StoryData(FStory), [&](const Unit& u) {
        start = u.start;
        return u.p == pieces.front().paragraph;
    });
    Paragraph& p = *pieces.front().paragraph;
    const int from = int(std::max<qint64>(FStart - start, 0));
    // Stops before the paragraph mark, so replacing text never joins two paragraphs. With "abc" at
    // 10 and the range 11..14, characters 1 to 3 are replaced and the mark stays.
    const int to = int(std::min<qint64>(FEnd - start, p.Length()));
    RemoveSpan(p, from, to);
    InsertInline(p, from, Inline{text, 0});
    // The range now covers just the new text, so a second SetText replaces what the first one
    // wrote.
    FEnd = FStart + text.size();
}

void WordRange::InsertBefore(const QString& text) {
    InsertAt(false, text);
}
void WordRange::InsertAfter(const QString& text) {
    InsertAt(true, text);
}

void WordRange::InsertAt(bool atEnd, const QString& text) {
    if (text.isEmpty())
        return;
    const Inline item{text, 0};
    switch (FKind) {
    case Kind::Paragraph:
    case Kind::Cell: {
        const std::vector<Piece> pieces = Pieces();
        Paragraph& p = atEnd ? *pieces.back().paragraph : *pieces.front().paragraph;
        InsertInline(p, atEnd ? p.Length() : 0, item);
        return;
    }
    case Kind::Story: {
        Story& story = FDocument->StoryData(FStory);
        // Text needs a paragraph to go into, so a story that begins with a table gets a new one in
        // front. No such step is needed at the end, since WordTables::Add keeps a paragraph after
        // each table.
        if (!atEnd && story.blocks.front().table) {
            Paragraph* p = FDocument->NewParagraph();
            story.blocks.insert(story.blocks.begin(), Block{p, nullptr});
        }
        Paragraph& p = atEnd ? *story.blocks.back().paragraph : *story.blocks.front().paragraph;
        InsertInline(p, atEnd ? p.Length() : 0, item);
        return;
    }
    case Kind::Table:
        Unsupported(QStringLiteral("Inserting text beside a table"));
    case Kind::Positions:
        break;
    }
    // A position range inserts into the paragraph that holds its first position, or the paragraph whose
    // content or mark ends it.
    const qint64 pos = atEnd && FEnd > FStart ? FEnd - 1 : (atEnd ? FEnd : FStart);
    bool done = false;
    Walk(FDocument->StoryData(FStory), [&](const Unit& u) {
        const qint64 length = u.p->Length();
        // Leaves the walk as soon as a paragraph starts behind the position, for then the position
        // was an end-of-row mark and done stays false.
        if (pos < u.start || pos > u.start + length)
            return pos < u.start;
        // When appending, the paragraph is chosen by the last position covered, not by the end,
        // which may belong to the next paragraph. With "abc" at 0 and the range 0..4, position 3
        // is looked up and the text goes in at offset 3, before the mark; 0..2 inserts at offset
        // 2.
        const qint64 offset = atEnd ? std::min(FEnd - u.start, length) : pos - u.start;
        InsertInline(*u.p, int(offset), item);
        done = true;
        return true;
    });
    if (!done)
        Unsupported(QStringLiteral("Inserting text at the end of a table row"));
    // Right for both directions: text put in at the start also lies inside the range, so the start
    // stays and the end moves.
    FEnd += text.size();
}

// Usually the closing paragraph mark, and for a whole table its last end-of-row mark. The result
// is a position range, which later edits before it do not move.
WordRange WordRange::CharactersLast() const {
    const qint64 end = End();
    return WordRange(FDocument, FStory, std::max<qint64>(end - 1, 0), end);
}

WordParagraphs WordRange::Paragraphs() const {
    if (FKind != Kind::Story)
        Unsupported(QStringLiteral("Paragraphs of a part of a story"));
    return WordParagraphs(FDocument, FStory);
}

WordCells WordRange::Cells() const {
    return WordCells(*this);
}
WordRows WordRange::Rows() const {
    return WordRows(*this);
}

// --- paragraph format and font -----------------------------------------------------------------------

WordParagraphFormat::WordParagraphFormat(const WordRange& range)
    : FRange(std::make_unique<WordRange>(range)) {}
// The copy gets a range of its own, since the pointer is not shared between objects.
WordParagraphFormat::WordParagraphFormat(const WordParagraphFormat& other)
    : FRange(std::make_unique<WordRange>(*other.FRange)) {}
WordParagraphFormat::~WordParagraphFormat() = default;

void WordParagraphFormat::SetAlignment(int alignment) {
    if (alignment < word::wdAlignParagraphLeft || alignment > word::wdAlignParagraphJustify)
        BadValue(QStringLiteral("ParagraphFormat.Alignment"), alignment);
    // The value is checked before the first paragraph is touched, so a refused value changes
    // nothing. The other setters here keep the same order.
    for (const auto& piece : FRange->Pieces())
        piece.paragraph->format.alignment = alignment;
}

void WordParagraphFormat::SetLeftIndent(double points) {
    CheckedPoints(QStringLiteral("ParagraphFormat.LeftIndent"), points);
    for (const auto& piece : FRange->Pieces())
        piece.paragraph->format.leftIndent = points;
}

void WordParagraphFormat::SetFirstLineIndent(double points) {
    CheckedPoints(QStringLiteral("ParagraphFormat.FirstLineIndent"), points);
    for (const auto& piece : FRange->Pieces())
        piece.paragraph->format.firstLineIndent = points;
}

void WordParagraphFormat::SetRightIndent(double points) {
    CheckedPoints(QStringLiteral("ParagraphFormat.RightIndent"), points);
    for (const auto& piece : FRange->Pieces())
        piece.paragraph->format.rightIndent = points;
}

// The getters answer for the first paragraph of the range and do not tell whether the others
// differ.
int WordParagraphFormat::Alignment() const {
    return FRange->Pieces().front().paragraph->format.alignment;
}
double WordParagraphFormat::LeftIndent() const {
    return FRange->Pieces().front().paragraph->format.leftIndent;
}
double WordParagraphFormat::FirstLineIndent() const {
    return FRange->Pieces().front().paragraph->format.firstLineIndent;
}
double WordParagraphFormat::RightIndent() const {
    return FRange->Pieces().front().paragraph->format.rightIndent;
}

WordFont::WordFont(const WordRange& range) : FRange(std::make_unique<WordRange>(range)) {}
WordFont::WordFont(const WordFont& other) : FRange(std::make_unique<WordRange>(*other.FRange)) {}
WordFont::~WordFont() = default;

void WordFont::SetName(const QString& name) {
    if (name.trimmed().isEmpty() || name.size() > 31)
        throw EOfficeError(messages::BadValue(QStringLiteral("Font.Name"), name), hresult::E_INVALIDARG);
    // Resolved before anything is stored, so a range that no longer exists raises without changing
    // the base font.
    const auto pieces = FRange->Pieces();
    if (FRange->GetKind() == WordRange::Kind::Story) {
        // The whole story's font: paragraphs added later take it too.
        FRange->Document().StoryData(FRange->StoryOf()).baseFont.name = name;
        // A paragraph's own name wins over the story's, so it has to be cleared or the new base
        // font would not show there.
        for (const auto& piece : pieces)
            piece.paragraph->font.name.reset();
        return;
    }
    for (const auto& piece : pieces)
        piece.paragraph->font.name = name;
}

void WordFont::SetSize(double points) {
    if (!std::isfinite(points) || points < 1 || points > 1638)
        BadValue(QStringLiteral("Font.Size"), points);
    const auto pieces = FRange->Pieces();
    if (FRange->GetKind() == WordRange::Kind::Story) {
        FRange->Document().StoryData(FRange->StoryOf()).baseFont.size = points;
        for (const auto& piece : pieces)
            piece.paragraph->font.size.reset();
        return;
    }
    for (const auto& piece : pieces)
        piece.paragraph->font.size = points;
}

QString WordFont::Name() const {
    // The paragraph's own font comes first, then the story's base font, then the writer's default.
    // Size follows the same order.
    const Paragraph* p = FRange->Pieces().front().paragraph;
    const Font& base = FRange->Document().StoryData(FRange->StoryOf()).baseFont;
    return p->font.name.value_or(base.name.value_or(docx::DefaultFontName()));
}

double WordFont::Size() const {
    const Paragraph* p = FRange->Pieces().front().paragraph;
    const Font& base = FRange->Document().StoryData(FRange->StoryOf()).baseFont;
    return p->font.size.value_or(base.size.value_or(docx::DefaultFontSize()));
}

// --- cells and rows --------------------------------------------------------------------------------

namespace {

struct CellRef {
    WordTable* t;
    int row, column;
    // Serves only to find duplicates in the set; the pointer order means nothing, which is why
    // TouchedCells returns the cells from a separate vector.
    bool operator<(const CellRef& o) const {
        return std::tie(t, row, column) < std::tie(o.t, o.row, o.column);
    }
};

// Lists each cell of the range once, in document order, though a cell with three paragraphs comes
// up in three pieces. Paragraphs outside tables are skipped, and it raises if nothing else
// remains.
std::vector<CellRef> TouchedCells(const WordRange& range) {
    std::vector<CellRef> cells;
    std::set<CellRef> seen;
    for (const auto& piece : range.Pieces()) {
        if (!piece.table)
            continue;
        const CellRef ref{piece.table, piece.row, piece.column};
        if (seen.insert(ref).second)
            cells.push_back(ref);
    }
    if (cells.empty())
        throw EOfficeError(messages::NotInTable(), hresult::E_FAIL);
    return cells;
}

} // namespace

void WordCells::SetVerticalAlignment(int alignment) {
    // The three values are compared one by one because Word's constants leave a gap between centre
    // and bottom.
    if (alignment != word::wdCellAlignVerticalTop && alignment != word::wdCellAlignVerticalCenter &&
        alignment != word::wdCellAlignVerticalBottom)
        BadValue(QStringLiteral("Cells.VerticalAlignment"), alignment);
    for (const CellRef& ref : TouchedCells(FRange))
        ref.t->CellAt(ref.row, ref.column).verticalAlignment = alignment;
}

// Joins the touched cells of one row into the first of them. All checks come before the first
// change, and a single cell is left as it is.
void WordCells::Merge() {
    const std::vector<CellRef> cells = TouchedCells(FRange);
    for (const CellRef& ref : cells)
        if (ref.t != cells.front().t || ref.row != cells.front().row)
            throw EOfficeError(messages::MergeAcrossRows(), hresult::E_FAIL);
    if (cells.size() < 2)
        return;
    WordTable* table = cells.front().t;
    auto& row = table->RowList()[cells.front().row].cells;
    const int first = cells.front().column, last = cells.back().column;
    // A copy, so the row's own first cell keeps its paragraph list until the end; the case of all
    // cells being empty depends on that.
    Cell merged = row[first];
    merged.paragraphs.clear();
    for (int c = first; c <= last; ++c) {
        const Cell& cell = row[c];
        // The merged cell covers the grid columns of all its parts: spans 1 and 2 give 3. The
        // table's column widths stay as they are.
        if (c > first)
            merged.gridSpan += cell.gridSpan;
        // Empty paragraphs are dropped so that merging blank cells adds no blank lines; paragraphs
        // with content follow each other from left to right.
        for (Paragraph* p : cell.paragraphs) {
            if (p->content.empty())
                table->Document().Retire(p);
            else
                merged.paragraphs.push_back(p);
        }
        // The merged cell has one top and one bottom edge, so a border stays only if all the cells
        // agree on it. Once cleared it stays cleared, whatever the later cells hold.
        for (int side : {Top, Bottom})
            if (!SameBorder(merged.borders[side], cell.borders[side]))
                merged.borders[side].reset();
    }
    // The left border came with the copy of the first cell; the right one must come from the last
    // cell, which now forms that edge.
    merged.borders[Right] = row[last].borders[Right];
    // All the cells were empty. A cell needs a paragraph, so the first one, retired in the loop
    // above, is brought back with its format.
    if (merged.paragraphs.empty()) {
        Paragraph* p = row[first].paragraphs.front();
        p->retired = false;
        merged.paragraphs.push_back(p);
    }
    // Cells further right move down in the list: merging cells 1 to 3 of five leaves three, and
    // the old cell 4 becomes cell 2 (counted from 0).
    row[first] = std::move(merged);
    row.erase(row.begin() + first + 1, row.begin() + last + 1);
}

void WordRows::SetHeadingFormat(bool heading) {
    // A whole table sets its rows directly, without listing every cell first. Other ranges change
    // each row they touch, possibly several times with the same value.
    if (FRange.GetKind() == WordRange::Kind::Table) {
        for (auto& row : FRange.FTable->RowList())
            row.headingFormat = heading;
        return;
    }
    for (const CellRef& ref : TouchedCells(FRange))
        ref.t->RowList()[ref.row].headingFormat = heading;
}

void WordRows::SetAllowBreakAcrossPages(bool allow) {
    if (FRange.GetKind() == WordRange::Kind::Table) {
        for (auto& row : FRange.FTable->RowList())
            row.allowBreakAcrossPages = allow;
        return;
    }
    for (const CellRef& ref : TouchedCells(FRange))
        ref.t->RowList()[ref.row].allowBreakAcrossPages = allow;
}

// --- borders ---------------------------------------------------------------------------------------

std::optional<Border>& WordBorder::Slot() const {
    // A negative row stands for the borders of the table as a whole.
    if (FRow < 0)
        return FTable->TableBorders()[FSlot];
    return FTable->CellAt(FRow, FColumn).borders[FSlot];
}

void WordBorder::Store(const Border& border) {
    Slot() = border;
    if (FRow < 0)
        return;
    // One edge between two cells: the neighbour's side of it changes with this one, or the file would
    // still draw a removed line from the other cell.
    auto& rows = FTable->RowList();
    // Rows may hold merged cells, so neighbours above and below are matched by grid columns, not
    // by cell index. A cell at grid column 1 with span 2 covers 1 and 2 (g0 = 1, g1 = 3) and meets
    // the single cells at 1 and 2, but not those at 0 and 3.
    const int g0 = FTable->GridColumnOf(FRow, FColumn);
    const int g1 = g0 + rows[FRow].cells[FColumn].gridSpan;
    auto overlapping = [&](int row, int side) {
        if (row < 0 || row >= int(rows.size()))
            return;
        // The span must be added before the index moves on. A wider neighbour that only partly
        // overlaps has its whole side changed, since a cell holds one border per side.
        for (int c = 0, g = 0; c < int(rows[row].cells.size()); g += rows[row].cells[c].gridSpan, ++c)
            if (g < g1 && g + rows[row].cells[c].gridSpan > g0)
                rows[row].cells[c].borders[side] = border;
    };
    switch (FSlot) {
    case Top:
        overlapping(FRow - 1, Bottom);
        break;
    case Bottom:
        overlapping(FRow + 1, Top);
        break;
    case Left:
        if (FColumn > 0)
            rows[FRow].cells[FColumn - 1].borders[Right] = border;
        break;
    case Right:
        if (FColumn + 1 < int(rows[FRow].cells.size()))
            rows[FRow].cells[FColumn + 1].borders[Left] = border;
        break;
    }
}

void WordBorder::SetLineStyle(int style) {
    if (style != word::wdLineStyleNone && style != word::wdLineStyleSingle)
        BadValue(QStringLiteral("Border.LineStyle"), style);
    // Starts from the stored border, so the width survives a change of style; an unset one starts
    // from the default values.
    Border border = Slot().value_or(Border{});
    border.lineStyle = style;
    Store(border);
}

void WordBorder::SetLineWidth(int width) {
    // Widths are in eighths of a point, as in Word's line width constants, so 4 is half a point
    // and 12 is one and a half. Other widths are refused, not rounded.
    static const int widths[] = {2, 4, 6, 8, 12, 18, 24, 36, 48};
    if (std::find(std::begin(widths), std::end(widths), width) == std::end(widths))
        BadValue(QStringLiteral("Border.LineWidth"), width);
    Border border = Slot().value_or(Border{});
    border.lineWidth = width;
    if (border.lineStyle == word::wdLineStyleNone)
        border.lineStyle = word::wdLineStyleSingle; // a width shows the line
    Store(border);
}

int WordBorder::LineStyle() const {
    // An unset border reads as the default one; for a cell, the table's own borders are not
    // consulted.
    return Slot().value_or(Border{}).lineStyle;
}
int WordBorder::LineWidth() const {
    return Slot().value_or(Border{}).lineWidth;
}

WordBorder WordBorders::Item(int index) const {
    const int slot = -index - 1; // wdBorderTop (-1) .. wdBorderVertical (-6)
    // A table also has the inner horizontal and vertical borders; a cell has only its four edges,
    // so -5 and -6 are refused there.
    const int slotCount = FRow < 0 ? 6 : 4;
    if (slot < 0 || slot >= slotCount)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Borders"), index), hresult::DISP_E_BADINDEX);
    return WordBorder(FTable, FRow, FColumn, slot);
}

void WordCell::SetVerticalAlignment(int alignment) {
    // Goes through the range's cells so that the check of the value stays in one place.
    WordCells(Range()).SetVerticalAlignment(alignment);
}

// --- tables ----------------------------------------------------------------------------------------

WordTable::WordTable(WordDocument* document, int numRows, int numColumns) : FDocument(document) {
    // The page setup is read once, here: changing the orientation or margins later does not resize
    // the columns, so the page should be set up before tables are added.
    const PageSetup& setup = document->PageSetupData();
    const double pageWidth = setup.orientation == word::wdOrientLandscape ? 841.9 : 595.3;
    // In points on A4, and never below one inch, so wide margins cannot give zero or negative
    // columns. Portrait with margins of 72 leaves 451.3, or about 150.4 for each of three columns.
    const double textWidth = std::max(pageWidth - setup.leftMargin - setup.rightMargin, 72.0);
    FColumnWidths.assign(numColumns, textWidth / numColumns);
    FRows.resize(numRows);
    for (Row& row : FRows) {
        row.cells.resize(numColumns);
        for (wordmodel::Cell& cell : row.cells)
            cell.paragraphs.push_back(document->NewParagraph());
    }
}

double WordTable::Checked(double points) {
    if (!std::isfinite(points) || points < 0 || points > 1584)
        BadValue(QStringLiteral("Table padding"), points);
    return points;
}

wordmodel::Cell& WordTable::CellAt(int row, int column) {
    // Row and column count from 0 here, but the error names them from 1, as the caller of Cell
    // gave them.
    if (row < 0 || row >= int(FRows.size()))
        throw EOfficeError(messages::BadIndex(QStringLiteral("Rows"), row + 1), hresult::DISP_E_BADINDEX);
    auto& cells = FRows[row].cells;
    // The limit is the row's own cell count, since merges can leave rows of different lengths.
    if (column < 0 || column >= int(cells.size()))
        throw EOfficeError(messages::BadIndex(QStringLiteral("Cells"), column + 1), hresult::DISP_E_BADINDEX);
    return cells[column];
}

int WordTable::GridColumnOf(int row, int column) const {
    // Differs from the cell index once a cell to the left has been merged: after joining the first
    // two cells, cell 1 begins at grid column 2.
    int grid = 0;
    for (int c = 0; c < column; ++c)
        grid += FRows[row].cells[c].gridSpan;
    return grid;
}

WordCell WordTable::Cell(int row, int column) {
    // Called only for its check, so a bad index is reported here and not at the first use of the
    // cell.
    CellAt(row - 1, column - 1);
    return WordCell(this, row - 1, column - 1);
}

void WordColumn::SetWidth(double points) {
    if (!std::isfinite(points) || points <= 0 || points > 1584)
        BadValue(QStringLiteral("Column.Width"), points);
    // The index is a grid column. Merging cells changes neither the widths nor the number of
    // columns.
    FTable->ColumnWidths()[FIndex] = points;
}

double WordColumn::Width() const {
    return FTable->ColumnWidths()[FIndex];
}

WordColumn WordColumns::Item(int index) const {
    if (index < 1 || index > Count())
        throw EOfficeError(messages::BadIndex(QStringLiteral("Columns"), index), hresult::DISP_E_BADINDEX);
    return WordColumn(FTable, index - 1);
}

int WordColumns::Count() const {
    return int(FTable->ColumnWidths().size());
}

WordTable& WordTables::Add(const WordRange& range, int numRows, int numColumns) {
    if (numRows < 1 || numRows > 1000000)
        BadValue(QStringLiteral("Tables.Add NumRows"), numRows);
    if (numColumns < 1 || numColumns > 63)
        BadValue(QStringLiteral("Tables.Add NumColumns"), numColumns);
    if (range.StoryOf() != MainStory)
        Unsupported(QStringLiteral("A table outside the document body"));
    const auto pieces = range.Pieces();
    if (pieces.empty() || pieces.front().table)
        Unsupported(QStringLiteral("A table inside a table"));
    Paragraph* p = pieces.front().paragraph;
    // Decides whether the table replaces the paragraph or goes in front of it. It replaces an
    // empty paragraph, a paragraph range, or text that a position range covers in full, with or
    // without the mark. With "abc" at 10, 10..13 replaces it, while 11..13 puts the table before
    // it.
    bool whole = p->content.empty() || range.GetKind() == WordRange::Kind::Paragraph;
    if (!whole && range.GetKind() == WordRange::Kind::Positions) {
        const qint64 start = WordRange::OfParagraph(FDocument, MainStory, p).Start();
        whole = range.Start() <= start && range.End() >= start + p->Length();
    }
    Story& story = FDocument->StoryData(MainStory);
    // Always found, since a paragraph outside any table is a block of its own. The iterator stays
    // valid over NewTable, which adds to the document's stores but not to the story's blocks.
    auto at = std::find_if(story.blocks.begin(), story.blocks.end(),
                           [&](const Block& b) { return b.paragraph == p; });
    WordTable* table = FDocument->NewTable(numRows, numColumns);
    if (whole) {
        FDocument->Retire(p);
        // A block holds either a paragraph or a table, and Walk tests the paragraph first, so the
        // pointer must be cleared or the table would not be seen.
        at->paragraph = nullptr;
        at->table = table;
    } else {
        at = story.blocks.insert(at, Block{nullptr, table});
    }
    // Word keeps a paragraph after every table.
    auto next = std::next(at);
    // When the table went in front of the paragraph, that paragraph already follows it. Otherwise
    // one is added at the end of the body or between two tables; InsertAt counts on the body
    // ending with a paragraph.
    if (next == story.blocks.end() || next->table)
        story.blocks.insert(next, Block{FDocument->NewParagraph(), nullptr});
    return *table;
}

// --- fields ----------------------------------------------------------------------------------------

void WordFields::Add(const WordRange& range, int type) {
    if (type != word::wdFieldPage && type != word::wdFieldNumPages)
        BadValue(QStringLiteral("Fields.Add Type"), type);
    // Both ends are taken before the edit, as Start and End count from the current text. The range
    // passed in is not adjusted afterwards.
    const qint64 start = range.Start(), end = range.End();
    const Story& story = FDocument->StoryData(range.StoryOf());
    bool done = false;
    Walk(story, [&](const Unit& u) {
        const qint64 length = u.p->Length();
        if (start < u.start || start > u.start + length)
            return start < u.start;
        const int from = int(start - u.start);
        // Only text in the first paragraph is replaced; whatever a longer range covers behind it
        // stays.
        const int to = int(std::min(end - u.start, length));
        if (to > from)
            RemoveSpan(*u.p, from, to); // the field takes the place of the text it covers
        // The offset still holds after the removal, because the text was cut from that offset
        // onwards.
        InsertInline(*u.p, from, Inline{QString(), type});
        done = true;
        return true;
    });
    if (!done)
        Unsupported(QStringLiteral("A field at the end of a table row"));
}

// --- paragraphs, sections, page setup --------------------------------------------------------------

WordParagraph WordParagraphs::Add() {
    Paragraph* p = FDocument->NewParagraph();
    FDocument->StoryData(FStory).blocks.push_back(Block{p, nullptr});
    return WordParagraph(FDocument, FStory, p);
}

int WordParagraphs::Count() const {
    int count = 0;
    // Paragraphs inside table cells are counted too, and Item numbers them in the same order.
    Walk(FDocument->StoryData(FStory), [&](const Unit&) {
        ++count;
        return false;
    });
    return count;
}

WordParagraph WordParagraphs::Item(int index) const {
    Paragraph* found = nullptr;
    int n = 0;
    Walk(FDocument->StoryData(FStory), [&](const Unit& u) {
        // Counts from 1, so 0 or a negative index matches nothing and raises after a full walk.
        // Each call starts from the top, which makes a loop over all the items slow in a long
        // document.
        if (++n == index)
            found = u.p;
        return found != nullptr;
    });
    if (!found)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Paragraphs"), index), hresult::DISP_E_BADINDEX);
    return WordParagraph(FDocument, FStory, found);
}

WordHeaderFooter WordHeadersFooters::Item(int index) const {
    // Only the primary header and footer exist; first-page and even-page ones are refused.
    if (index != 1)
        throw EOfficeError(
            messages::BadIndex(FStory == HeaderStory ? QStringLiteral("Headers") : QStringLiteral("Footers"),
                               index),
            hresult::DISP_E_BADINDEX);
    return WordHeaderFooter(FDocument, FStory);
}

WordSection WordSections::Item(int index) const {
    if (index != 1)
        throw EOfficeError(messages::BadIndex(QStringLiteral("Sections"), index), hresult::DISP_E_BADINDEX);
    return WordSection(FDocument);
}

void WordPageSetup::SetPaperSize(int paperSize) {
    // A4 is the only size taken, and the WordTable constructor relies on it for its page widths.
    if (paperSize != word::wdPaperA4)
        BadValue(QStringLiteral("PageSetup.PaperSize"), paperSize);
    FSetup->paperSize = paperSize;
}

void WordPageSetup::SetOrientation(int orientation) {
    if (orientation != word::wdOrientPortrait && orientation != word::wdOrientLandscape)
        BadValue(QStringLiteral("PageSetup.Orientation"), orientation);
    // Only the flag changes; margins and the columns of existing tables keep their values.
    FSetup->orientation = orientation;
}

namespace {
double Margin(const QString& member, double points) {
    // Unlike an indent, a margin may not be negative. The check runs before the assignment, so a
    // refused value leaves the old margin in place.
    if (!std::isfinite(points) || points < 0 || points > 1584)
        BadValue(member, points);
    return points;
}
} // namespace

void WordPageSetup::SetLeftMargin(double points) {
    FSetup->leftMargin = Margin(QStringLiteral("LeftMargin"), points);
}
void WordPageSetup::SetRightMargin(double points) {
    FSetup->rightMargin = Margin(QStringLiteral("RightMargin"), points);
}
void WordPageSetup::SetTopMargin(double points) {
    FSetup->topMargin = Margin(QStringLiteral("TopMargin"), points);
}
void WordPageSetup::SetBottomMargin(double points) {
    FSetup->bottomMargin = Margin(QStringLiteral("BottomMargin"), points);
}

// --- document and application ----------------------------------------------------------------------

WordDocument::WordDocument() {
    // Each story, header and footer included, starts with one empty paragraph, so code may read
    // its first block without testing for an empty story.
    for (Story& story : FStories)
        story.blocks.push_back(Block{NewParagraph(), nullptr});
}

WordDocument::~WordDocument() = default;

Paragraph* WordDocument::NewParagraph() {
    // Each paragraph is allocated separately, so its address stays the same while the list grows;
    // blocks, cells and ranges point to it. Retired paragraphs must stay in the list, because old
    // ranges still read their flag.
    FParagraphs.push_back(std::make_unique<Paragraph>());
    return FParagraphs.back().get();
}

WordTable* WordDocument::NewTable(int numRows, int numColumns) {
    FTables.push_back(std::make_unique<WordTable>(this, numRows, numColumns));
    return FTables.back().get();
}

qint64 WordDocument::StoryLength(StoryId story) const {
    // The callback never stops, so Walk returns the full length, marks included; a new story is 1
    // long.
    return Walk(FStories[story], [](const Unit&) { return false; });
}

WordRange WordDocument::Range(qint64 start, qint64 end) {
    // The end may equal the story's length. In a new document 0..1 covers the one paragraph mark,
    // while 1..1 is accepted here but raises once its paragraphs are asked for.
    if (start < 0 || end < start || end > StoryLength(MainStory))
        throw EOfficeError(messages::BadRange(start, end), hresult::E_INVALIDARG);
    return WordRange(this, MainStory, start, end);
}

QByteArray WordDocument::ToDocx() const {
    return docx::Package(*this);
}

QString WordDocument::SaveUnique(const QString& folder, const QString& baseName) {
    // Set only after the file is written: if saving fails the path stays as it was, so an unsaved
    // document is tried again the next time the application is shown.
    FSavedPath = office::SaveUnique(ToDocx(), folder, baseName, QStringLiteral(".docx"));
    return FSavedPath;
}

WordApplication::WordApplication(QString reportsFolder, QString baseName)
    : FDocuments(QStringLiteral("Documents"), std::move(reportsFolder), std::move(baseName),
                 [] { return std::make_unique<WordDocument>(); }) {}

WordApplication::~WordApplication() = default;

void WordApplication::SetVisible(bool visible) {
    // Set before saving, so the application counts as visible even if a document fails and the
    // error is passed on. Documents saved before are neither saved nor opened again.
    FVisible = visible;
    if (visible)
        FDocuments.SaveAndOpenUnsaved();
}

} // namespace office
