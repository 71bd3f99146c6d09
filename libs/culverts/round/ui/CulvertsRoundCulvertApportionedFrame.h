// The frame of the standard round pipe's layout dialog: which section lengths the pipe is laid out with.
// All three boxes are checked when the frame is made; any combination may be confirmed, none included.
#pragma once

#include <QFrame>

class QCheckBox;
class QLabel;
class QWidget;

class TFrameRoundCulvertApportioned : public QFrame {
    Q_OBJECT
public:
    // The frame's designed size, pixels.
    static constexpr int DesignWidth = 178;
    static constexpr int DesignHeight = 92;

    explicit TFrameRoundCulvertApportioned(QWidget* parent = nullptr);

    // The click handler of the three boxes: it would act on a control the frame were given (Control);
    // the layout dialog gives none, so a tick has no further effect.
    void CheckBoxClick(QCheckBox* sender);
    QWidget* Control = nullptr;

    QWidget* pApportionedVariants;
    QLabel* dlApportionedVariants;
    QCheckBox* chSection3;
    QCheckBox* chSection401;
    QCheckBox* chSection501;
};
