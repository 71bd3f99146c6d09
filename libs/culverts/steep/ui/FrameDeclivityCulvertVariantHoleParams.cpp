/*
 * Builds the page on which a steep culvert's chute, dampener and outlet head are chosen, and moves
 * those choices to and from the variant. The offered values come from the construction and form
 * two chains: pipe size, chute type and chute width lead to the wall heights and the length limit,
 * while pipe size and dampener type lead to the outlet heads. The Fill methods refill one list
 * each from the selections before it, so a caller has to run them in chain order. Setters, user
 * handlers and LoadFromVariant all share these methods. Focus handlers prompt for whatever must be
 * entered first, and Validate names the first bad value.
 */
#include "culverts/steep/ui/FrameDeclivityCulvertVariantHoleParams.h"

#include "controls/MessageBoxes.h"
#include "controls/NumberBoxSupport.h"
#include "controls/QVclFloatEdit.h"
#include "controls/QvclDividerLabel.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/PagesSupport.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertConstruction.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertLib.h"
#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <array>
#include <cmath>
#include <limits>

namespace {

// In per mille, as the caption of the gradient edit says, so 400 is a drop of 0.4 m per metre. The
// edit's upper limit and the check in Validate share this constant and so cannot drift apart.
constexpr double MaxChuteGradient = 400;

using pages::Inform;
using pages::MakeList;

// The error box, used by the chute height and length prompts; the other entry prompts go through
// Inform.
void Complain(const QString& text, QWidget* parent) {
    MessageDlg(text, TMsgDlgType::mtError, mbOK, parent);
}

// The refill rule of this page: the text selected before is kept where it is still offered, a single
// entry is selected; no change handling runs.
void Refill(QComboBox* list, const QStringList& entries) {
    // The null last argument stands for the absent change handling: a caller must itself refresh
    // whatever depends on the list, even when the refill has altered the selection.
    pages::Refill(list, entries, nullptr);
}

// Gives null for a null pointer as well as for a construction of another class. SetConstruction
// refuses other classes, which is what lets the Fill methods use the result without testing it
// once FConstruction is known to be set.
TCustomDeclivityCulvertConstruction* Declivity(TCulvertConstruction* construction) {
    return dynamic_cast<TCustomDeclivityCulvertConstruction*>(construction);
}

// Entering a control runs its order-of-entry check.
std::array<pages::TEntryCheck<TFrameDeclivityCulvertVariantHoleParams>, 6>
EntryChecks(TFrameDeclivityCulvertVariantHoleParams& f) {
    using F = TFrameDeclivityCulvertVariantHoleParams;
    // The table reads the control pointers from the frame, so it can be built only after the
    // constructor has created them. The array size is part of the return type and has to grow with
    // a new entry.
    return {{{f.cbChuteType, &F::cbChuteTypeEnter},
             {f.cbChuteWidth, &F::cbChuteWidthEnter},
             {f.feChuteLength, &F::feChuteLengthEnter},
             {f.cbChuteHeight, &F::cbChuteHeightEnter},
             {f.cbDampenerType, &F::cbDampenerTypeEnter},
             {f.cbOutHead, &F::cbOutHeadEnter}}};
}

} // namespace

