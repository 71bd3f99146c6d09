// The common base of the box culvert variants. A box hole is a rectangle: the inherited hole size
// (HoleHeight) is its clear height and this class adds its clear width, and the flag of the northern
// build for especially severe climate. It gives every box type the hydraulics of a rectangular hole, the
// lookups of the library records of a box (keyed by hole count, width, height and a limit), the pitching
// values read from them, the warnings and the pitching works.
//
// Library rows of a box begin with a 28-byte key: hole count (int32 at 0), width (double at 4), height
// (double at 12) and the row's limit (double at 20): the permissible fill height for foundation, section
// and head rows, the permissible discharge per hole for pitching rows. A row fits when its count equals
// the variant's, width and height are within 0.001 and its limit is at least the required one less 0.001;
// the first fitting row in table order is taken. The walk starts at GetLookupRoot, which derived types
// may move below the construction.
//
// Hydraulics (free flow 0 and semi-pressure 1 only; every other regime raises): q = Q / n, b the width,
// h GetEffectiveHoleHeight (0.5 m higher with a raised inlet head), i the gradient in per mille.
#pragma once

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

#include <QByteArray>
#include <QUuid>
#include <cstdint>
#include <initializer_list>
#include <functional>

class TCulvertsConstructionLibraryNode;
class TCustomBoxCulvertConstruction;

class TCustomBoxCulvertVariant : public TReconstructingCulvertVariant {
public:
    // The record version of every box variant.
    static constexpr int32_t BoxRecordVersion = 10;
    // The key of every box library row.
    static constexpr int32_t KeySize = 28;
    // The pitching-works record FillPitchingWorks adds.
    static constexpr int32_t PitchingWorksRecordSize = 708;

    using TReconstructingCulvertVariant::TReconstructingCulvertVariant;

    double HoleWidth() const { return FHoleWidth; }
    bool SevereClimate() const { return FSevereClimate; }

    // --- operations added
    // The slab thickness the long sections draw under the pipe and its heads: the wall thickness here.
    virtual double GetInletHeadDimension();
    virtual double GetHoleWidth();
    // HoleHeight, 0.5 m more with a raised inlet head (type 1).
    virtual double GetEffectiveHoleHeight();
    // Stores the flag and resets the calculation state (SetCalcState(0)).
    virtual void SetSevereClimate(bool value);
    // Nothing within 0.001 of the present width; otherwise stores it, sets the calculation state to 0
    // without emptying the sections or firing OnCalcStateChange, and fires OnHoleHeightChange.
    virtual void SetHoleWidth(double value);
    // The node the library walks start from: the construction here; null when the node a derived type
    // chooses is missing (the walk then fails as at a missing node).
    virtual const TCulvertsConstructionLibraryNode* GetLookupRoot();
    // The byte of the fill limit the foundation, section and head rows are tested on: 20 here.
    virtual int32_t FillLimitOffset();

    // --- base operations overridden
    // The inherited binding with the hole heights the construction allows for the hole width; the
    // foundation types are asked with the northern flag.
    void SetConstruction(TCulvertConstruction* construction) override;
    int32_t GetObjectVersion() const override { return BoxRecordVersion; }
    // The reconstruction record (version 10), the width (double) and the northern flag (int32 0 or 1).
    void SaveToStream(IStream& stream, int32_t version = QFC_OBJ_DEFAULT_VERSION) override;
    // Versions 6 to 10: the width from version 7 on (before, the stored size is the width and the height
    // the first one the construction allows for it, or the stored one when it allows none), the flag
    // from version 10 on.
    void LoadFromStream(IStream& stream) override;
    // The older records keep a square size: it becomes the width as in a record before version 7.
    void LoadLegacyRecord(IStream& stream, int32_t subVersion, const QString& name, const QString& comments,
                          int32_t calcState) override;
    void LoadLegacyReconstructionRecord(IStream& stream, int32_t subVersion, const QString& name,
                                        const QString& comments, int32_t calcState) override;

    // Hydraulics of a rectangular hole.
    double GetCriticalDepth() override;
    double GetInletDepth() override;
    double GetHeadwaterDepth() override;
    double GetCriticalSlope() override;
    double GetPipeVelocity() override;
    double GetOutletVelocity() override;

