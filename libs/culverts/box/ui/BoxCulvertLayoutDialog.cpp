/*
 * Asks for the section layout of a box culvert by building a new dialog around a radio-button
 * frame for each question. The dialog goes to pages::RunLayoutDialog together with the
 * OnDialogCreated hook, and the frame is read only when that call returns true; otherwise the
 * answer is nullopt, so a caller can tell a declined dialog from a chosen tag.
 */
#include "culverts/box/ui/BoxCulvertLayoutDialog.h"

#include "culverts/box/ui/CulvertsBoxCulvertApportionedFrame.h"
#include "culverts/pages/ApportionedFrame.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QFrame>
#include <QRadioButton>
#include <memory>

namespace {

QString Caption() {
    return QStringLiteral("Раскладка трубы");
}

} // namespace

std::optional<int32_t> TBoxCulvertLayoutDialogChooser::ChooseOrdinaryLayout(bool wide) {
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(Caption());
    auto* frame = new TFrameBoxCulvertApportioned(dialog.get());
    // The suffix is added to the caption set by the frame's constructor, giving "Только секциями
    // 3.02 (1+1+1)" when wide; the frame is new on each call, so suffixes cannot pile up.
    frame->rbOnlySection302->setText(frame->rbOnlySection302->text() +
                                     (wide ? QStringLiteral(" (1+1+1)") : QStringLiteral(" (1+2)")));
    frame->rbOnlySection403->setText(frame->rbOnlySection403->text() +
                                     (wide ? QStringLiteral(" (1+1+1+1)") : QStringLiteral(" (2+2)")));
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    return frame->GetApportionedVariant();
}

std::optional<int32_t> TBoxCulvertLayoutDialogChooser::ChoosePlainLayout() {
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(Caption());
    auto* frame = new TFrameBoxCulvertApportioned(dialog.get());
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    return frame->GetApportionedVariant();
}

std::optional<TBoxNorthernLayout> TBoxCulvertLayoutDialogChooser::ChooseNorthernLayout(bool twoMetreLinks) {
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(Caption());
    auto* frame = new TFrameBoxCulvert3Apportioned(dialog.get());
    // With the option disabled the frame's initial choice, rbLength1, stays checked, so
    // GetSegmentLength still answers 0 and not -1.
    frame->rbLength12->setEnabled(twoMetreLinks);
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    return TBoxNorthernLayout{frame->GetApportionedVariant(), frame->GetSegmentLength()};
}

void InstallBoxCulvertLayoutChooser() {
    // Static storage keeps the registered pointer valid after this function returns, and a
    // repeated call registers the same object.
    static TBoxCulvertLayoutDialogChooser chooser;
    SetCulvertLayoutChooser(boxlayout::Family, &chooser);
}
