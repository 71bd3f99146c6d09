/*
 * Checks how the family application owns its active project and tells listeners about changes,
 * what it posts to the main window at start, and what its base collections and projects answer.
 * Listeners and test projects write lines to the fixture's log, and the tests compare the whole
 * log, so the order of freeing and notifying is checked along with the content. Error boxes and
 * posted window messages are recorded in the same way. The last tests cover the class factory and
 * the fixed interface identifiers.
 */
#include "VeltaTestSupport.h"

#include "qap/QapApplicationClassFactory.h"
#include "qap/QapConsts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using testsupport::ErrorOf;

namespace {

// Hears ActiveProjectChanged and notes which project is active at that moment.
class TProjectListener : public TQfcObject, public virtual IVeltaApplicationEvents {
public:
    TProjectListener(QString name, bool fail) : TQfcObject(true), FName(std::move(name)), FFail(fail) {}
    void ActiveProjectChanged() override {
        // While the application is being freed this cast gives null, which is what adds "(shutting
        // down)" to the line.
        auto* app = dynamic_cast<TVeltaApplication*>(GetApplicationObject());
        TVeltaProject* active = FActive ? FActive() : nullptr;
        Log(FName + " hears " + (active ? active->Name() : QStringLiteral("none")) +
            (app ? QString() : QStringLiteral(" (shutting down)")));
        // Thrown after logging, so a failing listener still shows up in the log.
        if (FFail)
            throw Exception("listener " + FName + " failed");
    }
    // Set by Listen after construction. It asks the application through a captured pointer, so it
    // still answers during shut-down, when GetApplicationObject no longer does.
    std::function<TVeltaProject*()> FActive;

private:
    QString FName;
    bool FFail;
};

class VeltaApplication : public VeltaEnvironment {
protected:
    // Attaches a new listener to the application's event connection point. Listeners hear events
    // in the order in which they were attached, which the expected logs rely on.
    TIntfPtr<TProjectListener> Listen(TVeltaApplication* app, const QString& name, bool fail = false) {
        TIntfPtr<TProjectListener> listener(new TProjectListener(name, fail));
        listener->FActive = [app] { return app->ActiveProjectObject(); };
        app->FindConnectionPoint(IID_IVeltaApplicationEvents)->Advise(static_cast<IVeltaApplicationEvents*>(listener.get()));
        return listener;
    }
};

// The status and message of an automation failure.
std::pair<int32_t, QString> OleErrorOf(const std::function<void()>& f) {
    // Only automation errors are turned into a result; any other exception passes through and
    // fails the test.
    try {
        f();
    } catch (const EOleError& e) {
        return {e.ErrorCode(), e.Message()};
    }
    // A call that does not fail gives S_OK with this text, which cannot equal the expected
    // E_NOTIMPL with an empty message.
    return {hresult::S_OK, "<no error>"};
}

} // namespace

TEST_F(VeltaApplication, AnotherActiveProjectFreesThePreviousOneBeforeTheEvent) {
    TVeltaApplication* app = Create();
    EXPECT_FALSE(app->ActiveProject());
    TIntfPtr<TProjectListener> first = Listen(app, "first");
    // The failing listener sits in the middle, so that the third one shows whether the event goes
    // on after an exception.
    TIntfPtr<TProjectListener> second = Listen(app, "second", true);
    TIntfPtr<TProjectListener> third = Listen(app, "third");

    app->SetActiveProject(std::make_unique<TTestProject>("A"));
    app->SetActiveProject(std::make_unique<TTestProject>("B"));
    // Setting "A" frees nothing and gives three lines. Setting "B" first logs "free A", and then
    // the listeners already find "B" active.
    EXPECT_EQ(FLog, (QStringList{"first hears A", "second hears A", "third hears A", "free A", "first hears B",
                                 "second hears B", "third hears B"}));
    // The failing listener is reported each time; the later ones still hear the event.
    EXPECT_EQ(FErrors, (QStringList{"listener second failed", "listener second failed"}));
    EXPECT_EQ(app->ActiveProject()->Name(), "B");

    // The project that is already active stays, and nothing is raised.
    FLog.clear();
    TVeltaProject* active = app->ActiveProjectObject();
    // For a moment two owners hold the same pointer. SetActiveProject must recognise its own
    // project and let go of the second ownership without deleting; a deletion would log "free B"
    // and leave the checks below with a dead object.
    app->SetActiveProject(std::unique_ptr<TVeltaProject>(active));
    EXPECT_TRUE(FLog.isEmpty());
    EXPECT_EQ(app->ActiveProjectObject(), active);
    EXPECT_EQ(app->ActiveProject()->Name(), "B");

    // Passing null closes the active project: "B" is gone before the listeners are told, and they
    // find none.
    app->SetActiveProject(nullptr);
    EXPECT_EQ(FLog, (QStringList{"free B", "first hears none", "second hears none", "third hears none"}));
    EXPECT_FALSE(app->ActiveProject());
}

