// The plug-ins of a hosting application: the list of the loaded plug-ins (each entry the plug-in's
// IObject, in loading order) and the loading and unloading of them.
//
// Where plug-ins come from: the machine hive's key <application registry key>\Plugins has one sub-key
// per plug-in, named by the plug-in's class identifier in braced form ("{XXXXXXXX-XXXX-...}"); the
// sub-keys' values are not read. A class is made by the shared library of the plug-in folder whose
// metadata declares it (QapApplicationPlugin.h). Only that one folder is searched: never the current
// folder, the library search path or Qt's plug-in paths.
//
// Every plug-in that cannot be loaded, started or stopped is reported through the application error
// hook (QapErrorHandler.h) with the cause, and the other plug-ins go on.
#pragma once

#include "qap/QapApplicationPlugin.h"
#include "qfc/IObjectList.h"

#include <QString>
#include <QUuid>

class TQapApplication;

class TQapPlugins : public TIObjectList {
public:
    // Owned by Application (not reference-counted), which the plug-ins receive in Init and whose
    // registry key lists them. PluginDir is the one folder plug-in libraries are loaded from.
    TQapPlugins(TQapApplication* application, const QString& pluginDir);
    // Unloads the plug-ins still loaded.
    ~TQapPlugins() override;

    const QString& PluginDir() const { return FPluginDir; }

    // Loads every registered plug-in in the order of the registry's sub-keys. A missing Plugins key
    // loads nothing and reports nothing; a sub-key name that is not a braced class identifier, and a
    // plug-in that cannot be loaded, are reported and skipped.
    void LoadPlugins();
    // Loads the plug-in of ClassId: finds the library that declares the class, loads it, makes the
    // object, which must offer IQapApplicationPlugin and IObject, appends it to the list and calls its
    // Init with the application. A plug-in whose Init fails is reported and stays in the list (it gets
    // Deinit when the plug-ins are unloaded). Returns whether the plug-in is in the list; a plug-in
    // that cannot be loaded is reported and leaves the list as it was.
    bool LoadPlugin(const QUuid& classId);
    // Calls Deinit of every plug-in in list order (a failure is reported and the others still get
    // theirs), then empties the list, which releases the plug-ins.
    void UnloadPlugins();

    // The full path of the library in PluginDir that declares ClassId; empty when there is none.
    // Only the libraries' metadata is read: no library code runs.
    QString FindPluginLibrary(const QUuid& classId) const;

private:
    // The plug-in object of ClassId made by its library; raises with the cause on failure.
    TIntfPtr<IInterface> CreatePluginObject(const QUuid& classId) const;

    TQapApplication* FApplication;
    QString FPluginDir;
};

// The text form of a class identifier that the registry and the required list use: braces, upper-case
// hexadecimal.
QString ClassIdText(const QUuid& classId);
