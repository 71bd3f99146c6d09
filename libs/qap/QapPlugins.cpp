/*
 * Turns the class identifiers registered for an application into running plug-ins and takes them
 * down again. LoadPlugins collects the identifiers and passes each to LoadPlugin, which finds the
 * library by its metadata, has the library's factory make the object, lists it and starts it. Each
 * plug-in's steps run inside Reported, which turns an exception into a report and a false result,
 * so one failure does not stop the loop. UnloadPlugins walks the same list, and the destructor
 * calls it for whatever is left.
 */
#include "qap/QapPlugins.h"

#include "platform/registry/RegistryHive.h"
#include "qap/QapApplication.h"
#include "qap/QapConsts.h"
#include "qap/QapErrorHandler.h"
#include "qfc/QfcConsts.h"
#include "qfc/QfcUtils.h"
#include "qfc/SysUtils.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QPluginLoader>
#include <QStringList>
#include <exception>

namespace {

QString MessageOf(const std::exception& e) {
    // Exception keeps its message as a QString; other types offer only the bytes of what(), read
    // here as UTF-8.
    if (const auto* error = dynamic_cast<const Exception*>(&e))
        return error->Message();
    return QString::fromUtf8(e.what());
}

// Runs Step; an error it raises is reported through the application error hook as Format(Text,
// {Subject, cause}). Returns whether Step ran to its end.
template <typename F> bool Reported(const QString& text, const QString& subject, F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        CallAppErrorHandler(Format(text, {subject, MessageOf(e)}));
    } catch (...) {
        CallAppErrorHandler(Format(text, {subject, QString()}));
    }
    return false;
}

// How a plug-in is named in a report: its name, else its identifier, else nothing.
QString PluginLabel(IQapApplicationPlugin* plugin) {
    // The calls run plug-in code. UnloadPlugins asks for the label outside Reported, so an
    // exception escaping here would end its loop before the remaining plug-ins got their Deinit.
    try {
        const QString name = plugin->PluginName();
        return name.isEmpty() ? ClassIdText(plugin->PluginId()) : name;
    } catch (...) {
        return QString();
    }
}

// The class identifier a registry sub-key names: exactly the 38 characters of the braced form.
bool ParseClassId(const QString& name, QUuid& classId) {
    // The 38 characters are 32 hexadecimal digits, 4 hyphens and 2 braces. The form is tested
    // first because fromString also accepts an identifier without braces.
    if (name.size() != 38 || !name.startsWith(QLatin1Char('{')) || !name.endsWith(QLatin1Char('}')))
        return false;
    classId = QUuid::fromString(name);
    // Malformed text parses to the null identifier, so the all-zero identifier is refused along
    // with it.
    return !classId.isNull();
}

} // namespace

// QUuid writes its digits in lower case, hence the conversion.
QString ClassIdText(const QUuid& classId) { return classId.toString(QUuid::WithBraces).toUpper(); }

TQapPlugins::TQapPlugins(TQapApplication* application, const QString& pluginDir)
    : TIObjectList(false), FApplication(application), FPluginDir(pluginDir) {}

TQapPlugins::~TQapPlugins() {
    // An exception leaving a destructor would terminate the program, so it ends here as a report.
    try {
        UnloadPlugins();
    } catch (const std::exception& e) {
        CallAppErrorHandler(MessageOf(e));
    }
}

void TQapPlugins::LoadPlugins() {
    QStringList names;
    try {
        platform::RegistryHive hive = platform::RegistryHive::Open(platform::HKEY_LOCAL_MACHINE);
        if (const platform::RegistryKey* key = hive.OpenKey(FApplication->RegistryKey() + qapmsg::SPluginsSubKey()))
            names = key->SubKeyNames();
    } catch (const std::exception& e) {
        // The machine hive cannot be read: no plug-in can be found, and the user is told why.
        CallAppErrorHandler(Format(qapmsg::SPluginsKeyUnreadable(), {MessageOf(e)}));
        return;
    }
    for (const QString& name : names) {
        QUuid classId;
        if (!ParseClassId(name, classId)) {
            CallAppErrorHandler(Format(qapmsg::SPluginNotLoaded(), {name, qapmsg::SPluginBadClassId()}));
            continue;
        }
        // The result is not needed: LoadPlugin has already reported a failure.
        LoadPlugin(classId);
    }
}

