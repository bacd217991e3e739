// The undo history beside the autosave: written and read back bit for bit,
// used only with the position it goes with, a damaged or oversized file kept
// aside without keeping the game from starting, and the history's own
// conversion to and from it within the bound.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "base/raw_deflate.h"
#include "persist/state.h"
#include "persist/undo_file.h"
#include "temp_folder.h"
#include "tool_run.h"
#include "world/history.h"

namespace fs = std::filesystem;

namespace {

// A 1 x 2 maze's position (8 masses) in maze 3 with `free` set free and the
// rest of the mass at `at`.
State state_at(size_t at, double free, int32_t maze = 3) {
    State state;
    state.i_mazeslot = maze;
    state.player_distrib = Distrib{1, 2, std::vector<double>(8, 0.0)};
    state.player_distrib.mass[at] = 1.0 - free;
    state.free_prob = free;
    return state;
}

UndoEntry position(size_t at, double free) {
    return entry_of(state_at(at, free));
}

// Its position has a negative zero, which is part of it too.
State now_state() {
    State state = state_at(5, 0.25);
    state.player_distrib.mass[2] = -0.0;
    return state;
}

UndoFile small_history() {
    return UndoFile{
        3, 1, 2, entry_of(now_state()), {position(1, 0.0), position(3, 0.125)}, {position(7, 0.5)}};
}

} // namespace

TEST(UndoFile, WrittenAndReadBackBitForBit) {
    TempFolder dir{"undo"};
    const std::string path = undo_path(dir.str());
    const UndoFile history = small_history();
    ASSERT_TRUE(write_undo(path, history));
    const std::optional<UndoFile> back = read_undo_for(path, now_state());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, history);
    EXPECT_EQ(back->now.at, (std::vector<uint32_t>{2, 5}));
    EXPECT_TRUE(std::signbit(back->now.mass[0]));
    // Only the masses that are not zero are written.
    const Res<std::string> json = undo_to_json(UndoFile{0, 1, 2, position(4, 0.0), {}, {}});
    ASSERT_TRUE(json) << json.error();
    EXPECT_EQ(*json, R"({"maze":0,"rows":1,"cols":2,"now":{"dead":0.0,"free":0.0,"at":[4],)"
                     R"("mass":[1.0]},"undo":[],"redo":[]})");
}

TEST(UndoFile, DamagedFormsAreRefused) {
    const char* const damaged[] = {
        // as many places as masses
        R"({"maze":0,"rows":1,"cols":2,"now":{"dead":0,"free":0,"at":[1,2],"mass":[1]},"undo":[],"redo":[]})",
        // a place beyond the maze
        R"({"maze":0,"rows":1,"cols":2,"now":{"dead":0,"free":0,"at":[8],"mass":[1]},"undo":[],"redo":[]})",
        // places that do not ascend
        R"({"maze":0,"rows":1,"cols":2,"now":{"dead":0,"free":0,"at":[3,1],"mass":[1,1]},"undo":[],"redo":[]})",
        // a shape whose size wraps
        R"({"maze":0,"rows":4294967296,"cols":4294967296,"now":{"dead":0,"free":0,"at":[],"mass":[]},"undo":[],"redo":[]})",
        // a field missing
        R"({"maze":0,"rows":1,"cols":2,"now":{"dead":0,"free":0,"at":[],"mass":[]},"undo":[]})",
    };
    for (const char* json : damaged)
        EXPECT_FALSE(undo_from_json(json)) << json;
}

// The file is used with its very position only; one of another position is
// left for the next save to replace, a damaged or oversized one is kept aside.
TEST(UndoFile, UsedOnlyWithItsPositionAndNeverInTheWay) {
    TempFolder dir{"undo"};
    const std::string path = undo_path(dir.str());
    const UndoFile history = small_history();
    EXPECT_EQ(read_undo_for(path, now_state()), std::nullopt) << "no file";

    ASSERT_TRUE(write_undo(path, history));
    State in_another_maze = now_state();
    in_another_maze.i_mazeslot = 4;
    State moved = now_state();
    moved.free_prob = std::nextafter(moved.free_prob, 1.0);
    State wider = now_state();
    wider.player_distrib = Distrib{2, 1, wider.player_distrib.mass};
    // Nothing is spread over a shape before it is known to be the autosave's.
    for (const State& other : {in_another_maze, moved, state_at(5, 0.25), wider})
        EXPECT_EQ(read_undo_for(path, other), std::nullopt);
    EXPECT_TRUE(fs::exists(path)) << "a file of another position stays for the next save";
    EXPECT_FALSE(fs::exists(path + ".bad"));

    dir.write("undo.jzn", "not deflate");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read_undo_for(path, now_state()), std::nullopt);
    const std::string told = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(slurp(fs::path(path + ".bad")), "not deflate");
    EXPECT_NE(told.find("undo history"), std::string::npos) << told;

    // Larger than any history the game writes: not even read.
    std::string huge(kMaxUndoFileBytes + 1, 'x');
    dir.write("undo.jzn", huge);
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(read_undo_for(path, now_state()), std::nullopt);
    EXPECT_NE(::testing::internal::GetCapturedStderr().find("not read"), std::string::npos);
    EXPECT_EQ(fs::file_size(path + ".bad.2"), huge.size());
}

// The history through its file and back undoes and redoes the same; within
// a bound the undos nearest the position are kept first.
TEST(UndoFile, TheHistoryGoesThroughItsFile) {
    History played;
    State state = state_at(0, 0.0);
    std::vector<State> seen{state};
    for (size_t step = 1; step < 6; ++step) {
        played.record(state);
        state = state_at(step, 0.0625 * static_cast<double>(step));
        seen.push_back(state);
    }
    ASSERT_TRUE(played.undo(state));
    ASSERT_TRUE(played.undo(state)); // at seen[3], two redos ahead

    History restored;
    restored.restore(*played.saved(state));
    // A bound that holds only the three positions nearest: the two
    // farthest undos are left out.
    History small(3 * (sizeof(std::vector<double>) + 2 * sizeof(double) + 8 * sizeof(double)));
    small.restore(*played.saved(state));
    EXPECT_EQ(small.undo_count() + small.redo_count(), 3u);
    State near = state;
    ASSERT_TRUE(small.undo(near));
    EXPECT_EQ(near, seen[2]);
    EXPECT_EQ(restored.undo_count(), 3u);
    EXPECT_EQ(restored.redo_count(), 2u);
    State walked = state;
    ASSERT_TRUE(restored.redo(walked));
    ASSERT_TRUE(restored.redo(walked));
    EXPECT_EQ(walked, seen[5]);
    for (size_t k = 5; k-- > 0;) {
        ASSERT_TRUE(restored.undo(walked));
        EXPECT_EQ(walked, seen[k]) << k;
    }

    // Room for the position and two more: the two nearest undos; no room
    // for the position itself: nothing.
    const std::optional<UndoFile> bounded = played.saved(state, 3);
    ASSERT_TRUE(bounded);
    EXPECT_EQ(bounded->undo.size(), 2u);
    EXPECT_EQ(bounded->redo.size(), 0u);
    EXPECT_EQ(bounded->undo.back(), entry_of(seen[2]));
    EXPECT_EQ(played.saved(state, 0), std::nullopt);
}
