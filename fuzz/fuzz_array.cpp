// Record arrays and dBASE files. Byte 0 (mod 4) picks the reader; the rest is the input:
//   0 the record-array stream loaded into an array of 32-byte records described by a field list;
//   1 a dBASE III+ file loaded field by field (LoadFromDbf), 2 imported by field name (ImportDbf),
//   each into the same array; 3 the text of a field list given to SetRecStructure.
// After a load every field of every record is read as text, and the array is saved and loaded again.
#include "FuzzSupport.h"

#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/Stream.h"

namespace {

const QString FieldList = QStringLiteral("(X,N,10,3),(Y,N,10,2),(CODE,N,4),(NAME,C,8),(ID,N,8)");
constexpr int32_t RecSize = 32; // 8 + 8 + 4 + 8 + 4

void ReadBack(TArray& array) {
    for (int32_t row = 0; row < array.RowCount() && row < 256; ++row)
        for (int32_t col = 0; col < array.FieldCount(); ++col)
            (void)array.GetFieldText(col, row);
    TMemoryStream saved;
    array.SaveToStream(saved);
    saved.SetPosition(0);
    TArray again(array.RecSize(), nullptr);
    try {
        again.LoadFromStream(saved);
    } catch (const Exception&) {
        fuzzsupport::Fail("a saved record array does not load again");
    }
    if (again.RowCount() != array.RowCount())
        fuzzsupport::Fail("a saved record array loads with another count");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    if (size < 1)
        return 0;
    const QByteArray bytes = fuzzsupport::Bytes(data + 1, size - 1);
    try {
        const int which = data[0] % 4;
        if (which == 3) {
            const QString list = QString::fromLatin1(bytes);
            const int32_t recSize = FieldListRecSize(list);
            TArray array(recSize > 0 ? recSize : 1, nullptr);
            array.SetRecStructure(list);
            if (array.FieldCount() > 0 && recSize > 0) {
                array.AddEmpty();
                ReadBack(array);
            }
            return 0;
        }
        TArray array(RecSize, nullptr);
        array.SetRecStructure(FieldList);
        if (which == 0) {
            TMemoryStream stream(bytes);
            array.LoadFromStream(stream);
        } else {
            const QString path = fuzzsupport::WriteTempFile(QStringLiteral("table.dbf"), bytes);
            if (which == 1)
                array.LoadFromDbf(path);
            else
                array.ImportDbf(path);
        }
        ReadBack(array);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
    }
    return 0;
}
