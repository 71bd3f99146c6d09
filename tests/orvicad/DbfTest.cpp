/*
 * Builds small dBASE III+ tables in memory, writes them to a temporary folder and reads them into
 * arrays whose record structure is set beforehand. LoadFromDbf pairs fields by position and checks
 * type and width, while ImportDbf pairs them by name. Damaged files are mostly made by patching a
 * good one. What the array holds afterwards depends on where the damage is met: a fault in the
 * structure or header leaves it alone, one found among the records leaves it empty.
 */
#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

using testsupport::ErrorOf;

namespace {

struct TDbfColumn {
    const char* Name;
    char Type;
    uint8_t Length;
    uint8_t Decimals;
};

// Values needs an entry for each column, none longer than the column: MakeDbf indexes by column
// and pads by the difference.
struct TDbfRow {
    std::vector<QByteArray> Values; // text of each field, padded here by its type
    bool Deleted = false;
};

// Least significant byte first: 193 over 2 bytes gives C1 00. It overwrites bytes that are already
// there and does not append.
void PutLe(QByteArray& b, int offset, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        b[offset + i] = char((v >> (8 * i)) & 0xFF);
}

// A dBASE III+ table as the readers expect it: header, descriptors, 0x0D, records, 0x1A.
QByteArray MakeDbf(const std::vector<TDbfColumn>& columns, const std::vector<TDbfRow>& rows,
                   char version = 3) {
    // Starts at 1 for the deletion mark in front of each record: Columns() gives 1 + 10 + 10 + 4 +
    // 8 + 5 = 38.
    int recordLength = 1;
    for (const TDbfColumn& c : columns)
        recordLength += c.Length;
    QByteArray header(32, '\0');
    header[0] = version;
    header[1] = 124; // 2024-05-17
    header[2] = 5;
    header[3] = 17;
    PutLe(header, 4, uint32_t(rows.size()), 4);
    // The header length takes in the descriptors and the 0x0D after them: 32 + 5 * 32 + 1 = 193
    // for five columns.
    PutLe(header, 8, uint32_t(32 + 32 * columns.size() + 1), 2);
    PutLe(header, 10, uint32_t(recordLength), 2);
    QByteArray file = header;
    for (const TDbfColumn& c : columns) {
        QByteArray d(32, '\0');
        // Replaces as many bytes as the name has, so the descriptor stays 32 bytes long and the
        // offsets below hold.
        d.replace(0, int(qstrlen(c.Name)), c.Name);
        d[11] = c.Type;
        d[16] = char(c.Length);
        d[17] = char(c.Decimals);
        file += d;
    }
    file += '\x0D';
    for (const TDbfRow& row : rows) {
        file += row.Deleted ? '*' : ' ';
        for (size_t i = 0; i < columns.size(); ++i) {
            const QByteArray v = row.Values[i];
            // Numbers stand at the right of their field and text at the left: "7" in a width of 4
            // becomes three blanks and the digit.
            const int pad = columns[i].Length - int(v.size());
            file += columns[i].Type == 'N' ? QByteArray(pad, ' ') + v : v + QByteArray(pad, ' ');
        }
    }
    file += '\x1A';
    return file;
}

class DbfTest : public ::testing::Test {
protected:
    QString Write(const QByteArray& bytes, const QString& name = QStringLiteral("table.dbf")) {
        const QString path = FDir.filePath(name);
        // The file is closed, and so flushed, when f goes out of scope, before a reader opens it.
        // Opening for writing truncates, so a name can be used again.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Points (X, Y) with a code and a name: X N(10,3), Y N(10,2), CODE N(4), NAME C(8), NOTE C(5).
    static std::vector<TDbfColumn> Columns() {
        return {{"X", 'N', 10, 3},
                {"Y", 'N', 10, 2},
                {"CODE", 'N', 4, 0},
                {"NAME", 'C', 8, 0},
                {"NOTE", 'C', 5, 0}};
    }
    // The deleted row stands third, so skipping it also moves the row after it up. The first name
    // is "Ось" in code page 866, bytes 8E E1 EC, and the last row has blank number cells.
    static std::vector<TDbfRow> Rows() {
        return {{{"1.500", "-2.25", "7", "\x8e\xe1\xec", "a"}},
                {{"3.000", "4.00", "-12", "B", "b"}},
                {{"9.999", "9.99", "99", "gone", "x"}, true},
                {{"0.250", "", "", "", ""}}};
    }

    // Made anew for each test and removed with its files when the fixture goes.
    QTemporaryDir FDir;
};

} // namespace

TEST_F(DbfTest, LoadByPositionIgnoresFurtherTableFieldsAndDeletedRecords) {
    const QString path = Write(MakeDbf(Columns(), Rows()));
    TArray a(30, nullptr);
    a.SetRecStructure("(X,N,10,3),(Y,N,10,2),(CODE,N,4),(NAME,C,8)");
    a.LoadFromDbf(path);
    ASSERT_EQ(a.RowCount(), 3);
    EXPECT_TRUE(a.GetModified());
    // A blank number cell reads as 0 and shows with the decimals of its column, "0.00" for Y and
    // "0" for CODE.
    const QStringList expected[] = {{"1.500", "-2.25", "7", QStringLiteral("Ось")},
                                    {"3.000", "4.00", "-12", "B"},
                                    {"0.250", "0.00", "0", ""}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(a.GetFieldText(col, row), expected[row][col]) << row << ":" << col;
}

TEST_F(DbfTest, StructureChecksByPosition) {
    const QString path = Write(MakeDbf(Columns(), Rows()));
    struct Case {
        const char* list;
        bool loads;
    };
    const std::vector<Case> cases = {
        {"(X,N,10,3),(Y,N,10)", false},                                 // Y has 2 decimals in the table
        {"(X,N,10,3),(Y,N,8,1)", true},                                 // a field with decimals takes any
        {"(X,N,10,3),(Y,N,10,2),(CODE,C,4)", false},                    // type letters differ
        {"(X,N,10,3),(Y,N,10,2),(CODE,N,4),(NAME,C,9)", false},         // character widths differ
        {"(A,N,1,0),(B,N,1,1),(C,N,1),(D,C,8),(E,C,5),(F,C,1)", false}, // more fields than the table
        {"(ANY,N,4,1)", true},                                          // names do not matter by position
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        TArray a(64, nullptr);
        a.SetRecStructure(c.list);
        // One row of its own tells the outcomes apart: 3 rows after a load, still 1 after a
        // refusal.
        a.AddEmpty();
        if (c.loads) {
            a.LoadFromDbf(path);
            EXPECT_EQ(a.RowCount(), 3);
        } else {
            EXPECT_EQ(ErrorOf([&] { a.LoadFromDbf(path); }),
                      ("Неподходящая структуа файла " + path).toStdString());
            EXPECT_EQ(a.RowCount(), 1); // unchanged
        }
    }
}

TEST_F(DbfTest, ImportMatchesFieldsByName) {
    const QString path = Write(MakeDbf(Columns(), Rows()));
    TArray a(28, nullptr);
    // Names compared without regard to case; CODE is numeric in the table and read into an int.
    a.SetRecStructure("(name,C,10),(code,N,6),(Y,N,10,1)");
    a.AddEmpty();
    a.ImportDbf(path);
    ASSERT_EQ(a.RowCount(), 3);
    EXPECT_EQ(a.GetFieldText(0, 0), QStringLiteral("Ось"));
    EXPECT_EQ(a.GetFieldText(1, 1), "-12");
    // -2.25 is a tie at one decimal and goes away from zero; rounding to even would show -2.2.
    EXPECT_EQ(a.GetFieldText(2, 0), "-2.3");
    EXPECT_EQ(a.GetFieldText(0, 2), "");

    // Nothing in common: the array ends empty, and nothing is raised.
    TArray none(8, nullptr);
    none.SetRecStructure("(OTHER,N,8,2)");
    none.AddEmpty();
    none.ImportDbf(path);
    EXPECT_EQ(none.RowCount(), 0);
}

TEST_F(DbfTest, SortedPointsKeepTheLaterOfEqualKeys) {
    const QString path = Write(MakeDbf({{"X", 'N', 8, 4}, {"Y", 'N', 8, 2}},
                                       {{{"5.0000", "1.00"}}, {{"2.0000", "2.00"}}, {{"5.0004", "3.00"}}}));
    TPosArray points;
    points.SetRecStructure("(X,N,8,4),(Y,N,8,2)");
    // With sorting on, 5.0004 lies 0.0004 from 5.0000 and takes its place, and 2 moves to the
    // front, so three records give two points.
    points.SetSorted(true);
    points.ImportDbf(path);
    ASSERT_EQ(points.RowCount(), 2);
    EXPECT_EQ(points.GetPos(0), CadPos(2, 2));
    EXPECT_EQ(points.GetPos(1), CadPos(5.0004, 3));
}

TEST_F(DbfTest, DamagedFilesAreRefused) {
    const QByteArray good = MakeDbf(Columns(), Rows());
    QByteArray badEnd = good;
    // The last byte is the 0x1A mark, which is read after the records; by then the old row is
    // gone.
    badEnd[badEnd.size() - 1] = 'Z';
    // Ten bytes are the end mark and the last 9 bytes of the final record, so the header is whole
    // and the records run short.
    QByteArray truncated = good.left(good.size() - 10);
    QByteArray noTerminator = good;
    // The 0x0D follows the header and five descriptors, at offset 32 + 160 = 192.
    noTerminator[32 + 5 * 32] = ' ';
    QByteArray hugeCount = good;
    PutLe(hugeCount, 4, 0x7FFFFFFF, 4);
    QByteArray shortRecord = good;
    PutLe(shortRecord, 10, 20, 2); // fields need 38 bytes
    QByteArray tooManyFields = good;
    // The header length becomes 8256, which is room for 257 descriptors after the first 32 bytes.
    PutLe(tooManyFields, 8, 32 * 258, 2);

    struct Case {
        const char* name;
        QByteArray bytes;
        std::string error; // %1 stands for the file name
        bool emptied;      // the array ends empty (the error came while reading records)
    };
    const std::vector<Case> cases = {
        {"memo table", MakeDbf(Columns(), Rows(), char(0x83)), "%1 не является файлом dBASE III+", false},
        {"bad end marker", badEnd, "Нет признака конца файла %1", true},
        {"truncated", truncated, "Stream read error", true},
        {"header only", good.left(20), "Stream read error", false},
        {"no descriptor terminator", noTerminator, "Поврежден заголовок файла %1", false},
        {"huge record count", hugeCount, "Stream read error", true},
        {"record shorter than its fields", shortRecord, "Поврежден заголовок файла %1", false},
        {"too many fields", tooManyFields, "Недопустимое количество полей в записи", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = Write(c.bytes, QStringLiteral("t.dbf"));
        TArray a(8, nullptr);
        // This structure fits the undamaged table, so each error comes from the damage and not
        // from a mismatch.
        a.SetRecStructure("(X,N,6,2)");
        a.AddEmpty();
        EXPECT_EQ(ErrorOf([&] { a.LoadFromDbf(path); }),
                  QString::fromStdString(c.error).replace("%1", path).toStdString());
        EXPECT_EQ(a.RowCount(), c.emptied ? 0 : 1);
    }
}

TEST_F(DbfTest, NumberCellsThatDoNotParseReadAsTheirLeadingNumber) {
    // An overflowed cell ("******"), a decimal text in an integer field, a comma and a blank cell: the
    // table still loads, each cell giving the number it starts with (0 without one).
    const QString path = Write(MakeDbf({{"X", 'N', 8, 2}, {"CODE", 'N', 6, 0}},
                                       {{{"******", "12.50"}}, {{"1,50", "abc"}}, {{"-2.5e1", "-7x"}}}));
    TArray a(12, nullptr);
    a.SetRecStructure("(X,N,8,2),(CODE,N,6)");
    a.LoadFromDbf(path);
    ASSERT_EQ(a.RowCount(), 3);
    EXPECT_EQ(a.GetFieldText(0, 0), "0.00");
    EXPECT_EQ(a.GetFieldText(1, 0), "12");
    EXPECT_EQ(a.GetFieldText(0, 1), "1.00");
    EXPECT_EQ(a.GetFieldText(1, 1), "0");
    // An exponent belongs to the leading number, so -2.5e1 gives -25, while "12.50" in an integer
    // field stops at the point.
    EXPECT_EQ(a.GetFieldText(0, 2), "-25.00");
    EXPECT_EQ(a.GetFieldText(1, 2), "-7");
}

TEST_F(DbfTest, PreconditionsOfTheReaders) {
    TArray a(8, nullptr);
    // The missing structure is reported whatever the file name is.
    EXPECT_EQ(ErrorOf([&] { a.LoadFromDbf("x.dbf"); }), "Отсутствует структура файла");
    a.SetRecStructure("(X,N,6,2)");
    EXPECT_THROW(a.ImportDbf(FDir.filePath("missing.dbf")), EFOpenError);

    const QString path = Write(MakeDbf({{"X", 'N', 6, 2}, {"NAME", 'C', 4, 0}}, {{{"1.50", "ab"}}}));
    TArray odd(8, nullptr);
    // NAME makes the table importable; X pairs by name only and a 2-byte field cannot hold a number.
    odd.SetRecStructure("(X,C,2),(NAME,C,4)");
    EXPECT_EQ(ErrorOf([&] { odd.ImportDbf(path); }), "Неподдерживаемый тип данных");
    EXPECT_EQ(odd.RowCount(), 0);
}
