// The records a triangulation of several thousand points writes, held against fixed fingerprints
// (counts and hashes of every edge and triangle record in order and of the grid index's cells of every kind):
// random points, lattice ties, near-duplicates, excluded points and structure lines, at an unlimited and a
// short reach. The work memory and the order of the work may change for speed; the records must not.
#include "SurfaceTestSupport.h"
#include "orvicad/surface/SfcIndex.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <random>

using namespace surftest;

namespace {

constexpr double Unlimited = 1.7e308;

// Doubles in [0, 1) straight from the engine's bits (the standard fixes mt19937_64's output, not the
// distributions').
struct TUnit {
    explicit TUnit(uint64_t seed) : Gen(seed) {}
    double operator()() { return double(Gen() >> 11) * 0x1.0p-53; }
    uint64_t Below(uint64_t n) { return Gen() % n; }
    std::mt19937_64 Gen;
};

struct TInput {
    std::vector<TCadPos> Points;
    std::vector<int32_t> Excluded;
    std::vector<std::vector<int32_t>> Lines;
};

TInput Uniform(int n, uint64_t seed) {
    TUnit u(seed);
    const double side = std::sqrt(double(n));
    TInput in;
    for (int i = 0; i < n; ++i) {
        const double x = side * u();
        in.Points.push_back(TCadPos{x, side * u()});
    }
    return in;
}

// Count cells of a Side x Side integer lattice, in shuffled order.
TInput Lattice(int side, int count, uint64_t seed) {
    TUnit u(seed);
    std::vector<int32_t> cells(size_t(side) * size_t(side));
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = int32_t(i);
    for (size_t i = cells.size() - 1; i > 0; --i)
        std::swap(cells[i], cells[size_t(u.Below(i + 1))]);
    TInput in;
    for (int i = 0; i < count; ++i)
        in.Points.push_back(TCadPos{double(cells[size_t(i)] % side), double(cells[size_t(i)] / side)});
    return in;
}

// Random points, then copies of some of them moved by less than the merge distance and by a little
// more, and every 97th point excluded.
TInput NearDuplicates(int n, uint64_t seed) {
    TInput in = Uniform(n, seed);
    TUnit u(seed + 1);
    for (int i = 0; i < n / 10; ++i) {
        const TCadPos p = in.Points[size_t(u.Below(uint64_t(n)))];
        const double d = i % 2 == 0 ? 0.008 * u() : 0.01 + 0.01 * u(), a = 6.283185307179586 * u();
        in.Points.push_back(TCadPos{p.X + d * std::cos(a), p.Y + d * std::sin(a)});
    }
    for (int i = 0; i < int(in.Points.size()); i += 97)
        in.Excluded.push_back(i);
    return in;
}

// Random points with structure lines along rows of points sorted by X within narrow bands (so that
// the lines do not cross each other).
TInput WithLines(int n, uint64_t seed) {
    TInput in = Uniform(n, seed);
    const double side = std::sqrt(double(n));
    for (int band = 0; band < 12; ++band) {
        const double y0 = side * (band + 0.5) / 12;
        std::vector<std::pair<double, int32_t>> row;
        for (int32_t i = 0; i < n; ++i)
            if (std::fabs(in.Points[size_t(i)].Y - y0) < 0.05)
                row.emplace_back(in.Points[size_t(i)].X, i);
        std::sort(row.begin(), row.end());
        std::vector<int32_t> line;
        for (const auto& [x, i] : row)
            line.push_back(i);
        if (line.size() >= 2)
            in.Lines.push_back(line);
    }
    return in;
}

struct TPrint {
    int32_t Result, Ribs, Triangles;
    uint64_t Hash, Index; // the records; the grid index's edge and triangle cells
    bool operator==(const TPrint&) const = default;
};

std::ostream& operator<<(std::ostream& os, const TPrint& p) {
    return os << "{" << p.Result << ", " << p.Ribs << ", " << p.Triangles << ", 0x" << std::hex << p.Hash
              << "ull, 0x" << p.Index << std::dec << "ull}";
}

TPrint Fingerprint(const TInput& in, double reach) {
    TSurface s;
    s.SetShowProgress(false);
    s.AllowDuplicates = true;
    AddPoints(s, in.Points);
    for (int32_t i : in.Excluded)
        s.Markers().SetFlags(i, mfExcluded, true);
    for (const auto& line : in.Lines)
        AddLine(s, line);
    TPrint p{s.Triangulate(0, reach), s.RibCount(), s.TriangleCount(), 14695981039346656037ull,
             14695981039346656037ull};
    auto into = [](uint64_t& hash, int32_t v) {
        for (int k = 0; k < 4; ++k) {
            hash ^= uint8_t(uint32_t(v) >> (8 * k));
            hash *= 1099511628211ull;
        }
    };
    auto mix = [&](int32_t v) { into(p.Hash, v); };
    for (int32_t i = 0; i < s.RibCount(); ++i) {
        const TRibRec r = s.Ribs().GetRib(i);
        mix(r.A), mix(r.B), mix(r.Code), mix(r.Count);
    }
    for (int32_t i = 0; i < s.TriangleCount(); ++i) {
        const TCntRec t = s.Triangles().GetTriangle(i);
        mix(t.A), mix(t.B), mix(t.C), mix(t.Code);
    }
    const TSfcIndex& index = s.Index();
    into(p.Index, index.CellCount());
    into(p.Index, index.BorderCount());
    for (int32_t c = 0; c < index.CellCount(); ++c) {
        into(p.Index, int32_t(index.RibCell(c).size()));
        for (int32_t v : index.RibCell(c))
            into(p.Index, v);
        into(p.Index, int32_t(index.TriangleCell(c).size()));
        for (int32_t v : index.TriangleCell(c))
            into(p.Index, v);
        into(p.Index, int32_t(index.MarkerCell(c).size()));
        for (int32_t v : index.MarkerCell(c))
            into(p.Index, v);
        into(p.Index, int32_t(index.BorderCell(c).size()));
        for (int32_t v : index.BorderCell(c))
            into(p.Index, v);
    }
    return p;
}

} // namespace

