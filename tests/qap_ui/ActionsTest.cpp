/*
 * Checks the registry that turns client commands into Qt actions. The tests use a fake command
 * whose answers can be changed and whose event listeners can be counted; they add it, find its
 * action, then raise its Changed event or trigger the action. Images live in a list of their own,
 * so a command's index in the registry and its image index can differ. An action takes over a
 * command's new state only when Changed is raised. The registry belongs to the application object
 * and is shared within a test, so looped cases clear it first.
 */
#include "FormsTestSupport.h"

#include "qap/ui/QapFormAppMain.h"
#include "qfc/QfcDispatchSilencer.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QBuffer>
#include <QImage>
#include <QToolBar>
#include <QToolButton>

using testsupport::ErrorOf;

namespace {

// Encodes a small one-colour picture in memory, giving real PNG bytes without a file on disk.
QByteArray Png(QColor colour) {
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A client command with a Changed event.
class TCommand : public TQfcObject, public virtual IQapAction, public virtual IConnectionPointContainer {
public:
    explicit TCommand(QString name, QVariant image = {})
        : TQfcObject(true), FName(std::move(name)), FImage(std::move(image)), FPoints(this) {
        // Created in the constructor so that the event is already there to connect to when the
        // command is registered.
        FPoint = FPoints.CreateConnectionPoint<IDispatch>(IID_IQapActionEvents);
    }
    QString Name() const override { return FName; }
    QString Caption() const override { return CaptionText; }
    bool Enabled() const override { return IsEnabled; }
    bool Checked() const override { return IsChecked; }
    QString Hint() const override { return HintText; }
    QVariant Image() const override { return FImage; }
    int32_t Shortcut() const override { return 0; }
    bool Visible() const override { return true; }
    bool AutoCheck() const override { return IsAutoCheck; }
    void Execute() override {
        // Counted before the failure is thrown, so a failing run counts as well.
        ++Executed;
        if (!Failure.isEmpty())
            throw Exception(Failure);
    }
    std::vector<IConnectionPoint*> EnumConnectionPoints() const override {
        return FPoints.EnumConnectionPoints();
    }
    IConnectionPoint* FindConnectionPoint(const QUuid& iid) const override {
        return FPoints.FindConnectionPoint(iid);
    }
    // Setting the public fields below raises nothing by itself; a test changes them first and then
    // calls this to announce the new state.
    void Changed() { RaiseDispatchEvent(*FPoint, DISPID_QAP_ACTION_CHANGED, {}); }
    // Shows whether the registry is connected: 1 while registered, and 0 after a removal or a
    // failed Add.
    int32_t Listeners() const { return FPoint->SinkCount(); }

    QString CaptionText = QStringLiteral("Команда");
    QString HintText;
    bool IsEnabled = true;
    bool IsChecked = false;
    bool IsAutoCheck = false;
    QString Failure;
    int Executed = 0;

private:
    QString FName;
    QVariant FImage;
    TConnectionPoints FPoints;
    TConnectionPoint<IDispatch>* FPoint;
};

// A command without events and without identity.
class TBareCommand : public IQapAction {
public:
    QString Name() const override { return "bare"; }
    QString Caption() const override { return {}; }
    bool Enabled() const override { return true; }
    bool Checked() const override { return false; }
    QString Hint() const override { return {}; }
    QVariant Image() const override { return {}; }
    int32_t Shortcut() const override { return 0; }
    bool Visible() const override { return true; }
    bool AutoCheck() const override { return false; }
    void Execute() override {}
    // The counts are constants because the object lives on the test's stack and must not be
    // deleted through its references.
    int32_t _AddRef() override { return 1; }
    int32_t _Release() override { return 1; }
};

} // namespace

class CommandRegistry : public FormsTest {};

TEST_F(CommandRegistry, ACommandIsRegisteredOnceWithItsActionAndImage) {
    TIntfPtr<TCommand> save(new TCommand("Save", Png(Qt::red)));
    TIntfPtr<TCommand> plain(new TCommand("Plain"));
    TQapActions* actions = Actions();
    EXPECT_EQ(actions->Add(save.get()), 0);
    // A second Add of the same command returns its existing index. The listener count of 1 further
    // down shows that it was not connected twice either.
    EXPECT_EQ(actions->Add(save.get()), 0);
    EXPECT_EQ(actions->Add(plain.get()), 1);
    EXPECT_EQ(actions->Count(), 2);
    // Two commands but one image: "Plain" brings none, so its image index is -1 and it takes no
    // place in the list.
    EXPECT_EQ(actions->Images().size(), 1);
    QAction* action = actions->FindAction(save.get());
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->objectName(), "Save");
    EXPECT_EQ(action->text(), QStringLiteral("Команда"));
    EXPECT_EQ(TQapActions::ImageIndex(action), 0);
    EXPECT_FALSE(action->icon().isNull());
    EXPECT_EQ(TQapActions::ImageIndex(actions->FindAction(plain.get())), -1);
    EXPECT_EQ(save->Listeners(), 1);

