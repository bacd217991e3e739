// The maze tool: `check` finds every fault a player would meet, one line
// each, and passes the shipped campaign; `solve` finds the best free mass of
// small mazes whose answers are worked out by hand below.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "persist/state.h"
#include "world/dynamics.h"
#include "world/ether.h"

#include "temp_folder.h"
#include "tool_run.h"

namespace fs = std::filesystem;

namespace {

// Runs the maze tool with `args` in `dir`; its output goes through files
// outside `dir`, so that it cannot show up in a listing of `dir`.
ToolRun run_tool(const fs::path& dir, const std::vector<std::string>& args) {
    const fs::path out =
        fs::temp_directory_path() / ("velthorn-maze-tool-" + std::to_string(::getpid()) + ".out");
    const fs::path err = fs::path(out).replace_extension(".err");
    std::string command = "cd " + quoted(dir.string()) + " && " + quoted(VELTHORN_MAZE_TOOL);
    for (const std::string& arg : args)
        command += " " + quoted(arg);
    command += " >" + quoted(out.string()) + " 2>" + quoted(err.string());
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(out);
    run.err = slurp(err);
    fs::remove(out);
    fs::remove(err);
    return run;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

const fs::path kShippedGame = fs::path(VELTHORN_SOURCE_DIR) / "game";

using Files = std::map<std::string, std::string>;
const std::string kAbsent = "<absent>";

// A clean maze of two rows: a start, an exit, a wall, a chasm and a
// splitter, every sprite within the shipped sets (6 floors, 4 walls, 3
// chasms, 3 exits, 3 splitters). The start's mass reaches the exit through
// the splitter or round it.
Files clean_maze() {
    return {{"title", "Clean"},
            {"music", "calm.ogg"},
            {"ambient", "wind.ogg"},
            {"objects.map", "P..SX\n.C.E.\n"},
            {"sprites_floors.map", "01234\n50000\n"},
            {"sprites_objects.map", "zzz21\nz2z2z\n"}};
}

Files with(Files files, const Files& changes) {
    for (const auto& [name, content] : changes)
        files[name] = content;
    return files;
}

// Each test gets an empty folder of its own to build game folders in.
class MazeTool : public ::testing::Test {
  protected:
    // A game folder `name` with the shipped pictures, one music and one
    // ambient file, and an empty "mazes".
    fs::path make_game(const std::string& name) {
        fs::path game = root / name;
        fs::create_directories(game / "_" / "audio" / "musics");
        fs::create_directories(game / "_" / "audio" / "sounds" / "ambients");
        fs::create_directories(game / "mazes");
        fs::create_directory_symlink(kShippedGame / "_" / "sprites", game / "_" / "sprites");
        spit(game / "_" / "audio" / "musics" / "calm.ogg", "music");
        spit(game / "_" / "audio" / "sounds" / "ambients" / "wind.ogg", "wind");
        return game;
    }

    static void write_maze(const fs::path& dir, const Files& files) {
        fs::create_directories(dir);
        for (const auto& [name, content] : files)
            if (content != kAbsent)
                spit(dir / name, content);
    }

    TempFolder m_root{"maze-tool"};
    const fs::path& root = m_root.path();
};

TEST_F(MazeTool, ShippedCampaignIsClean) {
    std::vector<std::string> mazes;
    for (const auto& entry : fs::directory_iterator(kShippedGame / "mazes"))
        mazes.push_back("game/mazes/" + entry.path().filename().string());
    ASSERT_GE(mazes.size(), 22u);
    const std::string summary =
        std::to_string(mazes.size()) + " mazes checked, 0 errors, 0 warnings\n";

    // Every maze by name, from outside the game folder ...
    std::vector<std::string> args = {"check"};
    args.insert(args.end(), mazes.begin(), mazes.end());
    const ToolRun named = run_tool(VELTHORN_SOURCE_DIR, args);
    EXPECT_EQ(named.status, 0);
    EXPECT_EQ(named.out, summary);
    EXPECT_EQ(named.err, "");

    // ... and the whole catalogue from inside it.
    const ToolRun all = run_tool(kShippedGame, {"check"});
    EXPECT_EQ(all.status, 0);
    EXPECT_EQ(all.out, summary);
}

// Every shipped maze has its score beside its par, and the campaign ends on
// one of its three hardest mazes.
TEST_F(MazeTool, ShippedCampaignIsScoredAndEndsOnAFinale) {
    std::map<std::string, int> scores; // by folder name, in campaign order
    for (const auto& entry : fs::directory_iterator(kShippedGame / "mazes")) {
        if (!entry.is_directory())
            continue;
        int score = -1;
        for (const std::string& line : lines_of(slurp(entry.path() / "difficulty")))
            if (line.starts_with("score "))
                score = std::stoi(line.substr(6));
        EXPECT_GE(score, 0) << entry.path() << " has no score";
        scores[entry.path().filename().string()] = score;
    }
    ASSERT_GE(scores.size(), 40u);
    const int finale = scores.rbegin()->second;
    const auto harder = std::count_if(scores.begin(), scores.end(),
                                      [&](const auto& maze) { return maze.second > finale; });
    EXPECT_LT(harder, 3) << scores.rbegin()->first << " scores " << finale;
}

Files maze_of(const std::string& title, const std::string& objects) {
    std::string sprites;
    for (char c : objects)
        sprites += c == '\n' ? '\n' : '0';
    return {{"title", title},
            {"music", "calm.ogg"},
            {"ambient", "wind.ogg"},
            {"objects.map", objects},
            {"sprites_floors.map", sprites},
            {"sprites_objects.map", sprites}};
}

struct CheckCase {
    const char* name;
    std::string dir; // the maze directory, inside the game folder
    Files files;
    std::vector<std::string> lines; // the whole output, summary included
};

TEST_F(MazeTool, CheckPlacesEveryFindingAtItsFileLineAndColumn) {
    const std::string missing = std::strerror(ENOENT);
    const std::string m = "mazes/0000/";
    const std::string one = "1 maze checked, ";
    const std::string width = ", the width of the first row of objects.map";
    const std::vector<CheckCase> cases = {
        {"clean", "mazes/0000", clean_maze(), {one + "0 errors, 0 warnings"}},
        {"floor pictures that do not exist",
         "mazes/0000",
         with(clean_maze(), {{"sprites_floors.map", "01236\nz5000\n"}}),
         {m + "sprites_floors.map:1:5: error: floor sprite '6' names a picture that does not "
              "exist: '_/sprites/floors' holds 6 ('0' to '5')",
          m + "sprites_floors.map:2:1: error: floor sprite 'z' names a picture that does not "
              "exist: '_/sprites/floors' holds 6 ('0' to '5')",
          one + "2 errors, 0 warnings"}},
        {"object pictures by their kind's set; floors and starts have none",
         "mazes/0000",
         with(clean_maze(), {{"sprites_objects.map", "zzz34\nz3z3z\n"}}),
         {m + "sprites_objects.map:1:4: error: splitter sprite '3' names a picture that does not "
              "exist: '_/sprites/splitters' holds 3 ('0' to '2')",
          m + "sprites_objects.map:1:5: error: wall sprite '4' names a picture that does not "
              "exist: '_/sprites/walls' holds 4 ('0' to '3')",
          m + "sprites_objects.map:2:2: error: chasm sprite '3' names a picture that does not "
              "exist: '_/sprites/chasms' holds 3 ('0' to '2')",
          m + "sprites_objects.map:2:4: error: exit sprite '3' names a picture that does not "
              "exist: '_/sprites/exits' holds 3 ('0' to '2')",
          one + "4 errors, 0 warnings"}},
        {"sprite characters outside the alphabet, where a picture is drawn",
         "mazes/0000",
         with(clean_maze(), {{"sprites_floors.map", "0A234\n5000-\n"},
                             {"sprites_objects.map", "zz.2Z\nz2z2z\n"}}),
         {m + "sprites_floors.map:1:2: warning: sprite character 'A' is not one of 0-9 a-z: the "
              "game shows floor picture '0'",
          m + "sprites_objects.map:1:5: warning: sprite character 'Z' is not one of 0-9 a-z: the "
              "game shows wall picture '0'",
          m + "sprites_floors.map:2:5: warning: sprite character '-' is not one of 0-9 a-z: the "
              "game shows floor picture '0'",
          one + "0 errors, 3 warnings"}},
        {"two starts",
         "mazes/0000",
         with(clean_maze(), {{"objects.map", "P..SX\nPC.E.\n"}}),
         {m + "objects.map:2:1: error: start 2 of 2: the game gives every start the whole mass, "
              "so the player starts as 200 %; keep one 'P'",
          one + "1 error, 0 warnings"}},
        {"neither start nor exit",
         "mazes/0000",
         with(clean_maze(), {{"objects.map", "...SX\n.C...\n"}}),
         {m + "objects.map: error: no start cell 'P': the game plays an empty board, 100.00 % in "
              "the maze and nothing to move",
          m + "objects.map: error: no exit 'E': no mass can ever go free",
          one + "2 errors, 0 warnings"}},
        {"an exit no mass reaches",
         "mazes/0000",
         with(clean_maze(),
              {{"objects.map", "P..SX\n.C.EE\n"}, {"sprites_objects.map", "zzz21\nz2z22\n"}}),
         {m + "objects.map:2:5: warning: no mass from the start can reach this exit",
          one + "0 errors, 1 warning"}},
        {"a start walled off from the exit",
         "mazes/0000",
         with(clean_maze(),
              {{"objects.map", "P.XE.\n.CX..\n"}, {"sprites_objects.map", "zz12z\nz21zz\n"}}),
         {m + "objects.map:1:1: error: no mass from this start can ever reach an exit: it is "
              "trapped for ever in the 3 cells it reaches",
          m + "objects.map:1:4: warning: no mass from the start can reach this exit",
          one + "1 error, 1 warning"}},
        {"texts ending in line breaks, each told once",
         "mazes/0000",
         with(clean_maze(), {{"title", "Two\nlines\n"}, {"music", "calm.ogg\r\n"}}),
         {m + "title:1:4: error: a line break inside the title: the game draws the title on one "
              "line, with a box here",
          m + "title:2:6: error: the title ends with a line break: the game draws it as a box "
              "in the chooser and under the maze",
          m + "music:1:9: error: the music's file name ends with a line break: the game looks "
              "for a file whose name ends in one",
          one + "3 errors, 0 warnings"}},
        {"unknown objects and a short row, all of them",
         "mazes/0000",
         with(clean_maze(),
              {{"objects.map", "P.xSX\n.C.E\n"}, {"sprites_objects.map", "zzz21\nz2z2zz\n"}}),
         {m + "objects.map:2:5: error: the row has 4 characters instead of 5" + width,
          m + "sprites_objects.map:2:6: error: the row has 6 characters instead of 5" + width,
          m + "objects.map:1:3: error: unknown object 'x': a cell is one of . (floor), P (start), "
              "X (wall), C (chasm), E (exit), S (splitter)",
          one + "3 errors, 0 warnings"}},
        {"maps of different heights",
         "mazes/0000",
         with(clean_maze(), {{"sprites_floors.map", "01234\n50000\n\n"}}),
         {m + "sprites_floors.map:3: error: the map has 3 rows where objects.map has 2: every "
              "map has one line per row",
          m + "sprites_floors.map:3:1: error: the row has 0 characters instead of 5" + width,
          one + "2 errors, 0 warnings"}},
        {"binary garbage for a map",
         "mazes/0000",
         with(clean_maze(), {{"objects.map", std::string("\xff\xfe\0\x01\r\n\x80", 7)}}),
         {m + "objects.map:1:1: error: the first row is empty or not UTF-8: the maze has no "
              "columns",
          one + "1 error, 0 warnings"}},
        {"too large to read on the shipped frame",
         "mazes/0000",
         maze_of(
             "Large", "P" + std::string(20, '.') + "\n" +
                          [] {
                              std::string rows;
                              for (int r = 0; r < 9; ++r)
                                  rows += std::string(21, '.') + "\n";
                              return rows;
                          }() +
                          std::string(20, '.') + "E\n"),
         {m + "objects.map: warning: 11 x 21 cells: a cell is 58 pixels on the 1280 x 720 "
              "frame, smaller than the 64 of the pictures; mazes of up to 10 rows and 20 "
              "columns read well",
          one + "0 errors, 1 warning"}},
        {"missing title: the maze cannot load and the chooser cannot open",
         "mazes/0000",
         with(clean_maze(), {{"title", kAbsent}}),
         {"mazes/0000: error: cannot load maze 0: cannot read title from 'mazes/0000/title': " +
              missing,
          one + "1 error, 0 warnings"}},
        {"a slot the game loads but the chooser fails on",
         "mazes/12345",
         clean_maze(),
         {"mazes/12345: error: the name '12345' is not four digits 0-9: the maze chooser fails "
          "while it is there",
          one + "1 error, 0 warnings"}},
        {"a name that is no slot",
         "mazes/12a4",
         clean_maze(),
         {"mazes/12a4: error: the name '12a4' is no maze number: the game cannot load it, and "
          "the maze chooser fails while it is there, saying \"char 3 of '12a4' is not a digit\"",
          one + "1 error, 0 warnings"}},
        {"a copy of a maze beside it, told once",
         "mazes/0004 copy",
         clean_maze(),
         {"mazes/0004 copy: error: the name '0004 copy' is no maze number: the game cannot load "
          "it, and the maze chooser fails while it is there, saying \"'0004 copy' does not "
          "consist of 4 chars\"",
          one + "1 error, 0 warnings"}},
        {"a byte-order mark is one finding, not one a row",
         "mazes/0000",
         with(clean_maze(), {{"objects.map", "\xEF\xBB\xBFP..SX\n.C.E.\n"}}),
         {m + "objects.map:1:1: error: the file starts with a byte-order mark (U+FEFF): the game "
              "reads it as a character of the first row and refuses the maze; save the file "
              "without it",
          one + "1 error, 0 warnings"}},
        {"a two-byte character in the first row is one character",
         "mazes/0000",
         with(clean_maze(), {{"objects.map", "P..S\xC3\xA9\n.C.E.\n"},
                             {"sprites_floors.map", "0123\xC3\xA9\n50000\n"}}),
         {m + "sprites_floors.map:1:5: error: '\xC3\xA9' takes more than one byte: the game "
              "measures the first row in bytes and refuses the maze; a sprite character is one "
              "of 0-9 a-z",
          m + "objects.map:1:5: error: unknown object '\xC3\xA9': a cell is one of . (floor), P "
              "(start), X (wall), C (chasm), E (exit), S (splitter)",
          one + "2 errors, 0 warnings"}},
        {"control characters in the title, and an empty title",
         "mazes/0000",
         with(clean_maze(), {{"title", "Two\nLi\tnes"}}),
         {m + "title:1:4: error: a line break inside the title: the game draws the title on one "
              "line, with a box here",
          m + "title:2:3: error: control character '\\t' in the title: the game draws it as a "
              "box",
          one + "2 errors, 0 warnings"}},
        {"an empty title",
         "mazes/0000",
         with(clean_maze(), {{"title", ""}}),
         {m + "title: warning: the title is empty: the maze chooser shows a blank row for this "
              "maze and nothing is drawn under it",
          one + "0 errors, 1 warning"}},
        {"not in a mazes folder",
         "levels/0000",
         clean_maze(),
         {"levels/0000: error: not a directory inside a folder named 'mazes'",
          one + "1 error, 0 warnings"}},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path game = make_game(std::to_string(&c - cases.data()));
        write_maze(game / c.dir, c.files);
        const ToolRun run = run_tool(game, {"check", c.dir});
        EXPECT_EQ(run.status, c.lines.back().find(" 0 errors") == std::string::npos ? 1 : 0);
        EXPECT_EQ(lines_of(run.out), c.lines);
        EXPECT_EQ(run.err, "");
    }
}

TEST_F(MazeTool, CheckPrintsTheSameFindingsAsJson) {
    const fs::path game = make_game("game");
    write_maze(
        game / "mazes" / "0000",
        with(clean_maze(), {{"title", "Tab\t\n"}, {"sprites_floors.map", "0A234\n50000\n"}}));
    const ToolRun run = run_tool(game, {"check", "--json", "mazes/0000"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              R"({"mazes":1,"errors":2,"warnings":1,"findings":[)"
              R"({"file":"mazes/0000/title","line":1,"column":4,"severity":"error","message":)"
              R"("control character '\\t' in the title: the game draws it as a box"},)"
              R"({"file":"mazes/0000/title","line":1,"column":5,"severity":"error","message":)"
              R"("the title ends with a line break: the game draws it as a box in the chooser and )"
              R"(under the maze"},)"
              R"({"file":"mazes/0000/sprites_floors.map","line":1,"column":2,"severity":"warning",)"
              R"("message":"sprite character 'A' is not one of 0-9 a-z: the game shows floor )"
              R"(picture '0'"}],)"
              R"("measures":[{"maze":"mazes/0000","score":null,"repeat":null}]})"
              "\n");
    const ToolRun bad = run_tool(game, {"check", "--jsn", "mazes/0000"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err.rfind("velthorn-maze: unknown option '--jsn'\n", 0), 0u) << bad.err;
}

