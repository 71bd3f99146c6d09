// Messages of the CAD view.
#pragma once

#include <QString>

namespace cadviewmsg {

inline QString UnknownSymbol() {
    return QStringLiteral("Неизвестный символ");
}
inline QString InvalidCursorType() {
    return QStringLiteral("Некорректно задан тип курсора");
}
// Raised by TCustomCadView::SetUserCursor when the cursor gives no view or a different one.
inline QString InvalidCursor() {
    return QStringLiteral("Некорректно задан курсор");
}
inline QString NoView() {
    return QStringLiteral("TCadViewImpl.Create: the view is not given");
}
// Raised by TQocCadViewPen::Pen, so drawing through a pen object kept after the view's destruction
// ends in this error.
inline QString ViewGone() {
    return QStringLiteral("TQocCadViewPen: the view has been destroyed");
}
inline QString NoCursorView() {
    return QStringLiteral("TCadViewCursor.Create: the view is not given");
}
inline QString CursorViewGone() {
    return QStringLiteral("TCadViewCursor: the view has been destroyed");
}
// Raised by the pen object for both reading and setting LineTypeMask.
inline QString NotImplemented() {
    return QStringLiteral("Not implemented");
}

} // namespace cadviewmsg
