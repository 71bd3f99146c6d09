/*
 * Checks TArray, a growable array of fixed-size records, together with its typed forms for
 * integers, doubles and positions. The tests go from field lists and field texts to sorted adds,
 * growth, change notifications and the stream form, comparing exact bytes, indices and error
 * texts. A fake storage logs which semantic ids are released when records leave an array. At the
 * end, long runs of sorted inserts are compared with a simple model that puts each record in place
 * at once, so the array may delay the moving as long as no read can tell.
 */
#include "OrvicadTestSupport.h"

#include "orvicad/core/Array.h"
#include "orvicad/core/PosArray.h"
#include "qfc/QfcDataItem.h"
#include "qfc/QfcUtils.h"
#include "support/TestSupport.h"

#include <QStringList>
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

using orvicadtest::TFakeSmtStorage;
using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

const QString SectionFields = QStringLiteral("(X,N,12,3),(Y,N,12,3),(CODE,N,8),(TAG,N,8)");

#pragma pack(push, 1)
// Packed to 24 bytes so that it matches SectionFields field by field. X comes first because the
// sorted tests use the leading double of a record as its key.
struct TSectionRec {
    double X;
    double Y;
    int32_t Code;
    int32_t Tag;
};
#pragma pack(pop)

std::string Str(const QString& s) {
    return s.toStdString();
}

QByteArray Saved(TArray& a) {
    TMemoryStream s;
    a.SaveToStream(s);
    return s.Data();
}

} // namespace

// --- field lists

TEST(ArrayFields, ListsGiveTheirLayouts) {
    struct Case {
        QString list;
        int32_t recSize;
        QStringList layout; // name type width decimals offset size
    };
    // Giving the decimals decides the storage of an N field: with them, even 0, it takes 8 bytes,
    // and without them it is a 4-byte integer. So the second list needs 20 + 8 + 8 + 4 = 40 bytes.
    // Names and types are raised to upper case, spaces and a closing semicolon are tolerated, a
    // type word counts by its first letter, and names may repeat.
    const std::vector<Case> cases = {
        {SectionFields, 24, {"X N 12 3 0 8", "Y N 12 3 8 8", "CODE N 8 0 16 4", "TAG N 8 0 20 4"}},
        {QStringLiteral(" ( name , c , 20 ) ,(x,N,12,0), (y,n,10,2) , (no,N,5);"),
         40,
         {"NAME C 20 0 0 20", "X N 12 0 20 8", "Y N 10 2 28 8", "NO N 5 0 36 4"}},
        {QStringLiteral(
             "(VALUE,N,12,4),(VALUE,N,12,4),(VALUE,N,12,4),(VALUE,N,12,4),(VALUE,N,12,4),(VALUE,N,12,4)"),
         48,
         {"VALUE N 12 4 0 8", "VALUE N 12 4 8 8", "VALUE N 12 4 16 8", "VALUE N 12 4 24 8",
          "VALUE N 12 4 32 8", "VALUE N 12 4 40 8"}},
        {QStringLiteral("(ABCDEFGHIJ,Char,255)"), 255, {"ABCDEFGHIJ C 255 0 0 255"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.list));
        EXPECT_EQ(FieldListRecSize(c.list), c.recSize);
        TArray a(c.recSize, nullptr);
        a.SetRecStructure(c.list);
        QStringList layout;
        for (int i = 0; i < a.FieldCount(); ++i) {
            const TFieldDesc& f = a.GetField(i);
            layout << QStringLiteral("%1 %2 %3 %4 %5 %6")
                          .arg(f.Name, QString(f.FieldType))
                          .arg(f.Width)
                          .arg(f.Decimals)
                          .arg(f.Offset)
                          .arg(f.Size);
        }
        EXPECT_EQ(layout, c.layout);
        EXPECT_FALSE(a.GetModified()); // no update bracket
    }
    // A record larger than the list describes is fine; the rest is not described.
    TArray big(100, nullptr);
    big.SetRecStructure(SectionFields);
    EXPECT_EQ(big.IndexOfField("TAG"), 3);
    // The lookup is case-sensitive although names in a list are raised to upper case, so callers
    // have to ask in capitals.
    EXPECT_EQ(big.IndexOfField("tag"), -1);
    EXPECT_EQ(big.GetFieldWidth(1), 12);
    EXPECT_EQ(big.GetFieldType(2), QChar('N'));
    EXPECT_EQ(big.GetFieldName(0), "X");
    EXPECT_EQ(ErrorOf([&] { big.GetFieldName(4); }), "Номер столбца вне диапазона");
}

