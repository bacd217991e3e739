// The exact search: the most free mass that a sequence of key presses can
// win from the player's start, or from any distribution within the moves
// left, found with the game's own dynamics, so that a sequence it gives
// frees exactly as much in the game. `velthorn-maze solve` proves pars with
// it, and the hint searches with it from wherever the player stands.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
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
    // Only lines that free more than this are looked for: what does not is
    // pruned at once, so a search that only has to beat a known line is
    // quick. Below the start's own free mass it changes nothing.
    double beat = 0.0;
    // A line whose free share reads (as the bar writes it, in hundredths of
    // a percent) this much or more is as good as any: the search ends with
    // the first it finds. That line is a real one and reads as much; it need
    // not be the shortest that does, for the first guess may have pruned a
    // shorter one that frees less than the guess.
    int64_t enough = std::numeric_limits<int64_t>::max();
    // Set by another thread to stop the search early (then it is not
    // complete); null for none.
    const std::atomic<bool>* stop = nullptr;
};

struct Solution {
    double free = 0.0;       // the most free mass found (the start's when no line beats it)
    double dead = 0.0;       // the dead mass of the same sequence
    std::vector<Move> moves; // a shortest sequence that frees it; none when nothing beats
                             // the start and `limits.beat`
    size_t states = 0;       // distributions kept
    size_t depth = 0;        // every sequence up to this length was searched
    bool complete = true;    // false when the state limit (or a stop) cut the search short
};

// Breadth-first search over sequences of `kMoves`, from the player's start
// in `ether` (whose animation fields it uses as scratch). A distribution met
// again is expanded again only if it comes with more free mass, and a
// distribution is not expanded when its free mass plus the bound on what it
// can still free cannot beat the best; both prunings keep the answer exact.
// A gain smaller than 1e-12 counts as a tie, so rounding differences
// between equal lines never lengthen the answer.
Solution solve(Ether& ether, const SolveLimits& limits);
// The same from `from`'s distribution and totals, `limits.moves` being the
// moves left.
Solution solve_from(Ether& ether, const State& from, const SolveLimits& limits);
