// The automation service on a session bus of the test's own (dbus-run-session): a small object model
// served by the service in this process, called by a client on a second connection, so every call and
// reply crosses the bus.
#include "platform/automation/AutomationService.h"
#include "qfc/Exception.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <limits>
#include <map>

using namespace platform;

namespace {

const QString BusName = QStringLiteral("com.example.AutomationTest");
const QString Root = QStringLiteral("/com/example/AutomationTest");
const QString ErrorName = QStringLiteral("com.example.AutomationTest.Error");
const QString InterfaceName = QStringLiteral("com.example.AutomationTest.Counter");

// Declares what the service offers and checks calls against; the names must match those that
// CounterObject handles. The types are D-Bus signatures: "i" a 32-bit integer, "s" a string, "o"
// an object path, "(ddi)" a structure of two doubles and an integer. The flag on a property says
// whether clients may write it. A static object keeps the returned reference valid.
const AutomationInterface& CounterInterface() {
    static const AutomationInterface intf{
        InterfaceName,
        {
            {QStringLiteral("Add"), {{"a", "i"}, {"b", "i"}}, {{"sum", "i"}}},
            {QStringLiteral("Fail"), {{"message", "s"}}, {}},
            {QStringLiteral("Later"), {}, {}},
            {QStringLiteral("Point"), {}, {{"point", "(ddi)"}}},
            {QStringLiteral("Self"), {}, {{"object", "o"}}},
        },
        {{QStringLiteral("Name"), "s", true}, {QStringLiteral("Count"), "i", false}},
        {{QStringLiteral("Changed"), {{"name", "s"}}}},
    };
    return intf;
}

// The model: named counters. A counter is found by the last element of its path at every call.
struct Counter {
    QString name;
    // Goes up by one with each accepted write of the name, so a test can tell whether a refused
    // write got through.
    int count = 0;
};
// A map leaves its entries in place when others are added, so a CounterObject may hold a reference
// to one for as long as the entry exists.
std::map<QString, Counter> Counters;

class CounterObject : public AutomationObject {
public:
    CounterObject(QString key, Counter& counter) : FKey(std::move(key)), FCounter(counter) {}
    const AutomationInterface& Interface() const override { return CounterInterface(); }
    // The arguments are used without checking their number or type. The service compares the
    // signature with the declared one first, so Add with a single argument is expected never to
    // get here.
    QVariantList Call(const QString& method, const QVariantList& args) override {
        if (method == QLatin1String("Add"))
            return {args.at(0).toInt() + args.at(1).toInt()};
        if (method == QLatin1String("Fail"))
            throw Exception(args.at(0).toString());
        // Thrown to see a not-implemented code become the standard NotSupported error, whereas the
        // plain exception above is reported under the service's own error name.
        if (method == QLatin1String("Later"))
            throw EOleError(QString(), hresult::E_NOTIMPL);
        // The order and types of the fields have to match the declared "(ddi)".
        if (method == QLatin1String("Point"))
            return {AutomationStruct({1.5, -2.25, 258})};
        if (method == QLatin1String("Self"))
            return {QVariant::fromValue(QDBusObjectPath(Root + QStringLiteral("/counters/") + FKey))};
        return {};
    }
    QVariant Get(const QString& property) override {
        if (property == QLatin1String("Name"))
            return FCounter.name;
        return FCounter.count;
    }
    // The property name is ignored because Name is the only writable one. The check comes before
    // the assignment, so a refused value changes neither the name nor the count.
    void Set(const QString&, const QVariant& value) override {
        if (value.toString().isEmpty())
            throw Exception(QStringLiteral("Имя не задано"));
        FCounter.name = value.toString();
        ++FCounter.count;
    }

private:
    QString FKey;
    Counter& FCounter;
};

// Receives the signals the client has connected to.
class SignalCatcher : public QObject {
    Q_OBJECT
public:
    QString received;
    QEventLoop loop;
public slots:
    // Taking the whole message lets the slot accept any signal signature. Without arguments,
    // value(0) gives an invalid variant and so an empty text.
    void Catch(const QDBusMessage& message) {
        received = message.arguments().value(0).toString();
        loop.quit();
    }
};

// Refuses in two ways, which clients see as different errors: nullptr for a path outside the
// counters gives UnknownObject, and an exception for an unknown counter gives the service's own
// error with its text. A path ending in /counters/a yields the key "a".
std::unique_ptr<AutomationObject> Resolve(const QString& path) {
    const QString prefix = Root + QStringLiteral("/counters/");
    if (!path.startsWith(prefix))
        return nullptr;
    const QString key = path.mid(prefix.size());
    auto it = Counters.find(key);
    if (it == Counters.end())
        throw Exception(QStringLiteral("Счётчик не найден"));
    return std::make_unique<CounterObject>(key, it->second);
}

class AutomationServiceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The counters are a global, so each test starts from this single entry with a count of 0
        // whatever the previous one did.
        Counters = {{QStringLiteral("a"), {QStringLiteral("первый"), 0}}};
        QString error;
        ASSERT_TRUE(Service.Start(QDBusConnection::sessionBus(), &error)) << error.toStdString();
    }
    void TearDown() override { Counters.clear(); }

    // A blocking call from the client's own connection; the service in this process answers while the
    // call waits.
    QDBusMessage Call(const QString& path, const QString& intf, const QString& member,
                      const QVariantList& args = {}) {
        // Service and client share one thread. BlockWithGui keeps the event loop running during
        // the wait so that the service can answer; a plain blocking call would wait for a reply
        // that this same thread has to produce.
        QDBusMessage message = QDBusMessage::createMethodCall(BusName, path, intf, member);
        message.setArguments(args);
        // No time limit: the service answers from this thread's event loop, however busy the machine.
        return Client.call(message, QDBus::BlockWithGui, std::numeric_limits<int>::max());
    }
    QDBusMessage CallCounter(const QString& member, const QVariantList& args = {}) {
        return Call(Root + QStringLiteral("/counters/a"), InterfaceName, member, args);
    }
    // Properties are reached through the standard D-Bus interface at the same path, so the
    // counter's interface name travels as the first argument instead of in the message header.
    QDBusMessage Properties(const QString& member, const QVariantList& args) {
        return Call(Root + QStringLiteral("/counters/a"), QStringLiteral("org.freedesktop.DBus.Properties"),
                    member, args);
    }

    AutomationService Service{BusName, Root, ErrorName, Resolve};
    // A connection under its own name is separate from sessionBus(), which the service uses. On
    // one shared connection Qt would deliver the calls locally, without the bus.
    QDBusConnection Client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
};

