// The save tool: a saved game shown as JSON and written back is the same
// state to the last bit, the JSON it shows is laid out for reading, what it
// writes is what the game writes, and every bad file is one error line.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/files.h"
#include "base/raw_deflate.h"
#include "persist/state.h"
#include "persist/state_json.h"

#include "maze_folder.h"
#include "temp_folder.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Runs the save tool with `args` in `dir`.
ToolRun run_tool(const fs::path& dir, const std::vector<std::string>& args) {
    // The `cd` comes first so that relative names in `args` resolve inside `dir`. The error lines
    // the tests compare repeat those names as they were typed, not as full paths. Each argument is
    // quoted, so the shell passes it on as one word.
    std::string command = "cd " + quoted(dir.string()) + " && " + quoted(VELTHORN_SAVE_TOOL);
    for (const std::string& arg : args)
        command += " " + quoted(arg);
    // The redirections belong to the tool, not to `cd`, and are opened after the folder has
    // changed. Both files therefore land in `dir`, where the code below looks for them.
    command += " >.out 2>.err";
    const int raw = std::system(command.c_str());
    ToolRun run;
    // `std::system` returns a wait status, not an exit code: on Linux an exit with 1 arrives as
    // 256. Anything but a normal exit, including a shell that could not be started, becomes -1,
    // which no expected status in these tests equals.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(dir / ".out");
    run.err = slurp(dir / ".err");
    // Both files are removed once read, so that the folder holds no leftovers of the run besides
    // what the tool itself wrote.
    fs::remove(dir / ".out");
    fs::remove(dir / ".err");
    return run;
}

// The cast comes before the shift because shifting a plain int by 32 bits or more is undefined.
// The callers stop at 126: bit 127 is the sign, so 2^127 does not fit a signed 128-bit integer.
i128 pow2(int bits) {
    return static_cast<i128>(1) << bits;
}

// Every double a state holds, in a fixed order.
std::vector<double> doubles_of(const State& state) {
    // The masses are copied first, then `free_prob` and `dead_prob` are appended. Two states with
    // equally many masses thus have the same quantity at the same index, which the byte comparison
    // in `expect_identical` relies on.
    std::vector<double> all = state.player_distrib.mass;
    all.push_back(state.free_prob);
    all.push_back(state.dead_prob);
    return all;
}

// Equal as the game compares states, and equal in every bit of every double
// (so -0.0 and 0.0, which compare equal, still differ).
void expect_identical(const State& got, const State& want) {
    EXPECT_TRUE(got == want);
    const std::vector<double> a = doubles_of(got);
    const std::vector<double> b = doubles_of(want);
    // The sizes must agree before `memcmp`, which reads `a.size()` doubles from both vectors. A
    // failed ASSERT leaves this helper but not the test that called it.
    ASSERT_EQ(a.size(), b.size());
    EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(double)), 0);
}

// Each test works in a game folder of its own: the shipped pictures, maze 0
// of one row ("P."), and maze 1 of one cell ("P").
class SaveTool : public ::testing::Test {
  protected:
    // The link lets the tool find `_/sprites` relative to the working folder without copying the
    // pictures. The two mazes give slots 0 and 1 known shapes, 1 x 2 and 1 x 1, which the
    // distributions in the write tests are made to match or to miss.
    void SetUp() override {
        fs::create_directory_symlink(fs::path(VELTHORN_SOURCE_DIR) / "game" / "_", dir / "_");
        write_maze("0000", "P.\n");
        write_maze("0001", "P\n");
    }
    // `name` is the slot padded to four digits, so slot 2 is played in `mazes/0002`. `objects`
    // holds one line of characters per row of the maze.
    void write_maze(const std::string& name, const std::string& objects) {
        write_maze_folder(dir / "mazes" / name, objects);
    }

    // Must stay declared before `dir`: members are initialised in order of declaration, and `dir`
    // is a reference taken from this one.
    TempFolder m_dir{"save-tool"};
    const fs::path& dir = m_dir.path();
};

