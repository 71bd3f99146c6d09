// The start-up wiring: after InstallApplicationHooks the libraries' messages, errors and progress
// reach the user interface, and a request to quit sets the terminating flag.
#include "cadview/ProgressForm.h"
#include "controls/MessageBoxes.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadProgress.h"
#include "qap/QapErrorHandler.h"
#include "qap/QapMessageBox.h"
#include "qap/ui/QapStartup.h"
#include "qfc/QfcErrorHandler.h"

#include <QApplication>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The hooks are shared by the whole program, so they are put in before each test and taken out
// after it. The box recorder is a member: it exists before SetUp and outlasts TearDown, so it
// covers the whole time the hooks are in place. The terminating flag is reset because a test here
// sets it.
class Startup : public ::testing::Test {
protected:
    void SetUp() override { InstallApplicationHooks(); }
    void TearDown() override {
        RemoveApplicationHooks();
        ApplicationTerminating = false;
    }
    TRecordingMessageBoxes Boxes;
};

} // namespace

TEST_F(Startup, TheCadMessageBoxShowsThroughTheMessageBoxes) {
    using namespace mbflags;
    // The low digit of Flags picks the buttons and the icon picks type and caption; with no icon
    // the type is mtCustom and the caption empty. For example, the question icon with 4 offers Yes
    // and No, and the answer mrNo comes back as 7.
    struct Case {
        uint16_t Flags;
        TModalResult Answer;
        TMsgDlgType Type;
        TMsgDlgButtons Buttons;
        const char* Caption;
        int32_t Result;
    } cases[] = {
        {MB_ICONERROR, mrOk, TMsgDlgType::mtError, mbOK, "Ошибка", 1},
        {MB_ICONQUESTION | 4, mrNo, TMsgDlgType::mtConfirmation, mbYes | mbNo, "Пожалуйста, подтвердите", 7},
        {MB_ICONWARNING | 3, mrCancel, TMsgDlgType::mtWarning, mbYes | mbNo | mbCancel, "Внимание", 2},
        {MB_ICONINFORMATION | 1, mrOk, TMsgDlgType::mtInformation, mbOK | mbCancel, "Информация", 1},
        {2, mrRetry, TMsgDlgType::mtCustom, mbAbort | mbRetry | mbIgnore, "", 4},
        {5, mrCancel, TMsgDlgType::mtCustom, mbRetry | mbCancel, "", 2},
    };
    for (const Case& c : cases) {
        Boxes.Shown.clear();
        Boxes.Answers = {c.Answer};
        EXPECT_EQ(ShowMessageBox(QStringLiteral("Текст"), c.Flags), c.Result) << c.Flags;
        // An ASSERT, because the lines below index the first entry, which must exist.
        ASSERT_EQ(Boxes.Shown.size(), 1u);
        EXPECT_EQ(Boxes.Shown[0].Text, QStringLiteral("Текст"));
        EXPECT_EQ(Boxes.Shown[0].Type, c.Type) << c.Flags;
        EXPECT_EQ(Boxes.Shown[0].Buttons, c.Buttons) << c.Flags;
        EXPECT_EQ(Boxes.Shown[0].Caption, QString::fromUtf8(c.Caption)) << c.Flags;
    }
}

TEST_F(Startup, ErrorHooksShowAnErrorBox) {
    CallQfcErrorHandler(QStringLiteral("контейнер"));
    CallAppErrorHandler(QStringLiteral("приложение"));
    ShowQapErrorBox(QStringLiteral("платформа"));
    EXPECT_EQ(Boxes.Texts(), (std::vector<QString>{QStringLiteral("контейнер"), QStringLiteral("приложение"),
                                                   QStringLiteral("платформа")}));
    for (const auto& shown : Boxes.Shown) {
        EXPECT_EQ(shown.Type, TMsgDlgType::mtError);
        EXPECT_EQ(shown.Buttons, mbOK);
    }
}

TEST_F(Startup, ProgressShowsTheProgressWindow) {
    BeginProgress(10);
    // The window exists just between the begin and the end of the progress.
    EXPECT_NE(ProgressForm(), nullptr);
    EndProgress();
    EXPECT_EQ(ProgressForm(), nullptr);
}

TEST_F(Startup, RemovingPutsBackWhatWasThere) {
    RemoveApplicationHooks();
    EXPECT_FALSE(ProgressBeginHook);
    EXPECT_EQ(ShowMessageBox(QStringLiteral("x"), 0), 0); // no hook: the diagnostic output
    CallQfcErrorHandler(QStringLiteral("y"));
    EXPECT_TRUE(Boxes.Shown.empty());
    InstallApplicationHooks();
    InstallApplicationHooks(); // twice is once
    // One removal must be enough after two installs. If the second install had stored the hooks of
    // the first as the previous ones, this call would put those back and the check below would
    // fail.
    RemoveApplicationHooks();
    EXPECT_FALSE(ProgressBeginHook);
    // Installed once more so that the removal in TearDown has something to match.
    InstallApplicationHooks();
}

TEST_F(Startup, AQuitRequestSetsTheTerminatingFlag) {
    ASSERT_FALSE(ApplicationTerminating);
    // An ordinary event goes first, to show that the flag reacts to the quit event and not to
    // whatever reaches the application.
    QEvent other(QEvent::User);
    QCoreApplication::sendEvent(qApp, &other);
    EXPECT_FALSE(ApplicationTerminating);
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
    EXPECT_TRUE(ApplicationTerminating);
    // The quit request would also end at once every event loop the later tests start (modal dialogs):
    // one run of the application's loop takes it back.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}
