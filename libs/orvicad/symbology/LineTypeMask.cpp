/*
 * Keeps the ordered elements of one line-type lane, measures one repetition of them, and saves or
 * loads the whole. The measuring methods tell elements apart by their kind number, and
 * IsDegenerate combines both results to spot a pattern that would never advance. List order is
 * also stream order, and each kind number precedes its element's form so that loading can create
 * the right class first.
 */
#include "orvicad/symbology/LineTypeMask.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/symbology/SymbologyStreams.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

namespace {
constexpr int32_t HeaderSize = 129;
// The smallest stored element: its kind and the common part.
constexpr int64_t MinElementBytes = 4 + 8 + 4 + 8;
} // namespace

TCustomShape* TLineMask::GetElement(int32_t index) const {
    return OwnedItemAt(FElements, index);
}

double TLineMask::PatternLength() const {
    double length = 0;
    for (const auto& element : FElements) {
        switch (element->GetKind()) {
        case TShapeLine::Kind:
            // A dash with Gap 1 and Length 3 adds 4, and a dot with Gap 1 after it makes 5. Gaps
            // count with their sign, so a negative one shortens the repetition.
            length += element->Gap + static_cast<const TShapeLine&>(*element).Length;
            break;
        case TShapeStroke::Kind:
        case TShapeDot::Kind:
            length += element->Gap;
            break;
        case TShapeHardShape::Kind: {
            const TCadFrame& bounds = static_cast<const TShapeHardShape&>(*element).Bounds;
            length += element->Gap + (bounds.Right - bounds.Left);
            break;
        }
        default:
            break;
        }
    }
    return length;
}

int32_t TLineMask::LaidElementCount() const {
    int32_t count = 0;
    for (const auto& element : FElements)
        if (element->GetKind() != TShapeAttached::Kind)
            ++count;
    return count;
}

bool TLineMask::IsDegenerate() const {
    // The negated comparison makes a NaN length degenerate too, which a test for <= 0 would miss.
    return LaidElementCount() > 0 && !(PatternLength() > 0);
}

void TLineMask::SaveToStream(TStream& stream) const {
    symbology::WriteHeader(stream, HeaderSize, 1, 0, "SHLM", 4);
    WriteStreamDouble(stream, Offset);
    WriteStreamInt32(stream, Count());
    for (const auto& element : FElements) {
        WriteStreamInt32(stream, element->GetKind());
        element->SaveToStream(stream);
    }
}

void TLineMask::LoadFromStream(TStream& stream) {
    const symbology::TStreamHeader header = symbology::ReadHeader(stream, HeaderSize);
    if (header.TagAt(4, 4) != "SHLM")
        throw ECadError(orvicadmsg::LineMaskStream());
    if (header.Int32At(0) > 1)
        throw ECadError(orvicadmsg::LineMaskVersion());
    const double offset = ReadStreamDouble(stream);
    auto elements = symbology::ReadItems<TCustomShape>(stream, MinElementBytes, [](TStream& s) {
        std::unique_ptr<TCustomShape> element = CreateShapeElement(ReadStreamInt32(s));
        if (!element)
            throw ECadError(orvicadmsg::LineMaskStream());
        return element;
    });
    // The members change only here, after the last read; assigning a double and moving a vector
    // cannot throw, so no half-loaded mask arises.
    Offset = offset;
    FElements = std::move(elements);
}
