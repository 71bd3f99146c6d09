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

#include "qvtap/QvtapTypelibIntf.h"

class TVeltaApplication;

class TVeltaApplicationEnvironment : public TQfcObject, public virtual IVeltaApplicationEnvironment {
public:
    // Owned by Application (not reference-counted).
    explicit TVeltaApplicationEnvironment(TVeltaApplication* application);

    TVeltaApplication* ApplicationObject() const { return FApplication; }

    TIntfPtr<IQapApplication> Application() const override;
    TIntfPtr<IObject> Parent() const override;
    // The folder of Name as described above.
    QString GetEnvironmentDir(const QString& name) override;

    // The built-in folder of "Hats", "Templates", "Support" or "Work"; another name fails with
    // "Неизвестная папка системного окружения".
    virtual QString GetDefaultDir(const QString& name) const;
    // Stores Dir as the override of "Support", "Hats", "Templates" or "Work" in the machine-wide
    // settings (written to the hive when the application saves its settings at shut-down); another
    // name fails with "Изменение указанной папки системного окружения не допускается" and stores
    // nothing.
    virtual void SetEnvironmentDir(const QString& name, const QString& dir);

private:
    TVeltaApplication* FApplication;
};
