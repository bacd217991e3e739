// The sound effects: which events of a step cue a sound (once each), the
// undo, the redo and the solved moment, the limit per effect, and mute.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "master/effects.h"
#include "master/movement.h"
#include "persist/progress.h"
#include "stage_fixture.h"
#include "world/ether.h"
#include "world/maze_file.h"
#include "world/par.h"
#include "world/session.h"

namespace {

struct Mass {
    size_t r, c, f;
    double m;
};

constexpr uint16_t bits(std::initializer_list<Cue> cues) {
    uint16_t all = 0;
    for (Cue cue : cues)
        all = static_cast<uint16_t>(all | Cues::bit(cue));
    return all;
}

class Effects : public ::testing::Test {
  protected:
    void make(bool mute) {
        Res<std::unique_ptr<stage::Bench>> bench = stage::Bench::make({.mute = mute});
        ASSERT_TRUE(bench) << bench.error();
        m_bench = std::move(*bench);
        ASSERT_TRUE(m_bench->copy_game_data("audio"));
        m_progress.emplace((m_bench->dir() / "progress.json").string(), ProgressTable{});
        m_session = std::make_unique<Session>(*m_progress, nullptr);
        m_session->pars = &m_pars;
    }

    // The maze, the player's mass on it, and the two stages started anew.
    void set_up(const std::vector<std::string>& objects, const std::vector<Mass>& masses) {
        const std::vector<std::string> sprites(objects.size(), std::string(objects[0].size(), '0'));
        Res<MazeGrid> grid = parse_maps(objects, sprites, sprites);
        ASSERT_TRUE(grid) << grid.error();
        m_bench->ether = Ether::from_maze(Maze{"", "", "", std::move(*grid)}, 640, 480);
        Ether& ether = m_bench->ether;
        m_bench->state.player_distrib = {ether.rows, ether.cols,
                                         std::vector<double>(ether.rows * ether.cols * 4)};
        for (const Mass& mass : masses)
            m_bench->state.player_distrib.at(mass.r, mass.c, mass.f) = mass.m;
        m_movement.emplace();
        m_effects.emplace();
        Context c = ctx();
        ASSERT_TRUE(m_movement->start(c));
        ASSERT_TRUE(m_effects->start(c));
    }

    Context ctx() { return m_session ? m_bench->ctx(*m_session) : m_bench->ctx(); }

    // One frame of the two stages; what the movement cued is added to `heard`
    // and counted per cue in `raised`.
    void frame() {
        Context c = ctx();
        ASSERT_TRUE(m_movement->run(c));
        const uint16_t now = m_bench->ether.cues.bits;
        heard = static_cast<uint16_t>(heard | now);
        for (size_t at = 0; at < kCueCount; ++at)
            raised[at] += (now >> at) & 1U;
        ASSERT_TRUE(m_effects->run(c));
        EXPECT_EQ(m_bench->ether.cues.bits, 0) << "played and cleared in the frame";
    }

    // `key` pressed (or `command` given), and the frames of whatever it
    // starts, to rest.
    void press(Key key) {
        m_bench->system().input().press(key);
        settle();
    }
    void give(Command command) {
        m_bench->system().input().give(command);
        settle();
    }
    void settle() {
        // As far apart as a player's presses.
        m_bench->system().time().advance(EffectGate::kGapMicros);
        frame();
        for (int i = 0; i < 3 && m_bench->ether.moving; ++i) {
            m_bench->system().time().advance(MMovement::kMoveMicros + 1);
            frame();
        }
        ASSERT_FALSE(m_bench->ether.moving);
    }

