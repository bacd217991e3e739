// The session around play: undo and redo against the dynamics, the move
// counter, the history's memory bound, the offer of the next maze, and the
// autosave left exactly as it is without the session.
#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "base/raw_deflate.h"
#include "master/hud_session.h"
#include "master/movement.h"
#include "maze_grid.h"
#include "persist/progress.h"
#include "persist/state.h"
#include "persist/state_json.h"
#include "stage_fixture.h"
#include "world/dynamics.h"
#include "world/ether.h"
#include "world/history.h"
#include "world/maze_file.h"
#include "world/moves.h"
#include "world/par.h"
#include "world/session.h"

namespace {

enum class Press { Left, Right, Forward, Backward };

// A maze of floors, walls, splitters, chasms and exits at random, with one
// whole player's worth of mass spread over it at random.
void random_world(std::mt19937& rng, size_t rows, size_t cols, Ether& ether, State& state) {
    const char kinds[] = {'.', '.', '.', '.', 'X', 'C', 'E', 'S', 'S', 'P'};
    std::uniform_int_distribution<size_t> kind(0, sizeof kinds - 1);
    std::vector<std::string> objects(rows, std::string(cols, '.'));
    for (std::string& row : objects)
        for (char& ch : row)
            ch = kinds[kind(rng)];
    ether = maze_of(objects);
    state.player_distrib = stage::zero_distrib(rows, cols);
    std::uniform_real_distribution<double> mass(0.0, 1.0);
    double sum = 0.0;
    for (double& m : state.player_distrib.mass)
        sum += (m = mass(rng));
    for (double& m : state.player_distrib.mass)
        m /= sum;
}

double total_mass(const State& state) {
    double sum = state.dead_prob + state.free_prob;
    for (double mass : state.player_distrib.mass)
        sum += mass;
    return sum;
}

// Equal bit for bit: a -0.0 for a 0.0 or another rounding would show.
bool same_bits(const State& a, const State& b) {
    const auto& x = a.player_distrib.mass;
    const auto& y = b.player_distrib.mass;
    return x.size() == y.size() &&
           std::memcmp(x.data(), y.data(), x.size() * sizeof(double)) == 0 &&
           std::bit_cast<uint64_t>(a.dead_prob) == std::bit_cast<uint64_t>(b.dead_prob) &&
           std::bit_cast<uint64_t>(a.free_prob) == std::bit_cast<uint64_t>(b.free_prob);
}

// The moves applied at once by the dynamics, from `start`.
State replay(Ether ether, const State& start, const std::vector<Press>& moves) {
    State state = start;
    Distrib next;
    for (Press move : moves) {
        switch (move) {
        case Press::Left:
            dynamics::turn_left(state.player_distrib);
            break;
        case Press::Right:
            dynamics::turn_right(state.player_distrib);
            break;
        case Press::Forward:
            dynamics::step_now(ether, 1, state, next);
            break;
        case Press::Backward:
            dynamics::step_now(ether, -1, state, next);
            break;
        }
    }
    return state;
}

Key key_of(Press move) {
    const Key keys[] = {Key::Left, Key::Right, Key::Up, Key::Down};
    return keys[static_cast<size_t>(move)];
}

// The movement stage with a session, on a bench whose folder takes the
// progress file.
class SessionPlay : public ::testing::Test {
  protected:
    void SetUp() override {
        Res<std::unique_ptr<stage::Bench>> bench = stage::Bench::make();
        ASSERT_TRUE(bench) << bench.error();
        m_bench = std::move(*bench);
        // The progress file goes into the bench's own folder.
        m_progress.emplace((m_bench->dir() / "progress.json").string(), ProgressTable{});
    }

    void begin(bool with_session = true) {
        m_session = with_session ? std::make_unique<Session>(*m_progress, &m_catalogue) : nullptr;
        m_movement = std::make_unique<MMovement>();
        Context c = ctx();
        ASSERT_TRUE(m_movement->start(c));
    }
    Context ctx() { return m_session ? m_bench->ctx(*m_session) : m_bench->ctx(); }

    // One frame with `keys` pressed; a step is run through all its phases.
    void play(std::initializer_list<Key> keys) {
        for (Key key : keys)
            m_bench->system().input().type(key);
        run();
        if (!ether().moving)
            return;
        for (i128 wait : {MMovement::kMoveMicros + 1, MMovement::kSplitMicros + 1, i128{0}}) {
            m_bench->system().time().advance(wait);
            run();
        }
        ASSERT_FALSE(ether().moving);
    }
    void run() {
        Context c = ctx();
        const Res<void> ran = m_movement->run(c);
        ASSERT_TRUE(ran) << ran.error();
    }
    uint64_t moves() const { return m_progress->moves(m_bench->state.i_mazeslot); }