    EXPECT_EQ(actions->IndexOfName("Save"), 0);
    EXPECT_EQ(actions->IndexOfName("save"), -1);
    EXPECT_EQ(actions->GetItemByName("Plain").get(), static_cast<IQapAction*>(plain.get()));
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { actions->GetItemByName("none"); })),
              QStringLiteral("Аргумент указан некорректно"));
    // With two commands the valid indexes are 0 and 1, so 2 is the first one out of range.
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { actions->Item(2); })), "List index out of bounds (2)");
    // A command without identity cannot be registered.
    TBareCommand bare;
    EXPECT_EQ(QString::fromStdString(ErrorOf([&] { actions->Add(&bare); })), "Interface not supported");
    EXPECT_EQ(actions->Count(), 2);
}

TEST_F(CommandRegistry, ImagesOfTheWrongKindGiveNoImageOrFailTheRegistration) {
    const QByteArray svg =
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="8"><rect width="8" height="8" fill="blue"/></svg>)";
    // An index of -1 means the command is accepted without an image, while -2 is this table's own
    // mark for a refused registration. The broken PNG keeps 30 bytes, which ends inside the header
    // chunk: the 8-byte signature and the 25-byte IHDR chunk need 33.
    struct TCase {
        const char* Name;
        QVariant Image;
        int ImageIndex; // -2: Add fails
    } cases[] = {
        {"oneByte", QByteArray("\x89", 1), -1},
        {"empty", QByteArray(), -1},
        {"notBytes", QVariant(42), -1},
        {"svg", svg, 0},
        {"garbage", QByteArray("not an image at all"), -2},
        {"brokenPng", Png(Qt::green).left(30), -2},
    };
    for (const TCase& c : cases) {
        // Empties the registry and its images, so that a successful case can always expect index
        // 0.
        Actions()->Clear();
        TIntfPtr<TCommand> command(new TCommand(c.Name, c.Image));
        if (c.ImageIndex == -2) {
            EXPECT_NE(ErrorOf([&] { Actions()->Add(command.get()); }), "<no exception>") << c.Name;
            // A refused command must leave nothing behind: no entry, no image and no event
            // connection.
            EXPECT_EQ(Actions()->Count(), 0) << c.Name;
            EXPECT_EQ(Actions()->Images().size(), 0) << c.Name;
            EXPECT_EQ(command->Listeners(), 0) << c.Name;
        } else {
            EXPECT_EQ(Actions()->Add(command.get()), 0) << c.Name;
            EXPECT_EQ(TQapActions::ImageIndex(Actions()->ActionAt(0)), c.ImageIndex) << c.Name;
        }
    }
}

