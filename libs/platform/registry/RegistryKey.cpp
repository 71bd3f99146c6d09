/*
 * Keeps a tree of keys in memory, where names are found without regard to letter case but keep the
 * spelling they were created with. A key owns its sub-keys and holds them and its values in
 * vectors in creation order; a hash beside each vector maps the folded name to an index, and the
 * two must change together. Paths are split into names and walked one level at a time. The typed
 * writers encode to raw bytes and end in WriteRaw, the typed readers check the kind before
 * decoding, and the copy methods go through the same writing and creating steps.
 */
#include "platform/registry/RegistryKey.h"

#include "platform/PlatformMessages.h"

namespace platform {

namespace {

// Index entries and lookups must use the same folding: "Software" and "SOFTWARE" both become
// "software" and so name one key.
QString Folded(const QString& name) {
    return name.toCaseFolded();
}

// The names of a relative key path; false when the path is not valid.
bool SplitPath(const QString& path, QStringList& names) {
    QStringView rest(path);
    // Only one leading separator is dropped: "\A\B" gives A and B, while "\\A" and "A\" leave an
    // empty name and fail.
    if (rest.startsWith(QLatin1Char('\\')))
        rest = rest.mid(1);
    names.clear();
    if (rest.isEmpty())
        return true;
    for (QStringView name : rest.split(QLatin1Char('\\'))) {
        if (name.isEmpty())
            return false;
        names.append(name.toString());
    }
    return true;
}

} // namespace

RegistryKey::RegistryKey(const QString& name, RegistryKey* parent)
    : FName(name), FParent(parent), FDepth(parent ? parent->FDepth + 1 : 0) {}

RegistryKey::~RegistryKey() = default;

QString RegistryKey::Path() const {
    QStringList names;
    for (const RegistryKey* key = this; key->FParent; key = key->FParent)
        names.prepend(key->FName);
    return names.join(QLatin1Char('\\'));
}

RegistryKey* RegistryKey::SubKey(const QString& name) const {
    auto it = FSubKeyIndex.constFind(Folded(name));
    return it == FSubKeyIndex.constEnd() ? nullptr : FSubKeys[size_t(*it)].get();
}

RegistryKey& RegistryKey::AddSubKey(const QString& name) {
    if (RegistryKey* existing = SubKey(name))
        return *existing;
    // The vector holds pointers, so a key keeps its address when the list grows and references
    // handed out earlier stay valid.
    FSubKeys.push_back(std::unique_ptr<RegistryKey>(new RegistryKey(name, this)));
    FSubKeyIndex.insert(Folded(name), int(FSubKeys.size() - 1));
    return *FSubKeys.back();
}

RegistryKey* RegistryKey::OpenKey(const QString& path) {
    return const_cast<RegistryKey*>(std::as_const(*this).OpenKey(path));
}

const RegistryKey* RegistryKey::OpenKey(const QString& path) const {
    QStringList names;
    if (!SplitPath(path, names))
        return nullptr;
    const RegistryKey* key = this;
    for (const QString& name : names) {
        key = key->SubKey(name);
        if (!key)
            return nullptr;
    }
    return key;
}

RegistryKey& RegistryKey::CreateKey(const QString& path) {
    QStringList names;
    // Both checks come before the first AddSubKey, so a refused path leaves the tree unchanged.
    // With MaxDepth 512, a key at depth 510 accepts two more names but not three.
    if (!SplitPath(path, names) || FDepth + names.size() > MaxDepth)
        throw ERegistryException(messages::FailedToCreateKey(path));
    RegistryKey* key = this;
    for (const QString& name : names)
        key = &key->AddSubKey(name);
    return *key;
}

bool RegistryKey::DeleteKey(const QString& path) {
    RegistryKey* key = OpenKey(path);
    // An empty path opens this key itself, which cannot be deleted here; any other key found lies
    // below it and so has a parent.
    if (!key || key == this)
        return false;
    RegistryKey* parent = key->FParent;
    auto& list = parent->FSubKeys;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == key) {
            list.erase(it);
            break;
        }
    }
    // Keys after the erased one moved down by one, so their stored indexes are stale until the
    // rebuild.
    parent->ReindexSubKeys();
    return true;
}

QStringList RegistryKey::SubKeyNames() const {
    QStringList names;
    names.reserve(qsizetype(FSubKeys.size()));
    for (const auto& key : FSubKeys)
        names.append(key->FName);
    return names;
}

QStringList RegistryKey::ValueNames() const {
    QStringList names;
    names.reserve(qsizetype(FValues.size()));
    for (const Value& value : FValues)
        names.append(value.Name);
    return names;
}

// The pointer goes into the vector: adding or deleting a value can make it invalid.
const RegistryKey::Value* RegistryKey::FindValue(const QString& name) const {
    auto it = FValueIndex.constFind(Folded(name));
    return it == FValueIndex.constEnd() ? nullptr : &FValues[size_t(*it)];
}

