// The information of an application that hosts plug-ins: its own information plus the list of the
// loaded plug-ins' information, a live view of the host's plug-in list.
#pragma once

#include "qap/QapApplicationInfo.h"
#include "qap/QapApplicationPlugin.h"

class IQapApplicationInfoList : public virtual IObject {
public:
    virtual int32_t Count() const = 0;
    virtual TIntfPtr<IQapApplicationInfo> Item(int32_t index) const = 0;
};

class IQapHostApplicationInfo : public virtual IQapApplicationInfo {
public:
    virtual TIntfPtr<IQapApplicationInfoList> Modules() const = 0;
};

class TQapHostApplicationInfo : public TQapApplicationInfo, public virtual IQapHostApplicationInfo {
public:
    // Host is required: null fails the assertion. The host is not counted: it owns this object's
    // holders and outlives them.
    TQapHostApplicationInfo(bool refCounted, IQapPluginHost* host);
    TQapHostApplicationInfo(bool refCounted, IQapPluginHost* host, const std::optional<TQapVersionResource>& resource);

    // A new list object on every call; it keeps no copy of the plug-in list.
    TIntfPtr<IQapApplicationInfoList> Modules() const override;

private:
    IQapPluginHost* FHost;
};

// The plug-ins' information, read from the host's plug-in list at every call.
class TQapHostApplicationInfoModules : public TQfcObject, public virtual IQapApplicationInfoList {
public:
    // Reference-counted; Host is required (null fails the assertion).
    explicit TQapHostApplicationInfoModules(IQapPluginHost* host);
    ~TQapHostApplicationInfoModules() override;

    // The number of loaded plug-ins.
    int32_t Count() const override;
    // The information of the plug-in at Index: an index outside the list fails with the list's index
    // error, an entry that is no plug-in with "Interface not supported"; a plug-in without
    // information gives null.
    TIntfPtr<IQapApplicationInfo> Item(int32_t index) const override;

private:
    IQapPluginHost* FHost;
};
