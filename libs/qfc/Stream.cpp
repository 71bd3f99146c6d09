/*
 * Provides the byte streams over memory and files, and an adapter that shows a TStream through the
 * IStream calls. TStream builds exact transfers, sizing and copying on the virtual Read, Write and
 * Seek. The file stream uses one buffer for two purposes, read-ahead or pending writes, and
 * FWriting tells which it holds at the moment. FPosition is the logical position, and the file
 * itself is positioned just before each transfer. Pending bytes reach the file when the buffer
 * fills, before a read, a real move or a resize, on Flush and on destruction.
 */
#include "qfc/Stream.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {
// Used three ways: the largest copy chunk, the largest read-ahead block and the amount of pending
// bytes that triggers a write.
constexpr int64_t FileBufferSize = 64 * 1024;
}

// ---------------------------------------------------------------------------------------------- TStream

int64_t TStream::GetSize() {
    // The size is found by seeking to the end, so the position is saved first and restored
    // afterwards.
    const int64_t pos = Seek(0, TSeekOrigin::soCurrent);
    const int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(pos, TSeekOrigin::soBeginning);
    return size;
}

int64_t TStream::Remaining() {
    const int64_t rest = GetSize() - GetPosition();
    // A position past the end is allowed and counts as nothing remaining, not as a negative
    // amount.
    return rest > 0 ? rest : 0;
}

void TStream::ReadBuffer(void* buffer, int64_t count) {
    // Read is called once and must deliver everything. A count of 0 succeeds without a call, and
    // after a short read the bytes already taken stay consumed.
    if (count < 0 || (count > 0 && Read(buffer, count) != count))
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, int64_t count) {
    if (count < 0 || (count > 0 && Write(buffer, count) != count))
        throw EWriteError();
}

int64_t TStream::CopyFrom(TStream& source, int64_t count) {
    // A count of 0 means the whole source from its beginning; any other count copies from the
    // source's current position.
    if (count == 0) {
        source.SetPosition(0);
        count = source.GetSize();
    }
    const int64_t total = count;
    // The chunk is no larger than the job: 10 bytes allocate 10, while 150000 bytes go as 65536,
    // 65536 and 18928.
    QByteArray chunk(int(std::min<int64_t>(count, FileBufferSize)), Qt::Uninitialized);
    while (count > 0) {
        const int64_t n = std::min<int64_t>(count, chunk.size());
        // A source that ends too early throws here, after the earlier chunks have already been
        // written to this stream.
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.constData(), n);
        count -= n;
    }
    return total;
}

// ---------------------------------------------------------------------------------------- TMemoryStream

int64_t TMemoryStream::Read(void* buffer, int64_t count) {
    // The position may lie beyond the data after a seek; without this test the subtraction below
    // would give a negative length.
    if (count <= 0 || FPosition >= FData.size())
        return 0;
    const int64_t n = std::min<int64_t>(count, FData.size() - FPosition);
    std::memcpy(buffer, FData.constData() + FPosition, size_t(n));
    FPosition += n;
    return n;
}

int64_t TMemoryStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // Compares by subtraction so that a huge count cannot overflow the sum. The 0 returned makes
    // WriteBuffer throw.
    if (FPosition > std::numeric_limits<int32_t>::max() - count)
        return 0; // a memory stream holds at most 2 GiB
    const int64_t end = FPosition + count;
    if (end > FData.size()) {
        // The block grows by doubling, so that writing a large stream piece by piece stays linear.
        if (end > FData.capacity())
            FData.reserve(std::max<int64_t>(end, std::min<int64_t>(int64_t(FData.capacity()) * 2,
                                                                   std::numeric_limits<int32_t>::max())));
        // The zero fill covers a gap left by a seek past the end: with 4 bytes held and the
        // position at 10, writing 2 bytes zeroes bytes 4 to 9 and makes the size 12.
        FData.resize(end, '\0');
    }
    std::memcpy(FData.data() + FPosition, buffer, size_t(count));
    FPosition = end;
    return count;
}

