// The frame of the general corrugated variant's layout dialog: the sheet width of the links, "910 мм"
// (tag 0, checked when the frame is made) or "1170 мм" (tag 1).
#pragma once

#include "qap/ui/QfcFrameSimple.h"

#include <cstdint>

class QRadioButton;
class TDividerLabel;

class TGofferedRoundCulvertApportionedFrame : public TSimpleFrame {
    Q_OBJECT
public:
    // The frame's designed size, pixels.
    static constexpr int DesignWidth = 168;
    static constexpr int DesignHeight = 50;
    // The property the radio buttons carry their tag in.
    static constexpr const char* TagProperty = "Tag";

    explicit TGofferedRoundCulvertApportionedFrame(QWidget* parent = nullptr);

    // The tag of the first checked radio button on the panel, in control order; -1 when none is checked.
    int32_t GetCheckedTag() const;

    QWidget* pApportioned;
    TDividerLabel* dlApportioned;
    QRadioButton* rb910;
    QRadioButton* rb1170;
};
