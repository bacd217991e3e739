// One whole step of the player's mass (move, split, absorb) on a large open
// maze, against the cost of copying the distribution once: a step copies it
// three times and walks it twice, so it should stay within a small multiple.
#include <benchmark/benchmark.h>

#include "maze_setup.h"
#include "world/dynamics.h"

namespace {

// An open square maze of floors.
World open_world() {
    return spread_world(open_grid());
}

void BM_CopyDistribution(benchmark::State& bench) {
    const World world = open_world();
    Distrib copy = world.state.player_distrib;
    for (auto _ : bench) {
        copy = world.state.player_distrib;
        benchmark::DoNotOptimize(copy.mass.data());
        benchmark::ClobberMemory();
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                            static_cast<int64_t>(copy.mass.size() * sizeof(double)));
}
BENCHMARK(BM_CopyDistribution)->Unit(benchmark::kMillisecond);

void BM_WholeStep(benchmark::State& bench) {
    World world = open_world();
    step_back_and_forth(bench, world);
    bench.SetBytesProcessed(
        static_cast<int64_t>(bench.iterations()) *
        static_cast<int64_t>(world.state.player_distrib.mass.size() * sizeof(double)));
}
BENCHMARK(BM_WholeStep)->Unit(benchmark::kMillisecond);

void BM_Turn(benchmark::State& bench) {
    World world = open_world();
    for (auto _ : bench) {
        dynamics::turn_left(world.state.player_distrib);
        benchmark::DoNotOptimize(world.state.player_distrib.mass.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Turn)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
