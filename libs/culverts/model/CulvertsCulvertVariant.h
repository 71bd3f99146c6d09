// The base class of every design variant of a culvert. It holds the data every culvert type shares
// (hole count and size, heads, foundation type, channel level, gradient, fill height, camber, pitching
// types, lengthening, the laid-out sections and the calculation state) and the virtual operations
// through which the user interface, the reports and the drawing sheet reach any culvert type: setters,
// library lookups, geometry and levels, hydraulics, report templates and tables, pitching quantities,
// section layout, persistence, checks and drawings. Where a culvert type computes something, the base
// answers a neutral value (0, an empty text or list, nothing drawn) that the types override.
//
// Calculation state: 0 not laid out, 1 laid out into sections. Every change of the pipe's data resets
// it to 0 and empties the sections; name, comments, pit width, camber coefficient and the pitching
// types do not.
//
// Geometry is measured in the culvert's road cross-section: x from the culvert axis (negative to the
// left), y the level. Doubles are metres unless said; the gradient is per mille. Drawings are in sheet
// millimetres; a rectangle is (Left, Bottom, Right, Top).
#pragma once

#include "culverts/model/CulvertsIntf.h"
#include "culverts/model/CulvertsLib.h"
#include "culverts/model/CulvertsTypes.h"
#include "orvicad/core/CadTypes.h"
#include "qfc/QfcIntf.h"
#include "qfc/QfcObject.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

class IStream;
class TArray;
class TCulvert;
class TCulvertConstruction;
class TCulvertVariants;
class TDwgInsBlock;
class TDwgLine;
class TDwgMaker;
class TDwgPolyLine;
class TPosArray;

namespace office {
class ExcelSheet;
class WordParagraphs;
} // namespace office

// A cell of an Excel sheet, 1-based.
struct TExcelCell {
    int32_t Column = 0;
    int32_t Row = 0;
};

class TCulvertVariant : public TQfcObject, public virtual ICulvertVariant, public virtual IPersistentObject {
public:
    using TNotifyEvent = std::function<void(TCulvertVariant* sender)>;

    // The variant of a list (Owner, null for a free-standing variant): new identity, empty name and
    // comments, pit width 5, one hole, calculation state 0, the drawing margins; every other field 0.
    explicit TCulvertVariant(TCulvertVariants* owner);
    ~TCulvertVariant() override;

    // --- change events, each with the variant as sender
    TNotifyEvent OnCommentsChange;
    TNotifyEvent OnNameChange;
    TNotifyEvent OnConstructionChange;
    TNotifyEvent OnBasisTypeChange;
    TNotifyEvent OnFillHeightChange;
    TNotifyEvent OnCalcStateChange;
    TNotifyEvent OnPitWidthChange;
    TNotifyEvent OnInletHeadChange;
    TNotifyEvent OnHoleCountChange;
    TNotifyEvent OnOutletHeadChange;
    TNotifyEvent OnGradientChange;
    TNotifyEvent OnHoleHeightChange;
    TNotifyEvent OnSectionsChange;
    TNotifyEvent OnCamberCoefChange;
    TNotifyEvent OnInChannelPitchingChange;
    TNotifyEvent OnOutChannelPitchingChange;
    TNotifyEvent OnInSlopePitchingChange;
    TNotifyEvent OnOutSlopePitchingChange;
    TNotifyEvent OnChannelChange;

