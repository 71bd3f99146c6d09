/*
 * Checks how a family application resolves its named folders, the user's data folder, the project
 * and view defaults, and the DXF elevation flag and default font. Most tests create an application
 * with a made-up program path, write values into its settings trees or call the setters, then
 * compare what the environment objects and the free functions return. Accessors such as GetHatsDir
 * answer for the current application object, so the order of creating, storing, freeing and
 * creating again matters. TMPDIR, HOME and the font manager belong to the whole process, and the
 * code that changes them here puts them back.
 */
#include "VeltaTestSupport.h"

#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/FontManager.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapUtils.h"

#include "support/TestSupport.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using testsupport::ErrorOf;

namespace {

// ErrorOf results are compared with these whole texts, so a reworded message fails the tests. This
// one, "unknown system environment folder", is expected from reading a folder; the next, "changing
// this folder is not allowed", from setting one.
const char* const UnknownDir = "Неизвестная папка системного окружения";
const char* const NotChangeable = "Изменение указанной папки системного окружения не допускается";

// Points TMPDIR at a folder inside the test's own directory, so that the "Temp" folder has a value
// the tests can predict.
class Environment : public VeltaEnvironment {
protected:
    void SetUp() override {
        VeltaEnvironment::SetUp();
        // qgetenv gives an empty array both for an unset variable and for an empty one. Asking
        // first keeps the two apart, and TearDown depends on that.
        if (qEnvironmentVariableIsSet("TMPDIR"))
            FSavedTmpDir = qgetenv("TMPDIR");
        // The folder has to exist before a test computes its expected value, because
        // QDir::canonicalPath returns an empty string for a missing folder.
        ASSERT_TRUE(QDir().mkpath(FDir.filePath("tmp")));
        // The trailing "/" is deliberate input: the expected "Temp" folder has none, so the lookup
        // must drop it.
        qputenv("TMPDIR", QFile::encodeName(FDir.filePath("tmp") + "/"));
    }
    void TearDown() override {
        // A variable that was unset before is unset again, not left behind as an empty string.
        if (FSavedTmpDir)
            qputenv("TMPDIR", *FSavedTmpDir);
        else
            qunsetenv("TMPDIR");
        VeltaEnvironment::TearDown();
    }

    // Stores a folder override as a string value of "Environment\Directories" in a settings tree.
    static void Override(const TIntfPtr<IQapSettings>& settings, const QString& name, const QString& dir) {
        // The tests write several overrides through this path and expect the earlier ones to stay,
        // so CreateSubKey must open a key that is already there.
        TIntfPtr<IQapSettingsKey> key = settings->RootKey()->CreateSubKey("Environment\\Directories");
        // Writing straight into the tree bypasses the name check of SetEnvironmentDir, so names it
        // refuses, such as "Custom" or "Temp", can be stored too.
        dynamic_cast<IQapSettingsKeyEx*>(key.get())->SetStringValue(name, dir);
    }

    // Holds no value when TMPDIR was not set before the test.
    std::optional<QByteArray> FSavedTmpDir;
};

} // namespace

TEST(BaseDir, IsTheParentOfTheProgramsFolder) {
    struct Case {
        const char* Program;
        const char* Base;
        const char* ProgramDir;
    };
    // For "/opt/velta/bin/velta-culvert", dropping the file name gives the program's folder
    // "/opt/velta/bin"; dropping "bin" as well gives the base "/opt/velta/". The base keeps its
    // trailing "/", the program's folder does not, except at the root, where both are "/".
    const Case cases[] = {
        {"/x/A/B/prog", "/x/A/", "/x/A/B"},
        {"/opt/velta/bin/velta-culvert", "/opt/velta/", "/opt/velta/bin"},
        {"/x/prog", "/", "/x"}, // a folder directly under the root
        {"/prog", "/", "/"},
        {"/x/\"A\"/B/prog", "/x/\"A\"/", "/x/A/B"}, // the program's folder loses its quotes
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetBaseDir(c.Program), c.Base) << c.Program;
        EXPECT_EQ(GetProgramDir(c.Program), c.ProgramDir) << c.Program;
    }
}

