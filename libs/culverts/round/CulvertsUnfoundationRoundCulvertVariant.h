// The variant of the round reinforced-concrete pipe laid without a foundation. It adds no data of its
// own; everything is derived on demand from the variant's values (D the hole height, the inner diameter;
// the head types; the fill height; the pit width; the stored layout) and three library rows looked up
// anew on every call:
//   - the link row (node {69A5FC0C}, keyed by the diameter at 0): permissible fill 8, wall 16, six
//     quantities per metre of pipe at 24..64 and the marks of the 1, 2 and 3 m links at 72, 87, 102;
//   - the pipe-section row of a head type ({556E8F0B}, then its normal- or raised-heads child, keyed by
//     the diameter at 0): the head's quantities at 8..80 and three (mark, count) pairs at 88, 107, 126
//     (wing blocks, portal blocks, the raised head's link);
//   - the head row (the base lookup without the fill test): wall depth 28, footing length 36 and depth
//     44, setback 60, wall height 68, cap height 76, clear width 84, portal width 92, wing spread 100,
//     bed depth 140.
// Links of 1, 2 or 3 m are laid between the heads with 0.03 m joints.
#pragma once

#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"

#include <QString>
#include <cstdint>

class TUnfoundationRoundCulvertConstruction;

class TUnfoundationRoundCulvertVariant : public TTypedHeadRoundCulvertVariant {
public:
    // Bytes the lookups read.
    static constexpr int32_t LinkRowSize = 117;
    static constexpr int32_t SectionRowSize = 145;
    static constexpr int32_t HeadRowSize = 148;
    // Link-row fields.
    static constexpr int32_t LinkMaxFill = 8;
    static constexpr int32_t LinkWallThickness = 16;
    static constexpr int32_t LinkMark1 = 72;
    static constexpr int32_t LinkMark2 = 87;
    static constexpr int32_t LinkMark3 = 102;
    // Pipe-section row fields.
    static constexpr int32_t WingBlockMark = 88;
    static constexpr int32_t WingBlockCount = 103;
    static constexpr int32_t PortalBlockMark = 107;
    static constexpr int32_t PortalBlockCount = 122;
    static constexpr int32_t HeadLinkMark = 126;
    static constexpr int32_t HeadLinkCount = 141;
    // Head-row fields.
    static constexpr int32_t HeadWallDepth = 28;
    static constexpr int32_t FootingLength = 36;
    static constexpr int32_t FootingDepth = 44;
    static constexpr int32_t HeadSetback = 60;
    static constexpr int32_t WallHeight = 68;
    static constexpr int32_t CapHeight = 76;
    static constexpr int32_t PortalClearWidth = 84;
    static constexpr int32_t PortalWidth = 92;
    static constexpr int32_t WingSpread = 100;
    static constexpr int32_t BedDepth = 140;
    // Head-row fields the drawings read, and the bytes they need.
    static constexpr int32_t DrawingHeadRowSize = 164;
    static constexpr int32_t MouthHeight = 20;
    static constexpr int32_t WingFullHeight = 52;
    static constexpr int32_t HeadBaseDepth = 108;
    static constexpr int32_t BedTopWidth = 116;
    static constexpr int32_t BedHeight = 124;
    static constexpr int32_t BedBottomWidth = 148;
    static constexpr int32_t PitBottomWidth = 156;
    // The joint between links, m.
    static constexpr double Joint = 0.03;
    // The option of the layout: 2 m links (1 m for the 0.75 m pipe), 3 m links, both.
    enum TLayoutOption { OnlySections2 = 0, OnlySections3 = 1, Optimal = 2 };

    using TTypedHeadRoundCulvertVariant::TTypedHeadRoundCulvertVariant;

    // --- library rows; a missing row raises "Запись не найдена"
    // The first link row of the diameter (within 0.001) whose permissible fill reaches min(the
    // construction's permissible fill of D, the fill height) within 0.001. A diameter the construction
    // does not build raises "Не верный диаметр трубы".
    bool FindLinkRecord(TLibraryRow& row);
    // The first pipe-section row of the diameter under the normal heads (HeadType 0) or the raised heads.
    bool FindSectionRecord(int32_t headType, TLibraryRow& row);
    // The head row of HeadType.
    void FindHeadRow(int32_t headType, TLibraryRow& row);

    // --- head sizes by head type
    // The length a head occupies along the pipe: setback + 0.15 (normal head, D <= 0.75), + 0.36 (normal
    // head, D > 0.75), + 1.71 (raised head).
    double GetHeadLengthByType(int32_t headType) override;
    double GetHeadSetbackByType(int32_t headType);
    // The portal width under 1 m, else 2 × wing spread + clear width.
    double GetHeadWidthByType(int32_t headType) override;
    // The depth of the head's bed below the invert: wall depth + bed depth.
    double GetHeadDepthByType(int32_t headType);
    // Head length − portal length.
    double GetHeadWingLength(int32_t headType);

