/*
 * Fills and reads the foundation type, pipe size and pit width coefficient that a steep-slope
 * variant adds to the common page. The choices cascade: construction, flow regime, road kind and
 * fill height decide which foundation types are offered, and the chosen foundation type then helps
 * decide the sizes, so the lists have to be filled in that order. Loading follows the same order,
 * and saving writes only what differs from the variant. Setters called from code do not raise the
 * signals wired in the constructor, so they call the handlers themselves where the dependent state
 * must follow.
 */
#include "culverts/steep/ui/FrameDeclivityCulvertVariantMainParams.h"

#include "controls/MessageBoxes.h"
#include "controls/NumberBoxSupport.h"
#include "controls/QVclFloatEdit.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/PagesSupport.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <cmath>

namespace {

using pages::Inform;

} // namespace

TFrameDeclivityCulvertVariantMainParams::TFrameDeclivityCulvertVariantMainParams(QWidget* parent)
    : TFrameCulvertVariantMainParams(parent) {
    setObjectName(QStringLiteral("FrameDeclivityCulvertVariantMainParams"));
    // A second column beside the common values: the foundation type under its caption, the size and the
    // coefficient beside theirs. It ends within the part of a page the new-project wizard shows.
    const int left = 390, right = UsedWidth, editLeft = 520;
    lBasisType = pages::MakeLabel(pMain, QStringLiteral("Тип фундамента:"), left, 10, right - left);
    lBasisType->setObjectName(QStringLiteral("lBasisType"));
    cbBasisType = new QComboBox(pMain);
    cbBasisType->setObjectName(QStringLiteral("cbBasisType"));
    cbBasisType->setToolTip(QStringLiteral("Введите тип фундамента"));
    cbBasisType->setGeometry(left, 28, right - left, 22);
    lHoleHeight = pages::MakeLabel(pMain, QStringLiteral("Размер отверстия, м:"), left, 64, editLeft - left);
    lHoleHeight->setObjectName(QStringLiteral("lHoleHeight"));
    cbHoleHeight = new QComboBox(pMain);
    cbHoleHeight->setObjectName(QStringLiteral("cbHoleHeight"));
    cbHoleHeight->setToolTip(QStringLiteral("Введите размер отверстия"));
    cbHoleHeight->setGeometry(editLeft, 60, right - editLeft, 22);
    chDeepeningCoef = new QCheckBox(QStringLiteral("Ширина котл., в диам. трубы:"), pMain);
    chDeepeningCoef->setObjectName(QStringLiteral("chDeepeningCoef"));
    chDeepeningCoef->setGeometry(left, 94, right - left, 18);
    feDeepeningCoef = new TQVclFloatEdit(pMain);
    feDeepeningCoef->setObjectName(QStringLiteral("feDeepeningCoef"));
    feDeepeningCoef->setToolTip(QStringLiteral("Введите коэффициент зем. работ"));
    feDeepeningCoef->SetAlignment(taRightJustify);
    // The edit is 616 - 520 - 26 = 70 pixels wide, from x 520 to 590, which leaves room for the
    // default button starting at 594.
    feDeepeningCoef->setGeometry(editLeft, 118, right - editLeft - 26, 21);
    feDeepeningCoef->SetMinValue(1.0);
    feDeepeningCoef->SetValue(1.0);
    feDeepeningCoef->SetMaxDecLength(uint8_t(CulvertPrecisions().DistPrec));
    btnDefaultDeepeningCoef = pages::MakeDefaultButton(pMain, "btnDefaultDeepeningCoef", right - 22, 117);
    // A new check box is unchecked and has sent no signal yet, so this call puts the edit and its
    // button into the matching disabled state.
    chDeepeningCoefClick();

    // Qt sends activated only when the user picks an entry, not on setCurrentIndex, so selecting
    // an entry from code does not run these handlers.
    connect(cbBasisType, &QComboBox::activated, this, [this] { cbBasisTypeChange(); });
    connect(cbHoleHeight, &QComboBox::activated, this, [this] { cbHoleHeightChange(); });
    connect(chDeepeningCoef, &QCheckBox::clicked, this, [this] { chDeepeningCoefClick(); });
    connect(btnDefaultDeepeningCoef, &QToolButton::clicked, this, [this] { btnDefaultDeepeningCoefClick(); });
    feDeepeningCoef->OnExit = [this](QObject*) { feDeepeningCoefExit(); };
    feDeepeningCoef->installEventFilter(this);
    cbHoleHeight->installEventFilter(this);
}

TFrameDeclivityCulvertVariantMainParams::~TFrameDeclivityCulvertVariantMainParams() = default;