TEST_F(Environment, TheBuiltInFoldersLieBesideTheProgram) {
    TVeltaApplication* app = Create("/x/A/B/prog");
    // The expected path has its symbolic links resolved, since the temporary directory may itself
    // be reached through a link.
    const QString temp = QDir(FDir.filePath("tmp")).canonicalPath();
    const QString user = FDir.filePath("data/Kestronix/Velta-Culvert");
    struct Case {
        bool User;
        const char* Name;
        QString Dir;
    };
    // With the program in "/x/A/B", the base is "/x/A/". "VeltaDir" is the program's own folder,
    // the other machine-wide folders except "Temp" lie under the base, and the user's two folders
    // do not depend on the program's path at all.
    const Case cases[] = {
        {false, "VeltaDir", "/x/A/B"},
        {false, "Hats", "/x/A/Hats"},
        {false, "Templates", "/x/A/Templates"},
        {false, "Support", "/x/A/Support"},
        {false, "Work", "/x/A/Work"},
        {false, "PltTemplates", "/x/A/Templates/Plt"},
        {false, "VttTemplates", "/x/A/Templates/Vtt"},
        {false, "Temp", temp},
        {true, "Projects", user + "/Projects"},
        {true, "Profile", user + "/Profile"},
    };
    for (const Case& c : cases) {
        const QString dir = c.User ? app->UserEnvironment()->GetEnvironmentDir(c.Name)
                                   : app->ApplicationEnvironment()->GetEnvironmentDir(c.Name);
        EXPECT_EQ(dir, c.Dir) << c.Name;
    }
    EXPECT_EQ(GetHatsDir(), "/x/A/Hats");
    EXPECT_EQ(GetSupportDir(), "/x/A/Support");
    EXPECT_EQ(GetProjectsDir(), user + "/Projects");

    // Names compare exactly, and each object knows only its own folders.
    for (const char* name : {"hats", "HATS", "Projects", "Custom", ""})
        EXPECT_EQ(ErrorOf([&] { app->ApplicationEnvironment()->GetEnvironmentDir(name); }), UnknownDir)
            << name;
    // "Hats", "VeltaDir" and "Temp" are valid for the machine-wide object, so their refusal here
    // shows that a lookup does not pass from one object to the other. "projects" fails by its case
    // alone.
    for (const char* name : {"projects", "Hats", "VeltaDir", "Temp"})
        EXPECT_EQ(ErrorOf([&] { app->UserEnvironment()->GetEnvironmentDir(name); }), UnknownDir) << name;
}

// The overrides are written after the application is created and are still found, so a lookup
// cannot depend on values read once at creation.
TEST_F(Environment, OverridesAreCleanedAndAnEmptyOneGivesTheDefault) {
    TVeltaApplication* app = Create("/x/A/B/prog");
    const TIntfPtr<IQapSettings> machine = app->ApplicationSettings();
    const TIntfPtr<IQapSettings> user = app->UserSettings();
    // The quotes must go before the trailing "/": while they are there, the last character is a
    // quote and the "/" behind it would survive. The result is "/data/support".
    Override(machine, "Support", "\"/data/support/\"");
    Override(machine, "Hats", "");
    Override(machine, "Templates", "/opt/tpl/");
    Override(machine, "Custom", "/srv/custom");
    // Overrides of "Temp" and "VeltaDir" are stored but ignored; the cases below expect the real
    // folders.
    Override(machine, "Temp", "/elsewhere");
    Override(machine, "VeltaDir", "/elsewhere");
    Override(machine, "Work", "/");
    Override(user, "Projects", "/home/u/Проекты 项目/");

    struct Case {
        bool User;
        const char* Name;
        QString Dir;
    };
    const Case cases[] = {
        {false, "Support", "/data/support"},
        {false, "Hats", "/x/A/Hats"},
        {false, "Templates", "/opt/tpl"},
        {false, "PltTemplates", "/opt/tpl/Plt"}, // follows the override of "Templates"
        {false, "Custom", "/srv/custom"},        // no built-in folder, but an override
        {false, "Temp", QDir(FDir.filePath("tmp")).canonicalPath()},
        {false, "VeltaDir", "/x/A/B"},
        {false, "Work", "/"},                       // the root keeps its "/"
        {true, "Projects", "/home/u/Проекты 项目"}, // every character survives
        {true, "Profile", FDir.filePath("data/Kestronix/Velta-Culvert/Profile")},
    };
    for (const Case& c : cases) {
        const QString dir = c.User ? app->UserEnvironment()->GetEnvironmentDir(c.Name)
                                   : app->ApplicationEnvironment()->GetEnvironmentDir(c.Name);
        EXPECT_EQ(dir, c.Dir) << c.Name;
    }
    // The machine-wide overrides are not the user's, and the other way round.
    EXPECT_EQ(ErrorOf([&] { app->UserEnvironment()->GetEnvironmentDir("Custom"); }), UnknownDir);
    EXPECT_EQ(GetSupportDir(), "/data/support");
    EXPECT_EQ(GetProjectsDir(), "/home/u/Проекты 项目");
}

