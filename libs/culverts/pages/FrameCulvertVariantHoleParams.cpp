/*
 * Turns the answers of the selected construction into list entries and reads the user's choices
 * back from the entries' text, which is the page's record of a chosen foundation, size or head.
 * The input setters store their value and call the Fill methods that depend on it. A change
 * handler first fills the next list down and then fires the owner's event, so a listener finds the
 * page already refreshed. Loading a variant has to follow the same chain, foundation, count, size
 * and then heads, because a value can be selected only once its list holds it.
 */
#include "culverts/pages/FrameCulvertVariantHoleParams.h"

#include "controls/MessageBoxes.h"
#include "controls/NumberBoxSupport.h"
#include "controls/QVclFloatEdit.h"
#include "controls/QVclIntEdit.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsConstructionLibraryNode.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/PagesSupport.h"
#include "qfc/SysUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QToolButton>
#include <array>
#include <cmath>

namespace {

using pages::Inform;
using pages::MakeList;

// Entering the count or a list that is still empty tells what to choose first.
std::array<pages::TEntryCheck<TFrameCulvertVariantHoleParams>, 4>
EntryChecks(TFrameCulvertVariantHoleParams& f) {
    using F = TFrameCulvertVariantHoleParams;
    // The table is built anew on each call from the widget pointers, so it may be asked for only
    // after the constructor has created these four widgets. The foundation list has no entry,
    // since nothing on the page has to be chosen before it.
    return {{{f.ieHoleCount, &F::ieHoleCountEnter},
             {f.cbHoleHeight, &F::cbHoleHeightEnter},
             {f.cbInHead, &F::cbInHeadEnter},
             {f.cbOutHead, &F::cbOutHeadEnter}}};
}

} // namespace

