/*
 * Builds, publishes and tears down the process's application object. The free functions at the end
 * hold it in GApplication and run its protected virtual steps; the once-flags stop a step from
 * running twice until FreeApplicationObject resets them. Create makes the parts in order of need:
 * the information yields the registry key, and both settings trees build their path from that key.
 * Calls about events and connection points test for a missing part, so they do nothing or return
 * empty results before Create and after Destroy.
 */
#include "qap/QapApplication.h"

#include "qap/QapConsts.h"
#include "qap/QapErrorHandler.h"
#include "qap/QapRegistrySettings.h"
#include "qfc/QfcConsts.h"
#include "qfc/SysUtils.h"

#include <exception>
#include <utility>

namespace {

// The published application object and the once-flags of its life.
TQapApplication* GApplication = nullptr;
bool GCreated = false;
bool GStarted = false;
bool GStopped = false;

void ReportToAppErrorHandler(const QString& message) { CallAppErrorHandler(message); }

} // namespace

TQapApplication::TQapApplication() : TQfcObject(false) {}

// After a completed Destroy the parts are already null and nothing happens here. The explicit
// resets matter after a failed Create: left alone, the members would go in reverse order of
// declaration, the windows before the settings trees and the actions.
TQapApplication::~TQapApplication() {
    // The same order as Destroy, without the saves.
    if (FConnectionPoints && FApplicationEventsPoint)
        FConnectionPoints->FreeConnectionPoint(FApplicationEventsPoint);
    FApplicationEventsPoint = nullptr;
    FConnectionPoints.reset();
    FApplicationInfo.reset();
    FActions.reset();
    FApplicationSettings.reset();
    FUserSettings.reset();
    FWindows.reset();
}

void TQapApplication::Create(const QUuid& classId) {
    FClassId = classId;
    FApplicationInfo.reset();
    // A main window must announce itself after this point; an earlier SetMainForm is lost.
    FMainForm = nullptr;
    FApplicationInfo = CreateApplicationInfo();
    // The base GetRegistryKey reads the information made just above and raises when it is null.
    FRegistryKey = GetRegistryKey();
    FActions = CreateActions();
    FApplicationSettings = NewSettings(platform::HKEY_LOCAL_MACHINE);
    FApplicationSettings->Load();
    FUserSettings = NewSettings(platform::HKEY_CURRENT_USER);
    FUserSettings->Load();
    FWindows = CreateWindows();
    FConnectionPoints = std::make_unique<TConnectionPoints>(this);
    // Until this last step FireActiveWindowChanged does nothing, so no event goes out while the
    // other parts are being built.
    FApplicationEventsPoint = FConnectionPoints->CreateConnectionPoint<IQapApplicationEvents>(IID_IQapApplicationEvents);
}

std::unique_ptr<TQapRegistrySettings> TQapApplication::NewSettings(uint32_t rootHKey) {
    auto settings = std::make_unique<TQapRegistrySettings>(this);
    settings->RootHKey = rootHKey;
    // The sub-key brings its own backslash, so FRegistryKey must not end in one:
    // "Software\Acme\Demo\2.5" becomes "Software\Acme\Demo\2.5\Settings".
    settings->KeyPath = FRegistryKey + qapmsg::SSettingsSubKey();
    return settings;
}

void TQapApplication::Destroy() {
    RevokeActiveObjects();
    // The member is null before the point is freed, so an event raised during the release finds no
    // point to fire.
    if (FApplicationEventsPoint)
        FConnectionPoints->FreeConnectionPoint(std::exchange(FApplicationEventsPoint, nullptr));
    FConnectionPoints.reset();
    FApplicationInfo.reset();
    FActions.reset();
    if (FApplicationSettings) {
        try {
            // Swallowing the failure here lets the per-user tree below still be saved.
            FApplicationSettings->Save();
        } catch (const std::exception&) {
            // Users have no right to write the machine-wide settings as a rule.
        }
        FApplicationSettings.reset();
    }
    if (FUserSettings) {
        // An error must not leave the shut-down: the user hears of it through the error hook.
        try {
            FUserSettings->Save();
        } catch (const Exception& e) {
            CallAppErrorHandler(e.Message());
        } catch (const std::exception& e) {
            CallAppErrorHandler(QString::fromUtf8(e.what()));
        }
        FUserSettings.reset();
    }
    FWindows.reset();
}

TIntfPtr<IQapApplicationInfo> TQapApplication::CreateApplicationInfo() {
    return TIntfPtr<IQapApplicationInfo>(new TQapApplicationInfo(true));
}

