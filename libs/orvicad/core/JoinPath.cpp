/*
 * Joins path parts with backslashes; plain join would turn an empty list into an empty string, not
 * the root.
 */
#include "orvicad/core/JoinPath.h"

QString JoinPath(const QStringList& parts) {
    if (parts.isEmpty())
        return QStringLiteral("\\");
    return parts.join(u'\\');
}