TEST_F(CommandRegistry, RemovingACommandShiftsTheImagesAfterIt) {
    TIntfPtr<TCommand> a(new TCommand("a", Png(Qt::red)));
    TIntfPtr<TCommand> b(new TCommand("b"));
    TIntfPtr<TCommand> c(new TCommand("c", Png(Qt::green)));
    TIntfPtr<TCommand> d(new TCommand("d", Png(Qt::blue)));
    // Gives the image indexes a = 0, c = 1 and d = 2, while b has none. Command positions run from
    // 0 to 3, so the two numberings already differ from b onwards.
    for (auto* command : {a.get(), b.get(), c.get(), d.get()})
        Actions()->Add(command);
    Actions()->RemoveAt(1); // no image: nothing moves
    EXPECT_EQ(TQapActions::ImageIndex(Actions()->FindAction(c.get())), 1);
    EXPECT_EQ(TQapActions::ImageIndex(Actions()->FindAction(d.get())), 2);
    // Removing a takes image 0 out of the list, so c must move from 1 to 0 and d from 2 to 1; an
    // index left as it was would point to the wrong picture or past the end.
    Actions()->RemoveAt(0);
    EXPECT_EQ(Actions()->Images().size(), 2);
    EXPECT_EQ(TQapActions::ImageIndex(Actions()->FindAction(c.get())), 0);
    EXPECT_EQ(TQapActions::ImageIndex(Actions()->FindAction(d.get())), 1);
    EXPECT_EQ(a->Listeners(), 0);
    EXPECT_EQ(Actions()->FindAction(a.get()), nullptr);
    // The application's stop step clears the registry and disconnects every command.
    NotifyApplicationStopping();
    EXPECT_EQ(Actions()->Count(), 0);
    EXPECT_EQ(d->Listeners(), 0);
}

TEST_F(CommandRegistry, ChangedRefreshesTheActionAndExecuteRunsTheCommand) {
    TIntfPtr<TCommand> command(new TCommand("Cmd", Png(Qt::red)));
    Actions()->Add(command.get());
    QAction* action = Actions()->FindAction(command.get());
    command->CaptionText = QStringLiteral("Новая");
    command->HintText = QStringLiteral("Подсказка");
    command->IsEnabled = false;
    command->IsChecked = true;
    // The action still has the old caption, since the fields were changed without raising the
    // event.
    EXPECT_EQ(action->text(), QStringLiteral("Команда"));
    command->Changed();
    EXPECT_EQ(action->text(), QStringLiteral("Новая"));
    EXPECT_EQ(action->toolTip(), QStringLiteral("Подсказка"));
    EXPECT_FALSE(action->isEnabled());
    EXPECT_TRUE(action->isChecked());
    EXPECT_EQ(action->objectName(), "Cmd");
    // The refresh must keep the image index as well as the object name.
    EXPECT_EQ(TQapActions::ImageIndex(action), 0);

    // Enabled again first, because QAction::trigger() does nothing on a disabled action.
    command->IsEnabled = true;
    command->Changed();
    action->trigger();
    EXPECT_EQ(command->Executed, 1);
    // A failing command is shown as an unhandled error once a main form has installed its box.
    TAppMainForm form;
    command->Failure = QStringLiteral("Ошибка модуля");
    // The command's exception must not leave trigger(); it ends up as the text of a message box.
    action->trigger();
    EXPECT_EQ(Boxes.Texts(), std::vector<QString>{QStringLiteral("Unhandled exception: Ошибка модуля")});
}

TEST_F(CommandRegistry, AClickTogglesTheCheckMarkOnlyWithAutoCheck) {
    const struct {
        bool Checked;
        bool AutoCheck;
        bool CheckedAfterClick;
    } cases[] = {
        {true, false, true},
        {false, false, false},
        {true, true, false},
        {false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "checked " << c.Checked << ", auto-check " << c.AutoCheck);
        Actions()->Clear();
        TIntfPtr<TCommand> command(new TCommand("Cmd"));
        command->IsChecked = c.Checked;
        command->IsAutoCheck = c.AutoCheck;
        Actions()->Add(command.get());
        QAction* action = Actions()->FindAction(command.get());
        // A real tool button is clicked, as the check mark has to be right both on the action and
        // on the button that shows it.
        QToolBar toolbar;
        toolbar.addAction(action);
        auto* button = qobject_cast<QToolButton*>(toolbar.widgetForAction(action));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_EQ(command->Executed, 1);
        // In the first case the mark is set and auto-check is off: the command runs once and the
        // mark must still be set. With auto-check on, the same click clears it.
        EXPECT_EQ(action->isChecked(), c.CheckedAfterClick);
        EXPECT_EQ(button->isChecked(), c.CheckedAfterClick);
    }
}
