/*
 * Runs the choice of a box culvert's holes as a chain, in which the width, height and head lists
 * are filled from the construction by what was chosen before them. A change of discharge, flow
 * regime or another input goes back to FillHoleWidths; a width change then refills the heights and
 * after them the heads. The lists hold numbers as text, and GetHoleWidth turns the selected entry
 * back into a number, with 0 for no selection. LoadFromVariant has to follow the same chain,
 * because a value can be selected only once its list is filled.
 */
#include "culverts/box/ui/CulvertsCustomBoxCulvertVariantFrameHoleParams.h"

#include "controls/QVclFloatEdit.h"
#include "controls/QVclIntEdit.h"
#include "culverts/box/CulvertsCustomBoxCulvertConstruction.h"
#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/pages/PagesSupport.h"
#include "qfc/SysUtils.h"

#include <QCheckBox>
#include <QEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

TFrameCustomBoxCulvertVariantHoleParams::TFrameCustomBoxCulvertVariantHoleParams(QWidget* parent)
    : TFrameCulvertVariantHoleParams(parent) {
    setObjectName(QStringLiteral("FrameCustomBoxCulvertVariantHoleParams"));
    // The holes panel grows a row: the width before the height.
    auto* pHoles = ClientPanel()->findChild<QWidget*>(QStringLiteral("pHoles"));
    auto* pHeads = ClientPanel()->findChild<QWidget*>(QStringLiteral("pHeads"));
    // The panels must stay flush: the holes panel ends at 84 + 109 = 193, where the heads panel
    // starts and takes the rest of the page.
    pHoles->setGeometry(0, 84, PageWidth, 109);
    pHeads->setGeometry(0, 193, PageWidth, PageHeight - 193);
    const QString widthHint = QStringLiteral("Введите ширину отверстия");
    const QString heightHint = QStringLiteral("Введите высоту отверстия");
    // The inherited label is found by its exact caption, so a change of that text in the common
    // page would leave it unconverted here.
    for (QLabel* label : pHoles->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Диаметр, м:")) {
            label->setText(QStringLiteral("Высота, м:"));
            label->setToolTip(heightHint);
            label->setGeometry(342 + 16, 63, 200, 16);
        }
    lHoleWidth = pages::MakeLabel(pHoles, QStringLiteral("Ширина, м:"), 16, 63, 200);
    lHoleWidth->setObjectName(QStringLiteral("lHoleWidth"));
    lHoleWidth->setToolTip(widthHint);
    cbHoleWidth = new QComboBox(pHoles);
    cbHoleWidth->setObjectName(QStringLiteral("cbHoleWidth"));
    cbHoleWidth->setToolTip(widthHint);
    cbHoleWidth->setGeometry(16, 80, 318, 22);
    cbHoleHeight->setToolTip(heightHint);
    cbHoleHeight->setGeometry(342 + 16, 80, 318, 22);
    connect(cbHoleWidth, &QComboBox::activated, this, [this] { cbHoleWidthChange(); });
    // A foundation type chosen by the user refills the widths (after the inherited handling).
    connect(cbBasisType, &QComboBox::activated, this, [this] {
        FillHoleWidths();
        FillHoleHeights();
    });
    // Assigning OnExit replaces whatever handler the count field had, so leaving the field runs
    // the box handling, which refills widths and not heights directly.
    ieHoleCount->OnExit = [this](QObject*) { BoxHoleCountExit(); };
    // The focus walks the holes row as it reads: the count, the width, then the height.
    QWidget::setTabOrder(ieHoleCount, cbHoleWidth);
    QWidget::setTabOrder(cbHoleWidth, cbHoleHeight);
    cbHoleWidth->installEventFilter(this);
}

// For the two size lists the call goes past TFrameCulvertVariantHoleParams to
// TFrameCulvertVariantParams, so the common hole page does not handle the same focus event a
// second time. Other events take the normal inherited path.
bool TFrameCustomBoxCulvertVariantHoleParams::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        if (watched == cbHoleWidth) {
            cbHoleWidthEnter();
            return TFrameCulvertVariantParams::eventFilter(watched, event);
        }
        if (watched == cbHoleHeight) {
            BoxHoleHeightEnter();
            return TFrameCulvertVariantParams::eventFilter(watched, event);
        }
    }
    return TFrameCulvertVariantHoleParams::eventFilter(watched, event);
}

