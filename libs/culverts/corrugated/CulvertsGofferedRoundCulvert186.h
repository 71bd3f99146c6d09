// Corrugated steel round pipes of series 186: the construction (diameters 1.0 to 2.5 m on roads, 1.0 to
// 2.0 m on railways, their permissible fill heights and discharges per pipe, the end and pitching types it
// offers, the album cushion of its head rows) and its variant, laid out in links of 1.0 m with an end
// piece at each side whose length follows the end's form, its rings made of two sheets or of more.
//
// Northern design shifts every indexed table by 2 (the diameters from 1.5 m).
//
// Head row (FindHeadRecord for -1 without the fill check), bytes: 12 int32 sheets round a ring (N), 24
// the inner level line's height, 36 the axis spacing, 44 the outer width, 52 and 60 the album cushion's
// width and thickness, 68 the head height, 76 and 84 the backfill's parts, 92 the head width, 100..124 the
// head dimensions of the drawings, 132 int32 the head blocks, 136 and 144 the footings of a screen-block
// and of a plug end. Link row (FindFoundationRecord): 28 the sheet thickness (mm), then the quantities
// per metre and eight element pairs from 108; end row (FindPipeRecord by the end's form): quantities and
// twelve element pairs from 140. A pair is a 15-character mark and an int32 count.
//
// Record: the corrugated base record, then int32 version (9), double cushion thickness and int32 sheets
// mode. A tail version other than 9 raises "Данные повреждены или имеют некорректный формат".
#pragma once

#include "culverts/corrugated/CulvertsCustomGofferedRoundCulvertConstruction.h"
#include "culverts/corrugated/CulvertsLinkedGofferedRoundCulvertVariant.h"

#include <QString>
#include <cstdint>
#include <memory>

class TGofferedRoundCulvertConstruction186 : public TGofferedTabledConstruction {
public:
    QUuid GetClassGUID() const override;
    double GetVerticalEndMaxDiameter() override { return 2.0; }
    // Vertical ends up to 2.0 m, bevelled ones from 2.0 m (both at 2.0 m), each group the screen-block end,
    // on clay soils (ground type 1) also the plug end, in northern design the plug end only. The
    // discharge, regime, road kind and side do not narrow the list.
    THeadTypes GetHeadTypes(int32_t holeCount, int32_t passing, double holeHeight, double expense,
                            int32_t groundType, bool isInlet, uint8_t roadKind, bool kind) override;
    std::unique_ptr<TCulvertVariant> NewVariant(TCulvertVariants* owner) override;

    // The album cushion thickness (head row, double at 60) of N pipes of D under the kind node; no node,
    // table or row raises "Неверно заданы данные".
    virtual double GetAlbumCushionThickness(int32_t holeCount, bool northern, double diameter);

protected:
    // Road 5 diameters, railway 4, northern design shifted by 2; the rock-fill limits by the road's.
    const TGofferedTables& Tables() const override;
};

class TGofferedRoundCulvertVariant186 : public TLinkedGofferedRoundCulvertVariant {
public:
    // The layout question of the family's chooser (culverts/model/CulvertsFamilyDialogs.h, family
    // "corrugated"): the sheets of a ring, answered with 0 (two sheets) or 1 (more than two).
    static constexpr int32_t SheetsQuestion = 3;
    // The links' length (m).
    static constexpr double LinkLength = 1.0;
    // The stored tail's version.
    static constexpr int32_t TailVersion = 9;
    // Row sizes: head, link and end rows.
    static constexpr int32_t HeadRowSize = 152;
    static constexpr int32_t LinkRowSize = 260;
    static constexpr int32_t EndRowSize = 368;

    using TLinkedGofferedRoundCulvertVariant::TLinkedGofferedRoundCulvertVariant;

    // --- the class's own virtual operations, in the order of its table
    double GetPlanWallOffset() override { return 0.05; }
    double GetPlanSeamChord() override { return 0.12; }
    double GetBevelStartOffset() override { return 0.15; }
    double GetBevelEndOffset() override { return 1.0; }
    virtual int32_t GetSheetsMode() { return FSheetsMode; }
    virtual void SetCushionThickness(double value) { FCushionThickness = value; }
    virtual void SetSheetsMode(int32_t value) { FSheetsMode = value; }

