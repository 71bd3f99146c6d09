// The layout question of the corrugated pipes of series 187 and 114 on the common layout chooser
// (culverts/model/CulvertsFamilyDialogs.h): the sheet length of the links (a given length, optionally
// with the last link cut, or the optimal one) and, for series 114, the corrugation profile. Its answer
// holds more than one number, so the chooser registered for the construction's class (or the family
// "corrugated") answers it through a typed operation; a chooser without it answers as cancelled.
#pragma once

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <QStringList>
#include <cstdint>
#include <optional>

namespace gofferedlayout {
// The questions (TCulvertLayoutQuestion::Kind) of the two series; the general kind's sheet-width
// question is 0.
enum : int32_t {
    SheetLength187 = 1,
    SheetLength114 = 2,
};
// The layout options: links of the given sheet length, or the optimal length.
enum : int32_t {
    GivenLength = 0,
    OptimalLength = 1,
};
} // namespace gofferedlayout

// What the dialog offers besides the sheet length: the corrugation profiles (empty for series 187)
// and the one selected at first.
struct TGofferedSheetLayoutOffer {
    QStringList Profiles;
    int32_t ProfileIndex = -1;
};

// The user's choice: the checked option's tag (-1 when none), the sheet length (m), whether the last
// link is cut, and the selected profile's item index (-1 when none).
struct TGofferedSheetLayout {
    int32_t Option = -1;
    double SheetLength = 0;
    bool CutLastLink = false;
    int32_t ProfileIndex = -1;
};

class TGofferedSheetLayoutChooser : public ICulvertLayoutChooser {
public:
    // The option of ChooseSheetLayout with nothing offered.
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override {
        const std::optional<TGofferedSheetLayout> choice = ChooseSheetLayout(question, {});
        return choice ? std::optional<int32_t>(choice->Option) : std::nullopt;
    }
    // The choice when the user confirmed, nothing when the dialog was cancelled or the question is not
    // one of the two series.
    virtual std::optional<TGofferedSheetLayout> ChooseSheetLayout(const TCulvertLayoutQuestion& question,
                                                                  const TGofferedSheetLayoutOffer& offer) = 0;
};

// Asks the chooser found for the question (culverts/model/CulvertsFamilyDialogs.h); nothing, as a cancel,
// when there is none or it does not answer sheet lengths.
inline std::optional<TGofferedSheetLayout> AskGofferedSheetLayout(const TCulvertLayoutQuestion& question,
                                                                  const TGofferedSheetLayoutOffer& offer) {
    auto* chooser = dynamic_cast<TGofferedSheetLayoutChooser*>(
        FindCulvertLayoutChooser(question.Construction, question.Family));
    if (!chooser)
        return std::nullopt;
    return chooser->ChooseSheetLayout(question, offer);
}
