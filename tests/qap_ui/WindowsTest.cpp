/*
 * Tests the window, toolbar and toolbar item collections that a main form offers to its clients,
 * along with the notice sent when the active window changes. The fixture builds a fresh main form
 * for each test, and the collections are reached through Windows() and the form's window object.
 * Calls go in through the interfaces, and the results are then compared with the real Qt toolbars
 * and actions behind them. Refusals are checked by message text, which ErrorOf returns in place of
 * the exception. The order of steps matters within a test, since later indexes and counts rest on
 * the earlier additions and removals.
 */
#include "FormsTestSupport.h"

#include "qap/ui/QapFormAppMain.h"
#include "qap/ui/QapToolbars.h"
#include "qap/ui/QapWindow.h"

#include "support/TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QToolBar>

using testsupport::ErrorOf;

namespace {

QString Error(const std::string& s) {
    return QString::fromStdString(s);
}

// A command with fixed answers that counts its executions, so a test can tell that triggering a
// toolbar button reached it. It is created reference-counted, so it is held in a TIntfPtr and
// never deleted by hand.
class TCommand : public TQfcObject, public virtual IQapAction {
public:
    explicit TCommand(QString name) : TQfcObject(true), FName(std::move(name)) {}
    QString Name() const override { return FName; }
    QString Caption() const override { return QStringLiteral("Кнопка ") + FName; }
    bool Enabled() const override { return true; }
    bool Checked() const override { return false; }
    QString Hint() const override { return {}; }
    QVariant Image() const override { return {}; }
    int32_t Shortcut() const override { return 0; }
    bool Visible() const override { return true; }
    bool AutoCheck() const override { return false; }
    void Execute() override { ++Executed; }
    int Executed = 0;

private:
    QString FName;
};

} // namespace

class WindowObjects : public FormsTest {
protected:
    // The base set-up runs before the form is created, and TearDown mirrors it: the form is
    // deleted first, while what the base set up is still there.
    void SetUp() override {
        FormsTest::SetUp();
        Main = new TAppMainForm();
        Main->show();
    }
    void TearDown() override {
        delete Main;
        FormsTest::TearDown();
    }
    TAppMainForm* Main = nullptr;
};

TEST_F(WindowObjects, ClientsOpenAndCloseTheirOwnWindows) {
    TQapWindows* windows = Windows();
    EXPECT_EQ(windows->Count(), 1);
    // The cast picks the IQapWindow base of the window object, so that both sides compare as the
    // same interface pointer.
    EXPECT_EQ(windows->Item(0).get(), static_cast<IQapWindow*>(Main->WindowObject()));
    EXPECT_EQ(windows->Item(1).get(), nullptr);

    TIntfPtr<IQapWindow> plan = windows->AddWindow("Plan", {});
    EXPECT_EQ(windows->Count(), 2);
    EXPECT_EQ(plan->Name(), "Plan");
    EXPECT_EQ(windows->IndexOf(plan.get()), 1);
    EXPECT_EQ(windows->IndexOfName("Plan"), 1);
    // The lookup is case-sensitive, but the duplicate check in AddWindow is not: "PLAN" is not
    // found here and is still refused as a new name below.
    EXPECT_EQ(windows->IndexOfName("PLAN"), -1);
    EXPECT_EQ(Error(ErrorOf([&] { windows->AddWindow("PLAN", {}); })),
              QStringLiteral("Аргумент указан некорректно"));
    EXPECT_EQ(Error(ErrorOf([&] { windows->AddWindow("appmainform", {}); })),
              QStringLiteral("Аргумент указан некорректно"));
    EXPECT_EQ(Error(ErrorOf([&] { windows->AddWindow("1 bad", {}); })),
              "'1 bad' is not a valid component name");
    // The three refused calls left nothing behind: there is still the main window and Plan.
    EXPECT_EQ(windows->Count(), 2);
    EXPECT_EQ(Error(ErrorOf([&] { windows->GetItemByName("Profile"); })),
              QStringLiteral("Аргумент указан некорректно"));

    plan->SetCaption(QStringLiteral("План"));
    EXPECT_EQ(windows->GetItemByName("Plan")->Caption(), QStringLiteral("План"));
    // The active child's window is the application's active window.
    EXPECT_EQ(App()->ActiveWindow().get(), plan.get());

    EXPECT_EQ(Error(ErrorOf([&] { windows->RemoveAt(0); })), QStringLiteral("Нельзя удалить системное окно"));
    auto* own = new TAppForm();
    own->setObjectName("Own");
    Main->AddMdiChild(own);
    own->show();
    EXPECT_EQ(windows->Count(), 3);
    EXPECT_EQ(windows->IndexOfName("Own"), 1); // the front window comes first
    EXPECT_EQ(Error(ErrorOf([&] { windows->RemoveAt(1); })), QStringLiteral("Нельзя удалить системное окно"));
    // Own took index 1 when it came to the front and moved Plan back, so Plan is looked up by name
    // and not by its earlier index.
    windows->RemoveAt(windows->IndexOfName("Plan"));
    EXPECT_EQ(windows->Count(), 2);
    // A client's reference outlives the window: it refuses instead of reaching the freed form.
    EXPECT_EQ(Error(ErrorOf([&] { plan->Name(); })), "Invalid pointer");
    EXPECT_EQ(windows->IndexOf(plan.get()), -1);
    windows->RemoveAt(7); // no such child: nothing
    EXPECT_EQ(windows->Count(), 2);

    // Turns the exception into its error code. If Arrange returned normally the result would be 0
    // and the comparison below would fail.
    const int32_t notImplemented = [&] {
        try {
            windows->Arrange(0);
        } catch (const EOleError& e) {
            EXPECT_EQ(e.Message(), "");
            return e.ErrorCode();
        }
        return 0;
    }();
    EXPECT_EQ(notImplemented, hresult::E_NOTIMPL);
}

