// The root object of the test plug-in library.
#pragma once

#include "qap/QapApplicationPlugin.h"

#include <QObject>

class TTestPluginLibrary : public QObject, public IQapPluginFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID IQapPluginFactory_iid FILE "TestPlugin.json")
    Q_INTERFACES(IQapPluginFactory)

public:
    TIntfPtr<IInterface> CreatePluginObject(const QUuid& classId) override;
};
