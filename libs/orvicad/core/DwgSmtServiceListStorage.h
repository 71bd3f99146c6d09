// The list of semantic services an entity uses, as its semantics store it: a byte-block value whose
// first four bytes are not interpreted, followed by the "STRL" stream:
//   "STRL", int32 version (1), int32 count N, N x (int32 byte count + windows-1251 bytes of a name).
#pragma once

#include "orvicad/core/OrvicadObject.h"
#include "qfc/QfcDataItem.h"
#include "qfc/Stream.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

class TServiceListStorageItem {
public:
    QString Name;
};

class TServiceListStorage : public TProtectedObject {
public:
    // The header last read.
    struct THeader {
        char Tag[4] = {0, 0, 0, 0};
        int32_t Version = 0;
    };

    // Appends a new item with an empty name and returns it.
    TServiceListStorageItem* AddItem();
    void Clear() { FItems.clear(); }
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the items: EListError.
    TServiceListStorageItem* GetItem(int32_t index) const;
    const THeader& Header() const { return FHeader; }

    // Reads the list from a byte-block value. A missing value or one of another kind raises ECadError
    // "Не удалось загрузить список поддерживаемых сервисов TServiceListStorage.ReadStreamError.".
    void LoadFromDataItem(IDataItem* item);
    // Reads the "STRL" stream. The items are cleared first and filled only when the whole list is read.
    // A wrong tag or a negative count raises the ECadError above, a version above 1 ECadError "Не
    // поддерживаемая версия списка поддерживаемых сервисов TServiceListStorage.ReadStreamError.", a
    // short stream "Stream read error".
    void LoadFromStream(TStream& stream);

private:
    std::vector<std::unique_ptr<TServiceListStorageItem>> FItems;
    THeader FHeader;
};

// The status code of a refused byte block.
constexpr int32_t STG_E_INVALIDPARAMETER = static_cast<int32_t>(0x80030057u);

// Splits the byte block of Item: Header gets its first four bytes (little-endian), the bytes after them
// are written to Stream. An empty block gives Header 0 and writes nothing; a block too short to hold the
// header raises EOleError with STG_E_INVALIDPARAMETER. Item must hold a byte block.
void BinaryItemToStream(IDataItem& item, TStream& stream, int32_t& header);
