/*
 * Keeps a cross-section as a list of lines that the section owns, and moves it through two
 * exchange forms. From the row table the section is emptied and refilled in place, one line per
 * run of equal line indices. From a stream it is built aside and swapped in at the end. Both loads
 * run inside Update. Points are stored as raw fixed-size records, so the record structs, the
 * table's field list and the stream layout have to change together.
 */
#include "orvicad/surface/CrsSection.h"

#include "orvicad/core/ArrayRecord.h"
#include "orvicad/core/CadGlobals.h"
#include "orvicad/core/CadLib.h"
#include "orvicad/core/OrvicadMessages.h"
#include "orvicad/core/OwnedItems.h"
#include "orvicad/core/PosArray.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"

#include <QString>

// --- TCrsPointArray

TCrsPointArray::TCrsPointArray() : TSimpleArray(int32_t(sizeof(TSectionRec)), nullptr) {}

int32_t TCrsPointArray::AddPoint(const TSectionRec& rec) {
    return Add(&rec);
}

TSectionRec TCrsPointArray::GetPoint(int32_t index) const {
    return RecordAt<TSectionRec>(*this, index);
}

void TCrsPointArray::CopyToPosArray(TPosArray& dest) const {
    // Emptied before the capacity is set: a capacity below a longer destination's count is refused.
    dest.Update([&] {
        dest.Clear();
        dest.SetCapacity(RowCount());
        for (int32_t i = 0; i < RowCount(); ++i) {
            const TSectionRec p = GetPoint(i);
            dest.AddPos(CadPos(p.X, p.Y));
        }
    });
}

// --- TCrsLine

bool TCrsLine::IsClosed() const {
    const int32_t n = FPoints.RowCount();
    // A closed line repeats its first point, so the smallest one is a triangle stored as four
    // points. Three points A, B, A enclose nothing.
    if (n < 4)
        return false;
    const TSectionRec first = FPoints.GetPoint(0);
    const TSectionRec last = FPoints.GetPoint(n - 1);
    return CompareFloat(first.X, last.X, CadEpsilon) == 0 && CompareFloat(first.Y, last.Y, CadEpsilon) == 0;
}

double TCrsLine::GetArea() const {
    TPosArray polygon;
    FPoints.CopyToPosArray(polygon);
    return PolygonAreaByEars(polygon);
}

double TCrsLine::GetLength() const {
    double length = 0;
    for (int32_t i = 1; i < FPoints.RowCount(); ++i) {
        const TSectionRec a = FPoints.GetPoint(i - 1);
        const TSectionRec b = FPoints.GetPoint(i);
        length += Distance(CadPos(a.X, a.Y), CadPos(b.X, b.Y));
    }
    return length;
}

// --- TCrsLineCollection

TCrsLine* TCrsLineCollection::GetLine(int32_t index) const {
    return OwnedItemAt(FLines, index);
}

TCrsLine* TCrsLineCollection::Add() {
    return AppendOwned(FLines, std::make_unique<TCrsLine>());
}

void TCrsLineCollection::Delete(int32_t index) {
    // Called only for its range check, which fails before erase is given an iterator outside the
    // vector.
    GetLine(index);
    FLines.erase(FLines.begin() + index);
}

void TCrsLineCollection::Clear() {
    // Lines are freed from the last to the first, an order that std::vector::clear does not
    // promise.
    while (!FLines.empty())
        FLines.pop_back();
}

TCrsLine* TCrsLineCollection::AddFromSection(int32_t code, const TSection& section) {
    // The line is filled before it joins the collection, so a failure adds nothing.
    auto line = std::make_unique<TCrsLine>();
    line->SetCode(code != 0 ? code : section.Code());
    TCrsPointArray& points = line->Points();
    points.SetCapacity(section.RowCount());
    for (int32_t i = 0; i < section.RowCount(); ++i)
        points.AddPoint(section.GetPoint(i));
    FLines.push_back(std::move(line));
    // The collection keeps ownership. The pointer survives growth of the vector, which moves only
    // the owning pointers, and ends with Delete or Clear.
    return FLines.back().get();
}

// --- TCrsArray

TCrsArray::TCrsArray() : TArray(int32_t(sizeof(TCrsArrayRec)), nullptr) {
    SetRecStructure(QString::fromLatin1(CrsArrayFieldList));
}

TCrsArrayRec TCrsArray::GetRow(int32_t index) const {
    return RecordAt<TCrsArrayRec>(*this, index);
}

