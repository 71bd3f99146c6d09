/*
 * Checks the clean-up, closing and frame of the point array, the record layout of the typed
 * arrays, and the copying done by the container of point arrays. Fill loads an array point by
 * point and Points reads one back in row order, so whole results can be compared at once.
 * Out-of-range rows and a null source are checked through the errors they raise.
 */
#include "orvicad/core/PosArray.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <vector>

using testsupport::ErrorOf;

namespace {

TPosArray* Fill(TPosArray& a, std::initializer_list<TCadPos> points) {
    for (const TCadPos& p : points)
        a.AddPos(p);
    return &a;
}

std::vector<TCadPos> Points(const TPosArray& a) {
    std::vector<TCadPos> out;
    for (int i = 0; i < a.RowCount(); ++i)
        out.push_back(a.GetPos(i));
    return out;
}

} // namespace

TEST(PosArray, RemoveCollinearUsesTheToleranceStrictly) {
    struct Case {
        std::vector<TCadPos> in;
        double eps;
        std::vector<TCadPos> out;
    };
    const std::vector<Case> cases = {
        {{{0, 0}, {1, 0.0005}, {2, 0}}, 0.001, {{0, 0}, {2, 0}}},
        {{{0, 0}, {1, 0.002}, {2, 0}}, 0.001, {{0, 0}, {1, 0.002}, {2, 0}}},
        {{{0, 0}, {1, 0.002}, {2, 0}}, 0.01, {{0, 0}, {2, 0}}},
        // a run of near-equal points keeps its last one, then the straight run goes
        {{{0, 0}, {1, 1}, {1.0004, 1.0004}, {2, 2}, {3, 0}}, 0.001, {{0, 0}, {2, 2}, {3, 0}}},
        // a spike whose neighbours coincide stays
        {{{0, 0}, {5, 5}, {0.0005, 0}}, 0.001, {{0, 0}, {5, 5}, {0.0005, 0}}},
        {{{0, 0}, {0, 0}}, 0.001, {{0, 0}, {0, 0}}}, // fewer than 3 points: untouched
    };
    for (const Case& c : cases) {
        TPosArray a;
        for (const TCadPos& p : c.in)
            a.AddPos(p);
        // The 0.001 cases go through the call that takes no tolerance, so they pin down its
        // default; the 0.01 case passes its own.
        if (c.eps == 0.001)
            a.RemoveCollinear();
        else
            a.RemoveCollinearEps(c.eps);
        EXPECT_EQ(Points(a), c.out) << "case with " << c.in.size() << " points, eps " << c.eps;
    }
}

TEST(PosArray, ClosingAndFrame) {
    TPosArray a;
    EXPECT_EQ(a.GetFrame(), (TCadFrame{}));
    Fill(a, {{0, 0}, {1, 0}, {0, 0}});
    // Equal ends are not enough with three points: closing appends a fourth, closing again adds
    // nothing, and opening takes one off.
    EXPECT_FALSE(a.IsClosed());
    a.SetClosed(true);
    EXPECT_EQ(a.RowCount(), 4);
    EXPECT_TRUE(a.IsClosed());
    a.SetClosed(true);
    EXPECT_EQ(a.RowCount(), 4);
    a.SetClosed(false);
    EXPECT_EQ(a.RowCount(), 3);

    TPosArray b;
    Fill(b, {{1, 2}, {-3, 5}, {4, -1}, {1.0009, 2.0009}});
    // The last point is 0.0009 off the first on both axes and still closes the line. In the frame
    // below, -3 and -1 are the lowest x and y, 4 and 5 the highest.
    EXPECT_TRUE(b.IsClosed());
    EXPECT_EQ(b.GetFrame(), (TCadFrame{-3, -1, 4, 5}));
    b.SetPos(1, CadPos(0, 0));
    EXPECT_EQ(b.GetPos(1), CadPos(0, 0));
    EXPECT_EQ(ErrorOf([&] { b.GetPos(4); }), "Индекс вне диапазона");
}

TEST(ArrayKinds, RecordSizesKeysAndFields) {
    TIntegerArray ints;
    TDoubleArray doubles;
    TInt64Array int64s;
    TSortArray pairs;
    TArcList arcs;
    TLineList lines;
    TPointList points;
    EXPECT_EQ(ints.RecSize(), 4);
    EXPECT_EQ(doubles.RecSize(), 8);
    EXPECT_EQ(int64s.RecSize(), 8);
    EXPECT_EQ(pairs.RecSize(), 12);
    EXPECT_EQ(arcs.RecSize(), 48);
    EXPECT_EQ(lines.RecSize(), 48);
    EXPECT_EQ(points.RecSize(), 24);
    EXPECT_EQ(arcs.FieldCount(), 6);
    EXPECT_EQ(lines.GetFieldWidth(5), 12);
    EXPECT_EQ(points.FieldCount(), 0);
    EXPECT_EQ(arcs.Owner(), nullptr);

    arcs.AddArc({1, 2, 3, 4, -3.14159, 3.14159});
    // The field comes before the row: field 5 of row 0 is the sixth value, 3.14159, shown with
    // four decimals.
    EXPECT_EQ(arcs.GetFieldText(5, 0), "3.1416");
    EXPECT_EQ(arcs.GetArc(0).Radius, 4);
    lines.AddLine({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(lines.GetLine(0).Y2, 5);
    points.AddPoint({7, 8, 9});
    EXPECT_EQ(points.GetPoint(0), (TVec3{7, 8, 9}));

    const TSortArrayRec r{2.5, 42};
    pairs.Add(&r);
    EXPECT_EQ(pairs.GetItem(0).Value, 42);
    EXPECT_EQ(pairs.GetItem(0).Key, 2.5);

    for (int v : {5, -1, 3})
        ints.AddValue(v);
    // The values went in as 5, -1, 3; sorted they are -1, 3, 5, so 3 is found at row 1. Writing 4
    // there keeps the order.
    ints.SetSorted(true);
    int32_t index = -1;
    EXPECT_TRUE(ints.Find(3, index));
    EXPECT_EQ(index, 1);
    ints.SetValue(1, 4);
    EXPECT_EQ(ints.GetValue(1), 4);
    doubles.AddValue(1.25);
    doubles.SetValue(0, 2.5);
    EXPECT_EQ(doubles.GetValue(0), 2.5);
}

TEST(QocPosArrayContainer, OwnsAndCopiesItsArrays) {
    TQocPosArrayContainer source;
    Fill(*source.Add(), {{1, 1}, {2, 2}});
    Fill(*source.Add(), {{3, 3}});
    EXPECT_EQ(source.Items(0)->Owner(), nullptr);
    EXPECT_THROW(source.Items(2), EListError);

    TQocPosArrayContainer copy;
    // copy starts with one array, so a count of 2 after Assign shows that the old content is
    // replaced, not added to.
    copy.Add();
    copy.Assign(&source);
    ASSERT_EQ(copy.Count(), 2);
    EXPECT_NE(copy.Items(0), source.Items(0));
    EXPECT_EQ(Points(*copy.Items(0)), Points(*source.Items(0)));
    EXPECT_EQ(copy.Items(1)->GetPos(0), CadPos(3, 3));
    EXPECT_THROW(copy.Assign(nullptr), EAssertionFailed);
    copy.Clear();
    EXPECT_EQ(copy.Count(), 0);
}
