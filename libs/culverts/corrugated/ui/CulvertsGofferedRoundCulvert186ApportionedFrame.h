// The frame of the series-186 layout dialog: the sheets of a pipe's ring, "Из двух листов" (rbTwo, tag 0,
// checked when the frame is made) or "Более двух листов" (rbMany, tag 1).
#pragma once

#include "qap/ui/QfcFrameSimple.h"

#include <cstdint>

class QRadioButton;
class TDividerLabel;

class TGofferedRoundCulvert186ApportionedFrame : public TSimpleFrame {
    Q_OBJECT
public:
    // The frame's designed size, pixels.
    static constexpr int DesignWidth = 168;
    static constexpr int DesignHeight = 75;
    // The property the radio buttons carry their tag in.
    static constexpr const char* TagProperty = "Tag";

    explicit TGofferedRoundCulvert186ApportionedFrame(QWidget* parent = nullptr);

    // The tag of the first checked radio button on pApportioned, in control order; -1 when none is checked.
    int32_t GetCheckedTag() const;

    QWidget* pApportioned;
    TDividerLabel* dlApportioned;
    QRadioButton* rbTwo;
    QRadioButton* rbMany;
};
