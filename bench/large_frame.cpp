// A play frame on the large mazes the pacing script plays (floor walled
// round, a splitter on every fourth inner cell, an exit in a corner), at
// 1920 x 1080 on the work pool, with the game's own sprites: the maze stage
// and the player stage one at a time, with the mass on the start cell or on
// every floor cell (1: a millionth on each component, as the pacing script
// spreads it, invisible at the logarithmic scale 16; 2: the same seen at
// scale 64; 3: that seen mass halfway through a step, every component
// gliding). Each iteration is one frame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>

#include "../tests/stage_fixture.h"
#include "master/render_maze.h"
#include "master/render_player.h"
#include "world/maze_file.h"

namespace {

constexpr int32_t kWidth = 1920;
constexpr int32_t kHeight = 1080;

Maze splitter_maze(size_t side) {
    Maze maze;
    maze.grid = MazeGrid{side, side, std::vector<Cell>(side * side)};
    for (size_t r = 0; r < side; ++r)
        for (size_t c = 0; c < side; ++c) {
            CellKind& kind = maze.grid.cells[r * side + c].kind;
            if (r == 0 || c == 0 || r == side - 1 || c == side - 1)
                kind = CellKind::Wall;
            else if ((r * side + c) % 4 == 0)
                kind = CellKind::Splitter;
        }
    maze.grid.cells[side + 1].kind = CellKind::Exit;
    maze.grid.cells[side / 2 * side + side / 2].kind = CellKind::Start;
    return maze;
}

enum Arg { kSide, kStage, kSpread };

void large_frame(benchmark::State& st) {
    auto made = stage::Bench::make({.width = kWidth, .height = kHeight, .parallel = true});
    if (!made) {
        st.SkipWithError(made.error().c_str());
        return;
    }
    stage::Bench& bench = **made;
    if (Res<void> copied = bench.copy_game_data("sprites"); !copied) {
        st.SkipWithError(copied.error().c_str());
        return;
    }
    bench.cosmos = Cosmos::new_load(bench.data());
    const auto side = static_cast<size_t>(st.range(kSide));
    bench.ether = Ether::from_maze(splitter_maze(side), kWidth, kHeight);
    bench.state = State::initial();
    Ether::reset_player(bench.ether, bench.state);
    bench.state.lb_opacity_scale = st.range(kSpread) >= 2 ? 64 : 16;
    if (st.range(kSpread) == 3) {
        bench.ether.moving = true;
        bench.ether.step = 1;
        bench.ether.progress = 0.5;
        std::fill(bench.ether.moved.begin(), bench.ether.moved.end(), uint8_t{0xF});
    }
    if (st.range(kSpread) != 0)
        for (size_t cell = 0; cell < side * side; ++cell)
            if (holds_mass(bench.ether.cells[cell].kind) &&
                bench.ether.cells[cell].kind != CellKind::Splitter)
                for (size_t f = 0; f < 4; ++f)
                    bench.state.player_distrib.mass[cell * 4 + f] = 1e-6;
    std::unique_ptr<Master> stage;
    if (st.range(kStage) == 0)
        stage = std::make_unique<MRenderMaze>();
    else
        stage = std::make_unique<MRenderPlayer>();
    Context ctx = bench.ctx();
    if (Res<void> started = stage->start(ctx); !started) {
        st.SkipWithError(started.error().c_str());
        return;
    }
    for (auto _ : st) {
        if (Res<void> ran = stage->run(ctx); !ran) {
            st.SkipWithError(ran.error().c_str());
            return;
        }
        benchmark::DoNotOptimize(bench.fb().pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(large_frame)
    ->ArgNames({"side", "maze0_player1", "spread"})
    ->Args({512, 0, 0})
    ->Args({1024, 0, 0})
    ->Args({512, 1, 0})
    ->Args({1024, 1, 0})
    ->Args({512, 1, 1})
    ->Args({1024, 1, 1})
    ->Args({512, 1, 2})
    ->Args({1024, 1, 2})
    ->Args({512, 1, 3})
    ->Args({1024, 1, 3})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
