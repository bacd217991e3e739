/*
 * Turns the bytes of a maze directory into a `Maze`. `LineSplitter` cuts a map into bounded rows
 * as the pieces of its file arrive, and both `split_lines` and `read_lines` run on it. Above that
 * stand two readers: `load_maze` hands the rows to `parse_maps` and returns the first error it
 * meets, while `read_maze_leniently` fills the grid itself and puts floor or picture 0 wherever
 * something is missing. Both decide cells by `object_kind`, `has_object` and `sprite_index`, so a
 * maze that loads looks the same through either.
 */
#include "world/maze_file.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/sprite_alphabet.h"
#include "base/utf8.h"

namespace {

// Takes one character as its bytes, so a multi-byte character or an empty view names no kind.
// `parse_maps` makes an error of that and `read_maze_leniently` makes it floor. The letters must
// stay in step with `object_char`, which maps the other way.
std::optional<CellKind> object_kind(std::string_view ch) {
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

// The picture a sprite map's character names; anything outside the alphabet
// is 0, so a stray character in a sprite map shows the first picture instead
// of failing.
uint8_t sprite_index(std::string_view ch) {
    const size_t number = ch.size() == 1 ? sprite_number(ch[0]) : std::string_view::npos;
    return number == std::string_view::npos ? 0 : static_cast<uint8_t>(number); // below 36
}

// Splits a map into lines as its bytes arrive, holding no more of it than a
// maze of the largest size can use.
class LineSplitter {
  public:
    explicit LineSplitter(std::string_view what) : m_what(what) {}

    // Pieces may break anywhere, because the unfinished row lives in the members between calls.
    // With "XX\r" and then "\nP", the first call stores three characters; the second finds the
    // terminator at 0, drops the "\r", stores the row "XX" and begins a new row with "P".
    Res<void> take(std::string_view bytes) {
        for (;;) {
            const size_t end = bytes.find('\n');
            TRY_VOID(append(bytes.substr(0, end)));
            if (end == std::string_view::npos)
                return {};
            TRY_VOID(end_line(true));
            // When the terminator was the last byte, `bytes` is now empty: the next round appends
            // nothing, opens no row and returns.
            bytes.remove_prefix(end + 1);
        }
    }

    // A last line without a terminator is a line.
    Res<std::vector<std::string>> finish() && {
        // `m_open` is false right after a terminator, so text ending in "\n" gains no empty row at
        // the end. Empty input gives no rows at all.
        if (m_open)
            TRY_VOID(end_line(false));
        return std::move(m_lines);
    }

  private:
    // Any line longer in bytes cannot be valid UTF-8 of at most
    // `kMaxMazeSide` characters (four bytes each) and a "\r".
    static constexpr size_t kMaxLineBytes = 4 * kMaxMazeSide + 1;

    Res<void> append(std::string_view part) {
        if (part.empty())
            return {};
        TRY_VOID(open_line());
        // One more for a "\r" that may yet be dropped.
        m_chars += count_chars(part);
        // Refuses an endless row while it is still arriving. A row of 4096 characters and a "\r"
        // counts 4097 and passes here; `end_line` settles whether the extra one was a "\r".
        if (m_chars > kMaxMazeSide + 1)
            return too_wide();
        // Noted before the byte bound is tested, so that `end_line` still knows of a closing "\r"
        // in a row whose bytes are being dropped.
        m_last = part.back();
        // The character count alone does not bound memory: bytes that start no character leave
        // `m_chars` as it is. Past 4 * 4096 + 1 = 16385 bytes the row stops growing, and
        // `end_line` stores an empty row in its place.
        if (m_line.size() + part.size() > kMaxLineBytes)
            m_invalid = true; // kept empty: it would be an empty line anyway
        if (!m_invalid)
            m_line.append(part);
        return {};
    }

    // A line begins: one more than the bound is refused before it is read.
    Res<void> open_line() {
        // Tested just for a row not yet open, so the 4096th row may go on growing while the first
        // byte or terminator of a 4097th is refused.
        if (!m_open && m_lines.size() == kMaxMazeSide)
            return err(std::string(m_what) + " map has more than " + std::to_string(kMaxMazeSide) +
                       " rows");
        m_open = true;
        return {};
    }

    // Only a "\r" just before the terminator is dropped.
    Res<void> end_line(bool terminated) {
        // A blank row has had no bytes, so `append` has not opened it; without this call blank
        // rows would escape the row bound. For a row already open it changes nothing.
        TRY_VOID(open_line());
        if (terminated && m_last == '\r') {
            // The "\r" was counted as a character, so `m_chars` is at least 1 here. The byte is
            // taken off `m_line` just when it was stored there; for an overlong row `m_line` may
            // even be empty.
            --m_chars;
            if (!m_invalid)
                m_line.pop_back();
        }
        // 4096 characters and a "\r" are down to 4096 by now and pass; 4097 characters without a
        // "\r" got through `append` and are refused here.
        if (m_chars > kMaxMazeSide)
            return too_wide();
        // The row is emptied, not left out, so the rows after it keep their numbers. `parse_maps`
        // then refuses the maze, since an empty row cannot match a column count above 0.
        if (m_invalid || !utf8::valid(m_line))
            m_line.clear();
        m_lines.push_back(std::move(m_line));
        // A moved-from string has no specified content, so the next row starts from a fresh one.
        m_line = std::string();
        m_chars = 0;
        m_last = '\0';
        m_open = false;
        m_invalid = false;
        return {};
    }

    // The rows stored so far give the number of the row being read, counted from 0 as in the
    // errors of `parse_maps`: the fourth row is the "3-th".
    Res<void> too_wide() const {
        return err(std::to_string(m_lines.size()) + "-th row of " + std::string(m_what) +
                   " map has more than " + std::to_string(kMaxMazeSide) + " chars");
    }

    // A view of the caller's text, which must outlive the splitter.
    std::string_view m_what;
    std::vector<std::string> m_lines;
    std::string m_line;     // the line being read
    size_t m_chars = 0;     // its characters so far
    char m_last = '\0';     // its last byte
    bool m_open = false;    // a byte has come since the last terminator
    bool m_invalid = false; // longer than any valid line: its bytes are dropped
};

std::string three(size_t a, size_t b, size_t c) {
    return std::to_string(a) + ", " + std::to_string(b) + ", and " + std::to_string(c);
}

} // namespace

// False for floor and start: both readers then store picture 0 for the object, whatever the object
// sprites map holds there.
bool has_object(CellKind kind) {
    return kind == CellKind::Wall || kind == CellKind::Chasm || kind == CellKind::Exit ||
           kind == CellKind::Splitter;
}

char object_char(CellKind kind) {
    switch (kind) {
    case CellKind::Floor:
        return '.';
    case CellKind::Start:
        return 'P';
    case CellKind::Wall:
        return 'X';
    case CellKind::Chasm:
        return 'C';
    case CellKind::Exit:
        return 'E';
    case CellKind::Splitter:
        return 'S';
    }
    return '.';
}

std::string maze_dir(int32_t slot) {
    // The longest name, "mazes/-2147483648", takes 17 characters and the terminating zero, so it
    // fits.
    char name[32];
    std::snprintf(name, sizeof name, "mazes/%04d", static_cast<int>(slot));
    return name;
}

Res<std::vector<std::string>> split_lines(std::string_view bytes, std::string_view what) {
    LineSplitter splitter(what);
    TRY_VOID(splitter.take(bytes));
    return std::move(splitter).finish();
}

Res<std::vector<std::string>> read_lines(const std::string& path, std::string_view what) {
    LineSplitter splitter(what);
    // The splitter's own errors are returned as they are; only a failure of
    // the file gets the context.
    std::optional<std::string> refused;
    // The callback keeps a copy of the splitter's error before handing it back, because the result
    // of the read does not tell whether the file or the splitter failed.
    Res<void> read = read_file_pieces(path, [&](std::string_view piece) -> Res<void> {
        Res<void> taken = splitter.take(piece);
        if (!taken)
            refused = taken.error();
        return taken;
    });
    // Must come before the test of `read`; otherwise a map with too many rows would be reported as
    // one that cannot be opened.
    if (refused)
        return err(std::move(*refused));
    if (!read)
        return pre_err(err(std::move(read).error()),
                       "cannot open " + std::string(what) + " map '" + path + "'");
    return std::move(splitter).finish();
}

size_t count_chars(std::string_view text) {
    return utf8::count_starts(text);
}

Res<MazeGrid> parse_maps(const std::vector<std::string>& objects,
                         const std::vector<std::string>& floor_sprites,
                         const std::vector<std::string>& object_sprites) {
    if (objects.size() != floor_sprites.size() || objects.size() != object_sprites.size())
        return err("objects, floor sprites, and object sprites maps have different numbers of "
                   "rows: " +
                   three(objects.size(), floor_sprites.size(), object_sprites.size()));
    // The row counts are equal by now, so this one test covers all three maps and makes the `[0]`
    // below valid.
    if (objects.empty())
        return err("map has 0 rows");
    // The column count is the first line's length in bytes, so a multi-byte
    // character in it makes the maze fail its character counts.
    const size_t cols = objects[0].size();
    if (floor_sprites[0].size() != cols || object_sprites[0].size() != cols)
        return err("objects, floor sprites, and object sprites maps have different numbers of "
                   "columns: " +
                   three(cols, floor_sprites[0].size(), object_sprites[0].size()));
    if (cols == 0)
        return err("map has 0 columns");
    if (cols > kMaxMazeSide)
        return err("map has " + std::to_string(cols) + " columns, more than " +
                   std::to_string(kMaxMazeSide));

    MazeGrid grid{objects.size(), cols, {}};
    grid.cells.reserve(grid.rows * cols);
    for (size_t j = 0; j < grid.rows; ++j) {
        const std::string_view maps[3] = {objects[j], floor_sprites[j], object_sprites[j]};
        const char* names[3] = {"objects", "floor sprites", "object sprites"};
        for (size_t m = 0; m < 3; ++m) {
            // Compares characters with the byte count of the first row. With a first row of "XéX",
            // `cols` is 4 but the characters are 3, so a maze whose maps agree on 4 bytes stops
            // here with "3 chars instead of 4".
            const size_t chars = count_chars(maps[m]);
            if (chars != cols)
                return err(std::to_string(j) + "-th row of " + names[m] + " map has " +
                           std::to_string(chars) + " chars instead of " + std::to_string(cols));
        }
        // Byte offsets, one for each map, since the character in the same column may take a
        // different number of bytes in each.
        size_t pos[3] = {0, 0, 0};
        for (size_t i = 0; i < cols; ++i) {
            const std::string_view object = utf8::next_char(maps[0], pos[0]);
            const std::string_view floor = utf8::next_char(maps[1], pos[1]);
            const std::string_view sprite = utf8::next_char(maps[2], pos[2]);
            const std::optional<CellKind> kind = object_kind(object);
            if (!kind)
                return err("Row " + std::to_string(j) + ", column " + std::to_string(i) +
                           ": unknown object type '" + std::string(object) + "'");
            // Cells are pushed row by row, which puts row j, column i at `j * cols + i`. An object
            // sprite under floor or start is ignored, yet its character must be there for the row
            // to pass its count.
            grid.cells.push_back(Cell{*kind, sprite_index(floor),
                                      has_object(*kind) ? sprite_index(sprite) : uint8_t{0}});
        }
    }
    return grid;
}

// The first failure ends the load, in the order title, music, ambient, maps. All three maps are
// read before any is compared with another. A byte-order mark is not dropped here, so its three
// bytes for one character make `parse_maps` refuse the maze.
Res<Maze> load_maze(const std::string& dir) {
    const auto in = [&dir](const char* name) { return dir + "/" + name; };
    Maze maze;
    maze.title = TRY_CTX(read_text(in("title"), file_bounds::kMazeName),
                         "cannot read title from '" + in("title") + "'");
    maze.music = TRY_CTX(read_text(in("music"), file_bounds::kMazeName),
                         "cannot read music filename from '" + in("music") + "'");
    maze.ambient = TRY_CTX(read_text(in("ambient"), file_bounds::kMazeName),
                           "cannot read ambient filename from '" + in("ambient") + "'");
    const std::vector<std::string> objects = TRY(read_lines(in("objects.map"), "objects"));
    const std::vector<std::string> floor_sprites =
        TRY(read_lines(in("sprites_floors.map"), "floor sprites"));
    const std::vector<std::string> object_sprites =
        TRY(read_lines(in("sprites_objects.map"), "object sprites"));
    maze.grid = TRY(parse_maps(objects, floor_sprites, object_sprites));
    return maze;
}

bool drop_byte_order_mark(std::vector<std::string>& lines) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    if (lines.empty() || !lines.front().starts_with(kMark))
        return false;
    lines.front().erase(0, kMark.size());
    return true;
}

