// The search of `velthorn-maze solve`: the most free mass that a sequence of
// key presses can win from the player's start, found with the game's own
// dynamics, so that a sequence it prints frees exactly as much in the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "master/ether.h"
#include "moves.h"

struct SolveLimits {
    size_t moves = 30;       // the longest sequence searched
    size_t states = 2000000; // the most distributions kept before the search gives up
};

struct Solution {
    double free = 0.0;       // the most free mass found
    double dead = 0.0;       // the dead mass of the same sequence
    std::vector<Move> moves; // the first (and so a shortest) sequence found that frees it
    size_t states = 0;       // distributions kept
    size_t depth = 0;        // every sequence up to this length was searched
    bool complete = true;    // false when the state budget cut the search short
};

// Breadth-first search over sequences of `kMoves`, from the player's start
// in `ether` (whose animation fields it uses as scratch). A distribution met
// again is expanded again only if it comes with more free mass, and a
// distribution is not expanded when its free mass plus all the mass that
// could still go free in the moves left cannot beat the best; both prunings
// keep the answer exact. A gain smaller than 1e-12 counts as a tie, so
// rounding differences between equal lines never lengthen the answer.
Solution solve(Ether& ether, const SolveLimits& limits);
