// Saving and loading the state of a 512 x 512 maze (1,048,576 doubles):
// the JSON text alone, the compression alone, and the whole save and load,
// for three states (the benchmark's argument):
//   0  a synthetic spread: every entry drawn apart, 60 % zeros, the rest
//      splitter shares 1 / (2^a 3^b). The hardest case for the compressor's
//      match search: short matches everywhere, none long.
//   1  a played state: the game's own dynamics after 1000 random moves on a
//      generated maze (walls, splitters, chasms); the mass covers a region
//      around the start, zeros elsewhere.
//   2  the same maze after 3000 moves: the mass spread further and thinner.
// bench/state_io_python.py does the same work on the same states with
// Python's json and zlib; `--dump_json=DIR` writes the three JSON texts for it.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>

#include "base/raw_deflate.h"
#include "persist/state.h"
#include "persist/state_json.h"
#include "world/dynamics.h"
#include "world/ether.h"
#include "world/maze_file.h"

namespace {

// A player spread over a large maze: 60 % of the entries are zero, the rest
// are the shares that splitters leave, 1 / (2^a 3^b). The generator is a
// 64-bit LCG so that the Python script builds the identical state.
State spread_state(size_t side) {
    State s;
    s.i_mazeslot = 7;
    s.free_prob = 0.25;
    s.dead_prob = 0.125;
    s.maze_start_instant = 1000;
    s.lb_opacity = true;
    s.lb_opacity_scale = 16;
    s.playtime = 123456789;
    s.player_distrib.rows = side;
    s.player_distrib.cols = side;
    s.player_distrib.mass.resize(side * side * 4);
    uint64_t x = 0x9E3779B97F4A7C15u;
    for (double& m : s.player_distrib.mass) {
        x = x * 6364136223846793005u + 1442695040888963407u;
        uint64_t h = x >> 33;
        if (h % 10 < 6) {
            m = 0.0;
            continue;
        }
        uint64_t power3 = 1;
        for (uint64_t i = 0; i < (h >> 9) % 5; ++i)
            power3 *= 3;
        m = 1.0 / static_cast<double>((uint64_t{1} << ((h >> 4) % 20)) * power3);
    }
    return s;
}

// The game's own dynamics after `moves` random moves (turn left or right,
// step forward or back) from the centre of a generated 512 x 512 maze: 12 %
// walls, 4 % splitters, 1 % chasms, the rest floor.
State played_state(size_t side, int moves) {
    std::mt19937_64 random(42);
    MazeGrid grid{side, side, std::vector<Cell>(side * side)};
    for (Cell& cell : grid.cells) {
        uint64_t roll = random() % 100;
        cell.kind = roll < 12   ? CellKind::Wall
                    : roll < 16 ? CellKind::Splitter
                    : roll < 17 ? CellKind::Chasm
                                : CellKind::Floor;
    }
    grid.cells[(side / 2) * side + side / 2].kind = CellKind::Start;
    Ether ether = Ether::from_maze(Maze{"", "", "", std::move(grid)}, 1280, 720);
    State s;
    s.i_mazeslot = 7;
    s.playtime = 123456789;
    Ether::reset_player(ether, s);
    Distrib next = s.player_distrib;
    for (int i = 0; i < moves; ++i) {
        switch (random() % 4) {
        case 0:
            dynamics::turn_left(s.player_distrib);
            break;
        case 1:
            dynamics::turn_right(s.player_distrib);
            break;
        default:
            dynamics::step_now(ether, random() % 2 ? 1 : -1, s, next);
        }
    }
    return s;
}

struct Sample {
    State state;
    std::string json;
    std::string stream;
};

const Sample& sample(int64_t which) {
    static std::unique_ptr<Sample> samples[3];
    std::unique_ptr<Sample>& slot = samples[which];
    if (!slot) {
        State state = which == 0 ? spread_state(512) : played_state(512, which == 1 ? 1000 : 3000);
        std::string json = *state_to_json(state);
        std::string stream = deflate_raw(json);
        slot = std::make_unique<Sample>(std::move(state), std::move(json), std::move(stream));
    }
    return *slot;
}

// Size and checksum of the JSON text, to check that the Python script
// builds the same state.
void describe(benchmark::State& bench, const Sample& s) {
    bench.counters["json_bytes"] = static_cast<double>(s.json.size());
    bench.counters["json_crc32"] = static_cast<double>(
        crc32(0, reinterpret_cast<const Bytef*>(s.json.data()), uInt(s.json.size())));
    bench.counters["deflated_bytes"] = static_cast<double>(s.stream.size());
}

void BM_WriteJson(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    for (auto _ : bench)
        benchmark::DoNotOptimize(state_to_json(s.state));
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(s.json.size()));
    describe(bench, s);
}

void BM_ReadJson(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    for (auto _ : bench) {
        // As a load reads it: in place, in the buffer that inflating filled.
        bench.PauseTiming();
        std::string text = s.json;
        text.reserve(text.size() + 64);
        bench.ResumeTiming();
        benchmark::DoNotOptimize(state_from_owned_json(text));
    }
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(s.json.size()));
}

void BM_Deflate(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    for (auto _ : bench)
        benchmark::DoNotOptimize(deflate_raw(s.json));
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(s.json.size()));
}

void BM_Inflate(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    for (auto _ : bench)
        benchmark::DoNotOptimize(inflate_raw(s.stream));
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(s.json.size()));
}

// The in-memory work of a save and a load, the same work the Python
// script times.
void BM_SaveInMemory(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    for (auto _ : bench)
        benchmark::DoNotOptimize(deflate_raw(*state_to_json(s.state)));
}

void BM_LoadInMemory(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    for (auto _ : bench) {
        std::string text = *inflate_raw(s.stream);
        benchmark::DoNotOptimize(state_from_owned_json(text));
    }
}

// The whole calls, with the file, its sync to disk and the rename.
std::string bench_path() {
    return (std::filesystem::temp_directory_path() / "velthorn-bench-autosave.jzn").string();
}

void BM_SaveFile(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    const std::string path = bench_path();
    for (auto _ : bench)
        if (!State::save(s.state, path))
            bench.SkipWithError("save failed");
}

void BM_LoadFile(benchmark::State& bench) {
    const Sample& s = sample(bench.range(0));
    const std::string path = bench_path();
    if (!State::save(s.state, path)) {
        bench.SkipWithError("save failed");
        return;
    }
    for (auto _ : bench) {
        Res<State> state = State::load(path);
        if (!state || state->player_distrib.mass.size() != s.state.player_distrib.mass.size())
            bench.SkipWithError("load failed");
        benchmark::DoNotOptimize(state);
    }
    std::remove(path.c_str());
}

BENCHMARK(BM_WriteJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJson)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInMemory)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInMemory)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace

// `--dump_json=DIR` writes the three states' JSON texts as DIR/state_<n>.json
// (for bench/state_io_python.py --json) and exits.
int main(int argc, char** argv) {
    const char* flag = "--dump_json=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], flag, std::strlen(flag)) != 0)
            continue;
        const std::filesystem::path dir = argv[i] + std::strlen(flag);
        for (int64_t which = 0; which < 3; ++which) {
            const std::filesystem::path file = dir / ("state_" + std::to_string(which) + ".json");
            std::ofstream out(file, std::ios::binary);
            out << sample(which).json;
            if (!out) {
                std::fprintf(stderr, "cannot write %s\n", file.c_str());
                return 1;
            }
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
