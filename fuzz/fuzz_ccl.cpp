// The constructions library file (".ccl"). Input byte 0 = 1: byte 1 chooses one of the real projects among
// the project-file seeds (fuzz/corpus/fuzz_vtc/library-findings-*.vtc, then real-*.vtc, in name order,
// modulo their count; 0 is the project of the committed library findings), byte 2 an element of the
// drawing sheet (modulo 5: the longitudinal section, the plan, the inlet facade, the cross-section, the four
// tables), and the rest is a library that the project is opened with; the selected variant of the project's
// culvert, when laid out, has the element drawn at 1:100 as the drawing sheet draws it. Byte 0 = 2: the rest
// is the library, the project and the element chosen by a hash of the whole input, so that a mutation
// anywhere in the library may draw another family. One element of one project is drawn per input: every
// project's whole sheet with a library of every family took some 6 s of one core, the long pipe of the
// library findings' project alone 7 s. Otherwise the bytes are read by
// TCulvertConstructions::LoadFromStream through an IStream, with a construction class registered for every
// construction type: the program's classes of the culvert families it has, a stand-in for the others; the
// tree is then walked (names, captions, tables) and saved again.
#include "FuzzCulverts.h"
#include "FuzzSupport.h"

#include "culverts/model/CulvertsCulvertProject.h"

#include "culverts/families/CulvertFamilies.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include <QDir>
#include <QFile>
#include <vector>

namespace {

// A construction of any type, keeping the GUID it was made for.
class TFuzzConstruction : public TCulvertConstruction {
public:
    explicit TFuzzConstruction(const QUuid& guid) : FGuid(guid) {}
    QUuid GetClassGUID() const override { return FGuid; }

private:
    QUuid FGuid;
};

void RegisterConstructions() {
    using namespace culvertguids;
    std::vector<QUuid> guids = {BoxCulvertConstruction,
                                BoxCulvertConstruction2119,
                                BoxCulvertConstruction179_94,
                                UnfoundationRoundCulvertConstruction,
                                RoundCulvertConstruction,
                                RoundCulvertConstructionRailway,
                                RoundCulvertConstruction2175,
                                RoundCulvertConstruction1484,
                                GofferedRoundCulvertConstructionGeneral,
                                GofferedRoundCulvertConstruction185,
                                GofferedRoundCulvertConstruction186,
                                GofferedRoundCulvertConstruction187,
                                GofferedRoundCulvertConstruction114};
    guids.insert(guids.end(), std::begin(LongLengthRoundCulvertConstructions),
                 std::end(LongLengthRoundCulvertConstructions));
    guids.insert(guids.end(), std::begin(DeclivityRoundCulvertConstructions),
                 std::end(DeclivityRoundCulvertConstructions));
    for (const QUuid& guid : guids)
        RegisterCulvertConstruction(guid,
                                    [](const QUuid& g) { return std::make_unique<TFuzzConstruction>(g); });
    // The program's classes where a culvert family has them, so that their records reach the real readers.
    RegisterCulvertFamilies();
}

void Walk(const TCulvertsConstructionLibraryNode& node) {
    (void)node.GetName();
    (void)node.GetCaption();
    (void)node.GetRecordStructure();
    if (TArray* table = node.GetTable())
        for (int32_t row = 0; row < table->RowCount() && row < 64; ++row)
            for (int32_t col = 0; col < table->FieldCount(); ++col)
                (void)table->GetFieldText(col, row);
    for (int32_t i = 0; i < node.Count(); ++i)
        Walk(*node.GetChild(i));
}

// Opens the project of the committed library findings or one of the real projects of the seeds, the one
// Pick selects (modulo their count), with the library File and draws Element of its culvert's variant.
void DrawRealProject(const QString& file, uint64_t pick, uint64_t element) {
    const QDir seeds(QStringLiteral(VELTA_SOURCE_DIR "/fuzz/corpus/fuzz_vtc"));
    QStringList names = seeds.entryList({QStringLiteral("library-findings-*.vtc")}, QDir::Files, QDir::Name) +
                        seeds.entryList({QStringLiteral("real-*.vtc")}, QDir::Files, QDir::Name);
    if (names.isEmpty())
        fuzzsupport::Fail("no real project among the seeds");
    QFile project(seeds.filePath(names[qsizetype(pick % uint64_t(names.size()))]));
    if (!project.open(QIODevice::ReadOnly))
        fuzzsupport::Fail("a real project of the seeds cannot be read");
    // A library that does not load leaves the project with an empty library, as the program's project is
    // made with one.
    auto library = std::make_shared<TCulvertConstructions>();
    library->LoadFromFile(file);
    TCulvertProject loaded(library);
    try {
        TMemoryIStream in(project.readAll());
        loaded.LoadFromStream(in);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        return;
    }
    fuzzculverts::DrawSheets(loaded, fuzzculverts::TSheetElement(element % fuzzculverts::SheetElementCount));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const bool registered = [] {
        RegisterConstructions();
        return true;
    }();
    (void)registered;
    if (size > 2 && data[0] == 1) {
        DrawRealProject(fuzzsupport::WriteTempFile(QStringLiteral("CulvertConstructions.ccl"),
                                                   fuzzsupport::Bytes(data + 3, size - 3)),
                        data[1], data[2]);
        return 0;
    }
    if (size > 0 && data[0] == 2) {
        // FNV-1a over the input.
        uint64_t hash = 1469598103934665603ull;
        for (size_t i = 0; i < size; ++i)
            hash = (hash ^ data[i]) * 1099511628211ull;
        DrawRealProject(fuzzsupport::WriteTempFile(QStringLiteral("CulvertConstructions.ccl"),
                                                   fuzzsupport::Bytes(data + 1, size - 1)),
                        hash >> 1, hash >> 33);
        return 0;
    }
    TCulvertConstructions root;
    try {
        TMemoryIStream in(fuzzsupport::Bytes(data, size));
        root.LoadFromStream(in);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        if (root.Count() != 0)
            fuzzsupport::Fail("a refused library kept nodes");
        return 0;
    }
    Walk(root);
    TMemoryIStream saved;
    root.SaveToStream(saved);
    TCulvertConstructions again;
    try {
        TMemoryIStream in(saved.Data());
        again.LoadFromStream(in);
    } catch (const Exception&) {
        fuzzsupport::Fail("a saved library does not load again");
    }
    return 0;
}
