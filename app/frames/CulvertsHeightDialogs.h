// The two dialogs that move the current variant's pipe from the cross-section: "Назначить отметку"
// asks for one level, "Юстировать отметку" steps the channel level or one pipe end up and down and
// applies every step at once (Cancel puts back what changed).
#pragma once

#include "qap/ui/QfcDlgSimple.h"

#include <cstdint>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QToolButton;
class TCulvertVariant;
class TQVclFloatEdit;

// Divisors of the move formulas below this magnitude make the move do nothing.
inline constexpr double CulvertMoveMinDivisor = 1e-9;

// The gradient limit (per mille) of the moves; the limit itself is accepted.
inline constexpr double CulvertMoveMaxGradient = 250;

// The new gradient and channel level of a move that gives one pipe end a new level.
struct TCulvertEndMove {
    double Gradient = 0;
    double Channel = 0;
};

// Gives the inlet (Inlet true) or outlet end of V the level H; the end slides along its slope line.
// About the middle the channel level stays, about the end the other end keeps its level. Raises
// the gradient message when the gradient would exceed the limit; answers false (nothing to do) when a
// divisor vanishes or a result is not finite.
bool CulvertSetEndLevel(TCulvertVariant& V, bool Inlet, double H, bool AboutMiddle, TCulvertEndMove& Move);

class TFormSetHeight : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TFormSetHeight(QWidget* parent = nullptr);

    double GetHeight();
    void SetHeight(double value);
    void SetDecimals(int32_t count);
    bool IsRotationAboutMiddle() const;
    void SetRotationAboutMiddle(bool value);

    TQVclFloatEdit* feSetHeight() const { return FSetHeight; }
    QGroupBox* rgRotation() const { return FRotationBox; }
    QButtonGroup* rgRotationItems() const { return FRotation; }

private:
    TQVclFloatEdit* FSetHeight;
    QGroupBox* FRotationBox;
    QButtonGroup* FRotation;
};

class TFormUstate : public TSimpleDlg {
    Q_OBJECT
public:
    explicit TFormUstate(QWidget* parent = nullptr);

    TCulvertVariant* Variant = nullptr;
    double SavedGradient = 0;
    double SavedChannel = 0;

    uint8_t AdjustMode() const { return FAdjustMode; }
    // 1 channel level, 2 inlet end, 3 outlet end; anything else raises "Неверно задан параметр".
    void SetAdjustMode(int32_t mode);

    // One step up (+1) or down (-1) of the chosen size, applied to the variant at once.
    void Adjust(int32_t direction);
    void sbUpClick();
    void sbDownClick();

    QGroupBox* rgSize() const { return FSizeBox; }
    QButtonGroup* rgSizeItems() const { return FSize; }
    QGroupBox* gbCourse() const { return FCourse; }
    QToolButton* sbUp() const { return FUp; }
    QToolButton* sbDown() const { return FDown; }
    QGroupBox* rgRotation() const { return FRotationBox; }
    QButtonGroup* rgRotationItems() const { return FRotation; }

protected:
    void DoLoad() override;
    void DoClose(TCloseAction& Action) override;

private:
    void FormShow();
    void FormClose();
    void Guarded(int32_t direction);

    uint8_t FAdjustMode = 1;
    QGroupBox* FSizeBox;
    QButtonGroup* FSize;
    QGroupBox* FCourse;
    QToolButton* FUp;
    QToolButton* FDown;
    QGroupBox* FRotationBox;
    QButtonGroup* FRotation;
};
