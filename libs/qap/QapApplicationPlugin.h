// The contract of a plug-in: what a hosting application asks of every plug-in it loads. A plug-in
// also implements IObject, its identity in the host's plug-in list.
//
// A plug-in lives in a shared library of the installation's plug-in folder (TQapPlugins). The
// library is a Qt plug-in whose root object implements IQapPluginFactory and whose metadata names
// the plug-in classes it makes:
//
//   class TMyPluginLibrary : public QObject, public IQapPluginFactory {
//       Q_OBJECT
//       Q_PLUGIN_METADATA(IID IQapPluginFactory_iid FILE "MyPlugin.json")
//       Q_INTERFACES(IQapPluginFactory)
//       ...
//   };
//
// with MyPlugin.json holding { "ClassIds": [ "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}", ... ] }. The
// host reads the metadata without running the library's code and loads only the library that
// declares the class it was asked for.
#pragma once

#include "qap/QapApplicationInfo.h"
#include "qfc/IObjectList.h"

#include <QObject>
#include <QUuid>
#include <QtPlugin>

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

// The root object of a plug-in library.
class IQapPluginFactory {
public:
    virtual ~IQapPluginFactory() = default;
    // A new object of the plug-in class ClassId, one of the classes the library's metadata declares;
    // null when the library cannot make it. The returned reference keeps the object alive.
    virtual TIntfPtr<IInterface> CreatePluginObject(const QUuid& classId) = 0;
};

#define IQapPluginFactory_iid "com.kestronix.Velta.IQapPluginFactory/1.0"
Q_DECLARE_INTERFACE(IQapPluginFactory, IQapPluginFactory_iid)
