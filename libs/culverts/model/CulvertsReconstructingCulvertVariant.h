// The reconstruction layer between the variant base class and the box and round reinforced-concrete
// variants. A variant of it describes either a new culvert (IsReconstruction off: every operation below
// behaves as the base, except the design status) or the reconstruction of an existing pipe at the same
// place: the middle part of the existing pipe is kept, some pipe sections, the portal ("оголовок") and
// the wing walls ("открылок") are dismantled at each end, and new pipe and new heads are built outward
// from the kept part.
//
// A reconstruction stores the existing pipe's two invert end points and what is dismantled at each end,
// and derives from them the gradient, the channel level, the kept part, the lengths of the dismantled
// parts, the specification of the dismantled precast blocks and the excavation of the new parts.
//
// Units: lengths and coordinates in metres; precast block sizes and joints in centimetres (a length made
// from them is (size + joint) / 100 metres). g = GetGradient in per mille, s = g / 1000,
// k = sqrt(s² + 1). Points of the long section are (X along the axis from the axis point, negative to
// the left; Y the level); C = GetChannel, the invert level at X = 0.
//
// A portal of a side counts as rebuilt when it is marked for dismantling or there is no existing portal
// block (its block length below 0.00001); otherwise it is kept and the whole existing end stays.
#pragma once

#include "culverts/model/CulvertsCulvertVariant.h"

#include <QString>
#include <cstdint>
#include <memory>

// An existing wing wall or portal block (73 bytes): a precast block record at 0-64, then the joint
// (double, centimetres) at 65.
struct TDismantledHeadBlock {
    char Bytes[73] = {};
    double Joint() const;
    void SetJoint(double value);
};
static_assert(sizeof(TDismantledHeadBlock) == 73);

// A row of dismantled pipe sections (77 bytes): a precast block record at 0-64, the count (int32) at 65
// and the joint (double, centimetres) at 69.
struct TDismantledSection {
    char Bytes[77] = {};
    int32_t Count() const;
    void SetCount(int32_t value);
    double Joint() const;
    void SetJoint(double value);
};
static_assert(sizeof(TDismantledSection) == 77);

// Fields of a precast block record (the first 65 bytes of Record): the mark (15 OEM characters at 0),
// the size text (20 at 15) and the kind (int32 at 61: 1 wing wall, 2 portal, 3 pipe section). Texts are
// read without trailing blanks and written blank-padded.
QString PrecastBlockMark(const char* record);
QString PrecastBlockSizeText(const char* record);
int32_t PrecastBlockKind(const char* record);
void SetPrecastBlockMark(char* record, const QString& mark);
void SetPrecastBlockSizeText(char* record, const QString& text);
void SetPrecastBlockKind(char* record, int32_t kind);

class TReconstructingCulvertVariant : public TCulvertVariant {
public:
    // The record size of the two tables of dismantled sections.
    static constexpr int32_t SectionRecSize = int32_t(sizeof(TDismantledSection));
    // The value of the record's version field.
    static constexpr int32_t RecordVersion = 9;

    // The base variant, then both tables (77-byte records, with SectionsChanged as their change
    // notification); a new culvert, everything else zero.
    explicit TReconstructingCulvertVariant(TCulvertVariants* owner);
    ~TReconstructingCulvertVariant() override;

    // --- notifications, each with the variant as sender
    TNotifyEvent OnLeftDismantledSectionsChange;
    TNotifyEvent OnRightDismantledSectionsChange;
    TNotifyEvent OnDismantleLeftWingChange;
    TNotifyEvent OnDismantleRightWingChange;
    TNotifyEvent OnDismantleLeftPortalChange;
    TNotifyEvent OnDismantleRightPortalChange;
    TNotifyEvent OnLeftWingRecordChange;
    TNotifyEvent OnRightWingRecordChange;
    TNotifyEvent OnLeftPortalRecordChange;
    TNotifyEvent OnRightPortalRecordChange;
    TNotifyEvent OnLeftExistingEndChange;
    TNotifyEvent OnRightExistingEndChange;

