// The about boxes: the version line from the program's version header, the support and system
// information buttons, the module list of a host, the family's box, and the main form's about command.
#include "FormsTestSupport.h"

#include "VeltaVersion.h"
#include "platform/registry/RegistryHive.h"
#include "qap/QapHostApplicationInfo.h"
#include "qap/ui/QapDlgAbout.h"
#include "qap/ui/QapDlgHostAppAbout.h"
#include "qap/ui/QapFormAppMain.h"
#include "qap/ui/QapShell.h"
#include "qap/ui/QvtapDlgAbout.h"
#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

using testsupport::ErrorOf;

namespace {

TQapVersionResource Resource(uint16_t major, uint16_t minor, uint16_t release, uint16_t build,
                             const QString& name) {
    TQapVersionResource r;
    r.SetFileVersion(major, minor, release, build);
    r.ProductName = name;
    r.CompanyName = name + QStringLiteral(" Co");
    r.LegalCopyright = QStringLiteral("(c) ") + name;
    r.LegalTrademarks = QStringLiteral("TM ") + name;
    // Takes just the first two numbers, so the product version "1.2" can be told from the file
    // version "1.2.3 (Сборка: 4)" when one text shows both.
    r.ProductVersion = QStringLiteral("%1.%2").arg(major).arg(minor);
    r.Comments = QStringLiteral("notes of ") + name;
    return r;
}

// Gives information without the host interface; the host box tests pass it where the module list
// has to stay hidden.
TIntfPtr<IQapApplicationInfo> Info(const TQapVersionResource& resource) {
    return TIntfPtr<IQapApplicationInfo>(new TQapApplicationInfo(true, resource));
}

// A host's information whose module list gives the entries the test sets (null: a plug-in without
// information).
class TTestModules : public TQfcObject, public virtual IQapApplicationInfoList {
public:
    explicit TTestModules(std::vector<TIntfPtr<IQapApplicationInfo>> items)
        : TQfcObject(true), FItems(std::move(items)) {}
    int32_t Count() const override { return int32_t(FItems.size()); }
    // at() throws for an index past the end, and a negative index becomes a huge size_t and throws
    // too, so a wrong index from the dialog shows up as an exception rather than as a stray read.
    TIntfPtr<IQapApplicationInfo> Item(int32_t index) const override { return FItems.at(size_t(index)); }

private:
    std::vector<TIntfPtr<IQapApplicationInfo>> FItems;
};

// The added IQapHostApplicationInfo base is what sets this object apart from the result of Info().
// Its own version and names are fixed, so host cases differ in their modules alone.
class TTestHostInfo : public TQapApplicationInfo, public virtual IQapHostApplicationInfo {
public:
    explicit TTestHostInfo(std::vector<TIntfPtr<IQapApplicationInfo>> modules)
        : TQapApplicationInfo(true, Resource(2, 1, 0, 37, QStringLiteral("Host"))),
          FModules(std::move(modules)) {}
    TIntfPtr<IQapApplicationInfoList> Modules() const override {
        // Each call wraps a copy of the vector in a new list, so a list stays usable apart from
        // this object. The copied pointers still lead to the same entries, and the test can
        // therefore compare RowInfo(0) with reader by address.
        return TIntfPtr<IQapApplicationInfoList>(new TTestModules(FModules));
    }

private:
    std::vector<TIntfPtr<IQapApplicationInfo>> FModules;
};

// Returned as the plain information interface that SetApplicationInfo is given elsewhere too, so
// the dialog has to find out for itself that a host is behind it.
TIntfPtr<IQapApplicationInfo> HostInfo(std::vector<TIntfPtr<IQapApplicationInfo>> modules) {
    return TIntfPtr<IQapApplicationInfo>(new TTestHostInfo(std::move(modules)));
}

// Reads as many cells as the list has columns, so a comparison also fails on an extra or missing
// column. The row must exist: topLevelItem() gives null past the end, hence the row count is
// asserted before the calls.
QStringList RowTexts(QTreeWidget* list, int row) {
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->topLevelItem(row)->text(c);
    return texts;
}

} // namespace

