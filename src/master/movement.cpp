#include "master/movement.h"

#include "master/context.h"
#include "master/key_table.h"
#include "sys/system.h"
#include "world/cue.h"
#include "world/dynamics.h"
#include "world/ether.h"
#include "world/moves.h"
#include "world/session.h"

using key_table::Action;
using key_table::take;

Res<void> MMovement::start(Context& ctx) {
    const Ether& ether = ctx.ether;
    if (m_record)
        return err(already_set());
    // `next` is allocated once here; each phase copies into it.
    m_record =
        Record{Phase::Move,
               Distrib{ether.rows, ether.cols, std::vector<double>(ether.rows * ether.cols * 4)},
               0,
               {}};
    return {};
}

// Reads the keys and the clock; writes the distribution, the animation in the ether and the
// session.
Res<void> MMovement::run(Context& ctx) {
    State& state = ctx.state;
    Ether& ether = ctx.ether;
    if (!m_record)
        return err(not_set_run());
    // A distribution of another shape is never indexed. The top-level flow
    // resets such a distribution before play, so this only guards misuse.
    if (!ether.distrib_fits(state))
        return {};
    // Play comes back from the menu: what was pending before `Escape` is dropped.
    if (ether.paused)
        m_record->pending = {};
    if (!ether.moving) {
        idle(ctx);
        return {};
    }
    // Moves pressed during a move wait for it when the player keeps them;
    // an undo or redo pressed meanwhile drops them.
    if (ctx.system.options().queue_moves) {
        if (take(ctx.system.input(), Action::Undo) || take(ctx.system.input(), Action::Redo))
            m_record->pending = {};
        m_record->pending.append(frame_moves(ctx.system));
    }
    run_phase(ctx);
    return {};
}

std::vector<Move> MMovement::pending() const {
    if (!m_record)
        return {};
    const Pending& p = m_record->pending;
    return {p.moves.begin(), p.moves.begin() + p.count};
}

MMovement::Pending MMovement::frame_moves(sys::System& system) {
    Pending moves;
    sys::input::System& input = system.input();
    if (take(input, Action::TurnLeft))
        moves.push(Move::Left);
    if (take(input, Action::TurnRight))
        moves.push(Move::Right);
    const bool forward = take(input, Action::StepForward);
    if (take(input, Action::StepBackward))
        moves.push(Move::Down);
    else if (forward)
        moves.push(Move::Up);
    return moves;
}

// Turns apply at once; a step key starts the move. An undo or redo is the
// frame's whole move. Each turn and step is one move of the session's
// history. With the option that keeps them, the moves pressed during a move
// wait in `pending` and are played here, oldest first; an undo or redo drops
// them.
void MMovement::idle(Context& ctx) {
    sys::System& system = ctx.system;
    State& state = ctx.state;
    Pending& pending = m_record->pending;
    // `Backspace` and the keys labelled `U` or `Z` undo, `Y` redoes (a
    // pad's X and Y likewise); taken either way.
    const bool undo = take(system.input(), Action::Undo);
    const bool redo = take(system.input(), Action::Redo);
    if (undo || redo)
        pending = {};
    // A demonstration of the par line plays its own moves; the player's keys
    // do nothing meanwhile.
    if (demo_idle(ctx)) {
        pending = {};
        return;
    }
    if (session::history_keys(ctx.session, state, undo, redo)) {
        ctx.ether.cues.raise(undo ? Cue::Undo : Cue::Redo);
        return;
    }
    Pending moves = frame_moves(system);
    if (!system.options().queue_moves)
        return play(ctx, moves);
    pending.append(moves);
    play(ctx, pending);
}

void MMovement::play(Context& ctx, Pending& moves) {
    State& state = ctx.state;
    while (moves.count > 0) {
        const Move move = moves.pop();
        session::move_started(ctx.session, state);
        if (move == Move::Left || move == Move::Right) {
            (move == Move::Left ? dynamics::turn_left : dynamics::turn_right)(state.player_distrib);
            ctx.ether.cues.raise(Cue::Turn);
            session::move_ended(ctx.session, state);
            continue;
        }
        ctx.ether.step = move == Move::Up ? 1 : -1;
        begin_step(ctx);
        return;
    }
}

void MMovement::begin_step(Context& ctx) {
    Ether& ether = ctx.ether;
    ether.moving = true;
    ether.progress = 0.0;
    m_record->phase = Phase::Move;
    m_record->phase_start = ctx.system.now();
    dynamics::begin_move(ether, ctx.state.player_distrib, m_record->next);
    ether.cues.raise(Cue::Step);
    if (cue::held_share(ether, ctx.state.player_distrib) >= cue::kHeardShare)
        ether.cues.raise(Cue::Wall);
}

bool MMovement::demo_idle(Context& ctx) {
    sys::System& system = ctx.system;
    const bool running =
        session::demo_frame(ctx.session, ctx.ether, ctx.state, system.now(), [&](Move move) {
            switch (move) {
            case Move::Left:
                dynamics::turn_left(ctx.state.player_distrib);
                ctx.ether.cues.raise(Cue::Turn);
                return;
            case Move::Right:
                dynamics::turn_right(ctx.state.player_distrib);
                ctx.ether.cues.raise(Cue::Turn);
                return;
            case Move::Up:
            case Move::Down:
                ctx.ether.step = move == Move::Up ? 1 : -1;
                begin_step(ctx);
                return;
            }
        });
    // While the line plays the player's own moves are taken and dropped:
    // none of them may land on the player's game when it comes back.
    if (running)
        static_cast<void>(frame_moves(system));
    return running;
}

// A frame inside a timed phase only advances `progress`; the frame after it
// ran out moves on to the next phase. Absorbing is not timed: it happens in
// the frame after the split ended, and the stage is idle again.
void MMovement::run_phase(Context& ctx) {
    const i128 now = ctx.system.now();
    State& state = ctx.state;
    Ether& ether = ctx.ether;
    Record& record = *m_record;
    const i128 elapsed = now - record.phase_start;
    // A timed phase: while it lasts only `progress` advances; once it has
    // run out, `next` starts now and the caller runs its dynamics.
    const auto ran_out = [&](auto length, Phase next) {
        if (elapsed <= length) {
            ether.progress = static_cast<double>(elapsed) / static_cast<double>(length);
            return false;
        }
        record.phase = next;
        record.phase_start = now;
        ether.progress = 0.0;
        return true;
    };
    switch (record.phase) {
    case Phase::Move:
        if (ran_out(kMoveMicros, Phase::Split)) {
            dynamics::begin_split(ether, state.player_distrib, record.next);
            if (cue::splitter_share(ether, state.player_distrib) >= cue::kHeardShare)
                ether.cues.raise(Cue::Split);
        }
        return;
    case Phase::Split:
        if (ran_out(kSplitMicros, Phase::Absorb))
            dynamics::end_split(ether, state.player_distrib);
        return;
    case Phase::Absorb: {
        const double dead_before = state.dead_prob, free_before = state.free_prob;
        dynamics::absorb(ether, state.player_distrib, state.dead_prob, state.free_prob);
        const double whole = cue::mass(state.player_distrib) + state.dead_prob + state.free_prob;
        if (state.dead_prob - dead_before > cue::kHeardSink * whole)
            ether.cues.raise(Cue::Chasm);
        if (state.free_prob - free_before > cue::kHeardSink * whole)
            ether.cues.raise(Cue::Free);
        ether.moving = false;
        ether.step = 0;
        record.phase = Phase::Move;
        session::move_ended(ctx.session, state);
        return;
    }
    }
}
