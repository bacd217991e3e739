// The frame loop in steady state allocates nothing: after a warm-up, passes
// of play (maze, player, cell numbers, heads-up display with the session's
// move counter) and passes of the menu run through the whole pipeline
// without a single `operator new`. A pass that allocated would, at 60 frames
// a second, churn the heap all game long.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>

#include "master/mastermind.h"
#include "master/meta/meta.h"
#include "persist/progress.h"
#include "stage_fixture.h"
#include "sys/huge_pages.h"
#include "world/session.h"

namespace {

std::atomic<size_t> g_allocations{0};

void count_allocation(size_t) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
}

// Counts the allocations while it lives.
class AllocationCount {
  public:
    AllocationCount() : m_observed(sys::memory::observe_new(count_allocation)) {
        g_allocations.store(0, std::memory_order_relaxed);
    }
    ~AllocationCount() { static_cast<void>(sys::memory::observe_new(nullptr)); }
    AllocationCount(const AllocationCount&) = delete;
    AllocationCount& operator=(const AllocationCount&) = delete;

    bool observed() const { return m_observed; }
    size_t count() const { return g_allocations.load(std::memory_order_relaxed); }

  private:
    bool m_observed;
};

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 180;
constexpr int32_t kCell = 40;
// Every pass a little more than one frame period later, so every pass
// presents and draws the next frame in full.
constexpr i128 kPassMicros = 1000000 / 60 + 1;

// `passes` passes of the pipeline with the clock moving on; the first error
// stops them. Nothing in here may allocate on success.
Res<void> run_passes(stage::Bench& bench, Mastermind& mastermind, Context& ctx, int passes) {
    for (int i = 0; i < passes; ++i) {
        bench.system().time().advance(kPassMicros);
        TRY_VOID(mastermind.run(ctx));
    }
    return {};
}

} // namespace

TEST(SteadyFrame, PlayAndMenuPassesAllocateNothing) {
    if (!sys::memory::huge_blocks_enabled())
        GTEST_SKIP() << "under the sanitizers their allocator owns operator new: nothing to count";
    auto made = stage::Bench::make({.width = kWidth, .height = kHeight});
    ASSERT_TRUE(made) << made.error();
    stage::Bench& bench = **made;
    ASSERT_TRUE(bench.copy_game_data("sprites"));
    std::filesystem::create_directories(bench.dir() / "mazes");
    bench.cosmos = Cosmos::new_load(bench.data());
    ASSERT_FALSE(bench.cosmos.players.empty()) << "the game's sprites did not load";

    // A walled 4 x 6 maze with one of each object and mass on every facing
    // of the open cells, so every stage has something to draw.
    bench.ether =
        stage::grid_ether({"XXXXXX", "XP.SEX", "X.C..X", "XXXXXX"}, kCell, -3 * kCell, -2 * kCell);
    bench.ether.title = "Steady maze";
    bench.state = State::initial();
    bench.state.player_distrib = stage::zero_distrib(4, 6);
    for (size_t r = 1; r < 3; ++r)
        for (size_t c = 1; c < 5; ++c)
            for (size_t f = 0; f < 4; ++f)
                bench.state.player_distrib.at(r, c, f) = 1.0 / 32.0 + 0.001 * (r + c + f);
    bench.state.show_player_distrib = true;
    Progress progress((bench.dir() / "progress.json").string(), {});
    const MazeTitles catalogue;
    Session session(progress, &catalogue);
    Context ctx = bench.ctx(session);

    Mastermind mastermind(std::make_unique<MMeta>());
    mastermind.add_common();
    ASSERT_TRUE(mastermind.start(ctx));
    ASSERT_TRUE(run_passes(bench, mastermind, ctx, 5));
    size_t play = 0;
    {
        const AllocationCount count;
        ASSERT_TRUE(count.observed());
        const Res<void> ran = run_passes(bench, mastermind, ctx, 100);
        play = count.count();
        ASSERT_TRUE(ran) << ran.error();
    }
    EXPECT_EQ(play, 0u) << "allocations in 100 passes of play";

    // The menu, as Escape opens it; its first passes render its rows.
    ctx.ether.meta = true;
    ASSERT_TRUE(run_passes(bench, mastermind, ctx, 5));
    size_t menu = 0;
    {
        const AllocationCount count;
        const Res<void> ran = run_passes(bench, mastermind, ctx, 100);
        menu = count.count();
        ASSERT_TRUE(ran) << ran.error();
    }
    EXPECT_EQ(menu, 0u) << "allocations in 100 passes of the menu";
    EXPECT_TRUE(ctx.ether.meta) << "the menu stayed up";
    ASSERT_TRUE(mastermind.finish(ctx));
}
