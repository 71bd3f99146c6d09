// The base of the design variants of culverts laid on a steep bed: one pipe whose inlet is fed by a chute
// (a steep open channel before the inlet head) and whose outlet ends in an energy dampener with an outlet
// head. It adds the chute and dampener data and the pipe's layout type to the base variant, stores them
// after the base record, and keeps the chute width and the outlet head within what the construction
// offers when the pipe size changes.
//
// The inlet head type is never the user's: SetChuteWidth derives it (1, a raised head, when the chute is
// wider than the pipe; else 0). Both channel pitchings are -1 from creation on and cannot be changed. A
// steep-slope culvert has one pipe.
//
// Record: int32 version (9), the complete base record (which opens with its own version), then int32
// layout type, int32 chute type, double chute gradient, double chute length, double wall height, double
// chute width, int32 dampener type. Versions 3 to 9 are read; a failed load leaves the variant as it was.
#pragma once

#include "culverts/model/CulvertsCulvertVariant.h"

#include <QString>
#include <cstdint>
#include <vector>

class TCustomDeclivityCulvertConstruction;

class TCustomDeclivityCulvertVariant : public TCulvertVariant {
public:
    // Both channel pitchings -1; every chute and dampener field 0.
    explicit TCustomDeclivityCulvertVariant(TCulvertVariants* owner);
    ~TCustomDeclivityCulvertVariant() override;

    // The run-time class name the messages of the disabled operations give.
    virtual QString ClassName() const { return QStringLiteral("TCustomDeclivityCulvertVariant"); }

    // --- data. Layout: 1 stepped by sections, 2 stepped by blocks, 3 on the incline (0 after creation,
    // which every computation takes as stepped). Gradient per mille, lengths in metres. Chute type 1..4,
    // dampener type 1..3; 0 while none is chosen.
    int32_t LayoutType() const { return FLayoutType; }
    double ChuteGradient() const { return FChuteGradient; }
    double ChuteLength() const { return FChuteLength; }
    double ChuteWidth() const { return FChuteWidth; }
    double ChuteWallHeight() const { return FChuteWallHeight; }
    int32_t ChuteType() const { return FChuteType; }
    int32_t DampenerType() const { return FDampenerType; }

    // --- setters: each stores its value, validates nothing and fires no event; only SetChuteWidth and
    // SetLayoutType reset the calculation state.
    virtual void SetChuteType(int32_t value);
    virtual void SetChuteLength(double value);
    // Also derives the inlet head: 1 when the chute is at least 0.00001 wider than the pipe, else 0.
    virtual void SetChuteWidth(double value);
    virtual void SetDampenerType(int32_t value);
    virtual void SetChuteGradient(double value);
    virtual void SetChuteWallHeight(double value);
    void SetLayoutType(int32_t value);

    // --- base operations with the steep-slope rules
    // Only a steep-slope construction (or none); another raises "Неверно задан объект".
    void SetConstruction(TCulvertConstruction* construction) override;
    // Ignored unless the size is above 0. Stores it and resets the calculation state; with a
    // construction, a chute width the construction no longer offers (within 0.00001) becomes the last
    // one it offers (0 when none), and an outlet head type it no longer offers the last one it offers (-1
    // when none; -1 itself is left alone). Then fires OnHoleHeightChange.
    void SetHoleHeight(double value) override;
    // Stores the count, resets the calculation state and fires OnHoleCountChange. The base's head rule
    // is not run: a steep-slope construction offers no head types by hole count (it would raise).
    void SetHoleCount(int32_t value) override;

    // --- base operations this class does not offer: each raises its message naming the class
    void SetInletHeadType(int32_t value) override;
    void SetInChannelPitching(int32_t value) override;
    void SetOutChannelPitching(int32_t value) override;
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override;
    void GetSlopePitchingRecord(TLibraryRow& row) override;
    void FindChannelPitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override;
    void DrawChannelPitchingInLongSection(TDwgMaker& maker, double originX, double originY, double scaleH,
                                          double scaleV) override;
    void DrawPitchingPlatesP1(TDwgMaker& maker, bool side, double x0, double y0, double scaleX, double scaleY,
                              bool withNotes) override;
    void DrawPitchingPlatesGP(TDwgMaker& maker, bool side, double x0, double y0, double scaleX, double scaleY,
                              bool withNotes) override;
    void FindPipeRecord(TLibraryRow& row, int32_t headType) override;
    double GetHeadPortalLength() override;
    double GetHeadWingLength() override;

