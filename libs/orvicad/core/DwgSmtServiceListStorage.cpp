/*
 * Reads a counted list of names out of a byte-block value and keeps them as items owned by the
 * storage. LoadFromDataItem has BinaryItemToStream cut off the four leading bytes, then hands the
 * rest to LoadFromStream, which can also be called directly. The new items replace the old only at
 * the end, so a parse that fails leaves the list empty.
 */
#include "orvicad/core/DwgSmtServiceListStorage.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "qfc/QfcStreamUtils.h"

#include <cstring>

TServiceListStorageItem* TServiceListStorage::AddItem() {
    return AppendOwned(FItems, std::make_unique<TServiceListStorageItem>());
}

TServiceListStorageItem* TServiceListStorage::GetItem(int32_t index) const {
    return OwnedItemAt(FItems, index);
}

void TServiceListStorage::LoadFromDataItem(IDataItem* item) {
    if (!item || item->GetValueType() != VTYPE_BINARY)
        throw ECadError(orvicadmsg::ServiceListReadError());
    TMemoryStream stream;
    int32_t header = 0;
    BinaryItemToStream(*item, stream, header);
    // Writing left the position at the end of the data, and the parser reads from the current
    // position.
    stream.SetPosition(0);
    LoadFromStream(stream);
}

void TServiceListStorage::LoadFromStream(TStream& stream) {
    Clear();
    THeader header;
    stream.ReadBuffer(header.Tag, 4);
    header.Version = ReadStreamInt32(stream);
    // Stored before the checks, so Header() also shows the tag and version of a stream that is
    // then refused.
    FHeader = header;
    if (std::memcmp(header.Tag, "STRL", 4) != 0)
        throw ECadError(orvicadmsg::ServiceListReadError());
    if (header.Version > 1)
        throw ECadError(orvicadmsg::ServiceListVersion());
    const int32_t count = ReadStreamInt32(stream);
    if (count < 0)
        throw ECadError(orvicadmsg::ServiceListReadError());
    // Each name takes at least its four-byte length, so a larger count cannot fit and is refused
    // before the reserve. The product is 64-bit because 1073741824 * 4 would wrap to 0 in 32 bits.
    if (int64_t(count) * 4 > stream.Remaining())
        throw EReadError();
    std::vector<std::unique_ptr<TServiceListStorageItem>> items;
    items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto item = std::make_unique<TServiceListStorageItem>();
        item->Name = ReadStreamAnsiString(stream);
        items.push_back(std::move(item));
    }
    FItems = std::move(items);
}

void BinaryItemToStream(IDataItem& item, TStream& stream, int32_t& header) {
    const QByteArray bytes = item.GetAsBinary();
    if (bytes.isEmpty()) {
        header = 0;
        return;
    }
    // A block of fewer than four bytes has no whole header to give.
    if (bytes.size() < 4)
        throw EOleError(QStringLiteral("Invalid parameter error."), STG_E_INVALIDPARAMETER);
    // The casts to uint8_t stop a byte above 127 from being sign-extended over the higher ones.
    // Bytes 01 02 00 00 give 513.
    header = int32_t(uint32_t(uint8_t(bytes[0])) | uint32_t(uint8_t(bytes[1])) << 8 |
                     uint32_t(uint8_t(bytes[2])) << 16 | uint32_t(uint8_t(bytes[3])) << 24);
    stream.WriteBuffer(bytes.constData() + 4, bytes.size() - 4);
}
