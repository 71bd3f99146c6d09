// The frame of the layout dialog of the round pipe of series 1484: one radio button per layout option,
// each tagged with its option (0 only 2.01 m sections, 1 only 3.02 m sections, 2 optimal, checked when
// the frame is made).
#pragma once

#include "culverts/pages/ApportionedFrame.h"

class QRadioButton;
class TDividerLabel;

class TFrameRoundCulvert1484Apportioned : public TApportionedFrame {
    Q_OBJECT
public:
    explicit TFrameRoundCulvert1484Apportioned(QWidget* parent = nullptr);

    QWidget* pApportionedVariants;
    TDividerLabel* dlApportionedVariants;
    QRadioButton* rbOnlySection201;
    QRadioButton* rbOnlySection403;
    QRadioButton* rbOptimal;
};
