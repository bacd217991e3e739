// The movement stage and the mass dynamics under it: keys, turns, steps,
// splitters, chasms and exits, driven through the stage with a pinned clock;
// the phases and their timing; the exact order of the arithmetic; and the
// conservation of the total mass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "master/movement.h"
#include "persist/state.h"
#include "persist/state_json.h"
#include "stage_fixture.h"
#include "world/dynamics.h"
#include "world/ether.h"
#include "world/maze_file.h"

namespace {

using Phase = MMovement::Phase;

// Mass on one component: row, column, facing, amount.
struct Mass {
    size_t r, c, f;
    double m;
};

Ether maze_of(const std::vector<std::string>& objects) {
    const std::vector<std::string> sprites(objects.size(), std::string(objects[0].size(), '0'));
    Res<MazeGrid> grid = parse_maps(objects, sprites, sprites);
    EXPECT_TRUE(grid) << grid.error();
    return Ether::from_maze(Maze{"", "", "", std::move(*grid)}, 640, 480);
}

Distrib distrib_of(const Ether& ether, const std::vector<Mass>& masses) {
    Distrib distrib{ether.rows, ether.cols, std::vector<double>(ether.rows * ether.cols * 4)};
    for (const Mass& mass : masses)
        distrib.at(mass.r, mass.c, mass.f) = mass.m;
    return distrib;
}

double total_mass(const State& state) {
    double sum = state.dead_prob + state.free_prob;
    for (double mass : state.player_distrib.mass)
        sum += mass;
    return sum;
}

bool moved(const Ether& ether, size_t r, size_t c, size_t f) {
    return ether.travels(r * ether.cols + c, f);
}

class Movement : public ::testing::Test {
  protected:
    void SetUp() override {
        Res<std::unique_ptr<stage::Bench>> bench = stage::Bench::make();
        ASSERT_TRUE(bench) << bench.error();
        m_bench = std::move(*bench);
    }

    // The maze, the player's mass on it, and a new, started stage.
    void set_up(const std::vector<std::string>& objects, const std::vector<Mass>& masses) {
        Ether maze = maze_of(objects);
        Distrib distrib = distrib_of(maze, masses);
        begin(std::move(maze), std::move(distrib));
    }
    void begin(Ether maze, Distrib distrib) {
        m_bench->ether = std::move(maze);
        m_bench->state.player_distrib = std::move(distrib);
        m_movement = std::make_unique<MMovement>();
        Context ctx = m_bench->ctx();
        ASSERT_TRUE(m_movement->start(ctx));
    }

    void press(Key key) { m_bench->system().input().press(key); }
    void advance(i128 micros) { m_bench->system().time().advance(micros); }

    void run() {
        Context ctx = m_bench->ctx();
        const Res<void> ran = m_movement->run(ctx);
        ASSERT_TRUE(ran) << ran.error();
    }

    // The frames of one whole step after the keys were pressed: the frame
    // that starts it, the first frame after each timed phase ran out, and
    // the absorbing frame.
    void run_whole_step() {
        run();
        ASSERT_TRUE(ether().moving) << "a step key starts a move, even against a wall";
        ASSERT_EQ(m_movement->phase(), Phase::Move);
        advance(MMovement::kMoveMicros + 1);
        run();
        ASSERT_EQ(m_movement->phase(), Phase::Split);
        advance(MMovement::kSplitMicros + 1);
        run();
        ASSERT_EQ(m_movement->phase(), Phase::Absorb);
        ASSERT_TRUE(ether().moving);
        run();
        EXPECT_EQ(m_movement->phase(), Phase::Move);
        EXPECT_FALSE(ether().moving);
        EXPECT_EQ(ether().step, 0);
    }

    State& state() { return m_bench->state; }
    Ether& ether() { return m_bench->ether; }