QString TQapPlugins::FindPluginLibrary(const QUuid& classId) const {
    // QDir takes an empty path as the current folder, so an unset folder must stop the search
    // here.
    if (FPluginDir.isEmpty())
        return QString();
    // Sorting by name settles duplicates: if a.dll and b.dll both declare the class, a.dll is
    // used.
    const QFileInfoList entries = QDir(FPluginDir).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!QLibrary::isLibrary(entry.fileName()))
            continue;
        const QJsonObject metaData = QPluginLoader(entry.absoluteFilePath()).metaData();
        if (metaData.value(QStringLiteral("IID")).toString() != QLatin1String(IQapPluginFactory_iid))
            continue;
        const QJsonArray classIds =
            metaData.value(QStringLiteral("MetaData")).toObject().value(QStringLiteral("ClassIds")).toArray();
        for (const QJsonValue& id : classIds)
            if (QUuid::fromString(id.toString()) == classId)
                return entry.absoluteFilePath();
    }
    return QString();
}

TIntfPtr<IInterface> TQapPlugins::CreatePluginObject(const QUuid& classId) const {
    const QString fileName = FindPluginLibrary(classId);
    if (fileName.isEmpty())
        RaiseError(Format(qapmsg::SPluginLibraryNotFound(), {QDir::toNativeSeparators(FPluginDir)}));
    // The library stays loaded to the end of the process: objects and code it handed out may be
    // referred to after the plug-in list has released them.
    QPluginLoader loader(fileName);
    if (!loader.load())
        RaiseError(Format(qapmsg::SPluginLibraryNotLoaded(), {fileName, loader.errorString()}));
    // The instance belongs to the loaded library and is not deleted here. A missing instance or
    // one of another type both come out as null.
    auto* factory = qobject_cast<IQapPluginFactory*>(loader.instance());
    if (factory == nullptr)
        RaiseError(Format(qapmsg::SPluginNotAFactory(), {fileName}));
    TIntfPtr<IInterface> object = factory->CreatePluginObject(classId);
    if (!object)
        RaiseError(Format(qapmsg::SPluginNotCreated(), {fileName}));
    return object;
}

bool TQapPlugins::LoadPlugin(const QUuid& classId) {
    const QString name = ClassIdText(classId);
    TIntfPtr<IQapApplicationPlugin> plugin;
    const bool loaded = Reported(qapmsg::SPluginNotLoaded(), name, [&] {
        TIntfPtr<IInterface> object = CreatePluginObject(classId);
        // Both interfaces are obtained before Add, so an object lacking either one fails while the
        // list is still untouched.
        TIntfPtr<IQapApplicationPlugin> candidate = IntfCast<IQapApplicationPlugin>(object.get());
        TIntfPtr<IObject> identity = IntfCast<IObject>(object.get());
        Add(identity.get());
        plugin = candidate;
    });
    if (!loaded)
        return false;
    // Init has its own report and its result is ignored: the plug-in is already listed, so the
    // answer stays true.
    Reported(qapmsg::SPluginInitFailed(), name, [&] { plugin->Init(FApplication); });
    return true;
}

void TQapPlugins::UnloadPlugins() {
    TIntfPtr<IIterator> iterator = CreateIterator();
    for (iterator->First(); !iterator->IsDone(); iterator->Next()) {
        TIntfPtr<IObject> item = iterator->CurrentItem();
        auto* plugin = dynamic_cast<IQapApplicationPlugin*>(item.get());
        const QString label = plugin ? PluginLabel(plugin) : QString();
        // The cast is made inside the step, so an entry that is no plug-in is reported with an
        // empty label instead of breaking the loop.
        Reported(qapmsg::SPluginDeinitFailed(), label, [&] { IntfCast<IQapApplicationPlugin>(item.get())->Deinit(); });
    }
    // Emptying waits until the loop is over, so the list still holds every plug-in while the
    // others run Deinit.
    Clear();
}
