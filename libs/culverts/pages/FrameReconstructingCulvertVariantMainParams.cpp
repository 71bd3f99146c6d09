/*
 * Extends the parent's main parameters page with a design type choice and the two ends of an
 * existing pipe. Ends come from the embankment toes once both sections are set, from a loaded
 * variant, from typing or from a mouse pick. Typed, picked and loaded ends go through
 * DeriveGradientAndChannel, which turns the line through them into gradient and channel level and
 * reports the change; the toe defaults compute both values themselves. The design type decides
 * whether the ends or the derived values can be edited. A pick borrows the section layer's lines,
 * so StartPointPick and PointPicked work as a pair around LayerBackup, PickLayer and FPickForm.
 */
#include "culverts/pages/FrameReconstructingCulvertVariantMainParams.h"

#include "cadview/CrsSectionLayer.h"
#include "controls/QVclFloatEdit.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/model/CulvertsReconstructingCulvertConstruction.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/pages/CulvertPagesServices.h"
#include "culverts/pages/PagesSupport.h"
#include "culverts/pages/ReconstructionPagesSupport.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadViewIntf.h"
#include "orvicad/surface/CadSurf.h"
#include "orvicad/surface/CrsSection.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <cmath>

namespace {

// In thousandths, like the gradient edit: 250 is a rise or fall of 0.25 per unit of length. For
// new construction it bounds the edit, for a reconstruction Validate applies it.
constexpr double MaxGradient = 250;
// Put on the gradient and channel edits during a reconstruction, where the values follow from the
// ends and must not be held to the entry range.
constexpr double Unbounded = 2147483647;
// Ends closer than this are not written into the variant.
constexpr double EndTolerance = 0.001;
// Line codes of the pick's lines: the existing ground, the design section and its slope.
constexpr int32_t GroundLineCode = 510;
constexpr int32_t DesignLineCode = 514;
constexpr int32_t SlopeLineCode = 402;
// Point codes of the design section that bound the embankment slope.
constexpr int32_t SlopeBottomCode = 268;
constexpr int32_t SlopeTopCode = 269;
// The rows of the main panel move down by this to make room for the design type.
constexpr int DesignTypeRow = 28;

// Starts disabled, matching the initial choice of new construction; cbCulvertVariantTypeChange
// enables it for a reconstruction. The limits lie near the ends of the double range, so
// practically no coordinate is refused.
TQVclFloatEdit* MakeEndEdit(QWidget* parent, const char* name, int left, int top) {
    auto* edit = new TQVclFloatEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->SetAlignment(taRightJustify);
    edit->SetMinValue(-1.7e308);
    edit->SetMaxValue(1.7e308);
    edit->SetMaxDecLength(3);
    edit->setGeometry(left, top, 90, 21);
    edit->setEnabled(false);
    return edit;
}

QToolButton* MakePickButton(QWidget* parent, const char* name, int left, int top) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(QStringLiteral("..."));
    button->setToolTip(QStringLiteral("Указать на поперечнике"));
    button->setGeometry(left, top, 24, 22);
    button->setEnabled(false);
    return button;
}

// The form that holds Widget: its nearest parent that is a window; null for a widget that is a window.
QWidget* HoldingForm(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->parentWidget())
        if (w->isWindow())
            return w;
    return nullptr;
}

// Has the layer's view work out its limits anew after the lines were swapped; a layer without a
// view is passed over.
void SolveLimitsOf(TCrsSectionLayer* layer) {
    if (TIntfPtr<ICadView> view = layer->CadView())
        view->SolveLimits();
}

} // namespace