    // --- data
    // Channel (stream-bed) level at the culvert axis.
    double Channel() const { return FChannel; }
    // Per mille, as stored (GetGradient gives it as computations use it).
    double Gradient() const { return FGradient; }
    double HoleHeight() const { return FHoleHeight; }
    int32_t HoleCount() const { return FHoleCount; }
    double LengthAddLeft() const { return FLengthAddLeft; }
    double LengthAddRight() const { return FLengthAddRight; }
    // Head types, -1 for none.
    int32_t OutletHeadType() const { return FOutletHeadType; }
    int32_t InletHeadType() const { return FInletHeadType; }
    const TCulvertSegments& Segments() const { return FSegments; }
    double CamberCoef() const { return FCamberCoef; }
    // Pitching types, -1 for none.
    int32_t InSlopePitching() const { return FInSlopePitching; }
    int32_t OutSlopePitching() const { return FOutSlopePitching; }
    int32_t InChannelPitching() const { return FInChannelPitching; }
    int32_t OutChannelPitching() const { return FOutChannelPitching; }
    QString Comments() const { return FComments; }
    QString Name() const { return FName; }
    TCulvertVariants* Owner() const { return FOwner; }
    TCulvertConstruction* Construction() const { return FConstruction; }
    // Pit width, in hole sizes.
    double PitWidth() const { return FPitWidth; }
    // Design fill height: the design road surface at the axis above the channel level.
    double FillHeight() const { return FFillHeight; }
    // Foundation type 0..6, -1 for none.
    int32_t BasisType() const { return FBasisType; }
    int32_t CalcState() const { return FCalcState; }
    // 0 road, 1 railway.
    uint8_t RoadKind() const { return FRoadKind; }

    // Sheet margins in millimetres, two for each drawing; culvert types may change them before they
    // draw.
    double LongSectionMarginX = 70;
    double LongSectionMarginY = 50;
    double PlanMarginX = 30;
    double PlanMarginY = 35;
    double FacadeMarginX = 30;
    double FacadeMarginY = 30;
    double CrossSectionMarginX = 15;
    double CrossSectionMarginY = 30;

    // --- virtual operations, in the order of the class's table (Equals, GetHashCode and ToString come
    // from TQfcObject)

    // Stores, fires OnCommentsChange.
    virtual void SetComments(const QString& value);
    // Nothing for the current name; an empty name becomes "Без имени"; stores, fires OnNameChange.
    virtual void SetName(const QString& value);
    // Resets the calculation state, stores, fires OnBasisTypeChange.
    virtual void SetBasisType(int32_t value);
    virtual void SetPitWidth(double value);
    // Ignored unless Value > 0; stores, resets the calculation state, fires OnFillHeightChange.
    virtual void SetFillHeight(double value);
    // Store and reset the calculation state, no event.
    virtual void SetLengthAddLeft(double value);
    virtual void SetLengthAddRight(double value);
    // Nothing when unchanged; stores, empties the sections below 1, fires OnCalcStateChange.
    virtual void SetCalcState(int32_t value);
    // Binds the construction and brings the foundation type, the hole size and the hole count into its
    // allowed sets; fires OnConstructionChange at its end.
    virtual void SetConstruction(TCulvertConstruction* construction);
    // Ignored unless N > 0; stores, resets, brings both head types into the construction's allowed
    // sets, fires OnHoleCountChange at its end.
    virtual void SetHoleCount(int32_t value);
    // Ignored unless H > 0; as SetHoleCount with the new size, fires OnHoleHeightChange at its end.
    virtual void SetHoleHeight(double value);
    virtual void SetInletHeadType(int32_t value);
    virtual void SetOutletHeadType(int32_t value);
    // Ignored when |Value| > 250 per mille.
    virtual void SetGradient(double value);
    virtual void SetCamberCoef(double value);
    virtual void SetInChannelPitching(int32_t value);
    virtual void SetInSlopePitching(int32_t value);
    virtual void SetOutSlopePitching(int32_t value);
    virtual void SetOutChannelPitching(int32_t value);
    // When different: stores and resets the calculation state; no event.
    virtual void SetRoadKind(uint8_t value);

    // Outlet-channel monolithic pitching in plan.
    virtual void DrawOutChannelMonolithicPitching(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                                  double scaleX, double scaleY);
    // Writes a table into a Word document: a title paragraph with the caption, then one Word table for
    // each part file of the template ("<name>_1.htf", "<name>_2.htf", ... up to the first missing one).
    virtual void WriteTableToWord(office::WordParagraphs& paragraphs, const QString& templateFile,
                                  const QString& caption, TArray& table);
    // Chooses the count of each section length so that the total comes closest to L above LMin.
    virtual void NormalizeSegments(TCulvertSegments& segments, double length, double minLength,
                                   double maxLength);

