// The world model: loading maze directories (every error in its order),
// the layout on the frame, placing the player and spotting a saved
// distribution that does not fit the maze.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/folders.h"
#include "maze_grid.h"
#include "persist/state.h"
#include "temp_folder.h"
#include "world/ether.h"
#include "world/maze_file.h"

namespace fs = std::filesystem;

namespace {

// Markers for a file that is not written at all, or is a directory.
const std::string kAbsent = "<absent>";
// Both this marker and the one below stand in the place of a file's content, so a case can ask for
// a different kind of entry with the same map it uses to change text.
const std::string kDirectory = "<directory>";
// A named pipe that no test ever writes to: a plain blocking open for reading would hang on it, so
// a case with this marker also shows that the loader comes back at all.
const std::string kFifo = "<fifo>";

using Files = std::map<std::string, std::string>;

// A small valid maze: two rows of three cells.
Files base_maze() {
    // The three maps agree on 2 rows of 3 cells and hold only known characters, so whatever a case
    // changes is the only fault the loader can meet. Keep it that way when editing, or the error
    // cases will report the wrong thing.
    return {{"title", "Two rows\n"},
            {"music", "calm.ogg"},
            {"ambient", "wind.ogg"},
            {"objects.map", "P.X\n.CE\n"},
            {"sprites_floors.map", "012\n345\n"},
            {"sprites_objects.map", "abc\ndef\n"}};
}

// `files` is taken by value, so the caller's set stays as it was. A name in `changes` replaces the
// whole content, and a name not yet there is added; to leave a file out, give it the content
// kAbsent.
Files with(Files files, const Files& changes) {
    for (const auto& [name, content] : changes)
        files[name] = content;
    return files;
}

// Binary mode keeps "\r\n" and bytes that are not UTF-8 exactly as the test spells them.
void write_file(const fs::path& path, const std::string& content) {
    std::ofstream out(path, std::ios::binary);
    out << content;
}

// Adds to what is in `dir` and clears nothing, so a caller that reuses a directory has to empty it
// first. The function must return void because of the ASSERT inside; a failed mkfifo leaves only
// this function, with the remaining files unwritten, and the calling test runs on.
void write_maze(const std::string& dir, const Files& files) {
    fs::create_directories(dir);
    for (const auto& [name, content] : files) {
        // Skipped, not deleted: a file of this name from an earlier call would still be there.
        if (content == kAbsent)
            continue;
        if (content == kDirectory)
            fs::create_directory(fs::path(dir) / name);
        else if (content == kFifo)
            ASSERT_EQ(mkfifo((fs::path(dir) / name).c_str(), 0600), 0);
        else
            write_file(fs::path(dir) / name, content);
    }
}

// Repeats a whole string, which the std::string(count, char) constructor cannot do; the bound
// tests need it for characters of several bytes. Zero times gives an empty string.
std::string rep(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i)
        out += text;
    return out;
}

// The rest of the state keeps its defaults, since these tests choose a maze by its slot alone.
State at_slot(int32_t slot) {
    State state;
    state.i_mazeslot = slot;
    return state;
}

// A load that succeeds unexpectedly turns into "(loaded)", so the comparison with the expected
// error fails with a readable text and error() is not called on a result that holds a value.
std::string error_of(const Res<Ether>& ether) {
    return ether ? std::string("(loaded)") : ether.error();
}

// Each test reads its mazes from a data folder of its own.
class InTempDir : public ::testing::Test {
  protected:
    // `relative` inside the data folder, as the loader names it.
    std::string in_data(std::string_view relative) const {
        // The expected errors quote full paths, so the path is joined by the project's own helper
        // and not by hand; a different separator would fail the comparison.
        return in_folder(m_dir.str(), relative);
    }
    void maze(const std::string& dir, const Files& files) const {
        write_maze((m_dir / dir).string(), files);
    }
    // The frame size is fixed at 640 by 480 because these tests look only at errors and at the
    // maze's content; the layout has its own test below.
    Res<Ether> load(int32_t slot) const {
        return Ether::new_(640, 480, m_dir.str(), at_slot(slot));
    }

