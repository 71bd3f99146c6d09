/*
 * Moves integers, doubles and texts between memory and two kinds of stream in one fixed byte
 * layout. Each half of the code rests on small templates overloaded on the stream type, which
 * encode or decode a value in a local array and transfer it whole or throw. Reading a text takes
 * three steps in a set order: the length field, then ReadBody, which checks that length against
 * what is left, then the decoding. TIStreamAdapter at the end bridges the two kinds, so code
 * written for a TStream can work on an IStream.
 */
#include "qfc/QfcStreamUtils.h"

#include "qfc/CodePage.h"

#include <QtEndian>
#include <limits>

namespace {

template <typename T> T FromLittle(const unsigned char* bytes) { return qFromLittleEndian<T>(bytes); }

// The type argument fixes the width in the stream, so callers name it explicitly. The int32_t
// value 1 goes out as 01 00 00 00 whatever the byte order of the host.
template <typename T> void WriteLittle(TStream& stream, T value) {
    unsigned char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    stream.WriteBuffer(bytes, sizeof(T));
}

template <typename T> T ReadLittle(TStream& stream) {
    unsigned char bytes[sizeof(T)];
    // ReadBuffer fills the whole array or throws, so the uninitialized bytes are never decoded.
    stream.ReadBuffer(bytes, sizeof(T));
    return FromLittle<T>(bytes);
}

template <typename T> void WriteLittle(IStream& stream, T value) {
    unsigned char bytes[sizeof(T)];
    qToLittleEndian<T>(value, bytes);
    // Goes through the checking wrapper because IStream reports a short transfer by its count and
    // not by an exception.
    WriteIStreamBuffer(stream, bytes, sizeof(T));
}

template <typename T> T ReadLittle(IStream& stream) {
    unsigned char bytes[sizeof(T)];
    ReadIStreamBuffer(stream, bytes, sizeof(T));
    return FromLittle<T>(bytes);
}

// The body of a text whose length field has been read: checks the length against what the stream
// still holds before allocating.
QByteArray ReadBody(TStream& stream, int32_t length) {
    if (length <= 0)
        return QByteArray();
    // The length field is already consumed here, so Remaining covers only bytes that can belong to
    // the body. A length of 100 with 40 bytes left throws without allocating the 100.
    if (length > stream.Remaining())
        throw EReadError();
    QByteArray body(length, Qt::Uninitialized);
    stream.ReadBuffer(body.data(), length);
    return body;
}

QByteArray ReadBody(IStream& stream, int32_t length) {
    if (length <= 0)
        return QByteArray();
    // The length is positive at this point, so the unsigned cast keeps its value; a negative one
    // would turn into a huge number.
    if (uint64_t(length) > IStreamRemaining(stream))
        throw EReadError();
    QByteArray body(length, Qt::Uninitialized);
    ReadIStreamBuffer(stream, body.data(), uint32_t(length));
    return body;
}

// Works on UTF-16 code units, not characters, so a surrogate pair takes 4 bytes.
QByteArray WideBytes(const QString& text) {
    // The doubled size must fit the int32 length field: the limit of 1073741823 units gives
    // 2147483646 bytes. This is why the wide writers need no CheckTextLength.
    if (text.size() > std::numeric_limits<int32_t>::max() / 2)
        throw EWriteError();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        qToLittleEndian<uint16_t>(text.at(i).unicode(), bytes.data() + 2 * i);
    return bytes;
}

QString WideText(const QByteArray& bytes) {
    // Integer division sets the unit count: 5 bytes give 2 units, and the loop never looks at the
    // fifth.
    QString text(bytes.size() / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i)
        text[i] = QChar(qFromLittleEndian<uint16_t>(bytes.constData() + 2 * i));
    return text;
}

// Runs on the encoded size before the writers narrow it to int32_t, where a larger size would
// change its value. It also comes before the first write, so a text that is too long leaves
// nothing in the stream.
void CheckTextLength(qsizetype length) {
    if (length > std::numeric_limits<int32_t>::max())
        throw EWriteError();
}

} // namespace

// ------------------------------------------------------------------------------------------ TStream

void WriteStreamInt32(TStream& stream, int32_t value) { WriteLittle<int32_t>(stream, value); }
int32_t ReadStreamInt32(TStream& stream) { return ReadLittle<int32_t>(stream); }
void WriteStreamInt64(TStream& stream, int64_t value) { WriteLittle<int64_t>(stream, value); }
int64_t ReadStreamInt64(TStream& stream) { return ReadLittle<int64_t>(stream); }
void WriteStreamByte(TStream& stream, uint8_t value) { stream.WriteBuffer(&value, 1); }

uint8_t ReadStreamByte(TStream& stream) {
    uint8_t value = 0;
    stream.ReadBuffer(&value, 1);
    return value;
}

void WriteStreamDouble(TStream& stream, double value) {
    // The stored field is 8 bytes wide; a platform with another double would change the format, so
    // it must not compile.
    static_assert(sizeof(double) == 8);
    WriteLittle<double>(stream, value);
}

double ReadStreamDouble(TStream& stream) { return ReadLittle<double>(stream); }

