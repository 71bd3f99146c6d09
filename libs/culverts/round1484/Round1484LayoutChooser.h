// The layout question of the round pipes of series 1484 on the common layout chooser
// (culverts/model/CulvertsFamilyDialogs.h): the section lengths a pipe with a foundation is laid out with.
// The variant asks the chooser registered for its construction's class or for the family key "round1484";
// the user interface (culverts_round1484_ui) registers one that shows the layout dialog, tests register
// their own. Without a chooser the question is answered as cancelled.
#pragma once

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace round1484layout {
// The family's key.
inline const QString Family = QStringLiteral("round1484");
// The one question (TCulvertLayoutQuestion::Kind).
enum : int32_t { SectionLengths = 0 };
// The options the dialog answers: 2.01 m sections only, 3.02 m sections only, both.
enum : int32_t { OnlySections201 = 0, OnlySections302 = 1, Optimal = 2 };
} // namespace round1484layout

// A chooser of the series' question, answered through a typed operation.
class TRound1484LayoutChooser : public ICulvertLayoutChooser {
public:
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override {
        if (question.Kind != round1484layout::SectionLengths)
            return std::nullopt;
        return ChooseSectionLengths();
    }
    // The option the user confirmed (-1 when nothing was checked), nothing when the choice was cancelled.
    virtual std::optional<int32_t> ChooseSectionLengths() = 0;
};
