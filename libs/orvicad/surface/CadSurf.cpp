/*
 * Keeps a triangulated surface as arrays of points, edges (ribs) and triangles that refer to
 * points by row number, together with structure lines drawn through the same points. Additions go
 * through TSurface, which tests the geometry, brackets the edit with BeginChange and EndChange for
 * undo and notification, and then calls the change hook. The arrays share one cell index with the
 * surface: a single addition is filed in it directly, while other updates discard it unless a
 * guard holds it. Loading reads a whole surface into a scratch object, checks the row numbers and
 * then takes the parts over.
 */
#include "orvicad/surface/CadSurf.h"

#include "orvicad/core/ArrayRecord.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/CadProgress.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/surface/SfcIndex.h"
#include "orvicad/surface/StructLineIndex.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include <QSaveFile>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

// The record structure is set before sorting is switched on, and the modified mark is cleared last
// because both steps belong to construction.
TSection::TSection() : TArray(int32_t(sizeof(TSectionRec)), nullptr) {
    SetRecStructure(QString::fromLatin1(SectionFieldList));
    SetSorted(true);
    // Switching the empty array to sorted mode is set-up, not an edit.
    SetModified(false);
}

TSectionRec TSection::GetPoint(int32_t index) const {
    // Checked against the points in use (RowCount): the slots beyond them hold no points.
    return RecordAt<TSectionRec>(*this, index);
}

// --- surfaces

