#include "world/session.h"

#include "persist/state.h"
#include "world/catalogue.h"
#include "world/ether.h"

namespace session {

namespace {

// The move counter of the maze being played, one up or one down. Never
// below 0: a progress file edited by hand may count fewer moves than the
// history holds.
void count_move(Session& session, const State& state, bool up) {
    const uint64_t moves = session.progress.moves(state.i_mazeslot);
    session.progress.set_moves(state.i_mazeslot, up ? moves + 1 : (moves > 0 ? moves - 1 : 0));
}

} // namespace

bool done(const State& state) {
    double left = 0.0;
    for (double mass : state.player_distrib.mass)
        left += mass;
    const double whole = left + state.dead_prob + state.free_prob;
    return whole > 0.0 && left < kDoneShare * whole;
}

bool history_keys(Session* session, State& state, bool undo, bool redo) {
    if (session == nullptr)
        return false;
    // Both in one frame: the undo alone.
    bool done_one = false;
    if (undo)
        done_one = session->history.undo(state);
    else if (redo)
        done_one = session->history.redo(state);
    if (!done_one)
        return false;
    count_move(*session, state, !undo);
    // Like a new move, an undo or redo ends the offer; it comes back if the
    // state it leads to is done.
    session->way_on = false;
    move_ended(session, state);
    return true;
}

void move_started(Session* session, const State& state) {
    if (session == nullptr)
        return;
    session->history.record(state);
    count_move(*session, state, true);
    session->way_on = false;
}

void move_ended(Session* session, const State& state) {
    if (session == nullptr)
        return;
    session->progress.reached(state.i_mazeslot, state.free_prob);
    session->progress.store();
    if (done(state))
        offer_way_on(*session, state);
}

void way_on_key(Session* session, bool enter, State& state, Ether& ether) {
    if (session == nullptr || !enter)
        return;
    if (!session->way_on || !session->next_maze) {
        offer_way_on(*session, state);
        return;
    }
    // As the chooser does for a confirmed maze, without its warning: the
    // progress in this maze is kept.
    state.i_mazeslot = *session->next_maze;
    state.need_reset_player = true;
    ether.reload = true;
    session->way_on = false;
}

void offer_way_on(Session& session, const State& state) {
    // Looked up once per episode, in the catalogue the run read when it
    // began, as the chooser shows it.
    if (!session.next_known) {
        session.next_maze =
            session.catalogue ? next_maze(*session.catalogue, state.i_mazeslot) : std::nullopt;
        session.next_known = true;
    }
    session.way_on = session.next_maze.has_value();
}

} // namespace session
