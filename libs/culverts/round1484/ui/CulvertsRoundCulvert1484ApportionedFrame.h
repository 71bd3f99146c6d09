// The frame of the layout dialog of the round pipe of series 1484: one radio button per layout option,
// each tagged with its option (0 only 2.01 m sections, 1 only 3.02 m sections, 2 optimal, checked when
// the frame is made).
#pragma once

#include "qap/ui/QfcFrameSimple.h"

#include <cstdint>

class QRadioButton;
class TDividerLabel;

class TFrameRoundCulvert1484Apportioned : public TSimpleFrame {
    Q_OBJECT
public:
    // The frame's designed size, pixels.
    static constexpr int DesignWidth = 230;
    static constexpr int DesignHeight = 92;
    // The property the radio buttons carry their option in.
    static constexpr const char* TagProperty = "Tag";

    explicit TFrameRoundCulvert1484Apportioned(QWidget* parent = nullptr);

    // The tag of the first checked radio button on the panel, in control order; -1 when none is checked.
    int32_t GetCheckedTag() const;

    QWidget* pApportionedVariants;
    TDividerLabel* dlApportionedVariants;
    QRadioButton* rbOnlySection201;
    QRadioButton* rbOnlySection403;
    QRadioButton* rbOptimal;
};
