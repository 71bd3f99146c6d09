// Sections and cross-sections. Byte 0 bit 0 picks the reader; the rest is the stream:
// 0 a section (profile) loaded from the stream: its points must then keep ascending X, since adding
//   and finding points rely on it (an X may repeat: the array keeps such points as they were saved);
// 1 a cross-section loaded from the stream, then turned into the flat cross-section table and read
//   back from it.
#include "FuzzSupport.h"

#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/CrsSection.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

namespace {

void RunSection(const QByteArray& bytes) {
    TSection section;
    TMemoryStream in(bytes);
    section.LoadFromStream(in);
    // Ascending, not strictly: points of one X that were saved together load together.
    for (int32_t i = 1; i < section.RowCount(); ++i)
        if (section.GetPoint(i).X < section.GetPoint(i - 1).X)
            fuzzsupport::Fail("a loaded section does not keep ascending X");
    for (int32_t i = 0; i < section.RowCount(); ++i) {
        const TSectionRec point = section.GetPoint(i);
        int32_t index = -1;
        if (!section.Find(point.X, index))
            fuzzsupport::Fail("a loaded section point is not found by its X");
    }
    TMemoryStream out;
    section.SaveToStream(out);
}

void RunCrossSection(const QByteArray& bytes) {
    TCrsSection section;
    TMemoryStream in(bytes);
    section.LoadFromStream(in);
    TCrsArray table;
    section.SaveToCrsArray(table);
    TCrsSection back;
    back.LoadFromCrsArray(table, 0);
    TMemoryStream out;
    section.SaveToStream(out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
    try {
        if (data[0] & 1)
            RunCrossSection(bytes);
        else
            RunSection(bytes);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal.
    }
    return 0;
}
