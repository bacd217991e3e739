// One whole step of the player's mass (move, split, absorb) on a large open
// maze, against the cost of copying the distribution once: a step writes it
// once (the move) and touches only splitters, chasms and exits after that,
// so it should stay within a small multiple.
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

// On the largest maze the reader takes too: the step a 4096 x 4096 maze
// costs when its key is pressed.
void BM_WholeStep(benchmark::State& bench) {
    World world = spread_world(open_grid(static_cast<size_t>(bench.range(0))));
    step_back_and_forth(bench, world);
    bench.SetBytesProcessed(
        static_cast<int64_t>(bench.iterations()) *
        static_cast<int64_t>(world.state.player_distrib.mass.size() * sizeof(double)));
}
BENCHMARK(BM_WholeStep)
    ->ArgName("side")
    ->Arg(kSide)
    ->Arg(kMaxMazeSide)
    ->Unit(benchmark::kMillisecond);

// The phases one at a time, each in the frame it runs in: the move when the
// key is pressed, the split 100 ms later, the absorbing in the frame after;
// on the 1024 x 1024 maze and the largest. The maze has a splitter on every
// fourth cell, so the split has work.
World splitter_world(size_t side) {
    MazeGrid grid = open_grid(side);
    for (size_t i = 0; i < grid.cells.size(); i += 4)
        grid.cells[i].kind = CellKind::Splitter;
    return spread_world(std::move(grid));
}

void BM_Phase(benchmark::State& bench) {
    World world = splitter_world(static_cast<size_t>(bench.range(1)));
    Distrib next = world.state.player_distrib;
    world.ether.step = 1;
    for (auto _ : bench) {
        switch (bench.range(0)) {
        case 0:
            dynamics::begin_move(world.ether, world.state.player_distrib, next);
            break;
        case 1:
            bench.PauseTiming();
            dynamics::begin_move(world.ether, world.state.player_distrib, next);
            bench.ResumeTiming();
            dynamics::begin_split(world.ether, world.state.player_distrib, next);
            break;
        default:
            dynamics::absorb(world.ether, world.state.player_distrib, world.state.dead_prob,
                             world.state.free_prob);
            break;
        }
        benchmark::DoNotOptimize(next.mass.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Phase)
    ->ArgNames({"move0_split1_absorb2", "side"})
    ->ArgsProduct({{0, 1, 2}, {kSide, kMaxMazeSide}})
    ->Unit(benchmark::kMillisecond);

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
