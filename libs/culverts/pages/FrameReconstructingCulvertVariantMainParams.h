// The main parameters page of every construction whose variants may reconstruct an existing pipe: the
// main parameters page with a choice of the design type (new construction or reconstruction of an
// existing pipe) and the two ends of the existing pipe. For a reconstruction the gradient and the channel
// level are not entered but follow from the ends; the user types the end coordinates or picks each end
// with the mouse on the working window's cross-section (the form holding the page hides meanwhile).
#pragma once

#include "culverts/pages/FrameCulvertVariantMainParams.h"

#include <QPointer>
#include <memory>
#include <optional>

class QLabel;
class QToolButton;
class TCrsArray;
class TCrsSectionLayer;

class TFrameReconstructingCulvertVariantMainParams : public TFrameCulvertVariantMainParams,
                                                     public ICulvertReconstructingMainParamsPage {
    Q_OBJECT
public:
    explicit TFrameReconstructingCulvertVariantMainParams(QWidget* parent = nullptr);
    ~TFrameReconstructingCulvertVariantMainParams() override;

    // --- page protocol
    // The parent's handling, then the default ends from the sections.
    void SetGroundSection(TSection* section) override;
    void SetDesignSection(TSection* section) override;
    // A construction other than a reconstructing one: "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* value) override;
    // Both need a TReconstructingCulvertVariant, else "Неверно задан объект".
    void LoadFromVariant(TQfcObject* variant) override;
    void SaveToVariant(TQfcObject* variant) override;
    void Validate(QString& message) override;

    // --- page operations
    // 0 new construction, 1 reconstruction.
    int32_t GetDesignType() override;
    TCadPos GetLeftEndPos() override;
    TCadPos GetRightEndPos() override;
    // Set the end's edits, then derive the gradient and the channel level.
    void SetLeftEndPos(const TCadPos& point);
    void SetRightEndPos(const TCadPos& point);
    // The gradient and the channel level of the line through both ends (nothing for ends of one X).
    void DeriveGradientAndChannel();
    // The toe points of the design embankment as the default ends.
    void TakeEndsFromSections();
    // Asks for a point on the cross-section: the layer shows this page's ground, design and slope lines
    // meanwhile and the form holding the page hides until the answer.
    void StartPointPick();

    // --- event handlers
    void cbCulvertVariantTypeChange();
    void feReconstructCulvertPosExit();
    void BtnSetLeftCoordClick();
    void BtnSetRightCoordClick();
    // The answer of a running pick.
    void PointPicked(const std::optional<TCadPos>& point);

    QComboBox* cbCulvertVariantType;
    QWidget* pReconstructCulvertPos;
    TQVclFloatEdit* feReconstructCulvertPosLeftX;
    TQVclFloatEdit* feReconstructCulvertPosLeftY;
    TQVclFloatEdit* feReconstructCulvertPosRightX;
    TQVclFloatEdit* feReconstructCulvertPosRightY;
    QToolButton* BtnSetLeftCoord;
    QToolButton* BtnSetRightCoord;

    // Which end a running pick sets: 0 left, 1 right.
    uint8_t PickSide = 0;
    // The layer of the running pick (null when none runs).
    TCrsSectionLayer* PickLayer = nullptr;
    // The layer's lines while a pick runs.
    std::unique_ptr<TCrsArray> LayerBackup;

private:
    TCadPos EndOf(TQVclFloatEdit* x, TQVclFloatEdit* y);
    void FireEndsChange();
    // The form that was hidden for the running pick.
    QPointer<QWidget> FPickForm;
};
