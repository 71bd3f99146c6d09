// The frames of the layout dialog of the corrugated pipes of series 187 and 114: the sheet length of the
// links, typed (rbCustom, with "Обрезать последнее звено" to cut the last link) or "Оптимальная"
// (rbDefault, checked when the frame is made); series 114 adds the corrugation profile below.
#pragma once

#include "culverts/pages/ApportionedFrame.h"

#include <cstdint>

class QCheckBox;
class QComboBox;
class QRadioButton;
class TDividerLabel;
class TQVclFloatEdit;

class TGofferedRoundCulvert187ApportionedFrame : public TApportionedFrame {
    Q_OBJECT
public:
    static constexpr int DesignWidth = 219;
    static constexpr int DesignHeight = 95;

    explicit TGofferedRoundCulvert187ApportionedFrame(QWidget* parent = nullptr);

    // The typed sheet length (m).
    double GetSheetLength();
    bool GetCutLastLink() const;

    // Typing a length checks rbCustom; either way chCut is enabled exactly while rbCustom is checked.
    void feLengthSegmentChange();
    void rbCustomClick();

    QWidget* pApportioned;
    TDividerLabel* dlApportioned;
    QRadioButton* rbCustom;
    TQVclFloatEdit* feLengthSegment;
    QCheckBox* chCut;
    QRadioButton* rbDefault;

protected:
    // Lays the controls out on pApportioned.
    void BuildApportioned(QWidget* panel);
};

class TGofferedRoundCulvert114ApportionedFrame : public TGofferedRoundCulvert187ApportionedFrame {
    Q_OBJECT
public:
    static constexpr int DesignHeight = 145;

    explicit TGofferedRoundCulvert114ApportionedFrame(QWidget* parent = nullptr);

    QWidget* pGoffer;
    TDividerLabel* dlGoffer;
    // Filled by the variant before the dialog is shown.
    QComboBox* cbGoffer;
};
