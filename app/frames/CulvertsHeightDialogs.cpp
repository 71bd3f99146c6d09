/*
 * Computes and applies moves of a culvert pipe whose end slides along a slope line of the
 * cross-section. EndMove holds the geometry. CulvertSetEndLevel wraps it for one typed level and
 * only hands back a gradient and a channel level, while TFormUstate::Adjust writes its result to
 * the variant at every click. TFormSetHeight just collects a level and the pivot of the rotation.
 * TFormUstate remembers the channel and gradient when it loads and writes them back when it closes
 * with a result other than OK, so Variant has to be set before the dialog loads.
 */
#include "CulvertsHeightDialogs.h"

#include "controls/AlignLayout.h"
#include "controls/ApplicationErrors.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "qfc/Exception.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// The messages tell the user that nothing was changed. That stays true only while the limits are
// checked before the first write to the variant.
const QString GradientTooLarge =
    QStringLiteral("Уклон превышает максимально допустимое значение. Изменения не внесены");
const QString ChannelTooHigh =
    QStringLiteral("Отметка русла превышает максимально допустимое значение. Изменения не внесены");
const QString MoveTooLarge =
    QStringLiteral("Уклон или отметка русла превышает максимально допустимое значение. Изменения не внесены");

// Refuses infinite and NaN divisors as well as tiny ones: 5e-10 fails, -0.02 passes because only
// the magnitude counts.
bool Usable(double divisor) {
    return std::isfinite(divisor) && std::fabs(divisor) >= CulvertMoveMinDivisor;
}

// A radio group: a titled box with one button per item, the first selected.
QGroupBox* RadioGroup(QWidget* parent, const QString& name, const QString& title, const QStringList& items,
                      QButtonGroup*& group) {
    // The button ids are the item indexes, and callers read them back through checkedId(), so the
    // order of items is part of their logic. The box owns the group and the buttons. The list must
    // not be empty, because button 0 is checked without a test.
    auto* box = new QGroupBox(title, parent);
    box->setObjectName(name);
    group = new QButtonGroup(box);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(2);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items[i], box);
        group->addButton(button, i);
        layout->addWidget(button);
    }
    group->button(0)->setChecked(true);
    return box;
}

// Index 1, the middle, is what IsRotationAboutMiddle and Adjust test for; keep the order.
QStringList RotationItems() {
    return {QStringLiteral("Конца трубы"), QStringLiteral("Середины трубы (русла)")};
}

// The new gradient and channel when the moved end (on Slope) gets level H while Fixed is the other end.
bool EndMove(const TSegment2D& Slope, const TCadPos& Fixed, double C, double H, bool AboutMiddle,
             TCulvertEndMove& Move) {
    // A level slope line never reaches another level, so there is no point to solve for.
    // Otherwise, with P1 (-14, 5), P2 (-6, 1) and H = 3, dy is -4 and x = -6 - 8 * (1 - 3) / -4 =
    // -10.
    const double dy = Slope.P2.Y - Slope.P1.Y;
    if (!Usable(dy))
        return false;
    // Where the slope line reaches level H: there the moved end meets the slope.
    const double x = Slope.P2.X - (Slope.P2.X - Slope.P1.X) * (Slope.P2.Y - H) / dy;
    // The pipe is the line Y = C + Gradient * X / 1000, with the channel level at X = 0. Turning
    // about the middle keeps C, so the end must not lie at X = 0. With C = 1.5, H = 1.7 and x =
    // -10 the gradient is 0.2 * 1000 / -10 = -20.
    if (AboutMiddle) {
        if (!Usable(x))
            return false;
        Move.Gradient = (H - C) * 1000 / x;
        Move.Channel = C;
    } else {
        // The line now runs through the fixed end and the moved one, and the channel is its level
        // at X = 0. With Fixed (10, 1.3), H = 1.7 and x = -10, dx is 20, the gradient is -0.4 *
        // 1000 / 20 = -20 and the channel is 1.3 + 0.4 * 10 / 20 = 1.5.
        const double dx = Fixed.X - x;
        if (!Usable(dx))
            return false;
        Move.Gradient = (Fixed.Y - H) * 1000 / dx;
        Move.Channel = Fixed.Y - (Fixed.Y - H) * Fixed.X / dx;
    }
    return std::isfinite(Move.Gradient) && std::isfinite(Move.Channel);
}

} // namespace