const RegistryKey::Value& RegistryKey::ExistingValue(const QString& name) const {
    const Value* value = FindValue(name);
    if (!value)
        throw ERegistryException(messages::FailedToGetData(name));
    return *value;
}

bool RegistryKey::HasValue(const QString& name) const {
    return FindValue(name) != nullptr;
}

RegKind RegistryKey::ValueKind(const QString& name) const {
    return ExistingValue(name).Kind;
}

QByteArray RegistryKey::ReadBinary(const QString& name) const {
    const Value& value = ExistingValue(name);
    if (value.Kind == RegKind::String || value.Kind == RegKind::ExpandString || value.Kind == RegKind::DWord)
        throw ERegistryException(messages::InvalidDataType(name));
    return value.Data;
}

uint32_t RegistryKey::ReadDWord(const QString& name) const {
    const Value& value = ExistingValue(name);
    // The size is checked as well because WriteRaw stores any bytes under any kind, and four must
    // be there before they are read.
    if (value.Kind != RegKind::DWord || value.Data.size() != 4)
        throw ERegistryException(messages::InvalidDataType(name));
    const auto* b = reinterpret_cast<const unsigned char*>(value.Data.constData());
    // Lowest byte first: 78 56 34 12 reads as 0x12345678.
    return uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24;
}

QString RegistryKey::ReadString(const QString& name) const {
    const Value& value = ExistingValue(name);
    if (value.Kind != RegKind::String && value.Kind != RegKind::ExpandString)
        throw ERegistryException(messages::InvalidDataType(name));
    const auto* b = reinterpret_cast<const unsigned char*>(value.Data.constData());
    QString text;
    // Two bytes make one UTF-16 unit, low byte first; an odd last byte is ignored, and data
    // without a closing zero is read to its end.
    for (qsizetype i = 0; i + 1 < value.Data.size(); i += 2) {
        const char16_t unit = char16_t(b[i] | b[i + 1] << 8);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

void RegistryKey::WriteRaw(const QString& name, RegKind kind, const QByteArray& data) {
    auto it = FValueIndex.constFind(Folded(name));
    if (it != FValueIndex.constEnd()) {
        Value& value = FValues[size_t(*it)];
        value.Kind = kind;
        value.Data = data;
        return;
    }
    FValues.push_back(Value{name, kind, data});
    FValueIndex.insert(Folded(name), int(FValues.size() - 1));
}

void RegistryKey::WriteBinary(const QString& name, const QByteArray& data) {
    WriteRaw(name, RegKind::Binary, data);
}

void RegistryKey::WriteDWord(const QString& name, uint32_t data) {
    QByteArray bytes(4, '\0');
    for (int i = 0; i < 4; ++i)
        bytes[i] = char((data >> (8 * i)) & 0xFF);
    WriteRaw(name, RegKind::DWord, bytes);
}

void RegistryKey::WriteString(const QString& name, const QString& text) {
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    // The closing zero is stored as part of the data: "AB" becomes 41 00 42 00 00 00.
    bytes.append(2, '\0');
    WriteRaw(name, RegKind::String, bytes);
}

bool RegistryKey::DeleteValue(const QString& name) {
    auto it = FValueIndex.constFind(Folded(name));
    if (it == FValueIndex.constEnd())
        return false;
    FValues.erase(FValues.begin() + *it);
    // With three values, deleting index 1 moves the last from 2 to 1, which the rebuild records.
    ReindexValues();
    return true;
}

bool RegistryKey::CopyValue(const RegistryKey& source, const QString& name) {
    const Value* value = source.FindValue(name);
    if (!value)
        return false;
    WriteRaw(value->Name, value->Kind, value->Data);
    return true;
}

bool RegistryKey::CopySubKey(const RegistryKey& source, const QString& name) {
    const RegistryKey* from = source.SubKey(name);
    if (!from)
        return false;
    // CreateKey rather than AddSubKey, as it checks the depth at every level of the recursion;
    // when it raises, the levels copied before stay in place.
    RegistryKey& to = CreateKey(from->FName);
    for (const Value& value : from->FValues)
        to.WriteRaw(value.Name, value.Kind, value.Data);
    for (const auto& child : from->FSubKeys)
        to.CopySubKey(*from, child->FName);
    return true;
}

void RegistryKey::ReindexValues() {
    FValueIndex.clear();
    for (size_t i = 0; i < FValues.size(); ++i)
        FValueIndex.insert(Folded(FValues[i].Name), int(i));
}

void RegistryKey::ReindexSubKeys() {
    FSubKeyIndex.clear();
    for (size_t i = 0; i < FSubKeys.size(); ++i)
        FSubKeyIndex.insert(Folded(FSubKeys[i]->FName), int(i));
}

} // namespace platform
