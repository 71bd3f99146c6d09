// The settings of one drawing sheet: the horizontal and vertical scales, the sheet size, the text font
// and height, which views and tables go on the sheet, the DXF file to write and whether the sheet is
// shown afterwards. The sheet window creates one such dialog with itself and reads it while building;
// nothing is stored elsewhere, so a new sheet starts from these defaults.
//
// Closing with OK checks the height, the width, both scales and an existing target file, all in one
// close (each failed check shows its box and puts the focus on its control); the dialog stays open
// when any of them refused. Leaving the height or the horizontal scale box checks the height, leaving
// the width or the vertical scale box the width.
#pragma once

#include "qap/ui/QfcDlgSimple.h"

#include <QString>
#include <cstdint>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;
class TQVclFloatEdit;

class TDraftOptionsDialog : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TDraftOptionsDialog(QWidget* parent = nullptr);

    // 1 / the integer of the scale box (1:100 gives 0.01); a text that is no integer raises.
    double GetHorizontalScale() const;
    double GetVerticalScale() const;
    // The numbers of the sheet size boxes, millimetres; a text that is no number raises.
    double GetPaperHeight() const;
    double GetPaperWidth() const;
    void SetPaperHeight(double value);
    void SetPaperWidth(double value);
    // The selected font's name; empty when none is selected.
    QString GetFontName() const;
    double GetTextHeight() const;
    QString GetFileName() const;
    void SetFileName(const QString& name);

    bool LongSectionChecked() const;
    bool PlanChecked() const;
    bool FrontChecked() const;
    bool TransverseSectionChecked() const;
    bool DefaultTableChecked() const;
    bool EffortTableChecked() const;
    bool EffortPitchingTableChecked() const;
    bool BlockSpecificationTableChecked() const;
    // Checked and offered (the box shows only for a reconstruction).
    bool BreackBlockSpecificationTableChecked() const;
    void SetBreackBlockSpecificationVisible(bool visible);
    bool ViewDraftChecked() const;

    // Everything the user can change, to put back when the dialog is cancelled.
    struct TState {
        QString X, Y, Height, Width, FontSize, FontName, FileName;
        uint32_t Checks = 0;
    };
    TState SaveState() const;
    void RestoreState(const TState& state);

    // Handlers.
    void FormShow();
    void cbPaperHeightExit();
    void cbPaperWidthExit();
    void btnSaveClick();

    QComboBox* cbX;
    QComboBox* cbY;
    QComboBox* cbPaperHeight;
    QComboBox* cbPaperWidth;
    TQVclFloatEdit* feFontSize;
    QComboBox* cbFontName;
    QCheckBox* chSlit;
    QCheckBox* chPlane;
    QCheckBox* chFront;
    QCheckBox* chTransverseSection;
    QCheckBox* chDefaultTable;
    QCheckBox* chEffortTable;
    QCheckBox* chEffortPitchingTable;
    QCheckBox* chBlockSpecificationTable;
    QCheckBox* chBreackBlockSpecificationTable;
    QLineEdit* eSave;
    QToolButton* btnSave;
    QCheckBox* chVewDraft;

protected:
    // The five checks of an OK close.
    void DoClose(TCloseAction& Action) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QCheckBox*> CheckBoxes() const;
    bool FBreackVisible = false;
};