TEST_F(MazeTool, CheckMeasuresTitlesInTheGamesTitleFont) {
    // With the game's fonts the title is measured as the game draws it on
    // the shipped frame: a long one is cut at both edges. Two game folders
    // in one run are both measured (the text engine starts once).
    for (const char* name : {"game", "other"}) {
        const fs::path game = make_game(name);
        fs::create_directory_symlink(kShippedGame / "_" / "fonts", game / "_" / "fonts");
        write_maze(game / "mazes" / "0000", with(clean_maze(), {{"title", std::string(173, 'W')}}));
        write_maze(game / "mazes" / "0001", with(clean_maze(), {{"title", "A Fair Length"}}));
    }
    const ToolRun run = run_tool(root, {"check", "game/mazes/0000", "game/mazes/0001",
                                        "other/mazes/0000", "other/mazes/0001"});
    EXPECT_EQ(run.status, 0);
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_EQ(lines.size(), 3u) << run.out;
    for (const char* name : {"game", "other"}) {
        const std::string& line = lines[name[0] == 'g' ? 0 : 1];
        EXPECT_TRUE(
            line.starts_with(std::string(name) + "/mazes/0000/title: warning: the title is "))
            << line;
        EXPECT_TRUE(line.ends_with(" pixels wide in the title font: on the 1280 x 720 frame both "
                                   "of its ends are cut off; keep it shorter"))
            << line;
    }
    EXPECT_EQ(lines[2], "4 mazes checked, 0 errors, 2 warnings");
}

