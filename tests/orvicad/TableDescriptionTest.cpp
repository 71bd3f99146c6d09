/*
 * Checks how a sectioned text file becomes a record layout, grid columns, pick lists, header lines
 * and captions. Most tests write a small file through the fixture, build a TTableDescription from
 * its path and compare what it returns. Errors come at two moments: a missing file or an excessive
 * count fails in the constructor, while a bad field list, report width or caption fails only when
 * that item is asked for. The last test reads a real description file and lays its fields over a
 * TArray record.
 */
#include "orvicad/core/TableDescription.h"
#include "orvicad/core/Array.h"
#include "orvicad/core/CadErrors.h"
#include "qfc/CodePage.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// Each test runs on a fixture of its own and so in its own temporary directory. Within one test, a
// second Write under the default name replaces the first file.
class TableDescriptionTest : public ::testing::Test {
protected:
    // Writes Text as a windows-1251 file with CR LF line ends and returns its path.
    QString Write(const QString& text, const QString& name = QStringLiteral("Table.htf")) {
        const QString path = FDir.filePath(name);
        QFile file(path);
        // A fatal assertion needs a function returning void, so a failed open is only recorded
        // here and the path is still returned.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // Text must use bare LF: a CR LF already in it would become CR CR LF.
        QString crlf = text;
        crlf.replace(QLatin1String("\n"), QLatin1String("\r\n"));
        file.write(UnicodeToAnsi(crlf));
        return path;
    }

    QTemporaryDir FDir;
};

// Items are numbered from 0 and Count is their number, so "A,N,8" and "B,C,10" give Count=2,
// Item0=A,N,8 and Item1=B,C,10.
QString Fields(const QStringList& items) {
    QString text = QStringLiteral("[Fields]\nCount=%1\n").arg(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        text += QStringLiteral("Item%1=%2\n").arg(i).arg(items[i]);
    return text;
}

// The path is part of the expected text, so it must be the same string that was given to the
// constructor.
std::string FieldsMessage(const QString& path) {
    return ("Некорректная секция \"Fields\" в файле \"" + path + "\"").toStdString();
}

} // namespace

// FieldList joins the entries without judging them: each goes in brackets, commas stand between
// them and a semicolon ends the list, while no entries give empty text and not a lone semicolon.
// RecStructure returns the same text but raises when the list is empty or one entry is not a valid
// field.
TEST_F(TableDescriptionTest, FieldsBuildTheRecordFieldList) {
    struct Case {
        QStringList Items;
        const char* List; // the joined list
        bool Valid;
    } cases[] = {
        {{"A,N,8", "B,C,10"}, "(A,N,8),(B,C,10);", true},
        {{"x,n,12,3"}, "(x,n,12,3);", true}, // the type letter is taken without regard to case
        {{}, "", false},                     // Count 0
        {{"A,D,8"}, "(A,D,8);", false},      // no such type
        {{"ABCDEFGHIJK,N,8"}, "(ABCDEFGHIJK,N,8);", false},
        {{"A,N,wide"}, "(A,N,wide);", false}, // a width that is not a number
        {{"A,N,8", ""}, "(A,N,8),();", false},
    };
    for (const Case& c : cases) {
        const QString path = Write(Fields(c.Items));
        // Each pass overwrites the same file, so the description has to be built after Write.
        // Construction must succeed for the invalid lists too, since their error belongs to
        // RecStructure.
        const TTableDescription description(path);
        EXPECT_EQ(description.FieldList(), QString::fromUtf8(c.List));
        if (c.Valid)
            EXPECT_EQ(description.RecStructure(), QString::fromUtf8(c.List));
        else
            EXPECT_EQ(ErrorOf([&] { description.RecStructure(); }), FieldsMessage(path)) << c.List;
    }
}

