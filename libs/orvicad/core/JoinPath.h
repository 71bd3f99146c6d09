// Joins the parts of an object path (a semantic entry path, for one) with backslashes.
#pragma once

#include <QString>
#include <QStringList>

// No parts: "\" (the root); one part: the part itself; several: the parts with "\" between them.
QString JoinPath(const QStringList& parts);