// Creates the controls in code, with Qt parents owning them, then sets the number limits, and
// connects the handlers last. Rows are 28 pixels apart (lists at 22, 50, 78 and so on), with each
// label 4 pixels below the top of its control.
TFrameDeclivityCulvertVariantHoleParams::TFrameDeclivityCulvertVariantHoleParams(QWidget* parent)
    : TFrameCulvertVariantParams(parent) {
    setObjectName(QStringLiteral("FrameDeclivityCulvertVariantHoleParams"));
    setWindowTitle(QStringLiteral("Быстротоки и гасители"));
    const TCulvertPrecisions& prec = CulvertPrecisions();
    const int border = 8, labelLeft = 8, labelWidth = 220, editLeft = 232, editWidth = 300;

    pHoleHeads = new QWidget(ClientPanel());
    pHoleHeads->setObjectName(QStringLiteral("pHoleHeads"));
    pHoleHeads->setGeometry(border, border, PageWidth - 2 * border, PageHeight - 2 * border);
    const int width = PageWidth - 2 * border;

    pInHeadParams = new QWidget(pHoleHeads);
    pInHeadParams->setObjectName(QStringLiteral("pInHeadParams"));
    pInHeadParams->setGeometry(0, 0, width, 166);
    dlInHead = new TDividerLabel(pInHeadParams);
    dlInHead->setObjectName(QStringLiteral("dlInHead"));
    dlInHead->SetCaption(QStringLiteral("Вход"));
    dlInHead->setGeometry(0, 0, width, 16);
    auto label = [&](QWidget* parent, const char* name, const QString& text, int top) {
        QLabel* l = pages::MakeLabel(parent, text, labelLeft, top, labelWidth);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    lChute = label(pInHeadParams, "lChute", QStringLiteral("Тип:"), 26);
    lChute->setToolTip(QStringLiteral("Введите тип быстротока"));
    cbChuteType = MakeList(pInHeadParams, "cbChuteType", editLeft, 22, editWidth);
    cbChuteType->setToolTip(QStringLiteral("Введите тип входного оголовка"));
    lChuteWidth = label(pInHeadParams, "lChuteWidth", QStringLiteral("Ширина:"), 54);
    cbChuteWidth = MakeList(pInHeadParams, "cbChuteWidth", editLeft, 50, 120);
    cbChuteWidth->setToolTip(QStringLiteral("Введите ширину водотока"));
    lChuteGradient = label(pInHeadParams, "lChuteGradient", QStringLiteral("Уклон, ‰:"), 82);
    feChuteGradient = new TQVclFloatEdit(pInHeadParams);
    feChuteGradient->setObjectName(QStringLiteral("feChuteGradient"));
    feChuteGradient->SetAlignment(taRightJustify);
    feChuteGradient->setGeometry(editLeft, 78, 120, 21);
    lChuteLength = label(pInHeadParams, "lChuteLength", QStringLiteral("Длина, м:"), 110);
    feChuteLength = new TQVclFloatEdit(pInHeadParams);
    feChuteLength->setObjectName(QStringLiteral("feChuteLength"));
    feChuteLength->SetAlignment(taRightJustify);
    feChuteLength->setGeometry(editLeft, 106, 120, 21);
    lChuteHeight = label(pInHeadParams, "lChuteHeight", QStringLiteral("Высота стенки, м:"), 138);
    cbChuteHeight = MakeList(pInHeadParams, "cbChuteHeight", editLeft, 134, 120);

    pOutHeadParams = new QWidget(pHoleHeads);
    pOutHeadParams->setObjectName(QStringLiteral("pOutHeadParams"));
    pOutHeadParams->setGeometry(0, 170, width, 90);
    dlOutHead = new TDividerLabel(pOutHeadParams);
    dlOutHead->setObjectName(QStringLiteral("dlOutHead"));
    dlOutHead->SetCaption(QStringLiteral("Выход"));
    dlOutHead->setGeometry(0, 0, width, 16);
    Label2 = label(pOutHeadParams, "Label2", QStringLiteral("Тип гасителя:"), 26);
    cbDampenerType = MakeList(pOutHeadParams, "cbDampenerType", editLeft, 22, editWidth);
    lOutHead = label(pOutHeadParams, "lOutHead", QStringLiteral("Тип выходного оголовка:"), 54);
    cbOutHead = MakeList(pOutHeadParams, "cbOutHead", editLeft, 50, editWidth);
    cbOutHead->setToolTip(QStringLiteral("Введите тип выходного оголовка"));

    feChuteGradient->SetMaxDecLength(uint8_t(prec.GradePrec));
    feChuteGradient->SetMaxValue(MaxChuteGradient);
    feChuteLength->SetMaxDecLength(uint8_t(prec.ElevPrec));

    // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex. Refills
    // and Select therefore never reach these handlers, and loading a variant does not set off a
    // cascade of its own. The wall height and outlet head lists have no handler because no other
    // list is computed from them.
    connect(cbChuteType, &QComboBox::activated, this, [this] { cbChuteTypeChange(); });
    connect(cbChuteWidth, &QComboBox::activated, this, [this] { cbChuteWidthChange(); });
    connect(cbDampenerType, &QComboBox::activated, this, [this] { cbDampenerTypeChange(); });
    // The gradient feeds the wall heights and the length limit, so both are refreshed on leaving
    // the edit.
    feChuteGradient->OnExit = [this](QObject*) { feChuteGradientExit(); };
    // Return does not move the focus, so the same refresh is run here, but only once CheckOnExit
    // has accepted the reading of the value.
    connect(feChuteGradient, &QLineEdit::returnPressed, this, [this] {
        if (numberbox::CheckOnExit([this] { feChuteGradient->Value(); }))
            feChuteGradientExit();
    });
    pages::WatchEntries(*this, EntryChecks(*this));
}

TFrameDeclivityCulvertVariantHoleParams::~TFrameDeclivityCulvertVariantHoleParams() = default;

// Only the arrival of focus triggers a prompt. The event is still handed to the base class, so the
// control receives its focus as usual.
bool TFrameDeclivityCulvertVariantHoleParams::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn)
        pages::RunEntryCheck(*this, watched, EntryChecks(*this));
    return TFrameCulvertVariantParams::eventFilter(watched, event);
}

