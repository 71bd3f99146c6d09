/*
 * Keeps the cushion edit in step with the album thickness of the pipe described on the page. Each
 * overridden setter lets the common page take its value first; RefreshAlbumCushion then reads
 * count, size, kind and construction back, asks the construction for the thickness and hands it to
 * SetAlbumCushion. FAlbumCushionThickness is the shared reference: SetAlbumCushion uses it to tell
 * an untouched edit from a typed one, fePlateOrielExit to choose the font, and the button copies
 * it back. Loading and saving exchange the edit's value with the variant after the common page's
 * part.
 */
#include "culverts/corrugated/ui/FrameGofferedRoundCulvertVariantHoleParams.h"

#include "controls/QVclFloatEdit.h"
#include "controls/QVclIntEdit.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/model/CulvertsPrecisions.h"
#include "culverts/pages/PagesSupport.h"
#include "qfc/Exception.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <cmath>

TFrameGofferedRoundCulvertVariantHoleParams::TFrameGofferedRoundCulvertVariantHoleParams(QWidget* parent)
    : TFrameCulvertVariantHoleParams(parent) {
    setObjectName(QStringLiteral("FrameGofferedRoundCulvertVariantHoleParams"));
    setWindowTitle(QStringLiteral("Отверстия, оголовки и гр/п подушка"));
    // The foundation list and the pit width have no handlers here; the cushion takes the pit width's row.
    QWidget* basis = cbBasisType->parentWidget();
    disconnect(cbBasisType, nullptr, this, nullptr);
    // The three widgets are hidden, not deleted: their geometry still places the new caption, edit
    // and button below.
    for (QWidget* w : {static_cast<QWidget*>(chDeepeningCoef), static_cast<QWidget*>(feDeepeningCoef),
                       static_cast<QWidget*>(btnDefaultDeepeningCoef)}) {
        disconnect(w, nullptr, this, nullptr);
        w->hide();
    }
    // OnExit is a callback member, not a signal, so disconnect does not clear it.
    feDeepeningCoef->OnExit = nullptr;
    const QRect row = chDeepeningCoef->geometry();
    lPlateOriel = pages::MakeLabel(basis, QStringLiteral("Толщина гравийно-песчаной подушки, м:"), row.left(),
                                   row.top() + 2, 270);
    lPlateOriel->setObjectName(QStringLiteral("lPlateOriel"));
    fePlateOriel = new TQVclFloatEdit(basis);
    fePlateOriel->setObjectName(QStringLiteral("fePlateOriel"));
    fePlateOriel->setToolTip(QStringLiteral("Введите толщину гравийно-песчаной подушки под среднюю часть трубы"));
    fePlateOriel->SetAlignment(taRightJustify);
    // The caption is longer than the pit width's: the edit and its button sit further right.
    constexpr int Shift = 44;
    fePlateOriel->setGeometry(feDeepeningCoef->geometry().translated(Shift, 0));
    fePlateOriel->SetMinValue(0.01);
    fePlateOriel->SetMaxValue(5.0);
    fePlateOriel->SetMaxDecLength(16);
    // The same number as the initial FAlbumCushionThickness, so the edit counts as untouched and
    // the first album value found replaces it.
    fePlateOriel->SetValue(0.01);
    const QRect button = btnDefaultDeepeningCoef->geometry();
    btnPlateOriel = pages::MakeDefaultButton(basis, "btnPlateOriel", button.left() + Shift, button.top());
    btnPlateOriel->setToolTip(QStringLiteral("Установить толщину гравийно-песчаной подушки как в типовом альбоме"));
    // Leaving the edit and pressing Enter both end in the same check, so the font is right
    // whichever way the user finishes typing.
    fePlateOriel->OnExit = [this](QObject*) { fePlateOrielExit(); };
    connect(fePlateOriel, &QLineEdit::returnPressed, this, [this] { fePlateOrielExit(); });
    connect(btnPlateOriel, &QToolButton::clicked, this, [this] { btnPlateOrielClick(); });
    // After the common page's handling of the user's count and size, the album value follows.
    auto countExit = ieHoleCount->OnExit;
    // OnExit holds one handler, so the common page's is copied and called first; without that call
    // the page would lose its own reaction to the count.
    ieHoleCount->OnExit = [this, countExit](QObject* sender) {
        if (countExit)
            countExit(sender);
        RefreshAlbumCushion();
    };
    // Qt runs slots in the order they were connected, so this one follows those the base
    // constructor connected to the signal.
    connect(cbHoleHeight, &QComboBox::activated, this, [this] { RefreshAlbumCushion(); });
}

double TFrameGofferedRoundCulvertVariantHoleParams::GetCushion() {
    return fePlateOriel->Value();
}

