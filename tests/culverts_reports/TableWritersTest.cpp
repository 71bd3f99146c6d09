// The three table writers on small templates: header lines, captions and merges, zeros, part files,
// the drawn block's extents and a column the record lacks. The documents are read back with
// python-docx and openpyxl, the drawing with ezdxf.
#include "ReportTestSupport.h"

#include "culverts/model/CulvertsCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/symbology/FontManager.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QLocale>
#include <QTemporaryDir>

using namespace office;
using namespace reporttest;
using testsupport::ErrorOf;

namespace {

const char* const Fields = "(KM,N,8),(NAME,C,20),(LEN,N,12,3),(ZERO,N,12,3);";

class TableWritersTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        ResetFontManager(QString());
        Table.SetRecStructure(QString::fromLatin1(Fields));
        const char* const records[][3] = {{"11", "Труба", "12.5"}, {"7", "Лоток", "3.25"}};
        for (const auto& r : records) {
            const int32_t row = Table.AddEmpty();
            for (int32_t k = 0; k < 3; ++k)
                Table.SetFieldText(k, row, QString::fromUtf8(r[k]));
        }
        Drawing.Clear();
    }

    QString Path(const QString& name) const { return Dir.filePath(name); }

    // A template of four columns over the four fields (the last with a decimal width) and the header
    // lines and captions given; the base file, and the same layout as part Part when Part > 0.
    void Template(const QString& name, const QStringList& horizLines, const QStringList& captions,
                  const QStringList& columns = {"KM,8", "NAME,30", "LEN,10", " zero , 10.5,0,0,Ноль"}) {
        QStringList vert;
        for (qsizetype k = 0; k <= columns.size(); ++k)
            vert << QString(horizLines.size() - 1, QLatin1Char('1'));
        WriteTemplate(Path(name), Section("Fields", {"KM,N,8", "NAME,C,20", "LEN,N,12,3", "ZERO,N,12,3"}) +
                                      Section("Columns", columns) + Section("HorizLines", horizLines) +
                                      Section("VertLines", vert, false) + Section("Captions", captions));
    }

    // Word: the document with the table written into its body.
    std::unique_ptr<WordDocument> Word(const QString& templateFile) {
        auto document = std::make_unique<WordDocument>();
        WordParagraphs paragraphs = document->Sections().Item(1).Range().Paragraphs();
        Variant.WriteTableToWord(paragraphs, templateFile, QStringLiteral("Таблица"), Table);
        return document;
    }
    QJsonObject DocxOf(const WordDocument& document) {
        const QString path = Path(QStringLiteral("t.docx"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(document.ToDocx());
        file.close();
        return officetest::DocxSummary(path);
    }
    QJsonObject XlsxOf(const ExcelWorkbook& workbook) {
        const QString path = Path(QStringLiteral("t.xlsx"));
        workbook.WriteFile(path);
        return officetest::XlsxSummary(path);
    }

    QTemporaryDir Dir;
    TArray Table{40, nullptr};
    TCulvertVariant Variant{nullptr};
    TDrawing Drawing;
    ExcelApplication Excel{QString()};
};

QJsonArray Strings(std::initializer_list<const char*> items) {
    QJsonArray array;
    for (const char* item : items)
        array.append(QString::fromUtf8(item));
    return array;
}

TEST_F(TableWritersTest, TwoHeaderRowsWithAnOpenLineInAllThreeWriters) {
    Template("T.htf", {"1111", "0011", "1111"},
             {"0,0,2,A", "0,2,4,B", "1,0,1,Км", "1,1,2,Имя", "1,2,3,Длина", "1,3,4,Ноль"});
    QFile::copy(Path("T.htf"), Path("T_1.htf"));

    // Word: the title, then an empty paragraph and the table.
    std::unique_ptr<WordDocument> document = Word(Path("T.htf"));
    const QJsonObject docx = DocxOf(*document);
    if (!docx.isEmpty()) {
        const QJsonArray tables = docx["tables"].toArray();
        ASSERT_EQ(tables.size(), 1);
        const QJsonObject t = tables[0].toObject();
        // 5.5 points a character: 8 -> 44 pt = 880 twips; 10.5 -> 57.75 pt = 1155 twips.
        EXPECT_EQ(t["columns"].toArray(), (QJsonArray{880, 3300, 1100, 1155}));
        const QJsonArray rows = t["rows"].toArray();
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[0].toObject()["texts"].toArray(), Strings({"A", "B"}));
        EXPECT_EQ(rows[0].toObject()["spans"].toArray(), (QJsonArray{2, 2}));
        EXPECT_EQ(rows[1].toObject()["texts"].toArray(), Strings({"Км", "Имя", "Длина", "Ноль"}));
        EXPECT_TRUE(rows[0].toObject()["header"].toBool());
        EXPECT_TRUE(rows[1].toObject()["header"].toBool());
        EXPECT_FALSE(rows[2].toObject()["header"].toBool());
        EXPECT_TRUE(rows[2].toObject()["cantSplit"].toBool());
        // A numeric 0 is an empty cell.
        EXPECT_EQ(rows[2].toObject()["texts"].toArray(), Strings({"11", "Труба", "12.500", ""}));
        EXPECT_EQ(rows[3].toObject()["texts"].toArray(), Strings({"7", "Лоток", "3.250", ""}));
        QJsonObject title;
        for (const QJsonValue& p : docx["paragraphs"].toArray())
            if (p.toObject()["text"].toString() == QStringLiteral("Таблица"))
                title = p.toObject();
        ASSERT_FALSE(title.isEmpty());
        EXPECT_EQ(title["left"].toInt(), 567);
        EXPECT_EQ(title["right"].toInt(), 567);
        EXPECT_EQ(title["sizes"].toArray(), QJsonArray{14.0});
    }
    // The line under the first two header cells is left out: the merged cell A has no bottom border.
    std::vector<WordTable*> tables;
    for (const auto& piece : document->Sections().Item(1).Range().Pieces())
        if (piece.table && (tables.empty() || tables.back() != piece.table))
            tables.push_back(piece.table);
    ASSERT_EQ(tables.size(), 1u);
    const wordmodel::Cell& a = tables[0]->CellAt(0, 0);
    ASSERT_TRUE(a.borders[wordmodel::Bottom].has_value());
    EXPECT_EQ(a.borders[wordmodel::Bottom]->lineStyle, word::wdLineStyleNone);
    EXPECT_FALSE(tables[0]->CellAt(0, 1).borders[wordmodel::Bottom].has_value());
    EXPECT_EQ(tables[0]->TopPadding(), 1.41732);
    EXPECT_EQ(tables[0]->LeftPadding(), 0.850394);

    // Excel: title in row 1, header rows 2 and 3, data rows 4 and 5.
    ExcelWorkbook& workbook = Excel.Workbooks().Add();
    TExcelCell last;
    Variant.WriteTableToExcel(workbook.Sheets(1), Path("T.htf"), QStringLiteral("Таблица"), Table, 1, 1,
                              last);
    EXPECT_EQ(last.Column, 5);
    EXPECT_EQ(last.Row, 6);
    const QJsonObject xlsx = XlsxOf(workbook);
    if (!xlsx.isEmpty()) {
        EXPECT_EQ(xlsx["merged"].toArray(), Strings({"A1:D1", "A2:B2", "C2:D2"}));
        const QJsonObject cells = xlsx["cells"].toObject();
        auto cell = [&](const char* name) { return cells[QLatin1String(name)].toObject(); };
        EXPECT_EQ(cell("A1")["value"].toString(), QStringLiteral("Таблица"));
        EXPECT_EQ(cell("A1")["h"].toString(), QStringLiteral("left"));
        EXPECT_EQ(cell("A2")["value"].toString(), QStringLiteral("A"));
        EXPECT_EQ(cell("C2")["value"].toString(), QStringLiteral("B"));
        EXPECT_EQ(cell("D3")["value"].toString(), QStringLiteral("Ноль"));
        // The open line: no top edge over the second header row's first two cells.
        EXPECT_TRUE(cell("A3")["top"].isNull());
        EXPECT_TRUE(cell("B3")["top"].isNull());
        EXPECT_EQ(cell("C3")["top"].toString(), QStringLiteral("thin"));
        EXPECT_EQ(cell("A2")["top"].toString(), QStringLiteral("medium"));
        EXPECT_EQ(cell("A5")["bottom"].toString(), QStringLiteral("medium"));
        // Width 8 is an integer, other numbers have two decimals, zeros stay empty.
        EXPECT_EQ(cell("A4")["value"].toInt(), 11);
        EXPECT_EQ(cell("A4")["type"].toString(), QStringLiteral("int"));
        EXPECT_EQ(cell("A4")["format"].toString(), QStringLiteral("0"));
        EXPECT_EQ(cell("B4")["value"].toString(), QStringLiteral("Труба"));
        EXPECT_EQ(cell("C4")["value"].toDouble(), 12.5);
        EXPECT_EQ(cell("C4")["format"].toString(), QStringLiteral("0.00"));
        EXPECT_TRUE(cell("D4")["value"].isNull());
        EXPECT_EQ(cell("C5")["h"].toString(), QStringLiteral("center"));
        EXPECT_TRUE(cell("C5")["wrap"].toBool());
        EXPECT_NEAR(xlsx["heights"].toObject()["4"].toDouble(), 15, 1e-6);
        EXPECT_NEAR(xlsx["widths"].toObject()["D"].toDouble(), 11.29, 0.01); // 10.5 in whole pixels
    }
    EXPECT_EQ(workbook.Sheets(1).ColumnWidths().at(4), 10.5);

    // Drawing: rows of text height + 3, the block from Y - 3h down.
    TDwgMaker maker(&Drawing);
    maker.TextHeight = 2.5;
    TCadFrame extents;
    Variant.DrawTable(maker, Path("T.htf"), 10, 100, QStringLiteral("Таблица"), Table, extents);
    const double top = 100 - 7.5, row = 5.5, w = 2.5;
    // Level 1 is drawn over columns 3 and 4 only.
    std::vector<std::pair<double, double>> level1;
    for (const TDrawnLine& l : Lines(Drawing))
        if (l.Y1 == top - row && l.Y2 == top - row)
            level1.push_back({l.X1, l.X2});
    const std::vector<std::pair<double, double>> expected{{10 + 38 * w, 10 + 48 * w},
                                                          {10 + 48 * w, 10 + 58.5 * w}};
    EXPECT_EQ(level1, expected);
    EXPECT_EQ(extents, (TCadFrame{10, top - 4 * row, 10 + 58.5 * w, 100}));
    std::vector<QString> texts;
    for (const TDrawnText& t : Texts(Drawing)) {
        texts.push_back(t.Text);
        EXPECT_EQ(t.Alignment, 1);
        EXPECT_EQ(t.Height, 2.5);
    }
    // Zeros are drawn as the record array writes them; the title goes last, above the block's middle.
    EXPECT_EQ(texts, (std::vector<QString>{"A", "B", "Км", "Имя", "Длина", "Ноль", "11", "Труба", "12.500",
                                           "0.000", "7", "Лоток", "3.250", "0.000", "Таблица"}));
    const TDrawnText title = Texts(Drawing).back();
    EXPECT_EQ(title.X, 10 + 58.5 * w / 2);
    EXPECT_EQ(title.Y, 100 - 2.5);
    // "A" is centred over columns 1 and 2, 1.5 above the lower line of header row 1.
    EXPECT_EQ(Texts(Drawing)[0].X, 10 + 38 * w / 2);
    EXPECT_EQ(Texts(Drawing)[0].Y, top - row + 1.5);

    REQUIRE_EZDXF();
    Drawing.ExportDxf(Path("t.dxf"));
    const QJsonObject dxf = dxftest::EzdxfSummary(Path("t.dxf"));
    EXPECT_TRUE(dxf["errors"].toArray().isEmpty())
        << QJsonDocument(dxf["errors"].toArray()).toJson().toStdString();
    int lines = 0, textEntities = 0;
    for (const QJsonValue& e : dxf["entities"].toArray()) {
        lines += e.toObject()["type"].toString() == QStringLiteral("LINE");
        textEntities += e.toObject()["type"].toString() == QStringLiteral("TEXT");
    }
    EXPECT_EQ(lines, int(Lines(Drawing).size()));
    EXPECT_EQ(textEntities, 15);
}

