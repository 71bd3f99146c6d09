#include "culverts/model/CulvertsRecordStreams.h"

#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsMessages.h"
#include "qfc/Exception.h"

#include <QByteArray>

namespace culvertstream {

void RaiseDamaged() {
    throw Exception(culvertsmsg::Damaged());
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

TIStreamAdapter AdapterOf(IStream& stream) {
    return TIStreamAdapter(IStreamPtr(&stream, [](IStream*) {}));
}

} // namespace culvertstream
