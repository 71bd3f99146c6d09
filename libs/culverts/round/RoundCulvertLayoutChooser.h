// The round pipes' layout questions on the common layout chooser (culverts/model/CulvertsFamilyDialogs.h):
// the section lengths a standard round pipe is laid out with and the layout option of the pipe without
// foundation. The variants ask the chooser registered for their construction's class or for the family
// key "round"; the user interface (culverts_round_ui) registers one that shows the layout dialog, tests
// register their own. Without a chooser the question is answered as cancelled.
#pragma once

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace roundlayout {
// The round family's key.
inline const QString Family = QStringLiteral("round");
// The questions (TCulvertLayoutQuestion::Kind).
enum : int32_t {
    SectionLengths = 0,     // the standard round pipe's section lengths
    UnfoundationLayout = 1, // the pipe without foundation's option; Argument 1 offers 1 m links first
};
} // namespace roundlayout

// The lengths the user ticked.
struct TRoundSectionChoice {
    bool Sections3 = false;
    bool Sections401 = false;
    bool Sections501 = false;
};

// The layout option of the standard round pipe for a choice: bit 0 3 m, bit 1 4.01 m, bit 2 5.01 m
// sections, less one (-1 when nothing is ticked).
inline int32_t RoundSectionOption(const TRoundSectionChoice& choice) {
    return -1 + (choice.Sections3 ? 1 : 0) + (choice.Sections401 ? 2 : 0) + (choice.Sections501 ? 4 : 0);
}

// A chooser of the round family's questions, answering each through a typed operation.
class TRoundCulvertLayoutChooser : public ICulvertLayoutChooser {
public:
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override;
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
