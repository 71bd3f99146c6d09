// The linear-time paths give what the step-by-step operations give: a bulk add against Add record by
// record, removals in any order against the list order, handle lookups after handle changes, the
// one-pass duplicate-vertex removal against deleting one vertex at a time, and a vertex edit's extents
// against the whole walk.
#include "orvicad/core/Array.h"
#include "orvicad/drawing/Drawings.h"
#include "orvicad/drawing/DwgMaker.h"
#include "orvicad/drawing/DwgPolyLine.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <vector>

namespace {

// Sixteen bytes: 8 for Key, 4 each for Tag and Pad. Bytes takes raw memory, so the tail is a real
// field that the records here set to 0, not padding of unknown content.
struct TRec {
    double Key;
    int32_t Tag;
    int32_t Pad;
};

// Joins the rows in order into one byte string, so a single comparison covers order, keys and
// tags. It also lets a NaN key match itself, which comparing doubles would not.
QByteArray Bytes(const TArray& a) {
    QByteArray out;
    for (int32_t i = 0; i < a.RowCount(); ++i) {
        TRec r{};
        a.GetRecord(i, &r);
        out.append(reinterpret_cast<const char*>(&r), sizeof r);
    }
    return out;
}

TEST(ArrayBulkAdd, GivesWhatAddGivesRecordByRecord) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<double> present;
        std::vector<double> added;
    };
    const std::vector<Case> cases = {
        {"apart, unordered", {}, {5, 1, 3, 2, 4, -1}},
        {"apart, between present", {0.5, 2.5, 10}, {5, 1, 3, 2, 4, 11, -3}},
        {"replacing within the tolerance", {}, {1, 1.0004, 2, 1.0008, 0.9999}},
        {"a chain of near keys", {}, {0, 0.0008, 0.0016, 0.0024}},
        {"near a present key", {1, 2}, {3, 2.0005, 0}},
        {"equal keys", {}, {2, 2, 2}},
        {"not a number", {}, {1, nan, 0}},
        {"empty", {1}, {}},
    };
    for (const Case& c : cases) {
        for (bool sorted : {true, false}) {
            TArray bulk(int32_t(sizeof(TRec)), nullptr);
            TArray single(int32_t(sizeof(TRec)), nullptr);
            for (TArray* a : {&bulk, &single}) {
                a->SetSorted(sorted);
                for (double k : c.present) {
                    // Tag -1 marks the rows that were there before; added rows carry their
                    // position 0, 1, 2... With three keys of 2, the tag tells which of them
                    // stayed.
                    TRec r{k, -1, 0};
                    a->Add(&r);
                }
            }
            std::vector<TRec> recs;
            for (size_t i = 0; i < c.added.size(); ++i)
                recs.push_back(TRec{c.added[i], int32_t(i), 0});
            // A case may throw, but then both ways have to, and the rows left behind must match
            // too. Separate try blocks let the second way run even when the first fails.
            bool bulkFailed = false, singleFailed = false;
            try {
                bulk.AddRecords(recs.data(), int32_t(recs.size()));
            } catch (...) {
                bulkFailed = true;
            }
            try {
                for (const TRec& r : recs)
                    single.Add(&r);
            } catch (...) {
                singleFailed = true;
            }
            EXPECT_EQ(bulkFailed, singleFailed) << c.name;
            EXPECT_EQ(Bytes(bulk), Bytes(single)) << c.name << (sorted ? " sorted" : " unsorted");
        }
    }
}

TEST(ArrayBulkAdd, RandomKeysMatchAddAndStaySorted) {
    std::mt19937 random(3);
    for (int round = 0; round < 20; ++round) {
        // Coarse keys so that some rounds have near keys and take the record-by-record path.
        std::uniform_int_distribution<int> pick(0, round % 2 ? 100000 : 300);
        TArray bulk(int32_t(sizeof(TRec)), nullptr), single(int32_t(sizeof(TRec)), nullptr);
        bulk.SetSorted(true);
        single.SetSorted(true);
        for (int i = 0; i < 50; ++i) {
            TRec r{pick(random) * 0.01, -i, 0};
            bulk.Add(&r);
            single.Add(&r);
        }
        std::vector<TRec> recs;
        // The 0.005 shift puts added keys midway between the 0.01 steps of the present ones, so an
        // added key can repeat another added key but not a present one.
        for (int i = 0; i < 200; ++i)
            recs.push_back(TRec{pick(random) * 0.01 + 0.005, i, 0});
        bulk.AddRecords(recs.data(), int32_t(recs.size()));
        for (const TRec& r : recs)
            single.Add(&r);
        EXPECT_EQ(Bytes(bulk), Bytes(single)) << round;
        EXPECT_TRUE(bulk.IsStrictlyAscending());
    }
}

