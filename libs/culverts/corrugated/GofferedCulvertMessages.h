// The messages of the corrugated steel pipes.
#pragma once

#include <QString>

namespace gofferedmsg {

// The culvert's flow regime is pressure flow, which no corrugated pipe takes.
inline QString RegimeNotForConstruction() {
    return QStringLiteral("Режим протекания не соответствует выбранной конструкции трубы");
}
// A diameter outside the construction's table (the end types asked for it).
inline QString DiameterNotListed() {
    return QStringLiteral("Диаметр трубы задан неверно");
}
// A diameter outside the construction's table (the culvert check's discharge test).
inline QString BadPipeDiameter() {
    return QStringLiteral("Неверно задан диаметр трубы");
}
// What is not built yet for a corrugated pipe.
inline QString NotDoneYet() {
    return QStringLiteral("Еще не сделано");
}

} // namespace gofferedmsg