    // Bevelled end: L × Round(D / 0.5 - 2); vertical end: L + GetPlanWallOffset.
    double GetEndHeadLength(int32_t type, double link);
    // The bevelled end's section at X along it, over the first layout entry's link (1.0 m without one).
    double GetBevelledEndLength(double x);
    // The album cushion width (head row 52), or the pipe group's width when the cushion is thicker than the
    // album's and the group is wider.
    double GetCushionWidth();
    double GetAlbumCushionWidth();
    double GetAlbumCushionThickness();

    // --- binding and layout
    // Only a series-186 construction; anything else raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // Pipes from 1.5 m always take mode 1 (more than two sheets); smaller ones ask the family's chooser
    // when Mode is negative (cancelled: an empty list). Stores the mode, then one entry of 1.0 m links
    // covering the pipe between the end pieces; with two bevelled ends the pipe's links come out odd.
    TCulvertSegments LayoutSections(int32_t mode) override;

    // --- drawings: the pipe as it is assembled from its links over the corrugated base's views
    // The bedding across the pipes on the left half: the backfill (pattern 16) down to the bed's top and
    // the gravel-sand cushion with the profiled bed and its 1:1 side (concrete fill), with their
    // dimensions; both bases take the outer width of head row 44.
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

    // --- base operations
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    double GetWallThickness() override;
    double GetFoundationDepth() override;
    double GetFoundationBottomLevel() override;
    // Sign(gradient) × (outlet type mod 2 - inlet type mod 2) × 0.15.
    double GetAxisShift() override;
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    QString GetWorksQuantitiesTemplate() override;
    // One row of sixteen doubles from the link row, both end rows and the head rows (one frost depth, the
    // inlet's, for both ends); products under the plug's root and plug widths that come out negative (a
    // deep frost depth) count as 0.
    void FillWorksQuantities(TArray& data) override;
    // The link elements (the first layout entry's count times the link row's counts), then each end's,
    // merged by mark and numbered in the order of first addition. Nothing without a layout.
    void FillBlockSpecification(TArray& data) override;
    // One end's elements of end type T: its sheet pairs, a bevelled end's four cut elements, a
    // screen-block end's pairs 7 to 10, then pair 11.
    void AddEndElements186(TArray& data, int32_t type);
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;

    // --- the corrugated base's operations
    int32_t GetHeadBlockCount() override;
    double GetHeadWidth() override;
    double GetHeadOuterWidth() override;
    double GetPipeAxisSpacing() override;
    // D above 4.0 m the cushion thickness (no series-186 pipe), else the corrugated rule.
    double GetFrostFoundationDepth(int32_t endType, double frost) override;
    double GetHeadHeight() override;
    double GetInletEndSizeAt(double x) override;
    double GetOutletEndSizeAt(double x) override;
    double GetCushionThickness() override;
    // Plug end: its footing - (frost foundation depth - 1 - northern), never below 0; screen-block end:
    // its footing.
    double GetHeadPitBottomWidth(int32_t k) override;
    double GetBackfillHeight() override;
    double GetCushionBottomWidth() override;
    double GetHeadRecordValue() override;
    double GetCorrugationRadius() override { return 28.6; }
    double GetCorrugationDepth() override { return 20.0; }
    double GetCorrugationHalfPitch() override { return 50.0; }

protected:
    // The long section's pipe: the ends' links (bevelled ones cut along the slope, their links as many as
    // the end piece is long), the middle links and the inner level line of head row 24; in plan every pipe
    // side by side at the axis spacing, the slope ignored; vertical ends have no angle ring in either
    // view. Without a layout the ends alone, in 1.0 m links. A head row of no sheets round the ring, or a
    // value that is not a number, raises "Неверно заданы данные" before anything is drawn.
    gofferedlinks::TLinkData LinkData() override;
    // The head row (raises "Неверно заданы данные" without one).
    TLibraryRow HeadRow();
    // The head width at 92, the drawings' dimensions from 100, the head blocks at 132; end width 1.1.
    THeadDrawing HeadDrawing() override;
    // Adds Count of the element Mark (looked up in the element table) to the specification.
    void AddElement186(TArray& data, const QString& mark, int64_t count);

    double FCushionThickness = 0;
    int32_t FSheetsMode = 0;
};

// Registers the construction of series 186 (called by RegisterCorrugatedCulvertConstructions).
void RegisterCorrugated186Construction();
void UnregisterCorrugated186Construction();