    TempFolder m_dir{"ether"};
};

using MazeLoad = InTempDir;

struct ErrorCase {
    const char* name;
    // Laid over base_maze() by with(), so a case names only the files that differ from the valid
    // maze.
    Files changes;
    // The complete text, compared for equality: prefix, path and cause all have to match.
    std::string error;
};

// Besides the wording, the cases pin the order of the checks. Where two faults are given, as with
// title and music both absent, the expected error belongs to the one that must be found first. The
// same goes for the maps: the numbers of rows are compared before the first lines' lengths, and
// those before the single rows.
TEST_F(MazeLoad, EveryFaultGivesItsWholeErrorChain) {
    // Taken from the C library at run time, as the wording of system errors differs between
    // platforms.
    const std::string missing = std::strerror(ENOENT);
    const std::string is_dir = std::strerror(EISDIR);
    const std::string bad_utf8 = "invalid UTF-8";
    const std::string at = "cannot load maze 3: ";
    const std::string dir = in_data("mazes/0003");
    // Row and column numbers in the errors count from 0, so "2-th row" is the third line. The
    // first lines are compared in bytes, later checks count characters: "01\xc3\xa9" is 4 bytes
    // but 3 characters. Next to 3-byte lines it fails as "3, 4, and 3"; when all the first lines
    // have 4 bytes it passes that check and then fails with 3 chars instead of 4. Likewise 2100
    // two-byte characters stay under the 4096-character bound of a row but make 4200 columns.
    // Literals are split after some hex escapes because a following "E" or "2" would be read as
    // another hex digit.
    const std::vector<ErrorCase> cases = {
        {"title missing",
         {{"title", kAbsent}},
         at + "cannot read title from '" + dir + "/title': " + missing},
        {"title not UTF-8",
         {{"title", "Ti\xfftle"}},
         at + "cannot read title from '" + dir + "/title': " + bad_utf8},
        {"title is a directory",
         {{"title", kDirectory}},
         at + "cannot read title from '" + dir + "/title': " + is_dir},
        {"title checked before music",
         {{"title", kAbsent}, {"music", kAbsent}},
         at + "cannot read title from '" + dir + "/title': " + missing},
        {"music missing",
         {{"music", kAbsent}, {"objects.map", kAbsent}},
         at + "cannot read music filename from '" + dir + "/music': " + missing},
        {"ambient not UTF-8",
         {{"ambient", "\xc3("}},
         at + "cannot read ambient filename from '" + dir + "/ambient': " + bad_utf8},
        {"objects map missing",
         {{"objects.map", kAbsent}, {"sprites_floors.map", kAbsent}},
         at + "cannot open objects map '" + dir + "/objects.map': " + missing},
        {"floor sprites map missing",
         {{"sprites_floors.map", kAbsent}},
         at + "cannot open floor sprites map '" + dir + "/sprites_floors.map': " + missing},
        {"object sprites map is a directory",
         {{"sprites_objects.map", kDirectory}},
         at + "cannot open object sprites map '" + dir + "/sprites_objects.map': " + is_dir},
        {"a map with a row more",
         {{"sprites_floors.map", "012\n345\n678\n"}},
         at + "objects, floor sprites, and object sprites maps have different numbers of rows: "
              "2, 3, and 2"},
        {"one map ending with an empty line",
         {{"objects.map", "P.X\n.CE\n\n"}},
         at + "objects, floor sprites, and object sprites maps have different numbers of rows: "
              "3, 2, and 2"},
        {"all maps ending with an empty line",
         {{"objects.map", "P.X\n.CE\n\n"},
          {"sprites_floors.map", "012\n345\n\n"},
          {"sprites_objects.map", "abc\ndef\n\n"}},
         at + "2-th row of objects map has 0 chars instead of 3"},
        {"empty maps",
         {{"objects.map", ""}, {"sprites_floors.map", ""}, {"sprites_objects.map", ""}},
         at + "map has 0 rows"},
        {"first lines of different lengths",
         {{"sprites_objects.map", "ab\ndef\n"}},
         at + "objects, floor sprites, and object sprites maps have different numbers of "
              "columns: 3, 3, and 2"},
        {"empty first lines",
         {{"objects.map", "\nP.X\n"},
          {"sprites_floors.map", "\n012\n"},
          {"sprites_objects.map", "\nabc\n"}},
         at + "map has 0 columns"},
        {"two-byte character in one first line",
         {{"sprites_floors.map", "01\xc3\xa9\n345\n"}},
         at + "objects, floor sprites, and object sprites maps have different numbers of "
              "columns: 3, 4, and 3"},
        {"two-byte character in a first line of equal byte length",
         {{"objects.map", "P.X.\n.CE.\n"},
          {"sprites_floors.map", "01\xc3\xa9\n3456\n"},
          {"sprites_objects.map", "abcd\ndefg\n"}},
         at + "0-th row of floor sprites map has 3 chars instead of 4"},
        {"short objects row",
         {{"objects.map", "P.X\n.CE\n..\n"},
          {"sprites_floors.map", "012\n345\n678\n"},
          {"sprites_objects.map", "abc\ndef\nghi\n"}},
         at + "2-th row of objects map has 2 chars instead of 3"},
        {"short row is counted before its characters are looked at",
         {{"objects.map", "P.X\n.CE\n?\n"},
          {"sprites_floors.map", "012\n345\n678\n"},
          {"sprites_objects.map", "abc\ndef\nghi\n"}},
         at + "2-th row of objects map has 1 chars instead of 3"},
        {"earlier rows are checked whole before a later short row",
         {{"objects.map", "P.X\n.Cq\n..\n"},
          {"sprites_floors.map", "012\n345\n678\n"},
          {"sprites_objects.map", "abc\ndef\nghi\n"}},
         at + "Row 1, column 2: unknown object type 'q'"},
        {"short floor sprites row",
         {{"sprites_floors.map", "012\n34\n"}},
         at + "1-th row of floor sprites map has 2 chars instead of 3"},
        {"long object sprites row",
         {{"sprites_objects.map", "abc\ndefg\n"}},
         at + "1-th row of object sprites map has 4 chars instead of 3"},
        {"object characters are case-sensitive",
         {{"objects.map", "P.X\n.Ce\n"}},
         at + "Row 1, column 2: unknown object type 'e'"},
        {"unknown two-byte object character",
         {{"objects.map", "P.X\n.\xc3\xa9"
                          "E\n"}},
         at + "Row 1, column 1: unknown object type '\xc3\xa9'"},
        {"a line that is not UTF-8 counts as empty",
         {{"objects.map", "P.X\n.\xff"
                          "E\n"}},
         at + "1-th row of objects map has 0 chars instead of 3"},
        {"a first line that is not UTF-8 has 0 columns",
         {{"sprites_floors.map", "0\xfe"
                                 "2\n345\n"}},
         at + "objects, floor sprites, and object sprites maps have different numbers of "
              "columns: 3, 0, and 3"},
        // Neither is waited on for a writer.
        {"title is a FIFO",
         {{"title", kFifo}},
         at + "cannot read title from '" + dir + "/title': not a regular file"},
        {"objects map is a FIFO",
         {{"objects.map", kFifo}},
         at + "cannot open objects map '" + dir + "/objects.map': not a regular file"},
        // The bounds on the size of a maze, met while the map is read.
        {"a map of line breaks stops at the row bound",
         {{"objects.map", std::string(100000, '\n')}},
         at + "objects map has more than 4096 rows"},
        {"as many rows as the bound are read",
         {{"sprites_floors.map", std::string(4096, '\n')}},
         at + "objects, floor sprites, and object sprites maps have different numbers of rows: "
              "2, 4096, and 2"},
        {"a row wider than the bound",
         {{"sprites_objects.map", "abc\n" + std::string(5000, 'd') + "\r\n"}},
         at + "1-th row of object sprites map has more than 4096 chars"},
        {"a first row wider than the bound",
         {{"objects.map", std::string(4097, '.') + "\n"}},
         at + "0-th row of objects map has more than 4096 chars"},
        {"first lines of more bytes than the bound, in fewer characters",
         {{"objects.map", rep("\xc3\xa9", 2100) + "\n"},
          {"sprites_floors.map", rep("\xc3\xa9", 2100) + "\n"},
          {"sprites_objects.map", rep("\xc3\xa9", 2100) + "\n"}},
         at + "map has 4200 columns, more than 4096"},
        {"a long line that is not UTF-8 counts as empty",
         {{"objects.map", "P.X\n." + std::string(20000, '\x80') + "E\n"}},
         at + "1-th row of objects map has 0 chars instead of 3"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, files of the previous case would survive where this one wants them absent,
        // and mkfifo or the file writes would run into a directory or FIFO left under the same
        // name.
        fs::remove_all(m_dir / "mazes");
        maze("mazes/0003", with(base_maze(), c.changes));
        EXPECT_EQ(error_of(load(3)), c.error);
    }
}

// The directory number is padded with zeros to a width of four that includes the sign, so -3
// becomes "-003", and a longer number such as 12345 is not cut. The error text carries the plain
// number instead.
TEST_F(MazeLoad, SlotNamesThePaddedDirectoryAndTheErrorTheBareNumber) {
    const std::string missing = std::strerror(ENOENT);
    const struct {
        int32_t slot;
        const char* dir;
    } cases[] = {{7, "mazes/0007"}, {0, "mazes/0000"}, {-3, "mazes/-003"}, {12345, "mazes/12345"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dir);
        EXPECT_EQ(maze_dir(c.slot), c.dir);
        // This load has to come before the maze is written: the missing title is what makes the
        // loader reveal which path it tried.
        EXPECT_EQ(error_of(load(c.slot)), "cannot load maze " + std::to_string(c.slot) +
                                              ": cannot read title from '" + in_data(c.dir) +
                                              "/title': " + missing);
        // The directory's own name serves as the title, so the check after the load proves that
        // the text came from this slot's folder and not from one written in an earlier round.
        maze(c.dir, with(base_maze(), {{"title", c.dir}}));
        const Res<Ether> ether = load(c.slot);
        ASSERT_TRUE(ether) << ether.error();
        EXPECT_EQ(ether->title, c.dir);
    }
}

TEST_F(MazeLoad, ReadsTextsExactlyAndEveryCell) {
    // None of the maps ends with a line break, so the last line has to count as a row without one.
    // The object sprites map has a sprite under the "P" and the "." as well, to show that it is
    // dropped there.
    maze("mazes/0001", {{"title", " The Fork \n"},
                        {"music", "fork.ogg\n"},
                        {"ambient", ""},
                        {"objects.map", "P.XC\nESSX"},
                        {"sprites_floors.map", "09az\nA-.Z"},
                        {"sprites_objects.map", "5555\nbcde"}});
    const Res<Ether> ether = load(1);
    ASSERT_TRUE(ether) << ether.error();
    // The texts come back byte for byte: the spaces and the final line break stay, and an empty
    // file is an empty text, not an error.
    EXPECT_EQ(ether->title, " The Fork \n");
    EXPECT_EQ(ether->music, "fork.ogg\n");
    EXPECT_EQ(ether->ambient, "");
    ASSERT_EQ(ether->rows, 2u);
    ASSERT_EQ(ether->cols, 4u);
    // Floor sprites: the alphabet's index, anything outside it 0. Object
    // sprites are kept only where there is an object to draw.
    const std::vector<Cell> expected = {
        {CellKind::Start, 0, 0},     {CellKind::Floor, 9, 0}, {CellKind::Wall, 10, 5},
        {CellKind::Chasm, 35, 5},    {CellKind::Exit, 0, 11}, {CellKind::Splitter, 0, 12},
        {CellKind::Splitter, 0, 13}, {CellKind::Wall, 0, 14},
    };
    // Stops the test on a wrong count, because the loop below indexes both vectors up to the
    // expected size. The cells lie row after row: with 4 columns, index 4 is the "E" that starts
    // the second row. Its floor character "A" is outside the alphabet and gives 0, its object
    // character "b" gives 11.
    ASSERT_EQ(ether->cells.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("cell " + std::to_string(i));
        EXPECT_EQ(ether->cells[i].kind, expected[i].kind);
        EXPECT_EQ(ether->cells[i].floor_sprite, expected[i].floor_sprite);
        EXPECT_EQ(ether->cells[i].object_sprite, expected[i].object_sprite);
    }
    // One entry for each of the 2 * 4 cells, all zero after loading.
    EXPECT_EQ(ether->moved, std::vector<uint8_t>(2 * 4, 0));
    EXPECT_FALSE(ether->quit || ether->meta || ether->paused || ether->reload || ether->moving);
    EXPECT_EQ(ether->step, 0);
    EXPECT_EQ(ether->progress, 0.0);
}

TEST_F(MazeLoad, CrlfMapsLoadLikeLfMaps) {
    const Files lf = {{"title", "t"},
                      {"music", "m"},
                      {"ambient", "a"},
                      {"objects.map", "P.S\nXCE\n"},
                      {"sprites_floors.map", "123\n456\n"},
                      {"sprites_objects.map", "789\nabc"}};
    maze("mazes/0001", lf);
    // Only the maps get "\r\n"; the texts are shared, since they are kept exactly and would
    // differ. A "\r" left in a row would make it 4 characters long, and the last object sprites
    // line, which has no line break, would then no longer match.
    maze("mazes/0002", with(lf, {{"objects.map", "P.S\r\nXCE\r\n"},
                                 {"sprites_floors.map", "123\r\n456\r\n"},
                                 {"sprites_objects.map", "789\r\nabc"}}));
    const Res<Ether> a = load(1);
    const Res<Ether> b = load(2);
    ASSERT_TRUE(a) << a.error();
    ASSERT_TRUE(b) << b.error();
    // Checked before the loop, which takes its bound from `a` and indexes `b` with it.
    ASSERT_EQ(b->rows, 2u);
    ASSERT_EQ(b->cols, 3u);
    for (size_t i = 0; i < a->cells.size(); ++i) {
        EXPECT_EQ(a->cells[i].kind, b->cells[i].kind);
        EXPECT_EQ(a->cells[i].floor_sprite, b->cells[i].floor_sprite);
        EXPECT_EQ(a->cells[i].object_sprite, b->cells[i].object_sprite);
    }
}

// A line break ends a line and does not begin a new one: "ab\n" is one line, "ab\n\n" is two, the
// second empty. That is why the load cases above treat maps with an extra empty line at the end as
// having a third row of 0 characters. A line that is not UTF-8 becomes an empty one, so the rows
// after it keep their numbers.
TEST(MapLines, SplitLikeTheMapFormatSays) {
    const struct {
        const char* bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"\n", {""}},
        {"ab", {"ab"}},
        {"ab\n", {"ab"}},
        {"ab\n\n", {"ab", ""}},
        {"ab\r\ncd\r\n", {"ab", "cd"}},
        {"a\rb\ncd\r", {"a\rb", "cd\r"}}, // only a "\r" right before "\n" is dropped
        {"\r\n\r\n", {"", ""}},
        {"ok\n\xff\xfe\nok\n", {"ok", "", "ok"}},
    };
    for (const auto& c : cases) {
        // PrintToString escapes line breaks and odd bytes, which keeps the trace on one line and
        // tells the cases apart.
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        EXPECT_EQ(split_lines(c.bytes, "objects"), c.lines);
    }
    // At the bounds: 4096 rows of 4096 characters (and a "\r" dropped).
    const std::string full = rep(std::string(4096, '.') + "\r\n", 4096);
    // The input fills both bounds at once and has to be accepted. Each line is 4098 bytes long
    // with its "\r\n", so counting the "\r" as a character would already push it over the row
    // limit.
    Res<std::vector<std::string>> lines = split_lines(full, "objects");
    ASSERT_TRUE(lines) << lines.error();
    EXPECT_EQ(lines->size(), 4096u);
    EXPECT_EQ(lines->back(), std::string(4096, '.'));
    // A single byte after the last line break starts row 4097, and that is enough for the error.
    // The second argument only names the map in the message.
    EXPECT_EQ(split_lines(full + "x", "floor sprites").error(),
              "floor sprites map has more than 4096 rows");
    // Four-byte characters are characters, not bytes.
    const std::string wide = rep("\xf0\x9f\x98\x80", 4096);
    // 16384 bytes in one line, yet exactly 4096 characters, so the line is returned whole.
    EXPECT_EQ(*split_lines(wide, "objects"), std::vector<std::string>{wide});
    // One character more is one too many. The error names row 0, as rows count from 0 here too.
    EXPECT_EQ(split_lines(wide + "\xf0\x9f\x98\x80", "objects").error(),
              "0-th row of objects map has more than 4096 chars");
    // One character each of 1, 2, 3 and 4 bytes: 10 bytes that count as 4.
    EXPECT_EQ(count_chars("a\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"), 4u);
}

