// Calls of automation clients: the bytes are read as a sequence of method calls (object path, interface,
// member and arguments of any D-Bus basic type) that the program's automation service answers through
// the same dispatch a call from the session bus takes, against a fresh active project of the fuzz
// library. The bus itself (libdbus and QtDBus) checks and parses the wire; what is ours is the reading
// of paths, the member and signature checks, the argument conversions and the model behind them. A
// clean error reply is success; every call must get a reply or an error reply, never a crash.
//
// Project saves are left out: a client names any file, and a fuzzer must not write where it likes.
#include "FuzzCulverts.h"
#include "FuzzSupport.h"
#include "automation/CulvertAutomation.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFile>
#include <cstdio>
#include <cstring>

using namespace culvertautomation;

namespace {

// The application's own members, without windows and files.
class TFuzzApplication : public TVeltaApplication, public virtual IVeltaCulvertApplication {
public:
    bool GetVisible() const override { return FVisible; }
    void SetVisible(bool value) override { FVisible = value; }
    void ExecuteCulvertVariantPropsWizardAsync(ICulvertVariant*, const QString&) override {}
    void ExecuteCulvertVariantPropsWizardAsync(const QUuid& culvertId, const QUuid& variantId,
                                               const QString&) override {
        // Only the visible flag and the lookup by the client's two ids remain of the wizard; the
        // variant found is not used, and no window opens.
        SetVisible(true);
        FindCulvertVariant(dynamic_cast<TCulvertProject*>(ActiveProjectObject()), culvertId, variantId);
    }
    // Quitting does nothing, because the same process must go on to the remaining calls and
    // inputs.
    void Quit() override {}
    bool SaveAs(const QString&) override { return true; }

protected:
    std::unique_ptr<TVeltaProjects> CreateProjects() override { return std::make_unique<TCulvertProjects>(); }

private:
    // One application object serves the whole process, so this value carries over from one input
    // to the next.
    bool FVisible = false;
};

// Decodes the input front to back into bytes, numbers and texts. Reading past the end gives zeros
// instead of failing, so a call begun on the last byte is still completed, with the choice that
// zero stands for at each step.
class Reader {
public:
    Reader(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
    bool Done() const { return FPos >= FSize; }
    uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    template <typename T> T Value() {
        T value{};
        uint8_t bytes[sizeof(T)] = {};
        for (uint8_t& b : bytes)
            b = Byte();
        // The bytes are taken in the machine's own order, so 01 00 00 00 read as int32_t is 1 on a
        // little-endian machine. A double can come out as any bit pattern, including NaN and
        // infinities.
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    QString Text() {
        // The length is 0 to 47 bytes: a length byte of 50 gives 2. The text is shorter when the
        // input ends first.
        const int length = Byte() % 48;
        QByteArray bytes;
        for (int i = 0; i < length && !Done(); ++i)
            bytes.append(char(Byte()));
        return QString::fromUtf8(bytes);
    }

private:
    const uint8_t* FData;
    size_t FSize;
    size_t FPos = 0;
};

const QStringList Interfaces = {"IVeltaCulvertApplication", "ICulvertProject", "ICulverts", "ICulvert",
                                "ICulvertVariants",         "ICulvertVariant"};

// Choices are made modulo the size of these lists, so adding, removing or moving a name changes
// what stored inputs decode to.
const QStringList Members = {"ExecuteCulvertVariantPropsWizardAsync",
                             "Quit",
                             "Visible",
                             "ActiveProject",
                             "Save",
                             "Name",
                             "Comments",
                             "Culverts",
                             "Parent",
                             "Attrs",
                             "Item",
                             "Add",
                             "Count",
                             "AddEgSectionPoint",
                             "AddFgSectionPoint",
                             "ClearEgSection",
                             "ClearFgSection",
                             "Eg",
                             "Fg",
                             "Angle",
                             "Station",
                             "EgCount",
                             "FgCount",
                             "Variants",
                             "SelectedCulvertVariant",
                             "HoleCount",
                             "HoleHeight",
                             "Channel",
                             "DesignStatus",
                             "Culvert",
                             "Get",
                             "Set",
                             "GetAll",
                             "Introspect",
                             "Code",
                             "Application"};

// Needs Setup to have run and an active project to be set, as neither cast is checked here.
TCulvertProject* Project() {
    return dynamic_cast<TCulvertProject*>(
        dynamic_cast<TFuzzApplication*>(GetApplicationObject())->ActiveProjectObject());
}

// A path of the given kind, built from the objects the project holds now (or from ids that name none).
QString MakePath(Reader& in) {
    TCulvertProject* project = Project();
    const TCulverts& culverts = project->GetCulverts();
    const uint8_t kind = in.Byte();
    auto culvertId = [&]() {
        // The modulus is one more than the count, so the last value stands for an unknown id: with
        // two culverts, 0 and 1 pick a culvert and 2 a random id. With no culverts the modulus is
        // 1, which avoids a division by zero and gives a random id.
        const int i = in.Byte() % (culverts.GetCount() + 1);
        return i < culverts.GetCount() ? culverts.GetCulvert(i)->ObjectId() : QUuid::createUuid();
    };
    switch (kind % 8) {
    case 0:
        return ApplicationPath();
    case 1:
        // A byte divisible by 4 gives an id that names no project; the others give the active one.
        return ProjectPath(in.Byte() % 4 ? project->ObjectId() : QUuid::createUuid());
    case 2:
        return CulvertsPath(project->ObjectId());
    case 3:
        return CulvertPath(culvertId());
    case 4:
        return VariantsPath(culvertId());
    // Both ids are unknown when the culvert index is one past the end. Otherwise the culvert is
    // real and the variant is one of its own or a random id, so the lookup can fail at either
    // level.
    case 5: {
        const int i = in.Byte() % (culverts.GetCount() + 1);
        if (i == culverts.GetCount())
            return VariantPath(QUuid::createUuid(), QUuid::createUuid());
        const TCulvertVariants& variants = culverts.GetCulvert(i)->GetVariants();
        const int j = in.Byte() % (variants.GetCount() + 1);
        return VariantPath(culverts.GetCulvert(i)->ObjectId(), j < variants.GetCount()
                                                                   ? variants.GetVariant(j)->ObjectId()
                                                                   : QUuid::createUuid());
    }
    case 6:
        return NonePath;
    // Free text after the root exercises the parsing of paths that name no known kind of object.
    default:
        return RootPath + in.Text();
    }
}

QVariant MakeArgument(Reader& in, int depth = 0) {
    switch (in.Byte() % 8) {
    case 0:
        return in.Value<int32_t>();
    case 1:
        return in.Value<double>();
    case 2:
        return in.Text();
    case 3:
        return bool(in.Byte() & 1);
    case 4:
        return QVariant::fromValue(QDBusObjectPath(MakePath(in)));
    case 5:
        // The depth limit ends the nesting, which a run of such bytes could otherwise drive as
        // deep as the input is long. Bytes 5, 5, 5 give a variant holding a variant holding the
        // plain number 0.
        return depth < 2 ? QVariant::fromValue(QDBusVariant(MakeArgument(in, depth + 1))) : QVariant(0);
    case 6:
        return in.Value<uint32_t>();
    default:
        // The member's own name as a text: the Properties interface takes interface and property names.
        return in.Byte() % 2 ? InterfacePrefix + Interfaces.at(in.Byte() % Interfaces.size())
                             : Members.at(in.Byte() % Members.size());
    }
}

void Setup() {
    static bool done = false;
    if (done)
        return;
    done = true;
    const QString folder = fuzzsupport::TempFolder();
    // The environment is set before the application object is created, so that settings found
    // through these variables lie in the temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder + "/config"));
    qputenv("XDG_DATA_HOME", QFile::encodeName(folder + "/data"));
    qputenv("VELTA_MACHINE_HIVE", QFile::encodeName(folder + "/machine.reg"));
    // The classes must be registered before LibraryBytes runs, because it creates constructions by
    // GUID.
    fuzzculverts::Register();
    CreateApplicationObject([] { return std::make_unique<TFuzzApplication>(); }, QUuid::createUuid());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    Setup();
    // Written on the first input only, and after Setup. Every input's project is given this same
    // path, so the temporary folder must not be cleared between inputs.
    static const QString library =
        fuzzsupport::WriteTempFile(QStringLiteral("CulvertConstructions.ccl"), fuzzculverts::LibraryBytes());
    static TFuzzApplication* application = dynamic_cast<TFuzzApplication*>(GetApplicationObject());
    // The precisions are reset and the project replaced for each input, so that what one input's
    // calls changed in them does not alter the result of the next and a finding can be repeated
    // from its file alone.
    ResetCulvertPrecisions();
    application->SetActiveProject(std::make_unique<TCulvertProject>(library));
    platform::AutomationService service(
        BusName, RootPath, ErrorName, [](const QString& path) { return ResolveObject(*application, path); });

    static const bool verbose = qEnvironmentVariableIsSet("VELTA_FUZZ_VERBOSE");
    Reader in(data, size);
    // At most 64 calls are made, which bounds the time of a long input. A single zero byte already
    // makes one whole call: the application path, the first interface, the first member and no
    // arguments.
    for (int call = 0; call < 64 && !in.Done(); ++call) {
        const QString path = MakePath(in);
        QString intf;
        switch (in.Byte() % 4) {
        case 0:
            intf = InterfacePrefix + Interfaces.at(in.Byte() % Interfaces.size());
            break;
        case 1:
            intf = QStringLiteral("org.freedesktop.DBus.Properties");
            break;
        // The interface stays empty here, as D-Bus lets a method call leave it out.
        case 2:
            break;
        default:
            intf = in.Text();
        }
        const uint8_t m = in.Byte();
        // With 36 members, values below 108 pick from the list and the rest read a free text: 75
        // gives index 3, ActiveProject. The known names thus get a large share of the calls while
        // unknown ones are still tried.
        const QString member = m < 3 * Members.size() ? Members.at(m % Members.size()) : in.Text();
        QVariantList arguments;
        for (int n = in.Byte() % 4; n > 0; --n)
            arguments << MakeArgument(in);
        // The list does not hold this name, but a free text can spell it. The check comes after
        // the arguments are read, so the bytes that follow decode as the next call.
        if (member == QLatin1String("SaveAs"))
            continue;
        QDBusMessage message = QDBusMessage::createMethodCall(BusName, path, intf, member);
        message.setArguments(arguments);
        // The message goes straight to the dispatcher and never onto a bus, so no session bus is
        // needed.
        const QDBusMessage reply = service.Dispatch(message);
        if (reply.type() != QDBusMessage::ReplyMessage && reply.type() != QDBusMessage::ErrorMessage)
            fuzzsupport::Fail("a call got no reply");
        // A D-Bus client tells errors apart by name, so an error reply without one is a finding
        // even though the call was answered.
        if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName().isEmpty())
            fuzzsupport::Fail("an error reply without a name");
        if (verbose)
            std::fprintf(stderr, "%s %s.%s(%s): %s\n", qPrintable(path), qPrintable(intf), qPrintable(member),
                         qPrintable(reply.signature()), qPrintable(reply.errorMessage()));
    }
    return 0;
}
