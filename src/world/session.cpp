#include "world/session.h"

#include <algorithm>
#include <utility>

#include "base/number_format.h"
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

// After the campaign's last maze: the ending when every maze is done, else
// the first of the others not yet done. Worked out at each offer, since the
// move that made the offer may have done this maze.
void offer_after_last(Session& session, const State& state) {
    Session::Offer& offer = session.offer;
    offer.left = 0;
    offer.next_maze.reset();
    for (const auto& [maze, title] : *session.catalogue) {
        if (maze_done(session.progress, maze))
            continue;
        ++offer.left;
        // The lowest numbered of the others (the catalogue is not in order).
        if (maze != state.i_mazeslot && (!offer.next_maze || maze < *offer.next_maze))
            offer.next_maze = maze;
    }
    offer.ending = offer.left == 0;
    offer.finish_this = offer.left > 0 && !offer.next_maze;
    // A maze is tried once, when first offered: the offer comes again after
    // each move that ends this maze, and the frame reads no files for it.
    if (offer.next_maze == offer.tried)
        return;
    offer.tried = offer.next_maze;
    offer.fault.clear();
    if (offer.next_maze)
        if (Res<void> loads = can_go(session, *offer.next_maze); !loads)
            offer.fault = loads.error();
}

} // namespace

bool first_start(const Session& session) {
    return std::ranges::all_of(session.progress.table(), [](const auto& entry) {
        const MazeProgress& p = entry.second;
        return p.moves == 0 && p.best_moves == 0 && p.best_free == 0.0 && !p.par;
    });
}

bool done(const State& state) {
    double left = 0.0;
    for (double mass : state.player_distrib.mass)
        left += mass;
    const double whole = left + state.dead_prob + state.free_prob;
    return whole > 0.0 && left < kDoneShare * whole;
}

bool history_keys(Session& session, State& state, bool undo, bool redo) {
    if (session.bare || session.demo.active)
        return false;
    // Both in one frame: the undo alone.
    bool done_one = false;
    const bool before = at_par(session, state);
    if (undo)
        done_one = session.history.undo(state);
    else if (redo)
        done_one = session.history.redo(state);
    if (!done_one)
        return false;
    count_move(session, state, !undo);
    session.solved.before = before;
    session.solved.showing = false;
    // Like a new move, an undo or redo ends the offer; it comes back if the
    // state it leads to is done.
    session.offer.way_on = false;
    move_ended(session, state);
    return true;
}

void move_started(Session& session, const State& state) {
    if (session.bare)
        return;
    session.history.record(state);
    session.solved.before = at_par(session, state);
    session.solved.showing = false;
    count_move(session, state, true);
    session.offer.way_on = false;
    session.offer.all_lost = false;
    drop_hint(session);
}

void move_ended(Session& session, const State& state) {
    if (session.bare || session.demo.active)
        return;
    session.history.prepare(state.player_distrib.mass.size());
    drop_hint(session);
    session.progress.reached(state.i_mazeslot, state.free_prob);
    if (at_par(session, state)) {
        session.progress.reached_par(state.i_mazeslot);
        Session::Solved& solved = session.solved;
        if (!solved.before) {
            solved.showing = true;
            solved.in_par_moves =
                session.progress.moves(state.i_mazeslot) <= par_of(session, state)->line.size();
            ++solved.count;
        }
        solved.before = true;
    }
    session.progress.store();
    session.offer.all_lost = false;
    if (!done(state))
        return;
    // Nothing set free and nothing left: an undo saves the attempt, so that
    // is offered before the next maze.
    if (state.free_prob == 0.0)
        session.offer.all_lost = true;
    else
        offer_way_on(session, state);
}

