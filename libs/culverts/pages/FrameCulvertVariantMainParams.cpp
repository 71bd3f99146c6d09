/*
 * Edits the culvert's main numbers and derives their defaults from the road and the terrain. The
 * channel level drives the fill height: when it changes, the height is recomputed as road height
 * minus channel level and the owner is notified. Once both the ground and the design section are
 * known, UpdateDefaults looks for the two toes of the embankment and takes the default gradient
 * and channel level from the line through them; loading a variant uses the two ends of the
 * existing ground instead. The exit handlers compare an edit with its default and show a departure
 * in bold. The Updating flag keeps the gradient warning silent while a variant is loaded.
 */
#include "culverts/pages/FrameCulvertVariantMainParams.h"

#include "controls/MessageBoxes.h"
#include "controls/NumberBoxSupport.h"
#include "controls/QVclFloatEdit.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/PagesSupport.h"
#include "orvicad/surface/CadSurf.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QComboBox>
#include <QToolButton>
#include <cmath>

namespace {

// Limits both the gradient edit and the default computed from the toe points.
constexpr double MaxGradient = 250; // per mille, the admissible limit of the variant checks as well
// The channel edit's range while no construction is set, wide enough to put no practical limit on
// a level in metres.
constexpr double Unbounded = 2147483647;

// A null hint leaves the edit without a tooltip, as for the camber coefficient. Hints are decoded
// as UTF-8 because the literals are Cyrillic.
TQVclFloatEdit* MakeEdit(QWidget* parent, const char* name, const char* hint, int left, int top, int width) {
    auto* edit = new TQVclFloatEdit(parent);
    edit->setObjectName(QLatin1String(name));
    if (hint)
        edit->setToolTip(QString::fromUtf8(hint));
    edit->SetAlignment(taRightJustify);
    edit->setGeometry(left, top, width, 21);
    return edit;
}

// Points of a section in ascending X.
TCadPos PointOf(const TSection& section, int32_t index) {
    const TSectionRec rec = section.GetPoint(index);
    return TCadPos{rec.X, rec.Y};
}

// Points closer in X than this give no line through them.
constexpr double SameX = 1e-9;

} // namespace