// Works on widgets the parent's constructor has already made. The parent's rows are moved before
// the design type label and box are created, otherwise these would be shifted along with them.
// Only direct children are moved, since deeper ones travel with their parent.
TFrameReconstructingCulvertVariantMainParams::TFrameReconstructingCulvertVariantMainParams(QWidget* parent)
    : TFrameCulvertVariantMainParams(parent), LayerBackup(std::make_unique<TCrsArray>()) {
    setObjectName(QStringLiteral("FrameReconstructingCulvertVariantMainParams"));

    // The design type first; the parent's rows below it.
    for (QWidget* child : pMain->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() + DesignTypeRow);
    // The three panels stack without gaps: this one ends at 184, the lengthening takes 184 to 228
    // (184 + 44), and the existing pipe's panel starts at 228. A change of one height must be
    // carried into the others.
    pMain->setGeometry(0, 0, PageWidth, 184);
    auto* typeLabel = pages::MakeLabel(pMain, QStringLiteral("Тип проектирования:"), 8, 12, 230);
    typeLabel->setObjectName(QStringLiteral("lCulvertVariantType"));
    typeLabel->setToolTip(QStringLiteral("Выберите тип проектирования"));
    cbCulvertVariantType = new QComboBox(pMain);
    cbCulvertVariantType->setObjectName(QStringLiteral("cbCulvertVariantType"));
    cbCulvertVariantType->setToolTip(QStringLiteral("Выберите тип проектирования"));
    cbCulvertVariantType->addItems(
        {QStringLiteral("Новое строительство"), QStringLiteral("Реконструкция существующей трубы")});
    cbCulvertVariantType->setCurrentIndex(0);
    cbCulvertVariantType->setGeometry(240, 8, 240, 22);
    setTabOrder(cbCulvertVariantType, cbRoadKind);

    // The lengthening, closer together.
    pLengthAdd->setGeometry(0, 184, PageWidth, 44);
    for (QWidget* child : pLengthAdd->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qobject_cast<TDividerLabel*>(child))
            child->move(child->x(), 2);
        else
            child->move(child->x(), child->y() - 8);
    }

    // The existing pipe's ends at the bottom.
    pReconstructCulvertPos = new QWidget(ClientPanel());
    pReconstructCulvertPos->setObjectName(QStringLiteral("pReconstructCulvertPos"));
    pReconstructCulvertPos->setGeometry(0, 228, PageWidth, PageHeight - 228);
    auto* divider = new TDividerLabel(pReconstructCulvertPos);
    divider->setObjectName(QStringLiteral("DividerLabel1"));
    divider->SetCaption(QStringLiteral("Положение существующей трубы (реконструкция)"));
    divider->setGeometry(4, 2, PageWidth - 8, 16);
    struct TSideLayout {
        const char* Caption;
        const char* Name;
        int Left;
    };
    const TSideLayout sides[2] = {{"Слева:", "LReconstructCulvertPosLeft", 8},
                                  {"Справа:", "LReconstructCulvertPosRight", 350}};
    // Side s keeps its X edit at index 2s and its Y edit at 2s + 1, so the right side (s = 1)
    // fills 2 and 3. Its controls start from 350: X edit at 424, Y edit at 536, pick button at
    // 630.
    TQVclFloatEdit* edits[4] = {};
    QToolButton* buttons[2] = {};
    for (int s = 0; s < 2; ++s) {
        const int left = sides[s].Left;
        pages::MakeLabel(pReconstructCulvertPos, QString::fromUtf8(sides[s].Caption), left, 26, 56)
            ->setObjectName(QLatin1String(sides[s].Name));
        pages::MakeLabel(pReconstructCulvertPos, QStringLiteral("X"), left + 60, 26, 12);
        edits[2 * s] = MakeEndEdit(pReconstructCulvertPos,
                                   s == 0 ? "feReconstructCulvertPosLeftX" : "feReconstructCulvertPosRightX",
                                   left + 74, 22);
        pages::MakeLabel(pReconstructCulvertPos, QStringLiteral("Y"), left + 172, 26, 12);
        edits[2 * s + 1] = MakeEndEdit(
            pReconstructCulvertPos, s == 0 ? "feReconstructCulvertPosLeftY" : "feReconstructCulvertPosRightY",
            left + 186, 22);
        buttons[s] = MakePickButton(pReconstructCulvertPos, s == 0 ? "BtnSetLeftCoord" : "BtnSetRightCoord",
                                    left + 280, 21);
    }
    feReconstructCulvertPosLeftX = edits[0];
    feReconstructCulvertPosLeftY = edits[1];
    feReconstructCulvertPosRightX = edits[2];
    feReconstructCulvertPosRightY = edits[3];
    BtnSetLeftCoord = buttons[0];
    BtnSetRightCoord = buttons[1];

    // Leaving an edit and pressing Enter lead to the same derivation, so the gradient and channel
    // follow a typed coordinate either way.
    for (TQVclFloatEdit* edit : edits) {
        edit->OnExit = [this](QObject*) { feReconstructCulvertPosExit(); };
        connect(edit, &QLineEdit::returnPressed, this, [this] { feReconstructCulvertPosExit(); });
    }
    connect(BtnSetLeftCoord, &QToolButton::clicked, this, [this] { BtnSetLeftCoordClick(); });
    connect(BtnSetRightCoord, &QToolButton::clicked, this, [this] { BtnSetRightCoordClick(); });
    // QComboBox emits activated for a choice by the user, not for setCurrentIndex. Code that sets
    // the index itself must therefore call the handler, as LoadFromVariant does.
    connect(cbCulvertVariantType, &QComboBox::activated, this, [this] { cbCulvertVariantTypeChange(); });
}

