/*
 * Runs a multi-document main window: commands are defined once as actions, and the menu and
 * standard toolbar hold items linked to them. The constructor builds all this, installs the error
 * hooks and registers the form with the application object; the destructor takes the registration
 * back. Menu short-cuts are stored in a tree of settings keys that mirrors the menu, read in
 * FormShown and written after the short-cut dialog is accepted. Posted messages travel through
 * Qt's event queue to event() and on to HandleMessage. Item object names serve as settings keys,
 * so renaming an item loses its stored short-cut.
 */
#include "qap/ui/QapFormAppMain.h"

#include "controls/ApplicationErrors.h"
#include "controls/MessageBoxes.h"
#include "qap/QapErrorHandler.h"
#include "qap/ui/QapAppImages.h"
#include "qap/ui/QapDlgAbout.h"
#include "qap/ui/QapDlgMenuShortcutConfigure.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapShortcuts.h"
#include "qap/ui/QapStartup.h"
#include "qap/ui/QapUiConsts.h"
#include "qap/ui/QapWindow.h"
#include "qfc/QfcErrorHandler.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <algorithm>
#include <exception>
#include <memory>

namespace {

const QString HotKeysKey = QStringLiteral("UI\\HotKeys");

IQapSettingsKeyEx* KeyEx(const TIntfPtr<IQapSettingsKey>& key) {
    return key ? dynamic_cast<IQapSettingsKeyEx*>(key.get()) : nullptr;
}

// An item whose submenu is empty counts as a plain item, so it has a short-cut of its own to read
// and write.
bool HasChildren(const QAction* item) {
    return item->menu() != nullptr && !item->menu()->actions().isEmpty();
}

// Reads one item's short-cut (or its children's) from the sub-key of its name below Key.
void RestoreItemHotKey(IQapSettingsKeyEx* key, QAction* item) {
    if (item->isSeparator())
        return;
    // Each level of the recursion has its own try block, so a failure in one child does not stop
    // its siblings.
    try {
        IQapSettingsKeyEx* itemKey = KeyEx(key->OpenSubKey(item->objectName()));
        if (itemKey == nullptr)
            return;
        // For an item with children only the children's short-cuts matter; its key just leads to
        // theirs, as in miProject\miProjectOpen.
        if (HasChildren(item)) {
            for (QAction* child : item->menu()->actions())
                RestoreItemHotKey(itemKey, child);
            return;
        }
        // The item's present short-cut is the default, so a key without the value leaves it as it
        // was.
        const int32_t code =
            itemKey->GetInt32Value(QStringLiteral("ShortCut"), KeySequenceToShortCut(item->shortcut()));
        item->setShortcut(ShortCutToKeySequence(TShortCut(code)));
    } catch (const std::exception&) {
        // One unreadable item keeps its short-cut; the others are still restored.
    }
}

void SaveItemHotKey(const TIntfPtr<IQapSettingsKey>& key, QAction* item) {
    // Without a name there is no key to write to, so an unnamed item is skipped together with
    // everything below it.
    if (item->isSeparator() || item->objectName().isEmpty())
        return;
    TIntfPtr<IQapSettingsKey> itemKey = key->CreateSubKey(item->objectName());
    if (HasChildren(item)) {
        for (QAction* child : item->menu()->actions())
            SaveItemHotKey(itemKey, child);
        return;
    }
    KeyEx(itemKey)->SetInt32Value(QStringLiteral("ShortCut"), KeySequenceToShortCut(item->shortcut()));
}

// Searches depth first: an item is compared before its submenu, and the whole submenu before the
// next sibling. If a name occurs twice, the first in that order wins.
QAction* FindMenuItem(const QList<QAction*>& items, const QString& name) {
    for (QAction* item : items) {
        if (item->objectName() == name)
            return item;
        if (item->menu())
            if (QAction* found = FindMenuItem(item->menu()->actions(), name))
                return found;
    }
    return nullptr;
}

} // namespace

// Registered once at program start, so Qt hands out a type number that no other registered event
// uses.
const QEvent::Type TPostedMessageEvent::EventType = QEvent::Type(QEvent::registerEventType());

void ShowUnhandledException(const QString& text) {
    MessageDlg(qapuiconsts::SUnhandledException + text, TMsgDlgType::mtError, mbOK);
}

