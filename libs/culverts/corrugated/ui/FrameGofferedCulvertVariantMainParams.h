// The main parameter pages of corrugated variants: the common main page with the construction kind
// ("Тип строительства:"), and for the general kind also the bolt kind ("Болты:").
#pragma once

#include "culverts/corrugated/GofferedParamsPages.h"
#include "culverts/pages/FrameCulvertVariantMainParams.h"

#include <cstdint>

class QComboBox;
class QLabel;

class TFrameCustomGofferedCulvertVariantMainParams : public TFrameCulvertVariantMainParams,
                                                     public IGofferedMainParamsPage {
    Q_OBJECT
public:
    explicit TFrameCustomGofferedCulvertVariantMainParams(QWidget* parent = nullptr);

    // The item index of the kind list; SetKind selects it and fires OnKindChanged.
    int32_t GetKind() override;
    void SetKind(int32_t value) override;
    // Only a corrugated variant ("Неверно задан объект" otherwise): the common page's fields, then its kind.
    void LoadFromVariant(TQfcObject* variant) override;
    // A corrugated variant: the common page's fields, then its kind when it differs; other variants are
    // left alone.
    void SaveToVariant(TQfcObject* variant) override;
    // The regime; the road kind can be changed only in free-surface flow, otherwise it is the road.
    void SetFlowRegime(int32_t value) override;

    void cbKindChange();

    QLabel* lKind;
    QComboBox* cbKind;
};

class TFrameGofferedCulvertVariantMainParams : public TFrameCustomGofferedCulvertVariantMainParams {
    Q_OBJECT
public:
    explicit TFrameGofferedCulvertVariantMainParams(QWidget* parent = nullptr);

    // The item index of the bolt list (0 "Обычные", 1 "Сферические").
    int32_t GetBolt();
    void SetBolt(int32_t value);
    // Only a general corrugated variant ("Неверно задан объект" otherwise), with its bolt kind.
    void LoadFromVariant(TQfcObject* variant) override;
    // Only a general corrugated variant; the bolt kind when it differs.
    void SaveToVariant(TQfcObject* variant) override;

    QLabel* lBolt;
    QComboBox* cbBolt;
};

// Registers the corrugated constructions' own pages in the common registry: the main pages (the general
// kind's with the bolts, kind 185's with the kind only) and the hole page with the cushion; the
// application calls it at start.
void InstallGofferedCulvertPages();