    // --- virtual operations added, in the order of the class's table
    // Stores the flag; no notification, the calculation state stays.
    virtual void SetIsReconstruction(bool value);
    // Store the point and fire the end's notification; the calculation state stays.
    virtual void SetLeftExistingEnd(const TCadPos& point);
    virtual void SetRightExistingEnd(const TCadPos& point);
    // Copy the records of Table (77-byte records) into the side's table, fire the side's notification
    // and reset the calculation state.
    virtual void SetLeftDismantledSections(TArray& table);
    virtual void SetRightDismantledSections(TArray& table);
    // Nothing when unchanged; otherwise store, fire, reset the calculation state.
    virtual void SetDismantleLeftWing(bool value);
    virtual void SetDismantleRightWing(bool value);
    // As the wing setters; dismantling a portal dismantles the wing walls of its head too, while clearing
    // the portal flag leaves the wing flag as it is.
    virtual void SetDismantleLeftPortal(bool value);
    virtual void SetDismantleRightPortal(bool value);
    // Store the record and fire its notification; the calculation state stays.
    virtual void SetLeftWingRecord(const TDismantledHeadBlock& record);
    virtual void SetRightWingRecord(const TDismantledHeadBlock& record);
    virtual void SetLeftPortalRecord(const TDismantledHeadBlock& record);
    virtual void SetRightPortalRecord(const TDismantledHeadBlock& record);
    // Merges one row into a block specification list (records of at least 73 bytes, the mark as field 1
    // at bytes 4-18): a count of 0 or less does nothing; the list stays sorted by mark, one row per mark,
    // marks compared without regard to case in the Russian collation whatever the user's locale.
    virtual void AddDismantledBlock(TArray& list, const TBlockSpecRow& row);
    virtual TCadPos GetLeftExistingEnd();
    virtual TCadPos GetRightExistingEnd();
    // The owned tables themselves.
    virtual TArray& GetLeftDismantledSections();
    virtual TArray& GetRightDismantledSections();
    virtual TDismantledHeadBlock GetLeftWingRecord();
    virtual TDismantledHeadBlock GetRightWingRecord();
    virtual bool GetDismantleLeftWing();
    virtual bool GetDismantleRightWing();
    virtual bool GetDismantleLeftPortal();
    virtual bool GetDismantleRightPortal();
    virtual TDismantledHeadBlock GetLeftPortalRecord();
    virtual TDismantledHeadBlock GetRightPortalRecord();
    virtual bool IsReconstruction();
    // The ends of the kept existing part: the existing end moved towards the axis by the dismantled
    // portal block and sections when the side's portal is rebuilt, the existing end when it is kept.
    virtual TCadPos GetLeftKeptEnd();
    virtual TCadPos GetRightKeptEnd();
    // The existing pipe from the axis point (0, C) to each end, and both together.
    virtual double GetExistingLength();
    virtual double GetLeftExistingLength();
    virtual double GetRightExistingLength();
    // The kept part from the axis point to each kept end, negative when the kept end lies beyond the
    // axis; and both together.
    virtual double GetLeftKeptLength();
    virtual double GetRightKeptLength();
    virtual double GetKeptLength();
    // The sum over the side's table of (size + joint) / 100; a size text that is no number adds 0 and
    // the row's count is not used.
    virtual double GetLeftDismantledSectionsLength();
    virtual double GetRightDismantledSectionsLength();
    // (size + joint) / 100 of the block; 0 for a size of 0.00001 or less or a size text that is no
    // number.
    virtual double GetLeftWingBlockLength();
    virtual double GetRightWingBlockLength();
    virtual double GetLeftPortalBlockLength();
    virtual double GetRightPortalBlockLength();
    // The foundation pit of the new pipe at the left (Side 0) or right (1) end, or both (2), in m³.
    virtual double GetNewPartPitVolume(uint8_t side);