    State& state() { return m_bench->state; }
    Ether& ether() { return m_bench->ether; }

    std::unique_ptr<stage::Bench> m_bench;
    std::optional<Progress> m_progress;
    MazeTitles m_catalogue;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<MMovement> m_movement;
};

} // namespace

// Random moves, undos and redos: after each, the state is the one reached by
// replaying the moves that survive, bit for bit, and no mass is lost.
TEST_F(SessionPlay, UndoAndRedoMatchReplayingTheSurvivingMoves) {
    std::mt19937 rng(1312);
    random_world(rng, 9, 11, ether(), state());
    const State start = state();
    const Ether maze = ether();
    const double whole = total_mass(start);
    begin();

    std::vector<Press> done, undone;
    std::uniform_int_distribution<int> action(0, 7);
    for (int i = 0; i < 300; ++i) {
        const int a = action(rng);
        if (a < 4) {
            play({key_of(static_cast<Press>(a))});
            done.push_back(static_cast<Press>(a));
            undone.clear();
        } else if (a < 6) {
            play({a == 4 ? Key::Backspace : (i % 2 ? Key::U : Key::Z)});
            if (!done.empty()) {
                undone.push_back(done.back());
                done.pop_back();
            }
        } else {
            play({Key::Y});
            if (!undone.empty()) {
                done.push_back(undone.back());
                undone.pop_back();
            }
        }
        ASSERT_TRUE(same_bits(state(), replay(maze, start, done))) << "after action " << i;
        ASSERT_EQ(moves(), done.size()) << "after action " << i;
        ASSERT_NEAR(total_mass(state()), whole, 1e-12) << "after action " << i;
    }
    // Chasms, exits and the undoing of what they took all took part.
    EXPECT_GT(state().dead_prob, 0.01);
    EXPECT_GT(state().free_prob, 0.01);
}

TEST_F(SessionPlay, ANewMoveClearsWhatCouldBeRedone) {
    ether() = maze_of({".....", ".....", "..P..", ".....", "....."});
    Ether::reset_player(ether(), state());
    begin();
    play({Key::Up});
    play({Key::Left});
    play({Key::Z});
    EXPECT_EQ(moves(), 1u);
    play({Key::Down});
    EXPECT_EQ(moves(), 2u);
    const State after = state();
    play({Key::Y}); // nothing to redo: the step replaced it
    EXPECT_TRUE(same_bits(state(), after));
    EXPECT_EQ(moves(), 2u);
    // Undo and redo in one frame: the undo alone.
    play({Key::U, Key::Y});
    EXPECT_EQ(moves(), 1u);
    // Keys during a step are lost, undo keys too.
    m_bench->system().input().type(Key::Up);
    run();
    ASSERT_TRUE(ether().moving);
    m_bench->system().input().type(Key::Backspace);
    run();
    EXPECT_EQ(moves(), 2u);
}

// The autosave's fields are the same with the session as without it: here
// the session's run also undoes and redoes its way to the same moves.
TEST_F(SessionPlay, TheAutosaveIsTheSameWithAndWithoutTheSession) {
    auto saved = [&](bool with_session, std::initializer_list<std::initializer_list<Key>> frames) {
        ether() = maze_of({"..E..", ".S.C.", "..P..", "....."});
        state() = State::initial();
        Ether::reset_player(ether(), state());
        begin(with_session);
        for (auto keys : frames)
            play(keys);
        Res<std::string> json = state_to_json(state());
        EXPECT_TRUE(json);
        return deflate_raw(*json);
    };
    const std::string plain = saved(false, {{Key::Up}, {Key::Left}, {Key::Up}, {Key::Backspace}});
    const std::string with = saved(true, {{Key::Up},
                                          {Key::Left},
                                          {Key::Down},
                                          {Key::Up},
                                          {Key::Backspace},
                                          {Key::Z},
                                          {Key::Up},
                                          {Key::Z},
                                          {Key::Y}});
    EXPECT_EQ(plain, with);
    EXPECT_EQ(moves(), 3u);
}