TEST_F(WindowObjects, NamesOfControlsInsideOtherWindowsAreFreeForANewWindow) {
    auto* working = new TAppForm();
    working->setObjectName("CulvertCadViewForm");
    (new QWidget(working))->setObjectName("FCadView");
    working->NewToolbar("tbxStandard", QStringLiteral("Стандартная"));
    (new QAction(working))->setObjectName("actCurrentViewZoomAll");
    Main->AddMdiChild(working);
    working->show();
    for (const char* name : {"FCadView", "tbxStandard", "actCurrentViewZoomAll"}) {
        SCOPED_TRACE(name);
        TIntfPtr<IQapWindow> window;
        // ErrorOf gives the text "<no exception>" when the call throws nothing, so this line
        // checks for success.
        EXPECT_EQ(ErrorOf([&] { window = Windows()->AddWindow(name, {}); }), "<no exception>");
        ASSERT_TRUE(window);
        EXPECT_EQ(window->Name(), name);
    }
    // The main window, the working window and the three windows added in the loop make five.
    EXPECT_EQ(Windows()->Count(), 5);
    // A window's own name stays taken.
    EXPECT_EQ(Error(ErrorOf([&] { Windows()->AddWindow("culvertcadviewform", {}); })),
              QStringLiteral("Аргумент указан некорректно"));
    // This name was free while only a toolbar bore it. The loop has since made a window called
    // tbxStandard, and window names are compared without case.
    EXPECT_EQ(Error(ErrorOf([&] { Windows()->AddWindow("TBXSTANDARD", {}); })),
              QStringLiteral("Аргумент указан некорректно"));
}

TEST_F(WindowObjects, ActivatingAChildTellsTheApplicationsListeners) {
    // The listener lives on the stack, so it is created without reference counting. It must be
    // unadvised before it goes out of scope, as the connection point would otherwise keep a
    // pointer to a dead object.
    class TListener : public TQfcObject, public virtual IQapApplicationEvents {
    public:
        TListener() : TQfcObject(false) {}
        void ActiveWindowChanged() override { ++Heard; }
        int Heard = 0;
    } listener;
    const uint32_t cookie = App()->FindConnectionPoint(IID_IQapApplicationEvents)->Advise(&listener);
    TIntfPtr<IQapWindow> a = Windows()->AddWindow("A", {});
    TIntfPtr<IQapWindow> b = Windows()->AddWindow("B", {});
    // Opening two windows gives at least two notices, but the exact number is left open. The count
    // is taken here so that the next activation can be checked to add exactly one.
    const int heard = listener.Heard;
    EXPECT_GE(heard, 2);
    Main->MdiArea()->activatePreviousSubWindow();
    EXPECT_EQ(listener.Heard, heard + 1);
    App()->FindConnectionPoint(IID_IQapApplicationEvents)->Unadvise(cookie);
}