// Clears the two shell hooks before a test and puts the earlier ones back after it. The tests
// install lambdas that capture their local variables by reference; those locals are gone by the
// time TearDown runs, so the lambdas must not stay installed.
class AboutDlg : public FormsTest {
protected:
    void SetUp() override {
        FormsTest::SetUp();
        // With no hook set, a click starts the real program. The test that waits for the ".ran"
        // record depends on this.
        FPreviousStart = SetShellStartProgramHook({});
        FPreviousUrl = SetShellOpenUrlHook({});
    }
    void TearDown() override {
        SetShellStartProgramHook(FPreviousStart);
        SetShellOpenUrlHook(FPreviousUrl);
        FormsTest::TearDown();
    }

    // Names Program as the system information tool in the machine hive (an empty Program removes the
    // key).
    static void NameSystemInformation(const QString& program) {
        platform::RegistryHive hive = platform::RegistryHive::Open(platform::HKEY_LOCAL_MACHINE);
        if (program.isEmpty())
            hive.DeleteKey("SOFTWARE\\Microsoft\\Shared Tools\\MSInfo");
        else
            hive.CreateKey("SOFTWARE\\Microsoft\\Shared Tools\\MSInfo").WriteString("Path", program);
        // Stands after both branches, so that a removed key is saved just as a new path is.
        hive.Save();
    }

    // An executable shell script at Path that makes the file Path + ".ran" holding its arguments.
    static void WriteTool(const QString& path) {
        // The script writes the number of its arguments, so a start without any records "0" and a
        // newline. "$0" is the script's own path, quoted so that spaces or a ";" in it stay part
        // of the file name.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The record appears whole: written aside, then renamed.
        f.write("#!/bin/sh\necho \"$#\" > \"$0.part\" && mv \"$0.part\" \"$0.ran\"\n");
        // Closed first so that the whole script is written out before anything can run it.
        f.close();
        // Adds the owner's execute bit to the bits already there. This bit is what makes the tool
        // differ from the plain.txt that the test expects to be refused.
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }

    // Google Test makes a new fixture for each test, so each one gets its own folder, which is
    // deleted with the fixture.
    QTemporaryDir FTools;

private:
    TShellStartProgramHook FPreviousStart;
    TShellOpenUrlHook FPreviousUrl;
};

TEST_F(AboutDlg, VersionLineComesFromTheVersionHeader) {
    TAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "О программе");
    // Without information the three labels stay hidden, and no support handler hides its button.
    for (QLabel* label : {dlg.lbAppName(), dlg.lbAppVersion(), dlg.lbCopyright()})
        EXPECT_TRUE(label->isHidden()) << label->objectName().toStdString();
    EXPECT_TRUE(dlg.btnSupport()->isHidden());
    EXPECT_TRUE(dlg.btnCancel()->isHidden());
    EXPECT_EQ(dlg.btnSysInfo()->text(), "&О системе...");

    // The first case pins the format with literal numbers: 2, 1, 0, 37 must read "2.1.0 (Сборка:
    // 37)". The second takes its numbers from the header, so it holds for whatever version is
    // being built.
    const struct {
        TIntfPtr<IQapApplicationInfo> Info;
        QString Name, Version, Copyright;
    } cases[] = {
        {Info(Resource(2, 1, 0, 37, "Velta Culvert")), "Velta Culvert", "Версия: 2.1.0 (Сборка: 37) сетевая",
         "(c) Velta Culvert"},
        // The program's own information, from the header the build generates.
        {TIntfPtr<IQapApplicationInfo>(new TQapApplicationInfo(true)), VELTA_PRODUCT_NAME,
         QStringLiteral("Версия: %1.%2.%3 (Сборка: %4) сетевая")
             .arg(VELTA_VERSION_MAJOR)
             .arg(VELTA_VERSION_MINOR)
             .arg(VELTA_VERSION_RELEASE)
             .arg(VELTA_VERSION_BUILD),
         VELTA_COPYRIGHT},
    };
    // One dialog serves both cases, so the second pass also shows that new information replaces
    // the texts of the first.
    for (const auto& c : cases) {
        dlg.SetApplicationInfo(c.Info);
        EXPECT_EQ(dlg.lbAppName()->text(), c.Name);
        EXPECT_EQ(dlg.lbAppVersion()->text(), c.Version);
        EXPECT_EQ(dlg.lbCopyright()->text(), c.Copyright);
        // isHidden() is asked because the box has not been shown yet; isVisible() would be false
        // here for a label that is not hidden as well.
        EXPECT_FALSE(dlg.lbAppVersion()->isHidden());
    }
    EXPECT_EQ(dlg.ApplicationInfo().get(), cases[1].Info.get());
    dlg.show();
    SaveArtefact(&dlg, "about-dialog");
    dlg.SetApplicationInfo(nullptr);
    EXPECT_TRUE(dlg.lbAppVersion()->isHidden());
}

