// The move counter saved beside the autosave, and the lock of the player's
// folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "app/folder_lock.h"
#include "app/launch.h"
#include "base/digest.h"
#include "persist/attempt.h"
#include "persist/game_save.h"
#include "persist/state.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(Attempt, EachCounterNamesItsSaveAndTheTwoBeforeStay) {
    TempFolder dir{"attempt"};
    const std::string path = attempt_path(dir.path().string());
    EXPECT_EQ(path, (dir.path() / "attempt.json").string());
    ASSERT_TRUE(write_attempt(path, {7, 1234567890123ull}, "a-1"));
    EXPECT_EQ(read_attempt(path, "a-1"), (Attempt{7, 1234567890123ull}));
    EXPECT_FALSE(read_attempt(path, "b-1")) << "the counter of another save";
    for (const char* next : {"b-1", "c-1", "d-1"})
        ASSERT_TRUE(write_attempt(path, {7, static_cast<uint64_t>(next[0])}, next));
    // The same save written again replaces its counter.
    ASSERT_TRUE(write_attempt(path, {7, 99}, "c-1"));
    const Res<std::vector<Counted>> counts = read_counts(path);
    ASSERT_TRUE(counts) << counts.error();
    EXPECT_EQ(*counts,
              (std::vector<Counted>{{{7, 99}, "c-1"}, {{7, 'd'}, "d-1"}, {{7, 'b'}, "b-1"}}));

    for (const char* text : {R"({"maze":7,"moves":3})", R"({"maze":7,"state":"a-1"})",
                             R"({"maze":7,"moves":3,"state":"a-1","earlier":[{"maze":7}]})"}) {
        dir.write("attempt.json", text);
        EXPECT_FALSE(read_attempt(path, "a-1")) << text;
    }
    EXPECT_FALSE(read_attempt((dir.path() / "none.json").string(), "a-1"));
}

// The game's one writer of a save. Wherever a kill (or a failing disk) stops
// it, the autosave on the disk has its own counter: the counter goes first,
// keeping those before, and the undo history only after the state.
TEST(WriteGame, TheAutosaveOnTheDiskHasItsCounterWhereverTheSaveStops) {
    TempFolder dir{"game-save"};
    const std::string autosave = (dir / "autosave.jzn").string();
    const std::string attempt = attempt_path(dir.str());
    const std::string undo = undo_path(dir.str());
    const StateWriter refuse = [](const std::string&, std::string_view) -> Res<void> {
        return err("disk full");
    };
    // A kill between the counter and the autosave: the counter is written and
    // the state not, as with a refusing writer.
    State state;
    state.i_mazeslot = 3;
    const UndoFile history{3, 0, 0, {}, {{0.0, 0.0, {}, {}}}, {}};
    const Res<void> refused =
        write_game(state, autosave, {Attempt{3, 9}, attempt, history, undo}, refuse);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.error(), "disk full");
    EXPECT_FALSE(fs::exists(autosave));
    EXPECT_FALSE(fs::exists(undo)) << "no history without its state";

    // Saves of 9 to 14 moves, three in a row of them failing: a failed save
    // leaves the counter file as it was, so none pushes out the counter of
    // the autosave on the disk.
    ASSERT_TRUE(write_game(state, autosave, {Attempt{3, 9}, attempt, history, undo}));
    EXPECT_EQ(read_undo_for(undo, state), history);
    struct Step {
        uint64_t moves;
        bool written;
        uint64_t counted; // the counter that goes with the autosave then on the disk
    };
    const Step steps[] = {
        {10, true, 10}, {11, false, 10}, {12, false, 10}, {13, false, 10}, {14, true, 14}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.moves);
        state.playtime = static_cast<i128>(step.moves); // a new position each time
        // A kill just after the autosave's rename: its counter is on the disk already.
        std::optional<Attempt> counted_first;
        const StateWriter writer = [&](const std::string& path,
                                       std::string_view bytes) -> Res<void> {
            if (const Res<Attempt> counted = read_attempt(attempt, digest(bytes)))
                counted_first = *counted;
            return step.written ? write_state_file(path, bytes) : refuse(path, bytes);
        };
        const Res<std::vector<Counted>> before = read_counts(attempt);
        const Res<void> saved =
            write_game(state, autosave, {Attempt{3, step.moves}, attempt, {}, undo}, writer);
        EXPECT_EQ(saved.has_value(), step.written);
        EXPECT_EQ(counted_first, (Attempt{3, step.moves}));
        if (!step.written) {
            ASSERT_TRUE(before) << before.error();
            EXPECT_EQ(read_counts(attempt).value_or(std::vector<Counted>{}), *before);
        }
        const Res<Loaded> on_disk = read_game(autosave);
        ASSERT_TRUE(on_disk) << on_disk.error();
        EXPECT_EQ(read_attempt(attempt, on_disk->digest), (Attempt{3, step.counted}));
    }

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