TEST_F(TableDescriptionTest, MissingFileAndMissingFieldsSection) {
    const QString missing = FDir.filePath(QStringLiteral("Нет.htf"));
    EXPECT_EQ(ErrorOf([&] { TTableDescription{missing}; }),
              ("Файл не найден \"" + missing + "\"").toStdString());
    // ErrorOf compares the message only; the exception type needs this separate check.
    EXPECT_THROW(TTableDescription{missing}, ECadError);

    // The file loads although it has no field section, because a description may be used for its
    // columns alone. The error appears when the record layout is requested.
    const QString path = Write(QStringLiteral("[Columns]\nCount=1\nItem0=A,5\n"));
    const TTableDescription description(path);
    EXPECT_EQ(ErrorOf([&] { description.RecStructure(); }), FieldsMessage(path));
    EXPECT_THROW(description.RecStructure(), ECadError);
}

// The parts are name, width, info, style and caption, and whatever follows the fourth comma is
// caption: "CODE,8,-3,7,A,B, C" keeps "A,B, C" whole. The two width readings differ: "12.5" is 12
// for the grid and 12.5 for reports, and a missing or non-numeric width is 12 for the grid but
// raises for reports. Info falls back to 0, and a style other than 1 or 2 is plain.
TEST_F(TableDescriptionTest, ColumnEntriesSplitAtTheirFirstFourCommas) {
    struct Case {
        const char* Entry;
        const char* FieldName;
        int32_t GridWidth;
        double ReportWidth; // < 0: the writers' reading fails
        int32_t Info;
        TColumnStyle Style;
        const char* Caption;
    } cases[] = {
        {" x , 10 , 5 , 1 ,Длина, м", "x", 10, 10, 5, TColumnStyle::csPickList, "Длина, м"},
        {"Y,12.5,abc,2,Title", "Y", 12, 12.5, 0, TColumnStyle::csButton, "Title"},
        {"CODE,8,-3,7,A,B, C", "CODE", 8, 8, -3, TColumnStyle::csPlain, "A,B, C"},
        {"Z", "Z", 12, -1, 0, TColumnStyle::csPlain, ""},
        {",wide,,x,", "", 12, -1, 0, TColumnStyle::csPlain, ""},
        // The style is the text "1" or "2" as written, not a number.
        {"P,4,0,01,Zero one", "P", 4, 4, 0, TColumnStyle::csPlain, "Zero one"},
        {"Q,4,0,+2,Plus two", "Q", 4, 4, 0, TColumnStyle::csPlain, "Plus two"},
    };
    QString text = QStringLiteral("[Columns]\nCount=%1\n").arg(std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i)
        text += QStringLiteral("Item%1=%2\n").arg(i).arg(QString::fromUtf8(cases[i].Entry));
    const TTableDescription description(Write(text));
    ASSERT_EQ(description.Columns().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const TTableColumnDesc& column = description.Columns()[i];
        // Names the entry in each failure message, since all cases share the same checks.
        SCOPED_TRACE(c.Entry);
        EXPECT_EQ(column.FieldName, QString::fromUtf8(c.FieldName));
        EXPECT_EQ(column.GridWidth(), c.GridWidth);
        if (c.ReportWidth < 0)
            EXPECT_THROW(column.ReportWidth(), EConvertError);
        else
            EXPECT_EQ(column.ReportWidth(), c.ReportWidth);
        EXPECT_EQ(column.Info(), c.Info);
        EXPECT_EQ(column.Style(), c.Style);
        EXPECT_EQ(column.Caption, QString::fromUtf8(c.Caption));
    }
}