TEST_F(Environment, StoredOverridesApplyAtOnceAndReachTheHivesAtShutDown) {
    TVeltaApplication* app = Create("/x/A/B/prog");
    TVeltaApplicationEnvironment* machine = app->ApplicationEnvironmentObject();
    TVeltaUserEnvironment* user = app->UserEnvironmentObject();
    // The value read back below has lost its trailing "/", as an override written straight into
    // the settings does.
    machine->SetEnvironmentDir("Support", "/srv/support/");
    user->SetEnvironmentDir("Profile", "/home/u/profile");
    EXPECT_EQ(machine->GetEnvironmentDir("Support"), "/srv/support");
    EXPECT_EQ(user->GetEnvironmentDir("Profile"), "/home/u/profile");

    // Only the folders of each object may be moved; a refused name stores nothing.
    for (const char* name : {"VeltaDir", "Temp", "PltTemplates", "Custom", "Projects", "support"})
        EXPECT_EQ(ErrorOf([&] { machine->SetEnvironmentDir(name, "/nowhere"); }), NotChangeable) << name;
    // "Hats" belongs to the machine-wide object, "Custom" has no built-in folder, and "profile"
    // differs by case from the name that was accepted above.
    for (const char* name : {"Hats", "Custom", "profile"})
        EXPECT_EQ(ErrorOf([&] { user->SetEnvironmentDir(name, "/nowhere"); }), NotChangeable) << name;
    // Had the refused call stored its value, this lookup would return "/nowhere", because a stored
    // "Custom" is served even without a built-in folder.
    EXPECT_EQ(ErrorOf([&] { machine->GetEnvironmentDir("Custom"); }), UnknownDir);
    EXPECT_EQ(machine->GetEnvironmentDir("Work"), "/x/A/Work");

    // Freeing the application saves the settings. The pointers machine and user came from the
    // freed application and must not be used from here on.
    FreeApplicationObject();
    // Another program path tells stored folders from computed ones: the base is now "/y/", so
    // "Hats" moves to "/y/Hats" while "Support" stays at the saved "/srv/support".
    app = Create("/y/bin/prog");
    EXPECT_EQ(GetSupportDir(), "/srv/support");
    EXPECT_EQ(app->UserEnvironment()->GetEnvironmentDir("Profile"), "/home/u/profile");
    EXPECT_EQ(GetHatsDir(), "/y/Hats");
}

// The accessors fail in two distinct ways: with no application object at all, and with one that
// does not offer the family's interface.
TEST_F(Environment, TheFolderAccessorsNeedAFamilyApplication) {
    for (auto accessor : {&GetHatsDir, &GetSupportDir, &GetProjectsDir})
        EXPECT_EQ(ErrorOf(accessor), "Invalid pointer");
    // A plain host application exists now, but it is not a family application, so the message
    // changes.
    CreateApplicationObject<TQapHostApplication>(TestClassId);
    for (auto accessor : {&GetHatsDir, &GetSupportDir, &GetProjectsDir})
        EXPECT_EQ(ErrorOf(accessor), "Interface not supported");
}

