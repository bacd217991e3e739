// velthorn-maze: the level designers' checker, solver, player and generator of
// maze directories.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/replace_file.h"
#include "check.h"
#include "generate.h"
#include "maze_ref.h"
#include "reach.h"
#include "solve.h"
#include "world/maze_file.h"
#include "world/par.h"
#include "json/writer.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kUsage = R"(usage: velthorn-maze check [--json] [DIR...]
       velthorn-maze solve DIR... [--moves N] [--states N] [--bound B] [--write-par]
       velthorn-maze play DIR MOVES...
       velthorn-maze generate DIR --seed S [--rows R] [--cols C]
                     [--min-moves N] [--min-free F] [--max-free F]
                     [--moves N] [--attempts N]

DIR is a maze directory GAME/mazes/NNNN. Like the game, the tool works inside
the game folder GAME (the folder holding "_" and "mazes"): it changes into it,
loads maze NNNN from "mazes/NNNN" with the game's loader, and finds pictures
in "_/sprites" and sounds in "_/audio". From inside the game folder a maze is
simply mazes/NNNN.

check   Reports every design fault of the mazes, all in one run, one line
        each as FILE:LINE:COLUMN: error|warning: MESSAGE, lines and columns
        counted from 1 (a finding about a whole file has no line). With no
        DIR, checks every directory in "mazes" of the working directory.
        An error is a maze the game refuses or plays wrongly: it cannot load
        or list it, a picture or sound it names is missing, a title ends
        with a line break (drawn as a box), more or fewer than one start, a
        start whose mass is trapped for ever, never reaching an exit. A
        warning is a maze that plays by the rules but probably not as
        meant: a sprite character outside 0-9 a-z (shown as picture 0), an
        exit no mass reaches, a par (DIR/par) whose line does not free the
        share it claims, or cells smaller than the pictures' 64 pixels
        on the shipped 1280 x 720 frame (more than 10 rows or 20 columns).
        Where mass goes is found with the game's own dynamics. --json prints the same findings as one JSON object. Exits 0 with
        warnings only, 1 with an error.

solve   Proves the most free mass that any sequence of up to N key presses
        (--moves, default 30; a press is Left or Right, which turn, or Up
        or Down, which step) can win from the player's start, and prints
        it, its dead mass and a shortest sequence that wins it, in both
        forms of the move notation. The masses are stepped exactly, with
        the game's own dynamics; distributions met again are recognised by
        their masses rounded to multiples of 2^-40, and a distribution is
        dropped when even each of its parts taking its own best way could
        not beat the best. --states N stops the search after keeping N
        distributions and says how far it got; by default it runs to the
        end. --bound reach searches as the first version did, bounding a
        distribution by all its mass that could reach an exit in time (for
        comparison; bench/solve.sh measures both). --write-par writes a
        proven best as the maze's par (DIR/par: the bound, the share, the
        line), which the game shows in its maze chooser and its hints follow.

play    Plays MOVES from the player's start with the game's dynamics and
        prints the free, dead and remaining mass.

generate
        Writes a new maze into DIR (created if missing; its folder must be
        a game folder's "mazes") from seed S: R x C cells with the border
        (default 9 x 15, at least 5 x 5, at most 10 x 20 to stay readable),
        corridors, a start, exits, splitters and chasms, a look from the
        game's pictures, a title, music and ambient sound. It tries attempt
        after attempt (at most --attempts, default 1000) and keeps the first
        maze that check passes without a finding and whose best within
        --moves (default 30) solve proves, in at most 2000000 distributions,
        with a line of at least --min-moves presses (default 10) freeing
        between --min-free and --max-free of the mass (default 0.5 and 1).
        The same seed and options give the same maze.

Moves are written the same way in every tool and content script: the
game's key names Up, Down, Left, Right (Up steps forward, Down backward,
Left and Right turn), or their first letters U, D, L, R, which may run
together ("UULDD"); words are separated by blanks or commas, and "-" is the
empty line. Any other letter is an error. solve prints both forms.

Exit codes: 0 clean (check: warnings at most), 1 an error found or a maze
that cannot be read, 2 bad command line.
)";

