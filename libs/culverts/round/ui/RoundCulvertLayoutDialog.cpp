#include "culverts/round/ui/RoundCulvertLayoutDialog.h"

#include "controls/AlignLayout.h"
#include "controls/MessageBoxes.h"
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
    if (!Run(*dialog, frame))
        return std::nullopt;
    return TRoundSectionChoice{frame->chSection3->isChecked(), frame->chSection401->isChecked(),
                               frame->chSection501->isChecked()};
}

bool TRoundCulvertLayoutDialogChooser::Run(TSimpleDlg& dialog, QWidget* frame) {
    // The frame's designed size, read before the layout stretches it over the dialog.
    const QSize frameSize = frame->size();
    dialog.AlignLayout()->AddControl(frame, alClient);
    dialog.setFixedSize(frameSize.width(), frameSize.height() + dialog.BottomPanel()->height() +
                                               dialog.bvBottomLine()->height());
    if (OnDialogCreated)
        OnDialogCreated(dialog);
    return dialog.exec() == mrOk;
}

void InstallRoundCulvertLayoutChooser() {
    static TRoundCulvertLayoutDialogChooser chooser;
    SetCulvertLayoutChooser(roundlayout::Family, &chooser);
}
