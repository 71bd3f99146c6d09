// The frame of the layout dialog of the round pipe without foundation: one radio button per layout
// option, each tagged with its option (0 only 2 m links, 1 only 3 m links, 2 optimal, checked when the
// frame is made).
#pragma once

#include "culverts/pages/ApportionedFrame.h"

class QRadioButton;
class TDividerLabel;

class TFrameUnfoundationRoundCulvertApportioned : public TApportionedFrame {
    Q_OBJECT
public:
    explicit TFrameUnfoundationRoundCulvertApportioned(QWidget* parent = nullptr);

    QWidget* pApportionedVariants;
    TDividerLabel* dlApportionedVariants;
    QRadioButton* rbOnlySection2;
    QRadioButton* rbOnlySection3;
    QRadioButton* rbOptimal;
};
