/*
 * Finds the CAD view behind a window object and creates the forms for new windows.
 */
#include "qap/ui/QvtapVeltaWindows.h"

#include "cadview/CadView.h"
#include "qap/ui/QapFormAppMain.h"
#include "qap/ui/QvtapFormVelta.h"

TIntfPtr<ICadView> TVeltaWindow::CadView() const {
    auto* form = qobject_cast<TCadViewForm*>(Form());
    if (form == nullptr)
        return nullptr;
    return TIntfPtr<ICadView>(form->CadView()->CadViewIntf());
}

TAppForm* TVeltaWindows::CreateWindowForm() {
    auto* form = new TVeltaForm();
    // The form is already an MDI child when the caller receives it.
    MainForm()->AddMdiChild(form);
    return form;
}