// Builds the maze in memory, without a folder. The layout cases vary only the shape and the frame,
// so the cells keep their default values and the texts are empty. The order of the arguments
// matters: rows and columns come first, then width and height.
Ether floor_maze(size_t rows, size_t cols, int32_t width, int32_t height) {
    MazeGrid grid{rows, cols, std::vector<Cell>(rows * cols)};
    return Ether::from_maze(Maze{"", "", "", std::move(grid)}, width, height);
}

// The expected numbers can be followed by hand. For 800x600 with 3 rows and 4 columns, 88 % of the
// height is 528, and 528 / 3 gives cells of 176, less than the 200 the width would allow. The left
// edge is minus half the maze's width, -(4 * 176) / 2 = -352. The top edge is minus half its
// height plus a hundredth of the frame's height, -264 + 6 = -258. Halves are cut towards zero: 15
// cells of 71 give -532, not -533. The last case, close to the int32_t limit, would expose an
// overflow or a loss of precision in between.
TEST(EtherLayout, CellSizeAndOriginFollowTheFrame) {
    const struct {
        int32_t width, height;
        size_t rows, cols;
        int32_t cell_size, origin_x, origin_y;
    } cases[] = {
        {1280, 720, 10, 20, 64, -640, -313},
        {800, 600, 3, 4, 176, -352, -258},  // the height limits
        {1280, 720, 9, 15, 71, -532, -312}, // 70.4 rounds up
        {640, 480, 1, 1000, 1, -500, 4},    // cells under a pixel still get one
        {2147483646, 2147483646, 1, 1, 1889785609, -944892804, -923417968},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + ", " +
                     std::to_string(c.rows) + "x" + std::to_string(c.cols));
        const Ether ether = floor_maze(c.rows, c.cols, c.width, c.height);
        EXPECT_EQ(ether.layout.cell_size, c.cell_size);
        EXPECT_EQ(ether.layout.origin_x, c.origin_x);
        EXPECT_EQ(ether.layout.origin_y, c.origin_y);
    }
}

