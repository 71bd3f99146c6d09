// The common base of the corrugated steel round pipe variants (the general variant and the series). It
// adds to the variant base the construction kind flag Northern (ordinary conditions or northern design),
// which steers every library lookup; binds only corrugated constructions; stores one byte after the base
// variant record; and answers the corrugated pipes' hydraulics, geometry, levels and library lookups.
//
// End types (InletHeadType, OutletHeadType) are the six corrugated end types: an end is bevelled when
// type mod 2 = 1 and has a screen block (no cement-soil plug) when type div 2 = 0, both keeping the sign,
// so -1 counts as a vertical end with a screen block.
//
// Hydraulics: D the hole height (m), n the hole count, Q the culvert's discharge (m³/s), its flow regime
// (0 free, 1 semi-pressure, 2 pressure); q = Q / n, r = D / 2. A variant without a pipe (D not above 0
// or not finite, no hole, a discharge that is not a number) answers 0 from every hydraulic operation.
// Pressure flow is not for corrugated pipes: the depths and the critical slope raise
// "Режим протекания не соответствует выбранной конструкции трубы" (the velocities do not).
//
// Library lookups first descend into the node of the construction kind and match sizes within 0.001.
#pragma once

#include "culverts/model/CulvertsCulvertVariant.h"

#include <QString>
#include <cstdint>

class TCulvertsConstructionLibraryNode;

class TCustomGofferedRoundCulvertVariant : public TCulvertVariant {
public:
    // The block specification rows of the corrugated constructions: a 16-character mark at 0.
    static constexpr int32_t BlockRowSize = 70;
    static constexpr int32_t BlockMarkLength = 16;

    using TCulvertVariant::TCulvertVariant;

    // --- the family's virtual operations, in the order of its table
    // 1. The kind flag.
    virtual bool GetNorthern();
    // 2. Screen blocks of a head.
    virtual int32_t GetHeadBlockCount() = 0;
    // 3, 4. Width and outer width of a head, m.
    virtual double GetHeadWidth() = 0;
    virtual double GetHeadOuterWidth() = 0;
    // 5. Half of max(blocks × 1.4 + 0.1, head width, outer head width).
    virtual double GetHeadHalfWidth();
    // 6. The distance between the axes of neighbouring pipes, m.
    virtual double GetPipeAxisSpacing() = 0;
    // 7. The foundation depth of a head of end type EndType from the frost depth, m: screen block
    // max(Frost + 0.25, 1.5) (northern 2.0), cement-soil plug max(0.7·Frost, 1.0) (northern 2.0).
    virtual double GetFrostFoundationDepth(int32_t endType, double frost);
    // 8. Height of a head, m.
    virtual double GetHeadHeight() = 0;
    // 9, 10. The size of the inlet / outlet pipe end's section at X along the end, m.
    virtual double GetInletEndSizeAt(double x) = 0;
    virtual double GetOutletEndSizeAt(double x) = 0;
    // 11. Thickness of the gravel-sand cushion under the middle part of the pipe, m.
    virtual double GetCushionThickness() = 0;
    // 12. Length of the cement-soil bulkhead: 3.0.
    virtual double GetBulkheadLength();
    // 13. Bottom width of the pit under the head of end type K.
    virtual double GetHeadPitBottomWidth(int32_t k) = 0;
    // 14. Height of the sand backfill above the invert, m.
    virtual double GetBackfillHeight() = 0;
    // 15. Bottom width of the gravel-sand cushion under the pipes, m.
    virtual double GetCushionBottomWidth() = 0;
    // 16. A further head-record value, m.
    virtual double GetHeadRecordValue() = 0;
    // 17-19. Corrugation: crest arc radius, depth and half pitch, mm.
    virtual double GetCorrugationRadius() = 0;
    virtual double GetCorrugationDepth() = 0;
    virtual double GetCorrugationHalfPitch() = 0;
    // 20. Stores Northern; nothing else.
    virtual void SetNorthern(bool value);
    // 21. The channel-pitching row of a pitching type (0..3) under the pitching root: the first row with
    // the hole count, the diameter exactly and a capacity of at least Q / n. Another type, a missing node
    // or table, or rows too short for the key or for Row: false with Row untouched. Without a match
    // Row holds the last row and the result is false.
    virtual bool FindChannelPitchingRecordByType(TLibraryRow& row, int32_t type);
    // 22. The first row of the channel pitching's value table whose leading double is not below X by
    // more than 0.001. A missing node or table, or rows too short: false with Row untouched; without
    // such a row Row holds the last row read and the result is false.
    virtual bool FindChannelPitchingValueRow(TLibraryRow& row, double x);
    // 23. Monolithic pitching strips of the outlet channel in plan: 12 cm slabs with asphalt strips, the
    // concrete stop and the ending (CulvertsGofferedPitchingPlan.cpp).
    virtual void DrawPitchingMonolithicStrips(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                              double scaleX, double scaleY);
    // 24-27. The head and section dimensions the sheet drawings take, from the head row HeadDrawing
    // describes (A to D its four dimensions of the drawings): the long section's end width W and A to D;
    // in plan the head blocks N, the head width and C; in the facade N, the head width, D, A - B and B; in
    // the section the head width, A - B and B.
    virtual void GetLongSectionHeadParams(double& w, double& a, double& b, double& c, double& d);
    virtual void GetPlanHeadParams(int32_t& n, double& a, double& b, double& w);
    virtual void GetFacadeParams(int32_t& n, double& a, double& b, double& c, double& d);
    virtual void GetSectionParams(double& a, double& b, double& c);
    // 28. One corrugated wall from (X1, Y1) to (X2, Y2) on the sheet (taken left to right; a wall within
    // 0.001 of vertical runs up from (X1, Y1)), HS and VS drawing units per metre: Round(length / half
    // pitch) arcs, crest first, their chords on the line, crests on the side opposite to Side × the
    // normal. A Thickness (m) above 0.001 adds the two end lines and a second wave Side × Thickness
    // along the normal. A wall whose length or scale is not a finite number draws nothing.
    virtual void DrawCorrugatedWall(TDwgMaker& maker, int32_t side, double x1, double y1, double x2, double y2,
                                    double scaleH, double scaleV, double thickness);

