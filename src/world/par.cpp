/*
 * Writes and reads the par file of a maze and computes the digest that ties a par to its map.
 * `par_text` and `parse_par` are a pair: the lines, their order and the "key: " prefixes must
 * change in both together. `read_par` adds the file's path to the errors of `parse_par`, and
 * `read_pars` collects the results for a whole catalogue, leaving out each maze whose par gives an
 * error.
 */
#include "world/par.h"

#include <charconv>
#include <cstdio>

#include "base/digest.h"
#include "base/file_bounds.h"
#include "base/files.h"
#include "base/folders.h"

namespace {

constexpr int32_t kMaxBound = 1000;

// "key: value" on line `number`, the value returned.
Res<std::string_view> value_of(std::string_view line, std::string_view key, int number) {
    const std::string prefix = std::string(key) + ": ";
    // The prefix must match exactly, with one blank after the colon: "bound:30" is refused. A line
    // shorter than the prefix simply compares unequal.
    if (line.substr(0, prefix.size()) != prefix)
        return err("line " + std::to_string(number) + ": expected \"" + prefix + "\"");
    // A view into the text being parsed, valid for as long as that text is.
    return line.substr(prefix.size());
}

} // namespace

std::string par_path(std::string_view dir) {
    return in_folder(dir, "par");
}

std::string par_text(const Par& par) {
    char free[64];
    // 17 significant digits bring back the same double: 0.1 is written as 0.10000000000000001 and
    // read as 0.1 again.
    std::snprintf(free, sizeof free, "%.17g", par.free);
    std::string text = "bound: ";
    text.append(std::to_string(par.bound)).append("\nfree: ").append(free);
    // An empty line of moves is written as "-", which `parse_moves` reads back as no moves.
    text.append("\nline: ").append(key_letters(par.line)).append("\n");
    if (!par.maze.empty())
        text.append("maze: ").append(par.maze).append("\n");
    return text;
}

Res<Par> parse_par(std::string_view text) {
    std::vector<std::string_view> lines;
    // A terminator at the very end starts no further line. A blank line after the third does
    // count, and fails as a fourth line without "maze: ".
    while (!text.empty()) {
        const size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    }
    if (lines.size() < 3)
        return err("expected 3 lines (bound, free, line), found " + std::to_string(lines.size()));
    if (lines.size() > 4)
        return err("expected 3 lines (bound, free, line) and a fourth (maze), found " +
                   std::to_string(lines.size()));
    Par par;
    const std::string_view bound = TRY(value_of(lines[0], "bound", 1));
    const auto [bound_end, bound_fault] =
        std::from_chars(bound.data(), bound.data() + bound.size(), par.bound);
    // `from_chars` stops at the first character it cannot use, so the end is compared as well:
    // "30x" yields 30 but is refused. A number too large for the type sets the fault.
    if (bound_fault != std::errc() || bound_end != bound.data() + bound.size() || par.bound < 1 ||
        par.bound > kMaxBound)
        return err("line 1: the bound must be a whole number of 1 to " + std::to_string(kMaxBound) +
                   ", not \"" + std::string(bound) + "\"");
    const std::string_view free = TRY(value_of(lines[1], "free", 2));
    const auto [free_end, free_fault] =
        std::from_chars(free.data(), free.data() + free.size(), par.free);
    // Written as a negated `>=` so that "nan", which `from_chars` accepts, is refused too: each
    // comparison with it is false, and `> 1.0` would let it through.
    if (free_fault != std::errc() || free_end != free.data() + free.size() || !(par.free >= 0.0) ||
        par.free > 1.0)
        return err("line 2: the free share must be a number of 0 to 1, not \"" + std::string(free) +
                   "\"");
    const std::string_view line = TRY(value_of(lines[2], "line", 3));
    par.line = TRY_CTX(parse_moves(line), "line 3");
    // The bound is known to be at least 1 here, so the cast cannot wrap.
    if (par.line.size() > static_cast<size_t>(par.bound))
        return err("line 3: the line has " + std::to_string(par.line.size()) +
                   " moves, more than the bound " + std::to_string(par.bound));
    // The digest is kept as text and not checked for its form or against a map.
    if (lines.size() == 4)
        par.maze = std::string(TRY(value_of(lines[3], "maze", 4)));
    return par;
}

Res<Par> read_par(const std::string& dir) {
    const std::string path = par_path(dir);
    const std::string text =
        TRY_CTX(read_text(path, file_bounds::kPar), "cannot read '" + path + "'");
    return pre_err(parse_par(text), "'" + path + "'");
}

Res<std::string> map_digest(const std::string& dir) {
    Digester digester;
    TRY_VOID(
        read_file_pieces(in_folder(dir, "objects.map"), [&](std::string_view piece) -> Res<void> {
            // Takes in the file's bytes as they are, line ends included, without holding the whole
            // map.
            digester.add(piece);
            return {};
        }));
    return digester.text();
}

ParTable read_pars(std::string_view mazes, const MazeTitles& catalogue) {
    ParTable pars;
    for (const auto& [maze, title] : catalogue) {
        // Room for the longest number, "-2147483648" and its terminating zero; maze 7 gives
        // "0007", the folder name that `maze_dir` also forms.
        char name[16];
        std::snprintf(name, sizeof name, "%04d", static_cast<int>(maze));
        // A missing par and a faulty one are treated alike: the maze gets no entry and the error
        // is dropped.
        if (Res<Par> par = read_par(in_folder(mazes, name)))
            pars.emplace(maze, std::move(*par));
    }
    return pars;
}
