/*
 * Resolves the installation's folders by name. GetEnvironmentDir first answers the names it
 * computes itself, then looks for a stored override and last falls back to the built-in folder,
 * which fails for a name that Keeps refuses.
 */
#include "qvtap/QvtapVeltaApplicationEnvironment.h"

#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapEnvironmentDirs.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

bool TVeltaApplicationEnvironment::Keeps(const QString& name) const {
    return name == QLatin1String("Hats") || name == QLatin1String("Templates") || name == QLatin1String("Support") ||
           name == QLatin1String("Work");
}

QString TVeltaApplicationEnvironment::DefaultRoot() const {
    return GetBaseDir(FApplication->ProgramFileName());
}

TIntfPtr<IQapSettings> TVeltaApplicationEnvironment::Settings() const {
    return FApplication->ApplicationSettings();
}

QString TVeltaApplicationEnvironment::GetEnvironmentDir(const QString& name) {
    if (name == QLatin1String("VeltaDir"))
        return GetProgramDir(FApplication->ProgramFileName());
    // Asking for "Templates" through this same method brings in its override. With the base folder
    // /x/A/ and no override, "PltTemplates" gives /x/A/Templates/Plt.
    if (name == QLatin1String("PltTemplates") || name == QLatin1String("VttTemplates"))
        return qvtap::AppendTrailingSlash(GetEnvironmentDir(QStringLiteral("Templates"))) + name.left(3);
    if (name == QLatin1String("Temp"))
        return GetTempDir();
    const QString dir = qvtap::ReadDirOverride(Settings().get(), name);
    return dir.isEmpty() ? GetDefaultDir(name) : dir;
}