TEST_F(AboutDlg, SupportButtonFollowsTheHandler) {
    TAboutDlg dlg;
    QObject* sender = nullptr;
    dlg.SetSupportHandler([&](QObject* s) { sender = s; });
    EXPECT_FALSE(dlg.btnSupport()->isHidden());
    dlg.btnSupport()->click();
    // The handler is given the dialog as its sender, not the button that was clicked.
    EXPECT_EQ(sender, &dlg);
    dlg.SetSupportHandler(nullptr);
    EXPECT_TRUE(dlg.btnSupport()->isHidden());
    sender = nullptr;
    // Called directly because the button is now hidden. With sender reset to null just before, the
    // check shows that the removed handler is not run and that a missing one is tolerated.
    dlg.btnSupportClick();
    EXPECT_EQ(sender, nullptr);
}

TEST_F(AboutDlg, SystemInformationNeedsAnExecutableNamedByTheMachineHive) {
    ASSERT_TRUE(FTools.isValid());
    // The name has spaces and a ";" on purpose: a start that split it or gave it to a shell would
    // look for another file, and the record awaited below would not appear.
    const QString tool = FTools.filePath("sys info; touch hacked");
    WriteTool(tool);
    const QString plain = FTools.filePath("plain.txt");
    // Opening for writing creates the file, and the temporary QFile closes it at the end of the
    // statement. The file then exists but has no execute bit.
    QFile(plain).open(QIODevice::WriteOnly);

    // The installed hive names none; a file that is not executable, a relative name or a folder is not
    // started either.
    const struct {
        QString Named;
        bool Enabled;
    } cases[] = {{"", false}, {plain, false}, {"plain.txt", false}, {FTools.path(), false}, {tool, true}};
    // The case with the real tool has to stay last, because the dialog built after the loop uses
    // the name this case leaves in the hive.
    for (const auto& c : cases) {
        NameSystemInformation(c.Named);
        // A new box for each case, built after the hive was written, so that no button state is
        // carried over from the case before.
        TAboutDlg dlg;
        EXPECT_EQ(dlg.btnSysInfo()->isEnabled(), c.Enabled) << c.Named.toStdString();
        EXPECT_EQ(SystemInformationProgram(), c.Enabled ? c.Named : QString());
    }

    // The program is started with no arguments, never through a shell: the name's ";" is no command.
    TAboutDlg dlg;
    dlg.btnSysInfo()->click();
    // The program runs on its own: its record is looked for until it is there, however long it takes.
    while (!QFileInfo::exists(tool + ".ran"))
        QThread::msleep(20);
    QFile ran(tool + ".ran");
    ASSERT_TRUE(ran.open(QIODevice::ReadOnly));
    EXPECT_EQ(ran.readAll(), "0\n");
    EXPECT_FALSE(QFileInfo::exists(FTools.filePath("hacked")));
    EXPECT_TRUE(Boxes.Shown.empty());
}

TEST_F(AboutDlg, SystemInformationFailuresAreShownInAnErrorBox) {
    ASSERT_TRUE(FTools.isValid());
    const QString tool = FTools.filePath("msinfo");
    WriteTool(tool);
    NameSystemInformation(tool);
    TAboutDlg dlg;
    ASSERT_TRUE(dlg.btnSysInfo()->isEnabled());

    QStringList started;
    // Stands in for the real start: returning false reports the failure, and the text put into
    // error is what the first box shows, followed by a full stop.
    SetShellStartProgramHook([&](const QString& program, const QStringList& arguments, QString& error) {
        // Program and arguments go into one list, so comparing it with the tool alone also proves
        // that no arguments were passed.
        started << program << arguments;
        error = QStringLiteral("No such file or directory");
        return false;
    });
    dlg.btnSysInfoClick();
    EXPECT_EQ(started, QStringList{tool});
    // The tool removed after the box was opened.
    NameSystemInformation(QString());
    // The click looks the program up again instead of relying on the state from when the box was
    // opened. It now finds none, so the second box gives the "not installed or damaged" text and
    // not the hook's error.
    dlg.btnSysInfoClick();
    // Asserted rather than expected, because the checks below index both entries.
    ASSERT_EQ(Boxes.Shown.size(), 2u);
    for (const auto& shown : Boxes.Shown) {
        EXPECT_EQ(shown.Caption, "Ошибка");
        EXPECT_EQ(shown.Type, TMsgDlgType::mtError);
        EXPECT_EQ(shown.Buttons, mbOK);
    }
    EXPECT_EQ(Boxes.Shown[0].Text, "Не удается загрузить Microsoft System Information!\r\nСообщение об "
                                   "ошибке: No such file or directory.");
    EXPECT_EQ(Boxes.Shown[1].Text,
              "Не удается загрузить Microsoft System Information!\r\nСообщение об ошибке: "
              "Microsoft System Information не установлена или повреждена.");
}