TEST(ArrayFields, BadListsAreRefusedWithTheirTexts) {
    // Builds 256 one-byte fields, which match the record size of 256 used below. The refusal
    // therefore comes from the number of fields and not from a size mismatch.
    const QString tooMany = [] {
        QStringList entries;
        for (int i = 0; i < 256; ++i)
            entries << "(A,C,1)";
        return entries.join(',');
    }();
    struct Case {
        QString list;
        int32_t recSize;
        std::string error;
    };
    // The first list is valid in itself and describes 24 bytes, so it fails only against a record
    // of 20. The others are wrong in their own text: an unknown type, a name of 11 characters,
    // missing brackets or commas, decimals on a character field, a width of 300, or a width that
    // is no number.
    const std::vector<Case> cases = {
        {SectionFields, 20, "Структура записи не соответствует ее размеру"},
        {QStringLiteral("(X,D,8)"), 8, "Недопустимый тип данных \"D\""},
        {QStringLiteral("(X,date,8)"), 8, "Недопустимый тип данных \"D\""},
        {QStringLiteral("(ABCDEFGHIJK,N,8)"), 8, "В имени поля ABCDEFGHIJK боле 10 знаков"},
        {QString(), 8, "Некорректная строка формата "},
        {QStringLiteral("X,N,8"), 8, "Некорректная строка формата X,N,8"},
        {QStringLiteral("(X,N,8"), 8, "Некорректная строка формата (X,N,8"},
        {QStringLiteral("(X,C,8,2)"), 8, "Некорректная строка формата (X,C,8,2)"},
        {QStringLiteral("(X,N,8)(Y,N,8)"), 8, "Некорректная строка формата (X,N,8)(Y,N,8)"},
        {QStringLiteral("(,N,8)"), 8, "Некорректная строка формата (,N,8)"},
        {QStringLiteral("(X,C,300)"), 300, "Некорректная строка формата (X,C,300)"},
        {QStringLiteral("(X,N,8,-1)"), 8, "Некорректная строка формата (X,N,8,-1)"},
        {QStringLiteral("(X,N,w)"), 8, "'w' is not a valid integer value"},
        {tooMany, 256, "TArray.SetRecStructure: TempCount = MaxField"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Str(c.list.left(40)));
        TArray a(c.recSize, nullptr);
        // Gives the array a list to lose, so the field count below shows whether it was dropped.
        a.SetRecStructure(QStringLiteral("(OLD,N,4)"));
        EXPECT_EQ(ErrorOf([&] { a.SetRecStructure(c.list); }), c.error);
        // The old list is gone once parsing starts.
        EXPECT_EQ(a.FieldCount(), c.list.isEmpty() ? 1 : 0);
        // FieldListRecSize answers 0 for a malformed list but lets the number conversion error
        // through. The size mismatch case is left out, because that list is well formed and has a
        // size.
        if (c.error.starts_with("'w'")) {
            EXPECT_THROW(FieldListRecSize(c.list), EConvertError);
        } else if (c.recSize != 20) {
            EXPECT_EQ(FieldListRecSize(c.list), 0);
        }
    }
}

TEST(ArrayFields, TextInAndOut) {
    TArray a(40, nullptr);
    // The fields start at 0, 10, 18, 22 and 30 and fill 36 of the 40 bytes. Z takes 8 bytes
    // because its decimals are given, which is why W is looked for at offset 30 below.
    a.SetRecStructure(QStringLiteral("(NAME,C,10),(X,N,12,3),(N,N,6),(Z,N,8,0),(W,C,6)"));
    a.AddEmpty();
    // A comma serves as the decimal point, and the unit behind the number is ignored.
    a.SetFieldText(1, 0, QStringLiteral("1,5 m"));
    EXPECT_EQ(a.GetFieldText(1, 0), "1.500");
    a.SetFieldText(1, 0, "-12.3456");
    EXPECT_EQ(a.GetFieldText(1, 0), "-12.346");
    a.SetFieldText(2, 0, " -42");
    EXPECT_EQ(a.GetFieldText(2, 0), "-42");
    a.SetFieldText(3, 0, "2.5");
    EXPECT_EQ(a.GetFieldText(3, 0), "3"); // 0 decimals: halves away from zero
    a.SetFieldText(0, 0, QStringLiteral("Ось"));
    a.SetFieldText(4, 0, QStringLiteral("длинный текст"));

    uint8_t rec[40];
    a.GetRecord(0, rec);
    // Text is stored in DOS code page 866, one byte for each letter, and filled up with spaces. A
    // field of 6 bytes therefore keeps the first 6 letters of a longer text.
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(rec), 10), Hex("8e e1 ec 20 20 20 20 20 20 20"));
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(rec + 30), 6), Hex("a4 ab a8 ad ad eb"));
    EXPECT_EQ(a.GetFieldText(0, 0), QStringLiteral("Ось"));
    EXPECT_EQ(a.GetFieldText(4, 0), QStringLiteral("длинны"));

    // A refused text changes nothing and tells nobody.
    int changes = 0;
    // Attached only now, so the writes above are not counted and the single accepted write at the
    // end must give exactly 1.
    a.OnChange = [&](TArray*) { ++changes; };
    EXPECT_EQ(ErrorOf([&] { a.SetFieldText(2, 0, "1.5"); }), "'1.5' is not a valid integer value");
    EXPECT_THROW(a.SetFieldText(1, 0, "abc"), EConvertError);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(a.GetFieldText(2, 0), "-42");
    EXPECT_EQ(ErrorOf([&] { a.SetFieldText(1, 1, "1"); }), "Индекс вне диапазона");
    EXPECT_EQ(ErrorOf([&] { a.GetFieldText(1, 1); }), "Индекс вне диапазона");
    EXPECT_EQ(ErrorOf([&] { a.GetFieldText(5, 0); }), "Номер столбца вне диапазона");
    a.SetFieldText(2, 0, "7");
    EXPECT_EQ(changes, 1);
}

TEST(ArrayFields, CharacterFieldHelpers) {
    // Spaces and tabs at the end are both trimmed.
    const QByteArray padded = Hex("8e e1 ec 20 09 20");
    EXPECT_EQ(CharFieldToStr(reinterpret_cast<const uint8_t*>(padded.constData()), 6), QStringLiteral("Ось"));
    // A zero byte ends the text early, so what follows it in the field is not returned.
    const QByteArray withZero = Hex("41 42 00 43 20");
    EXPECT_EQ(CharFieldToStr(reinterpret_cast<const uint8_t*>(withZero.constData()), 5), "AB");
    // The buffer has only 5 bytes. A size of 256 must therefore give the empty text without
    // reading that far.
    EXPECT_EQ(CharFieldToStr(reinterpret_cast<const uint8_t*>(withZero.constData()), 256), QString());

    uint8_t field[4];
    StrToCharField("AB", field, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 4), "AB  ");
    StrToCharField("ABCDEF", field, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 4), "ABCD");
    // A text of 300 characters is not cut to the field like the shorter one above: it leaves the
    // field filled with spaces.
    StrToCharField(QString(300, 'x'), field, 4);
    EXPECT_EQ(QByteArray(reinterpret_cast<char*>(field), 4), "    ");
}

// --- records, order and growth