TEST_F(AutomationServiceTest, MethodResultsCrossTheBus) {
    const QDBusMessage sum = CallCounter(QStringLiteral("Add"), {2, 40});
    ASSERT_EQ(sum.type(), QDBusMessage::ReplyMessage) << sum.errorMessage().toStdString();
    EXPECT_EQ(sum.arguments().value(0).toInt(), 42);

    const QDBusMessage point = CallCounter(QStringLiteral("Point"));
    ASSERT_EQ(point.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(point.signature(), QStringLiteral("(ddi)"));
    // Qt has no registered C++ type for this structure, so it arrives still encoded. The fields
    // must be taken out in the order of the signature, between beginStructure and endStructure.
    const QDBusArgument argument = point.arguments().value(0).value<QDBusArgument>();
    double x = 0, y = 0;
    int code = 0;
    argument.beginStructure();
    argument >> x >> y >> code;
    argument.endStructure();
    EXPECT_EQ(x, 1.5);
    EXPECT_EQ(y, -2.25);
    EXPECT_EQ(code, 258);

    const QDBusMessage self = CallCounter(QStringLiteral("Self"));
    // The type matters as well as the text: a path sent as a plain string would have the signature
    // "s".
    EXPECT_EQ(self.signature(), QStringLiteral("o"));
    EXPECT_EQ(self.arguments().value(0).value<QDBusObjectPath>().path(),
              Root + QStringLiteral("/counters/a"));
}

// Every failure reaches the client as an error reply; the service goes on answering.
TEST_F(AutomationServiceTest, FailuresBecomeErrorReplies) {
    struct Case {
        QString path, intf, member;
        QVariantList args;
        QString errorName, message;
    };
    const QString counter = Root + QStringLiteral("/counters/a");
    // The rows cover the stages at which a call can fail: inside the method, at the signature
    // check, at the lookup of method and interface, and in Resolve, first by its exception and
    // then by its nullptr.
    const std::vector<Case> cases = {
        {counter,
         InterfaceName,
         "Fail",
         {QStringLiteral("Неверно задан пикет")},
         ErrorName,
         "Неверно задан пикет"},
        {counter, InterfaceName, "Later", {}, "org.freedesktop.DBus.Error.NotSupported", "Метод не реализован"},
        {counter,
         InterfaceName,
         "Add",
         {1},
         "org.freedesktop.DBus.Error.InvalidArgs",
         "Метод 'Add' принимает аргументы с сигнатурой 'ii', а не 'i'"},
        {counter,
         InterfaceName,
         "Add",
         {1, QStringLiteral("2")},
         "org.freedesktop.DBus.Error.InvalidArgs",
         "Метод 'Add' принимает аргументы с сигнатурой 'ii', а не 'is'"},
        {counter,
         InterfaceName,
         "Remove",
         {},
         "org.freedesktop.DBus.Error.UnknownMethod",
         "Нет метода 'Remove' с сигнатурой ''"},
        {counter,
         "com.example.Other",
         "Add",
         {1, 2},
         "org.freedesktop.DBus.Error.UnknownInterface",
         "Нет интерфейса 'com.example.Other'"},
        {Root + "/counters/gone", InterfaceName, "Add", {1, 2}, ErrorName, "Счётчик не найден"},
        {Root + "/nothing",
         InterfaceName,
         "Add",
         {1, 2},
         "org.freedesktop.DBus.Error.UnknownObject",
         "Нет объекта с путём '/com/example/AutomationTest/nothing'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.member.toStdString() + " at " + c.path.toStdString());
        const QDBusMessage reply = Call(c.path, c.intf, c.member, c.args);
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), c.errorName);
        EXPECT_EQ(reply.errorMessage(), c.message);
    }
    // A good call after all the refused ones shows that no failure stopped the service.
    EXPECT_EQ(CallCounter(QStringLiteral("Add"), {1, 2}).arguments().value(0).toInt(), 3);
}

