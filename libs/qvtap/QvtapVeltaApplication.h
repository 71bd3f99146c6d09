// The application object shared by the programs of the Velta product family. On top of the host
// application with plug-ins it keeps the collection of open projects and the one active project, the
// two environment objects that name the family's folders, raises ActiveProjectChanged, and posts the
// start message to the main window once the start step has run.
//
// The active project is owned by the application and replaced as a whole: the previous project is
// freed before the listeners hear that another one is active.
#pragma once

#include "qap/QapHostApplication.h"
#include "qvtap/QvtapTypelibIntf.h"
#include "qvtap/QvtapVeltaApplicationEnvironment.h"
#include "qvtap/QvtapVeltaProject.h"
#include "qvtap/QvtapVeltaProjects.h"
#include "qvtap/QvtapVeltaUserEnvironment.h"

#include <memory>

class TVeltaApplication : public TQapHostApplication, public virtual IVeltaApplication {
public:
    TVeltaApplication();
    ~TVeltaApplication() override;

    // IVeltaApplication
    TIntfPtr<IVeltaProjects> Projects() const override;
    TIntfPtr<IVeltaProject> ActiveProject() const override;
    // Not implemented (EOleError E_NOTIMPL): the family has no project manager.
    TIntfPtr<IVeltaProjectManager> ProjectManager() const override;
    // Not implemented (EOleError E_NOTIMPL).
    void ViewDrawing(int32_t drawingFormat, const QVariant& drawingData) override;
    void ViewDrawingFile(const QString& fileName) override;
    TIntfPtr<IVeltaApplicationEnvironment> ApplicationEnvironment() const override;
    TIntfPtr<IVeltaUserEnvironment> UserEnvironment() const override;

    TVeltaProjects* ProjectsObject() const { return FProjects.get(); }
    TVeltaProject* ActiveProjectObject() const { return FActiveProject.get(); }
    TVeltaApplicationEnvironment* ApplicationEnvironmentObject() const { return FApplicationEnvironment.get(); }
    TVeltaUserEnvironment* UserEnvironmentObject() const { return FUserEnvironment.get(); }

    // Makes Project (or none) the active project: the previous one is freed, the application takes
    // Project over, then ActiveProjectChanged is raised. Passing the project that is already active
    // changes nothing and raises nothing (the application keeps owning it).
    void SetActiveProject(std::unique_ptr<TVeltaProject> project);

    // Adds IVeltaApplication (IDispatch answers it too).
    TIntfPtr<IInterface> QueryInterface(const QUuid& iid) override;

protected:
    // The inherited construction, then the projects collection (CreateProjects), no active project,
    // the application and the user environment, the environment options kept in the process
    // (LoadEnvironmentOptions, QvtapUtils.h) and the connection point of IVeltaApplicationEvents.
    void Create(const QUuid& classId) override;
    // No active project any more (the change is raised; an error on the way is swallowed), the event
    // point, the projects collection and the two environments are freed, then the inherited
    // destruction.
    void Destroy() override;
    // The inherited start step (plug-ins and the required check), then PostStartMessage: also after
    // a failed check has asked the main window to close.
    void Started() override;

    // Posts WM_USER (both parameters 0) to the main window; nothing without a main window.
    virtual void PostStartMessage();
    virtual std::unique_ptr<TVeltaApplicationEnvironment> CreateApplicationEnvironment();
    virtual std::unique_ptr<TVeltaUserEnvironment> CreateUserEnvironment();
    // Base: a TVeltaProjects. A program returns its own collection.
    virtual std::unique_ptr<TVeltaProjects> CreateProjects();
    // Raises ActiveProjectChanged to every connected listener in connection order; a listener that
    // fails is reported through the application error hook and the others still hear it.
    virtual void FireActiveProjectChanged();

private:
    std::unique_ptr<TVeltaProjects> FProjects;
    std::unique_ptr<TVeltaProject> FActiveProject;
    std::unique_ptr<TVeltaApplicationEnvironment> FApplicationEnvironment;
    std::unique_ptr<TVeltaUserEnvironment> FUserEnvironment;
    TConnectionPoint<IVeltaApplicationEvents>* FActiveProjectChangedPoint = nullptr;
};
