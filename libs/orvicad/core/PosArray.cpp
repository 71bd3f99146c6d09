/*
 * Stores points, numbers and snap geometry as fixed-size records in the base array classes,
 * passing a record's address in and getting a copy back through RecordAt. The point array adds
 * polygon clean-up on top: collinear removal first runs duplicate removal, and closing or opening
 * a polygon goes through the same tolerance test that reports it closed. That test, duplicate
 * removal and the default collinear check share one tolerance of 0.001. The container at the end
 * owns whole point arrays and copies them one by one.
 */
#include "orvicad/core/PosArray.h"

#include "orvicad/core/ArrayRecord.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double PointTolerance = 0.001;

// Both TArcRec and TLineRec consist of six Doubles, so one list of six equal field descriptions
// serves the two of them; a record with another number of fields needs its own list.
QString SnapFieldList() {
    const QString value = QStringLiteral("(VALUE,N,12,4)");
    return QStringList{value, value, value, value, value, value}.join(QLatin1Char(','));
}

} // namespace

// --- TPosArray

TPosArray::TPosArray(TOrvicadObject* owner) : TSimpleArray(sizeof(TCadPos), owner) {
    static_assert(sizeof(TCadPos) == 16);
}

int32_t TPosArray::AddPos(const TCadPos& p) {
    return Add(&p);
}

TCadPos TPosArray::GetPos(int32_t index) const {
    return RecordAt<TCadPos>(*this, index);
}

void TPosArray::SetPos(int32_t index, const TCadPos& p) {
    SetRecord(index, &p);
}

// Runs from the back so that a deletion moves only points already compared. With X values 0,
// 0.0005 and 5 on one Y, the middle point stays (5 is far off), then 0 goes because 0.0005 follows
// it.
void TPosArray::RemoveDuplicates() {
    for (int32_t n = RowCount() - 2; n >= 0; --n) {
        const TCadPos a = GetPos(n);
        const TCadPos b = GetPos(n + 1);
        if (CompareFloat(a.X, b.X, PointTolerance) == 0 && CompareFloat(a.Y, b.Y, PointTolerance) == 0)
            Delete(n);
    }
}

void TPosArray::RemoveCollinear() {
    RemoveCollinearEps(PointTolerance);
}

void TPosArray::RemoveCollinearEps(double eps) {
    if (RowCount() < 3)
        return;
    RemoveDuplicates();
    // RemoveDuplicates may have left fewer than three points; the loop then starts below 1 and
    // does nothing. Each test uses the neighbours that remain at that moment: for (0,0), (1,0),
    // (2,0), (2,2) the corner (2,0) stays, then (1,0) goes as it lies between (0,0) and (2,0).
    for (int32_t b = RowCount() - 2; b >= 1; --b) {
        TLineEq line;
        // Neighbours closer than the tolerance give no line; the point between them stays.
        if (!LineEquationChecked(GetPos(b - 1), GetPos(b + 1), line))
            continue;
        const TCadPos p = GetPos(b);
        if (std::fabs(line.A * p.X + line.B * p.Y + line.C) < eps)
            Delete(b);
    }
}

// The smallest closed polygon is a triangle with its first point repeated, hence at least 4
// points.
bool TPosArray::IsClosed() const {
    if (RowCount() <= 3)
        return false;
    const TCadPos first = GetPos(0);
    const TCadPos last = GetPos(RowCount() - 1);
    return CompareFloat(first.X, last.X, PointTolerance) == 0 &&
           CompareFloat(first.Y, last.Y, PointTolerance) == 0;
}

void TPosArray::SetClosed(bool value) {
    if (RowCount() < 3 || IsClosed() == value)
        return;
    if (value)
        AddPos(GetPos(0));
    else
        Delete(RowCount() - 1);
}

