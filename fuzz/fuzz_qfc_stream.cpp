// The stream primitives and the data-item record. Byte 0 picks the reader; the rest is the stream:
//   0 a run of run-time stream reads (int32, int64, byte, double, narrow and wide text) chosen by the
//     stream's own bytes; 1 the same over an IStream; 2 a data-item record loaded through an IStream,
//     then its value read in every kind and saved again.
#include "FuzzSupport.h"

#include "qfc/Exception.h"
#include "qfc/QfcDataItem.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

#include <memory>

namespace {

void RunStreamReads(TStream& stream) {
    // Each read is chosen by the next byte, so the fuzzer composes sequences.
    for (int i = 0; i < 64 && stream.Remaining() > 0; ++i) {
        switch (ReadStreamByte(stream) % 6) {
        case 0:
            ReadStreamInt32(stream);
            break;
        case 1:
            ReadStreamInt64(stream);
            break;
        case 2:
            ReadStreamDouble(stream);
            break;
        case 3:
            ReadStreamAnsiString(stream);
            break;
        case 4:
            ReadStreamWideString(stream);
            break;
        default:
            stream.Seek(ReadStreamByte(stream), TSeekOrigin::soCurrent);
            break;
        }
    }
}

void RunIStreamReads(IStream& stream) {
    for (int i = 0; i < 64 && IStreamRemaining(stream) > 0; ++i) {
        switch (ReadIStreamByte(stream) % 5) {
        case 0:
            ReadIStreamInt32(stream);
            break;
        case 1:
            ReadIStreamDouble(stream);
            break;
        case 2:
            ReadIStreamAnsiString(stream);
            break;
        case 3:
            ReadIStreamWideString(stream);
            break;
        default: {
            char buffer[16];
            ReadIStreamBuffer(stream, buffer, ReadIStreamByte(stream) % 17);
            break;
        }
        }
    }
}

void RunDataItem(const QByteArray& bytes) {
    TDataItem holder;
    TDataItem* item = &holder;
    TMemoryIStream in(bytes);
    item->LoadFromStream(in);
    (void)item->ToString();
    for (int kind = VTYPE_INTEGER; kind <= VTYPE_BINARY; ++kind) {
        try {
            switch (kind) {
            case VTYPE_INTEGER:
                (void)item->GetAsInteger();
                break;
            case VTYPE_DOUBLE:
                (void)item->GetAsDouble();
                break;
            case VTYPE_STRING:
                (void)item->GetAsString();
                break;
            default:
                (void)item->GetAsBinary();
                break;
            }
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            // A value of another kind refuses the reading.
        }
    }
    TMemoryIStream out;
    item->SaveToStream(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
    try {
        switch (data[0] % 3) {
        case 0: {
            TMemoryStream stream(bytes);
            RunStreamReads(stream);
            break;
        }
        case 1: {
            TMemoryIStream stream(bytes);
            RunIStreamReads(stream);
            break;
        }
        default:
            RunDataItem(bytes);
            break;
        }
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal.
    }
    return 0;
}
