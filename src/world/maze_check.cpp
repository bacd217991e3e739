#include "world/maze_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <utility>

#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"
#include "base/printable.h"
#include "base/sprite_alphabet.h"
#include "base/utf8.h"
#include "world/ether.h"
#include "world/maze_file.h"
#include "world/moves.h"
#include "world/par.h"
#include "world/reach.h"
#include "world/repeat.h"

namespace {

constexpr std::string_view kObjects = ".PXCES";

// A sprite set: what its pictures show, its directory under "_/sprites/",
// and how many pictures it holds.
struct SpriteSet {
    std::string_view what;
    std::string_view dir;
    size_t have = 0;
};

// The object set an objects character draws from; floors and starts have none.
std::optional<SpriteSet> object_set(char object, const SpriteCounts& sprites) {
    switch (object) {
    case 'X':
        return SpriteSet{"wall", "walls", sprites.walls};
    case 'C':
        return SpriteSet{"chasm", "chasms", sprites.chasms};
    case 'E':
        return SpriteSet{"exit", "exits", sprites.exits};
    case 'S':
        return SpriteSet{"splitter", "splitters", sprites.splitters};
    default:
        return std::nullopt;
    }
}

// The characters of a line, one text each, as the game walks them.
std::vector<std::string> chars_of(std::string_view line) {
    std::vector<std::string> chars;
    for (size_t pos = 0; pos < line.size();)
        chars.emplace_back(utf8::next_char(line, pos));
    return chars;
}

// A character the title font draws as a box: the C0 and C1 controls, DEL,
// and the byte-order mark.
bool draws_as_box(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xFEFF;
}

class Checker {
  public:
    explicit Checker(const MazeCheckInput& in) : m_in(in) {}

    void run() {
        check_title();
        check_name_file("music", "the music's file name ends with a line break: the game looks "
                                 "for a file whose name ends in one");
        check_name_file("ambient", "the ambient sound's file name ends with a line break: the "
                                   "game looks for a file whose name ends in one");
        const bool maps_sound = check_maps();
        Res<Maze> loaded = pre_err(load_maze(m_in.dir), m_in.load_context);
        if (!loaded) {
            // A fault of the maps was placed above already; the loader names
            // only the first of them, counting from 0. A text it could not
            // read comes before the maps, and is told all the same.
            if (maps_sound || !texts_readable())
                add("", 0, 0, Severity::Error, printable(loaded.error()));
            return;
        }
        Ether ether = Ether::from_maze(std::move(*loaded), kShippedFrameWidth, kShippedFrameHeight);
        check_starts_and_exits(ether);
        check_size(ether);
        check_sound("music", "_/audio/musics/", ether.music);
        check_sound("ambient", "_/audio/sounds/ambients/", ether.ambient);
        check_par(ether);
    }

    std::vector<Finding> findings() && { return std::move(m_findings); }

  private:
    // `file` is a name inside the maze folder, or empty for the folder.
    void add(std::string_view file, size_t line, size_t column, Severity severity,
             std::string message) {
        std::string where = m_in.shown;
        if (!file.empty())
            where.append("/").append(file);
        m_findings.push_back({std::move(where), line, column, severity, std::move(message)});
    }

    std::string path(std::string_view file) const { return m_in.dir + "/" + std::string(file); }

    bool texts_readable() const {
        return read_text(path("title"), file_bounds::kMazeName) &&
               read_text(path("music"), file_bounds::kMazeName) &&
               read_text(path("ambient"), file_bounds::kMazeName);
    }

