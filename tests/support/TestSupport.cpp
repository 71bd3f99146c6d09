#include "support/TestSupport.h"

namespace testsupport {

QByteArray Hex(const char* text) {
    QByteArray clean(text);
    clean.replace(' ', "");
    return QByteArray::fromHex(clean);
}

QString ToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

} // namespace testsupport
