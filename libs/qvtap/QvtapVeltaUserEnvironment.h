// The user's folders of a family program, found by name: "Projects" and "Profile", by default the
// user's data folder (GetUserDataDir, QvtapUtils.h) + the name, made when first asked for, moved by a string
// value of that name in the per-user settings key "Environment\Directories". Any other name resolves only
// through such a value and fails with "Неизвестная папка системного окружения" otherwise. Every call reads
// the settings at that moment. Folders are returned without a trailing "/" (the root "/" aside).
#pragma once

#include "qvtap/QvtapVeltaEnvironment.h"

// GetDefaultDir (which does not make the folder) and SetEnvironmentDir (see TVeltaEnvironment) take
// "Projects" and "Profile"; the overrides go to the per-user settings.
class TVeltaUserEnvironment : public TVeltaEnvironment<IVeltaUserEnvironment> {
public:
    using TVeltaEnvironment::TVeltaEnvironment;

    // The override of Name, else its built-in folder.
    QString GetEnvironmentDir(const QString& name) override;

protected:
    bool Keeps(const QString& name) const override;
    QString DefaultRoot() const override;
    TIntfPtr<IQapSettings> Settings() const override;
};
