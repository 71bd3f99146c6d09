/*
 * Derives folder paths from a program file, the process environment or the application object, and
 * reads defaults from the per-user settings. Paths built here pass through the two slash helpers,
 * which decide whether a result ends in a slash. The numeric and boolean settings getters share
 * UserSettingsKey and fall back to a default, whereas the named folders go through
 * GetVeltaApplication and need an application object. LoadEnvironmentOptions takes its settings as
 * an argument instead and passes what it reads on to process-wide state.
 */
#include "qvtap/QvtapUtils.h"

#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/FontManager.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapTypelibIntf.h"

#include <QDir>
#include <QtGlobal>

namespace {

const QChar Slash = QLatin1Char('/');

// The folder part of a path, up to and including its last "/"; empty when there is none.
QString ExtractFilePath(const QString& path) {
    // Without a slash lastIndexOf gives -1, so left(0) returns the empty text.
    return path.left(path.lastIndexOf(Slash) + 1);
}

// The key of the per-user tree at Path, or null when it does not exist or there is no application.
TIntfPtr<IQapSettingsKeyEx> UserSettingsKey(const QString& path) {
    TQapApplication* application = GetApplicationObject();
    if (application == nullptr || !application->UserSettings())
        return nullptr;
    TIntfPtr<IQapSettingsKey> key = application->UserSettings()->RootKey()->OpenSubKey(path);
    return TIntfPtr<IQapSettingsKeyEx>(IntfCast<IQapSettingsKeyEx>(key.get()));
}

int32_t UserInt32(const QString& path, const QString& name, int32_t defaultValue) {
    TIntfPtr<IQapSettingsKeyEx> key = UserSettingsKey(path);
    // The same default covers a missing key and is handed on for a missing value.
    return key ? key->GetInt32Value(name, defaultValue) : defaultValue;
}

} // namespace

namespace qvtap {

QString StripTrailingSlash(const QString& path) {
    // The size test keeps a lone "/", which would otherwise turn from the root into an empty path.
    // One slash is removed per call.
    if (path.size() > 1 && path.endsWith(Slash))
        return path.left(path.size() - 1);
    return path;
}

QString AppendTrailingSlash(const QString& path) {
    // An empty path stays empty, because adding a slash would make it the root.
    if (path.isEmpty() || path.endsWith(Slash))
        return path;
    return path + Slash;
}

} // namespace qvtap

QString GetBaseDir(const QString& programFile) {
    // The slash has to go before the second ExtractFilePath can climb a level: "/opt/app/bin/prog"
    // gives "/opt/app/bin", then "/opt/app/". A bare "prog" gives the empty path.
    const QString programDir = qvtap::StripTrailingSlash(ExtractFilePath(programFile));
    return qvtap::AppendTrailingSlash(programDir == QStringLiteral("/") ? programDir
                                                                        : ExtractFilePath(programDir));
}

QString GetProgramDir(const QString& programFile) {
    return qvtap::StripTrailingSlash(RemoveQuotes(ExtractFilePath(programFile)));
}

QString GetUserDataDir() {
    // The XDG rule: a relative XDG_DATA_HOME is invalid and ignored.
    QString data = qEnvironmentVariable("XDG_DATA_HOME");
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        data = QDir::homePath() + QStringLiteral("/.local/share");
    // cleanPath collapses the double slash left by a data folder that itself ends in one, and
    // drops "." and ".." parts.
    return qvtap::AppendTrailingSlash(QDir::cleanPath(data + QStringLiteral("/Kestronix/Velta-Culvert")));
}

QString GetTempDir() {
    // Qt gives the empty path when TMPDIR names no existing folder: the system's own folder then.
    QString dir = RemoveQuotes(QDir::tempPath());
    if (dir.isEmpty())
        dir = QStringLiteral("/tmp");
    return qvtap::StripTrailingSlash(dir);
}

IVeltaApplication* GetVeltaApplication() {
    TQapApplication* application = GetApplicationObject();
    // A missing application is an error here, and so for the three folder getters below, while the
    // settings getters return their defaults in that case.
    if (application == nullptr)
        RaiseNullObject();
    return IntfCast<IVeltaApplication>(application);
}

QString GetHatsDir() {
    return GetVeltaApplication()->ApplicationEnvironment()->GetEnvironmentDir(QStringLiteral("Hats"));
}

QString GetSupportDir() {
    return GetVeltaApplication()->ApplicationEnvironment()->GetEnvironmentDir(QStringLiteral("Support"));
}

QString GetProjectsDir() {
    return GetVeltaApplication()->UserEnvironment()->GetEnvironmentDir(QStringLiteral("Projects"));
}

int32_t GetDefCoordPrec() {
    return UserInt32(qvtapmsg::SProjectCreateSettingsKey(), QStringLiteral("DefCoordPrec"), 2);
}
int32_t GetDefDistPrec() {
    return UserInt32(qvtapmsg::SProjectCreateSettingsKey(), QStringLiteral("DefDistPrec"), 1);
}
int32_t GetDefElevPrec() {
    return UserInt32(qvtapmsg::SProjectCreateSettingsKey(), QStringLiteral("DefElevPrec"), 2);
}
int32_t GetDefGradePrec() {
    return UserInt32(qvtapmsg::SProjectCreateSettingsKey(), QStringLiteral("DefGradePrec"), 1);
}

bool GetDefRoundGrades() {
    TIntfPtr<IQapSettingsKeyEx> key = UserSettingsKey(qvtapmsg::SProjectCreateSettingsKey());
    return key ? key->GetBoolValue(QStringLiteral("DefRoundGrades"), false) : false;
}

int32_t GetCrsBackgroundColor() {
    return UserInt32(qvtapmsg::SViewSettingsCommonKey(), QStringLiteral("CrsBackgroundColor"), 0);
}

QString GetApplicationName() {
    TQapApplication* application = GetApplicationObject();
    if (application == nullptr || !application->ApplicationInfo())
        return QString();
    return application->ApplicationInfo()->Name();
}

void LoadEnvironmentOptions(IQapSettings* userSettings) {
    TIntfPtr<IQapSettingsKey> found =
        userSettings ? userSettings->RootKey()->OpenSubKey(qvtapmsg::SProjectCreateSettingsKey()) : nullptr;
    // The cast of a null pointer is null, so missing settings and a missing key both leave the
    // defaults in place.
    auto* key = dynamic_cast<IQapSettingsKeyEx*>(found.get());
    bool exportElevation = true;
    QString defaultFont;
    if (key) {
        // Each value has its own try block, so a failure in one is logged, keeps that value's
        // default and does not stop the other from being read.
        try {
            exportElevation = key->GetBoolValue(qvtapmsg::SExportElevationValue(), true);
        } catch (const Exception& e) {
            qWarning("%s", qUtf8Printable(e.Message()));
        }
        try {
            defaultFont = key->GetStringValue(qvtapmsg::SDefaultFontValue(), QString());
        } catch (const Exception& e) {
            qWarning("%s", qUtf8Printable(e.Message()));
        }
    }
    // Assigned on every normal pass, so a load without the key sets it back to true. The font is
    // different: an empty name leaves the font manager's current default alone.
    ExportElevation = exportElevation;
    if (!defaultFont.isEmpty())
        GetFontManager()->SetDefaultFontName(defaultFont);
}

void RaiseNotImplemented() {
    throw EOleError(QString(), hresult::E_NOTIMPL);
}