void way_on_key(Session& session, bool enter, State& state, Ether& ether) {
    if (session.bare || !enter || session.demo.active)
        return;
    if (!session.offer.way_on) {
        session.offer.all_lost = false;
        offer_way_on(session, state);
        return;
    }
    // A next maze that cannot load is not gone to: its fault stays shown;
    // nor is anything when only this maze stands before the ending.
    if (!session.offer.fault.empty() || session.offer.finish_this)
        return;
    // An attempt not done is not left by accident: the menu's dialog asks
    // first, as the chooser does. The ending page opens from a done maze.
    if (!done(state)) {
        ask(session, ether, {Transition::To::ConfirmNext});
        return;
    }
    if (session.offer.ending) {
        ask(session, ether, {Transition::To::Ending});
        session.offer.way_on = false;
        return;
    }
    go_next(session, state, ether);
}

void ask(Session& session, Ether& ether, Transition transition) {
    if (transition.opens_menu())
        ether.meta = true;
    if (transition.ends_episode())
        ether.reload = true;
    session.transition = std::move(transition);
}

Res<void> can_go(const Session& session, int32_t maze) {
    if (session.data.empty())
        return {};
    return Ether::loads(session.data, maze);
}

void go_next(Session& session, State& state, Ether& ether) {
    // The maze was tried when it was offered: one that cannot load is not gone to.
    if (!session.offer.next_maze || !session.offer.fault.empty())
        return;
    // As the chooser does for a confirmed maze: the progress in this maze
    // is kept.
    state.i_mazeslot = *session.offer.next_maze;
    state.need_reset_player = true;
    ether.reload = true;
    session.offer.way_on = false;
}

void offer_way_on(Session& session, const State& state) {
    // A play test's maze stands in no campaign: nothing comes after it.
    if (session.test != nullptr)
        return;
    Session::Offer& offer = session.offer;
    // Looked up once per episode, in the catalogue the run read when it
    // began, as the chooser shows it.
    if (!offer.next_known) {
        offer.next_maze =
            session.catalogue ? next_maze(*session.catalogue, state.i_mazeslot) : std::nullopt;
        // The campaign ends with its highest numbered maze.
        offer.last = offer.next_maze && *offer.next_maze <= state.i_mazeslot;
        if (offer.last)
            offer.next_maze.reset();
        offer.next_known = true;
        // Tried once, when first offered: the player sees at once that the
        // way on is blocked, and why.
        if (offer.next_maze)
            if (Res<void> loads = can_go(session, *offer.next_maze); !loads)
                offer.fault = loads.error();
    }
    if (offer.last)
        offer_after_last(session, state);
    offer.way_on = offer.next_maze.has_value() || offer.ending || offer.finish_this;
}

bool maze_done(const Progress& progress, int32_t maze) {
    const MazeProgress* entry = progress.find(maze);
    return entry != nullptr && entry->best_free > 0.0;
}

Meetings meeting_note(const Session& session, const State& state) {
    if (session.meetings == nullptr || session.progress.moves(state.i_mazeslot) >= kMeetingMoves)
        return 0;
    const auto found = session.meetings->find(state.i_mazeslot);
    return found == session.meetings->end() ? Meetings{0} : found->second;
}

const Par* par_of(const Session& session, const State& state) {
    if (session.pars == nullptr)
        return nullptr;
    const auto found = session.pars->find(state.i_mazeslot);
    return found == session.pars->end() ? nullptr : &found->second;
}

bool at_par(const Session& session, const State& state) {
    // The par counts as reached when the bar reads its figure or better.
    const Par* par = par_of(session, state);
    return par != nullptr && share_hundredths(state.free_prob) >= share_hundredths(par->free);
}

