// What play keeps for the player around the saved state, for one episode:
// the undo history, the progress per maze with the move counter, and the
// offer of the next maze once this one is done. The movement stage and the
// heads-up display call in here; without a session (`Context::session`
// null) they play exactly as they would without these comforts.
#pragma once

#include <cstdint>
#include <optional>

#include "persist/progress.h"
#include "world/catalogue.h"
#include "world/history.h"

struct State;
struct Ether;

struct Session {
    // `catalogue` is the run's maze catalogue, read once when the run began;
    // null when it could not be read (then no next maze is offered).
    Session(Progress& progress, const MazeTitles* catalogue)
        : progress(progress), catalogue(catalogue) {}

    Progress& progress;          // lives for the whole run
    const MazeTitles* catalogue; // lives for the whole run
    History history;             // this episode's moves: a restart or another maze starts afresh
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

// The idle frame's history keys, taken by the movement stage: `undo` takes
// the last move back, else `redo` plays it again. True when one of them did
// something (the frame's move is that).
bool history_keys(Session* session, State& state, bool undo, bool redo);

// A step or turn begins: the state before it goes into the history and the
// move counter goes up. Nothing without a session.
void move_started(Session* session, const State& state);
// A step or turn has ended: the progress takes the result and starts its
// write in the background; a maze that is done offers the next one.
void move_ended(Session* session, const State& state);

// `Enter` during play: offers the next maze, or goes to it when offered
// already (the next episode starts it; nothing is lost, the progress is
// kept). Nothing without a session.
// `enter` tells whether the key was pressed this frame.
void way_on_key(Session* session, bool enter, State& state, Ether& ether);
// Offers the maze after the one being played (the first after the last);
// no offer when the maze catalogue cannot be read.
void offer_way_on(Session& session, const State& state);

} // namespace session
