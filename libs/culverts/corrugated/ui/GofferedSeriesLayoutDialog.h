// The layout dialog "Раскладка трубы" of the corrugated pipes of series 187 and 114: a TSimpleDlg holding
// the series' sheet-length frame, sized to it, which answers the sheet-length question with the frame's
// choice. It is registered for both series' construction classes, ahead of the family's own chooser.
#pragma once

#include "culverts/corrugated/GofferedSheetLayout.h"

#include <functional>

class TSimpleDlg;

class TGofferedSeriesLayoutDialogChooser : public TGofferedSheetLayoutChooser {
public:
    // OK answers the checked tag, the typed length, the cut flag and the profile's item index (the
    // profiles of Offer in the series-114 frame's list, its index selected); any other close a cancel.
    // Other questions are answered as cancelled.
    std::optional<TGofferedSheetLayout> ChooseSheetLayout(const TCulvertLayoutQuestion& question,
                                                          const TGofferedSheetLayoutOffer& offer) override;
    // Called with the dialog once it is made and sized, before it runs (tests drive it from here).
    std::function<void(TSimpleDlg& dialog)> OnDialogCreated;
};

// Registers the dialog for both series and their main pages (the application calls it at start).
void InstallGofferedSeriesCulvertDialogs();
