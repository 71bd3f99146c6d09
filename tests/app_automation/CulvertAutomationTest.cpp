// The program's automation objects served on a session bus of the test's own (dbus-run-session) by a
// server the test starts in its process over an application object of its own; a client on a second
// connection calls them, so every call and reply crosses the bus.
#include "automation/CulvertAutomation.h"
#include "app/AppTestSupport.h"
#include "culverts/model/CulvertsCulvertVariant.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QEventLoop>
#include <gtest/gtest.h>
#include <limits>

using namespace culvertautomation;

namespace {

// The standard D-Bus interface for properties. Its Get, Set and GetAll are called like ordinary
// methods, so a refused access comes back as an error reply the tests can inspect.
const QString Props = QStringLiteral("org.freedesktop.DBus.Properties");
QString Intf(const char* name) {
    return InterfacePrefix + QLatin1String(name);
}

// The application's own members as a test sees them: what they were asked, no windows.
class TAutomationTestApplication : public apptest::TAppTestApplication,
                                   public virtual IVeltaCulvertApplication {
public:
    using TAppTestApplication::TAppTestApplication;

    bool GetVisible() const override { return Visible; }
    void SetVisible(bool value) override {
        if (value != Visible) {
            Visible = value;
            ++VisibleChanges;
        }
    }
    // Forwards the ids instead of keeping the pointer, so both overloads end in the same lookup
    // and the same errors.
    void ExecuteCulvertVariantPropsWizardAsync(ICulvertVariant* variant, const QString& fileName) override {
        ExecuteCulvertVariantPropsWizardAsync(variant->GetCulvert()->ObjectId(), variant->ObjectId(),
                                              fileName);
    }
    void ExecuteCulvertVariantPropsWizardAsync(const QUuid& culvertId, const QUuid& variantId,
                                               const QString& fileName) override {
        // The file name and the visibility are set before the lookup on purpose: the lookup throws
        // for an unknown id, and ApplicationMembersReachTheApplication checks that both changes
        // remain after such a failure.
        FileName = fileName;
        SetVisible(true);
        // FindCulvertVariant returns a reference, so it can report a missing variant only by
        // throwing. Requested then keeps its previous value.
        Requested =
            &FindCulvertVariant(dynamic_cast<TCulvertProject*>(ActiveProjectObject()), culvertId, variantId);
    }
    // Only counts the request; ending the process would end the test run with it.
    void Quit() override { ++Quits; }
    // Never returns false: a failed save leaves as an exception, which the server turns into an
    // error reply. An active TCulvertProject is required, as the cast is not checked.
    bool SaveAs(const QString& fileName) override {
        dynamic_cast<TCulvertProject*>(ActiveProjectObject())->SaveAs(fileName);
        return true;
    }

    bool Visible = false;
    int VisibleChanges = 0;
    QString FileName;
    // Points into the model without owning anything, so it is valid only as long as that variant
    // stays in its project.
    TCulvertVariant* Requested = nullptr;
    int Quits = 0;
};

// Receives the signals the client has connected to.
class SignalCatcher : public QObject {
    Q_OBJECT
public:
    QStringList Received;
    QEventLoop Loop;
    // Runs the event loop until Count signals have come (a signal may have come already).
    void WaitFor(qsizetype count) {
        // The count is a running total: WaitFor(2) after WaitFor(1) waits for one more signal.
        // Each exec ends at the next signal, hence the loop, and when enough have arrived already
        // exec is not entered, which would otherwise wait for a signal that never comes.
        while (Received.size() < count)
            Loop.exec();
    }
public slots:
    void Catch(const QDBusMessage& message) {
        // The name is stored before the loop is told to quit, so WaitFor sees the new size as soon
        // as exec returns. Names are kept in order of arrival.
        Received << message.member();
        Loop.quit();
    }
};

// Server and client share one thread but use two bus connections. SetUp builds the application and
// its project before starting the server over them, and TearDown takes the server away before
// anything else.
class CulvertAutomationTest : public QapEnvironment {
protected:
    void SetUp() override {
        QapEnvironment::SetUp();
        // The precisions are shared by the whole process, so they are reset before and after each
        // test to keep one test's settings out of the next.
        ResetCulvertPrecisions();
        testfamily::RegisterTestFamily();
        QDir().mkpath(FDir.filePath("Support"));
        // Puts the construction library into the test's own folder, where the reopened project in
        // ApplicationMembersReachTheApplication also looks for it.
        QFile::copy(testfamily::LibraryFile(), FDir.filePath("Support/CulvertConstructions.ccl"));
        const QString program = FDir.filePath("bin/prog");
        CreateApplicationObject([program] { return std::make_unique<TAutomationTestApplication>(program); },
                                apptest::AppTestClassId);
        // The factory above hands over ownership of the application; App is only a typed view of
        // that object.
        App = dynamic_cast<TAutomationTestApplication*>(GetApplicationObject());
        App->SetActiveProject(std::make_unique<TCulvertProject>());
        Server = std::make_unique<TCulvertAutomationServer>(*App);
        QString error;
        // A fatal failure here, for instance without a session bus, makes gtest skip the test body
        // but still run TearDown.
        ASSERT_TRUE(Server->Start(&error)) << error.toStdString();
    }
    void TearDown() override {
        // The server works on a reference to the application, so it has to be gone before the base
        // class tears its part down.
        Server.reset();
        QapEnvironment::TearDown();
        testfamily::UnregisterTestFamily();
        ResetCulvertPrecisions();
    }

