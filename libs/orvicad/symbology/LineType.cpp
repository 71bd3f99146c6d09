/*
 * Keeps the owned masks of a line type and writes and reads them as a header, a count and the
 * masks in list order. Reading checks the tag and the version before it reads the masks.
 */
#include "orvicad/symbology/LineType.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/symbology/SymbologyStreams.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

namespace {
constexpr int32_t HeaderSize = 129;
// The smallest stored mask: its header, offset and count.
constexpr int64_t MinMaskBytes = 129 + 8 + 4;
} // namespace

TLineMask* TLineType::AddMask() {
    return AppendOwned(FMasks, std::make_unique<TLineMask>());
}

TLineMask* TLineType::GetMask(int32_t index) const {
    return OwnedItemAt(FMasks, index);
}

void TLineType::SaveToStream(TStream& stream, int32_t) const {
    symbology::WriteHeader(stream, HeaderSize, 1, 0, "SHLT", 4);
    WriteStreamInt32(stream, Count());
    for (const auto& mask : FMasks)
        mask->SaveToStream(stream);
}

void TLineType::LoadFromStream(TStream& stream) {
    const symbology::TStreamHeader header = symbology::ReadHeader(stream, HeaderSize);
    if (header.TagAt(4, 4) != "SHLT")
        throw ECadError(orvicadmsg::LineTypeStream());
    if (header.Int32At(0) > 1)
        throw ECadError(orvicadmsg::LineTypeVersion());
    // The new list is complete before the assignment, which frees the old masks; pointers from
    // AddMask or GetMask do not outlive a successful load.
    FMasks = symbology::ReadItems<TLineMask>(stream, MinMaskBytes);
}