TEST_F(AutomationServiceTest, PropertiesAreReadAndWrittenThroughThePropertiesInterface) {
    const QDBusMessage name = Properties(QStringLiteral("Get"), {InterfaceName, QStringLiteral("Name")});
    ASSERT_EQ(name.type(), QDBusMessage::ReplyMessage) << name.errorMessage().toStdString();
    // The Properties interface returns a value wrapped in a variant, so the wrapper has to come
    // off before the text can be read.
    EXPECT_EQ(name.arguments().value(0).value<QDBusVariant>().variant().toString(), QStringLiteral("первый"));

    const QDBusMessage set =
        Properties(QStringLiteral("Set"), {InterfaceName, QStringLiteral("Name"),
                                           QVariant::fromValue(QDBusVariant(QStringLiteral("второй")))});
    ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
    // The service runs in this process, so the change can be seen directly in the model and not
    // only through another call.
    EXPECT_EQ(Counters[QStringLiteral("a")].name, QStringLiteral("второй"));

    const QDBusMessage all = Properties(QStringLiteral("GetAll"), {InterfaceName});
    ASSERT_EQ(all.type(), QDBusMessage::ReplyMessage);
    // The reply is a dictionary that Qt leaves encoded, hence the qdbus_cast instead of a plain
    // conversion.
    const QVariantMap values = qdbus_cast<QVariantMap>(all.arguments().value(0));
    EXPECT_EQ(values.value(QStringLiteral("Name")).toString(), QStringLiteral("второй"));
    EXPECT_EQ(values.value(QStringLiteral("Count")).toInt(), 1);

    struct Case {
        QString property;
        QVariant value;
        QString errorName, message;
    };
    // Count gets a value of its correct type, so only the read-only rule can refuse it. The empty
    // name passes the type check and is refused by the object's own Set, which is why it carries
    // the service's error name.
    const std::vector<Case> refused = {
        {"Count", 5, "org.freedesktop.DBus.Error.PropertyReadOnly", "Свойство 'Count' доступно только для чтения"},
        {"Name", 5, "org.freedesktop.DBus.Error.InvalidArgs",
         "Свойство 'Name' принимает значение типа 's', а не 'i'"},
        {"Name", QString(""), ErrorName, "Имя не задано"},
        {"Size", 5, "org.freedesktop.DBus.Error.UnknownProperty", "Нет свойства 'Size'"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.property.toStdString());
        const QDBusMessage reply = Properties(
            QStringLiteral("Set"), {InterfaceName, c.property, QVariant::fromValue(QDBusVariant(c.value))});
        ASSERT_EQ(reply.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(reply.errorName(), c.errorName);
        EXPECT_EQ(reply.errorMessage(), c.message);
    }
    // Still 1 from the accepted write above, so none of the refused values was stored.
    EXPECT_EQ(Counters[QStringLiteral("a")].count, 1);
}

TEST_F(AutomationServiceTest, IntrospectionDescribesTheObjectAtThePath) {
    const QDBusMessage reply =
        Call(Root + QStringLiteral("/counters/a"), QStringLiteral("org.freedesktop.DBus.Introspectable"),
             QStringLiteral("Introspect"));
    ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    const QString xml = reply.arguments().value(0).toString();
    // Looks for fragments, so the rest of the description may change freely, but the attribute
    // order inside each element is fixed by these texts. The read access of Count follows from its
    // writable flag being false.
    EXPECT_TRUE(xml.contains(QStringLiteral("<interface name=\"com.example.AutomationTest.Counter\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<arg name=\"b\" type=\"i\" direction=\"in\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<property name=\"Count\" type=\"i\" access=\"read\"/>")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<signal name=\"Changed\">")));
}