// The construction's lists are asked for by pipe size, and 0 means that no size is chosen. Where
// this is false the callers return at once, leaving the entries already in their lists untouched.
bool TFrameDeclivityCulvertVariantHoleParams::CanFill() const {
    return FConstruction && FHoleHeight > 0;
}

// A text that is not among the entries gives -1 from findText, which clears the selection just as
// an empty text does. The list must therefore be refilled before this call.
void TFrameDeclivityCulvertVariantHoleParams::Select(QComboBox* list, const QString& text) {
    list->setCurrentIndex(text.isEmpty() ? -1 : list->findText(text, Qt::MatchExactly));
}

// ------------------------------------------------------------------------------------------- values

int32_t TFrameDeclivityCulvertVariantHoleParams::GetChuteType() {
    return StrToChuteType(cbChuteType->currentIndex() < 0 ? QString() : cbChuteType->currentText());
}

int32_t TFrameDeclivityCulvertVariantHoleParams::GetDampenerType() {
    return StrToDampenerType(cbDampenerType->currentIndex() < 0 ? QString() : cbDampenerType->currentText());
}

// Yields -1 when nothing is selected, the same mark that LoadFromVariant recognises as no outlet
// head (any negative value).
int32_t TFrameDeclivityCulvertVariantHoleParams::GetOutHeadType() {
    return cbOutHead->currentIndex() < 0 ? -1 : StrToHeadType(cbOutHead->currentText());
}

// The entries were written with FloatToStr, so StrToFloat reads them back. No selection gives 0,
// which FillChuteHeights and Validate both treat as a missing width.
double TFrameDeclivityCulvertVariantHoleParams::GetChuteWidth() {
    return cbChuteWidth->currentIndex() < 0 ? 0.0 : StrToFloat(cbChuteWidth->currentText());
}

double TFrameDeclivityCulvertVariantHoleParams::GetChuteHeight() {
    return cbChuteHeight->currentIndex() < 0 ? 0.0 : StrToFloat(cbChuteHeight->currentText());
}

// An empty edit counts as 0 and its value is not read. Validate accepts that 0 as a valid
// gradient.
double TFrameDeclivityCulvertVariantHoleParams::GetChuteGradient() {
    return feChuteGradient->Text().isEmpty() ? 0.0 : feChuteGradient->Value();
}

double TFrameDeclivityCulvertVariantHoleParams::GetChuteLength() {
    return feChuteLength->Text().isEmpty() ? 0.0 : feChuteLength->Value();
}

// ------------------------------------------------------------------------------------------ refills

void TFrameDeclivityCulvertVariantHoleParams::FillChuteTypes() {
    if (!CanFill())
        return;
    TCulvertDeclivityChutes types;
    Declivity(FConstruction)->GetChuteTypes(types, FHoleHeight);
    Refill(cbChuteType, QStringList(types.begin(), types.end()));
    FillChuteHeights();
    UpdateChuteLengthLimit();
}

// Needs a chute type as well as a pipe size, since the offered widths are asked for per type. The
// numbers become text through FloatToStr, and LoadFromVariant must format the stored width the
// same way for the exact match in Select to find it.
void TFrameDeclivityCulvertVariantHoleParams::FillChuteWidths() {
    if (!CanFill() || cbChuteType->currentIndex() < 0)
        return;
    TCulvertDeclivityChuteWidths widths;
    Declivity(FConstruction)->GetChuteWidths(GetChuteType(), widths, FHoleHeight);
    QStringList entries;
    for (double width : widths)
        entries << FloatToStr(width);
    Refill(cbChuteWidth, entries);
}