    std::unique_ptr<stage::Bench> m_bench;
    std::unique_ptr<MMovement> m_movement = std::make_unique<MMovement>();
};

const std::vector<std::string> kOpen = {".....", ".....", ".....", ".....", "....."};

struct StepCase {
    const char* name;
    std::vector<std::string> maze;
    std::vector<Mass> before;
    std::vector<Key> keys;
    std::vector<Mass> after;
    double dead = 0.0;
    double free = 0.0;
};

TEST_F(Movement, OneStepMovesTheMassAsTheKeysSay) {
    const double third = 1.0 / 3.0;
    const std::vector<StepCase> cases = {
        {"forward", kOpen, {{2, 2, 1, 1.0}}, {Key::Up}, {{1, 2, 1, 1.0}}},
        {"backward keeps the facing", kOpen, {{2, 2, 1, 1.0}}, {Key::Down}, {{3, 2, 1, 1.0}}},
        {"W is forward too", kOpen, {{2, 2, 1, 1.0}}, {Key::W}, {{1, 2, 1, 1.0}}},
        {"keypad 8 is forward too", kOpen, {{2, 2, 1, 1.0}}, {Key::Kp8}, {{1, 2, 1, 1.0}}},
        {"S is backward too", kOpen, {{2, 2, 1, 1.0}}, {Key::S}, {{3, 2, 1, 1.0}}},
        {"keypad 2 is backward too", kOpen, {{2, 2, 1, 1.0}}, {Key::Kp2}, {{3, 2, 1, 1.0}}},
        {"every facing goes its own way",
         kOpen,
         {{2, 2, 0, 0.1}, {2, 2, 1, 0.2}, {2, 2, 2, 0.3}, {2, 2, 3, 0.4}},
         {Key::Up},
         {{2, 3, 0, 0.1}, {1, 2, 1, 0.2}, {2, 1, 2, 0.3}, {3, 2, 3, 0.4}}},
        {"a wall stops the mass",
         {".....", "..X..", ".....", ".....", "....."},
         {{2, 2, 1, 1.0}},
         {Key::Up},
         {{2, 2, 1, 1.0}}},
        {"the border stops the mass without losing it",
         {"...", "...", "..."},
         {{0, 1, 1, 0.5}, {1, 2, 0, 0.25}, {2, 0, 3, 0.25}},
         {Key::Up},
         {{0, 1, 1, 0.5}, {1, 2, 0, 0.25}, {2, 0, 3, 0.25}}},
        {"turn left then step in the same frame",
         kOpen,
         {{2, 2, 1, 1.0}},
         {Key::Left, Key::Up},
         {{2, 1, 2, 1.0}}},
        {"turn right then step", kOpen, {{2, 2, 1, 1.0}}, {Key::D, Key::Up}, {{2, 3, 0, 1.0}}},
        {"keypad 4 turns left", kOpen, {{2, 2, 1, 1.0}}, {Key::Kp4, Key::Up}, {{2, 1, 2, 1.0}}},
        {"A turns left", kOpen, {{2, 2, 0, 1.0}}, {Key::A, Key::Up}, {{1, 2, 1, 1.0}}},
        {"keypad 6 turns right", kOpen, {{2, 2, 3, 1.0}}, {Key::Kp6, Key::Up}, {{2, 1, 2, 1.0}}},
        {"both turns cancel",
         kOpen,
         {{2, 2, 1, 1.0}},
         {Key::Left, Key::Right, Key::W},
         {{1, 2, 1, 1.0}}},
        {"forward with backward is backward",
         kOpen,
         {{2, 2, 1, 1.0}},
         {Key::Up, Key::Down},
         {{3, 2, 1, 1.0}}},
        {"a splitter shares among four floors",
         {".....", "..S..", "....."},
         {{1, 1, 0, 1.0}},
         {Key::Up},
         {{1, 3, 0, 0.25}, {0, 2, 1, 0.25}, {1, 1, 2, 0.25}, {2, 2, 3, 0.25}}},
        {"a splitter with a wall to the east shares in thirds",
         {".....", "..SX.", "....."},
         {{1, 1, 0, 1.0}},
         {Key::Up},
         {{0, 2, 1, third}, {1, 1, 2, third}, {2, 2, 3, third}}},
        {"backward into a splitter: the shares go against their facings",
         {".....", "..S..", "....."},
         {{1, 1, 2, 1.0}},
         {Key::Down},
         {{1, 1, 0, 0.25}, {2, 2, 1, 0.25}, {1, 3, 2, 0.25}, {0, 2, 3, 0.25}}},
        {"a splitter walled in by walls and a splitter keeps its mass",
         {"XXXX", ".SSX", "XXXX"},
         {{1, 1, 0, 1.0}},
         {Key::Up},
         {{1, 2, 0, 1.0}}},
        {"a chasm swallows what steps on it",
         {".....", "..C..", ".....", "..X.."},
         {{2, 2, 1, 0.5}, {2, 2, 3, 0.5}},
         {Key::Up},
         {{2, 2, 3, 0.5}},
         0.5},
        {"an exit frees what steps on it",
         {"...E", "....", "...."},
         {{0, 2, 0, 0.75}, {1, 2, 0, 0.25}},
         {Key::Up},
         {{1, 3, 0, 0.25}},
         0.0,
         0.75},
        {"a splitter shares into a chasm and back",
         {"..C..", "..SX.", "..X.."},
         {{1, 1, 0, 1.0}},
         {Key::Up},
         {{1, 1, 2, 0.5}},
         0.5},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_up(c.maze, c.before);
        state().dead_prob = 0.0;
        state().free_prob = 0.0;
        for (Key key : c.keys)
            press(key);
        run_whole_step();
        const Distrib expected = distrib_of(ether(), c.after);
        ASSERT_TRUE(ether().distrib_fits(state()));
        for (size_t i = 0; i < expected.mass.size(); ++i)
            EXPECT_EQ(state().player_distrib.mass[i], expected.mass[i])
                << "at row " << i / 4 / ether().cols << ", column " << i / 4 % ether().cols
                << ", facing " << i % 4;
        EXPECT_EQ(state().dead_prob, c.dead);
        EXPECT_EQ(state().free_prob, c.free);
        for (Key key : c.keys)
            EXPECT_FALSE(m_bench->system().input().is_pressed(key)) << "every key was taken";
    }
}

TEST_F(Movement, PhasesFollowTheClockAndPublishTheirProgress) {
    set_up({".....", "..SX.", "....."}, {{1, 1, 0, 1.0}});
    press(Key::Up);
    run();
    EXPECT_TRUE(ether().moving);
    EXPECT_EQ(ether().step, 1);
    EXPECT_EQ(ether().progress, 0.0);
    // During the move the distribution stays put; `moved` says what glides.
    EXPECT_EQ(state().player_distrib.at(1, 1, 0), 1.0);
    EXPECT_TRUE(moved(ether(), 1, 1, 0));
    EXPECT_TRUE(moved(ether(), 1, 1, 2));  // empty components travel too
    EXPECT_FALSE(moved(ether(), 1, 2, 0)); // faces the wall

    advance(25000);
    run();
    EXPECT_EQ(ether().progress, 0.25);
    advance(75000); // exactly the whole phase: still moving
    run();
    EXPECT_EQ(m_movement->phase(), Phase::Move);
    EXPECT_EQ(ether().progress, 1.0);

    advance(1);
    run();
    ASSERT_EQ(m_movement->phase(), Phase::Split);
    EXPECT_EQ(ether().progress, 0.0);
    // The splitter shows its shares on the open sides, and the arrival mass
    // on the closed one.
    EXPECT_EQ(state().player_distrib.at(1, 2, 0), 1.0);
    EXPECT_FALSE(moved(ether(), 1, 2, 0));
    for (size_t f : {1u, 2u, 3u}) {
        EXPECT_EQ(state().player_distrib.at(1, 2, f), 1.0 / 3.0);
        EXPECT_TRUE(moved(ether(), 1, 2, f));
    }
    EXPECT_FALSE(moved(ether(), 1, 1, 0));

    advance(15000);
    run();
    EXPECT_EQ(ether().progress, 0.25);
    advance(45000);
    run();
    EXPECT_EQ(m_movement->phase(), Phase::Split);
    EXPECT_EQ(ether().progress, 1.0);

    advance(1);
    run();
    ASSERT_EQ(m_movement->phase(), Phase::Absorb);
    EXPECT_TRUE(ether().moving);
    EXPECT_EQ(ether().moved, std::vector<uint8_t>(ether().moved.size(), 0));
    EXPECT_EQ(state().player_distrib.at(1, 2, 0), 0.0);
    EXPECT_EQ(state().player_distrib.at(0, 2, 1), 1.0 / 3.0);

    run(); // the absorbing frame is not timed
    EXPECT_FALSE(ether().moving);
    EXPECT_EQ(ether().step, 0);
    EXPECT_EQ(m_movement->phase(), Phase::Move);
}

TEST_F(Movement, KeysAreLeftAloneWhileAStepIsUnderWay) {
    set_up({"...", "...", "..."}, {{2, 1, 1, 1.0}});
    press(Key::Up);
    run();
    ASSERT_TRUE(ether().moving);
    // One key in each of the move, split and absorb frames.
    for (Key key : {Key::Up, Key::Down, Key::Left}) {
        press(key);
        advance(MMovement::kMoveMicros + 1);
        run();
        EXPECT_TRUE(m_bench->system().input().is_pressed(key));
    }
    ASSERT_FALSE(ether().moving);
    EXPECT_EQ(state().player_distrib.at(1, 1, 1), 1.0); // one step, no turn
}

TEST_F(Movement, AChasmTakesItsMassOnlyInTheAbsorbingFrame) {
    set_up({".C.", "..."}, {{1, 1, 1, 0.5}, {1, 1, 0, 0.5}});
    press(Key::Up);
    run();
    advance(MMovement::kMoveMicros + 1);
    run();
    EXPECT_EQ(state().player_distrib.at(0, 1, 1), 0.5); // standing on the chasm
    EXPECT_EQ(state().dead_prob, 0.0);
    advance(MMovement::kSplitMicros + 1);
    run();
    EXPECT_EQ(state().dead_prob, 0.0);
    run();
    EXPECT_EQ(state().dead_prob, 0.5);
    EXPECT_EQ(state().player_distrib.at(0, 1, 1), 0.0);
    EXPECT_EQ(state().player_distrib.at(1, 2, 0), 0.5);
}

TEST_F(Movement, AnIdleFrameWithoutKeysChangesNothing) {
    set_up({"...", "..."}, {{0, 0, 0, 0.5}, {1, 2, 3, 0.5}});
    const Distrib before = state().player_distrib;
    press(Key::Space);
    advance(1000000);
    run();
    EXPECT_FALSE(ether().moving);
    EXPECT_EQ(state().player_distrib.mass, before.mass);
    EXPECT_TRUE(m_bench->system().input().is_pressed(Key::Space));
}

TEST_F(Movement, ADistributionOfAnotherShapeIsNeverTouched) {
    const struct {
        const char* name;
        Distrib distrib;
    } cases[] = {
        {"empty", Distrib{}},
        {"another maze", Distrib{2, 2, std::vector<double>(16, 0.25)}},
        {"ragged rows", Distrib{3, 3, std::vector<double>(30, 0.25)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_up({"...", "...", "..."}, {});
        state().player_distrib = c.distrib;
        press(Key::Left);
        press(Key::Up);
        run();
        advance(1000000);
        run();
        EXPECT_FALSE(ether().moving);
        EXPECT_EQ(state().player_distrib.mass, c.distrib.mass);
    }
}

TEST_F(Movement, DrivenOutOfOrderItSaysSo) {
    Context ctx = m_bench->ctx();
    const Res<void> early = m_movement->run(ctx);
    ASSERT_FALSE(early);
    EXPECT_EQ(early.error(), "Movement master not set, cannot run");
    ASSERT_TRUE(m_movement->start(ctx));
    const Res<void> again = m_movement->start(ctx);
    ASSERT_FALSE(again);
    EXPECT_EQ(again.error(), "Movement master already set");
    EXPECT_TRUE(m_movement->finish(ctx));
}

// A component that receives mass before it gives its own away keeps the
// rounding of the addition: the source's loss is subtracted after the
// earlier cell's gain was added, in row-major order.
TEST(Dynamics, MoveArithmeticFollowsRowMajorOrder) {
    Ether ether = maze_of({"...."});
    const Distrib distrib = distrib_of(ether, {{0, 0, 0, 0.2}, {0, 1, 0, 0.1}});
    Distrib next;
    ether.step = 1;
    dynamics::begin_move(ether, distrib, next);
    volatile double arrived = 0.1;
    arrived = arrived + 0.2; // 0.1 standing there, then 0.2 arriving from the west
    EXPECT_EQ(next.at(0, 1, 0), arrived - 0.1);
    EXPECT_NE(next.at(0, 1, 0), 0.2); // the order shows in the last bits
    EXPECT_EQ(next.at(0, 0, 0), 0.0);
    EXPECT_EQ(next.at(0, 2, 0), 0.1);
}

TEST(Dynamics, TurnsRotateEveryCellsFacings) {
    Distrib distrib{1, 2, {1, 2, 3, 4, 5, 6, 7, 8}};
    dynamics::turn_left(distrib);
    EXPECT_EQ(distrib.mass, (std::vector<double>{4, 1, 2, 3, 8, 5, 6, 7}));
    dynamics::turn_right(distrib);
    dynamics::turn_right(distrib);
    EXPECT_EQ(distrib.mass, (std::vector<double>{2, 3, 4, 1, 6, 7, 8, 5}));
}

// A random maze of every kind, with a random distribution on it.
struct RandomWorld {
    Ether ether;
    State state;
};

RandomWorld random_world(std::mt19937& rng, size_t rows, size_t cols) {
    const char kinds[] = {'.', '.', '.', '.', 'X', 'C', 'E', 'S', 'S', 'P'};
    std::uniform_int_distribution<size_t> kind(0, sizeof kinds - 1);
    std::vector<std::string> objects(rows, std::string(cols, '.'));
    for (std::string& row : objects)
        for (char& ch : row)
            ch = kinds[kind(rng)];
    RandomWorld world{maze_of(objects), State{}};
    // A whole player's worth of mass, 1 in all, spread at random.
    std::uniform_real_distribution<double> mass(0.0, 1.0);
    world.state.player_distrib = distrib_of(world.ether, {});
    double sum = 0.0;
    for (double& m : world.state.player_distrib.mass)
        sum += (m = mass(rng));
    for (double& m : world.state.player_distrib.mass)
        m /= sum;
    return world;
}

TEST(Dynamics, TotalMassIsConservedOverAThousandRandomMoves) {
    std::mt19937 rng(20240917);
    RandomWorld world = random_world(rng, 24, 31);
    const double before = total_mass(world.state);
    std::uniform_int_distribution<int> action(0, 3);
    Distrib next;
    for (int i = 0; i < 1000; ++i) {
        switch (action(rng)) {
        case 0:
            dynamics::turn_left(world.state.player_distrib);
            break;
        case 1:
            dynamics::turn_right(world.state.player_distrib);
            break;
        case 2:
            dynamics::step_now(world.ether, 1, world.state, next);
            break;
        case 3:
            dynamics::step_now(world.ether, -1, world.state, next);
            break;
        }
        ASSERT_NEAR(total_mass(world.state), before, 1e-9) << "after move " << i;
    }
    // The chasms and exits really took part.
    EXPECT_GT(world.state.dead_prob, 0.1);
    EXPECT_GT(world.state.free_prob, 0.1);
}

// The stage and the instant step are the same dynamics, bit for bit.
TEST_F(Movement, TheStageStepsExactlyLikeTheInstantStep) {
    std::mt19937 rng(7);
    RandomWorld world = random_world(rng, 9, 11);
    begin(world.ether, world.state.player_distrib);
    Distrib next;
    const Key keys[] = {Key::Up, Key::Down, Key::Up, Key::Up, Key::Down};
    for (Key key : keys) {
        press(key);
        run_whole_step();
        dynamics::step_now(world.ether, key == Key::Up ? 1 : -1, world.state, next);
        ASSERT_EQ(state().player_distrib.mass, world.state.player_distrib.mass);
        ASSERT_EQ(state().dead_prob, world.state.dead_prob);
        ASSERT_EQ(state().free_prob, world.state.free_prob);
    }
}

} // namespace

// Masses near the largest double, as a save may hold them, stay finite
// through every phase that adds them up, so the state saved afterwards
// reads back.
TEST(Dynamics, HugeMassesStayFiniteAndTheStateReadsBack) {
    constexpr double kHuge = 1.7e308;
    struct Case {
        const char* name;
        std::vector<std::string> maze;
        std::vector<Mass> masses;
        double free, dead;
    };
    const Case cases[] = {
        {"into an exit holding as much", {"PE"}, {{0, 0, 0, kHuge}}, kHuge, 0.0},
        {"into a chasm holding as much", {"PC"}, {{0, 0, 0, kHuge}}, 0.0, kHuge},
        {"onto a component still holding its own",
         {"..."},
         {{0, 0, 0, kHuge}, {0, 1, 0, kHuge}},
         0.0,
         0.0},
        {"four facings into one splitter",
         {".....", ".....", "..S..", ".....", "....."},
         {{2, 1, 0, kHuge}, {3, 2, 1, kHuge}, {2, 3, 2, kHuge}, {1, 2, 3, kHuge}},
         0.0,
         0.0},
        {"negative against positive", {"PE"}, {{0, 0, 0, -kHuge}}, -kHuge, 0.0},
    };
    for (const Case& c : cases) {
        Ether ether = maze_of(c.maze);
        State state;
        state.player_distrib = distrib_of(ether, c.masses);
        state.free_prob = c.free;
        state.dead_prob = c.dead;
        Distrib next;
        for (int64_t step : {1, 1, -1}) {
            dynamics::step_now(ether, step, state, next);
            EXPECT_TRUE(std::isfinite(state.free_prob)) << c.name;
            EXPECT_TRUE(std::isfinite(state.dead_prob)) << c.name;
            for (double m : state.player_distrib.mass)
                ASSERT_TRUE(std::isfinite(m)) << c.name;
        }
        Res<State> back = state_from_json(*state_to_json(state));
        EXPECT_TRUE(back) << c.name << ": " << back.error();
    }
}

// With the option that keeps them, turns and steps pressed during a move
// play after it, in order, at the usual pace; undo, redo and the menu drop
// them. Without it they are lost (the test above).
class QueuedMoves : public Movement {
  protected:
    void keep(bool on) {
        Options options;
        options.queue_moves = on;
        m_bench->system().set_options(options);
    }
    // The frames of the move under way, up to the frame after it absorbed.
    void finish_move() {
        advance(MMovement::kMoveMicros + 1);
        run();
        advance(MMovement::kSplitMicros + 1);
        run();
        run();
    }
};

TEST_F(QueuedMoves, KeptInOrderAndPlayedOneAfterAnother) {
    keep(true);
    set_up({"...", "...", "..."}, {{2, 1, 1, 1.0}});
    press(Key::Up);
    run();
    ASSERT_TRUE(ether().moving);
    // A turn and a step during the first step, then a turn during the split.
    press(Key::Left);
    press(Key::W);
    advance(MMovement::kMoveMicros + 1);
    run();
    press(Key::Right);
    advance(MMovement::kSplitMicros + 1);
    run();
    EXPECT_EQ(m_movement->pending(), (std::vector<Move>{Move::Left, Move::Up, Move::Right}));
    // The absorbing frame ends the first step; the next frame turns left and
    // starts the second step, which keeps the right turn waiting.
    run();
    ASSERT_FALSE(ether().moving);
    run();
    ASSERT_TRUE(ether().moving);
    EXPECT_EQ(m_movement->pending(), std::vector<Move>{Move::Right});
    finish_move();
    // Facing west after the left turn, the step went west; then the right
    // turn, played in the frame after, faces north again.
    run();
    EXPECT_FALSE(ether().moving);
    EXPECT_TRUE(m_movement->pending().empty());
    EXPECT_DOUBLE_EQ(state().player_distrib.at(1, 0, 1), 1.0);
}

TEST_F(QueuedMoves, DroppedByUndoRedoAndTheMenuAndNeverKeptWhenOff) {
    struct Case {
        const char* name;
        bool on;
        std::function<void(Movement&, stage::Bench&)> drop; // during the move
        size_t left;
    };
    const Case cases[] = {
        {"kept", true, [](Movement&, stage::Bench&) {}, 2},
        {"undo", true, [](Movement&, stage::Bench& b) { b.system().input().give(Command::Undo); },
         0},
        {"redo", true, [](Movement&, stage::Bench& b) { b.system().input().give(Command::Redo); },
         0},
        {"menu", true, [](Movement&, stage::Bench& b) { b.ether.paused = true; }, 0},
        {"off", false, [](Movement&, stage::Bench&) {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        keep(c.on);
        set_up({"...", "...", "..."}, {{2, 1, 1, 1.0}});
        press(Key::Up);
        run();
        press(Key::Left);
        press(Key::Up);
        run();
        c.drop(*this, *m_bench);
        run();
        EXPECT_EQ(m_movement->pending().size(), c.left);
        m_bench->ether.paused = false;
    }
}

TEST_F(QueuedMoves, HoldsAtMostSixteen) {
    keep(true);
    set_up({"...", "...", "..."}, {{2, 1, 1, 1.0}});
    press(Key::Up);
    run();
    for (int i = 0; i < 20; ++i) {
        press(Key::Left);
        run();
    }
    EXPECT_EQ(m_movement->pending().size(), MMovement::kMaxPending);
}

namespace {

// The move as the rules describe it, one cell after another in reading
// order: what leaves a component is taken off it, what arrives is added to
// its target. The stage works it out per component (and large mazes on the
// work pool); both must give the same bits.
void scatter_move(Ether& ether, const Distrib& distrib, Distrib& next) {
    ether.moved.assign(ether.rows * ether.cols, 0);
    next = distrib;
    static constexpr double kMax = std::numeric_limits<double>::max();
    const auto saturated = [](double v) { return std::clamp(v, -kMax, kMax); };
    for (size_t r = 0; r < ether.rows; ++r)
        for (size_t c = 0; c < ether.cols; ++c)
            for (size_t f = 0; f < 4; ++f) {
                const int64_t tr = static_cast<int64_t>(r) + ether.step * kFacingDr[f];
                const int64_t tc = static_cast<int64_t>(c) + ether.step * kFacingDc[f];
                if (tr < 0 || tc < 0 || tr >= static_cast<int64_t>(ether.rows) ||
                    tc >= static_cast<int64_t>(ether.cols))
                    continue;
                const size_t target =
                    static_cast<size_t>(tr) * ether.cols + static_cast<size_t>(tc);
                if (ether.cells[target].kind == CellKind::Wall)
                    continue;
                const size_t cell = r * ether.cols + c;
                const double mass = distrib.mass[cell * 4 + f];
                ether.moved[cell] |= static_cast<uint8_t>(1U << f);
                next.mass[cell * 4 + f] = saturated(next.mass[cell * 4 + f] - mass);
                next.mass[target * 4 + f] = saturated(next.mass[target * 4 + f] + mass);
            }
}

// The split as the rules describe it, splitter after splitter in reading
// order on a copy of the moved distribution: each shares its whole mass
// equally among its open sides and is left empty. `picture` shows the shares
// on the splitters' open facings, as the stage draws them.
void scatter_split(Ether& ether, const Distrib& moved, Distrib& picture, Distrib& settled) {
    ether.moved.assign(ether.rows * ether.cols, 0);
    picture = moved;
    settled = moved;
    static constexpr double kMax = std::numeric_limits<double>::max();
    const auto saturated = [](double v) { return std::clamp(v, -kMax, kMax); };
    for (size_t cell = 0; cell < ether.cells.size(); ++cell) {
        if (ether.cells[cell].kind != CellKind::Splitter)
            continue;
        const double* m = &moved.mass[cell * 4];
        const double total = saturated(m[0] + m[1] + m[2] + m[3]);
        std::vector<std::pair<size_t, size_t>> open; // facing, target cell
        for (size_t f = 0; f < 4; ++f) {
            const int64_t tr = static_cast<int64_t>(cell / ether.cols) + ether.step * kFacingDr[f];
            const int64_t tc = static_cast<int64_t>(cell % ether.cols) + ether.step * kFacingDc[f];
            if (tr < 0 || tc < 0 || tr >= static_cast<int64_t>(ether.rows) ||
                tc >= static_cast<int64_t>(ether.cols))
                continue;
            const size_t target = static_cast<size_t>(tr) * ether.cols + static_cast<size_t>(tc);
            const CellKind kind = ether.cells[target].kind;
            if (kind != CellKind::Wall && kind != CellKind::Splitter)
                open.emplace_back(f, target);
        }
        if (total <= 0 || open.empty())
            continue;
        const double share = total / static_cast<double>(open.size());
        for (size_t f = 0; f < 4; ++f)
            settled.mass[cell * 4 + f] = 0.0;
        for (const auto& [f, target] : open) {
            picture.mass[cell * 4 + f] = share;
            ether.moved[cell] |= static_cast<uint8_t>(1U << f);
            settled.mass[target * 4 + f] = saturated(settled.mass[target * 4 + f] + share);
        }
    }
}

} // namespace

TEST(Dynamics, TheMoveAndSplitAreTheSameBitsAsCellAfterCellOnThePoolToo) {
    std::mt19937 rng(11);
    // Below and above the size from which the move runs on the work pool.
    for (const auto& [rows, cols] : std::vector<std::pair<size_t, size_t>>{
             {1, 1}, {2, 7}, {17, 13}, {300, 301}, {257, 1024}}) {
        SCOPED_TRACE(std::to_string(rows) + " x " + std::to_string(cols));
        std::vector<std::string> objects(rows, std::string(cols, '.'));
        for (std::string& row : objects)
            for (char& ch : row)
                ch = ".....XXCES"[rng() % 10];
        Ether ether = maze_of(objects);
        Distrib distrib{rows, cols, std::vector<double>(rows * cols * 4)};
        // Ordinary masses, and now and then one near the largest double,
        // where the order of a saturated sum shows.
        std::uniform_real_distribution<double> mass(0.0, 1.0);
        for (double& m : distrib.mass)
            m = rng() % 50 == 0 ? std::numeric_limits<double>::max() * mass(rng) : mass(rng);
        for (int64_t step : {1, -1}) {
            ether.step = step;
            Distrib want, got;
            Ether reference = ether;
            scatter_move(reference, distrib, want);
            dynamics::begin_move(ether, distrib, got);
            ASSERT_EQ(got.mass.size(), want.mass.size());
            EXPECT_EQ(std::memcmp(got.mass.data(), want.mass.data(), got.mass.size() * 8), 0);
            EXPECT_EQ(ether.moved, reference.moved);

            // The split on the moved distribution: the picture while it
            // lasts, and what it leaves.
            Distrib picture, settled, played = distrib;
            scatter_split(reference, want, picture, settled);
            dynamics::begin_split(ether, played, got);
            EXPECT_EQ(std::memcmp(played.mass.data(), picture.mass.data(), got.mass.size() * 8), 0);
            EXPECT_EQ(ether.moved, reference.moved);
            dynamics::end_split(ether, played);
            EXPECT_EQ(std::memcmp(played.mass.data(), settled.mass.data(), got.mass.size() * 8), 0);
            EXPECT_EQ(ether.moved, std::vector<uint8_t>(rows * cols, 0));
        }
    }
}
