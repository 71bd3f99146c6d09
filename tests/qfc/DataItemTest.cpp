/*
 * Checks a variant value that holds an integer, a double, text or a binary block: its record
 * bytes, kind rules, equality, hash, read-only mode and the calls it makes on its owner. The
 * record tests run from tables of hex strings: an item is filled by a setter or a load, Record
 * serialises it, and the bytes are compared. Saving clears the modified flag, so that flag has to
 * be checked before Record is called. Failure cases also check that the item still holds its
 * earlier value.
 */
#include "qfc/Exception.h"
#include "qfc/QfcCrc32.h"
#include "qfc/QfcDataItem.h"
#include "qfc/QfcStreamUtils.h"

#include "support/TestSupport.h"

#include <functional>
#include <gtest/gtest.h>

using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// Takes a non-const item because saving changes it: the modified flag is cleared along the way.
QByteArray Record(TDataItem& item) {
    TMemoryIStream stream;
    item.SaveToStream(stream);
    return stream.Data();
}

// Records the update brackets and modifications an item reports to its owner.
class TRecordingOwner : public TQfcObject, public ICompound, public IStateController {
public:
    // Entries stand in call order, so joining them with commas lets a test compare the whole
    // sequence, nesting included.
    QStringList log;
    int depth = 0;
    void BeginUpdate() override {
        ++depth;
        log << "begin";
    }
    void EndUpdate() override {
        --depth;
        log << "end";
    }
    bool IsUpdating() const override { return depth > 0; }
    bool GetReadOnly() const override { return false; }
    void SetReadOnly(bool) override {}
    bool GetModified() const override { return false; }
    // Both directions are logged, so a reset of the flag that reached the owner would appear as
    // "clean" and break the expected sequence.
    void SetModified(bool value) override { log << (value ? "modified" : "clean"); }
};

} // namespace

TEST(DataItem, NewItemIsIntegerZero) {
    TDataItem item;
    EXPECT_EQ(item.GetValueType(), VTYPE_INTEGER);
    EXPECT_EQ(item.GetAsInteger(), 0);
    EXPECT_EQ(item.ToString(), "0");
    EXPECT_FALSE(item.GetModified());
}

