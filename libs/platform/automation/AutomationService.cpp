/*
 * Serves a tree of objects over D-Bus under one root path and one bus name. Start registers the
 * tree and then claims the name; Stop gives both back. Qt hands incoming messages to
 * handleMessage, which passes them to Dispatch: the resolver supplies an object for the path, the
 * call is checked against that object's interface description, and the result or a caught
 * exception becomes the reply. Property access branches off to DispatchProperties inside the same
 * exception handling. Introspection is left to Qt, which asks introspect for the XML of a path.
 */
#include "platform/automation/AutomationService.h"

#include "platform/PlatformMessages.h"
#include "qfc/Exception.h"

#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusSignature>
#include <QDBusVariant>
#include <exception>

namespace platform {

namespace {

const QString PropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString IntrospectableInterface = QStringLiteral("org.freedesktop.DBus.Introspectable");

// A null direction leaves the attribute out, as signals need. Name and type are escaped, so a
// quote or an angle bracket in them cannot end the attribute early.
QString ArgumentXml(const AutomationArgument& argument, const char* direction) {
    QString xml = QStringLiteral("      <arg");
    if (!argument.name.isEmpty())
        xml += QStringLiteral(" name=\"%1\"").arg(argument.name.toHtmlEscaped());
    xml += QStringLiteral(" type=\"%1\"").arg(argument.signature.toHtmlEscaped());
    if (direction)
        xml += QStringLiteral(" direction=\"%1\"").arg(QLatin1String(direction));
    return xml + QStringLiteral("/>\n");
}

// The error reply for the exception being handled: the message of our exceptions reaches the client
// as it stands.
QDBusMessage ErrorReplyForCurrentException(const QDBusMessage& message, const QString& errorName) {
    // The bare throw raises again the exception the caller is handling, so this function may be
    // called only from inside a catch block; with no exception active the program would terminate.
    // Handlers are tried in order, so the more specific types must stay above the more general
    // ones.
    try {
        throw;
    } catch (const EOleError& e) {
        // A missing implementation is reported under the standard NotSupported error, so a client
        // can tell it from a method that ran and failed, which comes back under the service's own
        // error name.
        if (e.ErrorCode() == hresult::E_NOTIMPL)
            return message.createErrorReply(QDBusError::NotSupported,
                                            e.Message().isEmpty() ? messages::NotImplemented() : e.Message());
        return message.createErrorReply(errorName, e.Message());
    } catch (const Exception& e) {
        return message.createErrorReply(errorName, e.Message());
    } catch (const std::exception& e) {
        return message.createErrorReply(QDBusError::Failed, QString::fromUtf8(e.what()));
    } catch (...) {
        return message.createErrorReply(QDBusError::Failed, messages::UnknownError());
    }
}

// The signature of a call's arguments: the one the bus delivered, or for a message made in this
// process (which carries none) its arguments' own; an argument of no D-Bus type makes it "?", which no
// member takes.
QString CallSignature(const QDBusMessage& message) {
    // No signature and no arguments means a call without parameters, for which the empty text is
    // already the right answer.
    if (!message.signature().isEmpty() || message.arguments().isEmpty())
        return message.signature();
    QString signature;
    for (const QVariant& argument : message.arguments()) {
        const QString one = AutomationSignatureOf(argument);
        if (one.isEmpty())
            return QStringLiteral("?");
        // Signatures are simply joined in argument order: an int followed by a string gives "is".
        signature += one;
    }
    return signature;
}

} // namespace

// Built in the same form as CallSignature, so that Dispatch can compare the two as text: inputs
// "s" and "d" give "sd", and a method without inputs gives an empty text.
QString AutomationMethod::InSignature() const {
    QString signature;
    for (const AutomationArgument& argument : in)
        signature += argument.signature;
    return signature;
}

// The comparison is case-sensitive and the first match wins, so two methods of one name cannot be
// told apart by signature. The pointer leads into the methods list and holds only while that list
// is unchanged.
const AutomationMethod* AutomationInterface::FindMethod(const QString& member) const {
    for (const AutomationMethod& method : methods)
        if (method.name == member)
            return &method;
    return nullptr;
}

const AutomationProperty* AutomationInterface::FindProperty(const QString& member) const {
    for (const AutomationProperty& property : properties)
        if (property.name == member)
            return &property;
    return nullptr;
}

// Produces only the interface element, since Qt builds the enclosing node document around what
// introspect returns.
QString AutomationInterface::IntrospectionXml() const {
    QString xml = QStringLiteral("  <interface name=\"%1\">\n").arg(name.toHtmlEscaped());
    for (const AutomationMethod& method : methods) {
        xml += QStringLiteral("    <method name=\"%1\">\n").arg(method.name.toHtmlEscaped());
        for (const AutomationArgument& argument : method.in)
            xml += ArgumentXml(argument, "in");
        for (const AutomationArgument& argument : method.out)
            xml += ArgumentXml(argument, "out");
        xml += QStringLiteral("    </method>\n");
    }
    for (const AutomationProperty& property : properties)
        xml += QStringLiteral("    <property name=\"%1\" type=\"%2\" access=\"%3\"/>\n")
                   .arg(property.name.toHtmlEscaped(), property.signature.toHtmlEscaped(),
                        property.writable ? QStringLiteral("readwrite") : QStringLiteral("read"));
    // Signal arguments carry no direction, because they only ever travel from the service to its
    // clients.
    for (const AutomationSignal& event : events) {
        xml += QStringLiteral("    <signal name=\"%1\">\n").arg(event.name.toHtmlEscaped());
        for (const AutomationArgument& argument : event.arguments)
            xml += ArgumentXml(argument, nullptr);
        xml += QStringLiteral("    </signal>\n");
    }
    return xml + QStringLiteral("  </interface>\n");
}

// The D-Bus type of each field follows from the type its QVariant holds: 1.5, 2 and "a" become a
// structure of signature "(dis)". Other types than those tested here go out as text, a 64-bit
// integer included, so the caller must pass exactly the type the declared signature names.
QVariant AutomationStruct(const QVariantList& fields) {
    QDBusArgument argument;
    argument.beginStructure();
    for (const QVariant& field : fields) {
        switch (field.metaType().id()) {
        case QMetaType::Double:
            argument << field.toDouble();
            break;
        case QMetaType::Int:
            argument << field.toInt();
            break;
        case QMetaType::Bool:
            argument << field.toBool();
            break;
        default:
            // The type id of QDBusObjectPath is given out at run time, so it cannot be a case
            // label.
            if (field.userType() == qMetaTypeId<QDBusObjectPath>())
                argument << field.value<QDBusObjectPath>();
            else
                argument << field.toString();
        }
    }
    argument.endStructure();
    return QVariant::fromValue(argument);
}

QString AutomationSignatureOf(const QVariant& value) {
    if (!value.isValid())
        return QString();
    // A QDBusArgument can hold values of differing shape, so its signature comes from the content
    // and not from the C++ type.
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        return value.value<QDBusArgument>().currentSignature();
    if (value.userType() == qMetaTypeId<QDBusObjectPath>())
        return QStringLiteral("o");
    if (value.userType() == qMetaTypeId<QDBusSignature>())
        return QStringLiteral("g");
    if (value.userType() == qMetaTypeId<QDBusVariant>())
        return QStringLiteral("v");
    // An int gives "i" and a QString "s". A type D-Bus does not know gives null, returned as an
    // empty text that CallSignature turns into "?".
    const char* signature = QDBusMetaType::typeToSignature(value.metaType());
    return signature ? QString::fromLatin1(signature) : QString();
}

// Only stores its settings; nothing appears on the bus before Start. The resolver is called again
// for each dispatched call and each introspection, so whatever it refers to must outlive the
// service.
AutomationService::AutomationService(QString busName, QString rootPath, QString errorName,
                                     AutomationResolver resolver, QObject* parent)
    : QDBusVirtualObject(parent), FBusName(std::move(busName)), FRootPath(std::move(rootPath)),
      FErrorName(std::move(errorName)), FResolver(std::move(resolver)) {}

AutomationService::~AutomationService() {
    // Withdraws the object from the bus while its members still exist; does nothing when the
    // service is not running.
    Stop();
}

bool AutomationService::Start(const QDBusConnection& connection, QString* error) {
    auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // While the service runs, a further Start succeeds without looking at the connection it is
    // given.
    if (FStarted)
        return true;
    if (!connection.isConnected())
        return fail(messages::NoSessionBus(connection.lastError().message()));
    // Kept in a local until both steps have succeeded, so a failed Start leaves FConnection as it
    // was.
    auto bus = std::make_unique<QDBusConnection>(connection);
    // SubPath sends calls for the root and for the paths below it to this one object. The tree is
    // registered before the name is claimed, so a client that sees the name finds the objects
    // already there.
    if (!bus->registerVirtualObject(FRootPath, this, QDBusConnection::SubPath))
        return fail(messages::AutomationObjectsNotRegistered(FRootPath));
    // Without queueing, a name that is in use is refused at once instead of being handed over
    // later; without replacement, another process cannot take the name while this one holds it.
    const QDBusReply<QDBusConnectionInterface::RegisterServiceReply> reply =
        bus->interface()->registerService(FBusName, QDBusConnectionInterface::DontQueueService,
                                          QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        // Takes the first step back, so that a failed Start leaves no objects on the connection
        // and can be tried again.
        bus->unregisterObject(FRootPath, QDBusConnection::UnregisterTree);
        if (!reply.isValid())
            return fail(messages::BusNameNotClaimed(FBusName, reply.error().message()));
        return fail(messages::BusNameTaken(FBusName));
    }
    FConnection = std::move(bus);
    FStarted = true;
    return true;
}

void AutomationService::Stop() {
    if (!FStarted)
        return;
    // The name goes first and the objects after it, the reverse of Start. Dropping FConnection
    // releases only this handle: destroying a QDBusConnection does not close the connection.
    FStarted = false;
    FConnection->unregisterService(FBusName);
    FConnection->unregisterObject(FRootPath, QDBusConnection::UnregisterTree);
    FConnection.reset();
}

void AutomationService::EmitSignal(const QString& path, const QString& interfaceName, const QString& name,
                                   const QVariantList& arguments) {
    // Signals raised before Start or after Stop are dropped silently, so callers need not check
    // the state.
    if (!FStarted)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(path, interfaceName, name);
    signal.setArguments(arguments);
    FConnection->send(signal);
}

QDBusMessage AutomationService::Dispatch(const QDBusMessage& message) {
    // The invalid message tells handleMessage that there is nothing to send back.
    if (message.type() != QDBusMessage::MethodCallMessage)
        return QDBusMessage();
    try {
        // The object lives for this one call only, so state that must last between calls has to be
        // kept outside it.
        std::unique_ptr<AutomationObject> object = FResolver(message.path());
        if (!object)
            return message.createErrorReply(QDBusError::UnknownObject,
                                            messages::NoSuchObject(message.path()));
        // Must come before the interface check below, which would refuse the properties interface
        // as not being the object's own.
        if (message.interface() == PropertiesInterface)
            return DispatchProperties(message, *object);
        const AutomationInterface& intf = object->Interface();
        // D-Bus allows a call to leave the interface out; such a call is matched by its member
        // name alone.
        if (!message.interface().isEmpty() && message.interface() != intf.name)
            return message.createErrorReply(QDBusError::UnknownInterface,
                                            messages::NoSuchInterface(message.interface()));
        const AutomationMethod* method = intf.FindMethod(message.member());
        if (!method)
            return message.createErrorReply(QDBusError::UnknownMethod,
                                            messages::NoSuchMethod(message.member(), CallSignature(message)));
        // The match is exact and nothing is converted: a method taking "d" refuses an int, which
        // is "i". Call can therefore rely on the number and types of its arguments.
        if (CallSignature(message) != method->InSignature())
            return message.createErrorReply(
                QDBusError::InvalidArgs,
                messages::WrongArguments(method->name, method->InSignature(), CallSignature(message)));
        return message.createReply(object->Call(method->name, message.arguments()));
    } catch (...) {
        // Catches what the resolver, Call and the property accessors raise, so that the client
        // gets an error reply and the exception does not travel up into Qt, which called
        // handleMessage.
        return ErrorReplyForCurrentException(message, FErrorName);
    }
}

QDBusMessage AutomationService::DispatchProperties(const QDBusMessage& message, AutomationObject& object) {
    const AutomationInterface& intf = object.Interface();
    const QString member = message.member();
    // The argument lists the D-Bus standard sets for the three members: interface and name for
    // Get, a variant value in addition for Set, the interface alone for GetAll. An empty text
    // marks an unknown member.
    const QString expected = member == QLatin1String("Get")      ? QStringLiteral("ss")
                             : member == QLatin1String("Set")    ? QStringLiteral("ssv")
                             : member == QLatin1String("GetAll") ? QStringLiteral("s")
                                                                 : QString();
    const QString signature = CallSignature(message);
    if (expected.isEmpty())
        return message.createErrorReply(QDBusError::UnknownMethod, messages::NoSuchMethod(member, signature));
    if (signature != expected)
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        messages::WrongArguments(member, expected, signature));
    const QVariantList arguments = message.arguments();
    // The signature check above guarantees that this argument exists, and for Get and Set the one
    // at index 1 too. An empty interface name is accepted as the object's own.
    const QString interfaceName = arguments.at(0).toString();
    if (!interfaceName.isEmpty() && interfaceName != intf.name)
        return message.createErrorReply(QDBusError::UnknownInterface,
                                        messages::NoSuchInterface(interfaceName));
    if (member == QLatin1String("GetAll")) {
        QVariantMap values;
        // One getter that raises fails the whole GetAll, since the exception leaves for Dispatch
        // before a reply is made.
        for (const AutomationProperty& property : intf.properties)
            values.insert(property.name, object.Get(property.name));
        return message.createReply(QVariant::fromValue(values));
    }
    const QString name = arguments.at(1).toString();
    const AutomationProperty* property = intf.FindProperty(name);
    if (!property)
        return message.createErrorReply(QDBusError::UnknownProperty, messages::NoSuchProperty(name));
    // The standard has Get return a variant, so the value is wrapped: the reply's signature is "v"
    // even for a property of type "d".
    if (member == QLatin1String("Get"))
        return message.createReply(QVariant::fromValue(QDBusVariant(object.Get(property->name))));
    if (!property->writable)
        return message.createErrorReply(QDBusError::PropertyReadOnly, messages::PropertyReadOnly(name));
    // Set's signature says only "v" for the value, so its real type is checked here after
    // unwrapping: an int sent to a property of type "d" is refused before Set runs.
    const QVariant value = arguments.at(2).value<QDBusVariant>().variant();
    const QString given = AutomationSignatureOf(value);
    if (given != property->signature)
        return message.createErrorReply(QDBusError::InvalidArgs,
                                        messages::WrongPropertyType(name, property->signature, given));
    object.Set(property->name, value);
    return message.createReply();
}

