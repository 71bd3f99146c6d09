// The base of the application's main window: an MDI frame (its child windows live in a QMdiArea) with
// the project and help menus, the standard toolbar, the exit, about and short-cut commands. Creating it
// runs the start-up wiring (InstallApplicationHooks), installs ShowUnhandledException in both error hooks and
// announces the form to the application object as its main form. Its menu short-cuts are kept in the user
// settings ("UI\HotKeys\<form name>"): restored when the form is shown, saved when the short-cut dialog is
// confirmed. Closing it (when the close goes ahead) runs the application's stop step.
#pragma once

#include "qap/QapApplication.h"
#include "qap/ui/QapFormApp.h"

#include <QEvent>
#include <QList>

class QAction;
class TAboutDlg;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QStatusBar;

// The event that carries a posted window message.
class TPostedMessageEvent : public QEvent {
public:
    static const QEvent::Type EventType;
    TPostedMessageEvent(uint32_t message, intptr_t wParam, intptr_t lParam)
        : QEvent(EventType), Message(message), WParam(wParam), LParam(lParam) {}
    const uint32_t Message;
    const intptr_t WParam;
    const intptr_t LParam;
};

class TAppMainForm : public TAppForm, public IQapMainForm {
    Q_OBJECT
public:
    explicit TAppMainForm(QWidget* owner = nullptr);
    // The application object forgets the form when it was its main form.
    ~TAppMainForm() override;

    // Writes every named menu item's short-cut below "UI\HotKeys\<form name>", replacing the form's key.
    void SaveHotKeys();
    // IQapMainForm: the active child's window object when the child is an application form, the main
    // form's own with no active child, null for another kind of child.
    TIntfPtr<IQapWindow> GetActiveWindow() const override;
    // Queues Message; HandleMessage runs it from the event loop.
    void PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) override;

    QMdiArea* MdiArea() const { return FMdiArea; }
    // Puts Form into the MDI frame as a child window and returns its frame.
    QMdiSubWindow* AddMdiChild(QWidget* form);
    // The child windows' forms, front to back.
    QList<QWidget*> MdiChildren() const;
    // Destroys a child window's form (and its frame).
    static void DestroyMdiChild(QWidget* form);

    QToolBar* tbStandard() const { return FStandard; }
    QStatusBar* StatusBar() const;
    QMenu* miProject() const { return FProjectMenu; }
    QMenu* miHelp() const { return FHelpMenu; }
    // The actions of AppActions by name ("actProjectSave", ...), null for an unknown name.
    QAction* AppAction(const QString& name) const;
    // The menu item of that name anywhere in the menu, null when none.
    QAction* MenuItem(const QString& name) const;

    QAction* actProjectNew;
    QAction* actProjectOpen;
    QAction* actProjectSave;
    QAction* actExit;
    QAction* actHelp;
    QAction* actHelpAbout;
    QAction* actConfigureMenuShortcuts;

protected:
    // The inherited step, then RestoreHotKeys.
    void FormShown() override;
    // The inherited step, then the application's stop step.
    void FormClosed() override;
    // Reads the saved short-cuts; an item whose value cannot be read or set keeps its short-cut.
    virtual void RestoreHotKeys();
    // A posted message. Base: WM_CLOSE closes the form; others are ignored.
    virtual void HandleMessage(uint32_t message, intptr_t wParam, intptr_t lParam);
    // The about command: the box of CreateAboutDialog, given the application object's information,
    // shown modally and freed.
    virtual void ShowAboutDialog();
    // The about box the about command shows, owned by the form. Base: the platform's TAboutDlg.
    virtual TAboutDlg* CreateAboutDialog();

    bool event(QEvent* event) override;

private:
    void actExitExecute();
    void actHelpAboutExecute();
    void actConfigureMenuShortcutsExecute();

    QMdiArea* FMdiArea;
    QToolBar* FStandard;
    QMenu* FProjectMenu;
    QMenu* FHelpMenu;
    QList<QAction*> FAppActions;
};

// The error hook routine: an error box with "Unhandled exception: " and Text.
void ShowUnhandledException(const QString& text);
