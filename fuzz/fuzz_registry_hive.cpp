// Registry hive files: the bytes are a hive file, opened as the machine hive and then as the user hive
// (each opening reads the file afresh; a damaged file is kept aside and the hive starts empty), walked
// value by value and saved back.
#include "FuzzSupport.h"

#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"
#include "qfc/Exception.h"

using namespace platform;

namespace {

int Warnings = 0;

void Walk(const RegistryKey& key) {
    for (const QString& name : key.ValueNames()) {
        switch (key.ValueKind(name)) {
        case RegKind::String:
        case RegKind::ExpandString:
            (void)key.ReadString(name);
            break;
        case RegKind::DWord:
            (void)key.ReadDWord(name);
            break;
        default:
            (void)key.ReadBinary(name);
            break;
        }
    }
    for (const QString& name : key.SubKeyNames()) {
        const RegistryKey* sub = key.OpenKey(name);
        if (!sub)
            fuzzsupport::Fail("a listed sub-key cannot be opened");
        Walk(*sub);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const bool quiet = [] {
        SetRegistryWarningHandler([](const QString&) { ++Warnings; });
        return true;
    }();
    (void)quiet;
    const QByteArray bytes = fuzzsupport::Bytes(data, size);
    for (const HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        fuzzsupport::ClearTempFolder();
        const QString path = fuzzsupport::WriteTempFile(QStringLiteral("hive.reg"), bytes);
        try {
            RegistryHive hive(path, root);
            Walk(hive.RootKey());
            hive.Save();
            // What was saved reads back whole.
            Warnings = 0;
            RegistryHive again(path, root);
            if (Warnings != 0)
                fuzzsupport::Fail("a saved hive file does not read back");
            Walk(again.RootKey());
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            // A clean refusal.
        }
    }
    return 0;
}
