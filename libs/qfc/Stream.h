// Byte streams: the run-time's TStream family (memory and file streams) and the COM-style IStream
// that automation objects save and load themselves through, with an adapter from TStream to IStream.
// The adapter the other way round (TIStreamAdapter) lives in QfcStreamUtils.h.
#pragma once

#include "qfc/Exception.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>

enum class TSeekOrigin { soBeginning = 0, soCurrent = 1, soEnd = 2 };

// The abstract byte stream. Read and Write move up to Count bytes and return how many they moved;
// ReadBuffer and WriteBuffer move all or raise EReadError / EWriteError.
class TStream {
public:
    virtual ~TStream() = default;

    virtual int64_t Read(void* buffer, int64_t count) = 0;
    virtual int64_t Write(const void* buffer, int64_t count) = 0;
    virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
    virtual int64_t GetSize();
    virtual void SetSize(int64_t newSize) = 0;

    int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t pos) { Seek(pos, TSeekOrigin::soBeginning); }
    // Bytes between the position and the end (never negative).
    int64_t Remaining();

    void ReadBuffer(void* buffer, int64_t count);
    void WriteBuffer(const void* buffer, int64_t count);
    // Copies Count bytes from Source (all of it from its start when Count is 0); returns the count.
    int64_t CopyFrom(TStream& source, int64_t count);
};

// A stream over a growable block of memory.
class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(const QByteArray& bytes) : FData(bytes) {}

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override { return FData.size(); }
    void SetSize(int64_t newSize) override;

    const QByteArray& Data() const { return FData; }
    void Clear();

private:
    QByteArray FData;
    int64_t FPosition = 0;
};

// A buffered stream over a file. Mode fmCreate creates or truncates the file; fmOpenRead opens it for
// reading, fmOpenReadWrite for both. A file that cannot be opened raises EFOpenError.
class TFileStream : public TStream {
public:
    enum TMode { fmOpenRead, fmOpenReadWrite, fmCreate };

    TFileStream(const QString& fileName, TMode mode);
    ~TFileStream() override;

    int64_t Read(void* buffer, int64_t count) override;
    int64_t Write(const void* buffer, int64_t count) override;
    int64_t Seek(int64_t offset, TSeekOrigin origin) override;
    int64_t GetSize() override;
    void SetSize(int64_t newSize) override;

    // Writes the buffered bytes out; raises EWriteError when the file refuses them.
    void Flush();
    const QString& FileName() const { return FFileName; }

private:
    void FlushWrite();
    void DropReadBuffer();

    QString FFileName;
    QFile FFile;
    QByteArray FBuffer;     // read-ahead bytes or bytes waiting to be written
    int64_t FBufferPos = 0; // next byte of FBuffer to read (read mode)
    bool FWriting = false;  // FBuffer holds unwritten bytes
    int64_t FPosition = 0;  // logical position
};

// The COM structured-storage stream as the automation objects see it. Failures raise (EOleError with
// a status code); Read and Write return how many bytes they moved, which may be fewer than asked.
class IStream {
public:
    virtual ~IStream() = default;

    virtual uint32_t Read(void* buffer, uint32_t count) = 0;
    virtual uint32_t Write(const void* buffer, uint32_t count) = 0;
    // Origin 0, 1, 2: from the beginning, the current position, the end. Returns the new position.
    virtual uint64_t Seek(int64_t offset, int origin) = 0;
    virtual void SetSize(uint64_t newSize) = 0;
    // The size of the stream (the Stat call with no name).
    virtual uint64_t StatSize() = 0;
};

using IStreamPtr = std::shared_ptr<IStream>;

// Presents a TStream as an IStream. The adapter does not own the stream unless it is given ownership.
class TStreamAdapter : public IStream {
public:
    explicit TStreamAdapter(TStream& stream) : FStream(&stream) {}
    explicit TStreamAdapter(std::unique_ptr<TStream> owned) : FStream(owned.get()), FOwned(std::move(owned)) {}

    uint32_t Read(void* buffer, uint32_t count) override;
    uint32_t Write(const void* buffer, uint32_t count) override;
    uint64_t Seek(int64_t offset, int origin) override;
    void SetSize(uint64_t newSize) override;
    uint64_t StatSize() override;

    TStream& Stream() { return *FStream; }

private:
    TStream* FStream;
    std::unique_ptr<TStream> FOwned;
};

// An IStream over memory (the system's stream on global memory).
class TMemoryIStream : public TStreamAdapter {
public:
    explicit TMemoryIStream(const QByteArray& initial = QByteArray()) : TStreamAdapter(FMemory), FMemory(initial) {}
    const QByteArray& Data() const { return FMemory.Data(); }

private:
    TMemoryStream FMemory;
};
