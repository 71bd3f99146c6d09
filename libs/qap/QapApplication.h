// The process's one application object: what automation clients and plug-ins receive as
// IQapApplication. It holds the program's information, the machine-wide and per-user settings trees
// (registry hives), the registry of client commands and the window list, and raises
// ActiveWindowChanged to its connected listeners.
//
// Life of the object (each of steps 1, 2 and 3 runs at most once):
//   1. CreateApplicationObject builds it (constructor, then the virtual Create) and publishes it;
//   2. NotifyApplicationStarted runs its start step (Started) once the main forms exist;
//   3. NotifyApplicationStopping runs its stop step (Stopping) once the main form has closed;
//   4. FreeApplicationObject unpublishes it (GetApplicationObject gives null from then on), runs the
//      virtual Destroy, which saves the settings trees, and frees it.
// Construction and destruction are two-phase so that the steps reach the overrides of the classes
// derived from this one (host application, product family, the program's own application).
#pragma once

#include "platform/WindowMessages.h"
#include "qap/QapActionsIntf.h"
#include "qap/QapApplicationInfo.h"
#include "qap/QapWindowsIntf.h"
#include "qfc/QfcConnectionPoints.h"
#include "qfc/Settings.h"

#include <QString>
#include <QUuid>
#include <cstdint>
#include <functional>
#include <memory>

class TQapRegistrySettings;

// The application's events.
class IQapApplicationEvents : public virtual IInterface {
public:
    virtual void ActiveWindowChanged() = 0;
};
inline constexpr QUuid IID_IQapApplicationEvents{0xE965BA48, 0x3F18, 0x49F4, 0x9D, 0xF1,
                                                 0x23,       0x93,   0x17,   0x01, 0xA3, 0x2A};