    // The title is drawn on one line in the chooser and under the maze: every
    // character the font has no picture for is a box, an empty title a blank
    // row, a long one is cut at both edges. An unreadable file is the
    // loader's to report.
    void check_title() {
        const Res<std::string> title = read_text(path("title"), file_bounds::kMazeName);
        if (!title)
            return;
        if (title->empty()) {
            add("title", 0, 0, Severity::Warning,
                "the title is empty: the maze chooser shows a blank row for this maze and "
                "nothing is drawn under it");
            return;
        }
        size_t line = 1, column = 1;
        for (size_t pos = 0; pos < title->size(); ++column) {
            const char32_t c = utf8::next(*title, pos);
            if (!draws_as_box(c))
                continue;
            add("title", line, column, Severity::Error, box_message(c, pos == title->size()));
            if (c == U'\n')
                ++line, column = 0;
        }
        if (!m_in.title_width)
            return;
        const int32_t width = m_in.title_width(*title);
        if (width > kShippedFrameWidth)
            add("title", 0, 0, Severity::Warning,
                "the title is " + std::to_string(width) +
                    " pixels wide in the title font: on the " + std::to_string(kShippedFrameWidth) +
                    " x " + std::to_string(kShippedFrameHeight) +
                    " frame both of its ends are cut off; keep it shorter");
    }

    static std::string box_message(char32_t c, bool last) {
        if (c == U'\n' && last)
            return "the title ends with a line break: the game draws it as a box in the chooser "
                   "and under the maze";
        if (c == U'\n')
            return "a line break inside the title: the game draws the title on one line, with a "
                   "box here";
        if (c == 0xFEFF)
            return "a byte-order mark (U+FEFF) in the title: the game draws it as a box";
        std::string text;
        utf8::append(text, c);
        return "control character '" + printable(text) +
               "' in the title: the game draws it as a box";
    }

    // A file name the game keeps exactly, whose last character should not be
    // a line break.
    void check_name_file(std::string_view file, const char* message) {
        const Res<std::string> text = read_file(path(file), file_bounds::kMazeName);
        if (!text || text->empty() || text->back() != '\n')
            return;
        size_t at = text->size() - 1;
        if (at > 0 && (*text)[at - 1] == '\r')
            --at;
        const size_t first = text->rfind('\n', at == 0 ? 0 : at - 1);
        const size_t start = at == 0 || first == std::string::npos ? 0 : first + 1;
        const size_t line =
            1 + static_cast<size_t>(std::count(text->begin(), text->begin() + start, '\n'));
        add(file, line, 1 + utf8::count(std::string_view(*text).substr(start, at - start)),
            Severity::Error, message);
    }

    // A byte-order mark at the start of a map is one finding; the rest of the
    // checks read the map without it, so its rows are not all blamed for it.
    bool strip_mark(std::string_view file, std::vector<std::string>& lines) {
        if (!drop_byte_order_mark(lines))
            return true;
        add(file, 1, 1, Severity::Error,
            "the file starts with a byte-order mark (U+FEFF): the game reads it as a character "
            "of the first row and refuses the maze; save the file without it");
        return false;
    }

