/*
 * Subscribes a callback to the application's active-project event through a connection point. A
 * sink object receives the event and forwards it, while the cookie and application pointer saved
 * by the constructor let the destructor undo that subscription.
 */
#include "qvtap/QvtapActiveProjectListener.h"

#include "qap/QapApplication.h"
#include "qvtap/QvtapVeltaApplication.h"

#include <utility>

namespace {

TVeltaApplication* CurrentApplication() {
    return dynamic_cast<TVeltaApplication*>(GetApplicationObject());
}

} // namespace

class TActiveProjectListener::TSink : public TQfcObject, public virtual IVeltaApplicationEvents {
public:
    explicit TSink(std::function<void()> changed) : TQfcObject(true), Changed(std::move(changed)) {}
    void ActiveProjectChanged() override {
        if (Changed)
            Changed();
    }
    std::function<void()> Changed;
};

TActiveProjectListener::TActiveProjectListener(std::function<void()> changed)
    : FSink(new TSink(std::move(changed))) {
    if (TVeltaApplication* app = CurrentApplication())
        if (IConnectionPoint* point = app->FindConnectionPoint(IID_IVeltaApplicationEvents)) {
            FCookie = point->Advise(static_cast<IVeltaApplicationEvents*>(FSink.get()));
            FApplication = app;
        }
}

TActiveProjectListener::~TActiveProjectListener() {
    // Cleared first, so a sink still held by the connection point finds an empty function and does
    // nothing.
    FSink->Changed = nullptr;
    // FApplication is only compared until it proves current, as it may dangle.
    if (FApplication != nullptr && CurrentApplication() == FApplication)
        if (IConnectionPoint* point = FApplication->FindConnectionPoint(IID_IVeltaApplicationEvents))
            point->Unadvise(FCookie);
}