TEST_F(VeltaApplication, ShutDownFreesTheActiveProjectAndTellsTheListeners) {
    TVeltaApplication* app = Create();
    // The project is set before the listener is attached, so the log has no "hears A" line.
    app->SetActiveProject(std::make_unique<TTestProject>("A"));
    TIntfPtr<TProjectListener> listener = Listen(app, "listener");
    // Shut-down keeps the same order as a change of project: the project is freed first, then the
    // listeners hear the event once.
    FreeApplicationObject();
    EXPECT_EQ(FLog, (QStringList{"free A", "listener hears none (shutting down)"}));
}

TEST_F(VeltaApplication, TheStartMessageFollowsTheStartStep) {
    Create();
    NotifyApplicationStarted();
    // Exactly one message is expected, with both parameters zero, and no error box.
    EXPECT_EQ(FMainForm.Posted, (std::vector<TRecordingMainForm::TPosted>{{WM_USER, 0, 0}}));
    EXPECT_TRUE(FBoxes.isEmpty());
}

TEST_F(VeltaApplication, TheStartMessageIsPostedAlsoAfterAFailedPluginCheck) {
    TVeltaApplication* app = Create();
    // The test makes no plugin with this identifier available, so the check of required plugins
    // fails.
    app->RequiredPlugins()->RequiredIds << "{6F1C2A10-0001-4A6B-9C3D-5E7F8A9B0C01}";
    NotifyApplicationStarted();
    EXPECT_EQ(FBoxes, QStringList{qapmsg::SDamagedInstallation()});
    // The failed check asks the window to close, but the start message is still posted after it;
    // the order of the two is part of the comparison.
    EXPECT_EQ(FMainForm.Posted, (std::vector<TRecordingMainForm::TPosted>{{WM_CLOSE, 0, 0}, {WM_USER, 0, 0}}));
}

TEST_F(VeltaApplication, WithoutAMainWindowNothingIsPosted) {
    TVeltaApplication* app = Create();
    // Create puts the recording window in place. Taking it away leaves nowhere to post to, while
    // the failed check still shows its box.
    app->SetMainForm(nullptr);
    app->RequiredPlugins()->RequiredIds << "{6F1C2A10-0001-4A6B-9C3D-5E7F8A9B0C01}";
    NotifyApplicationStarted();
    EXPECT_EQ(FBoxes.size(), 1);
    EXPECT_TRUE(FMainForm.Posted.empty());
}

TEST_F(VeltaApplication, MembersTheFamilyLeavesToItsProgramsAreNotImplemented) {
    TVeltaApplication* app = Create();
    // The message must be empty as well as the status right, because the pair is compared as a
    // whole.
    const std::pair<int32_t, QString> notImplemented{hresult::E_NOTIMPL, QString()};
    EXPECT_EQ(OleErrorOf([&] { app->ProjectManager(); }), notImplemented);
    EXPECT_EQ(OleErrorOf([&] { app->ViewDrawing(DFMT_DXF, QVariant()); }), notImplemented);
    EXPECT_EQ(OleErrorOf([&] { app->ViewDrawingFile("/x/a.dxf"); }), notImplemented);

    TIntfPtr<IVeltaProjects> projects = app->Projects();
    EXPECT_EQ(projects->Count(), 1); // even with no active project
    EXPECT_EQ(OleErrorOf([&] { projects->Item(0); }), notImplemented);
    EXPECT_EQ(OleErrorOf([&] { projects->Add("/x/p"); }), notImplemented);
    EXPECT_EQ(OleErrorOf([&] { projects->Close(); }), notImplemented);
    // Unlike its neighbours, Open reports failure through its result and raises nothing.
    EXPECT_FALSE(projects->Open("/x/p"));
    EXPECT_FALSE(app->ActiveProject()); // the base collection opens nothing
    EXPECT_EQ(projects->Application().get(), static_cast<IQapApplication*>(app));
    // The step through IQapApplication chooses which IObject base is meant; the comparison is by
    // address.
    EXPECT_EQ(projects->Parent().get(), static_cast<IObject*>(static_cast<IQapApplication*>(app)));
}