namespace {

// TestMarkers flags points closer than the first distance, and AddMarker's plain scan refuses
// points closer than the second. Both comparisons are strict, so two points 0.0095 apart are
// refused by the scan but not flagged by the test.
constexpr double DuplicateDistance = 0.009;
constexpr double AddMarkerScanDistance = 0.01;

// The common exit for stream data that fails a check; it never returns, so callers need no branch
// after it.
[[noreturn]] void SurfaceDamaged() {
    throw ECadError(orvicadmsg::Damaged());
}

// The two points may come in any order: min and max give Left <= Right and Bottom <= Top, which
// the comparisons against a frame rely on.
TCadFrame FrameOf2(const TCadPos& a, const TCadPos& b) {
    return TCadFrame{std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Two edges that share no end point cross when their lines meet (not parallel) inside both edges'
// frames widened by the CAD tolerance.
bool EdgesCross(const TCadPos& a1, const TCadPos& a2, const TCadPos& b1, const TCadPos& b2) {
    TCadPos p;
    if (!IntersectLines(LineEquation(a1, a2), LineEquation(b1, b2), p, 0))
        return false;
    // The meeting point of the endless lines must lie in both frames. Edges (0,0)-(10,10) and
    // (0,10)-(10,0) meet at (5,5) and cross; with (20,0)-(20,5) as the second edge the lines meet
    // at (20,20), outside both frames, so there is no crossing.
    return PointInFrame(p, FrameOf2(a1, a2)) && PointInFrame(p, FrameOf2(b1, b2));
}

// Opens a line list's update bracket for a scope.
class TLinesUpdate {
public:
    explicit TLinesUpdate(TLinesList& l) : FList(l) { l.BeginUpdate(); }
    // EndUpdate may raise, for instance from the refresh it starts, so the destructor is declared
    // able to throw; otherwise that exception would end the program.
    ~TLinesUpdate() noexcept(false) {
        // More exceptions in flight than at construction means this scope is being unwound. A
        // second exception leaving the destructor would then terminate the process, so it is
        // swallowed and the first one goes on.
        if (std::uncaught_exceptions() > FExceptions) {
            try {
                FList.EndUpdate();
            } catch (...) {
            }
        } else {
            FList.EndUpdate();
        }
    }

private:
    TLinesList& FList;
    // Taken at construction and compared, not tested against zero, so a guard created while
    // another exception is already being handled by a destructor still reports its own errors.
    int FExceptions = std::uncaught_exceptions();
};

} // namespace

// --- TIndexedSfcArray

TSfcIndex* TIndexedSfcArray::Index() const {
    // Null for an array that belongs to no surface, which includes the time after the surface's
    // destructor has detached it; callers must test the result.
    return Surface ? &Surface->Index() : nullptr;
}

// The end of an update does not tell which records changed, so the whole index is invalidated.
// Code that keeps the index right itself sets NoReindex through TNoReindexGuard for the duration
// of its edit.
void TIndexedSfcArray::DoEndUpdate() {
    TArray::DoEndUpdate();
    if (Surface && !NoReindex)
        Surface->Index().Invalidate();
}

// Adds one record without losing the index: the guard covers only the array's own update, then the
// new record alone is filed through IndexRecord. A negative result means nothing was added, so
// nothing is filed.
int32_t TIndexedSfcArray::Add(const void* rec) {
    int32_t index;
    {
        TNoReindexGuard guard(*this);
        index = TArray::Add(rec);
    }
    if (index >= 0)
        IndexRecord(index);
    return index;
}

// Empties the array under the guard and then only this array's cells of the index, so the cells of
// the other two arrays stay as they are.
void TIndexedSfcArray::Clear() {
    {
        TNoReindexGuard guard(*this);
        Update([&] { TArray::Clear(); });
    }
    if (Surface)
        ClearIndexCells();
}

// Appends RecSize bytes from rec with no update bracket, sorting or IndexRecord call here; the
// caller answers for the order of the records and for the index.
int32_t TIndexedSfcArray::AppendRaw(const void* rec) {
    // Room is made before the row count rises, so the new slot exists when the record is copied
    // into it.
    if (RowCount() == Capacity())
        Grow();
    const int32_t index = RowCount();
    SetRowCount(index + 1);
    std::memcpy(RecPtr(index), rec, size_t(RecSize()));
    return index;
}

// Overwrites a record in place without opening an update, which lets TestMarkers and RefreshAreas
// write flags and areas for many rows without invalidating the index. No range check is made here:
// index must be a row in use.
void TIndexedSfcArray::PutRaw(int32_t index, const void* rec) {
    std::memcpy(RecPtr(index), rec, size_t(RecSize()));
}

// --- TMrkArray

TMrkArray::TMrkArray(TOrvicadObject* owner) : TIndexedSfcArray(int32_t(sizeof(TMrkRec)), owner) {
    SetRecStructure(QString::fromLatin1(MrkFieldList));
}

void TMrkArray::GetMarker(int32_t index, TMrkRec& rec) const {
    GetRecord(index, &rec);
}

TMrkRec TMrkArray::GetMarker(int32_t index) const {
    return RecordAt<TMrkRec>(*this, index);
}

// True only when all bits of mask are set: Flags 2 with mask 6 gives 2, not 6, and so false. A
// mask of 0 is true for any valid index.
bool TMrkArray::HasFlags(int32_t index, int32_t mask) const {
    CheckIndex(index);
    return (Marker(index).Flags & mask) == mask;
}

void TMrkArray::SetFlags(int32_t index, int32_t mask, bool on) {
    TMrkRec rec = GetMarker(index);
    const int32_t flags = on ? (rec.Flags | mask) : (rec.Flags & ~mask);
    // Unchanged flags return before SetRecord, so a repeated call causes no update.
    if (flags == rec.Flags)
        return;
    rec.Flags = flags;
    // Flags do not move the point, so its place in the index still holds and the update may end
    // without invalidating it.
    TNoReindexGuard guard(*this);
    SetRecord(index, &rec);
}

void TMrkArray::SetMarker(int32_t index, const TMrkRec& rec) {
    TSfcIndex* index_ = Index();
    // The range is tested here only because Pos reads the old place; a bad index falls through to
    // SetRecord at the end. Without a grid there are no cells to compare.
    if (index >= 0 && index < RowCount() && index_ && index_->GridCreated()) {
        int32_t c1, r1, c2, r2;
        index_->CellOfClamped(Pos(index), c1, r1);
        index_->CellOfClamped(TCadPos{rec.X, rec.Y}, c2, r2);
        // A point that stays in its cell is written under the guard and the index is kept. One
        // that changes cell is written without it, so the end of the update discards the index.
        if (c1 == c2 && r1 == r2) {
            TNoReindexGuard guard(*this);
            SetRecord(index, &rec);
            return;
        }
    }
    SetRecord(index, &rec);
}

// Looks through every point and returns -1 when none qualifies. A point is skipped if it has any
// bit of skipMask, and an exceptIndex of -1 excludes nothing. The comparison is strict, so of two
// points equally far the one with the lower index wins.
int32_t TMrkArray::NearestMarker(const TCadPos& pos, int32_t exceptIndex, int32_t skipMask) const {
    int32_t best = -1;
    double bestDistance = 1e12;
    for (int32_t i = 0; i < RowCount(); ++i) {
        if (i == exceptIndex)
            continue;
        const TMrkRec& m = Marker(i);
        if ((m.Flags & skipMask) != 0)
            continue;
        const double d = Distance(pos, TCadPos{m.X, m.Y});
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    return best;
}

// A point is filed only in a valid index; one that has been invalidated is left alone.
void TMrkArray::IndexRecord(int32_t index) {
    if (TSfcIndex* i = Index(); i && i->Valid())
        i->AddMarker(index);
}

void TMrkArray::ClearIndexCells() {
    if (TSfcIndex* i = Index())
        i->ClearMarkerCells();
}

// --- TRibArray

TRibArray::TRibArray(TOrvicadObject* owner) : TIndexedSfcArray(int32_t(sizeof(TRibRec)), owner) {}

void TRibArray::GetRib(int32_t index, TRibRec& rec) const {
    GetRecord(index, &rec);
}

TRibRec TRibArray::GetRib(int32_t index) const {
    return RecordAt<TRibRec>(*this, index);
}

// The ends are swapped into ascending order because AddRibEx stores them that way: a search for
// (7,3) looks for A 3, B 7. The search runs from the end, so of several equal ribs the latest is
// found.
int32_t TRibArray::FindRib(int32_t a, int32_t b) const {
    if (a > b)
        std::swap(a, b);
    for (int32_t i = RowCount() - 1; i >= 0; --i) {
        const TRibRec& r = Rib(i);
        if (r.A == a && r.B == b)
            return i;
    }
    return -1;
}

// Finds the next rib at vertex, searching downwards from start. To walk through all of them, begin
// at the last row and pass the returned index less 1 each time; a start of -1 ends the walk. The
// far end is written to other only when a rib is found.
int32_t TRibArray::FindRibFrom(int32_t start, int32_t vertex, int32_t& other) const {
    for (int32_t i = std::min(start, RowCount() - 1); i >= 0; --i) {
        const TRibRec& r = Rib(i);
        if (r.A == vertex) {
            other = r.B;
            return i;
        }
        if (r.B == vertex) {
            other = r.A;
            return i;
        }
    }
    return -1;
}

void TRibArray::IndexRecord(int32_t index) {
    if (TSfcIndex* i = Index(); i && i->GridCreated())
        i->AddRib(index);
}

void TRibArray::ClearIndexCells() {
    if (TSfcIndex* i = Index())
        i->ClearRibCells();
}

// --- TCntArray

TCntArray::TCntArray(TOrvicadObject* owner) : TIndexedSfcArray(int32_t(sizeof(TCntRec)), owner) {}

void TCntArray::GetTriangle(int32_t index, TCntRec& rec) const {
    GetRecord(index, &rec);
}

TCntRec TCntArray::GetTriangle(int32_t index) const {
    return RecordAt<TCntRec>(*this, index);
}

// Stores the corners in ascending order, 7, 2, 5 as 2, 5, 7, so that FindTriangle needs one
// comparison per record whatever order it is asked in. The geometry is not tested here;
// TSurface::AddTriangle does that.
int32_t TCntArray::AddTriangle(int32_t a, int32_t b, int32_t c) {
    OrderIntegers3(a, b, c);
    TCntRec rec;
    rec.A = a;
    rec.B = b;
    rec.C = c;
    return Add(&rec);
}

int32_t TCntArray::FindTriangle(int32_t a, int32_t b, int32_t c) const {
    OrderIntegers3(a, b, c);
    for (int32_t i = RowCount() - 1; i >= 0; --i) {
        const TCntRec& t = Triangle(i);
        if (t.A == a && t.B == b && t.C == c)
            return i;
    }
    return -1;
}

void TCntArray::SetTriangle(int32_t index, const TCntRec& rec) {
    CheckIndex(index);
    // Only the first 16 bytes decide: while they are equal the index is kept, and a change
    // confined to the rest of the record, such as a later field, does not discard it.
    if (std::memcmp(&Triangle(index), &rec, 16) == 0) {
        TNoReindexGuard guard(*this);
        SetRecord(index, &rec);
        return;
    }
    SetRecord(index, &rec);
}

void TCntArray::IndexRecord(int32_t index) {
    if (TSfcIndex* i = Index(); i && i->GridCreated())
        i->AddTriangle(index);
}

void TCntArray::ClearIndexCells() {
    if (TSfcIndex* i = Index())
        i->ClearTriangleCells();
}

// --- TStructedLine

TStructedLine::TStructedLine(TOrvicadObject* owner) : TIntegerArray(owner) {}

// Follows the line's row to the point it names. It raises when there is no surface to look in, or
// for a wrapper, so loops over lines that may be wrappers must test IsWrapper first.
void TStructedLine::GetMarker(int32_t index, TMrkRec& rec) const {
    if (!Surface)
        RaiseOrvicadInternalError(orvicadmsg::StructLineNoSurface());
    if (IsWrapper())
        throw ECadError(orvicadmsg::StructLineWrapper());
    Surface->Markers().GetMarker(GetValue(index), rec);
}

// The sort key is the X of the point a row names, so a sorted line runs in order of X. Without a
// surface, or for a number outside the points, the number itself is the key. Surface must
// therefore be set, and its points present, before sorting is switched on.
double TStructedLine::GetKey(const void* rec) const {
    int32_t v;
    std::memcpy(&v, rec, sizeof v);
    if (Surface && !IsWrapper() && v >= 0 && v < Surface->MarkerCount())
        return Surface->Markers().Marker(v).X;
    return v;
}

int32_t TStructedLine::Add(const void* rec) {
    if (!Sorted())
        return TIntegerArray::Add(rec);
    int32_t index = 0;
    // A key already present refuses the row, and the key is X: a sorted line takes no second point
    // with the same X, even when its number differs.
    if (Find(GetKey(rec), index))
        return -1;
    Insert(index, rec);
    return index;
}

// Like the other property setters below, marks the line modified and calls DoEndUpdate directly,
// since no array update is open that would bring the area refresh.
void TStructedLine::SetCode(int32_t value) {
    FCode = value;
    SetModified(true);
    DoEndUpdate();
}

void TStructedLine::SetAttribute1(int32_t value) {
    FAttribute1 = value;
    SetModified(true);
    DoEndUpdate();
}

void TStructedLine::SetFlags(int32_t value) {
    FLineFlags = value;
    SetModified(true);
    DoEndUpdate();
}

void TStructedLine::SetAttribute2(int32_t value) {
    FAttribute2 = value;
    SetModified(true);
    DoEndUpdate();
}

void TStructedLine::SetName(const QString& value) {
    FName = value;
    SetModified(true);
    DoEndUpdate();
}

// Unlike SetFlags, neither marks the line modified nor refreshes the areas, so the tests can set
// and clear slError without the result counting as an edit.
void TStructedLine::SetFlagBits(int32_t mask, bool on) {
    FLineFlags = on ? (FLineFlags | mask) : (FLineFlags & ~mask);
}

void TStructedLine::DoEndUpdate() {
    TIntegerArray::DoEndUpdate();
    // While the list is inside its own bracket or suppressed the refresh is left out, so a run of
    // line changes does not recompute the areas once per line.
    if (Surface && !Surface->StructLines().IsUpdating() && !Surface->StructLines().Suppress)
        Surface->RefreshAreas(true);
}

void TStructedLine::Assign(TOrvicadObject* source) {
    auto* other = dynamic_cast<TStructedLine*>(source);
    if (!other) {
        TIntegerArray::Assign(source);
        return;
    }
    if (other == this)
        return;
    FCode = other->FCode;
    FAttribute1 = other->FAttribute1;
    FLineFlags = other->FLineFlags;
    FAttribute2 = other->FAttribute2;
    FName = other->FName;
    // Sorting is off while the rows are copied, so they arrive in the source's order; it is
    // switched on again only for a sorted source, with keys taken from this line's own Surface.
    SetSorted(false);
    TIntegerArray::Assign(source);
    if (other->Sorted())
        SetSorted(true);
}

// Adjusts the row numbers after point n has left the surface: numbers above n go down by one. With
// n = 5 the rows 2, 5, 7 become 2, 6.
void TStructedLine::RemovePointRef(int32_t n) {
    if (IsWrapper())
        return;
    Update([&] {
        // The row is only remembered in the loop and deleted after it, so the rows do not shift
        // under the loop counter.
        int32_t last = -1;
        for (int32_t i = 0; i < RowCount(); ++i) {
            int32_t v;
            std::memcpy(&v, RecPtr(i), sizeof v);
            if (v == n)
                last = i;
            else if (v > n) {
                --v;
                std::memcpy(RecPtr(i), &v, sizeof v);
            }
        }
        if (last >= 0)
            Delete(last);
    });
}

// Stops at the first unusable point and sets slError. The flag is never cleared here, so a caller
// wanting a fresh answer clears it first, as TestLineMarkers does with ClearErrors.
bool TStructedLine::ValidateMarkers() {
    for (int32_t i = 0; i < RowCount(); ++i) {
        const int32_t v = GetValue(i);
        // A number that names no point is as unusable as an excluded one.
        if (!Surface || v < 0 || v >= Surface->MarkerCount() ||
            (Surface->Markers().Marker(v).Flags & (mfDuplicate | mfExcluded)) != 0) {
            SetFlagBits(slError, true);
            return false;
        }
    }
    return true;
}

// The words go out in the order LoadFromStream takes them back; the zero word before the rows is
// read there and dropped, but must be present to keep the two in step.
void TStructedLine::SaveToStream(TStream& stream) {
    WriteStreamInt32(stream, FCode);
    WriteStreamInt32(stream, FAttribute1);
    WriteStreamInt32(stream, FLineFlags);
    WriteStreamInt32(stream, FAttribute2);
    WriteStreamAnsiString(stream, FName);
    WriteStreamInt32(stream, 0);
    TIntegerArray::SaveToStream(stream);
}

void TStructedLine::LoadFromStream(TStream& stream) {
    FCode = ReadStreamInt32(stream);
    FAttribute1 = ReadStreamInt32(stream);
    FLineFlags = ReadStreamInt32(stream);
    FAttribute2 = ReadStreamInt32(stream);
    FName = ReadStreamAnsiString(stream);
    ReadStreamInt32(stream);
    // The rows are read with sorting off, in their stored order, and sorted afterwards if the flag
    // asks for it. The caller sets Surface before this call so that the keys come from the points.
    SetSorted(false);
    TIntegerArray::LoadFromStream(stream);
    if ((FLineFlags & slSorted) != 0)
        SetSorted(true);
}

// --- TLinesList

TLinesList::~TLinesList() {
    while (!FLines.empty())
        FLines.pop_back();
}

// Only the outermost of nested brackets refreshes the areas. An EndUpdate without its BeginUpdate
// raises before the count can go below zero.
void TLinesList::EndUpdate() {
    if (FUpdateCount <= 0)
        throw EAssertionFailed(orvicadmsg::LinesListEndUpdate());
    if (--FUpdateCount == 0 && !Suppress && FSurface)
        FSurface->RefreshAreas(true);
}

void TLinesList::Changed() {
    if (!IsUpdating() && !Suppress && FSurface)
        FSurface->RefreshAreas(true);
}

TStructedLine* TLinesList::GetLine(int32_t index) const {
    return OwnedItemAt(FLines, index);
}

// The line receives this list's surface before it is stored, so the refresh started by Changed
// already finds it complete.
int32_t TLinesList::Add(std::unique_ptr<TStructedLine> line) {
    line->Surface = FSurface;
    FLines.push_back(std::move(line));
    Changed();
    return Count() - 1;
}

std::unique_ptr<TStructedLine> TLinesList::Extract(int32_t index) {
    // Called for its check of the index; the pointer it returns is not needed.
    GetLine(index);
    std::unique_ptr<TStructedLine> line = std::move(FLines[size_t(index)]);
    FLines.erase(FLines.begin() + index);
    Changed();
    return line;
}

void TLinesList::Assign(const TLinesList& source) {
    if (&source == this)
        return;
    // Holds the refresh back until all lines are copied; the brackets opened by Clear and the
    // changes made by Add nest inside it.
    TLinesUpdate update(*this);
    Clear();
    for (const auto& line : source.FLines) {
        auto copy = std::make_unique<TStructedLine>();
        copy->Surface = FSurface;
        copy->Assign(line.get());
        Add(std::move(copy));
    }
}

void TLinesList::Clear() {
    TLinesUpdate update(*this);
    const bool old = Suppress;
    // Suppressed while the lines are destroyed, and restored before the bracket closes at the end
    // of the scope, so the final refresh is governed by the caller's own setting.
    Suppress = true;
    while (!FLines.empty())
        FLines.pop_back();
    Suppress = old;
}

void TLinesList::Delete(int32_t index) {
    GetLine(index);
    TLinesUpdate update(*this);
    FLines.erase(FLines.begin() + index);
}

void TLinesList::RemovePointRef(int32_t n) {
    for (const auto& line : FLines)
        line->RemovePointRef(n);
}

void TLinesList::ClearErrors() {
    for (const auto& line : FLines)
        line->SetFlagBits(slError, false);
}

int32_t TLinesList::TestLines() {
    ClearErrors();
    if (!FSurface)
        return 0;
    const bool progress = FSurface->ShowProgress();
    int64_t total = 1;
    for (const auto& line : FLines)
        total += line->RowCount();
    // The total is summed in 64 bits and capped at INT32_MAX for the guard; with progress off it
    // is 0.
    TProgressGuard guard(progress ? int32_t(std::min<int64_t>(total, INT32_MAX)) : 0, 5000);
    if (progress)
        StepProgress(1);
    // The grid must exist before the line index is built, because CheckStructLineSegments uses
    // cell numbers of the surface's grid to look up cells of the line index.
    FSurface->Index().EnsureGrid(FSurface->CellSize());
    TStructLineIndex index;
    index.Build(this);
    int32_t failed = 0;
    for (int32_t i = 0; i < Count(); ++i) {
        // Each line is flagged on its own turn, so two lines that cross each other in their
        // interiors count as two failures.
        if (!CheckStructLineSegments(*FLines[size_t(i)], index, i))
            ++failed;
        if (progress)
            StepProgress(FLines[size_t(i)]->RowCount());
    }
    return failed;
}

int32_t TLinesList::TestLineMarkers() {
    ClearErrors();
    if (!FSurface)
        return 0;
    int32_t failed = 0;
    for (const auto& line : FLines)
        if (!line->ValidateMarkers())
            ++failed;
    return failed;
}

void TLinesList::SaveToStream(TStream& stream, int32_t flags) {
    (void)flags; // handed on by the surface; no line form uses it
    WriteStreamInt32(stream, Count());
    for (const auto& line : FLines)
        line->SaveToStream(stream);
}

void TLinesList::LoadFromStream(TStream& stream) {
    TLinesUpdate update(*this);
    Clear();
    // The count comes from the stream and sizes the reserve below, so it is first held against the
    // bytes that are left: a count of 4 needs at least 128.
    const int32_t count = ReadStreamInt32(stream);
    // Every line takes at least 32 bytes (four words, the name length, the zero word, the array's
    // record size and count).
    if (count < 0 || int64_t(count) * 32 > stream.Remaining())
        SurfaceDamaged();
    FLines.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) {
        auto line = std::make_unique<TStructedLine>();
        // Surface is set before the rows are read because a sorted line takes its keys from it.
        // The line then goes straight into the vector, past Add and its Changed call.
        line->Surface = FSurface;
        line->LoadFromStream(stream);
        FLines.push_back(std::move(line));
    }
}

// Exchanges the lines of two lists without copying and then corrects Surface on both sides, since
// each line must look up its points in the surface that now owns it. No refresh is started here.
void TLinesList::TakeOver(TLinesList& other) {
    FLines.swap(other.FLines);
    for (const auto& line : FLines)
        line->Surface = FSurface;
    for (const auto& line : other.FLines)
        line->Surface = other.FSurface;
}

// --- structure-line segments

bool CheckStructLineSegments(TStructedLine& line, TStructLineIndex& index, int32_t lineIndex) {
    // Tests each segment of the line against the segments filed in the cells it passes, the line's
    // own other segments included. Returns false and sets slError at the first crossing; a line
    // with fewer than two rows has no segment and passes.
    const int32_t n = line.RowCount();
    if (n < 2)
        return true;
    TLinesList* lines = index.Lines();
    TSurface* surface = line.Surface;
    if (!lines || !surface)
        return true;
    // A negative lineIndex asks for a search by address. The number is needed to recognise the
    // line's own segments in the index.
    if (lineIndex < 0)
        for (int32_t i = 0; i < lines->Count(); ++i)
            if (lines->GetLine(i) == &line)
                lineIndex = i;
    TSfcIndex& grid = surface->Index();
    auto pointOf = [surface](const TStructedLine& l, int32_t k) {
        TMrkRec m;
        l.GetMarker(k, m);
        return TCadPos{m.X, m.Y};
    };
    // A closed line has one more segment, from the last row back to the first: with 4 rows it has
    // 4 segments, an open one 3. The remainder by n below makes that step.
    const int32_t segments = line.IsClosed() ? n : n - 1;
    for (int32_t i = 0; i < segments; ++i) {
        const TCadPos a = pointOf(line, i);
        const TCadPos b = pointOf(line, (i + 1) % n);
        int32_t c0, r0, c1, r1;
        grid.CellRange(a, b, false, false, c0, r0, c1, r1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c) {
                const int32_t cell = grid.CellIndex(c, r);
                if (cell >= index.CellCount())
                    continue;
                for (const TFaultSegment& s : index.Cell(cell)) {
                    // A segment is filed in the index too and would otherwise be compared with
                    // itself.
                    if (s.Line == lineIndex && s.Segment == i)
                        continue;
                    const TStructedLine& other = *lines->GetLine(s.Line);
                    const int32_t m = other.RowCount();
                    const TCadPos p1 = pointOf(other, s.Segment);
                    const TCadPos p2 = pointOf(other, (s.Segment + 1) % m);
                    TCadPos x;
                    // Meeting at an end of the tested segment is allowed, since neighbouring
                    // segments share their ends. For (0,0)-(10,0), a crossing at (5,0) fails and
                    // one at (10,0) passes.
                    if (IntersectSegments(a, b, p1, p2, x) && Distance(x, a) >= CadEpsilon &&
                        Distance(x, b) >= CadEpsilon) {
                        line.SetFlagBits(slError, true);
                        return false;
                    }
                }
            }
    }
    return true;
}

// --- TSurface

TSurface::TSurface() : TOrvicadContainer(nullptr) {
    FMarkers = AddChild(std::make_unique<TMrkArray>());
    FRibs = AddChild(std::make_unique<TRibArray>());
    FTriangles = AddChild(std::make_unique<TCntArray>());
    // The index is made before the arrays are given their Surface, because from then on they reach
    // it through Surface->Index().
    FIndex = std::make_unique<TSfcIndex>(this);
    for (TIndexedSfcArray* a : std::initializer_list<TIndexedSfcArray*>{FMarkers, FRibs, FTriangles}) {
        a->Surface = this;
        a->SetCapacity(16384);
    }
    FStructLines = std::make_unique<TLinesList>(this);
    FExtraLines = std::make_unique<TLinesList>(this);
    SetModified(false);
}

TSurface::~TSurface() {
    // The lines refresh nothing while the surface goes.
    FStructLines->Suppress = true;
    FExtraLines->Suppress = true;
    FStructLines.reset();
    FExtraLines.reset();
    // The container base owns the arrays and destroys them after this class's own members, the
    // index among them, so they are detached to keep them from using it.
    for (TIndexedSfcArray* a : std::initializer_list<TIndexedSfcArray*>{FMarkers, FRibs, FTriangles})
        a->Surface = nullptr;
}

void TSurface::BeginChange() {
    if (UndoEnabled) {
        // Only the outermost change takes the undo copy. AddRibEx may call AddTriangle inside its
        // own bracket, and the copy then still shows the state before the rib.
        if (FChangeDepth == 0) {
            auto copy = std::make_unique<TSurface>();
            // The lines are copied after the points they name, and suppressed meanwhile so that
            // the copy does not compute areas for each of them.
            copy->StructLines().Suppress = true;
            copy->Markers().Assign(FMarkers);
            copy->Ribs().Assign(FRibs);
            copy->Triangles().Assign(FTriangles);
            copy->StructLines().Assign(*FStructLines);
            copy->StructLines().Suppress = false;
            // Stored only when complete: an exception while copying leaves the earlier undo copy
            // and the depth unchanged.
            FUndoCopy = std::move(copy);
        }
        ++FChangeDepth;
        FUndoAvailable = false;
    }
    BeginUpdate();
}

void TSurface::EndChange() {
    if (UndoEnabled && FChangeDepth > 0) {
        // The depth must fall before EndUpdate, because DoEndUpdate fires the change event only at
        // depth 0.
        if (--FChangeDepth == 0)
            FUndoAvailable = true;
    }
    EndUpdate();
}

void TSurface::DoEndUpdate() {
    TOrvicadContainer::DoEndUpdate();
    // Inside an undoable change the event waits for the outermost EndChange. With undo off the
    // depth is not raised, so this test does not hold the event back.
    if (FChangeDepth == 0) {
        TEventArgs args;
        FChangePoint.Fire(this, &args);
    }
}

bool TSurface::GetModified() const {
    if (TOrvicadContainer::GetModified())
        return true;
    // The structure lines are held in a list of this class and not as children of the container,
    // so their modified marks are asked for separately.
    for (int32_t i = 0; i < FStructLines->Count(); ++i)
        if (FStructLines->GetLine(i)->GetModified())
            return true;
    return false;
}

void TSurface::SetModified(bool value) {
    TOrvicadContainer::SetModified(value);
    // The list is null until the constructor has made it, and again once the destructor has
    // released it.
    if (FStructLines)
        for (int32_t i = 0; i < FStructLines->Count(); ++i)
            FStructLines->GetLine(i)->SetModified(value);
}

// Returns the new row, or -1 when the point is refused. With duplicates not allowed, a valid index
// answers whether a point is already there; otherwise all points are compared one by one.
int32_t TSurface::AddMarker(const TMrkRec& rec) {
    // A point without a place would break every cell computation.
    if (!std::isfinite(rec.X) || !std::isfinite(rec.Y))
        return -1;
    const TCadPos p{rec.X, rec.Y};
    if (!AllowDuplicates) {
        if (FIndex->Valid()) {
            if (FIndex->FindMarker(p) >= 0)
                return -1;
        } else {
            for (int32_t i = 0; i < MarkerCount(); ++i)
                if (Distance(p, FMarkers->Pos(i)) < AddMarkerScanDistance)
                    return -1;
        }
    }
    BeginChange();
    int32_t index;
    // The bracket is closed on both ways out; left open after an exception, the surface would stay
    // in its updating state.
    try {
        index = FMarkers->Add(&rec);
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
    return index;
}

int32_t TSurface::AddRib(int32_t a, int32_t b, bool closeTriangles) {
    int32_t code = 0;
    switch (RibCodeMode) {
    case 0:
        code = RibCodeTriangulated;
        break;
    case 1:
        // In mode 1 a rib takes the code its two ends share, or 254 when they differ. The range is
        // tested first because AddRibEx checks the numbers only later, and a bad one must not
        // reach Marker here.
        if (a >= 0 && a < MarkerCount() && b >= 0 && b < MarkerCount() &&
            FMarkers->Marker(a).Code == FMarkers->Marker(b).Code)
            code = FMarkers->Marker(a).Code;
        else
            code = 254;
        break;
    case 2:
        code = 255;
        break;
    case 3:
        code = CodeValue;
        break;
    default:
        code = 0;
    }
    return AddRibEx(a, b, closeTriangles, code);
}

int32_t TSurface::AddRibEx(int32_t a, int32_t b, bool closeTriangles, int32_t code) {
    OrderIntegers(a, b);
    // After ordering, a is the smaller number and b the larger, so these two comparisons cover the
    // range of both.
    if (a < 0 || b >= MarkerCount())
        return -1;
    if (!CheckRib(a, b))
        return -1;
    TRibRec rec{a, b, code, 0};
    int32_t index;
    BeginChange();
    try {
        if (closeTriangles)
            CloseTriangles(a, b);
        index = FRibs->Add(&rec);
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
    // The hook runs after the bracket has closed, when the rib is already stored.
    if (OnRibChange)
        OnRibChange(index, true);
    return index;
}

// For each rib from a to another point, looks for a rib from b to the same point; if both exist,
// the new edge closes a triangle. With ribs 1-3 and 2-3 present, adding 1-2 offers triangle 1, 2,
// 3. AddTriangle may still refuse it, which is not an error here.
void TSurface::CloseTriangles(int32_t a, int32_t b) {
    int32_t other = -1;
    for (int32_t i = FRibs->FindRibFrom(RibCount() - 1, a, other); i >= 0;
         i = FRibs->FindRibFrom(i - 1, a, other)) {
        if (other == b)
            continue;
        const int32_t found = FIndex->Valid() ? FIndex->FindRib(b, other) : FRibs->FindRib(b, other);
        if (found >= 0)
            AddTriangle(a, b, other);
    }
}

int32_t TSurface::AddTriangle(int32_t a, int32_t b, int32_t c) {
    OrderIntegers3(a, b, c);
    // Ordered numbers put equal ones side by side, so comparing neighbours finds any repeated
    // corner.
    if (a < 0 || c >= MarkerCount() || a == b || b == c)
        return -1;
    if (!CheckTriangle(a, b, c))
        return -1;
    const int32_t v[3] = {a, b, c};
    BeginChange();
    int32_t index;
    try {
        // Runs downwards because DeleteTriangle moves the later rows down; the rows still to be
        // visited keep their numbers.
        for (int32_t i = TriangleCount() - 1; i >= 0; --i) {
            const TCntRec& t = FTriangles->Triangle(i);
            const int32_t tv[3] = {t.A, t.B, t.C};
            int32_t shared = 0;
            int32_t third = -1;
            for (int32_t x : v) {
                if (x == tv[0] || x == tv[1] || x == tv[2])
                    ++shared;
                else
                    third = x;
            }
            // An equal triangle is replaced, and so is one that shares two corners and contains
            // the new third one. With 1, 2, 3 stored and point 4 inside it, adding 1, 2, 4 removes
            // 1, 2, 3, which would otherwise overlap the new triangle.
            if (shared == 3 ||
                (shared == 2 && PointInTriangle(FMarkers->Pos(third), FMarkers->Pos(tv[0]),
                                                FMarkers->Pos(tv[1]), FMarkers->Pos(tv[2]), 0)))
                DeleteTriangle(i);
        }
        TCntRec rec;
        rec.A = a;
        rec.B = b;
        rec.C = c;
        rec.Code = TriangleCodeMode == 1 ? CodeValue : RibCodeTriangulated;
        index = FTriangles->Add(&rec);
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
    if (OnTriangleChange)
        OnTriangleChange(index, true);
    return index;
}

void TSurface::DeleteTriangle(int32_t index) {
    // Checked before the hook is called, so a listener is told only of rows that exist, and told
    // while the triangle can still be read.
    FTriangles->CheckIndex(index);
    if (OnTriangleChange)
        OnTriangleChange(index, false);
    FTriangles->Delete(index);
}

// Takes ownership of the line: one that is refused with -1 is destroyed. Only an unsorted line
// must have two rows.
int32_t TSurface::AddStructLine(std::unique_ptr<TStructedLine> line) {
    if (!line)
        return -1;
    line->Surface = this;
    if ((line->LineFlags() & slSorted) != 0) {
        line->SetSorted(true);
    } else {
        if (line->RowCount() < 2)
            return -1;
        // A line that returns to its first point is stored without the repeat and marked closed:
        // 4, 7, 9, 4 becomes 4, 7, 9 with slClosed, and the closing segment is then implied.
        if (line->GetValue(line->RowCount() - 1) == line->GetValue(0)) {
            line->Delete(line->RowCount() - 1);
            line->SetFlagBits(slClosed, true);
        }
    }
    int32_t index;
    BeginChange();
    try {
        index = FStructLines->Add(std::move(line));
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
    if (OnLineChange)
        OnLineChange(index, true);
    SetModified(true);
    return index;
}

void TSurface::DeleteStructLine(int32_t index) {
    FStructLines->GetLine(index);
    if (OnLineChange)
        OnLineChange(index, false);
    BeginChange();
    try {
        FStructLines->Delete(index);
    } catch (...) {
        EndChange();
        throw;
    }
    EndChange();
    // The rows of the extra lines are treated here as numbers of structure lines, so those above
    // the deleted line must go down by one.
    FExtraLines->RemovePointRef(index);
    SetModified(true);
}

void TSurface::GetTrianglePoints(int32_t index, TMrkRec& p1, TMrkRec& p2, TMrkRec& p3) const {
    const TCntRec t = FTriangles->GetTriangle(index);
    FMarkers->GetMarker(t.A, p1);
    FMarkers->GetMarker(t.B, p2);
    FMarkers->GetMarker(t.C, p3);
}

void TSurface::GetRibPoints(int32_t index, TMrkRec& p1, TMrkRec& p2) const {
    const TRibRec r = FRibs->GetRib(index);
    FMarkers->GetMarker(r.A, p1);
    FMarkers->GetMarker(r.B, p2);
}

// True when an edge from a to b may be added. Both numbers must name points; AddRibEx ensures that
// before it calls.
bool TSurface::CheckRib(int32_t a, int32_t b) const {
    if (a == b)
        return false;
    OrderIntegers(a, b);
    const TCadPos pa = FMarkers->Pos(a);
    const TCadPos pb = FMarkers->Pos(b);
    auto fails = [&](int32_t i) {
        const TRibRec& r = FRibs->Rib(i);
        if (r.A == a && r.B == b)
            return true;
        // Edges that meet at a common point are not a crossing, and their lines would always
        // intersect there.
        if (r.A == a || r.A == b || r.B == a || r.B == b)
            return false;
        return EdgesCross(pa, pb, FMarkers->Pos(r.A), FMarkers->Pos(r.B));
    };
    // With a usable grid only ribs in the cells of the edge's range are tested. A rib filed in
    // several cells may be tested more than once, which does not alter the answer.
    if (FIndex->Valid() && FIndex->GridCreated()) {
        int32_t c0, r0, c1, r1;
        FIndex->CellRange(pa, pb, false, false, c0, r0, c1, r1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t c = c0; c <= c1; ++c)
                for (int32_t i : FIndex->RibCell(c, r))
                    if (fails(i))
                        return false;
        return true;
    }
    const TCadFrame box = FrameOf2(pa, pb);
    for (int32_t i = 0; i < RibCount(); ++i) {
        const TRibRec& r = FRibs->Rib(i);
        const TCadPos p1 = FMarkers->Pos(r.A);
        const TCadPos p2 = FMarkers->Pos(r.B);
        // Both ends beyond the same side of the box: the edge cannot meet the new one.
        if ((p1.X < box.Left && p2.X < box.Left) || (p1.X > box.Right && p2.X > box.Right) ||
            (p1.Y < box.Bottom && p2.Y < box.Bottom) || (p1.Y > box.Top && p2.Y > box.Top))
            continue;
        if (fails(i))
            return false;
    }
    return true;
}

bool TSurface::CheckTriangle(int32_t a, int32_t b, int32_t c) const {
    const TCadPos pa = FMarkers->Pos(a), pb = FMarkers->Pos(b), pc = FMarkers->Pos(c);
    // Written as a negated comparison so that an area that is not a number is refused as well as
    // one below 0.001.
    if (!(TriangleArea(pa, pb, pc) >= 0.001))
        return false;
    const TCadFrame box{std::min({pa.X, pb.X, pc.X}), std::min({pa.Y, pb.Y, pc.Y}),
                        std::max({pa.X, pb.X, pc.X}), std::max({pa.Y, pb.Y, pc.Y})};
    // A point inside the triangle forbids it only if some rib ends at that point; a point not yet
    // connected does not count. The rib search goes through the whole array, so it comes after the
    // cheaper box and triangle tests.
    auto blocks = [&](int32_t i) {
        if (i == a || i == b || i == c)
            return false;
        const TCadPos p = FMarkers->Pos(i);
        if (p.X < box.Left || p.X > box.Right || p.Y < box.Bottom || p.Y > box.Top)
            return false;
        if (!PointInTriangle(p, pa, pb, pc, 0))
            return false;
        int32_t other;
        return FRibs->FindRibFrom(RibCount() - 1, i, other) >= 0;
    };
    if (FIndex->Valid() && FIndex->GridCreated()) {
        int32_t c0, r0, c1, r1;
        FIndex->CellRange(TCadPos{box.Left, box.Bottom}, TCadPos{box.Right, box.Top}, false, false, c0, r0,
                          c1, r1);
        for (int32_t r = r0; r <= r1; ++r)
            for (int32_t col = c0; col <= c1; ++col)
                for (int32_t i : FIndex->MarkerCell(col, r))
                    if (blocks(i))
                        return false;
        return true;
    }
    for (int32_t i = 0; i < MarkerCount(); ++i)
        if (blocks(i))
            return false;
    return true;
}

int32_t TSurface::TestMarkers(double cellSize) {
    ProgressCaption = QStringLiteral(" Тестирование точек");
    FIndex->EnsureGrid(cellSize);
    if (!FIndex->Valid())
        return 0;
    int32_t count = 0;
    const int32_t cells = FIndex->CellCount();
    const bool progress = FShowProgress;
    FMarkers->BeginUpdate();
    try {
        TProgressGuard guard(progress ? std::max(MarkerCount() + FIndex->BorderCount() - 1, 0) : 0);
        // Old duplicate flags are cleared on every point before any pair is compared, so the
        // result does not depend on an earlier run.
        for (int32_t i = 0; i < MarkerCount(); ++i) {
            TMrkRec m = FMarkers->Marker(i);
            m.Flags &= ~mfDuplicate;
            FMarkers->PutRaw(i, &m);
        }
        std::vector<int32_t> list;
        for (int32_t cell = 0; cell < cells; ++cell) {
            const TSfcCell& own = FIndex->MarkerCell(cell);
            const TSfcCell& border = FIndex->BorderCell(cell);
            // Points on either side of a cell boundary can be duplicates too, so the border points
            // of the cell are compared along with its own.
            list.assign(own.begin(), own.end());
            list.insert(list.end(), border.begin(), border.end());
            for (size_t i = 0; i < list.size(); ++i) {
                for (size_t j = i + 1; j < list.size(); ++j) {
                    // The records are read again for each pair, since an earlier pair may just
                    // have changed their flags.
                    TMrkRec mi = FMarkers->Marker(list[i]);
                    TMrkRec mj = FMarkers->Marker(list[j]);
                    if (list[i] == list[j] || (mi.Flags & mfExcluded) != 0 || (mj.Flags & mfExcluded) != 0)
                        continue;
                    if (!(Distance(TCadPos{mi.X, mi.Y}, TCadPos{mj.X, mj.Y}) < DuplicateDistance))
                        continue;
                    // A pair counts only if at least one of its points was unflagged. Three points
                    // at one place give pairs 1-2 and 1-3 as new and 2-3 as already known: a count
                    // of 2. A pair met again in a neighbouring cell adds nothing.
                    const bool newly = (mi.Flags & mfDuplicate) == 0 || (mj.Flags & mfDuplicate) == 0;
                    mi.Flags |= mfDuplicate;
                    mj.Flags |= mfDuplicate;
                    FMarkers->PutRaw(list[i], &mi);
                    FMarkers->PutRaw(list[j], &mj);
                    if (newly)
                        ++count;
                }
            }
            if (progress)
                StepProgress(int32_t(own.size()));
        }
    } catch (...) {
        // Only flags were written, so the update ends under the guard on the failure path too and
        // does not discard the index.
        TNoReindexGuard guard(*FMarkers);
        FMarkers->EndUpdate();
        throw;
    }
    {
        TNoReindexGuard guard(*FMarkers);
        FMarkers->EndUpdate();
    }
    FIndex->Validate();
    return count;
}

// Gives each triangle the number of the closed slArea line that contains its centre, or -1 for
// none. With deferrable set the call does nothing while the surface is updating.
void TSurface::RefreshAreas(bool deferrable) {
    if (deferrable && IsUpdating())
        return;
    if (TriangleCount() == 0)
        return;
    if (BusyCursorHook)
        BusyCursorHook(true);
    // Its destructor switches the busy cursor off however the function is left, an exception
    // included.
    struct TBusyOff {
        ~TBusyOff() {
            if (BusyCursorHook)
                BusyCursorHook(false);
        }
    } busyOff;
    const bool wasValid = FIndex->Valid();
    for (int32_t i = 0; i < TriangleCount(); ++i) {
        TCntRec t = FTriangles->Triangle(i);
        if (t.Area != -1) {
            t.Area = -1;
            FTriangles->PutRaw(i, &t);
        }
    }
    std::vector<char> seen;
    for (int32_t li = 0; li < FStructLines->Count(); ++li) {
        TStructedLine& line = *FStructLines->GetLine(li);
        if (!line.IsClosed() || (line.LineFlags() & slArea) == 0 || line.IsWrapper())
            continue;
        TPosArray polygon;
        bool usable = true;
        // One number that names no point makes the whole line unusable; a polygon with a corner
        // left out would enclose the wrong triangles.
        for (int32_t k = 0; k < line.RowCount(); ++k) {
            const int32_t v = line.GetValue(k);
            if (v < 0 || v >= MarkerCount()) {
                usable = false;
                break;
            }
            polygon.AddPos(FMarkers->Pos(v));
        }
        if (!usable || polygon.RowCount() == 0)
            continue;
        const TCadFrame box = polygon.GetFrame();
        auto mark = [&](int32_t i) {
            TCntRec t = FTriangles->Triangle(i);
            const TCadPos a = FMarkers->Pos(t.A), b = FMarkers->Pos(t.B), c = FMarkers->Pos(t.C);
            // The centre decides for the whole triangle: corners (0,0), (6,0), (0,3) give (2,1),
            // and where the rest of the triangle lies is not looked at. The box test then avoids
            // most of the costlier polygon tests.
            const TCadPos g{(a.X + b.X + c.X) / 3, (a.Y + b.Y + c.Y) / 3};
            if (g.X < box.Left || g.X > box.Right || g.Y < box.Bottom || g.Y > box.Top)
                return;
            if (PointInPolygon(g, &polygon) == 1)
                return;
            t.Area = li;
            FTriangles->PutRaw(i, &t);
        };
        if (FIndex->Valid() && FIndex->GridCreated()) {
            // A triangle may be listed in several cells; the marks, reset for each line, keep it
            // from being tested twice against the same polygon.
            seen.assign(size_t(TriangleCount()), 0);
            int32_t c0, r0, c1, r1;
            FIndex->CellRange(TCadPos{box.Left, box.Bottom}, TCadPos{box.Right, box.Top}, false, false, c0,
                              r0, c1, r1);
            for (int32_t r = r0; r <= r1; ++r)
                for (int32_t c = c0; c <= c1; ++c)
                    for (int32_t i : FIndex->TriangleCell(c, r))
                        if (i < TriangleCount() && !seen[size_t(i)]) {
                            seen[size_t(i)] = 1;
                            mark(i);
                        }
        } else {
            for (int32_t i = 0; i < TriangleCount(); ++i)
                mark(i);
        }
    }
    if (wasValid)
        FIndex->Validate();
}

// --- the SFCF form

void TSurface::SaveToStream(TStream& stream) {
    SaveToStream(stream, 0);
}

void TSurface::SaveToStream(TStream& stream, int32_t flags) {
    if (flags != 0)
        throw EAssertionFailed(orvicadmsg::SfcSaveFlags());
    uint8_t header[SfcHeaderSize] = {};
    const uint32_t magic = SfcMagic;
    const int32_t version = SfcVersion;
    // The fields lie at offsets 0, 4, 8 and 12. They are copied byte by byte because the 8-byte
    // cell size starts at 12, where a double need not be aligned; the rest of the header stays
    // zero.
    std::memcpy(header, &magic, 4);
    std::memcpy(header + 4, &version, 4);
    std::memcpy(header + 8, &HeaderValue, 4);
    std::memcpy(header + 12, &FCellSize, 8);
    stream.WriteBuffer(header, SfcHeaderSize);
    // The order of the parts is the format: LoadSfc reads them back in the same sequence, with the
    // points first because ribs, triangles and lines refer to them.
    FMarkers->SaveToStream(stream);
    FRibs->SaveToStream(stream);
    FTriangles->SaveToStream(stream);
    FStructLines->SaveToStream(stream, 6);
    FExtraLines->SaveToStream(stream, 6);
    FIndex->SaveToStream(stream);
}

void TSurface::LoadFromStream(TStream& stream) {
    LoadSfc(stream, 0);
}

void TSurface::LoadSfc(TStream& stream, int32_t flags) {
    uint8_t header[SfcHeaderSize];
    stream.ReadBuffer(header, SfcHeaderSize);
    uint32_t magic;
    int32_t version, headerValue;
    double cellSize;
    std::memcpy(&magic, header, 4);
    std::memcpy(&version, header + 4, 4);
    std::memcpy(&headerValue, header + 8, 4);
    std::memcpy(&cellSize, header + 12, 8);
    if (magic != SfcMagic)
        throw ECadError(orvicadmsg::SfcBadHeader());
    // Versions from 7 up are refused unless the caller sets bit 0 of flags.
    if (version >= 7 && (flags & 1) == 0)
        throw ECadError(orvicadmsg::SfcBadVersion());

    // Everything is read into a scratch surface first; this one changes only when all of it was read.
    TSurface loaded;
    loaded.FShowProgress = false;
    // A cell size that is zero, negative, infinite or not a number is replaced by 150 instead of
    // failing the load.
    loaded.FCellSize = cellSize > 0 && std::isfinite(cellSize) ? cellSize : 150.0;
    loaded.FMarkers->LoadFromStream(stream);
    loaded.FRibs->LoadFromStream(stream);
    loaded.FTriangles->LoadFromStream(stream);
    const int32_t points = loaded.MarkerCount();
    // Places and row numbers are checked once here, since later code reads points by these numbers
    // without testing them.
    for (int32_t i = 0; i < points; ++i) {
        const TMrkRec& m = loaded.FMarkers->Marker(i);
        if (!std::isfinite(m.X) || !std::isfinite(m.Y))
            SurfaceDamaged();
    }
    for (int32_t i = 0; i < loaded.RibCount(); ++i) {
        const TRibRec& r = loaded.FRibs->Rib(i);
        if (r.A < 0 || r.A >= points || r.B < 0 || r.B >= points)
            SurfaceDamaged();
    }
    for (int32_t i = 0; i < loaded.TriangleCount(); ++i) {
        const TCntRec& t = loaded.FTriangles->Triangle(i);
        if (t.A < 0 || t.A >= points || t.B < 0 || t.B >= points || t.C < 0 || t.C >= points)
            SurfaceDamaged();
    }
    for (TLinesList* list : {loaded.FStructLines.get(), loaded.FExtraLines.get()}) {
        // Reading a list would otherwise refresh the areas of the scratch surface at the end of
        // its bracket.
        list->Suppress = true;
        list->LoadFromStream(stream);
    }
    for (int32_t i = 0; i < loaded.FStructLines->Count(); ++i) {
        const TStructedLine& line = *loaded.FStructLines->GetLine(i);
        if (line.IsWrapper())
            continue;
        for (int32_t k = 0; k < line.RowCount(); ++k) {
            const int32_t v = line.GetValue(k);
            if (v < 0 || v >= points)
                SurfaceDamaged();
        }
    }
    // Streams of version 5 and below are read only up to the lines; nothing is taken from them for
    // the index.
    if (version > 5)
        loaded.FIndex->LoadFromStream(stream);

    // Take the loaded parts over.
    FStructLines->Suppress = true;
    FExtraLines->Suppress = true;
    try {
        FMarkers->Assign(loaded.FMarkers);
        FRibs->Assign(loaded.FRibs);
        FTriangles->Assign(loaded.FTriangles);
    } catch (...) {
        FStructLines->Suppress = false;
        FExtraLines->Suppress = false;
        throw;
    }
    FStructLines->TakeOver(*loaded.FStructLines);
    FExtraLines->TakeOver(*loaded.FExtraLines);
    FStructLines->Suppress = false;
    FExtraLines->Suppress = false;
    // Taken over after the arrays, because the end of their updates invalidates this surface's
    // index and would discard one installed earlier.
    FIndex->TakeOver(*loaded.FIndex);
    HeaderValue = headerValue;
    FCellSize = loaded.FCellSize;
}

void TSurface::SaveToFile(const QString& fileName) {
    // The surface is written to memory first, so an error while it is being put into stream form
    // arises before any file is opened.
    TMemoryStream buffer;
    SaveToStream(buffer, 0);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFOpenError(QStringLiteral("Cannot create file \"%1\". %2").arg(fileName, file.errorString()));
    // QSaveFile writes beside the target and replaces it only in commit; a short write or a failed
    // commit raises and leaves the previous file in place.
    if (file.write(buffer.Data()) != buffer.Data().size() || !file.commit())
        throw EWriteError();
}

void TSurface::LoadFromFile(const QString& fileName) {
    TFileStream file(fileName, TFileStream::fmOpenRead);
    LoadSfc(file, 0);
}
