// The cost of filling fresh memory for the first time, on 4 KiB pages and on
// huge pages (the advice large blocks get from `operator new`): every page
// of a fresh block is first touched through a page fault.
#include <benchmark/benchmark.h>

#include <sys/mman.h>

#include <cstring>

#include "sys/huge_pages.h"

namespace {

constexpr size_t kBlock = size_t{64} << 20;

// Argument 0: plain pages; 1: advised onto huge pages.
void BM_FillFreshBlock(benchmark::State& bench) {
    const bool advised = bench.range(0) != 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        void* block =
            ::mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (block == MAP_FAILED) {
            bench.SkipWithError("mmap failed");
            return;
        }
        if (advised)
            sys::memory::advise_huge_pages(block, kBlock);
        bench.ResumeTiming();
        std::memset(block, 1, kBlock);
        benchmark::ClobberMemory();
        bench.PauseTiming();
        ::munmap(block, kBlock);
        bench.ResumeTiming();
    }
    bench.SetBytesProcessed(static_cast<int64_t>(bench.iterations()) *
                            static_cast<int64_t>(kBlock));
}
BENCHMARK(BM_FillFreshBlock)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
