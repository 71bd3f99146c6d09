// The frame of the layout dialog of the round pipe without foundation: one radio button per layout
// option, each tagged with its option (0 only 2 m links, 1 only 3 m links, 2 optimal, checked when the
// frame is made).
#pragma once

#include "qap/ui/QfcFrameSimple.h"

#include <cstdint>

class QRadioButton;
class TDividerLabel;

class TFrameUnfoundationRoundCulvertApportioned : public TSimpleFrame {
    Q_OBJECT
public:
    // The frame's designed size, pixels.
    static constexpr int DesignWidth = 230;
    static constexpr int DesignHeight = 92;
    // The property the radio buttons carry their option in.
    static constexpr const char* TagProperty = "Tag";

    explicit TFrameUnfoundationRoundCulvertApportioned(QWidget* parent = nullptr);

    // The tag of the first checked radio button on the panel, in control order; -1 when none is checked.
    int32_t GetCheckedTag() const;

    QWidget* pApportionedVariants;
    TDividerLabel* dlApportionedVariants;
    QRadioButton* rbOnlySection2;
    QRadioButton* rbOnlySection3;
    QRadioButton* rbOptimal;
};
