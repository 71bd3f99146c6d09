/*
 * Writes and reads zero-padded header blocks with integers laid out lowest byte first by shifting,
 * so the bytes are the same on a machine of either byte order, and checks stored item counts
 * against the bytes left.
 */
#include "orvicad/symbology/SymbologyStreams.h"

#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

#include <cstring>

namespace symbology {

void WriteHeader(TStream& stream, int32_t size, int32_t version, int32_t versionOffset, const char* tag,
                 int32_t tagOffset) {
    QByteArray block(size, '\0');
    // Version 0x0102 is stored as 02 01 00 00. Both offsets must leave room within size for the
    // four bytes and the tag.
    for (int i = 0; i < 4; ++i)
        block[versionOffset + i] = char((uint32_t(version) >> (8 * i)) & 0xFF);
    std::memcpy(block.data() + tagOffset, tag, std::strlen(tag));
    stream.WriteBuffer(block.constData(), block.size());
}

int32_t TStreamHeader::Int32At(int32_t offset) const {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= uint32_t(uint8_t(Bytes[offset + i])) << (8 * i);
    return int32_t(value);
}

QByteArray TStreamHeader::TagAt(int32_t offset, int32_t length) const {
    const QByteArray raw = Bytes.mid(offset, length);
    const int zero = raw.indexOf('\0');
    return zero < 0 ? raw : raw.left(zero);
}

TStreamHeader ReadHeader(TStream& stream, int32_t size) {
    TStreamHeader header;
    header.Bytes = QByteArray(size, '\0');
    stream.ReadBuffer(header.Bytes.data(), size);
    return header;
}

int32_t ReadItemCount(TStream& stream, int64_t minItemBytes) {
    const int32_t count = ReadStreamInt32(stream);
    // The product is taken in 64 bits so a large count cannot wrap: 10 items of 8 bytes need 80
    // bytes left.
    if (count < 0 || int64_t(count) * minItemBytes > stream.Remaining())
        throw EReadError();
    return count;
}

} // namespace symbology