bool TFrameDeclivityCulvertVariantMainParams::eventFilter(QObject* watched, QEvent* event) {
    if (watched == cbHoleHeight && event->type() == QEvent::FocusIn) {
        cbHoleHeightEnter();
    } else if (watched == feDeepeningCoef && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter applies the value as leaving the edit does, but only if the check that reads the
        // value passes. The key press still goes on to the base filter.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            numberbox::CheckOnExit([this] { feDeepeningCoef->Value(); }))
            feDeepeningCoefExit();
    }
    return TFrameCulvertVariantMainParams::eventFilter(watched, event);
}

// ------------------------------------------------------------------------------------------- values

int32_t TFrameDeclivityCulvertVariantMainParams::GetBasisType() {
    // With nothing selected the text is empty, so -1 is answered without trying to convert it.
    return cbBasisType->currentIndex() < 0 ? -1 : StrToBasisType(cbBasisType->currentText());
}

double TFrameDeclivityCulvertVariantMainParams::GetHoleHeight() {
    return cbHoleHeight->currentIndex() < 0 ? 0.0 : StrToFloat(cbHoleHeight->currentText());
}

double TFrameDeclivityCulvertVariantMainParams::GetDeepeningCoef() {
    return chDeepeningCoef->isChecked() ? feDeepeningCoef->Value() : 0.0;
}

// A value of 0 or less only clears the check box and leaves the number in the edit. After 1.5 and
// then 0, GetDeepeningCoef gives 0, and checking the box again brings back 1.5. The last call is
// needed because setChecked does not send clicked.
void TFrameDeclivityCulvertVariantMainParams::SetDeepeningCoef(double value) {
    if (value > 0) {
        feDeepeningCoef->SetValue(value);
        chDeepeningCoef->setChecked(true);
    } else {
        chDeepeningCoef->setChecked(false);
    }
    chDeepeningCoefClick();
}

void TFrameDeclivityCulvertVariantMainParams::SetBasisType(int32_t value) {
    cbBasisType->setCurrentIndex(cbBasisType->findText(BasisTypeToStr(value), Qt::MatchExactly));
    cbBasisTypeChange();
    FillHoleHeights();
}

void TFrameDeclivityCulvertVariantMainParams::SetHoleHeight(double value) {
    // Sizes are matched as text, which works because FillHoleHeights formats its entries with the
    // same FloatToStr. A size that is not listed gives index -1, and GetHoleHeight then answers 0.
    cbHoleHeight->setCurrentIndex(cbHoleHeight->findText(FloatToStr(value), Qt::MatchExactly));
}

void TFrameDeclivityCulvertVariantMainParams::FillBasisTypes() {
    QStringList entries;
    if (FConstruction) {
        // A negative road kind is passed as 0, since casting -1 to uint8_t would give 255.
        const int32_t roadKind = GetRoadKind();
        for (const QString& text : FConstruction->GetBasisTypes(
                 FFlowRegime, uint8_t(roadKind > 0 ? roadKind : 0), GetDumpHeight(), false))
            entries << text;
    }
    pages::Refill(cbBasisType, entries, [this] { cbBasisTypeChange(); });
}

void TFrameDeclivityCulvertVariantMainParams::FillHoleHeights() {
    QStringList entries;
    const double fillHeight = GetDumpHeight();
    // Without a construction, a chosen foundation type and a positive fill height there is nothing
    // to ask for, so the list is refilled with no entries.
    if (FConstruction && cbBasisType->currentIndex() >= 0 && fillHeight > 0) {
        const int32_t roadKind = GetRoadKind();
        for (double size :
             FConstruction->GetHoleHeights(1, FFlowRegime, FDischarge, fillHeight, GetBasisType(),
                                           uint8_t(roadKind > 0 ? roadKind : 0), false))
            entries << FloatToStr(size);
    }
    pages::Refill(cbHoleHeight, entries, [this] { cbHoleHeightChange(); });
}

// ------------------------------------------------------------------------------------------- inputs

void TFrameDeclivityCulvertVariantMainParams::SetDefaultDeepeningCoef(double value) {
    // Pushing the same default again keeps what the user typed: with default 1.2 and 1.5 in the
    // edit, another 1.2 changes nothing, while 1.3 replaces the 1.5.
    if (value == FDefaultDeepeningCoef)
        return;
    TFrameCulvertVariantMainParams::SetDefaultDeepeningCoef(value);
    SetDeepeningCoef(value);
}

void TFrameDeclivityCulvertVariantMainParams::SetFlowRegime(int32_t value) {
    // The base goes first because both fills read FFlowRegime. Foundation types come before sizes,
    // which are looked up for the selected type.
    TFrameCulvertVariantMainParams::SetFlowRegime(value);
    FillBasisTypes();
    FillHoleHeights();
}

void TFrameDeclivityCulvertVariantMainParams::SetConstruction(TCulvertConstruction* value) {
    // The type is checked before the base call, so a rejected construction does not replace the
    // current one. Null passes the check and empties the foundation list.
    if (value && !dynamic_cast<TCustomDeclivityCulvertConstruction*>(value))
        throw Exception(culvertsmsg::BadObject());
    TFrameCulvertVariantMainParams::SetConstruction(value);
    if (value)
        FillBasisTypes();
    else
        cbBasisType->clear();
}

