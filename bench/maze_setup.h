// The world the step benchmarks play on: a square maze of kSide x kSide cells
// (or of the largest side the reader takes) with the player's whole mass
// spread evenly over every cell and facing, so that a step has work
// everywhere.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "persist/state.h"
#include "world/dynamics.h"
#include "world/ether.h"
#include "world/maze_file.h"

constexpr size_t kSide = 1024;

struct World {
    Ether ether;
    State state;
};

// A `side` x `side` grid of floors, for a benchmark to scatter other cells in.
inline MazeGrid open_grid(size_t side = kSide) {
    return MazeGrid{side, side, std::vector<Cell>(side * side)};
}

// The grid's world, with the whole mass spread evenly.
inline World spread_world(MazeGrid grid) {
    World world{Ether::from_maze(Maze{"", "", "", std::move(grid)}, 1280, 720), State{}};
    const size_t rows = world.ether.rows, cols = world.ether.cols;
    const double share = 1.0 / static_cast<double>(rows * cols * 4);
    world.state.player_distrib = Distrib{rows, cols, std::vector<double>(rows * cols * 4, share)};
    return world;
}

// Whole steps for as long as the benchmark runs, forward and back so that
// the mass stays spread.
inline void step_back_and_forth(benchmark::State& bench, World& world) {
    Distrib next = world.state.player_distrib;
    int64_t step = 1;
    for (auto _ : bench) {
        dynamics::step_now(world.ether, step, world.state, next);
        benchmark::DoNotOptimize(world.state.player_distrib.mass.data());
        benchmark::ClobberMemory();
        step = -step;
    }
}