    // --- the head's footing, as the long section and the cross-section draw it
    // The depth of the underside of HeadType's footing below the tray: its footing depth, or frost + 0.25 m
    // below it.
    double HeadFootingDepth(int32_t headType);
    // The earth of the pit of HeadType's head, m³, from FromDepth below the tray (the foundation's
    // underside F, or the tray where no pit width digs the ground under the heads) down to the footing
    // depth (deeper is the frost deepening's). From 1.0 m: along the pipe above F the head's length, below
    // it the slab under the wings (down to 0.5 m) and the footing from the portal's outer face, its bottom
    // as long as the footing and its far end 1:0.75; across the pit bottom's width at the footing's
    // underside, its sides rising 1:1 as the cross-section draws them; and the portal's toe (0.68 m along,
    // down to 1.22 m) where it reaches below the footing, as wide as the portal, upright. A smaller pipe's
    // portal stands on its cut-off wall, 0.3 m along and as wide as the portal, upright down to 1.22 m.
    virtual double HeadFootingPit(int32_t headType, double fromDepth);

    // --- overridden operations
    // Accepts only a construction of the pipe without foundation (or none); another object raises
    // "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // Under 1 m both slope-pitching lookups answer zero rows: 180 bytes for pitching type 0, 204 for
    // type 1 (another type leaves Row as it is), 44 for the slope ending.
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override;
    void GetSlopePitchingRecord(TLibraryRow& row) override;
    // The channel level less the deeper of the two heads' beds.
    double GetFoundationBottomLevel() override;
    // From 0.75 m on.
    bool IsPitchingEnabled() override;
    // The link's wall.
    double GetWallThickness() override;
    // "UnfoundationRoundCulvertEffort[Reconstruct].htf" in the tables folder.
    QString GetWorksQuantitiesTemplate() override;
    // The bed depth of the inlet head.
    double GetFoundationDepth() override;
    double GetJointGap() override { return Joint; }
    // Option < 0 asks the installed chooser (the 0.5 m pipe lays 1 m links without asking); the entries
    // list the option's lengths, zero counts kept; a reconstruction lists them twice, the left part's
    // negated first. A cancelled choice gives an empty list; an option above 2 raises
    // "Данной раскладки не существует".
    TCulvertSegments LayoutSections(int32_t option) override;
    // The table "UnfoundationRoundCulvertEffort": 17 doubles per row, one row for a whole pipe, "Левая",
    // "Правая" and "Всего" with a 6-character side name first for a reconstruction. A failure leaves
    // the table empty.
    void FillWorksQuantities(TArray& data) override;
    // The links by length, then the blocks of the inlet and the outlet head, equal marks merged, rows
    // numbered. A failure leaves the table empty.
    void FillBlockSpecification(TArray& data) override;
    // 0.35.
    double GetPitchingEndMargin() override { return 0.35; }
    // 0.15 under 1 m (D < 0.999), else 0.35.
    double GetHeadPortalLength() override;
    // The portal width of that end's head row.
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    // Of the inlet head.
    double GetHeadWingLength() override;
    // Wall height + cap height of that end's head row.
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;

    // --- drawings (each draws the base view first, then the pipe)
    // The longitudinal section: the heads, the links with their tray level marks and link marks, the
    // bed. An empty design section draws nothing; a section length above 3 m raises "Секций длиной …
    // не существует" after what came before it was drawn.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // The plan: the heads (slope cones under 1 m, wing walls from 1 m), the portals, the raised head
    // links, the links and a reconstruction's kept pipe; link edges are solid between the slope ends.
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    // The inlet head seen along the axis with its opening, dimensions and block marks.
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    // The pipe ring on its earth bed at the inlet head; from 1 m the pit and the head footing in a
    // half-section. Lowers Rect.Bottom by the pit depth. A bed reaching above the pipe's outer circle
    // raises "Неверно заданы данные".
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

protected:
    // The bound construction; "Неверно задан объект" for another class, "Не задана конструкция трубы"
    // for none.
    TUnfoundationRoundCulvertConstruction& UnfoundationConstruction() const;
    // The head setback, footing length and footing depth of the head row.
    THeadFields HeadFields() const override { return {HeadSetback, FootingLength, FootingDepth}; }
    // The double at Offset of the head row of HeadType.
    double HeadValue(int32_t headType, int32_t offset) override;
    // Adds to Data the head's blocks of the pipe-section row Row: the wing blocks with WingFlag, the
    // portal blocks and the head link with HeadFlag, each when its count is above 0.
    void AddHeadBlocks(TArray& data, const TLibraryRow& row, bool headFlag, bool wingFlag);
    // The concrete hatch file of the cross-section's bed and pit: "AR-CONC.qfat" of the support folder.
    virtual QString ConcreteHatchFile();

private:
    void FillWorksQuantitiesRows(TArray& data);
    void FillBlockSpecificationRows(TArray& data);
    // Adds the block of Mark (a 15-character field of Row at Offset) Count times.
    void AddBlock(TArray& data, const TLibraryRow& row, int32_t offset, int32_t count);
};
