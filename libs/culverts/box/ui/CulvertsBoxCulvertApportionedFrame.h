// The layout frames of the box culvert's layout dialog: the ordinary build's choice of sections (only
// 3.02 m, only 4.03 m, optimal) and the northern build's, which adds the length of its links.
#pragma once

#include "culverts/pages/ApportionedFrame.h"

#include <cstdint>

class QRadioButton;
class TDividerLabel;

class TFrameBoxCulvertApportioned : public TApportionedFrame {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 230;
    static constexpr int DesignHeight = 92;

    explicit TFrameBoxCulvertApportioned(QWidget* parent = nullptr);

    // The tag of the first checked radio button of pApportionedVariants, in control order; -1 for none.
    int32_t GetApportionedVariant() const;

    QWidget* pApportionedVariants;
    TDividerLabel* dlApportionedVariants;
    QRadioButton* rbOnlySection302;
    QRadioButton* rbOnlySection403;
    QRadioButton* rbOptimal;
};

class TFrameBoxCulvert3Apportioned : public TApportionedFrame {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 230;
    static constexpr int DesignHeight = 158;

    explicit TFrameBoxCulvert3Apportioned(QWidget* parent = nullptr);

    // The tag checked in pApportionedVariants, and in pSegmentLength; -1 for none.
    int32_t GetApportionedVariant() const;
    int32_t GetSegmentLength() const;

    QWidget* pApportionedVariants;
    TDividerLabel* dlApportionedVariants;
    QRadioButton* rbOnlySection302;
    QRadioButton* rbOnlySection403;
    QRadioButton* rbOptimal;
    QWidget* pSegmentLength;
    TDividerLabel* dlSegmentLength;
    QRadioButton* rbLength1;
    QRadioButton* rbLength12;
};
