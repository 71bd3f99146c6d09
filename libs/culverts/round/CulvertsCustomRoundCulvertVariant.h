// The common base of the round reinforced-concrete pipe variants. It adds to the reconstructing variant
// the hydraulics of a circular pipe for the three flow regimes, two pitching lookups that pick a row by
// the discharge per pipe line, and, for the long-length constructions, the generic pitching lookups
// answered from those by-discharge rows.
//
// Inputs of the hydraulics: D the hole height (inner diameter, m), n the hole count, Q the culvert's
// discharge (m³/s), its flow regime (0 free, 1 semi-pressure, 2 pressure), the inlet head type t
// (0 normal, 1 raised) and GetGradient (‰). q = Q / n, r = D / 2. Every value is recomputed on each call
// through the virtual operations, so an override of one moves every value built on it. Inputs without
// a defined value (D not above 0, no hole, a regime outside 0-2, a discharge that is not a number) give
// 0 from every hydraulic operation.
#pragma once

#include "culverts/model/CulvertsReconstructingCulvertVariant.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class TCustomRoundCulvertVariant : public TReconstructingCulvertVariant {
public:
    // The record sizes of the by-discharge rows.
    static constexpr int32_t SlopeRowSize = 304;
    static constexpr int32_t ChannelRowSize = 80;

    using TReconstructingCulvertVariant::TReconstructingCulvertVariant;

    // --- hydraulics
    // Critical depth hc, m: free flow solves A³/B = q²/9.8 on the circular segment; D otherwise.
    double GetCriticalDepth() override;
    // Contracted depth at the inlet hs, m: 0.91·hc, 0.6·D, D.
    double GetInletDepth() override;
    // Headwater depth in front of the pipe, m.
    double GetHeadwaterDepth() override;
    // Critical slope, ‰ (free flow only; 0 otherwise).
    double GetCriticalSlope() override;
    // Velocity in the pipe, m/s.
    double GetPipeVelocity() override;
    // Velocity at the outlet, m/s: 1.21·v in free flow on a gradient steeper than the critical slope.
    double GetOutletVelocity() override;

    // The area, m², of a circular segment of depth Y (from the invert, 0 <= Y <= 2R) in a circle of
    // radius R.
    static double SegmentArea(double y, double r);
    // The depth in (0, 2R) at which A³/B = Alpha·Q²/9.8 (A the segment area, B the width of the free
    // surface), by bisection: it stops at the first midpoint where |A³/B - Alpha·Q²/9.8| < 0.001 or that
    // lies within 0.001 of the previous one. 0 for R not above 0 or not finite.
    static double SolveCriticalDepth(double alpha, double r, double q);

    // --- pitching lookups
    // For a long-length construction: the generic rows composed from the by-discharge slope row (pitching
    // types 0 and 1; another type leaves Row as it was). Otherwise the base lookup.
    void FindSlopePitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override;
    // For a long-length construction: the 44-byte ending row from the raised-heads by-discharge slope row
    // and the culvert's cohesion ("Неверно задан тип грунта" for a cohesion other than 0 and 1).
    // Otherwise the base lookup.
    void GetSlopePitchingRecord(TLibraryRow& row) override;
    // For a long-length construction: the first 80 bytes of the by-discharge channel row of the head
    // type. Otherwise the base lookup.
    void FindChannelPitchingRecord(TLibraryRow& row, int32_t headType, int32_t pitchingType) override;

    // --- pitching works
    // For a long-length construction: clears Data (a table of 708-byte pitching works records) and, unless
    // all four pitching types are none, adds one record worked out from the heads' and slopes' geometry
    // and the by-discharge rows (pitching types 0 and 1; other types add nothing of their zone). A lookup
    // that fails, a crossing along the road (sine of the angle within 1e-10 of 0) or a slope row whose
    // step count is 0 raise and leave Data empty. Every other round pipe gets the base operation.
    void FillPitchingWorks(TArray& data) override;

    // The first row of the slope pitching's normal-heads table (HeadFlag 0) or raised-heads table (any
    // other flag) that has the variant's hole count, its diameter within 0.001 (strictly) and a largest
    // discharge above q - 0.001. A normal-heads search without a row asks again for the raised heads;
    // the raised heads without a row raise "Запись не найдена". A missing node or table raises
    // "Неверно заданы данные", rows shorter than 304 bytes (or than Row needs) "Запись не найдена".
    // Row receives the whole row and is left as it was when the lookup fails.
    virtual bool FindSlopePitchingRecordByDischarge(int32_t headFlag, TLibraryRow& row);
    // The same under the channel pitching's soil node of the culvert's cohesion (0 non-cohesive, any
    // other value cohesive), in its head child when it has one; rows of at least 80 bytes; no retry.
    virtual bool FindChannelPitchingRecordByDischarge(int32_t headFlag, TLibraryRow& row);

