// The layout dialog "Раскладка трубы" of the round pipe without foundation: a TSimpleDlg holding the
// option frame, sized to it.
#include "culverts/round/RoundCulvertMessages.h"
#include "culverts/round/ui/CulvertsUnfoundationRoundCulvertApportionedFrame.h"
#include "culverts/round/ui/RoundCulvertLayoutDialog.h"

#include "controls/MessageBoxes.h"
#include "culverts/pages/ApportionedFrame.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QFrame>
#include <QRadioButton>
#include <memory>

std::optional<int32_t> TRoundCulvertLayoutDialogChooser::ChooseUnfoundationLayout(bool oneMetreLinks) {
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(roundmsg::LayoutDialogCaption());
    auto* frame = new TFrameUnfoundationRoundCulvertApportioned(dialog.get());
    if (oneMetreLinks)
        frame->rbOnlySection2->setText(roundmsg::OnlySections1());
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    return frame->GetCheckedTag();
}
