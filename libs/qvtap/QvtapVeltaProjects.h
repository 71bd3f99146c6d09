// The collection of open projects that the family application owns. The base answers with neutral
// values and fails what it cannot do with "not implemented"; a program's collection overrides Open
// to open a project file and make it the active project (TVeltaApplication::SetActiveProject).
#pragma once

#include "qvtap/QvtapTypelibIntf.h"

class TVeltaProjects : public TQfcObject, public virtual IVeltaProjects {
public:
    // Owned by the application (not reference-counted).
    TVeltaProjects();

    // The application object of the process (its automation interface for Parent).
    TIntfPtr<IQapApplication> Application() const override;
    TIntfPtr<IObject> Parent() const override;
    // Always 1, also when no project is active.
    int32_t Count() const override { return 1; }
    // Not implemented (EOleError E_NOTIMPL).
    TIntfPtr<IVeltaProject> Item(int32_t index) override;
    TIntfPtr<IVeltaProject> Add(const QString& code) override;
    void Close() override;
    // Opens nothing: null.
    TIntfPtr<IVeltaProject> Open(const QString& code) override;
};
