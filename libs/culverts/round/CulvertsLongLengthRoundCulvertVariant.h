// The variant of the long-length round reinforced-concrete pipe laid on the channel slope. It adds no data
// of its own; everything is derived on demand from the variant's values and three library rows looked up
// anew on every call (a row matches by hole count and diameter):
//   - the head row (the base lookup without the fill test, under the basis type's node): portal width 20,
//     pit bottom's width 36, head width 44, trench width 60, foundation widths 68 (type 1) and 76 (type 3), wing length 84,
//     structure height 100, wall 140, flat base 148, socket length 164;
//   - the link row (node {69A5FC0C}, 239 bytes): link length 12, quantities per link, the foundation
//     block's mark at 92 and its count per link at 107;
//   - the end row (node {556E8F0B}, 170 bytes): quantities per end, the portal block's mark at 116 and
//     count at 131, the wing block's mark at 143 and count at 158.
// Links of LinkLength are laid between the two heads with 0.015 m joints; a head is its wing length and
// 0.36 m long; the last link's socket stands out beyond the run. The berm under each head must be at
// least 0.8 m long: the layout adds a link where it is shorter, asking the user first when told to.
//
// Coordinates of the layout: x along the road's cross-section from the road axis (negative to the left,
// where the inlet is), y the level; the tray line is y = c + i·x, c the channel level at the axis and
// i the gradient as a fraction.
#pragma once

#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"

#include <QString>
#include <cstdint>

class TLongLengthRoundCulvertConstruction;

class TLongLengthRoundCulvertVariant : public TCustomRoundCulvertVariant {
public:
    // Bytes the lookups read.
    static constexpr int32_t HeadRowSize = 172;
    static constexpr int32_t LinkRowSize = 239;
    static constexpr int32_t EndRowSize = 170;
    // Head-row fields (doubles, m).
    static constexpr int32_t PortalWidthField = 20;
    static constexpr int32_t PitBottomWidthField = 36;
    static constexpr int32_t HeadWidthField = 44;
    static constexpr int32_t TrenchWidthField = 60;
    static constexpr int32_t FoundationWidth1Field = 68;
    static constexpr int32_t FoundationWidth3Field = 76;
    static constexpr int32_t WingLengthField = 84;
    static constexpr int32_t StructureHeightField = 100;
    static constexpr int32_t WallThicknessField = 140;
    static constexpr int32_t BaseThicknessField = 148;
    static constexpr int32_t SocketLengthField = 164;
    // Link-row fields.
    static constexpr int32_t LinkLengthField = 12;
    static constexpr int32_t FoundationBlockMarkField = 92;
    static constexpr int32_t FoundationBlocksPerLinkField = 107;
    // End-row fields.
    static constexpr int32_t PortalBlockMarkField = 116;
    static constexpr int32_t PortalBlocksPerEndField = 131;
    static constexpr int32_t WingBlockMarkField = 143;
    static constexpr int32_t WingBlocksPerEndField = 158;
    // Along the pipe: the joint between links, the head beyond its wings, the shortest berm and the
    // remainders that add a link to the whole pipe and to one part of a reconstruction.
    static constexpr double Joint = 0.015;
    static constexpr double HeadExtra = 0.36;
    static constexpr double MinBerm = 0.8;
    static constexpr double WholeRemainder = 0.35;
    static constexpr double PartRemainder = 0.175;

    using TCustomRoundCulvertVariant::TCustomRoundCulvertVariant;

    // --- library rows
    // The first row of the link or end table with the hole count and the diameter (within 0.001);
    // "Запись не найдена" when none matches, "Неверно заданы данные" when the table is missing.
    void FindLinkRecord(TLibraryRow& row);
    void FindEndRecord(TLibraryRow& row);
    // The head row of the basis type (the base lookup without head type and fill test).
    void FindLongHeadRecord(TLibraryRow& row);
    // The double at Offset of the head row.
    double HeadValue(int32_t offset);
    // The link length of the link row (at 12, as stored; the layout checks it as a size), and the socket
    // length and flat base of the head row.
    double GetLinkLength();
    double GetSocketLength();
    double GetBaseThickness();

    // --- the kind
    // The construction's link mark prefix.
    void GetLinkMarkPrefix(QString& prefix);
    // The fill class 1, 2 or 3 of the links by the diameter, the fill height and the foundation.
    int32_t GetFillClass();
    // The mark of the variant's links: prefix, 100·D, ".", 10·link length, "-", fill class, cut to the 15
    // characters of a mark.
    QString GetLinkMark();

    // --- geometry of the layout
    // The point T off the tray line (across it) at S along it from the road axis.
    TCadPos AxisOffsetPoint(double s, double t);
    // Where the slope line through A and B meets the parallel of the tray line T off it; false when
    // the two run parallel (the denominator within 0.001 of zero).
    bool SlopeCrossingPoint(const TSegment2D& slope, double t, TCadPos& point);
    // The berm under the head at the left (Left) or right end of a part of Available metres laid with
    // Count links: the distance between the slope's crossing at the head's height and the head's top
    // corner less the pitching's end margin. A slope parallel to the pipe gives no crossing and an
    // unlimited berm.
    double GetBermLength(bool left, double available, int32_t count);

