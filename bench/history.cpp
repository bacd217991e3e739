// Undo and redo against one step on a 1024 x 1024 maze. A step walks and
// copies the whole distribution several times; an undo or redo swaps the
// state's buffers with a kept snapshot's and copies nothing, so it should
// cost a tiny fraction of a step. Recording the snapshot before a step is one
// copy of the distribution, measured with the step it precedes.
//
// Memory: a snapshot holds the distribution's doubles (32 MiB here) and the
// two masses; the 256 MiB bound keeps the last 7 of them here.
#include <benchmark/benchmark.h>

#include <random>

#include "maze_setup.h"
#include "world/dynamics.h"
#include "world/history.h"

namespace {

// Floors with walls, splitters, chasms and exits scattered at random (the
// splitters and absorbers make a step do all its work).
World mixed_world() {
    std::mt19937 rng(11);
    const CellKind kinds[] = {CellKind::Floor, CellKind::Floor, CellKind::Floor, CellKind::Floor,
                              CellKind::Floor, CellKind::Floor, CellKind::Wall,  CellKind::Splitter,
                              CellKind::Chasm, CellKind::Exit};
    std::uniform_int_distribution<size_t> pick(0, std::size(kinds) - 1);
    MazeGrid grid = open_grid();
    for (Cell& cell : grid.cells)
        cell.kind = kinds[pick(rng)];
    return spread_world(std::move(grid));
}

void BM_Step(benchmark::State& bench) {
    World world = mixed_world();
    step_back_and_forth(bench, world);
}
BENCHMARK(BM_Step)->Unit(benchmark::kMillisecond);

// A step as played with the history: its snapshot first.
void BM_StepWithSnapshot(benchmark::State& bench) {
    World world = mixed_world();
    Distrib next = world.state.player_distrib;
    History history;
    int64_t step = 1;
    for (auto _ : bench) {
        history.record(world.state);
        dynamics::step_now(world.ether, step, world.state, next);
        benchmark::DoNotOptimize(world.state.player_distrib.mass.data());
        benchmark::ClobberMemory();
        step = -step;
    }
    bench.counters["entries"] = static_cast<double>(history.undo_count());
    bench.counters["MiB"] = static_cast<double>(history.bytes()) / (1 << 20);
}
BENCHMARK(BM_StepWithSnapshot)->Unit(benchmark::kMillisecond);

// One undo or one redo per iteration, through a history of four steps.
void BM_UndoOrRedo(benchmark::State& bench) {
    World world = mixed_world();
    Distrib next = world.state.player_distrib;
    History history;
    for (int i = 0; i < 4; ++i) {
        history.record(world.state);
        dynamics::step_now(world.ether, i % 2 ? -1 : 1, world.state, next);
    }
    bool undo = true;
    for (auto _ : bench) {
        const bool done = undo ? history.undo(world.state) : history.redo(world.state);
        benchmark::DoNotOptimize(done);
        benchmark::DoNotOptimize(world.state.player_distrib.mass.data());
        benchmark::ClobberMemory();
        // Down the whole history and back up again.
        if (undo ? history.undo_count() == 0 : history.redo_count() == 0)
            undo = !undo;
    }
}
BENCHMARK(BM_UndoOrRedo)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
