// A whole play frame as the pipeline composes it: the maze, the player
// distribution and the heads-up display, on a 30 x 17 maze with the game's
// own sprites and mass in every cell, drawn on the calling thread alone or
// with rows spread over the work pool. Each iteration is one frame, so the
// "fps" counter is the frame rate the drawing alone allows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "../tests/stage_fixture.h"
#include "master/hud.h"
#include "master/render_maze.h"
#include "master/render_player.h"
#include "world/maze_file.h"

namespace {

constexpr size_t kRows = 17;
constexpr size_t kCols = 30;

// A 30 x 17 maze walled in, with chasms, exits and splitters scattered over
// its floor, every sprite set used throughout.
Maze play_maze(const Cosmos& cosmos) {
    Maze maze;
    maze.title = "Benchmark maze";
    maze.grid.rows = kRows;
    maze.grid.cols = kCols;
    for (size_t r = 0; r < kRows; ++r) {
        for (size_t c = 0; c < kCols; ++c) {
            Cell cell;
            const size_t n = r * kCols + c;
            const bool border = r == 0 || c == 0 || r == kRows - 1 || c == kCols - 1;
            cell.kind = border               ? CellKind::Wall
                        : n % 7 == 0         ? CellKind::Chasm
                        : n % 11 == 0        ? CellKind::Exit
                        : n % 13 == 0        ? CellKind::Splitter
                        : n % 17 == 0        ? CellKind::Wall
                        : n == 2 * kCols + 2 ? CellKind::Start
                                             : CellKind::Floor;
            cell.floor_sprite = static_cast<uint8_t>(n % std::max<size_t>(cosmos.floors.size(), 1));
            cell.object_sprite = static_cast<uint8_t>(n % 3);
            maze.grid.cells.push_back(cell);
        }
    }
    return maze;
}

enum Arg { kWidth, kParallel, kFacings, kCellNumbers, kStages };

// The stages a frame runs, as bits of the last argument.
enum Stage : int64_t { kMaze = 1, kPlayer = 2, kHud = 4, kWholeFrame = 7 };

// A world ready to draw, or the reason it is not.
Res<std::unique_ptr<stage::Bench>> play_world(const benchmark::State& st) {
    const int32_t width = static_cast<int32_t>(st.range(kWidth));
    auto bench = TRY(stage::Bench::make(
        {.width = width, .height = width * 9 / 16, .parallel = st.range(kParallel) != 0}));
    TRY_VOID(bench->copy_game_data("sprites"));
    bench->cosmos = Cosmos::new_load(bench->data());
    if (bench->cosmos.floors.empty() || bench->cosmos.players.empty())
        return err("the game's sprites did not load");
    bench->ether = Ether::from_maze(play_maze(bench->cosmos), width, width * 9 / 16);
    // Equal mass in every cell, on one facing or on all four.
    const size_t facings = static_cast<size_t>(st.range(kFacings));
    bench->state = State::initial();
    bench->state.player_distrib = stage::zero_distrib(kRows, kCols);
    for (size_t r = 0; r < kRows; ++r)
        for (size_t c = 0; c < kCols; ++c)
            for (size_t f = 0; f < facings; ++f)
                bench->state.player_distrib.at(r, c, (f + 1) % 4) =
                    1.0 / static_cast<double>(kRows * kCols * facings);
    bench->state.show_player_distrib = st.range(kCellNumbers) != 0;
    return bench;
}

void play_frame(benchmark::State& st) {
    auto made = play_world(st);
    if (!made) {
        st.SkipWithError(made.error().c_str());
        return;
    }
    stage::Bench& bench = **made;
    const int64_t stages = st.range(kStages);
    std::vector<std::unique_ptr<Master>> masters;
    if (stages & kMaze)
        masters.push_back(std::make_unique<MRenderMaze>());
    if (stages & kPlayer)
        masters.push_back(std::make_unique<MRenderPlayer>());
    if (stages & kHud)
        masters.push_back(std::make_unique<MHUD>());
    Context ctx = bench.ctx();
    for (auto& master : masters) {
        if (Res<void> started = master->start(ctx); !started) {
            st.SkipWithError(started.error().c_str());
            return;
        }
    }
    // Nothing syncs between frames, so drawing is never locked.
    for (auto _ : st) {
        for (auto& master : masters) {
            if (Res<void> ran = master->run(ctx); !ran) {
                st.SkipWithError(ran.error().c_str());
                return;
            }
        }
        benchmark::DoNotOptimize(bench.fb().pixels.data());
        benchmark::ClobberMemory();
    }
    st.counters["fps"] =
        benchmark::Counter(static_cast<double>(st.iterations()), benchmark::Counter::kIsRate);
}

// Arguments: frame width (the height is 9/16 of it), parallel, facings with
// mass per cell, per-cell numbers shown, stages drawn.
void whole_frames(benchmark::internal::Benchmark* b) {
    for (int64_t width : {1920, 3840})
        for (int64_t facings : {1, 4})
            for (int64_t parallel : {0, 1})
                b->Args({width, parallel, facings, 0, kWholeFrame});
    for (int64_t parallel : {0, 1})
        b->Args({1920, parallel, 1, 1, kWholeFrame});
}
BENCHMARK(play_frame)
    ->ArgNames({"width", "parallel", "facings", "numbers", "stages"})
    ->Apply(whole_frames)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

// Where a 1920 x 1080 frame's time goes, one stage at a time.
void single_stages(benchmark::internal::Benchmark* b) {
    for (int64_t stage : {kMaze, kPlayer, kHud})
        b->Args({1920, 0, 1, 0, stage});
    b->Args({1920, 0, 4, 0, kPlayer});
    b->Args({1920, 0, 1, 1, kHud});
}
BENCHMARK(play_frame)
    ->Name("play_stage")
    ->ArgNames({"width", "parallel", "facings", "numbers", "stages"})
    ->Apply(single_stages)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace

BENCHMARK_MAIN();