int usage_error(const std::string& what) {
    std::fprintf(stderr, "velthorn-maze: %s\n%s", what.c_str(), kUsage.data());
    return 2;
}

// The mazes folder of a maze argument, written the way the argument was.
std::string shown_mazes_dir(const MazeRef& ref) {
    const size_t slash = ref.shown.rfind('/');
    if (slash == std::string::npos)
        return (ref.game / "mazes").string();
    return ref.shown.substr(0, slash);
}

const char* severity_name(Severity severity) {
    return severity == Severity::Error ? "error" : "warning";
}

// "file:line:column: severity: message", as compilers write it.
void print_finding(const Finding& f) {
    std::string where = f.file;
    if (f.line > 0)
        where.append(":").append(std::to_string(f.line));
    if (f.column > 0)
        where.append(":").append(std::to_string(f.column));
    std::printf("%s: %s: %s\n", where.c_str(), severity_name(f.severity), f.message.c_str());
}

std::string plural(size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

void print_json(const std::vector<Finding>& findings, size_t mazes, size_t errors,
                size_t warnings) {
    json::Writer w;
    w.begin_object();
    w.key("mazes");
    w.write_u64(mazes);
    w.key("errors");
    w.write_u64(errors);
    w.key("warnings");
    w.write_u64(warnings);
    w.key("findings");
    w.begin_array();
    for (const Finding& f : findings) {
        w.begin_object();
        w.key("file");
        w.write_string(f.file);
        w.key("line");
        w.write_u64(f.line);
        w.key("column");
        w.write_u64(f.column);
        w.key("severity");
        w.write_string(severity_name(f.severity));
        w.key("message");
        w.write_string(f.message);
        w.end_object();
    }
    w.end_array();
    w.end_object();
    // Every text was made printable by `visible`, so the writer cannot fail.
    std::printf("%s\n", std::move(w).finish().value_or("{}").c_str());
}

int run_check(std::vector<std::string> args) {
    bool as_json = false;
    std::erase_if(args, [&](const std::string& arg) {
        const bool flag = arg == "--json";
        as_json |= flag;
        return flag;
    });
    for (const std::string& arg : args)
        if (arg.starts_with("--"))
            return usage_error("unknown option '" + arg + "'");
    std::vector<Finding> findings;
    if (args.empty()) {
        Res<std::vector<std::string>> all = all_maze_dirs();
        if (!all)
            findings.push_back({".", 0, 0, Severity::Error, all.error()});
        else
            args = std::move(*all);
    }
    // Every argument is resolved before the first change of directory.
    std::vector<Res<MazeRef>> refs;
    refs.reserve(args.size());
    for (const std::string& arg : args)
        refs.push_back(locate_maze(arg));
    std::map<std::filesystem::path, SpriteCounts> games;
    for (size_t i = 0; i < refs.size(); ++i) {
        if (!refs[i]) {
            findings.push_back({args[i], 0, 0, Severity::Error, refs[i].error()});
            continue;
        }
        const MazeRef& ref = *refs[i];
        if (Res<void> entered = enter_game(ref.game); !entered) {
            findings.push_back({ref.shown, 0, 0, Severity::Error, entered.error()});
            continue;
        }
        if (!games.contains(ref.game)) {
            games.emplace(ref.game, count_sprites());
            if (std::optional<std::string> catalogue = check_catalogue())
                findings.push_back({shown_mazes_dir(ref), 0, 0, Severity::Error, *catalogue});
        }
        for (Finding& finding : check_maze(ref, games.at(ref.game)))
            findings.push_back(std::move(finding));
    }
    const size_t errors =
        static_cast<size_t>(std::count_if(findings.begin(), findings.end(), [](const Finding& f) {
            return f.severity == Severity::Error;
        }));
    const size_t warnings = findings.size() - errors;
    if (as_json) {
        print_json(findings, refs.size(), errors, warnings);
    } else {
        for (const Finding& finding : findings)
            print_finding(finding);
        std::printf("%s checked, %s, %s\n", plural(refs.size(), "maze").c_str(),
                    plural(errors, "error").c_str(), plural(warnings, "warning").c_str());
    }
    return errors == 0 ? 0 : 1;
}

// The shortest text that reads back as `value`.
std::string number(double value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::string(text, end);
}

std::string percent(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f %%", value * 100.0);
    return text;
}

void print_solution(const MazeRef& ref, const Ether& ether, const SolveLimits& limits,
                    const Solution& solution) {
    std::printf("maze: %s \"%s\"\n", ref.shown.c_str(), visible(ether.title).c_str());
    std::printf("best free: %s (%s)\n", number(solution.free).c_str(),
                percent(solution.free).c_str());
    std::printf("dead: %s (%s)\n", number(solution.dead).c_str(), percent(solution.dead).c_str());
    std::printf("moves: %zu\n", solution.moves.size());
    std::printf("keys: %s\n", key_names(solution.moves).c_str());
    std::printf("line: %s\n", key_letters(solution.moves).c_str());
    if (solution.complete)
        std::printf("search: every sequence of up to %zu moves, %zu distributions\n", limits.moves,
                    solution.states);
    else
        std::printf("search: stopped at %zu distributions after every sequence of up to %zu "
                    "moves; a longer one within %zu may free more\n",
                    solution.states, solution.depth, limits.moves);
}

// The world of the maze `arg` names, loaded by the game's loader inside its
// game folder; the error is the line to print.
Res<Ether> open_maze(const std::string& arg, const Res<MazeRef>& located) {
    if (!located)
        return err(arg + ": " + located.error());
    const MazeRef& ref = *located;
    if (Res<void> entered = enter_game(ref.game); !entered)
        return err(ref.shown + ": " + entered.error());
    if (!ref.slot)
        return err(ref.shown + ": the name '" + visible(ref.name) +
                   "' is no maze number: the game cannot load it");
    State state;
    state.i_mazeslot = *ref.slot;
    Res<Ether> ether = Ether::new_(1280, 720, ".", state);
    if (!ether)
        return err(ref.shown + ": " + visible(ether.error()));
    if (ether->cells.size() > kFollowedCells)
        return err(ref.shown + ": too large to search");
    return ether;
}

// Writes the proven best as the maze's par: the bound, the share its line
// frees when replayed with the game's dynamics, and the line.
int write_solution_par(const MazeRef& ref, Ether& ether, const SolveLimits& limits,
                       const Solution& solution) {
    if (!solution.complete) {
        std::printf("par: not written: the search stopped before it proved the best\n");
        return 1;
    }
    const Par par{static_cast<int32_t>(limits.moves), replay(ether, solution.moves).free_prob,
                  solution.moves};
    // Only a par the game reads back: the bound has a limit.
    if (Res<Par> readable = parse_par(par_text(par)); !readable) {
        std::printf("par: not written: %s\n", readable.error().c_str());
        return 1;
    }
    const std::string path = par_path(maze_dir(*ref.slot));
    if (Res<void> written = replace_file(path, par_text(par)); !written) {
        std::printf("par: cannot write '%s': %s\n", path.c_str(), written.error().c_str());
        return 1;
    }
    std::printf("par: written to %s\n", path.c_str());
    return 0;
}

int solve_one(const std::string& arg, const Res<MazeRef>& located, const SolveLimits& limits,
              bool write_par) {
    Res<Ether> ether = open_maze(arg, located);
    if (!ether) {
        std::printf("%s\n", ether.error().c_str());
        return 1;
    }
    const Solution solution = solve(*ether, limits);
    print_solution(*located, *ether, limits, solution);
    return write_par ? write_solution_par(*located, *ether, limits, solution) : 0;
}

int run_play(const std::vector<std::string>& args) {
    if (args.empty())
        return usage_error("play needs a maze directory");
    std::string text;
    for (size_t i = 1; i < args.size(); ++i)
        text.append(i > 1 ? " " : "").append(args[i]);
    Res<std::vector<Move>> moves = parse_moves(text);
    if (!moves)
        return usage_error(moves.error());
    Res<Ether> ether = open_maze(args[0], locate_maze(args[0]));
    if (!ether) {
        std::printf("%s\n", ether.error().c_str());
        return 1;
    }
    const State state = replay(*ether, *moves);
    double left = 0.0;
    for (double mass : state.player_distrib.mass)
        left += mass;
    std::printf("moves: %zu\n", moves->size());
    std::printf("line: %s\n", key_letters(*moves).c_str());
    std::printf("free: %s (%s)\n", number(state.free_prob).c_str(),
                percent(state.free_prob).c_str());
    std::printf("dead: %s (%s)\n", number(state.dead_prob).c_str(),
                percent(state.dead_prob).c_str());
    std::printf("in the maze: %s (%s)\n", number(left).c_str(), percent(left).c_str());
    return 0;
}

// The regular files of folder `dir`, sorted by name.
std::vector<std::string> file_names(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec); !ec && it != fs::directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// What a generated maze must reach.
struct Target {
    size_t min_moves = 10;
    double min_free = 0.5;
    double max_free = 1.0;
    size_t attempts = 1000;
    SolveLimits limits{.moves = 30, .states = 2000000};
};

// Whether `files`, written into `ref`'s directory, is a maze that meets
// `target`; its solution if so.
std::optional<Solution> judge(const MazeRef& ref, const SpriteCounts& sprites,
                              const MazeFiles& files, const Target& target) {
    const std::string dir = "mazes/" + ref.name + "/";
    const std::pair<const char*, const std::string*> contents[] = {
        {"title", &files.title},
        {"music", &files.music},
        {"ambient", &files.ambient},
        {"objects.map", &files.objects},
        {"sprites_floors.map", &files.floor_sprites},
        {"sprites_objects.map", &files.object_sprites}};
    for (const auto& [name, text] : contents)
        if (!replace_file(dir + name, *text))
            return std::nullopt;
    if (!check_maze(ref, sprites).empty())
        return std::nullopt;
    State state;
    state.i_mazeslot = *ref.slot;
    Res<Ether> ether = Ether::new_(1280, 720, ".", state);
    if (!ether)
        return std::nullopt;
    Solution solution = solve(*ether, target.limits);
    if (!solution.complete || solution.moves.size() < target.min_moves ||
        solution.free < target.min_free || solution.free > target.max_free)
        return std::nullopt;
    return solution;
}

int generate(const std::string& arg, GenerateSpec spec, const Target& target) {
    std::error_code ec;
    const fs::path dir(arg);
    if (!fs::is_directory(dir.parent_path().empty() ? "." : dir.parent_path(), ec))
        return usage_error("the folder of '" + arg + "' does not exist");
    fs::create_directory(dir, ec);
    const Res<MazeRef> located = locate_maze(arg);
    if (!located || !located->slot || located->name.size() != 4) {
        std::printf("%s: %s\n", arg.c_str(),
                    located ? "not a maze number of four digits" : located.error().c_str());
        return 1;
    }
    const MazeRef& ref = *located;
    if (Res<void> entered = enter_game(ref.game); !entered) {
        std::printf("%s: %s\n", arg.c_str(), entered.error().c_str());
        return 1;
    }
    spec.sprites = count_sprites();
    spec.musics = file_names("_/audio/musics");
    spec.ambients = file_names("_/audio/sounds/ambients");
    for (uint64_t attempt = 0; attempt < target.attempts; ++attempt) {
        const MazeFiles files = generate_maze(spec, attempt);
        const std::optional<Solution> solution = judge(ref, spec.sprites, files, target);
        if (!solution)
            continue;
        std::printf("maze: %s \"%s\", %zu x %zu, seed %llu, attempt %llu\n", ref.shown.c_str(),
                    files.title.c_str(), spec.rows, spec.cols,
                    static_cast<unsigned long long>(spec.seed),
                    static_cast<unsigned long long>(attempt));
        std::printf("best free: %s (%s)\n", number(solution->free).c_str(),
                    percent(solution->free).c_str());
        std::printf("dead: %s (%s)\n", number(solution->dead).c_str(),
                    percent(solution->dead).c_str());
        std::printf("moves: %zu\n", solution->moves.size());
        std::printf("line: %s\n", key_letters(solution->moves).c_str());
        return 0;
    }
    for (const char* name :
         {"title", "music", "ambient", "objects.map", "sprites_floors.map", "sprites_objects.map"})
        fs::remove(dir / name, ec);
    fs::remove(dir, ec); // only if it is empty
    std::printf("%s: no maze of %llu attempts met the target\n", arg.c_str(),
                static_cast<unsigned long long>(target.attempts));
    return 1;
}

// Reads the value of option `name` into `out`.
bool read_count(std::string_view name, std::string_view text, size_t& out, std::string& fault) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (error == std::errc() && end == text.data() + text.size() && out > 0)
        return true;
    fault = std::string(name) + " needs a whole number above 0, not '" + std::string(text) + "'";
    return false;
}