// A draftsman's table: a text wider than its cell (the builder's estimate, a character as wide as the
// text is high) wraps at spaces, a word wider than the cell on its own is narrowed to fit, and the row
// grows to hold its most lines; the header's lines follow, and the extents hold the wider title.
TEST_F(TableWritersTest, LongTextsWrapInTheirCellsAndTheirRowsGrow) {
    Template("W.htf", {"1111", "1111"},
             {"0,0,1,Угол пересечения, град", "0,1,2,Длина трубы, м", "0,2,3,Длина", "0,3,4,Ноль"},
             {"KM,4", "NAME,8", "LEN,10", "ZERO,10"});
    QFile::copy(Path("W.htf"), Path("W_1.htf"));
    const int32_t row = Table.AddEmpty();
    Table.SetFieldText(0, row, QStringLiteral("3"));
    Table.SetFieldText(1, row, QStringLiteral("Звено длинное"));
    TDwgMaker maker(&Drawing);
    maker.TextHeight = 2.5;
    TCadFrame extents;
    const QString title = QStringLiteral("Таблица объемов работ по устройству трубы");
    Variant.DrawTable(maker, Path("W.htf"), 0, 0, title, Table, extents);

    // Columns 10, 20, 25 and 25 wide. The header holds three lines of 2.5 with 1.5 between them and
    // 1.5 above and below: 13.5 high from -7.5 down to -21. The data rows: 5.5, 5.5 and two lines, 9.5.
    const double top = -7.5, level = top - 13.5, bottom = level - 5.5 - 5.5 - 9.5;
    // The title, 41 characters of 2.5, is wider than the 80 of the table: it starts at the table's left
    // edge and widens the extents.
    EXPECT_EQ(extents, (TCadFrame{0, bottom, 41 * 2.5, 0}));
    ASSERT_EQ(Texts(Drawing).back().Text, title);
    EXPECT_EQ(Texts(Drawing).back().X, 41 * 2.5 / 2);
    struct TExpected {
        const char* Text;
        double X, Y, Factor;
    };
    // "Угол" and "град" fill the 10 of their cell; "пересечения," (30) is narrowed to a third.
    // "Длина трубы, м" (35) breaks where "Длина трубы," (30) would overrun 20. The header's one-line
    // captions stand in the middle of the grown row, 1.5 + 4 above its lower line.
    const TExpected expected[] = {
        {"Угол", 5, level + 9.5, 1},      {"пересечения,", 5, level + 5.5, 1.0 / 3},
        {"град", 5, level + 1.5, 1},      {"Длина", 20, level + 7.5, 1},
        {"трубы, м", 20, level + 3.5, 1}, {"Длина", 42.5, level + 5.5, 1},
        {"Звено", 20, bottom + 5.5, 1},   {"длинное", 20, bottom + 1.5, 1},
    };
    const std::vector<TDrawnText> texts = Texts(Drawing);
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Text);
        const auto found = std::find_if(texts.begin(), texts.end(), [&](const TDrawnText& t) {
            return t.Text == QString::fromUtf8(e.Text) && std::abs(t.X - e.X) < 1e-9;
        });
        ASSERT_NE(found, texts.end());
        EXPECT_NEAR(found->Y, e.Y, 1e-9);
        EXPECT_NEAR(found->WidthFactor, e.Factor, 1e-9);
    }
    // The three-line row's texts in its cell, below the two single-line rows.
    const auto at = [&](const char* text) {
        return std::find_if(texts.begin(), texts.end(),
                            [&](const TDrawnText& t) { return t.Text == QString::fromUtf8(text); });
    };
    ASSERT_NE(at("3"), texts.end());
    EXPECT_NEAR(at("3")->Y, bottom + 3.5, 1e-9);

    // No two texts' boxes overlap, and each lies between its column's lines and inside the block.
    const std::vector<double> edges{0, 10, 30, 55, 80};
    struct TBox {
        double L, B, R, T;
    };
    std::vector<TBox> boxes;
    for (const TDrawnText& t : texts) {
        if (t.Text == title)
            continue;
        const double half = t.Text.size() * t.Height * t.WidthFactor / 2;
        boxes.push_back({t.X - half, t.Y, t.X + half, t.Y + t.Height});
        const auto column = std::upper_bound(edges.begin(), edges.end(), t.X) - 1;
        EXPECT_GE(boxes.back().L, *column - 1e-9) << t.Text.toStdString();
        EXPECT_LE(boxes.back().R, *(column + 1) + 1e-9) << t.Text.toStdString();
        EXPECT_GE(boxes.back().B, bottom) << t.Text.toStdString();
        EXPECT_LE(boxes.back().T, top) << t.Text.toStdString();
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j)
            EXPECT_FALSE(std::min(boxes[i].R, boxes[j].R) > std::max(boxes[i].L, boxes[j].L) + 1e-9 &&
                         std::min(boxes[i].T, boxes[j].T) > std::max(boxes[i].B, boxes[j].B) + 1e-9)
                << i << " and " << j;

    // The header's vertical lines run the grown row's height, the cell lines of the grown data row
    // its 9.5, and the lower line closes the block.
    const std::vector<TDrawnLine> lines = Lines(Drawing);
    const auto has = [&](double x1, double y1, double x2, double y2) {
        return std::any_of(lines.begin(), lines.end(), [&](const TDrawnLine& l) {
            return std::abs(l.X1 - x1) < 1e-9 && std::abs(l.Y1 - y1) < 1e-9 && std::abs(l.X2 - x2) < 1e-9 &&
                   std::abs(l.Y2 - y2) < 1e-9;
        });
    };
    EXPECT_TRUE(has(10, top, 10, level));
    EXPECT_TRUE(has(0, level, 10, level));
    EXPECT_TRUE(has(55, level, 80, level));
    EXPECT_TRUE(has(30, bottom, 30, bottom + 9.5));
    EXPECT_TRUE(has(0, bottom, 80, bottom));
}

