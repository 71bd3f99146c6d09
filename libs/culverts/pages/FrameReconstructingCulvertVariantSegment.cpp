/*
 * Edits the pipe sections to be dismantled at the left and the right end of an existing pipe, with
 * one grid per end. LoadFromVariant copies the variant's two tables into the grids and
 * SaveToVariant copies them back. A typed block mark goes through cgReconstructLeftSegmentsSetStr
 * to LookupSectionBlock, which completes the row from SectionBlocks; FillBlockLists has to fill
 * that list before a mark can be matched. Validate compares the totals of SectionsLength with the
 * distance between LeftEnd and RightEnd, which come from the variant or from the two end setters.
 */
#include "culverts/pages/FrameReconstructingCulvertVariantSegment.h"

#include "controls/CadGrids.h"
#include "controls/MessageBoxes.h"
#include "culverts/model/CulvertsMessages.h"
#include "culverts/model/CulvertsReconstructingCulvertVariant.h"
#include "culverts/model/CulvertsTypes.h"
#include "culverts/pages/ReconstructionPagesSupport.h"
#include "orvicad/core/Array.h"
#include "qfc/Exception.h"
#include "qfc/SysUtils.h"

#include <QHBoxLayout>
#include <QSplitter>
#include <QVBoxLayout>
#include <cstring>

using namespace reconstructionpages;

namespace {

// Used in two ways: FillBlockLists offers only blocks of this kind, and LookupSectionBlock gives
// it to a row whose mark is not listed.
constexpr int32_t SectionKind = 3;
// In the unit of the block size, since SectionsLength adds the two before it divides by 100.
constexpr double NewJoint = 3.0;
// The count column of the grids.
constexpr int32_t CountColumn = 5;
// The size column.
constexpr int32_t SizeColumn = 1;

} // namespace

// The order matters: the splitter must exist to take the halves, MakeHalf sets the hat and grid
// pointers that LoadGrid then uses, and the handlers are attached last, so that loading the
// descriptions runs none of them.
TFrameReconstructingCulvertVariantSegment::TFrameReconstructingCulvertVariantSegment(QWidget* parent)
    : TFrameCulvertVariantParams(parent) {
    setObjectName(QStringLiteral("FrameReconstructingCulvertVariantSegment"));
    setWindowTitle(QStringLiteral("Демонтаж звеньев"));
    advspSegment = reconstructionpages::MakeSplitPage(ClientPanel(), pSegmentReconstruct, "pSegmentReconstruct",
                                                      PageWidth, PageHeight, "advspSegment");
    advspSegment->addWidget(reconstructionpages::MakeHalf(
        advspSegment, "pReconstructSegmentLeft", TPipeEnd::Left, hReconstructLeftSegments, cgReconstructLeftSegments,
        "hReconstructLeftSegments", "cgReconstructLeftSegments"));
    advspSegment->addWidget(reconstructionpages::MakeHalf(
        advspSegment, "pReconstructSegmentRight", TPipeEnd::Right, hReconstructRightSegments, cgReconstructRightSegments,
        "hReconstructRightSegments", "cgReconstructRightSegments"));

    // The row size must match exactly, because the methods below copy whole rows into a
    // TDismantledSection buffer and a longer row would overrun it.
    LoadGrid(*cgReconstructLeftSegments, *hReconstructLeftSegments,
             QStringLiteral("CulvertBreackingSegmentLeft.htf"), int32_t(sizeof(TDismantledSection)));
    LoadGrid(*cgReconstructRightSegments, *hReconstructRightSegments,
             QStringLiteral("CulvertBreackingSegmentRight.htf"), int32_t(sizeof(TDismantledSection)));
    // Has to exist before SetConstruction is called, which clears and refills it.
    SectionBlocks = NewBlockList();

    // The drawing and edit handlers serve both grids and tell them apart by the sender; the change
    // handlers stay separate because each side has its own listener.
    for (TCadGrid* grid : {cgReconstructLeftSegments, cgReconstructRightSegments}) {
        grid->OnDrawCell = [this](QObject* sender, int32_t col, int32_t row, const QRect& rect,
                                  TGridDrawState, QPainter& canvas) {
            cgReconstructLeftSegmentsDrawCell(sender, col, row, rect, canvas);
        };
        grid->OnSetStr = [this](QObject* sender, int32_t field, int32_t record, int32_t, QString& value) {
            cgReconstructLeftSegmentsSetStr(sender, field, record, value);
        };
    }
    cgReconstructLeftSegments->OnChange = [this](QObject*) { cgReconstructLeftSegmentsChange(); };
    cgReconstructRightSegments->OnChange = [this](QObject*) { cgReconstructRightSegmentsChange(); };
}

