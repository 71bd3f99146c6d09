// The interfaces the product family's programs offer their automation clients and plug-ins: the
// family application, its projects, a project's data and the two environment objects, with their
// event interfaces.
//
// Conventions: parameters are borrowed and returned objects are counted references; a member the
// family leaves to its programs fails with EOleError E_NOTIMPL and an empty message.
#pragma once

#include "qap/QapHostApplication.h"
#include "qfc/Settings.h"

#include <QString>
#include <QUuid>
#include <QVariant>
#include <cstdint>

class IVeltaProjects;
class IVeltaProject;
class IVeltaProjectData;
class IVeltaApplicationEnvironment;
class IVeltaUserEnvironment;

// The formats of drawing data handed to ViewDrawing.
enum DRAWING_FORMATS : int32_t { DFMT_DWV = 0, DFMT_DXF = 1 };

// The family application's events.
class IVeltaApplicationEvents : public virtual IInterface {
public:
    // Another project became the active one, or none is active any more.
    virtual void ActiveProjectChanged() = 0;
};
inline constexpr QUuid IID_IVeltaApplicationEvents{0x9A0B5534, 0x4F99, 0x40F8, 0xAE, 0x0F,
                                                   0x6B,       0xC8,   0x48,   0x70, 0x27, 0x05};

// A project's events.
class IVeltaProjectEvents : public virtual IInterface {
public:
    virtual void OnCloseProject() = 0;
    virtual void OnNewProject() = 0;
    virtual void OnOpenProject() = 0;
    virtual void OnSaveProject() = 0;
    virtual void OnCurrentAlignmentChange() = 0;
    virtual void OnCurrentSurfaceChange() = 0;
};
inline constexpr QUuid IID_IVeltaProjectEvents{0xEB1B9D05, 0xFD36, 0x4008, 0x87, 0xCA,
                                               0x89,       0x04,   0xE7,   0x62, 0xFC, 0x51};

// The container of a project's data.
class IVeltaProjectData : public virtual IObject {
public:
    virtual TIntfPtr<IQapApplication> Application() const = 0;
    // The object that owns the container; null when it has no owner.
    virtual TIntfPtr<IObject> Parent() const = 0;
};
inline constexpr QUuid IID_IVeltaProjectData{0x94EA2F4D, 0x9182, 0x4E63, 0x9E, 0x1A, 0x66, 0x5E, 0x0E, 0xB0, 0xB8, 0xED};

class IVeltaProject : public virtual IObject {
public:
    virtual TIntfPtr<IQapApplication> Application() const = 0;
    // The application object.
    virtual TIntfPtr<IObject> Parent() const = 0;
    virtual QString Code() const = 0;
    virtual QString Path() const = 0;
    virtual QString Name() const = 0;
    virtual void SetName(const QString& value) = 0;
    virtual QString Comments() const = 0;
    virtual void SetComments(const QString& value) = 0;
    virtual QString CreatedBy() const = 0;
    virtual QString CreationTime() const = 0;
    virtual QString LastOpenedBy() const = 0;
    virtual QString LastOpenTime() const = 0;
    virtual QString LastModifiedBy() const = 0;
    virtual QString LastModificationTime() const = 0;
    virtual int32_t Attrs() const = 0;
    // Null when the project keeps no data container.
    virtual TIntfPtr<IVeltaProjectData> ProjectData() const = 0;
    // Null when the project keeps no settings.
    virtual TIntfPtr<IQapSettings> ProjectSettings() const = 0;
    virtual void Save() = 0;
    virtual void SaveAs(const QString& code) = 0;
};
inline constexpr QUuid IID_IVeltaProject{0x4786DC64, 0xA249, 0x4C80, 0x96, 0x04, 0x32, 0x11, 0x04, 0x94, 0xE6, 0x67};

// The open projects.
class IVeltaProjects : public virtual IObject {
public:
    virtual TIntfPtr<IQapApplication> Application() const = 0;
    // The application object.
    virtual TIntfPtr<IObject> Parent() const = 0;
    virtual int32_t Count() const = 0;
    virtual TIntfPtr<IVeltaProject> Item(int32_t index) = 0;
    virtual TIntfPtr<IVeltaProject> Add(const QString& code) = 0;
    virtual void Close() = 0;
    // Opens the project stored under Code and makes it the active one.
    virtual TIntfPtr<IVeltaProject> Open(const QString& code) = 0;
};
inline constexpr QUuid IID_IVeltaProjects{0x9619ABDD, 0xC23C, 0x4BCF, 0xB2, 0xE0, 0xFD, 0x97, 0x82, 0x47, 0x37, 0x4E};

// The manager of the family's project store; no program of the family offers one.
class IVeltaProjectManager : public virtual IObject {};

// The installation's folders, found by name ("Hats", "Support", "Templates", ...).
class IVeltaApplicationEnvironment : public virtual IObject {
public:
    virtual TIntfPtr<IQapApplication> Application() const = 0;
    // The application object.
    virtual TIntfPtr<IObject> Parent() const = 0;
    virtual QString GetEnvironmentDir(const QString& dirName) = 0;
};
inline constexpr QUuid IID_IVeltaApplicationEnvironment{0x6C5D74CC, 0xCA56, 0x42B7, 0xB5, 0xC1,
                                                        0xF0,       0x63,   0x35,   0x74, 0x3F, 0x02};

// The user's folders ("Projects", "Profile").
class IVeltaUserEnvironment : public virtual IObject {
public:
    virtual TIntfPtr<IQapApplication> Application() const = 0;
    // The application object.
    virtual TIntfPtr<IObject> Parent() const = 0;
    virtual QString GetEnvironmentDir(const QString& dirName) = 0;
};
inline constexpr QUuid IID_IVeltaUserEnvironment{0x2F90633D, 0x8D29, 0x4E11, 0xA9, 0x69,
                                                 0x00,       0x77,   0x82,   0x53, 0x48, 0x28};

// The application object of the family's programs.
class IVeltaApplication : public virtual IQapHostApplication {
public:
    virtual TIntfPtr<IVeltaProjects> Projects() const = 0;
    // Null when no project is active.
    virtual TIntfPtr<IVeltaProject> ActiveProject() const = 0;
    virtual TIntfPtr<IVeltaProjectManager> ProjectManager() const = 0;
    virtual void ViewDrawing(int32_t drawingFormat, const QVariant& drawingData) = 0;
    virtual void ViewDrawingFile(const QString& fileName) = 0;
    virtual TIntfPtr<IVeltaApplicationEnvironment> ApplicationEnvironment() const = 0;
    virtual TIntfPtr<IVeltaUserEnvironment> UserEnvironment() const = 0;
};
inline constexpr QUuid IID_IVeltaApplication{0x843F1365, 0x0A12, 0x44D0, 0xA6, 0xEC, 0x56, 0xC2, 0x4D, 0x58, 0x93, 0xAB};

// Fails a member the family leaves to its programs: EOleError E_NOTIMPL with an empty message.
[[noreturn]] void RaiseNotImplemented();
