#include "culverts/corrugated/ui/GofferedCulvertLayoutDialog.h"

#include "controls/MessageBoxes.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvert186.h"
#include "culverts/corrugated/CulvertsGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvert186ApportionedFrame.h"
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertApportionedFrame.h"
#include "culverts/pages/ApportionedFrame.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QFrame>
#include <memory>

namespace {

// Shows the dialog "Раскладка трубы" with a frame of type TFrame, sized to it; OK answers the frame's
// checked tag (-1 when none), any other close a cancel.
template <typename TFrame>
std::optional<int32_t> AskTag(const std::function<void(TSimpleDlg& dialog)>& created) {
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(QStringLiteral("Раскладка трубы"));
    auto* frame = new TFrame(dialog.get());
    if (!pages::RunLayoutDialog(*dialog, frame, created))
        return std::nullopt;
    return frame->GetCheckedTag();
}

} // namespace

std::optional<int32_t>
TGofferedCulvertLayoutDialogChooser::ChooseLayout(const TCulvertLayoutQuestion& question) {
    if (question.Kind == TGofferedRoundCulvertVariant::SheetWidthQuestion)
        return AskTag<TGofferedRoundCulvertApportionedFrame>(OnDialogCreated);
    if (question.Kind == TGofferedRoundCulvertVariant186::SheetsQuestion)
        return AskTag<TGofferedRoundCulvert186ApportionedFrame>(OnDialogCreated);
    return std::nullopt;
}

void InstallGofferedCulvertLayoutChooser() {
    static TGofferedCulvertLayoutDialogChooser chooser;
    SetCulvertLayoutChooser(TGofferedRoundCulvertVariant::LayoutFamily, &chooser);
}
