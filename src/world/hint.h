// The exact hint: where the player stands against the maze's par line. The
// line's distributions are replayed once from the maze's start with the
// game's dynamics; the player's distribution matches one of them only when
// every mass and both totals are equal bit for bit, so a hint never guesses.
#pragma once

#include <cstddef>
#include <vector>

#include "world/moves.h"

struct State;
struct Ether;
struct Par;
class History;

// One distribution along the par line: its masses and the two totals.
struct LinePoint {
    std::vector<double> mass;
    double dead = 0.0;
    double free = 0.0;
};

enum class HintKind : uint8_t {
    NoPar,    // the maze has no par: nothing to follow
    Next,     // on the line: `next` is its next move
    AtEnd,    // on the line's last distribution: the par is reached
    Undos,    // `undos` undos bring the player back onto the line
    Restart,  // only a restart does
    TooLarge, // the line's distributions would not fit the memory set aside
};

struct Hint {
    HintKind kind = HintKind::NoPar;
    Move next = Move::Up;
    size_t undos = 0;

    bool operator==(const Hint&) const = default;
};

// The distributions from the maze's start along `par`'s line: the line's
// length plus one. `ether`'s animation fields are used as scratch.
std::vector<LinePoint> line_points(Ether ether, const Par& par);

// True when `state` holds exactly the point's distribution.
bool same_point(const LinePoint& point, const std::vector<double>& mass, double dead, double free);

// Where `state` stands: on the line (the point furthest along it that
// matches), or how many undos of `history` lead back onto it, or a restart.
// `par` is null for a maze without one. Reads only.
Hint find_hint(const std::vector<LinePoint>& line, const Par* par, const State& state,
               const History& history);