// A pick list is found by the column's index, not by its place among the pick list columns. Column
// 1 has style 2, so its PickList1 section is passed over; column 2 has style 1 but no PickList2.
// Section and key names match in any case.
TEST_F(TableDescriptionTest, PickListsAreReadForPickListColumnsOnly) {
    const TTableDescription description(
        Write(QStringLiteral("[columns]\ncount=3\nITEM0=A,5,0,1,a\n"
                             "item1=B,5,0,2,b\nitem2=C,5,0,1,c\n"
                             "[PICKLIST0]\nCount=3\nItem0=песок\nItem1=глина\n"
                             "Item2=, с запятой\n"
                             "[PickList1]\nCount=1\nItem0=never\n")));
    ASSERT_EQ(description.Columns().size(), 3u);
    // A pick list entry is one value and is not split, so the comma that starts the third one
    // stays.
    EXPECT_EQ(description.Columns()[0].PickList,
              QStringList({QStringLiteral("песок"), QStringLiteral("глина"), QStringLiteral(", с запятой")}));
    EXPECT_TRUE(description.Columns()[1].PickList.isEmpty());
    EXPECT_TRUE(description.Columns()[2].PickList.isEmpty()); // no section: an empty list
}

TEST_F(TableDescriptionTest, ListEntriesAreTheItemKeysByTheirExactNumber) {
    // Keys in any case and in any order; a number with a leading zero or a sign names no entry; the
    // first line of a repeated key wins; keys past the count are ignored; missing entries are empty.
    const TTableDescription description(Write(QStringLiteral(
        "[Columns]\nCount=1\nItem0=A,5,0,1,a\n"
        "[PickList0]\nCount=6\nITEM3=три\nitem01=ноль-один\nItem+2=плюс\nItem1=один\nitem1=повтор\n"
        "Item6=за счётом\nItem0=ноль\nItem=пусто\nItem99999999999=много\n")));
    // Count=6 asks for entries 0 to 5. Only 0, 1 and 3 have a key written exactly so; "item01"
    // does not fill 1 and "Item+2" does not fill 2, which leaves 2, 4 and 5 empty.
    ASSERT_EQ(description.Columns().size(), 1u);
    EXPECT_EQ(description.Columns()[0].PickList,
              QStringList({QStringLiteral("ноль"), QStringLiteral("один"), QString(), QStringLiteral("три"),
                           QString(), QString()}));
}

TEST_F(TableDescriptionTest, HeaderSections) {
    const TTableDescription description(Write(QStringLiteral("[Columns]\nCount=3\n"
                                                             "[HorizLines]\nCount=3\nItem0=111\nItem1=0011\n"
                                                             "[VertLines]\nCount=2\nItem0=11\nItem1=10\n"
                                                             "Item2=01\nItem3=11\nItem4=ignored\n"
                                                             "[Captions]\nCount=4\nItem0=0,1,3,Длина, м\n"
                                                             "Item1= 1 , 0 , 2 ,  Текст\nItem2=x,0,1,Bad\n"
                                                             "Item3=0,1\n")));
    // A missing key reads as empty text.
    EXPECT_EQ(description.HorizLines(),
              QStringList({QStringLiteral("111"), QStringLiteral("0011"), QString()}));
    // The grid reads the counted entries, the writers one per column boundary.
    EXPECT_EQ(description.VertLines(), QStringList({QStringLiteral("11"), QStringLiteral("10")}));
    // Three columns have four boundaries, 0 to 3, so entries 2 and 3 can be read although the
    // section counts only two. Entry 4 is in the file but lies past the last boundary and gives
    // empty text.
    EXPECT_EQ(description.VertLineItem(2), QStringLiteral("01"));
    EXPECT_EQ(description.VertLineItem(3), QStringLiteral("11"));
    EXPECT_EQ(description.VertLineItem(4), QString());

    // The numbers are row, first and last, and spaces around them are dropped, while the text
    // after the third comma keeps its leading spaces. "x,0,1,Bad" fails on its row and "0,1" on
    // its missing parts; both still count as captions.
    struct Case {
        bool Parses;
        int32_t Row, From, To;
        const char* Text;
    } cases[] = {
        {true, 0, 1, 3, "Длина, м"},
        {true, 1, 0, 2, "  Текст"},
        {false, 0, 0, 0, ""},
        {false, 0, 0, 0, ""},
    };
    ASSERT_EQ(description.Captions().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const TTableCaptionDesc& caption = description.Captions()[i];
        // No case expects -1, so a value that TryParse left unset shows up as a mismatch.
        int32_t row = -1, from = -1, to = -1;
        QString text;
        EXPECT_EQ(caption.TryParse(row, from, to, text), cases[i].Parses) << caption.Entry.toStdString();
        if (cases[i].Parses) {
            EXPECT_EQ(row, cases[i].Row);
            EXPECT_EQ(from, cases[i].From);
            EXPECT_EQ(to, cases[i].To);
            EXPECT_EQ(text, QString::fromUtf8(cases[i].Text));
            caption.Parse(row, from, to, text);
            EXPECT_EQ(to, cases[i].To);
        } else {
            // Parse reads the same entries as TryParse but reports a bad one by raising.
            EXPECT_THROW(caption.Parse(row, from, to, text), EConvertError);
        }
    }
}

