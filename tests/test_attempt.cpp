// The move counter saved beside the autosave, and the lock of the player's
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/folder_lock.h"
#include "app/launch.h"
#include "persist/attempt.h"
#include "persist/game_save.h"
#include "persist/state.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(Attempt, RoundTripsAndRefusesWhatIsNotOne) {
    TempFolder dir{"attempt"};
    const std::string path = attempt_path(dir.path().string());
    EXPECT_EQ(path, (dir.path() / "attempt.json").string());
    ASSERT_TRUE(write_attempt(path, {7, 1234567890123ull}));
    const Res<Attempt> read = read_attempt(path);
    ASSERT_TRUE(read) << read.error();
    EXPECT_EQ(*read, (Attempt{7, 1234567890123ull}));

    dir.write("attempt.json", R"({"maze":7})");
    EXPECT_FALSE(read_attempt(path));
    EXPECT_FALSE(read_attempt((dir.path() / "none.json").string()));
}

// The game's one writer of a save: the counter and the undo history go only
// after the state, and what cannot be written of them does not fail the save.
TEST(WriteGame, WhatGoesBesideFollowsTheStateOrNothing) {
    TempFolder dir{"game-save"};
    const std::string autosave = (dir / "autosave.jzn").string();
    const std::string attempt = attempt_path(dir.str());
    const std::string undo = undo_path(dir.str());
    const StateWriter refuse = [](const State&, const std::string&) -> Res<void> {
        return err("disk full");
    };
    State state;
    state.i_mazeslot = 3;
    const UndoFile history{3, 0, 0, {}, {{0.0, 0.0, {}, {}}}, {}};
    const Beside beside{Attempt{3, 9}, attempt, history, undo};
    const Res<void> refused = write_game(State{}, autosave, beside, refuse);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "disk full");
    EXPECT_FALSE(fs::exists(attempt)) << "no counter without its state";
    EXPECT_FALSE(fs::exists(undo)) << "no history without its state";

    ASSERT_TRUE(write_game(state, autosave, beside));
    EXPECT_EQ(State::load(autosave)->i_mazeslot, 3);
    EXPECT_EQ(read_attempt(attempt), (Attempt{3, 9}));
    EXPECT_EQ(read_undo_for(undo, state), history);

    // Files beside that cannot be written (folders in their place) leave
    // the save a success.
    fs::remove(attempt);
    fs::create_directory(attempt);
    fs::remove(undo);
    fs::create_directory(undo);
    EXPECT_TRUE(write_game(state, autosave, {Attempt{3, 10}, attempt, history, undo}));
    // Without them (a screen shown alone) only the state is written.
    fs::remove(attempt);
    fs::remove(undo);
    EXPECT_TRUE(write_game(state, autosave, {std::nullopt, attempt, std::nullopt, undo}));
    EXPECT_FALSE(fs::exists(attempt));
    EXPECT_FALSE(fs::exists(undo));
}

TEST(FolderLock, OneCopyPerFolderUntilItEnds) {
    TempFolder dir{"lock"};
    const std::string folder = dir.path().string();
    {
        Res<FolderLock> first = FolderLock::take(folder);
        ASSERT_TRUE(first) << first.error();
        const Res<FolderLock> second = FolderLock::take(folder);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.error(), "another copy of velthorn is already running there");
    }
    // Released with its owner: the next one takes it.
    EXPECT_TRUE(FolderLock::take(folder));
    const Res<FolderLock> nowhere = FolderLock::take(folder + "/missing");
    ASSERT_FALSE(nowhere);
    EXPECT_EQ(nowhere.error().rfind("cannot open \"" + folder + "/missing/velthorn.lock\": ", 0),
              0u)
        << nowhere.error();
}

TEST(CheckWritable, FindsAFolderNoFileCanBeMadeIn) {
    TempFolder dir{"writable"};
    EXPECT_TRUE(launch::check_writable(dir.path().string()));
    EXPECT_TRUE(fs::is_empty(dir.path())) << "the probe is removed";
    const std::string missing = (dir.path() / "missing").string();
    const Res<void> refused = launch::check_writable(missing);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error().rfind("cannot write in the player's folder \"" + missing + "\": ", 0),
              0u)
        << refused.error();
}

TEST(CheckWritable, LeavesWhatStandsAtTheProbesNameAndRemovesAKilledProbe) {
    TempFolder dir{"writable"};
    // A folder by the probe's name, a file by it, and the temporary file a
    // start killed in the middle of its probe left (a process id no system
    // hands out).
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "a file");
        const fs::path at = dir / ".velthorn-write-test";
        if (folder)
            fs::create_directory(at);
        else
            dir.write(".velthorn-write-test", "the player's");
        dir.write(".velthorn-write-test.999999999.tmp", "");
        const Res<void> writable = launch::check_writable(dir.str());
        EXPECT_TRUE(writable) << writable.error();
        EXPECT_EQ(fs::is_directory(at), folder);
        if (!folder) {
            std::ifstream in(at);
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "the player's");
        }
        EXPECT_FALSE(fs::exists(dir / ".velthorn-write-test.999999999.tmp"));
        fs::remove_all(at);
    }
}

} // namespace
