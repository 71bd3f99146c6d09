// INI files: the bytes are an INI file, read as the code table and the table descriptions read theirs
// (windows-1251), then as UTF-8; every section, key and value is read back.
#include "FuzzSupport.h"

#include "orvicad/core/IniFile.h"
#include "qfc/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    const QString path =
        fuzzsupport::WriteTempFile(QStringLiteral("input.ini"), fuzzsupport::Bytes(data, size));
    for (const TIniEncoding encoding : {TIniEncoding::Ansi, TIniEncoding::Utf8}) {
        try {
            const TIniFile ini(path, encoding);
            for (const QString& section : ini.ReadSections()) {
                if (!ini.SectionExists(section))
                    fuzzsupport::Fail("a listed section does not exist");
                for (const QString& key : ini.ReadSection(section)) {
                    if (!ini.ValueExists(section, key))
                        fuzzsupport::Fail("a listed key does not exist");
                    (void)ini.ReadString(section, key);
                }
            }
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            // A clean refusal.
        }
    }
    return 0;
}
