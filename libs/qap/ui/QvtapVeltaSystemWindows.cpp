/*
 * Each request starts from the application's current main form, asks it for a CAD-view form unless
 * the main window itself is wanted, and casts that form's window object to the requested
 * interface. Nothing is cached here between calls.
 */
#include "qap/ui/QvtapVeltaSystemWindows.h"

#include "qap/QapApplication.h"
#include "qap/ui/QapFormApp.h"
#include "qfc/QfcConsts.h"

namespace {

// The application's main form as a widget; none is an error.
QWidget* MainFormWidget() {
    TQapApplication* application = GetApplicationObject();
    // No application, no main form and a main form that is not a widget all give null here and end
    // in the same error.
    auto* form = application ? dynamic_cast<QWidget*>(application->MainForm()) : nullptr;
    if (form == nullptr)
        throw EIntfCastError();
    return form;
}

IVeltaMainForm* FamilyMainForm() {
    return IntfCast<IVeltaMainForm>(MainFormWidget());
}

// The window object of Form given as interface I.
template <typename I> TIntfPtr<I> WindowAs(QWidget* form) {
    IQapWindow* window = GetFormWindow(form);
    if (window == nullptr)
        throw EIntfCastError();
    return TIntfPtr<I>(IntfCast<I>(window));
}

} // namespace

TIntfPtr<IVeltaMainWindow> TVeltaSystemWindows::MainWindow() const {
    // The main form is used directly, so this member works even when it does not implement
    // IVeltaMainForm.
    return WindowAs<IVeltaMainWindow>(MainFormWidget());
}

TIntfPtr<IVeltaPlanWindow> TVeltaSystemWindows::PlanWindow() const {
    return WindowAs<IVeltaPlanWindow>(FamilyMainForm()->GetPlanWindowForm());
}

TIntfPtr<IVeltaProfileWindow> TVeltaSystemWindows::ProfileWindow() const {
    return WindowAs<IVeltaProfileWindow>(FamilyMainForm()->GetProfileWindowForm());
}

TIntfPtr<IVeltaCrossSectionWindow> TVeltaSystemWindows::CrossSectionWindow() const {
    return WindowAs<IVeltaCrossSectionWindow>(FamilyMainForm()->GetCrossSectionWindowForm());
}
