/*
 * Logs each data call, then passes the value as text through Values; reading an unknown id or path
 * adds an empty entry.
 */
#include "OrvicadTestSupport.h"

#include "qfc/QfcDataItem.h"

namespace orvicadtest {

void TFakeSmtStorage::GetObjectData(int64_t id, const QString& path, IDataItem& data) {
    Log << QStringLiteral("get %1 %2").arg(id).arg(path);
    data.SetAsString(Values[id][path]);
}

void TFakeSmtStorage::SetObjectData(int64_t id, const QString& path, IDataItem& data) {
    Log << QStringLiteral("set %1 %2").arg(id).arg(path);
    Values[id][path] = data.GetAsString();
}

} // namespace orvicadtest
