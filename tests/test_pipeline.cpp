// The master pipeline: the order of start, run and finish, the menu switch on
// Escape, the quit and reload exits and the error contexts, with small test
// masters that write what happens to a shared log.
#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "content/cosmos.h"
#include "content/fontset.h"
#include "content/lingua.h"
#include "facade_fixture.h"
#include "master/mastermind.h"
#include "persist/state.h"
#include "world/ether.h"
#include "world/session.h"

namespace {

struct Log {
    std::vector<std::string> lines;
};

// A master that logs each call and can be told to fail or to act on a pass.
class Probe : public Master {
  public:
    Probe(std::string id, Log& log) : m_id(std::move(id)), m_log(log) {}
    std::string_view id() const override { return m_id; }
    Res<void> start(Context&) override { return step("start"); }
    Res<void> run(Context& ctx) override {
        ++runs;
        if (on_run)
            on_run(ctx, runs);
        return step("run");
    }
    Res<void> finish(Context&) override { return step("finish"); }

    std::string fail_on;
    std::function<void(Context&, int)> on_run;
    int runs = 0;

  private:
    Res<void> step(const std::string& what) {
        m_log.lines.push_back(m_id + " " + what);
        if (what == fail_on)
            return err("probe failed");
        return {};
    }
    std::string m_id;
    Log& m_log;
};

// The pipeline never touches the fonts; the tests hand it a reference to
// storage of the right shape instead of loading a font set.
alignas(Fontset) unsigned char g_no_fonts[sizeof(Fontset)];

struct World {
    System system = make_system();
    Lingua lingua{"en", system.folders().data};
    Cosmos cosmos;
    State state;
    Ether ether;
    BareSession bare;
    Context ctx{system,      *std::launder(reinterpret_cast<const Fontset*>(g_no_fonts)),
                lingua,      cosmos,
                state,       ether,
                bare.session};
};

struct Pipeline {
    Probe* m_last = nullptr; // set by `make`; declared first so it is ready for it
    Log log;
    Probe* meta;
    std::vector<Probe*> common;
    Mastermind mastermind;

    Pipeline() : mastermind(make("Meta")) {
        meta = m_last;
        for (const char* id : {"A", "B", "C"}) {
            mastermind.add(make(id));
            common.push_back(m_last);
        }
    }

  private:
    std::unique_ptr<Master> make(const char* id) {
        auto probe = std::make_unique<Probe>(id, log);
        m_last = probe.get();
        return probe;
    }
};

} // namespace

TEST(Pipeline, OrderOfStartRunFinishUntilQuit) {
    World world;
    Pipeline p;
    p.common[2]->on_run = [](Context& ctx, int runs) { ctx.ether.quit = runs == 2; };
    ASSERT_TRUE(play::maze::play_with(world.ctx, p.mastermind));
    const std::vector<std::string> expected = {
        "A start", "B start", "C start", "Meta start", "A run",    "B run",    "C run",
        "A run",   "B run",   "C run",   "A finish",   "B finish", "C finish", "Meta finish",
    };
    EXPECT_EQ(p.log.lines, expected);
}

TEST(Pipeline, EscapeOpensTheMenuAndOnlyMetaRunsThere) {
    World world;
    Pipeline p;
    // The last common master stands in for the sync stage: it collects the Escape.
    p.common[2]->on_run = [](Context& ctx, int) { ctx.system.input().press(Key::Escape); };
    p.meta->on_run = [](Context& ctx, int runs) {
        // The loop took the Escape that opened the menu; one pressed while the
        // menu is up stays in the set for the meta master's next pass.
        if (runs == 1) {
            EXPECT_FALSE(ctx.system.input().is_pressed(Key::Escape));
            ctx.system.input().press(Key::Escape);
        } else {
            EXPECT_TRUE(ctx.system.input().is_pressed(Key::Escape));
        }
        ctx.ether.reload = runs == 2;
    };
    ASSERT_TRUE(play::maze::play_with(world.ctx, p.mastermind));
    EXPECT_EQ(p.common[0]->runs, 1);
    EXPECT_EQ(p.meta->runs, 2);
    EXPECT_TRUE(world.ether.meta);
}

TEST(Pipeline, ErrorContexts) {
    struct Case {
        int probe; // 0..2 common, 3 meta
        const char* fail_on;
        const char* error;
        std::vector<std::string> log_tail;
    };
    const Case cases[] = {
        {1, "start", "cannot start B master: probe failed", {"A start", "B start"}},
        {3, "start", "cannot start Meta master: probe failed", {"C start", "Meta start"}},
        {1, "run", "cannot run B master: probe failed", {"A run", "B run"}},
        {2, "finish", "cannot finish C master: probe failed", {"B finish", "C finish"}},
    };
    for (const Case& c : cases) {
        World world;
        Pipeline p;
        Probe* probe = c.probe == 3 ? p.meta : p.common[static_cast<size_t>(c.probe)];
        probe->fail_on = c.fail_on;
        p.common[2]->on_run = [](Context& ctx, int) { ctx.ether.quit = true; };
        Res<void> played = play::maze::play_with(world.ctx, p.mastermind);
        ASSERT_FALSE(played);
        EXPECT_EQ(played.error(), c.error);
        ASSERT_GE(p.log.lines.size(), 2u);
        const std::vector<std::string> tail(p.log.lines.end() - 2, p.log.lines.end());
        EXPECT_EQ(tail, c.log_tail) << "the first failure stops the walk";
        if (std::string(c.fail_on) != "finish") {
            EXPECT_EQ(std::count(p.log.lines.begin(), p.log.lines.end(), "A finish"), 0)
                << "a failed start or run is not finished";
        }
    }
}

TEST(Pipeline, MetaRunErrorCarriesItsId) {
    World world;
    Pipeline p;
    world.ether.meta = true;
    p.meta->fail_on = "run";
    Res<void> played = play::maze::play_with(world.ctx, p.mastermind);
    ASSERT_FALSE(played);
    EXPECT_EQ(played.error(), "cannot run Meta master: probe failed");
    EXPECT_EQ(p.common[0]->runs, 0);
}