    // Asks the application each time, so after SetActiveProject it returns the new project and not
    // a remembered one.
    TCulvertProject* Project() const { return dynamic_cast<TCulvertProject*>(App->ActiveProjectObject()); }

    QDBusMessage Call(const QString& path, const QString& intf, const QString& member,
                      const QVariantList& args = {}) {
        // The message is built by hand because the raw reply is wanted: the tests compare error
        // names and texts as well as results.
        QDBusMessage message = QDBusMessage::createMethodCall(BusName, path, intf, member);
        message.setArguments(args);
        // No time limit: the server answers from this thread's event loop, however busy the machine.
        return Client.call(message, QDBus::BlockWithGui, std::numeric_limits<int>::max());
    }
    // The result of a call that must succeed.
    QVariant Result(const QString& path, const QString& intf, const QString& member,
                    const QVariantList& args = {}) {
        // An error reply is recorded as a failure but does not stop the test. value(0) gives an
        // invalid QVariant for a reply without arguments, so members that return nothing can be
        // called through here too.
        const QDBusMessage reply = Call(path, intf, member, args);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << member.toStdString() << ": " << reply.errorMessage().toStdString();
        return reply.arguments().value(0);
    }
    QString PathResult(const QString& path, const QString& intf, const QString& member,
                       const QVariantList& args = {}) {
        return Result(path, intf, member, args).value<QDBusObjectPath>().path();
    }
    // Returns the whole reply for tests that expect a refusal; Property below unwraps the value
    // for those that expect success.
    QDBusMessage GetProperty(const QString& path, const QString& intf, const QString& name) {
        return Call(path, Props, QStringLiteral("Get"), {intf, name});
    }
    QVariant Property(const QString& path, const QString& intf, const QString& name) {
        const QDBusMessage reply = GetProperty(path, intf, name);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage)
            << name.toStdString() << ": " << reply.errorMessage().toStdString();
        // Get answers with a D-Bus variant holding the value, so there are two layers to open: the
        // reply's argument and the variant inside it.
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QDBusMessage SetProperty(const QString& path, const QString& intf, const QString& name,
                             const QVariant& value) {
        // Set expects its third argument as a D-Bus variant, hence the wrapping. The C++ type of
        // the value decides the type on the bus: int 2 travels as 'i', double 2.0 as 'd'. The
        // HoleCount checks depend on that difference.
        return Call(path, Props, QStringLiteral("Set"),
                    {intf, name, QVariant::fromValue(QDBusVariant(value))});
    }
    // The message of the error a call answered with ("<no error>" for a reply).
    static std::string ErrorOf(const QDBusMessage& reply) {
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage().toStdString() : "<no error>";
    }
    static QVariant ObjectPath(const QString& path) { return QVariant::fromValue(QDBusObjectPath(path)); }

    // A culvert added by the client, with its path.
    QString AddCulvert() {
        // The path is taken from the ActiveProject property on each call, so new culverts go into
        // whichever project is active at the time.
        const QString culverts =
            Property(ApplicationPath(), Intf("IVeltaCulvertApplication"), "ActiveProject")
                .value<QDBusObjectPath>()
                .path() +
            QStringLiteral("/Culverts");
        return PathResult(culverts, Intf("ICulverts"), "Add");
    }
    // The server accepts status 1 and 2 here; 0 and 3 are refused, as
    // VariantMembersAnswerAsTheModelDoes shows.
    QString AddVariant(const QString& culvert, int status = 1) {
        return PathResult(culvert + QStringLiteral("/Variants"), Intf("ICulvertVariants"), "Add", {status});
    }

