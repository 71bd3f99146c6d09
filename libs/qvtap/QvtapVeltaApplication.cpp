/*
 * Builds, hands out and tears down the objects a family program keeps on top of the inherited host
 * application. Create makes them once the inherited construction has run, and Destroy frees them
 * before the inherited destruction. SetActiveProject swaps the active project and then raises the
 * change through the connection point. The accessors hand out interfaces to objects that this
 * application goes on owning.
 */
#include "qvtap/QvtapVeltaApplication.h"

#include "qap/QapErrorHandler.h"
#include "qvtap/QvtapUtils.h"

#include <exception>
#include <utility>

TVeltaApplication::TVeltaApplication() = default;

TVeltaApplication::~TVeltaApplication() {
    // A construction that failed part-way: the same order as Destroy, without raising anything.
    FActiveProject.reset();
    // Destroy leaves this field null, so after a regular shut-down the point is not freed a second
    // time.
    if (FActiveProjectChangedPoint && ConnectionPoints())
        ConnectionPoints()->FreeConnectionPoint(std::exchange(FActiveProjectChangedPoint, nullptr));
    FProjects.reset();
    FApplicationEnvironment.reset();
    FUserEnvironment.reset();
}

void TVeltaApplication::Create(const QUuid& classId) {
    TQapHostApplication::Create(classId);
    FProjects = CreateProjects();
    FActiveProject.reset();
    FApplicationEnvironment = CreateApplicationEnvironment();
    FUserEnvironment = CreateUserEnvironment();
    // Needs the inherited Create to have run first, because the per-user settings come from the
    // host application.
    LoadEnvironmentOptions(UserSettings().get());
    // Made last: until this point exists FireActiveProjectChanged does nothing, so no listener
    // hears of a half-built application.
    FActiveProjectChangedPoint =
        ConnectionPoints()->CreateConnectionPoint<IVeltaApplicationEvents>(IID_IVeltaApplicationEvents);
}

void TVeltaApplication::Destroy() {
    try {
        // Must come before the point is freed, or listeners would not hear that the project is
        // gone.
        SetActiveProject(nullptr);
    } catch (...) {
        // Nothing may stop the shut-down here.
    }
    // exchange clears the field before FreeConnectionPoint runs, so an event raised during that
    // call finds no point.
    if (FActiveProjectChangedPoint)
        ConnectionPoints()->FreeConnectionPoint(std::exchange(FActiveProjectChangedPoint, nullptr));
    FProjects.reset();
    FApplicationEnvironment.reset();
    FUserEnvironment.reset();
    TQapHostApplication::Destroy();
}

void TVeltaApplication::Started() {
    TQapHostApplication::Started();
    PostStartMessage();
}

void TVeltaApplication::PostStartMessage() {
    if (MainForm())
        MainForm()->PostMessage(WM_USER, 0, 0);
}

std::unique_ptr<TVeltaApplicationEnvironment> TVeltaApplication::CreateApplicationEnvironment() {
    return std::make_unique<TVeltaApplicationEnvironment>(this);
}

std::unique_ptr<TVeltaUserEnvironment> TVeltaApplication::CreateUserEnvironment() {
    return std::make_unique<TVeltaUserEnvironment>(this);
}

// The three factories run from Create, not from this class's constructor, so a program's override
// is reached.
std::unique_ptr<TVeltaProjects> TVeltaApplication::CreateProjects() { return std::make_unique<TVeltaProjects>(); }

void TVeltaApplication::FireActiveProjectChanged() {
    if (FActiveProjectChangedPoint)
        FActiveProjectChangedPoint->Fire([](IVeltaApplicationEvents& sink) { sink.ActiveProjectChanged(); },
                                         [](const QString& message) { CallAppErrorHandler(message); });
}

void TVeltaApplication::SetActiveProject(std::unique_ptr<TVeltaProject> project) {
    // Both pointers hold the same object here; without the release the parameter would delete the
    // project still in use. Null does not match this test, so clearing raises the event even when
    // no project was active.
    if (project && project.get() == FActiveProject.get()) {
        // Already the active project, which this application owns: the caller's claim is dropped.
        (void)project.release();
        return;
    }
    // The previous project is no longer active while it is freed.
    std::unique_ptr<TVeltaProject> previous = std::move(FActiveProject);
    // The move has already emptied FActiveProject, so code run by the project's destructor sees no
    // active project.
    previous.reset();
    FActiveProject = std::move(project);
    FireActiveProjectChanged();
}

TIntfPtr<IVeltaProjects> TVeltaApplication::Projects() const { return TIntfPtr<IVeltaProjects>(FProjects.get()); }

// The reference does not keep a project owned by its creator alive; the next SetActiveProject with
// another project frees it.
TIntfPtr<IVeltaProject> TVeltaApplication::ActiveProject() const {
    return TIntfPtr<IVeltaProject>(FActiveProject.get());
}

TIntfPtr<IVeltaProjectManager> TVeltaApplication::ProjectManager() const { RaiseNotImplemented(); }

void TVeltaApplication::ViewDrawing(int32_t, const QVariant&) { RaiseNotImplemented(); }

void TVeltaApplication::ViewDrawingFile(const QString&) { RaiseNotImplemented(); }

TIntfPtr<IVeltaApplicationEnvironment> TVeltaApplication::ApplicationEnvironment() const {
    return TIntfPtr<IVeltaApplicationEnvironment>(FApplicationEnvironment.get());
}

TIntfPtr<IVeltaUserEnvironment> TVeltaApplication::UserEnvironment() const {
    return TIntfPtr<IVeltaUserEnvironment>(FUserEnvironment.get());
}

TIntfPtr<IInterface> TVeltaApplication::QueryInterface(const QUuid& iid) {
    if (iid == IID_IVeltaApplication || iid == IID_IDispatch)
        return TIntfPtr<IInterface>(static_cast<IVeltaApplication*>(this));
    return TQapHostApplication::QueryInterface(iid);
}
