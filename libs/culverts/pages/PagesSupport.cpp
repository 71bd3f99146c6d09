#include "culverts/pages/PagesSupport.h"

#include "controls/MessageBoxes.h"

#include <QComboBox>
#include <QLabel>
#include <QPalette>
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
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    widget->setPalette(palette);
}

QColor TextColor(const QWidget* widget) {
    return widget->palette().color(QPalette::Text);
}

void SetEditBackground(QWidget* widget, bool windowColour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base,
                     windowColour ? QPalette().color(QPalette::Base) : QPalette().color(QPalette::Button));
    widget->setPalette(palette);
}

void Refill(QComboBox* list, const QStringList& entries, const std::function<void()>& change) {
    const QString previous = list->currentIndex() >= 0 ? list->currentText() : QString();
    list->clear();
    list->addItems(entries);
    if (list->count() == 1) {
        list->setCurrentIndex(0);
        if (change)
            change();
    } else {
        list->setCurrentIndex(previous.isEmpty() ? -1 : list->findText(previous, Qt::MatchExactly));
    }
}

bool DiffersAtPrecision(double a, double b, int precision) {
    return std::fabs(a - b) > 0.9 / std::pow(10.0, precision);
}

} // namespace pages
