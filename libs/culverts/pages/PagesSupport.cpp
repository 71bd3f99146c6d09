/*
 * Builds small widgets for the parameter pages and keeps combo boxes wide enough for their
 * entries. The fitting starts in FitDropDownsToItems, which ties each combo box to the change
 * signals of its model and runs FitDropDown for the open list and FitClosedBox for the closed box.
 * A box watched in this way is refitted by those signals when Refill changes its entries, without
 * a call from the page. The remaining functions set fonts and colours, show a message or compare
 * numbers.
 */
#include "culverts/pages/PagesSupport.h"

#include "controls/MessageBoxes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QVariant>
#include <algorithm>
#include <QToolButton>
#include <cmath>

namespace pages {

QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width) {
    auto* label = new QLabel(text, parent);
    label->setGeometry(left, top, width, 16);
    return label;
}

QComboBox* MakeList(QWidget* parent, const char* name, int left, int top, int width) {
    auto* list = new QComboBox(parent);
    list->setObjectName(QLatin1String(name));
    list->setGeometry(left, top, width, 22);
    return list;
}

namespace {

// The drop-down's width for its entries: the widest entry, the list's frame and, when not every entry
// fits in the visible rows, the vertical scroll bar.
void FitDropDown(QComboBox* box) {
    QAbstractItemView* view = box->view();
    if (view == nullptr)
        return;
    int width = view->sizeHintForColumn(0);
    // An empty list gives no positive hint, so the minimum left over from earlier entries is
    // dropped.
    if (width <= 0) {
        view->setMinimumWidth(0);
        return;
    }
    // For a widest entry of 120 and a frame of 1 this gives 120 + 2 + 4 = 126; a scroll bar of 16
    // would make it 142.
    width += 2 * view->frameWidth() + 4;
    if (box->count() > box->maxVisibleItems())
        width += view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    view->setMinimumWidth(width);
}

// The closed box: as wide as its widest entry needs, never narrower than it was designed. A box placed by
// hand is resized, and each panel placed by hand that holds it grows to keep it whole.
void FitClosedBox(QComboBox* box) {
    // The width before the first fit is kept as a property, because the current width may already
    // include earlier growth. A box designed 100 wide grows to 140 for long entries and returns to
    // 100 when the new ones need only 80.
    QVariant designed = box->property("veltaDesignedWidth");
    if (!designed.isValid()) {
        designed = box->width();
        box->setProperty("veltaDesignedWidth", designed);
    }
    int needed = 0;
    for (int i = 0; i < box->count(); ++i)
        needed = std::max(needed, ClosedComboWidth(box, box->itemText(i)));
    const int width = std::max(designed.toInt(), needed);
    QWidget* parent = box->parentWidget();
    // A layout sets the geometry itself and would undo a resize, so it is given a minimum instead;
    // 0 withdraws an earlier one.
    if (parent != nullptr && parent->layout() != nullptr) {
        box->setMinimumWidth(needed > designed.toInt() ? needed : 0);
        return;
    }
    if (box->width() != width)
        box->resize(width, box->height());
    // Climbs from holder to holder, since a widened panel may now pass the edge of its own parent.
    // Holders are only widened here and do not shrink back with the box.
    for (QWidget* child = box; child->parentWidget() != nullptr && !child->isWindow();
         child = child->parentWidget()) {
        QWidget* holder = child->parentWidget();
        if (holder->layout() != nullptr || holder->isWindow())
            break;
        // QRect::right() is the last column inside the rectangle: left 80 and width 140 give 219,
        // so the holder has to be 220 wide.
        const int right = child->geometry().right() + 1;
        if (holder->width() < right)
            holder->resize(right, holder->height());
    }
}

} // namespace

// The style adds the frame and the arrow around the text, so the result follows the look in use.
int ClosedComboWidth(const QComboBox* box, const QString& text) {
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.currentText = text;
    const QFontMetrics metrics(box->font());
    const QSize contents(metrics.horizontalAdvance(text) + 4, metrics.height());
    return box->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, box).width();
}

void FitDropDownsToItems(QWidget* root) {
    QList<QComboBox*> boxes = root->findChildren<QComboBox*>();
    // findChildren does not return the root itself.
    if (auto* box = qobject_cast<QComboBox*>(root))
        boxes.prepend(box);
    for (QComboBox* box : boxes) {
        // Once per box: the marker keeps a second call from connecting again.
        if (box->property("veltaFitsDropDown").toBool())
            continue;
        box->setProperty("veltaFitsDropDown", true);
        // The signals are those of the model the box has now, so a box needs its final model
        // before this call. With the box as context the connections end when it is destroyed, and
        // the captured pointer is not used afterwards.
        QAbstractItemModel* model = box->model();
        const auto fit = [box] {
            FitDropDown(box);
            FitClosedBox(box);
        };
        QObject::connect(model, &QAbstractItemModel::rowsInserted, box, fit);
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, box, fit);
        QObject::connect(model, &QAbstractItemModel::modelReset, box, fit);
        QObject::connect(model, &QAbstractItemModel::dataChanged, box, fit);
        fit();
    }
}

void Inform(const QString& text, QWidget* parent) {
    MessageDlg(text, TMsgDlgType::mtInformation, mbOK, parent);
}

QToolButton* MakeDefaultButton(QWidget* parent, const char* name, int left, int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setToolTip(pagesmsg::SetDefault());
    button->setText(QStringLiteral("↺"));
    button->setAutoRaise(true);
    button->setGeometry(left, top, 22, 22);
    return button;
}

void SetBold(QWidget* widget, bool bold) {
    QFont font = widget->font();
    if (font.bold() == bold)
        return;
    font.setBold(bold);
    widget->setFont(font);
}

void SetTextColor(QWidget* widget, const QColor& color) {
    QPalette palette = widget->palette();
    // Edits draw with Text and labels with WindowText, so setting both serves either kind;
    // TextColor reads back Text.
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QColor TextColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Text);
}

void SetEditBackground(QWidget* widget, bool windowColour) {
    QPalette palette = widget->palette();
    // The colours come from the application's default palette, so they do not depend on what an
    // earlier call left in the widget.
    palette.setColor(QPalette::Base,
                     windowColour ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    widget->setPalette(palette);
}

void Refill(QComboBox* list, const QStringList& entries, const std::function<void()>& change) {
    // Text typed into an editable box while no entry is chosen is not remembered.
    const QString previous = list->currentIndex() >= 0 ? list->currentText() : QString();
    list->clear();
    list->addItems(entries);
    if (list->count() == 1) {
        list->setCurrentIndex(0);
        if (change)
            change();
    } else {
        // Filling an empty combo box can make its first entry current, so the index is set in
        // either case; findText gives -1 for a text that is gone.
        list->setCurrentIndex(previous.isEmpty() ? -1 : list->findText(previous, Qt::MatchExactly));
    }
}

bool DiffersAtPrecision(double a, double b, int precision) {
    // At precision 2 the limit is 0.009: 1.00 and 1.01 differ, 1.00 and 1.005 do not. The factor
    // 0.9 lets a difference of one last digit count in spite of binary rounding.
    return std::fabs(a - b) > 0.9 / std::pow(10.0, precision);
}

} // namespace pages
