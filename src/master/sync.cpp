#include "master/sync.h"

#include "base/saturate.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/session.h"

namespace {

// Play time between two autosaves: a crash loses at most this much play.
constexpr i128 kAutosaveEvery = 60000000;

} // namespace

Res<void> MSync::start(Context& ctx) {
    if (m_record)
        return err(already_set());
    const i128 playtime = ctx.state.playtime;
    m_record = Record{
        .base_playtime = playtime, .base_clock = ctx.system.now(), .last_saved_play = playtime};
    // The autosave's copy gets its memory now, before the first frame.
    m_saver.prepare(ctx.state);
    // A sound left paused by an earlier episode's menu plays on.
    ctx.system.resume_audio();
    return {};
}

// Reads the clock and the pause flag; writes the play time, the autosave, the sound's resume and
// the presented frame.
Res<void> MSync::run(Context& ctx) {
    if (!m_record)
        return err(not_set_run());
    Record& record = *m_record;
    // Back from the menu: the time spent there is not play, so the clock
    // starts again from now, and the sound the menu paused plays on.
    if (ctx.ether.paused) {
        record.base_playtime = ctx.state.playtime;
        record.base_clock = ctx.system.now();
        ctx.ether.paused = false;
        ctx.system.resume_audio();
    }
    // Frame pacing: present when due, collect the keys for the next pass.
    TRY_VOID(ctx.system.sync());
    // Play time follows the real clock while play goes on; a save may hold
    // any play time, so the sum stops at the end of the range.
    ctx.state.playtime =
        sat_add(record.base_playtime, sat_sub(ctx.system.now(), record.base_clock));
    // A periodic write that failed (a full disk, a folder gone read-only)
    // left the file as it was; play goes on with a line on the screen, and
    // the next period tries again. Only the save at the episode's end reports
    // a failure.
    if (m_saver.busy() && m_saver.done()) {
        const Res<void> saved = m_saver.collect();
        ctx.ether.save_failed = !saved;
    }
    // After more than a minute of play since the last write, save a copy of
    // the game on the worker; the frames go on meanwhile. A write still in
    // flight puts the next one off to a later pass.
    // A demonstration of the par line is not the player's game: the save
    // waits until it is over (for another maze's line, until its episode
    // ends, since the player's state comes back only then).
    const bool demo = session::demonstrating(ctx.session);
    if (sat_sub(ctx.state.playtime, record.last_saved_play) > kAutosaveEvery && !m_saver.busy() &&
        !demo) {
        const std::string& player = ctx.system.folders().player;
        // A bare session keeps no counter and no undos to go beside it.
        const Session& session = ctx.session;
        Beside beside{.attempt = session.bare
                                     ? std::nullopt
                                     : std::optional(attempt_of(ctx.state, session.progress)),
                      .attempt_file = attempt_path(player),
                      .undo = session.bare ? std::nullopt : session.history.saved(ctx.state),
                      .undo_file = undo_path(player)};
        m_saver.start(ctx.state, autosave_path(player), std::move(beside));
        record.last_saved_play = ctx.state.playtime;
    }
    return {};
}

Res<void> MSync::finish(Context& ctx) {
    if (!m_record)
        return err(not_set_finish());
    // The episode is over: its music and ambient sound stop with it.
    ctx.system.halt_audio();
    // The save at the episode's end comes next; the periodic one must be on
    // the disk first, or it could land later with an older state. Its
    // failure is the end save's to report.
    static_cast<void>(m_saver.wait());
    return {};
}