TAppMainForm::TAppMainForm(QWidget* owner) : TAppForm(owner), FMdiArea(new QMdiArea(this)) {
    // The name is part of the settings paths for toolbars and short-cuts, so changing it later
    // makes the form look for its stored values under another key.
    setObjectName(QStringLiteral("AppMainForm"));
    FMdiArea->setObjectName(QStringLiteral("MdiArea"));
    setCentralWidget(FMdiArea);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    // AppActions.
    const QList<QIcon> images = AppImages();
    // One row per command. Target is the address of the member that receives the new action, so
    // the loop below must run before any of those members is used. An Image of -1 means no icon.
    struct TActionDef {
        QAction** Target;
        const char* Name;
        const char* Category;
        QString Caption;
        QString Hint;
        int Image;
        TShortCut ShortCut;
    };
    const TActionDef defs[] = {
        {&actProjectNew, "actProjectNew", "Project", QStringLiteral("Создать..."), QStringLiteral("Создать"),
         0, 0},
        {&actProjectOpen, "actProjectOpen", "Project", QStringLiteral("Открыть..."),
         QStringLiteral("Открыть"), 1, TShortCut(scCtrl | 'O')},
        {&actProjectSave, "actProjectSave", "Project", QStringLiteral("Сохранить"),
         QStringLiteral("Сохранить"), 2, TShortCut(scCtrl | 'S')},
        {&actExit, "actExit", "Project", QStringLiteral("Выход"), QString(), -1, 0},
        {&actHelp, "actHelp", "Help", QStringLiteral("&Справка..."), QStringLiteral("Справка"), -1, 0},
        {&actHelpAbout, "actHelpAbout", "Help", QStringLiteral("&О программе..."),
         QStringLiteral("О программе"), -1, 0},
        {&actConfigureMenuShortcuts, "actConfigureMenuShortcuts", "Service",
         QStringLiteral("&Горячие клавиши..."), QString(), -1, 0},
    };
    for (const TActionDef& def : defs) {
        auto* action = new QAction(def.Caption, this);
        action->setObjectName(QLatin1String(def.Name));
        action->setProperty("Category", QLatin1String(def.Category));
        action->setToolTip(def.Hint);
        action->setStatusTip(def.Hint);
        // The upper bound matters as well: if the image list is shorter than expected, the action
        // simply stays without an icon.
        if (def.Image >= 0 && def.Image < images.size())
            action->setIcon(images[def.Image]);
        action->setShortcut(ShortCutToKeySequence(def.ShortCut));
        *def.Target = action;
        FAppActions.append(action);
    }
    SetActionHandler(actExit, [this] { actExitExecute(); });
    SetActionHandler(actHelpAbout, [this] { actHelpAboutExecute(); });
    SetActionHandler(actConfigureMenuShortcuts, [this] { actConfigureMenuShortcutsExecute(); });

    // The menu.
    auto addItem = [](QMenu* menu, const char* name, QAction* action) {
        // The menu gets an item of its own instead of the action, so the item can have its own
        // object name for lookup and for storing its short-cut.
        auto* item = new QAction(menu);
        item->setObjectName(QLatin1String(name));
        LinkItemToAction(item, action);
        menu->addAction(item);
    };
    auto addSeparator = [](QMenu* menu, const char* name) {
        QAction* separator = menu->addSeparator();
        separator->setObjectName(QLatin1String(name));
    };
    FProjectMenu = new QMenu(QStringLiteral("&Проект"), this);
    // A submenu is represented in the menu bar by its menuAction; that action needs the name for
    // MenuItem to find it and for the short-cuts below it to be stored.
    FProjectMenu->menuAction()->setObjectName(QStringLiteral("miProject"));
    addItem(FProjectMenu, "miProjectNew", actProjectNew);
    addItem(FProjectMenu, "miProjectOpen", actProjectOpen);
    addSeparator(FProjectMenu, "miProjectSeparator101");
    addItem(FProjectMenu, "miProjectSave", actProjectSave);
    addSeparator(FProjectMenu, "miProjectSeparator102");
    addItem(FProjectMenu, "miExit", actExit);
    FHelpMenu = new QMenu(QStringLiteral("&?"), this);
    FHelpMenu->menuAction()->setObjectName(QStringLiteral("miHelp"));
    addItem(FHelpMenu, "miHelpContents", actHelp);
    addSeparator(FHelpMenu, "miHelpSeparator101");
    addItem(FHelpMenu, "miHelpAbout", actHelpAbout);
    MenuRoot()->addMenu(FProjectMenu);
    MenuRoot()->addMenu(FHelpMenu);

    // The standard toolbar.
    FStandard = NewToolbar(QStringLiteral("tbStandard"), qapuiconsts::SStandardToolbarCaption);
    FStandard->setToolButtonStyle(Qt::ToolButtonIconOnly);
    for (const auto& [name, action] :
         {std::pair{"tbiProjectNew", actProjectNew}, std::pair{"tbiProjectOpen", actProjectOpen},
          std::pair{"tbiProjectSave", actProjectSave}}) {
        auto* item = new QAction(FStandard);
        item->setObjectName(QLatin1String(name));
        LinkItemToAction(item, action);
        // Cleared after linking. Qt treats one key sequence on two active actions of a window as
        // ambiguous and triggers neither, so Ctrl+O would stop working if the toolbar item kept it
        // too.
        item->setShortcut(QKeySequence()); // the menu item carries the short-cut
        FStandard->addAction(item);
    }

    // Qt also sends this signal with a null window when no child is active any more, hence the
    // test on window.
    connect(FMdiArea, &QMdiArea::subWindowActivated, this, [](QMdiSubWindow* window) {
        // The child being activated tells the application's listeners.
        if (window && qobject_cast<TAppForm*>(window->widget()))
            if (TQapApplication* application = GetApplicationObject())
                application->FireActiveWindowChanged();
    });

    // The start-up wiring of the libraries' message, error and progress hooks (once per process), then
    // this form's own error box in both error hooks.
    InstallApplicationHooks();
    SetAppErrorHandler(ShowUnhandledException);
    SetQfcErrorHandler(ShowUnhandledException);
    SetUnhandledErrorBoxInstalled(true);
    if (TQapApplication* application = GetApplicationObject())
        application->SetMainForm(this);
    // The root needs a name because it forms a level of the short-cut path, giving
    // UI\HotKeys\AppMainForm\MainMenuBar. With an empty name SaveHotKeys would stop before writing
    // any item.
    MenuRoot()->setObjectName(MainMenuBar()->objectName());
}

