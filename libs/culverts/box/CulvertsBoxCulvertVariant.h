// The variant of the box culvert construction, in its ordinary build (SevereClimate off) and its northern
// build (on). Its library rows lie below a root chosen by the build and the road kind; the foundation,
// section and head rows of a railway are tested on their second fill limit (byte 28). It lays the pipe
// out into 3.02 m and 4.03 m sections (joint 0.03) between heads whose length comes from the head rows,
// derives the foundation depth from the foundation row, and dispatches its drawings, works quantities and
// block specification to the operation of its build.
//
// Head rows: ordinary build, slab thickness at 36, head width at 68, overall width at 76, setback at 172;
// northern build, slab thickness at 44, head width at 84, middle foundation depth D at 108, setback at
// 124. Foundation rows: the foundation value F at 28 (ordinary) or 36 (northern).
#pragma once

#include "culverts/box/CulvertsCustomBoxCulvertVariant.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace boxguids {
// The roots of the variant's library rows below the construction.
inline const QUuid NorthernRoot = QUuid::fromString(u"{5E15D9E1-AD34-4C18-BBAA-3E9FFE5E011F}");
inline const QUuid RailwayRoot = QUuid::fromString(u"{0BD1AFFE-7A6E-40F7-AF72-E387B89EDBE0}");
inline const QUuid OrdinaryRoot = QUuid::fromString(u"{C1291049-E4AC-4FCB-9CAA-73F3A07BB130}");
} // namespace boxguids

// The depths of the foundation steps under a northern head, deepest first.
inline constexpr double StepDepths[4] = {3.0, 2.0, 1.2, 0.85};

class TBoxCulvertVariant : public TCustomBoxCulvertVariant {
public:
    // The joint between sections.
    static constexpr double Joint = 0.03;

    using TCustomBoxCulvertVariant::TCustomBoxCulvertVariant;

    // The link length of the northern build: 0 links of 1 m, 1 links of 1 and 2 m.
    int32_t LinkLength() const { return FLinkLength; }

    // --- the builds' operations (the views draw the base's until their own are made)
    virtual void DrawLongSectionOrdinary(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                         double scaleH, double scaleV);
    virtual void DrawLongSectionSevere(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                                       double scaleV);
    virtual void DrawPlanOrdinary(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                  double scaleV, TCadFrame& rect);
    virtual void DrawPlanSevere(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                                double scaleV, TCadFrame& rect);
    virtual void DrawInletFacadeOrdinary(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale);
    virtual void DrawInletFacadeSevere(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale);
    virtual void DrawCrossSectionOrdinary(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                          double scale);
    virtual void DrawCrossSectionSevere(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale);
    // Works quantities: one row of 22 columns for a new pipe; for a reconstruction "Левая", "Правая" and
    // "Всего" (a 6-character side name, then the 22 columns). A section other than 3.02 or 4.03 m raises
    // "Неверно задана раскладка трубы"; the ordinary build knows foundation types 1 and 3 only
    // ("Неверно задан тип фундамента" for another).
    virtual void FillWorksQuantitiesOrdinary(TArray& data);
    virtual void FillWorksQuantitiesSevere(TArray& data);
    // The precast blocks of the foundation and the heads, merged by mark and numbered from 1.
    virtual void FillBlockSpecificationOrdinary(TArray& data);
    virtual void FillBlockSpecificationSevere(TArray& data);

    // The length a head of a type takes from the pipe: ordinary, setback + 3.07; northern,
    // (joint + 3.02) x the number of steps deeper than D, + setback.
    double GetHeadLengthForType(int32_t headType);

    // --- base operations
    // True: both builds copy ГП plates into every zone of the pitching works.
    bool CopiesPlatesGpInEveryZone() const override { return true; }
    // Only a TBoxCulvertConstruction, else "Неверно задан объект"; then as the box base.
    void SetConstruction(TCulvertConstruction* construction) override;
    // The build's root: northern, else railway, else ordinary; null when the construction lacks it.
    const TCulvertsConstructionLibraryNode* GetLookupRoot() override;
    // 28 for a railway, 20 otherwise.
    int32_t FillLimitOffset() override;
    // The layers of the ending below the build's root.
    void GetPitchingThickness(TLibraryRow& row, int32_t pitchingType, double key) override;
    // The semi-pressure headwater depth takes h 2.5 for holes wider than 2.5 or a raised inlet, else 2.0.
    double GetHeadwaterDepth() override;
    // BasisType / 10 + 0.2 + F + 0.01.
    double GetFoundationDepth() override;
    double GetFoundationBottomLevel() override;
    // Ordinary build: the foundation depth. Northern build: the deepest of its drawn foundation, the
    // first step's (or the middle's) bedding under the foundation line and the heads' footings.
    double GetDimensionDepth() override;
    // F.
    double GetWallThickness() override;
    double GetInletHeadDimension() override;
    double GetJointGap() override { return Joint; }
    QString GetWorksQuantitiesTemplate() override;
    double GetInletHeadWidth() override;
    double GetOutletHeadWidth() override;
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    double GetInletHeadSetback() override;
    double GetOutletHeadSetback() override;
    // The inlet head's setback.
    double GetHeadSetback() override;
    double GetHeadPortalLength() override { return 1.0; }
    // The footing under a head: ordinary build, the head row's doubles at 52 (length) and 60 (depth);
    // northern build, the double at 100 plus 1.4 (length) and the one at 44 plus 3.12 (depth).
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    double GetInletFootingDepth() override;
    double GetOutletFootingDepth() override;
    // The levels of the foundation bottom under the inlet and outlet heads. Both builds' footing depths
    // count from the invert (the ordinary footing hugs the end block's foundation from there, the northern
    // deep footing runs under the head), so the bottom lies that depth under the pipe's bottom at the head's
    // front, or 0.25 m below the frost, the deeper, with no wall under it. The northern footing, 3.12 m and
    // more, is drawn at its depth alone: the frost reaches under it only below 2.87 m.
    double GetInletFoundationDepth() override;
    double GetOutletFoundationDepth() override;
    // The height of the structure at a head: 2.0, 0.5 more for holes wider than 2.5 or a raised head
    // (type 1), the wall thickness and the 0.4 parapet.
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    // 2.04 for holes wider than 2.5, else 2.035.
    double GetHeadWingLength() override;
    // Mode -1 asks the layout chooser; 0 only 3.02 m, 1 only 4.03 m, 2 optimal sections.
    TCulvertSegments LayoutSections(int32_t mode) override;
    // The box record, then LinkLength (int32; records before version 10 keep 0).
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    // The build's operations.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    void FillWorksQuantities(TArray& data) override;
    void FillBlockSpecification(TArray& data) override;

protected:
    // The foundation value F.
    double FoundationValue();
    // The concrete fill's file of the support folder, for fills drawn without their outline.
    virtual QString ConcreteHatchFile();

    int32_t FLinkLength = 0;

private:
    double FootingLength(int32_t headType);
    double FootingDepth(int32_t headType);
    double StructureHeight(int32_t headType);
    void FillWorksQuantitiesOfBuild(TArray& data, bool northern);
    void FillBlockSpecificationOfBuild(TArray& data, bool northern);
};