TFrameReconstructingCulvertVariantMainParams::~TFrameReconstructingCulvertVariantMainParams() = default;

// ------------------------------------------------------------------------------------ page protocol

void TFrameReconstructingCulvertVariantMainParams::SetGroundSection(TSection* section) {
    // The parent goes first because TakeEndsFromSections reads its FGroundSection and
    // FDesignSection. The sections may arrive in either order: the defaults wait until both are
    // there.
    TFrameCulvertVariantMainParams::SetGroundSection(section);
    TakeEndsFromSections();
}

void TFrameReconstructingCulvertVariantMainParams::SetDesignSection(TSection* section) {
    TFrameCulvertVariantMainParams::SetDesignSection(section);
    TakeEndsFromSections();
}

void TFrameReconstructingCulvertVariantMainParams::SetConstruction(TCulvertConstruction* value) {
    // Null passes the check and goes on to the parent, so a construction can be taken away from
    // the page.
    if (value && !dynamic_cast<TReconstructingCulvertConstruction*>(value))
        throw Exception(culvertsmsg::BadObject());
    TFrameCulvertVariantMainParams::SetConstruction(value);
}

void TFrameReconstructingCulvertVariantMainParams::LoadFromVariant(TQfcObject* object) {
    // The object is checked before the page is touched, so a wrong one leaves the edits and the
    // Updating flag as they were.
    TReconstructingCulvertVariant& v = reconstructionpages::ReconstructingOf(object);
    // Clears Updating on every way out, an exception included. It sets false rather than the
    // earlier value.
    struct TUpdatingGuard {
        bool& Flag;
        ~TUpdatingGuard() { Flag = false; }
    } guard{Updating};
    Updating = true;
    cbCulvertVariantType->setCurrentIndex(v.IsReconstruction() ? 1 : 0);
    // Called by hand since setting the index does not trigger it; it brings the enabled state and
    // the limits in line with the loaded type before the values arrive.
    cbCulvertVariantTypeChange();
    Updating = true;
    // Each setter derives at once, so this first call still combines the new left end with the
    // previous right one. The values are consistent only after both ends are in, and
    // OnExistingEndsChange can fire several times during a load.
    SetLeftEndPos(v.GetLeftExistingEnd());
    SetRightEndPos(v.GetRightExistingEnd());
    DeriveGradientAndChannel();
    // Comes after the derivation, which runs for new construction too, so that whatever the parent
    // loads into the same edits is what remains.
    TFrameCulvertVariantMainParams::LoadFromVariant(object);
}