void TFrameDeclivityCulvertVariantHoleParams::FillDampenerTypes() {
    if (!CanFill())
        return;
    TCulvertDeclivityDampeners types;
    Declivity(FConstruction)->GetDampenerTypes(types, FHoleHeight);
    Refill(cbDampenerType, QStringList(types.begin(), types.end()));
}

// The outlet heads depend on the chosen dampener, the flow regime and the discharge, so this runs
// after FillDampenerTypes and only with a dampener selected.
void TFrameDeclivityCulvertVariantHoleParams::FillOutHeadTypes() {
    if (!CanFill() || cbDampenerType->currentIndex() < 0)
        return;
    THeadTypes types;
    Declivity(FConstruction)
        ->GetOutletHeadTypes(FFlowRegime, GetDampenerType(), FHoleHeight, FDischarge, types);
    Refill(cbOutHead, QStringList(types.begin(), types.end()));
}

// Wall heights are asked for by type, pipe size, width, discharge and gradient. Width is the last
// link of the chain before them, hence the test that it is above 0; an empty gradient simply goes
// in as 0.
void TFrameDeclivityCulvertVariantHoleParams::FillChuteHeights() {
    if (!FConstruction || cbChuteType->currentIndex() < 0 || !(GetChuteWidth() > 0))
        return;
    TCulvertDeclivityChuteHeights heights;
    Declivity(FConstruction)
        ->GetChuteHeights(GetChuteType(), heights, FHoleHeight, GetChuteWidth(), FDischarge,
                          GetChuteGradient());
    QStringList entries;
    for (double height : heights)
        entries << FloatToStr(height);
    Refill(cbChuteHeight, entries);
}

// Asks the construction for the longest chute allowed by the present type, size, width, discharge
// and gradient, then applies it to the edit and its caption together. A width not yet chosen goes
// in as 0.
void TFrameDeclivityCulvertVariantHoleParams::UpdateChuteLengthLimit() {
    if (!CanFill() || cbChuteType->currentIndex() < 0)
        return;
    const double limit =
        Declivity(FConstruction)
            ->GetMaxChuteLength(GetChuteType(), FHoleHeight, GetChuteWidth(), FDischarge, GetChuteGradient());
    feChuteLength->SetMaxValue(limit);
    // NoLengthLimit is a marker rather than a length to show, so the caption then leaves out the
    // figure; otherwise the user sees the limit, for instance 12.5 as the "up to" value in metres.
    if (limit != TCustomDeclivityCulvertConstruction::NoLengthLimit)
        lChuteLength->setText(Format(steepmsg::ChuteLengthUpTo(), {limit}));
    else
        lChuteLength->setText(steepmsg::ChuteLength());
}

// ------------------------------------------------------------------------------------------- inputs

void TFrameDeclivityCulvertVariantHoleParams::SetBasisType(int32_t value) {
    FBasisType = value;
    FillChuteTypes();
    FillChuteWidths();
    // Repeated although FillChuteTypes has done it, because FillChuteWidths may have changed the
    // selected width on which the limit and the heights depend.
    UpdateChuteLengthLimit();
    FillChuteHeights();
    FillDampenerTypes();
    FillOutHeadTypes();
}

void TFrameDeclivityCulvertVariantHoleParams::SetFillHeight(double value) {
    FFillHeight = value;
    FillChuteTypes();
    FillDampenerTypes();
}

// The size is stored first because CanFill and the queries read it. Widths then come before the
// limit and the heights, and dampeners before outlet heads, so that each query sees the selections
// already brought up to date.
void TFrameDeclivityCulvertVariantHoleParams::SetHoleHeight(double value) {
    FHoleHeight = value;
    FillChuteTypes();
    FillDampenerTypes();
    FillChuteWidths();
    UpdateChuteLengthLimit();
    FillChuteHeights();
    FillOutHeadTypes();
}

// The base class takes the value first, so the widths and outlet heads are asked for after it has
// been handled.
void TFrameDeclivityCulvertVariantHoleParams::SetSoilType(int32_t value) {
    TFrameCulvertVariantParams::SetSoilType(value);
    FillChuteWidths();
    FillOutHeadTypes();
}

