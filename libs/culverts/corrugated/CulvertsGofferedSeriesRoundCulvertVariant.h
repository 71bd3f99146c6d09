// What the corrugated variants of series 187 and 114 share: links of a chosen sheet length, an end at
// each side that is vertical or skewed and closed by a screen block or a cement-soil plug, and every
// dimension read from the series' catalogue rows (link, bed, sheet, fittings and head rows) at the
// offsets the series gives (TRowOffsets).
//
// End types: 0 vertical with a screen block, 1 skewed with a screen block, 2 vertical with a plug, 3
// skewed with a plug (odd types are skewed, type div 2 = 1 has a plug).
//
// Lookups walk a fixed path of nodes from the construction down and take the first row that matches
// (pipe count exactly, diameter within 0.001); a missing node or no matching row raises
// "Запись не найдена", except the parity node of the link rows, whose absence makes the rows of the node
// above serve. Series 114 inserts its profile node into each path (SharedProfileNode, SheetProfileNode).
//
// Segments: one (all links of one length) or two (the links of the chosen length, then one cut link).
#pragma once

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertVariant.h"
#include "culverts/corrugated/GofferedSheetLayout.h"

#include <QUuid>
#include <cstdint>
#include <optional>

class TGofferedSeriesRoundCulvertVariant : public TCustomGofferedRoundCulvertVariant {
public:
    // Where a series' rows keep what the variant reads (bytes); -1 where the series has no such field.
    struct TRowOffsets {
        int32_t SheetSize;      // the sheet row's length
        int32_t SheetThickness; // sheet thickness, mm
        int32_t SheetMiddle;    // marks: middle link, joint element, end link
        int32_t SheetJoint;
        int32_t SheetEnd;
        int32_t HeadSize; // the head row's length
        int32_t AxisSpacing;
        int32_t OuterWidth;    // base width of the backfill (also the head-record value)
        int32_t CushionBottom; // bottom width of the gravel-sand cushion
        int32_t CushionThickness;
        int32_t HeadHeight; // bed height above the invert; -1: the head height is 0
        int32_t Backfill;   // the two parts of the backfill height, at Backfill and Backfill + 8
        int32_t HeadWidth;
        int32_t HeadDims;      // four head and facade dimensions from here on
        int32_t Blocks;        // int32 head block count
        int32_t ScreenFooting; // footing length of a screen-block end
        int32_t PlugFooting;   // footing length of a plug end
        int32_t BedSize;       // the bed row's length
        int32_t BedLate;       // the bed row's last three quantities per metre, from here on
    };
    // The rows read by the reports and drawings: the link row (screen-block quantities 12..52, plug
    // quantities 68..100) and the fittings row (count per metre at 27, four screen pairs from 31).
    static constexpr int32_t LinkRowSize = 108;
    static constexpr int32_t FittingsRowSize = 107;
    // The catalogue rows' element marks.
    static constexpr int32_t MarkLength = 15;
    // The sheet length limits of the dialog, and the optimal link's largest length (m).
    static constexpr double MaxSheetLength = 13.5;

    using TCustomGofferedRoundCulvertVariant::TCustomGofferedRoundCulvertVariant;

    virtual const TRowOffsets& Offsets() const = 0;
    // The 15-character element mark at Offset of a row, trimmed.
    static QString MarkAt(const TLibraryRow& row, int32_t offset);

    // --- own operations
    // The link row of end type T: kind > pipes > (profile) > parity of T, or the node above when there
    // is no parity node.
    virtual void FindLinkRecord(int32_t headType, TLibraryRow& row);
    // The bed row: kind > foundations > (profile).
    virtual void FindBedRecord(TLibraryRow& row);
    // The sheet row of end type T: construction > sheets > foundations > (profile) > parity of T; D must
    // be a diameter of the construction for the road kind ("Неверно задан размер отверстия: %f"); the
    // first row of the diameter whose permissible fill (at 8) carries min(the construction's largest
    // fill, FillHeight) within 0.001.
    virtual void FindSheetRecord(int32_t headType, TLibraryRow& row);
    // The fittings row: construction > sheets > fittings > (profile).
    virtual void FindFittingsRecord(TLibraryRow& row);
    // The length of the end link of end type T (m).
    virtual double GetEndLinkLength(int32_t headType) = 0;
    // Sheet thickness of the end's sheet row / 1000 + the head row's cushion thickness.
    virtual double GetBedDepth(int32_t headType);
    // The section height of a skewed end at X along it, the slope line spanning DX across and DY up:
    // D when DX is 0 or the pipe has no rise to cut (D = 1); on a level slope line sqrt(2D - 1).
    virtual double GetBevelSectionHeight(double dx, double dy, double x);
    // 0.8 from D = 1 m on, else 0.5.
    virtual double GetEndAllowance();

