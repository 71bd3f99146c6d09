// The cross-section at one station: coded lines of (offset, elevation, code, tag) points, with its
// stream form and its conversions to and from the flat row table that the culvert user interface uses
// as an exchange form.
//
// Stream form of a cross-section (little-endian, no header of its own):
//   double Station, int32 Tag, int32 LineCount,
//   per line: int32 Code, int32 Tag, the record-array stream of its points
//   (int32 record size 24, int32 count, count x 24-byte point records).
#pragma once

#include "orvicad/core/Array.h"
#include "orvicad/core/OrvicadObject.h"
#include "orvicad/surface/CadSurf.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TPosArray;

// The points of a cross-section line: section point records in the order added (not sorted, no field
// list).
class TCrsPointArray : public TSimpleArray {
public:
    TCrsPointArray();

    // Appends a point and returns its index.
    int32_t AddPoint(const TSectionRec& rec);
    // Point Index; an index outside the points fails with "Индекс вне диапазона".
    TSectionRec GetPoint(int32_t index) const;
    // Makes Dest hold (X, Y) of every point, in order.
    void CopyToPosArray(TPosArray& dest) const;
};

// A coded line of a cross-section.
class TCrsLine {
public:
    TCrsLine() = default;
    TCrsLine(const TCrsLine&) = delete;
    TCrsLine& operator=(const TCrsLine&) = delete;

    TCrsPointArray& Points() { return FPoints; }
    const TCrsPointArray& Points() const { return FPoints; }
    // The line code (the cross-section view colours a line by it).
    int32_t Code() const { return FCode; }
    void SetCode(int32_t value) { FCode = value; }
    // Kept and streamed, not interpreted here.
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }

    // At least 4 points, and the first and last agree within 0.001 in X and in Y.
    bool IsClosed() const;
    // The area of the polygon of the points by ear clipping; -1 when no ear can be cut.
    double GetArea() const;
    // The sum of the distances between consecutive points (without a closing segment); 0 for fewer
    // than 2 points.
    double GetLength() const;

private:
    TCrsPointArray FPoints;
    int32_t FCode = 0;
    int32_t FTag = 0;
};

// An ordered list of cross-section lines that owns them.
class TCrsLineCollection {
public:
    TCrsLineCollection() = default;
    TCrsLineCollection(const TCrsLineCollection&) = delete;
    TCrsLineCollection& operator=(const TCrsLineCollection&) = delete;

    int32_t Count() const { return int32_t(FLines.size()); }
    // The line at Index; an index outside the list fails with EListError.
    TCrsLine* GetLine(int32_t index) const;
    // Appends a new empty line and returns it.
    TCrsLine* Add();
    // Removes the line at Index and frees it.
    void Delete(int32_t index);
    // Frees every line.
    void Clear();
    // Appends a line whose code is Code (the section's own code when Code is 0) holding every point of
    // Section in order, and returns it.
    TCrsLine* AddFromSection(int32_t code, const TSection& section);

private:
    friend class TCrsSection;

    std::vector<std::unique_ptr<TCrsLine>> FLines;
};

// One row of the flat cross-section table: 40 bytes, laid out as the table's field list describes it.
// The point occupies bytes 16 to 39 as one section point record.
struct TCrsArrayRec {
    double Station = 0;    // station of the cross-section
    int32_t LineIndex = 0; // index of the line within its cross-section
    int32_t LineCode = 0;  // the line's code
    TSectionRec Point;     // offset, elevation, point code, tag
    bool operator==(const TCrsArrayRec&) const = default;
};
static_assert(sizeof(TCrsArrayRec) == 40 && offsetof(TCrsArrayRec, LineIndex) == 8 &&
              offsetof(TCrsArrayRec, LineCode) == 12 && offsetof(TCrsArrayRec, Point) == 16);

// The field list of the cross-section table row.
inline const char* const CrsArrayFieldList =
    "(STATION,N,12,3),(LINEINDEX,N,4),(LINECODE,N,8),(POINTOFFS,N,12,3),(POINTELEV,N,12,3),"
    "(POINTCODE,N,8),(TAG,N,8)";

// The flat cross-section table: one row per point of every line, in the order added (not sorted).
class TCrsArray : public TArray {
public:
    TCrsArray();

    // Row Index; an index outside the rows fails with "Индекс вне диапазона".
    TCrsArrayRec GetRow(int32_t index) const;
};

// A cross-section at one station, made of coded lines.
class TCrsSection : public TOrvicadObject {
public:
    TCrsSection();

    double Station() const { return FStation; }
    void SetStation(double value) { FStation = value; }
    TCrsLineCollection& Lines() { return FLines; }
    const TCrsLineCollection& Lines() const { return FLines; }
    // Kept and streamed; Clear leaves it as it is.
    int32_t Tag() const { return FTag; }
    void SetTag(int32_t value) { FTag = value; }

    // Frees the lines and sets the station to 0.
    void Clear();
    // Rebuilds the section from the rows of Arr beginning at StartRow, as long as their station agrees
    // with that row's within 0.001; a new line begins at every change of the line index. Returns the
    // number of rows used (0 when StartRow is at or past the end). A negative StartRow fails with
    // "Индекс вне диапазона" and changes nothing.
    int32_t LoadFromCrsArray(const TCrsArray& arr, int32_t startRow);
    // Appends one row per point of every line to Arr (Arr is not cleared first). The line tags and the
    // section's tag are not written.
    void SaveToCrsArray(TCrsArray& arr) const;

    // Reads the stream form. A short or damaged stream fails and leaves the section as it was.
    void LoadFromStream(TStream& stream) override;
    void SaveToStream(TStream& stream) override;

private:
    double FStation = 0;
    TCrsLineCollection FLines;
    int32_t FTag = 0;
};
