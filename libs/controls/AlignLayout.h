// Edge-docking layout: each control keeps its own height (top, bottom) or width (left, right) and is
// stacked against that edge of the space still free, in the order the controls were added; client
// controls fill what remains. The splitter relies on it: it resizes a docked neighbour and lets the
// layout move everything else.
#pragma once

#include "controls/ControlTypes.h"

#include <QLayout>
#include <QList>

class QWidget;

class TAlignLayout : public QLayout {
    Q_OBJECT
public:
    explicit TAlignLayout(QWidget* parent = nullptr);
    ~TAlignLayout() override;

    // Adds Control (a child of the layout's widget) with the given alignment.
    void AddControl(QWidget* control, TAlign align);
    // Lays the controls out again at once in the widget's current client area.
    void AlignControls();

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    void setGeometry(const QRect& rect) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;

private:
    QList<QLayoutItem*> FItems;
};

// True for a control hidden on purpose; a control merely not shown yet (created on a visible parent)
// still takes its place.
bool IsControlHidden(const QWidget* control);

// The alignment of a control (alNone unless set with SetAlign).
TAlign GetAlign(const QWidget* control);
// Sets the alignment of Control. When its parent's layout is a TAlignLayout the control joins it
// (alNone leaves it) and the parent is laid out again.
void SetAlign(QWidget* control, TAlign align);
