// The culvert program's objects as automation clients on the session bus see them.
//
// Bus name "com.kestronix.VeltaCulvert"; objects under "/com/kestronix/VeltaCulvert", each with one
// interface named after the program's automation interface:
//
//   .../Application                       com.kestronix.VeltaCulvert.IVeltaCulvertApplication
//   .../Project/<project id>              com.kestronix.VeltaCulvert.ICulvertProject
//   .../Project/<project id>/Culverts     com.kestronix.VeltaCulvert.ICulverts
//   .../Culvert/<culvert id>              com.kestronix.VeltaCulvert.ICulvert
//   .../Culvert/<culvert id>/Variants     com.kestronix.VeltaCulvert.ICulvertVariants
//   .../Culvert/<culvert id>/Variant/<variant id>
//                                         com.kestronix.VeltaCulvert.ICulvertVariant
//
// An id is the object's ObjectId as 32 hexadecimal digits. Every call looks its object up in the
// application's active project: a culvert that is not there fails with "Объект для проектирования не
// найден", a variant with "Конструкция не найдена", a project that is no longer the active one (or a
// path of no such form) with org.freedesktop.DBus.Error.UnknownObject. Properties are D-Bus properties;
// indexed properties (Item, Eg, Fg) are methods. An object result that is none is the path "/".
// Failures of the model reach the client as error replies carrying their message. The application
// raises ActiveProjectChanged and ActiveWindowChanged as signals.
#pragma once

#include "automation/VeltaCulvertApplicationIntf.h"
#include "platform/automation/AutomationService.h"

#include <QString>
#include <QUuid>
#include <memory>

class TCulvertProject;
class TCulvertVariant;

namespace culvertautomation {

inline const QString BusName = QStringLiteral("com.kestronix.VeltaCulvert");
inline const QString RootPath = QStringLiteral("/com/kestronix/VeltaCulvert");
inline const QString ErrorName = QStringLiteral("com.kestronix.VeltaCulvert.Error");
inline const QString InterfacePrefix = QStringLiteral("com.kestronix.VeltaCulvert.");

QString ApplicationPath();
QString ProjectPath(const QUuid& projectId);
QString CulvertsPath(const QUuid& projectId);
QString CulvertPath(const QUuid& culvertId);
QString VariantsPath(const QUuid& culvertId);
QString VariantPath(const QUuid& culvertId, const QUuid& variantId);
// The path of none.
inline const QString NonePath = QStringLiteral("/");

// What a path names, read back from its text: its kind and the ids it carries.
struct TObjectPath {
    enum TKind { Invalid, Application, Project, Culverts, Culvert, Variants, Variant };
    TKind Kind = Invalid;
    QUuid First;  // the project's or the culvert's id
    QUuid Second; // the variant's id
};
TObjectPath ParseObjectPath(const QString& path);

// The variant VariantId of the culvert CulvertId in Project (may be null), both searched from the last:
// "Объект для проектирования не найден" without the culvert, "Конструкция не найдена" without the
// variant.
TCulvertVariant& FindCulvertVariant(TCulvertProject* project, const QUuid& culvertId, const QUuid& variantId);

// The object at Path for one call, looked up in Application's active project (see above).
std::unique_ptr<platform::AutomationObject> ResolveObject(IVeltaCulvertApplication& application,
                                                          const QString& path);

// The switches -REGSERVER (Register true) and -UNREGSERVER: writes or removes the service file through
// which the session bus starts this program for a client; the exit code of the program (the failure's
// message on the error output).
int RegisterServer(bool registering);

// The program's service: the bus name, the objects of Application and its events as signals.
class TCulvertAutomationServer {
public:
    explicit TCulvertAutomationServer(IVeltaCulvertApplication& application);
    ~TCulvertAutomationServer();
    TCulvertAutomationServer(const TCulvertAutomationServer&) = delete;
    TCulvertAutomationServer& operator=(const TCulvertAutomationServer&) = delete;

    // Claims the name on Connection (the session bus unless given); false with Error when the bus
    // cannot be reached or another process serves the name.
    bool Start(QString* error);
    bool Start(const QDBusConnection& connection, QString* error);
    // Gives the name up and lets go of the application's events; also done by the destructor, which
    // must run before the application object is freed.
    void Stop();

    platform::AutomationService& Service() { return *FService; }

private:
    class TEventSink;

    IVeltaCulvertApplication& FApplication;
    std::unique_ptr<platform::AutomationService> FService;
    TIntfPtr<TEventSink> FSink;
    std::vector<std::pair<IConnectionPoint*, uint32_t>> FConnections;
};

} // namespace culvertautomation