void TFrameCustomBoxCulvertVariantHoleParams::cbHoleWidthEnter() {
    // No width means no height either: the common page's refusal of an empty size list.
    if (cbHoleWidth->count() == 0)
        cbHoleHeightEnter();
}

void TFrameCustomBoxCulvertVariantHoleParams::BoxHoleHeightEnter() {
    if (cbHoleHeight->count() != 0)
        return;
    // The gentle redirect needs widths to choose from. If the width list is empty too, or a width
    // is chosen but has no heights, the common refusal below applies.
    if (FConstruction && cbBasisType->currentIndex() >= 0 && cbHoleWidth->count() > 0 &&
        cbHoleWidth->currentIndex() < 0) {
        cbHoleWidth->setFocus();
        return;
    }
    cbHoleHeightEnter();
}

TCustomBoxCulvertConstruction* TFrameCustomBoxCulvertVariantHoleParams::BoxConstruction() const {
    return dynamic_cast<TCustomBoxCulvertConstruction*>(FConstruction);
}

double TFrameCustomBoxCulvertVariantHoleParams::GetHoleWidth() {
    // The index is checked first so that an entry which is not selected can never be read as the
    // width.
    const QString text = cbHoleWidth->currentIndex() < 0 ? QString() : cbHoleWidth->currentText();
    return text.isEmpty() ? 0.0 : StrToFloat(text);
}

void TFrameCustomBoxCulvertVariantHoleParams::FillHoleWidths() {
    QStringList entries;
    TCustomBoxCulvertConstruction* box = BoxConstruction();
    // When a condition fails the list is still refilled, with no entries, so widths computed for
    // earlier inputs do not remain on offer.
    if (box && cbBasisType->currentIndex() >= 0 && FFillHeight > 0 && FDischarge > 0)
        for (double width : box->GetHoleWidths(GetHoleCount(), FFlowRegime, FDischarge, FFillHeight,
                                               GetBasisType(), FRoadKind, FCulvertKind))
            entries << FloatToStr(width);
    pages::Refill(cbHoleWidth, entries, [this] { cbHoleWidthChange(); });
}

void TFrameCustomBoxCulvertVariantHoleParams::FillHoleHeights() {
    QStringList entries;
    TCustomBoxCulvertConstruction* box = BoxConstruction();
    const double width = GetHoleWidth();
    // A width of 0 means none is selected; the height list is then emptied by the same refill.
    if (box && cbBasisType->currentIndex() >= 0 && FFillHeight > 0 && width > 0)
        for (double height :
             box->GetHoleHeightsForWidth(GetHoleCount(), FFlowRegime, width, FDischarge, FFillHeight, GetBasisType()))
            entries << FloatToStr(height);
    pages::Refill(cbHoleHeight, entries, [this] { cbHoleHeightChange(); });
}

void TFrameCustomBoxCulvertVariantHoleParams::FillHeadTypes() {
    TCustomBoxCulvertConstruction* box = BoxConstruction();
    const double width = GetHoleWidth();
    const double height = GetHoleHeight();
    const int32_t count = GetHoleCount();
    // Unlike the size lists, the head lists keep their entries when an input is absent, because
    // the return comes before both refills. The negated comparisons also reject NaN.
    if (!box || !(width > 0) || !(height > 0) || count <= 0)
        return;
    // Both lists use the same hole data and differ only in the inlet flag, so the lambda keeps the
    // two queries alike.
    auto heads = [&](bool inlet) {
        QStringList entries;
        for (const QString& text : box->GetHeadTypesForHole(count, FFlowRegime, width, height, FDischarge,
                                                            FSoilType, inlet, FRoadKind, FCulvertKind))
            entries << text;
        return entries;
    };
    pages::Refill(cbInHead, heads(true), [this] { cbInHeadChange(); });
    pages::Refill(cbOutHead, heads(false), [this] { cbOutHeadChange(); });
}

void TFrameCustomBoxCulvertVariantHoleParams::FillBasisTypes() {
    TFrameCulvertVariantHoleParams::FillBasisTypes();
    FillHoleWidths();
}

void TFrameCustomBoxCulvertVariantHoleParams::SelectHoleWidth(double value) {
    // The value is matched as text, in the same FloatToStr form that FillHoleWidths used for the
    // entries. An absent width gives -1 from findText, which clears the selection; GetHoleWidth
    // then returns 0 and the heights are emptied.
    cbHoleWidth->setCurrentIndex(cbHoleWidth->findText(FloatToStr(value), Qt::MatchExactly));
    // setCurrentIndex does not emit activated, so the change handling has to be called by hand.
    cbHoleWidthChange();
}

