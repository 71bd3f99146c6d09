// The surface triangulation beside CGAL's Delaunay triangulation of the same points, timed one after
// the other in the same run: uniform random points at a density of one point per unit square, a
// clustered set, and half of the points of a 1000 x 1000 integer lattice (cocircular ties everywhere),
// with a reach of five times the mean spacing and with an unlimited reach, and 50000 uniform points
// with a reach of 1000, far beyond their extent over many grid cells. The counters give both times
// and their ratio (ours / CGAL's); a fresh surface each round, so our time includes building the grid
// index. CGAL runs right after ours in each round and takes its memory from the same heap, so its time
// also depends on how much memory ours has just given back there; running with
// GLIBC_TUNABLES=glibc.malloc.trim_threshold=4000000000:glibc.malloc.mmap_threshold=4000000000 keeps
// freed memory for reuse and compares the two with warm memory.
#include "orvicad/surface/CadSurf.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>
#include <random>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<K>;

constexpr double Unlimited = 1.7e308;

enum Kind { Uniform = 0, Clustered = 1, Lattice = 2 };

// Uniform: in a square of N unit cells; clustered: 100 Gaussian clusters in the same square; lattice:
// N distinct points of the integer lattice of side sqrt(2N), in random order.
std::vector<TCadPos> MakePoints(int64_t n, int kind) {
    const double side = std::sqrt(double(n));
    std::mt19937_64 gen(uint64_t(n) * 31 + uint64_t(kind));
    std::uniform_real_distribution<double> u(0, side);
    std::vector<TCadPos> points;
    points.reserve(size_t(n));
    if (kind == Uniform) {
        for (int64_t i = 0; i < n; ++i)
            points.push_back(TCadPos{u(gen), u(gen)});
    } else if (kind == Clustered) {
        std::vector<TCadPos> centres;
        for (int i = 0; i < 100; ++i)
            centres.push_back(TCadPos{u(gen), u(gen)});
        std::normal_distribution<double> g(0, side / 40);
        for (int64_t i = 0; i < n; ++i) {
            const TCadPos& c = centres[size_t(i % 100)];
            points.push_back(TCadPos{c.X + g(gen), c.Y + g(gen)});
        }
    } else {
        const int64_t lattice = int64_t(std::llround(std::sqrt(2.0 * double(n))));
        std::vector<int64_t> cells(size_t(lattice * lattice));
        for (size_t i = 0; i < cells.size(); ++i)
            cells[i] = int64_t(i);
        std::shuffle(cells.begin(), cells.end(), gen);
        for (int64_t i = 0; i < n; ++i)
            points.push_back(TCadPos{double(cells[size_t(i)] % lattice), double(cells[size_t(i)] / lattice)});
    }
    return points;
}

std::unique_ptr<TSurface> MakeSurface(const std::vector<TCadPos>& points) {
    auto s = std::make_unique<TSurface>();
    s->SetShowProgress(false);
    s->AllowDuplicates = true; // the set is made once; the point test is not what is measured
    s->Markers().BeginUpdate();
    s->Markers().SetCapacity(int32_t(points.size()));
    for (const TCadPos& p : points) {
        TMrkRec m;
        m.X = p.X;
        m.Y = p.Y;
        s->Markers().Add(&m);
    }
    s->Markers().EndUpdate();
    return s;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Arguments: point count, kind, reach (0: unlimited, 1: five times the mean spacing, 2: 1000, several
// times the extent of 50000 points and many grid cells).
void BM_SurfaceBesideCgal(benchmark::State& state) {
    const auto points = MakePoints(state.range(0), int(state.range(1)));
    const double spacing = state.range(1) == Lattice ? std::sqrt(2.0) : 1.0;
    const double reach = state.range(2) == 0 ? Unlimited : state.range(2) == 1 ? 5.0 * spacing : 1000.0;
    std::vector<K::Point_2> pts;
    pts.reserve(points.size());
    for (const TCadPos& p : points)
        pts.emplace_back(p.X, p.Y);
    double ours = 0, cgal = 0;
    int32_t triangles = 0;
    size_t faces = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto s = MakeSurface(points);
        state.ResumeTiming();
        auto start = std::chrono::steady_clock::now();
        const int32_t result = s->Triangulate(0, reach);
        ours += Seconds(start);
        benchmark::DoNotOptimize(result);
        triangles = s->TriangleCount();

        start = std::chrono::steady_clock::now();
        Delaunay dt;
        dt.insert(pts.begin(), pts.end());
        faces = dt.number_of_faces();
        cgal += Seconds(start);
        benchmark::DoNotOptimize(faces);
        state.PauseTiming();
        s.reset();
        state.ResumeTiming();
    }
    const double rounds = double(state.iterations());
    state.counters["ours_ms"] = ours / rounds * 1e3;
    state.counters["cgal_ms"] = cgal / rounds * 1e3;
    state.counters["ratio"] = ours / cgal;
    state.counters["triangles"] = triangles;
    state.counters["cgal_triangles"] = double(faces);
}

void Cases(benchmark::internal::Benchmark* b) {
    for (int reach : {0, 1}) {
        for (int kind : {Uniform, Clustered})
            for (int64_t n : {10000, 100000, 1000000})
                b->Args({n, kind, reach});
        b->Args({500000, Lattice, reach});
    }
    b->Args({50000, Uniform, 2});
}

} // namespace

BENCHMARK(BM_SurfaceBesideCgal)->Apply(Cases)->Unit(benchmark::kMillisecond)->MinTime(2.0);