TFrameCulvertVariantHoleParams::TFrameCulvertVariantHoleParams(QWidget* parent)
    : TFrameCulvertVariantParams(parent) {
    setObjectName(QStringLiteral("FrameCulvertVariantHoleParams"));
    setWindowTitle(QStringLiteral("Фундамент, отверстия и оголовки"));
    const int labelLeft = 16, editLeft = 240, editWidth = 200;

    auto* pBasis = new QWidget(ClientPanel());
    pBasis->setObjectName(QStringLiteral("pBasis"));
    pBasis->setGeometry(0, 0, PageWidth, 84);
    auto* dBasis = new TDividerLabel(pBasis);
    dBasis->SetCaption(QStringLiteral("Фундамент"));
    dBasis->setGeometry(4, 4, PageWidth - 8, 16);
    pages::MakeLabel(pBasis, QStringLiteral("Тип фундамента:"), labelLeft, 28, 220);
    cbBasisType = MakeList(pBasis, "cbBasisType", editLeft, 24, editWidth);
    chDeepeningCoef = new QCheckBox(QStringLiteral("Ширина котл., в диам. трубы:"), pBasis);
    chDeepeningCoef->setObjectName(QStringLiteral("chDeepeningCoef"));
    chDeepeningCoef->setGeometry(labelLeft, 56, 220, 18);
    feDeepeningCoef = new TQVclFloatEdit(pBasis);
    feDeepeningCoef->setObjectName(QStringLiteral("feDeepeningCoef"));
    feDeepeningCoef->setToolTip(QStringLiteral("Введите коэффициент зем. работ"));
    feDeepeningCoef->SetAlignment(taRightJustify);
    feDeepeningCoef->setGeometry(editLeft, 54, 96, 21);
    // The smallest pit is one pipe diameter wide. A culvert without a widened pit is expressed by
    // clearing the box, for which GetDeepeningCoef returns 0, and not by a 0 in this edit.
    feDeepeningCoef->SetMinValue(1.0);
    feDeepeningCoef->SetValue(1.0);
    btnDefaultDeepeningCoef = pages::MakeDefaultButton(pBasis, "btnDefaultDeepeningCoef", editLeft + 100, 53);

    auto* pHoles = new QWidget(ClientPanel());
    pHoles->setObjectName(QStringLiteral("pHoles"));
    pHoles->setGeometry(0, 84, PageWidth, 84);
    auto* dHoles = new TDividerLabel(pHoles);
    dHoles->SetCaption(QStringLiteral("Отверстия"));
    dHoles->setGeometry(4, 4, PageWidth - 8, 16);
    lHoleCount = pages::MakeLabel(pHoles, QStringLiteral("Количество:"), labelLeft, 28, 220);
    lHoleCount->setObjectName(QStringLiteral("lHoleCount"));
    ieHoleCount = new TQVclIntEdit(pHoles);
    ieHoleCount->setObjectName(QStringLiteral("ieHoleCount"));
    ieHoleCount->SetAlignment(taRightJustify);
    ieHoleCount->setGeometry(editLeft, 24, 96, 21);
    ieHoleCount->SetMinValue(1);
    ieHoleCount->SetValue(1);
    pages::MakeLabel(pHoles, QStringLiteral("Диаметр, м:"), labelLeft, 58, 220);
    cbHoleHeight = MakeList(pHoles, "cbHoleHeight", editLeft, 54, editWidth);

    auto* pHeads = new QWidget(ClientPanel());
    pHeads->setObjectName(QStringLiteral("pHeads"));
    // The two panels above are 84 high each, so this one starts at 168 and takes the rest of the
    // page. A change to either height has to be carried over here.
    pHeads->setGeometry(0, 168, PageWidth, PageHeight - 168);
    auto* dHeads = new TDividerLabel(pHeads);
    dHeads->SetCaption(QStringLiteral("Тип оголовка"));
    dHeads->setGeometry(4, 4, PageWidth - 8, 16);
    pages::MakeLabel(pHeads, QStringLiteral("Входное:"), labelLeft, 28, 220);
    cbInHead = MakeList(pHeads, "cbInHead", editLeft, 24, editWidth);
    pages::MakeLabel(pHeads, QStringLiteral("Выходное:"), labelLeft, 58, 220);
    cbOutHead = MakeList(pHeads, "cbOutHead", editLeft, 54, editWidth);

    FFillHeight = 0;
    FRoadKind = 0;
    feDeepeningCoef->SetMaxDecLength(uint8_t(CulvertPrecisions().DistPrec));
    // The box starts unchecked and nobody has clicked it yet, so the handler is called by hand to
    // disable the edit and its default button.
    chDeepeningCoefClick();

    // QComboBox::activated and QCheckBox::clicked are emitted for the user's actions, not for
    // setCurrentIndex or setChecked. Code that changes these widgets therefore has to call the
    // handler itself, as SetBasisType and SetPitWidth do.
    connect(cbBasisType, &QComboBox::activated, this, [this] { cbBasisTypeChange(); });
    connect(chDeepeningCoef, &QCheckBox::clicked, this, [this] { chDeepeningCoefClick(); });
    feDeepeningCoef->OnExit = [this](QObject*) { feDeepeningCoefExit(); };
    // Enter does not move the focus out of the edit, so the exit handling is started here. The
    // value is read through CheckOnExit first, and the handler runs only when that returns true.
    connect(feDeepeningCoef, &QLineEdit::returnPressed, this, [this] {
        if (numberbox::CheckOnExit([this] { feDeepeningCoef->Value(); }))
            feDeepeningCoefExit();
    });
    connect(btnDefaultDeepeningCoef, &QToolButton::clicked, this, [this] { btnDefaultDeepeningCoefClick(); });
    ieHoleCount->OnExit = [this](QObject*) { ieHoleCountExit(); };
    connect(ieHoleCount, &QLineEdit::returnPressed, this, [this] {
        if (numberbox::CheckOnExit([this] { ieHoleCount->Value(); }))
            ieHoleCountExit();
    });
    connect(cbHoleHeight, &QComboBox::activated, this, [this] { cbHoleHeightChange(); });
    connect(cbInHead, &QComboBox::activated, this, [this] { cbInHeadChange(); });
    connect(cbOutHead, &QComboBox::activated, this, [this] { cbOutHeadChange(); });
    pages::WatchEntries(*this, EntryChecks(*this));
}

TFrameCulvertVariantHoleParams::~TFrameCulvertVariantHoleParams() = default;

bool TFrameCulvertVariantHoleParams::eventFilter(QObject* watched, QEvent* event) {
    // The check may show a message or move the focus, but it does not consume the event: the base
    // class filter decides that in the next statement.
    if (event->type() == QEvent::FocusIn)
        pages::RunEntryCheck(*this, watched, EntryChecks(*this));
    return TFrameCulvertVariantParams::eventFilter(watched, event);
}

// Asked when a head number is turned into its name. Without a construction the answer is false, so
// the construction has to be set before a head type is selected.
bool TFrameCulvertVariantHoleParams::Corrugated() const {
    return FConstruction && FConstruction->IsCorrugated();
}

