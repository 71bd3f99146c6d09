// The check every box series makes of its holes' capacity.
#pragma once

#include "culverts/model/CulvertsCheckMessages.h"
#include "culverts/model/CulvertsCulvert.h"
#include "culverts/model/CulvertsCulvertVariant.h"
#include "culverts/model/CulvertsMessages.h"

#include <QString>

namespace boxconstruction {

// The result of a series' check of Variant whose earlier tests gave Inherited: false, with the discharge
// message appended once (joined by "|"), when the culvert's discharge exceeds the hole count times
// Capacity, the permissible discharge per hole, by more than 0.001; Inherited otherwise.
inline bool CheckHoleCapacity(const TCulvert& culvert, const TCulvertVariant& variant, double capacity,
                              QString& messages, bool inherited) {
    const QString text = culvertsmsg::DischargeTooLarge();
    if (culvert.Expense() - variant.HoleCount() * capacity > 0.001 && !messages.contains(text)) {
        AppendCheckMessage(messages, text);
        return false;
    }
    return inherited;
}

} // namespace boxconstruction