    std::unique_ptr<stage::Bench> m_bench;
    std::optional<Progress> m_progress;
    ParTable m_pars;
    std::unique_ptr<Session> m_session;
    std::optional<MMovement> m_movement;
    std::optional<MEffects> m_effects;
    uint16_t heard = 0;
    uint32_t raised[kCueCount] = {};
};

TEST_F(Effects, EachEventOfAMoveCuesItsSoundOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> maze;
        std::vector<Mass> masses;
        Key key;
        uint16_t want;
    };
    const std::vector<std::string> open = {".....", ".....", "....."};
    const Case cases[] = {
        {"a step in the open", open, {{2, 2, 1, 1.0}}, Key::Up, bits({Cue::Step})},
        {"a turn", open, {{2, 2, 1, 1.0}}, Key::Left, bits({Cue::Turn})},
        {"a wall holds the mass",
         {".....", "..X..", "....."},
         {{2, 2, 1, 1.0}},
         Key::Up,
         bits({Cue::Step, Cue::Wall})},
        {"the border holds it too", open, {{0, 2, 1, 1.0}}, Key::Up, bits({Cue::Step, Cue::Wall})},
        {"a wisp held by a wall is not heard",
         {".....", "..X..", "....."},
         {{2, 2, 1, 0.005}, {2, 1, 1, 0.995}},
         Key::Up,
         bits({Cue::Step})},
        {"a splitter shares",
         {".....", "..S..", "....."},
         {{2, 2, 1, 1.0}},
         Key::Up,
         bits({Cue::Step, Cue::Split})},
        {"a chasm swallows",
         {".....", "..C..", "....."},
         {{2, 2, 1, 1.0}},
         Key::Up,
         bits({Cue::Step, Cue::Chasm})},
        {"an exit sets free",
         {".....", "..E..", "....."},
         {{2, 2, 1, 1.0}},
         Key::Up,
         bits({Cue::Step, Cue::Free})},
        {"a split, a chasm and an exit in one step",
         {"..E..", "CXSX.", "....."},
         {{2, 2, 1, 0.5}, {2, 0, 1, 0.5}},
         Key::Up,
         bits({Cue::Step, Cue::Split, Cue::Chasm, Cue::Free})},
    };
    make(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(c.maze, c.masses);
        heard = 0;
        std::fill(std::begin(raised), std::end(raised), 0U);
        press(c.key);
        EXPECT_EQ(heard, c.want);
        for (size_t at = 0; at < kCueCount; ++at)
            EXPECT_LE(raised[at], 1U) << "cue " << at << " raised in more than one frame";
    }
}

TEST_F(Effects, UndoRedoAndTheSolvedMomentPlayTheirSounds) {
    make(false);
    // Maze 0's par: all of the mass free in one step.
    m_pars = {{0, Par{30, 1.0, {Move::Up}}}};
    set_up({"..E..", ".....", "....."}, {{1, 2, 1, 1.0}});
    press(Key::Up);
    EXPECT_EQ(m_session->solved.count, 1U);
    EXPECT_TRUE(m_session->solved.showing);
    EXPECT_TRUE(m_session->solved.in_par_moves);
    EXPECT_EQ(m_effects->played(Cue::Free), 1U);
    EXPECT_EQ(m_effects->played(Cue::Solved), 1U);

    heard = 0;
    give(Command::Undo);
    EXPECT_EQ(heard, bits({Cue::Undo}));
    EXPECT_FALSE(m_session->solved.showing) << "the moment ends with the next move";
    EXPECT_EQ(m_effects->played(Cue::Undo), 1U);

    heard = 0;
    give(Command::Redo);
    EXPECT_EQ(heard, bits({Cue::Redo}));
    EXPECT_EQ(m_session->solved.count, 2U) << "reached again by the redo";
    EXPECT_EQ(m_effects->played(Cue::Solved), 2U);

    // A turn at the par's share is no new moment.
    press(Key::Left);
    EXPECT_EQ(m_session->solved.count, 2U);
    EXPECT_FALSE(m_session->solved.showing);
}

TEST_F(Effects, MutePlaysNothingAndSoundPlaysEachCue) {
    for (const bool mute : {true, false}) {
        SCOPED_TRACE(mute ? "muted" : "with sound");
        make(mute);
        set_up({".....", "..S..", "....."}, {{2, 2, 1, 1.0}});
        press(Key::Up);
        EXPECT_EQ(heard, bits({Cue::Step, Cue::Split}));
        EXPECT_EQ(m_effects->played(Cue::Step), mute ? 0U : 1U);
        EXPECT_EQ(m_effects->played(Cue::Split), mute ? 0U : 1U);
        m_effects.reset();
        m_movement.reset();
        m_session.reset();
        m_bench.reset();
    }
}

TEST(EffectGate, TwentyStepsInASecondStayWithinTheLimit) {
    EffectGate gate;
    size_t admitted = 0;
    for (int i = 0; i < 20; ++i) {
        const std::optional<int32_t> channel = gate.admit(Cue::Step, i * i128{50000});
        if (!channel)
            continue;
        ++admitted;
        // Only the step's own channels: it never takes another effect's.
        const int32_t first = static_cast<int32_t>(Cue::Step) * EffectGate::kVoices;
        EXPECT_GE(*channel, first);
        EXPECT_LT(*channel, first + EffectGate::kVoices);
    }
    // One start per gap at most: with presses 50 ms apart and a gap of 60,
    // every second press plays.
    EXPECT_EQ(admitted, 10U);
    // Another effect at the same moment has its own limit.
    EXPECT_TRUE(gate.admit(Cue::Turn, 950000));
    // Presses as far apart as steps take all play.
    EffectGate paced;
    size_t played = 0;
    for (int i = 0; i < 20; ++i)
        played += paced.admit(Cue::Step, i * (EffectGate::kGapMicros + 1)).has_value() ? 1 : 0;
    EXPECT_EQ(played, 20U);
}

} // namespace
