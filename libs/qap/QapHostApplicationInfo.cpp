/*
 * Joins a host's own version information with a view of its plug-ins. Modules passes the host
 * pointer to a fresh list object, whose Count and Item each ask the host for its plug-in list
 * again. Nothing is cached, so a position found in one call holds only until the host's list
 * changes.
 */
#include "qap/QapHostApplicationInfo.h"

#include "qap/QapConsts.h"
#include "qfc/QfcConsts.h"
#include "qfc/SysUtils.h"

TQapHostApplicationInfo::TQapHostApplicationInfo(bool refCounted, IQapPluginHost* host)
    : TQapHostApplicationInfo(refCounted, host, TQapVersionResource::Program()) {}

TQapHostApplicationInfo::TQapHostApplicationInfo(bool refCounted, IQapPluginHost* host,
                                                 const std::optional<TQapVersionResource>& resource)
    : TQapApplicationInfo(refCounted, resource), FHost(host) {
    if (FHost == nullptr)
        throw EAssertionFailed(qapmsg::SHostInfoAssertion());
}

TIntfPtr<IQapApplicationInfoList> TQapHostApplicationInfo::Modules() const {
    return TIntfPtr<IQapApplicationInfoList>(new TQapHostApplicationInfoModules(FHost));
}

TQapHostApplicationInfoModules::TQapHostApplicationInfoModules(IQapPluginHost* host)
    : TQfcObject(true), FHost(host) {
    if (FHost == nullptr)
        throw EAssertionFailed(qapmsg::SHostInfoModulesAssertion());
}

TQapHostApplicationInfoModules::~TQapHostApplicationInfoModules() { FHost = nullptr; }

int32_t TQapHostApplicationInfoModules::Count() const {
    const IList* plugins = FHost->PluginList();
    return plugins ? plugins->Count() : 0;
}

TIntfPtr<IQapApplicationInfo> TQapHostApplicationInfoModules::Item(int32_t index) const {
    IList* plugins = FHost->PluginList();
    // A host without a list behaves as an empty one: Count gives 0, and here even index 0 is out
    // of range.
    if (plugins == nullptr)
        throw EListError(Format(qfcmsg::SListIndexError(), {index}));
    TIntfPtr<IObject> entry = plugins->Item(index);
    return IntfCast<IQapApplicationPlugin>(entry.get())->PluginInfo();
}