// ------------------------------------------------------------------------------------------- values

int32_t TFrameCulvertVariantHoleParams::GetBasisType() {
    // The number is recovered from the entry's text and not from its index, because the entries
    // differ with the construction and the inputs.
    return cbBasisType->currentIndex() < 0 ? -1 : StrToBasisType(cbBasisType->currentText());
}

int32_t TFrameCulvertVariantHoleParams::GetHoleCount() {
    return ieHoleCount->Value();
}

double TFrameCulvertVariantHoleParams::GetHoleHeight() {
    // The size is parsed from the text FillHoleHeights wrote with FloatToStr. The 0 for no
    // selection is what FillHeadTypes and Validate test for.
    const QString text = cbHoleHeight->currentIndex() < 0 ? QString() : cbHoleHeight->currentText();
    return text.isEmpty() ? 0.0 : StrToFloat(text);
}

int32_t TFrameCulvertVariantHoleParams::GetInHeadType() {
    return cbInHead->currentIndex() < 0 ? -1 : StrToHeadType(cbInHead->currentText());
}

int32_t TFrameCulvertVariantHoleParams::GetOutHeadType() {
    return cbOutHead->currentIndex() < 0 ? -1 : StrToHeadType(cbOutHead->currentText());
}

double TFrameCulvertVariantHoleParams::GetDeepeningCoef() {
    return chDeepeningCoef->isChecked() ? feDeepeningCoef->Value() : 0.0;
}

// ------------------------------------------------------------------------------------------- lists

void TFrameCulvertVariantHoleParams::FillBasisTypes() {
    // The entries stay as they are in this case; SetConstruction clears the list itself when the
    // construction is taken away.
    if (!FConstruction)
        return;
    QStringList entries;
    for (const QString& text :
         FConstruction->GetBasisTypes(FFlowRegime, FRoadKind, FFillHeight, FCulvertKind != 0))
        entries << text;
    // The callback is the handler a user's choice runs too, so the sizes and the owner can follow
    // the refilled list.
    pages::Refill(cbBasisType, entries, [this] { cbBasisTypeChange(); });
}

void TFrameCulvertVariantHoleParams::FillHoleHeights() {
    QStringList entries;
    // A size query needs a construction, a chosen foundation and a fill height above 0. If one of
    // them is absent, the list is refilled with no entries instead of being left alone, so sizes
    // computed for earlier inputs are not offered any more.
    if (FConstruction && cbBasisType->currentIndex() >= 0 && FFillHeight > 0) {
        for (double size : FConstruction->GetHoleHeights(GetHoleCount(), FFlowRegime, FDischarge, FFillHeight,
                                                         GetBasisType(), FRoadKind, FCulvertKind != 0))
            entries << FloatToStr(size);
    }
    pages::Refill(cbHoleHeight, entries, [this] { cbHoleHeightChange(); });
}

// Fills both head lists, the last link of the chain. The construction is asked only with a size
// and a count above 0; until then both lists keep their entries and selection.
void TFrameCulvertVariantHoleParams::FillHeadTypes() {
    if (!FConstruction)
        return;
    const double size = GetHoleHeight();
    if (size <= 0)
        return;
    const int32_t count = GetHoleCount();
    if (count <= 0)
        return;
    const bool kind = FCulvertKind != 0;
    QStringList inlet, outlet;
    // The two queries differ only in the flag after the soil type: true asks for the inlet's
    // heads, false for the outlet's.
    for (const QString& text :
         FConstruction->GetHeadTypes(count, FFlowRegime, size, FDischarge, FSoilType, true, FRoadKind, kind))
        inlet << text;
    for (const QString& text :
         FConstruction->GetHeadTypes(count, FFlowRegime, size, FDischarge, FSoilType, false, FRoadKind, kind))
        outlet << text;
    // The choices are remembered as text because clear() drops the selection and the same head may
    // stand at another index in the new list.
    const QString previousIn = cbInHead->currentIndex() >= 0 ? cbInHead->currentText() : QString();
    const QString previousOut = cbOutHead->currentIndex() >= 0 ? cbOutHead->currentText() : QString();
    cbInHead->clear();
    cbInHead->addItems(inlet);
    cbOutHead->clear();
    cbOutHead->addItems(outlet);
    // With a single outlet entry there is nothing to choose at that end, so it is selected and the
    // inlet takes its first entry. Both handlers are called by hand because setCurrentIndex does
    // not emit activated. LoadFromVariant selects the stored heads after this step, so they
    // replace this preselection.
    if (cbOutHead->count() == 1) {
        cbInHead->setCurrentIndex(cbInHead->count() > 0 ? 0 : -1);
        cbOutHead->setCurrentIndex(0);
        cbInHeadChange();
        cbOutHeadChange();
    } else {
        // findText returns -1 for a head that is not offered any more, which leaves that end
        // without a selection. No change event is fired in this branch.
        cbInHead->setCurrentIndex(previousIn.isEmpty() ? -1
                                                       : cbInHead->findText(previousIn, Qt::MatchExactly));
        cbOutHead->setCurrentIndex(
            previousOut.isEmpty() ? -1 : cbOutHead->findText(previousOut, Qt::MatchExactly));
    }
}

