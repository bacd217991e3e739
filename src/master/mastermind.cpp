#include "master/mastermind.h"

#include <string>
#include <string_view>
#include <utility>

#include "sys/system.h"
#include "world/ether.h"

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

Res<void> Mastermind::start(Context& ctx) {
    for (auto& master : m_common)
        TRY_VOID(drive(*master, ctx, Phase::Start));
    return drive(*m_meta, ctx, Phase::Start);
}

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

Res<void> play_with(Context& ctx, Mastermind& mastermind) {
    // A failed start or run leaves without finishing: the masters are simply destroyed.
    TRY_VOID(mastermind.start(ctx));
    for (;;) {
        // A signal to end (Ctrl+C, logout) quits as the menu's quit does:
        // the pipeline finishes and the game is saved.
        if (ctx.system.quit_requested())
            ctx.ether.quit = true;
        if (ctx.ether.quit || ctx.ether.reload)
            return mastermind.finish(ctx);
        TRY_VOID(mastermind.run(ctx));
        // Escape during play opens the menu for the next pass; while the menu
        // is up the key stays for the meta master to take.
        if (!ctx.ether.meta && ctx.system.poll_key(Key::Escape))
            ctx.ether.meta = true;
    }
}

} // namespace play::maze
