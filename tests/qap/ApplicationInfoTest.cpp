/*
 * Checks how version resources turn into application information and how a host exposes the
 * information of its plug-ins. Resource builds a filled version resource and ExpectTexts compares
 * the text getters in one go. The first tests hand TQapApplicationInfo a resource, std::nullopt or
 * no second argument, and compare what comes out. The host tests fill the plug-in list of a
 * TTestHost and read it back through the list objects that Modules returns.
 */
#include "qap/QapApplication.h"
#include "qap/QapHostApplicationInfo.h"
#include "qfc/IObjectList.h"
#include "qfc/QfcConsts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// Gives the text fields values that differ from one another, so a getter that reads the wrong
// field shows up in ExpectTexts. The product version stays "2.1" whatever numbers are passed in.
TQapVersionResource Resource(uint16_t major, uint16_t minor, uint16_t release, uint16_t build) {
    TQapVersionResource r;
    r.SetFileVersion(major, minor, release, build);
    r.Comments = "Заметки";
    r.CompanyName = "Kestronix";
    r.FileDescription = "Проектирование водопропускных труб";
    r.LegalCopyright = "(c) Kestronix";
    r.LegalTrademarks = "Velta";
    r.ProductName = "Velta Culvert";
    r.ProductVersion = "2.1";
    return r;
}

// Expected texts must come in the order of the list built here. Comparing whole lists makes a
// failure print all the texts at once.
void ExpectTexts(const IQapApplicationInfo& info, const QStringList& expected) {
    const QStringList actual{info.Name(),        info.CompanyName(), info.Copyright(), info.Description(),
                             info.LegalTrademarks(), info.ProductName(), info.ProductVersion(), info.Comments(),
                             info.ReleaseName()};
    EXPECT_EQ(actual, expected);
}

} // namespace

TEST(ApplicationInfo, FileVersionSplitsIntoFourNumbersAndTheTextsAreTakenOver) {
    TIntfPtr<IQapApplicationInfo> info(new TQapApplicationInfo(true, Resource(2, 1, 0, 37)));
    EXPECT_EQ(info->MajorVersion(), 2);
    EXPECT_EQ(info->MinorVersion(), 1);
    EXPECT_EQ(info->Release(), 0);
    EXPECT_EQ(info->Build(), 37);
    // Name is the product name; the file description is not taken over.
    ExpectTexts(*info, {"Velta Culvert", "Kestronix", "(c) Kestronix", "", "Velta", "Velta Culvert", "2.1",
                        QStringLiteral("Заметки"), QStringLiteral("сетевая")});
    EXPECT_EQ(info->Icon(), QVariant(int32_t(1)));

    // The numbers are unsigned 16-bit halves.
    TIntfPtr<IQapApplicationInfo> high(new TQapApplicationInfo(true, Resource(65535, 32768, 1, 65534)));
    // Sign-extended 16-bit halves would give -1 for 65535 and -32768 for 32768.
    EXPECT_EQ(high->MajorVersion(), 65535);
    EXPECT_EQ(high->MinorVersion(), 32768);
    EXPECT_EQ(high->Release(), 1);
    EXPECT_EQ(high->Build(), 65534);
}

TEST(ApplicationInfo, WithoutVersionInformationOnlyTheReleaseNameAndIconAreSet) {
    TIntfPtr<IQapApplicationInfo> info(new TQapApplicationInfo(true, std::nullopt));
    ExpectTexts(*info, {"", "", "", "", "", "", "", "", QStringLiteral("сетевая")});
    // The bitwise OR is 0 only if each of the four numbers is 0.
    EXPECT_EQ(info->MajorVersion() | info->MinorVersion() | info->Release() | info->Build(), 0);
    // The type is checked on its own because QVariant can convert between number types, so a
    // matching value alone does not prove that an int is stored.
    EXPECT_EQ(info->Icon().typeId(), QMetaType::Int);
    EXPECT_EQ(info->Icon().toInt(), 1);
}