TCadFrame TPosArray::GetFrame() const {
    if (RowCount() == 0)
        return TCadFrame{};
    const TCadPos first = GetPos(0);
    // Starts from the first point, not from zeros, which would pull the origin into the frame.
    // Points (5,7) and (2,9) give Left 2, Right 5, Bottom 7, Top 9.
    TCadFrame f{first.X, first.Y, first.X, first.Y};
    for (int32_t i = 1; i < RowCount(); ++i) {
        const TCadPos p = GetPos(i);
        f.Left = std::min(f.Left, p.X);
        f.Right = std::max(f.Right, p.X);
        f.Bottom = std::min(f.Bottom, p.Y);
        f.Top = std::max(f.Top, p.Y);
    }
    return f;
}

// --- TIntegerArray

TIntegerArray::TIntegerArray(TOrvicadObject* owner) : TSimpleArray(sizeof(int32_t), owner) {}

double TIntegerArray::GetKey(const void* rec) const {
    int32_t v;
    // Copied bytewise, since a record address need not be aligned for an Int32.
    std::memcpy(&v, rec, sizeof v);
    return v;
}

int32_t TIntegerArray::AddValue(int32_t value) {
    return Add(&value);
}

int32_t TIntegerArray::GetValue(int32_t index) const {
    return RecordAt<int32_t>(*this, index);
}

void TIntegerArray::SetValue(int32_t index, int32_t value) {
    SetRecord(index, &value);
}

// --- TDoubleArray

TDoubleArray::TDoubleArray(TOrvicadObject* owner) : TSimpleArray(sizeof(double), owner) {}

int32_t TDoubleArray::AddValue(double value) {
    return Add(&value);
}

double TDoubleArray::GetValue(int32_t index) const {
    return RecordAt<double>(*this, index);
}

void TDoubleArray::SetValue(int32_t index, double value) {
    SetRecord(index, &value);
}

// --- TInt64Array, TSortArray

TInt64Array::TInt64Array(TOrvicadObject* owner) : TSimpleArray(sizeof(int64_t), owner) {}

TSortArray::TSortArray(TOrvicadObject* owner) : TSimpleArray(sizeof(TSortArrayRec), owner) {}

TSortArrayRec TSortArray::GetItem(int32_t index) const {
    return RecordAt<TSortArrayRec>(*this, index);
}

// --- snap-geometry lists

TArcList::TArcList() : TArray(sizeof(TArcRec), nullptr) {
    SetRecStructure(SnapFieldList());
}

TArcRec TArcList::GetArc(int32_t index) const {
    return RecordAt<TArcRec>(*this, index);
}

int32_t TArcList::AddArc(const TArcRec& rec) {
    return Add(&rec);
}

TLineList::TLineList() : TArray(sizeof(TLineRec), nullptr) {
    SetRecStructure(SnapFieldList());
}

TLineRec TLineList::GetLine(int32_t index) const {
    return RecordAt<TLineRec>(*this, index);
}

int32_t TLineList::AddLine(const TLineRec& rec) {
    return Add(&rec);
}

TPointList::TPointList() : TArray(sizeof(TVec3), nullptr) {}

TVec3 TPointList::GetPoint(int32_t index) const {
    return RecordAt<TVec3>(*this, index);
}

int32_t TPointList::AddPoint(const TVec3& p) {
    return Add(&p);
}

// --- TQocPosArrayContainer

TPosArray* TQocPosArrayContainer::Add() {
    FItems.push_back(std::make_unique<TPosArray>(nullptr));
    return FItems.back().get();
}

TPosArray* TQocPosArrayContainer::Items(int32_t index) const {
    if (index < 0 || index >= Count())
        throw EListError(ListIndexError(index));
    return FItems[size_t(index)].get();
}

void TQocPosArrayContainer::Clear() {
    while (!FItems.empty())
        FItems.pop_back();
}

void TQocPosArrayContainer::Assign(const TQocPosArrayContainer* source) {
    if (!source)
        throw EAssertionFailed(QStringLiteral("TQocPosArrayContainer.Assign: no source"));
    // Must come before Clear, which would otherwise empty the source as well.
    if (source == this)
        return;
    Clear();
    try {
        for (const auto& array : source->FItems)
            Add()->Assign(array.get());
    } catch (...) {
        // Drops the arrays copied so far, so that a partial copy is never left behind.
        Clear();
    }
}