void TFrameCustomBoxCulvertVariantHoleParams::cbHoleWidthChange() {
    if (OnHoleWidthChange)
        OnHoleWidthChange(this);
    // Heights come before heads because FillHeadTypes reads the selected height; in the other
    // order it would work with the height chosen for the previous width.
    FillHoleHeights();
    FillHeadTypes();
}

void TFrameCustomBoxCulvertVariantHoleParams::BoxHoleCountExit() {
    if (!FConstruction || cbBasisType->currentIndex() < 0)
        return;
    // The widths depend on the count, so they are refilled before the heads are considered and
    // before listeners hear of the new count.
    FillHoleWidths();
    if (cbHoleHeight->currentIndex() >= 0 && !ieHoleCount->Text().isEmpty())
        FillHeadTypes();
    if (OnHoleCountChange)
        OnHoleCountChange(this);
}

void TFrameCustomBoxCulvertVariantHoleParams::SetHoleCount(int32_t value) {
    ieHoleCount->SetValue(value);
    BoxHoleCountExit();
}

void TFrameCustomBoxCulvertVariantHoleParams::SetBasisType(int32_t value) {
    TFrameCulvertVariantHoleParams::SetBasisType(value);
    FillHoleWidths();
}

void TFrameCustomBoxCulvertVariantHoleParams::SetDischarge(double value) {
    TFrameCulvertVariantHoleParams::SetDischarge(value);
    FillHoleWidths();
}

void TFrameCustomBoxCulvertVariantHoleParams::SetFlowRegime(int32_t value) {
    TFrameCulvertVariantHoleParams::SetFlowRegime(value);
    FillHoleWidths();
}

void TFrameCustomBoxCulvertVariantHoleParams::SetRoadKind(uint8_t value) {
    TFrameCulvertVariantHoleParams::SetRoadKind(value);
    FillHoleWidths();
}

void TFrameCustomBoxCulvertVariantHoleParams::SetFillHeight(double value) {
    // Only the field is set, without an inherited call; the refill then reads it, and a fill of 0
    // or less empties the width list.
    FFillHeight = value;
    FillHoleWidths();
}

void TFrameCustomBoxCulvertVariantHoleParams::SetCulvertKind(uint8_t value) {
    TFrameCulvertVariantHoleParams::SetCulvertKind(value);
    // A virtual call, which refills the foundation types and then the widths, as both may depend
    // on the culvert kind.
    FillBasisTypes();
}

void TFrameCustomBoxCulvertVariantHoleParams::SaveToVariant(TQfcObject* object) {
    TFrameCulvertVariantHoleParams::SaveToVariant(object);
    if (auto* box = dynamic_cast<TCustomBoxCulvertVariant*>(object))
        if (GetHoleWidth() != box->GetHoleWidth())
            box->SetHoleWidth(GetHoleWidth());
}

void TFrameCustomBoxCulvertVariantHoleParams::LoadFromVariant(TQfcObject* object) {
    auto* v = dynamic_cast<TCustomBoxCulvertVariant*>(object);
    if (!v)
        return;
    // The two thresholds differ: a pit width of 0.0005 is put into the field but leaves the box
    // unchecked, while 0.5 does both. At 0 the field keeps its former value.
    if (v->PitWidth() > 0)
        feDeepeningCoef->SetValue(v->PitWidth());
    chDeepeningCoef->setChecked(v->PitWidth() > 0.001);
    chDeepeningCoefClick();
    // From here each step fills a list or sets a value that the next one needs: foundation, count,
    // width, height, heads. The fill height and the discharge are not read from the variant here,
    // and unless both are already above 0 the width list stays empty and the saved width cannot be
    // selected.
    FillBasisTypes();
    SetBasisType(v->BasisType());
    UpdateHoleCountLimit();
    SetHoleCount(v->HoleCount());
    FillHoleWidths();
    SelectHoleWidth(v->GetHoleWidth());
    FillHoleHeights();
    SetHoleHeight(v->HoleHeight());
    // Refilled once more now that the saved height is set, so that the two head types below are
    // looked up in lists made for this exact hole.
    FillHeadTypes();
    SetInHeadType(v->InletHeadType());
    SetOutHeadType(v->OutletHeadType());
}
