/*
 * Makes a project's data a CAD container that reports the process's application and its own owner
 * to automation.
 */
#include "qvtap/QvtapVeltaProjectData.h"

TVeltaProjectData::TVeltaProjectData(TOrvicadObject* owner) : TOrvicadContainer(owner, false) {}

TIntfPtr<IQapApplication> TVeltaProjectData::Application() const {
    return TIntfPtr<IQapApplication>(GetApplicationObject());
}

TIntfPtr<IObject> TVeltaProjectData::Parent() const { return TIntfPtr<IObject>(Owner()); }