// A state that catches every lossy step: 128-bit times beyond 64 bits,
// 64-bit counters at their top, and doubles whose shortest text is long,
// tiny, huge, negative zero or integral beyond 17 digits.
State awkward_state() {
    State state;
    state.i_mazeslot = 2147483647;
    state.player_distrib.rows = 2;
    state.player_distrib.cols = 3;
    // The grid is 2 rows by 3 columns with four masses to a cell, so the list needs exactly 24
    // values. The mass at [row][column][k] sits at index (row * 3 + column) * 4 + k, which puts
    // -1.5, at index 12, at [1][0][0].
    state.player_distrib.mass = {0.1,
                                 1.0 / 3.0,
                                 5e-324,
                                 -0.0,
                                 DBL_MAX,
                                 std::nextafter(1.0, 0.0),
                                 0.30000000000000004,
                                 1e-7,
                                 123456789012345678.0,
                                 2.2250738585072014e-308,
                                 2.225073858507201e-308,
                                 1e21,
                                 -1.5,
                                 1e22,
                                 4.9406564584124654e-323,
                                 0.0,
                                 2.0 / 3.0,
                                 1e-300,
                                 9007199254740993.0,
                                 0.5,
                                 std::ldexp(1.0, -1060),
                                 1e16,
                                 -DBL_MIN,
                                 1.7976931348623155e308};
    // The sum rounds to 0.30000000000000004 and not to 0.3, so printing with too few digits would
    // change it.
    state.free_prob = 0.1 + 0.2;
    // The smallest double above zero, a subnormal: code that flushes subnormals to zero would lose
    // it.
    state.dead_prob = std::nextafter(0.0, 1.0);
    state.maze_start_instant = -pow2(126) - 987654321;
    state.need_reset_player = true;
    state.show_player_distrib = false;
    state.lb_opacity = true;
    // Above 2^53 a double cannot hold every integer. A reader that took this number through a
    // double would round it to 2^64, which no longer fits the field.
    state.lb_opacity_scale = UINT64_MAX;
    // This is one more than the largest signed 64-bit integer, so reading it as signed would fail
    // or turn it negative.
    state.player_sprite = 1ULL << 63;
    // The order of the terms matters: 2^126 - 1 + 2^126 stays in range at each step, while adding
    // the two powers first would overflow before the 1 is taken off.
    state.playtime = pow2(126) - 1 + pow2(126); // 2^127 - 1, the largest
    return state;
}

TEST_F(SaveTool, ShownAndWrittenBackIsTheSameStateToTheLastBit) {
    const State original = awkward_state();
    ASSERT_TRUE(State::save(original, (dir / "autosave.jzn").string()));

    const ToolRun shown = run_tool(dir, {"show", "autosave.jzn"});
    // The tool's own error text is attached, so that a failure here shows why the tool refused the
    // file.
    ASSERT_EQ(shown.status, 0) << shown.err;
    EXPECT_EQ(shown.err, "");
    spit(dir / "autosave.json", shown.out);

    // Negative and huge masses break the game's invariants: only --force
    // writes them, and says so.
    const ToolRun written = run_tool(dir, {"write", "--force", "autosave.json", "again.jzn"});
    ASSERT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    // The text is searched for and not compared whole, because this state has further faults, such
    // as the negative `-DBL_MIN`, that bring warnings of their own.
    EXPECT_NE(written.err.find("Warning: 'autosave.json': player_distrib[1][0][0] is -1.5: "
                               "expected a mass of 0 or more\n"),
              std::string::npos)
        << written.err;

    Res<State> again = State::load((dir / "again.jzn").string());
    // The load has to succeed before `*again` is read. The comparison then covers the whole way
    // from state to save, shown JSON, second save and back.
    ASSERT_TRUE(again) << again.error();
    expect_identical(*again, original);
    // The exact texts made it through the JSON too.
    EXPECT_NE(shown.out.find("\"playtime\": 170141183460469231731687303715884105727\n"),
              std::string::npos);
    // This is -(2^126 + 987654321) written out in full, so a time cut to 64 bits or passed through
    // a double would not match. The comma shows that another field follows, whereas `playtime`
    // above ends its line without one.
    EXPECT_NE(shown.out.find("\"maze_start_instant\": -85070591730234615865843651858929707185,"),
              std::string::npos);
}