// Sets nothing on V. Move may already be written when the answer is false or the exception is
// raised, so use it only after true.
bool CulvertSetEndLevel(TCulvertVariant& V, bool Inlet, double H, bool AboutMiddle, TCulvertEndMove& Move) {
    const TSegment2D slope = Inlet ? V.GetInletSlope() : V.GetOutletSlope();
    const TCadPos fixed = Inlet ? V.GetOutletSlopePoint() : V.GetInletSlopePoint();
    if (!std::isfinite(H) || !EndMove(slope, fixed, V.GetChannel(), H, AboutMiddle, Move))
        return false;
    // The sign of the gradient is the direction of fall, so the magnitude is compared: -250
    // passes, -260 raises.
    if (std::fabs(Move.Gradient) > CulvertMoveMaxGradient)
        throw Exception(GradientTooLarge);
    return true;
}

// ---- TFormSetHeight ----

TFormSetHeight::TFormSetHeight(QWidget* parent) : TSimpleDlg(parent) {
    setObjectName(QStringLiteral("FormSetHeight"));
    setWindowTitle(QStringLiteral("Назначить отметку"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnClient"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(8, 8, 8, 4);
    auto* label = new QLabel(QStringLiteral("Отметка, м"), client);
    FSetHeight = new TQVclFloatEdit(client);
    FSetHeight->setObjectName(QStringLiteral("feSetHeight"));
    FSetHeight->SetMinValue(-DBL_MAX);
    FSetHeight->SetMaxValue(DBL_MAX);
    FSetHeight->SetMaxDecLength(2);
    label->setBuddy(FSetHeight);
    FRotationBox = RadioGroup(client, QStringLiteral("rgRotation"), QStringLiteral(" Вращать относительно "),
                              RotationItems(), FRotation);
    layout->addWidget(label);
    layout->addWidget(FSetHeight);
    layout->addWidget(FRotationBox);
    layout->addStretch();
    AlignLayout()->AddControl(client, alClient);
    // The designed size, grown where the fonts need more room.
    resize(std::max(210, sizeHint().width()), std::max(138, sizeHint().height()));
}

double TFormSetHeight::GetHeight() {
    return FSetHeight->Value();
}
void TFormSetHeight::SetHeight(double value) {
    FSetHeight->SetValue(value);
}
// The clamp also keeps the narrowing cast exact: -1 becomes 0 and 20 becomes 15.
void TFormSetHeight::SetDecimals(int32_t count) {
    FSetHeight->SetMaxDecLength(uint8_t(std::clamp(count, 0, 15)));
}
bool TFormSetHeight::IsRotationAboutMiddle() const {
    return FRotation->checkedId() == 1;
}
void TFormSetHeight::SetRotationAboutMiddle(bool value) {
    FRotation->button(value ? 1 : 0)->setChecked(true);
}

// ---- TFormUstate ----

TFormUstate::TFormUstate(QWidget* parent) : TSimpleDlg(parent) {
    setObjectName(QStringLiteral("FormUstate"));
    setWindowTitle(QStringLiteral("Юстировать отметку"));
    btnOk()->setText(QStringLiteral("ОК"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("pnClient"));
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(8, 8, 8, 4);
    // The ids 0, 1 and 2 of these items index the Sizes table in Adjust, so both must keep the
    // same order.
    FSizeBox = RadioGroup(
        client, QStringLiteral("rgSize"), QStringLiteral(" Шаг юстирования "),
        {QStringLiteral("По метру"), QStringLiteral("По сантиметру"), QStringLiteral("По миллиметру")},
        FSize);
    FCourse = new QGroupBox(QStringLiteral(" Координаты "), client);
    FCourse->setObjectName(QStringLiteral("gbCourse"));
    auto* course = new QVBoxLayout(FCourse);
    auto arrow = [&](const QString& name, const QString& hint, Qt::ArrowType type) {
        auto* b = new QToolButton(FCourse);
        b->setObjectName(name);
        b->setToolTip(hint);
        b->setAutoRaise(true);
        b->setArrowType(type);
        b->setMinimumSize(40, 28);
        course->addWidget(b, 0, Qt::AlignHCenter);
        return b;
    };
    FUp = arrow(QStringLiteral("sbUp"), QStringLiteral("Вверх"), Qt::UpArrow);
    FDown = arrow(QStringLiteral("sbDown"), QStringLiteral("Вниз"), Qt::DownArrow);
    FRotationBox = RadioGroup(client, QStringLiteral("rgRotation"), QStringLiteral(" Вращать относительно "),
                              RotationItems(), FRotation);
    grid->addWidget(FSizeBox, 0, 0);
    grid->addWidget(FCourse, 0, 1);
    grid->addWidget(FRotationBox, 1, 0, 1, 2);
    AlignLayout()->AddControl(client, alClient);
    // The designed size, grown where the fonts need more room.
    resize(std::max(277, sizeHint().width()), std::max(198, sizeHint().height()));
    connect(FUp, &QToolButton::clicked, this, [this] { sbUpClick(); });
    connect(FDown, &QToolButton::clicked, this, [this] { sbDownClick(); });
}

// The mode is checked before it is stored, so a refused value leaves the former one in force. Mode
// 1 shifts the whole pipe without turning it, hence the disabled pivot choice.
void TFormUstate::SetAdjustMode(int32_t mode) {
    if (mode < 1 || mode > 3)
        throw Exception(QStringLiteral("Неверно задан параметр"));
    FAdjustMode = uint8_t(mode);
    FRotationBox->setEnabled(mode != 1);
}

void TFormUstate::DoLoad() {
    FormShow();
}

// These values are what a cancelled dialog writes back, so they must be read before the first
// step.
void TFormUstate::FormShow() {
    if (!Variant)
        return;
    SavedChannel = Variant->GetChannel();
    SavedGradient = Variant->GetGradient();
}

// Closing by any way other than OK counts as a cancel.
void TFormUstate::DoClose(TCloseAction& Action) {
    if (ModalResult() != mrOk)
        FormClose();
    TSimpleDlg::DoClose(Action);
}

// Puts back only what changed, so opening and cancelling keeps the variant's state (its layout too).
void TFormUstate::FormClose() {
    if (!Variant)
        return;
    // The exact comparison is enough, because the saved values came from the same getters.
    if (Variant->GetChannel() != SavedChannel)
        Variant->PutChannel(SavedChannel);
    if (Variant->GetGradient() != SavedGradient)
        Variant->SetGradient(SavedGradient);
}

void TFormUstate::Adjust(int32_t direction) {
    if (!Variant)
        return;
    TCulvertVariant& V = *Variant;
    static constexpr double Sizes[] = {1, 0.01, 0.001};
    const int size = FSize->checkedId();
    // With no size chosen, checkedId() is -1 and the step is 0. Down at the centimetre size gives
    // -0.01.
    const double step = direction * (size >= 0 && size < 3 ? Sizes[size] : 0);
    const double tol = PrecisionTolerance(CulvertPrecisions().ElevPrec);
    const double channel = V.GetChannel();
    if (FAdjustMode == 1) {
        // Raising the channel by step takes the same amount from the soil cover. With a cover of
        // 0.3 a step of 1 leaves -0.7, which is refused if the tolerance is smaller than that; the
        // tolerance lets a cover of about zero through.
        if (V.GetSoilCover() - step <= -tol)
            throw Exception(ChannelTooHigh);
        V.PutChannel(channel + step);
        return;
    }
    const bool inlet = FAdjustMode == 2;
    // The points are read anew at each click, so steps add up from the pipe's present position.
    const TCadPos moved = inlet ? V.GetInletSlopePoint() : V.GetOutletSlopePoint();
    const TCadPos fixed = inlet ? V.GetOutletSlopePoint() : V.GetInletSlopePoint();
    const TSegment2D slope = inlet ? V.GetInletSlope() : V.GetOutletSlope();
    const bool aboutMiddle = FRotation->checkedId() == 1;
    TCulvertEndMove move;
    // A move without a solution is dropped silently, unlike one beyond the limits, which raises.
    if (!EndMove(slope, fixed, channel, moved.Y + step, aboutMiddle, move))
        return;
    // The cover shrinks by the rise of the channel: cover 0.3 and a channel going from 1.5 to 1.9
    // leave -0.1. About the middle the channel does not move, so the present cover is tested. Both
    // tests come before the setters, so a refused step leaves the variant as it was.
    if (std::fabs(move.Gradient) > CulvertMoveMaxGradient ||
        V.GetSoilCover() - move.Channel + channel <= -tol)
        throw Exception(MoveTooLarge);
    V.SetGradient(move.Gradient);
    if (!aboutMiddle)
        V.PutChannel(move.Channel);
}

// A refused step is shown like any other error of the program; the dialog stays open.
void TFormUstate::Guarded(int32_t direction) {
    try {
        Adjust(direction);
    } catch (const std::exception& e) {
        HandleApplicationException(e);
    }
}

void TFormUstate::sbUpClick() {
    Guarded(+1);
}
void TFormUstate::sbDownClick() {
    Guarded(-1);
}
