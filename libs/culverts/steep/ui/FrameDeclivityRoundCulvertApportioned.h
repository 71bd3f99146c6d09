// The frame of the layout dialog of the round pipe on a steep slope: the section choice (one radio button
// per choice, tagged 0 only 2.01 m, 1 only 3.02 m, 2 both, checked when the frame is made) and the layout
// type list ("Ступенчатая по секциям", "Ступенчатая по блокам", "Под уклоном"), disabled when made.
#pragma once

#include "culverts/pages/ApportionedFrame.h"

#include <cstdint>

class QComboBox;
class QRadioButton;
class TDividerLabel;

class TFrameDeclivityRoundCulvertApportioned : public TApportionedFrame {
    Q_OBJECT
public:
    // The frame's designed size, pixels.
    static constexpr int DesignWidth = 307;
    static constexpr int DesignHeight = 146;

    explicit TFrameDeclivityRoundCulvertApportioned(QWidget* parent = nullptr);

    // The tag of the first checked radio button on the panel, in control order; -1 when none is checked.
    int32_t GetApportionedVariant() const { return CheckedTag(pApportionedVariants); }
    // The layout type: the list's entry index + 1.
    int32_t GetApportionType() const;

    TDividerLabel* dlApportionedVariants;
    QWidget* pApportionedVariants;
    QRadioButton* rbOnlySection302;
    QRadioButton* rbOnlySection403;
    QRadioButton* rbOptimal;
    TDividerLabel* DividerLabel1;
    QComboBox* cbApportionType;
};
