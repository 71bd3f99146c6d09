/*
 * Checks the binary form of a surface and of its grid index, both byte by byte against hand-built
 * streams and by loading what was saved. The layout runs from a 64-byte header through points,
 * edges, triangles, structure lines and extra lines to the index. Damage tests take a good stream,
 * overwrite four bytes at a computed offset and expect the load to throw. A change to any record
 * or header size therefore also shifts the offsets used here.
 */
#include "SurfaceTestSupport.h"
#include "orvicad/core/CadErrors.h"
#include "orvicad/surface/SfcIndex.h"
#include "qfc/Stream.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>

using namespace surftest;
using testsupport::ErrorOf;

namespace {

// Little-endian byte builder for the expected forms.
struct Bytes {
    QByteArray b;
    // Copies the value's memory as it lies, so the bytes are little-endian only on a little-endian
    // machine. Returning the object lets the calls be chained in file order.
    Bytes& i32(int32_t v) {
        b.append(reinterpret_cast<const char*>(&v), 4);
        return *this;
    }
    Bytes& f64(double v) {
        b.append(reinterpret_cast<const char*>(&v), 8);
        return *this;
    }
    Bytes& raw(const char* s, int n) {
        b.append(s, n);
        return *this;
    }
    Bytes& zeros(int n) {
        b.append(QByteArray(n, '\0'));
        return *this;
    }
};

QByteArray Save(TSurface& s) {
    TMemoryStream m;
    s.SaveToStream(m, 0);
    return m.Data();
}

void Load(TSurface& s, const QByteArray& bytes) {
    TMemoryStream m(bytes);
    s.LoadFromStream(m);
}

// A triangulated square with a centre point, a named structure line and an extra line.
std::unique_ptr<TSurface> SampleSurface() {
    auto s = std::make_unique<TSurface>();
    s->SetShowProgress(false);
    s->HeaderValue = 42;
    AddPoints(*s, {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {5, 4}});
    TMrkRec m = s->Markers().GetMarker(4);
    // The number field holds eight characters padded with spaces and has no terminating zero, so
    // exactly eight bytes are copied.
    std::memcpy(m.Number, "P5      ", 8);
    m.Z = 12.5;
    m.Code = 3;
    s->Markers().SetMarker(4, m);
    auto line = std::make_unique<TStructedLine>();
    line->SetCode(21);
    line->SetName(QStringLiteral("Бровка"));
    line->AddPoint(0);
    line->AddPoint(4);
    line->AddPoint(2);
    s->AddStructLine(std::move(line));
    auto extra = std::make_unique<TStructedLine>();
    extra->SetFlags(slWrapper);
    extra->AddPoint(0);
    s->ExtraLines().Add(std::move(extra));
    // Triangulating comes last, when points and lines are in place. It also leaves a valid index,
    // so the saved sample contains a filled grid as well as edges and triangles.
    EXPECT_EQ(s->Triangulate(0, 100), 0);
    return s;
}

} // namespace

