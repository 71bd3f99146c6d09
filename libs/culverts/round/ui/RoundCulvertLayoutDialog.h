// The layout dialog "Раскладка трубы" of the round pipes: a TSimpleDlg holding the frame of the pipe's
// choice, sized to it, which answers the round variants' layout chooser.
#pragma once

#include "culverts/round/RoundCulvertLayoutChooser.h"

#include <functional>

class TSimpleDlg;

class TRoundCulvertLayoutDialogChooser : public TRoundCulvertLayoutChooser {
public:
    // Shows the dialog modally; OK answers the ticked boxes, any other close a cancel.
    std::optional<TRoundSectionChoice> ChooseSectionLengths() override;
    // The dialog of the pipe without foundation, its first option reading "Только секциями 1 м" with
    // OneMetreLinks; OK answers the checked option.
    std::optional<int32_t> ChooseUnfoundationLayout(bool oneMetreLinks) override;
    // Called with the dialog once it is made and sized, before it runs (tests drive it from here).
    std::function<void(TSimpleDlg& dialog)> OnDialogCreated;
};

// Registers one chooser of the dialog for the round family (the application calls it at start).
void InstallRoundCulvertLayoutChooser();
