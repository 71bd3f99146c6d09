// Helpers the culvert records share: GUIDs in their 16-byte Windows order, the damaged-data error and a
// run-time stream over an IStream for the record arrays' stream form.
#pragma once

#include "qfc/QfcStreamUtils.h"

#include <QUuid>

namespace culvertstream {

// Raises "Данные повреждены или имеют некорректный формат".
[[noreturn]] void RaiseDamaged();
QUuid ReadGuid(IStream& stream);
void WriteGuid(IStream& stream, const QUuid& guid);
// A stream over Stream that does not own it.
TIStreamAdapter AdapterOf(IStream& stream);

} // namespace culvertstream