void take_hint(Session& session, const Ether& ether, const State& state, i128 now) {
    if (session.hints.search)
        return;
    // A hint that waited is still the one asked for then.
    if (!session.hints.pending)
        session.hints.asked_at = now;
    // Stopped searches still end on their threads: a new one waits for
    // room, so that key presses never pile up searches.
    if (session.hints.stopping.size() >= kHintsStopping) {
        session.hints.hint.reset();
        session.hints.pending = true;
        return;
    }
    session.hints.pending = false;
    const Par* par = par_of(session, state);
    if (par == nullptr) {
        session.hints.hint = Hint{HintKind::NoPar};
        return;
    }
    // A maze too large for the search says so at once, before its
    // distributions are copied for it.
    const size_t bytes = std::max<size_t>(state.player_distrib.mass.size() * sizeof(double), 1);
    if (bytes > kHintBytes / (static_cast<size_t>(par->bound) + 1)) {
        session.hints.hint = Hint{HintKind::TooLarge};
        return;
    }
    HintQuestion question{state, {}, session.progress.moves(state.i_mazeslot)};
    // The nearest undos first, as many as fit the hint's memory: beyond
    // them the hint counts on the start.
    const size_t back = std::min(session.history.undo_count(), kHintBytes / bytes);
    question.back.reserve(back);
    for (size_t k = 1; k <= back; ++k)
        question.back.push_back(session.history.state_back(k, state));
    session.hints.hint.reset();
    session.hints.search = std::make_unique<HintSearch>(ether, *par, std::move(question));
}

bool hint_frame(Session& session, const Ether& ether, const State& state, i128 now) {
    std::erase_if(session.hints.stopping, [](const auto& search) { return search->finished(); });
    if (session.hints.pending) {
        take_hint(session, ether, state, now);
        if (session.hints.pending)
            return now - session.hints.asked_at >= kThinkingMicros;
    }
    if (!session.hints.search)
        return false;
    if (std::optional<Hint> hint = session.hints.search->take()) {
        session.hints.hint = *hint;
        session.hints.search.reset();
        return false;
    }
    return now - session.hints.asked_at >= kThinkingMicros;
}

void drop_hint(Session& session) {
    session.hints.hint.reset();
    session.hints.pending = false;
    if (session.hints.search) {
        session.hints.search->stop();
        session.hints.stopping.push_back(std::move(session.hints.search));
    }
}

bool ask_demo(Session& session, const State& state) {
    if (par_of(session, state) == nullptr || session.demo.active)
        return false;
    session.demo.pending = true;
    return true;
}

bool demo_frame(Session& session, Ether& ether, State& state, i128 now,
                const std::function<void(Move)>& play) {
    Session::Demo& demo = session.demo;
    if (demo.pending) {
        demo.pending = false;
        const Par* par = par_of(session, state);
        if (par == nullptr)
            return false;
        demo.stash = state;
        demo.moves = par->line;
        demo.next = 0;
        demo.last_at = now;
        demo.active = true;
        drop_hint(session);
        session.offer.way_on = false;
        Ether::reset_player(ether, state);
        return true;
    }
    if (!demo.active)
        return false;
    if (now - demo.last_at < kDemoGapMicros)
        return true;
    if (demo.next < demo.moves.size()) {
        demo.last_at = now;
        play(demo.moves[demo.next++]);
        return true;
    }
    // The line has played; it stays on the screen a moment longer.
    if (now - demo.last_at >= kDemoHoldMicros)
        end_demo(session, state, ether);
    return true;
}

void end_demo(Session& session, State& state, Ether& ether) {
    Session::Demo& demo = session.demo;
    demo.pending = false;
    if (!demo.active)
        return;
    demo.active = false;
    if (demo.ends_episode) {
        ether.reload = true;
        return;
    }
    state = back_to_own(std::move(demo.stash), state);
    ether.step = 0;
    ether.moving = false;
}

State back_to_own(State own, const State& shown) {
    own.playtime = shown.playtime;
    own.show_player_distrib = shown.show_player_distrib;
    own.lb_opacity = shown.lb_opacity;
    own.lb_opacity_scale = shown.lb_opacity_scale;
    own.player_sprite = shown.player_sprite;
    return own;
}

bool demonstrating(const Session& session) {
    return session.demo.active || session.demo.ends_episode;
}

const State& saved_state(const Session& session, const State& state) {
    return session.demo.active ? session.demo.stash : state;
}

} // namespace session