    // The three maps as lines: their shape, their object characters and
    // their sprite characters, all counted in characters. False when a fault
    // was found that the loader would refuse.
    bool check_maps() {
        Res<std::vector<std::string>> objects = read_lines(path("objects.map"), "objects");
        Res<std::vector<std::string>> floors =
            read_lines(path("sprites_floors.map"), "floor sprites");
        Res<std::vector<std::string>> sprites =
            read_lines(path("sprites_objects.map"), "object sprites");
        if (!objects || !floors || !sprites || objects->empty())
            return true; // the loader names the file it could not read, or the empty map
        bool sound = strip_mark("objects.map", *objects);
        sound &= strip_mark("sprites_floors.map", *floors);
        sound &= strip_mark("sprites_objects.map", *sprites);
        const size_t cols = count_chars(objects->front());
        if (cols == 0) {
            add("objects.map", 1, 1, Severity::Error,
                "the first row is empty or not UTF-8: the maze has no columns");
            return false;
        }
        sound &= check_shape("objects.map", *objects, *objects, cols);
        sound &= check_shape("sprites_floors.map", *floors, *objects, cols);
        sound &= check_shape("sprites_objects.map", *sprites, *objects, cols);
        sound &= check_wide_first_row("sprites_floors.map", *floors);
        sound &= check_wide_first_row("sprites_objects.map", *sprites);
        for (size_t j = 0; j < objects->size(); ++j) {
            const std::vector<std::string> kinds = chars_of((*objects)[j]);
            for (size_t i = 0; i < kinds.size(); ++i) {
                if (kinds[i].size() == 1 && kObjects.find(kinds[i][0]) != std::string_view::npos)
                    continue;
                add("objects.map", j + 1, i + 1, Severity::Error,
                    "unknown object '" + printable(kinds[i]) +
                        "': a cell is one of . (floor), P (start), X (wall), C (chasm), E (exit), "
                        "S (splitter)");
                sound = false;
            }
            const SpriteSet floor_set{"floor", "floors", m_in.sprites.floors};
            // The first rows' wide characters were placed above.
            if (j < floors->size())
                check_sprites("sprites_floors.map", j, (*floors)[j], kinds,
                              [&](char) { return std::optional(floor_set); });
            if (j < sprites->size())
                check_sprites("sprites_objects.map", j, (*sprites)[j], kinds,
                              [&](char object) { return object_set(object, m_in.sprites); });
        }
        return sound;
    }

    bool check_shape(std::string_view file, const std::vector<std::string>& lines,
                     const std::vector<std::string>& objects, size_t cols) {
        bool sound = true;
        if (lines.size() != objects.size()) {
            add(file, std::min(lines.size(), objects.size()) + 1, 0, Severity::Error,
                "the map has " + std::to_string(lines.size()) + " rows where objects.map has " +
                    std::to_string(objects.size()) + ": every map has one line per row");
            sound = false;
        }
        for (size_t j = 0; j < lines.size(); ++j) {
            const size_t n = count_chars(lines[j]);
            if (n == cols)
                continue;
            add(file, j + 1, std::min(n, cols) + 1, Severity::Error,
                "the row has " + std::to_string(n) + " characters instead of " +
                    std::to_string(cols) + ", the width of the first row of objects.map" +
                    (n == 0 && !lines[j].empty() ? " (the line is not UTF-8)" : ""));
            sound = false;
        }
        return sound;
    }

    // The game takes the maze's width from the first rows in bytes: a
    // character of more than one byte there makes it refuse the maze. (In
    // the objects map such a character is an unknown object, placed as one.)
    bool check_wide_first_row(std::string_view file, const std::vector<std::string>& lines) {
        if (lines.empty())
            return true;
        const std::vector<std::string> chars = chars_of(lines.front());
        const auto wide = std::ranges::find_if(chars, [](const auto& c) { return c.size() > 1; });
        if (wide == chars.end())
            return true;
        std::string message(1, '\'');
        message.append(printable(*wide))
            .append("' takes more than one byte: the game measures the first row in bytes and "
                    "refuses the maze; a sprite character is one of 0-9 a-z");
        add(file, 1, static_cast<size_t>(wide - chars.begin()) + 1, Severity::Error,
            std::move(message));
        return false;
    }

    // The sprite characters of row `j` of a sprite map, for the cells whose
    // objects character has a picture in the set `set_of` gives.
    template <class SetOf>
    void check_sprites(std::string_view file, size_t j, const std::string& line,
                       const std::vector<std::string>& kinds, SetOf set_of) {
        const std::vector<std::string> chars = chars_of(line);
        for (size_t i = 0; i < chars.size() && i < kinds.size(); ++i) {
            const char object = kinds[i].size() == 1 ? kinds[i][0] : '?';
            const std::optional<SpriteSet> set = set_of(object);
            if (!set || (j == 0 && chars[i].size() > 1))
                continue;
            const size_t index =
                chars[i].size() == 1 ? sprite_number(chars[i][0]) : std::string_view::npos;
            if (index == std::string_view::npos) {
                add(file, j + 1, i + 1, Severity::Warning,
                    "sprite character '" + printable(chars[i]) +
                        "' is not one of 0-9 a-z: the game shows " + std::string(set->what) +
                        " picture '0'");
                continue;
            }
            if (index < set->have)
                continue;
            add(file, j + 1, i + 1, Severity::Error,
                std::string(set->what) + " sprite '" + chars[i] +
                    "' names a picture that does not exist: '_/sprites/" + std::string(set->dir) +
                    "' holds " + std::to_string(set->have) + " (" +
                    (set->have == 0
                         ? std::string("none")
                         : "'0' to '" + std::string(1, kSpriteAlphabet[set->have - 1]) + "'") +
                    ")");
        }
    }