TEST(Array, SortedAddReplacesWithinTheToleranceAndInsertsBeyondIt) {
    TArray a(24, nullptr);
    a.SetSorted(true);
    // The temporary record lives only until the end of the call, so the array has to copy it.
    for (double x : {1.0, 3.0, 2.0})
        a.Add(&(const TSectionRec&)TSectionRec{x, x * 10, 0, 0});
    // The key is 0.0005 away from 2.0 and so within the tolerance of 0.001. The whole record is
    // replaced, key included, and later searches compare with 2.0005.
    TSectionRec near{2.0005, 99, 1, 0};
    EXPECT_EQ(a.Add(&near), 1);
    EXPECT_EQ(a.RowCount(), 3);
    TSectionRec r;
    a.GetRecord(1, &r);
    EXPECT_EQ(r.X, 2.0005);
    EXPECT_EQ(r.Y, 99);

    // This key is 0.0015 above the replaced one, which is beyond the tolerance, so it is inserted
    // behind it at index 2.
    TSectionRec beyond{2.002, 7, 0, 0};
    EXPECT_EQ(a.Add(&beyond), 2);
    EXPECT_EQ(a.RowCount(), 4);
    a.GetRecord(2, &r);
    EXPECT_EQ(r.X, 2.002);

    int32_t index = -1;
    // The keys are now 1, 2.0005, 2.002 and 3. A hit returns the index of the record; a miss
    // returns the place where the key would be inserted, which is 3 for 2.5 and the row count for
    // 9.
    EXPECT_TRUE(a.Find(1.0009, index));
    EXPECT_EQ(index, 0);
    EXPECT_FALSE(a.Find(2.5, index));
    EXPECT_EQ(index, 3);
    EXPECT_FALSE(a.Find(9, index));
    EXPECT_EQ(index, 4);
    EXPECT_TRUE(a.IsStrictlyAscending());

    TArray unsorted(8, nullptr);
    EXPECT_EQ(ErrorOf([&] { unsorted.Find(1, index); }),
              "Невозможно произвести поиск в неотсортированном массиве");
}

TEST(Array, SortedSetRecordKeepsTheOrder) {
    TDoubleArray a;
    for (double v : {1.0, 2.0, 3.0})
        a.AddValue(v);
    a.SetSorted(true);
    // Setting a value is checked against both neighbours, here 1.0 and 3.0, and a refused value
    // leaves the old one in place.
    EXPECT_EQ(ErrorOf([&] { a.SetValue(1, 0.5); }),
              "Попытка нарушения порядка сортировки. Операция отменена");
    EXPECT_EQ(ErrorOf([&] { a.SetValue(1, 3.5); }),
              "Попытка нарушения порядка сортировки. Операция отменена");
    EXPECT_EQ(a.GetValue(1), 2.0);
    a.SetValue(1, 1.0); // equal keys are accepted
    // The values are now 1, 3, 3: still sorted, but no longer strictly ascending.
    a.SetValue(1, 3.0);
    EXPECT_FALSE(a.IsStrictlyAscending());
    EXPECT_EQ(ErrorOf([&] { a.SetValue(3, 4.0); }), "Индекс вне диапазона");
    EXPECT_EQ(ErrorOf([&] { a.AddEmpty(); }), "Нельзя добавить запись в сортированный массив");

    // An empty record can be appended only once the sorted mode is off. It is filled with zeros,
    // so its value reads as 0.
    a.SetSorted(false);
    EXPECT_EQ(a.AddEmpty(), 3);
    EXPECT_EQ(a.GetValue(3), 0.0);
}

TEST(Array, SortedArraysRefuseKeysThatAreNotFinite) {
    const std::string refused = "Ключ записи сортированного массива должен быть конечным числом";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    TArray a(24, nullptr);
    a.SetSorted(true);
    for (double x : {1.0, 2.0})
        a.Add(&(const TSectionRec&)TSectionRec{x, x * 10, 0, 0});
    // Comparisons with a NaN are false and infinity minus infinity is a NaN, so a search by key
    // differences could not place such keys. Adding, replacing and searching must all refuse them.
    for (double bad : {nan, inf, -inf}) {
        TSectionRec r{bad, 5, 0, 0};
        EXPECT_EQ(ErrorOf([&] { a.Add(&r); }), refused);
        EXPECT_EQ(ErrorOf([&] { a.SetRecord(0, &r); }), refused);
        int32_t index = -1;
        EXPECT_EQ(ErrorOf([&] { a.Find(bad, index); }), refused);
    }
    ASSERT_EQ(a.RowCount(), 2);
    TSectionRec r;
    a.GetRecord(0, &r);
    EXPECT_EQ(r.X, 1.0);
    EXPECT_EQ(r.Y, 10.0);

    // Turning the sorted mode on also checks the keys already present. On refusal the mode stays
    // off and the records stay where they were.
    TDoubleArray unsorted;
    unsorted.AddValue(2);
    unsorted.AddValue(nan);
    EXPECT_EQ(ErrorOf([&] { unsorted.SetSorted(true); }), refused);
    EXPECT_FALSE(unsorted.Sorted());
    EXPECT_EQ(unsorted.GetValue(0), 2.0);
}

TEST(Array, GrowsInTheGivenSteps) {
    struct Case {
        int32_t from, to;
    };
    // These cases show three step sizes: 4 up to a capacity of 8, 16 from 9 to 64, and a quarter
    // of the capacity beyond that, rounded down. So 65 grows by 16 to 81, and 100 grows by 25 to
    // 125.
    for (const Case c :
         {Case{0, 4}, Case{4, 8}, Case{8, 12}, Case{9, 25}, Case{64, 80}, Case{65, 81}, Case{100, 125}}) {
        TArray a(8, nullptr);
        a.SetCapacity(c.from);
        a.Grow();
        EXPECT_EQ(a.Capacity(), c.to) << "from " << c.from;
    }
    TIntegerArray a;
    for (int i = 0; i < 5; ++i)
        a.AddValue(i);
    // The fifth value overflows the first step of 4, and the next step gives 8.
    EXPECT_EQ(a.Capacity(), 8);
    EXPECT_EQ(ErrorOf([&] { a.SetCapacity(4); }), "TArray.SetCapacity: NewCapacity < FRowCount");
    a.SetRowCount(20); // exact, no growth step
    EXPECT_EQ(a.Capacity(), 20);
    EXPECT_EQ(a.GetValue(19), 0);
    EXPECT_EQ(ErrorOf([&] { a.SetRowCount(-1); }), "TArray.SetRowCount: NewCount < 0");
    // Clearing gives the buffer back as well, where lowering the row count keeps it.
    a.Clear();
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_EQ(a.RowCount(), 0);
}

