// The second parameter page of a steep-slope variant, "Быстротоки и гасители": the inlet chute (type,
// width, gradient, length, wall height) and the outlet (dampener type, outlet head type). Its lists come
// from the construction and follow three values the page does not edit, pushed in from the main page:
// the foundation type, the fill height and the pipe size. Entering a list that is still empty tells the
// user which value to enter first.
#pragma once

#include "culverts/pages/FrameCulvertVariantParams.h"
#include "culverts/steep/DeclivityCulvertParamsPages.h"

class QComboBox;
class QLabel;
class TDividerLabel;
class TQVclFloatEdit;

class TFrameDeclivityCulvertVariantHoleParams : public TFrameCulvertVariantParams,
                                                public ICulvertDeclivityHoleParamsPage {
    Q_OBJECT
public:
    explicit TFrameDeclivityCulvertVariantHoleParams(QWidget* parent = nullptr);
    ~TFrameDeclivityCulvertVariantHoleParams() override;

    // --- inputs from the main page; each refills the lists that depend on it
    void SetBasisType(int32_t value) override;
    void SetFillHeight(double value) override;
    void SetHoleHeight(double value) override;
    void SetSoilType(int32_t value) override;
    // A construction that is no steep-slope one raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* value) override;

    // --- page protocol
    // Takes the variant's foundation type and pipe size, refills the lists and selects its values.
    void LoadFromVariant(TQfcObject* variant) override;
    // Writes each value that differs, in the order type, width, gradient, wall height, length, dampener,
    // outlet head; a variant that is no steep-slope one raises "Неверно задан объект".
    void SaveToVariant(TQfcObject* variant) override;
    // The first failing rule: chute type, chute width, outlet head, gradient 0..400, length not negative,
    // wall height, dampener type. Never raises.
    void Validate(QString& message) override;

    // --- values (-1 or 0 while nothing is chosen)
    int32_t GetChuteType();
    int32_t GetDampenerType();
    int32_t GetOutHeadType();
    double GetChuteWidth();
    double GetChuteHeight();
    double GetChuteGradient();
    double GetChuteLength();
    int32_t BasisType() const { return FBasisType; }
    double FillHeight() const { return FFillHeight; }
    double HoleHeight() const { return FHoleHeight; }

    // --- refills
    void FillChuteTypes();
    void FillChuteWidths();
    void FillDampenerTypes();
    void FillOutHeadTypes();
    void FillChuteHeights();
    void UpdateChuteLengthLimit();

    // --- handlers
    void cbChuteTypeChange();
    void cbChuteTypeEnter();
    void cbChuteWidthChange();
    void cbChuteWidthEnter();
    void feChuteGradientExit();
    void feChuteLengthEnter();
    void cbChuteHeightEnter();
    void cbDampenerTypeChange();
    void cbDampenerTypeEnter();
    void cbOutHeadEnter();

    QWidget* pHoleHeads;
    QWidget* pInHeadParams;
    TDividerLabel* dlInHead;
    QLabel* lChute;
    QComboBox* cbChuteType;
    QLabel* lChuteWidth;
    QComboBox* cbChuteWidth;
    QLabel* lChuteGradient;
    TQVclFloatEdit* feChuteGradient;
    QLabel* lChuteLength;
    TQVclFloatEdit* feChuteLength;
    QLabel* lChuteHeight;
    QComboBox* cbChuteHeight;
    QWidget* pOutHeadParams;
    TDividerLabel* dlOutHead;
    QLabel* Label2;
    QComboBox* cbDampenerType;
    QLabel* lOutHead;
    QComboBox* cbOutHead;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The lists may be filled: a construction and a pipe size.
    bool CanFill() const;
    // Selects the entry of Text, none when it is not offered; no event.
    static void Select(QComboBox* list, const QString& text);
    // Entering List while it is empty tells what to choose first: BasisFirst without a foundation,
    // SizeFirst without a pipe size.
    void AskFirst(QComboBox* list, const QString& basisFirst, const QString& sizeFirst);

    int32_t FBasisType = -1;
    double FFillHeight = 0;
    double FHoleHeight = 0;
};