// Interface identifiers under which clients ask the application object for its interfaces
// (TQapApplication::QueryInterface).
inline constexpr QUuid IID_IUnknown{0x00000000, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
inline constexpr QUuid IID_IDispatch{0x00020400, 0x0000, 0x0000, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};
inline constexpr QUuid IID_IConnectionPointContainer{0xB196B284, 0xBAB4, 0x101A, 0xB6, 0x9C,
                                                      0x00,       0xAA,   0x00,   0x34, 0x1D, 0x07};
inline constexpr QUuid IID_IQapApplication{0xF2066A57, 0x2FEF, 0x4259, 0xA8, 0xAE, 0x18, 0xC1, 0x69, 0xEC, 0x33, 0x6D};

class IQapApplication : public virtual IObject {
public:
    virtual TIntfPtr<IQapApplicationInfo> ApplicationInfo() const = 0;
    virtual TIntfPtr<IQapActions> Actions() const = 0;
    virtual TIntfPtr<IQapWindows> Windows() const = 0;
    virtual TIntfPtr<IQapWindow> ActiveWindow() const = 0;
    virtual int32_t Hwnd() const = 0;
    virtual int32_t Hinstance() const = 0;
    // The machine-wide settings tree.
    virtual TIntfPtr<IQapSettings> ApplicationSettings() const = 0;
    // The per-user settings tree.
    virtual TIntfPtr<IQapSettings> UserSettings() const = 0;
};

// The application object posts WM_CLOSE and WM_USER (the program's start message) to the main window
// (platform/WindowMessages.h).

// The main window as the application object sees it; the main window announces itself with
// SetMainForm when it is created.
class IQapMainForm {
public:
    // The window object of the active child window when that child is an application form, null for
    // another kind of child, the main window's own window object when no child is active.
    virtual TIntfPtr<IQapWindow> GetActiveWindow() const = 0;
    // Queues Message for the window: it is handled by the event loop after the caller has returned.
    virtual void PostMessage(uint32_t message, intptr_t wParam, intptr_t lParam) = 0;

protected:
    ~IQapMainForm() = default;
};

class TQapApplication : public TQfcObject, public virtual IQapApplication, public virtual IConnectionPointContainer {
public:
    // The first phase: an empty object, not reference-counted (client references never free it).
    TQapApplication();
    // Frees what is left. Without Destroy (a construction that failed part-way) nothing is saved: a
    // half-built settings tree must not replace the stored one.
    ~TQapApplication() override;

    // IQapApplication
    TIntfPtr<IQapApplicationInfo> ApplicationInfo() const override { return FApplicationInfo; }
    TIntfPtr<IQapActions> Actions() const override;
    TIntfPtr<IQapWindows> Windows() const override;
    // The main window's active window; null before the main window has announced itself.
    TIntfPtr<IQapWindow> ActiveWindow() const override;
    // There is no application window handle or module handle on this platform: both are 0.
    int32_t Hwnd() const override { return 0; }
    int32_t Hinstance() const override { return 0; }
    TIntfPtr<IQapSettings> ApplicationSettings() const override;
    TIntfPtr<IQapSettings> UserSettings() const override;

    // IConnectionPointContainer: one point, IQapApplicationEvents (derived classes add theirs).
    std::vector<IConnectionPoint*> EnumConnectionPoints() const override;
    IConnectionPoint* FindConnectionPoint(const QUuid& iid) const override;

    // The interface of this object that a client asks for by its identifier, or null when the object
    // does not offer it. Base: IUnknown, IDispatch (the object's automation interface),
    // IQapApplication and IConnectionPointContainer; derived classes add their own interfaces.
    virtual TIntfPtr<IInterface> QueryInterface(const QUuid& iid);

    const QUuid& ClassId() const { return FClassId; }
    // The application's registry key, from GetRegistryKey; the settings trees sit in its "Settings".
    const QString& RegistryKey() const { return FRegistryKey; }
    IQapMainForm* MainForm() const { return FMainForm; }
    void SetMainForm(IQapMainForm* form) { FMainForm = form; }
    TQapCustomActions* ActionsObject() const { return FActions.get(); }
    TQapCustomWindows* WindowsObject() const { return FWindows.get(); }
    TQapRegistrySettings* ApplicationSettingsObject() const { return FApplicationSettings.get(); }
    TQapRegistrySettings* UserSettingsObject() const { return FUserSettings.get(); }

    // Raises ActiveWindowChanged to every connected listener in connection order. A listener that
    // fails has its message passed to the application error hook, and the others still hear the event.
    void FireActiveWindowChanged();

protected:
    // The second phase of construction, in this order: the application information
    // (CreateApplicationInfo), the registry key (GetRegistryKey), the command registry, the
    // machine-wide and then the per-user settings tree, each loaded at once (a failure to load
    // raises), the window list (CreateWindows), and the connection point of IQapApplicationEvents.
    // A derived class calls the inherited Create first and then builds its own parts.
    virtual void Create(const QUuid& classId);
    // The ordered destruction, run once by FreeApplicationObject: the running-object registrations are
    // revoked, the event point, the information and the command registry are released, the
    // machine-wide tree is saved (a failure is ignored: the machine-wide file is usually not writable
    // for users) and freed, the per-user tree is saved (a failure goes to the application error hook)
    // and freed, and the window list is freed. A derived class runs its own steps first and then calls
    // the inherited Destroy.
    virtual void Destroy();

    // Base: a reference-counted TQapApplicationInfo of this program.
    virtual TIntfPtr<IQapApplicationInfo> CreateApplicationInfo();
    // Base: "Software\<company>\<name>\<major>.<minor>" from the application information.
    virtual QString GetRegistryKey();
    // Base: the empty registry of an application without a user interface; the application classes of
    // the user interface return the registry that makes actions (qap/ui TQapActions).
    virtual std::unique_ptr<TQapCustomActions> CreateActions();
    // Base: the empty window list; the user interface's application classes return TQapWindows (qap/ui).
    virtual std::unique_ptr<TQapCustomWindows> CreateWindows();
    // Publishing the object to other processes (the session bus service comes later): nothing here.
    virtual void RegisterActiveObjects() {}
    virtual void RevokeActiveObjects() {}
    // The one-time start step. Base: nothing.
    virtual void Started() {}
    // The one-time stop step. Base: clears the command registry.
    virtual void Stopping();

    TConnectionPoints* ConnectionPoints() const { return FConnectionPoints.get(); }

private:
    friend void CreateApplicationObject(const std::function<std::unique_ptr<TQapApplication>()>&, const QUuid&);
    friend void NotifyApplicationStarted();
    friend void NotifyApplicationStopping();
    friend void FreeApplicationObject();

    std::unique_ptr<TQapRegistrySettings> NewSettings(uint32_t rootHKey);

    TIntfPtr<IQapApplicationInfo> FApplicationInfo;
    QUuid FClassId;
    QString FRegistryKey;
    IQapMainForm* FMainForm = nullptr;
    std::unique_ptr<TQapCustomActions> FActions;
    std::unique_ptr<TQapRegistrySettings> FApplicationSettings;
    std::unique_ptr<TQapRegistrySettings> FUserSettings;
    std::unique_ptr<TQapCustomWindows> FWindows;
    std::unique_ptr<TConnectionPoints> FConnectionPoints;
    TConnectionPoint<IQapApplicationEvents>* FApplicationEventsPoint = nullptr;
};

// Makes a new application object of some class derived from TQapApplication (not yet created).
using TQapApplicationClass = std::function<std::unique_ptr<TQapApplication>()>;

// The application object; null before CreateApplicationObject and from the moment
// FreeApplicationObject starts destroying it.
TQapApplication* GetApplicationObject();
// Builds the application object of ApplicationClass (the virtual Create with ClassId), publishes it,
// calls its RegisterActiveObjects and marks it created. Does nothing once an object was created. A
// failing construction reaches the caller; the half-built object is freed without saving anything and
// nothing is published.
void CreateApplicationObject(const TQapApplicationClass& applicationClass, const QUuid& classId);
template <typename T> void CreateApplicationObject(const QUuid& classId) {
    CreateApplicationObject([] { return std::unique_ptr<TQapApplication>(new T()); }, classId);
}
// Runs Started once; with no application object it does nothing (a later call may still run it).
void NotifyApplicationStarted();
// Runs Stopping once; with no application object it does nothing.
void NotifyApplicationStopping();
// The shut-down of the application object: unpublishes it, runs Destroy and frees it. An error that
// escapes Destroy goes to the application error hook. The process is then back at its start: a new
// object may be created (and started and stopped) again.
void FreeApplicationObject();
