/*
 * Builds a window around one CAD view and turns its actions into calls on that view. The
 * constructor creates the actions from a table and gives each a Tag from its row position. A
 * trigger passes through SetActionHandler to HandleZoomCommand, which picks the view call by that
 * Tag, so the table order and the switch have to agree.
 */
#include "qap/ui/QapFormCadView.h"

#include "cadview/CadView.h"
#include "qap/ui/QapAppImages.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapUiConsts.h"

#include <QAction>
#include <QStatusBar>
#include <QToolBar>

TCadViewForm::TCadViewForm(QWidget* owner) : TAppForm(owner), FCadView(new TCadView(this)) {
    setObjectName(QStringLiteral("CadViewForm"));
    resize(675, 608);
    MainMenuBar()->hide();
    SetComponentTag(MainMenuBar(), 1);
    FCadView->setObjectName(QStringLiteral("FCadView"));
    FCadView->SetColor(0);
    setCentralWidget(FCadView);
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    const QList<QIcon> images = CadViewImages();
    struct TActionDef {
        QAction** Target;
        const char* Name;
        QString Caption;
    };
    // The row position becomes the Tag: the first row gets 1 and the last 8. A row inserted in the
    // middle would shift the commands and the images of the rows after it.
    const TActionDef defs[] = {
        {&actCurrentViewZoomWindow, "actCurrentViewZoomWindow", QStringLiteral("Показать рамку")},
        {&actCurrentViewZoomAll, "actCurrentViewZoomAll", QStringLiteral("Показать все")},
        {&actCurrentViewZoomPrev, "actCurrentViewZoomPrev", QStringLiteral("Показать предыдущий")},
        {&actCurrentViewZoomPan, "actCurrentViewZoomPan", QStringLiteral("Двигать")},
        {&actCurrentViewZoomIn, "actCurrentViewZoomIn", QStringLiteral("Увеличить")},
        {&actCurrentViewZoomOut, "actCurrentViewZoomOut", QStringLiteral("Уменьшить")},
        {&actCurrentViewSolveLimits, "actCurrentViewSolveLimits", QStringLiteral("Обновить границы")},
        {&actCurrentViewRedraw, "actCurrentViewRedraw", QStringLiteral("Перерисовать")},
    };
    FStandard = NewToolbar(QStringLiteral("tbxStandard"), qapuiconsts::SStandardToolbarCaption);
    FStandard->hide();
    // A Tag other than 0 keeps this toolbar off the toolbar settings page, which lists only Tag 0
    // toolbars.
    SetComponentTag(FStandard, 1);
    int tag = 1;
    for (const TActionDef& def : defs) {
        auto* action = new QAction(def.Caption, this);
        action->setObjectName(QLatin1String(def.Name));
        action->setToolTip(def.Caption);
        action->setStatusTip(def.Caption);
        // Images are matched by position, so Tag 1 takes image 0. With a shorter image list the
        // remaining actions simply have no icon.
        if (tag - 1 < images.size())
            action->setIcon(images[tag - 1]);
        SetComponentTag(action, tag++);
        SetActionHandler(action, [this, action] { HandleZoomCommand(action); });
        *def.Target = action;
        FActions.append(action);
        FStandard->addAction(action);
    }
}

QStatusBar* TCadViewForm::StatusBar() const {
    // The cast is needed because QMainWindow::statusBar is not const: it creates a missing bar.
    // The constructor has already created it.
    return const_cast<TCadViewForm*>(this)->statusBar();
}

void TCadViewForm::HandleZoomCommand(QObject* Sender) {
    auto* action = qobject_cast<QAction*>(Sender);
    if (action == nullptr)
        return;
    switch (ComponentTag(action)) {
    case 1:
        FCadView->ZoomWindow();
        break;
    case 2:
        FCadView->ZoomAll();
        break;
    case 3:
        FCadView->ZoomPrev();
        break;
    case 4:
        FCadView->PanMode();
        break;
    case 5:
        // The factor runs against the magnification: enlarging passes 0.5 and reducing passes 2.
        FCadView->ZoomScale(0.5);
        break;
    case 6:
        FCadView->ZoomScale(2);
        break;
    case 7:
        FCadView->SolveLimits();
        break;
    case 8:
        FCadView->Refresh();
        break;
    default:
        break;
    }
}
