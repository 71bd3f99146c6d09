// The variant of the standard round reinforced-concrete pipe in its three kinds (normal, railway, 2175,
// the kind being its construction's). It adds no data of its own; everything is derived on demand from
// the variant's values and three library rows looked up anew on every call:
//   - the pipe-link row (node {69A5FC0C}): hole count, diameter, permissible fill, the wall t at 20, the
//     quantities per metre of pipe and nine (mark, count) pairs of the sections at 252;
//   - the pipe row at a head ({556E8F0B}; railway: its own table, otherwise its normal- or raised-heads
//     child): the head link's wall at 12, the quantities per head and six (mark, count) pairs of the head's
//     blocks (at 268 in the 382-byte railway rows, at 356 in the 470-byte rows);
//   - the head row (the base lookup without the fill test): mouth height 12, footing length 20 and depth
//     28, line spacing 36, wing length 68, lower and upper height parts 84 and 92, central width 100,
//     wing spread 108.
// A head occupies 1.7 m of portal, its wing length and a 0.03 m joint along the pipe; sections of 3, 4.01
// and 5.01 m are laid between the heads with 0.03 m joints.
#pragma once

#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"

#include <QString>
#include <cstdint>

class TRoundCulvertConstruction;
struct TRoundLongSection;

class TRoundCulvertVariant : public TTypedHeadRoundCulvertVariant {
public:
    // Bytes the lookups read.
    static constexpr int32_t LinkRowSize = 423;
    static constexpr int32_t PipeRowSize = 470;
    static constexpr int32_t RailPipeRowSize = 382;
    static constexpr int32_t HeadRowSize = 124;
    // Where the element pairs begin.
    static constexpr int32_t LinkPairsOffset = 252;
    static constexpr int32_t PipePairsOffset = 356;
    static constexpr int32_t RailPipePairsOffset = 268;
    // A (mark, count) pair: 15 characters and an int32.
    static constexpr int32_t PairSize = 19;
    // Along the pipe: the portal of a head and the joint between sections.
    static constexpr double PortalLength = 1.7;
    static constexpr double Joint = 0.03;
    // The section lengths, m.
    static constexpr double SectionLengths[3] = {3.0, 4.01, 5.01};

    using TTypedHeadRoundCulvertVariant::TTypedHeadRoundCulvertVariant;

    // --- kind
    bool IsRail() const;
    bool Is2175() const;

    // --- library rows; a missing row raises "Запись не найдена"
    // The first link row of the hole count and diameter (within 0.001) whose permissible fill reaches
    // min(the construction's permissible fill, the fill height) within 0.001.
    bool FindLinkRecord(TLibraryRow& row);
    // The first pipe row of the hole count and diameter at a head of HeadType (ignored by the railway kind).
    bool FindPipeRecordByHead(int32_t headType, TLibraryRow& row);
    // 2 × wing spread + central width, and wing length + 1.7 + 0.03, of the head row of HeadType.
    double GetHeadWidthByType(int32_t headType) override;
    double GetHeadLengthByType(int32_t headType) override;
    // Wing length + 0.03 of HeadType; its setback is its wing length.
    double GetHeadWingLength(int32_t headType);
    // The wall of the head link: the double at 12 of the inlet head's pipe row, as stored (the drawings
    // check it as a size).
    double GetPipeRecordDimension();

