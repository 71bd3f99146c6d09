/*
 * Builds a 374 x 446 dialog around one frame, which does the work: SetRootItem only forwards the
 * menu's root to it. The tree takes the focus, so the keyboard works there at once.
 */
#include "qap/ui/QapDlgMenuShortcutConfigure.h"

#include "qap/ui/QapFrameMenuShortcutConfigure.h"
#include "qap/ui/QapUiConsts.h"

#include <QTreeWidget>

TQapMenuShortcutConfigureDlg::TQapMenuShortcutConfigureDlg(QWidget* parent)
    : TSimpleDlg(parent), FFrame(new TQapMenuShortcutConfigureFrame(this)) {
    setObjectName(QStringLiteral("QapMenuShortcutConfigureDlg"));
    setWindowTitle(qapuiconsts::SMenuShortcutsCaption);
    resize(374, 446);
    FFrame->setGeometry(8, 4, 359, 400);
    FFrame->tvMenuTree()->setFocus();
}

void TQapMenuShortcutConfigureDlg::SetRootItem(QWidget* rootItem) {
    FFrame->SetRootItem(rootItem);
}
