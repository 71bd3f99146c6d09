// The padded headers of the symbology streams: a fixed-size block holding an int32 version and a
// four-letter tag, the rest zero.
#pragma once

#include "qfc/Stream.h"

#include <QByteArray>
#include <cstdint>
#include <memory>
#include <vector>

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

// Reads an item count (ReadItemCount) and then the items: each is made by Make(stream), which may read
// what stands before the item (its kind) and raise on what it does not know, and then reads itself.
template <class TItem, class TMake>
std::vector<std::unique_ptr<TItem>> ReadItems(TStream& stream, int64_t minItemBytes, TMake make) {
    const int32_t count = ReadItemCount(stream, minItemBytes);
    std::vector<std::unique_ptr<TItem>> items;
    items.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        std::unique_ptr<TItem> item = make(stream);
        item->LoadFromStream(stream);
        items.push_back(std::move(item));
    }
    return items;
}

// A new item of the class among TKinds whose Kind is Kind; null for a kind none of them has.
template <class TBase, class... TKinds>
std::unique_ptr<TBase> MakeOfKind(int32_t kind) {
    std::unique_ptr<TBase> made;
    ((made == nullptr && kind == TKinds::Kind ? void(made = std::make_unique<TKinds>()) : void()), ...);
    return made;
}

// Reads items all of one class (see above).
template <class TItem>
std::vector<std::unique_ptr<TItem>> ReadItems(TStream& stream, int64_t minItemBytes) {
    return ReadItems<TItem>(stream, minItemBytes, [](TStream&) { return std::make_unique<TItem>(); });
}

} // namespace symbology
