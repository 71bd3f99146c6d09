/*
 * Answers a layout question by setting up the frame from the question's flags, running the dialog
 * and packing the section choice with the layout type. One shared chooser is registered for the
 * steep family.
 */
#include "culverts/steep/ui/SteepCulvertLayoutDialog.h"

#include "culverts/pages/ApportionedFrame.h"
#include "culverts/steep/CulvertsDeclivityRoundCulvertVariant.h"
#include "culverts/steep/SteepCulvertMessages.h"
#include "culverts/steep/ui/FrameDeclivityRoundCulvertApportioned.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QComboBox>
#include <QFrame>
#include <memory>

std::optional<int32_t>
TSteepCulvertLayoutDialogChooser::ChooseLayout(const TCulvertLayoutQuestion& question) {
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(steepmsg::LayoutDialogCaption());
    auto* frame = new TFrameDeclivityRoundCulvertApportioned(dialog.get());
    // The two flags are independent: the list can be locked and still contain the inclined entry.
    frame->cbApportionType->setEnabled((question.Argument & steeplayout::TypeChoosable) != 0);
    if ((question.Argument & steeplayout::InclinedOffered) == 0)
        frame->cbApportionType->removeItem(frame->cbApportionType->findText(steepmsg::Inclined()));
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    const int32_t choice = frame->GetApportionedVariant();
    if (choice < 0)
        return std::nullopt;
    return steeplayout::PackAnswer(choice, frame->GetApportionType());
}

namespace {

// The static object outlives each registration, so the registered pointer stays valid, and its
// address lets the uninstall recognise it.
TSteepCulvertLayoutDialogChooser& Chooser() {
    static TSteepCulvertLayoutDialogChooser chooser;
    return chooser;
}

} // namespace

void InstallSteepCulvertLayoutChooser() {
    SetCulvertLayoutChooser(steeplayout::Family, &Chooser());
}

void UninstallSteepCulvertLayoutChooser() {
    // Clears the entry only while this chooser is the one found, so another chooser registered
    // since then stays in place.
    if (FindCulvertLayoutChooser(QUuid(), steeplayout::Family) == &Chooser())
        SetCulvertLayoutChooser(steeplayout::Family, nullptr);
}
