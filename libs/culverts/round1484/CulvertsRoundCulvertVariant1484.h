// The variant of the round reinforced-concrete pipe of series 1484, in its road build or, with road kind
// 1, its railway build. It adds no data of its own; everything is derived on demand from the variant's
// values and three library rows looked up anew on every call, below the build's root node:
//   - the foundation row (foundations, then the foundation type's node): permissible fill at 12, the
//     pipe's wall at 20;
//   - the pipe row (pipes, then the head type's node): read by the works and block tables;
//   - the head row (heads, then the head type's and the foundation type's nodes): permissible fill at 12,
//     then footing length, footing depth, setback, structure height, wall spacing, centre width and wing
//     spread at 68, 76, 84, 100, 108, 116 and 124 for foundation type 0, 8 bytes later for type 1 and
//     16 bytes later for types 2 and 3.
// Sections of 2.01 and 3.02 m (1.0 m without foundation) are laid between the heads.
#pragma once

#include "culverts/model/CulvertsLibraryNodeGuids.h"
#include "culverts/round/CulvertsCustomRoundCulvertVariant.h"

#include <QString>
#include <QUuid>
#include <cstdint>

class TRoundCulvertConstruction1484;
class TCulvertsConstructionLibraryNode;

namespace round1484guids {
inline const QUuid RailwayRoot = QUuid::fromString(u"{0BD1AFFE-7A6E-40F7-AF72-E387B89EDBE0}");
inline const QUuid RoadRoot = QUuid::fromString(u"{C1291049-E4AC-4FCB-9CAA-73F3A07BB130}");
// The tables below a construction and the head branches are every family's (culvertguids).
inline const QUuid& Pipes = culvertguids::PipeRecords;
inline const QUuid& Foundations = culvertguids::FoundationRecords;
inline const QUuid& Heads = culvertguids::HeadRecords;
inline const QUuid& NormalHeads = culvertguids::HeadBranches[0];
inline const QUuid& RaisedHeads = culvertguids::HeadBranches[1];
} // namespace round1484guids

// Pair marks. A block entry of a pipe row that stands for a left and a right block (the wings, and the
// portal of a row of small pipes) holds a mark ending in "пл", such as "СТК11пл": less those two
// characters, with "п" it names the right block and with "л" the left one ("СТК11п", "СТК11л"), both in
// the series' catalogue.
namespace round1484pairs {
// Whether Mark is a pair mark.
bool IsPairMark(const QString& mark);
// The right block's mark: the mark less its last two characters, then "п".
QString RightOfPair(const QString& mark);
// The left block's mark: the right block's with its last character replaced by "л".
QString LeftOfPair(const QString& mark);
} // namespace round1484pairs

class TRoundCulvertVariant1484 : public TTypedHeadRoundCulvertVariant {
public:
    // Foundation-row fields and the bytes the lookup needs.
    static constexpr int32_t FoundationFill = 12;
    static constexpr int32_t PipeWallThickness = 20;
    static constexpr int32_t FoundationRowSize = 28;
    // Head-row fields at foundation type 0.
    static constexpr int32_t FootingLength = 68;
    static constexpr int32_t FootingDepth = 76;
    static constexpr int32_t Setback = 84;
    static constexpr int32_t StructureHeight = 100;
    static constexpr int32_t WallSpacing = 108;
    static constexpr int32_t CentreWidth = 116;
    static constexpr int32_t WingSpread = 124;

    using TTypedHeadRoundCulvertVariant::TTypedHeadRoundCulvertVariant;

    // Whether the variant is of the railway build (road kind 1).
    bool IsRailway() const { return FRoadKind == 1; }
    // Whether the pipe is small (D <= 1.0 - 0.001).
    bool IsSmallPipe() const { return FHoleHeight <= 1.0 - 0.001; }
    // How many bytes later than at foundation type 0 the head row's fields lie: 0, 8 (type 1), 16.
    int32_t HeadFieldShift() const;
    // The bytes a head row must have for the fields of the variant's foundation type.
    int32_t HeadRowSize() const { return WingSpread + 8 + HeadFieldShift(); }
    // A head-row field (given at its foundation type 0 place) of HeadType, read at the variant's
    // foundation type's place; a setback not above 0 raises "Неверно заданы данные".
    double HeadField(int32_t headType, int32_t field);

