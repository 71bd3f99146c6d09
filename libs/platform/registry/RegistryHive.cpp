#include "platform/registry/RegistryHive.h"

#include "platform/PlatformMessages.h"
#include "platform/registry/RegistryHiveFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

namespace platform {

namespace {

// A hive file larger than this is not one of ours: it is treated as damaged rather than read.
constexpr qint64 MaxHiveFileSize = 64 * 1024 * 1024;

} // namespace

std::unique_ptr<RegistryKey> RegistryHive::NewRootKey() {
    return std::unique_ptr<RegistryKey>(new RegistryKey(QString(), nullptr));
}

RegistryHive RegistryHive::Open(HKEY root) {
    return RegistryHive(HivePath(root), root);
}

RegistryHive::RegistryHive(const QString& filePath, HKEY root)
    : FFilePath(filePath), FRoot(root), FRootKey(NewRootKey()) {
    const QString rootName = RootKeyName(root);
    QFile file(filePath);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw ERegistryException(messages::HiveReadFailed(filePath, file.errorString()));
    // Asked for the file's size (one byte more, to see a file that grew past the limit meanwhile), not
    // for the limit: reading allocates what it is asked for.
    const QByteArray text = file.read(std::min(file.size(), MaxHiveFileSize) + 1);
    if (file.error() != QFileDevice::NoError)
        throw ERegistryException(messages::HiveReadFailed(filePath, file.errorString()));
    file.close();

    QString reason;
    bool ok = false;
    if (text.size() > MaxHiveFileSize)
        reason = QStringLiteral("the file is larger than 64 MB");
    else
        ok = RegistryHiveFile::Read(text, rootName, *FRootKey, reason);
    if (ok)
        return;

    // Nothing of a damaged file is used; the file itself is kept for a person to look at.
    FRootKey = NewRootKey();
    const QString base = filePath + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    for (char suffix = 'a'; QFileInfo::exists(aside) && suffix <= 'z'; ++suffix)
        aside = base + QLatin1Char('-') + QLatin1Char(suffix);
    QFile damaged(filePath);
    QString why;
    if (detail::HiveFileFails(HiveFileOperation::KeepAside, filePath))
        why = QStringLiteral("Permission denied");
    else if (QFileInfo::exists(aside))
        why = QStringLiteral("%1 already exists").arg(aside);
    else if (!damaged.rename(aside))
        why = damaged.errorString();
    if (why.isEmpty()) {
        detail::ReportRegistryWarning(messages::HiveDamagedKeptAside(filePath, reason, aside));
    } else {
        FDamagedInPlace = true;
        detail::ReportRegistryWarning(messages::HiveDamagedNotMoved(filePath, reason, why));
    }
}

RegistryHive::RegistryHive(RegistryHive&&) noexcept = default;
RegistryHive& RegistryHive::operator=(RegistryHive&&) noexcept = default;
RegistryHive::~RegistryHive() = default;

void RegistryHive::Save() const {
    if (FDamagedInPlace)
        throw ERegistryException(messages::HiveSaveFailed(FFilePath, messages::HiveDamagedStillInPlace()));
    const QByteArray text = RegistryHiveFile::Write(*FRootKey, RootKeyName(FRoot));

    const QString folder = QFileInfo(FFilePath).absolutePath();
    if (!QDir().mkpath(folder))
        throw ERegistryException(
            messages::HiveSaveFailed(FFilePath, QStringLiteral("cannot create the folder %1").arg(folder)));
    QSaveFile file(FFilePath);
    if (!file.open(QIODevice::WriteOnly))
        throw ERegistryException(messages::HiveSaveFailed(FFilePath, file.errorString()));
    if (detail::HiveFileFails(HiveFileOperation::Save, FFilePath)) {
        // As a full disk would: part of the text reaches the temporary file, then writing fails.
        file.write(text.left(text.size() / 2));
        file.cancelWriting();
    } else {
        file.write(text);
    }
    // commit() renames the temporary file over the old one only when every write succeeded.
    if (!file.commit())
        throw ERegistryException(messages::HiveSaveFailed(FFilePath, file.errorString()));
}

} // namespace platform
