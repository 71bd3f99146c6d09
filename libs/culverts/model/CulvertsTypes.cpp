/*
 * Decodes fixed-layout records whose numbers are little-endian at byte offsets. Library row reads
 * pass a bounds check first, and sizes in metres then a magnitude check; specification rows use
 * fixed offsets within their own array.
 */
#include "culverts/model/CulvertsTypes.h"

#include "culverts/model/CulvertsMessages.h"
#include "qfc/CodePage.h"
#include "qfc/Exception.h"

#include <QtEndian>
#include <cmath>

namespace {

void CheckRead(const TLibraryRow& row, int32_t offset, int32_t size) {
    // The sum is 64-bit so a large offset cannot overflow; in a 65-byte row, 8 bytes at 57 pass
    // and at 58 raise.
    if (offset < 0 || int64_t(offset) + size > row.Size())
        throw EAssertionFailed(QStringLiteral("Library row read outside the row (offset %1 of %2 bytes)")
                                   .arg(offset)
                                   .arg(row.Size()));
}

} // namespace

bool IsCulvertSize(double value) {
    // Bounds magnitude only: -1000 passes, NaN fails.
    return std::isfinite(value) && std::fabs(value) <= MaxCulvertSize;
}

double TLibraryRow::Double(int32_t offset) const {
    CheckRead(*this, offset, 8);
    return qFromLittleEndian<double>(FBytes.constData() + offset);
}

double CheckedCulvertSize(double value) {
    if (!IsCulvertSize(value))
        throw Exception(culvertsmsg::BadData());
    return value;
}

double TLibraryRow::Metres(int32_t offset) const {
    return CheckedCulvertSize(Double(offset));
}

int32_t TLibraryRow::Int32(int32_t offset) const {
    CheckRead(*this, offset, 4);
    return qFromLittleEndian<int32_t>(FBytes.constData() + offset);
}

QString TBlockSpecRow::Mark() const {
    QByteArray mark(Bytes + 4, 15);
    // Trims only the end, so inner blanks stay; back() needs a non-empty array, hence the first
    // test.
    while (!mark.isEmpty() && (mark.back() == ' ' || mark.back() == '\0'))
        mark.chop(1);
    return OemToUnicode(mark);
}

int32_t TBlockSpecRow::Count() const {
    // Offset 69 (4 + 65) is not a multiple of 4, so the value is read from bytes, not through an
    // int32_t pointer.
    return qFromLittleEndian<int32_t>(Bytes + 69);
}

void TBlockSpecRow::SetCount(int32_t value) {
    qToLittleEndian<int32_t>(value, Bytes + 69);
}
