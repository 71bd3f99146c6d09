#include "qvtap/QvtapVeltaUserEnvironment.h"

#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapEnvironmentDirs.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QDir>

namespace {

bool IsUserDir(const QString& name) {
    return name == QLatin1String("Projects") || name == QLatin1String("Profile");
}

} // namespace

TVeltaUserEnvironment::TVeltaUserEnvironment(TVeltaApplication* application)
    : TQfcObject(false), FApplication(application) {}

TIntfPtr<IQapApplication> TVeltaUserEnvironment::Application() const {
    return TIntfPtr<IQapApplication>(FApplication);
}

TIntfPtr<IObject> TVeltaUserEnvironment::Parent() const {
    return TIntfPtr<IObject>(static_cast<IQapApplication*>(FApplication));
}

QString TVeltaUserEnvironment::GetDefaultDir(const QString& name) const {
    if (!IsUserDir(name))
        RaiseError(qvtapmsg::SUnknownEnvironmentDir());
    return GetUserDataDir() + name;
}

void TVeltaUserEnvironment::SetEnvironmentDir(const QString& name, const QString& dir) {
    if (!IsUserDir(name))
        RaiseError(qvtapmsg::SEnvironmentDirNotChangeable());
    qvtap::WriteDirOverride(FApplication->UserSettings().get(), name, dir);
}

QString TVeltaUserEnvironment::GetEnvironmentDir(const QString& name) {
    // The override keeps every character: it is not narrowed to an 8-bit code page on the way.
    const QString dir = qvtap::ReadDirOverride(FApplication->UserSettings().get(), name);
    if (!dir.isEmpty())
        return dir;
    // The built-in folder is made on first use; one that cannot be made is reported by whatever then
    // tries to write there.
    const QString folder = GetDefaultDir(name);
    QDir().mkpath(folder);
    return folder;
}