void TFrameGofferedRoundCulvertVariantHoleParams::SetCushion(double value) {
    fePlateOriel->SetValue(value);
}

void TFrameGofferedRoundCulvertVariantHoleParams::SetAlbumCushion(double value) {
    // Must run before FAlbumCushionThickness changes, as it asks whether the edit still shows the
    // former value. With album 0.01 and edit 0.01, a new 0.3 goes into both; with album 0.3 and
    // edit 0.5, a new 0.4 changes only the album value and 0.5 stays.
    if (std::fabs(fePlateOriel->Value() - FAlbumCushionThickness) < 0.001)
        fePlateOriel->SetValue(value);
    FAlbumCushionThickness = value;
}

void TFrameGofferedRoundCulvertVariantHoleParams::RefreshAlbumCushion() {
    const int32_t count = GetHoleCount();
    const double size = GetHoleHeight();
    // A page not yet filled in has no pipe to look up, so both values stay as they are.
    if (count > 0 && size > 0) {
        // A pipe the library has no head row of keeps the album value it had.
        try {
            // The two construction classes are tried in turn, and another construction changes
            // nothing. If the lookup throws, SetAlbumCushion is not reached, so the edit and the
            // album value stay a matching pair.
            if (auto* construction = dynamic_cast<TGofferedRoundCulvertConstruction*>(Construction()))
                SetAlbumCushion(construction->GetAlbumCushionThickness(count, CulvertKind() != 0, size));
            else if (auto* series = dynamic_cast<TGofferedRoundCulvertConstruction186*>(Construction()))
                SetAlbumCushion(series->GetAlbumCushionThickness(count, CulvertKind() != 0, size));
        } catch (const Exception&) {
        }
    }
    // Runs even when no album value was found, so the font always matches the current pair of
    // values.
    fePlateOrielExit();
}

void TFrameGofferedRoundCulvertVariantHoleParams::SetConstruction(TCulvertConstruction* value) {
    TFrameCulvertVariantHoleParams::SetConstruction(value);
    RefreshAlbumCushion();
}

void TFrameGofferedRoundCulvertVariantHoleParams::SetHoleCount(int32_t value) {
    TFrameCulvertVariantHoleParams::SetHoleCount(value);
    RefreshAlbumCushion();
}

void TFrameGofferedRoundCulvertVariantHoleParams::SetHoleHeight(double value) {
    TFrameCulvertVariantHoleParams::SetHoleHeight(value);
    RefreshAlbumCushion();
}

void TFrameGofferedRoundCulvertVariantHoleParams::SetCulvertKind(uint8_t value) {
    TFrameCulvertVariantHoleParams::SetCulvertKind(value);
    RefreshAlbumCushion();
}

void TFrameGofferedRoundCulvertVariantHoleParams::LoadFromVariant(TQfcObject* variant) {
    TFrameCulvertVariantHoleParams::LoadFromVariant(variant);
    // The variant's thickness is written after the common fields, so it wins over an album value
    // put in the edit while they were loaded. It may differ from the album's and is then shown
    // bold.
    if (auto* general = dynamic_cast<TGofferedRoundCulvertVariant*>(variant)) {
        fePlateOriel->SetValue(general->GetCushionThickness());
        fePlateOrielExit();
    } else if (auto* series = dynamic_cast<TGofferedRoundCulvertVariant186*>(variant)) {
        fePlateOriel->SetValue(series->GetCushionThickness());
        fePlateOrielExit();
    }
}

void TFrameGofferedRoundCulvertVariantHoleParams::SaveToVariant(TQfcObject* variant) {
    TFrameCulvertVariantHoleParams::SaveToVariant(variant);
    if (auto* general = dynamic_cast<TGofferedRoundCulvertVariant*>(variant))
        general->SetCushionThickness(GetCushion());
    else if (auto* series = dynamic_cast<TGofferedRoundCulvertVariant186*>(variant))
        series->SetCushionThickness(GetCushion());
}

void TFrameGofferedRoundCulvertVariantHoleParams::btnPlateOrielClick() {
    // The edit equals the album value again, so it also follows later album changes.
    fePlateOriel->SetValue(FAlbumCushionThickness);
    fePlateOrielExit();
}

void TFrameGofferedRoundCulvertVariantHoleParams::fePlateOrielExit() {
    QFont font = fePlateOriel->font();
    // The limit is just under one unit of the last digit: with GradePrec 3 it is 0.0009, so a
    // difference of 0.001 is bold and rounding noise is not.
    font.setBold(std::fabs(fePlateOriel->Value() - FAlbumCushionThickness) >
                 0.9 / std::pow(10.0, CulvertPrecisions().GradePrec));
    fePlateOriel->setFont(font);
}
