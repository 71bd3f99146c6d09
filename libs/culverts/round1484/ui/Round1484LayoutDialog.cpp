#include "culverts/round1484/ui/Round1484LayoutDialog.h"

#include "controls/AlignLayout.h"
#include "controls/MessageBoxes.h"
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
    // The frame's designed size, read before the layout stretches it over the dialog.
    const QSize frameSize = frame->size();
    dialog->AlignLayout()->AddControl(frame, alClient);
    dialog->setFixedSize(frameSize.width(), frameSize.height() + dialog->BottomPanel()->height() +
                                                dialog->bvBottomLine()->height());
    if (OnDialogCreated)
        OnDialogCreated(*dialog);
    if (dialog->exec() != mrOk)
        return std::nullopt;
    return frame->GetCheckedTag();
}

void InstallRound1484LayoutChooser() {
    static TRound1484LayoutDialogChooser chooser;
    SetCulvertLayoutChooser(round1484layout::Family, &chooser);
}
