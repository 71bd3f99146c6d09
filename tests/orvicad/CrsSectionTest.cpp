/*
 * Exercises cross-sections made of coded point lines, the sorted profile such lines can be built
 * from, and the flat table and binary stream they are saved to. Small helpers build points, rows
 * and lines, and others turn the objects into vectors or bytes that compare whole. The table drops
 * empty lines and line tags while the stream keeps both, so the two round trips expect different
 * results. A refused load is checked by its error text and then by what the target holds: a
 * section keeps its old contents, a sorted profile ends empty.
 */
#include "orvicad/surface/CrsSection.h"
#include "orvicad/surface/CadSurf.h"

#include "orvicad/core/PosArray.h"
#include "qfc/Exception.h"
#include "qfc/QfcStreamUtils.h"
#include "qfc/Stream.h"

#include "support/TestSupport.h"

#include <QByteArray>
#include <QStringList>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using testsupport::ErrorOf;

namespace {

// Compared as exact text, so a change of wording in the library fails these tests even if the kind
// of error stays the same.
const std::string IndexError = "Индекс вне диапазона";
const std::string ReadError = "Stream read error";

// Code and tag default to 0, which is also what a stored record without them has to load as.
TSectionRec Pt(double x, double y, int32_t code = 0, int32_t tag = 0) {
    return TSectionRec{x, y, code, tag};
}

// Station, line index and line code are repeated on every row; a load finds stations and lines
// again from runs of neighbouring rows.
void AddRow(TCrsArray& arr, double station, int32_t lineIndex, int32_t lineCode, TSectionRec p) {
    TCrsArrayRec row;
    row.Station = station;
    row.LineIndex = lineIndex;
    row.LineCode = lineCode;
    row.Point = p;
    arr.Add(&row);
}

// Points stay in the order given, unlike in TSection, so a closed line can come back to its first
// X. The section's collection creates the line; callers get a pointer to look at, not an object to
// free.
TCrsLine* AddLine(TCrsSection& s, int32_t code, int32_t tag, std::initializer_list<TSectionRec> points) {
    TCrsLine* line = s.Lines().Add();
    line->SetCode(code);
    line->SetTag(tag);
    for (const TSectionRec& p : points)
        line->Points().AddPoint(p);
    return line;
}

// The sorted profile picks the place: the new point may land before existing ones or replace the
// one near its X.
void AddPt(TSection& s, TSectionRec p) {
    s.Add(&p);
}

// Copies the rows out so that count and order are checked in one comparison.
std::vector<TSectionRec> PointsOf(const TCrsLine& line) {
    std::vector<TSectionRec> result;
    for (int32_t i = 0; i < line.Points().RowCount(); ++i)
        result.push_back(line.Points().GetPoint(i));
    return result;
}

std::vector<TSectionRec> PointsOf(const TSection& s) {
    std::vector<TSectionRec> result;
    for (int32_t i = 0; i < s.RowCount(); ++i)
        result.push_back(s.GetPoint(i));
    return result;
}

// The byte image stands for the whole section: station, tag, lines and points. Comparing two
// images is how the tests show that a failed load changed nothing.
QByteArray Saved(TCrsSection& s) {
    TMemoryStream stream;
    s.SaveToStream(stream);
    return stream.Data();
}

// A section with lines of several lengths, one of them empty, with codes, tags and negative values.
void FillSample(TCrsSection& s) {
    s.SetStation(1250.25);
    s.SetTag(-3);
    // Three lines with 3, 0 and 1 points: a table gets 3 + 0 + 1 = 4 rows, while the stream keeps
    // all three lines.
    AddLine(s, 510, 7, {Pt(-12.5, 101.25, 258, 1), Pt(0, 102.5), Pt(12.5, 101.0, 259, -9)});
    AddLine(s, 514, 0, {});
    AddLine(s, 402, -1, {Pt(-3, 99.5, 91, 4)});
}

} // namespace

