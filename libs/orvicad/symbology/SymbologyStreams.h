// The padded headers of the symbology streams: a fixed-size block holding an int32 version and a
// four-letter tag, the rest zero.
#pragma once

#include "qfc/Stream.h"

#include <QByteArray>
#include <cstdint>

namespace symbology {

// A header block of Size bytes: the int32 Version at VersionOffset and the tag's bytes at TagOffset.
void WriteHeader(TStream& stream, int32_t size, int32_t version, int32_t versionOffset, const char* tag,
                 int32_t tagOffset);

// A header block of Size bytes as read (a short stream raises the read error).
struct TStreamHeader {
    QByteArray Bytes;
    // The int32 at Offset.
    int32_t Int32At(int32_t offset) const;
    // Length bytes from Offset, cut at the first zero byte.
    QByteArray TagAt(int32_t offset, int32_t length) const;
};
TStreamHeader ReadHeader(TStream& stream, int32_t size);

// Reads an int32 count of stored items; a negative count, or one whose items could not fit in the bytes
// left (each at least MinItemBytes long), raises the read error before anything is allocated.
int32_t ReadItemCount(TStream& stream, int64_t minItemBytes);

} // namespace symbology
