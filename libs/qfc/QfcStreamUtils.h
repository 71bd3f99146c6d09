// Field-by-field binary forms shared by every file and record of the system. All values are
// little-endian with no padding:
//   int32 (4 bytes), int64 (8), byte (1; Booleans as 0 or 1), double (8, IEEE binary64),
//   narrow text: int32 byte count N, then N bytes in the ANSI code page (windows-1251),
//   wide text: int32 byte count B = 2 x code units, then B bytes of UTF-16LE.
// A text's length always precedes it; a length of 0 or less reads as the empty text. A wide text with
// an odd byte count consumes all its bytes and drops the odd one. A length larger than the bytes left
// in the stream fails with "Stream read error" before anything is allocated.
// Short reads raise EReadError ("Stream read error"), short writes EWriteError ("Stream write error").
#pragma once

#include "qfc/Stream.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

// --- over the run-time byte stream

void WriteStreamInt32(TStream& stream, int32_t value);
int32_t ReadStreamInt32(TStream& stream);
void WriteStreamInt64(TStream& stream, int64_t value);
int64_t ReadStreamInt64(TStream& stream);
void WriteStreamByte(TStream& stream, uint8_t value);
uint8_t ReadStreamByte(TStream& stream);
void WriteStreamDouble(TStream& stream, double value);
double ReadStreamDouble(TStream& stream);
// Narrow text: the QString is converted to the ANSI code page on the way out and back.
void WriteStreamAnsiString(TStream& stream, const QString& text);
QString ReadStreamAnsiString(TStream& stream);
void WriteStreamWideString(TStream& stream, const QString& text);
QString ReadStreamWideString(TStream& stream);

// --- over IStream (no int64 form)

void WriteIStreamBuffer(IStream& stream, const void* buffer, uint32_t count);
void ReadIStreamBuffer(IStream& stream, void* buffer, uint32_t count);
void WriteIStreamInt32(IStream& stream, int32_t value);
int32_t ReadIStreamInt32(IStream& stream);
void WriteIStreamByte(IStream& stream, uint8_t value);
uint8_t ReadIStreamByte(IStream& stream);
void WriteIStreamDouble(IStream& stream, double value);
double ReadIStreamDouble(IStream& stream);
void WriteIStreamAnsiString(IStream& stream, const QString& text);
QString ReadIStreamAnsiString(IStream& stream);
void WriteIStreamWideString(IStream& stream, const QString& text);
QString ReadIStreamWideString(IStream& stream);

// Bytes between an IStream's position and its end.
uint64_t IStreamRemaining(IStream& stream);

// Presents an IStream as a run-time byte stream. The adapter keeps its own reference to the stream.
// A null stream fails with "Недопустимое значение AStream"; a seek origin other than 0, 1, 2 fails with
// "Unknown seek origin type" before the stream is touched.
class TIStreamAdapter : public TStream {
public:
    explicit TIStreamAdapter(IStreamPtr stream);

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    // The 32-bit seek of the run-time, with its numeric origin; returns the low 32 bits.
    int32_t Seek32(int32_t offset, int origin);
    int64_t SeekOrigin(int64_t offset, int origin);
    int64_t GetSize() override;
    void SetSize(int64_t newSize) override;

    const IStreamPtr& Stream() const { return FStream; }

private:
    IStreamPtr FStream;
};
