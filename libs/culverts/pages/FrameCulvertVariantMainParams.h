// The main parameters page "Основные параметры", the first page of every construction: road kind,
// pipe gradient, channel level at the culvert axis, design fill height, construction-camber coefficient
// and the lengthening of the pipe at both ends. From the culvert's cross-sections it derives a default
// gradient and a default channel level, offers each default through a reset button and shows in bold
// every value that differs from its default. A gradient outside the construction's norm turns red and,
// unless the host is pushing inputs, is announced by a warning box; it is still saved.
#pragma once

#include "culverts/pages/FrameCulvertVariantParams.h"
#include "orvicad/core/CadTypes.h"

class QComboBox;
class QToolButton;
class QWidget;
class TQVclFloatEdit;

class TFrameCulvertVariantMainParams : public TFrameCulvertVariantParams, public ICulvertMainParamsPage {
    Q_OBJECT
public:
    explicit TFrameCulvertVariantMainParams(QWidget* parent = nullptr);
    ~TFrameCulvertVariantMainParams() override;

    // --- page protocol
    void SetDefaultCamberCoef(double value) override;
    void SetGroundSection(TSection* section) override;
    void SetDesignSection(TSection* section) override;
    void SetRoadHeight(double value) override;
    void SetConstruction(TCulvertConstruction* value) override;
    void SaveToVariant(TQfcObject* variant) override;
    void LoadFromVariant(TQfcObject* variant) override;
    // Always valid.
    void Validate(QString& message) override { message.clear(); }

    // --- values (a text that is no number is refused by its edit: message and abort)
    int32_t GetRoadKind() override;
    // Sets the item index and runs the road-kind change handling.
    void SetRoadKind(int32_t value);
    // SetRoadKind, then the road-kind box is disabled.
    void FixRoadKind(int32_t kind) override;
    double GetDumpHeight() override;
    double GetGradient();
    double GetChannelLevel();
    double GetCamberCoef();
    double GetLengthAddLeft();
    double GetLengthAddRight();

    double DefaultChannel() const { return FDefaultChannel; }
    double DefaultGradient() const { return FDefaultGradient; }
    void SetDefaultGradient(double value);
    void SetDefaultChannel(double value);

    // The toe point of the embankment on the left (Side +1) or right (Side -1) end of the design
    // section: where its outer slope meets the ground; (0, 0) for a design section of fewer than 5 points.
    TCadPos FindToePoint(int32_t side);

    // --- event handlers (each edit's Enter key runs its exit handling); a page of a construction class
    // may replace the fill height's, the gradient's and the road kind's
    void feChannelExit();
    void btnCulvertVariantChannelClick();
    virtual void feDumpHeightExit();
    void btnDumpHeightClick();
    virtual void feGradientExit();
    void btnGradientClick();
    void feCamberCoefExit();
    void btnCamberCoefClick();
    virtual void cbRoadKindChange();

    QWidget* pMain;
    QWidget* pLengthAdd;
    QComboBox* cbRoadKind;
    TQVclFloatEdit* feChannel;
    TQVclFloatEdit* feDumpHeight;
    TQVclFloatEdit* feGradient;
    TQVclFloatEdit* feCamberCoef;
    TQVclFloatEdit* feLengthAddLeft;
    TQVclFloatEdit* feLengthAddRight;
    QToolButton* btnCulvertVariantChannel;
    QToolButton* btnDumpHeight;
    QToolButton* btnGradient;
    QToolButton* btnCamberCoef;

private:
    // Sets the fill height and runs its exit handling.
    void SetDumpHeight(double value);
    // The defaults from both sections (nothing unless both are set).
    void UpdateDefaults();
    // Where the slope line A-B meets the ground on Side; replaces A by the meeting point.
    bool MeetGround(TCadPos& a, const TCadPos& b, int32_t side);

    double FDefaultChannel = 0;
    double FDefaultGradient = 0;
};