    // The concrete fill of an outline that stays open: the polyline through Points, then the fill from
    // the support folder's "AR-CONC.qfat" at scale 0.4.
    void HatchConcrete(TDwgMaker& maker, const TPosArray& outline) override;

    // The views of the sheet over the base's: the heads, bedding and sand backfill in the long section
    // (nothing at all without a design section; parallel slope and backfill lines raise "Неверно задан
    // проектный поперечник дороги", keeping what was drawn), the screen blocks in plan, the pipes and the
    // screen block in the inlet facade, and the half-and-half cross-section of the pipes and the inlet
    // head, drawn whole here.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

    // --- pitching in plan (CulvertsGofferedPitchingPlan.cpp); rock fill keeps the base's drawings
    // The slope pitching of one end: the band, the pipes leaving the slope, the slabs, plates or blocks,
    // the captions and width, and the berm.
    void DrawPitchingConcreteOnStone(TDwgMaker& maker, bool side, double x0, double y0, double scaleX,
                                     double scaleY, bool withNotes) override;
    void DrawPitchingPlatesP1(TDwgMaker& maker, bool side, double x0, double y0, double scaleX, double scaleY,
                              bool withNotes) override;
    void DrawPitchingPlatesGP(TDwgMaker& maker, bool side, double x0, double y0, double scaleX, double scaleY,
                              bool withNotes) override;
    // The backfilled berm of a skewed crossing: E the pipe end's x, Din the side's direction, X1 the
    // top's x, X2 the mid point's x, Wb the band's width; Lm, K and Wa are not used.
    void DrawBerm(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX, double scaleY, double e,
                  double lm, double din, double x1, double x2, double k, double wa, double wb,
                  double angleDeg) override;
    // The inlet channel: monolithic slabs, P-1 blocks, GP blocks.
    void DrawChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                  double scaleY) override;
    void DrawChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                  double scaleY) override;
    void DrawChannelPitchingType2(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                  double scaleY) override;
    // The outlet channel: monolithic and P1 types both as DrawPitchingMonolithicStrips, GP-150 blocks.
    void DrawOutChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                     double scaleY) override;
    void DrawOutChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                     double scaleY) override;
    void DrawPitchingPlatesGP150(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                 double scaleY) override;
    // A length cut into P-1 blocks of 2.0, 1.5 and 0.5 m (on a 0.5 m grid), as few 0.5 m pieces as can be.
    static void SplitIntoP1Blocks(double length, int32_t& p15, int32_t& p20, int32_t& p05);

    // --- the end types
    static bool IsBevelledEnd(int32_t type) { return type % 2 == 1; }
    static bool HasScreenBlock(int32_t type) { return type / 2 == 0; }

    // --- binding and record
    // Only a corrugated construction; anything else, none included, raises "Неверно задан объект" and
    // leaves the variant as it was.
    void SetConstruction(TCulvertConstruction* construction) override;
    // The base record, then Northern as one byte.
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    // The base record (versions 3..9); from version 4 on the Northern byte, and for version 4 one more
    // byte that is skipped.
    void LoadFromStream(IStream& stream) override;

    // --- hydraulics
    // The area of the flow section of a circle of radius R filled to depth H (0 <= H <= 2R).
    static double GetFlowArea(double h, double r);
    // The depth at which A³/B = Alpha·q²/9.8 (B the width of the free surface), by bisection over
    // (0, 2R): it stops at the first midpoint where the residual is below min(0.001, 1 % of
    // Alpha·q²/9.8) or that lies within 0.0001 of the previous midpoint. 0 for no discharge or no
    // radius.
    static double SolveCriticalDepth(double q, double r, double alpha);
    double GetCriticalDepth() override;
    double GetInletDepth() override;
    double GetHeadwaterDepth() override;
    // Per mille, never below 10.
    double GetCriticalSlope() override;
    double GetPipeVelocity() override;
    double GetOutletVelocity() override;

    // --- geometry and levels
    double GetInletHeadWidth() override;
    double GetOutletHeadWidth() override;
    // The base's lengths with a skewed crossing's allowance for the whole head: the base takes the head
    // width this family reports, half the head, so the allowance for the other half comes on top, and the
    // head's far corner stands where the embankment slope crosses its side, not inside the slope.
    double GetInletLength() override;
    double GetOutletLength() override;
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    // 1.5 for an end with a screen block, 1.0 for a plug.
    double GetInletFootingDepth() override;
    double GetOutletFootingDepth() override;
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;
    double GetInletHeadSetback() override;
    double GetOutletHeadSetback() override;
    double GetJointGap() override;
    // The levels of the foundation bottom under the inlet and outlet heads.
    double GetInletFoundationDepth() override;
    double GetOutletFoundationDepth() override;
    double GetSignedInletHalfLength() override;
    double GetSignedOutletHalfLength() override;
    // The length dimensions along the foundation line of the longitudinal section.
    void CalcSlopeGeometry(TDwgMaker& maker, double originX, double originY, double scaleH,
                           double scaleV) override;

    // --- slope pitching and the pitching works
    // The slope pitching of side 0 (left) or 1 (right) in the long section: Top its upper end on the
    // slope (at least the headwater depth + 0.25 over the flow line on the inlet side), Foot where the
    // flow line meets the slope, Mid the point of Top-Foot at the head's top. On a skew crossing Top and
    // Foot move along the flow line by half the band's width times the cotangent of the angle, opposite
    // ways at the two sides; a crossing of tangent 0 (0° or 180°) moves nothing. Where the slope runs
    // parallel to the flow line Top stays on the offset line above the pipe end's axis point.
    void GetPipeEndAtSide(TCadPos& top, TCadPos& mid, TCadPos& foot, uint8_t side) override;
    // Each side with slope pitching: a hatched upper layer under the slope and a concrete lower layer of
    // the same thickness, the slope hidden behind the head and the base's end dashed, and on a skew
    // crossing the line back to the true slope. A side whose points give no finite outline is skipped.
    void DrawSlopePitchingInLongSection(TDwgMaker& maker, double originX, double originY, double scaleH,
                                        double scaleV) override;
    // One 708-byte row: the four zones' bytes from the type rows, the P1-slab recount and the steep-slope
    // scaling of the slopes, the totals and the outlet channel's ending. A P1-slab slope row with no
    // reference count raises "Неверно заданы данные"; a failure leaves the table cleared.
    void FillPitchingWorks(TArray& data) override;
    // The outlet channel's layer thickness: a rock fill as thick as the inlet channel's (the corrugated
    // pitching rows hold no rock thickness), the other types the base's.
    double GetChannelPitchingThickness(int32_t type) override;
    // The corrugated templates of P1-slab zones and of the totals; the others are the base's.
    QString GetInChannelPitchingTemplate() override;
    QString GetInSlopePitchingTemplate() override;
    QString GetOutSlopePitchingTemplate() override;
    QString GetPitchingTotalTemplate() override;

    // --- library lookups
    // Pipe rows: pipes under the kind node, the parity child of HeadType (when not negative), the
    // foundation-type child; the pipe count, the diameter within 0.001 and the capacity of the road kind
    // (road at 12, railway at 20) at least min(FillHeight, the construction's largest) - 0.001. A
    // missing node raises "Неверно заданы данные", no row "Запись не найдена".
    void FindPipeRecord(TLibraryRow& row, int32_t headType) override;
    // Foundation rows: as pipe rows without parity, the capacity at 12 for both road kinds.
    void FindFoundationRecord(TLibraryRow& row) override;
    // Head rows: parity child only for HeadType 0 or 1; the capacity at 12 only with FillCheck; every
    // failure "Неверно заданы данные".
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) override;
    // The block specification row (70 bytes) of Mark: searched from the last row, the trimmed 16-character
    // mark compared with the trimmed Mark without regard to case. No such row (an empty or missing table
    // included) raises "Неверно задана номенклатура блока".
    void CheckBlockMark(const QString& mark, TLibraryRow& row);
    using TCulvertVariant::CheckBlockMark;

    // The element specification rows of every corrugated series (SpecRowSize bytes): the row number as
    // text (4 characters) at 0, a copy of the element's row (BlockRowSize bytes, its mark at 4) and the
    // element count (int32) at SpecCountOffset.
    static constexpr int32_t SpecRowSize = 78;
    static constexpr int32_t SpecCountOffset = 74;
    // Merges Row into Table: a count not above 0 adds nothing; a row of the same mark (the table's second
    // field, compared without regard to case) takes the count on, else the row is appended.
    static void AddSpecificationRow(TArray& table, const QByteArray& row);
    // "CulvertGofferedBlockSpecification.htf": the corrugated element specification.
    QString GetBlockSpecificationTemplate() override;

