// The parameter page "Демонтаж звеньев" of reconstructing variants: for the left and the right end of
// the existing pipe, the pipe sections dismantled there, one row per block type with its mark, size,
// count and joint. The rows become the variant's two dismantled-section tables; the head dismantling
// page reads the same tables, and every change of a table reaches the construction, which marks the
// heads of that end for dismantling.
#pragma once

#include "culverts/pages/FrameCulvertVariantParams.h"
#include "orvicad/core/CadTypes.h"

#include <QPainter>
#include <memory>

class QSplitter;
class QWidget;
class TArray;
class TCadGrid;
class THat;

class TFrameReconstructingCulvertVariantSegment : public TFrameCulvertVariantParams,
                                                  public ICulvertSegmentParamsPage {
    Q_OBJECT
public:
    // The grids are laid out by "CulvertBreackingSegmentLeft.htf" / "…Right.htf" of the "Hats" folder
    // (77-byte rows); a missing or broken file raises the grid's message.
    explicit TFrameReconstructingCulvertVariantSegment(QWidget* parent = nullptr);
    ~TFrameReconstructingCulvertVariantSegment() override;

    // --- page protocol
    // The parent's handling, then FillBlockLists.
    void SetConstruction(TCulvertConstruction* value) override;
    // Both need a TReconstructingCulvertVariant, else "Неверно задан объект".
    void SaveToVariant(TQfcObject* variant) override;
    void LoadFromVariant(TQfcObject* variant) override;
    void Validate(QString& message) override;

    // --- ICulvertSegmentParamsPage
    void SetLeftEndPos(const TCadPos& point) override { LeftEnd = point; }
    void SetRightEndPos(const TCadPos& point) override { RightEnd = point; }
    // The section blocks (kind 3) of the construction's block table and then of the other reconstructing
    // constructions of the project's library, each mark once, into SectionBlocks and both pick lists.
    void FillBlockLists() override;
    int32_t GetLeftSegmentCount() override;
    int32_t GetRightSegmentCount() override;
    void SetPageVisible(bool visible) override { setVisible(visible); }

    // Completes row Row of Grid for the typed mark Text: a listed block fills the record, an unknown
    // mark keeps the text as a section (kind 3); a new row gets the count 1 and the joint 3.
    void LookupSectionBlock(TArray& blocks, TCadGrid& grid, QString& text, int32_t row);

    // --- handlers (the last two serve both grids)
    void cgReconstructLeftSegmentsChange();
    void cgReconstructRightSegmentsChange();
    void cgReconstructLeftSegmentsDrawCell(QObject* sender, int32_t col, int32_t row, const QRect& rect,
                                           QPainter& canvas);
    void cgReconstructLeftSegmentsSetStr(QObject* sender, int32_t field, int32_t record, QString& value);

    QWidget* pSegmentReconstruct;
    QSplitter* advspSegment;
    THat* hReconstructLeftSegments;
    THat* hReconstructRightSegments;
    TCadGrid* cgReconstructLeftSegments;
    TCadGrid* cgReconstructRightSegments;

    std::unique_ptr<TArray> SectionBlocks;
    TCadPos LeftEnd;
    TCadPos RightEnd;

private:
    // The total of (size + joint) / 100 of a grid's rows; a size that gives no number is reported in an
    // error box (Message with the row) and adds 0.
    double SectionsLength(TCadGrid& grid, const QString& message);
};
