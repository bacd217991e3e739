// How hard a maze is, measured on its proven best line with the game's own
// dynamics, and summed up in one number, the score (higher is harder).
//
// The score adds three things a player feels:
//  - how many positions matter: 10 x log2 of one more than the
//    distributions the exact search keeps to prove the best (a walk keeps a few hundred, a maze of
//    many open choices a hundred thousand), so each doubling of the
//    positions to tell apart counts the same;
//  - how far the obvious play falls short: 100 x the share that a player
//    who looks only kMyopicHorizon presses ahead misses of the best. Such a
//    player takes what is free soonest; where the best line gives up a near
//    share to save more later, or parks a part to wait, this gap is the
//    insight the maze asks for;
//  - how long the best line is: one point a press, for a long line is more
//    to hold in mind even when every press is plain.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "world/ether.h"
#include "world/moves.h"
#include "world/solve.h"

// How far ahead the short-sighted player of the score looks.
inline constexpr size_t kMyopicHorizon = 4;

struct Difficulty {
    size_t moves = 0;     // the best line's presses
    size_t searched = 0;  // distributions the search kept to prove it
    size_t splitters = 0; // splitters the line depends on (made floor, its result changes)
    size_t chasms = 0;    // likewise chasms
    double free = 0.0;    // what the best line frees
    double myopic = 0.0;  // what the short-sighted player frees within the same bound
    size_t repeat = 0;    // the most times one short pattern stands in a row on the line
    int64_t score = 0;
};

// The short-sighted player's line within `bound` presses: each press the
// first of the best line within kMyopicHorizon presses; where nothing that
// near frees more, the first of a line that frees at least a hundredth of a
// percent more (the first the search meets, usually among the shortest).
std::vector<Move> myopic_line(Ether& ether, size_t bound);
// The score of a maze from its parts (see above).
int64_t difficulty_score(size_t searched, double free, double myopic, size_t moves);
// Everything above for the maze in `ether`, whose best within `bound`
// presses is `best`.
Difficulty measure(Ether& ether, const Solution& best, size_t bound);
// The maze folder's "difficulty" file for `d`: one "name value" line each.
std::string difficulty_text(const Difficulty& d);
// The score from a difficulty file's text, if it has a "score N" line.
std::optional<int64_t> read_score(const std::string& text);
