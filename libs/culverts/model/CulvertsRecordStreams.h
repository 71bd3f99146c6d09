// Helpers the culvert records share: GUIDs in their 16-byte Windows order, the damaged-data error, a
// run-time stream over an IStream for the record arrays' stream form, and the laid-out sections.
#pragma once

#include "culverts/model/CulvertsTypes.h"
#include "qfc/QfcStreamUtils.h"

#include <QUuid>
#include <initializer_list>

namespace culvertstream {

// Raises "Данные повреждены или имеют некорректный формат".
[[noreturn]] void RaiseDamaged();
QUuid ReadGuid(IStream& stream);
void WriteGuid(IStream& stream, const QUuid& guid);
// A stream over Stream that does not own it.
TIStreamAdapter AdapterOf(IStream& stream);
// The laid-out sections: int32 count, then the 16-byte items (double length, int32 count, 4 bytes kept
// as read). The reader checks the count against the bytes that remain before it allocates.
void WriteSegments(IStream& stream, const TCulvertSegments& segments);
TCulvertSegments ReadSegments(IStream& stream);
// Raises the damaged-data error for a record whose sizes (metres) are not finite or beyond
// MaxCulvertSize, whose levels, slopes and coefficients are not finite numbers of at most a million, or
// whose sections are longer than MaxCulvertSize or more than 10000 in all.
void CheckStoredValues(std::initializer_list<double> sizes, std::initializer_list<double> values,
                       const TCulvertSegments& segments);

} // namespace culvertstream
