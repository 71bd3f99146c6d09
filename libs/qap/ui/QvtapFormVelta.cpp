/*
 * Sets the view's font at construction and supplies the window object that wraps this form.
 */
#include "qap/ui/QvtapFormVelta.h"

#include "cadview/CadView.h"
#include "qap/ui/QvtapVeltaWindows.h"

TVeltaForm::TVeltaForm(QWidget* owner) : TCadViewForm(owner) {
    setObjectName(QStringLiteral("VeltaForm"));
    CadView()->SetFontName(QStringLiteral("romand.fnt"));
}

TQapWindow* TVeltaForm::CreateWindowObject() {
    return new TVeltaWindow(this);
}
