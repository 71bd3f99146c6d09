/*
 * Offers the active culvert project to D-Bus clients as objects addressed by path. For a requested
 * path the service calls ResolveObject, which parses it, looks the ids up in the active project
 * and returns an adapter around the model object. The adapter's interface table declares its
 * members and their D-Bus types, and its Call, Get and Set pick the model call by name. Objects go
 * back to the client as paths from the same builders that ParseObjectPath reverses. Between Start
 * and Stop an event sink turns application events into signals.
 */
#include "automation/CulvertAutomation.h"

#include "automation/CulvertAutomationMessages.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertProject.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsCulvertVariants.h"
#include "culverts/model/CulvertsMessages.h"
#include "platform/automation/AutomationStart.h"
#include "qap/QapApplication.h"
#include "qfc/Exception.h"

#include <QCoreApplication>
#include <QDBusObjectPath>
#include <QDir>
#include <cmath>
#include <cstdio>
#include <limits>

using platform::AutomationInterface;
using platform::AutomationObject;

namespace culvertautomation {

namespace {

// Id128 writes 32 digits without braces or dashes, which fits a D-Bus path: its elements may hold
// only letters, digits and underscores.
QString IdText(const QUuid& id) {
    return id.toString(QUuid::Id128);
}

// Exactly 32 hexadecimal digits, the form IdText writes.
bool ParseId(QStringView text, QUuid* id) {
    if (text.size() != 32)
        return false;
    // The digits must be checked first, because fromHex skips characters that are not hexadecimal
    // and would yield a shorter array instead of failing. The id is written only on success.
    for (QChar c : text)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')))
            return false;
    *id = QUuid::fromRfc4122(QByteArray::fromHex(text.toLatin1()));
    return true;
}

// A number a client passes on: one that is not finite (NaN, an infinity) never reaches the model, which
// would keep it in the project; it is refused with the model's message for wrong data.
double FiniteArgument(const QVariant& value) {
    const double number = value.toDouble();
    if (!std::isfinite(number))
        throw Exception(culvertsmsg::BadData());
    return number;
}

// The same for a single-precision value, which a finite double beyond its range would not give.
float FiniteFloatArgument(const QVariant& value) {
    const double number = FiniteArgument(value);
    // For example 1e39 is finite as a double but lies above the float limit of about 3.4e38, so it
    // is refused before the conversion.
    if (std::fabs(number) > double(std::numeric_limits<float>::max()))
        throw Exception(culvertsmsg::BadData());
    return float(number);
}

// The file a client asks the project to be saved into: only an absolute path names the same file for
// the client and for the program.
QString AbsoluteFileName(const QVariant& value) {
    // A relative name would be resolved against the working directory of this process, which the
    // client does not know.
    const QString fileName = value.toString();
    if (!QDir::isAbsolutePath(fileName))
        throw Exception(automationmsg::RelativeFileName(fileName));
    return fileName;
}

// The wrapper type makes the value travel as an object path ("o"); a plain QString would go out as
// a string ("s") and contradict the interface tables.
QVariant PathValue(const QString& path) {
    return QVariant::fromValue(QDBusObjectPath(path));
}

// D-Bus has no null object path, so the absence of an object is told with NonePath.
QString PathOf(ICulvert* culvert) {
    return culvert ? CulvertPath(culvert->ObjectId()) : NonePath;
}

// The path of a variant contains the id of its culvert, so a variant that belongs to no culvert
// has no path of its own either.
QString PathOf(ICulvertVariant* variant) {
    if (!variant)
        return NonePath;
    const TIntfPtr<ICulvert> culvert = variant->GetCulvert();
    return culvert ? VariantPath(culvert->ObjectId(), variant->ObjectId()) : NonePath;
}

QString Intf(const char* name) {
    return InterfacePrefix + QLatin1String(name);
}

// The tables use D-Bus type letters: "o" object path, "s" string, "b" boolean, "i" 32-bit integer,
// "d" double. The flag after a property's type tells whether it can be written. Names and argument
// order here must match the adapter below: its last branch takes whatever name was not tested
// before, so a new member needs a branch of its own there.
const AutomationInterface& ApplicationInterface() {
    static const AutomationInterface intf{
        Intf("IVeltaCulvertApplication"),
        {
            {"ExecuteCulvertVariantPropsWizardAsync",
             {{"CulvertVariant", "o"}, {"ProjectFileName", "s"}},
             {}},
            {"Quit", {}, {}},
            {"SaveAs", {{"FileName", "s"}}, {{"Result", "b"}}},
        },
        {{"Visible", "b", true}, {"ActiveProject", "o", false}},
        {{"ActiveProjectChanged", {}}, {"ActiveWindowChanged", {}}},
    };
    return intf;
}

// Only Name and Comments are writable, and the project adapter's Set handles just these two. Of
// the two methods only SaveAs takes an argument.
const AutomationInterface& ProjectInterface() {
    static const AutomationInterface intf{
        Intf("ICulvertProject"),
        {{"Save", {}, {}}, {"SaveAs", {{"FileName", "s"}}, {}}},
        {
            {"Application", "o", false},
            {"Parent", "o", false},
            {"Code", "s", false},
            {"Path", "s", false},
            {"Name", "s", true},
            {"Comments", "s", true},
            {"CreatedBy", "s", false},
            {"CreationTime", "s", false},
            {"LastOpenedBy", "s", false},
            {"LastOpenTime", "s", false},
            {"LastModifiedBy", "s", false},
            {"LastModificationTime", "s", false},
            {"Attrs", "i", false},
            {"Culverts", "o", false},
        },
        {},
    };
    return intf;
}

const AutomationInterface& CulvertsInterface() {
    static const AutomationInterface intf{
        Intf("ICulverts"),
        {{"Item", {{"Index", "i"}}, {{"Culvert", "o"}}}, {"Add", {}, {{"Culvert", "o"}}}},
        {{"Parent", "o", false}, {"Count", "i", false}},
        {},
    };
    return intf;
}

// "(ddi)" is a structure of two doubles and an integer, the shape PointValue builds. Angle is
// declared "d" because D-Bus has no single-precision type, while the model takes a float; the
// adapter narrows it with FiniteFloatArgument.
const AutomationInterface& CulvertInterface() {
    static const AutomationInterface intf{
        Intf("ICulvert"),
        {
            {"AddEgSectionPoint", {{"X", "d"}, {"Y", "d"}, {"Code", "i"}}, {}},
            {"AddFgSectionPoint", {{"X", "d"}, {"Y", "d"}, {"Code", "i"}}, {}},
            {"ClearEgSection", {}, {}},
            {"ClearFgSection", {}, {}},
            {"Eg", {{"Index", "i"}}, {{"Point", "(ddi)"}}},
            {"Fg", {{"Index", "i"}}, {{"Point", "(ddi)"}}},
        },
        {
            {"Angle", "d", true},
            {"Name", "s", true},
            {"Comments", "s", true},
            {"Station", "s", true},
            {"EgCount", "i", false},
            {"FgCount", "i", false},
            {"Variants", "o", false},
            {"SelectedCulvertVariant", "o", true},
        },
        {},
    };
    return intf;
}

// Add is where a client chooses the design status; on the variant itself that property is
// read-only.
const AutomationInterface& VariantsInterface() {
    static const AutomationInterface intf{
        Intf("ICulvertVariants"),
        {{"Item", {{"Index", "i"}}, {{"CulvertVariant", "o"}}},
         {"Add", {{"DesignStatus", "i"}}, {{"CulvertVariant", "o"}}}},
        {{"Parent", "o", false}, {"Count", "i", false}},
        {},
    };
    return intf;
}

// A variant offers properties only, so its adapter's Call has nothing to choose from.
const AutomationInterface& VariantInterface() {
    static const AutomationInterface intf{
        Intf("ICulvertVariant"),
        {},
        {
            {"Name", "s", true},
            {"Comments", "s", true},
            {"HoleCount", "i", true},
            {"HoleHeight", "d", true},
            {"Channel", "d", true},
            {"DesignStatus", "i", false},
            {"Culvert", "o", false},
        },
        {},
    };
    return intf;
}

// Null when no project is active or when the active one is not a culvert project; FindCulvert and
// ResolveObject both accept that. The result carries no reference of its own and is valid only as
// long as the project is kept alive elsewhere.
TCulvertProject* ActiveCulvertProject(IVeltaCulvertApplication& application) {
    return dynamic_cast<TCulvertProject*>(application.ActiveProject().get());
}

// The culvert of Id in Project, searched from the last.
TCulvert& FindCulvert(TCulvertProject* project, const QUuid& id) {
    // Having no project ends in the same "culvert not found" error as an unknown id, so callers
    // need no test of their own.
    if (project) {
        const TCulverts& culverts = project->GetCulverts();
        for (int32_t i = culverts.GetCount() - 1; i >= 0; --i)
            if (culverts.GetCulvert(i)->ObjectId() == id)
                return *culverts.GetCulvert(i);
    }
    throw Exception(automationmsg::CulvertNotFound());
}

// Returns null instead of throwing, because the callers differ: FindCulvertVariant turns it into
// an error, while setting the selected variant hands the null on to the model.
TCulvertVariant* FindVariantIn(const TCulvert& culvert, const QUuid& id) {
    const TCulvertVariants& variants = culvert.GetVariants();
    for (int32_t i = variants.GetCount() - 1; i >= 0; --i)
        if (variants.GetVariant(i)->ObjectId() == id)
            return variants.GetVariant(i);
    return nullptr;
}

// Adapter for the application. Like the other adapters it holds a plain reference and owns
// nothing, so it must not outlive the object it wraps.
class TApplicationObject : public AutomationObject {
public:
    explicit TApplicationObject(IVeltaCulvertApplication& application) : FApplication(application) {}
    const AutomationInterface& Interface() const override { return ApplicationInterface(); }
    QVariantList Call(const QString& method, const QVariantList& args) override {
        if (method == QLatin1String("ExecuteCulvertVariantPropsWizardAsync")) {
            const QString path = args.at(0).value<QDBusObjectPath>().path();
            const TObjectPath variant = ParseObjectPath(path);
            // Only a path of this kind fills both ids; with another kind the second would be
            // empty. The message repeats the path as the client sent it.
            if (variant.Kind != TObjectPath::Variant)
                throw Exception(automationmsg::NotAVariant(path));
            FApplication.ExecuteCulvertVariantPropsWizardAsync(variant.First, variant.Second,
                                                               args.at(1).toString());
            return {};
        }
        if (method == QLatin1String("Quit")) {
            FApplication.Quit();
            return {};
        }
        // SaveAs is the one method left and the one with a result; the list's single value is the
        // "b" declared in the table.
        return {FApplication.SaveAs(AbsoluteFileName(args.at(0)))};
    }
    QVariant Get(const QString& property) override {
        if (property == QLatin1String("Visible"))
            return FApplication.GetVisible();
        // What remains after Visible is ActiveProject. The local pointer keeps the project
        // referenced while its id is read.
        const TIntfPtr<IVeltaProject> project = FApplication.ActiveProject();
        return PathValue(project ? ProjectPath(project->ObjectId()) : NonePath);
    }
    // The name can be ignored, as Visible is the only writable property in the table.
    void Set(const QString&, const QVariant& value) override { FApplication.SetVisible(value.toBool()); }

private:
    IVeltaCulvertApplication& FApplication;
};

// Adapter for the active project. ResolveObject creates it only after the id in the path has
// matched that project.
class TProjectObject : public AutomationObject {
public:
    explicit TProjectObject(TCulvertProject& project) : FProject(project) {}
    const AutomationInterface& Interface() const override { return ProjectInterface(); }
    QVariantList Call(const QString& method, const QVariantList& args) override {
        // The path check runs before the model is called, so a relative name leaves the project
        // unsaved and reaches the client as an error.
        if (method == QLatin1String("Save"))
            FProject.Save();
        else
            FProject.SaveAs(AbsoluteFileName(args.at(0)));
        return {};
    }
    QVariant Get(const QString& p) override {
        // The project sits directly under the application, so both properties give the same path.
        if (p == QLatin1String("Application") || p == QLatin1String("Parent"))
            return PathValue(ApplicationPath());
        if (p == QLatin1String("Code"))
            return FProject.Code();
        if (p == QLatin1String("Path"))
            return FProject.Path();
        if (p == QLatin1String("Name"))
            return FProject.Name();
        if (p == QLatin1String("Comments"))
            return FProject.Comments();
        if (p == QLatin1String("CreatedBy"))
            return FProject.CreatedBy();
        if (p == QLatin1String("CreationTime"))
            return FProject.CreationTime();
        if (p == QLatin1String("LastOpenedBy"))
            return FProject.LastOpenedBy();
        if (p == QLatin1String("LastOpenTime"))
            return FProject.LastOpenTime();
        if (p == QLatin1String("LastModifiedBy"))
            return FProject.LastModifiedBy();
        if (p == QLatin1String("LastModificationTime"))
            return FProject.LastModificationTime();
        if (p == QLatin1String("Attrs"))
            return FProject.Attrs();
        // The one name left is Culverts. The collection has no id of its own and is addressed
        // through the project's.
        return PathValue(CulvertsPath(FProject.ObjectId()));
    }
    void Set(const QString& p, const QVariant& value) override {
        if (p == QLatin1String("Name"))
            FProject.SetName(value.toString());
        else
            FProject.SetComments(value.toString());
    }

private:
    TCulvertProject& FProject;
};

// Adapter for the project's culvert collection. It keeps the project and asks it for the
// collection at each call.
class TCulvertsObject : public AutomationObject {
public:
    explicit TCulvertsObject(TCulvertProject& project) : FProject(project) {}
    const AutomationInterface& Interface() const override { return CulvertsInterface(); }
    QVariantList Call(const QString& method, const QVariantList& args) override {
        TCulverts& culverts = FProject.GetCulverts();
        // The index is passed on as it came, and the model decides what an index out of range
        // does. A null result would go out as NonePath.
        if (method == QLatin1String("Item"))
            return {PathValue(PathOf(culverts.Item(args.at(0).toInt()).get()))};
        // Add answers with the path of the new culvert, which the client can use for its next
        // calls.
        return {PathValue(PathOf(culverts.Add().get()))};
    }
    QVariant Get(const QString& p) override {
        if (p == QLatin1String("Parent"))
            return PathValue(ProjectPath(FProject.ObjectId()));
        return FProject.GetCulverts().Count();
    }
    // Both properties of the collection are read-only, so there is nothing to set.
    void Set(const QString&, const QVariant&) override {}

private:
    TCulvertProject& FProject;
};

// The field order has to match "(ddi)" in the culvert's interface table: X, Y, then the integer
// code.
QVariant PointValue(const SectionPoint& point) {
    return platform::AutomationStruct({point.X, point.Y, point.Code});
}

// Adapter for one culvert: its section points, its properties and its choice of variant.
class TCulvertObject : public AutomationObject {
public:
    explicit TCulvertObject(TCulvert& culvert) : FCulvert(culvert) {}
    const AutomationInterface& Interface() const override { return CulvertInterface(); }
    QVariantList Call(const QString& m, const QVariantList& args) override {
        // Both coordinates are checked before the model call is made, so a NaN in either one adds
        // no point at all. Eg and Fg return from within the chain.
        if (m == QLatin1String("AddEgSectionPoint"))
            FCulvert.AddEgSectionPoint(FiniteArgument(args.at(0)), FiniteArgument(args.at(1)),
                                       args.at(2).toInt());
        else if (m == QLatin1String("AddFgSectionPoint"))
            FCulvert.AddFgSectionPoint(FiniteArgument(args.at(0)), FiniteArgument(args.at(1)),
                                       args.at(2).toInt());
        else if (m == QLatin1String("ClearEgSection"))
            FCulvert.ClearEgSection();
        else if (m == QLatin1String("ClearFgSection"))
            FCulvert.ClearFgSection();
        else if (m == QLatin1String("Eg"))
            return {PointValue(FCulvert.Eg(args.at(0).toInt()))};
        else
            return {PointValue(FCulvert.Fg(args.at(0).toInt()))};
        // Reached after adding or clearing, the methods declared without a result.
        return {};
    }
    QVariant Get(const QString& p) override {
        // Widened from float to match the declared "d".
        if (p == QLatin1String("Angle"))
            return double(FCulvert.GetAngle());
        if (p == QLatin1String("Name"))
            return FCulvert.GetName();
        if (p == QLatin1String("Comments"))
            return FCulvert.GetComments();
        if (p == QLatin1String("Station"))
            return FCulvert.GetStation();
        if (p == QLatin1String("EgCount"))
            return FCulvert.EgCount();
        if (p == QLatin1String("FgCount"))
            return FCulvert.FgCount();
        if (p == QLatin1String("Variants"))
            return PathValue(VariantsPath(FCulvert.ObjectId()));
        // Gives NonePath when no variant is selected.
        return PathValue(PathOf(FCulvert.GetSelectedCulvertVariant().get()));
    }
    void Set(const QString& p, const QVariant& value) override {
        if (p == QLatin1String("Angle"))
            FCulvert.PutAngle(FiniteFloatArgument(value));
        else if (p == QLatin1String("Name"))
            FCulvert.PutName(value.toString());
        else if (p == QLatin1String("Comments"))
            FCulvert.PutComments(value.toString());
        else if (p == QLatin1String("Station"))
            FCulvert.PutStation(value.toString());
        else {
            // The culvert compares the object with its variants by identity; a path that names none of
            // them gives it none, which it refuses with its own message.
            const TObjectPath path = ParseObjectPath(value.value<QDBusObjectPath>().path());
            // The culvert id in the path is compared first, so a variant of another culvert counts
            // as none. For culvert A, the path ".../Culvert/B/Variant/V" gives null even if B does
            // hold V.
            TCulvertVariant* variant = path.Kind == TObjectPath::Variant && path.First == FCulvert.ObjectId()
                                           ? FindVariantIn(FCulvert, path.Second)
                                           : nullptr;
            FCulvert.PutSelectedCulvertVariant(variant);
        }
    }

private:
    TCulvert& FCulvert;
};

// Adapter for the variants of one culvert, reached through the culvert's id since the collection
// has none of its own.
class TVariantsObject : public AutomationObject {
public:
    explicit TVariantsObject(TCulvert& culvert) : FCulvert(culvert) {}
    const AutomationInterface& Interface() const override { return VariantsInterface(); }
    QVariantList Call(const QString& method, const QVariantList& args) override {
        TCulvertVariants& variants = FCulvert.GetVariants();
        if (method == QLatin1String("Item"))
            return {PathValue(PathOf(variants.Item(args.at(0).toInt()).get()))};
        // The design status goes to the model as the integer the client sent; the answer is the
        // path of the new variant.
        return {PathValue(PathOf(variants.Add(args.at(0).toInt()).get()))};
    }
    QVariant Get(const QString& p) override {
        if (p == QLatin1String("Parent"))
            return PathValue(CulvertPath(FCulvert.ObjectId()));
        return FCulvert.GetVariants().Count();
    }
    void Set(const QString&, const QVariant&) override {}

private:
    TCulvert& FCulvert;
};

// Adapter for one variant. Get and Set end in a branch without a test, which serves Culvert when
// reading and Channel when writing.
class TVariantObject : public AutomationObject {
public:
    explicit TVariantObject(TCulvertVariant& variant) : FVariant(variant) {}
    const AutomationInterface& Interface() const override { return VariantInterface(); }
    QVariantList Call(const QString&, const QVariantList&) override { return {}; }
    QVariant Get(const QString& p) override {
        if (p == QLatin1String("Name"))
            return FVariant.GetName();
        if (p == QLatin1String("Comments"))
            return FVariant.GetComments();
        if (p == QLatin1String("HoleCount"))
            return FVariant.GetHoleCount();
        if (p == QLatin1String("HoleHeight"))
            return FVariant.GetHoleHeight();
        if (p == QLatin1String("Channel"))
            return FVariant.GetChannel();
        if (p == QLatin1String("DesignStatus"))
            return FVariant.GetDesignStatus();
        return PathValue(PathOf(FVariant.GetCulvert().get()));
    }
    void Set(const QString& p, const QVariant& value) override {
        // The two lengths pass through FiniteArgument, so a NaN or an infinity throws before the
        // model is touched. The hole count is an integer and needs no such check.
        if (p == QLatin1String("Name"))
            FVariant.PutName(value.toString());
        else if (p == QLatin1String("Comments"))
            FVariant.PutComments(value.toString());
        else if (p == QLatin1String("HoleCount"))
            FVariant.PutHoleCount(value.toInt());
        else if (p == QLatin1String("HoleHeight"))
            FVariant.PutHoleHeight(FiniteArgument(value));
        else
            FVariant.PutChannel(FiniteArgument(value));
    }

private:
    TCulvertVariant& FVariant;
};

} // namespace

// This and the builders below define the addresses that clients keep and send back. A change in
// one of them needs the same change in ParseObjectPath, or the paths handed out will no longer
// resolve.
QString ApplicationPath() {
    return RootPath + QStringLiteral("/Application");
}
QString ProjectPath(const QUuid& projectId) {
    return RootPath + QStringLiteral("/Project/") + IdText(projectId);
}
QString CulvertsPath(const QUuid& projectId) {
    return ProjectPath(projectId) + QStringLiteral("/Culverts");
}
// Culverts stand directly under the root path, without the project's id; resolving one therefore
// searches whichever project is active.
QString CulvertPath(const QUuid& culvertId) {
    return RootPath + QStringLiteral("/Culvert/") + IdText(culvertId);
}
QString VariantsPath(const QUuid& culvertId) {
    return CulvertPath(culvertId) + QStringLiteral("/Variants");
}
// With culvert A and variant V the result is the root path followed by "/Culvert/A/Variant/V",
// both ids in the 32-digit form. The singular "Variant" sets it apart from the collection's
// "/Variants".
QString VariantPath(const QUuid& culvertId, const QUuid& variantId) {
    return CulvertPath(culvertId) + QStringLiteral("/Variant/") + IdText(variantId);
}

// Splits a path into its kind and ids without looking at the model. A path that fits no known form
// gives Invalid; a well-formed one may still name an object that does not exist.
TObjectPath ParseObjectPath(const QString& path) {
    TObjectPath result;
    // The slash is part of the test, so neither the bare root path nor a longer name that merely
    // begins with it gets through.
    if (!path.startsWith(RootPath + u'/'))
        return result;
    // For "/Culvert/A/Variants" after the root this gives the parts "Culvert", "A" and "Variants".
    // A trailing slash adds an empty part, which matches no form and makes the path invalid. The
    // views point into path and copy nothing.
    const QList<QStringView> parts = QStringView(path).mid(RootPath.size() + 1).split(u'/');
    // Does no range check: the number of parts has to be tested before an index is used, as the
    // conditions below do.
    auto is = [&](qsizetype index, const char* name) { return parts.at(index) == QLatin1String(name); };
    if (parts.size() == 1 && is(0, "Application")) {
        result.Kind = TObjectPath::Application;
    } else if (parts.size() >= 2 && (is(0, "Project") || is(0, "Culvert")) &&
               ParseId(parts.at(1), &result.First)) {
        // Two parts name the object itself, three its collection, and four are accepted only for a
        // variant under a culvert.
        const bool project = is(0, "Project");
        if (parts.size() == 2)
            result.Kind = project ? TObjectPath::Project : TObjectPath::Culvert;
        else if (parts.size() == 3 && is(2, project ? "Culverts" : "Variants"))
            result.Kind = project ? TObjectPath::Culverts : TObjectPath::Variants;
        else if (!project && parts.size() == 4 && is(2, "Variant") && ParseId(parts.at(3), &result.Second))
            result.Kind = TObjectPath::Variant;
    }
    // An id may have been read before the rest failed, as in "/Project/P/Variants", where First is
    // already set. Starting over makes sure that an invalid result carries no ids.
    if (result.Kind == TObjectPath::Invalid)
        result = TObjectPath();
    return result;
}

// Throws rather than returning null, with different messages for an unknown culvert and for a
// culvert that lacks the variant.
TCulvertVariant& FindCulvertVariant(TCulvertProject* project, const QUuid& culvertId,
                                    const QUuid& variantId) {
    TCulvertVariant* variant = FindVariantIn(FindCulvert(project, culvertId), variantId);
    if (!variant)
        throw Exception(culvertsmsg::VariantNotFound());
    return *variant;
}

// Has two ways to fail: null for a malformed path or a project that is not the active one, and an
// exception for a culvert or variant that cannot be found. The adapter is made anew for each call
// and wraps what the active project holds at that moment.
std::unique_ptr<AutomationObject> ResolveObject(IVeltaCulvertApplication& application, const QString& path) {
    const TObjectPath parsed = ParseObjectPath(path);
    switch (parsed.Kind) {
    case TObjectPath::Invalid:
        return nullptr;
    case TObjectPath::Application:
        return std::make_unique<TApplicationObject>(application);
    case TObjectPath::Project:
    case TObjectPath::Culverts: {
        TCulvertProject* project = ActiveCulvertProject(application);
        // Once another project becomes active, paths with the former project's id stop resolving
        // here.
        if (!project || project->ObjectId() != parsed.First)
            return nullptr;
        if (parsed.Kind == TObjectPath::Project)
            return std::make_unique<TProjectObject>(*project);
        return std::make_unique<TCulvertsObject>(*project);
    }
    case TObjectPath::Culvert:
        return std::make_unique<TCulvertObject>(FindCulvert(ActiveCulvertProject(application), parsed.First));
    case TObjectPath::Variants:
        return std::make_unique<TVariantsObject>(
            FindCulvert(ActiveCulvertProject(application), parsed.First));
    case TObjectPath::Variant:
        return std::make_unique<TVariantObject>(
            FindCulvertVariant(ActiveCulvertProject(application), parsed.First, parsed.Second));
    }
    // Reached only with a kind outside the cases above.
    return nullptr;
}

// Records this executable under the bus name, or removes the record. The result suits a process
// exit code: 0 on success, 1 after a failure whose message went to stderr.
int RegisterServer(bool registering) {
    try {
        if (registering)
            platform::RegisterAutomationServer(BusName, QCoreApplication::applicationFilePath());
        else
            platform::UnregisterAutomationServer(BusName);
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(e.Message()));
        return 1;
    }
    return 0;
}

