// The texts of the errors of the box culvert of series 179_94.
#pragma once

#include <QString>

namespace box179msg {
// The permissible fill height of a width outside its size family.
inline QString BadPipeSize() {
    return QStringLiteral("Размер трубы задан не верно");
}
// The head types of a width outside its size family.
inline QString BadPipeDiameter() {
    return QStringLiteral("Диаметр трубы задан не верно");
}
} // namespace box179msg
