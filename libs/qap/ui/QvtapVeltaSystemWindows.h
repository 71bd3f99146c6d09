// The product family's four fixed windows for automation clients: the main window and the plan,
// profile and cross-section windows, each given as its own kind of window interface. The family's main
// window names the three CAD-view forms (IVeltaMainForm); a main window that does not, or a window
// object that does not offer the asked kind, makes the member fail with "Interface not supported".
// The family application hands out a new object for every request.
#pragma once

#include "qap/ui/QvtapVeltaWindows.h"

class QWidget;

// The kinds of window the fixed windows are given as.
class IVeltaMainWindow : public virtual IQapWindow {};
class IVeltaPlanWindow : public virtual IVeltaWindow {};
class IVeltaProfileWindow : public virtual IVeltaWindow {};
class IVeltaCrossSectionWindow : public virtual IVeltaWindow {};

// The family main window's three forms (each may be null).
class IVeltaMainForm {
public:
    virtual QWidget* GetCrossSectionWindowForm() = 0;
    virtual QWidget* GetPlanWindowForm() = 0;
    virtual QWidget* GetProfileWindowForm() = 0;

protected:
    ~IVeltaMainForm() = default;
};

class IVeltaSystemWindows : public virtual IObject {
public:
    virtual TIntfPtr<IVeltaMainWindow> MainWindow() const = 0;
    virtual TIntfPtr<IVeltaPlanWindow> PlanWindow() const = 0;
    virtual TIntfPtr<IVeltaProfileWindow> ProfileWindow() const = 0;
    virtual TIntfPtr<IVeltaCrossSectionWindow> CrossSectionWindow() const = 0;
};

class TVeltaSystemWindows : public TQfcObject, public virtual IVeltaSystemWindows {
public:
    // Reference-counted: clients own it.
    TVeltaSystemWindows() : TQfcObject(true) {}

    TIntfPtr<IVeltaMainWindow> MainWindow() const override;
    TIntfPtr<IVeltaPlanWindow> PlanWindow() const override;
    TIntfPtr<IVeltaProfileWindow> ProfileWindow() const override;
    TIntfPtr<IVeltaCrossSectionWindow> CrossSectionWindow() const override;
};