    TAutomationTestApplication* App = nullptr;
    std::unique_ptr<TCulvertAutomationServer> Server;
    // A named connection of its own, apart from the shared sessionBus() connection the server
    // sends on. Without it, calls would not have to cross the bus.
    QDBusConnection Client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
};

TEST(CulvertAutomationPathTest, PathsCarryTheIdsAndNothingElseIsAnObject) {
    const QUuid c = QUuid::createUuid(), v = QUuid::createUuid(), p = QUuid::createUuid();
    struct Case {
        QString path;
        TObjectPath::TKind kind;
        QUuid first, second;
    };
    // Id128 writes 32 hex digits without braces or dashes. Elements of a D-Bus object path may
    // hold only letters, digits and underscores, so the usual dashed form could not be used.
    const QString id = c.toString(QUuid::Id128);
    // The first six rows take a path from each builder back to its kind and ids, and the seventh
    // accepts upper-case digits. The rest are near misses: 31 digits, 32 characters ending in "g",
    // 33 digits, a collection under the wrong parent, a missing variant id, and extra elements at
    // the end.
    const std::vector<Case> cases = {
        {ApplicationPath(), TObjectPath::Application, {}, {}},
        {ProjectPath(p), TObjectPath::Project, p, {}},
        {CulvertsPath(p), TObjectPath::Culverts, p, {}},
        {CulvertPath(c), TObjectPath::Culvert, c, {}},
        {VariantsPath(c), TObjectPath::Variants, c, {}},
        {VariantPath(c, v), TObjectPath::Variant, c, v},
        {RootPath + "/Culvert/" + id.toUpper(), TObjectPath::Culvert, c, {}},
        {RootPath, TObjectPath::Invalid, {}, {}},
        {RootPath + "/", TObjectPath::Invalid, {}, {}},
        {RootPath + "/Application/x", TObjectPath::Invalid, {}, {}},
        {RootPath + "/Culvert/" + id.left(31), TObjectPath::Invalid, {}, {}},
        {RootPath + "/Culvert/" + id.left(31) + "g", TObjectPath::Invalid, {}, {}},
        {RootPath + "/Culvert/" + id + "0", TObjectPath::Invalid, {}, {}},
        {RootPath + "/Culvert/" + id + "/Culverts", TObjectPath::Invalid, {}, {}},
        {RootPath + "/Project/" + id + "/Variants", TObjectPath::Invalid, {}, {}},
        {RootPath + "/Project/" + id + "/Variant/" + id, TObjectPath::Invalid, {}, {}},
        {RootPath + "/Culvert/" + id + "/Variant/", TObjectPath::Invalid, {}, {}},
        {RootPath + "/Culvert/" + id + "/Variant/" + id + "/x", TObjectPath::Invalid, {}, {}},
        {"/com/kestronix/VeltaCulvertX/Application", TObjectPath::Invalid, {}, {}},
    };
    for (const Case& k : cases) {
        const TObjectPath parsed = ParseObjectPath(k.path);
        EXPECT_EQ(parsed.Kind, k.kind) << k.path.toStdString();
        // A refused path must leave both ids null, even when part of it was readable:
        // "/Culvert/<id>/Variant/" contains a complete culvert id, yet First is expected to be
        // null.
        EXPECT_EQ(parsed.First, k.first) << k.path.toStdString();
        EXPECT_EQ(parsed.Second, k.second) << k.path.toStdString();
    }
}

TEST_F(CulvertAutomationTest, CulvertMembersAnswerAsTheModelDoes) {
    const QString culvert = AddCulvert();
    // Fatal on purpose, since the next check takes the culvert at index 0.
    ASSERT_EQ(Project()->GetCulverts().GetCount(), 1);
    EXPECT_EQ(culvert, CulvertPath(Project()->GetCulverts().GetCulvert(0)->ObjectId()));
    const QString ic = Intf("ICulvert");
    EXPECT_EQ(Property(culvert, ic, "Name").toString(), QStringLiteral("Новый объект"));

    // Station: the culvert's own text, and its own refusal.
    ASSERT_EQ(ErrorOf(SetProperty(culvert, ic, "Station", QStringLiteral("12+34.5"))), "<no error>");
    // "12+34.5" comes back as "12+34.50": the text is parsed and written anew with two decimals,
    // not echoed.
    EXPECT_EQ(Property(culvert, ic, "Station").toString(), QStringLiteral("12+34.50"));
    EXPECT_EQ(ErrorOf(SetProperty(culvert, ic, "Station", QStringLiteral("12 км"))), "Неверно задан пикет");
    // A refused station leaves the earlier one in place.
    EXPECT_EQ(Property(culvert, ic, "Station").toString(), QStringLiteral("12+34.50"));

    // Angle travels as a double of the single-precision angle.
    ASSERT_EQ(ErrorOf(SetProperty(culvert, ic, "Angle", 45.1)), "<no error>");
    // 45.1 has no exact single-precision form; 45.1f is about 45.0999985. Comparing with the
    // double 45.1 would therefore fail.
    EXPECT_EQ(Property(culvert, ic, "Angle").toDouble(), double(45.1f));

    // Section points: added, counted, read back as (X, Y, Code); an index outside fails.
    Result(culvert, ic, "AddEgSectionPoint", {5.0, 101.5, 0});
    Result(culvert, ic, "AddEgSectionPoint", {-5.0, 100.25, 258});
    EXPECT_EQ(Property(culvert, ic, "EgCount").toInt(), 2);
    // Index 0 gives the point with X = -5 although it was added second, so the points are ordered
    // by X. The structure arrives undecoded as a QDBusArgument.
    const QDBusArgument point = Result(culvert, ic, "Eg", {0}).value<QDBusArgument>();
    double x = 0, y = 0;
    int code = 0;
    point.beginStructure();
    // The fields must be read in the order of the signature (ddi): two doubles, then the integer.
    point >> x >> y >> code;
    point.endStructure();
    EXPECT_EQ(std::make_tuple(x, y, code), std::make_tuple(-5.0, 100.25, 258));
    EXPECT_EQ(ErrorOf(Call(culvert, ic, "Eg", {99})), "Некорректно задан индекс в свойстве Eg");
    // The formation section is still empty, so even index 0 is outside its range.
    EXPECT_EQ(ErrorOf(Call(culvert, ic, "Fg", {0})), "Некорректно задан индекс в свойстве Fg");
    Result(culvert, ic, "ClearEgSection");
    EXPECT_EQ(Property(culvert, ic, "EgCount").toInt(), 0);

    // The project's save through automation is not implemented; its own SaveAs is.
    const QString project = ProjectPath(Project()->ObjectId());
    const QDBusMessage save = Call(project, Intf("ICulvertProject"), "Save");
    // The refusal uses the standard D-Bus error name, so a client can tell an unsupported member
    // from a call that failed.
    EXPECT_EQ(save.errorName(), QStringLiteral("org.freedesktop.DBus.Error.NotSupported"));
    EXPECT_EQ(ErrorOf(save), "Метод не реализован");
    EXPECT_EQ(Property(project, Intf("ICulvertProject"), "Parent").value<QDBusObjectPath>().path(),
              ApplicationPath());
    EXPECT_EQ(Property(project, Intf("ICulvertProject"), "Culverts").value<QDBusObjectPath>().path(),
              CulvertsPath(Project()->ObjectId()));
    EXPECT_EQ(Property(CulvertsPath(Project()->ObjectId()), Intf("ICulverts"), "Count").toInt(), 1);
    // With one culvert the valid indexes end at 0. The index asked for appears in the message.
    EXPECT_EQ(ErrorOf(Call(CulvertsPath(Project()->ObjectId()), Intf("ICulverts"), "Item", {1})),
              "List index out of bounds (1)");
}

TEST_F(CulvertAutomationTest, VariantMembersAnswerAsTheModelDoes) {
    const QString culvert = AddCulvert();
    const QString variants = culvert + QStringLiteral("/Variants");
    const QString ivs = Intf("ICulvertVariants"), iv = Intf("ICulvertVariant"), ic = Intf("ICulvert");
    EXPECT_EQ(ErrorOf(Call(variants, ivs, "Add", {3})), "Метод Add параметр 3 не поддерживает");
    EXPECT_EQ(ErrorOf(Call(variants, ivs, "Add", {0})), "Метод Add параметр 0 не поддерживает");
    // Neither refused Add may leave a half-made variant behind.
    EXPECT_EQ(Property(variants, ivs, "Count").toInt(), 0);
    // No variant selected: none.
    EXPECT_EQ(Property(culvert, ic, "SelectedCulvertVariant").value<QDBusObjectPath>().path(), NonePath);

    const QString first = AddVariant(culvert);
    const QString second = AddVariant(culvert, 2);
    TCulvert* model = Project()->GetCulverts().GetCulvert(0);
    EXPECT_EQ(first, VariantPath(model->ObjectId(), model->GetVariants().GetVariant(0)->ObjectId()));
    // Asking for an item by index must name the object with the same path that Add returned.
    EXPECT_EQ(PathResult(variants, ivs, "Item", {1}), second);
    EXPECT_EQ(Property(first, iv, "DesignStatus").toInt(), 1);
    EXPECT_EQ(Property(second, iv, "DesignStatus").toInt(), 2);
    EXPECT_EQ(Property(second, iv, "Culvert").value<QDBusObjectPath>().path(), culvert);
    EXPECT_EQ(Property(variants, ivs, "Parent").value<QDBusObjectPath>().path(), culvert);

    // The automation put of a name stores it as given, an empty one too.
    ASSERT_EQ(ErrorOf(SetProperty(first, iv, "Name", QString())), "<no error>");
    // D-Bus has no null string, so the null QString arrives as an empty one; Qt treats the two as
    // equal in the comparison.
    EXPECT_EQ(Property(first, iv, "Name").toString(), QString());
    ASSERT_EQ(ErrorOf(SetProperty(first, iv, "HoleCount", 2)), "<no error>");
    EXPECT_EQ(model->GetVariants().GetVariant(0)->GetHoleCount(), 2);
    // Types are matched strictly: the int 2 was accepted just before, while 2.0 is refused
    // although it is a whole number. 'i' and 'd' are the D-Bus codes for a 32-bit integer and a
    // double.
    EXPECT_EQ(ErrorOf(SetProperty(first, iv, "HoleCount", 2.0)),
              "Свойство 'HoleCount' принимает значение типа 'i', а не 'd'");
    EXPECT_EQ(ErrorOf(SetProperty(first, iv, "DesignStatus", 2)), "Свойство 'DesignStatus' доступно только для чтения");

    // Selection: the first added is selected; another variant of this culvert may be; one that is not
    // among its variants is refused.
    EXPECT_EQ(Property(culvert, ic, "SelectedCulvertVariant").value<QDBusObjectPath>().path(), first);
    ASSERT_EQ(ErrorOf(SetProperty(culvert, ic, "SelectedCulvertVariant", ObjectPath(second))), "<no error>");
    EXPECT_EQ(Property(culvert, ic, "SelectedCulvertVariant").value<QDBusObjectPath>().path(), second);
    // This variant exists in the active project but under a second culvert, so finding it
    // somewhere in the project is not enough.
    const QString other = AddVariant(AddCulvert());
    EXPECT_EQ(ErrorOf(SetProperty(culvert, ic, "SelectedCulvertVariant", ObjectPath(other))),
              "Конструкция не найдена");
    // A D-Bus object path cannot be null, so NonePath stands for no selection when reading.
    // Writing it is refused and does not clear the selection.
    EXPECT_EQ(ErrorOf(SetProperty(culvert, ic, "SelectedCulvertVariant", ObjectPath(NonePath))),
              "Конструкция не найдена");
    // After both refusals the selection is still the second variant, at index 1.
    EXPECT_EQ(model->SelectedIndex(), 1);
}

// A path keeps naming its object only while the object is in the active project: an object that has
// gone answers the model's not-found errors, and no call ever reaches a freed object (ASan).
TEST_F(CulvertAutomationTest, PathsOfObjectsThatHaveGoneAnswerNotFound) {
    const QString culvert = AddCulvert();
    const QString variant = AddVariant(culvert);
    // When the first variant goes, this one moves from index 1 to 0. Its path has to keep working,
    // which holds because paths carry ids and not positions.
    const QString kept = AddVariant(culvert);
    TCulvert* model = Project()->GetCulverts().GetCulvert(0);

    model->GetVariants().Remove(model->GetVariants().GetVariant(0));
    EXPECT_EQ(ErrorOf(GetProperty(variant, Intf("ICulvertVariant"), "Name")), "Конструкция не найдена");
    // Reading all properties at once must go through the same lookup as reading a single one.
    EXPECT_EQ(ErrorOf(Call(variant, Props, "GetAll", {Intf("ICulvertVariant")})), "Конструкция не найдена");
    EXPECT_EQ(ErrorOf(GetProperty(kept, Intf("ICulvertVariant"), "Name")), "<no error>");

    Project()->GetCulverts().Remove(model);
    // The variant's path now reports the missing culvert and not a missing variant, because the
    // culvert is looked up first.
    for (const QString& path : {culvert, culvert + "/Variants", kept})
        EXPECT_EQ(ErrorOf(Call(path, Props, "GetAll", {QString()})), "Объект для проектирования не найден")
            << path.toStdString();

    // Another project made active: the old project's paths name nothing any more.
    const QString project = ProjectPath(Project()->ObjectId());
    App->SetActiveProject(std::make_unique<TCulvertProject>());
    for (const QString& path : {project, project + "/Culverts"}) {
        // A project that is not the active one gets the standard unknown-object error, unlike
        // culverts and variants, which answer with the model's own texts.
        const QDBusMessage reply = Call(path, Props, "GetAll", {QString()});
        EXPECT_EQ(reply.errorName(), QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"))
            << path.toStdString();
    }
    // The application's path does not depend on the project and now leads to the new one.
    EXPECT_EQ(Property(ApplicationPath(), Intf("IVeltaCulvertApplication"), "ActiveProject")
                  .value<QDBusObjectPath>()
                  .path(),
              ProjectPath(Project()->ObjectId()));
}

TEST_F(CulvertAutomationTest, ApplicationMembersReachTheApplication) {
    const QString app = ApplicationPath(), ia = Intf("IVeltaCulvertApplication");
    EXPECT_FALSE(Property(app, ia, "Visible").toBool());
    ASSERT_EQ(ErrorOf(SetProperty(app, ia, "Visible", true)), "<no error>");
    EXPECT_TRUE(App->Visible);

    const QString culvert = AddCulvert();
    const QString variant = AddVariant(culvert);
    ASSERT_EQ(
        ErrorOf(Call(app, ia, "ExecuteCulvertVariantPropsWizardAsync", {ObjectPath(variant), "/tmp/a.vtc"})),
        "<no error>");
    // Compares pointers: the path sent over the bus has to be resolved to the very object held by
    // this process's model.
    EXPECT_EQ(App->Requested, Project()->GetCulverts().GetCulvert(0)->GetVariants().GetVariant(0));
    EXPECT_EQ(App->FileName, QStringLiteral("/tmp/a.vtc"));

    // The application sets the file name and shows itself before it looks for the variant.
    ASSERT_EQ(ErrorOf(SetProperty(app, ia, "Visible", false)), "<no error>");
    // Both ids are unknown, and the culvert is the one reported, since the lookup begins with it.
    const QString unknownCulvert = VariantPath(QUuid::createUuid(), QUuid::createUuid());
    EXPECT_EQ(ErrorOf(Call(app, ia, "ExecuteCulvertVariantPropsWizardAsync",
                           {ObjectPath(unknownCulvert), "b.vtc"})),
              "Объект для проектирования не найден");
    // Visible was switched off just before, so true here shows that the application was reached
    // although the call ended in an error.
    EXPECT_TRUE(App->Visible);
    EXPECT_EQ(App->FileName, QStringLiteral("b.vtc"));
    // The culvert exists this time, so the lookup gets past it and fails at the variant.
    const QString unknownVariant = culvert + "/Variant/" + QUuid::createUuid().toString(QUuid::Id128);
    EXPECT_EQ(ErrorOf(Call(app, ia, "ExecuteCulvertVariantPropsWizardAsync",
                           {ObjectPath(unknownVariant), "c.vtc"})),
              "Конструкция не найдена");
    // A path that names no variant at all is refused before anything happens.
    EXPECT_EQ(ErrorOf(Call(app, ia, "ExecuteCulvertVariantPropsWizardAsync", {ObjectPath(culvert), "d.vtc"})),
              "Объект " + culvert.toStdString() + " не является конструкцией трубы");
    // Still the name from the call before: "d.vtc" never reached the application, because the
    // server checks the kind of path first.
    EXPECT_EQ(App->FileName, QStringLiteral("c.vtc"));

    // SaveAs writes the active project; the file opens with the culvert.
    const QString file = FDir.filePath("saved.vtc");
    EXPECT_TRUE(Result(app, ia, "SaveAs", {file}).toBool());
    // A separate project object, so what is checked below comes from the file and not from the
    // active project.
    TCulvertProject reopened(FDir.filePath("Support/CulvertConstructions.ccl"));
    // Keeps the load from changing the precisions shared by the whole process.
    reopened.SetLoadsProcessPrecisions(false);
    reopened.LoadFromFile(file);
    ASSERT_EQ(reopened.GetCulverts().GetCount(), 1);
    EXPECT_EQ(reopened.GetCulverts().GetCulvert(0)->GetName(), QStringLiteral("Новый объект"));
    EXPECT_EQ(reopened.GetCulverts().GetCulvert(0)->GetVariants().GetCount(), 1);
    // A save that fails is an error reply with the failure's message.
    const QDBusMessage failed = Call(app, ia, "SaveAs", {FDir.filePath("no/such/folder/x.vtc")});
    // A failure without a D-Bus error name of its own is reported under the server's general one.
    EXPECT_EQ(failed.errorName(), ErrorName);

    Result(app, ia, "Quit");
    EXPECT_EQ(App->Quits, 1);
}

TEST_F(CulvertAutomationTest, ApplicationEventsBecomeSignals) {
    // Outlives every WaitFor in this test and collects both the events and the marker in one list,
    // so their order can be compared.
    SignalCatcher catcher;
    for (const char* name : {"ActiveProjectChanged", "ActiveWindowChanged"})
        ASSERT_TRUE(Client.connect(BusName, ApplicationPath(), Intf("IVeltaCulvertApplication"), name,
                                   &catcher, SLOT(Catch(QDBusMessage))));
    // A round trip puts the match rules on the bus before the events.
    Property(ApplicationPath(), Intf("IVeltaCulvertApplication"), "Visible");

    App->SetActiveProject(std::make_unique<TCulvertProject>());
    // Waiting for the first signal before firing the next event keeps the expected order from
    // depending on timing.
    catcher.WaitFor(1);
    App->FireActiveWindowChanged();
    catcher.WaitFor(2);
    // Comparing the whole list also rules out a signal that is sent twice.
    EXPECT_EQ(catcher.Received, QStringList({"ActiveProjectChanged", "ActiveWindowChanged"}));

    // A stopped server hears nothing more and leaves the application's events alone. A signal the
    // server's connection sends afterwards arrives after anything it sent before, so once it is here
    // nothing else is on its way.
    ASSERT_TRUE(Client.connect(QString(), ApplicationPath(), Intf("IVeltaCulvertApplication"), "Marker",
                               &catcher, SLOT(Catch(QDBusMessage))));
    Client.interface()->isServiceRegistered(BusName); // a round trip puts the rule on the bus
    Server->Stop();
    // This change of project must stay silent. The marker's rule accepts any sender, so it does
    // not depend on who owns the bus name after Stop.
    App->SetActiveProject(std::make_unique<TCulvertProject>());
    QDBusConnection::sessionBus().send(
        QDBusMessage::createSignal(ApplicationPath(), Intf("IVeltaCulvertApplication"), "Marker"));
    catcher.WaitFor(3);
    // If the stopped server had still reported the change, that signal would have come third,
    // ahead of the marker, and the lists would differ.
    EXPECT_EQ(catcher.Received, QStringList({"ActiveProjectChanged", "ActiveWindowChanged", "Marker"}));
}

TEST_F(CulvertAutomationTest, IntrospectionNamesTheMembers) {
    const QString culvert = AddCulvert();
    const QString xml =
        Result(culvert, QStringLiteral("org.freedesktop.DBus.Introspectable"), "Introspect").toString();
    EXPECT_TRUE(xml.contains("<interface name=\"com.kestronix.VeltaCulvert.ICulvert\">"));
    // Type "o" is a D-Bus object path: the selection is passed as a path, as the tests above read
    // and write it.
    EXPECT_TRUE(xml.contains("<property name=\"SelectedCulvertVariant\" type=\"o\" access=\"readwrite\"/>"));
    EXPECT_TRUE(xml.contains("<arg name=\"Point\" type=\"(ddi)\" direction=\"out\"/>"));

    // A browser walks down from "/" to the application object, each parent naming its child.
    const std::pair<QString, QString> steps[] = {{"/", "com"},
                                                 {"/com", "kestronix"},
                                                 {"/com/kestronix", "VeltaCulvert"},
                                                 {"/com/kestronix/VeltaCulvert", "Application"}};
    // Each step asks for the node that the previous one named, so a gap at any level would leave
    // the application undiscoverable from the root.
    for (const auto& [path, child] : steps) {
        // Adds the path to a failure message, because Result itself prints only the member's name.
        SCOPED_TRACE(path.toStdString());
        const QString parent =
            Result(path, QStringLiteral("org.freedesktop.DBus.Introspectable"), "Introspect").toString();
        // A child is listed by its own name relative to the parent, not by its full path.
        EXPECT_TRUE(parent.contains("<node name=\"" + child + "\"/>")) << parent.toStdString();
    }
    const QString application =
        Result(ApplicationPath(), QStringLiteral("org.freedesktop.DBus.Introspectable"), "Introspect")
            .toString();
    EXPECT_TRUE(application.contains("<interface name=\"com.kestronix.VeltaCulvert.IVeltaCulvertApplication\">"));
}

TEST_F(CulvertAutomationTest, NumbersThatAreNotFiniteAndRelativeFileNamesAreRefused) {
    const QString culvert = AddCulvert();
    const QString variant = AddVariant(culvert);
    const QString ic = Intf("ICulvert"), iv = Intf("ICulvertVariant");
    TCulvert* model = Project()->GetCulverts().GetCulvert(0);
    TCulvertVariant* kept = model->GetVariants().GetVariant(0);
    // The values before the refused calls, compared again at the end to show that nothing was
    // stored.
    const double angle = model->GetAngle(), channel = kept->GetChannel(), hole = kept->GetHoleHeight();
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const std::string refused = "Неверно заданы данные";
    // NaN is tried beside both infinities because comparisons with it come out false, so a simple
    // range check could let it through.
    for (const double bad : {nan, inf, -inf}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf(SetProperty(culvert, ic, "Angle", bad)), refused);
        EXPECT_EQ(ErrorOf(SetProperty(variant, iv, "Channel", bad)), refused);
        EXPECT_EQ(ErrorOf(SetProperty(variant, iv, "HoleHeight", bad)), refused);
        // The bad number is the X of one section's point and the Y of the other's, so both
        // coordinates get checked.
        EXPECT_EQ(ErrorOf(Call(culvert, ic, "AddEgSectionPoint", {bad, 100.0, 0})), refused);
        EXPECT_EQ(ErrorOf(Call(culvert, ic, "AddFgSectionPoint", {0.0, bad, 0})), refused);
    }
    // Beyond the single-precision range the angle would turn infinite.
    EXPECT_EQ(ErrorOf(SetProperty(culvert, ic, "Angle", 1e300)), refused);
    // The 1e300 just refused is finite as a double but lies far above the largest single-precision
    // number, about 3.4e38. A stored NaN would fail here too, since NaN is not equal even to
    // itself.
    EXPECT_EQ(model->GetAngle(), angle);
    EXPECT_EQ(kept->GetChannel(), channel);
    EXPECT_EQ(kept->GetHoleHeight(), hole);
    // None of the three refused points may have been added before its coordinates were checked.
    EXPECT_EQ(model->EgCount(), 0);
    EXPECT_EQ(model->FgCount(), 0);

    // A file name must name its folder: the server's working folder is not the client's.
    const QString app = ApplicationPath(), ia = Intf("IVeltaCulvertApplication");
    const QString project = ProjectPath(Project()->ObjectId());
    const QString relative = QStringLiteral("relative.vtc");
    EXPECT_EQ(ErrorOf(Call(app, ia, "SaveAs", {relative})),
              "Имя файла должно содержать полный путь: \"relative.vtc\"");
    // A name with a folder in it can still be relative, so "sub/x.vtc" is refused like the bare
    // file name.
    EXPECT_EQ(ErrorOf(Call(project, Intf("ICulvertProject"), "SaveAs", {QStringLiteral("sub/x.vtc")})),
              "Имя файла должно содержать полный путь: \"sub/x.vtc\"");
    // The relative name is resolved against this process's working folder, which is also the
    // server's, so a file written in spite of the refusal would be found.
    EXPECT_FALSE(QFile::exists(relative));
    // The same member accepts a full path, so the refusal above concerned the name and not the
    // call.
    EXPECT_EQ(ErrorOf(Call(project, Intf("ICulvertProject"), "SaveAs", {FDir.filePath("p.vtc")})), "<no error>");
    EXPECT_TRUE(QFile::exists(FDir.filePath("p.vtc")));
}

} // namespace

#include "CulvertAutomationTest.moc"
