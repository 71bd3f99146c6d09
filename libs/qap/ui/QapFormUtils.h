// Small helpers of the application forms: the Tag of a component, menu and toolbar items bound to an
// action, action handlers that keep exceptions out of the event loop, and the table of toolbar docks.
#pragma once

#include <QAction>
#include <QString>
#include <Qt>
#include <exception>
#include <functional>

class QObject;

// The component's Tag (0 when never set). A toolbar with Tag 0 is the user's to arrange.
int ComponentTag(const QObject* component);
void SetComponentTag(QObject* component, int tag);

// Runs Handler when Action is triggered. An exception of the handler never reaches the event loop:
// it is reported with ReportActionError.
void SetActionHandler(QAction* action, std::function<void()> handler);
// An error that escaped a command: with a main form it goes to the application error hook the main form
// installed ("Unhandled exception: " and the message); without one, to the application's exception
// handling. A silent abort is dropped.
void ReportActionError(const std::exception& e);
// Whether a main form has installed its error box in the error hooks (set by the main form).
void SetUnhandledErrorBoxInstalled(bool value);

// Makes Item show Action (caption, hint, icon, enabled, checked, visible, follow its changes) and run
// it when clicked. Item takes Action's short-cut once; later it keeps its own.
void LinkItemToAction(QAction* item, QAction* action);
// The action Item is bound to, or null.
QAction* LinkedAction(const QAction* item);

// The toolbar docks of a form by their component names ("TopDock", "LeftDock", "RightDock",
// "BottomDock") and Qt's toolbar areas.
bool DockArea(const QString& dockName, Qt::ToolBarArea& area);
QString DockName(Qt::ToolBarArea area);

// A component name: a letter or "_" followed by letters, digits and "_".
bool IsValidComponentName(const QString& name);