// ------------------------------------------------------------------------------------------ handlers

void TFrameDeclivityCulvertVariantMainParams::feGradientExit() {
    pages::SetTextColor(feGradient, Qt::black);
    pages::SetBold(feGradient, pages::DiffersAtPrecision(GetGradient(), DefaultGradient(),
                                                         CulvertPrecisions().GradePrec));
}

void TFrameDeclivityCulvertVariantMainParams::feDumpHeightExit() {
    TFrameCulvertVariantMainParams::feDumpHeightExit();
    // The offered foundation types depend on the fill height, so they are refilled once the base
    // has handled the new one.
    FillBasisTypes();
}

void TFrameDeclivityCulvertVariantMainParams::cbRoadKindChange() {
    TFrameCulvertVariantMainParams::cbRoadKindChange();
    FillBasisTypes();
}

// The event goes out before the sizes are refilled, so a listener reads the new foundation type
// while the size list may still belong to the previous one.
void TFrameDeclivityCulvertVariantMainParams::cbBasisTypeChange() {
    if (OnBasisTypeChange)
        OnBasisTypeChange(this);
    FillHoleHeights();
}

void TFrameDeclivityCulvertVariantMainParams::cbHoleHeightChange() {
    if (OnHoleHeightChange)
        OnHoleHeightChange(this);
}

// Reached through the event filter when the size list gets the focus. The checks follow the order
// in which the inputs are needed. The last case has both a construction and a foundation type but
// no size, for example with a fill height of 0.
void TFrameDeclivityCulvertVariantMainParams::cbHoleHeightEnter() {
    if (cbHoleHeight->count() != 0)
        return;
    if (!FConstruction) {
        Inform(steepmsg::TypeBeforeSize(), this);
    } else if (cbBasisType->currentIndex() < 0) {
        Inform(steepmsg::BasisBeforeSize(), this);
        cbBasisType->setFocus();
    } else {
        Inform(steepmsg::NoSize(), this);
        cbBasisType->setFocus();
    }
}

void TFrameDeclivityCulvertVariantMainParams::chDeepeningCoefClick() {
    const bool checked = chDeepeningCoef->isChecked();
    feDeepeningCoef->setEnabled(checked);
    btnDefaultDeepeningCoef->setEnabled(checked);
    pages::SetEditBackground(feDeepeningCoef, checked);
}

void TFrameDeclivityCulvertVariantMainParams::feDeepeningCoefExit() {
    // GetDeepeningCoef is 0 while the box is unchecked, so it is that 0, not the number in the
    // edit, that is compared with the default.
    pages::SetBold(feDeepeningCoef, pages::DiffersAtPrecision(FDefaultDeepeningCoef, GetDeepeningCoef(),
                                                              CulvertPrecisions().DistPrec));
}

void TFrameDeclivityCulvertVariantMainParams::btnDefaultDeepeningCoefClick() {
    feDeepeningCoef->SetValue(FDefaultDeepeningCoef);
}

// ------------------------------------------------------------------------------------------ variant

void TFrameDeclivityCulvertVariantMainParams::LoadFromVariant(TQfcObject* object) {
    // The order matters: the base values and the foundation type determine the size list, and
    // SetHoleHeight can only select a size that is already listed.
    TFrameCulvertVariantMainParams::LoadFromVariant(object);
    TCulvertVariant& v = VariantOf(object);
    SetBasisType(v.BasisType());
    SetDeepeningCoef(v.PitWidth());
    FillHoleHeights();
    SetHoleHeight(v.HoleHeight());
}

void TFrameDeclivityCulvertVariantMainParams::SaveToVariant(TQfcObject* object) {
    TFrameCulvertVariantMainParams::SaveToVariant(object);
    auto* v = dynamic_cast<TCustomDeclivityCulvertVariant*>(&VariantOf(object));
    if (!v)
        throw Exception(culvertsmsg::BadObject());
    // Each setter is called only for a changed value. An unchecked coefficient is saved as 0,
    // which loading turns back into an unchecked box, and an unselected foundation type is saved
    // as -1.
    const int32_t basis = GetBasisType();
    if (basis != v->BasisType())
        v->SetBasisType(basis);
    const double pitWidth = GetDeepeningCoef();
    if (pitWidth != v->PitWidth())
        v->SetPitWidth(pitWidth);
    if (v->HoleCount() != 1)
        v->SetHoleCount(1);
    const double size = GetHoleHeight();
    if (size != v->HoleHeight())
        v->SetHoleHeight(size);
}

void TFrameDeclivityCulvertVariantMainParams::Validate(QString& message) {
    // Clearing first makes an empty message mean that the page passed, whatever the caller's
    // string held before.
    message.clear();
    if (cbBasisType->currentIndex() < 0)
        message = culvertsmsg::BadBasisType();
}
