// The interactive choice of the section lengths a round pipe is laid out with. The variant asks the
// installed chooser; the user interface (culverts_round_ui) installs one that shows the layout dialog,
// tests install their own. Without a chooser the question is answered as cancelled.
#pragma once

#include <cstdint>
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
    // The layout option of a pipe without foundation (0 only 2 m links, 1 only 3 m links, 2 optimal; -1
    // when nothing was picked) when the user confirmed, nothing when the choice was cancelled. With
    // OneMetreLinks the first choice offers 1 m links in place of 2 m ones. A chooser that has no such
    // question answers it as cancelled.
    virtual std::optional<int32_t> ChooseUnfoundationLayout(bool oneMetreLinks) {
        (void)oneMetreLinks;
        return std::nullopt;
    }
};

// The installed chooser (null when none), and the installation, which returns the one before.
IRoundCulvertLayoutChooser* RoundCulvertLayoutChooser();
IRoundCulvertLayoutChooser* SetRoundCulvertLayoutChooser(IRoundCulvertLayoutChooser* chooser);