    // Starts and exits, and where mass can go between them by the game's
    // dynamics.
    void check_starts_and_exits(Ether& ether) {
        std::vector<uint32_t> starts;
        bool any_exit = false;
        for (size_t cell = 0; cell < ether.cells.size(); ++cell) {
            any_exit |= ether.cells[cell].kind == CellKind::Exit;
            if (ether.cells[cell].kind == CellKind::Start)
                starts.push_back(static_cast<uint32_t>(cell * 4 + kStartFacing));
        }
        for (size_t s = 1; s < starts.size(); ++s)
            add_cell(ether, starts[s] / 4, Severity::Error,
                     "start " + std::to_string(s + 1) + " of " + std::to_string(starts.size()) +
                         ": the game gives every start the whole mass, so the player starts as " +
                         std::to_string(starts.size() * 100) + " %; keep one 'P'");
        if (starts.empty())
            add("objects.map", 0, 0, Severity::Error,
                "no start cell 'P': the game plays an empty board, 100.00 % in the maze and "
                "nothing to move");
        if (!any_exit)
            add("objects.map", 0, 0, Severity::Error, "no exit 'E': no mass can ever go free");
        if (starts.empty() || !any_exit)
            return;
        if (ether.cells.size() > kFollowedCells) {
            add("objects.map", 0, 0, Severity::Warning,
                "too large to follow the mass: where it can go was not checked");
            return;
        }
        const MoveGraph graph = move_graph(ether);
        const std::vector<uint8_t> reached = reachable(graph, starts);
        const std::vector<uint32_t> to_free = moves_to_free(graph);
        // Mass that can never go free is trapped for ever. Steps can be
        // undone, and mass a splitter sent away can step back into it and be
        // shared towards where it came from again, so some part of any mass
        // can return to its start: mass is trapped exactly where a start's
        // own mass is, and the finding is at that start.
        for (uint32_t start : starts) {
            if (to_free[start] != kNever)
                continue;
            const size_t cells = cells_reached(ether, reachable(graph, {start}));
            add_cell(ether, start / 4, Severity::Error,
                     "no mass from this start can ever reach an exit: it is trapped for ever in "
                     "the " +
                         std::to_string(cells) + (cells == 1 ? " cell" : " cells") + " it reaches");
        }
        for (size_t cell = 0; cell < ether.cells.size(); ++cell)
            if (ether.cells[cell].kind == CellKind::Exit && !any_facing(reached, cell))
                add_cell(ether, cell, Severity::Warning,
                         "no mass from the start can reach this exit");
    }

    static bool any_facing(const std::vector<uint8_t>& reached, size_t cell) {
        return reached[cell * 4] || reached[cell * 4 + 1] || reached[cell * 4 + 2] ||
               reached[cell * 4 + 3];
    }

    // The cells, chasms left out, on which some facing is reached.
    static size_t cells_reached(const Ether& ether, const std::vector<uint8_t>& reached) {
        size_t cells = 0;
        for (size_t cell = 0; cell < ether.cells.size(); ++cell)
            cells += ether.cells[cell].kind != CellKind::Chasm && any_facing(reached, cell);
        return cells;
    }