// The tests compare this sum exactly; that works because they use masses such as 1.0 and 0.0,
// which a double holds and adds without rounding.
double total_mass(const Distrib& distrib) {
    double sum = 0.0;
    for (double mass : distrib.mass)
        sum += mass;
    return sum;
}

// Every field starts with a value that the reset has to replace, so one it forgot would show up.
// The last index of at() is the facing, and 1 is north.
TEST(ResetPlayer, PutsMassOneFacingNorthOnEveryStartCell) {
    const Ether ether = maze_of({"P..", ".XC", "..P"});
    State state;
    state.free_prob = 0.25;
    state.dead_prob = 0.5;
    state.playtime = 123456789;
    state.maze_start_instant = 7;
    state.need_reset_player = true;
    Ether::reset_player(ether, state);
    ASSERT_TRUE(state.player_distrib.has_shape(3, 3));
    EXPECT_EQ(state.player_distrib.at(0, 0, 1), 1.0);
    EXPECT_EQ(state.player_distrib.at(2, 2, 1), 1.0);
    // With 1.0 found on both start cells, a total of 2.0 means that no mass has landed anywhere
    // else. Each start cell gets a full 1.0 of its own and not a share of it.
    EXPECT_EQ(total_mass(state.player_distrib), 2.0); // not normalised
    EXPECT_EQ(state.free_prob, 0.0);
    EXPECT_EQ(state.dead_prob, 0.0);
    // The maze's start is set to the current playtime, replacing the 7 from above.
    EXPECT_TRUE(state.maze_start_instant == 123456789);
    EXPECT_FALSE(state.need_reset_player);
}

