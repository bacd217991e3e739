// `velthorn-maze solve`: the best within the bound, whether a longer line
// frees more, and, on request, the par written from it.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/replace_file.h"
#include "check.h"
#include "cli.h"
#include "score.h"
#include "world/maze_file.h"
#include "world/par.h"
#include "world/reach.h"
#include "world/solve.h"

namespace {

// The search past the bound keeps at most this many distributions unless
// --states says otherwise, so that a maze whose lines branch widely
// answers in seconds with what it found.
constexpr size_t kBeyondStates = 2000000;

struct SolveOptions {
    SolveLimits limits;
    size_t beyond = 20; // moves searched past the bound; 0 for none
    bool write_par = false;
};

void print_best(const char* label, const Solution& solution) {
    std::printf("%s: %s (%s)\n", label, number(solution.free).c_str(),
                percent(solution.free).c_str());
}

void print_solution(const MazeRef& ref, const Ether& ether, const SolveLimits& limits,
                    const Solution& solution) {
    std::printf("maze: %s \"%s\"\n", ref.shown.c_str(), visible(ether.title).c_str());
    print_best("best free", solution);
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

// The fewest moves after which some of the start's mass is free, or kNever.
uint32_t first_free(Ether& ether) {
    const MoveGraph graph = move_graph(ether);
    const std::vector<uint32_t> to_free = moves_to_free(graph);
    uint32_t first = kNever;
    for (size_t cell = 0; cell < ether.cells.size(); ++cell)
        if (ether.cells[cell].kind == CellKind::Start)
            first = std::min(first, to_free[cell * 4 + kStartFacing]);
    return first;
}

// Whether the bound held a better line back: the best of a search `beyond`
// moves longer, and, when nothing went free, how far away freedom is.
void print_beyond(Ether& ether, const SolveOptions& options, const Solution& within) {
    if (within.free == 0.0) {
        const uint32_t first = first_free(ether);
        if (first == kNever)
            std::printf("first free: never: no mass from the start can reach an exit\n");
        else if (first <= options.limits.moves)
            std::printf("first free: some mass goes free after %u moves, within the bound: the "
                        "search stopped before it found that line\n",
                        first);
        else
            std::printf("first free: some mass goes free after %u moves; search with --moves "
                        "%u or more\n",
                        first, first);
    }
    if (options.beyond == 0 || !within.complete)
        return;
    SolveLimits longer = options.limits;
    longer.moves += options.beyond;
    longer.states = longer.states == 0 ? kBeyondStates : longer.states;
    const Solution found = solve(ether, longer);
    // A search stopped within the bound knows less than the one before it.
    if (!found.complete && found.depth <= options.limits.moves) {
        std::printf("beyond: stopped at %zu distributions after every sequence of up to %zu "
                    "moves, short of the bound: whether a longer line frees more is not known "
                    "(--states raises the limit)\n",
                    found.states, found.depth);
        return;
    }
    const bool rising = found.free > within.free + 1e-12;
    if (found.complete)
        std::printf("beyond: every sequence of up to %zu moves: ", longer.moves);
    else
        std::printf("beyond: every sequence of up to %zu moves and some up to %zu (stopped at %zu "
                    "distributions): ",
                    found.depth, longer.moves, found.states);
    std::printf("best free %s (%s) in %zu moves, line: %s\n", number(found.free).c_str(),
                percent(found.free).c_str(), found.moves.size(), key_letters(found.moves).c_str());
    if (rising)
        std::printf("beyond: still rising: %zu more moves free %s more; the bound holds the "
                    "best back\n",
                    longer.moves - options.limits.moves, percent(found.free - within.free).c_str());
    else
        std::printf("beyond: not rising: no line of up to %zu moves frees more\n",
                    found.complete ? longer.moves : found.depth);
}

// Writes the proven best as the maze's par: the bound, the share its line
// frees when replayed with the game's dynamics, and the line.
int write_solution_par(const MazeRef& ref, Ether& ether, const SolveLimits& limits,
                       const Solution& solution) {
    if (!solution.complete) {
        std::printf("par: not written: the search stopped before it proved the best\n");
        return 1;
    }
    const Res<std::string> map = map_digest(maze_dir(*ref.slot));
    const Par par{static_cast<int32_t>(limits.moves), replay(ether, solution.moves).free_prob,
                  solution.moves, map.value_or("")};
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
    // Beside it, how hard the maze is, its score among them: measured with
    // the search every maze's score is measured with, whatever this one used.
    SolveLimits usual = limits;
    usual.bound = Bound::Relaxed;
    const Difficulty d = measure(
        ether, limits.bound == Bound::Relaxed ? solution : solve(ether, usual), limits.moves);
    const std::string beside = maze_dir(*ref.slot) + "/difficulty";
    if (Res<void> written = replace_file(beside, difficulty_text(d)); !written) {
        std::printf("difficulty: cannot write '%s': %s\n", beside.c_str(), written.error().c_str());
        return 1;
    }
    std::printf("difficulty: written to %s: score %lld, a player looking %zu moves ahead frees "
                "%s, the line repeats one pattern %zu times in a row\n",
                beside.c_str(), static_cast<long long>(d.score), kMyopicHorizon,
                percent(d.myopic).c_str(), d.repeat);
    return 0;
}

int solve_one(const std::string& arg, const Res<MazeRef>& located, const SolveOptions& options) {
    Res<Ether> ether = open_maze(arg, located);
    if (!ether) {
        std::printf("%s\n", ether.error().c_str());
        return 1;
    }
    const Solution solution = solve(*ether, options.limits);
    print_solution(*located, *ether, options.limits, solution);
    print_beyond(*ether, options, solution);
    return options.write_par ? write_solution_par(*located, *ether, options.limits, solution) : 0;
}

} // namespace

int run_solve(const std::vector<std::string>& args) {
    SolveOptions options;
    SolveLimits& limits = options.limits;
    std::vector<std::string> dirs;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--write-par") {
            options.write_par = true;
            continue;
        }
        if (args[i] == "--bound" && i + 1 < args.size() &&
            (args[i + 1] == "reach" || args[i + 1] == "relaxed")) {
            limits.bound = args[++i] == "reach" ? Bound::Reach : Bound::Relaxed;
            continue;
        }
        if (args[i] == "--beyond" && i + 1 < args.size() && args[i + 1] == "0") {
            options.beyond = 0;
            ++i;
            continue;
        }
        if (args[i] != "--moves" && args[i] != "--states" && args[i] != "--bound" &&
            args[i] != "--beyond") {
            if (args[i].starts_with("--"))
                return usage_error("unknown option '" + args[i] + "'");
            dirs.push_back(args[i]);
            continue;
        }
        if (args[i] == "--bound")
            return usage_error("--bound needs reach or relaxed");
        if (i + 1 == args.size())
            return usage_error(args[i] + " needs a number");
        std::string fault;
        size_t& limit = args[i] == "--moves"    ? limits.moves
                        : args[i] == "--states" ? limits.states
                                                : options.beyond;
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
        status |= solve_one(dirs[i], refs[i], options);
    return status;
}
