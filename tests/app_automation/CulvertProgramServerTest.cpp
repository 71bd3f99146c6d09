// The culvert program started for an automation client inside the test's process: its window, the
// commands it hides, and the wizard request with the wizard answered from a script; the client calls
// over the test's own session bus (dbus-run-session).
#include "CulvertProgram.h"
#include "CulvertWizardRunner.h"
#include "CulvertsFormCulvertView.h"
#include "VeltaCulvertApplication.h"
#include "VtCulvertsFormMain.h"
#include "app/AppTestSupport.h"
#include "automation/CulvertAutomation.h"

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace apptest;
using namespace culvertautomation;

namespace {

const QString Props = QStringLiteral("org.freedesktop.DBus.Properties");
const QString AppIntf = InterfacePrefix + QStringLiteral("IVeltaCulvertApplication");

// Gives the application a program path chosen by the test, in place of the path of the test's own
// executable.
class TTestCulvertApplication : public TVeltaCulvertApplication {
public:
    explicit TTestCulvertApplication(QString programFile) : FProgramFile(std::move(programFile)) {}
    QString ProgramFileName() const override { return FProgramFile; }

private:
    QString FProgramFile;
};

// Server and client live in one process and one thread, so the server can answer only while the
// event loop runs. Settle and Call are the two places where that happens.
class CulvertProgramServerTest : public TestFamilyEnvironment {
protected:
    void SetUp() override {
        TestFamilyEnvironment::SetUp();
        // Set before the program is created, so no request can reach the real wizard. The callback
        // captures this fixture and must be removed before the fixture goes.
        SetCulvertWizardHook(
            [this](TCulvertWizardMode mode, QWidget*, TCulvertProject*, TCulvert*, TCulvertVariant* variant) {
                // Recorded before the script runs, so a script that looks at WizardRuns already
                // sees its own run counted.
                WizardRuns.push_back(variant);
                EXPECT_EQ(mode, TCulvertWizardMode::EditVariant);
                // The result 1 stands for OK and 2 for cancel. With no script set the wizard
                // counts as cancelled.
                return Wizard ? Wizard(variant) : 2;
            });
        const QString program = FDir.filePath("bin/prog");
        // The factory lambda holds its own copy of the path, because the local variable is gone
        // once SetUp returns.
        Program =
            std::make_unique<TCulvertProgram>(QStringList{program, QStringLiteral("-AUTOMATION")}, [program] {
                return std::make_unique<TTestCulvertApplication>(program);
            });
        Program->ShowMainForm();
        Settle();
        App = GetCulvertApplication();
    }
    void TearDown() override {
        // The program goes first, while the hook and the test family it works with still exist;
        // the base class cleans up last.
        Program.reset();
        SetCulvertWizardHook({});
        TestFamilyEnvironment::TearDown();
    }

    static void Settle() {
        // Handling one event can post others, so a single pass may not be enough. The fixed number
        // of passes also ends when events keep coming.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
    }
    TCulvertAppMainForm& Main() const { return *CulvertAppMainForm(); }
    TCulvertProject* Project() const { return DMCulverts()->GetProject(); }

    // A culvert of the test family with Variants variants.
    TCulvert* AddCulvert(const QString& name, int variants) {
        TCulvert* culvert = Project()->GetCulverts().AddCulvert();
        culvert->PutName(name);
        // The section is a symmetrical ridge: it rises from 100 at -15 to 106 at 0 and falls back
        // to 100 at 15.
        culvert->AddFgSectionPoint(-15, 100, 0);
        culvert->AddFgSectionPoint(0, 106, 0);
        culvert->AddFgSectionPoint(15, 100, 0);
        // Names count from one and indexes from zero: with two variants, GetVariant(0) is В1 and
        // GetVariant(1) is В2.
        for (int i = 0; i < variants; ++i)
            Construction()->CreateVariant(culvert->GetVariants())->SetName(QStringLiteral("В%1").arg(i + 1));
        return culvert;
    }
    TAppConstruction* Construction() const {
        // The cast is unchecked, so the library's entry under this GUID must really be a
        // TAppConstruction.
        return static_cast<TAppConstruction*>(Project()->Library().FindChild(testfamily::ConstructionGuid));
    }

