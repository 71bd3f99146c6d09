// The view settings page of the options dialog: the background colours of the plan, profile and
// cross-section views, the cursor and aim sizes, the smoothing of curves and the main window's panels,
// kept in the per-user settings ("Environment\ViewSettings\Common" and "...\MainWindow").
#pragma once

#include "qap/ui/QfcFrameSimple.h"

class QCheckBox;
class QLabel;
class TColorComboEdit;
class TDividerLabel;
class TSpinEdit;

class TCommonEnvironmentPropsFrame : public TSimpleFrame {
    Q_OBJECT
public:
    explicit TCommonEnvironmentPropsFrame(QWidget* parent = nullptr);

    TColorComboEdit* cbPlanBackGroundColor() const { return FPlanColor; }
    TColorComboEdit* cbPrfBackGroundColor() const { return FPrfColor; }
    TColorComboEdit* cbCrsBackGroundColor() const { return FCrsColor; }
    TSpinEdit* seCurLineLen() const { return FCurLineLen; }
    TSpinEdit* seFocusSize() const { return FFocusSize; }
    QCheckBox* cbLeftMenu() const { return FLeftMenu; }
    QCheckBox* cbProjectStructure() const { return FProjectStructure; }
    QCheckBox* cbSignTree() const { return FSignTree; }
    QCheckBox* cbGeodesy() const { return FGeodesy; }
    QCheckBox* chbMaxArcBreaks() const { return FMaxArcBreaks; }

protected:
    // Reads the view settings; without the key the colours are black, the cursor 100 and the aim 11.
    void DoLoad() override;
    // Refuses a cursor or aim size that is no integer (nothing stored), else stores every value.
    bool DoApply() override;

private:
    TDividerLabel* FDivider;
    TColorComboEdit* FPlanColor;
    TColorComboEdit* FPrfColor;
    TColorComboEdit* FCrsColor;
    TSpinEdit* FCurLineLen;
    TSpinEdit* FFocusSize;
    QCheckBox* FLeftMenu;
    QCheckBox* FProjectStructure;
    QCheckBox* FSignTree;
    QCheckBox* FGeodesy;
    QCheckBox* FMaxArcBreaks;
};
