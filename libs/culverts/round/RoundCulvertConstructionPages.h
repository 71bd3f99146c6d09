// What the round pipe constructions do alike for the culvert check and the parameter pages.
#pragma once

#include "culverts/model/CulvertsCheckMessages.h"
#include "culverts/model/CulvertsParamsPages.h"

#include <QString>
#include <cstdint>

namespace roundconstruction {

// Adds Text to Messages ('|' between messages) unless Messages holds it already; whether it was added.
inline bool AddMessageOnce(QString& messages, const QString& text) {
    if (messages.contains(text))
        return false;
    AppendCheckMessage(messages, text);
    return true;
}

// Page, the page of Index; on the main page (index 0) the road kind is fixed to RoadKind.
inline ICulvertParamsPage* FixMainPageRoadKind(ICulvertParamsPage* page, int32_t index, int32_t roadKind) {
    if (index == 0)
        if (auto* main = dynamic_cast<ICulvertMainParamsPage*>(page))
            main->FixRoadKind(roadKind);
    return page;
}

} // namespace roundconstruction
