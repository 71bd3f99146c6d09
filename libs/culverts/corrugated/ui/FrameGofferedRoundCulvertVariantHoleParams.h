// The hole page of the general corrugated constructions: the common hole page with the thickness of the
// gravel-sand cushion under the middle part of the pipe. The page follows the album thickness of the
// pipe (the construction's head rows) as the hole count, diameter, construction or kind change; a value
// the user typed is kept, and shown bold while it differs from the album's, until the button restores
// the album value.
#pragma once

#include "culverts/pages/FrameCulvertVariantHoleParams.h"

class QLabel;
class QToolButton;
class TQVclFloatEdit;

class TFrameGofferedRoundCulvertVariantHoleParams : public TFrameCulvertVariantHoleParams {
    Q_OBJECT
public:
    explicit TFrameGofferedRoundCulvertVariantHoleParams(QWidget* parent = nullptr);

    double GetCushion();
    void SetCushion(double value);
    // The edit takes X while it still shows the former album value; the album value becomes X.
    void SetAlbumCushion(double value);
    // With a hole count and a diameter on the page and a general corrugated construction: the album
    // value of the pipe (none when the library has no head row of it); then the edit's exit handling.
    void RefreshAlbumCushion();
    double AlbumCushionThickness() const { return FAlbumCushionThickness; }

    void SetConstruction(TCulvertConstruction* value) override;
    void SetHoleCount(int32_t value) override;
    void SetHoleHeight(double value) override;
    void SetCulvertKind(uint8_t value) override;
    // The common page's fields, then the cushion of a general corrugated variant.
    void LoadFromVariant(TQfcObject* variant) override;
    void SaveToVariant(TQfcObject* variant) override;

    void btnPlateOrielClick();
    // Bold while the edit differs from the album value by more than 0.9 of the gradient precision's unit.
    void fePlateOrielExit();

    QLabel* lPlateOriel;
    TQVclFloatEdit* fePlateOriel;
    QToolButton* btnPlateOriel;

private:
    double FAlbumCushionThickness = 0.01;
};
