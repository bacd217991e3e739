// The longest run of one short pattern repeated in a line of moves: a best
// line that taps the same few keys over and over (step in, step back, ...)
// asks the player for patience, not for an idea, and the checker warns of it.
#pragma once

#include <cstddef>
#include <vector>

#include "world/moves.h"

// Patterns of this many moves are looked for; a run of one key is a walk.
inline constexpr size_t kRepeatShortest = 2;
inline constexpr size_t kRepeatLongest = 6;
// A line may repeat a pattern this many times in a row, no more.
inline constexpr size_t kRepeatAllowed = 3;

struct Repeat {
    std::vector<Move> pattern; // the pattern repeated most often in a row; empty for none
    size_t times = 0;          // how often it stands in a row (1 when nothing repeats)
    size_t at = 0;             // the index of the move where the run begins
};

// The pattern of kRepeatShortest to kRepeatLongest moves that stands most
// often in a row in `line`; among equal runs the shortest pattern and then
// the first. A pattern that is itself a repeat ("DUDU") is found as its root.
[[nodiscard]] Repeat longest_repeat(const std::vector<Move>& line);
