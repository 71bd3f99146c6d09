/*
 * Fixes the byte layout that the stream helpers read and write, and the errors they raise when a
 * stream runs short. One table of cases goes through TMemoryStream and TFileStream; other tests
 * cover the IStream functions and TIStreamAdapter, which presents an IStream as a TStream. Numbers
 * are little-endian, and text follows a four-byte length counted in bytes. Reading goes on from
 * the current position, so a test rewinds or reopens the stream between writing and reading.
 */
#include "qfc/QfcStreamUtils.h"

#include "support/TestSupport.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using testsupport::ErrorOf;
using testsupport::Hex;

namespace {

// One value seen from both sides: write must produce exactly bytes, and readAndCheck must get the
// value back from them. The bytes are hexadecimal text that Hex turns into data.
struct WireCase {
    const char* name;
    std::function<void(TStream&)> write;
    const char* bytes;
    std::function<void(TStream&)> readAndCheck;
};

std::vector<WireCase> WireCases() {
    // The length prefix counts bytes, not characters: wide "abc" has length 6, at two bytes per
    // UTF-16 unit. Ansi text takes one byte per character in Windows-1251, so the two Cyrillic
    // letters become c0 ff with length 2. Empty text is just a zero length.
    return {
        {"int32", [](TStream& s) { WriteStreamInt32(s, -2); }, "fe ff ff ff",
         [](TStream& s) { EXPECT_EQ(ReadStreamInt32(s), -2); }},
        {"int64", [](TStream& s) { WriteStreamInt64(s, 0x0102030405060708LL); }, "08 07 06 05 04 03 02 01",
         [](TStream& s) { EXPECT_EQ(ReadStreamInt64(s), 0x0102030405060708LL); }},
        {"byte", [](TStream& s) { WriteStreamByte(s, 0xAB); }, "ab",
         [](TStream& s) { EXPECT_EQ(ReadStreamByte(s), 0xAB); }},
        {"boolean", [](TStream& s) { WriteStreamByte(s, true); }, "01",
         [](TStream& s) { EXPECT_EQ(ReadStreamByte(s), 1); }},
        {"double", [](TStream& s) { WriteStreamDouble(s, 1.5); }, "00 00 00 00 00 00 f8 3f",
         [](TStream& s) { EXPECT_EQ(ReadStreamDouble(s), 1.5); }},
        {"empty ansi", [](TStream& s) { WriteStreamAnsiString(s, QString()); }, "00 00 00 00",
         [](TStream& s) { EXPECT_EQ(ReadStreamAnsiString(s), QString()); }},
        {"empty wide", [](TStream& s) { WriteStreamWideString(s, QString()); }, "00 00 00 00",
         [](TStream& s) { EXPECT_EQ(ReadStreamWideString(s), QString()); }},
        {"wide abc", [](TStream& s) { WriteStreamWideString(s, QStringLiteral("abc")); },
         "06 00 00 00 61 00 62 00 63 00", [](TStream& s) { EXPECT_EQ(ReadStreamWideString(s), "abc"); }},
        {"ansi cyrillic", [](TStream& s) { WriteStreamAnsiString(s, QStringLiteral("Ая")); }, "02 00 00 00 c0 ff",
         [](TStream& s) { EXPECT_EQ(ReadStreamAnsiString(s), QStringLiteral("Ая")); }},
        {"wide cyrillic", [](TStream& s) { WriteStreamWideString(s, QStringLiteral("Ё")); }, "02 00 00 00 01 04",
         [](TStream& s) { EXPECT_EQ(ReadStreamWideString(s), QStringLiteral("Ё")); }},
    };
}

} // namespace

TEST(StreamUtils, WireFormsThroughMemoryAndFileStreams) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const WireCase& c : WireCases()) {
        SCOPED_TRACE(c.name);
        TMemoryStream memory;
        c.write(memory);
        EXPECT_EQ(memory.Data(), Hex(c.bytes));
        memory.SetPosition(0);
        c.readAndCheck(memory);
        // Ending exactly at the end shows that the reader consumed the whole record, which matters
        // when records follow one another.
        EXPECT_EQ(memory.GetPosition(), memory.GetSize());

        // The case name doubles as the file name, so it must be valid in a path.
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        {
            // The inner block closes the writing stream before the same file is opened for
            // reading.
            TFileStream file(path, TFileStream::fmCreate);
            c.write(file);
            file.Flush();
        }
        TFileStream file(path, TFileStream::fmOpenRead);
        EXPECT_EQ(file.GetSize(), Hex(c.bytes).size());
        c.readAndCheck(file);
        EXPECT_EQ(file.GetPosition(), file.GetSize());
    }
}

