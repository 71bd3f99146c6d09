// The installation's folders of a family program, found by name. Each name has a built-in folder
// beside the program; the folders "Hats", "Templates", "Support" and "Work" may be moved by a string
// value of that name in the machine-wide settings key "Environment\Directories". Every call reads the
// settings at that moment, so a stored override applies at once. Folders are returned without a
// trailing "/" (the root "/" aside).
//
//   "VeltaDir"      the program's folder
//   "PltTemplates"  the "Templates" folder + "/Plt" (follows an override of "Templates")
//   "VttTemplates"  the "Templates" folder + "/Vtt"
//   "Temp"          the system's temporary folder (no override)
//   "Hats", "Templates", "Support", "Work"
//                   the base folder (QvtapUtils.h) + the name, or the override
//   any other name  the override of that name; without one "Неизвестная папка системного окружения"
// Names compare exactly, letter case included.
#pragma once

#include "qvtap/QvtapVeltaEnvironment.h"

// GetDefaultDir and SetEnvironmentDir (see TVeltaEnvironment) take "Hats", "Templates", "Support" and
// "Work"; the overrides go to the machine-wide settings (written to the hive when the application saves
// its settings at shut-down).
class TVeltaApplicationEnvironment : public TVeltaEnvironment<IVeltaApplicationEnvironment> {
public:
    using TVeltaEnvironment::TVeltaEnvironment;

    // The folder of Name as described above.
    QString GetEnvironmentDir(const QString& name) override;

protected:
    bool Keeps(const QString& name) const override;
    QString DefaultRoot() const override;
    TIntfPtr<IQapSettings> Settings() const override;
};
