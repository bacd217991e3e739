// Saving and loading the state of a 512 x 512 maze (1,048,576 doubles):
// the JSON text alone, the compression alone, and the whole save and load.
// bench/state_io_python.py does the same work on the same state with
// Python's json and zlib, for comparison.
#include <benchmark/benchmark.h>

#include <zlib.h>

#include <cstdio>
#include <filesystem>

#include "raw_deflate.h"
#include "state.h"
#include "state_json.h"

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

const State& big_state() {
    static const State state = spread_state(512);
    return state;
}

const std::string& big_json() {
    static const std::string json = *state_to_json(big_state());
    return json;
}

const std::string& big_stream() {
    static const std::string stream = deflate_raw(big_json());
    return stream;
}

// Size and checksum of the JSON text, to check that the Python script
// builds the same state.
void describe(benchmark::State& bench) {
    bench.counters["json_bytes"] = static_cast<double>(big_json().size());
    bench.counters["json_crc32"] = static_cast<double>(
        crc32(0, reinterpret_cast<const Bytef*>(big_json().data()), uInt(big_json().size())));
    bench.counters["deflated_bytes"] = static_cast<double>(big_stream().size());
}

void BM_WriteJson(benchmark::State& bench) {
    for (auto _ : bench)
        benchmark::DoNotOptimize(state_to_json(big_state()));
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(big_json().size()));
    describe(bench);
}

void BM_ReadJson(benchmark::State& bench) {
    for (auto _ : bench) {
        // As a load reads it: in place, in the buffer that inflating filled.
        bench.PauseTiming();
        std::string text = big_json();
        text.reserve(text.size() + 64);
        bench.ResumeTiming();
        benchmark::DoNotOptimize(state_from_owned_json(text));
    }
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(big_json().size()));
}

void BM_Deflate(benchmark::State& bench) {
    for (auto _ : bench)
        benchmark::DoNotOptimize(deflate_raw(big_json()));
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(big_json().size()));
}

void BM_Inflate(benchmark::State& bench) {
    for (auto _ : bench)
        benchmark::DoNotOptimize(inflate_raw(big_stream()));
    bench.SetBytesProcessed(int64_t(bench.iterations()) * int64_t(big_json().size()));
}

// The in-memory work of a save and a load, the same work the Python
// script times.
void BM_SaveInMemory(benchmark::State& bench) {
    for (auto _ : bench)
        benchmark::DoNotOptimize(deflate_raw(*state_to_json(big_state())));
}

void BM_LoadInMemory(benchmark::State& bench) {
    for (auto _ : bench) {
        std::string text = *inflate_raw(big_stream());
        benchmark::DoNotOptimize(state_from_owned_json(text));
    }
}

// The whole calls, with the file, its sync to disk and the rename.
std::string bench_path() {
    return (std::filesystem::temp_directory_path() / "velthorn-bench-autosave.jzn").string();
}

void BM_SaveFile(benchmark::State& bench) {
    const std::string path = bench_path();
    for (auto _ : bench)
        if (!State::save(big_state(), path))
            bench.SkipWithError("save failed");
}

void BM_LoadFile(benchmark::State& bench) {
    const std::string path = bench_path();
    if (!State::save(big_state(), path)) {
        bench.SkipWithError("save failed");
        return;
    }
    for (auto _ : bench) {
        Res<State> state = State::load(path);
        if (!state || state->player_distrib.mass.size() != big_state().player_distrib.mass.size())
            bench.SkipWithError("load failed");
        benchmark::DoNotOptimize(state);
    }
    std::remove(path.c_str());
}

BENCHMARK(BM_WriteJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Deflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Inflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadInMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
