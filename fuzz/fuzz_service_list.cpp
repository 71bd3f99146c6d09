// The service list of an entity's semantics. Byte 0 bit 0 picks the form; the rest is the input:
// 0 the "STRL" stream; 1 the byte-block value that holds a 4-byte header and then the stream.
#include "FuzzSupport.h"

#include "orvicad/core/DwgSmtServiceListStorage.h"
#include "qfc/Exception.h"
#include "qfc/QfcDataItem.h"
#include "qfc/Stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
    TServiceListStorage list;
    try {
        if (data[0] & 1) {
            TDataItem item;
            item.SetAsBinary(bytes);
            list.LoadFromDataItem(&item);
        } else {
            TMemoryStream stream(bytes);
            list.LoadFromStream(stream);
        }
        for (int32_t i = 0; i < list.Count(); ++i)
            (void)list.GetItem(i)->Name;
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal leaves the list empty.
        if (list.Count() != 0)
            fuzzsupport::Fail("a refused service list kept items");
    }
    return 0;
}
