#include "check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>
#include <utility>

#include "base/files.h"
#include "base/printable.h"
#include "base/sprite_alphabet.h"
#include "base/utf8.h"
#include "content/cosmos.h"
#include "reach.h"
#include "world/catalogue.h"
#include "world/ether.h"
#include "world/maze_file.h"
#include "world/moves.h"
#include "world/par.h"

namespace {

constexpr std::string_view kObjects = ".PXCES";

// The shipped frame: the size at which cells must stay readable.
constexpr int32_t kFrameWidth = 1280;
constexpr int32_t kFrameHeight = 720;

bool four_digits(const std::string& name) {
    return name.size() == 4 &&
           std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; });
}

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

// Line and column (from 1, in characters) of the byte at `at` of `text`.
std::pair<size_t, size_t> place_of(std::string_view text, size_t at) {
    const size_t line_start = text.rfind('\n', at == 0 ? 0 : at - 1);
    const size_t first = at == 0 || line_start == std::string_view::npos ? 0 : line_start + 1;
    const size_t line =
        1 + static_cast<size_t>(std::count(text.begin(), text.begin() + first, '\n'));
    return {line, 1 + utf8::count(text.substr(first, at - first))};
}

class Checker {
  public:
    Checker(const MazeRef& ref, const SpriteCounts& sprites)
        : m_ref(ref), m_sprites(sprites), m_dir("mazes/" + ref.name) {}

    void run() {
        check_name();
        if (!m_ref.slot)
            return;
        check_text("title", "the title ends with a line break: the game draws it as a box in "
                            "the chooser and under the maze");
        check_text("music", "the music's file name ends with a line break: the game looks for "
                            "a file whose name ends in one");
        check_text("ambient", "the ambient sound's file name ends with a line break: the game "
                              "looks for a file whose name ends in one");
        const bool maps_sound = check_maps();
        State state;
        state.i_mazeslot = *m_ref.slot;
        Res<Ether> loaded = Ether::new_(kFrameWidth, kFrameHeight, ".", state);
        if (!loaded) {
            // A fault of the maps was placed above already; the loader names
            // only the first of them, counting from 0.
            if (maps_sound)
                add("", 0, 0, Severity::Error, visible(loaded.error()));
            return;
        }
        check_starts_and_exits(*loaded);
        check_size(*loaded);
        check_sound("music", "_/audio/musics/", loaded->music);
        check_sound("ambient", "_/audio/sounds/ambients/", loaded->ambient);
        check_par(*loaded);
    }

    std::vector<Finding> findings() && { return std::move(m_findings); }

  private:
    // `file` is a name inside the maze directory, or empty for the directory.
    void add(std::string_view file, size_t line, size_t column, Severity severity,
             std::string message) {
        std::string where = m_ref.shown;
        if (!file.empty())
            where.append("/").append(file);
        m_findings.push_back({std::move(where), line, column, severity, std::move(message)});
    }

    void check_name() {
        if (!four_digits(m_ref.name))
            add("", 0, 0, Severity::Error,
                "the name '" + visible(m_ref.name) +
                    "' is not four digits 0-9: the maze chooser fails while it is there");
        if (m_ref.symlink)
            add("", 0, 0, Severity::Error, "a symbolic link: the maze chooser does not list it");
        if (!m_ref.slot)
            add("", 0, 0, Severity::Error,
                "the name '" + visible(m_ref.name) +
                    "' is no maze number: the game cannot load it");
    }

    // A text file the game keeps exactly, whose last character should not be
    // a line break. An unreadable file is the loader's to report.
    void check_text(std::string_view file, const char* message) {
        const Res<std::string> text = read_file(m_dir + "/" + std::string(file));
        if (!text || text->empty() || text->back() != '\n')
            return;
        size_t at = text->size() - 1;
        if (at > 0 && (*text)[at - 1] == '\r')
            --at;
        const auto [line, column] = place_of(*text, at);
        add(file, line, column, Severity::Error, message);
    }

