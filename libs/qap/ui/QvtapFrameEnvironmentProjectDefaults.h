// The page of the options dialog with the defaults of new projects (per-user key
// "Environment\ProjectCreateSettings"): the decimals of coordinates, distances, elevations and grades,
// grades from rounded elevations, elevations in DXF export, and the default font of the font manager.
// Applying it also sets the process's DXF export flag and the font manager's default font, and stores
// the font's name ("DefaultFont") so that both are taken back at the next start (LoadEnvironmentOptions).
#pragma once

#include "qap/ui/QfcFrameSimple.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class TDividerLabel;
class TSpinEdit;

class TEnvironmentProjectDefaultsFrame : public TSimpleFrame {
    Q_OBJECT
public:
    explicit TEnvironmentProjectDefaultsFrame(QWidget* parent = nullptr);

    TSpinEdit* seCoordPrec() const { return FCoordPrec; }
    TSpinEdit* seDistPrec() const { return FDistPrec; }
    TSpinEdit* seElevPrec() const { return FElevPrec; }
    TSpinEdit* seGradePrec() const { return FGradePrec; }
    QCheckBox* cbRoundGrades() const { return FRoundGrades; }
    QCheckBox* cbStoreEntityElevation() const { return FStoreEntityElevation; }
    QComboBox* cbDefaultFont() const { return FDefaultFont; }

protected:
    // Reads the defaults (without the key: 2, 1, 2, 1, rounded grades off, elevations on) and lists the
    // font manager's fonts with its default font selected.
    void DoLoad() override;
    // Stores the six values, sets the DXF export flag and, when a font is selected, the font manager's
    // default font and its stored name.
    bool DoApply() override;

private:
    TDividerLabel* FDivider;
    QGroupBox* FPrecision;
    TSpinEdit* FCoordPrec;
    TSpinEdit* FDistPrec;
    TSpinEdit* FElevPrec;
    TSpinEdit* FGradePrec;
    QCheckBox* FRoundGrades;
    QCheckBox* FStoreEntityElevation;
    QComboBox* FDefaultFont;
};
