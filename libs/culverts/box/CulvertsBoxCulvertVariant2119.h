// The variant of the box culvert of series 2119. Its library rows lie below the construction itself (no
// build root; the fill limit at byte 20) and its hydraulics are the box base's. It lays the pipe out into
// 3.02 m and 4.03 m sections (joint 0.03) between heads whose length is the head row's setback + 3.07, and
// stores the box record without a tail of its own.
//
// Head rows (188 bytes, found with the fill test on): 28 wall thickness, 36 slab thickness of the tall
// head links, 44 slab thickness of the end section, 52 footing length, 60 footing depth, 68 head width, 76
// overall width, 84 distance between the hole centres, 92 clear width between the wings, 100 head wall
// height at the pipe, 108 footing thickness, 116 and 124 foundation width of types 1 and 3, 148 head wall
// height down to the footing top, 156 head length along the tray (the setback), 164 wing flare, 172
// structure height, 180 clear height of the end section. Foundation rows: 28 wall thickness, 36 the
// foundation value F.
#pragma once

#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"

#include <cstdint>

class TBoxCulvertVariant2119 : public TCustomBoxCulvertVariant {
public:
    // The joint between sections.
    static constexpr double Joint = 0.03;
    // Columns of the works quantities.
    static constexpr int32_t WorksColumns = 26;
    // The head row's fields.
    enum THeadField : int32_t {
        HeadWallThickness = 28,
        HeadTallLinkSlab = 36,
        HeadEndSlab = 44,
        HeadFootingLength = 52,
        HeadFootingDepth = 60,
        HeadWidth = 68,
        HeadOverallWidth = 76,
        HeadHoleSpacing = 84,
        HeadWingClearWidth = 92,
        HeadWallHeight = 100,
        HeadFootingThickness = 108,
        HeadFoundationWidth1 = 116,
        HeadFoundationWidth3 = 124,
        HeadWallDepth = 148,
        HeadSetback = 156,
        HeadWingFlare = 164,
        HeadStructureHeight = 172,
        HeadEndClearHeight = 180,
    };
    // The size of a head row.
    static constexpr int32_t HeadRecordSize = 188;

    using TCustomBoxCulvertVariant::TCustomBoxCulvertVariant;

    // The length a head of a type takes from the pipe: its setback + 3.07.
    double GetHeadLengthForType(int32_t headType);
    // The setback of a head type: 0.0 when the head table holds no row for it (or the type is neither 0
    // nor 1); any other failure of the lookup passes on.
    double GetHeadSetback(int32_t headType);
    // 2.04 when Flag is set (the pair of 1.0 m head links) or the holes are wider than 2.5 m, else 2.035.
    double GetHeadWingLength(bool flag);

    // --- base operations
    // Only a TBoxCulvertConstruction2119, else "Неверно задан объект" (the variant keeps its
    // construction); then as the box base.
    void SetConstruction(TCulvertConstruction* construction) override;
    // BasisType / 10 + 0.1 + 0.1 + 0.02 + F.
    double GetFoundationDepth() override;
    // The foundation row's wall thickness (byte 28).
    double GetWallThickness() override;
    double GetJointGap() override { return Joint; }
    // "BoxCulvert2119Effort.htf", for a reconstruction "BoxCulvert2119EffortReconstruct.htf", in Hats.
    QString GetWorksQuantitiesTemplate() override;
    double GetInletHeadWidth() override;
    double GetOutletHeadWidth() override;
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    double GetInletHeadSetback() override;
    double GetOutletHeadSetback() override;
    // The inlet head type's setback, as GetHeadSetback(type).
    double GetHeadSetback() override;
    double GetHeadPortalLength() override { return 1.0; }
    // GetHeadWingLength(false).
    double GetHeadWingLength() override;
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    double GetInletFootingDepth() override;
    double GetOutletFootingDepth() override;
    // The bottoms of the heads' footings, as the long section draws them under the end sections: the footing
    // depth under the head's level, or frost + 0.25 m where the frost goes deeper; no wall under it.
    double GetInletFoundationDepth() override;
    double GetOutletFoundationDepth() override;
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;
    // Mode -1 asks the box layout chooser the ordinary build's question (holes wider than 2.5 m tell three
    // or four pieces); 0 only 3.02 m, 1 only 4.03 m, 2 optimal sections; a new pipe between its heads, a
    // reconstruction at both ends (left entries negative).
    TCulvertSegments LayoutSections(int32_t mode) override;
    // Works quantities: one row of 26 columns for a new pipe; for a reconstruction "Левая", "Правая" and
    // "Всего" (a 6-character side name, then the 26 columns). A section other than 3.02 or 4.03 m raises
    // "Неверно задана раскладка трубы", a foundation type other than 1 or 3 "Неверно задан тип
    // фундамента"; a failure leaves the table empty.
    void FillWorksQuantities(TArray& data) override;
    // The precast blocks of the foundation and the heads, merged by mark and numbered from 1.
    void FillBlockSpecification(TArray& data) override;
    // The views of the drawing sheet: the longitudinal section (heads with their hidden footings, end
    // sections, head links, the sections' links with their level and block marks, the precast or
    // monolithic foundation and the footings' bedding), the plan, the inlet head's facade and the
    // cross-section (which lowers the view's bottom by the excavation's depth).
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

protected:
    // The foundation row's double at Offset.
    double FoundationDouble(int32_t offset);

private:
    void FillWorksQuantitiesRows(TArray& data);
    void FillBlockSpecificationRows(TArray& data);
};
