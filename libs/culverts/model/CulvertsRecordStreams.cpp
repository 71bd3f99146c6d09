/*
 * Holds the binary building blocks of culvert records: GUIDs, section lists and the plausibility
 * check on loaded numbers. Sections are packed into one little-endian block behind their count, so
 * a list moves in a single stream call. Reading a list checks only that its bytes fit the stream;
 * the loaders pass the values to CheckStoredValues afterwards. Refused data ends in the one
 * exception of RaiseDamaged.
 */
#include "culverts/model/CulvertsRecordStreams.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"

#include <QByteArray>
#include <QtEndian>
#include <cmath>
#include <cstdlib>

namespace culvertstream {

void RaiseDamaged() {
    throw Exception(culvertsmsg::Damaged());
}

void CheckStoredValues(std::initializer_list<double> sizes, std::initializer_list<double> values,
                       const TCulvertSegments& segments) {
    for (double size : sizes)
        if (!IsCulvertSize(size))
            RaiseDamaged();
    // The finite test is needed because a NaN compares false with the limit and would pass.
    for (double value : values)
        if (!std::isfinite(value) || std::fabs(value) > 1e6)
            RaiseDamaged();
    // The drawings and tables go through every section, so their number is bounded too.
    constexpr int64_t MaxSections = 10000;
    // Counts are signed, so magnitudes are summed: -6000 and 5000 give 11000 and are refused.
    // Widening before abs keeps the lowest int32 from overflowing.
    int64_t sections = 0;
    for (const TCulvertSegment& s : segments) {
        sections += std::abs(int64_t(s.Count));
        if (!IsCulvertSize(s.Length) || sections > MaxSections)
            RaiseDamaged();
    }
}

QUuid ReadGuid(IStream& stream) {
    char bytes[16];
    ReadIStreamBuffer(stream, bytes, sizeof bytes);
    return GuidFromWindowsBytes(bytes);
}

void WriteGuid(IStream& stream, const QUuid& guid) {
    const QByteArray bytes = GuidToWindowsBytes(guid);
    WriteIStreamBuffer(stream, bytes.constData(), uint32_t(bytes.size()));
}

// The empty deleter leaves ownership with the caller, whose stream must outlive the adapter.
TIStreamAdapter AdapterOf(IStream& stream) {
    return TIStreamAdapter(IStreamPtr(&stream, [](IStream*) {}));
}

namespace {
constexpr int32_t SegmentBytes = 16;
} // namespace

void WriteSegments(IStream& stream, const TCulvertSegments& segments) {
    WriteIStreamInt32(stream, int32_t(segments.size()));
    if (segments.empty())
        return;
    // May stay uninitialized, as 8 + 4 + 4 bytes fill each 16-byte item completely.
    QByteArray block(qsizetype(segments.size()) * SegmentBytes, Qt::Uninitialized);
    char* p = block.data();
    for (const TCulvertSegment& s : segments) {
        qToLittleEndian<double>(s.Length, p);
        qToLittleEndian<int32_t>(s.Count, p + 8);
        qToLittleEndian<int32_t>(s.Filler, p + 12);
        p += SegmentBytes;
    }
    WriteIStreamBuffer(stream, block.constData(), uint32_t(block.size()));
}

TCulvertSegments ReadSegments(IStream& stream) {
    const int32_t count = ReadIStreamInt32(stream);
    // Checked before allocating: a count of 3 needs 48 remaining bytes. The negative test must
    // precede the unsigned cast.
    if (count < 0 || uint64_t(count) * SegmentBytes > IStreamRemaining(stream))
        RaiseDamaged();
    TCulvertSegments segments(static_cast<size_t>(count));
    if (count == 0)
        return segments;
    QByteArray block(qsizetype(count) * SegmentBytes, Qt::Uninitialized);
    ReadIStreamBuffer(stream, block.data(), uint32_t(block.size()));
    const char* p = block.constData();
    for (TCulvertSegment& s : segments) {
        s.Length = qFromLittleEndian<double>(p);
        s.Count = qFromLittleEndian<int32_t>(p + 8);
        s.Filler = qFromLittleEndian<int32_t>(p + 12);
        p += SegmentBytes;
    }
    return segments;
}

} // namespace culvertstream
