// Where mass can go: the one-move graph of a maze, found with the game's own
// dynamics, and what the checker and the solver read from it.
//
// An entry is one cell and facing of the distribution (cell row-major, then
// facing 0 to 3). The dynamics are linear, so a distribution's parts go
// their own ways: the graph holds, for every entry and move, where a unit of
// mass standing there is after the move (before chasms and exits take it).
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "world/ether.h"

inline constexpr uint32_t kNever = std::numeric_limits<uint32_t>::max();

// The graph of where mass goes takes some hundred bytes a cell, the
// solver's bounds more: beyond this many cells (a 1024 x 1024 maze) the
// tools do not build them.
inline constexpr size_t kFollowedCells = size_t{1} << 20;

struct MoveGraph {
    size_t entries = 0;
    // The arcs of entry x and move m (in `kMoves` order) are
    // arcs[first[x * 4 + m] .. first[x * 4 + m + 1]).
    std::vector<uint32_t> first;
    struct Arc {
        uint32_t to = 0;
        double share = 0.0; // of the unit mass
    };
    std::vector<Arc> arcs;
    // Per entry: on an exit (its mass goes free), on a chasm (it is lost).
    std::vector<uint8_t> on_exit;
    std::vector<uint8_t> on_chasm;
};

// The graph of `ether`'s maze, whose animation fields it uses as scratch.
// Units are played many at once, on cells five rows and five columns apart:
// a move carries mass at most two cells (a step, then a splitter's share),
// so their paths never meet and each arrival is told by its place.
MoveGraph move_graph(Ether& ether);

// Per entry, whether a unit standing on it can get there from the `from`
// entries by some line of moves.
std::vector<uint8_t> reachable(const MoveGraph& graph, const std::vector<uint32_t>& from);

// Per entry, the fewest moves after which some part of a unit standing on
// it is free (0 on an exit), or kNever.
std::vector<uint32_t> moves_to_free(const MoveGraph& graph);

// Per number of moves k from 0 to `moves`, per entry: at least the most a
// unit standing there can free within k moves. It lets every part of the
// unit pick its own next move, which a line cannot, so it bounds every line
// from above: the free mass a distribution can still win in k moves is at
// most the sum of its masses times these.
std::vector<std::vector<double>> free_bounds(const MoveGraph& graph, size_t moves);