QString AutomationService::introspect(const QString& path) const {
    QString xml;
    try {
        // A path without an object adds no interface, but its child nodes are still listed below,
        // so a client can browse through it.
        if (std::unique_ptr<AutomationObject> object = FResolver(path))
            xml = object->Interface().IntrospectionXml();
    } catch (...) {
        // A path whose object has gone describes nothing.
    }
    // The paths above the service's root are the connection's own tree, which lists its children
    // itself; below it, the service says which nodes a browsing client finds.
    if (FChildNodes)
        for (const QString& child : FChildNodes(path))
            xml += QStringLiteral("  <node name=\"%1\"/>\n").arg(child.toHtmlEscaped());
    return xml;
}

bool AutomationService::handleMessage(const QDBusMessage& message, const QDBusConnection& connection) {
    // Introspection is the connection's: it asks introspect() for the object's own interface.
    if (message.interface() == IntrospectableInterface)
        return false;
    // The call runs even when the client wants no reply; only the sending is skipped then.
    const QDBusMessage reply = Dispatch(message);
    if (reply.type() != QDBusMessage::InvalidMessage && message.isReplyRequired())
        QDBusConnection(connection).send(reply);
    // True tells Qt the message has been dealt with, also when nothing was sent; with false Qt
    // would go on to handle it itself.
    return true;
}

} // namespace platform