TEST(StreamUtils, WireFormsThroughIStream) {
    TMemoryIStream stream;
    WriteIStreamInt32(stream, 7);
    WriteIStreamByte(stream, 1);
    WriteIStreamDouble(stream, -0.25);
    WriteIStreamAnsiString(stream, QStringLiteral("№1"));
    WriteIStreamWideString(stream, QStringLiteral("abc"));
    // The records are packed with no padding or separators: 4 + 1 + 8 bytes of numbers, then 4 + 2
    // for the ansi text and 4 + 6 for the wide text, 29 in total.
    EXPECT_EQ(stream.Data(), Hex("07 00 00 00 01 00 00 00 00 00 00 d0 bf 02 00 00 00 b9 31"
                                 "06 00 00 00 61 00 62 00 63 00"));
    stream.Seek(0, 0);
    EXPECT_EQ(ReadIStreamInt32(stream), 7);
    EXPECT_EQ(ReadIStreamByte(stream), 1);
    EXPECT_EQ(ReadIStreamDouble(stream), -0.25);
    EXPECT_EQ(ReadIStreamAnsiString(stream), QStringLiteral("№1"));
    EXPECT_EQ(ReadIStreamWideString(stream), "abc");
}

TEST(StreamUtils, OddAndNegativeLengths) {
    // Length 5: two code units are kept and all five bytes are consumed.
    TMemoryStream odd(Hex("05 00 00 00 61 00 62 00 63 ff"));
    EXPECT_EQ(ReadStreamWideString(odd), "ab");
    // Four bytes of length plus five of text; the last byte, ff, stays unread.
    EXPECT_EQ(odd.GetPosition(), 9);

    // Length -1 reads as the empty text and consumes only the length.
    TMemoryStream negative(Hex("ff ff ff ff 61 62"));
    EXPECT_EQ(ReadStreamAnsiString(negative), QString());
    EXPECT_EQ(negative.GetPosition(), 4);

    // The IStream reader treats a negative length the same way.
    TMemoryIStream inegative(Hex("ff ff ff ff"));
    EXPECT_EQ(ReadIStreamWideString(inegative), QString());
}