    // --- base operations
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    // Sum over the segments of (joint gap + length) × count - joint gap.
    double GetTotalLength() override;
    double GetSectionsLength() override;
    double GetWallThickness() override;
    double GetFoundationDepth() override;
    double GetFoundationBottomLevel() override;
    // Sign(gradient) × (extra(outlet) - extra(inlet)) / 2, extra 0.2 for type 2, 0.5 for type 3.
    double GetAxisShift() override;
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    // "GofferedRoundCulvert187Effort.htf" (both series).
    QString GetWorksQuantitiesTemplate() override;
    // One row of seven doubles: the bed quantities per metre over the sections' length, the pit's earth
    // between the slope points with the backfill's width, and each end's quantities (its link row and
    // the earth of its footing: a screen-block end's pit, a plug end's frustum).
    void FillWorksQuantities(TArray& data) override;
    // One row per element mark for the whole culvert: the middle links (their length in decimetres in
    // the mark, their mass scaled by it), the joints, both end links, the fittings and the screen-block
    // elements of each end with a screen block; rows merged by mark and numbered. Nothing without a
    // layout.
    void FillBlockSpecification(TArray& data) override;
    // The screen-block element pairs of the fittings row for an end of type T (none for a plug end).
    virtual void AddScreenBlockRows(TArray& data, const TLibraryRow& fittings, int32_t type);
    // Given length (0): links of it, and with the cut flag the last one cut down to what is left (never
    // below the end's allowance); optimal (1): the fewest links of at most 13.5 m, their length rounded up
    // to 0.1 m. A negative option asks the chooser first; a cancel, another option, no positive finite
    // length to lay, or a sheet length that is not positive give an empty list.
    TCulvertSegments LayoutSections(int32_t option) override;

    // --- the corrugated base's operations
    int32_t GetHeadBlockCount() override;
    double GetHeadWidth() override;
    double GetHeadOuterWidth() override;
    double GetPipeAxisSpacing() override;
    double GetHeadHeight() override;
    double GetInletEndSizeAt(double x) override;
    double GetOutletEndSizeAt(double x) override;
    double GetCushionThickness() override;
    // Plug end: its footing - 2 × (frost foundation depth - 1 - northern), never below 0; screen-block end:
    // its footing.
    double GetHeadPitBottomWidth(int32_t k) override;
    double GetBackfillHeight() override;
    double GetCushionBottomWidth() override;
    double GetHeadRecordValue() override;

    // --- drawings (CulvertsGofferedSeriesDrawings.cpp)
    // Over the corrugated base's section, the pipe link by link as laid out: straight links with their
    // corrugated walls, skewed end links cut along the slope line, the joint zones (two dashed lines a
    // joint) and the marks of the links and of the joint element from the end's sheet row; the level line
    // inside the pipe. Nothing at all without a design section; a slope line parallel to the pipe raises
    // "Неверно задан проектный поперечник дороги", keeping what was drawn.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // Over the corrugated base's plan, the same links of every pipe at the outer diameter D + 2T.
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    // One straight link of Length (m) from the sheet point (XS, YS) at its invert, falling I (m per m),
    // HS and VS drawing units per metre: the bottom and top walls (Thickness T), both end lines and, with a
    // Mark, its leader to the left from the middle of the top wall.
    virtual void DrawLinkSection(TDwgMaker& maker, const QString& mark, double xs, double ys, double hs, double vs,
                                 double i, double t, double length, double d);
    // The mark of a link of Length: the sheet row's mark less its last character, then Trunc(length × 10).
    static QString LinkMark(const QString& sheetMark, double length);
    // A mark's leader from (XA, YA): a line one metre aside (to the left or right) and up, a shelf of the
    // mark's width + 2 outwards and the mark 1 unit above it, 1 unit in from the shelf's left end.
    static void DrawMarkLeader(TDwgMaker& maker, const QString& mark, double xa, double ya, double hs, double vs,
                               bool leftwards);

protected:
    // The profile node the link, bed, fittings and head paths take below their table's node, and the one
    // of the sheet path; null for none.
    virtual const QUuid* SharedProfileNode() const { return nullptr; }
    virtual const QUuid* SheetProfileNode() const { return nullptr; }
    // What the ends add to the length to lay.
    virtual double EndsAllowance() = 0;
    // Shows the layout dialog; the series takes what it needs from the choice.
    virtual std::optional<TGofferedSheetLayout> AskSheetLayout() = 0;

    // The fittings of a pipe of Total metres at PerMetre a metre.
    virtual int64_t FittingsCount(double total, int32_t perMetre);
    // Adds the element of Mark with Count; with Length > 0 the mark ends in the link length in
    // decimetres and the mass is scaled by it.
    void AddSeriesElement(TArray& data, const QString& mark, int64_t count, double length = 0);
    // Adds an end's link-row quantities and the earth of its footing to the works row; Assign sets q6,
    // else adds to it.
    void AddEndWorks(double (&q)[7], int32_t type, const TLibraryRow& link, const TLibraryRow& head,
                     double frost, bool assign);
    // The head row (FindHeadRecord for -1 without the fill check).
    TLibraryRow HeadRow();
    double HeadMetres(int32_t offset);
    // The head width, the drawings' dimensions and the head blocks where the series' offsets put them.
    THeadDrawing HeadDrawing() override;
    // The skewed end's section at X with the slope line of Line.
    double BevelEndSizeAt(const TSegment2D& line, double x);
};
