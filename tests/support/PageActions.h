// What a user does to the controls of a parameters page in the widget tests (leaving and entering a
// control, picking an entry of a list), what a list offers and shows, and a window grabbed as a picture
// for a person to look at.
#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

namespace pageactions {

// Leaving an edit for another control of the window.
inline void Leave(QWidget* widget) {
    QFocusEvent event(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}
// Entering a control.
inline void Enter(QWidget* widget) {
    QFocusEvent event(QEvent::FocusIn, Qt::TabFocusReason);
    QCoreApplication::sendEvent(widget, &event);
}
// The user picks entry Index of a list.
inline void Choose(QComboBox* list, int index) {
    list->setCurrentIndex(index);
    emit list->activated(index);
}
inline QStringList Items(const QComboBox* list) {
    QStringList items;
    for (int i = 0; i < list->count(); ++i)
        items << list->itemText(i);
    return items;
}
inline QString Selected(const QComboBox* list) {
    return list->currentIndex() < 0 ? QString() : list->currentText();
}
// Grabs Widget into <test program folder>/artefacts/<name>.png for a person to look at.
inline void SaveArtefact(QWidget* widget, const QString& name) {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/artefacts");
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    const QImage image = widget->grab().toImage();
    EXPECT_FALSE(image.isNull());
    EXPECT_TRUE(image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"), "PNG"));
}

} // namespace pageactions
