/*
 * Wraps the option frame in a modal dialog and turns the outcome into the checked tag or an empty
 * optional.
 */
#include "culverts/round1484/ui/Round1484LayoutDialog.h"

#include "controls/MessageBoxes.h"
#include "culverts/pages/ApportionedFrame.h"
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round1484/ui/CulvertsRoundCulvert1484ApportionedFrame.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QFrame>
#include <memory>

std::optional<int32_t> TRound1484LayoutDialogChooser::ChooseSectionLengths() {
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(roundmsg::LayoutDialogCaption());
    auto* frame = new TFrameRoundCulvert1484Apportioned(dialog.get());
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    // Read while the dialog, and with it the frame, still exists.
    return frame->GetCheckedTag();
}

void InstallRound1484LayoutChooser() {
    // Static because the registry keeps being handed this one address; a second call registers the
    // same object again.
    static TRound1484LayoutDialogChooser chooser;
    SetCulvertLayoutChooser(round1484layout::Family, &chooser);
}
