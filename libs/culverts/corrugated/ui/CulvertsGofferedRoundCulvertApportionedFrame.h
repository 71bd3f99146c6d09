// The frame of the general corrugated variant's layout dialog: the sheet width of the links, "910 мм"
// (tag 0, checked when the frame is made) or "1170 мм" (tag 1).
#pragma once

#include "culverts/pages/ApportionedFrame.h"

class QRadioButton;
class TDividerLabel;

class TGofferedRoundCulvertApportionedFrame : public TApportionedFrame {
    Q_OBJECT
public:
    explicit TGofferedRoundCulvertApportionedFrame(QWidget* parent = nullptr);

    QWidget* pApportioned;
    TDividerLabel* dlApportioned;
    QRadioButton* rb910;
    QRadioButton* rb1170;
};