protected:
    // Where a head row holds what the sheet drawings take of the head: the head width at Width, the four
    // dimensions of the drawings at Dims, Dims + 8, + 16 and + 24 and the head blocks (int32) at Blocks,
    // each double read by Read (as a checked size, or as stored); EndWidth the long section's end width.
    struct THeadDrawing {
        TLibraryRow Row;
        int32_t Width = 0, Dims = 0, Blocks = 0;
        double (TLibraryRow::*Read)(int32_t) const = &TLibraryRow::Metres;
        double EndWidth = 1.1;
    };
    // The family's head row for the drawings; the base has none and raises "Неверно заданы данные".
    virtual THeadDrawing HeadDrawing();

    // The kind node of the construction (ordinary or northern by Northern), else the construction; null
    // without a construction.
    const TCulvertsConstructionLibraryNode* KindNode() const;
    // The head row below Heads (the heads node, or a node of it a series keeps its heads under): the
    // parity child for head types 0 and 1, the foundation child, then the first row of the pipe count and
    // diameter (and, with FillCheck, of the fill); "Неверно заданы данные" without a node, table or row.
    void FindHeadRecordBelow(const TCulvertsConstructionLibraryNode* heads, TLibraryRow& row, int32_t headType,
                             bool fillCheck);
    // Whether the hydraulics have a pipe to work on.
    bool HasPipe() const;

    bool FNorthern = false;
};
