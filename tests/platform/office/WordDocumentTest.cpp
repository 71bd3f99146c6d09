/*
 * Checks the Word document model from three sides: through its own ranges, cells and borders,
 * through the XML made from it, and through python-docx reading a saved file. The shared report
 * document feeds the first two tests, one comparing its XML parts with stored files and the other
 * its JSON summary with expected values; the rest build small documents in place. Text positions
 * are zero-based with an exclusive end, while rows, cells and paragraphs are numbered from 1, and
 * a bad index or value must throw EOfficeError.
 */
#include "OfficeTestSupport.h"

#include "platform/office/DocxWriter.h"
#include "platform/office/OfficeErrors.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QTemporaryDir>
#include <functional>

using namespace office;
using namespace officetest;

namespace {

// The date and time in the header are fixed text and the record count is fixed too, so each call
// builds a new document with the same content. Two records make a table of 4 rows.
std::unique_ptr<WordDocument> AcceptanceDocument() {
    auto document = std::make_unique<WordDocument>();
    SetupReportDocument(*document);
    WriteReportTable(*document, QStringLiteral("Основные показатели"), 2);
    return document;
}

// A missing key or a value that is no array gives an empty list, so a wrong summary shows up as a
// failed comparison.
QStringList Strings(const QJsonValue& value) {
    QStringList out;
    for (const QJsonValue& item : value.toArray())
        out << item.toString();
    return out;
}

QList<int> Ints(const QJsonValue& value) {
    QList<int> out;
    for (const QJsonValue& item : value.toArray())
        out << item.toInt();
    return out;
}

// The XML parts we author are the contract with Word and LibreOffice: compared byte for byte.
// VELTA_UPDATE_GOLDEN=1 writes them anew (review the difference before committing it).
void ExpectGolden(const QByteArray& actual, const QString& name) {
    if (qEnvironmentVariable("VELTA_UPDATE_GOLDEN") == QLatin1String("1")) {
        QFile file(FixturePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(actual) == actual.size());
        return;
    }
    const QByteArray expected = ReadBytes(FixturePath(name));
    // ReadBytes returns nothing when the file cannot be opened, so a missing file is reported by
    // name. The ASSERT leaves just this helper, and the calling test goes on with its next part.
    ASSERT_FALSE(expected.isEmpty()) << name.toStdString();
    EXPECT_EQ(actual, expected) << name.toStdString() << " differs; actual:\n" << actual.toStdString();
}

} // namespace

TEST(WordDocument, ReportPartsMatchTheGoldenXml) {
    auto document = AcceptanceDocument();
    ExpectGolden(docx::DocumentXml(*document), QStringLiteral("report-document.xml"));
    ExpectGolden(docx::HeaderXml(*document), QStringLiteral("report-header.xml"));
    ExpectGolden(docx::FooterXml(*document), QStringLiteral("report-footer.xml"));
    ExpectGolden(docx::StylesXml(*document), QStringLiteral("report-styles.xml"));

    // These checks also run in update mode, so freshly written files cannot hide a lost feature.
    // Border sizes are eighths of a point: 1 point gives 8 and 0.25 gives 2. Page margins are
    // twentieths: 70.8661 * 20 rounds to 1417.
    const QByteArray xml = docx::DocumentXml(*document);
    for (const char* part : {"<w:gridSpan w:val=\"2\"/>", "<w:tblHeader/>", "<w:cantSplit/>", "w:sz=\"8\"",
                             "w:sz=\"2\"", "<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>",
                             "<w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" w:left=\"1417\""})
        EXPECT_TRUE(xml.contains(part)) << part;
    const QByteArray footer = docx::FooterXml(*document);
    EXPECT_TRUE(footer.contains("w:instr=\" PAGE \"") && footer.contains("w:instr=\" NUMPAGES \""));
    // The same document always gives the same package.
    EXPECT_EQ(document->ToDocx(), AcceptanceDocument()->ToDocx());
}