    // Library lookups. Each walks a fixed path of GUIDs from the construction down (through the
    // branches of the head type, the foundation type, the pitching type or the soil's cohesion: a
    // branch that is missing keeps the node above) and copies the first row of the node's table that
    // matches the variant: the same hole count, the size within 1e-5 and a capacity at least the
    // required one (within 1e-5). The table's record size must cover the 20-byte key and the bytes the
    // row says it reads (Needed); otherwise, and when no row matches, the lookup raises its message.
    // Pipe and foundation rows: capacity min(FillHeight, construction's GetMaxFillHeight); "Запись не
    // найдена" for no row, "Неверно заданы данные" for a missing fixed node. Head rows: the same
    // capacity only with FillCheck; every failure "Неверно заданы данные". Pitching rows: capacity the
    // culvert's discharge per hole; every failure "Неверно задан тип укрепления".
    // The pitching row of a pitching type: pitching, slope pitching, head-type branch by parity (not for
    // type 3), pitching-type branch.
    virtual void FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType);
    // The ending row: pitching, slope pitching, sub-table, cohesion branch.
    virtual void GetSlopePitchingRecord(TLibraryRow& row);
    // The channel row of a pitching type: as FindSlopePitchingRecord under channel pitching.
    virtual void FindChannelPitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType);
    // The layer row of a pitching type (pitching, channel pitching, sub-table, type branch; type 1 falls
    // back to type 0): the first whose leading double equals Key within 1e-5.
    virtual void GetPitchingThickness(TLibraryRow& row, int32_t pitchingType, double key);
    virtual void FindFoundationRecord(TLibraryRow& row);
    virtual void FindPipeRecord(TLibraryRow& row, int32_t headType);
    virtual void FindHeadRecord(TLibraryRow& row, int32_t headType, bool fillCheck);
    // The two parts of the pitching row of a pitching type (0..3; another type leaves Data untouched):
    // GetHeadRecordByKind the part after the key, GetHeadParams the rest.
    virtual void GetHeadParams(TLibraryRow& data, int32_t headType, int32_t pitchingType);
    virtual void GetHeadRecordByKind(TLibraryRow& data, int32_t headType, int32_t pitchingType);
    // Merges a block specification row into a table: a count of 0 or less does nothing; a row of the
    // same mark (without regard to case) takes the count added; otherwise the row is appended.
    virtual void AddTableRecord(TArray& table, const TBlockSpecRow& record);
    // The points A, B and C of the slope at side 0 or 1.
    virtual void GetPipeEndAtSide(TCadPos& a, TCadPos& b, TCadPos& c, uint8_t side);

    // Pitching in the longitudinal section and in plan.
    virtual void DrawChannelPitchingInLongSection(TDwgMaker& maker, double originX, double originY,
                                                  double scaleH, double scaleV);
    virtual void DrawSlopePitchingInLongSection(TDwgMaker& maker, double originX, double originY,
                                                double scaleH, double scaleV);
    virtual void DrawPlanPitching(TDwgMaker& maker, bool withNotes, double originX, double originY,
                                  double scaleH, double scaleV);
    // Pipe-section primitives (lengths in metres, XMin and XMax in sheet units).
    virtual void DrawPipeSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky,
                                              double b, double s, double d0, double wall, double len,
                                              double height);
    virtual void DrawTaperedSectionInLongSection(TDwgMaker& maker, double x0, double y0, double kx, double ky,
                                                 double b, double s, double d0, double wall, double len,
                                                 double height1, double height2);
    virtual void DrawHatchedStrip(TDwgMaker& maker, double x0, double y0, double kx, double ky, double b,
                                  double s, double d0, double len, double thickness, double hatchAngle);
    // Hatching of a closed outline: concrete (the "AR-CONC.qfat" fill), fine (pattern 2) and coarse
    // (pattern 7); the last two return the hatch.
    virtual void HatchConcrete(TDwgMaker& maker, const TPosArray& outline);
    virtual TDwgInsBlock* HatchFineArea(TDwgMaker& maker, const TPosArray& points);
    virtual TDwgInsBlock* HatchCoarseArea(TDwgMaker& maker, const TPosArray& points);
    // Solid where XFrom <= x <= XTo, dashed elsewhere.
    virtual void DrawLineDashedOutside(TDwgMaker& maker, double x1, double y1, double x2, double y2,
                                       double xFrom, double xTo);
    virtual void DrawElementRow(TDwgMaker& maker, int32_t count, double x0, double y0, double kx, double ky,
                                double d0, double s, double len, double totalWidth, double width1,
                                double width2, double wall, double xMin, double xMax);
    // K only scales x values by 1/sqrt(K² + 1); X1 is not used.
    virtual void DrawBerm(TDwgMaker& maker, bool withNotes, double x0, double y0, double scaleX,
                          double scaleY, double e, double lm, double din, double x1, double x2, double k,
                          double wa, double wb, double angleDeg);
    // Slope pitching in plan; Side true draws at the +x pipe end.
    virtual void DrawPitchingConcreteOnStone(TDwgMaker& maker, bool side, double x0, double y0, double scaleX,
                                             double scaleY, bool withNotes);
    virtual void DrawPitchingPlatesP1(TDwgMaker& maker, bool side, double x0, double y0, double scaleX,
                                      double scaleY, bool withNotes);
    virtual void DrawPitchingPlatesGP(TDwgMaker& maker, bool side, double x0, double y0, double scaleX,
                                      double scaleY, bool withNotes);
    // Inlet-channel pitching of types 0 to 3 in plan.
    virtual void DrawChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                          double scaleX, double scaleY);
    virtual void DrawChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                          double scaleX, double scaleY);
    virtual void DrawChannelPitchingType2(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                          double scaleX, double scaleY);
    virtual void DrawInChannelRockFillInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                             double scaleX, double scaleY);
    // Outlet-channel pitching of types 0 to 3 in plan.
    virtual void DrawOutChannelPitchingType0(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                             double scaleX, double scaleY);
    virtual void DrawOutChannelPitchingType1(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                             double scaleX, double scaleY);
    virtual void DrawPitchingPlatesGP150(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                         double scaleX, double scaleY);
    virtual void DrawOutChannelRockFillInPlan(TDwgMaker& maker, bool withNotes, double x0, double y0,
                                              double scaleX, double scaleY);
    // A pointer line of Length (sheet units) from (X, Y) at AngleDeg with an arrow head at its end and,
    // WithTail, another at its start; returns the last head.
    virtual TDwgPolyLine* DrawPolylineAtAngle(TDwgMaker& maker, bool withTail, double x, double y,
                                              double angleDeg, double length);
    // The segment with an oblique tick 2 units long across each end; returns the last tick.
    virtual TDwgLine* DrawDimensionLine(TDwgMaker& maker, double x1, double y1, double x2, double y2);
    // Level labels and dimensions.
    virtual void DrawLevelH7(TDwgMaker& maker, double originX, double originY, double scaleH, double scaleV);
    virtual void DrawLevelH9(TDwgMaker& maker, double originX, double originY, double scaleH, double scaleV);
    virtual void DrawLevelsH5H8(TDwgMaker& maker, double originX, double originY, double scaleV);
    virtual void DrawDimensionText(TDwgMaker& maker, const TCadPos& a, double length, const TCadPos& b);
    virtual void CalcSlopeGeometry(TDwgMaker& maker, double originX, double originY, double scaleH,
                                   double scaleV);
    // The depth below the pipe's bottom of the line the long section's dimensions along the pipe hang
    // from (their extension lines start on it): the foundation depth; a family whose drawn foundation
    // reaches deeper gives the depth of its deepest part, so that the dimensions stand clear under it.
    virtual double GetDimensionDepth();

    // 9.
    virtual int32_t GetObjectVersion() const { return 9; }
    // ICulvertVariant.
    QString GetName() const override { return FName; }
    // Stores the text as it is: no default, no event.
    void PutName(const QString& value) override;
    QString GetComments() const override { return FComments; }
    // Stores, no event.
    void PutComments(const QString& value) override;
    int32_t GetHoleCount() const override { return FHoleCount; }
    // SetHoleCount.
    void PutHoleCount(int32_t value) override;
    double GetHoleHeight() const override { return FHoleHeight; }
    // SetHoleHeight.
    void PutHoleHeight(double value) override;
    double GetChannel() const override { return FChannel; }
    // The channel rule: taken only when the culvert's fill height at Level is above 0; then stores,
    // resets, sets the fill height to it and fires OnChannelChange.
    void PutChannel(double value) override;
    // CULVERT_DS_DESIGNING.
    int32_t GetDesignStatus() const override;
    TIntfPtr<ICulvert> GetCulvert() const override;

    // "Объемы работ по укреплению откосов и русла".
    virtual QString GetPitchingWorksCaption();
    // Geometry, levels and lengths.
    virtual double GetSoilCover();
    virtual double GetGradient();
    virtual bool IsCorrect();
    virtual bool HasErrors();
    virtual TSegment2D GetInletSlope();
    virtual TSegment2D GetOutletSlope();
    // Side +1 the left slope, -1 the right one.
    virtual TSegment2D GetSlope(int32_t side);
    virtual TCadPos GetOutletSlopePoint();
    virtual TCadPos GetInletSlopePoint();
    virtual TCadPos IntersectPipeWithSlope(const TSegment2D& line);
    virtual double GetPipeLevelAt(double x);
    virtual bool IntersectHelper(const TSegment2D& line, TCadPos& point);
    virtual double GetEndsLength();
    virtual double GetAxisShift();
    virtual double GetInletLength();
    virtual double GetOutletLength();
    virtual double GetTotalLength();
    virtual double GetSectionsLength();
    virtual double GetInletEndOffset();
    virtual double GetOutletEndOffset();
    virtual double GetExtraLength();
    // Hydraulics.
    virtual double GetCriticalDepth();
    virtual double GetInletDepth();
    virtual double GetHeadwaterDepth();
    // Per mille.
    virtual double GetCriticalSlope();
    // m/s.
    virtual double GetPipeVelocity();
    virtual double GetOutletVelocity();
    virtual double GetInletSkewOffset();
    virtual double GetOutletSkewOffset();
    virtual double GetUpperHeadLevel();
    // Despite their names these are levels, not depths: the level of the bottom of the inlet / outlet
    // head foundation (what the drawing sheet calls the inlet and outlet foundation levels).
    virtual double GetInletFoundationDepth();
    virtual double GetOutletFoundationDepth();
    virtual double GetLowerHeadLevel();
    virtual double GetUpperTopLevel();
    virtual double GetFoundationBottomLevel();
    virtual double GetHeadwaterLevel();
    // Report table templates and structures.
    virtual QString GetHydraulicsTemplate();
    virtual QString GetPitchingWorksStructure();
    virtual QString GetInChannelPitchingTemplate();
    virtual QString GetInSlopePitchingTemplate();
    virtual QString GetOutChannelPitchingTemplate();
    virtual QString GetOutSlopePitchingTemplate();
    virtual QString GetPitchingEndingTemplate();
    virtual QString GetPitchingTotalTemplate();
    virtual double GetCamberLevelAt(double x);
    virtual double GetGroundLevelAtAxis();
    // True.
    virtual bool IsPitchingEnabled();
    // Writes the title in Row and the table below it from Column on, laid out by the template file itself;
    // LastCell receives the column after the table and the row after its last data row, also when the
    // writer fails after it has read the template.
    virtual void WriteTableToExcel(office::ExcelSheet& sheet, const QString& templateFile,
                                   const QString& caption, TArray& table, int32_t column, int32_t row,
                                   TExcelCell& lastCell);
    // Draws the template's part files one under the other, from the upper-left corner (X, Y) down, with
    // the caption centred above them; Extents receives what was drawn (top Y, bottom the last part's
    // lower line, right the widest part).
    virtual void DrawTable(TDwgMaker& maker, const QString& templateFile, double x, double y,
                           const QString& caption, TArray& table, TCadFrame& extents);
    // The culvert that owns the variants list; null for a free-standing variant.
    virtual TCulvert* GetCulvertObject() const;
    virtual double GetWallThickness();
    // Empty.
    virtual QString GetWorksQuantitiesTemplate();
    virtual QString GetWorksQuantitiesStructure();
    // "CulvertDefaultTable.htf".
    virtual QString GetDefaultTableTemplate();
    virtual QString GetMainIndicatorsStructure();
    virtual QString GetHydraulicsStructure();
    virtual QString GetBlockSpecificationStructure();
    virtual double GetFoundationDepth();
    virtual QString GetBlockSpecificationCaption();
    virtual QString GetMainIndicatorsCaption();
    virtual QString GetWorksQuantitiesCaption();
    virtual QString GetHydraulicsCaption();
    // The joint between pipe sections; 0.
    virtual double GetJointGap();
    // Pitching quantities.
    virtual double CalcFrostDeepening();
    virtual double GetPitVolume();
    virtual TCadPos GetSlopeEndPoint(uint8_t side);
    virtual TCadPos GetSlopeEndPointB(uint8_t side);
    virtual TCadPos GetSlopeEndPointC(uint8_t side);
    // The culvert type's layout of the pipe into sections; Mode -1 asks for the interactive layout. An
    // empty list here.
    virtual TCulvertSegments LayoutSections(int32_t mode);
    virtual double GetSignedInletHalfLength();
    virtual double GetSignedOutletHalfLength();
    // Pitching values read from the pitching row of the zone's type (0 for a type without a value).
    // Despite their names some are lengths and some widths: GetInChannelPitchingArea is a length along
    // the pipe, GetInChannelPitchingLength a width across it, GetInSlopePitchingArea and
    // GetOutSlopePitchingArea widths, GetOutChannelPitchingQuantity a length.
    virtual double GetInChannelPitchingArea();
    virtual double GetInChannelPitchingLength();
    virtual double GetInSlopePitchingArea();
    virtual double GetInSlopePitchingQuantityA();
    virtual double GetInSlopePitchingQuantityB();
    virtual double GetInSlopePitchingHeight();
    virtual double GetOutChannelPitchingArea();
    virtual double GetOutChannelPitchingLength();
    virtual double GetOutChannelPitchingQuantity();
    // The count and size of the outlet channel's precast pieces (0 and 0 for types other than 0 and 1).
    virtual void GetOutChannelRecord(int32_t& count, double& size);
    virtual void GetOutChannelRecordB(int32_t& count, double& size);
    virtual double GetOutSlopePitchingArea();
    virtual double GetOutSlopePitchingQuantityA();
    virtual double GetOutSlopePitchingQuantityB();
    virtual double GetOutSlopePitchingHeight();
    virtual double GetEndingQuantityA();
    virtual double GetEndingQuantityB();
    virtual double GetEndingQuantityC();
    // "CulvertBlockSpecification.htf".
    virtual QString GetBlockSpecificationTemplate();
    // False.
    virtual bool CanMake3DModel();
    // Writes the variant's 3D model file; NotSupportedForStandard here.
    virtual void Make3DModel(const QString& fileName);
    // Raises an assertion error; nothing calls it.
    virtual void NotImplementedStub();
    // IPersistentObject: the variant record.
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    int32_t ObjectVersion() const override { return GetObjectVersion(); }
    // The variant data of older culvert records.
    virtual void LoadLegacyRecord(IStream& stream, int32_t subVersion, const QString& name,
                                  const QString& comments, int32_t calcState);
    // The reconstruction layer's reader of the older entries that carry the reconstruction flag 1; the
    // culvert calls it only for a reconstructing variant. Abstract here.
    virtual void LoadLegacyReconstructionRecord(IStream& stream, int32_t subVersion, const QString& name,
                                                const QString& comments, int32_t calcState);
    // Report tables.
    virtual void FillHydraulics(TArray& data);
    virtual void FillPitchingWorks(TArray& data);
    virtual void FillMainIndicators(TArray& data);
    // Clear the table.
    virtual void FillWorksQuantities(TArray& data);
    virtual void FillBlockSpecification(TArray& data);

    // --- report exports. Each builds a record array of the table's structure, fills it and, when it
    // holds a record, hands it with its caption and template to one writer. Excel exports return the
    // row after the table (the row they were given when nothing was written); drawing exports set
    // Extents to the point (X, Y) when nothing was drawn.
    void ExportMainIndicatorsToWord(office::WordParagraphs& paragraphs);
    int32_t ExportMainIndicatorsToExcel(office::ExcelSheet& sheet, int32_t row);
    void DrawMainIndicatorsTable(TDwgMaker& maker, TCadFrame& extents, double x, double y);
    void ExportWorksQuantitiesToWord(office::WordParagraphs& paragraphs);
    int32_t ExportWorksQuantitiesToExcel(office::ExcelSheet& sheet, int32_t row);
    void DrawWorksQuantitiesTable(TDwgMaker& maker, TCadFrame& extents, double x, double y);
    void ExportBlockSpecificationToWord(office::WordParagraphs& paragraphs);
    int32_t ExportBlockSpecificationToExcel(office::ExcelSheet& sheet, int32_t row);
    void DrawBlockSpecificationTable(TDwgMaker& maker, TCadFrame& extents, double x, double y);
    void ExportHydraulicsToWord(office::WordParagraphs& paragraphs);
    // The row after the hydraulics table's last data row.
    int32_t ExportHydraulicsToExcel(office::ExcelSheet& sheet, int32_t row);
    // The pitching works record shown as one table per pitched zone (inlet slope, inlet channel, outlet
    // slope, outlet channel), the totals and, with outlet channel pitching, the outlet ending: in Word
    // one after the other without captions, then one empty paragraph; in Excel side by side under the
    // title in Row, returning the row after the block.
    void ExportPitchingWorksToWord(office::WordParagraphs& paragraphs);
    int32_t ExportPitchingWorksToExcel(office::ExcelSheet& sheet, int32_t row);
    // Raises "Для данного типового не поддерживается"; culvert types call it for what a standard
    // series does not offer.
    [[noreturn]] virtual void NotSupportedForStandard();
    // Head and footing sizes; 0 here.
    virtual double GetInletHeadWidth();
    virtual double GetOutletHeadWidth();
    virtual double GetInletHeadLength();
    virtual double GetOutletHeadLength();
    virtual double GetInletHeadSetback();
    virtual double GetOutletHeadSetback();
    virtual double GetInletFootingLength();
    virtual double GetOutletFootingLength();
    // Layer thicknesses by pitching type.
    virtual double GetSlopePitchingThickness(int32_t type);
    virtual double GetChannelPitchingThickness(int32_t type);
    virtual double GetPitchingBaseThickness(int32_t type);
    // 0.3.
    virtual double GetPitchingSideMargin();
    // 0.4.
    virtual double GetPitchingEndMargin();
    virtual double GetHeadPortalLength();
    virtual double GetInletOverallWidth();
    virtual double GetOutletOverallWidth();
    virtual double GetHeadWingLength();
    virtual double GetInletFootingDepth();
    virtual double GetOutletFootingDepth();
    virtual double GetHeadSetback();
    // Checks: each adds its lines and returns their number.
    virtual int32_t GetInfoMessages(QStringList& lines);
    virtual int32_t CheckWarnings(QStringList& lines);
    virtual int32_t CheckErrors(QStringList& lines);
    // Base drawings; each returns in Rect the rectangle it occupies, the point (Left, Top) when it has
    // nothing to show. The longitudinal section raises "Неверно задан проектный поперечник дороги"
    // when the design section has no point at the axis, keeping what it drew.
    virtual void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                                 double scaleV);
    virtual void DrawPlan(TDwgMaker& maker, bool withTitle, double left, double top, double scaleH,
                          double scaleV, TCadFrame& rect);
    virtual void DrawInletFacade(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale);
    virtual void DrawCrossSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scale);
    virtual void DrawPitchingWorksTable(TDwgMaker& maker, TCadFrame& rect, double left, double top);
    virtual double GetInletStructureHeight();
    virtual double GetOutletStructureHeight();

    // --- operations that are not virtual
    // The precast block of a mark (without regard to case), searched from the last row of the
    // construction's block table; "Неверно задана номенклатура блока" when none has it, the record
    // array's index error for an empty table.
    TPrecastBlock CheckBlockMark(const QString& mark);
    // The construction GUID a project file gave the variant when the library held no construction of
    // it: the culvert writes it back for a variant without construction, so that the file keeps it.
    // Null when there is none.
    QUuid StoredConstructionGUID() const { return FStoredConstructionGUID; }
    void SetStoredConstructionGUID(const QUuid& guid) { FStoredConstructionGUID = guid; }
    // The left / right end of the pipe bottom: GetInletLength / GetOutletLength along the pipe from the
    // axis point (0, Channel).
    TCadPos GetInletEndPoint();
    TCadPos GetOutletEndPoint();
    // Lays the pipe out through LayoutSections(-1): sections found become Segments with calculation
    // state 1; OnSectionsChange fires after every attempt. Without a construction raises
    // "Не задана конструкция трубы". Returns whether sections were found.
    bool ApportionLength();

