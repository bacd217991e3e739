// Reading a maze directory: the title and sound names as whole texts, and the
// three character maps (objects, floor sprites, object sprites) as one grid of
// cells. Every error names the file it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "world/cell.h"

// The cells of a maze, row-major.
struct MazeGrid {
    size_t rows = 0;
    size_t cols = 0;
    std::vector<Cell> cells;
};

// Everything a maze directory holds.
struct Maze {
    std::string title;
    std::string music;
    std::string ambient;
    MazeGrid grid;
};

// "mazes/" and the slot in decimal, zero-padded to four places; a minus sign
// counts towards the width ("mazes/0007", "mazes/-003", "mazes/12345").
std::string maze_dir(int32_t slot);

// The most rows, and the most columns, a maze may have. The bound keeps what
// a maze file can cost in memory to what a maze can mean: the maps, the
// world model and the saved distribution all grow with rows x cols.
inline constexpr size_t kMaxMazeSide = 4096;

// Splits at "\n", dropping a "\r" just before it. A last line without a
// terminator is a line; a terminator at the very end starts none. A line
// that is not valid UTF-8 becomes an empty line. A map of more than
// `kMaxMazeSide` lines, or with a line of more than `kMaxMazeSide`
// characters, is refused as soon as that line is met, naming the map as
// `what` ("objects", "floor sprites", "object sprites").
[[nodiscard]] Res<std::vector<std::string>> split_lines(std::string_view bytes,
                                                        std::string_view what);

// The lines of the map file at `path`, split as they are read by
// `split_lines`, so that a huge file is refused at the row that passes the
// bound instead of being held whole. An error of the file system gets the
// context "cannot open <what> map '<path>'".
[[nodiscard]] Res<std::vector<std::string>> read_lines(const std::string& path,
                                                       std::string_view what);

// The number of characters of a map's text, counted by their starts
// (utf8.h): the code points of valid UTF-8, and a count that adds up over the
// pieces of a file as they are read, whatever the bytes.
size_t count_chars(std::string_view text);

// The grid from the three maps' lines, checked in the order the errors are
// listed: row counts, columns of the first lines (in bytes), then row by row
// the character counts and the object characters. A first line of more
// than `kMaxMazeSide` bytes is refused after the column comparison.
[[nodiscard]] Res<MazeGrid> parse_maps(const std::vector<std::string>& objects,
                                       const std::vector<std::string>& floor_sprites,
                                       const std::vector<std::string>& object_sprites);

// Whether a kind has a picture of its own set, named by the object sprites
// map (a wall, a chasm, an exit, a splitter).
bool has_object(CellKind kind);
// The objects map's character for a kind.
char object_char(CellKind kind);

// Reads the six files of the maze directory `dir`.
[[nodiscard]] Res<Maze> load_maze(const std::string& dir);

// Drops a byte-order mark (U+FEFF) from the start of a map's first line;
// true when there was one.
bool drop_byte_order_mark(std::vector<std::string>& lines);

// What can be read of a maze folder the game may refuse, for a picture of
// it: a text that cannot be read is empty, a map that cannot be read has no
// rows, a byte-order mark is dropped; the grid has the objects map's rows
// (at least one) and its longest row's characters (at least one), and a
// character that is missing or no object is floor with picture 0.
Maze read_maze_leniently(const std::string& dir);
