#include "qap/QapRegistrySettings.h"

#include "platform/registry/RegistryHive.h"
#include "platform/registry/RegistryKey.h"
#include "qfc/QfcDataItem.h"

#include <QDebug>

using namespace platform;

namespace {

void Warn(const QString& message) {
    if (TQapRegistrySettings::WarningHandler())
        TQapRegistrySettings::WarningHandler()(message);
    else
        qWarning().noquote() << message;
}

void LoadKey(TSettingsKey& key, const RegistryKey& registryKey) {
    for (const QString& name : registryKey.ValueNames()) {
        try {
            TDataItem item;
            TMemoryIStream stream(registryKey.ReadBinary(name));
            item.LoadFromStream(stream);
            key.SetValue(name, &item);
        } catch (const Exception& e) {
            Warn(QStringLiteral("Параметр \"%1\" раздела \"%2\" пропущен: %3")
                     .arg(name, registryKey.Path(), e.Message()));
        }
    }
    for (const QString& name : registryKey.SubKeyNames()) {
        try {
            TIntfPtr<IQapSettingsKey> child = key.CreateSubKey(name);
            LoadKey(dynamic_cast<TSettingsKey&>(*child), *registryKey.OpenKey(name));
        } catch (const Exception& e) {
            Warn(QStringLiteral("Раздел \"%1\\%2\" пропущен: %3").arg(registryKey.Path(), name, e.Message()));
        }
    }
}

void SaveKey(const TSettingsKey& key, RegistryKey& registryKey) {
    for (int32_t i = 0; i < key.Count(); ++i) {
        TIntfPtr<IObject> element = key.Item(i);
        if (auto* value = dynamic_cast<ISettingsValue*>(element.get())) {
            TMemoryIStream stream;
            dynamic_cast<IPersistentObject&>(*value->Value()).SaveToStream(stream);
            registryKey.WriteBinary(value->Name(), stream.Data());
        } else if (auto* subKey = dynamic_cast<TSettingsKey*>(element.get())) {
            SaveKey(*subKey, registryKey.CreateKey(subKey->Name()));
        }
    }
}

void CheckKeyPath(const QString& keyPath, int line) {
    if (keyPath.isEmpty())
        throw EAssertionFailed(
            QStringLiteral("Assertion failure (Libs\\Qap\\Settings\\QapRegistrySettings, line %1)").arg(line));
}

} // namespace

std::function<void(const QString&)>& TQapRegistrySettings::WarningHandler() {
    static std::function<void(const QString&)> handler;
    return handler;
}

TQapRegistrySettings::TQapRegistrySettings(IObject* application)
    : TQfcObject(false), FParent(application), FRootKey(new TSettingsKey(nullptr, this)) {}

TQapRegistrySettings::~TQapRegistrySettings() {
    // The tree holds counted references to this object; it goes first so that only references
    // held by clients remain for the owner's check.
    FRootKey.reset();
}

void TQapRegistrySettings::ReleaseInnerReferences() {
    TQfcObject::ReleaseInnerReferences();
    FRootKey.reset();
}

TIntfPtr<IQapSettingsKey> TQapRegistrySettings::RootKey() const {
    return TIntfPtr<IQapSettingsKey>(FRootKey.get());
}

void TQapRegistrySettings::Load() {
    CheckKeyPath(KeyPath, 136);
    FRootKey->Clear();
    const RegistryHive hive = RegistryHive::Open(RootHKey);
    if (const RegistryKey* key = hive.OpenKey(KeyPath))
        LoadKey(*FRootKey, *key);
}

void TQapRegistrySettings::Save() {
    CheckKeyPath(KeyPath, 193);
    RegistryHive hive = RegistryHive::Open(RootHKey);
    hive.DeleteKey(KeyPath);
    SaveKey(*FRootKey, hive.CreateKey(KeyPath));
    hive.Save();
}