    // --- base operations overridden; while IsReconstruction is off they answer as the base
    // Raises "Для реконструкции уклон задавать нельзя" for a reconstruction.
    void SetGradient(double value) override;
    // C = L.Y - g × L.X / 1000 for a reconstruction.
    double GetChannel() const override;
    // Raises "Для реконструкции отметку русла задавать нельзя" for a reconstruction.
    void PutChannel(double value) override;
    // CULVERT_DS_RECONSTRUCTING, whatever the flag.
    int32_t GetDesignStatus() const override;
    // From the existing ends for a reconstruction: 0 for ends within 0.00001 in X, otherwise
    // (L.Y - R.Y) × 1000 / (L.X - R.X), rounded as the base rounds.
    double GetGradient() override;
    // The distance from the left to the right end of the new pipe.
    double GetTotalLength() override;
    // The base's sections with the kept part and one joint.
    double GetSectionsLength() override;
    // The distance from the axis point to the left / right end of the pipe: the kept part, the new
    // sections of that end (negative lengths left, positive right) and the new head or, beside a kept
    // portal, the head setback.
    double GetInletEndOffset() override;
    double GetOutletEndOffset() override;
    // The base's errors, then those of the reconstruction's input.
    int32_t CheckErrors(QStringList& lines) override;
    // The base's record with the reconstruction's values: the kept length as the sections' length, the
    // new pipe at the inlet and at the outlet without the kept part, no upper level and no head
    // foundation levels unless a portal is rebuilt (the left one, or the right one of a rising pipe),
    // and, when the kept part spans the axis, no camber level and the channel level as the foundation
    // bottom.
    void FillMainIndicators(TArray& data) override;
    // The base drawing, then the kept existing part as one pipe section with its hole hatched.
    void DrawLongSection(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                         double scaleV) override;
    // The inlet (H7) and outlet (H9) foundation levels only at an end whose portal is rebuilt.
    void DrawLevelH7(TDwgMaker& maker, double originX, double originY, double scaleH, double scaleV) override;
    void DrawLevelH9(TDwgMaker& maker, double originX, double originY, double scaleH, double scaleV) override;
    // Nothing when the kept part spans the axis: the levels at the axis are those of the old pipe.
    void DrawLevelsH5H8(TDwgMaker& maker, double originX, double originY, double scaleV) override;
    // The dimension chain along the foundation of the new parts: at each end the head (only where the
    // wing walls are new) and the new pipe from the head to the kept end.
    void CalcSlopeGeometry(TDwgMaker& maker, double originX, double originY, double scaleH,
                           double scaleV) override;
    // 9; derived culvert types give their own.
    int32_t GetObjectVersion() const override { return RecordVersion; }
    // The reconstruction record: the version and the flag, then the base record for a new culvert or
    // the reconstruction's own fields.
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    void LoadFromStream(IStream& stream) override;
    // The variant data of culvert records before version 4 that mark the variant as a reconstruction
    // (sub-versions 1 to 5).
    void LoadLegacyReconstructionRecord(IStream& stream, int32_t subVersion, const QString& name,
                                        const QString& comments, int32_t calcState) override;

    // --- operations that are not virtual
    // The block specification of the dismantled blocks of the left (Side 0) or right (1) end or both
    // (2) into List (records of the block specification template): the section rows merged by mark with
    // their count per hole, then the dismantled wing walls (2 each) and portals (one per hole) appended,
    // the rows numbered from 1.
    void FillDismantledBlocks(TArray& list, uint8_t side);
    // The dismantled blocks of the left and then the right end as block specification tables (template
    // GetBlockSpecificationTemplate, caption GetBlockSpecificationCaption), each under its title; a side
    // without blocks is left out. Excel: from Row on, returning the row after the last table plus one;
    // Word: the title paragraph, the table and an empty paragraph per side; drawing: the left table at
    // (X, Y) and the right one 10 below it, Extents the rectangle of both (the point (X, Y) when the left
    // side has no blocks).
    int32_t ExportDismantledBlocksToExcel(office::ExcelSheet& sheet, int32_t row);
    void ExportDismantledBlocksToWord(office::WordParagraphs& paragraphs);
    void DrawDismantledBlocksTable(TDwgMaker& maker, TCadFrame& extents, double x, double y);
    // The change notification of both tables.
    void SectionsChanged(TArray* table);

protected:
    // The version a loaded record carried, so that a derived type that wraps the record knows which of
    // its own fields follow.
    int32_t LoadReconstructionRecord(IStream& stream);

private:
    void Fire(const TNotifyEvent& event) {
        if (event)
            event(this);
    }
    // The kept-or-rebuilt test of a side's portal.
    bool LeftPortalRebuilt();
    bool RightPortalRebuilt();
    // The table's change notification off / on.
    void DetachTables();
    void AttachTables();
    // The two tables in record-array stream form, the four flag-and-record pairs.
    void SaveTables(IStream& stream);
    void LoadTables(IStream& stream);
    void SaveHeadBlocks(IStream& stream);
    void LoadHeadBlocks(IStream& stream);
    // The gradient from the ends without the flag's test.
    double ReconstructionGradient() const;

    bool FDismantleLeftWing = false;
    bool FDismantleRightWing = false;
    bool FDismantleLeftPortal = false;
    bool FDismantleRightPortal = false;
    std::unique_ptr<TArray> FLeftDismantledSections;
    std::unique_ptr<TArray> FRightDismantledSections;
    TDismantledHeadBlock FLeftWingRecord;
    TDismantledHeadBlock FRightPortalRecord;
    TDismantledHeadBlock FLeftPortalRecord;
    TDismantledHeadBlock FRightWingRecord;
    TCadPos FLeftExistingEnd;
    TCadPos FRightExistingEnd;
    bool FIsReconstruction = false;
};