void TFrameDeclivityCulvertVariantHoleParams::SetConstruction(TCulvertConstruction* value) {
    // Tested before the base class is called, so a construction of the wrong class throws and
    // leaves the page with the one it had. Null is allowed and detaches the page.
    if (value && !Declivity(value))
        throw Exception(culvertsmsg::BadObject());
    TFrameCulvertVariantParams::SetConstruction(value);
    if (value) {
        FillChuteTypes();
        FillDampenerTypes();
    } else {
        cbChuteType->clear();
        cbDampenerType->clear();
        cbChuteWidth->clear();
        cbOutHead->clear();
    }
}

// ------------------------------------------------------------------------------------------ handlers

void TFrameDeclivityCulvertVariantHoleParams::cbChuteTypeChange() {
    // The widths must come first: if the new type offers a single width, Refill selects it, and
    // the limit and heights below are then computed for that width instead of the old one.
    FillChuteWidths();
    UpdateChuteLengthLimit();
    FillChuteHeights();
}

void TFrameDeclivityCulvertVariantHoleParams::cbChuteWidthChange() {
    UpdateChuteLengthLimit();
    FillChuteHeights();
}

void TFrameDeclivityCulvertVariantHoleParams::feChuteGradientExit() {
    UpdateChuteLengthLimit();
    FillChuteHeights();
}

void TFrameDeclivityCulvertVariantHoleParams::cbDampenerTypeChange() {
    FillOutHeadTypes();
}

void TFrameDeclivityCulvertVariantHoleParams::cbChuteTypeEnter() {
    AskFirst(cbChuteType, steepmsg::BasisBeforeChuteType(), steepmsg::SizeBeforeChuteType());
}

// Differs from AskFirst in having a third prerequisite, the chute type. That prompt is given only
// once a pipe size exists, because without a size the type list cannot be filled and sending the
// user there would not help; with size 0 the size prompt appears instead.
void TFrameDeclivityCulvertVariantHoleParams::cbChuteWidthEnter() {
    if (cbChuteWidth->count() != 0)
        return;
    if (FBasisType == -1) {
        Inform(steepmsg::BasisBeforeChuteWidth(), this);
    } else if (FHoleHeight != 0 && cbChuteType->currentIndex() < 0) {
        Inform(steepmsg::ChuteTypeBeforeChuteWidth(), this);
        cbChuteType->setFocus();
    } else if (FHoleHeight == 0) {
        Inform(steepmsg::SizeBeforeChuteWidth(), this);
    }
}

void TFrameDeclivityCulvertVariantHoleParams::cbOutHeadEnter() {
    AskFirst(cbOutHead, steepmsg::BasisBeforeOutHead(), steepmsg::SizeBeforeOutHead());
}

void TFrameDeclivityCulvertVariantHoleParams::cbDampenerTypeEnter() {
    AskFirst(cbDampenerType, steepmsg::BasisBeforeDampener(), steepmsg::SizeBeforeDampener());
}

// An empty list is the sign that something earlier is missing, so a filled one passes silently.
// The foundation type is asked for before the size, and only one prompt is shown per entry. If
// both are given and the list is still empty, nothing is said.
void TFrameDeclivityCulvertVariantHoleParams::AskFirst(QComboBox* list, const QString& basisFirst,
                                                       const QString& sizeFirst) {
    if (list->count() != 0)
        return;
    if (FBasisType == -1)
        Inform(basisFirst, this);
    else if (FHoleHeight == 0)
        Inform(sizeFirst, this);
}

void TFrameDeclivityCulvertVariantHoleParams::cbChuteHeightEnter() {
    if (cbChuteHeight->count() != 0)
        return;
    Complain(steepmsg::TypeBeforeChuteHeight(), this);
    cbChuteType->setFocus();
}

// An edit has no entries to count, so the selections it depends on are tested directly, type
// before width, as the length limit is computed from both. Focus goes back to the control that has
// to be filled first.
void TFrameDeclivityCulvertVariantHoleParams::feChuteLengthEnter() {
    if (cbChuteType->currentIndex() < 0) {
        Complain(steepmsg::TypeBeforeChuteLength(), this);
        cbChuteType->setFocus();
    } else if (cbChuteWidth->currentIndex() < 0) {
        Complain(steepmsg::WidthBeforeChuteLength(), this);
        cbChuteWidth->setFocus();
    }
}

// ------------------------------------------------------------------------------------------ variant

