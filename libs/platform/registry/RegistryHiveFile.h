// The text form of a hive file (format in RegistryHive.h), used by RegistryHive only.
#pragma once

#include "platform/registry/Registry.h"

#include <QByteArray>
#include <QString>

namespace platform {

class RegistryKey;

class RegistryHiveFile {
public:
    // The file text of the tree under Root, whose sections start with RootName.
    static QByteArray Write(const RegistryKey& root, const QString& rootName);
    // Reads file text into the empty key Root. Returns false with the reason (which names the line)
    // when the text does not parse; Root may then hold part of the tree.
    static bool Read(const QByteArray& text, const QString& rootName, RegistryKey& root, QString& error);

private:
    static void WriteKey(QString& out, const RegistryKey& key, const QString& header, bool isRoot);
};

namespace detail {
// Passes a message to the installed warning handler (or qWarning).
void ReportRegistryWarning(const QString& message);
// True when the installed fault callback makes the operation on the file fail.
bool HiveFileFails(HiveFileOperation operation, const QString& filePath);
} // namespace detail

} // namespace platform