    // --- slope-aware geometry. i = GetGradient/1000, k = sqrt(1 + i²); end offsets run along the pipe,
    // head lengths horizontally.
    // 30 per mille: the gradient of the dampener floor the drawings use.
    virtual double GetDampenerGradient() { return 30.0; }
    // Dampener type 3: the double at byte 16 of the dampener-head row; other types raise "Еще не сделано".
    virtual double GetDampenerValue();
    // Each bend of the inclined pipe: a level piece, which the head's length takes in, and an inclined
    // piece, each 1.0 m.
    static constexpr double BendPiece = 1.0;
    // The laid-out sections with their joints: on the incline S plus both bends' inclined pieces with a
    // joint each, S + 2·(1.0 + joint), all along the pipe; stepped S·k. 0 before the layout.
    double GetSectionsLength() override;
    // Both head lengths times k plus the sections.
    double GetTotalLength() override;
    // Inclined: from the channel level along the gradient to the head; stepped: the level of the slope
    // point at the upper (lower) end.
    double GetUpperHeadLevel() override;
    double GetLowerHeadLevel() override;
    // The upper head level plus the inlet slope pitching height.
    double GetUpperTopLevel() override;
    // 0.03.
    double GetJointGap() override { return 0.03; }
    // Side 1 the outlet (right) end, 0 the inlet (left) end: the top corner of the head, the point of the
    // embankment slope at its level, and the point of the slope at the top of the slope pitching.
    TCadPos GetSlopeEndPointC(uint8_t side) override;
    TCadPos GetSlopeEndPointB(uint8_t side) override;
    TCadPos GetSlopeEndPoint(uint8_t side) override;

    // --- where the chute and the dampener meet the pipe's heads: a station (horizontal, from the road
    // axis) and a level, drawn alike in the long section and the plan.
    // The point where the chute's bed meets the inlet head's floor: here the pipe's end on the chute side
    // at the pipe line's level; a culvert type puts it where it draws its head.
    virtual TCadPos ChuteJoint();
    // The point where the dampener's floor starts at the outlet head's outer face: here the head's setback
    // inside the pipe's end on the dampener side, at the pipe line's level.
    virtual TCadPos DampenerJoint();
    // Whether the chute's walls are up to 1.0 m high, so that the end block "200" closes them; higher
    // walls take "201". The drawings and the specification ask here.
    bool LowChuteWall() const;
    // The wall class of the works quantities' chute rows: 1.2 when the wall + 0.2 stays below 1.2 m,
    // else 1.5 (a wall of exactly 1.0 m has the end block "200" but the class 1.5).
    double ChuteWallClass() const;
    // The chute's end block and its wings: 1.2 m high at low walls, 1.6 m above.
    double ChuteEndBlockHeight() const { return LowChuteWall() ? 1.2 : 1.6; }
    // The chute's wall blocks: one per 2.03 m after the first metre, rounded (halves to even). A length
    // that is not finite or needs more than 10000 blocks raises "Неверно заданы данные".
    int32_t ChuteBlockCount() const;