TEST(ArrayBulkAdd, AppendsGrowByStepsAndTheRowCountStaysExact) {
    TArray a(8, nullptr);
    std::vector<int32_t> capacities;
    for (int i = 0; i < 10; ++i) {
        a.AddEmpty();
        capacities.push_back(a.Capacity());
    }
    // A full array grows by four rows: the fifth add takes the capacity from 4 to 8, the ninth to
    // 12. SetRowCount asks for 30 and gets 30, not the next multiple of four, 32.
    EXPECT_EQ(capacities, (std::vector<int32_t>{4, 4, 4, 4, 8, 8, 8, 8, 12, 12}));
    a.SetRowCount(30);
    EXPECT_EQ(a.Capacity(), 30);
}

// Line i runs from (i, 0) to (i + 1, 1). The handle lookup test counts on list index i holding
// handle i + 1, so nothing else may be added ahead of the lines.
std::unique_ptr<TDrawing> LinesDrawing(int count) {
    auto drawing = std::make_unique<TDrawing>();
    drawing->Clear();
    TDwgMaker maker(drawing.get());
    for (int i = 0; i < count; ++i)
        maker.Line(i, 0, i + 1, 1);
    return drawing;
}

TEST(EntityCollectionPaths, RemovalsInAnyOrderKeepTheListOrder) {
    auto drawing = LinesDrawing(200);
    TEntityCollection& list = drawing->ModelSpace()->Entities();
    std::vector<TEntity*> expected;
    for (int i = 0; i < list.Count(); ++i)
        expected.push_back(list.GetEntity(i));
    std::mt19937 random(9);
    for (int step = 0; step < 150; ++step) {
        // The bounds are inclusive, hence the - 1. With 200 lines and 150 removals expected never
        // runs empty, which would make the unsigned size wrap round.
        const size_t k = std::uniform_int_distribution<size_t>(0, expected.size() - 1)(random);
        TEntity* gone = expected[k];
        expected.erase(expected.begin() + std::ptrdiff_t(k));
        drawing->ModelSpace()->RemoveEntity(gone);
        ASSERT_EQ(list.Count(), int32_t(expected.size()));
        // A full read on steps 0, 7, 14... lets seven removals gather between reads, so a list
        // that defers its bookkeeping is tested with several outstanding.
        if (step % 7 == 0) {
            // Reads between removals see the list as it stands.
            for (size_t i = 0; i < expected.size(); ++i) {
                ASSERT_EQ(list.GetEntity(int32_t(i)), expected[i]);
                ASSERT_EQ(list.IndexOf(expected[i]), int32_t(i));
            }
        }
    }
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list.GetEntity(int32_t(i)), expected[i]);
    // A new entity goes at the end.
    TDwgMaker(drawing.get()).Line(0, 0, 1, 1);
    EXPECT_EQ(list.Count(), int32_t(expected.size()) + 1);
    EXPECT_EQ(list.IndexOf(list.GetEntity(list.Count() - 1)), list.Count() - 1);
}

TEST(EntityCollectionPaths, HandleLookupFollowsRemovalsAndHandleChanges) {
    auto drawing = LinesDrawing(10);
    TEntityCollection& list = drawing->ModelSpace()->Entities();
    TEntity* third = list.GetEntity(2);
    TEntity* fifth = list.GetEntity(4);
    // Looking up before the changes gives any index the list keeps a chance to be filled, so that
    // a stale one would show in the later lookups.
    ASSERT_EQ(list.FindByHandle(3), third);
    ASSERT_EQ(list.FindByHandle(5), fifth);
    EXPECT_EQ(list.FindByHandle(42), nullptr);

    drawing->ModelSpace()->RemoveEntity(third);
    EXPECT_EQ(list.FindByHandle(3), nullptr);
    // The handle is changed on the entity, not through the list, yet the list must stop finding 5
    // and start finding 77.
    fifth->SetHandle(77);
    EXPECT_EQ(list.FindByHandle(5), nullptr);
    EXPECT_EQ(list.FindByHandle(77), fifth);

    // With a handle twice the first in list order is found, also after it leaves.
    TEntity* first = list.GetEntity(0);
    TEntity* last = list.GetEntity(list.Count() - 1);
    last->SetHandle(first->Handle());
    EXPECT_EQ(list.FindByHandle(first->Handle()), first);
    // Read while first is still in the list, so nothing touches the entity after its removal.
    const int32_t shared = first->Handle();
    drawing->ModelSpace()->RemoveEntity(first);
    EXPECT_EQ(list.FindByHandle(shared), last);
    TDwgMaker(drawing.get()).Line(0, 0, 1, 1);
    TEntity* added = list.GetEntity(list.Count() - 1);
    EXPECT_EQ(list.FindByHandle(added->Handle()), added);
}

