// One key of a registry hive: a name, named values and sub-keys, both kept in creation order.
#pragma once

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace platform {

class RegistryHive;

class RegistryKey {
public:
    // The deepest nesting of keys below the hive's root, as in the Windows registry.
    static constexpr int MaxDepth = 512;

    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    ~RegistryKey();

    // The name as created (empty for the hive's root), the parent (nullptr for the root) and the path
    // from the root ("Software\Kestronix").
    const QString& Name() const { return FName; }
    RegistryKey* Parent() const { return FParent; }
    QString Path() const;

    // Key paths are relative to this key: names separated by "\", one leading "\" ignored, the empty
    // path meaning this key. A name is not empty and holds no "\".

    // The key at the path, or nullptr when it does not exist or the path is not valid.
    RegistryKey* OpenKey(const QString& path);
    const RegistryKey* OpenKey(const QString& path) const;
    bool KeyExists(const QString& path) const { return OpenKey(path) != nullptr; }
    // The key at the path, created with the keys leading to it when missing. An invalid path or one
    // deeper than MaxDepth raises "Failed to create key <path>".
    RegistryKey& CreateKey(const QString& path);
    // Deletes the key at the path with all its sub-keys and values; false when there is no such key
    // or the path is this key itself. Pointers to the deleted keys become invalid.
    bool DeleteKey(const QString& path);

    // The sub-keys' names, in creation order.
    QStringList SubKeyNames() const;

    // The values' names, in creation order; the empty name is the key's default value.
    QStringList ValueNames() const;
    bool HasValue(const QString& name) const;
    // The kind of a value; "Failed to get data for '<name>'" when it does not exist.
    RegKind ValueKind(const QString& name) const;

    // Readers: a missing value raises "Failed to get data for '<name>'", a value of the wrong kind
    // "Invalid data type for '<name>'". ReadBinary gives the raw data of any value that is not a
    // String, ExpandString or DWord; ReadString gives the text up to its first zero character.
    QByteArray ReadBinary(const QString& name) const;
    uint32_t ReadDWord(const QString& name) const;
    QString ReadString(const QString& name) const;

    // Writers: create the value at the end of the list, or replace the kind and data of the existing
    // one in place (its name keeps its case).
    void WriteBinary(const QString& name, const QByteArray& data);
    void WriteDWord(const QString& name, uint32_t data);
    void WriteString(const QString& name, const QString& text);
    // Deletes a value; false when there is none.
    bool DeleteValue(const QString& name);

    // Copies value Name of Source, kind and data as they are, into this key (replacing a value of the
    // same name); false when Source has no such value.
    bool CopyValue(const RegistryKey& source, const QString& name);
    // Copies sub-key Name of Source with all its values and sub-keys into this key, merged into a
    // sub-key of the same name as writes would be; false when Source has no such sub-key. A copy that
    // would nest deeper than MaxDepth raises as CreateKey does.
    bool CopySubKey(const RegistryKey& source, const QString& name);

private:
    friend class RegistryHive;
    friend class RegistryHiveFile;
    struct Value {
        QString Name;
        RegKind Kind;
        QByteArray Data;
    };

    RegistryKey(const QString& name, RegistryKey* parent);
    // Any kind with raw data, as the hive file stores it.
    void WriteRaw(const QString& name, RegKind kind, const QByteArray& data);
    RegistryKey* SubKey(const QString& name) const;
    RegistryKey& AddSubKey(const QString& name);
    const Value* FindValue(const QString& name) const;
    const Value& ExistingValue(const QString& name) const;
    void ReindexValues();
    void ReindexSubKeys();

    QString FName;
    RegistryKey* FParent;
    int FDepth;
    std::vector<Value> FValues;
    std::vector<std::unique_ptr<RegistryKey>> FSubKeys;
    // Case-folded name -> index in the lists above.
    QHash<QString, int> FValueIndex;
    QHash<QString, int> FSubKeyIndex;
};

} // namespace platform
