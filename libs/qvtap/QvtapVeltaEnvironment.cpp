/*
 * Holds the part of folder lookup that both environments share. The derived class supplies the
 * accepted names, the root and the settings, and these methods check the name before they build a
 * path or store an override.
 */
#include "qvtap/QvtapVeltaEnvironment.h"

#include "qfc/QfcUtils.h"
#include "qvtap/QvtapConsts.h"
#include "qvtap/QvtapEnvironmentDirs.h"
#include "qvtap/QvtapVeltaApplication.h"

template <class TIntf>
TVeltaEnvironment<TIntf>::TVeltaEnvironment(TVeltaApplication* application)
    : TQfcObject(false), FApplication(application) {}

template <class TIntf> TIntfPtr<IQapApplication> TVeltaEnvironment<TIntf>::Application() const {
    return TIntfPtr<IQapApplication>(FApplication);
}

template <class TIntf> TIntfPtr<IObject> TVeltaEnvironment<TIntf>::Parent() const {
    return TIntfPtr<IObject>(static_cast<IQapApplication*>(FApplication));
}

template <class TIntf> QString TVeltaEnvironment<TIntf>::GetDefaultDir(const QString& name) const {
    if (!Keeps(name))
        RaiseError(qvtapmsg::SUnknownEnvironmentDir());
    // Plain joining relies on the root's trailing "/": "/x/A/" and "Hats" give "/x/A/Hats".
    return DefaultRoot() + name;
}

template <class TIntf> void TVeltaEnvironment<TIntf>::SetEnvironmentDir(const QString& name, const QString& dir) {
    if (!Keeps(name))
        RaiseError(qvtapmsg::SEnvironmentDirNotChangeable());
    qvtap::WriteDirOverride(Settings().get(), name, dir);
}

// The template's bodies are in this file, so an environment for another interface needs its own
// line here to link.
template class TVeltaEnvironment<IVeltaApplicationEnvironment>;
template class TVeltaEnvironment<IVeltaUserEnvironment>;
