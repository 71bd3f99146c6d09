/*
 * Turns spaced hexadecimal text into bytes and back for the tests, and splices two
 * constructions-library files into one by adding up their roots' child counts.
 */
#include "support/TestSupport.h"

#include <QtEndian>

namespace testsupport {

QByteArray Hex(const char* text) {
    QByteArray clean(text);
    clean.replace(' ', "");
    return QByteArray::fromHex(clean);
}

QString ToHex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

} // namespace testsupport

namespace testsupport {

QByteArray MergeLibraryFiles(const QByteArray& first, const QByteArray& second) {
    // A 128-byte header, then the root: int32 version, int32 child count, the children.
    constexpr int Root = 128;
    if (first.size() < Root + 8 || second.size() < Root + 8)
        return QByteArray();
    const int32_t count = qFromLittleEndian<int32_t>(first.constData() + Root + 4) +
                          qFromLittleEndian<int32_t>(second.constData() + Root + 4);
    // The version stays the first file's and only the four count bytes are rewritten: roots
    // counting 2 and 3 children give 5, followed by both runs of children.
    QByteArray merged = first.left(Root + 4);
    merged.resize(Root + 8);
    qToLittleEndian<int32_t>(count, merged.data() + Root + 4);
    return merged + first.mid(Root + 8) + second.mid(Root + 8);
}

} // namespace testsupport
