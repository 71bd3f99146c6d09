// The foundation, holes and heads page "Фундамент, отверстия и оголовки", the second page of the
// standard constructions: foundation type, number of holes, hole size, inlet and outlet head types and
// the widened foundation pit with its width in pipe diameters. Every choice is a list the construction
// computes from the culvert's data and the choices above it (foundation -> sizes -> heads), so the page
// refills a list whenever one of its inputs changes and keeps the previous choice while it is offered.
#pragma once

#include "culverts/pages/FrameCulvertVariantParams.h"

#include <QObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QToolButton;
class TQVclFloatEdit;
class TQVclIntEdit;

class TFrameCulvertVariantHoleParams : public TFrameCulvertVariantParams, public ICulvertHoleParamsPage {
    Q_OBJECT
public:
    explicit TFrameCulvertVariantHoleParams(QWidget* parent = nullptr);
    ~TFrameCulvertVariantHoleParams() override;

    // --- the page's own operations
    virtual void FillBasisTypes();
    virtual void FillHoleHeights();
    virtual void FillHeadTypes();
    // The construction's largest hole count: the count's maximum and the label "Количество отверстий,
    // до N:"; a larger count is lowered.
    virtual void UpdateHoleCountLimit();
    // Sets the count, then the count exit handling.
    virtual void SetHoleCount(int32_t value);
    // Selects the size's entry (none when absent), then the size change handling.
    virtual void SetHoleHeight(double value);
    // Selects the foundation's entry (none when absent), the foundation change handling, then the
    // count limit, the sizes and the heads.
    virtual void SetBasisType(int32_t value);
    void SetFillHeight(double value) override;
    // A negative type clears the selection.
    virtual void SetInHeadType(int32_t value);
    virtual void SetOutHeadType(int32_t value);
    void SetCulvertKind(uint8_t value) override;
    void SetRoadKind(uint8_t value) override;

    // --- page protocol
    void SetDefaultDeepeningCoef(double value) override;
    void SetDischarge(double value) override;
    void SetSoilType(int32_t value) override;
    void SetFlowRegime(int32_t value) override;
    void SetConstruction(TCulvertConstruction* value) override;
    void SaveToVariant(TQfcObject* variant) override;
    void LoadFromVariant(TQfcObject* variant) override;
    void Validate(QString& message) override;

    // --- values
    // -1 when nothing is chosen.
    int32_t GetBasisType() override;
    int32_t GetHoleCount() override;
    // 0 when no size is chosen.
    double GetHoleHeight() override;
    int32_t GetInHeadType() override;
    int32_t GetOutHeadType() override;
    // The pit width when the box is checked, else 0.
    double GetDeepeningCoef();

    uint8_t RoadKind() const { return FRoadKind; }
    uint8_t CulvertKind() const { return FCulvertKind; }
    double FillHeight() const { return FFillHeight; }

    // --- event handlers
    void cbBasisTypeChange();
    void chDeepeningCoefClick();
    void feDeepeningCoefExit();
    void btnDefaultDeepeningCoefClick();
    void ieHoleCountEnter();
    void ieHoleCountExit();
    void cbHoleHeightEnter();
    void cbHoleHeightChange();
    void cbInHeadEnter();
    void cbInHeadChange();
    void cbOutHeadEnter();
    void cbOutHeadChange();

    QComboBox* cbBasisType;
    QCheckBox* chDeepeningCoef;
    TQVclFloatEdit* feDeepeningCoef;
    QToolButton* btnDefaultDeepeningCoef;
    QLabel* lHoleCount;
    TQVclIntEdit* ieHoleCount;
    QComboBox* cbHoleHeight;
    QComboBox* cbInHead;
    QComboBox* cbOutHead;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    uint8_t FRoadKind = 0;
    uint8_t FCulvertKind = 0;
    double FFillHeight = 0;

private:
    // The pit width: a value > 0 into the edit with the box checked, else the box unchecked.
    void SetPitWidth(double value);
    void SetHeadType(QComboBox* list, int32_t value);
    // Entering an end's list while it is empty tells what to choose first: the foundation, then the size.
    void HeadEnter(QComboBox* list);
    bool Corrugated() const;
    void Fire(const TPageEvent& event) {
        if (event)
            event(this);
    }
};
