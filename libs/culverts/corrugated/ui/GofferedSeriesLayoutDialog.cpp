/*
 * Asks the user for the sheet layout of series 187 and 114 pipes and supplies the main page of
 * each. ChooseSheetLayout picks the frame by the question's kind, runs it in a modal dialog and
 * copies the frame's state into the answer. The install function ties one chooser and one page
 * factory to each construction GUID. Series 114 differs by its profile list and by a main page
 * whose road kind stays locked.
 */
#include "culverts/corrugated/ui/GofferedSeriesLayoutDialog.h"

#include "controls/MessageBoxes.h"
#include "culverts/corrugated/GofferedRoundCulvertGuids.h"
#include "culverts/corrugated/ui/CulvertsGofferedRoundCulvertSeriesApportionedFrames.h"
#include "culverts/corrugated/ui/FrameGofferedCulvertVariantMainParams.h"
#include "culverts/pages/ApportionedFrame.h"
#include "qap/ui/QfcDlgSimple.h"

#include <QComboBox>
#include <QFrame>
#include <memory>

namespace {

// The series-114 main page: the road, fixed ("Автомобильная"), whatever the flow regime.
class TFrameGoffered114VariantMainParams : public TFrameCustomGofferedCulvertVariantMainParams {
public:
    using TFrameCustomGofferedCulvertVariantMainParams::TFrameCustomGofferedCulvertVariantMainParams;
    // The flag is set before the base call, so a regime change made from within it would already
    // find the road kind fixed.
    void FixRoadKind(int32_t kind) override {
        FFixed = true;
        TFrameCustomGofferedCulvertVariantMainParams::FixRoadKind(kind);
    }
    void SetFlowRegime(int32_t value) override {
        // The base call may enable the list for free-surface flow, so the lock has to come after
        // it.
        TFrameCustomGofferedCulvertVariantMainParams::SetFlowRegime(value);
        if (FFixed)
            cbRoadKind->setEnabled(false);
    }

private:
    bool FFixed = false;
};

} // namespace

std::optional<TGofferedSheetLayout>
TGofferedSeriesLayoutDialogChooser::ChooseSheetLayout(const TCulvertLayoutQuestion& question,
                                                      const TGofferedSheetLayoutOffer& offer) {
    if (question.Kind != gofferedlayout::SheetLength187 && question.Kind != gofferedlayout::SheetLength114)
        return std::nullopt;
    // The dialog owns the frame; both go when the dialog goes, whatever the way out.
    auto dialog = std::make_unique<TSimpleDlg>(nullptr);
    dialog->setWindowTitle(QStringLiteral("Раскладка трубы"));
    // Both pointers refer to one frame for series 114; frame114 stays null for series 187 and so
    // also marks whether there is a profile list.
    TGofferedRoundCulvert187ApportionedFrame* frame = nullptr;
    TGofferedRoundCulvert114ApportionedFrame* frame114 = nullptr;
    if (question.Kind == gofferedlayout::SheetLength114) {
        frame = frame114 = new TGofferedRoundCulvert114ApportionedFrame(dialog.get());
        // Emptied first so that item indexes match positions in offer.Profiles, which both the
        // preselection and the returned ProfileIndex rely on.
        frame114->cbGoffer->clear();
        frame114->cbGoffer->addItems(offer.Profiles);
        frame114->cbGoffer->setCurrentIndex(offer.ProfileIndex);
    } else {
        frame = new TGofferedRoundCulvert187ApportionedFrame(dialog.get());
    }
    if (!pages::RunLayoutDialog(*dialog, frame, OnDialogCreated))
        return std::nullopt;
    TGofferedSheetLayout choice;
    // The frame is read while the dialog still lives, as it is destroyed with it on return.
    choice.Option = frame->GetCheckedTag();
    choice.SheetLength = frame->GetSheetLength();
    choice.CutLastLink = frame->GetCutLastLink();
    // Series 187 offers no profiles, so its answer carries -1.
    choice.ProfileIndex = frame114 ? frame114->cbGoffer->currentIndex() : -1;
    return choice;
}

void InstallGofferedSeriesCulvertDialogs() {
    // Static because the registry is given its address, which must stay valid after this function
    // returns.
    static TGofferedSeriesLayoutDialogChooser chooser;
    SetCulvertLayoutChooser(gofferedguids::GofferedRoundCulvertConstruction187, &chooser);
    SetCulvertLayoutChooser(gofferedguids::GofferedRoundCulvertConstruction114, &chooser);
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction187,
                             [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 // Only page 0, the main one, is the series' own; other indexes
                                 // give null.
                                 if (index == 0)
                                     return std::make_unique<TFrameCustomGofferedCulvertVariantMainParams>();
                                 return nullptr;
                             });
    SetCulvertOwnParamsPages(gofferedguids::GofferedRoundCulvertConstruction114,
                             [](int32_t index) -> std::unique_ptr<ICulvertParamsPage> {
                                 if (index == 0)
                                     return std::make_unique<TFrameGoffered114VariantMainParams>();
                                 return nullptr;
                             });
}
