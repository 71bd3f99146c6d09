/*
 * Maps an untyped question onto typed calls; a cancelled choice and an unknown kind both return
 * nullopt.
 */
#include "culverts/round/RoundCulvertLayoutChooser.h"

std::optional<int32_t> TRoundCulvertLayoutChooser::ChooseLayout(const TCulvertLayoutQuestion& question) {
    switch (question.Kind) {
    case roundlayout::SectionLengths:
        // Confirming with nothing ticked is still an answer, -1.
        if (const std::optional<TRoundSectionChoice> choice = ChooseSectionLengths())
            return RoundSectionOption(*choice);
        return std::nullopt;
    case roundlayout::UnfoundationLayout:
        return ChooseUnfoundationLayout(question.Argument != 0);
    default:
        return std::nullopt;
    }
}
