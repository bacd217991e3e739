// The autosave's last good generation: each save keeps the one it replaces,
// and a start that finds its autosave damaged keeps it aside and goes back
// to the generation before, so the player is never locked out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "persist/game_save.h"
#include "persist/last_good.h"
#include "persist/state.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

State at_maze(int32_t maze) {
    State state = State::initial();
    state.i_mazeslot = maze;
    return state;
}

std::optional<int32_t> maze_in(const fs::path& file) {
    const Res<State> state = State::load(file.string());
    return state ? std::optional(state->i_mazeslot) : std::nullopt;
}

TEST(LastGood, EachSaveKeepsTheOneItReplacesAndAFreshStartForgetsIt) {
    TempFolder dir{"last-good"};
    const std::string autosave = (dir / "autosave.jzn").string();
    const fs::path prev = last_good_path(autosave);
    ASSERT_TRUE(write_game(at_maze(1), autosave, {}));
    EXPECT_FALSE(fs::exists(prev)) << "nothing was replaced";
    ASSERT_TRUE(write_game(at_maze(2), autosave, {}));
    ASSERT_TRUE(write_game(at_maze(3), autosave, {}));
    EXPECT_EQ(maze_in(autosave), 3);
    EXPECT_EQ(maze_in(prev), 2);
    // Two names for one file only until the save's rename: the generation
    // is a file of its own after it.
    struct stat a {
    }, p{};
    ASSERT_EQ(::stat(autosave.c_str(), &a), 0);
    ASSERT_EQ(::stat(prev.c_str(), &p), 0);
    EXPECT_NE(a.st_ino, p.st_ino);

    // A save that fails keeps the generation before.
    const StateWriter refuse = [](const std::string&, std::string_view) -> Res<void> {
        return err("disk full");
    };
    ASSERT_FALSE(write_game(at_maze(9), autosave, {}, refuse));
    EXPECT_EQ(maze_in(autosave), 3);
    EXPECT_EQ(maze_in(prev), 2);

    // An autosave linked to a drive that is not there is no fresh start:
    // the generation stays.
    fs::remove(autosave);
    fs::create_symlink(dir / "unmounted" / "autosave.jzn", autosave);
    EXPECT_FALSE(write_game(at_maze(5), autosave, {}));
    EXPECT_EQ(maze_in(prev), 2);

    // The player removed the autosave to start afresh: the next save does
    // not keep a generation from before.
    fs::remove(autosave);
    ASSERT_TRUE(write_game(at_maze(4), autosave, {}));
    EXPECT_FALSE(fs::exists(prev));
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_FALSE(entry.path().string().ends_with(".tmp")) << entry.path();
}

// A linked autosave (a synced folder) is mended where it lives: the link
// stays, the damaged file is kept beside its target, the save before it
// takes its place there.
TEST(LastGood, ALinkedAutosaveIsMendedWhereItLives) {
    TempFolder dir{"recover-link"};
    fs::create_directory(dir / "synced");
    dir.write("synced/autosave.jzn", "\x01");
    const std::string autosave = (dir / "autosave.jzn").string();
    fs::create_symlink(dir / "synced" / "autosave.jzn", autosave);
    dir.write("autosave.jzn.prev", *State::encode(at_maze(6)));
    const std::string said = recover_autosave(autosave);
    EXPECT_EQ(said, "; it is kept as '" + (dir / "synced" / "autosave.jzn.bad").string() +
                        "', and the next start resumes from the save before it");
    EXPECT_TRUE(fs::is_symlink(autosave));
    EXPECT_EQ(maze_in(autosave), 6);
    EXPECT_EQ(fs::file_size(dir / "synced" / "autosave.jzn.bad"), 1u);
    EXPECT_FALSE(fs::exists(dir / "autosave.jzn.prev"));
}

TEST(LastGood, ADamagedAutosaveIsKeptAsideAndTheOneBeforeTakesItsPlace) {
    const std::string good = *State::encode(at_maze(5));
    struct Case {
        const char* name;
        std::optional<std::string> prev; // none: no generation kept
        std::string said;
        std::optional<int32_t> next; // the maze the next start resumes, none: afresh
        bool prev_aside;
    };
    // "DIR" stands for the folder of each case.
    const std::string kept = "; it is kept as 'DIR/autosave.jzn.bad'";
    const Case cases[] = {
        {"a good generation", good, kept + ", and the next start resumes from the save before it",
         5, false},
        {"none", std::nullopt,
         kept + ", and the next start begins at the first maze, with the progress kept",
         std::nullopt, false},
        {"a damaged generation", std::string("\x01\x02"),
         kept +
             ", as is the save before it, kept as 'DIR/autosave.jzn.prev.bad', and the next start "
             "begins at the first maze, with the progress kept",
         std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dir{"recover"};
        dir.write("autosave.jzn", ""); // an empty file: error -4
        if (c.prev)
            dir.write("autosave.jzn.prev", *c.prev);
        const std::string autosave = (dir / "autosave.jzn").string();
        const std::string said = recover_autosave(autosave);
        std::string want = c.said;
        for (size_t at; (at = want.find("DIR")) != std::string::npos;)
            want.replace(at, 3, dir.str());
        EXPECT_EQ(said, want);
        EXPECT_TRUE(fs::exists(dir / "autosave.jzn.bad")) << "never deleted";
        EXPECT_EQ(fs::file_size(dir / "autosave.jzn.bad"), 0u);
        EXPECT_EQ(maze_in(autosave), c.next);
        EXPECT_EQ(fs::exists(dir / "autosave.jzn"), c.next.has_value());
        EXPECT_EQ(fs::exists(dir / "autosave.jzn.prev.bad"), c.prev_aside);
        EXPECT_FALSE(fs::exists(dir / "autosave.jzn.prev")) << "taken into place or kept aside";
    }
    // What is no damaged file is left where it is, and nothing is said.
    TempFolder dir{"recover"};
    const std::string autosave = (dir / "autosave.jzn").string();
    EXPECT_EQ(recover_autosave(autosave), "");
    fs::create_directory(autosave);
    EXPECT_EQ(recover_autosave(autosave), "");
    EXPECT_TRUE(fs::is_directory(autosave));
}

} // namespace