void TFrameCulvertVariantHoleParams::UpdateHoleCountLimit() {
    if (!FConstruction)
        return;
    const int32_t maxCount = FConstruction->GetMaxHoleCount();
    // The count is lowered before the maximum is set, so the edit does not hold a value above its
    // own limit: with a count of 4 and a new limit of 3 it first becomes 3.
    if (ieHoleCount->Value() > maxCount)
        ieHoleCount->SetValue(maxCount);
    ieHoleCount->SetMaxValue(maxCount);
    lHoleCount->setText(QStringLiteral("Количество отверстий, до %1:").arg(maxCount));
}

// ------------------------------------------------------------------------------------------ setters

void TFrameCulvertVariantHoleParams::SetHoleCount(int32_t value) {
    ieHoleCount->SetValue(value);
    ieHoleCountExit();
}

void TFrameCulvertVariantHoleParams::SetHoleHeight(double value) {
    // The value is formatted with the same FloatToStr as the entries, so equal sizes give equal
    // text. A size that is not offered gives index -1, and FillHeadTypes then returns early
    // because the size reads as 0.
    cbHoleHeight->setCurrentIndex(cbHoleHeight->findText(FloatToStr(value), Qt::MatchExactly));
    cbHoleHeightChange();
}

void TFrameCulvertVariantHoleParams::SetBasisType(int32_t value) {
    const QString text = BasisTypeToStr(value);
    cbBasisType->setCurrentIndex(text.isEmpty() ? -1 : cbBasisType->findText(text, Qt::MatchExactly));
    cbBasisTypeChange();
    // The handler above has already refilled the sizes, but with the old count. The limit may
    // lower that count, and the size query takes it as an argument, so the sizes are filled again
    // after this step.
    UpdateHoleCountLimit();
    FillHoleHeights();
    FillHeadTypes();
}

void TFrameCulvertVariantHoleParams::SetFillHeight(double value) {
    // The fill height is an argument of the foundation and size queries but not of the head query.
    // The foundations go first because the size query reads the chosen one.
    FFillHeight = value;
    FillBasisTypes();
    FillHoleHeights();
}

void TFrameCulvertVariantHoleParams::SetHeadType(QComboBox* list, int32_t value) {
    if (value < 0) {
        list->setCurrentIndex(-1);
        return;
    }
    // Selects by name, and an unknown or absent name clears the selection. No head change event is
    // fired, unlike after a user's choice.
    const QString text = HeadTypeToStr(value, Corrugated());
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly));
}

void TFrameCulvertVariantHoleParams::SetInHeadType(int32_t value) {
    SetHeadType(cbInHead, value);
}

void TFrameCulvertVariantHoleParams::SetOutHeadType(int32_t value) {
    SetHeadType(cbOutHead, value);
}

void TFrameCulvertVariantHoleParams::SetCulvertKind(uint8_t value) {
    FCulvertKind = value;
    FillHoleHeights();
    FillHeadTypes();
}

void TFrameCulvertVariantHoleParams::SetRoadKind(uint8_t value) {
    FRoadKind = value;
    // The order follows the dependencies: the size query reads the foundation and the count, and
    // the head query reads the count and the size. Filling a list earlier would use a choice that
    // is about to change.
    FillBasisTypes();
    UpdateHoleCountLimit();
    FillHoleHeights();
    FillHeadTypes();
}

// ------------------------------------------------------------------------------------------- inputs

