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

// The hive and the tree compare names without regard to case by different rules (the hive by case
// folding, the tree by upper case: "i" and "ı" are two names in the hive and one in the tree), and the
// hive keeps values and sub-keys apart while the tree gives them one list of names. A hive value or
// sub-key whose name the tree already holds is therefore not loaded: it is reported and kept aside, and
// Save writes it back as it stands, so that nothing the hive held is lost by a load and a save.
void LoadKey(TSettingsKey& key, const RegistryKey& registryKey, const QString& path,
             std::vector<TQapRegistrySettings::TKeptAside>& keptAside) {
    auto clashes = [&](const QString& name, bool isKey) {
        const int32_t index = key.IndexOfName(name);
        if (index < 0)
            return false;
        keptAside.push_back(TQapRegistrySettings::TKeptAside{path, name, isKey});
        auto* entry = dynamic_cast<INamedComposite*>(key.Item(index).get());
        const QString loaded = entry ? entry->Name() : name;
        Warn(isKey ? QStringLiteral("Раздел \"%1\\%2\" не загружен: его имя совпадает с именем \"%3\"; "
                                    "он сохранится без изменений")
                         .arg(registryKey.Path(), name, loaded)
                   : QStringLiteral("Параметр \"%1\" раздела \"%2\" не загружен: его имя совпадает с именем "
                                    "\"%3\"; он сохранится без изменений")
                         .arg(name, registryKey.Path(), loaded));
        return true;
    };
    for (const QString& name : registryKey.ValueNames()) {
        if (clashes(name, false))
            continue;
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
        if (clashes(name, true))
            continue;
        try {
            TIntfPtr<IQapSettingsKey> child = key.CreateSubKey(name);
            LoadKey(dynamic_cast<TSettingsKey&>(*child), *registryKey.OpenKey(name),
                    path.isEmpty() ? name : path + QLatin1Char('\\') + name, keptAside);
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
    FKeptAside.clear();
    const RegistryHive hive = RegistryHive::Open(RootHKey);
    if (const RegistryKey* key = hive.OpenKey(KeyPath))
        LoadKey(*FRootKey, *key, QString(), FKeptAside);
}

void TQapRegistrySettings::Save() {
    CheckKeyPath(KeyPath, 193);
    RegistryHive hive = RegistryHive::Open(RootHKey);
    // What the load kept aside is copied back from the hive as it stands, into the keys the tree still
    // has (a key deleted from the tree takes what was kept aside in it along).
    std::unique_ptr<RegistryHive> before;
    if (!FKeptAside.empty())
        before = std::make_unique<RegistryHive>(RegistryHive::Open(RootHKey));
    hive.DeleteKey(KeyPath);
    RegistryKey& root = hive.CreateKey(KeyPath);
    SaveKey(*FRootKey, root);
    for (const TKeptAside& item : FKeptAside) {
        const RegistryKey* from =
            before->OpenKey(KeyPath) ? before->OpenKey(KeyPath)->OpenKey(item.Path) : nullptr;
        RegistryKey* to = root.OpenKey(item.Path);
        if (!from || !to)
            continue;
        if (item.IsKey)
            to->CopySubKey(*from, item.Name);
        else
            to->CopyValue(*from, item.Name);
    }
    hive.Save();
}