TEST(ResetPlayer, WithoutStartCellsLeavesNoMassAtAll) {
    const Ether ether = maze_of({"...", ".E."});
    State state;
    // An old distribution of another shape and with mass in it: the reset must replace both, not
    // just clear the numbers it finds.
    state.player_distrib = Distrib{1, 1, {0.5, 0.5, 0.0, 0.0}};
    Ether::reset_player(ether, state);
    ASSERT_TRUE(state.player_distrib.has_shape(2, 3));
    // Four facings for each of the 2 * 3 cells, so 24 zeros. A maze without a start cell is no
    // error here; the distribution still takes the maze's shape.
    EXPECT_EQ(state.player_distrib.mass, std::vector<double>(2 * 3 * 4, 0.0));
}

// A fitting distribution needs the right rows, the right columns and rows * cols * 4 masses. For
// this 2x3 maze that is 24. The swapped 3x2 case also has 24 masses, so the length alone would let
// it through; the ragged one claims 2x3 but holds 20, so the shape alone would too.
TEST(DistribFits, OnlyTheMazesOwnShapeFitsAndResetMendsTheRest) {
    const Ether ether = maze_of({"P..", "..."});
    const struct {
        const char* name;
        Distrib distrib;
        bool fits;
    } cases[] = {
        {"the maze's shape", Distrib{2, 3, std::vector<double>(24)}, true},
        {"empty, as in a new game", Distrib{}, false},
        {"rows and columns swapped", Distrib{3, 2, std::vector<double>(24)}, false},
        {"a maze edited to one row more", Distrib{3, 3, std::vector<double>(36)}, false},
        {"ragged rows read from a file", Distrib{2, 3, std::vector<double>(20)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        State state;
        state.player_distrib = c.distrib;
        EXPECT_EQ(ether.distrib_fits(state), c.fits);
        // Run for the fitting case as well: the reset does not depend on what was there before,
        // and its result fits whichever shape came in.
        Ether::reset_player(ether, state);
        EXPECT_TRUE(ether.distrib_fits(state));
        // The fit alone would also hold for a distribution of zeros, so this checks that the mass
        // is back on the maze's one start cell.
        EXPECT_EQ(state.player_distrib.at(0, 0, 1), 1.0);
    }
}

} // namespace