TEST(WordDocument, PythonDocxReadsTheReport) {
    REQUIRE_PYTHON(DocxPython(), "python-docx");
    QTemporaryDir folder;
    auto document = AcceptanceDocument();
    const QString path = document->SaveUnique(folder.path(), QStringLiteral("Ведомость"));
    const QJsonObject s = DocxSummary(path);
    // Summary has already recorded a failure with its message when it returns an empty object;
    // stopping here avoids a string of follow-on mismatches.
    ASSERT_FALSE(s.isEmpty());

    EXPECT_EQ(s["orientation"].toInt(), 1);
    EXPECT_EQ(s["pageWidth"].toInt(), 16838);
    EXPECT_EQ(s["pageHeight"].toInt(), 11906);
    EXPECT_EQ(Ints(s["margins"]), (QList<int>{1417, 850, 1134, 1134}));
    EXPECT_EQ(Strings(s["header"]),
              QStringList{QStringLiteral("Kestronix Velta - Искусственные сооружения(12.12.2026; 16:40)")});
    EXPECT_EQ(Strings(s["footerFields"]), (QStringList{QStringLiteral("PAGE"), QStringLiteral("NUMPAGES")}));
    EXPECT_EQ(s["bodyFont"].toString(), QStringLiteral("Arial Cyr"));
    // In half-points, so 10 points read as 20.
    EXPECT_EQ(s["bodySize"].toInt(), 20);

    const QJsonArray paragraphs = s["paragraphs"].toArray();
    ASSERT_GE(paragraphs.size(), 2);
    // Paragraph 0 is the empty one a new document starts with; the title was added after it.
    const QJsonObject title = paragraphs[1].toObject();
    EXPECT_EQ(title["text"].toString(), QStringLiteral("Основные показатели"));
    EXPECT_EQ(title["left"].toInt(), 567);
    EXPECT_EQ(title["right"].toInt(), 567);
    EXPECT_EQ(title["sizes"].toArray(), QJsonArray{14.0});

    const QJsonArray tables = s["tables"].toArray();
    ASSERT_EQ(tables.size(), 1);
    const QJsonObject table = tables[0].toObject();
    // Width times 5.5 points times 20: 8 gives 880, 30 gives 3300 and 10 gives 1100.
    EXPECT_EQ(Ints(table["columns"]), (QList<int>{880, 3300, 1100, 1100}));
    const QJsonArray rows = table["rows"].toArray();
    ASSERT_EQ(rows.size(), 4);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(Strings(first["texts"]), (QStringList{"Км", "Наименование", "Размеры, м"}));
    EXPECT_EQ(Ints(first["spans"]), (QList<int>{1, 1, 2}));
    EXPECT_EQ(Strings(first["gridTexts"]), (QStringList{"Км", "Наименование", "Размеры, м", "Размеры, м"}));
    EXPECT_EQ(Strings(rows[1].toObject()["texts"]), (QStringList{"", "", "Длина", "Ширина"}));
    // WID is 0 and the writer leaves zero numbers blank, hence the empty last text.
    EXPECT_EQ(Strings(rows[2].toObject()["texts"]), (QStringList{"1", "Труба 1", "12.500", ""}));
    EXPECT_EQ(Strings(rows[3].toObject()["texts"]), (QStringList{"2", "Труба 2", "13.500", ""}));
    for (int r = 0; r < 4; ++r) {
        EXPECT_TRUE(rows[r].toObject()["cantSplit"].toBool()) << r;
        EXPECT_EQ(rows[r].toObject()["header"].toBool(), r < 2) << r;
    }
}

// Does by hand what the merge loop of WriteReportTable does for two wide captions in one row, a
// case the shared report lacks because it has a single one: B's cells 3..4 move by 2 - 1 to 2..3.
TEST(WordDocument, LaterSpansOfARowMoveLeftAfterAMerge) {
    // Captions 0,0,2,A and 0,2,4,B: after A's merge, B's cells are 2..3 of the row.
    WordDocument document;
    WordRange place = document.Paragraphs().Add().Range();
    WordTable& table = place.Tables().Add(place, 1, 4);
    table.Cell(1, 1).Range().InsertAfter(QStringLiteral("A"));
    table.Cell(1, 3).Range().InsertAfter(QStringLiteral("B"));
    document.Range(table.Cell(1, 1).Range().Start(), table.Cell(1, 2).Range().End()).Cells().Merge();
    EXPECT_EQ(table.Cell(1, 2).Range().Text(), QStringLiteral("B\r"));
    document.Range(table.Cell(1, 2).Range().Start(), table.Cell(1, 3).Range().End()).Cells().Merge();
    // The row still covers four grid columns, 2 + 2, but cell numbers count the cells that are
    // left, so cell 3 is gone and asking for it must throw.
    ASSERT_EQ(table.RowList()[0].cells.size(), 2u);
    EXPECT_EQ(table.RowList()[0].cells[0].gridSpan, 2);
    EXPECT_EQ(table.RowList()[0].cells[1].gridSpan, 2);
    EXPECT_EQ(table.Cell(1, 2).Range().Text(), QStringLiteral("B\r"));
    EXPECT_THROW(table.Cell(1, 3), EOfficeError);
}

