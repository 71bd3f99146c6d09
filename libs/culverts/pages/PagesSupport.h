// Small helpers the parameter pages share: the texts they show, bold and coloured edits, captions,
// the reset buttons and the refill rule of their drop-down lists.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QColor;
class QComboBox;
class QLabel;
class QToolButton;

namespace pagesmsg {
inline QString SetDefault() {
    return QStringLiteral("Установить поумолчанию");
}
inline QString GradientOutOfNorm() {
    return QStringLiteral("Внимание!\r\nУклон не соответствует допустимой норме!");
}
inline QString BadSideInGetSlope() {
    return QStringLiteral("Неверно задан параметр в функции GetSlope");
}
inline QString SetBasisBeforeSize() {
    return QStringLiteral("Прежде чем выбрать размер трубы задайте тип фундамента");
}
inline QString SetTypeBeforeSize() {
    return QStringLiteral("Прежде чем выбрать размер задайте тип трубы");
}
inline QString NoSizeFound() {
    return QStringLiteral("Невозможно подобрать размер трубы. Попытайтесь изменить режим протекания, расход "
                          "воды, отметку русла, тип фундамента или количество очков");
}
inline QString SetBasisBeforeHead() {
    return QStringLiteral("Прежде чем выбрать тип оголовка задайте тип фундамента");
}
inline QString SetSizeBeforeHead() {
    return QStringLiteral("Прежде чем выбрать тип оголовка задайте размер трубы");
}
inline QString BadBasisType() {
    return QStringLiteral("Неверно задан тип фундамента");
}
inline QString BadHoleSize() {
    return QStringLiteral("Неверно задан размер трубы. Измените размер трубы или начальные данные: режим "
                          "протекания, расход воды или отметку русла");
}
inline QString BadHeadType() {
    return QStringLiteral("Неверно задан тип оголовка");
}
inline QString BadPitchingType() {
    return QStringLiteral("Неверно задан тип укрепления");
}
inline QString Other() {
    return QStringLiteral("Другое");
}
} // namespace pagesmsg

namespace pages {

// Makes every combo box under Root (Root included), closed and dropped down, at least as wide as its
// longest entry, now and whenever its entries change, so that any chosen entry reads whole. A closed box
// placed by hand grows to the right from its designed width (never below it), and so do the panels that
// hold it when it would pass their right edge; a box in a layout gets the width as its minimum.
void FitDropDownsToItems(QWidget* root);
// The width a closed combo box needs to show Text whole beside its arrow.
int ClosedComboWidth(const QComboBox* box, const QString& text);

// A caption at (Left, Top) of Parent.
QLabel* MakeLabel(QWidget* parent, const QString& text, int left, int top, int width);
// A drop-down list named Name at (Left, Top) of Parent, Width wide and one line high.
QComboBox* MakeList(QWidget* parent, const char* name, int left, int top, int width);
// Tells Text in an information box over Parent.
void Inform(const QString& text, QWidget* parent);
// The small "set the default" button beside an edit.
QToolButton* MakeDefaultButton(QWidget* parent, const char* name, int left, int top);
// Bold or regular text.
void SetBold(QWidget* widget, bool bold);
// The colour of the text (black, red).
void SetTextColor(QWidget* widget, const QColor& color);
QColor TextColor(const QWidget* widget);
// The background of an edit: the window colour when enabled, the button face otherwise.
void SetEditBackground(QWidget* widget, bool windowColour);

// The refill rule of a list: remember the text selected before, put the new entries in, and when there
// is exactly one select it and run Change; otherwise select the remembered text (nothing when it is
// gone) without running Change.
void Refill(QComboBox* list, const QStringList& entries, const std::function<void()>& change);

// Whether two values are more than 0.9 / 10^Precision apart.
bool DiffersAtPrecision(double a, double b, int precision);

// A control of a page and the check the page runs when the focus enters it.
template <class TFrame> struct TEntryCheck {
    QWidget* Control;
    void (TFrame::*Check)();
};

// Makes Frame the event filter of every control of Checks.
template <class TFrame, class TChecks> void WatchEntries(TFrame& frame, const TChecks& checks) {
    for (const TEntryCheck<TFrame>& entry : checks)
        entry.Control->installEventFilter(&frame);
}

// Runs the check of Watched when it is one of the controls of Checks (called as the focus enters it).
template <class TFrame, class TChecks>
void RunEntryCheck(TFrame& frame, const QObject* watched, const TChecks& checks) {
    for (const TEntryCheck<TFrame>& entry : checks)
        if (entry.Control == watched) {
            (frame.*entry.Check)();
            return;
        }
}

// Passes Value to Object's Set only when it differs from what Get reads, so that a field the page left
// as it was raises no change notice.
template <class TObject, class TValue, class TGet, class TSet>
void StoreChanged(TObject& object, const TValue& value, TGet get, TSet set) {
    if (value != (object.*get)())
        (object.*set)(value);
}

} // namespace pages