TEST(SfcFile, GoldenBytesOfASurfaceWithoutGrid) {
    TSurface s;
    s.HeaderValue = 7;
    s.AllowDuplicates = true;
    TMrkRec m = Point(1.5, -2, 3);
    std::memcpy(m.Number, "A1      ", 8);
    m.Code = 4;
    m.Flags = 2;
    m.Tag = 5;
    m.Security = 6;
    s.AddMarker(m);
    s.AddMarker(Point(4, 0));
    s.AddRib(0, 1, false);
    auto line = std::make_unique<TStructedLine>();
    line->SetName(QStringLiteral("Ab"));
    line->SetCode(9);
    line->AddPoint(1);
    line->AddPoint(0);
    s.AddStructLine(std::move(line));

    Bytes e;
    // Header: 4 bytes of magic, version 6, the header value, the cell size as a double and 44 zero
    // bytes, 64 bytes in all.
    e.raw("SFCF", 4).i32(6).i32(7).f64(150).zeros(44);
    // Each array starts with its record size and its count. The second point shows the defaults,
    // with a number of eight spaces.
    e.i32(48).i32(2).raw("A1      ", 8).f64(1.5).f64(-2).f64(3).i32(4).i32(2).i32(5).i32(6);
    e.raw("        ", 8).f64(4).f64(0).f64(0).i32(0).i32(0).i32(0).i32(0);
    e.i32(16).i32(1).i32(0).i32(1).i32(253).i32(0);
    e.i32(24).i32(0);
    // One structure line: code 9, the name as a length and its bytes, then its rows as size 4,
    // count 2 and the points 1 and 0 in the order they were added.
    e.i32(1).i32(9).i32(0).i32(0).i32(0).i32(2).raw("Ab", 2).i32(0).i32(4).i32(2).i32(1).i32(0);
    e.i32(0);
    // Without a grid the index is still written: its version, a zero cell size and frame, zero
    // columns and rows, and four empty cell tables at the end.
    e.i32(1).f64(0).f64(0).f64(0).f64(0).f64(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(0).i32(
        0);
    EXPECT_EQ(Save(s), e.b);
}

TEST(SfcFile, GoldenBytesOfAGridIndex) {
    TSurface s;
    s.SetShowProgress(false);
    s.Index().CreateGrid(5, 0, 0, 10, 10);
    s.AddMarker(Point(7, 2));
    s.Index().AddMarker(0);
    TMemoryStream m;
    s.Index().SaveToStream(m);
    Bytes e;
    // The frame is widened by 0.001 on each side, so a width of 10.002 with cells of 5 needs three
    // columns, not two.
    e.i32(1).f64(5).f64(-0.001).f64(-0.001).f64(10.001).f64(10.001).i32(3).i32(3).i32(0).i32(0).i32(1);
    // Nine cells follow, row by row. An empty cell is a single 0; a filled one is 1, the row size
    // 4, a count and the point numbers. Point (7, 2) falls in column 1 of row 0, which is cell 1.
    e.i32(9).i32(0).i32(1).i32(4).i32(1).i32(0);
    for (int k = 0; k < 7; ++k)
        e.i32(0);
    for (int kind = 0; kind < 3; ++kind) {
        e.i32(9);
        for (int k = 0; k < 9; ++k)
            e.i32(0);
    }
    EXPECT_EQ(m.Data(), e.b);

    TSurface t;
    // The index stream carries point numbers but no coordinates, so the receiving surface needs
    // its point beforehand.
    t.AddMarker(Point(7, 2));
    TMemoryStream in(m.Data());
    t.Index().LoadFromStream(in);
    EXPECT_EQ(t.Index().Cols(), 3);
    EXPECT_EQ(t.Index().MarkerCell(1), TSfcCell{0});
    EXPECT_EQ(t.Index().Frame(), s.Index().Frame());
    EXPECT_FALSE(t.Index().Valid());
}

TEST(SfcFile, SaveLoadSaveIsByteIdentical) {
    auto s = SampleSurface();
    const QByteArray first = Save(*s);
    TSurface t;
    Load(t, first);
    EXPECT_EQ(Save(t), first);
    EXPECT_EQ(t.HeaderValue, 42);
    EXPECT_EQ(t.TriangleCount(), s->TriangleCount());
    EXPECT_TRUE(t.Index().Valid());
    EXPECT_EQ(t.Index().Cols(), s->Index().Cols());
    EXPECT_EQ(t.StructLines().GetLine(0)->Name(), QStringLiteral("Бровка"));
    // The owner pointer cannot come from the file; loading has to set it to the surface being
    // filled.
    EXPECT_EQ(t.StructLines().GetLine(0)->Surface, &t);
    EXPECT_TRUE(t.ExtraLines().GetLine(0)->IsWrapper());
    EXPECT_EQ(t.Markers().GetMarker(4).Z, 12.5);
}

TEST(SfcFile, HeaderErrors) {
    const QByteArray good = Save(*SampleSurface());
    struct Case {
        const char* name;
        int offset;
        int32_t value;
        const char* message;
    };
    const Case cases[] = {
        {"wrong magic", 0, 0x46434654, "Неверный заголовок файла поверхности"},
        {"version 7", 4, 7, "Неподдерживаемая версия файла поверхности"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bad = good;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        TSurface t;
        EXPECT_EQ(ErrorOf([&] { Load(t, bad); }), c.message);
    }
    // Flags bit 0 accepts a later version.
    QByteArray later = good;
    const int32_t seven = 7;
    std::memcpy(later.data() + 4, &seven, 4);
    TSurface t;
    TMemoryStream m(later);
    t.LoadSfc(m, 1);
    EXPECT_EQ(t.TriangleCount(), 4);
}

TEST(SfcFile, StoredCellSizeOfZeroLoadsAs150) {
    auto s = SampleSurface();
    QByteArray bytes = Save(*s);
    const double zero = 0;
    // Offset 12 is the cell size, behind the magic, the version and the header value. The last
    // check shows that the sample's own size is not 150, so the 150 comes from the load.
    std::memcpy(bytes.data() + 12, &zero, 8);
    TSurface t;
    Load(t, bytes);
    EXPECT_EQ(t.CellSize(), 150.0);
    EXPECT_NE(s->CellSize(), 150.0);
}

TEST(SfcFile, DamagedFileLeavesTheSurfaceAsItWas) {
    const QByteArray good = Save(*SampleSurface());
    TSurface target;
    target.SetShowProgress(false);
    AddPoints(target, {{1, 1}, {2, 5}, {7, 3}});
    ASSERT_EQ(target.Triangulate(0, 100), 0);
    const QByteArray before = Save(target);

    // Point count of 0x10000000, an edge naming point 99, a truncated index, a line naming point 99.
    const int pointCount = 64 + 4;
    const int edges = 64 + 8 + 5 * 48;
    const int firstEdgeB = edges + 8 + 4;
    QByteArray hugeCount = good, badEdge = good, truncated = good.left(good.size() - 10);
    const int32_t huge = 0x10000000, ninetyNine = 99;
    std::memcpy(hugeCount.data() + pointCount, &huge, 4);
    std::memcpy(badEdge.data() + firstEdgeB, &ninetyNine, 4);
    for (const QByteArray* bad : {&hugeCount, &badEdge, &truncated}) {
        EXPECT_NE(ErrorOf([&] { Load(target, *bad); }), "<no exception>");
        // The same target takes every damaged stream in turn, so a failed load must leave contents
        // and index untouched, even when the damage sits in the index at the very end.
        EXPECT_EQ(Save(target), before);
        EXPECT_TRUE(target.Index().Valid());
    }
}

TEST(SfcFile, IndexStreamsWithImpossibleCountsAreRefused) {
    auto s = SampleSurface();
    TMemoryStream m;
    s->Index().SaveToStream(m);
    const QByteArray good = m.Data();
    // Columns follow the version, the cell size and four frame doubles, at 4 + 8 + 32 = 44. The
    // first cell table's count comes five integers later, at 64, and has to equal columns times
    // rows.
    const int cols = 4 + 8 + 32, rows = cols + 4, firstCount = cols + 20;
    struct Case {
        const char* name;
        int offset;
        int32_t value;
    };
    const Case cases[] = {
        {"cell count differs from columns x rows", firstCount, s->Index().CellCount() - 1},
        {"negative columns", cols, -1},
        {"huge rows", rows, 0x7fffffff},
        {"negative cell count", firstCount, -5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bad = good;
        std::memcpy(bad.data() + c.offset, &c.value, 4);
        TMemoryStream in(bad);
        EXPECT_EQ(ErrorOf([&] { s->Index().LoadFromStream(in); }),
                  "Данные повреждены или имеют некорректный формат");
        // Unlike a failed surface load, a failed index load does not keep the former grid: it
        // leaves none.
        EXPECT_FALSE(s->Index().GridCreated());
    }
    QByteArray later = good;
    const int32_t two = 2;
    std::memcpy(later.data(), &two, 4);
    TMemoryStream in(later);
    EXPECT_EQ(ErrorOf([&] { s->Index().LoadFromStream(in); }), "Неподдерживаемая версия индекса поверхности");
}

TEST(SfcFile, FileSaveReplacesTheTargetOnlyWhenComplete) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("surface.sfc"));
    auto s = SampleSurface();
    s->SaveToFile(path);
    TSurface t;
    t.LoadFromFile(path);
    EXPECT_EQ(Save(t), Save(*s));
    // A folder in the target's place cannot be replaced: the save fails and the folder stays.
    const QString blocked = dir.filePath(QStringLiteral("blocked.sfc"));
    ASSERT_TRUE(QDir().mkdir(blocked));
    EXPECT_NE(ErrorOf([&] { s->SaveToFile(blocked); }), "<no exception>");
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // Only the first file may be listed, so the failed save must not leave a temporary file
    // behind. The blocking folder is not counted, as QDir::Files lists files alone.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("surface.sfc")});
}
