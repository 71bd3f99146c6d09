// The product family's windows: window objects that also give their CAD view (IVeltaWindow), and the
// window list whose new windows are the family's CAD-view windows (TVeltaForm).
#pragma once

#include "qap/ui/QapWindow.h"
#include "qap/ui/QapWindows.h"

class ICadView;

class IVeltaWindow : public virtual IQapWindow {
public:
    // The window's CAD view; null when the form has none.
    virtual TIntfPtr<ICadView> CadView() const = 0;
};

class TVeltaWindow : public TQapWindow, public virtual IVeltaWindow {
public:
    explicit TVeltaWindow(TAppForm* form) : TQapWindow(form) {}
    TIntfPtr<ICadView> CadView() const override;
};

class TVeltaWindows : public TQapWindows {
public:
    using TQapWindows::TQapWindows;

protected:
    // A TVeltaForm in the main form's MDI frame.
    TAppForm* CreateWindowForm() override;
};