TEST_F(VeltaApplication, ABaseProjectAnswersWithNeutralValues) {
    TVeltaApplication* app = Create();
    // TTestProject returns the name it was given, so an empty one lets Name join the loop below.
    // Null and empty strings compare equal there.
    app->SetActiveProject(std::make_unique<TTestProject>(""));
    TIntfPtr<IVeltaProject> project = app->ActiveProject();
    for (const auto& text : {project->Code(), project->Path(), project->Name(), project->Comments(),
                             project->CreatedBy(), project->CreationTime(), project->LastOpenedBy(),
                             project->LastOpenTime(), project->LastModifiedBy(), project->LastModificationTime()})
        EXPECT_EQ(text, QString());
    EXPECT_EQ(project->Attrs(), 0);
    EXPECT_FALSE(project->ProjectData());
    EXPECT_FALSE(project->ProjectSettings());
    EXPECT_EQ(project->Application().get(), static_cast<IQapApplication*>(app));
    EXPECT_EQ(project->Parent().get(), static_cast<IObject*>(static_cast<IQapApplication*>(app)));
    const std::pair<int32_t, QString> notImplemented{hresult::E_NOTIMPL, QString()};
    EXPECT_EQ(OleErrorOf([&] { project->SetName("n"); }), notImplemented);
    EXPECT_EQ(OleErrorOf([&] { project->SetComments("c"); }), notImplemented);
    EXPECT_EQ(OleErrorOf([&] { project->Save(); }), notImplemented);
    EXPECT_EQ(OleErrorOf([&] { project->SaveAs("/x/p"); }), notImplemented);

    // No connection points: the events go nowhere.
    TVeltaProject* object = app->ActiveProjectObject();
    // A project has an event connection point only after CreateProjectEventsPoint, which
    // TTestProject does not call.
    EXPECT_TRUE(object->EnumConnectionPoints().empty());
    EXPECT_EQ(object->FindConnectionPoint(IID_IVeltaProjectEvents), nullptr);
    // Firing without a connection point must be harmless, since the base project may lack one.
    object->FireOpenProject();
    // The interface pointer is given up before the project is freed; otherwise it would later
    // release an object that no longer exists.
    project.reset();
    app->SetActiveProject(nullptr); // a project without its optional parts is freed cleanly
}

TEST_F(VeltaApplication, AProjectWithAllItsPartsRaisesItsEventsAndFreesThem) {
    // Builds the optional parts in its constructor: the event point, the project data and the
    // settings. The latter two are handed over to the project, which frees them with itself.
    class TFullProject : public TTestProject {
    public:
        TFullProject() : TTestProject("full") {
            CreateProjectEventsPoint();
            CreateProjectEventsPoint(); // once only
            SetProjectData(CreateProjectData());
            auto settings = std::make_unique<TQapRegistrySettings>(this);
            SetProjectSettings(std::move(settings));
        }
    };
    // Logs a different word in each method, so an event routed to the wrong method shows up in the
    // log.
    class TEventListener : public TQfcObject, public virtual IVeltaProjectEvents {
    public:
        TEventListener() : TQfcObject(true) {}
        void OnCloseProject() override { Log("close"); }
        void OnNewProject() override { Log("new"); }
        void OnOpenProject() override { Log("open"); }
        void OnSaveProject() override { Log("save"); }
        void OnCurrentAlignmentChange() override { Log("alignment"); }
        void OnCurrentSurfaceChange() override { Log("surface"); }
    };
    TVeltaApplication* app = Create();
    app->SetActiveProject(std::make_unique<TFullProject>());
    TVeltaProject* project = app->ActiveProjectObject();
    // One point is expected although the constructor asked for it twice.
    ASSERT_EQ(project->EnumConnectionPoints().size(), 1u);
    IConnectionPoint* point = project->FindConnectionPoint(IID_IVeltaProjectEvents);
    ASSERT_NE(point, nullptr);
    // The temporary pointer ends with this statement, so the reference taken by the connection
    // point is what keeps the listener alive for the events below.
    point->Advise(TIntfPtr<IVeltaProjectEvents>(new TEventListener()).get());
    project->FireCloseProject();
    project->FireNewProject();
    project->FireOpenProject();
    project->FireSaveProject();
    project->FireCurrentAlignmentChange();
    project->FireCurrentSurfaceChange();
    EXPECT_EQ(FLog, (QStringList{"close", "new", "open", "save", "alignment", "surface"}));

    TIntfPtr<IVeltaProjectData> data = project->ProjectData();
    ASSERT_TRUE(data);
    // The interface and the object accessor must lead to the same data object.
    EXPECT_EQ(data.get(), static_cast<IVeltaProjectData*>(project->ProjectDataObject()));
    EXPECT_FALSE(data->Parent()); // made without owner
    EXPECT_EQ(data->Application().get(), static_cast<IQapApplication*>(app));
    EXPECT_TRUE(project->ProjectSettings());
    // Released before the project goes, because the project owns the data object.
    data.reset();

    FLog.clear();
    app->SetActiveProject(nullptr);
    // The listener is still attached and would log "close", so this also shows that freeing a
    // project does not raise OnCloseProject by itself.
    EXPECT_EQ(FLog, QStringList{"free full"});
}