// Deleting one vertex at a time, as the array's Delete would.
std::vector<TDwgVertex> RemoveOneByOne(std::vector<TDwgVertex> v, bool closed) {
    auto same = [](const TDwgVertex& a, const TDwgVertex& b) {
        return std::fabs(a.X - b.X) < 0.001 && std::fabs(a.Y - b.Y) < 0.001;
    };
    int i = 0;
    // Erasing at i drops the earlier of two equal neighbours, so the later one survives with its
    // bulge; i then stays, to compare the survivor with its next neighbour. The signed count keeps
    // an empty list out of the loop.
    while (i < int(v.size()) - 1) {
        if (same(v[size_t(i)], v[size_t(i) + 1]))
            v.erase(v.begin() + i);
        else
            ++i;
        // Runs on every pass, not once at the end, and leaves i alone, which affects the pairs
        // compared. Closed A, B, C, A loses its first vertex when i is already 1, so the next pass
        // compares C with A. The size check keeps a single vertex from matching itself.
        if (closed && v.size() >= 2 && same(v.front(), v.back()))
            v.erase(v.begin());
    }
    return v;
}

TEST(PolylinePaths, DuplicateRemovalMatchesDeletingOneAtATime) {
    std::mt19937 random(21);
    for (int round = 0; round < 400; ++round) {
        const bool closed = round % 2 == 0;
        const int n = 1 + int(random() % 14);
        std::vector<TDwgVertex> vertices;
        for (int i = 0; i < n; ++i) {
            TDwgVertex v;
            // Few distinct places, so that runs, wrap-arounds and whole-line repeats occur.
            v.X = double(random() % 3);
            v.Y = double(random() % 2) + (random() % 4 == 0 ? 0.0004 : 0);
            // Places repeat, so the bulge, different for each vertex, is what shows which of two
            // duplicates survived.
            v.Bulge = i * 0.01;
            vertices.push_back(v);
        }
        TDwgPolyLine line;
        for (const TDwgVertex& v : vertices)
            line.Vertices().AddVertex(v);
        line.SetFlag(TDwgPolyLine::plClosed, closed);
        const std::vector<TDwgVertex> expected = RemoveOneByOne(vertices, closed);
        EXPECT_EQ(line.RemoveDuplicateVertices(), expected.size() != vertices.size()) << round;
        ASSERT_EQ(line.VertexCount(), int32_t(expected.size())) << round;
        for (int32_t i = 0; i < line.VertexCount(); ++i) {
            const TDwgVertex v = line.GetVertex(i);
            EXPECT_EQ(std::memcmp(&v, &expected[size_t(i)], sizeof v), 0) << round << " vertex " << i;
        }
    }
}

// Compares without a tolerance: both ways must arrive at equal doubles.
bool SameFrame(const TCadFrame& a, const TCadFrame& b) {
    return a.Left == b.Left && a.Bottom == b.Bottom && a.Right == b.Right && a.Top == b.Top;
}

TEST(PolylinePaths, VertexEditExtentsMatchTheWholeWalk) {
    std::mt19937 random(5);
    for (bool closed : {false, true}) {
        TDwgPolyLine line;
        for (int i = 0; i < 40; ++i) {
            TDwgVertex v;
            v.X = i;
            v.Y = (i % 2) * 4.0;
            v.Bulge = i % 3 == 0 ? 0.5 : 0;
            line.Vertices().AddVertex(v);
        }
        line.SetFlag(TDwgPolyLine::plClosed, closed);
        line.UpdateExtents();
        for (int step = 0; step < 300; ++step) {
            const int32_t index = int32_t(random() % 40);
            TDwgVertex v = line.GetVertex(index);
            // Mostly small moves inside, sometimes far out or back, bulges changed too.
            const int kind = int(random() % 6);
            // Moves add up from step to step: one kind in six goes 30 up, one 30 down, the rest
            // between -0.50 and 0.49. A vertex that sets the top or bottom can move back in, and
            // the extents then have to shrink.
            v.Y += kind == 0 ? 30.0 : (kind == 1 ? -30.0 : (double(random() % 100) - 50) / 100);
            v.Bulge = kind == 2 ? -0.8 : v.Bulge;
            line.SetVertex(index, v);
            // A fresh polyline filled from line stands for the whole walk, to compare with the
            // extents that the edits left in line.
            TDwgPolyLine copy;
            copy.Assign(&line);
            ASSERT_TRUE(SameFrame(line.Extents(), copy.Extents())) << "step " << step << " closed " << closed;
        }
    }
}

} // namespace
