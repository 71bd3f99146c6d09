// The slope and channel pitching page "Укрепление откосов и русла", the third page of the standard
// constructions: the lining of the inlet channel, the inlet slope, the outlet channel and the outlet
// slope. A common list sets all four zones at once ("Каменная наброска (русло)" only the channels); its
// last entry "Другое" lets the user choose each zone. The types come from the construction for the hole
// count, the hole size, the discharge and the road kind; rock fill is offered for channels only.
#pragma once

#include "culverts/model/CulvertsTypes.h"
#include "culverts/pages/FrameCulvertVariantParams.h"

class QComboBox;

class TFrameCulvertVariantPitchingParams : public TFrameCulvertVariantParams,
                                           public ICulvertPitchingParamsPage {
    Q_OBJECT
public:
    explicit TFrameCulvertVariantPitchingParams(QWidget* parent = nullptr);
    ~TFrameCulvertVariantPitchingParams() override;

    // Store the value, then refill the lists.
    void SetHoleCount(int32_t value) override;
    void SetHoleSize(double value) override;
    // Select the zone's text of the type (nothing when it is not offered).
    virtual void SetInChannelPitching(int32_t value);
    virtual void SetInSlopePitching(int32_t value);
    virtual void SetOutChannelPitching(int32_t value);
    virtual void SetOutSlopePitching(int32_t value);
    // Shows or hides the page itself.
    void SetPageVisible(bool visible) override { setVisible(visible); }
    // Selects "Без укрепления" in the four zones.
    void ClearPitchingTypes() override;
    // Refills the five lists, keeping the zones' choices that are still offered.
    virtual void FillPitchingTypes();
    // Store the byte and refill the lists; a failure of the refill is swallowed (the lists keep what
    // the refill reached).
    void SetCulvertKind(uint8_t value);
    void SetRoadKind(uint8_t value) override;

    // The zone's type, -2 when its list has no selection.
    int32_t GetInChannelPitching();
    int32_t GetInSlopePitching();
    int32_t GetOutChannelPitching();
    int32_t GetOutSlopePitching();

    int32_t HoleCount() const { return FHoleCount; }
    double HoleSize() const { return FHoleSize; }
    uint8_t RoadKind() const { return FRoadKind; }
    uint8_t CulvertKind() const { return FCulvertKind; }

    // --- page protocol; LoadFromVariant ignores an object that is not a variant
    void SaveToVariant(TQfcObject* variant) override;
    void LoadFromVariant(TQfcObject* variant) override;
    void Validate(QString& message) override;

    // The common list's change handling.
    void cbPitchingTypeChange();

    QComboBox* cbPitchingType;
    QComboBox* cbPitchingInChannel;
    QComboBox* cbPitchingInSlope;
    QComboBox* cbPitchingOutChannel;
    QComboBox* cbPitchingOutSlope;

protected:
    // The pitching types the construction offers for the page's inputs (FillPitchingTypes lists them).
    virtual TPitchings OfferedPitchingTypes();

    int32_t FHoleCount = 0;
    uint8_t FCulvertKind = 0;
    uint8_t FRoadKind = 0;
    double FHoleSize = 0;

private:
    bool OtherSelected() const;
    void RefillSafely();
};