    // The three maps as lines: their shape, their object characters and
    // their sprite characters. False when a fault of their shape or objects
    // was found, which the loader would refuse.
    bool check_maps() {
        const Res<std::vector<std::string>> objects = read_lines(m_dir + "/objects.map", "objects");
        const Res<std::vector<std::string>> floors =
            read_lines(m_dir + "/sprites_floors.map", "floor sprites");
        const Res<std::vector<std::string>> sprites =
            read_lines(m_dir + "/sprites_objects.map", "object sprites");
        if (!objects || !floors || !sprites || objects->empty())
            return true; // the loader names the file it could not read, or the empty map
        const size_t cols = objects->front().size(); // the game counts the first row in bytes
        if (cols == 0) {
            add("objects.map", 1, 1, Severity::Error,
                "the first row is empty or not UTF-8: the maze has no columns");
            return false;
        }
        bool sound = check_shape("objects.map", *objects, *objects, cols);
        sound &= check_shape("sprites_floors.map", *floors, *objects, cols);
        sound &= check_shape("sprites_objects.map", *sprites, *objects, cols);
        for (size_t j = 0; j < objects->size(); ++j) {
            const std::vector<std::string> kinds = chars_of((*objects)[j]);
            for (size_t i = 0; i < kinds.size(); ++i) {
                if (kinds[i].size() == 1 && kObjects.find(kinds[i][0]) != std::string_view::npos)
                    continue;
                add("objects.map", j + 1, i + 1, Severity::Error,
                    "unknown object '" + visible(kinds[i]) +
                        "': a cell is one of . (floor), P (start), X (wall), C (chasm), E (exit), "
                        "S (splitter)");
                sound = false;
            }
            const SpriteSet floor_set{"floor", "floors", m_sprites.floors};
            if (j < floors->size())
                check_sprites("sprites_floors.map", j, (*floors)[j], kinds,
                              [&](char) { return std::optional(floor_set); });
            if (j < sprites->size())
                check_sprites("sprites_objects.map", j, (*sprites)[j], kinds,
                              [&](char object) { return object_set(object, m_sprites); });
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

    // The sprite characters of row `j` of a sprite map, for the cells whose
    // objects character has a picture in the set `set_of` gives.
    template <class SetOf>
    void check_sprites(std::string_view file, size_t j, const std::string& line,
                       const std::vector<std::string>& kinds, SetOf set_of) {
        const std::vector<std::string> chars = chars_of(line);
        for (size_t i = 0; i < chars.size() && i < kinds.size(); ++i) {
            const char object = kinds[i].size() == 1 ? kinds[i][0] : '?';
            const std::optional<SpriteSet> set = set_of(object);
            if (!set)
                continue;
            const size_t index =
                chars[i].size() == 1 ? sprite_number(chars[i][0]) : std::string_view::npos;
            if (index == std::string_view::npos) {
                add(file, j + 1, i + 1, Severity::Warning,
                    "sprite character '" + visible(chars[i]) +
                        "' is not one of 0-9 a-z: the game shows " + std::string(set->what) +
                        " picture '0'");
                continue;
            }
            if (index < set->have)
                continue;
            add(file, j + 1, i + 1, Severity::Error,
                std::string(set->what) + " sprite '" + chars[i] +
                    "' names a picture that does "
                    "not exist: '_/sprites/" +
                    std::string(set->dir) + "' holds " + std::to_string(set->have) + " (" +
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
                starts.push_back(static_cast<uint32_t>(cell * 4 + 1)); // facing north
        }
        for (size_t s = 1; s < starts.size(); ++s)
            add_cell(ether, starts[s] / 4, Severity::Error,
                     "start " + std::to_string(s + 1) + " of " + std::to_string(starts.size()) +
                         ": every start gets the whole mass, so the player has " +
                         std::to_string(starts.size() * 100) + " % of it; keep one 'P'");
        if (starts.empty())
            add("objects.map", 0, 0, Severity::Error,
                "no start cell 'P': the player has no mass to move");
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
        const auto cell_reached = [&](size_t cell) {
            return reached[cell * 4] || reached[cell * 4 + 1] || reached[cell * 4 + 2] ||
                   reached[cell * 4 + 3];
        };
        for (size_t cell = 0; cell < ether.cells.size(); ++cell)
            if (ether.cells[cell].kind == CellKind::Exit && !cell_reached(cell))
                add_cell(ether, cell, Severity::Warning,
                         "no mass from the start can reach this exit");
    }

    // The cells, chasms left out, on which some facing is reached.
    static size_t cells_reached(const Ether& ether, const std::vector<uint8_t>& reached) {
        size_t cells = 0;
        for (size_t cell = 0; cell < ether.cells.size(); ++cell)
            cells += ether.cells[cell].kind != CellKind::Chasm &&
                     (reached[cell * 4] || reached[cell * 4 + 1] || reached[cell * 4 + 2] ||
                      reached[cell * 4 + 3]);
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
                std::to_string(kFrameWidth) + " x " + std::to_string(kFrameHeight) +
                " frame, smaller than the " + std::to_string(kReadableCell) +
                " of the pictures; mazes of up to 10 rows and 20 columns read well");
    }

    // The par, if the maze has one: a file the game can read, whose line,
    // replayed with the game's dynamics from the start, frees exactly the
    // share it claims. A par the line does not reach is refused.
    void check_par(Ether& ether) {
        std::error_code ec;
        if (!std::filesystem::exists(par_path(m_dir), ec))
            return;
        const Res<std::string> text = read_text(par_path(m_dir));
        if (!text) {
            add("par", 0, 0, Severity::Error, "cannot read: " + text.error());
            return;
        }
        const Res<Par> par = parse_par(*text);
        if (!par) {
            add("par", 0, 0, Severity::Error, visible(par.error()));
            return;
        }
        const State played = replay(ether, par->line);
        if (played.free_prob != par->free) {
            char claimed[64], reached[64];
            std::snprintf(claimed, sizeof claimed, "%.17g", par->free);
            std::snprintf(reached, sizeof reached, "%.17g", played.free_prob);
            add("par", 3, 0, Severity::Error,
                std::string("the line frees ") + reached + ", not the " + claimed +
                    " the par claims");
        }
    }

    // A sound file the maze names, if it cannot be read.
    void check_sound(std::string_view file, const std::string& dir, const std::string& name) {
        const std::string path = dir + name;
        const Res<std::string> bytes = read_file(path);
        if (bytes)
            return;
        std::string message = "'";
        message.append(visible(name)).append("' names no readable file: cannot read '");
        message.append(visible(path)).append("': ").append(bytes.error());
        add(file, 0, 0, Severity::Error, std::move(message));
    }

    const MazeRef& m_ref;
    const SpriteCounts& m_sprites;
    std::string m_dir; // the maze directory, relative to the game folder
    std::vector<Finding> m_findings;
};

} // namespace

SpriteCounts count_sprites() {
    const Cosmos cosmos = Cosmos::new_load(".");
    return {cosmos.floors.size(), cosmos.walls.size(), cosmos.chasms.size(), cosmos.exits.size(),
            cosmos.splitters.size()};
}

std::vector<Finding> check_maze(const MazeRef& ref, const SpriteCounts& sprites) {
    Checker checker(ref, sprites);
    checker.run();
    return std::move(checker).findings();
}

std::optional<std::string> check_catalogue() {
    Res<MazeTitles> titles = build_catalogue("mazes");
    if (titles)
        return std::nullopt;
    return "the maze chooser cannot open: " + visible(titles.error());
}

std::string visible(const std::string& text) {
    return printable(text);
}
