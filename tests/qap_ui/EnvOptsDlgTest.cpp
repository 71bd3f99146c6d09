// The options dialog "Настройки": first-run values, what OK writes to the user's settings (exact bytes
// of the hive), refused sizes, the folders' restart notice, the cross-section colour reaching a view,
// and the DXF and font choices taken back at the next start.
#include "FormsTestSupport.h"

#include "cadview/CadView.h"
#include "controls/ColorComboEdit.h"
#include "controls/SpinEdit.h"
#include "orvicad/drawing/DxfFiles.h"
#include "orvicad/symbology/FontManager.h"
#include "platform/registry/Registry.h"
#include "qap/QapRegistrySettings.h"
#include "qap/ui/EnvOpts.h"
#include "qap/ui/QapShell.h"
#include "qap/ui/QfcFrameSimple.h"
#include "qap/ui/QvtapFrameCommonEnvironmentProps.h"
#include "qap/ui/QvtapFrameEnvironmentFolders.h"
#include "qap/ui/QvtapFrameEnvironmentProjectDefaults.h"
#include "qvtap/QvtapUtils.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace {

// The family application with the user interface's command registry and window list.
class TVeltaUiApplication : public TVeltaApplication {
protected:
    // TUiApplication in FormsTestSupport.h creates the same two objects but derives from
    // TQapApplication. The dialog's tests need a TVeltaApplication, for Velta()->UserEnvironment()
    // among others, so both overrides are repeated here.
    std::unique_ptr<TQapCustomActions> CreateActions() override {
        return std::make_unique<TQapActions>(this);
    }
    std::unique_ptr<TQapCustomWindows> CreateWindows() override {
        return std::make_unique<TQapWindows>(this);
    }
};

// A one-shape font for the font list.
const QByteArray kFont = "*UNIFONT,6,x\n10,2,0,0,0,0\n*0003F,2\n040,0\n";

} // namespace

