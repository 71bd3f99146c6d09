// The main parameter page of a steep-slope variant: the common main page with the foundation type, the
// pipe size and the pit width coefficient added. A steep-slope culvert has one pipe. Whenever the
// foundation type or the pipe size changes the page fires its event, which the construction passes on to
// the chute and dampener page. Unlike the common page the gradient is not checked against the
// construction's range: it is only shown bold when it differs from the ground's slope.
#pragma once

#include "culverts/pages/FrameCulvertVariantMainParams.h"
#include "culverts/steep/DeclivityCulvertParamsPages.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TQVclFloatEdit;

class TFrameDeclivityCulvertVariantMainParams : public TFrameCulvertVariantMainParams,
                                                public ICulvertDeclivityMainParamsPage {
    Q_OBJECT
public:
    // The page's controls end before this x: the new-project wizard shows only about 630 pixels of a
    // page's width.
    static constexpr int UsedWidth = 616;

    explicit TFrameDeclivityCulvertVariantMainParams(QWidget* parent = nullptr);
    ~TFrameDeclivityCulvertVariantMainParams() override;

    // --- page protocol
    // Only when the default changes: stores it and shows it as the coefficient.
    void SetDefaultDeepeningCoef(double value) override;
    void SetFlowRegime(int32_t value) override;
    // A construction that is no steep-slope one raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* value) override;
    void SaveToVariant(TQfcObject* variant) override;
    void LoadFromVariant(TQfcObject* variant) override;
    // "Неверно задан тип фундамента" while no foundation type is chosen.
    void Validate(QString& message) override;

    // --- values
    int32_t GetBasisType() override;
    double GetHoleHeight() override;
    // The edit's value with the check box checked, else 0.
    double GetDeepeningCoef();
    // Value > 0: shown and checked; otherwise unchecked.
    void SetDeepeningCoef(double value);
    // Selects the foundation type's text (none when it is not offered), runs its change handling and
    // refills the sizes.
    virtual void SetBasisType(int32_t value);
    // Selects the size's text (none when it is not offered); no event.
    void SetHoleHeight(double value);
    virtual void FillBasisTypes();
    void FillHoleHeights();
    virtual void NoOperation() {}

    // --- handlers
    void feGradientExit() override;
    void feDumpHeightExit() override;
    void cbRoadKindChange() override;
    void cbBasisTypeChange();
    void cbHoleHeightChange();
    void cbHoleHeightEnter();
    void chDeepeningCoefClick();
    void feDeepeningCoefExit();
    void btnDefaultDeepeningCoefClick();

    QLabel* lBasisType;
    QComboBox* cbBasisType;
    QLabel* lHoleHeight;
    QComboBox* cbHoleHeight;
    QCheckBox* chDeepeningCoef;
    TQVclFloatEdit* feDeepeningCoef;
    QToolButton* btnDefaultDeepeningCoef;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