int64_t TMemoryStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    switch (origin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = FPosition; break;
    case TSeekOrigin::soEnd: base = FData.size(); break;
    }
    const int64_t pos = base + offset;
    // Only negative positions are refused. A position past the end is kept as it is, and the block
    // grows only when something is written there.
    if (pos < 0)
        throw EStreamError(QStringLiteral("Invalid stream position"));
    FPosition = pos;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t newSize) {
    if (newSize < 0 || newSize > std::numeric_limits<int32_t>::max())
        throw EStreamError(QStringLiteral("Invalid stream size"));
    FData.resize(newSize, '\0');
    // After a cut the position is pulled back to the new end; growing leaves it where it was.
    if (FPosition > newSize)
        FPosition = newSize;
}

void TMemoryStream::Clear() {
    FData.clear();
    FPosition = 0;
}

// ------------------------------------------------------------------------------------------ TFileStream

TFileStream::TFileStream(const QString& fileName, TMode mode) : FFileName(fileName), FFile(fileName) {
    QIODevice::OpenMode qmode;
    switch (mode) {
    case fmOpenRead: qmode = QIODevice::ReadOnly; break;
    case fmOpenReadWrite: qmode = QIODevice::ReadWrite; break;
    // Empties an existing file, and opens it for reading too so that written data can be read
    // back.
    case fmCreate: qmode = QIODevice::ReadWrite | QIODevice::Truncate; break;
    }
    if (!FFile.open(qmode)) {
        if (mode == fmCreate)
            throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, FFile.errorString()));
        throw EFOpenError(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, FFile.errorString()));
    }
}

TFileStream::~TFileStream() {
    try {
        FlushWrite();
    } catch (...) {
        // A destructor cannot report; callers that care call Flush() first.
    }
}

void TFileStream::FlushWrite() {
    if (!FWriting)
        return;
    // FPosition already includes the pending bytes, so they belong that much earlier: at position
    // 100 with 30 pending, the write starts at 70.
    const int64_t start = FPosition - FBuffer.size();
    // The state is reset before the file is touched. If the write fails, the buffer is empty and
    // the stream is out of write mode, so a later flush or the destructor does not try the same
    // bytes again.
    FWriting = false;
    QByteArray pending;
    pending.swap(FBuffer);
    if (!FFile.seek(start) || FFile.write(pending) != pending.size())
        throw EWriteError();
}

void TFileStream::DropReadBuffer() {
    // In write mode the buffer holds bytes not yet in the file, so it must not be cleared here.
    if (!FWriting) {
        FBuffer.clear();
        FBufferPos = 0;
    }
}

void TFileStream::Flush() {
    // Two layers have to be emptied in this order: this stream's buffer into QFile, then QFile's
    // own buffer.
    FlushWrite();
    if (!FFile.flush())
        throw EWriteError();
}

int64_t TFileStream::Read(void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    // Pending writes must reach the file first, both so that this read can see them and because
    // the same buffer is about to hold read-ahead bytes.
    FlushWrite();
    auto* out = static_cast<char*>(buffer);
    int64_t done = 0;
    while (done < count) {
        if (FBufferPos >= FBuffer.size()) {
            // No larger than what is left of a file: a small file (a pattern read for every hatch) then
            // takes a small block instead of a whole buffer's, which the allocator maps and unmaps anew.
            int64_t chunk = FileBufferSize;
            // The lower bound of 1 keeps the request valid at or past the end of the file, where
            // the read then returns nothing and ends the loop.
            if (!FFile.isSequential())
                chunk = std::clamp<int64_t>(FFile.size() - FPosition, 1, FileBufferSize);
            FBuffer.resize(qsizetype(chunk));
            // Seek changes only FPosition, so the file has to be positioned anew for each refill.
            if (!FFile.seek(FPosition)) {
                FBuffer.clear();
                break;
            }
            const int64_t got = FFile.read(FBuffer.data(), chunk);
            FBuffer.resize(got > 0 ? got : 0);
            FBufferPos = 0;
            // End of file and a read error both stop the loop; the caller gets the count gathered
            // so far, which ReadBuffer turns into EReadError when it is short.
            if (got <= 0)
                break;
        }
        const int64_t n = std::min<int64_t>(count - done, FBuffer.size() - FBufferPos);
        std::memcpy(out + done, FBuffer.constData() + FBufferPos, size_t(n));
        FBufferPos += n;
        FPosition += n;
        done += n;
    }
    return done;
}