TEST(Array, GrowingZeroFillsAndRawAppendCopiesOnce) {
    TIntegerArray a;
    for (int i = 1; i <= 5; ++i)
        a.AddValue(i);
    a.SetRowCount(2);
    a.SetRowCount(4); // within the capacity: the records left behind read as zero again
    std::vector<int> values;
    for (int i = 0; i < a.RowCount(); ++i)
        values.push_back(a.GetValue(i));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 0, 0}));

    int changes = 0;
    a.OnChange = [&](TArray*) { ++changes; };
    const int32_t more[] = {7, 8, 9, 10, 11};
    a.AppendRecordsRaw(more, 5); // beyond the capacity of 8: grows exactly
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(a.RowCount(), 9);
    EXPECT_EQ(a.Capacity(), 9);
    // Leaves 6 rows in a buffer of 9, so the next two values fit without growth. They are 10 and
    // 11, taken from the fourth element on, and appending zero records changes nothing.
    a.SetRowCount(6);
    a.AppendRecordsRaw(more + 3, 2); // within the capacity
    a.AppendRecordsRaw(more, 0);
    values.clear();
    for (int i = 0; i < a.RowCount(); ++i)
        values.push_back(a.GetValue(i));
    EXPECT_EQ(values, (std::vector<int>{1, 2, 0, 0, 7, 8, 10, 11}));
    EXPECT_EQ(a.Capacity(), 9);
}

TEST(Array, LargeBuffersKeepTheRecordsAndZeroFill) {
    // Buffers of several MB come in whole 2 MB pieces advised as huge pages; the array still sees
    // exactly its capacity, its records and zeros beyond them.
    TIntegerArray a;
    for (int i = 0; i < 1000; ++i)
        a.AddValue(i + 1);
    a.SetRowCount(1500000); // 6 MB
    EXPECT_EQ(a.Capacity(), 1500000);
    EXPECT_EQ(a.GetValue(999), 1000);
    EXPECT_EQ(a.GetValue(1000), 0);
    EXPECT_EQ(a.GetValue(1499999), 0);
    std::vector<int32_t> more(1200000);
    for (size_t i = 0; i < more.size(); ++i)
        more[i] = int32_t(i) * 3;
    a.AppendRecordsRaw(more.data(), int32_t(more.size())); // 10.8 MB, grows exactly
    EXPECT_EQ(a.RowCount(), 2700000);
    EXPECT_EQ(a.Capacity(), 2700000);
    EXPECT_EQ(a.GetValue(0), 1);
    EXPECT_EQ(a.GetValue(1499999), 0);
    // This zero is the first appended value, 0 * 3, while the row before it is zero from the
    // filling. The last row then shows that the appended block arrived complete.
    EXPECT_EQ(a.GetValue(1500000), 0);
    EXPECT_EQ(a.GetValue(2699999), 1199999 * 3);
}

TEST(Array, RecordsAreBoundedByTheRowCount) {
    TIntegerArray a;
    a.AddValue(1);
    // Reserves room for 10 records while only one exists. Index 1 is inside the buffer and must
    // still be refused, since the row count sets the limit.
    a.SetCapacity(10);
    EXPECT_EQ(ErrorOf([&] { a.GetValue(1); }), "Индекс вне диапазона");
    EXPECT_EQ(ErrorOf([&] { a.GetValue(-1); }), "Индекс вне диапазона");
    // Inserting at the row count itself would append; 2 is one further and is refused before the
    // null record matters.
    EXPECT_EQ(ErrorOf([&] { a.Insert(2, nullptr); }), "Индекс вне диапазона");
    EXPECT_THROW(a.Exchange(0, 1), Exception);
}

TEST(Array, DeletingAndInserting) {
    TIntegerArray a;
    for (int i = 0; i < 8; ++i)
        a.AddValue(i);
    // Both ends of the range are included and the number of removed records is returned. An end
    // before the start removes nothing and is no error.
    EXPECT_EQ(a.DeleteRange(5, 4), 0);
    EXPECT_EQ(a.RowCount(), 8);
    EXPECT_EQ(a.DeleteRange(2, 2), 1);
    EXPECT_EQ(a.DeleteRange(3, 5), 3); // values 4, 5, 6
    EXPECT_EQ(ErrorOf([&] { a.DeleteRange(0, 9); }), "Индекс вне диапазона");
    // From 0, 1, 3, 7 the deletion leaves 1, 3, 7, the insertion makes 1, 9, 3, 7, and the
    // exchange of rows 0 and 2 gives 3, 9, 1, 7.
    a.Delete(0);
    const int32_t v = 9;
    a.Insert(1, &v);
    a.Exchange(0, 2);
    std::vector<int> values;
    for (int i = 0; i < a.RowCount(); ++i)
        values.push_back(a.GetValue(i));
    EXPECT_EQ(values, (std::vector<int>{3, 9, 1, 7}));

    // Inserting a record of the array itself while it grows.
    TIntegerArray b;
    b.AddValue(5);
    // The buffer is exactly full, so the next add must grow it before it can store the second
    // record.
    b.SetCapacity(1);
    b.Add(&(const int32_t&)5);
    EXPECT_EQ(b.GetValue(1), 5);
}

