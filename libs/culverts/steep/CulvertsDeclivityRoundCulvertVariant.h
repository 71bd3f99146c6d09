// The round reinforced-concrete pipe on a steep slope: the variant of TDeclivityRoundCulvertConstruction.
//
// The pipe between the inlet head (behind the chute) and the outlet head (behind the dampener) is laid
// from precast sections of 2.01 and 3.02 m with joints of 0.03 m: stepped with the steps at the section
// joints (layout type 1), stepped at the joints of the monolithic foundation's blocks (2) or as one
// inclined pipe (3). Its pipe row (wall thickness, per-metre quantities, section blocks) is the row of its
// foundation type; the heads are sized from the chute and dampener-head rows. The hydraulic results of the
// base are 0: a pipe on a steep slope is not sized by the headwater computation of ordinary culverts.
#pragma once

#include "culverts/steep/CulvertsCustomDeclivityCulvertVariant.h"

#include <optional>
#include <utility>
#include <vector>

// The layout options of the round pipe on a steep slope.
namespace steeplayout {
// The family key its layout question is asked under.
inline const QString Family = QStringLiteral("steep");
// Section choice: only 2.01 m, only 3.02 m, both.
enum : int32_t { OnlySections201 = 0, OnlySections302 = 1, Optimal = 2 };
// Layout types.
enum : int32_t { SteppedBySections = 1, SteppedByBlocks = 2, Inclined = 3 };
// What the layout dialog offers (TCulvertLayoutQuestion::Argument): bit 0 the layout type can be chosen
// (monolithic foundation), bit 1 the inclined type is offered.
enum : int32_t { TypeChoosable = 1, InclinedOffered = 2 };
// The answer of the dialog packed into one number: the section choice plus 3 x (layout type - 1).
inline int32_t PackAnswer(int32_t choice, int32_t layoutType) {
    return choice + 3 * (layoutType - 1);
}
} // namespace steeplayout

class TDeclivityRoundCulvertVariant : public TCustomDeclivityCulvertVariant {
public:
    // The bare lengths of the two section kinds.
    static constexpr double Section201 = 2.01;
    static constexpr double Section302 = 3.02;

    explicit TDeclivityRoundCulvertVariant(TCulvertVariants* owner);
    ~TDeclivityRoundCulvertVariant() override;

    QString ClassName() const override { return QStringLiteral("TDeclivityRoundCulvertVariant"); }

    // --- layout
    // Mode -1 asks the user (section choice and layout type) through the layout chooser of the family
    // "steep"; a cancelled question gives an empty list and changes nothing. Mode 0..2 is the section
    // choice with the stored layout type. Lays the pipe between the heads out, checks that the steps take
    // up the level difference of the pipe ends, stores the layout type and returns the sections (2.01 and
    // 3.02 m, without joints). Failures raise their messages and leave the variant as it was.
    TCulvertSegments LayoutSections(int32_t mode) override;
    // The section choice and layout type answered by the user; nothing when cancelled.
    struct TLayoutAnswer {
        int32_t Choice = -1;
        int32_t LayoutType = 1;
    };
    virtual std::optional<TLayoutAnswer> AskLayout();

    // The lengths taken by the heads. Inlet: head type 0 c80 + 2.40 (with a joint), else c80 + 1.68;
    // outlet: dampener type 3 only (else "Еще не сделано"), 3.87. On the incline each head reaches to its
    // bend, 1.0 m (the bend's level piece) further; the heads are level, so the lengths are horizontal.
    double GetInletHeadLengthForLayout(int32_t headType, int32_t layoutType);
    double GetOutletHeadLengthForLayout(int32_t headType, int32_t layoutType);