    // --- overridden operations
    // Accepts only a long-length construction (or none); another object raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // BermAsk 0: no berm test; 1: a link more for every short berm; any other value: asks before the
    // first lengthening (Yes lengthens that end and every later one unasked, No ends the berm tests).
    // A whole pipe without room between the heads raises "Не возможно расчитать длину трубы".
    TCulvertSegments LayoutSections(int32_t bermAsk) override;
    // The sections with their joints and the socket.
    double GetSectionsLength() override;
    double GetFoundationDepth() override;
    double GetFoundationBottomLevel() override;
    QString GetWorksQuantitiesTemplate() override;
    // The rows of the slope pitching table directly under the slope node: the variant's hole count and
    // diameter (within 0.001) and a capacity above q − 0.001; "Запись не найдена" when none. The flag is
    // not read.
    bool FindSlopePitchingRecordByDischarge(int32_t headFlag, TLibraryRow& row) override;
    double GetJointGap() override { return Joint; }
    double GetWallThickness() override;
    double GetInletHeadWidth() override;
    double GetOutletHeadWidth() override;
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    double GetInletHeadSetback() override;
    double GetOutletHeadSetback() override;
    double GetHeadSetback() override;
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;
    double GetPitchingEndMargin() override { return 0.35; }
    double GetHeadPortalLength() override { return 0.35; }
    double GetHeadWingLength() override { return 0; }
    double GetInletFootingDepth() override { return 1.32; }
    double GetOutletFootingDepth() override { return 1.32; }

    // --- the head's cast footing, as the long section and the cross-section draw it
    struct THeadFooting {
        double Depth = 0;  // its underside below the tray: the footing depth, or frost + 0.25 m below it
        double Length = 0; // its bottom beyond the portal wall's outer face (1.0 m without foundation, 1.7 m)
        double Wedge = 0;  // the 1:1 key at the head's outer end, from the apron's underside (0.2 m) down
    };
    THeadFooting HeadFooting();
    // The earth of one head's pit, m³, from FromDepth below the tray (the foundation's underside F, or the
    // tray where no pit width digs the ground under the heads) down to the footing depth (deeper is the
    // frost deepening's). Along the pipe: above F the head (wings, portal and its joint) with the key
    // beyond its outer end; below F the footing's bottom, from the key to its 1:0.75 side. Across: the pit
    // bottom's width at the footing's underside, its sides rising 1:1 as the cross-section draws them.
    virtual double HeadFootingPit(double fromDepth);

    // --- drawings
    // The longitudinal section: the heads, the socket links with their level marks and marks, the
    // foundation of the basis type and the concrete bed (an empty design section draws nothing).
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // The plan with both heads and every link; the inlet-head facade; the cross-section by the
    // foundation (Rect.Bottom lowered by the pit). A wing length not above 0 raises "Неверно заданы
    // данные" in the plan.
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    // One link of the longitudinal section from station St over Length: the walls with the socket band B
    // thick and E long at the link's upper end (right when I >= 0), and the bore. L0 the tray level at
    // the axis, I the gradient as a ratio, T the wall, D the bore.
    void DrawLink(TDwgMaker& maker, double x0, double y0, double kx, double ky, double l0, double i,
                  double st, double t, double length, double d, double e, double b);
    // One link of every pipe line in plan from X (sheet) over LinkLength (m): ends, faces solid inside
    // VisibleFrom..VisibleTo (sheet) and dashed outside, the socket at the end Direction points to
    // (none long for 0), the inner faces dashed.
    void DrawLinkInPlan(TDwgMaker& maker, int32_t count, double x, double y0, double sx, double sy,
                        double offset, double slope, double direction, double linkLength, double rowWidth,
                        double outerDiameter, double wall, double socketLength, double socketRise,
                        double visibleFrom, double visibleTo);

    // --- report tables; a fill that fails leaves its table empty
    // One row of 27 doubles, or for a reconstruction the rows "Левая", "Правая" and "Всего" with a
    // 6-character side name before the doubles.
    void FillWorksQuantities(TArray& data) override;
    // The links of their mark, the foundation blocks (type 1) and the new ends' wing and portal blocks.
    void FillBlockSpecification(TArray& data) override;

protected:
    // The bound construction; "Неверно задан объект" for another class, "Не задана конструкция трубы"
    // for none.
    TLongLengthRoundCulvertConstruction& LongConstruction() const;

private:
    // Lengthens a part for a short berm at one end by BermAsk's rule; BermAsk may change.
    void CheckBerm(bool left, double available, int32_t& count, int32_t& bermAsk);
    void FillWorksQuantitiesRows(TArray& data);
    void FillBlockSpecificationRows(TArray& data);
};
