// The drawing tests' look-ups in a builder's recorded calls: the calls of a name and the texts that read a
// text.
#pragma once

#include "orvicad/drawing/DwgMaker.h"

#include <QLatin1String>
#include <QString>
#include <vector>

namespace drawingcalls {

using TCalls = std::vector<TDwgMakerCall>;

// The calls named Name.
inline std::vector<const TDwgMakerCall*> Named(const TCalls& calls, const char* name) {
    std::vector<const TDwgMakerCall*> found;
    for (const TDwgMakerCall& c : calls)
        if (QLatin1String(c.Name) == QLatin1String(name))
            found.push_back(&c);
    return found;
}
// The text calls (Text and TextEx) of Text.
inline std::vector<const TDwgMakerCall*> TextsOf(const TCalls& calls, const QString& text) {
    std::vector<const TDwgMakerCall*> found;
    for (const TDwgMakerCall& c : calls)
        if ((QLatin1String(c.Name) == QLatin1String("Text") || QLatin1String(c.Name) == QLatin1String("TextEx")) &&
            c.Text == text)
            found.push_back(&c);
    return found;
}

} // namespace drawingcalls
