// Profiles and triangulated surfaces.
//
// The profile (TSection): a list of coded points kept in ascending X; culverts keep their existing-ground
// and design cross-sections in it.
//
// The triangulated surface (TSurface): points with elevations, edges, triangles, structure (break)
// lines, a second line list and a grid index for spatial queries; its advancing-front triangulation
// (CadSurfTriangulate.cpp) and its file form "SFCF".
#pragma once

#include "orvicad/core/Array.h"
#include "orvicad/core/CadTypes.h"
#include "orvicad/core/OrvicadObject.h"
#include "orvicad/core/PosArray.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// One point of a profile or of a cross-section line: 24 bytes, laid out as the field list
// "(X,N,12,3),(Y,N,12,3),(CODE,N,8),(TAG,N,8)" describes it.
struct TSectionRec {
    double X = 0;     // abscissa (offset from the axis); the sort key
    double Y = 0;     // ordinate (elevation)
    int32_t Code = 0; // point code
    int32_t Tag = 0;  // free integer carried with the point
    bool operator==(const TSectionRec&) const = default;
};
static_assert(sizeof(TSectionRec) == 24 && offsetof(TSectionRec, Y) == 8 &&
              offsetof(TSectionRec, Code) == 16 && offsetof(TSectionRec, Tag) == 20);

// The field list of the section point record.
inline const char* const SectionFieldList = "(X,N,12,3),(Y,N,12,3),(CODE,N,8),(TAG,N,8)";

// A profile: points (X, Y, CODE, TAG) in sorted mode, so adding keeps ascending X and a point whose X
// lies within 0.001 of an existing one replaces it. Counting, adding, deleting, streaming and the change
// events are those of the record array.
class TSection : public TArray {
public:
    TSection();

    // The default line code of a cross-section line made from this section; 0 when created.
    int32_t Code() const { return FCode; }
    void SetCode(int32_t value) { FCode = value; }

    // Point Index (0-based, in ascending X). An index outside the points fails with
    // "Индекс вне диапазона".
    TSectionRec GetPoint(int32_t index) const;

private:
    int32_t FCode = 0;
};

// --- surface records

class TSurface;
class TSfcIndex;

// A surface point: 48 bytes as the field list MrkFieldList describes it.
struct TMrkRec {
    char Number[8] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}; // point name, blank-padded (OEM)
    double X = 0;
    double Y = 0;
    double Z = 0;      // elevation
    int32_t Code = 0;  // point code
    int32_t Flags = 0; // mfDuplicate, mfExcluded
    int32_t Tag = 0;
    int32_t Security = 0;
};
static_assert(sizeof(TMrkRec) == 48 && offsetof(TMrkRec, X) == 8 && offsetof(TMrkRec, Code) == 32 &&
              offsetof(TMrkRec, Security) == 44);

inline const char* const MrkFieldList =
    "(NUMBER,C,8),(X,N,12,3),(Y,N,12,3),(Z,N,12,3),(CODE,N,8),(FLAGS,N,8),(TAG,N,8),(SECURITY,N,12)";

// Point flags.
constexpr int32_t mfDuplicate = 1; // set by the point test
constexpr int32_t mfExcluded = 2;  // left out of the triangulation

// An edge: point numbers A < B, its code and the triangulation's use counter.
struct TRibRec {
    int32_t A = 0;
    int32_t B = 0;
    int32_t Code = 0;
    int32_t Count = 0;
};
static_assert(sizeof(TRibRec) == 16);

// A triangle: point numbers (ascending when made by AddTriangle), a reserved word, its code and the
// index of the area line that holds its centroid (-1 for none).
struct TCntRec {
    int32_t A = 0;
    int32_t B = 0;
    int32_t C = 0;
    int32_t Reserved = 0;
    int32_t Code = 0;
    int32_t Area = 0;
};
static_assert(sizeof(TCntRec) == 24);