    QDBusMessage Call(const QString& path, const QString& intf, const QString& member,
                      const QVariantList& args = {}) {
        QDBusMessage message = QDBusMessage::createMethodCall(BusName, path, intf, member);
        message.setArguments(args);
        // BlockWithGui keeps the event loop running during the wait; a plain Block would stop the
        // server in this same thread from answering. Other queued work, such as a requested
        // wizard, may therefore run before Call returns. The 5000 ms limit turns a missing answer
        // into an error.
        return Client.call(message, QDBus::BlockWithGui, 5000);
    }
    static std::string ErrorOf(const QDBusMessage& reply) {
        return reply.type() == QDBusMessage::ErrorMessage ? reply.errorMessage().toStdString() : "<no error>";
    }
    QDBusMessage SetVisible(bool value) {
        return Call(ApplicationPath(), Props, "Set",
                    {AppIntf, "Visible", QVariant::fromValue(QDBusVariant(value))});
    }
    QDBusMessage RequestWizard(const QString& variantPath, const QString& fileName) {
        // The variant is sent as an object path, a D-Bus type distinct from string, so the wrapper
        // is needed for the signature to match.
        return Call(ApplicationPath(), AppIntf, "ExecuteCulvertVariantPropsWizardAsync",
                    {QVariant::fromValue(QDBusObjectPath(variantPath)), fileName});
    }
    static QString PathOf(TCulvertVariant* variant) {
        // A variant's path needs both ids, its culvert's and its own, which lets a test combine a
        // real id with an unknown one.
        return VariantPath(variant->GetCulvertObject()->ObjectId(), variant->ObjectId());
    }

    std::unique_ptr<TCulvertProgram> Program;
    TVeltaCulvertApplication* App = nullptr;
    // Collects message boxes so that a test can check their text and type without anyone answering
    // them.
    TRecordingMessageBoxes Boxes;
    // These pointers are for counting and comparing. A script may have replaced the variant, so
    // they must not be dereferenced afterwards.
    std::vector<TCulvertVariant*> WizardRuns;
    std::function<int32_t(TCulvertVariant*)> Wizard;
    // A named connection of its own, apart from the default session connection, so the calls
    // travel over the bus as a client's would.
    QDBusConnection Client =
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("client"));
};

TEST_F(CulvertProgramServerTest, StartedForAClientTheWindowStaysHiddenAndCannotReplaceTheProject) {
    ASSERT_TRUE(App->AutomationServerStarted()) << App->AutomationServerError().toStdString();
    EXPECT_FALSE(Main().isVisible());
    EXPECT_FALSE(App->GetVisible());
    // A modal window at startup would leave the client waiting for a user who cannot see the
    // program.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    for (QAction* action :
         {Main().actProjectNew, Main().actProjectOpen, Main().findChild<QAction*>("miProjectNew"),
          DMCulverts()->actNewProject, DMCulverts()->actNewCulvert, DMCulverts()->actOpenProject}) {
        // Fatal, because findChild returns null when no action has that name and the checks below
        // dereference the pointer.
        ASSERT_NE(action, nullptr);
        EXPECT_FALSE(action->isVisible()) << action->objectName().toStdString();
        EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
    }

    // Visible: the present value changes nothing; another shows or hides the window.
    ASSERT_EQ(ErrorOf(SetVisible(false)), "<no error>");
    EXPECT_FALSE(Main().isVisible());
    ASSERT_EQ(ErrorOf(SetVisible(true)), "<no error>");
    EXPECT_TRUE(Main().isVisible());
    // The maximised state is a probe: if setting Visible to true again showed the window afresh,
    // the state could be lost.
    Main().setWindowState(Qt::WindowMaximized);
    ASSERT_EQ(ErrorOf(SetVisible(true)), "<no error>");
    EXPECT_EQ(Main().windowState(), Qt::WindowMaximized);
    ASSERT_EQ(ErrorOf(SetVisible(false)), "<no error>");
    EXPECT_FALSE(Main().isVisible());
    // Hiding the window through Visible is not closing it; a cancelled wizard does close it and
    // ends the program.
    EXPECT_FALSE(Program->Finished());
}

