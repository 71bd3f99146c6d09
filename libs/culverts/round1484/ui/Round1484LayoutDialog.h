// The layout dialog "Раскладка трубы" of the round pipe of series 1484: a TSimpleDlg holding the option
// frame, sized to it, which answers the series' layout chooser.
#pragma once

#include "culverts/round1484/Round1484LayoutChooser.h"

#include <functional>

class TSimpleDlg;

class TRound1484LayoutDialogChooser : public TRound1484LayoutChooser {
public:
    // Shows the dialog modally; OK answers the checked option, any other close a cancel.
    std::optional<int32_t> ChooseSectionLengths() override;
    // Called with the dialog once it is made and sized, before it runs (tests drive it from here).
    std::function<void(TSimpleDlg& dialog)> OnDialogCreated;
};

// Registers one chooser of the dialog for the series' family key (the application calls it at start).
void InstallRound1484LayoutChooser();
