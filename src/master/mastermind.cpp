// One frame of play, in one place: the masters in their fixed order, one pass
// of the frame loop, and the loop that drives an episode.
#include "master/mastermind.h"

#include <string>
#include <string_view>
#include <utility>

#include "master/ambient.h"
#include "master/effects.h"
#include "master/hud.h"
#include "master/key_table.h"
#include "master/meta/meta.h"
#include "master/movement.h"
#include "master/render_maze.h"
#include "master/render_player.h"
#include "master/sync.h"
#include "master/telemetry.h"
#include "sys/system.h"
#include "world/ether.h"
#include "world/play_test.h"
#include "world/session.h"

namespace {

enum class Phase { Start, Run, Finish };

Res<void> step(Master& master, Context& ctx, Phase phase) {
    switch (phase) {
    case Phase::Start:
        return master.start(ctx);
    case Phase::Run:
        return master.run(ctx);
    case Phase::Finish:
        return master.finish(ctx);
    }
    return {};
}

// "cannot run <id> master" and the like, composed only on the failure path:
// every pass drives every master, and a pass that succeeds allocates nothing.
std::string context_of(const Master& master, Phase phase) {
    const std::string_view verb = phase == Phase::Start ? "start"
                                  : phase == Phase::Run ? "run"
                                                        : "finish";
    std::string context = "cannot ";
    return context.append(verb).append(" ").append(master.id()).append(" master");
}

Res<void> drive(Master& master, Context& ctx, Phase phase) {
    Res<void> outcome = step(master, ctx, phase);
    if (outcome)
        return outcome;
    return pre_err(std::move(outcome), context_of(master, phase));
}

} // namespace

void Mastermind::add_common() {
    add(std::make_unique<MAmbient>());      // the maze's music and ambient sound
    add(std::make_unique<MMovement>());     // keys to turns and steps, the dynamics
    add(std::make_unique<MEffects>());      // the sounds of what just happened
    add(std::make_unique<MRenderMaze>());   // floors and objects of every cell
    add(std::make_unique<MRenderPlayer>()); // the distribution as translucent sprites
    add(std::make_unique<MHUD>());          // the bar, the title, the cell numbers
    add(std::make_unique<MTelemetry>());    // the diagnostic overlay
    add(std::make_unique<MSync>());         // play time, autosave, present and input
}

Res<void> Mastermind::start(Context& ctx) {
    for (auto& master : m_common)
        TRY_VOID(drive(*master, ctx, Phase::Start));
    return drive(*m_meta, ctx, Phase::Start);
}

// One pass of the frame loop. The menu runs instead of play and presents
// through the facade's `sync` itself; in play the stages run in order and
// the last, `MSync`, presents when the frame is due and collects the keys
// for the next pass.
Res<void> Mastermind::run(Context& ctx) {
    if (ctx.ether.meta)
        return drive(*m_meta, ctx, Phase::Run);
    for (auto& master : m_common)
        TRY_VOID(drive(*master, ctx, Phase::Run));
    return {};
}

Res<void> Mastermind::finish(Context& ctx) {
    for (auto& master : m_common)
        TRY_VOID(drive(*master, ctx, Phase::Finish));
    return drive(*m_meta, ctx, Phase::Finish);
}

namespace play::maze {

Res<void> play(Context& ctx) {
    Mastermind mastermind(std::make_unique<MMeta>());
    mastermind.add_common();
    return play_with(ctx, mastermind);
}

Res<void> play_with(Context& ctx, Mastermind& mastermind) {
    // A failed start or run leaves without finishing: the masters are simply destroyed.
    TRY_VOID(mastermind.start(ctx));
    for (;;) {
        // A signal to end (Ctrl+C, logout) quits as the menu's quit does:
        // the pipeline finishes and the game is saved.
        if (ctx.system.quit_requested())
            ctx.ether.quit = true;
        if (ctx.ether.quit || ctx.ether.reload) {
            // A demonstration ends with the episode: the state saved next is
            // the player's own.
            session::end_demo(ctx.session, ctx.state, ctx.ether);
            return mastermind.finish(ctx);
        }
        TRY_VOID(mastermind.run(ctx));
        // What the pass changed in the progress goes to disk on a worker.
        ctx.session.progress.store();
        // Escape during play opens the menu for the next pass; while the menu
        // is up the key stays for the meta master to take.
        if (!ctx.ether.meta && key_table::take(ctx.system.input(), key_table::Action::Menu))
            ctx.ether.meta = true;
        // In a play test the maze is read again from disk once one of its
        // files changed (F5: at once), never in the middle of a move: an F5
        // pressed then waits for it to end. F6 hides what the checker finds.
        if (!ctx.ether.meta && ctx.session.test != nullptr) {
            PlayTest& test = *ctx.session.test;
            sys::input::System& keys = ctx.system.input();
            if (key_table::take(keys, key_table::Action::HideFindings))
                test.findings_hidden = !test.findings_hidden;
            const bool f5 = key_table::take(keys, key_table::Action::Reload);
            if (f5 && test.from_editor) {
                ctx.ether.quit = true;
                continue;
            }
            test.asked |= f5;
            if (!ctx.ether.moving &&
                play_test_wants_reload(test, std::exchange(test.asked, false), ctx.system.now()))
                ctx.ether.reload = true;
        }
        // The menu (opened by Escape, or asked for by play) shows the
        // player's own game, never a demonstration.
        if (ctx.ether.meta)
            session::end_demo(ctx.session, ctx.state, ctx.ether);
    }
}

} // namespace play::maze