void TFrameReconstructingCulvertVariantMainParams::SaveToVariant(TQfcObject* object) {
    TReconstructingCulvertVariant& v = reconstructionpages::ReconstructingOf(object);
    TFrameCulvertVariantMainParams::SaveToVariant(object);
    v.SetIsReconstruction(GetDesignType() == 1);
    const TCadPos left = GetLeftEndPos();
    // Spares the variant a write for a difference that only comes from display: with 12.3404
    // stored and 12.340 in the edit, the gap of 0.0004 is below the tolerance and the stored value
    // stays.
    if (!SamePos(left, v.GetLeftExistingEnd(), EndTolerance))
        v.SetLeftExistingEnd(left);
    const TCadPos right = GetRightEndPos();
    if (!SamePos(right, v.GetRightExistingEnd(), EndTolerance))
        v.SetRightExistingEnd(right);
}

void TFrameReconstructingCulvertVariantMainParams::Validate(QString& message) {
    TFrameCulvertVariantMainParams::Validate(message);
    // The parent's message takes precedence, and the checks below concern a reconstruction only.
    // For new construction the gradient edit itself carries the limits.
    if (!message.isEmpty() || GetDesignType() != 1)
        return;
    // The edit is unbounded for a reconstruction, so steep ends show up here: from (-10, 5) to
    // (10, -1) the gradient is -6 / 20 * 1000 = -300 and is refused.
    if (std::fabs(GetGradient()) > MaxGradient) {
        // The same text as the variant's own check: two decimals.
        message = Format(culvertsmsg::CheckBadGradient(), {MaxGradient, MaxGradient});
        return;
    }
    const double tolerance = PrecisionTolerance(CulvertPrecisions().DistPrec);
    // The left end must lie to the left by more than the distance tolerance. Ends of equal X, for
    // which DeriveGradientAndChannel computes nothing, are caught here; the negated form also
    // refuses a coordinate that is not a number.
    if (!(GetLeftEndPos().X < GetRightEndPos().X - tolerance))
        message = culvertsmsg::ReconstructionBadEnds();
}

// ---------------------------------------------------------------------------------------- the ends

int32_t TFrameReconstructingCulvertVariantMainParams::GetDesignType() {
    return cbCulvertVariantType->currentIndex();
}

TCadPos TFrameReconstructingCulvertVariantMainParams::EndOf(TQVclFloatEdit* x, TQVclFloatEdit* y) {
    return TCadPos{x->Value(), y->Value()};
}

TCadPos TFrameReconstructingCulvertVariantMainParams::GetLeftEndPos() {
    return EndOf(feReconstructCulvertPosLeftX, feReconstructCulvertPosLeftY);
}

TCadPos TFrameReconstructingCulvertVariantMainParams::GetRightEndPos() {
    return EndOf(feReconstructCulvertPosRightX, feReconstructCulvertPosRightY);
}

void TFrameReconstructingCulvertVariantMainParams::SetLeftEndPos(const TCadPos& point) {
    feReconstructCulvertPosLeftX->SetValue(point.X);
    feReconstructCulvertPosLeftY->SetValue(point.Y);
    DeriveGradientAndChannel();
}

void TFrameReconstructingCulvertVariantMainParams::SetRightEndPos(const TCadPos& point) {
    feReconstructCulvertPosRightX->SetValue(point.X);
    feReconstructCulvertPosRightY->SetValue(point.Y);
    DeriveGradientAndChannel();
}

// The gradient is positive when the line rises to the right, and the channel level is the line's
// height at X = 0. For ends (-10, 5.2) and (10, 5.0), d is 20, the gradient -0.2 / 20 * 1000 = -10
// and the level 5.2 - 0.1 = 5.1.
void TFrameReconstructingCulvertVariantMainParams::DeriveGradientAndChannel() {
    const TCadPos l = GetLeftEndPos();
    const TCadPos r = GetRightEndPos();
    const double d = r.X - l.X;
    // Avoids a division by zero. The previous gradient and level stay, and OnExistingEndsChange is
    // not fired.
    if (d == 0)
        return;
    feGradient->SetValue((r.Y - l.Y) / d * 1000);
    // The exit handlers are run by hand so that a derived value gets the same treatment as one the
    // user typed and left.
    feGradientExit();
    feChannel->SetValue(l.Y - (r.Y - l.Y) * l.X / d);
    feChannelExit();
    FireEndsChange();
}

