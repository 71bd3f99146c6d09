// The parameter page "Демонтаж оголовков" of reconstructing variants: for the left and the right head of
// the existing pipe two rows, the wing walls ("Открылок") and the portal ("Портал"), each saying whether
// the part exists, whether it is dismantled and which precast block it is made of. The page proposes the
// blocks from the construction's standard block specification once, forces the dismantling where the
// new embankment covers the existing end or sections are dismantled there, and writes the rows into the
// variant's wing and portal records and flags.
//
// Grid rows are 87 bytes: the caption (8 characters), the exists flag and the dismantle flag ("Да" or
// "Нет", 3 characters each), then the head block record (the block mark is column 3, its size column 4).
#pragma once

#include "culverts/pages/FrameCulvertVariantParams.h"
#include "orvicad/core/CadTypes.h"

#include <QPainter>
#include <QPointer>
#include <memory>

class QSplitter;
class TArray;
class TCadGrid;
class TCulvertVariant;
class THat;

class TFrameReconstructingCulvertVariantHead : public TFrameCulvertVariantParams,
                                               public ICulvertHeadParamsPage {
    Q_OBJECT
public:
    // The grids are laid out by "CulvertBreackingHeadLeft.htf" / "…Right.htf" of the "Hats" folder.
    explicit TFrameReconstructingCulvertVariantHead(QWidget* parent = nullptr);
    ~TFrameReconstructingCulvertVariantHead() override;

    // --- inputs: each stores its value and runs Refresh
    void SetBasisType(int32_t value) override;
    void SetFillHeight(double value) override;
    void SetHoleCount(int32_t value) override;
    void SetHoleHeight(double value) override;
    void SetInHeadType(int32_t value) override;
    void SetRoadKind(uint8_t value) override;
    void SetLeftEnd(const TCadPos& point) override;
    void SetOutHeadType(int32_t value) override;
    void SetRightEnd(const TCadPos& point) override;

    // --- cell setters; each writes one cell and leaves GridsModified as it was
    virtual void SetLeftWingExists(bool value);
    void SetLeftWingDismantle(bool value) override;
    virtual void SetLeftWingSize(double value);
    virtual void SetRightWingExists(bool value);
    void SetRightWingDismantle(bool value) override;
    virtual void SetRightWingSize(double value);
    virtual void SetLeftPortalExists(bool value);
    void SetLeftPortalDismantle(bool value) override;
    virtual void SetLeftPortalSize(double value);
    virtual void SetRightPortalExists(bool value);
    void SetRightPortalDismantle(bool value) override;
    virtual void SetRightPortalSize(double value);

    // Completes row Row of Grid for the typed mark Text from Blocks (the first block of that mark).
    virtual void LookupHeadBlock(TArray& blocks, TCadGrid& grid, QString& text, int32_t row);
    // Proposes the blocks (until the rows were changed) and forces the dismantle flags.
    virtual void Refresh();
    // A variant of the page's construction added to the current culvert's list with the page's inputs,
    // unseen by the views; null without a construction or a current culvert. RemoveTempVariant takes it
    // away again.
    virtual TCulvertVariant* MakeTempVariant();
    void RemoveTempVariant(TCulvertVariant* variant);

    // --- page protocol
    void SetDesignSection(TSection* section) override;
    void SetConstruction(TCulvertConstruction* value) override;
    void SaveToVariant(TQfcObject* variant) override;
    void LoadFromVariant(TQfcObject* variant) override;
    void Validate(QString& message) override;

    // --- other operations
    // The wing blocks (kind 1) and portal blocks (kind 2) of the construction's block table and the
    // other reconstructing constructions of the project's library, each mark once per list.
    void FillBlockLists() override;
    bool IsLeftWingDismantled() override;
    bool IsRightWingDismantled() override;
    bool IsLeftPortalDismantled() override;
    bool IsRightPortalDismantled() override;
    void SetSectionsPage(ICulvertSegmentParamsPage* page) override;
    void SetPageVisible(bool visible) override { setVisible(visible); }
    bool IsCellEditable(TCadGrid& grid, int32_t col, int32_t row);
    // Where the existing pipe line meets the new embankment on the left (Side +1) or right (-1) side.
    TCadPos GetSlope(int32_t side);
    // The new embankment covers the existing left / right head.
    bool LeftEndBuried();
    bool RightEndBuried();

    // --- handlers (both grids)
    void cgReconstructHeadChange(QObject* sender);
    void cgReconstructHeadDrawCell(QObject* sender, int32_t col, int32_t row, const QRect& rect,
                                   QPainter& canvas);
    void cgReconstructHeadKeyDown(QObject* sender, int& key);
    void cgReconstructHeadSelectCell(QObject* sender, int32_t col, int32_t row, bool& canSelect);
    void cgReconstructHeadSetStr(QObject* sender, int32_t field, int32_t record, QString& value);
    // Toggles a flag cell as a double click or the space key does; false when the cell takes no toggle.
    bool ToggleFlag(TCadGrid& grid, int32_t col, int32_t row);

    QWidget* pHeadReconstruct;
    QSplitter* advspHead;
    THat* hReconstructHeadLeft;
    THat* hReconstructHeadRight;
    TCadGrid* cgReconstructHeadLeft;
    TCadGrid* cgReconstructHeadRight;

    bool GridsModified = false;
    QPointer<TCadGrid> RightSectionsGrid;
    QPointer<TCadGrid> LeftSectionsGrid;
    uint8_t RoadKind = 0;
    double HoleHeight = 0;
    int32_t HoleCount = 0;
    int32_t OutHeadType = 0;
    int32_t InHeadType = 0;
    double FillHeight = 0;
    int32_t BasisType = 0;
    TCadPos RightEnd;
    TCadPos LeftEnd;
    std::unique_ptr<TArray> WingBlocks;
    std::unique_ptr<TArray> PortalBlocks;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Writes one flag (true "Да") or the size of one row, GridsModified kept.
    void WriteFlag(TCadGrid& grid, int32_t row, int32_t offset, bool value);
    void WriteSize(TCadGrid& grid, int32_t row, double value);
    // The row's own flags: exists, a size > 0 and dismantled; a size that gives no number is shown in an
    // error box with the row (1-based) and counts as not dismantled.
    bool RowDismantled(TCadGrid& grid, int32_t row, const QString& message);
    bool EndBuried(int32_t side);
    // The setback of the head at a side from a temporary variant (0 when it cannot be had).
    double HeadSetback(bool left);
};