TEST(History, TheOldestEntriesGoFirstToStayWithinTheBound) {
    State state;
    state.player_distrib = stage::zero_distrib(2, 2);
    auto stamp = [&](double value) {
        state.player_distrib.mass[0] = value;
        state.free_prob = value;
    };
    // Room for three entries of this size, not four.
    History probe;
    probe.record(state);
    const size_t entry = probe.bytes();
    History history(3 * entry + entry / 2);
    for (double value : {1.0, 2.0, 3.0, 4.0, 5.0}) {
        stamp(value);
        // As play does after each move: the next entry's memory made ready
        // on the pool while the history grows, an old entry's at the bound.
        history.prepare(state.player_distrib.mass.size());
        history.record(state);
    }
    EXPECT_EQ(history.undo_count(), 3u);
    EXPECT_LE(history.bytes(), 3 * entry + entry / 2);
    stamp(6.0);
    for (double value : {5.0, 4.0, 3.0}) {
        ASSERT_TRUE(history.undo(state));
        EXPECT_EQ(state.player_distrib.mass[0], value);
        EXPECT_EQ(state.free_prob, value);
    }
    EXPECT_FALSE(history.undo(state));
    EXPECT_EQ(state.free_prob, 3.0);
    // A redo all the way brings back the state before the first undo.
    while (history.redo(state)) {
    }
    EXPECT_EQ(state.free_prob, 6.0);

    // A snapshot larger than the whole bound is not kept at all.
    History tiny(entry - 1);
    tiny.prepare(state.player_distrib.mass.size());
    tiny.record(state);
    EXPECT_EQ(tiny.undo_count(), 0u);
    EXPECT_EQ(tiny.bytes(), 0u);
    EXPECT_FALSE(tiny.undo(state));
}

namespace {

// The offer of the next maze: a maze of two cells, the exit east of the start.
class WayOn : public SessionPlay {
  protected:
    void SetUp() override {
        SessionPlay::SetUp();
        m_catalogue = {{0, "Maze 0000"}, {3, "Maze 0003"}, {7, "Maze 0007"}};
        ether() = maze_of({"PE", ".."});
        state() = State::initial();
        Ether::reset_player(ether(), state());
        begin();
    }
    void hud_frame(std::initializer_list<Key> keys) {
        for (Key key : keys)
            m_bench->system().input().type(key);
        Context c = ctx();
        take_session_keys(c, m_texts);
    }
    HudSessionTexts m_texts;
};

} // namespace

TEST_F(WayOn, ADoneMazeOffersTheNextOneAndEnterGoesThere) {
    state().i_mazeslot = 3;
    play({Key::Right}); // the mass now faces east
    EXPECT_FALSE(m_session->offer.way_on);
    play({Key::Up});
    ASSERT_TRUE(session::done(state()));
    EXPECT_TRUE(m_session->offer.way_on);
    EXPECT_EQ(m_session->offer.next_maze, 7);
    // An undo takes the offer away with the step; the redo brings both back.
    play({Key::Backspace});
    EXPECT_FALSE(m_session->offer.way_on);
    play({Key::Y});
    EXPECT_TRUE(m_session->offer.way_on);
    hud_frame({Key::Enter});
    EXPECT_TRUE(ether().reload);
    EXPECT_EQ(state().i_mazeslot, 7);
    EXPECT_TRUE(state().need_reset_player);
}

// The next maze's folder is there but cannot load: the offer says why, and
// Enter leaves the player where they are (no state names a maze no start
// could load).
TEST_F(WayOn, ANextMazeThatCannotLoadIsNotGoneTo) {
    std::filesystem::create_directories(m_bench->dir() / "mazes" / "0007");
    std::ofstream(m_bench->dir() / "mazes" / "0007" / "title") << "Seven";
    m_session->data = m_bench->dir().string();
    state().i_mazeslot = 3;
    play({Key::Right});
    play({Key::Up});
    ASSERT_TRUE(session::done(state()));
    EXPECT_TRUE(m_session->offer.way_on);
    EXPECT_EQ(m_session->offer.fault.rfind("cannot load maze 7: ", 0), 0u)
        << m_session->offer.fault;
    hud_frame({Key::Enter});
    hud_frame({Key::Enter});
    EXPECT_FALSE(ether().reload);
    EXPECT_FALSE(ether().meta);
    EXPECT_EQ(state().i_mazeslot, 3);
}

TEST_F(WayOn, EnterOffersItAnyTimeAndTheOfferEndsWithAMoveOrTheMenu) {
    state().i_mazeslot = 7;
    hud_frame({Key::Enter});
    EXPECT_TRUE(m_session->offer.way_on);
    // The campaign's last maze with no maze done: the first maze not yet
    // done, and how many are left before the ending.
    EXPECT_FALSE(m_session->offer.ending);
    EXPECT_EQ(m_session->offer.next_maze, 0);
    EXPECT_EQ(m_session->offer.left, 3);
    EXPECT_FALSE(ether().reload);
    play({Key::Left});
    EXPECT_FALSE(m_session->offer.way_on);

    hud_frame({Key::Enter});
    ASSERT_TRUE(m_session->offer.way_on);
    ether().paused = true; // the first frame back from the menu
    hud_frame({});
    EXPECT_FALSE(m_session->offer.way_on);
    EXPECT_FALSE(ether().reload);

    // Around a bare session `Enter` does nothing during play.
    m_session.reset();
    ether().paused = false;
    hud_frame({Key::Enter});
    hud_frame({Key::Enter});
    EXPECT_FALSE(ether().reload);
    EXPECT_EQ(state().i_mazeslot, 7);
}

