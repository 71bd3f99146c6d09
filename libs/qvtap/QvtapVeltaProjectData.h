// The container of a project's data: a CAD container (children, update bracket, update listeners)
// that automation clients reach as the project's data.
#pragma once

#include "orvicad/core/OrvicadObject.h"
#include "qvtap/QvtapTypelibIntf.h"

class TVeltaProjectData : public TOrvicadContainer, public virtual IVeltaProjectData {
public:
    // Owner (any CAD object, or none) is not owned. The container is owned by its creator.
    explicit TVeltaProjectData(TOrvicadObject* owner);

    // The application object of the process.
    TIntfPtr<IQapApplication> Application() const override;
    // The owner; null without one.
    TIntfPtr<IObject> Parent() const override;
};