int64_t TFileStream::Write(const void* buffer, int64_t count) {
    if (count <= 0)
        return 0;
    if (!FWriting) {
        // Read-ahead bytes must go before the switch to write mode, or they would be written out
        // as if they were new data.
        DropReadBuffer();
        FWriting = true;
    }
    FBuffer.append(static_cast<const char*>(buffer), count);
    FPosition += count;
    if (FBuffer.size() >= FileBufferSize) {
        try {
            FlushWrite();
        } catch (const EWriteError&) {
            return 0;
        }
    }
    return count;
}

int64_t TFileStream::Seek(int64_t offset, TSeekOrigin origin) {
    int64_t base = 0;
    switch (origin) {
    case TSeekOrigin::soBeginning: base = 0; break;
    case TSeekOrigin::soCurrent: base = FPosition; break;
    // GetSize counts pending bytes too, so the end is right even before they are written.
    case TSeekOrigin::soEnd: base = GetSize(); break;
    }
    const int64_t pos = base + offset;
    if (pos < 0)
        throw EStreamError(QStringLiteral("Invalid stream position"));
    // Asking for the position by a zero move ends here and neither flushes writes nor drops the
    // buffer.
    if (pos == FPosition)
        return pos;
    FlushWrite();
    // Keep the read-ahead bytes when the new position lies inside them.
    const int64_t bufferStart = FPosition - FBufferPos;
    // With FPosition 1000 and FBufferPos 200 the buffer starts at 800; if it holds 500 bytes, a
    // seek to 900 just sets FBufferPos to 100. After a flushed write the buffer is empty and the
    // other branch is taken.
    if (pos >= bufferStart && pos < bufferStart + FBuffer.size()) {
        FBufferPos = pos - bufferStart;
    } else {
        DropReadBuffer();
    }
    FPosition = pos;
    return pos;
}

int64_t TFileStream::GetSize() {
    const int64_t onDisk = FFile.size();
    if (FWriting)
        return std::max(onDisk, FPosition);
    return onDisk;
}

void TFileStream::SetSize(int64_t newSize) {
    // Pending bytes go out before the resize; written later, they could extend the file again. The
    // read-ahead is dropped because it may hold bytes that are cut off.
    FlushWrite();
    DropReadBuffer();
    if (newSize < 0 || !FFile.resize(newSize))
        throw EWriteError();
    if (FPosition > newSize)
        FPosition = newSize;
}

// --------------------------------------------------------------------------------------- TStreamAdapter

uint32_t TStreamAdapter::Read(void* buffer, uint32_t count) { return uint32_t(FStream->Read(buffer, count)); }

uint32_t TStreamAdapter::Write(const void* buffer, uint32_t count) {
    return uint32_t(FStream->Write(buffer, count));
}

// An origin outside 0 to 2 matches no case and throws before FStream is touched.
uint64_t TStreamAdapter::Seek(int64_t offset, int origin) {
    switch (origin) {
    case 0: return uint64_t(FStream->Seek(offset, TSeekOrigin::soBeginning));
    case 1: return uint64_t(FStream->Seek(offset, TSeekOrigin::soCurrent));
    case 2: return uint64_t(FStream->Seek(offset, TSeekOrigin::soEnd));
    }
    throw EOleError(QStringLiteral("Unknown seek origin type"), hresult::STG_E_INVALIDFUNCTION);
}

// A size above the int64 range becomes negative in the cast, and both the memory and the file
// stream refuse a negative size.
void TStreamAdapter::SetSize(uint64_t newSize) { FStream->SetSize(int64_t(newSize)); }

uint64_t TStreamAdapter::StatSize() { return uint64_t(FStream->GetSize()); }