TEST_F(SaveTool, WritesExactlyWhatTheGameWrites) {
    // The same state saved by the game and by the tool from its shown JSON:
    // the same compact JSON, compressed the same way, byte for byte.
    const State original = awkward_state();
    ASSERT_TRUE(State::save(original, (dir / "game.jzn").string()));
    const ToolRun shown = run_tool(dir, {"show", "game.jzn"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    spit(dir / "game.json", shown.out);
    // `--force` is needed here because the awkward masses would otherwise be refused and there
    // would be no file to compare.
    ASSERT_EQ(run_tool(dir, {"write", "--force", "game.json", "tool.jzn"}).status, 0);

    const std::string tool_bytes = slurp(dir / "tool.jzn");
    EXPECT_EQ(tool_bytes, slurp(dir / "game.jzn"));
    // Equal files could still both hold the wrong text, so the tool's bytes are also inflated and
    // compared with what `state_to_json` gives directly.
    auto inflated = inflate_raw(tool_bytes);
    ASSERT_TRUE(inflated) << inflated.error();
    EXPECT_EQ(*inflated, state_to_json(original).value());
    // The keys and values of a state contain no blanks themselves, so a single space or newline
    // would have to come from the layout that `show` adds.
    EXPECT_EQ(inflated->find_first_of(" \n"), std::string::npos) << "compact JSON";
}

TEST_F(SaveTool, ShowsOneFieldPerLineAndOneCellPerLine) {
    State state;
    state.i_mazeslot = 7;
    state.player_distrib.rows = 2;
    state.player_distrib.cols = 1;
    // Two rows of one cell take 8 masses: the first four are row 0 and the last four row 1. All
    // the state's masses add up to about 0.9375, not to 1, and `show` is still expected to
    // succeed.
    state.player_distrib.mass = {0.0, 0.75, 0.0, 0.0, 0.125, 0.0, 0.0, 1e-7};
    state.free_prob = 0.0625;
    state.dead_prob = 0.0;
    state.maze_start_instant = 1000000;
    state.need_reset_player = false;
    state.show_player_distrib = true;
    state.lb_opacity = true;
    state.lb_opacity_scale = 16;
    state.player_sprite = 2;
    state.playtime = 61000000;
    ASSERT_TRUE(State::save(state, (dir / "autosave.jzn").string()));

    const ToolRun shown = run_tool(dir, {"show", "autosave.jzn"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The whole text is compared, so indentation, field order and the final newline all count.
    // Zeros keep their decimal point as `0.0`, and 1e-7 appears with a two-digit exponent as
    // `1e-07`.
    EXPECT_EQ(shown.out, R"({
  "i_mazeslot": 7,
  "player_distrib": [
    [
      [0.0, 0.75, 0.0, 0.0]
    ],
    [
      [0.125, 0.0, 0.0, 1e-07]
    ]
  ],
  "free_prob": 0.0625,
  "dead_prob": 0.0,
  "maze_start_instant": 1000000,
  "need_reset_player": false,
  "show_player_distrib": true,
  "lb_opacity": true,
  "lb_opacity_scale": 16,
  "player_sprite": 2,
  "playtime": 61000000
}
)");
}

TEST_F(SaveTool, EmptyDistributionShowsAsAnEmptyArray) {
    ASSERT_TRUE(State::save(State::initial(), (dir / "autosave.jzn").string()));
    const ToolRun shown = run_tool(dir, {"show", "autosave.jzn"});
    ASSERT_EQ(shown.status, 0) << shown.err;
    // The newlines on both sides of the searched text pin the empty array to one line of its own,
    // with the two-space indent and the comma before the next field.
    EXPECT_NE(shown.out.find("\n  \"player_distrib\": [],\n"), std::string::npos) << shown.out;
}

// One run that must fail. `args` is the command line as run in the test's folder, and `name`
// serves just to label the case in a failure report.
struct BadInput {
    const char* name;
    std::vector<std::string> args;
    std::string error; // the whole of standard error
};

TEST_F(SaveTool, EveryBadInputIsOneLineNamingTheFile) {
    // The system's wording for these errors is asked for at run time, since it differs between C
    // libraries.
    const std::string missing = std::strerror(ENOENT);
    const std::string is_dir = std::strerror(EISDIR);
    // A file the game would refuse at start-up, in each of the ways it can.
    spit(dir / "empty.jzn", "");
    // The low three bits of the first byte are set, which in DEFLATE announces a final block of
    // the reserved type. Inflating therefore fails on the data itself with -1, while the empty and
    // the halved file run out of input and give -4.
    spit(dir / "garbage.jzn", "\x07 not deflate at all");
    ASSERT_TRUE(State::save(awkward_state(), (dir / "whole.jzn").string()));
    const std::string whole = slurp(dir / "whole.jzn");
    spit(dir / "truncated.jzn", whole.substr(0, whole.size() / 2));
    // This and the next two files inflate without error, so what is refused is their content: the
    // JSON syntax, the type of a value and a repeated key.
    spit(dir / "text.jzn", deflate_raw("hello"));
    spit(dir / "null.jzn", deflate_raw(R"({"free_prob":null})"));
    spit(dir / "twice.jzn", deflate_raw(R"({"playtime":1,"playtime":2})"));
    // A directory exists, so the reason expected is that it is a directory and not that the file
    // is missing.
    fs::create_directory(dir / "folder.jzn");
    spit(dir / "fraction.json", R"({"i_mazeslot": 1.5})");
    spit(dir / "trailing.json", "{} {}");
    // An empty object is accepted as a state, so the case that uses it can fail only at the output
    // path.
    spit(dir / "good.json", "{}");

    // Columns count from 1 and point at the first character of what is refused. In `{"i_mazeslot":
    // 1.5}` the brace, the 12 characters of the quoted key, the colon and the space fill columns 1
    // to 15, so the number is reported at 16.
    const std::vector<BadInput> cases = {
        {"missing save",
         {"show", "nothing.jzn"},
         "Error: cannot read from 'nothing.jzn': " + missing + "\n"},
        {"a directory",
         {"show", "folder.jzn"},
         "Error: cannot read from 'folder.jzn': " + is_dir + "\n"},
        {"empty save", {"show", "empty.jzn"}, "Error: cannot inflate 'empty.jzn': error -4\n"},
        {"not DEFLATE", {"show", "garbage.jzn"}, "Error: cannot inflate 'garbage.jzn': error -1\n"},
        {"cut in half",
         {"show", "truncated.jzn"},
         "Error: cannot inflate 'truncated.jzn': error -4\n"},
        {"not JSON",
         {"show", "text.jzn"},
         "Error: cannot deserialize (inflated) 'text.jzn' to state: invalid value at line 1 "
         "column 1\n"},
        {"null probability",
         {"show", "null.jzn"},
         "Error: cannot deserialize (inflated) 'null.jzn' to state: invalid type: null, expected "
         "f64 at line 1 column 14\n"},
        {"key twice",
         {"show", "twice.jzn"},
         "Error: cannot deserialize (inflated) 'twice.jzn' to state: duplicate field `playtime` "
         "at line 1 column 15\n"},
        {"missing JSON",
         {"write", "nothing.json", "out.jzn"},
         "Error: cannot read from 'nothing.json': " + missing + "\n"},
        {"fractional slot",
         {"write", "fraction.json", "out.jzn"},
         "Error: cannot deserialize 'fraction.json' to state: invalid type: floating point "
         "`1.5`, expected i32 at line 1 column 16\n"},
        {"two documents",
         {"write", "trailing.json", "out.jzn"},
         "Error: cannot deserialize 'trailing.json' to state: trailing characters after the value "
         "at line 1 "
         "column 4\n"},
        {"no such folder",
         {"write", "good.json", "nowhere/out.jzn"},
         "Error: cannot write to 'nowhere/out.jzn': " + missing + "\n"},
    };
    for (const BadInput& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = run_tool(dir, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, "");
        // Standard error is compared whole, so an extra line or a missing newline fails the case
        // as well.
        EXPECT_EQ(run.err, c.error);
    }
    // A refused JSON leaves nothing behind.
    EXPECT_FALSE(fs::exists(dir / "out.jzn"));
}

// One JSON text that `write` must turn down. `faults` lists the messages in the order the tool
// prints them, without their prefix, so that a test can build either errors or warnings from them.
struct Refusal {
    const char* name;
    std::string json;
    std::vector<std::string> faults; // each after "Error: 'in.json': "
};

TEST_F(SaveTool, WriteRefusesTyposAndBrokenInvariantsUnlessForced) {
    // One row of two cells, the shape of maze 0, holding 0.25 + 0.25 = 0.5. With `free_prob` 0.5
    // the masses make 1, so the key cases have no second fault. With 0.75 they make 1.25, the sum
    // the message names.
    const std::string played = R"("player_distrib": [[[0, 0.25, 0, 0], [0, 0, 0.25, 0]]])";
    // In the case of negative masses, 1.25 - 0.5 + 0.5 - 0.25 is exactly 1, so the check of the
    // sum stays silent and the two negative values alone are reported. That case uses slot 1
    // because its grid is a single cell.
    const std::vector<Refusal> cases = {
        {"a typo of a key",
         R"({"i_maze_slot": 3, "free_prob": 0.5, )" + played + "}",
         {"unknown key \"i_maze_slot\" at line 1 column 2: the game would drop it without a "
          "word (did you mean \"i_mazeslot\"?)"}},
        {"a key that is no typo",
         "{\"comment\": \"by hand\",\n \"free_prob\": 0.5, " + played + "}",
         {"unknown key \"comment\" at line 1 column 2: the game would drop it without a word"}},
        {"negative masses, which here still add up to 1",
         R"({"i_mazeslot": 1, "free_prob": 1.25, "dead_prob": -0.5, )"
         R"("player_distrib": [[[0, 0.5, -0.25, 0]]]})",
         {"dead_prob is -0.5: expected a mass of 0 or more",
          "player_distrib[0][0][2] is -0.25: expected a mass of 0 or more"}},
        {"more than the whole",
         R"({"free_prob": 0.75, )" + played + "}",
         {"free_prob, dead_prob and player_distrib add up to 1.25: expected 1 within 1e-9, the "
          "player's whole mass"}},
        {"rows of different lengths",
         R"({"player_distrib": [[[0, 1, 0, 0]], []]})",
         {"player_distrib has rows of different lengths: expected every row to hold as many "
          "cells as the first (the game would put the player back on the start)"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        spit(dir / "in.json", c.json);
        const ToolRun refused = run_tool(dir, {"write", "in.json", "out.jzn"});
        EXPECT_EQ(refused.status, 1);
        std::string errors;
        std::string warnings;
        // The same faults make both expected texts, since `--force` is meant to change the word in
        // front and the outcome but not what is found.
        for (const std::string& fault : c.faults) {
            errors += "Error: 'in.json': " + fault + "\n";
            warnings += "Warning: 'in.json': " + fault + "\n";
        }
        EXPECT_EQ(refused.err,
                  errors + "velthorn-save: nothing written; --force writes the state anyway\n");
        // This check depends on the removal at the end of the loop: a file left by the previous
        // case's forced run would look like one written despite the refusal.
        EXPECT_FALSE(fs::exists(dir / "out.jzn"));

        const ToolRun forced = run_tool(dir, {"write", "--force", "in.json", "out.jzn"});
        EXPECT_EQ(forced.status, 0);
        EXPECT_EQ(forced.err, warnings);
        Res<State> state = State::load((dir / "out.jzn").string());
        ASSERT_TRUE(state) << state.error();
        // The forced file must hold what the JSON parses to. For a misspelt key that is a state
        // without the value, because the key is dropped and not repaired.
        EXPECT_TRUE(*state == state_from_json(c.json).value());
        fs::remove(dir / "out.jzn");
    }
}

TEST_F(SaveTool, WriteChecksTheStateAgainstItsMazeAndFigures) {
    fs::create_directories(dir / "elsewhere");
    // These states parse and have no negative mass, so the faults appear only once the state is
    // held against the maze and the figures in the game folder. The last two ask for a reset and
    // give no distribution, which leaves one fault for each.
    const std::vector<Refusal> cases = {
        {"mass inside a wall",
         R"({"i_mazeslot": 2, "player_distrib": [[[0, 0, 0, 0], [0, 1, 0, 0], [0, 0, 0, 0]]]})",
         {"player_distrib has mass 1 on row 1, column 2 (counted from 1), a wall: the game "
          "draws it inside the wall"}},
        {"mass on an exit and on a chasm",
         R"({"i_mazeslot": 2, "player_distrib": [[[0.5, 0, 0, 0], [0, 0, 0, 0], [0, 0, 0.5, 0]]]})",
         {"player_distrib has mass 0.5 on row 1, column 1 (counted from 1), a chasm: mass only "
          "falls as it steps into one, so it is never lost",
          "player_distrib has mass 0.5 on row 1, column 3 (counted from 1), an exit: mass only "
          "goes free as it steps onto one, so it is never freed"}},
        {"a grid of another shape",
         R"({"player_distrib": [[[1, 0, 0, 0]], [[0, 0, 0, 0]]]})",
         {"player_distrib is 2 x 1 but maze 0 is 1 x 2: the game puts the player back on the "
          "start"}},
        {"a player figure that does not exist",
         R"({"need_reset_player": true, "player_sprite": 99})",
         {"player_sprite 99 names no player figure: '_/sprites' holds 4, so the player is not "
          "drawn"}},
        {"a maze that does not exist",
         R"({"i_mazeslot": 9999, "need_reset_player": true})",
         {"i_mazeslot 9999: the game cannot load the maze, so it will not start: cannot read "
          "title from 'mazes/9999/title': " +
          std::string(std::strerror(ENOENT))}},
    };
    // One row with a chasm in column 1, a wall in column 2 and an exit in column 3. It must exist
    // before the loop runs the tool, because the first two cases are in slot 2. JSON index [0][1]
    // is thus the wall, reported as row 1, column 2.
    write_maze("0002", "CXE\n");
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        spit(dir / "in.json", c.json);
        const ToolRun refused = run_tool(dir, {"write", "in.json", "out.jzn"});
        EXPECT_EQ(refused.status, 1);
        std::string errors;
        for (const std::string& fault : c.faults)
            errors += "Error: 'in.json': " + fault + "\n";
        EXPECT_EQ(refused.err,
                  errors + "velthorn-save: nothing written; --force writes the state anyway\n");
        // `--force` writes even a state whose maze cannot be loaded, so it overrides the checks
        // against the game folder as well as those on the state alone.
        EXPECT_EQ(run_tool(dir, {"write", "--force", "in.json", "out.jzn"}).status, 0);
        EXPECT_TRUE(fs::exists(dir / "out.jzn"));
        fs::remove(dir / "out.jzn");
    }
    // --game names the game folder from anywhere; the same state is clean
    // against maze 0 of one row.
    spit(dir / "elsewhere" / "in.json", R"({"player_distrib": [[[0, 1, 0, 0], [0, 0, 0, 0]]]})");
    // The tool runs inside `elsewhere`, so `..` is the fixture's folder with its `mazes`, while
    // `in.json` and `o.jzn` stay relative to `elsewhere`.
    const ToolRun there =
        run_tool(dir / "elsewhere", {"write", "--game", "..", "in.json", "o.jzn"});
    EXPECT_EQ(there.status, 0) << there.err;
    EXPECT_EQ(there.err, "");
    // Without it, a folder that is no game folder is said to be none.
    const ToolRun nowhere = run_tool(dir / "elsewhere", {"write", "in.json", "o.jzn"});
    EXPECT_EQ(nowhere.status, 1);
    // The comparison stops at the first newline, so whatever the tool prints after this line is
    // left out of it.
    EXPECT_EQ(nowhere.err.substr(0, nowhere.err.find('\n')),
              "Error: 'in.json': '.' is no game folder (it has no 'mazes'), so the state was not "
              "checked against its maze: --game names the folder it is played in");
    // A play test's autosave names its maze by the test's own slot.
    spit(dir / "in.json", R"({"i_mazeslot": -1, "player_distrib": [[[0, 1, 0, 0]]]})");
    // The grid of one cell holds a mass of 1, and slot -1 brings no complaint about a maze that
    // cannot be loaded, unlike slot 9999 above.
    EXPECT_EQ(run_tool(dir, {"write", "in.json", "out.jzn"}).err, "");
}

TEST_F(SaveTool, WriteTakesStatesTheGameResetsOrPlaysWhole) {
    // A state that asks for a reset, or has no distribution, is put on the
    // start by the game, so its masses need not add up; one that is played
    // may stray from 1 by rounding.
    for (
        const std::string& json :
        {std::string("{}"), std::string(R"({"need_reset_player": true, "free_prob": 0.5})"),
         std::string(R"({"i_mazeslot": 1, "free_prob": 0.1, "dead_prob": 0.2, )"
                     R"("player_distrib": [[[0.7, 0, 0, 0]]]})"),
         std::string(
             R"({"i_mazeslot": 1, "free_prob": 0.5, "player_distrib": [[[0.5000000005, 0, 0, 0]]], )"
             R"("playtime": 7})")}) {
        SCOPED_TRACE(json);
        // The two played states use slot 1 with one cell, so their shape fits. The last adds up to
        // 0.5 + 0.5000000005, which is 5e-10 over 1 and inside the allowed 1e-9.
        spit(dir / "in.json", json);
        const ToolRun run = run_tool(dir, {"write", "in.json", "out.jzn"});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(fs::exists(dir / "out.jzn"));
        // Removed so that the check for the file in the next round cannot be satisfied by this
        // round's output.
        fs::remove(dir / "out.jzn");
    }
}

TEST_F(SaveTool, CommandLineMistakesShowTheUsage) {
    // None of the named files exist, yet status 2 is expected and not the 1 of an unreadable file,
    // so the arguments have to be judged before a file is opened. `--force` does not count as a
    // file name, and a closing `--game` lacks its folder.
    const std::vector<std::vector<std::string>> mistakes = {{},
                                                            {"show"},
                                                            {"show", "a", "b"},
                                                            {"write", "a.json"},
                                                            {"write", "--force", "a.json"},
                                                            {"write", "a.json", "b.jzn", "--game"},
                                                            {"print", "a"}};
    for (const auto& args : mistakes) {
        const ToolRun run = run_tool(dir, args);
        EXPECT_EQ(run.status, 2);
        // Searching backwards from position 0 can match at the very start alone, so a result of 0
        // means that the text begins with the tool's name.
        EXPECT_EQ(run.err.rfind("velthorn-save: ", 0), 0u) << run.err;
        EXPECT_TRUE(run.err.ends_with("\ntry 'velthorn-save --help'\n")) << run.err;
        // Two newlines, together with the ending checked above, leave exactly one line for the
        // message before the hint about `--help`.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    }
}

} // namespace