TEST(Array, SortOrdersAnySequence) {
    // The fixed seed repeats the same values in every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (int size : {2, 3, 17, 500}) {
        TDoubleArray a;
        for (int i = 0; i < size; ++i)
            a.AddValue(double(random() % 10)); // many repeated keys
        a.Sort();
        a.SetSorted(true);
        for (int i = 1; i < a.RowCount(); ++i)
            ASSERT_LE(a.GetValue(i - 1), a.GetValue(i)) << "size " << size;
        // Repeated keys all survive. The tolerance merges records only when they are added to an
        // array already in sorted mode.
        EXPECT_EQ(a.RowCount(), size);
    }
    TIntegerArray ints; // keyed by the integer, not by eight raw bytes
    for (int v : {30, -2, 7})
        ints.AddValue(v);
    // Switching the sorted mode on sorts the existing records itself; no call to Sort is needed
    // first.
    ints.SetSorted(true);
    EXPECT_EQ(ints.GetValue(0), -2);
    EXPECT_EQ(ints.GetValue(2), 30);
}

TEST(Array, NotifiesOncePerOutermostBracket) {
    TIntegerArray a;
    QStringList log;
    // The log mixes the general notification with the two array events, so the order between them
    // is pinned as well as their number.
    a.OnNotify = [&](TOrvicadObject*, int32_t kind) { log << QStringLiteral("notify %1").arg(kind); };
    a.OnChanging = [&](TArray* sender) {
        EXPECT_EQ(sender, &a);
        log << "changing";
    };
    a.OnChange = [&](TArray*) { log << "change"; };
    a.BeginUpdate();
    a.AddValue(1);
    a.AddValue(2);
    a.Delete(0);
    a.EndUpdate();
    EXPECT_EQ(log, (QStringList{"notify 1", "changing", "notify 0", "change"}));
    log.clear();
    a.AddValue(3);
    // The exchange leaves no trace in the log: the four entries below all belong to the add before
    // it.
    a.Exchange(0, 1);
    EXPECT_EQ(log, (QStringList{"notify 1", "changing", "notify 0", "change"}));

    a.SetModified(false);
    a.SetReadOnly(true);
    // This refusal carries the wrapping of an internal error, unlike the plain texts for a bad
    // index or a broken order.
    const std::string readOnly =
        Str(InternalErrorText(QStringLiteral("Попытка модификации объекта в режиме \"только для чтения\"")));
    EXPECT_EQ(ErrorOf([&] { a.AddValue(4); }), readOnly);
    EXPECT_EQ(ErrorOf([&] { a.Clear(); }), readOnly);
    EXPECT_EQ(ErrorOf([&] { a.SetCapacity(100); }), readOnly);
    EXPECT_EQ(ErrorOf([&] { a.SetRecStructure("(A,N,4)"); }), readOnly);
    EXPECT_EQ(a.RowCount(), 2);
}

TEST(Array, AssignCopiesRecordsOfTheSameSize) {
    TPosArray source;
    source.AddPos(CadPos(1, 2));
    source.AddPos(CadPos(3, 4));
    TArray target(16, nullptr);
    target.SetRecStructure("(X,N,12,3)");
    // The records are copied but the target keeps its own field list of one entry. Only the record
    // size has to agree, 16 bytes here, which is why the array of 8-byte doubles refuses the same
    // source.
    target.Assign(&source);
    EXPECT_EQ(target.RowCount(), 2);
    EXPECT_EQ(target.FieldCount(), 1);
    EXPECT_EQ(target.GetFieldText(0, 1), "3.000");
    TDoubleArray other;
    EXPECT_EQ(ErrorOf([&] { other.Assign(&source); }), "Несоответствующий размер записи");
    // Assigning an array to itself must not empty it first, or the records to copy would be gone.
    target.Assign(&target);
    EXPECT_EQ(target.RowCount(), 2);
}

// --- streams

