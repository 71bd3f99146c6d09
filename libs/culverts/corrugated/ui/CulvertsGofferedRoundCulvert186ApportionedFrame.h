// The frame of the series-186 layout dialog: the sheets of a pipe's ring, "Из двух листов" (rbTwo, tag 0,
// checked when the frame is made) or "Более двух листов" (rbMany, tag 1).
#pragma once

#include "culverts/pages/ApportionedFrame.h"

class QRadioButton;
class TDividerLabel;

class TGofferedRoundCulvert186ApportionedFrame : public TApportionedFrame {
    Q_OBJECT
public:
    explicit TGofferedRoundCulvert186ApportionedFrame(QWidget* parent = nullptr);

    QWidget* pApportioned;
    TDividerLabel* dlApportioned;
    QRadioButton* rbTwo;
    QRadioButton* rbMany;
};
