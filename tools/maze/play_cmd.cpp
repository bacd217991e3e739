// `velthorn-maze play`: a line of moves played from the start with the
// game's dynamics; with --trace every move's shares and the distribution
// the line leaves.
#include <cstdio>
#include <numeric>
#include <string>
#include <vector>

#include "cli.h"
#include "world/moves.h"

namespace {

// Indexed by the facing number in print_distribution, so the order must be that of the
// distribution's facings: counter-clockwise from east.
constexpr const char* kFacings[] = {"east", "north", "west", "south"};

// Free and dead mass are counted apart, in free_prob and dead_prob. The start value must be 0.0:
// with 0 the sum would be an int, and 0.25 + 0.25 would come to 0.
double in_maze(const State& state) {
    const std::vector<double>& mass = state.player_distrib.mass;
    return std::accumulate(mass.begin(), mass.end(), 0.0);
}

void print_shares(const State& state) {
    const double left = in_maze(state);
    std::printf("free: %s (%s)\n", number(state.free_prob).c_str(),
                percent(state.free_prob).c_str());
    std::printf("dead: %s (%s)\n", number(state.dead_prob).c_str(),
                percent(state.dead_prob).c_str());
    std::printf("in the maze: %s (%s)\n", number(left).c_str(), percent(left).c_str());
}

// One line a move: its number, its key and the three shares after it.
void print_step(size_t n, Move move, const State& state) {
    std::printf("%zu %s: free %s, dead %s, in the maze %s\n", n, key_name(move).data(),
                percent(state.free_prob).c_str(), percent(state.dead_prob).c_str(),
                percent(in_maze(state)).c_str());
}

// Every cell and facing that holds mass, counted from 1 as the checker does.
void print_distribution(const State& state) {
    const Distrib& d = state.player_distrib;
    std::printf("distribution: row column facing mass\n");
    // The test against 0.0 is exact, so even a mass whose share rounds to nothing gets its line.
    for (size_t r = 0; r < d.rows; ++r)
        for (size_t c = 0; c < d.cols; ++c)
            for (size_t f = 0; f < 4; ++f)
                if (d.at(r, c, f) != 0.0)
                    std::printf("%zu %zu %s %s\n", r + 1, c + 1, kFacings[f],
                                number(d.at(r, c, f)).c_str());
}

} // namespace

int run_play(const std::vector<std::string>& args) {
    std::vector<std::string> rest;
    bool trace = false;
    // "-" does not start with two dashes, so it passes on as the empty line of moves.
    for (const std::string& arg : args) {
        if (arg == "--trace")
            trace = true;
        else if (arg.starts_with("--"))
            return usage_error("unknown option '" + arg + "'");
        else
            rest.push_back(arg);
    }
    if (rest.empty())
        return usage_error("play needs a maze directory");
    // Parsed before the maze is opened, so a bad move is a usage error whatever the directory
    // holds.
    Res<std::vector<Move>> moves = moves_after_dir(rest);
    if (!moves)
        return usage_error(moves.error());
    // locate_maze must run while a relative path still counts from the user's directory; open_maze
    // then moves into the game folder.
    Res<Ether> ether = open_maze(rest[0], locate_maze(rest[0]));
    if (!ether) {
        std::printf("%s\n", ether.error().c_str());
        return 1;
    }
    State state;
    Ether::reset_player(*ether, state);
    Distrib next;
    // Goes through the moves itself instead of calling replay, because the trace needs the state
    // after each one. With no moves the shares printed are those of the start.
    for (size_t i = 0; i < moves->size(); ++i) {
        apply(*ether, (*moves)[i], state, next);
        if (trace)
            print_step(i + 1, (*moves)[i], state);
    }
    std::printf("moves: %zu\n", moves->size());
    std::printf("line: %s\n", key_letters(*moves).c_str());
    print_shares(state);
    if (trace)
        print_distribution(state);
    return 0;
}
