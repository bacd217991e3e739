#include "master/sync.h"

#include "master/ether.h"
#include "sys/system.h"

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
    // A sound left paused by an earlier episode's menu plays on.
    ctx.system.resume_audio();
    return {};
}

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
    // Play time follows the real clock while play goes on.
    ctx.state.playtime = record.base_playtime + (ctx.system.now() - record.base_clock);
    // After more than a minute of play since the last write, save the game.
    if (ctx.state.playtime - record.last_saved_play > kAutosaveEvery) {
        TRY_VOID_CTX(State::save(ctx.state, autosave_path(ctx.system.folders().player)),
                     "cannot save state to autosave");
        record.last_saved_play = ctx.state.playtime;
    }
    return {};
}

Res<void> MSync::finish(Context& ctx) {
    if (!m_record)
        return err(not_set_finish());
    // The episode is over: its music and ambient sound stop with it.
    ctx.system.halt_audio();
    return {};
}
