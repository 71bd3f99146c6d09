// The registry settings storage: the bytes are the machine hive file; the settings of key "S" are
// loaded from it and saved back. A load that reported nothing must lose nothing: after the save the
// hive holds under "S" the same values, by key path and name, as before.
#include "FuzzSupport.h"

#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"
#include "qap/QapRegistrySettings.h"
#include "qfc/Exception.h"

#include <QStringList>

using namespace platform;

namespace {

int Warnings = 0;

// "path\name" of every value under Key, sorted.
void ListValues(const RegistryKey& key, const QString& path, QStringList& out) {
    for (const QString& name : key.ValueNames())
        out << path + QLatin1Char('|') + name;
    for (const QString& name : key.SubKeyNames())
        if (const RegistryKey* sub = key.OpenKey(name))
            ListValues(*sub, path + QLatin1Char('\\') + sub->Name(), out);
}

QStringList ValuesUnderS(const QString& hivePath) {
    QStringList values;
    const RegistryHive hive(hivePath, HKEY_LOCAL_MACHINE);
    if (const RegistryKey* key = hive.OpenKey(QStringLiteral("S")))
        ListValues(*key, QString(), values);
    values.sort();
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    static const QString hivePath = [] {
        const QString path = fuzzsupport::TempFolder() + QStringLiteral("/machine.reg");
        qputenv("VELTA_MACHINE_HIVE", path.toUtf8());
        qputenv("XDG_CONFIG_HOME", fuzzsupport::TempFolder().toUtf8());
        SetRegistryWarningHandler([](const QString&) { ++Warnings; });
        TQapRegistrySettings::WarningHandler() = [](const QString&) { ++Warnings; };
        return path;
    }();
    fuzzsupport::ClearTempFolder();
    fuzzsupport::WriteTempFile(QStringLiteral("machine.reg"), fuzzsupport::Bytes(data, size));
    try {
        // A damaged file is kept aside here, so the settings then load an empty hive.
        const QStringList before = ValuesUnderS(hivePath);
        Warnings = 0;
        TQapRegistrySettings settings(nullptr);
        settings.RootHKey = HKEY_LOCAL_MACHINE;
        settings.KeyPath = QStringLiteral("S");
        settings.Load();
        const bool warned = Warnings != 0;
        settings.Save();
        if (!warned && ValuesUnderS(hivePath) != before)
            fuzzsupport::Fail("settings loaded without a warning lost or renamed a value on saving");
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal.
    }
    return 0;
}
