// The settings tree: keys holding sub-keys and values, found by case-insensitive names and addressed
// by backslash paths; every value holds one data item. A settings object (IQapSettings) owns the root
// key and stores the tree (the registry storage implements it above this library).
#pragma once

#include "qfc/NamedComposite.h"
#include "qfc/QfcDataItem.h"

#include <QByteArray>
#include <QString>
#include <memory>

class IQapSettingsKey;

// The owner of a settings tree: gives its root key and loads and saves the tree.
class IQapSettings : public virtual IObject {
public:
    // The application object that owns the settings.
    virtual TIntfPtr<IObject> GetParent() const = 0;
    virtual TIntfPtr<IQapSettingsKey> RootKey() const = 0;
    virtual void Save() = 0;
    virtual void Load() = 0;
};

class IQapSettingsKey : public virtual IObject {
public:
    // The parent key; for the root key, the settings object.
    virtual TIntfPtr<IObject> GetParent() const = 0;
    virtual TIntfPtr<IQapSettings> Settings() const = 0;
    virtual QString Name() const = 0;
    virtual int32_t SubKeyCount() const = 0;
    virtual int32_t ValueCount() const = 0;
    // Creates the missing keys of a relative path ("UI\Toolbars") and returns the last one.
    virtual TIntfPtr<IQapSettingsKey> CreateSubKey(const QString& subKeyName) = 0;
    virtual void DeleteSubKey(const QString& subKeyName, bool throwOnMissingSubKey = true) = 0;
    virtual void DeleteValue(const QString& valueName, bool throwOnMissingValue) = 0;
    // Names in element order joined with "\r\n".
    virtual QString GetSubKeyNames() const = 0;
    virtual QString GetValueNames() const = 0;
    // The value's live data item, or DefaultValue as given when there is no such value.
    virtual TIntfPtr<IDataItem> GetValue(const QString& valueName, IDataItem* defaultValue) = 0;
    // A relative or absolute ("\...") path; null when the key does not exist.
    virtual TIntfPtr<IQapSettingsKey> OpenSubKey(const QString& subKeyName) = 0;
    // Copies Value (which must be a data item) into the named value, creating it when missing.
    virtual void SetValue(const QString& valueName, IObject* value) = 0;
};

class IQapSettingsKeyEx : public virtual IQapSettingsKey {
public:
    // A missing value gives the default; a value of another kind fails with the format error.
    virtual int32_t GetInt32Value(const QString& valueName, int32_t defaultValue) = 0;
    virtual double GetDoubleValue(const QString& valueName, double defaultValue) = 0;
    virtual QString GetStringValue(const QString& valueName, const QString& defaultValue) = 0;
    virtual bool GetBoolValue(const QString& valueName, bool defaultValue) = 0;
    virtual QByteArray GetBinaryValue(const QString& valueName, const QByteArray& defaultValue) = 0;
    virtual void SetInt32Value(const QString& valueName, int32_t value) = 0;
    virtual void SetDoubleValue(const QString& valueName, double value) = 0;
    virtual void SetStringValue(const QString& valueName, const QString& value) = 0;
    // True is stored as the integer -1, false as 0.
    virtual void SetBoolValue(const QString& valueName, bool value) = 0;
    virtual void SetBinaryValue(const QString& valueName, const QByteArray& value) = 0;
};

enum TSettingsEntryType : int32_t { setKey = 0, setValue = 1 };

class ISettingsEntry : public virtual INamedComposite {
public:
    virtual TIntfPtr<IQapSettingsKey> ParentKey() const = 0;
    virtual TIntfPtr<IQapSettings> Settings() const = 0;
    virtual int32_t EntryType() const = 0;
};

class ISettingsValue : public virtual ISettingsEntry {
public:
    // The live data item of the value.
    virtual IDataItem* Value() const = 0;
};

class TSettingsEntry : public TNamedComposite, public virtual ISettingsEntry {
public:
    TSettingsEntry(int32_t entryType, IComposite* parentKey, IQapSettings* settings);

    TIntfPtr<IQapSettingsKey> ParentKey() const override;
    TIntfPtr<IQapSettings> Settings() const override { return FSettings; }
    int32_t EntryType() const override { return FEntryType; }

private:
    const int32_t FEntryType;
    TIntfPtr<IQapSettings> FSettings;
};

class TSettingsValue : public TSettingsEntry, public virtual ISettingsValue {
public:
    TSettingsValue(IComposite* parentKey, IQapSettings* settings);
    IDataItem* Value() const override { return FValue.get(); }

private:
    std::unique_ptr<TDataItem> FValue;
};

class TSettingsKey : public TSettingsEntry, public virtual IQapSettingsKeyEx {
public:
    // A root key has no parent key; every key belongs to one settings object.
    TSettingsKey(IComposite* parentKey, IQapSettings* settings);

    QString Name() const override { return TNamedComposite::Name(); }
    TIntfPtr<IQapSettings> Settings() const override { return TSettingsEntry::Settings(); }

    TIntfPtr<IObject> GetParent() const override;
    int32_t SubKeyCount() const override;
    int32_t ValueCount() const override;
    TIntfPtr<IQapSettingsKey> CreateSubKey(const QString& subKeyName) override;
    void DeleteSubKey(const QString& subKeyName, bool throwOnMissingSubKey = true) override;
    void DeleteValue(const QString& valueName, bool throwOnMissingValue) override;
    QString GetSubKeyNames() const override;
    QString GetValueNames() const override;
    TIntfPtr<IDataItem> GetValue(const QString& valueName, IDataItem* defaultValue) override;
    TIntfPtr<IQapSettingsKey> OpenSubKey(const QString& subKeyName) override;
    void SetValue(const QString& valueName, IObject* value) override;

    int32_t GetInt32Value(const QString& valueName, int32_t defaultValue) override;
    double GetDoubleValue(const QString& valueName, double defaultValue) override;
    QString GetStringValue(const QString& valueName, const QString& defaultValue) override;
    // True when the stored integer is not 0.
    bool GetBoolValue(const QString& valueName, bool defaultValue) override;
    QByteArray GetBinaryValue(const QString& valueName, const QByteArray& defaultValue) override;
    void SetInt32Value(const QString& valueName, int32_t value) override;
    void SetDoubleValue(const QString& valueName, double value) override;
    void SetStringValue(const QString& valueName, const QString& value) override;
    void SetBoolValue(const QString& valueName, bool value) override;
    void SetBinaryValue(const QString& valueName, const QByteArray& value) override;

    // The value of that name, or null (Throw false) / the path error (Throw true) when there is none;
    // a sub-key of that name is the path error either way.
    TIntfPtr<ISettingsValue> FindValue(const QString& name, bool throwOnMissing) const;
    TIntfPtr<IQapSettingsKey> FindSubKey(const QString& name, bool throwOnMissing) const;
    TIntfPtr<ISettingsValue> GetOrCreateValue(const QString& name);

private:
    QString NamesOf(int32_t entryType) const;
    int32_t CountOf(int32_t entryType) const;
    // The entry of that name as T (FindValue and FindSubKey).
    template <typename T> TIntfPtr<T> FindEntry(const QString& name, bool throwOnMissing) const;
};
