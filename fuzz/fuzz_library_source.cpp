// The constructions library's readable source that cclc compiles: the input is one group's node.htf and,
// after the first zero byte, its rows.csv, below one construction. A source with a fault is refused with
// its file and line; a compiled one is loaded, dumped back into a source, and that source must compile
// to the same library.
#include "FuzzSupport.h"

#include "cclc/LibrarySource.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

#include <QDir>
#include <QFile>
#include <QUuid>
#include <memory>

namespace {

// The construction type the source is compiled below, and a class for it, so that the compiled library
// loads as the program loads it.
const QUuid ConstructionGuid = QUuid::fromString(u"{7C2D5E18-0B4A-4F93-A6E1-3D8B9C0F2A64}");

class TSourceConstruction : public TCulvertConstruction {
public:
    QUuid GetClassGUID() const override { return ConstructionGuid; }
};

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        fuzzsupport::Fail("the source cannot be written");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const bool registered = [] {
        RegisterCulvertConstruction(ConstructionGuid,
                                    [](const QUuid&) { return std::make_unique<TSourceConstruction>(); });
        return true;
    }();
    (void)registered;
    fuzzsupport::ClearTempFolder();
    const QByteArray input = fuzzsupport::Bytes(data, size);
    const qsizetype split = input.indexOf('\0');
    // A folder of this input's own: the source, the installed descriptions and the dump.
    const QString root = fuzzsupport::TempFolder() + QStringLiteral("/library");
    QDir(root).removeRecursively();
    const QString source = root + QStringLiteral("/source");
    Write(source + QStringLiteral("/01-C/node.htf"),
          "[Node]\nKind=construction\nGuid={7C2D5E18-0B4A-4F93-A6E1-3D8B9C0F2A64}\nName=C\n");
    Write(source + QStringLiteral("/01-C/01-G/node.htf"), split < 0 ? input : input.left(split));
    if (split >= 0)
        Write(source + QStringLiteral("/01-C/01-G/rows.csv"), input.mid(split + 1));

    cclc::TCompiled compiled;
    try {
        compiled = cclc::CompileLibrary(source);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        return 0;
    }
    // The compiled library loads as the program loads it.
    TCulvertConstructions library;
    try {
        TMemoryIStream in(compiled.Library);
        library.LoadFromStream(in);
    } catch (const Exception&) {
        fuzzsupport::Fail("a compiled library does not load");
    }
    const QString hats = root + QStringLiteral("/hats");
    QDir().mkpath(hats);
    for (const auto& [name, bytes] : compiled.Hats)
        Write(hats + QLatin1Char('/') + name, bytes);
    const QString dumped = root + QStringLiteral("/dumped");
    cclc::WriteSourceFiles(cclc::DumpLibrary(compiled.Library, hats), dumped);
    if (cclc::CompileLibrary(dumped).Library != compiled.Library)
        fuzzsupport::Fail("the dumped source compiles to another library");
    return 0;
}
