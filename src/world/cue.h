// What just happened in play that the player hears: raised by the movement
// stage (the solved moment by the effects stage itself, from the session),
// played by the effects stage in the same frame and then cleared; the
// ending page plays the ending's sound on that cue's channel. A cue is a
// bit, so a frame that raises the same thing twice plays it once.
#pragma once

#include <cstddef>
#include <cstdint>

#include "persist/distrib.h"

struct Ether;

enum class Cue : uint8_t {
    Turn,   // the mass turned where it stands
    Step,   // a step began
    Wall,   // a step left mass where it was: a wall or the border held it
    Split,  // splitters shared mass out
    Chasm,  // mass fell into a chasm
    Free,   // mass went out by an exit
    Undo,   // a move taken back
    Redo,   // a move played again
    Solved, // the par's share was reached
    Ending, // the campaign's ending opened
};
inline constexpr size_t kCueCount = 10;
static_assert(kCueCount == static_cast<size_t>(Cue::Ending) + 1);

struct Cues {
    uint16_t bits = 0;

    void raise(Cue cue) { bits = static_cast<uint16_t>(bits | bit(cue)); }
    bool has(Cue cue) const { return (bits & bit(cue)) != 0; }
    void clear() { bits = 0; }

    static constexpr uint16_t bit(Cue cue) {
        return static_cast<uint16_t>(1U << static_cast<unsigned>(cue));
    }
};

namespace cue {

// A share this large of the mass in the maze is heard when a wall holds it
// or a splitter shares it: less than that is a wisp the eye barely sees.
inline constexpr double kHeardShare = 0.01;
// Mass lost or set free is heard once the bar's figure can show it (0.01 %
// of the whole mass reads on the bar).
inline constexpr double kHeardSink = 5e-5;

// All of the mass in the maze.
double mass(const Distrib& distrib);
// The mass of `before` that the move under way leaves where it was (its
// facing's flag unset in `ether.moved`), as a share of all of `before`'s mass.
// Read between the move's start and the split's.
double held_share(const Ether& ether, const Distrib& before);
// The share of `moved`'s mass standing on splitters: read when the split
// starts, this is what the splitters share out.
double splitter_share(const Ether& ether, const Distrib& moved);

} // namespace cue