    // --- dimensions
    // The pipe row of the foundation type: the first row with the size within 0.001 and a fill height
    // reaching min(fill, construction's largest) within 0.001. A missing first node raises "Неверно
    // заданы данные", no row "Запись не найдена".
    void FindFoundationRecord(TLibraryRow& row) override;
    // The pipe row's wall thickness (byte 96).
    double GetWallThickness() override;
    // t + 0.1 + 0.26 (prefab type 1), 0.77 (prefab type 2), 0.7 or 0.3 (monolithic, second or first
    // kind); another foundation type raises "Неверно задан тип фундамента".
    double GetFoundationDepth() override;
    double GetInletHeadLength() override;
    double GetOutletHeadLength() override;
    double GetInletHeadWidth() override;
    double GetOutletHeadWidth() override;
    double GetInletHeadSetback() override;
    double GetOutletHeadSetback() override { return 2.16; }
    double GetInletFootingLength() override;
    double GetOutletFootingLength() override;
    double GetPitchingEndMargin() override { return 0.35; }
    double GetHeadPortalLength() override { return 35.0; }
    double GetInletOverallWidth() override;
    double GetOutletOverallWidth() override;
    using TCustomDeclivityCulvertVariant::GetHeadWingLength;
    // 1.32 with Raised, else 1.01.
    double GetHeadWingLength(bool raised) { return raised ? 1.32 : 1.01; }
    double GetInletFootingDepth() override;
    double GetOutletFootingDepth() override;
    double GetInletStructureHeight() override;
    double GetOutletStructureHeight() override;
    double GetCriticalDepth() override { return 0; }
    double GetInletDepth() override { return 0; }
    double GetHeadwaterDepth() override { return 0; }
    double GetCriticalSlope() override { return 0; }
    double GetPipeVelocity() override { return 0; }
    double GetOutletVelocity() override { return 0; }
    // The hydraulics table gets no row: the family computes none of its values.
    void FillHydraulics(TArray& data) override;
    // "DeclivityRoundCulvertDefaultTable.htf": the main indicators of the base record, with the outlet
    // velocity and the headwater level (values the family does not compute) as blank text.
    QString GetDefaultTableTemplate() override;
    // The base's record with the outlet velocity and the headwater level left blank.
    void FillMainIndicators(TArray& data) override;

    // 2.6 for a plain head, 1.9 for a raised one.
    virtual double GetInletHeadSize();
    virtual double GetOutletHeadSize();
    // Whether the construction is the catalogue's second kind.
    virtual bool IsSecondKind();

