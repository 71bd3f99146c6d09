// The variant of the box culvert of series 179_94: one or two holes 2.0 or 3.0 m high, with precast walls
// ("Со сборными стенками") or walls of monolithic concrete ("Из монолитного бетона"). The wall type picks
// the branch of the construction's library (a root per wall type) its foundation, section and head rows
// come from, and the works-quantity and block-specification formulas and templates.
//
// Head rows end in a 112-byte block of 14 doubles (b0 ... b13, at byte 108 of a precast row of 220 bytes,
// 124 of a monolithic row of 236): b1 the structure height, b3 the head length Lh along the axis, b4 the
// side spread S, b9 the footing length term. The double 16 bytes before the block is the head's
// foundation depth.
//
// Hydraulics (q = Q / n, b the width, h the stored height, i the gradient in per mille):
// h_k = (1.1 (q/b)² / 9.8)^(1/3); the contracted depth from F = q / (b h √(9.8 h)); the headwater depth of
// free flow and semi-pressure (another regime raises); v = q / (b h); v_out = q / (b h_c).
#pragma once

#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"

class TBoxCulvertVariant179_94 : public TCustomBoxCulvertVariant {
public:
    // The gap between sections.
    static constexpr double Joint = 0.03;
    // Head rows of the two branches and the head-dimension block at their end.
    static constexpr int32_t PrecastHeadSize = 220;
    static constexpr int32_t MonolithicHeadSize = 236;
    static constexpr int32_t HeadBlockSize = 112;
    // Columns of the works quantities of each wall type.
    static constexpr int32_t PrecastColumns = 24;
    static constexpr int32_t MonolithicColumns = 21;

    using TCustomBoxCulvertVariant::TCustomBoxCulvertVariant;

    // --- operations added
    virtual bool GetMonolithic();
    // Stores the flag and returns the variant to calculation state 0 (its sections dropped), whether or
    // not the value changed.
    virtual void SetMonolithic(bool value);

    // The length a head of a type takes from the pipe: joint + 3.02 + 0.02 + Lh.
    double GetHeadLengthForType(int32_t headType);
    // Lh of the head row of a type.
    double GetHeadSetbackForType(int32_t headType);
    // The double at Offset of the head-dimension block of the head row of a type (fill condition on), read
    // as a size.
    double HeadBlockValue(int32_t headType, int32_t offset);
    // The size of the head row of the variant's branch.
    int32_t HeadRecordSize();

    // One link of the plan next to a head (AtEnd 0: the head before it, 1: after it) and one between two
    // others: holes 0.05 apart drawn as rows of 1 m blocks, the link's outline and, for precast walls, the
    // joint ticks of its wall blocks. X0 is the sheet X of pipe position 0, Yc the axis, S0 the link's
    // start (metres), I the slope lengths are projected with, L its length, B the hole width, B1 and B2 the
    // widths of the outline; a segment is solid inside [XMin, XMax] and dashed outside.
    virtual void DrawLinkRow(TDwgMaker& maker, int32_t n, double x0, double yc, double kx, double ky, double s0,
                             double i, double l, double b, double b1, double b2, double xMin, double xMax,
                             int32_t atEnd);
    virtual void DrawMiddleLink(TDwgMaker& maker, int32_t n, double x0, double yc, double kx, double ky, double s0,
                                double i, double l, double b, double b1, double xMin, double xMax);
    // The cross-section of each wall type; both lower Rect.Bottom by the room the foundation takes.
    virtual void DrawCrossSectionPrecast(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale);
    virtual void DrawCrossSectionMonolithic(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                            double scale);

    // The rows of each wall type.
    virtual void FillWorksQuantitiesPrecast(TArray& data);
    virtual void FillWorksQuantitiesMonolithic(TArray& data);
    virtual void FillBlockSpecificationPrecast(TArray& data);
    virtual void FillBlockSpecificationMonolithic(TArray& data);