TFrameCulvertVariantMainParams::TFrameCulvertVariantMainParams(QWidget* parent)
    : TFrameCulvertVariantParams(parent) {
    setObjectName(QStringLiteral("FrameCulvertVariantMainParams"));
    setWindowTitle(QStringLiteral("Основные параметры"));
    const TCulvertPrecisions& prec = CulvertPrecisions();

    pMain = new QWidget(ClientPanel());
    pMain->setObjectName(QStringLiteral("pMain"));
    pMain->setGeometry(0, 0, PageWidth, 166);
    const int labelLeft = 8, labelWidth = 230, editLeft = 240, editWidth = 121, buttonLeft = 364;
    pages::MakeLabel(pMain, QStringLiteral("Тип дороги:"), labelLeft, 12, labelWidth);
    cbRoadKind = new QComboBox(pMain);
    cbRoadKind->setObjectName(QStringLiteral("cbRoadKind"));
    // The index of an entry is the road kind stored in the variant, 0 for a motor road and 1 for a
    // railway, so the entries must not be reordered or sorted.
    cbRoadKind->addItems({QStringLiteral("Автомобильная"), QStringLiteral("Железная")});
    cbRoadKind->setCurrentIndex(0);
    cbRoadKind->setGeometry(editLeft, 8, editWidth, 22);

    pages::MakeLabel(pMain, QStringLiteral("Отметка русла, м:"), labelLeft, 42, labelWidth);
    feChannel = MakeEdit(pMain, "feChannel", "Введите отметку русла (м)", editLeft, 38, editWidth);
    btnCulvertVariantChannel = pages::MakeDefaultButton(pMain, "btnCulvertVariantChannel", buttonLeft, 37);

    pages::MakeLabel(pMain, QStringLiteral("Высота насыпи (расчетная), м:"), labelLeft, 72, labelWidth);
    feDumpHeight = MakeEdit(pMain, "feDumpHeight",
                            "Введите высоту насыпи, которая бдет использоваться при подборе блоков "
                            "конструкции трубы (м)",
                            editLeft, 68, editWidth);
    btnDumpHeight = pages::MakeDefaultButton(pMain, "btnDumpHeight", buttonLeft, 67);

    pages::MakeLabel(pMain, QStringLiteral("Уклон, ‰:"), labelLeft, 102, labelWidth);
    feGradient = MakeEdit(pMain, "feGradient", "Введите уклон трубы (‰)", editLeft, 98, editWidth);
    btnGradient = pages::MakeDefaultButton(pMain, "btnGradient", buttonLeft, 97);

    pages::MakeLabel(pMain, QStringLiteral("Коэффициент строит. подъема:"), labelLeft, 132, labelWidth);
    feCamberCoef = MakeEdit(pMain, "feCamberCoef", nullptr, editLeft, 128, editWidth);
    btnCamberCoef = pages::MakeDefaultButton(pMain, "btnCamberCoef", buttonLeft, 127);

    pLengthAdd = new QWidget(ClientPanel());
    pLengthAdd->setObjectName(QStringLiteral("pLengthAdd"));
    pLengthAdd->setGeometry(0, 166, PageWidth, PageHeight - 166);
    auto* divider = new TDividerLabel(pLengthAdd);
    divider->SetCaption(QStringLiteral("Удлинение трубы"));
    divider->setGeometry(4, 4, PageWidth - 8, 16);
    pages::MakeLabel(pLengthAdd, QStringLiteral("Слева:"), labelLeft, 32, 60);
    feLengthAddLeft = MakeEdit(pLengthAdd, "feLengthAddLeft", "Введите удлинение трубы слева", 70, 28, 100);
    pages::MakeLabel(pLengthAdd, QStringLiteral("Справа:"), 200, 32, 60);
    feLengthAddRight =
        MakeEdit(pLengthAdd, "feLengthAddRight", "Введите удлинение трубы справа", 262, 28, 100);
    feLengthAddLeft->SetMaxDecLength(2);
    feLengthAddRight->SetMaxDecLength(2);

    SetDefaultDeepeningCoef(5.0);
    feGradient->SetMinValue(-MaxGradient);
    feGradient->SetMaxValue(MaxGradient);
    feGradient->SetMaxDecLength(uint8_t(prec.GradePrec));
    feChannel->SetMaxDecLength(uint8_t(prec.ElevPrec));
    feDumpHeight->SetMaxDecLength(uint8_t(prec.ElevPrec));
    // The lower limit keeps the coefficient above zero; an empty edit is still read as 0 by
    // GetCamberCoef.
    feCamberCoef->SetMinValue(0.01);
    feCamberCoef->SetMaxValue(1000);
    feCamberCoef->SetMaxDecLength(uint8_t(prec.ElevPrec));
    Updating = false;

    // Leaving an edit, or Enter in it, runs its exit handling.
    const struct {
        // Pairs an edit with the member function that handles leaving it. The two lengthening
        // edits are not listed: they have no default to compare with and are simply read when the
        // variant is saved.
        TQVclFloatEdit* Edit;
        void (TFrameCulvertVariantMainParams::*Exit)();
    } exits[] = {{feChannel, &TFrameCulvertVariantMainParams::feChannelExit},
                 {feDumpHeight, &TFrameCulvertVariantMainParams::feDumpHeightExit},
                 {feGradient, &TFrameCulvertVariantMainParams::feGradientExit},
                 {feCamberCoef, &TFrameCulvertVariantMainParams::feCamberCoefExit}};
    for (const auto& e : exits) {
        // Copied into locals so that the lambdas capture the values themselves. The table and the
        // loop variable are gone when the constructor returns, long before a handler runs.
        auto exit = e.Exit;
        e.Edit->OnExit = [this, exit](QObject*) { (this->*exit)(); };
        TQVclFloatEdit* edit = e.Edit;
        // Enter leaves the focus in the edit, so OnExit does not cover it. The text is first read
        // through CheckOnExit, and the handler is skipped when that returns false.
        connect(edit, &QLineEdit::returnPressed, this, [this, edit, exit] {
            if (numberbox::CheckOnExit([edit] { edit->Value(); }))
                (this->*exit)();
        });
    }
    connect(btnCulvertVariantChannel, &QToolButton::clicked, this,
            [this] { btnCulvertVariantChannelClick(); });
    connect(btnDumpHeight, &QToolButton::clicked, this, [this] { btnDumpHeightClick(); });
    connect(btnGradient, &QToolButton::clicked, this, [this] { btnGradientClick(); });
    connect(btnCamberCoef, &QToolButton::clicked, this, [this] { btnCamberCoefClick(); });
    // activated reports the user's choice only. SetRoadKind changes the index in code and
    // therefore calls the handler itself.
    connect(cbRoadKind, &QComboBox::activated, this, [this] { cbRoadKindChange(); });
}

