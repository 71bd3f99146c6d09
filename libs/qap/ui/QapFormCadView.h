// The base of the windows that show one CAD view: an MDI child with the view (black background), a
// status bar and the eight view commands (zoom frame, zoom all, previous view, pan, zoom in, zoom out,
// update limits, redraw), all handled by HandleZoomCommand by the action's Tag (1-8). Its menu bar and
// its toolbar "Стандартная" are hidden and carry Tag 1: the main window offers the commands.
#pragma once

#include "qap/ui/QapFormApp.h"

#include <QList>

class QAction;
class QStatusBar;
class TCadView;

class TCadViewForm : public TAppForm {
    Q_OBJECT
public:
    explicit TCadViewForm(QWidget* owner = nullptr);

    TCadView* CadView() const { return FCadView; }
    QStatusBar* StatusBar() const;
    QToolBar* tbxStandard() const { return FStandard; }
    // The view commands in Tag order.
    const QList<QAction*>& CadViewActions() const { return FActions; }

    // Runs the view command of Sender's Tag; a sender that is no action, or another Tag, does nothing.
    void HandleZoomCommand(QObject* Sender);

    QAction* actCurrentViewZoomWindow;
    QAction* actCurrentViewZoomAll;
    QAction* actCurrentViewZoomPrev;
    QAction* actCurrentViewZoomPan;
    QAction* actCurrentViewZoomIn;
    QAction* actCurrentViewZoomOut;
    QAction* actCurrentViewSolveLimits;
    QAction* actCurrentViewRedraw;

private:
    TCadView* FCadView;
    QToolBar* FStandard;
    QList<QAction*> FActions;
};
