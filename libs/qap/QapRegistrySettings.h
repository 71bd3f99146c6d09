// A settings tree stored under one key of a registry hive. Each settings key is a registry key of the
// same name at the same place; each settings value is a binary registry value holding exactly one
// data-item record. Nothing else is written.
#pragma once

#include "platform/registry/Registry.h"
#include "qfc/Settings.h"

#include <QString>
#include <functional>
#include <vector>

class TQapRegistrySettings : public TQfcObject, public virtual IQapSettings {
public:
    // Application is the owning application object (not counted here: the application owns the
    // settings and outlives them). The creator sets RootHKey and KeyPath before the first Load.
    explicit TQapRegistrySettings(IObject* application);
    ~TQapRegistrySettings() override;

    TIntfPtr<IObject> GetParent() const override { return FParent; }
    TIntfPtr<IQapSettingsKey> RootKey() const override;
    TSettingsKey& Root() const { return *FRootKey; }

    // Replaces the tree by what the hive holds under KeyPath (a missing key gives an empty tree).
    // A value that cannot be read (wrong registry type, damaged record, refused name) is skipped and
    // reported through the warning handler; the rest of the tree still loads. A value or sub-key whose
    // name the tree already holds (the hive keeps "i" and "ı", or a value and a sub-key of one name,
    // apart; the tree does not) is not loaded either: it is reported and kept aside for Save.
    void Load() override;
    // Replaces what the hive holds under KeyPath by the tree and writes the hive file atomically; what
    // the last Load kept aside is written back as the hive holds it, in every key the tree still has.
    // A failed write raises and leaves the previous file as it was.
    void Save() override;

    // A hive value or sub-key the tree could not take: the path of its key below KeyPath (empty for
    // the settings key itself) and its name.
    struct TKeptAside {
        QString Path;
        QString Name;
        bool IsKey = false;
    };
    const std::vector<TKeptAside>& KeptAside() const { return FKeptAside; }

    platform::HKEY RootHKey = platform::HKEY_CURRENT_USER;
    QString KeyPath;

    // Receives the warnings of Load. The default passes them to the registry's warning handler.
    static std::function<void(const QString&)>& WarningHandler();

protected:
    // The tree's keys refer to this object; deleted while a client still holds a key, the settings
    // let the tree go first so that only the client's references keep them alive.
    void ReleaseInnerReferences() override;
    bool KeepWhileReferenced() const override { return true; }

private:
    IObject* FParent;
    TIntfPtr<TSettingsKey> FRootKey;
    std::vector<TKeptAside> FKeptAside;
};