void TFrameReconstructingCulvertVariantMainParams::FireEndsChange() {
    if (OnExistingEndsChange)
        OnExistingEndsChange(this);
}

void TFrameReconstructingCulvertVariantMainParams::TakeEndsFromSections() {
    if (!FGroundSection || !FDesignSection)
        return;
    const TCadPos l = FindToePoint(1);
    const TCadPos r = FindToePoint(-1);
    // Written straight into the edits instead of through SetLeftEndPos and SetRightEndPos, so
    // nothing is derived from one new and one old end, and OnExistingEndsChange does not fire.
    feReconstructCulvertPosLeftX->SetValue(l.X);
    feReconstructCulvertPosLeftY->SetValue(l.Y);
    feReconstructCulvertPosRightX->SetValue(r.X);
    feReconstructCulvertPosRightY->SetValue(r.Y);
    // Toes of one X give no line through them, hence no gradient and no channel level.
    if (std::fabs(l.X - r.X) < 1e-9)
        return;
    const TCulvertPrecisions& prec = CulvertPrecisions();
    // Both differences run from right to left, so their signs cancel and the slope equals that of
    // DeriveGradientAndChannel. Here it is also rounded to the gradient precision: with one
    // decimal, -12.34 becomes -12.3.
    feGradient->SetValue(RoundTo((l.Y - r.Y) * 1000 / (l.X - r.X), -prec.GradePrec));
    if (DefaultGradient() > MaxGradient)
        SetDefaultGradient(MaxGradient);
    else if (DefaultGradient() < -MaxGradient)
        SetDefaultGradient(-MaxGradient);
    // The height of the toe line at X = 0, rounded to the elevation precision.
    SetDefaultChannel(RoundTo(l.Y - l.X * (r.Y - l.Y) / (r.X - l.X), -prec.ElevPrec));
}

// ------------------------------------------------------------------------------------------ handlers

void TFrameReconstructingCulvertVariantMainParams::cbCulvertVariantTypeChange() {
    // The value found is put back at the end rather than false, because LoadFromVariant calls this
    // with Updating already set and needs it to stay so.
    const bool updating = Updating;
    Updating = true;
    struct TRestore {
        bool& Flag;
        bool Value;
        ~TRestore() { Flag = Value; }
    } restore{Updating, updating};
    const bool reconstruction = GetDesignType() == 1;
    // These four and the six controls below are enabled in opposition: either gradient and channel
    // are entered, or the ends are.
    for (QWidget* w : {static_cast<QWidget*>(feGradient), static_cast<QWidget*>(btnGradient),
                       static_cast<QWidget*>(feChannel), static_cast<QWidget*>(btnCulvertVariantChannel)})
        w->setEnabled(!reconstruction);
    for (QWidget* w : {static_cast<QWidget*>(feReconstructCulvertPosLeftX),
                       static_cast<QWidget*>(feReconstructCulvertPosLeftY),
                       static_cast<QWidget*>(feReconstructCulvertPosRightX),
                       static_cast<QWidget*>(feReconstructCulvertPosRightY),
                       static_cast<QWidget*>(BtnSetLeftCoord), static_cast<QWidget*>(BtnSetRightCoord)})
        w->setEnabled(reconstruction);
    if (reconstruction) {
        // The limits must be lifted before the derivation writes its results, which may lie far
        // outside the range for entry.
        feGradient->SetMinValue(-Unbounded);
        feGradient->SetMaxValue(Unbounded);
        feChannel->SetMaxValue(Unbounded);
        DeriveGradientAndChannel();
    } else {
        feGradient->SetMinValue(-MaxGradient);
        feGradient->SetMaxValue(MaxGradient);
        // A new pipe's channel may not be set above the road height; only the upper limit is
        // switched here.
        feChannel->SetMaxValue(RoadHeight());
    }
    // Updating is still true while the listener runs, since it is restored only when the function
    // returns.
    if (OnDesignTypeChange)
        OnDesignTypeChange(this);
}

