#include "qvtap/QvtapVeltaUserEnvironment.h"

#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapEnvironmentDirs.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

namespace {

bool IsUserDir(const QString& name) { return name == QLatin1String("Projects") || name == QLatin1String("Profile"); }

} // namespace

TVeltaUserEnvironment::TVeltaUserEnvironment(TVeltaApplication* application)
    : TQfcObject(false), FApplication(application) {}

TIntfPtr<IQapApplication> TVeltaUserEnvironment::Application() const { return TIntfPtr<IQapApplication>(FApplication); }

TIntfPtr<IObject> TVeltaUserEnvironment::Parent() const {
    return TIntfPtr<IObject>(static_cast<IQapApplication*>(FApplication));
}

QString TVeltaUserEnvironment::GetDefaultDir(const QString& name) const {
    if (!IsUserDir(name))
        RaiseError(qvtapmsg::SUnknownEnvironmentDir());
    return GetBaseDir(FApplication->ProgramFileName()) + name;
}

void TVeltaUserEnvironment::SetEnvironmentDir(const QString& name, const QString& dir) {
    if (!IsUserDir(name))
        RaiseError(qvtapmsg::SEnvironmentDirNotChangeable());
    qvtap::WriteDirOverride(FApplication->UserSettings().get(), name, dir);
}

QString TVeltaUserEnvironment::GetEnvironmentDir(const QString& name) {
    // The override keeps every character: it is not narrowed to an 8-bit code page on the way.
    const QString dir = qvtap::ReadDirOverride(FApplication->UserSettings().get(), name);
    return dir.isEmpty() ? GetDefaultDir(name) : dir;
}