TEST(WayOnDone, LessThanAHundredthOfAPercentLeft) {
    struct Case {
        double left, dead, free;
        bool done;
    };
    const Case cases[] = {
        {0.0, 0.5, 0.5, true},    {0.99e-4, 0.5, 0.5, true}, {1.01e-4, 0.5, 0.5, false},
        {1.0, 0.0, 0.0, false},   {0.0, 0.0, 0.0, false}, // no mass at all
        {1.5e-4, 1.0, 1.0, true},                         // two start cells: a share of the whole 2
    };
    for (const Case& c : cases) {
        State state;
        state.player_distrib = stage::zero_distrib(1, 2);
        state.player_distrib.mass[5] = c.left;
        state.dead_prob = c.dead;
        state.free_prob = c.free;
        EXPECT_EQ(session::done(state), c.done) << c.left << " left";
    }
}

namespace {

// The hint, the demonstration and the confirmations on the two-cell maze:
// its par line is Right, Up (turn east, step onto the exit: all free).
class ParPlay : public WayOn {
  protected:
    void SetUp() override {
        WayOn::SetUp();
        state().i_mazeslot = 3;
        m_pars = {{3, Par{30, 1.0, {Move::Right, Move::Up}}}};
        m_session->pars = &m_pars;
    }
    // `H`, then frames until the hint's search has ended.
    std::optional<Hint> hint() {
        hud_frame({Key::H});
        for (int frame = 0; frame < 10000 && m_session->hints.search; ++frame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            hud_frame({});
        }
        return m_session->hints.hint;
    }
    ParTable m_pars;
};

} // namespace

// The hint counts the moves made and reaches back through the history; a
// move drops it. (The hints themselves: test_hint.cpp.)
TEST_F(ParPlay, TheHintComesFromWhereThePlayerStands) {
    EXPECT_EQ(hint(), (Hint{HintKind::Next, Move::Right, 0, 1.0}));
    play({Key::Right});
    EXPECT_EQ(m_session->hints.hint, std::nullopt) << "a move ends the hint";
    EXPECT_EQ(hint(), (Hint{HintKind::Next, Move::Up, 0, 1.0}));
    play({Key::Up});
    EXPECT_EQ(hint(), (Hint{HintKind::AtEnd, Move::Up, 0, 1.0}));
    play({Key::Backspace});
    play({Key::Backspace});
    // A step into the border with a bound of 2: the line on from here is
    // too long, one undo gives the par's line back.
    m_pars[3].bound = 2;
    play({Key::Up});
    EXPECT_EQ(hint(), (Hint{HintKind::Undos, Move::Right, 1, 1.0}));
    // A history that does not reach the start: the start again.
    m_session->history.clear();
    EXPECT_EQ(hint(), (Hint{HintKind::Restart, Move::Right, 0, 1.0}));
    // A move drops the hint being worked out: nothing of it is left over.
    hud_frame({Key::H});
    play({Key::Right});
    EXPECT_EQ(m_session->hints.search, nullptr);
    EXPECT_EQ(m_session->hints.hint, std::nullopt);
    // A maze too large for the search says so at once, with no search.
    m_pars[3].bound = 1 << 20;
    hud_frame({Key::H});
    EXPECT_EQ(m_session->hints.hint, (Hint{HintKind::TooLarge}));
    EXPECT_EQ(m_session->hints.search, nullptr);
    // A maze without a par has no hint, at once, and asking changes nothing.
    m_session->pars = nullptr;
    const State before = state();
    EXPECT_EQ(hint(), (Hint{HintKind::NoPar}));
    EXPECT_EQ(state(), before);
}