TEST_F(CulvertProgramServerTest, ANotFoundVariantFailsAfterTheCaptionWasSetAndTheWindowShown) {
    TCulvert* culvert = AddCulvert("ПК 1+00", 1);
    // A real variant id under a random culvert id, so the culvert is what cannot be found; the
    // second request below reverses this.
    const QString unknownCulvert =
        VariantPath(QUuid::createUuid(), culvert->GetVariants().GetVariant(0)->ObjectId());
    // The request fails, yet its earlier steps stay done: the window is shown and the caption ends
    // with the file name without its folder, /tmp/Мост.vtc giving Мост.vtc.
    EXPECT_EQ(ErrorOf(RequestWizard(unknownCulvert, "/tmp/Мост.vtc")), "Объект для проектирования не найден");
    EXPECT_TRUE(Main().isVisible());
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral(" - Мост.vtc")))
        << Main().windowTitle().toStdString();
    const QString unknownVariant = VariantPath(culvert->ObjectId(), QUuid::createUuid());
    EXPECT_EQ(ErrorOf(RequestWizard(unknownVariant, "/tmp/Другой.vtc")), "Конструкция не найдена");
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral(" - Другой.vtc")));
    // Gives a wizard queued by mistake the chance to run; without this the empty list would prove
    // little.
    Settle();
    EXPECT_TRUE(WizardRuns.empty());

    // SaveAs writes the project without touching the caption.
    const QString file = FDir.filePath("saved.vtc");
    const QDBusMessage saved = Call(ApplicationPath(), AppIntf, "SaveAs", {file});
    ASSERT_EQ(ErrorOf(saved), "<no error>");
    EXPECT_TRUE(saved.arguments().value(0).toBool());
    EXPECT_TRUE(QFileInfo::exists(file));
    EXPECT_TRUE(Main().windowTitle().endsWith(QStringLiteral(" - Другой.vtc")));
}

TEST_F(CulvertProgramServerTest, TheWizardRunsAfterTheRequestHasReturnedAndOkReplacesTheVariant) {
    TCulvert* culvert = AddCulvert("ПК 1+00", 2);
    TCulvertVariant* edited = culvert->GetVariants().GetVariant(1);
    // Copied by value, because the script replaces the variant that the pointer refers to.
    const QUuid editedId = edited->ObjectId();
    // Selects the variant about to be replaced, so the later query shows whether the selection
    // moves to its successor.
    culvert->SetSelectedIndex(1);
    // The wizard's OK: the construction makes a fresh variant that takes the old one's place.
    Wizard = [this, culvert](TCulvertVariant* variant) {
        auto fresh = Construction()->NewVariant(&culvert->GetVariants());
        fresh->SetName(QStringLiteral("Новая"));
        // The collection takes ownership of the new variant through the move and puts it at the
        // old one's index.
        culvert->GetVariants().Replace(variant, std::move(fresh));
        return 1;
    };
    // Called directly, not through the bus: Call runs the event loop while waiting, so the wizard
    // could already have run before the next check.
    App->ExecuteCulvertVariantPropsWizardAsync(culvert->ObjectId(), editedId, QStringLiteral("a.vtc"));
    EXPECT_TRUE(WizardRuns.empty());
    Settle();
    ASSERT_EQ(WizardRuns.size(), 1u);
    EXPECT_EQ(culvert->GetVariants().GetCount(), 2);
    TCulvertVariant* fresh = culvert->GetVariants().GetVariant(1);
    // The successor keeps the position but has its own id, so a path a client stored for the old
    // variant does not name it.
    EXPECT_NE(fresh->ObjectId(), editedId);
    EXPECT_EQ(fresh->GetName(), QStringLiteral("Новая"));
    const QDBusMessage selected = Call(CulvertPath(culvert->ObjectId()), Props, "Get",
                                       {InterfacePrefix + "ICulvert", "SelectedCulvertVariant"});
    EXPECT_EQ(selected.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path(),
              PathOf(fresh));
    EXPECT_FALSE(Program->Finished());

    // Through the bus: the call returns, and the wizard runs from the event loop.
    WizardRuns.clear();
    // The OK script is still in place and now replaces the variant at index 0.
    ASSERT_EQ(ErrorOf(RequestWizard(PathOf(culvert->GetVariants().GetVariant(0)), "b.vtc")), "<no error>");
    Settle();
    EXPECT_EQ(WizardRuns.size(), 1u);
}