TEST_F(Environment, ProjectAndViewDefaultsComeFromTheUsersSettings) {
    struct Values {
        int32_t Coord, Dist, Elev, Grade;
        bool Round;
        int32_t Colour;
    };
    // The getters are called afresh at each stage, which shows that they follow settings written
    // in between. The order of the calls must match the order of the fields in Values.
    auto read = [] {
        return Values{GetDefCoordPrec(), GetDefDistPrec(),    GetDefElevPrec(),
                      GetDefGradePrec(), GetDefRoundGrades(), GetCrsBackgroundColor()};
    };
    auto expect = [](const Values& got, const Values& want, const char* when) {
        EXPECT_EQ(got.Coord, want.Coord) << when;
        EXPECT_EQ(got.Dist, want.Dist) << when;
        EXPECT_EQ(got.Elev, want.Elev) << when;
        EXPECT_EQ(got.Grade, want.Grade) << when;
        EXPECT_EQ(got.Round, want.Round) << when;
        EXPECT_EQ(got.Colour, want.Colour) << when;
    };
    // These values must come back without an application, without the keys and with an empty key.
    // Unlike the folder accessors, these getters do not throw when there is no application.
    const Values defaults{2, 1, 2, 1, false, 0};
    expect(read(), defaults, "no application");
    TVeltaApplication* app = Create();
    expect(read(), defaults, "no keys");

    TIntfPtr<IQapSettingsKey> key =
        app->UserSettings()->RootKey()->CreateSubKey("Environment\\ProjectCreateSettings");
    // This plain pointer holds no reference of its own; it is good only until key is given another
    // settings key below.
    auto* project = dynamic_cast<IQapSettingsKeyEx*>(key.get());
    expect(read(), defaults, "empty key");
    // "DefDistPrec" and "DefElevPrec" stay unset on purpose. Each value falls back by itself, so
    // the result below mixes the stored 4 and 3 with the defaults 1 and 2.
    project->SetInt32Value("DefCoordPrec", 4);
    project->SetInt32Value("DefGradePrec", 3);
    project->SetBoolValue("DefRoundGrades", true);
    key = app->UserSettings()->RootKey()->CreateSubKey("Environment\\ViewSettings\\Common");
    dynamic_cast<IQapSettingsKeyEx*>(key.get())->SetInt32Value("CrsBackgroundColor", 0xFFFFFF);
    expect(read(), {4, 1, 2, 3, true, 0xFFFFFF}, "some values");

    // The machine-wide tree is not read for them.
    key = app->ApplicationSettings()->RootKey()->CreateSubKey("Environment\\ProjectCreateSettings");
    dynamic_cast<IQapSettingsKeyEx*>(key.get())->SetInt32Value("DefDistPrec", 5);
    EXPECT_EQ(GetDefDistPrec(), 1);
    EXPECT_EQ(GetApplicationName(), app->ApplicationInfo()->Name());
}

TEST_F(Environment, EnvironmentObjectsBelongToTheirApplication) {
    TVeltaApplication* app = Create();
    // Going through IQapApplication picks one particular base, so the address comparisons below,
    // including the one as IObject, are well defined.
    const auto* asApplication = static_cast<IQapApplication*>(app);
    EXPECT_EQ(app->ApplicationEnvironment()->Application().get(), asApplication);
    EXPECT_EQ(app->ApplicationEnvironment()->Parent().get(), static_cast<const IObject*>(asApplication));
    EXPECT_EQ(app->UserEnvironment()->Application().get(), asApplication);
    EXPECT_EQ(app->UserEnvironment()->Parent().get(), static_cast<const IObject*>(asApplication));
}

// The user's folders lie in the user's data folder and are made when first asked for; an override is
// used as it is and nothing is made for it.
TEST_F(Environment, UserFoldersAreMadeInTheUsersDataFolder) {
    TVeltaApplication* app = Create("/x/A/B/prog");
    const QString base = FDir.filePath("data/Kestronix/Velta-Culvert");
    EXPECT_EQ(GetUserDataDir(), base + "/");
    // Checked before the first lookup, so that the folder found further down can only have been
    // made by GetProjectsDir.
    EXPECT_FALSE(QDir(base + "/Projects").exists());
    EXPECT_EQ(app->UserEnvironmentObject()->GetDefaultDir("Projects"), base + "/Projects");
    EXPECT_FALSE(QDir(base + "/Projects").exists()); // the built-in name alone makes nothing
    EXPECT_EQ(GetProjectsDir(), base + "/Projects");
    EXPECT_TRUE(QDir(base + "/Projects").exists());
    EXPECT_EQ(app->UserEnvironment()->GetEnvironmentDir("Profile"), base + "/Profile");
    EXPECT_TRUE(QDir(base + "/Profile").exists());

    const QString moved = FDir.filePath("elsewhere/Проекты");
    app->UserEnvironmentObject()->SetEnvironmentDir("Projects", moved);
    EXPECT_EQ(GetProjectsDir(), moved);
    EXPECT_FALSE(QDir(moved).exists());
}