    // --- report tables
    // The values of a works-quantities record.
    static constexpr int32_t WorksQuantitiesCount = 12;
    // "DeclivityRoundCulvertEffort.htf" of the table descriptions folder.
    QString GetWorksQuantitiesTemplate() override;
    // Appends one record of 12 doubles from the pipe, chute and dampener rows and two chute sub-tables
    // (the key row by the wall class 1.2 or 1.5 m and the chute width, the wall row by width and wall
    // height); a missing sub-table row raises "Ошибка", a record shorter than 12 doubles "Неверно заданы
    // данные".
    void FillWorksQuantities(TArray& data) override;
    // Empties the table and writes the blocks of the laid sections, the chute's end wall ("200" up to a
    // wall of 1.2 m, else "201"), the chute's wall and bed blocks, the chute's and the dampener's own
    // blocks, numbered from 1. A missing specification row raises "Ошибка!" (the rows written stay).
    void FillBlockSpecification(TArray& data) override;
    // The steep-slope section, then the pipe over it: the inlet wing and portal wall at the chute end, the
    // head pieces with their footing, the laid sections (stepped by sections or by blocks, or inclined)
    // with their foundation strips and the pipe's mark over the first, the end pieces and the outlet wall
    // at the dampener end. With i > 0 the same is drawn mirrored. A section of another length than 2.01
    // or 3.02 m raises "Секций длиной <length> не существует".
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // The steep-slope plan, then the pipe in it: the inlet head (portal wall and wings) at the chute end,
    // the head pieces, the sections (with a bend and its concrete jacket at each end on the incline) and
    // the end pieces, the outlet wall at the dampener end; solid between the tops of the slope pitchings,
    // hidden beyond them. A section of another length than 2.01 or 3.02 m raises "Секций длиной <length>
    // не существует" before the pipe is drawn.
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    // The base's facade frame, then the inlet head seen from the chute: the end walls with their marks,
    // the opening with the pipe (and the 1.8 m mouth of a raised head), the top beam, the foundation
    // hidden below ground, three dimensions and the axis.
    void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;
    // The base's cross-section frame, then a section across the pipe (left half) and the inlet head
    // (right half): the ground, the pipe ring, the pipe's cradle or prefab foundation, the head's footing,
    // the concrete layers, the axis and five dimensions.
    void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale) override;

    // Where the pipe's pieces lie, drawn alike in the long section and the plan. Stations run horizontally
    // from the road axis with the chute's end on the left; a pipe rising to the right is drawn mirrored
    // about the road axis (Mirror -1). The inlet head stands at the left pipe end: its wings over c80, the
    // portal wall's face towards them at UL + c80, the head pieces 0.36 on. The sections follow a joint
    // later: level on the stepped layouts (stepping by Step after each section or each piece); on the
    // incline a level piece and an inclined one make the upper bend, the inclined pieces follow the
    // gradient, and an inclined piece and a level one make the lower bend. Then, a joint on, the end
    // pieces and the outlet wall, whose outer face is where the dampener starts.
    struct TPipePiece {
        double U = 0;       // start station
        double Z = 0;       // invert level at the start
        double Slope = 0;   // 0, or the gradient on the incline
        double Advance = 0; // along the pipe to the next piece's start (or the section's end)
        double Section = 0; // on a section's first piece the section's length, else 0
    };
    struct TPipeStations {
        double Mirror = 1;   // -1 when the pipe rises to the right
        double I = 0;        // the gradient in the frame (at most 0)
        double UL = 0;       // the pipe's end at the chute
        double ZA = 0;       // the inlet head's floor
        double Portal = 0;   // the portal wall's face towards the wings
        double HeadPieces = 0, HeadLength = 0; // the head pieces' start and length (2.01 or 1.32)
        double Step = 0;     // the step of the stepped layouts
        std::vector<TPipePiece> Pieces;
        double U1 = 0;       // on the incline: the upper bend's level piece
        double U2 = 0;       // on the incline: the lower bend's inclined piece
        double UB = 0, ZB = 0; // on the incline: the lower bend's level piece
        double UO = 0, ZO = 0; // the end pieces' start and invert
        double EndLength = 0;  // 2.01 or 1.32
        double UW = 0;       // the outlet wall's face towards the pipe
        double Face = 0;     // its outer face: UW + 0.35
    };
    // A section of another length than 2.01 or 3.02 m raises "Секций длиной <length> не существует".
    TPipeStations PipeStations();
    // The bed of the chute meets the inlet head's floor at the pipe's end; the dampener starts at the
    // outlet wall's outer face, at the end pieces' invert.
    TCadPos ChuteJoint() override;
    TCadPos DampenerJoint() override;

private:
    // Section lengths within this are of that kind.
    static constexpr double KindTolerance = 0.001;
    // The points of the culvert's existing-ground section; none without a culvert.
    std::vector<TCadPos> GroundPoints() const;
    // Adds Count of the block Mark (looked up in the construction's block list) to the specification.
    void AddSpecificationRow(TArray& data, const QString& mark, int32_t count);
    // The chute's blocks as the specification lists them, by mark with their counts: its two end blocks,
    // the wall blocks of its width and wall height, and the bed blocks between and at the ends of them. A
    // missing row of the chute specification raises Message.
    std::vector<std::pair<QString, int64_t>> ChuteBlocks(const QString& message);
    // The length of the laid sections: the sum of |length| x count, the pipe the specification lists.
    double LaidSectionsLength() const;
    // The width of the prefab foundation of type 1 for the pipe: the pipe row's byte 104 of type 1 under
    // the variant's fill limit. A missing node raises "Неверно заданы данные", no row "Запись не найдена".
    double PrefabFoundationWidth();
    // Dampener type 3, else raises "Еще не сделано".
    void RequireDampener3() const;
    // The chute row's (dampener head row's) size at Offset.
    double ChuteValue(int32_t offset);
    double DampenerHeadValue(int32_t offset);
};