TAppMainForm::~TAppMainForm() {
    if (TQapApplication* application = GetApplicationObject())
        if (application->MainForm() == static_cast<IQapMainForm*>(this))
            application->SetMainForm(nullptr);
}

QStatusBar* TAppMainForm::StatusBar() const {
    // QMainWindow::statusBar is not const because it creates the bar when missing; the constructor
    // has already done that, so nothing is changed here.
    return const_cast<TAppMainForm*>(this)->statusBar();
}

QAction* TAppMainForm::AppAction(const QString& name) const {
    for (QAction* action : FAppActions)
        if (action->objectName() == name)
            return action;
    return nullptr;
}

QAction* TAppMainForm::MenuItem(const QString& name) const {
    return FindMenuItem(MenuRoot()->actions(), name);
}

void TAppMainForm::FormShown() {
    TAppForm::FormShown();
    // Runs after OnShow, so menu items added there get their stored short-cuts as well.
    RestoreHotKeys();
}

void TAppMainForm::FormClosed() {
    TAppForm::FormClosed();
    // Reached only when the close goes ahead, so a refused close does not announce the end of the
    // program.
    NotifyApplicationStopping();
}

// Follows the stored path from the form's name to the menu root's name and then walks the menu. If
// a level is missing, the short-cuts keep their present values.
void TAppMainForm::RestoreHotKeys() {
    IQapSettingsKeyEx* root = UserSettingsRoot();
    if (root == nullptr)
        return;
    IQapSettingsKeyEx* formKey = KeyEx(root->OpenSubKey(HotKeysKey + QLatin1Char('\\') + objectName()));
    if (formKey == nullptr)
        return;
    IQapSettingsKeyEx* rootKey = nullptr;
    try {
        rootKey = KeyEx(formKey->OpenSubKey(MenuRoot()->objectName()));
    } catch (const std::exception&) {
        return;
    }
    if (rootKey == nullptr)
        return;
    for (QAction* item : MenuRoot()->actions())
        RestoreItemHotKey(rootKey, item);
}

