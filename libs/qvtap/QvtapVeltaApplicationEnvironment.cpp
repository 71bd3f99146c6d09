#include "qvtap/QvtapVeltaApplicationEnvironment.h"

#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapEnvironmentDirs.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

namespace {

bool IsInstallationDir(const QString& name) {
    return name == QLatin1String("Hats") || name == QLatin1String("Templates") || name == QLatin1String("Support") ||
           name == QLatin1String("Work");
}

} // namespace

TVeltaApplicationEnvironment::TVeltaApplicationEnvironment(TVeltaApplication* application)
    : TQfcObject(false), FApplication(application) {}

TIntfPtr<IQapApplication> TVeltaApplicationEnvironment::Application() const {
    return TIntfPtr<IQapApplication>(FApplication);
}

TIntfPtr<IObject> TVeltaApplicationEnvironment::Parent() const {
    return TIntfPtr<IObject>(static_cast<IQapApplication*>(FApplication));
}

QString TVeltaApplicationEnvironment::GetDefaultDir(const QString& name) const {
    if (!IsInstallationDir(name))
        RaiseError(qvtapmsg::SUnknownEnvironmentDir());
    return GetBaseDir(FApplication->ProgramFileName()) + name;
}

void TVeltaApplicationEnvironment::SetEnvironmentDir(const QString& name, const QString& dir) {
    if (!IsInstallationDir(name))
        RaiseError(qvtapmsg::SEnvironmentDirNotChangeable());
    qvtap::WriteDirOverride(FApplication->ApplicationSettings().get(), name, dir);
}

QString TVeltaApplicationEnvironment::GetEnvironmentDir(const QString& name) {
    if (name == QLatin1String("VeltaDir"))
        return GetProgramDir(FApplication->ProgramFileName());
    if (name == QLatin1String("PltTemplates") || name == QLatin1String("VttTemplates"))
        return qvtap::AppendTrailingSlash(GetEnvironmentDir(QStringLiteral("Templates"))) + name.left(3);
    if (name == QLatin1String("Temp"))
        return GetTempDir();
    const QString dir = qvtap::ReadDirOverride(FApplication->ApplicationSettings().get(), name);
    return dir.isEmpty() ? GetDefaultDir(name) : dir;
}
