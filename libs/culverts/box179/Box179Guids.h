// The library nodes of the box culvert of series 179_94: the roots of its two wall types below the
// construction (the shared box nodes of culverts/box/BoxCulvertGuids.h follow below each).
#pragma once

#include <QUuid>

namespace box179guids {
inline const QUuid PrecastRoot = QUuid::fromString(u"{D8D15BC4-B250-449E-86EB-5DB82EF89B96}");
inline const QUuid MonolithicRoot = QUuid::fromString(u"{F82EBD9D-AD7D-4F3C-9C6A-749D9CA6D31E}");
} // namespace box179guids