TEST(WordDocument, MergeKeepsTheTextOfEveryMergedCell) {
    WordDocument document;
    WordRange place = document.Paragraphs().Add().Range();
    WordTable& table = place.Tables().Add(place, 2, 3);
    table.Cell(1, 1).Range().InsertAfter(QStringLiteral("x"));
    table.Cell(1, 3).Range().InsertAfter(QStringLiteral("z"));
    document.Range(table.Cell(1, 1).Range().Start(), table.Cell(1, 3).Range().End()).Cells().Merge();
    // The texts become separate paragraphs of the merged cell. The empty middle cell adds none, or
    // there would be a third \r.
    EXPECT_EQ(table.Cell(1, 1).Range().Text(), QStringLiteral("x\rz\r"));
    EXPECT_EQ(table.RowList()[0].cells[0].gridSpan, 3);
    // Cells of two rows do not merge.
    EXPECT_THROW(
        document.Range(table.Cell(1, 1).Range().Start(), table.Cell(2, 1).Range().End()).Cells().Merge(),
        EOfficeError);
}

TEST(WordDocument, ARemovedCellBorderIsRemovedOnBothSidesOfTheEdge) {
    WordDocument document;
    WordRange place = document.Paragraphs().Add().Range();
    WordTable& table = place.Tables().Add(place, 3, 2);
    // Neighbours share an edge, so these two calls must show on the other side too: the bottom of
    // (1, 1) is the top of (2, 1), and the left of (2, 2) is the right of (2, 1).
    table.Cell(1, 1).Borders().Item(word::wdBorderBottom).SetLineStyle(word::wdLineStyleNone);
    table.Cell(2, 2).Borders().Item(word::wdBorderLeft).SetLineStyle(word::wdLineStyleNone);
    EXPECT_EQ(table.Cell(2, 1).Borders().Item(word::wdBorderTop).LineStyle(), word::wdLineStyleNone);
    EXPECT_EQ(table.Cell(2, 1).Borders().Item(word::wdBorderRight).LineStyle(), word::wdLineStyleNone);
    EXPECT_EQ(table.Cell(1, 2).Borders().Item(word::wdBorderBottom).LineStyle(), word::wdLineStyleSingle);
    EXPECT_FALSE(table.CellAt(1, 1).borders[wordmodel::Top].has_value());
    const QByteArray xml = docx::DocumentXml(document);
    EXPECT_EQ(xml.count("<w:bottom w:val=\"nil\"/>"), 1);
    EXPECT_EQ(xml.count("<w:top w:val=\"nil\"/>"), 1);
    // A width shows a line that had none.
    WordBorder border = table.Cell(3, 1).Borders().Item(word::wdBorderTop);
    border.SetLineStyle(word::wdLineStyleNone);
    border.SetLineWidth(word::wdLineWidth100pt);
    EXPECT_EQ(border.LineStyle(), word::wdLineStyleSingle);
    EXPECT_EQ(table.Cell(2, 1).Borders().Item(word::wdBorderBottom).LineWidth(), word::wdLineWidth100pt);
}

TEST(WordDocument, PositionsCountMarksCellsAndRows) {
    WordDocument document;
    EXPECT_EQ(document.StoryLength(wordmodel::MainStory), 1); // the empty paragraph's mark
    WordRange first = document.Paragraphs().Item(1).Range();
    first.InsertAfter(QStringLiteral("abc"));
    EXPECT_EQ(first.End(), 4);
    WordRange place = document.Paragraphs().Add().Range();
    EXPECT_EQ(place.Start(), 4);
    WordTable& table = place.Tables().Add(place, 2, 2);
    // Each empty cell is its end-of-cell mark, each row one more; a paragraph follows the table.
    EXPECT_EQ(table.Cell(1, 1).Range().Start(), 4);
    // The table took the place of the empty paragraph at 4. Cells are at 4 and 5, the row's mark
    // at 6, the next cells at 7 and 8 and their mark at 9, so the table ends at 10; the paragraph
    // after it makes the length 11.
    EXPECT_EQ(table.Cell(1, 2).Range().Start(), 5);
    EXPECT_EQ(table.Cell(2, 1).Range().Start(), 7);
    EXPECT_EQ(table.Range().End(), 10);
    EXPECT_EQ(document.StoryLength(wordmodel::MainStory), 11);
    table.Cell(1, 1).Range().InsertAfter(QStringLiteral("xy"));
    EXPECT_EQ(table.Cell(1, 2).Range().Start(), 7);
    EXPECT_EQ(document.Range(1, 3).Text(), QStringLiteral("bc"));
    EXPECT_EQ(document.Range(0, 5).Text(), QStringLiteral("abc\rx"));
    // A field takes the place of the text its range covers.
    document.Range(1, 2).Fields().Add(document.Range(1, 2), word::wdFieldPage);
    // The field replaced "b" and fills one position although Text leaves it out: a, field, c and
    // the mark still end at 4.
    EXPECT_EQ(first.Text(), QStringLiteral("ac\r"));
    EXPECT_EQ(first.End(), 4);
    EXPECT_TRUE(
        docx::DocumentXml(document).contains("<w:t>a</w:t>\n</w:r>\n<w:fldSimple w:instr=\" PAGE \">"));
}