TEST(TriangulationRecords, LargeSetsKeepTheirRecords) {
    struct TRow {
        const char* Name;
        TInput Input;
        double Reach;
        TPrint Expected;
    };
    const TRow rows[] = {
        {"uniform 12000, unlimited",
         Uniform(12000, 1),
         Unlimited,
         {0, 35962, 23965, 0xcf3f6f72a0cd8056ull, 0x93aa8196abfd022cull}},
        {"uniform 12000, reach 5",
         Uniform(12000, 1),
         5,
         {0, 35854, 23857, 0x7c4f399b5cdb07dcull, 0x28d1b0f4c90bd6b1ull}},
        {"lattice 8000 of 120x120, unlimited",
         Lattice(120, 8000, 2),
         Unlimited,
         {0, 23712, 15713, 0xa683b86235e71879ull, 0xa45690e77ae945e4ull}},
        {"lattice 8000 of 120x120, reach 4",
         Lattice(120, 8000, 2),
         4,
         {0, 23705, 15704, 0x1bc42cf78da2ece2ull, 0x62e55eb29ecc3e4eull}},
        {"near-duplicates and excluded points",
         NearDuplicates(6000, 3),
         Unlimited,
         {0, 18673, 12441, 0x1df8f5130c802e05ull, 0x691f0685ead3cf07ull}},
        {"structure lines, unlimited",
         WithLines(8000, 4),
         Unlimited,
         {0, 23980, 15981, 0x3e37e4d2167978ull, 0x9e3fdc55ebc5f28bull}},
        {"structure lines, reach 5",
         WithLines(8000, 4),
         5,
         {0, 23669, 15583, 0x4da9a4b835b1cbfcull, 0x1af96d4eeffd1a32ull}},
    };
    for (const TRow& row : rows)
        EXPECT_EQ(Fingerprint(row.Input, row.Reach), row.Expected) << row.Name;
}