TFrameCulvertVariantMainParams::~TFrameCulvertVariantMainParams() = default;

// ------------------------------------------------------------------------------------------- values

int32_t TFrameCulvertVariantMainParams::GetRoadKind() {
    // This is -1 when no kind is selected, a value SaveToVariant skips.
    return cbRoadKind->currentIndex();
}

void TFrameCulvertVariantMainParams::SetRoadKind(int32_t value) {
    // A kind outside the list clears the selection instead of being passed to the combo box. The
    // owner is notified in that case too.
    cbRoadKind->setCurrentIndex(value >= 0 && value < cbRoadKind->count() ? value : -1);
    cbRoadKindChange();
}

void TFrameCulvertVariantMainParams::FixRoadKind(int32_t kind) {
    SetRoadKind(kind);
    // Disabling the list locks out the user, while SetRoadKind still works from code.
    cbRoadKind->setEnabled(false);
}

double TFrameCulvertVariantMainParams::GetDumpHeight() {
    // An empty edit counts as 0, and Value() is not asked to convert the empty text.
    return feDumpHeight->Text().isEmpty() ? 0.0 : feDumpHeight->Value();
}

double TFrameCulvertVariantMainParams::GetGradient() {
    const QString text = feGradient->Text();
    // A lone minus sign is the beginning of a negative number that is still being typed, so it is
    // read as 0 like an empty edit.
    return text.isEmpty() || text == QLatin1String("-") ? 0.0 : feGradient->Value();
}

double TFrameCulvertVariantMainParams::GetChannelLevel() {
    return feChannel->Value();
}

double TFrameCulvertVariantMainParams::GetCamberCoef() {
    return feCamberCoef->Text().isEmpty() ? 0.0 : feCamberCoef->Value();
}

double TFrameCulvertVariantMainParams::GetLengthAddLeft() {
    return feLengthAddLeft->Value();
}

double TFrameCulvertVariantMainParams::GetLengthAddRight() {
    return feLengthAddRight->Value();
}

void TFrameCulvertVariantMainParams::SetDumpHeight(double value) {
    // The exit handling follows so that the owner hears of the new height and the bold mark is
    // brought up to date, just as after typing.
    feDumpHeight->SetValue(value);
    feDumpHeightExit();
}

// ------------------------------------------------------------------------------------------- inputs

void TFrameCulvertVariantMainParams::SetDefaultCamberCoef(double value) {
    // A default that is pushed again unchanged must not replace the coefficient the user has
    // entered. A new default does replace it.
    if (value == FDefaultCamberCoef)
        return;
    TFrameCulvertVariantParams::SetDefaultCamberCoef(value);
    feCamberCoef->SetValue(value);
    feCamberCoefExit();
}

void TFrameCulvertVariantMainParams::SetGroundSection(TSection* section) {
    // The section is stored first because UpdateDefaults reads it from the base class. The two
    // sections may arrive in either order: the calculation starts when the second one is there.
    TFrameCulvertVariantParams::SetGroundSection(section);
    UpdateDefaults();
}

void TFrameCulvertVariantMainParams::SetDesignSection(TSection* section) {
    TFrameCulvertVariantParams::SetDesignSection(section);
    UpdateDefaults();
}

void TFrameCulvertVariantMainParams::SetRoadHeight(double value) {
    TFrameCulvertVariantParams::SetRoadHeight(value);
    SetDumpHeight(FRoadHeight - GetChannelLevel());
    // The road surface is the upper limit of the channel level; above it the computed fill height
    // would be negative.
    feChannel->SetMaxValue(FRoadHeight);
}

void TFrameCulvertVariantMainParams::SetConstruction(TCulvertConstruction* value) {
    TFrameCulvertVariantParams::SetConstruction(value);
    if (value) {
        // These steps match SetDumpHeight, except that the channel's new maximum is set before the
        // owner is notified of the height.
        feDumpHeight->SetValue(FRoadHeight - GetChannelLevel());
        feChannel->SetMaxValue(FRoadHeight);
        feDumpHeightExit();
    } else {
        feChannel->SetMaxValue(Unbounded);
        feChannel->SetMinValue(-Unbounded);
    }
}

// ------------------------------------------------------------------------------------------ handlers