TEST(WordDocument, FontsAndFormatsReachTheParagraphsTheyCover) {
    WordDocument document;
    WordSection section = document.Sections().Item(1);
    section.Range().Font().SetName(QStringLiteral("Arial Cyr"));
    section.Range().Font().SetSize(10);
    WordRange title = section.Range().Paragraphs().Add().Range();
    title.InsertBefore(QStringLiteral("T"));
    title.Font().SetSize(14);
    WordRange later = section.Range().Paragraphs().Add().Range();
    // A paragraph added after the title takes the body's 10 points, not the 14 set on the title.
    EXPECT_EQ(later.Font().Size(), 10);
    EXPECT_EQ(later.Font().Name(), QStringLiteral("Arial Cyr"));
    EXPECT_EQ(title.Font().Size(), 14);
    // The body's font is not the header's.
    EXPECT_EQ(section.Headers().Item(1).Range().Font().Name(), QStringLiteral("Times New Roman"));
    WordRange both = document.Range(0, document.StoryLength(wordmodel::MainStory));
    both.ParagraphFormat().SetAlignment(word::wdAlignParagraphCenter);
    EXPECT_EQ(title.ParagraphFormat().Alignment(), word::wdAlignParagraphCenter);
    EXPECT_EQ(later.ParagraphFormat().Alignment(), word::wdAlignParagraphCenter);
    both.ParagraphFormat().SetFirstLineIndent(-10);
    // A negative first line indent is written as a positive hanging indent: 10 points * 20 is 200.
    EXPECT_TRUE(docx::DocumentXml(document).contains("w:hanging=\"200\""));
}