    // --- base operations overridden
    // Below the construction's root of the wall type ({D8D15BC4} precast, {F82EBD9D} monolithic): the
    // foundations' table; the sections by head type (branch 0 or 1); the heads by head type. A row fits by
    // hole count, width and height (within 0.001) and a fill limit of at least L - 0.001, L the lesser of
    // the design fill height and the construction's permissible one (heads only when MatchFill). Missing
    // nodes, tables and rows shorter than what is read raise "Неверно заданы данные"; no row raises
    // "Запись не найдена", for a head "Неверно заданы данные <n>x<b>x<h> <last row's limit - L>".
    void FindFoundationRecord(TLibraryRow& row) override;
    void FindPipeRecord(TLibraryRow& row, int32_t branch) override;
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill) override;

    double GetCriticalDepth() override;
    // F up to 0.801: the h_k branch; above it by regime (free, semi-pressure; 0 for another).
    double GetInletDepth() override;
    double GetHeadwaterDepth() override;
    double GetCriticalSlope() override { return 0; }
    double GetPipeVelocity() override;
    // A contracted depth of 0 (a regime the series does not offer) raises the regime message.
    double GetOutletVelocity() override;

    double GetWallThickness() override { return 0.55; }
    double GetJointGap() override { return Joint; }
    // The head foundation depth of head type 0 + 0.37 + 0.1.
    double GetFoundationDepth() override;

    // b n + 2 S + 0.65 (n - 1).
    double GetInletHeadWidth() override;
    double GetOutletHeadWidth() override;
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    // Lh + 0.02.
    double GetInletHeadSetback() override;
    double GetOutletHeadSetback() override;
    // Lh of the inlet head type.
    double GetHeadSetback() override;
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;
    // b9 + 3.29 on foundation type 4, else + 3.07.
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    double GetInletFootingDepth() override { return 2.45 - GetWallThickness(); }
    double GetOutletFootingDepth() override { return 2.45; }
    double GetHeadPortalLength() override { return 3.02; }
    double GetHeadWingLength() override { return 0; }
    // b n + 0.65 (n - 1) + 0.6 / √(1 + (S / Lh)²); a head length not above 0 raises "Неверно заданы данные".
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;

    // Mode -1 asks the box layout chooser (its plain question); 0 only 3.02 m, 1 only 4.03 m, 2 both
    // (4.03 m first); a new pipe between its heads, a reconstruction at both ends (left entries negative).
    TCulvertSegments LayoutSections(int32_t mode) override;
    // The box record, then the wall type (one byte).
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    // Re-reads the construction GUID before the record; the wall-type byte follows only a record of this
    // series' GUID (a version-7 record has one byte before it); under an older GUID the walls stay as they
    // were (the culvert loader sets them).
    void LoadFromStream(IStream& stream) override;

    // The drawings. Each draws the inherited view first. A head row whose wall height at the inner end is
    // not above 0.2, whose length or wing spread is not above 0, or whose wing height is not above 0.2
    // raises "Неверно заданы данные" (the views divide by these). The longitudinal section draws nothing
    // for a culvert without design-ground points; a section longer than 100 m raises "Неверно заданы данные".
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

    QString GetWorksQuantitiesTemplate() override;
    void FillWorksQuantities(TArray& data) override;
    void FillBlockSpecification(TArray& data) override;
    // The one pitching-works row of the four zones, from the works rows of monolithic concrete (K0) and
    // plates (K1), corrected for a skew crossing and flat slopes, with totals and the ending.
    void FillPitchingWorks(TArray& data) override;

protected:
    // The root of the wall type below the construction; "Неверно заданы данные" without it.
    const TCulvertsConstructionLibraryNode& WallRoot();

    bool FMonolithic = false;

private:
    double OverallWidth(int32_t headType);
    void FillWorksQuantitiesOfWalls(TArray& data, bool monolithic);
    void FillBlockSpecificationOfWalls(TArray& data, bool monolithic);
};