Maze read_maze_leniently(const std::string& dir) {
    const auto in = [&dir](const char* name) { return dir + "/" + name; };
    const auto lines = [&](const char* name, const char* what) {
        Res<std::vector<std::string>> read = read_lines(in(name), what);
        // Any error of `read_lines` ends here, a map over the bounds as well as a missing file.
        std::vector<std::string> rows = read ? std::move(*read) : std::vector<std::string>{};
        // Dropped before the widths are measured, or the mark would count as a character and shift
        // its row by one column.
        drop_byte_order_mark(rows);
        return rows;
    };
    Maze maze;
    maze.title = read_text(in("title"), file_bounds::kMazeName).value_or("");
    maze.music = read_text(in("music"), file_bounds::kMazeName).value_or("");
    maze.ambient = read_text(in("ambient"), file_bounds::kMazeName).value_or("");
    const std::vector<std::string> maps[3] = {lines("objects.map", "objects"),
                                              lines("sprites_floors.map", "floor sprites"),
                                              lines("sprites_objects.map", "object sprites")};
    MazeGrid& grid = maze.grid;
    // At least one row and, below, one column, so the picture has a cell even when no objects map
    // could be read.
    grid.rows = std::max<size_t>(1, maps[0].size());
    for (const std::string& row : maps[0])
        grid.cols = std::max(grid.cols, count_chars(row));
    grid.cols = std::max<size_t>(1, grid.cols);
    grid.cells.assign(grid.rows * grid.cols, Cell{CellKind::Floor, 0, 0});
    for (size_t j = 0; j < grid.rows; ++j) {
        size_t pos[3] = {0, 0, 0};
        for (size_t i = 0; i < grid.cols; ++i) {
            std::string_view chars[3];
            // Past the end of a map or a row the view stays empty, which gives floor or picture 0.
            // With the objects rows "PX.E" and "X", columns 1 to 3 of the second row become floor,
            // while their floor pictures still come from the floor sprites map.
            for (size_t m = 0; m < 3; ++m)
                if (j < maps[m].size() && pos[m] < maps[m][j].size())
                    chars[m] = utf8::next_char(maps[m][j], pos[m]);
            Cell& cell = grid.cells[j * grid.cols + i];
            cell.kind = object_kind(chars[0]).value_or(CellKind::Floor);
            cell.floor_sprite = sprite_index(chars[1]);
            cell.object_sprite = has_object(cell.kind) ? sprite_index(chars[2]) : uint8_t{0};
        }
    }
    return maze;
}