TEST(WordDocument, TextThatLooksLikeMarkupOrControlsStaysText) {
    REQUIRE_PYTHON(DocxPython(), "python-docx");
    WordDocument document;
    WordRange range = document.Paragraphs().Item(1).Range();
    // The input already holds an entity, whose ampersand must be escaped again to come back as
    // typed. The two control characters are not allowed in XML 1.0 and have to be dropped.
    range.InsertAfter(QStringLiteral("<w:p>&amp; \"x\"\x01\x02 end"));
    document.Paragraphs().Add().Range().InsertAfter(QStringLiteral("a\tb\nc"));
    const QByteArray xml = docx::DocumentXml(document);
    EXPECT_TRUE(xml.contains("&lt;w:p&gt;&amp;amp;")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<w:tab/>") && xml.contains("<w:br/>"));
    QTemporaryDir folder;
    const QJsonObject s = DocxSummary(document.SaveUnique(folder.path(), QStringLiteral("x")));
    const QJsonArray paragraphs = s["paragraphs"].toArray();
    ASSERT_EQ(paragraphs.size(), 2);
    EXPECT_EQ(paragraphs[0].toObject()["text"].toString(), QStringLiteral("<w:p>&amp; \"x\" end"));
    EXPECT_EQ(paragraphs[1].toObject()["text"].toString(), QStringLiteral("a\tb\nc"));
}

TEST(WordDocument, BadIndexesAndValuesRaiseTheAutomationError) {
    WordDocument document;
    WordRange place = document.Paragraphs().Add().Range();
    WordTable& table = place.Tables().Add(place, 2, 2);
    // The calls are wrapped so that each one runs inside EXPECT_THROW, and the name tells which
    // one failed. They run in order on one document, and some add a paragraph before the refused
    // call, so it grows along the way; 99 and 1000 lie well beyond its end even then.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"cell row 0", [&] { table.Cell(0, 1); }},
        {"cell row 3", [&] { table.Cell(3, 1); }},
        {"cell column 3", [&] { table.Cell(1, 3); }},
        {"column 5", [&] { table.Columns().Item(5); }},
        {"table border -7", [&] { table.Borders().Item(-7); }},
        {"cell inside border", [&] { table.Cell(1, 1).Borders().Item(word::wdBorderHorizontal); }},
        {"line width 3", [&] { table.Borders().Item(word::wdBorderTop).SetLineWidth(3); }},
        {"line style 7", [&] { table.Borders().Item(word::wdBorderTop).SetLineStyle(7); }},
        {"alignment 9", [&] { table.Range().ParagraphFormat().SetAlignment(9); }},
        {"vertical alignment 2", [&] { table.Range().Cells().SetVerticalAlignment(2); }},
        {"no rows", [&] { place.Tables().Add(document.Paragraphs().Add().Range(), 0, 1); }},
        {"64 columns", [&] { place.Tables().Add(document.Paragraphs().Add().Range(), 1, 64); }},
        {"table in a table", [&] { place.Tables().Add(table.Cell(1, 1).Range(), 1, 1); }},
        {"range before start", [&] { document.Range(-1, 0); }},
        {"range past end", [&] { document.Range(0, 1000); }},
        {"range at the very end",
         [&] {
             // The position after the last mark covers no paragraph to format. The case passes
             // whichever call in the chain throws.
             document
                 .Range(document.StoryLength(wordmodel::MainStory),
                        document.StoryLength(wordmodel::MainStory))
                 .ParagraphFormat()
                 .SetAlignment(1);
         }},
        {"section 2", [&] { document.Sections().Item(2); }},
        {"header 2", [&] { document.Sections().Item(1).Headers().Item(2); }},
        {"paragraph 99", [&] { document.Paragraphs().Item(99); }},
        {"paper 9", [&] { document.PageSetup().SetPaperSize(9); }},
        {"orientation 2", [&] { document.PageSetup().SetOrientation(2); }},
        {"margin NaN", [&] { document.PageSetup().SetLeftMargin(std::nan("")); }},
        {"field type 1",
         [&] { document.Paragraphs().Item(1).Range().Fields().Add(document.Range(0, 0), 1); }},
        {"font size 0", [&] { document.Sections().Item(1).Range().Font().SetSize(0); }},
        {"empty font name", [&] { document.Sections().Item(1).Range().Font().SetName(QString()); }},
        {"column width 0", [&] { table.Columns().Item(1).SetWidth(0); }},
        {"negative padding", [&] { table.SetTopPadding(-1); }},
        {"vertical merge", [&] { table.Range().Cells().Merge(); }},
    };
    for (const auto& [name, call] : cases)
        EXPECT_THROW(call(), EOfficeError) << name;
}

TEST(WordDocument, ARangeOfAParagraphATableReplacedIsRefused) {
    WordDocument document;
    WordRange place = document.Paragraphs().Add().Range();
    // Adding the table removes the empty paragraph that place refers to. Later use of place must
    // throw, so callers such as WriteReportTable go on with the returned table instead.
    place.Tables().Add(place, 1, 1);
    EXPECT_THROW(place.InsertAfter(QStringLiteral("x")), EOfficeError);
    EXPECT_THROW(place.Start(), EOfficeError);
}

TEST(WordDocument, ATableGoesBeforeAParagraphWithTextAndAParagraphAlwaysFollowsIt) {
    WordDocument document;
    WordRange text = document.Paragraphs().Item(1).Range();
    text.InsertAfter(QStringLiteral("kept"));
    // This paragraph has text, so it is not replaced as an empty one would be: the table goes in
    // front and the text moves to the second block.
    WordTable& table = text.Tables().Add(document.Range(0, 0), 1, 1);
    const auto& blocks = document.StoryData(wordmodel::MainStory).blocks;
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[0].table, &table);
    EXPECT_EQ(blocks[1].paragraph->Text(), QStringLiteral("kept"));
    // The table replaces this empty last paragraph, yet the story must still end in a paragraph,
    // so a new one has to follow the table.
    WordRange last = document.Paragraphs().Add().Range();
    last.Tables().Add(last, 1, 1);
    EXPECT_TRUE(document.StoryData(wordmodel::MainStory).blocks.back().paragraph != nullptr);
}
