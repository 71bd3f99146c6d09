/*
 * Lets the user choose which toolbars of a form are visible. DoLoad makes a checked row for each
 * toolbar the user may arrange, and the buttons, a double click or the check box change only the
 * tick. Each such change comes back through the list's signals to ListViewChange, which updates
 * the buttons. The toolbars themselves change in DoApply, and the form has to be set before
 * loading.
 */
#include "qap/ui/QapFrameToolbarSettings.h"

#include "qap/ui/QapFormApp.h"
#include "qap/ui/QapFormUtils.h"
#include "qap/ui/QapUiConsts.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolBar>

namespace {
constexpr int ToolbarRole = Qt::UserRole + 1;
}

TToolbarSettingsFrame::TToolbarSettingsFrame(QWidget* parent)
    : TSimpleFrame(parent), FLabel(new QLabel(qapuiconsts::SToolbarSettingsPrompt, ClientPanel())),
      FListView(new QListWidget(ClientPanel())),
      FShow(new QPushButton(QStringLiteral("Показать"), ClientPanel())),
      FHide(new QPushButton(QStringLiteral("Скрыть"), ClientPanel())),
      FShowAll(new QPushButton(QStringLiteral("Все"), ClientPanel())) {
    setObjectName(QStringLiteral("ToolbarSettingsFrame"));
    resize(306, 268);
    FLabel->setObjectName(QStringLiteral("Label3"));
    FLabel->setWordWrap(true);
    FLabel->setGeometry(2, 2, 287, 45);
    FListView->setObjectName(QStringLiteral("ListView"));
    FListView->setGeometry(2, 54, 218, 211);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const struct {
        QPushButton* Button;
        const char* Name;
        int Top;
    } buttons[] = {{FShow, "btnShow", 54}, {FHide, "btnHide", 83}, {FShowAll, "btnShowAll", 112}};
    for (const auto& b : buttons) {
        b.Button->setObjectName(QLatin1String(b.Name));
        b.Button->setGeometry(228, b.Top, 75, 24);
    }
    // Fires on a tick change, while the next connection covers a change of selection; the button
    // states depend on both.
    connect(FListView, &QListWidget::itemChanged, this, [this] { ListViewChange(); });
    connect(FListView, &QListWidget::itemSelectionChanged, this, [this] { ListViewChange(); });
    connect(FListView, &QListWidget::itemDoubleClicked, this, [this] { ListViewDblClick(); });
    connect(FShow, &QPushButton::clicked, this, [this] { SetSelectedChecked(true); });
    connect(FHide, &QPushButton::clicked, this, [this] { SetSelectedChecked(false); });
    // Ticks the rows without touching the toolbars, and needs no selection.
    connect(FShowAll, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < FListView->count(); ++i)
            FListView->item(i)->setCheckState(Qt::Checked);
    });
    ListViewChange();
}

// The static cast relies on DoLoad storing nothing but toolbars under this role. A row out of
// range gives null. The row holds a plain pointer, so a listed toolbar has to live until the rows
// are rebuilt or applied.
QToolBar* TToolbarSettingsFrame::RowToolbar(int row) const {
    QListWidgetItem* item = FListView->item(row);
    return item ? static_cast<QToolBar*>(item->data(ToolbarRole).value<QObject*>()) : nullptr;
}

void TToolbarSettingsFrame::DoLoad() {
    if (!FForm)
        throw EAssertionFailed(QStringLiteral("Assertion failure (Libs\\Qap\\QapFrameToolbarSettings)"));
    FListView->clear();
    for (QToolBar* toolbar : FForm->Toolbars()) {
        if (ComponentTag(toolbar) != 0)
            continue;
        auto* item = new QListWidgetItem(toolbar->windowTitle(), FListView);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setData(ToolbarRole, QVariant::fromValue<QObject*>(toolbar));
        // Uses isHidden, not isVisible: a toolbar that was not hidden itself still gets a tick
        // while its form is not on screen.
        item->setCheckState(toolbar->isHidden() ? Qt::Unchecked : Qt::Checked);
    }
    ListViewChange();
}

bool TToolbarSettingsFrame::DoApply() {
    for (int i = 0; i < FListView->count(); ++i)
        if (QToolBar* toolbar = RowToolbar(i))
            toolbar->setVisible(FListView->item(i)->checkState() == Qt::Checked);
    return true;
}

// Enables only the button that would change something: a ticked row offers hiding, an unticked one
// showing. The list can have a current row that is not selected, so both are tested, and without a
// selection both buttons are off.
void TToolbarSettingsFrame::ListViewChange() {
    QListWidgetItem* selected = FListView->currentItem();
    if (selected == nullptr || !selected->isSelected()) {
        FShow->setEnabled(false);
        FHide->setEnabled(false);
        return;
    }
    const bool checked = selected->checkState() == Qt::Checked;
    FShow->setEnabled(!checked);
    FHide->setEnabled(checked);
}

void TToolbarSettingsFrame::ListViewDblClick() {
    // Flips the tick of the current row; the itemChanged signal then swaps the enabled button.
    if (QListWidgetItem* selected = FListView->currentItem())
        selected->setCheckState(selected->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// Shared by the show and hide buttons. Without a current row it does nothing.
void TToolbarSettingsFrame::SetSelectedChecked(bool checked) {
    if (QListWidgetItem* selected = FListView->currentItem())
        selected->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}