QString TQapApplication::GetRegistryKey() {
    if (!FApplicationInfo)
        RaiseNullObject();
    // The version is part of the key, so versions 2.5 and 2.6 of a program use separate settings
    // trees.
    return Format(qapmsg::SApplicationRegistryKey(),
                  {FApplicationInfo->CompanyName(), FApplicationInfo->Name(), FApplicationInfo->MajorVersion(),
                   FApplicationInfo->MinorVersion()});
}

std::unique_ptr<TQapCustomActions> TQapApplication::CreateActions() {
    return std::make_unique<TQapCustomActions>(this);
}

std::unique_ptr<TQapCustomWindows> TQapApplication::CreateWindows() {
    return std::make_unique<TQapCustomWindows>(this);
}

// Empties the command registry but keeps the object, so Actions() still answers until Destroy.
void TQapApplication::Stopping() {
    if (FActions)
        FActions->Clear();
}

// The unique_ptr stays the owner: a client must not use the reference once Destroy has freed the
// registry.
TIntfPtr<IQapActions> TQapApplication::Actions() const { return TIntfPtr<IQapActions>(FActions.get()); }

TIntfPtr<IQapWindows> TQapApplication::Windows() const { return TIntfPtr<IQapWindows>(FWindows.get()); }

TIntfPtr<IQapWindow> TQapApplication::ActiveWindow() const {
    return FMainForm ? FMainForm->GetActiveWindow() : TIntfPtr<IQapWindow>();
}

TIntfPtr<IQapSettings> TQapApplication::ApplicationSettings() const {
    return TIntfPtr<IQapSettings>(FApplicationSettings.get());
}

TIntfPtr<IQapSettings> TQapApplication::UserSettings() const { return TIntfPtr<IQapSettings>(FUserSettings.get()); }

std::vector<IConnectionPoint*> TQapApplication::EnumConnectionPoints() const {
    return FConnectionPoints ? FConnectionPoints->EnumConnectionPoints() : std::vector<IConnectionPoint*>{};
}

IConnectionPoint* TQapApplication::FindConnectionPoint(const QUuid& iid) const {
    return FConnectionPoints ? FConnectionPoints->FindConnectionPoint(iid) : nullptr;
}

TIntfPtr<IInterface> TQapApplication::QueryInterface(const QUuid& iid) {
    if (iid == IID_IUnknown || iid == IID_IDispatch || iid == IID_IQapApplication)
        return TIntfPtr<IInterface>(static_cast<IQapApplication*>(this));
    if (iid == IID_IConnectionPointContainer)
        return TIntfPtr<IInterface>(static_cast<IConnectionPointContainer*>(this));
    return nullptr;
}

void TQapApplication::FireActiveWindowChanged() {
    if (FApplicationEventsPoint)
        FApplicationEventsPoint->Fire([](IQapApplicationEvents& sink) { sink.ActiveWindowChanged(); },
                                      ReportToAppErrorHandler);
}

// --- The process's application object

TQapApplication* GetApplicationObject() { return GApplication; }

void CreateApplicationObject(const TQapApplicationClass& applicationClass, const QUuid& classId) {
    // GCreated is set only after registration, so the pointer is tested too; a nested call from
    // RegisterActiveObjects then returns at once.
    if (GCreated || GApplication)
        return;
    std::unique_ptr<TQapApplication> application = applicationClass();
    if (!application)
        RaiseNullObject();
    application->Create(classId);
    // Ownership passes to the global only after Create has succeeded. While Create runs,
    // GetApplicationObject still gives null, so overrides must use their own object.
    GApplication = application.release();
    GApplication->RegisterActiveObjects();
    GCreated = true;
}

void NotifyApplicationStarted() {
    if (GStarted || !GApplication)
        return;
    // Set before the call, so a nested call, or one made after Started has thrown, does not run
    // the step again.
    GStarted = true;
    GApplication->Started();
}

void NotifyApplicationStopping() {
    if (GStopped || !GApplication)
        return;
    GStopped = true;
    GApplication->Stopping();
}

void FreeApplicationObject() {
    std::unique_ptr<TQapApplication> application(std::exchange(GApplication, nullptr));
    if (application) {
        try {
            application->Destroy();
        } catch (const Exception& e) {
            CallAppErrorHandler(e.Message());
        } catch (const std::exception& e) {
            CallAppErrorHandler(QString::fromUtf8(e.what()));
        }
        // When Destroy was cut short by an exception, the destructor frees the remaining parts
        // without saving them.
        application.reset();
    }
    GCreated = GStarted = GStopped = false;
}
