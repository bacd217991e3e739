// The search of `velthorn-maze solve`: the most free mass that a sequence of
// key presses can win from the player's start, found with the game's own
// dynamics, so that a sequence it prints frees exactly as much in the game.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "master/ether.h"

// A key press of play, by the name of its key.
enum class Move : uint8_t { Left, Right, Up, Down };

inline constexpr Move kMoves[] = {Move::Left, Move::Right, Move::Up, Move::Down};

std::string_view key_name(Move move);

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
// distribution whose free plus remaining mass cannot beat the best is not
// expanded at all; both prunings keep the answer exact. A gain smaller than
// 1e-12 counts as a tie, so rounding differences between equal lines never
// lengthen the answer.
Solution solve(Ether& ether, const SolveLimits& limits);

// Plays `moves` from the player's start with the game's dynamics; the state
// after them.
State replay(Ether& ether, const std::vector<Move>& moves);