// Edge codes.
constexpr int32_t RibCodeTriangulated = 253;

// Structure line flags.
constexpr int32_t slClosed = 1;
constexpr int32_t slSorted = 2;  // points kept in ascending X
constexpr int32_t slWrapper = 4; // the elements are not point numbers
constexpr int32_t slError = 8;   // set by the line checks
constexpr int32_t slArea = 16;   // a closed area line marks the triangles inside it

// --- surface arrays

// A record array of a surface that keeps the surface's grid index up to date: an appended record is
// put into its cells at once; any other change ends by marking the index invalid, unless NoReindex is
// set (writes that cannot move a record between cells).
class TIndexedSfcArray : public TArray {
public:
    TIndexedSfcArray(int32_t recSize, TOrvicadObject* owner) : TArray(recSize, owner) {}

    TSurface* Surface = nullptr;
    bool NoReindex = false;

    // Puts record Index into the surface's grid index.
    virtual void IndexRecord(int32_t index) = 0;
    // Empties this kind's cells of the surface's grid index.
    virtual void ClearIndexCells() = 0;

    // The inherited add with the index kept, then the new record indexed.
    int32_t Add(const void* rec) override;
    // The records of a bulk add go through Add one by one.
    bool BulkAddIsMerge() const override { return false; }
    // Removes every record; the index stays valid with this kind's cells emptied.
    void Clear() override;

protected:
    void DoEndUpdate() override;
    TSfcIndex* Index() const;
    // Appends a record while an update bracket is open, without indexing it (the triangulation's own
    // fast path); returns its index.
    int32_t AppendRaw(const void* rec);
    // Rewrites a record in place while an update bracket is open, without notification.
    void PutRaw(int32_t index, const void* rec);

    friend class TSurface;
    friend class TSurfaceTriangulator;
};

// Restores NoReindex on leaving a scope.
class TNoReindexGuard {
public:
    explicit TNoReindexGuard(TIndexedSfcArray& a) : FArray(a), FOld(a.NoReindex) { a.NoReindex = true; }
    ~TNoReindexGuard() { FArray.NoReindex = FOld; }
    TNoReindexGuard(const TNoReindexGuard&) = delete;
    TNoReindexGuard& operator=(const TNoReindexGuard&) = delete;

private:
    TIndexedSfcArray& FArray;
    bool FOld;
};

// The surface's points.
class TMrkArray : public TIndexedSfcArray {
public:
    explicit TMrkArray(TOrvicadObject* owner = nullptr);

    void GetMarker(int32_t index, TMrkRec& rec) const;
    TMrkRec GetMarker(int32_t index) const;
    // Unchecked access for the surface's inner loops.
    const TMrkRec& Marker(int32_t index) const { return *reinterpret_cast<const TMrkRec*>(RecPtr(index)); }
    TCadPos Pos(int32_t index) const {
        const TMrkRec& m = Marker(index);
        return TCadPos{m.X, m.Y};
    }
    // All bits of Mask are set.
    bool HasFlags(int32_t index, int32_t mask) const;
    // Sets or clears the Mask bits; a change is written without touching the index.
    void SetFlags(int32_t index, int32_t mask, bool on);
    // Rewrites a point; within its grid cell the index stays valid, otherwise it becomes invalid.
    void SetMarker(int32_t index, const TMrkRec& rec);
    // The point nearest to Pos among all but ExceptIndex whose flags share no bit with SkipMask; the
    // first of equals wins; -1 when none lies nearer than 1e12.
    int32_t NearestMarker(const TCadPos& pos, int32_t exceptIndex, int32_t skipMask) const;

    void IndexRecord(int32_t index) override;
    void ClearIndexCells() override;
};

// The surface's edges.
class TRibArray : public TIndexedSfcArray {
public:
    explicit TRibArray(TOrvicadObject* owner = nullptr);

