// The surface triangulation beside CGAL's Delaunay triangulation of the same points: uniform random
// points at a density of one point per unit square and a clustered set, with a reach of five times the
// mean spacing and with an unlimited reach.
#include "orvicad/surface/CadSurf.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <benchmark/benchmark.h>
#include <cmath>
#include <random>
#include <vector>

namespace {

using K = CGAL::Exact_predicates_inexact_constructions_kernel;
using Delaunay = CGAL::Delaunay_triangulation_2<K>;

constexpr double Unlimited = 1.7e308;

// Kind 0: uniform in a square of N unit cells; kind 1: 100 Gaussian clusters in the same square.
std::vector<TCadPos> MakePoints(int64_t n, int kind) {
    const double side = std::sqrt(double(n));
    std::mt19937_64 gen(uint64_t(n) * 31 + uint64_t(kind));
    std::uniform_real_distribution<double> u(0, side);
    std::vector<TCadPos> points;
    points.reserve(size_t(n));
    if (kind == 0) {
        for (int64_t i = 0; i < n; ++i)
            points.push_back(TCadPos{u(gen), u(gen)});
    } else {
        std::vector<TCadPos> centres;
        for (int i = 0; i < 100; ++i)
            centres.push_back(TCadPos{u(gen), u(gen)});
        std::normal_distribution<double> g(0, side / 40);
        for (int64_t i = 0; i < n; ++i) {
            const TCadPos& c = centres[size_t(i % 100)];
            points.push_back(TCadPos{c.X + g(gen), c.Y + g(gen)});
        }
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

// Arguments: point count, kind, reach (0: unlimited, 1: five times the mean spacing).
void BM_SurfaceTriangulate(benchmark::State& state) {
    const auto points = MakePoints(state.range(0), int(state.range(1)));
    const double reach = state.range(2) == 0 ? Unlimited : 5.0;
    auto s = MakeSurface(points);
    for (auto _ : state) {
        const int32_t result = s->Triangulate(0, reach);
        benchmark::DoNotOptimize(result);
    }
    state.counters["triangles"] = s->TriangleCount();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_CgalDelaunay(benchmark::State& state) {
    const auto points = MakePoints(state.range(0), int(state.range(1)));
    std::vector<K::Point_2> pts;
    for (const TCadPos& p : points)
        pts.emplace_back(p.X, p.Y);
    size_t faces = 0;
    for (auto _ : state) {
        Delaunay dt;
        dt.insert(pts.begin(), pts.end());
        faces = dt.number_of_faces();
        benchmark::DoNotOptimize(faces);
    }
    state.counters["triangles"] = double(faces);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int reach : {1, 0})
        for (int kind : {0, 1})
            for (int64_t n : {10000, 100000, 1000000})
                b->Args({n, kind, reach});
}

void CgalSizes(benchmark::internal::Benchmark* b) {
    for (int kind : {0, 1})
        for (int64_t n : {10000, 100000, 1000000})
            b->Args({n, kind});
}

} // namespace

BENCHMARK(BM_SurfaceTriangulate)->Apply(Sizes)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_CgalDelaunay)->Apply(CgalSizes)->Unit(benchmark::kMillisecond);