int run_solve(const std::vector<std::string>& args) {
    SolveLimits limits;
    std::vector<std::string> dirs;
    bool write_par = false;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--write-par") {
            write_par = true;
            continue;
        }
        if (args[i] == "--bound" && i + 1 < args.size() &&
            (args[i + 1] == "reach" || args[i + 1] == "relaxed")) {
            limits.bound = args[++i] == "reach" ? Bound::Reach : Bound::Relaxed;
            continue;
        }
        if (args[i] != "--moves" && args[i] != "--states" && args[i] != "--bound") {
            dirs.push_back(args[i]);
            continue;
        }
        if (args[i] == "--bound")
            return usage_error("--bound needs reach or relaxed");
        if (i + 1 == args.size())
            return usage_error(args[i] + " needs a number");
        std::string fault;
        size_t& limit = args[i] == "--moves" ? limits.moves : limits.states;
        if (!read_count(args[i], args[i + 1], limit, fault))
            return usage_error(fault);
        ++i;
    }
    if (dirs.empty())
        return usage_error("solve needs a maze directory");
    std::vector<Res<MazeRef>> refs;
    refs.reserve(dirs.size());
    for (const std::string& dir : dirs)
        refs.push_back(locate_maze(dir));
    int status = 0;
    for (size_t i = 0; i < refs.size(); ++i)
        status |= solve_one(dirs[i], refs[i], limits, write_par);
    return status;
}

