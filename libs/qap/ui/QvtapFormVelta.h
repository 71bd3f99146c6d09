// The product family's CAD-view window: its view draws texts in the family's standard font (the SHP
// font "romand.fnt", or the font manager's first font when that one is missing), and its window object
// gives clients the view (TVeltaWindow).
#pragma once

#include "qap/ui/QapFormCadView.h"

class TVeltaForm : public TCadViewForm {
    Q_OBJECT
public:
    explicit TVeltaForm(QWidget* owner = nullptr);

protected:
    TQapWindow* CreateWindowObject() override;
};