TEST(StreamUtils, ShortReadsFailWithReadError) {
    struct Case {
        const char* name;
        const char* bytes;
        std::function<void(TStream&)> read;
    };
    // Two of these have a length prefix that promises more than the stream holds. The ansi one
    // claims 2147483647 bytes with one present, and must end in the same read error as a plain
    // short read.
    const Case cases[] = {
        {"int32 from 2 bytes", "01 02", [](TStream& s) { ReadStreamInt32(s); }},
        {"int64 from 7 bytes", "01 02 03 04 05 06 07", [](TStream& s) { ReadStreamInt64(s); }},
        {"double from nothing", "", [](TStream& s) { ReadStreamDouble(s); }},
        {"byte from nothing", "", [](TStream& s) { ReadStreamByte(s); }},
        {"truncated wide text", "06 00 00 00 61 00 62", [](TStream& s) { ReadStreamWideString(s); }},
        {"huge ansi length", "ff ff ff 7f 61", [](TStream& s) { ReadStreamAnsiString(s); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(Hex(c.bytes));
        EXPECT_EQ(ErrorOf([&] { c.read(stream); }), "Stream read error");
    }

    TMemoryIStream istream(Hex("01 02"));
    EXPECT_EQ(ErrorOf([&] { ReadIStreamInt32(istream); }), "Stream read error");
    // The prefix announces 16 bytes and two follow.
    TMemoryIStream itext(Hex("10 00 00 00 61 00"));
    EXPECT_EQ(ErrorOf([&] { ReadIStreamWideString(itext); }), "Stream read error");
}

namespace {
// An IStream that accepts at most Capacity bytes in all.
class TLimitedIStream : public TMemoryIStream {
public:
    explicit TLimitedIStream(uint32_t capacity) : FCapacity(capacity) {}
    // Takes what still fits and returns that count without raising, so a caller learns of a short
    // write from the return value alone. Once the capacity is used up it accepts 0 bytes.
    uint32_t Write(const void* buffer, uint32_t count) override {
        const uint32_t n = std::min(count, FCapacity);
        FCapacity -= n;
        return TMemoryIStream::Write(buffer, n);
    }

private:
    uint32_t FCapacity;
};
} // namespace

TEST(StreamUtils, ShortWritesFailWithWriteError) {
    // The first integer uses four of the six bytes, leaving two for the second, which therefore
    // fails.
    TLimitedIStream stream(6);
    WriteIStreamInt32(stream, 1);
    EXPECT_EQ(ErrorOf([&] { WriteIStreamInt32(stream, 2); }), "Stream write error");

    // Three bytes cannot hold an integer, and the shortfall must come through the adapter as the
    // same error.
    auto limited = std::make_shared<TLimitedIStream>(3);
    TIStreamAdapter adapter(limited);
    EXPECT_EQ(ErrorOf([&] { WriteStreamInt32(adapter, 5); }), "Stream write error");
}

TEST(StreamUtils, AdapterPresentsIStreamAsByteStream) {
    auto inner = std::make_shared<TMemoryIStream>();
    TIStreamAdapter adapter(inner);
    WriteStreamInt64(adapter, 42);
    WriteStreamWideString(adapter, QStringLiteral("Труба"));
    // Eight bytes for the integer, four for the length and ten for five two-byte letters.
    EXPECT_EQ(adapter.GetSize(), 8 + 4 + 10);
    adapter.SetPosition(0);
    EXPECT_EQ(ReadStreamInt64(adapter), 42);
    EXPECT_EQ(ReadStreamWideString(adapter), QStringLiteral("Труба"));
    // Origin 2 counts from the end: 22 - 4 = 18.
    EXPECT_EQ(adapter.Seek32(-4, 2), 18);

    EXPECT_EQ(ErrorOf([&] { adapter.SeekOrigin(0, 3); }), "Unknown seek origin type");
    // The refused origin left the position where it was.
    EXPECT_EQ(adapter.GetPosition(), 18);
    // A null stream is rejected in the constructor, before any read or write can reach it.
    EXPECT_EQ(ErrorOf([] { TIStreamAdapter bad(nullptr); }), "Недопустимое значение AStream");

    // Shrinking through the adapter cuts the underlying stream, leaving the low four bytes of 42.
    adapter.SetSize(4);
    EXPECT_EQ(inner->Data(), Hex("2a 00 00 00"));
}

TEST(StreamUtils, FileStreamMixesReadsWritesAndSeeks) {
    QTemporaryDir dir;
    const QString path = dir.filePath("mixed.bin");
    TFileStream file(path, TFileStream::fmCreate);
    // Element i sits at offset 4 * i, so the later seeks can name elements directly; the file ends
    // up 200000 bytes long.
    for (int i = 0; i < 50000; ++i)
        WriteStreamInt32(file, i);
    file.SetPosition(4 * 1000);
    // Reading element 1000 moves the position to 1001, so the write that follows lands there with
    // no seek in between.
    EXPECT_EQ(ReadStreamInt32(file), 1000);
    WriteStreamInt32(file, -1); // overwrites element 1001
    // Going back over the same stretch shows that the overwrite is visible to reads at once and
    // that element 1002 was not touched.
    file.SetPosition(4 * 1000);
    EXPECT_EQ(ReadStreamInt32(file), 1000);
    EXPECT_EQ(ReadStreamInt32(file), -1);
    EXPECT_EQ(ReadStreamInt32(file), 1002);
    file.Seek(-4, TSeekOrigin::soEnd);
    EXPECT_EQ(ReadStreamInt32(file), 49999);
    // The previous read stopped at the end of the file, so there is nothing left to read.
    EXPECT_EQ(ErrorOf([&] { ReadStreamInt32(file); }), "Stream read error");
    EXPECT_EQ(file.GetSize(), 200000);
}

TEST(StreamUtils, OpeningAMissingFileFails) {
    QTemporaryDir dir;
    // The directory "none" does not exist inside the fresh temporary one, so opening fails in the
    // constructor.
    EXPECT_THROW(TFileStream(dir.filePath("none/x.bin"), TFileStream::fmOpenRead), EFOpenError);
}
