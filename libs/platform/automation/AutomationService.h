// Out-of-process automation on the user's session bus. The program's one running application object
// and the objects it hands out are served under one well-known bus name:
//
//   - every object lives at a path under the service's root path and offers one interface, described by
//     an AutomationInterface (its methods, properties and signals; the introspection data is made from
//     it, so it always says what the service answers);
//   - the object behind a path is looked up afresh for every call (AutomationResolver), so a client that
//     keeps a path never reaches an object that has gone: the lookup fails with its own message;
//   - arguments are checked against the member's D-Bus signature before the member runs;
//   - an exception raised by a member becomes an error reply carrying its message (Exception: the
//     service's error name; EOleError E_NOTIMPL: org.freedesktop.DBus.Error.NotSupported);
//   - the objects' events go to clients as D-Bus signals (EmitSignal).
//
// Properties are read and written through org.freedesktop.DBus.Properties (Get, Set, GetAll). All calls
// arrive on the main thread's event loop, one at a time.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace platform {

// One argument of a method or signal: its name and D-Bus type signature ("s", "i", "d", "b", "o",
// "(ddi)", ...).
struct AutomationArgument {
    QString name;
    QString signature;
};

struct AutomationMethod {
    QString name;
    std::vector<AutomationArgument> in;
    std::vector<AutomationArgument> out;
    // The signature the call must carry: the in-arguments' signatures in order.
    QString InSignature() const;
};

struct AutomationProperty {
    QString name;
    QString signature;
    bool writable = false;
};

struct AutomationSignal {
    QString name;
    std::vector<AutomationArgument> arguments;
};

// The members one D-Bus interface offers.
struct AutomationInterface {
    QString name;
    std::vector<AutomationMethod> methods;
    std::vector<AutomationProperty> properties;
    std::vector<AutomationSignal> events;

    const AutomationMethod* FindMethod(const QString& member) const;
    const AutomationProperty* FindProperty(const QString& member) const;
    // The <interface> element of the introspection data.
    QString IntrospectionXml() const;
};

// The object found at a path for one call. Members are called only with arguments that match their
// declared signatures; a member that fails raises.
class AutomationObject {
public:
    virtual ~AutomationObject() = default;
    virtual const AutomationInterface& Interface() const = 0;
    // The results in the order of the method's out-arguments.
    virtual QVariantList Call(const QString& method, const QVariantList& arguments) = 0;
    virtual QVariant Get(const QString& property) = 0;
    virtual void Set(const QString& property, const QVariant& value) = 0;
};

// The object at Path: null when no object can ever live there (the client gets UnknownObject); raises
// when the object the path names has gone (the client gets the message).
using AutomationResolver = std::function<std::unique_ptr<AutomationObject>(const QString& path)>;

// The names of the child nodes under Path that introspection lists (for a client that browses the
// service from "/"): empty when Path has none.
using AutomationChildNodes = std::function<QStringList(const QString& path)>;

// A D-Bus structure value for a method's result (a "(...)" signature), built from its fields in order
// (doubles, integers, booleans, object paths; anything else as text).
QVariant AutomationStruct(const QVariantList& fields);

// The D-Bus signature of a value received from a client ("i", "s", "o", ...; empty for a value that is
// no D-Bus type).
QString AutomationSignatureOf(const QVariant& value);

class AutomationService : public QDBusVirtualObject {
public:
    // ErrorName: the error name of failures raised by members ("com.example.Program.Error").
    AutomationService(QString busName, QString rootPath, QString errorName, AutomationResolver resolver,
                      QObject* parent = nullptr);
    ~AutomationService() override;

    // The children introspection lists under each of the service's paths (none when not set).
    void SetChildNodes(AutomationChildNodes childNodes) { FChildNodes = std::move(childNodes); }

    const QString& BusName() const { return FBusName; }
    const QString& RootPath() const { return FRootPath; }

    // Puts the objects on the connection and claims the bus name. False, with Error set, when the bus
    // cannot be reached or another process holds the name already (nothing stays registered then).
    bool Start(const QDBusConnection& connection, QString* error);
    // Gives the name and the objects up; nothing when not started.
    void Stop();
    bool IsStarted() const { return FStarted; }

    // Sends the signal Name of Interface from the object at Path; nothing when not started.
    void EmitSignal(const QString& path, const QString& interfaceName, const QString& name,
                    const QVariantList& arguments);

    // The reply to one method call (the same the bus client receives; also used without a bus).
    QDBusMessage Dispatch(const QDBusMessage& message);

    // QDBusVirtualObject
    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QDBusMessage DispatchProperties(const QDBusMessage& message, AutomationObject& object);

    QString FBusName;
    QString FRootPath;
    QString FErrorName;
    AutomationResolver FResolver;
    AutomationChildNodes FChildNodes;
    std::unique_ptr<QDBusConnection> FConnection;
    bool FStarted = false;
};

} // namespace platform
