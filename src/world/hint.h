// The hint: from wherever the player stands, the best the player can still
// do within the maze's bound (the moves already made count), and the next
// move of that line. It is worked out with the exact search (world/solve.h)
// from the current distribution. When that line does not reach the par,
// going back does (the start always can): the hint then also names the
// fewest undos after which a line reaches it, or a restart when the undo
// history does not reach back far enough. "Reaches" is decided on the
// shares as the bar reads them. On the par line it is the par's next move,
// found by replaying the line, without a search.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "persist/state.h"
#include "world/ether.h"
#include "world/moves.h"

struct Par;

// One distribution along the par line: its masses and the two totals.
struct LinePoint {
    std::vector<double> mass;
    double dead = 0.0;
    double free = 0.0;
};

enum class HintKind : uint8_t {
    NoPar,    // the maze has no par, so no bound to search within
    Next,     // `next` leads on to `reach`, which reads as the par
    Undos,    // `undos` undos, then `next`, lead to `reach`, the par
    Restart,  // the maze's start again (the history does not reach it), then `next`
    AtEnd,    // nothing frees more, and the bar reads the par's figure: it is reached
    AtBest,   // no line within the bound frees more than the player has now
    GaveUp,   // the search met its budget before it could say
    TooLarge, // the maze is too large to search within the memory set aside
};

struct Hint {
    HintKind kind = HintKind::NoPar;
    Move next = Move::Up;
    size_t undos = 0;
    double reach = 0.0; // the free share the line reaches
    // With `Undos`, `Restart` and `AtBest`: the best line on from where the
    // player stands, when one frees more than now, and what it reaches.
    std::optional<Move> ahead = std::nullopt;
    double ahead_reach = 0.0;

    bool operator==(const Hint&) const = default;
};

// What the hint is asked from: where the player stands and how far back
// the undo history reaches.
struct HintQuestion {
    State now;
    // The states the history leads back to, the nearest first: `back[k - 1]`
    // is `k` undos away.
    std::vector<State> back;
    uint64_t moves = 0; // the moves made in this attempt
    // Only the lines on from `now`: no undo, no restart (the designers'
    // tool asks of one position).
    bool ahead_only = false;
};

// The most distributions the search may keep, over all it tries, before it
// says so rather than guess.
inline constexpr size_t kHintBudget = 2000000;
// The most memory the par line's distributions and the search's table of
// bounds may take; a maze that needs more is too large for a hint.
inline constexpr size_t kHintBytes = size_t{64} << 20;

// The distributions from the maze's start along `par`'s line: the line's
// length plus one. `ether`'s animation fields are used as scratch.
std::vector<LinePoint> line_points(Ether ether, const Par& par);

// True when the masses and both totals equal the point's bit for bit.
bool same_point(const LinePoint& point, const std::vector<double>& mass, double dead, double free);

// Works the hint out; `par` is null for a maze without one. Searches at most
// `budget` distributions; `stop`, when set by another thread, ends it early
// (the hint returned then means nothing). `ether` is the search's own.
Hint work_out_hint(Ether ether, const Par* par, const HintQuestion& question,
                   size_t budget = kHintBudget, const std::atomic<bool>* stop = nullptr);