    // --- overridden operations
    // Accepts only a standard round pipe construction (or none); another object raises
    // "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    double GetFoundationBottomLevel() override;
    double GetWallThickness() override;
    // "RoundCulvert[Rail|2175]Effort[Reconstruct].htf" in the tables folder; the railway test first.
    QString GetWorksQuantitiesTemplate() override;
    // t + 0.11 (type 0), t + 0.31 (type 1), t + 0.81 (type 3, railway), t + 0.11 + 0.3 × min(n, 2)
    // (type 3, normal and 2175); 0 for the types not offered.
    double GetFoundationDepth() override;
    double GetJointGap() override { return Joint; }
    // Option < 0 asks the installed chooser (a pipe without foundation lays 3 m sections without asking);
    // Option + 1 is the set of lengths: bit 0 3 m, bit 1 4.01 m, bit 2 5.01 m. The entries list the
    // chosen lengths in that order, zero counts kept; a reconstruction lists them twice, the left part's
    // negated first. Nothing chosen: empty.
    TCulvertSegments LayoutSections(int32_t option) override;
    // 1.7 for every head.
    double GetHeadPortalLength() override { return PortalLength; }
    // 2 × t + (n − 1) × line spacing + mouth height + 0.02 of that end's head row.
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    // Of the inlet head.
    double GetHeadWingLength() override;
    // Lower + upper height part of that end's head row.
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;

    // --- drawings of the sheet (each lets the base draw first)
    // The longitudinal section: the two ends, the sections' links with their foundation blocks or strips,
    // the concrete foundation, the link and block marks and the tray level marks. Nothing at all (not
    // even the base) for a culvert whose design section is empty. A section longer than 5.01 m raises
    // "Секций длиной <L> не существует", keeping what was drawn.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // The cross-section at the inlet head about the frame's centre line: links left of it, the head link
    // right of it. Lowers the frame's bottom by the footing depth and, for the normal and 2175 kinds,
    // moves its right side 15 mm out.
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    // The plan, along the axis from left to right: the left head's wings and portal wall, its head link,
    // the sections' links (a 4.01 m section as two 2 m links 0.01 m apart, a 5.01 m one as a 2 m and a
    // 3 m link), in a reconstruction the kept existing pipe before the right new part, the right head
    // link and head; kept parts hatched. A wing length that is not positive raises "Неверно заданы
    // данные" before the pipe is drawn; a section longer than 5.01 m raises "Секций длиной <L> не
    // существует", keeping what was drawn.
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    // The inlet head from the front: the wings with their feet, footings and block marks, the footing
    // across the head (normal and 2175 kinds), the portal with its mark and width, the wings' span and
    // the mouths with their diameters and axes (a raised head also the pipe's bore).
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

    // --- report tables; a fill that fails leaves its table empty
    // The railway or the normal/2175 table.
    void FillWorksQuantities(TArray& data) override;
    void FillBlockSpecification(TArray& data) override;
    // One row of 24 (railway) or 31 doubles, or for a reconstruction the rows "Левая", "Правая" and
    // "Всего" with a 6-character side name before the doubles.
    virtual void FillWorksQuantitiesRail(TArray& data);
    virtual void FillWorksQuantitiesNormal(TArray& data);

protected:
    // The ends of the longitudinal section: the left one before the pipe run (it opens the foundation
    // outline), the right one after it (it closes and fills the outline).
    void DrawLongSectionLeftEnd(TRoundLongSection& ls);
    void DrawLongSectionRightEnd(TRoundLongSection& ls);
    // The bound construction as the standard round pipe's; "Неверно задан объект" for another class,
    // "Не задана конструкция трубы" for none.
    TRoundCulvertConstruction& RoundConstruction() const;
    // The wing length, footing length and footing depth of the head row.
    THeadFields HeadFields() const override;
    // The double at Offset of the head row of HeadType.
    double HeadValue(int32_t headType, int32_t offset) override;
    // The section a stored length is drawn as: 3, 4.01 or 5.01 m (the tests are one-sided); a longer one
    // raises "Секций длиной <L> не существует".
    static double DrawnSectionLength(double length);
    // The concrete fill's hatch file: "AR-CONC.qfat" of the support folder.
    virtual QString ConcreteHatchFile();

private:
    // The works quantities of the kind: Columns doubles per row.
    void FillWorksQuantitiesOfKind(TArray& data, bool rail);
    // The specification's rows, numbered.
    void FillBlockSpecificationRows(TArray& data);
};
