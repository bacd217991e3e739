/*
 * Loads a maze directory into a `Maze`: three texts, and three maps of equal size that
 * `parse_maps` merges into one grid. The first failure ends the load with an error, so no
 * half-filled maze comes back. Invalid UTF-8 takes two paths: a text is refused at once by
 * `read_text`, while a map line becomes empty in `split_lines` and is refused by the size checks
 * of `parse_maps`.
 */
#include "master/maze_file.h"

#include <cstdio>
#include <optional>

#include <simdjson.h>

#include "files.h"

namespace {

bool valid_utf8(std::string_view text) {
    return simdjson::validate_utf8(text);
}

bool is_continuation(char byte) {
    // The top two bits are 10 in a byte that continues a UTF-8 character. In "é", 0xC3 0xA9, the
    // first byte masks to 0xC0 and the second to 0x80.
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// The character of `text` that starts at `pos` (or at the first lead byte
// after it), moving `pos` past it. Characters are counted exactly as
// `count_chars` counts them, so walking `count_chars(text)` times never runs
// past the end, whatever the bytes.
std::string_view next_char(std::string_view text, size_t& pos) {
    while (pos < text.size() && is_continuation(text[pos]))
        ++pos;
    const size_t begin = pos;
    if (pos < text.size())
        ++pos;
    while (pos < text.size() && is_continuation(text[pos]))
        ++pos;
    return text.substr(begin, pos - begin);
}

std::optional<CellKind> object_kind(std::string_view ch) {
    // A multi-byte character or an empty view has no kind; `parse_maps` turns that into an error
    // with row and column.
    if (ch.size() != 1)
        return std::nullopt;
    switch (ch[0]) {
    case '.':
        return CellKind::Floor;
    case 'P':
        return CellKind::Start;
    case 'X':
        return CellKind::Wall;
    case 'C':
        return CellKind::Chasm;
    case 'E':
        return CellKind::Exit;
    case 'S':
        return CellKind::Splitter;
    default:
        return std::nullopt;
    }
}

// Index in "0123456789abcdefghijklmnopqrstuvwxyz"; anything else is 0, so a
// stray character in a sprite map shows the first picture instead of failing.
size_t sprite_index(std::string_view ch) {
    if (ch.size() != 1)
        return 0;
    const char c = ch[0];
    if (c >= '0' && c <= '9')
        return static_cast<size_t>(c - '0');
    // Letters go on where the digits stop: 'a' is 10 and 'z' is 35.
    if (c >= 'a' && c <= 'z')
        return static_cast<size_t>(c - 'a') + 10;
    return 0;
}

// The kinds whose object sprite is kept. For `Floor` and `Start` the sprite map still needs a
// character in that place, but the cell stores 0.
bool has_object(CellKind kind) {
    return kind == CellKind::Wall || kind == CellKind::Chasm || kind == CellKind::Exit ||
           kind == CellKind::Splitter;
}

std::string three(size_t a, size_t b, size_t c) {
    return std::to_string(a) + ", " + std::to_string(b) + ", and " + std::to_string(c);
}

} // namespace

std::string maze_dir(int32_t slot) {
    char name[32];
    // The width pads and does not cut: slot 7 gives "mazes/0007" and slot 12345 gives
    // "mazes/12345". Any 32-bit number fits the buffer.
    std::snprintf(name, sizeof name, "mazes/%04d", static_cast<int>(slot));
    return name;
}

Res<std::string> read_text(const std::string& path) {
    std::string text = TRY(read_file(path));
    if (!valid_utf8(text))
        return err("invalid UTF-8");
    return text;
}

Res<std::vector<std::string>> read_lines(const std::string& path) {
    return split_lines(TRY(read_file(path)));
}

std::vector<std::string> split_lines(std::string_view bytes) {
    std::vector<std::string> lines;
    size_t begin = 0;
    // A newline at the very end adds no empty line, and empty input gives no lines. "a\n\nb" gives
    // three, the middle one empty.
    while (begin < bytes.size()) {
        size_t end = bytes.find('\n', begin);
        const size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        // A '\r' is dropped only in front of a newline; on a last line without one it stays. The
        // test `end > begin` keeps an empty line from looking at the byte before its own start.
        if (end == std::string_view::npos)
            end = bytes.size();
        else if (end > begin && bytes[end - 1] == '\r')
            --end;
        const std::string_view line = bytes.substr(begin, end - begin);
        // The bad line keeps its place as an empty one, so the rows after it keep their numbers.
        lines.emplace_back(valid_utf8(line) ? line : std::string_view());
        begin = next;
    }
    return lines;
}

size_t count_chars(std::string_view utf8) {
    size_t count = 0;
    for (char byte : utf8)
        count += is_continuation(byte) ? 0 : 1;
    return count;
}

Res<MazeGrid> parse_maps(const std::vector<std::string>& objects,
                         const std::vector<std::string>& floor_sprites,
                         const std::vector<std::string>& object_sprites) {
    // Must come first: the code below indexes all three maps by the rows of `objects`.
    if (objects.size() != floor_sprites.size() || objects.size() != object_sprites.size())
        return err("objects, floor sprites, and object sprites maps have different numbers of "
                   "rows: " +
                   three(objects.size(), floor_sprites.size(), object_sprites.size()));
    if (objects.empty())
        return err("map has 0 rows");
    // The column count is the first line's length in bytes, so a multi-byte
    // character in it makes the maze fail its character counts.
    const size_t cols = objects[0].size();
    // Compares the first rows only, in bytes; the loop checks each row in characters. A first row
    // "éP" sets `cols` to 3 but counts 2 characters, so row 0 fails there.
    if (floor_sprites[0].size() != cols || object_sprites[0].size() != cols)
        return err("objects, floor sprites, and object sprites maps have different numbers of "
                   "columns: " +
                   three(cols, floor_sprites[0].size(), object_sprites[0].size()));
    if (cols == 0)
        return err("map has 0 columns");

    MazeGrid grid{objects.size(), cols, {}};
    grid.cells.reserve(grid.rows * cols);
    for (size_t j = 0; j < grid.rows; ++j) {
        const std::string_view maps[3] = {objects[j], floor_sprites[j], object_sprites[j]};
        const char* names[3] = {"objects", "floor sprites", "object sprites"};
        // All three rows must have `cols` characters before the walk below, which takes one from
        // each map per column.
        for (size_t m = 0; m < 3; ++m) {
            const size_t chars = count_chars(maps[m]);
            if (chars != cols)
                return err(std::to_string(j) + "-th row of " + names[m] + " map has " +
                           std::to_string(chars) + " chars instead of " + std::to_string(cols));
        }
        // Each map has its own byte offset because characters may differ in width. In a later row
        // a two-byte sprite character moves its offset by 2 but fills one column, and gives sprite
        // 0.
        size_t pos[3] = {0, 0, 0};
        for (size_t i = 0; i < cols; ++i) {
            const std::string_view object = next_char(maps[0], pos[0]);
            const std::string_view floor = next_char(maps[1], pos[1]);
            const std::string_view sprite = next_char(maps[2], pos[2]);
            const std::optional<CellKind> kind = object_kind(object);
            if (!kind)
                return err("Row " + std::to_string(j) + ", column " + std::to_string(i) +
                           ": unknown object type '" + std::string(object) + "'");
            // Cells are stored row by row: row j, column i lands at index j * cols + i.
            grid.cells.push_back(
                Cell{*kind, sprite_index(floor), has_object(*kind) ? sprite_index(sprite) : 0});
        }
    }
    return grid;
}

Res<Maze> load_maze(const std::string& dir) {
    const auto in = [&dir](const char* name) { return dir + "/" + name; };
    Maze maze;
    // The context adds the path, which the "invalid UTF-8" error of `read_text` does not carry.
    maze.title = TRY_CTX(read_text(in("title")), "cannot read title from '" + in("title") + "'");
    maze.music =
        TRY_CTX(read_text(in("music")), "cannot read music filename from '" + in("music") + "'");
    maze.ambient = TRY_CTX(read_text(in("ambient")),
                           "cannot read ambient filename from '" + in("ambient") + "'");
    const std::vector<std::string> objects = TRY_CTX(
        read_lines(in("objects.map")), "cannot open objects map '" + in("objects.map") + "'");
    const std::vector<std::string> floor_sprites =
        TRY_CTX(read_lines(in("sprites_floors.map")),
                "cannot open floor sprites map '" + in("sprites_floors.map") + "'");
    const std::vector<std::string> object_sprites =
        TRY_CTX(read_lines(in("sprites_objects.map")),
                "cannot open object sprites map '" + in("sprites_objects.map") + "'");
    maze.grid = TRY(parse_maps(objects, floor_sprites, object_sprites));
    return maze;
}
