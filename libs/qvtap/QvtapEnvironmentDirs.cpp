/*
 * Reads and writes folder overrides in whichever settings tree the caller passes. Writing stores
 * the text as given; reading tidies it.
 */
#include "qvtap/QvtapEnvironmentDirs.h"

#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapUtils.h"

namespace qvtap {

QString ReadDirOverride(IQapSettings* settings, const QString& name) {
    if (settings == nullptr)
        RaiseNullObject();
    TIntfPtr<IQapSettingsKey> key = settings->RootKey()->OpenSubKey(qvtapmsg::SDirectoriesKey());
    auto* keyEx = dynamic_cast<IQapSettingsKeyEx*>(key.get());
    if (keyEx == nullptr)
        return QString();
    // Quotes go first: in "/opt/x/" with its quotes, the last character is a quote, which would
    // hide the slash from StripTrailingSlash.
    return StripTrailingSlash(RemoveQuotes(keyEx->GetStringValue(name, QString())));
}

void WriteDirOverride(IQapSettings* settings, const QString& name, const QString& dir) {
    if (settings == nullptr)
        RaiseNullObject();
    TIntfPtr<IQapSettingsKey> key = settings->RootKey()->CreateSubKey(qvtapmsg::SDirectoriesKey());
    IntfCast<IQapSettingsKeyEx>(key.get())->SetStringValue(name, dir);
}

} // namespace qvtap
