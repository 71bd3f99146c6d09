// One-call access to the family's folders and to the per-user defaults of new projects and views,
// for the rest of the system. Everything reads the application object of the process
// (GetApplicationObject) at the moment of the call.
//
// Folders are POSIX paths. The installation's folders lie in its base folder, the parent of the
// program's folder: for /x/A/B/prog the base folder is /x/A/ and "Hats" is /x/A/Hats. Installed, the
// program is <prefix>/bin/velta-culvert and the folders are <prefix>/Hats, <prefix>/Support, ...; in
// a build tree the program is build/<preset>/app/velta-culvert and the build puts the folders of
// data/ into build/<preset>/. The user's own folders ("Projects", "Profile") lie in the user's data
// folder (GetUserDataDir), since an installed program's folder is not writable.
#pragma once

#include <QString>
#include <cstdint>

class IQapSettings;
class IVeltaApplication;

// The base folder of the program file ProgramFile, with a trailing "/" ("/x/A/" for /x/A/B/prog);
// "/" for a program in a folder directly under the root.
QString GetBaseDir(const QString& programFile);
// The program's folder without a trailing "/" ("/x/A/B" for /x/A/B/prog), double quotes removed.
QString GetProgramDir(const QString& programFile);
// The user's data folder of the program, with a trailing "/":
// $XDG_DATA_HOME/Kestronix/Velta-Culvert/, with ~/.local/share in place of XDG_DATA_HOME when it is
// unset, empty or not an absolute path.
QString GetUserDataDir();
// The system's temporary folder (TMPDIR when it names an existing folder, else /tmp), double quotes
// removed, without a trailing "/".
QString GetTempDir();

// The family application of the process. No application object fails with "Invalid pointer", an
// application object of another kind with "Interface not supported".
IVeltaApplication* GetVeltaApplication();

// The installation's "Hats" and "Support" folders and the user's "Projects" folder, as the family
// application's environment objects resolve them.
QString GetHatsDir();
QString GetSupportDir();
QString GetProjectsDir();

// The defaults of a new project, per-user key "Environment\ProjectCreateSettings": the decimals of
// coordinates (value "DefCoordPrec", default 2), distances ("DefDistPrec", 1), elevations
// ("DefElevPrec", 2) and grades ("DefGradePrec", 1), and rounded grades ("DefRoundGrades", false).
// A missing key, a missing value or no application object gives the default; a value of another
// kind fails with the settings' format error.
int32_t GetDefCoordPrec();
int32_t GetDefDistPrec();
int32_t GetDefElevPrec();
int32_t GetDefGradePrec();
bool GetDefRoundGrades();
// The background colour of cross-section views, per-user "Environment\ViewSettings\Common" value
// "CrsBackgroundColor", default 0 (black).
int32_t GetCrsBackgroundColor();
// The name in the application object's information; empty without an application object.
QString GetApplicationName();

// Takes the choices of the environment options that live in the process, not in the settings, back
// from the key "Environment\ProjectCreateSettings" of UserSettings (the per-user tree): whether DXF
// export writes elevations (ExportElevation, value "ExportElevation", true when missing) and the font
// manager's default font (value "DefaultFont"; when missing the manager keeps its own). The family
// application runs it once its settings are loaded. A value of the wrong kind is passed over with a
// warning, keeping the default.
void LoadEnvironmentOptions(IQapSettings* userSettings);

namespace qvtap {
// Removes one trailing "/" unless the path is the root "/" itself.
QString StripTrailingSlash(const QString& path);
// Appends "/" to a non-empty path that does not end with one; the empty path stays empty.
QString AppendTrailingSlash(const QString& path);
} // namespace qvtap