TEST_F(MazeTool, CheckWithoutArgumentsTakesEveryMazeOfTheFolder) {
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", clean_maze());
    write_maze(game / "mazes" / "0001", with(clean_maze(), {{"objects.map", "P..SX\n.C...\n"}}));
    spit(game / "mazes" / "notes.txt", "plain files are no mazes"); // skipped, as the game does
    const ToolRun run = run_tool(game, {"check"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lines_of(run.out),
              (std::vector<std::string>{
                  "mazes/0001/objects.map: error: no exit 'E': no mass can ever go free",
                  "2 mazes checked, 1 error, 0 warnings"}));
}

TEST_F(MazeTool, CheckSaysTheChooserSkipsALinkedMaze) {
    // The game loads a maze through a link, but its chooser lists only real
    // directories, so a linked maze cannot be picked.
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", clean_maze());
    fs::create_directory_symlink("0000", game / "mazes" / "0001");
    const ToolRun run = run_tool(game, {"check"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(lines_of(run.out),
              (std::vector<std::string>{"mazes/0001: error: a symbolic link: the maze chooser "
                                        "does not list it",
                                        "2 mazes checked, 1 error, 0 warnings"}));
}

TEST_F(MazeTool, CheckTakesMazesOfSeveralGameFoldersByRelativePaths) {
    // The tool works inside each maze's game folder in turn; a relative
    // path given later must still mean what it meant where the tool started.
    const fs::path a = make_game("a");
    const fs::path b = make_game("b");
    write_maze(a / "mazes" / "0003", clean_maze());
    write_maze(b / "mazes" / "0003", with(clean_maze(), {{"ambient", "gone.ogg"}}));
    const ToolRun run = run_tool(root, {"check", "a/mazes/0003/", "b/mazes/0003", "c/mazes/0003"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        lines_of(run.out),
        (std::vector<std::string>{
            "b/mazes/0003/ambient: error: 'gone.ogg' names no readable file: cannot read "
            "'_/audio/sounds/ambients/gone.ogg': " +
                std::string(std::strerror(ENOENT)),
            "c/mazes/0003: error: no such directory", "3 mazes checked, 2 errors, 0 warnings"}));
}

// The lines `solve` prints for one maze, but the count of distributions on
// the last, which tells how much work the search did, not what it found.
struct Solved {
    std::vector<std::string> lines; // up to the search line
    std::string search;             // the search line, without its count of distributions
    std::vector<std::string> after; // what follows it: past the bound, the first freedom
};
Solved solved(const ToolRun& run) {
    Solved s;
    for (const std::string& line : lines_of(run.out)) {
        if (line.starts_with("search: "))
            s.search = line.substr(0, line.rfind(", "));
        else
            (s.search.empty() ? s.lines : s.after).push_back(line);
    }
    return s;
}

// The free and dead mass after `keys`, played from the start of maze `slot`
// of the game folder `game` with the game's own dynamics.
std::pair<double, double> play(const fs::path& game, const std::string& keys, int32_t slot = 0) {
    State at_slot;
    at_slot.i_mazeslot = slot;
    Res<Ether> ether = Ether::new_(1280, 720, game.string(), at_slot);
    EXPECT_TRUE(ether) << ether.error();
    if (!ether)
        return {-1.0, -1.0};
    State state;
    Ether::reset_player(*ether, state);
    Distrib next;
    std::istringstream in(keys);
    for (std::string key; in >> key;) {
        if (key == "Left")
            dynamics::turn_left(state.player_distrib);
        else if (key == "Right")
            dynamics::turn_right(state.player_distrib);
        else
            dynamics::step_now(*ether, key == "Up" ? 1 : -1, state, next);
    }
    return {state.free_prob, state.dead_prob};
}

TEST_F(MazeTool, SolveWalksACorridorWhole) {
    // The player starts facing north with the exit four cells east. A step
    // needs a facing along the corridor, so one turn and four steps: five
    // moves free everything, and no fewer can. Moves are tried in the order
    // Left, Right, Up, Down, and the first line found is kept: turning left
    // and stepping backward four times comes before turning right.
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Corridor", "XXXXXXX\nXP...EX\nXXXXXXX\n"));
    const ToolRun run = run_tool(game, {"solve", "mazes/0000"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Solved s = solved(run);
    EXPECT_EQ(s.lines,
              (std::vector<std::string>{"maze: mazes/0000 \"Corridor\"", "best free: 1 (100.00 %)",
                                        "dead: 0 (0.00 %)", "moves: 5",
                                        "keys: Left Down Down Down Down", "line: LDDDD"}));
    EXPECT_EQ(s.search, "search: every sequence of up to 30 moves");

    // Five moves are just enough; with four nothing can be won.
    EXPECT_EQ(solved(run_tool(game, {"solve", "mazes/0000", "--moves", "5"})).lines, s.lines);
    EXPECT_EQ(
        solved(run_tool(game, {"solve", "mazes/0000", "--moves", "4"})).lines,
        (std::vector<std::string>{"maze: mazes/0000 \"Corridor\"", "best free: 0 (0.00 %)",
                                  "dead: 0 (0.00 %)", "moves: 0", "keys: (none)", "line: -"}));
}

// Start P facing north under a splitter S; above it the exit, to its east a
// chasm, to its west a way round:
//
//   XXXXX
//   X.E.X      A step up into the splitter shares the mass among all four
//   X.SCX      open sides: 1/4 frees, 1/4 falls, 1/4 stands west of it
//   X.P.X      facing west and 1/4 back on P facing south.
//   XXXXX
const std::string kSplitterByChasm = "XXXXX\nX.E.X\nX.SCX\nX.P.X\nXXXXX\n";

TEST_F(MazeTool, SolveTakesTheSplitterWhenTheWayRoundIsTooLong) {
    // Two moves: Up gives 1/4 free. Then Down sends both remaining parts
    // back into the splitter (the west-facing one moves east, the
    // south-facing one north); backward, every side is open again and 1/8
    // goes each way: free 1/4 + 1/8 = 0.375 and dead the same. Any other
    // first move (a turn, or Down into the wall) wins nothing, and Up twice
    // leaves both parts facing walls, so 0.375 is the best of two moves.
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Splitter by a chasm", kSplitterByChasm));
    const ToolRun run = run_tool(game, {"solve", "mazes/0000", "--moves", "2"});
    ASSERT_EQ(run.status, 0) << run.err;
    const Solved s = solved(run);
    EXPECT_EQ(s.lines, (std::vector<std::string>{
                           "maze: mazes/0000 \"Splitter by a chasm\"", "best free: 0.375 (37.50 %)",
                           "dead: 0.375 (37.50 %)", "moves: 2", "keys: Up Down", "line: UD"}));
    EXPECT_EQ(s.search, "search: every sequence of up to 2 moves");
}

TEST_F(MazeTool, SolveGoesRoundTheSplitterWhenTheBoundAllows) {
    // Any mass that enters the splitter loses a share to the chasm, so all
    // of it goes free only by the way round: west, north, north, east onto
    // the exit. Four steps, and a turn before each change between across
    // and along (the first step already needs one): 3 + 4 = 7 moves.
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Splitter by a chasm", kSplitterByChasm));
    const ToolRun six = run_tool(game, {"solve", "mazes/0000", "--moves", "6"});
    ASSERT_EQ(six.status, 0) << six.err;
    EXPECT_NE(solved(six).lines.at(1), "best free: 1 (100.00 %)");

    const ToolRun seven = run_tool(game, {"solve", "mazes/0000", "--moves", "7"});
    ASSERT_EQ(seven.status, 0) << seven.err;
    const Solved s = solved(seven);
    ASSERT_EQ(s.lines.size(), 6u);
    EXPECT_EQ(s.lines[1], "best free: 1 (100.00 %)");
    EXPECT_EQ(s.lines[2], "dead: 0 (0.00 %)");
    EXPECT_EQ(s.lines[3], "moves: 7");
    // Whatever way round it printed, the game's own dynamics agree.
    const auto [free, dead] = play(game, s.lines[4].substr(s.lines[4].find(' ')));
    EXPECT_EQ(free, 1.0);
    EXPECT_EQ(dead, 0.0);
}

// The score ranks a maze whose obvious play falls short above a plain walk:
// the splitter by the chasm frees a quarter at once, which a short-sighted
// player takes, while only the way round frees everything. `solve
// --write-par` writes the score beside the par, and `check --json` shows it
// with how often the par's line repeats one pattern; a par that pumps is
// warned of.
TEST_F(MazeTool, ScoreRanksATrapAboveAWalkAndCheckWarnsOfAPump) {
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Corridor", "XXXXXXX\nXP...EX\nXXXXXXX\n"));
    write_maze(game / "mazes" / "0001", maze_of("Splitter by a chasm", kSplitterByChasm));
    for (const char* maze : {"mazes/0000", "mazes/0001"})
        ASSERT_EQ(run_tool(game, {"solve", maze, "--beyond", "0", "--write-par"}).status, 0);
    const auto score_of = [&](const char* maze) {
        for (const std::string& line : lines_of(slurp(game / "mazes" / maze / "difficulty")))
            if (line.starts_with("score "))
                return std::stoi(line.substr(6));
        ADD_FAILURE() << maze << " has no score";
        return 0;
    };
    const int walk = score_of("0000");
    const int trap = score_of("0001");
    EXPECT_GT(trap, walk);
    // The short-sighted player takes the splitter and never gets it all back.
    const std::string trap_file = slurp(game / "mazes" / "0001" / "difficulty");
    EXPECT_NE(trap_file.find("\nfree 1\n"), std::string::npos) << trap_file;
    EXPECT_EQ(trap_file.find("\nmyopic 1\n"), std::string::npos) << trap_file;

    // The corridor's par played with a dance of turns first: it frees the
    // same, but the line pumps.
    spit(game / "mazes" / "0000" / "par", "bound: 30\nfree: 1\nline: LRLRLRLRLDDDD\n");
    const ToolRun run = run_tool(game, {"check", "--json"});
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(
        run.out.find(R"("file":"mazes/0000/par","line":3,"column":0,"severity":"warning",)"
                     R"("message":"the line repeats LR 4 times in a row from move 1: the best )"
                     R"(play is tapping the same keys, not an idea (at most 3 in a row reads )"
                     R"x(as a choice)"})x"),
        std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find(R"("measures":[{"maze":"mazes/0000","score":)" + std::to_string(walk) +
                           R"(,"repeat":4},{"maze":"mazes/0001","score":)" + std::to_string(trap) +
                           R"(,"repeat":1}]})"),
              std::string::npos)
        << run.out;
}

// A par knows the map it was worked out on: after a change that opens a
// shorter way, `check` warns that the par may no longer be the best, and a
// new `solve --write-par` makes it clean again.
TEST_F(MazeTool, AParKnowsTheMapItWasWorkedOutOn) {
    const fs::path game = make_game("game");
    const fs::path dir = game / "mazes" / "0000";
    write_maze(dir, maze_of("Corridor", "XXXXXXX\nXP...EX\nXXXXXXX\n"));
    ASSERT_EQ(run_tool(game, {"solve", "mazes/0000", "--beyond", "0", "--write-par"}).status, 0);
    EXPECT_NE(slurp(dir / "par").find("\nmaze: "), std::string::npos) << slurp(dir / "par");
    const std::string clean = "1 maze checked, 0 errors, 0 warnings";
    EXPECT_NE(run_tool(game, {"check", "mazes/0000"}).out.find(clean), std::string::npos);

    // The exit moved one cell nearer: the old line still frees all, later.
    write_maze(dir, maze_of("Corridor", "XXXXXXX\nXP..E.X\nXXXXXXX\n"));
    const ToolRun changed = run_tool(game, {"check", "mazes/0000"});
    EXPECT_NE(changed.out.find("mazes/0000/par:4: warning: the par was worked out on another "
                               "objects.map: the maze changed since"),
              std::string::npos)
        << changed.out;
    ASSERT_EQ(run_tool(game, {"solve", "mazes/0000", "--beyond", "0", "--write-par"}).status, 0);
    EXPECT_NE(run_tool(game, {"check", "mazes/0000"}).out.find(clean), std::string::npos);
}

// The hint on from a position within the par's bound, in the tools' notation;
// the moves played count against the bound.
TEST_F(MazeTool, HintNamesTheNextMoveAndWhatItsLineReaches) {
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Splitter by a chasm", kSplitterByChasm));
    const ToolRun no_par = run_tool(game, {"hint", "mazes/0000"});
    EXPECT_EQ(no_par.status, 1);
    EXPECT_NE(no_par.out.find("no par to search within"), std::string::npos) << no_par.out;

    spit(game / "mazes" / "0000" / "par", "bound: 2\nfree: 0.375\nline: UD\n");
    struct Case {
        std::vector<std::string> moves;
        const char* out;
    };
    const Case cases[] = {
        {{}, "next: U\nreach: 37.50 %\n"},
        {{"Up"}, "next: D\nreach: 37.50 %\n"},
        {{"U", "D"}, "next: none\nreach: 37.50 %\n"},
        // Facing west with one move left: nothing more goes free.
        {{"L"}, "next: none\nreach: 0.00 %\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"hint", "mazes/0000"};
        args.insert(args.end(), c.moves.begin(), c.moves.end());
        const ToolRun run = run_tool(game, args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, c.out) << args.size();
    }
    EXPECT_EQ(run_tool(game, {"hint", "mazes/0000", "UX"}).status, 2);
}

TEST_F(MazeTool, SolveFindsTheBestBelowOneOfAPump) {
    // The splitter's open sides are the exit, the chasm and P below; above
    // it is a wall:
    //
    //   XXXXX      Up: the mass enters facing north and leaves in thirds:
    //   XCSEX      1/3 free, 1/3 dead, 1/3 back on P facing south. Down
    //   XXPXX      sends that third back in (backward, the wall is behind
    //   XXXXX      the south face), again in thirds, the rest facing north.
    //
    // Each step frees a third of what is left and nothing else ever frees
    // anything, so n moves free at most (1 - 3^-n) / 2 and as much falls:
    // 1/3 after one move, 40/81 after four. The limit, 1/2, is never reached.
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Pump", "XXXXX\nXCSEX\nXXPXX\nXXXXX\n"));
    struct Case {
        int moves;
        double best;
        std::string keys;
    };
    for (const Case& c : {Case{1, 1.0 / 3.0, "Up"}, Case{4, 40.0 / 81.0, "Up Down Up Down"}}) {
        SCOPED_TRACE(c.moves);
        const ToolRun run =
            run_tool(game, {"solve", "mazes/0000", "--moves", std::to_string(c.moves)});
        ASSERT_EQ(run.status, 0) << run.err;
        const Solved s = solved(run);
        ASSERT_EQ(s.lines.size(), 6u);
        const double free = std::stod(s.lines[1].substr(std::string("best free: ").size()));
        const double dead = std::stod(s.lines[2].substr(std::string("dead: ").size()));
        EXPECT_NEAR(free, c.best, 1e-15);
        EXPECT_NEAR(dead, c.best, 1e-15);
        EXPECT_EQ(s.lines[3], "moves: " + std::to_string(c.moves));
        EXPECT_EQ(s.lines[4], "keys: " + c.keys);
        EXPECT_EQ(play(game, c.keys), std::make_pair(free, dead));
    }
}

// Small mazes with splitters, chasms and pumping for the solver's
// agreement tests; the shipped campaign is solved by bench/solve.sh.
struct SmallMaze {
    const char* title;
    const char* objects;
    int moves;
};
const SmallMaze kSmallMazes[] = {
    {"Splitter by a chasm", "XXXXX\nX.E.X\nX.SCX\nX.P.X\nXXXXX\n", 7},
    {"Pump", "XXXXX\nXCSEX\nXXPXX\nXXXXX\n", 6},
    {"Two splitters", "XXXXXXX\nXE.S.CX\nX..P..X\nXC.S.EX\nXXXXXXX\n", 8},
};

TEST_F(MazeTool, SolvedLinesFreeWhatTheSolverSays) {
    // The printed line, played by the game's dynamics, frees exactly the
    // printed mass, and dead mass agrees as well.
    const fs::path game = make_game("game");
    for (const SmallMaze& maze : kSmallMazes) {
        SCOPED_TRACE(maze.title);
        write_maze(game / "mazes" / "0000", maze_of(maze.title, maze.objects));
        const ToolRun run =
            run_tool(game, {"solve", "mazes/0000", "--moves", std::to_string(maze.moves)});
        ASSERT_EQ(run.status, 0) << run.err;
        const Solved s = solved(run);
        ASSERT_EQ(s.lines.size(), 6u);
        EXPECT_EQ(s.search,
                  "search: every sequence of up to " + std::to_string(maze.moves) + " moves");
        const double free = std::stod(s.lines[1].substr(std::string("best free: ").size()));
        const double dead = std::stod(s.lines[2].substr(std::string("dead: ").size()));
        EXPECT_GT(free, 0.0);
        EXPECT_EQ(play(game, s.lines[4].substr(s.lines[4].find(' '))), std::make_pair(free, dead));
    }
}

// Runs the content simulator on `maze` with `moves`; its output and status.
ToolRun simulate(const fs::path& maze, const std::string& moves) {
    const fs::path out =
        fs::temp_directory_path() / ("velthorn-simulate-" + std::to_string(::getpid()) + ".out");
    const std::string command =
        "python3 " + quoted(VELTHORN_SOURCE_DIR "/tools/content/simulate.py") + " " +
        quoted(maze.string()) + " " + moves + " >" + quoted(out.string()) + " 2>&1";
    const int raw = std::system(command.c_str());
    ToolRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = slurp(out);
    fs::remove(out);
    return run;
}

TEST_F(MazeTool, OneMoveNotationRoundTripsThroughEveryTool) {
    // The line solve prints, in either form, replays to the same masses in
    // the tool and in the content simulator; the forms may be mixed.
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Splitter by a chasm", kSplitterByChasm));
    const Solved s = solved(run_tool(game, {"solve", "mazes/0000", "--moves", "2"}));
    ASSERT_EQ(s.lines.size(), 6u);
    ASSERT_EQ(s.lines[4], "keys: Up Down");
    ASSERT_EQ(s.lines[5], "line: UD");
    const std::vector<std::string> played = {"moves: 2", "line: UD", "free: 0.375 (37.50 %)",
                                             "dead: 0.375 (37.50 %)",
                                             "in the maze: 0.25 (25.00 %)"};
    for (const std::vector<std::string>& line :
         std::vector<std::vector<std::string>>{{"Up", "Down"}, {"UD"}, {"U,Down"}, {"-", "UD"}}) {
        const ToolRun run = run_tool(game, [&] {
            std::vector<std::string> args = {"play", "mazes/0000"};
            args.insert(args.end(), line.begin(), line.end());
            return args;
        }());
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(lines_of(run.out), played);
    }
    for (const char* line : {"'Up Down'", "UD", "U,Down"}) {
        const ToolRun run = simulate(game / "mazes" / "0000", line);
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, "free 0.375000 dead 0.375000 maze 0.250000\n");
    }

    // An unknown letter is refused by both, never skipped.
    const std::string refusal = "unknown move 'Up-Up': its character 3, '-', starts no move: a "
                                "move is Up, Down, Left or Right, or one of the letters U, D, L, "
                                "R";
    const ToolRun tool = run_tool(game, {"play", "mazes/0000", "Up-Up"});
    EXPECT_EQ(tool.status, 2);
    EXPECT_EQ(tool.err.rfind("velthorn-maze: " + refusal + "\n", 0), 0u) << tool.err;
    const ToolRun script = simulate(game / "mazes" / "0000", "Up-Up");
    EXPECT_EQ(script.status, 2);
    EXPECT_EQ(script.out, "simulate.py: " + refusal + "\n");
    EXPECT_EQ(simulate(game / "mazes" / "0000", "--trace Up up").status, 2);
}

TEST_F(MazeTool, SolveSaysWhenItsBoundHoldsABetterLineBack) {
    // A corridor folded four times: the exit lies 69 moves away, far past
    // the bound and the search beyond it.
    const fs::path game = make_game("game");
    const std::string wall(17, 'X');
    const std::string lane = "X" + std::string(15, '.') + "X";
    write_maze(game / "mazes" / "0000",
               maze_of("Zig-zag", wall + "\nXP" + std::string(14, '.') + "X\n" +
                                      std::string(15, 'X') + ".X\n" + lane + "\nX." +
                                      std::string(15, 'X') + "\n" + lane + "\n" +
                                      std::string(15, 'X') + ".X\nXE" + std::string(14, '.') +
                                      "X\n" + wall + "\n"));
    const Solved corridor = solved(run_tool(game, {"solve", "mazes/0000"}));
    ASSERT_GE(corridor.lines.size(), 2u);
    EXPECT_EQ(corridor.lines[1], "best free: 0 (0.00 %)");
    EXPECT_EQ(corridor.after,
              (std::vector<std::string>{
                  "first free: some mass goes free after 69 moves; search with --moves 69 or "
                  "more",
                  "beyond: every sequence of up to 50 moves: best free 0 (0.00 %) in 0 moves, "
                  "line: -",
                  "beyond: not rising: no line of up to 50 moves frees more"}));
    const Solved long_enough =
        solved(run_tool(game, {"solve", "mazes/0000", "--moves", "69", "--beyond", "0"}));
    ASSERT_GE(long_enough.lines.size(), 2u);
    EXPECT_EQ(long_enough.lines[1], "best free: 1 (100.00 %)");
    EXPECT_TRUE(long_enough.after.empty());

    // The shipped maze 0025, Spiral: its par within 30 moves frees a half, a line
    // of 48 moves seven eighths.
    const Solved shipped = solved(run_tool(kShippedGame, {"solve", "mazes/0025"}));
    ASSERT_GE(shipped.lines.size(), 2u);
    EXPECT_EQ(shipped.lines[1], "best free: 0.5 (50.00 %)");
    ASSERT_EQ(shipped.after.size(), 2u);
    EXPECT_TRUE(shipped.after[0].starts_with("beyond: every sequence of up to 50 moves: best free "
                                             "0.875 (87.50 %) in 48 moves, line: "))
        << shipped.after[0];
    EXPECT_EQ(shipped.after[1], "beyond: still rising: 20 more moves free 37.50 % more; the "
                                "bound holds the best back");
}

TEST_F(MazeTool, PlayTracesEveryMoveAndTheDistributionLeft) {
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Trace", "XXXXX\nX.E.X\nX.SCX\nX.P.X\nXXXXX\n"));
    const ToolRun run = run_tool(game, {"play", "--trace", "mazes/0000", "UpRight"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(
        lines_of(run.out),
        (std::vector<std::string>{
            // The step takes the mass onto the splitter, which shares it
            // among its four open neighbours: the exit, the chasm, the
            // floor to the west and the start below; the turn right
            // then turns west to north and south to west.
            "1 Up: free 25.00 %, dead 25.00 %, in the maze 50.00 %",
            "2 Right: free 25.00 %, dead 25.00 %, in the maze 50.00 %", "moves: 2", "line: UR",
            "free: 0.25 (25.00 %)", "dead: 0.25 (25.00 %)", "in the maze: 0.5 (50.00 %)",
            "distribution: row column facing mass", "3 2 north 0.25", "4 3 west 0.25"}));
}

TEST_F(MazeTool, SolveFindsNothingPastAChasmInTheOnlyCorridor) {
    // Whatever the line, the mass reaches the exit only over the chasm, which
    // takes all of it: nothing can be won, and check says why.
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Gap", "XXXXXXX\nXP.C.EX\nXXXXXXX\n"));
    const Solved s = solved(run_tool(game, {"solve", "mazes/0000"}));
    EXPECT_EQ(s.lines, (std::vector<std::string>{"maze: mazes/0000 \"Gap\"",
                                                 "best free: 0 (0.00 %)", "dead: 0 (0.00 %)",
                                                 "moves: 0", "keys: (none)", "line: -"}));
    EXPECT_EQ(s.search, "search: every sequence of up to 30 moves");
    EXPECT_EQ(lines_of(run_tool(game, {"check", "mazes/0000"}).out),
              (std::vector<std::string>{
                  "mazes/0000/objects.map:2:2: error: no mass from this start can ever reach an "
                  "exit: it is trapped for ever in the 2 cells it reaches",
                  "mazes/0000/objects.map:2:6: warning: no mass from the start can reach this exit",
                  "1 maze checked, 1 error, 1 warning"}));
}

// Generate tells each attempt on standard error; when none meets the
// target the closest is kept, with its difficulty, to take on from; Ctrl+C
// stops it between two attempts and leaves no maze behind.
TEST_F(MazeTool, GenerateTellsEachAttemptKeepsTheClosestAndStopsCleanly) {
    const fs::path game = make_game("game");
    // A short bound keeps each attempt's search small, under the sanitizers too.
    const std::vector<std::string> beyond_reach = {"--seed",  "10",  "--rows",      "7",
                                                   "--cols",  "11",  "--moves",     "12",
                                                   "--score", "280", "--min-moves", "8"};
    std::vector<std::string> args = {"generate", "mazes/0003", "--attempts", "2"};
    args.insert(args.end(), beyond_reach.begin(), beyond_reach.end());
    const ToolRun missed = run_tool(game, args);
    EXPECT_EQ(missed.status, 1);
    EXPECT_NE(missed.err.find("attempt 0 (1 of 2): "), std::string::npos) << missed.err;
    EXPECT_NE(missed.err.find("attempt 1 (2 of 2): "), std::string::npos) << missed.err;
    EXPECT_NE(missed.out.find("no maze of 2 attempts met the target"), std::string::npos);
    EXPECT_NE(missed.out.find("; kept in mazes/0003"), std::string::npos) << missed.out;
    EXPECT_TRUE(fs::exists(game / "mazes" / "0003" / "objects.map"));
    EXPECT_NE(slurp(game / "mazes" / "0003" / "difficulty").find("score "), std::string::npos);

    // Stopped as soon as it told its first attempt.
    std::string command = "cd " + quoted(game.string()) + " && { " + quoted(VELTHORN_MAZE_TOOL) +
                          " generate mazes/0004 --attempts 1000";
    for (const std::string& arg : beyond_reach)
        command += " " + quoted(arg);
    command += " >.out 2>.err & tool=$!; for _ in $(seq 600); do grep -q attempt .err && break; "
               "sleep 0.05; done; kill -INT $tool; wait $tool; echo $? >.status; }";
    ASSERT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(slurp(game / ".status"), "130\n");
    EXPECT_NE(slurp(game / ".err").find("mazes/0004: stopped after "), std::string::npos)
        << slurp(game / ".err");
    EXPECT_FALSE(fs::exists(game / "mazes" / "0004")) << "no maze left behind";
}

TEST_F(MazeTool, GeneratedMazesAreTheSameForASeedCleanAndSolved) {
    const fs::path game = make_game("game");
    const std::vector<std::string> options = {"--rows", "7", "--cols", "11", "--min-moves", "8"};
    const auto generate = [&](const std::string& dir, const std::string& seed) {
        std::vector<std::string> args = {"generate", dir, "--seed", seed};
        args.insert(args.end(), options.begin(), options.end());
        const ToolRun run = run_tool(game, args);
        EXPECT_EQ(run.status, 0) << run.out << run.err;
        return lines_of(run.out);
    };
    // Seeds whose maze is found within the first attempts, so that the test
    // stays quick under the sanitizers.
    const std::vector<std::string> a = generate("mazes/0000", "10");
    const std::vector<std::string> again = generate("mazes/0001", "10");
    const std::vector<std::string> b = generate("mazes/0002", "29");
    ASSERT_EQ(a.size(), 6u);
    ASSERT_EQ(b.size(), 6u);
    for (const char* file : {"title", "music", "ambient", "objects.map", "sprites_floors.map",
                             "sprites_objects.map", "difficulty"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(slurp(game / "mazes" / "0000" / file), slurp(game / "mazes" / "0001" / file));
    }
    EXPECT_NE(slurp(game / "mazes" / "0000" / "objects.map"),
              slurp(game / "mazes" / "0002" / "objects.map"));

    // By default the best line depends on a splitter, and the difficulty
    // beside the maze says so.
    for (const char* dir : {"0000", "0002"}) {
        const std::string difficulty = slurp(game / "mazes" / dir / "difficulty");
        const size_t at = difficulty.find("\nsplitters ");
        ASSERT_NE(at, std::string::npos) << difficulty;
        EXPECT_GE(std::stoul(difficulty.substr(at + 11)), 1u) << difficulty;
    }

    // Both seeds' mazes pass check without a finding, and solve proves the
    // best the generator printed, with a line of at least 8 moves.
    const ToolRun checked = run_tool(game, {"check"});
    EXPECT_EQ(checked.status, 0);
    EXPECT_EQ(checked.out, "3 mazes checked, 0 errors, 0 warnings\n");
    for (const auto& [dir, generated] :
         std::vector<std::pair<std::string, std::vector<std::string>>>{{"mazes/0000", a},
                                                                       {"mazes/0002", b}}) {
        SCOPED_TRACE(dir);
        const Solved s = solved(run_tool(game, {"solve", dir, "--beyond", "0"}));
        ASSERT_EQ(s.lines.size(), 6u);
        EXPECT_EQ(s.search, "search: every sequence of up to 30 moves");
        EXPECT_EQ(s.lines[1], generated[1]); // best free
        EXPECT_EQ(s.lines[3], generated[3]); // moves
        EXPECT_GE(std::stoul(s.lines[3].substr(std::string("moves: ").size())), 8u);
        const std::vector<std::string> played =
            lines_of(run_tool(game, {"play", dir, generated[4].substr(6)}).out);
        ASSERT_EQ(played.size(), 5u);
        EXPECT_EQ(played[2], "free: " + s.lines[1].substr(std::string("best free: ").size()));
    }
}

TEST_F(MazeTool, GenerateRefusesTargetsNoMazeMeetsAndDrawsNoDoubledBorder) {
    const fs::path game = make_game("game");
    for (const auto& [args, why] : std::vector<std::pair<std::vector<std::string>, std::string>>{
             {{"--min-free", "0.9", "--max-free", "0.5"},
              "--min-free 0.9 is above --max-free 0.5: no maze frees both"},
             {{"--min-moves", "40"},
              "--min-moves 40 is more than --moves 30: no line within the bound is that long"},
             {{"--score", "1000"},
              "--score 1000 is more than a maze can score within --moves 30 (at most 339)"}}) {
        std::vector<std::string> line = {"generate", "mazes/0000", "--seed", "1"};
        line.insert(line.end(), args.begin(), args.end());
        const ToolRun run = run_tool(game, line);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "velthorn-maze: " + why + "\ntry 'velthorn-maze --help'\n");
        EXPECT_FALSE(fs::exists(game / "mazes" / "0000"));
    }
    // A folder that holds a maze is never written over.
    write_maze(game / "mazes" / "0003", clean_maze());
    const ToolRun kept = run_tool(game, {"generate", "mazes/0003", "--seed", "1"});
    EXPECT_EQ(kept.status, 2);
    EXPECT_EQ(kept.err, "velthorn-maze: 'mazes/0003' is not empty: generate writes only a new "
                        "maze folder\ntry 'velthorn-maze --help'\n");
    EXPECT_EQ(slurp(game / "mazes" / "0003" / "objects.map"), clean_maze()["objects.map"]);

    // An even side has its last lane inside the border: no second wall.
    const ToolRun run =
        run_tool(game, {"generate", "mazes/0000", "--seed", "6", "--rows", "10", "--cols", "20",
                        "--min-splitters", "0", "--min-moves", "1", "--min-free", "0"});
    ASSERT_EQ(run.status, 0) << run.out;
    const std::vector<std::string> rows = lines_of(slurp(game / "mazes" / "0000" / "objects.map"));
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_NE(rows[8], std::string(20, 'X'));
    EXPECT_TRUE(std::ranges::any_of(rows, [](const std::string& row) { return row[18] != 'X'; }));
}

TEST_F(MazeTool, BothBoundsProveTheSameBest) {
    // The loose bound (all mass that could reach an exit in time) and the
    // tight one (each part its own best line, with a first guess) must both
    // be exact: with no budget they agree on the best and on the length of
    // the shortest line, on mazes with splitters, chasms and pumping.
    const fs::path game = make_game("game");
    for (const SmallMaze& maze : kSmallMazes) {
        SCOPED_TRACE(maze.title);
        write_maze(game / "mazes" / "0000", maze_of(maze.title, maze.objects));
        const std::string moves = std::to_string(maze.moves);
        const Solved tight = solved(run_tool(game, {"solve", "mazes/0000", "--moves", moves}));
        const Solved loose =
            solved(run_tool(game, {"solve", "mazes/0000", "--moves", moves, "--bound", "reach"}));
        ASSERT_EQ(tight.lines.size(), 6u);
        ASSERT_EQ(loose.lines.size(), 6u);
        EXPECT_EQ(loose.search, tight.search);
        EXPECT_EQ(tight.lines[1], loose.lines[1]); // best free
        EXPECT_EQ(tight.lines[3], loose.lines[3]); // moves
    }
}

TEST_F(MazeTool, SolveSaysWhenItsBudgetCutTheSearchShort) {
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", maze_of("Splitter by a chasm", kSplitterByChasm));
    const ToolRun run = run_tool(game, {"solve", "mazes/0000", "--moves", "7", "--states", "10"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = lines_of(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back().rfind("search: stopped at 10 distributions after every sequence of "
                                 "up to ",
                                 0),
              0u)
        << lines.back();
    EXPECT_NE(lines.at(1), "best free: 1 (100.00 %)");
}

TEST_F(MazeTool, SolveReportsAMazeItCannotReadAndBadOptions) {
    const fs::path game = make_game("game");
    write_maze(game / "mazes" / "0000", with(clean_maze(), {{"title", kAbsent}}));
    const ToolRun broken = run_tool(game, {"solve", "mazes/0000"});
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "mazes/0000: cannot load maze 0: cannot read title from "
                          "'mazes/0000/title': " +
                              std::string(std::strerror(ENOENT)) + "\n");

    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"solve"},
                                               {"solve", "mazes/0000", "--moves"},
                                               {"solve", "mazes/0000", "--moves", "x"},
                                               {"solve", "mazes/0000", "--states", "0"},
                                               {"fix", "mazes/0000"},
                                               {}}) {
        const ToolRun run = run_tool(game, args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err.rfind("velthorn-maze: ", 0), 0u) << run.err;
    }
}

} // namespace