TFrameReconstructingCulvertVariantSegment::~TFrameReconstructingCulvertVariantSegment() {
    // The grids go with the page: their notifications must not reach a construction meanwhile.
    cgReconstructLeftSegments->OnChange = nullptr;
    cgReconstructRightSegments->OnChange = nullptr;
}

void TFrameReconstructingCulvertVariantSegment::SetConstruction(TCulvertConstruction* value) {
    TFrameCulvertVariantParams::SetConstruction(value);
    FillBlockLists();
}

int32_t TFrameReconstructingCulvertVariantSegment::GetLeftSegmentCount() {
    return cgReconstructLeftSegments->RecordCount();
}

int32_t TFrameReconstructingCulvertVariantSegment::GetRightSegmentCount() {
    return cgReconstructRightSegments->RecordCount();
}

// Without a construction the lists keep their former entries. Otherwise SectionBlocks and both
// pick lists are emptied and refilled together, so that each offered mark has its block record.
void TFrameReconstructingCulvertVariantSegment::FillBlockLists() {
    if (!FConstruction)
        return;
    SectionBlocks->Clear();
    QStringList& left = cgReconstructLeftSegments->Columns().Items(0)->PickList();
    QStringList& right = cgReconstructRightSegments->Columns().Items(0)->PickList();
    left.clear();
    right.clear();
    ForEachPrecastBlock(FConstruction, [&](const char* block) {
        const QString mark = PrecastBlockMark(block);
        // The first block with a mark wins, ignoring case: when the construction's own table holds
        // "A1", an "a1" met later in the library is skipped.
        if (PrecastBlockKind(block) != SectionKind || FindBlock(*SectionBlocks, mark) >= 0)
            return;
        left.append(mark);
        right.append(mark);
        SectionBlocks->Add(block);
    });
}

// Works on the stored row and on the text still being edited: a match replaces the typed spelling
// with the listed one, so that "a1 " becomes "A1".
void TFrameReconstructingCulvertVariantSegment::LookupSectionBlock(TArray& blocks, TCadGrid& grid,
                                                                   QString& text, int32_t row) {
    TArray& rows = *grid.RecordArray();
    TDismantledSection section;
    rows.GetRecord(row, section.Bytes);
    const int32_t found = FindBlock(blocks, text.trimmed());
    if (found >= 0) {
        TPrecastBlock block;
        blocks.GetRecord(found, block.Bytes);
        text = PrecastBlockMark(block.Bytes);
        // Overwrites only the leading block part of the row, 65 of its 77 bytes; the other 12 keep
        // their values.
        std::memcpy(section.Bytes, block.Bytes, sizeof block.Bytes);
    } else {
        // Only the kind is set in the block part here; the typed mark goes back to the grid
        // through Text.
        SetPrecastBlockKind(section.Bytes, SectionKind);
    }
    // A count of 0 or less is taken for a row not filled in yet. Count 0 with joint 5 becomes
    // count 1 and keeps joint 5, while count 4 with joint 0 is left alone. The negated comparison
    // also catches a joint that is not a number.
    if (section.Count() <= 0) {
        section.SetCount(1);
        if (!(section.Joint() > 0))
            section.SetJoint(NewJoint);
    }
    rows.SetRecord(row, section.Bytes);
}

// ------------------------------------------------------------------------------------------ handlers

void TFrameReconstructingCulvertVariantSegment::cgReconstructLeftSegmentsChange() {
    if (OnLeftSegmentsChange)
        OnLeftSegmentsChange(this);
}

void TFrameReconstructingCulvertVariantSegment::cgReconstructRightSegmentsChange() {
    if (OnRightSegmentsChange)
        OnRightSegmentsChange(this);
}

void TFrameReconstructingCulvertVariantSegment::cgReconstructLeftSegmentsSetStr(QObject* sender,
                                                                                int32_t field, int32_t record,
                                                                                QString& value) {
    auto* grid = qobject_cast<TCadGrid*>(sender);
    if (!grid || !grid->RecordArray())
        return;
    if (field == grid->Columns().Items(0)->FieldIndex()) {
        // An unchanged mark skips the lookup, so that storing the same text again does not replace
        // the row's block data with the listed block.
        if (value != grid->RecordArray()->GetFieldText(field, record))
            LookupSectionBlock(*SectionBlocks, *grid, value, record);
    } else if (grid->ColCount() > CountColumn && field == grid->Columns().Items(CountColumn)->FieldIndex()) {
        // A bad count is replaced, not refused: "0", "-2" and "abc" all become "1", while "4"
        // stays.
        int32_t count = 0;
        if (!TryStrToInt(value.trimmed(), count) || count < 1)
            value = QStringLiteral("1");
    }
}

