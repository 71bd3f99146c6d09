// The constructions library file (".ccl"). Input byte 0 = 1: the rest is a library that the real projects
// among the project-file seeds (fuzz/corpus/fuzz_vtc/real-*.vtc, and library-findings-*.vtc) are opened with, and every variant they
// load is drawn as the drawing sheet draws it. Byte 0 = 2: the same with one of the real projects, chosen by
// a hash of the whole input, so that a mutation anywhere in the library may draw another family, and an
// input of the full installation's library takes one project's time instead of all of theirs. Otherwise the bytes are read by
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

// Opens the real projects of the seeds and the project of the committed library findings with the
// library File and draws their variants: every one when
// Pick is negative, else the one Pick selects (modulo their count).
void DrawRealProjects(const QString& file, int64_t pick) {
    const QDir seeds(QStringLiteral(VELTA_SOURCE_DIR "/fuzz/corpus/fuzz_vtc"));
    QStringList names = seeds.entryList({QStringLiteral("real-*.vtc"), QStringLiteral("library-findings-*.vtc")},
                                        QDir::Files, QDir::Name);
    if (pick >= 0 && !names.isEmpty())
        names = QStringList{names[qsizetype(pick % names.size())]};
    // The library is read once for the projects of the input; one that does not load leaves the projects
    // with an empty library, as the program's project is made with one.
    auto library = std::make_shared<TCulvertConstructions>();
    library->LoadFromFile(file);
    for (const QString& name : names) {
        QFile project(seeds.filePath(name));
        if (!project.open(QIODevice::ReadOnly))
            fuzzsupport::Fail("a real project of the seeds cannot be read");
        TCulvertProject loaded(library);
        try {
            TMemoryIStream in(project.readAll());
            loaded.LoadFromStream(in);
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            continue;
        }
        fuzzculverts::DrawSheets(loaded);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const bool registered = [] {
        RegisterConstructions();
        return true;
    }();
    (void)registered;
    if (size > 0 && (data[0] == 1 || data[0] == 2)) {
        int64_t pick = -1;
        if (data[0] == 2) {
            // FNV-1a over the input.
            uint64_t hash = 1469598103934665603ull;
            for (size_t i = 0; i < size; ++i)
                hash = (hash ^ data[i]) * 1099511628211ull;
            pick = int64_t(hash >> 1);
        }
        DrawRealProjects(fuzzsupport::WriteTempFile(QStringLiteral("CulvertConstructions.ccl"),
                                                    fuzzsupport::Bytes(data + 1, size - 1)),
                         pick);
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