    // --- library rows. A foundation type the build does not offer (road 2, railway 0), no node or no
    // table raise "Неверно заданы данные".
    // The first foundation row of the hole count and diameter whose permissible fill reaches the smaller
    // of the fill height and the construction's permissible fill; none: "Запись не найдена".
    void FindFoundationRecord(TLibraryRow& row) override;
    // The first pipe row of the hole count and diameter under the normal (HeadType 0) or raised heads;
    // none: "Запись не найдена".
    void FindPipeRecord(TLibraryRow& row, int32_t headType) override;
    // The first head row of the head type (0 normal, 1 raised) with the hole count and diameter and, with
    // FillCheck, a permissible fill reaching that of the foundation lookup; none: "Неверно заданы данные".
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck) override;

    // --- overridden operations
    // Accepts only a construction of series 1484 (or none); another object raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // The pipe's wall from the foundation row.
    double GetWallThickness() override;
    // From the channel level to the foundation's bottom (see the source).
    double GetFoundationDepth() override;
    // 0.01 without foundation, else 0.03.
    double GetJointGap() override;
    // Without foundation 1.0 m sections and no question; otherwise Option (< 0 asks the installed
    // chooser): 0 2.01 m, 1 3.02 m, 2 both; another option or a cancelled choice lays nothing. A
    // reconstruction lists the kinds twice, the left part's negated first.
    TCulvertSegments LayoutSections(int32_t option) override;
    // Only for the road build of a new pipe.
    bool CanMake3DModel() override;
    // Writes the 3D model file of the laid-out road pipe to FileName (through a temporary file renamed
    // over it, so that a failure leaves no part of a file and an older file whole). The railway build and
    // a reconstruction raise "Для данного типового не поддерживается".
    void Make3DModel(const QString& fileName) override;
    // The works quantities (22 doubles a row; "Левая", "Правая" and "Всего" after a 6-character side name
    // in a reconstruction) and the block specification (rows numbered from 1) of the build. A failure
    // leaves the table empty.
    void FillWorksQuantities(TArray& data) override;
    void FillBlockSpecification(TArray& data) override;
    virtual void FillWorksQuantitiesRailway(TArray& data);
    virtual void FillWorksQuantitiesRoad(TArray& data);
    virtual void FillBlockSpecificationRoad(TArray& data);
    virtual void FillBlockSpecificationRailway(TArray& data);
    // The longitudinal section: the railway build's (road kind 1) or the road build's, each drawing the
    // inherited section first and then the pipe; an empty design section draws nothing, Rect (X, Y, X, Y).
    // A lookup that fails raises after what was drawn before it.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    virtual void DrawLongSectionRoad(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                                     double scaleV);
    virtual void DrawLongSectionRailway(TDwgMaker& maker, TCadFrame& rect, double left, double top,
                                        double scaleH, double scaleV);
    // The plan: the inherited plan, then the heads (wings, or slope cones up to 0.999 m), a raised head's
    // end link, the sections (1, 2.01 or 3.02 m; another length raises "Секций длиной <L> не
    // существует" after what was drawn) and a reconstruction's kept part. A setback not above 0 or a head
    // size that is not a size raises "Неверно заданы данные".
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    // The inlet head seen from the front: wings with their marks (or the portal between 1:1 slopes up to
    // 0.999 m), the portal with its mark and width, the hidden footings and the openings.
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    // The half-and-half cross-section at the inlet: the ordinary links left of the centre line, the head
    // right of it, with filler, foundation, footing and dimensions; Rect's bottom goes down by the footing
    // depth. A bedding angle whose sine falls outside [-1, 1] raises "Неверно заданы данные".
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    // "RoundCulvert1484Effort[Reconstruct].htf" in the tables folder.
    QString GetWorksQuantitiesTemplate() override;
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;
    // Small pipe: 0; otherwise the parent's.
    double GetPitchingSideMargin() override;
    // Small pipe: 0.3; otherwise 0.35.
    double GetPitchingEndMargin() override;
    // 0.35.
    double GetHeadPortalLength() override { return 0.35; }
    // Of the inlet head.
    double GetHeadWingLength() override { return GetHeadWingLength(FInletHeadType); }

    // --- head sizes by head type
    // 1.35 for a raised head, 0 for a normal one.
    double GetHeadWingLength(int32_t headType) const { return headType > 0 ? 1.35 : 0.0; }
    // Small pipe: setback + 0.15; otherwise setback + 0.36, and + 1.32 + the joint for a raised head.
    double GetHeadLengthByType(int32_t headType) override;
    // Small pipe without foundation: the wall spacing; otherwise centre width + 2 × wing spread.
    double GetHeadWidthByType(int32_t headType) override;
    // W + 2F − 2((0.35 + S)·t − 0.3) / √(t² + 1), t = F / S, of the head row of HeadType.
    double GetOverallWidthByType(int32_t headType);

protected:
    // The setback, footing length and footing depth, read as HeadField reads them.
    THeadFields HeadFields() const override { return {Setback, FootingLength, FootingDepth}; }
    double HeadValue(int32_t headType, int32_t field) override { return HeadField(headType, field); }
    // The head row's sizes the plan and the facade read (m), at the places of the variant's foundation
    // type; a setback not above 0 raises "Неверно заданы данные".
    struct THeadSizes {
        double Wall = 0, Opening = 0, Spacing = 0, FootingDepth = 0, Setback = 0, WingHeight = 0,
               StructureHeight = 0, WallSpacing = 0, CentreWidth = 0, WingSpread = 0;
    };
    THeadSizes HeadSizes(int32_t headType);
    // The bound construction; "Неверно задан объект" for another class, "Не задана конструкция трубы"
    // for none.
    TRoundCulvertConstruction1484& Construction1484() const;
    // The build's root, then its child Guid; null when either is missing.
    const TCulvertsConstructionLibraryNode* BuildChild(const QUuid& guid) const;
    // Node's child of the variant's foundation type (types 1 and 3 fall back on the common node), or Node
    // itself when it has none. A foundation type the build does not offer raises "Неверно заданы данные".
    const TCulvertsConstructionLibraryNode* FoundationTypeChild(const TCulvertsConstructionLibraryNode* node) const;
    // The smaller of the fill height and the construction's permissible fill of the variant's pipe.
    double FillLimit();
    // The bytes the tables read of a foundation row (road 347, railway 406) and of a pipe row (road 422,
    // railway 410).
    int32_t FoundationTableRowSize() const;
    int32_t PipeTableRowSize() const;

private:
    void FillWorksQuantitiesRows(TArray& data);
    void FillBlockSpecificationRows(TArray& data);
};