// Replaces the TUiApplication made by FormsTest with a TVeltaUiApplication. The base helpers that
// go through App(), such as Key(), UserRoot() and Actions(), must therefore not be called here:
// App() casts without a check to a class this object does not have. The tests use
// GetApplicationObject(), Velta() and UserKey() instead, and Log stays empty. Message boxes and
// the temporary hives still come from the base.
class EnvOptsDlg : public FormsTest {
protected:
    // The order matters. The base redirects the settings hives; then the data home, the fonts and
    // ExportElevation are set; only then is the Velta application created, because its start takes
    // stored choices back and its default folders are expected below the data home.
    void SetUp() override {
        FormsTest::SetUp();
        ASSERT_TRUE(FData.isValid());
        // An empty optional means the variable was not set at all, which is kept apart from set
        // but empty, so TearDown can restore either state.
        FSavedDataHome = qEnvironmentVariableIsSet("XDG_DATA_HOME") ? std::optional(qgetenv("XDG_DATA_HOME"))
                                                                    : std::nullopt;
        qputenv("XDG_DATA_HOME", QFile::encodeName(FData.filePath("data")));
        // Both files hold the same shape, because the tests tell the fonts apart by name alone:
        // TXT is the default of a fresh manager, ROMAND the choice that differs from it. The file
        // is closed at the end of its round, so its bytes are written before the font manager is
        // pointed at the folder.
        for (const char* name : {"TXT.shp", "ROMAND.shp"}) {
            QFile f(FData.filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(kFont);
        }
        ResetFontManager(FData.path());
        // A global that OK in the dialog and the start of the application both change. It is set
        // before the application is created so that a value left by an earlier test cannot pass
        // for a stored one.
        ExportElevation = true;
        // Frees the application the base fixture has just created, so that the Velta one becomes
        // the object behind GetApplicationObject().
        FreeApplicationObject();
        CreateApplicationObject<TVeltaUiApplication>(QUuid::createUuid());
        FPreviousChooser = SetFolderChooserHook({});
    }

    void TearDown() override {
        // The hooks set by the folder test capture that test's locals by reference, so they must
        // be gone before anything could open a chooser again.
        SetFolderChooserHook(FPreviousChooser);
        FormsTest::TearDown();
        // The globals are put back after the base has freed the application, so its shut-down
        // still runs with the test's fonts and data home and cannot change them afterwards.
        ExportElevation = true;
        ResetFontManager(DefaultFontsFolder());
        if (FSavedDataHome)
            qputenv("XDG_DATA_HOME", *FSavedDataHome);
        else
            qunsetenv("XDG_DATA_HOME");
    }

    static TVeltaApplication* Velta() { return dynamic_cast<TVeltaApplication*>(GetApplicationObject()); }
    // Opens without creating: a path that does not exist gives a null pointer, which the tests use
    // as proof that nothing was written there.
    static TIntfPtr<IQapSettingsKey> UserKey(const QString& path) {
        return GetApplicationObject()->UserSettings()->RootKey()->OpenSubKey(path);
    }
    // Reaches the typed getters and setters of the same key. The result is a plain pointer, so the
    // caller keeps its TIntfPtr while using it.
    static IQapSettingsKeyEx* Ex(const TIntfPtr<IQapSettingsKey>& key) {
        return dynamic_cast<IQapSettingsKeyEx*>(key.get());
    }
    // The folder the application is expected to use while the user has chosen none. It lies below
    // the XDG_DATA_HOME that SetUp points into FData.
    QString DataFolder(const QString& name) const {
        return FData.filePath("data") + QStringLiteral("/Kestronix/Velta-Culvert/") + name;
    }

    // The sections of the user hive below the application's "Environment" key, as the file holds them
    // once the settings are saved.
    static QString SavedEnvironmentSections() {
        GetApplicationObject()->UserSettings()->Save();
        QFile file(platform::UserHivePath());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(file.readAll());
        // The prefix stops before the closing bracket, so it matches the Environment key itself as
        // well as the keys below it. Cutting it off turns
        // "[HKEY_CURRENT_USER\<KeyPath>\Environment\ViewSettings]" into "[...\ViewSettings]", and
        // the expected text need not know KeyPath.
        const QString prefix = QStringLiteral("[HKEY_CURRENT_USER\\") +
                               GetApplicationObject()->UserSettingsObject()->KeyPath +
                               QStringLiteral("\\Environment");
        QString out;
        // A blank line separates the sections and is lost in the split, so it is added again after
        // each section that is kept.
        for (const QString& section : text.split(QStringLiteral("\n\n"))) {
            if (section.startsWith(prefix))
                out += QStringLiteral("[...") + section.mid(prefix.size()) + QStringLiteral("\n\n");
        }
        return out;
    }

    // Holds the font files, the data home and the folders the tests choose. The hives lie in the
    // base fixture's own temporary folder.
    QTemporaryDir FData;

private:
    std::optional<QByteArray> FSavedDataHome;
    TFolderChooserHook FPreviousChooser;
};

// The user hive is empty here, so every value shown is a default. The final checks make sure that
// neither building, showing nor cancelling the dialog creates the Environment key.
TEST_F(EnvOptsDlg, FirstRunShowsTheDefaultsAndCancelStoresNothing) {
    TFormEnvOptsDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Настройки");
    EXPECT_EQ(dlg.size(), QSize(424, 388));
    ASSERT_EQ(dlg.pcEnvOpts()->count(), 2);
    EXPECT_EQ(dlg.pcEnvOpts()->tabText(0), "Общие");
    EXPECT_EQ(dlg.pcEnvOpts()->tabText(1), "Папки");
    dlg.show();
    QCoreApplication::processEvents();

    TCommonEnvironmentPropsFrame* common = dlg.CommonEnvironmentPropsFrame();
    EXPECT_EQ(common->height(), 133);
    for (TColorComboEdit* colour :
         {common->cbPlanBackGroundColor(), common->cbPrfBackGroundColor(), common->cbCrsBackGroundColor()})
        EXPECT_EQ(colour->ColorValue(), 0);
    // The two sizes are compared as text because their edits can hold something that is no number,
    // which the test of refused sizes relies on.
    EXPECT_EQ(common->seCurLineLen()->Text(), "100");
    EXPECT_EQ(common->seFocusSize()->Text(), "11");
    EXPECT_TRUE(common->chbMaxArcBreaks()->isChecked());
    for (QCheckBox* box :
         {common->cbLeftMenu(), common->cbProjectStructure(), common->cbSignTree(), common->cbGeodesy()}) {
        // isHidden is true for a box that was itself hidden, not merely for one whose page is out
        // of sight. The hidden boxes still take part in loading and storing, as the ShowLeftMenu
        // to ShowGeodesy values of the next test show.
        EXPECT_TRUE(box->isHidden());
        EXPECT_FALSE(box->isChecked());
    }

    TEnvironmentProjectDefaultsFrame* defaults = dlg.EnvironmentProjectDefaultsFrame();
    EXPECT_EQ(defaults->seCoordPrec()->Value(), 2);
    EXPECT_EQ(defaults->seDistPrec()->Value(), 1);
    EXPECT_EQ(defaults->seElevPrec()->Value(), 2);
    EXPECT_EQ(defaults->seGradePrec()->Value(), 1);
    EXPECT_FALSE(defaults->cbRoundGrades()->isChecked());
    EXPECT_TRUE(defaults->cbStoreEntityElevation()->isChecked());
    // The two entries are the two files written by SetUp, so the list follows the font folder.
    ASSERT_EQ(defaults->cbDefaultFont()->count(), 2);
    EXPECT_EQ(defaults->cbDefaultFont()->currentText(), "TXT");

    TEnvironmentFoldersFrame* folders = dlg.EnvironmentFoldersFrame();
    EXPECT_EQ(folders->edProjectsDir()->text(), DataFolder("Projects"));
    EXPECT_EQ(folders->edProfileDir()->text(), DataFolder("Profile"));
    SaveArtefact(&dlg, "env-opts-dialog-common");
    // The page is changed before the second picture, since the grab shows the dialog with its
    // current page.
    dlg.pcEnvOpts()->setCurrentIndex(1);
    SaveArtefact(&dlg, "env-opts-dialog-folders");

    dlg.done(mrCancel);
    EXPECT_FALSE(UserKey("Environment"));
    EXPECT_TRUE(Boxes.Shown.empty());
}

// OK writes every value of the two settings pages even when none was changed, including those of
// the hidden boxes. The folders are the exception: they are stored only when they differ from what
// was shown.
TEST_F(EnvOptsDlg, OkWritesTheWholeSettingsTable) {
    TFormEnvOptsDlg dlg;
    dlg.show();
    QCoreApplication::processEvents();
    dlg.done(mrOk);
    EXPECT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_FALSE(dlg.isVisible());
    // Nothing changed: no folder is stored and no notice shown.
    EXPECT_TRUE(Boxes.Shown.empty());
    EXPECT_FALSE(UserKey("Environment\\Directories"));
    // Each value is a data-item record: version 1, kind (0 integer, 2 text) and the value (a text with
    // its length in UTF-16 units); true is -1.
    EXPECT_EQ(SavedEnvironmentSections().toStdString(),
              "[...]\n\n"
              "[...\\ViewSettings]\n\n"
              "[...\\ViewSettings\\Common]\n"
              "\"PlanBackgroundColor\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n"
              "\"PrfBackgroundColor\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n"
              "\"CrsBackgroundColor\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n"
              "\"CursorLineLength\"=hex:01,00,00,00,00,00,00,00,64,00,00,00\n"
              "\"FocusSize\"=hex:01,00,00,00,00,00,00,00,0b,00,00,00\n"
              "\"MaxArcBreaks\"=hex:01,00,00,00,00,00,00,00,ff,ff,ff,ff\n\n"
              "[...\\ViewSettings\\MainWindow]\n"
              "\"ShowLeftMenu\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n"
              "\"ShowProjectStructure\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n"
              "\"ShowSignTree\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n"
              "\"ShowGeodesy\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n\n"
              "[...\\ProjectCreateSettings]\n"
              "\"DefCoordPrec\"=hex:01,00,00,00,00,00,00,00,02,00,00,00\n"
              "\"DefDistPrec\"=hex:01,00,00,00,00,00,00,00,01,00,00,00\n"
              "\"DefElevPrec\"=hex:01,00,00,00,00,00,00,00,02,00,00,00\n"
              "\"DefGradePrec\"=hex:01,00,00,00,00,00,00,00,01,00,00,00\n"
              "\"DefRoundGrades\"=hex:01,00,00,00,00,00,00,00,00,00,00,00\n"
              "\"ExportElevation\"=hex:01,00,00,00,00,00,00,00,ff,ff,ff,ff\n"
              "\"DefaultFont\"=hex:01,00,00,00,02,00,00,00,03,00,00,00,54,00,58,00,54,00\n\n");
}

// Fills only some values of each key, so that one dialog shows stored values and defaults side by
// side. A key that exists must not make its missing values read as zero: FocusSize is absent from
// Common and still has to come out as 11.
TEST_F(EnvOptsDlg, StoredValuesAreShownAndMissingOnesTakeTheirDefaults) {
    // One call creates the keys on the way as well; Environment and ViewSettings do not exist yet.
    TIntfPtr<IQapSettingsKey> common =
        GetApplicationObject()->UserSettings()->RootKey()->CreateSubKey("Environment\\ViewSettings\\Common");
    Ex(common)->SetInt32Value("PrfBackgroundColor", 0x00FFFF);
    Ex(common)->SetInt32Value("CursorLineLength", 40);
    Ex(common)->SetBoolValue("MaxArcBreaks", false);
    TIntfPtr<IQapSettingsKey> mainWindow = GetApplicationObject()->UserSettings()->RootKey()->CreateSubKey(
        "Environment\\ViewSettings\\MainWindow");
    Ex(mainWindow)->SetBoolValue("ShowGeodesy", true);
    TIntfPtr<IQapSettingsKey> defaults =
        GetApplicationObject()->UserSettings()->RootKey()->CreateSubKey("Environment\\ProjectCreateSettings");
    Ex(defaults)->SetInt32Value("DefElevPrec", 3);
    Ex(defaults)->SetBoolValue("ExportElevation", false);
    // No DefaultFont is stored here. The dialog is expected to preselect the font manager's
    // present default, so the choice is made there.
    GetFontManager()->SetDefaultFontName("ROMAND");

    TFormEnvOptsDlg dlg;
    dlg.show();
    QCoreApplication::processEvents();
    TCommonEnvironmentPropsFrame* c = dlg.CommonEnvironmentPropsFrame();
    EXPECT_EQ(c->cbPlanBackGroundColor()->ColorValue(), 0);
    EXPECT_EQ(c->cbPrfBackGroundColor()->ColorValue(), 0x00FFFF);
    EXPECT_EQ(c->seCurLineLen()->Text(), "40");
    EXPECT_EQ(c->seFocusSize()->Text(), "11");
    EXPECT_FALSE(c->chbMaxArcBreaks()->isChecked());
    EXPECT_FALSE(c->cbLeftMenu()->isChecked());
    EXPECT_TRUE(c->cbGeodesy()->isChecked());
    TEnvironmentProjectDefaultsFrame* d = dlg.EnvironmentProjectDefaultsFrame();
    EXPECT_EQ(d->seCoordPrec()->Value(), 2);
    EXPECT_EQ(d->seElevPrec()->Value(), 3);
    EXPECT_FALSE(d->cbStoreEntityElevation()->isChecked());
    EXPECT_EQ(d->cbDefaultFont()->currentText(), "ROMAND");
    dlg.done(mrCancel);
}

// Checks that OK is all or nothing. The cases cover letters, an empty edit and a number with a
// tail: "1x" must be refused, not read as 1.
TEST_F(EnvOptsDlg, SizesThatAreNoIntegersKeepTheDialogOpenAndStoreNothing) {
    // Cursor chooses the edit that gets Text, the line length when true and the focus size when
    // false.
    const struct {
        bool Cursor;
        QString Text;
        QString Message;
    } cases[] = {
        {true, "abc", "Размер курсорв не задан или задан некорректно"},
        {true, "", "Размер курсорв не задан или задан некорректно"},
        {false, "1x", "Размер прицела курсора не задан или задан некорректно"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        // Boxes lives as long as the whole test, so it is emptied for the count of one box to hold
        // in each case.
        Boxes.Shown.clear();
        TFormEnvOptsDlg dlg;
        dlg.show();
        QCoreApplication::processEvents();
        TCommonEnvironmentPropsFrame* common = dlg.CommonEnvironmentPropsFrame();
        (c.Cursor ? common->seCurLineLen() : common->seFocusSize())->SetText(c.Text);
        // A valid change on the refused page and another on the folders page: storing page by
        // page, or value by value up to the bad one, would leave an Environment key behind.
        common->cbCrsBackGroundColor()->SetColorValue(0xFF);
        dlg.EnvironmentFoldersFrame()->edProfileDir()->setText(FData.filePath("elsewhere"));
        dlg.done(mrOk);
        // A refused OK resets the result to mrNone and keeps the dialog open, so each case has to
        // close it with Cancel at the end.
        EXPECT_EQ(dlg.ModalResult(), mrNone);
        EXPECT_TRUE(dlg.isVisible());
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
        // The exact text comes from ApplyErrorText; the check after it makes sure the message
        // itself is in there, without relying on that helper.
        EXPECT_EQ(Boxes.Shown[0].Text, ApplyErrorText(Exception(c.Message)));
        EXPECT_TRUE(Boxes.Shown[0].Text.contains(c.Message));
        // The first page refused: nothing of it nor of the pages after it was stored.
        EXPECT_FALSE(UserKey("Environment"));
        dlg.done(mrCancel);
    }
}

// Runs with one folder changed, with both and with none. Two changed folders still give a single
// notice, and an unchanged one is left out of the hive.
TEST_F(EnvOptsDlg, ChangedFoldersAreStoredWithOneRestartNotice) {
    const QString profile = FData.filePath("my profile");
    const QString projects = FData.filePath("my projects");
    const struct { bool Profile, Projects; } cases[] = {{true, false}, {true, true}, {false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.Profile << c.Projects);
        FreeApplicationObject();
        // The hive is removed between freeing and creating. Shut-down saves the settings, so an
        // earlier removal would be undone, and a later one would come after the new application
        // has started.
        QFile::remove(platform::UserHivePath());
        CreateApplicationObject<TVeltaUiApplication>(QUuid::createUuid());
        Boxes.Shown.clear();
        TFormEnvOptsDlg dlg;
        dlg.show();
        QCoreApplication::processEvents();
        TEnvironmentFoldersFrame* folders = dlg.EnvironmentFoldersFrame();
        QStringList asked;
        // folder comes in with the edit's present text and goes out with the choice; returning
        // true accepts it. The incoming value is recorded before it is overwritten.
        SetFolderChooserHook([&](QWidget*, const QString& caption, QString& folder) {
            asked << caption << folder;
            folder = caption == "Папка с профилем" ? profile : projects;
            return true;
        });
        // The profile button is clicked first, so the first two entries of asked belong to it even
        // when both folders are chosen.
        if (c.Profile)
            folders->btnBrowseProfileDir()->click();
        if (c.Projects)
            folders->btnBrowseProjectsDir()->click();
        if (c.Profile) {
            EXPECT_EQ(asked.mid(0, 2), (QStringList{"Папка с профилем", DataFolder("Profile")}));
            EXPECT_EQ(folders->edProfileDir()->text(), profile);
        }
        // Nothing is stored before OK.
        EXPECT_FALSE(UserKey("Environment\\Directories"));
        dlg.done(mrOk);
        EXPECT_EQ(dlg.ModalResult(), mrOk);
        const std::vector<QString> notice = {"Настройки папок вступят в силу после рестарта программы."};
        EXPECT_EQ(Boxes.Texts(), (c.Profile || c.Projects) ? notice : std::vector<QString>{});
        if (!Boxes.Shown.empty())
            EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtInformation);
        TIntfPtr<IQapSettingsKey> directories = UserKey("Environment\\Directories");
        EXPECT_EQ(bool(directories), c.Profile || c.Projects);
        if (directories) {
            // "-" is the fallback for a missing value, so it shows that the folder left alone was
            // not written next to the changed one.
            EXPECT_EQ(Ex(directories)->GetStringValue("Profile", "-"), c.Profile ? profile : "-");
            EXPECT_EQ(Ex(directories)->GetStringValue("Projects", "-"), c.Projects ? projects : "-");
        }
        // Within the same run the lookup by name already gives the chosen folder, or the default
        // where none is stored.
        EXPECT_EQ(Velta()->UserEnvironment()->GetEnvironmentDir("Profile"),
                  c.Profile ? profile : DataFolder("Profile"));
    }
    // A chooser the user cancels leaves the edit as it was.
    TFormEnvOptsDlg dlg;
    dlg.show();
    QCoreApplication::processEvents();
    // The hook changes folder and still returns false, so the test shows that the return value
    // decides and not the changed argument. The last case above stored nothing, hence the default
    // is what has to remain.
    SetFolderChooserHook([](QWidget*, const QString&, QString& folder) {
        folder = "/nowhere";
        return false;
    });
    dlg.EnvironmentFoldersFrame()->btnBrowseProjectsDirClick();
    EXPECT_EQ(dlg.EnvironmentFoldersFrame()->edProjectsDir()->text(), DataFolder("Projects"));
    dlg.done(mrCancel);
}

// Follows the choices along three ways: the signal to a view, the globals read by other code, and
// the hive that the next application object starts from.
TEST_F(EnvOptsDlg, AppliedChoicesReachTheViewTheDxfExportAndTheNextStart) {
    TCadView view;
    // Neither the default colour 0 nor the one chosen below, so the view can only reach 0x336699
    // through the signal.
    view.SetColor(0x808080);
    TFormEnvOptsDlg dlg;
    // The view is the context object, so the connection ends with it. The dialog is declared later
    // and is therefore destroyed first.
    QObject::connect(&dlg, &TFormEnvOptsDlg::CrsBackgroundColorApplied, &view,
                     [&view](int32_t color) { view.SetColor(color); });
    dlg.show();
    QCoreApplication::processEvents();
    dlg.CommonEnvironmentPropsFrame()->cbCrsBackGroundColor()->SetColorValue(0x336699);
    TEnvironmentProjectDefaultsFrame* defaults = dlg.EnvironmentProjectDefaultsFrame();
    defaults->cbStoreEntityElevation()->setChecked(false);
    defaults->cbDefaultFont()->setCurrentIndex(defaults->cbDefaultFont()->findText("ROMAND"));
    defaults->seGradePrec()->SetValue(4);
    dlg.done(mrOk);
    ASSERT_EQ(dlg.ModalResult(), mrOk);
    EXPECT_EQ(view.Color(), 0x336699);
    EXPECT_EQ(GetCrsBackgroundColor(), 0x336699);
    EXPECT_EQ(GetDefGradePrec(), 4);
    EXPECT_FALSE(ExportElevation);
    EXPECT_EQ(GetFontManager()->GetDefaultFont()->Name(), "ROMAND");

    // The next start (settings saved at shut-down) takes the DXF and font choices back.
    FreeApplicationObject();
    // Both choices are set back by hand, so that the values found after the start must come from
    // the hive. The ASSERT confirms that a fresh manager really begins with TXT.
    ExportElevation = true;
    ResetFontManager(FData.path());
    ASSERT_EQ(GetFontManager()->GetDefaultFont()->Name(), "TXT");
    // No dialog is opened before the checks: creating the application alone has to apply the
    // stored values.
    CreateApplicationObject<TVeltaUiApplication>(QUuid::createUuid());
    EXPECT_FALSE(ExportElevation);
    EXPECT_EQ(GetFontManager()->GetDefaultFont()->Name(), "ROMAND");

    // Turned on again, elevations are on at the next start too.
    TFormEnvOptsDlg again;
    again.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(again.EnvironmentProjectDefaultsFrame()->cbStoreEntityElevation()->isChecked());
    EXPECT_EQ(again.CommonEnvironmentPropsFrame()->cbCrsBackGroundColor()->ColorValue(), 0x336699);
    again.EnvironmentProjectDefaultsFrame()->cbStoreEntityElevation()->setChecked(true);
    again.done(mrOk);
    EXPECT_TRUE(ExportElevation);
    FreeApplicationObject();
    // The opposite of the stored value again; otherwise a start that ignores a stored true would
    // go unnoticed.
    ExportElevation = false;
    CreateApplicationObject<TVeltaUiApplication>(QUuid::createUuid());
    EXPECT_TRUE(ExportElevation);
}
