#include "qvtap/QvtapVeltaUserEnvironment.h"

#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapEnvironmentDirs.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QDir>

bool TVeltaUserEnvironment::Keeps(const QString& name) const {
    return name == QLatin1String("Projects") || name == QLatin1String("Profile");
}

QString TVeltaUserEnvironment::DefaultRoot() const {
    return GetUserDataDir();
}

TIntfPtr<IQapSettings> TVeltaUserEnvironment::Settings() const {
    return FApplication->UserSettings();
}

QString TVeltaUserEnvironment::GetEnvironmentDir(const QString& name) {
    // The override keeps every character: it is not narrowed to an 8-bit code page on the way.
    const QString dir = qvtap::ReadDirOverride(Settings().get(), name);
    if (!dir.isEmpty())
        return dir;
    // The built-in folder is made on first use; one that cannot be made is reported by whatever then
    // tries to write there.
    const QString folder = GetDefaultDir(name);
    QDir().mkpath(folder);
    return folder;
}
