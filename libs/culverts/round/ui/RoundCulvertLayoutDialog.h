// The layout dialog "Раскладка трубы" of the standard round pipe: a TSimpleDlg holding the section-length
// frame, sized to it, which answers the round variants' layout chooser.
#pragma once

#include "culverts/round/RoundCulvertLayoutChooser.h"

#include <functional>

class TSimpleDlg;

class TRoundCulvertLayoutDialogChooser : public IRoundCulvertLayoutChooser {
public:
    // Shows the dialog modally; OK answers the ticked boxes, any other close a cancel.
    std::optional<TRoundSectionChoice> ChooseSectionLengths() override;
    // Called with the dialog once it is made and sized, before it runs (tests drive it from here).
    std::function<void(TSimpleDlg& dialog)> OnDialogCreated;
};

// Installs one chooser of the dialog for the process (the application calls it at start).
void InstallRoundCulvertLayoutChooser();
