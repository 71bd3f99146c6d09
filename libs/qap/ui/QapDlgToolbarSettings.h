// The toolbar settings dialog: the user ticks which toolbars of a form are shown (see
// TToolbarSettingsFrame). Give it the form with SetForm before showing it.
#pragma once

#include "qap/ui/QfcDlgSimple.h"

class TAppForm;
class TToolbarSettingsFrame;

class TToolbarSettingsDlg : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TToolbarSettingsDlg(QWidget* parent = nullptr);

    void SetForm(TAppForm* form);
    TToolbarSettingsFrame* ToolbarSettingsFrame() const { return FFrame; }

private:
    TToolbarSettingsFrame* FFrame;
};