    void GetRib(int32_t index, TRibRec& rec) const;
    TRibRec GetRib(int32_t index) const;
    const TRibRec& Rib(int32_t index) const { return *reinterpret_cast<const TRibRec*>(RecPtr(index)); }
    // The edge A-B (either order), scanning from the last edge down; -1 when none.
    int32_t FindRib(int32_t a, int32_t b) const;
    // Scanning down from Start: the first edge with Vertex at either end, Other its other end; -1 when
    // none.
    int32_t FindRibFrom(int32_t start, int32_t vertex, int32_t& other) const;

    void IndexRecord(int32_t index) override;
    void ClearIndexCells() override;
};

// The surface's triangles.
class TCntArray : public TIndexedSfcArray {
public:
    explicit TCntArray(TOrvicadObject* owner = nullptr);

    void GetTriangle(int32_t index, TCntRec& rec) const;
    TCntRec GetTriangle(int32_t index) const;
    const TCntRec& Triangle(int32_t index) const { return *reinterpret_cast<const TCntRec*>(RecPtr(index)); }
    // Appends the triangle with its numbers sorted and the other words zero; returns its index.
    int32_t AddTriangle(int32_t a, int32_t b, int32_t c);
    // The triangle with these numbers (any order), scanning from the last down; -1 when none.
    int32_t FindTriangle(int32_t a, int32_t b, int32_t c) const;
    // Rewrites a triangle; with the same numbers the index stays valid.
    void SetTriangle(int32_t index, const TCntRec& rec);

    void IndexRecord(int32_t index) override;
    void ClearIndexCells() override;
};

// --- structure lines

// A structure (break) line: point numbers of its surface, or other numbers for a wrapper line.
//
// Stream form: Code, Attribute1, Flags, Attribute2 (int32 each); the name (int32 byte count, ANSI
// bytes); an int32 0; the elements as a record array of 4-byte records.
class TStructedLine : public TIntegerArray {
public:
    explicit TStructedLine(TOrvicadObject* owner = nullptr);

    TSurface* Surface = nullptr;

    int32_t Code() const { return FCode; }
    int32_t Attribute1() const { return FAttribute1; }
    int32_t LineFlags() const { return FLineFlags; }
    int32_t Attribute2() const { return FAttribute2; }
    const QString& Name() const { return FName; }
    bool IsClosed() const { return (FLineFlags & slClosed) != 0; }
    bool IsWrapper() const { return (FLineFlags & slWrapper) != 0; }
    bool HasError() const { return (FLineFlags & slError) != 0; }

    void SetCode(int32_t value);
    void SetAttribute1(int32_t value);
    void SetFlags(int32_t value);
    void SetAttribute2(int32_t value);
    void SetName(const QString& value);
    // Sets or clears flag bits without notification (the line checks' error bit).
    void SetFlagBits(int32_t mask, bool on);

    int32_t Point(int32_t index) const { return GetValue(index); }
    // The surface point that element Index names.
    void GetMarker(int32_t index, TMrkRec& rec) const;
    // The X of the referenced point, so that a sorted line keeps its points in ascending X.
    double GetKey(const void* rec) const override;
    // A sorted line refuses (-1) a point whose X lies within 0.001 of a point already in it and inserts
    // the others at their place; other lines append.
    int32_t Add(const void* rec) override;
    // The records of a bulk add go through Add one by one.
    bool BulkAddIsMerge() const override { return false; }
    int32_t AddPoint(int32_t number) { return Add(&number); }
    // From another structure line: the code, attributes, flags, name, then the elements.
    void Assign(TOrvicadObject* source) override;
    // Forgets point N: greater numbers move down by one and the last element equal to N goes.
    void RemovePointRef(int32_t n);
    // False (error bit set) at the first point marked excluded or duplicate.
    bool ValidateMarkers();

    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

protected:
    void DoEndUpdate() override;

private:
    int32_t FCode = 0;
    int32_t FAttribute1 = 0;
    int32_t FLineFlags = 0;
    int32_t FAttribute2 = 0;
    QString FName;
};

