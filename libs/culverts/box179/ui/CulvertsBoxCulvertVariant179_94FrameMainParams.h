// The main page of the box culvert of series 179_94: the reconstruction's main page with the wall type
// "Тип трубы:" ("Со сборными стенками" or "Из монолитного бетона"), read when the page is saved.
#pragma once

#include "culverts/pages/FrameReconstructingCulvertVariantMainParams.h"

class QComboBox;
class QLabel;

class TFrameBoxCulvertVariant179_94MainParams : public TFrameReconstructingCulvertVariantMainParams {
    Q_OBJECT
public:
    explicit TFrameBoxCulvertVariant179_94MainParams(QWidget* parent = nullptr);

    // True when the list shows "Из монолитного бетона".
    bool GetMonolithic();
    void SetMonolithic(bool value);
    // A variant of series 179_94 only ("Неверно задан объект"): the inherited load, then the wall type.
    void LoadFromVariant(TQfcObject* variant) override;
    // The same check; the inherited save, then the wall type into the variant.
    void SaveToVariant(TQfcObject* variant) override;

    QLabel* lWallType;
    QComboBox* cbWallType;
};

// Registers the series' pages: its main page (0) and the box hole, pitching and head pages (1, 2, 4).
void InstallBox179ParamsPages();