int run_generate(const std::vector<std::string>& args) {
    GenerateSpec spec;
    Target target;
    std::vector<std::string> dirs;
    bool seeded = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& name = args[i];
        if (!name.starts_with("--")) {
            dirs.push_back(name);
            continue;
        }
        if (i + 1 == args.size())
            return usage_error(name + " needs a value");
        const std::string& value = args[++i];
        std::string fault;
        size_t count = 0;
        if (name == "--min-free" || name == "--max-free") {
            double share = 0.0;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), share);
            if (error != std::errc() || end != value.data() + value.size() || !(share >= 0.0) ||
                share > 1.0)
                return usage_error(std::string(name)
                                       .append(" needs a share of the mass from 0 to 1, not '")
                                       .append(value)
                                       .append("'"));
            (name == "--min-free" ? target.min_free : target.max_free) = share;
            continue;
        }
        if (name != "--seed" && name != "--rows" && name != "--cols" && name != "--min-moves" &&
            name != "--moves" && name != "--attempts")
            return usage_error("unknown option '" + name + "'");
        if (!read_count(name, value, count, fault) && !(name == "--seed" && value == "0"))
            return usage_error(fault);
        if (name == "--seed") {
            spec.seed = count;
            seeded = true;
        } else if (name == "--rows")
            spec.rows = count;
        else if (name == "--cols")
            spec.cols = count;
        else if (name == "--min-moves")
            target.min_moves = count;
        else if (name == "--moves")
            target.limits.moves = count;
        else
            target.attempts = count;
    }
    if (dirs.size() != 1)
        return usage_error("generate needs one maze directory");
    if (!seeded)
        return usage_error("generate needs --seed");
    if (spec.rows < 5 || spec.cols < 5 || spec.rows > 10 || spec.cols > 20)
        return usage_error("a generated maze has 5 to 10 rows and 5 to 20 columns");
    return generate(dirs[0], spec, target);
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return usage_error("no command");
    const std::string command = args.front();
    args.erase(args.begin());
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kUsage.data(), stdout);
        return 0;
    }
    if (command == "check")
        return run_check(std::move(args));
    if (command == "solve")
        return run_solve(args);
    if (command == "play")
        return run_play(args);
    if (command == "generate")
        return run_generate(args);
    return usage_error("unknown command '" + command + "'");
}