    // --- pitching: no channel pitching (the chute and the dampener take its place), slope pitching by
    // fixed rules instead of library rows. Widths across the pipe 2·side margin + D + 3, heights the
    // structure's + 0.25, lengths along the slope 1.25 times the height.
    double GetInChannelPitchingArea() override { return 0; }
    double GetInChannelPitchingLength() override { return 0; }
    double GetInSlopePitchingArea() override;
    double GetInSlopePitchingQuantityA() override;
    double GetInSlopePitchingQuantityB() override { return 0; }
    double GetInSlopePitchingHeight() override;
    // The outlet head's width + 5, along and across the channel; one piece.
    double GetOutChannelPitchingArea() override;
    double GetOutChannelPitchingLength() override;
    double GetOutChannelPitchingQuantity() override { return 1.0; }
    void GetOutChannelRecord(int32_t& count, double& size) override;
    void GetOutChannelRecordB(int32_t& count, double& size) override;
    double GetOutSlopePitchingArea() override;
    double GetOutSlopePitchingQuantityA() override;
    double GetOutSlopePitchingQuantityB() override { return 0; }
    double GetOutSlopePitchingHeight() override;
    double GetEndingQuantityA() override { return 0; }
    double GetEndingQuantityB() override { return 0; }
    double GetEndingQuantityC() override { return 0; }
    // One row of the slope pitching areas (inlet slope at 152, outlet slope at 400: the area, 0.1 and 0.08
    // of it) and their totals; the table stays empty without slope and outlet channel pitching. A
    // crossing angle whose sine is 0 raises "Неверно заданы данные".
    void FillPitchingWorks(TArray& data) override;

    // --- library rows. Each walks its path from the construction (a step whose key has no child keeps
    // the node reached) and copies the first row with the pipe size within 0.00001 and a capacity reaching
    // the limit (within 0.00001): the chute rows by fill height (the smaller of the variant's and the
    // construction's largest), the dampener rows by the culvert's discharge. A missing first node raises
    // "Неверно заданы данные", no matching row "Запись не найдена".
    virtual void FindChuteRecord(TLibraryRow& row);
    virtual void FindDampenerRecord(TLibraryRow& row);
    virtual void FindDampenerHeadRecord(TLibraryRow& row);
    virtual void FindDampenerSpecRecord(TLibraryRow& row);

    // --- the longitudinal section. The whole section is drawn here (the base's is not called): title,
    // road and ground, level marks, half widths, the pipe dimensions, with pitching enabled the slope
    // pitching, chute and dampener, and the profile table; Rect as the base's. The builder's colour is
    // given back on every exit.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // A head's setback dimension along the pipe as the base draws it, standing off 30 mm, or farther off the
    // pipe by whole millimetres when its text would fall on a foundation level mark (H7, H9) the long
    // section wrote before it.
    void DrawDimensionText(TDwgMaker& maker, const TCadPos& a, double length, const TCadPos& b) override;
    // The stone layer and its concrete bed at both ends, with the pitching height and the berm length.
    void DrawSlopePitchingInLongSection(TDwgMaker& maker, double originX, double originY, double scaleH,
                                        double scaleV) override;
    // The chute when it has a length and is of type 1 (the precast one); nothing otherwise.
    virtual void DrawChuteInSection(TDwgMaker& maker, double originX, double originY, double scaleH,
                                    double scaleV);
    // The precast chute: its end cone, screen, end block, wall elements with their strips, marks, length
    // and bed slab. A missing bed or wall row raises "Запись не найдена" before anything is drawn; more
    // than 10000 blocks (a damaged length) raises "Неверно заданы данные".
    virtual void DrawChuteType1Section(TDwgMaker& maker, double originX, double originY, double scaleH,
                                       double scaleV);
    // The dampener of type 3; other types raise "Еще не сделано".
    virtual void DrawDampenerInSection(TDwgMaker& maker, double originX, double originY, double scaleH,
                                       double scaleV);
    virtual void DrawDampenerType3Section(TDwgMaker& maker, double originX, double originY, double scaleH,
                                          double scaleV);