TEST_F(AutomationServiceTest, EventsReachClientsAsSignals) {
    SignalCatcher catcher;
    // The slot is found by name through the meta-object, which is why the class has Q_OBJECT and
    // the file includes its own moc output at the end.
    ASSERT_TRUE(Client.connect(BusName, Root + QStringLiteral("/counters/a"), InterfaceName,
                               QStringLiteral("Changed"), &catcher, SLOT(Catch(QDBusMessage))));
    // The match rule reaches the bus before the signal is sent: a round trip orders them.
    CallCounter(QStringLiteral("Add"), {0, 0});
    Service.EmitSignal(Root + QStringLiteral("/counters/a"), InterfaceName, QStringLiteral("Changed"),
                       {QStringLiteral("второй")});
    // The signal may arrive before or during exec, so the text is tested first and again after
    // each return. The name sent must not be empty, or this loop would not end.
    while (catcher.received.isEmpty())
        catcher.loop.exec();
    EXPECT_EQ(catcher.received, QStringLiteral("второй"));
}

// The bus name is one process's: a second service under the same name is refused with a clear error.
TEST_F(AutomationServiceTest, ASecondServiceUnderTheSameNameIsRefused) {
    // A bus name belongs to a connection, so the second service needs one of its own to compete
    // for it as another process would.
    QDBusConnection other =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("other"));
    AutomationService second(BusName, Root, ErrorName, Resolve);
    QString error;
    EXPECT_FALSE(second.Start(other, &error));
    EXPECT_EQ(error, QStringLiteral("Another copy of the program already serves automation clients under the "
                                    "name com.example.AutomationTest"));
    EXPECT_FALSE(second.IsStarted());

    // Once the first gives the name up, the second may take it.
    Service.Stop();
    // The same object that was refused can be started later, so a failed Start must leave it in a
    // usable state.
    EXPECT_TRUE(second.Start(other, &error)) << error.toStdString();
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
}

} // namespace

#include "AutomationServiceTest.moc"