void TFrameReconstructingCulvertVariantMainParams::feReconstructCulvertPosExit() {
    DeriveGradientAndChannel();
}

void TFrameReconstructingCulvertVariantMainParams::BtnSetLeftCoordClick() {
    StartPointPick();
    PickSide = 0;
}

void TFrameReconstructingCulvertVariantMainParams::BtnSetRightCoordClick() {
    StartPointPick();
    PickSide = 1;
}

// ------------------------------------------------------------------------------------------ the pick

void TFrameReconstructingCulvertVariantMainParams::StartPointPick() {
    ICulvertPagesPointPick* service = CulvertPagesPointPick();
    // One pick at a time: PickLayer stays set until the answer, and a second request would
    // overwrite LayerBackup with the pick's own lines.
    if (!service || PickLayer)
        return;
    // The page may be gone when the answer comes.
    QPointer<TFrameReconstructingCulvertVariantMainParams> self(this);
    TCrsSectionLayer* layer = service->RequestPointPick([self](const std::optional<TCadPos>& point) {
        if (self)
            self->PointPicked(point);
    });
    // Without a layer no pick has begun, so the lines stay untouched and the form stays visible.
    if (!layer)
        return;
    PickLayer = layer;
    TCrsSection& section = layer->Section();
    LayerBackup->Clear();
    // The lines must be saved before they are cleared, as PointPicked restores the layer from this
    // copy alone.
    section.SaveToCrsArray(*LayerBackup);
    section.Lines().Clear();
    if (FGroundSection)
        section.Lines().AddFromSection(GroundLineCode, *FGroundSection);
    if (FDesignSection) {
        const TSection& design = *FDesignSection;
        section.Lines().AddFromSection(DesignLineCode, design);
        // The slope: the last top point of the design section and the last bottom point before it.
        int32_t top = design.RowCount() - 1;
        // Both searches run backwards. With bottom points at rows 2 and 7 and top points at 3 and
        // 5, the top is 5 and the bottom 2; row 7 lies beyond the top and is ignored. If either is
        // missing its index ends at -1 and no slope line is drawn.
        while (top >= 0 && design.GetPoint(top).Code != SlopeTopCode)
            --top;
        int32_t bottom = top;
        while (bottom >= 0 && design.GetPoint(bottom).Code != SlopeBottomCode)
            --bottom;
        if (top >= 0 && bottom >= 0) {
            TCrsLine* slope = section.Lines().Add();
            slope->SetCode(SlopeLineCode);
            slope->Points().AddPoint(design.GetPoint(bottom));
            slope->Points().AddPoint(design.GetPoint(top));
        }
    }
    SolveLimitsOf(layer);
    // Remembered so that PointPicked shows the very form hidden here, even if the page has a
    // different parent by then.
    FPickForm = HoldingForm(this);
    if (FPickForm)
        FPickForm->hide();
}

void TFrameReconstructingCulvertVariantMainParams::PointPicked(const std::optional<TCadPos>& point) {
    // PickLayer is cleared first, which marks the pick as finished before the end setters run
    // their handlers; the local copy serves the restoring below.
    TCrsSectionLayer* layer = std::exchange(PickLayer, nullptr);
    // No point means the pick ended without a choice: both ends keep their values, while the layer
    // and the form are still restored.
    if (point) {
        if (PickSide == 0)
            SetLeftEndPos(*point);
        else
            SetRightEndPos(*point);
    }
    if (layer) {
        TCrsSection& section = layer->Section();
        // Ground, design and slope lines of the pick are removed before the saved lines return,
        // and the view limits are then solved for the restored content.
        section.Lines().Clear();
        section.LoadFromCrsArray(*LayerBackup, 0);
        SolveLimitsOf(layer);
    }
    // The QPointer is null if the form was destroyed during the pick, and then there is nothing to
    // show.
    if (QWidget* form = FPickForm.data())
        form->show();
    FPickForm = nullptr;
}