    // --- the plan. Drawn here as a whole (the base's is not called): the culvert and road axes, the road
    // edges at the crossing angle with the embankment slope bands, the overall length, the slope
    // pitchings, the chute and the dampener, the title; Rect as the base's. WithTitle false leaves out
    // the overall length, the title and the chute's width and label. The dampener length is looked up
    // before anything is drawn (a dampener other than type 3 raises "Еще не сделано"); an existing
    // ground without points raises the section's index error.
    void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH, double scaleV,
                  TCadFrame& rect) override;
    // The slope pitchings of both ends in plan by their types (the channel pitchings do not exist here):
    // type 0 draws nothing, types 1 and 2 raise their disabled-operation message.
    void DrawPlanPitching(TDwgMaker& maker, bool withNotes, double originX, double originY, double scaleH,
                          double scaleV) override;
    // Nothing: a monolithic slope pitching is drawn in the longitudinal section only.
    void DrawPitchingConcreteOnStone(TDwgMaker& maker, bool side, double x0, double y0, double scaleX,
                                     double scaleY, bool withNotes) override;
    // The precast chute in plan when its type is 1; nothing otherwise (whatever its length).
    virtual void DrawChuteInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                 double scaleY);
    // The start piece, the 2 m blocks at a pitch of 2.03, the end block with its slab and curved wings,
    // with notes the width and the concrete label. More than 10000 blocks (a damaged length) raises
    // "Неверно заданы данные" before anything is drawn.
    virtual void DrawChuteType1Plan(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                    double scaleY);
    // The dampener of type 3 in plan; other types raise "Еще не сделано".
    virtual void DrawDampenerInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                    double scaleY);
    // The flaring walls with their joints every 1.98 m from the head's setback, the sills either side of
    // the axis and the width at the far end (drawn with or without notes). A dampener row without a
    // length, or one needing more than 10000 sills, raises "Неверно заданы данные" before drawing.
    virtual void DrawDampenerType3Plan(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                                       double scaleY);

    // --- the record
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;

protected:
    // The long section's origin (the road axis at level 0) for the section drawn at (Left, Top): what
    // DrawLongSection uses, so that a culvert type draws its pipe on the same axes.
    TCadPos LongSectionOrigin(double left, double top, double scaleH, double scaleV);
    // The plan's origin (the road axis on the culvert axis) for the plan drawn at (Left, Top): what DrawPlan
    // uses, so that a culvert type draws its pipe on the same axes.
    TCadPos PlanOrigin(double left, double top, double scaleH, double scaleV);
    // The steep-slope construction bound; null without one.
    TCustomDeclivityCulvertConstruction* DeclivityConstruction() const;
    // The least move (sheet mm) that takes a text's Box 1 mm clear of the texts the long section wrote
    // above the road (the level marks H1 to H6 and the road's half widths) in the last drawing.
    TCadPos ClearOfLongSectionTexts(const TCadFrame& box) const;
    // Writes the numbers of the long section's dimension lines kept back (FDeferredNumbers) over their lines
    // (culvertsheet::WriteLineNumber) and forgets them: called once the section's level marks are placed, so
    // that a number keeps clear of where the marks stand and not of where they were first written.
    void WriteDeferredNumbers(TDwgMaker& maker);

    int32_t FLayoutType = 0;
    double FChuteGradient = 0;
    double FChuteLength = 0;
    double FChuteWidth = 0;
    double FChuteWallHeight = 0;
    int32_t FChuteType = 0;
    int32_t FDampenerType = 0;
    // The boxes of the texts the long section wrote above the road, for later texts to keep clear of.
    std::vector<TCadFrame> FLongSectionTexts;
    // A dimension line's number kept back until the long section's level marks are placed: the line from P
    // (the end it reads from) to Q, in sheet mm.
    struct TDeferredNumber {
        QString Text;
        TCadPos P, Q;
    };
    std::vector<TDeferredNumber> FDeferredNumbers;

private:
    // What the long section spans: stations from the road axis and levels, metres.
    struct TSectionExtents {
        double XMin = 0, XMax = 0, YMin = 0, YMax = 0;
    };
    TSectionExtents SectionExtents(const std::vector<TCadPos>& fg, const std::vector<TCadPos>& eg);
    // The boxes of the foundation level marks' texts while the long section draws the heads' setback
    // dimensions; empty otherwise.
    std::vector<TCadFrame> FLevelMarkBoxes;
    // Reads the record into the fields; with Checked a stored double that is not finite is damaged data.
    void ReadRecord(IStream& stream, bool checked);
};
