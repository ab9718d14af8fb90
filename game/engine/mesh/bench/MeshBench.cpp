// Mesh file reading throughput and the unique-vertex build of a 100k-vertex mesh.
#include <benchmark/benchmark.h>

#include "brisko_mesh_testing/MeshFixtures.h"
#include "MeshFileWriter.h"

namespace brisko {
namespace {

void BM_ReadMesh(benchmark::State& state) {
    tools::MeshFileOptions opt;
    opt.binary = state.range(0) != 0;
    const std::string bytes = tools::WriteMeshFile(test::MakeGridMesh(317), opt);   // ~100k vertices
    for (auto _ : state) {
        // A fresh reader per pass puts building and freeing its lists into the measured time.
        CMeshFileReader r;
        if (test::ReadBytes(r, bytes, opt.binary) != kOk) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(r.faces.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
// Arg 0 measures the text form and 1 the binary one; each rate counts the bytes of its own form.
BENCHMARK(BM_ReadMesh)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_BuildUniqueVertices(benchmark::State& state) {
    CMeshFileReader mesh = test::MakeGridMesh(317);
    // Grouping and splitting come before the loop, so only the rebuild is timed.
    mesh.GroupFacesByMaterial();
    mesh.SplitIntoSubsets();
    for (auto _ : state) {
        mesh.BuildUniqueVertices();
        benchmark::DoNotOptimize(mesh.uniqueVertices.data());
    }
    // The rate is in file positions, not in the unique vertices built from them.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(mesh.positions.size()));
}
BENCHMARK(BM_BuildUniqueVertices)->Unit(benchmark::kMillisecond);

void BM_FindUniqueVertex(benchmark::State& state) {
    CMeshFileReader mesh = test::MakeGridMesh(317);
    mesh.GroupFacesByMaterial();
    mesh.SplitIntoSubsets();
    mesh.BuildUniqueVertices();
    const size_t n = mesh.uniqueVertices.size();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(mesh.FindUniqueVertex(mesh.uniqueVertices[i]));
        // The stride scatters the lookups over the list. 7919 is prime, so the walk reaches each
        // entry before repeating unless n is a multiple of it.
        i = (i + 7919) % n;
    }
}
BENCHMARK(BM_FindUniqueVertex);

}  // namespace
}  // namespace brisko

BENCHMARK_MAIN();