void TFrameCulvertVariantHoleParams::SetDefaultDeepeningCoef(double value) {
    // The host pushes its inputs repeatedly, and an unchanged default must not overwrite a pit
    // width the user has entered. A changed one becomes the page's value at once: 1.5 goes into
    // the edit and checks the box, 0 clears the box.
    if (value == FDefaultDeepeningCoef)
        return;
    TFrameCulvertVariantParams::SetDefaultDeepeningCoef(value);
    SetPitWidth(value);
}

void TFrameCulvertVariantHoleParams::SetPitWidth(double value) {
    if (value > 0) {
        feDeepeningCoef->SetValue(value);
        chDeepeningCoef->setChecked(true);
    } else {
        // The edit keeps its number, so it is there again when the user checks the box later.
        chDeepeningCoef->setChecked(false);
    }
    chDeepeningCoefClick();
}

void TFrameCulvertVariantHoleParams::SetDischarge(double value) {
    TFrameCulvertVariantParams::SetDischarge(value);
    FillHoleHeights();
}

void TFrameCulvertVariantHoleParams::SetSoilType(int32_t value) {
    TFrameCulvertVariantParams::SetSoilType(value);
    FillHeadTypes();
}

void TFrameCulvertVariantHoleParams::SetFlowRegime(int32_t value) {
    TFrameCulvertVariantParams::SetFlowRegime(value);
    FillBasisTypes();
    FillHoleHeights();
}

void TFrameCulvertVariantHoleParams::SetConstruction(TCulvertConstruction* value) {
    // The base class goes first because the Fill methods below read FConstruction.
    TFrameCulvertVariantParams::SetConstruction(value);
    if (value) {
        FillBasisTypes();
        FillHoleHeights();
        UpdateHoleCountLimit();
    } else {
        // Cleared directly, since FillBasisTypes does nothing without a construction.
        cbBasisType->clear();
        cbHoleHeight->clear();
        ieHoleCount->SetMaxValue(1);
    }
}

// ------------------------------------------------------------------------------------------ handlers

void TFrameCulvertVariantHoleParams::cbBasisTypeChange() {
    FillHoleHeights();
    Fire(OnBasisTypeChange);
}

void TFrameCulvertVariantHoleParams::chDeepeningCoefClick() {
    const bool checked = chDeepeningCoef->isChecked();
    feDeepeningCoef->setEnabled(checked);
    btnDefaultDeepeningCoef->setEnabled(checked);
    pages::SetEditBackground(feDeepeningCoef, checked);
}

void TFrameCulvertVariantHoleParams::feDeepeningCoefExit() {
    // Bold marks a pit width that differs from the default at the distance precision, the same
    // number of decimals the edit accepts. An unchecked box counts as 0 in this comparison.
    pages::SetBold(feDeepeningCoef, pages::DiffersAtPrecision(GetDeepeningCoef(), FDefaultDeepeningCoef,
                                                              CulvertPrecisions().DistPrec));
}

void TFrameCulvertVariantHoleParams::btnDefaultDeepeningCoefClick() {
    // A default below the edit's minimum leaves the edit as it is.
    feDeepeningCoef->SetValue(FDefaultDeepeningCoef);
    feDeepeningCoefExit();
}

void TFrameCulvertVariantHoleParams::ieHoleCountEnter() {
    // A count can be entered as soon as a foundation is chosen, even when no size fits it, so the
    // message is limited to the case where both are absent.
    if (cbHoleHeight->count() == 0 && cbBasisType->currentIndex() < 0)
        Inform(pagesmsg::SetBasisBeforeSize(), this);
}

void TFrameCulvertVariantHoleParams::ieHoleCountExit() {
    // Without a foundation no size can be listed, so there is nothing to refresh and the owner is
    // not told about the count.
    if (!FConstruction || cbBasisType->currentIndex() < 0)
        return;
    FillHoleHeights();
    // The refill above may have dropped the chosen size. The heads are recomputed only for a size
    // that is still selected and a count that is not blank.
    if (cbHoleHeight->currentIndex() >= 0 && !ieHoleCount->Text().isEmpty())
        FillHeadTypes();
    Fire(OnHoleCountChange);
}

void TFrameCulvertVariantHoleParams::cbHoleHeightEnter() {
    if (cbHoleHeight->count() != 0)
        return;
    if (!FConstruction) {
        Inform(pagesmsg::SetTypeBeforeSize(), this);
    } else if (cbBasisType->currentIndex() >= 0) {
        // The foundation is known and still no size fits, so the count is the input on this page
        // to try next, and the focus goes there.
        Inform(pagesmsg::NoSizeFound(), this);
        ieHoleCount->setFocus();
    } else {
        Inform(pagesmsg::SetBasisBeforeSize(), this);
    }
}

