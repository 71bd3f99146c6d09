// The interactive choice of the section lengths a standard round pipe is laid out with. The variant asks
// the installed chooser; the user interface (culverts_round_ui) installs one that shows the layout
// dialog, tests install their own. Without a chooser the question is answered as cancelled.
#pragma once

#include <optional>

// The lengths the user ticked.
struct TRoundSectionChoice {
    bool Sections3 = false;
    bool Sections401 = false;
    bool Sections501 = false;
};

class IRoundCulvertLayoutChooser {
public:
    virtual ~IRoundCulvertLayoutChooser() = default;
    // The ticked lengths when the user confirmed, nothing when the choice was cancelled.
    virtual std::optional<TRoundSectionChoice> ChooseSectionLengths() = 0;
};

// The installed chooser (null when none), and the installation, which returns the one before.
IRoundCulvertLayoutChooser* RoundCulvertLayoutChooser();
IRoundCulvertLayoutChooser* SetRoundCulvertLayoutChooser(IRoundCulvertLayoutChooser* chooser);
