#include "culverts/corrugated/ui/GofferedCulvertLayoutDialog.h"

#include "controls/AlignLayout.h"
#include "controls/MessageBoxes.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertApportionedFrame.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QFrame>
#include <memory>

std::optional<int32_t> TGofferedCulvertLayoutDialogChooser::ChooseLayout(const TCulvertLayoutQuestion& question) {
    if (question.Kind != TGofferedRoundCulvertVariant::SheetWidthQuestion)
        return std::nullopt;
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(QStringLiteral("Раскладка трубы"));
    auto* frame = new TGofferedRoundCulvertApportionedFrame(dialog.get());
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

void InstallGofferedCulvertLayoutChooser() {
    static TGofferedCulvertLayoutDialogChooser chooser;
    SetCulvertLayoutChooser(TGofferedRoundCulvertVariant::LayoutFamily, &chooser);
}
