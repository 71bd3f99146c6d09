// Small helpers every box drawing file shares: the kind of a stored section length and the whole-number
// texts of the dimensions.
#pragma once

#include <QString>
#include <cstdint>

namespace boxdraw {

// The kind of a stored section length: 3 for 3.02 m, 4 for 4.03 m (within 0.001 m); another raises
// "Секций длиной ... не существует".
int32_t SectionKind(double length);

// A value as a whole number in the "%1.0f" manner: halves away from zero.
QString Whole(double value);

} // namespace boxdraw
