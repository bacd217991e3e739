// The play test's world: a maze that cannot load gives the checker's
// findings and an empty board, is looked at again only when a file
// changed, and a maze read again keeps the position only where it fits.
#include <gtest/gtest.h>

#include <algorithm>

#include <filesystem>

#include "world/play_test.h"

#include "maze_folder.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

TEST(PlayTest, AFaultyMazeIsItsFindingsUntilAFileChanges) {
    TempFolder folder("play-test");
    const fs::path dir = folder.path() / "draft";
    write_maze_folder(dir, "XXX\nPxE\nXXX\n");
    PlayTest test{dir.string(), folder.path().string(), {}, 0, 0};
    const SpriteCounts sprites{1, 1, 1, 1, 1};
    const Ether faulty = play_test_world(test, sprites, 640, 360);
    EXPECT_EQ(faulty.rows * faulty.cols, 1u);
    EXPECT_EQ(faulty.title, dir.string());
    ASSERT_EQ(test.faults.size(), 1u);
    EXPECT_EQ(test.faults[0], "draft/objects.map:2:2: error: unknown object 'x': a cell is one "
                              "of . (floor), P (start), X (wall), C (chasm), E (exit), S "
                              "(splitter)");
    // Nothing changed: not read again; F5 reads it again all the same.
    EXPECT_FALSE(play_test_wants_reload(test, false, 1));
    EXPECT_TRUE(play_test_wants_reload(test, true, 2));
    // Fixed: read again once the change has stayed for a look, and then it
    // plays.
    write_maze_folder(dir, "XXXX\nP..E\nXXXX\n");
    EXPECT_FALSE(play_test_wants_reload(test, false, 3)); // within the half second
    EXPECT_FALSE(play_test_wants_reload(test, false, 1 + kPlayTestLookMicros)) << "just changed";
    EXPECT_TRUE(play_test_wants_reload(test, false, 1 + 2 * kPlayTestLookMicros));
    const Ether fixed = play_test_world(test, sprites, 640, 360);
    EXPECT_TRUE(test.faults.empty());
    EXPECT_EQ(fixed.cols, 4u);
    // A maze that plays is read again, too, once a file of it changes; a
    // file of another program's in the folder is no change.
    EXPECT_FALSE(play_test_wants_reload(test, false, 10 * kPlayTestLookMicros));
    spit(dir / ".objects.map.swp", "an editor's");
    EXPECT_FALSE(play_test_wants_reload(test, false, 11 * kPlayTestLookMicros));
    EXPECT_FALSE(play_test_wants_reload(test, false, 12 * kPlayTestLookMicros));
    write_maze_folder(dir, "XXXX\nP.CE\nXXXX\n");
    EXPECT_FALSE(play_test_wants_reload(test, false, 12 * kPlayTestLookMicros + 1));
    EXPECT_FALSE(play_test_wants_reload(test, false, 13 * kPlayTestLookMicros));
    EXPECT_TRUE(play_test_wants_reload(test, false, 14 * kPlayTestLookMicros));
}

// A maze that plays shows all the checker finds in it, warnings too, as
// `velthorn-maze check` lists them; a clean one shows nothing.
TEST(PlayTest, AMazeThatPlaysCarriesWhatTheCheckerFinds) {
    TempFolder folder("play-test");
    const fs::path dir = folder.path() / "draft";
    fs::create_directories(folder.path() / "_/audio/musics");
    fs::create_directories(folder.path() / "_/audio/sounds/ambients");
    // The sounds it names are there; the exit on the right is walled off
    // from the start.
    spit(folder.path() / "_/audio/musics/music", "ogg");
    spit(folder.path() / "_/audio/sounds/ambients/ambient", "ogg");
    write_maze_folder(dir, "XXXXXXX\nP.EXX.E\nXXXXXXX\n");
    PlayTest test{dir.string(), folder.path().string(), {}, 0, 0};
    const SpriteCounts sprites{1, 1, 1, 1, 1};
    const Ether plays = play_test_world(test, sprites, 640, 360);
    EXPECT_EQ(plays.cols, 7u);
    EXPECT_TRUE(test.faults.empty());
    ASSERT_FALSE(test.findings.empty());
    EXPECT_NE(std::find(test.findings.begin(), test.findings.end(),
                        "draft/objects.map:2:7: warning: no mass from the start can reach this "
                        "exit"),
              test.findings.end())
        << test.findings.front();
    write_maze_folder(dir, "XXXXX\nP..EX\nXXXXX\n");
    static_cast<void>(
        play_test_world(test, sprites, 640, 360)); // the world itself is not looked at
    EXPECT_TRUE(test.findings.empty()) << test.findings.front();
}

TEST(PlayTest, ThePositionStaysWhereTheNewMazeAllowsIt) {
    TempFolder folder("play-test");
    const fs::path dir = folder.path() / "draft";
    write_maze_folder(dir, "P.E\n");
    PlayTest test{dir.string(), folder.path().string(), {}, 0, 0};
    Ether before = play_test_world(test, {}, 640, 360);
    State state;
    Ether::reset_player(before, state);
    state.player_distrib.at(0, 0, 1) = 0.0;
    state.player_distrib.at(0, 1, 0) = 1.0; // one step east
    EXPECT_TRUE(position_fits(before, state));
    for (const auto& [objects, fits] : {std::pair{"P.E\n", true},   // unchanged
                                        std::pair{"PSE\n", true},   // a splitter under it
                                        std::pair{"PXE\n", false},  // a wall where it stands
                                        std::pair{"PCE\n", false},  // a chasm
                                        std::pair{"P.EE\n", false}, // another shape
                                        std::pair{"P.E\nXXX\n", false}}) {
        SCOPED_TRACE(objects);
        write_maze_folder(dir, objects);
        EXPECT_EQ(position_fits(play_test_world(test, {}, 640, 360), state), fits);
    }
}

} // namespace