TEST(ApplicationInfo, ThisProgramsInformationComesFromTheProjectVersion) {
    // Leaving out the second argument differs from passing std::nullopt: here the program's own
    // version data is used, whose trademarks and comments are empty.
    TIntfPtr<IQapApplicationInfo> info(new TQapApplicationInfo(true));
    EXPECT_EQ(info->MajorVersion(), 3);
    EXPECT_EQ(info->MinorVersion(), 1);
    EXPECT_EQ(info->Release(), 0);
    EXPECT_EQ(info->Build(), 1);
    ExpectTexts(*info, {"Velta Culvert", "Kestronix", "(c) Kestronix", "", "", "Velta Culvert", "3.1", "",
                        QStringLiteral("сетевая")});
}

// --- Host information and its list of modules

namespace {

// Only PluginInfo carries data. A null FInfo is allowed and stands for a plug-in that offers no
// information.
class TTestPlugin : public TQfcObject, public virtual IQapApplicationPlugin {
public:
    explicit TTestPlugin(TIntfPtr<IQapApplicationInfo> info) : TQfcObject(true), FInfo(std::move(info)) {}
    QUuid PluginId() const override { return {}; }
    QString PluginName() const override { return {}; }
    TIntfPtr<IQapApplicationInfo> PluginInfo() const override { return FInfo; }
    void Init(IQapApplication*) override {}
    void Deinit() override {}

private:
    TIntfPtr<IQapApplicationInfo> FInfo;
};

class TTestHost : public IQapPluginHost {
public:
    // Hands out a plain pointer that FPlugins still owns, so the host has to outlive whoever uses
    // the list.
    IList* PluginList() const override { return FPlugins.get(); }
    TIntfPtr<TIObjectList> FPlugins{new TIObjectList(true)};
};

} // namespace

TEST(HostApplicationInfo, ModulesIsALiveViewOfThePluginList) {
    // Declared first, so it is destroyed after the information object that was given its address.
    TTestHost host;
    TIntfPtr<IQapHostApplicationInfo> info(new TQapHostApplicationInfo(true, &host, Resource(2, 1, 0, 37)));
    EXPECT_EQ(info->Build(), 37);
    TIntfPtr<IQapApplicationInfoList> first = info->Modules();
    TIntfPtr<IQapApplicationInfoList> second = info->Modules();
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->Count(), 0);

    TIntfPtr<IQapApplicationInfo> pluginInfo(new TQapApplicationInfo(true, Resource(1, 2, 3, 4)));
    // The temporary pointer lets go at the end of the statement; from then on the list has to keep
    // the plug-in alive.
    host.FPlugins->Add(TIntfPtr<IObject>(new TTestPlugin(pluginInfo)).get());
    host.FPlugins->Add(TIntfPtr<IObject>(new TTestPlugin(nullptr)).get());
    EXPECT_EQ(first->Count(), 2);
    EXPECT_EQ(second->Count(), 2);
    // The very object held by the plug-in comes back, not a copy.
    EXPECT_EQ(first->Item(0).get(), pluginInfo.get());
    EXPECT_FALSE(first->Item(1)); // a plug-in without information
    EXPECT_EQ(ErrorOf([&] { first->Item(2); }), "List index out of bounds (2)");

    // An entry that is not a plug-in.
    host.FPlugins->Add(TIntfPtr<IObject>(new TQfcObject(true)).get());
    // Index 2 was out of bounds above. With a third entry it is in range, so the failure now comes
    // from the entry's type.
    EXPECT_EQ(ErrorOf([&] { second->Item(2); }), "Interface not supported");
}

TEST(HostApplicationInfo, AHostIsRequired) {
    // The constructor itself raises the failure, and the whole message is compared, including the
    // unit name and number in it.
    EXPECT_EQ(ErrorOf([] { TIntfPtr<IQapHostApplicationInfo> info(new TQapHostApplicationInfo(true, nullptr)); }),
              "Assertion failure (Libs\\Qap\\QapHostApplicationInfo, line 35)");
    EXPECT_EQ(ErrorOf([] { TIntfPtr<IQapApplicationInfoList> list(new TQapHostApplicationInfoModules(nullptr)); }),
              "Assertion failure (Libs\\Qap\\QapHostApplicationInfoModules, line 35)");
}
