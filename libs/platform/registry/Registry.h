// The registry in place of the Windows one: two hives (machine-wide and per-user), each a tree of keys
// holding named values, kept in a text file in the registry-export format.
//
//   HKEY_LOCAL_MACHINE  the file in VELTA_MACHINE_HIVE, or etc/machine.reg of the installation: the
//                       folder above the program's folder (<prefix>/etc/machine.reg for
//                       <prefix>/bin/velta-culvert; build/<preset>/etc/machine.reg in a build tree,
//                       where the program is build/<preset>/app/velta-culvert).
//   HKEY_CURRENT_USER   $XDG_CONFIG_HOME/Kestronix/Velta-Culvert/user.reg (~/.config when
//                       XDG_CONFIG_HOME is unset or not an absolute path).
//
// Key and value names compare case-insensitively and keep the case they were created with; keys and
// values enumerate in creation order. See RegistryHive.h for the file format.
#pragma once

#include "qfc/Exception.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace platform {

// A registry root key, numbered as the registry numbers its predefined handles.
using HKEY = uint32_t;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;

// The type of a value's data, numbered as the registry numbers them (the N of "hex(N):" in the file).
// Values are written as String, Binary or DWord; a hand-edited file may hold any other number, whose
// data is then kept and read as raw bytes.
enum class RegKind : uint32_t {
    String = 1,       // UTF-16LE text with a terminating zero
    ExpandString = 2, // the same, with %VARIABLES% (only ever read from a file)
    Binary = 3,
    DWord = 4, // 4 bytes, little-endian
};

// Every error of the registry layer.
class ERegistryException : public Exception {
    using Exception::Exception;
};

// "HKEY_CURRENT_USER" or "HKEY_LOCAL_MACHINE"; ERegistryException for any other root.
QString RootKeyName(HKEY root);

// The hive files, as described above (read from the environment at each call).
QString MachineHivePath();
QString UserHivePath();
// The file of a root key; ERegistryException for a root other than the two above.
QString HivePath(HKEY root);

// Receives the registry's warnings (a damaged hive file that was kept aside). An empty handler
// restores the default, which passes the message to qWarning. Returns the previous handler.
using RegistryWarningHandler = std::function<void(const QString& message)>;
RegistryWarningHandler SetRegistryWarningHandler(RegistryWarningHandler handler);

// Fault injection for tests: the file operations a hive performs ask the installed callback first;
// when it answers true, the operation fails as the file system would make it fail (a save stops
// half-way through writing its temporary file; keeping a damaged file aside cannot rename it).
enum class HiveFileOperation { Save, KeepAside };
using HiveFileFault = std::function<bool(HiveFileOperation operation, const QString& filePath)>;
HiveFileFault SetHiveFileFault(HiveFileFault fault);

} // namespace platform
