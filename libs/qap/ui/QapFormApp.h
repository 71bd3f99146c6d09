// The base of every application window: a QMainWindow whose toolbars the user arranges. It carries a
// menu bar toolbar (MainMenuBar), keeps the place and visibility of its toolbars in the user settings
// ("UI\Toolbars\<form name>"), offers the toolbar pop-up menu with the toolbar settings dialog, and owns
// the window object through which automation clients see it (TQapWindow).
//
// Toolbars with Tag 0 (ComponentTag) are the user's: listed in the toolbar menu and the settings dialog
// and saved; any other Tag keeps a toolbar out of both (a stored layout for it is still restored).
// The four toolbar docks are Qt's toolbar areas, stored by the names "TopDock", "LeftDock", "RightDock"
// and "BottomDock".
//
// Showing the form runs OnShow, FormShown, then RestoreToolbars. Closing runs OnClose (which may refuse
// the close with caNone), SaveToolbars, then FormClosed, which a refused close does not reach.
#pragma once

#include "qap/ui/QfcDlgSimple.h"
#include "qfc/QfcIntAutoIntfObject.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

class IQapSettingsKeyEx;
class IQapWindow;
class QMenu;
class QMenuBar;
class QToolBar;
class TQapWindow;

// The system-menu command that opens the toolbar settings dialog.
inline constexpr uint32_t CM_TOOLBAR_SETTINGS = 5031;

class TAppForm : public QMainWindow {
    Q_OBJECT
public:
    using TFormCloseEvent = std::function<void(QObject* Sender, TCloseAction& Action)>;

    // The stored form: 870 x 640, Tahoma 11 pixels, the menu bar toolbar in the top dock.
    explicit TAppForm(QWidget* owner = nullptr);
    // Detaches the window object (freeing its toolbar and item wrappers) before the form's components go.
    ~TAppForm() override;

    // The window object, made by CreateWindowObject the first time it is asked for (after the whole
    // form, with its toolbars, has been built).
    TQapWindow* WindowObject();

    // Puts the toolbars where the user settings say (see the source for the values read).
    void RestoreToolbars();
    // Writes every Tag 0 toolbar's place into the user settings, replacing the form's key.
    void SaveToolbars();
    // The toolbar settings dialog; on OK the layout is saved.
    void ShowToolbarSettings();
    // The window's system command: CM_TOOLBAR_SETTINGS opens the toolbar settings; false for any other.
    bool SysCommand(uint32_t command);

    // A new toolbar of the form, docked in Area and listed among the form's components.
    QToolBar* NewToolbar(const QString& name, const QString& caption,
                         Qt::ToolBarArea area = Qt::TopToolBarArea);
    // The form's toolbars in component order (those made by NewToolbar, then any other).
    QList<QToolBar*> Toolbars() const;
    // The toolbar of that name, null when the form has none.
    QToolBar* FindToolbar(const QString& name) const;
    // Refuses a name that is not a valid component name or that another component of the form has.
    void CheckComponentName(const QString& name) const;

    QToolBar* MainMenuBar() const { return FMainMenuBar; }
    // The menu bar inside MainMenuBar: the root item of the form's menu.
    QMenuBar* MenuRoot() const { return FMenuRoot; }
    // Rebuilds the toolbar menu (see ToolbarsMenuPopup) and returns it.
    QMenu* ToolbarsMenu();

    // Whether a toolbar is docked in one of the form's docks or floats.
    bool IsToolbarFloating(const QToolBar* toolbar) const;
    // Docks Toolbar in Area at the end of its last row, or in a new row.
    void DockToolbar(QToolBar* toolbar, Qt::ToolBarArea area, bool newRow = false);
    // Makes Toolbar float at X, Y (screen pixels) with the given width.
    void FloatToolbar(QToolBar* toolbar, int x, int y, int width);
    // The row of a docked toolbar in its dock (0 the first from the top or the left) and its place
    // along the row in pixels.
    void ToolbarDockPlace(const QToolBar* toolbar, int32_t& dockRow, int32_t& dockPos) const;

    TNotifyEvent OnShow;
    TFormCloseEvent OnClose;

protected:
    // A new window object of this form. Base: a TQapWindow.
    virtual TQapWindow* CreateWindowObject();
    // After OnShow, before the toolbars are restored. Base: nothing.
    virtual void FormShown() {}
    // After OnClose and the toolbar save, when the close goes ahead. Base: nothing.
    virtual void FormClosed() {}
    // The show and close steps (see the top of this file).
    virtual void DoShow();
    virtual void DoClose(TCloseAction& Action);
    // The close action a close starts with. Base: caHide.
    virtual TCloseAction DefaultCloseAction() const { return caHide; }

    // The root key of the user settings, null without an application object.
    static IQapSettingsKeyEx* UserSettingsRoot();

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    QMenu* createPopupMenu() override;

private:
    // Rebuilds the menu: one item per Tag 0 toolbar, a separator and the settings command.
    void ToolbarsMenuPopup();

    TIntfPtr<TQapWindow> FWindowObject;
    QList<QPointer<QToolBar>> FToolbars;
    QToolBar* FMainMenuBar;
    QMenuBar* FMenuRoot;
    QMenu* FToolbarsMenu;
};

// The window object of Form, null for a form that is not a TAppForm (or none).
IQapWindow* GetFormWindow(QWidget* form);