TEST_F(WindowObjects, ToolbarsOfAWindowAreAdoptedOrMade) {
    TQapToolbars* toolbars = Main->WindowObject()->ToolbarsObject();
    // The form's own toolbars, every tag, in component order.
    ASSERT_EQ(toolbars->Count(), 2);
    EXPECT_EQ(toolbars->Item(0)->Name(), "MainMenuBar");
    EXPECT_EQ(toolbars->Item(1)->Name(), "tbStandard");
    EXPECT_EQ(toolbars->Item(1)->Caption(), QStringLiteral("Стандартная"));

    EXPECT_EQ(Error(ErrorOf([&] { toolbars->AddToolbar("tbStandard"); })),
              QStringLiteral("Панель инструментов с указанным именем уже присутствует"));
    // A toolbar name must also be free among the form's other components: MdiArea is no toolbar,
    // and it is refused with a different message.
    EXPECT_EQ(Error(ErrorOf([&] { toolbars->AddToolbar("MdiArea"); })),
              "A component named MdiArea already exists");
    TIntfPtr<IQapToolbar> plugin = toolbars->AddToolbar("tbPlugin");
    EXPECT_TRUE(plugin->Visible());
    EXPECT_EQ(plugin->Caption(), "");
    QToolBar* made = Main->FindToolbar("tbPlugin");
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(Main->toolBarArea(made), Qt::TopToolBarArea);

    // Items: buttons bound to registered commands, submenus, separators.
    TIntfPtr<TCommand> registered(new TCommand("Go"));
    // Never passed to Actions()->Add, so the button made for it below stays without text.
    TIntfPtr<TCommand> unknown(new TCommand("Unknown"));
    Actions()->Add(registered.get());
    TIntfPtr<IQapToolbarItems> items = plugin->Items();
    TIntfPtr<IQapToolbarItem> go = items->AddItem("btnGo", registered.get());
    items->AddSeparator("sep1");
    TIntfPtr<IQapToolbarItem> sub = items->AddSubmenuItem("subMore", nullptr);
    items->AddItem("btnUnknown", unknown.get());
    EXPECT_EQ(Error(ErrorOf([&] { items->AddSeparator("btnGo"); })),
              QStringLiteral("Элемент с указанным именем уже присутствует"));
    EXPECT_NO_THROW(sub->Items()->AddItem("btnGo", registered.get())); // another collection
    // A plain button has no nested collection, unlike the submenu item, whose Items() is used on
    // the line above.
    EXPECT_EQ(go->Items().get(), nullptr);
    EXPECT_EQ(go->Action().get(), static_cast<IQapAction*>(registered.get()));
    ASSERT_EQ(made->actions().size(), 4);
    EXPECT_EQ(made->actions()[0]->text(), QStringLiteral("Кнопка Go"));
    EXPECT_TRUE(made->actions()[1]->isSeparator());
    EXPECT_EQ(made->actions()[3]->text(), ""); // no action for a command never registered
    // Triggering the Qt action, as a click would, must run Execute on the bound command once.
    made->actions()[0]->trigger();
    EXPECT_EQ(registered->Executed, 1);
    EXPECT_EQ(Error(ErrorOf([&] { items->GetItemByName("none"); })),
              QStringLiteral("Некорректно задан путь к объекту"));

    // Move reorders the collection only; Exchange is not implemented.
    items->Move(0, 3);
    EXPECT_EQ(items->Item(3)->Name(), "btnGo");
    EXPECT_EQ(made->actions()[0]->objectName(), "btnGo");
    EXPECT_NE(ErrorOf([&] { items->Exchange(0, 1); }), "<no exception>");
    EXPECT_EQ(items->IndexOf(sub.get()), 1);
    // Item and toolbar wrappers live as long as their collections: references are let go first.
    sub.reset();
    go.reset();
    items->RemoveAt(1);
    EXPECT_EQ(made->actions().size(), 3);
    SaveArtefact(Main, "main-form-plugin-toolbar");

    // Removing a made toolbar takes it off the form; an adopted one stays.
    items.reset();
    plugin.reset();
    toolbars->RemoveAt(toolbars->IndexOfName("tbPlugin"));
    EXPECT_EQ(Main->FindToolbar("tbPlugin"), nullptr);
    toolbars->RemoveAt(toolbars->IndexOfName("tbStandard"));
    EXPECT_NE(Main->FindToolbar("tbStandard"), nullptr);
    // Two adopted toolbars plus one made, less the two removed, leaves MainMenuBar. The adopted
    // tbStandard is gone from the collection though the form still has it.
    EXPECT_EQ(toolbars->Count(), 1);
    EXPECT_EQ(Error(ErrorOf([&] { toolbars->GetItemByName("tbStandard"); })),
              QStringLiteral("Аргумент указан некорректно"));
}