// No application is created here: GetUserDataDir works from the environment variables alone.
TEST_F(Environment, UserDataFolderFollowsTheXdgRule) {
    // HOME is moved into the test's directory for the duration. The checks use EXPECT, not ASSERT,
    // so a failed comparison still runs on to the line that restores it.
    const QByteArray savedHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(FDir.filePath("home")));
    // The XDG rule accepts absolute paths only, so an empty or relative value counts as unset and
    // the folder falls back to ".local/share" under HOME.
    for (const char* value : {"", "relative/data"}) {
        qputenv("XDG_DATA_HOME", value);
        EXPECT_EQ(GetUserDataDir(), FDir.filePath("home/.local/share/Kestronix/Velta-Culvert/")) << value;
    }
    qunsetenv("XDG_DATA_HOME");
    EXPECT_EQ(GetUserDataDir(), FDir.filePath("home/.local/share/Kestronix/Velta-Culvert/"));
    qputenv("HOME", savedHome);
}

// The DXF export's elevations and the default font live in the process; the family application takes
// them back from the user's settings when it is created.
TEST_F(Environment, DxfElevationsAndTheDefaultFontAreTakenBackAtStart) {
    for (const char* name : {"TXT.shp", "ROMAND.shp"}) {
        // The file is closed, and so written out, at the end of each pass, before the font manager
        // is pointed at the folder.
        QFile f(FDir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Both files have the same content, so the names "TXT" and "ROMAND" expected below must
        // come from the file names.
        f.write("*UNIFONT,6,x\n10,2,0,0,0,0\n*0003F,2\n040,0\n");
    }
    ResetFontManager(FDir.path());
    // Needs a running application: it writes into that application's settings and then frees it,
    // so the next Create starts from the saved values.
    auto store = [](const std::function<void(IQapSettingsKeyEx&)>& write) {
        TIntfPtr<IQapSettingsKey> key = GetApplicationObject()->UserSettings()->RootKey()->CreateSubKey(
            "Environment\\ProjectCreateSettings");
        write(*dynamic_cast<IQapSettingsKeyEx*>(key.get()));
        FreeApplicationObject(); // saves the settings
    };

    // No key: elevations on, the manager's own default font.
    ExportElevation = false;
    // The flag was set to false just before, so finding it true proves that creation writes the
    // default and does not merely leave the flag alone.
    Create();
    EXPECT_TRUE(ExportElevation);
    EXPECT_EQ(GetFontManager()->GetDefaultFont()->Name(), "TXT");

    store([](IQapSettingsKeyEx& key) {
        key.SetBoolValue("ExportElevation", false);
        key.SetStringValue("DefaultFont", "ROMAND");
    });
    Create();
    EXPECT_FALSE(ExportElevation);
    EXPECT_EQ(GetFontManager()->GetDefaultFont()->Name(), "ROMAND");

    // Values of the wrong kind keep the defaults and start the application all the same.
    store([](IQapSettingsKeyEx& key) {
        key.SetStringValue("ExportElevation", "no");
        key.SetInt32Value("DefaultFont", 7);
    });
    // A new manager forgets "ROMAND" from the stage before; otherwise "TXT" below could not be
    // told apart from a leftover choice.
    ResetFontManager(FDir.path());
    Create();
    EXPECT_TRUE(ExportElevation);
    EXPECT_EQ(GetFontManager()->GetDefaultFont()->Name(), "TXT");
    // Later tests in the same process get the usual fonts folder back instead of this test's
    // directory.
    ResetFontManager(DefaultFontsFolder());
}
