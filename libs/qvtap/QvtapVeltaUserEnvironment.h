// The user's folders of a family program, found by name: "Projects" and "Profile", by default the
// user's data folder (GetUserDataDir, QvtapUtils.h) + the name, made when first asked for, moved by a string
// value of that name in the per-user settings key "Environment\Directories". Any other name resolves only
// through such a value and fails with "Неизвестная папка системного окружения" otherwise. Every call reads
// the settings at that moment. Folders are returned without a trailing "/" (the root "/" aside).
#pragma once

#include "qvtap/QvtapTypelibIntf.h"

class TVeltaApplication;

class TVeltaUserEnvironment : public TQfcObject, public virtual IVeltaUserEnvironment {
public:
    // Owned by Application (not reference-counted).
    explicit TVeltaUserEnvironment(TVeltaApplication* application);

    TVeltaApplication* ApplicationObject() const { return FApplication; }

    TIntfPtr<IQapApplication> Application() const override;
    TIntfPtr<IObject> Parent() const override;
    // The override of Name, else its built-in folder.
    QString GetEnvironmentDir(const QString& name) override;

    // The built-in folder of "Projects" or "Profile" (not made here); another name fails with "Неизвестная
    // папка системного окружения".
    virtual QString GetDefaultDir(const QString& name) const;
    // Stores Dir as the override of "Projects" or "Profile" in the per-user settings; another name
    // fails with "Изменение указанной папки системного окружения не допускается" and stores nothing.
    virtual void SetEnvironmentDir(const QString& name, const QString& dir);

private:
    TVeltaApplication* FApplication;
};
