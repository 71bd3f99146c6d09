/*
 * Stores and restores area fills as nested binary streams: a whole fill is a header, then its
 * point fill, hatch strokes, hatch colour and line type, each straight after the other. No sizes
 * are written between the parts, so a reader must consume exactly what its writer produced, in the
 * same order. The lists own their items, so a load or Clear ends the item pointers handed out
 * before.
 */
#include "orvicad/symbology/AreaFillType.h"

#include "orvicad/core/CadErrors.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/symbology/SymbologyStreams.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

#include <cmath>
#include <numbers>

namespace {

constexpr int32_t AreaFillHeaderSize = 129;
constexpr int32_t PointFillHeaderSize = 129;
constexpr int32_t HatchStrokeHeaderSize = 130;
// The smallest stored point-fill item: its version, an empty symbol and the fixed fields.
constexpr int64_t MinPointFillItemBytes = 4 + 61 + 1 + 1 + 8 + 8 + 4;
// The smallest stored stroke family: an empty line type and the fixed fields.
constexpr int64_t MinHatchStrokeItemBytes = 133 + 4 + 4 + 8;

} // namespace

// --- point fill

TPointFillItem::TPointFillItem() : FSymbol(std::make_unique<TShapeHardShape>()) {}

// Placement and Clipping keep only their low 8 bits here, so a value of 256 would come back as 0.
void TPointFillItem::SaveToStream(TStream& stream, int32_t version) const {
    WriteStreamInt32(stream, version);
    FSymbol->SaveToStream(stream);
    WriteStreamByte(stream, uint8_t(Placement));
    WriteStreamByte(stream, uint8_t(Clipping));
    WriteLightPos(stream, Offset);
    WriteLightPos(stream, Step);
    WriteSingle(stream, Slant);
    if (version > 1)
        WriteStreamByte(stream, RandomRotation ? 1 : 0);
}

void TPointFillItem::LoadFromStream(TStream& stream) {
    const int32_t version = ReadStreamInt32(stream);
    // Only newer versions are refused; a number of 1 or less is read in the version 1 layout.
    if (version > 2)
        throw ECadError(orvicadmsg::PointFillItemVersion());
    TPointFillItem fresh;
    fresh.FSymbol->LoadFromStream(stream);
    fresh.Placement = ReadStreamByte(stream);
    fresh.Clipping = ReadStreamByte(stream);
    fresh.Offset = ReadLightPos(stream);
    fresh.Step = ReadLightPos(stream);
    fresh.Slant = float(ReadSingle(stream));
    // The version test must come first: a version 1 item has no such byte, and reading one would
    // eat the first byte of whatever follows it.
    fresh.RandomRotation = version > 1 && ReadStreamByte(stream) != 0;
    TakeOver(fresh);
}

// Swaps the symbol pointers, so the old symbol goes with the source; a reference taken from
// Symbol() before a load must not be used after it.
void TPointFillItem::TakeOver(TPointFillItem& source) {
    FSymbol.swap(source.FSymbol);
    Clipping = source.Clipping;
    Placement = source.Placement;
    Offset = source.Offset;
    Step = source.Step;
    Slant = source.Slant;
    RandomRotation = source.RandomRotation;
}

// The list holds pointers to the items, so the returned item stays where it is while the list
// grows.
TPointFillItem* TPointFill::AddItem() {
    return AppendOwned(FItems, std::make_unique<TPointFillItem>());
}

TPointFillItem* TPointFill::GetItem(int32_t index) const {
    return OwnedItemAt(FItems, index);
}

// The header's version is 2 whatever itemVersion is; each item carries its own version, which its
// loader goes by.
void TPointFill::SaveToStream(TStream& stream, int32_t itemVersion) const {
    symbology::WriteHeader(stream, PointFillHeaderSize, 2, 4, "PNTF", 0);
    WriteStreamInt32(stream, Count());
    for (const auto& item : FItems)
        item->SaveToStream(stream, itemVersion);
}

void TPointFill::LoadFromStream(TStream& stream) {
    const symbology::TStreamHeader header = symbology::ReadHeader(stream, PointFillHeaderSize);
    if (header.TagAt(0, 4) != "PNTF")
        throw ECadError(orvicadmsg::PointFillType());
    if (header.Int32At(4) > 2)
        throw ECadError(orvicadmsg::PointFillVersion());
    // The minimum is 87 bytes and leaves out RandomRotation, since version 1 items are stored
    // without it.
    FItems = symbology::ReadItems<TPointFillItem>(stream, MinPointFillItemBytes);
}

// --- hatch strokes

double NormalizeHatchAngle(double angle) {
    constexpr double TwoPi = 6.283185307179586477;
    if (angle > TwoPi) {
        // Whole turns come off down to (0, 2 pi]: an exact multiple stops at 2 pi.
        angle = std::fmod(angle, TwoPi);
        if (angle == 0)
            angle = TwoPi;
    }
    // Fmod keeps the sign, so one more turn is added: -pi/2 gives 3 pi/2, and -5 pi/2 first
    // becomes -pi/2 and then 3 pi/2. An exact negative multiple stops at zero, not at 2 pi.
    if (angle < 0) {
        angle = std::fmod(angle, TwoPi);
        if (angle < 0)
            angle += TwoPi;
    }
    return angle;
}

THatchStrokeItem::THatchStrokeItem() : FLineType(std::make_unique<TLineType>()) {}

void THatchStrokeItem::SetAngle(double value) {
    // Fmod turns an infinity into NaN, and a NaN passes through every comparison in
    // NormalizeHatchAngle, so both must be stopped before it.
    if (!std::isfinite(value))
        throw ECadError(orvicadmsg::HatchAngleNotFinite());
    FAngle = float(NormalizeHatchAngle(value));
}