// An ordered list of owned structure lines. Adding or removing a line, and the end of the outermost
// update bracket, refresh the surface's area marks unless Suppress is on.
class TLinesList {
public:
    explicit TLinesList(TSurface* surface) : FSurface(surface) {}
    ~TLinesList();
    TLinesList(const TLinesList&) = delete;
    TLinesList& operator=(const TLinesList&) = delete;

    TSurface* Surface() const { return FSurface; }
    bool Suppress = false;

    void BeginUpdate() { ++FUpdateCount; }
    // Below zero: assertion failure.
    void EndUpdate();
    bool IsUpdating() const { return FUpdateCount > 0; }

    int32_t Count() const { return int32_t(FLines.size()); }
    // Index outside the list: EListError.
    TStructedLine* GetLine(int32_t index) const;
    // Takes the line over, gives it the list's surface and appends it; returns its index.
    int32_t Add(std::unique_ptr<TStructedLine> line);
    // Takes line Index out of the list without freeing it.
    std::unique_ptr<TStructedLine> Extract(int32_t index);
    // A new copy of every source line.
    void Assign(const TLinesList& source);
    void Clear();
    void Delete(int32_t index);
    void RemovePointRef(int32_t n);
    // The structure-line test: the number of lines with a segment that crosses or touches another
    // segment in its middle (error bits set on them).
    int32_t TestLines();
    // The number of lines that refer to an excluded or duplicate point (error bits set on them).
    int32_t TestLineMarkers();
    // Clears the error bit of every line.
    void ClearErrors();

    // Exchanges the lines with another list (each line then names its new list's surface).
    void TakeOver(TLinesList& other);

    // Int32 count, then each line.
    void SaveToStream(TStream& stream, int32_t flags);
    void LoadFromStream(TStream& stream);

private:
    void Changed();

    TSurface* FSurface;
    std::vector<std::unique_ptr<TStructedLine>> FLines;
    int32_t FUpdateCount = 0;
};

class TStructLineIndex;
// Whether every segment of Line (the closing one too for a closed line) stays clear of the other
// segments listed in Index: a crossing, or a touch in the middle of the segment, fails and sets the
// line's error bit. Touching at the segment's own end points is allowed.
// LineIndex is the line's place in the index's list (-1: looked up).
bool CheckStructLineSegments(TStructedLine& line, TStructLineIndex& index, int32_t lineIndex = -1);

// --- the surface

// A change of one edge, triangle or line: Added after an addition, not Added before a removal.
using TSurfaceItemEvent = std::function<void(int32_t index, bool added)>;

class TSurface : public TOrvicadContainer {
public:
    TSurface();
    ~TSurface() override;

    int32_t HeaderValue = 0;
    int32_t RibCodeMode = 0;
    int32_t TriangleCodeMode = 0;
    int32_t CodeValue = 0;
    bool AllowDuplicates = false;
    bool UndoEnabled = false;
    TSurfaceItemEvent OnRibChange;
    TSurfaceItemEvent OnTriangleChange;
    TSurfaceItemEvent OnLineChange;

    TMrkArray& Markers() const { return *FMarkers; }
    TRibArray& Ribs() const { return *FRibs; }
    TCntArray& Triangles() const { return *FTriangles; }
    TLinesList& StructLines() const { return *FStructLines; }
    TLinesList& ExtraLines() const { return *FExtraLines; }
    TSfcIndex& Index() const { return *FIndex; }
    TEventConnectionPoint& ChangeEventsPoint() { return FChangePoint; }

    int32_t MarkerCount() const { return FMarkers->RowCount(); }
    int32_t RibCount() const { return FRibs->RowCount(); }
    int32_t TriangleCount() const { return FTriangles->RowCount(); }
    int32_t StructLineCount() const { return FStructLines->Count(); }