    void add_cell(const Ether& ether, size_t cell, Severity severity, std::string message) {
        add("objects.map", cell / ether.cols + 1, cell % ether.cols + 1, severity,
            std::move(message));
    }

    void check_size(const Ether& ether) {
        if (ether.layout.cell_size >= kReadableCell)
            return;
        add("objects.map", 0, 0, Severity::Warning,
            std::to_string(ether.rows) + " x " + std::to_string(ether.cols) + " cells: a cell is " +
                std::to_string(ether.layout.cell_size) + " pixels on the " +
                std::to_string(kShippedFrameWidth) + " x " + std::to_string(kShippedFrameHeight) +
                " frame, smaller than the " + std::to_string(kReadableCell) +
                " of the pictures; mazes of up to 10 rows and 20 columns read well");
    }

    // The par, if the maze has one: a file the game can read, whose line,
    // replayed with the game's dynamics from the start, frees exactly the
    // share it claims. A par the line does not reach is refused.
    void check_par(Ether& ether) {
        std::error_code ec;
        if (!std::filesystem::exists(par_path(m_in.dir), ec))
            return;
        const Res<std::string> text = read_text(par_path(m_in.dir), file_bounds::kPar);
        if (!text) {
            add("par", 0, 0, Severity::Error, "cannot read: " + text.error());
            return;
        }
        const Res<Par> par = parse_par(*text);
        if (!par) {
            add("par", 0, 0, Severity::Error, printable(par.error()));
            return;
        }
        // A par worked out on another map: a changed maze may now have a
        // better line than the one the par claims is the best.
        if (const Res<std::string> now = map_digest(m_in.dir);
            now && !par->maze.empty() && *now != par->maze)
            add("par", 4, 0, Severity::Warning,
                "the par was worked out on another objects.map: the maze changed since, and "
                "its best may be another; `velthorn-maze solve --write-par` works it out again");
        const State played = replay(ether, par->line);
        if (played.free_prob != par->free) {
            char claimed[64], reached[64];
            std::snprintf(claimed, sizeof claimed, "%.17g", par->free);
            std::snprintf(reached, sizeof reached, "%.17g", played.free_prob);
            add("par", 3, 0, Severity::Error,
                std::string("the line frees ") + reached + ", not the " + claimed +
                    " the par claims");
        }
        // The best play should need an idea, not patience.
        if (const Repeat run = longest_repeat(par->line); run.times > kRepeatAllowed)
            add("par", 3, 0, Severity::Warning,
                "the line repeats " + key_letters(run.pattern) + " " + std::to_string(run.times) +
                    " times in a row from move " + std::to_string(run.at + 1) +
                    ": the best play is tapping the same keys, not an idea (at most " +
                    std::to_string(kRepeatAllowed) + " in a row reads as a choice)");
    }

    // A sound file the maze names, if it cannot be read.
    void check_sound(std::string_view file, const std::string& dir, const std::string& name) {
        // A name ending in a line break was told above.
        if (name.ends_with('\n'))
            return;
        const std::string where = dir + name;
        const Res<FilePtr> bytes = open_within(in_folder(m_in.data, where), file_bounds::kSound);
        if (bytes)
            return;
        std::string message = "'";
        message.append(printable(name)).append("' names no readable file: cannot read '");
        message.append(printable(where)).append("': ").append(bytes.error());
        add(file, 0, 0, Severity::Error, std::move(message));
    }

    const MazeCheckInput& m_in;
    std::vector<Finding> m_findings;
};

} // namespace

std::string finding_line(const Finding& f) {
    std::string line = f.file;
    if (f.line > 0)
        line.append(":").append(std::to_string(f.line));
    if (f.column > 0)
        line.append(":").append(std::to_string(f.column));
    return line.append(f.severity == Severity::Error ? ": error: " : ": warning: ")
        .append(f.message);
}

std::vector<Finding> check_maze_folder(const MazeCheckInput& input) {
    Checker checker(input);
    checker.run();
    return std::move(checker).findings();
}
