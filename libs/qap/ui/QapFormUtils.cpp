/*
 * Holds the shared plumbing between actions, menu items and toolbars. Tags and item-to-action
 * links are stored as dynamic properties on the Qt objects themselves, so no separate table has to
 * be kept in step with their lifetime. Action handlers run inside a catch block that passes errors
 * to ReportActionError, whose route depends on one global flag.
 */
#include "qap/ui/QapFormUtils.h"

#include "controls/ApplicationErrors.h"
#include "qap/QapErrorHandler.h"
#include "qfc/Exception.h"

#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <array>
#include <utility>

namespace {

bool GUnhandledErrorBoxInstalled = false;

constexpr const char* TagProperty = "qapTag";
constexpr const char* LinkedActionProperty = "qapLinkedAction";

struct TDock {
    const char* Name;
    Qt::ToolBarArea Area;
};
constexpr std::array<TDock, 4> Docks{{{"TopDock", Qt::TopToolBarArea},
                                      {"BottomDock", Qt::BottomToolBarArea},
                                      {"LeftDock", Qt::LeftToolBarArea},
                                      {"RightDock", Qt::RightToolBarArea}}};

// Leaves the short-cut out, because this runs again on each change of the action and would
// overwrite the item's own. Checkable is set before checked, since Qt ignores a check on an action
// that is not checkable.
void CopyFromAction(QAction* item, const QAction* action) {
    item->setText(action->text());
    item->setToolTip(action->toolTip());
    item->setStatusTip(action->statusTip());
    item->setIcon(action->icon());
    item->setEnabled(action->isEnabled());
    item->setCheckable(action->isCheckable());
    item->setChecked(action->isChecked());
    item->setVisible(action->isVisible());
}

} // namespace

int ComponentTag(const QObject* component) {
    return component ? component->property(TagProperty).toInt() : 0;
}

void SetComponentTag(QObject* component, int tag) {
    if (component)
        component->setProperty(TagProperty, tag);
}

void SetUnhandledErrorBoxInstalled(bool value) {
    GUnhandledErrorBoxInstalled = value;
}

void ReportActionError(const std::exception& e) {
    // Tested before the routes split, so an abort stays silent with or without a main form.
    if (dynamic_cast<const EAbort*>(&e))
        return;
    if (!GUnhandledErrorBoxInstalled) {
        HandleApplicationException(e);
        return;
    }
    if (const auto* error = dynamic_cast<const Exception*>(&e))
        CallAppErrorHandler(error->Message());
    else
        CallAppErrorHandler(QString::fromUtf8(e.what()));
}

void SetActionHandler(QAction* action, std::function<void()> handler) {
    // The action is also the connection's context, so the handler is dropped together with it.
    // Only exceptions derived from std::exception are caught here.
    QObject::connect(action, &QAction::triggered, action, [handler = std::move(handler)] {
        try {
            handler();
        } catch (const std::exception& e) {
            ReportActionError(e);
        }
    });
}

void LinkItemToAction(QAction* item, QAction* action) {
    if (item == nullptr || action == nullptr)
        return;
    // The guarded pointer turns null when the action is destroyed, and LinkedAction then returns
    // null.
    item->setProperty(LinkedActionProperty, QVariant::fromValue(QPointer<QAction>(action)));
    CopyFromAction(item, action);
    item->setShortcut(action->shortcut());
    QObject::connect(action, &QAction::changed, item, [item, action] { CopyFromAction(item, action); });
    // A click on a checkable item first toggles the item, then the action; the action's change
    // signal copies its state back. If both were unchecked, both end up checked.
    QObject::connect(item, &QAction::triggered, action, [action] { action->trigger(); });
}

QAction* LinkedAction(const QAction* item) {
    return item ? item->property(LinkedActionProperty).value<QPointer<QAction>>().data() : nullptr;
}

// Leaves the area untouched and returns false for an unknown name.
bool DockArea(const QString& dockName, Qt::ToolBarArea& area) {
    for (const TDock& dock : Docks)
        if (dockName == QLatin1String(dock.Name)) {
            area = dock.Area;
            return true;
        }
    return false;
}

// Gives an empty string for an area outside the table, such as Qt::NoToolBarArea.
QString DockName(Qt::ToolBarArea area) {
    for (const TDock& dock : Docks)
        if (dock.Area == area)
            return QString::fromLatin1(dock.Name);
    return {};
}

bool IsValidComponentName(const QString& name) {
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return identifier.match(name).hasMatch();
}
