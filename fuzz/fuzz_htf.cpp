// Table description files (.htf): the bytes are the file, read and then used as the record grid and
// its header read it (the field list as a record structure, column widths, styles, pick lists, the
// header's lines and captions) and as the report writers read it (decimal widths, captions that must
// be numbers, vertical-line items up to the column count).
#include "FuzzSupport.h"

#include "orvicad/core/Array.h"
#include "orvicad/core/TableDescription.h"
#include "qfc/Exception.h"

namespace {

void UseAsGrid(const TTableDescription& description) {
    const QString structure = description.RecStructure();
    TArray records(FieldListRecSize(structure) > 0 ? FieldListRecSize(structure) : 1, nullptr);
    records.SetRecStructure(structure);
    for (const TTableColumnDesc& column : description.Columns()) {
        (void)column.GridWidth();
        (void)column.Info();
        if (column.Style() == TColumnStyle::csPickList)
            (void)column.PickList.join(QLatin1Char('\n'));
        (void)column.Caption.left(255);
    }
    (void)description.VertLines();
    (void)description.HorizLines();
    for (const TTableCaptionDesc& caption : description.Captions()) {
        int32_t row = 0, fromCol = 0, toCol = 0;
        QString text;
        (void)caption.TryParse(row, fromCol, toCol, text);
    }
}

void UseAsReport(const TTableDescription& description) {
    (void)description.FieldList();
    for (const TTableColumnDesc& column : description.Columns()) {
        try {
            (void)column.ReportWidth();
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            // A width that is not a number refuses the report.
        }
    }
    for (int32_t k = 0; k <= int32_t(description.Columns().size()); ++k)
        (void)description.VertLineItem(k);
    for (const TTableCaptionDesc& caption : description.Captions()) {
        int32_t row = 0, fromCol = 0, toCol = 0;
        QString text;
        try {
            caption.Parse(row, fromCol, toCol, text);
        } catch (const Exception& e) {
            fuzzsupport::Refused(e);
            // A caption whose numbers are not integers refuses the report.
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::Init();
    const QString path =
        fuzzsupport::WriteTempFile(QStringLiteral("input.htf"), fuzzsupport::Bytes(data, size));
    try {
        const TTableDescription description(path);
        UseAsReport(description);
        UseAsGrid(description);
    } catch (const Exception& e) {
        fuzzsupport::Refused(e);
        // A clean refusal.
    }
    return 0;
}