void TFrameReconstructingCulvertVariantSegment::cgReconstructLeftSegmentsDrawCell(QObject* sender,
                                                                                  int32_t col, int32_t row,
                                                                                  const QRect& rect,
                                                                                  QPainter& canvas) {
    auto* grid = qobject_cast<TCadGrid*>(sender);
    if (!grid)
        return;
    // Set before the column test, so that it applies to the cells of every column.
    canvas.setPen(grid->palette().color(QPalette::Text));
    // Turns a grid row into a record index: with one fixed row, grid row 1 is record 0. Fixed rows
    // give a negative index and are left out below, like rows past the last record.
    const int32_t record = row - grid->FixedRows();
    if (col != SizeColumn || record < 0 || record >= grid->RecordCount())
        return;
    double size = 0;
    // GetEditText is given the grid row, not the record index.
    if (!TryBlockSize(grid->GetEditText(col, row), size)) {
        canvas.setBrush(QColor(Qt::red));
        canvas.fillRect(rect, QColor(Qt::red));
    }
}

// ------------------------------------------------------------------------------------------- variant

void TFrameReconstructingCulvertVariantSegment::LoadFromVariant(TQfcObject* object) {
    // Throws for a null or foreign object before any grid has been changed.
    TReconstructingCulvertVariant& v = reconstructionpages::ReconstructingOf(object);
    FillBlockLists();
    cgReconstructLeftSegments->RecordArray()->Assign(&v.GetLeftDismantledSections());
    cgReconstructRightSegments->RecordArray()->Assign(&v.GetRightDismantledSections());
    // Starting values for the length check; SetLeftEndPos and SetRightEndPos overwrite them.
    LeftEnd = v.GetLeftExistingEnd();
    RightEnd = v.GetRightExistingEnd();
}

// Only the two tables are written; the pipe's ends are not stored back.
void TFrameReconstructingCulvertVariantSegment::SaveToVariant(TQfcObject* object) {
    TReconstructingCulvertVariant& v = reconstructionpages::ReconstructingOf(object);
    v.SetLeftDismantledSections(*cgReconstructLeftSegments->RecordArray());
    v.SetRightDismantledSections(*cgReconstructRightSegments->RecordArray());
}

double TFrameReconstructingCulvertVariantSegment::SectionsLength(TCadGrid& grid, const QString& message) {
    double total = 0;
    TArray& rows = *grid.RecordArray();
    TDismantledSection section;
    for (int32_t i = 0; i < rows.RowCount(); ++i) {
        rows.GetRecord(i, section.Bytes);
        double size = 0;
        // Dividing by 100 turns centimetres into the scale of the end points that Validate
        // measures between: size 100 and joint 3 give 1.03.
        if (TryBlockSize(PrecastBlockSizeText(section.Bytes), size))
            total += (size + section.Joint()) / 100;
        else
            MessageDlg(Format(message, {i + 1}), TMsgDlgType::mtError, mbOK, this);
    }
    return total;
}

// An empty message means that the page is accepted. The left rows are checked before the right
// ones, and the first unreadable size ends the check with its row number, counted from 1.
void TFrameReconstructingCulvertVariantSegment::Validate(QString& message) {
    message.clear();
    const struct {
        TCadGrid* Grid;
        QString Text;
    } sides[] = {{cgReconstructLeftSegments, culvertsmsg::ReconstructionBadLeftSize()},
                 {cgReconstructRightSegments, culvertsmsg::ReconstructionBadRightSize()}};
    for (const auto& side : sides) {
        TArray& rows = *side.Grid->RecordArray();
        TDismantledSection section;
        for (int32_t i = 0; i < rows.RowCount(); ++i) {
            rows.GetRecord(i, section.Bytes);
            double size = 0;
            if (!TryBlockSize(PrecastBlockSizeText(section.Bytes), size)) {
                message = Format(side.Text, {i + 1});
                return;
            }
        }
    }
    // Every size has been read successfully by now, so SectionsLength shows no error box when
    // called from here.
    const double total = SectionsLength(*cgReconstructLeftSegments, sides[0].Text) +
                         SectionsLength(*cgReconstructRightSegments, sides[1].Text);
    // The comparison is strict: a total equal to the distance passes, and only a greater one is
    // reported.
    if (Distance(LeftEnd.X, LeftEnd.Y, RightEnd.X, RightEnd.Y) < total)
        message = QStringLiteral("Длина существующей трубы меньше, чем заданная длина разбора сегментов. "
                                 "Уменьшите длину или количество сегментов.");
}
