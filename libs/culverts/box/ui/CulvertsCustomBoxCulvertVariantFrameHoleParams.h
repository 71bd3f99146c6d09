// The box culvert's foundation, holes and heads page: the common page with the hole width chosen before
// the height. Widths come from the box construction for the foundation, the count, the discharge and the
// fill; heights for the chosen width; head types for the width and the height.
#pragma once

#include "culverts/box/BoxCulvertParamsPages.h"
#include "culverts/pages/FrameCulvertVariantHoleParams.h"

class QComboBox;
class QLabel;
class TCustomBoxCulvertConstruction;

class TFrameCustomBoxCulvertVariantHoleParams : public TFrameCulvertVariantHoleParams, public IBoxHoleParamsPage {
    Q_OBJECT
public:
    explicit TFrameCustomBoxCulvertVariantHoleParams(QWidget* parent = nullptr);

    // The construction's widths, when a foundation type is chosen and the fill and the discharge are
    // above 0 (else an empty list); a single width is selected at once.
    virtual void FillHoleWidths();
    // The heights of the selected width, when a foundation type is chosen and the fill and the width are
    // above 0.
    void FillHoleHeights() override;
    // Both head lists, when the width, the height and the count are above 0.
    void FillHeadTypes() override;
    // The inherited foundation types, then the widths.
    void FillBasisTypes() override;
    // The width of the selected entry; 0 when none.
    double GetHoleWidth() override;
    // Selects the width's entry (none when absent), then the width change handling.
    void SelectHoleWidth(double value);
    // Inherited, then the widths.
    void SetBasisType(int32_t value) override;
    void SetDischarge(double value) override;
    void SetFlowRegime(int32_t value) override;
    void SetRoadKind(uint8_t value) override;
    // Stores the fill and refills the widths only.
    void SetFillHeight(double value) override;
    // Inherited, then the foundation types.
    void SetCulvertKind(uint8_t value) override;
    // Sets the count, then the box count exit handling.
    void SetHoleCount(int32_t value) override;
    // Inherited; then the width when it differs (a box variant).
    void SaveToVariant(TQfcObject* variant) override;
    // A box variant only: pit width, foundation, count, width, height, heads.
    void LoadFromVariant(TQfcObject* variant) override;

    // Fires OnHoleWidthChange, then refills the heights and the heads.
    void cbHoleWidthChange();
    // With a construction and a foundation type: the widths, the heads when a height is selected, then
    // the count event.
    void BoxHoleCountExit();

    // Entering the width list while it is empty refuses the count as the common page refuses an empty size
    // list (the message, then the focus back to the count).
    void cbHoleWidthEnter();
    // Entering the height list while it is empty: with widths offered but none chosen, the focus goes to
    // the width list without a word (nothing is refused); otherwise as the common page.
    void BoxHoleHeightEnter();

    QLabel* lHoleWidth;
    QComboBox* cbHoleWidth;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TCustomBoxCulvertConstruction* BoxConstruction() const;
};