    // Library lookups. Foundation, section and head rows need a limit of at least
    // L = min(FillHeight, construction's GetMaxFillHeightForHole); pitching rows the discharge per hole.
    // A missing node or table, or rows shorter than the bytes the caller reads, raise
    // "Неверно заданы данные"; no fitting row raises "Запись не найдена" (foundation, sections), the
    // head message (heads: "Неверно заданы данные" followed by the width, the hole count and the last
    // row's limit less L) or "Неверно задан тип укрепления" (pitching, whose missing nodes and tables say
    // so too).
    void FindFoundationRecord(TLibraryRow& row) override;
    void FindPipeRecord(TLibraryRow& row, int32_t branch) override;
    void FindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill) override;
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override;
    void FindChannelPitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override;
    void GetSlopePitchingRecord(TLibraryRow& row) override;
    // Block A (after the key) and block B of the pitching-quantities row of a type (0..3).
    void GetHeadRecordByKind(TLibraryRow& data, int32_t headType, int32_t pitchingType) override;
    void GetHeadParams(TLibraryRow& data, int32_t headType, int32_t pitchingType) override;
    // 0.12 for types 0 and 1, 0.15 for type 2, the row's value for riprap (3), 0 otherwise.
    double GetChannelPitchingThickness(int32_t type) override;

    // Pitching values of the zones, read from the pitching-quantities rows at the box's positions.
    double GetInChannelPitchingArea() override;
    double GetInChannelPitchingLength() override;
    double GetInSlopePitchingArea() override;
    double GetInSlopePitchingHeight() override;
    double GetOutChannelPitchingArea() override;
    double GetOutChannelPitchingLength() override;
    double GetOutChannelPitchingQuantity() override;
    double GetOutSlopePitchingArea() override;
    double GetOutSlopePitchingHeight() override;
    void GetOutChannelRecord(int32_t& count, double& size) override;
    void GetOutChannelRecordB(int32_t& count, double& size) override;
    double GetEndingQuantityA() override;
    double GetEndingQuantityB() override;
    double GetEndingQuantityC() override;

    // The warnings of a box variant (see the source); a ground section without its axis point ends them.
    int32_t CheckWarnings(QStringList& lines) override;
    // Empties Data (708-byte records) and adds the one pitching-works record of the four zones.
    void FillPitchingWorks(TArray& data) override;

protected:
    // Whether ГП plates (pitching type 2) are copied into every zone of the pitching works, as the
    // ordinary and northern box do; the other box kinds leave the table empty for ГП plates in a channel
    // and copy nothing for them on a slope. False here.
    virtual bool CopiesPlatesGpInEveryZone() const { return false; }
    // On a П1 slope (the inlet's, or the outlet's) of the 708-byte pitching-works Record (its block at 152,
    // or 400): the plates of 0.5 x 0.5 m the plan lays there, the box's П1 cover 0.12 m thick on 0.1 m of
    // crushed stone, and the concrete fillings the plan hatches beside them and beyond the head, 0.08 m
    // thick; the zone's area the plates' and the fillings', its crushed stone and geotextile the plates'.
    // The plan lays them for the design's slope and crossing, so the slope corrections leave such a zone
    // alone.
    void PutSlopePlatesP1(char* record, bool inletZone);
    // The bound construction as a box construction: "Не задана конструкция трубы" for none, "Неверно
    // задан объект" for another class.
    TCustomBoxCulvertConstruction& BoxConstruction() const;
    // The fill limit L of the foundation, section and head rows.
    double FillLimit();
    // Whether the inlet head stands at the left end (a gradient not above 0): the left side of the
    // drawings and of a reconstruction, whose works quantities and block specification take that end's
    // head and keep rules.
    bool InletHeadAtLeft();
    // The section list of a layout Mode (0: sections of 3.02 m, 1: of 4.03 m, 2: both, 4.03 m first) over
    // the pipe between its heads, HeadLength giving the length a head of a type takes from the pipe; for a
    // reconstruction the left part's entries (negative lengths), then the right part's. Raises the layout
    // messages; an empty list for a negative Mode.
    TCulvertSegments LaySections(int32_t mode, const std::function<double(int32_t)>& headLength);
    // The head row of a type as FindHeadRecord finds it; false, with the text FindHeadRecord raises in
    // NoRow, when the head table holds no row that fits (missing nodes and tables, and rows shorter than
    // what is read, still raise).
    bool TryFindHeadRecord(TLibraryRow& row, int32_t headType, bool matchFill, QString& noRow);
    // The double at Offset of the head row of a type (fill test on); the lookup's failure passes on.
    double HeadValue(int32_t headType, int32_t offset);
    // The discharge per hole.
    double DischargePerHole() const;
    // The level of the bottom of a head's footing FootingDepth under the invert at the head's level
    // HeadLevel (measured square to the pipe), or, where BelowFrost, frost + 0.25 m under it where the frost
    // goes deeper: where the long sections of the box builds draw each head's footing, so the levels of the
    // heads' foundations (H7, H9) they print. The northern build draws its deep footing at its own depth
    // whatever the frost, so it asks for no frost.
    double FootingLevel(double headLevel, double footingDepth, bool belowFrost = true);
    // The double at Offset of the pitching-quantities row of a type (head type as branch).
    double QuantityDouble(int32_t headType, int32_t pitchingType, int32_t offset);
    // The double a zone of PitchingType reads at its type's place among Offsets (by type 0, 1, ...) of
    // the pitching-quantities row; 0 for a type without a place, without touching the library.
    double ZoneQuantity(std::initializer_list<int32_t> offsets, int32_t headType, int32_t pitchingType);
    // Raises the regime message unless the culvert flows freely (false) or under semi-pressure (true).
    bool SemiPressure() const;
    // The box record (see LoadFromStream), returning the version it carried, so that a derived type
    // knows which of its own fields follow.
    int32_t LoadBoxRecord(IStream& stream);

    double FHoleWidth = 0.0;
    bool FSevereClimate = false;

private:
    // A record before version 7 (or an older one): the square size becomes the width.
    void TakeSquareSizeAsWidth();
    // The row of the pitching's Table (quantities or works) for the hole count, width, height and the
    // discharge per hole, below the head branch of HeadType (none for riprap, type 3, or a negative
    // head type) and the pitching type's node.
    void FindPitchingRow(const QUuid& table, TLibraryRow& row, int32_t headType, int32_t pitchingType);
};