// The par's mark follows the figure the bar shows: whatever reads as the
// par's figure or better counts.
TEST_F(ParPlay, TheParCountsAsReachedWhenItsFigureReads) {
    struct Case {
        double free;
        double par;
        bool reached;
    };
    const Case cases[] = {
        {0.99995, 1.0, true},        // reads 100.00
        {0.9999999, 1.0, true},      // reads 100.00
        {0.9999495, 0.99995, false}, // 99.99 against 100.00
        {0.9999495, 0.99991, true},  // 99.99 against 99.99
        {1.0, 1.0, true},
    };
    for (const Case& c : cases) {
        m_pars[3].free = c.par;
        Progress fresh((m_bench->dir() / "judged.json").string(), {});
        Session judged(fresh, &m_catalogue);
        judged.pars = &m_pars;
        State reached = state();
        reached.free_prob = c.free;
        session::move_ended(judged, reached);
        EXPECT_EQ(fresh.find(3) != nullptr && fresh.find(3)->par, c.reached) << c.free;
    }
}

TEST_F(ParPlay, TheDemonstrationGivesThePlayersOwnStateBack) {
    play({Key::Left});
    const State before = state();
    const uint64_t moves_before = moves();
    hud_frame({Key::B});
    ASSERT_TRUE(m_session->demo.pending);
    run();
    ASSERT_TRUE(m_session->demo.active);
    // A view setting changed meanwhile stays.
    state().player_sprite = 2;
    // Frame after frame until it is over: the line plays from the start,
    // the keys of the player do nothing meanwhile.
    bool freed_all = false;
    for (int frame = 0; frame < 1000 && (m_session->demo.pending || m_session->demo.active);
         ++frame) {
        m_bench->system().input().type(Key::Down);
        m_bench->system().time().advance(50000);
        run();
        freed_all = freed_all || state().free_prob == 1.0;
    }
    EXPECT_FALSE(m_session->demo.active);
    EXPECT_TRUE(freed_all) << "the line was played to its end";
    EXPECT_EQ(state().player_distrib, before.player_distrib);
    EXPECT_EQ(state().free_prob, before.free_prob);
    EXPECT_EQ(state().dead_prob, before.dead_prob);
    EXPECT_EQ(state().maze_start_instant, before.maze_start_instant);
    EXPECT_EQ(state().player_sprite, 2u);
    EXPECT_EQ(moves(), moves_before) << "the progress never saw it";
    EXPECT_EQ(m_session->history.undo_count(), 1u) << "nor the undo history";
}

TEST_F(ParPlay, LeavingAMazeNotDoneAsksAndAMazeDoneGoesOn) {
    hud_frame({Key::Enter});
    ASSERT_TRUE(m_session->offer.way_on);
    hud_frame({Key::Enter});
    EXPECT_EQ(m_session->transition.to, Transition::To::ConfirmNext);
    EXPECT_TRUE(ether().meta) << "the menu's dialog asks";
    EXPECT_FALSE(ether().reload);

    ether().meta = false;
    m_session->transition = {};
    play({Key::Right});
    play({Key::Up});
    ASSERT_TRUE(m_session->offer.way_on);
    hud_frame({Key::Enter});
    EXPECT_EQ(m_session->transition.to, Transition::To::None);
    EXPECT_TRUE(ether().reload);
    EXPECT_EQ(state().i_mazeslot, 7);
}

TEST_F(ParPlay, AllLostOffersTheUndoAndTheLastMazeItsEnding) {
    // A chasm where the exit was: a step loses everything.
    ether() = maze_of({"PC", ".."});
    state() = State::initial();
    state().i_mazeslot = 3;
    Ether::reset_player(ether(), state());
    play({Key::Right});
    play({Key::Up});
    EXPECT_TRUE(m_session->offer.all_lost);
    EXPECT_FALSE(m_session->offer.way_on) << "the undo comes before the next maze";
    play({Key::Backspace});
    EXPECT_FALSE(m_session->offer.all_lost);

    // The campaign's last maze with only itself left: it says so, and
    // Enter goes nowhere.
    m_progress->reached(0, 0.5);
    m_progress->reached(3, 0.01);
    ether() = maze_of({"PE", ".."});
    state() = State::initial();
    state().i_mazeslot = 7;
    Ether::reset_player(ether(), state());
    m_session->offer.next_known = false;
    hud_frame({Key::Enter});
    EXPECT_TRUE(m_session->offer.finish_this);
    EXPECT_EQ(m_session->offer.left, 1);
    hud_frame({Key::Enter});
    EXPECT_FALSE(ether().meta);
    EXPECT_FALSE(ether().reload);

    // Done, with every other maze done: Enter opens the ending page.
    play({Key::Right});
    play({Key::Up});
    ASSERT_TRUE(m_session->offer.way_on);
    EXPECT_TRUE(m_session->offer.ending);
    EXPECT_FALSE(m_session->offer.finish_this);
    hud_frame({Key::Enter});
    EXPECT_EQ(m_session->transition.to, Transition::To::Ending);
    EXPECT_TRUE(ether().meta);
    EXPECT_FALSE(ether().reload);
}