protected:
    // The culvert's data as the rules read them; without a culvert: flow regime, soil and discharge 0,
    // and no fill height (-1).
    int32_t CulvertPassing() const;
    int32_t CulvertGroundType() const;
    double CulvertExpense() const;
    double CulvertFillHeight(double level) const;

    // The size (metres, TLibraryRow::Metres) at Offset of the pitching row of a pitching type.
    double PitchingRowDouble(int32_t headType, int32_t pitchingType, int32_t offset);
    // The record of this class: LoadFromStream of the base, returning the version it read, so that a
    // culvert type that wraps the record with fields of its own knows which of them follow.
    int32_t LoadBaseRecord(IStream& stream);
    // The fields every variant record opens with, after its version: name and comments through the
    // outlet head type, the road kind after the calculation state unless WithRoadKind is false (the
    // records that keep it elsewhere).
    void WriteLeadingRecordFields(IStream& stream, bool withRoadKind = true);
    // Reads what WriteLeadingRecordFields writes, as a record of Version holds it (before version 8 there
    // is no road kind, which then stays as a new variant has it).
    void ReadLeadingRecordFields(IStream& stream, int32_t version);
    // The run of record fields from the basis type through the hole height: four pitching types, or one
    // that all four take when FourPitchings is false (the oldest records).
    void ReadBasisThroughHoleHeight(IStream& stream, bool fourPitchings);

private:
    // Fires an event when it is assigned.
    void Fire(const TNotifyEvent& event) {
        if (event)
            event(this);
    }
    // Brings one head type into the construction's allowed set for the present holes.
    void CheckHeadType(bool inlet);

protected:
    // The record fields, which the loaders of derived classes fill straight, as the base's loader does.
    double FChannel = 0;
    double FGradient = 0;
    double FHoleHeight = 0;
    int32_t FHoleCount = 1;
    double FLengthAddLeft = 0;
    double FLengthAddRight = 0;
    int32_t FOutletHeadType = 0;
    int32_t FInletHeadType = 0;
    TCulvertSegments FSegments;
    double FCamberCoef = 0;
    int32_t FInSlopePitching = 0;
    int32_t FOutSlopePitching = 0;
    int32_t FInChannelPitching = 0;
    int32_t FOutChannelPitching = 0;
    QString FComments;
    QString FName;
    TCulvertVariants* FOwner;
    TCulvertConstruction* FConstruction = nullptr;
    double FPitWidth = 5.0;
    double FFillHeight = 0;
    int32_t FBasisType = 0;
    int32_t FCalcState = 0;
    uint8_t FRoadKind = 0;
    QUuid FStoredConstructionGUID;
};