TEST(ArrayStream, LayoutAndRoundTrip) {
    TArray a(24, nullptr);
    const TSectionRec rows[] = {{1.5, -2, 3, 4}, {0, 0, -1, 0x01020304}};
    for (const TSectionRec& r : rows)
        a.Add(&r);
    const QByteArray bytes = Saved(a);
    // The header holds the record size, 0x18 or 24, and the row count. The records follow as they
    // lie in memory, low byte first, with nothing between them.
    EXPECT_EQ(bytes, Hex("18 00 00 00 02 00 00 00"
                         "00 00 00 00 00 00 f8 3f 00 00 00 00 00 00 00 c0 03 00 00 00 04 00 00 00"
                         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ff ff ff ff 04 03 02 01"));

    TArray b(24, nullptr);
    TMemoryStream in(bytes);
    b.LoadFromStream(in);
    EXPECT_EQ(in.GetPosition(), bytes.size());
    // Loading reserves exactly the stored number of rows, without a growth step.
    EXPECT_EQ(b.Capacity(), 2);
    EXPECT_TRUE(b.GetModified());
    EXPECT_EQ(Saved(b), bytes);

    TArray empty(24, nullptr);
    EXPECT_EQ(Saved(empty), Hex("18 00 00 00 00 00 00 00"));
}

TEST(ArrayStream, ASmallerStoredRecordIsZeroFilledALargerOneIsRefused) {
    TPosArray narrow;
    narrow.AddPos(CadPos(1, 2));
    narrow.AddPos(CadPos(3, 4));
    const QByteArray bytes16 = Saved(narrow);

    // Files written with a shorter record stay readable: the 16 stored bytes fill X and Y, and the
    // 8 bytes that the stream does not have become zero.
    TArray wide(24, nullptr);
    TMemoryStream in(bytes16);
    wide.LoadFromStream(in);
    ASSERT_EQ(wide.RowCount(), 2);
    TSectionRec r;
    wide.GetRecord(1, &r);
    EXPECT_EQ(r.X, 3);
    EXPECT_EQ(r.Y, 4);
    EXPECT_EQ(r.Code, 0);
    EXPECT_EQ(r.Tag, 0);

    const QByteArray bytes24 = Saved(wide);
    TPosArray target;
    target.AddPos(CadPos(9, 9));
    TMemoryStream in24(bytes24);
    EXPECT_EQ(ErrorOf([&] { target.LoadFromStream(in24); }),
              "Неподдерживаемая версия структуры записи загружаемого массива");
    EXPECT_EQ(target.RowCount(), 0);
    // The update bracket is closed again even though the load failed. A count left above zero
    // would hold back later change events.
    EXPECT_EQ(target.UpdateCount(), 0);
}

TEST(ArrayStream, DamagedHeadersLeaveTheArrayEmptyWithoutAllocating) {
    struct Case {
        const char* name;
        const char* bytes;
        std::string error;
    };
    // The count is compared with the data that is left before any memory is taken, so 0x7fffffff
    // records of 16 bytes end as a read error. The fourth case promises two records, 32 bytes, and
    // supplies 16. A negative count gets as far as the check of the row count.
    const std::vector<Case> cases = {
        {"record size 0", "00 00 00 00 01 00 00 00", "Данные повреждены или имеют некорректный формат"},
        {"negative record size", "f0 ff ff ff 01 00 00 00",
         "Данные повреждены или имеют некорректный формат"},
        {"huge count", "10 00 00 00 ff ff ff 7f 00", "Stream read error"},
        {"count beyond the data", "10 00 00 00 02 00 00 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d 0e 0f 10",
         "Stream read error"},
        {"negative count", "10 00 00 00 ff ff ff ff", "TArray.SetRowCount: NewCount < 0"},
        {"no count", "10 00 00 00", "Stream read error"},
        {"empty stream", "", "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TPosArray a;
        a.AddPos(CadPos(1, 1));
        TMemoryStream in(Hex(c.bytes));
        EXPECT_EQ(ErrorOf([&] { a.LoadFromStream(in); }), c.error);
        EXPECT_EQ(a.RowCount(), 0);
        EXPECT_EQ(a.Capacity(), 0);
    }
    // A read-only array refuses before reading and keeps its records.
    TPosArray ro;
    // The position of 0 at the end shows that not even the header was consumed.
    ro.AddPos(CadPos(1, 1));
    ro.SetReadOnly(true);
    TMemoryStream in(Saved(ro));
    EXPECT_THROW(ro.LoadFromStream(in), Exception);
    EXPECT_EQ(ro.RowCount(), 1);
    EXPECT_EQ(in.GetPosition(), 0);
}

// --- record semantics

namespace {

// Keeps a semantic id in bytes 8..15 of each record.
class TSmtArray : public TArray {
public:
    // The flag switches the semantics on for this array. Both fields give their decimals, so each
    // takes 8 bytes and ID starts at byte 8, where the two methods below look for it.
    explicit TSmtArray(TOrvicadObject* owner) : TArray(16, owner) {
        SetFlag(ofSemanticsEnabled, true);
        SetRecStructure("(X,N,10,2),(ID,N,10,0)");
    }
    // The id is kept as a double so that it can also be read and edited as a numeric field. That
    // is exact for whole numbers up to 2 to the power of 53. The bytes are copied because a record
    // pointer need not be aligned for a double.
    int64_t GetRecSmtId(const void* rec) const override {
        double id;
        std::memcpy(&id, static_cast<const uint8_t*>(rec) + 8, 8);
        return int64_t(id);
    }
    void SetRecSmtId(void* rec, int64_t id) override {
        const double v = double(id);
        std::memcpy(static_cast<uint8_t*>(rec) + 8, &v, 8);
    }
};

} // namespace

TEST(ArraySemantics, RecordsReleaseTheirSemanticsWhenTheyLeave) {
    // Declared before the owner and the array, so it is destroyed after both of them.
    TFakeSmtStorage storage;
    orvicadtest::TTestCadObject owner(nullptr, &storage);
    TSmtArray a(&owner);
    for (int i = 0; i < 5; ++i) {
        a.AddEmpty();
        // The fake storage hands out the ids 1, 2, 3 and so on, so row 4 holds id 5.
        a.CreateRecSemantics(i);
    }
    EXPECT_EQ(a.GetFieldText(1, 4), "5");
    EXPECT_EQ(ErrorOf([&] { a.CreateRecSemantics(0); }),
              Str(InternalErrorText(QStringLiteral("Объект уже имеет семантику (SmtId не равен 0)"))));

    storage.Log.clear();
    // Each step shifts the rows. After it the ids are 2 to 5, the range removes 2 and 3, and row 0
    // then holds 4. The last step drops two rows, but the one whose id was set to 0 has nothing to
    // release and adds no entry.
    a.Delete(0);               // id 1
    a.DeleteRange(0, 1);       // ids 2, 3
    a.SetFieldText(1, 0, "0"); // id 4 edited away
    a.SetRowCount(0);          // id 5
    EXPECT_EQ(storage.Log, (QStringList{"delete 1", "delete 2", "delete 3", "delete 4", "delete 5"}));
    EXPECT_EQ(ErrorOf([&] { a.DeleteRecSemantics(0); }), "Индекс вне диапазона");

    // A new empty record is all zeros, and an id of 0 means that it has no semantics.
    a.AddEmpty();
    EXPECT_EQ(ErrorOf([&] { a.DeleteRecSemantics(0); }),
              Str(InternalErrorText(QStringLiteral("Объект не имеет семантики (SmtId = 0)"))));
    // This is the sixth id handed out, which the log of the final clearing confirms.
    a.CreateRecSemantics(0);
    TDataItem item;
    item.SetAsString(QStringLiteral("значение"));
    a.SetRecSmtData(0, "A\\B", &item);
    TDataItem back;
    a.GetRecSmtData(0, "A\\B", &back);
    EXPECT_EQ(back.GetAsString(), QStringLiteral("значение"));
    EXPECT_EQ(ErrorOf([&] { a.GetRecSmtData(0, "A", nullptr); }),
              Str(InternalErrorText(QStringLiteral("Параметр DataItem не инициализирован"))));
    EXPECT_EQ(ErrorOf([&] { a.GetRecSmtEntry(0, "A", nullptr); }),
              Str(InternalErrorText(QStringLiteral("Параметр SmtEntry не проинициализирован"))));

    storage.Log.clear();
    storage.FailDelete = true; // failures of the storage do not stop the clearing
    a.Clear();
    EXPECT_EQ(storage.Log, (QStringList{"delete 6"}));
    EXPECT_EQ(a.RowCount(), 0);
}

TEST(ArraySemantics, PlainArraysKeepNone) {
    TPosArray a;
    a.AddPos(CadPos(1, 1));
    // The null record is harmless here, because an array without support for semantics refuses the
    // call as such. Creating semantics fails with a different text, as there is no owner to supply
    // a storage.
    EXPECT_EQ(ErrorOf([&] { a.SetRecSmtId(nullptr, 1); }),
              Str(InternalErrorText(QStringLiteral(
                  "Попытка использования механизма семантики в объекте, не реализующем его поддержку"))));
    EXPECT_EQ(ErrorOf([&] { a.CreateRecSemantics(0); }),
              Str(InternalErrorText(QStringLiteral("Ссылка на хранилище семантики отсутствует"))));
}

TEST(ArraySemantics, DeletedSemanticsClearTheRecordId) {
    TFakeSmtStorage storage;
    orvicadtest::TTestCadObject owner(nullptr, &storage);
    TSmtArray a(&owner);
    a.AddEmpty();
    a.CreateRecSemantics(0);
    // Releasing the semantics also writes 0 back into the record. With the old id left there,
    // clearing the array would ask the storage to delete it a second time.
    a.DeleteRecSemantics(0);
    EXPECT_EQ(a.GetFieldText(1, 0), "0");
    storage.Log.clear();
    a.Clear(); // nothing left to delete: the id was reset
    EXPECT_TRUE(storage.Log.isEmpty());
}

// --- sorted inserts one at a time

namespace {

// A record of 16 bytes, keyed by its leading double. The value tells which insert a record came
// from, so replacements can be told apart even when the keys are equal.
struct TKeyValue {
    double Key;
    int64_t Value;
};

// The sorted array as inserts one at a time leave it, each record moved into place at once: the
// binary search with the tolerance 0.001, a record within it replaced, otherwise one inserted.
class TSortedModel {
public:
    // -1 when the replacement would break the order with a neighbour (records placed out of order).
    int32_t Add(const TKeyValue& r) {
        int32_t index = 0;
        if (Find(r.Key, index)) {
            // A match can still break the order when records lie close together. With keys 1.0009
            // and 1.0011, the new key 1.0018 matches the first at a distance of 0.0009 but would
            // then stand above the second. Equal neighbours are allowed.
            if ((index > 0 && r.Key < Records[size_t(index) - 1].Key) ||
                (size_t(index) + 1 < Records.size() && r.Key > Records[size_t(index) + 1].Key))
                return -1;
            Records[size_t(index)] = r;
        } else
            Records.insert(Records.begin() + index, r);
        return index;
    }
    // The search does not stop at a match but goes on to the left, so it ends on the lowest
    // matching index. For 2.0005 in 1, 2, 3 it matches at 1, finds 1 too small and returns index
    // 1. Without a match the index is the place to insert.
    bool Find(double key, int32_t& index) const {
        int32_t low = 0, high = int32_t(Records.size()) - 1;
        bool found = false;
        while (high >= low) {
            // Which records are probed matters once an unchecked insert has broken the order,
            // because the result then depends on the path. Another way of choosing the middle
            // could give another index than the array does.
            const int32_t mid = low + (high - low) / 2;
            const double d = key - Records[size_t(mid)].Key;
            if (d > 0.001) {
                low = mid + 1;
            } else {
                high = mid - 1;
                if (d >= -0.001)
                    found = true;
            }
        }
        index = low;
        return found;
    }
    std::vector<TKeyValue> Records;
};

// Reads through GetRecord row by row, so the result is what a caller of the array would see. The
// array must have records of exactly the size of TKeyValue.
std::vector<TKeyValue> Contents(const TArray& a) {
    std::vector<TKeyValue> out(size_t(a.RowCount()));
    for (int32_t i = 0; i < a.RowCount(); ++i)
        a.GetRecord(i, &out[size_t(i)]);
    return out;
}

// A failed ASSERT leaves only this function, not the test that called it. The sizes come first so
// that the loop cannot run past the shorter list.
void ExpectSame(const std::vector<TKeyValue>& expected, const std::vector<TKeyValue>& actual) {
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(expected[i].Key, actual[i].Key) << "record " << i;
        ASSERT_EQ(expected[i].Value, actual[i].Value) << "record " << i;
    }
}

} // namespace

// Random runs of sorted inserts (keys on a grid finer than the tolerance, so that many replace a
// record, and repeats) between reads, searches, deletes, replacements and unchecked inserts, against
// the records and indices that moving each record into place at once gives.
TEST(ArraySortedInserts, RunsBetweenReadsLeaveTheRecordsOfInsertsOneByOne) {
    for (unsigned seed : {1u, 2u}) {
        std::mt19937 random(seed);
        TArray a(int32_t(sizeof(TKeyValue)), nullptr);
        a.SetSorted(true);
        TSortedModel model;
        int64_t value = 0;
        // The keys lie 0.0007 apart from -5 up to just under 23, so direct neighbours on the grid
        // are within the tolerance and those two steps apart are not.
        auto randomKey = [&] { return double(random() % 40000) * 0.0007 - 5; };
        for (int step = 0; step < 300; ++step) {
            const unsigned op = random() % 10;
            if (op < 5) {
                // A run of inserts with no read between them.
                const int run = int(random() % 200);
                for (int k = 0; k < run; ++k) {
                    // The value grows with every attempt, refused ones included, so no two records
                    // carry the same one.
                    const TKeyValue r{randomKey(), ++value};
                    const int32_t expected = model.Add(r);
                    if (expected < 0)
                        ASSERT_EQ(ErrorOf([&] { a.Add(&r); }),
                                  "Попытка нарушения порядка сортировки. Операция отменена");
                    else
                        ASSERT_EQ(a.Add(&r), expected) << "seed " << seed << " step " << step;
                }
                // The count has to be right directly after the run, before any record has been
                // read.
                ASSERT_EQ(a.RowCount(), int32_t(model.Records.size()));
            } else if (op == 5 && !model.Records.empty()) {
                // The test for an empty model also protects the remainder here from a division by
                // zero.
                const int32_t i = int32_t(random() % model.Records.size());
                TKeyValue r;
                a.GetRecord(i, &r);
                ASSERT_EQ(r.Key, model.Records[size_t(i)].Key);
                ASSERT_EQ(r.Value, model.Records[size_t(i)].Value);
            } else if (op == 6) {
                const double key = randomKey();
                int32_t expected = 0, actual = 0;
                // The index is compared after a miss too, since it then names the place to insert.
                ASSERT_EQ(a.Find(key, actual), model.Find(key, expected));
                ASSERT_EQ(actual, expected);
            } else if (op == 7 && !model.Records.empty()) {
                const int32_t i = int32_t(random() % model.Records.size());
                a.Delete(i);
                model.Records.erase(model.Records.begin() + i);
            } else if (op == 8 && !model.Records.empty()) {
                const int32_t i = int32_t(random() % model.Records.size());
                // Keeps the key and changes only the value, so the array has no reason of its own
                // to move the record.
                TKeyValue r = model.Records[size_t(i)];
                r.Value = ++value;
                // A record out of key order beside it makes the replacement refused.
                const auto& m = model.Records;
                const bool refused = (i > 0 && r.Key < m[size_t(i) - 1].Key) ||
                                     (size_t(i) + 1 < m.size() && r.Key > m[size_t(i) + 1].Key);
                if (refused) {
                    EXPECT_EQ(ErrorOf([&] { a.SetRecord(i, &r); }),
                              "Попытка нарушения порядка сортировки. Операция отменена");
                } else {
                    a.SetRecord(i, &r);
                    model.Records[size_t(i)] = r;
                }
            } else if (op == 9 && random() % 8 == 0) {
                // A record out of key order, as an unchecked insert may place one.
                const int32_t i = int32_t(random() % (model.Records.size() + 1));
                const TKeyValue r{randomKey(), ++value};
                a.Insert(i, &r);
                model.Records.insert(model.Records.begin() + i, r);
            }
        }
        // Compares everything once at the end of each seed, which also catches damage that the
        // single reads did not happen to hit.
        ExpectSame(model.Records, Contents(a));
    }
}

// Pending inserts are in place for every kind of read: the stream form, a copy, a listener that reads
// while the inserts go on, switching the sorted mode off, and a key that is not a number.
TEST(ArraySortedInserts, EveryReadSeesTheRecordsInPlace) {
    // The keys are 0.5 apart, far beyond the tolerance, so none replaces another and all 500
    // records remain.
    std::vector<TKeyValue> shuffled;
    for (int i = 0; i < 500; ++i)
        shuffled.push_back({i * 0.5, i});
    std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(9));
    std::vector<TKeyValue> ordered(500);
    for (int i = 0; i < 500; ++i)
        ordered[size_t(i)] = {i * 0.5, i};

    TArray a(int32_t(sizeof(TKeyValue)), nullptr);
    a.SetSorted(true);
    for (const TKeyValue& r : shuffled)
        a.Add(&r);
    // Saving is the first read after the inserts. The stream must already hold the records in
    // order behind its 8-byte header, 8008 bytes in all.
    TMemoryStream stream;
    a.SaveToStream(stream);
    ASSERT_EQ(stream.Data().size(), 8 + 500 * 16);
    std::vector<TKeyValue> saved(500);
    std::memcpy(saved.data(), stream.Data().constData() + 8, 500 * 16);
    ExpectSame(ordered, saved);

    TArray b(int32_t(sizeof(TKeyValue)), nullptr);
    b.SetSorted(true);
    for (const TKeyValue& r : shuffled)
        b.Add(&r);
    TArray copy(int32_t(sizeof(TKeyValue)), nullptr);
    // The source of a copy has to be in order as well, not just the array that a caller reads
    // directly.
    copy.Assign(&b);
    ExpectSame(ordered, Contents(copy));
    b.SetSorted(false);
    ExpectSame(ordered, Contents(b));

    TArray watched(int32_t(sizeof(TKeyValue)), nullptr);
    watched.SetSorted(true);
    std::vector<double> firstKeys;
    // Reads the first record from inside each change event, that is, in the middle of the run of
    // adds. There is no update bracket, so 500 adds give 500 calls, and the last must see the
    // smallest key, 0.
    watched.OnChange = [&](TArray* sender) {
        TKeyValue r;
        sender->GetRecord(0, &r);
        firstKeys.push_back(r.Key);
    };
    TSortedModel model;
    // The returned index has to agree with the model as well, although the listener reads between
    // the inserts.
    for (const TKeyValue& r : shuffled)
        ASSERT_EQ(watched.Add(&r), model.Add(r));
    ExpectSame(ordered, Contents(watched));
    ASSERT_EQ(firstKeys.size(), 500u);
    EXPECT_EQ(firstKeys.back(), 0.0);

    TArray refusing(int32_t(sizeof(TKeyValue)), nullptr);
    refusing.SetSorted(true);
    for (const TKeyValue& r : shuffled)
        refusing.Add(&r);
    // The refused key comes right after a run of adds with no read between. It must not cost any
    // of the 500 records or their order.
    const TKeyValue nan{std::numeric_limits<double>::quiet_NaN(), 1};
    EXPECT_FALSE(ErrorOf([&] { refusing.Add(&nan); }).empty());
    ExpectSame(ordered, Contents(refusing));
}
