// The design variant of the general corrugated steel pipe construction, in both kinds (general and 185).
// It lays the pipe out into links of one sheet width (0.91 or 1.17 m for the general kind, which asks the
// user; 1.05 m for kind 185), reads its head dimensions from the head row of the construction library
// (the row FindHeadRecord gives for end -1 without the fill check), and keeps a record of its own.
//
// The sections list holds, after a layout, one entry: the link length L and the number of middle links;
// the end parts' lengths come from GetInletHeadLength and GetOutletHeadLength. Before a layout the link
// of the kind (0.91 m general, 1.05 m kind 185) stands in for L.
//
// Record (little-endian): int32 version, wide name, wide comments, int32 calculation state, int32
// foundation type, int32 pitching types of the inlet slope, outlet slope, inlet channel and outlet
// channel, double fill height, double camber coefficient, int32 hole count, double hole size, double pit
// width, int32 inlet and outlet end types, double channel level, double gradient, double cushion
// thickness (from version 4), with a calculation state above 0 the sections, one byte spherical bolts
// (from version 5). Version 9 is written while the kind is ordinary, the road kind 0 and both
// lengthenings 0; otherwise version 10, which appends the kind byte, the road kind as int32 and the two
// lengthenings as doubles. Versions 3 to 10 are read; a version-3 record takes the album cushion.
#pragma once

#include "culverts/corrugated/CulvertsLinkedGofferedRoundCulvertVariant.h"

#include <cstdint>

class TGofferedRoundCulvertVariant : public TLinkedGofferedRoundCulvertVariant {
public:
    // The layout question of the family's chooser (culverts/model/CulvertsFamilyDialogs.h): the sheet
    // width, answered with 0 (910 mm) or 1 (1170 mm), -1 when none was picked.
    static const QString LayoutFamily;
    static constexpr int32_t SheetWidthQuestion = 0;
    // Sheet widths, m.
    static constexpr double Sheet091 = 0.91;
    static constexpr double Sheet117 = 1.17;
    static constexpr double Sheet105 = 1.05;
    // The record versions: the one every reader knows, and the one that carries the kind, the road kind
    // and the lengthenings.
    static constexpr int32_t RecordVersion = 9;
    static constexpr int32_t ExtendedRecordVersion = 10;

    using TLinkedGofferedRoundCulvertVariant::TLinkedGofferedRoundCulvertVariant;

    // --- the class's own virtual operations, in the order of its table
    // 0.0325 general, 0.045 kind 185 (m).
    double GetPlanWallOffset() override;
    // 0.16 general, 0.1 kind 185 (m).
    double GetPlanSeamChord() override;
    // Kind 185 0.14; general 0.16 for 0.91 m links, else 0.36.
    double GetBevelStartOffset() override;
    // Kind 185 1.0; general 1.015 for 0.91 m links, else 1.205.
    double GetBevelEndOffset() override;
    virtual bool GetSphericalBolts();
    virtual void SetCushionThickness(double value);
    virtual void SetSphericalBolts(bool value);

    bool Is185() const;
    double CushionThickness() const { return FCushionThickness; }
    // The link length: the first sections entry's, else the kind's link.
    double LinkLength() const;

    // --- binding and layout
    // Only a general corrugated construction; anything else raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // Mode 0, 1, 2: 0.91, 1.17, 1.05 m links (kind 185 always 2); a negative mode asks the family's chooser
    // for the sheet width (cancelled: an empty list). One entry: L and the middle links that cover the
    // pipe between the end parts; with two bevelled ends the pipe's links come out odd.
    TCulvertSegments LayoutSections(int32_t mode) override;
    // The end row of end type T for sheet L (pipes, parity, sheet child of the general kind); a diameter
    // outside the construction's list raises "Неверно задан размер отверстия: %f", no row
    // "Запись не найдена".
    void FindEndRecord(int32_t type, TLibraryRow& row, double sheet);
    // The middle-part row for sheet X (foundations, and for the general kind the sheet child);
    // no row "Запись не найдена".
    void FindSheetFoundationRecord(TLibraryRow& row, double sheet);
    // Vertical end: L + GetPlanWallOffset; bevelled: L × (links of the end row) / HoleCount +
    // GetPlanWallOffset.
    double GetEndPartLength(int32_t type, double sheet);
    // The bevelled end's section at X along the end.
    double GetBevelCutLength(double x);
    // The album cushion width (head row 52), or the pipe group's width when the cushion is thicker than
    // the album's and the group is wider.
    double GetCushionWidth();
    double GetAlbumCushionWidth();
    double GetAlbumCushionThickness();