// 2000000000 still fits a 32-bit integer, so it is the limit that refuses it and not a failed
// number conversion. The check belongs to the constructor, and the message names the section at
// fault.
TEST_F(TableDescriptionTest, CountsBeyondTheLimitRefuseTheFile) {
    for (const char* section : {"Fields", "Columns", "HorizLines", "VertLines", "Captions"}) {
        const QString path =
            Write(QStringLiteral("[%1]\nCount=2000000000\n").arg(QString::fromUtf8(section)));
        EXPECT_EQ(ErrorOf([&] { TTableDescription{path}; }),
                  ("Некорректная секция \"" + QString::fromUtf8(section) + "\" в файле \"" + path + "\"")
                      .toStdString());
    }
    // More than 255 fields can never be a record layout.
    const QString path = Write(QStringLiteral("[Fields]\nCount=256\n"));
    // Unlike a malformed field, which waits for RecStructure, too many fields already fail in the
    // constructor.
    EXPECT_EQ(ErrorOf([&] { TTableDescription{path}; }), FieldsMessage(path));
    // A negative count is no entries.
    EXPECT_TRUE(TTableDescription(Write(QStringLiteral("[Columns]\nCount=-4\n"))).Columns().empty());
}

TEST(CrossSectionHat, DescribesTheCrossSectionPointRecord) {
    // The environment variable must name the source root; when it is unset, the path is resolved
    // from the working directory.
    const QString path =
        QDir(qEnvironmentVariable("VELTA_SOURCE_DIR")).filePath(QStringLiteral("data/Hats/CrossSection.htf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray bytes = file.readAll();
    // windows-1251 text: "Код" is CA EE E4 there.
    EXPECT_TRUE(bytes.contains(QByteArray("\xCA\xEE\xE4")));

    const TTableDescription description(path);
    EXPECT_EQ(description.RecStructure(), QStringLiteral("(X,N,12,3),(Y,N,12,3),(CODE,N,8),(TAG,N,8);"));
    // 24 is the record size in bytes, which the four fields below must fill exactly.
    TArray points(24, nullptr);
    points.SetRecStructure(description.RecStructure());
    ASSERT_EQ(points.FieldCount(), 4);
    // A numeric field with decimals takes 8 bytes and an N,8 field takes 4, so X is at 0, Y at 8,
    // CODE at 16 and TAG at 20, and the record ends at 24.
    const int offsets[] = {0, 8, 16, 20};
    const int sizes[] = {8, 8, 4, 4};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(points.GetField(i).Offset, offsets[i]);
        EXPECT_EQ(points.GetField(i).Size, sizes[i]);
    }
    EXPECT_EQ(FieldListRecSize(description.RecStructure()), 24);
    // Every column shows a field of the record.
    for (const TTableColumnDesc& column : description.Columns())
        EXPECT_GE(points.IndexOfField(column.FieldName.toUpper()), 0) << column.FieldName.toStdString();
    EXPECT_EQ(description.HorizLines().size(), 2);
}