// ------------------------------------------------------------------------------------------- server

// Hears the application's events and sends them on as signals; the server lets it go before the
// application's connection points end.
class TCulvertAutomationServer::TEventSink : public TInternalAutoIntfObject,
                                             public virtual IQapApplicationEvents,
                                             public virtual IVeltaApplicationEvents {
public:
    explicit TEventSink(platform::AutomationService& service)
        : TInternalAutoIntfObject(true), FService(&service) {}
    // Whoever still holds a reference to the sink may go on calling it after the service is gone;
    // with the pointer cleared, such events are dropped.
    void Detach() { FService = nullptr; }
    void ActiveWindowChanged() override { Send(QStringLiteral("ActiveWindowChanged")); }
    void ActiveProjectChanged() override { Send(QStringLiteral("ActiveProjectChanged")); }

private:
    void Send(const QString& name) {
        // Both signals leave from the application object's path under its interface name, and
        // carry no arguments; clients read the new state through the properties.
        if (FService)
            FService->EmitSignal(ApplicationPath(), ApplicationInterface().name, name, {});
    }
    // Not owned; null after Detach.
    platform::AutomationService* FService;
};

// Only prepares the service; nothing is on the bus before Start. The resolver captures application
// by reference, so the application must outlive this server.
TCulvertAutomationServer::TCulvertAutomationServer(IVeltaCulvertApplication& application)
    : FApplication(application), FService(std::make_unique<platform::AutomationService>(
                                     BusName, RootPath, ErrorName, [&application](const QString& path) {
                                         return ResolveObject(application, path);
                                     })) {
    // A client browsing from "/" finds the application object under the root path.
    FService->SetChildNodes([](const QString& path) {
        return path == RootPath ? QStringList{QStringLiteral("Application")} : QStringList();
    });
}

