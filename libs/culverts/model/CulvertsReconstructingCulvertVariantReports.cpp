// The reports of a reconstruction: the main indicators record with the reconstruction's values, and the
// dismantled blocks, the block specification of each end under its own title, in an Excel sheet, a Word
// document or a drawing, through the variant's table writers.
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "orvicad/core/Array.h"
#include "orvicad/drawing/DwgMaker.h"
#include "platform/office/Excel.h"
#include "platform/office/Word.h"

#include <QtEndian>
#include <memory>
#include <vector>

using namespace office;

namespace {

// Word title paragraphs, in points.
constexpr double WordTitleIndent = 28.3465; // 1 cm
constexpr double WordTitleSize = 14;
// Excel data rows, in points.
constexpr double ExcelRowHeight = 15;
// Drawing: the gap between the left and the right table.
constexpr double DrawTableGap = 10;

// Offsets of the main indicators record that a reconstruction fills its own way (doubles).
constexpr int32_t SectionsLengthAt = 151;
constexpr int32_t InletNewPipeAt = 159;
constexpr int32_t OutletNewPipeAt = 167;
constexpr int32_t UpperTopLevelAt = 225;
constexpr int32_t CamberLevelAt = 241;
constexpr int32_t InletFoundationAt = 257;
constexpr int32_t FoundationBottomAt = 265;
constexpr int32_t OutletFoundationAt = 273;

struct TSideTable {
    QString Title;
    std::unique_ptr<TArray> List;
};

// The block specification lists of both ends with their titles, empty lists included.
std::vector<TSideTable> SideTables(TReconstructingCulvertVariant& variant) {
    const QString structure = variant.GetBlockSpecificationStructure();
    std::vector<TSideTable> sides;
    const QString titles[] = {culvertsmsg::DismantledBlocksLeftTitle(),
                              culvertsmsg::DismantledBlocksRightTitle()};
    for (uint8_t side = 0; side < 2; ++side) {
        auto list = std::make_unique<TArray>(FieldListRecSize(structure), nullptr);
        list->SetRecStructure(structure);
        variant.FillDismantledBlocks(*list, side);
        sides.push_back({titles[side], std::move(list)});
    }
    return sides;
}

} // namespace

void TReconstructingCulvertVariant::FillMainIndicators(TArray& data) {
    TCulvertVariant::FillMainIndicators(data);
    if (!FIsReconstruction)
        return;
    // The base has left its one record in the emptied table.
    std::vector<uint8_t> record(size_t(data.RecSize()));
    data.GetRecord(0, record.data());
    auto put = [&](int32_t at, double value) { qToLittleEndian(value, record.data() + at); };

    const double g = GetGradient();
    const double leftKept = GetLeftKeptLength(), rightKept = GetRightKeptLength();
    put(SectionsLengthAt, GetKeptLength());
    // The new pipe between the kept part and the head: with a rising pipe the inlet is on the right.
    if (g > 0) {
        put(InletNewPipeAt, GetOutletEndOffset() - rightKept - GetInletHeadSetback());
        put(OutletNewPipeAt, GetInletEndOffset() - leftKept - GetOutletHeadSetback());
    } else {
        put(InletNewPipeAt, GetInletEndOffset() - leftKept - GetInletHeadSetback());
        put(OutletNewPipeAt, GetOutletEndOffset() - rightKept - GetOutletHeadSetback());
    }
    // Here a portal counts as rebuilt when it is dismantled or there is no portal block at all.
    const bool leftRebuilt = FDismantleLeftPortal || GetLeftPortalBlockLength() == 0;
    const bool rightRebuilt = FDismantleRightPortal || GetRightPortalBlockLength() == 0;
    if (!((g > 0 && rightRebuilt) || leftRebuilt)) {
        put(UpperTopLevelAt, 0);
        put(InletFoundationAt, 0);
        put(OutletFoundationAt, 0);
    }
    // Where the old pipe runs under the axis there is no new camber and the pipe lies on its old bed.
    if (leftKept > 0 && rightKept > 0) {
        put(CamberLevelAt, 0);
        put(FoundationBottomAt, GetChannel());
    }
    data.SetRecord(0, record.data());
}

int32_t TReconstructingCulvertVariant::ExportDismantledBlocksToExcel(ExcelSheet& sheet, int32_t row) {
    const QString templateFile = GetBlockSpecificationTemplate();
    const QString caption = GetBlockSpecificationCaption();
    for (TSideTable& side : SideTables(*this)) {
        TArray& list = *side.List;
        if (list.RowCount() == 0)
            continue;
        const int32_t fields = list.FieldCount();
        ExcelRange title = sheet.Range(sheet.Cells(row, 1), sheet.Cells(row, fields));
        title.Merge();
        title.SetValue(side.Title);
        title.SetHorizontalAlignment(excel::xlLeft);
        TExcelCell last;
        WriteTableToExcel(sheet, templateFile, caption, list, 1, row + 1, last);
        const int32_t start = row + 1;
        row = last.Row + 1;
        ExcelRange block = sheet.Range(sheet.Cells(start, 1), sheet.Cells(last.Row - 1, fields));
        block.SetHorizontalAlignment(excel::xlCenter);
        block.SetVerticalAlignment(excel::xlCenter);
        block.SetWrapText(true);
        block.SetRowHeight(ExcelRowHeight);
    }
    return row;
}

void TReconstructingCulvertVariant::ExportDismantledBlocksToWord(WordParagraphs& paragraphs) {
    const QString templateFile = GetBlockSpecificationTemplate();
    const QString caption = GetBlockSpecificationCaption();
    for (TSideTable& side : SideTables(*this)) {
        if (side.List->RowCount() == 0)
            continue;
        WordRange title = paragraphs.Add().Range();
        title.InsertBefore(side.Title);
        WordParagraphFormat format = title.ParagraphFormat();
        format.SetAlignment(word::wdAlignParagraphLeft);
        format.SetLeftIndent(WordTitleIndent);
        format.SetFirstLineIndent(0);
        format.SetRightIndent(WordTitleIndent);
        title.Font().SetSize(WordTitleSize);
        WriteTableToWord(paragraphs, templateFile, caption, *side.List);
        paragraphs.Add();
    }
}

void TReconstructingCulvertVariant::DrawDismantledBlocksTable(TDwgMaker& maker, TCadFrame& extents, double x,
                                                              double y) {
    const QString templateFile = GetBlockSpecificationTemplate();
    std::vector<TSideTable> sides = SideTables(*this);
    extents = TCadFrame{x, y, x, y};
    if (sides[0].List->RowCount() > 0)
        DrawTable(maker, templateFile, x, y, sides[0].Title, *sides[0].List, extents);
    if (sides[1].List->RowCount() > 0) {
        TCadFrame right;
        DrawTable(maker, templateFile, x, extents.Bottom - DrawTableGap, sides[1].Title, *sides[1].List,
                  right);
        extents.Bottom = right.Bottom;
    }
}
