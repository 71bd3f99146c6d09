/*
 * Extends the common main page with a climate conditions list, whose index 1 stands for the
 * variant's severe climate flag. The conditions govern the road kind list, which the user may
 * change only at index 1, and the flow regime governs the conditions, which are held at 0 for any
 * regime but 0. Changes made by the user and by code both end in OnConditionsChange, so a listener
 * need not tell them apart.
 */
#include "culverts/box/ui/CulvertsBoxCulvertVariantFrameMainParams.h"

#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/pages/PagesSupport.h"

#include <QComboBox>
#include <QLabel>

TFrameBoxCulvertVariantMainParams::TFrameBoxCulvertVariantMainParams(QWidget* parent)
    : TFrameReconstructingCulvertVariantMainParams(parent) {
    setObjectName(QStringLiteral("FrameBoxCulvertVariantMainParams"));
    lKind = pages::MakeLabel(pMain, QStringLiteral("Условия:"), 376, 42, 60);
    lKind->setObjectName(QStringLiteral("lKind"));
    cbKind = new QComboBox(pMain);
    cbKind->setObjectName(QStringLiteral("cbKind"));
    cbKind->addItems({QStringLiteral("Нормальные и суровые"), QStringLiteral("Особо суровые")});
    cbKind->setCurrentIndex(0);
    cbKind->setGeometry(440, 38, 200, 22);
    cbRoadKind->setEnabled(false);
    // QComboBox::activated comes only from the user's choice, not from setCurrentIndex, so SetKind
    // does not run cbKindChange.
    connect(cbKind, &QComboBox::activated, this, [this] { cbKindChange(); });
}

int32_t TFrameBoxCulvertVariantMainParams::GetKind() {
    return cbKind->currentIndex();
}

void TFrameBoxCulvertVariantMainParams::SetKind(int32_t index) {
    cbKind->setCurrentIndex(index);
    // Fired even when the index is unchanged, since no comparison is made.
    FireConditions();
}

void TFrameBoxCulvertVariantMainParams::cbKindChange() {
    const int32_t index = cbKind->currentIndex();
    cbRoadKind->setEnabled(index == 1);
    // The road kind is reset before the event fires, so a listener that reads it already sees 0.
    if (index == 0)
        SetRoadKind(0);
    FireConditions();
}

void TFrameBoxCulvertVariantMainParams::SetFlowRegime(int32_t value) {
    TFrameReconstructingCulvertVariantMainParams::SetFlowRegime(value);
    if (value != 0) {
        SetKind(0);
        cbKind->setEnabled(false);
    } else {
        cbKind->setEnabled(true);
    }
}

void TFrameBoxCulvertVariantMainParams::SaveToVariant(TQfcObject* object) {
    auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(object);
    // An object of another type is left wholly untouched, the inherited part included.
    if (!box)
        return;
    TFrameReconstructingCulvertVariantMainParams::SaveToVariant(object);
    box->SetSevereClimate(GetKind() == 1);
}

void TFrameBoxCulvertVariantMainParams::LoadFromVariant(TQfcObject* object) {
    auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(object);
    if (box)
        SetKind(box->SevereClimate() ? 1 : 0);
    // SetKind does not touch the road kind list, so its enabled state is derived here from the
    // index just loaded.
    cbRoadKind->setEnabled(cbKind->currentIndex() == 1);
    TFrameReconstructingCulvertVariantMainParams::LoadFromVariant(object);
}