void TFrameCulvertVariantMainParams::feChannelExit() {
    // The fill height follows the channel and replaces what its edit held: a road at 105.00 and a
    // channel at 101.50 give 3.50.
    SetDumpHeight(FRoadHeight - GetChannelLevel());
    const int prec = CulvertPrecisions().ElevPrec;
    const double channel = GetChannelLevel();
    // A level equal to one of the edit's limits stays plain as well, because a default outside the
    // range is replaced by that limit. With a default of 106 and a road at 105 the default button
    // gives 105, which is not a departure made by the user.
    pages::SetBold(feChannel, pages::DiffersAtPrecision(channel, FDefaultChannel, prec) &&
                                  pages::DiffersAtPrecision(channel, feChannel->MinValue(), prec) &&
                                  pages::DiffersAtPrecision(channel, feChannel->MaxValue(), prec));
}

void TFrameCulvertVariantMainParams::btnCulvertVariantChannelClick() {
    double value = FDefaultChannel;
    // The sections may give a default outside the edit's present range, so it is brought to the
    // nearer limit before it is set.
    if (value < feChannel->MinValue())
        value = feChannel->MinValue();
    if (value > feChannel->MaxValue())
        value = feChannel->MaxValue();
    feChannel->SetValue(value);
    feChannelExit();
}

void TFrameCulvertVariantMainParams::feDumpHeightExit() {
    if (OnFillHeightChange)
        OnFillHeightChange(this);
    // Bold means the height is not the one that follows from the levels. With a road at 105.00 and
    // a channel at 101.50, an entered 4.00 leaves a difference of -0.50 and is marked, while 3.50
    // is not.
    pages::SetBold(feDumpHeight, pages::DiffersAtPrecision(FRoadHeight - GetChannelLevel() - GetDumpHeight(),
                                                           0, CulvertPrecisions().ElevPrec));
}

void TFrameCulvertVariantMainParams::btnDumpHeightClick() {
    SetDumpHeight(FRoadHeight - GetChannelLevel());
}

void TFrameCulvertVariantMainParams::feGradientExit() {
    const double gradient = GetGradient();
    bool outOfNorm = false;
    // The sign of the gradient gives only the direction of the fall, so its size is compared with
    // the construction's limits. Without a construction there is no norm and the text stays black.
    if (FConstruction)
        outOfNorm = std::fabs(gradient) > FConstruction->GetMaxGradient() ||
                    std::fabs(gradient) < FConstruction->GetMinGradient();
    if (outOfNorm) {
        pages::SetTextColor(feGradient, Qt::red);
        // Loading a stored gradient still colours it red but must not open a dialog. The value
        // itself is kept in either case.
        if (!Updating)
            MessageDlg(pagesmsg::GradientOutOfNorm(), TMsgDlgType::mtWarning, mbOK, this);
    } else {
        pages::SetTextColor(feGradient, Qt::black);
    }
    // Bold is independent of the colour: red means outside the construction's norm, bold means
    // different from the default, and a gradient can be both.
    pages::SetBold(feGradient,
                   pages::DiffersAtPrecision(gradient, FDefaultGradient, CulvertPrecisions().GradePrec));
}

void TFrameCulvertVariantMainParams::btnGradientClick() {
    feGradient->SetValue(FDefaultGradient);
    feGradientExit();
}

void TFrameCulvertVariantMainParams::feCamberCoefExit() {
    // The threshold lies just under one hundredth, so 1.01 against a default of 1.00 is marked and
    // smaller rounding noise is not.
    pages::SetBold(feCamberCoef, std::fabs(FDefaultCamberCoef - GetCamberCoef()) > 0.009);
}

void TFrameCulvertVariantMainParams::btnCamberCoefClick() {
    feCamberCoef->SetValue(FDefaultCamberCoef);
    feCamberCoefExit();
}

void TFrameCulvertVariantMainParams::cbRoadKindChange() {
    if (OnRoadKindChange)
        OnRoadKindChange(this);
}

// ------------------------------------------------------------------------------------------ defaults

void TFrameCulvertVariantMainParams::SetDefaultGradient(double value) {
    // A shift of up to 0.009 per mille is not taken as a new default: going from 5.000 to 5.005
    // changes neither the stored default nor the edit here.
    if (std::fabs(FDefaultGradient - value) <= 0.009)
        return;
    FDefaultGradient = value;
    feGradient->SetValue(value);
    feGradientExit();
}

void TFrameCulvertVariantMainParams::SetDefaultChannel(double value) {
    // Within the precision the levels are shown with, the default has not moved, and the user's channel
    // level and fill height stay as they are.
    if (!pages::DiffersAtPrecision(value, FDefaultChannel, CulvertPrecisions().ElevPrec))
        return;
    FDefaultChannel = value;
    feChannel->SetValue(value);
    feChannelExit();
    SetDumpHeight(FRoadHeight - GetChannelLevel());
}

