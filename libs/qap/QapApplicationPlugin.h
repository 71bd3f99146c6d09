// The contract of a plug-in: what a hosting application asks of every plug-in it loads. A plug-in
// also implements IObject, its identity in the host's plug-in list.
#pragma once

#include "qap/QapApplicationInfo.h"
#include "qfc/IObjectList.h"

#include <QUuid>

class IQapApplication;

class IQapApplicationPlugin : public virtual IInterface {
public:
    virtual QUuid PluginId() const = 0;
    virtual QString PluginName() const = 0;
    // The plug-in's own information (the host's list of modules shows it); may be null.
    virtual TIntfPtr<IQapApplicationInfo> PluginInfo() const = 0;
    // Called once after loading, with the hosting application.
    virtual void Init(IQapApplication* application) = 0;
    // Called once when the application stops.
    virtual void Deinit() = 0;
};

// What the information objects of a hosting application need of it: the list of its loaded plug-ins,
// each entry the plug-in's IObject, in loading order. The host application implements it.
class IQapPluginHost {
public:
    virtual IList* PluginList() const = 0;

protected:
    ~IQapPluginHost() = default;
};