TEST_F(AboutDlg, HostBoxListsTheModules) {
    THostAppAboutDlg dlg;
    // The reduced height is the full 446 less 119 for the module list; the family box loses the
    // same 119 from its 513.
    EXPECT_EQ(dlg.height(), 327);
    EXPECT_TRUE(dlg.lvModules()->isHidden());
    // Information that is no host's leaves the list hidden and the box at its reduced height.
    dlg.SetApplicationInfo(Info(Resource(1, 0, 0, 1, "Plain")));
    EXPECT_TRUE(dlg.lvModules()->isHidden());
    EXPECT_TRUE(dlg.lbComponents()->isHidden());
    EXPECT_TRUE(dlg.lbModulesListInfo()->isHidden());
    EXPECT_EQ(dlg.height(), 327);
    // Filling the list needs a host's information. Without it the call raises an assertion whose
    // whole text, unit name and line number included, is compared.
    EXPECT_EQ(ErrorOf([&] { dlg.FillModules(); }),
              "Assertion failure (Libs\\Qap\\QapDlgHostAppAbout, line 64)");

    // No plug-ins, and plug-ins that give no information: a disabled list with one placeholder row.
    const struct {
        std::vector<TIntfPtr<IQapApplicationInfo>> Modules;
        QString Placeholder;
    } empty[] = {{{}, "(Модули не установлены...)"},
                 {{nullptr, nullptr}, "(Информация о модулях отсутствует...)"}};
    // The cases differ in the count: the first host has no entries, the second has two that are
    // both null. The list ends up with a single row in either case, so the placeholder text alone
    // tells them apart.
    for (const auto& c : empty) {
        dlg.SetApplicationInfo(HostInfo(c.Modules));
        EXPECT_EQ(dlg.height(), 446);
        EXPECT_FALSE(dlg.lvModules()->isHidden());
        EXPECT_FALSE(dlg.lvModules()->isEnabled());
        ASSERT_EQ(dlg.lvModules()->topLevelItemCount(), 1);
        EXPECT_EQ(dlg.lvModules()->topLevelItem(0)->text(0), c.Placeholder);
        // The placeholder row exists, but no information belongs to it, so its RowInfo is null.
        EXPECT_FALSE(dlg.RowInfo(0));
        // Double-clicking the placeholder does nothing.
        dlg.lvModules()->setCurrentItem(dlg.lvModules()->topLevelItem(0));
        dlg.lvModulesDblClick();
        EXPECT_TRUE(Boxes.Shown.empty());
    }

    TIntfPtr<IQapApplicationInfo> reader = Info(Resource(1, 2, 3, 4, "Reader"));
    // The null entry sits in the middle so that rows and module indexes part: "Writer" is module 2
    // but must appear in row 1, with no blank row between.
    dlg.SetApplicationInfo(HostInfo({reader, nullptr, Info(Resource(5, 0, 0, 9, "Writer"))}));
    EXPECT_EQ(dlg.height(), 446);
    QTreeWidget* list = dlg.lvModules();
    EXPECT_TRUE(list->isEnabled());
    ASSERT_EQ(list->topLevelItemCount(), 2);
    EXPECT_EQ(RowTexts(list, 0), (QStringList{"Reader", "Версия: 1.2.3 (Сборка: 4) сетевая", "Reader Co"}));
    EXPECT_EQ(RowTexts(list, 1), (QStringList{"Writer", "Версия: 5.0.0 (Сборка: 9) сетевая", "Writer Co"}));
    EXPECT_EQ(dlg.RowInfo(0).get(), reader.get());
    EXPECT_EQ(list->headerItem()->text(0), "Наименование:");
    EXPECT_EQ(list->headerItem()->text(2), "Производитель:");

    // Nothing selected: nothing shown; a row: all thirteen values after their labels.
    dlg.lvModulesDblClick();
    EXPECT_TRUE(Boxes.Shown.empty());
    list->setCurrentItem(list->topLevelItem(0));
    dlg.lvModulesDblClick();
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Caption, "Информация");
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(Boxes.Shown[0].Text,
              "Модуль: Reader\r\nВерсия: 1.2.3 (Сборка: 4) сетевая\r\n\r\nПроизводитель: Reader "
              "Co\r\n(c) Reader\r\nОписание: \r\nТорговые марки: TM Reader\r\nНаименование "
              "продукта: Reader\r\nВерсия: 1.2\r\nПримечания: notes of Reader");
    dlg.show();
    SaveArtefact(&dlg, "host-about-dialog");

    // Back to information that is no host's: the list goes and the box shrinks again.
    dlg.SetApplicationInfo(Info(Resource(1, 0, 0, 1, "Plain")));
    EXPECT_TRUE(dlg.lvModules()->isHidden());
    EXPECT_EQ(dlg.height(), 327);
    EXPECT_FALSE(dlg.HostInfo());
}

