// A settings tree stored under one key of a registry hive. Each settings key is a registry key of the
// same name at the same place; each settings value is a binary registry value holding exactly one
// data-item record. Nothing else is written.
#pragma once

#include "platform/registry/Registry.h"
#include "qfc/Settings.h"

#include <QString>
#include <functional>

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
    // reported through the warning handler; the rest of the tree still loads.
    void Load() override;
    // Replaces what the hive holds under KeyPath by the tree and writes the hive file atomically.
    // A failed write raises and leaves the previous file as it was.
    void Save() override;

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
};
