/*
 * Stands in as the collection of a program that has none of its own, answering the application
 * object and refusing item access.
 */
#include "qvtap/QvtapVeltaProjects.h"

TVeltaProjects::TVeltaProjects() : TQfcObject(false) {}

TIntfPtr<IQapApplication> TVeltaProjects::Application() const {
    return TIntfPtr<IQapApplication>(GetApplicationObject());
}

TIntfPtr<IObject> TVeltaProjects::Parent() const {
    return TIntfPtr<IObject>(static_cast<IQapApplication*>(GetApplicationObject()));
}

TIntfPtr<IVeltaProject> TVeltaProjects::Item(int32_t) { RaiseNotImplemented(); }
TIntfPtr<IVeltaProject> TVeltaProjects::Add(const QString&) { RaiseNotImplemented(); }
void TVeltaProjects::Close() { RaiseNotImplemented(); }
// Unlike Item, Add and Close this does not raise, so callers must test for null.
TIntfPtr<IVeltaProject> TVeltaProjects::Open(const QString&) { return nullptr; }