TEST_F(AboutDlg, FamilyBoxOpensTheMakersAddresses) {
    TVeltaAboutDlg dlg;
    EXPECT_EQ(dlg.size(), QSize(479, 513 - 119));
    EXPECT_EQ(dlg.palette().color(QPalette::Window), QColor(2, 73, 77));
    EXPECT_EQ(dlg.imgIcon()->size(), QSize(290, 135));
    EXPECT_FALSE(dlg.imgIcon()->pixmap().isNull());
    dlg.SetApplicationInfo(HostInfo({Info(Resource(1, 2, 3, 4, "Reader"))}));
    EXPECT_EQ(dlg.size(), QSize(479, 513));
    EXPECT_EQ(dlg.lbAppName()->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_EQ(dlg.lvModules()->width(), 453);
    EXPECT_EQ(dlg.lvModules()->columnWidth(0), 180);
    EXPECT_TRUE(dlg.lbEmail()->text().startsWith("E-mail: "));

    QStringList opened;
    SetShellOpenUrlHook([&](const QString& url) {
        opened << url;
        return true;
    });
    dlg.lbUrlClick();
    dlg.lbEmailClick();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened[0].startsWith("https://"));
    // "E-mail: " is eight characters long, so mid(8) leaves the bare address that has to follow
    // "mailto:".
    EXPECT_EQ(opened[1], "mailto:" + dlg.lbEmail()->text().mid(8));

    dlg.lbUrlMouseEnter();
    EXPECT_TRUE(dlg.lbUrl()->font().underline());
    dlg.lbUrlMouseLeave();
    EXPECT_FALSE(dlg.lbUrl()->font().underline());
    dlg.lbEmailMouseEnter();
    EXPECT_TRUE(dlg.lbEmail()->font().underline());
    dlg.lbEmailMouseLeave();
    EXPECT_FALSE(dlg.lbEmail()->font().underline());
    dlg.show();
    SaveArtefact(&dlg, "velta-about-dialog");
}

TEST_F(AboutDlg, MainFormsAboutCommandShowsTheApplicationsInformation) {
    TAppMainForm main;
    main.show();
    QString version;
    // Starts as true so that the final check can pass only if the timer's code ran and read the
    // button.
    bool sysInfoEnabled = true;
    // trigger() does not return while the modal box is open, so the inspection is queued
    // beforehand and runs inside the box's own event loop.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<TAboutDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->parentWidget(), &main);
        version = dlg->lbAppVersion()->text();
        sysInfoEnabled = dlg->btnSysInfo()->isEnabled();
        // Ends the modal loop. Without it trigger() would wait for a user and the test would hang.
        dlg->done(mrOk);
    });
    main.actHelpAbout->trigger();
    EXPECT_EQ(version, ApplicationVersionLine(*App()->ApplicationInfo()));
    EXPECT_FALSE(sysInfoEnabled);
    // The box was freed.
    EXPECT_TRUE(main.findChildren<TAboutDlg*>().isEmpty());
}