// --- TCrsSection

namespace {
// The least a stored line takes: its code and tag and the two counts of its point array.
constexpr int64_t MinStoredLineSize = 4 + 4 + 4 + 4;
} // namespace

TCrsSection::TCrsSection() : TOrvicadObject(nullptr) {}

void TCrsSection::Clear() {
    Update([&] {
        FLines.Clear();
        FStation = 0;
    });
}

int32_t TCrsSection::LoadFromCrsArray(const TCrsArray& arr, int32_t startRow) {
    // Checked before anything is emptied, so the old lines survive the failure. A start past the
    // end is no error: the section is emptied and 0 returned.
    if (startRow < 0)
        arr.CheckIndex(startRow);
    return Update([&] {
        FLines.Clear();
        FStation = 0;
        int32_t prevIndex = -1;
        TCrsLine* line = nullptr;
        int32_t i = startRow;
        while (i < arr.RowCount()) {
            // The station is compared with the first row's, not the previous row's, so small
            // differences cannot add up. With 10.0000, 10.0008 and 10.0016 the third row ends the
            // section, although it is only 0.0008 from its neighbour.
            const TCrsArrayRec row = arr.GetRow(i);
            if (i == startRow)
                FStation = row.Station;
            else if (CompareFloat(row.Station, FStation, CadEpsilon) != 0)
                break;
            ++i;
            // A first row whose line index happens to equal the initial -1 still opens a line.
            if (!line || row.LineIndex != prevIndex) {
                line = FLines.Add();
                line->SetCode(row.LineCode);
                // Only a change from the row before counts, so the indices 0, 0, 1, 0 give three
                // lines. Each line takes its code from the first row of its run.
                prevIndex = row.LineIndex;
            }
            line->Points().AddPoint(row.Point);
        }
        // The row that broke the loop is not counted. Starting at row 5 with rows 5 to 11 at one
        // station gives 7, and the next section starts at row 12.
        return i - startRow;
    });
}

void TCrsSection::SaveToCrsArray(TCrsArray& arr) const {
    arr.Update([&] {
        // The line's position serves as its index, so neighbouring lines differ and load as
        // separate lines. A line without points writes no row and is lost in the table.
        for (int32_t k = 0; k < FLines.Count(); ++k) {
            const TCrsLine* line = FLines.GetLine(k);
            const TCrsPointArray& points = line->Points();
            for (int32_t j = 0; j < points.RowCount(); ++j) {
                TCrsArrayRec row;
                row.Station = FStation;
                row.LineIndex = k;
                row.LineCode = line->Code();
                row.Point = points.GetPoint(j);
                arr.Add(&row);
            }
        }
    });
}

void TCrsSection::LoadFromStream(TStream& stream) {
    Update([&] {
        // Everything is read into new objects first and taken over only when the whole form has been
        // read, so a short or damaged stream leaves the section as it was.
        const double station = ReadStreamDouble(stream);
        const int32_t tag = ReadStreamInt32(stream);
        const int32_t count = ReadStreamInt32(stream);
        if (count < 0)
            RaiseError(orvicadmsg::Damaged());
        // Tested before reserve, so a damaged count cannot ask for a huge allocation. A count of
        // 1000 needs at least 16000 bytes left. The product is taken in 64 bits so that it cannot
        // overflow.
        if (int64_t(count) * MinStoredLineSize > stream.Remaining())
            throw EReadError();
        TCrsLineCollection lines;
        lines.FLines.reserve(size_t(count));
        for (int32_t i = 0; i < count; ++i) {
            TCrsLine* line = lines.Add();
            line->SetCode(ReadStreamInt32(stream));
            line->SetTag(ReadStreamInt32(stream));
            line->Points().LoadFromStream(stream);
        }
        FStation = station;
        FTag = tag;
        // Nothing from here can fail. The old lines go into the local collection and are freed
        // with it.
        FLines.FLines.swap(lines.FLines);
    });
}

void TCrsSection::SaveToStream(TStream& stream) {
    // The fields carry no markers, so their order must match LoadFromStream exactly.
    WriteStreamDouble(stream, FStation);
    WriteStreamInt32(stream, FTag);
    WriteStreamInt32(stream, FLines.Count());
    for (int32_t i = 0; i < FLines.Count(); ++i) {
        TCrsLine* line = FLines.GetLine(i);
        WriteStreamInt32(stream, line->Code());
        WriteStreamInt32(stream, line->Tag());
        line->Points().SaveToStream(stream);
    }
}