protected:
    // Whether the variant's construction is one of the long-length kinds.
    bool IsLongLengthConstruction() const;
    // Whether the inputs give the hydraulics a value (see above).
    bool HasHydraulicInputs() const;
    // The discharge per pipe line, m³/s.
    double DischargePerLine() const;

    // --- shared by the round pipes
    // The bound construction as T: "Не задана конструкция трубы" for none, "Неверно задан объект" for
    // another class.
    template <class T> T& ConstructionAs() const {
        return *static_cast<T*>(CheckedConstruction(dynamic_cast<T*>(FConstruction)));
    }
    // Binds Construction when it is none or OfClass holds; another object raises "Неверно задан объект".
    void SetConstructionOfClass(TCulvertConstruction* construction, bool ofClass);
    // The first row of Table with the hole count (int32 at 0) and the diameter (double at 4) within 0.001
    // (strictly) and, when Least is given, a value at 12 above Least − 0.001; rows shorter than Needed
    // bytes (or than Row needs) hold nothing. Row is left as it was when no row is found.
    static bool FindRowByHolesAndDiameter(const TArray* table, int32_t holes, double diameter,
                                          const double* least, int32_t needed, TLibraryRow& row);
    // Runs Fill; a failure clears Data before it passes on, so that no part of a table is left behind.
    static void ClearOnFailure(TArray& data, const std::function<void()>& fill);
    // The points of the culvert's ground section; none without a culvert.
    std::vector<TCadPos> GroundPoints() const;
    // Raises "Неверно заданы данные" when Data's records cannot hold Count doubles (after the 6-character
    // side name in a reconstruction).
    static void CheckWorksQuantitiesRecord(const TArray& data, bool reconstruction, int32_t count);
    // Appends a works-quantities row: Count doubles, after a 6-character side name (OEM, space-padded)
    // in a reconstruction. Record is the caller's scratch buffer of the table's record size.
    static void AddWorksQuantitiesRow(TArray& data, QByteArray& record, bool reconstruction,
                                      const QString& side, const double* values, int32_t count);
    // Appends a reconstruction's works-quantities rows: "Левая" and "Правая" with the Count values Part
    // gives for the left (0) and then the right (1) new part, and "Всего", their sum.
    static void AddPartRowsAndTotal(TArray& data, QByteArray& record, int32_t count,
                                    const std::function<std::vector<double>(int32_t side)>& part);
    // Merges Count blocks of Mark (checked against the block library) into a block specification.
    void AddSpecificationBlock(TArray& data, const QString& mark, int32_t count);
    // Merges Count wing blocks of Mark, the left wing's mark with its hand "Л" HandFromEnd characters
    // before its end: a head has a left and a right wing, so an even count lists half under Mark and
    // half under its right twin ("П" in place of "Л"). Any other mark or count is merged as it is.
    void AddWingBlocks(TArray& data, const QString& mark, int32_t count, qsizetype handFromEnd);
    // Numbers a specification's rows from 1 in its first field.
    static void NumberSpecificationRows(TArray& data);
    // Whether a side's portal, or its wing walls, are built anew in a reconstruction: dismantled, or
    // without a kept block.
    bool PortalBuiltAnew(bool left);
    bool WingsBuiltAnew(bool left);
    // The base's part of a longitudinal section: for a culvert whose design section is empty nothing at
    // all, Rect collapsed to (Left, Top), and false; otherwise what the base draws, and true.
    bool DrawLongSectionBase(TDwgMaker& maker, TCadFrame& rect, double left, double top, double scaleH,
                             double scaleV);
    // Lays Work's segments (lengths with their joints) over L between the heads, the range widened by
    // Low below and High above; when they fall short every count is 0 and "the range" message raised.
    void LaySegmentsBetweenHeads(TCulvertSegments& work, double l, double low, double high);

private:
    // Construction when set and Cast (the same object as the class wanted) is not null.
    TCulvertConstruction* CheckedConstruction(TCulvertConstruction* cast) const;
};

// The round pipes whose heads are sized by their head type (normal or raised) from the family's head
// rows: each end's sizes are those of its head type, and the setback and the footing's length and
// depth are read from the head row at the places the family gives.
class TTypedHeadRoundCulvertVariant : public TCustomRoundCulvertVariant {
public:
    using TCustomRoundCulvertVariant::TCustomRoundCulvertVariant;

    // The width across the pipe and the length along it of a head of HeadType.
    virtual double GetHeadWidthByType(int32_t headType) = 0;
    virtual double GetHeadLengthByType(int32_t headType) = 0;
    // The setback of a head of HeadType.
    double GetHeadSetback(int32_t headType) { return HeadValue(headType, HeadFields().Setback); }

    double GetInletHeadWidth() override { return GetHeadWidthByType(FInletHeadType); }
    double GetOutletHeadWidth() override { return GetHeadWidthByType(FOutletHeadType); }
    double GetInletHeadLength() override { return GetHeadLengthByType(FInletHeadType); }
    double GetOutletHeadLength() override { return GetHeadLengthByType(FOutletHeadType); }
    double GetInletHeadSetback() override { return GetHeadSetback(FInletHeadType); }
    double GetOutletHeadSetback() override { return GetHeadSetback(FOutletHeadType); }
    double GetInletFootingLength() override { return HeadValue(FInletHeadType, HeadFields().FootingLength); }
    double GetOutletFootingLength() override { return HeadValue(FOutletHeadType, HeadFields().FootingLength); }
    double GetInletFootingDepth() override { return HeadValue(FInletHeadType, HeadFields().FootingDepth); }
    double GetOutletFootingDepth() override { return HeadValue(FOutletHeadType, HeadFields().FootingDepth); }
    // Of the inlet head.
    double GetHeadSetback() override { return GetHeadSetback(FInletHeadType); }

protected:
    // Where the family's head row holds the setback and the footing's length and depth.
    struct THeadFields {
        int32_t Setback;
        int32_t FootingLength;
        int32_t FootingDepth;
    };
    virtual THeadFields HeadFields() const = 0;
    // The value of Field of the head row of HeadType.
    virtual double HeadValue(int32_t headType, int32_t field) = 0;
};