// The behaviours a caller relies on, as one table: each case builds its own objects and checks them.
TEST(CrsSection, EdgeCases) {
    // The name goes into the failure trace, since all the cases run inside one test.
    struct Case {
        const char* name;
        std::function<void()> check;
    };
    const std::vector<Case> cases = {
        {"adding X within 0.001 of a point replaces it with the one added last",
         [] {
             // 1.0005 is 0.0005 away from 1.0, so the second add replaces the first point, X
             // included; 1.003 is 0.0025 away from the stored 1.0005 and becomes a row of its own.
             TSection s;
             AddPt(s, Pt(1.0, 5.0, 1));
             AddPt(s, Pt(1.0005, 7.0, 2));
             // ASSERT_EQ leaves only this lambda, so the cases after it still run.
             ASSERT_EQ(s.RowCount(), 1);
             EXPECT_EQ(s.GetPoint(0), Pt(1.0005, 7.0, 2));
             AddPt(s, Pt(1.003, 8.0));
             EXPECT_EQ(s.RowCount(), 2);
         }},
        {"points added in descending X read back ascending",
         [] {
             TSection s;
             // Y is ten times X in each point, so a sort that moved X without its Y would not
             // match.
             for (double x : {3.0, 2.0, -1.5, 0.0})
                 AddPt(s, Pt(x, x * 10));
             EXPECT_EQ(PointsOf(s),
                       (std::vector<TSectionRec>{Pt(-1.5, -15), Pt(0, 0), Pt(2, 20), Pt(3, 30)}));
         }},
        {"a line from a section with code 0 takes the section's code, itself 0 when never set",
         [] {
             TSection s;
             AddPt(s, Pt(2, 1, 5, 6));
             AddPt(s, Pt(1, 3));
             TCrsLineCollection lines;
             // A non-zero code argument wins; 0 falls back on the section's own code at the time
             // of the call, first 0 and then 77 after SetCode.
             const TCrsLine* line = lines.AddFromSection(0, s);
             EXPECT_EQ(line->Code(), 0);
             EXPECT_EQ(PointsOf(*line), (std::vector<TSectionRec>{Pt(1, 3), Pt(2, 1, 5, 6)}));
             s.SetCode(77);
             EXPECT_EQ(lines.AddFromSection(0, s)->Code(), 77);
             EXPECT_EQ(lines.AddFromSection(510, s)->Code(), 510);
             EXPECT_EQ(lines.Count(), 3);
         }},
        {"3 points whose last equals the first are not closed; 4 points are",
         [] {
             TCrsSection s;
             // Three points are too few to close. With four, the last has to lie within 0.001 of
             // the first in X and in Y, each taken by itself: (0.001, -0.001) passes although it
             // is about 0.0014 away, and 0.0011 in Y fails.
             EXPECT_FALSE(AddLine(s, 1, 0, {Pt(0, 0), Pt(1, 0), Pt(0, 0)})->IsClosed());
             EXPECT_TRUE(AddLine(s, 1, 0, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 0)})->IsClosed());
             EXPECT_TRUE(AddLine(s, 1, 0, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0.001, -0.001)})->IsClosed());
             EXPECT_FALSE(AddLine(s, 1, 0, {Pt(0, 0), Pt(1, 0), Pt(1, 1), Pt(0, 0.0011)})->IsClosed());
         }},
        {"stations 10, 10, 10, 20, 20 load as 3 rows at 10, then 2 rows at 20",
         [] {
             TCrsArray arr;
             // 10.0005 is within 0.001 of 10 and joins the first run; the section then reports
             // 10.0, not the value of its last row.
             for (double st : {10.0, 10.0, 10.0005, 20.0, 20.0})
                 AddRow(arr, st, 0, 510, Pt(st, 1));
             TCrsSection s;
             // The return value is the number of rows used, so the next section starts at row 0 +
             // 3 = 3. Each load replaces the lines of the one before.
             EXPECT_EQ(s.LoadFromCrsArray(arr, 0), 3);
             EXPECT_EQ(s.Station(), 10.0);
             ASSERT_EQ(s.Lines().Count(), 1);
             EXPECT_EQ(s.Lines().GetLine(0)->Points().RowCount(), 3);
             EXPECT_EQ(s.LoadFromCrsArray(arr, 3), 2);
             EXPECT_EQ(s.Station(), 20.0);
             ASSERT_EQ(s.Lines().Count(), 1);
             EXPECT_EQ(s.Lines().GetLine(0)->Points().RowCount(), 2);
         }},
        {"a start row at the end gives 0 rows and an empty section at station 0",
         [] {
             TCrsArray arr;
             AddRow(arr, 10, 0, 510, Pt(1, 1));
             TCrsSection s;
             // Filled first, so that the load at the end has a line and a station to throw away.
             s.LoadFromCrsArray(arr, 0);
             s.SetTag(4);
             EXPECT_EQ(s.LoadFromCrsArray(arr, 1), 0);
             EXPECT_EQ(s.Lines().Count(), 0);
             EXPECT_EQ(s.Station(), 0.0);
             // The table has no column for the section's tag, so a load leaves the tag alone.
             EXPECT_EQ(s.Tag(), 4);
             // A start beyond the end, row 5 of 1, counts like one at the end; a negative start
             // raises an error instead.
             EXPECT_EQ(s.LoadFromCrsArray(arr, 5), 0);
         }},
        {"line indexes 0, 1, 0 in runs make three lines",
         [] {
             TCrsArray arr;
             AddRow(arr, 5, 0, 510, Pt(0, 0));
             AddRow(arr, 5, 0, 510, Pt(1, 0));
             AddRow(arr, 5, 1, 514, Pt(2, 0));
             // A line ends where the index changes from one row to the next, so the second run of
             // 0 opens a third line and does not extend the first.
             AddRow(arr, 5, 0, 402, Pt(3, 0));
             TCrsSection s;
             EXPECT_EQ(s.LoadFromCrsArray(arr, 0), 4);
             ASSERT_EQ(s.Lines().Count(), 3);
             EXPECT_EQ(s.Lines().GetLine(0)->Code(), 510);
             EXPECT_EQ(s.Lines().GetLine(0)->Points().RowCount(), 2);
             EXPECT_EQ(s.Lines().GetLine(1)->Code(), 514);
             EXPECT_EQ(s.Lines().GetLine(2)->Code(), 402);
             EXPECT_EQ(PointsOf(*s.Lines().GetLine(2)), std::vector<TSectionRec>{Pt(3, 0)});
         }},
        {"table round trip keeps station, line order, codes and points, not the line tags",
         [] {
             TCrsSection source;
             FillSample(source);
             TCrsArray arr;
             source.SaveToCrsArray(arr);
             EXPECT_EQ(arr.RowCount(), 4); // the empty line adds no row
             TCrsSection copy;
             copy.SetTag(11);
             EXPECT_EQ(copy.LoadFromCrsArray(arr, 0), 4);
             EXPECT_EQ(copy.Station(), 1250.25);
             EXPECT_EQ(copy.Tag(), 11);
             ASSERT_EQ(copy.Lines().Count(), 2);
             const TCrsLine* first = copy.Lines().GetLine(0);
             const TCrsLine* second = copy.Lines().GetLine(1);
             EXPECT_EQ(first->Code(), 510);
             EXPECT_EQ(first->Tag(), 0);
             EXPECT_EQ(PointsOf(*first), PointsOf(*source.Lines().GetLine(0)));
             EXPECT_EQ(second->Code(), 402);
             EXPECT_EQ(second->Tag(), 0);
             EXPECT_EQ(PointsOf(*second), PointsOf(*source.Lines().GetLine(2)));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(CrsSection, PointAndRowReadsCheckTheIndexAgainstTheCount) {
    TSection section;
    AddPt(section, Pt(1, 1));
    // Storage has room beyond the rows in use, so index 1 lies inside the storage but outside the
    // count; a check against the capacity would let it through.
    ASSERT_GT(section.Capacity(), section.RowCount());
    TCrsPointArray points;
    points.AddPoint(Pt(1, 1));
    TCrsArray arr;
    AddRow(arr, 1, 0, 0, Pt(1, 1));
    for (int32_t index : {-1, 1}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(ErrorOf([&] { section.GetPoint(index); }), IndexError);
        EXPECT_EQ(ErrorOf([&] { points.GetPoint(index); }), IndexError);
        EXPECT_EQ(ErrorOf([&] { arr.GetRow(index); }), IndexError);
    }
    TCrsLineCollection lines;
    // The line list raises its own error type, unlike the arrays above.
    EXPECT_THROW(lines.GetLine(0), EListError);
    EXPECT_THROW(lines.Delete(0), EListError);
}

TEST(CrsSection, FieldListsDescribeTheRecords) {
    TSection section;
    EXPECT_FALSE(section.GetModified()); // a new section is not an edited one
    EXPECT_TRUE(section.Sorted());
    AddPt(section, Pt(1.5, -2.25, 258, 7));
    EXPECT_EQ(section.FieldCount(), 4);
    // GetFieldText takes the column first and then the row.
    EXPECT_EQ(section.GetFieldText(0, 0), "1.500");
    EXPECT_EQ(section.GetFieldText(1, 0), "-2.250");
    EXPECT_EQ(section.GetFieldText(2, 0), "258");
    EXPECT_EQ(section.GetFieldText(3, 0), "7");

    TCrsSection s;
    AddLine(s, 514, 3, {Pt(0, 0), Pt(4.125, 99.5, 91, -6)});
    s.SetStation(1200);
    TCrsArray arr;
    AddRow(arr, 1, 9, 9, Pt(9, 9)); // rows already there stay
    // Saving appends: one row already there and two points give 3 rows, so the last point is row
    // 2.
    s.SaveToCrsArray(arr);
    ASSERT_EQ(arr.RowCount(), 3);
    // The line index 0 is the line's place in its section. The line's own tag 3 has no column; the
    // closing -6 is the tag of the point.
    const QStringList expected = {"1200.000", "0", "514", "4.125", "99.500", "91", "-6"};
    ASSERT_EQ(arr.FieldCount(), expected.size());
    for (int32_t col = 0; col < arr.FieldCount(); ++col)
        EXPECT_EQ(arr.GetFieldText(col, 2), expected[col]) << arr.GetFieldName(col).toStdString();
    EXPECT_EQ(arr.GetRow(0).LineIndex, 9);
}

TEST(CrsSection, StreamFormIsExactAndRoundTripsByteForByte) {
    TCrsSection s;
    s.SetStation(2.5);
    s.SetTag(-2);
    AddLine(s, 510, 7, {Pt(1, 2, 3, 4)});
    AddLine(s, 514, 0, {});
    // The section starts with its station, tag and line count. Each line then gives code, tag,
    // record size and point count before its points; a record takes 24 bytes, two doubles and two
    // int32 values. The empty line still writes its 24, with a count of 0.
    TMemoryStream expected;
    WriteStreamDouble(expected, 2.5);
    WriteStreamInt32(expected, -2);
    WriteStreamInt32(expected, 2);
    for (int32_t v : {510, 7, 24, 1})
        WriteStreamInt32(expected, v);
    WriteStreamDouble(expected, 1);
    WriteStreamDouble(expected, 2);
    WriteStreamInt32(expected, 3);
    WriteStreamInt32(expected, 4);
    for (int32_t v : {514, 0, 24, 0})
        WriteStreamInt32(expected, v);
    EXPECT_EQ(Saved(s), expected.Data());

    TCrsSection sample;
    FillSample(sample);
    const QByteArray bytes = Saved(sample);
    TMemoryStream in(bytes);
    TCrsSection loaded;
    AddLine(loaded, 1, 1, {Pt(5, 5)}); // replaced by the load
    loaded.LoadFromStream(in);
    // Nothing may be left over: a reader that stopped early could still produce a matching
    // section.
    EXPECT_EQ(in.Remaining(), 0);
    EXPECT_EQ(Saved(loaded), bytes);
    EXPECT_EQ(loaded.Station(), 1250.25);
    EXPECT_EQ(loaded.Tag(), -3);
    ASSERT_EQ(loaded.Lines().Count(), 3);
    EXPECT_EQ(loaded.Lines().GetLine(0)->Tag(), 7);
    EXPECT_EQ(PointsOf(*loaded.Lines().GetLine(0)), PointsOf(*sample.Lines().GetLine(0)));
}

TEST(CrsSection, ShortOrDamagedStreamLeavesTheSectionAsItWas) {
    TCrsSection sample;
    FillSample(sample);
    const QByteArray bytes = Saved(sample);

    TCrsSection target;
    target.SetStation(7);
    AddLine(target, 99, 5, {Pt(1, 1), Pt(2, 2)});
    const QByteArray before = Saved(target);

    // The loop stops one byte short of the full size. A cut exactly between two lines fails as
    // well, since the line count has already promised more.
    for (int64_t size = 0; size < bytes.size(); ++size) {
        SCOPED_TRACE(size);
        TMemoryStream in(bytes.left(size));
        EXPECT_EQ(ErrorOf([&] { target.LoadFromStream(in); }), ReadError);
        // Stops at the first difference, because later lengths would be tried on a target already
        // altered.
        ASSERT_EQ(Saved(target), before);
    }

    // Writes a section header and one line header with the given values, then 64 zero bytes. That
    // is enough for one record of 24 or 32 bytes, so a wrong record size cannot pass for a lack of
    // data.
    auto damaged = [&](int32_t lineCount, int32_t recSize, int32_t pointCount) {
        TMemoryStream in;
        WriteStreamDouble(in, 1);
        WriteStreamInt32(in, 0);
        WriteStreamInt32(in, lineCount);
        WriteStreamInt32(in, 510);
        WriteStreamInt32(in, 0);
        WriteStreamInt32(in, recSize);
        WriteStreamInt32(in, pointCount);
        in.WriteBuffer(QByteArray(64, '\0').constData(), 64);
        // Writing leaves the position at the end, where a load would find no data.
        in.SetPosition(0);
        const std::string error = ErrorOf([&] { target.LoadFromStream(in); });
        EXPECT_EQ(Saved(target), before);
        return error;
    };
    EXPECT_EQ(damaged(-1, 24, 1), "Данные повреждены или имеют некорректный формат");
    EXPECT_EQ(damaged(0x7fffffff, 24, 1), ReadError);
    // 0x10000000 points of 24 bytes make 0x180000000 bytes, which does not fit in 32 bits, so the
    // size has to be worked out in a wider type to be seen as too large.
    EXPECT_EQ(damaged(1, 24, 0x10000000), ReadError);
    // 32 is more than the 24 bytes of a point record and is refused; smaller sizes are accepted,
    // as the next test shows.
    EXPECT_EQ(damaged(1, 32, 1), "Неподдерживаемая версия структуры записи загружаемого массива");
    // A failed load must not leave an update open; one left per error would add up here.
    EXPECT_EQ(target.UpdateCount(), 0);
}

TEST(CrsSection, ShorterStoredPointRecordsAreZeroExtended) {
    TMemoryStream in;
    WriteStreamDouble(in, 3);
    WriteStreamInt32(in, 0);
    WriteStreamInt32(in, 1);
    // Code 510, tag 2, record size 16 and 2 points. With 16 bytes a record holds X and Y alone, so
    // the four doubles become (1, 2) and (3, 4) with code and tag 0.
    for (int32_t v : {510, 2, 16, 2})
        WriteStreamInt32(in, v);
    for (double v : {1.0, 2.0, 3.0, 4.0})
        WriteStreamDouble(in, v);
    in.SetPosition(0);
    TCrsSection s;
    s.LoadFromStream(in);
    ASSERT_EQ(s.Lines().Count(), 1);
    EXPECT_EQ(PointsOf(*s.Lines().GetLine(0)), (std::vector<TSectionRec>{Pt(1, 2), Pt(3, 4)}));
}

TEST(CrsSection, TableLoadOpensALineAtTheFirstRowWhateverItsIndex) {
    TCrsArray arr;
    // A loader that used -1 as its mark for "no line open yet" would miss the first line here.
    AddRow(arr, 1, -1, 510, Pt(0, 0));
    AddRow(arr, 1, -1, 510, Pt(1, 0));
    AddRow(arr, 1, 0, 514, Pt(2, 0));
    TCrsSection s;
    EXPECT_EQ(s.LoadFromCrsArray(arr, 0), 3);
    ASSERT_EQ(s.Lines().Count(), 2);
    EXPECT_EQ(s.Lines().GetLine(0)->Points().RowCount(), 2);

    // The negative start is refused before anything is cleared, so the section still holds the
    // load above.
    EXPECT_EQ(ErrorOf([&] { s.LoadFromCrsArray(arr, -1); }), IndexError);
    EXPECT_EQ(s.Lines().Count(), 2);
    EXPECT_EQ(s.Station(), 1.0);
}

TEST(CrsSection, ClearKeepsTheTag) {
    TCrsSection s;
    FillSample(s);
    s.Clear();
    EXPECT_EQ(s.Lines().Count(), 0);
    EXPECT_EQ(s.Station(), 0.0);
    EXPECT_EQ(s.Tag(), -3);
}

TEST(CrsSection, LineLengthAndArea) {
    TCrsSection s;
    const TCrsLine* open = AddLine(s, 1, 0, {Pt(0, 0), Pt(3, 4), Pt(3, 10)});
    // The sides are 5, from (0, 0) to (3, 4), and 6, from (3, 4) to (3, 10).
    EXPECT_DOUBLE_EQ(open->GetLength(), 11.0);
    EXPECT_EQ(AddLine(s, 1, 0, {Pt(5, 5)})->GetLength(), 0.0);
    const TCrsLine* square = AddLine(s, 1, 0, {Pt(0, 0), Pt(2, 0), Pt(2, 2), Pt(0, 2), Pt(0, 0)});
    EXPECT_DOUBLE_EQ(square->GetLength(), 8.0); // no closing segment beyond the stored points
    EXPECT_DOUBLE_EQ(square->GetArea(), 4.0);
    // A 2 by 2 square less a 1 by 1 corner gives 3. The first point is not repeated at the end, so
    // the area closes the outline by itself, which the length does not.
    const TCrsLine* ell = AddLine(s, 1, 0, {Pt(0, 0), Pt(2, 0), Pt(2, 1), Pt(1, 1), Pt(1, 2), Pt(0, 2)});
    EXPECT_DOUBLE_EQ(ell->GetArea(), 3.0);
}

TEST(CrsSection, CopyToPosArrayReplacesALongerDestination) {
    TCrsPointArray points;
    points.AddPoint(Pt(1, 2, 5, 6));
    points.AddPoint(Pt(-3, 4));
    TPosArray dest;
    // Five positions go in first, so that leftovers would show as 5 or 7 rows.
    for (int i = 0; i < 5; ++i)
        dest.AddPos(CadPos(i, i));
    points.CopyToPosArray(dest);
    ASSERT_EQ(dest.RowCount(), 2);
    EXPECT_EQ(dest.GetPos(0), CadPos(1, 2));
    EXPECT_EQ(dest.GetPos(1), CadPos(-3, 4));
}

TEST(Section, AStreamOutOfKeyOrderLoadsSortedWithEveryPoint) {
    // X = 5, 1, 3, 3: the stream form keeps no order of its own (records inserted or edited in place
    // may be saved out of order). Loaded into the sorted profile, every point is kept in ascending X, the
    // two at X = 3 in stream order; a later add replaces the point of its own X, not the one stored at
    // its place in the stream.
    const std::vector<TSectionRec> stored = {Pt(5, 50, 1), Pt(1, 10, 2), Pt(3, 30, 3), Pt(3, 31, 4)};
    TMemoryStream stream;
    // The stream form is record size, record count and raw records, which lets the test store an
    // order that adding could not produce.
    WriteStreamInt32(stream, int32_t(sizeof(TSectionRec)));
    WriteStreamInt32(stream, int32_t(stored.size()));
    for (const TSectionRec& p : stored)
        stream.WriteBuffer(&p, sizeof p);
    stream.SetPosition(0);
    TSection section;
    section.LoadFromStream(stream);
    EXPECT_EQ(PointsOf(section),
              (std::vector<TSectionRec>{Pt(1, 10, 2), Pt(3, 30, 3), Pt(3, 31, 4), Pt(5, 50, 1)}));
    // X = 1 was stored second; the add has to find it at row 0, where the sort put it.
    AddPt(section, Pt(1, 11, 9));
    EXPECT_EQ(PointsOf(section),
              (std::vector<TSectionRec>{Pt(1, 11, 9), Pt(3, 30, 3), Pt(3, 31, 4), Pt(5, 50, 1)}));

    // A key that is not a number has no place: damaged data, and the profile is left empty.
    for (double bad : {std::nan(""), HUGE_VAL}) {
        // A good record stands before the bad one, so the empty result shows that points read
        // ahead of the fault are dropped too. Infinity is refused like NaN, although it could be
        // put in order.
        TMemoryStream damaged;
        WriteStreamInt32(damaged, int32_t(sizeof(TSectionRec)));
        WriteStreamInt32(damaged, 2);
        for (const TSectionRec& p : {Pt(1, 1), Pt(bad, 2)})
            damaged.WriteBuffer(&p, sizeof p);
        damaged.SetPosition(0);
        EXPECT_EQ(ErrorOf([&] { section.LoadFromStream(damaged); }),
                  "Данные повреждены или имеют некорректный формат");
        EXPECT_EQ(section.RowCount(), 0);
    }
}