TEST_F(TableWritersTest, CaptionsMergeTheCellsTheySpan) {
    struct Case {
        QStringList Captions;
        std::initializer_list<const char*> WordTexts;
        QJsonArray WordSpans;
        std::initializer_list<const char*> Merged; // besides the title
    };
    const Case cases[] = {
        {{"0,1,3,Length, m"}, {"", "Length, m", ""}, {1, 2, 1}, {"B3:C3"}},
        {{"0,1,2,Text"}, {"", "Text", "", ""}, {1, 1, 1, 1}, {}},
        {{"0,0,2,A", "0,2,4,B"}, {"A", "B"}, {2, 2}, {"A3:B3", "C3:D3"}},
        // A span read before one to its left moves nothing.
        {{"0,2,4,B", "0,0,2,A"}, {"A", "B"}, {2, 2}, {"A3:B3", "C3:D3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Captions.join(" | ").toStdString());
        Template("C.htf", {"1111", "1111"}, c.Captions);
        QFile::remove(Path("C_1.htf"));
        QFile::copy(Path("C.htf"), Path("C_1.htf"));
        std::unique_ptr<WordDocument> document = Word(Path("C.htf"));
        const QJsonObject docx = DocxOf(*document);
        if (!docx.isEmpty()) {
            const QJsonObject header = docx["tables"].toArray()[0].toObject()["rows"].toArray()[0].toObject();
            EXPECT_EQ(header["texts"].toArray(), Strings(c.WordTexts));
            EXPECT_EQ(header["spans"].toArray(), c.WordSpans);
        }
        ExcelApplication excel{QString()};
        ExcelWorkbook& workbook = excel.Workbooks().Add();
        TExcelCell last;
        Variant.WriteTableToExcel(workbook.Sheets(1), Path("C.htf"), QString(), Table, 1, 2, last);
        EXPECT_EQ(last.Row, 6);
        const QJsonObject xlsx = XlsxOf(workbook);
        if (!xlsx.isEmpty()) {
            QJsonArray merged = Strings({"A2:D2"});
            for (const QJsonValue& m : Strings(c.Merged))
                merged.append(m);
            QStringList sorted;
            for (const QJsonValue& m : merged)
                sorted << m.toString();
            sorted.sort();
            EXPECT_EQ(xlsx["merged"].toArray(), QJsonArray::fromStringList(sorted));
            if (c.Captions.size() == 1)
                EXPECT_EQ(xlsx["cells"].toObject()["B3"].toObject()["value"].toString(),
                          c.Captions[0].section(QLatin1Char(','), 3));
        }
    }
}

TEST_F(TableWritersTest, PartFilesUpToTheFirstMissingNumber) {
    Template("P.htf", {"1111", "1111"}, {"0,0,1,Км", "0,1,2,Имя", "0,2,3,Длина", "0,3,4,Ноль"});
    Template("P_1.htf", {"11", "11"}, {"0,0,1,Км", "0,1,2,Имя"}, {"KM,8", "NAME,30"});
    Template("P_2.htf", {"11", "11"}, {"0,0,1,Длина", "0,1,2,Ноль"}, {"LEN,10", "ZERO,10.5"});
    // Part 4 without part 3 is never read.
    Template("P_4.htf", {"1", "1"}, {"0,0,1,X"}, {"KM,8"});

    std::unique_ptr<WordDocument> document = Word(Path("P.htf"));
    const QJsonObject docx = DocxOf(*document);
    if (!docx.isEmpty()) {
        const QJsonArray tables = docx["tables"].toArray();
        ASSERT_EQ(tables.size(), 2);
        EXPECT_EQ(tables[0].toObject()["columns"].toArray(), (QJsonArray{880, 3300}));
        EXPECT_EQ(tables[1].toObject()["rows"].toArray()[1].toObject()["texts"].toArray(),
                  Strings({"12.500", ""}));
    }

    ExcelWorkbook& workbook = Excel.Workbooks().Add();
    TExcelCell last;
    Variant.WriteTableToExcel(workbook.Sheets(1), Path("P.htf"), QStringLiteral("Т"), Table, 3, 1, last);
    EXPECT_EQ(last.Column, 7);
    EXPECT_EQ(last.Row, 5);
    const QJsonObject xlsx = XlsxOf(workbook);
    if (!xlsx.isEmpty()) {
        const QJsonObject cells = xlsx["cells"].toObject();
        EXPECT_EQ(cells["F2"].toObject()["value"].toString(), QStringLiteral("Ноль"));
        EXPECT_EQ(cells["C3"].toObject()["value"].toInt(), 11);
        EXPECT_TRUE(cells["G2"].toObject()["value"].isNull());
    }

    // Two blocks one under the other, 3 units apart; the right edge is the widest part's.
    TDwgMaker maker(&Drawing);
    maker.TextHeight = 2.5;
    TCadFrame extents;
    Variant.DrawTable(maker, Path("P.htf"), 0, 0, QStringLiteral("Т"), Table, extents);
    const double first = -7.5, second = first - 3 * 5.5 - 3;
    EXPECT_EQ(extents, (TCadFrame{0, second - 3 * 5.5, 38 * 2.5, 0}));
    double lowest = 0;
    for (const TDrawnLine& l : Lines(Drawing))
        lowest = std::min({lowest, l.Y1, l.Y2});
    EXPECT_EQ(lowest, extents.Bottom);
    int32_t headerTops = 0;
    for (const TDrawnLine& l : Lines(Drawing))
        headerTops += l.Y1 == l.Y2 && (l.Y1 == first || l.Y1 == second);
    EXPECT_EQ(headerTops, 4); // two columns at the top of each part

    // A template without part files: a Word title without a table, a drawing with only its title.
    std::unique_ptr<WordDocument> bare = Word(Path("None.htf"));
    const QJsonObject bareDocx = DocxOf(*bare);
    if (!bareDocx.isEmpty())
        EXPECT_TRUE(bareDocx["tables"].toArray().isEmpty());
    TDrawing empty;
    empty.Clear();
    TDwgMaker emptyMaker(&empty);
    Variant.DrawTable(emptyMaker, Path("None.htf"), 5, 6, QStringLiteral("Т"), Table, extents);
    // Bottom Y - 3h + 3 with h = 1, and the title's box: one character of 1 from X = 5 on, its
    // baseline at 5.
    EXPECT_EQ(extents, (TCadFrame{5, 5, 6, 6}));
    EXPECT_EQ(Texts(empty).size(), 1u);
}

TEST_F(TableWritersTest, AColumnTheRecordLacksIsRefused) {
    Template("M.htf", {"1111", "1111"}, {"0,0,1,Км"}, {"KM,8", "NAME,30", "NOPE,10", "ZERO,10"});
    QFile::copy(Path("M.htf"), Path("M_1.htf"));
    const std::string message = "Номер столбца вне диапазона";
    EXPECT_EQ(ErrorOf([&] { Word(Path("M.htf")); }), message);
    ExcelWorkbook& workbook = Excel.Workbooks().Add();
    TExcelCell last{-1, -1};
    EXPECT_EQ(ErrorOf([&] {
                  Variant.WriteTableToExcel(workbook.Sheets(1), Path("M.htf"), QString(), Table, 2, 3, last);
              }),
              message);
    // Title in 3, header in 4, data from 5: the caller still learns where the block ends.
    EXPECT_EQ(last.Column, 6);
    EXPECT_EQ(last.Row, 7);
    TDwgMaker maker(&Drawing);
    TCadFrame extents;
    EXPECT_EQ(ErrorOf([&] { Variant.DrawTable(maker, Path("M.htf"), 0, 0, QString(), Table, extents); }),
              message);
    // A width that is no number and a caption number that is no integer raise the conversion error.
    Template("B.htf", {"1111", "1111"}, {"0,x,1,Км"});
    EXPECT_NE(ErrorOf([&] {
                  Variant.WriteTableToExcel(workbook.Sheets(1), Path("B.htf"), QString(), Table, 1, 20, last);
              }).find("is not a valid integer value"),
              std::string::npos);
    // Caption numbers at the end of the integers name cells no document has; the drawing leaves the
    // text out (it has no cell to be written into) and draws on.
    Template("X.htf", {"1111", "1111"}, {"2147483647,2147483647,2147483647,X"});
    QFile::copy(Path("X.htf"), Path("X_1.htf"));
    const std::string noCell = "The requested member of the collection does not exist (Cell 2147483648)";
    EXPECT_EQ(ErrorOf([&] { Word(Path("X.htf")); }), noCell);
    EXPECT_NE(ErrorOf([&] {
                  Variant.WriteTableToExcel(workbook.Sheets(1), Path("X.htf"), QString(), Table, 2, 30, last);
              }).find("does not exist"),
              std::string::npos);
    TDrawing far;
    far.Clear();
    TDwgMaker farMaker(&far);
    Variant.DrawTable(farMaker, Path("X.htf"), 0, 0, QString(), Table, extents);
    EXPECT_EQ(extents.Right, 58.5 * farMaker.TextWidth(QStringLiteral("W")));
}

TEST_F(TableWritersTest, DecimalsFollowTheUsersSeparatorAndWidthEightMeansInteger) {
    Template("D.htf", {"1111", "1111"}, {});
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    ExcelWorkbook& workbook = Excel.Workbooks().Add();
    TExcelCell last;
    Variant.WriteTableToExcel(workbook.Sheets(1), Path("D.htf"), QString(), Table, 1, 1, last);
    QLocale::setDefault(saved);
    // Given as "0,00", stored in the file's notation.
    EXPECT_EQ(workbook.Sheets(1).Cells(3, 3).NumberFormat(), QStringLiteral("0.00"));
    EXPECT_EQ(workbook.Sheets(1).Cells(3, 1).NumberFormat(), QStringLiteral("0"));
    EXPECT_EQ(std::get<qint64>(workbook.Sheets(1).Cells(3, 1).Value()), 11);

    // A field with decimals declared with width 8 has no integer text to write.
    TArray odd(16, nullptr);
    odd.SetRecStructure(QStringLiteral("(KM,N,8,2),(LEN,N,12,3);"));
    odd.SetFieldText(0, odd.AddEmpty(), QStringLiteral("1.5"));
    Template("O.htf", {"11", "11"}, {}, {"KM,8", "LEN,10"});
    EXPECT_EQ(ErrorOf([&] {
                  Variant.WriteTableToExcel(workbook.Sheets(1), Path("O.htf"), QString(), odd, 1, 10, last);
              }),
              "'1.50' is not a valid integer value");
}

} // namespace
