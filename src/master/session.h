// What play keeps for the player around the saved state, for one episode:
// the undo history, the progress per maze with the move counter, and the
// offer of the next maze once this one is done. The movement stage and the
// heads-up display call in here; without a session (`Context::session`
// null) they play exactly as they would without these comforts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "master/history.h"
#include "progress.h"

namespace sys {
class System;
}
struct State;
struct Ether;

struct Session {
    // `mazes` is the mazes tree the next maze is looked up in.
    Session(Progress& progress, std::string mazes) : progress(progress), mazes(std::move(mazes)) {}

    Progress& progress; // lives for the whole run
    std::string mazes;
    History history; // this episode's moves: a restart or another maze starts afresh
    // The heads-up display offers `next_maze`; set when a move leaves
    // (almost) nothing in the maze, or on `Enter`.
    bool way_on = false;
    std::optional<int32_t> next_maze;
    bool next_known = false; // `next_maze` was looked up
};

namespace session {

// Less than this share of the whole mass left in the maze: it is done.
inline constexpr double kDoneShare = 1e-4;

// True when less than 0.01 % of the mass is still in the maze, the rest dead
// or free. A maze with no mass at all is never done.
bool done(const State& state);

// The idle frame's history keys: `Backspace`, `U` or `Z` undo the last move,
// `Y` redoes it. True when one of them did something (the frame's move is
// that). The keys are taken either way.
bool take_history_keys(Session* session, sys::System& system, State& state);

// A step or turn begins: the state before it goes into the history and the
// move counter goes up. Nothing without a session.
void move_started(Session* session, const State& state);
// A step or turn has ended: the progress takes the result and is saved; a
// maze that is done offers the next one.
void move_ended(Session* session, const State& state);

// `Enter` during play: offers the next maze, or goes to it when offered
// already (the next episode starts it; nothing is lost, the progress is
// kept). Nothing without a session.
void take_way_on_key(Session* session, sys::System& system, State& state, Ether& ether);
// Offers the maze after the one being played (the first after the last);
// no offer when the maze catalogue cannot be read.
void offer_way_on(Session& session, const State& state);

} // namespace session