// Finds the point where the embankment slope meets the ground, walking inward from one end of the
// design section. Side 1 starts at the left end and -1 at the right; other values throw. A section
// with fewer than five points is not searched and gives a default point.
TCadPos TFrameCulvertVariantMainParams::FindToePoint(int32_t side) {
    if (side != 1 && side != -1)
        throw Exception(pagesmsg::BadSideInGetSlope());
    TCadPos result;
    if (!FDesignSection || FDesignSection->RowCount() < 5)
        return result;
    const TSection& d = *FDesignSection;
    const int32_t count = d.RowCount();
    // The side doubles as the step of the walk: 1 counts up from the first point, -1 counts down
    // from the last.
    int32_t i = side == 1 ? 0 : count - 1;
    TCadPos a = PointOf(d, i);
    i += side;
    // From here on, b is the next point inward from a. Multiplying the rise by side makes an
    // upward slope towards the road positive from both ends: on the right, a = (20, 100) and b =
    // (18, 101) give 1 * -1 / -2 = 0.5.
    TCadPos b = PointOf(d, i);
    // Over the ground outside the embankment.
    while (i > 0 && i < count - 1 && (b.Y - a.Y) * side / (b.X - a.X) < 0.0001) {
        // The segment is level or falls inward, so it does not belong to the embankment yet. The
        // index test in the condition ends the walk at the far end of the section.
        a = b;
        i += side;
        b = PointOf(d, i);
    }
    // Up the embankment slope until its line meets the ground.
    while (i > 0 && i < count - 1 && !MeetGround(a, b, side)) {
        a = b;
        i += side;
        b = PointOf(d, i);
    }
    // After a hit this is the crossing that MeetGround wrote into a. If the walk ran out of points
    // first, it is the start of the last segment reached.
    return a;
}

// Extends the design segment from b through a and looks for its crossing with the ground near a.
// On success a is replaced by the crossing; on false it is untouched, which FindToePoint relies on
// to continue with the next segment.
bool TFrameCulvertVariantMainParams::MeetGround(TCadPos& a, const TCadPos& b, int32_t side) {
    if (!FGroundSection || FGroundSection->RowCount() < 2)
        return false;
    const TSection& g = *FGroundSection;
    const int32_t count = g.RowCount();
    int32_t j = side == 1 ? 0 : count - 1;
    TCadPos p = PointOf(g, j);
    j += side;
    TCadPos q = PointOf(g, j);
    // Moves along the ground until q has reached a in walking direction, so that p and q enclose
    // a. From the left with a at X = 10 and ground points at 0, 8 and 15, it ends with p at 8 and
    // q at 15. If the ground ends earlier, its last segment is used.
    while (j > 0 && j < count - 1 && (q.X - a.X) * side < 0.00001) {
        p = q;
        j += side;
        q = PointOf(g, j);
    }
    // The determinant of the two line directions. Near zero the lines are parallel and have no
    // single crossing, and the division below would be meaningless.
    const double d = (p.X - q.X) * (a.Y - b.Y) - (p.Y - q.Y) * (a.X - b.X);
    if (std::fabs(d) <= 0.00001)
        return false;
    // The position of the crossing on the design line, 1 at a and 0 at b. With a = (10, 100), b =
    // (16, 104) and level ground at 99 from X = 8 to 15, d is 28 and t is 35 / 28 = 1.25, which
    // gives the point (8.5, 99).
    const double t = -((q.X - b.X) * (p.Y - q.Y) - (q.Y - b.Y) * (p.X - q.X)) / d;
    // A negative t lies beyond b, where the next segment applies, so this one is rejected. The
    // small margin still accepts a crossing at b itself. Values above 1 are allowed: they extend a
    // slope outward past its start.
    if (t < -0.01)
        return false;
    a = TCadPos{a.X * t + b.X * (1 - t), a.Y * t + b.Y * (1 - t)};
    return true;
}