TEST(VeltaProjectData, TheParentIsTheOwner) {
    TVeltaProjectData owner(nullptr);
    // Declared after its owner, so the child is destroyed first.
    auto child = std::make_unique<TVeltaProjectData>(&owner);
    EXPECT_EQ(child->Parent().get(), static_cast<IObject*>(&owner));
    EXPECT_FALSE(owner.Parent());
}

TEST_F(VeltaApplication, TheClassFactoryHandsOutTheFamilyInterface) {
    TVeltaApplication* app = Create();
    // The factory is made for the class identifier under which Create registered the application.
    const TQapApplicationClassFactory factory(TestClassId);
    // Whichever interface is asked for, the factory must hand out the one running application, not
    // a new object. The null argument means no aggregation.
    for (const QUuid& iid : {IID_IVeltaApplication, IID_IDispatch, IID_IQapHostApplication, IID_IQapApplication}) {
        TIntfPtr<IInterface> object;
        EXPECT_EQ(factory.CreateInstance(nullptr, iid, &object), hresult::S_OK) << iid.toString().toStdString();
        // The cast crosses from the returned interface to the family interface, so the addresses
        // can be compared whatever base was handed out.
        EXPECT_EQ(dynamic_cast<IVeltaApplication*>(object.get()), static_cast<IVeltaApplication*>(app));
    }
}

// Clients find interfaces by these identifiers, so a changed digit would cut them off. The
// expected texts are therefore written out in full, the standard COM ones included.
TEST(VeltaInterfaces, IdentifiersAreTheFamilysOwn) {
    const std::pair<QUuid, const char*> cases[] = {
        {IID_IVeltaApplication, "{843F1365-0A12-44D0-A6EC-56C24D5893AB}"},
        {IID_IVeltaApplicationEvents, "{9A0B5534-4F99-40F8-AE0F-6BC848702705}"},
        {IID_IVeltaProjects, "{9619ABDD-C23C-4BCF-B2E0-FD978247374E}"},
        {IID_IVeltaProject, "{4786DC64-A249-4C80-9604-32110494E667}"},
        {IID_IVeltaProjectEvents, "{EB1B9D05-FD36-4008-87CA-8904E762FC51}"},
        {IID_IVeltaProjectData, "{94EA2F4D-9182-4E63-9E1A-665E0EB0B8ED}"},
        {IID_IVeltaApplicationEnvironment, "{6C5D74CC-CA56-42B7-B5C1-F06335743F02}"},
        {IID_IVeltaUserEnvironment, "{2F90633D-8D29-4E11-A969-007782534828}"},
        {IID_IQapHostApplication, "{3C3014A6-FC0C-4807-8CDB-9021B4F449D5}"},
        {IID_IQapApplication, "{F2066A57-2FEF-4259-A8AE-18C169EC336D}"},
        {IID_IConnectionPointContainer, "{B196B284-BAB4-101A-B69C-00AA00341D07}"},
        {IID_IDispatch, "{00020400-0000-0000-C000-000000000046}"},
        {IID_IUnknown, "{00000000-0000-0000-C000-000000000046}"},
    };
    // Comparing as text also fixes the form that ClassIdText gives: capital hexadecimal digits in
    // braces.
    for (const auto& [iid, text] : cases)
        EXPECT_EQ(ClassIdText(iid), text);
}