    double CellSize() const { return FCellSize; }
    void SetCellSize(double value) { FCellSize = value; }
    bool ShowProgress() const { return FShowProgress; }
    void SetShowProgress(bool value) { FShowProgress = value; }
    int32_t ChangeDepth() const { return FChangeDepth; }
    bool UndoAvailable() const { return FUndoAvailable; }
    TSurface* UndoCopy() const { return FUndoCopy.get(); }

    void BeginChange();
    void EndChange();

    // Appends a point; -1 when it is refused as a duplicate (or has a non-finite coordinate).
    int32_t AddMarker(const TMrkRec& rec);
    // AddRibEx with the code that RibCodeMode gives.
    int32_t AddRib(int32_t a, int32_t b, bool closeTriangles = true);
    // Appends the edge A-B; -1 when A = B, when it exists or when it crosses an existing edge. With
    // CloseTriangles the triangles it closes with existing edges are added first.
    int32_t AddRibEx(int32_t a, int32_t b, bool closeTriangles, int32_t code);
    void CloseTriangles(int32_t a, int32_t b);
    // Appends a triangle; -1 when CheckTriangle fails. Existing triangles that share two vertices with it
    // and contain its third vertex are deleted first.
    int32_t AddTriangle(int32_t a, int32_t b, int32_t c);
    void DeleteTriangle(int32_t index);
    // Takes the line over; -1 (line freed) for fewer than 2 points.
    int32_t AddStructLine(std::unique_ptr<TStructedLine> line);
    void DeleteStructLine(int32_t index);

    void GetTrianglePoints(int32_t index, TMrkRec& p1, TMrkRec& p2, TMrkRec& p3) const;
    void GetRibPoints(int32_t index, TMrkRec& p1, TMrkRec& p2) const;

    // The edge crossing check of AddRibEx: true when the edge A-B may be added.
    bool CheckRib(int32_t a, int32_t b) const;
    // The triangle check of AddTriangle: no edge end inside and an area of at least 0.001.
    bool CheckTriangle(int32_t a, int32_t b, int32_t c) const;

    // The point test: marks points closer than 0.009 to another as duplicates; returns the number of
    // pairs that set a new mark.
    int32_t TestMarkers(double cellSize);
    // Builds the edges and triangles; see CadSurfTriangulate.cpp for the result codes.
    int32_t Triangulate(int32_t flags, double cellSize);
    // Gives every triangle the index of the last closed area line that holds its centroid, or -1.
    // Deferrable: nothing while a change bracket is open.
    void RefreshAreas(bool deferrable);

    bool GetModified() const override;
    void SetModified(bool value) override;
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;
    // Writes the SFCF form. Flags must be 0.
    void SaveToStream(TStream& stream, int32_t flags);
    // Reads the SFCF form into new objects and takes them over only when the whole form was read;
    // Flags bit 0 accepts versions above the one written.
    void LoadSfc(TStream& stream, int32_t flags);
    // The file forms: saving writes a temporary file beside the target and renames it when complete.
    void SaveToFile(const QString& fileName);
    void LoadFromFile(const QString& fileName);

protected:
    void DoEndUpdate() override;

private:
    friend class TSurfaceTriangulator;
    friend class TIndexedSfcArray;

    TMrkArray* FMarkers;
    TRibArray* FRibs;
    TCntArray* FTriangles;
    std::unique_ptr<TLinesList> FStructLines;
    std::unique_ptr<TLinesList> FExtraLines;
    std::unique_ptr<TSfcIndex> FIndex;
    std::unique_ptr<TSurface> FUndoCopy;
    TEventConnectionPoint FChangePoint;
    double FCellSize = 150.0;
    int32_t FChangeDepth = 0;
    bool FUndoAvailable = false;
    bool FShowProgress = true;
};

// The SFCF file form.
constexpr uint32_t SfcMagic = 0x46434653; // "SFCF"
constexpr int32_t SfcVersion = 6;
constexpr int32_t SfcHeaderSize = 64;