void TFrameCulvertVariantMainParams::UpdateDefaults() {
    if (!FGroundSection || !FDesignSection)
        return;
    const TCadPos l = FindToePoint(1);
    const TCadPos r = FindToePoint(-1);
    // Toe points with one X give no line, hence no default.
    if (std::fabs(l.X - r.X) < SameX)
        return;
    const TCulvertPrecisions& prec = CulvertPrecisions();
    // Rise over run in per mille, positive when the line climbs from left to right. Toes at (-10,
    // 101.2) and (10, 101.0) give 0.2 * 1000 / -20 = -10.
    SetDefaultGradient(RoundTo((l.Y - r.Y) * 1000 / (l.X - r.X), -prec.GradePrec));
    // A steeper toe line is cut to the range the edit accepts, so 400 becomes 250 and -400 becomes
    // -250.
    if (FDefaultGradient > MaxGradient)
        SetDefaultGradient(MaxGradient);
    else if (FDefaultGradient < -MaxGradient)
        SetDefaultGradient(-MaxGradient);
    feGradient->SetValue(FDefaultGradient);
    // The channel default is the level of the toe line at X = 0. For toes at (-10, 101.2) and (10,
    // 101.0) that is 101.2 - 0.1 = 101.1.
    SetDefaultChannel(RoundTo(l.Y - l.X * (r.Y - l.Y) / (r.X - l.X), -prec.ElevPrec));
    feChannel->SetValue(FDefaultChannel);
}

// ------------------------------------------------------------------------------------------ variant

void TFrameCulvertVariantMainParams::LoadFromVariant(TQfcObject* object) {
    // Clears the flag on every way out, including an exception from one of the calls below.
    // Otherwise the gradient warning would stay silent for the rest of the page's life.
    struct UpdatingGuard {
        bool& Flag;
        ~UpdatingGuard() { Flag = false; }
    } guard{Updating};
    Updating = true;
    TCulvertVariant& v = VariantOf(object);
    const TCulvertPrecisions& prec = CulvertPrecisions();
    // The defaults from the existing ground's first and last points; a ground whose ends share their X
    // gives none.
    if (TCulvert* culvert = v.GetCulvertObject()) {
        const TSection& ground = culvert->EgSection();
        if (ground.RowCount() >= 2) {
            const TCadPos f = PointOf(ground, 0);
            const TCadPos n = PointOf(ground, ground.RowCount() - 1);
            if (std::fabs(f.X - n.X) >= SameX) {
                // Uses the formulas of UpdateDefaults with the ends of the ground in place of the
                // toes. The defaults have to come before the stored values, because both setters
                // write a changed default into its edit and would overwrite what was loaded.
                SetDefaultGradient(RoundTo((f.Y - n.Y) * 1000 / (f.X - n.X), -prec.GradePrec));
                SetDefaultChannel(RoundTo(f.Y - f.X * (n.Y - f.Y) / (n.X - f.X), -prec.ElevPrec));
            }
        }
    }
    SetRoadKind(v.RoadKind());
    SetDumpHeight(v.FillHeight());
    // The exit handling runs after the default is known, so the bold mark compares the stored
    // gradient with this culvert's own default.
    feGradient->SetValue(v.GetGradient());
    feGradientExit();
    feChannel->SetValue(v.GetChannel());
    feChannelExit();
    feCamberCoef->SetValue(v.CamberCoef());
    feCamberCoefExit();
    feLengthAddLeft->SetValue(v.LengthAddLeft());
    feLengthAddRight->SetValue(v.LengthAddRight());
}

void TFrameCulvertVariantMainParams::SaveToVariant(TQfcObject* object) {
    TCulvertVariant& v = VariantOf(object);
    const int32_t roadKind = GetRoadKind();
    // The check for -1 has to come before the cast: with no kind selected, the conversion to
    // uint8_t would store 255.
    if (roadKind >= 0 && roadKind != v.RoadKind())
        v.SetRoadKind(uint8_t(roadKind));
    // The getters settle blank edits: an empty gradient or a lone minus is stored as 0, and so is
    // an empty fill height or camber coefficient.
    pages::StoreChanged(v, GetGradient(), &TCulvertVariant::GetGradient, &TCulvertVariant::SetGradient);
    pages::StoreChanged(v, GetChannelLevel(), &TCulvertVariant::GetChannel, &TCulvertVariant::PutChannel);
    pages::StoreChanged(v, GetDumpHeight(), &TCulvertVariant::FillHeight, &TCulvertVariant::SetFillHeight);
    pages::StoreChanged(v, GetCamberCoef(), &TCulvertVariant::CamberCoef, &TCulvertVariant::SetCamberCoef);
    pages::StoreChanged(v, GetLengthAddLeft(), &TCulvertVariant::LengthAddLeft,
                        &TCulvertVariant::SetLengthAddLeft);
    pages::StoreChanged(v, GetLengthAddRight(), &TCulvertVariant::LengthAddRight,
                        &TCulvertVariant::SetLengthAddRight);
}
