// A registry hive: the tree of keys under one root key, loaded from its file when opened and written
// back by Save. Each Open reads the file afresh; nothing is kept between openings.
//
// The file is UTF-8 text in the registry-export format, so that a person can read and diff it:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Kestronix]
//   "Blob"=hex:01,00,00,00,ff
//   "Count"=dword:0000002a
//   "Text"="C:\\Work \"A\""
//   @="the default value"
//
// Keys are written parent first, children in creation order, values in creation order; every key has
// its section (the root's only when it holds values), and a blank line follows each section. Long hex
// data is wrapped with ",\" and a continued line indented by two blanks. A value of another kind N is
// written "hex(N):...", as is a String or DWord value whose data the short forms cannot hold.
//
// Escapes, so that any name and text survives the round trip:
//   - in quoted names and texts: \\ \" \r \n, and \uXXXX (4 hex digits) for any other character
//     below U+0020 and for a lone surrogate;
//   - in section headers (key names hold no "\"): %XX (2 hex digits) for "%" and for characters
//     below U+0020, %uXXXX for a lone surrogate; "]" needs no escape, as a header is the whole line
//     from its first "[" to its last "]".
// Reading also accepts a byte-order mark, CRLF line ends, blanks around lines, ";" comment lines,
// upper-case hex and "dword:" with fewer than 8 digits. Any other line that does not parse makes the
// file damaged: it is renamed to "<file>.damaged-<yyyyMMdd-HHmmss>" with a warning through the
// registry's warning handler, and the hive starts empty.
#pragma once

#include "platform/registry/Registry.h"
#include "platform/registry/RegistryKey.h"

#include <QString>
#include <memory>

namespace platform {

class RegistryHive {
public:
    // The hive of HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE, read from its file (Registry.h).
    static RegistryHive Open(HKEY root);
    // A hive of the root key read from the given file. A missing file gives an empty hive; a file that
    // cannot be read raises ERegistryException; a damaged one is kept aside as described above.
    RegistryHive(const QString& filePath, HKEY root);

    RegistryHive(RegistryHive&&) noexcept;
    RegistryHive& operator=(RegistryHive&&) noexcept;
    ~RegistryHive();

    HKEY Root() const { return FRoot; }
    const QString& FilePath() const { return FFilePath; }

    // The root key and path-based access relative to it (see RegistryKey).
    RegistryKey& RootKey() { return *FRootKey; }
    const RegistryKey& RootKey() const { return *FRootKey; }
    RegistryKey* OpenKey(const QString& path) { return FRootKey->OpenKey(path); }
    const RegistryKey* OpenKey(const QString& path) const { return FRootKey->OpenKey(path); }
    bool KeyExists(const QString& path) const { return FRootKey->KeyExists(path); }
    RegistryKey& CreateKey(const QString& path) { return FRootKey->CreateKey(path); }
    bool DeleteKey(const QString& path) { return FRootKey->DeleteKey(path); }

    // Writes the whole hive to its file atomically (the folders leading to it are created): the new
    // file replaces the old one only once fully written, so a failure leaves the old file as it was
    // and raises ERegistryException. A damaged file that could not be kept aside is never overwritten.
    void Save() const;

private:
    static std::unique_ptr<RegistryKey> NewRootKey();

    QString FFilePath;
    HKEY FRoot;
    std::unique_ptr<RegistryKey> FRootKey;
    bool FDamagedInPlace = false;
};

} // namespace platform