TEST(DataItem, RecordBytes) {
    struct Case {
        const char* name;
        std::function<void(TDataItem&)> set;
        const char* bytes;
        const char* text;
    };
    // Each record starts with a four-byte version, 1, and a four-byte kind, both little-endian.
    // Integers and doubles follow directly; text and blocks put a four-byte count first. For text
    // the count is in UTF-16 units, not bytes: "ab" has count 2 but takes four bytes, 61 00 62 00.
    const Case cases[] = {
        {"integer 2", [](TDataItem& d) { d.SetAsInteger(2); }, "01 00 00 00 00 00 00 00 02 00 00 00", "2"},
        {"integer -1", [](TDataItem& d) { d.SetAsInteger(-1); }, "01 00 00 00 00 00 00 00 ff ff ff ff", "-1"},
        {"double 1.5", [](TDataItem& d) { d.SetAsDouble(1.5); },
         "01 00 00 00 01 00 00 00 00 00 00 00 00 00 f8 3f", "1.5"},
        {"empty text", [](TDataItem& d) { d.SetAsString(""); }, "01 00 00 00 02 00 00 00 00 00 00 00", ""},
        {"text ab", [](TDataItem& d) { d.SetAsString("ab"); },
         "01 00 00 00 02 00 00 00 02 00 00 00 61 00 62 00", "ab"},
        {"bytes", [](TDataItem& d) { d.SetAsBinary(Hex("0a 0b 0c")); },
         "01 00 00 00 03 00 00 00 03 00 00 00 0a 0b 0c", "[двоичные данные]"},
        {"one byte", [](TDataItem& d) { d.SetAsBinary(Hex("ff")); },
         "01 00 00 00 03 00 00 00 01 00 00 00 ff", "[двоичные данные]"},
        {"empty block", [](TDataItem& d) { d.SetAsBinary(QByteArray()); },
         "01 00 00 00 03 00 00 00 00 00 00 00", "[двоичные данные]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataItem item;
        c.set(item);
        // Even the empty text and the empty block count as changes, because a new item is an
        // integer and its kind switches.
        EXPECT_TRUE(item.GetModified());
        EXPECT_EQ(Record(item), Hex(c.bytes));
        // The save inside Record has just cleared the flag that was set two checks earlier.
        EXPECT_FALSE(item.GetModified());
        EXPECT_EQ(item.ToString(), QString::fromUtf8(c.text));

        // The round trip starts from the expected bytes, not from the saved ones, so loading is
        // tested independently of saving.
        TDataItem loaded;
        TMemoryIStream stream(Hex(c.bytes));
        loaded.LoadFromStream(stream);
        EXPECT_TRUE(loaded.Equals(&item));
        EXPECT_EQ(loaded.GetHashCode(7), item.GetHashCode(7));
        EXPECT_EQ(Record(loaded), Hex(c.bytes));
    }
}

TEST(DataItem, OlderRecordsLoad) {
    struct Case {
        const char* name;
        const char* bytes;
        std::function<void(const TDataItem&)> check;
    };
    // In this layout an eight-byte slot follows the kind. A double fills it; an integer uses the
    // first four bytes and the rest, here 99 99 99 99, is ignored. Text and blocks keep their
    // length in the second half, with the data after the slot. That length is in bytes: the first
    // text has length 6 but ends at its first NUL, giving "ab".
    const Case cases[] = {
        {"integer", "10 00 00 00 00 00 00 00 05 00 00 00 99 99 99 99",
         [](const TDataItem& d) { EXPECT_EQ(d.GetAsInteger(), 5); }},
        {"double", "10 00 00 00 01 00 00 00 00 00 00 00 00 00 04 40",
         [](const TDataItem& d) { EXPECT_EQ(d.GetAsDouble(), 2.5); }},
        {"narrow text cut at NUL", "10 00 00 00 02 00 00 00 00 00 00 00 06 00 00 00 61 62 00 00 00 00",
         [](const TDataItem& d) { EXPECT_EQ(d.GetAsString(), "ab"); }},
        {"cp1251 text", "10 00 00 00 02 00 00 00 00 00 00 00 02 00 00 00 c0 ff",
         [](const TDataItem& d) { EXPECT_EQ(d.GetAsString(), QStringLiteral("Ая")); }},
        {"bytes", "10 00 00 00 03 00 00 00 00 00 00 00 02 00 00 00 01 02",
         [](const TDataItem& d) { EXPECT_EQ(d.GetAsBinary(), Hex("01 02")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataItem item;
        TMemoryIStream stream(Hex(c.bytes));
        item.LoadFromStream(stream);
        c.check(item);
        // Seek(0, 1) moves nothing and returns the current position. It must equal the record
        // size, which shows that unused bytes, such as the integer's last four, are consumed too.
        EXPECT_EQ(stream.Seek(0, 1), Hex(c.bytes).size());
        // Written back in the current layout.
        EXPECT_EQ(Record(item).left(4), Hex("01 00 00 00"));
    }
}

TEST(DataItem, DamagedRecordsAreRefusedAndLeaveTheItemAsItWas) {
    struct Case {
        const char* name;
        const char* bytes;
        const char* error;
    };
    // A count of ff ff ff ff is -1 and is refused as a bad format, while a count that is merely
    // too large fails as a read error. The text count 0x3FFFFFFF would need 0x7FFFFFFE bytes, but
    // only two are present.
    const Case cases[] = {
        {"unknown kind", "01 00 00 00 04 00 00 00 00 00 00 00", "Неизвестный формат данных"},
        {"negative count", "01 00 00 00 02 00 00 00 ff ff ff ff", "Неизвестный формат данных"},
        {"oversized text count", "01 00 00 00 02 00 00 00 ff ff ff 3f 61 00", "Stream read error"},
        {"oversized block count", "01 00 00 00 03 00 00 00 05 00 00 00 01 02", "Stream read error"},
        {"truncated double", "01 00 00 00 01 00 00 00 00 00", "Stream read error"},
        {"version 2", "02 00 00 00 00 00 00 00 02 00 00 00", "Данные повреждены или имеют некорректный формат"},
        {"version 0", "00 00 00 00 00 00 00 00 02 00 00 00", "Данные повреждены или имеют некорректный формат"},
        {"empty", "", "Stream read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDataItem item;
        // Text differs from the integer zero of a new item, so a failed load that reset the item
        // or changed its kind would be noticed.
        item.SetAsString("keep");
        TMemoryIStream stream(Hex(c.bytes));
        EXPECT_EQ(ErrorOf([&] { item.LoadFromStream(stream); }), c.error);
        EXPECT_EQ(item.GetAsString(), "keep");
    }
}

TEST(DataItem, KindRulesAndErrors) {
    TDataItem item;
    item.SetAsDouble(3.25);
    // Getters do not convert: a double is refused as an integer and as text, and the refusals
    // leave 3.25 in place.
    EXPECT_EQ(ErrorOf([&] { item.GetAsInteger(); }), "Данный объект имеют формат отличный от запрашиваемого");
    EXPECT_EQ(ErrorOf([&] { item.GetAsString(); }), "Данный объект имеют формат отличный от запрашиваемого");
    EXPECT_EQ(ErrorOf([&] { item.SetValueType(4); }), "Неизвестный формат данных");
    EXPECT_EQ(item.GetAsDouble(), 3.25);

    // Switching the kind drops the old value and leaves an empty one of the new kind.
    item.SetValueType(VTYPE_STRING);
    EXPECT_EQ(item.GetAsString(), QString());
    item.SetValueType(VTYPE_BINARY);
    EXPECT_TRUE(item.GetAsBinary().isNull());
}

TEST(DataItem, EqualityAndHashByValue) {
    TDataItem a, b;
    a.SetAsString(QStringLiteral("Труба"));
    b.SetAsString(QStringLiteral("Труба"));
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_EQ(a.GetHashCode(-1), b.GetHashCode(-1));
    // Only the case of the first letter differs, so the comparison must be case-sensitive.
    b.SetAsString(QStringLiteral("труба"));
    EXPECT_FALSE(a.Equals(&b));

    a.SetAsBinary(Hex("01 02"));
    b.SetAsBinary(Hex("01 02"));
    EXPECT_TRUE(a.Equals(&b));
    EXPECT_TRUE(a.Equals(&a));
    b.SetAsBinary(Hex("01 03"));
    EXPECT_FALSE(a.Equals(&b));

    a.SetAsInteger(1);
    b.SetAsDouble(1.0);
    // The kinds must match as well as the values, so integer 1 and double 1.0 are unequal.
    EXPECT_FALSE(a.Equals(&b));
    EXPECT_FALSE(a.Equals(nullptr));
    TQfcObject plain;
    EXPECT_FALSE(a.Equals(&plain));

    // The hash is the seeded CRC of the payload: the integer 1 is 01 00 00 00.
    TDataItem one;
    one.SetAsInteger(1);
    // The seed -1 becomes 0xFFFFFFFF as an unsigned value. The length is given as 4 because the
    // payload contains NUL bytes.
    EXPECT_EQ(uint32_t(one.GetHashCode(-1)), UpdateCrc32(0xFFFFFFFFu, "\x01\x00\x00\x00", 4));
}

TEST(DataItem, OwnerSeesBracketsAndModification) {
    TRecordingOwner owner;
    TDataItem item(&owner);
    item.SetAsInteger(5);
    // The integer setter opens an inner bracket that closes before the modification is reported;
    // the binary setter below uses one bracket. In both, the report arrives while the outer
    // bracket is still open.
    EXPECT_EQ(owner.log.join(","), "begin,begin,end,modified,end");
    owner.log.clear();
    item.SetAsBinary(Hex("01 02"));
    EXPECT_EQ(owner.log.join(","), "begin,modified,end");
    owner.log.clear();

    // An equal value changes nothing and tells nobody.
    TDataItem same;
    same.SetAsBinary(Hex("01 02"));
    // Clears the flag left by SetAsBinary, so the final check depends on AssignObj alone. The
    // empty log then shows that neither the save nor the assignment called the owner.
    item.SaveToStream(*std::make_unique<TMemoryIStream>());
    item.AssignObj(&same);
    EXPECT_TRUE(owner.log.isEmpty());
    EXPECT_FALSE(item.GetModified());
}

TEST(DataItem, ReadOnlyAndUnbalancedBrackets) {
    TDataItem item;
    // An end without a begin throws and leaves the count at 0 instead of taking it to -1.
    EXPECT_THROW(item.EndUpdate(), EAssertionFailed);
    EXPECT_EQ(item.UpdateCount(), 0);

    item.SetReadOnly(true);
    EXPECT_EQ(ErrorOf([&] { item.SetAsInteger(1); }),
              "Внутренняя ошибка системы!\r\nСообщение: Попытка модификации объекта в режиме \"только для "
              "чтения\".\r\nПожалуйста, сообщите разработчикам");
    // The refused edit must not leave a bracket open, or the item would go on reporting an update
    // in progress.
    EXPECT_EQ(item.UpdateCount(), 0);
    EXPECT_EQ(item.GetAsInteger(), 0);

    // A text record loads even into a read-only item.
    TMemoryIStream text(Hex("01 00 00 00 02 00 00 00 01 00 00 00 41 00"));
    item.LoadFromStream(text);
    EXPECT_EQ(item.GetAsString(), "A");
    EXPECT_FALSE(item.GetModified());
}

TEST(DataItem, AssignCopiesEveryKind) {
    TDataItem source, target;
    // The target is reused, so from the second pass on it still holds the previous kind and the
    // assignment has to switch it.
    for (auto set : std::vector<std::function<void(TDataItem&)>>{
             [](TDataItem& d) { d.SetAsInteger(-7); }, [](TDataItem& d) { d.SetAsDouble(0.1); },
             [](TDataItem& d) { d.SetAsString(QStringLiteral("Ёж")); },
             [](TDataItem& d) { d.SetAsBinary(Hex("00 ff 00")); }}) {
        set(source);
        target.AssignObj(&source);
        EXPECT_TRUE(target.Equals(&source));
        EXPECT_EQ(Record(target), Record(source));
    }
    // Assigning null is ignored: the block from the last pass stays.
    target.AssignObj(nullptr);
    EXPECT_EQ(target.GetAsBinary(), Hex("00 ff 00"));
}