TEST_F(CulvertProgramServerTest, ASecondRequestWaitsForTheFirstWizardAndCancelClosesTheWindow) {
    TCulvert* culvert = AddCulvert("ПК 1+00", 2);
    std::vector<size_t> runsSeenInside;
    // Captures locals by reference, so it must not run after the test body ends.
    Wizard = [&](TCulvertVariant*) {
        // A modal wizard lets the event loop run: the next request must not open a second wizard.
        Settle();
        // Run one sees 1 and returns OK; run two sees 2 and cancels. Had the second wizard opened
        // inside the first, both would have recorded 2, giving {2, 2}.
        runsSeenInside.push_back(WizardRuns.size());
        return runsSeenInside.size() == 1 ? 1 : 2;
    };
    TCulvertVariant* first = culvert->GetVariants().GetVariant(0);
    TCulvertVariant* second = culvert->GetVariants().GetVariant(1);
    // Both requests are queued before any event is handled, so the second is already waiting when
    // the first wizard opens.
    App->ExecuteCulvertVariantPropsWizardAsync(culvert->ObjectId(), first->ObjectId(), "a.vtc");
    App->ExecuteCulvertVariantPropsWizardAsync(culvert->ObjectId(), second->ObjectId(), "a.vtc");
    Settle();
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    ASSERT_EQ(WizardRuns, (std::vector<TCulvertVariant*>{first, second}));
    EXPECT_EQ(runsSeenInside, (std::vector<size_t>{1, 2}));
    // The second wizard was cancelled: the main window has closed, which ends the program.
    EXPECT_TRUE(Program->Finished());
}

// The variant is looked up twice, when the request is made and again when it runs, since it can
// disappear in between.
TEST_F(CulvertProgramServerTest, AVariantDeletedBeforeTheRequestRunsIsReportedAndTheWindowStays) {
    TCulvert* culvert = AddCulvert("ПК 1+00", 2);
    TCulvertVariant* doomed = culvert->GetVariants().GetVariant(0);
    App->ExecuteCulvertVariantPropsWizardAsync(culvert->ObjectId(), doomed->ObjectId(), "a.vtc");
    // Removed before events are handled, so the request was accepted but its target is gone. The
    // pointer must not be used from here on.
    culvert->GetVariants().Remove(doomed);
    Settle();
    EXPECT_TRUE(WizardRuns.empty());
    // The request has already returned, so the failure cannot go back to the caller and appears in
    // a message box instead.
    ASSERT_EQ(Boxes.Shown.size(), 1u);
    EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Конструкция не найдена"));
    EXPECT_EQ(Boxes.Shown[0].Type, TMsgDlgType::mtError);
    EXPECT_TRUE(Main().isVisible());
    EXPECT_FALSE(Program->Finished());
}

} // namespace
