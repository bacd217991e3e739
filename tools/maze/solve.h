// The search of `velthorn-maze solve`: the most free mass that a sequence of
// key presses can win from the player's start, found with the game's own
// dynamics, so that a sequence it prints frees exactly as much in the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "world/ether.h"
#include "world/moves.h"

// What the search assumes a distribution can still free in the moves left.
enum class Bound {
    // All the mass that some line could bring to an exit in time: cheap and
    // loose. The search as it first shipped; kept to measure against.
    Reach,
    // Each unit of mass its own best line (`free_bounds`), with a first
    // guess at the best from a narrow search ahead of the exact one.
    Relaxed,
};

struct SolveLimits {
    size_t moves = 30; // the longest sequence searched
    size_t states = 0; // the most distributions kept before giving up; 0 for no limit
    Bound bound = Bound::Relaxed;
};

struct Solution {
    double free = 0.0;       // the most free mass found
    double dead = 0.0;       // the dead mass of the same sequence
    std::vector<Move> moves; // a shortest sequence that frees it
    size_t states = 0;       // distributions kept
    size_t depth = 0;        // every sequence up to this length was searched
    bool complete = true;    // false when the state limit cut the search short
};

// Breadth-first search over sequences of `kMoves`, from the player's start
// in `ether` (whose animation fields it uses as scratch). A distribution met
// again is expanded again only if it comes with more free mass, and a
// distribution is not expanded when its free mass plus the bound on what it
// can still free cannot beat the best; both prunings keep the answer exact.
// A gain smaller than 1e-12 counts as a tie, so rounding differences
// between equal lines never lengthen the answer.
Solution solve(Ether& ether, const SolveLimits& limits);
