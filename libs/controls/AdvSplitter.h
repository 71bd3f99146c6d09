// A splitter bar between two aligned neighbours: dragging it resizes the one docked to a side, within
// limits kept free at both ends of the parent. The bar and its neighbours are laid out by the parent's
// TAlignLayout (see AlignLayout.h).
#pragma once

#include "controls/ControlTypes.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <functional>

class QRubberBand;

class TAdvSplitter : public QWidget {
    Q_OBJECT
public:
    using TPosChangingEvent = std::function<void(QObject* Sender, int X, int Y, bool& AllowChange)>;

    explicit TAdvSplitter(QWidget* parent = nullptr);
    ~TAdvSplitter() override;

    QWidget* ControlFirst() const { return FControlFirst; }
    // The splitter itself or a window gives none.
    void SetControlFirst(QWidget* value);
    QWidget* ControlSecond() const { return FControlSecond; }
    void SetControlSecond(QWidget* value);

    TAlign Align() const;
    // Aligns the bar in its parent. A bar not yet docked to a side becomes 3 pixels thick; with no
    // control attached, the neighbour just beyond its docked side becomes ControlFirst.
    void SetAlign(TAlign value);

    // Pixels kept free at the top/left and at the bottom/right of the parent (20 each by default).
    int TopLeftLimit() const { return FTopLeftLimit; }
    void SetTopLeftLimit(int value) { FTopLeftLimit = value; }
    int BottomRightLimit() const { return FBottomRightLimit; }
    void SetBottomRightLimit(int value) { FBottomRightLimit = value; }
    // The old single limit of stored forms: sets both limits.
    void SetLimitOffset(int value);

    QColor Color() const { return FColor; }
    void SetColor(const QColor& value);

    // 1: the first control's height, 2: the second's height, 3: the first's width, 4: the second's
    // width; 0: the neighbours allow no resizing.
    int ResizeMode() const;
    bool Dragging() const { return FDragging; }
    // The rubber-band line shown while dragging (null otherwise).
    QRubberBand* Line() const { return FLine; }

    TPosChangingEvent OnPosChanging;
    TNotifyEvent OnPosChanged;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* AcceptedControl(QWidget* value) const;
    QWidget* FindControl() const;
    QWidget* ResizedControl() const;
    bool Vertical() const { return FResizeMode == 1 || FResizeMode == 2; }
    void UpdateCursor();
    // Keeps P inside the limit box; says whether it moved along the drag direction.
    bool ClampPosition(QPoint& p) const;
    void MoveLine(const QPoint& p);
    void EndDrag();

    QPointer<QWidget> FControlFirst;
    QPointer<QWidget> FControlSecond;
    int FTopLeftLimit = 20;
    int FBottomRightLimit = 20;
    QColor FColor;

    bool FDragging = false;
    int FResizeMode = 0;
    QPoint FPressPoint;
    int FLimitLeft = 0, FLimitTop = 0, FLimitRight = 0, FLimitBottom = 0;
    QPoint FLastPos;
    QRubberBand* FLine = nullptr;
};
