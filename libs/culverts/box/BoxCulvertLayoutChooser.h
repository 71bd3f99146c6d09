// The box culverts' layout questions on the common layout chooser (culverts/model/CulvertsFamilyDialogs.h):
// the layout of the ordinary build (only 3.02 m, only 4.03 m or optimal sections) and that of the
// northern build, which adds the length of its links. The variants ask the chooser registered for their
// construction's class or for the family key "box"; the user interface (culverts_box_ui) registers one
// that shows the layout dialog, tests register their own. Without a chooser the question is answered as
// cancelled.
#pragma once

#include "culverts/model/CulvertsFamilyDialogs.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace boxlayout {
// The box family's key.
inline const QString Family = QStringLiteral("box");
// The questions (TCulvertLayoutQuestion::Kind).
enum : int32_t {
    Ordinary = 0, // Argument 1: holes wider than 2.5 m (the captions tell three or four pieces)
    Northern = 1, // Argument 1: links of 1 and 2 m may be chosen (hole height at most 2.5 m)
    Plain = 2,    // The options of the ordinary build, their captions without piece counts (series 179_94)
};
// The northern answer in one number: the layout option in the low byte, the link length above it.
inline int32_t NorthernAnswer(int32_t layout, int32_t linkLength) {
    return (layout & 0xFF) | (linkLength << 8);
}
inline int32_t NorthernLayout(int32_t answer) {
    return int8_t(answer & 0xFF);
}
inline int32_t NorthernLinkLength(int32_t answer) {
    return answer >> 8;
}
} // namespace boxlayout

// The northern build's choice: the layout option (0 only 3.02 m, 1 only 4.03 m, 2 optimal, -1 none) and
// the link length (0 links of 1 m, 1 links of 1 and 2 m).
struct TBoxNorthernLayout {
    int32_t Layout = -1;
    int32_t LinkLength = 0;
};

// A chooser of the box family's questions, answering each through a typed operation.
class TBoxCulvertLayoutChooser : public ICulvertLayoutChooser {
public:
    std::optional<int32_t> ChooseLayout(const TCulvertLayoutQuestion& question) override;
    // The layout option of the ordinary build (0, 1, 2; -1 when nothing was picked) when the user
    // confirmed, nothing when the choice was cancelled. Wide: holes wider than 2.5 m.
    virtual std::optional<int32_t> ChooseOrdinaryLayout(bool wide) = 0;
    // The northern build's choice when the user confirmed, nothing when cancelled. TwoMetreLinks: links
    // of 1 and 2 m may be chosen.
    virtual std::optional<TBoxNorthernLayout> ChooseNorthernLayout(bool twoMetreLinks) = 0;
    // The plain question: as the ordinary one; unanswered (cancelled) unless a chooser offers it.
    virtual std::optional<int32_t> ChoosePlainLayout() { return std::nullopt; }
};
