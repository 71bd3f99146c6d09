/*
 * Hosts the toolbar settings frame in a 322 x 322 dialog and hands the form on to it. The frame
 * ends at y = 276, which leaves 46 pixels free below it.
 */
#include "qap/ui/QapDlgToolbarSettings.h"

#include "qap/ui/QapFrameToolbarSettings.h"
#include "qap/ui/QapUiConsts.h"

#include <QListWidget>

TToolbarSettingsDlg::TToolbarSettingsDlg(QWidget* parent)
    : TSimpleDlg(parent), FFrame(new TToolbarSettingsFrame(this)) {
    setObjectName(QStringLiteral("ToolbarSettingsDlg"));
    setWindowTitle(qapuiconsts::SToolbarSettingsCaption);
    resize(322, 322);
    FFrame->setGeometry(8, 8, 306, 268);
    FFrame->ListView()->setFocus();
}

void TToolbarSettingsDlg::SetForm(TAppForm* form) {
    FFrame->SetForm(form);
}
