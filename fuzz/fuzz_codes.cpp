// The code table: the bytes are a code table file ("Codes.ini") loaded as the program loads it, then
// every code and section it holds is looked up.
#include "FuzzSupport.h"

#include "orvicad/core/SmtCodes.h"
#include "qfc/Exception.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    const QString path =
        fuzzsupport::WriteTempFile(QStringLiteral("Codes.ini"), fuzzsupport::Bytes(data, size));
    TSmtCodes codes;
    try {
        codes.LoadFromIniFile(path);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal; the codes read before it stay.
    }
    const TSmtArray& list = codes.Codes();
    for (int32_t i = 0; i < list.RowCount(); ++i) {
        TSmtCodeRec rec;
        list.GetRecord(i, &rec);
        TSmtCodeRec found;
        if (!codes.FindCode(rec.Code, found) || found.Code != rec.Code)
            fuzzsupport::Fail("a loaded code is not found");
        (void)codes.GetCodeText(rec.Code);
        (void)codes.GetCodeValue(rec.Code, -1);
    }
    const TCdpArray& sections = codes.Sections();
    for (int32_t i = 0; i < sections.RowCount(); ++i) {
        TCdpRec rec;
        sections.GetRecord(i, &rec);
        (void)rec.GetName();
    }
    return 0;
}