void TFrameDeclivityCulvertVariantHoleParams::LoadFromVariant(TQfcObject* object) {
    auto* v = dynamic_cast<TCustomDeclivityCulvertVariant*>(&VariantOf(object));
    if (!v)
        throw Exception(culvertsmsg::BadObject());
    // The lists follow the variant's own foundation type and pipe size: the main page loads the size
    // without passing it on, so a page made for a project just opened would otherwise offer nothing and
    // saving would clear the chute and dampener.
    FBasisType = v->BasisType();
    FHoleHeight = v->HoleHeight();
    FillChuteTypes();
    Select(cbChuteType, ChuteTypeToStr(v->ChuteType()));
    FillChuteWidths();
    Select(cbChuteWidth, FloatToStr(v->ChuteWidth()));
    feChuteGradient->SetValue(v->ChuteGradient());
    // Done before the length is set, so that the edit and caption already carry the limit for this
    // variant's type, width and gradient and not the one left from earlier input.
    UpdateChuteLengthLimit();
    feChuteLength->SetValue(v->ChuteLength());
    FillChuteHeights();
    Select(cbChuteHeight, FloatToStr(v->ChuteWallHeight()));
    FillDampenerTypes();
    Select(cbDampenerType, DampenerTypeToStr(v->DampenerType()));
    FillOutHeadTypes();
    // A negative type means no head was chosen and must not be turned into a name; the empty text
    // makes Select clear the list.
    Select(cbOutHead, v->OutletHeadType() < 0 ? QString() : HeadTypeToStr(v->OutletHeadType(), false));
}

// Calls a setter only where the value differs, so saving an unaltered page does not touch those
// properties. Lists without a selection are written as their "not chosen" values, such as 0 for
// the widths and heights and -1 for the outlet head.
void TFrameDeclivityCulvertVariantHoleParams::SaveToVariant(TQfcObject* object) {
    auto* v = dynamic_cast<TCustomDeclivityCulvertVariant*>(&VariantOf(object));
    if (!v)
        throw Exception(culvertsmsg::BadObject());
    const int32_t chuteType = GetChuteType();
    if (chuteType != v->ChuteType())
        v->SetChuteType(chuteType);
    const double width = GetChuteWidth();
    if (width != v->ChuteWidth())
        v->SetChuteWidth(width);
    const double gradient = GetChuteGradient();
    if (gradient != v->ChuteGradient())
        v->SetChuteGradient(gradient);
    const double height = GetChuteHeight();
    if (height != v->ChuteWallHeight())
        v->SetChuteWallHeight(height);
    const double length = GetChuteLength();
    if (length != v->ChuteLength())
        v->SetChuteLength(length);
    const int32_t dampener = GetDampenerType();
    if (dampener != v->DampenerType())
        v->SetDampenerType(dampener);
    const int32_t head = GetOutHeadType();
    if (head != v->OutletHeadType())
        v->SetOutletHeadType(head);
}

// Reports the first rule that fails and leaves the message empty when all of them hold. The two
// edits are read from their text, not through Value(), so unreadable input becomes a message here.
void TFrameDeclivityCulvertVariantHoleParams::Validate(QString& message) {
    message.clear();
    // A text its edit would refuse counts as a value that fails its rule.
    auto valueOf = [](TQVclFloatEdit* edit) {
        double value = 0;
        if (edit->Text().isEmpty())
            return 0.0;
        // NaN makes every comparison false, which is why the gradient and length rules below are
        // written as negated conditions. An unreadable gradient gives !(NaN >= 0 && ...), which is
        // true, and is reported; written as gradient < 0 || gradient > 400 it would pass. A
        // gradient of exactly 400 is accepted and 400.5 is not.
        return TryStrToFloat(edit->Text(), value) && std::isfinite(value)
                   ? value
                   : std::numeric_limits<double>::quiet_NaN();
    };
    const double gradient = valueOf(feChuteGradient);
    const double length = valueOf(feChuteLength);
    if (GetChuteType() <= 0)
        message = steepmsg::BadChuteType();
    else if (GetChuteWidth() < 0.001)
        message = steepmsg::BadChuteWidth();
    else if (cbOutHead->currentIndex() < 0)
        message = steepmsg::BadOutletHead();
    else if (!(gradient >= 0 && gradient <= MaxChuteGradient))
        message = steepmsg::BadChuteGradient();
    else if (!(length >= 0))
        message = steepmsg::BadChuteLength();
    else if (GetChuteHeight() <= 0)
        message = steepmsg::BadChuteHeight();
    else if (GetDampenerType() <= 0)
        message = steepmsg::BadDampenerType();
}