TCulvertAutomationServer::~TCulvertAutomationServer() {
    // Harmless after an explicit Stop as far as the events go: the connection list is then empty
    // and the sink is null.
    Stop();
}

bool TCulvertAutomationServer::Start(QString* error) {
    return Start(QDBusConnection::sessionBus(), error);
}

bool TCulvertAutomationServer::Start(const QDBusConnection& connection, QString* error) {
    // The service comes first: if it fails, no sink exists and nothing is connected to the
    // application, so there is nothing to undo.
    if (!FService->Start(connection, error))
        return false;
    FSink = TIntfPtr<TEventSink>(new TEventSink(*FService));
    // An application without connection points, or without one of the two, is still served; it
    // just sends fewer signals or none. The cookies from Advise are kept with their points, since
    // Unadvise needs them.
    if (auto* container = dynamic_cast<IConnectionPointContainer*>(&FApplication))
        for (const QUuid& iid : {IID_IQapApplicationEvents, IID_IVeltaApplicationEvents})
            if (IConnectionPoint* point = container->FindConnectionPoint(iid))
                FConnections.emplace_back(point, point->Advise(FSink.get()));
    return true;
}

void TCulvertAutomationServer::Stop() {
    // The order matters: first the application stops calling the sink, then the sink forgets the
    // service, and only then does the service stop. An event raised meanwhile cannot reach a
    // stopped service.
    for (const auto& [point, cookie] : FConnections)
        point->Unadvise(cookie);
    FConnections.clear();
    if (FSink) {
        FSink->Detach();
        FSink.reset();
    }
    FService->Stop();
}

} // namespace culvertautomation
