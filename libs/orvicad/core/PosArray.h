// The small record-array kinds: the point array with its polygon helpers, integer, double, 64-bit
// integer and key-value arrays, the snap-geometry lists of drawing entities, and an owning list of point
// arrays.
#pragma once

#include "orvicad/core/Array.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadTypes.h"

#include <cstdint>
#include <memory>
#include <vector>

// Points (X, Y), keyed by X.
class TPosArray : public TSimpleArray {
public:
    explicit TPosArray(TOrvicadObject* owner = nullptr);

    // Appends P, or in sorted mode inserts it by X.
    int32_t AddPos(const TCadPos& p);
    TCadPos GetPos(int32_t index) const;
    void SetPos(int32_t index, const TCadPos& p);

    // Deletes each point that agrees with its successor within 0.001 (a run keeps its last point).
    void RemoveDuplicates();
    // RemoveCollinearEps(0.001).
    void RemoveCollinear();
    // After RemoveDuplicates, deletes each inner point closer than Eps to the line through its
    // neighbours; a point whose neighbours coincide is kept, the first and last points always.
    void RemoveCollinearEps(double eps);
    // More than 3 points and the first agrees with the last within 0.001.
    bool IsClosed() const;
    // With 3 points or more: appends the first point (true) or deletes the last (false) unless the
    // array already is as asked.
    void SetClosed(bool value);
    // The bounding frame; all zeros when empty.
    TCadFrame GetFrame() const;
};

// Int32 values, keyed by value.
class TIntegerArray : public TSimpleArray {
public:
    explicit TIntegerArray(TOrvicadObject* owner = nullptr);
    double GetKey(const void* rec) const override;
    int32_t AddValue(int32_t value);
    int32_t GetValue(int32_t index) const;
    void SetValue(int32_t index, int32_t value);
};

// Double values, keyed by value.
class TDoubleArray : public TSimpleArray {
public:
    explicit TDoubleArray(TOrvicadObject* owner = nullptr);
    int32_t AddValue(double value);
    double GetValue(int32_t index) const;
    void SetValue(int32_t index, double value);
};

// Int64 values in 8-byte records, used through the generic record operations (the key is the eight
// bytes read as a Double).
class TInt64Array : public TSimpleArray {
public:
    explicit TInt64Array(TOrvicadObject* owner = nullptr);
};

#pragma pack(push, 1)
// The 12-byte record of TSortArray.
struct TSortArrayRec {
    double Key = 0;
    int32_t Value = 0;
};
#pragma pack(pop)
static_assert(sizeof(TSortArrayRec) == 12);

// (Double key, Int32) pairs.
class TSortArray : public TSimpleArray {
public:
    explicit TSortArray(TOrvicadObject* owner = nullptr);
    TSortArrayRec GetItem(int32_t index) const;
};

// An arc or circle for intersection snapping: angles in radians, a full circle from -pi to pi.
struct TArcRec {
    double X = 0, Y = 0, Z = 0, Radius = 0, StartAngle = 0, EndAngle = 0;
};
// A segment for intersection snapping.
struct TLineRec {
    double X1 = 0, Y1 = 0, Z1 = 0, X2 = 0, Y2 = 0, Z2 = 0;
};
static_assert(sizeof(TArcRec) == 48 && sizeof(TLineRec) == 48 && sizeof(TVec3) == 24);

class TArcList : public TArray {
public:
    TArcList();
    TArcRec GetArc(int32_t index) const;
    int32_t AddArc(const TArcRec& rec);
};

class TLineList : public TArray {
public:
    TLineList();
    TLineRec GetLine(int32_t index) const;
    int32_t AddLine(const TLineRec& rec);
};

class TPointList : public TArray {
public:
    TPointList();
    TVec3 GetPoint(int32_t index) const;
    int32_t AddPoint(const TVec3& p);
};

// An owning list of point arrays.
class TQocPosArrayContainer {
public:
    TQocPosArrayContainer() = default;
    ~TQocPosArrayContainer() { Clear(); }
    TQocPosArrayContainer(const TQocPosArrayContainer&) = delete;
    TQocPosArrayContainer& operator=(const TQocPosArrayContainer&) = delete;

    // Appends a new empty point array without owner and returns it.
    TPosArray* Add();
    int32_t Count() const { return int32_t(FItems.size()); }
    // Index outside the list: EListError.
    TPosArray* Items(int32_t index) const;
    // Frees every array, from the last to the first.
    void Clear();
    // Copies Source's arrays. Source must be given (an assertion failure otherwise); a failure during the
    // copy leaves the container empty and is not passed on.
    void Assign(const TQocPosArrayContainer* source);

private:
    std::vector<std::unique_ptr<TPosArray>> FItems;
};
