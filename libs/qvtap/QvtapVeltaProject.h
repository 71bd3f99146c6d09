// The base class of the family's projects. It answers the project interface with neutral values
// (empty texts, 0, no data and no settings) and fails the members that change or store a project with
// "not implemented"; each program's project class overrides what it supports.
//
// The optional parts (the connection points with the project events point, the data container and
// the settings) are created by none of the base's members: a derived class that needs them creates
// them, and the base frees each one that exists.
#pragma once

#include "qfc/QfcConnectionPoints.h"
#include "qvtap/QvtapTypelibIntf.h"
#include "qvtap/QvtapVeltaProjectData.h"

#include <memory>
#include <type_traits>
#include <vector>

class TVeltaProject : public TQfcObject, public virtual IConnectionPointContainer, public virtual IVeltaProject {
public:
    // Frees the events point, the connection points, the settings and the data container, in this
    // order, those that exist.
    ~TVeltaProject() override;

    // IConnectionPointContainer: the project events point once a derived class has created it; no
    // point before that.
    std::vector<IConnectionPoint*> EnumConnectionPoints() const override;
    IConnectionPoint* FindConnectionPoint(const QUuid& iid) const override;

    // Raise the project events to every connected listener (none until the events point exists). A
    // listener that fails is reported through the application error hook; the others still hear it.
    virtual void FireCloseProject();
    virtual void FireNewProject();
    virtual void FireOpenProject();
    virtual void FireSaveProject();
    virtual void FireCurrentAlignmentChange();
    virtual void FireCurrentSurfaceChange();
    // A new data container without owner; the caller decides where to keep it.
    virtual std::unique_ptr<TVeltaProjectData> CreateProjectData();

    // IVeltaProject, base behaviour.
    // The application object of the process (its automation interface for Parent).
    TIntfPtr<IQapApplication> Application() const override;
    TIntfPtr<IObject> Parent() const override;
    // Empty texts.
    QString Code() const override { return QString(); }
    QString Path() const override { return QString(); }
    QString Name() const override { return QString(); }
    QString Comments() const override { return QString(); }
    QString CreatedBy() const override { return QString(); }
    QString CreationTime() const override { return QString(); }
    QString LastOpenedBy() const override { return QString(); }
    QString LastOpenTime() const override { return QString(); }
    QString LastModifiedBy() const override { return QString(); }
    QString LastModificationTime() const override { return QString(); }
    int32_t Attrs() const override { return 0; }
    // Not implemented (EOleError E_NOTIMPL).
    void SetName(const QString& value) override;
    void SetComments(const QString& value) override;
    void Save() override;
    void SaveAs(const QString& code) override;
    // The parts the project keeps; null when it keeps none.
    TIntfPtr<IVeltaProjectData> ProjectData() const override;
    TIntfPtr<IQapSettings> ProjectSettings() const override;

    TVeltaProjectData* ProjectDataObject() const { return FProjectData.get(); }

protected:
    // A project owned by its creator (RefCounted false: the application owns the active project) or
    // by its references.
    explicit TVeltaProject(bool refCounted);

    // Creates the connection points and the project events point (once).
    void CreateProjectEventsPoint();
    // Takes over the data container.
    void SetProjectData(std::unique_ptr<TVeltaProjectData> data);
    // Takes over the settings object (any settings implementation owned by its holder).
    template <typename T> void SetProjectSettings(std::unique_ptr<T> settings) {
        static_assert(std::is_base_of_v<TQfcObject, T> && std::is_base_of_v<IQapSettings, T>);
        FProjectSettings = settings.get();
        FProjectSettingsOwner = std::move(settings);
    }

private:
    template <typename F> void FireProjectEvent(F&& call);

    std::unique_ptr<TConnectionPoints> FConnectionPoints;
    TConnectionPoint<IVeltaProjectEvents>* FProjectEventsPoint = nullptr;
    std::unique_ptr<TQfcObject> FProjectSettingsOwner;
    IQapSettings* FProjectSettings = nullptr;
    std::unique_ptr<TVeltaProjectData> FProjectData;
};
