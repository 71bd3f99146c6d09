/*
 * Asks the user which section lengths a round pipe may use. Each call builds a new dialog, runs it
 * and copies the three ticks out while the frame still exists.
 */
#include "culverts/round/ui/RoundCulvertLayoutDialog.h"

#include "controls/MessageBoxes.h"
#include "culverts/pages/ApportionedFrame.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round/ui/CulvertsRoundCulvertApportionedFrame.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QCheckBox>
#include <QFrame>
#include <memory>

std::optional<TRoundSectionChoice> TRoundCulvertLayoutDialogChooser::ChooseSectionLengths() {
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(roundmsg::LayoutDialogCaption());
    auto* frame = new TFrameRoundCulvertApportioned(dialog.get());
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    return TRoundSectionChoice{frame->chSection3->isChecked(), frame->chSection401->isChecked(),
                               frame->chSection501->isChecked()};
}

void InstallRoundCulvertLayoutChooser() {
    // Static, because the registration takes its address and it must outlive this call.
    static TRoundCulvertLayoutDialogChooser chooser;
    SetCulvertLayoutChooser(roundlayout::Family, &chooser);
}
