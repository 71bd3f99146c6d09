/*
 * Gives the family's projects their common base: optional parts that a derived class fills in, and
 * events sent to listeners. Each Fire method passes its call to FireProjectEvent, which does
 * nothing until CreateProjectEventsPoint has run. The accessors hand out the parts without giving
 * up ownership.
 */
#include "qvtap/QvtapVeltaProject.h"

#include "qap/QapErrorHandler.h"

#include <utility>

TVeltaProject::TVeltaProject(bool refCounted) : TQfcObject(refCounted) {}

TVeltaProject::~TVeltaProject() {
    // The point was made by FConnectionPoints, so it is given back while that object still exists.
    if (FProjectEventsPoint)
        FConnectionPoints->FreeConnectionPoint(std::exchange(FProjectEventsPoint, nullptr));
    FConnectionPoints.reset();
    // This pointer only looks into the object held by FProjectSettingsOwner, so it is cleared
    // before that object is freed.
    FProjectSettings = nullptr;
    FProjectSettingsOwner.reset();
    FProjectData.reset();
}

std::vector<IConnectionPoint*> TVeltaProject::EnumConnectionPoints() const {
    return FConnectionPoints ? FConnectionPoints->EnumConnectionPoints() : std::vector<IConnectionPoint*>{};
}

IConnectionPoint* TVeltaProject::FindConnectionPoint(const QUuid& iid) const {
    return FConnectionPoints ? FConnectionPoints->FindConnectionPoint(iid) : nullptr;
}

// Each part is tested on its own, so a second call keeps the existing point and the listeners
// connected to it.
void TVeltaProject::CreateProjectEventsPoint() {
    if (!FConnectionPoints)
        FConnectionPoints = std::make_unique<TConnectionPoints>(this);
    if (!FProjectEventsPoint)
        FProjectEventsPoint = FConnectionPoints->CreateConnectionPoint<IVeltaProjectEvents>(IID_IVeltaProjectEvents);
}

// A container held before is freed by the assignment, so pointers got from ProjectDataObject
// become invalid.
void TVeltaProject::SetProjectData(std::unique_ptr<TVeltaProjectData> data) { FProjectData = std::move(data); }

template <typename F> void TVeltaProject::FireProjectEvent(F&& call) {
    if (FProjectEventsPoint)
        FProjectEventsPoint->Fire(std::forward<F>(call), [](const QString& message) { CallAppErrorHandler(message); });
}

void TVeltaProject::FireCloseProject() {
    FireProjectEvent([](IVeltaProjectEvents& sink) { sink.OnCloseProject(); });
}
void TVeltaProject::FireNewProject() {
    FireProjectEvent([](IVeltaProjectEvents& sink) { sink.OnNewProject(); });
}
void TVeltaProject::FireOpenProject() {
    FireProjectEvent([](IVeltaProjectEvents& sink) { sink.OnOpenProject(); });
}
void TVeltaProject::FireSaveProject() {
    FireProjectEvent([](IVeltaProjectEvents& sink) { sink.OnSaveProject(); });
}
void TVeltaProject::FireCurrentAlignmentChange() {
    FireProjectEvent([](IVeltaProjectEvents& sink) { sink.OnCurrentAlignmentChange(); });
}
void TVeltaProject::FireCurrentSurfaceChange() {
    FireProjectEvent([](IVeltaProjectEvents& sink) { sink.OnCurrentSurfaceChange(); });
}

// The result is not stored; ProjectData stays null until it is passed to SetProjectData.
std::unique_ptr<TVeltaProjectData> TVeltaProject::CreateProjectData() {
    return std::make_unique<TVeltaProjectData>(nullptr);
}

TIntfPtr<IQapApplication> TVeltaProject::Application() const {
    return TIntfPtr<IQapApplication>(GetApplicationObject());
}

TIntfPtr<IObject> TVeltaProject::Parent() const {
    return TIntfPtr<IObject>(static_cast<IQapApplication*>(GetApplicationObject()));
}

void TVeltaProject::SetName(const QString&) { RaiseNotImplemented(); }
void TVeltaProject::SetComments(const QString&) { RaiseNotImplemented(); }
void TVeltaProject::Save() { RaiseNotImplemented(); }
void TVeltaProject::SaveAs(const QString&) { RaiseNotImplemented(); }

TIntfPtr<IVeltaProjectData> TVeltaProject::ProjectData() const { return TIntfPtr<IVeltaProjectData>(FProjectData.get()); }

// The owner is kept as a TQfcObject, which does not offer the settings interface, hence the second
// pointer set by SetProjectSettings.
TIntfPtr<IQapSettings> TVeltaProject::ProjectSettings() const { return TIntfPtr<IQapSettings>(FProjectSettings); }