void THatchStrokeItem::SaveToStream(TStream& stream) const {
    FLineType->SaveToStream(stream, 1);
    WriteSingle(stream, FAngle);
    WriteSingle(stream, FSpacing);
    WriteLightPos(stream, Origin);
}

void THatchStrokeItem::LoadFromStream(TStream& stream) {
    TLineType lineType;
    lineType.LoadFromStream(stream);
    const double angle = ReadSingle(stream);
    const double spacing = ReadSingle(stream);
    const TLightPos origin = ReadLightPos(stream);
    // Checked before the swap below: SetAngle would raise for the same value, but only after the
    // line type had already been exchanged.
    if (!std::isfinite(angle))
        throw ECadError(orvicadmsg::HatchStrokeType());
    FLineType->Swap(lineType);
    SetAngle(angle);
    // The setters apply to stored values too: a stored spacing of -3 loads as 3.
    SetSpacing(spacing);
    Origin = origin;
}

THatchStrokeItem* THatchStroke::AddItem() {
    return AppendOwned(FItems, std::make_unique<THatchStrokeItem>());
}

THatchStrokeItem* THatchStroke::GetItem(int32_t index) const {
    return OwnedItemAt(FItems, index);
}

void THatchStroke::SaveToStream(TStream& stream) const {
    // Version and tag lie the other way round from the point fill's and area fill's headers:
    // version at 0, tag at 4.
    symbology::WriteHeader(stream, HatchStrokeHeaderSize, 1, 0, "HSTR", 4);
    WriteStreamInt32(stream, Count());
    for (const auto& item : FItems)
        item->SaveToStream(stream);
}

void THatchStroke::LoadFromStream(TStream& stream) {
    const symbology::TStreamHeader header = symbology::ReadHeader(stream, HatchStrokeHeaderSize);
    if (header.TagAt(4, 5) != "HSTR")
        throw ECadError(orvicadmsg::HatchStrokeType());
    if (header.Int32At(0) > 1)
        throw ECadError(orvicadmsg::HatchStrokeVersion());
    FItems = symbology::ReadItems<THatchStrokeItem>(stream, MinHatchStrokeItemBytes);
}

// --- hatch colour

void THatchColor::SaveToStream(TStream& stream) const {
    WriteStreamInt32(stream, 1);
    stream.WriteBuffer("HCLR", 4);
    WriteStreamInt32(stream, Color);
    WriteStreamByte(stream, Filled ? 1 : 0);
}

void THatchColor::LoadFromStream(TStream& stream) {
    if (ReadStreamInt32(stream) > 1)
        throw ECadError(orvicadmsg::HatchColorVersion());
    // This part has no padded header, so just the 4 tag bytes are read, after the version.
    const symbology::TStreamHeader tag = symbology::ReadHeader(stream, 4);
    if (tag.TagAt(0, 4) != "HCLR")
        throw ECadError(orvicadmsg::HatchColorType());
    // Both fields are read before either is stored, so a stream ending after the colour cannot
    // leave a new Color with the old Filled.
    const int32_t color = ReadStreamInt32(stream);
    const bool filled = ReadStreamByte(stream) != 0;
    Color = color;
    Filled = filled;
}

// --- area fill type

TAreaFillType::TAreaFillType()
    : FPointFill(std::make_unique<TPointFill>()), FLineType(std::make_unique<TLineType>()),
      FHatchStroke(std::make_unique<THatchStroke>()), FHatchColor(std::make_unique<THatchColor>()) {}

void TAreaFillType::Clear() {
    FPointFill->Clear();
    FHatchStroke->Clear();
    FLineType->Clear();
    FHatchColor->Filled = false;
}

void TAreaFillType::LoadFromFile(const QString& fileName) {
    TFileStream stream(fileName, TFileStream::fmOpenRead);
    LoadFromStream(stream);
}

void TAreaFillType::SaveToStream(TStream& stream) const {
    symbology::WriteHeader(stream, AreaFillHeaderSize, 1, 4, "AFLT", 0);
    // Item version 2 keeps RandomRotation. The order of these four calls is the file layout and
    // must match LoadFromStream.
    FPointFill->SaveToStream(stream, 2);
    FHatchStroke->SaveToStream(stream);
    FHatchColor->SaveToStream(stream);
    FLineType->SaveToStream(stream, 1);
}

void TAreaFillType::LoadFromStream(TStream& stream) {
    const symbology::TStreamHeader header = symbology::ReadHeader(stream, AreaFillHeaderSize);
    if (header.TagAt(0, 4) != "AFLT")
        throw ECadError(orvicadmsg::AreaFillType());
    if (header.Int32At(4) > 1)
        throw ECadError(orvicadmsg::AreaFillVersion());
    TPointFill pointFill;
    pointFill.LoadFromStream(stream);
    THatchStroke hatchStroke;
    hatchStroke.LoadFromStream(stream);
    THatchColor hatchColor;
    hatchColor.LoadFromStream(stream);
    TLineType lineType;
    lineType.LoadFromStream(stream);
    // Nothing is taken over until the last part has been read. The contents are exchanged and the
    // four part objects stay, so references from PointFill(), HatchStroke(), HatchColor() and
    // LineType() remain valid, while pointers to the old items do not.
    FPointFill->Swap(pointFill);
    FHatchStroke->Swap(hatchStroke);
    *FHatchColor = hatchColor;
    FLineType->Swap(lineType);
}