    // --- the cross-section over the corrugated base's view
    // The bedding across the pipes on the left half: the backfill (pattern 16) and the gravel-sand cushion
    // with the profiled bed (concrete fill), with their dimensions.
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

    // --- base operations
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    double GetWallThickness() override;
    double GetFoundationDepth() override;
    double GetFoundationBottomLevel() override;
    double GetAxisShift() override;
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    QString GetWorksQuantitiesTemplate() override;
    QString GetDefaultTableTemplate() override;
    // The element specification of the laid-out pipe: the middle links' elements (the first sections
    // entry's count times the middle-part row's counts), then each end's from its end row, merged by
    // mark and numbered in the order of first addition. Spherical bolts take the middle part's pairs 2
    // and 4 for 1, 3, 5 and 6 and give the general kind's end bolts (pair 1) the suffix "-1"; a northern
    // kind-185 pipe gives its sheet marks (middle pair 0, end pairs 0 to 2) the suffix "M".
    void FillBlockSpecification(TArray& data) override;
    // One end's elements of end type T: pairs 0, 1, 2, 3, 5, 7, 8, with a screen block 9 to 13, then 14.
    void AddEndElements(TArray& data, int32_t type);
    // The eighteen works quantities of the laid-out pipe from its middle-part row, both end rows and the
    // head row (one frost depth, the inlet's, for both ends); products under the plug's roots that come
    // out negative (a deep frost depth) count as 0; an album cushion of no area raises "Неверно заданы
    // данные". Without a layout the table stays empty.
    void FillWorksQuantities(TArray& data) override;
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    void LoadLegacyRecord(IStream& stream, int32_t subVersion, const QString& name, const QString& comments,
                          int32_t calcState) override;

    // --- the corrugated base's operations
    int32_t GetHeadBlockCount() override;
    double GetHeadWidth() override;
    double GetHeadOuterWidth() override;
    double GetPipeAxisSpacing() override;
    // D up to 4.001 the corrugated rule; larger pipes the cushion thickness.
    double GetFrostFoundationDepth(int32_t endType, double frost) override;
    double GetHeadHeight() override;
    double GetInletEndSizeAt(double x) override;
    double GetOutletEndSizeAt(double x) override;
    double GetCushionThickness() override;
    double GetHeadPitBottomWidth(int32_t k) override;
    double GetBackfillHeight() override;
    double GetCushionBottomWidth() override;
    double GetHeadRecordValue() override;
    double GetCorrugationRadius() override;
    double GetCorrugationDepth() override;
    double GetCorrugationHalfPitch() override;

protected:
    // The pipe drawn link by link over the base's long section and plan: the ends' links (bevelled ones
    // cut along the slope), the middle links, the angle ring of each vertical end (the general kind in
    // both views, kind 185 in plan only) and the long section's inner level line of head row 24; in plan
    // every pipe side by side at the axis spacing, the slope ignored. A head row of no sheets round the
    // ring, or a seam chord or bevel offset wider than the pipe, raises "Неверно заданы данные" before
    // anything is drawn. A bevelled end with more links than the pipe's sheet count allows draws its
    // surplus links without seams, cut from the first seam's edge.
    gofferedlinks::TLinkData LinkData() override;
    // Adds Count of the element Mark (looked up in the element table) to the specification, with the
    // bolt suffix when BoltMark, the northern one when SheetMark, as the kind and bolts ask.
    void AddElement(TArray& data, const QString& mark, int64_t count, bool sheetMark, bool boltMark);
    // The head row (raises "Неверно заданы данные" without one).
    TLibraryRow HeadRow();
    double HeadDouble(int32_t offset);
    // The end's width of the long-section head: kind 185 1.1; general 0.9 for 0.91 m links, else 1.2.
    double HeadEndWidth();
    // The head width at 100, the drawings' dimensions from 108, the head blocks at 140, read as stored;
    // the end width HeadEndWidth.
    THeadDrawing HeadDrawing() override;

    double FCushionThickness = 0;
    bool FSphericalBolts = false;
};
