// The box culvert's main page: the reconstruction's main page with the conditions "Нормальные и суровые"
// (the ordinary build) or "Особо суровые" (the northern build, free flow only; the road kind is chosen
// only there, the ordinary build being a road's).
#pragma once

#include "culverts/box/BoxCulvertParamsPages.h"
#include "culverts/pages/FrameReconstructingCulvertVariantMainParams.h"

class QComboBox;
class QLabel;

class TFrameBoxCulvertVariantMainParams : public TFrameReconstructingCulvertVariantMainParams,
                                          public IBoxMainParamsPage {
    Q_OBJECT
public:
    explicit TFrameBoxCulvertVariantMainParams(QWidget* parent = nullptr);

    // The conditions' index.
    int32_t GetKind() override;
    // Sets the index and fires OnConditionsChange.
    void SetKind(int32_t index);
    // Stores the regime; outside free flow the conditions become 0 (as SetKind) and cannot be changed.
    void SetFlowRegime(int32_t value) override;
    // A box variant only: the inherited save, then the northern flag.
    void SaveToVariant(TQfcObject* variant) override;
    // The conditions from the variant's northern flag, the road kind enabled with them, then the
    // inherited load.
    void LoadFromVariant(TQfcObject* variant) override;

    // The road kind chosen only in the northern build (the ordinary build sets the road), then
    // OnConditionsChange.
    void cbKindChange();

    QLabel* lKind;
    QComboBox* cbKind;

private:
    void FireConditions() {
        if (OnConditionsChange)
            OnConditionsChange(this);
    }
};