void WriteStreamAnsiString(TStream& stream, const QString& text) {
    // The length field counts encoded bytes, so the text is converted first and the size taken
    // from the result, not from the QString.
    const QByteArray bytes = UnicodeToAnsi(text);
    CheckTextLength(bytes.size());
    WriteStreamInt32(stream, int32_t(bytes.size()));
    // For an empty text the count is 0 and WriteBuffer does nothing, so the record is just the
    // four zero bytes of the length.
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

QString ReadStreamAnsiString(TStream& stream) {
    const int32_t length = ReadStreamInt32(stream);
    return AnsiToUnicode(ReadBody(stream, length));
}

void WriteStreamWideString(TStream& stream, const QString& text) {
    const QByteArray bytes = WideBytes(text);
    WriteStreamInt32(stream, int32_t(bytes.size()));
    stream.WriteBuffer(bytes.constData(), bytes.size());
}

QString ReadStreamWideString(TStream& stream) {
    const int32_t length = ReadStreamInt32(stream);
    return WideText(ReadBody(stream, length));
}

// ------------------------------------------------------------------------------------------ IStream

void WriteIStreamBuffer(IStream& stream, const void* buffer, uint32_t count) {
    // A count of 0 never reaches the stream. One Write call has to take everything; a partial
    // write is not retried, and the bytes already taken are not rolled back.
    if (count > 0 && stream.Write(buffer, count) != count)
        throw EWriteError();
}

void ReadIStreamBuffer(IStream& stream, void* buffer, uint32_t count) {
    // The counterpart for reading: a short count throws, and the stream position is not put back
    // to where it was.
    if (count > 0 && stream.Read(buffer, count) != count)
        throw EReadError();
}

void WriteIStreamInt32(IStream& stream, int32_t value) { WriteLittle<int32_t>(stream, value); }
int32_t ReadIStreamInt32(IStream& stream) { return ReadLittle<int32_t>(stream); }
void WriteIStreamByte(IStream& stream, uint8_t value) { WriteIStreamBuffer(stream, &value, 1); }

uint8_t ReadIStreamByte(IStream& stream) {
    uint8_t value = 0;
    ReadIStreamBuffer(stream, &value, 1);
    return value;
}

void WriteIStreamDouble(IStream& stream, double value) { WriteLittle<double>(stream, value); }
double ReadIStreamDouble(IStream& stream) { return ReadLittle<double>(stream); }

void WriteIStreamAnsiString(IStream& stream, const QString& text) {
    const QByteArray bytes = UnicodeToAnsi(text);
    CheckTextLength(bytes.size());
    WriteIStreamInt32(stream, int32_t(bytes.size()));
    WriteIStreamBuffer(stream, bytes.constData(), uint32_t(bytes.size()));
}

QString ReadIStreamAnsiString(IStream& stream) {
    const int32_t length = ReadIStreamInt32(stream);
    return AnsiToUnicode(ReadBody(stream, length));
}

void WriteIStreamWideString(IStream& stream, const QString& text) {
    const QByteArray bytes = WideBytes(text);
    WriteIStreamInt32(stream, int32_t(bytes.size()));
    WriteIStreamBuffer(stream, bytes.constData(), uint32_t(bytes.size()));
}

QString ReadIStreamWideString(IStream& stream) {
    const int32_t length = ReadIStreamInt32(stream);
    return WideText(ReadBody(stream, length));
}

uint64_t IStreamRemaining(IStream& stream) {
    // A move of 0 from the current position (origin 1) reports the position without changing it.
    const uint64_t pos = stream.Seek(0, 1);
    const uint64_t size = stream.StatSize();
    // The position may lie at or past the end; the test keeps the unsigned subtraction from
    // wrapping to a huge remainder.
    return size > pos ? size - pos : 0;
}

// ---------------------------------------------------------------------------------- TIStreamAdapter

TIStreamAdapter::TIStreamAdapter(IStreamPtr stream) : FStream(std::move(stream)) {
    // Tests the member because the parameter has just been moved from. The other methods rely on
    // this check and use FStream without testing it.
    if (!FStream)
        throw Exception(QStringLiteral("Недопустимое значение AStream"));
}

int64_t TIStreamAdapter::Read(void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // IStream counts in 32 bits, so a larger request is capped. A plain cast would turn 4294967296
    // into 0; capped, it becomes 4294967295, and the caller sees a short count.
    const uint32_t n = count > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                    : uint32_t(count);
    return FStream->Read(buffer, n);
}

int64_t TIStreamAdapter::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    const uint32_t n = count > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                                    : uint32_t(count);
    return FStream->Write(buffer, n);
}

int64_t TIStreamAdapter::SeekOrigin(int64_t offset, int origin) {
    if (origin < 0 || origin > 2)
        throw Exception(QStringLiteral("Unknown seek origin type"));
    return int64_t(FStream->Seek(offset, origin));
}

// Passes the enumerator as a number, so TSeekOrigin has to be numbered like the origins of
// IStream: 0 beginning, 1 current, 2 end.
int64_t TIStreamAdapter::Seek(int64_t offset, TSeekOrigin origin) { return SeekOrigin(offset, int(origin)); }

int32_t TIStreamAdapter::Seek32(int32_t offset, int origin) {
    // The full position is computed first and then cut: 4294967301 returns 5, and 2147483648 comes
    // back as a negative number.
    return int32_t(uint32_t(uint64_t(SeekOrigin(offset, origin)) & 0xFFFFFFFFu));
}

// Asks the stream for its size directly, so the position does not move, unlike TStream::GetSize,
// which seeks to the end and back.
int64_t TIStreamAdapter::GetSize() { return int64_t(FStream->StatSize()); }

void TIStreamAdapter::SetSize(int64_t newSize) { FStream->SetSize(uint64_t(newSize)); }