void TFrameCulvertVariantHoleParams::cbHoleHeightChange() {
    FillHeadTypes();
    Fire(OnHoleSizeChange);
}

void TFrameCulvertVariantHoleParams::cbInHeadEnter() {
    HeadEnter(cbInHead);
}

void TFrameCulvertVariantHoleParams::cbInHeadChange() {
    Fire(OnInHeadChange);
}

void TFrameCulvertVariantHoleParams::cbOutHeadEnter() {
    HeadEnter(cbOutHead);
}

void TFrameCulvertVariantHoleParams::HeadEnter(QComboBox* list) {
    if (list->count() != 0)
        return;
    if (cbBasisType->currentIndex() < 0) {
        Inform(pagesmsg::SetBasisBeforeHead(), this);
    } else if (cbHoleHeight->currentIndex() < 0) {
        Inform(pagesmsg::SetSizeBeforeHead(), this);
        // Moving the focus to the size list triggers that list's own entry check, which explains
        // why it is empty if it has no entries.
        cbHoleHeight->setFocus();
    }
}

void TFrameCulvertVariantHoleParams::cbOutHeadChange() {
    Fire(OnOutHeadChange);
}

// ------------------------------------------------------------------------------------------ variant

void TFrameCulvertVariantHoleParams::Validate(QString& message) {
    // Only the first gap is reported, in the order in which the choices can be made: a head cannot
    // be picked before a size, nor a size before a foundation. An empty message means the page is
    // complete.
    message.clear();
    if (cbBasisType->currentIndex() < 0)
        message = pagesmsg::BadBasisType();
    else if (GetHoleHeight() == 0)
        message = pagesmsg::BadHoleSize();
    else if (cbInHead->currentIndex() < 0 || cbOutHead->currentIndex() < 0)
        message = pagesmsg::BadHeadType();
}

void TFrameCulvertVariantHoleParams::LoadFromVariant(TQfcObject* object) {
    TCulvertVariant& v = VariantOf(object);
    FillBasisTypes();
    // A number outside 0 to 5 leaves the foundation unselected, and Validate then reports it.
    if (v.BasisType() >= 0 && v.BasisType() <= 5)
        SetBasisType(v.BasisType());
    else
        cbBasisType->setCurrentIndex(-1);
    SetPitWidth(v.PitWidth());
    // A stored width of 0.001 or less counts as no widened pit. SetPitWidth checks the box for any
    // value above 0, so 0.0005 is checked there and unchecked here; the handler then has to run
    // again to update the edit.
    chDeepeningCoef->setChecked(v.PitWidth() > 0.001);
    chDeepeningCoefClick();
    UpdateHoleCountLimit();
    SetHoleCount(v.HoleCount());
    // Needed when no foundation was selected: SetHoleCount then returns before touching the sizes,
    // and this call empties their list.
    FillHoleHeights();
    SetHoleHeight(v.HoleHeight());
    FillHeadTypes();
    SetInHeadType(v.InletHeadType());
    SetOutHeadType(v.OutletHeadType());
}

void TFrameCulvertVariantHoleParams::SaveToVariant(TQfcObject* object) {
    TCulvertVariant& v = VariantOf(object);
    // Choices that were not made are stored as they are read: -1 for a foundation or head, 0 for a
    // size or an unchecked pit. LoadFromVariant turns these values back into empty selections.
    pages::StoreChanged(v, GetBasisType(), &TCulvertVariant::BasisType, &TCulvertVariant::SetBasisType);
    pages::StoreChanged(v, GetDeepeningCoef(), &TCulvertVariant::PitWidth, &TCulvertVariant::SetPitWidth);
    pages::StoreChanged(v, GetHoleHeight(), &TCulvertVariant::HoleHeight, &TCulvertVariant::SetHoleHeight);
    pages::StoreChanged(v, GetHoleCount(), &TCulvertVariant::HoleCount, &TCulvertVariant::SetHoleCount);
    pages::StoreChanged(v, GetInHeadType(), &TCulvertVariant::InletHeadType,
                        &TCulvertVariant::SetInletHeadType);
    pages::StoreChanged(v, GetOutHeadType(), &TCulvertVariant::OutletHeadType,
                        &TCulvertVariant::SetOutletHeadType);
}