void TAppMainForm::SaveHotKeys() {
    IQapSettingsKeyEx* root = UserSettingsRoot();
    if (root == nullptr)
        return;
    TIntfPtr<IQapSettingsKey> hotKeys = root->CreateSubKey(HotKeysKey);
    // Starting from an empty form key removes the entries of items that are no longer in the menu.
    hotKeys->DeleteSubKey(objectName(), false);
    TIntfPtr<IQapSettingsKey> formKey = hotKeys->CreateSubKey(objectName());
    if (MenuRoot()->objectName().isEmpty())
        return;
    TIntfPtr<IQapSettingsKey> rootKey = formKey->CreateSubKey(MenuRoot()->objectName());
    for (QAction* item : MenuRoot()->actions())
        SaveItemHotKey(rootKey, item);
}

TIntfPtr<IQapWindow> TAppMainForm::GetActiveWindow() const {
    // currentSubWindow, unlike activeSubWindow, still names the child while another program has
    // the focus. With no child the main form's own window is returned; a child that is not a
    // TAppForm gives null.
    QMdiSubWindow* active = FMdiArea->currentSubWindow();
    if (active == nullptr)
        return TIntfPtr<IQapWindow>(const_cast<TAppMainForm*>(this)->WindowObject());
    return TIntfPtr<IQapWindow>(GetFormWindow(active->widget()));
}

void TAppMainForm::PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) {
    // Returns before the message is handled. The event must come from new, since Qt's queue takes
    // ownership and deletes it after delivery.
    QCoreApplication::postEvent(this, new TPostedMessageEvent(message, wParam, lParam));
}

void TAppMainForm::HandleMessage(uint32_t message, intptr_t, intptr_t) {
    if (message == WM_CLOSE)
        close();
}

bool TAppMainForm::event(QEvent* event) {
    if (event->type() == TPostedMessageEvent::EventType) {
        const auto* posted = static_cast<TPostedMessageEvent*>(event);
        // Exceptions must not escape into Qt's event loop, so they are reported here; the event
        // counts as handled either way.
        try {
            HandleMessage(posted->Message, posted->WParam, posted->LParam);
        } catch (const std::exception& e) {
            HandleApplicationException(e);
        }
        return true;
    }
    return TAppForm::event(event);
}

QMdiSubWindow* TAppMainForm::AddMdiChild(QWidget* form) {
    // The child keeps the size of its stored form (the frame would otherwise take the size hint).
    const QSize size = form->size();
    QMdiSubWindow* window = FMdiArea->addSubWindow(form);
    // Closing the child's frame deletes it together with the form. Qt closes the inner form first,
    // so a child that ignores its close event keeps both alive.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(size);
    return window;
}

QList<QWidget*> TAppMainForm::MdiChildren() const {
    QList<QWidget*> result;
    const QList<QMdiSubWindow*> windows = FMdiArea->subWindowList(QMdiArea::StackingOrder);
    // Qt's stacking order lists the topmost window last; walking it backwards puts the topmost
    // child first in the result.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        if ((*it)->widget())
            result.append((*it)->widget());
    return result;
}

void TAppMainForm::DestroyMdiChild(QWidget* form) {
    if (form == nullptr)
        return;
    // Deleting the frame deletes the form inside it, while deleting just the form would leave an
    // empty frame. No close event is sent, so the child's OnClose and toolbar save do not run.
    if (auto* window = qobject_cast<QMdiSubWindow*>(form->parentWidget()))
        delete window;
    else
        delete form;
}

void TAppMainForm::actExitExecute() {
    close();
}

void TAppMainForm::actHelpAboutExecute() {
    ShowAboutDialog();
}

TAboutDlg* TAppMainForm::CreateAboutDialog() {
    return new TAboutDlg(this);
}

void TAppMainForm::ShowAboutDialog() {
    // Owned here although it has a parent: otherwise each call would leave another dialog alive
    // until the main form goes.
    std::unique_ptr<TAboutDlg> dlg(CreateAboutDialog());
    TQapApplication* application = GetApplicationObject();
    dlg->SetApplicationInfo(application ? application->ApplicationInfo() : nullptr);
    dlg->exec();
}

void TAppMainForm::actConfigureMenuShortcutsExecute() {
    TQapMenuShortcutConfigureDlg dlg(this);
    dlg.SetRootItem(MenuRoot());
    // SaveHotKeys reads the short-cuts from the menu items, so the dialog's changes must already
    // be in the menu at this point.
    if (dlg.exec() == mrOk)
        SaveHotKeys();
}
